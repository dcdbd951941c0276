#pragma once

#include <string>

#include "installer_layout.h"
#include "retained_layer.h"

// Everything the installer window's retained layer shows: the whole picture
// except the install area (the install button or the progress bar), which
// every paint draws afresh.  The state keeps these fields here and nowhere
// else, and the layer's painters are handed this record rather than the
// state, so nothing the layer shows can change without the layer seeing it.
struct InstallerLayerContent {
    std::wstring productVersion;
    bool agreed = false;
    bool expanded = false;
    std::wstring installDir;
    bool alreadyInstalled = false;
    std::wstring statusText;
    bool closeHover = false;
    bool minimizeHover = false;
    bool linkHover = false;
    bool customHover = false;
    bool changeDirHover = false;
    InstallerLayout layout;

    bool operator==(const InstallerLayerContent&) const = default;
};

using InstallerLayer = RetainedLayer<InstallerLayerContent>;
