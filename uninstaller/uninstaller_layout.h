#pragma once

#include <windows.h>

#include "window_chrome.h"

// The uninstaller window's fixed geometry in client pixels (96 dpi; the
// program declares no DPI awareness).  Rectangles are right and bottom
// exclusive.  The header band, its icon and small title are shared with the
// installer (window_chrome.h).
inline constexpr int kWindowWidth = 480;
inline constexpr int kWindowHeight = 260;
inline constexpr RECT kCloseRect{440, 8, 468, 36};
inline constexpr RECT kProgressRect{40, 175, 440, 205};
inline constexpr POINT kStatusOrigin{40, 214};

// The window posts itself this once, when it is created, to start the removal.
inline constexpr UINT kStartRemovalMessage = WM_APP + 1;
// Closes the window this long after the removal has finished.
inline constexpr UINT_PTR kCloseTimerId = 1;
inline constexpr UINT kCloseDelayMs = 600;
