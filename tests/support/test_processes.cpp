/*
 * Process and environment helpers for tests: starting a program and owning its handle, counting
 * processes through a job object, polling for files, normalizing paths and setting an environment
 * variable for a scope. StartProcess fills a StartedProcess, whose destructor ends the process if
 * it is still running. ProcessCounter puts this process in a new job, so that each process started
 * afterwards shows in the job's accounting.
 */
#include "test_processes.h"

#include <cstdio>

#include "test_files.h"

StartedProcess::~StartedProcess()
{
    if (process == nullptr) {
        return;
    }
    // A zero wait only tests whether it has ended; a running process is terminated with exit code
    // 1 and given up to five seconds before its handle is closed.
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
}

bool StartedProcess::WaitForExit(DWORD timeoutMs) const
{
    return WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
}

ProcessCounter::ProcessCounter() : job(CreateJobObjectW(nullptr, nullptr))
{
    // assigned is true only when the job exists and this process joined it.
    assigned = job != nullptr && AssignProcessToJobObject(job, GetCurrentProcess());
}

ProcessCounter::~ProcessCounter()
{
    if (job != nullptr) {
        CloseHandle(job);
    }
}

DWORD ProcessCounter::Total() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr);
    // TotalProcesses counts every process that has been in the job, ended ones included, so the
    // difference between two calls gives the processes started in between.
    return info.TotalProcesses;
}

bool StartProcess(const std::wstring& commandLine, StartedProcess& started)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line buffer, so a copy is passed and refreshed
    // before the retry.
    std::wstring writable = commandLine;
    // On a loaded machine Wine now and then fails to start a program at all;
    // one more try after a pause tells that apart from a program that cannot
    // start.
    for (int attempt = 0;; ++attempt) {
        if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            break;
        }
        const DWORD error = GetLastError();
        std::fprintf(stderr, "StartProcess: CreateProcessW failed with error %lu (attempt %d)\n", error, attempt + 1);
        // Two attempts in all: a second failure returns false.
        if (attempt == 1) {
            return false;
        }
        Sleep(500);
        writable = commandLine;
    }
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(info.hThread);
    started.process = info.hProcess;
    started.pid = info.dwProcessId;
    return true;
}

bool WaitForFile(const std::wstring& path, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!FileExists(path)) {
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

bool WaitUntilGone(const std::wstring& path, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

std::wstring CanonicalPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    wchar_t longPath[MAX_PATH] = {};
    // GetLongPathNameW fails for a path that does not exist, and the full path is then returned as
    // it is.
    if (GetLongPathNameW(full, longPath, MAX_PATH) == 0) {
        return full;
    }
    std::wstring canonical = longPath;
    // At least three characters are kept, so a drive root such as "C:\" keeps its backslash.
    while (canonical.size() > 3 && canonical.back() == L'\\') {
        canonical.pop_back();
    }
    return canonical;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* variable, const std::wstring& value)
    : name(variable)
{
    wchar_t buffer[1024] = {};
    DWORD length = GetEnvironmentVariableW(variable, buffer, 1024);
    // A value of 1024 characters or more does not fit the buffer and counts as absent, so the
    // destructor then deletes the variable instead of restoring it.
    hadPrevious = length > 0 && length < 1024;
    previous = hadPrevious ? buffer : L"";
    SetEnvironmentVariableW(variable, value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // Restores the saved value, or removes the variable when there was none.
    SetEnvironmentVariableW(name.c_str(), hadPrevious ? previous.c_str() : nullptr);
}
