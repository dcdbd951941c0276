/*
 * Paints the chrome both windows share through GDI+ functions reached via GdiplusFunctions(): the
 * header band with its texts, close button and icon, and the thin border. PaintWindowHeader draws
 * in a fixed order, gradient band first and everything else over it, so each later element lies on
 * top of the band. It sets the rendering quality first, and that quality stays on the graphics for
 * whatever the window paints afterwards. When the icon cannot be had, a logo drawn from shapes
 * takes its place.
 */
#include "window_chrome.h"

#include "drawing_primitives.h"
#include "gdiplus_objects.h"

namespace {

constexpr WORD kProgramIconResourceId = 1;

constexpr float kSmallTitleFontSize = 11.0f;
constexpr float kNameFontSize = 22.0f;
constexpr float kSubtitleFontSize = 12.0f;
constexpr int kNameTop = 100;
constexpr int kNameBottom = 128;
constexpr int kSubtitleTop = 126;
constexpr int kSubtitleBottom = 146;

constexpr float kCrossPenWidth = 1.6f;
constexpr int kCloseCrossHalf = 5;
constexpr float kLogoRadius = 14.0f;
constexpr float kBorderPenWidth = 1.0f;

// Integer midpoint, truncated: left 400 and right 431 give 831 / 2 = 415.
int CenterOf(LONG low, LONG high)
{
    return static_cast<int>((low + high) / 2);
}

// The cross is two diagonals through the button's centre, each reaching kCloseCrossHalf pixels to
// either side, so it spans 10 by 10 pixels. Hovering turns the fill red and the cross solid white.
void PaintCloseButton(GpGraphics* graphics, bool hover, const RECT& rect)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    SolidBrush back(hover ? kCloseHoverColor : kCaptionButtonRestColor);
    FillRoundRect(graphics, rect, kCaptionButtonRadius, back.brush);
    Pen pen(hover ? kWhite : kCloseCrossRestColor, kCrossPenWidth);
    const float cx = static_cast<float>(CenterOf(rect.left, rect.right));
    const float cy = static_cast<float>(CenterOf(rect.top, rect.bottom));
    const float half = static_cast<float>(kCloseCrossHalf);
    gdip.GdipDrawLine(graphics, pen.pen, cx - half, cy - half, cx + half, cy + half);
    gdip.GdipDrawLine(graphics, pen.pen, cx - half, cy + half, cx + half, cy - half);
}

// A rounded blue square with a white play sign.
void PaintDrawnLogo(GpGraphics* graphics, int x)
{
    // The logo fills the icon's own square (56 pixels from kHeaderIconTop, so y 36 to 92), so it
    // stands exactly where an icon would.
    const float left = static_cast<float>(x);
    const Gdiplus::RectF area(left, static_cast<float>(kHeaderIconTop), static_cast<float>(kHeaderIconSize),
                              static_cast<float>(kHeaderIconSize));
    GradientBrush gradient(area, kLogoTopColor, kLogoBottomColor);
    FillRoundRect(graphics, RECT{x, kHeaderIconTop, x + kHeaderIconSize, kHeaderIconTop + kHeaderIconSize},
                  kLogoRadius, gradient.brush);
    // The triangle's y values are absolute: its tip at 64 is midway between 52 and 76, and its x
    // runs 20 to 42 within the 56-pixel square.
    const Gdiplus::PointF playSign[] = {{left + 20.0f, 52.0f}, {left + 20.0f, 76.0f}, {left + 42.0f, 64.0f}};
    SolidBrush white(kWhite);
    GdiplusFunctions().GdipFillPolygon(graphics, white.brush, playSign, 3, Gdiplus::FillModeAlternate);
}

void PaintHeaderIcon(GpGraphics* graphics, int clientWidth, HICON icon)
{
    // Centred horizontally: a client width of 480 gives x = (480 - 56) / 2 = 212.
    const int x = (clientWidth - kHeaderIconSize) / 2;
    if (icon == nullptr) {
        // LR_SHARED: the system owns the icon, which is never destroyed here.
        icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconResourceId),
                                             IMAGE_ICON, kHeaderIconSize, kHeaderIconSize, LR_SHARED));
    }
    if (icon == nullptr) {
        PaintDrawnLogo(graphics, x);
        return;
    }
    // The icon is drawn with GDI through a device context taken from the graphics; when none can
    // be had, nothing is drawn and the drawn logo is not used either.
    const GraphicsDc onGraphics(graphics);
    if (onGraphics.dc != nullptr) {
        DrawIconEx(onGraphics.dc, x, kHeaderIconTop, icon, kHeaderIconSize, kHeaderIconSize, 0, nullptr, DI_NORMAL);
    }
}

}  // namespace

void ConfigureQuality(GpGraphics* graphics)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    gdip.GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
    gdip.GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintClearTypeGridFit);
}

void DrawTextAt(GpGraphics* graphics, const wchar_t* text, TextOrigin origin, GpFont* font, ARGB color)
{
    SolidBrush brush(color);
    // A layout rectangle of zero width and height gives GDI+ no box to wrap or clip in, and a
    // length of -1 draws up to the terminator.
    const Gdiplus::RectF layout(origin.x, origin.y, 0.0f, 0.0f);
    GdiplusFunctions().GdipDrawString(graphics, text, -1, font, &layout, nullptr, brush.brush);
}

void PaintWindowHeader(GpGraphics* graphics, int clientWidth, const HeaderTexts& texts, bool closeHover,
                       const RECT& closeRect, HICON icon)
{
    // Without every GDI+ function loaded nothing of the header is drawn.
    if (!GdiplusFunctions().complete) {
        return;
    }
    ConfigureQuality(graphics);
    FontFamily family;
    Font nameFont(family, kNameFontSize);
    Font subtitleFont(family, kSubtitleFontSize);
    Font smallTitleFont(family, kSmallTitleFontSize);
    {
        const Gdiplus::RectF band(0.0f, 0.0f, static_cast<float>(clientWidth), static_cast<float>(kHeaderHeight));
        GradientBrush gradient(band, kHeaderTopColor, kHeaderBottomColor);
        GdiplusFunctions().GdipFillRectangle(graphics, gradient.brush, band.X, band.Y, band.Width, band.Height);
    }
    DrawTextAt(graphics, texts.smallTitle, OriginAt(kSmallTitleOrigin), smallTitleFont.font, kHeaderTextColor);
    PaintCloseButton(graphics, closeHover, closeRect);
    PaintHeaderIcon(graphics, clientWidth, icon);
    // The name's band (100 to 128) and the subtitle's (126 to 146) overlap by two pixels; each
    // text is centred within its own band.
    DrawCenteredText(graphics, texts.name, RECT{0, kNameTop, clientWidth, kNameBottom}, nameFont.font, kWhite);
    DrawCenteredText(graphics, texts.subtitle, RECT{0, kSubtitleTop, clientWidth, kSubtitleBottom},
                     subtitleFont.font, kHeaderTextColor);
}

void PaintBorder(GpGraphics* graphics, int clientWidth, int clientHeight)
{
    Pen border(kBorderColor, kBorderPenWidth);
    // A one-pixel pen drawn from 0 to width - 1 lands on the last pixel column and row: a width of
    // 480 puts the right edge at 479, inside the client area.
    GdiplusFunctions().GdipDrawRectangle(graphics, border.pen, 0.0f, 0.0f, static_cast<float>(clientWidth - 1),
                                         static_cast<float>(clientHeight - 1));
}
