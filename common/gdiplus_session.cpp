/*
 * Starts GDI+ through the shared table when GdiplusStartup was found, and the destructor shuts it
 * down only for a nonzero token.
 */
#include "gdiplus_session.h"

#include "gdiplus_api.h"

GdiplusSession::GdiplusSession()
{
    const GdiplusApi& gdip = GdiplusFunctions();
    if (gdip.GdiplusStartup == nullptr) {
        return;
    }
    Gdiplus::GdiplusStartupInput input;
    gdip.GdiplusStartup(&token, &input, nullptr);
}

GdiplusSession::~GdiplusSession()
{
    if (token != 0) {
        GdiplusFunctions().GdiplusShutdown(token);
    }
}
