// Positional sound: direction vectors, the integer vector helpers, the
// arcsine and SNDpos3d.
#include <cmath>

#include "sndfixture.h"

using SndPosition = SndTest;

// A full turn is 0x10000, with azimuth 0 along +z and 0x4000 along +x. Elevation tilts towards +y:
// 0x2000 is 45 degrees, so both parts are 65536 x 0.7071 = 46341.
TEST(SndDirection, VectorsOfAzimuthAndElevation) {
  struct row {
    int32_t azimuth, elevation;
    float x, y, z, tolerance;
  };
  for (const row &r : {row{0x4000, 0, 65536, 0, 0, 0}, row{0, 0, 0, 0, 65536, 0}, row{0xC000, 0, -65536, 0, 0, 0},
                       row{0x8000, 0, 0, 0, -65536, 0}, row{0, 0x2000, 0, 46341, 46341, 1},
                       row{0, -0x2000, 0, -46341, 46341, 1}, row{0x4000, 0x2000, 46341, 46341, 0, 1}}) {
    // Filled with a value no row expects, so a component left unwritten fails the check.
    float v[3] = {-1, -1, -1};
    iSNDdirvector(r.azimuth, r.elevation, v);
    EXPECT_NEAR(v[0], r.x, r.tolerance) << r.azimuth << " " << r.elevation;
    EXPECT_NEAR(v[1], r.y, r.tolerance) << r.azimuth << " " << r.elevation;
    EXPECT_NEAR(v[2], r.z, r.tolerance) << r.azimuth << " " << r.elevation;
  }
  // The driver's callback gives the same vector.
  float a[3], b[3];
  iSNDdirvector(0x1234, 0x0800, a);
  iSNDdrvvector(0x1234, 0x0800, b);
  for (int i = 0; i < 3; i++) EXPECT_EQ(a[i], b[i]);
  // Whole turns of the azimuth are the same direction, and the length stays near 65536.
  iSNDdirvector(0x11234, 0x0800, b);
  for (int i = 0; i < 3; i++) EXPECT_EQ(a[i], b[i]);
  EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), 65536.0, 64.0);
}

// Angles come back in 1024ths of a turn without a sign, from 0 for the same direction to 512 for
// opposite ones.
TEST(SndDirection, AnglesBetweenVectors) {
  struct row {
    int32_t a[3], b[3];
    int32_t angle, tolerance;
  };
  // Length does not matter, only direction. A zero vector behaves like the x axis: 0 against {1,
  // 0, 0} and 256 against {0, 1, 0}. The 0x7FFFFFFF row checks that full-range components do not
  // overflow, and the last row is 120 degrees, 1024 / 3 = 341.
  for (const row &r : {row{{1, 0, 0}, {0, 0, 5}, 256, 0}, row{{7, -3, 9}, {7, -3, 9}, 0, 0},
                       row{{100, 0, 0}, {-100, 0, 0}, 512, 0}, row{{0, 0, 0}, {1, 0, 0}, 0, 0},
                       row{{0, 0, 0}, {0, 1, 0}, 256, 0}, row{{1000, 0, 0}, {1000, 1000, 0}, 128, 1},
                       row{{0x7FFFFFFF, 0, 0}, {0, -0x7FFFFFFF, 0}, 256, 0},
                       row{{3000, 0, 0}, {-3000, 3000 * 1732 / 1000, 0}, 341, 1}}) {
    EXPECT_NEAR(iSNDvecangle(r.a, r.b), r.angle, r.tolerance)
        << r.a[0] << "," << r.a[1] << "," << r.a[2] << " / " << r.b[0] << "," << r.b[1] << "," << r.b[2];
  }
}

// The argument is a 16.16 sine and the result is in 1024ths of a turn. Arguments beyond 1.0 either
// way are held at a quarter turn, as -0x20000 shows.
TEST(SndDirection, ArcsineTableAndRatio) {
  EXPECT_EQ(iSNDarcsine(0), 0);
  EXPECT_EQ(iSNDarcsine(0x10000), 256);
  EXPECT_EQ(iSNDarcsine(-0x20000), -256);
  EXPECT_EQ(iSNDarcsine(0x8000), 85);  // arcsin(0.5) = 1/12 turn
  EXPECT_EQ(iSNDarcsine(-0x8000), -85);
  // Between 0xFA00 and 0x10000 the value is interpolated and never falls.
  int32_t previous = iSNDarcsine(0xFA00);
  // Tries every value up to 1.0, so a backward step at any joint between interpolated pieces would
  // be caught.
  for (int32_t k = 0xFA01; k < 0x10000; k++) {
    int32_t v = iSNDarcsine(k);
    EXPECT_GE(v, previous) << k;
    EXPECT_LE(v, 256) << k;
    previous = v;
  }
  // Bit 6 rounds the index up below 0xFA00.
  EXPECT_EQ(iSNDarcsine(0xC0), 1);  // entry 2
  // Entries are 0x80 apart. 0xBF has bit 6 clear and stays at 0xBF >> 7 = 1, while 0xC0 has it set
  // and moves from 1 to 2.
  EXPECT_EQ(iSNDarcsine(0xBF), 0);  // entry 1
  EXPECT_EQ(iSNDarcsineratio(-5, 5), -256);
  // 9 / 5 is above 1 and is held at a quarter turn.
  EXPECT_EQ(iSNDarcsineratio(9, 5), 256);
  EXPECT_EQ(iSNDarcsineratio(1, 2), 85);
}

TEST(SndDirection, LengthsSumsAndScales) {
  const int32_t v[3] = {3, 4, 12};
  EXPECT_NEAR(iSNDveclen(v), 13, 1);
  const int32_t w[3] = {3000, 4000, 12000};
  EXPECT_NEAR(iSNDveclen(w), 13000, 65);  // the precision of the distance
  const int32_t zero[3] = {0, 0, 0};
  EXPECT_EQ(iSNDveclen(zero), 0);

  int32_t r[3] = {9, 9, 9};
  // A zero vector has no direction to stretch, so the result is zero whatever length is asked for.
  // The 9s in r show that the zeros are really written.
  iSNDvecsetlen(zero, 100, r);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 0);
  const int32_t axis[3] = {0, -2000, 0};
  iSNDvecsetlen(axis, 500, r);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], -500);  // truncated towards 0
  EXPECT_EQ(r[2], 0);

  const int32_t a[3] = {10, -20, 30}, b[3] = {1, 2, -3};
  iSNDvecsub(a, b, r);
  EXPECT_EQ(r[0], 9);
  EXPECT_EQ(r[1], -22);
  EXPECT_EQ(r[2], 33);
  iSNDvecadd(a, b, r);
  EXPECT_EQ(r[0], 11);
  EXPECT_EQ(r[1], -18);
  EXPECT_EQ(r[2], 27);
  // The tolerance is 0 because the distance must be exactly what iSNDveclen gives for the
  // difference, including its imprecision.
  EXPECT_NEAR(iSNDvecdist(a, b), iSNDveclen(std::array<int32_t, 3>{9, -22, 33}.data()), 0);

  // 16.16 scale, rounded half up.
  const int32_t odd[3] = {3, -3, 100};
  // The helper returns its output pointer. Half is added before the shift: 3 x 0x8000 + 0x8000 =
  // 0x20000 gives 2, and -3 x 0x8000 + 0x8000 = -0x10000 gives -1.
  EXPECT_EQ(iSNDvecscale(odd, 0x8000, r), r);
  EXPECT_EQ(r[0], 2);   // 1.5 up
  EXPECT_EQ(r[1], -1);  // -1.5 up
  EXPECT_EQ(r[2], 50);
}

// Splits a vector into a part along an axis and the remainder, which add up to the vector again.
// Neither the axis's length nor its sign matters, and a zero axis puts everything in the
// remainder.
TEST(SndDirection, ProjectionAlongAndAcross) {
  struct row {
    int32_t v[3], axis[3], along[3], across[3];
  };
  for (const row &r : {row{{10, 5, 0}, {1, 0, 0}, {10, 0, 0}, {0, 5, 0}},
                       row{{10, 5, 0}, {0, 0, 0}, {0, 0, 0}, {10, 5, 0}},
                       row{{-300, 40, 7}, {0, 0, 0}, {0, 0, 0}, {-300, 40, 7}},
                       row{{10, 5, 0}, {-4, 0, 0}, {10, 0, 0}, {0, 5, 0}},
                       row{{6, 6, 0}, {1, 1, 0}, {6, 6, 0}, {0, 0, 0}},
                       row{{0, 7, 0}, {1000, 0, 0}, {0, 0, 0}, {0, 7, 0}}}) {
    int32_t along[3] = {-1, -1, -1}, across[3] = {-1, -1, -1};
    iSNDvecproject(r.v, r.axis, along, across);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(along[i], r.along[i]) << i << " of " << r.v[0] << "," << r.v[1] << " on " << r.axis[0];
      EXPECT_EQ(across[i], r.across[i]) << i << " of " << r.v[0] << "," << r.v[1] << " on " << r.axis[0];
    }
  }
  // Large vectors halve together: the along part's length is still the speed along the axis.
  const int32_t v[3] = {300000, 400000, 0}, axis[3] = {60000, 0, 0};
  int32_t along[3], across[3];
  iSNDvecproject(v, axis, along, across);
  // The product 300000 x 60000 does not fit in 32 bits, so precision is given up and 1 percent is
  // allowed. The sum below must still be exact.
  EXPECT_NEAR(along[0], 300000, 300000 / 100);
  EXPECT_EQ(along[1], 0);
  EXPECT_EQ(across[0] + along[0], 300000);
  EXPECT_EQ(across[1], 400000);
}

TEST_F(SndPosition, Pos3dMovesTheChannelsOfASound) {
  // Before start() even a handle of 0 gets the not-initialised error; once the library runs, an
  // unknown handle is reported as invalid instead.
  EXPECT_EQ(SNDpos3d(0, 0, 0), snderr_notinit);
  start();
  EXPECT_EQ(SNDpos3d(12345, 0x4000, 0), snderr_invalid);
  // The driver has to offer 3D buffers before the second patch is played, or that sound would not
  // get the hardware voice the later checks need.
  plat::sounddriver().give3dbuffers.store(true);
  plat::sounddriver().play3dresult.store(0);
  sampledesc hw;
  hw.frames = 2205;
  hw.method = 2;
  hw.hwfield = true;
  patchwriter hp;
  hp.sample(hw);
  bankwriter w;
  w.patches = {simplepatch(2205), hp};
  int32_t bank = addbank(w);
  ASSERT_GE(bank, 0);

  playopts o = opts(bank, 0);
  o.volume = 100;
  int32_t h = SNDplay(&o);
  ASSERT_GE(h, 0);
  // The low five bits of a handle are its channel, the index into both voice arrays.
  int32_t ch = h & 31;
  EXPECT_EQ(SNDpos3d(h, 0x14000, 0), 0);  // the low 16 bits
  EXPECT_EQ(sndvoices[ch].panmode, 0);
  EXPECT_EQ(sndvoices[ch].azimuth, 0x4000);
  // 0x4000 is a quarter turn to the right, so the left target falls to 0.
  EXPECT_EQ(mixvoices[ch].targetleft, 0);
  EXPECT_EQ(mixvoices[ch].targetright, 127);

  // The elevation is clamped without a report and reaches the hardware voice.
  h = SNDplay(&(o = opts(bank, 1)));
  ASSERT_GE(h, 0);
  ch = h & 31;
  ASSERT_EQ(sndvoices[ch].method, 3);
  // Elevation is limited to -0x4000 to 0x3FFF, so 20000 arrives as 16383 and -20000 as -16384. The
  // driver's call log shows the values after the limit.
  EXPECT_EQ(SNDpos3d(h, 0x2000, 20000), 0);
  EXPECT_EQ(plat::sounddrivercalls().back(), "pos3d " + std::to_string(ch) + " 8192 16383");
  EXPECT_EQ(SNDpos3d(h, 0x2000, -20000), 0);
  EXPECT_EQ(plat::sounddrivercalls().back(), "pos3d " + std::to_string(ch) + " 8192 -16384");
  EXPECT_TRUE(messages().empty());
}
