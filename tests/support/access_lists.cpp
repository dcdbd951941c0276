#include "access_lists.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace {

constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                      FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;

std::vector<char> ReadSecurity(const std::wstring& path, SECURITY_INFORMATION what)
{
    DWORD needed = 0;
    GetFileSecurityW(path.c_str(), what, nullptr, 0, &needed);
    std::vector<char> buffer(needed);
    if (needed == 0 || !GetFileSecurityW(path.c_str(), what, buffer.data(), needed, &needed)) {
        buffer.clear();
    }
    return buffer;
}

bool IsTrustedAccount(PSID sid)
{
    if (IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
        return true;
    }
    PSID trustedInstaller = nullptr;
    if (!ConvertStringSidToSidW(kTrustedInstaller, &trustedInstaller)) {
        return false;
    }
    const bool same = EqualSid(sid, trustedInstaller) != 0;
    LocalFree(trustedInstaller);
    return same;
}

}  // namespace

bool OthersMayChange(const std::wstring& path)
{
    std::vector<char> security = ReadSecurity(path, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
    if (security.empty()) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    if (!GetSecurityDescriptorDacl(security.data(), &present, &dacl, &defaulted) ||
        !GetSecurityDescriptorOwner(security.data(), &owner, &defaulted)) {
        return false;
    }
    if (!present || dacl == nullptr) {
        return true;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)) || header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue;
        }
        auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        PSID grantee = &allowed->SidStart;
        const bool isOwner = owner != nullptr && EqualSid(grantee, owner);
        if ((allowed->Mask & kChangeRights) != 0 && !IsTrustedAccount(grantee) && !isOwner) {
            return true;
        }
    }
    return false;
}

bool OwnedByAdministrators(const std::wstring& path)
{
    std::vector<char> security = ReadSecurity(path, OWNER_SECURITY_INFORMATION);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    return !security.empty() && GetSecurityDescriptorOwner(security.data(), &owner, &defaulted) &&
           owner != nullptr && IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
}

bool ListIsProtected(const std::wstring& path)
{
    std::vector<char> security = ReadSecurity(path, DACL_SECURITY_INFORMATION);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    return !security.empty() && GetSecurityDescriptorControl(security.data(), &control, &revision) &&
           (control & SE_DACL_PROTECTED) != 0;
}

bool LetEveryoneChange(const std::wstring& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;WD)", SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return false;
    }
    const bool set = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
    LocalFree(descriptor);
    return set;
}

std::wstring SecurityText(const std::wstring& path)
{
    std::vector<char> security = ReadSecurity(path, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
    LPWSTR text = nullptr;
    if (security.empty() || !ConvertSecurityDescriptorToStringSecurityDescriptorW(
                                security.data(), SDDL_REVISION_1,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return {};
    }
    std::wstring result = text;
    LocalFree(text);
    return result;
}
