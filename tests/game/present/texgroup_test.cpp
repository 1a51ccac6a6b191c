// Texture groups and pages: the creation flags and formats, packing shapes
// into pages by their sheet positions, finishing the page texels for each
// format and card, the set list's runs, texture coordinates and binding.
#include "present/texgroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "abortcatch.h"
#include "dtexture.h"
#include "errors.h"
#include "fakedriverhost.h"
#include "convshp.h"
#include "filefixture.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "golden.h"
#include "loadcall.h"
#include "loadfile.h"
#include "mem.h"
#include "morveldll.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "palette.h"
#include "pixtab.h"
#include "primlist.h"
#include "scene3dfixture.h"
#include "shape.h"

namespace {

// An 8-bit shape at a sheet position, of one pixel value, with a palette
// whose entry 1 is pure red and entry 2 pure blue.
fshshape sheetshape(const char *tag, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value = 1) {
  // The pixel value picks the colour the tests look for: 1 is red, 2 blue, 3 a near-black, and 255
  // stands for see-through. Entries not set below stay opaque black. The position decides which
  // page the shape lands on, and position plus size how large that page must be.
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(w);
  s.height = uint16_t(h);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels.assign(size_t(w * h), value);
  std::vector<uint32_t> pal(256, 0xFF000000u);
  pal[1] = 0xFFFF0000u;
  pal[2] = 0xFF0000FFu;
  pal[3] = 0xFF030702u;
  s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, pal)));
  return s;
}

// The 3D path on the fake driver, with the texture manager's records.
struct pagefixture {
  drawingpool pool;
  fakedriverhold fake;
  // The driver is opened and its description stored before the groups are set up, since the 3D
  // path picks its texture formats from the card. The first argument of texgroupsinit chooses the
  // 3D path, the second the 16-bit software tables.
  pagefixture() {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    renderabout = MORVEL_about();
    resettexgroups();
    texgroupsinit(1, 0);
  }
  // The groups go first, while the driver and the texture manager that hold their pages are still
  // there. The card flags are globals that single tests set, so they are cleared here for the next
  // one.
  ~pagefixture() {
    texgroupsfree();
    dtexclose();
    resettexgroups();
    renderabout = nullptr;
    israge = 0;
    alphamod1555 = alphamod565 = 0;
    endfakedrivertest();
  }
  // A page is one run of 16-bit texels, so (x, y) is at y x page width + x. The page texture
  // exists once texgroupdone has made it; calling this earlier would go through a null pointer.
  const uint16_t *texels(int32_t slot) const {
    return reinterpret_cast<const uint16_t *>(texgroups.slots[size_t(slot)].pagetexture->texels);
  }
};

// The software path needs no driver, so the groups alone are set up and freed. Passing 1 selects
// the 16-bit tables.
struct softfixture {
  drawingpool pool;
  explicit softfixture(int32_t soft16 = 0) {
    resettexgroups();
    texgroupsinit(0, soft16);
  }
  ~softfixture() {
    texgroupsfree();
    resettexgroups();
  }
};

}  // namespace

// Each row passes a single creation flag and compares the whole flag word, so a stray extra bit
// fails as well as a missing one. The group is deleted at the end of each row, which leaves the
// table empty for the slot checks that follow.
TEST(TextureGroups, CreationFlagsBecomeRecordBits) {
  softfixture f;
  struct row {
    int32_t flags;
    uint32_t bits;
  };
  const std::vector<row> rows = {{0x4, tg_packpending}, {0x2, tg_flag2},        {0x8, tg_nomerge},
                                 {0x10, tg_flag10},     {0x80, tg_flag80},      {0x100, tg_convert16},
                                 {0x200, tg_commonpalette}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.flags);
    const int32_t g = texgroupcreate("grp", r.flags);
    EXPECT_EQ(texgroups.slots[size_t(g)].flags, tg_inuse | r.bits);
    EXPECT_EQ(texgroups.current, g);
    EXPECT_EQ(texgroups.slots[size_t(g)].pagewidth, 256);
    EXPECT_FLOAT_EQ(texgroups.slots[size_t(g)].uscale, 1.0f / 256.0f);
    texgroupdelete(g);
  }
  // The lowest free slot is taken.
  EXPECT_EQ(texgroupcreate("a", 0), 0);
  EXPECT_EQ(texgroupcreate("b", 0), 1);
  texgroupdelete(0);
  EXPECT_EQ(texgroupcreate("c", 0), 0);
  EXPECT_EQ(texgroups.groupcount, 2);
}

// With the 16-bit tables on, a group created with no flags gets the no-merge bit by itself. Flag
// 0x200 asks for the common palette, and that keeps the bit off.
TEST(TextureGroups, SixteenBitGroupsWithoutTheCommonPaletteSkipTheMerge) {
  softfixture f(1);
  EXPECT_EQ(texgroups.slots[size_t(texgroupcreate("own", 0))].flags, tg_inuse | tg_nomerge);
  EXPECT_EQ(texgroups.slots[size_t(texgroupcreate("common", 0x200))].flags, tg_inuse | tg_commonpalette);
}

TEST(TextureGroups, FormatRule) {
  softfixture f;
  // Declared after the software fixture, this one sets the groups up again for the 3D path, so the
  // rows run against the fake card.
  pagefixture p;  // a card whose format table offers 5-6-5
  struct row {
    const char *what;
    int32_t flags, alpha1555, alpha565, rage, format;
  };
  const std::vector<row> rows = {
      {"4-4-4-4", 0x20 | 0x40, 0, 0, 0, 7},
      {"no transparency", 0, 0, 0, 0, 4},
      {"vertex alpha on a 5-6-5 card", 0x40 | 0x400, 0, 1, 0, 4},
      {"vertex alpha with 1-5-5-5 alpha", 0x40 | 0x400, 1, 1, 0, 3},
      {"vertex alpha without 5-6-5 alpha", 0x40 | 0x400, 0, 0, 0, 3},
      {"rage", 0x40, 0, 0, 1, 4},
      {"transparency", 0x40, 0, 0, 0, 3},
  };
  // Flag 0x20 gives format 7, and a group without 0x40 gets 4. With 0x40 the answer is 3, except
  // on a rage card, or with 0x400 where the card has 5-6-5 alpha but no 1-5-5-5 alpha; both of
  // those give 4.
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    alphamod1555 = r.alpha1555;
    alphamod565 = r.alpha565;
    israge = r.rage;
    const int32_t g = texgroupcreate("fmt", r.flags);
    EXPECT_EQ(texgroupformat(g), r.format);
    texgroupdelete(g);
  }
}

// The sheet is cut into strips 256 wide, one page each, and a page's size is the smallest power of
// two that holds its furthest right or bottom edge. A shape at x 700, 30 wide, is on the third
// page and ends at 730 - 512 = 218, so 256. The one at 300 ends at 300 + 8 - 256 = 52, so 64. The
// first strip is empty there but still gets a page, of size 2.
TEST(TexturePages, PageCountsAndSizesFollowTheSheetPositions) {
  struct row {
    const char *what;
    std::vector<fshshape> shapes;
    int32_t pages;
    std::vector<int32_t> sizes;
  };
  const std::vector<row> rows = {
      {"all below 256", {sheetshape("aaaa", 0, 0, 16, 16), sheetshape("bbbb", 200, 10, 50, 20)}, 1, {256}},
      {"only at 300 and 700", {sheetshape("aaaa", 300, 0, 8, 8), sheetshape("bbbb", 700, 0, 30, 4)}, 3, {2, 64, 256}},
      {"extent 130 x 60", {sheetshape("aaaa", 100, 40, 30, 20)}, 1, {256}},
      {"small", {sheetshape("aaaa", 0, 0, 5, 3)}, 1, {8}},
      {"below y 256 skipped", {sheetshape("aaaa", 0, 300, 64, 64), sheetshape("bbbb", 0, 0, 4, 4)}, 1, {4}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    pagefixture p;
    const int32_t g = texgroupcreate("pk", 0x4);
    texgroupadd(memoryset(r.shapes));
    // Flag 0x4 leaves the group waiting to be packed, and this call does the packing. Page count,
    // sizes and textures are therefore read after it, and the waiting bit must be gone.
    texgroupdone();
    EXPECT_EQ(texgroups.slots[size_t(g)].pagecount, r.pages);
    // The pages form a chain through nextpage, starting with the group's own slot. That slot is 0
    // here, so a 0 after the last page cannot be taken for one more page.
    int32_t s = g;
    for (size_t i = 0; i < r.sizes.size(); i++) {
      ASSERT_TRUE(texgroups.slots[size_t(s)].flags & tg_inuse);
      EXPECT_EQ(texgroups.slots[size_t(s)].pagewidth, r.sizes[i]) << i;
      EXPECT_EQ(texgroups.slots[size_t(s)].pagexbase, int32_t(256 * i));
      EXPECT_TRUE(texgroups.slots[size_t(s)].flags & tg_pagemade);
      EXPECT_FALSE(texgroups.slots[size_t(s)].flags & tg_packpending);
      EXPECT_NE(texgroups.slots[size_t(s)].pagetexture, nullptr);
      s = texgroups.slots[size_t(s)].nextpage;
    }
    EXPECT_EQ(s, 0);
  }
}

TEST(TexturePages, ExtraPagesTakeTheLowestFreeSlots) {
  pagefixture p;
  const int32_t a = texgroupcreate("a", 0);
  const int32_t b = texgroupcreate("b", 0x4);
  const int32_t c = texgroupcreate("c", 0);
  texgroupdelete(a);
  // Creating the third group made it the current one, and sets are added to the current group, so
  // the second has to be selected again first.
  texgroupselect(b);
  texgroupadd(memoryset({sheetshape("aaaa", 10, 0, 8, 8), sheetshape("bbbb", 520, 0, 8, 8)}));
  texgroupdone();
  // The shapes at x 10 and 520 need three pages, counting the empty one between them. The group
  // has slot 1, so its extra pages go to slot 0, just freed, and then to slot 3, after the third
  // group.
  EXPECT_EQ(texgroups.slots[size_t(b)].nextpage, a);
  EXPECT_EQ(texgroups.slots[size_t(a)].nextpage, c + 1);
  EXPECT_EQ(texgroups.slots[size_t(b)].pagecount, 3);
  EXPECT_EQ(std::string(texgroups.slots[size_t(a)].name.data(), 1), "b");
}

TEST(TexturePages, CoordinatesAndPageNumbers) {
  pagefixture p;
  texgroupcreate("uv", 0x4);
  void *set = memoryset({sheetshape("aaaa", 0, 0, 200, 64), sheetshape("bbbb", 260, 3, 60, 8),
                         sheetshape("cccc", 600, 0, 4, 4)});
  texgroupadd(set);
  texgroupdone();
  // Page numbers start at 1: a shape at x 600 is in strip 600 / 256 = 2 and so on page 3.
  EXPECT_EQ(shapepage(locateshape(set, "cccc")), 3);
  EXPECT_EQ(shapepage(locateshape(set, "bbbb")), 2);
  EXPECT_EQ(shapepage(locateshape(set, "aaaa")), 1);
  // Page 2 is 64 wide (the shape reaches x' 64).
  EXPECT_FLOAT_EQ(shapetexu(locateshape(set, "bbbb"), 0.0f), 4.5f / 64.0f);
  EXPECT_FLOAT_EQ(shapetexv(locateshape(set, "bbbb"), 1.0f), 4.5f / 64.0f);
  EXPECT_FLOAT_EQ(shapetexu(locateshape(set, "aaaa"), 10.0f), 10.5f / 256.0f);
  // Binding follows the links.
  p.fake.state().clearlog();
  // Page 2 is reached by one step along nextpage. Page 0 means no texture, which the driver sees
  // as a bind of 0.
  texbindpage(2);
  EXPECT_EQ(texgroups.currentpage, texgroups.slots[size_t(texgroups.current)].nextpage);
  texbindpage(0);
  EXPECT_FALSE(p.fake.log({"settexture"}).empty());
  EXPECT_EQ(p.fake.log({"settexture"}).back(), "settexture 0");
}

TEST(TexturePages, FinishingByFormatAndCard) {
  struct row {
    const char *what;
    int32_t flags, rage;
    uint16_t drawn, empty;
  };
  // A red shape over the top-left 2 x 2 of a 4 x 4 page.
  const std::vector<row> rows = {
      {"1-5-5-5", 0x40, 0, 0xFC00, 0x1234},
      {"5-6-5", 0, 0, 0xF800, emptymarker},
      {"4-4-4-4", 0x20, 0, 0xFF00, 0x0888},
      {"rage", 0x40, 1, 0xF800, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    pagefixture p;
    israge = r.rage;
    setemptytexel(0x1234);
    const int32_t g = texgroupcreate("fin", 0x4 | r.flags);
    // The second shape is a single see-through pixel at (3, 3). It adds no colour but pushes the
    // extent to 4, which makes the page 4 x 4.
    texgroupadd(memoryset({sheetshape("aaaa", 0, 0, 2, 2), sheetshape("bbbb", 3, 3, 1, 1, 255)}));
    texgroupdone();
    ASSERT_EQ(texgroups.slots[size_t(g)].pagewidth, 4);
    const uint16_t *t = p.texels(g);
    EXPECT_EQ(t[0], r.drawn);
    // On a page 4 wide, index 5 is (1, 1), the last texel of the red square. Index 2 is just right
    // of it, and 15 is the see-through corner.
    EXPECT_EQ(t[5], r.drawn);
    EXPECT_EQ(t[2], r.empty);
    // A see-through texel leaves the page empty.
    EXPECT_EQ(t[15], r.empty);
    // The empty texel is a global the fixture does not put back, so the row resets it.
    setemptytexel(0);
  }
}

TEST(TexturePages, RagePaletteStepRaisesNearBlackBlue) {
  pagefixture p;
  israge = 1;
  texgroupcreate("rg", 0x4);
  void *set = memoryset({sheetshape("aaaa", 0, 0, 2, 2, 3)});
  texgroupadd(set);
  texgroupdone();
  // The palette shape starts with its own header, and the entries follow as three bytes each, so
  // entry n begins at n x 3 behind it.
  const auto *clut = static_cast<const uint8_t *>(getshapeclut(locateshape(set, "aaaa"))) + shapeheadersize;
  EXPECT_EQ(clut[3 * 3 + 0], 3);
  EXPECT_EQ(clut[3 * 3 + 1], 7);
  // Entry 3 is red 3, green 7, blue 2, and its blue is lifted to 8 while the other two stay. Entry
  // 255 is the see-through index, and it keeps a blue of 0.
  EXPECT_EQ(clut[3 * 3 + 2], 8);
  // Black entries below 255 too; entry 255 is kept.
  EXPECT_EQ(clut[0 * 3 + 2], 8);
  EXPECT_EQ(clut[255 * 3 + 2], 0);
}

TEST(TexturePages, FourFourFourFourRedrawGoesThroughTheWorkingForm) {
  pagefixture p;
  const int32_t g = texgroupcreate("rd", 0x4 | 0x20);
  void *set = memoryset({sheetshape("aaaa", 0, 0, 2, 2, 2), sheetshape("bbbb", 3, 3, 1, 1, 255)});
  texgroupadd(set);
  texgroupdone();
  EXPECT_EQ(p.texels(g)[0], 0xF00F);
  // Drawing the set again keeps drawn and empty texels as they were.
  texgroupselect(g);
  // The page already holds finished 4-4-4-4 texels, so drawing again must take it back to the
  // working form first and finish it afresh. Blue stays 0xF00F and an empty texel stays 0x0888.
  texgroupdrawset(set);
  EXPECT_EQ(p.texels(g)[0], 0xF00F);
  EXPECT_EQ(p.texels(g)[3], 0x0888);
}

TEST(TexturePages, UpdatingAShapeTouchesOnlyItsRectangle) {
  pagefixture p;
  // An empty value of 1 can be told from a texel that was merely zeroed, and from both colours
  // drawn below.
  setemptytexel(0x0001);
  const int32_t g = texgroupcreate("up", 0x4 | 0x40);
  void *set = memoryset({sheetshape("aaaa", 0, 0, 4, 4), sheetshape("digt", 4, 0, 2, 2, 2)});
  texgroupadd(set);
  texgroupdone();
  ASSERT_EQ(texgroups.slots[size_t(g)].pagewidth, 8);
  // This has to be a copy. The update writes into the same page, so a kept pointer would compare
  // the page with itself.
  std::vector<uint16_t> before(p.texels(g), p.texels(g) + 64);
  void *digit = locateshape(set, "digt");
  std::memset(shapepixels(digit), 1, 4);
  // Pixel 3 of the 2 x 2 shape lands on (5, 1), which was blue. It is see-through now, so the
  // update must put the empty value there; drawing over the old texels without clearing them would
  // leave the blue.
  shapepixels(digit)[3] = 255;
  texgroupupdateshape(digit);
  const uint16_t *t = p.texels(g);
  for (int32_t i = 0; i < 64; i++) {
    const int32_t x = i % 8, y = i / 8;
    if (x >= 4 && x < 6 && y < 2) continue;
    EXPECT_EQ(t[i], before[size_t(i)]) << i;
  }
  EXPECT_EQ(t[4], 0xFC00);
  EXPECT_EQ(t[8 + 5], 0x0001);
  setemptytexel(0);
}

TEST(TextureGroups, DeletingAMiddleGroupMovesTheLaterRunDown) {
  softfixture f;
  const int32_t a = texgroupcreate("a", 0);
  void *a0 = memoryset({sheetshape("aaaa", 0, 0, 1, 1)});
  texgroupadd(a0);
  const int32_t b = texgroupcreate("b", 0);
  texgroupadd(memoryset({sheetshape("aaaa", 0, 0, 1, 1)}));
  texgroupadd(memoryset({sheetshape("aaaa", 0, 0, 1, 1)}));
  const int32_t c = texgroupcreate("c", 0);
  void *c0 = memoryset({sheetshape("aaaa", 0, 0, 1, 1)});
  // All groups share one list of sets, each with a run that begins at its firstset. At this point
  // the runs start at 0, 1 and 3.
  texgroupadd(c0);
  // A late set of the first group pushes the others' runs up.
  texgroupselect(a);
  void *a1 = memoryset({sheetshape("aaaa", 0, 0, 1, 1)});
  texgroupadd(a1);
  EXPECT_EQ(texgroups.slots[size_t(b)].firstset, 2);
  EXPECT_EQ(texgroups.slots[size_t(c)].firstset, 4);
  EXPECT_EQ(texgroups.sets[1], a1);
  // The list holds five sets. Taking out the middle group's two leaves three, and the last group's
  // run moves from 4 down to 2 with its set.
  texgroupdelete(b);
  EXPECT_EQ(texgroups.setcount, 3);
  EXPECT_EQ(texgroups.slots[size_t(c)].firstset, 2);
  EXPECT_EQ(texgroups.sets[2], c0);
  EXPECT_EQ(texgroups.slots[size_t(a)].firstset, 0);
  EXPECT_EQ(texgroups.sets[0], a0);
  EXPECT_FALSE(texgroups.slots[size_t(b)].flags & tg_inuse);
}

// Bits 8 to 15 of the batch state hold the cached page, so 0x0300 means page 3. In software
// texnone leaves it as it is, while using a group sets it to 255.
TEST(TextureGroups, SoftwareLeavesTheCachedPageAloneUntilUsed) {
  softfixture f;
  resetfacebatch();
  facebatch.state = 0x0300;
  texnone();
  EXPECT_EQ(facebatch.state, 0x0300u);
  const int32_t g = texgroupcreate("sw", 0x4);
  texgroupuse(g);
  EXPECT_EQ((facebatch.state >> 8) & 0xFF, 255u);
  // The state is cleared so that the 255 found after the pop must have been written by the pop
  // itself and is not left over from texgroupuse.
  facebatch.state = 0;
  texgrouppush();
  texgroupdeselect();
  EXPECT_EQ(texgroups.current, -1);
  texgrouppop();
  EXPECT_EQ(texgroups.current, g);
  EXPECT_EQ((facebatch.state >> 8) & 0xFF, 255u);
  resetfacebatch();
}

TEST(TextureGroups, TableLimitsAreFatal) {
  softfixture f;
  // Every slot is filled first, so the next creation is the first that cannot be served. The stack
  // and the set list are tested in the same way, up to their limit and then one more.
  for (int32_t i = 0; i < texgroupslots; i++) texgroupcreate("full", 0);
  EXPECT_NE(expectfatal([] { texgroupcreate("over", 0); }).message, "");
  texgroupsfree();
  texgroupcreate("stack", 0);
  for (int32_t i = 0; i < texstackmax; i++) texgrouppush();
  EXPECT_NE(expectfatal([] { texgrouppush(); }).message, "");
  texgroups.stackdepth = 0;
  for (int32_t i = 0; i < texsetmax; i++) texgroupadd(memoryset({sheetshape("aaaa", 0, 0, 1, 1)}));
  void *extra = memoryset({sheetshape("aaaa", 0, 0, 1, 1)});
  EXPECT_NE(expectfatal([extra] { texgroupadd(extra); }).message, "");
  // The group refused this set and does not own it, so the test frees it.
  purgememadr(extra);
}

TEST(TextureGroups, SixteenBitTablesFromThePaletteShapeOrTheCommonOne) {
  softfixture f(1);
  // The common table is filled with a value that red does not give, so the checks below can tell
  // which table is active.
  texgroups.commonpixeltable.fill(0x1234);
  // A group with a "!pal" shape gets its own table from it.
  const int32_t own = texgroupcreate("own", 0);
  std::vector<fshshape> shapes = {sheetshape("aaaa", 0, 0, 2, 2), sheetshape("!pal", 0, 0, 1, 1)};
  const std::string path = "C:\\own.fsh";
  tempdrive drive;
  fshfile file;
  file.shapes = shapes;
  writebytes(drive.host("own.fsh"), buildfsh(file));
  ASSERT_NE(texgroupload(path.c_str(), 0), nullptr);
  ASSERT_NE(texgroups.slots[size_t(own)].pixeltable, nullptr);
  EXPECT_EQ(texgroups.slots[size_t(own)].pixeltable[1], 0xF800u);
  EXPECT_EQ(pixeltable[1], 0xF800u);
  // One without a palette stays on the common table.
  fshfile bare;
  fshshape b;
  b.tag = "bare";
  b.type = 0x78;
  b.width = 1;
  b.height = 1;
  b.pixels = {0, 0};
  bare.shapes = {b};
  writebytes(drive.host("bare.fsh"), buildfsh(bare));
  // The new group becomes the current one, so the load goes to it. Its shape has no palette, so no
  // table of its own is built and the common table becomes the active one.
  const int32_t common = texgroupcreate("bare", 0);
  ASSERT_NE(texgroupload("C:\\bare.fsh", 0), nullptr);
  EXPECT_EQ(texgroups.slots[size_t(common)].pixeltable, nullptr);
  EXPECT_EQ(pixeltable[1], 0x1234u);
  // Selecting a group switches the active table too, which is why red is 0xF800 again.
  texgroupselect(own);
  EXPECT_EQ(pixeltable[1], 0xF800u);
  texgroupdelete(own);
  texgroupdelete(common);
}

TEST(TextureGroups, ModelsBringTheirPicturesIntoTheGroup) {
  struct row {
    const char *what;
    int32_t d3, flags;
    bool merged;
  };
  // Software pictures always join the palette region; on the 3D path a group
  // that keeps its colours does not merge them.
  const std::vector<row> rows = {{"software", 0, 0x4, true},
                                 {"software, group without merge", 0, 0xC, true},
                                 {"3D", 1, 0x4, true},
                                 {"3D, group without merge", 1, 0xC, false}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    drawingpool pool;
    tempdrive drive;
    const postloadproc keptcheck = postloadcallback;
    postloadcallback = vkrloadfilecallback;
    setoripath("C:");
    oriwmodel cube = oricube();
    cube.texturename = "C:\\cubeart.fsh";
    writeori(drive.host("cube.ori"), cube);
    fshfile art;
    art.shapes = {sheetshape("texr", 0, 0, 4, 4, 2), sheetshape("side", 8, 0, 2, 2)};
    writebytes(drive.host("cubeart.fsh"), buildfsh(art));
    resettexgroups();
    texgroupsinit(r.d3, 0);
    resetpalettes();
    paletteinit(r.d3, 0);
    const int32_t region = paletteaddregion("render", 8, 231);
    paletteselect(region);
    const int32_t g = texgroupcreate("cube", r.flags);
    // The count is taken after the group and the palette region exist, so what the comparison at
    // the end covers is the model, its pictures and the merge.
    const int32_t before = blocksinuse();
    oriinstance *in = texgroupmodel("cube", 0x200, defaultmemtype);
    ASSERT_NE(in, nullptr);
    const texgroup &grp = texgroups.slots[size_t(g)];
    ASSERT_EQ(grp.setcount, 1);
    const void *set = texgroups.sets[size_t(grp.firstset)];
    ASSERT_NE(set, nullptr);
    // The textured material shows its picture; the plain ones none.
    const int32_t label = oriinstlocatematerial(in, "label");
    ASSERT_GE(label, 0);
    // Just the label material names a picture in the cube's file. Its slot points straight into
    // the group's set, so the model holds no copy, and freeing the model leaves the pictures in
    // place.
    EXPECT_EQ(in->slots[label].texture, locateshape(set, "texr"));
    EXPECT_EQ(in->slots[oriinstlocatematerial(in, "side0")].texture, nullptr);
    const palregion &pr = palettes.regions[size_t(region)];
    EXPECT_EQ(pr.pending, r.merged ? 1 : 0);
    EXPECT_EQ(pr.histograms != nullptr, r.merged);
    // Freeing the model leaves the pictures to the group.
    texgroupfreemodel(in);
    EXPECT_EQ(texgroups.slots[size_t(g)].setcount, 1);
    // The waiting merge is carried out while the group still holds the pictures it refers to.
    // Settling also builds an inverse table, which has to be freed before the blocks are compared.
    palettesettleall();
    texgroupdelete(g);
    freeinversetable();  // (the settle's)
    EXPECT_EQ(blocksinuse(), before);
    texgroupsfree();
    resettexgroups();
    resetpalettes();
    setoripath("");
    postloadcallback = keptcheck;
  }
}

TEST(TextureGroups, AModelWithoutAGroupOrAFileLoadsNothing) {
  drawingpool pool;
  tempdrive drive;
  resettexgroups();
  texgroupsinit(0, 0);
  setoripath("C:");
  // No current group.
  EXPECT_EQ(texgroupmodel("cube", 0x200, defaultmemtype), nullptr);
  texgroupcreate("cube", 0);
  // A missing file gives null as well, and the set count of 0 below shows that the failed load
  // left nothing in the group.
  EXPECT_EQ(quietly([] { return texgroupmodel("absent", 0x200, defaultmemtype); }), nullptr);
  EXPECT_EQ(texgroups.setcount, 0);
  texgroupfreemodel(nullptr);
  setoripath("");
  texgroupsfree();
  resettexgroups();
}
