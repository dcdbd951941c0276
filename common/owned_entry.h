#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "path_text.h"
#include "scoped_handles.h"

// How an elevated program decides what a path really is before it writes or
// deletes there.  Another process may swap a folder for a junction or a
// symbolic link between any look and the act that follows, so nothing is
// judged by what a path showed earlier: the entry is opened without following
// a link at its end, judged by that handle (its attributes, and its final
// path: where the system really opened it), and acted on through the same
// handle.
//
// The paths handed to these functions are final paths as FinalPathOf gives
// them ("\\?\C:\dir\name"), so that the place an entry was opened at can be
// compared with the place it was meant to be at, character for character.

// What an entry turned out to be once opened.
enum class EntryCheck {
    Missing,    // nothing opened: absent, or refused (sharing, rights)
    Owned,      // a plain file or folder exactly at the path asked for
    Link,       // the link itself (junction or symbolic link), not followed
    Elsewhere,  // what opened lies at another place: a link was followed
    Refused,    // not made or taken: a name that is more than one plain name,
                // a folder above that could not be held, or an entry of the
                // wrong kind there (a folder for a file, a file for a folder,
                // a file sharing its data with another name)
};

// Access and sharing that hold a folder while work goes on inside it: others
// may read and write in it, but cannot rename or delete it (no
// FILE_SHARE_DELETE), so no link can take its place.  Reading the listing is
// what makes the hold count: an open for attributes alone enforces no sharing.
inline constexpr DWORD kHoldFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
inline constexpr DWORD kHoldShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Deleting an entry leaves others free to use it meanwhile, as DeleteFileW does.
inline constexpr DWORD kDeleteAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Where the system opened the entry: "\\?\C:\dir\name", links on the way
// resolved; empty when it cannot say, as on volumes the mount manager does
// not know (entries there are judged in the form below their device).
std::wstring FinalPathOf(HANDLE entry);
// A test seam: makes FinalPathOf answer as it does on such a volume.
void RefuseDosFinalPathsForTesting(bool refused);

// A test seam: makes opening an existing read-only file for writing its data
// fail with ERROR_ACCESS_DENIED, as Windows refuses it.  Wine run as root lets
// such a file be written, so without it a test cannot tell whether a program
// deals with the read-only bit.  Opening such a file for its attributes or for
// deleting it stays allowed, as on Windows.
void RefuseWritingReadOnlyFilesForTesting(bool refused);

// A test seam: makes the file at path read as a reparse point with this tag
// (Wine makes none but its links) until it is deleted or the marks are
// forgotten.  A file whose tag does not name another entry keeps its data
// elsewhere (compressed by the system, deduplicated, left in the cloud): it
// is replaced rather than written, where a link is refused.
void MarkAsReparsePointForTesting(const std::wstring& path, DWORD tag);
void ForgetReparseMarksForTesting();

// Opens an existing entry at a final path and judges it by the handle.
EntryCheck OpenOwnedEntry(const std::wstring& finalPath, DWORD access, DWORD share, ScopedFileHandle& entry);

// Opens the folder a piece of work starts from, as its caller spells it, and
// gives its final path.  Links on the way to it are followed only where an
// administrator made them (see root_links.h); Owned only for a plain folder
// found where that path leads; Link when the folder itself is a link no
// administrator made, Elsewhere when such a link stands above it or a
// folder on the way was swapped meanwhile.
EntryCheck OpenOwnedRoot(const std::wstring& path, DWORD access, DWORD share, ScopedFileHandle& root,
                         std::wstring& finalPath);

// A folder judged Owned and held as kHoldFolderAccess/kHoldShare, with the
// final path it was judged at.  While it is held it cannot be renamed or
// deleted, so what is made in it needs no new judgement of the folder.
struct HeldFolder {
    std::wstring finalPath;
    ScopedFileHandle hold;
};

// Holds the folder a piece of work starts from, spelled as its caller
// spells it, as OpenOwnedRoot judges it.
EntryCheck HoldRootFolder(const std::wstring& path, HeldFolder& folder);

// Creates the folder at a final path, or opens the one there, held as
// kHoldFolderAccess/kHoldShare.  Owned only for a plain folder at that path;
// nothing is created unless the folder above is a plain folder at its own
// final path, held meanwhile.
EntryCheck CreateOwnedFolder(const std::wstring& finalPath, ScopedFileHandle& folder);
// The same for the folder named name (one component) in a folder the caller
// already holds: the parent is not opened and judged again.
EntryCheck CreateOwnedFolderIn(const HeldFolder& parent, const std::wstring& name, HeldFolder& folder);

// Creates the file at a final path for writing, or opens the one there
// without truncating it yet.  Owned only for a plain file at that path; an
// existing link is neither written through nor replaced, nor is a file that
// shares its data with another name (a hard link), and nothing is
// created unless the folder above is judged and held as for CreateOwnedFolder.
EntryCheck CreateOwnedFile(const std::wstring& finalPath, DWORD access, DWORD share, ScopedFileHandle& file);
// The same for the file named name (one component) in a folder the caller
// already holds.
EntryCheck CreateOwnedFileIn(const HeldFolder& parent, const std::wstring& name, DWORD access, DWORD share,
                             ScopedFileHandle& file);

// Calls visit with the name and listing of each entry of the folder ("." and
// ".." left out) until it returns false.  What the listing says is a hint for
// what to open next, never a judgement: entries are judged by handle.
using ListedEntryVisitor = std::function<bool(const std::wstring& name, const WIN32_FIND_DATAW& found)>;
void ForEachListedEntry(const std::wstring& folder, const ListedEntryVisitor& visit);

// Whether the handle shows a folder.
bool IsFolder(HANDLE entry);

// What names one file or folder on this machine, however its path is
// written: its volume and its index there.
struct EntryIdentity {
    DWORD volumeSerial = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const EntryIdentity&) const = default;
};

// The identity of the opened entry; false when the system cannot say.
bool IdentityOf(HANDLE entry, EntryIdentity& identity);

// Whether two handles show the same file or folder.
bool SameEntry(HANDLE first, HANDLE second);

// Clears the read-only attribute through the handle (opened with
// FILE_WRITE_ATTRIBUTES); true when it is not set afterwards.
bool ClearReadOnly(HANDLE entry);

// Deletes the entry through its handle (opened with DELETE): a file, an empty
// folder, or a link as the link.  A read-only file is made writable first.
bool DeleteOwnedEntry(HANDLE entry);

// A test seam: called with the final path of each entry after it has been
// judged and before it is acted on, so that a test can swap folders for links
// at exactly that moment.  Empty in the programs.
using BeforeActHook = std::function<void(const std::wstring& finalPath)>;
void SetBeforeActHookForTesting(BeforeActHook hook);
void RunBeforeActHook(const std::wstring& finalPath);
