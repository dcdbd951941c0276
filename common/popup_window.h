#pragma once

#include <windows.h>

// The start-up both windows share: a class with the program's icon, the
// arrow cursor and a white background; a popup centred on the primary screen
// (not on the work area); and the run from showing it to the end of the
// message loop.  Each program passes what differs: class name, procedure,
// title, style, size and the state record the window reaches through its
// creation parameter.

// False when the class cannot be registered, which also shows as a window
// that cannot be created.
bool RegisterPopupClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure);

struct PopupShape {
    const wchar_t* className;
    const wchar_t* title;
    DWORD style;
    int width;
    int height;
};

// Null when the window cannot be created.
HWND CreateCentredPopup(HINSTANCE instance, const PopupShape& shape, void* creationParameter);

// Shows and paints the window and runs the thread's message loop.  A quit
// request can end the loop while the window still exists (the close button
// posts one without destroying it), and its user data still points at a
// state that is about to go: the window is destroyed here first, so that no
// message reaches it with the state gone or GDI+ stopped.
void RunPopup(HWND window);
