#pragma once

#include <string>

// What a file's or folder's access list lets others do, as the system
// reports it (under Wine, derived from the Unix mode bits where no list was
// ever set).

// Whether any account other than SYSTEM, Administrators, TrustedInstaller
// and the entry's owner may change the entry or what is in it (write,
// append, delete, change its list or owner): a missing list lets everyone.
// The owner is judged apart (OwnedByAdministrators): under Wine every owner
// reads as the user, whose rights mirror the Unix owner's.  False when the
// list cannot be read.
bool OthersMayChange(const std::wstring& path);

bool OwnedByAdministrators(const std::wstring& path);

// Whether the entry's list is protected from what the folder above passes
// on (Wine keeps no such mark).
bool ListIsProtected(const std::wstring& path);

// Gives the entry a list that lets Everyone do anything, as a folder below a
// drive's root made without care lets every user.
bool LetEveryoneChange(const std::wstring& path);

// The entry's owner and list in SDDL; empty when they cannot be read.
std::wstring SecurityText(const std::wstring& path);
