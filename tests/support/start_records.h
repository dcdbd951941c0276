#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One start of the stand-in application, as it appends it to the file named
// by ORVICAP_STANDIN_RECORD: "<command line>\t<current directory>\n".
struct StartRecord {
    std::wstring commandLine;
    std::wstring directory;
};

// The complete lines of the record file; a line still being written is not one.
std::vector<StartRecord> ReadStartRecords(const std::wstring& path);
// Polls until the file holds at least count complete records, at most timeoutMs.
std::vector<StartRecord> WaitForStartRecords(const std::wstring& path, size_t count, DWORD timeoutMs);

// Has Wine run the test prefix's stand-in for cmd.exe (tests/tools/cmd)
// wherever a program starts cmd.exe until it ends (32-bit programs run it
// anyway); the stand-in runs Wine's own.  The processes this test starts from
// now on, and what they start, append each start of cmd.exe to recordPath in
// the format above.  Under Wine only: elsewhere cmd.exe is the system's own
// and nothing is recorded.
struct ScopedCmdRecording {
    explicit ScopedCmdRecording(const std::wstring& recordPath);
    ~ScopedCmdRecording();
    ScopedCmdRecording(const ScopedCmdRecording&) = delete;
    ScopedCmdRecording& operator=(const ScopedCmdRecording&) = delete;
};
