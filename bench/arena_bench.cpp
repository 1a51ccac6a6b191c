// The boards and glass of one 640 x 480 view, at 8 bits and into the built-in
// Voodoo Graphics driver (driver slot 1) over the board stand-in: the arena's
// preparation and its far and near passes against the same instance drawn by
// direct calls of the 3D library (transform, project, the box and bench
// trees, the goal lamps and every side's glass, line, back and top faces as
// one list), from a camera inside the rink.  Into slot 1 the markings come
// too: their circle and crease instances against the same instances given
// their placed points, projected and drawn directly.  (The 8-bit markings
// have a benchmark of their own.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orinode.h"
#include "plat/glide.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/markings.h"
#include "present/scene.h"
#include "present/services.h"
#include "presentdriver.h"
#include "presentsvc.h"
#include "vecmath.h"
#include "voodoo.h"

namespace {

// One scene at a time: the 8-bit path, or the 3D path through slot 1.
struct benchscene {
  bool d3 = false;
  presentservices keptservices{};
  std::unique_ptr<presentdriver> scene;
  explicit benchscene(bool on3d) : d3(on3d) {
    if (d3) {
      plat::glide::reset();
      resetvoodoo();
      selectdriverslot(1);
      MORVEL_init();
      MORVEL_setvideomode(1, 2, 1);
      keptservices = presentsvc;
      installpresentservices();
    }
    scene = std::make_unique<presentdriver>();
    if (d3) std::snprintf(scene->setup.drivername.data(), scene->setup.drivername.size(), "%s", "voodoo");
    scene->setup.soft16 = 0;
    scene->setup.arena = 3;
    scene->open();
    if (d3) finishscenetextures();
    scenehooklog = nullptr;
    boardsdetail = 1;
    setaspect(1.0f);
    setviewangle(0.9f, 640, 480);
    scene->camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.9f);
    drawmatchscene(100);
  }
  ~benchscene() {
    scene.reset();
    boardsdetail = 0;
    if (!d3) return;
    setpresentservices(&keptservices);
    MORVEL_restore();
    resetvoodoo();
    plat::glide::reset();
    resetdriverslots();
  }
  bool ready() const { return !d3 || renderabout != nullptr; }
};

// (Kept to the end of the run: the scene is not torn down at exit, after
// the memory it lives in.)
benchscene *current = nullptr;

benchscene &setupview(bool d3) {
  if (current == nullptr || current->d3 != d3) {
    delete current;
    current = new benchscene(d3);
  }
  return *current;
}

void boardsandglass(benchmark::State &state, bool d3) {
  if (!setupview(d3).ready()) {
    state.SkipWithError("the driver did not start");
    return;
  }
  for (auto _ : state) {
    arenaprepare();
    drawboardsfar();
    if (d3) drawicemarkings();
    drawboardsnear();
    benchmark::ClobberMemory();
  }
}

// A marking instance with its points for this view.
struct placedmarking {
  oriinstance *in;
  std::vector<vector3> points;
};

// The markings the 3D path draws from this view, placed as they draw them.
std::vector<placedmarking> placemarkings() {
  rotatemarkings();
  std::vector<placedmarking> out;
  // (A circle more than 520 behind the camera is not drawn.)
  auto place = [&](oriinstance *in, const std::vector<vector3> &turned, const vector3 *c, float sign, bool circle) {
    if (in == nullptr || c == nullptr || (circle && c->z < -520.0f)) return;
    placedmarking p{in, {}};
    for (size_t i = 0; i < turned.size() && i < size_t(in->points); i++)
      p.points.push_back({c->x + sign * turned[i].x, c->y + sign * turned[i].y, c->z + sign * turned[i].z});
    out.push_back(p);
  };
  if (markingarena.plainlines != 0) place(ice.ctrcirc, markings.turnedcircle, markings.centre, 1.0f, true);
  for (int32_t i = 0; i < 4; i++) place(ice.focircle, markings.turnedcircle, markings.faceoff[size_t(i)], 1.0f, true);
  place(ice.crease, markings.turnedcrease, ice.goal0, -1.0f, false);
  place(ice.crease, markings.turnedcrease, ice.goal1, 1.0f, false);
  return out;
}

void directoridraw(benchmark::State &state, bool d3) {
  if (!setupview(d3).ready()) {
    state.SkipWithError("the driver did not start");
    return;
  }
  oriinstance *in = arena.boards[size_t(boardsmodel())];
  std::vector<int32_t> faces;
  const int32_t m = boardsmodel();
  for (const boardside &s : boards.sides) {
    for (int32_t j = 0; j < s.glasscount[size_t(m)]; j++) faces.push_back(boards.glass[size_t(s.glassfirst[size_t(m)] + j)]);
    for (int32_t j = 0; j < s.linecount[size_t(m)]; j++) faces.push_back(boards.lines[size_t(s.linefirst[size_t(m)] + j)]);
    for (int32_t j = 0; j < s.backcount[size_t(m)]; j++) faces.push_back(boards.backs[size_t(s.backfirst[size_t(m)] + j)]);
    for (int32_t j = 0; j < s.topcount[size_t(m)]; j++) faces.push_back(boards.tops[size_t(s.topfirst[size_t(m)] + j)]);
    if (d3)
      for (int32_t j = 0; j < s.othercount[size_t(m)]; j++)
        faces.push_back(boards.others[size_t(s.otherfirst[size_t(m)] + j)]);
  }
  const boardsmodelparts &p = boards.parts[size_t(m)];
  const std::vector<placedmarking> marks = d3 ? placemarkings() : std::vector<placedmarking>{};
  for (auto _ : state) {
    oritransforminstance(in);
    oriprojectinstance(in);
    // The same trees and lamps the passes draw from inside the rink.
    oridrawtree(in, p.boxback);
    oridrawtree(in, p.bncback);
    for (int32_t lamp : arena.goallampparts[size_t(m)]) oridrawpart(in, lamp);
    oridrawfaces(in, int32_t(faces.size()), faces.data());
    if (d3) {
      MORVEL_setstate(state_translucent, 1);
      for (const placedmarking &k : marks) {
        std::copy(k.points.begin(), k.points.end(), k.in->camerapoints);
        oriprojectinstance(k.in);
        oridraw(k.in);
      }
      MORVEL_setstate(state_translucent, 0);
    }
    benchmark::ClobberMemory();
  }
}

void BM_boardsandglass8(benchmark::State &state) { boardsandglass(state, false); }
BENCHMARK(BM_boardsandglass8);

void BM_directoridraw8(benchmark::State &state) { directoridraw(state, false); }
BENCHMARK(BM_directoridraw8);

void BM_boardsglassandmarkings3d(benchmark::State &state) { boardsandglass(state, true); }
BENCHMARK(BM_boardsglassandmarkings3d);

void BM_directoridraw3d(benchmark::State &state) { directoridraw(state, true); }
BENCHMARK(BM_directoridraw3d);

}  // namespace
