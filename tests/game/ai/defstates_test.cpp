// The defensive positional states and the default placements of defenders
// and forwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/defstates.h"
#include "ai/skaters.h"
#include "aipositionscene.h"
#include "engine/gamedata.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

using defstates = aipositionscene;

// Runs statedefd for 1000 ticks, puts the defender back in bs_defd after each change, and compares
// the number of changes with the period worked out from his rating. With a reload of 10 the
// changes fall on ticks 0, 6, 12 and so on up to 996, which is 999 / 6 + 1 = 167.
TEST_F(defstates, ADefenderTurnsToOffenceOnlyWhenItsTimerRunsOut) {
  int32_t skill2changes = 0, skill3changes = 0;
  for (int32_t skill : {2, 3}) {
    // The skill is stored from bit 14 up. The whole word is written, so the other options are zero
    // during the run.
    gdput32(gd_options, uint32_t(skill) << 14);
    actor &a = actors[1];
    a.ring[0] = bs_defd;
    a.ringtop = 0;
    a.flags &= uint8_t(~af_justentered);
    givepuck(3);  // a team-mate holds it
    aim.shotopen = 1;  // no gate draws in the check decision
    aiof(&a).decisiontimer = 0;
    aiof(&a).positiontimer = 100;
    aispies.checks.clear();
    int32_t changes = 0;
    for (int32_t tick = 0; tick < 1000; tick++) {
      statedefd(&a);
      if (currentstate(&a) == bs_defo) {
        changes++;
        // The current slot is overwritten in place, so ringtop stays where it is. The decision
        // timer keeps the value statedefd left in it: setting it back to 0 here would make every
        // tick a change.
        a.ring[a.ringtop & 7] = bs_defd;
        a.flags &= uint8_t(~af_justentered);
      }
      // The defender's position timer falls by 8 a tick, so 100 would last only 13 ticks.
      // Refilling it leaves the decision timer alone to set the pace.
      aiof(&a).positiontimer = 100;
    }
    aim.shotopen = 0;
    int32_t reload = 16 - getrating(&a, 2);
    // Both halvings are integer divisions, so the ratio is not exactly 2: a reload of 10 becomes
    // 5, the period drops from 6 ticks to 5 / 2 + 1 = 3, and the count goes from 167 to 334.
    if (skill == 3) reload /= 2;
    // One change every reload / 2 + 1 ticks, the first at once.
    EXPECT_EQ(changes, 999 / (reload / 2 + 1) + 1) << "skill " << skill;
    (skill == 2 ? skill2changes : skill3changes) = changes;
  }
  // About twice as often at skill 3.
  EXPECT_GE(skill3changes * 10, skill2changes * 15);
}

// The first part reads the timers after a single call with no decision due. The second makes the
// decision due at once and checks which puck situations send a winger or a centre over to offence.
TEST_F(defstates, PositionTimersAndTheForwardsChange) {
  // The defender's position timer falls by 8 a tick, the forwards' by 2.
  actor &d = actors[1], &w = actors[3];
  aiof(&d).positiontimer = 20;
  aiof(&d).decisiontimer = 100;
  aiof(&w).positiontimer = 20;
  aiof(&w).decisiontimer = 100;
  givepuck(8);
  aim.shotopen = 1;
  statedefd(&d);
  statewingd(&w);
  aim.shotopen = 0;
  EXPECT_EQ(aiof(&d).positiontimer, 12);
  EXPECT_EQ(aiof(&w).positiontimer, 18);
  // The defender may or may not have asked for a check, but the first request recorded must not be
  // the winger's.
  EXPECT_TRUE(aispies.checks.empty() || aispies.checks[0].actor == 1);

  struct row {
    const char *what;
    int32_t holder;
    int32_t aggression;
    // The goalie is included, so 6 is full strength and 5 is one man short.
    int32_t onice;  // home players on the ice (away 6)
    bool changes;
  };
  // A puck held by the team is enough even at aggression 1. A loose one needs aggression 3 and
  // full numbers, and an opponent's puck keeps the forward back even at 5.
  const row rows[] = {{"team-mate's puck", 4, 1, 6, true},
                      {"loose, aggression 3", -1, 3, 6, true},
                      {"loose, aggression 2", -1, 2, 6, false},
                      {"loose, a man short", -1, 3, 5, false},
                      {"opponent's puck", 8, 5, 6, false}};
  for (const row &r : rows) {
    // Actor 3 is the winger and 4 the centre. In the first row the holder is 4, so for the centre
    // the puck is his own.
    for (int32_t k : {3, 4}) {
      actor &f = actors[size_t(k)];
      // The state is written afresh because an earlier row may have left the forward in his
      // offensive state.
      f.ring[0] = uint8_t(positionstate(k));
      f.ringtop = 0;
      givepuck(r.holder);
      teamaiof(0).aggression = r.aggression;
      teams[0].onice = int16_t(r.onice);
      aiof(&f).decisiontimer = 0;
      aiof(&f).positiontimer = 100;
      if (k == 3)
        statewingd(&f);
      else
        statecenterd(&f);
      uint8_t want = uint8_t(r.changes ? (k == 3 ? int32_t(bs_wingo) : int32_t(bs_centero)) : positionstate(k));
      EXPECT_EQ(currentstate(&f), want) << r.what << " actor " << k;
    }
  }
  teams[0].onice = 6;
  // The list is not cleared within this test, so this covers the opening winger call as well as
  // every row: the forwards' states never reach the check decision.
  EXPECT_TRUE(std::none_of(aispies.checks.begin(), aispies.checks.end(),
                           [](const aiscenespies::checkcall &c) { return c.actor == 3 || c.actor == 4; }));
}

TEST_F(defstates, ACoveringForwardPopsAsSoonAsATeamMateHoldsThePuck) {
  actor &f = actors[3], &d = actors[1];
  // Defender 1 went forward and plays position 3; the forward covers position 1.
  f.homeposition = 1;
  d.homeposition = 3;
  // positionactor is the inverse of homeposition, so both tables have to show the swap, and the
  // partner links must point at each other.
  teams[0].positionactor[1] = 3;
  teams[0].positionactor[3] = 1;
  f.partner = 1;
  d.partner = 3;
  // The covering state lies on top with the winger's defensive state beneath it, so a pop brings
  // up bs_wingd.
  f.ring[1] = bs_wingd;
  f.ring[0] = bs_coverd;
  f.ringtop = 0;
  aim.shotopen = 1;  // the carrier's angle open: the check decision draws nothing
  aiof(&f).positiontimer = 100;
  givepuck(8);
  placeactor(3, 0, -2000);
  placeactor(1, 0, 1000);
  statecoverd(&f);
  EXPECT_EQ(currentstate(&f), bs_coverd);
  // Nobody has moved since the first call and the defender is still up ice of the forward, so the
  // new holder is what ends the cover. The pop also undoes the swap in both actors and drops both
  // partner links.
  givepuck(5);
  statecoverd(&f);
  EXPECT_EQ(currentstate(&f), bs_wingd);
  EXPECT_EQ(d.homeposition, 1);
  EXPECT_EQ(f.homeposition, 3);
  EXPECT_EQ(f.partner, -1);
  EXPECT_EQ(d.partner, -1);
}

TEST_F(defstates, DefenceSpots) {
  int32_t g = rink.goalline, blue = rink.blueline, hw = rink.halfwidth, e = g - blue;
  struct row {
    const char *what;
    int32_t position;          // 1 left, 2 right
    int32_t px, pz;            // the puck (home attacks +z)
    int32_t ax, az;            // the most advanced away skater
    // Divides the gap between the puck and the most advanced opponent: with the puck at 0 and him
    // at -1000, 2 gives -500, while 1 would give his own z. Higher values keep the defender nearer
    // the puck's depth.
    int32_t aggression;
    int32_t x, z;              // the target
  };
  const row rows[] = {
      // z = pz - (pz - za) / a, moved E/4 deeper above -B - E/2; x the puck's / 2.
      {"puck on the side", 1, -800, 0, -600, -1000, 2, -400, -500 - e / 4},
      // Deep: at or below E/4 - G the net-front spot E/8 - G.
      {"deep, same side", 2, 900, -(g - 100), 600, -(g - 200), 3, 450, e / 8 - g},
      // Far side, deep: E/6 in front of the goal line, A on the actor's side.
      {"deep, far side", 1, 900, -(g - 100), -600, -(g - 200), 3, -300, e / 6 - g},
      {"deep, far side, A across", 1, 900, -(g - 100), 600, -(g - 200), 3, -hw / 4, e / 6 - g},
  };
  for (const row &r : rows) {
    actor &a = actors[size_t(r.position)];
    placeactor(r.position, 0, -(g - 50));  // deep: no gap rule
    placeactor(puckindex, r.px, r.pz);
    placeactor(7, r.ax, r.az);
    aim.mostadvanced[1] = 7;
    teamaiof(0).aggression = r.aggression;
    movegoal o;
    o.point = {0, 0};
    defencespot(&a, &o);
    EXPECT_EQ(o.point[0], r.x) << r.what;
    EXPECT_EQ(o.point[1], r.z) << r.what;
    // Mirrored for the away team.
    actor &b = actors[size_t(6 + r.position)];
    // Negating both x and z turns the rink half round, so a left defender is still on his own left
    // and the expected target is the same point negated. Home actor 1 now serves as the most
    // advanced opponent, which is why each row places its defender again.
    placeactor(6 + r.position, 0, g - 50);
    placeactor(puckindex, -r.px, -r.pz);
    placeactor(1, -r.ax, -r.az);
    aim.mostadvanced[0] = 1;
    teamaiof(1).aggression = r.aggression;
    defencespot(&b, &o);
    EXPECT_EQ(o.point[0], -r.x) << r.what << " mirrored";
    EXPECT_EQ(o.point[1], -r.z) << r.what << " mirrored";
  }
}

TEST_F(defstates, DefenceSpotLimitsAndRules) {
  int32_t g = rink.goalline, blue = rink.blueline, hw = rink.halfwidth;
  actor &a = actors[1];
  movegoal o;
  // The end boards.
  placeactor(1, 0, -(g - 50));
  placeactor(puckindex, -100, -4790);
  aim.mostadvanced[1] = -1;
  teamaiof(0).aggression = 1;
  defencespot(&a, &o);
  EXPECT_GE(o.point[1], -(rink.halflength - 144));
  // A clearing shot of a team-mate: the actor's z, 48 inside its boards.
  clearshotstate();
  shotphase = sp_clearance;
  shotshooter = 3;
  mstate.lasttoucher = 3;
  placeactor(1, 200, -1000);
  defencespot(&a, &o);
  // The side comes from the defender's position, not from where he stands: both are at x = 200,
  // yet the left one is sent to the negative boards and the right one to the positive.
  EXPECT_EQ(o.point[0], -(hw - 48));
  EXPECT_EQ(o.point[1], -1000);
  actor &r = actors[2];
  placeactor(2, 200, -1500);
  defencespot(&r, &o);
  EXPECT_EQ(o.point[0], hw - 48);
  EXPECT_EQ(o.point[1], -1500);
  clearshotstate();
  // The own goalie holds: the last man goes 1680 behind its blue line.
  givepuck(0);
  aim.lastman[0] = 1;
  placeactor(puckindex, 0, -(g - 100));
  placeactor(7, 0, -blue + 200);
  aim.mostadvanced[1] = 7;
  teamaiof(0).aggression = 1;
  placeactor(1, 0, -(g - 50));
  defencespot(&a, &o);
  // At aggression 1 the usual formula gives the opponent's z, -blue + 200, less at most a quarter
  // of the zone's depth. That falls well short of this limit, so only the goalie rule can satisfy
  // it.
  EXPECT_LE(o.point[1], -blue - 1680);
}

TEST_F(defstates, ForwardSpotsByManpower) {
  int32_t g = rink.goalline, blue = rink.blueline, hw = rink.halfwidth;
  struct row {
    const char *what;
    int32_t home, away;  // skaters
    int32_t position;
    int32_t holder;
    int32_t px, pz;
    int32_t x, z;
  };
  // In the labels "3 short" and "4 short" give the skaters left against five. An even-strength
  // winger takes the midpoint between the puck and his own boards, (400 - hw) / 2 for the left
  // one; the centre takes half the puck's x, except on the forecheck, where he takes all of it.
  const row rows[] = {
      {"even, winger, puck at centre", 5, 5, 3, 8, 400, 0, (400 - hw) / 2, 0},
      {"even, winger, puck deep on the same side", 5, 5, 3, 8, -400, -3000, (-400 - hw) / 2, -(blue + 480)},
      {"even, winger, puck deep across", 5, 5, 3, 8, 400, -3000, (400 - hw) / 2,
       -(blue + 480) - (3000 + blue - g) / 2 - 240},
      {"even, centre, own zone", 5, 5, 4, 8, 600, -3000, 300, 864 - g},
      {"even, centre, neutral", 5, 5, 4, 8, 600, 0, 300, (864 - g) / 2},
      {"even, centre, forecheck", 5, 5, 4, 8, 600, 3000, 600, blue + 192},
      {"3 short, deep", 3, 5, 4, 8, 600, -(g - 100), 300, 960 - g},
      {"3 short, top of the zone", 3, 5, 4, 8, 600, -blue - 200, 300, -blue - 480},
      {"3 short, neutral", 3, 5, 4, 8, 600, 0, 300, (-blue - 240) / 2},
      {"3 short, offensive zone", 3, 5, 4, 8, 600, blue + 100, 300, blue - 336},
      {"4 short, deep", 4, 5, 3, 8, -600, -(g - 100), -hw / 3, -blue - 960},
      {"4 short, puck wide on the side", 4, 5, 3, 8, -(2 * hw / 3 + 100), 0, 0, (-blue - 240) / 2},
      {"4 short, puck across", 4, 5, 5, 8, -600, 0, -300, (-blue - 240) / 2},
  };
  for (const row &r : rows) {
    // The rows count skaters, while onice also counts the goalie, hence the 1 added.
    teams[0].onice = int16_t(r.home + 1);
    teams[1].onice = int16_t(r.away + 1);
    actor &a = actors[size_t(r.position)];
    givepuck(r.holder);
    placeactor(puckindex, r.px, r.pz);
    movegoal o;
    forwardspot(&a, &o);
    EXPECT_EQ(o.point[0], r.x) << r.what;
    EXPECT_EQ(o.point[1], r.z) << r.what;
  }
  // The last row leaves the home team at 5, so both counts are put back to full strength.
  teams[0].onice = teams[1].onice = 6;
}

TEST_F(defstates, PlacementsGoThroughTheOrder) {
  aiof(&actors[1]).positiontimer = 0;
  aiof(&actors[1]).decisiontimer = 100;
  givepuck(8);
  aispies.checkanswer = 1;
  defenceplace(&actors[1]);
  forwardplace(&actors[3]);
  // Exactly two means one skating order for each placement. The assertion stops the test here if
  // the list is shorter, since the next lines index into it.
  ASSERT_EQ(aispies.skates.size(), 2u);
  EXPECT_EQ(aispies.skates[0].actor, 1);
  EXPECT_EQ(aispies.skates[1].actor, 3);
}

}  // namespace
