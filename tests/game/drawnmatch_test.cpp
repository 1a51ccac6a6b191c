// A seeded computer match with its ceremony and line-ups drawn whole at 16
// bits (the sanitizer build draws its first period every fourth tick): the
// simulation does not see the drawing (its hashes after every tick equal
// those of the same match undrawn), the director's cuts are a text golden
// with the rules of its choices checked on them, the highlights are shown
// as instant replays drawn from the recording, and the frames at the
// ceremony, the first faceoff, the first goal and the first replay are
// written as pictures with their hashes as goldens.  No presentation entry
// draws the match's generator.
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
#include "engine/matchdrv.h"
#include "engine/replay.h"
#include "golden.h"
#include "matchharness.h"
#include "present/boards.h"
#include "present/director.h"
#include "present/particles.h"
#include "present/randguard.h"
#include "sanitized.h"
#include "timer.h"
#include "vecmath.h"

namespace {

#ifdef RINK_SANITIZED_BUILD
constexpr int32_t frameevery = 4;
#else
// A tick is 4 timer ticks of 120 a second: a frame a tick is 30 a second.
constexpr int32_t frameevery = 1;
#endif

// Options bits 10-11: the instant-replay setting; 1 replays the highlights,
// a goal's among them.
constexpr uint32_t replayhighlights = 1u << 10;

struct framesseen {
  int32_t firstframe = -1, faceoff = -1, goal = -1, replay = -1;
  uint64_t firsthash = 0, faceoffhash = 0, goalhash = 0, replayhash = 0;
  int32_t lastflow = -1;
  int32_t goalsbefore = 0;
};

}  // namespace

TEST(DrawnMatch, WholeMatchDrawnAt16Bits) {
  // A match leaves some of the computer players' records to the next one in
  // the process; both compared matches follow one.
  warmdrawnmatch();
  // No presentation entry may draw the match's generator.
  gamerandpresent = 0;

  drawnmatchplan undrawn;
  undrawn.every = 0;
  undrawn.plan.options |= replayhighlights;
  undrawn.firstperiod = wholematchfirstperiod;
  const drawnmatchrun plain = playdrawnmatch(undrawn);
  ASSERT_GT(plain.ticks, 0);
  ASSERT_LT(plain.ticks, undrawn.cap) << "the match never ended";
#ifndef RINK_SANITIZED_BUILD
  ASSERT_EQ(plain.finalstate, fs_theend);
#endif

  framesseen seen;
  drawnmatchplan drawn = undrawn;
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
    if (seen.goal >= 0 && seen.goalhash == 0 && tick >= seen.goal + 120) seen.goalhash = drawnframepng("drawnmatch-goal");
    seen.goalsbefore = seen.goal < 0 ? goals : seen.goalsbefore;
    seen.lastflow = flow;
  };
  // The instant replays play as in the program, drawn from the recording;
  // the first one's picture a third of a second in (a slow replay draws two
  // frames a tick).
  drawn.instantreplays = true;
  drawn.onreplayframe = [&seen](int32_t tick, int32_t frame) {
    if (seen.replay < 0) seen.replay = tick;
    if (tick == seen.replay && frame == 20) seen.replayhash = drawnframepng("drawnmatch-replay");
  };
  const drawnmatchrun run = playdrawnmatch(drawn);
  EXPECT_GT(run.frames, 0);
  EXPECT_EQ(gamerandpresent, 0) << "a presentation entry drew the match's generator";
  gamerandpresent = 0;

  // The simulation is blind to the drawing, tick for tick.
  ASSERT_EQ(run.ticks, plain.ticks);
  for (size_t t = 0; t < plain.tickhashes.size(); t++) ASSERT_EQ(run.tickhashes[t], plain.tickhashes[t]) << "tick " << t;

  // The director's rules, read off the log.
  int32_t lastscript = -1, scripts = 0;
  bool ceremony = false, faceoffshot = false;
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
    // The opening ceremony plays one of event 11's scripts; the line-ups'
    // end one of the faceoff's (a spot at the centre: 33 or 42).
    if (c.event == 1 && c.script >= 0) {
      EXPECT_TRUE(c.script == 22 || c.script == 21 || c.script == 44 || c.script == 75 || c.script == 53) << c.script;
      ceremony = true;
    }
    if (c.script == 33 || c.script == 42) faceoffshot = true;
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
  EXPECT_TRUE(ceremony);
#ifndef RINK_SANITIZED_BUILD
  EXPECT_TRUE(faceoffshot);
#else
  (void)faceoffshot;
#endif

#ifndef RINK_SANITIZED_BUILD
  // The cuts and pictures of a frame every tick (the frames draw the
  // presentation's generator too, so drawing fewer gives other cuts).
  std::string why;
  EXPECT_TRUE(matchestextgolden("drawnmatch-cuts", cutlogtext(run.cuts), why)) << why;
  EXPECT_TRUE(matcheshash("drawnmatch-ceremony", seen.firsthash));
  EXPECT_TRUE(matcheshash("drawnmatch-faceoff", seen.faceoffhash));
  EXPECT_GE(seen.goal, 0) << "no goal in the whole match";
  EXPECT_TRUE(matcheshash("drawnmatch-goal", seen.goalhash));
  EXPECT_TRUE(matcheshash("drawnmatch-replay", seen.replayhash));
#endif
  EXPECT_GE(seen.faceoff, 0);
  EXPECT_GE(seen.replay, 0) << "no instant replay";
  EXPECT_NE(seen.replayhash, 0u) << "the first replay was shorter than its picture's frame";
  EXPECT_FALSE(run.replays.empty());
  EXPECT_EQ(run.replays.empty() ? -1 : run.replays.front().tick, seen.replay);
  std::printf("drawn match: %d ticks, %d frames, goals %d-%d, %zu cuts, faceoff at %d, first goal at %d, replay at %d\n",
              run.ticks, run.frames, run.goals[0], run.goals[1], run.cuts.size(), seen.faceoff, seen.goal, seen.replay);
}

namespace {

struct pathcase {
  const char *name;
  drawpath path;
  int32_t fps, detail;
};

class FirstPeriodDrawn : public ::testing::TestWithParam<pathcase> {};

}  // namespace

// The first period drawn three more ways, each against the same ticks
// undrawn: 60 frames a second on 8 bits at full detail with fireworks and a
// glass pane broken at the first frame (its first two frames as goldens), 20
// frames a second on 16 bits at low detail and on the 3D path with the
// skaters' sprays.  The sanitizer build draws the opening only, every eighth
// tick.  One test a path, so that each runs beside the others.
INSTANTIATE_TEST_SUITE_P(DrawnMatch, FirstPeriodDrawn,
                         ::testing::Values(pathcase{"8bit", drawpath::soft8, 60, 255},
                                           pathcase{"16bit-low", drawpath::soft16, 20, 0},
                                           pathcase{"slot1", drawpath::slot1, 20, 255}),
                         [](const ::testing::TestParamInfo<pathcase> &info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_P(FirstPeriodDrawn, LeavesTheSimulationAlone) {
  const pathcase &pc = GetParam();
  drawnmatchplan undrawn;
  undrawn.every = 0;
#ifdef RINK_SANITIZED_BUILD
  undrawn.cap = 900;
#endif
  playdrawnmatch(undrawn);
  const drawnmatchrun plain = playdrawnmatch(undrawn);
  gamerandpresent = 0;
  {
    SCOPED_TRACE(pc.name);
    drawnmatchplan drawn = undrawn;
    drawn.path = pc.path;
    drawn.detail = pc.detail;
#ifdef RINK_SANITIZED_BUILD
    drawn.fps = 0;
    drawn.every = 8;
#else
    drawn.fps = pc.fps;
#endif
    std::vector<uint64_t> first;
    int32_t sprays = 0, shards = 0;
    uint64_t at300 = 0;
    const bool effects = pc.path == drawpath::soft8;
    drawn.onframe = [&](int32_t tick) {
      if (first.size() < 2) first.push_back(drawnframepng(std::string("drawnmatch-") + pc.name + "-" + std::to_string(first.size())));
      if (effects && first.size() == 1 && shards == 0) {
        fireworksstart();
        breakglass(vector3{2040.0f, 500.0f, 1200.0f}, 4, timerticks.load());
        shards = std::max(shards, boards.shardcount);
      }
      // The match's animations carry no spray events: on the 3D path the
      // skaters spray at once, a second and a half on and off.
      if (pc.path == drawpath::slot1 && tick % 45 == 0)
        for (int32_t f = 1; f < 6; f++) figurespray(f, tick % 90 == 0 ? 1.0f : 0.0f, tick % 90 == 0 ? 0.8f : 0.0f);
      for (const emitter *e : particles.sprayslots)
        if (e != nullptr && e->particles != particlenone) sprays++;
      if (at300 == 0 && tick >= 300) at300 = drawnframepng(std::string("drawnmatch-") + pc.name + "-300");
    };
    const drawnmatchrun run = playdrawnmatch(drawn);
    EXPECT_EQ(gamerandpresent, 0) << "a presentation entry drew the match's generator";
    gamerandpresent = 0;
    ASSERT_EQ(run.ticks, plain.ticks);
    EXPECT_GT(run.frames, 0);
    for (size_t t = 0; t < plain.tickhashes.size(); t++) ASSERT_EQ(run.tickhashes[t], plain.tickhashes[t]) << "tick " << t;
    ASSERT_EQ(first.size(), 2u);
#ifndef RINK_SANITIZED_BUILD
    // A frame whenever the timer (4 ticks of 120 a second each tick) has
    // passed the next frame's time, from the first tick's: 60 a second is two
    // frames a tick, 20 two every three ticks.
    const int32_t interval = 120 / pc.fps;
    EXPECT_EQ(run.frames, (4 * run.ticks - 4) / interval + 1);
#endif
    if (effects) {
      EXPECT_GT(shards, 0) << "the pane did not break";
#ifndef RINK_SANITIZED_BUILD
      EXPECT_TRUE(matcheshash("drawnmatch-8bit-frame0", first[0]));
      EXPECT_TRUE(matcheshash("drawnmatch-8bit-frame1", first[1]));
#endif
    }
    if (pc.path == drawpath::slot1) {
      EXPECT_GT(sprays, 0) << "no spray on the 3D path";
    }
    EXPECT_NE(at300, 0u);
  }
}

TEST(DrawnMatch, TheRecordingPlaysBackDrawnFromItsFirstKeyframe) {
  // The opening of the match played live undrawn, then the recording played
  // back from its oldest keyframe through the match frame, which draws every
  // frame at 16 bits: each tick played has the live tick's hash at its clock.
  const int32_t keptfrequency = timerfrequency.load();
  timerfrequency.store(120);  // the playback paces itself on the timer
  drawnmatchplan live;
  live.every = 0;
  live.cap = 2000;
  std::map<int32_t, uint64_t> byclock;
  int32_t played = 0, mismatch = -1, startclock = -1, endclock = -1, frames = 0;
  live.beforestop = [&](const drawnmatchrun &sofar) {
    for (size_t t = 0; t < sofar.tickclocks.size(); t++) byclock[sofar.tickclocks[t]] = sofar.tickhashes[t];
    // The recording pauses over a stoppage: the live run ends on a recorded
    // tick.
    for (int32_t t = 0; t < 20000 && replayrecording == 0; t++) {
      timerticks.store(timerticks.load() + 4);
      harnesstick(plaintick());
      byclock[mstate.gameclock] = simulationblockhash();
    }
    ASSERT_EQ(replayrecording, 1);
    endclock = mstate.gameclock;
    replayenter();
    ASSERT_EQ(replayplayback, 1);
    startclock = mstate.gameclock;
    EXPECT_EQ(simulationblockhash(), byclock[startclock]);
    replayplaynormal();
    for (int32_t f = 0; f < 200000 && replayended == 0 && mstate.gameclock < endclock; f++) {
      const int32_t before = mstate.gameclock;
      timerticks.store(timerticks.load() + 4);
      matchframe();
      frames++;
      if (mstate.gameclock == before) continue;
      played++;
      auto it = byclock.find(mstate.gameclock);
      if (mismatch < 0 && (it == byclock.end() || it->second != simulationblockhash())) mismatch = mstate.gameclock;
    }
    drawnframepng("drawnmatch-playback");
    replayleave();
  };
  gamerandpresent = 0;
  const drawnmatchrun run = playdrawnmatch(live);
  timerfrequency.store(keptfrequency);
  EXPECT_EQ(gamerandpresent, 0) << "a presentation entry drew the match's generator";
  gamerandpresent = 0;
  EXPECT_EQ(mismatch, -1) << "first different clock";
  EXPECT_GT(played, 0);
  EXPECT_GT(frames, 0);
  EXPECT_GT(run.ticks, 0);
  std::printf("played back %d ticks in %d frames from clock %d to %d\n", played, frames, startclock, endclock);
}
