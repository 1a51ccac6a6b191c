// Drawing helpers of the overlay panels.
#include "present/ovldraw.h"

#include "frontend/grdraw.h"
#include <algorithm>

#include "palette.h"
#include "present/params.h"
#include "shape.h"

// Turns the first pixel row of a team shape into a list of coloured runs and paints those runs,
// bevelled panels and inset frames into the current panel. buildstripebar must have filled an
// entry of stripebars before the segment bars or teamcolour can show it; an entry with no segments
// paints nothing and gives white. overlaydrawpanel shades a box in one call on the 3D path and row
// by row on the software path.
std::array<stripebar, 5> stripebars{};

namespace {

constexpr uint32_t lighttop = 0xFF808080u, lightbottom = 0xFFFFFFFFu;
constexpr uint32_t darktop = 0xFF101010u, darkbottom = 0xFF404040u;

// Averages each of the four bytes apart, so no carry crosses channels: 0x80 and 0xFF give 191,
// which makes the light panel's edge 0xFFBFBFBF.
uint32_t mean(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  for (int shift = 0; shift < 32; shift += 8) r |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return r;
}

// Channel by channel from a to b at row i of n.
uint32_t between(uint32_t a, uint32_t b, int32_t i, int32_t n) {
  // A single row would divide by n - 1 = 0, so it takes the top colour. For n = 48, row 47 reaches
  // b exactly.
  if (n <= 1) return a;
  uint32_t r = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t ca = int32_t((a >> shift) & 0xFF), cb = int32_t((b >> shift) & 0xFF);
    r |= uint32_t(ca + (cb - ca) * i / (n - 1)) << shift;
  }
  return r;
}

}  // namespace

void buildstripebar(stripebar *bar, const void *shape, const uint32_t *pal) {
  if (bar == nullptr) return;
  *bar = stripebar{};
  // These defaults stand for every early return below, so a rejected shape leaves a bar that can
  // still be drawn, with no segments.
  bar->colours.fill(0xFFFFFFFFu);
  bar->colours[4] = stripegrey;
  bar->indices[4] = 254;
  if (shape == nullptr || (shapetypebyte(shape) & 0x7F) != SHAPE_8 || (shapetypebyte(shape) & SHAPE_PACKED) != 0)
    return;
  const int32_t w = shapewidth(shape);
  if (w <= 0 || shapeheight(shape) <= 0) return;
  const uint8_t *row = shapepixels(shape);
  const uint32_t *colours = pal != nullptr ? pal : palette.data();
  int32_t x = 0;
  while (x < w) {
    const uint8_t index = row[x];
    int32_t run = 1;
    while (x + run < w && row[x + run] == index && run < 0x7FFF) run++;
    x += run;
    uint8_t slot = 4;
    if (index != 254) {
      int32_t found = -1;
      for (int32_t s = 0; s < bar->slots; s++)
        if (bar->indices[size_t(s)] == index) found = s;
      if (found < 0) {
        // A fifth distinct colour shares the fourth slot.
        found = bar->slots < 4 ? bar->slots++ : 3;
        bar->indices[size_t(found)] = index;
        // The top byte is forced on, so a palette entry without alpha still paints opaque.
        bar->colours[size_t(found)] = colours[index] | 0xFF000000u;
      }
      slot = uint8_t(found);
    }
    // Runs past the segment limit are dropped, and length counts just the runs that were stored.
    if (bar->count < stripesegments) {
      bar->segments[size_t(bar->count++)] = {int16_t(run), slot};
      bar->length = int16_t(std::min<int32_t>(bar->length + run, 0x7FFF));
    }
  }
}

void drawsegbar(int32_t x, int32_t y, int32_t height, const stripebar *bar) {
  if (bar == nullptr) return;
  for (int32_t i = 0; i < bar->count; i++) {
    const stripesegment &s = bar->segments[size_t(i)];
    GRfillrect(x, y, s.width, height, bar->colours[s.slot]);
    x += s.width;
  }
}

void drawsegbarrev(int32_t x, int32_t y, int32_t height, const stripebar *bar) {
  if (bar == nullptr) return;
  for (int32_t i = 0; i < bar->count; i++) {
    const stripesegment &s = bar->segments[size_t(i)];
    // Stepping left before the fill makes x the right edge, so the first segment lies outermost
    // and the bar mirrors drawsegbar.
    x -= s.width;
    GRfillrect(x, y, s.width, height, bar->colours[s.slot]);
  }
}

uint32_t teamcolour(int32_t n) {
  const stripebar *b = nullptr;
  if (n == 0) b = &stripebars[stripehome2];
  if (n == 1) b = &stripebars[stripeaway2];
  if (n == 2) b = &stripebars[stripeneutral];
  // The empty test also keeps count - 1 from indexing before the first segment.
  if (b == nullptr || b->count == 0) return 0xFFFFFFFFu;
  return b->colours[b->segments[size_t(b->count - 1)].slot];
}

void overlaydrawpanel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dark) {
  const uint32_t top = dark != 0 ? darktop : lighttop, bottom = dark != 0 ? darkbottom : lightbottom;
  const uint32_t edge = mean(top, bottom);
  if (renderabout != nullptr) {
    GRdrawbox(x, y, w, h, top, top, bottom, bottom, edge, 1);
    return;
  }
  for (int32_t r = 0; r < h; r++) GRfillrect(x, y + r, w, 1, between(top, bottom, r, h));
  GRfillrect(x, y, w, 2, edge);
  GRfillrect(x, y + h - 2, w, 2, edge);
  GRfillrect(x, y, 2, h, bottom);
  GRfillrect(x + w - 2, y, 2, h, top);
  // Drawn last, over the lower edge, so a dark panel ends in a black row.
  if (dark != 0) GRfillrect(x, y + h - 1, w, 1, 0xFF000000u);
}

void overlaypanellight(int32_t x, int32_t y, int32_t w, int32_t h) { overlaydrawpanel(x, y, w, h, 0); }

void overlaypaneldark(int32_t x, int32_t y, int32_t w, int32_t h) { overlaydrawpanel(x, y, w, h, 1); }

void overlayinset(int32_t x, int32_t y, int32_t w, int32_t h) {
  GRfillrect(x, y, 2, h, 0xFF404040u);
  GRfillrect(x, y, w, 2, 0xFF404040u);
  GRfillrect(x + w - 2, y, 2, h, 0xFFFFFFFFu);
  GRfillrect(x, y + h - 2, w, 2, 0xFFFFFFFFu);
  GRfillrect(x + w - 1, y, 1, 1, 0xFF808080u);
  GRfillrect(x, y + h - 1, 1, 1, 0xFF808080u);
}
