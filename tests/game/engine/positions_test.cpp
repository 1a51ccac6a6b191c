// Zone flags, play-position swaps, manpower and the lane and cut-off geometry
// of the skaters.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/positions.h"
#include "engine/actors.h"
#include "engine/skate.h"
#include "matchworld.h"

namespace {

struct positionsfixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    for (int32_t i = 0; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      a.active = 1;
      a.ownteam = i >= 6 ? 1 : 0;
      a.oppteam = a.ownteam ^ 1;
      a.position = int16_t(i % 6);
      a.homeposition = a.position;
      a.flags = i >= 6 ? af_away : af_attackplus;
      teams[size_t(a.ownteam)].positionactor[size_t(i % 6)] = uint8_t(i);
    }
    for (matchteam &t : teams) {
      t.onice = 6;
      t.goalieslot = 0;
    }
  }
  static actor &at(int32_t i, int32_t x, int32_t z) {
    actor &a = actors[size_t(i)];
    a.x = x, a.z = z;
    a.fx = float(x), a.fz = float(z);
    return a;
  }
};

TEST_F(positionsfixture, ZoneAndDepthByAttackFrameDepth) {
  ASSERT_EQ(rink.blueline, 1412);
  ASSERT_EQ(rink.goalline, 4272);
  struct row {
    int32_t z;
    int32_t zone;
  };
  constexpr row rows[] = {
      {1412, 0x11},          // on the attacked blue line: offensive, near
      {1412 + 719, 0x11},
      {1412 + 720, 0x21},
      {4272 - 193, 0x21},
      {4272 - 192, 0x41},    // at the goal line and beyond
      {4700, 0x41},
      {1411, 0x12},          // neutral, near the offensive blue line
      {1412 - 480, 0x12},
      {1412 - 481, 0x22},
      {-1412 + 480, 0x22},
      {-1412 + 479, 0x42},   // near the own blue line
      {-1412, 0x42},
      {-1413, 0x14},         // defensive, near the blue line
      {-1412 - 720, 0x14},
      {-1412 - 721, 0x24},
      {192 - 4272, 0x24},
      {192 - 4273, 0x44},    // at or behind the own goal line
  };
  for (const row &r : rows) {
    actor &home = at(3, 0, r.z);
    updatezoneflags(&home);
    EXPECT_EQ(home.zoneflags & 0xFF, r.zone) << "z " << r.z;
    // The away team attacks the negative end: the same spot mirrored.
    actor &away = at(9, 0, -r.z);
    updatezoneflags(&away);
    EXPECT_EQ(away.zoneflags & 0xFF, r.zone) << "mirrored z " << r.z;
  }
}

TEST_F(positionsfixture, LateralBandByAttackFrameX) {
  int32_t hw = rink.halfwidth;
  struct row {
    int32_t x;
    int32_t band;
  };
  const row rows[] = {{-hw / 2 - 1, 0x04}, {-hw / 2, 0x02}, {0, 0x02}, {hw / 2 - 1, 0x02}, {hw / 2, 0x01}};
  for (const row &r : rows) {
    actor &home = at(4, r.x, 0);
    updatezoneflags(&home);
    EXPECT_EQ(home.zoneflags >> 8, r.band) << "x " << r.x;
    actor &away = at(10, -r.x, 0);
    updatezoneflags(&away);
    EXPECT_EQ(away.zoneflags >> 8, r.band) << "mirrored x " << r.x;
  }
}

TEST_F(positionsfixture, TakePositionSwapsWithTheHolder) {
  actor &d = actors[1];
  actor &c = actors[4];
  EXPECT_EQ(takeposition(&d, 4), 4);
  EXPECT_EQ(d.homeposition, 4);
  EXPECT_EQ(c.homeposition, 1);
  EXPECT_EQ(teams[0].positionactor[4], 1);
  EXPECT_EQ(teams[0].positionactor[1], 4);
  // Roster positions never change.
  EXPECT_EQ(d.position, 1);
  EXPECT_EQ(c.position, 4);
  // Already playing it: its own index, nothing changes.
  EXPECT_EQ(takeposition(&d, 4), 1);
  EXPECT_EQ(c.homeposition, 1);
  // And back.
  EXPECT_EQ(takeposition(&d, 1), 4);
  EXPECT_EQ(d.homeposition, 1);
  EXPECT_EQ(c.homeposition, 4);
  EXPECT_EQ(teams[0].positionactor[1], 1);
  EXPECT_EQ(teams[0].positionactor[4], 4);
}

TEST_F(positionsfixture, TakePositionLeavesGoalieAndOtherTeamAlone) {
  actor &g = actors[6];
  EXPECT_EQ(takeposition(&g, 3), 6);
  EXPECT_EQ(g.homeposition, 0);
  EXPECT_EQ(actors[9].homeposition, 3);
  EXPECT_EQ(teams[1].positionactor[3], 9);
  // Nobody plays the position: the actor takes it and answers itself.
  actors[11].position = -1;
  actors[11].homeposition = -1;
  EXPECT_EQ(takeposition(&actors[8], 5), 8);
  EXPECT_EQ(actors[8].homeposition, 5);
  EXPECT_EQ(teams[1].positionactor[5], 8);
  // The home team is untouched.
  for (int32_t i = 0; i < 6; i++) EXPECT_EQ(actors[size_t(i)].homeposition, i);
}

TEST_F(positionsfixture, DefencePartnerAndLookups) {
  EXPECT_EQ(defencepartner(&actors[1]), &actors[2]);
  EXPECT_EQ(defencepartner(&actors[8]), &actors[7]);
  EXPECT_EQ(defencepartner(&actors[3]), nullptr);  // a forward
  actors[2].active = 0;
  EXPECT_EQ(defencepartner(&actors[1]), nullptr);
  takeposition(&actors[4], 2);  // the centre plays right defence
  EXPECT_EQ(defencepartner(&actors[1]), &actors[4]);
  EXPECT_EQ(findbyplayposition(&teams[0], 2), &actors[4]);
  EXPECT_EQ(findbyposition(&teams[0], 4), &actors[4]);
  EXPECT_EQ(findbyposition(&teams[0], 2), nullptr);  // inactive
  actors[10].position = -1;
  EXPECT_EQ(findbyplayposition(&teams[1], 4), nullptr);
}

TEST_F(positionsfixture, Manpower) {
  struct row {
    int16_t homeonice, homegoalie, awayonice, awaygoalie;
    int32_t homeshort, homepower, awayshort, awaypower;
  };
  constexpr row rows[] = {
      {6, 0, 6, 0, 0, 0, 0, 0},    // even strength
      {6, 0, 5, 0, 0, 1, 1, 0},    // 5 against 4
      {5, 0, 4, 0, 0, 0, 1, 0},    // 4 against 3: no power play, 3 is short
      {6, -1, 5, 0, 0, 1, 1, 0},   // a pulled goalie: the sixth skater counts
      {6, -1, 6, 0, 0, 0, 0, 0},   // 6 against 5 skaters
      {4, 0, 5, 0, 1, 0, 0, 0},    // 3 against 4
  };
  for (const row &r : rows) {
    teams[0].onice = r.homeonice, teams[0].goalieslot = r.homegoalie;
    teams[1].onice = r.awayonice, teams[1].goalieslot = r.awaygoalie;
    EXPECT_EQ(isshorthanded(&teams[0]), r.homeshort) << r.homeonice << " " << r.awayonice;
    EXPECT_EQ(haspowerplay(&teams[0]), r.homepower) << r.homeonice << " " << r.awayonice;
    EXPECT_EQ(isshorthanded(&teams[1]), r.awayshort) << r.homeonice << " " << r.awayonice;
    EXPECT_EQ(haspowerplay(&teams[1]), r.awaypower) << r.homeonice << " " << r.awayonice;
  }
}

TEST(positionsgeometry, SegmentHelpers) {
  const float a[2] = {0, 0}, b[2] = {100, 0}, p[2] = {25, 40};
  EXPECT_FLOAT_EQ(distsq(a, p), 25 * 25 + 40 * 40);
  EXPECT_FLOAT_EQ(segmentparam(a, b, p), 0.25f);
  EXPECT_FLOAT_EQ(segmentparam(b, a, p), 0.75f);
  EXPECT_FLOAT_EQ(segmentparam(a, a, p), 0.0f);  // no length: no division by zero
  float out[2];
  lerppoint(a, b, out, 0.25f);
  EXPECT_FLOAT_EQ(out[0], 25.0f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
}

TEST(positionsgeometry, CutPointTakesBothEndsOfTheSegment) {
  struct row {
    float ox, oz;
    int32_t found;
    int32_t tx, tz;
  };
  constexpr row rows[] = {
      {40.4f, 90, 1, 40, 0},    // beside the middle: the foot, rounded
      {0, -50, 1, 0, 0},        // t = 0
      {100, 70, 1, 100, 0},     // t = 1
      {-0.5f, 10, 0, -1, -1},   // just before the start
      {100.5f, 10, 0, -1, -1},  // just past the end
  };
  for (const row &r : rows) {
    actor a{}, other{};
    a.fx = 0, a.fz = 0;
    other.fx = r.ox, other.fz = r.oz;
    const float point[2] = {100, 0};
    movegoal order;
    order.point = {-1, -1};
    EXPECT_EQ(cutpoint(&a, point, &other, &order), r.found) << r.ox;
    EXPECT_EQ(order.point[0], r.tx) << r.ox;
    EXPECT_EQ(order.point[1], r.tz) << r.ox;
  }
}

TEST(positionsgeometry, ProjectOnLine) {
  struct row {
    float px, pz, dx, dz;
    float t, cx, cz, offset;
  };
  constexpr row rows[] = {
      {30, 40, 0, 10, 4.0f, 0, 40, 30},       // four steps along, 30 aside
      {10, 0, 2, 0, 5.0f, 10, 0, 0},          // on the line
      {-30, 40, 0, -10, 0.0f, 0, 0, 50},      // behind the start: the start
      {3, 4, 0, 0, -1.0f, 0, 0, 5},           // no direction
  };
  for (const row &r : rows) {
    const float point[2] = {r.px, r.pz}, direction[2] = {r.dx, r.dz};
    float closest[2] = {99, 99}, offset = 99;
    EXPECT_FLOAT_EQ(projectonline(point, direction, closest, &offset), r.t) << r.px << "," << r.pz;
    EXPECT_FLOAT_EQ(closest[0], r.cx);
    EXPECT_FLOAT_EQ(closest[1], r.cz);
    EXPECT_FLOAT_EQ(offset, r.offset);
  }
}

TEST(positionsgeometry, InterceptPointIsLimitedToTheSegment) {
  struct row {
    int32_t ax, az;
    int32_t fx, fz, tx, tz;
    float t;
    int32_t ox, oz;
  };
  constexpr row rows[] = {
      {50, 300, 0, 0, 200, 0, 0.25f, 50, 0},    // foot inside
      {-80, 10, 0, 0, 200, 0, 0.0f, 0, 0},      // before the start
      {900, -5, 0, 0, 200, 0, 1.0f, 200, 0},    // past the end
      {7, 7, 100, 50, 100, 50, 1.0f, 100, 50},  // an empty segment
      {1, 0, 0, 0, 3, 3, 1.0f / 6.0f, 1, 1},    // rounded: (0.5, 0.5)
  };
  for (const row &r : rows) {
    actor a{};
    a.x = r.ax, a.z = r.az;
    const int32_t from[2] = {r.fx, r.fz}, to[2] = {r.tx, r.tz};
    int32_t out[2] = {-1, -1};
    EXPECT_FLOAT_EQ(interceptpoint(&a, from, to, out), r.t) << r.ax << "," << r.az;
    EXPECT_EQ(out[0], r.ox);
    EXPECT_EQ(out[1], r.oz);
  }
}

TEST_F(positionsfixture, LaneNearNet) {
  int32_t g = rink.goalline;
  // A lane from the slot straight at the goal at the positive end.
  actor &a = at(3, 0, g - 1200);
  actor &b = at(4, 0, g - 600);
  EXPECT_EQ(lanenearnet(&a, &b, 0, 1, 0), 1);
  // The whole line counts, not only the part ahead of a.
  EXPECT_EQ(lanenearnet(&b, &a, 0, 1, 0), 1);
  // A slanted lane through the goal at the positive end; without the z flag
  // the goal at the negative end is meant and the same lane misses it.
  at(3, 600, g - 1200);
  at(4, 300, g - 600);
  EXPECT_EQ(lanenearnet(&a, &b, 0, 1, 0), 1);
  EXPECT_EQ(lanenearnet(&a, &b, 0, 0, 0), 0);
  at(3, 0, g - 1200);
  // Sideways across the slot: the goal lies 1200 from the line.
  at(4, 600, g - 1200);
  EXPECT_EQ(lanenearnet(&a, &b, 1000, 1, 0), 0);
  EXPECT_EQ(lanenearnet(&a, &b, 1100, 1, 0), 1);
  // Mirrored the same pair points at the negative end: flag z clear then flips it back.
  at(3, 0, 1200 - g);
  at(4, 0, 600 - g);
  EXPECT_EQ(lanenearnet(&a, &b, 0, 1, 1), 1);
  EXPECT_EQ(lanenearnet(&a, &b, 0, 0, 0), 1);
}

}  // namespace
