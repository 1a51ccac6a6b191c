// The demo installation's title pictures and jingles.
#include "demotitle.h"

#include <cmath>
#include <string>

#include "asfwriter.h"
#include "demoart.h"
#include "demosynth.h"
#include "fshwriter.h"

namespace {

// Draws three 640 x 480 pictures and packs each as a one-shape file, and renders two-second
// jingles into chunked stream files. A jingle is synthesised whole as a float wave, turned into
// 16-bit samples and only then cut into chunks, so the sample count and the chunk arithmetic must
// agree.
constexpr int32_t width = 640, height = 480;
constexpr int32_t rate = 22050;
// Divides the rate exactly: 22050 / 15 = 1470 frames a chunk. A value that leaves a remainder
// would drop frames from the end.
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
    // Dividing by height - 1 brings the weight to exactly 1 on the last row, 479.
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
  // Centred in the pale band (rows 360 to 480), so a radius of 60 just reaches both its edges.
  c.ring(320, 420, 60, 4, 0xE0C03030u);
  c.text(demoface::bold, 56, 320, 200, "RINKGAME", 0xFFFFFFFFu, true, 0xFF0A1830u);
  c.text(demoface::sans, 18, 320, 240, "demo", 0xFFE0ECF8u, true);
  return c;
}

// A jingle of two seconds: a rising arpeggio on the organ, its last note
// held over a soft chord, with a drum under the arrival; the jingle number
// sets the key.
std::vector<uint8_t> jinglesamples(int32_t jingle) {
  // Any number but 0 takes the lower root.
  const double root = jingle == 0 ? 261.63 : 196.0;
  const double steps[4] = {1.0, 1.25, 1.5, 2.0};
  // Only the octave footages sound: 16', 8', 4', 2' and 1'.
  constexpr drawbars bright{4, 0, 8, 6, 0, 5, 0, 0, 4};
  wave w(static_cast<size_t>(2 * rate));
  for (int32_t note = 0; note < 4; note++) {
    // Notes start at 0.02, 0.24, 0.46 and 0.68 s; the last lasts 1.22 s and so ends at 1.9 s.
    const double at = 0.02 + 0.22 * note;
    organnote(w, at, note == 3 ? 1.9 - at : 0.2, root * steps[note], bright, 0.5);
  }
  // The arpeggio's triad an octave lower, entering with the last note at 0.68 s.
  for (const double step : {0.5, 0.625, 0.75}) padnote(w, 0.68, 1.0, root * step, 0.25, uint32_t(jingle * 10 + 1));
  kick(w, 0.68, 0.4);
  // Holds the wave to exactly 44100 frames, the length demojingle slices, whatever the voices did
  // to its size.
  w.resize(static_cast<size_t>(2 * rate));
  fadeout(w, 0.15);
  // Scaled after the fade, so the peak of 0.6 holds for the finished wave.
  scaleto(w, 0.6f);
  return pcm16(w);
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
  const std::vector<uint8_t> samples = jinglesamples(jingle);
  for (int32_t c = 0; c < chunks; c++) {
    // Offsets are in bytes, two a sample: chunk 1 starts at 2940, and chunk 29 ends at 88200, the
    // end of the samples.
    const auto from = samples.begin() + 2 * ptrdiff_t(c) * perchunk;
    w.data(perchunk, std::vector<uint8_t>(from, from + 2 * perchunk));
  }
  w.end();
  return w.bytes;
}

void adddemojingles(demotree &tree) {
  tree.files.push_back({"FEAUDIO/ZQLOGO.ASF", demojingle(1)});
  tree.files.push_back({"FEAUDIO/ZQDODUDI.ASF", demojingle(0)});
}
