// Blocking: the block line and its point, the blocker's situation on it, the
// block request's results and team play 1's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/blocks.h"
#include "ai/playutil.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/pass.h"
#include "engine/shoot.h"

namespace {

struct blockscene : aiscenetest {
  void SetUp() override {
    aiscenetest::SetUp();
    aispies.skateforward = false;
    for (int32_t i = 0; i < playercount; i++) placeactor(i, -1500 + 300 * (i % 6), i < 6 ? 3000 : -3000);
    givepuck(-1);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    setgameclock(100000);
  }
  void TearDown() override {
    shotflags = 0;
    aiscenetest::TearDown();
  }
  // A loose puck at (x, z) travelling along the heading.
  static void puck(int32_t x, int32_t z, int32_t heading) {
    actor &p = placeactor(puckindex, x, z);
    p.heading = int16_t(heading);
    p.speed = 40.0f;
  }
  static actor &blocker(int32_t x, int32_t z, int32_t facing) {
    actor &a = placeactor(1, x, z);
    a.facing = int16_t(facing);
    return a;
  }
};

}  // namespace

TEST_F(blockscene, LineFootPointAndItsLimits) {
  puck(0, 0, 0);
  actor &t = placeactor(4, 0, 1000);
  struct row {
    int32_t x, z;
    int32_t dist;
    float t, pointz;
  } rows[] = {
      {100, 500, 100, 0.5f, 500.0f}, {50, 50, 50, 0.05f, 150.0f}, {-30, 900, 30, 0.9f, 800.0f},
      {0, 100, 0, 0.1f, 100.0f},     {0, 850, 0, 0.85f, 850.0f},  {20, -200, 20, -0.2f, 150.0f},
  };
  for (const row &r : rows) {
    actor &a = blocker(r.x, r.z, 0);
    blockline(&a, &t);
    EXPECT_EQ(aim.blockdist, r.dist) << r.x << "," << r.z;
    EXPECT_FLOAT_EQ(aim.blockt, r.t) << r.x << "," << r.z;
    EXPECT_FLOAT_EQ(aim.blockx, 0.0f);
    EXPECT_FLOAT_EQ(aim.blockz, r.pointz) << r.x << "," << r.z;
  }
  // The puck on its target: a line of no length takes t = 0, never a NaN.
  placeactor(4, 0, 0);
  actor &a = blocker(60, 80, 0);
  blockline(&a, &t);
  EXPECT_EQ(aim.blockt, 0.0f);
  EXPECT_EQ(aim.blockdist, 100);
  EXPECT_FLOAT_EQ(aim.blockx, 0.0f);
  EXPECT_FLOAT_EQ(aim.blockz, 0.0f);
}

TEST_F(blockscene, SituationOnTheLine) {
  // The puck at the centre travels toward -z; the target lies 1000 down the rink.
  actor &t = placeactor(4, 0, -1000);
  struct row {
    const char *what;
    int32_t x, z, facing;
    bool held;
    uint8_t code;
  } rows[] = {
      {"on the lane", 30, -500, 0, false, bc_onlane},
      {"near the lane", 100, -500, 0, false, bc_near},
      {"at the edge", 240, -500, 0, false, bc_edge},
      {"too far", 241, -500, 0, false, bc_none},
      {"facing with the puck", 30, -500, 0x8000, false, bc_none},
      {"within the facing tolerance", 30, -500, 2730, false, bc_onlane},
      {"beyond the tolerance", 30, -500, 2731, false, bc_none},
      {"beyond the target", 30, -1200, 0, false, bc_beyond},
      {"close to the puck", 30, -50, 0, false, bc_edge},
      {"held: facing the target", 30, -500, 0x8000, true, bc_onlane},
      {"held: facing away", 30, -500, 0, true, bc_none},
      {"held: beyond the target", 30, -1200, 0, true, bc_edge},
  };
  for (const row &r : rows) {
    puck(0, 0, 0x8000);
    givepuck(r.held ? 9 : -1);
    actor &a = blocker(r.x, r.z, r.facing);
    blockline(&a, &t);
    EXPECT_EQ(blocksituation(&a, &t), r.code) << r.what;
  }
}

TEST_F(blockscene, RequestResults) {
  int32_t gl = rink.goalline;
  // A shot is pending; the loose puck comes down toward the home net.
  struct row {
    const char *what;
    int32_t puckz;
    int32_t kind, options;
    int32_t x, z;
    int16_t result;
    bool teamplay, blockrow;
  } rows[] = {
      {"outside the defensive zone", -1000, bk_shotlane | bk_loose, 0x02, 150, -3300, br_impossible, false, false},
      {"no block level", -2500, bk_shotlane | bk_loose, 0x00, 150, -3300, br_nolevel, false, false},
      {"within the level: blocks", -2500, bk_shotlane | bk_loose, 0x02, 150, -3300, br_blocking, false, true},
      {"above the level: nothing", -2500, bk_shotlane | bk_loose, 0x01, 150, -3300, br_nothing, false, false},
      {"free: moves into the lane", -2500, bk_shotlane | bk_loose, bo_free | 0x01, 150, -3300, br_blocking, true,
       false},
      {"nothing to block", -2500, bk_passlane | bk_loose, 0x02, 150, -3300, br_impossible, false, false},
      {"nothing to block, at once", -2500, bk_passlane | bk_loose, bo_now, 150, -3300, br_blocking, false, true},
  };
  for (const row &r : rows) {
    shotflags = sf_setup;
    passreq().state = 0;
    puck(0, r.puckz, 0x8000);
    actor &a = blocker(r.x, r.z, 0);
    a.teamplay = 0;
    a.hold = 0;
    playutil::setrequestkind(&a, 0);
    aispies.skates.clear();
    airequest order;
    order.kind = int16_t(r.kind);
    order.options = int16_t(r.options);
    EXPECT_EQ(requestblockpuck(&a, order), r.result) << r.what;
    EXPECT_EQ(order.result, r.result) << r.what;
    EXPECT_EQ(a.teamplay == 1, r.teamplay) << r.what;
    EXPECT_EQ(a.hold == 2, r.teamplay) << r.what;
    EXPECT_EQ(playutil::requestkind(&a) == ak_block, r.blockrow) << r.what;
    if (r.teamplay) {
      ASSERT_EQ(aispies.skates.size(), 1u) << r.what;
      const movegoal &o = aispies.skates.back().order;
      EXPECT_EQ(o.kind, 1);
      EXPECT_EQ(o.faceactor, puckactor);
      // The block point on the line from the puck to the net.
      EXPECT_EQ(o.point[0], 0);
      EXPECT_GT(o.point[1], -gl);
      EXPECT_LT(o.point[1], r.puckz);
    }
  }
}

TEST_F(blockscene, HumanBlockServesPassAndShotLanes) {
  // Kind 31, options 8: the human's block goes at once, toward the pending pass's receiver.
  passreq().state = ps_armed | ps_inflight;
  passreq().receiver = 10;
  puck(0, -2500, 0x8000);
  actor &a = blocker(100, -3000, 0);  // facing the puck up the rink
  EXPECT_EQ(requestblockpuck(&a, 31, 8), br_blocking);
  EXPECT_EQ(aiof(&a).blocktarget, 10);
  EXPECT_EQ(playutil::requestkind(&a), ak_block);
  EXPECT_EQ(aiof(&a).blockkind, 31);
  EXPECT_EQ(aiof(&a).blockoptions, 8);
  EXPECT_EQ(aiof(&a).blocktime, getgameclock());
}

TEST_F(blockscene, TeamPlayOneEndsWithTimeOrZone) {
  shotflags = sf_setup;
  puck(0, -2500, 0x8000);
  actor &a = blocker(150, -3300, 0);
  airequest order;
  order.kind = bk_shotlane | bk_loose;
  order.options = bo_free | 0x01;
  ASSERT_EQ(requestblockpuck(&a, order), br_blocking);
  ASSERT_EQ(a.teamplay, 1);
  // Still on: it keeps moving and holds the actor.
  advancegameclock(14985);
  tplayblockpuck(&a);
  EXPECT_EQ(a.teamplay, 1);
  EXPECT_EQ(a.hold, 3);
  advancegameclock(1);
  tplayblockpuck(&a);
  EXPECT_EQ(a.teamplay, 0);
  EXPECT_EQ(a.hold, 0);
  // Out of the zone it ends at once.
  setgameclock(100000);
  ASSERT_EQ(requestblockpuck(&a, order), br_blocking);
  puck(0, -1000, 0x8000);
  tplayblockpuck(&a);
  EXPECT_EQ(a.teamplay, 0);
  // So does a puck taken by a team-mate, and a loose puck nothing is aimed at.
  for (int32_t k = 0; k < 2; k++) {
    shotflags = sf_setup;
    puck(0, -2500, 0x8000);
    givepuck(-1);
    ASSERT_EQ(requestblockpuck(&a, order), br_blocking);
    if (k == 0)
      givepuck(2);
    else
      shotflags = 0;
    tplayblockpuck(&a);
    EXPECT_EQ(a.teamplay, 0) << k;
  }
}
