// The match overlays' art of the demo: each team's logo file beside its
// team bars, the picture frames, the goalies' photos, and the overlay shapes
// and maker logos of the match's own archive, and the replay viewer's
// buttons.
#include "demooverlays.h"

#include <cstdio>

#include "demoart.h"
#include "demodb.h"
#include "demofig.h"
#include "fshwriter.h"
#include "overlayart.h"
#include "replayfshwriter.h"
#include "vivwriter.h"

namespace {

// An overlay sheet: each picture at its place on level 0 with the sheet's
// palette attached, then the palette itself as "!pal".
std::vector<uint8_t> overlaysheet(std::vector<fshshape> shapes, const std::vector<std::pair<int16_t, int16_t>> &at,
                                  const std::vector<uint32_t> &argb) {
  fshfile f;
  for (size_t i = 0; i < shapes.size(); i++) {
    shapes[i].positionx = at[i].first;
    shapes[i].positiony = at[i].second;
    shapes[i].attached.push_back(fshpalette(0x2A, 256, fshentries(0x2A, argb)));
    f.shapes.push_back(shapes[i]);
  }
  fshshape pal;
  pal.tag = "!pal";
  pal.type = 0x2A;
  pal.width = 256;
  pal.height = 1;
  pal.pixels = fshentries(0x2A, argb);
  f.shapes.push_back(pal);
  return buildfsh(f);
}

std::string named(const char *format, int32_t n) {
  char name[32];
  snprintf(name, sizeof name, format, n);
  return name;
}

// The match pointer's colours: its fill, outline and the target's red;
// 254 darkens what lies under it (the drop shadow), 255 is see-through.
constexpr uint8_t pointerfill = 24, pointeredge = 25, targetred = 26, shadowindex = 254, clearindex = 255;

// An 8-bit shape from a canvas drawn in three colours: black is the edge,
// red the target's, any other covered pixel the fill; a pixel left clear
// takes the shadow where the drawing one pixel up and left covers it.
fshshape indexedshape(const std::string &tag, const canvas &c, int32_t shadow) {
  fshshape s;
  s.tag = tag;
  s.type = 0x7B;
  s.width = uint16_t(c.width);
  s.height = uint16_t(c.height);
  const int32_t row = fshrowbytes(0x7B, c.width);
  s.pixels.assign(size_t(row) * size_t(c.height), clearindex);
  auto covered = [&](int32_t x, int32_t y) { return (c.at(x, y) >> 24) >= 128; };
  for (int32_t y = 0; y < c.height; y++)
    for (int32_t x = 0; x < c.width; x++) {
      uint8_t &out = s.pixels[size_t(y * row + x)];
      const uint32_t p = c.at(x, y);
      if (covered(x, y)) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        out = r + g + b < 200 ? pointeredge : r > 160 && g < 90 ? targetred : pointerfill;
      } else if (shadow > 0 && covered(x - shadow, y - shadow)) {
        out = shadowindex;
      }
    }
  return s;
}

// The match pointer: an outlined white arrow whose tip is its hot spot, with
// a soft drop shadow; the target: a red ring and cross hairs.
std::vector<uint8_t> demomatchpointer() {
  canvas arrow(20, 28);
  arrow.polygon({0, 0, 0, 22.5, 5.8, 18, 9.5, 26.5, 13.2, 24.8, 9.6, 17, 16.8, 17}, 0xFF000000u);
  arrow.polygon({1.6, 3.8, 1.6, 19, 6.3, 15, 10.2, 24, 11.4, 23.4, 7.8, 15.3, 12.8, 15.3}, 0xFFFFFFFFu);
  canvas target(21, 21);
  target.ring(10.5, 10.5, 8.5, 3.2, 0xFF000000u);
  target.ring(10.5, 10.5, 8.5, 1.6, 0xFFFF2020u);
  target.roundrect(9.2, 0.5, 2.6, 20, 0.5, 0xFF000000u);
  target.roundrect(0.5, 9.2, 20, 2.6, 0.5, 0xFF000000u);
  target.roundrect(9.9, 1.2, 1.2, 18.6, 0.3, 0xFFFF2020u);
  target.roundrect(1.2, 9.9, 18.6, 1.2, 0.3, 0xFFFF2020u);
  std::vector<uint32_t> argb(256, 0xFF000000u);
  argb[pointerfill] = 0xFFFFFFFFu;
  argb[pointeredge] = 0xFF000000u;
  argb[targetred] = 0xFFFF2020u;
  // Level 0 with the overlay shapes, on the row below them.
  return overlaysheet({indexedshape("crsr", arrow, 2), indexedshape("targ", target, 0)}, {{0, 64}, {20, 64}}, argb);
}

// A picture shaded from top to bottom through a run of palette indexes,
// one a row.
fshshape shadedpicture(const std::string &tag, uint16_t w, uint16_t h, uint8_t first) {
  fshshape s;
  s.tag = tag;
  s.type = 0x7B;
  s.width = w;
  s.height = h;
  const int32_t row = fshrowbytes(0x7B, w);
  s.pixels.assign(size_t(row) * h, 0);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < row; x++) s.pixels[size_t(y * row + x)] = uint8_t(first + y);
  return s;
}

}  // namespace

std::vector<uint32_t> demooverlaypanelgreys() {
  // The light panel runs from 0x80 to 0xFF, the dark one from 0x10 to 0x40.
  std::vector<uint32_t> greys;
  for (int32_t scheme = 0; scheme < 2; scheme++)
    for (int32_t r = 0; r < demooverlayshades; r++) {
      const int32_t from = scheme == 0 ? 0x80 : 0x10, to = scheme == 0 ? 0xFF : 0x40;
      const uint32_t k = uint32_t(from + ((to - from) * r + (demooverlayshades - 1) / 2) / (demooverlayshades - 1));
      greys.push_back(0xFF000000u | k << 16 | k << 8 | k);
    }
  return greys;
}

std::vector<uint8_t> demooverlayshapes() {
  // On the software paths the scene's palette holds the colours the overlay
  // pictures use, and the panels are drawn in its nearest entries: the
  // banners carry the light panel's shades and the boards the dark one's,
  // so that a panel comes out in greys whatever else the palette holds.
  constexpr uint8_t lightfirst = 64, darkfirst = lightfirst + demooverlayshades;
  std::vector<uint32_t> argb(256);
  for (uint32_t i = 0; i < 256; i++) argb[i] = 0xFF000000u | i << 16 | i << 8 | i;
  const std::pair<uint8_t, uint32_t> plain[] = {
      {10, 0xFF000000u}, {40, 0xFF2040C0u}, {46, 0xFF20A040u}, {47, 0xFFC02020u}, {48, 0xFFA0A0A0u},
      {49, 0xFFC0C0C0u}, {50, 0xFF808080u}, {51, 0xFFFFFFFFu}, {52, 0xFF202020u}, {60, 0xFF404040u},
      {61, 0xFFA0A0A0u}, {62, 0xFF606060u}, {45, 0xFFC02020u}};
  for (const auto &c : plain) argb[c.first] = c.second;
  const std::vector<uint32_t> greys = demooverlaypanelgreys();
  for (size_t i = 0; i < greys.size(); i++) argb[lightfirst + i] = greys[i];
  const auto framed = overlayframedshape;
  std::vector<fshshape> shapes = {framed("ZQSM", 20, 16, 40, 10),
                                  shadedpicture("ZQB1", 48, 24, lightfirst),
                                  shadedpicture("ZQB2", 48, 24, lightfirst),
                                  shadedpicture("ADZQ", 96, 24, darkfirst),
                                  shadedpicture("AD99", 96, 24, darkfirst),
                                  framed("RPLA", 32, 16, 45, 10),
                                  framed("PLUS", 12, 12, 46, 10),
                                  framed("MNUS", 12, 12, 47, 10),
                                  framed("SLD1", 8, 12, 48, 10),
                                  framed("SLD2", 8, 12, 49, 10),
                                  framed("SLD3", 8, 12, 50, 10),
                                  framed("BAL1", 10, 10, 51, 10),
                                  framed("BAL2", 10, 10, 52, 10),
                                  overlaystripeshape("STP1", {{60, 12}, {61, 6}, {62, 12}})};
  // Level 0 of the overlay textures, beside the pointer's row (y 64).
  const std::pair<int16_t, int16_t> at[] = {{192, 0}, {0, 0},    {48, 0},   {96, 0},   {0, 24},   {212, 0},  {96, 24},
                                            {108, 24}, {120, 24}, {128, 24}, {136, 24}, {144, 24}, {154, 24}, {164, 24}};
  return overlaysheet(shapes, std::vector<std::pair<int16_t, int16_t>>(std::begin(at), std::end(at)), argb);
}

std::vector<vivfile> demooverlaylogos() {
  std::vector<vivfile> files;
  for (int32_t t = 0; t < demoteams; t++) files.push_back({named("LOGO%02d.FSH", t), buildoverlaylogo(t)});
  return files;
}

std::vector<vivfile> demooverlayrequired() { return {{"MOUSE.FSH", demomatchpointer()}}; }

void adddemooverlays(demotree &tree) {
  std::vector<vivfile> frames;
  for (int32_t t = 0; t < demoteams; t++) frames.push_back({named("Pfram_%02d.fsh", t), buildoverlayframe(t)});
  tree.files.push_back({"UGI/PICFRAME.VIV", buildviv(frames)});
  tree.files.push_back({"UGI/UGI.VIV", buildviv({{"COMMON.FSH", demooverlayshapes()},
                                                  {"ZQ3D.FSH", buildoverlaymakers()},
                                                  {"REPLAY.FSH", buildreplayshapes({}, 32, 32)}})});
  // The goalies' photos by photo number, which is the player's face number.
  std::vector<vivfile> photos;
  for (int32_t k = 0; k < figfacecount; k++) photos.push_back({named("%04d.fsh", 100 + k), buildoverlayphoto(100 + k)});
  tree.files.push_back({"UGI/GOLYFACE.VIV", buildviv(photos)});
}
