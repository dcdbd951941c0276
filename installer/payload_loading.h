#pragma once

#include <windows.h>

#include <vector>

#include "miniz.h"

// Copies the payload archive (RT_RCDATA 101 of the running program) into the
// buffer; false, with the buffer empty, when it is missing or empty.
bool LoadPayload(std::vector<unsigned char>& payload);

// The payload archive opened for reading over its buffer, closed when this
// goes out of scope.  The buffer must outlive it.
struct OpenedPayload {
    mz_zip_archive zip{};
    const unsigned char* data = nullptr;
    size_t size = 0;
    bool opened = false;

    OpenedPayload() = default;
    ~OpenedPayload();
    OpenedPayload(const OpenedPayload&) = delete;
    OpenedPayload& operator=(const OpenedPayload&) = delete;
};

// Opens the archive held in the buffer; false for a buffer too short to be
// one or an archive miniz cannot read.
bool OpenPayload(const std::vector<unsigned char>& payload, OpenedPayload& archive);
