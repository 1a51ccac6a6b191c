// Faceoffs: the formation and its remaps, the line-up, the centres'
// countdowns and swings, the violation, the draw and the outlet pass.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/faceoffs.h"
#include "ai/goalie.h"
#include "ai/playutil.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"

namespace {

void setlevel(int32_t level) { gdput32(gd_options, (optionsword() & ~(3u << 14)) | uint32_t(level) << 14); }

struct faceoffs : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    actors[refindex].steer = refindex;
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].figure = -1;
    actors[refindex].figure = -1;
  }
  void TearDown() override {
    mstate.playflags = {};
    ruleflags() = 0;
    hslots.handovertime = {0, 0};
    faceoffstatus() = 0;
    aiscenetest::TearDown();
  }
};

TEST_F(faceoffs, FormationEntriesByStrengthZoneAndSide) {
  struct row {
    int32_t actor;     // home 0..5 attack +z, away 6..11 attack -z
    int32_t players;   // on the ice, the goalie included
    int32_t spotx, spotz;
    int32_t entry;
  } rows[] = {
      // Six at the home team's own dot, side -1: the defence splits, one
      // wide and one in the slot; the forwards keep their places.
      {1, 6, -1056, -3312, 5}, {2, 6, -1056, -3312, 7}, {5, 6, -1056, -3312, 2},
      {3, 6, -1056, -3312, 1}, {4, 6, -1056, -3312, 0},
      // The same end on the other side.
      {1, 6, 1056, -3312, 6}, {2, 6, 1056, -3312, 5}, {3, 6, 1056, -3312, 1}, {5, 6, 1056, -3312, 2},
      // The attacked dot.
      {5, 6, 1056, 3312, 6}, {2, 6, 1056, 3312, 2}, {4, 6, 1056, 3312, 0}, {3, 6, 1056, 3312, 1},
      {1, 6, 1056, 3312, 5},
      {3, 6, -1056, 3312, 7}, {1, 6, -1056, 3312, 1}, {2, 6, -1056, 3312, 5}, {4, 6, -1056, 3312, 0},
      // Centre ice: the plain formation.
      {1, 6, 0, 0, 3}, {2, 6, 0, 0, 4}, {3, 6, 0, 0, 1}, {4, 6, 0, 0, 0}, {5, 6, 0, 0, 2},
      // Five players, side -1: the left wing takes the right wing's place.
      {3, 5, -1056, 1152, 2}, {3, 5, 1056, 1152, 1},
      // Four players at an end-zone dot; not in the neutral zone.
      {2, 4, 1056, 3312, 5}, {1, 4, 1056, 3312, 1}, {5, 4, 1056, 3312, 2},
      {1, 4, -1056, 3312, 5}, {2, 4, -1056, 3312, 2}, {3, 4, -1056, 3312, 1},
      {2, 4, 1056, 1152, 4},
      // The away team sees the rink mirrored: +z is its own end, +x its side -1.
      {8, 6, 1056, 3312, 7}, {7, 6, 1056, 3312, 5}, {11, 6, 1056, 3312, 2},
  };
  for (const row &r : rows) {
    actor &a = actors[size_t(r.actor)];
    actorteam(&a).onice = int16_t(r.players);
    setfaceoffspot(r.spotx, r.spotz);
    EXPECT_EQ(formationentry(&a), r.entry)
        << "actor " << r.actor << " players " << r.players << " spot " << r.spotx << "," << r.spotz;
  }
}

TEST_F(faceoffs, PlacesAreNegatedForTheTeamAttackingMinusZ) {
  setfaceoffspot(0, 0);
  int32_t out[2];
  faceoffspot(&actors[3], out);  // home left wing
  EXPECT_EQ(out[0], -768);
  EXPECT_EQ(out[1], -144);
  faceoffspot(&actors[9], out);  // away left wing
  EXPECT_EQ(out[0], 768);
  EXPECT_EQ(out[1], 144);
  // The order faces the play target and waits at precision class 3.
  ASSERT_FALSE(aispies.skates.empty());
  EXPECT_EQ(aispies.skates.back().order.arrival, 3);
  EXPECT_EQ(aispies.skates.back().order.speedclass, 1);
  // The facing target looks from the place at the dot.
  EXPECT_EQ(loadsteer(&actors[9]).facingangle, int16_t(playutil::angleto(768, 144, 0, 0)));
  EXPECT_NE(loadsteer(&actors[9]).flags0 & rm_arrival, 0);
}

TEST_F(faceoffs, SetupPutsThePuckInTheRefereesHandAndStacksTheStates) {
  setfaceoffspot(1056, -3312);
  hslots.handovertime = {500, 600};
  for (int32_t i = 0; i < playercount; i++) setstate(&actors[size_t(i)], positionstate(actors[size_t(i)].position));
  faceoffsetup();
  const actor &p = *puckactor;
  EXPECT_EQ(p.holder, refindex);
  EXPECT_EQ(p.fx, 1056.0f);
  EXPECT_EQ(p.fy, 192.0f);
  EXPECT_EQ(p.fz, -3312.0f);
  EXPECT_TRUE(whistleset());
  EXPECT_EQ(flowflags() & ff_playstopped, ff_playstopped);
  EXPECT_FALSE(contactenabled());
  EXPECT_EQ(hslots.handovertime[0], -1);
  EXPECT_EQ(hslots.handovertime[1], -1);
  // The centre takes the draw over his chase; the others line up; the goalie stays.
  for (int32_t team = 0; team < 2; team++) {
    actor &c = actors[size_t(team * 6 + 4)];
    EXPECT_EQ(currentstate(&c), bs_faceoffpl);
    popstate(&c);
    EXPECT_EQ(currentstate(&c), bs_nearest);
    EXPECT_EQ(currentstate(&actors[size_t(team * 6 + 1)]), bs_faceoff);
    EXPECT_EQ(currentstate(&actors[size_t(team * 6)]), bs_goalie);
  }
  // The referee beside the dot, on the side away from the boards' centre.
  const actor &r = *refereeactor;
  EXPECT_EQ(r.x, 1056 + 144);
  EXPECT_EQ(r.z, -3312);
  EXPECT_EQ(currentstate(&r), bs_rfaceoff);
  // The home right defence goes to the slot: entry 5 (the own dot, side +1).
  EXPECT_EQ(actors[2].x, 1056 + faceoffformation[5][0]);
  EXPECT_EQ(actors[2].z, -3312 + faceoffformation[5][1]);
}

TEST_F(faceoffs, CentresCountDownAndTheComputerSwingsTowardItsOwnEnd) {
  actor &home = actors[4], &away = actors[10];
  setstate(&home, bs_faceoffpl);
  setstate(&away, bs_faceoffpl);
  mstate.playflags[0] |= pf_stopped;
  flowflags() |= ff_playstopped;
  puckactor->fy = 192.0f;
  puckactor->holder = refindex;  // not dropped yet: the swings only fidget
  statefaceoffpl(&home);
  EXPECT_EQ(aiof(&home).decisiontimer, 40);
  scriptrand({{10, 7}});
  statefaceoffpl(&away);
  EXPECT_EQ(aiof(&away).decisiontimer, 37);
  // One a tick while the puck is high, two once it is low.
  statefaceoffpl(&home);
  EXPECT_EQ(aiof(&home).decisiontimer, 39);
  puckactor->fy = 6.0f;
  statefaceoffpl(&home);
  EXPECT_EQ(aiof(&home).decisiontimer, 37);
  // Below 0 the countdown reloads and the centre swings: direction 4 for the
  // team attacking +z, 0 for the other.
  aiof(&home).decisiontimer = 1;
  scriptrand({{10, 3}});
  statefaceoffpl(&home);
  EXPECT_EQ(aiof(&home).decisiontimer, 13);
  EXPECT_EQ(aim.swingdirection[0], 4);
  aiof(&away).decisiontimer = 0;
  scriptrand({{10, 0}});
  statefaceoffpl(&away);
  EXPECT_EQ(aim.swingdirection[1], 0);
}

TEST_F(faceoffs, OnlyAHumanCentreAtSkillTwoOrThreeIsWavedOut) {
  struct row {
    int32_t level;
    bool human;
    bool drawn;  // the violation roll is asked for
  } rows[] = {{0, true, false}, {1, true, false}, {2, true, true}, {3, true, true}, {3, false, false}};
  for (const row &r : rows) {
    clearaistate();
    faceoffstatus() = 0;
    setlevel(r.level);
    actor &c = actors[4];
    c.position = 4;
    actors[3].position = 3;
    c.flags = uint8_t(af_attackplus | (r.human ? af_hold : 0));
    c.flags &= uint8_t(~af_animlocked);
    mstate.playflags[0] |= pf_stopped;
    aim.earlyswings[0] = 4;
    puckactor->holder = refindex;
    airequest order{};
    order.modifier = 2;
    if (r.drawn) scriptrand({{400, 0}});
    EXPECT_EQ(faceoffswing(&c, &order), r.drawn ? 1 : 0) << "level " << r.level;
    EXPECT_EQ(aim.violationmark, r.drawn ? 1 : 0) << "level " << r.level;
    EXPECT_EQ(faceoffstatus(), r.drawn ? 1 : 0) << "level " << r.level;
    if (r.drawn) {
      // The team-mate with the best faceoff rating becomes the centre.
      EXPECT_NE(c.position, 4);
      EXPECT_EQ(currentstate(&c), bs_gotofo);
    } else {
      EXPECT_EQ(aim.swingdirection[0], 2);
    }
    for (int32_t i = 0; i < 6; i++) actors[size_t(i)].position = int16_t(i);
  }
}

TEST_F(faceoffs, SwingKeysScaleAndUnknownRowsHaveNone) {
  int32_t a, b, c, d;
  swingkeyframes(529, &a, &b, &c, &d);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 9);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(d, 12);
  swingkeyframes(540, &a, &b, &c, &d);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(d, 14);
  swingkeyframes(3, &a, &b, &c, &d);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, -1);
}

TEST_F(faceoffs, SwingRowsFollowTheTeamAndTheHand) {
  // Straight back toward the own end is the same draw for both teams.
  EXPECT_EQ(swingrow(&actors[4], 4), 529);
  EXPECT_EQ(swingrow(&actors[10], 0), 529);
  // A left-handed centre draws the mirrored diagonal.
  EXPECT_EQ(swingrow(&actors[4], 3), 527);
  actors[4].attr[13] = 1;
  EXPECT_EQ(swingrow(&actors[4], 3), 528);
}

TEST_F(faceoffs, ACentreOutsideItsWindowLosesTheDraw) {
  // The other centre is not swinging: his chance is 0 and the swinging
  // centre wins with a single draw.
  actor &s = actors[4];
  swingrecord rec{};
  rec.centre = &s;
  rec.row = 529;
  swingkeyframes(529, &rec.keys[0], &rec.keys[1], &rec.keys[2], &rec.keys[3]);
  rec.frame = rec.keys[1];
  scriptrand({{100 - getmodelrating(&s, 14), 0}});
  drawcontest(rec);
  EXPECT_EQ(aim.faceoffwinner, 4);
  EXPECT_EQ(actors[10].countdown, 10);
}

TEST_F(faceoffs, TheSwingTakesThePuckAndTheOutletGoesOutWithoutATeamMate) {
  // Nobody but the two centres (and goalies, who never take an outlet).
  for (int32_t i : {1, 2, 3, 5, 7, 8, 9, 11}) actors[size_t(i)].active = 0;
  actor &c = actors[4];
  setstate(&c, bs_faceoffpl);
  setstate(&actors[10], bs_faceoffpl);
  puckactor->holder = -1;
  puckactor->fy = 6.0f;
  aim.swingdirection[0] = 4;
  scriptrand({{100 - getmodelrating(&c, 14), 0}});
  swingwithoutrow(&c, 529);
  EXPECT_EQ(aim.faceoffwinner, 4);
  EXPECT_TRUE(contactenabled());
  const passrequest &p = passreq();
  EXPECT_EQ(p.kind, pk_special);
  EXPECT_EQ(p.passer, 4);
  EXPECT_EQ(p.receiver, -1);
  EXPECT_EQ(puckactor->speed, 75.0f);
  EXPECT_EQ(puckactor->heading, int16_t(4 * 8192));
  EXPECT_EQ(actors[10].countdown, 15);
  // Both centres left the faceoff.
  EXPECT_NE(currentstate(&c), bs_faceoffpl);
  EXPECT_NE(currentstate(&actors[10]), bs_faceoffpl);
}

TEST_F(faceoffs, TheOtherSkatersWaitUntilPlayRunsAndContactIsEnabled) {
  actor &w = actors[3];
  setstate(&w, bs_defd);
  pushstate(&w, bs_faceoff);
  flowflags() |= ff_playstopped;
  setfaceoffspot(0, 0);
  statefaceoff(&w);
  EXPECT_EQ(currentstate(&w), bs_faceoff);
  flowflags() &= uint8_t(~ff_playstopped);
  statefaceoff(&w);
  EXPECT_EQ(currentstate(&w), bs_faceoff);
  setcontactenabled(true);
  statefaceoff(&w);
  EXPECT_EQ(currentstate(&w), bs_defd);
}

TEST_F(faceoffs, TheGoalieWaitsInFrontOfHisNetUntilTheRefereeIsAtTheDot) {
  mstate.playflags[0] |= pf_stopped;
  setstate(refereeactor, bs_refnorm);
  int32_t out[2];
  faceoffspot(&actors[0], out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], -(rink.goalline - 144));
  faceoffspot(&actors[6], out);
  EXPECT_EQ(out[1], rink.goalline - 144);
}

}  // namespace
