#include "retained_layer.h"

#include <utility>

#include "buffered_paint.h"

namespace {

void Release(LayerBitmap& bitmap)
{
    if (bitmap.dc != nullptr) {
        SelectObject(bitmap.dc, bitmap.previous);
        DeleteDC(bitmap.dc);
    }
    if (bitmap.handle != nullptr) {
        DeleteObject(bitmap.handle);
    }
}

}  // namespace

LayerBitmap::~LayerBitmap()
{
    Release(*this);
}

LayerBitmap::LayerBitmap(LayerBitmap&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)),
      dc(std::exchange(other.dc, nullptr)),
      previous(std::exchange(other.previous, nullptr)),
      width(other.width),
      height(other.height)
{
}

LayerBitmap& LayerBitmap::operator=(LayerBitmap&& other) noexcept
{
    if (this != &other) {
        Release(*this);
        handle = std::exchange(other.handle, nullptr);
        dc = std::exchange(other.dc, nullptr);
        previous = std::exchange(other.previous, nullptr);
        width = other.width;
        height = other.height;
    }
    return *this;
}

namespace {

bool HasSize(const LayerBitmap& bitmap, int width, int height)
{
    return bitmap.dc != nullptr && bitmap.width == width && bitmap.height == height;
}

// A bitmap of the client's size, compatible with the target and selected
// into a memory DC of its own, kept when it already has that size.
bool SizeBitmap(HDC target, LayerBitmap& bitmap, int width, int height)
{
    if (HasSize(bitmap, width, height)) {
        return true;
    }
    bitmap = LayerBitmap{};
    bitmap.handle = CreateCompatibleBitmap(target, width, height);
    bitmap.width = width;
    bitmap.height = height;
    if (bitmap.handle == nullptr) {
        return false;
    }
    bitmap.dc = CreateCompatibleDC(target);
    if (bitmap.dc == nullptr) {
        return false;
    }
    bitmap.previous = SelectObject(bitmap.dc, bitmap.handle);
    return true;
}

// Draws the retained part on white, as PaintThroughBuffer starts its bitmap.
void DrawLayer(const LayerBitmap& layer, const std::function<void(HDC)>& paintRetained)
{
    PatBlt(layer.dc, 0, 0, layer.width, layer.height, WHITENESS);
    paintRetained(layer.dc);
}

// The back buffer becomes a copy of the layer, the changing part is drawn on
// it, and the whole is copied to the target.
bool PaintFromLayer(HDC target, const RECT& client, const LayerBitmap& layer, LayerBitmap& buffer,
                    const std::function<void(HDC)>& paintChanging)
{
    if (!SizeBitmap(target, buffer, layer.width, layer.height)) {
        return false;
    }
    BitBlt(buffer.dc, 0, 0, layer.width, layer.height, layer.dc, 0, 0, SRCCOPY);
    paintChanging(buffer.dc);
    BitBlt(target, client.left, client.top, layer.width, layer.height, buffer.dc, 0, 0, SRCCOPY);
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
