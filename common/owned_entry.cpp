#include "owned_entry.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "root_links.h"

namespace {

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders as well as files;
// FILE_FLAG_OPEN_REPARSE_POINT opens a link at the end of the path as the
// link.  (Wine ignores the latter and opens what the link leads to: the final
// path then tells, since it lies elsewhere.)
constexpr DWORD kNoFollowFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD kFirstFinalPathBuffer = 2 * MAX_PATH;

BeforeActHook& Hook()
{
    static BeforeActHook hook;
    return hook;
}

bool& ReadOnlyWritesRefused()
{
    static bool refused = false;
    return refused;
}

bool& DosFormRefused()
{
    static bool refused = false;
    return refused;
}

// Files the tests have marked as reparse points with a tag, by identity.
struct ReparseMark {
    EntryIdentity identity;
    DWORD tag = 0;
};

std::vector<ReparseMark>& ReparseMarks()
{
    static std::vector<ReparseMark> marks;
    return marks;
}

std::vector<ReparseMark>::iterator MarkOf(HANDLE entry)
{
    std::vector<ReparseMark>& marks = ReparseMarks();
    EntryIdentity identity;
    if (marks.empty() || !IdentityOf(entry, identity)) {
        return marks.end();
    }
    return std::find_if(marks.begin(), marks.end(),
                        [&identity](const ReparseMark& mark) { return mark.identity == identity; });
}

// The handle's path in the form flags ask for; empty when the system cannot
// give it.  One call answers for every path that fits the first buffer, as
// nearly all do; each call is a round trip to the file system.
std::wstring QueryFinalPath(HANDLE entry, DWORD flags)
{
    std::wstring path(kFirstFinalPathBuffer, L'\0');
    DWORD needed = GetFinalPathNameByHandleW(entry, path.data(), kFirstFinalPathBuffer, flags);
    if (needed >= kFirstFinalPathBuffer) {
        path.assign(needed, L'\0');
        const DWORD written = GetFinalPathNameByHandleW(entry, path.data(), needed, flags);
        needed = written < needed ? written : 0;
    }
    path.resize(needed);
    return path;
}

// The handle's path below the device it lies on ("\Device\HarddiskVolume3\dir").
std::wstring NtFinalPathOf(HANDLE entry)
{
    return QueryFinalPath(entry, FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
}

constexpr wchar_t kUncDevice[] = L"\\Device\\Mup\\";

// A final path in the drive-letter form ("\\?\R:\dir", "\\?\UNC\host\share")
// turned into the form below its device, as the system names that drive;
// empty when it cannot be.
std::wstring NtFormOf(const std::wstring& finalPath)
{
    if (StartsWithPathText(finalPath, kLongUncPrefix)) {
        return kUncDevice + finalPath.substr(wcslen(kLongUncPrefix));
    }
    const size_t driveEnd = wcslen(kLongPathPrefix) + 2;
    if (!StartsWithPathText(finalPath, kLongPathPrefix) || finalPath.size() < driveEnd || finalPath[driveEnd - 1] != L':') {
        return {};
    }
    const std::wstring drive = finalPath.substr(driveEnd - 2, 2);
    wchar_t device[MAX_PATH] = {};
    if (QueryDosDeviceW(drive.c_str(), device, MAX_PATH) == 0) {
        return {};
    }
    return device + finalPath.substr(driveEnd);
}

// The path with every short (8.3) name spelled out, as final paths spell
// them; the path itself when the system cannot say.
std::wstring WithLongNames(const std::wstring& path)
{
    const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) {
        return path;
    }
    std::wstring longPath(needed, L'\0');
    const DWORD written = GetLongPathNameW(path.c_str(), longPath.data(), needed);
    if (written == 0 || written >= needed) {
        return path;
    }
    longPath.resize(written);
    return longPath;
}

// The path a root was opened at, in the drive-letter form of final paths:
// where the system cannot give a handle's path in that form, this is what
// its entries are opened and judged under.
std::wstring LongFormOf(const std::wstring& fullPath)
{
    return WithLongPathPrefix(WithLongNames(fullPath));
}

DWORD AttributesOf(HANDLE entry)
{
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof(basic))) {
        return INVALID_FILE_ATTRIBUTES;
    }
    if (MarkOf(entry) != ReparseMarks().end()) {
        basic.FileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return basic.FileAttributes;
}

// Reparse points that stand for another entry (junctions, symbolic links)
// are links.  The others keep the file's own data elsewhere (a file the
// system compressed or deduplicated, one left in the cloud) and stand for
// nothing else.  A tag that cannot be read counts as a link.
bool IsNameSurrogate(HANDLE entry)
{
    const auto mark = MarkOf(entry);
    if (mark != ReparseMarks().end()) {
        return IsReparseTagNameSurrogate(mark->tag);
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return !GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof(tag)) ||
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

// A listing names a marked file as the system names a reparse point: with
// the attribute, and the tag in dwReserved0.
void ListAsMarked(const std::wstring& path, WIN32_FIND_DATAW& found)
{
    if (ReparseMarks().empty()) {
        return;
    }
    ScopedFileHandle entry(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const auto mark = entry.valid() ? MarkOf(entry.handle) : ReparseMarks().end();
    if (mark != ReparseMarks().end()) {
        found.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        found.dwReserved0 = mark->tag;
    }
}

// A file whose data a filter keeps elsewhere.  Opened as the reparse point
// itself, as everything here is opened, writing it would bypass that filter
// and leave the file reading as before: such a file is replaced instead.
bool KeepsItsDataElsewhere(HANDLE entry)
{
    const DWORD attributes = AttributesOf(entry);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsNameSurrogate(entry);
}

// What Windows refuses for a read-only file and Wine run as root does not.
bool RefusedAsWindowsWould(HANDLE file, DWORD access)
{
    constexpr DWORD kWriteDataAccess = GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA;
    if (!ReadOnlyWritesRefused() || !(access & kWriteDataAccess)) {
        return false;
    }
    const DWORD attributes = AttributesOf(file);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool SameFinalPath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && SamePathText(a, b);
}

// Whether the handle lies at the final path.  Volumes the mount manager does
// not know (RAM disks, some user-mode file systems, drives made with
// DefineDosDevice) have no drive-letter final path: there both sides are
// compared in the form below their device instead.
bool LiesAt(HANDLE entry, const std::wstring& finalPath)
{
    const std::wstring dosForm = FinalPathOf(entry);
    if (!dosForm.empty()) {
        return SameFinalPath(dosForm, finalPath);
    }
    return SameFinalPath(NtFinalPathOf(entry), NtFormOf(finalPath));
}

// Judges an opened handle against the final path it was opened at.
EntryCheck Judge(HANDLE entry, const std::wstring& finalPath)
{
    const DWORD attributes = AttributesOf(entry);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryCheck::Missing;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return EntryCheck::Link;
    }
    return LiesAt(entry, finalPath) ? EntryCheck::Owned : EntryCheck::Elsewhere;
}

HANDLE OpenWithoutFollowing(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                            DWORD extraFlags = 0)
{
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, kNoFollowFlags | extraFlags, nullptr);
}

// A file with more than one name (a hard link planted beside it) shares its
// data with a file elsewhere: writing it would write there too.  (The
// standard information answers from the file itself; GetFileInformationByHandle
// would also ask the volume for its serial number, which costs Wine a
// fraction of a millisecond a call.)
bool HasOtherNames(HANDLE file)
{
    FILE_STANDARD_INFO standard{};
    return !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard)) ||
           standard.NumberOfLinks > 1;
}

// Opens the folder at a final path held (not to be renamed away); Owned only
// for a plain folder there.
EntryCheck HoldOwnedFolder(const std::wstring& finalPath, ScopedFileHandle& folder)
{
    const EntryCheck check = OpenOwnedEntry(finalPath, kHoldFolderAccess, kHoldShare, folder);
    return check == EntryCheck::Owned && !IsFolder(folder.handle) ? EntryCheck::Refused : check;
}

// Opens the folder that is to hold finalPath, confirmed a plain folder at its
// own final path and held while something is made in it: nothing is created
// in a folder that has not been judged.
bool HoldParent(const std::wstring& finalPath, HeldFolder& parent)
{
    parent.finalPath = ParentFolderOf(finalPath);
    return !parent.finalPath.empty() && HoldOwnedFolder(parent.finalPath, parent.hold) == EntryCheck::Owned;
}

// The name an entry is made under in its folder: one plain component, so
// that nothing but the held folder is walked to reach it.
bool IsSingleName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos;
}

// Makes the folder, or opens the one there, in a parent its caller holds.
EntryCheck CreateFolderAt(const std::wstring& finalPath, ScopedFileHandle& folder)
{
    // Creating fails where anything, a link included, already has the name;
    // what is there is then judged as it is.
    const bool created = CreateDirectoryW(finalPath.c_str(), nullptr) != 0;
    const EntryCheck check = HoldOwnedFolder(finalPath, folder);
    // Made through a folder swapped after the parent was judged: the empty
    // folder this call made goes again.
    if (created && check != EntryCheck::Owned) {
        folder.reset(INVALID_HANDLE_VALUE);
        RemoveDirectoryW(finalPath.c_str());
    }
    return check;
}

// Deletes the file at finalPath that keeps its data elsewhere, when it lies
// there and has no other name, and makes a new one in its place.
bool ReplaceWithNewFile(const std::wstring& finalPath, DWORD access, DWORD share, ScopedFileHandle& file)
{
    {
        ScopedFileHandle old(OpenWithoutFollowing(finalPath, kDeleteAccess, kShareAll, OPEN_EXISTING));
        if (!old.valid() || !KeepsItsDataElsewhere(old.handle) || !LiesAt(old.handle, finalPath) ||
            HasOtherNames(old.handle) || !DeleteOwnedEntry(old.handle)) {
            return false;
        }
    }
    file.reset(OpenWithoutFollowing(finalPath, access | DELETE, share, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
    return file.valid();
}

// Makes the file, or opens the one there, in a parent its caller holds.
EntryCheck CreateFileAt(const std::wstring& finalPath, DWORD access, DWORD share, ScopedFileHandle& file)
{
    // CREATE_NEW never opens what stands there, not even a link that leads
    // nowhere; an existing entry is opened without truncating it, so that
    // nothing is written before it has been judged.
    file.reset(OpenWithoutFollowing(finalPath, access | DELETE, share, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
    bool created = file.valid();
    if (!created) {
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return EntryCheck::Missing;
        }
        file.reset(OpenWithoutFollowing(finalPath, access, share, OPEN_EXISTING));
        if (file.valid() && RefusedAsWindowsWould(file.handle, access)) {
            file.reset(INVALID_HANDLE_VALUE);
            SetLastError(ERROR_ACCESS_DENIED);
        }
    }
    if (!file.valid()) {
        return EntryCheck::Missing;
    }
    EntryCheck check = Judge(file.handle, finalPath);
    // Judged a link for its reparse point, but one that keeps only the file's
    // own data elsewhere: made anew rather than written (KeepsItsDataElsewhere).
    if (check == EntryCheck::Link && !created && KeepsItsDataElsewhere(file.handle)) {
        file.reset(INVALID_HANDLE_VALUE);
        if (!ReplaceWithNewFile(finalPath, access, share, file)) {
            return EntryCheck::Missing;
        }
        created = true;
        check = Judge(file.handle, finalPath);
    }
    if (check == EntryCheck::Owned && (IsFolder(file.handle) || HasOtherNames(file.handle))) {
        check = EntryCheck::Refused;
    }
    // Created through a folder swapped after the parent was judged: what this
    // call made there goes again, and nothing is written.
    if (created && check != EntryCheck::Owned) {
        DeleteOwnedEntry(file.handle);
        file.reset(INVALID_HANDLE_VALUE);
    }
    return check;
}

}  // namespace

std::wstring FinalPathOf(HANDLE entry)
{
    return DosFormRefused() ? std::wstring() : QueryFinalPath(entry, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
}

void MarkAsReparsePointForTesting(const std::wstring& path, DWORD tag)
{
    ScopedFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ReparseMark mark;
    if (file.valid() && IdentityOf(file.handle, mark.identity)) {
        mark.tag = tag;
        ReparseMarks().push_back(mark);
    }
}

void ForgetReparseMarksForTesting()
{
    ReparseMarks().clear();
}

void RefuseWritingReadOnlyFilesForTesting(bool refused)
{
    ReadOnlyWritesRefused() = refused;
}

void RefuseDosFinalPathsForTesting(bool refused)
{
    DosFormRefused() = refused;
}

EntryCheck OpenOwnedEntry(const std::wstring& finalPath, DWORD access, DWORD share, ScopedFileHandle& entry)
{
    entry.reset(OpenWithoutFollowing(finalPath, access, share, OPEN_EXISTING));
    return entry.valid() ? Judge(entry.handle, finalPath) : EntryCheck::Missing;
}

EntryCheck OpenOwnedRoot(const std::wstring& path, DWORD access, DWORD share, ScopedFileHandle& root,
                         std::wstring& finalPath)
{
    std::wstring resolved;
    const EntryCheck route = ResolveRootPath(FullFolderPath(path), resolved);
    if (route != EntryCheck::Owned) {
        return route;
    }
    root.reset(OpenWithoutFollowing(resolved, access, share, OPEN_EXISTING));
    const DWORD attributes = root.valid() ? AttributesOf(root.handle) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return EntryCheck::Missing;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return EntryCheck::Link;
    }
    // Where the handle followed a link (Wine), the path still says so; and
    // a folder on the way swapped since the path was resolved shows in
    // where the handle lies.
    const DWORD pathAttributes = GetFileAttributesW(resolved.c_str());
    if (pathAttributes == INVALID_FILE_ATTRIBUTES || (pathAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !LiesAt(root.handle, resolved)) {
        return EntryCheck::Elsewhere;
    }
    // Without a drive-letter final path, the root's entries are named under
    // the path it was found at, now shown to be where the handle lies.
    finalPath = FinalPathOf(root.handle);
    if (finalPath.empty()) {
        finalPath = LongFormOf(resolved);
    }
    return EntryCheck::Owned;
}

EntryCheck HoldRootFolder(const std::wstring& path, HeldFolder& folder)
{
    return OpenOwnedRoot(path, kHoldFolderAccess, kHoldShare, folder.hold, folder.finalPath);
}

EntryCheck CreateOwnedFolder(const std::wstring& finalPath, ScopedFileHandle& folder)
{
    HeldFolder parent;
    return HoldParent(finalPath, parent) ? CreateFolderAt(finalPath, folder) : EntryCheck::Refused;
}

EntryCheck CreateOwnedFolderIn(const HeldFolder& parent, const std::wstring& name, HeldFolder& folder)
{
    if (!IsSingleName(name)) {
        return EntryCheck::Refused;
    }
    folder.finalPath = parent.finalPath + L"\\" + name;
    return CreateFolderAt(folder.finalPath, folder.hold);
}

EntryCheck CreateOwnedFile(const std::wstring& finalPath, DWORD access, DWORD share, ScopedFileHandle& file)
{
    HeldFolder parent;
    if (!HoldParent(finalPath, parent)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return EntryCheck::Refused;
    }
    return CreateFileAt(finalPath, access, share, file);
}

EntryCheck CreateOwnedFileIn(const HeldFolder& parent, const std::wstring& name, DWORD access, DWORD share,
                             ScopedFileHandle& file)
{
    if (!IsSingleName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return EntryCheck::Refused;
    }
    return CreateFileAt(parent.finalPath + L"\\" + name, access, share, file);
}

void ForEachListedEntry(const std::wstring& folder, const ListedEntryVisitor& visit)
{
    WIN32_FIND_DATAW found;
    ScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search.valid()) {
        return;
    }
    bool more = true;
    do {
        const bool dotEntry = wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0;
        if (!dotEntry) {
            ListAsMarked(folder + L"\\" + found.cFileName, found);
            more = visit(found.cFileName, found);
        }
    } while (more && FindNextFileW(search.handle, &found));
}

bool IsFolder(HANDLE entry)
{
    const DWORD attributes = AttributesOf(entry);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IdentityOf(HANDLE entry, EntryIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(entry, &information)) {
        return false;
    }
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return true;
}

bool SameEntry(HANDLE first, HANDLE second)
{
    EntryIdentity a;
    EntryIdentity b;
    return IdentityOf(first, a) && IdentityOf(second, b) && a == b;
}

bool ClearReadOnly(HANDLE entry)
{
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof(basic))) {
        return false;
    }
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        return true;
    }
    // Zero times leave the times as they are; zero attributes would mean
    // "unchanged" too, so a file with nothing else set becomes normal.
    FILE_BASIC_INFO changed{};
    changed.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (changed.FileAttributes == 0) {
        changed.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return SetFileInformationByHandle(entry, FileBasicInfo, &changed, sizeof(changed)) != 0;
}

bool DeleteOwnedEntry(HANDLE entry)
{
    // A read-only file refuses the deletion.  A link's own attributes are
    // left alone: changing them changes nothing behind it, but nor is it needed.
    const DWORD attributes = AttributesOf(entry);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsNameSurrogate(entry))) {
        ClearReadOnly(entry);  // its failure shows as the deletion's
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    const bool deleted = SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
    const auto mark = MarkOf(entry);
    if (deleted && mark != ReparseMarks().end()) {
        ReparseMarks().erase(mark);  // the reparse point goes with its file
    }
    return deleted;
}

void SetBeforeActHookForTesting(BeforeActHook hook)
{
    Hook() = std::move(hook);
}

void RunBeforeActHook(const std::wstring& finalPath)
{
    if (Hook()) {
        Hook()(finalPath);
    }
}
