#include "install_pipeline.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "desktop_shortcut.h"
#include "file_writing.h"
#include "install_dir_protection.h"
#include "install_location.h"
#include "install_record.h"
#include "installer_constants.h"
#include "payload_extraction.h"
#include "payload_loading.h"
#include "system_command.h"

namespace {

struct ResourceBytes {
    const void* data = nullptr;
    DWORD size = 0;
};

bool FindRcData(WORD resourceId, ResourceBytes& bytes)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    bytes.size = resource ? SizeofResource(module, resource) : 0;
    bytes.data = loaded ? LockResource(loaded) : nullptr;
    return bytes.data != nullptr && bytes.size != 0;
}

void Repaint(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

bool FailInstall(InstallerState& state, const wchar_t* message)
{
    state.view.statusText = message;
    state.installing = false;
    return false;
}

// What an installation writes beside the application, into the install
// directory as held since before the extraction, so that no link put in its
// place or above it meanwhile can carry these files elsewhere; none of it can
// fail the run (a locked old uninstaller simply stays).
void WriteInstallationFiles(const HeldFolder& installFolder, const InstallerState& state)
{
    WriteResourceToFile(kUninstallerResourceId, installFolder, kUninstallerFileName);
    WriteInstallRecord(installFolder);
    WriteResourceToFile(kIconFileResourceId, installFolder, kIconFileName);
    RegisterUninstallEntry(state.view.installDir, state);
    CreateDesktopShortcut(state.view.installDir);
}

}  // namespace

bool RunInstall(HWND window, InstallerState& state)
{
    state.installing = true;
    state.progress = 0;
    Repaint(window);
    StopApplication();
    std::vector<unsigned char> payload;
    if (!LoadPayload(payload)) {
        return FailInstall(state, kPayloadDamagedMessage);
    }
    if (!PathFileExistsW(state.view.installDir.c_str()) &&
        SHCreateDirectoryExW(nullptr, state.view.installDir.c_str(), nullptr) != ERROR_SUCCESS) {
        return FailInstall(state, kCannotCreateInstallDirMessage);
    }
    // An install directory that is itself a link is refused whole, as the
    // extraction refuses it.
    HeldFolder installFolder;
    if (HoldRootFolder(state.view.installDir, installFolder) != EntryCheck::Owned) {
        return FailInstall(state, kExtractionFailedMessage);
    }
    // Before anything of the application lands in it: whatever the elevated
    // programs later start or read from here, users may no longer change.
    ProtectInstallDir(installFolder);
    if (!ExtractPayloadInto(payload, installFolder, state.view.installDir, ProgressTarget{window, &state})) {
        return FailInstall(state, kExtractionFailedMessage);
    }
    state.progress = 100;
    Repaint(window);
    WriteInstallationFiles(installFolder, state);
    state.installing = false;
    return true;
}

bool StopApplication()
{
    // An application still running after the wait fails the extraction of
    // the files it holds, which reports the failure.
    StopApplicationNamed(kMainProgramName);
    return true;
}

bool WriteResourceToFile(WORD resourceId, const HeldFolder& folder, const std::wstring& name)
{
    ResourceBytes bytes;
    return FindRcData(resourceId, bytes) && WriteWholeFileIn(folder, name, bytes.data, bytes.size);
}
