// The instant replays of a drawn computer match, played as the program plays
// them (the match frame reads the recording and draws it, the replay's own
// hook ends it): a goal's replay is drawn from the director's replay camera
// on the 8-bit, 16-bit and 3D paths, a few of its frames are pictures with
// their hashes as goldens, every state block after it is what the match holds
// without it, the match goes on tick for tick as undrawn, and neither the
// frames nor the replays draw the match's random generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "drawnmatch.h"
#include "engine/flow.h"
#include "engine/gamerand.h"
#include "golden.h"
#include "present/director.h"
#include "present/dirshots.h"
#include "present/randguard.h"
#include "sanitized.h"

namespace {

// Options bits 10-11: the instant-replay setting; 1 shows the highlights
// (priorities 3 to 5: a goal asks with 4), 2 every request.
constexpr uint32_t replayhighlights = 1u << 10;
constexpr uint32_t replayevery = 2u << 10;

// A replay shows the play from 20,000 game-clock units before its request
// to as long after it.
constexpr int32_t replayreach = 20000;

// The goal's replay tests play a match whose first goal comes early in its
// first period, and stop this many ticks (5 s) after its replay, wherever in
// the match the first goal falls.
constexpr uint32_t earlygoalseed = 1;
constexpr int32_t afterthereplay = 600;

// The frames of the first replay kept as pictures.
constexpr int32_t pictured[] = {0, 40, 80};

void expectreplayleftthematch(const replayplayed &r) {
  EXPECT_TRUE(r.restored) << "tick " << r.tick;
  ASSERT_EQ(r.after.size(), r.expected.size());
  for (size_t i = 0; i < r.after.size(); i++) {
    EXPECT_EQ(r.after[i].first, r.expected[i].first);
    EXPECT_EQ(r.after[i].second, r.expected[i].second) << r.after[i].first << " after the replay at tick " << r.tick;
  }
}

}  // namespace

TEST(DrawnReplay, AGoalsInstantReplayIsDrawnOnEveryPathAndLeavesTheMatchAsItWas) {
  // A match leaves some of the computer players' records to the next one in
  // the process; every compared match follows one.
  warmdrawnmatch();

  drawnmatchplan undrawn;
  undrawn.every = 0;
  undrawn.plan.options |= replayhighlights;
  undrawn.plan.seed = earlygoalseed;
  undrawn.firstperiod = false;
  undrawn.afterfirstreplay = afterthereplay;
  const drawnmatchrun plain = playdrawnmatch(undrawn);
  ASSERT_GT(plain.ticks, 0);
  ASSERT_GE(plain.firstreplay, 0) << "no instant replay in the match";
  struct pathcase {
    const char *name;
    drawpath path;
    int32_t every;
    bool golden;
  };
  // The board stand-in draws slowly: the live match on the 3D path is not
  // drawn, its replay is.  The 3D path's pictures from this replay's arena
  // camera (kind 21, its eye among the stands) are not kept as goldens: the
  // near stand section fills them, where the software paths leave it out.
  const pathcase cases[] = {
      {"8bit", drawpath::soft8, 16, true},
      {"16bit", drawpath::soft16, 16, true},
      {"slot1", drawpath::slot1, 0, false},
  };
  for (const pathcase &pc : cases) {
    SCOPED_TRACE(pc.name);
    drawnmatchplan drawn = undrawn;
    drawn.path = pc.path;
    drawn.every = pc.every;
    drawn.instantreplays = true;
    // The replay cameras alternate from one replay to the next, also across
    // matches: each path starts on the first choice.
    dirshots.alternate = 0;
    std::vector<uint64_t> hashes;
    int32_t firsttick = -1;
    drawn.onreplayframe = [&](int32_t tick, int32_t frame) {
      if (firsttick < 0) firsttick = tick;
      if (tick != firsttick) return;
      for (int32_t p : pictured)
        if (frame == p) hashes.push_back(drawnframepng(std::string("drawnreplay-") + pc.name + "-" + std::to_string(p)));
    };
    const int32_t outside = gamerandoutside, present = gamerandpresent;
    const drawnmatchrun run = playdrawnmatch(drawn);

    // The match's first highlight is a goal, and its replay played and was
    // drawn from the director's replay camera.
    ASSERT_FALSE(run.replays.empty()) << "no instant replay";
    const replayplayed &goal = run.replays.front();
    EXPECT_EQ(goal.priority, 4);
    EXPECT_GT(goal.ticksplayed, 30);
    EXPECT_GE(goal.frames, 2 * goal.ticksplayed - 2) << "a slow replay: two frames a tick";
    EXPECT_TRUE(goal.director);
    EXPECT_EQ(goal.unlike, 0) << "ticks of the replay unlike the live play";
    // The goal's request names the scorer's and the goalie's figures, one of
    // each team, and the camera is one of a goal's replay cameras: an end
    // zone's (11, 12), a wide one (15, 16), an arena camera orbiting (21) or
    // one behind a net (29, 30).
    EXPECT_TRUE(goal.args[0] >= 0 && goal.args[0] < 40) << goal.args[0];
    EXPECT_TRUE(goal.args[1] >= 0 && goal.args[1] < 40) << goal.args[1];
    EXPECT_NE(goal.args[0] / 20, goal.args[1] / 20);
    constexpr int32_t goalkinds = (1 << 11) | (1 << 12) | (1 << 15) | (1 << 16) | (1 << 21) | (1 << 29) | (1 << 30);
    EXPECT_NE(goal.kinds, 0);
    EXPECT_EQ(goal.kinds & ~goalkinds, 0) << std::hex << goal.kinds;
    for (const replayplayed &r : run.replays) expectreplayleftthematch(r);

    // The match went on as without the replays, tick for tick.
    ASSERT_EQ(run.ticks, plain.ticks);
    for (size_t t = 0; t < plain.tickhashes.size(); t++) ASSERT_EQ(run.tickhashes[t], plain.tickhashes[t]) << "tick " << t;

    // Neither the frames nor the replays drew the match's generator from the
    // presentation, nor outside a tick.
    EXPECT_EQ(gamerandpresent, present);
    EXPECT_EQ(gamerandoutside, outside);

    // Pictures of the replay that move with the play.
    ASSERT_EQ(hashes.size(), std::size(pictured));
    EXPECT_EQ(std::set<uint64_t>(hashes.begin(), hashes.end()).size(), hashes.size()) << "the replay stands still";
#ifndef RINK_SANITIZED_BUILD
    for (size_t i = 0; i < hashes.size() && pc.golden; i++)
      EXPECT_TRUE(matcheshash((std::string("drawnreplay-") + pc.name + "-" + std::to_string(pictured[i])).c_str(), hashes[i]));
#endif
    std::printf("%s: %zu replays, the first after tick %d: %d frames, %d ticks, camera kinds %x\n", pc.name, run.replays.size(), goal.tick,
                goal.frames, goal.ticksplayed, goal.kinds);
  }
}

TEST(DrawnReplay, AMatchShowingEveryRequestEnds) {
  // Every request of the hooks and the rules shown as an instant replay
  // (setting 2): each replay ends and shows the live play (also one that
  // starts from the keyframe taken as the stoppage before it ended, which
  // an earlier replay's end changed), the match goes on as without them and
  // reaches its end (the sanitizer build plays the first period).
  warmdrawnmatch();
  drawnmatchplan undrawn;
  undrawn.every = 0;
  undrawn.plan.options |= replayevery;
  undrawn.firstperiod = wholematchfirstperiod;
  const drawnmatchrun plain = playdrawnmatch(undrawn);
  drawnmatchplan replayed = undrawn;
  replayed.instantreplays = true;
  const int32_t present = gamerandpresent;
  const drawnmatchrun run = playdrawnmatch(replayed);
  ASSERT_LT(run.ticks, replayed.cap) << "the match never ended";
#ifndef RINK_SANITIZED_BUILD
  EXPECT_EQ(run.finalstate, fs_theend);
#endif
  EXPECT_FALSE(run.replays.empty());
  std::set<int32_t> priorities;
  for (const replayplayed &r : run.replays) {
    priorities.insert(r.priority);
    EXPECT_GT(r.frames, 0) << "tick " << r.tick;
    EXPECT_LT(r.frames, 20000) << "the replay at tick " << r.tick << " never ended";
    EXPECT_EQ(r.unlike, 0) << "ticks of the replay at tick " << r.tick << " unlike the live play";
    expectreplayleftthematch(r);
  }
#ifndef RINK_SANITIZED_BUILD
  // The whole match asks for more than goals.
  EXPECT_GT(priorities.size(), 1u) << "only one kind of request";
#endif
  ASSERT_EQ(run.ticks, plain.ticks);
  for (size_t t = 0; t < plain.tickhashes.size(); t++) ASSERT_EQ(run.tickhashes[t], plain.tickhashes[t]) << "tick " << t;
  EXPECT_EQ(gamerandpresent, present);
  std::printf("%zu replays of %zu priorities in %d ticks\n", run.replays.size(), priorities.size(), run.ticks);
}

TEST(DrawnReplay, TheCommandOfTheNextTickStartsTheReplayOfTheLivePlay) {
  // The program's road: the flow asks, the next tick command carries
  // in-game command 31, whose tick starts the replay.  The goal's replay
  // plays the live match's ticks and the match goes on after it.
  warmdrawnmatch();
  drawnmatchplan plan;
  plan.every = 0;
  plan.plan.options |= replayhighlights;
  plan.plan.seed = earlygoalseed;
  plan.firstperiod = false;
  plan.afterfirstreplay = afterthereplay;
  plan.instantreplays = true;
  plan.replaycommand = true;
  const int32_t present = gamerandpresent;
  const drawnmatchrun run = playdrawnmatch(plan);
  ASSERT_FALSE(run.replays.empty());
  const replayplayed &goal = run.replays.front();
  EXPECT_EQ(goal.priority, 4);
  EXPECT_GT(goal.ticksplayed, 30);
  EXPECT_EQ(goal.unlike, 0) << "ticks of the replay unlike the live play";
  EXPECT_TRUE(goal.director);
  EXPECT_FALSE(goal.after.empty()) << "the replay never ended";
  EXPECT_EQ(run.ticks, run.firstreplay + afterthereplay + 1) << "the match stopped before the ticks after the replay";
  EXPECT_EQ(gamerandpresent, present);
}

TEST(DrawnReplay, OnTheCommandsRoadEveryReplayOfAMatchWithPenaltiesShowsTheLivePlay) {
  // Every request shown, penalties called (options bits 2-4), each replay
  // started by command 31 in the next tick: every replay ends and every
  // tick it plays is the live tick of its clock, also across the breaks
  // the earlier replays left in the recording.
  //
  // The flow asks for a replay only while the recording holds its instant.
  // The tick that asks also ends the stoppage, and the recording starts
  // again there with a keyframe, which can wrap the buffer over the oldest
  // keyframe.  When that was the only one before the replay's end, nothing
  // of the replay's span is left: the replay seeks to the next keyframe,
  // past its end, and ends at its first frame.  Only such a replay plays no
  // tick.
  warmdrawnmatch();
  drawnmatchplan plan;
  plan.every = 0;
  plan.plan.options |= replayevery | (4u << 2);
  plan.firstperiod = wholematchfirstperiod;
  plan.instantreplays = true;
  plan.replaycommand = true;
  const int32_t present = gamerandpresent;
  const drawnmatchrun run = playdrawnmatch(plan);
  ASSERT_LT(run.ticks, plan.cap) << "the match never ended";
#ifndef RINK_SANITIZED_BUILD
  EXPECT_EQ(run.finalstate, fs_theend);
  EXPECT_GT(run.replays.size(), 2u);
#endif
  EXPECT_FALSE(run.replays.empty());
  int32_t recordedover = 0;
  for (const replayplayed &r : run.replays) {
    SCOPED_TRACE("the replay asked for after tick " + std::to_string(r.tick));
    EXPECT_GE(r.requesttime, r.keyframeasked) << "asked for an instant the recording no longer held";
    if (r.keyframestarted > r.requesttime + replayreach) {
      EXPECT_GT(r.keyframestarted, r.keyframeasked) << "the recording held the replay's span when it started";
      EXPECT_EQ(r.ticksplayed, 0);
      EXPECT_EQ(r.frames, 0);
      recordedover++;
    } else {
      EXPECT_GT(r.ticksplayed, 30);
    }
    EXPECT_EQ(r.unlike, 0) << "ticks of the replay unlike the live play";
    EXPECT_FALSE(r.after.empty()) << "the replay never ended";
  }
  EXPECT_EQ(gamerandpresent, present);
  std::printf("%zu replays, %d of them recorded over before they started\n", run.replays.size(), recordedover);
}

TEST(PresentRandGuard, CountsAnEntryThatDrawsTheMatchGenerator) {
  const int32_t start = gamerandpresent;
  const uint32_t seed = getgamerand();
  {
    const presentrandguard clean("clean");
  }
  EXPECT_EQ(gamerandpresent, start);
  // Nested entries (a frame calling the director) count once.
  {
    const presentrandguard outer("outer");
    {
      const presentrandguard inner("inner");
      gamerand(10);
    }
    EXPECT_EQ(gamerandpresent, start);
    gamerand(10);
  }
  EXPECT_EQ(gamerandpresent, start + 1);
  {
    const presentrandguard again("outer");
    gamerand(1);  // 0 always, but the state moves
  }
  EXPECT_EQ(gamerandpresent, start + 2);
  setgamerand(seed);
}
