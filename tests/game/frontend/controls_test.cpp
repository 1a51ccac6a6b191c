// Front-end controls: the constructor, the button shape set and its ramps,
// state texts and help texts.
#include "frontend/controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "btnshapewriter.h"
#include "data/gamefile.h"
#include "errors.h"
#include "frontend/guielem.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "graphics.h"
#include "installtree.h"
#include "mem.h"
#include "shape.h"
#include "textwriter.h"

namespace {

// A 640 x 480 x 16 window, an installation, and the control globals put back.
struct controlsfixture {
  // The members are destroyed after the destructor body has run, so freebuttons() there still has
  // the window and the installation.
  frontfixture front{640, 480, 16};
  installtree tree;
  // Read while the members are initialised, before the constructor body writes 1, so the
  // destructor can put back the value from before the test.
  int32_t kept = datafolders[df_required].installed;
  controlsfixture() { datafolders[df_required].installed = 1; }
  // These globals outlive a test, and others count on their starting values: the last test expects
  // animpage to be 128 before it sets it. A test that changes another control global needs a line
  // here.
  ~controlsfixture() {
    freebuttons();
    animpage = 128;
    setstattextsizes(32, 12);
    memset(greenramp, 0, sizeof greenramp);
    memset(warmramp, 0, sizeof warmramp);
    datafolders[df_required].installed = kept;
  }
  // Must run before loadbuttons() in a test that wants it to succeed. Names in omit are left out
  // of the shape file; with none given the set is complete.
  void buttons(const std::vector<std::string> &omit = {}) {
    tree.archive("REQUIRED", "REQUIRED.VIV", {{"BTNSHAPE.FSH", buildbtnshapes(omit)}});
  }
};

// Only the address matters: the test compares it with the stored pointer and never calls it.
int32_t userhandler(FEcontrol *, int32_t) { return 1; }

// Joins the first two bytes, low byte first, so the bytes 02 00 give 2.
uint16_t firstpixel(const void *shape) {
  const uint8_t *p = shapepixels(shape);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

TEST(Controls, InitControlClearsAllButTheOwnerBit) {
  controlsfixture f;
  // The owner bit is the one thing initcontrol keeps, so it is tried both clear and set.
  for (uint32_t owner : {0u, uint32_t(feowner)}) {
    FEcontrol c;
    // Every byte is made non-zero first, so a field that initcontrol forgets shows up below
    // instead of passing as 0.
    memset(static_cast<void *>(&c), 0xA5, sizeof c);
    // The fill pattern brings its own value for the owner bit, so that is masked out before the
    // wanted one goes in.
    c.flags = (c.flags & ~feowner) | owner;
    initcontrol(&c, 12, -7, 0, userhandler);
    EXPECT_EQ(c.tag, fetagsys);
    // The shift binds tighter than the or: the state is moved to its place first, then joined with
    // the flags.
    EXPECT_EQ(c.flags, owner | fenormal << festateshift | fevisible | feenabled);
    EXPECT_EQ(controlstate(&c), fenormal);
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, -7);
    EXPECT_EQ(c.user, &userhandler);
    // Nothing else survives, the layout box included.
    EXPECT_EQ(c.counts, 0u);
    EXPECT_EQ(c.elements, nullptr);
    EXPECT_EQ(c.behaviour, nullptr);
    EXPECT_EQ(c.look, nullptr);
    EXPECT_EQ(c.destroy, nullptr);
    EXPECT_EQ(c.children, nullptr);
    EXPECT_EQ(c.parent, nullptr);
    EXPECT_EQ(c.helptext, nullptr);
    for (FEcontrol *l : c.links) EXPECT_EQ(l, nullptr);
    // The or of the four is 0 only when each of them is 0.
    EXPECT_EQ(c.boxx | c.boxy | c.boxwidth | c.boxheight, 0);
    for (uint8_t b : c.kind) EXPECT_EQ(b, 0);
  }
  EXPECT_EQ(fetagsys, uint32_t('S' | 'Y' << 8 | 'S' << 16));
}

TEST(Controls, InitControlAllocatesTheElementArray) {
  controlsfixture f;
  FEcontrol c{};
  initcontrol(&c, 0, 0, 3, nullptr);
  ASSERT_NE(c.elements, nullptr);
  EXPECT_EQ(controlelementcount(&c), 3);
  EXPECT_EQ(controlchildcount(&c), 0);
  EXPECT_NE(c.elements[0].flags & guiowner, 0u);
  // initcontrol overwrites the element pointer without freeing what it pointed to, so the array
  // has to go before the control is set up again.
  freeelements(c.elements, 3);
  // The largest count the word holds.
  initcontrol(&c, 0, 0, 255, nullptr);
  EXPECT_EQ(controlelementcount(&c), 255);
  freeelements(c.elements, 255);
  // A negative count means no elements: no array is made and the stored count is 0, not a wrapped
  // -1.
  initcontrol(&c, 0, 0, -1, nullptr);
  EXPECT_EQ(c.elements, nullptr);
  EXPECT_EQ(controlelementcount(&c), 0);
}

TEST(Controls, StateTextsShowOnePerState) {
  controlsfixture f;
  GUIelement e[3];
  memset(static_cast<void *>(e), 0, sizeof e);
  static const char label[] = "Play";
  initstatetexts(e, label, 2, 5, 30, 40);
  const uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFFFF50u, 0xFFAA0000u};
  for (int32_t i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    // The layer bits are 1, 2 and 4, so no two of the texts share a layer and choosing a state's
    // layer shows one of them.
    EXPECT_EQ(e[i].flags & guilayermask, 1u << i);
    EXPECT_EQ(e[i].flags & (guihittest | guipixelhit | guiownsbuffer), 0u);
    // Compares addresses, not characters: the element points at the caller's string, which
    // therefore has to outlive it.
    EXPECT_EQ(e[i].txt.text, label);
    EXPECT_EQ(e[i].txt.colour, colours[i]);
    EXPECT_EQ(e[i].txt.font, 2);
    EXPECT_EQ(e[i].txt.fitwidth, 0);
    EXPECT_EQ(e[i].x, 30);
    EXPECT_EQ(e[i].y, 40);
  }
  freeelements(e, 3);  // owns nothing: the label survives
  EXPECT_STREQ(label, "Play");
}

TEST(Controls, RampsStepEachChannelFromStartToEnd) {
  controlsfixture f;
  // Each case builds a whole ramp but checks a single entry, the one at index.
  struct rampcase {
    uint32_t start, end;
    int32_t depth;
    int32_t index;
    uint32_t expected;
  };
  const rampcase cases[] = {
      {greenrampstart, greenrampend, 24, 0, 0xFF004000u},
      {greenrampstart, greenrampend, 24, 63, 0xFF00FF00u},
      // 0x40 + (0xFF - 0x40) * 21 / 63 = 0x7F
      {greenrampstart, greenrampend, 24, 21, 0xFF007F00u},
      {warmrampstart, warmrampend, 24, 0, 0xFF836200u},
      {warmrampstart, warmrampend, 24, 63, 0xFFFFFFFFu},
      // red 0x83 + 0x7C * 32 / 63 = 0xC1, green 0x62 + 0x9D * 32 / 63 = 0xB1, blue 0xFF * 32 / 63 = 0x81
      {warmrampstart, warmrampend, 24, 32, 0xFFC1B181u},
      // Alpha steps too, downwards as well.
      {0x00000000u, 0xFF000000u, 24, 21, 0x55000000u},
      {0xFF000000u, 0x00000000u, 24, 21, 0xAA000000u},
      // Other depths: the pixel value under the alpha.
      {greenrampstart, greenrampend, 16, 0, 0xFF000000u | getcolour(0xFF004000u)},
      {warmrampstart, warmrampend, 16, 63, 0xFF00FFFFu},
      {0x80FF0000u, 0x80FF0000u, 16, 5, 0x8000F800u},
  };
  for (const rampcase &c : cases) {
    uint32_t table[64] = {};
    // The steps divide by the count less one, 63 here, so entry 0 is exactly the start and entry
    // 63 exactly the end. For the rising alpha, entry 21 is 0xFF * 21 / 63 = 0x55.
    buildramp(table, c.start, c.end, 64, c.depth);
    EXPECT_EQ(table[c.index], c.expected) << std::hex << c.start << " " << c.end << " @" << std::dec << c.index;
  }
  // A one-entry ramp is its start; a count of 0 writes nothing.
  uint32_t one[2] = {0, 7};
  // With one entry the count less one is 0, so there is no step to take. The 7 behind it shows
  // that nothing is written past the count.
  buildramp(one, 0xFF102030u, 0xFFFFFFFFu, 1, 24);
  EXPECT_EQ(one[0], 0xFF102030u);
  EXPECT_EQ(one[1], 7u);
  buildramp(one, 0xFFFFFFFFu, 0, 0, 24);
  EXPECT_EQ(one[0], 0xFF102030u);
}

TEST(Controls, TheButtonTableNamesEveryGroupInOrder) {
  char name[5] = {};
  const std::vector<std::string> names = btnshapenames();
  // Counts named entries only. The table has gaps at 148 and 159 that the name list lacks, so
  // entry 149 pairs with names[148] and entry 160 with names[158].
  size_t next = 0;
  for (int32_t i = 0; i < buttonshapecount; i++) {
    SCOPED_TRACE(i);
    if (i == 148 || i == 159) {
      EXPECT_FALSE(buttonshapename(i, name));
      continue;
    }
    ASSERT_TRUE(buttonshapename(i, name));
    EXPECT_EQ(std::string(name), names[next++]);
  }
  EXPECT_EQ(names[next], "ATAT");  // in the file, not in the table
  // Numbers outside the table on either side are refused, just as the gaps are.
  for (int32_t i : {-1, 180, 1000}) EXPECT_FALSE(buttonshapename(i, name)) << i;
  ASSERT_TRUE(buttonshapename(149, name));
  EXPECT_STREQ(name, "DR10");
  ASSERT_TRUE(buttonshapename(179, name));
  EXPECT_STREQ(name, "AH03");
}

TEST(Controls, LoadButtonsFillsTheTableRampsAndTextSizes) {
  controlsfixture f;
  f.buttons();
  // Sizes other than the defaults, so that the 32 and 12 checked below can only come from
  // loadbuttons() resetting them.
  setstattextsizes(40, 20);
  ASSERT_EQ(loadbuttons(), 0);
  ASSERT_NE(buttonshapes, nullptr);
  EXPECT_STREQ(getmemname(findmemblock(buttonshapes)), "BUTTONS");
  const std::vector<std::string> names = btnshapenames();
  char name[5] = {};
  for (int32_t i = 0; i < buttonshapecount; i++) {
    SCOPED_TRACE(i);
    if (i == 148 || i == 159) {
      EXPECT_EQ(buttonshapes[i], nullptr);
      continue;
    }
    ASSERT_NE(buttonshapes[i], nullptr);
    ASSERT_TRUE(buttonshapename(i, name));
    // The writer marks each shape with 1 + its place in the name list.
    const uint16_t mark = firstpixel(buttonshapes[i]);
    // Both limits are asserted because the mark is used as an index next: a mark of 0 would read
    // before the start of the names.
    ASSERT_GE(mark, 1);
    ASSERT_LE(mark, names.size());
    EXPECT_EQ(names[mark - 1u], name);
  }
  // The window is 16 bits deep, so the ramps hold 16-bit pixel values under a full alpha, not the
  // 24-bit colours.
  EXPECT_EQ(greenramp[0], 0xFF000000u | getcolour(greenrampstart));
  EXPECT_EQ(greenramp[63], 0xFF000000u | getcolour(greenrampend));
  EXPECT_EQ(warmramp[0], 0xFF000000u | getcolour(warmrampstart));
  EXPECT_EQ(warmramp[63], 0xFF000000u | getcolour(warmrampend));
  EXPECT_EQ(stattextheader, 32);
  EXPECT_EQ(stattextcell, 12);
  // Loading again replaces the set without leaking it.
  ASSERT_EQ(loadbuttons(), 0);
  // A single block after two loads means the first one was freed.
  EXPECT_EQ(countblocks("BUTTONS"), 1);
  freebuttons();
  EXPECT_EQ(buttonshapes, nullptr);
  EXPECT_EQ(countblocks("BUTTONS"), 0);
  freebuttons();  // twice is harmless
}

TEST(Controls, LoadButtonsFailsWithoutTheFileAndEndsOnAMissingShape) {
  controlsfixture f;
  // No archive has been written yet. A missing file is an ordinary failure with a return value,
  // while a missing shape in a file that exists, below, is fatal.
  EXPECT_EQ(quietly([] { return loadbuttons(); }), 1);
  EXPECT_EQ(buttonshapes, nullptr);
  f.buttons({"SK02"});
  fatalerror e = expectfatal([] { loadbuttons(); });
  EXPECT_NE(e.message.find("locateshape - 'SK02' SHAPE NOT FOUND IN '"), std::string::npos);
  // Position 0: the message begins with the function's name.
  EXPECT_EQ(e.message.find("locateshape"), 0u);
}

TEST(Controls, StatTextSizesBelowTwoTakeTheDefaults) {
  controlsfixture f;
  struct sizecase {
    int32_t header, cell, wantheader, wantcell;
  };
  // Each size is judged by itself: {1, 2} replaces the header with 32 but keeps the cell, as 2 is
  // the smallest size accepted.
  for (const sizecase &c : {sizecase{40, 20, 40, 20}, sizecase{1, 2, 32, 2}, sizecase{2, -5, 2, 12},
                            sizecase{0, 0, 32, 12}}) {
    setstattextsizes(c.header, c.cell);
    EXPECT_EQ(stattextheader, c.wantheader) << c.header;
    EXPECT_EQ(stattextcell, c.wantcell) << c.cell;
  }
}

TEST(Controls, HelpTextsComeFromTheFrontEndTexts) {
  controlsfixture f;
  // Has to come before the help text calls, which look their numbers up in these texts. Numbering
  // starts at 0, so 1 is "one" and 3 is "three".
  ASSERT_EQ(settextfile(0, memoryblock(buildtexts({"zero", "one", "two", "three"}), "texts"), "FRONT"), 0);
  FEcontrol c{};
  // The control's own counts stay 0, yet the calls below reach all three children, so the array
  // must really be this long.
  FEcontrol children[3] = {};
  c.children = children;
  sethelptext(&c, 1);
  EXPECT_STREQ(c.helptext, "one");
  setchildhelptext(&c, 3);
  EXPECT_STREQ(children[0].helptext, "three");
  EXPECT_EQ(children[1].helptext, nullptr);
  // a, b, c go to children 2, 0 and 1.
  setchildhelptexts(&c, 1, 2, 3);
  EXPECT_STREQ(children[0].helptext, "two");
  EXPECT_STREQ(children[1].helptext, "three");
  EXPECT_STREQ(children[2].helptext, "one");
  setchildrenhelptext(&c, 0);
  for (const FEcontrol &k : children) EXPECT_STREQ(k.helptext, "zero");
  // Far past the four texts loaded. The result is the fallback string itself, compared by address.
  sethelptext(&c, 99);
  EXPECT_EQ(c.helptext, textfallback);
}

TEST(Controls, TheAnimationPageStartsAtTheCurrentLayer) {
  controlsfixture f;
  EXPECT_EQ(animpage, 128);
  setanimpage(129);
  EXPECT_EQ(animpage, 129);
}
