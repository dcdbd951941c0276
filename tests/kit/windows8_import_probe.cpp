// Imports SetDefaultDllDirectories, which Windows 7 SP1 lacks without update
// KB2533623, and GetTickCount, which it has but the table of known functions
// does not list: the import check must reject both.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) && GetTickCount() != 0 ? 0 : 1;
}
