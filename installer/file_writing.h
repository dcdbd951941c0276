#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "owned_entry.h"

// Writes the whole buffer to an open file, calling WriteFile until nothing is
// left.  A failed call or one that writes nothing is a write failure.
bool WriteAllBytes(HANDLE file, const void* data, size_t size);

// Makes the file of that name in a held folder the way every file of the
// installation is made: write access, no sharing, normal attributes, an
// existing file emptied.  Never through a link or into a file that shares
// its data with another name (see owned_entry.h); a hidden or system file is
// not replaced.  The handle may delete the file again (DeleteOwnedEntry).
bool CreateFileForWritingIn(const HeldFolder& folder, const std::wstring& name, ScopedFileHandle& file);

// Makes the file as CreateFileForWritingIn does and writes the whole buffer
// into it; a file that could not be written in full goes again.
bool WriteWholeFileIn(const HeldFolder& folder, const std::wstring& name, const void* data, size_t size);
