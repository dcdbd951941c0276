#pragma once

#include "owned_entry.h"

// An install directory outside the system's Program Files folders (one the
// user picked below a drive's root, say) inherits rights that let every user
// change it, and the elevated programs later start and read what lies in it.
// This gives it, by the handle judged and held, an access list like Program
// Files' own: full control for SYSTEM, Administrators and TrustedInstaller,
// read and execute for Users, nothing inherited from above, Administrators
// its owner; and every file and folder already in it (an earlier
// installation, or what was put there before) that list alone, inherited,
// never through a link.  Inside Program Files nothing is changed.  Best
// effort: a volume that keeps no access lists (FAT, exFAT) lets every user
// change everything anyway, and an entry that refuses the change keeps its
// list.
void ProtectInstallDir(const HeldFolder& installFolder);
