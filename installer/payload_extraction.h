#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "entry_names.h"
#include "entry_writing.h"
#include "installer_state.h"
#include "owned_entry.h"

// Where the extraction reports its progress: the window to repaint and the
// state whose progress it sets.
struct ProgressTarget {
    HWND window = nullptr;
    InstallerState* state = nullptr;
};

// How many folders the extraction holds at once.  Each held folder keeps a
// file open in Wine's server, which every program of the session shares and
// which can keep some twenty thousand; past this many, the held folders are
// let go and each is opened and judged again when an entry next needs it.
inline constexpr size_t kMostFoldersHeld = 1024;

// Unpacks the archive into the install directory the caller has created and
// holds (installDir as the caller spells it): the top folder shared by every
// entry is dropped, every target must lie inside installDir, must have names
// Windows' own programs can reach and must not be reached through a junction
// or symbolic link, whether standing there already or put there while the
// extraction runs (each folder on the way is judged by its handle and held),
// every file is checked against its recorded size and CRC-32, and progress
// is reported after each file.  Stops at the first failure; what was
// written before it stays.
bool ExtractPayloadInto(const std::vector<unsigned char>& payload, const HeldFolder& installFolder,
                        const std::wstring& installDir, const ProgressTarget& target);

// The same, creating the install directory where it is missing and holding
// it first; an install directory that is itself a link is refused whole.
bool ExtractPayload(const std::vector<unsigned char>& payload, const std::wstring& installDir,
                    const ProgressTarget& target);

// Stores the percentage, repaints the window at once and drains the queue;
// false when a quit request was met (it is consumed, the rest stays queued).
bool ReportProgress(int percent, const ProgressTarget& target);
