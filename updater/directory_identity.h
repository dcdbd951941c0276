#pragma once

#include <windows.h>

#include <string>

// True when the opened directory is the one path opens as or one of the
// directories above it, compared by volume serial number and file index:
// "\\?\" and "\\.\" prefixes, 8.3 short names, other drive letters and links
// onto the same directory all count as that directory.  The directories above
// path are those of its own spelling and those of where it resolves to.
bool IsSameOrAncestorDirectory(HANDLE directory, const std::wstring& path);

// True when path opens as the opened directory itself, by the same identity.
// False when path cannot be opened.
bool IsSameDirectory(HANDLE directory, const std::wstring& path);
