#include <windows.h>

#include "dll_search.h"
#include "redirection_trust.h"
#include "update_flow.h"
#include "updater_constants.h"

// The arguments the system passes (the show-window value included) are not
// used: the updater reads its own command line.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The updater runs elevated from a folder others may write to: DLLs come
    // from System32, as far as the running Windows allows.
    RestrictDllSearch();
    AskNotToFollowUntrustedJunctions();
    // No input may end the program through an exception; an update that
    // could not go on counts as one that could not start.
    try {
        return RunUpdater(GetCommandLineW());
    } catch (...) {
        return kExitInvalidArguments;
    }
}
