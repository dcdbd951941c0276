/*
 * Converts text between UTF-8 (or the ANSI code page) and UTF-16 with the Windows code page calls.
 * Each conversion first measures the output, then fills a buffer of that size.
 */
#include "text_encoding.h"

#include <windows.h>

#include <vector>

// measureFlags reach only the measuring call, so MB_ERR_INVALID_CHARS turns invalid bytes into a
// failure here. Length -1 counts the terminating null, so the text ends there or at an embedded
// null.
static bool ConvertToWide(UINT codePage, DWORD measureFlags, const std::string& bytes, std::wstring& wide)
{
    int length = MultiByteToWideChar(codePage, measureFlags, bytes.c_str(), -1, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    std::vector<wchar_t> buffer(length);
    if (MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, buffer.data(), length) <= 0) {
        return false;
    }
    wide.assign(buffer.data());
    return true;
}

std::wstring Utf8ToWide(const std::string& bytes)
{
    std::wstring wide;
    if (bytes.empty() || !ConvertToWide(CP_UTF8, 0, bytes, wide)) {
        return {};
    }
    return wide;
}

std::wstring Utf8OrAnsiToWide(const std::string& bytes)
{
    std::wstring wide;
    if (bytes.empty()) {
        return wide;
    }
    // Strict UTF-8 is tried first, so valid UTF-8 never reaches the ANSI code page.
    if (ConvertToWide(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, wide) || ConvertToWide(CP_ACP, 0, bytes, wide)) {
        return wide;
    }
    return {};
}

std::string WideToUtf8(const std::wstring& text)
{
    if (text.empty()) {
        return {};
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::vector<char> buffer(size);
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer.data(), size, nullptr, nullptr);
    return std::string(buffer.data());
}
