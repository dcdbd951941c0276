/*
 * Sets up and runs the shared popup window. RegisterPopupClass must succeed before
 * CreateCentredPopup can find the class name. RunPopup then takes the window from showing to the
 * end of the thread's message loop.
 */
#include "popup_window.h"

#include "message_loop.h"

namespace {

constexpr WORD kProgramIconResourceId = 1;
constexpr int kSmallIconSize = 16;

}  // namespace

bool RegisterPopupClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconResourceId));
    // The class keeps both icons for as long as the process lives.
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconResourceId), IMAGE_ICON,
                                                        kSmallIconSize, kSmallIconSize, LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

HWND CreateCentredPopup(HINSTANCE instance, const PopupShape& shape, void* creationParameter)
{
    // A 400-pixel window on a 1920-pixel screen starts at x = 760. A window wider than the screen
    // gets a negative x.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - shape.width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - shape.height) / 2;
    return CreateWindowExW(WS_EX_APPWINDOW, shape.className, shape.title, shape.style, x, y, shape.width, shape.height,
                           nullptr, nullptr, instance, creationParameter);
}

void RunPopup(HWND window)
{
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    RunMessageLoop();
    // The procedure may already have destroyed the window; IsWindow keeps it from being destroyed
    // twice.
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
}
