// The team systems without the puck, the marks of the man-to-man coverage,
// the zone boxes, the trap's line and the zone reference points.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "ai/zonepoints.h"
#include "aiscene.h"
#include "aiscenesystems.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/staterng.h"

namespace {

struct DefSystems : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    // Skill level 2 in the bits from 14 up. The speed class 2 expected of the shadow below depends
    // on it, since level 3 would give another class.
    gdput32(gd_options, 2u << 14);
  }
};

// The away team's carrier (8 in the home numbering) at (x, z).
void carrierat(const systemscene &s, int32_t x, int32_t z) {
  // The skater and the puck are put on the same spot, so that a system reading either one sees the
  // same place.
  s.put(8, x, z);
  s.puck(8, x, z);
}

// Marks are looked up through the opponents' position map, so both maps must be rebuilt after a
// scene has changed positions and before a system or markfor reads them.
void maps(const systemscene &) {
  buildpositionmap(0);
  buildpositionmap(1);
}

// A row gives the system, the scene, the position asked, the expected result and the expected
// point. Where the result is 0 the system declined and the point is only a filler.
TEST_F(DefSystems, Coverages) {
  // The carrier at z -3000 is 1588 into the 3388 between the blue line at 1412 and 4800. Each box
  // is entered by the same fraction: the left wing's box from 1412 to 2637 gives 1986, and the
  // centre's from 2365 to 3318 gives 2811.
  auto ownzone = [](const systemscene &s) { carrierat(s, 600, -3000); };
  // Differs from the next scene only in depth. For coverage 4 that is enough to change the
  // formation: the strong defence stands at x -400, half the puck's x, but goes to the carrier
  // itself once the puck is at -3000.
  auto held = [](const systemscene &s) { carrierat(s, -800, -2000); };
  auto deep = [](const systemscene &s) { carrierat(s, -800, -3000); };
  runsystemrows({
      // Zone areas: the puck's depth and width mapped onto each box.
      {"coverage 1, left defence", sys_coverage1, ownzone, 1, 1, 0, -3868},
      {"coverage 1, left wing", sys_coverage1, ownzone, 3, 1, -720, -1986},
      {"coverage 1, centre", sys_coverage1, ownzone, 4, 1, 318, -2811},
      // Man-to-man.
      {"coverage 2, defence follows its mark", sys_coverage2,
       [](const systemscene &s) {
         // The expected point (356, -2240) is 144 from the mark across the ice and 240 closer to
         // the own net.
         s.put(1, 0, -3000);
         s.put(11, 500, -2000);
         s.puck(-1, 0, -1000);
         maps(s);
       },
       1, 1, 356, -2240},
      {"coverage 2, no z shift while a pass to the mark is pending", sys_coverage2,
       [](const systemscene &s) {
         s.put(1, 0, -3000);
         s.put(11, 500, -2000);
         s.puck(-1, 0, -1000);
         // The only difference from the row before. The 240 toward the net disappears and the
         // defender stays level with its mark at -2000.
         passreq().state = ps_armed;
         // idx turns the home numbering of the rows into the real actor index, which is needed
         // wherever an index is stored in the game's state.
         passreq().receiver = int8_t(s.idx(11));
         maps(s);
       },
       1, 1, 356, -2000},
      {"coverage 2, defence waits between the lines", sys_coverage2,
       [](const systemscene &s) {
         s.put(1, 0, -3000);
         // The mark is still outside the zone, so the defender does not follow it. It waits at
         // -3082, which is 240 behind -2842, the middle between the blue line at 1412 and the goal
         // line at 4272.
         s.put(11, 500, 0);
         s.puck(-1, 0, -1000);
         maps(s);
       },
       1, 1, 356, -3082},
      {"coverage 2, forward waits at the blue line, near the middle", sys_coverage2,
       [](const systemscene &s) {
         // The mark is beyond the centre of the ice. The forward waits at -1652, 240 inside its
         // own blue line, and at x 816 instead of going as wide as the mark's 1500.
         s.put(10, 1500, 500);
         s.puck(-1, 0, -1000);
         maps(s);
       },
       4, 1, 816, -1652},
      {"coverage 2, no mark", sys_coverage2,
       [](const systemscene &s) {
         // Actor 8 is the man of position 3. Without a position it drops out of the rebuilt map,
         // so the left wing has nobody to mark and declines.
         s.at(8).position = -1;
         maps(s);
       },
       3, 0, 0, 0},
      // The diamond, shaded toward the puck.
      {"coverage 3, left defence, puck deeper: no shading", sys_coverage3,
       [](const systemscene &s) { s.puck(-1, 0, -4000); }, 1, 1, -336, -3552},
      {"coverage 3, left defence shaded", sys_coverage3, held, 1, 1, -504, -3552},
      {"coverage 3, the centre attacks the carrier", sys_coverage3,
       [](const systemscene &s) {
         // The centre's point is the carrier's own position, not a corner of the diamond.
         s.put(8, 300, -2000);
         s.puck(8, 300, -2000);
       },
       4, 1, 300, -2000},
      // Strong side.
      {"coverage 4, strong defence", sys_coverage4, held, 1, 1, -400, -4032},
      {"coverage 4, weak defence", sys_coverage4, held, 2, 1, 720, -4032},
      {"coverage 4, strong wing", sys_coverage4, held, 3, 1, -800, -2592},
      {"coverage 4, weak wing", sys_coverage4, held, 5, 1, 1056, -2592},
      {"coverage 4, centre", sys_coverage4, held, 4, 1, 0, -2842},
      {"coverage 4, deep, strong defence", sys_coverage4, deep, 1, 1, -800, -3000},
      {"coverage 4, deep, weak defence", sys_coverage4, deep, 2, 1, 48, -3600},
      {"coverage 4, deep, weak wing", sys_coverage4, deep, 5, 1, 48, -3312},
      {"coverage 4, deep, centre", sys_coverage4, deep, 4, 1, -400, -3636},
      // The shadow: the centre takes the shadow's spot.
      {"coverage 5, centre on the shadow's spot", sys_coverage5,
       [](const systemscene &s) {
         s.puck(-1, 0, -4200);
         // With the left wing away shadowing 9, the centre fills (-576, -2132). Without a shadow,
         // in the last row, coverage 5 declines the centre.
         s.team().shadowown = s.idx(3);
         s.team().shadowopp = s.idx(9);
       },
       4, 1, -576, -2132},
      {"coverage 5, left defence on its spot", sys_coverage5,
       [](const systemscene &s) {
         s.puck(-1, 0, -4200);
         s.team().shadowown = s.idx(3);
         s.team().shadowopp = s.idx(9);
       },
       1, 1, -336, -3552},
      {"coverage 5, no shadow: the centre declined", sys_coverage5,
       [](const systemscene &s) { s.puck(-1, 0, -4200); }, 4, 0, 0, 0},
  });
}

// A result of 1 does not mean that a point was written: outside the own zone coverage 1 accepts
// the skater and leaves the point as it was. A caller has to fill in the order beforehand.
TEST_F(DefSystems, CoverageOneLeavesTheOrderOutsideTheOwnZone) {
  for (bool away : {false, true}) {
    // Both sides run within one test, so the scene is rebuilt for each or the second would inherit
    // the first one's state.
    clearaiscene();
    aiteamsonice();
    systemscene s{away};
    s.puck(8, 0, 0);
    movegoal o;
    EXPECT_EQ(runfor(s, 1, sys_coverage1, o), 1);
    EXPECT_EQ(o.point[0], untouched);
    EXPECT_EQ(o.point[1], untouched);
    s.puck(8, 0, 1500);  // the zone it attacks
    EXPECT_EQ(runfor(s, 4, sys_coverage1, o), 1);
    EXPECT_EQ(o.point[1], untouched);
  }
}

TEST_F(DefSystems, ShadowFollowsItsMan) {
  for (bool away : {false, true}) {
    SCOPED_TRACE(away ? "away" : "home");
    clearaiscene();
    aiteamsonice();
    systemscene s{away};
    s.puck(8, 0, -1000);
    // Both indices must be set: the team's skater that shadows and the opponent it follows. The
    // end of the test takes the second away and the system declines.
    s.team().shadowown = s.idx(3);
    s.team().shadowopp = s.idx(9);
    // The shadow at -3000 is between its man at -2000 and its own net. Further down it moves to
    // -1000, up-ice of him, and only the speed class changes from 2 to 0.
    s.put(3, 0, -3000);
    s.put(9, 0, -2000);
    movegoal o;
    // Asserted, because the checks below read an order that exists only if the system accepted the
    // skater.
    ASSERT_EQ(runfor(s, 3, sys_coverage5, o), 1);
    EXPECT_EQ(o.kind, 6);
    EXPECT_EQ(o.target, &s.at(9));
    EXPECT_EQ(o.second, puckactor);
    EXPECT_EQ(o.faceactor, &s.at(9));
    EXPECT_EQ(o.sub, 7);
    EXPECT_EQ(o.angle, 0);
    EXPECT_EQ(orderflags(o) & 0x10, 0);
    // On its own net's side of its man: the speed of its team's state (3
    // without the puck only at skill level 3 or for a human).
    EXPECT_EQ(o.speedclass, 2);
    // Up-ice of its man: the order's own speed.
    s.put(3, 0, -1000);
    ASSERT_EQ(runfor(s, 3, sys_coverage5, o), 1);
    EXPECT_EQ(o.speedclass, 0);
    // A shadow without a man to follow is declined.
    s.team().shadowopp = -1;
    EXPECT_EQ(runfor(s, 3, sys_coverage5, o), 0);
  }
}

TEST_F(DefSystems, MarksAndLeavingThem) {
  systemscene s;
  // markfor reads the position maps, so they have to be built first.
  maps(s);
  // 1 marks 5, 2 marks 3, 3 marks 2, 4 marks 4, 5 marks 1.
  const int32_t marks[] = {-1, 11, 9, 8, 10, 7};
  // The wings and the defence mark crosswise and the centres mark each other. The away index is
  // the position plus 6, so the left defence, marking position 5, gets actor 11.
  for (int32_t p = 1; p <= 5; p++) EXPECT_EQ(markfor(&actors[size_t(p)], nullptr), marks[p]) << p;
  // The goalie marks nobody.
  EXPECT_EQ(markfor(&actors[0], nullptr), -1);
  actor &d = actors[1];
  placeactor(1, 0, -3000);
  // May leave: the puck loose, the mark carrying, the puck up-ice of the actor.
  givepuck(-1);
  EXPECT_EQ(mayleavemark(&d), 1);
  // The puck is placed at -3500, deeper than the defender at -3000, so only the mark carrying it
  // can allow him to leave.
  givepuck(11);
  placeactor(puckindex, 0, -3500);
  EXPECT_EQ(mayleavemark(&d), 1);
  givepuck(9);
  EXPECT_EQ(mayleavemark(&d), 0);  // another carrier, deeper than the actor
  placeactor(puckindex, 0, -2000);
  EXPECT_EQ(mayleavemark(&d), 1);  // the puck up-ice
  placeactor(puckindex, 0, -3500);
  // The puck is deep again, which was refused above with the same carrier, so the play alone turns
  // the answer to 1.
  teamaiof(0).teamaiplay = 6;
  teamaiof(0).playactor = 1;
  EXPECT_EQ(mayleavemark(&d), 1);  // the first actor of play 6
  // The play's actor is still 1. Play 9 does not free him, so it is the number of the play that
  // counts.
  teamaiof(0).teamaiplay = 9;
  EXPECT_EQ(mayleavemark(&d), 0);
  // No mark at all.
  teamaiof(1).positionmap[5] = noactor;
  // Play 9 and the deep puck still hold here and were just answered with 0, so the empty entry in
  // the opponents' map is what frees the defender.
  EXPECT_EQ(mayleavemark(&d), 1);
}

TEST_F(DefSystems, PenaltyKills) {
  // A loose puck on the middle line, so the expected points contain no shift toward one side.
  auto deep = [](const systemscene &s) { s.puck(-1, 0, -4300); };
  runsystemrows({
      {"penalty kill 1, centre with the right wing boxed", sys_penaltykill1,
       [](const systemscene &s) {
         s.puck(-1, 0, -4300);
         // With the right wing in the box the centre takes the right of the box at x 240; with him
         // in play it moves to the left at -240.
         s.at(5).flags2 |= af2_outofplay;
         s.record().onice = 5;
       },
       4, 1, 240, -3072},
      {"penalty kill 1, centre with the right wing in play", sys_penaltykill1,
       [](const systemscene &s) {
         s.puck(-1, 0, -4300);
         s.record().onice = 5;
       },
       4, 1, -240, -3072},
      {"penalty kill 1, centre, two men short", sys_penaltykill1,
       [](const systemscene &s) {
         s.puck(-1, 0, -4300);
         // Two men short the centre stands in the middle, at x 0. The count on the ice decides
         // this without any skater being marked as out of play.
         s.record().onice = 4;
       },
       4, 1, 0, -3072},
      {"penalty kill 1, left wing", sys_penaltykill1, deep, 3, 1, -240, -3072},
      {"penalty kill 1, right defence", sys_penaltykill1, deep, 2, 1, 240, -3552},
      {"penalty kill 2, centre with the right wing", sys_penaltykill2, deep, 4, 1, -576, -2132},
      {"penalty kill 2, centre without the right wing", sys_penaltykill2,
       [](const systemscene &s) {
         s.puck(-1, 0, -4300);
         // Without the right wing the centre gives up its place on the left at x -576 for one near
         // the middle at 96.
         s.at(5).flags2 |= af2_outofplay;
       },
       4, 1, 96, -2132},
      {"penalty kill 3, left defence", sys_penaltykill3, deep, 1, 1, -432, -2842},
      {"penalty kill 3, right defence", sys_penaltykill3, deep, 2, 1, 0, -3552},
      {"penalty kill 3, centre", sys_penaltykill3, deep, 4, 1, 0, -2132},
      {"penalty kill 3, right wing", sys_penaltykill3, deep, 5, 1, 432, -2842},
      {"penalty kill 3, left wing with a centre", sys_penaltykill3, deep, 3, 1, 432, -2842},
      {"penalty kill 3, left wing without a centre", sys_penaltykill3,
       [](const systemscene &s) {
         s.puck(-1, 0, -4300);
         // With no centre the left wing moves to (0, -2132), the spot the centre has in the row
         // above. Otherwise it goes to the right wing's spot.
         s.at(4).position = -1;
       },
       3, 1, 0, -2132},
  });
  // The box and the diamond skate in mode 5.
  systemscene s;
  s.puck(-1, 0, -4300);
  movegoal o;
  for (int32_t sys : {sys_penaltykill1, sys_penaltykill2, sys_penaltykill3}) {
    // Only the left defence is asked, which is enough to compare the mode of the three systems.
    ASSERT_EQ(runfor(s, 1, sys, o), 1);
    EXPECT_EQ(o.sub, 5) << sys;
  }
}

TEST_F(DefSystems, Forechecks) {
  // The depths follow the carrier at z 2000: forecheck 1 keeps its defence 1200 behind, at 800,
  // and forecheck 4 keeps it 720 behind, at 1280.
  auto carrier = [](const systemscene &s) { carrierat(s, 400, 2000); };
  // Deep enough for the limits to act. 3000 - 1200 would be 1800, but forecheck 1 stops at 1152.
  // 3000 - 720 would be 2280, but forecheck 4 stops at the blue line, 1412, while the strong
  // defence of forecheck 5 does go to 2280.
  auto high = [](const systemscene &s) { carrierat(s, 400, 3000); };
  runsystemrows({
      {"forecheck 1, left defence behind the carrier", sys_forecheck1, carrier, 1, 1, -1056, 800},
      {"forecheck 1, right defence", sys_forecheck1, carrier, 2, 1, 1056, 800},
      {"forecheck 1, left defence not past 1152", sys_forecheck1, high, 1, 1, -1056, 1152},
      {"forecheck 1, left wing deep", sys_forecheck1, carrier, 3, 1, -1560, 2132},
      {"forecheck 1, right wing deep", sys_forecheck1, carrier, 5, 1, 1560, 2132},
      {"forecheck 1, centre deep", sys_forecheck1, carrier, 4, 1, 0, 2132},
      {"forecheck 3, puck-side defence", sys_forecheck3, carrier, 1, 1, -240, 800},
      {"forecheck 3, other defence", sys_forecheck3, carrier, 2, 1, 1056, 800},
      {"forecheck 4, puck-side defence 720 behind", sys_forecheck4, carrier, 1, 1, -240, 1280},
      {"forecheck 4, defence held at the blue line", sys_forecheck4, high, 1, 1, -240, 1412},
      {"forecheck 4, wing beside centre and wing", sys_forecheck4, carrier, 3, 1, -1560, 2132},
      {"forecheck 4, wing in the middle while both chase", sys_forecheck4,
       [](const systemscene &s) {
         carrierat(s, 400, 2000);
         // With the centre chasing and the right wing supporting, nobody is left in the middle, so
         // the left wing comes in from x -1560 to 0.
         s.state(4, bs_nearest);
         s.state(5, bs_defsupport);
       },
       3, 1, 0, 2132},
      {"forecheck 4, no centre: wing declined", sys_forecheck4,
       [](const systemscene &s) {
         carrierat(s, 400, 2000);
         // The wing's place in forecheck 4 depends on the centre, so without one the system
         // declines.
         s.at(4).position = -1;
       },
       3, 0, 0, 0},
      {"forecheck 5, strong defence pinches", sys_forecheck5, high, 1, 1, -240, 2280},
      {"forecheck 5, weak defence held", sys_forecheck5, high, 2, 1, 1056, 1412},
      {"forecheck 5, the last man stays the gap behind the attacker", sys_forecheck5,
       [](const systemscene &s) {
         carrierat(s, 400, 3000);
         s.put(9, 0, 1000);
         // The last man and the most advanced attacker are set by hand, under the real team
         // numbers. The defender then gives up the pinch to 2280 and stays 672 behind the attacker
         // at 1000, at z 328.
         aim.lastman[size_t(teamof(&s.at(1)))] = int16_t(s.idx(1));
         aim.mostadvanced[size_t(teamof(&s.at(9)))] = int16_t(s.idx(9));
       },
       1, 1, -240, 1000 - 672},
  });
}

// Forecheck 2 has no expected points of its own here: it is held to forecheck 1 for the five
// skaters, on both sides and at four puck positions. A change meant for one of them only will fail
// this test.
TEST_F(DefSystems, ForechecksOneAndTwoAgree) {
  const int32_t spots[][2] = {{400, 2000}, {-1500, 3500}, {0, -500}, {1800, 1200}};
  for (bool away : {false, true}) {
    for (const auto &spot : spots) {
      clearaiscene();
      aiteamsonice();
      systemscene s{away};
      // The loose puck is moving, so the two must also agree on whatever they make of its
      // velocity.
      s.puck(-1, spot[0], spot[1], 3000, -8000);
      for (int32_t p = 1; p <= 5; p++) {
        movegoal one, two;
        EXPECT_EQ(runfor(s, p, sys_forecheck1, one), runfor(s, p, sys_forecheck2, two));
        EXPECT_EQ(one.point, two.point) << p;
      }
    }
  }
}

// Trap and pressure each have two arrangements. When the carrier passes the blue line at 1412, the
// trap's left defence and left wing move up by 1412: -2471 becomes -1059 and -353 becomes 1059.
// The pressure changes phase between carriers at z 500 and -500, and the strong defence falls back
// from -706 to -1412.
TEST_F(DefSystems, NeutralZone) {
  runsystemrows({
      {"trap, mode 1, left defence", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 0); }, 1, 1,
       -340, -2471},
      {"trap, mode 1, right defence", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 0); }, 2, 1,
       940, -2471},
      {"trap, mode 1, left wing", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 0); }, 3, 1, -1060,
       -353},
      {"trap, mode 1, right wing", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 0); }, 5, 1, 1660,
       -353},
      {"trap, the centre goes to the carrier", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 0); },
       4, 1, 900, 0},
      {"trap, mode 2 beyond the blue line", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 1500); },
       1, 1, -820, -1059},
      {"trap, mode 2, left wing", sys_neutraldefence1, [](const systemscene &s) { carrierat(s, 900, 1500); }, 3, 1,
       -1060, 1059},
      {"trap, puck in the own zone: nothing", sys_neutraldefence1,
       [](const systemscene &s) { carrierat(s, 0, -2000); }, 1, 0, 0, 0},
      {"pressure, phase 1, strong defence", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, 500); },
       1, 1, -600, -706},
      {"pressure, phase 1, weak defence", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, 500); }, 2,
       1, 1056, -1412},
      {"pressure, phase 1, strong wing", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, 500); }, 3,
       1, -1560, 0},
      {"pressure, phase 1, weak wing", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, 500); }, 5,
       1, 1560, 68},
      {"pressure, phase 1, centre", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, 500); }, 4, 1,
       -600, 500},
      {"pressure, phase 2, strong defence", sys_neutraldefence2,
       [](const systemscene &s) { carrierat(s, -600, -500); }, 1, 1, -600, -1412},
      {"pressure, phase 2, weak defence", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, -500); },
       2, 1, 480, -2660},
      {"pressure, phase 2, weak wing", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, -500); }, 5,
       1, 1320, -1748},
      {"pressure, phase 2, strong wing", sys_neutraldefence2, [](const systemscene &s) { carrierat(s, -600, -500); }, 3,
       1, -600, -500},
  });
  // The pressure writes the side and the phase.
  systemscene s;
  carrierat(s, -600, 500);
  movegoal o;
  // The side and the phase are written as a side effect of asking for one skater's order, so they
  // are read only after the system has run.
  ASSERT_EQ(runfor(s, 4, sys_neutraldefence2, o), 1);
  EXPECT_NE(s.team().aiflags & tf_leftside, 0);
  EXPECT_EQ(s.team().neutraldefphase, 1);
  // The flag is still set from the run before, so this second run also shows that it is cleared
  // and not only set.
  carrierat(s, 600, -500);
  ASSERT_EQ(runfor(s, 4, sys_neutraldefence2, o), 1);
  EXPECT_EQ(s.team().aiflags & tf_leftside, 0);
  EXPECT_EQ(s.team().neutraldefphase, 2);
}

TEST_F(DefSystems, TrapLine) {
  struct row {
    int32_t aggression;
    // The away team attacks toward negative z, so its limits are the same numbers with the sign
    // turned.
    bool away;
    int32_t puckz, puckvz;
    // The answer, then the two values written through the pointers. With a result of 0 the last
    // two are not compared.
    int32_t result, mode, depth;
  };
  const row rows[] = {
      {3, false, 1412, 0, 1, 2, 0},       // beyond the blue line the attacking team attacks
      {3, false, 1411, 0, 1, 1, 0},
      {3, false, -1412, 0, 0, 0, 0},      // the own zone
      {3, false, -1411, 0, 1, 1, 0},
      {3, false, 1300, 1 << 19, 1, 2, 0},  // projected 128 on
      {5, false, 1800, 0, 1, 1, -480},
      {5, false, 1892, 0, 1, 2, -480},
      {1, false, 1000, 0, 1, 2, 480},
      {3, true, -1412, 0, 1, 2, 0},
      {3, true, -1411, 0, 1, 1, 0},
      {3, true, 1412, 0, 0, 0, 0},
      {5, true, -1892, 0, 1, 2, -480},
      {5, true, -1891, 0, 1, 1, -480},
  };
  // The line between mode 1 and mode 2 lies at 1412 less the depth. Aggression 5 has depth -480,
  // so the change comes at 1892: 1800 is still mode 1. Aggression 1 has depth 480, so 1000 is
  // already past 932. The row with a velocity passes the line by projection: 1300 + 128 is 1428.
  for (const row &r : rows) {
    SCOPED_TRACE(r.puckz);
    actor &a = actors[r.away ? 7 : 1];
    teamaiof(teamof(&a)).aggression = r.aggression;
    placeactor(puckindex, 0, r.puckz, 0, r.puckvz);
    // No row expects a depth of 99 or, with a result of 1, a mode of 0, so an output that was not
    // written is noticed.
    int32_t mode = 0, depth = 99;
    EXPECT_EQ(trapline(&a, &mode, &depth), r.result);
    if (r.result != 0) {
      EXPECT_EQ(mode, r.mode);
      EXPECT_EQ(depth, r.depth);
    }
  }
}

TEST_F(DefSystems, ZonePointsAndBoxes) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "international rink" : "standard rink");
    // The tables are read directly after this call, so changing the rink has to recalculate them
    // as well.
    setinternationalrink(wide);
    const zonepointtables &t = zonepoints;
    // Half the width of the rink; the boxes run from the middle or from -w.
    const int32_t w = wide ? 2400 : 2040;
    // Both lie between the blue line at 1412 and the goal line, at four and three sevenths of the
    // way. On the standard rink that is 1412 + 1634 = 3046 and 1412 + 1225 = 2637.
    const int32_t deep = wide ? 2991 : 3046, low = wide ? 2596 : 2637;
    // One and two thirds of the same way: 1412 + 953 = 2365 and 1412 + 1906 = 3318 on the standard
    // rink.
    const int32_t slotlow = wide ? 2333 : 2365, slothigh = wide ? 3254 : 3318;
    EXPECT_EQ(t.coverboxes[1], (std::array<int32_t, 4>{0, 4800, w, deep}));
    EXPECT_EQ(t.coverboxes[2], (std::array<int32_t, 4>{-w, 4800, 0, deep}));
    EXPECT_EQ(t.coverboxes[3], (std::array<int32_t, 4>{0, low, w, 1412}));
    // The centre's box is 960 narrower on either side than the full width and overlaps the boxes
    // of the defence and the wings in depth.
    EXPECT_EQ(t.coverboxes[4], (std::array<int32_t, 4>{-w + 960, slothigh, w - 960, slotlow}));
    EXPECT_EQ(t.coverboxes[5], (std::array<int32_t, 4>{-w, low, 0, 1412}));
    // The goal line, which moves with the rink while the blue line stays at 1412. Points given as
    // a fraction between the two therefore differ: halfway is 2842 on the standard rink and 2794
    // on the wide one.
    const int32_t g = wide ? 4176 : 4272;
    EXPECT_EQ(t.ppwingspots[0], (std::array<int32_t, 2>{-w + 240, g - 480}));
    EXPECT_EQ(t.ppwingspots[2], (std::array<int32_t, 2>{-w + 240, 1412 + (g - 1412) / 2}));
    EXPECT_EQ(t.forwardareas[4], (std::array<int16_t, 4>{int16_t(w - 960), 240, int16_t(g - 192), 240}));
    EXPECT_EQ(t.forwardareas2[0], (std::array<int16_t, 4>{0, int16_t(w / 2), -1892, 480}));
    EXPECT_EQ(t.carrierspots[6], (std::array<int32_t, 2>{0, 1412 + 3 * (g - 1412) / 4}));
    EXPECT_EQ(t.celebrationspots[0], (std::array<int32_t, 2>{-w + 960, -1412}));
    EXPECT_EQ(t.celebrationspots[13], (std::array<int32_t, 2>{-w + 960, 0}));
    // A team attacking +z has the box turned round: x from, z to, x to, z from.
    std::array<int32_t, 4> box{};
    // The home team attacks +z, so the entry {0, 4800, 2040, 3046} becomes {-2040, -3046, 0,
    // -4800}: the signs turn and the ends change places, which keeps each pair in its order.
    coverbox(&actors[1], box);
    EXPECT_EQ(box, (std::array<int32_t, 4>{-w, -deep, 0, -4800}));
    // Actor 7 is the same position on the away team, which gets the table's entry unchanged.
    coverbox(&actors[7], box);
    EXPECT_EQ(box, t.coverboxes[1]);
  }
  // The rink is shared state, and the positions tested below are meant for the standard one.
  setinternationalrink(false);
  // Every player's locked time starts at -1.
  aiactors[3].lockedtime = 40;
  // The 40 written before is a leftover that this call must overwrite.
  initzonepoints();
  EXPECT_EQ(aiactors[3].lockedtime, -1);
  // In the box, or the first actor of the team's play 6, 7, 8, 11 or 12.
  std::array<int32_t, 4> box{};
  // Within the left defence's box, which runs from -2040 to 0 across and from -3046 to -4800 in
  // depth.
  placeactor(1, -500, -4000);
  EXPECT_EQ(inzonebox(&actors[1], box), 1);
  // The same depth but on the wrong side of x 0. The actor stays here for the rest of the test, so
  // a later 1 can only come from the play.
  placeactor(1, 500, -4000);
  EXPECT_EQ(inzonebox(&actors[1], box), 0);
  for (uint8_t play : {6, 7, 8, 11, 12}) {
    teamaiof(0).teamaiplay = play;
    teamaiof(0).playactor = 1;
    EXPECT_EQ(inzonebox(&actors[1], box), 1) << int(play);
  }
  // The actor is still named as the play's first, so the refusal comes from play 9 not being one
  // of the listed plays.
  teamaiof(0).teamaiplay = 9;
  EXPECT_EQ(inzonebox(&actors[1], box), 0);
}

}  // namespace
