// The team systems with the puck: the targets each system gives each
// position, for a team attacking either end.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "ai/zonepoints.h"
#include "aiscene.h"
#include "aiscenesystems.h"
#include "engine/gamedata.h"
#include "engine/staterng.h"

namespace {

// Places players and puck in a scene, runs one team system for one skater, and compares the
// returned code and move target with fixed numbers. Many cases are table rows handed to
// runsystemrows; others call runfor directly so that they can also check the phase the system
// leaves in the team's record. That phase is shared state: a run may advance it or set it to -2,
// so a test that makes several runs assigns it again where the next step depends on it. Scripted
// draws replace random numbers where a target or a decision uses them. The last test drops fixed
// numbers and compares the two ends with each other.
struct OffSystems : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    gdput32(gd_options, 2u << 14);
    // A global rather than scene state: the deep carrier in DriveToTheNetPhasesAndDecisions leaves
    // it at 1, so it is cleared on both sides of a test to keep one case from steering the next.
    passsearchflag = 0;
  }
  void TearDown() override {
    passsearchflag = 0;
    aiscenetest::TearDown();
  }
};

// A row reads: label, system, setup, player, expected return, target x, target z, then the
// scripted draws as pairs of range and result. A return of 0 means the system gives that player no
// target, and such rows carry 0, 0.
TEST_F(OffSystems, OffensiveZoneTargets) {
  // The offence 3 rows show which coordinates follow the puck. With a held puck at x -600 the left
  // defence takes -600, the centre takes half of it, -300, and the right defence stays at 0. A
  // loose puck at the same place moves the left wing and the centre to other spots.
  runsystemrows({
      // The cycle, row 0: the centre is low; the wings cycle beside it.
      {"offence 1, row 0, centre low", sys_offence1,
       [](const systemscene &s) {
         // The wings hang on the centre's x of 500: the left wing takes 500 itself and the right
         // wing 500 + 720 = 1220. The low forward does not keep his own x but goes to 1020 on his
         // side of the rink.
         s.puck(4, 500, 3800);
         s.put(4, 500, 3800);
       },
       4, 1, 1020, 4272},
      {"offence 1, row 0, left wing keeps the centre's x", sys_offence1,
       [](const systemscene &s) {
         s.puck(4, 500, 3800);
         s.put(4, 500, 3800);
       },
       3, 1, 500, 2842},
      {"offence 1, row 0, right wing", sys_offence1,
       [](const systemscene &s) {
         s.puck(4, 500, 3800);
         s.put(4, 500, 3800);
       },
       5, 1, 1220, 2842},
      // Row 1 (phase 2): the left wing is low.
      {"offence 1, row 1, left wing low", sys_offence1,
       [](const systemscene &s) {
         s.puck(3, -1800, 4000);
         s.put(3, -1800, 4000);
         s.team().offencephase = 2;
       },
       3, 1, -1020, 4272},
      {"offence 1, row 1, centre beside", sys_offence1,
       [](const systemscene &s) {
         // The centre gets -1800 + 720 = -1080. The 720 is added with the same sign as in row 0,
         // so on this side of the rink it leads towards the middle instead of towards the boards.
         s.puck(3, -1800, 4000);
         s.put(3, -1800, 4000);
         s.team().offencephase = 2;
       },
       4, 1, -1080, 2842},
      {"offence 1, row 1, right wing clamped", sys_offence1,
       [](const systemscene &s) {
         // The low wing stands at x -1800, which is wider than the system lets the supporting wing
         // go; the target is held at -1560.
         s.puck(3, -1800, 4000);
         s.put(3, -1800, 4000);
         s.team().offencephase = 2;
       },
       5, 1, -1560, 2842},
      // Phase 4 stays on the third row: the right wing is low.
      {"offence 1, phase 4 reads row 2", sys_offence1,
       [](const systemscene &s) {
         s.puck(5, 1800, 3000);
         s.put(5, 1800, 3000);
         s.team().offencephase = 4;
       },
       5, 1, 1020, 4272},
      // The row applies only in the attacking zone.
      {"offence 1, phase 2 outside the zone reads row 0", sys_offence1,
       [](const systemscene &s) {
         // With the puck at z 0 the phase is ignored and the left wing is placed from the centre's
         // x of 500. Had phase 2 counted, he would have been the low forward himself, with z 4272.
         s.puck(-1, 0, 0);
         s.put(4, 500, 3800);
         s.team().offencephase = 2;
       },
       3, 1, 500, 2842},
      {"offence 1, low forward out of play", sys_offence1,
       [](const systemscene &s) {
         s.puck(4, 500, 3800);
         // The wings are placed relative to the low forward, so when he cannot play there is
         // nothing to measure from and the wing gets 0.
         s.at(4).flags2 |= af2_outofplay;
       },
       3, 0, 0, 0},
      {"offence 1, defender not covered", sys_offence1, nosetup, 1, 0, 0, 0},
      // One high forward: the one farthest from the attacked net.
      {"offence 2, the centre goes high", sys_offence2,
       [](const systemscene &s) {
         // The centre has the smallest z of the three forwards, 2500. His draws sit in the middle
         // of their ranges: 480 of 960 gives x 0, and 240 of 480 gives z 2127 + 240 = 2367.
         s.puck(1, 0, 2000);
         s.put(3, 0, 3000);
         s.put(4, 0, 2500);
         s.put(5, 0, 2600);
       },
       4, 1, 0, 2367, {{960, 480}, {480, 240}}},
      {"offence 2, the others keep their state's point", sys_offence2,
       [](const systemscene &s) {
         s.puck(1, 0, 2000);
         s.put(3, 0, 3000);
         s.put(4, 0, 2500);
         s.put(5, 0, 2600);
       },
       3, 0, 0, 0},
      {"offence 2, the carrier never goes high", sys_offence2,
       [](const systemscene &s) {
         // The centre is again the farthest out at 2500 but holds the puck, so the choice falls on
         // the next one, the right wing at 2600. The draws give x 960 - 100 = 860 and z 2127 + 400
         // = 2527.
         s.puck(4, 0, 2500);
         s.put(3, 0, 3000);
         s.put(4, 0, 2500);
         s.put(5, 0, 2600);
       },
       5, 1, 960 - 100, 1412 + 715 + 400 - 240 + 240, {{240, 100}, {480, 400}}},
      // Offence 3 around the held puck.
      {"offence 3, left defence follows the puck across", sys_offence3,
       [](const systemscene &s) { s.puck(4, -600, 3000); }, 1, 1, -600, 1892},
      {"offence 3, right defence stays in the middle", sys_offence3,
       [](const systemscene &s) { s.puck(4, -600, 3000); }, 2, 1, 0, 1892},
      {"offence 3, left wing low", sys_offence3, [](const systemscene &s) { s.puck(4, -600, 3000); }, 3, 1, -1560,
       4272},
      {"offence 3, right wing high slot", sys_offence3, [](const systemscene &s) { s.puck(4, -600, 3000); }, 5, 1, 0,
       3318},
      {"offence 3, centre held puck", sys_offence3, [](const systemscene &s) { s.puck(4, -600, 3000); }, 4, 1, -300,
       2842},
      {"offence 3, left wing loose puck", sys_offence3, [](const systemscene &s) { s.puck(-1, -600, 3000); }, 3, 1,
       -720, 3936},
      {"offence 3, centre loose puck", sys_offence3, [](const systemscene &s) { s.puck(-1, -600, 3000); }, 4, 1, 0,
       3552},
      // The point shot.
      {"offence 5, left defence", sys_offence5, [](const systemscene &s) { s.puck(4, 0, 3000); }, 1, 1, -1056, 2616},
      {"offence 5, left defence with the puck", sys_offence5, [](const systemscene &s) { s.puck(1, 0, 3000); }, 1, 1,
       -480, 3312},
      {"offence 5, left wing", sys_offence5, [](const systemscene &s) { s.puck(4, 0, 3000); }, 3, 1, -720, 3552},
      {"offence 5, centre", sys_offence5, [](const systemscene &s) { s.puck(4, 0, 3000); }, 4, 1, 0, 3504},
      {"offence 5, right defence, puck deep", sys_offence5, [](const systemscene &s) { s.puck(4, 0, 3400); }, 2, 1,
       1056, 2680},
      {"offence 5, right wing, puck deep", sys_offence5, [](const systemscene &s) { s.puck(4, 0, 3400); }, 5, 1, 576,
       3696},
  });
}

// In phase 1 the carrying wing drives while the other skaters get spots around him; in phase 3 the
// play belongs to the centre, and only while he has the puck.
TEST_F(OffSystems, DriveToTheNet) {
  runsystemrows({
      {"offence 4, left defence", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, -1500, 2000);
         s.team().offencephase = 1;
       },
       1, 1, -1056, 1604},
      {"offence 4, right defence", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, -1500, 2000);
         s.team().offencephase = 1;
       },
       2, 1, 1056, 1604},
      {"offence 4, right wing", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, -1500, 2000);
         s.team().offencephase = 1;
       },
       5, 1, 672, 3312},
      {"offence 4, centre to the net", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, -1500, 2000);
         s.team().offencephase = 1;
         // The left-side flag sends the centre to the opposite side of the net in phase 1, x +480.
         // In phase 3 the same flag puts the carrying centre at x -480, so its effect on the sign
         // depends on the phase.
         s.team().aiflags |= tf_leftside;
       },
       4, 1, 480, 4272},
      {"offence 4, the carrier drives wide", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, -1500, 2000);
         s.put(3, -1500, 2000);
         s.put(4, 0, 2200);
         s.state(3, bs_puckc);
         s.team().offencephase = 1;
       },
       3, 1, -1560, 3312},
      {"offence 4, the carrier deep goes to the goal line", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, -1500, 2800);
         // Only the carrier's depth, with the puck's, differs from the row before: at z 2000 he is
         // sent to -1560, 3312, at 2800 on to the goal line at -1800, 4272.
         s.put(3, -1500, 2800);
         s.put(4, 0, 2200);
         s.state(3, bs_puckc);
         s.team().offencephase = 1;
       },
       3, 1, -1800, 4272},
      {"offence 4, phase 3 serves only the centre", sys_offence4,
       [](const systemscene &s) {
         s.puck(4, 0, 4000);
         s.team().offencephase = 3;
       },
       1, 0, 0, 0},
      {"offence 4, phase 3, the centre carries behind the net", sys_offence4,
       [](const systemscene &s) {
         s.puck(4, 0, 4000);
         s.put(4, 0, 4000);
         s.team().offencephase = 3;
         s.team().aiflags |= tf_leftside;
       },
       4, 1, -480, 4656},
      {"offence 4, phase 3, the centre without the puck", sys_offence4,
       [](const systemscene &s) {
         s.puck(3, 0, 4000);
         s.team().offencephase = 3;
       },
       4, 0, 0, 0},
  });
}

// One scene is walked through the set piece step by step, first for the home and then for the away
// team. The steps build on each other: player positions and the carrier's state stay as the
// previous step left them unless they are set again.
TEST_F(OffSystems, DriveToTheNetPhasesAndDecisions) {
  for (bool away : {false, true}) {
    SCOPED_TRACE(away ? "away" : "home");
    // The home pass leaves changed phases, flags and player states behind, so the away pass has to
    // start from a cleared scene.
    clearaiscene();
    aiteamsonice();
    gdput32(gd_options, 2u << 14);
    systemscene s{away};
    teamai &t = s.team();
    // Without a centre the set piece ends and the carrier is declined.
    s.puck(3, -1500, 2000);
    s.state(3, bs_puckc);
    // With no player in the centre's position the system cannot go on: it returns 0 and writes -2
    // into the phase. The position is put back straight after the checks because the following
    // steps need the centre.
    s.at(4).position = -1;
    t.offencephase = 1;
    movegoal o;
    EXPECT_EQ(runfor(s, 3, sys_offence4, o), 0);
    EXPECT_EQ(t.offencephase, -2);
    s.at(4).position = 4;
    // The centre reaches the net: phase 2.
    t.offencephase = 1;
    // The carrier is held back at z 1000 so that he is not deep yet; what moves the phase on is
    // the centre at z 3700.
    s.put(3, -1500, 1000);
    s.put(4, 0, 3700);
    EXPECT_EQ(runfor(s, 3, sys_offence4, o), 1);
    EXPECT_EQ(t.offencephase, 2);
    // Deep: the pass search runs at once; no pass: the centre trails, a coin
    // ends the set piece or shoots.
    s.put(3, -1500, 3400);
    s.put(4, 0, 2200);
    t.offencephase = 1;
    // The script answers a draw from a range of 2 with 1, the side of the coin that ends the set
    // piece: return 0 and phase -2.
    aispies.rands.push_back({2, 1});
    EXPECT_EQ(runfor(s, 3, sys_offence4, o), 0);
    EXPECT_EQ(t.offencephase, -2);
    EXPECT_EQ(passsearchflag, 1);
    ASSERT_EQ(aispies.passdecisions.size(), 1u);
    EXPECT_EQ(aispies.passdecisions[0], s.idx(3));
    t.offencephase = 1;
    // The other side of the coin, 0, is the shot: the return is 1 and the phase stays at 1.
    aispies.rands.push_back({2, 0});
    EXPECT_EQ(runfor(s, 3, sys_offence4, o), 1);
    EXPECT_EQ(t.offencephase, 1);
    // The coin shot: the carrier winds up; put him back on the puck.
    EXPECT_EQ(currentstate(&s.at(3)), bs_shoot);
    // The shot changed the carrier's state, hold and team play. All three are reset, since the
    // next runs need a skater who is still carrying.
    s.state(3, bs_puckc);
    s.at(3).hold = 0;
    s.at(3).teamplay = 0;
    // Deep, slow on the goal line; the centre far behind and nobody in
    // front: speed class 0.
    EXPECT_EQ(o.speedclass, 0);
    s.put(4, 0, 3000);
    // An opponent 500 in front raises the speed class from 0 to 1; the centre has also moved up
    // from z 2200 to 3000.
    aiof(&s.at(3)).frontoppdist = 500;
    EXPECT_EQ(runfor(s, 3, sys_offence4, o), 1);
    EXPECT_EQ(o.speedclass, 1);
    // Back to the value for nobody found, so that the opponent does not influence the steps that
    // follow.
    aiof(&s.at(3)).frontoppdist = scannone;
    // The centre close by: a shot without a draw.
    s.put(4, 0, 3000);
    EXPECT_EQ(runfor(s, 3, sys_offence4, o), 1);
    // Phase 3: the carrying centre behind the net reaches its side: phase 4.
    t.offencephase = 3;
    t.aiflags |= tf_leftside;
    // In phase 3 with the left-side flag the centre's target is -480, 4656. At -400, 4400 he is 80
    // short in x and 256 in z, which is near enough to count as arrived.
    s.puck(4, -400, 4400);
    s.put(4, -400, 4400);
    EXPECT_EQ(runfor(s, 4, sys_offence4, o), 1);
    EXPECT_EQ(t.offencephase, 4);
  }
}

TEST_F(OffSystems, PowerPlays) {
  // The first power play on both rinks: the left point man.
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "international rink" : "standard rink");
    // The rink is switched before the scene is built and the system is run, because the expected
    // point depends on it: x 1530 and z 2842 on the standard rink, 1800 and 2794 on the
    // international one. The away team gets the same point with both signs turned.
    setinternationalrink(wide);
    systemscene s;
    s.puck(4, 0, 3000);
    movegoal o;
    ASSERT_EQ(runfor(s, 1, sys_powerplay1, o), 1);
    EXPECT_EQ(o.point[0], wide ? -1800 : -1530);
    EXPECT_EQ(o.point[1], wide ? 2794 : 2842);
    systemscene a{true};
    ASSERT_EQ(runfor(a, 1, sys_powerplay1, o), 1);
    EXPECT_EQ(o.point[0], wide ? 1800 : 1530);
    EXPECT_EQ(o.point[1], wide ? -2794 : -2842);
  }
  // The targets in the table below are those of the standard rink, for instance 1530, 2842 for the
  // right wing in power play 1.
  setinternationalrink(false);
  // The wings stand wide at x -1500 and 1500 and the centre is left of the middle at -300. The
  // point men copy their wing's x, and the centre's sign decides on which side he goes behind the
  // goal line.
  auto spread = [](const systemscene &s) {
    s.puck(1, 0, 2000);
    s.put(3, -1500, 3500);
    s.put(5, 1500, 3600);
    s.put(4, -300, 4400);
  };
  // Power play 3 places both wings from the centre's x: with him at 600 the left wing gets 600 -
  // 720 = -120 and the right wing 600 + 720 = 1320. Without a centre in play they get no target.
  runsystemrows({
      {"power play 1, right point", sys_powerplay1, nosetup, 2, 1, 0, 2132},
      {"power play 1, left wing", sys_powerplay1, nosetup, 3, 1, -336, 3792},
      {"power play 1, centre", sys_powerplay1, nosetup, 4, 1, 336, 3792},
      {"power play 1, right wing", sys_powerplay1, nosetup, 5, 1, 1530, 2842},
      {"power play 2, left point under its wing", sys_powerplay2, spread, 1, 1, -1500, 1892},
      {"power play 2, right point under its wing", sys_powerplay2, spread, 2, 1, 1500, 1892},
      {"power play 2, left point without a wing", sys_powerplay2,
       [](const systemscene &s) { s.at(3).position = -1; }, 1, 1, -1260, 1892},
      {"power play 2, centre behind the goal line on its side", sys_powerplay2, spread, 4, 1, -1020, 4320},
      {"power play 2, left wing first placed", sys_powerplay2, spread, 3, 1, -1800, 3792},
      {"power play 2, right wing first placed", sys_powerplay2, spread, 5, 1, 1800, 3792},
      {"power play 2, right wing placed, across from the centre: a drawn spot", sys_powerplay2,
       [](const systemscene &s) {
         s.put(5, 1500, 3600);
         s.put(4, -300, 4400);
         // The bit marks the right wing as already placed, so he no longer gets the first spot at
         // 1800, 3792 but one chosen by a draw from three; result 1 is the spot 1080, 3312.
         aim.ppwingplaced = ppw_right;
       },
       5, 1, 1080, 3312, {{3, 1}}},
      {"power play 2, both wings on the centre's side share spot 1 (left)", sys_powerplay2,
       [](const systemscene &s) {
         // Left wing, right wing and centre all have a negative x here. Although both wings are
         // marked as placed, the row scripts no draw: each wing goes to the spot of his first
         // placement.
         s.put(3, -1500, 3500);
         s.put(5, -900, 3600);
         s.put(4, -300, 4400);
         aim.ppwingplaced = ppw_left | ppw_right;
       },
       3, 1, -1800, 3792},
      {"power play 2, both wings on the centre's side share spot 1 (right)", sys_powerplay2,
       [](const systemscene &s) {
         s.put(3, -1500, 3500);
         s.put(5, -900, 3600);
         s.put(4, -300, 4400);
         aim.ppwingplaced = ppw_left | ppw_right;
       },
       5, 1, 1800, 3792},
      {"power play 3, centre low on its side", sys_powerplay3, [](const systemscene &s) { s.put(4, 600, 4000); }, 4,
       1, 1020, 4272},
      {"power play 3, left wing beside the centre", sys_powerplay3,
       [](const systemscene &s) { s.put(4, 600, 4000); }, 3, 1, -120, 2842},
      {"power play 3, right wing beside the centre", sys_powerplay3,
       [](const systemscene &s) { s.put(4, 600, 4000); }, 5, 1, 1320, 2842},
      {"power play 3, no centre in play", sys_powerplay3,
       [](const systemscene &s) { s.at(4).flags2 |= af2_outofplay; }, 3, 0, 0, 0},
      {"power play 3, defenders not covered", sys_powerplay3, nosetup, 1, 0, 0, 0},
  });
}

// The first run places the wing and sets his bit. The second finds a request still running and
// must hand back that request's target, since a new draw on every run would send him from spot to
// spot.
TEST_F(OffSystems, PowerPlayTwoWingKeepsItsRunningRequest) {
  systemscene s;
  s.put(5, 1500, 3600);
  s.put(4, -300, 4400);
  movegoal o;
  ASSERT_EQ(runfor(s, 5, sys_powerplay2, o), 1);
  EXPECT_EQ(aim.ppwingplaced, ppw_right);
  steerfields st = loadsteer(&s.at(5));
  st.status = 1;
  // No target in the power play table has these coordinates, so they can come back only if the
  // system copies them from the running request.
  st.targetx = 1234;
  st.targetz = 2345;
  storesteer(&s.at(5), st);
  ASSERT_EQ(runfor(s, 5, sys_powerplay2, o), 1);
  EXPECT_EQ(o.point[0], 1234);
  EXPECT_EQ(o.point[1], 2345);
}

TEST_F(OffSystems, Breakouts) {
  // The goalie holding the puck is a case of its own: breakout 1 sends the left defence to -1308,
  // -3696 then, but to -1020, -4272 when a skater has it in the same phase.
  auto goalie = [](const systemscene &s) {
    s.puck(0, 0, -4200);
    s.team().systemphase = 1;
  };
  auto setup = [](const systemscene &s) {
    s.puck(4, 0, -3000);
    s.team().systemphase = 1;
  };
  // The breakouts run at the team's own end, hence the negative z. Several spots depend on who
  // holds the puck, on the phase and on the left-side flag, so a row sets those its target relies
  // on.
  runsystemrows({
      {"breakout 1, left defence, the goalie holds", sys_breakout1, goalie, 1, 1, -1308, -3696},
      {"breakout 1, right defence, the goalie holds", sys_breakout1, goalie, 2, 1, 1308, -3696},
      {"breakout 1, left defence behind the net", sys_breakout1, setup, 1, 1, -1020, -4272},
      {"breakout 2, left defence beside the net", sys_breakout2, setup, 1, 1, -1020, -3552},
      {"breakout 2, left wing", sys_breakout2, setup, 3, 1, -1560, -2852},
      {"breakout 2, centre", sys_breakout2,
       [](const systemscene &s) {
         s.puck(1, 0, -3000);
         s.team().systemphase = 1;
       },
       4, 1, 0, -2852},
      {"breakout 1, the carrying forward", sys_breakout1, [](const systemscene &s) { s.puck(4, 0, -3000); }, 4, 1,
       0, -3312},
      {"breakout 1, phase 2, other defence", sys_breakout1,
       [](const systemscene &s) {
         s.puck(1, 0, -3000);
         s.team().systemphase = 2;
       },
       2, 1, 1752, -4224},
      {"breakout 2, phase 2, other defence", sys_breakout2,
       [](const systemscene &s) {
         s.puck(1, 0, -3000);
         s.team().systemphase = 2;
       },
       2, 1, 1530, -4656},
      {"breakout 1, phase 3, right wing", sys_breakout1,
       [](const systemscene &s) {
         s.puck(1, 0, -3000);
         s.team().systemphase = 3;
       },
       5, 1, 1560, -1892},
      {"breakout 1, phase 4, the carrying defence", sys_breakout1,
       [](const systemscene &s) {
         s.puck(1, 0, -3000);
         s.team().systemphase = 4;
       },
       1, 1, -1752, -3696},
      {"breakout 1, phase 2, carrier in front of the net: round it", sys_breakout1,
       [](const systemscene &s) {
         // The carrier is still in front of the net at z -3000, so he is not sent straight to
         // -576, -4656 but first to -864, -4128 beside it. BreakoutPhasesAtTheNet checks the
         // second point of this path.
         s.puck(1, -300, -3000);
         s.put(1, -300, -3000);
         s.team().systemphase = 2;
       },
       1, 1, -864, -4128},
      {"breakout 1, phase 2, carrier at the goal line", sys_breakout1,
       [](const systemscene &s) {
         // At z -4000 the detour is no longer needed and the target is the point behind the net
         // itself.
         s.puck(1, -300, -4000);
         s.put(1, -300, -4000);
         s.team().systemphase = 2;
       },
       1, 1, -576, -4656},
      {"breakout 3, phase 1, left defence", sys_breakout3, setup, 1, 1, -864, -4272},
      {"breakout 3, phase 1, left wing", sys_breakout3, setup, 3, 1, -1560, -3312},
      {"breakout 3, phase 1, centre", sys_breakout3, setup, 4, 1, 0, -3312},
      {"breakout 3, phase 2, the other defence", sys_breakout3,
       [](const systemscene &s) {
         s.puck(1, 0, -4400);
         s.team().systemphase = 2;
       },
       2, 1, 0, -3552},
      {"breakout 4, phase 4, the other defence", sys_breakout4,
       [](const systemscene &s) {
         s.puck(4, 0, -3000);
         s.team().systemphase = 4;
       },
       2, 1, 720, -3312},
      {"breakout 3, phase 2, the side wing", sys_breakout3,
       [](const systemscene &s) {
         s.puck(1, 0, -4400);
         s.team().systemphase = 2;
         // With the left-side flag the left wing is the side wing and the right wing the far one.
         // The centre without the puck goes to the other side, x 1752.
         s.team().aiflags |= tf_leftside;
       },
       3, 1, -1320, -1124},
      {"breakout 3, phase 4, the side wing", sys_breakout3,
       [](const systemscene &s) {
         s.puck(4, 0, -3000);
         s.team().systemphase = 4;
         // In phase 4 the side wing has crossed the middle: the left wing's target is x +288,
         // where phase 2 had him at -1320.
         s.team().aiflags |= tf_leftside;
       },
       3, 1, 288, -836},
      {"breakout 4, phase 2, the far wing", sys_breakout4,
       [](const systemscene &s) {
         s.puck(1, 0, -4400);
         s.team().systemphase = 2;
         s.team().aiflags |= tf_leftside;
       },
       5, 1, 1752, -1412},
      {"breakout 3, phase 2, the centre without the puck", sys_breakout3,
       [](const systemscene &s) {
         s.puck(1, 0, -4400);
         s.team().systemphase = 2;
         s.team().aiflags |= tf_leftside;
       },
       4, 1, 1752, -3696},
      {"breakout 4, phase 4, the carrying centre, right side", sys_breakout4,
       [](const systemscene &s) {
         s.puck(4, 0, -3000);
         s.team().systemphase = 4;
       },
       4, 1, 720, -2592},
      {"breakout 5, phase 1, left defence", sys_breakout5, setup, 1, 1, -1344, -3792},
      {"breakout 5, phase 1, right wing", sys_breakout5, setup, 5, 1, 1080, -3312},
      {"breakout 5, phase 2, the carrying defence", sys_breakout5,
       [](const systemscene &s) {
         s.puck(2, 0, -4400);
         s.team().systemphase = 2;
       },
       2, 1, 1104, -4656},
      {"breakout 5, phase 2, the other defence", sys_breakout5,
       [](const systemscene &s) {
         // Two draws are scripted, 100 of 576 and 80 of 480, because both coordinates of this spot
         // vary; the centre's row further down scripts a single one.
         s.puck(1, 0, -4400);
         s.team().systemphase = 2;
       },
       2, 1, -580, -3712, {{576, 100}, {480, 80}}},
      {"breakout 5, phase 3, the side wing", sys_breakout5,
       [](const systemscene &s) {
         s.puck(1, 0, -4400);
         s.team().systemphase = 3;
       },
       5, 1, 1560, -452},
      {"breakout 5, phase 2, the centre", sys_breakout5,
       [](const systemscene &s) {
         s.puck(1, 0, -4400);
         s.team().systemphase = 2;
       },
       4, 1, 1000, -1656, {{480, 56}}},
      {"breakout 5, goalie not covered", sys_breakout5, setup, 0, 0, 0, 0},
  });
}

// The phase moves on when the carrier is near his target and his partner is in place. Both
// conditions are tested with positions that are close but not exact, for either end.
TEST_F(OffSystems, BreakoutPhasesAtTheNet) {
  for (bool away : {false, true}) {
    SCOPED_TRACE(away ? "away" : "home");
    clearaiscene();
    aiteamsonice();
    systemscene s{away};
    teamai &t = s.team();
    movegoal o;
    // The carrying left defence arrives behind the net (frame x -188 of the
    // target -288) with its partner at its spot: phase 3.
    t.systemphase = 2;
    s.puck(1, 188, -4500);
    s.put(1, 188, -4500);
    // The partner's spot in this phase is 1752, -4224. Standing 252 away in x and 76 in z still
    // counts as being there.
    s.put(2, 1500, -4300);
    ASSERT_EQ(runfor(s, 1, sys_breakout1, o), 1);
    EXPECT_EQ(t.systemphase, 3);
    // The run that advances the phase still returns the target behind the net, turned by the scene
    // for the team being tested.
    EXPECT_EQ(o.point, (std::array<int32_t, 2>{s.point(288, -4656).first, s.point(288, -4656).second}));
    // Its partner not yet there: the phase stays.
    t.systemphase = 2;
    // The carrier has not moved, so the partner's distance alone keeps the phase at 2. The phase
    // is set again first because the run before left it at 3.
    s.put(2, 0, -3000);
    ASSERT_EQ(runfor(s, 1, sys_breakout1, o), 1);
    EXPECT_EQ(t.systemphase, 2);
    // A partner who cannot play ends the breakout.
    s.at(2).flags2 |= af2_outofplay;
    EXPECT_EQ(runfor(s, 1, sys_breakout1, o), 0);
    EXPECT_EQ(t.systemphase, -2);
    // The partner is made available again; otherwise the next run would end the breakout before it
    // reached the path round the net.
    s.at(2).flags2 = 0;
    // The round-the-net path has two points.
    t.systemphase = 2;
    s.put(1, -300, -3000);
    ASSERT_EQ(runfor(s, 1, sys_breakout1, o), 1);
    // Kind 2 marks a goal with a second point, which tells the skater where to go after the first
    // one beside the net.
    EXPECT_EQ(o.kind, 2);
    auto p2 = s.point(-576, -4656);
    EXPECT_EQ(o.point2[0], p2.first);
    EXPECT_EQ(o.point2[1], p2.second);
    // Breakout 3: the centre is the partner.
    t.systemphase = 2;
    s.puck(1, 1052, -4500);  // frame x -1052 of the target -864 (v = 2: breakout 4)
    s.put(1, 1052, -4500);
    // In breakout 4 the centre is the one who has to be in place, not the other defence; the
    // carrier is 188 from his target in x.
    s.put(4, 240, -3400);
    ASSERT_EQ(runfor(s, 1, sys_breakout4, o), 1);
    EXPECT_EQ(t.systemphase, 3);
    // Breakout 3's carrying centre moves the set piece on (phase 5) above
    // the circle; breakout 5's carrying defence behind the net gives phase 3.
    t.systemphase = 4;
    t.aiflags |= tf_leftside;
    // An arbitrary clock value that can be recognised: the step to phase 5 must store the
    // remaining seconds in zonetimestamp.
    mstate.secondsleft = 321;
    s.puck(4, 0, -3000);
    s.put(4, 0, -3000);
    ASSERT_EQ(runfor(s, 4, sys_breakout3, o), 1);
    EXPECT_EQ(t.systemphase, 5);
    EXPECT_EQ(t.zonetimestamp, 321);
    t.systemphase = 2;
    s.puck(1, -1104, -4400);
    s.put(1, -1104, -4400);
    ASSERT_EQ(runfor(s, 1, sys_breakout5, o), 1);
    EXPECT_EQ(t.systemphase, 3);
  }
}

// The table covers the spots of phases 1 and 3, with the side wing and the far wing chosen by the
// left-side flag; the runs after it test the step from phase 1 to 2.
TEST_F(OffSystems, NeutralZoneRegroup) {
  auto phase1 = [](const systemscene &s) {
    s.puck(4, 0, -500);
    s.team().neutralphase = 1;
    s.team().aiflags |= tf_leftside;
  };
  runsystemrows({
      {"neutral 1, phase 1, left defence", sys_neutral1, phase1, 1, 1, -1056, -452},
      {"neutral 1, phase 1, the side wing", sys_neutral1, phase1, 3, 1, -1500, -480},
      {"neutral 1, phase 1, the far wing", sys_neutral1, phase1, 5, 1, 1560, 480},
      {"neutral 1, phase 1, the centre by the side", sys_neutral1, phase1, 4, 1, -540, 480},
      {"neutral 1, phase 3, a loose puck places the defence", sys_neutral1,
       [](const systemscene &s) {
         // Nobody holds the puck, yet the defence still gets a spot: in phase 3 the system does
         // not need a carrier.
         s.puck(-1, 0, -500);
         s.team().neutralphase = 3;
       },
       1, 1, -1056, -1220},
      {"neutral 1, phase 3, the far wing", sys_neutral1,
       [](const systemscene &s) {
         s.puck(-1, 0, -500);
         s.team().neutralphase = 3;
         s.team().aiflags |= tf_leftside;
       },
       5, 1, 1320, 1412},
      {"neutral 1, phase 3, the centre", sys_neutral1,
       [](const systemscene &s) {
         s.puck(-1, 0, -500);
         s.team().neutralphase = 3;
       },
       4, 1, 1560, 1412},
  });
  // A defender carrying up past its blue line moves phase 1 on to 2.
  systemscene s;
  // The same carrier is tried on either side of the blue line: at z -1500 the phase stays 1, at
  // -1411 it becomes 2.
  s.team().neutralphase = 1;
  s.puck(1, 0, -1500);
  s.put(1, 0, -1500);
  movegoal o;
  ASSERT_EQ(runfor(s, 1, sys_neutral1, o), 1);
  EXPECT_EQ(s.team().neutralphase, 1);  // still inside its own zone
  s.put(1, 0, -1411);
  ASSERT_EQ(runfor(s, 1, sys_neutral1, o), 1);
  EXPECT_EQ(s.team().neutralphase, 2);
}

// runsystem looks up the team's current system and passes the call on. A null goal turns the call
// into the question whether the system covers this player now.
TEST_F(OffSystems, RunSystemDispatchAndMembership) {
  systemscene s;
  movegoal o;
  // No system: nothing.
  EXPECT_EQ(runfor(s, 1, sys_none, o), 0);
  EXPECT_EQ(o.point[0], untouched);
  // A membership test computes nothing.
  teamaiof(0).currentsystem = sys_offence2;
  EXPECT_EQ(runsystem(&actors[3], nullptr), 1);
  EXPECT_EQ(runsystem(&actors[1], nullptr), 0);
  EXPECT_EQ(runsystem(&actors[0], nullptr), 0);  // the goalie
  // Being out of play and being inactive are tested one at a time, and the first is undone before
  // the second is set, so that each is shown to be enough by itself.
  actors[3].flags2 |= af2_outofplay;
  EXPECT_EQ(runsystem(&actors[3], nullptr), 0);
  actors[3].flags2 = 0;
  actors[3].active = 0;
  EXPECT_EQ(runsystem(&actors[3], nullptr), 0);
  actors[3].active = 1;
  // Each system's routine answers only for its own id.
  for (int32_t sys = sys_offence1; sys < sys_count; sys++) {
    SCOPED_TRACE(sys);
    teamaiof(0).currentsystem = sys;
    for (int32_t other = sys_offence1; other < sys_count; other++) {
      if (other == sys) continue;
      // The routines are called directly, past runsystem, to show that they compare their own id
      // with the team's current system. The centre is used with a null goal, so a wrong match
      // would show as 1 where he is covered.
      EXPECT_EQ(systemroutines[size_t(other)](&actors[4], nullptr), 0);
    }
  }
  // An id out of range counts as none.
  teamaiof(0).currentsystem = 99;
  EXPECT_EQ(runsystem(&actors[4], &o), 0);
}

}  // namespace

namespace {

// Replaces the random source in the mirror test. Both ends must see the same draws, and half the
// range makes a centred offset vanish: rand(960) gives 480, and 480 - 480 is 0.
int32_t halfrand(int32_t n) { return n / 2; }

// Every system, every position, on both rinks and in a few situations: the
// away team's targets in the scene turned by half a turn are the home
// team's turned alike.
TEST_F(OffSystems, EverySystemMirrorsBetweenTheEnds) {
  struct scene {
    int32_t holder;  // home numbering
    int32_t px, pz;
    int16_t phase;
    bool left;
  };
  // The scenes vary the holder (skaters and goalie of either team, or nobody with -1), the zone of
  // the puck, the phase and the side flag, so that the systems are entered through different
  // branches.
  const scene scenes[] = {
      {4, 300, 3000, 1, true}, {1, -700, -3900, 2, false}, {9, 500, -2500, 3, true},
      {-1, -200, 600, 4, false}, {0, 40, -4200, 1, false}, {8, 900, 1700, 2, true},
  };
  for (bool wide : {false, true}) {
    for (int32_t sys = sys_offence1; sys < sys_count; sys++) {
      for (const scene &sc : scenes) {
        for (int32_t p = 1; p <= 5; p++) {
          SCOPED_TRACE(testing::Message() << (wide ? "wide " : "") << "system " << sys << " holder " << sc.holder
                                          << " position " << p);
          std::array<int32_t, 2> result{};
          std::array<std::array<int32_t, 2>, 2> point{};
          for (bool away : {false, true}) {
            // Everything is rebuilt for each single run, as a system may change phases and flags
            // and the second end must start from exactly the same situation as the first.
            clearaiscene();
            aiteamsonice();
            gdput32(gd_options, 2u << 14);
            setinternationalrink(wide);
            aisvc.gamerand = halfrand;
            systemscene s{away};
            // The formula gives the skaters different x values 311 apart, from -1389 for player 1
            // to 1721 for player 11. Players 0 and 6, the goalies, are left out and placed 100 in
            // front of their goal lines.
            for (int32_t i = 1; i < 12; i++)
              if (i != 6) s.put(i, -1700 + 311 * i, i < 6 ? -2900 + 530 * i : 2700 - 470 * (i - 6));
            s.put(0, 0, -rink.goalline + 100);
            s.put(6, 0, rink.goalline - 100);
            // Has to come after the loop, which would otherwise overwrite the holder's place at
            // the puck.
            if (sc.holder >= 0) s.put(sc.holder, sc.px, sc.pz);
            s.puck(sc.holder, sc.px, sc.pz);
            if (sc.holder >= 0) s.state(sc.holder, bs_puckc);
            buildpositionmap(0);
            buildpositionmap(1);
            for (int32_t w = 0; w < 2; w++) {
              teamai &t = s.team(w);
              // The phases of the different kinds of system get the same value, so the scene's
              // phase applies whichever one the current system reads.
              t.offencephase = t.neutralphase = t.systemphase = sc.phase;
              t.neutraldefphase = t.coveragephase = t.forecheckphase = sc.phase;
              if (sc.left) t.aiflags |= tf_leftside;
              t.shadowown = s.idx(w == 0 ? 3 : 9);
              t.shadowopp = s.idx(w == 0 ? 9 : 3);
            }
            // These arrays are indexed by the real team, which changes with the end being tested;
            // teamof on the scene's player finds the right entry, where a fixed 0 or 1 would fit
            // the home pass only.
            aim.lastman[size_t(teamof(&s.at(1)))] = int16_t(s.idx(1));
            aim.mostadvanced[size_t(teamof(&s.at(7)))] = int16_t(s.idx(8));
            movegoal o;
            result[away] = runfor(s, p, sys, o);
            point[away] = o.point;
          }
          EXPECT_EQ(result[0], result[1]);
          // A run may succeed without writing a point. The marker is then the same at both ends
          // and not negated, so comparing signs would fail; such runs are compared by their return
          // alone. Otherwise a home target of 300, 3000 demands -300, -3000 from the away team.
          if (result[0] != 0 && point[0][0] != untouched) {
            EXPECT_EQ(point[1][0], -point[0][0]);
            EXPECT_EQ(point[1][1], -point[0][1]);
          }
        }
      }
    }
  }
  setinternationalrink(false);
}

}  // namespace
