// The cost of the camera update of both contexts in 12-tick frames (the
// longest integration, 120 spring substeps a channel), against one
// simulation tick with the 16 actors of the same match.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "benchmatch.h"
#include "matchharness.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/scene.h"

namespace {

void setupmatch() {
  if (!benchmatchstart()) return;
  initcameras();
  setnetpos(0, vector3{0, 0, 3900});
  setnetpos(1, vector3{0, 0, -3900});
  // The broadcast camera on the puck; the inset on a figure with its aim
  // offset; soft limits on, so every step of the update runs.
  camselectwithtarget(3, 0);
  selectcamera(1, 16);
  camsettarget(1, 26);
  camsoftlimits = 1;
  camsetaimoffset(20, -10);
}

void BM_cameraframes(benchmark::State &state) {
  setupmatch();
  int32_t frame = 0;
  for (auto _ : state) {
    const float t = float(frame++);
    puckreference = {1500.0f * std::sin(t / 9.0f), 0.0f, 3600.0f * std::sin(t / 15.0f)};
    camfigures[2].aim = vector3{puckreference[0] + 300.0f, 150.0f, puckreference[2]};
    cameraframe(0, 12);
    cameraframe(1, 12);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_cameraframes);

void BM_matchtickbeside(benchmark::State &state) {
  setupmatch();
  for (auto _ : state) {
    benchmatchtick();
    benchmark::ClobberMemory();
  }
  state.counters["actors"] = double(benchactiveactors());
}
BENCHMARK(BM_matchtickbeside);

}  // namespace
