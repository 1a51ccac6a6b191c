// The front end's shared look: the composition window that holds the
// current screen's background, and the cross-fade between screens.
#pragma once

#include <cstdint>

struct window;

// The composition window, null while the front-end graphics are not loaded.
extern window *FEcompositionwindow;

// Cross-fades the display from the old picture to the new one over duration
// milliseconds.
void FEfade(window *newpicture, window *oldpicture, int32_t duration);
// Calls of FEfade so far (tests read and clear it).
extern int32_t fefadecalls;
