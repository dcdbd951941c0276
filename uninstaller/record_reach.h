#pragma once

#include <string>

#include "uninstaller_state.h"

// The record beside the uninstaller names the uninstall entry it deletes and
// the program it stops, and the elevated uninstaller acts on both.  Whoever
// can write that file must not reach beyond this installation with it: an
// entry is deleted only when it names this install directory, and a program
// is stopped only when it is one of the installed files.

// Whether the uninstall entry's InstallLocation (HKLM, 32-bit view) is the
// install directory itself: the same folder by identity, however either path
// is spelled (letter case, a trailing separator, a short name).  False for an
// empty subkey, a missing entry or value, or another folder.
bool EntryNamesInstallDir(const std::wstring& subkey, const std::wstring& installDir);

// Whether two paths open as the same file or folder.  The entry at each path
// is opened itself: a link there is compared as the link, not followed.
bool SameFolder(const std::wstring& first, const std::wstring& second);

// Whether a file of that name, compared as the file system compares names
// (without regard to case), lies anywhere in the install directory's tree.
// Links are neither followed nor counted, and excludedPath is left out.  A
// directory that is itself a link holds nothing.
bool TreeHoldsFileNamed(const std::wstring& installDir, const std::wstring& excludedPath,
                        const std::wstring& fileName);

// Sets state.entryIsOwn and state.mainExeInstalled from the record's values
// and the install tree as it is now.  The uninstaller's own file does not
// count as the main program: it is not the application.
void JudgeRecordReach(UninstallerState& state);
