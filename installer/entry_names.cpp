/*
 * Turns entry names stored as narrow text into relative wide paths and judges each path component
 * against the Windows naming rules. Names are converted, slashes become backslashes and leading
 * backslashes and dots are dropped; an optional top folder is then cut from the front. Each
 * component is refused for control or reserved characters, a trailing dot or blank, or a device
 * name before any extension.
 */
#include "entry_names.h"

#include <windows.h>

#include <cwchar>

#include "path_text.h"
#include "text_encoding.h"

namespace {

// Device names that open a device wherever they stand in a path, whatever
// extension follows them; COM0 and LPT0 and the superscript port numbers
// are refused by current Windows as the other ports are.
constexpr const wchar_t* kDeviceNames[] = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"CONIN$", L"CONOUT$", L"COM0", L"COM1", L"COM2", L"COM3",
    L"COM4", L"COM5", L"COM6", L"COM7", L"COM8",   L"COM9",    L"COM\u00B9", L"COM\u00B2", L"COM\u00B3",
    L"LPT0", L"LPT1", L"LPT2", L"LPT3", L"LPT4",   L"LPT5",    L"LPT6", L"LPT7", L"LPT8", L"LPT9",
    L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3",
};

constexpr wchar_t kForbiddenCharacters[] = L"<>:\"|?*\\/";

bool HasForbiddenCharacter(const std::wstring& name)
{
    for (wchar_t c : name) {
        // Characters below 0x20 are control characters, which Windows does not allow in names.
        if (c < 0x20 || wcschr(kForbiddenCharacters, c) != nullptr) {
            return true;
        }
    }
    return false;
}

// The part before the first dot, without the blanks that end it: "con .txt"
// opens the console as "con" does.
bool IsDeviceName(const std::wstring& name)
{
    // Without a dot the whole name is the stem; "nul  .txt" gives "nul  ", trimmed to "nul", which
    // matches case-insensitively.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') {
        stem.pop_back();
    }
    for (const wchar_t* device : kDeviceNames) {
        if (CompareStringOrdinal(stem.c_str(), static_cast<int>(stem.size()), device, -1, TRUE) == CSTR_EQUAL) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::wstring NormalizeEntryName(const std::string& storedName)
{
    std::wstring name = Utf8OrAnsiToWide(storedName);
    for (wchar_t& c : name) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    // "./a/b" becomes ".\a\b" and then "a\b"; a name made only of dots and separators becomes
    // empty.
    size_t leading = name.find_first_not_of(L"\\.");
    name.erase(0, leading == std::wstring::npos ? name.size() : leading);
    return name;
}

std::wstring RelativeEntryPath(const std::string& storedName, const std::wstring& topFolder)
{
    std::wstring name = NormalizeEntryName(storedName);
    // With topFolder "app\" (as FirstComponentOf returns it, separator included), "app\bin\x.dll"
    // becomes "bin\x.dll".
    if (!topFolder.empty() && StartsWithPathText(name, topFolder)) {
        name.erase(0, topFolder.size());
    }
    return name;
}

std::wstring FirstComponentOf(const std::wstring& name)
{
    const size_t separator = name.find_first_of(L"/\\");
    // A name without any separator has no folder component and gives an empty string.
    return separator == std::wstring::npos ? std::wstring() : name.substr(0, separator + 1);
}

std::wstring FullPathOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    if (length == 0) {
        return path;
    }
    // Returns the path unchanged when GetFullPathNameW fails, and empty when the full path would
    // not fit in MAX_PATH.
    return length < MAX_PATH ? std::wstring(buffer) : std::wstring();
}

bool IsAcceptedName(const std::wstring& name)
{
    // Windows strips a trailing dot or blank from a name, so such a name would not be created as
    // written.
    return !name.empty() && name.back() != L'.' && name.back() != L' ' && !HasForbiddenCharacter(name) &&
           !IsDeviceName(name);
}

bool HasOnlyAcceptedNames(const std::wstring& relativePath)
{
    size_t start = 0;
    // Using <= makes the last component, or the empty one after a trailing backslash, get its
    // turn; empty, "." and ".." components are passed over here.
    while (start <= relativePath.size()) {
        size_t end = relativePath.find(L'\\', start);
        if (end == std::wstring::npos) {
            end = relativePath.size();
        }
        const std::wstring component = relativePath.substr(start, end - start);
        if (!component.empty() && component != L"." && component != L".." && !IsAcceptedName(component)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}
