#include <gtest/gtest.h>

#include <iostream>

#include "folder_racer.h"
#include "linked_tree.h"
#include "process_driver.h"
#include "test_files.h"
#include "test_processes.h"
#include "shared_constants.h"
#include "uninstaller_constants.h"

namespace {

// Enough files that the removal takes a good while after the racer starts.
constexpr int kFilesPerFolder = 60;
constexpr DWORD kRaceLimitMs = 20000;
constexpr DWORD kSelfDeletionMs = 15000;
const wchar_t kProductEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvicap";

struct RemoverCase {
    const char* name;
    bool installerUninstallMode;  // VLInstaller /uninstall; else uninstall.exe
    size_t boxes;                 // the confirmation, and the installer's completion box
};

// An installation below the test's temporary folder: the raced folders full
// of files, the main program where the installer's uninstall mode looks for
// it, and for each remover what it finds the installation by.
struct RemovalRace {
    ScopedTempDir temp;
    std::wstring installDir = temp / L"Apps\\Orvicap";
    std::wstring subkey = L"OrvicapRaceTest-" + std::to_wstring(GetCurrentProcessId());

    RemovalRace() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kProductEntry, KEY_WOW64_32KEY, 0); }

    bool Build(const RemoverCase& row)
    {
        bool built = CreateDirectories(installDir + L"\\bin\\64bit") &&
                     WriteFileBytes(installDir + L"\\bin\\64bit\\Orvicap.exe", "installed program");
        for (const std::wstring& folder : RacedFolders(installDir)) {
            built = built && CreateDirectories(folder);
            for (int i = 0; built && i < kFilesPerFolder; ++i) {
                built = WriteFileBytes(folder + L"\\" + RacedFileName(i), "installed " + std::to_string(i));
            }
        }
        return built && (row.installerUninstallMode ? RegisterWithInstaller() : PlaceUninstaller());
    }

    // The product's entry, in the 32-bit view where the installer looks.
    bool RegisterWithInstaller()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductEntry, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            return false;
        }
        const bool written =
            RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(installDir.c_str()),
                           static_cast<DWORD>((installDir.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
        return written && CreateDirectories(temp / L"Downloads") &&
               CopyFileW((ModuleDirectory() + L"\\VLInstaller.exe").c_str(), Remover(true).c_str(), FALSE);
    }

    // uninstall.exe with its record, under a scratch entry and a main
    // program that never runs.
    bool PlaceUninstaller()
    {
        const std::string record = "\xEF\xBB\xBFName=Orvicap\r\nSubtitle=Orvicap\r\nArpSubkey=" +
                                   WideToUtf8ForTest(subkey) + "\r\nMainExe=OrvicapRaceTestApp.exe\r\n";
        return WriteFileBytes(installDir + L"\\uninstall.ini", record) &&
               CopyFileW((ModuleDirectory() + L"\\uninstall.exe").c_str(), Remover(false).c_str(), FALSE);
    }

    std::wstring Remover(bool installerUninstallMode) const
    {
        return installerUninstallMode ? temp / L"Downloads\\VLInstaller.exe" : installDir + L"\\uninstall.exe";
    }

    ~RemovalRace()
    {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kProductEntry, KEY_WOW64_32KEY, 0);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kUninstallKeyParent) + subkey).c_str(), KEY_WOW64_32KEY, 0);
    }
};

TEST(RemoverRaceTest, FoldersSwappedForLinksDuringRemovalLeaveTheOutsideFolderAsItWas)
{
    const RemoverCase cases[] = {
        {"VLInstaller /uninstall", true, 2},
        {"uninstall.exe", false, 1},
    };
    for (const RemoverCase& row : cases) {
        SCOPED_TRACE(row.name);
        RemovalRace race;
        ASSERT_TRUE(race.Build(row));
        const OutsideFolder outside = RaceOutside(race.temp / L"outside");
        ASSERT_TRUE(outside.Make());
        const std::vector<std::wstring> folders = RacedFolders(race.installDir);
        const std::wstring remover = race.Remover(row.installerUninstallMode);

        ProcessRunOptions options;
        options.applicationPath = remover;
        options.commandLine = L"\"" + remover + L"\"" + (row.installerUninstallMode ? L" /uninstall" : L"");
        options.timeoutMs = kRaceLimitMs;
        options.answerBox = [](const SeenMessageBox& box) { return box.buttons.size() > 1 ? IDYES : IDOK; };
        // The race starts with the removal's first deletion, not while the
        // confirmation waits.
        ProcessRunResult run;
        const ULONGLONG began = GetTickCount64();
        {
            FolderRacer racer({folders, outside.path, WhenAnyFolderChanges(folders)});
            run = RunProcess(options);
            racer.Stop();
            std::cout << row.name << " ran " << GetTickCount64() - began << " ms; racer: " << racer.Counts()
                      << std::endl;
            EXPECT_GE(racer.Swaps(), 1) << "no folder was swapped: the race did not happen";
            // The self-deletion runs after the program; it must be done before
            // the outside folder is looked at and the links go.
            EXPECT_TRUE(WaitUntilGone(remover, kSelfDeletionMs)) << "the remover did not delete itself";
            EXPECT_EQ(outside.Changes(), "");
        }

        ASSERT_TRUE(run.exited) << "still running at the time limit";
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), row.boxes);
        EXPECT_EQ(run.boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(run.boxes[0].pressed, IDYES);
    }
}

}  // namespace
