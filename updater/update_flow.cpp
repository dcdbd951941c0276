#include "update_flow.h"

#include <windows.h>

#include "application_wait.h"
#include "directory_identity.h"
#include "registered_installation.h"
#include "restart.h"
#include "staging_cleanup.h"
#include "staging_copy.h"
#include "update_request.h"
#include "updater_constants.h"

namespace {

// Every box of the updater stands alone (no owner window) and only has OK.
void ShowUpdaterMessage(const wchar_t* text, UINT icon)
{
    MessageBoxW(nullptr, text, kUpdaterCaption, MB_OK | icon);
}

void CopyAndClearStagingDir(const std::wstring& stagingDir, HeldFolder& staging, const std::wstring& installRoot)
{
    if (!IsStillStagingDir(stagingDir, staging) || !CopyTree(stagingDir, installRoot, L"")) {
        ShowUpdaterMessage(kPartialCopyMessage, MB_ICONWARNING);
    }
    if (IsStillStagingDir(stagingDir, staging)) {
        DeleteHeldTree(stagingDir, staging);
    }
    staging.hold.reset(INVALID_HANDLE_VALUE);
}

// What the command line asks is checked before the wait, as far as it can be
// without the staging folder; the install directory is held from then on.
bool AcceptRequest(const wchar_t* commandLine, UpdateRequest& request, HeldFolder& installRoot, int& exitCode)
{
    std::vector<std::wstring> arguments;
    if (!SplitCommandLine(commandLine, arguments)) {
        exitCode = kExitInvalidArguments;
        return false;
    }
    request = ParseUpdateArguments(arguments);
    if (!IsValidUpdateRequest(request) || !HoldRegisteredInstallRoot(request.installRoot, installRoot)) {
        ShowUpdaterMessage(kUsageMessage, MB_ICONERROR);
        exitCode = kExitInvalidArguments;
        return false;
    }
    return true;
}

}  // namespace

int RunUpdater(const wchar_t* commandLine)
{
    UpdateRequest request;
    HeldFolder installRoot;
    int exitCode = kExitRestarted;
    if (!AcceptRequest(commandLine, request, installRoot, exitCode)) {
        return exitCode;
    }
    if (!WaitForApplicationExit(request.pid)) {
        ShowUpdaterMessage(kWaitTimedOutMessage, MB_ICONERROR);
        return kExitWaitTimedOut;
    }
    // Gives the exiting application's last file handles time to close.
    Sleep(kPauseBeforeCopyMs);
    // Until the application has ended it may still be writing or renaming its
    // staging folder: only now is it judged, and held to the end of the
    // clean-up.  A staging folder that is not there, cannot be held or is a
    // link has nothing to lay over the install tree: nothing is copied or
    // deleted, and the application that is waiting to come back still does.
    HeldFolder staging;
    if (HoldFolderToRemove(request.stagingDir, staging) == EntryCheck::Owned) {
        if (IsSameOrAncestorDirectory(staging.hold.handle, request.installRoot)) {
            ShowUpdaterMessage(kUsageMessage, MB_ICONERROR);  // clearing it would delete the installation
            return kExitInvalidArguments;
        }
        CopyAndClearStagingDir(request.stagingDir, staging, request.installRoot);
    }
    if (!RestartApplication(RestartTargetOf(request))) {
        ShowUpdaterMessage(kRestartFailedMessage, MB_ICONWARNING);
        return kExitRestartFailed;
    }
    return kExitRestarted;
}
