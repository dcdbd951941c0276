/*
 * Checks by opening the staging path again that it still names the held directory, by its final
 * path and by the same entry.
 */
#include "staging_cleanup.h"

#include "owned_entry.h"
#include "scoped_handles.h"

bool IsStillStagingDir(const std::wstring& stagingDir, const HeldFolder& staging)
{
    ScopedFileHandle again;
    std::wstring finalPath;
    return OpenOwnedRoot(stagingDir, FILE_READ_ATTRIBUTES, kShareAll, again, finalPath) == EntryCheck::Owned &&
           finalPath == staging.finalPath && SameEntry(again.handle, staging.hold.handle);
}
