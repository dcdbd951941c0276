/*
 * Helpers for tests that run the built installer as a separate process. They find its visible
 * window by process and class, post clicks to it, capture it to a PNG and end leftover processes
 * by image name. TickAndInstall returns a whileRunning callback that clicks the checkbox and then
 * the install button, at least kStepPauseMs apart. InstallerProgramTest removes the default
 * install directory, the desktop shortcut and running copies of the main program before and after
 * each test. Options builds a quoted command line with a 60000 ms timeout.
 */
#include "installer_program_fixture.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include "installer_constants.h"

namespace {

// How long to wait for each terminated process to go away before moving on.
constexpr DWORD kProcessEndMs = 5000;

struct WindowSearch {
    DWORD processId;
    HWND found;
};

// Returns FALSE to stop the enumeration at the first top-level window that belongs to the process,
// has the installer's class and is visible. Hidden windows are passed over, so the search stays
// null until the window is shown.
BOOL CALLBACK MatchInstallerWindow(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (owner == search.processId && lstrcmpW(name, kInstallerWindowClass) == 0 && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::wstring InstallerProgram()
{
    return ModuleDirectory() + L"\\VLInstaller.exe";
}

HWND FindInstallerWindow(DWORD processId)
{
    WindowSearch search{processId, nullptr};
    EnumWindows(MatchInstallerWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void ClickAt(HWND window, POINT clientPoint)
{
    const LPARAM point = MAKELPARAM(clientPoint.x, clientPoint.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, point);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(window, WM_LBUTTONUP, 0, point);
}

void MoveToCorner(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::unique_ptr<PixelCanvas> CaptureWindow(HWND window, const std::wstring& fileName)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // The canvas starts filled with a fixed colour, so anything the screen capture does not cover
    // keeps that colour.
    auto canvas = std::make_unique<PixelCanvas>(rect.right - rect.left, rect.bottom - rect.top, 0xFF00FF);
    canvas->CaptureScreen(rect);
    const std::wstring path = ScreenshotFolder() + L"\\" + fileName;
    // The picture is reported only when saving it succeeded; the canvas is returned either way.
    if (SavePng(*canvas, path)) {
        ReportScreenshot(path);
    }
    return canvas;
}

void EndProcessesNamed(const wchar_t* imageName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // Image names are compared without regard to case. Processes that cannot be opened for
    // termination are skipped.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, imageName) != 0) {
            continue;
        }
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process != nullptr) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, kProcessEndMs);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

std::function<void(DWORD)> TickAndInstall(size_t& done)
{
    // Time of the last step, shared by every call of the returned callback and kept alive by it; 0
    // means nothing has been recorded yet.
    auto last = std::make_shared<ULONGLONG>(0);
    return [&done, last](DWORD processId) {
        HWND window = FindInstallerWindow(processId);
        const ULONGLONG now = GetTickCount64();
        // No click happens before the window exists, after two clicks, or within kStepPauseMs of
        // the last step. The very first call only records its time. Example: first call at T and
        // window up at T+200 give the checkbox click at T+700 or later, and the install click at
        // least 700 ms after that. done is held by reference and must outlive the callback.
        if (window == nullptr || done >= 2 || now - *last < kStepPauseMs) {
            *last = *last == 0 ? now : *last;
            return;
        }
        ClickAt(window, done == 0 ? kCheckboxPoint : kInstallPoint);
        ++done;
        *last = GetTickCount64();
    };
}

std::wstring DesktopShortcutPath()
{
    wchar_t desktop[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
    return std::wstring(desktop) + L"\\" + kDisplayName + kShortcutExtension;
}

namespace {

std::wstring ProgramFilesX86()
{
    PWSTR folder = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &folder))) {
        result = folder;
    }
    CoTaskMemFree(folder);
    return result;
}

}  // namespace

void InstallerProgramTest::SetUp()
{
    // The default install directory is formed from the 32-bit Program Files folder and the product
    // id.
    defaultInstallDir = ProgramFilesX86() + L"\\" + kProductId;
    // Running copies are ended first, so files they hold cannot stop the directory's removal.
    EndProcessesNamed(kMainProgramName);
    RemoveTree(defaultInstallDir);
    DeleteFileW(DesktopShortcutPath().c_str());
}

void InstallerProgramTest::TearDown()
{
    EndProcessesNamed(kMainProgramName);
    RemoveTree(defaultInstallDir);
    DeleteFileW(DesktopShortcutPath().c_str());
}

ProcessRunOptions InstallerProgramTest::Options(const std::wstring& arguments, const std::wstring& program) const
{
    ProcessRunOptions options;
    options.applicationPath = program;
    // The program is quoted so a path with spaces stays one argument, and arguments follow after
    // one space, for example "C:\x\VLInstaller.exe" /uninstall.
    options.commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    options.timeoutMs = 60000;
    return options;
}
