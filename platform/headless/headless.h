// The headless back end's message boxes: printed to stderr and kept for tests
// (every box is kept, whatever the back end).
#pragma once

#include <cstdint>

namespace plat::headless {

int messagebox(const char *text, const char *caption, uint32_t style);

}  // namespace plat::headless
