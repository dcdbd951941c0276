/*
 * Draws rounded rectangles, centred text and a progress bar with GDI+'s flat functions, and
 * measures text on a window's DC. Each routine fetches the shared function table and returns
 * without drawing when it is incomplete. The GDI+ objects a routine needs live in scoped wrappers
 * that are freed on return. Progress painting builds on the fill and text helpers.
 */
#include "drawing_primitives.h"

#include <string>

#include "gdiplus_objects.h"
#include "scoped_handles.h"

namespace {

// The corner radius, so each corner arc's bounding square is 12 across.
constexpr float kProgressRadius = 6.0f;
constexpr ARGB kProgressTrackColor = 0xFFE6EAF0;
constexpr ARGB kProgressFillColor = 0xFF2D7DF6;
constexpr ARGB kProgressTextColor = 0xFFFFFFFF;

// The four quarter arcs of the figure, joined by GDI+ with straight lines.
// Nothing limits the radius: a rectangle narrower than 2 * radius gives a
// figure that folds over itself, which the progress bar relies on at 1-5 %.
void AddRoundRect(const GdiplusApi& gdip, GpPath* path, const RECT& rect, float radius)
{
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    const float diameter = 2.0f * radius;
    // For rect (0,0)-(100,20) and radius 6, the four 12-by-12 arc boxes sit at (0,0), (88,0),
    // (88,8) and (0,8), going clockwise from the top-left corner.
    gdip.GdipAddPathArc(path, left, top, diameter, diameter, 180.0f, 90.0f);
    gdip.GdipAddPathArc(path, left + width - diameter, top, diameter, diameter, 270.0f, 90.0f);
    gdip.GdipAddPathArc(path, left + width - diameter, top + height - diameter, diameter, diameter, 0.0f, 90.0f);
    gdip.GdipAddPathArc(path, left, top + height - diameter, diameter, diameter, 90.0f, 90.0f);
    gdip.GdipClosePathFigure(path);
}

void FillWithColor(GpGraphics* graphics, const RECT& rect, float radius, ARGB color)
{
    SolidBrush brush(color);
    // A brush that could not be created draws nothing rather than reaching the fill as null.
    if (brush.brush != nullptr) {
        FillRoundRect(graphics, rect, radius, brush.brush);
    }
}

}  // namespace

void FillRoundRect(GpGraphics* graphics, const RECT& rect, float radius, GpBrush* brush)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    if (!gdip.complete) {
        return;
    }
    Path path;
    // When GdipCreatePath fails, the wrapper's pointer stays null and nothing is drawn.
    if (path.path == nullptr) {
        return;
    }
    AddRoundRect(gdip, path.path, rect, radius);
    gdip.GdipFillPath(graphics, brush, path.path);
}

void StrokeRoundRect(GpGraphics* graphics, const RECT& rect, float radius, GpPen* pen)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    // A null pen draws nothing, just as a missing table does.
    if (!gdip.complete || pen == nullptr) {
        return;
    }
    Path path;
    if (path.path == nullptr) {
        return;
    }
    AddRoundRect(gdip, path.path, rect, radius);
    gdip.GdipDrawPath(graphics, pen, path.path);
}

void DrawCenteredText(GpGraphics* graphics, const wchar_t* text, const RECT& rect, GpFont* font, ARGB color)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    if (!gdip.complete) {
        return;
    }
    SolidBrush brush(color);
    CenteredFormat format;
    if (brush.brush == nullptr || format.format == nullptr) {
        return;
    }
    const Gdiplus::RectF layout(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
    // A length of -1 makes GDI+ read the text up to its terminating null.
    gdip.GdipDrawString(graphics, text, -1, font, &layout, format.format, brush.brush);
}

int MeasureTextWidth(HWND window, const wchar_t* text, float fontSize)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    if (!gdip.complete) {
        return 0;
    }
    // Declared first, so that the graphics object drawing on the window's
    // DC goes before the DC is handed back.
    const ScopedWindowDc dc(window);
    if (dc.dc == nullptr) {
        return 0;
    }
    Graphics graphics(dc.dc);
    FontFamily family;
    Font font(family, fontSize);
    Gdiplus::RectF bounds(0.0f, 0.0f, 0.0f, 0.0f);
    if (graphics.graphics != nullptr && font.font != nullptr) {
        // A zero-sized layout rectangle puts no limit on the text, so it is measured without
        // wrapping.
        const Gdiplus::RectF layout(0.0f, 0.0f, 0.0f, 0.0f);
        gdip.GdipMeasureString(graphics.graphics, text, -1, font.font, &layout, nullptr, &bounds, nullptr, nullptr);
    }
    // Rounded to the nearest pixel: 41.6 becomes 42. A graphics or font that failed leaves bounds
    // at zero, which gives 0.
    return static_cast<int>(bounds.Width + 0.5f);
}

void PaintProgressBar(GpGraphics* graphics, const RECT& rect, int percent, GpFont* font)
{
    const GdiplusApi& gdip = GdiplusFunctions();
    if (!gdip.complete) {
        return;
    }
    // Clamped to 0..100 for both the fill and the label, so -5 shows 0% and 140 shows 100%.
    const int clamped = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    FillWithColor(graphics, rect, kProgressRadius, kProgressTrackColor);
    RECT fill = rect;
    // The width share is truncated by integer division: 200 wide at 37% gives 74, and 150 wide at
    // 33% gives 49. At 0% the fill is empty and skipped below.
    fill.right = rect.left + ((rect.right - rect.left) * clamped) / 100;
    if (fill.right > fill.left) {
        FillWithColor(graphics, fill, kProgressRadius, kProgressFillColor);
    }
    const std::wstring text = std::to_wstring(clamped) + L"%";
    // The label is centred on the whole track, not on the filled part.
    DrawCenteredText(graphics, text.c_str(), rect, font, kProgressTextColor);
}
