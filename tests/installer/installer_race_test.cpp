#include "installer_program_fixture.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

#include "directory_links.h"
#include "folder_racer.h"
#include "install_location.h"
#include "installer_constants.h"
#include "linked_tree.h"
#include "program_resources.h"
#include "zip_fixture.h"

namespace {

// Each file takes the extraction a few milliseconds to inflate and write,
// and the whole payload a second or more under Wine.
constexpr int kFilesPerFolder = 16;
constexpr size_t kFileBytes = 2 << 20;
constexpr DWORD kRaceLimitMs = 20000;

// Every folder's files in turns: the extraction leaves each folder for the
// next one after every file and comes back to it later, and a folder it has
// left is no longer held, so the racer can swap it before the next file
// lands there.  The data compresses to almost nothing, which keeps the
// payload small and the writing long.
std::string InterleavedPayload()
{
    std::vector<ZipEntry> entries;
    for (int i = 0; i < kFilesPerFolder; ++i) {
        for (const std::wstring& folder : RacedFolderNames()) {
            std::string name = WideToUtf8ForTest(folder + L"\\" + RacedFileName(i));
            for (char& c : name) {
                c = c == '\\' ? '/' : c;
            }
            entries.push_back({name, std::string(kFileBytes, static_cast<char>('a' + entries.size() % 26))});
        }
    }
    return BuildZip(entries);
}

BOOL CALLBACK KeepLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found)
{
    *reinterpret_cast<WORD*>(found) = language;
    return FALSE;
}

// Replaces the installer's payload in place, under the language the built
// resource has, so that the program finds the new one and no other.
bool ReplacePayload(const std::wstring& program, const std::string& payload)
{
    HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (image == nullptr) {
        return false;
    }
    WORD language = 0xFFFF;
    EnumResourceLanguagesW(image, RT_RCDATA, MAKEINTRESOURCEW(kPayloadResourceId), KeepLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(image);
    HANDLE update = language == 0xFFFF ? nullptr : BeginUpdateResourceW(program.c_str(), FALSE);
    if (update == nullptr) {
        return false;
    }
    const bool replaced = UpdateResourceW(update, RT_RCDATA, MAKEINTRESOURCEW(kPayloadResourceId), language,
                                          const_cast<char*>(payload.data()), static_cast<DWORD>(payload.size()));
    return EndUpdateResourceW(update, !replaced) && replaced;
}

// An installation already there fixes the install directory to its own, so
// the installer installs into a folder below this test's temporary folder.
struct InstallerRaceTest : InstallerProgramTest {
    std::wstring installDir = temp / L"Apps\\Orvicap";
    std::wstring program = temp / L"VLInstaller.exe";

    void SetUp() override
    {
        InstallerProgramTest::SetUp();
        ASSERT_TRUE(CreateDirectories(ProgramDir(installDir)));
        ASSERT_TRUE(
            CopyFileW((ModuleDirectory() + L"\\probe_app.exe").c_str(), MainProgramPath(installDir).c_str(), FALSE));
        WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", installDir);
        ASSERT_TRUE(CopyFileW(InstallerProgram().c_str(), program.c_str(), FALSE));
    }

    // Installs as a person would: ticks the agreement and clicks install,
    // answers the box that ends it, and closes the window that a failed
    // installation leaves open for another try.
    ProcessRunResult RunInstallation()
    {
        clicks = 0;
        bool failureAnswered = false;
        ProcessRunOptions options = Options(L"", program);
        options.timeoutMs = kRaceLimitMs;
        auto install = TickAndInstall(clicks);
        options.whileRunning = [&](DWORD processId) {
            install(processId);
            HWND window = FindInstallerWindow(processId);
            if (failureAnswered && window != nullptr) {
                ClickAt(window, kClosePoint);
            }
        };
        options.answerBox = [&](const SeenMessageBox& box) {
            failureAnswered = failureAnswered || box.text == kExtractionFailedMessage;
            return IDOK;
        };
        const ULONGLONG began = GetTickCount64();
        ProcessRunResult run = RunProcess(options);
        std::cout << "installer ran " << GetTickCount64() - began << " ms" << std::endl;
        return run;
    }

    // The program ended by itself after one box, its installation done or
    // failed.
    void ExpectInstallationEnded(const ProcessRunResult& run) const
    {
        ASSERT_TRUE(run.exited) << "still running at the time limit";
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(clicks, 2u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_TRUE(run.boxes[0].text == kInstallCompleteMessage || run.boxes[0].text == kExtractionFailedMessage)
            << WideToUtf8ForTest(run.boxes[0].text);
    }

    size_t clicks = 0;
};

TEST_F(InstallerRaceTest, FoldersSwappedForLinksDuringExtractionLeaveTheOutsideFolderAsItWas)
{
    const std::string payload = InterleavedPayload();
    const std::string uninstaller = ResourceBytes(program, RT_RCDATA, MAKEINTRESOURCEW(kUninstallerResourceId));
    ASSERT_TRUE(ReplacePayload(program, payload));
    // What the program will read: the new payload, and the rest unchanged.
    ASSERT_TRUE(ResourceBytes(program, RT_RCDATA, MAKEINTRESOURCEW(kPayloadResourceId)) == payload);
    ASSERT_TRUE(ResourceBytes(program, RT_RCDATA, MAKEINTRESOURCEW(kUninstallerResourceId)) == uninstaller);
    const OutsideFolder outside = RaceOutside(temp / L"outside");
    ASSERT_TRUE(outside.Make());

    FolderRacer racer({RacedFolders(installDir), outside.path, nullptr});
    const ProcessRunResult run = RunInstallation();
    racer.Stop();
    std::cout << "racer: " << racer.Counts() << std::endl;

    ExpectInstallationEnded(run);
    EXPECT_GE(racer.Swaps(), 1) << "no folder was swapped: the race did not happen";
    EXPECT_EQ(outside.Changes(), "");
}

// The moment the installer let go of its install directory, another process
// moves it away and puts, by renaming the folder above it, a folder holding
// a link of the same name in place: what the installer writes beside the
// application afterwards (the uninstaller, the record, the icon) would land
// where the link leads.  The install directory stays held until those files
// are written, so the move does not succeed while the installer works.
TEST_F(InstallerRaceTest, InstallDirectoryLetGoAfterTheExtractionIsNotSwappedBeforeItsFilesAreWritten)
{
    ASSERT_TRUE(ReplacePayload(program, InterleavedPayload()));
    const OutsideFolder outside = RaceOutside(temp / L"outside");
    ASSERT_TRUE(outside.Make());
    const std::wstring parent = temp / L"Apps";
    const std::wstring ready = temp / L"Apps.ready";
    ASSERT_TRUE(CreateDirectories(ready));
    ASSERT_TRUE(MakeDirectoryLink(outside.path, ready + L"\\Orvicap"));

    const auto extractionBegan = WhenAnyFolderChanges({installDir});
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::atomic<bool> swapped{false};
    std::thread racer([&] {
        while (!stop && !extractionBegan()) {
            Sleep(1);
        }
        while (!stop) {
            if (MoveFileW(installDir.c_str(), (installDir + L".moved").c_str())) {
                swapped = MoveFileW(parent.c_str(), (parent + L".moved").c_str()) &&
                          MoveFileW(ready.c_str(), parent.c_str());
                return;
            }
            refused += GetLastError() == ERROR_SHARING_VIOLATION ? 1 : 0;
        }
    });
    const ProcessRunResult run = RunInstallation();
    stop = true;
    racer.join();
    std::cout << "racer: " << refused << " moves refused while held, swapped: " << swapped << std::endl;
    RemoveDirectoryLink((swapped ? parent : ready) + L"\\Orvicap");

    ExpectInstallationEnded(run);
    EXPECT_GE(refused, 1) << "the race did not happen";
    EXPECT_EQ(outside.Changes(), "");
    // Once the installer has let go, after its last file, the move may
    // succeed: the files went with the folder.
    const std::wstring installed = swapped ? temp / L"Apps.moved\\Orvicap.moved" : installDir;
    for (const wchar_t* name : {kUninstallerFileName, kInstallRecordFileName, kIconFileName}) {
        EXPECT_TRUE(FileExists(installed + L"\\" + name)) << WideToUtf8ForTest(name);
    }
}

}  // namespace
