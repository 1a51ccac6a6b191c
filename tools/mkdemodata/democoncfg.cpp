// The demo installation's controller configuration pictures.
#include "democoncfg.h"

#include <cmath>
#include <string>

#include "demoart.h"
#include "fshwriter.h"

namespace {

// Paints four small pictures and packs them into one shape file: each helper fills a fresh canvas
// back to front, and democoncfgshapes stores the results as 32-bit shapes under four-letter names.
// Colours put alpha in the top byte, then red, green and blue.
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t gold = 0xFFF0B030u;
// The box a binding's name is printed in.
constexpr int32_t boxwidth = 60, boxheight = 20;

canvas bindingbox() {
  canvas c(boxwidth, boxheight);
  c.roundrect(0.5, 0.5, boxwidth - 1, boxheight - 1, 4, 0xFF6A7684u);
  // Inset one pixel on every side, so the lighter rectangle beneath stays visible as a rim.
  c.roundrect(1.5, 1.5, boxwidth - 3, boxheight - 3, 3, 0xFF1C2630u);
  return c;
}

// The frame over the box while its button has the focus: a gold ring with
// the middle left clear.
canvas bindingframe() {
  canvas c(boxwidth, boxheight);
  const double w = boxwidth, h = boxheight;
  // On a canvas of the box's size, the ring is 2 pixels wide and leaves x 2 to 58, y 2 to 18
  // unpainted.
  c.fill(
      [=](double x, double y) {
        const bool outer = x >= 0 && y >= 0 && x < w && y < h;
        const bool inner = x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
        return outer && !inner;
      },
      gold);
  return c;
}

canvas padicon() {
  canvas c(64, 44);
  c.fill([](double x, double y) { return std::hypot((x - 32) / 30, (y - 22) / 18) <= 1; }, 0xFF606C78u);
  // Radii 27 and 15.5 inside 30 and 18 leave a rim 3 pixels wide at the sides, 2.5 at top and
  // bottom.
  c.fill([](double x, double y) { return std::hypot((x - 32) / 27, (y - 22) / 15.5) <= 1; }, 0xFF3A424Au);
  c.fill(
      [](double x, double y) {
        return (std::fabs(x - 18) < 2.5 && std::fabs(y - 22) < 8) || (std::fabs(y - 22) < 2.5 && std::fabs(x - 18) < 8);
      },
      white);
  c.disc(44, 18, 3.5, 0xFFE04040u);
  c.disc(50, 25, 3.5, 0xFF40C060u);
  c.disc(38, 25, 3.5, 0xFF4080E0u);
  return c;
}

canvas keyboardicon() {
  canvas c(72, 40);
  c.roundrect(0.5, 0.5, 71, 39, 5, 0xFF505A64u);
  // The lowest row ends at 6 + 2 * 9 + 7 = 31, just above the long key at 32.
  for (int32_t row = 0; row < 3; row++)
    for (int32_t k = 0; k < 8; k++) c.roundrect(6 + k * 7.7, 6 + row * 9, 6, 7, 1.5, 0xFFE8ECF0u);
  c.roundrect(18, 32, 36, 5, 1.5, 0xFFE8ECF0u);
  return c;
}

}  // namespace

std::vector<uint8_t> democoncfgshapes() {
  fshfile f;
  f.shapes.push_back(bindingbox().shape32("BOXB"));
  f.shapes.push_back(bindingframe().shape32("BOXR"));
  f.shapes.push_back(padicon().shape32("CJOY"));
  f.shapes.push_back(keyboardicon().shape32("CKEY"));
  return buildfsh(f);
}
