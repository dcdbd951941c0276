/*
 * Records an installation in two places and finds it again later. uninstall.ini is written inside
 * the held install directory, and the uninstall entry is written under HKLM in the 32-bit registry
 * view. FindInstalledDir reads that entry's location back and accepts it only when the main
 * program is still present there.
 */
#include "install_record.h"

#include <shlwapi.h>

#include "file_writing.h"
#include "install_location.h"
#include "installer_constants.h"
#include "scoped_handles.h"
#include "text_encoding.h"
#include "uninstall_entry.h"

void WriteRecordLine(HANDLE file, const char* key, const std::wstring& value)
{
    // For example, key "Name" and value "Orvicap" give "Name=Orvicap\r\n".
    std::string line = std::string(key) + "=" + WideToUtf8(value) + "\r\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);  // best effort
}

void WriteInstallRecord(const HeldFolder& installFolder)
{
    ScopedFileHandle file;
    if (!CreateFileForWritingIn(installFolder, kInstallRecordFileName, file)) {
        return;
    }
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    DWORD written = 0;
    // The mark comes before any line, because the Subtitle value is not ASCII.
    WriteFile(file.handle, kByteOrderMark, 3, &written, nullptr);
    WriteRecordLine(file.handle, "Name", kProductId);
    WriteRecordLine(file.handle, "Subtitle", kDisplayName);
    WriteRecordLine(file.handle, "ArpSubkey", kProductId);
    WriteRecordLine(file.handle, "MainExe", kMainProgramName);
}

namespace {

// String data is stored with its terminating NUL.
void SetStringValue(HKEY key, const wchar_t* name, const std::wstring& data)
{
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void SetDwordValue(HKEY key, const wchar_t* name, DWORD data)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
}

}  // namespace

bool RegisterUninstallEntry(const std::wstring& installDir, const InstallerState& state)
{
    ScopedRegistryKey entry;
    // RegCreateKeyExW also opens an existing key, so a second installation overwrites the same
    // values. KEY_WOW64_32KEY picks the 32-bit view whatever the process's own bitness.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, UninstallKeyPath(kProductId).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &entry.key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // Single values that fail are not reported: the entry only helps Windows
    // list the product and the next installer run find it.
    SetStringValue(entry.key, L"DisplayName", kProductId);
    SetStringValue(entry.key, L"DisplayVersion", state.view.productVersion);
    SetStringValue(entry.key, L"InstallLocation", installDir);
    // The path is quoted so that a directory containing spaces stays one command.
    SetStringValue(entry.key, L"UninstallString", L"\"" + installDir + L"\\" + kUninstallerFileName + L"\"");
    SetStringValue(entry.key, L"DisplayIcon", installDir + L"\\" + kIconFileName);
    SetStringValue(entry.key, L"Publisher", kPublisher);
    SetDwordValue(entry.key, L"NoModify", 1);
    SetDwordValue(entry.key, L"NoRepair", 1);
    return true;
}

bool FindInstalledDir(std::wstring& installDir)
{
    std::wstring found;
    // An entry whose directory no longer holds the main program counts as no installation, and
    // installDir is left unchanged.
    if (!ReadInstallLocation(kProductId, found) || !PathFileExistsW(MainProgramPath(found).c_str())) {
        return false;
    }
    installDir = found;
    return true;
}
