#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "directory_links.h"
#include "linked_tree.h"
#include "owned_entry.h"
#include "test_files.h"
#include "tree_removal.h"

namespace {

// A tree to remove, with a folder outside it that holds files of the same
// names as the tree's "a" folder: a deletion steered through a link there
// would take them.
struct TreeRemovalTest : testing::Test {
    ScopedTempDir temp;
    std::wstring tree = temp / L"tree";
    std::wstring outside = temp / L"outside";

    void SetUp() override
    {
        for (const std::wstring& folder : {tree + L"\\a", outside}) {
            ASSERT_TRUE(CreateDirectories(folder));
            ASSERT_TRUE(WriteFileBytes(folder + L"\\1.txt", "one"));
            ASSERT_TRUE(WriteFileBytes(folder + L"\\2.txt", "two"));
        }
        ASSERT_TRUE(CreateDirectories(outside + L"\\b"));
        ASSERT_TRUE(WriteFileBytes(outside + L"\\b\\3.txt", "three"));
        ASSERT_TRUE(WriteFileBytes(tree + L"\\top.txt", "top"));
    }

    void TearDown() override
    {
        SetBeforeActHookForTesting(nullptr);
        RefuseDosFinalPathsForTesting(false);
        RemoveDirectoryLink(tree + L"\\a");
    }

    void ExpectOutsideUntouched() const
    {
        EXPECT_EQ(ReadFileBytes(outside + L"\\1.txt"), "one");
        EXPECT_EQ(ReadFileBytes(outside + L"\\2.txt"), "two");
        EXPECT_EQ(ReadFileBytes(outside + L"\\b\\3.txt"), "three");
    }
};

// The uninstaller lists the tree, then deletes entry by entry while its
// window repaints: a folder swapped for a link in that gap must not carry
// the deletions out of the tree.
TEST_F(TreeRemovalTest, FolderSwappedForALinkAfterTheListingIsNotDeletedThrough)
{
    HeldFolder root;
    ASSERT_EQ(HoldFolderToRemove(tree, root), EntryCheck::Owned);
    std::vector<FileEntry> entries;
    CollectFiles(tree, L"", entries);
    ASSERT_EQ(entries.size(), 3u);

    ASSERT_TRUE(SwapForDirectoryLink(tree + L"\\a", outside));
    for (const FileEntry& entry : entries) {
        DeleteTreeEntry(tree, root, entry);
    }
    DeleteRemainingDirectories(tree, root, L"");

    ExpectOutsideUntouched();
    EXPECT_FALSE(FileExists(tree + L"\\top.txt"));
}

// Between judging an entry and deleting it: the seam swaps the folder that
// holds the next entries at exactly that moment.
TEST_F(TreeRemovalTest, FolderSwappedBetweenLookAndActIsNotDeletedThrough)
{
    bool swapped = false;
    SetBeforeActHookForTesting([&](const std::wstring& finalPath) {
        if (!swapped && finalPath.size() > 6 && finalPath.substr(finalPath.size() - 6) == L"\\1.txt") {
            swapped = SwapForDirectoryLink(tree + L"\\a", outside);
        }
    });
    DeleteDirectoryTree(tree);
    SetBeforeActHookForTesting(nullptr);

    ASSERT_TRUE(swapped);
    ExpectOutsideUntouched();
    EXPECT_FALSE(FileExists(tree + L"\\top.txt"));
    EXPECT_FALSE(FileExists(tree + L"\\a.moved\\1.txt")) << "the entry judged before the swap still went";
}

// The bottom-up pass holds each folder while it empties it: the swap of a
// folder for a link at the moment its first entry goes is refused.
TEST_F(TreeRemovalTest, FolderBeingEmptiedCannotBeSwappedForALink)
{
    HeldFolder root;
    ASSERT_EQ(HoldFolderToRemove(tree, root), EntryCheck::Owned);
    bool swapped = false;
    int tries = 0;
    SetBeforeActHookForTesting([&](const std::wstring& finalPath) {
        if (finalPath.find(L".txt") != std::wstring::npos) {
            ++tries;
            swapped = swapped || MoveFileW((tree + L"\\a").c_str(), (tree + L"\\a.moved").c_str());
        }
    });
    DeleteRemainingDirectories(tree, root, L"");
    SetBeforeActHookForTesting(nullptr);

    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(swapped);
    EXPECT_FALSE(DirectoryExists(tree + L"\\a"));
    ExpectOutsideUntouched();
}

TEST_F(TreeRemovalTest, WholeTreeGoesReadOnlyFilesAndEmptyFoldersIncluded)
{
    ASSERT_TRUE(CreateDirectories(tree + L"\\empty\\deeper"));
    ASSERT_TRUE(SetFileAttributesW((tree + L"\\a\\2.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    DeleteDirectoryTree(tree);
    EXPECT_FALSE(DirectoryExists(tree));
    ExpectOutsideUntouched();
}

// Runs work on a thread of its own with only headroom bytes of stack left
// below it, so that a walk that takes stack for every level of a tree shows
// on a tree a few hundred levels deep instead of thousands; false when the
// work did not come to its end.
struct LowStackJob {
    std::function<void()> work;
    size_t headroom = 0;
    bool finished = false;
};

void RunBelowHeadroom(LowStackJob& job)
{
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    volatile char here = 0;
    const size_t left = reinterpret_cast<ULONG_PTR>(&here) - low;
    if (left > job.headroom) {
        volatile char* padding = static_cast<char*>(__builtin_alloca(left - job.headroom));
        padding[0] = 0;
    }
    job.work();
    job.finished = true;
}

DWORD WINAPI RunLowStackJob(void* parameter)
{
    RunBelowHeadroom(*static_cast<LowStackJob*>(parameter));
    return 0;
}

bool FinishesWithLittleStack(std::function<void()> work, size_t headroom)
{
    LowStackJob job{std::move(work), headroom, false};
    HANDLE thread = CreateThread(nullptr, 0, RunLowStackJob, &job, 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    const bool ended = WaitForSingleObject(thread, 120000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended && job.finished;
}

// A tree deeper than a walk on the stack could go (about a kilobyte a level
// for the recursion this replaced: some two thousand levels on a program's
// own stack) goes whole.
TEST_F(TreeRemovalTest, DeepTreeGoesWithoutRunningOutOfStack)
{
    // Wine gives no final path past MAX_PATH, so the tree stays within it.
    const int kLevels = 100;
    const size_t kHeadroom = 32 * 1024;
    std::wstring folder = tree + L"\\deep";
    for (int level = 0; level < kLevels; ++level) {
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << "level " << level;
        folder += L"\\d";
    }
    ASSERT_TRUE(WriteFileBytes(L"\\\\?\\" + folder.substr(0, folder.size() - 2) + L"\\bottom.txt", "bottom"));

    EXPECT_TRUE(FinishesWithLittleStack([&] { DeleteDirectoryTree(tree); }, kHeadroom));

    EXPECT_FALSE(DirectoryExists(tree));
    ExpectOutsideUntouched();
}

// On a volume the mount manager does not know (a RAM disk, a drive made
// with DefineDosDevice) the system gives no drive-letter final path: the
// tree still goes, and a link in it is still not deleted through.
TEST_F(TreeRemovalTest, TreeOnAVolumeWithoutDriveLetterFinalPathsGoesLinksUnfollowed)
{
    ASSERT_TRUE(MakeDirectoryLink(outside, tree + L"\\to-outside"));
    RefuseDosFinalPathsForTesting(true);
    DeleteDirectoryTree(tree);

    // Wine opens what a link leads to, so there the link stays, as it does
    // without the seam; nothing else may.
    if (DirectoryExists(tree)) {
        EXPECT_EQ(ListTree(tree), (TreeListing{{L"to-outside@", ""}}));
    }
    ExpectOutsideUntouched();
}

TEST_F(TreeRemovalTest, LinkedRootIsRefusedAsARoot)
{
    ASSERT_TRUE(MakeDirectoryLink(outside, tree + L"\\a.link"));
    HeldFolder root;
    EXPECT_NE(HoldFolderToRemove(tree + L"\\a.link", root), EntryCheck::Owned);
    EXPECT_NE(HoldFolderToRemove(tree + L"\\a.link\\", root), EntryCheck::Owned);
    DeleteDirectoryTree(tree + L"\\a.link\\");
    ExpectOutsideUntouched();
    RemoveDirectoryLink(tree + L"\\a.link");
}

// The common linked-tree fixture: links at the top and further down.
struct LinkedTreeRemovalTest : testing::Test {
    ScopedTempDir temp;
    std::wstring tree = temp / L"tree";
    LinkedTree links{tree, temp / L"outside"};

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(tree + L"\\data"));
        ASSERT_TRUE(WriteFileBytes(tree + L"\\data\\own.dat", "own"));
        ASSERT_TRUE(links.Build());
    }

    void TearDown() override { links.RemoveLinks(); }
};

TEST_F(LinkedTreeRemovalTest, LinksAreRemovedAsLinksOrLeftButNeverFollowed)
{
    DeleteDirectoryTree(tree);

    EXPECT_TRUE(links.OutsideUntouched());
    EXPECT_FALSE(FileExists(tree + L"\\data\\own.dat"));
    if (RunningUnderWine()) {
        // Wine cannot open a Unix link as the link: it is left, still a link.
        EXPECT_TRUE(GetFileAttributesW(links.topLink.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
        EXPECT_TRUE(DirectoryExists(tree));
    } else {
        EXPECT_EQ(GetFileAttributesW(links.topLink.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(DirectoryExists(tree));
    }
}

}  // namespace
