#pragma once

#include <string>

// "维洛录屏.lnk" on the desktop, pointing at the main program; an existing
// shortcut of that name is replaced.  True when the shortcut was written.
//
// The installer runs elevated while the desktop is the user's to change:
// whatever stands at the shortcut's name (a link, or a hard link to a file
// elsewhere) must not carry the elevated write to another file.  So the
// shortcut is made in memory and written by handle, as the installation's
// own files are: never through a link, never into a file that has another
// name.
bool CreateDesktopShortcut(const std::wstring& installDir);
