// Float vector and matrix maths: three-component vectors, 3 x 3 rotation
// matrices (a point is a row vector multiplied from the left), conversions
// between floats, integers and 16.16 numbers, the perspective projection with
// its shared view values, and the math-error policy of the library.
#pragma once

#include <cstdint>

struct vector3 {
  float x, y, z;
};
static_assert(sizeof(vector3) == 12);

// Nine floats, row by row: x' = x m[0][0] + y m[1][0] + z m[2][0], and so on.
struct matrix3 {
  float m[3][3];
};
static_assert(sizeof(matrix3) == 36);

struct screenpoint {  // float screen position
  float x, y;
};
struct screenpointint {  // integer (or 16.16) screen position
  int32_t x, y;
};

// The program-wide view values, written by the view set-up routines and read
// by the projections, the 3D library's clippers and the presentation.
struct projectionvalues {
  float nearz;           // distance of the near plane
  float aspect;          // pixel aspect: vertical scale / horizontal scale
  int32_t singlescale;   // 1 when 0.9 < aspect < 1.1: the horizontal scale serves both axes
  int32_t originx, originy;  // screen position of the view's top-left corner
  int32_t centrex, centrey;  // screen centre of the view
  float centrexf, centreyf;  // the centre + 0.5, for the float and integer projections
  float centrexfixed, centreyfixed;  // the centre in 16.16 screen units
  float scale;           // screen x = x scale / z
  float scaley;          // scale x aspect
  float scalefixed, scaleyfixed;  // the scales x 65536
  int32_t intscale;      // scale, rounded
  int32_t negintscaley;  // -(scale y), rounded
  float halfwidth;       // 0.5 width / scale: slope of the side planes
  float halfheight;      // 0.5 height / scale y
};
extern projectionvalues viewprojection;

// ---- conversions ---------------------------------------------------------------
// "Rounded" is to the nearest, ties to even.  A float that has no integer value
// (out of range, not a number) converts to INT32_MIN, as the processor does.

void intstofloats(int32_t count, const int32_t *ints, float *floats);
void fixedtofloats(int32_t count, const int32_t *fixeds, float *floats);
void floatstoints(int32_t count, const float *floats, int32_t *ints);
void floatstofixed(int32_t count, const float *floats, int32_t *fixeds);
void vecfromints(const int32_t *ints, vector3 *v);
void vectoints(const vector3 *v, int32_t *ints);
void anglesincosf(int32_t angle, float *sine, float *cosine);
int32_t clearbadfloat(float *f);
float randomfloat();  // 0.0 .. 1.0, both included

// ---- matrices ------------------------------------------------------------------

void matrotx(matrix3 *m, float radians);
void matroty(matrix3 *m, float radians);
void matrotz(matrix3 *m, float radians);
void matrotxangle(matrix3 *m, int32_t angle);
void matrotyangle(matrix3 *m, int32_t angle);
void matrotzangle(matrix3 *m, int32_t angle);
void eulermatrix(matrix3 *m, float a, float b, float c);  // angles in 1/1024 turn
void mattranspose(const matrix3 *source, matrix3 *target);
void matmul(const matrix3 *a, const matrix3 *b, matrix3 *target);  // apply a, then b
float matdeterminant(const matrix3 *m);

// ---- vectors -------------------------------------------------------------------

const vector3 *transformpoint(const vector3 *point, const matrix3 *m, vector3 *target);
void transformpoints(int32_t count, const vector3 *points, const matrix3 *m, vector3 *targets);
void transformpointsoff(int32_t count, const vector3 *points, const matrix3 *m, const vector3 *offset,
                        vector3 *targets);
int32_t transformprojectpoints(int32_t count, const vector3 *points, const matrix3 *m, const vector3 *offset,
                               vector3 *targets, screenpoint *screen);
void vecadd(const vector3 *a, const vector3 *b, vector3 *target);
void vecsub(const vector3 *a, const vector3 *b, vector3 *target);
void vecaddall(int32_t count, vector3 *points, const vector3 *v);
void vecsuball(int32_t count, vector3 *points, const vector3 *v);
void vecaddarray(int32_t count, const vector3 *points, const vector3 *v, vector3 *targets);
void vecsubarray(int32_t count, const vector3 *points, const vector3 *v, vector3 *targets);
void scalefloats(int32_t count, const float *floats, float factor, float *targets);
void addscaledfloats(int32_t count, const float *floats, float factor, float *targets);
void veccross(const vector3 *a, const vector3 *b, vector3 *target);
void veccrossnorm(const vector3 *a, const vector3 *b, vector3 *target);
float vecdot(const vector3 *a, const vector3 *b);
float veclen(const vector3 *v);
float vecdist(const vector3 *a, const vector3 *b);
void vecscale(const vector3 *v, float factor, vector3 *target);
void vecnorm(const vector3 *v, vector3 *target);
void vecsetlen(const vector3 *v, float length, vector3 *target);
float vecangle(const vector3 *a, const vector3 *b);

// ---- view and projection -------------------------------------------------------

void setnearz(float nearz);
void setaspect(float aspect);
void setvieworigin(int32_t x, int32_t y);
void setviewangle(float halfangle, int32_t width, int32_t height);
float projectsize(float z);
float projectlength(float z, float length);
int32_t projectlengthint(float z, float length);
int32_t projectpointsxy(int32_t count, const vector3 *points, screenpoint *targets);
int32_t projectpoints(int32_t count, const vector3 *points, screenpointint *targets);
int32_t projectpointsxyz(int32_t count, const vector3 *points, vector3 *targets);
void projectpointsfixed(int32_t count, const vector3 *points, screenpointint *targets);
void projectpoint(const vector3 *point, screenpointint *target);
void projectpointf(const vector3 *point, screenpoint *target);

// ---- math errors ---------------------------------------------------------------
// The C library no longer calls a hook on math errors, so the few calls whose
// errors matter go through checked wrappers that hand a domain error to
// matherr.  matherr marks every error as handled; a domain error of "acos"
// becomes 3.1415927 for an argument above 0 and -3.1415927 otherwise, of any
// other function 0.

enum : int32_t { MATH_DOMAIN = 1, MATH_SING = 2, MATH_OVERFLOW = 3, MATH_UNDERFLOW = 4 };

struct mathexception {
  int32_t type;
  const char *name;
  double arg1, arg2;
  double retval;
};

int32_t matherr(mathexception *e);  // 1: handled
double libacos(double x);
double libsqrt(double x);
double libsin(double x);
double libcos(double x);
