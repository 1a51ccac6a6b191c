// The demonstration data of the front end: the look's archive as the look
// reads it, and the four screens' layouts read back through the layout
// helpers, every item inside the screen and clear of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgvivwriter.h"
#include "data/gamefile.h"
#include "demolayouts.h"
#include "frontend/layout.h"
#include "frontend/parse.h"
#include "frontfixture.h"
#include "installtree.h"
#include "mem.h"
#include "shape.h"

namespace {

// The destructor body runs before tree is destroyed, so the layout is closed and the parser reset
// while the installation is still there.
struct demofixture {
  frontfixture front{0, 0, 16};
  installtree tree;
  ~demofixture() {
    closelayout();
    PARSE_Reset();
    opengamebigrow(17);
  }
};

// The drop lowers an item's top edge before the comparison. Edges that only touch do not overlap:
// an item at x 10 with width 20 ends where one at x 30 begins, and 30 < 30 is false.
bool overlaps(const demoitem &a, const demoitem &b) {
  const int32_t atop = a.y + a.drop, btop = b.y + b.drop;
  return a.x < b.x + b.width && b.x < a.x + a.width && atop < btop + b.height && btop < atop + a.height;
}

}  // namespace

TEST(DemoData, TheLookArchiveHoldsEveryFileWithItsShapes) {
  demofixture f;
  f.tree.archive("GUI", "BG.VIV", bgvivplan().background("EXBASE.FSH").background("MODE.FSH").files);
  struct want {
    const char *name;
    int32_t shapes;
  };
  const want files[] = {{"MODEFONT.FSH", 89}, {"TITLFONT.FSH", 89}, {"CRNRLOGO.FSH", 4}, {"CRNRBACK.FSH", 1},
                        {"CRNRFRWD.FSH", 1},  {"EFFECT.FSH", 2},    {"EXBASE.FSH", 3},   {"MODE.FSH", 3}};
  for (const want &w : files) {
    SCOPED_TRACE(w.name);
    // The look's archive is selected anew before each load, so no pass depends on what the one
    // before left open.
    opengamebigrow(in_bg);
    shapefile *file = loadshapeadr(w.name, defaultmemtype);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(getshapecount(file), w.shapes);
    purgememadr(file);
  }
  opengamebigrow(in_bg);
  shapefile *font = loadshapeadr("TITLFONT.FSH", defaultmemtype);
  ASSERT_NE(font, nullptr);
  // The first glyph, one inside and the last of the 89.
  for (int32_t i : {0, 7, 88}) {
    EXPECT_EQ(shapewidth(getshape(font, i)), bgglyphwidth(i));
    EXPECT_EQ(shapecentrey(getshape(font, i)), bgglyphoffset(i));
  }
  purgememadr(font);
}

TEST(DemoData, LayoutsReadBackInsideTheScreenWithoutOverlaps) {
  demofixture f;
  f.tree.archive("LAY", "LAY.VIV", demolayfiles());
  struct layout {
    const char *name;
    std::vector<demoitem> items;
  };
  const layout layouts[] = {{"EXBASE.LAY", exbaseitems()},
                            {"MODE.LAY", modeitems()},
                            {"OPTION.LAY", optionitems()},
                            {"RULES.LAY", rulesitems()}};
  for (const layout &l : layouts) {
    SCOPED_TRACE(l.name);
    // Opening returns the number of items, so an extra or lost one stops the test before the items
    // are compared.
    ASSERT_EQ(openlayout(l.name), static_cast<int32_t>(l.items.size()));
    for (size_t i = 0; i < l.items.size(); i++) {
      const demoitem &d = l.items[i];
      SCOPED_TRACE(d.name);
      // No item lies at a negative position, as checked below, so a lookup that finds nothing and
      // leaves these alone cannot pass.
      int16_t x = -1, y = -1;
      layoutpos(d.name.c_str(), &x, &y);
      EXPECT_EQ(x, d.x);
      EXPECT_EQ(y, d.y);
      // Only some items carry a rectangle. Its right and bottom are the last pixels inside: x 10
      // with width 20 gives 29.
      if (d.rect) {
        layoutbox r{};
        layoutrect(d.name.c_str(), &r);
        EXPECT_EQ(r.right, d.x + d.width - 1);
        EXPECT_EQ(r.bottom, d.y + d.height - 1);
      }
      EXPECT_GE(d.x, 0);
      EXPECT_GE(d.y, 0);
      EXPECT_LE(d.x + d.width, 640);
      // The drop counts towards the bottom limit, since the item is really that much lower than
      // its y.
      EXPECT_LE(d.y + d.drop + d.height, 480);
      // Starting at i + 1 compares each pair once and never an item with itself.
      for (size_t j = i + 1; j < l.items.size(); j++) EXPECT_FALSE(overlaps(d, l.items[j])) << l.items[j].name;
    }
  }
  // The items each screen looks up.
  std::vector<std::string> exbase;
  for (const demoitem &d : exbaseitems()) exbase.push_back(d.name);
  // Vectors compare in order, so moving an item fails here as much as renaming one.
  EXPECT_EQ(exbase, (std::vector<std::string>{"LEVL", "TEAM", "BTN0", "BTN1", "BTN2", "BTN3", "RTM", "HTM", "RNM",
                                              "HNM", "RALF", "RART", "HALF", "HART", "SWAP", "AT", "LOAD"}));
}
