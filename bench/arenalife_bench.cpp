// The arena's life: the colour tables against the inverse table of their
// palette; 300 light glows against their triangles sent by drawtrimesh3d
// through the built-in driver; a busy arenaframe (board ripple, shards, goal
// light) to set beside the match tick's benchmark.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "builtinboard.h"
#include "frontend/dispman.h"
#include "mem.h"
#include "morveldll.h"
#include "palette.h"
#include "prim3d.h"
#include "present/arena.h"
#include "present/arenalight.h"
#include "present/boards.h"
#include "present/glows.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "vecmath.h"

namespace {

presentdriver *scene = nullptr;

void setupscene() {
  if (scene != nullptr) return;
  scene = new presentdriver;
  scene->setup.arena = 3;
  scene->open();
  scenehooklog = nullptr;
  scene->camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.9f);
  drawmatchscene(100);
}

void BM_makearenapalettes(benchmark::State &state) {
  setupscene();
  for (auto _ : state) {
    makearenapalettes(38010);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_makearenapalettes);

void BM_tgainversetable(benchmark::State &state) {
  setupscene();
  const std::array<uint32_t, 256> argb = palette;
  for (auto _ : state) {
    uint8_t *t = tgainversetable(argb.data());
    benchmark::DoNotOptimize(t);
    if (t != nullptr) purgememadr(t);
  }
}
BENCHMARK(BM_tgainversetable);

// 300 lights over the screen at depths 800..3800, facing the camera.
std::vector<glowrecord> lights() {
  std::vector<glowrecord> out;
  for (int32_t i = 0; i < 300; i++) {
    glowrecord g{};
    const float z = 800.0f + float(i % 30) * 100.0f;
    g.point = {(float(i % 20) - 9.5f) * z / 30.0f, (float(i / 20) - 7.5f) * z / 30.0f, z};
    g.direction = {-g.point.x, -g.point.y, -g.point.z};
    g.size = 96.0f;
    g.intensity = 1.0f;
    g.colour = 0xFFFFE0C0u;
    g.spread = 3.14159265f;
    g.flags = i % 3 == 0 ? glow_omni : 0;
    out.push_back(g);
  }
  return out;
}

struct glowboard {
  builtinboard board;
  glowboard() {
    initmem(8 << 20);
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 10.0f, 1.0f / 64000.0f);
    setnearz(10.0f);
    setaspect(1.0f);
    setviewangle(0.9f, 640, 480);
    scenewidth = 640;
    sceneheight = 480;
  }
};

void BM_glows300(benchmark::State &state) {
  glowboard b;
  const std::vector<glowrecord> all = lights();
  for (auto _ : state) {
    beginglows();
    for (const glowrecord &g : all) drawlightglow(g);
    endglows();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_glows300);

// The same sprites' triangles made once (their tips on the axes), sent by
// drawtrimesh3d.
void BM_glowtriangles300(benchmark::State &state) {
  glowboard b;
  const std::vector<glowrecord> all = lights();
  std::vector<std::array<screenvertex, 5>> sprites;
  for (const glowrecord &g : all) {
    screenpoint s{};
    projectpointsxy(1, &g.point, &s);
    // The glow's own radius: a light facing the camera is seven sizes wide.
    const float r = ((g.flags & glow_omni) != 0 ? 1.0f : 7.0f) * viewprojection.scale * g.size / g.point.z;
    std::array<screenvertex, 5> v{};
    v[0] = {s.x, s.y, g.point.z * glowdepthscale, 1.0f / g.point.z, g.colour, 0, 0.0f, 0.0f};
    const float dx[4] = {r, 0.0f, -r, 0.0f}, dy[4] = {0.0f, -r, 0.0f, r};
    for (int32_t k = 0; k < 4; k++)
      v[size_t(1 + k)] = {s.x + dx[k], s.y + dy[k], v[0].z, v[0].rhw, 0xff000000u, 0, 0.0f, 0.0f};
    sprites.push_back(v);
  }
  static constexpr uint32_t triangles[12] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4};
  for (auto _ : state) {
    beginglows();
    for (const auto &v : sprites) {
      uint8_t codes[5];
      for (int32_t k = 0; k < 5; k++) outcode(&v[size_t(k)], &codes[k]);
      drawtrimesh3d(4, v.data(), triangles, codes);
    }
    endglows();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_glowtriangles300);

// A frame's arena hook with the glass top rippling, a broken pane's shards
// falling and the goal light burning.
void BM_arenaframebusy(benchmark::State &state) {
  setupscene();
  int32_t now = 1000;
  for (auto _ : state) {
    if ((now & 63) == 0) {
      boardhit(vector3{float(rinkboardx), 50.0f, 0.0f}, 1.0f, now);
      breakglass(vector3{0.0f, 200.0f, 4000.0f}, 4, now);
      arenagoallight(now & 1, now);
    }
    arenaframe(now++);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_arenaframebusy);

}  // namespace
