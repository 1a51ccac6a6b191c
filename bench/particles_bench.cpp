// 2,000 live fireworks particles of one 640 x 480 view on the 16-bit
// software path: their motion step, and their draw against the same
// triangles filled by direct fillpoly calls worked out beforehand.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/config.h"
#include "fillpoly.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "present/particles.h"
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
  presentdriver r;
  emitter *e = nullptr;
  std::vector<triangle> triangles;
  view() {
    r.setup.soft16 = 1;
    r.setup.arena = 3;
    loadmatchscene(r.setup);
    openmatchview();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    r.camera(0, 0.0f, 500.0f, -4600.0f, 0.0f, -0.15f, 0.9f);
    drawmatchscene(100);
    seedrandomnum(5);
    e = emittercreate({0.0f, 1500.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, 0, 60, 100, 20, 1000000, 1, 1.0f, 0.99f, 0.05f, 0);
    emitterupdate(e, 100);
    emitterupdate(e, 104);
    dmanselectitem(viewports[0].item);
    emitterdepth(e);
    emitterdraw(e);
    gather();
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

view *theview() {
  static view *v = new view;
  return v;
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

void BM_ParticleStep(benchmark::State &state) {
  view *v = theview();
  int32_t now = 104;
  for (auto _ : state) particlestep(v->e, now += 4, 1);
  state.counters["particles"] = double(emitterparticlecount(v->e));
}
BENCHMARK(BM_ParticleStep);

}  // namespace
