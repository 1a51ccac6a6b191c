// The 80 x 25 text screen.
#include <gtest/gtest.h>

#include <string>

#include "debug.h"

namespace {
char cellchar(int row, int column) { return static_cast<char>(monocells()[row * 160 + column * 2]); }
uint8_t cellattr(int row, int column) { return monocells()[row * 160 + column * 2 + 1]; }

// Each test starts with the screen as the program starts with it: both pages
// blank, page 0, the cursor at row 12, normal attribute, tabs of 8.
class Mono : public testing::Test {
 protected:
  void SetUp() override {
    monoscreen.store(2);
    for (int32_t p = monopages - 1; p >= 0; p--) {
      monosetpage(p);
      monoclear();
    }
    monosettop(0);
    monosetattr(7);
    monosettab(8);
    debugprintxy(0, 12, "%s", "");
  }
  void TearDown() override { SetUp(); }
};
}  // namespace

TEST_F(Mono, StartsAtRowTwelveWithNormalAttribute) {
  EXPECT_EQ(monocursor(), 1920);
  debugprint("hi");
  EXPECT_EQ(cellchar(12, 0), 'h');
  EXPECT_EQ(cellattr(12, 1), 7);
  EXPECT_EQ(monocursor(), 1924);
}

TEST_F(Mono, OutOfRangePositionPrintsAtTheOldCursor) {
  debugprintxy(5, 3, "a");
  debugprintxy(80, 0, "b");
  EXPECT_EQ(cellchar(3, 5), 'a');
  EXPECT_EQ(cellchar(3, 6), 'b');
  debugprintxy(0, 25, "c");
  EXPECT_EQ(cellchar(3, 7), 'c');
}

TEST_F(Mono, ControlCharacters) {
  debugprintxy(0, 0, "ab\bc");  // backspace
  EXPECT_EQ(cellchar(0, 0), 'a');
  EXPECT_EQ(cellchar(0, 1), 'c');
  debugprintxy(0, 0, "\b");  // not before the first cell
  EXPECT_EQ(monocursor(), 0);
  debugprintxy(1, 1, "\tT");  // tab stops every 8 columns
  EXPECT_EQ(cellchar(1, 8), 'T');
  monosettab(1);
  debugprintxy(1, 2, "\tU");  // a width of 1 does nothing
  EXPECT_EQ(cellchar(2, 1), 'U');
  monosettab(8);
  debugprintxy(3, 4, "x\ny");
  EXPECT_EQ(cellchar(5, 0), 'y');
  debugprintxy(3, 6, "\x0e\x70QR");  // 14: the next byte is the attribute, not shown
  EXPECT_EQ(cellchar(6, 3), 'Q');
  EXPECT_EQ(cellattr(6, 3), 0x70);
  EXPECT_EQ(cellattr(6, 4), 0x70);
  debugprintxy(3, 7, "\x0eZ");  // the byte after 14 is never shown, even printable
  EXPECT_EQ(cellchar(7, 3), 0);
  monosetattr(7);
  debugprintxy(0, 9, "\x01\x1f" "k");  // other control characters are ignored
  EXPECT_EQ(cellchar(9, 0), 'k');
  monosettop(2);
  debugprintxy(10, 10, "\x0bh");  // 11: first cell of the top row
  EXPECT_EQ(cellchar(2, 0), 'h');
  debugprintxy(10, 10, "\x0c");  // 12: clear, then the top row
  EXPECT_EQ(cellchar(0, 0), 0);
  EXPECT_EQ(monocursor(), 2 * 160);
}

TEST_F(Mono, TheCharacterAfterAFullScreenScrollsAndLandsOnTheLastRow) {
  debugprintxy(0, 0, "%s", "");
  std::string row0(80, 'A'), rest(80 * 24, 'B');
  // 256-byte format buffer: feed the screen in pieces.
  debugprint("%s", row0.c_str());
  for (int i = 0; i < 24; i++) debugprint("%s", rest.substr(0, 80).c_str());
  EXPECT_EQ(monocursor(), 4000);
  debugprint("Z");  // the 2,001st character
  EXPECT_EQ(monocursor(), 3842);
  EXPECT_EQ(cellchar(24, 0), 'Z');
  EXPECT_EQ(cellchar(24, 1), 0);  // the last row was cleared
  EXPECT_EQ(cellchar(0, 0), 'B');  // rows 1..24 moved up over the top row 0
  EXPECT_EQ(cellchar(23, 79), 'B');
}

TEST_F(Mono, ScrollKeepsRowsAboveTheTopRow) {
  monoclear();
  debugprintxy(0, 0, "keep");
  debugprintxy(0, 1, "one");
  debugprintxy(0, 2, "two");
  monosettop(1);
  debugprintxy(0, 24, "\n");
  EXPECT_EQ(cellchar(0, 0), 'k');
  EXPECT_EQ(cellchar(1, 0), 't');  // row 2 moved up into row 1
  monosettop(25);                  // ignored
  monosettop(-1);
}

TEST_F(Mono, SwitchedOffScreenAndPages) {
  monoscreen = 1;
  debugprintxy(0, 0, "x");
  monoclear();
  monoscreen = 2;
  EXPECT_EQ(cellchar(0, 0), 0);
  debugprintxy(0, 0, "p0");
  monosetpage(1);
  EXPECT_EQ(cellchar(0, 0), 0);
  monosetpage(7);  // no such page: stays on 1
  debugprintxy(0, 0, "p1");
  monosetpage(0);
  EXPECT_EQ(cellchar(0, 1), '0');
}
