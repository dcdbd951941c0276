#include "registered_installation.h"

#include <windows.h>

#include "directory_identity.h"
#include "updater_constants.h"

namespace {

// RegGetValueW opens and closes the key itself, so no key handle is left to
// release; it also guarantees the text its terminator.
LSTATUS QueryInstallLocation(wchar_t* buffer, DWORD& size)
{
    return RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKeyPath, kInstallLocationValue,
                        RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, buffer, &size);
}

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
    DWORD size = 0;
    if (QueryInstallLocation(nullptr, size) != ERROR_SUCCESS) {
        return false;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (QueryInstallLocation(text.data(), size) != ERROR_SUCCESS) {
        return false;  // rewritten longer meanwhile
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    if (text.empty()) {
        return false;
    }
    location = text;
    return true;
}

bool HoldRegisteredInstallRoot(const std::wstring& installRoot, HeldFolder& root)
{
    std::wstring registered;
    return ReadRegisteredInstallLocation(registered) &&
           HoldFolderSharingWhatOthersNeed(installRoot, root) == EntryCheck::Owned &&
           IsSameDirectory(root.hold.handle, registered);
}
