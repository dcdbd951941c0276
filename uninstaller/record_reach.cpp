/*
 * Decides how far the installation record may reach: whether its uninstall entry names this
 * install folder, and whether its main program lies in the install tree. Folders are compared by
 * opening each path without following a final link and comparing the two handles with SameEntry.
 * The tree is searched only when its root is held as owned. JudgeRecordReach stores both answers
 * in the state.
 */
#include "record_reach.h"

#include <windows.h>

#include <vector>

#include "owned_entry.h"
#include "scoped_handles.h"
#include "tree_removal.h"
#include "uninstall_entry.h"

namespace {

// FILE_FLAG_BACKUP_SEMANTICS opens folders; FILE_FLAG_OPEN_REPARSE_POINT
// keeps a link at the end of the path from being followed, so that a
// junction planted where another product was installed cannot pass for this
// installation's folder.
bool OpenForIdentity(const std::wstring& path, ScopedFileHandle& entry)
{
    entry.reset(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return entry.valid();
}

std::wstring FileNameOf(const std::wstring& path)
{
    // Both separators count: "C:\app/bin\tool.exe" gives "tool.exe", and a path without either is
    // its own name.
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool SameFolder(const std::wstring& first, const std::wstring& second)
{
    ScopedFileHandle a;
    ScopedFileHandle b;
    // If the first path cannot be opened, the second is never tried, and either failure gives
    // false.
    return OpenForIdentity(first, a) && OpenForIdentity(second, b) && SameEntry(a.handle, b.handle);
}

bool EntryNamesInstallDir(const std::wstring& subkey, const std::wstring& installDir)
{
    std::wstring location;
    return !subkey.empty() && ReadInstallLocation(subkey, location) && SameFolder(location, installDir);
}

bool TreeHoldsFileNamed(const std::wstring& installDir, const std::wstring& excludedPath,
                        const std::wstring& fileName)
{
    HeldFolder root;
    // An empty name is refused before the tree is walked.
    if (fileName.empty() || HoldFolderToRemove(installDir, root) != EntryCheck::Owned) {
        return false;
    }
    std::vector<FileEntry> files;
    CollectFiles(installDir, excludedPath, files);
    for (const FileEntry& file : files) {
        // Listed links are skipped, so a link named like the program cannot make it count as
        // installed.
        if (!IsListedLink(file) && SamePathText(FileNameOf(file.path), fileName)) {
            return true;
        }
    }
    return false;
}

void JudgeRecordReach(UninstallerState& state)
{
    state.entryIsOwn = EntryNamesInstallDir(state.arpSubkey, state.installDir);
    state.mainExeInstalled = TreeHoldsFileNamed(state.installDir, state.selfPath, state.mainExe);
}
