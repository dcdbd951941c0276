// Test-only stand-in for cmd.exe, installed in the test prefix's System32 in
// place of Wine's own, which tests/wine/prepare-prefix.sh keeps in
// %windir%\wine-cmd-<arch>.  It runs Wine's cmd.exe from there with its own
// command line, current directory, console and standard handles, and returns
// its exit code; when a test sets ORVICAP_CMD_RECORD to a file, it first
// appends how it was started (start_record.h).
//
// 32-bit programs run it wherever they start cmd.exe; 64-bit ones only while
// a test asks Wine to prefer it (tests/support/start_records.h).
#include <windows.h>

#include <string>

#include "start_record.h"

namespace {

#ifdef _WIN64
constexpr wchar_t kWineInterpreter[] = L"\\wine-cmd-x86_64\\cmd.exe";
#else
constexpr wchar_t kWineInterpreter[] = L"\\wine-cmd-i686\\cmd.exe";
#endif
// Long enough for any command the programs under test give it (the longest
// is the self-deletion's pause of about a second).
constexpr DWORD kInterpreterLimitMs = 120000;
// What cmd.exe returns for a command it cannot run.
constexpr int kStartFailed = 9009;

std::wstring WineInterpreter()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + kWineInterpreter;
}

// The interpreter writes where this process was told to write: a console
// window is not always there to share (Wine gives a program started from a
// terminal none), so the handles are passed on themselves.
void PassStandardHandles(STARTUPINFOW& startup)
{
    startup.dwFlags |= STARTF_USESTDHANDLES;
    HANDLE* handles[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        *handles[i] = GetStdHandle(kinds[i]);
        if (*handles[i] != nullptr && *handles[i] != INVALID_HANDLE_VALUE) {
            SetHandleInformation(*handles[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
    }
}

int RunWineInterpreter()
{
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PassStandardHandles(startup);
    PROCESS_INFORMATION process{};
    // Without a console window of its own (started with CREATE_NO_WINDOW),
    // the interpreter is given none either.
    const DWORD flags = GetConsoleWindow() == nullptr ? CREATE_NO_WINDOW : 0;
    if (!CreateProcessW(WineInterpreter().c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        nullptr, &startup, &process)) {
        return kStartFailed;
    }
    CloseHandle(process.hThread);
    DWORD exitCode = kStartFailed;
    if (WaitForSingleObject(process.hProcess, kInterpreterLimitMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

}  // namespace

int wmain(int, wchar_t**)
{
    // The copy started in place of Wine's cmd.exe, should Wine not take its
    // own there: starting that path again would never end.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (lstrcmpiW(self, WineInterpreter().c_str()) == 0) {
        return kStartFailed;
    }
    AppendStartRecord(L"ORVICAP_CMD_RECORD");
    return RunWineInterpreter();
}
