// Fixed-point maths: 16.16 numbers, 16-bit angles (0x10000 a full turn, 0 along
// +x, growing towards +y), the table sine, cosine, arc tangent and distance,
// 16.16 products and ratios, 64-bit helpers on pairs of 32-bit words and the
// reciprocal tables.
#pragma once

#include <array>
#include <cstdint>

// A 64-bit value as two 32-bit words, low word first.
struct pair64 {
  uint32_t low;
  uint32_t high;
};
static_assert(sizeof(pair64) == 8);

// Three integers: a point of the integer clipper or a 16.16 vector.
struct ivector3 {
  int32_t x, y, z;
};
static_assert(sizeof(ivector3) == 12);

// The quarter-wave sine (entries 0..256 for table angles 0..256, 16.16), the
// arc tangent of i/256 in 16-bit angle units (entry 257 repeats 0x2000) and in
// table-angle units.
extern const std::array<int32_t, 257> sintable;
extern const std::array<int32_t, 258> atantable;
extern const std::array<uint8_t, 257> atantable1024;

// Reciprocals for the span fillers: reciptable[i] = 2^32 / (4 i) + 1 for i in
// 1..1024, reciptable4k[k] likewise for k in 1..1023; entry 0 of both is 0.
extern std::array<uint32_t, 1025> reciptable;
extern std::array<uint32_t, 1024> reciptable4k;

// The near-plane distance as an integer (set with the float one by setnearz).
extern int32_t nearzint;

// ---- wrap-around arithmetic on 32 bits ---------------------------------------
// The maths relies on two's-complement wrap-around in a few places; these do it
// without signed overflow.
constexpr int32_t wrapadd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t wrapsub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t wrapmul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
constexpr int32_t wrapneg(int32_t a) { return int32_t(0u - uint32_t(a)); }
// |a|, with |INT32_MIN| saturated to INT32_MAX.
constexpr int32_t satabs(int32_t a) { return a >= 0 ? a : (a == INT32_MIN ? INT32_MAX : -a); }

// ---- angles --------------------------------------------------------------------

int32_t fixsincos(int32_t angle, int32_t *sine, int32_t *cosine);  // returns the cosine
int32_t fixsin(int32_t angle);
int32_t fixcos(int32_t angle);
void tablesincos(int32_t tableangle, int32_t *sine, int32_t *cosine);
int32_t fixatan2(int32_t y, int32_t x);  // -0x8000..0x8000
int32_t intatan2(int32_t y, int32_t x);  // table angle, -512..512
int32_t fixdist(int32_t x, int32_t y);   // magnitudes below 65536
double hypot2d(double x, double y);

// ---- 16.16 helpers -------------------------------------------------------------

ivector3 *fixcross(const ivector3 *a, const ivector3 *b, ivector3 *result);
int32_t fixlerp(int32_t a, int32_t b, int32_t t);
int32_t fixratio(int32_t value, int32_t divisor);
int32_t fixdivrem(int32_t a, int32_t b, int32_t *remainder);

void makereciptable();
void makereciptable4k();

// The point of the segment from q to p at depth z0.
void interpolatez(const ivector3 *p, const ivector3 *q, ivector3 *result, int32_t z0);
void interpolatenearz(const ivector3 *p, const ivector3 *q, ivector3 *result);
void setnearzint(int32_t depth);

// ---- 64-bit values on pairs of words -------------------------------------------

void umul64(uint32_t a, uint32_t b, pair64 *result);
void smul64(int32_t a, int32_t b, pair64 *result);
// Quotients are meant to fit in 32 bits (high word below the divisor); outside
// that they are the low 32 bits of the true quotient.  A divisor of 0 gives
// all ones, as the shift-and-subtract loop does.
uint32_t udiv64(const pair64 *value, uint32_t divisor);
int32_t sdiv64(const pair64 *value, int32_t divisor);
uint32_t umod64(const pair64 *value, uint32_t divisor);
int32_t smod64(const pair64 *value, int32_t divisor);
void add64(const pair64 *a, const pair64 *b, pair64 *result);
void neg64(const pair64 *a, pair64 *result);
void int64shl(int32_t value, int32_t shift, pair64 *result);
void shl64(const pair64 *a, int32_t shift, pair64 *result);
void shr64(const pair64 *a, int32_t shift, pair64 *result);
void sar64(const pair64 *a, int32_t shift, pair64 *result);
