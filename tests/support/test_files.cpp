/*
 * File, folder and text helpers shared by the tests, built on the Win32 file API. ScopedTempDir
 * makes a uniquely named folder under the temporary path and removes it with RemoveTree. ListTree
 * walks a tree into a TreeListing keyed by relative path, reading each file with ReadFileBytes,
 * and tests compare such listings taken before and after. RemoveTree and ListTree both stop at
 * reparse points, so neither goes through a link into what it leads to.
 */
#include "test_files.h"

#include <shlobj.h>

#include <atomic>

static std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, buffer);
    std::wstring folder(buffer, length);
    // GetTempPathW ends with a backslash; stripping it lets callers join with "\\" without
    // doubling it.
    while (!folder.empty() && folder.back() == L'\\') {
        folder.pop_back();
    }
    return folder;
}

ScopedTempDir::ScopedTempDir()
{
    // Shared by every instance in the process; together with the process id in the name, two tests
    // in one process or in processes side by side do not pick the same folder.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        path = TempFolder() + L"\\orvicap-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(counter++);
        // When the name is already taken, the counter moves on and the next name is tried; the
        // loop ends once a folder is created.
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            return;
        }
    }
}

ScopedTempDir::~ScopedTempDir()
{
    RemoveTree(path);
}

std::wstring ModuleDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer);
    // Cut at the last backslash: "C:\t\x.exe" gives "C:\t".
    return path.substr(0, path.find_last_of(L'\\'));
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file, so afterwards it holds exactly these bytes.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // A short write counts as a failure just like a failed call.
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadFileBytes(const std::wstring& path)
{
    // Sharing for write lets this read a file that another process still holds open for writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    // Reads 64 KiB at a time until ReadFile fails or reports zero bytes at the end of the file.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectories(const std::wstring& path)
{
    int result = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    // An existing folder counts as success, so making the same folder twice does no harm.
    return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS;
}

void RemoveTree(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // The read-only attribute is cleared first, since DeleteFileW refuses read-only files.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
        return;
    }
    // A reparse point is not listed, only removed below with RemoveDirectoryW, so the folder it
    // leads to keeps its contents.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry{};
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = entry.cFileName;
                if (name != L"." && name != L"..") {
                    RemoveTree(path + L"\\" + name);
                }
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
    }
    // By now the folder is empty unless a child could not be deleted, in which case
    // RemoveDirectoryW leaves it.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

static void ListTreeInto(const std::wstring& root, const std::wstring& relative, TreeListing& tree)
{
    WIN32_FIND_DATAW found;
    // An empty relative path means the root itself, so top-level keys carry no leading backslash.
    const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        // Tested before the directory bit: a folder link has both, and must be keyed with "@" and
        // not entered.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            tree[path + L"@"] = std::string();
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[path + L"\\"] = std::string();
            ListTreeInto(root, path, tree);
        } else {
            tree[path] = ReadFileBytes(root + L"\\" + path);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

TreeListing ListTree(const std::wstring& root)
{
    TreeListing tree;
    ListTreeInto(root, L"", tree);
    return tree;
}

std::wstring Utf8ToWideForTest(const std::string& text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // The first call measures the length, the second fills the buffer; empty input gives length
    // zero and an empty string.
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string WideToUtf8ForTest(const std::wstring& text)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string narrow(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                        nullptr, nullptr);
    return narrow;
}
