// The display slot of the sdl back end: the primary's frame is turned into
// 32-bit pixels (8-bit frames through their palette) on the caller's thread
// and shown by the SDL owner thread.  A full-screen frame fills the desktop's
// window keeping its shape; a windowed frame is the desktop's surface, of
// which the window shows its own part.
#include <cstdint>
#include <vector>

#include "../backend.h"
#include "plat/ui.h"
#include "sdlowner.h"

namespace plat::dd {
namespace {

// The shift that brings a mask's top bit to bit 7, and its width.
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

}  // namespace

void sdlpresent(frame &f) {
  if (f.width <= 0 || f.height <= 0 || f.pitch <= 0) return;
  const size_t need = static_cast<size_t>(f.pitch) * static_cast<size_t>(f.height);
  if (f.pixels.size() < need) return;
  const int bytes = (f.bits + 7) / 8;
  if (bytes < 1 || bytes > 4 || static_cast<int64_t>(f.width) * bytes > f.pitch) return;
  std::vector<uint32_t> rgb(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
  const channel r = channelof(f.format.rmask), g = channelof(f.format.gmask), b = channelof(f.format.bmask);
  for (int32_t y = 0; y < f.height; y++) {
    const uint8_t *row = f.pixels.data() + static_cast<size_t>(y) * f.pitch;
    uint32_t *out = rgb.data() + static_cast<size_t>(y) * f.width;
    for (int32_t x = 0; x < f.width; x++) {
      uint32_t v = 0;
      for (int k = 0; k < bytes; k++) v |= uint32_t{row[x * bytes + k]} << (8 * k);
      if (bytes == 1)
        out[x] = f.palette[v] & 0xFFFFFF;
      else
        out[x] = widen(v, r) << 16 | widen(v, g) << 8 | widen(v, b);
    }
  }
  sdl::showframe(rgb.data(), f.width, f.height, f.fullscreen);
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
