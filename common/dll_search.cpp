#include "dll_search.h"

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD directoryFlags);

bool actingAsWithoutDefaultDllDirectories = false;

// The update that brought SetDefaultDllDirectories taught LoadLibraryExW the
// LOAD_LIBRARY_SEARCH_* flags at the same time: where the function is
// missing, those flags are refused as invalid parameters too.
SetDefaultDllDirectoriesFunction FindSetDefaultDllDirectories()
{
    if (actingAsWithoutDefaultDllDirectories) {
        return nullptr;
    }
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr));
}

std::wstring SystemDirectoryPath()
{
    wchar_t directory[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(directory, length) : std::wstring();
}

}  // namespace

void RestrictDllSearch()
{
    SetDefaultDllDirectoriesFunction setDefaultDirectories = FindSetDefaultDllDirectories();
    if (setDefaultDirectories != nullptr && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return;
    }
    // A DLL directory takes the current directory's place in the search.
    // System32 rather than the empty string (used only where System32's path
    // cannot be read), which removes it as well on Windows: Wine takes an
    // empty one for none and keeps searching the current directory.  The
    // program's own folder stays in the search on such a system, nothing
    // short of the update takes it out; the DLLs the programs load at run
    // time are therefore loaded by full path.  The result is not examined:
    // there is nothing better to fall back on.
    SetDllDirectoryW(SystemDirectoryPath().c_str());
}

SystemLibraryLoad HowToLoadSystemLibrary(const wchar_t* name, bool searchFlagsAvailable)
{
    if (searchFlagsAvailable) {
        return {name, LOAD_LIBRARY_SEARCH_SYSTEM32};
    }
    const std::wstring systemDirectory = SystemDirectoryPath();
    if (systemDirectory.empty()) {
        return {};
    }
    // Without LOAD_WITH_ALTERED_SEARCH_PATH the DLLs that this one imports
    // would be searched for in the program's folder first.
    return {systemDirectory + L"\\" + name, LOAD_WITH_ALTERED_SEARCH_PATH};
}

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    const SystemLibraryLoad load = HowToLoadSystemLibrary(name, FindSetDefaultDllDirectories() != nullptr);
    return load.fileName.empty() ? nullptr : LoadLibraryExW(load.fileName.c_str(), nullptr, load.flags);
}

void ActAsWithoutDefaultDllDirectoriesForTesting()
{
    actingAsWithoutDefaultDllDirectories = true;
}
