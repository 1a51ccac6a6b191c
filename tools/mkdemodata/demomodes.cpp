// The demo installation's mode screen pictures and preview movies.
#include "demomodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "demoart.h"
#include "demowords.h"
#include "fshwriter.h"
#include "madwriter.h"

namespace {

constexpr int32_t modes = 8;
// A mode button: as large as the demo layout's item.
constexpr int32_t buttonwidth = 180, buttonheight = 40;
constexpr int32_t logosize = 64, logoframes = 10;
// The previews: 6 x 4 macroblocks, a key frame and moving copies of it.
constexpr int32_t previewwidth = 96, previewheight = 64, previewframes = 24;

// The button files in the order the mode screen picks them by language, and
// the words of the modes in each.
struct buttonset {
  const char *file;
  std::array<const char *, modes> words;  // UTF-8
};
const std::array<buttonset, 5> buttonsets = {{
    {"MODEBENG.FSH",
     {"Exhibition", "Season", "Playoffs", "Tournament", "Quick Start", "Drills", "Shootout", "Network"}},
    {"MODEBSWE.FSH",
     {"Träningsmatch", "Säsong", "Slutspel", "Turnering", "Snabbstart", "Träning", "Straffläggning", "Nätverk"}},
    {"MODEBGER.FSH",
     {"Freundschaft", "Saison", "Playoffs", "Turnier", "Schnellstart", "Training", "Penaltys", "Netzwerk"}},
    {"MODEBFIN.FSH",
     {"Näytösottelu", "Runkosarja", "Pudotuspelit", "Turnaus", "Pikapeli", "Harjoitus", "Rangaistukset",
      "Verkkopeli"}},
    {"MODEBFRE.FSH",
     {"Match amical", "Saison", "Séries", "Tournoi", "Partie rapide", "Entraînement", "Tirs au but", "Réseau"}},
}};

// The colour of each mode, shared by its button's edge and its preview.
constexpr std::array<uint32_t, modes> modecolours = {0xFF2E6EB0u, 0xFF2F8F5Au, 0xFFB04A30u, 0xFF8A4AB0u,
                                                     0xFFC89020u, 0xFF3090A0u, 0xFFB03060u, 0xFF607080u};

canvas modebutton(int32_t mode, const char *words) {
  canvas c(buttonwidth, buttonheight);
  c.roundrect(0.5, 0.5, buttonwidth - 1, buttonheight - 1, 9, withalpha(modecolours[size_t(mode)], 0xE0));
  c.roundrect(3.5, 3.5, buttonwidth - 7, buttonheight - 7, 7, 0xD0101820u);
  const std::string text = latin1(words);
  int32_t size = 18;
  while (size > 10 && c.textwidth(demoface::bold, size, text) > buttonwidth - 16) size--;
  c.text(demoface::bold, size, buttonwidth / 2.0, buttonheight / 2 + size / 3, text, 0xFFFFFFFFu, true, 0xFF000000u);
  return c;
}

// The corner logo: a disc with the company's letters that turns away from
// the viewer (frames 0-4, frame 0 the logo at rest) and glows (frames 5-9).
canvas logoframe(int32_t frame) {
  canvas c(logosize, logosize);
  const double centre = logosize / 2.0;
  const int32_t step = frame % 5;
  const bool glow = frame >= 5;
  const double squeeze = glow ? 1.0 : 1.0 - 0.15 * step;
  const uint32_t face = glow ? mixargb(0xFFE0A020u, 0xFFFFF0C0u, step / 4.0) : 0xFFE0A020u;
  c.fill([=](double x, double y) { return std::hypot((x - centre) / (28 * squeeze), (y - centre) / 28) <= 1; },
         face);
  c.fill(
      [=](double x, double y) {
        const double r = std::hypot((x - centre) / (28 * squeeze), (y - centre) / 28);
        return r <= 1 && r >= 0.88;
      },
      0xFFFFFFFFu);
  if (squeeze > 0.7) c.text(demoface::bold, 20, centre, int32_t(centre) + 7, "ZQ", 0xFF201000u, true);
  return c;
}

std::vector<uint8_t> logofile() {
  fshfile f;
  for (int32_t i = 0; i < logoframes; i++) f.shapes.push_back(logoframe(i).shape32("ZQ" + std::to_string(i)));
  return buildfsh(f);
}

std::vector<uint8_t> buttonfile(const buttonset &set) {
  fshfile f;
  for (int32_t m = 0; m < modes; m++) f.shapes.push_back(modebutton(m, set.words[size_t(m)]).shape32("MB0" + std::to_string(m)));
  return buildfsh(f);
}

// The mode's colour as the movie's chroma values: blue and red differences
// around 128, scaled into the DC range.
int32_t chroma(uint32_t argb, bool red) {
  const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  const double y = 0.299 * r + 0.587 * g + 0.114 * b;
  const double d = red ? (r - y) * 0.713 : (b - y) * 0.564;
  return int32_t(std::lround(std::clamp(d / 2, -60.0, 60.0)));
}

}  // namespace

std::vector<vivfile> demomodepictures() {
  std::vector<vivfile> files;
  for (const buttonset &set : buttonsets) files.push_back({set.file, buttonfile(set)});
  files.push_back({"MODE_ZQ.FSH", logofile()});
  return files;
}

std::vector<uint8_t> demomodepreview(int32_t mode) {
  const uint32_t colour = modecolours[size_t(mode) % modes];
  madfile f;
  f.width = previewwidth;
  f.height = previewheight;
  // The key frame: diagonal stripes of light and dark in the mode's colour.
  madframespec key;
  key.tag = "MADk";
  const int32_t columns = previewwidth / 16, rows = previewheight / 16;
  for (int32_t row = 0; row < rows; row++)
    for (int32_t column = 0; column < columns; column++) {
      madmacroblock m;
      for (int32_t b = 0; b < 4; b++) {
        const int32_t x = column * 2 + (b & 1), y = row * 2 + (b >> 1);
        const double wave = std::sin((x + y + mode) * std::numbers::pi / 4);
        m.blocks[size_t(b)].dc = int32_t(std::lround(wave * 50));
      }
      m.blocks[4].dc = chroma(colour, false);
      m.blocks[5].dc = chroma(colour, true);
      key.macroblocks.push_back(m);
    }
  f.frames.push_back(key);
  // The stripes move a pixel a frame and fade a little, then come back.
  for (int32_t i = 1; i < previewframes; i++)
    f.frames.push_back(madcopyall(previewwidth, previewheight, 1, 0, i < previewframes / 2 ? -1 : 1));
  return buildmad(f);
}

void adddemomodepreviews(demotree &tree) {
  constexpr std::array<const char *, modes> names = {"EX", "SN", "PO", "TR", "QK", "DR", "SH", "RM"};
  for (int32_t m = 0; m < modes; m++)
    tree.files.push_back({std::string("VIDEO/MODE_") + names[size_t(m)] + ".MAD", demomodepreview(m)});
}
