// A seeded computer match drawn over its first period at 16 bits: the
// simulation does not see the drawing (its hashes after every tick equal
// those of the same match undrawn), the director's cuts are a text golden
// with the rules of its choices checked on them, and the frames at the
// ceremony, the first faceoff and the first goal are written as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "drawnmatch.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "golden.h"
#include "present/director.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RINK_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define RINK_SANITIZED_BUILD 1
#endif
#endif

namespace {

#ifdef RINK_SANITIZED_BUILD
constexpr int32_t frameevery = 4;
#else
// A tick is 4 timer ticks of 120 a second: a frame a tick is 30 a second.
constexpr int32_t frameevery = 1;
#endif

struct framesseen {
  int32_t firstframe = -1, faceoff = -1, goal = -1;
  uint64_t firsthash = 0, faceoffhash = 0;
  int32_t lastflow = -1;
  int32_t goalsbefore = 0;
};

}  // namespace

TEST(DrawnMatch, FirstPeriodDrawnAt16Bits) {
  // A match leaves some of the computer players' records to the next one in
  // the process; both compared matches follow one.
  drawnmatchplan warm;
  warm.every = 0;
  warm.cap = 60;
  playdrawnmatch(warm);

  drawnmatchplan undrawn;
  undrawn.every = 0;
  const drawnmatchrun plain = playdrawnmatch(undrawn);
  ASSERT_GT(plain.ticks, 0);
  ASSERT_LT(plain.ticks, undrawn.cap) << "the first period never ended";

  framesseen seen;
  drawnmatchplan drawn;
  drawn.every = frameevery;
  drawn.onframe = [&seen](int32_t tick) {
    const int32_t flow = int32_t(mstate.flowword & 0x1F);
    const int32_t goals = teams[0].goals + teams[1].goals;
    if (seen.firstframe < 0) {
      seen.firstframe = tick;
      seen.firsthash = drawnframepng("drawnmatch-ceremony");
    }
    if (seen.faceoff < 0 && flow == fs_dropped) {
      seen.faceoff = tick;
      seen.faceoffhash = drawnframepng("drawnmatch-faceoff");
    }
    // A little after the goal, when the camera has answered it.
    if (seen.goal < 0 && goals > seen.goalsbefore) seen.goal = tick;
    if (seen.goal >= 0 && tick == seen.goal + 120 - (120 % frameevery)) drawnframepng("drawnmatch-goal");
    seen.goalsbefore = seen.goal < 0 ? goals : seen.goalsbefore;
    seen.lastflow = flow;
  };
  const drawnmatchrun run = playdrawnmatch(drawn);
  EXPECT_GT(run.frames, 0);

  // The simulation is blind to the drawing, tick for tick.
  ASSERT_EQ(run.ticks, plain.ticks);
  for (size_t t = 0; t < plain.tickhashes.size(); t++) ASSERT_EQ(run.tickhashes[t], plain.tickhashes[t]) << "tick " << t;

  // The director's rules, read off the log.
  int32_t lastscript = -1, scripts = 0;
  for (size_t i = 0; i < run.cuts.size(); i++) {
    const cutentry &c = run.cuts[i];
    EXPECT_TRUE(c.mode >= dm_idle && c.mode <= dm_pair) << "tick " << c.tick;
    EXPECT_TRUE(c.kind >= 0 && c.kind <= 30) << "tick " << c.tick;
    EXPECT_TRUE(c.script >= -1 && c.script <= 93) << "tick " << c.tick;
    // No script twice in a row (each script of this match has others
    // eligible beside it).
    if (c.script >= 0 && (i == 0 || run.cuts[i - 1].script != c.script)) {
      EXPECT_NE(c.script, lastscript) << "tick " << c.tick;
      lastscript = c.script;
      scripts++;
    }
    // The game camera's own cuts in play: 6..12 s apart (720..1,440 timer
    // ticks, 180..360 ticks), the end-zone kinds 11 and 12 held 3..12 s.
    if (i > 0) {
      const cutentry &p = run.cuts[i - 1];
      if (p.mode == dm_gamecam && c.mode == dm_gamecam && p.event == 22 && c.event == 22 && p.kind != c.kind) {
        const int32_t gap = c.tick - p.tick;
        const bool endzone = p.kind == 11 || p.kind == 12;
        EXPECT_GE(gap, endzone ? 90 : 180) << "tick " << c.tick;
        EXPECT_LE(gap, 361) << "tick " << c.tick;
      }
    }
  }
  EXPECT_GT(scripts, 0);

#ifndef RINK_SANITIZED_BUILD
  // The cuts and pictures of a frame every tick (the frames draw the
  // presentation's generator too, so drawing fewer gives other cuts).
  std::string why;
  EXPECT_TRUE(matchestextgolden("drawnmatch-cuts", cutlogtext(run.cuts), why)) << why;
  EXPECT_TRUE(matcheshash("drawnmatch-ceremony", seen.firsthash));
  EXPECT_TRUE(matcheshash("drawnmatch-faceoff", seen.faceoffhash));
#endif
  EXPECT_GE(seen.faceoff, 0);
  std::printf("drawn match: %d ticks, %d frames, goals %d-%d, %zu cuts, faceoff at %d, first goal at %d\n", run.ticks,
              run.frames, run.goals[0], run.goals[1], run.cuts.size(), seen.faceoff, seen.goal);
}

TEST(DrawnMatch, OtherPathsLeaveTheSimulationAlone) {
  // The opening of the match (the ceremony, the first faceoff and play) on
  // 8 bits and on the 3D path against the same ticks undrawn.
  drawnmatchplan undrawn;
  undrawn.every = 0;
  undrawn.cap = 900;
  playdrawnmatch(undrawn);
  const drawnmatchrun plain = playdrawnmatch(undrawn);
  for (drawpath path : {drawpath::soft8, drawpath::slot1}) {
    drawnmatchplan drawn = undrawn;
    drawn.path = path;
    drawn.every = frameevery * 2;
    uint64_t last = 0;
    drawn.onframe = [&last, path](int32_t tick) {
      if (tick == 300 - 300 % (frameevery * 2)) last = drawnframepng(path == drawpath::soft8 ? "drawnmatch-8bit" : "drawnmatch-slot1");
    };
    const drawnmatchrun run = playdrawnmatch(drawn);
    ASSERT_EQ(run.ticks, plain.ticks);
    EXPECT_GT(run.frames, 0);
    for (size_t t = 0; t < plain.tickhashes.size(); t++)
      ASSERT_EQ(run.tickhashes[t], plain.tickhashes[t]) << "path " << int32_t(path) << " tick " << t;
    EXPECT_NE(last, 0u);
  }
}
