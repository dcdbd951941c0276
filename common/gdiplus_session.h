#pragma once

#include <windows.h>

// The process's one GDI+ session, started before a window is created and
// shut down when this ends, after the window is gone.  A GDI+ that does not
// start is not reported: the window then shows without content, since every
// drawing call fails.
struct GdiplusSession {
    ULONG_PTR token = 0;  // 0 while GDI+ is not started

    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
};
