// The display slot of the sdl back end: the primary's frame goes to the SDL
// owner thread, which turns it into 32-bit pixels (8-bit frames through their
// palette, 16-bit ones through a table of every value) and shows it.  A
// full-screen frame fills the program's window keeping its shape; a windowed
// frame is the desktop's surface, of which the window shows its own part.
// Here too: where a frame lands in a window, and the pointer's way between
// the window's points and the frame's pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../backend.h"
#include "plat/ui.h"
#include "sdlconvert.h"
#include "sdlowner.h"

namespace plat::sdl {

fitbox fitframe(int fw, int fh, int ww, int wh) {
  fitbox b{0, 0, std::max(ww, 0), std::max(wh, 0)};
  if (fw <= 0 || fh <= 0 || ww <= 0 || wh <= 0) return b;
  const int64_t sw = fw, sh = fh;
  if (static_cast<int64_t>(ww) * sh > static_cast<int64_t>(wh) * sw) {
    b.w = static_cast<int>(wh * sw / sh);
    b.x = (ww - b.w) / 2;
  } else {
    b.h = static_cast<int>(ww * sh / sw);
    b.y = (wh - b.h) / 2;
  }
  return b;
}

namespace {
// One axis, as the scaler samples it: window pixel v shows the frame pixel
// under its centre, stepped in 16.16 fixed point (the step rounded down).
// The result is held inside 0..n-1.
int64_t step(int span, int n) { return (static_cast<int64_t>(n) << 16) / span; }
int toframeaxis(int v, int at, int span, int n, bool *inside) {
  if (span <= 0 || n <= 0) return 0;
  const int64_t rel = static_cast<int64_t>(v) - at;
  if (rel < 0) {
    *inside = false;
    return 0;
  }
  const int64_t inc = step(span, n);
  const int64_t p = (inc / 2 + rel * inc) >> 16;
  if (rel >= span || p >= n) {
    *inside = false;
    return n - 1;
  }
  return static_cast<int>(p);
}
// The first window coordinate that shows frame pixel p.
int towindowaxis(int p, int at, int span, int n) {
  if (span <= 0 || n <= 0) return at;
  const int64_t q = std::clamp(p, 0, n - 1);
  const int64_t inc = step(span, n);
  if (inc <= 0) return at;
  const int64_t num = (q << 16) - inc / 2;
  return at + (num <= 0 ? 0 : static_cast<int>((num + inc - 1) / inc));
}
}  // namespace

bool windowtoframe(const fitbox &b, int fw, int fh, int x, int y, int *fx, int *fy) {
  bool inside = true;
  *fx = toframeaxis(x, b.x, b.w, fw, &inside);
  *fy = toframeaxis(y, b.y, b.h, fh, &inside);
  return inside;
}

void frametowindow(const fitbox &b, int fw, int fh, int fx, int fy, int *x, int *y) {
  *x = towindowaxis(fx, b.x, b.w, fw);
  *y = towindowaxis(fy, b.y, b.h, fh);
}

// ---- frames as 32-bit pixels ------------------------------------------------------------

namespace {

// The shift that brings a mask's top bit to bit 7.
struct channel {
  int shift;  // right shift (negative: left)
  uint32_t mask;
};
channel channelof(uint32_t mask) {
  if (mask == 0) return {0, 0};
  int top = 31;
  while ((mask & (1u << top)) == 0) top--;
  return {top - 7, mask};
}
uint32_t widen(uint32_t v, const channel &c) {
  if (c.mask == 0) return 0;
  uint32_t bits = v & c.mask;
  uint32_t x = c.shift >= 0 ? bits >> c.shift : bits << -c.shift;
  x &= 0xFF;
  // Fill the low bits a narrow channel leaves empty.
  int width = __builtin_popcount(c.mask);
  if (width < 8 && width > 0) x |= x >> width;
  return x & 0xFF;
}
uint32_t rgbof(uint32_t v, const channel &r, const channel &g, const channel &b) {
  return widen(v, r) << 16 | widen(v, g) << 8 | widen(v, b);
}

}  // namespace

bool convertible(const dd::frame &f) {
  if (f.width <= 0 || f.height <= 0 || f.pitch <= 0) return false;
  const int bytes = (f.bits + 7) / 8;
  if (bytes < 1 || bytes > 4 || static_cast<int64_t>(f.width) * bytes > f.pitch) return false;
  return f.pixels.size() >= static_cast<size_t>(f.pitch) * static_cast<size_t>(f.height);
}

void converter::convert(const dd::frame &f, int x0, int y0, int w, int h, uint8_t *out, int outpitch) {
  const int bytes = (f.bits + 7) / 8;
  if (bytes == 2) {
    // Every 16-bit value once: the table is built again only when the masks change.
    if (table.empty() || rmask != f.format.rmask || gmask != f.format.gmask || bmask != f.format.bmask) {
      rmask = f.format.rmask;
      gmask = f.format.gmask;
      bmask = f.format.bmask;
      const channel r = channelof(rmask), g = channelof(gmask), b = channelof(bmask);
      table.resize(65536);
      for (uint32_t v = 0; v < 65536; v++) table[v] = rgbof(v, r, g, b);
    }
    for (int y = 0; y < h; y++) {
      const uint8_t *row = f.pixels.data() + static_cast<size_t>(y0 + y) * f.pitch + static_cast<size_t>(x0) * 2;
      uint32_t *o = reinterpret_cast<uint32_t *>(out + static_cast<size_t>(y) * outpitch);
      for (int x = 0; x < w; x++) o[x] = table[uint32_t{row[2 * x]} | uint32_t{row[2 * x + 1]} << 8];
    }
    return;
  }
  const channel r = channelof(f.format.rmask), g = channelof(f.format.gmask), b = channelof(f.format.bmask);
  for (int y = 0; y < h; y++) {
    const uint8_t *row = f.pixels.data() + static_cast<size_t>(y0 + y) * f.pitch + static_cast<size_t>(x0) * bytes;
    uint32_t *o = reinterpret_cast<uint32_t *>(out + static_cast<size_t>(y) * outpitch);
    for (int x = 0; x < w; x++) {
      uint32_t v = 0;
      for (int k = 0; k < bytes; k++) v |= uint32_t{row[x * bytes + k]} << (8 * k);
      o[x] = bytes == 1 ? f.palette[v & 0xFF] & 0xFFFFFF : rgbof(v, r, g, b);
    }
  }
}

}  // namespace plat::sdl

namespace plat::dd {

void sdlpresent(frame &f) {
  if (!sdl::convertible(f)) return;
  sdl::postframe(f);
}

bool sdlshown(std::vector<uint32_t> *pixels, int32_t *width, int32_t *height) {
  if (pixels == nullptr || width == nullptr || height == nullptr) return false;
  if (plat::backend() != plat::backendkind::sdl) return false;  // would start SDL for nothing
  int w = 0, h = 0;
  if (!sdl::readshown(pixels, &w, &h)) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace plat::dd
