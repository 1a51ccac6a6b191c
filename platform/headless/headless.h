// The headless back end: no window; boxes go to stderr and are kept for tests.
#pragma once

#include <cstdint>

namespace plat::headless {

int messagebox(const char *text, const char *caption, uint32_t style);
void showcursor(bool show);

}  // namespace plat::headless
