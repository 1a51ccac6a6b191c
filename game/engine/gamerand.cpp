// The game's random numbers.
#include "engine/gamerand.h"

#include "engine/actors.h"
#include "engine/matchtick.h"

int32_t gamerandoutside = 0;

int32_t gamerand(int32_t n) {
  if (insidetick == 0) gamerandoutside++;
  uint32_t state = mstate.randseed * 0xBB40E62Du + 1u;
  mstate.randseed = state;
  uint32_t r = (state >> 8) & 0xFFFF;
  if (n <= 0) return 0;
  // floor(n x r / 65536): the product taken wide, so that n above 32,767
  // still gives 0..n-1.
  return int32_t((uint64_t(uint32_t(n)) * r) >> 16);
}

void setgamerand(uint32_t seed) { mstate.randseed = seed; }

uint32_t getgamerand() { return mstate.randseed; }

int32_t vectoroctant(int32_t a, int32_t b) {
  if (a == 0 && b == 0) return 8;
  int64_t absa = a < 0 ? -int64_t(a) : int64_t(a);
  int64_t absb = b < 0 ? -int64_t(b) : int64_t(b);
  if (absa >= 2 * absb) return a >= 0 ? 2 : 6;
  if (absb >= 2 * absa) return b >= 0 ? 0 : 4;
  if (b >= 0) return a >= 0 ? 1 : 7;
  return a >= 0 ? 3 : 5;
}
