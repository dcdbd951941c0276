#pragma once

#include "window_layer.h"

// The one record of a window-mode run: the window keeps the user's choices
// here, painting draws from it, and the install pipeline reports progress and
// failure through it.  The pipeline pumps messages, so the window procedure
// reads and writes it re-entrantly in the middle of an installation.
struct InstallerState {
    // Everything shown outside the install area, the user's choices and the
    // layout included; the retained layer is drawn from this alone.
    InstallerLayerContent view;
    bool installing = false;
    int progress = 0;
    bool installHover = false;
    bool closePressed = false;
    // The part of the picture that an installation's repaints do not change,
    // kept between paints by the paint handler; not part of what is shown.
    InstallerLayer paintLayer;
};
