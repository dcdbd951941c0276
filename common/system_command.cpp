#include "system_command.h"

#include "scoped_handles.h"
#include "shared_constants.h"
#include "system_paths.h"

namespace {

// CREATE_NO_WINDOW keeps a console program from opening a console window;
// SW_HIDE covers a program that makes a window of its own.
bool StartHidden(const SystemCommand& command, ScopedKernelHandle& process)
{
    std::wstring commandLine = command.commandLine;  // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(command.applicationName.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, command.currentDirectory.c_str(), &startup, &started)) {
        return false;
    }
    ScopedKernelHandle thread(started.hThread);
    process.reset(started.hProcess);
    return true;
}

}  // namespace

SystemCommand InterpreterCommand(const std::wstring& arguments)
{
    return SystemCommand{SystemProgramPath(kCommandInterpreter),
                         kCommandInterpreter + std::wstring(kCommandInterpreterSwitches) + arguments,
                         SystemDirectory()};
}

SystemCommand StopApplicationCommand(const std::wstring& imageName)
{
    return InterpreterCommand(kStopCommandBeforeName + imageName + kStopCommandAfterName);
}

SystemCommand SelfDeletionCommand(const std::wstring& ownPath, const std::vector<std::wstring>& emptiedFolders)
{
    std::wstring arguments = kSelfDeleteBeforeOwnPath + ownPath + kSelfDeleteAfterOwnPath;
    for (const std::wstring& folder : emptiedFolders) {
        arguments += kSelfDeleteBeforeFolder + folder + kSelfDeleteAfterFolder;
    }
    return InterpreterCommand(arguments);
}

bool InterpreterReadsLiterally(const std::wstring& path)
{
    return path.find_first_of(L"%!") == std::wstring::npos;
}

bool StartSelfDeletionCommand(const std::wstring& ownPath, const std::vector<std::wstring>& emptiedFolders)
{
    if (!InterpreterReadsLiterally(ownPath)) {
        return false;
    }
    for (const std::wstring& folder : emptiedFolders) {
        if (!InterpreterReadsLiterally(folder)) {
            return false;
        }
    }
    return StartSystemCommand(SelfDeletionCommand(ownPath, emptiedFolders));
}

bool StartSystemCommand(const SystemCommand& command)
{
    ScopedKernelHandle process;
    return StartHidden(command, process);
}

bool RunSystemCommand(const SystemCommand& command, DWORD waitMs)
{
    ScopedKernelHandle process;
    if (!StartHidden(command, process)) {
        return false;
    }
    // The exit code says nothing the callers act on: taskkill reports a
    // program that was not running as a failure.
    WaitForSingleObject(process.handle, waitMs);
    return true;
}

void StopApplicationNamed(const std::wstring& imageName)
{
    // A taskkill still running after the wait is left alone: the caller goes
    // on, and a file the application still holds simply stays in use.
    RunSystemCommand(StopApplicationCommand(imageName), kStopApplicationWaitMs);
}
