// MAD video: the constant tables, the bit stream's codes, blocks and the
// inverse transform, key and predicted macroblocks, frame output in its four
// modes, and the test player's pacing rules on the hand clock.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "createw.h"
#include "golden.h"
#include "mad.h"
#include "madplayer.h"
#include "madwriter.h"
#include "mem.h"
#include "pixel.h"
#include "plat/clock.h"
#include "row.h"

namespace {

// One word holds two neighbouring pixels: the left luma in the top byte, the right luma below it,
// then one Cb and one Cr shared by both. A row is therefore width / 2 words, and the width must be
// even. The default word is luma 0 with both chroma samples at their middle, 64.
std::vector<uint32_t> framebuffer(int32_t width, int32_t height, uint32_t word = 0x00004040) {
  return std::vector<uint32_t>(static_cast<size_t>(width / 2) * height, word);
}

// Decodes one frame of the file's first record into current, predicted from previous.
int32_t decodefirst(const std::vector<uint8_t> &file, const uint32_t *previous, uint32_t *current) {
  // The record's length includes its 24 header bytes, so they are skipped at the front and taken
  // off the size. A tag other than the key tag marks the frame as predicted, and only then is
  // previous needed. EXPECT is used because the ASSERT macros cannot stand in a function that
  // returns a value.
  madrecord r;
  EXPECT_TRUE(readmadrecord(file.data(), file.size(), 0, &r));
  return maddecodeframe(file.data() + 24, static_cast<int32_t>(r.length) - 24, r.tag != madtagkey, r.q, previous,
                        current, r.width, r.height);
}

// Width and height stay at the defaults of madfile, which have to match the frame buffer the
// caller decodes into.
std::vector<uint8_t> onemacroblock(const madmacroblock &m, const char *tag = "MADk", uint8_t q = 1) {
  madfile f;
  madframespec s;
  s.tag = tag;
  s.q = q;
  s.macroblocks = {m};
  f.frames = {s};
  return buildmad(f);
}

// The shift leaves only the top byte, so no mask is needed here, unlike for the right pixel.
inline uint32_t luma0(uint32_t w) { return w >> 24; }
inline uint32_t luma1(uint32_t w) { return (w >> 16) & 0xFF; }

}  // namespace

TEST(MadTables, Constants) {
  madinittables();
  EXPECT_EQ(madaan[0], 8192);
  EXPECT_EQ(madaan[1], 5906);
  EXPECT_EQ(madaan[63], 107619);
  EXPECT_EQ(madaan[8], madaan[1]);
  // The order starts 0, 8, 1, so the scan goes to index 8 before index 1: horizontal frequencies
  // are stored down the block, as the transform test also assumes.
  const uint8_t scan[10] = {0, 8, 1, 2, 9, 16, 24, 17, 10, 3};
  for (int i = 0; i < 10; i++) EXPECT_EQ(madscan[i], scan[i]) << i;
  EXPECT_EQ(madscan[63], 63);
  // A set of 64 different values means that no position is listed twice.
  std::set<int> seen(madscan.begin(), madscan.end());
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(madqm[0], 8);
  EXPECT_EQ(madqm[7], 34);
  for (int32_t q : {1, 7, 31}) {
    const uint8_t none = 0;
    // An empty stream is enough here, since only the scale table built at the start of a frame is
    // wanted. Its DC entry is the same for each q tried.
    madbeginframe(&none, 0, 0, q, nullptr, 16, 16);
    EXPECT_EQ(maddq[0], 32768) << q;
    // The product is rounded to nearest by adding half of 65536 before the shift. It needs 64
    // bits: even a matrix entry of 8 at q 31 would give 8 x 31 x 4096 x 5906, about 6 billion.
    EXPECT_EQ(maddq[1], static_cast<int32_t>(((int64_t(madqm[1] * q) << 12) * madaan[1] + 32768) >> 16));
  }
  struct clampcase {
    int32_t sample, packed;
  };
  // The table is indexed by the sample's low byte read as unsigned and gives sample + 64 held to 0
  // to 127. So -1 is looked up at 255 and gives 63, while 127 would give 191 and is held to 127.
  for (clampcase c : {clampcase{-1, 63}, {127, 127}, {-128, 0}, {0, 64}, {63, 127}, {-64, 0}, {64, 127}})
    EXPECT_EQ(madclamp[static_cast<uint8_t>(c.sample)], c.packed) << c.sample;
}

TEST(MadTables, CoefficientCodesFormAPrefixCode) {
  auto codes = madcoefficientcodes();
  // The end of block and escape codes carry no sign bit, so they go in as they are, while each
  // coefficient code goes in twice, once for each sign.
  std::vector<std::string> all = {"10", "000001"};
  for (auto &c : codes) {  // the sign bit follows
    all.push_back(c.first + "0");
    all.push_back(c.first + "1");
  }
  double kraft = 0;
  for (size_t i = 0; i < all.size(); i++) {
    // A code of n bits takes 2^-n of the code space. A set of prefix-free codes cannot take more
    // than 1 in all, so a sum above that would mean that codes collide.
    kraft += std::ldexp(1.0, -static_cast<int>(all[i].size()));
    for (size_t j = 0; j < all.size(); j++)
      if (i != j) {
        // A search backwards from position 0 can match only at the start of the string, so a
        // result of 0 means that one code begins another.
        EXPECT_NE(all[j].rfind(all[i], 0), 0u) << all[i] << " prefixes " << all[j];
      }
  }
  EXPECT_LE(kraft, 1.0);
  // A few codes as the standard gives them.
  EXPECT_EQ(madcoefficientcode(0, 1), "11");
  EXPECT_EQ(madcoefficientcode(1, 1), "011");
  EXPECT_EQ(madcoefficientcode(0, 2), "0100");
  EXPECT_EQ(madcoefficientcode(0, 40), "000000000010000");
  EXPECT_EQ(madcoefficientcode(31, 1), "0000000000011011");
  // A pair without a code of its own gives an empty string; such a coefficient has to be written
  // with putescape.
  EXPECT_EQ(madcoefficientcode(0, 41), "");
}

// The fields lie back to back without byte alignment, so a delta read with the wrong length would
// shift everything after it. The 17 one bits at the end are read as 9 + 8 and reveal such a shift.
TEST(MadStream, BitReaderAndDeltaCodes) {
  madbitwriter w;
  w.put(0xABC, 12);
  for (int32_t d : {0, 1, 16, -1, -16, 5}) w.putdelta(d);
  w.put(0x1FFFF, 17);
  std::vector<uint8_t> b = w.bytes();
  madbeginframe(b.data(), static_cast<int32_t>(b.size()), 0, 1, nullptr, 16, 16);
  EXPECT_EQ(madgetbits(12), 0xABC);
  for (int32_t d : {0, 1, 16, -1, -16, 5}) EXPECT_EQ(maddeltacode(), d);
  EXPECT_EQ(madgetbits(9), 0x1FF);
  EXPECT_EQ(madgetbits(8), 0xFF);
  // Past the stream the reader gives zeros.
  for (int i = 0; i < 8; i++) EXPECT_EQ(madgetbits(16), 0);
}

TEST(MadStream, EveryCoefficientCodeAndTheEscape) {
  for (auto &c : madcoefficientcodes()) {
    const auto [run, level] = c.second;
    for (int32_t sign : {1, -1}) {
      madbitwriter w;
      w.putdc(-3);
      w.putcoefficient(run, sign * level);
      // The escape coming after the code shows that the reader took exactly the bits of the code
      // and its sign; one bit too many or too few would spoil the level of -300 or its place.
      w.putescape(2, -300);
      w.putend();
      std::vector<uint8_t> b = w.bytes();
      madbeginframe(b.data(), static_cast<int32_t>(b.size()), 0, 3, nullptr, 16, 16);
      std::array<int32_t, 64> block;
      const int32_t p = maddecodeblock(block);
      // The result is the scan position after the last coefficient. The DC takes position 0, the
      // run skips some, the coefficient takes one, and the escape skips 2 and takes one: with run
      // 0 this gives 5, with run 31 it gives 36.
      EXPECT_EQ(p, 1 + run + 1 + 2 + 1) << c.first;
      // The DC is scaled by 32768 whatever q is, which is why it is compared with a constant and
      // the others with maddq.
      EXPECT_EQ(block[0], -3 * 32768);
      const int32_t i = madscan[1 + run];
      // The scale is looked up by the place in the block, not by the scan position. With run 0 the
      // coefficient is at scan position 1, which is index 8, and the escaped one at position 4,
      // which is index 9.
      EXPECT_EQ(block[i], sign * level * maddq[i]) << c.first;
      const int32_t e = madscan[1 + run + 1 + 2];
      EXPECT_EQ(block[e], -300 * maddq[e]);
    }
  }
}

TEST(MadStream, CorruptBlocksEndTheFrame) {
  struct corruptcase {
    const char *what;
    std::vector<std::pair<int32_t, int32_t>> coefficients;
  };
  // Counting starts at 1, after the DC. Run 40 lands on 41, and run 30 from 42 would land on 72,
  // outside the block. Run 62 lands on 63, the last valid place. Escapes are used so that the runs
  // need no code of their own.
  const corruptcase table[] = {
      {"scan position past 63", {{40, 1}, {30, 1}}},
      {"exactly 63 is fine", {{62, 1}}},
  };
  for (const corruptcase &c : table) {
    madbitwriter w;
    w.putdc(1);
    for (auto [run, level] : c.coefficients) w.putescape(run, level);
    w.putend();
    std::vector<uint8_t> b = w.bytes();
    madbeginframe(b.data(), static_cast<int32_t>(b.size()), 0, 1, nullptr, 16, 16);
    std::array<int32_t, 64> block;
    EXPECT_EQ(maddecodeblock(block) < 0, std::string(c.what) != "exactly 63 is fine") << c.what;
  }
  // An unused code, and a stream of zeros (past the record), end the frame.
  madbitwriter w;
  w.putdc(1);
  // Sixteen bits that match no code must make the block fail at once with -1.
  w.putbits("0000000000000001");
  std::vector<uint8_t> b = w.bytes();
  madbeginframe(b.data(), static_cast<int32_t>(b.size()), 0, 1, nullptr, 16, 16);
  std::array<int32_t, 64> block;
  EXPECT_EQ(maddecodeblock(block), -1);
  // With a length of 0 each bit reads as zero. No code is all zeros, so the block fails instead of
  // reading on without end.
  madbeginframe(b.data(), 0, 0, 1, nullptr, 16, 16);
  EXPECT_EQ(maddecodeblock(block), -1);
}

TEST(MadTransform, HugeCoefficientsWrapWithoutOverflow) {
  // The largest levels at the largest scale: products and sums leave 32 bits
  // and wrap; the decoder neither overflows nor reads outside its block.
  madbitwriter w;
  w.putdc(-128);
  // The runs go 0, 1, 2 in turn, so 20 coefficients and 19 skipped places follow the DC and end at
  // position 40, well inside the block. The levels alternate between 511 and -512.
  for (int32_t i = 0; i < 20; i++) w.putescape(i % 3, (i & 1) ? -512 : 511);
  w.putend();
  std::vector<uint8_t> b = w.bytes();
  madbeginframe(b.data(), static_cast<int32_t>(b.size()), 0, 255, nullptr, 16, 16);
  std::array<int32_t, 64> block;
  const int32_t p = maddecodeblock(block);
  // A position of 1 would choose the DC shortcut in madidct, and the full transform would not be
  // tried at all.
  ASSERT_GT(p, 1);
  int32_t out[64];
  madidct(block, p, out, 8);
  std::set<int32_t> values(out, out + 64);
  // The wrapped results are not fixed by this test; it only asks that the output is not flat.
  EXPECT_GT(values.size(), 1u);
}

TEST(MadTransform, DcOnlyAndTheFullTransformAgree) {
  std::array<int32_t, 64> c{};
  c[0] = -1 * 32768;
  int32_t shortcut[64], full[64];
  // The second argument is the position that maddecodeblock returns: 1 means only the DC is
  // present and fills the block with it, while 2 forces the full transform on the same data.
  madidct(c, 1, shortcut, 8);
  madidct(c, 2, full, 8);
  for (int i = 0; i < 64; i++) {
    EXPECT_EQ(shortcut[i], c[0]);
    EXPECT_EQ(full[i], c[0]);
    // The sample is in bits 16 to 23. For -32768 the arithmetic shift gives -1, so halves go down
    // and not towards zero.
    EXPECT_EQ(static_cast<int8_t>(shortcut[i] >> 16), -1);
  }
  // One horizontal frequency: constant down each column, odd about the middle.
  c.fill(0);
  // Index 8 is the first horizontal frequency because the coefficients are stored transposed,
  // while the output is in ordinary row order.
  c[8] = 40 << 16;
  madidct(c, 2, full, 8);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      EXPECT_EQ(full[8 * y + x], full[x]);
      EXPECT_EQ(full[8 * y + x], -full[8 * y + 7 - x]);
    }
  // The sign and direction are checked too: a positive coefficient is brightest at the left and
  // falls towards the middle.
  EXPECT_GT(full[0], full[1]);
  EXPECT_GT(full[1], full[2]);
}

TEST(MadMacroblocks, KeyFramePacking) {
  struct packcase {
    int32_t dc, packed;
  };
  // The DC coefficient is d x 32768: bits 16-23 hold d / 2.
  for (packcase c : {packcase{-2, 63}, {126, 127}, {127, 127}, {-128, 0}, {0, 64}, {20, 74}}) {
    // The fill differs from each expected word, so a word the decoder left out would be noticed.
    std::vector<uint32_t> frame = framebuffer(16, 16, 0xDEADBEEF);
    EXPECT_EQ(decodefirst(buildmad({16, 16, 33 << 16, {madflatkey(16, 16, c.dc)}}), nullptr, frame.data()), 0);
    for (uint32_t w : frame) {
      uint32_t p = static_cast<uint32_t>(c.packed);
      EXPECT_EQ(w, p << 24 | p << 16 | p << 8 | p) << c.dc;
    }
  }
  // DC -1: samples of -1 (0xFFFF8000 has 0xFF in bits 16-23) pack to 63.
  std::vector<uint32_t> frame = framebuffer(16, 16);
  decodefirst(buildmad({16, 16, 33 << 16, {madflatkey(16, 16, -1)}}), nullptr, frame.data());
  EXPECT_EQ(frame[0], 0x3F3F3F3Fu);
  // Blocks land in their quarters: Y0-Y3 and the chroma.
  madmacroblock m;
  // Each block gets its own DC, so that a swapped pair shows up. They pack to dc / 2 + 64: 64, 74,
  // 84 and 94 for the lumas, 54 for Cb and 44 for Cr.
  const int32_t dcs[6] = {0, 20, 40, 60, -20, -40};
  for (int i = 0; i < 6; i++) m.blocks[i].dc = dcs[i];
  frame = framebuffer(16, 16);
  decodefirst(onemacroblock(m), nullptr, frame.data());
  EXPECT_EQ(luma0(frame[0]), 64u);
  EXPECT_EQ(luma0(frame[4]), 74u);             // Y1: 8 pixels right
  EXPECT_EQ(luma0(frame[8 * 8]), 84u);         // Y2: 8 rows down
  EXPECT_EQ(luma1(frame[8 * 8 + 7]), 94u);     // Y3
  // There is one chroma sample per word, so an 8 by 8 chroma block covers all 8 words of a row,
  // and each of its rows serves two pixel rows. Word 7 of row 15 is the last one it has to reach.
  EXPECT_EQ((frame[15 * 8 + 7] >> 8) & 0xFF, 54u);  // Cb
  EXPECT_EQ(frame[3 * 8 + 2] & 0xFF, 44u);          // Cr
}

TEST(MadMacroblocks, PredictedModesMotionAndDeltas) {
  const int32_t width = 32, height = 32;
  // The previous frame: luma of pixel (x, y) is x + 2 y, chroma (wx, y) 30 + wx, 90 - y.
  std::vector<uint32_t> previous = framebuffer(width, height);
  for (int32_t y = 0; y < height; y++)
    for (int32_t wx = 0; wx < width / 2; wx++)
      previous[y * 16 + wx] = uint32_t(2 * wx + 2 * y) << 24 | uint32_t(2 * wx + 1 + 2 * y) << 16 |
                              uint32_t(30 + wx) << 8 | uint32_t(90 - y);
  auto lumaat = [&](const std::vector<uint32_t> &f, int32_t x, int32_t y) {
    uint32_t w = f[y * 16 + x / 2];
    return static_cast<int32_t>((x & 1) ? luma1(w) : luma0(w));
  };
  madfile f;
  f.width = width;
  f.height = height;
  madframespec s;
  s.tag = "MADm";
  // Macroblock 0: coded (00). Macroblock 1: all copied (1) with mx = -3, my = 2,
  // delta 5. Macroblock 2: flags (01) copying Y1 and Cr. Macroblock 3: all
  // copied with delta 16 over the lumas.
  madmacroblock coded;
  // A DC of 10 gives 5 + 64 = 69, or 0x45, in all four bytes of the word.
  for (auto &b : coded.blocks) b.dc = 10;
  madmacroblock all;
  all.mode = madmode::allcopied;
  all.mx = -3;
  all.my = 2;
  for (auto &b : all.blocks) b.delta = 5;
  madmacroblock flagged;
  flagged.mode = madmode::flags;
  flagged.mx = 1;
  flagged.blocks[1].copied = true;
  flagged.blocks[5].copied = true;
  for (auto &b : flagged.blocks) b.dc = -20;
  madmacroblock saturate;
  saturate.mode = madmode::allcopied;
  for (auto &b : saturate.blocks) b.delta = 16;
  // Macroblocks run left to right, then down. With a width of 32 there are two in a row, so the
  // first two fill rows 0 to 15 and the others rows 16 to 31.
  s.macroblocks = {coded, all, flagged, saturate};
  f.frames = {s};
  std::vector<uint8_t> file = buildmad(f);
  std::vector<uint32_t> current = framebuffer(width, height);
  ASSERT_EQ(decodefirst(file, previous.data(), current.data()), 0);
  EXPECT_EQ(current[0], 0x45454545u);
  // mx = -3: two words left and one pixel right of x 16, two rows down.
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 16; x < 32; x++) EXPECT_EQ(lumaat(current, x, y), std::min(127, lumaat(previous, x - 3, y + 2) + 5));
  // Chroma moves only by whole words, two to the left for mx -3; the odd pixel has no effect on
  // it. The source is row 2, word 6, with 30 + 6 = 36, and the delta makes it 41.
  EXPECT_EQ((current[8] >> 8) & 0xFF, (previous[2 * 16 + 8 - 2] >> 8 & 0xFF) + 5);
  // Flags: Y1 and Cr copied (mx 1: one pixel right), the rest coded.
  EXPECT_EQ(lumaat(current, 0, 16), 54);
  // With mx 1 the luma comes from one pixel to the right, but the chroma stays in the same word,
  // as the next check on Cr shows.
  EXPECT_EQ(lumaat(current, 8, 16), lumaat(previous, 9, 16));
  EXPECT_EQ(current[16 * 16] & 0xFF, previous[16 * 16] & 0xFF);
  EXPECT_EQ((current[16 * 16] >> 8) & 0xFF, 54u);
  // The largest sum is 93 + 16 = 109, so no sample is held at 127 here and the plain addition can
  // be compared.
  for (int32_t y = 16; y < 32; y++)
    for (int32_t x = 16; x < 32; x++) EXPECT_EQ(lumaat(current, x, y), lumaat(previous, x, y) + 16);
}

TEST(MadMacroblocks, MotionOutsideTheFrameReadsItsEdge) {
  std::vector<uint32_t> previous = framebuffer(16, 16, 0x50505050), current = framebuffer(16, 16);
  // Only the top left word has this luma. A vector of -16, -16 puts the whole source block outside
  // the frame, so each pixel must come from that corner word.
  previous[0] = 0x10205050;
  std::vector<uint8_t> file = buildmad({16, 16, 33 << 16, {madcopyall(16, 16, -16, -16, 0)}});
  ASSERT_EQ(decodefirst(file, previous.data(), current.data()), 0);
  for (uint32_t w : current) EXPECT_EQ(luma0(w), 0x10u);
  // Delta 16 over a source sample of 120 gives 127.
  std::fill(previous.begin(), previous.end(), 0x78787878);
  // 120 + 16 is 136, which is held to 127, or 0x7F. The chroma has the same source value and the
  // same delta, so all four bytes agree.
  ASSERT_EQ(decodefirst(buildmad({16, 16, 33 << 16, {madcopyall(16, 16, 0, 0, 16)}}), previous.data(), current.data()), 0);
  for (uint32_t w : current) EXPECT_EQ(w, 0x7F7F7F7Fu);
}

TEST(MovieOutput, YuvTables) {
  int32_t r, g, b;
  madyuvtorgb(64, 64, 64, &r, &g, &b);
  EXPECT_EQ(r, 131);
  EXPECT_EQ(g, 129);
  EXPECT_EQ(b, 131);
  madyuvtorgb(0, 0, 0, &r, &g, &b);
  EXPECT_EQ(r, 0);
  madyuvtorgb(127, 127, 127, &r, &g, &b);
  EXPECT_EQ(r, 255);
  for (int32_t depth : {15, 16}) {
    buildyuvtables(depth);
    // The samples include both ends of each range, where the colour leaves 0 to 255 and has to be
    // cut off.
    for (int32_t y : {0, 30, 64, 100, 127})
      for (int32_t u : {0, 40, 64, 127})
        for (int32_t v : {0, 64, 90, 127}) {
          madyuvtorgb(y, u, v, &r, &g, &b);
          uint32_t pair = madpixelpair(y, u, v);
          uint32_t rounded, truncated;
          if (depth == 16) {
            // The low half of the pair is the left pixel, rounded to the depth, and the high half
            // is the right pixel, truncated. A red of 135 gives 17 in the one and 16 in the other.
            // Rounding 255 would give 32, so the result is capped at 31.
            rounded = std::min((r + 4) >> 3, 31) << 11 | std::min((g + 2) >> 2, 63) << 5 | std::min((b + 4) >> 3, 31);
            truncated = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
          } else {
            // At 15 bits green has 5 bits like the others, so it rounds by 4 and shifts by 3
            // instead of 2 and 2.
            rounded = std::min((r + 4) >> 3, 31) << 10 | std::min((g + 4) >> 3, 31) << 5 | std::min((b + 4) >> 3, 31);
            truncated = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
          }
          EXPECT_EQ(pair & 0xFFFF, rounded) << depth << " " << y << " " << u << " " << v;
          EXPECT_EQ(pair >> 16, truncated) << depth << " " << y << " " << u << " " << v;
        }
  }
}

namespace {

struct moviewindow {
  // Members are destroyed in reverse order after the destructor body has run, so the drawing state
  // is still held while the window is being removed.
  drawingstate keep;
  window *w = nullptr;
  moviewindow(int32_t width, int32_t height, int32_t bpp, uint32_t background = 0x1234) {
    drawingmemory(8 << 20);
    initrow();
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    // The blit and readpixel take no window argument and work on the current one, so it must be
    // set here before a test draws or reads.
    setcurrentwindow(w);
  }
  ~moviewindow() {
    // The window stops being the current one before it is removed, so the current window does not
    // refer to a removed one.
    clearcurrentwindow();
    removewindow(w);
  }
};

}  // namespace

TEST(MovieOutput, ModesAndTheirPixels) {
  const int32_t fw = 8, fh = 4;
  std::vector<uint32_t> frame(static_cast<size_t>(fw / 2) * fh);
  for (size_t i = 0; i < frame.size(); i++)
    frame[i] = uint32_t(10 + 7 * i) << 24 | uint32_t(13 + 7 * i) << 16 | uint32_t(40 + i) << 8 | uint32_t(70 - i);
  // The two pixels of a word differ in luma but share the chroma, so the luma is passed separately
  // and the chroma comes from the word, cut to its 7 bits.
  auto pair = [&](uint32_t y, uint32_t word) { return madpixelpair(static_cast<int32_t>(y), (word >> 8) & 0x7F, word & 0x7F); };
  {
    moviewindow t(12, 6, 16);
    EXPECT_EQ(blitmovieframe(3, 1, frame.data(), fw, fh, 0), 0);  // x moves to 2
    for (int32_t r = 0; r < fh; r++)
      for (int32_t k = 0; k < fw / 2; k++) {
        uint32_t w = frame[r * 4 + k];
        EXPECT_EQ(readpixel(2 + 2 * k, 1 + r), pair(w >> 24, w) & 0xFFFF);          // rounded
        EXPECT_EQ(readpixel(3 + 2 * k, 1 + r), pair((w >> 16) & 0xFF, w) >> 16);  // truncated
      }
    // The frame is 8 pixels wide and covers x 2 to 9, so columns 1 and 10 and the row above must
    // keep the background.
    EXPECT_EQ(readpixel(1, 1), 0x1234u);
    EXPECT_EQ(readpixel(10, 1), 0x1234u);
    EXPECT_EQ(readpixel(2, 0), 0x1234u);
    // Modes outside 0 to 3 are refused with -1.
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 4), -1);
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, -1), -1);
  }
  {
    moviewindow t(16, 8, 15);
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 1), 0);
    for (int32_t r = 0; r < fh; r++) {
      uint32_t w = frame[r * 4];
      // In the doubled modes one luma sample fills two pixels, the first from the rounded half and
      // the second from the truncated half.
      EXPECT_EQ(readpixel(0, 2 * r), pair(w >> 24, w) & 0xFFFF);
      EXPECT_EQ(readpixel(1, 2 * r), pair(w >> 24, w) >> 16);
      for (int32_t x = 0; x < 16; x++) EXPECT_EQ(readpixel(x, 2 * r + 1), 0x1234u);  // left as it was
    }
    // Mode 2 fills the rows between with the average of the rows around them,
    // except after the last.
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 2), 0);
    uint32_t a = frame[0], b = frame[4];
    // This averages all four bytes at once: the common bits plus half of the differing ones. The
    // mask drops the bit that the shift brings in from the next byte. For lumas 10 and 38 it gives
    // 2 + 22 = 24.
    uint32_t avg = (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7F);
    EXPECT_EQ(readpixel(0, 1), pair(avg >> 24, avg) & 0xFFFF);
    EXPECT_EQ(readpixel(0, 7), 0x1234u);
  }
  {
    moviewindow t(16, 8, 16);
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 3), 0);
    uint32_t w = frame[0], n = frame[1];
    // Mode 3 makes four pixels from a word: the left luma, the average of both, the right luma,
    // and the average of the right one and the next word's left. With lumas 10, 13 and then 17
    // that is 10, 11, 13, 15. The last two pixels use chroma averaged with the next word.
    uint32_t c2 = (w & n) + (((w ^ n) >> 1) & 0x7F7F7F7F);
    EXPECT_EQ(readpixel(0, 0), pair(w >> 24, w) & 0xFFFF);
    EXPECT_EQ(readpixel(1, 0), pair(((w >> 24) + ((w >> 16) & 0xFF)) >> 1, w) >> 16);
    EXPECT_EQ(readpixel(2, 0), pair((w >> 16) & 0xFF, c2) & 0xFFFF);
    EXPECT_EQ(readpixel(3, 0), pair((((w >> 16) & 0xFF) + (n >> 24)) >> 1, c2) >> 16);
    // A word needs its right neighbour for the last averages, so 4 words give 3 x 4 = 12 pixels.
    EXPECT_EQ(readpixel(12, 0), 0x1234u);  // the last word yields nothing
  }
  {
    moviewindow t(8, 4, 8);
    // An 8-bit window is refused with -2 and left as it was; the background 0x1234 reads as 0x34
    // there because a pixel is one byte.
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 0), -2);
    EXPECT_EQ(readpixel(0, 0), 0x34u);
  }
}

// The vector conversion of frames at their size against the tables: every
// (y, u, v) as both pixels of a word, with the unused top bits of each sample
// set in some words, at both depths.  In a window as wide as the frame the
// rows are drawn as one run; in a wider one each row leaves a tail.
TEST(MovieOutput, VectorConversionMatchesTheTablesForEverySample) {
  // The switch is global and an ASSERT leaves the test early, so a destructor puts it back on each
  // way out.
  struct restore {
    ~restore() { madvector = 1; }
  } keepvector;
  const int32_t fw = 1000, fh = 128, words = fw / 2 * fh;
  std::vector<uint32_t> frame(static_cast<size_t>(words));
  for (int32_t depth : {15, 16}) {
    for (int32_t windowwidth : {fw, fw + 6}) {
      moviewindow t(windowwidth, fh, depth);
      std::vector<uint32_t> vectored(static_cast<size_t>(fw) * fh);
      // There are 2,097,152 combinations of three 7-bit samples and a frame holds 64,000 words, so
      // it takes 33 frames. In the last one the mask on n wraps round to the first combinations.
      for (int32_t start = 0; start < 128 * 128 * 128; start += words) {
        for (int32_t i = 0; i < words; i++) {
          const uint32_t n = static_cast<uint32_t>(start + i) & 0x1FFFFF;
          const uint32_t y = n >> 14, u = (n >> 7) & 0x7F, v = n & 0x7F, top = (n * 2654435761u) >> 28;
          // Multiplying by the odd number 37 modulo 128 permutes the luma values, so the right
          // pixel also meets each (y, u, v) once while differing from the left in most words. The
          // four bits of top go to bit 7 of the four samples, which the conversion must ignore.
          const uint32_t y0 = y | (top & 1) << 7, y1 = ((y * 37 + 11) & 0x7F) | (top & 2) << 6;
          frame[static_cast<size_t>(i)] = y0 << 24 | y1 << 16 | (u | (top & 4) << 5) << 8 | (v | (top & 8) << 4);
        }
        madvector = 1;
        ASSERT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 0), 0);
        for (int32_t r = 0; r < fh; r++)
          for (int32_t x = 0; x < fw; x++) vectored[static_cast<size_t>(r * fw + x)] = readpixel(x, r);
        // The vector result was copied out above, as the table version now draws over the same
        // pixels.
        madvector = 0;
        ASSERT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 0), 0);
        for (int32_t r = 0; r < fh; r++)
          for (int32_t x = 0; x < fw; x++)
            ASSERT_EQ(vectored[static_cast<size_t>(r * fw + x)], readpixel(x, r))
                << "depth " << depth << " word " << std::hex << frame[static_cast<size_t>(r * fw / 2 + x / 2)];
      }
    }
  }
}

TEST(MovieOutput, ClippingInWholeWordsAndRows) {
  const int32_t fw = 16, fh = 4;
  std::vector<uint32_t> frame(static_cast<size_t>(fw / 2) * fh, 0x40404040);
  moviewindow t(20, 8, 16);
  // The clip takes columns 3 to 12 and rows 1 to 5. Only whole words are drawn, so the pairs at 2
  // and 12, each half inside, are left out and columns 4 to 11 remain. The frame ends after row 3.
  setclip(3, 1, 13, 6);
  EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 0), 0);
  for (int32_t y = 0; y < 8; y++)
    for (int32_t x = 0; x < 20; x++) {
      bool drawn = x >= 4 && x < 12 && y >= 1 && y < 4;
      // Outside the clip box both sides are true, so this compares only the pixels inside it.
      EXPECT_EQ(readpixel(x, y) != 0x1234u || x < 3 || x >= 13 || y < 1 || y >= 6, drawn || x < 3 || x >= 13 || y < 1 || y >= 6)
          << x << "," << y;
    }
  // Fewer than two words a row draws nothing.
  setclip(0, 0, 3, 8);
  fillwindowpixels(t.w, 0x1234);
  EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 0), 0);
  fullclip();
  EXPECT_EQ(readpixel(0, 0), 0x1234u);
}

// A frame as wide as the window is drawn as one run of rows: only the rows
// inside the clip box change, each with its own frame row, at both depths.
TEST(MovieOutput, FramesAsWideAsTheWindowDrawOnlyTheClippedRows) {
  const int32_t fw = 64, fh = 8;
  std::vector<uint32_t> frame(static_cast<size_t>(fw / 2) * fh);
  // The multiplier scatters the values, so rows and words differ from each other. The top bits of
  // the samples may be set, which is why the expected values are masked to 7 bits.
  for (size_t i = 0; i < frame.size(); i++) frame[i] = static_cast<uint32_t>(i * 2654435761u);
  for (int32_t depth : {15, 16}) {
    moviewindow t(fw, fh, depth);
    setclip(0, 2, fw, 6);
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), fw, fh, 0), 0);
    // The clip is lifted first because the rows outside it are read back as well.
    fullclip();
    for (int32_t r = 0; r < fh; r++)
      for (int32_t k = 0; k < fw / 2; k++) {
        const uint32_t w = frame[static_cast<size_t>(r * fw / 2 + k)];
        const uint32_t first = madpixelpair(static_cast<int32_t>(w >> 24 & 0x7F), (w >> 8) & 0x7F, w & 0x7F) & 0xFFFF;
        const uint32_t second = madpixelpair(static_cast<int32_t>(w >> 16 & 0x7F), (w >> 8) & 0x7F, w & 0x7F) >> 16;
        const bool in = r >= 2 && r < 6;
        EXPECT_EQ(readpixel(2 * k, r), in ? first : 0x1234u) << depth << " row " << r << " word " << k;
        EXPECT_EQ(readpixel(2 * k + 1, r), in ? second : 0x1234u) << depth << " row " << r << " word " << k;
      }
  }
}

TEST(MovieOutput, LargeDoubledFramesGiveTheLockUpOnce) {
  struct relockcase {
    int32_t fw, fh, mode, relocks;
  };
  // The rows vary one condition at a time: the large frame gives up the lock in modes 2 and 3 but
  // not in mode 1, and the small frame does not in mode 2.
  const relockcase table[] = {{320, 240, 2, 1}, {320, 240, 3, 1}, {320, 240, 1, 0}, {160, 120, 2, 0}};
  for (const relockcase &c : table) {
    moviewindow t(640, 480, 16);
    std::vector<uint32_t> frame(static_cast<size_t>(c.fw / 2) * c.fh, 0x40404040);
    // The counter is global and adds up over calls, so it is cleared before each blit to count
    // that one alone.
    movierelocks = 0;
    EXPECT_EQ(blitmovieframe(0, 0, frame.data(), c.fw, c.fh, c.mode), 0);
    EXPECT_EQ(movierelocks, c.relocks) << c.fw << " mode " << c.mode;
  }
  movierelocks = 0;
}

namespace {

// The hand clock for one test.
struct handclock {
  handclock() {
    plat::setmanualclock(true);
    plat::setclock(100000);
  }
  ~handclock() { plat::setmanualclock(false); }
};

std::vector<madframespec> tagged(std::initializer_list<const char *> tags) {
  std::vector<madframespec> frames;
  int32_t n = 0;
  for (const char *tag : tags) {
    // A key frame at position n has a DC of 2n and so a luma of 64 + n, while the others add 1 to
    // their source. The luma on show thus tells which frames were decoded and from what.
    madframespec f = std::string(tag) == "MADk" ? madflatkey(16, 16, 2 * n) : madcopyall(16, 16, 0, 0, 1, tag);
    f.tag = tag;
    frames.push_back(f);
    n++;
  }
  return frames;
}

}  // namespace

TEST(MoviePlayer, BuffersFirstFrameAndLoop) {
  drawingstate keep;
  drawingmemory(4 << 20);
  handclock clock;
  // The frame time is in 65536ths of a millisecond, so this is 40 ms a frame. The lumas run 64,
  // 65, 66 and, after the wrap, 64 again.
  std::vector<uint8_t> file = buildmad({16, 16, 40 << 16, tagged({"MADk", "MADm", "MADm"})});
  madplayer p;
  int32_t shown = 0;
  p.show = [&](const madplayer &) { shown++; };
  ASSERT_TRUE(madopen(&p, file.data(), file.size(), true));
  // The key frame went into the buffer of the frame before the last.
  EXPECT_STREQ(getmemname(p.previous), "MAD MEM2");
  EXPECT_STREQ(getmemname(p.last), "MAD MEM1");
  // Two bytes a pixel, 512 in all, which is 128 words.
  EXPECT_EQ(getmemsize(p.last), 16 * 2 * 16);
  EXPECT_EQ(p.decoded, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(p.last[0], 0x40404040u);
  uint32_t *first = p.last;
  // Opening has already decoded and shown the first frame, and the clock has not moved since, so
  // the update does nothing.
  EXPECT_EQ(madupdate(&p), 0);  // not yet time
  plat::advanceclock(40);
  EXPECT_EQ(madupdate(&p), 1);
  EXPECT_NE(p.last, first);  // swapped: decoded into the other buffer
  EXPECT_EQ(luma0(p.last[0]), 0x41u);
  plat::advanceclock(40);
  madupdate(&p);
  EXPECT_EQ(luma0(p.last[0]), 0x42u);
  plat::advanceclock(40);  // wraps to the key frame
  madupdate(&p);
  EXPECT_EQ(p.last[0], 0x40404040u);
  EXPECT_FALSE(p.ended);
  madclose(&p);
}

TEST(MoviePlayer, DroppingSkippingAndEnding) {
  drawingstate keep;
  drawingmemory(4 << 20);
  handclock clock;
  struct pacecase {
    const char *what;
    bool drop;
    uint32_t late;  // ms behind when the second frame is due
    int32_t decoded, dropped, skipped;
  };
  // In the last row the two frames before the second key frame are skipped, leaving 2 decoded. The
  // pairs 67 and 68 mark the exact edge at which a MADe frame is given up.
  const pacecase table[] = {
      {"on time", false, 0, 4, 0, 0},
      {"drop flag", true, 0, 3, 1, 0},
      {"67 ms late keeps MADe", false, 67, 4, 0, 0},
      {"68 ms late drops MADe", false, 68, 3, 1, 0},
      {"134 ms late skips to MADk", false, 134, 2, 0, 2},
  };
  for (const pacecase &c : table) {
    // k, e, m, k: the droppable frame comes second.
    std::vector<uint8_t> file = buildmad({16, 16, 10 << 16, tagged({"MADk", "MADe", "MADm", "MADk"})});
    madplayer p;
    p.drop = c.drop;
    ASSERT_TRUE(madopen(&p, file.data(), file.size(), false));
    // The second frame is due 10 ms after opening, so the extra time is exactly how late the
    // player is at its first update.
    plat::advanceclock(10 + c.late);
    madupdate(&p);
    // The bound makes a player that does not end fail the check below instead of hanging the test.
    for (int i = 0; i < 40 && !p.ended; i++) {
      plat::advanceclock(10);
      madupdate(&p);
    }
    EXPECT_TRUE(p.ended) << c.what;
    EXPECT_EQ(p.decoded, c.decoded) << c.what;
    EXPECT_EQ(p.dropped, c.dropped) << c.what;
    EXPECT_EQ(p.skipped, c.skipped) << c.what;
    madclose(&p);
  }
  // A MADe frame decodes into the last buffer without a swap, predicted from
  // the frame before the last (here the cleared buffer, luma 0).
  std::vector<uint8_t> file = buildmad({16, 16, 10 << 16, tagged({"MADk", "MADe"})});
  madplayer p;
  ASSERT_TRUE(madopen(&p, file.data(), file.size(), false));
  uint32_t *last = p.last;
  plat::advanceclock(10);
  EXPECT_EQ(madupdate(&p), 1);
  EXPECT_EQ(p.last, last);
  // Luma 0 from the cleared buffer plus the delta of 1 gives 1. Predicting from the key frame in
  // the last buffer would have given 65.
  EXPECT_EQ(luma0(p.last[0]), 1u);
  madclose(&p);
}

TEST(MoviePlayer, BadFilesAndTags) {
  drawingstate keep;
  drawingmemory(4 << 20);
  handclock clock;
  struct filecase {
    const char *what;
    madfile file;
    bool opens;
    int32_t decoded;
  };
  std::vector<filecase> table;
  table.push_back({"another tag ends playback", {16, 16, 10 << 16, tagged({"MADk", "MADm", "MADx", "MADm"})}, true, 2});
  table.push_back({"first not a key frame", {16, 16, 10 << 16, tagged({"MADm"})}, false, 0});
  table.push_back({"width not a multiple of 16", {24, 16, 10 << 16, tagged({"MADk"})}, false, 0});
  // 1040 is a multiple of 16, so only the size limit can turn this file down.
  table.push_back({"larger than 1024 x 768", {1040, 16, 10 << 16, tagged({"MADk"})}, false, 0});
  madfile past{16, 16, 10 << 16, tagged({"MADk", "MADm", "MADm"})};
  // The damage cases expect two decoded frames out of three, so playback has to stop at the
  // damaged record and keep what came before it.
  past.damage = maddamage::lengthpastfile;
  table.push_back({"length past the file", past, true, 2});
  madfile shortlength = past;
  shortlength.damage = maddamage::lengthshort;
  table.push_back({"length below the header", shortlength, true, 2});
  madfile zero = past;
  zero.damage = maddamage::lengthzero;
  table.push_back({"length zero", zero, true, 2});
  madfile cut = past;
  cut.damage = maddamage::truncated;
  table.push_back({"truncated", cut, true, 2});
  for (filecase &c : table) {
    std::vector<uint8_t> file = buildmad(c.file);
    madplayer p;
    // Looping is on, so reaching the end of the file would not end playback. If ended is set
    // below, the bad record did it.
    EXPECT_EQ(madopen(&p, file.data(), file.size(), true), c.opens) << c.what;
    if (!c.opens) continue;
    for (int i = 0; i < 10 && !p.ended; i++) {
      plat::advanceclock(10);
      madupdate(&p);
    }
    EXPECT_TRUE(p.ended) << c.what;
    EXPECT_EQ(p.decoded, c.decoded) << c.what;
    madclose(&p);
  }
}
