// Float vector and matrix maths, the view values and the projections.
#include "vecmath.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "fixmath.h"
#include "randnum.h"

// Holds the shared view state and does the float maths that turns points in space into screen
// positions. Points are row vectors multiplied by 3 x 3 matrices, then offset, then divided by
// depth using the scales and centres kept here. Near z, aspect and origin are stored by their own
// setters, but setviewangle derives the centres and scales, so it must run after the origin or
// aspect changes. Until its first call the scales are 0 and points in front of the eye land on a
// float centre of 0. Sines, cosines and arc cosines pass through wrappers that replace domain
// errors with fixed results.
projectionvalues viewprojection = {
    50.0f,  // near z
    1.0f,   // aspect
    1,      // single scale
    0, 0,   // origin
    160, 100,  // centre
    0.0f, 0.0f, 0.0f, 0.0f,  // float and 16.16 centres
    0.0f, 0.0f, 0.0f, 0.0f,  // scales
    0, 0,                    // integer scales
    0.0f, 0.0f,              // side-plane slopes
};

namespace {

// Float to integer, rounded to the nearest (ties to even) or truncated; a value
// with no 32-bit integer gives INT32_MIN, the processor's "indefinite" integer.
int32_t roundfloat(double v) {
  double r = std::nearbyint(v);
  // Written as a negated range test so that a NaN, which fails every comparison, also ends in
  // INT32_MIN instead of an undefined conversion.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return int32_t(r);
}
int32_t truncfloat(double v) {
  double t = std::trunc(v);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
  return int32_t(t);
}

// The fast inverse square root: a guess from the bits, one refinement.
float fastinvsqrt(float s) {
  const float k147 = std::bit_cast<float>(0x3FBC28F6u);  // 1.47
  const float k047 = std::bit_cast<float>(0x3EF0A3D7u);  // 0.47
  // Shifting the bits right halves the exponent and the subtraction negates it. For s = 4 the
  // guess is 0x3F000000, or 0.5, and the refinement keeps it; s = 3 ends at about 0.5745 against a
  // true 0.5774. For s = 0 the result is large but finite, so a zero vector scaled by it stays
  // zero.
  float y0 = std::bit_cast<float>(wrapsub(0x5F400000, std::bit_cast<int32_t>(s) >> 1));
  return y0 * (k147 - k047 * s * y0 * y0);
}

float sumofsquares(const vector3 *v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

// A float at or behind the eye: z read as a signed integer is 0 or less, which
// takes in +0.0, -0.0 and every negative value.
bool behindeye(float z) { return std::bit_cast<int32_t>(z) <= 0; }

// The rows are the images of the axes, as transformpoint uses them: a positive angle turns x
// towards y about axis 2, y towards z about axis 0 and z towards x about axis 1.
void rotation(matrix3 *m, int axis, double radians) {
  float s = float(libsin(radians)), c = float(libcos(radians));
  switch (axis) {
    case 0: *m = {{{1, 0, 0}, {0, c, s}, {0, -s, c}}}; break;
    case 1: *m = {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}}; break;
    default: *m = {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}}; break;
  }
}

// A 16-bit angle in radians, with the single-precision pi.
double angleradians(int32_t angle) { return 2.0 * double(angle) * double(3.1415927f) * (1.0 / 65536.0); }

}  // namespace

// ---- conversions ---------------------------------------------------------------

void intstofloats(int32_t count, const int32_t *ints, float *floats) {
  // Beyond 2^24 a float can't hold each integer: 16777217 becomes 16777216.
  for (int32_t i = 0; i < count; i++) floats[i] = float(ints[i]);
}

void fixedtofloats(int32_t count, const int32_t *fixeds, float *floats) {
  for (int32_t i = 0; i < count; i++) floats[i] = float(fixeds[i]) * (1.0f / 65536.0f);
}

void floatstoints(int32_t count, const float *floats, int32_t *ints) {
  for (int32_t i = 0; i < count; i++) ints[i] = roundfloat(floats[i]);
}

void floatstofixed(int32_t count, const float *floats, int32_t *fixeds) {
  // 1.5 gives 98304. From 32768.0 upward the product no longer fits and gives INT32_MIN, the same
  // value that -32768.0 gives rightly.
  for (int32_t i = 0; i < count; i++) fixeds[i] = roundfloat(floats[i] * 65536.0f);
}

void vecfromints(const int32_t *ints, vector3 *v) {
  *v = {float(ints[0]), float(ints[1]), float(ints[2])};
}

void vectoints(const vector3 *v, int32_t *ints) {
  // The copy lets ints overlay the vector's own storage. Fractions are cut towards zero here, so
  // 2.9 gives 2 where floatstoints gives 3.
  vector3 a = *v;
  ints[0] = truncfloat(a.x);
  ints[1] = truncfloat(a.y);
  ints[2] = truncfloat(a.z);
}

void anglesincosf(int32_t angle, float *sine, float *cosine) {
  int32_t s, c;
  fixsincos(angle, &s, &c);
  *sine = float(s) / 65536.0f;
  *cosine = float(c) / 65536.0f;
}

int32_t clearbadfloat(float *f) {
  // An exponent field of all ones marks an infinity or a NaN; testing the bits catches both at
  // once.
  if ((std::bit_cast<uint32_t>(*f) & 0x7F800000u) != 0x7F800000u) return 0;
  *f = 0.0f;
  return 1;
}

// The factor is 1/65535, so both 0.0 and 1.0 can come out, in 65536 evenly spaced steps.
float randomfloat() { return float(double(randomnum() & 0xFFFF) * 1.525902189669642e-05); }

// ---- matrices ------------------------------------------------------------------

void matrotx(matrix3 *m, float radians) { rotation(m, 0, radians); }
void matroty(matrix3 *m, float radians) { rotation(m, 1, radians); }
void matrotz(matrix3 *m, float radians) { rotation(m, 2, radians); }
// 65536 units make a full turn: 16384 becomes pi / 2.
void matrotxangle(matrix3 *m, int32_t angle) { rotation(m, 0, angleradians(angle)); }
void matrotyangle(matrix3 *m, int32_t angle) { rotation(m, 1, angleradians(angle)); }
void matrotzangle(matrix3 *m, int32_t angle) { rotation(m, 2, angleradians(angle)); }

// Angles are cut to steps of 1/64 before the table call. The result equals the z rotation by c
// times the y rotation by b times the x rotation by a, so transformpoint turns a point about z
// first and x last.
void eulermatrix(matrix3 *m, float a, float b, float c) {
  float sa, ca, sb, cb, sc, cc;
  anglesincosf(truncfloat(a * 64.0f), &sa, &ca);
  anglesincosf(truncfloat(b * 64.0f), &sb, &cb);
  anglesincosf(truncfloat(c * 64.0f), &sc, &cc);
  *m = {{
      {cb * cc, ca * sc + sa * sb * cc, sa * sc - ca * sb * cc},
      {-cb * sc, ca * cc - sa * sb * sc, sa * cc + ca * sb * sc},
      {sb, -sa * cb, ca * cb},
  }};
}

void mattranspose(const matrix3 *source, matrix3 *target) {
  // The copy allows source and target to be the same matrix. For a pure rotation the transpose is
  // also the inverse.
  matrix3 s = *source;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) target->m[i][j] = s.m[j][i];
}

// With row vectors the product applies a first and b second. Building it in r lets target be
// either factor.
void matmul(const matrix3 *a, const matrix3 *b, matrix3 *target) {
  matrix3 r;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
  *target = r;
}

float matdeterminant(const matrix3 *m) {
  const float(&a)[3][3] = m->m;
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// ---- vectors -------------------------------------------------------------------

const vector3 *transformpoint(const vector3 *point, const matrix3 *m, vector3 *target) {
  // The copy lets target be the point itself.
  vector3 p = *point;
  const float(&a)[3][3] = m->m;
  *target = {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0], p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1],
             p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2]};
  // Returns the following point, so a caller can step through an array.
  return point + 1;
}

void transformpoints(int32_t count, const vector3 *points, const matrix3 *m, vector3 *targets) {
  for (int32_t i = 0; i < count; i++) transformpoint(&points[i], m, &targets[i]);
}

void transformpointsoff(int32_t count, const vector3 *points, const matrix3 *m, const vector3 *offset,
                        vector3 *targets) {
  // Copied before the loop because offset may point into targets, which the loop overwrites.
  vector3 o = *offset;
  for (int32_t i = 0; i < count; i++) {
    transformpoint(&points[i], m, &targets[i]);
    vecadd(&targets[i], &o, &targets[i]);
  }
}

int32_t transformprojectpoints(int32_t count, const vector3 *points, const matrix3 *m, const vector3 *offset,
                               vector3 *targets, screenpoint *screen) {
  const projectionvalues &v = viewprojection;
  int32_t behind = 0;
  vector3 o = *offset;
  for (int32_t i = 0; i < count; i++) {
    vector3 t;
    transformpoint(&points[i], m, &t);
    vecadd(&t, &o, &t);
    targets[i] = t;
    // The transformed point is already stored; only its screen entry keeps its old content, so
    // callers must heed the returned flag.
    if (behindeye(t.z)) {
      behind = 1;
      continue;
    }
    // Always the single-scale rule, whatever the flag says.
    float k = v.scale / t.z;
    screen[i] = {t.x * k + v.centrexf, v.centreyf - t.y * k};
  }
  return behind;
}

void vecadd(const vector3 *a, const vector3 *b, vector3 *target) {
  *target = {a->x + b->x, a->y + b->y, a->z + b->z};
}

void vecsub(const vector3 *a, const vector3 *b, vector3 *target) {
  *target = {a->x - b->x, a->y - b->y, a->z - b->z};
}

void vecaddall(int32_t count, vector3 *points, const vector3 *v) {
  vector3 d = *v;
  for (int32_t i = 0; i < count; i++) vecadd(&points[i], &d, &points[i]);
}

void vecsuball(int32_t count, vector3 *points, const vector3 *v) {
  // v may be one of the points: subtracting points[0] from all would otherwise turn it to zero
  // first and leave the rest unmoved.
  vector3 d = *v;
  for (int32_t i = 0; i < count; i++) vecsub(&points[i], &d, &points[i]);
}

void vecaddarray(int32_t count, const vector3 *points, const vector3 *v, vector3 *targets) {
  vector3 d = *v;
  for (int32_t i = 0; i < count; i++) vecadd(&points[i], &d, &targets[i]);
}

void vecsubarray(int32_t count, const vector3 *points, const vector3 *v, vector3 *targets) {
  vector3 d = *v;
  for (int32_t i = 0; i < count; i++) vecsub(&points[i], &d, &targets[i]);
}

void scalefloats(int32_t count, const float *floats, float factor, float *targets) {
  // Running downward lets targets overlap floats at a higher address, such as floats + 1; a target
  // at a lower overlapping address would overwrite values still to be read.
  for (int32_t i = count - 1; i >= 0; i--) targets[i] = floats[i] * factor;
}

void addscaledfloats(int32_t count, const float *floats, float factor, float *targets) {
  for (int32_t i = count - 1; i >= 0; i--) targets[i] += floats[i] * factor;
}

void veccross(const vector3 *a, const vector3 *b, vector3 *target) {
  vector3 p = *a, q = *b;
  *target = {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

// Parallel inputs give the zero vector, which vecnorm leaves at zero. Swapping a and b flips the
// result.
void veccrossnorm(const vector3 *a, const vector3 *b, vector3 *target) {
  vector3 c;
  veccross(a, b, &c);
  vecnorm(&c, target);
}

float vecdot(const vector3 *a, const vector3 *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

float veclen(const vector3 *v) {
  // The wider type keeps the squares of large floats from overflowing.
  long double x = v->x, y = v->y, z = v->z;
  return float(std::sqrt(x * x + y * y + z * z));
}

float vecdist(const vector3 *a, const vector3 *b) {
  long double x = (long double)b->x - a->x, y = (long double)b->y - a->y, z = (long double)b->z - a->z;
  return float(std::sqrt(x * x + y * y + z * z));
}

void vecscale(const vector3 *v, float factor, vector3 *target) {
  *target = {v->x * factor, v->y * factor, v->z * factor};
}

void vecnorm(const vector3 *v, vector3 *target) { vecscale(v, fastinvsqrt(sumofsquares(v)), target); }

void vecsetlen(const vector3 *v, float length, vector3 *target) {
  float k = fastinvsqrt(sumofsquares(v));
  *target = {v->x * k * length, v->y * k * length, v->z * k * length};
}

float vecangle(const vector3 *a, const vector3 *b) {
  // A zero vector makes this 0 / 0, a NaN that passes both clamps and is returned.
  double cosine = double(vecdot(a, b)) / (double(veclen(b)) * double(veclen(a)));
  // Rounding can push the cosine of (nearly) parallel vectors just past 1 or
  // -1; they are parallel, so keep it in the arc cosine's range.
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  return float(libacos(cosine));
}

// ---- view and projection -------------------------------------------------------

void setnearz(float nearz) {
  viewprojection.nearz = nearz;
  // The integer side keeps its own truncated copy, so both must be set together. The projections
  // below test depth against 0, not against this value.
  setnearzint(truncfloat(nearz));
}

void setaspect(float aspect) {
  viewprojection.aspect = aspect;
  // The flag takes effect at once, while scaley waits for setviewangle. An aspect of 1.05 sets it,
  // and y is then projected with the x scale.
  viewprojection.singlescale = double(aspect) > 0.9 && double(aspect) < 1.1 ? 1 : 0;
}

void setvieworigin(int32_t x, int32_t y) {
  viewprojection.originx = x;
  viewprojection.originy = y;
}

void setviewangle(float halfangle, int32_t width, int32_t height) {
  projectionvalues &v = viewprojection;
  v.centrex = wrapadd(width / 2, v.originx);
  v.centrey = wrapadd(height / 2, v.originy);
  // Shifting as unsigned avoids signed overflow; 160 becomes 10485760. These fixed centres lack
  // the half pixel added to the float ones below.
  v.centrexfixed = float(int32_t(uint32_t(v.centrex) << 16));
  v.centreyfixed = float(int32_t(uint32_t(v.centrey) << 16));
  v.centrexf = float(v.centrex) + 0.5f;
  v.centreyf = float(v.centrey) + 0.5f;
  float c = float(libcos(halfangle)), s = float(libsin(halfangle));
  // This is width / 2 over the tangent of the half angle, given in radians and not 0. With pi / 4
  // and width 320 the scale is 160.
  v.scale = c * float(width) * 0.5f / s;
  v.scaley = v.scale * v.aspect;
  v.scalefixed = v.scale * 65536.0f;
  v.scaleyfixed = v.scaley * 65536.0f;
  v.intscale = roundfloat(v.scale);
  v.negintscaley = roundfloat(-v.scaley);
  // The x / z slope at the screen's side edge: 320 / 160 * 0.5 = 1 in the same example.
  v.halfwidth = float(width) / v.scale * 0.5f;
  v.halfheight = float(height) / v.scaley * 0.5f;
}

float projectsize(float z) { return viewprojection.scale / z; }

float projectlength(float z, float length) { return length * viewprojection.scale / z; }

// The result is 16.16. No depth test is made: a z of 0 gives an infinity or NaN, and so INT32_MIN.
int32_t projectlengthint(float z, float length) { return roundfloat(length * viewprojection.scalefixed / z); }

namespace {

// One point by the rule of the current scale flag; false when at or behind the eye.
bool projectone(const vector3 &p, float &sx, float &sy) {
  const projectionvalues &v = viewprojection;
  // sx and sy stay unset on this path, so callers must skip the point.
  if (behindeye(p.z)) return false;
  if (v.singlescale != 0) {
    float k = v.scale / p.z;
    sx = p.x * k + v.centrexf;
    sy = v.centreyf - p.y * k;
  } else {
    float k = 1.0f / p.z;
    sx = p.x * v.scale * k + v.centrexf;
    sy = v.centreyf - p.y * v.scaley * k;
  }
  return true;
}

}  // namespace

// Returns 1 if some point was at or behind the eye, not how many; the targets of such points are
// left as they were.
int32_t projectpointsxy(int32_t count, const vector3 *points, screenpoint *targets) {
  int32_t behind = 0;
  for (int32_t i = count - 1; i >= 0; i--) {
    float sx, sy;
    if (!projectone(points[i], sx, sy)) {
      behind = 1;
      continue;
    }
    targets[i] = {sx, sy};
  }
  return behind;
}

int32_t projectpoints(int32_t count, const vector3 *points, screenpointint *targets) {
  int32_t behind = 0;
  for (int32_t i = count - 1; i >= 0; i--) {
    float sx, sy;
    if (!projectone(points[i], sx, sy)) {
      behind = 1;
      continue;
    }
    // The centre's half pixel makes ties common, and they go to the even number: 160.5 gives 160,
    // 161.5 gives 162.
    targets[i] = {roundfloat(sx), roundfloat(sy)};
  }
  return behind;
}

int32_t projectpointsxyz(int32_t count, const vector3 *points, vector3 *targets) {
  int32_t behind = 0;
  for (int32_t i = count - 1; i >= 0; i--) {
    vector3 p = points[i];
    float sx, sy;
    if (!projectone(p, sx, sy)) {
      behind = 1;
      continue;
    }
    // The depth is passed on undivided. When targets is the same array as points, skipped points
    // stay in space coordinates.
    targets[i] = {sx, sy, p.z};
  }
  return behind;
}

void projectpointsfixed(int32_t count, const vector3 *points, screenpointint *targets) {
  const projectionvalues &v = viewprojection;
  for (int32_t i = count - 1; i >= 0; i--) {
    vector3 p = points[i];
    // Only a zero depth is skipped; points behind the eye are projected.
    if (p.z == 0.0f) continue;
    float sx, sy;
    if (v.singlescale != 0) {
      float k = v.scalefixed / p.z;
      sx = p.x * k + v.centrexfixed;
      sy = v.centreyfixed - p.y * k;
    } else {
      float k = 1.0f / p.z;
      sx = p.x * v.scalefixed * k + v.centrexfixed;
      sy = v.centreyfixed - p.y * v.scaleyfixed * k;
    }
    targets[i] = {roundfloat(sx), roundfloat(sy)};
  }
}

void projectpoint(const vector3 *point, screenpointint *target) {
  screenpoint f{};
  vector3 p = *point;
  // Tested here as well as in projectpointf, since otherwise the zeros in f would be written as a
  // position.
  if (!(p.z > 0.0f)) return;
  projectpointf(&p, &f);
  *target = {roundfloat(f.x), roundfloat(f.y)};
}

// Uses both scales whatever singlescale says, so y can differ from projectpoints for an aspect
// near 1 but not equal to it.
void projectpointf(const vector3 *point, screenpoint *target) {
  const projectionvalues &v = viewprojection;
  vector3 p = *point;
  if (!(p.z > 0.0f)) return;
  float k = 1.0f / p.z;
  *target = {p.x * v.scale * k + v.centrexf, v.centreyf - p.y * v.scaley * k};
}

// ---- math errors ---------------------------------------------------------------

int32_t matherr(mathexception *e) {
  // Other error types keep the retval their caller stored.
  if (e->type == MATH_DOMAIN) {
    if (strcmp(e->name, "acos") == 0)
      e->retval = e->arg1 > 0 ? 3.1415927 : -3.1415927;
    else
      e->retval = 0.0;
  }
  return 1;
}

namespace {

double domainerror(const char *name, double x) {
  mathexception e{MATH_DOMAIN, name, x, 0.0, std::numeric_limits<double>::quiet_NaN()};
  matherr(&e);
  return e.retval;
}

}  // namespace

// A NaN fails both comparisons and goes on to std::acos, which returns NaN.
double libacos(double x) { return x > 1.0 || x < -1.0 ? domainerror("acos", x) : std::acos(x); }
double libsqrt(double x) { return x < 0.0 ? domainerror("sqrt", x) : std::sqrt(x); }
// An infinite angle gives 0 here and in libcos, so a rotation built from it holds zeros rather
// than NaNs.
double libsin(double x) { return std::isinf(x) ? domainerror("sin", x) : std::sin(x); }
double libcos(double x) { return std::isinf(x) ? domainerror("cos", x) : std::cos(x); }
