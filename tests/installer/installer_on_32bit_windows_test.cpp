// The kit on a 32-bit Windows, where the 64-bit application can never run.
// The test program runs in a Wine prefix of its own made as a 32-bit Windows
// (tests/wine/wine-env.sh, ORVICAP_WINE_ARCH=win32), whose machine reports an
// x86 processor, with VLInstaller.exe and uninstall.exe beside it.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_location.h"
#include "installer_constants.h"
#include "process_driver.h"
#include "shared_constants.h"
#include "test_files.h"

namespace {

// Time allowed for the uninstaller's directory to disappear after its process has exited.
constexpr DWORD kSelfDeletionMs = 15000;

// Path of a file in this test program's directory, where VLInstaller.exe and uninstall.exe are
// placed.
std::wstring BesideTests(const wchar_t* name)
{
    return ModuleDirectory() + L"\\" + name;
}

// Opens the key under HKLM in the 32-bit view. Any open failure, not only absence, reads as
// missing.
bool UninstallKeyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

std::wstring DesktopShortcut()
{
    wchar_t desktop[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
    return std::wstring(desktop) + L"\\" + kDisplayName + kShortcutExtension;
}

struct On32BitWindows : testing::Test {
    // A 64-bit build skips every test. A 32-bit build requires the native processor to report x86,
    // so running in any other prefix fails instead of passing by accident.
    void SetUp() override
    {
#ifdef _WIN64
        GTEST_SKIP() << "a 32-bit Windows is a 32-bit Wine prefix, where only 32-bit programs run; this machine's "
                        "Wine cannot start them (ORVICAP_TEST_ARCH=x86_64), so the kit is tested through 64-bit "
                        "copies that cannot run there";
#else
        SYSTEM_INFO system{};
        GetNativeSystemInfo(&system);
        ASSERT_EQ(system.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL)
            << "this test runs in the 32-bit prefix only (ORVICAP_WINE_ARCH=win32)";
#endif
    }
};

TEST_F(On32BitWindows, InstallerRefusesWithItsBoxAndWritesNothing)
{
    const std::wstring installDir = DefaultInstallDir();
    // The directory must be absent beforehand, or its absence afterwards would prove nothing.
    ASSERT_FALSE(DirectoryExists(installDir)) << "left over from an earlier run";
    bool windowSeen = false;
    ProcessRunOptions options;
    options.applicationPath = BesideTests(L"VLInstaller.exe");
    options.commandLine = L"\"" + options.applicationPath + L"\"";
    // Called repeatedly while the process runs. The flag only ever turns from false to true, so a
    // window seen once stays recorded even after it closes.
    options.whileRunning = [&windowSeen](DWORD) {
        windowSeen = windowSeen || FindWindowW(kInstallerWindowClass, nullptr) != nullptr;
    };
    const ProcessRunResult run = RunProcess(options);

    ASSERT_TRUE(run.exited);
    // Exit code 1 and a single error box with only an OK button mark the refusal.
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, L"Orvicap");
    EXPECT_EQ(run.boxes[0].text, L"维洛录屏需要 64 位 Windows，无法在此电脑上安装。");
    EXPECT_EQ(run.boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(run.boxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(windowSeen) << "the installer window was created";
    EXPECT_FALSE(DirectoryExists(installDir));
    EXPECT_FALSE(UninstallKeyExists(std::wstring(kUninstallKeyParent) + kProductId));
    EXPECT_FALSE(FileExists(DesktopShortcut()));
}

// Removing is no reason to refuse: the installer's uninstall mode and the
// uninstaller run on a 32-bit Windows as anywhere else.
TEST_F(On32BitWindows, UninstallModeAndUninstallerStillRun)
{
    ProcessRunOptions uninstallMode;
    uninstallMode.applicationPath = BesideTests(L"VLInstaller.exe");
    uninstallMode.commandLine = L"\"" + uninstallMode.applicationPath + L"\" /uninstall";
    // With nothing installed, uninstall mode shows one box and exits with 0.
    const ProcessRunResult nothingInstalled = RunProcess(uninstallMode);
    ASSERT_TRUE(nothingInstalled.exited);
    EXPECT_EQ(nothingInstalled.exitCode, 0u);
    ASSERT_EQ(nothingInstalled.boxes.size(), 1u);
    EXPECT_EQ(nothingInstalled.boxes[0].text, kNothingToUninstallMessage);

    ScopedTempDir temp;
    const std::wstring installDir = temp / L"Orvicap";
    const std::wstring uninstaller = installDir + L"\\uninstall.exe";
    // A subkey of its own keeps this test clear of the product's uninstall key.
    const std::wstring subkey = L"OrvicapOn32BitWindows";
    const std::wstring keyPath = kUninstallKeyParent + subkey;
    ASSERT_TRUE(CreateDirectories(installDir + L"\\bin\\64bit"));
    ASSERT_TRUE(CopyFileW(BesideTests(L"uninstall.exe").c_str(), uninstaller.c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\bin\\64bit\\Orvicap.exe", "not a program on this machine"));
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini",
                               "Name=Orvicap\r\nSubtitle=Orvicap\r\nArpSubkey=" + WideToUtf8ForTest(subkey) + "\r\nMainExe=Orvicap.exe\r\n"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The uninstaller deletes only an entry that names its own directory.
    RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(installDir.c_str()),
                   static_cast<DWORD>((installDir.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    ProcessRunOptions removal;
    removal.applicationPath = uninstaller;
    removal.commandLine = L"\"" + uninstaller + L"\"";
    // Every box is answered with Yes, which accepts the removal question.
    removal.answerBox = [](const SeenMessageBox&) { return IDYES; };
    const ProcessRunResult removed = RunProcess(removal);
    ASSERT_TRUE(removed.exited);
    EXPECT_EQ(removed.exitCode, 0u);
    ASSERT_EQ(removed.boxes.size(), 1u) << "the question only";
    EXPECT_FALSE(UninstallKeyExists(keyPath));
    // bin is expected to be gone once the process has exited. The directory holding the
    // uninstaller may vanish only later, hence the polling below.
    EXPECT_FALSE(DirectoryExists(installDir + L"\\bin"));
    // Polls every 100 ms for up to kSelfDeletionMs.
    const ULONGLONG deadline = GetTickCount64() + kSelfDeletionMs;
    while (DirectoryExists(installDir) && GetTickCount64() < deadline) {
        Sleep(100);
    }
    EXPECT_FALSE(DirectoryExists(installDir)) << "the uninstaller and its directory were not deleted";
    // Removes the key in case the uninstaller did not, so a failed run leaves nothing behind.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), KEY_WOW64_32KEY, 0);
}

}  // namespace
