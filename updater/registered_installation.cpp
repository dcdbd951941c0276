#include "registered_installation.h"

#include <windows.h>

#include "directory_identity.h"
#include "uninstall_entry.h"
#include "updater_constants.h"

namespace {

// Another process may hold a folder open for deletion, which a hold that
// refuses others the deletion cannot share; such a folder is still judged.
EntryCheck HoldFolderSharingWhatOthersNeed(const std::wstring& path, HeldFolder& folder)
{
    const EntryCheck check = HoldRootFolder(path, folder);
    if (check != EntryCheck::Missing) {
        return check;
    }
    return OpenOwnedRoot(path, kHoldFolderAccess, kShareAll, folder.hold, folder.finalPath);
}

}  // namespace

bool ReadRegisteredInstallLocation(std::wstring& location)
{
    return ReadInstallLocation(kUninstallEntryName, location) && !location.empty();
}

bool HoldRegisteredInstallRoot(const std::wstring& installRoot, HeldFolder& root)
{
    std::wstring registered;
    return ReadRegisteredInstallLocation(registered) &&
           HoldFolderSharingWhatOthersNeed(installRoot, root) == EntryCheck::Owned &&
           IsSameDirectory(root.hold.handle, registered);
}
