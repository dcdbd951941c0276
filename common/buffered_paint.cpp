/*
 * Draws through an off-screen bitmap the size of client: paint gets a memory DC cleared to white,
 * with its origin at client's top-left corner, and the finished picture is copied to target in one
 * blit.
 */
#include "buffered_paint.h"

#include "scoped_handles.h"

void PaintThroughBuffer(HDC target, const RECT& client, const std::function<void(HDC)>& paint)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    ScopedMemoryDc memory(CreateCompatibleDC(target));
    if (!memory.valid()) {
        return;
    }
    ScopedBitmap bitmap(CreateCompatibleBitmap(target, width, height));
    if (!bitmap.valid()) {
        return;
    }
    ScopedSelection selection(memory.handle, bitmap.handle);
    PatBlt(memory.handle, 0, 0, width, height, WHITENESS);
    paint(memory.handle);
    BitBlt(target, client.left, client.top, width, height, memory.handle, 0, 0, SRCCOPY);
}
