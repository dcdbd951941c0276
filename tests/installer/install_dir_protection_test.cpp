/*
 * Tests ProtectInstallDir on a folder held through HoldRootFolder. A folder outside Program Files
 * that every user could change ends changeable only by administrators, along with what it holds. A
 * directory link inside it is not followed, and the folder above keeps its list. A folder in
 * Program Files (x86) keeps its security unchanged.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "access_lists.h"
#include "directory_links.h"
#include "install_dir_protection.h"
#include "test_files.h"

namespace {

// An install directory below a folder every user may change, holding what
// an earlier installation (or anyone) left, and a link to a folder outside.
struct InstallDirProtectionTest : testing::Test {
    ScopedTempDir temp;
    // Two levels deep, so "Tools" is a parent whose list can be checked afterwards.
    std::wstring installDir = temp / L"Tools\\Orvicap";
    std::wstring outside = temp / L"outside";

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(installDir + L"\\bin\\64bit"));
        ASSERT_TRUE(WriteFileBytes(installDir + L"\\bin\\64bit\\Orvicap.exe", "old"));
        ASSERT_TRUE(CreateDirectories(outside));
        for (const std::wstring& path : {temp / L"Tools", installDir, installDir + L"\\bin",
                                         installDir + L"\\bin\\64bit\\Orvicap.exe", outside}) {
            ASSERT_TRUE(LetEveryoneChange(path));
            // Without this check a machine that never reported others' rights would let the later
            // false results pass without showing anything.
            ASSERT_TRUE(OthersMayChange(path)) << "this machine does not show a list that lets others change "
                                                  "a folder, so the test cannot show its change";
        }
        // The link points at outside, whose open list must survive protection.
        ASSERT_TRUE(MakeDirectoryLink(outside, installDir + L"\\to-outside"));
    }

    // Removes the link before the fixture's temporary folder is cleaned up.
    void TearDown() override { RemoveDirectoryLink(installDir + L"\\to-outside"); }
};

TEST_F(InstallDirProtectionTest, FolderOutsideProgramFilesAndWhatItHoldsOnlyAdministratorsMayChange)
{
    HeldFolder folder;
    // Protection works on a held folder, so holding must succeed as Owned first.
    ASSERT_EQ(HoldRootFolder(installDir, folder), EntryCheck::Owned);

    ProtectInstallDir(folder);

    EXPECT_FALSE(OthersMayChange(installDir)) << WideToUtf8ForTest(SecurityText(installDir));
    // The owner and the protected mark are checked only on Windows.
    if (!RunningUnderWine()) {  // Wine keeps neither owners nor the mark
        EXPECT_TRUE(ListIsProtected(installDir)) << "nothing may come from the folder above";
        EXPECT_TRUE(OwnedByAdministrators(installDir));
    }
    for (const std::wstring& inside : {installDir + L"\\bin", installDir + L"\\bin\\64bit\\Orvicap.exe"}) {
        EXPECT_FALSE(OthersMayChange(inside)) << WideToUtf8ForTest(inside + L": " + SecurityText(inside));
    }
    EXPECT_TRUE(OthersMayChange(outside)) << "a link in the folder is not followed";
    EXPECT_TRUE(OthersMayChange(temp / L"Tools")) << "the folder above keeps its list";
}

TEST_F(InstallDirProtectionTest, FolderInProgramFilesKeepsItsList)
{
    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, programFiles)));
    const std::wstring inProgramFiles = std::wstring(programFiles) + L"\\OrvicapProtectionTest";
    ASSERT_TRUE(CreateDirectories(inProgramFiles));
    ASSERT_TRUE(LetEveryoneChange(inProgramFiles));
    const std::wstring before = SecurityText(inProgramFiles);
    {
        HeldFolder folder;
        ASSERT_EQ(HoldRootFolder(inProgramFiles, folder), EntryCheck::Owned);
        // The inner scope ends the HeldFolder before the list is compared and the folder removed.
        ProtectInstallDir(folder);
    }
    // The unchanged text shows that protection skipped a folder in Program Files, even one
    // everyone may change.
    EXPECT_EQ(SecurityText(inProgramFiles), before);
    RemoveTree(inProgramFiles);
}

}  // namespace
