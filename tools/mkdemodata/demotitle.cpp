// The demo installation's title pictures and jingles.
#include "demotitle.h"

#include <cmath>
#include <numbers>
#include <string>

#include "asfwriter.h"
#include "demoart.h"
#include "fshwriter.h"

namespace {

constexpr int32_t width = 640, height = 480;
constexpr int32_t rate = 22050;
constexpr int32_t chunkrate = 15;  // data chunks a second

std::vector<uint8_t> picturefile(const canvas &c, const char *tag) {
  fshfile f;
  f.shapes.push_back(c.shape16(tag));
  return buildfsh(f);
}

// A vertical gradient between two colours.
canvas gradient(uint32_t top, uint32_t bottom) {
  canvas c(width, height);
  for (int32_t y = 0; y < height; y++) {
    const uint32_t colour = mixargb(top, bottom, double(y) / (height - 1));
    for (int32_t x = 0; x < width; x++) c.blend(x, y, colour);
  }
  return c;
}

canvas licencepicture() {
  canvas c(width, height, 0xFF000000u);
  c.roundrect(80, 150, 480, 180, 12, 0xFF101828u);
  c.text(demoface::bold, 24, 320, 210, "RINKGAME DEMO", 0xFFFFFFFFu, true);
  c.text(demoface::sans, 14, 320, 250, "Pictures, sounds and words of this installation", 0xFFC8D0E0u, true);
  c.text(demoface::sans, 14, 320, 272, "are the demo data tool's own.", 0xFFC8D0E0u, true);
  return c;
}

canvas logopicture() {
  canvas c = gradient(0xFF000000u, 0xFF101010u);
  c.disc(320, 220, 110, 0xFFE0A020u);
  c.ring(320, 220, 110, 6, 0xFFFFFFFFu);
  c.text(demoface::bold, 64, 320, 245, "ZQ", 0xFF201000u, true);
  c.text(demoface::bold, 28, 320, 390, "ZQ DODUDI", 0xFFE0A020u, true);
  return c;
}

canvas titlepicture() {
  canvas c = gradient(0xFF0A2850u, 0xFFB8D8F0u);
  c.roundrect(0, 360, 640, 120, 0, 0xFFE8F2FAu);
  c.ring(320, 420, 60, 4, 0xE0C03030u);
  c.text(demoface::bold, 56, 320, 200, "RINKGAME", 0xFFFFFFFFu, true, 0xFF0A1830u);
  c.text(demoface::sans, 18, 320, 240, "demo", 0xFFE0ECF8u, true);
  return c;
}

// 16-bit little-endian mono samples: a short rising arpeggio, each note
// fading out, the last one held; the jingle number sets the key.
std::vector<uint8_t> jinglesamples(int32_t jingle, int32_t first, int32_t frames) {
  std::vector<uint8_t> out;
  out.reserve(size_t(frames) * 2);
  const double root = jingle == 0 ? 261.63 : 196.0;
  const double steps[4] = {1.0, 1.25, 1.5, 2.0};
  const int32_t noteframes = rate / 4;
  for (int32_t n = 0; n < frames; n++) {
    const int32_t at = first + n;
    const int32_t note = std::min(at / noteframes, 3);
    const double t = double(at - note * noteframes) / rate;
    const double decay = std::exp(-t * (note == 3 ? 1.5 : 6.0));
    const double f = root * steps[note];
    const double v = (std::sin(2 * std::numbers::pi * f * at / rate) +
                      0.3 * std::sin(4 * std::numbers::pi * f * at / rate)) *
                     decay * 7000.0;
    const auto s = int16_t(std::lround(v));
    out.push_back(uint8_t(s & 0xFF));
    out.push_back(uint8_t((s >> 8) & 0xFF));
  }
  return out;
}

}  // namespace

std::vector<vivfile> demotitlepictures() {
  return {{"LICENSE.FSH", picturefile(licencepicture(), "LICN")},
          {"ZQDODUDI.FSH", picturefile(logopicture(), "LOGO")},
          {"TITLE.FSH", picturefile(titlepicture(), "TITL")}};
}

std::vector<uint8_t> demojingle(int32_t jingle) {
  const int32_t perchunk = rate / chunkrate;
  const int32_t chunks = 2 * chunkrate;  // two seconds
  asfformat f;
  f.rate = rate;
  f.frames = perchunk * chunks;
  f.chunkrate = chunkrate;
  asfwriter w;
  w.header(f).count(chunks);
  for (int32_t c = 0; c < chunks; c++) w.data(perchunk, jinglesamples(jingle, c * perchunk, perchunk));
  w.end();
  return w.bytes;
}

void adddemojingles(demotree &tree) {
  tree.files.push_back({"FEAUDIO/ZQLOGO.ASF", demojingle(1)});
  tree.files.push_back({"FEAUDIO/ZQDODUDI.ASF", demojingle(0)});
}
