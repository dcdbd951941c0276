/*
 * Runs the pipeline and the resource writer in a test program without resources. It checks that a
 * missing payload stops the run with its message before the install directory is made, and that a
 * missing resource writes no file.
 */
#include <gtest/gtest.h>

#include "install_pipeline.h"
#include "progress_window.h"
#include "test_files.h"

namespace {

// This test program carries no resources at all.
TEST(InstallPipelineWithoutPayload, MissingPayloadReportsADamagedPackage)
{
    ScopedTempDir temp;
    ProgressWindow progressWindow;
    progressWindow.state.view.installDir = temp / L"Orvicap";

    EXPECT_FALSE(RunInstall(progressWindow.window, progressWindow.state));
    EXPECT_EQ(progressWindow.state.view.statusText, L"安装包损坏，请重新下载。");
    EXPECT_FALSE(progressWindow.state.installing);
    EXPECT_FALSE(DirectoryExists(progressWindow.state.view.installDir));
    HeldFolder folder;
    ASSERT_EQ(HoldRootFolder(temp.path, folder), EntryCheck::Owned);
    EXPECT_FALSE(WriteResourceToFile(102, folder, L"uninstall.exe"));
    EXPECT_FALSE(FileExists(temp / L"uninstall.exe")) << "a missing resource creates no file";
}

}  // namespace
