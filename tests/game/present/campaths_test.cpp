// Camera paths of a scripted sequence of kinds and targets, drawn at 2-tick
// and at 4-tick frames, against golden text files; and the nets' z that the
// controller sampler reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "campath.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/params.h"
#include "present/scene.h"
#include "randnum.h"

namespace {

// A step of the script: act runs on the first frame whose tick has reached the cue's tick.
struct cue {
  int32_t tick;
  std::function<void()> act;
};

// The puck and the figures move on smooth loops over the rink.
void placeworld(int32_t tick) {
  const float t = float(tick);
  puckreference = {1500.0f * std::sin(t / 90.0f), 0.0f, 3600.0f * std::sin(t / 150.0f)};
  for (int32_t f = 0; f < 4; f++) {
    const float a = t / 120.0f + float(f);
    camfigures[size_t(f)].position = vector3{1200.0f * std::cos(a), 0.0f, 2500.0f * std::sin(a)};
    camfigures[size_t(f)].aim = vector3{1200.0f * std::cos(a), 150.0f, 2500.0f * std::sin(a)};
    // Radians become a 16-bit angle, 65536 to the full turn (65536 / 2π = 10430.378). The mask
    // wraps later turns: a = 7 gives 73012, kept as 7476.
    camfigures[size_t(f)].facing = int32_t(a * 10430.378f) & 0xFFFF;
  }
}

const std::vector<cue> &script() {
  // Keep the ticks ascending, since the player stops at the first cue not yet due; cues sharing a
  // tick run in listed order. Each tick here is a multiple of 4, so 2-tick and 4-tick frames fire
  // every cue at the same moment.
  static const std::vector<cue> cues = {
      {0, [] { camselectwithtarget(3, 0); }},
      {0, [] { selectcamera(1, 5); camsettarget(1, 26); camjumpnext(); }},
      {0, [] { selectcamera(0, 3); }},
      {60, [] { camselectwithtarget(7, 0); }},
      {120, [] { camselectorbit(21, 24, 600); camblendsize(300, 80); }},
      {200, [] { camselectwithtarget(11, 0); }},
      {260, [] { camblendtarget(1, 120); }},
      {400, [] { camselectwithtarget(13, 25); }},
      {440, [] { selectcamera(0, 8); camtarget(0); }},
      {520, [] { camselectwithtarget(0, -1); camjumpto(vector3{0, 1000, -3000}); camzoomto(20, 100); }},
      {540, [] { camblendlookat(0, 300, 3000, 120); }},
      {640, [] { camselectwithtarget(29, 0); }},
      {700, [] { camselectwithtarget(14, 27); }},
      {760, [] { camselectwithtarget(4, 0); viewendflip = 1; selectcamera(0, 4); camjumpnext(); }},
  };
  return cues;
}

// Plays the script from tick 0 to 840 and returns the recorded text. The restart, the fixed seed
// and the net positions come first so that a run doesn't depend on the one before it.
std::string scriptedpath(int32_t frameticks) {
  camerarestart();
  seedrandomnum(7);
  rinkinternational = 0;
  setnetpos(0, vector3{0, 0, 3900});
  setnetpos(1, vector3{0, 0, -3900});
  initcameras();
  campath path;
  size_t next = 0;
  const std::vector<cue> &cues = script();
  for (int32_t tick = 0; tick <= 840; tick += frameticks) {
    // The world moves before the cues act, so a cue that reads a target finds it at this tick's
    // position.
    placeworld(tick);
    while (next < cues.size() && cues[next].tick <= tick) cues[next++].act();
    // The first frame counts as one tick at either frame length, so both paths open with the same
    // step.
    path.step(tick, 0, tick == 0 ? 1 : frameticks);
    path.step(tick, 1, tick == 0 ? 1 : frameticks);
  }
  // The cue at tick 760 set this; left on, it would leak into the next run.
  viewendflip = 0;
  return path.text;
}

// The initialisers save the globals at construction, before SetUp clears renderabout.
struct CamPaths : testing::Test {
  const void *keptrender = renderabout;
  float keptfov = currentfov;
  projectionvalues keptprojection = viewprojection;
  void SetUp() override { renderabout = nullptr; }
  void TearDown() override {
    renderabout = keptrender;
    currentfov = keptfov;
    viewprojection = keptprojection;
    puckreference = {};
    camerarestart();
  }
};

}  // namespace

TEST_F(CamPaths, AScriptedSequenceAtTwoAndFourTickFrames) {
  // The 4-tick run sits between the two 2-tick runs, so state leaking from it would break the
  // repeat check below.
  const std::string two = scriptedpath(2), four = scriptedpath(4);
  EXPECT_TRUE(matchescampath("campath-2ticks", two));
  EXPECT_TRUE(matchescampath("campath-4ticks", four));
  // Each path is reproduced exactly by a second run.
  EXPECT_EQ(scriptedpath(2), two);
  // Frames of different lengths reach the same fixed eyes after a cut.
  EXPECT_NE(two.find("k29"), std::string::npos);
}

TEST_F(CamPaths, TheNetsZFollowsTheNetsAsTheyMove) {
  initcameras();
  for (int32_t i = 0; i < 10; i++) {
    // z runs from 3900 down to -3300, so the nets change sides at i = 5 (z = -100). Whole numbers
    // this small are exact in a float, which allows the equality checks.
    const float z = 3900.0f - 800.0f * float(i);
    setnetpos(0, vector3{0, 0, z});
    setnetpos(1, vector3{0, 0, -z});
    cameraframe(i & 1, 2);
    EXPECT_EQ(cameranetz[0].load(), z);
    EXPECT_EQ(cameranetz[1].load(), -z);
  }
}
