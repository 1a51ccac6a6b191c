// Shape conversion and inverse tables against their yardsticks, in the same run:
// - a 640 x 480 8-bit shape to 5:6:5 through its palette against SDL's blit
//   of an 8-bit palettised surface onto an RGB565 surface;
// - a 640 x 480 ARGB shape to 5:6:5 against SDL_ConvertPixels;
// - tgainversetable against a brute-force search of all 32,768 cells.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "convshp.h"
#include "mem.h"
#include "palette.h"
#include "shape.h"

namespace {

// Times shape conversion to 5:6:5 and the building of an inverse colour table, each beside a
// yardstick fed from the same generators. colours, indices and argbpixels give the same values on
// every call, so both sides of a pair work on equal input. shapeof wraps such pixels in a shape
// for the library's converters, while the SDL side loads them into a surface or passes the raw
// buffer. The library benchmarks call setup for the memory manager before they convert anything.
constexpr int32_t width = 640, height = 480;

std::vector<uint32_t> colours() {
  // A fixed seed gives the same 256 colours to every caller; the top byte is forced to 0xFF as
  // alpha.
  std::mt19937 random(5);
  std::vector<uint32_t> c(256);
  for (uint32_t &v : c) v = 0xFF000000u | (random() & 0xFFFFFF);
  return c;
}

// A shape of the pixels, with an ARGB palette block of 256 entries when given one.
std::vector<uint8_t> shapeof(uint8_t type, const std::vector<uint8_t> &pixels, const std::vector<uint32_t> &clut) {
  // The size written below is always 640 x 480, so pixels must hold 307200 bytes times the bytes a
  // pixel of the type. With one byte a pixel the palette block starts at 307216, and that offset
  // links it to the shape.
  size_t at = 16 + pixels.size();
  std::vector<uint8_t> s(at + (clut.empty() ? 0 : 16 + 4 * clut.size()), 0);
  setshapetype(s.data(), type);
  setshapesize(s.data(), width, height);
  memcpy(s.data() + 16, pixels.data(), pixels.size());
  if (!clut.empty()) {
    setshapenext(s.data(), static_cast<uint32_t>(at));
    setshapetype(&s[at], CLUT_ARGB);
    setshapesize(&s[at], static_cast<int32_t>(clut.size()), 1);
    for (size_t i = 0; i < clut.size(); i++) put32le(&s[at + 16 + 4 * i], clut[i]);
  }
  return s;
}

std::vector<uint8_t> indices() {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height);
  // Index 1000 gives 7000 ^ 1 = 7001, stored as 89; the shifted term varies the pattern every 512
  // pixels.
  for (size_t i = 0; i < p.size(); i++) p[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return p;
}

void setup() { initmem(32 << 20); }

void BM_Shape8To565(benchmark::State &state) {
  setup();
  std::vector<uint8_t> s = shapeof(0x7B, indices(), colours());
  for (auto _ : state) {
    void *c = convertshapetype(s.data(), 0x78);
    benchmark::DoNotOptimize(c);
    // Handing the result back within the loop keeps blocks from piling up, and its cost counts in
    // the time. The SDL side writes to one surface made beforehand.
    purgememadr(c);
  }
}
BENCHMARK(BM_Shape8To565);

void BM_Sdl8To565Blit(benchmark::State &state) {
  SDL_Surface *source = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface *target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
  std::vector<SDL_Color> palette(256);
  std::vector<uint32_t> c = colours();
  // Splits each ARGB word by shifting and truncating: 0xFF102030 becomes red 0x10, green 0x20,
  // blue 0x30.
  for (int i = 0; i < 256; i++)
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(c[static_cast<size_t>(i)] >> 16),
                                       static_cast<uint8_t>(c[static_cast<size_t>(i)] >> 8),
                                       static_cast<uint8_t>(c[static_cast<size_t>(i)]), 255};
  SDL_SetPaletteColors(source->format->palette, palette.data(), 0, 256);
  std::vector<uint8_t> p = indices();
  // Copied row by row, as the surface's pitch may be wider than 640 bytes.
  for (int y = 0; y < height; y++) memcpy(static_cast<uint8_t *>(source->pixels) + y * source->pitch, &p[y * width], width);
  for (auto _ : state) {
    SDL_BlitSurface(source, nullptr, target, nullptr);
    benchmark::DoNotOptimize(target->pixels);
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_Sdl8To565Blit);

std::vector<uint8_t> argbpixels() {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.size(); i++) p[i] = static_cast<uint8_t>(i * 13 + (i >> 11));
  // Runs after the pattern pass to overwrite the fourth byte of each pixel, making the whole
  // picture opaque.
  for (size_t i = 3; i < p.size(); i += 4) p[i] = 0xFF;
  return p;
}

void BM_ShapeArgbTo565(benchmark::State &state) {
  setup();
  std::vector<uint8_t> s = shapeof(0x7D, argbpixels(), {});
  for (auto _ : state) {
    void *c = convertshapetypex(s.data(), 0x78, 0, 0);
    benchmark::DoNotOptimize(c);
    purgememadr(c);
  }
}
BENCHMARK(BM_ShapeArgbTo565);

void BM_SdlConvertPixelsArgbTo565(benchmark::State &state) {
  std::vector<uint8_t> p = argbpixels();
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 2);
  for (auto _ : state) {
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, p.data(), width * 4, SDL_PIXELFORMAT_RGB565,
                      out.data(), width * 2);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SdlConvertPixelsArgbTo565);

void BM_InverseTable(benchmark::State &state) {
  setup();
  std::vector<uint32_t> c = colours();
  for (auto _ : state) {
    // The table is made anew in each round and handed back, so allocation is part of this time,
    // while the brute-force search reuses one vector.
    uint8_t *t = tgainversetable(c.data());
    benchmark::DoNotOptimize(t);
    purgememadr(t);
  }
}
BENCHMARK(BM_InverseTable);

void BM_InverseTableBruteForce(benchmark::State &state) {
  std::vector<uint32_t> c = colours();
  std::vector<uint8_t> table(32768);
  for (auto _ : state) {
    for (int32_t cell = 0; cell < 32768; cell++) {
      // A cell number packs 5 bits each of red, green and blue, and the + 4 takes the middle of
      // its 8-wide step: cell 1057 is 1, 1, 1 and stands for 12, 12, 12.
      int32_t r = (cell >> 10) * 8 + 4, g = ((cell >> 5) & 31) * 8 + 4, b = (cell & 31) * 8 + 4;
      int32_t best = INT32_MAX, found = 0;
      // Only entries 0 to 253 compete, so 254 and 255 never appear in the table. One round takes
      // 32768 * 254 = 8323072 distances.
      for (int32_t i = 0; i < 254; i++) {
        int32_t dr = static_cast<int32_t>((c[static_cast<size_t>(i)] >> 16) & 0xFF) - r;
        int32_t dg = static_cast<int32_t>((c[static_cast<size_t>(i)] >> 8) & 0xFF) - g;
        int32_t db = static_cast<int32_t>(c[static_cast<size_t>(i)] & 0xFF) - b;
        int32_t d = dr * dr + dg * dg + db * db;
        // The strict comparison leaves a tie with the lower index. Distances stay at or below 3 *
        // 252 * 252 = 190512, so the first entry always replaces the starting value.
        if (d < best) {
          best = d;
          found = i;
        }
      }
      table[static_cast<size_t>(cell)] = static_cast<uint8_t>(found);
    }
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_InverseTableBruteForce);

}  // namespace
