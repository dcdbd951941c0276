#pragma once

#include <windows.h>

#include "gdiplus_api.h"

// What both windows draw alike: the dark header band with its small title,
// close button, icon, name and subtitle; the one-pixel border; the rendering
// quality and the plain text both set up.  Each window passes its texts,
// rectangles and icon.  Coordinates are client pixels at 96 dpi.

// Colours both windows use (ARGB).
inline constexpr ARGB kHeaderTopColor = 0xFF1A2B4A;
inline constexpr ARGB kHeaderBottomColor = 0xFF0C1729;
inline constexpr ARGB kHeaderTextColor = 0xFFA8B5CC;  // small title, subtitle
inline constexpr ARGB kWhite = 0xFFFFFFFF;
inline constexpr ARGB kCloseHoverColor = 0xFFFF5555;
inline constexpr ARGB kCaptionButtonRestColor = 0x22FFFFFF;
inline constexpr ARGB kCloseCrossRestColor = 0xCCFFFFFF;
inline constexpr ARGB kBorderColor = 0xFFD0D0D0;
// The drawn logo, for when no icon can be had.
inline constexpr ARGB kLogoTopColor = 0xFF3D8DFF;
inline constexpr ARGB kLogoBottomColor = 0xFF1E6FE0;

// The header band is also the band each window is dragged by.
inline constexpr int kHeaderHeight = 150;
inline constexpr POINT kSmallTitleOrigin{20, 14};
// The icon: a square centred horizontally, this far from the top.
inline constexpr int kHeaderIconSize = 56;
inline constexpr int kHeaderIconTop = 36;
inline constexpr float kCaptionButtonRadius = 4.0f;

// Where a text drawn from a point starts.
struct TextOrigin {
    float x;
    float y;
};

inline TextOrigin OriginAt(POINT point)
{
    return TextOrigin{static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Anti-aliased shapes and ClearType grid-fitted text, as every picture of
// both windows is drawn.
void ConfigureQuality(GpGraphics* graphics);

// A text that starts at the point, on one line, neither wrapped nor clipped.
void DrawTextAt(GpGraphics* graphics, const wchar_t* text, TextOrigin origin, GpFont* font, ARGB color);

struct HeaderTexts {
    const wchar_t* smallTitle;  // top left, small
    const wchar_t* name;        // large, under the icon
    const wchar_t* subtitle;    // under the name
};

// The header band across the client width: gradient, small title, close
// button, icon, name and subtitle.  Sets the rendering quality, which then
// holds for the rest of the paint.  A null icon falls back to the program's
// icon resource 1 and, without one, to a drawn logo.
void PaintWindowHeader(GpGraphics* graphics, int clientWidth, const HeaderTexts& texts, bool closeHover,
                       const RECT& closeRect, HICON icon);

// The grey line around the client area.
void PaintBorder(GpGraphics* graphics, int clientWidth, int clientHeight);
