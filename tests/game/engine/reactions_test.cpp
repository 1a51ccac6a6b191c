// Referee actions and hit reactions: the referee's starters and their puck
// events, the dodge, the frame sounds and the get-ups of the hit reactions,
// early hand-overs, and the flip over the boards.
#include "engine/reactions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/pairgeom.h"
#include "engine/gamerand.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/puck.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "reactionsfixture.h"

namespace {

actor &referee() { return actors[refindex]; }
uint8_t objflags(int32_t i) { return objectiveflags(&actors[size_t(i)]); }

// Starts a row on an actor the way the contact code does, and marks it ended
// as the playback does at its last frame.
animstate *endedrow(int32_t i, int32_t row) {
  animstate *s = playfigureanim(&actors[size_t(i)], row, 0, 1.0f, -1, 1, 1);
  if (s != nullptr) s->blendflags |= ab_ended;
  return s;
}

}  // namespace

// ---- referee starters ------------------------------------------------------------------

TEST(Reactions, RefereeStartersPlayTheirRows) {
  reactionsworld w;
  struct row {
    void (*start)(actor *);
    int32_t row;
    uint8_t playflags;  // beyond the frame and end events
    bool nosteer;
  };
  const row rows[] = {
      {refanimfaceoff, 3072, ap_loop, false},
      {refholdpuck, 3584, ap_everyframe, true},
      {refanimpickup, 3585, 0, true},
      {refanimgetpuck, 3586, 0, true},
      {refanimpointgoal, 3328, ap_everyframe, true},
  };
  for (const row &r : rows) {
    referee().flags = 0;
    actormotion(&referee()).speedfactor = 0.3f;
    r.start(&referee());
    ASSERT_EQ(w.headrow(refindex), r.row);
    EXPECT_EQ(w.head(refindex)->playflags & (ap_loop | ap_everyframe), r.playflags) << r.row;
    EXPECT_EQ((referee().flags & af_nosteer) != 0, r.nosteer) << r.row;
    EXPECT_EQ(actormotion(&referee()).speedfactor, 1.0f) << r.row;  // a fresh motion
  }
}

TEST(Reactions, HoldingThePuckMarksTheRulesAndTheNewPuckTurnsTowardPlusX) {
  reactionsworld w;
  ruleflags() = 0;
  refholdpuck(&referee());
  EXPECT_EQ(ruleflags() & 0x08, 0x08);

  struct row {
    int16_t facing;
    int16_t turn;
  };
  const row rows[] = {{0, 1638}, {int16_t(0x4000), 0}, {int16_t(0x4000 - 5), 1}, {int16_t(0x4000 + 25), -2},
                      {int16_t(0x8000), -1638}};
  for (const row &r : rows) {
    setpuckinnet(1);
    referee().facing = r.facing;
    refanimgetpuck(&referee());
    EXPECT_EQ(actormotion(&referee()).turnstep, r.turn) << r.facing;
    EXPECT_EQ(mstate.puckinnet, -1);
  }
}

TEST(Reactions, PenaltySignalsByKind) {
  reactionsworld w;
  EXPECT_EQ(refsignalrow(4), 3329);
  EXPECT_EQ(refsignalrow(26), 3333);
  EXPECT_EQ(refsignalrow(27), 3333);
  EXPECT_EQ(refsignalrow(38), 3343);
  EXPECT_EQ(refsignalrow(39), -1);
  EXPECT_EQ(refsignalrow(-1), -1);
  for (int32_t kind = -1; kind <= 40; kind++) {
    refanimfaceoff(&referee());
    referee().flags = 0;
    refanimcallpen(&referee(), kind);
    int32_t want = refsignalrow(kind);
    // A kind without a signal leaves the referee's animation alone.
    EXPECT_EQ(w.headrow(refindex), want < 0 ? 3072 : want) << kind;
    EXPECT_EQ((referee().flags & af_nosteer) != 0, want >= 0) << kind;
  }
}

TEST(Reactions, RefereeDodgesOnlyAPuckArrivingInThreeToFifteenTicks) {
  reactionsworld w;
  struct row {
    float t, offset, speed;
    int32_t dodges;
    int32_t row;
    float timescale;
  };
  const row rows[] = {
      {3.0f, 10.0f, 0.0f, 0, -1, 0.0f},    // too soon
      {3.5f, 10.0f, 0.0f, 1, 545, 0.5f},   // soon: at least half speed
      {15.0f, 10.0f, 8.0f, 1, 549, 1.0f},  // the latest, and a fast referee's row
      {15.5f, 10.0f, 0.0f, 0, -1, 0.0f},   // too late
      {9.0f, 71.9f, 0.0f, 1, 545, 0.6f},
      {9.0f, 72.0f, 0.0f, 0, -1, 0.0f},    // passes outside his radius
      {-1.0f, 0.0f, 0.0f, 0, -1, 0.0f},    // no projection
  };
  for (const row &r : rows) {
    animslots[refindex] = -1;
    referee().speed = r.speed;
    EXPECT_EQ(refdodgeat(&referee(), r.t, r.offset), r.dodges) << r.t << " " << r.offset;
    EXPECT_EQ(w.headrow(refindex), r.row);
    if (r.dodges == 0) continue;
    EXPECT_NE(referee().flags & af_nosteer, 0);
    referee().flags = 0;
    animstate *h = w.head(refindex);
    EXPECT_EQ(h->frametime, int16_t(333.0f * r.timescale)) << r.t;
    float f = actormotion(&referee()).speedfactor;
    EXPECT_GE(f, 0.2f);
    EXPECT_LE(f, 1.0f);
  }
}

TEST(Reactions, DodgeNeedsLooseLivePuckOnTheIce) {
  reactionsworld w;
  // A puck flying at him from 9 ticks away, but each case excludes the dodge.
  w.place(refindex, 0.0f, 0.0f);
  actor &p = w.place(puckindex, 0.0f, -900.0f);
  p.fvz = 100.0f;
  struct row {
    bool stopped, busy, held;
    float height;
  };
  const row rows[] = {{true, false, false, 0.0f}, {false, true, false, 0.0f}, {false, false, true, 0.0f},
                      {false, false, false, 25.0f}};
  for (const row &r : rows) {
    mstate.playflags[0] = r.stopped ? pf_stopped : 0;
    referee().flags = r.busy ? af_nosteer : 0;
    p.holder = int8_t(r.held ? 3 : -1);
    p.fy = r.height;
    EXPECT_EQ(refdodgepuck(&referee()), 0);
    EXPECT_EQ(w.headrow(refindex), -1);
  }
}

// ---- referee events ----------------------------------------------------------------------

TEST(Reactions, DropReleasesThePuckAtTheKeyFrame) {
  reactionsworld w({{3584, reactionsentry(3584, 12, {{4, 0x01}})}});
  w.sethandler(3584, refdropevent);
  puckactor->holder = int8_t(refindex);
  referee().countdown = 5;
  refholdpuck(&referee());
  w.tick(refindex, 3);
  EXPECT_EQ(puckactor->holder, refindex);
  w.tick(refindex, 1);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(puckactor->fvy, -10.0f);
  EXPECT_EQ(referee().countdown, 30);
}

TEST(Reactions, PickUpAndNewPuckPutThePuckInHisHand) {
  for (int32_t row : {3585, 3586}) {
    reactionsworld w({{row, reactionsentry(row, 8, {{2, 0x01}})}});
    w.sethandler(row, row == 3585 ? refpickupevent : refnewpuckevent);
    actor &p = w.place(puckindex, 40.0f, 40.0f);
    p.speed = 9.0f;
    setstate(&referee(), bs_rpickup);
    if (row == 3585)
      refanimpickup(&referee());
    else
      refanimgetpuck(&referee());
    setpuckinnet(0);
    w.tick(refindex, 2);
    EXPECT_EQ(p.holder, refindex) << row;
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_EQ(p.fy, 192.0f);
    EXPECT_EQ(p.y, 192);
    EXPECT_EQ(currentstate(&referee()), bs_rgotofo);
    EXPECT_EQ(mstate.puckinnet, row == 3586 ? -1 : 0);
    // The new puck's end lets him be steered again.
    w.tick(refindex, 8);
    if (row == 3586) {
      EXPECT_EQ(referee().flags & af_nosteer, 0);
    }
  }
}

// A penalty shot's set-up takes the referee while his pick-up row still
// plays: the row's key frame leaves him in the penalty-shot state, holding
// the puck he is to free at centre (a trip to the faceoff dot would keep
// the attempt waiting for ever).
TEST(Reactions, APickUpRowOutlivedByAPenaltyShotSetUpLeavesHimThere) {
  for (int32_t row : {3585, 3586}) {
    reactionsworld w({{row, reactionsentry(row, 8, {{2, 0x01}})}});
    w.sethandler(row, row == 3585 ? refpickupevent : refnewpuckevent);
    setstate(&referee(), bs_rpickup);
    if (row == 3585)
      refanimpickup(&referee());
    else
      refanimgetpuck(&referee());
    pushstate(&referee(), bs_refpenshot);
    puckactor->holder = int8_t(refindex);
    w.tick(refindex, 2);
    EXPECT_EQ(currentstate(&referee()), bs_refpenshot) << row;
    EXPECT_EQ(puckactor->holder, refindex) << row;
  }
}

TEST(Reactions, PickUpStopsTheTurnFacingPlusX) {
  reactionsworld w({{3585, reactionsentry(3585, 10, {{3, 0x04}})}});
  w.sethandler(3585, refpickupevent);
  refanimpickup(&referee());
  actormotion(&referee()).turnstep = 300;
  referee().facing = 0x1000;
  w.tick(refindex, 2);
  EXPECT_EQ(actormotion(&referee()).turnstep, 300);
  w.tick(refindex, 1);  // frame 3: the turn bit
  EXPECT_EQ(actormotion(&referee()).turnstep, 0);
}

// ---- hit reactions ---------------------------------------------------------------------------

TEST(Reactions, FrameSoundsSkipTheFirstContactSound) {
  reactionsworld w;
  actor &a = actors[3];
  motionrecord &m = actormotion(&a);
  uint32_t seed = getgamerand();
  m.flags |= 1u << 5;
  hitframesounds(0x01, &a);
  EXPECT_EQ(m.flags & (1u << 5), 0u);
  EXPECT_EQ(getgamerand(), seed);  // skipped: no roll
  hitframesounds(0x01, &a);
  EXPECT_NE(getgamerand(), seed);
  seed = getgamerand();
  hitframesounds(0x02, &a);  // the body sound rolls nothing
  EXPECT_EQ(getgamerand(), seed);
}

TEST(Reactions, GetUpRowsAtTheEnd) {
  struct row {
    void (*handler)(animstate *);
    int32_t fallrow;
    uint8_t status;
    int16_t heading;  // relative to a facing of 0
    uint8_t lefthanded;
    int32_t getup;
    float speed;
  };
  const row rows[] = {
      {hitfallevent, 773, 0, 0, 0, 797, 0.7f},
      {hitfallevent, 773, 4, 0, 0, 798, 1.0f},
      {boardfallevent, 785, 0, 0, 0, 780, 0.7f},
      {boardfallevent, 785, 4, 0, 0, 783, 1.0f},
      {boardfallevent, 785, 0, 0x2000, 0, 781, 0.7f},
      {boardfallevent, 785, 0, 0x2000, 1, 782, 0.7f},
      {boardfallevent, 785, 0, -0x2000, 0, 782, 0.7f},
      {boardfallevent, 785, 0, 8191, 0, 780, 0.7f},
      {staggerevent, 799, 0, 0, 0, 784, 1.0f},
      {staggerevent, 799, 4, 0, 0, 795, 1.0f},
      {getupendevent, 320, 0, 0, 0, 784, 1.0f},
  };
  for (const row &r : rows) {
    reactionsworld w;
    actor &a = actors[3];
    a.facing = 0;
    a.heading = r.heading;
    a.attr[13] = r.lefthanded;
    mstate.rosterstatus[3] = r.status;
    animstate *s = endedrow(3, r.fallrow);
    ASSERT_NE(s, nullptr);
    r.handler(s);
    ASSERT_EQ(w.headrow(3), r.getup) << r.fallrow << " status " << int(r.status) << " heading " << r.heading;
    EXPECT_EQ(w.head(3)->frametime, int16_t(333.0f * r.speed));
    EXPECT_NE(objflags(3) & 0x01, 0) << r.getup;  // busy until he is up
    EXPECT_NE(a.flags & af_nosteer, 0);
    EXPECT_NE(actoranimbits(&a) & aa_lock, 0);
  }
}

TEST(Reactions, AStaggerHandsOverFromItsEndFrameToAMovingRequest) {
  struct row {
    int16_t kind;
    int32_t ticks;
    bool ended;
  };
  // Row 799's end frame: 16 frames without a bit-4 frame give frame 11.
  const row rows[] = {{2, 10, false}, {2, 11, true}, {0, 11, false}, {1, 11, false}, {3, 12, true}};
  for (const row &r : rows) {
    reactionsworld w({{799, reactionsentry(799, 16, {{1, 0x100}, {10, 0x100}, {11, 0x100}, {12, 0x100}})}});
    w.sethandler(799, staggerendevent);
    ASSERT_EQ(animsyncframes[size_t(animnumber(799))], 11);
    actor &a = actors[4];
    playfigureanim(&a, 799, 0, 1.0f, -1, 1, 1);
    objectiveflags(&a) |= 0x01;
    w.setrequestkind(4, r.kind);
    w.tick(4, r.ticks);
    EXPECT_EQ((objflags(4) & 0x01) == 0, r.ended) << r.kind << " " << r.ticks;
  }
}

TEST(Reactions, OverTheBoardsBreaksTheGlassExceptOnTheBenchSide) {
  struct row {
    float x, z;
    bool glass;
  };
  const row rows[] = {
      {-2000.0f, 0.0f, false},    // into the bench
      {-2000.0f, 1411.0f, false},
      {-2000.0f, 1412.0f, true},  // beyond the blue line
      {1.0f, 0.0f, true},         // the far side
      {0.0f, -500.0f, false},
  };
  for (const row &r : rows) {
    reactionsworld w({{809, reactionsentry(809, 20, {{2, 0x04}})}});
    w.sethandler(809, overboardsevent);
    actor &a = w.place(2, r.x, r.z);
    mstate.lastcall = 0;
    glassbroken() = 0;
    playfigureanim(&a, 809, 0, 1.0f, -1, 1, 1);
    w.tick(2, 2);
    EXPECT_EQ(glassbroken() != 0, r.glass) << r.x << " " << r.z;
    EXPECT_EQ(mstate.lastcall == sk_setpiece, r.glass);
  }
}

TEST(Reactions, OverTheBoardsComesBackInsideFacingTheRink) {
  struct row {
    float x, z;
    float backx, backz;
    int16_t facing;
  };
  const row rows[] = {
      {2100.0f, 300.0f, 2040.0f - 144.0f, 300.0f, int16_t(0xC000)},
      {-2100.0f, -300.0f, -(2040.0f - 144.0f), -300.0f, 0x4000},
      {100.0f, 4850.0f, 100.0f, 4800.0f - 144.0f, int16_t(0x8000)},
  };
  for (const row &r : rows) {
    reactionsworld w({{810, reactionsentry(810, 14, {})}});
    w.sethandler(810, overboardsevent);
    actor &a = w.place(2, r.x, r.z);
    a.flags |= af_absent;
    objectiveflags(&a) |= 0x01;
    animstate *s = endedrow(2, 810);
    ASSERT_NE(s, nullptr);
    overboardsevent(s);
    EXPECT_FLOAT_EQ(a.fx, r.backx);
    EXPECT_FLOAT_EQ(a.fz, r.backz);
    EXPECT_EQ(a.facing, r.facing);
    EXPECT_EQ(a.flags & af_absent, 0);  // on the ice again
    EXPECT_EQ(objflags(2) & 0x01, 0);
  }
}

TEST(Reactions, SkatingToAPartnerFollowsHisPuckPointWithinHalfTopSpeed) {
  reactionsworld w;
  actor &a = w.place(1, 0.0f, 0.0f);
  w.place(7, 0.0f, 600.0f);
  a.facing = 0x4000;
  float point[3];
  figurepointpos(&actors[7], fp_puck, point);
  skatetopoint(&a, &actors[7]);
  EXPECT_GT(a.speed, 0.0f);
  EXPECT_LE(a.speed, 0.5f * topspeed());
  EXPECT_EQ(a.heading, int16_t(fixatan2(int32_t(point[0] * 65536.0f), int32_t(point[2] * 65536.0f))));
  // The facing follows by at most 910 a tick.
  EXPECT_EQ(a.facing, int16_t(0x4000 - 910));
}

TEST(Reactions, AFallEndingOnAFlaggedFrameGetsUpOnce) {
  // The last frame's flag word raises a frame event after the end event:
  // both see the ended bit, and only the first starts the get-up.
  reactionsworld w({{773, reactionsentry(773, 6, {{5, 0x100}})}});
  w.sethandler(773, hitfallevent);
  playfigureanim(&actors[3], 773, 0, 1.0f, -1, 1, 1);
  w.tick(3, 5);
  ASSERT_EQ(w.headrow(3), 797);
  int32_t records = 0;
  for (animstate *s = w.head(3); s != nullptr; s = animnext(s)) records++;
  EXPECT_EQ(records, 2);  // the get-up and the fall fading out
}

TEST(TurnToActor, TheTurnRowFacesTheOther) {
  reactionsworld w({{17, reactionsentry(17, 10)}, {18, reactionsentry(18, 10)}});
  actor &a = reactionsworld::place(2, 0.0f, 0.0f);
  a.facing = 0;
  a.speed = 3.0f;
  struct row {
    float x, z;  // where the other stands
    int32_t expect;
  };
  const row rows[] = {{-500.0f, 0.0f, 17}, {500.0f, 0.0f, 18}};
  for (const row &r : rows) {
    actor &o = reactionsworld::place(8, r.x, r.z);
    playerpaircacheclear();
    EXPECT_EQ(turntowardrow(&a, playerangle(&a, &o)), r.expect);
    turntoactor(&a, &o);
    EXPECT_EQ(reactionsworld::headrow(2), r.expect) << r.x;
  }
  // Nobody, or himself: nothing starts.
  const int32_t before = reactionsworld::headrow(2);
  turntoactor(&a, nullptr);
  turntoactor(&a, &a);
  EXPECT_EQ(reactionsworld::headrow(2), before);
}
