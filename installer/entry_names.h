#pragma once

#include <string>

// How a name stored in the payload archive becomes a path below the install
// directory, and which names are refused on the way.

// A stored entry name as a relative Windows path: UTF-8 (or ANSI) decoded,
// "/" turned into "\", and leading "\" and "." characters removed.
std::wstring NormalizeEntryName(const std::string& storedName);

// Whether Windows' own programs can reach a file or folder of this name.
// Created through a "\\?\" path, a device name (CON, NUL, COM1, LPT1,
// CONIN$, with or without an extension), a name ending in a dot or a space,
// or one holding a character Windows forbids would become an entry that
// Explorer can neither open nor delete.
bool IsAcceptedName(const std::wstring& name);

// Whether every component of a relative path ("a\\b\\c.txt") is an accepted
// name.  Empty components, "." and ".." are steps of the path, not names.
bool HasOnlyAcceptedNames(const std::wstring& relativePath);
