/*
 * Runs the built installer as a separate process and checks what a person would see and what it
 * leaves behind. Script turns a list of window actions into the `whileRunning` callback: it waits
 * for the installer's window, places it, and runs one action per call, spaced by kStepPauseMs.
 * Message boxes are answered through `answerBox` and collected in the run result. The tests then
 * inspect captured pixels, files, the 32-bit registry view and the recorded `cmd.exe` starts. The
 * tests cover installing and reopening, the version shown, the single-instance rule, the uninstall
 * switch and switches that only look like it.
 */
#include "installer_program_fixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "directory_links.h"
#include "install_location.h"
#include "installer_constants.h"
#include "program_resources.h"
#include "start_records.h"
#include "test_processes.h"
#include "window_layout.h"
#include "window_painting.h"

namespace {

// Client coordinates in the window and its captures: a pixel of the install button, the point
// whose click opens the location area (the window then captures 420 tall instead of 320), and a
// pixel of the change-directory button.
constexpr POINT kInstallButtonProbe = {140, 190};
constexpr POINT kTogglePoint = {440, 259};
constexpr POINT kChangeDirProbe = {347, 323};
// Limit for waiting on the installed program's start record and on the downloaded installer to
// disappear.
constexpr DWORD kFileAppearsMs = 15000;

// Gives the directory that the recorded `cmd.exe` start must name as its working directory; the
// buffer is zeroed before the call.
std::wstring System32()
{
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    return path;
}

using WindowAction = std::function<void(HWND)>;

// Acts on the program's window once it is shown: each action runs at least
// kStepPauseMs after the one before.  `done` counts the actions that ran.
std::function<void(DWORD)> Script(std::vector<WindowAction> actions, size_t& done)
{
    // The timestamp sits behind a shared pointer so every copy of the returned callable sees the
    // same value. Zero means the window has not been seen yet. `done` is captured by reference, so
    // the caller's counter must outlive the run.
    auto last = std::make_shared<ULONGLONG>(0);
    return [actions = std::move(actions), &done, last](DWORD processId) {
        HWND window = FindInstallerWindow(processId);
        // Does nothing until the window exists, and does nothing once every action has run.
        if (window == nullptr || done >= actions.size()) {
            return;
        }
        const ULONGLONG now = GetTickCount64();
        // On first sight the window is placed and the pause starts, so the first action runs no
        // sooner than kStepPauseMs after the window appears. For example, a window seen at tick T
        // is first acted on at T+kStepPauseMs or later.
        if (*last == 0) {
            MoveToCorner(window);
            *last = now;
        }
        if (now - *last < kStepPauseMs) {
            return;
        }
        // The window is placed again before each action, so the fixed click points match wherever
        // it was moved in between.
        MoveToCorner(window);
        // `done` is counted before the action runs. `last` is taken afterwards, so a slow capture
        // does not shorten the next pause.
        actions[done++](window);
        *last = GetTickCount64();
    };
}

// A missing capture yields a fixed value instead of a null dereference, so the colour checks still
// run.
std::uint32_t Probe(const std::unique_ptr<PixelCanvas>& picture, POINT point)
{
    return picture ? picture->At(point.x, point.y) : 0xFFFFFFFF;
}

// The ASSERT returns only from this helper; the calling test continues after a wrong box count.
void ExpectOneBox(const ProcessRunResult& run, const wchar_t* text, UINT icon)
{
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, text);
    EXPECT_EQ(run.boxes[0].caption, L"Orvicap");
    EXPECT_EQ(run.boxes[0].icon, icon);
}

TEST_F(InstallerProgramTest, PersonInstallsThenStartsTheInstallerAgain)
{
    // The started program writes its start into `record`, and every `cmd.exe` start is written to
    // `cmdStarts`; both objects reset their setting when the test ends.
    const std::wstring record = temp / L"starts.txt";
    ScopedEnvironmentVariable recordVariable(L"ORVICAP_STANDIN_RECORD", record);
    const std::wstring cmdStarts = temp / L"cmd-starts.txt";
    ScopedCmdRecording recordCmd(cmdStarts);

    std::unique_ptr<PixelCanvas> fresh;
    std::unique_ptr<PixelCanvas> agreed;
    std::unique_ptr<PixelCanvas> opened;
    size_t done = 0;
    ProcessRunOptions install = Options(L"");
    // Three steps: capture the fresh window and tick the agreement, capture and open the location
    // area, then capture and click install.
    install.whileRunning = Script(
        {
            [&](HWND window) {
                fresh = CaptureWindow(window, L"installer-1-first-start.png");
                ClickAt(window, kCheckboxPoint);
            },
            [&](HWND window) {
                agreed = CaptureWindow(window, L"installer-2-agreed.png");
                ClickAt(window, kTogglePoint);
            },
            [&](HWND window) {
                opened = CaptureWindow(window, L"installer-3-location-area.png");
                ClickAt(window, kInstallPoint);
            },
        },
        done);
    // The completion box is owned by the installer window, so the owner is captured with the box
    // over it. Every box is answered with OK.
    install.answerBox = [](const SeenMessageBox& box) {
        if (box.text == kInstallCompleteMessage) {
            CaptureWindow(GetWindow(box.window, GW_OWNER), L"installer-4-installation-complete.png");
        }
        return IDOK;
    };
    const ProcessRunResult installed = RunProcess(install);

    ASSERT_TRUE(installed.exited);
    EXPECT_EQ(installed.exitCode, 0u);
    // If the process ended before all three actions ran, the captures below would be missing.
    ASSERT_EQ(done, 3u) << "the window did not appear or the installation ended early";
    ExpectOneBox(installed, kInstallCompleteMessage, MB_ICONINFORMATION);
    ASSERT_TRUE(fresh && agreed && opened);
    EXPECT_EQ(fresh->width, 480);
    EXPECT_EQ(fresh->height, 320);
    EXPECT_EQ(opened->height, 420);
    // Before the tick, the install button shows its disabled colour.
    EXPECT_TRUE(ColorNear(Probe(fresh, kInstallButtonProbe), Rgb(kInstallDisabledColor), 2));
    // Blue, or its lighter shade should the pointer rest on the button.
    EXPECT_TRUE(ColorNear(Probe(agreed, kInstallButtonProbe), Rgb(kAccentColor), 2) ||
                ColorNear(Probe(agreed, kInstallButtonProbe), Rgb(kAccentHoverColor), 2))
        << "the tick did not take";
    // The change-directory button is enabled on first install: either its rest colour or the hover
    // shade.
    EXPECT_TRUE(ColorNear(Probe(opened, kChangeDirProbe), Rgb(kChangeDirRestColor), 2) ||
                ColorNear(Probe(opened, kChangeDirProbe), Rgb(kAccentHoverColor), 2));

    EXPECT_TRUE(FileExists(defaultInstallDir + L"\\uninstall.exe"));
    EXPECT_TRUE(FileExists(defaultInstallDir + L"\\uninstall.ini"));
    EXPECT_TRUE(FileExists(DesktopShortcutPath()));
    // The uninstall entry is read from the 32-bit registry view.
    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").data, StringData(defaultInstallDir));
    // The installer starts the application once it finishes; this waits up to kFileAppearsMs for
    // exactly one record.
    const auto starts = WaitForStartRecords(record, 1, kFileAppearsMs);
    ASSERT_EQ(starts.size(), 1u) << "the installed program was not started once";
    EXPECT_NE(starts[0].commandLine.find(MainProgramPath(defaultInstallDir)), std::wstring::npos)
        << testing::PrintToString(starts[0].commandLine);
    EXPECT_EQ(CanonicalPath(starts[0].directory), CanonicalPath(ProgramDir(defaultInstallDir)));
    EndProcessesNamed(kMainProgramName);
    // The stop of the application skips the user's AutoRun command.
    const std::vector<StartRecord> cmds = ReadStartRecords(cmdStarts);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].commandLine, L"cmd.exe /d /c taskkill /F /T /IM Orvicap.exe >nul 2>nul");
    // Canonical paths are compared, so differences in spelling of the same directory do not
    // matter.
    EXPECT_EQ(CanonicalPath(cmds[0].directory), CanonicalPath(System32()));

    // Started again, it finds the installation and opens with the location area.
    std::unique_ptr<PixelCanvas> again;
    // The second script shares the same counter, so it must start again from zero.
    done = 0;
    ProcessRunOptions reopen = Options(L"");
    reopen.whileRunning = Script(
        {
            [&](HWND window) {
                again = CaptureWindow(window, L"installer-5-already-installed.png");
                ClickAt(window, kClosePoint);
            },
        },
        done);
    const ProcessRunResult reopened = RunProcess(reopen);

    ASSERT_TRUE(reopened.exited);
    EXPECT_EQ(reopened.exitCode, 0u);
    // Reopening an existing installation shows no box; the window closes through its close button.
    EXPECT_TRUE(reopened.boxes.empty());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->height, 420);
    // With an installation present, the directory cannot be changed, so the button is painted in
    // the separator colour.
    EXPECT_TRUE(ColorNear(Probe(again, kChangeDirProbe), Rgb(kSeparatorColor), 2)) << "change directory not greyed";
}

// The header's small title line, clear of the minimise and close buttons.
constexpr RECT kSmallTitleArea = {16, 6, 300, 30};
// Anti-aliasing differs between the screen and an off-screen bitmap, so the
// title is compared by where its text ends, which the version decides.
constexpr int kTitleInkTolerance = 70;

// Finds the right edge of the ink close to the header text colour inside the small title area.
LONG TitleTextRight(const PixelCanvas& picture)
{
    return BoundsOfColor(picture, kSmallTitleArea, Rgb(kHeaderTextColor), kTitleInkTolerance).right;
}

// Where the title's text ends in the window painted off-screen with that
// product version.
LONG PaintedTitleTextRight(const std::wstring& productVersion)
{
    // A default state with only the version and the unopened layout set; this is painted to a
    // bitmap the size of the client area.
    InstallerState state;
    state.view.productVersion = productVersion;
    state.view.layout = LayoutForClient(kWindowWidth, WindowHeightFor(false), MeasureAgreementRow(nullptr));
    PixelCanvas painted(state.view.layout.clientWidth, state.view.layout.clientHeight, 0xFF00FF);
    PaintInstallerWindow(painted.dc, state, state.view.layout);
    return TitleTextRight(painted);
}

TEST_F(InstallerProgramTest, ReleaseVersionShowsInTheTitleTheUninstallEntryAndTheFileProperties)
{
    // The expected version comes from the build definition for the versioned installer.
    const std::wstring version = ORVICAP_VERSIONED_INSTALLER_VERSION;
    const std::wstring program = ModuleDirectory() + L"\\versioned-installer\\VLInstaller.exe";
    // Both version strings in the `080404b0` string table, and both fixed numeric versions, must
    // match the same text.
    EXPECT_EQ(VersionString(program, L"080404b0", L"FileVersion"), version);
    EXPECT_EQ(VersionString(program, L"080404b0", L"ProductVersion"), version);
    VS_FIXEDFILEINFO fixed{};
    ASSERT_TRUE(FixedVersion(program, fixed));
    EXPECT_EQ(FixedVersionText(fixed.dwFileVersionMS, fixed.dwFileVersionLS), version);
    EXPECT_EQ(FixedVersionText(fixed.dwProductVersionMS, fixed.dwProductVersionLS), version);

    std::unique_ptr<PixelCanvas> shown;
    size_t done = 0;
    ProcessRunOptions install = Options(L"", program);
    install.whileRunning = Script(
        {
            [&](HWND window) {
                shown = CaptureWindow(window, L"installer-versioned.png");
                ClickAt(window, kCheckboxPoint);
            },
            [&](HWND window) { ClickAt(window, kInstallPoint); },
        },
        done);
    const ProcessRunResult installed = RunProcess(install);
    // Ended before any ASSERT, so an early return cannot leave the installed application running.
    EndProcessesNamed(kMainProgramName);

    ASSERT_TRUE(installed.exited);
    EXPECT_EQ(installed.exitCode, 0u);
    ASSERT_EQ(done, 2u) << "the window did not appear or the installation ended early";
    ExpectOneBox(installed, kInstallCompleteMessage, MB_ICONINFORMATION);
    // The uninstall entry's DisplayVersion carries the same release version.
    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"DisplayVersion").data, StringData(version));
    ASSERT_TRUE(shown);
    // The title ends where the title painted with this version ends, and
    // visibly elsewhere than the one with the fallback version.
    const LONG shownRight = TitleTextRight(*shown);
    // The shown title must end within 1 pixel of the one painted with this version. It must also
    // differ by more than 3 pixels from the fallback: for example, 200 against 210 passes. Without
    // that second check, a build that ignored the version could still pass.
    EXPECT_NEAR(shownRight, PaintedTitleTextRight(version), 1);
    EXPECT_GT(std::abs(shownRight - PaintedTitleTextRight(L"1.0.0.0")), 3);
}

TEST_F(InstallerProgramTest, SecondInstanceShowsItsBoxAndExitsZeroWhileTheUninstallModeStillRuns)
{
    StartedProcess first;
    // The first instance is left running: the loop polls 200 times, 50 ms apart, giving its window
    // up to 10 s to appear.
    ASSERT_TRUE(StartProcess(L"\"" + InstallerProgram() + L"\"", first));
    HWND firstWindow = nullptr;
    for (int i = 0; i < 200 && firstWindow == nullptr; ++i) {
        Sleep(50);
        firstWindow = FindInstallerWindow(first.pid);
    }
    ASSERT_NE(firstWindow, nullptr);

    const ProcessRunResult second = RunProcess(Options(L""));

    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.exitCode, 0u);
    ExpectOneBox(second, kAlreadyRunningMessage, MB_ICONINFORMATION);
    // The second instance must not have closed or disturbed the first one's window.
    EXPECT_TRUE(IsWindow(firstWindow));

    // The uninstall mode takes no part in the single-instance rule.
    const ProcessRunResult uninstall = RunProcess(Options(L"/uninstall"));
    ASSERT_TRUE(uninstall.exited);
    EXPECT_EQ(uninstall.exitCode, 0u);
    ExpectOneBox(uninstall, kNothingToUninstallMessage, MB_ICONINFORMATION);

    ClickAt(firstWindow, kClosePoint);
    ASSERT_TRUE(first.WaitForExit(10000)) << "the close button did not end the first instance";
    // Starts non-zero so a failed exit-code query cannot pass as 0.
    DWORD exitCode = 1;
    GetExitCodeProcess(first.process, &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

// One uninstall run: its arguments, the answer given to the confirmation box, and whether removal
// is expected.
struct UninstallCase {
    const char* name;
    const wchar_t* arguments;
    int answer;
    bool removes;
    // InstallLocation registered from the root of the current drive, as
    // the installer's last fallback default directory is.
    bool withoutDrive = false;
    // data.txt held open with no sharing throughout the run.
    bool fileHeld = false;
};

TEST_F(InstallerProgramTest, UninstallSwitchAsksThenRemovesDirectoryAndEntryButNotTheShortcut)
{
    // The switch is matched regardless of case and position: `/UNINSTALL`, `/Uninstall` after
    // `--lang zh`, and with a trailing argument all uninstall.
    const UninstallCase cases[] = {
        {"declined", L"/UNINSTALL", IDNO, false},
        {"confirmed", L"--lang zh /Uninstall extra", IDYES, true},
        {"confirmed, location without its drive", L"/uninstall", IDYES, true, true},
        {"confirmed, a file held open", L"/uninstall", IDYES, true, false, true},
    };
    for (const UninstallCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets its own temporary tree, registry entry and shortcut.
        ScopedTempDir machine;
        const std::wstring installDir = machine / L"Apps\\Orvicap";
        ASSERT_TRUE(CreateDirectories(ProgramDir(installDir)));
        ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), MainProgramPath(installDir).c_str(), FALSE));
        ASSERT_TRUE(WriteFileBytes(installDir + L"\\data.txt", "data"));
        // The path must start with a drive letter followed by a colon and backslash. Dropping the
        // first two characters then gives a rooted path without its drive; for example,
        // `C:\t\Apps\Orvicap` becomes `\t\Apps\Orvicap`.
        ASSERT_EQ(installDir.compare(1, 2, L":\\"), 0);
        WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", row.withoutDrive ? installDir.substr(2) : installDir);
        ASSERT_TRUE(WriteFileBytes(DesktopShortcutPath(), "shortcut"));
        // The installer deletes its own file at the end: a copy of it, as if downloaded.
        const std::wstring downloaded = machine / L"Downloads\\VLInstaller.exe";
        ASSERT_TRUE(CreateDirectories(machine / L"Downloads"));
        ASSERT_TRUE(CopyFileW(InstallerProgram().c_str(), downloaded.c_str(), FALSE));
        StartedProcess running;
        // A running copy of the application, which a confirmed uninstall must stop and a declined
        // one must leave alone.
        ASSERT_TRUE(StartProcess(L"\"" + MainProgramPath(installDir) + L"\" --sleep 60000", running));
        // The file is opened with no sharing for the held row; other rows keep null, so the check
        // below fails only on a failed open.
        HANDLE held = row.fileHeld ? CreateFileW((installDir + L"\\data.txt").c_str(), GENERIC_READ, 0, nullptr,
                                                 OPEN_EXISTING, 0, nullptr)
                                   : nullptr;
        ASSERT_NE(held, INVALID_HANDLE_VALUE);

        const std::wstring cmdStarts = machine / L"cmd-starts.txt";
        ScopedCmdRecording recordCmd(cmdStarts);
        ProcessRunOptions options = Options(row.arguments, downloaded);
        // The current drive is the one the installation lies on.
        options.currentDirectory = machine.path;
        options.answerBox = [&row](const SeenMessageBox& box) {
            return box.text == kUninstallCompleteMessage ? IDOK : row.answer;
        };
        const ProcessRunResult run = RunProcess(options);
        // Released before any ASSERT can return, so the handle is not leaked.
        if (held != nullptr) {
            CloseHandle(held);
        }

        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 0u);
        // A confirmed run shows the confirmation and then the completion box; a declined run shows
        // only the confirmation.
        ASSERT_EQ(run.boxes.size(), row.removes ? 2u : 1u);
        EXPECT_EQ(run.boxes[0].text, std::wstring(kConfirmTextBeforeName) + L"Orvicap" + kConfirmTextAfterName);
        EXPECT_EQ(run.boxes[0].icon, static_cast<UINT>(MB_ICONQUESTION));
        EXPECT_EQ(run.boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_TRUE(FileExists(DesktopShortcutPath())) << "the shortcut is never removed";
        if (row.removes) {
            EXPECT_EQ(run.boxes[1].text, kUninstallCompleteMessage);
            EXPECT_EQ(run.boxes[1].icon, static_cast<UINT>(MB_ICONINFORMATION));
            // Removal must end the running copy within 5 s.
            EXPECT_TRUE(running.WaitForExit(5000)) << "the running application was not stopped";
            EXPECT_FALSE(FileExists(MainProgramPath(installDir)));
            // The held file stays with its folder; the entry goes all the same.
            EXPECT_EQ(FileExists(installDir + L"\\data.txt"), row.fileHeld);
            EXPECT_EQ(DirectoryExists(installDir), row.fileHeld);
            EXPECT_FALSE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
            // Self-deletion happens after the installer has exited, so it is polled for.
            EXPECT_TRUE(WaitUntilGone(downloaded, kFileAppearsMs)) << "the installer did not delete itself";
            // Both commands skip the user's AutoRun command.
            const std::vector<StartRecord> cmds = ReadStartRecords(cmdStarts);
            ASSERT_EQ(cmds.size(), 2u);
            EXPECT_EQ(cmds[0].commandLine, L"cmd.exe /d /c taskkill /F /T /IM Orvicap.exe >nul 2>nul");
            // `ping -n 2` adds a pause before `del` removes the installer's own file.
            EXPECT_EQ(cmds[1].commandLine, L"cmd.exe /d /c ping 127.0.0.1 -n 2 >nul & del \"" + downloaded + L"\"");
        } else {
            // A zero wait only tests that the process has not already exited.
            EXPECT_FALSE(running.WaitForExit(0)) << "declining stopped the application";
            EXPECT_TRUE(FileExists(installDir + L"\\data.txt"));
            EXPECT_TRUE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
            // Gives any self-deletion command time to have run before checking that the file is
            // still there.
            Sleep(3000);
            EXPECT_TRUE(FileExists(downloaded));
            EXPECT_TRUE(ReadStartRecords(cmdStarts).empty()) << "declining started a command";
        }
        // Clears the entry and the shortcut so the next row starts from its own state.
        ScopedUninstallEntry::Remove();
        DeleteFileW(DesktopShortcutPath().c_str());
    }
}

// The elevated program deletes a tree the registry names: a directory link
// inside it leads out of the installation and must be removed as a link.
TEST_F(InstallerProgramTest, UninstallSwitchNeverDeletesThroughALinkInTheInstallDirectory)
{
    const std::wstring installDir = temp / L"Apps\\Orvicap";
    const std::wstring outside = temp / L"outside";
    const std::wstring link = installDir + L"\\shared";
    ASSERT_TRUE(CreateDirectories(ProgramDir(installDir)));
    ASSERT_TRUE(WriteFileBytes(MainProgramPath(installDir), "installed program"));
    ASSERT_TRUE(CreateDirectories(outside));
    ASSERT_TRUE(WriteFileBytes(outside + L"\\precious.txt", "keep"));
    // The link leads from inside the installation to a folder holding a file that must survive.
    ASSERT_TRUE(MakeDirectoryLink(outside, link));
    WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", installDir);
    const std::wstring downloaded = temp / L"VLInstaller.exe";
    ASSERT_TRUE(CopyFileW(InstallerProgram().c_str(), downloaded.c_str(), FALSE));

    ProcessRunOptions options = Options(L"/uninstall", downloaded);
    // Confirms the uninstall and acknowledges the completion box.
    options.answerBox = [](const SeenMessageBox& box) { return box.text == kUninstallCompleteMessage ? IDOK : IDYES; };
    const ProcessRunResult run = RunProcess(options);
    // Removed before any ASSERT can return, so the link does not outlive the test.
    RemoveDirectoryLink(link);

    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[1].text, kUninstallCompleteMessage);
    // Unchanged contents show the deletion removed the link rather than following it.
    EXPECT_EQ(ReadFileBytes(outside + L"\\precious.txt"), "keep");
    EXPECT_FALSE(FileExists(MainProgramPath(installDir)));
    EXPECT_FALSE(DirectoryExists(installDir + L"\\bin"));
    EXPECT_FALSE(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").present);
    EXPECT_TRUE(WaitUntilGone(downloaded, kFileAppearsMs)) << "the installer did not delete itself";
}

TEST_F(InstallerProgramTest, LookAlikeSwitchesOpenTheWindow)
{
    // A dash instead of a slash, a suffix after the switch, and a bare word: none of these is the
    // uninstall switch, so each opens the window without any box.
    for (const wchar_t* arguments : {L"-uninstall", L"/uninstall:yes", L"uninstall"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(arguments)));
        size_t done = 0;
        ProcessRunOptions options = Options(arguments);
        options.whileRunning = Script({[](HWND window) { ClickAt(window, kClosePoint); }}, done);
        const ProcessRunResult run = RunProcess(options);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(done, 1u) << "no window";
        EXPECT_TRUE(run.boxes.empty());
    }
}

}  // namespace
