// The figures' level of detail: the twelve distances and the models chosen
// by depth, kind, hands, boost and the bench.
#include "present/figurelod.h"

#include <gtest/gtest.h>

#include "present/detail.h"
#include "present/figure.h"
#include "vecmath.h"

namespace {

class figurelod_test : public ::testing::Test {
 protected:
  void SetUp() override {
    viewprojection.scale = 500.0f;  // unit 1.0: the distances are the table's values
    playerdetaillevel = 1.0f;
    benchlodscale = 2.0f;
    figurelodlive = 0;
    figurelodscale();
    f = figure{};
    f.flags = 2u << ff_modeshift;
    f.detailboost = -1.0f;
  }
  figure f{};
};

TEST_F(figurelod_test, TheTwelveDistancesScaleWithProjectionAndZoom) {
  const float table[12] = {1800, 1200, 900, 600, 2500, 1500, 1400, 700, 800, 400, 75, 600};
  for (int32_t i = 0; i < 12; i++) EXPECT_FLOAT_EQ(figurelods[size_t(i)], table[i]) << i;
  viewprojection.scale = 1000.0f;
  playerdetaillevel = 0.5f;
  figurelodscale();
  for (int32_t i = 0; i < 10; i++) EXPECT_FLOAT_EQ(figurelods[size_t(i)], table[i]) << i;
  EXPECT_FLOAT_EQ(figurelods[10], 150.0f);
  EXPECT_FLOAT_EQ(figurelods[11], 1200.0f);
}

TEST_F(figurelod_test, BodiesAndGlovesGetPlainerWithDepth) {
  struct lodcase {
    uint32_t kindword;
    uint32_t lefthand;
    float d;
    int32_t body, gloves, face;
    bool visor;
  };
  const lodcase cases[] = {
      {0x00, 0, 300.0f, 2, 15, nearface, false},  {0x00, 0, 650.0f, 3, 15, farface, false},
      {0x80, 0, 750.0f, 3, 16, farface, true},   {0x00, 0, 1000.0f, 4, 16, faceless, false},
      {0x00, 0, 1300.0f, 5, 16, faceless, false}, {0x00, 0, 1500.0f, 5, 17, faceless, false},
      {0x00, 0, 2000.0f, 6, 17, faceless, false}, {0x00, 2, 300.0f, 2, 18, nearface, false},
      {0x00, 0, 500.0f, 2, 15, farface, false},   {0x01, 0, 500.0f, 7, 11, farface, false},
      {0x41, 0, 950.0f, 8, 12, faceless, false},  {0x01, 0, 1300.0f, 9, 11, faceless, false},
      {0x01, 0, 1900.0f, 10, 13, faceless, false}, {0x41, 0, 1900.0f, 10, 14, faceless, false},
      {0x02, 0, 300.0f, 0, -1, faceless, false},   {0x05, 0, 300.0f, 0, -1, nearface, false},
  };
  for (const lodcase &c : cases) {
    f.kindword = c.kindword;
    f.flags = (2u << ff_modeshift) | (c.lefthand << ff_lefthandshift);
    const figurelodchoice got = choosefigurelod(f, c.d, false, true);
    SCOPED_TRACE(testing::Message() << "kind " << c.kindword << " d " << c.d);
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(got.gloves, c.gloves);
    EXPECT_EQ(got.face, c.face);
    EXPECT_EQ(got.visor, c.visor);
    EXPECT_EQ(got.reflection, -1);
  }
}

TEST_F(figurelod_test, BenchBoostLiveDetailAndReflections) {
  f.kindword = 0;
  // On the bench the depth counts double: 700 acts as 1400.
  f.flags = 0u << ff_modeshift;
  EXPECT_EQ(choosefigurelod(f, 700.0f, true, true).body, 5);
  EXPECT_EQ(choosefigurelod(f, 700.0f, true, true).reflection, -1);
  // A boost above the zoom shrinks the depth and shows the face at any depth.
  f.flags = 2u << ff_modeshift;
  f.detailboost = 4.0f;
  const figurelodchoice boosted = choosefigurelod(f, 4000.0f, false, false);
  EXPECT_EQ(boosted.body, 4);
  EXPECT_EQ(boosted.face, farface);
  // Live play draws faces only for boosted figures.
  f.detailboost = -1.0f;
  figurelodlive = 1;
  EXPECT_EQ(choosefigurelod(f, 200.0f, false, false).face, faceless);
  figurelodlive = 0;
  // Reflections on the 3D path by kind, only on the ice.
  const uint32_t kinds[] = {0, 1, 2};
  const int32_t reflections[] = {19, 20, 1};
  for (int32_t i = 0; i < 3; i++) {
    f.kindword = kinds[i];
    EXPECT_EQ(choosefigurelod(f, 500.0f, true, true).reflection, reflections[i]);
    EXPECT_EQ(choosefigurelod(f, 500.0f, true, false).reflection, -1);
    EXPECT_EQ(choosefigurelod(f, 500.0f, false, true).reflection, -1);
  }
}

}  // namespace
