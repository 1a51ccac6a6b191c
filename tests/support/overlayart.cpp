// Writers of the match overlays' art.
#include "overlayart.h"

#include <array>

#include "ffnwriter.h"
#include "fshwriter.h"

namespace {

// Builds the match overlays' fonts, shape files and texts in memory. The pictures are plain framed
// boxes and stripes of 8-bit indices, and placed joins them with their sheet positions and a
// palette into one file. A shape's fill and edge indices must appear in the colour list passed
// beside it, or they show as grey.
std::vector<uint16_t> printable() {
  std::vector<uint16_t> codes;
  // Space to tilde, 95 codes; 127 is left out.
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  return codes;
}

std::vector<uint32_t> colourtable(const std::vector<std::pair<uint8_t, uint32_t>> &colours) {
  std::vector<uint32_t> argb(256);
  // An opaque grey ramp, so an index without a colour of its own still shows: 40 would be
  // 0xFF282828. If an index is listed twice, the later colour wins.
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
  for (const auto &c : colours) argb[c.first] = c.second;
  return argb;
}

// The palette shape "!pal" of those colours.
fshshape palette(const std::vector<std::pair<uint8_t, uint32_t>> &colours) {
  const std::vector<uint32_t> argb = colourtable(colours);
  fshshape s;
  s.tag = "!pal";
  s.type = 0x2A;
  s.width = 256;
  s.height = 1;
  s.pixels = fshentries(0x2A, argb);
  return s;
}

// A file of 8-bit pictures at their places on the texture sheet (x, y),
// each carrying the file's palette (the 3D path draws them into texture
// pages through it), then "!pal".
std::vector<uint8_t> placed(std::vector<fshshape> shapes, const std::vector<std::pair<int16_t, int16_t>> &at,
                            const std::vector<std::pair<uint8_t, uint32_t>> &colours) {
  const std::vector<uint32_t> argb = colourtable(colours);
  fshfile f;
  for (size_t i = 0; i < shapes.size(); i++) {
    fshshape &s = shapes[i];
    // Positions are matched to shapes by their order in the list; shapes beyond the end of the
    // positions keep the place they came with.
    if (i < at.size()) {
      s.positionx = at[i].first;
      s.positiony = at[i].second;
    }
    s.attached.push_back(fshpalette(0x2A, 256, fshentries(0x2A, argb)));
    f.shapes.push_back(s);
  }
  f.shapes.push_back(palette(colours));
  return buildfsh(f);
}

// Each team takes two neighbouring hues: team 0 has entries 0 and 1, team 2 has 4 and 5, and team
// 3 wraps round to those of team 0. The team must not be negative, as the remainder would then be
// no valid index.
uint32_t teamhue(int32_t team, int32_t which) {
  static constexpr std::array<uint32_t, 6> hues = {0xFFC02020u, 0xFF2040C0u, 0xFF20A040u,
                                                   0xFFC0A020u, 0xFF802080u, 0xFF20A0C0u};
  return hues[size_t((team * 2 + which) % 6)];
}

}  // namespace

// An 8-bit shape of one index with a one-pixel frame of another.
fshshape overlayframedshape(const std::string &tag, uint16_t w, uint16_t h, uint8_t fill, uint8_t edge) {
  fshshape s;
  s.tag = tag;
  s.type = 0x7B;
  s.width = w;
  s.height = h;
  // Rows are as long as fshrowbytes says, which may exceed the width, so both the size here and
  // the frame below step by it and not by w. Padding bytes carry the fill index.
  s.pixels.assign(size_t(fshrowbytes(0x7B, w)) * h, fill);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) s.pixels[size_t(y * fshrowbytes(0x7B, w) + x)] = edge;
  return s;
}

// A stripe row of runs (index, width) one pixel high.
fshshape overlaystripeshape(const std::string &tag, const std::vector<std::pair<uint8_t, int32_t>> &runs) {
  fshshape s;
  s.tag = tag;
  s.type = 0x7B;
  int32_t w = 0;
  for (const auto &r : runs) w += r.second;
  s.width = uint16_t(w);
  s.height = 1;
  for (const auto &r : runs) s.pixels.insert(s.pixels.end(), size_t(r.second), r.first);
  // The runs give just the visible pixels; the row is then filled up with index 0 to its stored
  // length.
  s.pixels.resize(size_t(fshrowbytes(0x7B, w)), 0);
  return s;
}

// 256 ARGB entries: the colours the art uses at the indices given, grey
// elsewhere.

std::vector<uint8_t> buildoverlayfont(int32_t which, int32_t bits) {
  // Any value other than 0 and 1 gives the largest cell, 12 x 22.
  const uint8_t w = which == 0 ? 6 : which == 1 ? 9 : 12;
  const uint8_t h = which == 0 ? 10 : which == 1 ? 16 : 22;
  return buildffn(ffncells(printable(), bits, w, h));
}

// The row at y 0 runs from ZQB1 to RPLA, which ends at x 243, and the row at y 24 from AD99 to
// STP1. The tallest shapes there are 24 high, so everything ends above y 48 and stays clear of the
// pointer's row.
std::vector<uint8_t> buildoverlayshapes() {
  // Level 0 of the overlay textures, beside the pointer's row (y 64).
  return placed({overlayframedshape("ZQSM", 20, 16, 40, 10), overlayframedshape("ZQB1", 48, 24, 41, 10), overlayframedshape("ZQB2", 48, 24, 42, 10),
                 overlayframedshape("ADZQ", 96, 24, 43, 10), overlayframedshape("AD99", 96, 24, 44, 10), overlayframedshape("RPLA", 32, 16, 45, 10),
                 overlayframedshape("PLUS", 12, 12, 46, 10), overlayframedshape("MNUS", 12, 12, 47, 10), overlayframedshape("SLD1", 8, 12, 48, 10),
                 overlayframedshape("SLD2", 8, 12, 49, 10), overlayframedshape("SLD3", 8, 12, 50, 10), overlayframedshape("BAL1", 10, 10, 51, 10),
                 overlayframedshape("BAL2", 10, 10, 52, 10), overlaystripeshape("STP1", {{60, 12}, {61, 6}, {62, 12}})},
                {{192, 0}, {0, 0}, {48, 0}, {96, 0}, {0, 24}, {212, 0}, {96, 24}, {108, 24}, {120, 24}, {128, 24},
                 {136, 24}, {144, 24}, {154, 24}, {164, 24}},
                {{10, 0xFF000000u}, {40, 0xFF2040C0u}, {41, 0xFFC02020u}, {42, 0xFF2040C0u}, {43, 0xFFE0E0E0u},
                 {44, 0xFFE0C020u}, {45, 0xFFC02020u}, {46, 0xFF20A040u}, {47, 0xFFC02020u}, {48, 0xFFA0A0A0u},
                 {49, 0xFFC0C0C0u}, {50, 0xFF808080u}, {51, 0xFFFFFFFFu}, {52, 0xFF202020u}, {60, 0xFF404040u},
                 {61, 0xFFA0A0A0u}, {62, 0xFF606060u}});
}

// Index 254 in the first stripe has no listed colour and so takes the ramp's near-white
// 0xFFFEFEFE. The stripes lie at y 32 and 33, just under the 32-pixel-high background.
std::vector<uint8_t> buildoverlaylogo(int32_t team) {
  return placed({overlayframedshape("LGBG", 56, 32, 20, 21), overlayframedshape("LGSM", 24, 18, 22, 21),
                 overlaystripeshape("STP1", {{20, 10}, {22, 4}, {254, 6}, {20, 10}}), overlaystripeshape("STP2", {{22, 8}, {20, 16}})},
                {{0, 0}, {56, 0}, {0, 32}, {0, 33}}, {{20, teamhue(team, 0)}, {21, 0xFF000000u}, {22, teamhue(team, 1)}});
}

// The same hue that buildoverlaylogo gives index 20, so a test can look for it on screen.
uint32_t overlayteamcolour(int32_t team) { return teamhue(team, 0); }

std::vector<uint8_t> buildoverlaypointer() {
  // Level 0 with the overlay shapes, on the row below them.
  return placed({overlayframedshape("crsr", 16, 16, 24, 25), overlayframedshape("targ", 20, 20, 26, 25)}, {{0, 64}, {16, 64}},
                {{24, 0xFFFFFFFFu}, {25, 0xFF000000u}, {26, 0xFFFF0000u}});
}

std::vector<uint8_t> buildoverlaymakers() {
  return placed({overlayframedshape("ZQLG", 64, 32, 27, 25), overlayframedshape("ZQL2", 64, 32, 28, 25)}, {{0, 0}, {64, 0}},
                {{25, 0xFF000000u}, {27, 0xFF2040C0u}, {28, 0xFFC0C0C0u}});
}

// The argument is ignored, so every call gives the same frame. Its fill of 255 is not listed and
// comes out white from the grey ramp.
std::vector<uint8_t> buildoverlayframe(int32_t) {
  return placed({overlayframedshape("fram", 60, 80, 255, 23)}, {{0, 0}}, {{23, 0xFFD0D0D0u}});
}

// The number selects the fill index, not the colour: 7 and 57 both give index 107, and every photo
// shows the same tone. For numbers from 0 up the index stays within 100 to 149, away from the
// edge's 24.
std::vector<uint8_t> buildoverlayphoto(int32_t number) {
  return placed({overlayframedshape("phot", 60, 80, uint8_t(100 + number % 50), 24)}, {{0, 0}},
                {{24, 0xFF202020u}, {uint8_t(100 + number % 50), 0xFFB08060u}});
}

std::vector<std::string> overlaytexts() {
  std::vector<std::string> t(900);
  // Every entry starts as its own number, such as "T42", so a text not set below still shows which
  // index was asked for.
  for (size_t i = 0; i < t.size(); i++) {
    t[i] = "T" + std::to_string(i);
  }
  t[21] = "OFFSIDE PASS";
  // Texts with %s are formats: this one takes two strings, while 133, 142 and 563 take one each. A
  // replacement must keep the same number of them.
  t[127] = "%s AT %s";
  t[128] = "LIVE";
  t[129] = "1ST";
  t[130] = "2ND";
  t[131] = "3RD";
  t[132] = "FINAL";
  t[133] = "%s SUMMARY";
  t[135] = "1ST";
  t[136] = "2ND";
  t[137] = "3RD";
  t[138] = "OT";
  t[139] = "TOTAL";
  t[141] = "NO SCORING";
  t[142] = "END OF %s";
  t[143] = "POWER PLAY";
  t[144] = "ENERGY";
  for (int i = 0; i < 4; i++) t[size_t(116 + i)] = "LINE " + std::to_string(i + 1);
  t[148] = "ICING";
  t[149] = "OFFSIDE";
  t[232] = "FORWARDS";
  t[233] = "DEFENCE";
  t[234] = "LEFT";
  t[235] = "CENTRE";
  t[236] = "RIGHT";
  t[508] = "INTERMISSION";
  t[563] = "VS %s";
  t[580] = "HOME GOALIE PULLED";
  t[581] = "AWAY GOALIE PULLED";
  t[582] = "HOME GOALIE BACK";
  t[583] = "AWAY GOALIE BACK";
  t[604] = "GOAL";
  t[817] = "TOTAL";
  return t;
}
