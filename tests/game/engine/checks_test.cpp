// Checks and steals: the victim list, the check request, the choice of the
// body and stick moves, the puck and turn rows, pokes and steals, the landing
// of a body check and the position flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "animfixture.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/contact.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/skate.h"
#include "fixmath.h"
#include "matchworld.h"

namespace {

struct checksworld : testing::Test {
  void SetUp() override {
    clearmatchworld();
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      a.steer = i < animatedcount ? i : -1;
      a.ownteam = i >= 6 && i < playercount ? 1 : 0;
      a.oppteam = 1 - a.ownteam;
      a.holder = -1;
      a.position = -1;
    }
    puckactor->active = 1;
    puckactor->radius = 12.0f;
    puckactor->position = 0;
    for (actor *net : {net14actor, net15actor}) {
      net->active = 1;
      net->fz = float(net == net15actor ? rink.goalline : -rink.goalline);
      net->z = int32_t(net->fz);
    }
    clearcheckwords();
    figurepoints = {};
    setgamerand(12345);
  }
  // A player at (x, z), facing and moving along heading at speed.
  actor &put(int32_t i, float x, float z, int32_t facing, float speed = 0.0f, int32_t heading = 0) {
    actor &a = actors[size_t(i)];
    a.active = 1;
    a.position = int16_t(i % 6 == 0 ? 4 : i % 6);
    a.fx = a.prevfx = x;
    a.fz = a.prevfz = z;
    a.x = int32_t(std::lround(x));
    a.z = int32_t(std::lround(z));
    a.facing = int16_t(facing);
    a.heading = int16_t(heading);
    a.speed = speed;
    a.fvx = speed * float(fixsin(heading)) / 65536.0f;
    a.fvz = speed * float(fixcos(heading)) / 65536.0f;
    a.radius = 72.0f;
    playerpaircacheclear();
    return a;
  }
  void setskill(int32_t level) { gdput32(gd_options, uint32_t(level) << 14); }
  void givepuck(actor &a) {
    puckactor->holder = int8_t(a.index);
    puckactor->fx = a.fx;
    puckactor->fz = a.fz;
  }
};

// ---- targeting --------------------------------------------------------------------

TEST_F(checksworld, CandidatesAreOpponentsInTheConeCarrierFirst) {
  put(0, 0, 0, 0);
  put(7, 300, 1000, 0);   // offset about 3,000
  put(8, 0, 1200, 0);     // dead ahead
  put(9, -900, 900, 0);   // 8,192 off: outside a medium cone, inside a wide one
  put(10, -300, -800, 0); // behind, a little to the side
  put(6, 0, -900, 0);     // straight behind: outside even the widest cone
  put(1, 0, 500, 0);      // a team mate
  put(11, 500, 900, 0);   // the carrier, about 5,300 off
  givepuck(actors[11]);
  auto order = [](actor *first) {
    std::vector<int32_t> v;
    for (actor *c = first; c != nullptr; c = checklink(c)) v.push_back(c->index);
    return v;
  };
  EXPECT_EQ(order(checkcandidates(&actors[0], 0, checkconewidth(1))), (std::vector<int32_t>{8, 7}));
  EXPECT_EQ(order(checkcandidates(&actors[0], 0, checkconewidth(2))), (std::vector<int32_t>{11, 8, 7, 9}));
  EXPECT_EQ(order(checkcandidates(&actors[0], 0, checkconewidth(3))), (std::vector<int32_t>{11, 8, 7, 9, 10}));
  EXPECT_EQ(order(checkcandidates(&actors[0], 0, checkconewidth(0))), (std::vector<int32_t>{8}));
  // An inactive opponent is never a candidate.
  actors[8].active = 0;
  EXPECT_EQ(order(checkcandidates(&actors[0], 0, checkconewidth(0))), (std::vector<int32_t>{}));
  EXPECT_EQ(checkconewidth(7), 4187);
}

TEST_F(checksworld, ARequestWithoutTriesOrAnUnreadyCheckerDoesNothing) {
  struct row {
    const char *what;
    int16_t count;
    uint8_t flags;
    uint32_t motionflags;
    uint8_t objflags;
  };
  const row rows[] = {
      {"no tries", 0x20, 0, 0, 0},
      {"cannot be steered", 3, af_nosteer, 0, 0},
      {"motion busy", 3, 0, mf_busy, 0},
      {"objective locked", 3, 0, 0, of_locked},
  };
  for (const row &r : rows) {
    SetUp();
    actor &c = put(0, 0, 0, 0);
    actor &v = put(7, 0, 2000, 0);
    c.flags = r.flags;
    actormotion(&c).flags = r.motionflags;
    objectiveflags(&c) = r.objflags;
    steerfields before = loadsteer(&c);
    uint32_t seed = getgamerand();
    checkrequest q;
    q.victim = &v;
    q.count = r.count;
    EXPECT_EQ(startcheck(&c, &q, ck_body), 1) << r.what;
    EXPECT_EQ(getgamerand(), seed) << r.what;
    EXPECT_EQ(loadsteer(&c).status, before.status) << r.what;
    EXPECT_EQ(loadsteer(&c).checkkind, 0) << r.what;
  }
}

TEST_F(checksworld, ANamedVictimOutOfReachIsChasedAndCheckedOnArrival) {
  actor &c = put(0, 0, 0, 0, 10.0f, 0);
  actor &v = put(7, 0, 2000, -32768, 5.0f, -32768);
  checkrequest q;
  q.victim = &v;
  q.count = int16_t(0x20 | 7);  // speed class 2, tries clamped to 3
  q.cone = 2;
  EXPECT_EQ(startcheck(&c, &q, ck_body), 1);
  EXPECT_EQ(q.count & 0x0F, 3);
  steerfields s = loadsteer(&c);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.kind, 7);
  EXPECT_EQ(s.target, 7);
  EXPECT_EQ(s.speedclass, 2);
  EXPECT_EQ(s.checkkind, ck_body);
  EXPECT_EQ(s.checktarget, 7);
  // On arrival the pending check runs with the kept tries and starts.
  put(0, 0, 1800, 0, 10.0f, 0);
  EXPECT_EQ(startcheck(&c, &v, ck_body), 1);
  EXPECT_NE(objectiveflags(&c) & of_checking, 0);
  EXPECT_EQ(objectivework8(actorobjective(&c), ow_checkvictim), 7);
  EXPECT_EQ(actormotion(&c).partner, 7);
  EXPECT_EQ(c.facing, c.heading);
  // A held checker is not sent after him.
  SetUp();
  actor &h = put(0, 0, 0, 0);
  put(7, 0, 2000, 0);
  h.hold = 2;
  checkrequest r;
  r.victim = &actors[7];
  r.count = 0x21;
  EXPECT_EQ(startcheck(&h, &r, ck_body), -1);
  EXPECT_EQ(loadsteer(&h).kind, 0);
}

TEST_F(checksworld, ARequestedCheckWaitsInTheSkatingRequestUnlessOneIsPending) {
  actor &c = put(0, 0, 0, 0, 10.0f, 0);
  actor &v = put(7, 0, 2000, -32768, 5.0f, -32768);
  requestcheck(&c, &v);
  steerfields s = loadsteer(&c);
  EXPECT_EQ(s.checkkind, ck_stick);
  EXPECT_EQ(s.checktarget, 7);
  // A pending check stays as it is.
  actor &w = put(8, 300, 2000, -32768, 5.0f, -32768);
  requestcheck(&c, &w);
  EXPECT_EQ(loadsteer(&c).checktarget, 7);
  s = loadsteer(&c);
  s.checkkind = 0;
  s.checktarget = -1;
  s.status = ck_body;
  storesteer(&c, s);
  requestcheck(&c, &w);
  EXPECT_EQ(loadsteer(&c).checktarget, -1);
}

TEST_F(checksworld, ACheckerInAStickCheckMoveCannotStartAnother) {
  animfixture fx({animkeys{"stick", 0, 333, 0, 0, 0, 0, {{0, 0, 0}}, {}}});
  for (int32_t row : {1026, 1027, 1028, 1029}) {
    SetUp();
    actor &c = put(0, 0, 0, 0);
    c.flags |= af_hold;
    put(7, 0, 250, 0);
    animrequest r = fx.request(0);
    r.owner = 0;
    r.row = row;
    ASSERT_NE(startanim(&animslots[0], &r), nullptr);
    checkrequest q;
    q.victim = &actors[7];
    q.count = 1;
    q.cone = 2;
    EXPECT_EQ(startcheck(&c, &q, ck_stick), row == 1029 ? 0 : 1) << row;
    EXPECT_EQ(startcheck(&c, &q, ck_body), row == 1029 ? 0 : 1) << row;
    animslots[0] = -1;
  }
}

TEST_F(checksworld, AStickCheckFrameLosesThePuckAndTurnsTowardTheTarget) {
  struct row {
    float tx, tz;    // the target
    int32_t facing;  // the checker's facing after the frame
  };
  const row rows[] = {
      {0, 500, 0},        // ahead: no turn
      {500, 0, 5461},     // a quarter turn right: 30 degrees a frame
      {-500, 0, -5461},
      {5, 3000, 0},       // less than 182 off: no turn
      {100, 1000, 1040},  // a small turn all at once
  };
  for (const row &r : rows) {
    SetUp();
    actor &a = put(0, 0, 0, 0);
    put(7, r.tx, r.tz, 0);
    objectivework8(actorobjective(&a), ow_checkvictim) = 7;
    givepuck(a);
    animstate st{};
    st.owner = 0;
    st.row = 1027;
    stickcheckevent(&st);
    EXPECT_EQ(puckactor->holder, -1);
    EXPECT_NE(actormotion(&a).flags & mf_passlock, 0u);
    EXPECT_EQ(a.countdown, 2);
    EXPECT_NEAR(a.facing, r.facing, 4) << r.tx << " " << r.tz;
  }
}

TEST_F(checksworld, StickCheckMoves) {
  struct row {
    float vx, vz;       // the victim
    int32_t vheading;
    uint8_t lefthand;
    int32_t move;
  };
  // The checker stands at the origin facing +z; the victim's bearing decides.
  const row rows[] = {
      {0, 300, 0, 0, 1028},           // straight ahead
      {300, 300, 0, 0, 1027},         // 45 degrees right, the other side
      {-500, 500, 0, 0, 0},           // 45 degrees left, the handedness side, too far to hook
      {-150, 150, -8192, 0, 1026},    // close on the handedness side, skating away
      {-150, 150, -8192, 1, 1027},    // the same for a left-hander: the other side
      {150, 150, 8192, 1, 1026},
      {-150, 150, 24576, 0, 1028},    // close, coming at him: no room for a hook
  };
  for (const row &r : rows) {
    SetUp();
    actor &c = put(0, 0, 0, 0);
    c.attr[13] = r.lefthand;
    actor &v = put(7, r.vx, r.vz, 0, 0.0f, r.vheading);
    EXPECT_EQ(stickcheckmove(&c, &v), r.move) << r.vx << " " << r.vz << " " << int(r.lefthand);
  }
}

TEST_F(checksworld, StickCheckRefusals) {
  struct row {
    const char *what;
    int16_t position;
    uint8_t cone;
    uint8_t checkerobj;
    float vx, vz;
  };
  const row rows[] = {
      {"a goalie", 0, 0, 0, 0, 300},
      {"a medium cone", 3, 1, 0, 0, 300},
      {"turned around", 3, 0, of_turnaround, 0, 300},
      {"too far off the facing", 3, 0, 0, 300, -100},
  };
  for (const row &r : rows) {
    SetUp();
    actor &c = put(0, 0, 0, 0);
    actor &v = put(7, r.vx, r.vz, 0);
    v.position = r.position;
    objectiveflags(&c) = r.checkerobj;
    checkrequest q;
    q.count = 1;
    q.cone = r.cone;
    EXPECT_EQ(trystickcheck(&c, &v, &q), 1) << r.what;
  }
  actor &c = put(0, 0, 0, 0);
  actor &v = put(7, 0, 300, 0);
  checkrequest q;
  q.count = 1;
  q.cone = 2;
  EXPECT_EQ(trystickcheck(&c, &v, &q), 0);
  EXPECT_EQ(actormotion(&c).partner, 7);
}

TEST_F(checksworld, BodyCheckMovesWithoutRolls) {
  struct row {
    int32_t approach;
    int32_t t;
    bool side, fast, behind;
    float speed;
    uint32_t motionflags;
    uint8_t objflags;
    int32_t move;
  };
  const row rows[] = {
      {5, 0, true, false, false, 20.0f, ck_slowcheck, 0, 1029},   // slow-check bit only below 12.0
      {5, 0, true, false, false, 8.0f, ck_slowcheck, 0, 1041},
      {1, 0, true, true, false, 20.0f, 0, 0, 1059},
      {1, 0, true, false, false, 20.0f, 0, 0, 1032},
      {2, 0, true, false, true, 20.0f, 0, 0, 1034},
      {3, 100, true, true, false, 20.0f, 0, 0, 1068},
      {3, 100, false, true, false, 20.0f, 0, 0, 1069},
      {3, 6000, true, false, false, 20.0f, 0, of_turnaround, 1040},
      {3, 6000, false, false, false, 20.0f, 0, of_turnaround, 1039},
      {3, 6000, true, false, false, 8.0f, ck_slowcheck, 0, 1042},
      {3, 6000, false, false, false, 8.0f, ck_slowcheck, 0, 1043},
      {5, -6000, true, false, false, 20.0f, 0, 0, 1031},
      {5, -6000, false, false, false, 20.0f, 0, 0, 1030},
      {1, 6000, true, false, false, 20.0f, 0, 0, 1025},
      {2, 6000, false, false, true, 20.0f, 0, 0, 1024},
  };
  for (const row &r : rows) {
    SetUp();
    actor &c = put(0, 0, 0, 0, r.speed);
    actormotion(&c).flags = r.motionflags;
    objectiveflags(&c) = r.objflags;
    uint32_t seed = getgamerand();
    EXPECT_EQ(bodycheckmove(&c, r.approach, int16_t(r.t), r.side, r.fast, r.behind, 10), r.move)
        << r.approach << " " << r.t;
    EXPECT_EQ(getgamerand(), seed);
  }
  // With rolls: K 100 never beats a roll of 0..99, K -1 always does.
  actor &c = put(0, 0, 0, 0, 20.0f);
  EXPECT_EQ(bodycheckmove(&c, 2, 0, true, false, false, 100), 1033);
  EXPECT_EQ(bodycheckmove(&c, 2, 0, true, true, false, 100), 1062);
  EXPECT_EQ(bodycheckmove(&c, 2, 0, false, true, false, -1), 1061);
  EXPECT_EQ(bodycheckmove(&c, 2, 6000, true, false, false, 100), 1066);
  EXPECT_EQ(bodycheckmove(&c, 2, 6000, false, false, false, -1), 1037);
  int32_t m = bodycheckmove(&c, 2, 0, true, false, false, -1);
  EXPECT_TRUE(m == 1034 || m == 1035 || m == 1036) << m;
}

TEST_F(checksworld, BodyCheckReachByTries) {
  // Tries 1 reach 288, 2 and 3 reach 384.
  struct row {
    float distance;
    int16_t tries;
    int32_t result;
  };
  const row rows[] = {{250, 1, 0}, {330, 1, 1}, {330, 2, 0}, {420, 3, 1}, {200, 0, 1}};
  for (const row &r : rows) {
    SetUp();
    actor &c = put(0, 0, 0, 0);
    c.flags |= af_hold;  // a human checker: no cut-off limit
    actor &v = put(7, 0, r.distance, 0);
    checkrequest q;
    q.count = r.tries;
    int32_t got = trybodycheck(&c, &v, &q);
    EXPECT_EQ(got, r.result) << r.distance << " " << r.tries;
    EXPECT_EQ((objectiveflags(&c) & of_checking) != 0, r.result == 0);
  }
}

TEST_F(checksworld, TurnedAroundCheckerTurnsSlowlyOntoThePuck) {
  // Approach 8: a computer checker within 576 whose heading differs from the
  // victim's by at least 8,192.
  actor &c = put(0, 0, 0, 0, 5.0f, -32768);
  objectiveflags(&c) = of_turnaround;
  actor &v = put(7, 0, 500, 0, 5.0f, 0);
  checkrequest q;
  q.count = 1;
  EXPECT_EQ(trybodycheck(&c, &v, &q), 0);
  EXPECT_EQ(q.approach, 8);
  EXPECT_EQ(c.facing, 0);  // the slow turn keeps the facing
  // Farther than 576 it fails for the computer and not for a human within 768.
  put(7, 0, 700, 0, 5.0f, 0);
  q.approach = 0;
  EXPECT_EQ(trybodycheck(&c, &v, &q), 1);
  c.flags |= af_hold;
  q.approach = 0;
  EXPECT_EQ(trybodycheck(&c, &v, &q), 0);
}

// ---- reactions ----------------------------------------------------------------------

TEST_F(checksworld, PuckTurnRows) {
  struct row {
    float px, pz;
    uint8_t lefthand;
    bool slow;
    int32_t row;
    int32_t turn;
  };
  const row rows[] = {
      {0, 100, 0, false, 1044, 0},
      {100, 100, 0, false, 1044, 8192},
      {100, 0, 0, false, 1045, 8192},     // a quarter turn right: limited, less 8,192
      {-100, 0, 0, false, 1046, -8192},
      {-100, 0, 1, false, 1045, -8192},
      {0, -100, 0, false, 1046, -8192},   // behind: limited to a quarter turn
      {100, 0, 0, true, 1048, 8192},
      {-100, 0, 0, true, 1049, -8192},
  };
  for (const row &r : rows) {
    actor &a = put(0, 0, 0, 0);
    a.attr[13] = r.lefthand;
    puckactor->fx = r.px;
    puckactor->fz = r.pz;
    int16_t turn = 1;
    EXPECT_EQ(puckturnrow(&a, r.slow, &turn), r.row) << r.px << " " << r.pz;
    EXPECT_NEAR(turn, r.turn, 1) << r.px << " " << r.pz;
  }
  // puckturn turns the facing, puckturnslow does not.
  actor &a = put(0, 0, 0, 0);
  puckactor->fx = 100;
  puckactor->fz = 0;
  puckturnslow(&a);
  EXPECT_EQ(a.facing, 0);
  puckturn(&a);
  EXPECT_NEAR(a.facing, 8192, 1);
}

TEST_F(checksworld, TurnTowardAndTurnRows) {
  actor &a = put(0, 0, 0, 0, 3.0f);
  EXPECT_EQ(turntowardrow(&a, -4000), 17);
  EXPECT_EQ(turntowardrow(&a, 4000), 18);
  a.attr[13] = 1;
  EXPECT_EQ(turntowardrow(&a, 4000), 17);
  a.attr[13] = 0;
  givepuck(a);
  EXPECT_EQ(turntowardrow(&a, -4000), 303);
  a.speed = 20.0f;
  EXPECT_EQ(turntowardrow(&a, -4000), 293);
  puckactor->holder = -1;
  EXPECT_EQ(turntowardrow(&a, 4000), 24);
  actormotion(&a).flags |= ck_skatebit;
  EXPECT_EQ(turntowardrow(&a, 4000), 66);

  struct row {
    int32_t desired;
    float speed;
    int32_t row;
  };
  const row rows[] = {
      {30000, 20.0f, 1311}, {-30000, 20.0f, 1312}, {2000, 20.0f, 1282}, {12000, 10.0f, 1280},
      {-12000, 10.0f, 1281}, {12000, 20.0f, 1284}, {6000, 10.0f, 1286}, {-6000, 20.0f, 1305},
  };
  for (const row &r : rows) {
    actor &b = put(1, 0, 0, 0, r.speed);
    motionrecord &m = actormotion(&b);
    m.desiredheading = int16_t(r.desired);
    m.goaldistance = 500.0f;
    EXPECT_EQ(turnrow(&b), r.row) << r.desired << " " << r.speed;
  }
}

// Near the goal a goalie turns toward the skating request's target point, so
// the two ends, one turned half a turn from the other, pick the same row; a
// stale point elsewhere in his objective (here the off-ice place) plays no part.
TEST_F(checksworld, AGoalieNearHisGoalTurnsTowardTheRequestsTargetAtEitherEnd) {
  struct row {
    float side;  // the target's offset across, in the goalie's own frame
    int32_t row;
  };
  const row rows[] = {{60.0f, 1281}, {-60.0f, 1280}};
  for (const row &r : rows) {
    for (int32_t end : {0, 1}) {
      SetUp();
      float sg = end == 1 ? 1.0f : -1.0f;  // the +z goalie faces -z
      actor &g = put(6, 0.0f, sg * 3900.0f, end == 1 ? 0x8000 : 0, 10.0f);
      g.position = 0;
      objective &o = actorobjective(&g);
      o.targetx = -11640;
      o.targetz = 0;
      steerfields s = loadsteer(&g);
      s.targetx = int32_t(sg * r.side);
      s.targetz = g.z;
      storesteer(&g, s);
      motionrecord &m = actormotion(&g);
      m.desiredheading = g.facing;
      m.goaldistance = 60.0f;
      EXPECT_EQ(turnrow(&g), r.row) << "end " << end << " side " << r.side;
    }
  }
}

// ---- pokes, steals and grabs ---------------------------------------------------------

TEST_F(checksworld, APokeReachesOnlyWithin96) {
  for (float gap : {95.0f, 97.0f, 200.0f}) {
    SetUp();
    actor &a = put(0, 0, 0, 0, 10.0f, 0x1000);
    actor &c = put(7, 0, gap, 0);
    givepuck(c);
    puckactor->speed = 16.0f;
    bool steals = gap < 96.0f;
    EXPECT_EQ(pokecheck(&a), steals ? 1 : 0) << gap;
    EXPECT_EQ(puckactor->holder, steals ? -1 : 7) << gap;
    if (!steals) continue;
    EXPECT_NE(actormotion(&c).flags & mf_passlock, 0u);
    EXPECT_EQ(actormotion(&c).delaycount, 20);
    EXPECT_EQ(a.countdown, 4);
    EXPECT_TRUE(puckactor->speed == 12.0f || puckactor->speed == 14.0f) << puckactor->speed;
    EXPECT_LE(std::abs(int16_t(puckactor->heading - 0x1000)), 25 * 8192 / 45 + 1);
  }
  // Never against a goalie or a team mate.
  SetUp();
  actor &a = put(0, 0, 0, 0);
  actor &g = put(7, 0, 50, 0);
  g.position = 0;
  givepuck(g);
  EXPECT_EQ(pokecheck(&a), 0);
  actor &m = put(1, 0, 50, 0);
  givepuck(m);
  EXPECT_EQ(pokecheck(&a), 0);
}

TEST_F(checksworld, AStolenPuckNeverLeavesSlowerThan20) {
  animfixture fx({animkeys{"poke", 0, 333, 0, 0, 0, 0, {{0, 0, 0}}, {}}});
  for (float puckspeed : {0.0f, 4.0f, 40.0f}) {
    for (int32_t tries = 0; tries < 20; tries++) {
      SetUp();
      actor &a = put(0, 0, 0, 0, 10.0f);
      a.attr[8] = 63;
      actor &c = put(7, 0, 50, 0);
      givepuck(c);
      puckactor->speed = puckspeed;
      setgamerand(uint32_t(tries * 7919 + 1));
      animstate st{};
      st.owner = 0;
      st.row = 1072;
      st.entryindex = -1;
      stealcheck(&st);
      if (puckactor->holder >= 0) continue;
      EXPECT_GE(puckactor->speed, 20.0f) << puckspeed;
    }
  }
}

TEST_F(checksworld, StealDuelFavoursTheBetterStick) {
  // With the carrier's stick rating 0 the roll gamerand(0) = 0 loses to any
  // non-zero roll of the checker; with the checker's at 0 he never steals.
  int32_t stolen = 0, kept = 0;
  for (int32_t k = 0; k < 40; k++) {
    SetUp();
    actor &a = put(0, 0, 0, 0);
    a.attr[8] = 60;
    actor &c = put(7, 0, 50, 0);
    c.attr[8] = 0;
    givepuck(c);
    setgamerand(uint32_t(k + 1));
    animstate st{};
    st.owner = 0;
    stealcheck(&st);
    stolen += puckactor->holder < 0 ? 1 : 0;
    SetUp();
    actor &b = put(0, 0, 0, 0);
    b.attr[8] = 0;
    actor &d = put(7, 0, 50, 0);
    d.attr[8] = 60;
    givepuck(d);
    setgamerand(uint32_t(k + 1));
    st.owner = 0;
    stealcheck(&st);
    kept += puckactor->holder == 7 ? 1 : 0;
  }
  EXPECT_GT(stolen, 30);
  EXPECT_EQ(kept, 40);
}

// ---- the body check's contact -----------------------------------------------------------

struct checkhit : checksworld {
  // A one-frame row whose frame carries the contact flag, played by the checker.
  animstate *contactstate(animfixture &fx, int32_t owner) {
    animrequest r = fx.request(0, 0x0060);
    r.owner = owner;
    r.row = 1029;
    slot = -1;
    return startanim(&slot, &r);
  }
  int32_t slot = -1;
};

TEST_F(checkhit, OnSkillLevelThreeEveryVictimOfRating14OrLessIsHit) {
  animfixture fx({animkeys{"hit", 0, 333, 0, 0, 0, 0, {{0, 0, 0}}, {1}}});
  struct row {
    int32_t level;
    uint8_t rating;
    int32_t hits;  // of 30 tries: -1 some but not all
  };
  const row rows[] = {{3, 14, 30}, {3, 0, 30}, {0, 8, 30}, {0, 40, -1}};
  for (const row &r : rows) {
    int32_t hits = 0;
    for (int32_t k = 0; k < 30; k++) {
      SetUp();
      setskill(r.level);
      // A slow checker: the check lands and the momentum is exchanged.
      actor &a = put(0, 0, 0, 0, 5.0f);
      actor &v = put(7, 0, 150, 0, 10.0f);
      v.rating0 = r.rating;
      a.rating0 = 20;
      objectivework8(actorobjective(&a), ow_checkvictim) = 7;
      setgamerand(uint32_t(k * 31 + 5));
      animstate *s = contactstate(fx, 0);
      ASSERT_NE(s, nullptr);
      checkhitevent(s);
      if (actormotion(&v).flags & ck_contact) {
        hits++;
        // w = 10 x weight + 120: 320 for the checker, the victim's by his rating.
        float wv = float(10 * r.rating + 120);
        EXPECT_FLOAT_EQ(v.speed, 10.0f * 320.0f / (wv + 320.0f));
        EXPECT_EQ(actormotion(&v).partner, 0);
        EXPECT_EQ(actormotion(&a).partner, 7);
      }
      animfree(s);
    }
    if (r.hits >= 0)
      EXPECT_EQ(hits, r.hits) << r.level << " " << int(r.rating);
    else
      EXPECT_TRUE(hits > 0 && hits < 30) << hits;
  }
}

TEST_F(checkhit, ALockedOrImmuneVictimIsNotHit) {
  animfixture fx({animkeys{"hit", 0, 333, 0, 0, 0, 0, {{0, 0, 0}}, {1}}});
  for (int32_t k = 0; k < 2; k++) {
    SetUp();
    setskill(3);
    actor &a = put(0, 0, 0, 0, 5.0f);
    actor &v = put(7, 0, 150, 0, 10.0f);
    objectivework8(actorobjective(&a), ow_checkvictim) = 7;
    if (k == 0)
      objectiveflags(&v) = of_locked;
    else
      actormotion(&v).flags = ck_immune;
    animstate *s = contactstate(fx, 0);
    uint32_t seed = getgamerand();
    checkhitevent(s);
    EXPECT_EQ(getgamerand(), seed);
    EXPECT_EQ(actormotion(&v).flags & ck_contact, 0u);
    animfree(s);
  }
}

// ---- position flags -------------------------------------------------------------------

TEST_F(checksworld, PositionFlags) {
  const float hw = float(rink.halfwidth), hl = float(rink.halflength), gl = float(rink.goalline);
  struct row {
    float x, z;
    int32_t facing;
    uint8_t flags;
  };
  const row rows[] = {
      {0, 0, 0, 0},
      {hw - 500, hl - 500, 8192, pa_corner},      // deep in the corner, facing it
      {hw - 500, hl - 500, -24576, 0},            // in the corner, facing out
      {hw - 100, 0, 0x4000, pa_corner},           // at the side board, facing it
      {hw - 100, 0, -0x4000, 0},
      {0, -(hl - 100), -32768, pa_corner},        // at the end board, facing it
      {0, gl - 200, 0, pa_crease | pa_net},       // in front of the +z net
      {500, gl + 200, 0, pa_crease},              // beside the net: crease band only
      {300, -(gl - 250), 0, pa_crease | pa_net},
      {0, gl - 400, 0, pa_net},
  };
  for (const row &r : rows) {
    actor &a = put(2, r.x, r.z, r.facing);
    cornerflag(&a);
    creaseareaflag(&a);
    netareaflag(&a);
    EXPECT_EQ(checkstate.areaflags[2], r.flags) << r.x << " " << r.z << " " << r.facing;
    if (r.flags & pa_corner) {
      EXPECT_LE(std::abs(checkstate.desiredturn[2]), 13653);
    }
  }
}

TEST_F(checksworld, CheckReadiness) {
  // Without the team's check-now bit only skill level 3 lets it check.
  actor &a = put(0, 0, 0, 0);
  a.rating0 = 63;
  EXPECT_EQ(checkreadiness(nullptr, &a), 0);
  setskill(3);
  EXPECT_EQ(checkreadiness(nullptr, &a), 1);
  setskill(0);
  // With the bit and a rating that always passes the roll.
  checkstate.checknow[0] = 1;
  EXPECT_EQ(checkreadiness(nullptr, &a), 1);
  a.rating0 = 0;
  int32_t passes = 0;
  for (int32_t k = 0; k < 50; k++) {
    checkstate.checknow[0] = 1;
    passes += checkreadiness(nullptr, &a);
  }
  EXPECT_GT(passes, 5);
  EXPECT_LT(passes, 35);
  // A failed roll clears the bit; a turn's bit is cleared.
  actormotion(&a).flags = 1u << 11;
  checkreadiness(nullptr, &a);
  EXPECT_EQ(actormotion(&a).flags & (1u << 11), 0u);
}

TEST_F(checksworld, GoalieGlancesSwingOutAndSettle) {
  actor &g = put(0, 0, float(-rink.goalline), 0);
  g.position = 0;
  goalielook r{};
  r.flags = gl_headright | gl_stickup | gl_fast;
  r.timer = mstate.gameclock + 3000;
  EXPECT_EQ(goaliereact(&g, &r), 1);
  EXPECT_EQ(r.head, 1456);
  EXPECT_EQ(r.stick, 1456);
  for (int32_t k = 0; k < 20; k++) goaliereact(&g, &r);
  EXPECT_EQ(r.stick, 12379);
  // Past the timer both return to 0 and the glance ends.
  mstate.gameclock += 4000;
  int32_t result = 1;
  for (int32_t k = 0; k < 40 && result == 1; k++) result = goaliereact(&g, &r);
  EXPECT_NE(result, 1);
  EXPECT_EQ(r.head, 0);
  EXPECT_EQ(r.stick, 0);
}

}  // namespace

// ---- the momentum of a check and the board row of a stick check ----------------------------

namespace {

animkeys stillentry(const char *name, uint8_t flags = 0, int32_t travel = 0) {
  animkeys k;
  k.name = name;
  k.flags = flags;
  k.values = {{0, 0, travel}, {0, 0, travel}};
  k.frameflags = {1, 1};
  return k;
}

// A shoulder check (row 1059, set 4 entry 35) of checker 0 on victim 7 at
// skill 3 with the fall set loaded, the checker slower than the victim (no
// knockdown): the hit row's frames carry the given flags.  The animations
// of both and the banks go with the scene.
struct shoulderscene {
  animfixture fx;
  std::vector<uint8_t> fallbank;
  actor &a, &v;
  static std::vector<animkeys> hitset(const std::vector<uint16_t> &frameflags) {
    std::vector<animkeys> set4(49, stillentry("interfer"));
    set4[35] = stillentry("hit");
    set4[35].values.assign(frameflags.size(), {0, 0, 9});
    set4[35].frameflags = frameflags;
    return set4;
  }
  template <typename world>
  shoulderscene(world &w, const std::vector<uint16_t> &frameflags)
      : fx(hitset(frameflags)),
        fallbank(buildanimbank(std::vector<animkeys>(44, stillentry("fall")))),
        a(w.put(0, 0, 0, 0, 5.0f)),
        v(w.put(7, 0, 150, 0, 10.0f)) {
    animbanks = {};
    animbanks[3] = fallbank.data();
    animbanks[4] = fx.bank;
    clearcontacts();
    w.setskill(3);
    v.animslot = 7;
    v.rating0 = 0;
    a.rating0 = 20;
    objectivework8(actorobjective(&a), ow_checkvictim) = 7;
  }
  ~shoulderscene() {
    for (int32_t i : {0, 7}) {
      for (animstate *h = animat(animslots[size_t(i)]); h != nullptr;) h = animfree(h);
      animslots[size_t(i)] = -1;
    }
    clearcontacts();
    animbanks = {};
  }
};

}  // namespace

TEST_F(checkhit, ACheckThatLandsWithoutAKnockdownExchangesMomentum) {
  // Set 4 (the checker's row 1029, travelling 9 a frame) and set 3 (the
  // victim's stagger rows) as banks of still entries.
  std::vector<animkeys> set4(49, stillentry("interfer"));
  set4[5] = stillentry("hit", 0, 9);
  animfixture fx(set4);
  std::vector<animkeys> set3(44, stillentry("fall"));
  std::vector<uint8_t> fallbank = buildanimbank(set3);
  animbanks = {};
  animbanks[3] = fallbank.data();
  animbanks[4] = fx.bank;
  for (uint32_t seed : {5u, 77u, 901u}) {
    SetUp();
    setskill(3);
    actor &a = put(0, 0, 0, 0, 5.0f);  // slower than the victim: no knockdown
    actor &v = put(7, 0, 150, 0, 10.0f);
    v.animslot = 7;
    v.rating0 = 0;
    a.rating0 = 20;
    objectivework8(actorobjective(&a), ow_checkvictim) = 7;
    animrequest r = fx.request(5, 0x0060);
    r.owner = 0;
    r.row = 1029;
    slot = -1;
    animstate *s = startanim(&slot, &r);
    ASSERT_NE(s, nullptr);
    float root[3];
    animrootmotion(s, root);
    ASSERT_NE(root[2], 5.0f);
    setgamerand(seed);
    checkhitevent(s);
    ASSERT_NE(actormotion(&v).flags & ck_contact, 0u) << seed;
    // The checker moves at his row's own speed.
    EXPECT_FLOAT_EQ(a.speed, root[2]);
    // The victim staggers on one of the bump rows at speed 1.0.
    const animstate *head = animat(animslots[7]);
    ASSERT_NE(head, nullptr);
    EXPECT_NE(std::find(staggerrows.begin(), staggerrows.end(), head->row), staggerrows.end()) << head->row;
    EXPECT_EQ(actormotion(&v).speedrequest, 1.0f);
    animfree(animat(animslots[7]));
    animslots[7] = -1;
    animfree(s);
  }
  animbanks = {};
}

TEST_F(checkhit, ABodyCheckPlaysOnToItsContactFrameAndNotesTheContactAtItsEnd) {
  // Row 1059 (a shoulder check, always noted): frame 0 raises an event
  // without the contact bit, frame 1 is the contact, frame 2 the end.
  shoulderscene scene(*this, {0x0100, 1, 0});
  actor &a = scene.a, &v = scene.v;
  objectiveflags(&a) |= of_checking;
  animrequest r = scene.fx.request(35, 0x0060);
  r.owner = 0;
  r.row = 1059;
  slot = -1;
  animstate *s = startanim(&slot, &r);
  ASSERT_NE(s, nullptr);
  // An event before the contact frame leaves the check under way.
  checkhitevent(s);
  EXPECT_NE(objectiveflags(&a) & of_checking, 0);
  EXPECT_EQ(contactword(0), 0);
  // The contact frame lands it.
  seekanim(s, 1);
  checkhitevent(s);
  ASSERT_NE(actormotion(&v).flags & ck_contact, 0u);
  EXPECT_EQ(contactword(0), 0);
  // The end notes the contact for the penalty tick and clears the check.
  seekanim(s, 2);
  s->blendflags |= ab_ended;
  checkhitevent(s);
  EXPECT_EQ(contactword(0), 4);
  EXPECT_EQ(contactother(0), 7);
  EXPECT_EQ(objectiveflags(&a) & of_checking, 0);
  if (animat(slot) != nullptr) animfree(animat(slot));
}

// A stick check at its contact frame: into the boards on a board row (the
// interference set's class bit 0x20) while the checker moves, else the
// contact is noted for the calls; the check is over either way.  Every row
// that is not cyclic carries the one-shot entry flag of the same value,
// which makes no board row.
TEST_F(checkhit, AStickCheckOnABoardRowFallsIntoTheBoards) {
  std::vector<animkeys> set4(49, stillentry("interfer"));
  set4[3] = stillentry("hook", 0x20);
  set4[3].frameflags = {1};
  animfixture fx(set4);
  animbanks = {};
  animbanks[4] = fx.bank;
  animsummary &summary = animsummaries[size_t(animnumber(1027))];
  const uint8_t classbyte = summary.classbyte;
  struct row {
    const char *what;
    bool boardbit;
    float speed;
    bool board;
  };
  const row rows[] = {
      {"a board row, moving", true, 5.0f, true},
      {"a one-shot row, moving", false, 5.0f, false},
      {"a board row, standing", true, 0.0f, false},
  };
  for (const row &r : rows) {
    SetUp();
    clearcontacts();
    summary.classbyte = uint8_t(r.boardbit ? classbyte | 0x20 : classbyte & ~0x20);
    actor &a = put(0, 0, 0, 0, r.speed);
    put(7, 0, 2000, 0);
    a.animslot = 0;
    actormotion(&a).partner = 7;
    objectivework8(actorobjective(&a), ow_checkvictim) = 7;
    objectiveflags(&a) |= of_checking;
    animrequest q = fx.request(3, 0x0060);
    q.owner = 0;
    q.row = 1027;
    slot = -1;
    animstate *s = startanim(&slot, &q);
    ASSERT_NE(s, nullptr) << r.what;
    stickcheckevent(s);
    const animstate *head = animat(animslots[0]);
    EXPECT_EQ(head != nullptr && head->row == 1071, r.board) << r.what;
    EXPECT_EQ((actormotion(&a).flags & boardfallflag) != 0, r.board) << r.what;
    EXPECT_EQ(contactword(0), r.board ? 0 : 2) << r.what;
    EXPECT_EQ(objectiveflags(&a) & of_checking, 0) << r.what;
    if (head != nullptr) animfree(animat(animslots[0]));
    animslots[0] = -1;
    if (animat(slot) != nullptr) animfree(animat(slot));
  }
  summary.classbyte = classbyte;
  clearcontacts();
  animbanks = {};
}

// The check starters set the checking bit after starting their row, which
// clears the bit of any check it replaces.
TEST_F(checkhit, AStickCheckStartedWithItsRowKeepsItsCheckingBit) {
  std::vector<animkeys> set4(49, stillentry("interfer"));
  animfixture fx(set4);
  animbanks = {};
  animbanks[4] = fx.bank;
  actor &c = put(0, 0, 0, 0);
  actor &v = put(7, 0, 300, 0);
  c.animslot = 0;
  checkrequest q;
  q.count = 1;
  q.cone = 2;
  EXPECT_EQ(trystickcheck(&c, &v, &q), 0);
  const animstate *head = animat(animslots[0]);
  ASSERT_NE(head, nullptr);
  EXPECT_GE(head->row, 1026);
  EXPECT_LE(head->row, 1028);
  EXPECT_NE(objectiveflags(&c) & of_checking, 0);
  EXPECT_EQ(objectivework8(actorobjective(&c), ow_checkvictim), 7);
  animfree(animat(animslots[0]));
  animslots[0] = -1;
  animbanks = {};
}

// A landed body check that a new row replaces before its end leaves nothing
// behind: the next check, which does not land, notes no contact at its end.
TEST_F(checkhit, ALandedCheckCancelledByANewRowLeavesNoLandingBehind) {
  shoulderscene scene(*this, {1, 0});
  actor &a = scene.a, &v = scene.v;
  a.animslot = 0;
  auto startcheckrow = [&] {
    animstate *s = playfigureanim(&a, 1059, 0, 1.0f, -1, 0, 1);
    objectiveflags(&a) |= of_checking;
    return s;
  };
  animstate *s = startcheckrow();
  ASSERT_NE(s, nullptr);
  checkhitevent(s);
  ASSERT_NE(actormotion(&v).flags & ck_contact, 0u) << "the first check lands";
  // Another row takes over before the check's end.
  ASSERT_NE(playfigureanim(&a, 1030, 0, 1.0f, -1, 0, 1), nullptr);
  EXPECT_EQ(objectiveflags(&a) & of_checking, 0);
  // The next check meets a victim down on the ice: it cannot land.
  objectiveflags(&v) |= of_locked;
  s = startcheckrow();
  ASSERT_NE(s, nullptr);
  checkhitevent(s);
  seekanim(s, 1);
  s->blendflags |= ab_ended;
  checkhitevent(s);
  EXPECT_EQ(contactword(0), 0) << "a check that never landed is not noted";
  EXPECT_EQ(objectiveflags(&a) & of_checking, 0);
}

TEST_F(checksworld, ARobbedHolderMayNotTakeThePuckStraightBack) {
  actor &c = put(7, 0, 0, 0);
  stealfollowup(&c);
  EXPECT_NE(actormotion(&c).flags & mf_passlock, 0u);
  stealfollowup(nullptr);  // nobody robbed: nothing
}
