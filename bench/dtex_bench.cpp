// The texture manager's selection of a resident texture (a hit: the head of
// its type's recency list only binds) against binding the same hardware
// texture directly, both on the built-in Voodoo Graphics driver over the
// board stand-in.  Two textures take turns so that every selection moves a
// texture to the head.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dtexture.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/glide.h"
#include "voodoo.h"

namespace {

bool startdriver() {
  static bool memory = false;
  if (!memory) {
    initmem(32 << 20);
    memory = true;
  }
  plat::glide::reset();
  resetvoodoo();
  resetdtexture();
  selectdriverslot(1);
  return MORVEL_init() == 1 && MORVEL_setvideomode(1, 2, 1) == 1;
}

void stopdriver() {
  resetdtexture();
  MORVEL_restore();
  resetdriverslots();
  resetvoodoo();
  plat::glide::reset();
}

void dtexselecthit(benchmark::State &state) {
  if (!startdriver()) {
    state.SkipWithError("the driver did not start");
    return;
  }
  std::vector<uint16_t> texels(64 * 64, 0x1234);
  dtexnode *a = dtexcreate(64, 64, TEXTURE_RGB_565, 0, 0, "a");
  dtexnode *b = dtexcreate(64, 64, TEXTURE_RGB_565, 0, 0, "b");
  if (a == nullptr || b == nullptr) {
    state.SkipWithError("no textures");
    stopdriver();
    return;
  }
  dtexupdate(a, texels.data(), nullptr);
  dtexupdate(b, texels.data(), nullptr);
  dtexbuildpools();
  for (auto _ : state) {
    dtexselect(a);
    dtexselect(b);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  stopdriver();
}
BENCHMARK(dtexselecthit);

void settexturedirect(benchmark::State &state) {
  if (!startdriver()) {
    state.SkipWithError("the driver did not start");
    return;
  }
  std::vector<uint16_t> texels(64 * 64, 0x1234);
  intptr_t a = MORVEL_talloc(64, 64, TEXTURE_RGB_565, 0, 0);
  intptr_t b = MORVEL_talloc(64, 64, TEXTURE_RGB_565, 0, 0);
  MORVEL_tupdate(a, texels.data(), nullptr);
  MORVEL_tupdate(b, texels.data(), nullptr);
  for (auto _ : state) {
    MORVEL_settexture(a);
    MORVEL_settexture(b);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  stopdriver();
}
BENCHMARK(settexturedirect);

}  // namespace
