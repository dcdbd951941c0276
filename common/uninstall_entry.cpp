#include "uninstall_entry.h"

#include <windows.h>

#include "scoped_handles.h"
#include "shared_constants.h"

std::wstring UninstallKeyPath(const std::wstring& subkey)
{
    return kUninstallKeyParent + subkey;
}

bool ReadInstallLocation(const std::wstring& subkey, std::wstring& location)
{
    ScopedRegistryKey entry;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallKeyPath(subkey).c_str(), 0, KEY_READ | KEY_WOW64_32KEY,
                      &entry.key) != ERROR_SUCCESS) {
        return false;
    }
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExW(entry.key, L"InstallLocation", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    // A value that filled the buffer to the last character had no room for
    // its terminator and counts as too long.
    if (status != ERROR_SUCCESS || type != REG_SZ || value[MAX_PATH - 1] != L'\0') {
        return false;
    }
    location = value;
    return true;
}

void DeleteUninstallEntry(const std::wstring& subkey)
{
    if (subkey.empty()) {
        return;
    }
    // A missing key, or one that cannot be deleted, is no reason for either
    // remover to stop.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, UninstallKeyPath(subkey).c_str(), KEY_WOW64_32KEY, 0);
}
