#include "install_dir_protection.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "program_files.h"
#include "scoped_handles.h"

namespace {

// TrustedInstaller's service SID, spelled out: older systems' SDDL knows no
// alias for it.
#define ORVICAP_TRUSTED_INSTALLER L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"
// Read and execute for Users, as Program Files gives them.
#define ORVICAP_READ_EXECUTE L"0x1200a9"

// The install directory's own list: protected (P), so nothing is inherited
// from the folder above, and passed on to everything inside it (OICI).
constexpr wchar_t kInstallDirSecurity[] =
    L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" ORVICAP_TRUSTED_INSTALLER L")(A;OICI;"
    ORVICAP_READ_EXECUTE L";;;BU)";
// What a folder and a file inside it inherit (ID), and nothing of their own.
constexpr wchar_t kInheritedFolderSecurity[] =
    L"O:BAD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;FA;;;" ORVICAP_TRUSTED_INSTALLER L")(A;OICIID;"
    ORVICAP_READ_EXECUTE L";;;BU)";
constexpr wchar_t kInheritedFileSecurity[] =
    L"O:BAD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;FA;;;" ORVICAP_TRUSTED_INSTALLER L")(A;ID;" ORVICAP_READ_EXECUTE
    L";;;BU)";

#undef ORVICAP_TRUSTED_INSTALLER
#undef ORVICAP_READ_EXECUTE

constexpr DWORD kChangeSecurityAccess = READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES;

using SecurityDescriptor = ScopedLocalMemory<PSECURITY_DESCRIPTOR>;

bool FromText(const wchar_t* sddl, SecurityDescriptor& descriptor)
{
    return ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor.pointer, nullptr);
}

// Sets the owner and the access list of the opened entry; the owner is
// left as it is where the system refuses it, the list is still set.
bool ApplySecurity(HANDLE entry, PSECURITY_DESCRIPTOR descriptor, SECURITY_INFORMATION protection)
{
    SetKernelObjectSecurity(entry, OWNER_SECURITY_INFORMATION, descriptor);  // the list below is what counts
    return SetKernelObjectSecurity(entry, DACL_SECURITY_INFORMATION | protection, descriptor) != 0;
}

// Gives every entry below the folder the inherited list, deepest last,
// with the folders still to visit in a list rather than on the stack.
// Each entry is opened without following a link and judged by its handle;
// links are neither changed nor followed.
void ResetEntriesBelow(const std::wstring& folderFinalPath)
{
    SecurityDescriptor inheritedByFolders;
    SecurityDescriptor inheritedByFiles;
    if (!FromText(kInheritedFolderSecurity, inheritedByFolders) || !FromText(kInheritedFileSecurity, inheritedByFiles)) {
        return;
    }
    std::vector<std::wstring> folders{folderFinalPath};
    while (!folders.empty()) {
        const std::wstring folder = folders.back();
        folders.pop_back();
        ForEachListedEntry(folder, [&](const std::wstring& name, const WIN32_FIND_DATAW&) {
            const std::wstring path = folder + L"\\" + name;
            ScopedFileHandle entry;
            if (OpenOwnedEntry(path, kChangeSecurityAccess, kShareAll, entry) != EntryCheck::Owned) {
                return true;
            }
            const bool isFolder = IsFolder(entry.handle);
            ApplySecurity(entry.handle, isFolder ? inheritedByFolders.pointer : inheritedByFiles.pointer,
                          UNPROTECTED_DACL_SECURITY_INFORMATION);  // an entry that refuses keeps its list
            if (isFolder) {
                folders.push_back(path);
            }
            return true;
        });
    }
}

}  // namespace

void ProtectInstallDir(const HeldFolder& installFolder)
{
    if (installFolder.finalPath.empty() || LiesInProgramFiles(installFolder.finalPath)) {
        return;
    }
    // The hold may not change the list; a second handle on the same folder,
    // judged as the hold was, may.
    ScopedFileHandle folder;
    if (OpenOwnedEntry(installFolder.finalPath, kChangeSecurityAccess, kShareAll, folder) != EntryCheck::Owned ||
        !SameEntry(folder.handle, installFolder.hold.handle)) {
        return;
    }
    // The folder first, so that nothing new can be put in it while what is
    // there is gone through.
    SecurityDescriptor ownList;
    if (FromText(kInstallDirSecurity, ownList) &&
        ApplySecurity(folder.handle, ownList.pointer, PROTECTED_DACL_SECURITY_INFORMATION)) {
        ResetEntriesBelow(installFolder.finalPath);
    }
}
