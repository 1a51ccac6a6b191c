// Skating requests: refusals, arrival, the rink and net limits, burst and rest.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/skate.h"
#include "matchworld.h"

namespace {

struct skatefixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      a.radius = i == puckindex ? 12.0f : 72.0f;
      a.rosterslot = 255;
    }
    teams[0].energy.fill(4096);
    a = &actors[3];
    a->active = 1;
    a->position = 3;
    a->rosterslot = 3;
    a->flags = af_attackplus;
    puckactor->holder = -1;
  }
  movegoal go(int16_t kind, int32_t x, int32_t z) {
    movegoal m;
    m.kind = kind;
    m.point = {x, z};
    m.speedclass = 2;
    return m;
  }
  actor *a = nullptr;
};

TEST_F(skatefixture, ResultCodes) {
  movegoal m = go(1, 100, 100);
  EXPECT_EQ(skatetotarget(a, &m), skate_ok);
  EXPECT_EQ(loadsteer(a).status, 1);
  movegoal chase = go(7, 0, 0);
  EXPECT_EQ(skatetotarget(a, &chase), skate_notarget);
  a->flags |= af_nosteer;
  movegoal n = go(1, 0, 0);
  EXPECT_EQ(skatetotarget(a, &n), skate_refused);
  a->flags &= uint8_t(~af_nosteer);
  // A protected request refuses a second one for 999 clock units.
  steerfields s = loadsteer(a);
  s.flags1 |= 0x04;
  s.stamp = 1000;
  storesteer(a, s);
  mstate.gameclock = 1998;
  movegoal second = go(1, 500, 500);
  EXPECT_EQ(skatetotarget(a, &second), skate_refused);
  EXPECT_EQ(loadsteer(a).points[0], 100);
  mstate.gameclock = 1999;
  EXPECT_EQ(skatetotarget(a, &second), skate_ok);
}

TEST_F(skatefixture, ArrivalRadii) {
  for (uint8_t index = 0; index < 4; index++) {
    int32_t r = arrivalradii[index];
    for (int32_t off : {r, r + 1}) {
      movegoal m = go(1, a->x + off, a->z);
      m.arrival = index;
      skatetotarget(a, &m);
      steerfields s = loadsteer(a);
      newtarget(a, s);
      EXPECT_EQ(arrived(a, s), off <= r ? 1 : 0) << r << " " << off;
    }
  }
  // Kind 2 arrives only at its second point.
  movegoal two = go(2, a->x, a->z);
  two.point2 = {a->x + 1000, a->z};
  skatetotarget(a, &two);
  steerfields s = loadsteer(a);
  newtarget(a, s);
  EXPECT_EQ(arrived(a, s), 0);
  EXPECT_EQ(s.pointindex, 1);
}

TEST_F(skatefixture, RinkAndNetLimits) {
  int32_t x = 99999, z = -99999;
  cliptorink(a, &x, &z);
  EXPECT_EQ(x, rink.halfwidth - 72);
  EXPECT_EQ(z, -(rink.halflength - 72));
  movegoal m = go(0, 50, rink.goalline - 100);
  m.avoid = av_attacknet;
  a->x = -300;
  skatetotarget(a, &m);
  EXPECT_EQ(loadsteer(a).points[0], -384);
  // Beyond the goal line the point stays.
  movegoal far = go(0, 50, rink.goalline + 10);
  far.avoid = av_attacknet;
  skatetotarget(a, &far);
  EXPECT_EQ(loadsteer(a).points[0], 50);
  // With the clip bit, a target beyond the boards is clipped.
  movegoal out = go(1, 5000, 0);
  out.avoid = av_clip;
  a->x = 0;
  skatetotarget(a, &out);
  steerfields s = loadsteer(a);
  newtarget(a, s);
  EXPECT_EQ(s.targetx, rink.halfwidth - 72);
}

// A target beyond a box (or the boards) is brought back along the way to it,
// to where that way leaves the limits: the point stays inside and on the way.
// A skater outside the box (in a zone it is held out of) is sent to the
// clamped point, so that it skates back inside; left on the way from where it
// stands, it would stop a few steps on and never leave.
TEST_F(skatefixture, ClampedTargetStaysInsideTheLimits) {
  static const std::array<int16_t, 4> box = {-2040, -4800, 2040, 836};  // held below z 836
  struct row {
    const char *what;
    int32_t ax, az, px, pz;
    bool withbox, clip;
    int32_t tx, tz;
  };
  int32_t lx = rink.halfwidth - 72;
  const row rows[] = {
      {"inside, across the top edge", 0, 0, 1000, 2000, true, false, 418, 836},
      {"inside, straight up", -300, 500, -300, 3000, true, false, -300, 836},
      {"inside, target inside", 100, 100, 500, 700, true, false, 500, 700},
      {"inside, across a side and the top", 1500, 600, 3040, 1036, true, false, 2040, 753},
      {"outside in the zone, deep target", 230, 2505, 1800, 3792, true, false, 1800, 836},
      {"outside in the zone, target behind", 230, 2505, -1020, 4320, true, false, -1020, 836},
      {"on the edge", 0, 836, 0, 3000, true, false, 0, 836},
      {"inside the rink, beyond the boards", 0, 0, 2 * lx, 1000, false, true, lx, 500},
  };
  for (const row &r : rows) {
    a->x = r.ax, a->z = r.az;
    a->fx = float(r.ax), a->fz = float(r.az);
    movegoal m = go(1, r.px, r.pz);
    if (r.withbox) m.box = &box;
    if (r.clip) m.avoid = av_clip;
    skatetotarget(a, &m);
    steerfields s = loadsteer(a);
    newtarget(a, s);
    EXPECT_EQ(s.targetx, r.tx) << r.what;
    EXPECT_EQ(s.targetz, r.tz) << r.what;
    EXPECT_EQ((s.flags0 & 0x08) != 0, r.tx != r.px || r.tz != r.pz) << r.what;
    if (r.withbox) {
      EXPECT_LE(s.targetz, 836) << r.what;
      EXPECT_LE(std::abs(s.targetx), 2040) << r.what;
    }
  }
}

TEST_F(skatefixture, BurstThenRest) {
  humanposition[0] = 1;
  a->attr[1] = 40;
  movegoal m = go(1, 4000, 0);
  m.speedclass = 3;
  skatetotarget(a, &m);
  steerfields s = loadsteer(a);
  mstate.gameclock = 10000;
  a->speed = 5.0f;
  targetspeed(a, s);
  EXPECT_EQ(a->deadline, -12000);
  float sprint = s.desiredspeed;
  // Within 1.0 of the sprint speed the rest begins: energy + 25,000 (doubled
  // energy at the easy levels).
  a->speed = sprint - 0.5f;
  mstate.gameclock = 10333;
  targetspeed(a, s);
  EXPECT_EQ(a->deadline, 10333 + 2 * 4096 + 25000);
  EXPECT_LT(s.desiredspeed, sprint);
  // A goalie with the puck skates at half speed.
  a->position = 0;
  a->deadline = 0;
  puckactor->holder = 3;
  m.speedclass = 2;
  s.speedclass = 2;
  targetspeed(a, s);
  float half = s.desiredspeed;
  puckactor->holder = -1;
  targetspeed(a, s);
  EXPECT_FLOAT_EQ(half * 2.0f, s.desiredspeed);
}

// Kind 7 leads a fast target crossing its path, but never by more than the
// way to him.
TEST_F(skatefixture, ChaseLeadDoesNotRunPast) {
  struct leadcase {
    int32_t steerx;  // the target's own steering point, x
    int32_t wantx;
  } cases[] = {{3000, 300}, {100, 100}, {300, 300}};
  actor *t = &actors[8];
  t->x = 0;
  t->z = 300;
  t->speed = 10.0f;
  t->heading = 0x4000;  // across the chaser's bearing
  a->x = 0;
  a->z = 0;
  for (const leadcase &c : cases) {
    steerfields ts = loadsteer(t);
    ts.steerx = c.steerx;
    ts.steerz = 300;
    storesteer(t, ts);
    movegoal m = go(7, 0, 0);
    m.target = t;
    ASSERT_EQ(skatetotarget(a, &m), skate_ok);
    steerfields s = loadsteer(a);
    newtarget(a, s);
    EXPECT_EQ(s.targetx, c.wantx) << c.steerx;
    EXPECT_EQ(s.targetz, 300) << c.steerx;
  }
  // A slow target is chased where he stands.
  t->speed = 2.0f;
  movegoal m = go(7, 0, 0);
  m.target = t;
  skatetotarget(a, &m);
  steerfields s = loadsteer(a);
  newtarget(a, s);
  EXPECT_EQ(s.targetx, 0);
}

// Kind 6 tries its pending check every tick before arriving; while the
// check does not start, the approach goes on and the check stays pending.
TEST_F(skatefixture, InterceptTriesCheckBeforeArriving) {
  actor *t = &actors[8];
  t->active = 1;
  t->x = 0;
  t->z = 3000;
  a->x = 0;
  a->z = 0;
  for (uint8_t hold : {uint8_t(0), uint8_t(1)}) {
    a->hold = hold;
    movegoal m = go(6, 0, 0);
    m.target = t;
    m.angle = int16_t(0x8000);
    ASSERT_EQ(skatetotarget(a, &m), skate_ok);
    steerfields s = loadsteer(a);
    s.checkkind = 4;
    s.checktarget = 8;
    storesteer(a, s);
    skatestep(a);
    s = loadsteer(a);
    EXPECT_EQ(s.flags0 & 0x01, 0) << int(hold);
    EXPECT_EQ(s.status, 1) << int(hold);
    EXPECT_EQ(s.checkkind, 4) << int(hold);
    EXPECT_EQ(s.steerx, s.targetx) << int(hold);
    EXPECT_NEAR(s.targetz, 3000 - arrivalradii[0], 2) << int(hold);
  }
}

}  // namespace

namespace {

// Stands an actor still at (x, z).
actor &stand(int32_t i, int32_t x, int32_t z, int32_t team) {
  actor &o = actors[size_t(i)];
  o.active = 1;
  o.ownteam = team;
  o.position = 1;
  o.radius = 72.0f;
  o.x = x, o.z = z;
  o.fx = o.prevfx = float(x);
  o.fz = o.prevfz = float(z);
  o.speed = 0.0f;
  playerpaircacheclear();
  return o;
}

}  // namespace

TEST_F(skatefixture, AvoidObstaclesSteersRoundWhatItIsAskedToAvoid) {
  struct row {
    const char *what;
    int32_t team;      // the obstacle's team (the actor plays for 0)
    int32_t obstaclez;
    int16_t avoid;
    bool moved;        // the steering point leaves the straight line
  };
  const row rows[] = {
      {"an opponent on the way", 1, 600, av_opponents, true},
      {"an opponent, opponents not avoided", 1, 600, av_mates, false},
      {"a mate on the way", 0, 600, av_mates, true},
      {"a mate, mates not avoided", 0, 600, av_opponents, false},
      {"an opponent beyond the steering point", 1, 1400, av_opponents, false},
      {"nothing asked", 1, 600, 0, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    a->x = 0, a->z = -1200;
    a->fx = a->prevfx = 0.0f;
    a->fz = a->prevfz = -1200.0f;
    a->ownteam = 0;
    stand(8, 0, r.obstaclez - 1200, r.team);
    steerfields s = loadsteer(a);
    s.avoid = r.avoid;
    s.steerx = 0;
    s.steerz = 0;  // 1200 ahead along + z
    avoidobstacles(a, s, 0);
    EXPECT_EQ(s.steerx != 0, r.moved) << s.steerx << ", " << s.steerz;
  }
}

TEST_F(skatefixture, PassAroundTakesTheWayRoundTheNet) {
  const int32_t G = rink.goalline;
  steerfields s = loadsteer(a);
  // Skating straight through the net from in front of it to behind it: the
  // steering point moves to one side of the net, at the same distance.
  a->x = 0, a->z = G - 600;
  s.steerx = 0, s.steerz = G + 600;
  EXPECT_EQ(passaround(a, s, G, 1200, 0, 1200), 1);
  EXPECT_NE(s.steerx, 0);
  EXPECT_NEAR(std::hypot(double(s.steerx - a->x), double(s.steerz - a->z)), 1200.0, 2.0);
  // Skating away from the net: nothing changes.
  s.steerx = 0, s.steerz = 0;
  EXPECT_EQ(passaround(a, s, G, 1200, int16_t(0x8000), 1200), 0);
  EXPECT_EQ(s.steerx, 0);
  EXPECT_EQ(s.steerz, 0);
  // Already beside the net, in front of the goal line: the point is pushed
  // out to his side, clear of the net.
  a->x = -100, a->z = G - 100;
  s.steerx = 50, s.steerz = G - 300;
  EXPECT_EQ(passaround(a, s, G, 1200, 0, 200), 0);
  EXPECT_LE(s.steerx, -(72 + 288));
}
