#pragma once

#include <string>

// Path text: how the programs join, complete and compare paths.  Windows
// compares file names without regard to letter case, one character at a
// time as NTFS does; every comparison here follows that one rule
// (CompareStringOrdinal, ignoring case), never a locale's.

// Whether two paths are spelled alike but for letter case.
bool SamePathText(const std::wstring& a, const std::wstring& b);

// Whether the text starts with the prefix, but for letter case.
bool StartsWithPathText(const std::wstring& text, const std::wstring& prefix);

// Whether path is folder itself or lies below it, as spelled: the folder's
// text followed by nothing or by a separator.  False for an empty folder.
bool IsSameOrBelowPath(const std::wstring& path, const std::wstring& folder);

// Joins two path pieces with exactly one backslash.  Neither piece is looked
// at: a trailing separator on the left doubles, forward slashes stay, so that
// every path built is predictable from its inputs.
std::wstring JoinPath(const std::wstring& left, const std::wstring& right);

// The prefixes of paths that skip the system's path parsing: "\\?\C:\dir",
// "\\?\UNC\host\share\dir".
inline constexpr wchar_t kLongPathPrefix[] = L"\\\\?\\";
inline constexpr wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

// The same path without that prefix: "\\?\UNC\host\share" is
// "\\host\share", "\\?\C:\dir" is "C:\dir"; any other path as it is.
std::wstring WithoutLongPathPrefix(const std::wstring& path);

// A full path with that prefix: "C:\dir" becomes "\\?\C:\dir",
// "\\host\share" becomes "\\?\UNC\host\share"; a prefixed path stays.
std::wstring WithLongPathPrefix(const std::wstring& fullPath);

// The full path without trailing separators, so that "C:\" and "C:" or
// "D:\app\" and "D:\app" read the same, and "C:\x\link\" names the link
// rather than its target.  The path itself when it cannot be made full.
std::wstring FullPathWithoutTrailingSeparators(const std::wstring& path);

// The path with the separator a drive's root needs ("C:\\"): "C:" alone
// names the current directory of drive C, not its root.
std::wstring KeepRootSeparator(std::wstring path);

// The full path of a folder without trailing separators, a drive's root
// keeping its own.
std::wstring FullFolderPath(const std::wstring& path);

// The folder that holds path, as spelled: the text before its last backslash,
// a drive's root keeping its separator ("C:\" for "C:\x").  Empty for a
// root ("C:\", "\\?\C:\"), for a path without a backslash, and where only
// a prefix such as "\\" or "\\?" would be left.
std::wstring ParentFolderOf(const std::wstring& path);
