// The bearing of a float offset through the fixed-point angle routine.
#pragma once

#include <cmath>
#include <cstdint>

#include "fixmath.h"

// The bearing of (x, z), 0 along +z and a quarter turn along +x, with the
// offset taken as fixed point of the given scale.  Offsets too long for 32
// bits are halved together until they fit (the ratio, and so the angle,
// stays); a zero or NaN offset gives 0.
inline int16_t floatbearing(float x, float z, float scale = 65536.0f) {
  if (std::isnan(x) || std::isnan(z)) return 0;
  float m = std::fmax(std::fabs(x), std::fabs(z));
  if (!(m > 0.0f)) return 0;
  if (std::isinf(m)) {
    x = std::isinf(x) ? std::copysign(1.0f, x) : 0.0f;
    z = std::isinf(z) ? std::copysign(1.0f, z) : 0.0f;
    m = 1.0f;
  }
  while (m * scale >= 2.1e9f) scale *= 0.5f;
  return int16_t(fixatan2(int32_t(x * scale), int32_t(z * scale)));
}
