#include "system_paths.h"

#include <windows.h>

std::wstring SystemDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    GetSystemDirectoryW(buffer, MAX_PATH);
    return buffer;
}

std::wstring SystemProgramPath(const wchar_t* fileName)
{
    return SystemDirectory() + L"\\" + fileName;
}

std::wstring OwnProgramPath()
{
    // GetModuleFileNameW cuts a path that does not fit and says so only by
    // filling the buffer, so the buffer grows until the path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
