// The panel drawing operations on the software path: colours to palette
// indices and the shared translucent slots, the colour helpers, the bevelled
// box, aligned and shadowed text and the panel font slots.
#include "frontend/grdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ffnwriter.h"
#include "frontend/dispman.h"
#include "frontend/grpanel.h"
#include "frontfixture.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "palette.h"
#include "panelbench.h"
#include "pixel.h"
#include "text.h"

namespace {

// Opens a panel of width x height whose draw routine runs body; the panel's
// window comes back through pixels.
int32_t panelwith(int32_t width, int32_t height, std::function<void()> body) {
  // The body runs while GRopenpanel draws the panel, so what it captures by reference is filled in
  // by the time panelwith returns.
  panelpaint = [body](int32_t, int32_t) { body(); };
  const int32_t p = GRopenpanel(0, 0, width, height, recorddraw, nullptr, nullptr, nullptr, 0);
  // Cleared at once, since the body refers to locals of the calling test and must not be run by a
  // later draw.
  panelpaint = nullptr;
  return p;
}

// The box of pixels other than the background in a window: x0, y0, x1, y1
// (inclusive), or all -1 when none.
std::array<int32_t, 4> inkbox(window *w, uint8_t background) {
  // -1 marks a side not yet set, so the first differing pixel sets both minimums; the maximums
  // grow from -1 by themselves.
  std::array<int32_t, 4> box = {-1, -1, -1, -1};
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) {
      if (windowpixel(w, x, y) == background) continue;
      if (box[0] < 0 || x < box[0]) box[0] = x;
      if (box[1] < 0 || y < box[1]) box[1] = y;
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  return box;
}

// Codes 32 to 90 cover the capitals printed below. Each call builds a new block: a font that loads
// takes it over, while after a refused load it stays with the caller.
void *fontfile() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 91; c++) codes.push_back(c);
  return memoryblock(buildffn(ffncells(codes, 1, 5, 8)), "font");
}

}  // namespace

TEST(PanelColours, IndexOfAColour) {
  panelbench b;
  const uint32_t opaque = 0xFF336699u;
  // The table is indexed by the top five bits of red, green and blue. 0x336699 gives 6, 12 and 19,
  // so the entry is 6 x 1024 + 12 x 32 + 19 = 6547.
  const uint8_t fromtable =
      inversetable[((opaque & 0xF80000) >> 9) + ((opaque & 0xF800) >> 6) + ((opaque >> 3) & 0x1F)];
  struct row {
    uint32_t colour;
    int32_t index;
  } rows[] = {{0x7F404040u, 254}, {0x00123456u, 255}, {0x00000000u, 255}, {opaque, fromtable}};
  for (const row &r : rows) EXPECT_EQ(GRcolourindex(r.colour), r.index) << std::hex << r.colour;
  // Without an inverse table the nearest colour serves.
  uint8_t *kept = inversetable;
  inversetable = nullptr;
  EXPECT_EQ(GRcolourindex(0xFFFF0000u), uint8_t(nearestcolour(palette.data(), 0xFFFF0000u)));
  // The table is a global that later drawing needs, so the pointer goes back before the test ends.
  inversetable = kept;
}

TEST(PanelColours, TranslucentSlotsAreSharedAndFreedWithTheirLastPanel) {
  panelbench b;
  uint8_t first = 0, second = 0;
  const int32_t p = panelwith(4, 4, [&] { first = GRcolourindex(0x80FF0000u); });
  const int32_t q = panelwith(4, 4, [&] {
    second = GRcolourindex(0x80FF0000u);
    GRcolourindex(0x80FF0000u);  // a second use in one panel counts once
  });
  EXPECT_EQ(first, second);
  // Translucent colours take the indices from 246 to 253, so the index less 246 is the slot
  // number.
  ASSERT_GE(first, 246);
  const int32_t slot = first - 246;
  // References count panels, not uses: q asked for the colour twice and adds one. The panel's mask
  // holds one bit for each slot it uses.
  EXPECT_EQ(grcolours.refs[size_t(slot)], 2);
  EXPECT_EQ(grcolours.panelmasks[size_t(p)], 1u << slot);
  // The slot's blend: the colour at alpha 128 / 255 over each palette colour.
  const double a = double(128 * 65536 / 255) / 65536.0;
  const uint32_t below = benchcolour(100);
  auto mix = [&](uint32_t c, uint32_t q) { return uint32_t(std::lround(double(c) * a + double(q) * (1.0 - a))); };
  // A slot is a table from the pixel below to the blended pixel; entry 100 is pure red mixed over
  // palette colour 100, then looked up in the inverse table.
  EXPECT_EQ(dman.translucent[size_t(slot)][100],
            inversetable[inverseindex(mix(255, (below >> 16) & 0xFF), mix(0, (below >> 8) & 0xFF), mix(0, below & 0xFF))]);
  GRclosepanel(p);
  EXPECT_EQ(grcolours.refs[size_t(slot)], 1);
  // q still holds the first slot after p has closed, so a different colour must be given another
  // one.
  const int32_t other = panelwith(4, 4, [&] { GRcolourindex(0x80123456u); });
  EXPECT_NE(grcolours.panelmasks[size_t(other)], 1u << slot);
  GRclosepanel(q);
  EXPECT_EQ(grcolours.refs[size_t(slot)], 0);
  EXPECT_EQ(grcolours.panelmasks[size_t(q)], 0u);
  GRclosepanel(other);
}

TEST(PanelColours, WithEverySlotTakenATranslucentColourIsDrawnOpaque) {
  panelbench b;
  std::vector<uint8_t> got;
  const int32_t p = panelwith(4, 4, [&] {
    // Nine different greys at alpha 0x80. The largest step is 8 x 0x1F = 0xF8, so no channel
    // carries into the next and the alpha stays as it is.
    for (uint32_t i = 0; i < 9; i++) got.push_back(GRcolourindex(0x80000000u | (i * 0x1F1F1Fu)));
  });
  ASSERT_EQ(got.size(), 9u);
  for (int32_t i = 0; i < 8; i++) {
    EXPECT_GE(got[size_t(i)], 246);
    EXPECT_LE(got[size_t(i)], 253);
  }
  // The ninth finds no slot and keeps its colour 0xF8F8F8 with the alpha raised to full.
  const uint32_t ninth = 0xFF000000u | (8 * 0x1F1F1Fu);
  EXPECT_EQ(got[8], inversetable[inverseindex((ninth >> 16) & 0xFF, (ninth >> 8) & 0xFF, ninth & 0xFF)]);
  GRclosepanel(p);
  for (int32_t r : grcolours.refs) EXPECT_EQ(r, 0);
}

TEST(PanelColours, Helpers) {
  struct row {
    const char *what;
    uint32_t got, want;
  } rows[] = {
      {"lighten black", GRlighten(0xFF000000u), 0xFF7F7F7Fu},
      {"lighten keeps alpha", GRlighten(0x40FF0080u), 0x40FF7FBFu},
      {"darken", GRdarken(0x80FF7F03u), 0x807F3F01u},
      {"scale up to white", GRscalecolour(0xFF123456u, 2.0f), 0xFFFFFFFFu},
      {"scale down halves", GRscalecolour(0xFF8081FFu, 0.5f), 0xFF40407Fu},
      {"scale by one", GRscalecolour(0x11223344u, 1.0f), 0x11223344u},
      {"scale toward white", GRscalecolour(0xFF000080u, 1.5f), 0xFF7F7FBFu},
      {"scale alpha", GRscalealpha(0xFF123456u, 0.5f), 0x7F123456u},
      {"half grey", GRhalfgrey(0xFF00FF01u), 0xFF3FBF40u},
  };
  // Lightening goes halfway to 255, so 0x80 becomes 0xBF. A scale above one moves toward white by
  // the part above one: 1.5 takes 0 to 0x7F. Half grey averages with 0x7F, which takes 0xFF to
  // 0xBF and 0x01 to 0x40.
  for (const row &r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(PanelDrawing, BevelledBoxOnlyWhenOpaque) {
  panelbench b;
  const uint32_t flat = 0xFF808080u;
  int32_t opaque = -1, translucent = -1;
  opaque = panelwith(7, 6, [&] {
    GRfillrect(0, 0, 7, 6, 0);
    GRdrawbox(0, 0, 7, 6, 0, 0, 0, 0, flat, 1);
  });
  translucent = panelwith(7, 6, [&] {
    GRfillrect(0, 0, 7, 6, 0);
    GRdrawbox(0, 0, 7, 6, 0, 0, 0, 0, 0x80808080u, 1);
  });
  // The three shades of the bevel: 0x80 in each channel lightens to 0xBF and darkens to 0x40.
  const uint8_t f = GRcolourindex(flat), l = GRcolourindex(GRlighten(flat)), d = GRcolourindex(GRdarken(flat));
  // The bevel: top and left light, bottom and right dark, two pixels each.
  const uint8_t expect[6][7] = {
      {l, l, l, l, l, l, d}, {l, l, l, l, l, d, d}, {l, l, f, f, f, d, d},
      {l, l, f, f, f, d, d}, {l, d, d, d, d, d, d}, {d, d, d, d, d, d, d},
  };
  window *w = grpanels[size_t(opaque)].surface;
  for (int32_t y = 0; y < 6; y++)
    for (int32_t x = 0; x < 7; x++) EXPECT_EQ(windowpixel(w, x, y), expect[y][x]) << x << "," << y;
  // Translucent: one plain fill in its slot.
  window *t = grpanels[size_t(translucent)].surface;
  const uint8_t slot = windowpixel(t, 0, 0);
  // An index from 246 up shows that the box took a translucent slot; the loop then finds that
  // index in each pixel, so there is no bevel.
  EXPECT_GE(slot, 246);
  for (int32_t y = 0; y < 6; y++)
    for (int32_t x = 0; x < 7; x++) EXPECT_EQ(windowpixel(t, x, y), slot);
}

TEST(PanelDrawing, PrintAlignsAndShadows) {
  panelbench b;
  void *file = fontfile();
  GRFONT *font = GRloadfont(file);
  ASSERT_NE(font, nullptr);
  uint8_t green = 0;
  // Each call opens a panel of its own and leaves it open, so the returned windows can be compared
  // with one another afterwards.
  auto printed = [&](int32_t flags) {
    const int32_t p = panelwith(80, 40, [&] {
      GRfillrect(0, 0, 80, 40, 0xFF00FF00u);
      green = GRcolourindex(0xFF00FF00u);
      GRsetfont(font);
      GRsetcolour(0xFFFFFFFFu);
      GRprint(flags, 40, 20, "AB");
    });
    return grpanels[size_t(p)].surface;
  };
  int32_t width = 0, height = 0;
  panelwith(4, 4, [&] {
    GRsetfont(font);
    width = GRtextwidth("AB");
    height = gettextlineheight();
  });
  // With a width of zero the alignment checks below would hold without proving anything.
  ASSERT_GT(width, 0);
  // The flags are bits: 1 centres across, 2 ends the text at x, 4 centres it in height, so 5 does
  // both centrings.
  window *w0 = printed(0), *w1 = printed(1), *w5 = printed(5), *w2 = printed(2);
  const auto plain = inkbox(w0, green), centred = inkbox(w1, green), both = inkbox(w5, green),
             right = inkbox(w2, green);
  ASSERT_GE(plain[0], 0);
  EXPECT_EQ(centred[0], plain[0] - width / 2);
  EXPECT_EQ(centred[1], plain[1]);
  EXPECT_EQ(right[0], plain[0] - width);
  EXPECT_EQ(both[0], centred[0]);
  // The vertical shift is half the line height, not half the height of the inked pixels.
  EXPECT_EQ(both[1], plain[1] - height / 2);
  // The shadow lies one pixel down and right, under the text.
  window *shadowed = printed(0x10);
  const auto shade = inkbox(shadowed, green);
  // Only the right and bottom edges move, each by one pixel; the text itself stays where it was.
  EXPECT_EQ(shade, (std::array<int32_t, 4>{plain[0], plain[1], plain[2] + 1, plain[3] + 1}));
  const window *text = printed(0);
  for (int32_t y = plain[1]; y <= plain[3]; y++)
    for (int32_t x = plain[0]; x <= plain[2]; x++)
      if (windowpixel(const_cast<window *>(text), x, y) != green) {
        // A text pixel that is also covered by the shadow must keep the text's colour, so the
        // shadow has to be drawn first.
        EXPECT_EQ(windowpixel(shadowed, x, y), windowpixel(const_cast<window *>(text), x, y)) << x << "," << y;
      }
  GRfreefont(font);  // and with it the font file
}

TEST(PanelDrawing, EightSoftwareFontsAtMost) {
  panelbench b;
  std::vector<GRFONT *> fonts;
  for (int32_t i = 0; i < 8; i++) {
    fonts.push_back(GRloadfont(fontfile()));
    ASSERT_NE(fonts.back(), nullptr);
    // Slots are handed out from 0 upward, and a font's number leads back to the same font.
    EXPECT_EQ(fonts.back()->slot, i);
    EXPECT_EQ(GRfontat(GRfontnumber(fonts.back())), fonts.back());
  }
  void *ninth = fontfile();
  EXPECT_EQ(GRloadfont(ninth), nullptr);
  // The refused file was not taken over, so the test releases it itself.
  purgememadr(ninth);
  GRfreefont(fonts[3]);
  GRFONT *again = GRloadfont(fontfile());
  ASSERT_NE(again, nullptr);
  // The freed slot is the only gap, so the next font must land in it.
  EXPECT_EQ(again->slot, 3);
  fonts[3] = again;
  for (GRFONT *f : fonts) GRfreefont(f);
  EXPECT_EQ(grcolours.fontmask, 0u);
}

TEST(PanelDrawing, ShapesAndQuadsInSoftware) {
  panelbench b;
  // Value 255 is the clear pixel. Drawn at (1, 1), the rows 7, 255, 8 and 9, 9, 255 leave (2, 1)
  // and (3, 2) showing the green below.
  window *picture = benchsprite(3, 2, {7, 255, 8, 9, 9, 255});
  const int32_t p = panelwith(8, 8, [&] {
    GRfillrect(0, 0, 8, 8, 0xFF00FF00u);
    GRdrawshape(1, 1, picture->base);
    GRdrawquad(4, 4, 7, 4, 7, 7, 4, 7, 0, 0, 0, 0, 0xFFFF0000u);
    GRdrawdisc(0, 0, 0xFFFFFFFFu, 0, 0, 1.0f);  // nothing in software
  });
  window *w = grpanels[size_t(p)].surface;
  const uint8_t green = GRcolourindex(0xFF00FF00u), red = GRcolourindex(0xFFFF0000u);
  EXPECT_EQ(windowpixel(w, 1, 1), 7);
  EXPECT_EQ(windowpixel(w, 2, 1), green);  // clear pixels keep what is below
  EXPECT_EQ(windowpixel(w, 3, 1), 8);
  EXPECT_EQ(windowpixel(w, 3, 2), green);
  EXPECT_EQ(windowpixel(w, 5, 5), red);
  EXPECT_EQ(windowpixel(w, 0, 7), green);
  removewindow(picture);
}

TEST(PanelDrawing, PanelPointAtAnotherScreenSize) {
  panelbench b(800, 600);
  const int32_t p = GRopenpanel(100, 100, 200, 50, recorddraw, nullptr, nullptr, nullptr, 0);
  ASSERT_GE(p, 1);
  int32_t x = 0, y = 0;
  // Placed at (150, 131); a point of the 640 x 480 frame maps into its pixels.
  EXPECT_EQ(GRpanelpoint(p, 130, 110, &x, &y), 0);
  // The scale is 800 / 640 = 1.25. The panel's left edge is 150 / 1.25 = 120 in the frame and its
  // top 131 / 1.25 = 104.8, cut to 104. The point therefore falls at 12.5 and 7.5, cut to 12 and
  // 7.
  EXPECT_EQ(x, int32_t((130 - 120) * 1.25f));
  EXPECT_EQ(y, int32_t((110 - 104) * 1.25f));
}
