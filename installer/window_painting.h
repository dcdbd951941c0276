#pragma once

#include <windows.h>

#include <string>

#include "drawing_primitives.h"
#include "installer_state.h"
#include "window_chrome.h"

// Colours of the installer window's own parts (ARGB); the header's and the
// border's are shared with the uninstaller's window (window_chrome.h).
inline constexpr ARGB kMinimizeHoverColor = 0x33FFFFFF;
inline constexpr ARGB kMinimizeBarColor = 0x66FFFFFF;
inline constexpr ARGB kAccentColor = 0xFF2D7DF6;       // install button, ticked box, link, toggle on hover
inline constexpr ARGB kAccentHoverColor = 0xFF3D8DFF;  // install and change-directory buttons on hover
inline constexpr ARGB kLinkHoverColor = 0xFF1E6FE0;
inline constexpr ARGB kInstallDisabledColor = 0xFFB8C4D6;
inline constexpr ARGB kCheckboxOutlineColor = 0xFF999999;
inline constexpr ARGB kBodyTextColor = 0xFF333333;
inline constexpr ARGB kMutedTextColor = 0xFF888888;    // toggle at rest, notice
inline constexpr ARGB kSeparatorColor = 0xFFE0E0E0;    // also the greyed change-directory button
inline constexpr ARGB kPathBoxColor = 0xFFCCCCCC;
inline constexpr ARGB kChangeDirRestColor = 0xFFEFEFEF;
inline constexpr ARGB kChangeDirGreyTextColor = 0xFFAAAAAA;

// "Orvicap V<version> 安装"
std::wstring SmallTitle(const std::wstring& productVersion);

// Draws the whole client area from the state; writes nothing.  The one
// definition of the picture: the retained layer below is drawn by it too.
void PaintInstallerWindow(HDC dc, const InstallerState& state, const InstallerLayout& layout);

// The picture, painted into a back buffer and copied to the target in one
// BitBlt, equal to PaintInstallerWindow's byte for byte.  Everything but the
// install area comes from the state's retained layer, drawn from state.view
// alone and again only when that has changed; the install area (the progress
// bar while installing) is drawn on every paint.
void PaintInstallerThroughLayer(HDC target, const RECT& client, InstallerState& state);

// WM_PAINT: the whole client area is painted through the retained layer and
// copied in one BitBlt, whatever the update region, so nothing flickers
// while the progress bar advances and a paint during the extraction costs
// little more than the progress bar itself.
void PaintWindowBuffered(HWND window, InstallerState& state);
