// The 16.16 clip box of the wide lines and the anti-aliased fill.
#include "aaline.h"
#include "createw.h"

fixedbox fixedclipbox{0, 0, 0, 0};

fixedbox fixedwindowbox() {
  const window &w = currentwindow;
  fixedbox b = fixedclipbox;
  auto clampmin = [](int32_t &v, int32_t c) {
    if (v < c) v = c;
  };
  auto clampmax = [](int32_t &v, int32_t c) {
    if (v > c) v = c;
  };
  clampmin(b.minx, int32_t(uint32_t(w.minx) << 16));
  clampmin(b.miny, int32_t(uint32_t(w.miny) << 16));
  clampmax(b.maxx, int32_t(uint32_t(w.maxx) << 16));
  clampmax(b.maxy, int32_t(uint32_t(w.maxy) << 16));
  return b;
}
