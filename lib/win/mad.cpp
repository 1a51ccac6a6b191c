// The MAD video decoder: the bit reader over 16-bit words, delta codes, the
// DCT coefficient codes, the inverse transform, and macroblocks coded or
// copied from the previous frame.  Everything stays inside its buffers: the
// stream reads as zeros past its end, a block whose scan position passes 63
// ends the frame, and copied blocks read only inside the previous frame.
#include <climits>
#include <cmath>
#include <cstring>

#include "bytes.h"
#include "mad.h"
#include "plat/clock.h"
#include "systask.h"

// Decodes MAD video frames into words of two pixels, each word two luma samples and a shared Cb
// and Cr. maddecodeframe checks the size, lets madbeginframe set up the bit reader, the frame
// state and the dequantiser, then runs maddecodemacroblock over the frame from left to right and
// top to bottom. Each of a macroblock's six blocks is either copied from the previous frame with a
// brightness change or decoded from coefficients and transformed. The blocks meet in shared work
// areas and are packed into the frame at the end. All this state is file-wide, so one frame is
// decoded at a time.
std::array<uint8_t, 64> madqm = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83,
};
// Scale factors, 8192 standing for 1, that cancel the gain the fast transform gives each
// frequency.
std::array<int32_t, 64> madaan{};
// Scan position to coefficient index, with row and column swapped against the zigzag table,
// because madidct wants each column's eight values side by side.
std::array<uint8_t, 64> madscan{};
// Indexed by a sample's low 8 bits taken as signed: -64 to 63 become 0 to 127, and values beyond
// stop at the ends. Byte 100 gives 127, byte 156 (-100) gives 0.
std::array<uint8_t, 256> madclamp{};
// Multiplier per coefficient, rebuilt for each frame from madqm, q and madaan.
std::array<int32_t, 64> maddq{};

namespace {

// The zigzag scan over row-major positions (8 row + column).
constexpr uint8_t zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The run/level codes of the DCT coefficients (all but a block's first), the
// sign bit not included: the code's bits as text, run, level.
struct coefcode {
  const char *bits;
  uint8_t run, level;
};
constexpr coefcode coefcodes[] = {
    {"11", 0, 1},
    {"011", 1, 1},
    {"0100", 0, 2},
    {"0101", 2, 1},
    {"00101", 0, 3},
    {"00111", 3, 1},
    {"00110", 4, 1},
    {"000110", 1, 2},
    {"000111", 5, 1},
    {"000101", 6, 1},
    {"000100", 7, 1},
    {"0000110", 0, 4},
    {"0000100", 2, 2},
    {"0000111", 8, 1},
    {"0000101", 9, 1},
    {"00100110", 0, 5},
    {"00100001", 0, 6},
    {"00100101", 1, 3},
    {"00100100", 3, 2},
    {"00100111", 10, 1},
    {"00100011", 11, 1},
    {"00100010", 12, 1},
    {"00100000", 13, 1},
    {"0000001010", 0, 7},
    {"0000001100", 1, 4},
    {"0000001011", 2, 3},
    {"0000001111", 4, 2},
    {"0000001001", 5, 2},
    {"0000001110", 14, 1},
    {"0000001101", 15, 1},
    {"0000001000", 16, 1},
    {"000000011101", 0, 8},
    {"000000011000", 0, 9},
    {"000000010011", 0, 10},
    {"000000010000", 0, 11},
    {"000000011011", 1, 5},
    {"000000010100", 2, 4},
    {"000000011100", 3, 3},
    {"000000010010", 4, 3},
    {"000000011110", 6, 2},
    {"000000010101", 7, 2},
    {"000000010001", 8, 2},
    {"000000011111", 17, 1},
    {"000000011010", 18, 1},
    {"000000011001", 19, 1},
    {"000000010111", 20, 1},
    {"000000010110", 21, 1},
    {"0000000011010", 0, 12},
    {"0000000011001", 0, 13},
    {"0000000011000", 0, 14},
    {"0000000010111", 0, 15},
    {"0000000010110", 1, 6},
    {"0000000010101", 1, 7},
    {"0000000010100", 2, 5},
    {"0000000010011", 3, 4},
    {"0000000010010", 5, 3},
    {"0000000010001", 9, 2},
    {"0000000010000", 10, 2},
    {"0000000011111", 22, 1},
    {"0000000011110", 23, 1},
    {"0000000011101", 24, 1},
    {"0000000011100", 25, 1},
    {"0000000011011", 26, 1},
    {"00000000011111", 0, 16},
    {"00000000011110", 0, 17},
    {"00000000011101", 0, 18},
    {"00000000011100", 0, 19},
    {"00000000011011", 0, 20},
    {"00000000011010", 0, 21},
    {"00000000011001", 0, 22},
    {"00000000011000", 0, 23},
    {"00000000010111", 0, 24},
    {"00000000010110", 0, 25},
    {"00000000010101", 0, 26},
    {"00000000010100", 0, 27},
    {"00000000010011", 0, 28},
    {"00000000010010", 0, 29},
    {"00000000010001", 0, 30},
    {"00000000010000", 0, 31},
    {"000000000011000", 0, 32},
    {"000000000010111", 0, 33},
    {"000000000010110", 0, 34},
    {"000000000010101", 0, 35},
    {"000000000010100", 0, 36},
    {"000000000010011", 0, 37},
    {"000000000010010", 0, 38},
    {"000000000010001", 0, 39},
    {"000000000010000", 0, 40},
    {"000000000011111", 1, 8},
    {"000000000011110", 1, 9},
    {"000000000011101", 1, 10},
    {"000000000011100", 1, 11},
    {"000000000011011", 1, 12},
    {"000000000011010", 1, 13},
    {"000000000011001", 1, 14},
    {"0000000000010011", 1, 15},
    {"0000000000010010", 1, 16},
    {"0000000000010001", 1, 17},
    {"0000000000010000", 1, 18},
    {"0000000000010100", 6, 3},
    {"0000000000011010", 11, 2},
    {"0000000000011001", 12, 2},
    {"0000000000011000", 13, 2},
    {"0000000000010111", 14, 2},
    {"0000000000010110", 15, 2},
    {"0000000000010101", 16, 2},
    {"0000000000011111", 27, 1},
    {"0000000000011110", 28, 1},
    {"0000000000011101", 29, 1},
    {"0000000000011100", 30, 1},
    {"0000000000011011", 31, 1},
};

// A look-up entry: the code's length (0: no code), its kind, run and level.
enum : uint8_t { codeinvalid, codecoef, codeend, codeescape };
// An entry of zeros has kind codeinvalid, so a bit pattern that no code fills ends the decoding.
struct codeentry {
  uint8_t length, kind, run, level;
};
// By the window's top 8 bits for codes not starting 000000; by the 10 bits
// after those 6 zeros for the rest.
std::array<codeentry, 256> shortcodes{};
std::array<codeentry, 1024> longcodes{};
// The tables do not depend on madqm or q, so they are built once.
bool tablesready = false;

void addcode(const char *bits, uint8_t kind, uint8_t run, uint8_t level) {
  uint32_t value = 0, length = static_cast<uint32_t>(strlen(bits));
  for (uint32_t i = 0; i < length; i++) value = value << 1 | static_cast<uint32_t>(bits[i] - '0');
  codeentry e{static_cast<uint8_t>(length), kind, run, level};
  // Chooses the table by the same test maddecodeblock makes on the stream; the two must agree.
  const bool sixzeros = length >= 6 && (value >> (length - 6)) == 0;
  if (!sixzeros) {
    // A short code fills all entries that begin with it: 011 is 3, so it takes the 32 entries from
    // 96 to 127. The shift needs a length of at most 8, which holds because the longer codes all
    // start with six zeros.
    uint32_t first = value << (8 - length), count = 1u << (8 - length);
    for (uint32_t i = 0; i < count; i++) shortcodes[first + i] = e;
  } else {
    // Six leading zeros, then up to 10 more bits.
    uint32_t rest = length - 6, tail = value & ((1u << rest) - 1);
    // 0000001010 leaves the 4 bits 1010, or 10, and fills the 64 entries from 640 to 703.
    uint32_t first = tail << (10 - rest), count = 1u << (10 - rest);
    for (uint32_t i = 0; i < count; i++) longcodes[first + i] = e;
  }
}

// ---- the bit reader ---------------------------------------------------------

struct bitreader {
  const uint8_t *next;
  const uint8_t *end;
  // The next bits of the stream, the first one at the top.
  uint32_t window;
  // Number of stream bits in the window, 16 to 32 between calls as long as no call takes more than
  // 16.
  int32_t held;
  uint32_t word() {
    // A single byte left at the end is dropped; next then stays at the end, so later reads give 0
    // as well.
    if (next + 2 > end) {
      next = end;
      return 0;
    }
    uint32_t w = get16le(next);
    next += 2;
    return w;
  }
  void start(const uint8_t *stream, int32_t bytes) {
    next = stream;
    // A negative size counts as an empty stream.
    end = stream + (bytes > 0 ? bytes : 0);
    window = word() << 16;
    window |= word();
    held = 32;
  }
  // A shift by 32 is undefined in C++, hence the separate case for no bits.
  uint32_t peek(int32_t n) const { return n == 0 ? 0 : window >> (32 - n); }
  void consume(int32_t n) {
    window = n >= 32 ? 0 : window << n;
    held -= n;
    // Refills as soon as fewer than 16 bits are left, so peek(16) finds 16 real ones. With 13
    // held, the new word goes in shifted left by 3, right below them, and 29 are held.
    if (held <= 15) {
      window |= word() << (16 - held);
      held += 16;
    }
  }
  uint32_t get(int32_t n) {
    uint32_t v = peek(n);
    consume(n);
    return v;
  }
};

bitreader bits{};
bool predictedframe = false;
// Borrowed from the caller, and must stay valid until the frame's last macroblock is done.
const uint32_t *previousframe = nullptr;
int32_t framewidth = 0, frameheight = 0;

// The macroblock work area: luma 16 x 16, Cb and Cr 8 x 8; each sample's
// value in bits 16-23.
int32_t worky[16 * 16];
int32_t workcb[8 * 8];
int32_t workcr[8 * 8];

// Corrupt streams can give coefficients whose sums leave 32 bits: the
// transform wraps them (as the machine's adds do) instead of overflowing.
inline int32_t wrapadd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrapsub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t roundeven(float v) {
  const float r = std::nearbyint(v);
  // Converting a float outside the int range is undefined, so the ends are caught first;
  // 2147483520 is the largest float below 2 to the 31st.
  return r >= 2147483520.0f ? INT32_MAX : r <= -2147483648.0f ? INT32_MIN : static_cast<int32_t>(r);
}
inline int32_t halfsqrt2(int32_t a) {
  // Multiplies by the square root of one half: the constant over 2 to the 32nd is about 0.35355,
  // and doubling comes after the cut, so results are even. 1000 gives 353, then 706.
  return static_cast<int32_t>((static_cast<int64_t>(a) * 1518500250) >> 32) * 2;
}

// The 1-D transform of eight inputs.
inline void transform(const int32_t *x, int32_t step, int32_t *o, int32_t ostep) {
  const int32_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step], x4 = x[4 * step], x5 = x[5 * step],
                x6 = x[6 * step], x7 = x[7 * step];
  // The odd inputs 1, 3, 5 and 7, which end up in p0 to p3.
  const int32_t z13 = wrapadd(x5, x3), z10 = wrapsub(x5, x3), z11 = wrapadd(x1, x7), z12 = wrapsub(x1, x7);
  const int32_t t7 = wrapadd(z11, z13);
  const float z5 = static_cast<float>(wrapadd(z10, z12)) * 0.38268343f;
  const int32_t a = roundeven(static_cast<float>(z10) * 0.5411961f + z5);
  const int32_t b = roundeven(static_cast<float>(z12) * 1.306563f - z5);
  const int32_t m1 = halfsqrt2(wrapsub(z11, z13));
  const int32_t p0 = wrapadd(b, t7), p1 = wrapadd(m1, b), p2 = wrapadd(a, m1), p3 = a;
  // The even inputs 0, 2, 4 and 6, which end up in e1, e2, f0 and f3.
  const int32_t m2 = halfsqrt2(wrapsub(x2, x6));
  const int32_t e0 = wrapadd(wrapadd(x2, x6), m2), e1 = wrapadd(wrapsub(x0, x4), m2), e2 = wrapsub(wrapsub(x0, x4), m2);
  const int32_t f0 = wrapadd(wrapadd(x0, x4), e0), f3 = wrapsub(wrapadd(x0, x4), e0);
  // Outputs k and 7 - k are the sum and difference of the same pair. With x0 alone set, all eight
  // outputs equal x0, which the shortcuts in madidct rely on.
  o[0] = wrapadd(f0, p0);
  o[7 * ostep] = wrapsub(f0, p0);
  o[ostep] = wrapadd(e1, p1);
  o[6 * ostep] = wrapsub(e1, p1);
  o[2 * ostep] = wrapadd(e2, p2);
  o[5 * ostep] = wrapsub(e2, p2);
  o[3 * ostep] = wrapadd(f3, p3);
  o[4 * ostep] = wrapsub(f3, p3);
}

inline uint32_t packsample(int32_t w) { return madclamp[static_cast<uint8_t>(w >> 16)]; }

// Luma of pixel (x, y) and the chroma word (wx, y) of the previous frame,
// clamped to it.
inline int32_t previousluma(int32_t x, int32_t y) {
  // Vectors may point outside the frame; the edge pixels are then repeated.
  x = x < 0 ? 0 : x >= framewidth ? framewidth - 1 : x;
  y = y < 0 ? 0 : y >= frameheight ? frameheight - 1 : y;
  // A word holds the left luma in bits 24 to 31, the right in 16 to 23, Cb in 8 to 15 and Cr in 0
  // to 7. Pixel 5 is in word 2, bits 16 to 23.
  uint32_t w = previousframe[static_cast<ptrdiff_t>(y) * (framewidth / 2) + x / 2];
  return static_cast<int32_t>((x & 1) ? (w >> 16) & 0xFF : w >> 24);
}
inline uint32_t previousword(int32_t wx, int32_t y) {
  wx = wx < 0 ? 0 : wx >= framewidth / 2 ? framewidth / 2 - 1 : wx;
  y = y < 0 ? 0 : y >= frameheight ? frameheight - 1 : y;
  return previousframe[static_cast<ptrdiff_t>(y) * (framewidth / 2) + wx];
}

}  // namespace

void madinittables() {
  if (tablesready) return;
  for (int32_t u = 0; u < 8; u++)
    for (int32_t v = 0; v < 8; v++) {
      // The transform's gain for frequency k: 1 for 0, otherwise the square root of 2 times cos(k
      // pi / 16).
      auto c = [](int32_t k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16.0); };
      madaan[8 * u + v] = static_cast<int32_t>(std::lround(8192.0 / (c(u) * c(v))));
    }
  // Zigzag place 1 is row 0, column 1, and becomes index 8.
  for (int32_t k = 0; k < 64; k++) madscan[k] = static_cast<uint8_t>((zigzag[k] & 7) * 8 + (zigzag[k] >> 3));
  for (int32_t i = 0; i < 256; i++) {
    int32_t x = static_cast<int8_t>(i);
    madclamp[i] = static_cast<uint8_t>((x < -64 ? -64 : x > 63 ? 63 : x) + 64);
  }
  // Cleared first, so that what the codes below do not cover stays invalid.
  shortcodes.fill(codeentry{});
  longcodes.fill(codeentry{});
  addcode("10", codeend, 0, 0);
  addcode("000001", codeescape, 0, 0);
  for (const coefcode &c : coefcodes) addcode(c.bits, codecoef, c.run, c.level);
  tablesready = true;
}

void madbeginframe(const uint8_t *stream, int32_t bytes, int32_t predicted, int32_t q, const uint32_t *previous,
                   int32_t width, int32_t height) {
  madinittables();
  // A null stream is read as an empty one, thus as zeros.
  bits.start(stream, stream != nullptr ? bytes : 0);
  predictedframe = predicted != 0;
  previousframe = previous;
  framewidth = width;
  frameheight = height;
  // Half a sample step per unit, as samples sit from bit 16 up. A first coefficient of 40 gives
  // 1310720, which is 20 after the shift by 16 and 84 after madclamp.
  maddq[0] = 32768;
  // Fixed point, rounded by the 32768. With q 1, entry 4 has weight 26 and scale 8192, giving 26 *
  // 4096 * 8192 / 65536 = 13312. A change to madqm counts from the next frame begun.
  for (int32_t i = 1; i < 64; i++)
    maddq[i] = static_cast<int32_t>(((static_cast<int64_t>(madqm[i] * q) << 12) * madaan[i] + 32768) >> 16);
}

// Takes at most 16 bits at a time, since the window is sure of no more.
int32_t madgetbits(int32_t n) { return static_cast<int32_t>(bits.get(n)); }

int32_t maddeltacode() {
  // A single 0 is zero, 10 and four bits give 1 to 16, 11 and four bits give -16 to -1. The bits
  // 110101 give 5 - 16 = -11.
  if (bits.get(1) == 0) return 0;
  if (bits.get(1) == 0) return static_cast<int32_t>(bits.get(4)) + 1;
  return static_cast<int32_t>(bits.get(4)) - 16;
}

// Returns the scan position after the last coefficient, 1 if there is just the first, or -1 for an
// invalid code or a run past the block. The caller passes it to madidct to choose the short way.
int32_t maddecodeblock(std::array<int32_t, 64> &block) {
  block.fill(0);
  block[0] = static_cast<int8_t>(bits.get(8)) * maddq[0];
  int32_t p = 1;
  for (;;) {
    const uint32_t top = bits.peek(16);
    // If the first six bits are not all 0, the top 8 pick the entry; otherwise the 10 bits after
    // them do.
    const codeentry &e = (top >> 10) != 0 ? shortcodes[top >> 8] : longcodes[top & 1023];
    if (e.kind == codeinvalid) return -1;
    bits.consume(e.length);
    if (e.kind == codeend) return p;
    int32_t run, level;
    if (e.kind == codeescape) {
      // An escape carries a signed 10-bit level and then a 6-bit run: 0xFFC2 is level -1 after 2
      // zeros.
      uint32_t v = bits.get(16);
      level = static_cast<int32_t>(v >> 6);
      if (level & 0x200) level -= 0x400;
      run = static_cast<int32_t>(v & 63);
    } else {
      run = e.run;
      // A table code is followed by its sign bit, 1 for negative.
      level = bits.get(1) ? -e.level : e.level;
    }
    p += run;
    // Tested before the table look-up. A coefficient at 63 is still allowed and moves p to 64,
    // after which only an end code succeeds.
    if (p > 63) return -1;
    const int32_t index = madscan[p];
    // Multiplied in 64 bits and cut to 32, as a corrupt level must not overflow a signed int.
    block[index] = static_cast<int32_t>(static_cast<int64_t>(level) * maddq[index]);
    p++;
  }
}

void madidct(const std::array<int32_t, 64> &c, int32_t positions, int32_t *out, int32_t stride) {
  // A block with just its first coefficient is flat, so both passes are skipped.
  if (positions <= 1) {
    for (int32_t y = 0; y < 8; y++)
      for (int32_t x = 0; x < 8; x++) out[y * stride + x] = c[0];
    return;
  }
  int32_t rows[64];  // rows[8 y + u]
  for (int32_t u = 0; u < 8; u++) {
    const int32_t *col = &c[8 * u];
    // A column with only its first value transforms to that value eight times.
    if ((col[1] | col[2] | col[3] | col[4] | col[5] | col[6] | col[7]) == 0) {
      for (int32_t y = 0; y < 8; y++) rows[8 * y + u] = col[0];
    } else {
      transform(col, 1, &rows[u], 8);
    }
  }
  for (int32_t y = 0; y < 8; y++) transform(&rows[8 * y], 1, &out[y * stride], 1);
}

int32_t maddecodemacroblock(const uint32_t *previous, uint32_t *current, int32_t width) {
  const int32_t h = width / 2;
  bool copied[6] = {false, false, false, false, false, false};
  int32_t mx = 0, my = 0;
  if (predictedframe) {
    // 00 means six coded blocks and no vector. A leading 1 means all six are copied; 01 starts a
    // byte whose low six bits are a copy flag per block.
    if (bits.peek(2) == 0) {
      bits.consume(2);
    } else {
      if (bits.peek(1) == 1) {
        bits.consume(1);
        for (bool &c : copied) c = true;
      } else {
        uint32_t flags = bits.get(8) & 63;
        // Bit i belongs to block i: the byte 0x4F copies the four luma blocks and leaves both
        // chroma blocks coded.
        for (int32_t i = 0; i < 6; i++) copied[i] = (flags >> i) & 1;
      }
      mx = maddeltacode();
      my = maddeltacode();
    }
  }
  // The macroblock's place in the frame, from its offset in the buffer.
  ptrdiff_t offset = previousframe != nullptr ? previous - previousframe : 0;
  // The offset counts words, h to a row. At width 320, offset 2584 is row 16, word 24, so pixel
  // column 48.
  const int32_t mbx = h > 0 ? static_cast<int32_t>(offset % h) * 2 : 0;
  const int32_t mby = h > 0 ? static_cast<int32_t>(offset / h) : 0;
  // Chroma moves in whole words, and the shift rounds the vector down: -3 becomes -2.
  const int32_t sx = mbx + mx, sy = mby + my, swx = mbx / 2 + (mx >> 1);
  std::array<int32_t, 64> block;
  for (int32_t b = 0; b < 6; b++) {
    // Blocks 0 to 3 are the luma quarters, left to right and top to bottom; block 3 starts at 136
    // in worky.
    int32_t *out = b < 4 ? &worky[(b >> 1) * 8 * 16 + (b & 1) * 8] : b == 4 ? workcb : workcr;
    const int32_t stride = b < 4 ? 16 : 8;
    if (copied[b]) {
      // packsample adds 64 again, so taking it off here makes a delta of 0 copy the sample
      // unchanged.
      const int32_t d = maddeltacode() - 64;
      if (previousframe == nullptr) return -1;
      if (b < 4) {
        const int32_t bx = sx + (b & 1) * 8, by = sy + (b >> 1) * 8;
        for (int32_t r = 0; r < 8; r++)
          for (int32_t c = 0; c < 8; c++) out[r * stride + c] = (previousluma(bx + c, by + r) + d) << 16;
      } else {
        const int32_t shift = b == 4 ? 8 : 0;
        for (int32_t i = 0; i < 8; i++)
          for (int32_t j = 0; j < 8; j++)
            out[i * 8 + j] = (static_cast<int32_t>((previousword(swx + j, sy + 2 * i) >> shift) & 0xFF) + d) << 16;
      }
    } else {
      const int32_t positions = maddecodeblock(block);
      if (positions < 0) return -1;
      madidct(block, positions, out, stride);
    }
  }
  // Nothing is written to the frame until all six blocks are done, so a macroblock that fails
  // leaves its place as it was. Rows 2i and 2i + 1 share chroma row i.
  for (int32_t i = 0; i < 8; i++)
    for (int32_t half = 0; half < 2; half++) {
      const int32_t row = 2 * i + half;
      uint32_t *line = current + static_cast<ptrdiff_t>(row) * h;
      for (int32_t k = 0; k < 8; k++)
        line[k] = packsample(worky[row * 16 + 2 * k]) << 24 | packsample(worky[row * 16 + 2 * k + 1]) << 16 |
                  packsample(workcb[i * 8 + k]) << 8 | packsample(workcr[i * 8 + k]);
    }
  return 0;
}

int32_t maddecodeframe(const uint8_t *stream, int32_t bytes, int32_t predicted, int32_t q, const uint32_t *previous,
                       uint32_t *current, int32_t width, int32_t height) {
  if (!madsizeok(width, height)) return -1;
  madbeginframe(stream, bytes, predicted, q, previous, width, height);
  const int32_t h = width / 2;
  for (int32_t my = 0; my < height / 16; my++)
    for (int32_t mx = 0; mx < width / 16; mx++) {
      // 16 rows of h words for each macroblock row and 8 words for each macroblock: at width 320,
      // column 3 of row 1 is at 2560 + 24 = 2584.
      const ptrdiff_t at = static_cast<ptrdiff_t>(my) * 16 * h + mx * 8;
      // Without a previous frame the pointer passed is not used to find the place or to copy. On
      // failure the macroblocks already finished stay in the frame.
      if (maddecodemacroblock(previous != nullptr ? previous + at : current + at, current + at, width) != 0)
        return -1;
    }
  return 0;
}

// Whole macroblocks only: 320 x 240 fits if the maximum allows it, 320 x 200 does not, as 200 is
// no multiple of 16.
int32_t madsizeok(int32_t width, int32_t height) {
  return width >= 16 && height >= 16 && width <= madmaxwidth && height <= madmaxheight && width % 16 == 0 &&
                 height % 16 == 0
             ? 1
             : 0;
}

bool readmadrecord(const uint8_t *file, size_t size, size_t offset, madrecord *record) {
  // offset is compared with size before the subtraction, which could otherwise wrap around, as
  // size_t has no sign.
  if (file == nullptr || offset > size || size - offset < static_cast<size_t>(madheadersize)) return false;
  const uint8_t *p = file + offset;
  record->tag = get32le(p);
  record->length = get32le(p + 4);
  record->duration = get32le(p + 12);
  record->width = get16le(p + 16);
  record->height = get16le(p + 18);
  record->q = p[21];
  // The fields are filled in even when the length is refused, so record is meaningful only after
  // true.
  return record->length >= static_cast<uint32_t>(madheadersize) && record->length <= size - offset;
}

uint32_t getmsticks() {
  // The hook is loaded once, so the pointer tested is the pointer called, and it runs before the
  // clock is read.
  if (clockstepproc step = clockstephook.load(); step != nullptr) step();
  return plat::millis();
}
