/*
 * Reads the start records that the cmd.exe replacement appends, and, for the life of a
 * ScopedCmdRecording, sets Wine's DLL overrides and the record variable so that those starts are
 * recorded. ReadStartRecords parses only newline-ended lines; WaitForStartRecords re-reads the
 * whole file every 50 ms until enough records appear or time runs out. The constructor writes the
 * overrides under the current user's key and sets the variable in this process's environment, and
 * the destructor clears both, so only children started between the two inherit it.
 */
#include "start_records.h"

#include "test_files.h"

std::vector<StartRecord> ReadStartRecords(const std::wstring& path)
{
    std::wstring text = Utf8ToWideForTest(ReadFileBytes(path));
    std::vector<StartRecord> records;
    size_t start = 0;
    // Each line runs from start to the next newline; text after the last newline is left out, so a
    // line another process is still appending never yields a half record.
    for (size_t end = text.find(L'\n'); end != std::wstring::npos; end = text.find(L'\n', start)) {
        std::wstring line = text.substr(start, end - start);
        size_t tab = line.find(L'\t');
        // A line without a tab keeps the whole line as its command line and "<no tab>" as its
        // directory, so it still counts and shows in a failure message.
        records.push_back(tab == std::wstring::npos ? StartRecord{line, L"<no tab>"}
                                                    : StartRecord{line.substr(0, tab), line.substr(tab + 1)});
        start = end + 1;
    }
    return records;
}

std::vector<StartRecord> WaitForStartRecords(const std::wstring& path, size_t count, DWORD timeoutMs)
{
    DWORD begin = GetTickCount();
    std::vector<StartRecord> records = ReadStartRecords(path);
    // Unsigned subtraction of tick counts gives the elapsed time even across a wrap of
    // GetTickCount; on timeout the last read is returned, possibly with fewer than count records.
    while (records.size() < count && GetTickCount() - begin < timeoutMs) {
        Sleep(50);
        records = ReadStartRecords(path);
    }
    return records;
}

namespace {

constexpr wchar_t kCmdRecordVariable[] = L"ORVICAP_CMD_RECORD";
constexpr wchar_t kOverridesKey[] = L"Software\\Wine\\DllOverrides";

// Wine reads its preferences in each process it starts.  cmd.exe by name is
// the file in System32, the stand-in; Wine's own cmd.exe, which the stand-in
// starts from wine-cmd-<arch>, is then named by its full path so that it is
// still taken as Wine's.
std::vector<std::pair<std::wstring, std::wstring>> CmdPreferences()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return {{L"cmd.exe", L"native"},
            {std::wstring(windows) + L"\\wine-cmd-x86_64\\cmd.exe", L"builtin"},
            {std::wstring(windows) + L"\\wine-cmd-i686\\cmd.exe", L"builtin"}};
}

}  // namespace

ScopedCmdRecording::ScopedCmdRecording(const std::wstring& recordPath)
{
    HKEY overrides = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kOverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &overrides,
                        nullptr) == ERROR_SUCCESS) {
        for (const auto& [name, order] : CmdPreferences()) {
            RegSetValueExW(overrides, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                           static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(overrides);
    }
    // Set in this process only, after the overrides; processes started from here on inherit it.
    SetEnvironmentVariableW(kCmdRecordVariable, recordPath.c_str());
}

ScopedCmdRecording::~ScopedCmdRecording()
{
    // The three values are deleted rather than restored, so any earlier override under these names
    // is gone afterwards.
    SetEnvironmentVariableW(kCmdRecordVariable, nullptr);
    HKEY overrides = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kOverridesKey, 0, KEY_SET_VALUE, &overrides) == ERROR_SUCCESS) {
        for (const auto& preference : CmdPreferences()) {
            RegDeleteValueW(overrides, preference.first.c_str());
        }
        RegCloseKey(overrides);
    }
}
