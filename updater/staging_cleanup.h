#pragma once

#include <string>

#include "tree_removal.h"

// The staging directory is held for the whole run with HoldFolderToRemove
// (tree_removal.h), so that nobody can rename it away or put a link in its
// place, and emptied and removed after the copy with DeleteHeldTree: files and
// folders that really lie in it are deleted outright, a link in it is removed
// as the link or left, never followed, and whatever cannot be deleted is
// silently left in place.

// Whether the path still opens as the very directory held, at the same place.
bool IsStillStagingDir(const std::wstring& stagingDir, const HeldFolder& staging);
