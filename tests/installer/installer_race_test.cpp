#include "installer_program_fixture.h"

#include <iostream>
#include <memory>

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
    size_t clicks = 0;
    bool failureAnswered = false;
    ProcessRunOptions options = Options(L"", program);
    options.timeoutMs = kRaceLimitMs;
    auto install = TickAndInstall(clicks);
    // A failed installation leaves the window open for another try: it is
    // closed as a person would close it.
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
    const ProcessRunResult run = RunProcess(options);
    racer.Stop();
    std::cout << "installer ran " << GetTickCount64() - began << " ms; racer: " << racer.Counts() << std::endl;

    ASSERT_TRUE(run.exited) << "still running at the time limit";
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(clicks, 2u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_TRUE(run.boxes[0].text == kInstallCompleteMessage || run.boxes[0].text == kExtractionFailedMessage)
        << WideToUtf8ForTest(run.boxes[0].text);
    EXPECT_GE(racer.Swaps(), 1) << "no folder was swapped: the race did not happen";
    EXPECT_EQ(outside.Changes(), "");
}

}  // namespace
