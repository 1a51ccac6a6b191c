// The body-part order tables and the polygon turn count of the software path.
#include "present/figureparts.h"

#include "present/figure.h"

const std::array<std::array<std::array<int32_t, 14>, 4>, 2> figurepartorder{{
    {{
        {30, 30, 10, 10, 50, 50, 60, 60, 50, 50, 30, 30, 50, 50},
        {-30, 10, -10, 10, 50, 70, 60, 80, -30, 30, -30, 20, 50, 70},
        {-30, -30, -10, -10, 70, 70, 80, 80, -50, -50, -30, -30, 60, 60},
        {10, -30, 10, -10, 70, 50, 80, 60, 30, -30, 20, -30, 70, 50},
    }},
    {{
        {30, 30, 20, 20, 40, 40, 50, 50, 10, 10, 50, 50, 0, 0},
        {-30, 10, -10, 30, 60, 80, -10, 30, -50, 0, -30, -30, 0, 0},
        {-30, -30, -10, -10, 70, 70, -10, -10, -50, -50, -30, -30, 0, 0},
        {10, -30, 30, -10, 80, 60, 30, -10, 0, -50, -30, -30, 0, 0},
    }},
}};

int32_t figurequadrant(const figure &f) {
  return int32_t((uint32_t(f.viewbearing - f.facing + 0x2000) & 0xFFFFu) >> 14);
}

int32_t polyturns(int32_t n, const float *points) {
  if (n < 2 || points == nullptr) return 0;
  int32_t turns = 0, last = 0, first = 0;
  for (int32_t i = 0; i < n; i++) {
    const int32_t j = (i + 1) % n;
    const float dy = points[2 * j + 1] - points[2 * i + 1];
    const int32_t sign = dy > 0.0f ? 1 : dy < 0.0f ? -1 : 0;
    if (sign == 0) continue;
    if (first == 0) first = sign;
    else if (sign != last) turns++;
    last = sign;
  }
  if (first != 0 && last != first) turns++;
  return turns;
}
