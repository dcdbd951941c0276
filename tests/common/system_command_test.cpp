#include <gtest/gtest.h>

#include <windows.h>

#include "path_text.h"
#include "system_command.h"
#include "system_paths.h"
#include "test_files.h"
#include "test_processes.h"

namespace {

// Every command both programs start is cmd.exe from System32, told with /d to
// skip the user's AutoRun command, then the rest exactly as before.
TEST(SystemCommand, CommandsRunCmdFromSystem32WithAutoRunSkipped)
{
    const struct {
        const char* label;
        SystemCommand command;
        std::wstring commandLine;
    } cases[] = {
        {"stop", StopApplicationCommand(L"Orvicap.exe"), L"cmd.exe /d /c taskkill /F /T /IM Orvicap.exe >nul 2>nul"},
        {"installer's self-deletion", SelfDeletionCommand(L"C:\\Users\\me\\Downloads\\VLInstaller.exe", {}),
         L"cmd.exe /d /c ping 127.0.0.1 -n 2 >nul & del \"C:\\Users\\me\\Downloads\\VLInstaller.exe\""},
        {"uninstaller's self-deletion",
         SelfDeletionCommand(L"C:\\Program Files (x86)\\Orvicap\\uninstall.exe", {L"C:\\Program Files (x86)\\Orvicap"}),
         L"cmd.exe /d /c ping 127.0.0.1 -n 2 >nul & del \"C:\\Program Files (x86)\\Orvicap\\uninstall.exe\" & rmdir "
         L"\"C:\\Program Files (x86)\\Orvicap\""},
        {"uninstaller's self-deletion from a moved installation: the moved folder, then the link",
         SelfDeletionCommand(L"C:\\Program Files (x86)\\Orvicap\\uninstall.exe",
                             {L"D:\\Moved\\Orvicap", L"C:\\Program Files (x86)\\Orvicap"}),
         L"cmd.exe /d /c ping 127.0.0.1 -n 2 >nul & del \"C:\\Program Files (x86)\\Orvicap\\uninstall.exe\" & rmdir "
         L"\"D:\\Moved\\Orvicap\" & rmdir \"C:\\Program Files (x86)\\Orvicap\""},
        {"awkward paths", SelfDeletionCommand(L"D:\\A & B\\维洛\\uninstall.exe", {L"D:\\A & B\\维洛"}),
         L"cmd.exe /d /c ping 127.0.0.1 -n 2 >nul & del \"D:\\A & B\\维洛\\uninstall.exe\" & rmdir \"D:\\A & B\\维洛\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.command.commandLine, row.commandLine);
        EXPECT_EQ(row.command.applicationName, SystemDirectory() + L"\\cmd.exe");
        EXPECT_EQ(row.command.currentDirectory, SystemDirectory());
    }
}

TEST(SystemCommand, RunWaitsForTheEndAndRunsInSystem32)
{
    ScopedTempDir temp;
    const std::wstring output = temp / L"directory.txt";

    EXPECT_TRUE(RunSystemCommand(InterpreterCommand(L"/c cd >\"" + output + L"\""), 10000));

    // Written before the call returned.
    std::string shown = ReadFileBytes(output);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
        shown.pop_back();
    }
    EXPECT_EQ(CanonicalPath(Utf8ToWideForTest(shown)), CanonicalPath(SystemDirectory()));
}

// About three seconds of pings, then a file.
SystemCommand SlowCommand(const std::wstring& late)
{
    return InterpreterCommand(L"/c ping 127.0.0.1 -n 4 >nul & echo done>\"" + late + L"\"");
}

TEST(SystemCommand, RunGivesUpWaitingAtItsLimitAndStartReturnsAtOnce)
{
    ScopedTempDir temp;
    const std::wstring waitedFor = temp / L"waited-for.txt";
    const std::wstring started = temp / L"started.txt";

    ULONGLONG begin = GetTickCount64();
    EXPECT_TRUE(RunSystemCommand(SlowCommand(waitedFor), 300));
    EXPECT_LT(GetTickCount64() - begin, 2000u);
    begin = GetTickCount64();
    EXPECT_TRUE(StartSystemCommand(SlowCommand(started)));
    EXPECT_LT(GetTickCount64() - begin, 1000u);

    EXPECT_FALSE(FileExists(waitedFor) || FileExists(started)) << "a command had ended already";
    EXPECT_TRUE(WaitForFile(waitedFor, 15000)) << "the command waited for went on by itself";
    EXPECT_TRUE(WaitForFile(started, 15000)) << "the command started went on by itself";
}

TEST(SystemCommand, AProgramThatCannotStartIsReported)
{
    SystemCommand missing = InterpreterCommand(L"/c exit");
    missing.applicationName = SystemDirectory() + L"\\no-such-program.exe";
    EXPECT_FALSE(RunSystemCommand(missing, 1000));
    EXPECT_FALSE(StartSystemCommand(missing));
}

// The interpreter expands %NAME% even between quotes, from an environment
// the user's side can set (Windows' cmd then also runs what follows an "&"
// in it; Wine's hands the rest to del as more names).  A self-deletion of a
// path it would expand is never started, so the user's text decides nothing
// an elevated program deletes or runs, while a plain path goes as before.
TEST(SystemCommand, SelfDeletionOfAPathTheInterpreterWouldExpandIsNotStarted)
{
    ScopedTempDir temp;
    const std::wstring victim = temp / L"victim.txt";
    const std::wstring plain = temp / L"plain.exe";
    ASSERT_TRUE(WriteFileBytes(victim, "victim"));
    ASSERT_TRUE(WriteFileBytes(plain, "x"));
    ASSERT_TRUE(SetEnvironmentVariableW(L"ORVICAP_INJECTED", (L"x\" \"" + victim + L"\" & del \"" + victim + L"\" & rem \"").c_str()));

    EXPECT_FALSE(StartSelfDeletionCommand(temp / L"%ORVICAP_INJECTED%.exe", {}));
    EXPECT_FALSE(StartSelfDeletionCommand(plain, {temp / L"!ORVICAP_INJECTED!"}));
    EXPECT_TRUE(FileExists(plain)) << "nothing of a refused command runs";
    ASSERT_TRUE(StartSelfDeletionCommand(plain, {}));

    // The commands would have run side by side; the plain one ends in about a second.
    for (int waited = 0; FileExists(plain) && waited < 10000; waited += 100) {
        Sleep(100);
    }
    Sleep(500);
    SetEnvironmentVariableW(L"ORVICAP_INJECTED", nullptr);
    EXPECT_FALSE(FileExists(plain));
    EXPECT_EQ(ReadFileBytes(victim), "victim");
}

// The uninstaller removes the folder it lies in, found through this path.
TEST(SystemPaths, OwnProgramPathNamesThisProgramInItsFolder)
{
    const std::wstring own = OwnProgramPath();
    EXPECT_TRUE(FileExists(own));
    EXPECT_EQ(ParentFolderOf(own), ModuleDirectory());
}

}  // namespace
