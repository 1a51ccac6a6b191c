// The Voodoo2 and Rage modules drawing through their stand-ins, loaded by
// name as the program loads them, against the Direct3D module in the same
// run: single drawtri calls of 20-pixel textured, Gouraud-shaded,
// depth-tested triangles (plain and two-pass trilinear on the Voodoo2
// module, cached on the Direct3D module), drawtristrip of the same
// triangles on the Rage module (its 16-bit modes 5:6:5), and the Rage module's upload of a 256 x 256
// 5:6:5 texture against memcpy of its texels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "morvel.h"
#include "morveldll.h"
#include "plat/cif.h"
#include "plat/d3d.h"
#include "plat/dd.h"
#include "plat/glide3.h"
#include "plat/ini.h"

namespace {

constexpr int32_t texsize = 64;

const char *quietprint(int32_t, const char *) { return nullptr; }
int32_t quietlock(int32_t flag) { return flag; }
// Only the lock and print slots get a function; the rest stay null. The modules receive this
// object's address as an integer, so it sits at namespace scope and outlives the start functions
// that pass it.
const hostservices benchhost = {nullptr, nullptr, nullptr, nullptr, nullptr, quietlock, quietprint, nullptr};

// Fills a square with a repeatable pattern: texel 64 is 448 ^ 1 = 449. At side 256 the product
// passes 16 bits and the cast keeps its low half.
std::vector<uint16_t> texels(int32_t side) {
  std::vector<uint16_t> t(size_t(side) * size_t(side));
  for (size_t i = 0; i < t.size(); i++) t[i] = uint16_t((i * 7) ^ (i >> 6));
  return t;
}

// Right triangles of legs 6.3 pixels (about 20 pixels each) over the screen,
// as strips of two.
std::vector<screenvertex> strips() {
  std::vector<screenvertex> v;
  const float side = 6.3f;
  // The 7-pixel step leaves 0.7 pixels between neighbouring squares, so they don't overlap. The
  // last square ends at 629.3 across and 419.3 down, and the whole list is 60 x 90 x 4 = 21,600
  // vertices.
  for (int32_t y = 0; y < 60; y++)
    for (int32_t x = 0; x < 90; x++) {
      float px = float(x) * 7.0f, py = float(y) * 7.0f;
      // x * 2 reaches 178 and y * 4 reaches 236, so neither spills into the next colour byte.
      uint32_t c = 0xFF000000u | (uint32_t(x * 2) << 16) | (uint32_t(y * 4) << 8) | 0x80;
      v.push_back({px, py, 0.5f, 1.0f, c, 0, 0, 0});
      v.push_back({px + side, py, 0.5f, 1.0f, c, 0, 1, 0});
      v.push_back({px, py + side, 0.5f, 1.0f, c, 0, 0, 1});
      v.push_back({px + side, py + side, 0.5f, 1.0f, c, 0, 1, 1});
    }
  return v;
}

void bindtexture() {
  static std::vector<uint16_t> t = texels(texsize);
  intptr_t texture = MORVEL_talloc(texsize, texsize, TEXTURE_RGB_565, 0, 3);
  std::vector<uint16_t> levels(t);
  // A full chain below 64 x 64 adds up to 5,461 texels; this makes 5,477. The texels added after
  // the first level are zero.
  levels.resize(size_t(texsize * texsize) * 4 / 3 + 16);
  MORVEL_tupdate(texture, levels.data(), nullptr);
  MORVEL_settexture(texture);
  MORVEL_setstate(state_texturefilter, 1);
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_depthbuffer, 1);
}

bool startlumen() {
  plat::d3d::reset();
  plat::dd::reset();
  plat::dd::hardware h = plat::dd::defaulthardware();
  // Or-ing the flag in keeps the default capabilities; the changed description is in place before
  // the module is opened.
  h.hal.flags |= plat::dd::cap_3d;
  plat::dd::sethardware(h);
  if (MORVEL_opendll("lumen") != 1) return false;
  MORVEL_setstate(state_windowed, 0);
  MORVEL_setstate(state_mainwindow, 0x5A5A0);
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&benchhost));
  MORVEL_about();
  if (MORVEL_setvideomode(1, 2, 1) != 1) return false;
  MORVEL_window(2);
  bindtexture();
  MORVEL_setstate(state_transparency, 0);
  return true;
}

bool startcorona() {
  plat::glide3::reset();
  if (MORVEL_opendll("corona") != 1) return false;
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&benchhost));
  // A result below 1 from MORVEL_init ends the start before the video mode is tried.
  if (MORVEL_init() < 1 || MORVEL_setvideomode(1, 2, 1) != 1) return false;
  MORVEL_window(2);
  bindtexture();
  return true;
}

// The Rage module's 16-bit modes as 5:6:5, as the other modules draw them.
std::string &settingsfolder() {
  // Built on the first call, which settings565 makes before it registers removesettings; the exit
  // handler therefore runs while the string still exists.
  static std::string folder;
  return folder;
}

void removesettings() {
  std::string &folder = settingsfolder();
  // The file goes first because a folder can be removed only when empty.
  std::remove((folder + "/system.ini").c_str());
  std::remove(folder.c_str());
}

void settings565() {
  std::string &folder = settingsfolder();
  // The folder is made once in a process, and later starts reuse it. If mkdtemp fails, the ini
  // folder is left as it was.
  if (folder.empty()) {
    // An array, not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char name[] = "/tmp/rinkbenchXXXXXX";
    if (mkdtemp(name) == nullptr) return;
    folder = name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // module is opened.
    std::ofstream(folder + "/system.ini") << "[display]\nFive6Five=1\n";
    std::atexit(removesettings);
  }
  plat::setinifolder(folder.c_str());
}

bool startcindra() {
  // The ini folder must be set before the module is opened below. Culling, depth and transparency
  // are left to the caller, as bindtexture is not used here.
  settings565();
  plat::cif::reset();
  plat::dd::reset();
  if (MORVEL_opendll("cindra") != 1) return false;
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&benchhost));
  MORVEL_init();
  if (MORVEL_setvideomode(1, 2, 1) != 1) return false;
  MORVEL_window(2);
  return true;
}

void stop() {
  MORVEL_restore();
  resetdriverslots();
}

void drawtris(benchmark::State &state, const std::vector<screenvertex> &v) {
  size_t k = 0;
  for (auto _ : state) {
    MORVEL_drawtri(&v[k], &v[k + 1], &v[k + 2]);
    // Steps a whole strip but draws only its first triangle. From 21,596 the next step would reach
    // 21,600, the size, so k returns to 0. The list must hold whole groups of four.
    k = k + 4 >= v.size() ? 0 : k + 4;
  }
  // Comes after the timed loop, so work still waiting for this flush is not in the figure.
  MORVEL_flushwindow();
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_lumen_drawtri(benchmark::State &state) {
  // The library may enter the function several times while it settles on an iteration count; the
  // static list is built once.
  static const std::vector<screenvertex> v = strips();
  if (!startlumen()) {
    state.SkipWithError("lumen did not start");
    return;
  }
  drawtris(state, v);
  stop();
}
BENCHMARK(BM_lumen_drawtri);

void BM_corona_drawtri(benchmark::State &state) {
  static const std::vector<screenvertex> v = strips();
  if (!startcorona()) {
    state.SkipWithError("corona did not start");
    return;
  }
  // With argument 0 the mipmap state stays as startcorona left it.
  if (state.range(0) != 0) MORVEL_setstate(state_mipmap, 3);
  drawtris(state, v);
  stop();
}
BENCHMARK(BM_corona_drawtri)->Arg(0)->Arg(1)->ArgName("trilinear");

void BM_cindra_drawtristrip(benchmark::State &state) {
  static const std::vector<screenvertex> v = strips();
  if (!startcindra()) {
    state.SkipWithError("cindra did not start");
    return;
  }
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_depthbuffer, 1);
  MORVEL_setstate(state_transparency, 0);
  size_t k = 0;
  for (auto _ : state) {
    MORVEL_drawtristrip(1, &v[k]);
    k = k + 4 >= v.size() ? 0 : k + 4;
  }
  // An item is one call on a four-vertex strip, two triangles, whereas drawtris counts single
  // triangles.
  state.SetItemsProcessed(int64_t(state.iterations()));
  stop();
}
BENCHMARK(BM_cindra_drawtristrip);

void BM_cindra_tupdate(benchmark::State &state) {
  static const std::vector<uint16_t> t = texels(256);
  if (!startcindra()) {
    state.SkipWithError("cindra did not start");
    return;
  }
  intptr_t texture = MORVEL_talloc(256, 256, TEXTURE_RGB_565, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(MORVEL_tupdate(texture, t.data(), nullptr));
  // Each upload counts 65,536 x 2 = 131,072 bytes, the same as in BM_memcpy_texels, so the two
  // rates compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size() * 2));
  MORVEL_treset();
  stop();
}
BENCHMARK(BM_cindra_tupdate);

void BM_memcpy_texels(benchmark::State &state) {
  static const std::vector<uint16_t> t = texels(256);
  // Allocated once outside the loop, so only the copying is timed.
  std::vector<uint16_t> to(t.size());
  for (auto _ : state) {
    std::memcpy(to.data(), t.data(), t.size() * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size() * 2));
}
BENCHMARK(BM_memcpy_texels);

}  // namespace
