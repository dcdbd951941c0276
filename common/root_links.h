#pragma once

#include <string>

#include "owned_entry.h"

// The folder a piece of work starts from (an install directory, a staging
// folder) comes from a path, and links may stand on the way to it.  A link
// that only an administrator could have put there is part of the machine's
// layout: a "software mover" that moved an installation to another drive and
// left a junction at its old place.  A link that a user could have put there
// is an attack.  So a link on a root's path is followed only where it
// stands in a folder only administrators may change (the system's Program
// Files folders) or is owned by Administrators, SYSTEM or TrustedInstaller,
// which is what a process running as administrator makes.  Below the root no
// link is ever followed (see owned_entry.h).

// Resolves the full path of a root component by component, following only
// trusted links, into the final path the root must be found at.  Owned with
// that path; Link when the root itself is a link no administrator made;
// Elsewhere when such a link stands above it.  A part of the path that does
// not exist yet is taken as spelled.
EntryCheck ResolveRootPath(const std::wstring& fullPath, std::wstring& resolved);

// Where a path that is itself a link an administrator made leads, as a
// plain path ("D:\Moved\Orvicap"): a moved installation's folder, which
// goes once emptied as well as the link.  Empty for any other path.
std::wstring FolderBehindTrustedLink(const std::wstring& path);

// Whether the full path names a link itself (not only a folder on a path
// through one), whatever it leads to.
bool IsLinkPath(const std::wstring& fullPath);

// A test seam: Wine keeps no owners (every owner reads as the user), so a
// test says here whether each link's owner is to count as an administrator.
void TrustLinkOwnersForTesting(bool trusted);
