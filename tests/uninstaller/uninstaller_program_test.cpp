/*
 * Tests the built uninstall.exe as a whole program. The resource tests read its version block,
 * manifest and icon group straight from the file. The fixture tests copy it into a temporary
 * install directory beside a copy of probe_app.exe and a few files, point a scratch uninstall
 * registry entry at that directory, and run it with the quoted path as its only command line,
 * answering every message box it shows. Each fixture test writes its own uninstall.ini before
 * calling Run, then checks the exit code, the boxes, what is left on disk and in the registry, and
 * the commands recorded from cmd.exe and taskkill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "native_dll_override.h"
#include "pixel_canvas.h"
#include "process_driver.h"
#include "program_resource_checks.h"
#include "program_resources.h"
#include "scratch_uninstall_entry.h"
#include "start_records.h"
#include "test_files.h"
#include "test_processes.h"
#include "uninstaller_constants.h"
#include "uninstaller_layout.h"
#include "uninstaller_painting.h"
#include "uninstaller_watch.h"

namespace {

std::wstring BuiltUninstaller()
{
    // The uninstaller under test is expected beside this test program; the fixture copies it from
    // here, so the original is never run or deleted.
    return ModuleDirectory() + L"\\uninstall.exe";
}

std::wstring System32()
{
    wchar_t path[MAX_PATH] = {};
    // The buffer is zero-initialised, so a failed call yields an empty path rather than garbage.
    GetSystemDirectoryW(path, MAX_PATH);
    return path;
}

#pragma pack(push, 2)
// With 2-byte packing this is the 14-byte entry of an RT_GROUP_ICON resource, so one entry follows
// the 6-byte header at offset 6.
struct GroupIconEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

TEST(UninstallerResources, VersionBlockNamesTheGeneralUninstallerAndManifestRequiresAdministrator)
{
    const std::wstring program = BuiltUninstaller();
    ExpectVersionBlockAndManifest(program, {L"080404b0",
                                            0x04B0,
                                            {{L"CompanyName", L"Velorin"},
                                             {L"FileDescription", L"通用卸载程序"},
                                             {L"FileVersion", L"1.0.0.0"},
                                             {L"InternalName", L"VLUninstaller"},
                                             {L"OriginalFilename", L"uninstall.exe"},
                                             {L"ProductName", L"通用卸载程序"},
                                             {L"ProductVersion", L"1.0.0.0"}},
                                            "requireAdministrator",
                                            false});
    EXPECT_EQ(ProgramSubsystem(program), IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(UninstallerResources, IconIsOne32PixelImageStoredAsPng)
{
    std::string group = ResourceBytes(BuiltUninstaller(), RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    // Header plus one entry: 6 + 14 = 20 bytes, which also proves there is no second image.
    ASSERT_EQ(group.size(), 6 + sizeof(GroupIconEntry));
    WORD header[3];
    std::memcpy(header, group.data(), sizeof(header));
    // The three header words are reserved, type and count; type 1 marks an icon rather than a
    // cursor.
    EXPECT_EQ(header[1], 1);
    ASSERT_EQ(header[2], 1) << "exactly one image";
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6, sizeof(entry));
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.bitCount, 32);
    std::string image = ResourceBytes(BuiltUninstaller(), RT_ICON, MAKEINTRESOURCEW(entry.id));
    // Offset 25 must exist: 8 signature bytes, 4 length bytes and 4 type bytes put the IHDR data
    // at 16, and width (4), height (4) and bit depth (1) make the colour type byte 25.
    ASSERT_GE(image.size(), 26u);
    // The standard PNG file signature; an uncompressed BMP-style image would start with a
    // BITMAPINFOHEADER instead.
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(image[25], 6) << "colour type: RGB with alpha";
}

// The record's lines with this ArpSubkey and MainExe.
std::string RecordNaming(const std::wstring& arpSubkey, const std::wstring& mainExe)
{
    // The record starts with a UTF-8 byte order mark and uses CRLF lines; the subtitle is written
    // as raw UTF-8 bytes so the file holds the same bytes whatever the source encoding.
    return "\xEF\xBB\xBFName=Orvicap\r\nSubtitle=\xE7\xBB\xB4\xE6\xB4\x9B\xE5\xBD\x95\xE5\xB1\x8F\r\nArpSubkey=" +
           WideToUtf8ForTest(arpSubkey) + "\r\nMainExe=" + WideToUtf8ForTest(mainExe) + "\r\n";
}

// An installed copy of the uninstaller in a temporary install directory with
// a record of its own (scratch registry entry naming that directory, scratch
// application installed in it), run as the system runs it: the quoted path,
// nothing more.
struct UninstallerProgramTest : testing::Test {
    ScopedTempDir temp;
    // Members initialise in declaration order, so temp must stay above every path built from it.
    std::wstring installDir = temp / L"Orvicap";
    std::wstring program = installDir + L"\\uninstall.exe";
    std::wstring application = installDir + L"\\bin\\64bit\\OrvicapProgramTestApp.exe";
    // The entry's subkey is used for both the registry key and the record's ArpSubkey line, so
    // they agree by construction.
    ScratchUninstallEntry entry{L"OrvicapProgramTest"};
    std::string record = RecordNaming(entry.subkey, L"OrvicapProgramTestApp.exe");

    void SetUp() override
    {
        // The application sits two folders deep so removal has to delete nested directories, not
        // just the top level.
        ASSERT_TRUE(CreateDirectories(installDir + L"\\bin\\64bit"));
        ASSERT_TRUE(CopyFileW(BuiltUninstaller().c_str(), program.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), application.c_str(), FALSE));
        ASSERT_TRUE(WriteFileBytes(installDir + L"\\bin\\64bit\\core.dll", std::string(4096, 'c')));
        ASSERT_TRUE(WriteFileBytes(installDir + L"\\readme.txt", "read me"));
        // InstallLocation points at the temporary directory, which ties the scratch entry to this
        // installation.
        ASSERT_TRUE(entry.SetString(L"InstallLocation", installDir));
    }

    bool EntryExists() const { return entry.Exists(); }

    ProcessRunResult Run(int answer, std::function<void(DWORD)> whileRunning = nullptr,
                         const std::wstring& currentDirectory = L"")
    {
        ProcessRunOptions options;
        options.applicationPath = program;
        options.commandLine = L"\"" + program + L"\"";
        options.currentDirectory = currentDirectory;
        // Every box the program shows gets the same answer; tests needing more control build their
        // own ProcessRunOptions.
        options.answerBox = [answer](const SeenMessageBox&) { return answer; };
        options.whileRunning = std::move(whileRunning);
        return RunProcess(options);
    }
};

TEST_F(UninstallerProgramTest, UnusableRecordGivesTheErrorBoxAndExitCode1)
{
    const struct {
        const char* label;
        const char* file;  // null: no record at all
    } cases[] = {{"missing", nullptr}, {"empty", ""}, {"lower-case key", "name=Orvicap\r\n"}, {"empty name", "Name= \r\n"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The record is removed before each case so a file from the previous row cannot leak into
        // the next; failure on a missing file is ignored.
        DeleteFileW((installDir + L"\\uninstall.ini").c_str());
        if (row.file != nullptr) {
            ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini", row.file));
        }
        ProcessRunResult run = Run(IDOK);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 1u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].caption, L"卸载");
        EXPECT_EQ(run.boxes[0].text, L"未找到卸载配置文件 uninstall.ini，无法卸载。");
        EXPECT_EQ(run.boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(run.boxes[0].buttons, std::vector<int>{IDOK});
        // An unusable record must stop before anything is deleted: the files and the registry
        // entry both survive.
        EXPECT_TRUE(FileExists(installDir + L"\\readme.txt"));
        EXPECT_TRUE(EntryExists());
    }
}

TEST_F(UninstallerProgramTest, DecliningTheQuestionLeavesEverything)
{
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini", record));
    int defaultButton = 0;
    ProcessRunOptions options;
    options.applicationPath = program;
    options.commandLine = L"\"" + program + L"\"";
    // Besides answering No, the callback inspects the live dialog to learn which button Enter
    // would press.
    options.answerBox = [&defaultButton](const SeenMessageBox& box) {
        // The default push button is the one with BS_DEFPUSHBUTTON.
        for (int id : box.buttons) {
            LONG_PTR style = GetWindowLongPtrW(GetDlgItem(box.window, id), GWL_STYLE);
            // BS_TYPEMASK isolates the button type bits, so other style flags on the button do not
            // hide BS_DEFPUSHBUTTON.
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                defaultButton = id;
            }
        }
        return IDNO;
    };
    ProcessRunResult run = RunProcess(options);

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, L"Orvicap");
    EXPECT_EQ(run.boxes[0].text, L"确定要完全卸载 Orvicap 吗？\n\n卸载后安装目录下的所有文件将被删除。");
    EXPECT_EQ(run.boxes[0].icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(run.boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(defaultButton, IDNO) << "Enter declines";
    EXPECT_TRUE(FileExists(installDir + L"\\readme.txt"));
    EXPECT_TRUE(FileExists(program));
    EXPECT_TRUE(EntryExists());
}

// Writes an .ico file of one 32 x 32 opaque image of one colour.
std::string SolidIconFile(uint32_t rgb)
{
    const int size = 32;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = size;
    // A DIB inside an .ico counts the colour rows and the AND mask rows together, hence twice the
    // image height.
    header.biHeight = size * 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::string image(reinterpret_cast<const char*>(&header), sizeof(header));
    for (int i = 0; i < size * size; ++i) {
        uint32_t pixel = 0xFF000000 | rgb;
        image.append(reinterpret_cast<const char*>(&pixel), 4);
    }
    // The mask is 1 bit per pixel with rows padded to 4 bytes: 32 pixels take 4 bytes, 32 rows
    // take 128 bytes, and zero bits mean opaque.
    image.append(size * 4, '\0');  // AND mask: all opaque
    std::string file;
    // ICONDIR: reserved 0, type 1 (icon), one image.
    const WORD directory[3] = {0, 1, 1};
    file.append(reinterpret_cast<const char*>(directory), sizeof(directory));
    // Width and height bytes, then colour count 0 and a reserved byte.
    const BYTE dims[4] = {size, size, 0, 0};
    file.append(reinterpret_cast<const char*>(dims), 4);
    const WORD planesBits[2] = {1, 32};
    file.append(reinterpret_cast<const char*>(planesBits), 4);
    // The image size here is 40 + 4096 + 128 = 4264 bytes, and it starts at offset 22, right after
    // the 6-byte directory and the 16-byte entry.
    const DWORD sizeOffset[2] = {static_cast<DWORD>(image.size()), 22};
    file.append(reinterpret_cast<const char*>(sizeOffset), 8);
    return file + image;
}

TEST_F(UninstallerProgramTest, ConfirmedRunRemovesTheInstallationAndThenItself)
{
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini", record));
    StartedProcess running;
    // A running copy of the record's MainExe, sleeping for a minute, so the test can see the
    // uninstaller end it.
    ASSERT_TRUE(StartProcess(L"\"" + application + L"\" --sleep 60000", running));
    ScopedTempDir records;
    const std::wstring cmdStarts = records / L"cmd.txt";
    const std::wstring taskkillStarts = records / L"taskkill.txt";
    // Both recorders are scoped, so cmd.exe and taskkill starts are logged only while this test
    // runs.
    ScopedCmdRecording recordCmd(cmdStarts);
    ScopedEnvironmentVariable recordTaskkill(L"ORVICAP_TASKKILL_RECORD", taskkillStarts);

    UninstallerWatch watched;
    ProcessRunResult run = Run(IDYES, watched.Observer());
    watched.SaveScreenshots(L"uninstaller-module-icon");

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    // The application must be gone within 2 seconds of the uninstaller exiting.
    EXPECT_TRUE(running.WaitForExit(2000)) << "the record's MainExe is stopped";
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(FileExists(installDir + L"\\readme.txt"));
    EXPECT_FALSE(DirectoryExists(installDir + L"\\bin"));
    // The uninstaller cannot delete its own running file, so this waits for the final cmd command
    // to do it after the process has exited.
    EXPECT_TRUE(WaitUntilGone(program, 15000)) << "the interpreter deletes the uninstaller";
    EXPECT_TRUE(WaitUntilGone(installDir, 5000)) << "and the emptied directory";
    // Both commands skip the user's AutoRun command: /d before anything else.
    const std::vector<StartRecord> cmds = ReadStartRecords(cmdStarts);
    ASSERT_EQ(cmds.size(), 2u) << testing::PrintToString(cmds.size());
    EXPECT_EQ(cmds[0].commandLine, L"cmd.exe /d /c taskkill /F /T /IM OrvicapProgramTestApp.exe >nul 2>nul");
    // ping -n 2 sends two echoes about a second apart, a pause that lets the uninstaller exit
    // before del reaches its file; rmdir then removes the directory only once it is empty.
    EXPECT_EQ(cmds[1].commandLine, L"cmd.exe /d /c ping 127.0.0.1 -n 2 >nul & del \"" + program + L"\" & rmdir \"" +
                                       installDir + L"\"");
    for (const StartRecord& start : cmds) {
        // Both commands must start in the system directory rather than in the install directory
        // being removed.
        EXPECT_EQ(CanonicalPath(start.directory), CanonicalPath(System32()));
    }
    const std::vector<StartRecord> kills = ReadStartRecords(taskkillStarts);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_NE(kills[0].commandLine.find(L"/IM OrvicapProgramTestApp.exe"), std::wstring::npos);

    ASSERT_NE(watched.window, nullptr) << "the window was shown";
    EXPECT_EQ(watched.title, L"Orvicap");
    EXPECT_EQ(watched.rect.right - watched.rect.left, kWindowWidth);
    EXPECT_EQ(watched.rect.bottom - watched.rect.top, kWindowHeight);
    // The window is centred on the primary screen, e.g. a 1920-pixel screen puts its left edge at
    // (1920 - kWindowWidth) / 2.
    EXPECT_EQ(watched.rect.left, (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2);
    EXPECT_EQ(watched.rect.top, (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2);
    EXPECT_TRUE(watched.style & WS_POPUP);
    EXPECT_FALSE(watched.style & WS_CAPTION);
    EXPECT_TRUE(watched.exStyle & WS_EX_APPWINDOW);
    EXPECT_TRUE(watched.capturedDuring) << "the window was seen while the removal ran";
    ASSERT_GT(watched.frames, 0);
    // Without app.ico the header shows the program's own icon: the red
    // record dot of the mark sits where the fallback's white triangle would be.
    uint32_t dot = watched.last.At(240, 59);
    EXPECT_GT(Red(dot), 150) << std::hex << dot;
    EXPECT_LT(Green(dot), 120) << std::hex << dot;
    // The progress bar's fill colour at its right end means the last frame showed 100 %.
    EXPECT_TRUE(NearColor(watched.last.At(430, kProgressRect.top + 4), 0x2D7DF6, 8)) << "the bar ended full";
    // Masking off the alpha byte turns the ARGB body colour into the plain RGB value the canvas
    // reports.
    EXPECT_GT(PixelsDifferingFrom(watched.last, RECT{40, 214, 120, 232}, kBodyColor & 0xFFFFFF, 60), 20) << "a status line is shown";
}

// A record rewritten to name another product's uninstall entry and a program
// that is not part of the installation, running elsewhere: the removal runs
// as ever, but neither is touched, and no taskkill is started.
TEST_F(UninstallerProgramTest, RecordReachesNeitherAnotherProductsEntryNorAProgramOutsideTheInstallation)
{
    ScratchUninstallEntry otherEntry(L"OrvicapOtherProduct");
    const std::wstring otherFolder = temp / L"Other Product";
    ASSERT_TRUE(CreateDirectories(otherFolder));
    ASSERT_TRUE(otherEntry.SetString(L"InstallLocation", otherFolder));
    ScopedTempDir elsewhere;
    const std::wstring bystander = elsewhere / L"OrvicapBystanderApp.exe";
    ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), bystander.c_str(), FALSE));
    StartedProcess running;
    ASSERT_TRUE(StartProcess(L"\"" + bystander + L"\" --sleep 60000", running));
    // The record now names the other product's subkey and the bystander's file name instead of
    // this installation's.
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini", RecordNaming(otherEntry.subkey, L"OrvicapBystanderApp.exe")));
    ScopedTempDir records;
    const std::wstring taskkillStarts = records / L"taskkill.txt";
    ScopedEnvironmentVariable recordTaskkill(L"ORVICAP_TASKKILL_RECORD", taskkillStarts);

    ProcessRunResult run = Run(IDYES);

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_FALSE(FileExists(installDir + L"\\readme.txt")) << "the removal itself ran";
    EXPECT_TRUE(WaitUntilGone(program, 15000));
    EXPECT_TRUE(otherEntry.Exists()) << "another product's entry was deleted";
    // The record's ArpSubkey named another entry, so this installation's own entry also stays.
    EXPECT_TRUE(EntryExists()) << "the record did not name this entry";
    // A zero timeout only polls: false means the bystander is still running.
    EXPECT_FALSE(running.WaitForExit(0)) << "a program outside the installation was ended";
    // The confirmed run above shows that a taskkill it starts is recorded.
    EXPECT_TRUE(ReadStartRecords(taskkillStarts).empty());
}

TEST_F(UninstallerProgramTest, HeaderShowsTheInstalledIconFile)
{
    // Both the record and app.ico are written before the run, so the header can load the icon when
    // the window is created.
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini", record));
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\app.ico", SolidIconFile(0x20C040)));

    UninstallerWatch watched;
    ProcessRunResult run = Run(IDYES, watched.Observer());
    watched.SaveScreenshots(L"uninstaller-app-ico");

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_GT(watched.frames, 0);
    EXPECT_TRUE(NearColor(watched.last.At(240, 64), 0x20C040, 8)) << std::hex << watched.last.At(240, 64);
    // A point one pixel inside the square's top-left corner proves the 32-pixel icon was stretched
    // to 56 x 56, not drawn at its own size.
    EXPECT_TRUE(NearColor(watched.last.At(213, 37), 0x20C040, 8)) << "scaled to the whole 56 x 56 square";
    // app.ico is removed along with the rest of the installation.
    EXPECT_FALSE(FileExists(installDir + L"\\app.ico"));
}

// Copies of a marking program and DLL planted beside the uninstaller under
// the names it might be tricked into running or loading.  They are held
// open, so that the removal cannot delete them before the last command runs.
struct PlantedFiles {
    // Handles stay open until the object is destroyed at the end of the test, after the final
    // command has run.
    std::vector<HANDLE> held;
    ~PlantedFiles()
    {
        for (HANDLE file : held) {
            CloseHandle(file);
        }
    }

    bool Plant(const std::wstring& source, const std::wstring& target)
    {
        if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
            return false;
        }
        // Read access with only FILE_SHARE_READ makes deleting the plant fail while the handle is
        // open, so the plants are still there when the last command looks up its programs.
        HANDLE file = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        held.push_back(file);
        return file != INVALID_HANDLE_VALUE;
    }
};

std::vector<std::wstring> Marks(const std::wstring& folder)
{
    // Only file names are collected, since each plant leaves a file named after itself.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                names.push_back(found.cFileName);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Sorted so the result can be compared with an expected list regardless of enumeration order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(UninstallerProgramTest, NothingPlantedBesideTheProgramRunsOrLoads)
{
    ASSERT_TRUE(WriteFileBytes(installDir + L"\\uninstall.ini", record));
    ScopedTempDir marks;
    // The plants read this variable to learn where to write their marks; it is cleared at the end
    // of the test.
    ASSERT_TRUE(SetEnvironmentVariableW(L"ORVICAP_PLANTED_MARKS", marks.path.c_str()));
    PlantedFiles planted;
    for (const wchar_t* name : {L"cmd.exe", L"taskkill.exe", L"ping.exe"}) {
        ASSERT_TRUE(planted.Plant(ModuleDirectory() + L"\\planted_mark.exe", installDir + L"\\" + name)) << name;
    }
    for (const wchar_t* name : {L"gdiplus.dll", L"version.dll"}) {
        ASSERT_TRUE(planted.Plant(ModuleDirectory() + L"\\planted_mark_dll.dll", installDir + L"\\" + name)) << name;
    }
    // Without this the run below could not fail: the plants leave their
    // marks when they run, and a program in this folder that loads
    // gdiplus.dll by name with the default search order loads the plant.
    // (Wine's own user32 imports version.dll, so under Wine that plant could
    // only be shown by making every windowed program in the folder load it;
    // it is here for Windows.)
    StartedProcess probe;
    // The probe runs a plant directly and loads another by name, showing that the plants work and
    // that a mark does appear when they are used.
    ASSERT_TRUE(StartProcess(L"\"" + installDir + L"\\ping.exe\"", probe));
    ASSERT_TRUE(probe.WaitForExit(10000));
    ASSERT_TRUE(LoadByNameFromFolder(installDir, L"gdiplus"));
    EXPECT_EQ(Marks(marks.path), (std::vector<std::wstring>{L"gdiplus.dll.loaded", L"ping.exe.ran"}));
    // The probe's marks are removed so any mark found after the run can only come from the
    // uninstaller.
    DeleteFileW((marks / L"ping.exe.ran").c_str());
    DeleteFileW((marks / L"gdiplus.dll.loaded").c_str());

    // Started from its own folder, as a double click in Explorer does, and
    // told to prefer a native gdiplus.dll as the probe was.
    ScopedNativeDll nativeForUninstaller(L"uninstall.exe", L"gdiplus");
    // Running from installDir as the current directory gives the plants their best chance of being
    // found.
    ProcessRunResult run = Run(IDYES, nullptr, installDir);

    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(FileExists(installDir + L"\\readme.txt"));
    EXPECT_TRUE(WaitUntilGone(program, 15000)) << "the final command ran";
    // A plant started by the last command could still be writing its mark, so the check waits half
    // a second.
    Sleep(500);
    EXPECT_TRUE(Marks(marks.path).empty()) << testing::PrintToString(Marks(marks.path));
    SetEnvironmentVariableW(L"ORVICAP_PLANTED_MARKS", nullptr);
}

}  // namespace
