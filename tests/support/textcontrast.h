// What the screens print, and how well it reads: every line of text drawn
// (recorded at the font's print routine with the box its glyphs covered and
// their colour), and a line's contrast against the frame the display shows:
// the ratio of relative luminance between the glyphs' colour and the median
// of the box's other pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/dd.h"

struct printedline {
  std::string text;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
  uint32_t foreground = 0;                           // a pixel value of the window's depth
  int32_t windowwidth = 0, windowheight = 0;
};

// Records every line printed into lines until stopped (null stops).
void recordprintedlines(std::vector<printedline> *lines);

// The shadows the front end prints under a text (the same text one pixel
// down and right, just before it) left out.
std::vector<printedline> withoutshadows(const std::vector<printedline> &lines);

// A text that stands for words the text file lacks: "[n]" or "???".
bool unworded(const std::string &text);

// Relative luminance of a 0xRRGGBB colour, and the contrast ratio of two.
double relativeluminance(uint32_t rgb);
double contrastratio(uint32_t a, uint32_t b);

struct linecontrast {
  bool shown = false;  // some pixel of the box still holds the glyphs' colour
  uint32_t glyphs = 0, background = 0;  // 0xRRGGBB
  double ratio = 0;
};
// A line against a frame of the display (16 or 32 bits a pixel, the line
// printed into a window of the frame's size at the same place).
linecontrast measureline(const printedline &line, const plat::dd::frame &frame);
