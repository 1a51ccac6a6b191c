// The choice of each team's system and the phases of its set pieces.
#include <gtest/gtest.h>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/requests.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/pass.h"

namespace {

// Sets up small rink scenes, runs the team's system choice or possession step on them, and checks
// the system, masks, flags and phases left in teamai. The cases work on shared global state
// (teams, actors, mstate, aim and the game data), so each starts with the puck unclaimed and the
// skill level at 2. Table tests rebuild the scene for each row before applying that row's values.
// Within a row the order matters: the scene and settings must be complete before the call under
// test, which reads them and writes its result back into the same teamai.
struct systemchoice : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    clearpossession();
    // The skill level sits at bit 14 of the options, so 2u << 14 is level 2. Levels 0 and 1 forbid
    // plays, which would hide part of what the choice does.
    gdput32(gd_options, 2u << 14);
  }
  void TearDown() override {
    clearpossession();
    aiscenetest::TearDown();
  }
};

TEST_F(systemchoice, ByPossessionZoneAndManpower) {
  int32_t blue = rink.blueline;
  struct row {
    const char *what;
    int32_t holder, puckz;
    int16_t homeonice, awayonice;
    // The lambdas in the table capture nothing, so they convert to a plain function pointer. A
    // setter that needs a local such as blue would not compile here.
    void (*set)(teamai &);
    int32_t system;
    // A bit mask in which bit n is worth 1 << n. 126 is bits 1 to 6, while 120 = 8 + 16 + 32 + 64
    // leaves out bits 1 and 2.
    int16_t chase;
  };
  const row rows[] = {
      {"4 on 4, own zone", 4, -3000, 5, 5, [](teamai &t) { t.breakout = 1, t.systemphase = 1; }, sys_none, 126},
      {"4 on 4, neutral zone", 4, 0, 5, 5, [](teamai &t) { t.neutral = 1, t.neutralphase = 1; }, sys_none, 126},
      {"4 on 4, attacking zone", 4, 3000, 5, 5, [](teamai &t) { t.offence = 2; }, sys_offence2, 126},
      {"offence 3 by the neutral setting", 4, 0, 6, 6, [](teamai &t) { t.neutral = 4, t.offence = 3; }, sys_offence3, 126},
      {"neutral 2: none", 4, 0, 6, 6, [](teamai &t) { t.neutral = 2, t.offence = 3; }, sys_none, 126},
      {"breakout 7 to neutral", 4, -3000, 6, 6, [](teamai &t) { t.breakout = 7, t.neutral = 5, t.offence = 2; },
       sys_offence2, 126},
      {"breakout 6: none", 4, -3000, 6, 6, [](teamai &t) { t.breakout = 6; }, sys_none, 126},
      {"breakout at -2", 4, -3000, 6, 6, [](teamai &t) { t.breakout = 3, t.systemphase = -2; }, sys_none, 126},
      {"breakout phase 2 in force", 4, -3000, 6, 6,
       [](teamai &t) { t.breakout = 3, t.systemphase = 2, t.currentsystem = sys_breakout3; }, sys_breakout3, 126},
      // Chosen anew, its possession step ends it: phase 2 becomes -2.
      {"breakout phase 2 chosen anew", 4, -3000, 6, 6, [](teamai &t) { t.breakout = 3, t.systemphase = 2; }, sys_none,
       126},
      {"offence 5 deep", 4, 3400, 6, 6, [](teamai &t) { t.offence = 5; }, sys_offence5, 120},
      {"offence 5 not deep", 4, 3300, 6, 6, [](teamai &t) { t.offence = 5; }, sys_offence5, 126},
      {"power play 3 in the own zone", 4, -3000, 6, 5, [](teamai &t) { t.powerplay = 3; }, sys_none, 126},
      {"power play 3 beyond", 4, 0, 6, 5, [](teamai &t) { t.powerplay = 3; }, sys_powerplay3, 126},
      {"power play 1", 4, -3000, 6, 5, [](teamai &t) { t.powerplay = 1; }, sys_powerplay1, 126},
      {"two men short", 9, 0, 4, 6, [](teamai &t) { t.penaltykill = 3; }, sys_penaltykill1, 126},
      {"one man short", 9, 0, 5, 6, [](teamai &t) { t.penaltykill = 3; }, sys_penaltykill3, 126},
      {"one man short, setting 5", 9, 0, 5, 6, [](teamai &t) { t.penaltykill = 5; }, sys_none, 126},
      {"coverage 2", 9, -3000, 6, 6, [](teamai &t) { t.coverage = 2; }, sys_coverage2, 126},
      {"coverage 7: none", 9, -3000, 6, 6, [](teamai &t) { t.coverage = 7; }, sys_none, 126},
      {"neutraldef 2 right", 9, 0, 6, 6, [](teamai &t) { t.neutraldef = 2, t.neutraldefphase = 0; },
       sys_neutraldefence2, 116},
      {"neutraldef 2 left", 9, 0, 6, 6,
       [](teamai &t) {
         // The left side mirrors the mask of the row before: 116 is bits 2, 4, 5 and 6, and 90 is
         // bits 1, 3, 4 and 6. Bits 1 and 2 change places, as do 3 and 5.
         t.neutraldef = 2, t.neutraldefphase = 0;
         t.aiflags |= tf_leftside;
       },
       sys_neutraldefence2, 90},
      {"neutraldef 2 held back", 9, 0, 6, 6, [](teamai &t) { t.neutraldef = 2, t.neutraldefphase = -1; }, sys_none, 126},
      {"neutraldef 5 to coverage", 9, 0, 6, 6, [](teamai &t) { t.neutraldef = 5, t.coverage = 1; }, sys_coverage1, 126},
      {"forecheck 2, deep", 9, 3000, 6, 6, [](teamai &t) { t.forecheck = 2; }, sys_forecheck2, 120},
      {"forecheck 4, not deep enough", 9, 2000, 6, 6, [](teamai &t) { t.forecheck = 4; }, sys_forecheck4, 126},
      {"forecheck 4, deep", 9, 2200, 6, 6, [](teamai &t) { t.forecheck = 4; }, sys_forecheck4, 120},
      {"forecheck 7 to neutraldef", 9, 3000, 6, 6, [](teamai &t) { t.forecheck = 7, t.neutraldef = 1; },
       sys_neutraldefence1, 126},
  };
  (void)blue;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    clearpossession();
    gdput32(gd_options, 2u << 14);
    // The counts include the goalie, so 4 on 4 is 5 against 5 and one man short is 5 against 6.
    // They are written after the scene is rebuilt, so that the choice reads the row's manpower.
    teams[0].onice = r.homeonice;
    teams[1].onice = r.awayonice;
    // Team 0 defends the negative end: -3000 is its own zone, 0 the neutral zone and 3000 its
    // attacking zone.
    placeactor(puckindex, 0, r.puckz);
    // Holder 4 belongs to team 0 and holder 9 to team 1. The choice is made for team 0 in each
    // row, so 9 tests its defending systems.
    givepuck(r.holder);
    teamai &t = teamaiof(0);
    // The setter runs last before the choice because currentsystem is an input too: breakout 3 at
    // phase 2 goes on only if it is already in force.
    r.set(t);
    chooseteamtactic(0);
    EXPECT_EQ(t.currentsystem, r.system);
    EXPECT_EQ(t.chasemask, r.chase);
  }
}

TEST_F(systemchoice, PermissionsAndTheRefereesPuck) {
  teamai &home = teamaiof(0), &away = teamaiof(1);
  home.coverage = 1;
  away.breakout = 1;
  away.systemphase = 1;
  placeactor(puckindex, 0, 3000);  // the away team's own zone
  givepuck(refindex);
  // A plain assignment leaves just this flag set. The choice must then both clear it and raise
  // tf_playsallowed.
  home.aiflags = tf_pairchecked;
  chooseteamtactic(0);
  chooseteamtactic(1);
  // The referee's puck is the away team's: the home team defends.
  EXPECT_EQ(home.currentsystem, sys_none);  // zone 2 for home: forecheck 0
  EXPECT_EQ(away.currentsystem, sys_breakout1);
  EXPECT_EQ(home.aiflags & tf_pairchecked, 0);
  EXPECT_NE(home.aiflags & tf_playsallowed, 0);
  // At skill levels 0 and 1 no plays, and no free play without the puck.
  for (uint32_t skill : {0u, 1u}) {
    gdput32(gd_options, skill << 14);
    chooseteamtactic(0);
    EXPECT_EQ(home.aiflags & (tf_playsallowed | tf_freeplay), 0);
    chooseteamtactic(1);
    // Only the plays are checked for the away team. It counts as having the puck, and the loss of
    // free play concerns the team without it.
    EXPECT_EQ(away.aiflags & tf_playsallowed, 0);
  }
  // A point-shot play holds the free play back.
  gdput32(gd_options, 2u << 14);
  // The level is back at 2 here, so levels 0 and 1 are ruled out as the reason for the missing
  // free play.
  aim.playflags = 1;
  chooseteamtactic(0);
  EXPECT_EQ(home.aiflags & tf_freeplay, 0);
  aim.playflags = 0;
}

TEST_F(systemchoice, OffenceOneCyclesOnTheClock) {
  teamai &t = teamaiof(0);
  t.offence = 1;
  placeactor(puckindex, 0, 3000);
  placeactor(4, 0, rink.blueline + 961);
  givepuck(4);
  mstate.secondsleft = 500;
  t.offencephase = 0;
  chooseteamtactic(0);
  EXPECT_EQ(t.currentsystem, sys_offence1);
  EXPECT_EQ(t.offencephase, 1);
  // secondsleft counts down, so the age of a phase is phasetime - secondsleft. Starting a phase
  // must stamp phasetime, or the next step would measure from an old value.
  EXPECT_EQ(t.phasetime, 500);
  // 6 seconds with a draw of 0 moves it; 5 never does.
  mstate.secondsleft = 495;
  // The limit behaves as 6 seconds plus the draw. With a draw of 0, 500 - 495 = 5 stays in phase
  // 1, and 500 - 494 = 6 moves on to phase 2.
  scriptrand({{3, 0}});
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, 1);
  mstate.secondsleft = 494;
  scriptrand({{3, 0}});
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, 2);
  EXPECT_EQ(t.phasetime, 494);
  // 8 seconds always do.
  mstate.secondsleft = 487;
  // With the highest draw, 2, the limit is 8: 494 - 487 = 7 stays, 494 - 486 = 8 moves on.
  scriptrand({{3, 2}});
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, 2);
  mstate.secondsleft = 486;
  scriptrand({{3, 2}});
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, 3);
  // After 4 comes 1; -2 goes to -1 then 0.
  t.offencephase = 4;
  // The last change stamped 486, so 86 seconds have passed and the phase is due whatever the draw.
  mstate.secondsleft = 400;
  scriptrand({{3, 0}});
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, 1);
  t.offencephase = -2;
  t.phasetime = 500;
  scriptrand({{3, 0}, {3, 0}});
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, -1);
  // A phase change restamps phasetime, so it is set back to 500. Otherwise no time would have
  // passed and the second step would not be due.
  t.phasetime = 500;
  chooseteamtactic(0);
  EXPECT_EQ(t.offencephase, 0);
}

TEST_F(systemchoice, NeutralOneStartsByTheCarriersPosition) {
  struct row {
    int16_t position;
    int32_t x;
    int16_t phase;
    bool left;
  };
  const row rows[] = {{1, 0, 1, true}, {2, 0, 1, false}, {3, 0, 3, true}, {5, 0, 3, false},
                      {4, -300, 3, true}, {4, 300, 3, false}, {6, -300, 1, true}};
  for (const row &r : rows) {
    clearaiscene();
    aiteamsonice();
    gdput32(gd_options, 2u << 14);
    teamai &t = teamaiof(0);
    t.neutral = 1;
    t.neutralphase = 0;
    // The carrier is actor 4 in each row and only his homeposition changes. Positions 1, 2, 3 and
    // 5 fix the side themselves; for 4 and 6 the sign of x decides, negative being left.
    actors[4].homeposition = r.position;
    placeactor(puckindex, r.x, 0);
    givepuck(4);
    chooseteamtactic(0);
    EXPECT_EQ(t.neutralphase, r.phase) << r.position;
    EXPECT_EQ((t.aiflags & tf_leftside) != 0, r.left) << r.position;
    EXPECT_EQ(t.currentsystem, sys_neutral1);
    // Phase 3 narrows the chase by side: 88 is bits 3, 4 and 6, and 112 is bits 4, 5 and 6. Phase
    // 1 leaves it open at 126.
    EXPECT_EQ(t.chasemask, r.phase == 3 ? (r.left ? 88 : 112) : 126);
  }
}

TEST_F(systemchoice, PossessionChangesMoveTheSetPieces) {
  struct row {
    int32_t system;
    int16_t phase;
    int16_t position;
    int16_t after;
  };
  const row rows[] = {
      {sys_offence4, 0, 4, 3},   {sys_offence4, 0, 2, 1},   {sys_offence4, 1, 4, 3}, {sys_offence4, 2, 3, -2},
      {sys_offence4, 3, 4, -2},  {sys_neutral1, 1, 5, 3},   {sys_neutral1, 2, 1, -2}, {sys_neutral1, 3, 4, -2},
      {sys_neutral1, 0, 4, 0},   {sys_breakout1, 0, 2, 2},  {sys_breakout2, 1, 4, 1}, {sys_breakout1, 2, 1, -2},
      {sys_breakout1, 3, 1, 4},  {sys_breakout1, 3, 3, -2}, {sys_breakout3, 1, 3, 1}, {sys_breakout4, 3, 4, 4},
      {sys_breakout4, 5, 4, -2}, {sys_breakout5, 3, 4, -2}, {sys_breakout5, 0, 1, 2},
  };
  for (const row &r : rows) {
    clearaiscene();
    aiteamsonice();
    teamai &t = teamaiof(0);
    t.currentsystem = r.system;
    // Each kind of system keeps its phase in a field of its own. All three get the row's value,
    // and the one belonging to the system is read back below.
    t.offencephase = t.neutralphase = t.systemphase = r.phase;
    actors[3].homeposition = r.position;
    mstate.secondsleft = 321;
    possessionchange(&actors[3]);
    int16_t now = r.system == sys_offence4 ? t.offencephase : r.system == sys_neutral1 ? t.neutralphase : t.systemphase;
    EXPECT_EQ(now, r.after) << r.system << " " << r.phase << " " << r.position;
    // The time is stamped even when the phase stays as it was, as for sys_neutral1 at phase 0.
    EXPECT_EQ(t.zonetimestamp, 321);
  }
  // A goalie taking the puck sends a breakout beyond its start back to the choice.
  clearaiscene();
  aiteamsonice();
  teamai &t = teamaiof(0);
  t.currentsystem = sys_breakout2;
  t.systemphase = 2;
  possessionchange(&actors[0]);
  // The goalie's result is -1, not the -2 that the rows above give when a skater breaks off a set
  // piece.
  EXPECT_EQ(t.systemphase, -1);
  t.systemphase = 1;
  possessionchange(&actors[0]);
  EXPECT_EQ(t.systemphase, 1);  // the goalie plays position 0: "others"
}

// When the choice gives a set piece that is not yet in force, the holder's
// possession step runs with it in force: a breakout starts from phase 0, and
// a regroup in its last phase ends when a defender has the puck behind it.
TEST_F(systemchoice, TheChoicesPossessionStepSeesTheSetPieceInForce) {
  struct row {
    const char *what;
    int32_t breakout, neutral;
    int16_t phase;
    int16_t position;
    int32_t z;  // the puck in team 0's own zone or the neutral zone
    int32_t system;
    int16_t after;
  };
  const row rows[] = {
      {"breakout 1 from its start", 1, 0, 0, 2, -3600, sys_breakout1, 2},
      {"regroup, defender behind it", 7, 1, 3, 1, -3600, sys_none, -2},
      {"regroup, a forward takes it", 0, 1, 1, 4, 0, sys_neutral1, 3},
  };
  for (const row &r : rows) {
    clearaiscene();
    aiteamsonice();
    gdput32(gd_options, 2u << 14);
    teamai &t = teamaiof(0);
    // A defending system is in force beforehand, so the choice itself has to put the set piece in
    // force before the possession step runs.
    t.currentsystem = sys_coverage1;  // the system of the team without the puck
    t.breakout = r.breakout;
    t.neutral = r.neutral;
    t.systemphase = t.neutralphase = r.phase;
    actors[3].homeposition = r.position;
    placeactor(puckindex, 0, r.z);
    placeactor(3, 0, r.z);
    givepuck(3);
    chooseteamtactic(0);
    EXPECT_EQ(t.currentsystem, r.system) << r.what;
    // Breakouts 1 to 5 keep their phase in systemphase. Breakout 7 hands over to the neutral
    // setting, and a puck at z 0 uses that setting directly, so those rows read neutralphase.
    EXPECT_EQ(r.breakout >= 1 && r.breakout <= 5 ? t.systemphase : t.neutralphase, r.after) << r.what;
  }
}

TEST_F(systemchoice, TheShadowPair) {
  // Own forwards 3, 4, 5: the weakest rating 3, ties to rating 12, then rating0.
  actors[3].attr[3] = 40, actors[4].attr[3] = 20, actors[5].attr[3] = 20;
  actors[4].attr[12] = 30, actors[5].attr[12] = 30;
  // Actors 4 and 5 are level on ratings 3 and 12, so the higher rating0 decides: 2 beats 1 and 5
  // is chosen.
  actors[4].rating0 = 1, actors[5].rating0 = 2;
  EXPECT_EQ(chooseshadowown(0), 5);
  actors[5].rating0 = 1;
  EXPECT_EQ(chooseshadowown(0), 4);  // a full tie: the earlier
  // Opponents by ratings 2 + 0 + 1 + 5 + 6, ties to rating 8.
  for (int32_t i : {9, 10, 11}) actors[size_t(i)].attr[2] = 40;
  actors[11].attr[8] = 40;
  EXPECT_EQ(chooseshadowopp(0), 11);
  // Rating 0 is part of the sum, so 9 now leads outright and the tie-break that favoured 11 is not
  // reached.
  actors[9].attr[0] = 60;
  EXPECT_EQ(chooseshadowopp(0), 9);
  // Nobody at those positions: -1, chosen again next time.
  for (int32_t i : {3, 4, 5}) actors[size_t(i)].homeposition = 1;
  EXPECT_EQ(chooseshadowown(0), -1);
  teamai &t = teamaiof(0);
  t.coverage = 5;
  t.shadowown = t.shadowopp = -1;
  placeactor(puckindex, 0, -3000);
  givepuck(9);
  chooseteamtactic(0);
  EXPECT_EQ(t.currentsystem, sys_coverage5);
  EXPECT_EQ(t.shadowown, -1);
  // 9 is named for his ratings, which still lead from above, and not for holding the puck. A
  // missing own man does not stop the opponent from being chosen.
  EXPECT_EQ(t.shadowopp, 9);
  // Coverage 5 withholds both permissions even at skill level 2, which SetUp put in force.
  EXPECT_EQ(t.aiflags & (tf_freeplay | tf_playsallowed), 0);
}

}  // namespace
