#pragma once

// Retrieves and dispatches every message waiting in this thread's queue, so
// that a window keeps painting and answering while long work runs inside one
// of its own message handlers.  A WM_QUIT found here is dispatched to no
// window and so is lost: the uninstaller's close button cannot stop the
// removal, and only the installer's extraction progress report, which looks
// for it itself, lets a quit request stop an installation.
void PumpMessages();
