// Fixed-point maths: the tables against their formulas, the worked cases, and
// sweeps against the C library's floating-point answers.
#include "fixmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// The exact angle in 16-bit units of the vector (x, y), wrapped to -0x8000..0x8000.
double exactangle(double y, double x) { return std::atan2(y, x) * 65536.0 / (2 * pi); }

// Brings an angle difference into -0x8000..0x7FFF, so that two names for the same direction
// compare as equal: 0x8000 - (-0x8000) = 0x10000, which wraps to 0 instead of counting as a whole
// turn of error.
int32_t wrapangle(int32_t a) { return int16_t(uint16_t(uint32_t(a))); }

}  // namespace

TEST(FixMath, TablesFollowTheirFormulas) {
  for (int32_t i = 0; i <= 256; i++) {
    // Index 256 is a quarter turn, so a full turn is 1024 steps. The sine is truncated, not
    // rounded: entry 128 is 46340.95 and must be stored as 46340.
    int32_t expected = int32_t(std::trunc(std::sin(i * 2 * pi / 1024) * 65536));
    // These four entries are one below the truncated formula. A table regenerated from the formula
    // alone fails here.
    if (i == 105 || i == 142 || i == 144 || i == 222) expected--;
    EXPECT_EQ(sintable[size_t(i)], expected) << "sine " << i;
    EXPECT_EQ(atantable[size_t(i)], std::lround(std::atan(i / 256.0) * 65536 / (2 * pi))) << "atan " << i;
    EXPECT_EQ(atantable1024[size_t(i)], std::lround(std::atan(i / 256.0) * 1024 / (2 * pi))) << "atan1024 " << i;
  }
  EXPECT_EQ(sintable[128], 46340);
  EXPECT_EQ(sintable[256], 65536);
  EXPECT_EQ(atantable[1], 41);
  EXPECT_EQ(atantable[256], 0x2000);
  // Entry 257 repeats the 45-degree value and does not follow the formula, which would give about
  // 0x2014 for 257/256. The loop stops at 256 for that reason.
  EXPECT_EQ(atantable[257], 0x2000);
}

TEST(FixMath, SineAndCosineAtTheQuarters) {
  struct row {
    int32_t angle, sine, cosine;
  };
  const row rows[] = {
      {0, 0, 65536},           {0x2000, 46340, 46340},   {0x4000, 65536, 0},     {0x8000, 0, -65536},
      {0xC000, -65536, 0},     {-0x4000, -65536, 0},     {0x10000, 0, 65536},    {-0x8000, 0, -65536},
      {0x14000, 65536, 0},     {-0x10000, 0, 65536},
  };
  for (const row &r : rows) {
    // No row expects 1, so an output that is not written shows up as a failure.
    int32_t s = 1, c = 1;
    EXPECT_EQ(fixsincos(r.angle, &s, &c), r.cosine) << r.angle;
    EXPECT_EQ(s, r.sine) << r.angle;
    EXPECT_EQ(c, r.cosine) << r.angle;
    EXPECT_EQ(fixsin(r.angle), r.sine) << r.angle;
    EXPECT_EQ(fixcos(r.angle), r.cosine) << r.angle;
  }
  int32_t s, c;
  tablesincos(-256, &s, &c);  // a negative table angle wraps to quadrant 3
  EXPECT_EQ(s, -65536);
  EXPECT_EQ(c, 0);
  // Half a turn further on both signs flip, and the cosine is read from the sine table backwards:
  // cos(100) = sin(256 - 100), hence entry 156.
  tablesincos(512 + 100, &s, &c);
  EXPECT_EQ(s, -sintable[100]);
  EXPECT_EQ(c, -sintable[156]);
}

TEST(FixMath, SineAndCosineFollowTheCircleAllRound) {
  int32_t worst = 0, cosinediffers = 0;
  // Three full turns, starting below zero. The step of 7 shares no factor with the turn, so the
  // samples also land between table entries.
  for (int32_t a = -0x10000; a < 0x20000; a += 7) {
    int32_t s, c;
    fixsincos(a, &s, &c);
    double t = a * 2 * pi / 65536;
    worst = std::max({worst, std::abs(s - int32_t(std::lround(std::sin(t) * 65536))),
                      std::abs(c - int32_t(std::lround(std::cos(t) * 65536)))});
    ASSERT_EQ(fixsin(a), s) << a;
    // fixcos negates before its shift, so it may round the other way (by up to
    // two units where both of its floors fall short, as at -65025).
    ASSERT_LE(std::abs(fixcos(a) - c), 2) << a;
    if (fixcos(a) != c) cosinediffers++;
    // The angle counts modulo a full turn.
    ASSERT_EQ(fixsin(a + 0x30000), s);
  }
  EXPECT_LE(worst, 3);
  // Proves that the tolerance above is really used: a fixcos that merely returned the cosine of
  // fixsincos would fail here.
  EXPECT_GT(cosinediffers, 0);
}

TEST(FixMath, ArcTangentWorkedCases) {
  struct row {
    int32_t y, x, angle;
  };
  // The zero vector answers an eighth of a turn, as equal magnitudes do, and the negative x axis
  // answers +0x8000, not -0x8000. In the row for (1, -1000) the angle short of the half turn is
  // 10.43 units, which gives 10.
  const row rows[] = {
      {0, 0, 0x2000},    {0, -5, 0x8000},  {-3, -3, -0x6000}, {5, 0, 0x4000},  {0, 5, 0},
      {-5, 0, -0x4000},  {3, -3, 0x6000},  {-3, 3, -0x2000},  {3, 3, 0x2000},  {0, -1, 0x8000},
      {-1, 0, -0x4000},  {1, -1000, 0x8000 - 10},
      // Magnitudes of INT32_MIN are taken as INT32_MAX.
      {INT32_MIN, 0, -0x4000}, {0, INT32_MIN, 0x8000}, {INT32_MIN, INT32_MIN, -0x6000},
      {INT32_MIN, INT32_MAX, -0x2000},
  };
  for (const row &r : rows) EXPECT_EQ(fixatan2(r.y, r.x), r.angle) << r.y << ", " << r.x;
}

TEST(FixMath, ArcTangentFollowsTheCircle) {
  int32_t worst = 0;
  for (int32_t step = 0; step < 4096; step++) {
    // At the two larger radii the small offset keeps the vectors off the axes; at radius 100 it
    // vanishes in the rounding.
    double t = step * 2 * pi / 4096 + 0.0001;
    for (double radius : {100.0, 40000.0, 2e9}) {
      int32_t x = int32_t(std::lround(radius * std::cos(t))), y = int32_t(std::lround(radius * std::sin(t)));
      int32_t got = fixatan2(y, x);
      ASSERT_GE(got, -0x8000);
      ASSERT_LE(got, 0x8000);
      // The expected angle comes from the rounded x and y, not from t. At radius 100 a coordinate
      // that is half a unit off turns the vector by about 52 angle units, which would swamp the
      // limit of 2.
      int32_t expected = int32_t(std::lround(exactangle(y, x)));
      worst = std::max(worst, std::abs(wrapangle(got - expected)));
    }
  }
  EXPECT_LE(worst, 2);
}

TEST(FixMath, TableArcTangent) {
  struct row {
    int32_t y, x, angle;
  };
  // Angles here count 1024 to the turn: (4, 3) lies at 53.13 degrees, which is 151.1 steps.
  const row rows[] = {
      {0, 0, 128},  {1, 0, 256},   {0, -1, 512},  {0, 1, 0},     {-1, 0, -256}, {1, 1, 128},
      {-1, -1, -384}, {1, -1, 384}, {-1, 1, -128}, {4, 3, 151},  {INT32_MIN, 0, -256},
  };
  for (const row &r : rows) EXPECT_EQ(intatan2(r.y, r.x), r.angle) << r.y << ", " << r.x;
  for (int32_t step = 0; step < 1024; step++) {
    double t = step * 2 * pi / 1024 + 0.001;
    int32_t x = int32_t(std::lround(5000 * std::cos(t))), y = int32_t(std::lround(5000 * std::sin(t)));
    int32_t expected = int32_t(std::lround(exactangle(y, x) / 64));
    int32_t got = intatan2(y, x);
    // Multiplying by 64 makes a full turn exactly 65536, so the 16-bit cast drops whole turns: 512
    // against -512 differs by 1024, which becomes 0.
    ASSERT_LE(std::abs(int16_t(uint16_t((got - expected) * 64)) / 64), 1) << y << ", " << x;
  }
}

TEST(FixMath, DistanceWorkedCasesAndAccuracy) {
  struct row {
    int32_t x, y, length;
  };
  // The rows hold what the function answers, not the exact length: the diagonal of 65535 measures
  // 92680.5, but 92682 is expected.
  const row rows[] = {
      {0, 0, 0},       {3, 4, 5},         {300, 400, 500},   {1000, 1000, 1414}, {0, -7, 7},
      {-7, 0, 7},      {65535, 0, 65535}, {0, 65535, 65535}, {-65535, -65535, 92682},
      // Beyond the 16-bit limit the 64-bit product keeps the length.
      {100000, 0, 100000}, {0, INT32_MIN, INT32_MAX},
  };
  for (const row &r : rows) EXPECT_EQ(fixdist(r.x, r.y), r.length) << r.x << ", " << r.y;
  for (int32_t step = 0; step < 2000; step++) {
    double t = step * 2 * pi / 2000;
    // At radius 50 the percentage allows only 0.3, less than rounding to a whole number can cost,
    // so the limit below adds 1.
    for (double radius : {50.0, 9000.0, 65000.0}) {
      int32_t x = int32_t(std::lround(radius * std::cos(t))), y = int32_t(std::lround(radius * std::sin(t)));
      double exact = std::hypot(double(x), double(y));
      // The angle is known to a table step and the ratio to 1/256, so the
      // length is within about half a per cent.
      ASSERT_NEAR(fixdist(x, y), exact, exact * 0.006 + 1) << x << ", " << y;
    }
  }
  EXPECT_DOUBLE_EQ(hypot2d(3, 4), 5);
  EXPECT_DOUBLE_EQ(hypot2d(-1e200, 1e200), std::sqrt(2.0) * 1e200);  // no overflow in the squares
}

TEST(FixMath, RatioLerpAndCross) {
  struct ratio {
    int32_t value, divisor, result;
  };
  // The results are those of shifting the value left by 16 within 32 bits and dividing towards
  // zero. Only its low 16 bits count: 0x10005 acts as 5, and 0xFFFF as -1. A zero divisor gives
  // 1.0 whatever the value.
  const ratio ratios[] = {
      {7, 0, 0x10000},        {INT32_MIN, 0, 0x10000}, {1, 2, 0x8000},   {0x10005, 1, 0x50000},
      {0xFFFF, 1, -0x10000},  {-3, 2, -0x18000},       {1, 3, 21845},    {-1, 3, -21845},
      {1, -3, -21845},        {0x8000, -1, INT32_MAX},  // the one quotient that does not fit
  };
  for (const ratio &r : ratios) EXPECT_EQ(fixratio(r.value, r.divisor), r.result) << r.value << " / " << r.divisor;

  // The third and fourth pairs lie 2^32 - 1 apart, more than 32 bits can hold as a signed
  // difference, and must still hit both ends exactly.
  const int32_t ends[][2] = {{0, 10}, {-5, 5}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {123456, -654321}};
  for (auto &e : ends) {
    EXPECT_EQ(fixlerp(e[0], e[1], 0), e[0]);
    EXPECT_EQ(fixlerp(e[0], e[1], 0x10000), e[1]);
  }
  EXPECT_EQ(fixlerp(0, 10, 0x8000), 5);
  EXPECT_EQ(fixlerp(0, 1, 0x8000), 1);   // half rounds up
  EXPECT_EQ(fixlerp(0, -1, 0x8000), 0);  // -0.5 rounds up too
  EXPECT_EQ(fixlerp(0, 3, 0x4000), 1);   // 0.75

  const ivector3 x{0x10000, 0, 0}, y{0, 0x10000, 0};
  ivector3 r;
  EXPECT_EQ(fixcross(&x, &y, &r), &r);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.z, 0x10000);
  fixcross(&y, &x, &r);
  EXPECT_EQ(r.z, -0x10000);
  // Each product rounds on its own: 1.5 x 0.5 = 0.75 exactly, and 3 units x
  // 0.5 = 1.5 units rounds to 2.
  const ivector3 a{0x18000, 3, 0}, b{0, 0x8000, 0x8000};
  fixcross(&a, &b, &r);
  EXPECT_EQ(r.x, 2);         // 3 x 0.5 - 0
  EXPECT_EQ(r.y, -0xC000);   // 0 - 1.5 x 0.5
  EXPECT_EQ(r.z, 0xC000);    // 1.5 x 0.5 - 0
}

TEST(FixMath, SixtyFourBitFamilyMatchesNativeArithmetic) {
  // The pair holds the low half first. Going through unsigned types keeps the sign of the low half
  // from spreading into the high one.
  auto native = [](const pair64 &p) { return int64_t(uint64_t(p.high) << 32 | p.low); };
  auto make = [](int64_t v) { return pair64{uint32_t(uint64_t(v)), uint32_t(uint64_t(v) >> 32)}; };
  pair64 r;
  const int32_t values[] = {0, 1, -1, 7, -7, 65536, INT32_MAX, INT32_MIN, 123456789, -987654321};
  for (int32_t a : values)
    for (int32_t b : values) {
      umul64(uint32_t(a), uint32_t(b), &r);
      EXPECT_EQ(uint64_t(native(r)), uint64_t(uint32_t(a)) * uint32_t(b));
      smul64(a, b, &r);
      EXPECT_EQ(native(r), int64_t(a) * b);
      // Both operands reach into the high half, so the sum needs the carry: for a = -1 and b =
      // 123456789 the low halves 0xFFF00000 and 370370367 add up to more than 2^32.
      pair64 pa = make(int64_t(a) << 20), pb = make(int64_t(b) * 3);
      add64(&pa, &pb, &r);
      EXPECT_EQ(native(r), (int64_t(a) << 20) + int64_t(b) * 3);
      // The native operators used for comparison are undefined for a divisor of 0.
      if (b != 0 && b != INT32_MIN) {
        // Dividends whose quotients fit in 32 bits: about a / 3.
        int64_t dividend = int64_t(a) * b / 3 + 1;
        pair64 d = make(dividend);
        // Quotients truncate towards zero and remainders take the sign of the dividend: a = 7, b =
        // -7 gives the dividend -15, quotient 2 and remainder -1.
        EXPECT_EQ(sdiv64(&d, b), dividend / b) << dividend << " / " << b;
        EXPECT_EQ(smod64(&d, b), dividend % b) << dividend << " % " << b;
      }
    }
  // This is 0x7FFFFFFF x 2^32 - 1, the largest dividend whose quotient by 0x7FFFFFFF still fits in
  // 32 bits.
  pair64 big = make(int64_t(0x7FFFFFFE) << 32 | 0xFFFFFFFF);
  EXPECT_EQ(udiv64(&big, 0x7FFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(umod64(&big, 0x7FFFFFFF), 0x7FFFFFFEu);
  EXPECT_EQ(udiv64(&big, 0), 0xFFFFFFFFu);  // as the shift-and-subtract loop answers
  pair64 m = make(-5);
  neg64(&m, &r);
  EXPECT_EQ(native(r), 5);
  // A shift beyond 32 leaves the low half 0 and puts -3 x 256 = -768 in the high half.
  int64shl(-3, 40, &r);
  EXPECT_EQ(native(r), int64_t(-3) * (int64_t(1) << 40));
  // One bit near each end tells the shifts apart: the left shift drops the top bit, shr64 brings
  // in zeros and sar64 copies the sign.
  pair64 v = make(int64_t(0x8000000000000010u));
  shl64(&v, 4, &r);
  EXPECT_EQ(uint64_t(native(r)), 0x0000000000000100u);
  shr64(&v, 4, &r);
  EXPECT_EQ(uint64_t(native(r)), 0x0800000000000001u);
  sar64(&v, 4, &r);
  EXPECT_EQ(uint64_t(native(r)), 0xF800000000000001u);
  sar64(&v, 63, &r);
  EXPECT_EQ(native(r), -1);
}

TEST(FixMath, DivideWithRemainder) {
  struct row {
    int32_t a, b, quotient, remainder;
  };
  // The remainder is what is left of a x 65536, not of a: 6553600 = 936228 x 7 + 4.
  const row rows[] = {
      {1, 2, 0x8000, 0},   {1, 3, 21845, 1},   {-1, 3, -21845, -1}, {1, -3, -21845, 1},
      {100, 7, 936228, 4}, {5, 0, 0x10000, 0},  // by 0 as fixratio answers
  };
  for (const row &r : rows) {
    // Starts at a value no row expects, so the row with divisor 0 also proves that the remainder
    // is written.
    int32_t rem = 99;
    EXPECT_EQ(fixdivrem(r.a, r.b, &rem), r.quotient) << r.a << " / " << r.b;
    EXPECT_EQ(rem, r.remainder) << r.a << " / " << r.b;
  }
}

TEST(FixMath, ReciprocalTables) {
  makereciptable();
  EXPECT_EQ(reciptable[0], 0u);
  EXPECT_EQ(reciptable[1], (1u << 30) + 1);
  // Entries are the truncated quotient plus one, also where the division is exact. Entry 3 is
  // 357913941 + 1.
  for (uint32_t i = 1; i <= 1024; i++) ASSERT_EQ(reciptable[i], (1u << 30) / i + 1) << i;
  makereciptable4k();
  for (uint32_t k = 1; k < 1024; k++) ASSERT_EQ(reciptable4k[k], reciptable[k]) << k;
  // Only the first call fills it.
  reciptable4k[5] = 77;
  makereciptable4k();
  EXPECT_EQ(reciptable4k[5], 77u);
  // The table is shared and a further call would not refill it, so the changed entry is put back
  // by hand for whatever runs later.
  reciptable4k[5] = reciptable[5];
}

TEST(FixMath, InterpolateAtDepth) {
  const ivector3 p{100, 50, 200}, q{0, 10, 100};
  ivector3 r;
  // The fraction is measured from the second point: (150 - 100) / (200 - 100) is one half, so y =
  // 10 + 40 / 2 = 30.
  interpolatez(&p, &q, &r, 150);
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 30);
  EXPECT_EQ(r.z, 150);
  interpolatez(&p, &q, &r, 133);  // 100 x 33 / 100 and 40 x 33 / 100, truncated
  EXPECT_EQ(r.x, 33);
  EXPECT_EQ(r.y, 23);
  const ivector3 flat{1, 2, 40}, other{7, 8, 40};
  // With equal depths there is no span to divide by. The result takes x and y from the second
  // point and still gets the depth asked for.
  interpolatez(&flat, &other, &r, 5);
  EXPECT_EQ(r.x, 7);
  EXPECT_EQ(r.y, 8);
  EXPECT_EQ(r.z, 5);
  // The result may be one of the points.
  ivector3 inplace = q;
  interpolatez(&p, &inplace, &inplace, 150);
  EXPECT_EQ(inplace.x, 50);
  // interpolatenearz takes its depth from this setting, so it must be set first. At 120 the
  // fraction is 20 / 100 and x becomes 20.
  setnearzint(120);
  interpolatenearz(&p, &q, &r);
  EXPECT_EQ(r.z, 120);
  EXPECT_EQ(r.x, 20);
}
