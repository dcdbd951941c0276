#pragma once

#include <windows.h>

// What both window procedures read from their messages.

// The state's address lives in the window's pointer-sized user data: the
// same slot SetWindowLongW fills in the 32-bit programs, and whole in a
// 64-bit build, where SetWindowLongW would cut the pointer to 32 bits.
// WM_CREATE keeps the creation parameter there; messages that arrive before
// it (WM_NCCREATE and the like) find null.
template <typename State>
State* AttachState(HWND window, LPARAM createStruct)
{
    auto* state = static_cast<State*>(reinterpret_cast<CREATESTRUCTW*>(createStruct)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return state;
}

template <typename State>
State* StateOf(HWND window)
{
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The point of a mouse message, signed: to the left of or above the client
// area (a captured mouse, a screen point on a second monitor) it is negative.
inline POINT PointOfMessage(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}
