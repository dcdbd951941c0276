/*
 * Installs the product by posting clicks to the installer's window. It then runs the uninstall
 * command from the registry entry three times: once without its record, once declined and once
 * accepted. EndToEndTest removes the entry, the desktop shortcut and the default install directory
 * before and after each test, so every test starts and ends on an empty machine. Each run goes
 * through RunProcess, and the options decide how message boxes are answered and what is watched
 * while the process runs. After the accepted run, the test checks the progress frames, the stopped
 * application, the entry and the files, and gives the uninstaller and its directory time to
 * disappear.
 */
#include <gtest/gtest.h>

#include <shlobj.h>
#include <tlhelp32.h>

#include "process_driver.h"
#include "test_files.h"
#include "test_processes.h"
#include "uninstaller_layout.h"
#include "uninstaller_watch.h"

namespace {

// The entry lives in the 32-bit registry view of HKLM. EntryString, EntryExists and Clean all pass
// a 32-bit view flag so they reach the same key.
const wchar_t kEntryPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvicap";
const wchar_t kInstallerClass[] = L"VelorinVidronaInstallerWnd";
// Where the installer window's agreement checkbox and install button are.
constexpr POINT kAgreementCheckbox{36, 258};
constexpr POINT kInstallButton{240, 190};

// The current user's desktop, where the installer places a shortcut of this name.
std::wstring DesktopShortcutPath()
{
    wchar_t desktop[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
    return std::wstring(desktop) + L"\\维洛录屏.lnk";
}

// The folder string is freed even when the lookup fails, in which case it is still nullptr. An
// empty result makes SetUp fail.
std::wstring DefaultInstallDir()
{
    PWSTR folder = nullptr;
    std::wstring dir;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &folder))) {
        dir = std::wstring(folder) + L"\\Orvicap";
    }
    CoTaskMemFree(folder);
    return dir;
}

std::wstring EntryString(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    // RegGetValueW takes the size in bytes, not characters.
    DWORD size = sizeof(value);
    // Any error, including a value longer than the buffer, yields an empty string.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kEntryPath, name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return value;
}

bool EntryExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEntryPath, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Compares snapshot image names only, ignoring case. Paths play no part.
int RunningCopies(const wchar_t* image)
{
    int copies = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        copies += lstrcmpiW(entry.szExeFile, image) == 0 ? 1 : 0;
    }
    CloseHandle(snapshot);
    return copies;
}

// The application folder the installer under test carries: the build's own,
// or, for a kit packed from another folder, the one ORVICAP_EXPECTED_APP_DIR
// names.
std::wstring ExpectedAppFolder()
{
    wchar_t folder[MAX_PATH] = {};
    // The length is 0 when the variable is unset and MAX_PATH or more when it does not fit. Either
    // case falls back to ORVICAP_APP_FOLDER.
    DWORD length = GetEnvironmentVariableW(L"ORVICAP_EXPECTED_APP_DIR", folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring(ORVICAP_APP_FOLDER);
}

// The installation holds the application folder byte for byte, names
// included, and beside it only what the installer writes itself: the
// uninstaller, its record and the icon.
void ExpectInstalledTreeIs(const std::wstring& appFolder, const std::wstring& installDir)
{
    const TreeListing expected = ListTree(appFolder);
    const TreeListing installed = ListTree(installDir);
    ASSERT_FALSE(expected.empty()) << WideToUtf8ForTest(appFolder) << " holds the application folder";
    // First direction: every file of the application folder must be installed, with the same
    // bytes.
    for (const auto& [path, bytes] : expected) {
        auto copy = installed.find(path);
        if (copy == installed.end()) {
            ADD_FAILURE() << "not installed: " << WideToUtf8ForTest(path);
        } else {
            EXPECT_TRUE(copy->second == bytes) << "installed with other bytes: " << WideToUtf8ForTest(path);
        }
    }
    // Second direction: any other installed file fails the test unless it is one of the three the
    // installer writes itself.
    for (const auto& [path, bytes] : installed) {
        const bool installersOwn = path == L"uninstall.exe" || path == L"uninstall.ini" || path == L"app.ico";
        if (!expected.contains(path) && !installersOwn) {
            ADD_FAILURE() << "installed but not in the application folder: " << WideToUtf8ForTest(path);
        }
    }
}

void ClickClient(HWND window, POINT point)
{
    // Posted rather than sent, so both messages queue in the installer's thread in order. The
    // client coordinates are packed into lParam.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// The machine as a fresh one: no installation, no entry, no shortcut, and
// the same again when the test ends.
struct EndToEndTest : testing::Test {
    std::wstring installDir = DefaultInstallDir();

    void Clean()
    {
        // Errors are ignored, because on a clean machine there is nothing to delete.
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kEntryPath, KEY_WOW64_32KEY, 0);
        DeleteFileW(DesktopShortcutPath().c_str());
        RemoveTree(installDir);
    }
    void SetUp() override
    {
        ASSERT_FALSE(installDir.empty());
        Clean();
    }
    void TearDown() override { Clean(); }

    // Installs with the installer's one-click button, as a user does.
    ProcessRunResult Install()
    {
        ProcessRunOptions options;
        options.applicationPath = ModuleDirectory() + L"\\VLInstaller.exe";
        options.commandLine = L"\"" + options.applicationPath + L"\"";
        options.timeoutMs = 60000;
        bool clicked = false;
        // Called repeatedly while the installer runs. It clicks once, and only after a visible
        // window of the installer's class belongs to this process, so a window that is not yet
        // shown, or belongs to another process, is left alone.
        options.whileRunning = [&clicked](DWORD processId) {
            HWND window = FindWindowW(kInstallerClass, nullptr);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (clicked || window == nullptr || owner != processId || !IsWindowVisible(window)) {
                return;
            }
            ClickClient(window, kAgreementCheckbox);
            ClickClient(window, kInstallButton);
            clicked = true;
        };
        return RunProcess(options);
    }

    ProcessRunResult Uninstall(const std::wstring& command, int answer, UninstallerWatch* watch = nullptr)
    {
        ProcessRunOptions options;
        options.commandLine = command;
        // A box with more than one button gets the test's answer. A single-button box is dismissed
        // with OK.
        options.answerBox = [answer](const SeenMessageBox& box) { return box.buttons.size() > 1 ? answer : IDOK; };
        if (watch != nullptr) {
            options.whileRunning = watch->Observer();
        }
        return RunProcess(options);
    }
};

TEST_F(EndToEndTest, InstalledProductIsRemovedThroughItsUninstallCommand)
{
    ProcessRunResult install = Install();
    ASSERT_TRUE(install.exited);
    ASSERT_EQ(install.exitCode, 0u);
    std::wstring uninstaller = installDir + L"\\uninstall.exe";
    std::wstring command = EntryString(L"UninstallString");
    // The quoted uninstaller path is the command that every later run uses.
    ASSERT_EQ(command, L"\"" + uninstaller + L"\"");
    ASSERT_TRUE(FileExists(installDir + L"\\bin\\64bit\\Orvicap.exe"));
    ASSERT_TRUE(FileExists(DesktopShortcutPath()));
    ExpectInstalledTreeIs(ExpectedAppFolder(), installDir);

    // Without its record the uninstaller refuses and changes nothing.
    std::wstring record = installDir + L"\\uninstall.ini";
    // The record is moved back before any check on the result, so a failed check cannot leave the
    // later runs without it.
    ASSERT_TRUE(MoveFileW(record.c_str(), (record + L".away").c_str()));
    ProcessRunResult missing = Uninstall(command, IDYES);
    ASSERT_TRUE(MoveFileW((record + L".away").c_str(), record.c_str()));
    ASSERT_TRUE(missing.exited);
    EXPECT_EQ(missing.exitCode, 1u);
    ASSERT_EQ(missing.boxes.size(), 1u);
    EXPECT_EQ(missing.boxes[0].text, L"未找到卸载配置文件 uninstall.ini，无法卸载。");

    // No leaves everything.
    ProcessRunResult declined = Uninstall(command, IDNO);
    ASSERT_TRUE(declined.exited);
    EXPECT_EQ(declined.exitCode, 0u);
    ASSERT_EQ(declined.boxes.size(), 1u);
    EXPECT_EQ(declined.boxes[0].caption, L"Orvicap");
    EXPECT_TRUE(FileExists(installDir + L"\\bin\\64bit\\Orvicap.exe"));
    EXPECT_TRUE(FileExists(uninstaller));
    EXPECT_TRUE(EntryExists());

    UninstallerWatch watch;
    ProcessRunResult removal = Uninstall(command, IDYES, &watch);
    // Screenshots are saved before the checks, so they are kept even when a check fails.
    watch.SaveScreenshots(L"end-to-end");

    ASSERT_TRUE(removal.exited);
    EXPECT_EQ(removal.exitCode, 0u);
    EXPECT_TRUE(watch.capturedDuring) << "the progress was seen under way";
    ASSERT_GT(watch.frames, 0);
    // A pixel near the top of the progress bar at x 430 must be within 8 of the bar colour in the
    // final frame.
    EXPECT_TRUE(NearColor(watch.last.At(430, kProgressRect.top + 4), 0x2D7DF6, 8)) << "and at its end";
    EXPECT_EQ(RunningCopies(L"Orvicap.exe"), 0) << "the application the installer started was stopped";
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(DirectoryExists(installDir + L"\\bin"));
    // The uninstaller is deleted after it exits, so the test waits up to 15 s for the file and
    // then 5 s more for its directory.
    EXPECT_TRUE(WaitUntilGone(uninstaller, 15000));
    EXPECT_TRUE(WaitUntilGone(installDir, 5000));
    EXPECT_TRUE(FileExists(DesktopShortcutPath())) << "nobody removes the shortcut";
}

}  // namespace
