// The blit engine against its yardsticks, in the same run:
// - opaque 640 x 480 x 16 drawshape against memcpy of the same bytes;
// - keyed 8-on-16 drawshapetrans against SDL's blit of a colour-keyed 8-bit
//   surface onto RGB565;
// - premultiplied alpha onto 5:6:5 against pixman OVER a8r8g8b8 onto r5g6b5;
// - 2 x scaled against SDL_BlitScaled;
// - filtered against pixman's bilinear transform (when pixman is there).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "blit.h"
#include "bytes.h"
#include "createw.h"
#include "filter.h"
#include "mem.h"
#include "palette.h"
#include "row.h"
#include "scaled.h"
#include "shape.h"

#ifdef RINK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// Times draw calls onto one 640 x 480 16-bit window beside memcpy, SDL and pixman work on targets
// of the same size. The benchmarks of the blit engine first call screen, which makes that window
// current, then build a shape in memory with makeshape and repeat a single draw at 0, 0. The
// yardsticks leave the window alone and work on buffers or surfaces of their own, with their own
// pixel patterns. Pictures are built before the timed loop, so their cost stays out of the
// figures.
constexpr int32_t width = 640, height = 480;

// The static pointer keeps one window for the whole run, as the benchmark library may enter a
// function several times while it settles the iteration count. The window is made current on every
// call because the draw calls name no target themselves.
window *screen() {
  static window *w = nullptr;
  if (w == nullptr) {
    initmem(64 << 20);
    initrow();
    w = createwindowadr(width, height, 16, defaultmemtype);
  }
  setcurrentwindow(w);
  return w;
}

// Lays out a 16-byte header, the pixels and, when asked for, a palette block with its own 16-byte
// header and 256 four-byte colours. At 640 x 480 and one byte a pixel the palette starts at 16 +
// 307200 = 307216.
std::vector<uint8_t> makeshape(uint8_t type, int32_t w, int32_t h, int32_t bytesper, bool withpalette) {
  size_t pixels = static_cast<size_t>(w) * h * bytesper;
  size_t at = 16 + pixels;
  std::vector<uint8_t> s(at + (withpalette ? 16 + 1024 : 0), 0);
  setshapetype(s.data(), type);
  setshapesize(s.data(), w, h);
  // The shifted term alters the pattern every 256 bytes: byte 300 is 2100 ^ 1 = 2101, stored as
  // 53.
  for (size_t i = 0; i < pixels; i++) s[16 + i] = static_cast<uint8_t>((i * 7) ^ (i >> 8));
  if (bytesper == 4)
    for (size_t i = 0; i < pixels; i += 4) {
      // The fourth byte of a pixel is its alpha and stays as it is; a colour byte of 200 under
      // alpha 128 becomes 100, so no colour exceeds its alpha.
      uint8_t a = s[16 + i + 3];
      for (int k = 0; k < 3; k++) s[16 + i + k] = static_cast<uint8_t>(s[16 + i + k] * a / 255);  // premultiplied
    }
  if (withpalette) {
    setshapenext(s.data(), static_cast<uint32_t>(at));
    setshapetype(&s[at], CLUT_ARGB);
    setshapesize(&s[at], 256, 1);
    // For entry 255 the product is 0x010201FB; its carry lands in the top byte, where the OR keeps
    // alpha at 0xFF.
    for (uint32_t i = 0; i < 256; i++) put32le(&s[at + 16 + 4 * i], 0xFF000000u | i * 0x010305u);
  }
  return s;
}

void BM_DrawShapeOpaque16(benchmark::State &state) {
  screen();
  std::vector<uint8_t> s = makeshape(0x78, width, height, 2, false);
  for (auto _ : state) drawshape(s.data(), 0, 0);
}
BENCHMARK(BM_DrawShapeOpaque16);

void BM_MemcpySameBytes(benchmark::State &state) {
  std::vector<uint8_t> a(static_cast<size_t>(width) * height * 2, 1), b(a.size());
  for (auto _ : state) {
    memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_MemcpySameBytes);

void BM_DrawShapeTrans8On16(benchmark::State &state) {
  screen();
  std::vector<uint8_t> s = makeshape(0x7B, width, height, 1, true);
  for (auto _ : state) drawshapetrans(s.data(), 0, 0);
}
BENCHMARK(BM_DrawShapeTrans8On16);

SDL_Surface *indexed(int32_t w, int32_t h) {
  SDL_Surface *source = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  std::vector<SDL_Color> colours(256);
  // The casts wrap: entry 100 gets green 300 - 256 = 44 and blue 500 - 256 = 244.
  for (int i = 0; i < 256; i++) colours[static_cast<size_t>(i)] = {uint8_t(i), uint8_t(i * 3), uint8_t(i * 5), 255};
  SDL_SetPaletteColors(source->format->palette, colours.data(), 0, 256);
  // Rows are stepped by pitch, which may be wider than w. Index 255, the caller's colour key,
  // turns up in every row at one x in 256; in row 0 at 73, since 73 * 7 = 511.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) static_cast<uint8_t *>(source->pixels)[y * source->pitch + x] = uint8_t((x * 7) ^ y);
  return source;
}

void BM_SdlKeyed8On565(benchmark::State &state) {
  SDL_Surface *source = indexed(width, height);
  SDL_SetColorKey(source, SDL_TRUE, 255);
  SDL_Surface *target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
  for (auto _ : state) SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_SdlKeyed8On565);

void BM_DrawShapeAlphaOn565(benchmark::State &state) {
  screen();
  std::vector<uint8_t> s = makeshape(0x7D, width, height, 4, false);
  for (auto _ : state) drawshapealpha(s.data(), 0, 0);
}
BENCHMARK(BM_DrawShapeAlphaOn565);

void BM_DrawShapeScaled2x(benchmark::State &state) {
  screen();
  std::vector<uint8_t> s = makeshape(0x78, width / 2, height / 2, 2, false);
  for (auto _ : state) drawshapescaled(s.data(), 0, 0, width, height);
}
BENCHMARK(BM_DrawShapeScaled2x);

void BM_SdlBlitScaled2x(benchmark::State &state) {
  // Both surfaces have the same pixel format, so the call scales without converting colours.
  SDL_Surface *source = SDL_CreateRGBSurfaceWithFormat(0, width / 2, height / 2, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface *target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
  for (auto _ : state) SDL_BlitScaled(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_SdlBlitScaled2x);

void BM_DrawShapeFiltered2x(benchmark::State &state) {
  screen();
  std::vector<uint8_t> s = makeshape(0x7D, width / 2, height / 2, 4, false);
  for (auto _ : state) drawshapefiltered(s.data(), 0, 0, width, height);
}
BENCHMARK(BM_DrawShapeFiltered2x);

#ifdef RINK_HAVE_PIXMAN
void BM_PixmanOverOn565(benchmark::State &state) {
  // OVER takes premultiplied colour, and here no channel exceeds the alpha of 0x80. Being half
  // transparent, every pixel has to be mixed with the target.
  std::vector<uint32_t> src(static_cast<size_t>(width) * height, 0x80402010);
  std::vector<uint16_t> dst(static_cast<size_t>(width) * height, 0x1234);
  pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, src.data(), width * 4);
  pixman_image_t *d = pixman_image_create_bits(PIXMAN_r5g6b5, width, height, reinterpret_cast<uint32_t *>(dst.data()), width * 2);
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, width, height);
  pixman_image_unref(s);
  pixman_image_unref(d);
}
BENCHMARK(BM_PixmanOverOn565);

void BM_PixmanBilinear2x(benchmark::State &state) {
  std::vector<uint32_t> src(static_cast<size_t>(width / 2) * (height / 2), 0xFF402010);
  std::vector<uint16_t> dst(static_cast<size_t>(width) * height, 0);
  // The stride is in bytes: 320 pixels of 4 bytes make 1280, which is width * 2.
  pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width / 2, height / 2, src.data(), width * 2);
  pixman_image_t *d = pixman_image_create_bits(PIXMAN_r5g6b5, width, height, reinterpret_cast<uint32_t *>(dst.data()), width * 2);
  pixman_transform_t t;
  // A pixman transform maps target positions back to source positions, so a scale of 0.5 enlarges
  // the picture twofold.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, width, height);
  pixman_image_unref(s);
  pixman_image_unref(d);
}
BENCHMARK(BM_PixmanBilinear2x);
#endif

}  // namespace
