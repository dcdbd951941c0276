/*
 * Compares path text with one case-insensitive ordinal rule, and builds paths from that text. It
 * adds or removes the long-path prefix, completes a path and takes its trailing separators off,
 * and finds the folder above a path. Every test of a prefix goes through SamePathText.
 */
#include "path_text.h"

#include <windows.h>

#include <cwchar>

bool SamePathText(const std::wstring& a, const std::wstring& b)
{
    // The lengths are passed, so no terminator is searched for; TRUE asks for case to be ignored.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool StartsWithPathText(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && SamePathText(text.substr(0, prefix.size()), prefix);
}

bool IsSameOrBelowPath(const std::wstring& path, const std::wstring& folder)
{
    // The separator test keeps a sibling from passing: "C:\dirx" starts with "C:\dir", but its
    // next character is 'x', so it is not below it.
    return !folder.empty() && StartsWithPathText(path, folder) &&
           (path.size() == folder.size() || path[folder.size()] == L'\\');
}

std::wstring JoinPath(const std::wstring& left, const std::wstring& right)
{
    return left + L"\\" + right;
}

std::wstring WithoutLongPathPrefix(const std::wstring& path)
{
    // Tested before the plain prefix, which "\\?\UNC\" also starts with.
    if (StartsWithPathText(path, kLongUncPrefix)) {
        return L"\\\\" + path.substr(wcslen(kLongUncPrefix));
    }
    return StartsWithPathText(path, kLongPathPrefix) ? path.substr(wcslen(kLongPathPrefix)) : path;
}

std::wstring WithLongPathPrefix(const std::wstring& fullPath)
{
    if (StartsWithPathText(fullPath, kLongPathPrefix)) {
        return fullPath;
    }
    // "\\host\share" loses its two leading backslashes and gains "\\?\UNC\".
    if (fullPath.rfind(L"\\\\", 0) == 0) {
        return kLongUncPrefix + fullPath.substr(2);
    }
    return kLongPathPrefix + fullPath;
}

std::wstring FullPathWithoutTrailingSeparators(const std::wstring& path)
{
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // On success the count excludes the terminator and stays below needed. A failure (0) or a
    // larger count (the path grew between the calls) leaves the result empty.
    full.resize(written < needed ? written : 0);
    while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) {
        full.pop_back();
    }
    return full;
}

std::wstring KeepRootSeparator(std::wstring path)
{
    if (!path.empty() && path.back() == L':') {
        path.push_back(L'\\');
    }
    return path;
}

std::wstring FullFolderPath(const std::wstring& path)
{
    return KeepRootSeparator(FullPathWithoutTrailingSeparators(path));
}

std::wstring ParentFolderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L'\\');
    // A trailing backslash, as in "C:\", gives no parent.
    if (separator == std::wstring::npos || separator + 1 == path.size()) {
        return {};
    }
    const std::wstring parent = path.substr(0, separator);
    // "\\?\x" would leave only "\\?", which names no folder.
    if (parent.find_first_not_of(L"\\?.") == std::wstring::npos) {
        return {};
    }
    return KeepRootSeparator(parent);
}
