// Drawing helpers of the overlay panels, shared with the pause menu and the
// replay viewer: bevelled panels, the inset frame, the team stripe bars and
// the teams' display colours.  They draw into the current panel.
#pragma once

#include <array>
#include <cstdint>

// A stripe bar: the runs of one colour along a stripe-row shape's first row,
// each a segment of a width and a colour slot.  The first four distinct
// colour indices take slots 0-3 in order of appearance; index 254 takes slot
// 4, a translucent grey.
constexpr int32_t stripesegments = 64;
constexpr int32_t stripeslots = 5;
constexpr uint32_t stripegrey = 0x7F404040u;

struct stripesegment {
  int16_t width;
  uint8_t slot;
};

struct stripebar {
  int16_t count;   // segments
  int16_t length;  // their widths added up
  std::array<stripesegment, stripesegments> segments;
  std::array<uint8_t, stripeslots> indices;  // the colour index of each slot
  std::array<uint32_t, stripeslots> colours;  // ARGB
  uint8_t slots;  // slots 0-3 taken
};

// The four descriptions: each team's two, then the neutral one.
enum : int32_t { stripehome1 = 0, stripehome2 = 1, stripeaway1 = 2, stripeaway2 = 3, stripeneutral = 4 };
extern std::array<stripebar, 5> stripebars;

// Builds a description from a shape's first row, the colours from a palette
// of 256 ARGB entries (null: the system palette).  A shape that is not 8 bits
// a pixel, or has no row, gives an empty description.
void buildstripebar(stripebar *bar, const void *shape, const uint32_t *palette);
// Fills the segments left to right from x, each height high.
void drawsegbar(int32_t x, int32_t y, int32_t height, const stripebar *bar);
// Fills them right to left, ending at x.
void drawsegbarrev(int32_t x, int32_t y, int32_t height, const stripebar *bar);
// The display colour of team 0 or 1 (the last segment of its second
// stripe), 2 the neutral one's; white for a slot with no description.
uint32_t teamcolour(int32_t n);

void overlaydrawpanel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dark);
void overlaypanellight(int32_t x, int32_t y, int32_t width, int32_t height);
void overlaypaneldark(int32_t x, int32_t y, int32_t width, int32_t height);
void overlayinset(int32_t x, int32_t y, int32_t width, int32_t height);
