#include "file_writing.h"

bool WriteAllBytes(HANDLE file, const void* data, size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, next, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        next += written;
        size -= written;
    }
    return true;
}

namespace {

constexpr DWORD kWriteFileAccess = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

// Hidden and system files are not replaced, as CreateFileW refuses to
// replace them with normal attributes.
bool MayBeReplaced(HANDLE file)
{
    FILE_BASIC_INFO basic{};
    return GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) &&
           !(basic.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

// Cuts an existing file to nothing.  A file just made is empty already, and
// asking the file system to cut it costs a round trip per file.
bool CutToNothing(HANDLE file)
{
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard)) &&
        standard.EndOfFile.QuadPart == 0) {
        return true;
    }
    return SetEndOfFile(file) != 0;
}

}  // namespace

bool CreateFileForWritingIn(const HeldFolder& folder, const std::wstring& name, ScopedFileHandle& file)
{
    // The file is cut to nothing only once it is known to be ours.
    if (CreateOwnedFileIn(folder, name, kWriteFileAccess, 0, file) == EntryCheck::Owned && MayBeReplaced(file.handle) &&
        CutToNothing(file.handle)) {
        return true;
    }
    file.reset(INVALID_HANDLE_VALUE);
    return false;
}

bool WriteWholeFileIn(const HeldFolder& folder, const std::wstring& name, const void* data, size_t size)
{
    ScopedFileHandle file;
    if (!CreateFileForWritingIn(folder, name, file)) {
        return false;
    }
    const bool written = WriteAllBytes(file.handle, data, size);
    if (!written) {
        DeleteOwnedEntry(file.handle);  // goes when the handle closes
    }
    return written;
}
