// Loads a DLL the way the programs do, for the DLL search tests:
//   dll_search_probe [--without-update] [--restrict] (--system NAME | --by-name NAME)
// --without-update acts as on a Windows without KB2533623, --restrict takes
// the programs' first step (RestrictDllSearch), --system loads NAME through
// LoadSystemLibrary and --by-name through LoadLibraryW, as a system DLL
// loading it by name would.  The loaded DLL's full path goes to the
// debugger output.  Exit code 0 when NAME was loaded, 3 when it was not, 1
// for a command line it does not know.
#include <windows.h>

#include <string>

#include "dll_search.h"

namespace {

constexpr int kLoaded = 0;
constexpr int kUsage = 1;
constexpr int kNotLoaded = 3;

int Report(HMODULE module)
{
    if (module == nullptr) {
        return kNotLoaded;
    }
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    OutputDebugStringW(path);
    return kLoaded;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int next = 1;
    for (; next < argc; ++next) {
        const std::wstring option = argv[next];
        if (option == L"--without-update") {
            ActAsWithoutDefaultDllDirectoriesForTesting();
        } else if (option == L"--restrict") {
            RestrictDllSearch();
        } else {
            break;
        }
    }
    if (next + 2 != argc) {
        return kUsage;
    }
    const std::wstring how = argv[next];
    const wchar_t* name = argv[next + 1];
    if (how == L"--system") {
        return Report(LoadSystemLibrary(name));
    }
    if (how == L"--by-name") {
        return Report(LoadLibraryW(name));
    }
    return kUsage;
}
