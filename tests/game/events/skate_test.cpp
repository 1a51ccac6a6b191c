// Skate sounds: turns and stops by angle and speed, strides by the feet's
// heights and the animation's speed, the stop that stops the strides, and
// the choice of the skater nearest the puck, over the real library with a
// recorder in front.
#include "events/skate.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/stateblk.h"
#include "engine/flow.h"
#include "events/gsnd.h"
#include "gsndfixture.h"
#include "mem.h"

namespace {

uint8_t animspeed = 2;
float heights[2] = {0.0f, 0.0f};  // joints 23 and 24

uint8_t readspeed(const actor *) { return animspeed; }
float readheight(const actor *, int32_t joint) {
  if (joint == 23) return heights[0];
  if (joint == 24) return heights[1];
  return 0.0f;
}

constexpr int16_t degrees(int32_t d) { return int16_t(d * 65536 / 360); }

class SkateSounds : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    skatesoundreset();
    skateread = {readspeed, readheight};
    animspeed = 2;
    heights[0] = heights[1] = 0.0f;
    kept = actors;
    keptswitch = skatesoundson;
    for (actor &a : actors) a = actor{};
    start();
    putbank(skateslot, 6, 20000);
    rec.clear();
  }
  void TearDown() override {
    GSNDclose();
    skatesoundreset();
    actors = kept;
    skatesoundson = keptswitch;
    GsndTest::TearDown();
  }
  // A skater turned by d degrees at a speed.
  actor &skater(int32_t d = 0, float speed = 20.0f, int32_t index = 0) {
    actor &a = actors[size_t(index)];
    a.active = 1;
    a.index = uint8_t(index);
    a.heading = degrees(d);
    a.facing = 0;
    a.speed = speed;
    return a;
  }
  // The sounds played, in order.
  std::vector<int32_t> played() const {
    std::vector<int32_t> out;
    for (const sndcall &c : rec.named("SNDplay")) out.push_back(c.options.patchnum);
    return out;
  }
  std::array<actor, actorcount> kept{};
  int32_t keptswitch = 0;
};

TEST_F(SkateSounds, ATurnGivesAStopOrACarveByItsAngleAndTheSkatersSpeed) {
  struct row {
    int32_t degrees;
    float speed;
    std::vector<int32_t> sounds;
  };
  const row rows[] = {
      {150, 20.0f, {skate_stopfast}}, {150, 10.0f, {skate_stopslow}}, {150, 2.0f, {}},
      {150, 17.0f, {skate_stopfast}}, {150, 3.0f, {}},                {150, 46.0f, {}},
      {145, 45.0f, {skate_stopfast}}, {40, 20.0f, {skate_carve}},    {40, 17.0f, {}},
      {143, 30.0f, {skate_carve}},    {20, 30.0f, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.degrees << " degrees at " << r.speed);
    skatesoundreset();
    skateread = {readspeed, readheight};
    rec.clear();
    skatesounds(&skater(r.degrees, r.speed), skatevoices);
    EXPECT_EQ(played(), r.sounds);
    GSNDstopall();
  }
}

TEST_F(SkateSounds, AStandingSkaterIsSilent) {
  animspeed = 0;
  heights[0] = heights[1] = 10.0f;
  skatesounds(&skater(150, 20.0f), skatevoices);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(skatevoices[0].played, 0);
}

TEST_F(SkateSounds, AStrideSoundsOnceALiftAndItsKindFollowsTheAnimationSpeed) {
  struct row {
    uint8_t speed;
    int32_t sound;
  };
  // The speed byte times 50: 100 is above 95, 50 is not above 55.
  for (const row &r : {row{2, skate_stridefast}, row{5, skate_stridefast}, row{1, skate_strideslow}}) {
    SCOPED_TRACE(int(r.speed));
    skatesoundreset();
    skateread = {readspeed, readheight};
    rec.clear();
    animspeed = r.speed;
    heights[0] = 3.0f;
    heights[1] = 0.0f;
    skatesounds(&skater(), skatevoices);
    EXPECT_EQ(played(), std::vector<int32_t>{r.sound});
    GSNDstopall();
  }
  // One lift: up past 2.0 plays, higher plays nothing more, at 40.0 the foot
  // has lifted, and only below 2.0 is the next stride armed.
  skatesoundreset();
  skateread = {readspeed, readheight};
  rec.clear();
  animspeed = 2;
  actor &a = skater();
  const std::vector<std::pair<float, size_t>> steps = {{1.0f, 0}, {3.0f, 1}, {20.0f, 1}, {39.9f, 1}, {40.0f, 1},
                                                       {30.0f, 1}, {2.0f, 1}, {1.9f, 1}, {2.5f, 2}};
  for (const auto &[height, count] : steps) {
    heights[0] = height;
    skatesounds(&a, skatevoices);
    EXPECT_EQ(played().size(), count) << height;
  }
  EXPECT_EQ(skatevoices[0].lifted, 0);
  EXPECT_EQ(skatevoices[0].played, 1);
}

TEST_F(SkateSounds, AStopStopsTheStridesAndBothFeetMustComeDownBeforeTheNextStride) {
  actor &a = skater(0, 20.0f);
  heights[0] = heights[1] = 5.0f;
  skatesounds(&a, skatevoices);
  ASSERT_EQ(played(), (std::vector<int32_t>{skate_stridefast, skate_stridefast}));
  const int32_t left = skatevoices[0].handle, right = skatevoices[1].handle;
  ASSERT_GT(left, 0);
  ASSERT_GT(right, 0);
  rec.clear();
  a.heading = degrees(150);
  skatesounds(&a, skatevoices);
  EXPECT_EQ(played(), std::vector<int32_t>{skate_stopfast});
  const std::vector<sndcall> stops = rec.named("SNDstop");
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].args[0], left);
  EXPECT_EQ(stops[1].args[0], right);
  EXPECT_EQ(skatevoices[0].handle, -1);
  EXPECT_EQ(skatevoices[0].lifted, 1);
  EXPECT_EQ(skatevoices[1].lifted, 1);
  // The stop sound is not cut by a second turn while it plays.
  rec.clear();
  a.heading = degrees(0);
  skatesounds(&a, skatevoices);
  a.heading = degrees(150);
  skatesounds(&a, skatevoices);
  EXPECT_TRUE(played().empty());
  // Feet still up: nothing.  The left foot down and up again: its stride.
  a.heading = 0;
  heights[0] = heights[1] = 10.0f;
  skatesounds(&a, skatevoices);
  EXPECT_TRUE(played().empty());
  heights[0] = 1.0f;
  skatesounds(&a, skatevoices);
  heights[0] = 3.0f;
  skatesounds(&a, skatevoices);
  EXPECT_EQ(played(), std::vector<int32_t>{skate_stridefast});
  heights[1] = 1.0f;
  skatesounds(&a, skatevoices);
  heights[1] = 3.0f;
  skatesounds(&a, skatevoices);
  EXPECT_EQ(played().size(), 2u);
}

TEST_F(SkateSounds, TheSelectionFollowsThePresentPlayerNearestThePuckWhileTheSwitchIsOn) {
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = skater(150, 20.0f, i);
    a.puckdist = 1000 + 100 * ((i * 5) % playercount);
  }
  actors[7].puckdist = 40;
  actors[3].puckdist = 10;
  actors[3].active = 0;  // not on the ice
  actors[12].active = 1;  // the referee is no player
  actors[12].puckdist = 0;
  skatesoundson = 0;
  skatesoundtask();
  EXPECT_TRUE(played().empty());
  enableskatesounds(1);
  skatesoundtask();
  ASSERT_EQ(played(), std::vector<int32_t>{skate_stopfast});
  bool onseven = false;
  for (int32_t n = 0; n < gsndvoicecount; n++)
    if (gsndvoices[n].handle == skatevoices[2].handle) onseven = gsndvoices[n].object.position == &actors[7].x;
  EXPECT_TRUE(onseven);
  EXPECT_EQ(skatevoicesspare[2].handle, -1);
}

TEST_F(SkateSounds, TheFiguresGiveNoHeightYet) {
  skateread = skatereadfigure;
  heights[0] = heights[1] = 10.0f;
  skatesounds(&skater(0, 20.0f), skatevoices);
  EXPECT_TRUE(played().empty());
}

}  // namespace

// The figure's reader: the speed byte is the speed the skater's playing row
// was started at, whole units of it, and 0 while no animation plays.
TEST(SkateFigure, TheSpeedByteIsTheSpeedTheRowWasStartedAt) {
  initmem(1 << 22);
  clearstateblocks();
  initanimstates(8, 0);
  const actor keptactor = actors[3];
  const motionrecord keptmotion = motions[3];
  const int32_t keptslot = animslots[3];
  actor &a = actors[3];
  a = actor{};
  a.index = 3;
  a.motion = 3;
  motions[3].speedrequest = 2.0f;
  animslots[3] = -1;
  EXPECT_EQ(skatereadfigure.animspeed(&a), 0) << "no animation";
  animslots[3] = animindex(animalloc());
  struct speedcase {
    float speed;
    uint8_t byte;
  };
  for (const speedcase &c : {speedcase{2.0f, 2}, {1.0f, 1}, {1.9f, 1}, {0.5f, 0}, {0.0f, 0}, {-1.0f, 0}, {300.0f, 255}}) {
    motions[3].speedrequest = c.speed;
    EXPECT_EQ(skatereadfigure.animspeed(&a), c.byte) << c.speed;
  }
  // The referee is animated too; the puck is not.
  actor puck{};
  puck.index = animatedcount;
  EXPECT_EQ(skatereadfigure.animspeed(&puck), 0);
  actors[3] = keptactor;
  motions[3] = keptmotion;
  animslots[3] = keptslot;
  freeanimstates();
}
