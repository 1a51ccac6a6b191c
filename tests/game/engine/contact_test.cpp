// Player contacts: the pair contact, bumps, checks, falls into the boards, the
// nets and the sticks near the boards and the nets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/contact.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/puck.h"
#include "fixmath.h"
#include "matchworld.h"

namespace {

struct contactfixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    puckactor->holder = -1;
    puckactor->active = 1;
    puckactor->radius = 12.0f;
    for (actor *net : {net14actor, net15actor}) {
      net->active = 1;
      net->position = -1;
      net->fz = float(net == net15actor ? rink.goalline : -rink.goalline);
      net->facing = int16_t(net == net15actor ? -32768 : 0);
      syncactorpos(net);
    }
    // Park everybody far from each other and from the nets.
    for (int32_t i = 0; i < animatedcount; i++) {
      actor &a = actors[size_t(i)];
      a.active = 1;
      a.radius = 72.0f;
      a.position = int16_t(i == refindex ? -1 : (i % 6) + 1);
      a.ownteam = i < 6 ? 0 : 1;
      a.flags = i >= 6 && i < playercount ? af_away : 0;
      put(i, -1800.0f + 300.0f * float(i), 3000.0f, 0.0f, 0);
    }
  }
  // Places actor i at (x, z) moving at speed along heading, facing the same way.
  actor &put(int32_t i, float x, float z, float speed, int32_t heading) {
    actor &a = actors[size_t(i)];
    a.fx = a.prevfx = x;
    a.fz = a.prevfz = z;
    a.speed = speed;
    a.heading = a.facing = int16_t(heading);
    a.fvx = speed * float(fixsin(heading)) / 65536.0f;
    a.fvz = speed * float(fixcos(heading)) / 65536.0f;
    syncactorpos(&a);
    playerpaircacheclear();
    return a;
  }
  // The stick heel of actor i at this offset in his own frame.
  void stickat(int32_t i, float across, float ahead) {
    figurepoints[size_t(i)][fp_stikheel] = {across, 0.0f, ahead};
  }
  static bool fell(const actor &a) { return a.countdown == 50 && (objectiveflags(&a) & of_locked) != 0; }
};

TEST_F(contactfixture, TouchingCirclesCollideAndGapsDoNot) {
  struct row {
    float gap;
    int32_t contact;
  };
  constexpr row rows[] = {{-10.0f, 1}, {0.0f, 1}, {0.01f, 0}, {5.0f, 0}};
  for (const row &r : rows) {
    SetUp();
    actor &a = put(1, 0, 0, 0, 0);
    actor &b = put(2, 144.0f + r.gap, 0, 0, 0);  // team-mates: no bump
    EXPECT_EQ(playerscollide(&a, &b), r.contact) << r.gap;
  }
  // Off the ice or excluded: never.
  SetUp();
  actor &a = put(1, 0, 0, 0, 0);
  actor &b = put(2, 100.0f, 0, 0, 0);
  b.flags2 |= ac2_nocontact;
  EXPECT_EQ(playerscollide(&a, &b), 0);
  b.flags2 = 0;
  b.flags |= ac_office;
  EXPECT_EQ(playerscollide(&a, &b), 0);
}

TEST_F(contactfixture, HeadOnExchangeFollowsTheRestitution) {
  // Equal skaters 140 apart closing at 2v: G = 2v.
  struct row {
    float v;
    int32_t G;
    float avx;  // A's velocity along x after the exchange
  };
  constexpr row rows[] = {
      {50.0f, 100, -30.0f},  // 0.8 of the elastic exchange
      {20.0f, 40, -6.0f},    // 0.65
      {4.0f, 8, -6.0f},      // 0.5 leaves A at rest: he moves off at 6
  };
  for (const row &r : rows) {
    SetUp();
    actor &a = put(1, 0, 0, r.v, 0x4000);
    actor &b = put(2, 140.0f, 0, r.v, 0xC000);
    ASSERT_EQ(playerscollide(&a, &b), 1);
    EXPECT_EQ(contactstrength(&a), r.G) << r.v;
    EXPECT_EQ(contactstrength(&b), r.G);
    EXPECT_EQ(lastcontact(&a), 2);
    EXPECT_EQ(lastcontact(&b), 1);
    EXPECT_NEAR(a.fvx, r.avx, 0.01f) << r.v;
    EXPECT_NEAR(b.fvx, -r.avx, 0.01f) << r.v;
    EXPECT_EQ(a.heading, int16_t(0xC000)) << r.v;
    // Each moves half the overlap of 4.
    EXPECT_NEAR(a.fx, -2.0f, 0.01f);
    EXPECT_NEAR(b.fx, 142.0f, 0.01f);
  }
  // The one that came to rest turned round: his facing is more than a quarter off.
  EXPECT_NE(objectiveflags(&actors[1]) & of_turnaround, 0);
}

TEST_F(contactfixture, AGoalieIsNeverMoved) {
  actor &g = put(0, 0, 0, 10.0f, 0x4000);
  g.position = 0;
  actor &s = put(1, 124.0f, 0, 10.0f, 0xC000);  // overlap 20
  ASSERT_EQ(playerscollide(&s, &g), 1);
  EXPECT_FLOAT_EQ(g.fx, 0.0f);
  EXPECT_FLOAT_EQ(g.fz, 0.0f);
  EXPECT_NEAR(g.fvx, 10.0f, 1e-4f);
  // The skater takes the whole overlap.
  EXPECT_NEAR(s.fx, 144.0f, 0.01f);
  EXPECT_GT(s.fvx, 0.0f);
}

TEST_F(contactfixture, AFrozenPairIsSeparatedWithoutAnExchange) {
  actor &a = put(1, 0, 0, 0, 0);
  actor &b = put(2, 100.0f, 0, 0, 0);
  a.flags2 |= ac2_frozen;
  ASSERT_EQ(playerscollide(&a, &b), 1);
  EXPECT_FLOAT_EQ(a.fx, 0.0f);
  EXPECT_NEAR(b.fx, 148.0f, 0.01f);
  // Not put beyond the boards.
  SetUp();
  actor &c = put(1, rink.halfwidth - 50.0f, 0, 0, 0);
  actor &d = put(2, rink.halfwidth - 10.0f, 0, 0, 0);
  c.flags2 |= ac2_frozen;
  playerscollide(&c, &d);
  EXPECT_FLOAT_EQ(d.fx, rink.halfwidth - 10.0f);
}

TEST_F(contactfixture, ABrushTurnsOrStopsTheSkaterRunningIn) {
  struct row {
    float speed;
    float after;
    int16_t heading;
  };
  constexpr row rows[] = {{5.9f, 0.0f, 0x4000}, {6.0f, 6.0f, 0x4000 - 2730}, {20.0f, 20.0f, 0x4000 - 2730}};
  for (const row &r : rows) {
    SetUp();
    actor &a = put(1, 0, 0, r.speed, 0x4000);
    actor &b = put(7, 100.0f, 0, 8.0f, 0x4000);  // skating away from A
    EXPECT_EQ(bumpcontact(&a, &b, 20), 0);
    EXPECT_FLOAT_EQ(a.speed, r.after) << r.speed;
    EXPECT_EQ(a.heading, r.heading) << r.speed;
    EXPECT_FLOAT_EQ(b.speed, 8.0f);
    EXPECT_EQ(b.heading, 0x4000);
  }
}

TEST_F(contactfixture, SideBySideSkatersTurnApart) {
  actor &a = put(1, 0, 0, 10.0f, 100);
  actor &b = put(7, 140.0f, 0, 10.0f, 0);
  EXPECT_EQ(bumpcontact(&a, &b, 50), 0);
  EXPECT_EQ(a.heading, 100 + 8192);
  EXPECT_EQ(b.heading, -8192);
  EXPECT_FLOAT_EQ(a.speed, 13.0f);
  EXPECT_FLOAT_EQ(b.speed, 10.0f);
}

TEST_F(contactfixture, BumpsFellNobodyBelowSeventyAndBothAtOneHundredTen) {
  for (uint32_t seed = 1; seed <= 40; seed++) {
    for (int32_t G : {30, 50, 69}) {
      SetUp();
      setgamerand(seed);
      actor &a = put(1, 0, 0, 20.0f, 0x4000);
      actor &b = put(7, 140.0f, 0, 20.0f, 0);
      EXPECT_EQ(bumpcontact(&a, &b, G), 1);
      EXPECT_FALSE(fell(a)) << seed << " " << G;
      EXPECT_FALSE(fell(b)) << seed << " " << G;
    }
  }
  SetUp();
  setgamerand(7);
  actor &a = put(1, 0, 0, 20.0f, 0x4000);
  actor &b = put(7, 140.0f, 0, 20.0f, 0);
  puckactor->holder = 7;
  EXPECT_EQ(bumpcontact(&a, &b, 110), 1);
  EXPECT_TRUE(fell(a));
  EXPECT_TRUE(fell(b));
  EXPECT_NE(actormotion(&b).flags & mf_contact, 0u);
  EXPECT_EQ(puckactor->holder, -1);
  // No weight contest was drawn.
  EXPECT_EQ(getgamerand(), 7u);
  // Somebody knocked down takes no part.
  SetUp();
  actor &c = put(1, 0, 0, 20.0f, 0x4000);
  actor &d = put(7, 140.0f, 0, 20.0f, 0);
  d.flags |= ac_down;
  EXPECT_EQ(bumpcontact(&c, &d, 200), 0);
  EXPECT_FALSE(fell(c));
}

TEST_F(contactfixture, FallRowsByDirection) {
  struct row {
    int32_t a, facing, side, strength;
    float speed;
    int32_t hitterrow, expected;
  };
  constexpr row rows[] = {
      {0, 0, 0, 20, 10.0f, -1, 776},          // hit from the front
      {0x8000, 0, 0, 20, 10.0f, -1, 779},     // from behind
      {-0x4000, 0, 0, 20, 10.0f, -1, 793},    // from the left, weak
      {-0x4000, 0, 0, 50, 10.0f, -1, 777},    // from the left, harder
      {0x4000, 0, 0, 20, 10.0f, -1, 794},     // from the right, weak
      {0x4000, 0, 1, 20, 10.0f, -1, 793},     // the side flag mirrors it
      {0x4000, 0, 0, 50, 40.0f, -1, 807},     // strong from the side
      {-0x4000, 0, 0, 50, 40.0f, -1, 806},
      {0, 0, 0, 50, 40.0f, -1, 805},          // strong from the front
      {-0x4000, 0, 0, 20, 10.0f, 1039, 769},  // the hitter's rows 1039 and 1040
      {0x4000, 0, 0, 20, 10.0f, 1040, 768},
  };
  for (const row &r : rows) {
    actor &p = put(1, 0, 0, r.speed, r.facing);
    p.attr[13] = uint8_t(r.side);
    setcontactstrength(&p, r.strength);
    EXPECT_EQ(icefallrow(&p, r.a, r.hitterrow), r.expected) << r.a << " " << r.strength << " " << r.speed;
  }
  struct bumprow {
    int32_t c, facing, side, expected;
  };
  constexpr bumprow bumps[] = {{0, 0, 0, 776}, {0x8000, 0, 0, 773}, {-0x4000, 0, 0, 775},
                               {0x4000, 0, 0, 774}, {0x4000, 0, 1, 775}};
  for (const bumprow &r : bumps) {
    actor &p = put(1, 0, 0, 10.0f, r.facing);
    p.attr[13] = uint8_t(r.side);
    EXPECT_EQ(bumpfallrow(&p, r.c, -1), r.expected) << r.c;
  }
  struct boardrow {
    int32_t w, facing, side, expected;
  };
  constexpr boardrow boards[] = {{0x4000, 0x4000, 0, 786}, {0x4000, 0xC000, 0, 785},
                                 {0x4000, 0x0000, 0, 788}, {0x4000, 0x8000, 0, 787},
                                 {0x4000, 0x8000, 1, 788}};
  for (const boardrow &r : boards) {
    actor &p = put(1, 0, 0, 10.0f, r.facing);
    p.attr[13] = uint8_t(r.side);
    EXPECT_EQ(boardfallrow(&p, r.w), r.expected) << r.facing;
  }
}

TEST_F(contactfixture, AHardHitNearTheSideBoardsFlipsThePlayerOver) {
  const float W = rink.halfwidth;
  struct row {
    int32_t facing, strength, a;
    bool flips;
  };
  constexpr row rows[] = {
      {0x4000, 50, -0x4000 - 1000, true},   // facing the boards, hit from inside
      {0x4000, 45, -0x4000, true},          // strength 45 is enough
      {0x4000, 44, -0x4000, false},         // too weak
      {0x4000, 50, -15000, false},          // not far enough off
      {0xC000, 50, -0x4000, false},         // his back to the boards (785)
  };
  for (const row &r : rows) {
    SetUp();
    overboardsflag = 0;
    actor &p = put(7, W - 150.0f, 0, 20.0f, r.facing);
    setcontactstrength(&p, r.strength);
    fallreaction(&p, r.a, -1);
    EXPECT_EQ((p.flags & ac_office) != 0, r.flips) << r.strength << " " << r.a;
    EXPECT_EQ(overboardsflag, r.flips ? 1 : 0);
    EXPECT_TRUE(fell(p));
    if (r.flips) {
      EXPECT_EQ(p.facing, 0x4000);
      EXPECT_LE(p.fx, W - 120.0f);
    }
  }
  // Far from the boards a hit is an ice fall and never a flip.
  SetUp();
  actor &q = put(7, 0, 0, 20.0f, 0x4000);
  setcontactstrength(&q, 80);
  fallreaction(&q, -0x4000, -1);
  EXPECT_EQ(q.flags & ac_office, 0);
}

TEST_F(contactfixture, StrongAndWeakChecksOnTheCarrier) {
  bool sawfall = false, sawstand = false;
  for (uint32_t seed = 1; seed <= 30; seed++) {
    SetUp();
    setgamerand(seed);
    actor &c = put(1, 0, 0, 20.0f, 0x4000);
    actor &v = put(7, 140.0f, 0, 5.0f, 0x4000);
    puckactor->holder = 7;
    puckactor->speed = 0.0f;
    checkhit(&c, &v, 120);
    if (v.flags & ac_down) {
      sawfall = true;
      EXPECT_TRUE(fell(v));
      EXPECT_EQ(puckactor->holder, -1);
      EXPECT_GE(puckactor->speed, 0.5f);
    } else {
      sawstand = true;
      EXPECT_NE(v.countdown, 50);
    }
  }
  EXPECT_TRUE(sawfall);
  EXPECT_TRUE(sawstand);
  // A player busy with a contact is not checked.
  SetUp();
  actor &c = put(1, 0, 0, 20.0f, 0x4000);
  actor &v = put(7, 140.0f, 0, 5.0f, 0x4000);
  objectiveflags(&v) |= of_locked;
  uint32_t seed = getgamerand();
  checkhit(&c, &v, 120);
  EXPECT_EQ(getgamerand(), seed);
  EXPECT_EQ(v.flags & ac_down, 0);
}

TEST_F(contactfixture, CheckContactNeedsABodyPointWithinReach) {
  actor &c = put(1, 0, 0, 20.0f, 0x4000);
  actor &v = put(7, 300.0f, 0, 0.0f, 0);  // 300 - 36 > 72 + 96
  checkcontact(&c, &v);
  EXPECT_EQ(contactstrength(&v), 0);
  actor &w = put(8, 190.0f, 0, 0.0f, 0);  // within reach of the chest
  checkcontact(&c, &w);
  EXPECT_EQ(lastcontact(&w), 1);
  EXPECT_EQ(lastcontact(&c), 8);
  EXPECT_EQ(contactstrength(&w), 20);
  // The victim is busy with the hit (no net contact of the tick); a miss leaves him free.
  EXPECT_NE(actormotion(&w).flags & mf_busy, 0u);
  EXPECT_EQ(actormotion(&w).flags & mf_netcontact, 0u);
  EXPECT_EQ(actormotion(&v).flags & mf_busy, 0u);
}

TEST_F(contactfixture, AGoalieBackingIntoHisNetIsHeldOnTheGoalLine) {
  const float G = rink.goalline;
  actor &g = put(0, 0, -(G - 2.0f), 3.0f, 0x8000);
  g.position = 0;
  g.prevfz = -(G - 6.0f);
  EXPECT_EQ(playernet(&g, net14actor, g.fx, g.fz, g.radius), 1);
  EXPECT_FLOAT_EQ(g.fz, -(G - 4.0f));
  EXPECT_FLOAT_EQ(g.fvz, 0.0f);
  EXPECT_NE(actormotion(&g).flags & mf_netcontact, 0u);
  // Well in front of the line: nothing.
  actor &h = put(0, 0, -(G - 100.0f), 3.0f, 0x8000);
  EXPECT_EQ(playernet(&h, net14actor, h.fx, h.fz, h.radius), 0);
  // Coming from behind the goal line: the frame test pushes him out by a side.
  actor &k = put(0, 50.0f, -(G + 80.0f), 3.0f, 0);
  k.prevfz = -(G + 100.0f);
  EXPECT_EQ(playernet(&k, net14actor, k.fx, k.fz, k.radius), 1);
  EXPECT_NEAR(k.fx, 256.0f, 0.01f);
  EXPECT_NEAR(k.fz, -(G + 76.0f), 0.01f);
}

TEST_F(contactfixture, ASkaterIsPushedOffTheNetFrame) {
  const float G = rink.goalline;
  // Behind the net of +z, coming from behind it: out through the back face.
  actor &s = put(1, 5.0f, G + 100.0f, 5.0f, 0x8000);
  s.prevfz = G + 200.0f;
  EXPECT_EQ(playernets(&s), 1);
  EXPECT_NEAR(s.fz, G + 88.0f + 160.0f + 4.0f, 0.05f);
  EXPECT_NEAR(s.fx, 9.0f, 0.05f);
  // Beside the net of -z: out through the side.
  actor &t = put(2, -200.0f, -G - 60.0f, 5.0f, 0x4000);
  EXPECT_EQ(playernets(&t), 2);
  EXPECT_NEAR(t.fx, -256.0f, 0.05f);
}

TEST_F(contactfixture, OnlyASkaterOrACarryingGoalieTurnsHisStickOutOfTheNet) {
  const float G = rink.goalline;
  struct row {
    int32_t position;
    bool carries;
    bool turned;
  };
  constexpr row rows[] = {{0, false, false}, {0, true, true}, {3, false, true}};
  for (const row &r : rows) {
    SetUp();
    // In front of the net, facing it, the stick heel 120 ahead: inside the box.
    actor &p = put(1, 0, -(G - 150.0f), 0.0f, 0x8000);
    p.position = int16_t(r.position);
    stickat(1, 0.0f, 120.0f);
    if (r.carries) puckactor->holder = 1;
    EXPECT_EQ(playernet(&p, net14actor, 0.0f, -(G + 30.0f), stickheelradius), 1);
    EXPECT_EQ(p.facing != int16_t(0x8000), r.turned) << r.position << " " << r.carries;
    EXPECT_FLOAT_EQ(p.fz, -(G - 150.0f));  // nothing is moved
  }
}

TEST_F(contactfixture, InRinkPoint) {
  const float W = rink.halfwidth, L = rink.halflength;
  struct row {
    float x, z;
    int32_t expected;
  };
  const row rows[] = {
      {0, 0, 0},         {W, 0, 0},          {W + 1.0f, 0, 1},   {0, -L - 1.0f, 1},
      {W - 10.0f, L - 10.0f, 2},             {W - 960.0f + 600.0f, L - 960.0f + 600.0f, 0},
  };
  for (const row &r : rows) EXPECT_EQ(inrinkpoint(r.x, r.z), r.expected) << r.x << " " << r.z;
}

TEST_F(contactfixture, AStickBeyondTheBoardsIsTurnedBackIn) {
  const float W = rink.halfwidth;
  actor &p = put(1, W - 100.0f, 0, 0.0f, 0x4000);
  turnstickin(&p, W + 50.0f, 0.0f);
  EXPECT_NE(p.facing, 0x4000);
  EXPECT_NEAR(p.fx, W - 112.0f, 0.01f);
  // The turned heel is inside.
  float q = 150.0f;
  int32_t b = 0x4000 + (p.facing - 0x4000);
  EXPECT_EQ(inrinkpoint(p.fx + 12.0f + q * float(fixsin(b)) / 65536.0f, q * float(fixcos(b)) / 65536.0f), 0);
  // No turn brings a far point back: nothing changes.
  actor &r = put(2, 0, 0, 0.0f, 0);
  turnstickin(&r, 0.0f, 12000.0f);
  EXPECT_EQ(r.facing, 0);
  EXPECT_FLOAT_EQ(r.fx, 0.0f);
  // A goalie without the puck keeps his facing.
  actor &g = put(0, W - 100.0f, 0, 0.0f, 0x4000);
  g.position = 0;
  turnstickin(&g, W + 50.0f, 0.0f);
  EXPECT_EQ(g.facing, 0x4000);
}

TEST_F(contactfixture, ReactionMotion) {
  actor &p = put(1, 0, 0, 30.0f, 5000);
  p.facing = 0;
  hitmotion(&p, 9999);  // no such row: travel 1.0
  motionrecord &m = actormotion(&p);
  EXPECT_FLOAT_EQ(m.speedfactor, 1.2f);
  EXPECT_FLOAT_EQ(m.speedrequest, 1.2f);
  EXPECT_FLOAT_EQ(m.driftspeed, 28.8f);
  EXPECT_EQ(m.driftdirection, 5000);
  EXPECT_EQ(m.flags & mf_driftoff, 0u);
  EXPECT_EQ(m.turnstep, 182);
  actor &q = put(2, 0, 0, 0.2f, 0);
  hitmotion(&q, 9999);
  EXPECT_FLOAT_EQ(actormotion(&q).speedfactor, 0.5f);
}

TEST_F(contactfixture, AKnockedNetSlidesAndSpinsToRest) {
  actor &n = *net15actor;
  n.speed = 1.0f;
  n.heading = 0;
  actormotion(&n).turnstep = 100;
  int16_t facing = n.facing;
  netstep(&n);
  EXPECT_EQ(n.facing, int16_t(facing + 100));
  EXPECT_EQ(actormotion(&n).turnstep, 54);
  EXPECT_NEAR(n.speed, 0.8f, 1e-5f);
  for (int32_t i = 0; i < 10; i++) netstep(&n);
  EXPECT_EQ(actormotion(&n).turnstep, 0);
  EXPECT_FLOAT_EQ(n.speed, 0.0f);
  EXPECT_EQ(n.facing, int16_t(facing + 100 + 54 + 8));
}

TEST_F(contactfixture, AFastSkaterKnocksTheNetOff) {
  const float G = rink.goalline;
  mstate.playflags[0] |= pf_stopped;  // no stoppage call while play is stopped
  bool knocked = false;
  for (uint32_t seed = 1; seed <= 20 && !knocked; seed++) {
    SetUp();
    mstate.playflags[0] |= pf_stopped;
    setgamerand(seed);
    actor &s = put(1, 0, G - 60.0f, 90.0f, 0);  // skating straight into the mouth of +z
    s.rating0 = 10;
    knocked = playernets(&s) == 1 && net15actor->speed > 0.0f;
    if (knocked) {
      EXPECT_NEAR(net15actor->speed, 18.0f, 1e-3f);
      EXPECT_EQ(net15actor->heading, 0);
    }
  }
  EXPECT_TRUE(knocked);
  // A slow skater never does.
  SetUp();
  actor &t = put(1, 0, G - 60.0f, 20.0f, 0);
  playernets(&t);
  EXPECT_FLOAT_EQ(net15actor->speed, 0.0f);
}

}  // namespace
