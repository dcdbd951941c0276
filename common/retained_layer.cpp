#include "retained_layer.h"

#include <utility>

#include "buffered_paint.h"

LayerBitmap& LayerBitmap::operator=(LayerBitmap&& other) noexcept
{
    // Member by member in declaration order would delete the bitmap while
    // it is still selected: the selection is taken over (and the old one
    // undone) first.
    if (this != &other) {
        selection = std::move(other.selection);
        image = std::move(other.image);
        dc = std::move(other.dc);
        width = other.width;
        height = other.height;
    }
    return *this;
}

namespace {

bool HasSize(const LayerBitmap& bitmap, int width, int height)
{
    return bitmap.dc.valid() && bitmap.width == width && bitmap.height == height;
}

// A bitmap of the client's size, compatible with the target and selected
// into a memory DC of its own, kept when it already has that size.
bool SizeBitmap(HDC target, LayerBitmap& bitmap, int width, int height)
{
    if (HasSize(bitmap, width, height)) {
        return true;
    }
    bitmap = LayerBitmap{};
    bitmap.image.reset(CreateCompatibleBitmap(target, width, height));
    bitmap.width = width;
    bitmap.height = height;
    if (!bitmap.image.valid()) {
        return false;
    }
    bitmap.dc.reset(CreateCompatibleDC(target));
    if (!bitmap.dc.valid()) {
        return false;
    }
    bitmap.selection = ScopedSelection(bitmap.dc.handle, bitmap.image.handle);
    return true;
}

// Draws the retained part on white, as PaintThroughBuffer starts its bitmap.
void DrawLayer(const LayerBitmap& layer, const std::function<void(HDC)>& paintRetained)
{
    PatBlt(layer.dc.handle, 0, 0, layer.width, layer.height, WHITENESS);
    paintRetained(layer.dc.handle);
}

// The back buffer becomes a copy of the layer, the changing part is drawn on
// it, and the whole is copied to the target.
bool PaintFromLayer(HDC target, const RECT& client, const LayerBitmap& layer, LayerBitmap& buffer,
                    const std::function<void(HDC)>& paintChanging)
{
    if (!SizeBitmap(target, buffer, layer.width, layer.height)) {
        return false;
    }
    BitBlt(buffer.dc.handle, 0, 0, layer.width, layer.height, layer.dc.handle, 0, 0, SRCCOPY);
    paintChanging(buffer.dc.handle);
    BitBlt(target, client.left, client.top, layer.width, layer.height, buffer.dc.handle, 0, 0, SRCCOPY);
    return true;
}

}  // namespace

void PaintThroughLayerBitmaps(HDC target, const RECT& client, LayerBitmap& layer, LayerBitmap& buffer,
                              bool layerCurrent, const std::function<void(HDC)>& paintRetained,
                              const std::function<void(HDC)>& paintChanging)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    bool ready = layerCurrent && HasSize(layer, width, height);
    if (!ready && SizeBitmap(target, layer, width, height)) {
        DrawLayer(layer, paintRetained);
        ready = true;
    }
    if (ready && PaintFromLayer(target, client, layer, buffer, paintChanging)) {
        return;
    }
    // Without its bitmaps the picture is painted whole, as it was before
    // there were any; a layer that could not be drawn must not be taken for
    // a current one later.
    if (!ready) {
        layer = LayerBitmap{};
    }
    PaintThroughBuffer(target, client, [&](HDC dc) {
        paintRetained(dc);
        paintChanging(dc);
    });
}
