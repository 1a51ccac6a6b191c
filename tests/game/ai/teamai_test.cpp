// The team AI tick and the team analysis.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/requests.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"

namespace {

struct teamtick : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearpossession();
    // Everybody on his own side, out of the way.
    for (int32_t i = 0; i < playercount; i++) placeactor(i, (i % 6) * 300 - 900, i < 6 ? -3000 : 3000);
  }
  void TearDown() override {
    clearpossession();
    aiscenetest::TearDown();
  }
};

TEST_F(teamtick, ElapsedTicksKeepTheRemainder) {
  aim.aiclock = 0;
  mstate.gameclock = 999;
  teamaitick();
  EXPECT_EQ(aim.aiticks, 3);
  EXPECT_EQ(aim.aiclock, 999);
  EXPECT_EQ(teamaitickstep(), 3);
  mstate.gameclock = 999 + 400;
  teamaitick();
  EXPECT_EQ(aim.aiticks, 1);
  EXPECT_EQ(aim.aiclock, 999 + 333);  // 67 kept for the next tick
  mstate.gameclock += 266;
  teamaitick();
  EXPECT_EQ(aim.aiticks, 1);
  EXPECT_EQ(aim.aiclock, mstate.gameclock);
  teamaitick();
  EXPECT_EQ(aim.aiticks, 0);
  // A clock that went back starts the count afresh.
  mstate.gameclock = 100;
  teamaitick();
  EXPECT_EQ(aim.aiticks, 0);
  EXPECT_EQ(aim.aiclock, 100);
}

TEST_F(teamtick, LockedTimeGrowsWhileLocked) {
  actors[3].flags |= af_animlocked;
  mstate.gameclock = 333;
  teamaitick();
  EXPECT_EQ(aiof(&actors[3]).lockedtime, 1);
  mstate.gameclock += 666;
  teamaitick();
  EXPECT_EQ(aiof(&actors[3]).lockedtime, 5);
  EXPECT_EQ(aiof(&actors[4]).lockedtime, -1);
  actors[3].flags &= uint8_t(~af_animlocked);
  teamaitick();
  EXPECT_EQ(aiof(&actors[3]).lockedtime, -1);
}

TEST_F(teamtick, PuckZoneWithItsLookAhead) {
  struct row {
    int32_t z, vz, home, away;
  };
  const row rows[] = {
      {-1412, 0, 0, 2}, {-1411, 0, 1, 1}, {1411, 0, 1, 1}, {1412, 0, 2, 0},
      {-1400, -12 << 12, 0, 2}, {1400, 12 << 12, 2, 0}, {1400, 11 << 12, 1, 1},
  };
  for (const row &r : rows) {
    placeactor(puckindex, 0, r.z, 0, r.vz);
    EXPECT_EQ(puckzone(0), r.home) << r.z << " " << r.vz;
    EXPECT_EQ(puckzone(1), r.away) << r.z << " " << r.vz;
  }
}

TEST_F(teamtick, TheOwnNetOnlyInTheOwnZone) {
  placeactor(puckindex, 0, -3000);
  teams[0].goalieslot = -1;
  teamaitick();
  EXPECT_EQ(teamaiof(0).netopening, 100);
  EXPECT_EQ(teamaiof(0).aimcode, 5);
  EXPECT_EQ(teamaiof(1).netopening, 0);
  EXPECT_EQ(teamaiof(1).aimcode, 5);
  placeactor(puckindex, 0, 0);
  teamaitick();
  EXPECT_EQ(teamaiof(0).netopening, 0);
  // The position maps.
  actors[4].position = -1;
  teamaitick();
  EXPECT_EQ(teamaiof(0).positionmap, (std::array<uint8_t, 6>{0, 1, 2, 3, 255, 5}));
  EXPECT_EQ(teamaiof(1).positionmap, (std::array<uint8_t, 6>{6, 7, 8, 9, 10, 11}));
}

TEST_F(teamtick, MostAdvancedAndLastMan) {
  // Home attacks +z: the most advanced has the largest look-ahead z.
  placeactor(3, 0, 1000);
  placeactor(4, 0, 900, 0, 300 << 11);  // 900 + 300 = 1200 ahead
  placeactor(5, 0, 1200);                // ties with 4: the earlier stays
  teamaitick();
  EXPECT_EQ(aim.mostadvanced[0], 4);
  EXPECT_EQ(aim.mostadvancedz[0], 1200);
  EXPECT_EQ(deepestattacker(0), &actors[4]);
  // Moving back counts no look-ahead.
  placeactor(4, 0, 900, 0, -(300 << 11));
  teamaitick();
  EXPECT_EQ(aim.mostadvanced[0], 5);
  // Away attacks -z.
  placeactor(9, 0, -1500, 0, -(100 << 11));
  teamaitick();
  EXPECT_EQ(aim.mostadvanced[1], 9);
  EXPECT_EQ(aim.mostadvancedz[1], -1600);
  // Nobody on the ice: the goalies' indexes.
  for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].flags2 |= af2_outofplay;
  teamaitick();
  EXPECT_EQ(aim.mostadvanced[0], 0);
  EXPECT_EQ(aim.mostadvanced[1], 6);
  EXPECT_EQ(aim.lastman[0], 0);
  EXPECT_EQ(aim.lastman[1], 6);
  EXPECT_EQ(rearmostskater(1), &actors[6]);
}

TEST_F(teamtick, LastManTies) {
  // Skaters only; the goalie is never the last man while one is on.
  for (int32_t i = 1; i < 6; i++) placeactor(i, 0, -500);
  for (int32_t i = 7; i < 12; i++) placeactor(i, 0, 500);
  teamaitick();
  EXPECT_EQ(aim.lastman[0], 5);  // a later tie replaces, attacking +z
  EXPECT_EQ(aim.lastman[1], 7);  // the earlier stays, attacking -z
  placeactor(2, 0, -600);
  placeactor(10, 0, 700);
  teamaitick();
  EXPECT_EQ(aim.lastman[0], 2);
  EXPECT_EQ(aim.lastman[1], 10);
  EXPECT_EQ(rearmostskater(0), &actors[2]);
}

TEST_F(teamtick, CrossIceOption) {
  int32_t blue = rink.blueline;
  givepuck(4);
  placeactor(4, 500, 0);
  for (int32_t i : {0, 1, 2, 3, 5}) placeactor(i, 100, -3000);
  teamaitick();
  EXPECT_EQ(aim.crossoption, -1);  // nobody on the other half across
  placeactor(0, -100, -4000);      // the goalie counts too
  teamaitick();
  EXPECT_EQ(aim.crossoption, 0);
  placeactor(1, -300, blue - 100);
  placeactor(3, -300, blue - 300);
  teamaitick();
  EXPECT_EQ(aim.crossoption, 1);   // the most advanced below the line
  placeactor(2, -200, blue + 500);
  placeactor(5, -200, blue + 300);
  teamaitick();
  EXPECT_EQ(aim.crossoption, 5);   // inside the zone, the nearest the line
  actors[5].flags |= af_animlocked;
  teamaitick();
  EXPECT_EQ(aim.crossoption, 2);
  givepuck(-1);
  teamaitick();
  EXPECT_EQ(aim.crossoption, -1);
}

TEST_F(teamtick, ShootingAngle) {
  int32_t g = rink.goalline;
  struct row {
    int32_t actor, x, d, puckx, open;
  };
  const row rows[] = {
      {4, 0, 960, 0, 0},        // straight in: no angle strictly above 0
      {4, 500, 960, 0, 1},
      {4, 1100, 960, 0, 1},     // below 50 degrees
      {4, 1200, 960, 0, 0},
      {4, -500, 960, 0, 1},
      {4, 0, 961, 1055, 1},     // beyond 960 the puck's x decides
      {4, 0, 961, 1056, 0},
      {4, 0, 1919, -1055, 1},
      {4, 0, 1920, 0, 0},
      {4, 500, 0, 0, 0},        // on the goal line
      {4, 500, -100, 0, 0},     // behind it
      {10, 500, 960, 0, 1},     // the away team at -z
      {10, 0, 961, 1055, 1},
  };
  for (const row &r : rows) {
    actor &a = actors[size_t(r.actor)];
    int32_t z = g - r.d;
    placeactor(r.actor, r.x, r.actor < 6 ? z : -z);
    placeactor(puckindex, r.puckx, 0);
    EXPECT_EQ(shootingangle(&a), r.open) << r.actor << " " << r.x << " " << r.d << " " << r.puckx;
  }
  // Only in the half the actor attacks.
  placeactor(4, 500, -(g - 960));
  EXPECT_EQ(shootingangle(&actors[4]), 0);
}

TEST_F(teamtick, CarrierAnalysis) {
  int32_t g = rink.goalline;
  givepuck(4);
  placeactor(4, 0, g - 900);
  placeactor(puckindex, 0, g - 900);
  placeactor(6, 0, g - 50);  // the opposing goalie: never in the scan
  teamaitick();
  EXPECT_EQ(aim.netlaneopen, 1);
  EXPECT_EQ(aim.shotopen, 0);  // straight in front of the net
  placeactor(9, 20, g - 400);
  mstate.gameclock += 333;
  teamaitick();
  EXPECT_EQ(aim.netlaneopen, 0);
  // An away carrier: his octants turn.
  givepuck(10);
  placeactor(10, 0, -(g - 900));
  placeactor(3, 0, -(g - 400));
  placeactor(9, 0, 0);
  mstate.gameclock += 333;
  teamaitick();
  EXPECT_EQ(aim.netlaneopen, 0);
  placeactor(3, 0, 0);
  mstate.gameclock += 333;
  teamaitick();
  EXPECT_EQ(aim.netlaneopen, 1);
  givepuck(-1);
  teamaitick();
  EXPECT_EQ(aim.netlaneopen, 0);
  EXPECT_EQ(aim.shotopen, 0);
}

TEST_F(teamtick, PlaysHandedOverTheSameTick) {
  struct row {
    uint8_t other;
    uint8_t mine, a, b, c;
  };
  // The other team's actors 7, 8, 9.
  const row rows[] = {{1, 5, 8, 7, 255}, {2, 6, 8, 9, 7}, {3, 7, 9, 7, 8}};
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.other));
    clearaiscene();
    aiteamsonice();
    givepuck(9);
    teamai &away = teamaiof(1), &home = teamaiof(0);
    away.teamaiplay = r.other;
    away.playactor = 7, away.playactor2 = 8, away.playactor3 = 9;
    home.aiflags = tf_shotplay;
    handoverplays(0);
    EXPECT_EQ(home.teamaiplay, r.mine);
    EXPECT_EQ(home.playactor, r.a);
    EXPECT_EQ(home.playactor2, r.b);
    EXPECT_EQ(home.playactor3, r.c);
    EXPECT_EQ(home.aiflags & tf_shotplay, 0);
    // The away team keeps its play.
    EXPECT_EQ(away.teamaiplay, r.other);
  }
  // A team with a play of its own takes nothing over.
  clearaiscene();
  aiteamsonice();
  teamaiof(1).teamaiplay = 1;
  teamaiof(0).teamaiplay = 9;
  teamaiof(0).aiflags = tf_shotplay;
  handoverplays(0);
  EXPECT_EQ(teamaiof(0).teamaiplay, 9);
  EXPECT_NE(teamaiof(0).aiflags & tf_shotplay, 0);
  // In the tick the hand-over follows the analysis of both teams: an away
  // carrier past the home defence (a one-on-one rush) gives the home team
  // its defending play the same tick.
  clearaiscene();
  aiteamsonice();
  gdput32(gd_options, 2u << 14);
  for (int32_t i = 0; i < 12; i++) placeactor(i, 0, 4000);  // everybody far up the rink
  placeactor(0, 0, -4200);
  placeactor(6, 0, 4200);
  placeactor(2, 600, -2000);   // the deepest skater toward the end the carrier attacks
  placeactor(9, -600, -1800);  // the carrier, second
  placeactor(1, 0, 1000);      // third, of the other team: one on one
  placeactor(puckindex, -600, -1800);
  givepuck(9);
  // The home team's coverage 5 allows it no plays of its own (its last-man
  // read would name its last man against the rush).
  teamaiof(0).coverage = 5;
  teamaitick();
  EXPECT_EQ(teamaiof(1).teamaiplay, 1);
  EXPECT_EQ(teamaiof(1).playactor, 9);
  EXPECT_EQ(teamaiof(1).playactor2, 2);
  EXPECT_EQ(teamaiof(0).teamaiplay, 5);
  EXPECT_EQ(teamaiof(0).playactor, 2);
  EXPECT_EQ(teamaiof(0).playactor2, 9);
}

TEST_F(teamtick, MasksByPlay) {
  struct row {
    uint8_t play;
    int16_t chase, support;
    bool freeplay;
  };
  // The play's actors: 3 (left wing, bit 8) and 4 (centre, bit 16).  The
  // system choice of the tick opens both masks (126) first; at skill level 0
  // a team without the puck has no free play until a play gives it.
  const row rows[] = {
      {3, 16, 126, false}, {4, 8, 126, false},  {5, 8, 126, false},  {7, 8, 126, false}, {11, 8, 126, false},
      {12, 8, 126, false}, {6, 8, 16, true},    {8, 8, 16, true},    {9, 126, 8, true}, {10, 126, 8, true},
      {13, 126, 126, false}, {1, 126, 126, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.play));
    clearaiscene();
    aiteamsonice();
    givepuck(9);
    teamai &t = teamaiof(0);
    chooseteamtactic(0);
    t.teamaiplay = r.play;
    t.playactor = 3, t.playactor2 = 4;
    handoverplays(0);
    EXPECT_EQ(t.chasemask, r.chase);
    EXPECT_EQ(t.supportmask, r.support);
    EXPECT_EQ((t.aiflags & tf_freeplay) != 0, r.freeplay);
  }
  // Without a play the chase opens to all when the puck is loose and unclaimed.
  clearaiscene();
  aiteamsonice();
  clearpossession();
  teamaitick();
  EXPECT_EQ(teamaiof(0).chasemask, 126);
  // A claimed puck keeps the mask the system gave: offence 5 deep in the zone.
  teamaiof(0).offence = 5;
  placeactor(puckindex, 0, 3400);
  placeactor(4, 0, 3400);
  givepuck(4);
  teamaitick();
  EXPECT_EQ(teamaiof(0).currentsystem, sys_offence5);
  EXPECT_EQ(teamaiof(0).chasemask, 120);
}

TEST_F(teamtick, FacingCarrierAndSlot) {
  givepuck(9);
  actor &c = placeactor(9, 0, 0);
  c.heading = 1000;
  actor &a = placeactor(3, 0, 200);
  a.puckdist = 288;
  a.heading = 1091;
  // From the carrier to the actor: straight +z, 0; the carrier heads 1000.
  c.heading = 91;
  a.heading = 0;
  EXPECT_EQ(facingcarrier(&a), 1);
  c.heading = 92;
  a.heading = 1;
  EXPECT_EQ(facingcarrier(&a), 0);  // 92 from the bearing to the actor
  c.heading = 50;
  a.heading = -42;
  EXPECT_EQ(facingcarrier(&a), 0);  // the headings 92 apart
  a.heading = -41;
  EXPECT_EQ(facingcarrier(&a), 1);
  a.puckdist = 289;
  EXPECT_EQ(facingcarrier(&a), 0);
  a.puckdist = 100;
  givepuck(4);
  EXPECT_EQ(facingcarrier(&a), 0);  // a team-mate's puck
  givepuck(-1);
  EXPECT_EQ(facingcarrier(&a), 0);

  int32_t blue = rink.blueline;
  EXPECT_EQ(inslot(&placeactor(4, 959, blue + 1)), 1);
  EXPECT_EQ(inslot(&placeactor(4, 960, blue + 1)), 0);
  EXPECT_EQ(inslot(&placeactor(4, 0, blue)), 0);
  EXPECT_EQ(inslot(&placeactor(4, 0, 0)), 0);
  EXPECT_EQ(inslot(&placeactor(10, 0, -blue - 1)), 1);
  EXPECT_EQ(inslot(&placeactor(10, 0, blue + 1)), 0);
}

TEST_F(teamtick, ResetKeepsTheSettings) {
  teamai &t = teamaiof(1);
  t.teamindex = 7;
  t.teamaiplay = 4;
  t.offencephase = 2;
  t.penaltykillphase = 3;
  t.shadowown = 2;
  t.aiflags = 0xFF;
  t.spare = 9;
  t.offence = 3;
  t.offenceuser = 2;
  t.aggression = 5;
  t.chasemask = 8;
  passreq().receiver = 8;
  resetteamai();
  EXPECT_EQ(t.teamindex, 1);
  EXPECT_EQ(t.teamaiplay, 0);
  EXPECT_EQ(t.offencephase, -1);
  EXPECT_EQ(t.penaltykillphase, -1);
  EXPECT_EQ(t.shadowown, -1);
  EXPECT_EQ(t.shadowopp, -1);
  EXPECT_EQ(t.aiflags, 0);
  EXPECT_EQ(t.spare, 0);
  EXPECT_EQ(t.offence, 3);
  EXPECT_EQ(t.offenceuser, 2);
  EXPECT_EQ(t.aggression, 5);
  EXPECT_EQ(t.chasemask, 8);
  EXPECT_EQ(passreq().receiver, -1);
  EXPECT_EQ(teamaiof(0).teamindex, 0);
}

TEST_F(teamtick, TheStrategyCommandsFields) {
  const int32_t settings[] = {0, 1, 2, 3, 4, 5};
  for (int32_t s : settings) {
    setteamaiusersetting(1, s, 10 + s);
    EXPECT_EQ(teamaiusersetting(1, s), 10 + s);
  }
  teamai &t = teamaiof(1);
  EXPECT_EQ(t.offenceuser, 10);
  EXPECT_EQ(t.coverageuser, 11);
  EXPECT_EQ(t.powerplayuser, 12);
  EXPECT_EQ(t.penaltykilluser, 13);
  EXPECT_EQ(t.aggressionuser, 14);
  EXPECT_EQ(t.aggression2user, 15);
  EXPECT_EQ(teamaiusersetting(1, 6), -1);
  t.coveragephase = 2;
  t.shadowown = t.shadowopp = 3;
  t.offencephase = 1;
  teamaistrategyreset(1, 1);
  EXPECT_EQ(t.coveragephase, -1);
  EXPECT_EQ(t.shadowown, -1);
  EXPECT_EQ(t.shadowopp, -1);
  EXPECT_EQ(t.offencephase, 1);
  teamaistrategyreset(1, 0);
  EXPECT_EQ(t.offencephase, -1);
}

TEST_F(teamtick, TheGoalieWordOfTheAttackedEnd) {
  aim.goalieflags = {0x11, 0x22};
  EXPECT_EQ(aisituationword(1), 0x22u);
  EXPECT_EQ(aisituationword(0), 0x11u);
}

}  // namespace
