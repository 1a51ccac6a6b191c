// Crowd file fixtures ("CRDl", version 2): the ambient levels and times, the
// layers, the 16 events and each layer's volume and bend curves laid out
// after the header, optionally broken on request.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct crowdeventdesc {
  bool defined = false;
  int8_t oneshot = -1;
  int16_t largestrise = 0;
  int16_t peak = 0;
  int32_t rise = 65536;  // 16.16 a tick
  int32_t decay = 0;     // (decay x 33) >> 16 ticks
};

enum class crowdbreak {
  none,
  id,            // not "CRDl"
  version,       // version 3
  short_,        // the file ends inside the header
  curveoutside,  // a layer's volume curve runs past the file
  curvebefore,   // a layer's bend curve starts before the file's block
};

struct crowdwriter {
  uint8_t firstevent = 0;
  uint8_t share = 0;  // controller share in percent
  uint8_t added = 0;  // byte 5
  int16_t low = 50, lowspread = 0;
  int32_t falltime = 100, fallspread = 0;
  int16_t high = 200, highspread = 0;
  int32_t risetime = 100, risespread = 0;
  std::array<int8_t, 8> layers{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<crowdeventdesc, 16> events{};
  // Per layer, 512 bytes each (a layer without its own curve gets the
  // defaults: volume = level / 4, bend 64).
  std::array<std::vector<int8_t>, 8> volumecurves{}, bendcurves{};
  crowdbreak broken = crowdbreak::none;
  std::vector<uint8_t> build() const;
};

// The default curves: volume level / 4 (0..127), bend 64.
std::vector<int8_t> rampcurve();
std::vector<int8_t> flatcurve(int8_t value);
