#include "program_files.h"

#include <windows.h>
#include <shlobj.h>

#include "owned_entry.h"
#include "scoped_handles.h"

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
// Where 64-bit programs go; a 32-bit program's known folders name the
// folder for 32-bit programs instead, so the machine's own record says.
constexpr wchar_t kNativeProgramFilesValue[] = L"ProgramW6432Dir";

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    ScopedCoTaskMemory<PWSTR> path;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path.pointer))) {
        return {};
    }
    return path.pointer;
}

// Read from HKLM, which only administrators may change; empty where the
// machine has no such folder (32-bit Windows).
std::wstring NativeProgramFiles()
{
    ScopedRegistryKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key.key) !=
        ERROR_SUCCESS) {
        return {};
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD size = MAX_PATH * sizeof(wchar_t);  // the last character stays the terminator
    const LONG read = RegQueryValueExW(key.key, kNativeProgramFilesValue, nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::wstring(buffer) : std::wstring();
}

// Where the folder really lies, links on the way resolved; empty when it
// cannot be opened.
std::wstring FinalFolderPath(const std::wstring& path)
{
    if (path.empty()) {
        return {};
    }
    ScopedFileHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return folder.valid() ? FinalPathOf(folder.handle) : std::wstring();
}

}  // namespace

bool LiesInProgramFiles(const std::wstring& finalPath)
{
    const std::wstring folders[] = {KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramFilesX86),
                                    NativeProgramFiles()};
    for (const std::wstring& folder : folders) {
        if (IsSameOrBelowPath(finalPath, FinalFolderPath(folder))) {
            return true;
        }
    }
    return false;
}
