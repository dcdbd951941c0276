#include <gtest/gtest.h>

#include <shlobj.h>

#include "directory_links.h"
#include "owned_entry.h"
#include "root_links.h"
#include "test_files.h"
#include "tree_removal.h"

namespace {

std::wstring ProgramFilesX86()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

std::wstring FinalPathOfFolder(const std::wstring& path)
{
    ScopedFileHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return folder.valid() ? FinalPathOf(folder.handle) : std::wstring();
}

// An installation moved to a folder elsewhere, with links to it in a folder
// only administrators may change (Program Files) and in one any user may
// (the temporary folder).
struct RootLinksTest : testing::Test {
    ScopedTempDir temp;
    std::wstring moved = temp / L"moved\\Orvicap";
    std::wstring inProgramFiles =
        ProgramFilesX86() + L"\\OrvicapRootLinkTest" + std::to_wstring(GetCurrentProcessId());
    std::wstring inUserFolder = temp / L"user\\Orvicap";

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(moved + L"\\bin"));
        ASSERT_TRUE(WriteFileBytes(moved + L"\\bin\\Orvicap.exe", "main"));
        ASSERT_TRUE(CreateDirectories(temp / L"user"));
        ASSERT_TRUE(MakeDirectoryLink(moved, inProgramFiles));
        ASSERT_TRUE(MakeDirectoryLink(moved, inUserFolder));
    }

    // A link whose target is gone cannot be told from nothing under Wine:
    // the moved folder comes back first, so that the links can be removed.
    void TearDown() override
    {
        TrustLinkOwnersForTesting(false);
        CreateDirectories(moved);
        RemoveDirectoryLink(inProgramFiles);
        RemoveDirectoryLink(inUserFolder);
    }

    EntryCheck OpenRoot(const std::wstring& path, std::wstring& finalPath)
    {
        ScopedFileHandle root;
        return OpenOwnedRoot(path, kHoldFolderAccess, kHoldShare, root, finalPath);
    }
};

TEST_F(RootLinksTest, LinkInProgramFilesLeadsToTheMovedInstallation)
{
    for (const std::wstring& spelled : {inProgramFiles, inProgramFiles + L"\\", inProgramFiles + L"\\bin"}) {
        SCOPED_TRACE(WideToUtf8ForTest(spelled));
        std::wstring finalPath;
        EXPECT_EQ(OpenRoot(spelled, finalPath), EntryCheck::Owned);
        EXPECT_EQ(finalPath, FinalPathOfFolder(spelled == inProgramFiles + L"\\bin" ? moved + L"\\bin" : moved));
    }
}

// Wine keeps no owners: every link's owner reads as the user, so the seam
// says which owner a link is to have.
TEST_F(RootLinksTest, LinkAUserCouldHavePutThereIsRefusedAtTheRootAndAboveIt)
{
    struct Case {
        const char* description;
        bool ownedByAdministrators;
        std::wstring root;
        EntryCheck expected;
    };
    const Case cases[] = {
        {"the root itself, made by a user", false, inUserFolder, EntryCheck::Link},
        {"a folder above the root, made by a user", false, inUserFolder + L"\\bin", EntryCheck::Elsewhere},
        {"the root itself, made by an administrator", true, inUserFolder, EntryCheck::Owned},
        {"a folder above the root, made by an administrator", true, inUserFolder + L"\\bin", EntryCheck::Owned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TrustLinkOwnersForTesting(c.ownedByAdministrators);
        std::wstring finalPath;
        EXPECT_EQ(OpenRoot(c.root, finalPath), c.expected);
    }
}

// What the uninstaller's self-deletion removes besides the link at the old
// place, once its own file is gone: the moved folder, spelled plainly for
// cmd.exe.
TEST_F(RootLinksTest, OnlyATrustedLinkNamesAMovedFolderToRemove)
{
    const std::wstring movedFinal = FinalPathOfFolder(moved);
    ASSERT_EQ(movedFinal.rfind(L"\\\\?\\", 0), 0u);
    EXPECT_EQ(FolderBehindTrustedLink(inProgramFiles), movedFinal.substr(4));
    EXPECT_EQ(FolderBehindTrustedLink(inProgramFiles + L"\\"), movedFinal.substr(4));
    EXPECT_EQ(FolderBehindTrustedLink(inUserFolder), L"") << "a link a user could have made";
    EXPECT_EQ(FolderBehindTrustedLink(moved), L"") << "no link at all";
}

TEST_F(RootLinksTest, RemovingThroughTheLinkDeletesTheMovedFilesAndFolder)
{
    DeleteDirectoryTree(inProgramFiles);

    EXPECT_FALSE(DirectoryExists(moved)) << "the moved files and the emptied moved folder go";
    EXPECT_TRUE(DirectoryExists(temp / L"moved")) << "nothing above the moved folder";
    if (!RunningUnderWine()) {  // Wine opens what a link leads to: it cannot remove the link itself
        EXPECT_FALSE(IsLinkPath(inProgramFiles));
    }
}

TEST_F(RootLinksTest, RemovingThroughALinkAUserMadeDeletesOnlyTheLink)
{
    DeleteDirectoryTree(inUserFolder);

    EXPECT_EQ(ReadFileBytes(moved + L"\\bin\\Orvicap.exe"), "main");
}

}  // namespace
