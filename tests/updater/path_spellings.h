#pragma once

#include <windows.h>

#include <string>

// Other spellings of an existing folder, for tests that compare folders by
// what they open as rather than by their text.

// The 8.3 short name; empty when the volume keeps none distinct from the long one.
inline std::wstring ShortPathOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || _wcsicmp(buffer, path.c_str()) == 0) {
        return std::wstring();
    }
    return std::wstring(buffer, length);
}

inline std::wstring SpelledWithLongPathPrefix(const std::wstring& path) { return L"\\\\?\\" + path; }
inline std::wstring WithDevicePrefix(const std::wstring& path) { return L"\\\\.\\" + path; }
