// Conversions of the fills' products to integers without touching the
// processor's rounding mode: to the nearest (ties to even), towards zero, and
// down.  They work on doubles, whose conversions to integers are single
// instructions.
#pragma once

#include <cstdint>

inline int32_t truncatelong(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return int32_t(int64_t(v));
}

inline int32_t floorlong(double v) {
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  int64_t t = int64_t(v);
  if (double(t) > v) t--;
  return int32_t(t);
}

inline int32_t nearestlong(double v) {
  if (!(v > -2147483648.5 && v < 2147483647.5)) return INT32_MIN;
  const int64_t t = int64_t(v);  // towards zero
  const double f = v - double(t);
  // Without branches: which side of a half the fraction lies is as good as
  // random from one call to the next.  At most one of the two steps is 1.
  const int64_t odd = t & 1;
  const int64_t up = int64_t(f > 0.5) | (int64_t(f == 0.5) & odd);
  const int64_t down = int64_t(f < -0.5) | (int64_t(f == -0.5) & odd);
  return int32_t(t + up - down);
}
