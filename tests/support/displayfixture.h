// Helpers for tests of the display: mode descriptions, hardware with a mode
// list of the test's own, the display and start-up traces captured, a frame's
// pixels, and the display module's globals put back after a test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plat/dd.h"

// A mode with a refresh rate.
plat::dd::modedesc displaymodedesc(int32_t width, int32_t height, plat::dd::pixelformat format, int32_t refresh = 60);
// The default hardware with only these modes (and the desktop's format).
void sethardwaremodes(const std::vector<plat::dd::modedesc> &modes);
void sethardwaredesktop(plat::dd::modedesc desktop);
// Runs call with the display and start-up traces on standard output, and
// returns what they printed.
std::string capturedisplaytrace(const std::function<void()> &call);
// Pixel value at (x, y) of a frame or a surface's pixels (2 bytes a pixel
// unless bytes says otherwise).
uint32_t framepixel(const plat::dd::frame &f, int32_t x, int32_t y);
uint32_t surfacepixel(plat::dd::surface *s, int32_t x, int32_t y);
// Ends the display as the program's end does and puts the module's globals
// back (the tear-down of display tests).
void enddisplaytest();
