// The built-in Voodoo Graphics driver (driver slot 1) over the board
// stand-in, started in 640 x 480 with two buffers and depth and bound as the
// live driver, with the presentation's services installed as the game's
// start installs them; everything put back when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "presentsvc.h"

struct builtinboard {
  builtinboard();
  ~builtinboard();
  builtinboard(const builtinboard &) = delete;
  builtinboard &operator=(const builtinboard &) = delete;
  // A pixel of the back buffer.
  static uint16_t pixel(int32_t x, int32_t y);

 private:
  std::string keptenv;
  bool hadenv = false;
  presentservices keptservices{};
};
