// The overlay panel types: the type table, the motions, the panels' texts
// and values, and the draw routines.
#include "present/ovlpanels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "bytes.h"
#include "createw.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/penalty.h"
#include "events/statline.h"
#include "frontend/grdraw.h"
#include "frontend/matchup.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "loadfile.h"
#include "mem.h"
#include "present/overlay.h"
#include "present/ovldraw.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/texgroup.h"
#include "shape.h"
#include "text.h"

// Describes, measures and paints the overlay panels, and loads and frees the fonts, shapes and
// photos they use. A panel type indexes overlaypaneltype, whose row gives place, size, motion and
// draw routine; the routines read live game state, overlayart and the texts in overlaystat.
// overlaystatprepare or a routine itself must fill overlaystat before overlaystatwidth measures
// it. On the software path overlayloadteamart comes before overlayload, which keeps the shapes
// already loaded. On the 3D path the same files are drawn into the levels of one texture group,
// and their page bits must match the level they were drawn to.
overlayartrec overlayart{};
// Variant -1 makes drawstatistics paint nothing until a line has been prepared.
overlaystatrec overlaystat{-1, 1, {}, {}, {}};
overlayshootoutrec overlayshootout{};

namespace {

constexpr GRtransition motion(float x, float y, float z, float a0, float a1, float a2, uint8_t shading, float l0,
                              float l1, float l2, int32_t exponent, float opacity, int32_t duration) {
  return GRtransition{{x, y, z, a0, a1, a2}, shading, {l0, l1, l2}, exponent, opacity, duration, 0.0f, 0.0f};
}

// The row order matters: motionof turns a letter into an index, 'A' to 0 and 'X' to 23, and
// overlaysummarymotion is bound to row 23.
constexpr std::array<GRtransition, overlaymotioncount> builtmotions = {{
    motion(0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 100),                          // A
    motion(-165, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 1.0f, 30),                        // B
    motion(-165, 0, 0, 0, 0, 0, 1, 1, 0, -1, 25, 1.0f, 30),                       // C
    motion(0, 25, 0, 248, 0, 0, 1, 0, 1, -1, 25, 1.0f, 40),                       // D
    motion(0, 25, 0, 248, 0, 0, 1, 0, 1, -1, 25, 1.0f, 40),                       // E
    motion(0, 0, 0, 0, 264, 0, 1, -1, 0, -1, 25, 0.1f, 100),                      // F
    motion(0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 100),                          // G
    motion(0, 0, 4140, -120, 256, -8, 1, -1, 1, -1, 25, 0.1f, 70),                // H
    motion(335, 1505, 7720, -120, 256, -8, 1, 1, 1, -1, 25, 0.2f, 70),            // I
    motion(-1575, -620, 3020, -232, 144, 0, 1, 1, 1, -1, 25, 0.3f, 120),          // J
    motion(0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 30),                           // K
    motion(0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 30),                           // L
    motion(-1380, 525, 3540, -248, -112, 0, 1, 0.4f, -1, -1, 25, 1.0f, 100),      // M
    motion(-255, 0, 0, -248, 0, 0, 1, 0, 1, -1, 25, 0.8f, 70),                    // N
    motion(255, 0, 0, 256, 0, 0, 1, 0, 1, -1, 25, 0.8f, 70),                      // O
    motion(0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 50),                           // P
    motion(0, 0, 0, -256, 0, 0, 1, 0, -1, -1, 25, 0.1f, 50),                      // Q
    motion(0, 0, 0, -256, 0, 0, 1, 0, -1, -1, 25, 0.1f, 50),                      // R
    motion(0, 0, 0, 256, 0, 0, 1, 0, 1, -1, 25, 0.1f, 50),                        // S
    motion(0, 0, 0, 256, 0, 0, 1, 0, 1, -1, 25, 0.1f, 50),                        // T
    motion(630, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 70),                         // U
    motion(-625, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 0.1f, 70),                        // V
    motion(-315, 105, -520, -80, -208, 88, 1, 0.4f, 0, -1, 25, 1.0f, 120),        // W
    motion(1145, 820, 2100, 328, 88, -544, 1, -0.4f, 0.4f, -0.8f, 20, 1.0f, 120),  // X
}};

// Colours of the panels.
constexpr uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u, red = 0xFFFF0000u;
constexpr uint32_t navy = 0xFF0A133Au, greyframe = 0xFF7F7F7Fu, backdrop = 0x7F404040u;

// On the 3D path the shapes are textures of the "Overlays" group.
void drawshape(int32_t x, int32_t y, const void *shape) {
  // Missing art arrives here as null and leaves a gap in the panel, so the callers need no tests
  // of their own.
  if (shape == nullptr) return;
  if (renderabout != nullptr) GRsettexture(overlayart.group);
  GRdrawshape(x, y, shape);
}

void setfont(GRFONT *f) { GRsetfont(f); }

// Text needs the panel fonts: without them (no overlay art loaded) the panels
// show their boxes only.
void print(int32_t flags, int32_t x, int32_t y, uint32_t colour, const char *text) {
  if (overlayart.small == nullptr && overlayart.big == nullptr) return;
  // Sets the colour but not the font: the text comes out in the font the caller last chose with
  // setfont.
  GRsetcolour(colour);
  GRprint(flags, x, y, text);
}

// Measures by selecting f and leaves it selected, so a caller must choose its own font again
// before printing. A missing font measures 0, which lets the width formulas fall back to their
// minimum.
int32_t widthin(GRFONT *f, const char *text) {
  if (f == nullptr) return 0;
  setfont(f);
  return GRtextwidth(text);
}

int32_t score(int32_t side) { return teams[size_t(side & 1)].goals; }

// Reads a signed 16-bit value of a side's statistics; the second side's block starts 58 bytes
// after the first. Through the cast 0xFFFF reads as -1.
int32_t eventword(int32_t side, int32_t offset) {
  return int16_t(gdget16(gd_stats + (side == 0 ? 0 : 58) + offset));
}

// Copies a text field of a roster entry into one of eight rotating buffers. Up to eight results
// can be used together, as in one snprintf call with several names; the ninth call overwrites the
// first.
const char *rostertext(int32_t side, int32_t slot, int32_t offset, int32_t size) {
  static std::array<std::array<char, 17>, 8> ring{};
  static int32_t at = 0;
  std::array<char, 17> &out = ring[size_t(at++ & 7)];
  out.fill(0);
  // Slots outside 0 to 19 give an empty text. drawfaceoff relies on this when it passes -1 for a
  // missing player.
  if (slot < 0 || slot >= 20) return out.data();
  const int32_t base = teamblock(side) + team_rosters + rosterentrysize * slot + offset;
  // Copying stops after 16 characters, so the seventeenth byte stays the zero from fill even when
  // the field has no terminator.
  for (int32_t i = 0; i < size && i < 16 && gamedata[size_t(base + i)] != 0; i++) out[size_t(i)] = char(gamedata[size_t(base + i)]);
  return out.data();
}

const char *firstname(int32_t side, int32_t slot) { return rostertext(side, slot, 8, 16); }
const char *lastname(int32_t side, int32_t slot) { return rostertext(side, slot, 24, 16); }

// The energy bar of a side's current line in an inset.
void energybar(int32_t x, int32_t y, int32_t side, int32_t line) {
  // Scales 4096 to the 56 pixels left inside the 60-wide inset after its two 2-pixel edges: an
  // energy of 2048 gives 28, which overlayenergycolour shows in yellow.
  const int32_t e = std::clamp(getlineenergy(side, line) * 56 / 4096, 0, 56);
  overlayinset(x, y, 60, 12);
  GRfillrect(x + 2, y + 2, e, 8, overlayenergycolour(e));
}

// The team box: a field in the team's colour with its small logo.
void teambox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t side) {
  GRfillrect(x, y, w, h, teamcolour(side));
  drawshape(x + 4, y + 4, overlayart.smalllogo[size_t(side & 1)]);
}

const char *linename(int32_t line, int32_t base03, int32_t base45, int32_t base6) {
  if (line < 4) return overlaytext(base03 + line);
  if (line < 6 || base6 < 0) return overlaytext(base45 + line);
  return overlaytext(base6 + line);
}

// ---- the draw routines ------------------------------------------------------------

void drawclock(int32_t mode, bool panels) {
  // Bit 0 asks for the whole panel. Without it just the field behind the clock is filled and the
  // time printed again; names, scores and period are not redrawn, so a change in them needs a call
  // with the bit set.
  if ((mode & 1) != 0) {
    if (panels) {
      overlaypaneldark(0, 0, 144, 69);
    } else {
      GRfillrect(0, 0, 144, 69, backdrop);
    }
    setfont(overlayart.small);
    // Side 1 takes the upper row, and the scores below follow the same order.
    print(0, 27, 22, white, overlayteamtext(1, 1));
    print(0, 27, 47, white, overlayteamtext(0, 1));
    char n[16];
    snprintf(n, sizeof n, "%d", score(1));
    print(0, 71, 22, white, n);
    snprintf(n, sizeof n, "%d", score(0));
    print(0, 71, 47, white, n);
    drawshape(4, 4, overlayart.makersmall);
    print(2, 140, 1, red, overlaytext(overlayperiodtext(mstate.period)));
  } else {
    GRfillrect(96, 35, 46, 16, panels ? 0xFF202020u : backdrop);
  }
  setfont(overlayart.big);
  print(1, 116, 35, white, overlayclocktext());
}

void drawtype0(int32_t mode, int32_t) { drawclock(mode, true); }
void drawtype1(int32_t mode, int32_t) { drawclock(mode, false); }

void drawpowerplay(int32_t, int32_t) {
  const int32_t side = overlaypowerplayside();
  overlaypanellight(0, 0, 212, 48);
  teambox(0, 0, 76, 48, side);
  setfont(overlayart.small);
  print(0, 79, 2, black, overlayteamtext(side, 1));
  print(0, 79, 26, black, overlaytext(143));
  GRfillrect(150, 12, 58, 24, black);
  setfont(overlayart.big);
  // The powerplay clock shares formatclock's static buffer, so it is printed at once.
  print(1, 179, 16, white, formatclock(powerplaytimeleft()));
}

// Gives type 3 a routine to call although it has nothing to paint.
void drawnothing(int32_t, int32_t) {}

void drawlineenergy(int32_t, int32_t value) {
  // The side travels in bit 0 of the value; the line is read live, so a redraw shows the line now
  // on the ice.
  const int32_t side = value & 1, line = teams[size_t(side)].line;
  overlaypanellight(0, 0, 210, 48);
  teambox(0, 0, 76, 48, side);
  setfont(overlayart.small);
  char t[96];
  snprintf(t, sizeof t, "%s %s", overlayteamtext(side, 1), overlaytext(144));
  print(0, 79, 2, black, t);
  const int32_t name = line < 8 ? 116 + (line & 3) : 120 + (line - 8);
  print(0, 79, 26, black, overlaytext(name));
  energybar(148, 30, side, line);
}

void drawgoalie(int32_t, int32_t value) {
  const int32_t side = value & 1;
  const int32_t w = overlaypaneltype[size_t(6 + side)].w;
  overlaypanellight(0, 0, w, 28);
  setfont(overlayart.small);
  // Texts 580 and 581 are for a pulled goalie of side 0 and 1, 582 and 583 for one in place.
  // overlaypanelwidth makes the same choice to size the box, so both must change together.
  const int32_t n = 580 + side + (goaliepulled(side) ? 0 : 2);
  print(5, w / 2, 14, black, overlaytext(n));
}

void drawlinechange(int32_t, int32_t value) {
  const int32_t side = value & 1, line = teams[size_t(side)].line;
  overlaypanellight(0, 0, 156, 48);
  teambox(0, 0, 76, 48, side);
  setfont(overlayart.small);
  print(1, 122, 2, black, linename(line, 116, 112, 110));
  energybar(94, 30, side, line);
}

void drawscorebar(int32_t, int32_t) {
  overlaypaneldark(0, 0, 470, 94);
  drawsegbar(0, 0, 94, &stripebars[stripeaway1]);
  // The second bar is mirrored from the right edge at 470, which puts side 1's stripe on the left
  // and side 0's on the right.
  drawsegbarrev(470, 0, 94, &stripebars[stripehome1]);
  drawshape(20, 0, overlayart.biglogo[1]);
  drawshape(20, 34, overlayart.biglogo[0]);
  setfont(overlayart.big);
  print(0, 106, 0, white, overlayteamtext(1, 2));
  print(0, 106, 34, white, overlayteamtext(0, 2));
  char n[16];
  snprintf(n, sizeof n, "%d", score(1));
  print(0, 350, 0, white, n);
  snprintf(n, sizeof n, "%d", score(0));
  print(0, 350, 34, white, n);
  setfont(overlayart.small);
  // The period counts as ended when play is stopped and no seconds are left; a stoppage with time
  // on the clock does not.
  const bool ended = (mstate.playflags[0] & pf_stopped) != 0 && mstate.secondsleft <= 0;
  // Periods 0 to 2 show texts 145 to 147 while they run. After the end of one, and from period 3
  // on, text 132 is shown.
  const int32_t text = mstate.period < 3 && !ended ? 145 + mstate.period : 132;
  print(0, 106, 67, white, overlaytext(text));
  print(0, 350, 67, white, formatclock(mstate.secondsleft));
}

// Maps a one-line panel type to its text number. drawoneline and overlaypanelwidth both call it,
// so the box is measured with the words that are printed.
int32_t onelinetext(int32_t type) {
  switch (type) {
    case 11: return 148;
    case 12: return 149;
    case 13: return 150;
    case 14: return 21;
    case 15: return 151;
    case 16: return 152;
    default: return 154;
  }
}

void drawoneline(int32_t, int32_t value) {
  // Here the value carries the panel type, because one routine serves several rows of the table.
  // The clamp keeps the index within the one-line range.
  const int32_t type = std::clamp(value, 11, 20);
  const int32_t w = overlaypaneltype[size_t(type)].w;
  overlaypanellight(0, 0, w, 28);
  setfont(overlayart.small);
  print(5, w / 2, 14, black, overlaytext(onelinetext(type)));
}

void drawdebug(int32_t, int32_t) {
  overlaypanellight(0, 0, 200, 50);
  setfont(overlayart.small);
  print(5, 100, 25, black, "DEBUG INFORMATION");
}

// Cells 0 to 2 form the upper row and 3 to 5 the lower one, so column c prints cells c and c + 3.
// One column is left-aligned at 106; two or three are centred in the e pixels that start near x =
// 100.
void drawstatcells(int32_t e) {
  setfont(overlayart.small);
  const int32_t columns = std::clamp(overlaystat.columns, 1, 3);
  for (int32_t c = 0; c < columns; c++) {
    int32_t x = 106, flags = 0;
    if (columns == 2) {
      // Half a column's width, rounded: e = 300 gives 75, so the two centres fall at 173 and 323.
      const int32_t h = (e + 2) / 4;
      x = (2 * c + 1) * h + 98;
      flags = 1;
    } else if (columns == 3) {
      // The same for three columns: e = 360 gives 60 and centres at 158, 278 and 398.
      const int32_t h = (e + 3) / 6;
      x = (2 * c + 1) * h + 98;
      flags = 1;
    }
    print(flags, x, 66, white, overlaystat.cells[size_t(c)].data());
    print(flags, x, 88, white, overlaystat.cells[size_t(c + 3)].data());
  }
}

// e is the width of the text part from overlaystatwidth; the 100 pixels before it hold the logo
// and stripe. Later fills cover parts of earlier ones, so the order of the calls makes the
// picture.
void drawoneteam(int32_t side, bool goalie, int32_t e) {
  GRfillrect(0, 0, e + 100, 112, greyframe);
  drawsegbar(0, 32, 80, &stripebars[side == 0 ? stripehome1 : stripeaway1]);
  GRfillrect(50, 0, e + 50, 36, teamcolour(side));
  overlaypanellight(50, 36, e + 50, 28);
  GRfillrect(100, 64, e, 48, teamcolour(side));
  drawshape(0, 0, overlayart.biglogo[size_t(side)]);
  if (goalie) {
    // The photo goes first and the frame on top at the same place, just right of the text part.
    drawshape(e + 100, 0, overlayart.photo[size_t(side)]);
    drawshape(e + 100, 0, overlayart.frame[size_t(side)]);
  }
  setfont(overlayart.big);
  print(0, 106, 3, white, overlaystat.header);
  setfont(overlayart.small);
  print(0, 106, 40, black, overlaystat.title);
  drawstatcells(e);
}

void drawstatistics(int32_t, int32_t) {
  const int32_t v = overlaystat.variant;
  if (v < 0) return;
  if (v == 34) {
    // Both teams side by side, the home team on the left.
    GRfillrect(0, 0, 540, 112, greyframe);
    // Both names must fit in 157 pixels for the big font to be used, so the two headings share one
    // size.
    const bool big = widthin(overlayart.big, overlayteamtext(0, 2)) <= 157 &&
                     widthin(overlayart.big, overlayteamtext(1, 2)) <= 157;
    for (int32_t side = 0; side < 2; side++) {
      const int32_t x = side * 270;
      GRfillrect(x, 0, 270, 36, teamcolour(side));
      drawshape(x + 4, 2, overlayart.smalllogo[size_t(side)]);
      // Chosen again in each pass, since the measuring above and the small texts below change the
      // current font.
      setfont(big ? overlayart.big : overlayart.small);
      print(0, x + 50, 3, white, overlayteamtext(side, 2));
      overlaypanellight(x, 36, 270, 28);
      setfont(overlayart.small);
      print(0, x + 10, 40, black, overlaytext(343 + side));
      GRfillrect(x, 64, 270, 48, teamcolour(side));
      print(1, x + 70, 66, white, overlaystat.cells[size_t(side * 2)].data());
      print(1, x + 200, 66, white, overlaystat.cells[size_t(side * 2 + 1)].data());
    }
    return;
  }
  // Variants from 100 up come from overlaystatpanel: 100 and 101 are side 0's two goalie slots,
  // 102 and 103 side 1's. Those get the photo as well.
  const int32_t side = (v == 1 || v == 102 || v == 103) ? 1 : 0;
  drawoneteam(side, v >= 100, overlaystatwidth());
}

void drawlineup(int32_t, int32_t value) {
  // Bit 0 is the side and a value from 256 up asks for the forwards: 257 shows the forwards of
  // side 1, 1 its defence.
  const int32_t side = value & 1;
  const bool forwards = value >= 256;
  overlaypanellight(0, 0, 600, 220);
  drawsegbar(0, 0, 220, &stripebars[side == 0 ? stripehome1 : stripeaway1]);
  GRfillrect(60, 0, 540, 36, teamcolour(side));
  drawshape(0, 0, overlayart.biglogo[size_t(side)]);
  setfont(overlayart.big);
  print(1, 325, 3, white, overlayteamtext(side, 0));
  setfont(overlayart.small);
  print(1, 325, 40, black, overlaytext(forwards ? 232 : 233));
  // Each byte is a roster slot: twelve bytes for four rows of three, then six for three rows of
  // two. The second name of the last pair is byte 12 + 2 * 2 + 1 = 17. A slot of 20 or more prints
  // as an empty name.
  const uint8_t *lines = &gamedata[size_t(teamblock(side) + team_lines)];
  if (forwards) {
    static constexpr int32_t xs[3] = {182, 350, 518};
    for (int32_t c = 0; c < 3; c++) print(1, xs[c], 74, black, overlaytext(234 + c));
    for (int32_t k = 0; k < 4; k++)
      for (int32_t c = 0; c < 3; c++) print(1, xs[c], 102 + 28 * k, black, lastname(side, lines[k * 3 + c]));
  } else {
    static constexpr int32_t xs[2] = {240, 460};
    print(1, xs[0], 74, black, overlaytext(234));
    print(1, xs[1], 74, black, overlaytext(236));
    for (int32_t k = 0; k < 3; k++)
      for (int32_t c = 0; c < 2; c++) print(1, xs[c], 110 + 38 * k, black, lastname(side, lines[12 + k * 2 + c]));
  }
}

void drawintroduction(int32_t, int32_t) {
  // The width was fitted to these texts by overlaypanelwidth; the last 100 pixels are kept for the
  // board shape.
  const int32_t w = overlaypaneltype[22].w;
  overlaypanellight(0, 0, w, 112);
  drawshape(0, 0, overlayart.banner1);
  drawshape(50, 0, overlayart.banner2);
  drawshape(w - 100, 40, overlayart.board99);
  char t[fmttextlimit];
  fmttext(t, sizeof t, overlaytext(127), "ss", overlayteamtext(1, 2), overlayteamtext(0, 2));
  setfont(overlayart.small);
  print(0, 106, 40, black, t);
  print(0, 106, 66, white, overlayteamtext(0, 3));
  print(0, 106, 88, white, overlayteamtext(0, 4));
  setfont(overlayart.big);
  print(2, w - 4, 2, red, overlaytext(128));
}

// Prints a number whose right edge is x. For 17 the '7' ends at x, x moves left by its width, and
// the '1' ends there.
void drawscoredigits(int32_t x, int32_t y, int32_t value) {
  char digits[12];
  snprintf(digits, sizeof digits, "%d", value);
  // Right-aligned: the digits from the last, each in the font holding it.
  for (int32_t i = int32_t(strlen(digits)) - 1; i >= 0; i--) {
    const char d[2] = {digits[i], 0};
    // Digits 0 to 4 are taken from one font file and 5 to 9 from the other, so a number can change
    // fonts between digits.
    GRFONT *font = digits[i] <= '4' ? overlayart.digitslow : overlayart.digitshigh;
    if (font == nullptr) return;
    setfont(font);
    // Measured while this digit's font is current, because the two fonts need not have equal
    // widths.
    const int32_t w = GRtextwidth(d);
    GRsetcolour(white);
    GRprint(2, x, y, d);
    x -= w;
  }
}

void drawintermission(int32_t, int32_t) {
  constexpr int32_t w = 500;
  overlaypanellight(0, 0, w, 306);
  for (int32_t row = 0; row < 2; row++) {
    const int32_t side = 1 - row;  // away on top
    const int32_t y = 64 + 108 * row;
    GRfillrect(8, y, w - 16, 100, teamcolour(side));
    // Four shapes at steps of 125 span the panel's 500 pixels.
    for (int32_t i = 0; i < 4; i++) drawshape(0 + 125 * i, y + 36, overlayart.bars[size_t(side)][size_t(i)]);
    setfont(overlayart.small);
    print(0, 12, y + 4, white, overlayclubname(gdget8(teamblock(side) + team_id) & 0x3F));
    drawscoredigits(w - 12, y + 28, score(side));
  }
  setfont(overlayart.big);
  char t[fmttextlimit];
  // Before any period has been played, and in a shootout, there is no period to name, so a fixed
  // title is used.
  if (gamekind() == gk_shootout || mstate.periodsplayed == 0) {
    snprintf(t, sizeof t, "%s", overlaytext(508));
  } else {
    // Periods past index 3 share the fourth name: period 5 gives text 129 + 3 = 132.
    fmttext(t, sizeof t, overlaytext(142), "s", overlaytext(129 + std::min<int32_t>(mstate.period, 3)));
  }
  print(1, w / 2, 4, black, t);
  setfont(overlayart.small);
  print(1, w / 2, 38, black, overlayteamtext(0, 3));
  print(1, w / 2, 282, black, overlayteamtext(0, 4));
  drawshape(w - 110, 4, overlayart.boardzq);
}

// One goal entry of the game data, unpacked. An assist of 255 means there was none.
struct goalentry {
  int32_t minutes, seconds, flags, team, scorer, assist1, assist2;
};

// Collects the goals of the current period in stored order and returns their number. The output
// has room for all 256 stored entries, so it cannot overflow.
int32_t periodgoals(std::array<goalentry, 256> &out) {
  const int32_t period = std::min<int32_t>(mstate.period, 3);
  int32_t n = 0;
  for (int32_t i = 0; i < 256; i++) {
    const int32_t e = gd_stats + 644 + 8 * i;
    // An entry is in use when bit 0x20 of its flags is set; the others may hold anything and are
    // skipped.
    if ((gdget8(e + 3) & 0x20) == 0 || gdget8(e + 2) != period) continue;
    out[size_t(n++)] = {gdget8(e), gdget8(e + 1), gdget8(e + 3), gdget8(e + 4) & 1, gdget8(e + 5), gdget8(e + 6),
                        gdget8(e + 7)};
  }
  return n;
}

void drawsummary(int32_t, int32_t page) {
  overlaypanellight(0, 0, 480, 390);
  drawshape(4, 4, overlayart.biglogo[1]);
  drawshape(476 - 60, 4, overlayart.biglogo[0]);
  const int32_t period = std::min<int32_t>(mstate.period, 3);
  char t[fmttextlimit];
  fmttext(t, sizeof t, overlaytext(133), "s", overlaytext(129 + period));
  setfont(overlayart.big);
  print(1, 240, 4, black, t);
  setfont(overlayart.small);
  print(1, 240, 34, black, overlaytext(442));
  // The shots table.
  print(0, 20, 60, black, overlaytext(134));
  static constexpr int32_t xs[4] = {208, 266, 330, 416};
  static constexpr int32_t heads[4] = {135, 136, 137, 139};
  for (int32_t c = 0; c < 4; c++) print(1, xs[c], 60, black, overlaytext(heads[c]));
  for (int32_t row = 0; row < 2; row++) {
    const int32_t side = 1 - row, y = 82 + 22 * row;
    print(0, 20, y, black, overlayteamtext(side, 2));
    char n[16];
    // Columns of periods not yet reached stay blank, and there are just three, so shots of a later
    // period have no column of their own. The total comes from a separate word and is not summed
    // from these.
    for (int32_t p = 0; p < 3 && p <= period; p++) {
      snprintf(n, sizeof n, "%d", gdget8(gd_stats + (side == 0 ? 0 : 58) + 54 + p));
      print(1, xs[p], y, black, n);
    }
    snprintf(n, sizeof n, "%d", eventword(side, 0));
    print(1, xs[3], y, black, n);
  }
  std::array<goalentry, 256> goals;
  const int32_t count = periodgoals(goals);
  // Three goals fit a page. With five goals, page 1 starts at entry 3 and shows entries 3 and 4; a
  // negative page shows the first.
  const int32_t first = 3 * std::max(page, 0);
  // Covers both a period without goals and a page past the last one; either prints text 141 in
  // place of the list.
  if (first >= count) {
    print(1, 240, 160, black, overlaytext(141));
    return;
  }
  for (int32_t i = first; i < count && i < first + 3; i++) {
    const goalentry &g = goals[size_t(i)];
    const int32_t y = 150 + 60 * (i - first);
    print(0, 20, y, black, overlayteamtext(g.team, 1));
    char line[fmttextlimit];
    snprintf(line, sizeof line, "%s", lastname(g.team, g.scorer));
    // The flag bits are tested in the order 1, 2, 4 and the first one set decides the note, so a
    // goal gets at most one.
    if ((g.flags & 1) != 0) {
      snprintf(line + strlen(line), sizeof line - strlen(line), " (%s)", overlaytext(271));
    } else if ((g.flags & 2) != 0) {
      snprintf(line + strlen(line), sizeof line - strlen(line), " (%s)", overlaytext(272));
    } else if ((g.flags & 4) != 0) {
      snprintf(line + strlen(line), sizeof line - strlen(line), " %s", overlaytext(455));
    }
    print(0, 90, y, black, line);
    // A lone assist is looked for in the first place; without one there the text for an unassisted
    // goal is printed.
    if (g.assist1 != 255 && g.assist2 != 255) {
      snprintf(line, sizeof line, "(%s,%s)", lastname(g.team, g.assist1), lastname(g.team, g.assist2));
    } else if (g.assist1 != 255) {
      snprintf(line, sizeof line, "(%s)", lastname(g.team, g.assist1));
    } else {
      snprintf(line, sizeof line, "%s", overlaytext(140));
    }
    print(0, 90, y + 22, black, line);
    // The entry holds the time left on the clock, while the list shows time played. In a period of
    // 1200 seconds a goal at 5:30 left gives 1200 - 330 = 870, printed as 14:30. The max keeps a
    // time longer than the period at 0:00.
    const int32_t left = g.minutes * 60 + g.seconds;
    print(2, 460, y, black, formatclock(std::max(periodlength() - left, 0)));
  }
}

void drawfighter(int32_t mode, int32_t value, int32_t f) {
  const bool mirrored = f == 1;
  // A reference, because drawing also advances the flash: each draw that passes the tests below
  // lowers a running counter by one.
  int32_t &counter = overlayfight.flash[size_t(f)];
  if (overlayfight.fighter[size_t(f)] == nullptr) return;
  // On the software path a refresh without bit 0 has nothing to change while the panel is steady.
  // The 3D path draws the panel on every call.
  if ((mode & 1) == 0 && counter == 0 && renderabout == nullptr) return;
  (void)value;
  const actor *a = overlayfight.fighter[size_t(f)];
  const int32_t side = a->ownteam & 1;
  // The second fighter's panel is the mirror image: its logo box is at 184 instead of 0, and the
  // name and team text swap their alignment.
  const int32_t bx = mirrored ? 0 : 48, lx = mirrored ? 0 : 44, tx = mirrored ? 184 : 0;
  GRfillrect(tx, 0, 48, 48, greyframe);
  overlaypanellight(lx, 0, 188, 48);
  overlayinset(bx + 4, 30, 108, 14);
  GRfillrect(mirrored ? 4 : 48, 0, 184, 26, teamcolour(side));
  setfont(overlayart.small);
  const int32_t slot = a->rosterslot;
  char name[40];
  snprintf(name, sizeof name, "%s %s", firstname(side, slot), lastname(side, slot));
  print(mirrored ? 2 : 0, mirrored ? 180 : 52, 4, white, name);
  print(mirrored ? 0 : 2, mirrored ? 8 : 226, 30, black, overlayteamtext(side, 1));
  drawshape(tx + 4, 4, overlayart.smalllogo[size_t(side)]);
  const int32_t bar = overlayfightbar(f);
  const int32_t x0 = bx + 6;
  GRfillrect(x0, 32, bar, 10, overlaystaminacolour(bar));
  // The red piece continues the bar to the right and shows the stamina just lost. It is gone for
  // the last three counts of the flash.
  if (counter > 3) GRfillrect(x0 + bar, 32, overlayfightpiece(f), 10, red);
  // When the flash runs out, the shown stamina catches up with the current one, so the next blow's
  // red piece starts from here.
  if (counter != 0 && --counter == 0) overlayfight.shown[size_t(f)] = actorwork32(a, aw_fighthealth);
}

void drawfighter1(int32_t mode, int32_t value) { drawfighter(mode, value, 0); }
void drawfighter2(int32_t mode, int32_t value) { drawfighter(mode, value, 1); }

void drawfaceoff(int32_t, int32_t) {
  // The side taking the face-off: its centre (position 1) and the other's.
  const int32_t side = overlaystat.variant == 1 ? 1 : 0;
  // Actor numbers from 32 up mean that nobody holds the position. They are turned into slot -1
  // below, which prints empty names.
  const int32_t centre = teams[size_t(side)].positionactor[1], other = teams[size_t(1 - side)].positionactor[1];
  const int32_t slot = centre < 32 ? actors[size_t(centre)].rosterslot : -1;
  const int32_t otherslot = other < 32 ? actors[size_t(other)].rosterslot : -1;
  char letter = positionletter(centre < 32 ? actors[size_t(centre)].position : 1);
  // This panel borrows the one-team layout, so it replaces the header, title and cells in
  // overlaystat. That must be finished before overlaystatwidth measures them.
  snprintf(overlaystat.header, sizeof overlaystat.header, "%s %s - %c", firstname(side, slot), lastname(side, slot),
           char(std::toupper(uint8_t(letter))));
  snprintf(overlaystat.title, sizeof overlaystat.title, "%s", overlayteamtext(side, 2));
  char names[64];
  snprintf(names, sizeof names, "%s %s", firstname(1 - side, otherslot), lastname(1 - side, otherslot));
  for (char &c : names) c = char(std::toupper(uint8_t(c)));
  overlaystat.cells = {};
  fmttext(overlaystat.cells[0].data(), overlaystat.cells[0].size(), overlaytext(563), "s", names);
  overlaystat.columns = 1;
  drawoneteam(side, false, overlaystatwidth());
}

void drawreview(int32_t, int32_t) {
  overlaypanellight(0, 0, 340, 50);
  setfont(overlayart.big);
  print(5, 170, 25, black, overlaytext(604));
}

void drawstoryline(int32_t, int32_t) {
  const auto &c = overlaystat.cells;
  // If the first two cells both begin with 'A', nothing is painted, not even the background.
  if (c[0][0] == 'A' && c[1][0] == 'A') return;
  GRfillrect(0, 0, 220, 24, navy);
  drawshape(4, 2, overlayart.makersmall);
  overlaypanellight(0, 24, 150, 44);
  overlaypanellight(0, 68, 150, 44);
  setfont(overlayart.small);
  print(0, 10, 34, black, c[0].data());
  print(0, 10, 78, black, c[1].data());
  for (int32_t i = 0; i < 3; i++) {
    overlaypaneldark(150, 24 + 29 * i, 70, 29);
    // The right-hand column takes cells 3 to 5 from top to bottom; cell 2 is not used here.
    print(1, 185, 30 + 29 * i, white, c[size_t(3 + i)].data());
  }
}

void drawshootout(int32_t, int32_t) {
  const int32_t w = overlaypaneltype[30].w;
  overlaypanellight(0, 0, w, 112);
  drawshape(0, 0, overlayart.banner1);
  drawshape(50, 0, overlayart.banner2);
  setfont(overlayart.small);
  // Limited to 32, the number of shots looked at for each side.
  const int32_t turns = std::clamp(overlayshootout.turns, 0, 32);
  // From ten turns on, one column headed T replaces the five numbered ones and shows the shot at
  // index turns - 1.
  const bool single = turns >= 10;
  const int32_t columns = single ? 1 : 5;
  for (int32_t c = 0; c < columns; c++) {
    char head[4];
    snprintf(head, sizeof head, single ? "T" : "%d", c + 1);
    print(1, 200 + 36 * c + 18, 16, black, head);
  }
  // With five columns this is 200 + 180 + 30 = 410. overlaypanelwidth counts the same 180 and 30,
  // so a change of column width has to be made in both.
  const int32_t totalx = 200 + 36 * columns + 30;
  print(0, totalx, 16, black, overlaytext(817));
  for (int32_t row = 0; row < 2; row++) {
    const int32_t side = row, y = row == 0 ? 40 : 76;
    print(0, 10, y, black, overlayteamtext(side, 2));
    int32_t goals = 0;
    // The total runs over all 32 shots, including those that have no column on the panel.
    for (int32_t t = 0; t < 32; t++) goals += overlayshootout.shots[size_t(side)][size_t(t)] == 1 ? 1 : 0;
    for (int32_t c = 0; c < columns; c++) {
      const int32_t t = single ? turns - 1 : c;
      const int8_t shot = t >= 0 && t < 32 ? overlayshootout.shots[size_t(side)][size_t(t)] : int8_t(-1);
      // A negative entry is a shot not taken and leaves its place blank; 0 is printed for a miss.
      if (shot < 0) continue;
      print(1, 200 + 36 * c + 18, y, shot == 1 ? white : red, shot == 1 ? "1" : "0");
    }
    char n[12];
    snprintf(n, sizeof n, "%d", goals);
    print(0, totalx, y, black, n);
  }
}

// A constant copy beside the writable overlaymotions, from which overlayresettypes restores the
// values.
constexpr std::array<GRtransition, overlaymotioncount> initialmotions = builtmotions;

}  // namespace

std::array<GRtransition, overlaymotioncount> overlaymotions = initialmotions;
// Stays valid through a reset, because overlayresettypes assigns into the same array.
GRtransition &overlaysummarymotion = overlaymotions[23];

// The character at position i is the motion of panel type i, and '-' means none: type 0 moves by
// G, type 24 by X, type 29 by nothing.
const char overlaymotionletters[overlaypanelcount + 1] = "GAPPQRUVTSJBCFIED--K-UMWXONIH-L";

namespace {

// Returns a pointer into the writable motions, so a change there reaches the table rows without a
// rebuild. Letters are not checked, so each must stand for a row of the motion table.
const GRtransition *motionof(char letter) {
  return letter == '-' ? nullptr : &overlaymotions[size_t(letter - 'A')];
}

std::array<overlaypanelrow, overlaypanelcount> buildtable() {
  struct geometry {
    int16_t x, y, w, h;
    GRdrawroutine draw;
  };
  // Row i belongs to panel type i. The draw routines and overlaypanelwidth use fixed type numbers,
  // so inserting a row would shift them all.
  static constexpr geometry rows[overlaypanelcount] = {
      {496, 0, 144, 69, drawtype0},     {10, 10, 144, 69, drawtype1},      {400, 10, 212, 48, drawpowerplay},
      {50, 10, 200, 150, drawnothing},  {420, 10, 210, 48, drawlineenergy}, {10, 10, 210, 48, drawlineenergy},
      {440, 110, 200, 28, drawgoalie},  {10, 110, 200, 28, drawgoalie},    {320, 10, 156, 48, drawlinechange},
      {10, 10, 156, 48, drawlinechange}, {20, 370, 470, 94, drawscorebar},  {10, 90, 230, 28, drawoneline},
      {10, 90, 230, 28, drawoneline},   {10, 90, 230, 28, drawoneline},    {10, 90, 230, 28, drawoneline},
      {10, 90, 240, 28, drawoneline},   {10, 90, 230, 28, drawoneline},    {10, 90, 230, 28, drawoneline},
      {0, 150, 200, 50, drawdebug},     {10, 360, 540, 112, drawstatistics}, {10, 90, 130, 28, drawoneline},
      {20, 240, 600, 220, drawlineup},  {20, 360, 440, 112, drawintroduction}, {70, 60, 500, 306, drawintermission},
      {70, 40, 480, 390, drawsummary},  {5, 20, 232, 48, drawfighter1},    {335, 20, 232, 48, drawfighter2},
      {10, 360, 540, 112, drawfaceoff}, {150, 200, 340, 50, drawreview},   {10, 380, 220, 112, drawstoryline},
      {10, 360, 536, 112, drawshootout},
  };
  std::array<overlaypanelrow, overlaypanelcount> t{};
  for (int32_t i = 0; i < overlaypanelcount; i++) {
    const geometry &g = rows[i];
    t[size_t(i)] = {g.x, g.y, g.w, g.h, motionof(overlaymotionletters[i]), g.draw};
  }
  return t;
}

}  // namespace

// Built on the first call, so the initialiser of overlaypaneltype below can already use it.
const std::array<overlaypanelrow, overlaypanelcount> &overlaypaneldefaults() {
  static const std::array<overlaypanelrow, overlaypanelcount> table = buildtable();
  return table;
}

// The working copy, in which places and widths can be changed; the defaults stay as they were.
std::array<overlaypanelrow, overlaypanelcount> overlaypaneltype = overlaypaneldefaults();

void overlayresettypes() {
  overlaymotions = initialmotions;
  overlaypaneltype = overlaypaneldefaults();
}

// Gives the width a panel needs for its present texts and changes no table. It must be called
// after the fonts and texts are loaded, as an absent font measures 0, and it leaves another font
// selected.
int32_t overlaypanelwidth(int32_t type, int32_t value) {
  if (type < 0 || type >= overlaypanelcount) return 0;
  // Taken from the defaults and not the working table, so a width fitted earlier cannot become the
  // new minimum.
  const int32_t base = overlaypaneldefaults()[size_t(type)].w;
  switch (type) {
    case 6:
    case 7: {
      const int32_t side = value & 1;
      return widthin(overlayart.small, overlaytext(580 + side + (goaliepulled(side) ? 0 : 2))) + 16;
    }
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    // The 16 gives 8 pixels on each side of the centred text. Type 17 is not in this list and
    // keeps its table width.
    case 20: return widthin(overlayart.small, overlaytext(onelinetext(type))) + 16;
    case 22: {
      char t[fmttextlimit];
      fmttext(t, sizeof t, overlaytext(127), "ss", overlayteamtext(1, 2), overlayteamtext(0, 2));
      int32_t w = std::max(332, widthin(overlayart.small, t) + 16);
      w = std::max(w, widthin(overlayart.small, overlayteamtext(0, 3)) + 16);
      w = std::max(w, widthin(overlayart.small, overlayteamtext(0, 4)) + 16);
      // The 100 is the room for the board shape at the right, so this panel is never narrower than
      // 432.
      return w + 100;
    }
    case 30: {
      int32_t names = std::max(widthin(overlayart.small, overlayteamtext(0, 2)),
                               widthin(overlayart.small, overlayteamtext(1, 2)));
      // Adds up the layout of drawshootout: the columns from 200 on, five of 36, a gap of 30 and
      // the heading of the totals. A heading 200 wide with short names gives 200 + 180 + 30 + 200
      // + 16 = 626, which wins over the table's 536.
      return std::max(base, std::max(10 + names + 16, 200) + 180 + 30 + widthin(overlayart.small, overlaytext(817)) + 16);
    }
    default: return base;
  }
}

const char *overlaytext(int32_t n) { return gettext(0, n); }

// Copies one of five fixed-size fields of a team's text block; n picks the field and other numbers
// give an empty text. Eight buffers rotate, so a result lasts for seven further calls.
const char *overlayteamtext(int32_t side, int32_t n) {
  static constexpr std::array<int32_t, 5> offsets = {0, 28, 35, 56, 90};
  static constexpr std::array<int32_t, 5> sizes = {28, 7, 21, 34, 20};
  static std::array<std::array<char, 36>, 8> ring{};
  static int32_t at = 0;
  // The longest field has 34 bytes, so with 36 zeroed bytes the copy ends in a zero even when the
  // field is full.
  std::array<char, 36> &out = ring[size_t(at++ & 7)];
  out.fill(0);
  if (n < 0 || n > 4) return out.data();
  const int32_t base = teamblock(side & 1) + team_texts + offsets[size_t(n)];
  for (int32_t i = 0; i < sizes[size_t(n)] && gamedata[size_t(base + i)] != 0; i++) out[size_t(i)] = char(gamedata[size_t(base + i)]);
  return out.data();
}

// For a team of this match with a number from 0 to 30 the team's own text 1 is handed to
// teamshortname as well; for others it is null.
const char *overlayclubname(int32_t team) {
  for (int32_t side = 0; side < 2; side++)
    if ((gdget8(teamblock(side) + team_id) & 0x3F) == team && team >= 0 && team <= 30)
      return teamshortname(team, overlayteamtext(side, 1));
  return teamshortname(team, nullptr);
}

// Periods 0 to 2 give texts 135 to 137 and later ones 138; a negative period counts as the first.
int32_t overlayperiodtext(int32_t period) { return period < 3 ? 135 + std::max(period, 0) : 138; }

// Expects the bar's length of 0 to 56 pixels, not the raw energy; the limits are its quarters at
// 14, 28 and 42.
uint32_t overlayenergycolour(int32_t e) {
  if (e < 14) return 0xFFCA0C07u;
  if (e < 28) return 0xFFFF4F02u;
  if (e <= 41) return 0xFFFFE502u;
  return 0xFF01A905u;
}

// Expects the 0 to 100 bar of overlayfightbar, so its limits differ from those of the energy bar:
// the colour changes at 10, 20 and 30.
uint32_t overlaystaminacolour(int32_t s) {
  if (s <= 9) return 0xFFCA0C07u;
  if (s < 20) return 0xFFFF4F02u;
  if (s >= 30) return 0xFF01A905u;
  return 0xFFFFE502u;
}

int32_t overlayfightbar(int32_t f) {
  const actor *a = overlayfight.fighter[size_t(f & 1)];
  const int32_t at = overlayfight.registered[size_t(f & 1)];
  // A fighter registered with no stamina gives an empty bar, which also avoids a division by zero.
  if (a == nullptr || at <= 0) return 0;
  // A percentage of the stamina at registration, used directly as pixels: 30 left of 40 gives 75.
  return std::max(actorwork32(a, aw_fighthealth) * 100 / at, 0);
}

int32_t overlayfightpiece(int32_t f) {
  const int32_t i = f & 1;
  if (overlayfight.flash[size_t(i)] <= 3) return 0;
  const int32_t at = overlayfight.registered[size_t(i)];
  const int32_t last = at > 0 ? std::max(overlayfight.shown[size_t(i)] * 100 / at, 0) : 0;
  // The lost part shrinks with the counter. With 100 registered, 80 shown and 60 left, the piece
  // is 20 wide at count 10, 10 at count 5, and 0 from count 3 down.
  return std::max(last - overlayfightbar(i), 0) * overlayfight.flash[size_t(i)] / 10;
}

const char *formatclock(int32_t seconds) {
  // One buffer serves every call, so a result must be printed or copied before the next one.
  static char text[16];
  snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

const char *overlayclocktext() {
  static char text[16];
  // Below one minute the clock changes to seconds and tenths, such as 9.3; under international
  // rules it stays at 0:09.
  if (clockminutes() == 0 && internationalrules() == 0) {
    snprintf(text, sizeof text, "%d.%d", clockseconds(), clocktenths());
  } else {
    snprintf(text, sizeof text, "%d:%02d", clockminutes(), clockseconds());
  }
  return text;
}

// The side with more players on the ice; with equal numbers the answer is side 1.
int32_t overlaypowerplayside() { return teams[0].onice > teams[1].onice ? 0 : 1; }

// The text width drawoneteam is given. It starts at 300, or 360 for three columns, and grows to
// hold the title, the header and the first column's two cells with 16 to spare; cells of the other
// columns are not measured.
int32_t overlaystatwidth() {
  const int32_t columns = std::clamp(overlaystat.columns, 1, 3);
  int32_t e = columns == 3 ? 360 : 300;
  e = std::max(e, widthin(overlayart.small, overlaystat.title) + 16);
  e = std::max(e, widthin(overlayart.small, overlaystat.cells[0].data()) + 16);
  e = std::max(e, widthin(overlayart.small, overlaystat.cells[3].data()) + 16);
  e = std::max(e, widthin(overlayart.big, overlaystat.header) + 16);
  return e;
}

// ---- art --------------------------------------------------------------------------

namespace {

constexpr int32_t logofolder = 124, framefolder = 125, photofolder = 152;
constexpr uint32_t artclass = 1;
// Game files of the pointer shapes and of the maker logos (3D path).
constexpr int32_t pointerrow = 129, makersrow = 134;
// The "Overlays" group's option value on the 3D path.
constexpr int32_t overlaygroupflags = 588;
// The game file rows of the text files (front end first, then in-game).
constexpr int32_t gametextrow = 8 + textfilegame;

int32_t teamnumber(int32_t side) { return gdget8(teamblock(side) + team_id) & 0x3F; }

// A file of an archive of the game file table, quietly: null when missing.
void *loadfromfolder(int32_t row, const char *name) {
  opengamebig(row);
  void *file = tryloadfileadr(name, artclass);
  // The archive selection goes back to in_nobig whether or not the file was found.
  opengamebigrow(in_nobig);
  return file;
}

// Takes the pointer by reference and clears it, so releasing the same field twice does nothing.
void release(void *&block) {
  if (block != nullptr) purgememadr(block);
  block = nullptr;
}

// A shape file that fails the library's check (offsets, pixels, chains and
// palettes inside its block) is let go and counts as missing.
void *checked(void *file) {
  if (file == nullptr) return nullptr;
  if (shapefilefault(file, getmemsize(file)) == nullptr) return file;
  purgememadr(file);
  return nullptr;
}

// A missing file and a missing tag both give null, which drawshape and buildstripebar accept.
const void *quietshape(const void *file, const char *tag) {
  return file != nullptr ? trylocateshape(file, tag) : nullptr;
}

// A file's stripe row over its own "!pal" (256 four-byte ARGB entries), the
// system palette when it has none.
void filestripe(stripebar *bar, const void *file, const char *tag) {
  // Shared scratch space: buildstripebar copies the colours it needs, so the next call may
  // overwrite it.
  static std::array<uint32_t, 256> colours;
  const void *pal = quietshape(file, "!pal");
  const uint32_t *use = nullptr;
  if (pal != nullptr && shapewidth(pal) == 256 && (shapetypebyte(pal) & 0x7F) == 0x2A) {
    const uint8_t *p = shapepixels(pal);
    for (size_t i = 0; i < 256; i++) colours[i] = get32le(p + 4 * i);
    use = colours.data();
  }
  buildstripebar(bar, quietshape(file, tag), use);
}

// The photo number of a roster slot: bits 3-14 of the word at byte 4.
int32_t photonumber(int32_t side, int32_t slot) {
  // For the word 0x8325 the shift gives 0x1064 and the mask 0x064, which is photo 100 and file
  // 0100.fsh.
  return (gdget16(teamblock(side) + team_rosters + rosterentrysize * slot + 4) >> 3) & 0xFFF;
}

}  // namespace

// Takes over three blocks for one side and frees the ones held before. The new blocks must not be
// those already held, because the old ones are released before the new are stored.
void overlaysetteamfiles(int32_t side, void *logo, void *bars, void *frame) {
  const size_t s = size_t(side & 1);
  logo = checked(logo);
  bars = checked(bars);
  frame = checked(frame);
  release(overlayart.logofile[s]);
  release(overlayart.barfile[s]);
  release(overlayart.framefile[s]);
  overlayart.logofile[s] = logo;
  overlayart.barfile[s] = bars;
  overlayart.framefile[s] = frame;
  // These and the pointers below lead into the files just stored, so they have to be looked up
  // again whenever a file is replaced.
  overlayart.biglogo[s] = quietshape(logo, "LGBG");
  overlayart.smalllogo[s] = quietshape(logo, "LGSM");
  // The stripe bars hold copies of widths and colours and so do not depend on the file staying
  // loaded.
  filestripe(&stripebars[s == 0 ? stripehome1 : stripeaway1], logo, "STP1");
  filestripe(&stripebars[s == 0 ? stripehome2 : stripeaway2], logo, "STP2");
  for (int32_t i = 0; i < 4; i++) overlayart.bars[s][size_t(i)] = bars != nullptr ? getshape(bars, i) : nullptr;
  overlayart.frame[s] = frame != nullptr ? getshape(frame, 0) : nullptr;
}

void overlaysetshapes(void *shapes) {
  // The shapes held before are freed first, so the block passed in must be a different one.
  release(overlayart.shapes);
  shapes = checked(shapes);
  overlayart.shapes = shapes;
  overlayart.makersmall = quietshape(shapes, "ZQSM");
  overlayart.banner1 = quietshape(shapes, "ZQB1");
  overlayart.banner2 = quietshape(shapes, "ZQB2");
  overlayart.boardzq = quietshape(shapes, "ADZQ");
  overlayart.board99 = quietshape(shapes, "AD99");
  overlayart.replay = quietshape(shapes, "RPLA");
  filestripe(&stripebars[stripeneutral], shapes, "STP1");
}

namespace {

// The text colours' ramps of the software paths, 16 steps each: grey
// (255, k, k), yellow (255, 255, k), red (k, 0, 0) and olive (k, k, 0).
void addramps(int32_t region) {
  for (int32_t ramp = 0; ramp < 4; ramp++) {
    std::array<uint8_t, 48> rgb{};
    for (int32_t i = 0; i < 16; i++) {
      // Runs from 0 to 240 in steps of 16, so the red ramp ends at (240, 0, 0).
      const uint8_t k = uint8_t(16 * i);
      const uint8_t c[4][3] = {{255, k, k}, {255, 255, k}, {k, 0, 0}, {k, k, 0}};
      std::memcpy(&rgb[size_t(3 * i)], c[ramp], 3);
    }
    paletteaddcolours("FFC", region, 16, rgb.data(), 0);
  }
}

// A file's "!pal" as RGB triples; false when it has none.
bool filepalette(const void *file, std::array<uint8_t, 768> &rgb) {
  const void *pal = quietshape(file, "!pal");
  if (pal == nullptr || shapewidth(pal) != 256 || (shapetypebyte(pal) & 0x7F) != 0x2A) return false;
  const uint8_t *p = shapepixels(pal);
  for (size_t i = 0; i < 256; i++) {
    const uint32_t c = get32le(p + 4 * i);
    // Drops the alpha byte and stores red first: 0xFF0A133A becomes 10, 19, 58.
    rgb[3 * i] = uint8_t(c >> 16);
    rgb[3 * i + 1] = uint8_t(c >> 8);
    rgb[3 * i + 2] = uint8_t(c);
  }
  return true;
}

// A file's pictures join the region with its 256 colours: the settling of
// the region re-indexes them to the display palette.
void joinregion(int32_t region, void *file, const char *name) {
  std::array<uint8_t, 768> rgb{};
  // A file without a palette adds nothing to the region.
  if (file != nullptr && filepalette(file, rgb)) paletteaddhist(name, region, file, rgb.data(), 0, 256, 0);
}

}  // namespace

// Loads both teams' logos, bars and frames by team number, two digits wide: team 7 uses
// LOGO07.FSH. A missing file is passed on as null and leaves its shapes out.
void overlayloadteamart(int32_t region) {
  char name[32];
  for (int32_t side = 0; side < 2; side++) {
    const int32_t n = teamnumber(side);
    snprintf(name, sizeof name, "LOGO%02d.FSH", n);
    void *logo = loadfromfolder(logofolder, name);
    snprintf(name, sizeof name, "TBAR%02d.FSH", n);
    void *bars = loadfromfolder(logofolder, name);
    snprintf(name, sizeof name, "Pfram_%02d.fsh", n);
    overlaysetteamfiles(side, logo, bars, loadfromfolder(framefolder, name));
  }
  if (renderabout != nullptr) return;
  // Software: the ramps, and the logos' and overlay shapes' palettes join
  // the scene's region (the overlay shapes are loaded here for it).
  overlaysetshapes(loadgamefileq(130, artclass));
  opengamebigrow(in_nobig);
  addramps(region);
  joinregion(region, overlayart.logofile[0], "LOGO");
  joinregion(region, overlayart.logofile[1], "LOGO");
  joinregion(region, overlayart.shapes, "OVERLAY");
}

namespace {

// 3D path: the "Overlays" group, one fixed 256 x 256 page a level; each
// level is drawn from the sets registered there.
void overlayloadgroup() {
  // A group left from an earlier scene's table is made anew.
  if (overlayart.group >= 0) {
    const texgroup &g = texgroups.slots[size_t(overlayart.group)];
    // A kept slot number may by now belong to another group, so both the in-use flag and the eight
    // letters of the name have to match.
    if ((g.flags & tg_inuse) == 0 || std::memcmp(g.name.data(), "Overlays", 8) != 0) overlayart.group = -1;
  }
  if (overlayart.group < 0) {
    overlayart.group = texgroupcreate("Overlays", overlaygroupflags);
    // With no group, overlayart.group stays negative and ingroup skips the uploads.
    if (overlayart.group < 0) return;
    texgrouppackfixed(overlayart.group, overlaylevelcount);
    texgroupdeselect();
  }
  // All sets get their page bits first, so the upload below finds each picture on the level it is
  // registered for.
  for (const overlaylevelset &r : overlayregistered()) overlaymoveset(r.set, r.level);
  overlayreupload(0, overlaylevelcount - 1);
}

// The index order is shared with fontrows in overlayload: small, big, low digits, high digits.
GRFONT **panelfont(size_t i) {
  GRFONT **fonts[4] = {&overlayart.small, &overlayart.big, &overlayart.digitslow, &overlayart.digitshigh};
  return fonts[i];
}

// A panel font with the file it owns.
void freepanelfont(size_t i) {
  GRFONT *&font = *panelfont(i);
  if (font != nullptr) GRfreefont(font);
  font = nullptr;
}

// Software: each panel font's colour tables of the panels' text colours,
// built on an 8-bit window, the depth of the panels' windows.
void buildfonttables() {
  bool any = false;
  for (size_t i = 0; i < 4; i++) any = any || *panelfont(i) != nullptr;
  if (!any) return;
  window *w = createwindowadr(1, 1, 8, defaultmemtype);
  if (w == nullptr) return;
  uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(w);
  // The font and text colour in use are kept and put back, so the caller's next print is not
  // changed by this set-up.
  GRFONT *kept = grcolours.font;
  const uint32_t keptcolour = grcolours.textcolour;
  for (size_t i = 0; i < 4; i++) {
    GRFONT *font = *panelfont(i);
    if (font == nullptr) continue;
    GRsetfont(font);
    // Each colour is set for its effect on the font's tables; nothing is printed into the small
    // window.
    for (uint32_t colour : overlayfontcolours) GRsetcolour(colour);
  }
  grcolours.font = kept;
  grcolours.textcolour = keptcolour;
  // The caller's window is restored before the temporary one is removed, so a removed window is
  // never left current.
  restorewindows(saved);
  removewindow(w);
}

}  // namespace

void overlayfree() {
  // The match pointer lets go of a shape of the pointer file.
  if (overlayart.pointer != nullptr && matchcursor.file == nullptr && matchcursor.shape != nullptr &&
      (matchcursor.shape == quietshape(overlayart.pointer, "crsr") ||
       matchcursor.shape == quietshape(overlayart.pointer, "targ")))
    freecursor();
  // The group's sets are these files: the scene's teardown forgets the
  // group with the others.
  for (int32_t side = 0; side < 2; side++) {
    const size_t s = size_t(side);
    release(overlayart.logofile[s]);
    release(overlayart.barfile[s]);
    release(overlayart.framefile[s]);
    release(overlayart.photofile[s]);
  }
  release(overlayart.shapes);
  release(overlayart.pointer);
  release(overlayart.makers);
  for (size_t i = 0; i < 4; i++) freepanelfont(i);
  // Also clears the shape pointers that led into the released files, so a later draw finds null
  // and skips them.
  overlayart = overlayartrec{};
  stripebars = {};
  freetexts(0);
}

void overlayload() {
  overlayresettypes();
  overlaystat = overlaystatrec{-1, 1, {}, {}, {}};
  overlayshootout = {};
  // Software: the overlay shapes the team art brought joined the palette;
  // shapes loaded now, and the pointer, are re-indexed to it at once.
  const bool soft = renderabout == nullptr;
  // On the software path shapes already brought by overlayloadteamart are kept. They are loaded
  // here on the 3D path, or if that load gave nothing.
  if (!soft || overlayart.shapes == nullptr) {
    overlaysetshapes(loadgamefileq(130, artclass));
    if (soft && overlayart.shapes != nullptr) paletteaddshapes(0, overlayart.shapes, 0);
  }
  opengamebigrow(in_nobig);
  release(overlayart.pointer);
  overlayart.pointer = checked(loadgamefileq(pointerrow, artclass));
  if (soft && overlayart.pointer != nullptr) paletteaddshapes(0, overlayart.pointer, 0);
  if (renderabout != nullptr) {
    release(overlayart.makers);
    overlayart.makers = checked(loadgamefileq(makersrow, artclass));
    overlayloadgroup();
  }
  opengamebigrow(in_nobig);
  // The match pointer from "crsr".
  if (const void *crsr = quietshape(overlayart.pointer, "crsr"); crsr != nullptr) {
    // The pointer's shape lies in the overlay group, so the group must exist before this point.
    if (renderabout != nullptr) matchcursor.group = overlayart.group;
    setcursorshape(crsr);
  }
  // The in-game texts, when installed: without them the panels print the
  // fallback text rather than ending the match.
  const int32_t textrow = gametextrow + textlanguagefile(config.language);
  // The old texts are freed even if no new file is found, so texts of an earlier language do not
  // remain.
  freetexts(0);
  if (void *texts = loadgamefileq(textrow, defaultmemtype); texts != nullptr) settextfile(0, texts, gamefiles[textrow].name);
  static constexpr int32_t fontrows[4] = {4, 5, 121, 122};
  for (size_t i = 0; i < 4; i++) {
    freepanelfont(i);
    void *file = loadgamefileq(fontrows[i], artclass);
    if (file == nullptr) continue;
    // The panel font takes the file; a file it refuses is let go, and so is
    // a font the 3D path cannot make a hardware font of (it could not print).
    *panelfont(i) = GRloadfont(file);
    if (*panelfont(i) == nullptr) {
      // A font that was never made does not own its file, so the file is freed here; freepanelfont
      // handles the other case.
      purgememadr(file);
    } else if (renderabout != nullptr && (*panelfont(i))->hardware == nullptr) {
      freepanelfont(i);
    }
  }
  opengamebigrow(in_nobig);
  // Comes last, when all four fonts are in place.
  if (soft) buildfonttables();
}

// Set 0 picks the normal pointer and 1 the target. Another number or a missing shape leaves the
// present pointer alone.
void overlaysetcursor(int32_t set) {
  static constexpr const char *names[2] = {"crsr", "targ"};
  if (set < 0 || set > 1) return;
  const void *shape = quietshape(overlayart.pointer, names[set]);
  if (shape == nullptr) return;
  if (renderabout != nullptr) matchcursor.group = overlayart.group;
  setcursorshape(shape);
}

namespace {

// The level is kept in bits 8 to 10 of the word at byte 12, giving 0 to 7: a word of 0x0523 means
// level 5.
int32_t pagebits(const void *shape) { return (get16le(static_cast<const uint8_t *>(shape) + 12) >> 8) & 7; }

// Accepts shapes of 8, 16 or 32 bits a pixel, so palettes and other entries in a file do not count
// when levels are worked out.
bool pictureshape(const void *shape) {
  const int32_t type = shapetypebyte(shape) & 0x7F;
  return type == bpptotype(8) || type == bpptotype(16) || type == bpptotype(32);
}

// The first and last level a set's pictures lie on (-1 for a set without).
std::pair<int32_t, int32_t> setlevels(const void *set) {
  int32_t first = -1, last = -1;
  const int32_t n = set != nullptr ? getshapecount(set) : 0;
  for (int32_t i = 0; i < n; i++) {
    const void *shape = getshape(set, i);
    if (shape == nullptr || !pictureshape(shape)) continue;
    const int32_t p = pagebits(shape);
    if (first < 0 || p < first) first = p;
    if (p > last) last = p;
  }
  return {first, last};
}

// Runs f with the "Overlays" group selected, and puts the selection back.
template <typename F>
void ingroup(F f) {
  // Makes every upload do nothing on the software path or when the group could not be created.
  if (renderabout == nullptr || overlayart.group < 0) return;
  const int32_t kept = texgroups.current;
  texgroupselect(overlayart.group);
  f();
  texgroupuse(kept);
  // A negative number means nothing was selected before, and this brings that state back.
  if (kept < 0) texgroupdeselect();
  // The panels bind their pages again at the next shape.
  grlayer.currenttexture = grtexunknown;
}

}  // namespace

// Lists which file belongs on which level. The order counts where sets share a level: on level 0
// the overlay shapes come before the pointer, since overlayreupload lets the first set clear the
// page. The team bars are absent, so a reupload does not bring them back.
std::array<overlaylevelset, overlaysetcount> overlayregistered() {
  // No photo is listed until overlaystatpanel has chosen a side.
  const void *photo = overlayart.photoside >= 0 ? overlayart.photofile[size_t(overlayart.photoside & 1)] : nullptr;
  return {{{overlayart.shapes, 0},
           {overlayart.pointer, 0},
           {overlayart.logofile[0], 3},
           {overlayart.logofile[1], 4},
           {photo, 5},
           {overlayart.framefile[0], 6},
           {overlayart.makers, 7}}};
}

// Moves a whole set so that its lowest picture lies on the given level, keeping the distances:
// pictures on levels 2 and 3 moved to 5 end on 5 and 6. This rewrites the loaded file and uploads
// nothing; repeating it with the same level changes nothing.
void overlaymoveset(const void *set, int32_t level) {
  const int32_t first = setlevels(set).first;
  if (first < 0) return;
  const int32_t n = getshapecount(set);
  for (int32_t i = 0; i < n; i++) {
    auto *shape = static_cast<uint8_t *>(getshape(set, i));
    if (shape == nullptr) continue;
    const int32_t p = std::clamp(pagebits(shape) - first + level, 0, overlaylevelcount - 1);
    // Replaces the three level bits and keeps the rest of the word.
    put16le(shape + 12, uint16_t((get16le(shape + 12) & ~0x0700) | (p << 8)));
  }
}

int32_t overlaysetlevel(const void *set) { return setlevels(set).first; }

void overlayuploadshapes(int32_t level, const void *set) {
  if (renderabout == nullptr || set == nullptr || level < 0 || level >= overlaylevelcount) return;
  // The page bits change before the upload, because the span of pages to draw is read from them
  // next.
  overlaymoveset(set, level);
  const std::pair<int32_t, int32_t> levels = setlevels(set);
  const int32_t first = levels.first, last = levels.second;
  if (first < 0) return;
  // The set takes its pages whole: what was drawn there goes.
  ingroup([&] {
    for (int32_t p = first; p <= last; p++) {
      // Pages are numbered from 1 and levels from 0.
      texbindpage(p + 1);
      texgroupredraw(const_cast<void *>(set));
    }
  });
}

// Draws the registered sets again on levels first to last, for instance after other shapes have
// been put there. The range is cut to the levels that exist.
void overlayreupload(int32_t first, int32_t last) {
  if (renderabout == nullptr) return;
  const auto sets = overlayregistered();
  ingroup([&] {
    for (int32_t level = std::max(first, 0); level <= std::min(last, overlaylevelcount - 1); level++) {
      bool drawn = false;
      for (const overlaylevelset &r : sets) {
        if (r.set == nullptr) continue;
        // Set again before the span is read, so the test below compares against the registered
        // place.
        overlaymoveset(r.set, r.level);
        const std::pair<int32_t, int32_t> span = setlevels(r.set);
        if (span.first < 0 || level < span.first || level > span.second) continue;
        if (!drawn) {
          // The first set clears the page; the others are drawn over it.
          texbindpage(level + 1);
          texgroupredraw(const_cast<void *>(r.set));
          drawn = true;
          continue;
        }
        const int32_t n = getshapecount(r.set);
        for (int32_t i = 0; i < n; i++) {
          void *shape = getshape(r.set, i);
          // The set may span several levels, so just the pictures of this one are added to the
          // bound page.
          if (shape != nullptr && pictureshape(shape) && pagebits(shape) == level) texgroupupdateshape(shape);
        }
      }
      // A level nobody holds keeps what was drawn last: no shape refers to it.
    }
  });
}

// Puts the bars for drawintermission on levels 3 and 5, where a logo and the goalie photo are
// registered. They replace those pictures until overlayreupload draws the registered sets again.
void overlayloadbars() {
  if (renderabout == nullptr) return;
  overlayuploadshapes(3, overlayart.barfile[0]);
  overlayuploadshapes(5, overlayart.barfile[1]);
}

namespace {

// A bounded copy that always ends the text.
void copytext(char *to, size_t size, const char *from) {
  size_t i = 0;
  // Stops one short of size to leave room for the zero, so size must be at least 1: a 4-byte
  // target takes three characters.
  for (; i + 1 < size && from[i] != 0; i++) to[i] = from[i];
  to[i] = 0;
}

}  // namespace

void overlaystatprepare() {
  overlaystat.variant = statlinetext.panel;
  copytext(overlaystat.header, sizeof overlaystat.header, statlinetext.title);
  copytext(overlaystat.title, sizeof overlaystat.title, statlinetext.subheading);
  // Cleared first, so cells this layout does not fill print as empty and not with the last line's
  // text.
  overlaystat.cells = {};
  const auto cell = [](size_t to, size_t from) {
    copytext(overlaystat.cells[to].data(), overlaystat.cells[to].size(), statlinetext.cells[from]);
  };
  if (statlinetext.layout == statlayoutgoalie || statlinetext.layout == statlayoutfigures) {
    // The cells hold label and value pairs: each pair is a column.
    overlaystat.columns = statlinetext.layout == statlayoutgoalie ? 2 : 3;
    for (size_t c = 0; c < size_t(overlaystat.columns); c++) {
      // Pair c becomes column c, label above value: source cells 2 and 3 go to cells 1 and 4,
      // which drawstatcells prints one above the other.
      cell(c, 2 * c);
      cell(c + 3, 2 * c + 1);
    }
  } else {
    overlaystat.columns = 1;
    for (size_t c = 0; c < statcellcount; c++) cell(c, c);
  }
}

// Returns the variant that drawstatistics understands. For roster slots 18 and 19, the goalies, it
// also loads the photo; other slots give just the side, 0 or 1.
int32_t overlaystatpanel(int32_t team, int32_t slot) {
  const int32_t side = team & 1;
  if (slot != 18 && slot != 19) return side;
  char name[16];
  snprintf(name, sizeof name, "%04d.fsh", photonumber(side, slot));
  // Each side holds one photo at a time. If the new file is missing, the photo pointer becomes
  // null and the panel shows the frame alone.
  release(overlayart.photofile[size_t(side)]);
  overlayart.photofile[size_t(side)] = checked(loadfromfolder(photofolder, name));
  overlayart.photo[size_t(side)] =
      overlayart.photofile[size_t(side)] != nullptr ? getshape(overlayart.photofile[size_t(side)], 0) : nullptr;
  // 3D path: the photo into level 5 and the team's frame into level 6.
  overlayart.photoside = side;
  overlayuploadshapes(5, overlayart.photofile[size_t(side)]);
  overlayuploadshapes(6, overlayart.framefile[size_t(side)]);
  // Side 1 with slot 19 gives 102 + 19 - 18 = 103.
  return (side == 0 ? 100 : 102) + slot - 18;
}
