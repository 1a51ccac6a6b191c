// The dynamic texture manager against a small driver table of the test's:
// format choice, the arena, texel blocks and headers, conversions, pool
// building in stages, residency and the report.
#include "dtexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "morveldll.h"
#include "plat/vm.h"

namespace {

// The test's driver: a format table, a pool that refuses after a number of
// textures, and a log of the texture calls.
struct testdriver {
  driverabout about{};
  std::vector<int32_t> formats;
  std::vector<std::string> log;
  // Starts at 1 because a return of 0 from talloc means refusal, so a handle can't be mistaken for
  // one.
  intptr_t nexthandle = 1;
  // Successful allocations left before talloc refuses. The default is far more than a test uses;
  // tests lower it to make video memory run out at a chosen texture.
  int32_t allocleft = 1 << 30;
  std::vector<std::vector<uint8_t>> uploads;  // texel bytes of each upload (first 8)
};
// The driver entries are plain function pointers and carry no state, so they reach the current
// test's driver through this pointer. It is set in SetUp and is null between tests.
testdriver *driver = nullptr;

driverabout *about() { return &driver->about; }
// A refused call returns before logging, so the number of talloc lines in the log is the number of
// textures made. The new handle ends the line, which lets a test match later uploads and binds to
// it.
intptr_t talloc(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips) {
  if (driver->allocleft <= 0) return 0;
  driver->allocleft--;
  intptr_t h = driver->nexthandle++;
  driver->log.push_back("talloc " + std::to_string(width) + " " + std::to_string(height) + " " +
                        std::to_string(format) + " " + std::to_string(hint) + " " + std::to_string(mips) + " -> " +
                        std::to_string(h));
  return h;
}
// Copies 8 bytes whatever the texture's size, so a texture that gets uploaded needs at least 8
// bytes of texels, for example 2 x 2 at 16 bits. The copy is taken at once, so later changes to
// the texels don't alter what was recorded.
intptr_t tupdate(intptr_t texture, const void *texels, const uint32_t *) {
  driver->log.push_back("tupdate " + std::to_string(texture));
  const uint8_t *p = static_cast<const uint8_t *>(texels);
  driver->uploads.emplace_back(p, p + 8);
  return 1;
}
int32_t settexture(intptr_t texture) {
  driver->log.push_back("settexture " + std::to_string(texture));
  return 1;
}
int32_t treset() {
  driver->log.push_back("treset");
  return 1;
}

// Every format the driver makes: words 0..10 with bit 0 set, id 0 none.
std::vector<int32_t> allformats() { return {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1}; }

// Installs the test driver in the global entry table for one test and puts the old table and abort
// hook back afterwards. The manager's own state is global too, so it is reset on both sides of a
// test.
class DynamicTextures : public testing::Test {
 protected:
  void SetUp() override {
    savedentries = driverentries;
    savedhook = aborthook;
    driver = &state;
    setformats(allformats());
    driverentries.MORVEL_about = about;
    driverentries.MORVEL_talloc = talloc;
    driverentries.MORVEL_tupdate = tupdate;
    driverentries.MORVEL_settexture = settexture;
    driverentries.MORVEL_treset = treset;
    // This reset makes no logged driver call: the tests that read the log from its first entry
    // rely on it being empty here.
    resetdtexture();
  }
  // The manager is reset while the test driver is still installed, and driver is cleared last
  // because the entry functions dereference it. A reserve limit of 0 means no limit, so a small
  // arena set by one test doesn't reach the next.
  void TearDown() override {
    resetdtexture();
    plat::vm::setreservelimit(0);
    driverentries = savedentries;
    aborthook = savedhook;
    aborting.store(0);
    driver = nullptr;
  }
  // A table of words for ids 0..n-1 followed by the end marker.
  void setformats(std::vector<int32_t> words) {
    // The table pointer is taken again after this move, because the vector's storage may have
    // changed. Words passed without the closing -1 get one added; allformats already has it.
    state.formats = std::move(words);
    if (state.formats.empty() || state.formats.back() != -1) state.formats.push_back(-1);
    state.about.textureformats = state.formats.data();
    // The highest id is the size less one for the marker and one for counting from 0: the 12 words
    // of allformats give 10. The marker's own id is therefore one past this maximum.
    state.about.texturemaxformat = static_cast<int32_t>(state.formats.size()) - 2;
  }
  // rfind with start position 0 can match only at the beginning of the string, so this keeps the
  // entries that start with prefix, in call order.
  std::vector<std::string> calls(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &s : state.log)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }

  // Googletest builds a new fixture object for each test, so handles start again at 1 and the log
  // and uploads start empty.
  testdriver state;
  driverentrytable savedentries{};
  aborthookproc savedhook = nullptr;
};

TEST_F(DynamicTextures, FormatChoiceFollowsThePreferenceListsAndTheDriverTable) {
  // The position in words is the format id. With {0, 1, 1, 1, 0}, id 4 (TEXTURE_RGB_565) is off
  // and the added -1 lands at id 5; all its bits are set, bit 0 included, so id 5 reads as a
  // format the driver makes. A result of 0 means that no format on the preference list is
  // available.
  struct row {
    std::vector<int32_t> words;  // ids 0.. (the end marker added)
    int32_t requested, stored;
  };
  const std::vector<row> rows = {
      {allformats(), TEXTURE_RGB_565, TEXTURE_RGB_565},
      {{0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}, TEXTURE_RGB_565, dtexformat1555opaque},  // the end marker counts
      {{0, 1, 1, 1, 0}, TEXTURE_RGB_565, 5},       // id 5 is the end marker of a short table
      {{0, 1, 1, 0, 0}, TEXTURE_ARGB_4444, 0},     // 7 and 6 lie beyond the table, 3 is missing
      {{0, 1, 1, 1, 0}, TEXTURE_ARGB_4444, TEXTURE_ARGB_1555},
      {{0, 1, 1, 5, 1, 1, 1, 1}, TEXTURE_ARGB_1555, TEXTURE_ARGB_4444},  // bit 2: served without alpha
      {{0, 1, 1, 5, 1, 1, 1, 0}, TEXTURE_ARGB_1555, TEXTURE_ARGB_8888},
      {{0, 0, 0, 1, 1, 1, 1, 1, 1}, TEXTURE_INDEX_8, TEXTURE_RGB_565},
      {{0, 0, 1, 1, 1}, TEXTURE_INDEX_4, TEXTURE_INDEX_8},
      {allformats(), TEXTURE_ALPHAINTENSITY_44, TEXTURE_ALPHAINTENSITY_44},
      {allformats(), TEXTURE_NA, 0},
      {allformats(), TEXTURE_ALPHAINDEX_88, 0},
      {allformats(), TEXTURE_RGB_555, 0},
      {allformats(), 11, 0},
      {allformats(), -3, 0},
  };
  for (const row &r : rows) {
    setformats(r.words);
    EXPECT_EQ(dtexchooseformat(r.requested), r.stored) << "requested " << r.requested;
  }
  // A driver without a format table, and then one without the about call, makes no formats at all:
  // the answer is 0 and neither null pointer is followed.
  state.about.textureformats = nullptr;
  EXPECT_EQ(dtexchooseformat(TEXTURE_RGB_565), 0);
  driverentries.MORVEL_about = nullptr;
  EXPECT_EQ(dtexchooseformat(TEXTURE_RGB_565), 0);
}

TEST_F(DynamicTextures, ListsCanBeReplacedAndIndex8PrefersEitherWay) {
  // The list ends with 0 and its order decides: the driver makes both formats, yet ARGB_8888 wins
  // over the exact match because it stands first. A null list leaves nothing to choose from.
  const int32_t list[] = {TEXTURE_ARGB_8888, TEXTURE_RGB_565, 0};
  dtexsetformatlist(TEXTURE_RGB_565, list);
  EXPECT_EQ(dtexchooseformat(TEXTURE_RGB_565), TEXTURE_ARGB_8888);
  dtexsetformatlist(TEXTURE_RGB_565, nullptr);
  EXPECT_EQ(dtexchooseformat(TEXTURE_RGB_565), 0);
  dtexprefer8bit(0);
  EXPECT_EQ(dtexchooseformat(TEXTURE_INDEX_8), TEXTURE_RGB_565);
  dtexprefer8bit(1);
  EXPECT_EQ(dtexchooseformat(TEXTURE_INDEX_8), TEXTURE_INDEX_8);
}

TEST_F(DynamicTextures, SizesMustBeSquarePowersOfTwo) {
  EXPECT_EQ(dtexcreate(64, 32, TEXTURE_RGB_565, 0, 0, "a"), nullptr);
  EXPECT_EQ(dtexcreate(48, 48, TEXTURE_RGB_565, 0, 0, "a"), nullptr);
  // Zero needs its own case: it is square, and it also passes the common n & (n - 1) power-of-two
  // test.
  EXPECT_EQ(dtexcreate(0, 0, TEXTURE_RGB_565, 0, 0, "a"), nullptr);
  EXPECT_EQ(dtextexturecount(), 0);
  EXPECT_NE(dtexcreate(64, 64, TEXTURE_RGB_565, 0, 0, "a"), nullptr);
  EXPECT_EQ(dtextexturecount(), 1);
}

TEST_F(DynamicTextures, TheArenaShrinksInStepsUntilOneIsReserved) {
  struct row {
    size_t limit, arena;
  };
  // A limit of 0xBFFFFF, one byte short of the full 0xC00000, gives 0xBC0000, so a step is
  // 0x40000. 0xC0000 and 0x80000 lie on steps and are used whole. 0x80000 is the smallest size
  // accepted, which is why 0x7FFFF below is fatal.
  for (row r : {row{0, 0xC00000}, row{0xBFFFFF, 0xBC0000}, row{0x80000, 0x80000}, row{0xC0000, 0xC0000}}) {
    // The arena is reserved by the first texture and then kept, so it has to be released before a
    // new limit can show.
    resetdtexture();
    plat::vm::setreservelimit(r.limit);
    ASSERT_NE(dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "t"), nullptr);
    uintptr_t a[4];
    dtexarena(a);
    EXPECT_EQ(a[1] - a[0], r.arena) << r.limit;
  }
  resetdtexture();
  plat::vm::setreservelimit(0x7FFFF);
  fatalerror e = expectfatal([] { dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "t"); });
  EXPECT_NE(e.message.find("no room"), std::string::npos) << e.message;
  EXPECT_EQ(e.file, "hal\\dtexture");
}

TEST_F(DynamicTextures, BlocksComeFromTheBottomAndRecordsFromTheTop) {
  dtexnode *a = dtexcreate(4, 4, TEXTURE_INDEX_4, 0, 0, "first");  // 16 bytes + a palette
  dtexnode *b = dtexcreate(8, 8, TEXTURE_RGB_565, 0, 2, "second");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // ar[0] and ar[1] are the arena's two ends and ar[3] is the lowest record so far. Texel blocks
  // grow up and records grow down towards each other, so one free gap serves both.
  uintptr_t ar[4];
  dtexarena(ar);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a), ar[1] - sizeof(dtexnode));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b), ar[1] - 2 * sizeof(dtexnode));
  EXPECT_EQ(ar[3], reinterpret_cast<uintptr_t>(b));
  // Eight bytes come before the 16-byte header in each block. The alignment checks below therefore
  // look at header - 8, the block's start.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a->header), ar[0] + 8);
  EXPECT_EQ(a->texels, a->header + 16);
  ASSERT_NE(a->palette, nullptr);
  // At least, not exactly, 16 bytes on: the palette is aligned to 8, so padding may come between.
  // It holds 256 entries of 4 bytes, hence the 1024 that the next block must clear.
  EXPECT_GE(a->palette, a->texels + 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a->palette) % 8, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b->header - 8) % 8, 0u);
  EXPECT_GE(b->header - 8, a->palette + 1024);
  EXPECT_EQ(b->palette, nullptr);
  EXPECT_STREQ(a->name, "first");
  EXPECT_STREQ(b->name, "second");

  // Header: type, next 0, size, hot spot 0, mips in the top four bits.
  EXPECT_EQ(b->header[0], 0x78);
  // The first word packs the type in its low byte and the next field in the 24 bits above, so the
  // shift drops the type.
  EXPECT_EQ(get32le(b->header) >> 8, 0u);
  EXPECT_EQ(get16le(b->header + 4), 8);
  EXPECT_EQ(get16le(b->header + 6), 8);
  EXPECT_EQ(get32le(b->header + 8), 0u);
  // Four bits hold mip counts from 0 to 15; 2 gives 0x20000000.
  EXPECT_EQ(get32le(b->header + 12), 2u << 28);
  EXPECT_EQ(a->header[0], 0x7A);

  const dtextype &t = dtexgettype(b->type);
  // The mip count is the number of levels below the full one: 8 x 8, 4 x 4 and 2 x 2 at two bytes
  // a texel make 168 bytes.
  EXPECT_EQ(t.size, 128 + 32 + 8);  // 8 x 8 x 2 and two levels below
  EXPECT_EQ(dtexgettype(a->type).size, 16);
  // The texels are written where the header says.
  std::memset(b->texels, 0xAB, static_cast<size_t>(t.size));
  EXPECT_EQ(b->header[16], 0xAB);

  intptr_t info[6];
  ASSERT_EQ(dtexgetinfo(b, info), 1);
  EXPECT_EQ(info[0], 0);
  EXPECT_EQ(info[1], reinterpret_cast<intptr_t>(b->header));
  EXPECT_EQ(info[2], reinterpret_cast<intptr_t>(b->texels));
  EXPECT_EQ(info[3], 0);
  EXPECT_EQ(info[4], TEXTURE_RGB_565);
  EXPECT_EQ(info[5], TEXTURE_RGB_565);
  EXPECT_EQ(dtexgetinfo(nullptr, info), 0);
}

TEST_F(DynamicTextures, TexelsThatDoNotFitGiveNoTextureAndLoseNothing) {
  plat::vm::setreservelimit(0x80000);  // a 512 KB arena
  dtexnode *a = dtexcreate(256, 256, TEXTURE_RGB_565, 0, 0, "a");  // 128 KB
  ASSERT_NE(a, nullptr);
  uintptr_t before[4], after[4];
  dtexarena(before);
  // 512 x 512 x 2 is 0x80000, the whole arena, so with its header and record it could not fit even
  // if the arena were empty.
  EXPECT_EQ(dtexcreate(512, 512, TEXTURE_RGB_565, 0, 0, "big"), nullptr);  // 512 KB
  dtexarena(after);
  // All four arena words are compared, so neither the texel end nor the record end may have moved
  // for the failed texture.
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(dtextexturecount(), 1);
  EXPECT_EQ(dtexgettype(1).width, 0);  // the type made for it is gone again
  dtexnode *b = dtexcreate(256, 256, TEXTURE_ARGB_4444, 0, 0, "b");
  ASSERT_NE(b, nullptr);
  // The failed texture's type number is free again: a width of 0 marks an unused slot, and the
  // next new type takes number 1 instead of 2.
  EXPECT_EQ(b->type, 1);
}

TEST_F(DynamicTextures, ASeventeenthTypeIsFatal) {
  // The mip count is part of what makes a type, so 16 counts at one size fill all the slots.
  // TEXTURE_NA is stored as format 0; even at one byte a texel, the 17 textures made here would
  // need 17 MB, more than the 12 MB arena.
  for (int32_t mips = 0; mips < 16; mips++) ASSERT_NE(dtexcreate(1024, 1024, TEXTURE_NA, 0, mips, "t"), nullptr);
  EXPECT_NE(dtexcreate(1024, 1024, TEXTURE_NA, 0, 3, "same"), nullptr);  // an existing type
  fatalerror e = expectfatal([] { dtexcreate(512, 512, TEXTURE_NA, 0, 0, "x"); });
  EXPECT_EQ(e.message, "[DTEXTURE] dtexture Error too many different texture types used\n Try using more textures "
                       "of the same width/mipmap levels/ pixel format\n");
  // Sixteen types plus the one that shared a type; the texture that ended in the fatal error isn't
  // counted.
  EXPECT_EQ(dtextexturecount(), 17);
}

TEST_F(DynamicTextures, ConversionsAreExact) {
  struct row {
    const char *what;
    std::vector<int32_t> words;
    int32_t requested, stored;
    std::vector<uint8_t> in;
    bool palette;
    // Inputs are little-endian bytes and outputs are 16-bit words. For 565 to 11, bytes 1F F8 are
    // 0xF81F: red 31 moves to bit 10, blue stays 31 and the top bit is set, giving 0xFC1F. Without
    // a palette an index serves as a grey level: 17 becomes 17 >> 3 = 2 in each five-bit channel.
    std::vector<uint16_t> out;  // the first texels
    // The list {11, 0} forces the conversion of 8-bit input although the driver in those rows also
    // makes INDEX_8, which would otherwise be stored unconverted.
    std::vector<int32_t> list{};  // a preference list of the test's (ending with 0), else the default
  };
  // Palette entries: blue, green, red, spare.
  const std::vector<row> rows = {
      {"565 to 11", {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}, TEXTURE_RGB_565, dtexformat1555opaque, {0xFF, 0xFF, 0x1F, 0xF8, 0xE0, 0x07}, false,
       {0xFFFF, 0xFC1F, 0x83E0}},
      {"8 to 11 with palette", allformats(), TEXTURE_INDEX_8, dtexformat1555opaque, {0, 1, 2, 3}, true,
       {0x8000, 0xFFFF, 0x8421 | 0x7C00, 0x8000 | (9 << 10) | (5 << 5) | 3}, {11, 0}},
      {"8 to 11 without", allformats(), TEXTURE_INDEX_8, dtexformat1555opaque, {0, 8, 255, 17}, false,
       {0x8000, 0x8421, 0xFFFF, 0x8000 + 2 * 0x421}, {11, 0}},
      {"565 copied", allformats(), TEXTURE_RGB_565, TEXTURE_RGB_565, {1, 0, 0, 0}, false, {0x0001, 0, 0, 0}},
      {"8 to 565 without", {0, 0, 0, 1, 1}, TEXTURE_INDEX_8, TEXTURE_RGB_565, {0, 4, 255, 8}, false,
       {0, 1 << 5, (63 << 5) + 31 * 0x801, (2 << 5) + 0x801}},
      {"1555 to 4444", {0, 1, 1, 5, 1, 1, 1, 1}, TEXTURE_ARGB_1555, TEXTURE_ARGB_4444,
       {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x1F, 0x00}, false, {0xFFFF, 0x0FFF, 0xF000, 0x000F}},
      {"44 to 4444", {0, 1, 1, 1, 1, 1, 1, 1, 0}, TEXTURE_ALPHAINTENSITY_44, TEXTURE_ARGB_4444, {0x5A, 0xF0, 0x0F, 0x00},
       false, {0x5AAA, 0xF000, 0x0FFF, 0x0000}},
  };
  std::vector<uint8_t> palette(1024, 0);
  palette[4 * 1 + 0] = 255, palette[4 * 1 + 1] = 255, palette[4 * 1 + 2] = 255;
  palette[4 * 2 + 2] = 255, palette[4 * 2 + 1] = 8, palette[4 * 2 + 0] = 8;
  // Entry 3 is red 72, green 40, blue 24, which lose three bits each to become 9, 5 and 3. The
  // spare byte is nonzero so that it would show if it leaked into the result.
  palette[4 * 3 + 2] = 72, palette[4 * 3 + 1] = 40, palette[4 * 3 + 0] = 24, palette[4 * 3 + 3] = 0xEE;
  for (const row &r : rows) {
    // The reset also brings back the default preference lists. It must come before
    // dtexsetformatlist, and without it the {11, 0} list would still be in force for the later
    // INDEX_8 row, whose driver has no format 11.
    resetdtexture();
    setformats(r.words);
    if (!r.list.empty() && r.requested < TEXTURE_FORMATCOUNT) dtexsetformatlist(r.requested, r.list.data());
    dtexnode *n = dtexcreate(4, 4, r.requested, 0, 0, r.what);
    ASSERT_NE(n, nullptr) << r.what;
    ASSERT_EQ(dtexgettype(n->type).format, r.stored) << r.what;
    // The rows give only the first texels, but an update converts the whole texture. 64 bytes
    // cover 4 x 4 texels at up to four bytes each, and the rest is zero.
    std::vector<uint8_t> in(64, 0);
    std::copy(r.in.begin(), r.in.end(), in.begin());
    dtexupdate(n, in.data(), r.palette ? palette.data() : nullptr);
    // Loaded says that the texels in main memory are filled; no pool has been built at this point,
    // so the texture isn't resident.
    EXPECT_EQ(n->loaded, 1);
    for (size_t i = 0; i < r.out.size(); i++) EXPECT_EQ(get16le(n->texels + 2 * i), r.out[i]) << r.what << " " << i;
  }
}

TEST_F(DynamicTextures, AnIndex8PaletteIsUsedForTheConversionAndNotKept) {
  setformats({0, 0, 0, 1, 1});  // no INDEX_8: stored as RGB_565
  dtexnode *n = dtexcreate(2, 2, TEXTURE_INDEX_8, 0, 0, "pal");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->palette, nullptr);
  std::vector<uint8_t> palette(1024, 0);
  palette[4 * 7 + 2] = 0xF8;  // entry 7 pure red
  const uint8_t in[4] = {7, 7, 0, 7};
  dtexupdate(n, in, palette.data());
  EXPECT_EQ(get16le(n->texels), 0xF800);
  // Byte 4 is the third texel, whose index 0 is black in the palette. It shows that indices are
  // looked up one by one.
  EXPECT_EQ(get16le(n->texels + 4), 0x0000);

  // Stored as INDEX_8, the palette is copied.
  setformats(allformats());
  // The format is chosen when a texture is created, so the new driver table applies to this one
  // without a reset.
  dtexnode *k = dtexcreate(2, 2, TEXTURE_INDEX_8, 0, 0, "keep");
  ASSERT_NE(k->palette, nullptr);
  dtexupdate(k, in, palette.data());
  EXPECT_EQ(std::memcmp(k->palette, palette.data(), 1024), 0);
  EXPECT_EQ(k->texels[0], 7);
}

TEST_F(DynamicTextures, PoolsFillFairlyInStages) {
  std::vector<dtexnode *> nodes[3];
  const int32_t widths[3] = {16, 32, 64};
  // Ten of each type is exactly what the stages below hand out: 1 + 4 + 2 + 0 + 1 + 1 + 1. That is
  // 30 allocations, and every texture ends up resident.
  for (int32_t t = 0; t < 3; t++)
    for (int32_t i = 0; i < 10; i++) nodes[t].push_back(dtexcreate(widths[t], widths[t], TEXTURE_RGB_565, 0, 0, "p"));
  for (int32_t t = 0; t < 3; t++) {
    // The first argument is the stage index and the second is how many textures the type gets in
    // that stage; the rest identify the type. Index 3 is out of range, so its 99 must not appear
    // in the allocation order.
    dtexsettypevalue(0, 4, widths[t], widths[t], TEXTURE_RGB_565, 0, 0);
    dtexsettypevalue(1, 2, widths[t], widths[t], TEXTURE_RGB_565, 0, 0);
    dtexsettypevalue(2, 0, widths[t], widths[t], TEXTURE_RGB_565, 0, 0);
    dtexsettypevalue(3, 99, widths[t], widths[t], TEXTURE_RGB_565, 0, 0);  // no such index
  }
  EXPECT_EQ(dtexgettype(0).values[0], 4);
  EXPECT_EQ(dtexgettype(2).values[1], 2);
  EXPECT_EQ(dtexbuildpools(), 5);
  EXPECT_EQ(dtexpoolsbuilt(), 1);

  std::vector<int32_t> order;  // widths in allocation order
  // "talloc " is seven characters long and stoi stops at the next space, so this reads the width,
  // which differs for each type here.
  for (const std::string &s : calls("talloc")) order.push_back(std::stoi(s.substr(7)));
  std::vector<int32_t> expected;
  // One round gives one texture to each type in turn. A stage of 4 is four such rounds, not four
  // of one type, so if the driver runs out the types are at most one texture apart within the
  // stage.
  auto round = [&](int32_t n) {
    for (int32_t i = 0; i < n; i++)
      for (int32_t w : widths) expected.push_back(w);
  };
  round(1);  // stage -1
  round(4);  // stage 0
  round(2);  // stage 1
  round(1);  // stages 3, 4 and 5
  round(1);
  round(1);
  EXPECT_EQ(order, expected);
  // Every allocation uploads at once; the newest texture of a list comes first.
  EXPECT_EQ(state.log[0], "talloc 16 16 4 0 0 -> 1");
  EXPECT_EQ(state.log[1], "tupdate 1");
  EXPECT_EQ(nodes[0].back()->hardware, 1);
  for (auto &list : nodes)
    for (dtexnode *n : list) EXPECT_NE(n->hardware, 0);
}

TEST_F(DynamicTextures, BuildingStopsAtTheFirstRefusal) {
  for (int32_t i = 0; i < 5; i++) dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "a");
  state.allocleft = 3;
  dtexbuildpools();
  EXPECT_EQ(calls("talloc").size(), 3u);
  // The pools count as built even though two of the five textures got no video memory; selection
  // shares out what there is.
  EXPECT_EQ(dtexpoolsbuilt(), 1);
}

TEST_F(DynamicTextures, TheLongestUnselectedGivesWay) {
  dtexnode *a = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "a");
  dtexnode *b = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "b");
  dtexnode *c = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "c");
  // Marks c's texels so that the last upload below can be recognised as c's and not just as
  // something sent to the same handle.
  std::memset(c->texels, 0xCC, 8);
  state.allocleft = 2;
  dtexbuildpools();  // c then b (newest first) are resident
  ASSERT_EQ(a->hardware, 0);
  intptr_t hb = b->hardware, hc = c->hardware;
  ASSERT_NE(hb, 0);
  ASSERT_NE(hc, 0);

  state.log.clear();
  dtexselect(c);  // c was given its texture first: now it is the most recent
  EXPECT_EQ(state.log, (std::vector<std::string>{"settexture " + std::to_string(hc)}));
  state.log.clear();
  dtexselect(c);  // the head only binds
  EXPECT_EQ(state.log, (std::vector<std::string>{"settexture " + std::to_string(hc)}));

  state.log.clear();
  // From head to tail the resident list is c, b, so b at the tail loses its handle. The driver is
  // unbound first, then the texels are replaced, then the handle is bound. The list becomes a, c;
  // selecting b next takes c's handle and leaves b, a.
  dtexselect(a);  // b was selected longest ago
  EXPECT_EQ(a->hardware, hb);
  EXPECT_EQ(b->hardware, 0);
  EXPECT_EQ(state.log, (std::vector<std::string>{"settexture 0", "tupdate " + std::to_string(hb),
                                                  "settexture " + std::to_string(hb)}));
  state.log.clear();
  dtexselect(b);  // now c is the tail
  EXPECT_EQ(b->hardware, hc);
  EXPECT_EQ(c->hardware, 0);
  EXPECT_EQ(dtexgettype(0).head, b);
  EXPECT_EQ(dtexgettype(0).tail, a);

  // Touching sends a resident texture to the tail; a handle taken makes it resident unbound.
  dtextouch(b);
  EXPECT_EQ(dtexgettype(0).tail, b);
  state.log.clear();
  EXPECT_EQ(dtexgethandle(c), hc);
  EXPECT_EQ(b->hardware, 0);
  EXPECT_EQ(state.log, (std::vector<std::string>{"tupdate " + std::to_string(hc)}));
  EXPECT_EQ(state.uploads.back()[0], 0xCC);

  state.log.clear();
  dtexselect(nullptr);
  EXPECT_EQ(state.log, (std::vector<std::string>{"settexture 0"}));
}

TEST_F(DynamicTextures, ATypeWithNoResidentTextureUnbinds) {
  dtexnode *a = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "a");
  state.allocleft = 0;
  dtexbuildpools();
  state.log.clear();
  // With no resident texture of the type there is no handle to take over. Binding 0 keeps whatever
  // was bound before from being drawn with, and the second call gives the same result as the
  // first.
  dtexselect(a);
  dtexselect(a);
  EXPECT_EQ(state.log, (std::vector<std::string>{"settexture 0", "settexture 0"}));
  EXPECT_EQ(a->hardware, 0);
  dtexupload(a);  // nothing to upload into
  EXPECT_EQ(calls("tupdate").size(), 0u);
}

TEST_F(DynamicTextures, UpdatesAfterThePoolsAreBuiltUploadAgain) {
  dtexnode *a = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "a");
  dtexnode *b = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "b");
  // 16 x 16 texels at two bytes each.
  std::vector<uint8_t> texels(512, 0);
  dtexupdate(a, texels.data(), nullptr);
  EXPECT_TRUE(calls("tupdate").empty());  // not yet built
  state.allocleft = 1;
  dtexbuildpools();  // b holds the only texture
  state.log.clear();
  texels[0] = 0x42;
  dtexupdate(a, texels.data(), nullptr);  // takes b's and uploads, binds nothing
  // Handle 1 is the one allocated for b. An update uploads into it without a settexture call, so
  // the caller's current binding isn't changed.
  EXPECT_EQ(state.log, (std::vector<std::string>{"tupdate 1"}));
  EXPECT_EQ(state.uploads.back()[0], 0x42);
  EXPECT_EQ(b->hardware, 0);
  EXPECT_EQ(a->hardware, 1);
}

// The hook is a plain function, so it records into a variable outside the fixture; the test clears
// it first because it outlives a single test.
std::vector<std::string> swaps;
// The first three values describe the texture coming in and the last three the one that gave way.
// When none gave way the old name is null, so it is checked before it is added to the string.
void recordswap(int32_t w, int32_t f, const char *n, int32_t ow, int32_t of, const char *on) {
  swaps.push_back(std::to_string(w) + " " + std::to_string(f) + " " + n + " / " + std::to_string(ow) + " " +
                  std::to_string(of) + " " + (on != nullptr ? on : "none"));
}

TEST_F(DynamicTextures, TheSwapHookHearsOfEachUpload) {
  swaps.clear();
  dtexnode *a = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "a");
  dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "b");
  state.allocleft = 1;
  dtexbuildpools();
  dtexsetswaphook(recordswap);
  dtexselect(a);
  dtexupload(a);
  // Selecting a takes over b's handle, hence the pair. The second upload finds a already resident,
  // so it displaces nothing and reports zeros and no name.
  EXPECT_EQ(swaps, (std::vector<std::string>{"16 4 a / 16 4 b", "16 4 a / 0 0 none"}));
}

TEST_F(DynamicTextures, TheLibraryCallsSwitchToTheManager) {
  // Disabled: straight to the driver.
  intptr_t h = dtexalloc(16, 16, TEXTURE_RGB_565, 0, 0);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(dtexset(h), 1);
  EXPECT_EQ(dtexreset(), 1);
  EXPECT_EQ(state.log, (std::vector<std::string>{"talloc 16 16 4 0 0 -> 1", "settexture 1", "treset"}));

  dtexenable();
  state.log.clear();
  intptr_t t = dtexalloc(16, 16, TEXTURE_RGB_565, 0, 0);
  // Once the manager is enabled, the value that dtexalloc returns is a node's address and no
  // longer a driver handle, so it has to go back through dtexset, not straight to the driver.
  auto *node = reinterpret_cast<dtexnode *>(t);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->name, "MORVEL");
  // Creating the texture touches only main memory; the driver is first called when dtexset builds
  // the pools. The handle is then 2 because 1 went to the direct call above.
  EXPECT_TRUE(state.log.empty());
  EXPECT_EQ(dtexset(t), 1);  // builds the pools first
  EXPECT_EQ(state.log, (std::vector<std::string>{"talloc 16 16 4 0 0 -> 2", "tupdate 2", "settexture 2"}));
  dtexreset();
  EXPECT_EQ(dtextexturecount(), 0);
  uintptr_t a[4];
  dtexarena(a);
  EXPECT_EQ(a[0], 0u);
}

TEST_F(DynamicTextures, ReleasingThePoolsLeavesEveryTextureNotResident) {
  dtexnode *a = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "a");
  dtexbuildpools();
  ASSERT_NE(a->hardware, 0);
  dtexreleasepools();
  EXPECT_EQ(a->hardware, 0);
  EXPECT_EQ(dtexgettype(0).head, nullptr);
  EXPECT_EQ(dtexpoolsbuilt(), 0);
  // Sets the built state without going through dtexbuildpools, just after the release has cleared
  // it.
  dtexmarkbuilt();
  EXPECT_EQ(dtexpoolsbuilt(), 1);
  EXPECT_EQ(dtexnoop(77), 77);
}

TEST_F(DynamicTextures, TheReportListsEachTypeInOrder) {
  dtexnode *a = dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "alpha");
  dtexcreate(16, 16, TEXTURE_RGB_565, 0, 0, "beta%s");  // names are data, never formats
  dtexcreate(8, 8, TEXTURE_ARGB_4444, 0, 1, "gamma");
  // The single allocation goes to beta%s, the newest of the first type, and the second type gets
  // none. Selecting alpha then takes that slot over, which is why the report shows alpha in video
  // memory and beta%s not.
  state.allocleft = 1;
  dtexbuildpools();
  dtexselect(a);
  testing::internal::CaptureStdout();
  dtexinfo();
  std::string out = testing::internal::GetCapturedStdout();
  // Textures are listed newest first but keep their creation numbers. Sizes: 16 x 16 x 2 = 512
  // each, 1024 for the pair; gamma has 128 + 32 = 160 with its one mip level; 1184 in all, of
  // which the one resident texture accounts for 512.
  const std::string expected =
      "Dynamic Texture manager current info\n"
      "------------------------------------\n\n"
      "Texture Slot Type 0 Info \n"
      "Number textures in this list 2 \n"
      "Width 16 Format TEXTURE_RGB_565 ClutType 0 Size in Bytes 512 Mips 0\n"
      "-------------------------------------------------------\n"
      "Texture number 1 name beta%s currently Not In VRAM\n"
      "Texture number 0 name alpha currently In VRAM\n"
      "Total VRAM Slots of this type 1\n"
      "Total RAM for this type 1024 currently loaded in video mem 512\n"
      "-------------------------------------------------------\n\n"
      "Texture Slot Type 1 Info \n"
      "Number textures in this list 1 \n"
      "Width 8 Format TEXTURE_ARGB_4444 ClutType 0 Size in Bytes 160 Mips 1\n"
      "-------------------------------------------------------\n"
      "Texture number 0 name gamma currently Not In VRAM\n"
      "Total VRAM Slots of this type 0\n"
      "Total RAM for this type 160 currently loaded in video mem 0\n"
      "-------------------------------------------------------\n\n"
      "Total RAM overall 1184 currently loaded in video mem 512\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
