#include "staging_copy.h"

#include <windows.h>

#include <deque>
#include <vector>

#include "debug_log.h"
#include "owned_entry.h"
#include "path_text.h"
#include "scoped_handles.h"

namespace {

constexpr DWORD kCopyBufferSize = 65536;
// Written while the target is open without sharing, as CopyFileW would.
constexpr DWORD kWriteAccess = GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
// Others may go on reading a staged file, but not change, rename or delete
// it while it is copied.
constexpr DWORD kReadAccess = GENERIC_READ;
constexpr int kAttemptsPerEntry = 2;
// How many levels of the walk hold their two folders (staging and install
// tree) at once.  Each held folder keeps a file open in Wine's server, which
// every program of the session shares; past this many, the levels nearest the
// top are let go and judged again when the walk comes back up to them.
constexpr size_t kMostLevelsHeld = 512;

size_t& MostLevelsHeld()
{
    static size_t most = kMostLevelsHeld;
    return most;
}

BOOL WriteTargetPiece(HANDLE file, const void* bytes, DWORD count, DWORD* written)
{
    return WriteFile(file, bytes, count, written, nullptr);
}

TargetWriter& Writer()
{
    static TargetWriter writer = WriteTargetPiece;
    return writer;
}

// What became of one staged entry.
enum class Outcome {
    Done,       // copied, or for a folder opened and judged
    NotStaged,  // a link, or reached through one: no part of the update
    Failed,
};

struct ListedEntry {
    std::wstring name;
    bool isFolder = false;
};

// One staging folder on the walk's way down, with its install-tree folder.
struct Level {
    size_t relativeEnd = 0;  // the length of the walk's relative path at this folder
    ScopedFileHandle source;
    HeldFolder target;       // its final path is dropped while the level is let go
    bool targetMade = false;  // false: every entry below fails
    std::vector<ListedEntry> entries;
    size_t next = 0;
};

// The copy walks the tree with a list of the folders on its way down instead
// of the call stack: the staging tree is the application's to shape, and no
// depth may end the updater before its clean-up and restart.
struct CopyWalk {
    std::wstring sourceRoot;   // final path of the staging folder at the top
    std::wstring targetRoot;   // final path of the install-tree folder at the top
    std::wstring spelledRoot;  // the install-tree folder as the caller spells it, for the lines
    std::wstring relative;     // of the folder on top of the walk: "", "a", "a\b"
    std::vector<std::wstring> startPath;  // the folders to go through to the first one copied whole
    std::deque<Level> levels;  // a deque keeps references to its levels while more are added
    size_t firstHeld = 0;      // the levels above this one are let go
    bool allCopied = true;
};

std::wstring Below(const std::wstring& root, const std::wstring& relative)
{
    return relative.empty() ? root : root + L"\\" + relative;
}

std::wstring ChildRelative(const std::wstring& relative, const std::wstring& name)
{
    return relative.empty() ? name : JoinPath(relative, name);
}

void Report(CopyWalk& walk, const std::wstring& relative, DWORD error)
{
    WriteDebugLine(CopyFailureText(JoinPath(walk.spelledRoot, relative), error));
    walk.allCopied = false;
}

// A staging entry that opened but is not a plain entry at its place is a link,
// or lies behind one, and is no part of the update; unless the system could
// not name its place at all (a path longer than it can give back), which
// leaves it out of reach rather than out of the update.
Outcome OutcomeOfNotOwned(HANDLE entry, DWORD& error)
{
    if (FinalPathOf(entry).empty()) {
        error = GetLastError();
        return Outcome::Failed;
    }
    return Outcome::NotStaged;
}

// Writes all the bytes.  A write that stops short without failing (Wine's
// does when the drive fills up part way) is followed by one for the rest,
// whose failure then says why.
bool WriteAll(HANDLE target, const char* bytes, DWORD count)
{
    while (count > 0) {
        DWORD written = 0;
        if (!Writer()(target, bytes, count, &written)) {
            return false;
        }
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);  // no room for a single byte more
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

bool CopyData(HANDLE source, HANDLE target)
{
    std::vector<char> buffer(kCopyBufferSize);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(source, start, nullptr, FILE_BEGIN) || !SetEndOfFile(target)) {
        return false;
    }
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source, buffer.data(), kCopyBufferSize, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        if (!WriteAll(target, buffer.data(), read)) {
            return false;
        }
    }
}

// The staged file's attributes and times go with it, as CopyFileW takes them.
bool CopyBasicInfo(HANDLE source, HANDLE target)
{
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(source, FileBasicInfo, &basic, sizeof(basic))) {
        return false;
    }
    basic.ChangeTime.QuadPart = 0;  // left to the system
    basic.FileAttributes &= ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    return SetFileInformationByHandle(target, FileBasicInfo, &basic, sizeof(basic)) != 0;
}

// Writes the file name into the held install-tree folder from the opened
// staged file; sets the error that the diagnostic line reports.
bool WriteTarget(HANDLE source, const HeldFolder& folder, const std::wstring& name, DWORD& error)
{
    ScopedFileHandle target;
    const EntryCheck check = CreateOwnedFileIn(folder, name, kWriteAccess, 0, target);
    if (check == EntryCheck::Missing) {
        error = GetLastError();
        return false;
    }
    if (check != EntryCheck::Owned) {
        error = ERROR_CANT_ACCESS_FILE;  // a link, or a file sharing its data with another name
        return false;
    }
    RunBeforeActHook(folder.finalPath + L"\\" + name);
    if (!CopyData(source, target.handle) || !CopyBasicInfo(source, target.handle)) {
        error = GetLastError();
        return false;
    }
    return true;
}

Outcome TryCopyFile(const std::wstring& sourcePath, const Level& level, const std::wstring& name, DWORD& error)
{
    ScopedFileHandle source;
    const EntryCheck check = OpenOwnedEntry(sourcePath, kReadAccess, FILE_SHARE_READ, source);
    if (check == EntryCheck::Missing) {
        error = GetLastError();
        return Outcome::Failed;
    }
    if (check != EntryCheck::Owned) {
        return OutcomeOfNotOwned(source.handle, error);
    }
    if (!level.targetMade) {
        error = ERROR_PATH_NOT_FOUND;
        return Outcome::Failed;
    }
    return WriteTarget(source.handle, level.target, name, error) ? Outcome::Done : Outcome::Failed;
}

// A read-only target refuses the first attempt.  The second attempt is made
// whether or not an attribute was changed, since a passing lock may be gone.
void ClearReadOnlyTarget(const Level& level, const std::wstring& name)
{
    if (!level.targetMade) {
        return;
    }
    const std::wstring path = level.target.finalPath + L"\\" + name;
    ScopedFileHandle target;
    if (OpenOwnedEntry(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, target) == EntryCheck::Owned) {
        RunBeforeActHook(path);
        ClearReadOnly(target.handle);  // the next attempt shows whether it mattered
    }
}

void CopyStagedFile(CopyWalk& walk, const Level& level, const std::wstring& name)
{
    const std::wstring relative = ChildRelative(walk.relative, name);
    const std::wstring sourcePath = Below(walk.sourceRoot, relative);
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 1; attempt <= kAttemptsPerEntry; ++attempt) {
        if (attempt > 1) {
            ClearReadOnlyTarget(level, name);
        }
        if (TryCopyFile(sourcePath, level, name, error) != Outcome::Failed) {
            return;
        }
    }
    Report(walk, relative, error);
}

// Held as a folder whose entries are read: others may go on reading and
// writing in it but not rename it.  One that another program holds open for
// deletion cannot be held so and is opened sharing that.
Outcome OpenStagedFolder(const std::wstring& path, ScopedFileHandle& folder, DWORD& error)
{
    EntryCheck check = OpenOwnedEntry(path, kHoldFolderAccess, kHoldShare, folder);
    if (check == EntryCheck::Missing) {
        check = OpenOwnedEntry(path, kHoldFolderAccess, kShareAll, folder);
    }
    if (check == EntryCheck::Missing) {
        error = GetLastError();
        return Outcome::Failed;
    }
    return check == EntryCheck::Owned ? Outcome::Done : OutcomeOfNotOwned(folder.handle, error);
}

// The entries to visit in the folder the walk has just entered: all it
// holds, or on the way down to where the copy starts, the next folder only.
void ListEntries(const CopyWalk& walk, Level& level)
{
    const size_t depth = walk.levels.size() - 1;
    if (depth < walk.startPath.size()) {
        level.entries.push_back({walk.startPath[depth], true});
        return;
    }
    const std::wstring folder = Below(walk.sourceRoot, walk.relative);
    ForEachListedEntry(folder, [&](const std::wstring& name, const WIN32_FIND_DATAW& found) {
        level.entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        return true;
    });
}

// The install-tree folder of a new level, made in its parent's folder, which
// is held; reported when it cannot be, and then every entry below it fails.
void MakeTargetFolder(CopyWalk& walk, const Level& parent, Level& level, const std::wstring& name,
                      const std::wstring& relative)
{
    if (!parent.targetMade) {
        Report(walk, relative, ERROR_PATH_NOT_FOUND);
        return;
    }
    const EntryCheck made = CreateOwnedFolderIn(parent.target, name, level.target);
    if (made == EntryCheck::Owned) {
        level.targetMade = true;
        return;
    }
    // A link there, or a path through one, is not written through.
    Report(walk, relative, made == EntryCheck::Missing ? GetLastError() : ERROR_CANT_ACCESS_FILE);
    level.target.finalPath.clear();
}

// Lets go of the folders of the levels nearest the top while too many are held.
void LetGoOfFarLevels(CopyWalk& walk)
{
    while (walk.levels.size() - walk.firstHeld > MostLevelsHeld()) {
        Level& level = walk.levels[walk.firstHeld++];
        level.source.reset(INVALID_HANDLE_VALUE);
        level.target.hold.reset(INVALID_HANDLE_VALUE);
        level.target.finalPath.clear();
    }
}

// Holds the folders of a level that was let go, judged again now that the
// walk is back: a staging folder that cannot be held still has its entries
// judged one by one, an install-tree folder that is no longer a plain folder
// at its place makes the rest of its entries fail.
void HoldAgain(const CopyWalk& walk, Level& level)
{
    OpenOwnedEntry(Below(walk.sourceRoot, walk.relative), kHoldFolderAccess, kHoldShare, level.source);
    if (!level.targetMade) {
        return;
    }
    level.target.finalPath = Below(walk.targetRoot, walk.relative);
    if (OpenOwnedEntry(level.target.finalPath, kHoldFolderAccess, kHoldShare, level.target.hold) != EntryCheck::Owned ||
        !IsFolder(level.target.hold.handle)) {
        level.targetMade = false;
        level.target.hold.reset(INVALID_HANDLE_VALUE);
    }
}

void EnterFolder(CopyWalk& walk, const std::wstring& name)
{
    const std::wstring relative = ChildRelative(walk.relative, name);
    Level& parent = walk.levels.back();
    Level& level = walk.levels.emplace_back();
    DWORD error = ERROR_SUCCESS;
    Outcome opened = Outcome::Failed;
    for (int attempt = 1; attempt <= kAttemptsPerEntry && opened == Outcome::Failed; ++attempt) {
        opened = OpenStagedFolder(Below(walk.sourceRoot, relative), level.source, error);
    }
    const bool isFolder = opened == Outcome::Done && IsFolder(level.source.handle);
    if (!isFolder) {
        walk.levels.pop_back();
        if (opened == Outcome::Failed) {
            Report(walk, relative, error);
        } else if (opened == Outcome::Done) {
            CopyStagedFile(walk, parent, name);  // a file in place of the folder listed
        }
        return;
    }
    MakeTargetFolder(walk, parent, level, name, relative);
    level.relativeEnd = relative.size();
    walk.relative = relative;
    ListEntries(walk, level);
    LetGoOfFarLevels(walk);
}

void LeaveFolder(CopyWalk& walk)
{
    walk.levels.pop_back();
    if (walk.levels.empty()) {
        return;
    }
    walk.relative.resize(walk.levels.back().relativeEnd);
    if (walk.levels.size() - 1 < walk.firstHeld) {
        walk.firstHeld = walk.levels.size() - 1;
        HoldAgain(walk, walk.levels.back());
    }
}

void Walk(CopyWalk& walk)
{
    while (!walk.levels.empty()) {
        Level& level = walk.levels.back();
        if (level.next == level.entries.size()) {
            LeaveFolder(walk);
            continue;
        }
        const ListedEntry entry = level.entries[level.next++];
        if (entry.isFolder) {
            EnterFolder(walk, entry.name);
        } else {
            CopyStagedFile(walk, level, entry.name);
        }
    }
}

std::vector<std::wstring> Components(const std::wstring& relativePath)
{
    std::vector<std::wstring> components;
    size_t start = 0;
    while (start < relativePath.size()) {
        size_t end = relativePath.find(L'\\', start);
        end = end == std::wstring::npos ? relativePath.size() : end;
        if (end > start) {
            components.push_back(relativePath.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

// The top level: both folders as their caller spells them, links refused.
// The install-tree folder that cannot be held makes every entry fail.
bool StartWalk(CopyWalk& walk, const std::wstring& sourceRoot, const std::wstring& targetRoot)
{
    Level& top = walk.levels.emplace_back();
    if (OpenOwnedRoot(sourceRoot, kHoldFolderAccess, kShareAll, top.source, walk.sourceRoot) != EntryCheck::Owned) {
        return false;
    }
    top.targetMade = OpenOwnedRoot(targetRoot, kHoldFolderAccess, kShareAll, top.target.hold,
                                   top.target.finalPath) == EntryCheck::Owned;
    walk.targetRoot = top.targetMade ? top.target.finalPath : std::wstring();
    walk.spelledRoot = targetRoot;
    ListEntries(walk, top);
    return true;
}

}  // namespace

bool CopyTree(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& relativePath)
{
    CopyWalk walk;
    walk.startPath = Components(relativePath);
    if (!StartWalk(walk, sourceRoot, targetRoot)) {
        return true;  // a missing staging directory has nothing to copy
    }
    Walk(walk);
    return walk.allCopied;
}

void SetTargetWriterForTesting(TargetWriter writer)
{
    Writer() = writer != nullptr ? writer : WriteTargetPiece;
}

void SetMostLevelsHeldForTesting(size_t levels)
{
    MostLevelsHeld() = levels != 0 ? levels : kMostLevelsHeld;
}
