#include "dll_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native_dll_override.h"
#include "process_driver.h"
#include "test_files.h"

namespace {

constexpr DWORD kProbeTimeoutMs = 20000;
constexpr DWORD kLoaded = 0;
constexpr DWORD kNotLoaded = 3;

const wchar_t* const kSystemLibraries[] = {L"gdiplus.dll", L"version.dll"};
// A name no system DLL has, planted in the current directory only.
constexpr wchar_t kCurrentDirectoryPlant[] = L"orvicap_plant.dll";

std::wstring SystemDirectoryForTest()
{
    wchar_t directory[MAX_PATH] = {};
    GetSystemDirectoryW(directory, MAX_PATH);
    return directory;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring Lower(std::wstring text)
{
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

TEST(DllSearch, WithTheSearchFlagsSystemLibrariesAreSearchedInSystem32Only)
{
    const SystemLibraryLoad load = HowToLoadSystemLibrary(L"gdiplus.dll", true);
    EXPECT_EQ(load.fileName, L"gdiplus.dll");
    EXPECT_EQ(load.flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// Where KB2533623 is missing, LoadLibraryExW refuses every
// LOAD_LIBRARY_SEARCH_* flag: the load must name System32 itself.
TEST(DllSearch, WithoutTheSearchFlagsSystemLibrariesAreLoadedByFullSystem32Path)
{
    for (const wchar_t* name : kSystemLibraries) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const SystemLibraryLoad load = HowToLoadSystemLibrary(name, false);
        EXPECT_EQ(load.fileName, SystemDirectoryForTest() + L"\\" + name);
        EXPECT_EQ(load.flags & 0xFF00u, 0u) << "a LOAD_LIBRARY_SEARCH_* flag: " << load.flags;
        EXPECT_EQ(load.flags, static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH));
    }
}

// The probe in a folder holding planted gdiplus.dll and version.dll, started
// with another folder holding orvicap_plant.dll as its current directory.
// Each planted copy leaves "<its path>.loaded" when loaded.
struct PlantedDllsTest : testing::Test {
    ScopedTempDir temp;
    std::wstring programFolder = temp / L"program";
    std::wstring currentFolder = temp / L"current";
    // A name of its own: Wine's preference for native DLLs is kept per
    // program name, and the test of the other architecture may run meanwhile.
    std::wstring probeName = L"dll_search_probe_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    std::wstring probe = programFolder + L"\\" + probeName;
    std::vector<std::wstring> plants;

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(programFolder));
        ASSERT_TRUE(CreateDirectories(currentFolder));
        ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\dll_search_probe.exe").c_str(), probe.c_str(), FALSE));
        for (const wchar_t* name : kSystemLibraries) {
            Plant(programFolder + L"\\" + name);
        }
        Plant(currentFolder + L"\\" + kCurrentDirectoryPlant);
    }

    void Plant(const std::wstring& path)
    {
        ASSERT_TRUE(CopyFileW((ModuleDirectory() + L"\\planted_library.dll").c_str(), path.c_str(), FALSE));
        plants.push_back(path);
    }

    std::vector<std::wstring> Marks() const
    {
        std::vector<std::wstring> marks;
        for (const std::wstring& plant : plants) {
            if (FileExists(plant + L".loaded")) {
                marks.push_back(plant);
            }
        }
        return marks;
    }

    void ClearMarks() const
    {
        for (const std::wstring& plant : plants) {
            DeleteFileW((plant + L".loaded").c_str());
        }
    }

    ProcessRunResult RunProbe(const std::wstring& arguments) const
    {
        ProcessRunOptions options;
        options.applicationPath = probe;
        options.commandLine = L"\"" + probe + L"\" " + arguments;
        options.currentDirectory = currentFolder;
        options.timeoutMs = kProbeTimeoutMs;
        return RunProcess(options);
    }
};

struct LoadCase {
    const char* what;
    std::wstring arguments;
    DWORD exitCode;
    std::wstring loadedFrom;  // the folder of the loaded DLL; empty when none loads
};

TEST_F(PlantedDllsTest, SystemLibrariesComeFromSystem32AndTheCurrentDirectoryIsNotSearched)
{
    // Wine prefers its own gdiplus and version wherever native copies lie;
    // told to prefer native ones, it searches for them the way Windows does.
    ScopedNativeDll nativeGdiplus(probeName, L"gdiplus");
    ScopedNativeDll nativeVersion(probeName, L"version");
    const std::wstring system = SystemDirectoryForTest();
    const LoadCase cases[] = {
        // Without the first step the plants are found: the cases below could fail.
        {"control: gdiplus.dll by name", L"--by-name gdiplus.dll", kLoaded, programFolder},
        {"control: version.dll by name", L"--by-name version.dll", kLoaded, programFolder},
        {"control: the current directory", L"--by-name orvicap_plant.dll", kLoaded, currentFolder},
        {"without the update: gdiplus.dll", L"--without-update --restrict --system gdiplus.dll", kLoaded, system},
        {"without the update: version.dll", L"--without-update --restrict --system version.dll", kLoaded, system},
        {"without the update: the current directory", L"--without-update --restrict --by-name orvicap_plant.dll",
         kNotLoaded, L""},
        {"with the update: gdiplus.dll", L"--restrict --system gdiplus.dll", kLoaded, system},
        {"with the update: version.dll", L"--restrict --system version.dll", kLoaded, system},
        {"with the update: the current directory", L"--restrict --by-name orvicap_plant.dll", kNotLoaded, L""},
    };
    for (const LoadCase& row : cases) {
        SCOPED_TRACE(row.what);
        ClearMarks();
        const ProcessRunResult run = RunProbe(row.arguments);
        ASSERT_TRUE(run.exited) << "started: " << run.started << ", error " << run.startError;
        EXPECT_EQ(run.exitCode, row.exitCode);
        const std::wstring loaded = run.debugPieces.empty() ? L"" : run.debugPieces.front();
        EXPECT_EQ(Lower(FolderOf(loaded)), Lower(row.loadedFrom)) << testing::PrintToString(loaded);
        const bool plantExpected = row.loadedFrom == programFolder || row.loadedFrom == currentFolder;
        EXPECT_EQ(!Marks().empty(), plantExpected) << testing::PrintToString(Marks());
    }
}

}  // namespace
