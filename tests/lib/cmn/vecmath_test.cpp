// Float vectors, matrices, conversions, the view values and the projections.
#include "vecmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixmath.h"
#include "randnum.h"

namespace {

constexpr float pif = std::numbers::pi_v<float>;

// Taking the rows as an array reference lets callers pass either a braced list or another matrix's
// m. The default tolerance absorbs the cosine of a float pi / 2, which is not quite 0; a tolerance
// of 0 asks for equal elements.
void expectmatrix(const matrix3 &m, const float (&rows)[3][3], float tolerance = 1e-6f) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(m.m[i][j], rows[i][j], tolerance) << "m" << i << j;
}

// A 640 x 480 view with a 45-degree half-angle at the given origin and aspect.
void setview(float aspect, int32_t originx = 10, int32_t originy = 20) {
  // With the default origin the centre is 10 + 320 = 330 and 20 + 240 = 260, and the scale is 320
  // / tan 45 = 320. These values are global and last until the next set-up, so tests that project
  // call this first.
  setvieworigin(originx, originy);
  setaspect(aspect);
  setviewangle(pif / 4, 640, 480);
}

}  // namespace

TEST(VecMath, ConversionsRoundToEvenAndTruncate) {
  // Ties go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Values without an
  // int32 form, NaN included, give INT32_MIN.
  const float floats[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 2.4999f, 1e10f, std::numeric_limits<float>::quiet_NaN()};
  const int32_t rounded[] = {0, 2, 2, 0, -2, 2, INT32_MIN, INT32_MIN};
  int32_t ints[8];
  floatstoints(8, floats, ints);
  for (int i = 0; i < 8; i++) EXPECT_EQ(ints[i], rounded[i]) << floats[i];

  // One 16.16 unit is 1/65536, so 1/131072 is half a unit and goes to 0, while 3/131072 is one and
  // a half and goes to 2.
  const float tofixed[] = {1.0f, -0.5f, 1.0f / 131072, 3.0f / 131072, 40000.0f};
  const int32_t fixeds[] = {65536, -32768, 0, 2, INT32_MIN};  // half units to even; 40000 has no 16.16 value
  int32_t f[5];
  floatstofixed(5, tofixed, f);
  for (int i = 0; i < 5; i++) EXPECT_EQ(f[i], fixeds[i]) << tofixed[i];

  // The same integers are read both ways: 3 << 16 is 3.0 as 16.16 but 196608.0 as a plain integer.
  const int32_t backs[] = {65536, -32768, 1, 0, 3 << 16, -1, 7, 9, 11};
  float out[9];
  fixedtofloats(9, backs, out);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -0.5f);
  EXPECT_EQ(out[2], 1.0f / 65536);
  EXPECT_EQ(out[8], 11.0f / 65536);
  intstofloats(9, backs, out);
  EXPECT_EQ(out[4], 196608.0f);
  EXPECT_EQ(out[8], 11.0f);

  vector3 v;
  const int32_t three[] = {-4, 5, 6};
  vecfromints(three, &v);
  EXPECT_EQ(v.z, 6.0f);
  // Unlike floatstoints, vectoints cuts towards zero, so 1.9 gives 1 and not 2. 3e9 is past
  // INT32_MAX.
  v = {1.9f, -1.9f, 3e9f};
  int32_t t[3];
  vectoints(&v, t);
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], -1);
  EXPECT_EQ(t[2], INT32_MIN);

  float s, c;
  anglesincosf(0x4000, &s, &c);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(c, 0.0f);
  anglesincosf(0x2000, &s, &c);
  // The exact sine of 45 degrees is 46340.95 / 65536, so the result is a sine cut to 16.16 and not
  // a full float one.
  EXPECT_EQ(s, 46340.0f / 65536);
}

TEST(VecMath, ClearBadFloat) {
  const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  for (float b : bad) {
    float v = b;
    EXPECT_EQ(clearbadfloat(&v), 1);
    EXPECT_EQ(v, 0.0f);
  }
  const float good[] = {1.5f, 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  for (float g : good) {
    float v = g;
    EXPECT_EQ(clearbadfloat(&v), 0);
    // The bits are compared because -0.0 == 0.0 would hide a lost sign. The smallest denormal must
    // also survive unflushed.
    EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(g));
  }
}

TEST(VecMath, RandomFloatReachesBothEnds) {
  bool zero = false, one = false;
  // With 65536 possible results, about four million draws make missing either end very unlikely,
  // and the loop stops once both are seen.
  for (int i = 0; i < (1 << 22) && !(zero && one); i++) {
    float r = randomfloat();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f);
    zero = zero || r == 0.0f;
    one = one || r == 1.0f;
  }
  EXPECT_TRUE(zero);
  EXPECT_TRUE(one);
  // It takes the low 16 bits of the library generator.
  seedrandomnum(99);
  uint32_t low = randomnum() & 0xFFFF;
  seedrandomnum(99);
  // The factor is 1/65535, not 1/65536, so the largest draw, 0xFFFF, gives exactly 1. The product
  // is formed in double and then narrowed.
  EXPECT_EQ(randomfloat(), float(low * 1.525902189669642e-05));
}

TEST(VecMath, RotationMatrices) {
  matrix3 m;
  // Points are row vectors, so row i is where axis i ends up: here row 1 sends y to z.
  matrotx(&m, pif / 2);
  expectmatrix(m, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
  matroty(&m, pif / 2);
  expectmatrix(m, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
  matrotz(&m, pif / 2);
  expectmatrix(m, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});

  // The 16-bit forms: 0x4000 is a right angle.
  matrix3 a;
  matrotxangle(&a, 0x4000);
  expectmatrix(a, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
  // A full turn is 0x10000, so -0x2000 is -45 degrees, and 0x8000 below is half a turn.
  matrotyangle(&a, -0x2000);
  matroty(&m, -pif / 4);
  expectmatrix(a, m.m);
  matrotzangle(&a, 0x8000);
  expectmatrix(a, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}});

  // A point as a row vector: y turned a right angle about x becomes z.
  matrotx(&m, pif / 2);
  vector3 p{0, 1, 0}, q;
  transformpoint(&p, &m, &q);
  EXPECT_NEAR(q.y, 0, 1e-6);
  EXPECT_NEAR(q.z, 1, 1e-6);
}

TEST(VecMath, EulerMatrixTurnsAboutZThenYThenX) {
  matrix3 e;
  eulermatrix(&e, 0, 0, 0);
  expectmatrix(e, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0);
  // eulermatrix counts 1024 units to the turn. Times 64 that becomes a 16-bit angle: 256 would
  // give 0x4000, a right angle.
  const float angles[][3] = {{10, 0, 0}, {0, 100, 0}, {0, 0, 300}, {37, 200, 811.5f}, {-90, 45.25f, -700}};
  for (auto &a : angles) {
    eulermatrix(&e, a[0], a[1], a[2]);
    matrix3 x, y, z, zy, zyx;
    matrotxangle(&x, int32_t(a[0] * 64));
    matrotyangle(&y, int32_t(a[1] * 64));
    matrotzangle(&z, int32_t(a[2] * 64));
    // With row vectors the leftmost factor acts first, so z * y * x turns about z, then y, then x.
    matmul(&z, &y, &zy);
    matmul(&zy, &x, &zyx);
    expectmatrix(e, zyx.m, 3e-4f);
    // A determinant of 1 rules out scaling and mirroring.
    EXPECT_NEAR(matdeterminant(&e), 1.0f, 1e-4f);
  }
  // Each angle is truncated to a 16-bit angle first.
  matrix3 f;
  // 0.999 * 64 = 63.9 is cut to 63, the same angle as 63/64, so the matrices must be equal.
  eulermatrix(&e, 0.999f, 0, 0);
  eulermatrix(&f, 63.0f / 64, 0, 0);
  expectmatrix(e, f.m, 0);
}

TEST(VecMath, ProductTransposeAndDeterminant) {
  matrix3 a, b, ab;
  eulermatrix(&a, 12, 34, 56);
  matrotyangle(&b, 0x1234);
  matmul(&a, &b, &ab);
  // Applying the product is applying a, then b.
  vector3 p{3, -4, 5}, once, twice, direct;
  transformpoint(&p, &a, &once);
  transformpoint(&once, &b, &twice);
  transformpoint(&p, &ab, &direct);
  EXPECT_NEAR(direct.x, twice.x, 1e-5);
  EXPECT_NEAR(direct.y, twice.y, 1e-5);
  EXPECT_NEAR(direct.z, twice.z, 1e-5);

  matrix3 t = a;
  // Source and target are the same matrix, so an element must not be overwritten before its mirror
  // element has been read.
  mattranspose(&t, &t);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(t.m[i][j], a.m[j][i]);

  const matrix3 diagonal{{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}}, general{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
  EXPECT_EQ(matdeterminant(&diagonal), 24.0f);
  // 1 * (50 - 48) - 2 * (40 - 42) + 3 * (32 - 35) = -3, exact in float.
  EXPECT_EQ(matdeterminant(&general), -3.0f);
}

TEST(VecMath, PointArrays) {
  matrix3 m;
  matrotzangle(&m, 0x4000);
  vector3 points[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  EXPECT_EQ(transformpoint(&points[0], &m, &points[0]), &points[1]);  // in place, the next source back
  EXPECT_NEAR(points[0].y, 1, 1e-6);
  // The first point has already been turned once, so it goes from (0, 1, 0) to (-1, 0, 0); the
  // second goes from (0, 2, 0) to (-2, 0, 0).
  transformpoints(3, points, &m, points);
  EXPECT_NEAR(points[0].x, -1, 1e-6);
  EXPECT_NEAR(points[1].x, -2, 1e-6);
  EXPECT_EQ(points[2].z, 3);
  const vector3 offset{10, 20, 30};
  vector3 moved[3];
  transformpointsoff(3, points, &m, &offset, moved);
  EXPECT_NEAR(moved[2].z, 33, 1e-5);
  // The offset is added after the turn: (-2, 0, 0) becomes (0, -2, 0), then y is 18. Adding it
  // first would give 8.
  EXPECT_NEAR(moved[1].y, 20 - 2, 1e-5);

  vector3 base[2] = {{1, 2, 3}, {4, 5, 6}}, out[2];
  vecaddarray(2, base, &offset, out);
  EXPECT_EQ(out[1].z, 36);
  vecsubarray(2, base, &offset, out);
  EXPECT_EQ(out[0].x, -9);
  vecaddall(2, base, &offset);
  EXPECT_EQ(base[1].y, 25);
  vecsuball(2, base, &offset);
  EXPECT_EQ(base[1].y, 5);

  // From the last to the first: a target array one float on behaves as a move.
  float f[4] = {1, 2, 3, 0};
  // Going from first to last would read back values just written and leave 10, 100, 1000.
  scalefloats(3, f, 10, f + 1);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[1], 10);
  EXPECT_EQ(f[2], 20);
  EXPECT_EQ(f[3], 30);
  float acc[2] = {1, 1};
  const float add[2] = {2, 3};
  // The scaled values are added to what acc holds: 1 + 2 * 0.5 and 1 + 3 * 0.5.
  addscaledfloats(2, add, 0.5f, acc);
  EXPECT_EQ(acc[0], 2);
  EXPECT_EQ(acc[1], 2.5f);
}

TEST(VecMath, VectorsAndFastNormalisation) {
  const vector3 x{1, 0, 0}, y{0, 1, 0}, a{3, 4, 12}, b{1, 1, 1};
  vector3 r;
  veccross(&x, &y, &r);
  EXPECT_EQ(r.z, 1);
  EXPECT_EQ(vecdot(&a, &b), 19);
  EXPECT_EQ(veclen(&a), 13);
  EXPECT_EQ(vecdist(&b, &a), std::sqrt(4.0f + 9 + 121));
  vecscale(&a, 2, &r);
  EXPECT_EQ(r.z, 24);
  vecadd(&a, &b, &r);
  EXPECT_EQ(r.y, 5);
  vecsub(&a, &b, &r);
  EXPECT_EQ(r.x, 2);

  // One refinement from the 0x5F400000 guess with 1.47 and 0.47: close to,
  // not exactly, the unit vector.
  const vector3 v{3, 4, 0};
  vecnorm(&v, &r);
  // The exact answer would be 0.6 and 0.8. Comparing for equality pins the approximation itself,
  // so a more accurate method would fail here.
  EXPECT_EQ(r.x, 0.5978964567184448f);
  EXPECT_EQ(r.y, 0.797195315361023f);
  EXPECT_EQ(r.z, 0);
  const vector3 unit{0, 0, 1};
  vecnorm(&unit, &r);
  EXPECT_EQ(r.z, 1);  // the guess for 1.0 is exact
  const vector3 zero{0, 0, 0};
  // A zero vector stays zero, where dividing by its length would give NaN.
  vecnorm(&zero, &r);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.z, 0);
  vecsetlen(&v, 10, &r);
  // vecsetlen shows the same error as vecnorm, ten times 0.5979 and not 6.
  EXPECT_NEAR(r.x, 5.978964567184448f, 1e-5);
  const vector3 p{2, 0, 0}, q{0, 0, 2};
  veccrossnorm(&p, &q, &r);
  EXPECT_NEAR(r.y, -1, 0.02);
  // The error stays within 2 percent for lengths from about 0.0015 to 1.5 million.
  for (float s : {1e-3f, 1.0f, 77.0f, 1e6f}) {
    vector3 w{s, s * 0.5f, -s}, n;
    vecnorm(&w, &n);
    EXPECT_NEAR(veclen(&n), 1.0f, 0.02f) << s;
  }
}

TEST(VecMath, AngleBetweenVectors) {
  const vector3 x{1, 0, 0}, y{0, 5, 0}, minusx{-2, 0, 0};
  EXPECT_FLOAT_EQ(vecangle(&x, &y), pif / 2);
  EXPECT_FLOAT_EQ(vecangle(&x, &minusx), 3.1415927f);
  // Parallel vectors give 0 even where rounding puts the cosine past 1.
  seedrandomnum(5);
  for (int i = 0; i < 5000; i++) {
    vector3 a{randomfloat() * 200 - 100, randomfloat() * 200 - 100, randomfloat() * 200 - 100}, b;
    vecscale(&a, 1.0f + float(i % 7), &b);
    // libacos gives 3.1415927 for a cosine just over 1 and -3.1415927 for one below -1. Either
    // would fail these limits, as would a NaN, so vecangle must deal with the overshoot.
    ASSERT_LT(vecangle(&a, &b), 0.01f) << i;
    vector3 c;
    vecscale(&a, -3.0f, &c);
    ASSERT_GT(vecangle(&a, &c), 3.13f) << i;
  }
}

TEST(VecMath, MathErrorPolicy) {
  // Outside -1..1 the result is a rounded pi with the sign of the argument. A negative root and
  // the sine or cosine of an infinity give 0.
  EXPECT_EQ(libacos(1.0000001), 3.1415927);
  EXPECT_EQ(libacos(-1.5), -3.1415927);
  EXPECT_EQ(libacos(0.5), std::acos(0.5));
  EXPECT_EQ(libsqrt(-4), 0.0);
  EXPECT_EQ(libsqrt(16), 4.0);
  EXPECT_EQ(libsin(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(libcos(-std::numeric_limits<double>::infinity()), 0.0);
  // Other kinds of error are marked handled and keep the default result.
  mathexception e{MATH_OVERFLOW, "exp", 1000, 0, HUGE_VAL};
  EXPECT_EQ(matherr(&e), 1);
  EXPECT_EQ(e.retval, HUGE_VAL);
}

TEST(VecMath, ViewValuesStartAndFollowTheSetUp) {
  // These are the start values of global state, so this test must run before any other in the
  // process that sets the view.
  EXPECT_EQ(viewprojection.nearz, 50.0f);
  EXPECT_EQ(viewprojection.aspect, 1.0f);
  EXPECT_EQ(viewprojection.singlescale, 1);
  EXPECT_EQ(viewprojection.centrex, 160);
  EXPECT_EQ(viewprojection.centrey, 100);
  EXPECT_EQ(nearzint, 50);
  setnearz(100.7f);
  EXPECT_EQ(viewprojection.nearz, 100.7f);
  // The integer copy is cut, not rounded: 100.7 gives 100.
  EXPECT_EQ(nearzint, 100);

  struct aspectrow {
    float aspect;
    int32_t single;
  };
  // The band for a single scale includes 0.95 and 1.05 but not 0.9 and 1.1; its exact edges are
  // not pinned here.
  for (aspectrow r : {aspectrow{1.05f, 1}, {1.1f, 0}, {0.9f, 0}, {0.95f, 1}, {1.0f, 1}, {2.0f, 0}}) {
    setaspect(r.aspect);
    EXPECT_EQ(viewprojection.singlescale, r.single) << r.aspect;
  }

  setview(1.2f);
  // A reference, so the checks after the second set-up see the new values.
  const projectionvalues &v = viewprojection;
  EXPECT_EQ(v.centrex, 330);
  EXPECT_EQ(v.centrey, 260);
  EXPECT_EQ(v.centrexf, 330.5f);
  EXPECT_EQ(v.centreyfixed, float(260 << 16));
  EXPECT_NEAR(v.scale, 320, 1e-3);
  // The vertical scale is the horizontal one times the aspect, 320 * 1.2 = 384, which makes the
  // half height 240 / 384 = 0.625.
  EXPECT_NEAR(v.scaley, 384, 1e-3);
  EXPECT_NEAR(v.scalefixed, 320 * 65536.0f, 40);
  EXPECT_EQ(v.intscale, 320);
  EXPECT_EQ(v.negintscaley, -384);
  EXPECT_NEAR(v.halfwidth, 1.0f, 1e-6);
  EXPECT_NEAR(v.halfheight, 0.625f, 1e-6);
  setvieworigin(0, 0);
  setviewangle(pif / 4, 641, 481);
  // Odd sizes are halved downwards: 641 gives 320 and 481 gives 240.
  EXPECT_EQ(v.centrex, 320);
  EXPECT_EQ(v.centrey, 240);
}

TEST(VecMath, ProjectionsSkipPointsAtOrBehindTheEye) {
  setview(1.0f);
  // The good point after the three bad ones shows that a skip does not end the loop. The return
  // value is a flag, 1 for three skipped points, not a count.
  const vector3 points[] = {{64.4f, 32.4f, 640}, {1, 1, 0}, {1, 1, -0.0f}, {1, 1, -5}, {-64.4f, 0, 320}};
  screenpoint fs[5];
  for (screenpoint &s : fs) s = {-1, -1};
  EXPECT_EQ(projectpointsxy(5, points, fs), 1);
  // x is 330.5 + 64.4 * 320 / 640 = 362.7. Screen y grows downwards, so y is 260.5 - 16.2 = 244.3.
  EXPECT_NEAR(fs[0].x, 362.7f, 1e-3);
  EXPECT_NEAR(fs[0].y, 244.3f, 1e-3);
  EXPECT_NEAR(fs[4].x, 330.5f - 64.4f, 1e-3);
  for (int i = 1; i <= 3; i++) {
    EXPECT_EQ(fs[i].x, -1) << i;  // left as it was
    EXPECT_EQ(fs[i].y, -1) << i;
  }
  EXPECT_EQ(projectpointsxy(1, points, fs), 0);

  screenpointint is[5] = {};
  EXPECT_EQ(projectpoints(5, points, is), 1);
  // Integer results are rounded: 362.7 gives 363.
  EXPECT_EQ(is[0].x, 363);
  EXPECT_EQ(is[0].y, 244);
  EXPECT_EQ(is[4].x, 266);  // 266.1
  EXPECT_EQ(is[3].x, 0);

  vector3 xyz[2];
  EXPECT_EQ(projectpointsxyz(1, points, xyz), 0);
  EXPECT_NEAR(xyz[0].x, 362.7f, 1e-3);
  // z keeps the source depth instead of a projected value.
  EXPECT_EQ(xyz[0].z, 640);

  // Two scales once the aspect leaves the single-scale band.
  setview(1.2f);
  EXPECT_EQ(projectpoints(1, points, is), 0);
  EXPECT_EQ(is[0].x, 363);
  EXPECT_EQ(is[0].y, 241);  // 260.5 - 32.4 x 384 / 640 = 241.06
}

TEST(VecMath, FixedProjectionTakesNegativeDepths) {
  setview(1.0f);
  // Only a depth of zero, of either sign, is skipped here. At -640 the quotient changes sign,
  // giving 330 - 32.2 and 260 + 16.2.
  const vector3 points[] = {{64.4f, 32.4f, 640}, {64.4f, 32.4f, -640}, {5, 5, 0}, {5, 5, -0.0f}};
  screenpointint fixed[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  projectpointsfixed(4, points, fixed);
  EXPECT_NEAR(fixed[0].x, 362.2 * 65536, 8);  // no half-pixel offset in 16.16
  EXPECT_NEAR(fixed[0].y, 243.8 * 65536, 8);
  EXPECT_NEAR(fixed[1].x, (330 - 32.2) * 65536, 8);  // mirrored through the centre
  EXPECT_NEAR(fixed[1].y, (260 + 16.2) * 65536, 8);
  EXPECT_EQ(fixed[2].x, 7);
  EXPECT_EQ(fixed[3].x, 7);
  setview(1.2f);
  projectpointsfixed(1, points, fixed);
  EXPECT_NEAR(fixed[0].y, (260 - 19.44) * 65536, 8);
}

TEST(VecMath, SinglePointProjectionsUseBothScales) {
  // An aspect of 1.05 makes the vertical scale 336, which gives y = 243; the single scale of 320
  // would give 244, so the two rules can be told apart.
  setview(1.05f);  // single scale for the arrays, but not for these
  const vector3 p{64.4f, 32.4f, 640}, behind{1, 1, 0};
  screenpointint i{-1, -1};
  projectpoint(&p, &i);
  EXPECT_EQ(i.x, 363);
  EXPECT_EQ(i.y, 243);  // 260.5 - 32.4 x 336 / 640 = 243.49
  screenpointint kept{-1, -1};
  projectpoint(&behind, &kept);
  EXPECT_EQ(kept.x, -1);
  screenpoint f{-1, -1};
  projectpointf(&p, &f);
  EXPECT_NEAR(f.y, 243.49f, 1e-3);
  projectpointf(&behind, &f);
  // f was not reset, so the value from the call before must still be there.
  EXPECT_NEAR(f.y, 243.49f, 1e-3);

  EXPECT_NEAR(projectsize(640), 0.5f, 1e-6);
  EXPECT_NEAR(projectlength(640, 10), 5.0f, 1e-5);
  // The result is 16.16. The small excess over 10 gives about 327680.3, so rounding error cannot
  // drop it below 5 * 65536.
  EXPECT_EQ(projectlengthint(640, 10.00001f), 5 * 65536);
  EXPECT_EQ(projectlengthint(700, 10), 299593);  // 10 x 320 x 65536 / 700 = 299593.1

  // transformprojectpoints always takes the single-scale rule.
  setview(1.2f);
  matrix3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const vector3 offset{0, 0, 600}, src[2] = {{64.4f, 32.4f, 40}, {0, 0, -700}};
  vector3 moved[2];
  screenpoint s[2] = {{-1, -1}, {-1, -1}};
  // The offset brings the depths to 640 and -100. The second point is still stored in moved, but
  // its screen entry is left alone and the call returns 1.
  EXPECT_EQ(transformprojectpoints(2, src, &identity, &offset, moved, s), 1);
  EXPECT_EQ(moved[1].z, -100);
  // The single scale of 320 gives 244.3 even at this aspect; the vertical scale of 384 would give
  // 241.06.
  EXPECT_NEAR(s[0].y, 244.3f, 1e-3);
  EXPECT_EQ(s[1].x, -1);
}
