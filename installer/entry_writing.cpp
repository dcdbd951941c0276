#include "entry_writing.h"

#include <vector>

#include "file_writing.h"
#include "message_pump.h"
#include "miniz.h"

namespace {

// Streams the entry through one buffer, so memory does not grow with its size.
bool CopyEntryData(mz_zip_reader_extract_iter_state* iterator, HANDLE file)
{
    std::vector<char> buffer(kExtractionChunkSize);
    for (;;) {
        size_t read = mz_zip_reader_extract_iter_read(iterator, buffer.data(), buffer.size());
        if (read == 0) {
            return true;
        }
        if (!WriteAllBytes(file, buffer.data(), read)) {
            return false;
        }
        PumpMessages();
    }
}

}  // namespace

bool WriteEntryFile(mz_zip_archive* zip, unsigned int index, const HeldFolder& folder, const std::wstring& name)
{
    mz_zip_reader_extract_iter_state* iterator = mz_zip_reader_extract_iter_new(zip, index, 0);
    if (iterator == nullptr) {
        return false;
    }
    ScopedFileHandle file;
    if (!CreateFileForWritingIn(folder, name, file)) {
        mz_zip_reader_extract_iter_free(iterator);
        return false;
    }
    RunBeforeActHook(folder.finalPath + L"\\" + name);
    bool written = CopyEntryData(iterator, file.handle);
    // Freeing the iterator is what checks the size and CRC-32 of all it produced.
    bool verified = mz_zip_reader_extract_iter_free(iterator);
    if (written && verified) {
        return true;
    }
    DeleteOwnedEntry(file.handle);  // goes when the handle closes
    return false;
}
