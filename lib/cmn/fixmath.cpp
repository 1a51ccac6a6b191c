// Fixed-point maths and angles.  Every table lookup works on table angles
// (1024 a turn); the 6 bits below them interpolate to 16-bit angles.
#include "fixmath.h"

#include <cmath>

// Quarter-wave sine: sin(i x 2 pi / 1024) x 65536 rounded towards zero, entries
// 105, 142, 144 and 222 one lower still.
constexpr std::array<int32_t, 257> sintable = {
        0,   402,   804,  1206,  1608,  2010,  2412,  2814,  // 0-7
     3215,  3617,  4018,  4420,  4821,  5222,  5622,  6023,  // 8-15
     6423,  6823,  7223,  7623,  8022,  8421,  8819,  9218,  // 16-23
     9616, 10013, 10410, 10807, 11204, 11600, 11995, 12390,  // 24-31
    12785, 13179, 13573, 13966, 14359, 14751, 15142, 15533,  // 32-39
    15923, 16313, 16702, 17091, 17479, 17866, 18253, 18638,  // 40-47
    19024, 19408, 19792, 20175, 20557, 20938, 21319, 21699,  // 48-55
    22078, 22456, 22833, 23210, 23586, 23960, 24334, 24707,  // 56-63
    25079, 25450, 25820, 26189, 26557, 26925, 27291, 27656,  // 64-71
    28020, 28383, 28745, 29105, 29465, 29824, 30181, 30538,  // 72-79
    30893, 31247, 31600, 31952, 32302, 32651, 32999, 33346,  // 80-87
    33692, 34036, 34379, 34721, 35061, 35400, 35738, 36074,  // 88-95
    36409, 36743, 37075, 37406, 37736, 38064, 38390, 38716,  // 96-103
    39039, 39361, 39682, 40002, 40319, 40636, 40950, 41263,  // 104-111
    41575, 41885, 42194, 42501, 42806, 43110, 43412, 43712,  // 112-119
    44011, 44308, 44603, 44897, 45189, 45480, 45768, 46055,  // 120-127
    46340, 46624, 46906, 47186, 47464, 47740, 48015, 48288,  // 128-135
    48558, 48828, 49095, 49360, 49624, 49886, 50145, 50403,  // 136-143
    50659, 50914, 51166, 51416, 51665, 51911, 52155, 52398,  // 144-151
    52639, 52877, 53114, 53348, 53581, 53811, 54040, 54266,  // 152-159
    54491, 54713, 54933, 55152, 55368, 55582, 55794, 56004,  // 160-167
    56212, 56417, 56621, 56822, 57022, 57219, 57414, 57606,  // 168-175
    57797, 57986, 58172, 58356, 58538, 58718, 58895, 59070,  // 176-183
    59243, 59414, 59583, 59749, 59913, 60075, 60235, 60392,  // 184-191
    60547, 60700, 60850, 60998, 61144, 61288, 61429, 61568,  // 192-199
    61705, 61839, 61971, 62100, 62228, 62353, 62475, 62596,  // 200-207
    62714, 62829, 62942, 63053, 63162, 63268, 63371, 63473,  // 208-215
    63571, 63668, 63762, 63854, 63943, 64030, 64114, 64197,  // 216-223
    64276, 64353, 64428, 64501, 64571, 64638, 64703, 64766,  // 224-231
    64826, 64884, 64939, 64992, 65043, 65091, 65136, 65179,  // 232-239
    65220, 65258, 65294, 65327, 65358, 65386, 65412, 65436,  // 240-247
    65457, 65475, 65491, 65505, 65516, 65524, 65531, 65534,  // 248-255
    65536,  // 256
};

// atan(i / 256) in 16-bit angle units, rounded; entry 257 repeats 0x2000 so that
// the interpolation may read one beyond the last angle.
constexpr std::array<int32_t, 258> atantable = {
       0,   41,   81,  122,  163,  204,  244,  285,  326,  367,  407,  448,  // 0-11
     489,  529,  570,  610,  651,  692,  732,  773,  813,  854,  894,  935,  // 12-23
     975, 1015, 1056, 1096, 1136, 1177, 1217, 1257, 1297, 1337, 1377, 1417,  // 24-35
    1457, 1497, 1537, 1577, 1617, 1656, 1696, 1736, 1775, 1815, 1854, 1894,  // 36-47
    1933, 1973, 2012, 2051, 2090, 2129, 2168, 2207, 2246, 2285, 2324, 2363,  // 48-59
    2401, 2440, 2478, 2517, 2555, 2594, 2632, 2670, 2708, 2746, 2784, 2822,  // 60-71
    2860, 2897, 2935, 2973, 3010, 3047, 3085, 3122, 3159, 3196, 3233, 3270,  // 72-83
    3307, 3344, 3380, 3417, 3453, 3490, 3526, 3562, 3599, 3635, 3670, 3706,  // 84-95
    3742, 3778, 3813, 3849, 3884, 3920, 3955, 3990, 4025, 4060, 4095, 4129,  // 96-107
    4164, 4199, 4233, 4267, 4302, 4336, 4370, 4404, 4438, 4471, 4505, 4539,  // 108-119
    4572, 4605, 4639, 4672, 4705, 4738, 4771, 4803, 4836, 4869, 4901, 4933,  // 120-131
    4966, 4998, 5030, 5062, 5094, 5125, 5157, 5188, 5220, 5251, 5282, 5313,  // 132-143
    5344, 5375, 5406, 5437, 5467, 5498, 5528, 5559, 5589, 5619, 5649, 5679,  // 144-155
    5708, 5738, 5768, 5797, 5826, 5856, 5885, 5914, 5943, 5972, 6000, 6029,  // 156-167
    6058, 6086, 6114, 6142, 6171, 6199, 6227, 6254, 6282, 6310, 6337, 6365,  // 168-179
    6392, 6419, 6446, 6473, 6500, 6527, 6554, 6580, 6607, 6633, 6660, 6686,  // 180-191
    6712, 6738, 6764, 6790, 6815, 6841, 6867, 6892, 6917, 6943, 6968, 6993,  // 192-203
    7018, 7043, 7068, 7092, 7117, 7141, 7166, 7190, 7214, 7238, 7262, 7286,  // 204-215
    7310, 7334, 7358, 7381, 7405, 7428, 7451, 7475, 7498, 7521, 7544, 7566,  // 216-227
    7589, 7612, 7635, 7657, 7679, 7702, 7724, 7746, 7768, 7790, 7812, 7834,  // 228-239
    7856, 7877, 7899, 7920, 7942, 7963, 7984, 8005, 8026, 8047, 8068, 8089,  // 240-251
    8110, 8131, 8151, 8172, 8192, 8192,  // 252-257
};

// atan(i / 256) in table-angle units, rounded.
constexpr std::array<uint8_t, 257> atantable1024 = {
      0,   1,   1,   2,   3,   3,   4,   4,   5,   6,   6,   7,   8,   8,   9,  10,  // 0-15
     10,  11,  11,  12,  13,  13,  14,  15,  15,  16,  16,  17,  18,  18,  19,  20,  // 16-31
     20,  21,  22,  22,  23,  23,  24,  25,  25,  26,  27,  27,  28,  28,  29,  30,  // 32-47
     30,  31,  31,  32,  33,  33,  34,  34,  35,  36,  36,  37,  38,  38,  39,  39,  // 48-63
     40,  41,  41,  42,  42,  43,  44,  44,  45,  45,  46,  46,  47,  48,  48,  49,  // 64-79
     49,  50,  51,  51,  52,  52,  53,  53,  54,  55,  55,  56,  56,  57,  57,  58,  // 80-95
     58,  59,  60,  60,  61,  61,  62,  62,  63,  63,  64,  65,  65,  66,  66,  67,  // 96-111
     67,  68,  68,  69,  69,  70,  70,  71,  71,  72,  72,  73,  74,  74,  75,  75,  // 112-127
     76,  76,  77,  77,  78,  78,  79,  79,  80,  80,  81,  81,  82,  82,  83,  83,  // 128-143
     84,  84,  84,  85,  85,  86,  86,  87,  87,  88,  88,  89,  89,  90,  90,  91,  // 144-159
     91,  91,  92,  92,  93,  93,  94,  94,  95,  95,  96,  96,  96,  97,  97,  98,  // 160-175
     98,  99,  99,  99, 100, 100, 101, 101, 102, 102, 102, 103, 103, 104, 104, 104,  // 176-191
    105, 105, 106, 106, 106, 107, 107, 108, 108, 108, 109, 109, 110, 110, 110, 111,  // 192-207
    111, 112, 112, 112, 113, 113, 113, 114, 114, 115, 115, 115, 116, 116, 116, 117,  // 208-223
    117, 118, 118, 118, 119, 119, 119, 120, 120, 120, 121, 121, 121, 122, 122, 122,  // 224-239
    123, 123, 123, 124, 124, 124, 125, 125, 125, 126, 126, 126, 127, 127, 127, 128,  // 240-255
    128,  // 256
};

// Entry i holds 2^32 / (4i) truncated, plus one; the table is all zeros until makereciptable has
// run.
std::array<uint32_t, 1025> reciptable{};
// The same values for 1 to 1023 only, zeros until makereciptable4k has run.
std::array<uint32_t, 1024> reciptable4k{};
// The depth interpolatenearz cuts at; 50 until setnearzint changes it.
int32_t nearzint = 50;

namespace {

// Sine of a table angle as the inline lookups use it: bit 8 mirrors the
// quarter, bit 9 negates.  The cosine is the sine a quarter turn on.
int32_t tablesin(int32_t i) {
  // Mirroring counts down from 256, so i = 256 reads the peak, entry 256, and i = 257 reads entry
  // 255. The masks also take negative angles: -1 has bits 8 and 9 set, reads entry 1 and gives
  // -402.
  int32_t index = (i & 256) != 0 ? 256 - (i & 255) : (i & 255);
  int32_t value = sintable[size_t(index)];
  return (i & 512) != 0 ? -value : value;
}
int32_t tablecos(int32_t i) { return tablesin(i + 256); }

// The left-over angle below a table step in radians x 2^23: 411774 is
// 2 pi x 65536 truncated.
int32_t angleremainder(int32_t angle) { return ((angle & 63) * 411774) >> 9; }

// The 64-bit product shifted right by 16, bit 15 rounding up, kept to 32 bits.
int32_t mulround16(int32_t a, int32_t b) {
  // Ties round upwards for both signs: 1 x 0x8000 gives 1, but -1 x 0x8000 gives 0. A product
  // beyond the 32-bit range wraps.
  int64_t p = int64_t(a) * int64_t(b);
  return int32_t(uint32_t(uint64_t((p >> 16) + ((p >> 15) & 1))));
}

// Division truncating towards zero; the one quotient that does not fit
// (INT32_MIN / -1) is saturated.
int32_t safediv(int32_t n, int32_t d) {
  // A divisor of 0 must be ruled out beforehand: fixratio tests for it, and interpolatez returns
  // early on equal depths.
  if (n == INT32_MIN && d == -1) return INT32_MAX;
  return n / d;
}

// The sign of a signed value lives in the top bit of the high word, so signed users cast the
// joined value to int64_t.
uint64_t topair64(const pair64 *v) { return (uint64_t(v->high) << 32) | v->low; }
// The operands are already joined into v when the words are written, so a result may be the same
// object as an operand.
void frompair64(uint64_t v, pair64 *result) {
  result->low = uint32_t(v);
  result->high = uint32_t(v >> 32);
}

}  // namespace

// ---- angles --------------------------------------------------------------------

void tablesincos(int32_t tableangle, int32_t *sine, int32_t *cosine) {
  // Only the low 10 bits count, so whole turns drop out and negative angles work. Example: 300 is
  // quadrant 1 with j = 44, so the sine is entry 212 = 63162 and the cosine is minus entry 44 =
  // -17479.
  int32_t quadrant = (tableangle >> 8) & 3;
  int32_t j = tableangle & 255;
  int32_t a = sintable[size_t(j)];
  int32_t b = sintable[size_t(256 - j)];
  switch (quadrant) {
    case 0: *sine = a; *cosine = b; break;
    case 1: *sine = b; *cosine = -a; break;
    case 2: *sine = -a; *cosine = -b; break;
    default: *sine = -b; *cosine = a; break;
  }
}

// Takes the table value at the step below and corrects it by the left-over angle times the other
// function. The shift by 6 rounds down and the remainder is never negative, so the two parts add
// up for negative angles too.
int32_t fixsincos(int32_t angle, int32_t *sine, int32_t *cosine) {
  int32_t s, c;
  tablesincos(angle >> 6, &s, &c);
  // r reaches 50667, so multiplying it by a full 65536 would overflow 32 bits; hence the other
  // factor loses 2 bits first and the shift is 21 instead of 23. Angle 32: r = 25735, and 25735 x
  // 16384 >> 21 gives a sine of 201.
  int32_t r = angleremainder(angle);
  *sine = s + ((r * (c >> 2)) >> 21);
  *cosine = c - ((r * (s >> 2)) >> 21);
  return *cosine;
}

// Gives the same value as the sine of fixsincos, since tablesin and tablecos agree with
// tablesincos in all four quadrants.
int32_t fixsin(int32_t angle) {
  int32_t i = angle >> 6;
  int32_t s = tablesin(i), c = tablecos(i);
  return s + (((c >> 2) * angleremainder(angle)) >> 21);
}

int32_t fixcos(int32_t angle) {
  int32_t i = angle >> 6;
  int32_t s = tablesin(i), c = tablecos(i);
  // The sine is negated before its shift, so this may round differently from
  // the cosine of fixsincos.
  return c + ((((-s) >> 2) * angleremainder(angle)) >> 21);
}

// Folds the direction into the first octant, looks up the angle there and unfolds it by flags: bit
// 0 says y is the longer leg, bit 1 that x is negative, bit 2 that y is negative. The result runs
// from -0x8000 to 0x8000.
int32_t fixatan2(int32_t y, int32_t x) {
  int32_t flags = (x < 0 ? 2 : 0) | (y < 0 ? 4 : 0);
  int32_t ax = satabs(x), ay = satabs(y);
  int32_t v;
  // Equal legs would give a quotient of 2^32, which 32 bits cut to 0. Answering here also keeps
  // two zeros away from the division; they give 0x2000.
  if (ax == ay) {
    v = 0x2000;
  } else {
    int32_t small = ax, large = ay;
    if (ay > ax) {
      flags |= 1;
    } else {
      small = ay;
      large = ax;
    }
    // small / large as a 0.32 fraction; index and 16-bit fraction from it.
    pair64 scaled;
    int64shl(small, 32, &scaled);
    uint32_t q = udiv64(&scaled, uint32_t(large));
    // The quotient is below 1, so index is at most 255. For y = 1, x = 2 the quotient is
    // 0x80000000, index 128, fraction 0 and the angle 4836.
    uint32_t index = q >> 24;
    uint32_t f = (q >> 8) & 0xFFFF;
    int32_t base = atantable[index];
    v = base + int32_t((uint32_t(atantable[index + 1] - base) * f) >> 16);
  }
  // Example: y = 2, x = -1 sets flags 3 with v = 4836, and 4836 + 0x4000 = 21220, about 116.6
  // degrees.
  switch (flags) {
    case 0: return v;
    case 1: return 0x4000 - v;
    case 2: return 0x8000 - v;
    case 3: return v + 0x4000;
    case 4: return -v;
    case 5: return v - 0x4000;
    case 6: return v - 0x8000;
    default: return -v - 0x4000;
  }
}

// The same folding as fixatan2 but in table angles, from -512 to 512, with the nearest table entry
// instead of interpolation.
int32_t intatan2(int32_t y, int32_t x) {
  int32_t flags = (x < 0 ? 8 : 0) | (y < 0 ? 16 : 0);
  uint32_t ax = uint32_t(satabs(x)), ay = uint32_t(satabs(y));
  int32_t r;
  if (ax == ay) {
    r = 128;
  } else {
    if (ay > ax) {
      uint32_t t = ax;
      ax = ay;
      ay = t;
      flags |= 4;
    }
    uint32_t q = uint32_t((uint64_t(ay) << 32) / ax);
    // Bit 23 rounds to the nearest 256th, so index can reach 256, the last entry. For y = 1, x = 3
    // the quotient is 0x55555555, index 85 and the angle 52.
    uint32_t index = (q >> 24) + ((q >> 23) & 1);
    r = atantable1024[index];
  }
  switch (flags) {
    case 0: return r;
    case 4: return 256 - r;
    case 8: return 512 - r;
    case 12: return r + 256;
    case 16: return -r;
    case 20: return r - 256;
    case 24: return r - 512;
    default: return -r - 256;
  }
}

int32_t fixdist(int32_t x, int32_t y) {
  int32_t c = intatan2(y, x);
  if (c < 0) c = -c;
  // Folds the direction into 0 to 256, where sine and cosine are not negative. Without it a
  // direction near 512 would pick the short leg and divide by almost nothing. Example: x = 3, y =
  // 4 gives c = 151, so 4 x 32768 / 26199 = 5.
  if (c > 256) c = 512 - c;
  // Divide the larger leg by the sine or cosine of the table angle, taken at
  // half scale (the 16.16 entry shifted right by 1) so that the magnitude times
  // 32768 gives the length; the divisor is at least 23,170.  The product is
  // taken in 64 bits so that a magnitude beyond the 16-bit limit gives its
  // length (saturated) instead of wrapping.
  int64_t leg, divisor;
  if (c > 128) {
    leg = satabs(y);
    divisor = tablesin(c) >> 1;
  } else {
    leg = satabs(x);
    divisor = tablecos(c) >> 1;
  }
  int64_t length = (leg * 32768) / divisor;
  return length > INT32_MAX ? INT32_MAX : int32_t(length);
}

double hypot2d(double x, double y) {
  // Where long double is wider than double, the squares of very large values do not overflow
  // before the root is taken.
  long double lx = x, ly = y;
  return double(std::sqrt(lx * lx + ly * ly));
}

// ---- 16.16 helpers -------------------------------------------------------------

ivector3 *fixcross(const ivector3 *a, const ivector3 *b, ivector3 *result) {
  // Built in a local so that result may be a or b. Each product is rounded on its own before the
  // subtraction.
  ivector3 r;
  r.x = wrapsub(mulround16(a->y, b->z), mulround16(a->z, b->y));
  r.y = wrapsub(mulround16(a->z, b->x), mulround16(a->x, b->z));
  r.z = wrapsub(mulround16(a->x, b->y), mulround16(a->y, b->x));
  *result = r;
  return result;
}

// t is 16.16: 0 gives a, 0x10000 gives exactly b, and 0x8000 between 100 and 200 gives 150. Values
// outside that range extrapolate.
int32_t fixlerp(int32_t a, int32_t b, int32_t t) { return wrapadd(a, mulround16(wrapsub(b, a), t)); }

int32_t fixratio(int32_t value, int32_t divisor) {
  if (divisor == 0) return 0x10000;
  // Only the low 16 bits of value survive the shift, so it must lie within -32768 to 32767;
  // fixdivrem takes the full range. Example: 3 over 2 gives 0x18000.
  int32_t shifted = int32_t(uint32_t(value) << 16);
  return safediv(shifted, divisor);
}

int32_t fixdivrem(int32_t a, int32_t b, int32_t *remainder) {
  // A divisor of 0 answers like fixratio, with no remainder.
  if (b == 0) {
    if (remainder != nullptr) *remainder = 0;
    return 0x10000;
  }
  pair64 scaled;
  int64shl(a, 16, &scaled);
  // The remainder is that of the scaled value and takes the sign of a: 1 / 3 gives 21845 remainder
  // 1, and -1 / 3 gives -21845 remainder -1.
  if (remainder != nullptr) *remainder = smod64(&scaled, b);
  return sdiv64(&scaled, b);
}

void makereciptable() {
  reciptable[0] = 0;
  // The added one keeps exact multiples from falling short when a product's high word is used as
  // the quotient. For i = 3 the entry is 357913942, and 24 times it has high word 2; with
  // 357913941 it would be 1.
  for (uint32_t i = 1; i <= 1024; i++) reciptable[i] = uint32_t((uint64_t(1) << 32) / (4 * i)) + 1;
}

void makereciptable4k() {
  static bool made = false;
  if (made) return;
  made = true;
  reciptable4k[0] = 0;
  const pair64 twoto32{0, 1};
  // The divisor is at least 4, so the quotient of 2^32 fits in 32 bits.
  for (uint32_t k = 1; k < 1024; k++) reciptable4k[k] = udiv64(&twoto32, 4 * k) + 1;
}

void interpolatez(const ivector3 *p, const ivector3 *q, ivector3 *result, int32_t z0) {
  // Copies, because result may be p or q and its z is written before the ends are read.
  ivector3 a = *p, b = *q;
  result->z = z0;
  if (a.z == b.z) {
    result->x = b.x;
    result->y = b.y;
    return;
  }
  int32_t dz = wrapsub(a.z, b.z);
  int32_t t = wrapsub(z0, b.z);
  // Multiplying before dividing keeps the fraction, but the product must fit in 32 bits to stay on
  // the line. Example: x from 0 at depth 0 to 100 at depth 100, cut at 50, gives 100 x 50 / 100 =
  // 50.
  result->x = wrapadd(b.x, safediv(wrapmul(wrapsub(a.x, b.x), t), dz));
  result->y = wrapadd(b.y, safediv(wrapmul(wrapsub(a.y, b.y), t), dz));
}

void interpolatenearz(const ivector3 *p, const ivector3 *q, ivector3 *result) {
  interpolatez(p, q, result, nearzint);
}

void setnearzint(int32_t depth) { nearzint = depth; }

// ---- 64-bit values on pairs of words -------------------------------------------

void umul64(uint32_t a, uint32_t b, pair64 *result) { frompair64(uint64_t(a) * b, result); }

void smul64(int32_t a, int32_t b, pair64 *result) { frompair64(uint64_t(int64_t(a) * int64_t(b)), result); }

uint32_t udiv64(const pair64 *value, uint32_t divisor) {
  if (divisor == 0) return 0xFFFFFFFFu;
  // Only the low 32 bits of the quotient are kept, so the high word must be below the divisor for
  // a full answer.
  return uint32_t(topair64(value) / divisor);
}

// Divides the magnitudes and sets the sign afterwards, which truncates towards zero: -7 / 2 gives
// -3. Negating in unsigned arithmetic also holds for the most negative value.
int32_t sdiv64(const pair64 *value, int32_t divisor) {
  uint64_t v = topair64(value);
  bool negative = int64_t(v) < 0;
  pair64 magnitude;
  frompair64(negative ? 0 - v : v, &magnitude);
  uint32_t d = divisor < 0 ? 0u - uint32_t(divisor) : uint32_t(divisor);
  uint32_t q = udiv64(&magnitude, d);
  if (negative != (divisor < 0)) q = 0u - q;
  return int32_t(q);
}

uint32_t umod64(const pair64 *value, uint32_t divisor) {
  // A quotient cut to 32 bits does no harm here: the lost part times the divisor is a multiple of
  // 2^32 and leaves the low word alone. A divisor of 0 returns the low word of the value.
  uint64_t q = udiv64(value, divisor);
  return uint32_t(topair64(value) - q * divisor);
}

// The remainder takes the sign of the value, as the quotient truncates: -7 by 2 gives -7 + 6 = -1.
int32_t smod64(const pair64 *value, int32_t divisor) {
  int64_t q = sdiv64(value, divisor);
  return int32_t(uint32_t(topair64(value) - uint64_t(q * int64_t(divisor))));
}

void add64(const pair64 *a, const pair64 *b, pair64 *result) { frompair64(topair64(a) + topair64(b), result); }

void neg64(const pair64 *a, pair64 *result) { frompair64(0 - topair64(a), result); }

void int64shl(int32_t value, int32_t shift, pair64 *result) {
  // The value is sign-extended before the shift. The mask keeps the count in 0 to 63, as a shift
  // by 64 is undefined; a count of 64 therefore shifts nothing.
  frompair64(uint64_t(int64_t(value)) << (shift & 63), result);
}

void shl64(const pair64 *a, int32_t shift, pair64 *result) { frompair64(topair64(a) << (shift & 63), result); }

void shr64(const pair64 *a, int32_t shift, pair64 *result) { frompair64(topair64(a) >> (shift & 63), result); }

// Copies the sign bit into the top where shr64 brings in zeros: -8 shifted by 1 gives -4 here.
void sar64(const pair64 *a, int32_t shift, pair64 *result) {
  frompair64(uint64_t(int64_t(topair64(a)) >> (shift & 63)), result);
}
