#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A system program started hidden from System32: by its full path, with
// System32 as its current directory, so that neither it nor a program it
// runs by name can be taken from beside the program that starts it.
struct SystemCommand {
    std::wstring applicationName;   // full path in System32
    std::wstring commandLine;       // as the program is given it, its own name first
    std::wstring currentDirectory;  // System32
};

// cmd.exe with these arguments, after /d (see shared_constants.h).
SystemCommand InterpreterCommand(const std::wstring& arguments);

// Ends every running process of that image name, with its child processes:
// taskkill /F /T /IM with the name unquoted, output discarded.  The name
// must already be known to be one plain file name.
SystemCommand StopApplicationCommand(const std::wstring& imageName);

// Deletes ownPath about a second later, once the program that asks has
// ended; then removes each of the emptied folders in turn, each only if
// nothing is left in it (a link to a folder goes as the link).
SystemCommand SelfDeletionCommand(const std::wstring& ownPath, const std::vector<std::wstring>& emptiedFolders);

// Whether the command interpreter reads the path as it is spelled.  It
// expands %NAME% even between quotes, and !NAME! where the user's own
// settings turn delayed expansion on, from an environment the user's side
// sets (HKCU\Environment): through such a path the user's text would run as
// an elevated command.
bool InterpreterReadsLiterally(const std::wstring& path);

// Starts SelfDeletionCommand hidden and returns at once.  False, and nothing
// started, when a path is one the interpreter would not read literally: the
// file and folders then simply stay.
bool StartSelfDeletionCommand(const std::wstring& ownPath, const std::vector<std::wstring>& emptiedFolders);

// Starts the command hidden and returns at once; false when it did not start.
bool StartSystemCommand(const SystemCommand& command);

// Starts the command hidden and waits for its end, at most waitMs.  A
// command still running then is left to itself.  False when it did not start.
bool RunSystemCommand(const SystemCommand& command, DWORD waitMs);

// Ends the running copies of the application: StopApplicationCommand, waited
// for at most kStopApplicationWaitMs.
void StopApplicationNamed(const std::wstring& imageName);
