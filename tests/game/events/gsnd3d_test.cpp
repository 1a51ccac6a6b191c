// Positional effects: the listener's ear, distance, pan and the rear path,
// the Doppler bend, the duplicate and fluff limits and the followed voices.
#include "events/gsnd3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data/config.h"
#include "events/gsnd.h"
#include "gsndfixture.h"

namespace {

using GsndPositional = GsndTest;

// A camera at the origin looking along +z, its target at depth, so the ear
// lies at the target for a narrow view.
void lookahead(float depth, float fov = 0.0f) {
  gsndcameraview = {{0, 0, 0}, 0, fov, {0, 0, depth}, {0, 0, 0}};
}

TEST_F(GsndPositional, TheDistanceVolumeFallsToSilenceAtTenThousand) {
  start();
  const int32_t cases[][2] = {{0, 127}, {5000, 63}, {9999, 0}, {10000, 0}, {12000, 0}, {-3000, 127}};
  for (const auto &c : cases) EXPECT_EQ(GSNDdistvolume(2, c[0]), c[1]) << c[0];
  gsnd.crowdvol = 50;
  EXPECT_EQ(GSNDdistvolume(4, 0), 63);
  EXPECT_EQ(GSNDdistvolume(17, 0), 63);
  EXPECT_EQ(GSNDdistvolume(27, 0), 63);
  EXPECT_EQ(GSNDdistvolume(18, 0), 127);
}

TEST_F(GsndPositional, TheEarLiesBetweenTheTargetAndTheCamera) {
  // A view of pi/6 with the camera 10,000 from its target: the ear sits
  // L - L cos(F / 2) from the target, about 341.
  gsndcameraview = {{0, 0, -10000}, 0, static_cast<float>(std::numbers::pi / 6), {0, 0, 0}, {0, 0, 0}};
  const int32_t source[3] = {0, 0, 0};
  gsndheard h{};
  GSNDlistenerview(source, &h);
  EXPECT_EQ(h.ear[0], 0);
  EXPECT_NEAR(h.ear[2], -341, 2);
  EXPECT_NEAR(h.distance, 341, 2);
  // With no field of view the ear is the target.
  lookahead(5000);
  GSNDlistenerview(source, &h);
  EXPECT_EQ(h.ear[2], 5000);
  EXPECT_EQ(h.distance, 5000);
}

TEST_F(GsndPositional, TheBearingGivesThePanOrTheRearPath) {
  lookahead(0);
  start();
  putbank(2, 70);
  struct row {
    int32_t x, z;      // the source
    int32_t dolby;
    int32_t patch, pan, is3d;
  };
  const row rows[] = {
      {1000, 0, 0, 3, 127, 0},    // full right
      {-1000, 0, 0, 3, 0, 0},     // full left
      {0, 1000, 0, 3, 64, 0},     // ahead
      {0, -1000, 1, 67, 64, 1},   // behind, surround: the rear patch
      {0, -1000, 2, 3, 64, 0},    // behind, other setting: the front path
      {0, -1000, 0, 3, 64, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.z << " dolby " << r.dolby);
    config.dolby = r.dolby;
    rec.clear();
    const int32_t point[3] = {r.x, 0, r.z};
    EXPECT_GT(GSNDplay3d(2, 3, point), 0);
    ASSERT_EQ(rec.count("SNDplay"), 1u);
    const playopts o = rec.named("SNDplay")[0].options;
    EXPECT_EQ(o.patchnum, r.patch);
    EXPECT_EQ(o.is3d, r.is3d);
    if (r.is3d == 0) {
      EXPECT_NEAR(o.pan, r.pan, 1);
    }
    EXPECT_EQ(o.volume, 114);  // 1,000 away
    EXPECT_EQ(gsndvoices[0].sound, 3);
    EXPECT_EQ(gsndvoices[0].kind, gsndatpoint);
    GSNDstopall();
  }
  const int32_t right[3] = {1000, 0, 0};
  gsndheard h{};
  EXPECT_EQ(GSNDlistenerview(right, &h), 0x4000);
}

TEST(GsndPan, EveryAzimuthPansInRange) {
  // Just short of full left the interpolated sine reads -65537.
  for (int32_t a = 0; a < 0x10000; a++) {
    const int32_t pan = panofazimuth(a);
    ASSERT_GE(pan, 0) << a;
    ASSERT_LE(pan, 127) << a;
  }
  EXPECT_EQ(panofazimuth(0xBFF4), 0);
  EXPECT_EQ(panofazimuth(0x4000), 127);
  EXPECT_EQ(panofazimuth(0), 64);
}

TEST_F(GsndPositional, TheDopplerBendFollowsTheSpeedAlongTheLine) {
  const int32_t source[3] = {0, 0, 0};
  const int32_t ear[3] = {0, 0, 5000};
  const int32_t still[3] = {0, 0, 0};
  struct row {
    int32_t speed;  // along +z, towards the ear
    int32_t bend;
  };
  for (const row r : {row{100, 67}, row{-100, 60}, row{0, 64}, row{681, 64}, row{2000, 64}, row{2500, 64},
                      row{-1000, 42}, row{-3000, 64}}) {
    const int32_t velocity[3] = {0, 0, r.speed * 65536};
    EXPECT_EQ(GSNDdopplerbend(source, ear, velocity, still), r.bend) << r.speed;
  }
  // A listener moving towards the source raises the pitch.
  const int32_t listener[3] = {0, 0, -100 * 65536};
  EXPECT_EQ(GSNDdopplerbend(source, ear, still, listener), 67);
  // Movement across the line bends nothing.
  const int32_t across[3] = {300 * 65536, 0, 0};
  EXPECT_EQ(GSNDdopplerbend(source, ear, across, still), 64);
}

TEST_F(GsndPositional, NearbyDuplicatesAndAFifthFluffVoiceAreRefused) {
  lookahead(0);
  start();
  putbank(2);
  putbank(26);
  const int32_t a[3] = {1000, 100, 1000};
  const int32_t near[3] = {1099, 199, 1099};
  const int32_t apart[3] = {1100, 100, 1000};
  EXPECT_GT(GSNDplay3d(2, 1, a), 0);
  EXPECT_EQ(GSNDplay3d(2, 1, near), 0);
  EXPECT_GT(GSNDplay3d(2, 2, near), 0);  // another sound
  EXPECT_GT(GSNDplay3d(2, 1, apart), 0);
  EXPECT_EQ(rec.count("SNDplay"), 3u);
  GSNDstopall();
  for (int32_t n = 0; n < 4; n++) {
    const int32_t p[3] = {n * 500, 0, 0};
    EXPECT_GT(GSNDplay3d(26, 0, p), 0) << n;
  }
  const int32_t fifth[3] = {4000, 0, 0};
  EXPECT_EQ(GSNDplay3d(26, 0, fifth), 0);
  // A sound out of hearing still takes a voice, without the library.
  rec.clear();
  const int32_t far[3] = {0, 0, 12000};
  EXPECT_EQ(GSNDplay3d(2, 0, far), 0);
  EXPECT_EQ(gsndvoices[4].handle, 0);
  EXPECT_EQ(rec.count("SNDplay"), 0u);
}

TEST_F(GsndPositional, AFollowedVoiceMovesWithItsObjectUntilACut) {
  lookahead(0);
  start();
  putbank(2, 2, 200000);
  int32_t position[3] = {-2000, 0, 1000};
  int32_t velocity[3] = {50 << 16, 0, 0};
  ASSERT_GT(GSNDplayobject(2, 0, {position, velocity}), 0);
  EXPECT_EQ(gsndvoices[0].kind, gsndfollowing);
  rec.clear();
  GSNDupdate3d();
  ASSERT_EQ(rec.count("SNDpan"), 1u);
  const int32_t left = rec.named("SNDpan")[0].args[1];
  EXPECT_LT(left, 32);
  position[0] = 2000;
  rec.clear();
  GSNDupdate3d();
  ASSERT_EQ(rec.count("SNDpan"), 1u);
  EXPECT_GT(rec.named("SNDpan")[0].args[1], 96);
  EXPECT_EQ(rec.count("SNDpitchbend"), 1u);
  ASSERT_EQ(rec.count("SNDautovol"), 1u);
  EXPECT_EQ(rec.named("SNDautovol")[0].args[1], 10);
  // With the surround setting the direction is set instead of the pan.
  config.dolby = 1;
  rec.clear();
  GSNDupdate3d();
  EXPECT_EQ(rec.count("SNDpos3d"), 1u);
  EXPECT_EQ(rec.count("SNDpan"), 0u);
  config.dolby = 0;
  // A cut: the camera jumps 201 on one axis.  The voice keeps its pan and
  // volume and is no longer followed; a voice started later is.
  gsndcameraview.position[1] = 201.0f;
  GSNDupdate3d();
  EXPECT_EQ(gsndvoices[0].kind, gsndplain);
  rec.clear();
  position[0] = -2000;
  GSNDupdate3d();
  EXPECT_EQ(rec.count("SNDpan"), 0u);
  ASSERT_GT(GSNDplayobject(2, 1, {position, velocity}), 0);
  GSNDupdate3d();
  EXPECT_EQ(gsndvoices[1].kind, gsndfollowing);
  // A turn of 0.40 radians is a cut as well; 0.30 is not.
  gsndcameraview.heading = 0.30f;
  GSNDupdate3d();
  EXPECT_EQ(gsndvoices[1].kind, gsndfollowing);
  gsndcameraview.heading = 0.70f;
  GSNDupdate3d();
  EXPECT_EQ(gsndvoices[1].kind, gsndplain);
}

TEST_F(GsndPositional, DuckedVoicesOutsideTheCoreAndTauntSlotsPlayLower) {
  lookahead(0);
  start();
  gsnd.crowdvol = 100;
  for (int32_t slot : {2, 4, 18, 21}) putbank(slot, 2, 200000);
  EXPECT_EQ(GSNDplay(2, 0), 0);
  EXPECT_EQ(GSNDplay(4, 0), 1);
  EXPECT_EQ(GSNDplay(18, 0), 2);
  EXPECT_EQ(GSNDplay(21, 0), 3);
  const int32_t p[3] = {0, 0, 0};
  EXPECT_GT(GSNDplay3d(4, 1, p), 0);
  ASSERT_EQ(GSNDduckinit(), 0);
  ASSERT_EQ(GSNDduck(), 0);
  rec.clear();
  GSNDupdate3d();
  const std::vector<sndcall> fades = rec.named("SNDautovol");
  ASSERT_EQ(fades.size(), 5u);
  EXPECT_EQ(fades[0].args[2], 127);
  EXPECT_EQ(fades[1].args[2], 88);
  EXPECT_EQ(fades[2].args[2], 88);
  EXPECT_EQ(fades[3].args[2], 127);
  EXPECT_EQ(fades[4].args[2], 88);
}

TEST_F(GsndPositional, AVoiceAfterAQuietSpellIsFollowedWhereverTheCameraWent) {
  lookahead(0);
  start();
  putbank(2, 2, 200000);
  int32_t position[3] = {-2000, 0, 1000};
  const int32_t velocity[3] = {0, 0, 0};
  // No positional voice while the camera moves far: no cut can be seen.
  gsndcameraview.position[0] = 5000.0f;
  gsndcameraview.target[0] = 5000.0f;
  ASSERT_GT(GSNDplayobject(2, 0, {position, velocity}), 0);
  const int32_t p[3] = {0, 0, 0};
  ASSERT_GT(GSNDplay3d(2, 1, p), 0);
  GSNDupdate3d();
  EXPECT_EQ(gsndvoices[0].kind, gsndfollowing);
  EXPECT_EQ(gsndvoices[1].kind, gsndatpoint);
}

}  // namespace
