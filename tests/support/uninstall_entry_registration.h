#pragma once

#include <windows.h>

#include <string>

// The product's uninstall entry naming an install folder, as the installer
// writes it: the key in HKEY_LOCAL_MACHINE's 32-bit view with its
// "InstallLocation".  The entry is one machine-wide key: it is removed in both
// views before it is written and again when the test ends, and the tests that
// make one share the product_machine_state CTest lock.
struct ScopedInstallRegistration {
    ScopedInstallRegistration();
    ~ScopedInstallRegistration();
    ScopedInstallRegistration(const ScopedInstallRegistration&) = delete;
    ScopedInstallRegistration& operator=(const ScopedInstallRegistration&) = delete;

    // Writes the entry naming the folder (an empty text writes an empty value),
    // in the 32-bit view unless told otherwise.
    bool Register(const std::wstring& installLocation, REGSAM view = KEY_WOW64_32KEY) const;
    // Leaves no entry in either view.
    static void Remove();
};
