// The debug devices: the text-screen device's cells, attributes, fills,
// queries and keys; the colour kinds; and what the display-window device
// writes on the text screen as its other medium.
#include "debugdev.h"

#include <gtest/gtest.h>

#include <string>

#include "debug.h"
#include "graphics.h"
#include "keyboard.h"

namespace {

char cellchar(int row, int column) { return static_cast<char>(monocells()[row * 160 + column * 2]); }
uint8_t cellattr(int row, int column) { return monocells()[row * 160 + column * 2 + 1]; }
std::string rowtext(int row, int from, int count) {
  std::string s;
  for (int c = from; c < from + count; c++) s += cellchar(row, c);
  return s;
}

int32_t nokey() { return 0; }

}  // namespace

TEST(DebugDevices, TheColourKindsTable) {
  struct kind {
    int32_t number;
    uint32_t colour;
    uint8_t attribute;
  };
  const kind table[] = {
      {0, 0xFF00AAAA, 7},     {1, 0xFF000000, 7},     {2, 0xFFFFFFFF, 7},     {3, 0xFF0000AA, 0x70},
      {4, 0xFF000000, 7},     {5, 0xFFFFFFFF, 0x70},  {6, 0xFF00AAAA, 0x70},  {7, 0xFFFFFFFF, 0x70},
      {8, 0xFF000000, 7},     {9, 0xFFAA0000, 7},     {10, 0xFFFFFFFF, 0x70}, {11, 0xFFAA0000, 0x70},
      {12, 0xFFFFFF50, 7},    {13, 0xFFFFFFFF, 0x70}, {14, 0xFF0000AA, 0x70}, {15, 0xFFAA0000, 0x70},
      {16, 0xFFFFFFFF, 0x70}, {17, 0xFFFFFFFF, 0x70}, {18, 0xFFAA0000, 7},    {19, 0xFF00AAAA, 7},
      {1000, 0xFF00AAAA, 7},  {-1, 0xFF00AAAA, 7},
  };
  for (const kind &k : table) {
    EXPECT_EQ(debugcolourof(k.number).colour, k.colour) << k.number;
    EXPECT_EQ(debugcolourof(k.number).attribute, k.attribute) << k.number;
  }
}

TEST(DebugDevices, QueriesOfBothDevices) {
  displaywidth = 640;
  displayheight = 480;
  const int32_t mono[] = {80, 24, 640, 480, 0};
  const int32_t window[] = {80, 59, 640, 480, 1};
  for (int32_t k = 0; k < 5; k++) {
    EXPECT_EQ(monodebugdevice.query(k), mono[k]) << k;
    EXPECT_EQ(windowdebugdevice.query(k), window[k]) << k;
  }
  EXPECT_EQ(monodebugdevice.query(9), 0);
}

TEST(DebugDevices, TextScreenPrintsFillsAndClears) {
  const debugdevice &d = monodebugdevice;
  d.open();
  d.clear();
  EXPECT_EQ(cellchar(12, 0), 0);
  d.setcolours(1, 5);  // the attribute of the foreground kind alone
  d.print(5, 3, "x=%d", 42);
  EXPECT_EQ(rowtext(3, 5, 4), "x=42");
  EXPECT_EQ(cellattr(3, 5), 7);
  d.setcolours(5, 1);
  d.print(0, 24, "%s", "last");
  EXPECT_EQ(rowtext(24, 0, 4), "last");
  EXPECT_EQ(cellattr(24, 0), 0x70);

  d.fill(10, 6, 3, 2, 3);  // kind 3: inverse blanks over 3 x 2 cells
  for (int r = 6; r < 8; r++)
    for (int c = 10; c < 13; c++) {
      EXPECT_EQ(cellchar(r, c), ' ');
      EXPECT_EQ(cellattr(r, c), 0x70);
    }
  EXPECT_EQ(cellchar(6, 9), 0);
  EXPECT_EQ(cellchar(6, 13), 0);
  EXPECT_EQ(cellchar(8, 10), 0);
  d.fill(79, 24, 1, 1, 40);  // the last cell, a kind above 18: normal
  EXPECT_EQ(cellattr(24, 79), 7);
  EXPECT_EQ(rowtext(0, 0, 4), std::string(4, '\0'));  // the screen did not scroll

  d.printother(0, 0, "not on the text screen");  // the display window's text
  EXPECT_EQ(cellchar(0, 0), 0);
  windowdebugdevice.printother(2, 1, "mono %c", '!');  // the window device's other medium
  EXPECT_EQ(rowtext(1, 2, 6), "mono !");

  d.showpicture(nullptr, 0, 0, 0);  // the picture goes to the display; the text screen is cleared
  EXPECT_EQ(cellchar(1, 2), 0);
  d.print(0, 0, "a");
  d.clear();
  EXPECT_EQ(cellchar(0, 0), 0);
  d.close();
}

TEST(DebugDevices, KeysComeFromTheStandardReaderWithLettersInCapitals) {
  setkeyreader(nokey);  // replaced by the standard reader
  putringkey('q', 16, 0);
  putringkey(0x4800, 0x48, 1);
  putringkey('7', 8, 0);
  EXPECT_EQ(monodebugdevice.getkey(), 'Q');
  EXPECT_EQ(windowdebugdevice.getkey(), 0x4800);
  EXPECT_EQ(monodebugdevice.getkey(), '7');
}
