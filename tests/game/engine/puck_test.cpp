// Puck physics: the motion step, the boards, the glass, the corners and the
// goal mouth.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/puck.h"
#include "engine/pass.h"
#include "engine/gamerand.h"
#include "fixmath.h"
#include "matchworld.h"

namespace {

struct puckfixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    actor &p = *puckactor;
    p.active = 1;
    p.radius = 12.0f;
    p.holder = -1;
    setpuckinnet(-1);
    for (actor *net : {net14actor, net15actor}) {
      net->active = 1;
      net->fz = float(net == net15actor ? rink.goalline : -rink.goalline);
      net->facing = int16_t(net == net15actor ? -32768 : 0);
    }
  }
  // A loose puck at (x, y, z) moving at speed along heading.
  actor &place(float x, float y, float z, float speed, int32_t heading, float vy = 0.0f) {
    actor &p = *puckactor;
    p.fx = p.prevfx = x;
    p.fy = p.prevfy = y;
    p.fz = p.prevfz = z;
    p.speed = speed;
    p.heading = int16_t(heading);
    p.fvy = vy;
    return p;
  }
  // One tick of a loose puck: the motion step, then the contact step.
  void tick() {
    puckmotion(puckactor);
    updatepuck();
  }
};

TEST_F(puckfixture, IceFrictionAndFlight) {
  actor &p = place(0, 0, 0, 200.0f, 0x4000);
  puckmotion(&p);
  EXPECT_FLOAT_EQ(p.speed, 199.875f);
  EXPECT_NEAR(p.fx, 199.875f, 0.01f);
  // In the air the ground speed does not change; gravity 2.0 going up.
  actor &q = place(0, 100, 0, 100.0f, 0, 10.0f);
  puckmotion(&q);
  EXPECT_FLOAT_EQ(q.speed, 100.0f);
  EXPECT_FLOAT_EQ(q.fvy, 8.0f);
  EXPECT_FLOAT_EQ(q.fy, 108.0f);
  // 2.8 on the way down.
  actor &r = place(0, 100, 0, 100.0f, 0, -1.0f);
  puckmotion(&r);
  EXPECT_FLOAT_EQ(r.fvy, -3.8f);
  // Clamps: lift at most 80, speed at most 300.
  actor &s = place(0, 0, 0, 500.0f, 0, 120.0f);
  puckmotion(&s);
  EXPECT_FLOAT_EQ(s.fvy, 78.0f);
  EXPECT_FLOAT_EQ(s.speed, 300.0f);
}

TEST_F(puckfixture, LandingThresholds) {
  struct row {
    float vy, landed;
  };
  // Falling from 5 units: the new fvy after gravity, then a quarter of it back.
  constexpr row rows[] = {{-9.2f, 0.0f}, {-17.2f, 5.0f}};
  for (const row &r : rows) {
    actor &p = place(0, 1.0f, 0, 0.0f, 0, r.vy);
    puckmotion(&p);
    EXPECT_FLOAT_EQ(p.fy, 0.0f);
    EXPECT_FLOAT_EQ(p.fvy, r.landed) << r.vy;
  }
  // At rest it stays exactly where it is, and its flip snaps flat.
  actor &p = place(10, 0, 20, 0.0f, 0);
  flipangle(&p) = -30000.0f;
  puckmotion(&p);
  EXPECT_EQ(p.fx, 10.0f);
  EXPECT_EQ(p.fz, 20.0f);
  EXPECT_EQ(flipangle(&p), -32768.0f);
}

TEST_F(puckfixture, BoardsAndGlassRestitution) {
  float W = float(rink.halfwidth);
  // Straight into the side boards at 100: back at 25.
  actor &p = place(W - 12.0f - 50.0f, 0, 0, 100.0f, 0x4000);
  tick();
  EXPECT_NEAR(p.speed, 25.0f, 0.1f);
  EXPECT_LE(p.fx, W - 12.0f);
  // Along the boards at a glancing angle: the bounce never speeds it up.
  actor &q = place(W - 20.0f, 0, 0, 100.0f, 0x3000);
  float before = q.speed;
  tick();
  EXPECT_LE(q.speed, before);
  // High on the far side glass: 0.6 back, at most 50.
  actor &r = place(W - 12.0f - 50.0f, 300.0f, 0, 140.0f, 0x4000);  // below the breaking speed
  r.fvy = 0.0f;
  mstate.playflags[0] |= pf_stopped;  // no whistle
  tick();
  EXPECT_LE(r.speed, 50.0f);
  EXPECT_EQ(puckstoppagebyte() & outofplay, 0);
}

TEST_F(puckfixture, GlassHeightsAndOutOfPlay) {
  EXPECT_EQ(glassheight(-2000, 0), 168.0f);     // bench side, no glass
  EXPECT_EQ(glassheight(2000, 0), 408.0f);      // the other side
  EXPECT_EQ(glassheight(-2000, 1440), 408.0f);  // past the bench
  EXPECT_EQ(glassheight(0, 3840), 672.0f);      // behind the goals
  // Over the bench-side boards at 300 the puck leaves the rink; with play
  // stopped no whistle, but the flag is set and the next turn hands it over.
  mstate.playflags[0] |= pf_stopped;
  float W = float(rink.halfwidth);
  place(-(W - 12.0f - 20.0f), 300.0f, 0, 60.0f, 0xC000);
  tick();
  EXPECT_NE(puckstoppagebyte() & outofplay, 0);
}

TEST_F(puckfixture, HeldPuckInACornerGoesOnTheArc) {
  float W = float(rink.halfwidth), L = float(rink.halflength);
  actor &p = place(W - 100.0f, 0, L - 300.0f, 0.0f, 0);
  p.prevfx = W - 400.0f;
  p.prevfz = L - 400.0f;
  p.fx = W - 20.0f;
  p.fz = L - 20.0f;
  p.holder = 3;
  EXPECT_EQ(bouncecorner(&p), 1);
  float cx = W - 960.0f, cz = L - 960.0f;
  EXPECT_NEAR(std::sqrt((p.fx - cx) * (p.fx - cx) + (p.fz - cz) * (p.fz - cz)), 948.0f, 1.0f);
}

// The corner and the boards end a pass that meets them, but not the pass a
// carrier standing in the corner is about to make with the puck on his stick.
TEST_F(puckfixture, ACornerEndsALoosePassButNotTheCarriersPassToCome) {
  float W = float(rink.halfwidth), L = float(rink.halflength);
  for (int8_t holder : {int8_t(3), int8_t(-1)}) {
    actor &p = place(W - 20.0f, 0, L - 20.0f, 0.0f, 0);
    p.prevfx = W - 400.0f;
    p.prevfz = L - 400.0f;
    p.holder = holder;
    passreq() = passrequest{};
    passreq().state = 1;
    passreq().kind = 1;
    passreq().passer = 3;
    updatepuck();
    EXPECT_EQ(passreq().state, holder >= 0 ? 1 : 0) << int(holder);
  }
  passreq() = passrequest{};
}

TEST_F(puckfixture, GoalNeedsSixteenInsideThePost) {
  float G = float(rink.goalline);
  struct row {
    float x;
    bool goal;
  };
  constexpr row rows[] = {{0.0f, true}, {144.0f - 16.0f, true}, {144.0f - 15.0f, false}, {-(144.0f - 16.0f), true}};
  for (const row &r : rows) {
    SetUp();
    actor &p = place(r.x, 0, G - 20.0f, 40.0f, 0);
    p.z = int32_t(p.fz);
    tick();
    EXPECT_EQ(mstate.puckinnet == 0, r.goal) << r.x;
    if (!r.goal) {
      EXPECT_LT(p.fvz, 0.0f) << r.x;  // off the post
    }
  }
}

TEST_F(puckfixture, StandsStopThePuckWhilePlayIsStopped) {
  mstate.playflags[0] |= pf_stopped;
  actor &p = place(0, 50.0f, 0, 0.0f, 0);
  p.fx = float(rink.halfwidth) + 2000.0f;
  keepinarena(&p);
  EXPECT_EQ(p.fx, float(rink.halfwidth) + 960.0f);
  EXPECT_EQ(p.fy, 0.0f);
  EXPECT_EQ(p.speed, 0.0f);
}

TEST_F(puckfixture, PlaneCrossing) {
  segment seg{{0, 0, 10}, {0, 0, -10}, {0, 0, 20}};
  crossing c{};
  EXPECT_EQ(crossplanez(seg, 0.0f, &c), 1);
  EXPECT_FLOAT_EQ(c.t, 0.5f);
  segment same{{0, 0, 10}, {0, 0, 5}, {0, 0, 5}};
  EXPECT_EQ(crossplanez(same, 0.0f, &c), 0);
  EXPECT_EQ(c.t, -1.0f);
  float pt[2] = {3.0f, 4.0f};
  pushoutpoint(pt);
  EXPECT_NEAR(pt[0], 3.0f * 17.0f / 5.0f, 1e-4f);
  float in[2] = {3.0f, 4.0f};
  pushinpoint(in);
  EXPECT_EQ(in[0], 0.0f);
}

}  // namespace

TEST_F(puckfixture, OnlyAFastPuckBreaksTheGlassAboutOnceInTwenty) {
  const float W = float(rink.halfwidth);
  mstate.playflags[0] |= pf_stopped;  // no whistle
  int32_t breaks = 0, slowbreaks = 0;
  for (uint32_t seed = 1; seed <= 400; seed++) {
    for (float speed : {140.0f, 170.0f}) {
      glassbroken() = 0;
      setgamerand(seed);
      place(W - 12.0f - 50.0f, 300.0f, 0, speed, 0x4000);  // high on the far side glass
      tick();
      if (glassbroken() != 0) (speed < 150.0f ? slowbreaks : breaks)++;
    }
  }
  EXPECT_EQ(slowbreaks, 0);
  EXPECT_GE(breaks, 5);   // 5 in 100 of 400 throws: about 20
  EXPECT_LE(breaks, 45);
}

TEST_F(puckfixture, APuckDroppingOntoTheNetComesToRestOnItsTop) {
  const float G = float(rink.goalline);
  // Live play: the goal nets stand fixed.  Falling slowly onto the net's
  // roof between the posts: it stays on top, still, and play is called.
  actor &p = place(0.0f, netheight + 3.0f, G + 80.0f, 0.0f, 0, -6.0f);
  p.z = int32_t(p.fz);
  tick();
  EXPECT_GT(p.fy, netheight);
  EXPECT_EQ(p.fvx, 0.0f);
  EXPECT_EQ(p.fvy, 0.0f);
  EXPECT_EQ(p.fvz, 0.0f);
  EXPECT_EQ(mstate.lastcall, 3) << "the set-piece stoppage";
  EXPECT_EQ(mstate.puckinnet, -1);
}

// A net knocked out of its place (net 15 moved 600 across, its mouth still
// toward centre ice) while play is stopped: the mesh keeps the puck out from
// behind and in once it is inside, the mouth lets it in, the roof throws it
// back up, and an inactive net is not there at all.
TEST_F(puckfixture, ADisplacedNetsMeshMouthAndRoof) {
  const float G = float(rink.goalline);
  struct netcase {
    const char *name;
    int32_t innet;             // puckinnet before
    float py, pz, y, z, fvy;   // previous and current height and depth behind the goal line
    bool active;
    int32_t result;
    int32_t innetafter;
    float minz, maxz;          // where the puck ends, behind the goal line
  };
  const netcase cases[] = {
      {"the back mesh from outside", -1, 0, 200, 0, 160, 0, true, 1, -1, 170.0f, 200.0f},
      {"in front of the net", -1, 0, -100, 0, -60, 0, true, 0, -1, -60.0f, -60.0f},
      {"through the mouth", -1, 0, -20, 0, 30, 0, true, 0, 0, 30.0f, 30.0f},
      {"the back mesh from inside", 0, 0, 140, 0, 170, 0, true, 1, 0, 100.0f, 160.0f},
      {"onto the roof", -1, 200, 100, 185, 100, -15, true, 1, -1, 100.0f, 100.0f},
      {"an inactive net", -1, 0, 200, 0, 160, 0, false, 0, -1, 160.0f, 160.0f},
  };
  for (const netcase &c : cases) {
    SetUp();
    mstate.playflags[0] |= pf_stopped;
    actor &net = *net15actor;
    net.fx = 600.0f;
    net.x = 600;
    net.active = c.active ? 1 : 0;
    setpuckinnet(c.innet);
    actor &p = place(600.0f, c.y, G + c.z, 40.0f, 0x8000, c.fvy);
    p.prevfy = c.py;
    p.prevfz = G + c.pz;
    p.fvz = c.z - c.pz;
    EXPECT_EQ(collidenet(&p, &net), c.result) << c.name;
    EXPECT_EQ(puckinnetcopy(), c.innetafter) << c.name;
    EXPECT_GE(p.fz - G, c.minz - 0.5f) << c.name;
    EXPECT_LE(p.fz - G, c.maxz + 0.5f) << c.name;
    if (c.result == 1 && c.py == 0.0f) {
      EXPECT_LE(p.speed, 40.0f * 0.5f + 0.01f) << c.name;
    }
    if (c.py > 0.0f) {
      // The roof throws the puck back up at half its speed.
      EXPECT_FLOAT_EQ(p.fvy, 7.5f);
      EXPECT_GE(p.fy, 193.0f);
    }
  }
}

// The mesh is a half ellipse of 180 across and 110 deep, 12 larger for a puck
// outside; a puck inside that has passed through is put back on it.
TEST_F(puckfixture, TheNetMeshCrossing) {
  struct meshcase {
    const char *name;
    int32_t innet, inmouth;
    float px, pz, x, z;
    int32_t hit;
    float t, hz;
  };
  const meshcase cases[] = {
      {"from behind", -1, 0, 0, -200, 0, -100, 1, 0.78f, -122.0f},
      {"short of the side", -1, 0, 300, 0, 250, 0, 0, 0, 0},
      {"passed through from inside", 0, 0, 0, -140, 0, -150, 1, -3.0f, -110.0f},
      {"outside and moving away", -1, 0, 0, -140, 0, -150, 0, 0, 0},
      {"in through the mouth to the back", 0, 1, 0, 100, 0, -120, 1, 210.0f / 220.0f, -110.0f},
      {"in through the mouth, short of the back", 0, 1, 0, 150, 0, 50, 0, 0, 0},
  };
  for (const meshcase &c : cases) {
    setpuckinnet(c.innet);
    segment seg{{c.x, 0, c.z}, {c.px, 0, c.pz}, {c.x - c.px, 0, c.z - c.pz}};
    crossing k{};
    ASSERT_EQ(netbodyhit(seg, 0.0f, c.inmouth, &k), c.hit) << c.name;
    if (c.hit == 0) continue;
    EXPECT_NEAR(k.t, c.t, 1e-4f) << c.name;
    EXPECT_NEAR(k.z, c.hz, 1e-3f) << c.name;
  }
  setpuckinnet(-1);
}
