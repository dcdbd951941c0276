#include "payload_loading.h"

#include <cstring>

#include "installer_constants.h"

namespace {

// The smallest archive: its end-of-central-directory record alone.
constexpr size_t kEndOfCentralDirectorySize = 22;

size_t ReadPayload(void* opaque, mz_uint64 offset, void* buffer, size_t count)
{
    const OpenedPayload* source = static_cast<const OpenedPayload*>(opaque);
    if (offset >= source->size) {
        return 0;
    }
    size_t available = static_cast<size_t>(source->size - offset);
    size_t copied = count < available ? count : available;
    std::memcpy(buffer, source->data + offset, copied);
    return copied;
}

}  // namespace

bool LoadPayload(std::vector<unsigned char>& payload)
{
    payload.clear();
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(kPayloadResourceId), RT_RCDATA);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    DWORD size = resource ? SizeofResource(module, resource) : 0;
    const unsigned char* data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (data == nullptr || size == 0) {
        return false;
    }
    payload.assign(data, data + size);
    return true;
}

OpenedPayload::~OpenedPayload()
{
    if (opened) {
        mz_zip_reader_end(&zip);
    }
}

// The payload is opened through a read callback over its buffer rather than
// with mz_zip_reader_init_mem.  For an archive opened from memory, miniz's
// extract iterator never counts down the compressed bytes still to come, so
// it keeps telling the inflater that more input follows; an entry whose
// deflate stream has not ended when its data does (cut short, or garbage)
// then spins for ever.  Through the callback the iterator counts its input
// down and the inflater fails once the entry's data is used up.
bool OpenPayload(const std::vector<unsigned char>& payload, OpenedPayload& archive)
{
    if (payload.size() < kEndOfCentralDirectorySize) {
        return false;
    }
    archive.data = payload.data();
    archive.size = payload.size();
    archive.zip.m_pRead = ReadPayload;
    archive.zip.m_pIO_opaque = &archive;
    archive.opened = mz_zip_reader_init(&archive.zip, archive.size, 0);
    return archive.opened;
}
