// The figures' pass of a 640 x 480 frame on the 16-bit software path and
// through the built-in 3D driver: the 42 figures' depth and draw callbacks
// (place, cull, pose, bone scaling, models by depth, part list or draw
// sequence, faces), against the same instances posed, skinned, projected and
// drawn by direct 3D library calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "arenafixture.h"
#include "arenainstall.h"
#include "builtinboard.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "figurefixture.h"
#include "installtree.h"
#include "oridraw.h"
#include "oriinst.h"
#include "plat/files.h"
#include "present/figassets.h"
#include "present/figdraw.h"
#include "present/figure.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "setbig.h"
#include "skeleton.h"
#include "vecmath.h"

namespace {

// The scene of the benchmarks that run: 40 skaters and goalies in rows up
// the ice and the two officials, seen from behind the near goal, on the
// 16-bit software path or through the built-in 3D driver (slot 1).  A run
// of the other path's benchmarks replaces it.
struct figurebench {
  builtinboard *board = nullptr;
  presentdriver *driver = nullptr;
  bool d3 = false;
};
figurebench current;

void scene(bool d3) {
  if (current.driver != nullptr && current.d3 == d3) return;
  delete current.driver;
  delete current.board;
  current = figurebench{};
  current.d3 = d3;
  if (d3) current.board = new builtinboard;
  auto *p = new presentdriver;
  current.driver = p;
  figureinstall();
  if (d3) std::snprintf(p->setup.drivername.data(), p->setup.drivername.size(), "%s", "voodoo");
  p->setup.soft16 = d3 ? 0 : 1;
  p->setup.team0 = 10;
  p->setup.team1 = 20;
  p->open();
  setaspect(1.0f);
  setviewangle(0.5f, 640, 480);
  p->camera(0, 0.0f, 400.0f, -3200.0f, 0.0f, -0.2f, 0.5f);
  for (int32_t n = 0; n < 42; n++) {
    const uint32_t kind = n >= 40 ? 0x22u : (n % 20 >= 18 ? 1u : 0u) | (n >= 20 ? 0x10u : 0u);
    const figuresetup entry{"Skater", n, 100 + n % figurefacecount, 1.0f, kind, 1.0f};
    setupfigure(n, entry);
    figure &f = *figureat(n);
    setfigurepos(f, float((n % 7) * 300 - 900), 0.0f, float((n / 7) * 500 - 2400));
    setfigurefacing(f, (n * 0x1700) & 0xFFFF);
    setfiguremodeof(f, 2);
  }
  if (d3) finishscenetextures();
  drawmatchscene(1);
}

void callbacks(benchmark::State &state, bool d3) {
  scene(d3);
  for (auto _ : state) {
    for (figure &f : figures()) figuredepthof(f);
    for (figure &f : figures()) drawfigureof(f);
    benchmark::ClobberMemory();
  }
  state.SetLabel("42 figures, depth and draw callbacks");
}

// The same work by hand: each figure's pose, then its chosen body, gloves
// and face skinned, projected and drawn whole, and on the 3D path (through
// the instances' primitive lists) its reflection, decal, visor and stick.
void direct(benchmark::State &state, bool d3) {
  scene(d3);
  for (auto _ : state) {
    for (figure &f : figures()) {
      skeleton *s = const_cast<skeleton *>(f.skel);
      if (s == nullptr) continue;
      sceneviewpos(&f.position, &f.viewposition, nullptr);
      if (f.viewposition.z <= 100.0f) continue;
      matrix3 rot, vr;
      matrotyangle(&rot, f.facing);
      matmul(&rot, reinterpret_cast<const matrix3 *>(scenecamera.m), &vr);
      s->matrices = reinterpret_cast<matrix3 *>(f.bonematrices.data());
      skelpose(s, &vr, &f.viewposition, s->jointpoints, f.joints.data(), &f.joints[0].x + 3 * s->positiongroups,
               f.viewjoints.data());
      for (void *p : {f.body, f.gloves, f.face}) {
        auto *in = static_cast<oriinstance *>(p);
        if (in == nullptr) continue;
        skelskin(in, s, f.viewjoints.data(), 1);
        oriprojectinstance(in);
        if (d3) oridraw(in);
        else oridrawall(in);
      }
      if (!d3) continue;
      // The 3D path's draw sequence also draws the reflection flattened on
      // the ice, the jersey decal, the visor and the stick.
      if (auto *r = static_cast<oriinstance *>(f.reflection)) {
        skelshadow(r, s, f.viewjoints.data());
        oriprojectinstance(r);
        oridraw(r);
      }
      const auto *sticks = static_cast<const stickset *>(f.stickset);
      for (void *p : {f.jerseydecal, f.visor, sticks != nullptr ? static_cast<void *>(sticks->entries[2]) : nullptr}) {
        auto *in = static_cast<oriinstance *>(p);
        if (in == nullptr) continue;
        skelskin(in, s, f.viewjoints.data(), 1);
        oriprojectinstance(in);
        oridraw(in);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel("42 figures, by direct library calls");
}

void BM_figurecallbacks(benchmark::State &state) { callbacks(state, false); }
void BM_figuredirect(benchmark::State &state) { direct(state, false); }
void BM_figurecallbacks3d(benchmark::State &state) { callbacks(state, true); }
void BM_figuredirect3d(benchmark::State &state) { direct(state, true); }

BENCHMARK(BM_figurecallbacks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_figuredirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_figurecallbacks3d)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_figuredirect3d)->Unit(benchmark::kMicrosecond);

}  // namespace
