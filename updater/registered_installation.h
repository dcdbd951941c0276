#pragma once

#include <string>

#include "owned_entry.h"

// The install directory the product's uninstall entry names ("InstallLocation",
// a REG_SZ value); false when there is no entry, no such value or an empty one.
bool ReadRegisteredInstallLocation(std::wstring& location);

// The updater runs elevated on a command line its unelevated caller wrote: it
// works only for the product's own installation.  Holds installRoot (not to be
// renamed away until the restart) when it is a plain folder, not a link, and
// the very folder the uninstall entry names, whatever the spelling of either.
bool HoldRegisteredInstallRoot(const std::wstring& installRoot, HeldFolder& root);
