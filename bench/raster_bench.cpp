// The software rasteriser against its yardsticks, in the same run:
// - textured triangles of an 8-bit texture onto a 640 x 480 16-bit window
//   against SDL's software renderer drawing the same triangles with
//   SDL_RenderGeometry into an RGB565 surface (nearest sampling);
// - the flat fill against fillrect of the same pixels;
// - floor quads (drawshape3d) against the affine textured fill of the same quads;
// - the 3D raster core under the board stand-in, in the states the 3D match
//   draws most: the screen in sheared cells of perspective triangles of
//   changing alpha, a bilinear 64 x 64 32-bit texture bound, each state by
//   its fast rows and by the general pipeline.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "createw.h"
#include "fillpoly.h"
#include "mem.h"
#include "plat/raster.h"
#include "row.h"
#include "sdlgeometry.h"
#include "shape3d.h"
#include "texpoly.h"
#include "vecmath.h"

namespace {

constexpr int32_t screenwidth = 640, screenheight = 480, texsize = 64, cell = 40;

// An 8-bit texture shape: 16-byte header, then the texels.
std::vector<uint8_t> texture() {
  std::vector<uint8_t> t(16 + texsize * texsize);
  t[0] = bpptotype(8);
  t[4] = texsize;
  t[6] = texsize;
  for (int32_t i = 0; i < texsize * texsize; i++) t[size_t(16 + i)] = uint8_t((i * 7) ^ (i >> 6));
  return t;
}

window *screen(int32_t bpp) {
  static bool started = false;
  if (!started) {
    initmem(32 << 20);
    initrow();
    started = true;
  }
  window *w = createwindowadr(screenwidth, screenheight, bpp, defaultmemtype);
  setcurrentwindow(w);
  return w;
}

// The screen in cells of two triangles each, the texture across every cell;
// the cells are sheared (x moves by y / 4, wrapping), so that no two
// triangles make a rectangle a renderer could blit.
struct triangle {
  screenpointint p[3];
  texcoord uv[3];
};
std::vector<triangle> triangles() {
  std::vector<triangle> t;
  const int32_t top = (texsize << 16) - 1;
  auto at = [](int32_t x, int32_t y, int32_t base) { return screenpointint{x + (y - base) / 4, y}; };
  for (int32_t y = 0; y < screenheight; y += cell)
    for (int32_t x = 0; x < screenwidth - cell; x += cell) {
      screenpointint a = at(x, y, y), b = at(x + cell, y, y), c = at(x + cell, y + cell, y), d = at(x, y + cell, y);
      t.push_back({{a, b, c}, {{0, 0}, {top, 0}, {top, top}}});
      t.push_back({{a, c, d}, {{0, 0}, {top, top}, {0, top}}});
    }
  return t;
}

void texpoly16(benchmark::State &state) {
  window *w = screen(16);
  std::vector<uint8_t> tex = texture();
  std::vector<triangle> tris = triangles();
  for (auto _ : state) {
    for (const triangle &t : tris) texpoly(tex.data(), 3, t.uv, t.p, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(screenwidth) * screenheight);
  clearcurrentwindow();
  removewindow(w);
}
BENCHMARK(texpoly16);

void sdlgeometry565(benchmark::State &state) {
  std::vector<uint8_t> tex = texture();
  std::vector<uint16_t> texels;
  for (int32_t i = 0; i < texsize * texsize; i++) {
    uint8_t t = tex[size_t(16 + i)];
    texels.push_back(uint16_t(((t >> 3) << 11) | ((t >> 2) << 5) | (t >> 3)));
  }
  std::vector<SDL_Vertex> vertices;
  for (const triangle &t : triangles())
    for (int32_t i = 0; i < 3; i++)
      vertices.push_back({{float(t.p[i].x), float(t.p[i].y)},
                          {255, 255, 255, 255},
                          {float(t.uv[i].u) / float(texsize << 16), float(t.uv[i].v) / float(texsize << 16)}});
  drawsdlgeometry565(state, screenwidth, screenheight, texels, texsize, SDL_ScaleModeNearest, vertices, false);
}
BENCHMARK(sdlgeometry565);

// The whole screen as cells of flat quads, against fillrect of the same cells.
void fillpoly16(benchmark::State &state) {
  window *w = screen(16);
  for (auto _ : state) {
    for (int32_t y = 0; y < screenheight; y += cell)
      for (int32_t x = 0; x < screenwidth; x += cell) {
        const screenpointint q[4] = {{x, y}, {x + cell, y}, {x + cell, y + cell}, {x, y + cell}};
        fillpoly(0x1234, 4, q, 0, fillsolid);
      }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(screenwidth) * screenheight);
  clearcurrentwindow();
  removewindow(w);
}
BENCHMARK(fillpoly16);

void fillrect16(benchmark::State &state) {
  window *w = screen(16);
  for (auto _ : state) {
    for (int32_t y = 0; y < screenheight; y += cell)
      for (int32_t x = 0; x < screenwidth; x += cell) fillrect(x, y, cell, cell, 0x1234);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(screenwidth) * screenheight);
  clearcurrentwindow();
  removewindow(w);
}
BENCHMARK(fillrect16);

// A floor seen from 100 above, quads of 200 x 200 from depth 150 to 1350.
struct floorquads {
  std::vector<std::array<vector3, 4>> camera;
  std::vector<std::array<screenpointint, 4>> screen;
  floorquads() {
    setaspect(1.0f);
    setnearz(50.0f);
    setviewangle(0.5f, screenwidth, screenheight);
    for (float z = 150; z < 1350; z += 200)
      for (float x = -800; x < 800; x += 200) {
        std::array<vector3, 4> c = {{{x, -100, z}, {x + 200, -100, z}, {x + 200, -100, z + 200}, {x, -100, z + 200}}};
        std::array<screenpointint, 4> s;
        projectpoints(4, c.data(), s.data());
        camera.push_back(c);
        screen.push_back(s);
      }
  }
};

void floor8(benchmark::State &state) {
  window *w = screen(8);
  std::vector<uint8_t> tex = texture();
  floorquads f;
  std::array<vector3, 4> outline = {{{-800, -100, 150}, {800, -100, 150}, {800, -100, 1350}, {-800, -100, 1350}}};
  std::array<screenpointint, 4> outlinescreen;
  projectpoints(4, outline.data(), outlinescreen.data());
  for (auto _ : state) {
    setrowdepths(4, outline.data(), outlinescreen.data());
    for (size_t i = 0; i < f.camera.size(); i++) drawshape3d(tex.data(), f.screen[i].data(), f.camera[i].data(), 0);
    benchmark::ClobberMemory();
  }
  clearcurrentwindow();
  removewindow(w);
}
BENCHMARK(floor8);

void affine8(benchmark::State &state) {
  window *w = screen(8);
  std::vector<uint8_t> tex = texture();
  floorquads f;
  for (auto _ : state) {
    for (size_t i = 0; i < f.camera.size(); i++) texpolyquad(tex.data(), f.screen[i].data(), 0, 0);
    benchmark::ClobberMemory();
  }
  clearcurrentwindow();
  removewindow(w);
}
BENCHMARK(affine8);

// The 3D match's commonest pipelines.
enum class pipe3d {
  shaded,      // the iterated colour alone (the texture bound, unused), alpha-blended, alpha tested, depth always
  shadedz,     // the same, depth tested and written
  glow,        // texture times colour, source alpha plus the destination, depth always
  modulated,   // texture times colour, alpha-blended, depth tested and written
};

struct raster3d {
  std::vector<uint32_t> texels;
  plat::raster::texture tex;
  std::vector<uint16_t> colour, depth;
  std::vector<plat::raster::vertex> vertices;
  raster3d() : texels(size_t(texsize) * texsize), colour(size_t(screenwidth) * screenheight),
               depth(size_t(screenwidth) * screenheight) {
    for (int32_t i = 0; i < texsize * texsize; i++) {
      uint32_t v = uint32_t((i * 7) ^ (i >> 6)) & 0xFF;
      texels[size_t(i)] = (uint32_t(96 + (i % 160)) << 24) | (v << 16) | ((255 - v) << 8) | (v ^ 0x5A);
    }
    tex.format = plat::raster::texel_argb8888;
    tex.levelcount = 1;
    tex.levels[0] = {texels.data(), texsize, texsize};
    tex.longside = texsize;
    // w grows down the screen (a floor); alpha and colour change across it.
    auto corner = [](int32_t x, int32_t y, float s, float t) {
      const float w = 1.0f + float(y) / 120.0f, a = float(40 + (x * 3 + y * 5) % 200);
      return plat::raster::vertex{float(x), float(y), 20000.0f + float(y) * 50.0f, 1.0f / w,
                                  float(128 + x % 128), float(255 - y % 200), float(90 + (x + y) % 160), a,
                                  s * 256.0f / w, t * 256.0f / w};
    };
    for (int32_t y = 0; y < screenheight; y += cell)
      for (int32_t x = 0; x < screenwidth - cell; x += cell) {
        const int32_t sx = (y / cell) % 4 * 10;
        plat::raster::vertex a = corner(x + sx, y, 0, 0), b = corner(x + sx + cell, y, 1, 0);
        plat::raster::vertex c = corner(x + sx + cell + 10, y + cell, 1, 1), d = corner(x + sx + 10, y + cell, 0, 1);
        for (const plat::raster::vertex &v : {a, b, c, a, c, d}) vertices.push_back(v);
      }
  }
  plat::raster::state stateof(pipe3d p) const {
    plat::raster::state s;
    s.clipmaxx = screenwidth;
    s.clipmaxy = screenheight;
    s.source = &tex;
    s.minfilter = s.magfilter = 1;
    s.depthmode = 1;
    s.alphatest = plat::raster::cmp_greaterequal;
    s.alpharef = 16;
    if (p == pipe3d::shaded || p == pipe3d::shadedz) {
      s.colourfunction = s.alphafunction = 1;  // the iterated colour and alpha
      s.colourother = s.alphaother = 2;
      s.blendsource = 1, s.blenddestination = 5;
    } else {
      s.colourfunction = s.alphafunction = 3;  // the texture times the iterated colour
      s.colourfactor = s.alphafactor = 1;
      s.colourother = s.alphaother = 1;
      s.blendsource = 1, s.blenddestination = p == pipe3d::glow ? 4 : 5;
    }
    const bool tested = p == pipe3d::shadedz || p == pipe3d::modulated;
    s.depthfunction = tested ? plat::raster::cmp_lessequal : plat::raster::cmp_always;
    s.depthmask = tested ? 1 : 0;
    return s;
  }
};

void BM_raster3d(benchmark::State &state, pipe3d p, bool fast) {
  raster3d r;
  const plat::raster::state s = r.stateof(p);
  const plat::raster::target t{r.colour.data(), r.depth.data(), screenwidth, screenheight, screenwidth};
  plat::raster::usefastrows(fast);
  for (auto _ : state) {
    std::fill(r.colour.begin(), r.colour.end(), uint16_t(0x4208));
    std::fill(r.depth.begin(), r.depth.end(), uint16_t(0xFFFF));
    for (size_t i = 0; i + 2 < r.vertices.size(); i += 3) plat::raster::drawtriangle(t, s, r.vertices[i], r.vertices[i + 1], r.vertices[i + 2]);
    benchmark::ClobberMemory();
  }
  plat::raster::usefastrows(true);
  state.SetItemsProcessed(state.iterations() * int64_t(screenwidth) * screenheight);
}
BENCHMARK_CAPTURE(BM_raster3d, shaded, pipe3d::shaded, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, shaded/general, pipe3d::shaded, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, shadedz, pipe3d::shadedz, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, shadedz/general, pipe3d::shadedz, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, glow, pipe3d::glow, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, glow/general, pipe3d::glow, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, modulated, pipe3d::modulated, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_raster3d, modulated/general, pipe3d::modulated, false)->Unit(benchmark::kMicrosecond);

}  // namespace
