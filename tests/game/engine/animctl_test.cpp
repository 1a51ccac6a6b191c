// The player animation controller: starting rows, the row choosers, the
// backward decision, the state choice, interruption and the stride phase.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "animfixture.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "matchworld.h"

namespace {

// An entry of frames frames whose handler does nothing.
animkeys entry(int32_t row, int32_t frames, uint8_t flags = 0) {
  animkeys k;
  char name[16];
  snprintf(name, sizeof(name), "r%04d", row);
  k.name = name;
  k.flags = flags;
  k.handler = 16;
  for (int32_t f = 0; f < frames; f++) k.values.push_back({0, 0, 4, 0, 0, 0, 0, 0, 0});
  return k;
}

// A set's entries, 40 frames each, all cyclic.
std::vector<animkeys> setentries(int32_t set, int32_t frames = 40) {
  std::vector<animkeys> v;
  for (int32_t i = 0; i < animsets[size_t(set)].count; i++) v.push_back(entry(animsets[size_t(set)].firstrow + i, frames, ae_cyclic));
  return v;
}

struct animctlfixture : testing::Test {
  std::unique_ptr<animfixture> fx;
  std::vector<uint8_t> goaliebank, refbank;

  void SetUp() override {
    clearmatchworld();
    fx = std::make_unique<animfixture>(setentries(0));
    animbanks.fill(nullptr);
    animbanks[0] = fx->bank;
    goaliebank = buildanimbank(setentries(5));
    refbank = buildanimbank(setentries(12));
    animbanks[5] = goaliebank.data();
    animbanks[12] = refbank.data();
    animsummaries = {};
    for (int32_t i = 0; i < animsets[0].count; i++) classbyte(i) = 0x40;  // skating rows are locomotion rows
    for (int32_t i = 0; i < animatedcount; i++) {
      actor &a = actors[size_t(i)];
      a.animslot = i;
      a.steer = i;
      setactorpendingaction(&a, -1);
    }
    mstate.playflags[0] = 0;
  }
  void TearDown() override {
    animbanks.fill(nullptr);
    fx.reset();
  }
  static uint8_t &classbyte(int32_t row) { return animsummaries[size_t(animnumber(row))].classbyte; }
  // A skater (position 2) at (x, z), facing and moving along facing.
  actor &skater(int32_t i, float x, float z, int32_t facing, float speed) {
    actor &a = actors[size_t(i)];
    a.active = 1;
    a.position = 2;
    a.fx = x;
    a.fz = z;
    a.x = int32_t(x);
    a.z = int32_t(z);
    a.facing = a.heading = int16_t(facing);
    a.speed = speed;
    a.ownteam = i < 6 ? 0 : 1;
    a.oppteam = 1 - a.ownteam;
    return a;
  }
  void target(actor &a, int32_t x, int32_t z, uint8_t flags0 = 0, uint8_t speedclass = 2) {
    steerfields s = loadsteer(&a);
    s.kind = 1;
    s.targetx = x;
    s.targetz = z;
    s.flags0 = flags0;
    s.speedclass = speedclass;
    s.desiredspeed = 20.0f;
    storesteer(&a, s);
  }
  animstate *head(const actor &a) { return animat(animslots[size_t(a.animslot)]); }
};

// ---- starting rows -------------------------------------------------------------

TEST_F(animctlfixture, StartFrameSpeedAndFlags) {
  actor &a = skater(1, 0, 0, 0, 0);
  motionrecord &m = actormotion(&a);
  struct {
    int32_t start, expect;
  } cases[] = {{-1, 0}, {0, 0}, {17, 17}, {39, 39}, {40, 0}, {99, 0}};
  for (auto c : cases) {
    m.flags = mf_setpiece | mf_turn | mf_fall | mf_newrow | mf_contact;
    animstate *s = playfigureanim(&a, 5, 0, 0.8f, c.start, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frame, c.expect) << c.start;
    EXPECT_EQ(m.flags, uint32_t(mf_contact));
    EXPECT_FLOAT_EQ(m.speedrequest, 0.8f);
  }
  // Lock 1 sets the animation lock, any other value clears it.
  playfigureanim(&a, 5, 0, 1.0f, -1, 1, 1);
  EXPECT_TRUE(actoranimbits(&a) & aa_lock);
  playfigureanim(&a, 5, 0, 1.0f, -1, 0, 1);
  EXPECT_FALSE(actoranimbits(&a) & aa_lock);
}

TEST_F(animctlfixture, RowClassDecidesTurnAroundMirrorAndPlaying) {
  actor &a = skater(1, 0, 0, 0, 0);
  motionrecord &m = actormotion(&a);
  m.playing = ls_skate;
  classbyte(34) = 0x40 | 0x80;  // a backward locomotion row
  playfigureanim(&a, 34, 0, 1.0f, -1, 0, 1);
  EXPECT_TRUE(objectiveflags(&a) & of_turnaround);
  EXPECT_EQ(m.playing, ls_skate);  // locomotion rows leave the playing state to their starter
  classbyte(3) = 0;                // an action row
  a.attr[13] = 1;                  // left-handed: mirrored
  animstate *s = playfigureanim(&a, 3, ap_holdlast, 1.0f, -1, 0, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(objectiveflags(&a) & of_turnaround);
  EXPECT_EQ(m.playing, ls_other);
  EXPECT_EQ(s->playflags & (ap_mirror | ap_holdlast | ap_frameevent | ap_endevent),
            ap_mirror | ap_holdlast | ap_frameevent | ap_endevent);
}

TEST_F(animctlfixture, MissingRowLeavesThePreviousAnimation) {
  actor &a = skater(1, 0, 0, 0, 0);
  animstate *s = playfigureanim(&a, 5, 0, 1.0f, -1, 0, 1);
  ASSERT_NE(s, nullptr);
  actormotion(&a).speedrequest = 0.25f;
  // Row 768 lies in the fall set, which is not loaded; row 200 is past the skating set.
  EXPECT_EQ(playfigureanim(&a, 768, 0, 2.0f, -1, 1, 1), nullptr);
  EXPECT_EQ(head(a)->row, 5);
  EXPECT_FLOAT_EQ(actormotion(&a).speedrequest, 0.25f);
  EXPECT_FALSE(actoranimbits(&a) & aa_lock);
}

// ---- row choosers --------------------------------------------------------------

TEST_F(animctlfixture, StopRows) {
  actor &a = skater(1, 0, 0, 0, 10.0f);
  motionrecord &m = actormotion(&a);
  struct {
    int32_t error;
    bool back, left, carrier;
    int32_t row;
  } cases[] = {
      {-21000, false, false, false, 4}, {21000, false, false, false, 5},  {-21000, false, true, false, 5},
      {-100, false, false, false, 41},  {100, false, false, false, 42},   {-21000, false, false, true, 286},
      {100, false, false, true, 268},   {21000, true, false, false, 35},  {-21000, true, false, false, 34},
      {-21000, true, false, true, 291}, {5000, true, false, false, 61},   {-5000, true, false, false, 62},
  };
  for (auto c : cases) {
    m.headingerror = int16_t(c.error);
    objectiveflags(&a) = c.back ? of_turnaround : 0;
    a.attr[13] = c.left ? 1 : 0;
    objectiveplanbits(&a) = c.carrier ? op_carrystyle : 0;
    EXPECT_EQ(stoprow(&a), c.row) << c.error << " " << c.back << c.left << c.carrier;
  }
}

TEST_F(animctlfixture, GoalieBackwardRows) {
  actor &g = skater(0, 0, -4000, 0, 2.0f);
  g.position = 0;
  objectiveplanbits(&g) = op_backwardwanted;
  EXPECT_EQ(backrow(&g), 1308);
  objectiveplanbits(&g) = 0;
  EXPECT_EQ(backrow(&g), 1294);
  puckactor->holder = int8_t(g.index);
  EXPECT_EQ(backrow(&g), 1546);
}

TEST_F(animctlfixture, SkaterBackwardRows) {
  actor &a = skater(1, 0, 0, 0, 10.0f);
  motionrecord &m = actormotion(&a);
  struct {
    bool want, back;
    int32_t e, c;
    int32_t row;
  } cases[] = {
      {true, true, 100, 0, 38},    {true, true, -9000, 0, 40},    {true, true, 9000, 0, 39},
      {true, false, 30000, 0, 38}, {true, false, 9000, 0, 40},    {true, false, -9000, 0, 39},
      {false, true, 0, 30000, 48}, {false, true, 0, 9000, 49},    {false, true, 0, 100, 51},
      {false, true, 0, -9000, 50}, {false, false, 100, 0, 48},    {false, false, 9000, 0, 50},
      {false, false, 25000, 0, 52}, {false, false, -9000, 0, 49}, {false, false, -25000, 0, 51},
  };
  for (auto c : cases) {
    objectiveplanbits(&a) = c.want ? op_backwardwanted : 0;
    objectiveflags(&a) = c.back ? of_turnaround : 0;
    m.headingerror = int16_t(c.e);
    m.motiondifference = int16_t(c.c);
    m.goaldistance = 1000.0f;
    EXPECT_EQ(backrow(&a), c.row) << c.want << c.back << " " << c.e << " " << c.c;
  }
  // Near its goal a skater turns with the spin rows.
  objectiveplanbits(&a) = 0;
  objectiveflags(&a) = 0;
  m.headingerror = 9000;
  m.goaldistance = 200.0f;
  EXPECT_EQ(backrow(&a), 20);
}

TEST_F(animctlfixture, HardTurnIntoTheBoardsBecomesAStop) {
  // Near the + x boards, facing them within 3640, fast, with a turn that
  // would carry the actor through them.  Near the boards the side comes from
  // the facing against the boards' direction.
  int32_t hw = rink.halfwidth, hl = rink.halflength;
  struct {
    float x, z;
    int32_t facing, error;
    int32_t row;
  } cases[] = {
      {float(hw - 200), 0, 0x4000 + 1000, 8000, 75},  // side A: 8 becomes 75
      {float(hw - 200), 0, 0x4000 - 1000, 8000, 76},  // side B: 9 becomes 76
      {float(hw - 200), 0, 0x4000 + 1000, 200, 75},   // a small turn: 7 becomes 75
      {float(hw - 200), 0, 0x4000 - 1000, 200, 76},   // 6 becomes 76
      {float(hw - 200), 0, 0x4000 + 5000, 8000, 8},   // not facing the boards
      {float(hw - 1500), 0, 0x4000, 8000, 8},         // too far from the boards
      {float(hw - 200), float(hl - 500), 0x4000 + 1000, 8000, 8},  // in a corner region the ordinary row stays
  };
  for (auto c : cases) {
    actor &a = skater(1, c.x, c.z, c.facing, 40.0f);
    target(a, 0, 0, 0, 3);
    motionrecord &m = actormotion(&a);
    m.headingerror = int16_t(c.error);
    for (int32_t row : {6, 7, 8, 9}) {
      animsummaries[size_t(animnumber(row))].totaltravel = 600.0f;
      animsummaries[size_t(animnumber(row))].firsttravel = 40.0f;
    }
    EXPECT_EQ(hardturnrow(&a), c.row) << c.x << " " << c.z << " " << c.facing << " " << c.error;
  }
  // At 35.0 or below the ordinary row stays.
  actor &a = skater(1, float(hw - 200), 0, 0x4000 + 1000, 35.0f);
  actormotion(&a).headingerror = 8000;
  EXPECT_EQ(hardturnrow(&a), 8);
}

TEST_F(animctlfixture, BoardSide) {
  int32_t hw = rink.halfwidth, hl = rink.halflength;
  struct {
    float x, z;
    int32_t facing, wanted, margin, side;
  } cases[] = {
      {0, 0, 0, 1, 240, 1},                 // open ice: the wanted side
      {0, 0, 0, 0, 240, 0},
      {float(hw - 100), 0, 0, 1, 240, 0},   // boards at + x (0x4000): g - facing >= 0 gives 0
      {float(hw - 100), 0, 0x6000, 1, 240, 1},
      {float(hw - 100), 0, 0x2000, 1, 240, 0},
      {-float(hw - 100), 0, 0, 1, 240, 1},  // - x boards: 0xC000 - 0 is negative
      {0, float(hl - 100), 0x2000, 1, 240, 1},
      {float(hw - 950), float(hl - 950), 0x1000, 0, 240, 0},  // inside the corner's circle
  };
  for (auto c : cases) {
    actor &a = skater(1, c.x, c.z, c.facing, 0);
    EXPECT_EQ(boardside(&a, c.wanted, c.margin), c.side) << c.x << " " << c.z << " " << c.facing;
  }
}

// ---- the backward decision -----------------------------------------------------

TEST_F(animctlfixture, SkaterBackwardMargins) {
  // Actor 1 attacks + z, defends at - z, moving toward - z; the reference
  // opponent s (actor 7) lies 300 farther up the rink, the puck with him.
  struct {
    bool human, back;
    bool wanted;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (auto c : cases) {
    objectives = {};
    actor &a = skater(1, 0, -1000, 0x8000, 8.0f);
    a.flags = af_attackplus | (c.human ? af_hold : 0);
    objectiveflags(&a) = c.back ? of_turnaround : 0;
    if (c.back) a.facing = 0;  // skating backward toward - z, facing + z
    target(a, 0, -2000, 0, 1);
    actor &s = skater(7, 0, -700, 0x8000, 0.0f);
    s.fvz = 0;
    s.puckdist = 10;
    puckactor->active = 1;
    puckactor->z = -700;
    puckactor->fz = -700;
    puckactor->holder = 7;
    skaterbackward(&a, &s);
    EXPECT_EQ((objectiveplanbits(&a) & op_backwardwanted) != 0, c.wanted) << c.human << c.back;
  }
}

TEST_F(animctlfixture, CarrierOrBeyondTheBlueLineNeverBackward) {
  for (int32_t k = 0; k < 2; k++) {
    actor &a = skater(1, 0, k == 0 ? -1000.0f : float(rink.blueline + 50), 0x8000, 8.0f);
    a.flags = uint8_t(af_attackplus | af_hold);
    target(a, 0, -3000, 0, 1);
    actor &s = skater(7, 0, 3000, 0x8000, 0.0f);
    // The carrier himself, or, beyond the blue line, against the opponent's carrier.
    puckactor->holder = int8_t(k == 0 ? a.index : s.index);
    objectiveplanbits(&a) = op_backwardwanted;
    skaterbackward(&a, &s);
    EXPECT_FALSE(objectiveplanbits(&a) & op_backwardwanted) << k;
  }
}

// ---- state choice and starters -------------------------------------------------

TEST_F(animctlfixture, LargeHeadingErrorAtSpeedStopsOrTurns) {
  actor &a = skater(1, 0, 0, 0, 15.0f);
  target(a, 0, -2000);  // behind it
  planheading(&a);
  motionrecord &m = actormotion(&a);
  EXPECT_GE(std::abs(int32_t(m.headingerror)), 24577);
  EXPECT_GT(m.goaldistance, 384.0f);
  int32_t st = choosestate(&a);
  EXPECT_TRUE(st == ls_stop || st == ls_turn) << st;
  EXPECT_EQ(st, ls_turn);  // straight behind: beyond 29491
  // At 26000 it stops.
  a.facing = a.heading = int16_t(0x8000 - 26000);
  planheading(&a);
  EXPECT_EQ(choosestate(&a), ls_stop);
}

TEST_F(animctlfixture, GoalieGlideBecomesBackwardOrTurnBySpeed) {
  actor &g = skater(0, 0, -3000, 0, 0.5f);
  g.position = 0;
  target(g, 0, -1000);
  motionrecord &m = actormotion(&g);
  m.goaldistance = 2000.0f;
  m.state = ls_glideleft;
  EXPECT_EQ(stepcontroller(&g), 1);
  EXPECT_EQ(m.playing, ls_backward);
  EXPECT_EQ(head(g)->row, 1294);
  g.speed = 8.0f;
  m.state = ls_glideright;
  EXPECT_EQ(stepcontroller(&g), 1);
  EXPECT_EQ(m.playing, ls_turn);
  EXPECT_EQ(head(g)->row, 1296);
}

TEST_F(animctlfixture, StoppedPlaySkateRowsAlternateAtEachEnd) {
  mstate.playflags[0] = pf_stopped;
  // Rows 523/524 lie in the actions set: load a small one.
  std::vector<uint8_t> bank = buildanimbank(setentries(2, 6));
  animbanks[2] = bank.data();
  actor &a = skater(1, 0, 0, 0, 4.0f);
  motionrecord &m = actormotion(&a);
  m.state = ls_skate;
  ASSERT_EQ(stepcontroller(&a), 1);
  int32_t first = head(a)->row;
  ASSERT_TRUE(first == 523 || first == 524);
  EXPECT_FALSE(head(a)->playflags & ap_loop);
  // While it plays it stays; at its end the other row starts.
  EXPECT_EQ(stepcontroller(&a), 0);
  head(a)->blendflags |= ab_ended;
  ASSERT_EQ(stepcontroller(&a), 1);
  EXPECT_EQ(head(a)->row, first == 523 ? 524 : 523);
  head(a)->blendflags |= ab_ended;
  ASSERT_EQ(stepcontroller(&a), 1);
  EXPECT_EQ(head(a)->row, first);
}

// ---- interruption --------------------------------------------------------------

TEST_F(animctlfixture, StopAgainstTheBoardsYieldsOnlyAtItsEnd) {
  actor &a = skater(1, 0, 0, 0, 10.0f);
  motionrecord &m = actormotion(&a);
  playfigureanim(&a, 75, 0, 1.0f, -1, 0, 1);
  m.playing = ls_turn;
  m.state = ls_turn;
  for (int32_t f : {0, 20, 39}) {
    head(a)->frame = int16_t(f);
    EXPECT_EQ(mayinterrupt(&a), 0) << f;
  }
  head(a)->blendflags |= ab_ended;
  EXPECT_EQ(mayinterrupt(&a), 1);
}

TEST_F(animctlfixture, InterruptionByRowAndFrame) {
  actor &a = skater(1, 0, 0, 0, 10.0f);
  motionrecord &m = actormotion(&a);
  struct {
    int32_t row, frame, want;
    bool turned;
    int32_t yields;
  } cases[] = {
      {6, 27, 2, false, 0},  {6, 28, 2, false, 1}, {10, 19, 2, false, 0}, {10, 20, 2, false, 1},
      {38, 33, 2, false, 0}, {38, 33, 2, true, 1}, {36, 9, 2, false, 0},  {36, 10, 2, false, 1},
      {19, 0, 1, false, 0},  {19, 0, 2, false, 1}, {63, 12, 10, false, 0}, {63, 12, 2, false, 1},
      {44, 0, 2, false, 1},
  };
  for (auto c : cases) {
    playfigureanim(&a, c.row, 0, 1.0f, c.frame, 0, 1);
    m.playing = ls_skate;
    m.state = c.want;
    m.startheading = 0;
    m.desiredheading = int16_t(c.turned ? 9000 : 0);
    EXPECT_EQ(mayinterrupt(&a), c.yields) << c.row << " " << c.frame << " " << c.want;
  }
}

TEST_F(animctlfixture, AnimationLockHoldsTheLocomotionMachine) {
  actor &a = skater(1, 0, 0, 0, 15.0f);
  target(a, 0, -3000);
  playfigureanim(&a, 44, ap_loop, 1.0f, -1, 1, 1);
  for (int32_t i = 0; i < 5; i++) {
    actoranimtick(&a);
    EXPECT_EQ(head(a)->row, 44);
  }
  actoranimbits(&a) &= uint8_t(~aa_lock);
  actoranimtick(&a);
  EXPECT_NE(head(a)->row, 44);
}

// ---- stride phase --------------------------------------------------------------

TEST_F(animctlfixture, SkateStartsAtTheStridePhaseOfTheCycleItReplaces) {
  // Row 44 has key frames (13, 0, 5, 9) and 40 frames; row 54 the same keys.
  EXPECT_EQ(animtransitionframe(44, 0x4000, 1), 13);
  EXPECT_EQ(animtransitionframe(44, 13, 0), 0x4000);
  // A row without a table entry splits its frames evenly: 40 frames, 0x4000 at 10.
  EXPECT_EQ(animtransitionframe(60, 10, 0), 0x4000);
  EXPECT_EQ(animtransitionframe(60, 0x4000, 1), 10);
  EXPECT_EQ(transitionframe(44, 60, 10), 13);
  // Fixed phases and windows.
  EXPECT_EQ(animtransitionframe(4, 7, 0), 0xE000);
  EXPECT_EQ(animtransitionframe(5, 30, 0), 0x6000);
  EXPECT_EQ(animtransitionframe(57, 25, 0), 0xC000);
  EXPECT_EQ(animtransitionframe(57, 29, 0), 0xE000);
  EXPECT_EQ(animtransitionframe(57, 30, 0), 0);
  EXPECT_GE(animtransitionframe(29, 0x1000, 1), 8);
}

// ---- without animation data ----------------------------------------------------

TEST_F(animctlfixture, NoAnimationDataLeavesTheActorAlone) {
  animbanks.fill(nullptr);
  actor &a = skater(1, 100, 200, 0x1234, 9.0f);
  target(a, 0, -3000);
  motionrecord before = actormotion(&a);
  actor copy = a;
  actoranimtick(&a);
  EXPECT_EQ(memcmp(&before, &actormotion(&a), sizeof(motionrecord)), 0);
  EXPECT_EQ(a.facing, copy.facing);
  EXPECT_FLOAT_EQ(a.speed, copy.speed);
  EXPECT_EQ(animslots[1], -1);
}

// ---- set pieces ----------------------------------------------------------------

TEST_F(animctlfixture, RefereeRowFollowsHisHand) {
  actor &r = actors[refindex];
  r.active = 1;
  r.position = -1;
  playfigureanim(&r, 3080, ap_loop, 0.5f, 12, 0, 1);
  r.flags3 |= ru3_refarm;  // the raised arm
  refanimhand(&r);
  EXPECT_EQ(head(r)->row, 3081);
  EXPECT_EQ(head(r)->frame, 12);
  EXPECT_TRUE(head(r)->playflags & ap_loop);
  r.flags3 &= uint8_t(~ru3_refarm);
  refanimhand(&r);
  EXPECT_EQ(head(r)->row, 3080);
}

}  // namespace

namespace {

TEST_F(animctlfixture, HoldPositionUnlessTheHoldBitForbids) {
  struct {
    uint8_t flags, hold;
    bool requested;
  } cases[] = {{0, 0, true}, {0, 0x02, false}, {0, 0x01, true}, {af_hold, 0x01, false}, {af_hold, 0x02, true}};
  for (auto c : cases) {
    steers[1].bytes.fill(0);
    actor &a = skater(1, 300, -500, 0, 0);
    a.flags = c.flags;
    a.hold = c.hold;
    holdposition(&a);
    steerfields s = loadsteer(&a);
    EXPECT_EQ(s.status == 1, c.requested) << int(c.flags) << " " << int(c.hold);
    if (c.requested) {
      EXPECT_EQ(s.points[0], 300);
      EXPECT_EQ(s.points[1], -500);
      EXPECT_EQ(s.speedclass, 6);
    }
  }
}

TEST_F(animctlfixture, FaceoffStanceRows) {
  struct {
    int32_t index, position, row;
  } cases[] = {{4, 4, 2}, {2, 2, 3}, {refindex, -1, 3074}};
  for (auto c : cases) {
    actor &a = skater(c.index, 0, 0, 0x1000, 7.0f);
    a.position = int16_t(c.position);
    steerfields s = loadsteer(&a);
    s.facingangle = int16_t(0x4000);
    storesteer(&a, s);
    objectiveflags(&a) = uint8_t(uint32_t(of_locked) | uint32_t(of_turnaround));
    faceoffstance(&a);
    ASSERT_NE(head(a), nullptr);
    EXPECT_EQ(head(a)->row, c.row);
    EXPECT_EQ(a.facing, 0x4000);
    EXPECT_EQ(a.heading, 0x4000);
    EXPECT_FLOAT_EQ(a.speed, 0.0f);
    EXPECT_EQ(objectiveflags(&a) & (uint32_t(of_locked) | uint32_t(of_turnaround)), 0u);
  }
}

}  // namespace

namespace {

TEST_F(animctlfixture, SkatingTableByBandSituationAndVariant) {
  // A tired skater (energy 0) plays variant 2 of each cell.
  struct {
    bool puck;
    uint8_t state;
    int32_t speedclass, pending;
    int32_t row;
  } cases[] = {
      {true, bs_nothing, 2, -1, 328},   // band 0, carrier
      {false, bs_puckc, 2, -1, 103},    // near the play, no opponent close
      {false, bs_nothing, 2, -1, 60},   // other
      {false, bs_nothing, 3, 1, 108},   // speed class 3 with a pending action: band 3
      {false, bs_nothing, 3, -1, 60},   // speed class 3 alone stays in its band
  };
  for (auto c : cases) {
    actor &a = skater(1, 0, 0, 0, 0.0f);
    a.flags = 0;
    puckactor->holder = int8_t(c.puck ? a.index : -1);
    a.ring[0] = c.state;
    a.ringtop = 0;
    setactorpendingaction(&a, c.pending);
    target(a, 0, 1000, 0, uint8_t(c.speedclass));
    EXPECT_EQ(skaterow(&a), c.row) << c.puck << " " << int(c.state) << " " << c.speedclass;
  }
  // A rested skater keeps the variant of the row it plays.
  actor &a = skater(1, 0, 0, 0, 0.0f);
  a.ring[0] = bs_nothing;
  target(a, 0, 1000, 0, 2);
  teams[0].energy[0] = 4096;
  a.rosterslot = 0;
  playfigureanim(&a, 106, ap_loop, 1.0f, -1, 0, 1);
  EXPECT_EQ(skaterow(&a), 106);
}

}  // namespace
