// Idle, goalie stance and bench animations: the goalie's idle and stance
// choices and their timing, his base rows, the waiting skater's stick and
// look rows, the idle queues of figures and the bench loops.
#include "engine/idleanim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/puck.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "reactionsfixture.h"

namespace {

constexpr int32_t goalieindex = 0;  // the home goalie defends -z
actor &goalie() { return actors[goalieindex]; }

// The home goalie in his crease during live play, the puck loose at centre.
void goaliewaits(reactionsworld &w) {
  w.place(goalieindex, 0.0f, -float(rink.goalline) + 100.0f);
  w.place(puckindex, 0.0f, 0.0f);
  goalie().speed = 0.0f;
  mstate.flowword = fs_playon;
  mstate.playflags[0] = 0;
  cleargoalieidles();
}

bool among(int32_t row, const int16_t *rows, size_t n) { return std::find(rows, rows + n, row) != rows + n; }

// A bench bank: the eleven entries by name, of the given frame count, less
// those named in missing.
vivfile benchfile(int32_t frames, const std::vector<std::string> &missing = {}) {
  std::vector<animkeys> entries;
  for (const char *name : benchentrynames) {
    if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
    animkeys k = reactionsentry(0, frames);
    k.name = name;
    entries.push_back(k);
  }
  return {"bench.4da", buildanimbank(entries)};
}

bool isloop(const animstate *s) {
  if (s == nullptr) return false;
  for (int32_t i = 7; i < benchentrycount; i++)
    if (s->entry == benchentries[size_t(i)]) return true;
  return false;
}

}  // namespace

// ---- the goalie's idles ----------------------------------------------------------------------

TEST(IdleAnim, AFailedRollWaitsTwelveAndAHalfToTwentyEightThousand) {
  std::vector<int32_t> waits;
  int32_t started = 0;
  for (uint32_t seed = 1; seed <= 60; seed++) {
    reactionsworld w;
    goaliewaits(w);
    setgamerand(seed);
    setgameclock(100000);
    int32_t r = chooseidleanim(&goalie());
    if (r == 1) {
      started++;
      EXPECT_TRUE(among(w.headrow(goalieindex), goalieidlerows.data(), goalieidlerows.size()));
      EXPECT_EQ(actoranimbits(&goalie()) & aa_lock, 0);
      continue;
    }
    int32_t wait = goalieidles[0].nextidle - 100000;
    EXPECT_GE(wait, 12500);
    EXPECT_LE(wait, 28250);
    EXPECT_EQ((wait - 12500) % 1750, 0);
    waits.push_back(wait);
    // Before that time nothing is chosen and nothing is drawn.
    uint32_t state = getgamerand();
    setgameclock(100000 + wait - 1);
    EXPECT_EQ(chooseidleanim(&goalie()), 0);
    EXPECT_EQ(getgamerand(), state);
  }
  EXPECT_GT(started, 0);
  EXPECT_FALSE(waits.empty());
  EXPECT_EQ(*std::min_element(waits.begin(), waits.end()), 12500);
}

TEST(IdleAnim, NothingWhileMovingSteeredOrTheRefereeHoldsThePuck) {
  struct row {
    float speed;
    uint8_t steerflags;
    uint32_t flow;
  };
  const row rows[] = {{5.1f, 0, fs_playon}, {0.0f, 0x01, fs_playon}, {0.0f, 0, fs_refholds}};
  for (const row &r : rows) {
    reactionsworld w;
    goaliewaits(w);
    goalieidles[0].pending = 2315;
    goalie().speed = r.speed;
    steerfields s = loadsteer(&goalie());
    s.flags0 = r.steerflags;
    storesteer(&goalie(), s);
    mstate.flowword = r.flow;
    uint32_t state = getgamerand();
    EXPECT_EQ(chooseidleanim(&goalie()), 0);
    EXPECT_EQ(getgamerand(), state);
    EXPECT_EQ(goalieidles[0].pending, 2315);  // kept for a later chance
  }
}

TEST(IdleAnim, APendingRowPlaysLockedAndPostponesTheNextIdle) {
  reactionsworld w;
  goaliewaits(w);
  setgameclock(5000);
  goalieidles[0].pending = 2315;
  EXPECT_EQ(chooseidleanim(&goalie()), 1);
  EXPECT_EQ(w.headrow(goalieindex), 2315);
  EXPECT_NE(actoranimbits(&goalie()) & aa_lock, 0);
  EXPECT_EQ(goalieidles[0].nextidle, 35000);
  EXPECT_EQ(goalieidles[0].pending, 0);
  // Locked, it is kept until it ends.
  EXPECT_EQ(chooseidleanim(&goalie()), 1);
}

TEST(IdleAnim, OnlyInHisCrease) {
  struct row {
    float x, dz;
    bool inside;
  };
  const row rows[] = {{0.0f, 100.0f, true}, {191.0f, 50.0f, true}, {192.0f, 50.0f, false}, {0.0f, 289.0f, false},
                      {0.0f, -1.0f, false}};
  for (const row &r : rows) {
    int32_t started = 0;
    for (uint32_t seed = 1; seed <= 20; seed++) {
      reactionsworld w;
      goaliewaits(w);
      w.place(goalieindex, r.x, -float(rink.goalline) + r.dz);
      setgamerand(seed);
      setgameclock(1000);
      started += chooseidleanim(&goalie());
    }
    EXPECT_EQ(started > 0, r.inside) << r.x << " " << r.dz;
  }
}

TEST(IdleAnim, TheCeremonyHoldsTheGoalie) {
  reactionsworld w;
  goaliewaits(w);
  goalieidles[0].bits = {gi0_ceremony | gi0_ceremonyidle, gi1_standup, 0};
  EXPECT_EQ(chooseidleanim(&goalie()), 1);
  EXPECT_EQ(w.headrow(goalieindex), 2329);
  // Without the ceremony a standing goalie is sent back.
  goalieidles[0].bits = {0, 0, 0};
  actoranimbits(&goalie()) = 0;
  playfigureanim(&goalie(), 2326, 0, 1.0f, -1, 0, 1);
  EXPECT_EQ(chooseidleanim(&goalie()), 1);
  EXPECT_EQ(w.headrow(goalieindex), 2328);
}

TEST(IdleAnim, AReactionWaitsForThePuckOnHisHalfOrNoOpponentCarrying) {
  struct row {
    float puckz;
    int32_t holder;
    bool human;
    bool reacts;
  };
  const row rows[] = {
      {0.0f, -1, false, true},     // loose
      {1000.0f, 8, false, false},  // an opponent carries it on the other half
      {-1000.0f, 8, false, true},  // on his half
      {1000.0f, 3, false, true},   // a team-mate carries it
      {0.0f, -1, true, false},     // a human goalie
  };
  for (const row &r : rows) {
    reactionsworld w;
    goaliewaits(w);
    actor &p = w.place(puckindex, 0.0f, r.puckz);
    p.holder = int8_t(r.holder);
    if (r.human) goalie().flags |= af_hold;
    goalieidles[0].bits[2] = gi2_react;
    goalieidles[0].nextidle = 1 << 30;
    int32_t result = chooseidleanim(&goalie());
    EXPECT_EQ(goalieidles[0].bits[2] & gi2_react, 0);
    EXPECT_EQ(w.headrow(goalieindex) == 2310, r.reacts) << r.puckz;
    EXPECT_EQ(result, r.reacts ? 1 : 0);
  }
}

TEST(IdleAnim, GoalieBaseRows) {
  const float g = 4272.0f;
  struct row {
    float x, z;        // the goalie, defending -z
    float puckz;
    float speed;
    bool stopped;
    int32_t holder;
    uint32_t options;  // the side's option word
    int32_t playing;
    int32_t wanted;
  };
  const row rows[] = {
      {0, -g + 100, -2000, 0, false, -1, 0, -1, 2053},         // near the crease, the puck on his half
      {0, -g + 100, 2000, 0, false, -1, 0, -1, 1289},          // the puck on the other half
      {0, -g + 100, -1000, 0, false, -1, 0, -1, 1289},         // within the blue line
      {0, -g + 100, -2000, 0, false, 3, 0, -1, 1289},          // a team-mate carries it
      {150, -g + 10, -4200, 0, false, -1, 0, -1, 1291},        // hugging a post
      {-150, -g + 10, -4200, 0, false, -1, 0, -1, 1290},
      {150, -g + 10, -3000, 0, false, -1, 0, -1, 2053},        // the puck not deep enough
      {0, 0, -2000, 0, false, -1, 0, -1, 1283},                // elsewhere
      {0, 0, -2000, 0, false, -1, 1u << 17, -1, 1289},
      {0, -g + 100, -2000, 13, true, -1, 0, -1, 1283},         // stopped play, fast
      {0, -g + 100, -2000, 0, true, -1, 0, -1, 1288},
      {0, -g + 100, -2000, 0, false, -1, 0, 2326, 2326},       // a standing goalie stays
      {0, -g + 100, -2000, 0, false, 0, 0, -1, 1549},          // he holds the puck
  };
  for (const row &r : rows) {
    reactionsworld w;
    actor &a = w.place(goalieindex, r.x, r.z);
    w.place(puckindex, 0.0f, r.puckz);
    puckactor->holder = int8_t(r.holder);
    if (r.holder == 0) a.flags |= af_puck;
    a.speed = r.speed;
    mstate.playflags[0] = r.stopped ? pf_stopped : 0;
    gdput32(teamblock(0) + team_word, r.options);
    if (r.playing >= 0) playfigureanim(&a, r.playing, 0, 1.0f, -1, 0, 1);
    EXPECT_EQ(chooseskaterow(&a), r.wanted) << r.x << " " << r.z << " puck " << r.puckz;
  }
  // In a drill that opened with the puck on a stick (the drill flag of the
  // play flags) the goalie skates his drill row; without the flag, as in a
  // match: stopped play gives the stopped row.
  reactionsworld w;
  gdput8(gd_gamekind, 3);
  mstate.playflags[0] = pf_stopped;
  mstate.playflags[3] = pf_drillplay;
  EXPECT_EQ(chooseskaterow(&goalie()), 1289);
  mstate.playflags[3] = 0;
  EXPECT_EQ(chooseskaterow(&goalie()), 1288);
  mstate.playflags = {};
}

// With the crouch option a goalie at his skating target crouches when the
// puck lies deep; a stale point in his objective (the off-ice place) plays
// no part.
TEST(IdleAnim, AGoalieAtHisSkatingTargetCrouches) {
  const float g = 4272.0f;
  struct row {
    float targetx;  // the skating request's target, across from him
    int32_t wanted;
  };
  const row rows[] = {{0.0f, 1864}, {50.0f, 1864}, {120.0f, 2053}};
  for (const row &r : rows) {
    reactionsworld w;
    actor &a = w.place(goalieindex, 0.0f, -g + 100);
    w.place(puckindex, 0.0f, -g - 30);
    puckactor->holder = -1;
    gdput32(teamblock(0) + team_word, 1u << 22);
    objective &o = actorobjective(&a);
    o.targetx = -11640;
    o.targetz = 0;
    steerfields st = loadsteer(&a);
    st.targetx = int32_t(r.targetx);
    st.targetz = a.z;
    storesteer(&a, st);
    EXPECT_EQ(chooseskaterow(&a), r.wanted) << r.targetx;
  }
}

// ---- the waiting skater --------------------------------------------------------------------

TEST(IdleAnim, AWaitingSkaterHandlesHisStickOrLooksAround) {
  for (uint32_t stance : {uint32_t(0), uint32_t(mf_stance2), uint32_t(mf_stance1 | mf_stance2)}) {
    reactionsworld w;
    actor &a = actors[3];
    puckactor->holder = 3;
    actormotion(&a).flags = stance;
    positionidleanim(&a);
    int32_t row = w.headrow(3);
    if (stance == mf_stance2)
      EXPECT_TRUE(among(row, stanceidlerows.data(), stanceidlerows.size())) << row;
    else
      EXPECT_TRUE(among(row, skateridlerows.data(), skateridlerows.size())) << row;
    EXPECT_NE(actoranimbits(&a) & aa_lock, 0);
    EXPECT_EQ(puckactor->holder, -1);  // the carrier lets the puck go
    EXPECT_EQ(a.countdown, 60);
    // While locked nothing new starts.
    animstate *before = w.head(3);
    positionidleanim(&a);
    EXPECT_EQ(w.head(3), before);
  }
}

// ---- idle queues -----------------------------------------------------------------------------

TEST(IdleAnim, AFullIdleQueueDropsTheOldest) {
  reactionsworld w;
  std::vector<idleentry> e;
  for (int32_t i = 0; i < 8; i++) e.push_back({animbanks[0], animbankentry(animbanks[0], i)});
  setidleanim(5, e[0], nullptr);
  for (int32_t i = 1; i <= 6; i++) queueidleanim(5, e[size_t(i)], nullptr);
  // Five wait: the two oldest went.
  idlequeue &q = idlequeues[5];
  std::vector<animentry *> waiting;
  for (int32_t k = q.read; k != q.write; k = (k + 1) % idlequeuesize) waiting.push_back(q.ring[size_t(k)].entry);
  ASSERT_EQ(waiting.size(), 5u);
  for (size_t k = 0; k < 5; k++) EXPECT_EQ(waiting[k], e[k + 2].entry);
}

TEST(IdleAnim, BenchFiguresLoopIdlesForever) {
  reactionsworld w({}, {benchfile(6)});
  loadbenchanims();
  for (int32_t i = 0; i < benchentrycount; i++) EXPECT_NE(benchentries[size_t(i)], nullptr) << benchentrynames[size_t(i)];
  seedbenchrand(7);
  benchidle(20);
  selectanimpool(1);
  std::vector<animentry *> seen;
  for (int32_t frame = 0; frame < 60; frame++) {
    advancegameclock(333);
    idlequeueupdate(20);
    animstate *h = animat(idlequeues[20].slot);
    ASSERT_TRUE(isloop(h)) << frame;
    if (seen.empty() || seen.back() != h->entry) seen.push_back(h->entry);
  }
  selectanimpool(0);
  EXPECT_GT(seen.size(), 3u);  // a new loop after each one ends
  // The bench draws nothing from the match's generator.
  freebenchanims();
}

TEST(IdleAnim, AMissingEntryIsNotPlayed) {
  reactionsworld w({}, {benchfile(6, {"ST_LOOP2"})});
  loadbenchanims();
  EXPECT_EQ(benchentries[8], nullptr);
  EXPECT_NE(benchentries[7], nullptr);
  selectanimpool(1);
  setidleanim(21, idleentry{benchbank, benchentries[8]}, nullptr);
  idlequeueupdate(21);
  EXPECT_EQ(idlequeues[21].slot, -1);
  selectanimpool(0);
  freebenchanims();
}

TEST(IdleAnim, AfterARestoreEveryBenchFigureStartsAFreshLoop) {
  reactionsworld w({}, {benchfile(30)});
  uint32_t state = getgamerand();
  loadbenchanims();
  for (int32_t f = 0; f < idlefigurecount; f++) benchidle(f);
  selectanimpool(1);
  for (int32_t t = 0; t < 5; t++) {
    advancegameclock(333);
    for (int32_t f = 0; f < idlefigurecount; f++) idlequeueupdate(f);
  }
  int32_t used = animctl.count - animctl.freecount;
  selectanimpool(0);
  EXPECT_EQ(used, idlefigurecount);
  for (int32_t f = 0; f < idlefigurecount; f++) EXPECT_GE(idlequeues[size_t(f)].slot, 0) << f;
  restartbenchidles();
  selectanimpool(1);
  EXPECT_EQ(animctl.freecount, animctl.count);
  selectanimpool(0);
  for (int32_t f = 0; f < idlefigurecount; f++) {
    const idlequeue &q = idlequeues[size_t(f)];
    EXPECT_EQ(q.slot, -1);
    EXPECT_EQ(q.read, 0);
    EXPECT_EQ(q.write, 1);
    bool loop = false;
    for (int32_t i = 7; i < benchentrycount; i++) loop = loop || q.ring[0].entry == benchentries[size_t(i)];
    EXPECT_TRUE(loop) << f;
  }
  EXPECT_EQ(getgamerand(), state);
  freebenchanims();
}

TEST(IdleAnim, TheGoalieIdleRecordsAreAStateBlock) {
  reactionsworld w;
  clearstateblocks();
  registeridleblock();
  ASSERT_EQ(stateblockcount(), 1);
  EXPECT_EQ(stateblocksize(restoresizes), 18);
  goalieidles[1].nextidle = 123456;
  goalieidles[1].bits = {1, 2, 3};
  goalieidles[1].pending = 2316;
  std::vector<uint8_t> saved(18);
  ASSERT_EQ(savestateblocks(restoresizes, saved), 18);
  cleargoalieidles();
  ASSERT_EQ(loadstateblocks(restoresizes, saved), 18);
  EXPECT_EQ(goalieidles[1].nextidle, 123456);
  EXPECT_EQ(goalieidles[1].bits[2], 3);
  EXPECT_EQ(goalieidles[1].pending, 2316);
}
