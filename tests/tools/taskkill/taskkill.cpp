// Test-only stand-in for taskkill.exe: Wine's built-in one rejects /T. Supports /F, /T and one or
// more /IM <image>; options are case-insensitive and may start with '/' or '-'. Matching processes
// are always ended with TerminateProcess, /F or not. A test that sets ORVICAP_TASKKILL_RECORD to a
// file gets one line there for every start (start_record.h).
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "start_record.h"

namespace {

// Exit codes: 0 when at least one target was ended, 1 for invalid syntax, an unreadable process
// list or no target ended, and 128 when nothing matched. kTerminatedExitCode is the exit code each
// ended process is given.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitNotFound = 128;
constexpr UINT kTerminatedExitCode = 1;

// Filled by ParseOptions. images keeps each /IM value in the order given, duplicates included.
struct Options {
    bool force = false;
    bool tree = false;
    std::vector<std::wstring> images;
};

struct ProcessEntry {
    DWORD id = 0;
    DWORD parentId = 0;
    std::wstring image;
};

// depth is 0 for a process matched by image name, and one more for each generation below it that
// the /T walk adds.
struct Target {
    DWORD id = 0;
    int depth = 0;
};

// Accepts "/name" or "-name" and compares the rest ignoring case, so "-im" and "/IM" both match
// "IM" but "/IMX" does not.
bool IsOption(const wchar_t* argument, const wchar_t* name) {
    return (argument[0] == L'/' || argument[0] == L'-') && lstrcmpiW(argument + 1, name) == 0;
}

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i], L"F")) {
            options.force = true;
        } else if (IsOption(argv[i], L"T")) {
            options.tree = true;
        } else if (IsOption(argv[i], L"IM") && i + 1 < argc) {
            options.images.push_back(argv[++i]);
        } else {
            return false;
        }
    }
    // At least one image is required, so "/F /T" alone is invalid syntax.
    return !options.images.empty();
}

bool SameName(const std::wstring& left, const std::wstring& right) {
    // Ordinal comparison that ignores case and takes explicit lengths.
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

// Keeps only what follows the last backslash or forward slash, so "C:\x\a.exe" gives "a.exe" and a
// bare name is returned unchanged.
std::wstring FileNameOf(const wchar_t* path) {
    std::wstring name = path;
    size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

bool ListProcesses(std::vector<ProcessEntry>& processes) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // The snapshot is fixed when it is taken, so a process started later is neither matched nor
    // walked.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID, FileNameOf(entry.szExeFile)});
    CloseHandle(snapshot);
    return true;
}

bool MatchesAnyImage(const ProcessEntry& process, const Options& options) {
    return std::any_of(options.images.begin(), options.images.end(),
                       [&process](const std::wstring& image) { return SameName(process.image, image); });
}

bool IsTarget(const std::vector<Target>& targets, DWORD id) {
    return std::any_of(targets.begin(), targets.end(), [id](const Target& target) { return target.id == id; });
}

// The processes to end, deepest descendants first, so a parent cannot restart a child that was
// already ended. This program and the cmd.exe that started it are never among them.
std::vector<Target> ChooseTargets(const std::vector<ProcessEntry>& processes, const Options& options) {
    // The parent id is read from this program's own snapshot entry. If that entry is missing,
    // parent stays 0, which is excluded anyway.
    DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    for (const ProcessEntry& process : processes)
        if (process.id == self) parent = process.parentId;
    auto excluded = [self, parent](DWORD id) { return id == self || id == parent || id == 0; };

    std::vector<Target> targets;
    for (const ProcessEntry& process : processes)
        if (!excluded(process.id) && MatchesAnyImage(process, options)) targets.push_back({process.id, 0});
    // Breadth-first walk: targets grows while it is scanned, so each child that is added is later
    // scanned for its own children. IsTarget stops a process from being added twice. For example,
    // A (depth 0) with child B (1) and grandchild C (2) is ended in the order C, B, A.
    for (size_t i = 0; options.tree && i < targets.size(); ++i) {
        for (const ProcessEntry& process : processes) {
            if (process.parentId == targets[i].id && !excluded(process.id) && !IsTarget(targets, process.id))
                targets.push_back({process.id, targets[i].depth + 1});
        }
    }
    // stable_sort keeps snapshot order among targets of equal depth.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.depth > b.depth; });
    return targets;
}

// Fails when the process cannot be opened for termination, for example because it has already
// ended.
bool EndProcess(DWORD id) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
    if (process == nullptr) return false;
    bool ended = TerminateProcess(process, kTerminatedExitCode) != FALSE;
    CloseHandle(process);
    return ended;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    AppendStartRecord(L"ORVICAP_TASKKILL_RECORD");
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fwprintf(stderr, L"ERROR: Invalid syntax. Usage: taskkill [/F] [/T] /IM image [/IM image ...]\n");
        return kExitFailure;
    }
    std::vector<ProcessEntry> processes;
    if (!ListProcesses(processes)) {
        std::fwprintf(stderr, L"ERROR: The process list could not be read.\n");
        return kExitFailure;
    }
    std::vector<Target> targets = ChooseTargets(processes, options);
    if (targets.empty()) {
        std::fwprintf(stderr, L"ERROR: No matching process was found.\n");
        return kExitNotFound;
    }
    int ended = 0;
    // A failure does not stop the loop. The run reports success when any one target was ended,
    // even if others were not.
    for (const Target& target : targets) {
        if (EndProcess(target.id)) {
            ++ended;
            std::wprintf(L"SUCCESS: The process with PID %lu has been terminated.\n", target.id);
        } else {
            std::fwprintf(stderr, L"ERROR: The process with PID %lu could not be terminated.\n", target.id);
        }
    }
    return ended > 0 ? kExitSuccess : kExitFailure;
}
