#include "updater_process_fixture.h"

#include <shlobj.h>

#include <thread>

#include "directory_links.h"
#include "native_dll_override.h"
#include "updater_constants.h"

namespace {

std::vector<std::wstring> Pieces(const std::wstring& text)
{
    return {L"[VLUpdater] ", text, L"\n"};
}

void ExpectOneBox(const ProcessRunResult& run, const wchar_t* text, long icon)
{
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, L"VLUpdater");
    EXPECT_EQ(run.boxes[0].text, text);
    EXPECT_EQ(run.boxes[0].icon, static_cast<UINT>(icon));
    EXPECT_EQ(run.boxes[0].buttons, std::vector<int>{IDOK});
}

// Lines 1 and 2 of started.txt: the restarted program's command line and directory.
std::pair<std::wstring, std::wstring> StartRecord(const std::wstring& programDir)
{
    std::wstring record = Utf8ToWideForTest(ReadFileBytes(programDir + L"\\started.txt"));
    size_t firstEnd = record.find(L'\n');
    size_t secondEnd = record.find(L'\n', firstEnd + 1);
    if (firstEnd == std::wstring::npos || secondEnd == std::wstring::npos) {
        return {};
    }
    return {record.substr(0, firstEnd), record.substr(firstEnd + 1, secondEnd - firstEnd - 1)};
}

TEST_F(UpdaterProcessTest, InvalidRequestsShowTheUsageMessageAndTouchNothing)
{
    Stage(L"keep.txt", "staged");
    const std::wstring cases[] = {
        L"",
        L"--pid 0 --install-root \"" + install + L"\" --staging-dir \"" + staging + L"\"",
        L"--pid 12 --install-root \"" + install + L"\"",
        // The trailing backslash doubles to stay a backslash before the closing quote.
        L"--pid 12 --install-root \"" + staging + L"\" --staging-dir \"" + staging + L"\\\\\"",
        L"--pid 12 --install-root \"" + staging + L"\\app\" --staging-dir \"" + staging + L"\"",
    };
    for (const std::wstring& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        ProcessRunResult run = RunUpdater(arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 1u);
        ExpectOneBox(run, kUsageMessage, MB_ICONERROR);
        EXPECT_TRUE(run.debugPieces.empty());
        EXPECT_EQ(ReadFileBytes(staging + L"\\keep.txt"), "staged");
    }
}

// One line for each path added, removed or changed between two listings;
// empty when they are the same.
std::string ChangesBetween(const TreeListing& before, const TreeListing& after)
{
    std::string changes;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            changes += "removed " + WideToUtf8ForTest(path) + "\n";
        } else if (now->second != bytes) {
            changes += "changed " + WideToUtf8ForTest(path) + "\n";
        }
    }
    for (const auto& [path, bytes] : after) {
        if (before.count(path) == 0) {
            changes += "added " + WideToUtf8ForTest(path) + "\n";
        }
    }
    return changes;
}

struct RefusedRequest {
    const char* description;
    std::wstring arguments;
};

// The updater runs elevated on a command line that the unelevated side
// wrote: it lays files over the product's installation only, and starts
// again only a program of that installation.  Anything else is refused
// before anything is copied, deleted or started.
TEST_F(UpdaterProcessTest, RequestsBeyondTheRegisteredInstallationAreRefusedTouchingNothing)
{
    InstallProbeAsMainProgram();
    const std::wstring anyRoot = temp / L"anyroot";
    ASSERT_TRUE(CreateDirectories(anyRoot));
    ASSERT_TRUE(WriteFileBytes(anyRoot + L"\\keep.txt", "kept"));
    // A program of the user's own, which the user would have started elevated.
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), (staging + L"\\probe.exe").c_str(), FALSE));
    Stage(L"bin\\64bit\\data.dll", "new");
    const std::wstring pid = L"--pid " + std::to_wstring(EndedProcessId());
    const std::wstring toStaging = L" --staging-dir \"" + staging + L"\"";
    const std::wstring forInstall = pid + L" --install-root \"" + install + L"\"" + toStaging;
    const RefusedRequest requests[] = {
        {"a folder the uninstall entry does not name",
         pid + L" --install-root \"" + anyRoot + L"\"" + toStaging + L" --exe-subdir . --restart probe.exe"},
        {"a folder inside the installation", pid + L" --install-root \"" + install + L"\\bin\"" + toStaging},
        {"a restart that climbs out", forInstall + L" --exe-subdir .. --restart staging\\probe.exe"},
        {"a restart given as a full path",
         forInstall + L" --exe-subdir bin --restart \"" + staging + L"\\probe.exe\""},
        {"an exe-subdir given as a full path", forInstall + L" --exe-subdir \"" + staging + L"\" --restart probe.exe"},
    };
    const TreeListing before = ListTree(temp.path);
    auto expectRefused = [&](const std::wstring& arguments) {
        ProcessRunResult run = RunUpdater(arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 1u);
        ExpectOneBox(run, kUsageMessage, MB_ICONERROR);
        EXPECT_TRUE(run.debugPieces.empty());
        EXPECT_EQ(ChangesBetween(before, ListTree(temp.path)), "");
    };
    for (const RefusedRequest& request : requests) {
        SCOPED_TRACE(request.description);
        expectRefused(request.arguments);
    }
    SCOPED_TRACE("no uninstall entry at all");
    ScopedInstallRegistration::Remove();
    expectRefused(forInstall);
}

// An application may update the updater itself by running a copy of it from
// elsewhere: where the updater lies is no part of the check.
TEST_F(UpdaterProcessTest, UpdatesTheRegisteredInstallationWhenRunFromACopyElsewhere)
{
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\VLUpdater.exe", "old updater"));
    Stage(L"bin\\64bit\\VLUpdater.exe", "new updater");
    const std::wstring copies = temp / L"updater copy";
    ASSERT_TRUE(CreateDirectories(copies));
    updater = copies + L"\\VLUpdater.exe";
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\VLUpdater.exe").c_str(), updater.c_str(), FALSE));

    ProcessRunResult run = RunUpdater(StandardArguments(EndedProcessId(), install));

    ExpectUpdatedAndRestarted(run, mainProgramDir + L"\\VLUpdater.exe", "new updater");
}

// Clearing a staging folder that is the installation or a folder above it
// would delete the installation.  However it is spelt, it is refused once
// the application has ended, before anything is copied or deleted.
TEST_F(UpdaterProcessTest, StagingFolderThatHoldsTheInstallationIsRefusedTouchingNothing)
{
    InstallProbeAsMainProgram();
    Stage(L"bin\\64bit\\data.dll", "new");
    // Wine's Z: drive reaches the folder through the prefix's link to drive
    // C:, which a user could have made: a staging folder reached through it
    // is not held at all, so there is nothing to copy and the application
    // comes back, as for a missing one.
    const struct {
        std::wstring spelling;
        bool throughUntrustedLink;
    } rows[] = {{L"\\\\?\\" + install, false}, {L"\\\\?\\" + temp.path, false}, {UnixDriveSpellingOf(install), true}};
    const TreeListing before = ListTree(temp.path);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.spelling));
        if (row.spelling.empty()) {
            continue;  // no second drive letter onto the folder here
        }
        ProcessRunResult run = RunUpdater(L"--pid " + std::to_wstring(EndedProcessId()) + L" --install-root \"" +
                                          install + L"\" --staging-dir \"" + row.spelling + L"\"");
        ASSERT_TRUE(run.exited);
        if (row.throughUntrustedLink) {
            EXPECT_EQ(run.exitCode, 0u);
            EXPECT_TRUE(run.boxes.empty());
        } else {
            EXPECT_EQ(run.exitCode, 1u);
            ExpectOneBox(run, kUsageMessage, MB_ICONERROR);
        }
        EXPECT_EQ(ChangesBetween(before, ListTree(temp.path)), "");
    }
}

// Until the application has ended it may still be writing or renaming its
// staging folder: the updater takes the folder as it is then.  Here the
// folder gets its name only while the updater waits.
TEST_F(UpdaterProcessTest, StagingFolderIsTakenAsItIsOnceTheApplicationHasEnded)
{
    const DWORD kUpdaterWaitingMs = 2000;
    InstallProbeAsMainProgram();
    ASSERT_TRUE(RemoveDirectoryW(staging.c_str()));
    const std::wstring download = temp / L"download";
    ASSERT_TRUE(CreateDirectories(download + L"\\bin\\64bit"));
    ASSERT_TRUE(WriteFileBytes(download + L"\\bin\\64bit\\data.dll", "new"));
    StartedProcess application;
    ASSERT_TRUE(StartProcess(L"\"" + ModuleDirectory() + L"\\probe_app.exe\" --sleep 60000", application));
    bool renamed = false;
    std::thread applicationSide([&] {
        Sleep(kUpdaterWaitingMs);
        renamed = MoveFileW(download.c_str(), staging.c_str()) != 0;
        TerminateProcess(application.process, 0);
    });

    ProcessRunResult run = RunUpdater(StandardArguments(application.pid, install));
    applicationSide.join();

    ASSERT_TRUE(renamed) << "the staging folder could not be given its name while the updater waited";
    ExpectUpdatedAndRestarted(run, mainProgramDir + L"\\data.dll", "new");
}

// A staging folder that is a link is not followed: like one that is not
// there, it has nothing to lay over the install tree, and the application
// that exited to be updated still comes back.
TEST_F(UpdaterProcessTest, StagingFolderThatIsALinkIsNothingToCopyAndTheApplicationStillRestarts)
{
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\data.dll", "installed"));
    const std::wstring elsewhere = temp / L"elsewhere";
    ASSERT_TRUE(CreateDirectories(elsewhere + L"\\bin\\64bit"));
    ASSERT_TRUE(WriteFileBytes(elsewhere + L"\\bin\\64bit\\data.dll", "planted"));
    ASSERT_TRUE(RemoveDirectoryW(staging.c_str()));
    ASSERT_TRUE(MakeDirectoryLink(elsewhere, staging));
    const TreeListing outside = ListTree(elsewhere);

    ProcessRunResult run = RunUpdater(StandardArguments(EndedProcessId(), install));

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.debugPieces.empty());
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\data.dll"), "installed");
    EXPECT_EQ(ChangesBetween(outside, ListTree(elsewhere)), "");
    EXPECT_TRUE(WaitForFile(mainProgramDir + L"\\started.txt", 10000)) << "the application was not restarted";
    RemoveDirectoryLink(staging);
}

TEST_F(UpdaterProcessTest, WaitsForTheApplicationThenCopiesClearsAndRestartsIt)
{
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\data.dll", "old"));
    Stage(L"bin\\64bit\\data.dll", "new");
    Stage(L"resources\\skin\\theme.dat", "theme");
    // The application holds a file of the install tree until it exits, well
    // past the time the updater takes to start: a copy that did not wait for
    // it would fail on that file.
    StartedProcess application;
    ASSERT_TRUE(StartProcess(L"\"" + ModuleDirectory() + L"\\probe_app.exe\" --hold \"" + mainProgramDir +
                                 L"\\data.dll\" 6000",
                             application));
    ASSERT_TRUE(WaitForFile(mainProgramDir + L"\\data.dll.held", 10000));

    ProcessRunResult run = RunUpdater(StandardArguments(application.pid, install));

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.debugPieces.empty());
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\data.dll"), "new");
    EXPECT_EQ(ReadFileBytes(install + L"\\resources\\skin\\theme.dat"), "theme");
    EXPECT_FALSE(DirectoryExists(staging));

    ASSERT_TRUE(WaitForFile(mainProgramDir + L"\\started.txt", 10000)) << "the application was not restarted";
    auto [commandLine, workingDirectory] = StartRecord(mainProgramDir);
    EXPECT_EQ(commandLine, L"\"" + install + L"\\bin/64bit\\Orvicap.exe\"");
    EXPECT_EQ(CanonicalPath(workingDirectory), CanonicalPath(mainProgramDir));
}

// An exiting program's last handles may close a moment after its process
// is signalled.  Here this test holds the file and lets go of it shortly
// after the application ends: only the updater's pause before copying lets
// the copy find it free.
TEST_F(UpdaterProcessTest, PauseAfterTheApplicationEndsLetsItsLastHandlesClose)
{
    const DWORD kReleaseAfterExitMs = 150;
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\late.dll", "old"));
    Stage(L"bin\\64bit\\late.dll", "new");
    HANDLE held = CreateFileW((mainProgramDir + L"\\late.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    StartedProcess application;
    ASSERT_TRUE(StartProcess(L"\"" + ModuleDirectory() + L"\\probe_app.exe\" --sleep 4000", application));
    std::thread releaser([&] {
        application.WaitForExit(60000);
        Sleep(kReleaseAfterExitMs);
        CloseHandle(held);
    });

    ProcessRunResult run = RunUpdater(StandardArguments(application.pid, install));
    releaser.join();

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.debugPieces.empty());
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\late.dll"), "new") << "the copy did not wait for the last handles";
}

TEST_F(UpdaterProcessTest, LockedFileIsReportedOnceWarnedAboutAndTheUpdateStillFinishes)
{
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\x.dll", "old"));
    Stage(L"bin\\64bit\\x.dll", "new");
    Stage(L"bin\\64bit\\y.dll", "new y");
    HANDLE held = CreateFileW((mainProgramDir + L"\\x.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // A root ending in a backslash doubles it in every path built from it.  On
    // the command line that backslash is written twice, or it would escape the
    // closing quote.
    ProcessRunResult run = RunUpdater(StandardArguments(EndedProcessId(), install + L"\\\\"));
    CloseHandle(held);

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.debugPieces, Pieces(L"CopyFile failed: " + install + L"\\\\bin\\64bit\\x.dll  err=32"));
    ExpectOneBox(run, kPartialCopyMessage, MB_ICONWARNING);
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\x.dll"), "old");
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\y.dll"), "new y");
    EXPECT_FALSE(DirectoryExists(staging)) << "the staging directory is cleared after a partial copy too";
    EXPECT_TRUE(WaitForFile(mainProgramDir + L"\\started.txt", 10000)) << "the application was not restarted";
}

// The updater runs elevated from the application's folder, which its user
// may be able to write to.  Showing a box makes Windows load uxtheme.dll at
// run time, and Wine does the same: a copy planted beside the updater must
// not be the one loaded.
TEST_F(UpdaterProcessTest, LibraryPlantedBesideTheUpdaterIsNotLoaded)
{
    const std::wstring folder = temp / L"planted";
    ASSERT_TRUE(CreateDirectories(folder));
    const std::wstring plant = folder + L"\\uxtheme.dll";
    const std::wstring mark = plant + L".loaded";
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\planted_library.dll").c_str(), plant.c_str(), FALSE));

    // Without this the run below could not fail: a program in this folder
    // that loads uxtheme.dll by name with the default search order, told to
    // prefer a native one as the updater is below, loads the plant.
    ASSERT_TRUE(LoadByNameFromFolder(folder, L"uxtheme"));
    ASSERT_TRUE(FileExists(mark)) << "the plant is not found by name";
    ASSERT_TRUE(DeleteFileW(mark.c_str()));

    const std::wstring updater = folder + L"\\VLUpdater.exe";
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\VLUpdater.exe").c_str(), updater.c_str(), FALSE));
    ScopedNativeDll nativeForUpdater(L"VLUpdater.exe", L"uxtheme");
    ProcessRunOptions options;
    options.applicationPath = updater;
    options.commandLine = L"\"" + updater + L"\"";
    options.currentDirectory = folder;
    options.timeoutMs = 20000;
    ProcessRunResult run = RunProcess(options);

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1u);
    ExpectOneBox(run, kUsageMessage, MB_ICONERROR);
    EXPECT_FALSE(FileExists(mark)) << "the updater loaded the planted uxtheme.dll";
}

// The application may hand over a staging folder that is already gone (an
// update it gave up on, say): there is nothing to lay over the install tree,
// and the application that exited to be updated still comes back.
TEST_F(UpdaterProcessTest, MissingStagingFolderCopiesNothingAndStillRestarts)
{
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\data.dll", "installed"));
    ASSERT_TRUE(RemoveDirectoryW(staging.c_str()));

    ProcessRunResult run = RunUpdater(StandardArguments(EndedProcessId(), install));

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.debugPieces.empty());
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\data.dll"), "installed");
    EXPECT_FALSE(DirectoryExists(staging));
    EXPECT_TRUE(WaitForFile(mainProgramDir + L"\\started.txt", 10000)) << "the application was not restarted";
}

TEST_F(UpdaterProcessTest, MissingProgramGivesTheRestartFailureLineAndExitCode3)
{
    Stage(L"bin\\64bit\\new.dll", "new");

    ProcessRunResult run =
        RunUpdater(StandardArguments(EndedProcessId(), install) + L" --exe-subdir bin --restart Absent.exe");

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(run.debugPieces, Pieces(L"CreateProcess failed: " + install + L"\\bin\\Absent.exe  err=2"));
    ExpectOneBox(run, kRestartFailedMessage, MB_ICONWARNING);
    EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\new.dll"), "new") << "the copy ran before the restart";
    EXPECT_FALSE(DirectoryExists(staging));
}

}  // namespace

namespace {

std::wstring ProgramFilesX86()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

// An installation a "software mover" moved elsewhere as administrator,
// leaving a link at its old place in Program Files, which the uninstall
// entry and the application still name; the same link in a folder any user
// may change could have been put there by anyone.
TEST_F(UpdaterProcessTest, MovedInstallationBehindALinkInProgramFilesIsUpdatedAndNoOtherLinkIs)
{
    InstallProbeAsMainProgram();
    ASSERT_TRUE(WriteFileBytes(mainProgramDir + L"\\data.dll", "old"));
    const std::wstring inProgramFiles = ProgramFilesX86() + L"\\OrvicapMovedUpdate" + std::to_wstring(GetCurrentProcessId());
    const std::wstring inUserFolder = temp / L"Apps-Orvicap";
    ASSERT_TRUE(MakeDirectoryLink(install, inProgramFiles));
    ASSERT_TRUE(MakeDirectoryLink(install, inUserFolder));
    const struct {
        std::wstring link;
        bool followed;
    } rows[] = {{inUserFolder, false}, {inProgramFiles, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(WideToUtf8ForTest(row.link));
        ASSERT_TRUE(registration.Register(row.link));
        Stage(L"bin\\64bit\\data.dll", "new");
        DeleteFileW((mainProgramDir + L"\\started.txt").c_str());

        ProcessRunResult run = RunUpdater(StandardArguments(EndedProcessId(), row.link));

        ASSERT_TRUE(run.exited);
        if (row.followed) {
            ExpectUpdatedAndRestarted(run, mainProgramDir + L"\\data.dll", "new");
        } else {
            EXPECT_EQ(run.exitCode, 1u);
            ExpectOneBox(run, kUsageMessage, MB_ICONERROR);
            EXPECT_EQ(ReadFileBytes(mainProgramDir + L"\\data.dll"), "old");
            EXPECT_EQ(ReadFileBytes(staging + L"\\bin\\64bit\\data.dll"), "new") << "staging is left as it was";
        }
    }
    RemoveDirectoryLink(inProgramFiles);
    RemoveDirectoryLink(inUserFolder);
}

}  // namespace
