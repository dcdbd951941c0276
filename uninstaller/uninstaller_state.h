#pragma once

#include <windows.h>

#include <string>

#include "uninstaller_layer.h"

// What the uninstaller's window shows and its removal run works on.  Owned
// by RunUninstaller for the whole window phase; the window reaches it
// through its user data.
struct UninstallerState {
    // Everything shown but the progress bar: the record's name and subtitle,
    // the status line, the close button and the header icon; the retained
    // layer is drawn from this alone.
    UninstallerLayerContent view;
    std::wstring arpSubkey;
    std::wstring mainExe;
    std::wstring installDir;
    std::wstring selfPath;
    // What the record may reach, judged by the removal run before it deletes
    // anything (record_reach.h): the entry named by arpSubkey is this
    // installation's, and a file named mainExe lies in the install tree.
    bool entryIsOwn = false;
    bool mainExeInstalled = false;
    int progress = 0;  // percent
    RECT progressRect{};
    // Set while the removal runs inside the start message; the window's close
    // requests are refused meanwhile.
    bool removing = false;
    // The part of the picture that the removal's repaints do not change,
    // kept between paints by the paint handler; not part of what is shown.
    UninstallerLayer paintLayer;
};
