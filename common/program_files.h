#pragma once

#include <string>

// Whether a final path ("\\?\C:\Program Files (x86)\Orvicap") lies in one of
// the system's Program Files folders, or is one: folders that only
// administrators may change, whatever was done to folders elsewhere.
bool LiesInProgramFiles(const std::wstring& finalPath);
