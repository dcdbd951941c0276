#include "uninstall_mode.h"

#include <windows.h>

#include "install_dir_check.h"
#include "install_pipeline.h"
#include "install_record.h"
#include "installer_constants.h"
#include "system_command.h"
#include "system_paths.h"
#include "tree_removal.h"
#include "uninstall_entry.h"

namespace {

bool UserConfirmsRemoval()
{
    const std::wstring question = std::wstring(kConfirmTextBeforeName) + kProductId + kConfirmTextAfterName;
    // No is the default button, so Enter declines.
    return MessageBoxW(nullptr, question.c_str(), kProductId, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

// The installer lies wherever it was downloaded to, not in the install
// directory: only its own file goes.  The result is not examined: the
// completion box is shown whatever happens here.
void StartSelfDeletion(const std::wstring& ownPath)
{
    StartSelfDeletionCommand(ownPath, {});
}

int RunUninstallMode()
{
    std::wstring installDir;
    std::wstring removableDir;
    // The entry is only a registry value: a relative path or a drive root
    // would hand the whole-tree deletion below something that is not an
    // installation, so such an entry counts as none.  A path from the root
    // of the current drive is deleted by the full path it resolved to.
    if (!FindInstalledDir(installDir) || !ResolveDeletableInstallDir(installDir, removableDir)) {
        MessageBoxW(nullptr, kNothingToUninstallMessage, kProductId, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!UserConfirmsRemoval()) {
        return 0;
    }
    StopApplication();
    // The directory comes from the registry and this program runs
    // elevated: no link in it may let the deletion reach a folder outside
    // the installation.  Files still in use stay, with the directories that
    // hold them; that is not reported.
    DeleteDirectoryTree(removableDir);
    // The key goes even when files of the directory could not be deleted.
    DeleteUninstallEntry(kProductId);
    StartSelfDeletion(OwnProgramPath());
    MessageBoxW(nullptr, kUninstallCompleteMessage, kProductId, MB_OK | MB_ICONINFORMATION);
    return 0;
}
