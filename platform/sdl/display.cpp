// The display slot of the sdl back end: the primary's frame goes to the SDL
// owner thread, which turns it into 32-bit pixels (8-bit frames through their
// palette, 16-bit ones channel by channel) and shows it.  A
// full-screen frame fills the program's window keeping its shape; a windowed
// frame is the desktop's surface, of which the window shows its own part.
// Here too: where a frame lands in a window, and the pointer's way between
// the window's points and the frame's pixels.
#include <immintrin.h>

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

namespace {

// A channel of a 16-bit pixel as its place and width: the value is moved to
// the top of a byte and its top bits repeated below it, as widen does.
struct narrow {
  uint32_t low, width;
};
narrow narrowof(uint32_t mask) {
  if (mask == 0 || mask > 0xFFFF) return {0, 0};
  uint32_t low = static_cast<uint32_t>(__builtin_ctz(mask));
  uint32_t width = static_cast<uint32_t>(__builtin_popcount(mask));
  return {low, std::min<uint32_t>(width, 8)};
}

// One row of 16-bit pixels: plain arithmetic on every pixel alike, which the
// compiler turns into vector steps.
void row16(const uint16_t *in, uint32_t *out, int n, narrow r, narrow g, narrow b) {
  const uint32_t rm = (1u << r.width) - 1, gm = (1u << g.width) - 1, bm = (1u << b.width) - 1;
  const uint32_t ru = 8 - r.width, gu = 8 - g.width, bu = 8 - b.width;
  for (int x = 0; x < n; x++) {
    const uint32_t v = in[x];
    uint32_t rv = ((v >> r.low) & rm) << ru, gv = ((v >> g.low) & gm) << gu, bv = ((v >> b.low) & bm) << bu;
    rv |= rv >> r.width;
    gv |= gv >> g.width;
    bv |= bv >> b.width;
    out[x] = (rv & 0xFF) << 16 | (gv & 0xFF) << 8 | (bv & 0xFF);
  }
}

// The display's own 16-bit formats, sixteen pixels a step where the
// processor has AVX2: each channel made a byte in the pixel's own 16 bits,
// then green and blue paired and red put above them.  The same bits as
// row16 gives.
template <bool six>
__attribute__((target("avx2"))) void row16wide(const uint8_t *in, uint32_t *out, int n) {
  const __m256i f8 = _mm256_set1_epi16(0xF8), fc = _mm256_set1_epi16(0xFC), s3 = _mm256_set1_epi16(0x03),
                s7 = _mm256_set1_epi16(0x07);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 2 * x));
    __m256i r, g, b;
    if (six) {
      r = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 8), f8), _mm256_srli_epi16(v, 13));
      g = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 3), fc), _mm256_and_si256(_mm256_srli_epi16(v, 9), s3));
    } else {
      r = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 7), f8), _mm256_and_si256(_mm256_srli_epi16(v, 12), s7));
      g = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 2), f8), _mm256_and_si256(_mm256_srli_epi16(v, 7), s7));
    }
    b = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(v, 3), f8), _mm256_and_si256(_mm256_srli_epi16(v, 2), s7));
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    const __m256i lo = _mm256_unpacklo_epi16(gb, r), hi = _mm256_unpackhi_epi16(gb, r);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  for (; x < n; x++) {
    const uint32_t v = uint32_t{in[2 * x]} | uint32_t{in[2 * x + 1]} << 8;
    uint32_t r = (v >> (six ? 11 : 10)) & 0x1F, g = (v >> 5) & (six ? 0x3F : 0x1F), b = v & 0x1F;
    r = r << 3 | r >> 2;
    g = six ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
    b = b << 3 | b >> 2;
    out[x] = r << 16 | g << 8 | b;
  }
}

bool haswide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

}  // namespace

void converter::convert(const dd::frame &f, int x0, int y0, int w, int h, uint8_t *out, int outpitch) {
  const int bytes = (f.bits + 7) / 8;
  const narrow r16 = narrowof(f.format.rmask), g16 = narrowof(f.format.gmask), b16 = narrowof(f.format.bmask);
  const bool is565 = f.format.rmask == 0xF800 && f.format.gmask == 0x07E0 && f.format.bmask == 0x001F;
  const bool is555 = f.format.rmask == 0x7C00 && f.format.gmask == 0x03E0 && f.format.bmask == 0x001F;
  if (bytes == 2 && (is565 || is555) && haswide() && usewide) {
    for (int y = 0; y < h; y++) {
      const uint8_t *row = f.pixels.data() + static_cast<size_t>(y0 + y) * f.pitch + static_cast<size_t>(x0) * 2;
      uint32_t *o = reinterpret_cast<uint32_t *>(out + static_cast<size_t>(y) * outpitch);
      if (is565)
        row16wide<true>(row, o, w);
      else
        row16wide<false>(row, o, w);
    }
    return;
  }
  if (bytes == 2 && r16.width > 0 && g16.width > 0 && b16.width > 0) {
    std::vector<uint16_t> &line = line16;
    line.resize(static_cast<size_t>(w));
    for (int y = 0; y < h; y++) {
      const uint8_t *row = f.pixels.data() + static_cast<size_t>(y0 + y) * f.pitch + static_cast<size_t>(x0) * 2;
      memcpy(line.data(), row, static_cast<size_t>(w) * 2);  // the rows need not be aligned
      row16(line.data(), reinterpret_cast<uint32_t *>(out + static_cast<size_t>(y) * outpitch), w, r16, g16, b16);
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
