// What the renderer modules' fuzz targets share: a host whose lock and print
// services do nothing, and a reader that turns the input into words, floats
// and screen vertices (mostly on the screen, sometimes any float at all).
#pragma once

#include <cstdint>
#include <cstring>

#include "morvel.h"

namespace fuzzmodule {

inline const char *quietprint(int32_t, const char *) { return nullptr; }
inline int32_t quietlock(int32_t flag) { return flag; }
inline const hostservices fuzzhost = {nullptr, nullptr, nullptr, nullptr, nullptr, quietlock, quietprint, nullptr};

struct reader {
  const uint8_t *p;
  size_t n;
  uint8_t byte() {
    if (n == 0) return 0;
    n--;
    return *p++;
  }
  uint32_t word() {
    uint32_t v = 0;
    for (int32_t i = 0; i < 4; i++) v |= uint32_t{byte()} << (8 * i);
    return v;
  }
  float real() {
    uint32_t bits = word();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  float coordinate() {
    uint8_t kind = byte();
    if ((kind & 3) == 0) return real();
    return static_cast<float>(static_cast<int32_t>(word() % 1400) - 350) + static_cast<float>(kind) / 256.0f;
  }
  screenvertex vertex() {
    screenvertex v{};
    v.x = coordinate();
    v.y = coordinate();
    v.z = (byte() & 1) != 0 ? real() : static_cast<float>(byte()) / 255.0f;
    v.rhw = (byte() & 1) != 0 ? real() : 1.0f / (1.0f + static_cast<float>(byte()));
    v.colour = word();
    v.specular = word();
    v.u = (byte() & 1) != 0 ? real() : static_cast<float>(static_cast<int8_t>(byte())) / 32.0f;
    v.v = (byte() & 1) != 0 ? real() : static_cast<float>(static_cast<int8_t>(byte())) / 32.0f;
    return v;
  }
};

}  // namespace fuzzmodule
