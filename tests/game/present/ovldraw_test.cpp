// The overlay drawing helpers: stripe descriptions from a stripe row, the
// segment bars both ways, the teams' display colours, the bevelled panel and
// the inset frame.
#include "present/ovldraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "fshwriter.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "graphics.h"
#include "panelbench.h"
#include "shape.h"

namespace {

// A 1-row 8-bit stripe shape of these pixels (a window's shape).
window *striperow(const std::vector<uint8_t> &pixels) {
  return benchsprite(int32_t(pixels.size()), 1, pixels);
}

// Entry i has i in its red, green and blue bytes, so index 10 is 0xFF0A0A0A. No two entries are
// equal, so a colour that matches proves the index it came from.
std::vector<uint32_t> greypalette() {
  std::vector<uint32_t> p(256);
  for (uint32_t i = 0; i < 256; i++) p[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
  return p;
}

// Opens a panel whose draw routine runs body and answers its window.
window *drawn(int32_t width, int32_t height, std::function<void()> body) {
  // The routine has to be set before GRopenpanel and is cleared straight after it, so the painting
  // must happen during the open. That also lets callers pass bodies that capture their locals by
  // reference.
  panelpaint = [body](int32_t, int32_t) {
    // The fill is larger than any panel opened here, so a pixel that still reads green afterwards
    // is one the body did not paint.
    GRfillrect(0, 0, 1000, 1000, 0xFF00FF00u);
    body();
  };
  const int32_t p = GRopenpanel(0, 0, width, height, recorddraw, nullptr, nullptr, nullptr, 0);
  panelpaint = nullptr;
  // The surface stays the panel's own: the tests remove the windows striperow gives them, but not
  // these.
  return grpanels[size_t(p)].surface;
}

}  // namespace

TEST(StripeBars, RunsBecomeSegmentsWithFourSlotsInOrder) {
  panelbench b;
  const std::vector<uint32_t> pal = greypalette();
  struct row {
    const char *what;
    std::vector<uint8_t> pixels;
    std::vector<std::pair<int16_t, uint8_t>> segments;  // width, slot
    std::vector<uint8_t> indices;                       // of slots 0..
  };
  // A run of equal pixels makes one segment, and a colour seen before takes its old slot again: 10
  // 10 20 20 20 10 gives three segments but two slots. Index 254 goes to slot 4 and uses up none
  // of the first four, so 30 still gets slot 0. When a fifth colour arrives, slot 3 is
  // overwritten: its index becomes 5, and the segment made for colour 4 now shows colour 5 too.
  const std::vector<row> rows = {
      {"runs", {10, 10, 20, 20, 20, 10}, {{2, 0}, {3, 1}, {1, 0}}, {10, 20}},
      {"grey slot", {254, 254, 30, 254}, {{2, 4}, {1, 0}, {1, 4}}, {30}},
      {"a fifth colour shares the fourth slot", {1, 2, 3, 4, 5, 5}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}}, {1, 2, 3, 5}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    window *w = striperow(r.pixels);
    stripebar bar;
    buildstripebar(&bar, w->base, pal.data());
    ASSERT_EQ(bar.count, int16_t(r.segments.size()));
    int32_t length = 0;
    for (size_t i = 0; i < r.segments.size(); i++) {
      EXPECT_EQ(bar.segments[i].width, r.segments[i].first) << i;
      EXPECT_EQ(bar.segments[i].slot, r.segments[i].second) << i;
      length += r.segments[i].first;
    }
    EXPECT_EQ(bar.length, length);
    EXPECT_EQ(bar.slots, r.indices.size());
    for (size_t s = 0; s < r.indices.size(); s++) {
      EXPECT_EQ(bar.indices[s], r.indices[s]);
      EXPECT_EQ(bar.colours[s], pal[r.indices[s]]);
    }
    // Slot 4 holds the translucent grey even for rows without a pixel of index 254.
    EXPECT_EQ(bar.colours[4], 0x7F404040u);
    removewindow(w);
  }
  // Shapes that are not 8-bit rows describe nothing.
  stripebar bar;
  buildstripebar(&bar, nullptr, pal.data());
  EXPECT_EQ(bar.count, 0);
  void *wide = createshapeadr(4, 1, 16, 1);
  buildstripebar(&bar, wide, pal.data());
  EXPECT_EQ(bar.count, 0);
}

TEST(StripeBars, SegmentBarsBothWaysAndTheTeamColours) {
  panelbench b;
  const std::vector<uint32_t> pal = greypalette();
  window *w = striperow({10, 10, 20, 30, 30, 30});
  buildstripebar(&stripebars[stripehome2], w->base, pal.data());
  const stripebar *bar = &stripebars[stripehome2];
  // Window pixels are indexes of the display's palette, not of the stripe's, so the expected
  // values go through the same colour lookup.
  const uint8_t c10 = GRcolourindex(pal[10]), c20 = GRcolourindex(pal[20]), c30 = GRcolourindex(pal[30]);
  const uint8_t green = GRcolourindex(0xFF00FF00u);
  // The segments are 2, 1 and 3 wide: from x 2 they cover 2-3, 4 and 5-7. A height of 2 from y 1
  // paints rows 1 and 2 and leaves row 3 green.
  window *left = drawn(20, 4, [&] { drawsegbar(2, 1, 2, bar); });
  // Here x is the right end and is itself not painted: the first segment covers 10-11, the second
  // 9 and the third 6-8.
  window *right = drawn(20, 4, [&] { drawsegbarrev(12, 1, 2, bar); });
  const std::vector<uint8_t> lrow = {green, green, c10, c10, c20, c30, c30, c30, green};
  const std::vector<uint8_t> rrow = {green, green, green, green, green, green, c30, c30, c30, c20, c10, c10, green};
  for (size_t x = 0; x < lrow.size(); x++) {
    EXPECT_EQ(windowpixel(left, int32_t(x), 1), lrow[x]) << x;
    EXPECT_EQ(windowpixel(left, int32_t(x), 2), lrow[x]) << x;
    EXPECT_EQ(windowpixel(left, int32_t(x), 3), green) << x;
  }
  for (size_t x = 0; x < rrow.size(); x++) EXPECT_EQ(windowpixel(right, int32_t(x), 2), rrow[x]) << x;
  // A team's colour is the last segment's of its second stripe.
  EXPECT_EQ(teamcolour(0), pal[30]);
  // This test builds no stripe for the away side, and white is the answer then.
  EXPECT_EQ(teamcolour(1), 0xFFFFFFFFu);
  window *n = striperow({40, 254});
  buildstripebar(&stripebars[stripeneutral], n->base, pal.data());
  // The neutral row ends in index 254, so its last segment is in slot 4 and the colour is the
  // grey, not that of index 40.
  EXPECT_EQ(teamcolour(2), 0x7F404040u);
  removewindow(w);
  removewindow(n);
}

TEST(OverlayPanels, BevelledPanelAndInset) {
  panelbench b;
  window *light = drawn(6, 8, [] { overlaypanellight(0, 0, 6, 8); });
  window *dark = drawn(6, 8, [] { overlaypaneldark(0, 0, 6, 8); });
  window *inset = drawn(6, 6, [] { overlayinset(0, 0, 6, 6); });
  const uint8_t edge = GRcolourindex(0xFFBFBFBFu), top = GRcolourindex(0xFF808080u),
                bottom = GRcolourindex(0xFFFFFFFFu);
  // Edges: top and bottom two rows grey, left the bottom colour, right the top colour.
  EXPECT_EQ(windowpixel(light, 3, 0), edge);
  EXPECT_EQ(windowpixel(light, 3, 7), edge);
  EXPECT_EQ(windowpixel(light, 0, 4), bottom);
  EXPECT_EQ(windowpixel(light, 5, 4), top);
  // Inside, the gradient runs from the top colour down to the bottom colour.
  std::vector<uint32_t> rows;
  // Rows 2 to 5 are what the two-row edges leave of a height of 8. The colours are greys, so the
  // low byte alone gives the brightness.
  for (int32_t y = 2; y < 6; y++) rows.push_back(benchcolour(windowpixel(light, 3, y)) & 0xFF);
  // Equal neighbours are allowed, as close greys can land on the same palette entry.
  for (size_t i = 1; i < rows.size(); i++) EXPECT_GE(rows[i], rows[i - 1]);
  EXPECT_EQ(windowpixel(dark, 3, 7), GRcolourindex(0xFF000000u));
  EXPECT_EQ(windowpixel(dark, 3, 6), GRcolourindex(0xFF282828u));
  const uint8_t shade = GRcolourindex(0xFF404040u), lit = GRcolourindex(0xFFFFFFFFu),
                corner = GRcolourindex(0xFF808080u), green = GRcolourindex(0xFF00FF00u);
  // The left and top sides are dark and the right and bottom ones light. The two corners where
  // dark meets light are mid grey, and the middle stays unpainted.
  EXPECT_EQ(windowpixel(inset, 0, 0), shade);
  EXPECT_EQ(windowpixel(inset, 1, 3), shade);
  EXPECT_EQ(windowpixel(inset, 5, 3), lit);
  EXPECT_EQ(windowpixel(inset, 3, 5), lit);
  EXPECT_EQ(windowpixel(inset, 5, 0), corner);
  EXPECT_EQ(windowpixel(inset, 0, 5), corner);
  EXPECT_EQ(windowpixel(inset, 3, 3), green);
}
