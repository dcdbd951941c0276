/*
 * Builds the path and command line of the program to start again after an update, and starts it.
 * RestartTargetOf joins the install root, the exe subdirectory and the restart name.
 * RestartApplication runs that program from its own folder and does not wait for it. When the
 * program cannot start, a debugger line names it with the system error.
 */
#include "restart.h"

#include <windows.h>

#include "debug_log.h"
#include "path_text.h"
#include "scoped_handles.h"

RestartTarget RestartTargetOf(const UpdateRequest& request)
{
    RestartTarget target;
    target.workDir = JoinPath(request.installRoot, request.exeSubdir);
    target.programPath = JoinPath(target.workDir, request.restartExe);
    // The quotes keep a path with spaces as the single argument 0 of the new process.
    target.commandLine = L"\"" + target.programPath + L"\"";
    return target;
}

bool RestartApplication(const RestartTarget& target)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets a copy.
    std::wstring commandLine = target.commandLine;
    if (!CreateProcessW(target.programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, target.workDir.c_str(), &startup, &process)) {
        // Read before the log line is written, so that it stays CreateProcessW's error.
        DWORD error = GetLastError();
        WriteDebugLine(RestartFailureText(target.programPath, error));
        return false;
    }
    ScopedKernelHandle thread(process.hThread);
    ScopedKernelHandle started(process.hProcess);
    return true;
}
