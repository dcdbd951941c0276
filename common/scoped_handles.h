#pragma once

#include <windows.h>

// Owns one handle of a kind: Kind::Close releases it, and Kind::None() is the
// value the opening call returns when it opened nothing.
template <typename Kind>
struct ScopedHandle {
    HANDLE handle;

    ScopedHandle() : handle(Kind::None()) {}
    explicit ScopedHandle(HANDLE h) : handle(h) {}
    ~ScopedHandle() { reset(Kind::None()); }

    // Releases what is held and takes the new handle.
    void reset(HANDLE h)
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
