/*
 * Paints the installer window with the GDI+ flat API: the header, the minimize button, the install
 * button or the progress bar, the agreement row and, when expanded, the install-location area.
 * Most positions are fixed pixels, and the layout supplies the rest. PaintPicture draws every part
 * in a fixed order and takes the install area as a callback. PaintInstallerWindow passes the real
 * install-area painter, so the whole picture is drawn in one pass. PaintInstallerThroughLayer
 * passes none to build the retained layer from state.view, then has PaintThroughLayer paint the
 * install area separately through PaintInstallAreaOnly. Both routes set up graphics and the button
 * font the same way.
 */
#include "window_painting.h"

#include <functional>

#include "gdiplus_objects.h"
#include "installer_constants.h"
#include "scoped_handles.h"
#include "window_layout.h"

namespace {

constexpr float kInstallButtonRadius = 8.0f;
constexpr float kCheckboxRadius = 3.0f;
constexpr float kPathBoxRadius = 4.0f;
constexpr float kChangeDirRadius = 4.0f;

constexpr float kButtonFontSize = 15.0f;
constexpr float kRowFontSize = 13.0f;
constexpr float kSmallFontSize = 11.0f;

constexpr float kMinimizeBarPenWidth = 1.5f;
constexpr float kCheckMarkPenWidth = 2.0f;
constexpr float kCheckboxPenWidth = 1.4f;
constexpr float kChevronPenWidth = 1.6f;
constexpr float kThinPenWidth = 1.0f;

constexpr int kMinimizeBarInset = 8;
// The band runs from 150 to 150 + 80 = 230, which is exactly kLowerAreaTop, so the two white fills
// meet with no gap or overlap.
constexpr int kBodyBandTop = 150;   // white behind the install button
constexpr int kBodyBandHeight = 80;
constexpr int kLowerAreaTop = 230;  // white from the agreement row down

// The agreement and location texts sit at fixed pixels; only the link's x and the toggle, chevron,
// checkbox, path-box and button rectangles come from the layout.
constexpr TextOrigin kAgreementLabelOrigin{52.0f, 249.0f};
constexpr float kAgreementTextTop = 249.0f;
constexpr int kToggleTextTop = 248;
constexpr int kToggleTextBottom = 268;
// The toggle's text rectangle stops this many pixels short of customToggleRect.right, leaving that
// strip for the chevron.
constexpr int kChevronWidth = 16;
constexpr int kSeparatorY = 278;
constexpr int kSeparatorInset = 20;
constexpr TextOrigin kLocationLabelOrigin{28.0f, 290.0f};
constexpr TextOrigin kInstallPathOrigin{34.0f, 315.0f};
constexpr TextOrigin kNoticeOrigin{28.0f, 348.0f};

void DrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2)
{
    GdiplusFunctions().GdipDrawLine(graphics, pen, x1, y1, x2, y2);
}

void FillRect(GpGraphics* graphics, ARGB color, int x, int y, int width, int height)
{
    SolidBrush brush(color);
    GdiplusFunctions().GdipFillRectangleI(graphics, brush.brush, x, y, width, height);
}

void FillRoundRectWithColor(GpGraphics* graphics, const RECT& rect, float radius, ARGB color)
{
    SolidBrush brush(color);
    FillRoundRect(graphics, rect, radius, brush.brush);
}

// Integer division truncates: top 10 and bottom 25 give 17.
int CenterOf(LONG low, LONG high)
{
    return static_cast<int>((low + high) / 2);
}

void PaintMinimizeButton(GpGraphics* graphics, bool hover, const RECT& rect)
{
    FillRoundRectWithColor(graphics, rect, kCaptionButtonRadius, hover ? kMinimizeHoverColor : kCaptionButtonRestColor);
    Pen pen(kMinimizeBarColor, kMinimizeBarPenWidth);
    const float cy = static_cast<float>(CenterOf(rect.top, rect.bottom));
    // The bar is inset 8 pixels from each side at the rectangle's vertical centre; a rectangle
    // from 440 to 470 gives a line from 448 to 462.
    DrawLine(graphics, pen.pen, static_cast<float>(rect.left + kMinimizeBarInset), cy,
             static_cast<float>(rect.right - kMinimizeBarInset), cy);
}

ARGB InstallButtonColor(const InstallerState& state)
{
    // An unticked agreement takes the disabled colour whatever the hover state.
    if (!state.view.agreed) {
        return kInstallDisabledColor;
    }
    return state.installHover ? kAccentHoverColor : kAccentColor;
}

// The button keeps its look whether or not it can be used; only its colour
// says whether the agreement is ticked.
void PaintInstallArea(GpGraphics* graphics, const InstallerState& state, const InstallerLayout& layout,
                      GpFont* buttonFont)
{
    // While installing, the progress bar takes the place of the button, and the button is not
    // drawn under it.
    if (state.installing) {
        PaintProgressBar(graphics, layout.progressRect, state.progress, buttonFont);
        return;
    }
    FillRoundRectWithColor(graphics, layout.installRect, kInstallButtonRadius, InstallButtonColor(state));
    DrawCenteredText(graphics, kInstallButtonText, layout.installRect, buttonFont, kWhite);
}

void PaintCheckbox(GpGraphics* graphics, bool agreed, const RECT& rect)
{
    // Unticked, only the outline is stroked and the white band below shows through.
    if (!agreed) {
        Pen outline(kCheckboxOutlineColor, kCheckboxPenWidth);
        StrokeRoundRect(graphics, rect, kCheckboxRadius, outline.pen);
        return;
    }
    FillRoundRectWithColor(graphics, rect, kCheckboxRadius, kAccentColor);
    Pen tick(kWhite, kCheckMarkPenWidth);
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    // The two strokes of the tick are fixed offsets from the box's top-left corner and are not
    // scaled to the rectangle's size.
    DrawLine(graphics, tick.pen, left + 3.0f, top + 8.0f, left + 6.0f, top + 11.0f);
    DrawLine(graphics, tick.pen, left + 6.0f, top + 11.0f, left + 12.0f, top + 4.0f);
}

void PaintChevron(GpGraphics* graphics, bool expanded, const RECT& rect, ARGB color)
{
    Pen pen(color, kChevronPenWidth);
    // The chevron is 8 pixels wide and starts 4 pixels in. Expanded, its apex is at cy - 1, so it
    // points up; collapsed, its apex is at cy + 3, so it points down.
    const float x0 = static_cast<float>(rect.left + 4);
    const float cy = static_cast<float>(CenterOf(rect.top, rect.bottom));
    if (expanded) {
        DrawLine(graphics, pen.pen, x0, cy + 3.0f, x0 + 4.0f, cy - 1.0f);
        DrawLine(graphics, pen.pen, x0 + 4.0f, cy - 1.0f, x0 + 8.0f, cy + 3.0f);
    } else {
        DrawLine(graphics, pen.pen, x0, cy - 1.0f, x0 + 4.0f, cy + 3.0f);
        DrawLine(graphics, pen.pen, x0 + 4.0f, cy + 3.0f, x0 + 8.0f, cy - 1.0f);
    }
}

void PaintAgreementRow(GpGraphics* graphics, const InstallerLayerContent& view, const InstallerLayout& layout,
                       GpFont* rowFont)
{
    PaintCheckbox(graphics, view.agreed, layout.checkboxRect);
    DrawTextAt(graphics, kAgreementLabel, kAgreementLabelOrigin, rowFont, kBodyTextColor);
    DrawTextAt(graphics, kLicenseLinkText, {static_cast<float>(layout.licenseLinkX), kAgreementTextTop}, rowFont,
               view.linkHover ? kLinkHoverColor : kAccentColor);
    const ARGB toggleColor = view.customHover ? kAccentColor : kMutedTextColor;
    // The text is centred vertically between fixed rows 248 and 268, not in customToggleRect's own
    // height; the toggle text and the chevron share toggleColor.
    const RECT toggleText = {layout.customToggleRect.left, kToggleTextTop, layout.customToggleRect.right - kChevronWidth,
                             kToggleTextBottom};
    DrawCenteredText(graphics, kCustomInstallText, toggleText, rowFont, toggleColor);
    PaintChevron(graphics, view.expanded, layout.chevronRect, toggleColor);
}

ARGB ChangeDirButtonColor(const InstallerLayerContent& view)
{
    // When already installed, the button is greyed and hover is ignored.
    if (view.alreadyInstalled) {
        return kSeparatorColor;
    }
    return view.changeDirHover ? kAccentHoverColor : kChangeDirRestColor;
}

// The path is neither clipped nor shortened: a long one runs on under the
// change-directory button, which is painted after it.
void PaintLocationArea(GpGraphics* graphics, const InstallerLayerContent& view, const InstallerLayout& layout,
                       GpFont* rowFont, GpFont* smallFont)
{
    const int w = layout.clientWidth;
    Pen separator(kSeparatorColor, kThinPenWidth);
    // The separator leaves 20 pixels at each end: with a client width of 480 it runs from 20 to
    // 460.
    DrawLine(graphics, separator.pen, static_cast<float>(kSeparatorInset), static_cast<float>(kSeparatorY),
             static_cast<float>(w - kSeparatorInset), static_cast<float>(kSeparatorY));
    DrawTextAt(graphics, kInstallLocationLabel, kLocationLabelOrigin, rowFont, kBodyTextColor);
    Pen pathBox(kPathBoxColor, kThinPenWidth);
    StrokeRoundRect(graphics, layout.pathBoxRect, kPathBoxRadius, pathBox.pen);
    // installDir and statusText are drawn exactly as stored in the view.
    DrawTextAt(graphics, view.installDir.c_str(), kInstallPathOrigin, smallFont, kBodyTextColor);
    FillRoundRectWithColor(graphics, layout.changeDirRect, kChangeDirRadius, ChangeDirButtonColor(view));
    DrawCenteredText(graphics, kChangeDirText, layout.changeDirRect, rowFont,
                     view.alreadyInstalled ? kChangeDirGreyTextColor : kBodyTextColor);
    DrawTextAt(graphics, view.statusText.c_str(), kNoticeOrigin, smallFont, kMutedTextColor);
}

// Draws the install area in its place in the picture; an empty one leaves
// it white for the retained layer.  Nothing painted after the install area
// reaches into it and the white band under it is opaque, so it can as well
// be drawn last, on a copy of the layer, with the same result.
using InstallAreaPainter = std::function<void(GpGraphics*, GpFont* buttonFont)>;

void PaintPicture(HDC dc, const InstallerLayerContent& view, const InstallerLayout& layout,
                  const InstallAreaPainter& paintInstallArea)
{
    // Without the full set of GDI+ functions, or without a graphics object for the DC, nothing is
    // drawn and the DC is left as it was.
    if (!GdiplusFunctions().complete) {
        return;
    }
    Graphics graphics(dc);
    if (graphics.graphics == nullptr) {
        return;
    }
    GpGraphics* g = graphics.graphics;
    // PaintInstallAreaOnly configures its graphics the same way, so the install area drawn over
    // the layer matches the one drawn here.
    ConfigureQuality(g);
    FontFamily family;
    Font buttonFont(family, kButtonFontSize);
    Font rowFont(family, kRowFontSize);
    Font smallFont(family, kSmallFontSize);
    const int w = layout.clientWidth;
    const int h = layout.clientHeight;

    const std::wstring smallTitle = SmallTitle(view.productVersion);
    PaintWindowHeader(g, w, HeaderTexts{smallTitle.c_str(), kProductId, kDisplayName}, view.closeHover,
                      layout.closeRect, nullptr);
    PaintMinimizeButton(g, view.minimizeHover, layout.minimizeRect);
    // The white band goes down before the install area, so the button or progress bar paints on
    // opaque white; with no painter it stays plain white in the layer.
    FillRect(g, kWhite, 0, kBodyBandTop, w, kBodyBandHeight);
    if (paintInstallArea) {
        paintInstallArea(g, buttonFont.font);
    }
    // The lower fill covers everything from 230 down: 90 pixels at the collapsed height of 320,
    // 190 at the expanded 420.
    FillRect(g, kWhite, 0, kLowerAreaTop, w, h - kLowerAreaTop);
    PaintAgreementRow(g, view, layout, rowFont.font);
    if (view.expanded) {
        PaintLocationArea(g, view, layout, rowFont.font, smallFont.font);
    }
    // The border is drawn last, over every other part.
    PaintBorder(g, w, h);
}

// The install area alone, on its own graphics object set up as the whole
// picture's is.
void PaintInstallAreaOnly(HDC dc, const InstallerState& state, const InstallerLayout& layout)
{
    if (!GdiplusFunctions().complete) {
        return;
    }
    Graphics graphics(dc);
    if (graphics.graphics == nullptr) {
        return;
    }
    ConfigureQuality(graphics.graphics);
    FontFamily family;
    Font buttonFont(family, kButtonFontSize);
    PaintInstallArea(graphics.graphics, state, layout, buttonFont.font);
}

}  // namespace

std::wstring SmallTitle(const std::wstring& productVersion)
{
    return std::wstring(kProductId) + kTitleVersionPrefix + productVersion + kTitleSuffix;
}

void PaintInstallerWindow(HDC dc, const InstallerState& state, const InstallerLayout& layout)
{
    // The lambda holds references to state and layout, and PaintPicture uses it only during this
    // call.
    PaintPicture(dc, state.view, layout,
                 [&state, &layout](GpGraphics* graphics, GpFont* buttonFont) {
                     PaintInstallArea(graphics, state, layout, buttonFont);
                 });
}

void PaintInstallerThroughLayer(HDC target, const RECT& client, InstallerState& state)
{
    const InstallerLayerContent& view = state.view;
    // The first callback builds the layer from the view alone, with no install area. The second
    // paints the install area on each paint. Both use state.view.layout, which must be the layout
    // a caller of PaintInstallerWindow passes for the two pictures to match.
    PaintThroughLayer(
        target, client, state.paintLayer, view, [&view](HDC dc) { PaintPicture(dc, view, view.layout, nullptr); },
        [&state](HDC dc) { PaintInstallAreaOnly(dc, state, state.view.layout); });
}

void PaintWindowBuffered(HWND window, InstallerState& state)
{
    // The update region is ignored: the whole client rectangle is repainted through the layer.
    const ScopedPaint paint(window);
    RECT client{};
    GetClientRect(window, &client);
    PaintInstallerThroughLayer(paint.dc, client, state);
}
