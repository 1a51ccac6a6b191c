// The unpacker: the header and entry points, each format from hand-built and
// encoded streams, and refusal of truncated and corrupt streams.
#include "unpack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "packwriter.h"
#include "randnum.h"

namespace {

constexpr uint8_t guard = 0xCC;

struct unpacked {
  int32_t result;
  bytes data;  // the target's first `size` bytes
};

// Unpacks quietly into a target of the given size with guard bytes behind it,
// from a copy of the block of exactly its length, and checks that nothing was
// written past the size.
unpacked unpackinto(const bytes &block, size_t size) {
  bytes in(block);
  bytes target(size + 16, guard);
  int32_t result = unpackbycode(in, std::span<uint8_t>(target.data(), size));
  for (size_t i = size; i < target.size(); i++) EXPECT_EQ(target[i], guard) << "written past the target at " << i;
  target.resize(size);
  return {result, target};
}

// Unpacks into a target of the unpacked size.
unpacked unpackall(const bytes &block) { return unpackinto(block, size_t(packedsize(block))); }

bytes text(const std::string &s) { return bytes(s.begin(), s.end()); }

bytes join(bytes a, const bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Inputs of many shapes for the round trips.
std::vector<bytes> variedinputs() {
  std::vector<bytes> inputs;
  inputs.push_back({});
  inputs.push_back({0x42});
  inputs.push_back(bytes(1000, 'a'));
  inputs.push_back(text("the quick brown fox jumps over the lazy dog; the quick brown fox jumps again. "));
  seedrandomnum(11);
  bytes noise(5000);
  for (uint8_t &b : noise) b = uint8_t(randomnum());
  inputs.push_back(noise);
  // Records of a table: small integers and repeated fields.
  bytes records;
  for (uint32_t i = 0; i < 3000; i++) {
    uint32_t v = i * 7 % 300;
    records.insert(records.end(), {uint8_t(v), uint8_t(v >> 8), 0, 0, uint8_t(i % 5), 0xFF, 'P', uint8_t('0' + i % 10)});
  }
  inputs.push_back(records);
  // A block repeated at distances beyond 16 KB and 64 KB.
  bytes block(20000);
  for (uint8_t &b : block) b = uint8_t(randomnum() >> 24);
  inputs.push_back(join(join(block, bytes(50000, 0)), join(block, block)));
  // Every byte value, and runs of every length up to 70.
  bytes values;
  for (int v = 0; v < 256; v++) values.push_back(uint8_t(v));
  for (int n = 1; n <= 70; n++) values.insert(values.end(), size_t(n), uint8_t(n * 37));
  inputs.push_back(values);
  // Patterns of short periods, which copies from just behind repeat.
  bytes periods;
  for (uint8_t period = 2; period <= 17; period++)
    for (int i = 0; i < 300 + period; i++) periods.push_back(uint8_t('a' + i % period + period));
  inputs.push_back(periods);
  // Bytes that share their high half, for the run-length halves.
  bytes halves;
  for (int i = 0; i < 2000; i++) halves.push_back(uint8_t(0x50 | (randomnum() & 15)));
  inputs.push_back(halves);
  return inputs;
}

// The header's length for the codes the writers make.
size_t headerlength(const bytes &block) {
  uint8_t code = block[0];
  if ((code & 0xFE) == 0x18) return 8;
  if (code == 0x11 || code == 0x31 || code == 0x33 || code == 0x35) return 8;
  return code == 0x47 && block[1] == 0xFB ? 8 : 5;
}

// Every proper prefix of a valid stream is refused, and a stream with bits
// flipped here and there unpacks to its size or is refused, never more.
void expectrefusals(const bytes &block) {
  size_t size = size_t(packedsize(block)), header = headerlength(block);
  for (size_t cut = 5; cut < block.size(); cut++) {
    bytes prefix(block.begin(), block.begin() + ptrdiff_t(cut));
    ASSERT_EQ(unpackinto(prefix, size).result, 0) << "prefix of " << cut << " bytes";
  }
  seedrandomnum(uint32_t(block.size()));
  for (int trial = 0; trial < 300; trial++) {
    bytes broken(block);
    for (int k = 0; k < 1 + trial % 3; k++) {
      size_t at = header + randomnum() % (broken.size() - header);
      broken[at] = uint8_t(broken[at] ^ (1u << (randomnum() & 7)));
    }
    int32_t result = unpackinto(broken, size).result;
    ASSERT_TRUE(result == 0 || result == int32_t(size)) << trial;
  }
}

}  // namespace

// ---- header and entry points ---------------------------------------------------------

TEST(Unpack, HeaderSizesAndBlocksThatAreNotPacked) {
  struct row {
    bytes block;
    int32_t size;
  };
  const row rows[] = {
      {{0x10, 0xFB, 0x00, 0x01, 0x02}, 258},
      {{0x11, 0xFB, 0x00, 0x00, 0x09, 0x00, 0x00, 0x08}, 9},  // the size at offset 2 whatever the code
      {{0x4A, 0x32, 0x00, 0x00, 0x06}, 6},                    // the other marker
      {{0x47, 0x32, 0x12, 0x34, 0x56}, 0x123456},
      {{0x35, 0xFB, 0xFF, 0xFF, 0xFF}, 0xFFFFFF},
      {{0x10, 0x00, 0x00, 0x00, 0x05}, 0},  // no marker
      {{0x12, 0x00, 0x00, 0x00, 0x05}, 0},
      {{0x80, 0xFB, 0x00, 0x00, 0x05}, 0},  // outside 0x10..0x7F
      {{0x0F, 0xFB, 0x00, 0x00, 0x05}, 0},
      {{0x10, 0xFB, 0x00}, 0},  // too short for a header
      {{}, 0},
  };
  catchaborts();
  for (const row &r : rows) {
    EXPECT_EQ(packedsize(r.block), r.size);
    EXPECT_EQ(unpacksize(r.block), r.size);
  }
  // A valid packed block of size 0 is packed, not an unknown code.
  const bytes empty = {0x10, 0xFB, 0x00, 0x00, 0x00, 0xFC};
  fatalerror e = expectfatal([&] { EXPECT_EQ(unpacksize(empty), 0); });
  EXPECT_EQ(e.message, "");
  e = expectfatal([&] { EXPECT_EQ(unpack(empty, {}), 0); });
  EXPECT_EQ(e.message, "");
}

TEST(Unpack, UnknownPackCodeIsFatalInUnpacksizeEvenWhileQuiet) {
  const bytes block = {0x12, 0xFB, 0x00, 0x00, 0x08};
  for (int32_t reporting : {1, 0}) {
    reporterrors = reporting;
    fatalerror e = expectfatal([&] { unpacksize(block); });
    EXPECT_EQ(e.message, "unpacksize - INVALID PACK CODE (12fb)\n");
    EXPECT_EQ(e.file, "cmn\\unpack");
    EXPECT_EQ(e.function, "unpacksize");
  }
  reporterrors = 1;
  EXPECT_EQ(packedsize(block), 0);
}

TEST(Unpack, UnknownPackCodeInUnpackOnlyWhileReporting) {
  const bytes block = {0x7E, 0xFB, 0x00, 0x00, 0x08};
  bytes target(8);
  fatalerror e = expectfatal([&] { unpack(block, target); });
  EXPECT_EQ(e.message, "unpack - INVALID PACK CODE (7efb)\n");
  EXPECT_EQ(e.function, "unpack");
  e = expectfatal([&] { EXPECT_EQ(quietly([&] { return unpack(block, target); }), 0); });
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(unpackbycode(block, target), 0);
  // Not packed at all: 0 without a report.
  const bytes plain = {'h', 'e', 'l', 'l', 'o'};
  e = expectfatal([&] { EXPECT_EQ(unpack(plain, target), 0); });
  EXPECT_EQ(e.message, "");
}

TEST(Unpack, SmallTargetsAndCorruptDataAreReportedWhileReporting) {
  const bytes block = {0x10, 0xFB, 0x00, 0x00, 0x08, 0x0E, 0x01, 0x41, 0x42, 0xFC};
  bytes small(7);
  fatalerror e = expectfatal([&] { unpack(block, small); });
  EXPECT_EQ(e.message, "unpack - TARGET TOO SMALL (10fb)\nunpacked: 8, target: 7\n");
  EXPECT_EQ(e.file, "cmn\\unpack");
  EXPECT_EQ(unpackbycode(block, small), 0);

  bytes corrupt = block;
  corrupt[6] = 0x05;  // a distance beyond what has been written
  bytes target(8);
  e = expectfatal([&] { unpack(corrupt, target); });
  EXPECT_EQ(e.message, "unpack - CORRUPT PACKED DATA (10fb)\n");
  EXPECT_EQ(e.function, "unpack");
  e = expectfatal([&] { EXPECT_EQ(quietly([&] { return unpack(corrupt, target); }), 0); });
  EXPECT_EQ(e.message, "");

  // A hook that cancels the abort gets the failure value back.
  aborthook = [](const char *) -> int32_t { return 0; };
  EXPECT_EQ(unpack(corrupt, target), 0);
  EXPECT_EQ(unpack(block, target), 8);
  EXPECT_EQ(std::string(target.begin(), target.end()), "ABABABAB");
}

// ---- Tokpack -------------------------------------------------------------------------

TEST(Tokpack, HandBuiltCommands) {
  struct row {
    const char *what;
    bytes block;
    std::string expected;
  };
  const std::string xyz = [] {
    std::string s;
    while (s.size() < 266) s += "XYZ";
    return s.substr(0, 266);
  }();
  const row rows[] = {
      {"two literals and a copy of 6 from distance 2",
       {0x10, 0xFB, 0x00, 0x00, 0x08, 0x0E, 0x01, 0x41, 0x42, 0xFC}, "ABABABAB"},
      {"the end alone", {0x10, 0xFB, 0x00, 0x00, 0x00, 0xFC}, ""},
      {"distance 1, length 10, after one literal", {0x10, 0xFB, 0x00, 0x00, 0x0B, 0x1D, 0x00, 'Z', 0xFC},
       std::string(11, 'Z')},
      {"a run of 4 literals, then the three-byte form (2 literals, distance 6, length 8)",
       {0x10, 0xFB, 0x00, 0x00, 0x0E, 0xE0, 'A', 'B', 'C', 'D', 0x84, 0x80, 0x05, 'E', 'F', 0xFC},
       "ABCDEFABCDEFAB"},
      {"the four-byte form (3 literals, distance 3, length 263)",
       {0x10, 0xFB, 0x00, 0x01, 0x0A, 0xC7, 0x00, 0x02, 0x02, 'X', 'Y', 'Z', 0xFC}, xyz},
      {"the last literals with the end", {0x10, 0xFB, 0x00, 0x00, 0x03, 0xFF, 'e', 'n', 'd'}, "end"},
      {"the 8-byte header takes its size at offset 5",
       {0x11, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x0E, 0x01, 0x41, 0x42, 0xFC}, "ABABABAB"},
      {"the marker 0x32", {0x10, 0x32, 0x00, 0x00, 0x02, 0xFE, 'o', 'k'}, "ok"},
  };
  for (const row &r : rows) {
    bytes in(r.block);
    bytes target(r.expected.size());
    EXPECT_EQ(unpackbycode(in, target), int32_t(r.expected.size())) << r.what;
    EXPECT_EQ(std::string(target.begin(), target.end()), r.expected) << r.what;
  }
  // A literal run of 112.
  bytes run = packheader(0x10, 0xFB, 112);
  run.push_back(0xFB);
  for (int i = 0; i < 112; i++) run.push_back(uint8_t(i));
  run.push_back(0xFC);
  unpacked u = unpackall(run);
  EXPECT_EQ(u.result, 112);
  EXPECT_EQ(u.data[111], 111);
}

TEST(Tokpack, RoundTripsOverVariedInputs) {
  for (const bytes &input : variedinputs()) {
    for (bool longheader : {false, true}) {
      bytes block = packtokpack(input, longheader);
      // The long header's size at offset 5 is what the decoder takes.
      size_t size = input.size();
      unpacked u = unpackinto(block, size);
      EXPECT_EQ(u.result, int32_t(size)) << size;
      EXPECT_TRUE(u.data == input) << size;
    }
  }
  // A target larger than the size is written only up to the size.
  bytes block = packtokpack(text("abcabcabcabcabcabc"));
  unpacked u = unpackinto(block, 40);
  EXPECT_EQ(u.result, 18);
  EXPECT_EQ(std::string(u.data.begin(), u.data.begin() + 18), "abcabcabcabcabcabc");
  EXPECT_EQ(u.data[18], guard);
}

TEST(Tokpack, RefusesCorruptStreams) {
  struct row {
    const char *what;
    bytes block;
  };
  const row rows[] = {
      {"a copy before the start", {0x10, 0xFB, 0x00, 0x00, 0x08, 0x0E, 0x05, 0x41, 0x42, 0xFC}},
      {"a copy at once", {0x10, 0xFB, 0x00, 0x00, 0x03, 0x00, 0x00, 0xFC}},
      {"a copy past the size", {0x10, 0xFB, 0x00, 0x00, 0x07, 0x0E, 0x01, 0x41, 0x42, 0xFC}},
      {"literals past the size", {0x10, 0xFB, 0x00, 0x00, 0x02, 0xFF, 'a', 'b', 'c'}},
      {"an end short of the size", {0x10, 0xFB, 0x00, 0x00, 0x09, 0x0E, 0x01, 0x41, 0x42, 0xFC}},
      {"no end", {0x10, 0xFB, 0x00, 0x00, 0x08, 0x0E, 0x01, 0x41, 0x42}},
      {"commands after the size is full", {0x10, 0xFB, 0x00, 0x00, 0x02, 0xE0, 'a', 'b', 'c', 'd', 0xFC}},
      {"literals that are not there", {0x10, 0xFB, 0x00, 0x00, 0x08, 0xE1, 'a', 'b'}},
      {"a command cut short", {0x10, 0xFB, 0x00, 0x00, 0x08, 0xC0, 0x00}},
      {"a short 8-byte header", {0x11, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const row &r : rows) EXPECT_EQ(unpackinto(r.block, 16).result, 0) << r.what;
  expectrefusals(packtokpack(variedinputs()[5]));
  expectrefusals(packtokpack(variedinputs()[3], true));
}

// ---- colour blocks ---------------------------------------------------------------------

namespace {

std::vector<uint16_t> pixelsof(const bytes &data) {
  std::vector<uint16_t> p;
  for (size_t i = 0; i + 1 < data.size(); i += 2) p.push_back(uint16_t(data[i] | data[i + 1] << 8));
  return p;
}

}  // namespace

TEST(ColourBlocks, TheFourColoursOfABlock) {
  struct row {
    uint16_t c0, c1;
    uint16_t colour2, colour3;
  };
  const row rows[] = {
      {0xFFFF, 0x0000, 0xA534, 0x52AA},  // c0 above c1: thirds in each field
      {0xF800, 0x001F, 0xA00A, 0x5014},
      {0x1234, 0x1234, 0x1234, 0x0000},  // equal colours: the average, and black
      {0x001F, 0xF800, 0x780F, 0x0000},  // c0 below c1: the average, and black
  };
  for (const row &r : rows) {
    // Rows: colour numbers 0 1 2 3, 3 2 1 0, all 0, all 3.
    const colourblock b{r.c0, r.c1, {0xE4, 0x1B, 0x00, 0xFF}};
    unpacked u = unpackall(packcolourblocks(4, 32, {&b, 1}));
    ASSERT_EQ(u.result, 32);
    std::vector<uint16_t> p = pixelsof(u.data);
    const std::vector<uint16_t> expected = {r.c0,      r.c1,      r.colour2, r.colour3, r.colour3, r.colour2,
                                            r.c1,      r.c0,      r.c0,      r.c0,      r.c0,      r.c0,
                                            r.colour3, r.colour3, r.colour3, r.colour3};
    EXPECT_EQ(p, expected) << std::hex << r.c0 << " " << r.c1;
  }
}

TEST(ColourBlocks, BlocksGoAcrossThenDownAndTheLastBandIsCut) {
  // Width 8, height 8: four solid blocks.
  const colourblock solid[4] = {{0x1111, 0, {}}, {0x2222, 0, {}}, {0x3333, 0, {}}, {0x4444, 0, {}}};
  unpacked u = unpackall(packcolourblocks(8, 128, solid, 0x19));
  ASSERT_EQ(u.result, 128);
  std::vector<uint16_t> p = pixelsof(u.data);
  EXPECT_EQ(p[0], 0x1111);
  EXPECT_EQ(p[4], 0x2222);       // row 0, x 4
  EXPECT_EQ(p[3 * 8 + 7], 0x2222);
  EXPECT_EQ(p[4 * 8], 0x3333);   // row 4, x 0
  EXPECT_EQ(p[7 * 8 + 5], 0x4444);

  // Height 6: the second band paints two rows; nothing past the size.
  u = unpackinto(packcolourblocks(8, 96, solid), 96);
  ASSERT_EQ(u.result, 96);
  p = pixelsof(u.data);
  EXPECT_EQ(p[5 * 8 + 7], 0x4444);
  // An odd size cuts a pixel in half.
  u = unpackinto(packcolourblocks(4, 3, solid), 3);
  EXPECT_EQ(u.result, 3);
  EXPECT_EQ(u.data, (bytes{0x11, 0x11, 0x11}));
  // Size 0 paints nothing and needs no blocks.
  EXPECT_EQ(unpackall(packcolourblocks(8, 0, {})).result, 0);
}

TEST(ColourBlocks, ImagesOfTwoColoursABlockRoundTrip) {
  const uint32_t width = 16, height = 12;
  std::vector<uint16_t> image(width * height);
  seedrandomnum(21);
  for (uint32_t by = 0; by < height; by += 4)
    for (uint32_t bx = 0; bx < width; bx += 4) {
      uint16_t a = uint16_t(randomnum()), b = uint16_t(randomnum());
      for (uint32_t y = by; y < by + 4; y++)
        for (uint32_t x = bx; x < bx + 4; x++) image[y * width + x] = (randomnum() & 1) != 0 ? a : b;
    }
  unpacked u = unpackall(packcolourimage(image, width, height));
  ASSERT_EQ(u.result, int32_t(width * height * 2));
  EXPECT_EQ(pixelsof(u.data), image);
}

TEST(ColourBlocks, RefusesBadWidthsAndMissingBlocks) {
  const colourblock b[2] = {};
  EXPECT_EQ(unpackinto(packcolourblocks(0, 32, b), 32).result, 0);  // a width of 0 never ends a band
  EXPECT_EQ(unpackinto(packcolourblocks(6, 48, b), 48).result, 0);  // not a multiple of 4
  EXPECT_EQ(unpackinto(packcolourblocks(8, 64, {b, 1}), 64).result, 0);  // half a band
  EXPECT_EQ(unpackinto(packcolourblocks(4, 33, {b, 1}), 33).result, 0);  // a second band with no block
  bytes shortheader = {0x18, 0xFB, 0x00, 0x00, 0x20, 0x00, 0x00};
  EXPECT_EQ(unpackinto(shortheader, 32).result, 0);
  std::vector<uint16_t> image(64 * 16);
  for (size_t i = 0; i < image.size(); i++) image[i] = uint16_t(i * 97);
  expectrefusals(packcolourimage(image, 64, 16));
}

// ---- Huffman with runs -------------------------------------------------------------------

namespace {

// A stream over two symbols of one bit each: the escape 'E' (code 0) and 'X'
// (code 1).  body writes the data.
template <typename F>
bytes twosymbols(uint8_t code, uint8_t marker, uint32_t size, F body) {
  msbwriter s;
  s.bits('E', 8);           // the escape
  s.number(2);              // two codes of length 1 fill the space
  s.number('E');            // 'E' = 0x45 is the 70th unlisted value counted from 0x00
  s.number('X' - 'E' - 1);  // 'X' the 19th after 'E'
  body(s);
  bytes out = (code & 1) != 0 ? packheaderlong(code, marker, size) : packheader(code, marker, size);
  bytes b = s.finish();
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

void endofdata(msbwriter &s) {
  s.bits(0, 1);  // E
  s.bits(0b100, 3);  // 0
  s.bits(1, 1);  // the end
}

}  // namespace

TEST(Huffman, NumbersOfTheVariableLengthCode) {
  // 'X' once, then E and a count n written as raw bits: n more 'X's.
  struct row {
    uint32_t bits;
    int32_t length;
    uint32_t n;
  };
  const row rows[] = {
      {0b111, 3, 3},
      {0b101, 3, 1},
      {0b01000, 5, 4},
      {0b01111, 5, 11},
      {0b0010000, 7, 12},
      {0b0011111, 7, 27},
      {0b000100000, 9, 28},
  };
  for (const row &r : rows) {
    bytes block = twosymbols(0x30, 0xFB, r.n + 1, [&](msbwriter &s) {
      s.bits(1, 1);  // X
      s.bits(0, 1);  // E
      s.bits(r.bits, r.length);
      endofdata(s);
    });
    unpacked u = unpackall(block);
    EXPECT_EQ(u.result, int32_t(r.n + 1)) << r.n;
    EXPECT_EQ(u.data, bytes(r.n + 1, 'X')) << r.n;
  }
}

TEST(Huffman, SixteenLeadingZerosTakeOneMoreValueBit) {
  struct row {
    int32_t zeros, valuebits;
    uint32_t n;
  };
  // 15 zeros: 17 value bits, n = 2^17 - 4; 16 zeros: 19 value bits, n = 2^19 - 4.
  const row rows[] = {{15, 17, (1u << 17) - 4}, {16, 19, (1u << 19) - 4}};
  for (const row &r : rows) {
    bytes block = twosymbols(0x31, 0xFB, r.n + 1, [&](msbwriter &s) {
      s.bits(1, 1);
      s.bits(0, 1);
      s.bits(0, r.zeros);
      s.bits(1, 1);
      s.bits(0, r.valuebits);
      endofdata(s);
    });
    unpacked u = unpackall(block);
    ASSERT_EQ(u.result, int32_t(r.n + 1)) << r.zeros;
    EXPECT_EQ(u.data, bytes(r.n + 1, 'X'));
  }
  // The writer's numbers agree.
  for (uint32_t n : {5u, 200u, (1u << 18) - 5, 1u << 19, 700000u}) {
    bytes block = twosymbols(0x30, 0xFB, n + 1, [&](msbwriter &s) {
      s.bits(0b10, 2);  // X, E
      s.number(n);
      endofdata(s);
    });
    EXPECT_EQ(unpackall(block).result, int32_t(n + 1)) << n;
  }
}

TEST(Huffman, EndEscapesAndRunningSums) {
  // The escape first, then 0 and the bit 1: nothing.
  bytes nothing = twosymbols(0x30, 0xFB, 0, endofdata);
  EXPECT_EQ(unpackall(nothing).result, 0);
  // An escaped byte: E, 0, the bit 0, then 8 bits as they stand.
  bytes escaped = twosymbols(0x30, 0xFB, 3, [](msbwriter &s) {
    s.bits(0b01000, 5);  // E, 0, the bit 0
    s.bits('E', 8);
    s.bits(0b01000, 5);
    s.bits(0x00, 8);
    s.bits(1, 1);  // X
    endofdata(s);
  });
  unpacked u = unpackall(escaped);
  EXPECT_EQ(u.data, (bytes{'E', 0x00, 'X'}));

  // 1, 1, 1 as decoded, with the escape 0x45 and the symbol 0x01.
  auto ones = [](uint8_t code, uint8_t marker) {
    msbwriter s;
    s.bits('E', 8);
    s.number(2);
    s.number(1);              // 0x01 (the 2nd value from 0x00)
    s.number('E' - 0x01 - 1);  // then 'E'
    s.bits(0, 1);              // 0x01
    s.bits(1, 1);              // E
    s.number(2);               // twice more
    s.bits(1, 1);
    s.number(0);
    s.bits(1, 1);
    bytes out = (code & 1) != 0 ? packheaderlong(code, marker, 3) : packheader(code, marker, 3);
    bytes b = s.finish();
    out.insert(out.end(), b.begin(), b.end());
    return unpackall(out).data;
  };
  EXPECT_EQ(ones(0x30, 0xFB), (bytes{1, 1, 1}));
  EXPECT_EQ(ones(0x32, 0xFB), (bytes{1, 2, 3}));
  EXPECT_EQ(ones(0x33, 0xFB), (bytes{1, 2, 3}));
  EXPECT_EQ(ones(0x34, 0xFB), (bytes{1, 3, 6}));
  EXPECT_EQ(ones(0x35, 0xFB), (bytes{1, 3, 6}));
  EXPECT_EQ(ones(0x32, 0x32), (bytes{1, 1, 1}));  // the other marker: as decoded
  EXPECT_EQ(ones(0x34, 0x32), (bytes{1, 1, 1}));
}

TEST(Huffman, RoundTripsIncludingCodesLongerThanEightBits) {
  std::vector<bytes> inputs = variedinputs();
  // Frequencies that double from symbol to symbol give codes up to 15 bits.
  bytes skewed;
  for (int s = 0; s < 15; s++) skewed.insert(skewed.end(), size_t(1) << s, uint8_t(s * 3 + 1));
  seedrandomnum(4);
  for (size_t i = skewed.size() - 1; i > 0; i--) std::swap(skewed[i], skewed[randomnum() % (i + 1)]);
  inputs.push_back(skewed);
  // A run longer than one count can carry.
  inputs.push_back(bytes(300000, 7));
  for (const bytes &input : inputs) {
    for (uint8_t code : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35}) {
      for (uint8_t marker : {0xFB, 0x32}) {
        unpacked u = unpackinto(packhuffman(input, code, marker), input.size());
        ASSERT_EQ(u.result, int32_t(input.size())) << std::hex << int(code) << " " << int(marker);
        ASSERT_TRUE(u.data == input) << std::hex << int(code) << " " << int(marker) << std::dec << " " << input.size();
      }
    }
  }
}

TEST(Huffman, RefusesCorruptStreams) {
  auto stream = [](auto body) {
    msbwriter s;
    body(s);
    return join(packheader(0x30, 0xFB, 4), s.finish());
  };
  struct row {
    const char *what;
    bytes block;
  };
  const row rows[] = {
      {"a code space that never fills", stream([](msbwriter &s) {
         s.bits('E', 8);
         for (int l = 1; l <= 16; l++) s.number(l == 2 ? 1 : 0);
         s.bits(0xFFFF, 16);
       })},
      {"more codes than the length allows", stream([](msbwriter &s) {
         s.bits('E', 8);
         s.number(3);
         s.bits(0xFFFF, 16);
       })},
      {"a run before any byte", twosymbols(0x30, 0xFB, 4, [](msbwriter &s) {
         s.bits(0, 1);
         s.number(3);
         endofdata(s);
       })},
      {"a run past the size", twosymbols(0x30, 0xFB, 4, [](msbwriter &s) {
         s.bits(0b10, 2);
         s.number(4);
         endofdata(s);
       })},
      {"bytes past the size", twosymbols(0x30, 0xFB, 2, [](msbwriter &s) {
         s.bits(0b111, 3);
         endofdata(s);
       })},
      {"an end short of the size", twosymbols(0x30, 0xFB, 4, [](msbwriter &s) {
         s.bits(0b11, 2);
         endofdata(s);
       })},
      {"no end: the data runs out", twosymbols(0x30, 0xFB, 4, [](msbwriter &s) { s.bits(0b1111, 4); })},
      {"no header data", packheader(0x30, 0xFB, 4)},
  };
  for (const row &r : rows) EXPECT_EQ(unpackinto(r.block, 4).result, 0) << r.what;
  expectrefusals(packhuffman(variedinputs()[3], 0x32));
  expectrefusals(packhuffman(variedinputs()[5], 0x31));
}

// ---- byte pairs ------------------------------------------------------------------------

TEST(BytePairs, TokensExpandThroughEachOther) {
  struct row {
    const char *what;
    bytes block;
    std::string expected;
  };
  const row rows[] = {
      {"a token of tokens, plain bytes, an escaped byte",
       {0x46, 0xFB, 0x00, 0x00, 0x07, 0xFF, 0x02, 0x80, 'a', 'b', 0x81, 0x80, 0x80, 0x81, 'c', 0xFF, 'd', 0xFF, 0x81,
        0xFF, 0x00},
       "ababcd\x81"},
      {"the last declaration of a token counts",
       {0x46, 0xFB, 0x00, 0x00, 0x02, 0xFF, 0x02, 0x80, 'a', 'b', 0x80, 'y', 'z', 0x80, 0xFF, 0x00}, "yz"},
      {"the escape's own value",
       {0x46, 0xFB, 0x00, 0x00, 0x02, 0xFF, 0x00, 0xFF, 0xFF, 'q', 0xFF, 0x00}, "\xFFq"},
      {"the 8-byte header with the marker 0xFB",
       {0x47, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF, 0x01, 0x90, 'h', 'i', 0x90, 0xFF, 0x00}, "hi"},
      {"the 5-byte header with the marker 0x32",
       {0x47, 0x32, 0x00, 0x00, 0x02, 0xFF, 0x01, 0x90, 'h', 'i', 0x90, 0xFF, 0x00}, "hi"},
      {"nothing", {0x46, 0xFB, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}, ""},
  };
  for (const row &r : rows) {
    unpacked u = unpackinto(r.block, r.expected.size());
    EXPECT_EQ(u.result, int32_t(r.expected.size())) << r.what;
    EXPECT_EQ(std::string(u.data.begin(), u.data.end()), r.expected) << r.what;
  }
}

TEST(BytePairs, RoundTripsOverVariedInputs) {
  for (const bytes &input : variedinputs()) {
    for (uint8_t code : {0x46, 0x47}) {
      for (uint8_t marker : {0xFB, 0x32}) {
        unpacked u = unpackinto(packbytepairs(input, code, marker), input.size());
        ASSERT_EQ(u.result, int32_t(input.size())) << int(code) << " " << int(marker);
        ASSERT_TRUE(u.data == input) << int(code) << " " << int(marker) << " " << input.size();
      }
    }
  }
}

TEST(BytePairs, RefusesSelfReferenceBombsAndTruncation) {
  struct row {
    const char *what;
    bytes block;
  };
  // Thirty tokens each doubling the last: 2^30 bytes from one token.
  bytes bomb = {0x46, 0xFB, 0x00, 0x00, 0x10, 0xFF, 30, 0x80, 'a', 'a'};
  for (uint8_t t = 0x81; t < 0x80 + 30; t++) bomb.insert(bomb.end(), {t, uint8_t(t - 1), uint8_t(t - 1)});
  bomb.insert(bomb.end(), {uint8_t(0x80 + 29), 0xFF, 0x00});
  const row rows[] = {
      {"a token through itself", {0x46, 0xFB, 0x00, 0x00, 0x04, 0xFF, 0x01, 0x80, 0x80, 'a', 0x80, 0xFF, 0x00}},
      {"two tokens through each other",
       {0x46, 0xFB, 0x00, 0x00, 0x04, 0xFF, 0x02, 0x80, 0x81, 'a', 0x81, 'b', 0x80, 'c', 0xFF, 0x00}},
      {"an expansion past the size", bomb},
      {"the escape is a token, so nothing ends the data",
       {0x46, 0xFB, 0x00, 0x00, 0x02, 0x80, 0x01, 0x80, 'a', 'b', 0x80, 0x80, 0x00}},
      {"pairs that are not there", {0x46, 0xFB, 0x00, 0x00, 0x02, 0xFF, 0x05, 0x80, 'a'}},
      {"an escape at the end", {0x46, 0xFB, 0x00, 0x00, 0x02, 0xFF, 0x00, 'a', 'b', 0xFF}},
      {"bytes past the size", {0x46, 0xFB, 0x00, 0x00, 0x01, 0xFF, 0x00, 'a', 'b', 0xFF, 0x00}},
      {"an end short of the size", {0x46, 0xFB, 0x00, 0x00, 0x03, 0xFF, 0x00, 'a', 'b', 0xFF, 0x00}},
  };
  for (const row &r : rows) EXPECT_EQ(unpackinto(r.block, 16).result, 0) << r.what;
  expectrefusals(packbytepairs(variedinputs()[5]));
  expectrefusals(packbytepairs(variedinputs()[3], 0x47));
}

// ---- run-length codes --------------------------------------------------------------------

TEST(RunLength, EachKindOfCommand) {
  struct row {
    const char *what;
    bytes block;
    bytes expected;
  };
  const row rows[] = {
      {"a fill of three, then three more of the same fill", {0x4A, 0xFB, 0x00, 0x00, 0x06, 0x43, 0x5A, 0x83},
       bytes(6, 'Z')},
      {"literals", {0x4B, 0xFB, 0x00, 0x00, 0x03, 0x03, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
      {"the first fill is 0", {0x4A, 0xFB, 0x00, 0x00, 0x02, 0x82}, {0, 0}},
      {"halves after a whole byte; the unused low half is consumed",
       {0x4A, 0xFB, 0x00, 0x00, 0x05, 0xC4, 0x37, 0xAB, 0xC9, 0x01, '!'}, {0x37, 0x3A, 0x3B, 0x3C, '!'}},
      {"halves with a count of 1: the byte alone", {0x4A, 0xFB, 0x00, 0x00, 0x02, 0xC1, 0x42, 0x01, 'x'},
       {0x42, 'x'}},
      {"the marker 0x32", {0x4A, 0x32, 0x00, 0x00, 0x01, 0x41, 0x07}, {7}},
      {"size 0 reads nothing", {0x4A, 0xFB, 0x00, 0x00, 0x00}, {}},
  };
  for (const row &r : rows) {
    unpacked u = unpackall(r.block);
    EXPECT_EQ(u.result, int32_t(r.expected.size())) << r.what;
    EXPECT_EQ(u.data, r.expected) << r.what;
  }
}

TEST(RunLength, RoundTripsOverVariedInputs) {
  for (const bytes &input : variedinputs()) {
    for (uint8_t code : {0x4A, 0x4B}) {
      unpacked u = unpackinto(packrunlength(input, code), input.size());
      ASSERT_EQ(u.result, int32_t(input.size())) << input.size();
      ASSERT_TRUE(u.data == input) << input.size();
    }
  }
}

TEST(RunLength, RefusesCommandsThatOverrunOrMakeNoProgress) {
  struct row {
    const char *what;
    bytes block;
  };
  const row rows[] = {
      {"a fill past the size", {0x4A, 0xFB, 0x00, 0x00, 0x05, 0x46, 'z'}},
      {"a command of count 0", {0x4A, 0xFB, 0x00, 0x00, 0x05, 0x00, 0x45, 'z'}},
      {"halves with a count of 0", {0x4A, 0xFB, 0x00, 0x00, 0x02, 0xC0, 0x11, 0x82}},
      {"literals that are not there", {0x4A, 0xFB, 0x00, 0x00, 0x05, 0x05, 'a', 'b'}},
      {"halves that are not there", {0x4A, 0xFB, 0x00, 0x00, 0x05, 0xC5, 0x10, 0x23}},
      {"a fill byte that is not there", {0x4A, 0xFB, 0x00, 0x00, 0x05, 0x45}},
      {"commands that stop short", {0x4A, 0xFB, 0x00, 0x00, 0x05, 0x83}},
  };
  for (const row &r : rows) EXPECT_EQ(unpackinto(r.block, 8).result, 0) << r.what;
  expectrefusals(packrunlength(variedinputs()[7]));
  expectrefusals(packrunlength(variedinputs()[9], 0x4B));
}
