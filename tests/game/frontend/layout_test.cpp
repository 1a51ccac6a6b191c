// Screen layout files: opening a layout from the layout archive (and closing
// the one open before), positions and rectangles of items, and what missing
// items and keys give.
#include "frontend/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/parse.h"
#include "frontfixture.h"
#include "installtree.h"
#include "laywriter.h"

namespace {

std::vector<uint8_t> bytes(const std::string &text) { return {text.begin(), text.end()}; }

struct layoutfixture {
  frontfixture front{0, 0, 16};
  installtree tree;
  // Members are destroyed in reverse order, so this one goes first: the layout is closed and the
  // parser reset while the install tree and the front end still stand.
  struct closer {
    ~closer() {
      closelayout();
      PARSE_Reset();
    }
  } close;
  layoutfixture() {
    layitem bare{"BARE", "BARE", {{"yposition", 7}}};
    tree.archive("LAY", "LAY.VIV",
                 {{"EXBASE.LAY", bytes(buildlay({layat("EXH", 10, 20, 100, 30), layat("LEVL", 5, 6), bare}))},
                  {"MODE.LAY", bytes(buildlay({layat("MODE", 300, 200)}))}});
  }
};

}  // namespace

TEST(Layout, OpeningALayoutClosesTheOpenOne) {
  layoutfixture f;
  ASSERT_EQ(openlayout("EXBASE.LAY"), 3);
  // One block under each name belongs to the open layout. The same counts after the second open
  // show that the first layout's blocks were freed.
  EXPECT_EQ(countblocks("LAYOUT"), 1);
  EXPECT_EQ(countblocks("PARSE"), 1);
  int16_t x = -1, y = -1;
  layoutpos("LEVL", &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  ASSERT_EQ(openlayout("MODE.LAY"), 1);
  EXPECT_EQ(countblocks("LAYOUT"), 1);
  EXPECT_EQ(countblocks("PARSE"), 1);
  layoutpos("MODE", &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  layoutpos("LEVL", &x, &y);  // not in this layout
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  closelayout();
  EXPECT_EQ(countblocks("LAYOUT"), 0);
  EXPECT_EQ(countblocks("PARSE"), 0);
  EXPECT_EQ(layouttext, nullptr);
}

TEST(Layout, RectanglesAndMissingValues) {
  layoutfixture f;
  ASSERT_EQ(openlayout("EXBASE.LAY"), 3);
  // Starting from -1 shows that the lookups write their results, zeros included, and do not leave
  // the caller's values standing.
  layoutbox r{-1, -1, -1, -1};
  layoutrect("EXH", &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  // The right and bottom edges are the last pixels inside the item: 10 + 100 - 1 = 109 and 20 + 30
  // - 1 = 49.
  EXPECT_EQ(r.right, 109);
  EXPECT_EQ(r.bottom, 49);
  layoutrect("NONE", &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  int16_t x = -1, y = -1;
  layoutpos("BARE", &x, &y);  // no xposition
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(layoutvalue("EXH", "width"), 100);
  EXPECT_EQ(layoutvalue("EXH", "direction"), 0);
}

// The fixture writes the archive but opens nothing, so the lookup runs without a layout and must
// still store zeros.
TEST(Layout, NoLayoutOpenReadsZero) {
  layoutfixture f;
  int16_t x = -1, y = -1;
  layoutpos("EXH", &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}
