#pragma once

#include <string>

// The installer started with /uninstall: removes the installation the
// uninstall entry names, with message boxes only, and has the command
// interpreter delete this program's own file a second after it has ended.
// Always 0.
int RunUninstallMode();

// Starts the hidden cmd.exe that deletes the file about a second later.
void StartSelfDeletion(const std::wstring& ownPath);
