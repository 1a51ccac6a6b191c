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
  int64_t t = int64_t(v);  // towards zero
  double f = v - double(t);
  if (f > 0.5 || (f == 0.5 && (t & 1) != 0))
    t++;
  else if (f < -0.5 || (f == -0.5 && (t & 1) != 0))
    t--;
  return int32_t(t);
}
