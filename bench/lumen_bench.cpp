// The Direct3D module drawing through the 3D stand-in, loaded by name as the
// program loads it, against SDL's software renderer and the raster core in
// the same run: textured, Gouraud-shaded, depth-tested triangles of 32 and of
// 200 pixels through drawtrimesh into 640 x 480 RGB 565 against
// SDL_RenderGeometry of them; single drawtri calls against the raster core
// drawing the same triangles; clearwindow against SDL_FillRect; readrect of
// the whole screen against memcpy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "morvel.h"
#include "morveldll.h"
#include "plat/d3d.h"
#include "plat/dd.h"
#include "plat/raster.h"
#include "sdlgeometry.h"

namespace {

constexpr int32_t screenwidth = 640, screenheight = 480, texsize = 64;

const char *quietprint(int32_t, const char *) { return nullptr; }
int32_t quietlock(int32_t flag) { return flag; }
// Just the lock and print services are filled in. The lock hands its flag back and the print drops
// its text, so neither adds work to the timings. The module is given this table's address, so the
// table has to outlive it, which static storage ensures.
const hostservices benchhost = {nullptr, nullptr, nullptr, nullptr, nullptr, quietlock, quietprint, nullptr};

std::vector<uint16_t> texels() {
  std::vector<uint16_t> t(size_t(texsize) * texsize);
  for (int32_t i = 0; i < texsize * texsize; i++) {
    // With 64 texels a row, i >> 6 is the row number, which keeps the rows from repeating. For i =
    // 64, 448 ^ 1 is 449, or 193 in eight bits, and the next line packs it as 24, 48, 24, giving
    // 0xC618, a grey.
    uint32_t v = uint32_t((i * 7) ^ (i >> 6)) & 0xFF;
    t[size_t(i)] = uint16_t(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3));
  }
  return t;
}

// Right triangles of legs side (an area of side * side / 2 pixels) in pairs
// over the screen, Gouraud colours from the position.
std::vector<screenvertex> triangles(int32_t side) {
  // Both sides in use, 8 and 20, divide 640 and 480 exactly, so the squares cover the screen once
  // with no gap or overlap. Side 20 gives 32 x 24 squares, 1,536 triangles and 4,608 vertices;
  // side 8 gives 9,600 triangles.
  std::vector<screenvertex> v;
  for (int32_t y = 0; y + side <= screenheight; y += side)
    for (int32_t x = 0; x + side <= screenwidth; x += side) {
      auto at = [&](int32_t px, int32_t py, float u, float t) {
        // Far-edge vertices lie at 640 and 480, where the scaling gives exactly 255, so no channel
        // spills into its neighbour. At x = 320 red is 127.
        uint32_t c = 0xFF000000u | (uint32_t(px * 255 / screenwidth) << 16) | (uint32_t(py * 255 / screenheight) << 8) | 0x80;
        return screenvertex{float(px), float(py), 0.5f, 1.0f, c, 0, u, t};
      };
      screenvertex a = at(x, y, 0, 0), b = at(x + side, y, 1, 0), c = at(x + side, y + side, 1, 1),
                   d = at(x, y + side, 0, 1);
      // The two triangles share the diagonal from a to c and run the same way round.
      for (const screenvertex &k : {a, b, c, a, c, d}) v.push_back(k);
    }
  return v;
}

// The module loaded and in 640 x 480 x 16, drawing into the back buffer
// with a texture bound, bilinear, depth-tested; false when it did not start.
bool startlumen() {
  plat::d3d::reset();
  plat::dd::reset();
  plat::dd::hardware h = plat::dd::defaulthardware();
  // The 3D capability is added to the default hardware after the resets and before the module is
  // opened, so the description is in place when the module starts.
  h.hal.flags |= plat::dd::cap_3d;
  plat::dd::sethardware(h);
  if (MORVEL_opendll("lumen") != 1) return false;
  MORVEL_setstate(state_windowed, 0);
  MORVEL_setstate(state_mainwindow, 0x5A5A0);
  // The module receives these settings as plain integers, so the table's address is cast to
  // intptr_t. They are set before the video mode is asked for.
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&benchhost));
  MORVEL_about();
  if (MORVEL_setvideomode(1, 2, 1) != 1) return false;
  MORVEL_window(2);
  // Static, so the pattern is made once and reused each time a benchmark starts the module.
  static std::vector<uint16_t> t = texels();
  intptr_t texture = MORVEL_talloc(texsize, texsize, TEXTURE_RGB_565, 0, 0);
  MORVEL_tupdate(texture, t.data(), nullptr);
  MORVEL_settexture(texture);
  MORVEL_setstate(state_texturefilter, 1);
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_depthbuffer, 1);
  MORVEL_setstate(state_transparency, 0);
  return true;
}

void stoplumen() {
  MORVEL_restore();
  resetdriverslots();
  plat::d3d::reset();
  plat::dd::reset();
}

void trimesh(benchmark::State &state, int32_t side) {
  if (!startlumen()) {
    state.SkipWithError("the module did not start");
    return;
  }
  std::vector<screenvertex> v = triangles(side);
  std::vector<uint32_t> indices(v.size());
  // The indices simply count up, so no vertex is shared between triangles and the mesh holds the
  // same triangles as the vertex list.
  for (size_t i = 0; i < indices.size(); i++) indices[i] = uint32_t(i);
  int32_t count = int32_t(v.size() / 3);
  for (auto _ : state) {
    MORVEL_clearwindow();
    MORVEL_drawtrimesh(count, v.data(), indices.data());
    // The flush is inside the timing, so drawing the module may have held back is counted too.
    MORVEL_flushwindow();
    benchmark::ClobberMemory();
  }
  // Items here are pixels, not triangles: the mesh covers the screen once, so an iteration counts
  // 640 * 480 = 307,200.
  state.SetItemsProcessed(state.iterations() * int64_t(screenwidth) * screenheight);
  stoplumen();
}

void sdltrimesh(benchmark::State &state, int32_t side) {
  std::vector<SDL_Vertex> vertices;
  // The packed colour is split into SDL's separate red, green and blue bytes, each cast keeping
  // the low eight bits. Depth and rhw are dropped, as SDL_Vertex has no place for them.
  for (const screenvertex &k : triangles(side))
    vertices.push_back({{k.x, k.y},
                        {uint8_t(k.colour >> 16), uint8_t(k.colour >> 8), uint8_t(k.colour), 255},
                        {k.u, k.v}});
  drawsdlgeometry565(state, screenwidth, screenheight, texels(), texsize, SDL_ScaleModeLinear, vertices, true);
}

// The names give the area in pixels, the argument the leg: 8 * 8 / 2 = 32 and 20 * 20 / 2 = 200.
void lumentrimesh32(benchmark::State &state) { trimesh(state, 8); }
void sdlgeometry32(benchmark::State &state) { sdltrimesh(state, 8); }
void lumentrimesh200(benchmark::State &state) { trimesh(state, 20); }
void sdlgeometry200(benchmark::State &state) { sdltrimesh(state, 20); }
BENCHMARK(lumentrimesh32);
BENCHMARK(sdlgeometry32);
BENCHMARK(lumentrimesh200);
BENCHMARK(sdlgeometry200);

// Single triangles through the cache against the raster core alone.
void lumendrawtri(benchmark::State &state) {
  if (!startlumen()) {
    state.SkipWithError("the module did not start");
    return;
  }
  std::vector<screenvertex> v = triangles(20);
  for (auto _ : state) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) MORVEL_drawtri(&v[i], &v[i + 1], &v[i + 2]);
    MORVEL_flushwindow();
    benchmark::ClobberMemory();
  }
  // Items are triangles here, 1,536 an iteration, to be read against rastertriangles, which counts
  // the same way.
  state.SetItemsProcessed(state.iterations() * int64_t(v.size() / 3));
  stoplumen();
}
BENCHMARK(lumendrawtri);

void rastertriangles(benchmark::State &state) {
  std::vector<uint16_t> colour(size_t(screenwidth) * screenheight), depth(colour.size(), 0xFFFF);
  std::vector<uint16_t> t565 = texels();
  std::vector<uint32_t> t32(t565.size());
  plat::raster::texture native{};
  native.format = plat::raster::texel_rgb565;
  native.levelcount = 1;
  native.levels[0] = {t565.data(), texsize, texsize};
  // The texture is widened to 32 bits before the timing starts, so the raster core reads ready
  // ARGB texels and the conversion is not measured.
  for (int32_t y = 0; y < texsize; y++)
    for (int32_t x = 0; x < texsize; x++) t32[size_t(y * texsize + x)] = plat::raster::fetchtexel(native, 0, x, y);
  plat::raster::texture tex{};
  tex.format = plat::raster::texel_argb8888;
  tex.levelcount = 1;
  tex.levels[0] = {t32.data(), texsize, texsize};
  tex.longside = texsize;
  plat::raster::state s;
  s.clipmaxx = screenwidth;
  s.clipmaxy = screenheight;
  s.source = &tex;
  s.minfilter = s.magfilter = 1;
  s.colourfunction = 3, s.colourfactor = 1, s.colourlocal = 0, s.colourother = 1;
  s.alphafunction = 3, s.alphafactor = 1, s.alphalocal = 0, s.alphaother = 1;
  // The depth buffer is not cleared between iterations, so the less-or-equal test matters. The
  // triangles have one constant depth, 0.5 * 65535, which passes against 0xFFFF at first and
  // against itself afterwards. A strict less-than would reject the triangles from the second
  // iteration on.
  s.depthmode = 1, s.depthfunction = plat::raster::cmp_lessequal, s.depthmask = 1;
  s.blendsource = 1, s.blenddestination = 5;
  plat::raster::target tg{colour.data(), depth.data(), screenwidth, screenheight, screenwidth};
  std::vector<plat::raster::vertex> v;
  // The raster core takes other units than the module: positions move by half a pixel, depth spans
  // 0 to 65535, colours are floats up to 255 and a whole texture side is 256. A corner at x = 20
  // with u = 1 becomes 20.5 and 256.
  for (const screenvertex &k : triangles(20))
    v.push_back({k.x + 0.5f, k.y + 0.5f, k.z * 65535.0f, k.rhw, float((k.colour >> 16) & 0xFF), float((k.colour >> 8) & 0xFF),
                 float(k.colour & 0xFF), 255.0f, k.u * 256.0f, k.v * 256.0f});
  for (auto _ : state) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) plat::raster::drawtriangle(tg, s, v[i], v[i + 1], v[i + 2]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(v.size() / 3));
}
BENCHMARK(rastertriangles);

void lumenclearwindow(benchmark::State &state) {
  if (!startlumen()) {
    state.SkipWithError("the module did not start");
    return;
  }
  MORVEL_setstate(state_clearcolour, 0x00336699);
  for (auto _ : state) {
    MORVEL_clearwindow();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(screenwidth) * screenheight * 2);
  stoplumen();
}
BENCHMARK(lumenclearwindow);

void sdlfillrect(benchmark::State &state) {
  SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, screenwidth, screenheight, 16, SDL_PIXELFORMAT_RGB565);
  for (auto _ : state) {
    // This is the module benchmark's clear colour 0x336699 in 5-6-5 bits: 0x33 >> 3 is 6, 0x66 >>
    // 2 is 25 and 0x99 >> 3 is 19, which pack to 0x3333.
    SDL_FillRect(s, nullptr, 0x3333);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(screenwidth) * screenheight * 2);
  SDL_FreeSurface(s);
}
BENCHMARK(sdlfillrect);

void lumenreadrect(benchmark::State &state) {
  if (!startlumen()) {
    state.SkipWithError("the module did not start");
    return;
  }
  std::vector<uint16_t> out(size_t(screenwidth) * screenheight);
  for (auto _ : state) {
    MORVEL_readrect(0, 0, screenwidth, screenheight, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(out.size()) * 2);
  stoplumen();
}
BENCHMARK(lumenreadrect);

void memcpyscreen(benchmark::State &state) {
  // Both buffers are written when they are made, so the timed copies do not pay for first touching
  // their pages.
  std::vector<uint16_t> in(size_t(screenwidth) * screenheight, 0x1234), out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size() * 2);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(in.size()) * 2);
}
BENCHMARK(memcpyscreen);

}  // namespace
