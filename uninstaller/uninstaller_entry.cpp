#include "uninstaller_entry.h"

#include "gdiplus_session.h"
#include "install_dir_check.h"
#include "popup_window.h"
#include "scoped_handles.h"
#include "system_paths.h"
#include "uninstall_config.h"
#include "uninstaller_constants.h"
#include "uninstaller_layout.h"
#include "uninstaller_state.h"
#include "uninstaller_window.h"

namespace {

void FillState(UninstallerState& state, const UninstallConfig& config, const std::wstring& installDir)
{
    state.view.name = config.name;
    state.view.subtitle = config.subtitle;
    state.arpSubkey = config.arpSubkey;
    state.mainExe = config.mainExe;
    state.installDir = installDir;
    state.selfPath = OwnProgramPath();
}

// app.ico at the header's size, or null; loaded as this program's own icon
// (not shared), so its holder destroys it.
HICON LoadHeaderIcon(const std::wstring& installDir)
{
    const std::wstring iconPath = installDir + L"\\" + kIconFileName;
    return static_cast<HICON>(
        LoadImageW(nullptr, iconPath.c_str(), IMAGE_ICON, kHeaderIconSize, kHeaderIconSize, LR_LOADFROMFILE));
}

}  // namespace

std::wstring ConfirmationText(const std::wstring& name)
{
    return kConfirmTextBeforeName + name + kConfirmTextAfterName;
}

int RunUninstaller(HINSTANCE instance, const std::wstring& installDir)
{
    // A record beside a program at a drive's root would hand the whole
    // drive to the removal: such a record is as good as none.
    UninstallConfig config;
    if (!IsDeletableInstallDir(installDir) || !LoadUninstallConfig(installDir, config)) {
        MessageBoxW(nullptr, kRecordMissingMessage, kRecordMissingCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
    std::wstring question = ConfirmationText(config.name);
    if (MessageBoxW(nullptr, question.c_str(), config.name.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES) {
        return 0;
    }
    GdiplusSession gdiplus;
    // A class that cannot be registered shows as a window that cannot be
    // created, which is reported there.
    RegisterPopupClass(instance, kWindowClassName, UninstallerWindowProc);
    ScopedIcon headerIcon(LoadHeaderIcon(installDir));
    UninstallerState state;
    FillState(state, config, installDir);
    state.view.headerIcon = headerIcon.handle;
    const PopupShape shape{kWindowClassName, state.view.name.c_str(), WS_POPUP, kWindowWidth, kWindowHeight};
    HWND window = CreateCentredPopup(instance, shape, &state);
    if (window == nullptr) {
        return 1;
    }
    RunPopup(window);
    return 0;
}
