// The figures' pass of a 640 x 480 frame on the 16-bit software path: the
// 42 figures' depth and draw callbacks (place, cull, pose, bone scaling,
// models by depth, part list, faces), against the same instances posed,
// skinned, projected and drawn by direct 3D library calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "arenafixture.h"
#include "arenainstall.h"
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

// One scene for the whole run: 40 skaters and goalies in rows up the ice
// and the two officials, seen from behind the near goal.
presentdriver *scene() {
  static presentdriver *d = [] {
    auto *p = new presentdriver;
    figureinstall();
    p->setup.soft16 = 1;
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
    drawmatchscene(1);
    return p;
  }();
  return d;
}

void BM_figurecallbacks(benchmark::State &state) {
  scene();
  for (auto _ : state) {
    for (figure &f : figures()) figuredepthof(f);
    for (figure &f : figures()) drawfigureof(f);
    benchmark::ClobberMemory();
  }
  state.SetLabel("42 figures, depth and draw callbacks");
}

// The same work by hand: each figure's pose, then its chosen body, gloves
// and face skinned, projected and drawn whole.
void BM_figuredirect(benchmark::State &state) {
  scene();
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
        oridrawall(in);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel("42 figures, by direct library calls");
}

BENCHMARK(BM_figurecallbacks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_figuredirect)->Unit(benchmark::kMicrosecond);

}  // namespace
