/*
 * Runs RunInstall end to end against a real progress window and its state, then checks what each
 * run left on disk, in the 32-bit registry view and on the desktop. The fixture deletes the
 * desktop shortcut before and after each test and initialises COM on the test thread, which
 * ReadShortcut needs for its shell-link object. Each test first arranges the install directory,
 * for example with existing files, a folder others may change, a file held open or a running copy
 * of the application. It then calls RunInstall once or twice and reads back progress, status text,
 * files, uninstall values and shortcut fields.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "access_lists.h"
#include "directory_links.h"
#include "install_location.h"
#include "install_pipeline.h"
#include "program_resources.h"
#include "progress_window.h"
#include "test_files.h"
#include "test_processes.h"
#include "uninstall_entry_fixture.h"

namespace {

// Builds the shortcut path from the current user's desktop folder. If SHGetFolderPathW fails, the
// zeroed buffer leaves only the separator and the file name.
std::wstring DesktopShortcutPath()
{
    wchar_t desktop[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
    return std::wstring(desktop) + L"\\维洛录屏.lnk";
}

// Reads an RT_RCDATA resource from this test executable; GetModuleFileNameW with a null module
// names the running program. Installed files can then be compared byte for byte with the test
// program's own resources.
std::string OwnResource(WORD id)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return ResourceBytes(self, RT_RCDATA, MAKEINTRESOURCEW(id));
}

// Fields of a .lnk file as ReadShortcut fills them. iconIndex starts at -1, so a shortcut that was
// never read is not mistaken for one with index 0.
struct ShortcutProperties {
    std::wstring target;
    std::wstring workingDirectory;
    std::wstring iconPath;
    int iconIndex = -1;
    std::wstring description;
};

// Loads the .lnk through the shell-link COM object and its IPersistFile interface. It returns
// false, leaving properties untouched, when creation, the query or Load fails. SLGP_RAWPATH
// returns the target as stored rather than resolved, which is why the test compares canonical
// paths. COM must already be initialised on the thread, as the fixture's SetUp does.
bool ReadShortcut(const std::wstring& path, ShortcutProperties& properties)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return false;
    }
    IPersistFile* file = nullptr;
    // The && short-circuits, so Load is called only once the query has produced a file pointer.
    // Otherwise file stays null, which the release below checks.
    bool loaded = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                  SUCCEEDED(file->Load(path.c_str(), STGM_READ));
    if (loaded) {
        wchar_t text[MAX_PATH] = {};
        link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
        properties.target = text;
        link->GetWorkingDirectory(text, MAX_PATH);
        properties.workingDirectory = text;
        link->GetIconLocation(text, MAX_PATH, &properties.iconIndex);
        properties.iconPath = text;
        link->GetDescription(text, MAX_PATH);
        properties.description = text;
    }
    if (file != nullptr) {
        file->Release();
    }
    link->Release();
    return loaded;
}

// A real window and state, the product's uninstall entry and desktop
// shortcut cleared before and after, COM ready for the shortcut.
struct InstallPipelineTest : testing::Test {
    ScopedTempDir temp;
    ScopedUninstallEntry entry;
    ProgressWindow progressWindow;
    // Aliases progressWindow.state, so the tests read the very object that RunInstall receives and
    // the window holds.
    InstallerState& state = progressWindow.state;

    void SetUp() override
    {
        // ReadShortcut's CoCreateInstance needs apartment-threaded COM on this thread. Each SetUp
        // is paired with the CoUninitialize in TearDown.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Removing a shortcut left by an earlier run makes the shortcut assertions speak about
        // this run only.
        DeleteFileW(DesktopShortcutPath().c_str());
        // The directory lies under a fresh temporary directory for each test, so no installation
        // exists unless the test makes one.
        state.view.installDir = temp / L"Program Files\\Orvicap";
        state.view.productVersion = L"3.1.4.1";
    }

    void TearDown() override
    {
        DeleteFileW(DesktopShortcutPath().c_str());
        CoUninitialize();
    }

    // Joins the install directory and a relative path with one backslash. For example,
    // "docs\\readme.txt" gives <installDir>\docs\readme.txt.
    std::wstring Installed(const std::wstring& relative) const { return state.view.installDir + L"\\" + relative; }
};

TEST_F(InstallPipelineTest, CompleteRunLeavesTheApplicationItsFilesEntryAndShortcut)
{
    // ASSERT rather than EXPECT, so nothing below inspects the results of a failed run.
    ASSERT_TRUE(RunInstall(progressWindow.window, state));

    EXPECT_FALSE(state.installing);
    EXPECT_EQ(state.progress, 100);
    EXPECT_EQ(state.view.statusText, L"");
    ASSERT_FALSE(progressWindow.paintedProgress.empty());
    EXPECT_EQ(progressWindow.paintedProgress.front(), 0) << "the run repaints at 0 first";
    EXPECT_EQ(progressWindow.paintedProgress.back(), 100);

    EXPECT_EQ(ReadFileBytes(Installed(L"bin\\64bit\\Orvicap.exe")), "fixture main program\n");
    EXPECT_EQ(ReadFileBytes(Installed(L"docs\\readme.txt")), "read me\n");
    EXPECT_EQ(ReadFileBytes(Installed(L"uninstall.exe")), OwnResource(102));
    EXPECT_EQ(ReadFileBytes(Installed(L"app.ico")), OwnResource(103));
    EXPECT_EQ(ReadFileBytes(Installed(L"uninstall.ini")), kExpectedInstallRecord);
    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").data, StringData(state.view.installDir));
    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"DisplayVersion").data, StringData(L"3.1.4.1"));

    ShortcutProperties shortcut;
    ASSERT_TRUE(ReadShortcut(DesktopShortcutPath(), shortcut));
    // Both sides are canonicalised because the raw stored target may differ in form from the
    // computed path.
    EXPECT_EQ(CanonicalPath(shortcut.target), CanonicalPath(MainProgramPath(state.view.installDir)));
    EXPECT_EQ(CanonicalPath(shortcut.workingDirectory), CanonicalPath(ProgramDir(state.view.installDir)));
    EXPECT_EQ(CanonicalPath(shortcut.iconPath), CanonicalPath(Installed(L"app.ico")));
    EXPECT_EQ(shortcut.iconIndex, 0);
    EXPECT_EQ(shortcut.description, L"Orvicap");
}

TEST_F(InstallPipelineTest, InstallingOverAnInstallationReplacesItsFilesAndKeepsOthers)
{
    // Files from an earlier installation: two that the payload and the record overwrite, and one
    // that the payload lacks and that must survive.
    ASSERT_TRUE(CreateDirectories(Installed(L"bin\\64bit")));
    ASSERT_TRUE(WriteFileBytes(Installed(L"bin\\64bit\\Orvicap.exe"), "old program"));
    ASSERT_TRUE(WriteFileBytes(Installed(L"uninstall.ini"), "old record"));
    ASSERT_TRUE(WriteFileBytes(Installed(L"user-settings.json"), "{}"));

    ASSERT_TRUE(RunInstall(progressWindow.window, state));

    EXPECT_EQ(ReadFileBytes(Installed(L"bin\\64bit\\Orvicap.exe")), "fixture main program\n");
    EXPECT_EQ(ReadFileBytes(Installed(L"uninstall.ini")), kExpectedInstallRecord);
    EXPECT_EQ(ReadFileBytes(Installed(L"user-settings.json")), "{}");
}

// A folder picked below a drive's root inherits rights that let every user
// change it; what the elevated programs later start from it must not be.
TEST_F(InstallPipelineTest, InstallDirEveryoneMayChangeIsLeftToAdministrators)
{
    ASSERT_TRUE(CreateDirectories(state.view.installDir));
    ASSERT_TRUE(LetEveryoneChange(state.view.installDir));
    ASSERT_TRUE(OthersMayChange(state.view.installDir))
        << "this machine shows no list that lets others change a folder";

    ASSERT_TRUE(RunInstall(progressWindow.window, state));

    // On failure, the folder's security description is shown as UTF-8.
    EXPECT_FALSE(OthersMayChange(state.view.installDir)) << WideToUtf8ForTest(SecurityText(state.view.installDir));
    if (!RunningUnderWine()) {  // Wine keeps neither owners nor the mark
        EXPECT_TRUE(ListIsProtected(state.view.installDir));
        EXPECT_TRUE(OwnedByAdministrators(state.view.installDir));
    }
}

TEST_F(InstallPipelineTest, LockedUninstallerStaysAndTheRunStillSucceeds)
{
    ASSERT_TRUE(CreateDirectories(state.view.installDir));
    ASSERT_TRUE(WriteFileBytes(Installed(L"uninstall.exe"), "running uninstaller"));
    // Share mode 0 opens the uninstaller exclusively, so any attempt to replace it fails while the
    // handle is open.
    HANDLE held = CreateFileW(Installed(L"uninstall.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // The result is kept and the handle closed before any check, so the file is released whatever
    // the checks below report.
    bool installed = RunInstall(progressWindow.window, state);
    CloseHandle(held);

    EXPECT_TRUE(installed);
    EXPECT_EQ(ReadFileBytes(Installed(L"uninstall.exe")), "running uninstaller");
    // app.ico existing shows that the steps after the uninstaller still ran.
    EXPECT_TRUE(FileExists(Installed(L"app.ico")));
}

TEST_F(InstallPipelineTest, FailedExtractionReportsItsMessageAndWritesNoRecords)
{
    ASSERT_TRUE(CreateDirectories(Installed(L"docs")));
    ASSERT_TRUE(WriteFileBytes(Installed(L"docs\\readme.txt"), "held"));
    // An exclusively held payload file makes extraction fail. The checks below require that no
    // record, entry or shortcut is written after that.
    HANDLE held = CreateFileW(Installed(L"docs\\readme.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    bool installed = RunInstall(progressWindow.window, state);
    CloseHandle(held);

    EXPECT_FALSE(installed);
    EXPECT_FALSE(state.installing);
    EXPECT_EQ(state.view.statusText, L"解压失败，请重新安装。");
    EXPECT_FALSE(FileExists(Installed(L"uninstall.exe")));
    EXPECT_FALSE(FileExists(Installed(L"uninstall.ini")));
    EXPECT_FALSE(FileExists(Installed(L"app.ico")));
    EXPECT_FALSE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
    EXPECT_FALSE(FileExists(DesktopShortcutPath()));

    // The next press runs the whole pipeline again, from 0.
    progressWindow.paintedProgress.clear();
    // With the handle closed, the retry succeeds. Its first painted value being 0 shows the run
    // restarted rather than resuming where the failed one stopped.
    EXPECT_TRUE(RunInstall(progressWindow.window, state));
    EXPECT_EQ(progressWindow.paintedProgress.front(), 0);
}

TEST_F(InstallPipelineTest, InstallDirThatCannotBeCreatedReportsItsMessage)
{
    // A plain file where a parent directory is expected makes the install directory below it
    // impossible to create.
    ASSERT_TRUE(WriteFileBytes(temp / L"a-file", "x"));
    state.view.installDir = temp / L"a-file\\Orvicap";

    EXPECT_FALSE(RunInstall(progressWindow.window, state));
    EXPECT_EQ(state.view.statusText, L"无法创建安装目录。");
    EXPECT_FALSE(state.installing);
}

// A running Orvicap.exe holds a file the payload replaces; without stopping
// it first, the extraction would fail on that file.
TEST_F(InstallPipelineTest, RunningCopiesOfTheApplicationAreStoppedFirst)
{
    // The probe program is copied under the application's image name into another directory. It is
    // therefore found by name without occupying the install directory itself.
    ScopedTempDir elsewhere;
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), (elsewhere / L"Orvicap.exe").c_str(), FALSE));
    ASSERT_TRUE(CreateDirectories(Installed(L"bin\\64bit")));
    const std::wstring heldFile = Installed(L"bin\\64bit\\Orvicap.exe");
    StartedProcess application;
    // The probe is given the file that the payload replaces. Its ".held" marker is awaited for up
    // to 10000 ms, so the file is held before RunInstall starts.
    ASSERT_TRUE(StartProcess(L"\"" + (elsewhere / L"Orvicap.exe") + L"\" --hold \"" + heldFile + L"\" 60000", application));
    ASSERT_TRUE(WaitForFile(heldFile + L".held", 10000));

    EXPECT_TRUE(RunInstall(progressWindow.window, state));
    // The copy must have ended within 2000 ms after RunInstall returned.
    EXPECT_TRUE(application.WaitForExit(2000)) << "the running Orvicap.exe was not ended";
    EXPECT_EQ(ReadFileBytes(heldFile), "fixture main program\n");
}

}  // namespace
