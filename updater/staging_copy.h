#pragma once

#include <windows.h>

#include <string>

// Lays the tree below sourceRoot\relativePath over targetRoot\relativePath:
// creates every directory, replaces or adds every file, deletes nothing.
// Only what really lies in the staging tree is copied: a link met there is
// neither copied nor followed.  Only what really lies in the install tree is
// written: a file whose target is a link, or lies behind one, fails.  Every
// staged file gets a second attempt (after its target's read-only bit was
// cleared), every staged folder a second attempt at opening it; a file or
// folder that is not laid over the install tree after that is named in a
// debugger line and makes the result false, and the copy goes on with the
// other entries.  relativePath is empty at the top level.  The tree is walked
// without recursion, so its depth is bounded only by the length of its paths.
bool CopyTree(const std::wstring& sourceRoot, const std::wstring& targetRoot,
              const std::wstring& relativePath);

// A test seam: the call that writes each piece of a target file, as WriteFile
// without the overlapped argument.  Null restores WriteFile.
using TargetWriter = BOOL (*)(HANDLE file, const void* bytes, DWORD count, DWORD* written);
void SetTargetWriterForTesting(TargetWriter writer);

// A test seam: how many levels of the walk hold their folders at once before
// those nearest the top are let go.  Zero restores the program's own number.
void SetMostLevelsHeldForTesting(size_t levels);
