// Blended 4-bit glyphs onto 16 bits: a 100-character string of 8 x 8 glyphs
// with fortext against drawshapealpha of the same pixels (100 premultiplied
// 8 x 8 ARGB shapes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "blit.h"
#include "bytes.h"
#include "createw.h"
#include "ffnwriter.h"
#include "mem.h"
#include "pixel.h"
#include "row.h"
#include "shape.h"
#include "text.h"

namespace {

constexpr int32_t cell = 8, glyphs = 100;

struct scene {
  window *w = nullptr;
  std::vector<uint8_t> font;
  std::vector<uint8_t> shape;  // one glyph as a premultiplied ARGB shape
  std::string line;
  scene() {
    initmem(64 << 20);
    initrow();
    w = createwindowadr(640, 480, 16, defaultmemtype);
    std::vector<uint16_t> codes;
    for (uint16_t c = 33; c < 33 + 10; c++) codes.push_back(c);
    font = buildffn(ffncells(codes, 4, cell, cell));
    // Two lines of 50, inside the window.
    for (int32_t i = 0; i < glyphs; i++) {
      // The break goes in ahead of glyph 50, so the string holds 101 characters, of which only the
      // 100 drawn ones are counted as items.
      if (i == glyphs / 2) line += '\n';
      line += static_cast<char>(33 + i % 10);
    }
    // 16 header bytes, then 8 * 8 * 4 = 256 bytes of pixels.
    shape.assign(16 + cell * cell * 4, 0);
    setshapetype(shape.data(), SHAPE_32);
    setshapesize(shape.data(), cell, cell);
    for (int32_t y = 0; y < cell; y++)
      for (int32_t x = 0; x < cell; x++) {
        // n stays within 1 to 15, so no pixel is fully transparent: x + y = 0 gives alpha 17, x +
        // y = 14 gives 255. Colour equals alpha, which is white already multiplied by it.
        uint32_t n = static_cast<uint32_t>((x + y) % 15 + 1), a = 255 * n / 15, c = 255 * n / 15;
        put32le(&shape[16 + 4 * (y * cell + x)], a << 24 | c << 16 | c << 8 | c);
      }
  }
};

// The scene is built once, on first use; its window is made current again on each call.
scene &thescene() {
  static scene s;
  setcurrentwindow(s.w);
  return s;
}

void BM_BlendedGlyphs16(benchmark::State &state) {
  scene &s = thescene();
  setfont(s.font.data());
  textcolour(0xFFFF, 0);
  for (auto _ : state) {
    fortextxy(s.line.c_str(), 0, 100);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_BlendedGlyphs16);

void BM_DrawShapeAlphaSamePixels16(benchmark::State &state) {
  scene &s = thescene();
  for (auto _ : state) {
    // Shapes stand 9 pixels apart: i = 49 lands at x = 441, y = 100, and i = 50 opens the second
    // row at x = 0, y = 110.
    for (int32_t i = 0; i < glyphs; i++)
      drawshapealpha(s.shape.data(), (i % (glyphs / 2)) * (cell + 1), 100 + (i / (glyphs / 2)) * 10);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_DrawShapeAlphaSamePixels16);

}  // namespace
