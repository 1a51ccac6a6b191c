// The defensive support and the pursuit gate of the chaser and the support.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/defsupport.h"
#include "ai/skaters.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "aiscenechase.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pass.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

using defsupport = chasescene;

// Each row starts actor 1 in bs_defsupport, runs one step of statedefsupport and checks two
// effects together: the state is left and tf_supportout is cleared, or neither happens. The last
// two rows are the negative cases. "the free play ends" and "the opponent holds it" differ only in
// the tf_freeplay bit, so that bit alone decides between them.
TEST_F(defsupport, TheSupportEndsWhenTheTeamHasThePuckOrTheFreePlayEnds) {
  struct row {
    const char *what;
    // The actor index given to givepuck; -1 leaves the puck with nobody.
    int32_t holder;
    bool matepass;
    bool freeplay;
    bool pops;
  };
  const row rows[] = {{"a team-mate holds it", 4, false, true, true},
                      {"the referee holds it", refindex, false, true, true},
                      {"a pass to a team-mate", -1, true, true, true},
                      {"the free play ends", 9, false, false, true},
                      {"the opponent holds it", 9, false, true, false},
                      {"loose", -1, false, true, false}};
  // The support is the team's skater nearest the puck.
  placeactor(1, 0, -100);
  for (const row &r : rows) {
    instate(1, bs_defsupport);
    aiof(&actors[1]).decisiontimer = 0;
    // A row that ends the support clears tf_supportout, so the flag has to be set again here.
    // Otherwise the next row would start with it already gone and its check would say nothing.
    teamaiof(0).aiflags = uint8_t(tf_supportout | (r.freeplay ? tf_freeplay : 0));
    givepuck(r.holder);
    passrequest &p = passreq();
    // The pass request is shared state. Without this reset the pass armed for the third row would
    // still be pending in the rows after it.
    p = passrequest{};
    if (r.matepass) {
      // The puck is loose in this row, so the pending pass to 4 is the only sign that the team is
      // about to have it.
      p.state = ps_armed;
      p.passer = 3;
      p.receiver = 4;
    }
    statedefsupport(&actors[1]);
    EXPECT_EQ(currentstate(&actors[1]) != bs_defsupport, r.pops) << r.what;
    EXPECT_EQ((teamaiof(0).aiflags & tf_supportout) == 0, r.pops) << r.what;
  }
}

// The role is handed over in one step: 2 enters bs_defsupport and 1 drops to bs_defd, within a
// single call made for 1.
TEST_F(defsupport, ANearerTeamMateTakesTheSupportOver) {
  instate(1, bs_defsupport);
  teamaiof(0).aiflags = tf_freeplay | tf_supportout;
  givepuck(9);
  placeactor(9, 0, 0);
  placeactor(puckindex, 0, 0);
  placeactor(1, 0, -2000);
  // Actor 2 is 500 from the puck (300 across, 400 down) against 2000 for the present support, so
  // it is clearly the better candidate.
  placeactor(2, 300, -400);
  instate(4, bs_nearest);
  placeactor(4, 0, -100);  // the chaser is nearest, but no support candidate
  statedefsupport(&actors[1]);
  EXPECT_EQ(currentstate(&actors[2]), bs_defsupport);
  EXPECT_EQ(currentstate(&actors[1]), bs_defd);
  EXPECT_EQ(currentstate(&actors[4]), bs_nearest);
  // The flag stays set because the team still has a support, only a different one. This separates
  // a handover from the endings tested above.
  EXPECT_NE(teamaiof(0).aiflags & tf_supportout, 0);
}

// In the first row opponent 7 is 500 from the chaser and 8 is 600, but 7 lies on the line from the
// support through the chaser, so 8 is covered. In the second row 7 is 400 off to the side, no
// longer behind the chaser, and being nearer it is chosen.
TEST_F(defsupport, TheCoverNeverTakesTheOpponentStraightBeyondTheChaser) {
  struct row {
    const char *what;
    int32_t beyondx, beyondz;  // opponent 7, from the chaser
    // Index of the opponent that the support's order must target.
    int32_t cover;
  };
  // The support 1000 behind the chaser; opponent 8 600 to its side.
  const row rows[] = {{"straight beyond, nearer", 0, 500, 8}, {"to the other side, nearer", -400, 0, 7}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // Takes the other opposing skaters off, which leaves 7 and 8 as the choice to be made.
    for (int32_t i = 9; i < 12; i++) actors[size_t(i)].active = 0;
    teamaiof(0).aiflags = tf_freeplay | tf_supportout;
    instate(1, bs_defsupport);
    instate(4, bs_nearest);
    placeactor(4, 0, 0);
    placeactor(puckindex, 0, 100);
    placeactor(1, 0, -1000);
    placeactor(7, r.beyondx, r.beyondz);
    placeactor(8, 600, 0);
    aiof(&actors[4]).scanned = 0;
    // Drops the skating calls recorded for the earlier row, so that the order read below comes
    // from this step.
    aispies.skates.clear();
    statedefsupport(&actors[1]);
    // An assertion, because the order checks that follow have no meaning once the support has left
    // its state.
    ASSERT_EQ(currentstate(&actors[1]), bs_defsupport);
    movegoal o = lastorder(1);
    // The order follows and faces the same opponent, with the puck as its second actor. The shadow
    // of coverage 5 is checked for the same combination of kind 6, sub 7, angle 0 and a clear 0x10
    // bit.
    EXPECT_EQ(o.kind, 6);
    EXPECT_EQ(o.target, &actors[size_t(r.cover)]);
    EXPECT_EQ(o.faceactor, &actors[size_t(r.cover)]);
    EXPECT_EQ(o.second, puckactor);
    EXPECT_EQ(o.sub, 7);
    EXPECT_EQ(o.angle, 0);
    EXPECT_EQ(o.avoid & 0x10, 0);
  }
}

// No actor is put into bs_nearest here. The order is then of kind 1 with no target actor, where
// the test above, with a chaser, gets kind 6 and an opponent.
TEST_F(defsupport, WithoutAChaserTheSupportTakesItsPlacement) {
  teamaiof(0).aiflags = tf_freeplay | tf_supportout;
  instate(1, bs_defsupport);
  placeactor(1, 0, -1000);
  aispies.skates.clear();
  statedefsupport(&actors[1]);
  movegoal o = lastorder(1);
  EXPECT_EQ(o.kind, 1);
  EXPECT_EQ(o.target, nullptr);
}

// ---- the pursuit gate ----------------------------------------------------------

struct pursuit : chasescene {
  // The base set-up runs first, because the lines after it change the scene that it builds.
  void SetUp() override {
    chasescene::SetUp();
    // An away skater carries the puck in the neutral zone.
    givepuck(9);
    placeactor(9, 0, -800);
    placeactor(puckindex, 0, -800);
    // Equal distances mean that nobody is nearer than anybody else. A row that tests a distance
    // changes just the one it needs.
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].puckdist = 2000;
  }
};

// Each row changes the fixture's scene in a small way and asks chasepuck once. Rows that come in
// pairs sit on the two sides of a limit, such as 5 s against 6 s, so a limit moved by one second
// shows up.
TEST_F(pursuit, TheGatesInOrder) {
  constexpr uint8_t chase = bs_nearest, support = bs_defsupport, positional = bs_defd;
  struct row {
    const char *what;
    int32_t actor;
    uint8_t state;
    // Runs after the states are set and before the question, so it may override anything prepared
    // by the loop.
    std::function<void()> scene;
    // Passed to chasepuck as its second and third arguments. The two icing rows share their scene
    // and x and differ in send: 1 gives the answer 1, 0 gives 0.
    int32_t x, send;
    int32_t answer;
  };
  auto humanaway = [] { humanposition[7] = 1; };
  // The skill level sits from bit 14 of the options word. The whole word is written, so the other
  // option bits become 0.
  auto skill = [](uint32_t s) { gdput32(gd_options, s << 14); };
  // The clock counts down, so an earlier moment has the larger number. since(6) stamps 206 against
  // 200 seconds left, which is 6 s ago.
  auto since = [](int32_t seconds) {
    mstate.secondsleft = 200;
    teamaiof(1).zonetimestamp = 200 + seconds;
  };
  // Play 4 alone keeps the chaser back, as the row above these shows. One goal behind at skill 3,
  // the chaser is let go after 7 s but not after 6, and at aggression 5 already after 5 s.
  auto trailing = [&](int32_t seconds) {
    skill(3);
    since(seconds);
    teams[1].goals = 1;
    teamaiof(0).teamaiplay = 4;
  };
  // The home net is on the negative z side, so the left defender at -2000 is ahead of its partner
  // at -2500.
  auto pairahead = [] {
    placeactor(1, -300, -2000);
    placeactor(2, 300, -2500);
  };
  auto icing = [] {
    givepuck(-1);
    icingstate() = ic_possible;
  };
  const row rows[] = {
      {"a forward goes", 3, chase, [] {}, 0, 1, 1},
      {"skill 0 against a human team: 5 s", 3, chase, [&] { skill(0), humanaway(), since(5); }, 0, 1, 0},
      {"skill 0 against a human team: 6 s", 3, chase, [&] { skill(0), humanaway(), since(6); }, 0, 1, 1},
      {"skill 0, two goals up: 7 s", 3, chase, [&] { skill(0), humanaway(), since(7), teams[0].goals = 2; }, 0, 1,
       0},
      {"skill 0, two goals up: 8 s", 3, chase, [&] { skill(0), humanaway(), since(8), teams[0].goals = 2; }, 0, 1,
       1},
      {"skill 0, the net open", 3, chase, [&] { skill(0), humanaway(), since(0), aim.shotopen = 1; }, 0, 1, 1},
      {"skill 1: 3 s", 3, chase, [&] { skill(1), humanaway(), since(3); }, 0, 1, 0},
      {"skill 1: 4 s", 3, chase, [&] { skill(1), humanaway(), since(4); }, 0, 1, 1},
      {"skill 1, a computer opponent", 3, chase, [&] { skill(1), since(0); }, 0, 1, 1},
      {"a team-mate holds it", 3, chase, [] { givepuck(4); }, 0, 1, 0},
      {"a pass to a team-mate", 3, chase,
       [] {
         // The puck is taken from the opponent first, so that the row tests the pass and not a
         // carrier.
         givepuck(-1);
         passreq().state = ps_armed;
         passreq().receiver = 5;
       },
       0, 1, 0},
      {"the chaser in play 4", 3, chase, [] { teamaiof(0).teamaiplay = 4; }, 0, 1, 0},
      {"trailing for 6 s at skill 3: play 4 keeps the chaser", 3, chase, [&] { trailing(6); }, 0, 1, 0},
      {"trailing for 7 s at skill 3", 3, chase, [&] { trailing(7); }, 0, 1, 1},
      {"trailing for 5 s at aggression 5", 3, chase, [&] { trailing(5), teamaiof(0).aggression = 5; }, 0, 1, 1},
      {"a loose puck in play 11", 3, chase, [] { givepuck(-1), teamaiof(0).teamaiplay = 11; }, 0, 1, 0},
      {"a defender chasing a loose puck", 1, chase, [] { givepuck(-1); }, 500, 1, 1},
      {"the support while the chaser is within 1200", 1, support, [] { actors[4].puckdist = 1199; }, 0, 1, 0},
      {"the support, the chaser farther", 1, support, [] { actors[4].puckdist = 1200; }, 0, 1, 1},
      {"the support in play 9", 1, support, [] { teamaiof(0).teamaiplay = 9; }, 0, 1, 0},
      {"the opposing goalie holds it", 4, chase,
       [] { givepuck(6), placeactor(6, 0, 4100), placeactor(puckindex, 0, 4100); }, 0, 1, 0},
      {"the left defender and the puck on its side", 1, chase, [] {}, -500, 1, 1},
      {"the left defender ahead of its partner in its zone", 1, chase, pairahead, 500, 1, 0},
      {"the left defender behind its partner", 1, chase,
       [] { placeactor(1, -300, -2500), placeactor(2, 300, -2000); }, 500, 1, 1},
      {"a defender without a partner", 1, chase, [] { actors[2].active = 0; }, 500, 1, 0},
      {"the icing pending, sent", 1, positional, [&] { pairahead(), icing(); }, 500, 1, 1},
      {"the icing pending, only asked", 1, positional, [&] { pairahead(), icing(); }, 500, 0, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // Undoes the chase or support state that the previous row gave to one of the skaters, leaving
    // the asked actor as the only one with a special state.
    for (int32_t i = 1; i < 6; i++) instate(i, positionstate(i));
    instate(r.actor, r.state);
    // A support row needs a chaser to be measured against. Those rows set the distance of actor 4:
    // 1199 holds the support back, 1200 lets it go.
    if (r.state == support) instate(4, bs_nearest);
    r.scene();
    EXPECT_EQ(chasepuck(&actors[size_t(r.actor)], r.x, r.send), r.answer);
    // Back to the fixture's scene.
    skill(2);
    humanposition.fill(0);
    teams[0].goals = teams[1].goals = 0;
    aim.shotopen = 0;
    teamaiof(0).teamaiplay = 0;
    teamaiof(0).aggression = 3;
    teamaiof(0).aiflags = 0;
    passreq() = passrequest{};
    icingstate() = 0;
    // Covers the row that removed the partner as well as the rows that changed the chaser's
    // distance.
    for (int32_t i = 0; i < playercount; i++) {
      actors[size_t(i)].active = 1;
      actors[size_t(i)].puckdist = 2000;
    }
    placeactor(1, -900, -3000);
    placeactor(2, -300, -3000);
    givepuck(9);
    placeactor(6, 0, 3000);
    placeactor(9, 0, -800);
    placeactor(puckindex, 0, -800);
  }
}

// The box reaches 912 to either side and from 48 to 1872 in front of the own goal line, with the
// edges included: 912 is answered 1, 913 is answered 0.
TEST_F(pursuit, ThePenaltyKillBoxAtAggressionThree) {
  int32_t g = rink.goalline;
  teamaiof(0).currentsystem = sys_penaltykill1;
  struct row {
    int32_t x, z;  // the puck, z in front of the own goal line
    int32_t answer;
  };
  const row rows[] = {{912, 48, 1}, {913, 48, 0}, {-912, 1872, 1}, {0, 47, 0}, {0, 1873, 0}, {0, 1000, 1}};
  instate(3, bs_defd);
  for (const row &r : rows) {
    // The own goal line is at -g, so a depth of 48 in front of it becomes z = 48 - g.
    placeactor(9, r.x, r.z - g);
    placeactor(puckindex, r.x, r.z - g);
    EXPECT_EQ(chasepuck(&actors[3], 0, 1), r.answer) << r.x << " " << r.z;
  }
  // A free puck nearer to the skater than to the opposing chaser.
  givepuck(-1);
  // At x 2000 the puck is outside the box, so only the comparison of distances can send the
  // skater. 500 against 600 goes, while an equal 600 stays.
  placeactor(puckindex, 2000, -3000);
  teams[1].nearestdist = 600;
  actors[3].puckdist = 500;
  EXPECT_EQ(chasepuck(&actors[3], 0, 1), 1);
  actors[3].puckdist = 600;
  EXPECT_EQ(chasepuck(&actors[3], 0, 1), 0);
}

TEST_F(pursuit, TheReachTablesByAggression) {
  // Beyond its reach a skater of penalty kill 2 or coverage 3 stays on its
  // system's side of a loose puck (nobody has it, nobody is nearer).
  instate(3, bs_wingd);
  givepuck(-1);
  for (int32_t system : {int32_t(sys_penaltykill2), int32_t(sys_coverage3)}) {
    // The tables hold one reach for each aggression from 1 to 5, hence the index aggression - 1.
    const auto &reach = system == sys_penaltykill2 ? chasereachb : chasereachc;
    teamaiof(0).currentsystem = system;
    for (int32_t aggression = 1; aggression <= 5; aggression++) {
      teamaiof(0).aggression = aggression;
      // The side of the puck opposite the system's target.
      int32_t px = 0;
      // Asks the system itself where it wants the skater for a puck on either side, and keeps a
      // side whose sign is opposite to the target's. Beyond the reach, only such a puck makes the
      // skater stay.
      for (int32_t x : {-600, 600}) {
        placeactor(puckindex, x, -1000);
        movegoal order;
        // A declined order would leave no usable point to compare with.
        ASSERT_NE(systemroutines[size_t(system)](&actors[3], &order), 0);
        if ((order.point[0] > 0 && x < 0) || (order.point[0] < 0 && x > 0)) px = x;
      }
      ASSERT_NE(px, 0) << "no side apart from the target";
      // The search above leaves the puck at x 600, so it has to go back to the side that was
      // found.
      placeactor(puckindex, px, -1000);
      int32_t r = reach[size_t(aggression - 1)];
      // The reach itself still counts as within: r goes and r + 1 stays.
      actors[3].puckdist = r;
      EXPECT_EQ(chasepuck(&actors[3], 0, 1), 1) << system << " aggression " << aggression;
      actors[3].puckdist = r + 1;
      EXPECT_EQ(chasepuck(&actors[3], 0, 1), 0) << system << " aggression " << aggression;
    }
  }
  // Coverage 4 keeps a skater goal-side of a carrier out of its depth.
  teamaiof(0).currentsystem = sys_coverage4;
  placeactor(3, 300, -3900);
  for (int32_t aggression = 1; aggression <= 5; aggression++) {
    teamaiof(0).aggression = aggression;
    // The table value less 3312 is the last carrier z that draws the skater out; one unit further
    // up-ice it stays.
    int32_t z = chasereachd[size_t(aggression - 1)] - 3312;
    givepuck(9);
    for (int32_t dz : {0, 1}) {
      placeactor(9, 0, z + dz);
      placeactor(puckindex, 0, z + dz);
      EXPECT_EQ(chasepuck(&actors[3], 0, 1), dz == 0 ? 1 : 0) << "aggression " << aggression << " " << dz;
    }
  }
}

TEST_F(pursuit, TheLastGatePutsTheDefencePairInOrder) {
  // The left defender on the right of its partner, behind it: it goes, and
  // the pair swaps sides.
  instate(1, bs_defd);
  placeactor(1, 600, -2600);
  placeactor(2, -600, -2000);
  // This call does more than answer. It also exchanges the homeposition of both defenders, so a
  // caller that only wants to ask can still change the pair.
  EXPECT_EQ(chasepuck(&actors[1], 500, 1), 1);
  EXPECT_EQ(actors[1].homeposition, 2);
  EXPECT_EQ(actors[2].homeposition, 1);
}

}  // namespace
