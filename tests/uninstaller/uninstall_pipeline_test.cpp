/*
 * Tests the removal pipeline piece by piece and as a whole: DeleteInstallTree with its progress
 * paints, directory links inside the tree, the name filter of StopMainExe, ScheduleSelfDelete, and
 * RunUninstallPipeline against a scratch uninstall entry. InstallTreeTest builds a tree in a
 * temporary folder and points the UninstallerState of a RecordingWindow at it, so each paint the
 * code asks for is recorded with its progress and status text. LinkedTreeTest adds links to a
 * folder outside the tree. PipelineRunTest adds a registry entry whose InstallLocation names the
 * install directory. The checks compare what is left on disk, the recorded paints and the final
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "directory_links.h"
#include "linked_tree.h"
#include "recording_window.h"
#include "scratch_uninstall_entry.h"
#include "test_files.h"
#include "test_processes.h"
#include "uninstall_pipeline.h"

namespace {

// The status text expected while the full run deletes files.
const wchar_t kDeleting[] = L"正圠删除文件...";

// An install tree in a temporary folder and a window to paint on.
struct InstallTreeTest : testing::Test {
    ScopedTempDir temp;
    RecordingWindow recorder;
    UninstallerState& state = recorder.state;
    std::wstring installDir = temp / L"Orvicap";
    std::wstring selfPath = installDir + L"\\uninstall.exe";

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(installDir));
        state.installDir = installDir;
        state.selfPath = selfPath;
    }

    // Creates the parent folders first, so relative may name nested folders separated by
    // backslashes.
    void Put(const std::wstring& relative, const std::string& content)
    {
        std::wstring path = installDir + L"\\" + relative;
        ASSERT_TRUE(CreateDirectories(path.substr(0, path.find_last_of(L'\\'))));
        ASSERT_TRUE(WriteFileBytes(path, content));
    }

    std::wstring Path(const std::wstring& relative) const { return installDir + L"\\" + relative; }

    std::vector<int> PaintedProgress() const
    {
        std::vector<int> progress;
        for (const RecordingWindow::Paint& paint : recorder.paints) {
            progress.push_back(paint.progress);
        }
        return progress;
    }

    // What is left below the install directory, sorted.
    std::vector<std::wstring> Remaining() const
    {
        std::vector<FileEntry> files;
        // Collected with an empty exclusion, so the uninstaller's own file is listed if it is
        // left. Each path is made relative by dropping the install directory and one backslash.
        CollectFiles(installDir, L"", files);
        std::vector<std::wstring> names;
        for (const FileEntry& entry : files) {
            names.push_back(entry.path.substr(installDir.size() + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(InstallTreeTest, RemovalLeavesOnlyTheUninstallerItself)
{
    // The own file is spelled in upper case while selfPath is lower case, so the exclusion has to
    // ignore case.
    Put(L"UNINSTALL.EXE", "own");
    Put(L"uninstall.ini", "Name=Orvicap\r\n");
    Put(L"bin\\64bit\\Orvicap.exe", "main");
    Put(L"bin\\64bit\\plugins\\codec.dll", std::string(5000, 'c'));
    Put(L"resources\\readonly.dat", "ro");
    // Read-only, hidden and system all at once; the deletion is still expected to remove the file.
    ASSERT_TRUE(SetFileAttributesW(Path(L"resources\\readonly.dat").c_str(),
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // A nested folder with no files, which must go too without a paint of its own.
    ASSERT_TRUE(CreateDirectories(Path(L"logs\\empty")));

    DeleteInstallTree(installDir, selfPath, state, recorder.window);

    EXPECT_EQ(Remaining(), std::vector<std::wstring>{L"UNINSTALL.EXE"})
        << "the own file differs from the own path only in letter case";
    EXPECT_EQ(ReadFileBytes(Path(L"UNINSTALL.EXE")), "own");
    for (const wchar_t* directory : {L"bin", L"resources", L"logs"}) {
        EXPECT_FALSE(DirectoryExists(Path(directory))) << directory;
    }
    EXPECT_EQ(state.progress, 100);
    // Four files besides the own one: the record, the main program, the plugin and the read-only
    // file, so four paints.
    EXPECT_EQ(recorder.paints.size(), 4u) << "one repaint per deleted file, none for the own file";
}

TEST_F(InstallTreeTest, ProgressFollowsTheDeletedBytesAndStaysBelow100)
{
    // 1000 bytes in all, so the percentage is the bytes gone divided by 10. After a.bin and
    // sub\b.bin it is 400 * 100 / 1000 = 40. With every file gone it would be 100, capped at 99.
    const std::pair<const wchar_t*, size_t> files[] = {
        {L"a.bin", 100}, {L"sub\\b.bin", 300}, {L"sub\\deeper\\c.bin", 600}, {L"d.bin", 0}};
    for (const auto& [name, size] : files) {
        Put(name, std::string(size, 'x'));
    }
    // The files go in whatever order the folders list them; at each paint,
    // the bar shows the bytes of the files gone so far, out of 1000.
    std::vector<int> expected;
    // Computed when each paint happens, from what is still on disk, because the deletion order is
    // not fixed. The empty d.bin adds nothing.
    recorder.onPaint = [&] {
        size_t goneBytes = 0;
        for (const auto& [name, size] : files) {
            goneBytes += FileExists(Path(name)) ? 0 : size;
        }
        expected.push_back(static_cast<int>(std::min<size_t>(goneBytes * 100 / 1000, 99)));
    };

    DeleteInstallTree(installDir, selfPath, state, recorder.window);

    ASSERT_EQ(PaintedProgress().size(), 4u) << "one paint per file";
    EXPECT_EQ(PaintedProgress(), expected);
    // The final 100 in state.progress arrives without a further paint.
    EXPECT_EQ(PaintedProgress().back(), 99) << "the first pass never shows 100";
    EXPECT_EQ(state.progress, 100);
}

TEST_F(InstallTreeTest, TreeOfEmptyFilesShows99ThenEnds100)
{
    Put(L"one.txt", "");
    Put(L"two\\two.txt", "");
    Put(L"three.txt", "");

    DeleteInstallTree(installDir, selfPath, state, recorder.window);

    // With no bytes at all, each of the three paints still shows 99.
    EXPECT_EQ(PaintedProgress(), (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(state.progress, 100);
    EXPECT_TRUE(Remaining().empty());
}

TEST_F(InstallTreeTest, FileInUseStaysWhileTheBarAdvancesPastIt)
{
    Put(L"held\\busy.dll", std::string(900, 'x'));
    Put(L"free.txt", std::string(100, 'y'));
    // Share mode 0 holds the file exclusively, so deleting it fails while the handle is open.
    HANDLE held = CreateFileW(Path(L"held\\busy.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    DeleteInstallTree(installDir, selfPath, state, recorder.window);
    CloseHandle(held);

    EXPECT_EQ(Remaining(), std::vector<std::wstring>{L"held\\busy.dll"});
    // 900 of the 1000 bytes are held, yet they still count, so the last paint reaches 99.
    EXPECT_EQ(PaintedProgress().back(), 99) << "the held file's bytes count as done";
    EXPECT_EQ(state.progress, 100);
}

TEST_F(InstallTreeTest, MissingInstallDirectoryJumpsTo100)
{
    // With no directory there are no files and no paint, and progress is set straight to 100.
    RemoveTree(installDir);
    DeleteInstallTree(installDir, selfPath, state, recorder.window);
    EXPECT_TRUE(recorder.paints.empty());
    EXPECT_EQ(state.progress, 100);
}

// A directory link inside the install tree, at the top and deeper down, that
// leads to a folder outside it.
struct LinkedTreeTest : InstallTreeTest {
    LinkedTree links{installDir, temp / L"outside"};
    const std::wstring& outside = links.outside;
    const std::wstring& topLink = links.topLink;
    const std::wstring& nestedLink = links.nestedLink;

    void SetUp() override
    {
        InstallTreeTest::SetUp();
        Put(L"data\\own.dat", "installed");
        Put(L"bin\\Orvicap.exe", "main");
        ASSERT_TRUE(links.Build());
        // Guards that the top link really is a directory reparse point; otherwise these tests
        // would prove nothing about links.
        DWORD attributes = GetFileAttributesW(topLink.c_str());
        ASSERT_EQ(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
                  static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    }

    void TearDown() override { links.RemoveLinks(); }
};

TEST_F(LinkedTreeTest, CollectingListsALinkWithoutLookingThroughIt)
{
    std::vector<FileEntry> files;
    CollectFiles(installDir, selfPath, files);

    std::vector<std::wstring> paths;
    for (const FileEntry& entry : files) {
        paths.push_back(entry.path);
        if (entry.path == topLink || entry.path == nestedLink) {
            // A link is listed as an entry of size 0 and is not descended into, so no file outside
            // the tree is collected.
            EXPECT_TRUE(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
            EXPECT_EQ(entry.size, 0u);
        }
    }
    std::sort(paths.begin(), paths.end());
    // Two files and two links. Directories themselves are not listed.
    std::vector<std::wstring> expected{Path(L"bin\\Orvicap.exe"), nestedLink, Path(L"data\\own.dat"), topLink};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

TEST_F(LinkedTreeTest, RemovalNeverDeletesThroughALink)
{
    DeleteInstallTree(installDir, selfPath, state, recorder.window);

    EXPECT_EQ(ReadFileBytes(outside + L"\\precious.txt"), "keep");
    EXPECT_EQ(ReadFileBytes(outside + L"\\inner\\deep.txt"), "keep too");
    EXPECT_FALSE(FileExists(Path(L"data\\own.dat")));
    EXPECT_FALSE(DirectoryExists(Path(L"bin")));
    EXPECT_EQ(state.progress, 100);
    // Windows opens a link as the link and deletes it so; Wine cannot open a
    // Unix link as the link, so it is left (still a link, not followed) and
    // the directory holding it stays.
    if (RunningUnderWine()) {
        EXPECT_TRUE(GetFileAttributesW(topLink.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
        EXPECT_TRUE(DirectoryExists(Path(L"data")));
    } else {
        EXPECT_EQ(GetFileAttributesW(topLink.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(DirectoryExists(Path(L"data")));
    }
}

TEST_F(LinkedTreeTest, ExcludedLinkKeepsItsDirectoryFromTheRecursiveDelete)
{
    // The first pass leaves the excluded link alone, so the second pass meets
    // it inside "data": that directory must not be handed to a recursive delete.
    DeleteInstallTree(installDir, nestedLink, state, recorder.window);

    EXPECT_EQ(ReadFileBytes(outside + L"\\precious.txt"), "keep");
    EXPECT_EQ(ReadFileBytes(outside + L"\\inner\\deep.txt"), "keep too");
    // data stays because it still holds the excluded link, while its own file is gone.
    EXPECT_TRUE(DirectoryExists(Path(L"data")));
    EXPECT_FALSE(FileExists(Path(L"data\\own.dat")));
}

TEST(StopMainExe, StopsRunningCopiesByImageName)
{
    ScopedTempDir elsewhere;
    std::wstring program = elsewhere / L"OrvicapStopProbe.exe";
    // Copied under a unique image name, so stopping by name can only hit this copy.
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), program.c_str(), FALSE));
    // Running once it holds its file.
    const std::wstring heldFile = elsewhere / L"held.dat";
    StartedProcess application;
    ASSERT_TRUE(StartProcess(L"\"" + program + L"\" --hold \"" + heldFile + L"\" 60000", application));
    // Waits for the marker file that shows the probe is running and holding its file.
    ASSERT_TRUE(WaitForFile(heldFile + L".held", 10000));

    DWORD started = GetTickCount();
    StopMainExe(L"OrvicapStopProbe.exe");
    EXPECT_TRUE(application.WaitForExit(2000)) << "the running copy was not ended";
    // The call itself plus the wait for the exit must stay under 5000 + 2000 ms.
    EXPECT_LT(GetTickCount() - started, 5000u + 2000u);
}

TEST(StopMainExe, StartsNothingForAnEmptyOrUnsafeName)
{
    // A real name must raise the total first. That way an unchanged total in the loop means
    // nothing was started, not that the counter misses starts.
    ProcessCounter counter;
    ASSERT_TRUE(counter.assigned);
    DWORD before = counter.Total();
    StopMainExe(L"OrvicapNotRunning.exe");
    ASSERT_GT(counter.Total(), before) << "the counter must see the interpreter a real name starts";

    // Refused: what cmd.exe would act on, and whatever would hand taskkill
    // more than one plain image name: a second switch, a wildcard, a path.
    for (const wchar_t* name :
         {L"", L"   ", L"a.exe & echo x", L"a.exe|more", L"a.exe >x", L"%COMSPEC%", L"a\"b.exe", L"a^b.exe",
          L"a.exe\r\nb", L"a.exe /IM victim.exe", L"a.exe\t/IM", L"*", L"a?.exe", L"-x.exe", L"/x.exe", L"a/b.exe",
          L"dir\\a.exe", L"C:a.exe", L"(a).exe", L"a,b.exe", L"a;b.exe", L"a=b.exe"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        DWORD total = counter.Total();
        StopMainExe(name);
        EXPECT_EQ(counter.Total(), total);
    }
}

TEST(StopMainExe, PlainFileNamesPass)
{
    // A bare "a", a name with a second suffix, non-ASCII letters, hyphens, underscores and dots
    // all count as plain.
    for (const wchar_t* name : {L"Orvicap.exe", L"维洛录屏.exe", L"my-app_2.0.exe", L"a", L"Orvicap.exe.x"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_TRUE(IsPlainImageName(name));
    }
}

TEST(SelfDelete, InterpreterDeletesTheFileThenTheEmptyDirectoryAfterAPause)
{
    ScopedTempDir temp;
    // A folder name containing " & " checks that the command handed to the interpreter keeps the
    // path whole.
    std::wstring dir = temp / L"Orvi & cap";
    ASSERT_TRUE(CreateDirectories(dir));
    ASSERT_TRUE(WriteFileBytes(dir + L"\\uninstall.exe", "own"));

    const DWORD scheduled = GetTickCount();
    ScheduleSelfDelete(dir + L"\\uninstall.exe", dir);
    EXPECT_TRUE(WaitUntilGone(dir + L"\\uninstall.exe", 15000));
    // Two pings a second apart: the uninstaller that asked has long ended.
    EXPECT_GE(GetTickCount() - scheduled, 800u) << "the deletion waits for the pings";
    EXPECT_TRUE(WaitUntilGone(dir, 5000));
}

TEST(SelfDelete, DirectoryWithLeftoversStays)
{
    ScopedTempDir temp;
    std::wstring dir = temp / L"Orvicap";
    ASSERT_TRUE(CreateDirectories(dir));
    ASSERT_TRUE(WriteFileBytes(dir + L"\\uninstall.exe", "own"));
    ASSERT_TRUE(WriteFileBytes(dir + L"\\left.dll", "in use"));

    ScheduleSelfDelete(dir + L"\\uninstall.exe", dir);

    EXPECT_TRUE(WaitUntilGone(dir + L"\\uninstall.exe", 15000));
    // Gives the interpreter time to try the directory; the leftover file keeps it in place.
    Sleep(1000);
    EXPECT_TRUE(FileExists(dir + L"\\left.dll"));
    EXPECT_TRUE(DirectoryExists(dir));
}

// A whole run on a scratch product with its entry, which names the install
// directory: the own file and a bin folder planted, the rest up to the test.
struct PipelineRunTest : testing::Test {
    ScratchUninstallEntry entry{L"OrvicapUninstallerTest"};
    ScopedTempDir temp;
    RecordingWindow recorder;
    UninstallerState& state = recorder.state;

    void SetUp() override
    {
        state.installDir = temp / L"Orvicap";
        state.selfPath = state.installDir + L"\\uninstall.exe";
        // The pipeline finds the entry through arpSubkey, and the entry's InstallLocation names
        // the install directory.
        state.arpSubkey = entry.subkey;
        ASSERT_TRUE(CreateDirectories(state.installDir + L"\\bin"));
        ASSERT_TRUE(WriteFileBytes(state.selfPath, "own"));
        ASSERT_TRUE(entry.SetString(L"InstallLocation", state.installDir));
    }
};

// A file still in use stays with its folder; the entry goes all the same.
TEST_F(PipelineRunTest, EntryIsDeletedEvenWhenAHeldFileStays)
{
    ASSERT_TRUE(WriteFileBytes(state.installDir + L"\\bin\\busy.dll", "busy"));
    HANDLE held = CreateFileW((state.installDir + L"\\bin\\busy.dll").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    RunUninstallPipeline(recorder.window, state);
    CloseHandle(held);

    EXPECT_TRUE(FileExists(state.installDir + L"\\bin\\busy.dll"));
    // The entry is deleted even though a file of the tree stays.
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(state.view.statusText, L"卸载完成！");
    EXPECT_TRUE(WaitUntilGone(state.selfPath, 15000)) << "the interpreter deletes the uninstaller all the same";
}

// The whole run: texts in order, entry gone, the own file left to the
// interpreter.
TEST_F(PipelineRunTest, PipelineRunsItsStepsInOrderAndEndsComplete)
{
    // A name that no process has, so the stop step ends nothing.
    state.mainExe = L"OrvicapNotRunning.exe";
    ASSERT_TRUE(WriteFileBytes(state.installDir + L"\\bin\\a.dll", "aaaa"));
    ASSERT_TRUE(WriteFileBytes(state.installDir + L"\\b.txt", "bbbb"));

    RunUninstallPipeline(recorder.window, state);

    std::vector<std::pair<int, std::wstring>> paints;
    for (const RecordingWindow::Paint& paint : recorder.paints) {
        paints.emplace_back(paint.progress, paint.statusText);
    }
    // Worked numbers: a.dll and b.txt are 4 bytes each and the own file is excluded, so the total
    // is 8. After the first file the bar shows 4 * 100 / 8 = 50, and after the second 100 capped
    // to 99. The registry step and the completion text then paint at 100.
    std::vector<std::pair<int, std::wstring>> expected{
        {0, L"正在关闭程序..."}, {50, kDeleting}, {99, kDeleting}, {100, L"正圠清理注册表..."}, {100, L"卸载完成！"}};
    EXPECT_EQ(paints, expected);
    EXPECT_EQ(state.view.statusText, L"卸载完成！");
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(DirectoryExists(state.installDir + L"\\bin"));
    EXPECT_TRUE(WaitUntilGone(state.selfPath, 15000));
    EXPECT_TRUE(WaitUntilGone(state.installDir, 5000));
}

}  // namespace
