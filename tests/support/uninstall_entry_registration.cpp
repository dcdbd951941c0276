/*
 * Creates and removes the product's uninstall key in HKEY_LOCAL_MACHINE for a test, clearing it in
 * both registry views on construction and on destruction, so each test starts and ends with no
 * entry.
 */
#include "uninstall_entry_registration.h"

namespace {

// Spelt here as the installer and the updater each spell it, so that a slip
// in either program's own copy shows.
constexpr wchar_t kUninstallEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvicap";

}  // namespace

ScopedInstallRegistration::ScopedInstallRegistration()
{
    Remove();
}

ScopedInstallRegistration::~ScopedInstallRegistration()
{
    Remove();
}

bool ScopedInstallRegistration::Register(const std::wstring& installLocation, REGSAM view) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The size in bytes counts the closing null: "C:\P", four characters, gives (4 + 1) * 2 = 10.
    const DWORD size = static_cast<DWORD>((installLocation.size() + 1) * sizeof(wchar_t));
    const bool written = RegSetValueExW(key, L"InstallLocation", 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(installLocation.c_str()), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

void ScopedInstallRegistration::Remove()
{
    // Deletes the key in the 32-bit and then the 64-bit view; a view without the key is left as it
    // is.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, KEY_WOW64_64KEY, 0);
}
