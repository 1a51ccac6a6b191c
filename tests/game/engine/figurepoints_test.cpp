// The figures' skeleton points: the pose layout of the shared skeleton, the
// joints looked up by name, the points posed once a tick from the actor's
// animation, and what reads them (the skates of the line rules, the head of
// the dodge, the carried puck), headless in a whole match as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "animfixture.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animset.h"
#include "engine/contact.h"
#include "engine/pass.h"
#include "engine/puck.h"
#include "engine/rules.h"
#include "fixmath.h"
#include "matchharness.h"
#include "matchworld.h"
#include "mem.h"
#include "present/figskel.h"
#include "present/figure.h"
#include "present/scene.h"
#include "skeleton.h"
#include "skelwriter.h"

namespace {

// The synthetic figure's joints the engine's points name (skelfigure).
constexpr std::array<float, 3> reststikheel = {30, 5, 60}, restpuck = {30, 2, 75}, restlwrist = {-30, 95, 10},
                               restrwrist = {30, 95, 10}, restlankle = {-10, 8, 0}, restrankle = {10, 8, 0},
                               resthead = {0, 170, 0};

// An animation of still frames: the root motion, the root's place (the
// position group) and the pelvis's three angles; the other bones stay at rest.
animkeys figureentry(const std::array<int32_t, 3> &place, const std::array<int32_t, 3> &angles) {
  animkeys k;
  k.name = "figure";
  k.values.assign(8, {0, 0, 0, place[0], place[1], place[2], angles[0], angles[1], angles[2]});
  return k;
}

struct figurepointsfixture : testing::Test {
  skeleton *figure = nullptr;

  void SetUp() override {
    clearmatchworld();
    figurepoints = {};
  }
  void TearDown() override {
    setfigureskeleton(nullptr);
    skelfree(figure);
    resetanimsets();
    figurepoints = {};
    clearmatchworld();
  }
  // The synthetic figure as the figures' skeleton, its joints looked up as
  // at match start.  Needs the memory (an animation fixture made first).
  void loadfigure(const skelwfile &file = skelfigure()) {
    std::vector<uint8_t> bytes = buildskel(file);
    auto *block = static_cast<uint8_t *>(reservememadr("pcskel.4db", int32_t(bytes.size()), defaultmemtype));
    ASSERT_NE(block, nullptr);
    memcpy(block, bytes.data(), bytes.size());
    ASSERT_EQ(skelfixup(&figure, block, int32_t(bytes.size()), defaultmemtype), nullptr);
    setfigureskeleton(figure);
    locateanimjoints();
  }
  // Actor i at (x, z) facing the angle, playing entry 0 of the fixture.
  static actor &playing(const animfixture &fix, int32_t i, float x, float z, int32_t facing) {
    actor &a = actors[size_t(i)];
    a.active = 1;
    a.fx = a.prevfx = x;
    a.fz = a.prevfz = z;
    a.facing = int16_t(facing);
    syncactorpos(&a);
    animrequest q = fix.request(0);
    startanim(&animslots[size_t(i)], &q);
    animat(animslots[size_t(i)])->weight = 1.0f;
    actormotion(&a).flags &= ~mf_posed;
    return a;
  }
  static std::array<float, 3> cached(actor &a, int32_t point) {
    std::array<float, 3> p{};
    figurepointcached(&a, point, p.data());
    return p;
  }
};

void expectnear(const std::array<float, 3> &got, const std::array<float, 3> &want, const char *what) {
  for (int32_t k = 0; k < 3; k++) EXPECT_NEAR(got[size_t(k)], want[size_t(k)], 1e-3f) << what << " [" << k << "]";
}

}  // namespace

TEST_F(figurepointsfixture, TheLayoutAndJointsComeFromTheFiguresSkeleton) {
  animfixture fix({figureentry({0, 0, 0}, {0, 0, 0})});
  // No skeleton loaded: no layout, no joints.
  EXPECT_EQ(figureskeleton(0), nullptr);
  EXPECT_EQ(animjointindex("puck"), -1);
  loadfigure();
  const animskeleton *layout = figureskeleton(0);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(figureskeleton(41), layout) << "the figures share one skeleton";
  EXPECT_EQ(figureskeleton(42), nullptr);
  EXPECT_EQ(figureskeleton(-1), nullptr);
  EXPECT_EQ(layout->joints, figure);
  EXPECT_EQ(layout->positions, 1);
  EXPECT_EQ(layout->rotations, 6);
  ASSERT_EQ(layout->masks.size(), 2u);
  EXPECT_EQ(layout->masks[0].anchor, 0);
  EXPECT_EQ(layout->masks[0].bits, 0x3Cu);
  EXPECT_EQ(layout->masks[1].bits, 0x31u);
  EXPECT_EQ(std::vector<uint8_t>(layout->mirror.begin(), layout->mirror.end()),
            (std::vector<uint8_t>{0, 1, 2, 4, 3, 6, 5}));
  // Joints by their exact names.
  struct name {
    const char *joint;
    int32_t index;
  };
  const name names[] = {{"puck", 13}, {"stikheel", 11}, {"head", 4}, {"lankle", 15}, {"Puck", -1}, {"nothere", -1}};
  for (const name &n : names) EXPECT_EQ(animjointindex(n.joint), n.index) << n.joint;
  EXPECT_EQ(puckjoint, 13);
  EXPECT_EQ(stikheeljoint, 11);
  EXPECT_EQ(headjoint, 4);
  EXPECT_EQ(animjoints[j_rwrist], 10);
  EXPECT_EQ(animjoints[j_lankle], 15);
  EXPECT_EQ(animjoints[j_rankle], 17);
  EXPECT_EQ(animjoints[j_rshldr], 8);
  // Freed: gone again.
  setfigureskeleton(nullptr);
  EXPECT_EQ(figureskeleton(0), nullptr);
  EXPECT_EQ(animjointindex("puck"), -1);
}

TEST_F(figurepointsfixture, AStillPoseOnTheRootGivesTheRestJoints) {
  animfixture fix({figureentry({0, 0, 0}, {0, 0, 0})});
  loadfigure();
  actor &a = playing(fix, 3, 100, 200, 0);
  EXPECT_TRUE(hasfigurepoints(&a));
  struct point {
    int32_t which;
    std::array<float, 3> at;
    const char *what;
  };
  const point points[] = {
      {fp_stikheel, reststikheel, "stick heel"}, {fp_puck, restpuck, "puck"},
      {fp_hand0, restlwrist, "first hand"},      {fp_hand1, restrwrist, "second hand"},
      {fp_lankle, restlankle, "left skate"},     {fp_rankle, restrankle, "right skate"},
      {fp_head, resthead, "head"},
  };
  for (const point &p : points) expectnear(cached(a, p.which), p.at, p.what);
  // In the rink: turned by the facing (a quarter turn: the figure's +z is
  // the rink's +x) and put at the actor.
  a.facing = 0x4000;
  float w[3];
  figurepointpos(&a, fp_stikheel, w);
  EXPECT_NEAR(w[0], 100 + 60, 1e-2f);
  EXPECT_NEAR(w[1], 5, 1e-2f);
  EXPECT_NEAR(w[2], 200 - 30, 1e-2f);
  // Actors beyond the animated ones have no figure.
  EXPECT_FALSE(hasfigurepoints(puckactor));
}

TEST_F(figurepointsfixture, ThePosePlacesTheRootAndTurnsTheBones) {
  // The root 5 across, 7 up and 3 back; the pelvis a quarter turn about the
  // vertical (256 of 1,024 a turn), which turns every bone hanging on it.
  animfixture fix({figureentry({5, 7, -3}, {0, 256, 0})});
  loadfigure();
  actor &a = playing(fix, 2, 0, 0, 0);
  auto around = [](const std::array<float, 3> &p) { return std::array<float, 3>{p[0] - 5, p[1] - 7, p[2] + 3}; };
  std::array<float, 3> head = around(cached(a, fp_head));
  expectnear(head, resthead, "the head stands over the root");
  // The stick heel (30, 60 across the ice from the root) turned a quarter:
  // its height kept, its across and ahead exchanged.
  std::array<float, 3> heel = around(cached(a, fp_stikheel));
  EXPECT_NEAR(heel[1], reststikheel[1], 1e-3f);
  EXPECT_NEAR(std::fabs(heel[0]), 60, 1e-2f);
  EXPECT_NEAR(std::fabs(heel[2]), 30, 1e-2f);
  // The skates turned with it: 20 apart, now along z.
  std::array<float, 3> l = around(cached(a, fp_lankle)), r = around(cached(a, fp_rankle));
  EXPECT_NEAR(std::fabs(l[2] - r[2]), 20, 1e-2f);
  EXPECT_NEAR(l[0] - r[0], 0, 1e-2f);
  EXPECT_NEAR(l[1], restlankle[1], 1e-3f);
}

TEST_F(figurepointsfixture, PointsArePosedOnceATick) {
  animfixture fix({figureentry({0, 0, 0}, {0, 0, 0}), figureentry({0, 40, 0}, {0, 0, 0})});
  loadfigure();
  actor &a = playing(fix, 4, 0, 0, 0);
  expectnear(cached(a, fp_head), resthead, "posed");
  EXPECT_NE(actormotion(&a).flags & mf_posed, 0u);
  // Another animation in the same tick: the points stay those of the tick.
  animslots[4] = -1;
  animrequest q = fix.request(1);
  startanim(&animslots[4], &q);
  animat(animslots[4])->weight = 1.0f;
  expectnear(cached(a, fp_head), resthead, "cached");
  // The next tick clears the mark: posed anew.
  actormotion(&a).flags &= ~mf_posed;
  expectnear(cached(a, fp_head), {0, 210, 0}, "the next tick");
}

TEST_F(figurepointsfixture, WithoutAFigureSkeletonThePointsKeepWhatTheyHold) {
  animfixture fix({figureentry({0, 40, 0}, {0, 0, 0})});
  actor &a = playing(fix, 5, 0, 0, 0);
  EXPECT_FALSE(hasfigurepoints(&a));
  figurepoints[5][fp_stikheel] = {1, 2, 3};
  expectnear(cached(a, fp_stikheel), {1, 2, 3}, "as set");
  // A skeleton without the joint leaves that point alone as well.
  skelwfile file = skelfigure();
  file.joints[11].name = "blade";
  loadfigure(file);
  actormotion(&a).flags &= ~mf_posed;
  expectnear(cached(a, fp_stikheel), {1, 2, 3}, "no stick-heel joint");
  expectnear(cached(a, fp_head), {0, 210, 0}, "the head posed");
}

TEST_F(figurepointsfixture, TheLineRulesReadTheSkates) {
  // Facing +x, the skates stand 10 either side of the actor along z; the
  // far edge of a line at 800 lies at 822.
  animfixture fix({figureentry({0, 0, 0}, {0, 0, 0})});
  struct row {
    float z;
    bool skeleton;
    int32_t past;
  };
  const row rows[] = {
      {827, false, 1},  // without a figure: the actor's own point is past
      {827, true, 0},   // the skate 10 behind is not
      {833, true, 1},   // both skates past
      {833, false, 1},
      {815, false, 0},
  };
  for (const row &r : rows) {
    if (r.skeleton && figure == nullptr) loadfigure();
    if (!r.skeleton) setfigureskeleton(nullptr);
    if (r.skeleton) setfigureskeleton(figure);
    actor &a = playing(fix, 2, 0, r.z, 0x4000);
    a.flags |= af_attackplus;
    EXPECT_EQ(skatespastline(&a, 800, 1), r.past) << r.z << (r.skeleton ? " posed" : " own point");
  }
}

TEST_F(figurepointsfixture, AFigureWhoseHeadIsLowIsDodged) {
  // A skater at speed heads straight at a player standing (head 170) or
  // crouched (the root 60 down: head 110).
  animfixture fix({figureentry({0, 0, 0}, {0, 0, 0}), figureentry({0, -60, 0}, {0, 0, 0})});
  loadfigure();
  struct row {
    int32_t entry;
    int32_t dodged;
  };
  for (const row &r : {row{0, 0}, row{1, 1}}) {
    actor &a = actors[2];
    a.active = 1;
    a.position = 2;
    a.fx = a.fz = 0;
    a.heading = a.facing = 0;
    a.speed = 8.0f;
    syncactorpos(&a);
    animslots[2] = -1;
    objectiveflags(&a) = 0;
    actor &b = playing(fix, 8, 0, 100, 0x8000);
    animslots[8] = -1;
    animrequest q = fix.request(r.entry);
    startanim(&animslots[8], &q);
    animat(animslots[8])->weight = 1.0f;
    actormotion(&b).flags &= ~mf_posed;
    EXPECT_EQ(dodgecontact(&a, &b), r.dodged) << r.entry;
  }
}

// A whole match poses its players headless: the harness gives the figures
// the synthetic skeleton, so a player's stick heel stands ahead of him.
TEST(figurepointsmatch, AHarnessMatchPosesItsPlayers) {
  harnessstart();
  harnessrun(scriptedtick, {}, 40);
  ASSERT_NE(figureskeleton(0), nullptr);
  EXPECT_EQ(stikheeljoint, 11);
  int32_t posed = 0;
  for (int32_t i = 1; i < 6; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0 || animslots[size_t(i)] < 0) continue;
    float p[3];
    figurepointcached(&a, fp_stikheel, p);
    if (std::hypot(p[0], p[2]) > 30.0f) posed++;
  }
  EXPECT_GT(posed, 0);
  harnessstop();
  EXPECT_EQ(figureskeleton(0), nullptr) << "the harness frees its skeleton";
}

// With the referee's pose word set, refilling the teams brings every
// figure's pose up to date with its actor's animation at once.
TEST(figurepointsmatch, RefillingTheTeamsPosesTheFigures) {
  harnessstart();
  harnessrun(scriptedtick, {}, 40);
  buildfigures(42, nullptr, 0);
  const actor &a = actors[1];
  ASSERT_NE(a.active, 0);
  ASSERT_GE(a.figure, 0);
  ASSERT_GE(animslots[1], 0);
  float *pose = figurepose(a.figure);
  ASSERT_NE(pose, nullptr);
  std::fill(pose, pose + 6, 12345.0f);
  const int16_t kept = refereeposeword();
  setrefereeposeword(-1);
  refillteams();
  EXPECT_EQ(pose[3], 12345.0f) << "no pose word: the figures keep their poses";
  setrefereeposeword(0);
  refillteams();
  EXPECT_NE(pose[3], 12345.0f);
  setrefereeposeword(kept);
  freefigures();
  harnessstop();
}

// The boards' look at the stick heel takes the tick's pose without placing
// its points: a heel it calls surely inside is inside, and the points placed
// later are exactly those a first look would have placed, even after the
// animation changed in the same tick.
TEST_F(figurepointsfixture, TheBoardsLookTakesThePoseAndPlacesItLater) {
  constexpr float W = 2040, L = 4800, corner = 960;
  animfixture fix({figureentry({0, 0, 0}, {0, 0, 0}), figureentry({20, -40, 10}, {100, 30, -200}),
                   figureentry({0, 40, 0}, {0, 0, 0})});
  loadfigure();
  struct row {
    int32_t entry;
    float x, z;
    int32_t facing;
    bool inside;
  };
  const row rows[] = {
      {0, 0, 0, 0, true},          {1, 500, -3000, 0x2000, true}, {1, 1400, 0, 0x4000, true},
      {0, 1990, 0, 0x4000, false},  // the heel may reach the side boards
      {1, 0, 4790, 0, false},       // the end boards
      {0, 1500, 4200, 0x6000, false},  // the corner
  };
  for (const row &r : rows) {
    actor &a = playing(fix, 3, r.x, r.z, r.facing);
    animslots[3] = -1;
    animrequest q = fix.request(r.entry);
    startanim(&animslots[3], &q);
    animat(animslots[3])->weight = 1.0f;
    actormotion(&a).flags &= ~mf_posed;
    ASSERT_TRUE(posefigurepoints(&a));
    std::array<std::array<float, 3>, skeletonpoints> eager = figurepoints[3];
    figurepoints[3] = {};
    EXPECT_EQ(stickheelsurelyinside(&a, W, L, corner), r.inside) << r.x << ", " << r.z;
    EXPECT_NE(actormotion(&a).flags & mf_posed, 0u) << "the pose is the tick's";
    EXPECT_FALSE(stickheelsurelyinside(&a, W, L, corner)) << "taken once a tick";
    // Another animation in the same tick does not move the taken points.
    animslots[3] = -1;
    animrequest other = fix.request(2);
    startanim(&animslots[3], &other);
    animat(animslots[3])->weight = 1.0f;
    for (int32_t p = 0; p < skeletonpoints; p++) {
      std::array<float, 3> got = cached(a, p);
      for (int32_t k = 0; k < 3; k++) EXPECT_EQ(got[size_t(k)], eager[size_t(p)][size_t(k)]) << p << " [" << k << "]";
    }
    float heel[3];
    figurepointpos(&a, fp_stikheel, heel);
    float hx = std::fabs(heel[0]), hz = std::fabs(heel[2]);
    if (r.inside) {
      EXPECT_TRUE((hx < W - corner && hz < L) || (hz < L - corner && hx < W)) << hx << ", " << hz;
    }
  }
}
