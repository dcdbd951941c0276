#pragma once

#include <windows.h>

#include "gdiplus_api.h"
#include "uninstaller_layer.h"
#include "uninstaller_state.h"
#include "window_chrome.h"

// Colours of the uninstaller window's own parts (ARGB); the header's and the
// border's are shared with the installer's window (window_chrome.h).
inline constexpr ARGB kBodyColor = 0xFFFFFFFF;
inline constexpr ARGB kStatusColor = 0xFF666666;

// Font sizes in pixels, in the UI font.
inline constexpr float kProgressFontSize = 15.0f;
inline constexpr float kStatusFontSize = 12.0f;

// The whole client area: header, body, progress bar, status line, border.
// The one definition of the picture: the retained layer is drawn by it too.
void PaintUninstallerWindow(GpGraphics* graphics, const UninstallerState& state);

// Paints the client area into a back buffer and copies it to the DC in one
// BitBlt, so the window never shows a half-drawn picture.  Everything but the
// progress bar comes from the state's retained layer, drawn from state.view
// alone and again only when that has changed, so a paint during the removal
// draws little more than the bar; the picture equals PaintUninstallerWindow's.
void PaintUninstallerBuffered(HDC target, const RECT& client, UninstallerState& state);
