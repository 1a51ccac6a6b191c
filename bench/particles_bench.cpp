// 2,000 live fireworks particles of one 640 x 480 view: their motion step,
// their draw on the 16-bit software path against the same triangles filled
// by direct fillpoly calls, and on the 3D path through the built-in driver
// (slot 1) against one direct drawtrimesh3d of the same vertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "builtinboard.h"

#include "data/config.h"
#include "fillpoly.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "morvel.h"
#include "present/particles.h"
#include "prim3d.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "randnum.h"
#include "vecmath.h"

namespace {

struct triangle {
  uint32_t colour;
  screenpointint p[3];
};

// The scene at 16 bits from behind the end looking up the rink, one burst
// grown to the whole pool and stepped until every particle is drawable.
struct view {
  std::unique_ptr<builtinboard> board;
  presentdriver r;
  emitter *e = nullptr;
  std::vector<triangle> triangles;
  std::vector<uint32_t> indices;
  explicit view(bool on3d) {
    r.setup.arena = 3;
    if (on3d) {
      std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
      r.open();
      finishscenetextures();
    } else {
      r.setup.soft16 = 1;
      loadmatchscene(r.setup);
      openmatchview();
    }
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    r.camera(0, 0.0f, 500.0f, -4600.0f, 0.0f, -0.15f, 0.9f);
    drawmatchscene(100);
    seedrandomnum(5);
    e = emittercreate({0.0f, 1500.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, 0, 60, 100, 20, 1000000, 1, 1.0f, 0.99f, 0.05f, 0);
    emitterupdate(e, 100);
    emitterupdate(e, 104);
    if (!on3d) dmanselectitem(viewports[0].item);
    emitterdepth(e);
    emitterdraw(e);
    if (on3d)
      gather3d();
    else
      gather();
  }
  // The streaks the 3D draw hands over: every drawn particle's three vertices.
  void gather3d() {
    for (uint32_t i = e->particles; i != particlenone && indices.size() < 3 * 1200; i = particles.particles[i].next) {
      const particle &p = particles.particles[i];
      vector3 v{};
      screenpoint h{};
      sceneviewpos(&p.position, &v, &h);
      if (v.z <= 100.0f || h.x < 0 || h.y < 0 || h.x > 640 || h.y > 480) continue;
      const uint32_t at = p.vertex & pv_index;
      indices.insert(indices.end(), {at, at + 1, at + 2});
    }
  }
  // The triangles the draw makes, as its software path works them out.
  void gather() {
    for (uint32_t i = e->particles; i != particlenone; i = particles.particles[i].next) {
      const particle &p = particles.particles[i];
      vector3 v{}, tv{};
      screenpoint h{}, t{};
      sceneviewpos(&p.position, &v, &h);
      if (v.z <= 100.0f || h.x < 0 || h.y < 0 || h.x > 640 || h.y > 480) continue;
      sceneviewpos(&p.trail, &tv, &t);
      const screenpointint hi{int32_t(h.x), int32_t(h.y)}, ti{int32_t(t.x), int32_t(t.y)};
      const float c = (1.4f - p.age) * 0.03f;
      int32_t ox = int32_t(c * float(hi.y - ti.y)), oy = int32_t(c * float(hi.x - ti.x));
      if (ox == 0 && oy == 0) ox = 1;
      triangles.push_back({uint32_t(p.colour), {ti, {hi.x + ox, hi.y + oy}, {hi.x - ox, hi.y - oy}}});
    }
  }
};

// One view at a time: the scene and its driver are program-wide.
std::unique_ptr<view> current;
bool current3d = false;
view *theview(bool on3d = false) {
  if (current == nullptr || current3d != on3d) {
    current.reset();
    current3d = on3d;
    std::unique_ptr<builtinboard> board = on3d ? std::make_unique<builtinboard>() : nullptr;
    current = std::make_unique<view>(on3d);
    current->board = std::move(board);
  }
  return current.get();
}

void BM_ParticleDraw16(benchmark::State &state) {
  view *v = theview();
  for (auto _ : state) {
    emitterdepth(v->e);
    emitterdraw(v->e);
  }
  state.counters["particles"] = double(emitterparticlecount(v->e));
  state.counters["triangles"] = double(v->triangles.size());
}
BENCHMARK(BM_ParticleDraw16);

void BM_DirectTriangles16(benchmark::State &state) {
  view *v = theview();
  for (auto _ : state)
    for (const triangle &t : v->triangles) fillpoly(t.colour, 3, t.p, 0, fillsolid);
  state.counters["triangles"] = double(v->triangles.size());
}
BENCHMARK(BM_DirectTriangles16);

void BM_ParticleDraw3D(benchmark::State &state) {
  view *v = theview(true);
  for (auto _ : state) {
    emitterdepth(v->e);
    emitterdraw(v->e);
  }
  state.counters["triangles"] = double(v->indices.size() / 3);
}
BENCHMARK(BM_ParticleDraw3D);

void BM_DirectTriMesh3D(benchmark::State &state) {
  view *v = theview(true);
  for (auto _ : state)
    drawtrimesh3d(int32_t(v->indices.size() / 3), particles.vertices, v->indices.data(), particles.outcodes);
  state.counters["triangles"] = double(v->indices.size() / 3);
}
BENCHMARK(BM_DirectTriMesh3D);

void BM_ParticleStep(benchmark::State &state) {
  view *v = theview();
  int32_t now = 104;
  for (auto _ : state) particlestep(v->e, now += 4, 1);
  state.counters["particles"] = double(emitterparticlecount(v->e));
}
BENCHMARK(BM_ParticleStep);

}  // namespace
