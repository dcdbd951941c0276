#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "debug_output_recorder.h"
#include "directory_links.h"
#include "linked_tree.h"
#include "owned_entry.h"
#include "staging_cleanup.h"
#include "staging_copy.h"
#include "test_files.h"

namespace {

struct FileInTree {
    const wchar_t* relativePath;
    const char* content;
};

void WriteTree(const std::wstring& root, std::initializer_list<FileInTree> files)
{
    for (const FileInTree& file : files) {
        std::wstring path = root + L"\\" + file.relativePath;
        ASSERT_TRUE(CreateDirectories(path.substr(0, path.find_last_of(L'\\'))));
        ASSERT_TRUE(WriteFileBytes(path, file.content));
    }
}

// Whether opening the file in folder for writing is refused with access
// denied, as Windows refuses it for a read-only file.
bool WritingIsRefused(const std::wstring& folder, const std::wstring& name)
{
    HeldFolder held;
    ScopedFileHandle written;
    return HoldRootFolder(folder, held) == EntryCheck::Owned &&
           CreateOwnedFileIn(held, name, GENERIC_WRITE, 0, written) == EntryCheck::Missing &&
           GetLastError() == ERROR_ACCESS_DENIED;
}

struct CopyTreeTest : testing::Test {
    ScopedTempDir temp;
    std::wstring staging = temp / L"staging";
    std::wstring install = temp / L"install";

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(staging));
        ASSERT_TRUE(CreateDirectories(install));
    }

    void TearDown() override
    {
        RefuseWritingReadOnlyFilesForTesting(false);
        ForgetReparseMarksForTesting();
    }
};

TEST_F(CopyTreeTest, StagingTreeIsLaidOverInstallTreeWithoutDeletingAnything)
{
    WriteTree(staging, {{L"Orvicap.exe", "new main"},
                        {L"bin\\64bit\\x.dll", "new dll"},
                        {L"bin\\64bit\\plugins\\deep.dat", "deep"},
                        {L".config", "dot file"},
                        {L"empty.txt", ""}});
    ASSERT_TRUE(CreateDirectories(staging + L"\\only\\empty\\dirs"));
    WriteTree(install, {{L"Orvicap.exe", "old main"}, {L"bin\\64bit\\keep.dll", "keep"}, {L"keep.txt", "kept"}});

    EXPECT_TRUE(CopyTree(staging, install, L""));

    EXPECT_EQ(ReadFileBytes(install + L"\\Orvicap.exe"), "new main");
    EXPECT_EQ(ReadFileBytes(install + L"\\bin\\64bit\\x.dll"), "new dll");
    EXPECT_EQ(ReadFileBytes(install + L"\\bin\\64bit\\plugins\\deep.dat"), "deep");
    EXPECT_EQ(ReadFileBytes(install + L"\\.config"), "dot file");
    EXPECT_TRUE(FileExists(install + L"\\empty.txt"));
    EXPECT_TRUE(DirectoryExists(install + L"\\only\\empty\\dirs"));
    EXPECT_EQ(ReadFileBytes(install + L"\\bin\\64bit\\keep.dll"), "keep");
    EXPECT_EQ(ReadFileBytes(install + L"\\keep.txt"), "kept");
    EXPECT_EQ(ReadFileBytes(staging + L"\\Orvicap.exe"), "new main") << "the staging tree is only read";
}

// Wine run as root writes a read-only file as if the bit were not there, so
// the refusal Windows makes is asked for, and checked before it is relied on.
TEST_F(CopyTreeTest, ReadOnlyInstallFileIsReplaced)
{
    WriteTree(staging, {{L"app.dll", "new"}});
    WriteTree(install, {{L"app.dll", "old"}});
    ASSERT_TRUE(SetFileAttributesW((install + L"\\app.dll").c_str(), FILE_ATTRIBUTE_READONLY));
    RefuseWritingReadOnlyFilesForTesting(true);
    ASSERT_TRUE(WritingIsRefused(install, L"app.dll")) << "precondition: a read-only file refuses writing";

    EXPECT_TRUE(CopyTree(staging, install, L""));
    EXPECT_EQ(ReadFileBytes(install + L"\\app.dll"), "new");
}

// A file the system compressed or deduplicated, or one left in the cloud, is
// a reparse point that stands for nothing else: it is replaced like any file
// (written through its reparse point, it would go on reading as before).  A
// junction or symbolic link is never written through.  Wine makes neither
// kind, so the install tree's file is marked through the seam.
TEST_F(CopyTreeTest, FileKeepingItsDataElsewhereIsReplacedAndALinkIsNot)
{
    const struct {
        const char* description;
        DWORD tag;
        DWORD attributes;
        bool replaced;
    } cases[] = {
        {"compressed by the system", IO_REPARSE_TAG_WOF, FILE_ATTRIBUTE_NORMAL, true},
        {"compressed and read-only", IO_REPARSE_TAG_WOF, FILE_ATTRIBUTE_READONLY, true},
        {"deduplicated", IO_REPARSE_TAG_DEDUP, FILE_ATTRIBUTE_NORMAL, true},
        {"left in the cloud", IO_REPARSE_TAG_CLOUD_6, FILE_ATTRIBUTE_NORMAL, true},
        {"a symbolic link", IO_REPARSE_TAG_SYMLINK, FILE_ATTRIBUTE_NORMAL, false},
        {"a junction", IO_REPARSE_TAG_MOUNT_POINT, FILE_ATTRIBUTE_NORMAL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        WriteTree(staging, {{L"app.dll", "new"}});
        WriteTree(install, {{L"app.dll", "old"}});
        ASSERT_TRUE(SetFileAttributesW((install + L"\\app.dll").c_str(), c.attributes));
        MarkAsReparsePointForTesting(install + L"\\app.dll", c.tag);

        EXPECT_EQ(CopyTree(staging, install, L""), c.replaced);
        ForgetReparseMarksForTesting();
        EXPECT_EQ(ReadFileBytes(install + L"\\app.dll"), c.replaced ? "new" : "old");
        ASSERT_TRUE(SetFileAttributesW((install + L"\\app.dll").c_str(), FILE_ATTRIBUTE_NORMAL));
    }
}

TEST_F(CopyTreeTest, FileHeldWithoutSharingFailsWhileTheRestIsCopied)
{
    WriteTree(staging, {{L"a.txt", "new a"}, {L"sub\\locked.dll", "new lock"}, {L"sub\\z.txt", "new z"}});
    WriteTree(install, {{L"sub\\locked.dll", "old lock"}});
    HANDLE held = CreateFileW((install + L"\\sub\\locked.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    bool allCopied = CopyTree(staging, install, L"");
    CloseHandle(held);

    EXPECT_FALSE(allCopied) << "a failure in a subdirectory makes the whole result false";
    EXPECT_EQ(ReadFileBytes(install + L"\\sub\\locked.dll"), "old lock");
    EXPECT_EQ(ReadFileBytes(install + L"\\a.txt"), "new a");
    EXPECT_EQ(ReadFileBytes(install + L"\\sub\\z.txt"), "new z");
}

std::wstring CopyFailedLine(const std::wstring& target, DWORD error)
{
    return L"[VLUpdater] CopyFile failed: " + target + L"  err=" + std::to_wstring(error);
}

// Opens a file or folder the way another program may: with no sharing at all.
HANDLE HoldExclusively(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A staged file or folder that another program holds is not laid over the
// install tree; the clean-up then deletes what could not be read, so the
// copy must say so.
TEST_F(CopyTreeTest, StagedEntryHeldByAnotherProgramIsReportedWhileTheRestIsCopied)
{
    const std::wstring heldEntries[] = {L"sub", L"sub\\locked.dll"};
    for (const std::wstring& held : heldEntries) {
        SCOPED_TRACE(testing::PrintToString(held));
        WriteTree(staging, {{L"a.txt", "new a"}, {L"sub\\locked.dll", "new lock"}, {L"z\\z.txt", "new z"}});
        DebugOutputRecorder debugOutput;
        HANDLE holder = HoldExclusively(staging + L"\\" + held);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);

        const bool allCopied = CopyTree(staging, install, L"");
        CloseHandle(holder);

        EXPECT_FALSE(allCopied);
        EXPECT_EQ(debugOutput.Lines(), std::vector<std::wstring>{CopyFailedLine(install + L"\\" + held, 32)});
        EXPECT_FALSE(FileExists(install + L"\\sub\\locked.dll"));
        EXPECT_EQ(ReadFileBytes(install + L"\\a.txt"), "new a");
        EXPECT_EQ(ReadFileBytes(install + L"\\z\\z.txt"), "new z");
        RemoveTree(install + L"\\sub");
    }
}

// The second attempt is for a staged file as much as for its target: here
// the program holding the staged file lets go of it once the first attempt
// has failed, at the moment the copy clears the target's read-only bit.
TEST_F(CopyTreeTest, StagedFileLetGoBeforeTheSecondAttemptIsCopied)
{
    WriteTree(staging, {{L"app.dll", "new"}});
    WriteTree(install, {{L"app.dll", "old"}});
    static HANDLE holder = INVALID_HANDLE_VALUE;
    holder = HoldExclusively(staging + L"\\app.dll");
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SetBeforeActHookForTesting([](const std::wstring&) {
        if (holder != INVALID_HANDLE_VALUE) {
            CloseHandle(holder);
            holder = INVALID_HANDLE_VALUE;
        }
    });
    DebugOutputRecorder debugOutput;

    const bool allCopied = CopyTree(staging, install, L"");
    SetBeforeActHookForTesting(nullptr);
    if (holder != INVALID_HANDLE_VALUE) {
        CloseHandle(holder);
    }

    EXPECT_TRUE(allCopied);
    EXPECT_EQ(ReadFileBytes(install + L"\\app.dll"), "new");
    EXPECT_TRUE(debugOutput.Lines().empty());
}

constexpr DWORD kRoomOnTheDrive = 500;

// A drive with room for the first bytes of a file only.  As Wine's WriteFile
// does when the drive fills up part way through a piece, the piece that
// fills it is written in part and succeeds; the next one fails.
BOOL WriteUntilTheDriveIsFull(HANDLE file, const void* bytes, DWORD count, DWORD* written)
{
    LARGE_INTEGER position{};
    SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT);
    if (position.QuadPart >= kRoomOnTheDrive) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    const DWORD room = kRoomOnTheDrive - static_cast<DWORD>(position.QuadPart);
    return WriteFile(file, bytes, count < room ? count : room, written, nullptr);
}

TEST_F(CopyTreeTest, FileThatFillsTheDriveIsReportedWithTheErrorOfTheWriteThatFailed)
{
    ASSERT_TRUE(WriteFileBytes(staging + L"\\old.dll", std::string(1000, 'n')));
    WriteTree(install, {{L"old.dll", "old"}});
    DebugOutputRecorder debugOutput;
    SetTargetWriterForTesting(WriteUntilTheDriveIsFull);

    const bool allCopied = CopyTree(staging, install, L"");
    SetTargetWriterForTesting(nullptr);

    EXPECT_FALSE(allCopied);
    EXPECT_EQ(debugOutput.Lines(), std::vector<std::wstring>{CopyFailedLine(install + L"\\old.dll", ERROR_DISK_FULL)});
}

TEST_F(CopyTreeTest, MissingStagingDirectoryIsNothingToCopy)
{
    WriteTree(install, {{L"keep.txt", "kept"}});
    EXPECT_TRUE(CopyTree(temp / L"no-such-staging", install, L""));
    EXPECT_EQ(ReadFileBytes(install + L"\\keep.txt"), "kept");
}

TEST_F(CopyTreeTest, RelativePathSelectsTheSubtreeToCopy)
{
    WriteTree(staging, {{L"top.txt", "top"}, {L"bin\\a.txt", "a"}, {L"bin\\inner\\b.txt", "b"}});
    ASSERT_TRUE(CreateDirectories(install + L"\\bin"));

    EXPECT_TRUE(CopyTree(staging, install, L"bin"));

    EXPECT_EQ(ReadFileBytes(install + L"\\bin\\a.txt"), "a");
    EXPECT_EQ(ReadFileBytes(install + L"\\bin\\inner\\b.txt"), "b");
    EXPECT_FALSE(FileExists(install + L"\\top.txt"));
}

// A link planted in staging to a folder the user cannot read must not carry
// that folder's files into the install tree, which everyone can read.
TEST_F(CopyTreeTest, LinkInStagingIsNeitherCopiedNorFollowed)
{
    LinkedTree links{staging, temp / L"secret"};
    ASSERT_TRUE(links.Build());
    WriteTree(staging, {{L"app.dll", "new"}});

    EXPECT_TRUE(CopyTree(staging, install, L""));

    EXPECT_EQ(ReadFileBytes(install + L"\\app.dll"), "new");
    EXPECT_FALSE(FileExists(install + L"\\shared\\precious.txt"));
    EXPECT_FALSE(FileExists(install + L"\\data\\cache\\precious.txt"));
    EXPECT_TRUE(links.OutsideUntouched());
    links.RemoveLinks();
}

// A link planted in a user-writable install tree must not make the elevated
// copy write there: the files below it fail and say so.
TEST_F(CopyTreeTest, LinkInInstallTreeIsNotWrittenThrough)
{
    LinkedTree links{install, temp / L"elsewhere"};
    ASSERT_TRUE(links.Build());
    WriteTree(staging, {{L"shared\\precious.txt", "overwritten"}, {L"shared\\new.dll", "new"},
                        {L"data\\cache\\inner\\deep.txt", "overwritten"}, {L"app.dll", "new"}});

    EXPECT_FALSE(CopyTree(staging, install, L""));

    EXPECT_TRUE(links.OutsideUntouched());
    EXPECT_FALSE(FileExists(links.outside + L"\\new.dll"));
    EXPECT_EQ(ReadFileBytes(install + L"\\app.dll"), "new");
    links.RemoveLinks();
}

// A file link in the install tree where an update file goes.
TEST_F(CopyTreeTest, FileLinkInInstallTreeIsNotWrittenThrough)
{
    ASSERT_TRUE(WriteFileBytes(temp / L"victim.txt", "keep"));
    if (!MakeFileLink(temp / L"victim.txt", install + L"\\app.dll")) {
        GTEST_SKIP() << "file symbolic links need an administrator or developer mode here";
    }
    WriteTree(staging, {{L"app.dll", "new"}});

    EXPECT_FALSE(CopyTree(staging, install, L""));

    EXPECT_EQ(ReadFileBytes(temp / L"victim.txt"), "keep");
    RemoveDirectoryLink(install + L"\\app.dll");
}

// A walk deeper than the folders it may hold at once lets go of those
// nearest the top and judges them again when it comes back up to them: the
// entries listed after a subfolder are still copied.
TEST_F(CopyTreeTest, FoldersLetGoOnTheWayDownAreHeldAgainForTheirRemainingEntries)
{
    std::wstring folder;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) {
        folder += std::wstring(name) + L"\\";
        WriteTree(staging, {{(folder + L"0 first.txt").c_str(), "first"}, {(folder + L"z last.txt").c_str(), "last"}});
    }
    SetMostLevelsHeldForTesting(1);
    DebugOutputRecorder debugOutput;

    const bool allCopied = CopyTree(staging, install, L"");
    SetMostLevelsHeldForTesting(0);

    EXPECT_TRUE(allCopied);
    EXPECT_TRUE(debugOutput.Lines().empty());
    EXPECT_EQ(ListTree(install), ListTree(staging));
}

// A chain of folders named "d" below root, made through "\\\\?\\" paths, which
// no length limit of the path functions applies to; the deepest one's path,
// empty when one could not be made.
std::wstring MakeFolderChain(const std::wstring& root, size_t depth)
{
    std::wstring path = L"\\\\?\\" + root;
    for (size_t i = 0; i < depth; ++i) {
        path += L"\\d";
        if (!CreateDirectoryW(path.c_str(), nullptr)) {
            return std::wstring();
        }
    }
    return path;
}

// Removes such a chain and a file "f" in any of its folders, deepest first.
void RemoveFolderChain(const std::wstring& root, size_t depth)
{
    std::wstring path = L"\\\\?\\" + root;
    for (size_t i = 0; i < depth; ++i) {
        path += L"\\d";
    }
    for (size_t i = 0; i < depth; ++i) {
        DeleteFileW((path + L"\\f").c_str());
        RemoveDirectoryW(path.c_str());
        path.resize(path.size() - 2);
    }
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The staging tree is the application's to shape: a copy that recursed once
// per folder would let a deep enough tree end the updater before its clean-up
// and restart.  Wine names no path longer than MAX_PATH when asked where an
// entry lies, so no tree that the copy can judge under Wine is deep enough to
// exhaust a stack; instead the test reads how deep the stack is where each
// file is written, at the top and at the bottom of a tree as deep as it can be.
TEST_F(CopyTreeTest, StackDoesNotGrowWithTheDepthOfTheStagingTree)
{
    const size_t kLongestPath = 240;
    const size_t depth = (kLongestPath - std::max(staging.size(), install.size()) - 8) / 2;
    ASSERT_GE(depth, 50u);
    const std::wstring deepest = MakeFolderChain(staging, depth);
    ASSERT_FALSE(deepest.empty());
    ASSERT_TRUE(WriteFileBytes(staging + L"\\top", "top"));
    ASSERT_TRUE(WriteFileBytes(deepest + L"\\f", "deep"));
    std::uintptr_t stackAtTop = 0;
    std::uintptr_t stackAtBottom = 0;
    SetBeforeActHookForTesting([&](const std::wstring& finalPath) {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        (EndsWith(finalPath, L"\\top") ? stackAtTop : stackAtBottom) = here;
    });

    const bool allCopied = CopyTree(staging, install, L"");
    SetBeforeActHookForTesting(nullptr);

    EXPECT_TRUE(allCopied);
    EXPECT_EQ(ReadFileBytes(install + deepest.substr(4 + staging.size()) + L"\\f"), "deep");
    ASSERT_NE(stackAtTop, 0u);
    ASSERT_NE(stackAtBottom, 0u);
    // The same calls lead to every file's writing, however deep it lies.
    EXPECT_EQ(stackAtTop, stackAtBottom) << (stackAtTop - stackAtBottom) / depth << " bytes of stack per folder level";

    HeldFolder held;
    ASSERT_EQ(HoldFolderToRemove(staging, held), EntryCheck::Owned);
    DeleteHeldTree(staging, held);
    EXPECT_FALSE(DirectoryExists(staging));
    RemoveFolderChain(staging, depth);
}

// Below the longest path the system can name, the copy reaches nothing; what
// lies there is either copied or reported, never left out in silence.
TEST_F(CopyTreeTest, StagingTreeDeeperThanTheLongestNameablePathIsReportedNotDropped)
{
    const size_t depth = (MAX_PATH + 64 - staging.size()) / 2;
    const std::wstring deepest = MakeFolderChain(staging, depth);
    ASSERT_FALSE(deepest.empty());
    ASSERT_TRUE(WriteFileBytes(deepest + L"\\f", "deep"));
    const std::wstring installed = L"\\\\?\\" + install + deepest.substr(4 + staging.size()) + L"\\f";
    DebugOutputRecorder debugOutput;

    const bool allCopied = CopyTree(staging, install, L"");

    const std::vector<std::wstring> lines = debugOutput.Lines();
    if (ReadFileBytes(installed) == "deep") {
        EXPECT_TRUE(allCopied);
        EXPECT_TRUE(lines.empty());
    } else {
        EXPECT_FALSE(allCopied);
        ASSERT_EQ(lines.size(), 1u) << "one line for the first folder out of reach, none below it";
        const std::wstring prefix = L"[VLUpdater] CopyFile failed: " + install + L"\\d";
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << testing::PrintToString(lines[0]);
        EXPECT_EQ(lines[0].find(L"  err=0"), std::wstring::npos);
    }
    RemoveFolderChain(staging, depth);
    RemoveFolderChain(install, depth);
}

}  // namespace
