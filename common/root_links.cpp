#include "root_links.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "program_files.h"

namespace {

constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// What a link is judged by: its attributes and its owner.
constexpr DWORD kLookAccess = FILE_READ_ATTRIBUTES | READ_CONTROL;

bool& OwnersTrustedForTesting()
{
    static bool trusted = false;
    return trusted;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

// Splits "C:\a\b" into "\\?\C:\" and "a\b", "\\host\share\a" into
// "\\?\UNC\host\share" and "a"; false for any other form.
bool SplitVolume(const std::wstring& fullPath, std::wstring& volume, std::wstring& rest)
{
    const std::wstring path = WithoutLongPathPrefix(fullPath);
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
        volume = WithLongPathPrefix(path.substr(0, 3));
        rest = path.substr(3);
        return true;
    }
    if (path.rfind(L"\\\\", 0) != 0) {
        return false;
    }
    const size_t server = path.find(L'\\', 2);
    const size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
    if (server == std::wstring::npos) {
        return false;
    }
    volume = WithLongPathPrefix(path.substr(0, share));
    rest = share == std::wstring::npos ? std::wstring() : path.substr(share + 1);
    return true;
}

bool IsLinkAttributes(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The handle shows the link itself on Windows; Wine opens what a link leads
// to, but still reports the path as a link.
bool IsLink(HANDLE opened, const std::wstring& path)
{
    FILE_BASIC_INFO basic{};
    const bool handleShowsLink = GetFileInformationByHandleEx(opened, FileBasicInfo, &basic, sizeof(basic)) &&
                                 (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    return handleShowsLink || IsLinkAttributes(GetFileAttributesW(path.c_str()));
}

bool IsAdministrativeAccount(PSID sid)
{
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid)) {
        return true;
    }
    ScopedLocalMemory<PSID> trustedInstaller;
    return ConvertStringSidToSidW(kTrustedInstaller, &trustedInstaller.pointer) &&
           EqualSid(sid, trustedInstaller.pointer) != 0;
}

bool OwnedByAdministration(HANDLE link)
{
    if (OwnersTrustedForTesting()) {
        return true;
    }
    PSID owner = nullptr;
    ScopedLocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    return GetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &descriptor.pointer) == ERROR_SUCCESS &&
           owner != nullptr && IsAdministrativeAccount(owner);
}

// Where an existing entry of the path lies once a trusted link is followed,
// or the entry itself when it is no link.
std::wstring FinalPathFollowing(const std::wstring& path)
{
    ScopedFileHandle followed(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return followed.valid() ? FinalPathOf(followed.handle) : std::wstring();
}

ScopedFileHandle OpenToLook(const std::wstring& path)
{
    constexpr DWORD kNoFollow = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    ScopedFileHandle entry(CreateFileW(path.c_str(), kLookAccess, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
    if (!entry.valid() && GetLastError() == ERROR_ACCESS_DENIED) {
        // Without the right to read its owner, a link can still be trusted
        // for where it stands.
        entry.reset(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, kNoFollow,
                                nullptr));
    }
    return entry;
}

}  // namespace

EntryCheck ResolveRootPath(const std::wstring& fullPath, std::wstring& resolved)
{
    std::wstring rest;
    if (!SplitVolume(fullPath, resolved, rest)) {
        resolved = fullPath;
        return EntryCheck::Owned;
    }
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) {
            end = rest.size();
        }
        const std::wstring parent = resolved;
        const std::wstring next = Join(parent, rest.substr(start, end - start));
        const bool last = end >= rest.size();
        start = end + 1;
        ScopedFileHandle entry = OpenToLook(next);
        if (!entry.valid()) {
            // Not there (yet): what follows is taken as spelled.
            resolved = start < rest.size() ? Join(next, rest.substr(start)) : next;
            return EntryCheck::Owned;
        }
        if (IsLink(entry.handle, next)) {
            if (!LiesInProgramFiles(parent) && !OwnedByAdministration(entry.handle)) {
                return last ? EntryCheck::Link : EntryCheck::Elsewhere;
            }
            resolved = FinalPathFollowing(next);
        } else {
            resolved = FinalPathOf(entry.handle);
        }
        // A volume that gives no drive-letter final path: the path as
        // spelled, judged later in the form below its device.
        if (resolved.empty()) {
            resolved = next;
        }
    }
    return EntryCheck::Owned;
}

std::wstring FolderBehindTrustedLink(const std::wstring& path)
{
    const std::wstring full = FullPathWithoutTrailingSeparators(path);
    std::wstring resolved;
    if (!IsLinkPath(full) || ResolveRootPath(full, resolved) != EntryCheck::Owned) {
        return {};
    }
    return WithoutLongPathPrefix(resolved);
}

bool IsLinkPath(const std::wstring& fullPath)
{
    return IsLinkAttributes(GetFileAttributesW(fullPath.c_str()));
}

void TrustLinkOwnersForTesting(bool trusted)
{
    OwnersTrustedForTesting() = trusted;
}
