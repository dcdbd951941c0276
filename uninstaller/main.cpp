#include <windows.h>

#include "dll_search.h"
#include "path_text.h"
#include "redirection_trust.h"
#include "system_paths.h"
#include "uninstaller_entry.h"

// The uninstaller takes no arguments: its install directory is the one it
// lies in.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Runs elevated, often started from a folder others may write to: DLLs
    // come from System32, as far as the running Windows allows.
    RestrictDllSearch();
    AskNotToFollowUntrustedJunctions();
    // No input may end the program through an exception: what could not be
    // done ends it with the failure code instead.
    try {
        return RunUninstaller(instance, ParentFolderOf(OwnProgramPath()));
    } catch (...) {
        return 1;
    }
}
