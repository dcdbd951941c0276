#include "directory_identity.h"

#include <windows.h>

#include <vector>

#include "owned_entry.h"
#include "path_text.h"
#include "scoped_handles.h"

namespace {

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory.
// Attributes are all that is asked and every sharing mode is granted, so the
// application's own handles are not disturbed.  Links are followed on
// purpose: what counts is the directory they lead to.
HANDLE OpenForIdentity(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Adds the identity of every directory from path up to its root that can be
// opened; returns where the first one that opened resolves to.
std::wstring AddSelfAndAncestors(const std::wstring& path, std::vector<EntryIdentity>& identities)
{
    std::wstring resolved;
    for (std::wstring directory = path; !directory.empty(); directory = ParentFolderOf(directory)) {
        ScopedFileHandle opened(OpenForIdentity(directory));
        EntryIdentity identity;
        if (!opened.valid() || !IdentityOf(opened.handle, identity)) {
            continue;  // a directory not created yet, or one we may not open
        }
        identities.push_back(identity);
        if (resolved.empty()) {
            resolved = FinalPathOf(opened.handle);
        }
    }
    return resolved;
}

// The directory and all above it, both as spelt and as resolved: through a
// link, the directories above the one it leads to hold the installation too.
std::vector<EntryIdentity> IdentitiesOfSelfAndAncestors(const std::wstring& path)
{
    std::vector<EntryIdentity> identities;
    const std::wstring resolved = AddSelfAndAncestors(FullFolderPath(path), identities);
    if (!resolved.empty()) {
        AddSelfAndAncestors(resolved, identities);  // already resolved: what it returns adds nothing
    }
    return identities;
}

}  // namespace

bool IsSameOrAncestorDirectory(HANDLE directory, const std::wstring& path)
{
    EntryIdentity identity;
    if (!IdentityOf(directory, identity)) {
        return false;
    }
    for (const EntryIdentity& above : IdentitiesOfSelfAndAncestors(path)) {
        if (above == identity) {
            return true;
        }
    }
    return false;
}

bool IsSameDirectory(HANDLE directory, const std::wstring& path)
{
    ScopedFileHandle opened(OpenForIdentity(FullFolderPath(path)));
    EntryIdentity expected;
    EntryIdentity found;
    return opened.valid() && IdentityOf(opened.handle, found) && IdentityOf(directory, expected) &&
           found == expected;
}
