#pragma once

#include <windows.h>

#include <string>

// An uninstall entry of a product of the test's own, named after the test
// process so that tests running side by side do not meet; absent in both
// registry views before Create and after the test.
struct ScratchUninstallEntry {
    std::wstring subkey;
    std::wstring keyPath;

    explicit ScratchUninstallEntry(const std::wstring& product)
        : subkey(product + L"-" + std::to_wstring(GetCurrentProcessId())),
          keyPath(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + subkey)
    {
        Remove();
    }
    ~ScratchUninstallEntry() { Remove(); }
    ScratchUninstallEntry(const ScratchUninstallEntry&) = delete;
    ScratchUninstallEntry& operator=(const ScratchUninstallEntry&) = delete;

    void Remove() const
    {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), KEY_WOW64_32KEY, 0);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), KEY_WOW64_64KEY, 0);
    }

    // Creates the key in the view with a DisplayName; true when it exists then.
    bool Create(REGSAM view = KEY_WOW64_32KEY) const { return SetString(L"DisplayName", subkey, REG_SZ, view); }

    bool SetString(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ,
                   REGSAM view = KEY_WOW64_32KEY) const
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            return false;
        }
        const bool set = RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
        return set;
    }

    bool Exists(REGSAM view = KEY_WOW64_32KEY) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }
};
