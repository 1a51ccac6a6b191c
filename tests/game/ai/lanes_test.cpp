// The opponent scan, lane cutters, the slot mate and the net's openings.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/positions.h"
#include "aiscene.h"
#include "engine/pairgeom.h"
#include "engine/staterng.h"

namespace {

using Scan = aiscenetest;

// Everybody far away unless placed.
void spread() {
  for (int32_t i = 0; i < playercount; i++) placeactor(i, (i % 6) * 300 - 900, i < 6 ? -3800 : 3800);
}

TEST_F(Scan, OctantsInTheAttackFrameAndTheFrontEntry) {
  spread();
  actor &a = placeactor(3, 0, 0);
  // No opponent near: the far ones are still scanned; clear them off the ice.
  for (int32_t i = 6; i < 12; i++) actors[size_t(i)].flags2 |= af2_outofplay;
  EXPECT_EQ(scanopponents(&a), scannone);
  EXPECT_EQ(aiof(&a).frontoppoctant, 255);
  for (int32_t o = 0; o < 8; o++) {
    EXPECT_EQ(aiof(&a).octantoppdist[size_t(o)], scannone);
    EXPECT_EQ(aiof(&a).octantopp[size_t(o)], -1);
  }
  // One straight behind (rear), one ahead-right, one to the right.
  for (int32_t i = 6; i < 12; i++) actors[size_t(i)].flags2 = 0;
  placeactor(7, 0, -500);  // behind: octant 4
  placeactor(8, 400, 400);  // +z +x: octant 1
  placeactor(9, 300, 0);    // +x: octant 2
  mstate.gameclock += 333;
  uint32_t front = scanopponents(&a);
  const aiactor &s = aiof(&a);
  EXPECT_EQ(s.octantopp[4], 7);
  EXPECT_EQ(s.octantoppdist[4], uint32_t(playerdist(&a, &actors[7])));
  EXPECT_EQ(s.octantopp[1], 8);
  EXPECT_EQ(s.octantopp[2], 9);
  EXPECT_EQ(front, uint32_t(playerdist(&a, &actors[9])));
  EXPECT_EQ(s.frontoppoctant, 2);
  // The goalie is never scanned.
  EXPECT_NE(s.octantopp[0], 6);

  // For the away team the octants turn: its octant 0 points at -z.
  placeactor(3, -1500, 0);
  actor &b = placeactor(10, 0, 0);
  placeactor(1, 0, -300);  // toward the goal the away team attacks
  placeactor(2, 0, 300);   // behind him
  mstate.gameclock += 333;
  scanopponents(&b);
  EXPECT_EQ(aiof(&b).octantopp[0], 1);
  EXPECT_EQ(aiof(&b).octantopp[4], 2);
  EXPECT_EQ(aiof(&b).frontoppoctant, 0);
  // An opponent on the same spot counts as straight ahead.
  placeactor(1, 0, 0);
  mstate.gameclock += 333;
  scanopponents(&b);
  EXPECT_EQ(aiof(&b).octantopp[0], 1);
  EXPECT_EQ(aiof(&b).octantoppdist[0], 0u);
}

TEST_F(Scan, ASecondScanInATickIsFree) {
  spread();
  actor &a = placeactor(3, 0, 0);
  placeactor(8, 400, 400);
  scanopponents(&a);
  // The distance cache is emptied: a second scan in the tick asks it nothing.
  playerpaircacheclear();
  placeactor(8, 100, 100);
  uint32_t first = aiof(&a).frontoppdist;
  EXPECT_EQ(scanopponents(&a), first);
  for (const pairentry &e : paircache) EXPECT_EQ(e.valid, 0);
  // The next tick scans afresh.
  mstate.gameclock += 333;
  EXPECT_EQ(scanopponents(&a), uint32_t(playerdist(&a, &actors[8])));
}

TEST_F(Scan, ListingInTeamOrderWithinReach) {
  spread();
  actor &a = placeactor(3, 0, 0);
  placeactor(10, 0, -1000);  // behind
  placeactor(8, 500, 500);
  placeactor(9, -1440, 0);   // at the limit
  placeactor(11, 1441, 0);   // beyond it
  scanopponents(&a);
  EXPECT_EQ(listopponents(&a, 0), 3);
  const aiactor &s = aiof(&a);
  EXPECT_EQ(s.octantopp[0], 8);
  EXPECT_EQ(s.octantopp[1], 9);
  EXPECT_EQ(s.octantopp[2], 10);
  EXPECT_EQ(s.octantopp[3], -1);
  EXPECT_EQ(s.octantoppdist[1], 1440u);
  EXPECT_EQ(s.octantoppdist[3], scannone);
  // Not behind.
  EXPECT_EQ(listopponents(&a, 1), 2);
  EXPECT_EQ(s.octantopp[2], -1);
  // The listing spoils the scan: the next one in the same tick scans again.
  EXPECT_EQ(scanopponents(&a), uint32_t(playerdist(&a, &actors[8])));
  EXPECT_EQ(aiof(&a).octantopp[1], 8);
}

TEST_F(Scan, PressureMarkers) {
  for (int32_t i = 6; i < 12; i++) actors[size_t(i)].flags2 |= af2_outofplay;
  actors[9].flags2 = 0;
  actor &c = placeactor(4, 0, 0);
  struct row {
    int32_t x, z, marked;
  };
  const row rows[] = {{0, 300, 1}, {300, 300, 1}, {-300, 300, 1}, {300, 0, 0}, {0, -300, 0}, {-300, 0, 0}};
  for (const row &r : rows) {
    placeactor(9, r.x, r.z);
    mstate.gameclock += 333;
    EXPECT_EQ(pressuremarked(&c), r.marked) << r.x << "," << r.z;
  }
}

using Lanes = aiscenetest;

TEST_F(Lanes, TheCutterStandsStrictlyBetweenTheEnds) {
  spread();
  // The home defender 1 asks who of the away team cuts the lane from his
  // team-mate 4 to the puck, with the puck in the away team's own zone.
  placeactor(puckindex, 0, 3000);
  actor &a = placeactor(1, -200, 2500);
  actor &t = placeactor(4, 0, 1000);
  // 9 off the lane's middle, 10 nearer it, 11 at the target's end (t = 0),
  // 7 at the puck's end (t = 1), 8 far behind the target (t < 0).
  placeactor(9, 300, 2000);
  placeactor(10, -100, 2000);
  placeactor(11, 50, 1000);
  placeactor(7, -50, 3000);
  placeactor(8, 0, -3000);
  EXPECT_EQ(lanecutter(&a, &t, 0), &actors[10]);
  actors[10].ring[0] = bs_nearest;
  EXPECT_EQ(lanecutter(&a, &t, 0), &actors[9]);
  EXPECT_EQ(lanecutter(&a, &t, 1), &actors[10]);
  actors[9].flags |= af_animlocked;
  actors[10].ring[0] = bs_wingo;
  actors[10].flags2 |= af2_outofplay;
  EXPECT_EQ(lanecutter(&a, &t, 1), nullptr);
}

TEST_F(Lanes, OutsideTheOwnZone) {
  spread();
  // The puck in the neutral zone (for the away team: zone 1).
  placeactor(puckindex, 0, 0);
  actor &a = placeactor(1, 0, 500);
  actor &t = placeactor(4, 0, -800);
  placeactor(7, 20, -400);  // a defender of the away team: skipped there
  placeactor(9, 60, -400);
  EXPECT_EQ(lanecutter(&a, &t, 0), &actors[9]);
  // A target beyond the actor toward the goal he attacks: nobody.
  actor &far = placeactor(5, 0, 1000);
  EXPECT_EQ(lanecutter(&a, &far, 0), nullptr);
  // A lane of no length: nobody.
  actor &onpuck = placeactor(3, 0, 0);
  placeactor(10, 0, 0);
  EXPECT_EQ(lanecutter(&a, &onpuck, 0), nullptr);
  // The shot lane: toward the net the actor attacks.
  spread();
  placeactor(puckindex, 0, 2500);
  actor &s = placeactor(4, 0, 2000);
  placeactor(9, 30, 3500);
  EXPECT_EQ(shotlanecutter(&s, 0), &actors[9]);
}

TEST_F(Lanes, SlotMateAndLaneBlocker) {
  spread();
  EXPECT_EQ(slotmate(), nullptr);
  givepuck(4);
  placeactor(4, 0, 1000, 0, 65536);
  placeactor(3, -300, 3000, 0, 65536);
  placeactor(5, 300, 3200, 0, -65536);  // nearer the net but skating away
  for (int32_t i : {1, 2}) placeactor(i, 0, 0);
  EXPECT_EQ(slotmate(), &actors[3]);
  actors[3].flags |= af_animlocked;
  // The holder himself is now nearest among those skating up: none.
  EXPECT_EQ(slotmate(), nullptr);

  placeactor(puckindex, 0, 0);
  actor &a = placeactor(1, 0, 1000);
  actor &b = placeactor(8, 100, 500);
  setlanedirection(int32_t(playerangle(puckactor, &b)) + 100);
  EXPECT_EQ(laneblocker(&a, &b, 101), 1);
  EXPECT_EQ(laneblocker(&a, &b, 100), 0);  // exclusive
  setlanedirection(int32_t(playerangle(puckactor, &b)) - 100);
  EXPECT_EQ(laneblocker(&a, &b, 101), 1);
  b.puckdist = 2000;
  a.puckdist = 1000;
  EXPECT_EQ(laneblocker(&a, &b, 30000), 0);
  b.puckdist = 1000;
  b.active = 0;
  EXPECT_EQ(laneblocker(&a, &b, 30000), 0);
}

using Openings = aiscenetest;

TEST_F(Openings, WithoutAGoalieTheNetIsWideOpen) {
  int32_t code = -1;
  teams[0].goalieslot = -1;
  EXPECT_EQ(netaimpoint(0, &code), 100);
  EXPECT_EQ(code, 5);
  teams[0].goalieslot = 0;
  actors[0].active = 0;
  code = -1;
  EXPECT_EQ(netaimpoint(0, &code), 100);
  EXPECT_EQ(code, 5);
}

TEST_F(Openings, TheFirstBestCodeWins) {
  int32_t g = rink.goalline;
  // The home goalie on his spot facing out, the puck straight in front.
  actor &k = placeactor(0, 0, -(g - 100));
  k.heading = 0;
  placeactor(puckindex, 0, -1000);
  int32_t code = -1;
  int32_t best = netaimpoint(0, &code);
  // Every code is equally covered: the first of the order, 5.
  EXPECT_EQ(code, 5);
  EXPECT_EQ(best, 0);
  // Half-down: the low codes (height bits 0) gain 10; the first of them in
  // the order is 1.
  aim.goalieflags[0] = 1u << 22;
  EXPECT_EQ(netaimpoint(0, &code), 20);
  EXPECT_EQ(code, 1);
  // Down: low codes gain 20, the middle height 10, the top nothing.
  aim.goalieflags[0] = 1u << 24;
  EXPECT_EQ(netaimpoint(0, &code), 40);
  EXPECT_EQ(code, 1);
  // The goalie off toward +x: the far side (side 2, x -120 at this end)
  // opens most; its first code in the order is 6.
  aim.goalieflags[0] = 0;
  placeactor(0, 300, -(g - 100));
  int32_t open = netaimpoint(0, &code);
  EXPECT_EQ(code, 6);
  EXPECT_GT(open, 38);
  EXPECT_LT(open, 100);
  // The other end mirrors the sides.
  actor &away = placeactor(6, -300, g - 100);
  away.heading = int16_t(0x8000);
  placeactor(puckindex, 0, 1000);
  EXPECT_EQ(puckactor->z, 1000);
  netaimpoint(1, &code);
  EXPECT_EQ(code, 6);
}

TEST_F(Openings, AimOpeningTerms) {
  int32_t g = rink.goalline;
  actor &k = placeactor(0, 0, -(g - 100));
  k.heading = int16_t(0x8000);  // facing his own net
  // d <= 144: neither the distance nor the heading nor the lock count.
  k.flags |= af_animlocked;
  EXPECT_EQ(aimopening(&k, 5, 0, -1000), 0);
  // The stance and depth terms still do.
  aim.goalieflags[0] = 1u << 22;
  EXPECT_EQ(aimopening(&k, 0, 0, -1000), 10);
  EXPECT_EQ(aimopening(&k, 4, 0, -1000), 0);
  aim.goalieflags[0] = 1u << 24;
  EXPECT_EQ(aimopening(&k, 0, 0, -1000), 20);
  EXPECT_EQ(aimopening(&k, 8, 0, -1000), 0);
  EXPECT_EQ(aimopening(&k, 5, 0, -1000), 10);
  aim.goalieflags[0] = 0;
  // The puck between the goalie and the goal line.
  EXPECT_EQ(aimopening(&k, 5, 0, -(g - 50)), 10);
  // The goalie behind his goal line.
  placeactor(0, 0, -(g + 30));
  EXPECT_EQ(aimopening(&k, 5, 0, -1000), 10);
  // Far from the line: (d - 144) / 8, the lock and the heading, never above 100.
  placeactor(0, 1500, -(g - 100));
  int32_t r = aimopening(&k, 5, 0, -1000);
  EXPECT_EQ(r, 100);
  placeactor(0, 400, -(g - 100));
  k.flags &= uint8_t(~af_animlocked);
  k.heading = 0;
  int32_t open = aimopening(&k, 5, 0, -1000);
  k.flags |= af_animlocked;
  EXPECT_EQ(aimopening(&k, 5, 0, -1000), open + 10);
  // A puck behind the goal line: the distance across to the aim point.
  k.flags &= uint8_t(~af_animlocked);
  placeactor(0, 100, -(g - 100));
  EXPECT_EQ(aimopening(&k, 5, 0, -(g + 100)), 0);
  placeactor(0, 400, -(g - 100));
  EXPECT_EQ(aimopening(&k, 5, 0, -(g + 100)), (400 - 144) / 8 + 10);  // v is the aim point itself: heading away
}

}  // namespace
