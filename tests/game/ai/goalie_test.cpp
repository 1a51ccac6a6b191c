// The goalie state: the end's status word, the save arc, the rush read, the
// steal, the hold limit, dump-ins, the reaction delay and the dead puck.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/passes.h"
#include "ai/requests.h"
#include "ai/skillbands.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "fixmath.h"

namespace {

std::vector<int32_t> rowsplayed;

animstate *spyplay(actor *, int32_t row, int32_t, float, int32_t, int32_t, int32_t) {
  rowsplayed.push_back(row);
  return nullptr;
}

struct goalie : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearshotstate();
    setlevel(3);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    aim.aiticks = 1;
    aim.lastman = {-1, -1};
    aim.mostadvanced = {-1, -1};
    rowsplayed.clear();
    aisvc.playfigureanim = spyplay;
    for (int32_t i = 0; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      a.attr.fill(40);
      a.controller = -1;
      a.ring[0] = uint8_t(i % 6 == 0 ? bs_goalie : bs_defd);
      a.ringtop = 0;
      placeactor(i, -1800 + 300 * (i % 6), i < 6 ? 1500 : -1500);
    }
    // The home goalie in his crease at -z, the away goalie at +z.
    placeactor(0, 0, -rink.goalline + 100).facing = 0;
    placeactor(6, 0, rink.goalline - 100).facing = int16_t(0x8000);
    teams[0].nearestdist = teams[1].nearestdist = 3000;
    loosepuck(0, 0, 0.0f, 0.0f);
  }
  void TearDown() override {
    clearshotstate();
    rowsplayed.clear();
    aiscenetest::TearDown();
  }
  static void setlevel(int32_t level) { gdput32(gd_options, (optionsword() & ~(3u << 14)) | uint32_t(level) << 14); }
  static actor &home() { return actors[0]; }
  static uint32_t &word(int32_t end = 0) { return aim.goalieflags[size_t(end)]; }
  static void loosepuck(int32_t x, int32_t z, float vx, float vz) {
    placeactor(puckindex, x, z, int32_t(vx * 65536.0f), int32_t(vz * 65536.0f));
    puckactor->speed = std::sqrt(vx * vx + vz * vz);
    puckactor->prevfz = puckactor->fz;
    givepuck(-1);
    for (int32_t i = 0; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      a.puckdist = fixdist(a.x - x, a.z - z);
    }
  }
  // The last order sent to the actor.
  static const movegoal *lastorder(int32_t i) {
    for (auto it = aispies.skates.rbegin(); it != aispies.skates.rend(); ++it)
      if (it->actor == i) return &it->order;
    return nullptr;
  }
};

// ---- the status word ---------------------------------------------------------------

TEST_F(goalie, StatusMarksNetAndCrease) {
  actor &g = home();
  int32_t gl = rink.goalline;
  struct row {
    const char *what;
    int32_t x, z;
    bool nearnet, crease;
  };
  const std::vector<row> rows = {
      {"on the net point", 0, -(gl - 24), true, true},
      {"287 out", 0, -(gl - 24) + 287, true, true},
      {"288 out", 0, -(gl - 24) + 288, true, false},
      {"191 across", 191, -(gl - 100), true, true},
      {"192 across", 192, -(gl - 100), true, false},
      {"863 out", 0, -(gl - 24) + 863, true, false},
      {"864 out", 0, -(gl - 24) + 864, false, false},
      {"inside the net frame", 100, -(gl + 100), false, false},
      {"behind the net", 100, -(gl + 177), true, false},
      {"beside the net behind the line", 145, -(gl + 10), true, false},
      {"far behind and wide", 865, -(gl + 10), false, false},
  };
  for (const row &r : rows) {
    placeactor(0, r.x, r.z);
    goaliestatus(&g);
    EXPECT_EQ((word() & gf_nearnet) != 0, r.nearnet) << r.what;
    EXPECT_EQ((word() & gf_crease) != 0, r.crease) << r.what;
    EXPECT_NE(word() & gf_standing, 0u) << r.what;
  }
}

TEST_F(goalie, StatusReadsThePucksPath) {
  actor &g = home();
  int32_t gl = rink.goalline;
  // 50 ticks from the goal line, 150 across on arrival.
  loosepuck(-100, -(gl - 1000), 5.0f, -20.0f);
  goaliestatus(&g);
  EXPECT_NE(word() & gf_crossing, 0u);
  EXPECT_NE(word() & gf_central, 0u);
  EXPECT_FLOAT_EQ(aim.goalieplan[0].goallinex, 150.0f);
  // Wider than 200: crossing, not central (a new velocity is read again).
  loosepuck(0, -(gl - 1000), 6.0f, -24.0f);
  goaliestatus(&g);
  EXPECT_NE(word() & gf_crossing, 0u);
  EXPECT_EQ(word() & gf_central, 0u);
  // More than 100 ticks away, moving away, or stopped: nothing; a stopped puck drops the plan.
  for (auto [z, vz] : {std::pair{-(gl - 2100), -20.0f}, std::pair{-(gl - 1000), 20.0f}, std::pair{-(gl - 1000), 0.0f}}) {
    aim.goalieplan[0].entry = 5;
    word() |= gf_scheduled;
    loosepuck(0, z, 0.0f, vz);
    goaliestatus(&g);
    EXPECT_EQ(word() & (gf_crossing | gf_central | gf_scheduled), 0u) << z << " " << vz;
    EXPECT_EQ(aim.goalieplan[0].entry, -1);
  }
  // The same velocity keeps the plan.
  loosepuck(0, -(gl - 1000), 0.0f, -20.0f);
  goaliestatus(&g);
  aim.goalieplan[0].entry = 7;
  word() |= gf_scheduled;
  goaliestatus(&g);
  EXPECT_EQ(aim.goalieplan[0].entry, 7);
  EXPECT_NE(word() & gf_scheduled, 0u);
  // The situation word of the attacked end is this word.
  EXPECT_EQ(aisituationword(0), word());
}

// ---- the save arc ------------------------------------------------------------------

TEST_F(goalie, ArcSpotAgainstThePoint) {
  int32_t gl = rink.goalline, nz = gl - 24;
  struct row {
    const char *what;
    int32_t x, z;  // for the end at -z; mirrored for the other end
    uint32_t flags;
    int32_t spotx, spotdepth;  // spot x and its depth out from the net point (-1: behind, at the net point)
  };
  const std::vector<row> rows = {
      {"2000 out: an eighth", 0, -nz + 2000, 0, 0, 250},
      {"far out: at most 456", 0, -nz + 4000, 0, 0, 456},
      {"close: at least 144", 0, -nz + 400, 0, 0, 144},
      {"coming out: a quarter", 0, -nz + 1600, gf_comeout, 0, 400},
      {"the other half: 384", 0, 100, 0, 0, 384},
      {"behind the goal line", -50, -(gl + 60), 0, -144, -1},
      {"behind the goal line, other side", 50, -(gl + 60), 0, 144, -1},
  };
  for (int32_t end = 0; end < 2; end++) {
    actor &g = actors[end == 0 ? 0 : 6];
    int32_t sign = end == 0 ? 1 : -1;
    for (const row &r : rows) {
      aispies.skates.clear();
      word(end) = r.flags;
      goalieposition(&g, sign * r.x, sign * r.z);
      const movegoal *o = lastorder(g.index);
      ASSERT_NE(o, nullptr) << r.what;
      EXPECT_EQ(o->kind, 1) << r.what;
      EXPECT_EQ(o->speedclass, 1) << r.what;
      int32_t depth = r.spotdepth < 0 ? 0 : r.spotdepth;
      EXPECT_EQ(o->point[0], sign * r.spotx) << r.what << " end " << end;
      EXPECT_EQ(o->point[1], sign * (-nz + depth)) << r.what << " end " << end;
    }
  }
}

TEST_F(goalie, CentreLineCountsForTheNegativeEnd) {
  int32_t nz = rink.goalline - 24;
  // For the end at -z the centre line is its own half: a deep point (capped).
  goalieposition(&home(), 0, 0);
  EXPECT_EQ(lastorder(0)->point[1], -nz + 456);
  // For the end at +z it is the other half: the fixed 384.
  goalieposition(&actors[6], 0, 0);
  EXPECT_EQ(lastorder(6)->point[1], nz - 384);
}

TEST_F(goalie, ArcDepthInShootoutsAndRushes) {
  actor &g = home();
  int32_t nz = rink.goalline - 24;
  // A penalty shot doubles the depth near the centre line (within the bounds).
  mstate.penaltyshot = 1;
  goalieposition(&g, 0, -600);
  EXPECT_EQ(lastorder(0)->point[1], -nz + 840);
  goalieposition(&g, 0, -800);  // beyond half the blue line: not doubled
  EXPECT_EQ(lastorder(0)->point[1], -nz + (nz - 800) / 8);
  mstate.penaltyshot = 0;
  // A carrier past the last man: a quarter more, a half with a rush read far.
  actor &c = placeactor(9, 0, -nz + 1600);
  givepuck(9);
  actor &last = placeactor(2, 300, -nz + 2000);
  aim.lastman[0] = int16_t(last.index);
  word() = 0;
  goalieposition(&g, 0, c.z);
  EXPECT_EQ(lastorder(0)->point[1], -nz + 250);
  word() = gf_rushread | gf_comeout;
  goalieposition(&g, 0, c.z);
  EXPECT_EQ(lastorder(0)->point[1], -nz + 600);
  // A breakaway counts as past.
  placeactor(2, 300, -nz + 1000);
  c.ring[c.ringtop & 7] = uint8_t(bs_breakaway);
  word() = 0;
  goalieposition(&g, 0, c.z);
  EXPECT_EQ(lastorder(0)->point[1], -nz + 250);
}

TEST_F(goalie, FacingStaysWithinTheArc) {
  actor &g = home();
  int32_t nz = rink.goalline - 24;
  // A point far to the side: out of the crease the goalie turns at most 10012.
  placeactor(0, 0, -nz + 400);
  word() = 0;
  goalieposition(&g, 2000, -nz + 100);
  steerfields s = loadsteer(&g);
  EXPECT_NE(s.flags0 & 0x40, 0);
  EXPECT_EQ(s.facingangle, 10012);
  // In the crease the limit follows the point's angle from the spot, at most 8192.
  placeactor(0, 0, -nz + 50);
  word() = gf_crease;
  goalieposition(&g, 2000, -nz + 100);
  EXPECT_EQ(loadsteer(&g).facingangle, 8192);
  // Straight out needs no limit.
  goalieposition(&g, 0, -nz + 2000);
  EXPECT_EQ(loadsteer(&g).facingangle, 0);
}

// ---- the rush read, the steal ------------------------------------------------------

TEST_F(goalie, RushIsReadOncePerRush) {
  actor &g = home();
  int32_t r10 = getrating(&g, 10), r3 = getrating(&g, 3);
  struct row {
    const char *what;
    int32_t level;
    std::vector<std::pair<int32_t, int32_t>> draws;
    uint32_t want;
  };
  int32_t t2 = 40 - 2 * r3;
  const std::vector<row> rows = {
      {"band 3: one draw, out far", 3, {{44, r10 - 7}}, gf_comeout | gf_rushread},
      {"band 3: one draw, stays in", 3, {{44, r10 - 6}}, gf_rushread},
      {"band 2: the second draw", 2, {{44, r10 - 6}, {200, t2 - 1}}, gf_rushread | gf_rush2},
      {"band 2: the second draw missed", 2, {{44, r10 - 6}, {200, t2}}, gf_rushread},
      {"band 0: 40 more", 0, {{44, r10 - 6}, {200, t2 + 39}}, gf_rushread | gf_rush2},
  };
  for (const row &r : rows) {
    setlevel(r.level);
    word() = 0;
    loosepuck(600, -2500, 0.0f, 0.0f);
    for (auto d : r.draws) aispies.rands.push_back(d);
    stategoalie(&g);
    EXPECT_EQ(word() & (gf_comeout | gf_rushread | gf_rush2), r.want) << r.what;
    EXPECT_TRUE(aispies.rands.empty()) << r.what;
    // Read: no more draws this rush.
    stategoalie(&g);
    EXPECT_EQ(word() & (gf_comeout | gf_rushread | gf_rush2), r.want) << r.what;
    // Out of the zone the read is forgotten.
    loosepuck(600, -1000, 0.0f, 0.0f);
    stategoalie(&g);
    EXPECT_EQ(word() & (gf_comeout | gf_rushread | gf_rush2), 0u) << r.what;
  }
}

// A skater pressing into the goalie is pushed the whole overlap and stands
// touching him, 144 from his centre: that is still within his reach.
TEST_F(goalie, TakesThePuckOffAnOpponentAtHisFeet) {
  actor &g = home();
  word() = gf_rushread;
  for (int32_t d : {143, 144, 145}) {
    actor &o = placeactor(9, 0, g.z + d);
    placeactor(puckindex, 0, g.z + d);
    givepuck(9);
    g.countdown = o.countdown = 0;
    g.puckdist = d;
    stategoalie(&g);
    if (d <= 144) {
      EXPECT_EQ(puckactor->holder, -1) << d;
      EXPECT_EQ(g.countdown, 4);
      EXPECT_EQ(o.countdown, 8);
    } else {
      EXPECT_EQ(puckactor->holder, 9);
    }
  }
}

// ---- the puck in the goalie's hands ------------------------------------------------

TEST_F(goalie, HoldingTooLongOrTooFarOutIsWhistled) {
  actor &g = home();
  struct row {
    const char *what;
    int32_t z;
    int32_t held;  // clock units since the hold began
    bool called;
  };
  int32_t gl = rink.goalline;
  const std::vector<row> rows = {
      {"in the crease, just taken", -(gl - 100), 0, false},
      {"in the crease, the limit not passed", -(gl - 100), 35000, false},
      {"in the crease, the limit passed", -(gl - 100), 35001, true},
      {"3311 from the centre line", -3311, 0, true},
      {"3312 from the centre line", -3312, 0, false},
  };
  for (const row &r : rows) {
    clearpenalties();
    mstate.lastcall = 0;
    mstate.gameclock = 100000;
    placeactor(0, 0, r.z);
    placeactor(puckindex, 0, r.z);
    givepuck(0);
    puckactor->speed = 5.0f;
    word() = gf_rushread;
    // A pass of his own already asked for: no pass decision this tick.
    passreq().state = pp_pending;
    passreq().passer = 0;
    aiof(&g).decisiontimer = mstate.gameclock - r.held + 30000;
    stategoalie(&g);
    EXPECT_EQ(mstate.lastcall == ik_covered, r.called) << r.what;
    if (r.called) {
      EXPECT_FLOAT_EQ(puckactor->speed, 0.0f) << r.what;
    }
  }
  clearpenalties();
  passreq().state = 0;
  // Without the puck the limit starts again, once somebody else has touched
  // it: a puck he left lying for a team-mate still counts as held.
  givepuck(-1);
  const int16_t toucher = mstate.lasttoucher;
  mstate.lasttoucher = 0;
  aiof(&g).decisiontimer = mstate.gameclock + 1000;
  stategoalie(&g);
  EXPECT_EQ(aiof(&g).decisiontimer, mstate.gameclock + 1000) << "left where he dropped it";
  mstate.lasttoucher = 7;
  stategoalie(&g);
  EXPECT_EQ(aiof(&g).decisiontimer, mstate.gameclock + 30000);
  mstate.lasttoucher = toucher;
}

TEST_F(goalie, EnteringHisStateAgainWithThePuckKeepsTheHoldLimitRunning) {
  // His pass play ends when a pass of his never leaves the stick, and he
  // enters his state again: with the puck still his the limit runs on, so
  // failed passes do not let him hold it for ever.  Without the puck the
  // entry starts it again.
  actor &g = home();
  int32_t gl = rink.goalline;
  struct row {
    const char *what;
    bool holds;
    bool restarted;
  };
  const row rows[] = {
      {"holding the puck in live play", true, false},
      {"without the puck", false, true},
  };
  for (const row &r : rows) {
    clearpenalties();
    mstate.lastcall = 0;
    mstate.gameclock = 100000;
    placeactor(0, 0, -(gl - 100));
    placeactor(puckindex, 0, -(gl - 100));
    givepuck(r.holds ? 0 : -1);
    mstate.lasttoucher = 7;
    word() = gf_rushread;
    passreq().state = pp_pending;
    passreq().passer = 0;
    aiof(&g).decisiontimer = mstate.gameclock + 5000;
    g.flags |= af_justentered;
    scriptrand({{44, 20}});  // the entry clears his status: the rush is read again
    stategoalie(&g);
    EXPECT_EQ(aiof(&g).decisiontimer == mstate.gameclock + 30000, r.restarted) << r.what;
  }
  clearpenalties();
  passreq().state = 0;
}

// ---- dump-ins ----------------------------------------------------------------------

TEST_F(goalie, DumpInBehindTheNet) {
  actor &g = home();
  struct row {
    const char *what;
    float vx;
    bool stop;
    int32_t x;
  };
  // A clearing shot of the other team from (-1000, -2000), 20 a tick along z.
  const std::vector<row> rows = {
      {"straight at the net: crosses at x = 0, never stopped", 0.0f, false, 0},
      {"wide of the boards' corner: stopped", -8.0f, true, -1909},
      {"not wide enough", -3.0f, false, 0},
  };
  for (const row &r : rows) {
    word() = gf_rushread;
    aim.dumpinx = 0;
    g.flags3 = 0;
    loosepuck(r.vx == 0.0f ? 0 : -1000, -2000, r.vx, -20.0f);
    shotphase = uint8_t(sp_clearance);
    mstate.lasttoucher = 9;
    aim.shottimer = 10;
    aispies.skates.clear();
    stategoalie(&g);
    EXPECT_EQ((word() & gf_dumpin) != 0, r.stop) << r.what;
    if (!r.stop) continue;
    EXPECT_EQ(aim.dumpinx, r.x) << r.what;
    EXPECT_NE(g.flags3 & g3_dumpout, 0) << r.what;
    // Toward the stop point behind the net on the puck's side.
    const movegoal *o = lastorder(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->point[0], -48) << r.what;
    EXPECT_EQ(o->point[1], -(rink.halflength - 72)) << r.what;
    EXPECT_FLOAT_EQ(goalietopspeed(&g), topspeed());
  }
}

// ---- the reaction delay --------------------------------------------------------------

TEST_F(goalie, ReactionDelayCountsDownAtLeastOneATick) {
  actor &g = home();
  loosepuck(600, -2500, 0.0f, 0.0f);
  for (int32_t ticks : {0, 1, 3}) {
    aim.aiticks = ticks;
    word() = gf_rushread | gf_delay;
    aiof(&g).positiontimer = 10;
    stategoalie(&g);
    EXPECT_EQ(aiof(&g).positiontimer, 10 - std::max(2 * ticks, 1)) << ticks;
    EXPECT_NE(word() & gf_delay, 0u);
  }
  aim.aiticks = 0;
  aiof(&g).positiontimer = 1;
  stategoalie(&g);
  EXPECT_EQ(word() & gf_delay, 0u);
}

TEST_F(goalie, ReactionDelayStartsByBand) {
  actor &g = home();
  struct row {
    const char *what;
    int32_t level;
    std::vector<std::pair<int32_t, int32_t>> draws;
    int32_t delay;  // 0 none
  };
  const std::vector<row> rows = {
      {"band 0, taken", 0, {{100, 24}, {10, 9}}, 11},
      {"band 0, missed", 0, {{100, 25}}, 0},
      {"band 1, taken", 1, {{100, 14}, {6, 0}}, 2},
      {"band 1, missed", 1, {{100, 15}}, 0},
      {"band 2, taken", 2, {{100, 4}, {3, 2}}, 3},
      {"band 2, missed", 2, {{100, 5}}, 0},
      {"band 3: never", 3, {}, 0},
  };
  for (const row &r : rows) {
    setlevel(r.level);
    placeactor(9, 600, -2500);
    placeactor(puckindex, 600, -2500);
    givepuck(9);
    g.puckdist = 2000;
    word() = gf_rushread;
    aiof(&g).positiontimer = 0;
    for (auto d : r.draws) aispies.rands.push_back(d);
    stategoalie(&g);
    EXPECT_TRUE(aispies.rands.empty()) << r.what;
    EXPECT_EQ((word() & gf_delay) != 0, r.delay != 0) << r.what;
    if (r.delay != 0) {
      EXPECT_EQ(aiof(&g).positiontimer, r.delay) << r.what;
    }
  }
  // A human controller on the team holds the delay back.
  setlevel(0);
  word() = gf_rushread;
  actors[3].controller = 0;
  stategoalie(&g);
  EXPECT_EQ(word() & gf_delay, 0u);
  actors[3].controller = -1;
}

// ---- the dead puck ---------------------------------------------------------------

TEST_F(goalie, DeadPuckSendsHimHomeAndPlaysHisReaction) {
  actor &g = home();
  placeactor(0, 500, -3000);
  mstate.playflags[0] |= pf_stopped;
  word() = gf_rushread;
  aim.reactionrow[0] = 2331;
  stategoalie(&g);
  const movegoal *o = lastorder(0);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->point[0], 0);
  EXPECT_EQ(o->point[1], -(rink.goalline - 96));
  EXPECT_EQ(o->speedclass, 2);
  EXPECT_EQ(loadsteer(&g).facingangle, 0);
  EXPECT_EQ(rowsplayed, std::vector<int32_t>{2331});
  EXPECT_EQ(aim.reactionrow[0], 0);
}

// ---- the human goalie --------------------------------------------------------------

struct humangoalietest : goalie {
  void SetUp() override {
    goalie::SetUp();
    controlreset();
    clearhumanscratch();
    setcontroller(&home(), 5);
    gdput32(gd_setup, setupword() | 0x40u);  // the home team plays its goalie by hand
  }
  void TearDown() override {
    setcontroller(&home(), -1);
    controlreset();
    clearhumanscratch();
    goalie::TearDown();
  }
};

TEST_F(humangoalietest, ButtonsChooseTheStep) {
  actor &g = home();
  int32_t gz = g.z;
  struct row {
    const char *what;
    int32_t buttons;
    int32_t puckz;
    int32_t row;  // the row started, 0 none
  };
  const std::vector<row> rows = {
      {"square", 0x08, gz + 300, 1850},
      {"freeze a puck at his feet", 0x04, gz + 90, 1552},
      {"no button: skates from the stick", 0, gz + 300, 0},
  };
  for (const row &r : rows) {
    loosepuck(0, r.puckz, 0.0f, 0.0f);
    word() = gf_rushread;
    g.flags &= uint8_t(~af_animlocked);
    hslots.prevbuttons[5] = r.buttons;
    rowsplayed.clear();
    stategoalie(&g);
    if (r.row == 0) {
      EXPECT_TRUE(rowsplayed.empty()) << r.what;
      const movegoal *o = lastorder(0);
      ASSERT_NE(o, nullptr) << r.what;
      EXPECT_EQ(o->kind, 0) << r.what;  // the stick is centred: he stops
    } else {
      EXPECT_EQ(rowsplayed, std::vector<int32_t>{r.row}) << r.what;
    }
    EXPECT_EQ(word() & gf_outofnet, 0u) << r.what;
    EXPECT_TRUE(ishuman(&g)) << r.what;
  }
}

TEST_F(humangoalietest, WithoutManualGoalieTheControllerMovesOn) {
  actor &g = home();
  gdput32(gd_setup, setupword() & ~0x40u);
  loosepuck(0, g.z + 300, 0.0f, 0.0f);
  word() = gf_rushread;
  stategoalie(&g);
  EXPECT_FALSE(ishuman(&g));
  EXPECT_LT(g.controller, 0);
}

TEST_F(humangoalietest, FarOutOfHisNetHePlaysAsTheComputer) {
  actor &g = home();
  placeactor(0, 0, -1000);  // nearer than the blue line to the centre
  placeactor(9, 500, 2000);
  placeactor(puckindex, 500, 2000);
  givepuck(9);
  word() = 0;
  hslots.prevbuttons[5] = 0x08;
  rowsplayed.clear();
  stategoalie(&g);
  EXPECT_NE(word() & gf_outofnet, 0u);
  EXPECT_TRUE(rowsplayed.empty());  // the buttons are not read
}

}  // namespace
