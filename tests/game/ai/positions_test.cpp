// Zone flags, play-position swaps, manpower and the lane and cut-off geometry
// of the skaters.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/positions.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/skate.h"
#include "engine/staterng.h"

namespace {

struct positionsfixture : aiscenetest {
  static actor &at(int32_t i, int32_t x, int32_t z) { return placeactor(i, x, z); }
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
  EXPECT_EQ(findbyposition(0, 4), &actors[4]);
  EXPECT_EQ(findbyposition(0, 2), nullptr);  // inactive
  EXPECT_EQ(findbyposition(1, 2), &actors[8]);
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
  // A segment of no length has no projection: no answer, the order untouched.
  actor a{}, other{};
  a.fx = 50, a.fz = 60;
  other.fx = 50, other.fz = 60;
  const float same[2] = {50, 60};
  movegoal order;
  order.point = {-1, -1};
  EXPECT_EQ(cutpoint(&a, same, &other, &order), 0);
  EXPECT_EQ(order.point[0], -1);
  EXPECT_EQ(order.point[1], -1);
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

TEST_F(positionsfixture, ZoneChangeOfTheHolderStampsTheTeamAtSkillLevelZero) {
  teamai &t = teamaiof(0);
  t.zonetimestamp = -5;
  t.possessiontime = 600;
  mstate.secondsleft = 580;
  actor &c = at(4, 0, 0);
  givepuck(4);
  updatezoneflags(&c);  // the first flags differ from the cleared ones
  EXPECT_EQ(t.zonetimestamp, 580);
  t.zonetimestamp = -5;
  updatezoneflags(&c);  // unchanged
  EXPECT_EQ(t.zonetimestamp, -5);
  at(4, 0, 2000);
  mstate.secondsleft = 560;  // 40 seconds into the possession
  updatezoneflags(&c);
  EXPECT_EQ(t.zonetimestamp, -5);
  t.possessiontime = 580;
  at(4, 0, 0);
  updatezoneflags(&c);
  EXPECT_EQ(t.zonetimestamp, 560);
  // Only at skill level 0.
  gdput32(gd_options, 1u << 14);
  at(4, 0, 2000);
  t.zonetimestamp = -5;
  updatezoneflags(&c);
  EXPECT_EQ(t.zonetimestamp, -5);
}

TEST_F(positionsfixture, EverySystemThatFixesPositionsRefusesASwap) {
  const int32_t fixing[] = {sys_neutraldefence2, sys_offence4, sys_neutral1, sys_breakout1, sys_breakout2,
                            sys_breakout3, sys_breakout4, sys_breakout5};
  for (int32_t system : fixing) {
    teamaiof(0).currentsystem = system;
    EXPECT_EQ(takeposition(&actors[1], 4), -1) << system;
    EXPECT_EQ(actors[1].homeposition, 1);
    EXPECT_EQ(actors[4].homeposition, 4);
    EXPECT_EQ(teams[0].positionactor[1], 1);
    EXPECT_EQ(teams[0].positionactor[4], 4);
    // The goalie plays no position of the system: his own index.
    EXPECT_EQ(takeposition(&actors[0], 3), 0) << system;
    // A player out of play is not held by the system.
    actors[3].flags2 |= af2_outofplay;
    EXPECT_EQ(takeposition(&actors[3], 5), 5) << system;
    takeposition(&actors[3], 3);
    actors[3].flags2 = 0;
  }
  // Another system, or a system number beyond the catalogue, fixes nothing.
  for (int32_t system : {int32_t(sys_offence1), int32_t(sys_coverage3), 200, -7}) {
    teamaiof(0).currentsystem = system;
    EXPECT_EQ(takeposition(&actors[1], 4), 4) << system;
    takeposition(&actors[1], 1);
  }
}

TEST_F(positionsfixture, TheCarrierSwapOfADefenderAndItsUndo) {
  int32_t g = rink.goalline, blue = rink.blueline;
  ASSERT_EQ(g, 4272);
  int32_t line = blue + (g - blue) / 4;
  EXPECT_EQ(line, 2127);
  actor &d = at(1, 0, line - 1);
  carrierswap(&d);
  EXPECT_EQ(d.homeposition, 1);  // not deep enough yet
  at(1, 0, line);
  carrierswap(&d);
  // In the middle: the centre's place; the centre covers for him.
  EXPECT_EQ(d.homeposition, 4);
  EXPECT_EQ(actors[4].homeposition, 1);
  EXPECT_EQ(currentstate(&actors[4]), bs_covero);
  EXPECT_EQ(d.partner, 4);
  EXPECT_EQ(actors[4].partner, 1);

  // A team-mate in the chase undoes the swap.
  clearaiscene();
  aiteamsonice();
  actor &e = at(2, -800, line);  // left third: the left wing's place
  actors[3].ring[actors[3].ringtop] = bs_nearest;
  carrierswap(&e);
  EXPECT_EQ(e.homeposition, 2);
  EXPECT_EQ(actors[3].homeposition, 3);
  EXPECT_EQ(e.partner, -1);
  // Out of play, likewise.
  actors[3].ring[actors[3].ringtop] = bs_wingo;
  actors[3].flags2 |= af2_outofplay;
  carrierswap(&e);
  EXPECT_EQ(e.homeposition, 2);
  actors[3].flags2 = 0;
  carrierswap(&e);
  EXPECT_EQ(e.homeposition, 3);
  EXPECT_EQ(currentstate(&actors[3]), bs_covero);

  // An away defender swaps in his own attack frame.
  actor &f = at(7, 800, -line);  // x' = -800: the left third
  carrierswap(&f);
  EXPECT_EQ(f.homeposition, 3);
  // The power-play systems and offence 1 veto it.
  for (int32_t system : {int32_t(sys_powerplay1), int32_t(sys_powerplay3), int32_t(sys_offence1)}) {
    clearaiscene();
    aiteamsonice();
    teamaiof(0).currentsystem = system;
    actor &h = at(1, 0, line);
    carrierswap(&h);
    EXPECT_EQ(h.homeposition, 1) << system;
  }
}

TEST_F(positionsfixture, ACarryingForwardTakesTheLaneHeIsIn) {
  int32_t hw = rink.halfwidth;
  struct row {
    int32_t x;
    int16_t onice;
    int16_t want;
  };
  const row rows[] = {
      // Players on the ice include the goalie: 5 is four skaters.
      {-hw / 3 - 1, 6, 3}, {-hw / 3, 6, 4}, {hw / 3 + 1, 6, 5}, {hw / 3, 6, 4},
      {hw / 3 + 1, 5, 4},  {-hw / 3 - 1, 5, 3}, {-hw / 3 - 1, 4, 4},
  };
  for (const row &r : rows) {
    clearaiscene();
    aiteamsonice();
    teams[0].onice = r.onice;
    actor &c = at(4, r.x, 0);
    carrierswap(&c);
    EXPECT_EQ(c.homeposition, r.want) << r.x << " " << r.onice;
  }
}

TEST_F(positionsfixture, TheDefencePairIsPutInOrderOnce) {
  // Side by side at equal x: the left defender is on the wrong side.
  at(1, 100, -2000);
  at(2, 100, -2000);
  EXPECT_EQ(defencepairorder(&actors[1]), 1);
  EXPECT_EQ(actors[1].homeposition, 2);
  EXPECT_EQ(actors[2].homeposition, 1);
  EXPECT_EQ(teamaiof(0).aiflags & tf_pairchecked, 0);
  // The next call finds the pair in order and stops checking it.
  EXPECT_EQ(defencepairorder(&actors[1]), 0);
  EXPECT_NE(teamaiof(0).aiflags & tf_pairchecked, 0);
  EXPECT_EQ(actors[1].homeposition, 2);
  at(2, 500, -2000);  // out of order again, but no longer checked
  EXPECT_EQ(defencepairorder(&actors[1]), 0);
  EXPECT_EQ(defencepairorder(&actors[2]), 0);
  EXPECT_EQ(actors[1].homeposition, 2);
  // The velocity predicts the lateral place; away players in their own frame
  // (x' = -x).  Player 8 plays right: at x = -100 he is on the right, but
  // skating toward +x he will be at 200, left of his partner.
  placeactor(7, -100, 2000);
  placeactor(8, -100, 2000, 300 * 2048, 0);
  actors[7].x = 0;  // the partner at x' = 0
  EXPECT_EQ(defencepairorder(&actors[8]), 1);
  EXPECT_EQ(actors[8].homeposition, 1);
  EXPECT_EQ(actors[7].homeposition, 2);
  // No partner, or the power-play system 2: nothing, and 0.
  clearaiscene();
  aiteamsonice();
  actors[2].active = 0;
  EXPECT_EQ(defencepairorder(&actors[1]), 0);
  EXPECT_NE(teamaiof(0).aiflags & tf_pairchecked, 0);
  clearaiscene();
  aiteamsonice();
  teamaiof(0).currentsystem = sys_powerplay2;
  at(1, 100, 0);
  at(2, 0, 0);
  EXPECT_EQ(defencepairorder(&actors[1]), 0);
  EXPECT_EQ(teamaiof(0).aiflags & tf_pairchecked, 0);
}

TEST_F(positionsfixture, FindBlocker) {
  EXPECT_EQ(findblocker(0), nullptr);
  actors[9].teamplay = tp_blockpuck;
  EXPECT_EQ(findblocker(1), &actors[9]);
  steerfields s = loadsteer(&actors[3]);
  s.status = ak_block;
  storesteer(&actors[3], s);
  EXPECT_EQ(findblocker(0), &actors[3]);
  // Never the goalie.
  actors[6].teamplay = tp_blockpuck;
  EXPECT_EQ(findblocker(1), &actors[9]);
}

}  // namespace
