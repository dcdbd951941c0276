#pragma once

#include <string>
#include <vector>

// Records what this process sends to the debugger output while it lives, so
// that a test can read the diagnostic lines of code it calls in-process.
// OutputDebugStringW raises an exception that carries the text (in the ANSI
// code page: names outside it come out as "?"), which a vectored handler sees
// before anything else and passes on.  One recorder at a time.
struct DebugOutputRecorder {
    DebugOutputRecorder();
    ~DebugOutputRecorder();
    DebugOutputRecorder(const DebugOutputRecorder&) = delete;
    DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

    // Everything sent so far, joined and split at "\n" (which is dropped); a
    // trailing piece without one is a line too.
    std::vector<std::wstring> Lines() const;
};
