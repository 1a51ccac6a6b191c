// The match's animation set as the players use it: the rows a match starts
// get the handler and motion rule their part needs, the synthetic match set
// is long enough for every release and key frame, and the computer players
// of a match move through the animation controller.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "animsynth.h"
#include "ai/faceoffs.h"
#include "ai/goaliesave.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/animset.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/idleanim.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "filefixture.h"
#include "fixmath.h"
#include "matchharness.h"
#include "mem.h"
#include "vivwriter.h"

namespace {

struct matchsets {
  tempdrive c;
  matchsets() {
    defaultmemtype = 1;
    initmem(1 << 23);
    writebytes(c.host("gamedata/anims.viv"), matchanimsviv());
    loadanims();
  }
  ~matchsets() { freeanims(); }
};

animentry *entryof(int32_t row) { return animbankentry(animbanks[size_t(row >> 8)], row & 255); }

TEST(MatchAnims, RowsGetTheHandlerAndMotionOfTheirPart) {
  matchsets fx;
  struct row {
    int32_t row;
    uint8_t action, handler, classbyte;
  } rows[] = {
      {260, 16, 8, 0x00},    // a shot: released by the shot-or-pass handler
      {280, 16, 8, 0x00},    // a pass
      {529, 2, 13, 0x00},    // the faceoff swing: the swing handler, standing
      {539, 2, 13, 0x00},
      {44, 4, 3, 0x40},      // a forward stride: re-plans at its pushes
      {104, 4, 3, 0x40},
      {33, 4, 2, 0xC0},      // a backward stride
      {289, 4, 2, 0xC0},
      {4, 12, 1, 0x40},      // a stop drifts out
      {57, 17, 1, 0x40},     // a pivot
      {25, 5, 1, 0x40},      // a glide
      {3, 1, 13, 0x01},      // the coasting rows keep their own values
      {109, 1, 13, 0x01},
      {3080, 4, 3, 0x40},    // the referee's stride
      {776, 0, 20, 0x02},    // a fall on the ice: locks the objective, gets up at its end
      {787, 0, 21, 0x02},    // a fall into the boards
      {800, 0, 23, 0x02},    // a stagger: busy with the contact, ends into its get-up
      {771, 0, 23, 0x02},    // a check's stagger
      {784, 0, 35, 0x00},    // getting up: lets go of the player at its end
      {797, 0, 35, 0x00},
      {781, 0, 35, 0x00},
      {809, 0, 26, 0x02},    // thrown over the boards
      // the goalie: his shuffles, turns and stances near the net move him by
      // the goalie's skating rule; the glove row, the covered puck and the
      // get-up from a cover let go of him at their end
      {1282, 22, 0, 0x40},
      {1311, 22, 0, 0x40},
      {2053, 22, 37, 0x00},
      {1864, 22, 37, 0x00},
      {1863, 0, 51, 0x00},
      {1860, 0, 51, 0x00},
      {1861, 0, 51, 0x00},
      {1866, 0, 39, 0x00},
      {1868, 0, 46, 0x00},
      // his saves, from the load-time table and from the file: they slide
      // toward the shot along the slide's heading, winding the slide down
      {1794, 17, 43, 0x00},
      {1811, 17, 43, 0x00},
      {1830, 17, 43, 0x00},
      {1824, 17, 51, 0x00},
      {1849, 17, 43, 0x00},
      {1854, 17, 43, 0x00},
      // the stand-up save skates through by the checks' step
      {1857, 20, 43, 0x00},
      // rows the motion rules name: the stick checks, the goalie's slow
      // turns, his ceremony stance
      {1026, 19, 29, 0x00},
      {1028, 19, 29, 0x00},
      {1296, 7, 0, 0x40},
      {1548, 7, 38, 0x00},
      {2326, 22, 46, 0x00},
      // the rows no role names play their own root motion
      {2060, 0, 51, 0x00},
      {2063, 0, 51, 0x00},
      {2070, 0, 45, 0x00},
      {2054, 0, 45, 0x00},
      {1536, 0, 38, 0x00},
      {2309, 0, 38, 0x00},
      {1033, 0, 28, 0x00},
  };
  for (const row &r : rows) {
    EXPECT_EQ(animentryaction(entryof(r.row)), r.action) << r.row;
    EXPECT_EQ(animentryhandler(entryof(r.row)), r.handler) << r.row;
    EXPECT_EQ(rowclass(r.row), r.classbyte) << r.row;
  }
}

TEST(MatchAnims, ReleaseAndSwingFramesLieInsideTheirRows) {
  matchsets fx;
  for (const releaseentry &e : releasetable) {
    releaseframes f = getreleaseframes(e.row);
    int32_t frames = animentryframes(entryof(e.row));
    EXPECT_LT(f.end, frames) << e.row;
    EXPECT_LE(f.release, f.end) << e.row;
  }
  for (const swingkeyrow &k : swingkeys) {
    int32_t a = 0, b = 0, c = 0, d = 0;
    swingkeyframes(k.row, &a, &b, &c, &d);
    EXPECT_LT(d, animentryframes(entryof(k.row))) << k.row;
  }
  // Strides cycle, with a push (key frame) and a join frame; stops slow down.
  for (int32_t row : {44, 104, 33, 3080}) {
    EXPECT_NE(animentryflags(entryof(row)) & ae_cyclic, 0) << row;
    EXPECT_GT(animsummaries[size_t(animnumber(row))].firsttravel, 0.0f) << row;
    EXPECT_LT(animsyncframes[size_t(animnumber(row))], animentryframes(entryof(row))) << row;
  }
  const animsummary &stop = animsummaries[size_t(animnumber(4))];
  EXPECT_GT(stop.firsttravel * float(animentryframes(entryof(4))), stop.totaltravel);
  // A turn turns: a quarter of a circle, to opposite sides for the two of a pair.
  EXPECT_EQ(animsummaries[size_t(animnumber(6))].totalturn, int16_t(0x4000));
  EXPECT_EQ(animsummaries[size_t(animnumber(7))].totalturn, int16_t(-0x4000));
}

// Live play with the puck dropped and won.
void runtoliveplay() {
  for (int32_t n = 0; n < 3000 && (playstopped() || !contactenabled()); n++) harnesstick(plaintick());
}

TEST(MatchAnims, ACoastingSkaterSkatesOffWhenHisTargetIsFar) {
  harnessstart(gamedataplan{}, harnessanims::match);
  runtoliveplay();
  ASSERT_TRUE(contactenabled());
  actor *a = &actors[2];
  // The looping coast the next action starts: it is no locomotion row, so
  // only its own stride events can hand the skater to the controller.
  ASSERT_NE(playfigureanim(a, 3, ap_loop, 1.0f, -1, 0, 0), nullptr);
  bool skated = false;
  for (int32_t t = 0; t < 60 && !skated; t++) {
    harnesstick(plaintick());
    int32_t row = ctlhelp::headrow(a);
    skated = row != 3 && (rowclass(row) & 0x40) != 0;
  }
  EXPECT_TRUE(skated) << "still in row " << ctlhelp::headrow(a);
  harnessstop();
}

// A player hit off balance staggers, gets up and skates on: the get-up that
// follows the stagger holds him (flags bit 5) only until it ends.
TEST(MatchAnims, AStaggeredPlayerGetsUpAndIsLetGo) {
  harnessstart(gamedataplan{}, harnessanims::match);
  runtoliveplay();
  ASSERT_TRUE(contactenabled());
  actor *a = &actors[3];
  stagger(a, 800);
  ASSERT_EQ(ctlhelp::headrow(a), 800);
  bool gotup = false, letgo = false;
  for (int32_t t = 0; t < 200 && !letgo; t++) {
    harnesstick(plaintick());
    gotup = gotup || ctlhelp::headrow(a) == 784;
    letgo = gotup && ctlhelp::headrow(a) != 784 && (a->flags & af_nosteer) == 0;
  }
  EXPECT_TRUE(gotup);
  EXPECT_TRUE(letgo) << "row " << ctlhelp::headrow(a) << " flags " << int32_t(a->flags);
  harnessstop();
}

// A staggered player is busy with the contact until he recovers: the checker
// still skating into him neither checks him again nor heats the fight
// tension on every tick of the contact.
TEST(MatchAnims, AStaggeredPlayerIsBusyWithTheContactUntilHeRecovers) {
  harnessstart(gamedataplan{}, harnessanims::match);
  runtoliveplay();
  ASSERT_TRUE(contactenabled());
  for (int32_t row : {770, 771, 772, 799, 803}) {
    actor *v = &actors[3];
    actor *c = &actors[8];
    stagger(v, row);
    ASSERT_EQ(ctlhelp::headrow(v), row);
    EXPECT_NE(objectiveflags(v) & of_locked, 0) << row;
    int16_t tension = fight.fighttension;
    uint32_t seed = getgamerand();
    checkhit(c, v, 30);
    EXPECT_EQ(fight.fighttension, tension) << row;
    EXPECT_EQ(getgamerand(), seed) << row;
    bool free = false;
    for (int32_t t = 0; t < 300 && !free; t++) {
      harnesstick(plaintick());
      free = ctlhelp::headrow(v) != row && (objectiveflags(v) & of_locked) == 0;
    }
    EXPECT_TRUE(free) << row;
  }
  harnessstop();
}

TEST(MatchAnims, AComputerMatchMovesThroughTheControllerAndShoots) {
  harnessstart(gamedataplan{}, harnessanims::match);
  int32_t shots = 0;
  bool before = false;
  int32_t unanimated = 0;  // ticks with an active player the controller does not move
  for (int32_t t = 0; t < 16000; t++) {
    harnesstick(plaintick());
    bool released = (shotflags & sf_released) != 0;
    if (released && !before) shots++;
    before = released;
    for (int32_t i = 0; i < playercount; i++)
      if (actors[size_t(i)].active != 0 && animcontrolled(&actors[size_t(i)]) == 0) {
        unanimated++;
        break;
      }
  }
  EXPECT_EQ(unanimated, 0);
  EXPECT_GT(shots, 0);
  harnessstop();
}

// A goalie standing near his net whose spot lies a step to the side gets
// there: his ready stance and his shuffles move him by the goalie's skating
// rule.  (The ready stance once held him where he stood, so a computer
// goalie stayed in the middle and let in most shots at a corner.)
TEST(MatchAnims, AGoalieShufflesToASpotBesideHim) {
  // At skill level 3, where a computer goalie turns fastest.
  gamedataplan plan;
  plan.options = 3u << 14;
  harnessstart(plan, harnessanims::match);
  runtoliveplay();
  ASSERT_TRUE(contactenabled());
  actor *g = &actors[0];
  ASSERT_EQ(g->position, 0);
  // The orders are the test's from here on: the goalie's own state holds
  // its orders back while his hold bit is set.
  g->hold = uint8_t(g->hold | ((g->flags & af_hold) != 0 ? 1 : 2));
  for (int32_t side : {-1, 1}) {
    SCOPED_TRACE(side);
    const float x0 = g->fx, z0 = g->fz;
    movegoal order;
    order.kind = 1;
    order.point = {g->x + side * 150, g->z};
    order.speedclass = 1;
    order.sub = 3;
    ASSERT_EQ(skatetotarget(g, &order), skate_ok);
    bool there = false;
    for (int32_t t = 0; t < 60 && !there; t++) {
      harnesstick(plaintick());
      there = std::hypot(g->fx - float(order.point[0]), g->fz - float(order.point[1])) < 100.0f;
    }
    EXPECT_TRUE(there) << "from (" << x0 << ", " << z0 << ") at (" << g->fx << ", " << g->fz << ") row "
                       << ctlhelp::headrow(g);
  }
  harnessstop();
}

// The side's option word steers a goalie's plan near his net: with the
// near-net bit, a slow order beyond 48 spins him on the spot when the spin
// bit is set (not with the fast-skate bit), he holds his action without it,
// and an unlocked order of speed class 2 goes to the ordinary state choice,
// as every order does for a side without the near-net bit.
TEST(MatchAnims, TheSidesOptionWordSteersTheGoaliesPlanNearHisNet) {
  harnessstart(gamedataplan{}, harnessanims::match);
  runtoliveplay();
  actor *g = &actors[0];
  ASSERT_EQ(g->position, 0);
  g->hold = uint8_t(g->hold | ((g->flags & af_hold) != 0 ? 1 : 2));
  const int32_t word = teamblock(g->ownteam & 1) + team_word;
  struct row {
    uint32_t side;
    uint8_t speedclass;
    int32_t state;  // -1: the ordinary state choice
  } rows[] = {
      {sw_nearnet | sw_spin, 1, ls_spin},
      {sw_nearnet, 1, ls_action},
      {sw_nearnet | sw_spin, 0, ls_action},
      {sw_nearnet | sw_spin | sw_fastskate, 1, -1},
      {sw_nearnet | sw_spin, 2, -1},
      {sw_spin, 1, -1},
  };
  // A far target straight out toward centre ice.
  auto plan = [&](uint32_t side, uint8_t speedclass) {
    gdput32(word, side);
    movegoal order;
    order.kind = 1;
    order.point = {g->x, g->z + (g->z > 0 ? -600 : 600)};
    order.speedclass = speedclass;
    order.sub = 3;
    EXPECT_EQ(skatetotarget(g, &order), skate_ok);
    objectiveflags(g) &= uint8_t(~of_locked);
    planlocomotion(g);
    return int32_t(actormotion(g).state);
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "side " << r.side << " class " << int(r.speedclass));
    const int32_t ordinary = plan(0, r.speedclass);
    gdput32(word, r.side);
    EXPECT_EQ(goaliesideword(g), r.side);
    EXPECT_EQ(plan(r.side, r.speedclass), r.state >= 0 ? r.state : ordinary);
  }
  gdput32(word, 0);
  harnessstop();
}

}  // namespace

// A skater or carrier standing with his target far ahead starts with row 48
// or 292, which the motion rules give no facing change: the rows skate
// straight off (a half turn there sent every penalty shooter back to his
// own end at the start of his attempt).
TEST(MatchAnims, TheStandingStartsSkateStraightOff) {
  matchsets fx;
  for (int32_t row : {48, 292}) {
    const animsummary &s = animsummaries[size_t(animnumber(row))];
    EXPECT_EQ(s.totalturn, 0) << row;
    EXPECT_GT(s.totaltravel, 0.0f) << row;
  }
}

// A save's slide toward the shot ends: a save row carries the goalie a few
// steps along the slide's heading, and its own way to its contact point, and
// no farther.  (The save rows once added
// the slide to every tick's step for as long as they played, straight along
// the goalie's facing, so one pad save carried him 600-700 from his net.)
TEST(MatchAnims, AGoaliesSaveSlideWindsDown) {
  harnessstart(gamedataplan{}, harnessanims::match);
  runtoliveplay();
  ASSERT_TRUE(contactenabled());
  actor *g = &actors[0];
  for (int32_t row : {1794, 1811, 1822, 1854}) {
    SCOPED_TRACE(row);
    const float x0 = g->fx, z0 = g->fz;
    // Each of these rows reaches to the goalie's left: the slide goes there too.
    const int16_t slide = int16_t(g->facing - 0x4000);
    const float reach = savereach(saveloadindex(row));
    motionrecord &m = actormotion(g);
    resetanimblend(&m);
    m.driftspeed = 24.0f;
    m.driftdirection = slide;
    m.flags &= ~mf_driftoff;
    ASSERT_NE(playfigureanim(g, row, 0x10, 1.0f, -1, 1, 0), nullptr);
    int32_t ticks = 0;
    while (ticks < 200 && ctlhelp::headrow(g) == row) {
      harnesstick(plaintick());
      ticks++;
    }
    EXPECT_GT(ticks, 10);
    EXPECT_FLOAT_EQ(m.driftspeed, 0.0f);
    const float dx = g->fx - x0, dz = g->fz - z0;
    EXPECT_LT(std::hypot(dx, dz), 200.0f + reach) << "in " << ticks << " ticks";
    // Most of the way along the slide's heading.
    float along = (dx * float(fixsin(slide)) + dz * float(fixcos(slide))) / 65536.0f;
    EXPECT_GT(along, 40.0f);
  }
  harnessstop();
}
