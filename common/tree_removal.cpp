#include "tree_removal.h"

#include <cwchar>

namespace {

bool IsReparsePoint(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsDirectory(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens the entry at a final path for deletion and deletes it when it is a
// plain file or a link standing exactly there.  A folder is left to the
// bottom-up pass; anything reached through a link stays.
void DeleteEntryAt(const std::wstring& finalPath)
{
    ScopedFileHandle entry;
    const EntryCheck check = OpenOwnedEntry(finalPath, kDeleteAccess, kShareAll, entry);
    if (check == EntryCheck::Link || (check == EntryCheck::Owned && !IsFolder(entry.handle))) {
        RunBeforeActHook(finalPath);
        DeleteOwnedEntry(entry.handle);  // a file in use simply stays
    }
}

// Deletes the link standing at the path as the link; nothing when no link
// stands there.  (Wine opens what a link leads to, so there it stays.)
void DeleteLinkItself(const std::wstring& path)
{
    ScopedFileHandle link(CreateFileW(path.c_str(), kDeleteAccess, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FILE_BASIC_INFO basic{};
    if (link.valid() && GetFileInformationByHandleEx(link.handle, FileBasicInfo, &basic, sizeof(basic)) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DeleteOwnedEntry(link.handle);
    }
}

// Deletes a held folder once it has been emptied.  The hold cannot do it:
// with DELETE access it would keep others (FindFirstFileW under Wine among
// them) from listing the folder.  So the hold is given up and the folder
// judged again on a handle that may delete it; removing an empty folder is
// all such a deletion can do, so a folder swapped in meanwhile loses nothing.
void DeleteHeldFolder(ScopedFileHandle& folder, const std::wstring& finalPath)
{
    folder.reset(INVALID_HANDLE_VALUE);
    ScopedFileHandle again;
    if (OpenOwnedEntry(finalPath, kDeleteAccess, kShareAll, again) == EntryCheck::Owned && IsFolder(again.handle)) {
        RunBeforeActHook(finalPath);
        DeleteOwnedEntry(again.handle);  // fails while something stays inside
    }
}

// One entry of a folder as its listing named it.
struct ListedName {
    std::wstring name;
    bool isDirectory = false;
};

std::vector<ListedName> ListNames(const std::wstring& folder)
{
    std::vector<ListedName> names;
    ForEachListedEntry(folder, [&](const std::wstring& name, const WIN32_FIND_DATAW& found) {
        names.push_back(ListedName{name, IsDirectory(found.dwFileAttributes)});
        return true;
    });
    return names;
}

// A folder of the bottom-up removal on its way down: held, with what its
// listing named still to be removed.
struct FolderToEmpty {
    std::wstring spelled;
    std::wstring finalPath;
    ScopedFileHandle hold;
    std::vector<ListedName> entries;
    size_t next = 0;
};

// Holds the folder (no renaming by others) for as long as what lies in it
// goes.  Where another program has it open for deletion, it cannot be held;
// its contents still go, each judged by its own handle.  False when there is
// nothing to empty: a link (removed as the link) or no plain folder.
bool StartEmptying(FolderToEmpty& folder)
{
    EntryCheck check = OpenOwnedEntry(folder.finalPath, kHoldFolderAccess, kHoldShare, folder.hold);
    if (check == EntryCheck::Missing) {
        check = OpenOwnedEntry(folder.finalPath, kHoldFolderAccess, kShareAll, folder.hold);
    }
    if (check == EntryCheck::Link) {
        folder.hold.reset(INVALID_HANDLE_VALUE);  // its sharing would refuse the deleting open
        DeleteEntryAt(folder.finalPath);
        return false;
    }
    if (check != EntryCheck::Owned || !IsFolder(folder.hold.handle)) {
        return false;
    }
    folder.entries = ListNames(folder.finalPath);
    return true;
}

// Removes the folder and everything below it, deepest first; each folder is
// deleted once emptied, which fails while something stays inside.  The walk
// keeps its folders in a list rather than on the stack, so no depth of tree
// can exhaust the stack; below the longest path the system opens (32,767
// characters), folders cannot be opened and stay, with what holds them.
void RemoveFolderBottomUp(const std::wstring& spelled, const std::wstring& finalPath,
                          const std::wstring& excludedPath)
{
    std::vector<FolderToEmpty> path;
    path.push_back(FolderToEmpty{spelled, finalPath, {}, {}, 0});
    if (!StartEmptying(path.back())) {
        return;
    }
    while (!path.empty()) {
        FolderToEmpty& folder = path.back();
        if (folder.next == folder.entries.size()) {
            DeleteHeldFolder(folder.hold, folder.finalPath);
            path.pop_back();
            continue;
        }
        const ListedName entry = folder.entries[folder.next++];
        const std::wstring spelledChild = folder.spelled + L"\\" + entry.name;
        const std::wstring childFinalPath = folder.finalPath + L"\\" + entry.name;
        if (SamePathText(spelledChild, excludedPath)) {
            continue;
        }
        if (!entry.isDirectory) {
            DeleteEntryAt(childFinalPath);
            continue;
        }
        path.push_back(FolderToEmpty{spelledChild, childFinalPath, {}, {}, 0});
        if (!StartEmptying(path.back())) {
            path.pop_back();
        }
    }
}

// The final path of a listed entry: where it lies below the root's final
// path, spelled as the listing below the root's own spelling named it.
bool FinalPathOfEntry(const std::wstring& directory, const HeldFolder& root, const std::wstring& path,
                      std::wstring& finalPath)
{
    const size_t length = directory.size();
    if (root.finalPath.empty() || path.size() <= length || path[length] != L'\\' ||
        !SamePathText(path.substr(0, length), directory)) {
        return false;
    }
    finalPath = root.finalPath + path.substr(length);
    return true;
}

}  // namespace

EntryCheck HoldFolderToRemove(const std::wstring& directory, HeldFolder& root)
{
    EntryCheck check = OpenOwnedRoot(directory, kHoldFolderAccess, kHoldShare, root.hold, root.finalPath);
    if (check == EntryCheck::Missing) {
        check = OpenOwnedRoot(directory, kHoldFolderAccess, kShareAll, root.hold, root.finalPath);
    }
    // A link an administrator made may lead to a whole volume: that is
    // never one installation's to delete.
    if (check == EntryCheck::Owned && !root.finalPath.empty() && root.finalPath.back() == L'\\') {
        check = EntryCheck::Refused;
    }
    if (check != EntryCheck::Owned) {
        root.finalPath.clear();
    }
    return check;
}

namespace {

// A folder of the listing on its way down, with its entries still to visit.
struct FolderToList {
    std::wstring path;
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

FolderToList ListFolder(const std::wstring& path)
{
    FolderToList folder{path, {}, 0};
    ForEachListedEntry(path, [&](const std::wstring&, const WIN32_FIND_DATAW& found) {
        folder.entries.push_back(found);
        return true;
    });
    return folder;
}

FileEntry ListedFileEntry(const std::wstring& path, const WIN32_FIND_DATAW& found)
{
    unsigned long long size = IsDirectory(found.dwFileAttributes)
                                  ? 0
                                  : (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    const DWORD tag = IsReparsePoint(found.dwFileAttributes) ? found.dwReserved0 : 0;
    return FileEntry{path, size, found.dwFileAttributes, tag};
}

}  // namespace

bool IsListedLink(const FileEntry& entry)
{
    return IsReparsePoint(entry.attributes) && (entry.reparseTag == 0 || IsReparseTagNameSurrogate(entry.reparseTag));
}

// Depth first in listing order, with the folders on the way down kept in a
// list rather than on the stack, so that no depth of tree can exhaust it.
void CollectFiles(const std::wstring& directory, const std::wstring& excludedPath, std::vector<FileEntry>& files)
{
    std::vector<FolderToList> path;
    path.push_back(ListFolder(directory));
    while (!path.empty()) {
        FolderToList& folder = path.back();
        if (folder.next == folder.entries.size()) {
            path.pop_back();
            continue;
        }
        const WIN32_FIND_DATAW& found = folder.entries[folder.next++];
        const std::wstring child = folder.path + L"\\" + found.cFileName;
        if (SamePathText(child, excludedPath)) {
            continue;
        }
        // A junction or directory link may lead out of the tree: it is
        // listed itself, never descended into.
        if (IsDirectory(found.dwFileAttributes) && !IsReparsePoint(found.dwFileAttributes)) {
            path.push_back(ListFolder(child));  // invalidates folder
            continue;
        }
        files.push_back(ListedFileEntry(child, found));
    }
}

void DeleteTreeEntry(const std::wstring& directory, const HeldFolder& root, const FileEntry& entry)
{
    std::wstring finalPath;
    if (FinalPathOfEntry(directory, root, entry.path, finalPath)) {
        DeleteEntryAt(finalPath);
    }
}

void DeleteRemainingDirectories(const std::wstring& directory, const HeldFolder& root,
                                const std::wstring& excludedPath)
{
    if (root.finalPath.empty()) {
        return;
    }
    ForEachListedEntry(root.finalPath, [&](const std::wstring& name, const WIN32_FIND_DATAW& found) {
        const std::wstring spelled = directory + L"\\" + name;
        if (!SamePathText(spelled, excludedPath) && IsDirectory(found.dwFileAttributes)) {
            RemoveFolderBottomUp(spelled, root.finalPath + L"\\" + name, excludedPath);
        }
        return true;
    });
}

void DeleteHeldTree(const std::wstring& directory, HeldFolder& root)
{
    if (root.finalPath.empty()) {
        return;
    }
    std::vector<FileEntry> entries;
    CollectFiles(directory, std::wstring(), entries);
    for (const FileEntry& entry : entries) {
        DeleteTreeEntry(directory, root, entry);
    }
    DeleteRemainingDirectories(directory, root, std::wstring());
    DeleteHeldFolder(root.hold, root.finalPath);
}

void DeleteDirectoryTree(const std::wstring& directory)
{
    HeldFolder root;
    const EntryCheck check = HoldFolderToRemove(directory, root);
    if (check == EntryCheck::Owned) {
        DeleteHeldTree(directory, root);
    }
    // Listing a link would list its target's files: a link no administrator
    // made only goes itself.  One an administrator made at a moved
    // installation's old place goes too, once what it led to is gone.
    if (check == EntryCheck::Owned || check == EntryCheck::Link) {
        DeleteLinkItself(FullPathWithoutTrailingSeparators(directory));
    }
}
