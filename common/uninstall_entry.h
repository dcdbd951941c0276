#pragma once

#include <string>

// A product's uninstall entry: the key Uninstall\<subkey> of HKLM in the
// 32-bit registry view, where the installer writes it.

// The entry's key path below HKLM.
std::wstring UninstallKeyPath(const std::wstring& subkey);

// The entry's InstallLocation as stored, without normalisation: true only for
// a plain string value (REG_SZ, not the expandable kind) that fits in MAX_PATH
// characters with its terminator.
bool ReadInstallLocation(const std::wstring& subkey, std::wstring& location);

// Deletes the entry's key (it holds values only); nothing for an empty
// subkey.  A missing key, or one that cannot be deleted, is not reported.
void DeleteUninstallEntry(const std::wstring& subkey);
