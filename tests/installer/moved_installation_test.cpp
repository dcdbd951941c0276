#include "installer_program_fixture.h"

#include <memory>

#include "directory_links.h"
#include "install_location.h"
#include "installer_constants.h"

namespace {

// The uninstaller's own file goes about a second after it has ended.
constexpr DWORD kSelfDeletionMs = 15000;

// An installation that a "software mover" moved to another drive, leaving a
// link at its old place in Program Files, as such tools do as administrator;
// its uninstall entry still names the old place.
struct MovedInstallationTest : InstallerProgramTest {
    std::wstring moved;

    void SetUp() override
    {
        InstallerProgramTest::SetUp();
        moved = temp / L"D\\Moved\\Orvicap";
        ASSERT_TRUE(CreateDirectories(ProgramDir(moved)));
        ASSERT_TRUE(WriteFileBytes(MainProgramPath(moved), "old program"));
        ASSERT_TRUE(WriteFileBytes(moved + L"\\user-settings.json", "{}"));
    }

    // A link whose target is gone cannot be told from nothing under Wine:
    // the moved folder comes back first, so that the link can be removed.
    void TearDown() override
    {
        CreateDirectories(moved);
        RemoveDirectoryLink(defaultInstallDir);
        InstallerProgramTest::TearDown();
    }

    void PlaceLinkAndEntry(const std::wstring& link)
    {
        ASSERT_TRUE(MakeDirectoryLink(moved, link));
        WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", link);
    }

    // Ticks the agreement and installs into the place the entry names, and
    // closes the window should the installation fail; the boxes it showed.
    ProcessRunResult Install()
    {
        size_t done = 0;
        auto failed = std::make_shared<bool>(false);
        auto tickAndInstall = TickAndInstall(done);
        ProcessRunOptions install = Options(L"");
        install.whileRunning = [tickAndInstall, failed](DWORD processId) {
            tickAndInstall(processId);
            HWND window = FindInstallerWindow(processId);
            if (*failed && window != nullptr) {
                ClickAt(window, kClosePoint);
            }
        };
        install.answerBox = [failed](const SeenMessageBox& box) {
            *failed = box.text != kInstallCompleteMessage;
            return IDOK;
        };
        ProcessRunResult run = RunProcess(install);
        EndProcessesNamed(kMainProgramName);
        return run;
    }

    ProcessRunResult UninstallMode()
    {
        const std::wstring downloaded = temp / L"VLInstaller.exe";
        CopyFileW(InstallerProgram().c_str(), downloaded.c_str(), FALSE);
        ProcessRunOptions options = Options(L"/uninstall", downloaded);
        options.answerBox = [](const SeenMessageBox& box) {
            return box.text == kUninstallCompleteMessage ? IDOK : IDYES;
        };
        return RunProcess(options);
    }
};

std::vector<std::wstring> BoxTexts(const ProcessRunResult& run)
{
    std::vector<std::wstring> texts;
    for (const SeenMessageBox& box : run.boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

TEST_F(MovedInstallationTest, ReinstallWritesIntoTheMovedFolderAndTheUninstallModeRemovesIt)
{
    PlaceLinkAndEntry(defaultInstallDir);

    const ProcessRunResult installed = Install();

    ASSERT_TRUE(installed.exited);
    EXPECT_EQ(BoxTexts(installed), std::vector<std::wstring>{kInstallCompleteMessage});
    EXPECT_TRUE(FileExists(MainProgramPath(moved)));
    EXPECT_TRUE(FileExists(moved + L"\\uninstall.exe"));
    EXPECT_EQ(ReadFileBytes(moved + L"\\user-settings.json"), "{}");
    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").data, StringData(defaultInstallDir));

    const ProcessRunResult removed = UninstallMode();

    ASSERT_TRUE(removed.exited);
    ASSERT_EQ(removed.boxes.size(), 2u);
    EXPECT_EQ(removed.boxes[1].text, kUninstallCompleteMessage);
    EXPECT_FALSE(DirectoryExists(moved)) << "the moved files and the emptied moved folder go";
    EXPECT_TRUE(DirectoryExists(temp / L"D\\Moved")) << "nothing above the moved folder";
    EXPECT_FALSE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
}

// The system's list of programs starts the uninstaller through the old
// place, which the uninstall entry names.
TEST_F(MovedInstallationTest, UninstallerStartedThroughTheOldPlaceRemovesTheMovedInstallation)
{
    PlaceLinkAndEntry(defaultInstallDir);
    ASSERT_EQ(BoxTexts(Install()), std::vector<std::wstring>{kInstallCompleteMessage});
    const std::wstring uninstaller = defaultInstallDir + L"\\uninstall.exe";
    ASSERT_TRUE(FileExists(moved + L"\\uninstall.exe"));

    ProcessRunOptions removal;
    removal.applicationPath = uninstaller;
    removal.commandLine = L"\"" + uninstaller + L"\"";
    removal.timeoutMs = 60000;
    removal.answerBox = [](const SeenMessageBox&) { return IDYES; };
    const ProcessRunResult removed = RunProcess(removal);

    ASSERT_TRUE(removed.exited);
    EXPECT_EQ(removed.exitCode, 0u);
    EXPECT_FALSE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
    const ULONGLONG deadline = GetTickCount64() + kSelfDeletionMs;
    while (DirectoryExists(moved) && GetTickCount64() < deadline) {
        Sleep(100);
    }
    EXPECT_FALSE(DirectoryExists(moved)) << "the moved files and the emptied moved folder go, the uninstaller last";
    EXPECT_TRUE(DirectoryExists(temp / L"D\\Moved")) << "nothing above the moved folder";
}

// The same link in a folder every user may change could have been put there
// by anyone: nothing is written or deleted through it.
TEST_F(MovedInstallationTest, SameLinkInAFolderUsersMayChangeIsRefused)
{
    const std::wstring link = temp / L"Apps\\Orvicap";
    ASSERT_TRUE(CreateDirectories(temp / L"Apps"));
    PlaceLinkAndEntry(link);

    const ProcessRunResult installed = Install();
    const ProcessRunResult removed = UninstallMode();
    RemoveDirectoryLink(link);

    ASSERT_TRUE(installed.exited);
    EXPECT_EQ(installed.exitCode, 0u);
    EXPECT_EQ(BoxTexts(installed), std::vector<std::wstring>{kExtractionFailedMessage});
    ASSERT_TRUE(removed.exited);
    EXPECT_EQ(ListTree(moved), (TreeListing{{L"bin\\", ""},
                                            {L"bin\\64bit\\", ""},
                                            {L"bin\\64bit\\Orvicap.exe", "old program"},
                                            {L"user-settings.json", "{}"}}));
}

}  // namespace
