// Writer of the controller set-up screen's icon file "CTRL.FSH" for tests:
// every mark, arrow, icon and level-bar shape the screen looks up by name.
// Each shape is a small 16-bit picture whose first pixel is 1 + its index in
// ctrlshapenames, so a test can tell which one was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names in file order.
std::vector<std::string> ctrlshapenames();
// The file; a name in `omit` is left out.
std::vector<uint8_t> buildctrlshapes(const std::vector<std::string> &omit = {}, uint16_t width = 8,
                                     uint16_t height = 8);
