#pragma once

#include <windows.h>

#include <string>

#include "owned_entry.h"

struct mz_zip_archive;

// How many bytes of an entry are written at a time; the queue is drained
// after each piece, so that the window answers while a large file is
// written.  A quarter of a megabyte takes a few milliseconds; each drain is
// a round trip to the window system, which smaller pieces would pay
// thousands of times over on a product-sized payload.
inline constexpr DWORD kExtractionChunkSize = 256 * 1024;

// Writes the file entry of the archive as the file of that name in a held
// folder: made, or the one there opened, only where no link leads away (see
// owned_entry.h), and cut to nothing only once that is known.  Its size and
// CRC-32 are checked against the archive's record; after a failure no file
// is left there.
bool WriteEntryFile(mz_zip_archive* zip, unsigned int index, const HeldFolder& folder, const std::wstring& name);
