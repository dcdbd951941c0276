/*
 * Loads gdiplus.dll from System32 once per process and fills a table with the flat GDI+ functions
 * the drawing code uses. The table is marked complete only when every one of them was found. The
 * module handle is never freed, so the pointers stay valid for the life of the process. Callers
 * check complete, or a single member, before calling.
 */
#include "gdiplus_api.h"

#include "dll_search.h"

namespace {

template <typename FunctionPointer>
bool Resolve(HMODULE module, const char* name, FunctionPointer& function)
{
    // A missing export leaves that member null.
    function = reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

// Resolve runs before the &&, so every name is still looked up after one fails. With the operands
// the other way round, the lookups would stop and leave later members null.
#define ORVICAP_RESOLVE(name) found = Resolve(module, #name, api.name) && found

GdiplusApi LoadGdiplus()
{
    GdiplusApi api;
    HMODULE module = LoadSystemLibrary(L"gdiplus.dll");
    if (module == nullptr) {
        // When gdiplus.dll is missing from System32, every member stays null and complete stays
        // false.
        return api;
    }
    bool found = true;
    ORVICAP_RESOLVE(GdiplusStartup);
    ORVICAP_RESOLVE(GdiplusShutdown);
    ORVICAP_RESOLVE(GdipCreateFromHDC);
    ORVICAP_RESOLVE(GdipDeleteGraphics);
    ORVICAP_RESOLVE(GdipSetSmoothingMode);
    ORVICAP_RESOLVE(GdipSetTextRenderingHint);
    ORVICAP_RESOLVE(GdipGetDC);
    ORVICAP_RESOLVE(GdipReleaseDC);
    ORVICAP_RESOLVE(GdipCreatePath);
    ORVICAP_RESOLVE(GdipDeletePath);
    ORVICAP_RESOLVE(GdipAddPathArc);
    ORVICAP_RESOLVE(GdipClosePathFigure);
    ORVICAP_RESOLVE(GdipFillPath);
    ORVICAP_RESOLVE(GdipDrawPath);
    ORVICAP_RESOLVE(GdipFillRectangle);
    ORVICAP_RESOLVE(GdipFillRectangleI);
    ORVICAP_RESOLVE(GdipFillPolygon);
    ORVICAP_RESOLVE(GdipFillEllipse);
    ORVICAP_RESOLVE(GdipDrawRectangle);
    ORVICAP_RESOLVE(GdipDrawLine);
    ORVICAP_RESOLVE(GdipDrawLines);
    ORVICAP_RESOLVE(GdipCreateSolidFill);
    ORVICAP_RESOLVE(GdipCreateLineBrushFromRect);
    ORVICAP_RESOLVE(GdipCreateLineBrushFromRectI);
    ORVICAP_RESOLVE(GdipSetLineWrapMode);
    ORVICAP_RESOLVE(GdipDeleteBrush);
    ORVICAP_RESOLVE(GdipCreatePen1);
    ORVICAP_RESOLVE(GdipDeletePen);
    ORVICAP_RESOLVE(GdipCreateFontFamilyFromName);
    ORVICAP_RESOLVE(GdipDeleteFontFamily);
    ORVICAP_RESOLVE(GdipCreateFont);
    ORVICAP_RESOLVE(GdipDeleteFont);
    ORVICAP_RESOLVE(GdipCreateStringFormat);
    ORVICAP_RESOLVE(GdipDeleteStringFormat);
    ORVICAP_RESOLVE(GdipSetStringFormatAlign);
    ORVICAP_RESOLVE(GdipSetStringFormatLineAlign);
    ORVICAP_RESOLVE(GdipSetStringFormatFlags);
    ORVICAP_RESOLVE(GdipSetStringFormatTrimming);
    ORVICAP_RESOLVE(GdipDrawString);
    ORVICAP_RESOLVE(GdipMeasureString);
    api.complete = found;
    return api;
}

#undef ORVICAP_RESOLVE

}  // namespace

const GdiplusApi& GdiplusFunctions()
{
    // A function-local static is initialised on the first call only, thread-safely since C++11, so
    // later calls reuse the same table.
    static const GdiplusApi api = LoadGdiplus();
    return api;
}
