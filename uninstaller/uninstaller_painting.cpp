#include "uninstaller_painting.h"

#include <functional>

#include "drawing_primitives.h"
#include "gdiplus_objects.h"
#include "uninstaller_constants.h"
#include "uninstaller_layout.h"

namespace {

void PaintProgress(GpGraphics* graphics, const FontFamily& family, const UninstallerState& state)
{
    Font progressFont(family, kProgressFontSize);
    PaintProgressBar(graphics, state.progressRect, state.progress, progressFont.font);
}

// Draws the progress bar in its place in the picture; an empty one leaves it
// white for the retained layer.  Nothing painted after the bar reaches into
// it and the body under it is opaque white, so it can as well be drawn last,
// on a copy of the layer, with the same result.
using ProgressBarPainter = std::function<void(const FontFamily&)>;

void PaintPicture(GpGraphics* graphics, const UninstallerLayerContent& view, const ProgressBarPainter& paintProgressBar)
{
    PaintWindowHeader(graphics, kWindowWidth, HeaderTexts{kHeaderSmallTitle, view.name.c_str(), view.subtitle.c_str()},
                      view.closeHover, view.closeRect, view.headerIcon);
    SolidBrush body(kBodyColor);
    GdiplusFunctions().GdipFillRectangle(graphics, body.brush, 0.0f, static_cast<float>(kHeaderHeight),
                                         static_cast<float>(kWindowWidth),
                                         static_cast<float>(kWindowHeight - kHeaderHeight));

    FontFamily family;
    if (paintProgressBar) {
        paintProgressBar(family);
    }
    Font statusFont(family, kStatusFontSize);
    DrawTextAt(graphics, view.statusText.c_str(), OriginAt(kStatusOrigin), statusFont.font, kStatusColor);
    PaintBorder(graphics, kWindowWidth, kWindowHeight);
}

// Runs the painter on a GDI+ graphics object on the DC; deleting the graphics
// flushes its drawing into the DC.
void PaintOnDc(HDC dc, const std::function<void(GpGraphics*)>& paint)
{
    Graphics graphics(dc);
    if (graphics.graphics != nullptr) {
        paint(graphics.graphics);
    }
}

// The bar alone, on a graphics object set up as the header sets up the
// whole picture's.
void PaintProgressOnly(GpGraphics* graphics, const UninstallerState& state)
{
    ConfigureQuality(graphics);
    FontFamily family;
    PaintProgress(graphics, family, state);
}

}  // namespace

void PaintUninstallerWindow(GpGraphics* graphics, const UninstallerState& state)
{
    PaintPicture(graphics, state.view,
                 [graphics, &state](const FontFamily& family) { PaintProgress(graphics, family, state); });
}

void PaintUninstallerBuffered(HDC target, const RECT& client, UninstallerState& state)
{
    // Without GDI+ there is nothing to draw with; the window stays as the
    // class background leaves it.
    if (!GdiplusFunctions().complete) {
        return;
    }
    const UninstallerLayerContent& view = state.view;
    PaintThroughLayer(
        target, client, state.paintLayer, view,
        [&view](HDC dc) {
            PaintOnDc(dc, [&view](GpGraphics* graphics) { PaintPicture(graphics, view, nullptr); });
        },
        [&state](HDC dc) {
            PaintOnDc(dc, [&state](GpGraphics* graphics) { PaintProgressOnly(graphics, state); });
        });
}
