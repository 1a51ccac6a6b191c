// The simulation tick.
#include "engine/matchtick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aistate.h"
#include "ai/goalie.h"
#include "bytes.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/penalty.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/pbp.h"
#include "matchharness.h"
#include "matchworld.h"

namespace {

void playon() {
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  mstate.clockhold = 0;
}

std::vector<uint8_t> drillwords(uint16_t w0, uint16_t w1, uint16_t w2) {
  std::vector<uint8_t> d(400, 0);
  put16le(&d[8], w0);
  put16le(&d[10], w1);
  put16le(&d[12], w2);
  return d;
}

}  // namespace

TEST(MatchTick, StepsRunInTheirFixedOrder) {
  // A fresh process: every placeholder reports on its first call, so the
  // reports of one tick give the order of its steps.
  gamedataplan plan;
  plan.options = 1u << 8;  // two-line pass: the red-line check runs
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), block.size());
  setrinksize();
  mstate = matchstate{};
  mstate.secondsleft = 300;
  mstate.periodseconds = 300;
  for (int i = 0; i < 16; i++) {
    actors[size_t(i)] = actor{};
    actors[size_t(i)].index = uint8_t(i);
    actors[size_t(i)].active = 1;
    actors[size_t(i)].position = int16_t(i < 12 ? i % 6 : i == 13 ? 0 : -1);
    actors[size_t(i)].controller = -1;
    actors[size_t(i)].ownteam = i >= 6 && i < 12 ? 1 : 0;
  }
  puckactor->holder = 4;
  pbpsituation = 0x1234;
  std::vector<std::string> calls = pendingcalls([] { matchtick(); });
  // The steps call no placeholder any more (the presentation's look at the
  // replay viewer, the overlays, the team AI tick, skating, the carrier's
  // move scan, the pending-shot query and the puck contact are built).  The
  // play situation and the clock show through the word and the seconds
  // they rewrite.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "replayscreenactive"), calls.end());
  EXPECT_EQ(pbpsituation, 0x1000);
  EXPECT_EQ(mstate.secondsleft, 299);
}

// The two-line pass marks are refreshed each live tick only when the option
// asks for the rule: a stale mark survives without it.
TEST(MatchTick, TheRedLineCheckNeedsTheTwoLinePassOption) {
  for (uint32_t options : {0u, 1u << 8}) {
    gamedataplan plan;
    plan.options = options;
    harnessstart(plan);
    playon();
    actors[3].flags3 |= ru3_passoffside;
    for (int i = 0; i < 3; i++) harnesstick(plaintick());
    EXPECT_EQ((actors[3].flags3 & ru3_passoffside) != 0, options == 0) << options;
    harnessstop();
  }
}

TEST(MatchTick, TheFirstTickAfterTheSetUpSkipsTheClockOnce) {
  harnessstart();
  ASSERT_EQ(mstate.clockhold, 1);
  mstate.playflags[0] &= uint8_t(~pf_stopped);  // play running from the first tick
  harnesstick(plaintick());
  EXPECT_EQ(mstate.clockhold, 0);
  EXPECT_EQ(mstate.secondsleft, 300);
  EXPECT_EQ(mstate.subticks, 0);
  EXPECT_EQ(mstate.gameclock, 333);
  harnesstick(plaintick());
  EXPECT_EQ(mstate.secondsleft, 299);
  EXPECT_EQ(mstate.subticks, 15);
  EXPECT_EQ(mstate.gameclock, 666);
  harnessstop();
}

TEST(MatchTick, StoppedPlayHoldsThePeriodClockButNotTheGameClock) {
  harnessstart();
  ASSERT_TRUE(playstopped());
  actors[3].countdown = 2;
  actors[3].countdown8 = 1;
  for (int i = 0; i < 5; i++) harnesstick(plaintick());
  EXPECT_EQ(mstate.secondsleft, 300);
  EXPECT_EQ(mstate.subticks, 0);
  EXPECT_EQ(mstate.gameclock, 5 * 333);
  EXPECT_EQ(mstate.settle, 5);
  EXPECT_EQ(actors[3].countdown, 0);  // the actor update still ran
  EXPECT_EQ(actors[3].countdown8, 0);
  for (int i = 0; i < 30; i++) harnesstick(plaintick());
  EXPECT_EQ(mstate.settle, 20);
  harnessstop();
}

TEST(MatchTick, TheActorUpdateRefreshesDistancesNearestAndGoalies) {
  harnessstart();
  playon();
  actors[2].x = 300;  // the home skater nearest the puck at centre
  actors[2].z = -200;
  actors[9].deadline = 100;
  actors[10].deadline = 1000000;
  // The skating step clears the timer of a request below the burst class.
  steerfields burst = loadsteer(&actors[10]);
  burst.speedclass = 3;
  storesteer(&actors[10], burst);
  // The start-of-tick copy of the position, on a net that nothing moves in
  // live play (a player's motion step saves it again as it moves him).
  actors[net14index].fx = 12.5f;
  harnesstick(plaintick());
  for (int i = 0; i < 12; i++) {
    const actor &a = actors[size_t(i)];
    EXPECT_EQ(a.puckdist, paircache[size_t(i * 16 + puckindex)].dist) << i;
    EXPECT_EQ(a.puckangle, paircache[size_t(i * 16 + puckindex)].angle) << i;
  }
  EXPECT_EQ(refereeactor->puckdist, paircache[size_t(12 * 16 + puckindex)].dist);
  EXPECT_EQ(teams[0].nearestactor, 2);
  EXPECT_EQ(teams[0].nearestdist, actors[2].puckdist);
  EXPECT_EQ(teams[0].goalieactor, 0);
  EXPECT_EQ(teams[1].goalieactor, 6);
  EXPECT_EQ(actors[9].deadline, 0);  // the clock passed it
  EXPECT_EQ(actors[10].deadline, 1000000);
  EXPECT_EQ(actors[net14index].prevfx, 12.5f);
  harnessstop();
}

TEST(MatchTick, StoppageSkateFlag) {
  harnessstart();
  ASSERT_TRUE(playstopped());
  harnesstick(plaintick());
  EXPECT_EQ(mstate.stoppageskate, 1);
  setstate(refereeactor, bs_rcallpen);
  harnesstick(plaintick());
  EXPECT_EQ(mstate.stoppageskate, 0);
  setstate(refereeactor, bs_refnorm);
  mstate.flowword = 14;
  updatefigures();  // the flow machine would leave state 14 at once
  EXPECT_EQ(mstate.stoppageskate, 0);
  mstate.flowword = 3;
  puckactor->flags2 |= af2_frozen;
  harnesstick(plaintick());
  EXPECT_EQ(mstate.stoppageskate, 0);
  puckactor->flags2 = 0;
  harnesstick(plaintick());
  EXPECT_EQ(mstate.stoppageskate, 1);
  playon();
  harnesstick(plaintick());
  EXPECT_EQ(mstate.stoppageskate, 0);
  harnessstop();
}

TEST(MatchTick, ANetRunsNoBehaviourHandler) {
  harnessstart();
  playon();
  // States no player is in: the players come on in their positions' states.
  net15actor->ring[0] = bs_cupbearer;
  net14actor->ring[0] = bs_cupfollow;
  aim.goalieflags = {0, 0};
  std::vector<std::string> calls = pendingcalls([] { harnesstick(plaintick()); });
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "statecupbearer"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "statecupfollow"), 0);
  // The goalies' handler ran: each end's word holds the stance of its goalie.
  for (uint32_t word : aim.goalieflags) EXPECT_NE(word & (gf_halfdown | gf_standing | gf_down), 0u);
  harnessstop();
}

TEST(MatchTick, ADrillWhistlesAndCountsWhileItsConditionHolds) {
  std::vector<uint8_t> drill = drillwords(0x0010, 0x0010, 0);
  currentdrill = drill.data();
  currentdrillsize = int32_t(drill.size());
  gamedataplan plan;
  plan.gamekind = 3;
  harnessstart(plan);
  playon();
  harnesstick(plaintick());
  EXPECT_EQ(mstate.drillcounts[0], 0);  // nobody touched the puck yet
  mstate.lasttoucher = 3;                // a home player
  for (int i = 0; i < 4; i++) {
    // The drill's whistle stops play on the tick after its call; the drill's
    // restart clears the call, and the count runs while play is live.
    clearpenalties();
    playon();
    harnesstick(plaintick());
  }
  EXPECT_EQ(mstate.drillcounts[0], 4);
  EXPECT_EQ(mstate.drillcounts[1], 0);  // the first word that counted ends the scan
  mstate.lasttoucher = 8;                // an away player: no condition holds
  playon();
  harnesstick(plaintick());
  EXPECT_EQ(mstate.drillcounts[0], 4);
  mstate.playflags[0] |= pf_stopped;     // nothing while play is stopped
  puckactor->flags2 |= af2_frozen;       // (and the flow machine's drill start waits)
  mstate.lasttoucher = 3;
  harnesstick(plaintick());
  EXPECT_EQ(mstate.drillcounts[0], 4);
  currentdrill = nullptr;
  currentdrillsize = 0;
  harnessstop();
}

TEST(MatchTick, DrillWordsByInfractionAndPlace) {
  struct row {
    uint16_t word;
    uint8_t lastcall, side;
    int16_t toucher;
    int32_t puckz;
    int16_t count;
  };
  const row rows[] = {
      {0x0001, 2, 0, -1, 0, 1},     {0x0001, 3, 0, -1, 0, 0},   {0x0002, 12, 0, -1, 0, 1},
      {0x0002, 7, 0, -1, 0, 0},     {0x0004, 7, 1, -1, 0, 1},   {0x0004, 7, 0, -1, 0, 0},
      {0x0008, 7, 2, -1, 0, 0},     {0x0008, 7, 1, -1, 0, 1},   {0x0000, 7, 1, 3, 0, 0},
      {0x0040, 0, 0, 3, -1411, 1},  {0x0040, 0, 0, 3, -1412, 0}, {0x0080, 0, 0, 8, 1411, 1},
      {0x0100, 0, 0, 3, 1, 1},      {0x0200, 0, 0, 8, 1, 0},    {0x0400, 0, 0, 3, 1413, 1},
      {0x0800, 0, 0, 8, -1413, 1},  {0x0800, 0, 0, 3, -1413, 0}, {0x0011, 2, 0, 3, 0, 2},
  };
  harnessstart([] {
    gamedataplan s;
    s.gamekind = 3;
    return s;
  }());
  for (const row &r : rows) {
    std::vector<uint8_t> drill = drillwords(r.word, 0, 0);
    currentdrill = drill.data();
    currentdrillsize = int32_t(drill.size());
    mstate.drillcounts = {0, 0, 0};
    mstate.playflags[0] = 0;
    mstate.lastcall = r.lastcall;
    mstate.lastcallside = r.side;
    mstate.lasttoucher = r.toucher;
    puckactor->z = r.puckz;
    drilltick();
    EXPECT_EQ(mstate.drillcounts[0], r.count) << std::hex << r.word << std::dec << " kind " << int(r.lastcall);
  }
  currentdrill = nullptr;
  currentdrillsize = 0;
  harnessstop();
}

TEST(MatchTick, BusyOutlivesTheTickWhileTheContactEventsLastOne) {
  clearmatchworld();
  actor &a = actors[3];
  a.active = 1;
  motionrecord &m = actormotion(&a);
  m.flags = mf_busy | mf_netcontact | mf_boardcontact | mf_slide2 | mf_contact;
  clearmotionflags();
  EXPECT_EQ(m.flags, mf_busy | mf_slide2 | mf_contact);
  clearmotionflags();
  EXPECT_NE(m.flags & mf_busy, 0u);  // still busy a tick later
  // The bits have no other meaning.
  for (uint32_t bit : {uint32_t(mf_busy), uint32_t(mf_netcontact), uint32_t(mf_boardcontact)})
    for (uint32_t other : {uint32_t(mf_slide1), uint32_t(mf_slide2), uint32_t(mf_contact), uint32_t(mf_setpiece),
                           uint32_t(mf_chooserstarted), uint32_t(mf_driftoff), uint32_t(mf_aioverlay)})
      EXPECT_EQ(bit & other, 0u);
}

// A player's puck moves as he does: it takes his speed and heading each tick,
// while the referee's puck keeps its own.
TEST(MatchTick, TheCarriedPuckTakesItsHoldersSpeedAndHeading) {
  harnessstart();
  playon();
  actor &h = actors[4];
  puckactor->holder = 4;
  h.speed = 7.5f;
  h.heading = 0x1234;
  harnesstick(plaintick());
  EXPECT_EQ(puckactor->speed, h.speed);
  EXPECT_EQ(puckactor->heading, h.heading);
  puckactor->holder = int8_t(refindex);
  puckactor->speed = 0.0f;
  puckactor->heading = 5;
  refereeactor->speed = 3.0f;
  refereeactor->heading = 0x2000;
  harnesstick(plaintick());
  EXPECT_NE(puckactor->heading, refereeactor->heading);
  harnessstop();
}
