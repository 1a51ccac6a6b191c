/*
 * Builds the crowd file in memory: a 360-byte header, then sixteen curves of 512 bytes, 8552 bytes
 * in all. The fixed fields and the events are filled in first; then each layer's volume and bend
 * curves are appended and their places stored in the header. Breakage is written over valid bytes,
 * so the rest of the file stays as it would be.
 */
#include "crowdwriter.h"

#include <cstring>

#include "bytes.h"

std::vector<int8_t> rampcurve() {
  std::vector<int8_t> c(512);
  for (int i = 0; i < 512; i++) c[size_t(i)] = static_cast<int8_t>(i / 4);
  return c;
}

std::vector<int8_t> flatcurve(int8_t value) { return std::vector<int8_t>(512, value); }

std::vector<uint8_t> crowdwriter::build() const {
  std::vector<uint8_t> f(360, 0);
  std::memcpy(f.data(), "CRDl", 4);
  f[4] = 2;
  f[5] = added;
  f[6] = firstevent;
  f[7] = share;
  put16le(f.data() + 8, static_cast<uint16_t>(low));
  put16le(f.data() + 10, static_cast<uint16_t>(lowspread));
  put32le(f.data() + 12, static_cast<uint32_t>(falltime));
  put32le(f.data() + 16, static_cast<uint32_t>(fallspread));
  put16le(f.data() + 20, static_cast<uint16_t>(high));
  put16le(f.data() + 22, static_cast<uint16_t>(highspread));
  put32le(f.data() + 24, static_cast<uint32_t>(risetime));
  put32le(f.data() + 28, static_cast<uint32_t>(risespread));
  for (int i = 0; i < 8; i++) f[size_t(32 + i)] = static_cast<uint8_t>(layers[size_t(i)]);
  for (int e = 0; e < 16; e++) {
    const crowdeventdesc &d = events[size_t(e)];
    uint8_t *p = f.data() + 40 + 16 * e;
    p[0] = d.defined ? 1 : 0;
    p[1] = static_cast<uint8_t>(d.oneshot);
    put16le(p + 4, static_cast<uint16_t>(d.largestrise));
    put16le(p + 6, static_cast<uint16_t>(d.peak));
    put32le(p + 8, static_cast<uint32_t>(d.rise));
    put32le(p + 12, static_cast<uint32_t>(d.decay));
  }
  bool first = true;
  for (int i = 0; i < 8; i++) {
    for (int kind = 0; kind < 2; kind++) {
      const std::vector<int8_t> &own = kind == 0 ? volumecurves[size_t(i)] : bendcurves[size_t(i)];
      std::vector<int8_t> curve = own.empty() ? (kind == 0 ? rampcurve() : flatcurve(64)) : own;
      // A test's own curve is padded with zeros or cut, so that every curve takes 512 bytes.
      curve.resize(512, 0);
      size_t field = size_t(kind == 0 ? 296 : 328) + 4 * size_t(i);
      size_t at = f.size();
      f.insert(f.end(), curve.begin(), curve.end());
      // The stored offset counts from the field itself, not from the file's start: layer 0's
      // volume curve at 360 is stored in field 296 as 64, its bend curve at 872 in field 328 as
      // 544.
      put32le(f.data() + field, static_cast<uint32_t>(at - field));
    }
    // Only the first layer in use is broken, after its true offsets are written; with all layers
    // at -1 these two breakages change nothing.
    if (layers[size_t(i)] >= 0 && first) {
      if (broken == crowdbreak::curveoutside) put32le(f.data() + 296 + 4 * i, 100000);
      if (broken == crowdbreak::curvebefore) put32le(f.data() + 328 + 4 * i, static_cast<uint32_t>(-400));
      first = false;
    }
  }
  switch (broken) {
    case crowdbreak::id: f[0] = 'X'; break;
    case crowdbreak::version: f[4] = 3; break;
    case crowdbreak::short_: f.resize(300); break;
    default: break;
  }
  return f;
}
