#pragma once

#include <windows.h>
#include <objbase.h>

// Owns one handle of a kind: Kind::Close releases it, and Kind::None() is the
// value the opening call returns when it opened nothing.  The handle's type
// is the one None() returns, so kinds that are not a HANDLE (an icon, a
// bitmap, a device context) keep their own type.
template <typename Kind>
struct ScopedHandle {
    using Value = decltype(Kind::None());
    Value handle;

    ScopedHandle() : handle(Kind::None()) {}
    explicit ScopedHandle(Value h) : handle(h) {}
    ~ScopedHandle() { reset(Kind::None()); }

    // Releases what is held and takes the new handle.
    void reset(Value h)
    {
        if (valid()) {
            Kind::Close(handle);
        }
        handle = h;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    // Moving hands the handle on, so that records holding one can live in a
    // growing list.
    ScopedHandle(ScopedHandle&& other) noexcept : handle(other.handle) { other.handle = Kind::None(); }
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other) {
            reset(other.handle);
            other.handle = Kind::None();
        }
        return *this;
    }

    bool valid() const { return handle != Kind::None(); }
};

// A directory enumeration handle from FindFirstFileW.
struct FindHandleKind {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { FindClose(handle); }
};
using ScopedFindHandle = ScopedHandle<FindHandleKind>;

// A kernel object handle (process, thread) from an Open call.
struct KernelHandleKind {
    static HANDLE None() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using ScopedKernelHandle = ScopedHandle<KernelHandleKind>;

// A file or directory handle from CreateFileW, which reports failure with
// INVALID_HANDLE_VALUE rather than nullptr.
struct FileHandleKind {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using ScopedFileHandle = ScopedHandle<FileHandleKind>;

// An open registry key from RegOpenKeyExW or RegCreateKeyExW.  HKEY is not a
// HANDLE, and a key is released by RegCloseKey, so it has a wrapper of its own.
struct ScopedRegistryKey {
    HKEY key = nullptr;

    ScopedRegistryKey() = default;
    ~ScopedRegistryKey()
    {
        if (key != nullptr) {
            RegCloseKey(key);
        }
    }
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;
};

// An icon made for this program alone (LoadImageW without LR_SHARED,
// CreateIconIndirect).  A shared icon belongs to the system and must not be
// held here.
struct IconKind {
    static HICON None() { return nullptr; }
    static void Close(HICON icon) { DestroyIcon(icon); }
};
using ScopedIcon = ScopedHandle<IconKind>;

// A bitmap from CreateCompatibleBitmap.  It must no longer be selected into
// a device context when this lets it go, or DeleteObject refuses it: declare
// it before the ScopedSelection that selects it.
struct BitmapKind {
    static HBITMAP None() { return nullptr; }
    static void Close(HBITMAP bitmap) { DeleteObject(bitmap); }
};
using ScopedBitmap = ScopedHandle<BitmapKind>;

// A memory device context from CreateCompatibleDC.
struct MemoryDcKind {
    static HDC None() { return nullptr; }
    static void Close(HDC dc) { DeleteDC(dc); }
};
using ScopedMemoryDc = ScopedHandle<MemoryDcKind>;

// A window's device context from GetDC, handed back to that window.
struct ScopedWindowDc {
    HWND window;
    HDC dc;

    explicit ScopedWindowDc(HWND w) : window(w), dc(GetDC(w)) {}
    ~ScopedWindowDc()
    {
        if (dc != nullptr) {
            ReleaseDC(window, dc);
        }
    }
    ScopedWindowDc(const ScopedWindowDc&) = delete;
    ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
};

// WM_PAINT's device context, from BeginPaint to EndPaint, which validates the
// update region: a paint handler that skipped EndPaint would be sent
// WM_PAINT again at once.
struct ScopedPaint {
    HWND window;
    PAINTSTRUCT paint{};
    HDC dc;

    explicit ScopedPaint(HWND w) : window(w), dc(BeginPaint(w, &paint)) {}
    ~ScopedPaint() { EndPaint(window, &paint); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;
};

// An object selected into a device context, with what the context held
// before put back when this ends, so that neither is deleted while selected.
struct ScopedSelection {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;

    ScopedSelection() = default;
    ScopedSelection(HDC d, HGDIOBJ object) : dc(d), previous(SelectObject(d, object)) {}
    ~ScopedSelection() { reset(); }

    // Puts back what the context held and lets it go.
    void reset()
    {
        if (dc != nullptr && previous != nullptr) {
            SelectObject(dc, previous);
        }
        dc = nullptr;
        previous = nullptr;
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;
    ScopedSelection(ScopedSelection&& other) noexcept : dc(other.dc), previous(other.previous)
    {
        other.dc = nullptr;
        other.previous = nullptr;
    }
    ScopedSelection& operator=(ScopedSelection&& other) noexcept
    {
        if (this != &other) {
            reset();
            dc = other.dc;
            previous = other.previous;
            other.dc = nullptr;
            other.previous = nullptr;
        }
        return *this;
    }
};

// A COM interface pointer the caller holds one reference of, released once.
template <typename Interface>
struct ScopedComPtr {
    Interface* pointer = nullptr;

    ScopedComPtr() = default;
    ~ScopedComPtr()
    {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
    // For the creating call (CoCreateInstance, QueryInterface), which takes
    // the address as void**.
    void** out() { return reinterpret_cast<void**>(&pointer); }
    Interface* operator->() const { return pointer; }
    ScopedComPtr(const ScopedComPtr&) = delete;
    ScopedComPtr& operator=(const ScopedComPtr&) = delete;
};

// Memory a shell or COM call allocated for the caller (a known folder's
// path, a display name, an item id list), freed with CoTaskMemFree, which
// accepts null.
template <typename Pointer>
struct ScopedCoTaskMemory {
    Pointer pointer = nullptr;

    ScopedCoTaskMemory() = default;
    ~ScopedCoTaskMemory() { CoTaskMemFree(pointer); }
    ScopedCoTaskMemory(const ScopedCoTaskMemory&) = delete;
    ScopedCoTaskMemory& operator=(const ScopedCoTaskMemory&) = delete;
};

// Memory a system call allocated with LocalAlloc for the caller (an argument
// list from CommandLineToArgvW, a security descriptor converted from text),
// freed with LocalFree, which accepts null.
template <typename Pointer>
struct ScopedLocalMemory {
    Pointer pointer = nullptr;

    ScopedLocalMemory() = default;
    ~ScopedLocalMemory() { LocalFree(pointer); }
    ScopedLocalMemory(const ScopedLocalMemory&) = delete;
    ScopedLocalMemory& operator=(const ScopedLocalMemory&) = delete;
};
