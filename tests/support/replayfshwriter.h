// Writer of the replay viewer's shape file "REPLAY.FSH" for tests and the
// demo: the three state pictures of each of the 14 recorder buttons, the
// fourth (unavailable) picture of the zoom, orbit and height buttons, and the
// bar's gradient "GRAD".  Each shape is a small 16-bit picture whose first
// pixel is 1 + its index in replayshapenames, so a test can tell which one
// was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names in file order: the buttons' shapes by button, then "GRAD".
std::vector<std::string> replayshapenames();
// The file; a name in `omit` is left out.
std::vector<uint8_t> buildreplayshapes(const std::vector<std::string> &omit = {}, uint16_t width = 8,
                                       uint16_t height = 8);
