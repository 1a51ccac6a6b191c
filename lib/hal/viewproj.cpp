// The integer screen projection.
#include "viewproj.h"

// Projects integer points to the screen through one shared set of scales and centre. setview
// derives the scales from the angles and setviewcentre moves the origin; both recompute the
// centre, so either may come first. projectpointint only reads them, apart from marking points at
// or behind the eye.
viewintparams viewint;

void resetviewint() {
  viewint = viewintparams{};
  viewint.aspect = 65536;
}

namespace {

struct viewintinit {
  viewintinit() { resetviewint(); }
} viewintinitialised;

// a x b / c on 32 bits, with a zero divisor giving 0 rather than a trap.
int32_t muldiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  int32_t p = wrapmul(a, b);
  // This quotient, 2^31, doesn't fit in 32 bits, and the division would be undefined.
  if (p == INT32_MIN && c == -1) return INT32_MIN;
  return p / c;
}

}  // namespace

void setview(int32_t horizontal, int32_t vertical, int32_t width, int32_t height) {
  viewintparams &v = viewint;
  v.halfwidth = width >> 1;
  v.halfheight = height >> 1;
  v.centrex = wrapadd(v.originx, v.halfwidth);
  v.centrey = wrapadd(v.originy, v.halfheight);
  v.hangle = horizontal;
  v.vangle = vertical;
  int32_t s, c;
  tablesincos(horizontal, &s, &c);
  v.xscale = muldiv(v.halfwidth, c, s);
  if (vertical != 0) {
    tablesincos(vertical, &s, &c);
    v.yscale = wrapneg(muldiv(v.halfheight, c, s));
  } else {
    // The aspect is 16.16 and 0x8000 rounds: xscale 320 at 65536 gives 320, stored as -320 so that
    // larger y lands higher.
    int64_t scaled = (static_cast<int64_t>(v.xscale) * v.aspect + 0x8000) >> 16;
    v.yscale = wrapneg(static_cast<int32_t>(scaled));
  }
}

void setfieldofview(int32_t horizontal, int32_t vertical, int32_t width, int32_t height) {
  // 90 degrees becomes 90 x 1024 / 360 = 256.
  int64_t h = int64_t{horizontal} * 1024 / 360, v = int64_t{vertical} * 1024 / 360;
  setview(static_cast<int32_t>(h), static_cast<int32_t>(v), width, height);
}

void setviewcentre(int32_t x, int32_t y) {
  viewintparams &v = viewint;
  v.originx = x;
  v.originy = y;
  v.centrex = wrapadd(x, v.halfwidth);
  v.centrey = wrapadd(y, v.halfheight);
}

void projectpointint(const ivector3 *point, int32_t *x, int32_t *y) {
  const viewintparams &v = viewint;
  if (point->z <= 0) {
    *x = INT32_MIN;
    *y = INT32_MIN;
    viewint.behind = 1;
    return;
  }
  *x = wrapadd(muldiv(point->x, v.xscale, point->z), v.centrex);
  *y = wrapadd(muldiv(point->y, v.yscale, point->z), v.centrey);
}
