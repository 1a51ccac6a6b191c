// The body-part order by quadrant and the turn count of shadow polygons.
#include "present/figureparts.h"

#include <gtest/gtest.h>

#include "present/figure.h"

namespace {

// The quadrant comes from bearing minus facing, wrapped to 16 bits, with 0x4000 to a quarter turn.
// Each quadrant is centred on its quarter, so the change falls at the odd eighths.
TEST(figureparts_test, QuadrantIsTheBearingAgainstTheFacingToTheNearestQuarter) {
  struct quadcase {
    int32_t bearing, facing, quadrant;
  };
  // Difference 0x1FFF still rounds to 0 and 0x2000 goes to 1; 0xE000 is already back at 0. Bearing
  // 0 against facing 0x4000 gives -0x4000, which wraps to 0xC000, quadrant 3. Bearings outside 0
  // to 0xFFFF must wrap the same way.
  const quadcase cases[] = {
      {0, 0, 0},           {0x1FFF, 0, 0},      {0x2000, 0, 1},      {0x4000, 0, 1},
      {0x8000, 0, 2},      {0xC000, 0, 3},      {0xE000, 0, 0},      {0, 0x4000, 3},
      {0x10000, 0x8000, 2}, {-0x4000, 0x4000, 2}, {0x3000, 0x1000, 1}, {0x5FFF, 0x0000, 1},
  };
  for (const quadcase &c : cases) {
    figure f{};
    f.viewbearing = c.bearing;
    f.facing = c.facing;
    EXPECT_EQ(figurequadrant(f), c.quadrant) << std::hex << c.bearing << " " << c.facing;
  }
}

// The middle index is the quadrant and the last one the offset column that figurepartsort adds to
// a part's depth.
TEST(figureparts_test, OrderRowsKeepTheirOffsets) {
  // Spot checks across rows: the first and last columns of each quadrant.
  EXPECT_EQ(figurepartorder[0][1][0], -30);
  EXPECT_EQ(figurepartorder[0][1][13], 70);
  EXPECT_EQ(figurepartorder[0][3][9], -30);
  EXPECT_EQ(figurepartorder[1][0][11], 50);
  EXPECT_EQ(figurepartorder[1][3][4], 80);
  EXPECT_EQ(figurepartorder[1][1][9], 0);
}

// Points are x, y pairs and the expected counts are reversals of y around the closed outline. The
// bow tie's y runs 0, 10, 0, 10 and back to 0, which reverses four times.
TEST(figureparts_test, ConvexPolygonsTurnTwiceABowTieMore) {
  const float square[] = {0, 0, 10, 0, 10, 10, 0, 10};
  const float diamond[] = {5, 0, 10, 5, 5, 10, 0, 5};
  const float bowtie[] = {0, 0, 10, 10, 10, 0, 0, 10};
  const float zigzag[] = {0, 0, 5, 10, 10, 0, 15, 10, 20, 0, 10, 20};
  EXPECT_EQ(polyturns(4, square), 2);
  EXPECT_EQ(polyturns(4, diamond), 2);
  EXPECT_EQ(polyturns(4, bowtie), 4);
  EXPECT_GT(polyturns(6, zigzag), 2);
  // The x values go out and come back, yet y never changes, so the count is 0; a single point has
  // no edges to turn.
  const float flat[] = {0, 5, 10, 5, 20, 5};
  EXPECT_EQ(polyturns(3, flat), 0);
  EXPECT_EQ(polyturns(1, square), 0);
}

}  // namespace

namespace {

class figurepartsort_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // An identity map lets joint j be read straight from viewjoints[j], so the expected depths
    // follow from the joint number.
    for (int32_t j = 0; j < fj_count; j++) figurejointindex[size_t(j)] = j;
    f = figure{};
    f.flags = 2u << ff_modeshift;
    // Joint j sits at depth 1000 + 10 j (+0.4, rounded away).
    for (int32_t j = 0; j < figurejoints; j++) f.viewjoints[size_t(j)].z = 1000.4f + 10.0f * float(j);
  }
  // The map is global and outlives the fixture, so the identity mapping must not leak into later
  // tests.
  void TearDown() override { figurejointindex.fill(-1); }
  figure f{};
  std::array<figurepartentry, figurepartmax> list{};
};

int32_t depthof(int32_t joint) { return 1000 + 10 * joint; }

TEST_F(figurepartsort_test, KeysAreJointDepthsPlusTheQuadrantsOffsets) {
  f.flags |= ff_stick;
  f.viewbearing = 0x4000;  // quadrant 1
  const int32_t n = figurepartsort(f, 1, list, 0);
  ASSERT_EQ(n, 15);
  const std::array<int32_t, 14> &r = figurepartorder[0][1];
  const std::pair<int32_t, int32_t> want[] = {
      {fp_lowerleftarm, r[0] + depthof(fj_lwrist)},   {fp_upperleftarm, r[2] + depthof(fj_lelbow)},
      {fp_lowerrightarm, r[1] + depthof(fj_rwrist)},  {fp_upperrightarm, r[3] + depthof(fj_relbow)},
      {fp_lowerleftleg, r[6] + depthof(fj_lknee)},    {fp_upperleftleg, r[4] + depthof(fj_lhip)},
      {fp_lowerrightleg, r[7] + depthof(fj_rknee)},   {fp_upperrightleg, r[5] + depthof(fj_rhip)},
      {fp_head, depthof(fj_head)},                    {fp_torso, depthof(fj_back)},
      {fp_righthand, r[9] + depthof(fj_rwrist)},      {fp_lefthand, r[8] + depthof(fj_lwrist)},
      {fp_stick, (depthof(fj_stikbutt) + depthof(fj_stikheel)) / 2 + r[10]},
      {fp_rightfoot, r[13] + depthof(fj_rankle)},     {fp_leftfoot, r[12] + depthof(fj_lankle)},
  };
  for (int32_t i = 0; i < n; i++) {
    // Entries are compared by position, so the order in which parts are appended is checked too.
    EXPECT_EQ(list[size_t(i)].part, want[i].first) << i;
    // The key is twice the offset depth plus the figure number passed in. Depth 1050 with offset
    // -30 gives 1020, so 2041 for figure 1 and 2040 for figure 0.
    EXPECT_EQ(list[size_t(i)].key, 1 + 2 * want[i].second) << i;
  }
}

TEST_F(figurepartsort_test, GoaliesBenchFiguresAndLeftHandersDropOrMoveParts) {
  struct sortcase {
    uint32_t kindword, mode;
    bool stick;
    int32_t count;
  };
  // A skater in mode 2 has 14 parts, or 15 with the stick; the goalie bit takes two away, leaving
  // 13 with the stick and 12 without.
  const sortcase cases[] = {
      {0x00, 2, false, 14}, {0x00, 0, true, 13}, {0x01, 2, true, 13}, {0x01, 3, false, 12}, {0x40, 2, true, 15},
  };
  for (const sortcase &c : cases) {
    f.kindword = c.kindword;
    f.flags = (c.mode << ff_modeshift) | (c.stick ? ff_stick : 0u);
    EXPECT_EQ(figurepartsort(f, 0, list, 0), c.count) << c.kindword << " " << c.mode;
  }
  // A left-handed skater's stick takes r11.
  f.kindword = fk_lefthanded;
  f.flags = (2u << ff_modeshift) | ff_stick;
  figurepartsort(f, 0, list, 0);
  EXPECT_EQ(list[12].key, 2 * ((depthof(fj_stikbutt) + depthof(fj_stikheel)) / 2 + figurepartorder[0][0][11]));
  // Two figures fill at most the list's 28 entries.
  f.kindword = 0;
  // Each figure alone would give 15 parts, 30 together. The second call appends from index 15 and
  // has to stop after 13 more, because the array has no room beyond figurepartmax.
  const int32_t first = figurepartsort(f, 0, list, 0);
  const int32_t both = figurepartsort(f, 1, list, first);
  EXPECT_EQ(both, figurepartmax);
}

}  // namespace
