#pragma once

#include <string>

// How a name stored in the payload archive becomes a path below the install
// directory, and which names are refused on the way.

// A stored entry name as a relative Windows path: UTF-8 (or ANSI) decoded,
// "/" turned into "\", and leading "\" and "." characters removed.
std::wstring NormalizeEntryName(const std::string& storedName);

// The entry's path below the install directory with the top folder every
// entry shares dropped; empty for the top folder's own entry and for names
// that normalise to nothing.
std::wstring RelativeEntryPath(const std::string& storedName, const std::wstring& topFolder);

// The first component of a normalised name with its separator ("top\"),
// empty for a name with none.
std::wstring FirstComponentOf(const std::wstring& name);

// The absolute, normalised form of a path; empty when it does not fit in
// MAX_PATH, the path itself when it cannot be resolved.
std::wstring FullPathOf(const std::wstring& path);

// Whether Windows' own programs can reach a file or folder of this name.
// Created through a "\\?\" path, a device name (CON, NUL, COM1, LPT1,
// CONIN$, with or without an extension), a name ending in a dot or a space,
// or one holding a character Windows forbids would become an entry that
// Explorer can neither open nor delete.
bool IsAcceptedName(const std::wstring& name);

// Whether every component of a relative path ("a\\b\\c.txt") is an accepted
// name.  Empty components, "." and ".." are steps of the path, not names.
bool HasOnlyAcceptedNames(const std::wstring& relativePath);
