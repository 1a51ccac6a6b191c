// Positional sound: the direction of a sound as a float vector for the
// driver, the integer vector helpers the game's sound layer works out
// distances and Doppler speeds with, and the direction of a playing sound.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>

#include "fixmath.h"
#include "sndlib.h"

namespace {

// arcsin(i / 512) x 512 / pi rounded, i = 0..512 (entry 512 is 256).
const std::array<int32_t, 513> &arcsinetable() {
  // Built on the first call and kept. Entry 256 is the arcsine of 0.5, a twelfth of a turn: 512 /
  // 6 rounds to 85.
  static const std::array<int32_t, 513> table = [] {
    std::array<int32_t, 513> t{};
    for (int32_t i = 0; i <= 512; i++)
      t[size_t(i)] = static_cast<int32_t>(std::lround(std::asin(i / 512.0) * 512.0 / M_PI));
    return t;
  }();
  return table;
}

int32_t clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The 16.16 unit vector of v; a zero vector counts as (1, 0, 0).
void unitvector(const int32_t *v, int32_t *unit) {
  if (v[0] == 0 && v[1] == 0 && v[2] == 0) {
    unit[0] = 65536;
    unit[1] = unit[2] = 0;
    return;
  }
  int64_t largest = 0;
  // Taken in 64 bits because the magnitude of INT32_MIN does not fit in 32.
  for (int i = 0; i < 3; i++) largest = std::max(largest, int64_t(std::llabs(v[i])));
  int32_t shift = 0;
  while ((largest >> shift) > 0x8000) shift++;
  int32_t s[3];
  // One shift for the three parts keeps the direction and makes them small enough for the length.
  // A largest part of 100000 is shifted by 2, to 25000.
  for (int i = 0; i < 3; i++) s[i] = v[i] >> shift;
  int32_t length = iSNDveclen(s);
  if (length <= 0) length = 1;
  for (int i = 0; i < 3; i++) unit[i] = clamp32(int64_t(s[i]) * 65536 / length);
}

}  // namespace

// Takes a 16.16 sine and returns an angle in which 256 is a quarter turn; values beyond 1.0 count
// as 1.0.
int32_t iSNDarcsine(int32_t k) {
  const auto &table = arcsinetable();
  int64_t a = int64_t(std::llabs(int64_t(k)));
  int32_t angle;
  if (a >= 0x10000) {
    angle = 256;
  } else {
    int32_t i = static_cast<int32_t>(a >> 7);
    if (a <= 0xFA00) {
      // Up to 0xFA00 the nearest entry will do: 0x8000 reads entry 256 and gives 85.
      if ((a & 64) != 0) i++;
      angle = table[size_t(i)];
    } else {
      // Near 1.0 the curve is steep, so neighbouring entries are blended. 0xFFC0 lies halfway
      // between 246 and 256 and gives 251. The index i + 1 stays within the table because a is
      // below 0x10000.
      int32_t low = table[size_t(i)], high = table[size_t(i + 1)];
      angle = low + (((high - low) * static_cast<int32_t>(a & 127)) >> 7);
    }
  }
  return k < 0 ? -angle : angle;
}

int32_t iSNDarcsineratio(int32_t y, int32_t r) {
  // These two tests also catch r = 0, so the division below sees a positive r.
  if (y <= -r) return -256;
  if (y >= r) return 256;
  return iSNDarcsine(clamp32((int64_t(y) * 16384 / r) * 4));
}

void iSNDdirvector(int32_t azimuth, int32_t elevation, float *vector) {
  if (vector == nullptr) return;
  int32_t sa = 0, ca = 0;
  fixsincos(azimuth & 0xFFFF, &sa, &ca);
  // The table is read at the negated elevation, whose sine is then negated.
  int32_t se = 0, ce = 0;
  // The shift turns 65536 steps a turn into 1024, so the index runs from 1 to 1024.
  tablesincos(1024 - ((elevation & 0xFFFF) >> 6), &se, &ce);
  se = -se;
  vector[0] = static_cast<float>(int64_t(ce) * sa / 65536);
  vector[1] = static_cast<float>(se);
  vector[2] = static_cast<float>(int64_t(ce) * ca / 65536);
}

int32_t iSNDveclen(const int32_t *v) { return fixdist(fixdist(v[0], v[1]), v[2]); }

// A zero vector has no direction and stays zero. The length is taken before the first write, so
// result may be v itself.
void iSNDvecsetlen(const int32_t *v, int32_t length, int32_t *result) {
  int32_t current = iSNDveclen(v);
  for (int i = 0; i < 3; i++) result[i] = current == 0 ? 0 : clamp32(int64_t(v[i]) * length / current);
}

void iSNDvecsub(const int32_t *a, const int32_t *b, int32_t *result) {
  for (int i = 0; i < 3; i++) result[i] = wrapsub(a[i], b[i]);
}

void iSNDvecadd(const int32_t *a, const int32_t *b, int32_t *result) {
  for (int i = 0; i < 3; i++) result[i] = wrapadd(a[i], b[i]);
}

// Splits v into a part along axis and the rest. With v = (3, 4, 0) and axis = (2, 0, 0), d is 6
// and n is 4, f is 1.5 in 16.16, along is (3, 0, 0) and across is (0, 4, 0).
void iSNDvecproject(const int32_t *v, const int32_t *axis, int32_t *along, int32_t *across) {
  int64_t d = 0, n = 0;
  for (int i = 0; i < 3; i++) {
    d += int64_t(v[i]) * axis[i];
    n += int64_t(axis[i]) * axis[i];
  }
  // Halving both keeps their ratio and leaves room for the multiplication by 65536.
  while (std::llabs(d) > 0x1FFFF || n > 0x1FFFF) {
    d >>= 1;
    n >>= 1;
  }
  // A zero axis gives a zero along, and across is then v.
  int64_t f = n == 0 ? 0 : d * 65536 / n;
  int32_t a[3];
  for (int i = 0; i < 3; i++) a[i] = clamp32((int64_t(axis[i]) * f + 32768) >> 16);
  for (int i = 0; i < 3; i++) {
    across[i] = wrapsub(v[i], a[i]);
    along[i] = a[i];
  }
}

// The result is 0 for equal directions, 256 for a right angle and 512 for opposite ones.
int32_t iSNDvecangle(const int32_t *a, const int32_t *b) {
  int32_t ua[3], ub[3];
  unitvector(a, ua);
  unitvector(b, ub);
  int64_t k = 0;
  for (int i = 0; i < 3; i++) k += int64_t(ua[i] >> 2) * (ub[i] >> 2);
  // The parts were cut to 14 fraction bits, so the sum has 28 and the shift by 12 returns it to
  // 16.16.
  return 256 - iSNDarcsine(clamp32(k >> 12));
}

int32_t *iSNDvecscale(const int32_t *v, int32_t factor, int32_t *result) {
  // A factor of 65536 is 1.0. Adding 32768 rounds to nearest: 3 times 0.5 gives 2.
  for (int i = 0; i < 3; i++) result[i] = clamp32((int64_t(v[i]) * factor + 32768) >> 16);
  return result;
}

int32_t iSNDvecdist(const int32_t *a, const int32_t *b) {
  int32_t d[3];
  iSNDvecsub(a, b, d);
  return iSNDveclen(d);
}

int32_t SNDpos3d(int32_t handle, int32_t azimuth, int32_t elevation) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  // Elevation stops at a quarter turn up or down, while azimuth wraps round the full circle.
  elevation = std::clamp(elevation, -16384, 16383);
  azimuth &= 0xFFFF;
  iSNDenteraudio();
  int32_t channel = iSNDhandlechan(handle);
  if (channel < 0) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  uint8_t group = sndchans[channel].group;
  for (int32_t i = 0; i < sndchannels; i++) {
    const sndchannel &c = sndchans[i];
    // Group 0 means no group, so just the handle's own channel moves; otherwise the playing
    // channels of the same group move with it.
    bool member = group == 0 ? i == channel : c.state == chan_playing && c.handle >= 0 && c.group == group;
    if (member) iSNDplatform3dpos(i, azimuth, elevation);
  }
  iSNDleaveaudio();
  return 0;
}
