// The built-in Voodoo Graphics driver drawing through the board stand-in
// against SDL's software renderer, in the same run: the screen (640 x 480,
// RGB 565) in sheared cells of two triangles, a 64 x 64 texture across every
// cell.  The driver draws them textured, bilinear and depth-tested through
// VOODOO_drawtrimesh; SDL draws the same triangles with SDL_RenderGeometry
// (linear sampling, no depth test).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "morvel.h"
#include "plat/glide.h"
#include "sdlgeometry.h"
#include "voodoo.h"

namespace {

constexpr int32_t screenwidth = 640, screenheight = 480, texsize = 64, cell = 40;

std::vector<uint16_t> texels() {
  std::vector<uint16_t> t(size_t(texsize) * texsize);
  for (int32_t i = 0; i < texsize * texsize; i++) {
    uint32_t v = uint32_t((i * 7) ^ (i >> 6)) & 0xFF;
    t[size_t(i)] = uint16_t(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3));
  }
  return t;
}

struct corner {
  float x, y, u, v;
};

// Cells sheared by y / 4 so that no two triangles make a rectangle.
std::vector<corner> corners() {
  std::vector<corner> c;
  auto at = [](int32_t x, int32_t y, int32_t base, float u, float v) {
    return corner{float(x + (y - base) / 4), float(y), u, v};
  };
  for (int32_t y = 0; y < screenheight; y += cell)
    for (int32_t x = 0; x < screenwidth - cell; x += cell) {
      corner a = at(x, y, y, 0, 0), b = at(x + cell, y, y, 1, 0), d = at(x + cell, y + cell, y, 1, 1),
             e = at(x, y + cell, y, 0, 1);
      for (const corner &k : {a, b, d, a, d, e}) c.push_back(k);
    }
  return c;
}

void trimesh(benchmark::State &state) {
  plat::glide::reset();
  resetvoodoo();
  if (VOODOO_init() != 1 || VOODOO_setvideomode(1, 2, 1) != 1) {
    state.SkipWithError("the driver did not start");
    return;
  }
  std::vector<uint16_t> t = texels();
  intptr_t texture = VOODOO_talloc(texsize, texsize, TEXTURE_RGB_565, 0, 0);
  VOODOO_tupdate(texture, t.data(), nullptr);
  VOODOO_setstate(state_texture, texture);
  VOODOO_setstate(state_texturefilter, 1);
  VOODOO_setstate(state_culling, 0);
  VOODOO_setstate(state_depthbuffer, 1);
  VOODOO_window(2);
  std::vector<screenvertex> vertices;
  for (const corner &k : corners()) vertices.push_back({k.x, k.y, 0.5f, 1.0f, 0xFFFFFFFF, 0, k.u, k.v});
  std::vector<uint32_t> indices(vertices.size());
  for (size_t i = 0; i < indices.size(); i++) indices[i] = uint32_t(i);
  int32_t count = int32_t(vertices.size() / 3);
  for (auto _ : state) {
    VOODOO_clearwindow();
    VOODOO_drawtrimesh(count, vertices.data(), indices.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(screenwidth) * screenheight);
  VOODOO_restore();
  resetvoodoo();
  plat::glide::reset();
}

void voodootrimesh(benchmark::State &state) { trimesh(state); }
BENCHMARK(voodootrimesh);

// The same with the raster's four-pixel rows only, for comparison on
// processors where it takes the eight-pixel ones.
void voodootrimeshfour(benchmark::State &state) {
  plat::raster::useeightpixelrows(false);
  trimesh(state);
  plat::raster::useeightpixelrows(true);
}
BENCHMARK(voodootrimeshfour);

void sdlgeometry565(benchmark::State &state) {
  std::vector<SDL_Vertex> vertices;
  for (const corner &k : corners()) vertices.push_back({{k.x, k.y}, {255, 255, 255, 255}, {k.u, k.v}});
  drawsdlgeometry565(state, screenwidth, screenheight, texels(), texsize, SDL_ScaleModeLinear, vertices, true);
}
BENCHMARK(sdlgeometry565);

}  // namespace
