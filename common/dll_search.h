#pragma once

#include <windows.h>

#include <string>

// Where the programs take their DLLs from.  They run elevated from folders
// other software can write to (a download folder, the install directory), so
// no DLL may come from beside them or from the current directory.
//
// SetDefaultDllDirectories and the LOAD_LIBRARY_SEARCH_* flags came with
// Windows 8; Windows 7 SP1 and Vista SP2 have them only with update
// KB2533623.  Imported statically, the function would keep the programs from
// starting at all where the update is missing, so it is looked up instead,
// and without it the programs keep what those systems allow.

// The first step of every program: only System32 is searched where the
// system offers that; elsewhere the current directory is taken out of the
// search.
void RestrictDllSearch();

// What LoadLibraryExW is given for a DLL that must come from System32.
struct SystemLibraryLoad {
    std::wstring fileName;  // empty when System32's path could not be read
    DWORD flags = 0;
};

// With the search flags: the bare name, searched for in System32 only.
// Without them: System32's full path, and the DLLs it imports searched for
// from System32 first rather than from beside the program.
SystemLibraryLoad HowToLoadSystemLibrary(const wchar_t* name, bool searchFlagsAvailable);

// A DLL that Windows does not always take from System32 (gdiplus.dll,
// version.dll), taken from System32 and nowhere else; null when it is
// missing there.  The caller frees it.
HMODULE LoadSystemLibrary(const wchar_t* name);

// From now on this process acts as on a Windows without KB2533623, for tests
// of that path on systems that have the update.
void ActAsWithoutDefaultDllDirectoriesForTesting();
