#include "updater_process_fixture.h"

#include <iostream>

#include "folder_racer.h"
#include "linked_tree.h"
#include "updater_constants.h"

namespace {

// Enough files that the copy and the clean-up take a good while after the
// racer starts.  Half of the staged names are new to the install tree, so
// that the first file the copy makes shows in its folder's write time.
constexpr int kStagedPerFolder = 80;
constexpr int kInstalledPerFolder = kStagedPerFolder / 2;
constexpr DWORD kRaceLimitMs = 20000;

struct UpdaterRaceTest : UpdaterProcessTest {
    void BuildTrees()
    {
        InstallProbeAsMainProgram();
        for (const std::wstring& name : RacedFolderNames()) {
            ASSERT_TRUE(CreateDirectories(install + L"\\" + name));
            for (int i = 0; i < kInstalledPerFolder; ++i) {
                ASSERT_TRUE(WriteFileBytes(install + L"\\" + name + L"\\" + RacedFileName(i), "old"));
            }
            for (int i = 0; i < kStagedPerFolder; ++i) {
                Stage(name + L"\\" + RacedFileName(i), "new " + std::to_string(i));
            }
        }
    }
};

// The staging tree is the unelevated application's to write; the install
// tree may be too, on a machine where its folder was opened to users.  The
// folder of the main program is left alone: the restart goes there.
TEST_F(UpdaterRaceTest, FoldersSwappedForLinksDuringCopyAndCleanUpLeaveTheOutsideFolderAsItWas)
{
    BuildTrees();
    const OutsideFolder outside = RaceOutside(temp / L"outside");
    ASSERT_TRUE(outside.Make());
    std::vector<std::wstring> folders = RacedFolders(staging);
    for (const std::wstring& folder : RacedFolders(install)) {
        folders.push_back(folder);
    }
    folders.push_back(staging);
    const std::vector<std::wstring> installFolders = RacedFolders(install);

    ProcessRunResult run;
    {
        // The race starts when the copy makes its first file, not while the
        // updater waits before copying.
        FolderRacer racer({folders, outside.path, WhenAnyFolderChanges(installFolders)});
        const ULONGLONG began = GetTickCount64();
        run = RunUpdater(StandardArguments(EndedProcessId(), install), kRaceLimitMs);
        racer.Stop();
        std::cout << "updater ran " << GetTickCount64() - began << " ms; racer: " << racer.Counts() << std::endl;
        EXPECT_GE(racer.Swaps(), 1) << "no folder was swapped: the race did not happen";
        EXPECT_EQ(outside.Changes(), "");
    }

    ASSERT_TRUE(run.exited) << "still running at the time limit";
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(kExitRestarted));
    // A file whose folder was swapped away is not copied, and says so.
    ASSERT_LE(run.boxes.size(), 1u);
    if (!run.boxes.empty()) {
        EXPECT_EQ(run.boxes[0].text, kPartialCopyMessage);
    }
    EXPECT_TRUE(WaitForFile(mainProgramDir + L"\\started.txt", 10000)) << "the application was not restarted";
}

}  // namespace
