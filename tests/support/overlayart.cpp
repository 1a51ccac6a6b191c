// Writers of the match overlays' art.
#include "overlayart.h"

#include <array>

#include "ffnwriter.h"
#include "fshwriter.h"

namespace {

std::vector<uint16_t> printable() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  return codes;
}

// An 8-bit shape of one index with a one-pixel frame of another.
fshshape framed(const std::string &tag, uint16_t w, uint16_t h, uint8_t fill, uint8_t edge) {
  fshshape s;
  s.tag = tag;
  s.type = 0x7B;
  s.width = w;
  s.height = h;
  s.pixels.assign(size_t(fshrowbytes(0x7B, w)) * h, fill);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) s.pixels[size_t(y * fshrowbytes(0x7B, w) + x)] = edge;
  return s;
}

// A stripe row of runs (index, width) one pixel high.
fshshape stripe(const std::string &tag, const std::vector<std::pair<uint8_t, int32_t>> &runs) {
  fshshape s;
  s.tag = tag;
  s.type = 0x7B;
  int32_t w = 0;
  for (const auto &r : runs) w += r.second;
  s.width = uint16_t(w);
  s.height = 1;
  for (const auto &r : runs) s.pixels.insert(s.pixels.end(), size_t(r.second), r.first);
  s.pixels.resize(size_t(fshrowbytes(0x7B, w)), 0);
  return s;
}

// The palette shape "!pal": 256 ARGB entries, the colours the art uses at
// the indices given, grey elsewhere.
fshshape palette(const std::vector<std::pair<uint8_t, uint32_t>> &colours) {
  std::vector<uint32_t> argb(256);
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
  for (const auto &c : colours) argb[c.first] = c.second;
  fshshape s;
  s.tag = "!pal";
  s.type = 0x2A;
  s.width = 256;
  s.height = 1;
  s.pixels = fshentries(0x2A, argb);
  return s;
}

uint32_t teamhue(int32_t team, int32_t which) {
  static constexpr std::array<uint32_t, 6> hues = {0xFFC02020u, 0xFF2040C0u, 0xFF20A040u,
                                                   0xFFC0A020u, 0xFF802080u, 0xFF20A0C0u};
  return hues[size_t((team * 2 + which) % 6)];
}

}  // namespace

std::vector<uint8_t> buildoverlayfont(int32_t which) {
  const uint8_t w = which == 0 ? 6 : which == 1 ? 9 : 12;
  const uint8_t h = which == 0 ? 10 : which == 1 ? 16 : 22;
  return buildffn(ffncells(printable(), 1, w, h));
}

std::vector<uint8_t> buildoverlayshapes() {
  fshfile f;
  f.shapes = {framed("ZQSM", 20, 16, 40, 10),  framed("ZQB1", 48, 24, 41, 10), framed("ZQB2", 48, 24, 42, 10),
              framed("ADZQ", 96, 24, 43, 10),  framed("AD99", 96, 24, 44, 10), framed("RPLA", 32, 16, 45, 10),
              framed("PLUS", 12, 12, 46, 10),  framed("MNUS", 12, 12, 47, 10), framed("SLD1", 8, 12, 48, 10),
              framed("SLD2", 8, 12, 49, 10),   framed("SLD3", 8, 12, 50, 10),  framed("BAL1", 10, 10, 51, 10),
              framed("BAL2", 10, 10, 52, 10),  stripe("STP1", {{60, 12}, {61, 6}, {62, 12}})};
  f.shapes.push_back(palette({{60, 0xFF404040u}, {61, 0xFFA0A0A0u}, {62, 0xFF606060u}}));
  return buildfsh(f);
}

std::vector<uint8_t> buildoverlaylogo(int32_t team) {
  fshfile f;
  f.shapes = {framed("LGBG", 56, 32, 20, 21), framed("LGSM", 24, 18, 22, 21),
              stripe("STP1", {{20, 10}, {22, 4}, {254, 6}, {20, 10}}), stripe("STP2", {{22, 8}, {20, 16}})};
  f.shapes.push_back(palette({{20, teamhue(team, 0)}, {21, 0xFF000000u}, {22, teamhue(team, 1)}}));
  return buildfsh(f);
}

uint32_t overlayteamcolour(int32_t team) { return teamhue(team, 0); }

std::vector<uint8_t> buildoverlaypointer() {
  fshfile f;
  f.shapes = {framed("crsr", 16, 16, 24, 25), framed("targ", 20, 20, 26, 25)};
  f.shapes.push_back(palette({{24, 0xFFFFFFFFu}, {25, 0xFF000000u}, {26, 0xFFFF0000u}}));
  return buildfsh(f);
}

std::vector<uint8_t> buildoverlaymakers() {
  fshfile f;
  f.shapes = {framed("ZQLG", 64, 32, 27, 25), framed("ZQL2", 64, 32, 28, 25)};
  f.shapes.push_back(palette({{25, 0xFF000000u}, {27, 0xFF2040C0u}, {28, 0xFFC0C0C0u}}));
  return buildfsh(f);
}

std::vector<uint8_t> buildoverlayframe(int32_t) {
  fshfile f;
  f.shapes = {framed("fram", 60, 80, 255, 23)};
  return buildfsh(f);
}

std::vector<uint8_t> buildoverlayphoto(int32_t number) {
  fshfile f;
  f.shapes = {framed("phot", 60, 80, uint8_t(100 + number % 50), 24)};
  return buildfsh(f);
}

std::vector<std::string> overlaytexts() {
  std::vector<std::string> t(900);
  for (size_t i = 0; i < t.size(); i++) {
    t[i] = "T" + std::to_string(i);
  }
  t[21] = "OFFSIDE PASS";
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
