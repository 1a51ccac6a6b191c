// The demo installation's arena crowds and front-end tunes.
#include "democrowd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asfwriter.h"
#include "bankwriter.h"
#include "crowdarchivewriter.h"
#include "demosound.h"
#include "demosynth.h"

namespace {

constexpr int32_t chunkrate = 15;  // data chunks a second

// ---- the menu tunes ------------------------------------------------------------------

struct chord {
  int32_t root;  // semitones above the tune's key
  bool minor;
};

struct tuneplan {
  double key;  // Hz of the key's root
  double bpm;
  int32_t bars;
  std::array<chord, 4> progression;  // a bar each, repeated
};

// MENU1..MENU5.  The front end loops MENU5, re-queueing it every 30 seconds,
// so it lasts longer than that; the others (which nothing plays yet) are
// short.
constexpr std::array<tuneplan, 5> tunes = {{
    {196.00, 116, 4, {{{9, true}, {5, false}, {0, false}, {7, false}}}},
    {174.61, 124, 4, {{{0, false}, {7, false}, {9, true}, {5, false}}}},
    {220.00, 112, 4, {{{0, true}, {8, false}, {3, false}, {10, false}}}},
    {233.08, 120, 4, {{{0, false}, {5, false}, {2, true}, {7, false}}}},
    {220.00, 120, 16, {{{0, false}, {9, true}, {5, false}, {7, false}}}},
}};

double semitone(double hz, double n) { return hz * std::pow(2.0, n / 12.0); }

// A loop of its bars: pad chords, an organ bass, a beat, and from the
// second half on an arpeggio over the chords.  Notes that ring past the end
// are laid over the start, so the file joins itself without a seam.
wave tunewave(const tuneplan &plan, uint32_t seed) {
  const double beat = 60.0 / plan.bpm;
  const double bar = 4 * beat;
  // Whole chunks of the stream file.
  const int32_t perchunk = synthrate / chunkrate;
  const int32_t frames = (synthframes(plan.bars * bar) + perchunk - 1) / perchunk * perchunk;
  wave w(static_cast<size_t>(frames));
  constexpr drawbars bass{8, 0, 8, 4, 0, 0, 0, 0, 0}, arp{0, 0, 6, 6, 4, 4, 0, 0, 3};
  for (int32_t b = 0; b < plan.bars; b++) {
    const chord c = plan.progression[size_t(b % 4)];
    const double at = b * bar;
    const double root = semitone(plan.key, c.root > 6 ? c.root - 12 : c.root);
    const std::array<double, 3> notes{root, semitone(root, c.minor ? 3 : 4), semitone(root, 7)};
    for (size_t k = 0; k < notes.size(); k++) padnote(w, at, bar - 0.05, notes[k], 0.22, seed + uint32_t(b * 8 + int32_t(k)));
    for (int32_t q = 0; q < 4; q++) {
      organnote(w, at + q * beat, beat * 0.45, root / 2, bass, q % 2 == 0 ? 0.35 : 0.25);
      organnote(w, at + (q + 0.5) * beat, beat * 0.3, root / 2, bass, 0.18);
      hihat(w, at + q * beat, 0.12, seed + uint32_t(1000 + b * 8 + q));
      hihat(w, at + (q + 0.5) * beat, 0.08, seed + uint32_t(2000 + b * 8 + q));
    }
    kick(w, at, 0.55);
    kick(w, at + 2 * beat, 0.55);
    kick(w, at + 2.5 * beat, 0.35);
    snare(w, at + beat, 0.35, seed + uint32_t(3000 + b));
    snare(w, at + 3 * beat, 0.35, seed + uint32_t(4000 + b));
    if (b >= plan.bars / 2 || plan.bars <= 4)
      for (int32_t e = 0; e < 8; e++) {
        const std::array<double, 4> up{notes[0] * 2, notes[1] * 2, notes[2] * 2, notes[0] * 4};
        organnote(w, at + e * beat / 2, beat * 0.35, up[size_t(e % 4)], arp, 0.12);
      }
  }
  wraptail(w, frames);
  scaleto(w, 0.55f);
  return w;
}

std::vector<uint8_t> tunefile(const wave &w) {
  const int32_t perchunk = synthrate / chunkrate;
  const int32_t chunks = int32_t(w.size()) / perchunk;
  asfformat f;
  f.rate = synthrate;
  f.frames = perchunk * chunks;
  f.chunkrate = chunkrate;
  asfwriter a;
  a.header(f).count(chunks);
  const std::vector<uint8_t> samples = pcm16(w);
  for (int32_t c = 0; c < chunks; c++) {
    const auto from = samples.begin() + 2 * ptrdiff_t(c) * perchunk;
    a.data(perchunk, std::vector<uint8_t>(from, from + 2 * perchunk));
  }
  a.end();
  return a.bytes;
}

// ---- the crowd ------------------------------------------------------------------------

// The crowd bank's patches: four looping layers and a one-shot.
enum : int32_t { murmurlayer, chatterlayer, applauselayer, roarlayer, groanshot };

// A looping layer of the given seconds: drawn a little longer and its end
// faded over its start.
patchwriter looppatch(wave w, int32_t frames, bool full) {
  wrapseam(w, frames, synthframes(0.4));
  if (!full) w = halfrate(w);
  sampledesc s;
  s.frames = int32_t(w.size());
  s.rate = full ? synthrate : synthrate / 2;
  s.loopstart = 0;
  s.loopend = s.frames - 1;
  s.data = pcm16(w);
  patchwriter p;
  p.sample(s);
  return p;
}

// The crowd bank's sounds: the four layers, each drawn a little longer than
// its loop, and the one-shot.
struct crowdsounds {
  std::array<wave, 4> layers;
  std::array<double, 4> seconds{6.0, 5.0, 4.0, 5.0};
  wave groan;
};

crowdsounds drawcrowd() {
  const double extra = 0.45;
  crowdsounds c;
  // The murmur of the whole arena, always there.
  c.layers[murmurlayer] = babble(c.seconds[murmurlayer] + extra, 0.6, 0.45, 31);
  scaleto(c.layers[murmurlayer], 0.45f);
  // Livelier talk and calls.
  wave &chatter = c.layers[chatterlayer];
  chatter = babble(c.seconds[chatterlayer] + extra, 1.3, 0.8, 32);
  mixinto(chatter, claps(c.seconds[chatterlayer] + extra, 12, 33), 0, 0.3f);
  scaleto(chatter, 0.42f);
  // Applause.
  c.layers[applauselayer] = claps(c.seconds[applauselayer] + extra, 220, 34);
  scaleto(c.layers[applauselayer], 0.4f);
  // The roar of an excited crowd.
  wave &roar = c.layers[roarlayer];
  roar = voices(c.seconds[roarlayer] + extra, 36, 250, 0.3, vowelah, 0.0, 35);
  mixinto(roar, claps(c.seconds[roarlayer] + extra, 120, 36), 0, 0.4f);
  mixinto(roar, babble(c.seconds[roarlayer] + extra, 1.5, 0.3, 37), 0, 0.5f);
  scaleto(roar, 0.5f);
  // The groan when a chance goes begging.
  c.groan = demofxwave(demofx::groan, 38);
  return c;
}

// The bank's patches; full, at the full rate (the arena a match loads),
// else at half.
std::vector<patchwriter> crowdpatches(const crowdsounds &c, bool full) {
  std::vector<patchwriter> patches;
  for (size_t l = 0; l < c.layers.size(); l++) patches.push_back(looppatch(c.layers[l], synthframes(c.seconds[l]), full));
  const wave groan = full ? c.groan : halfrate(c.groan);
  sampledesc s;
  s.frames = int32_t(groan.size());
  s.rate = full ? synthrate : synthrate / 2;
  s.data = pcm16(groan);
  patchwriter p;
  p.sample(s);
  patches.push_back(p);
  return patches;
}

// A layer's loudness over the crowd's mixed level 0..511: silent below from,
// full (top) at to, with a floor under it.
std::vector<int8_t> volumecurve(int32_t from, int32_t to, int32_t floor, int32_t top, double shape) {
  std::vector<int8_t> c(512);
  for (int32_t m = 0; m < 512; m++) {
    const double x = std::clamp(double(m - from) / double(to - from), 0.0, 1.0);
    c[size_t(m)] = int8_t(std::lround(floor + (top - floor) * std::pow(x, shape)));
  }
  return c;
}

// Pitch bend over the level: an excited crowd is a little higher.
std::vector<int8_t> bendcurve(int32_t low, int32_t high) {
  std::vector<int8_t> c(512);
  for (int32_t m = 0; m < 512; m++) c[size_t(m)] = int8_t(low + (high - low) * m / 511);
  return c;
}

// The crowd events the reaction cues raise: how far and how fast each lifts
// the crowd and how long it takes to settle.
struct crowdswell {
  int32_t rise;  // levels a crowd tick
  int32_t largest, peak;
  double decay;  // seconds
  int8_t oneshot = -1;
};
constexpr std::array<crowdswell, 16> swells = {{
    {6, 120, 300, 2.0},             // 0  a shot from near the blue line ("Oh1")
    {6, 150, 330, 2.5},             // 1  a shot from further out, a post ("Oh2")
    {4, 150, 320, 3.0},             // 2  boos
    {4, 80, 260, 2.0},              // 3
    {5, 120, 320, 2.5},             // 4  the home side short-handed in attack
    {3, 40, 220, 2.0},              // 5  the home side takes a pass in its own end
    {3, 60, 250, 2.0},              // 6  ... in the neutral zone
    {6, 140, 330, 2.5},             // 7  a first cheer
    {7, 180, 380, 3.0},             // 8  a bigger one
    {8, 240, 440, 3.5},             // 9  a big one
    {10, 511, 511, 7.0},            // 10 a home goal
    {8, 260, 460, 4.0},             // 11
    {4, 80, 280, 2.0, groanshot},   // 12 a chance gone
    {5, 150, 380, 3.0},             // 13 a chant
    {5, 120, 330, 2.5},             // 14
    {3, 60, 240, 2.0},              // 15
}};

constexpr int32_t crowdtickrate = 100;  // the crowd engine's ticks a second

std::vector<uint8_t> crowdfile(int32_t arena, const std::vector<patchwriter> &patches) {
  crowdarchivewriter a;
  crowdwriter &c = a.crowd;
  c.firstevent = 5;
  c.share = 20;  // the match's controller level lifts the floor a little
  // The crowd wanders between a calm and a lively level by itself: a swell
  // every few seconds.
  c.low = int16_t(70 + 5 * arena), c.lowspread = 25;
  c.falltime = 350, c.fallspread = 150;
  c.high = int16_t(185 + 5 * arena), c.highspread = 50;
  c.risetime = 300, c.risespread = 150;
  for (int32_t layer = murmurlayer; layer <= roarlayer; layer++) c.layers[size_t(layer)] = int8_t(layer);
  c.volumecurves[murmurlayer] = volumecurve(0, 511, 55, 100, 1.0);
  c.volumecurves[chatterlayer] = volumecurve(60, 360, 10, 100, 1.0);
  c.volumecurves[applauselayer] = volumecurve(200, 420, 0, 100, 1.5);
  c.volumecurves[roarlayer] = volumecurve(250, 470, 0, 120, 1.3);
  c.bendcurves[murmurlayer] = bendcurve(64, 68);
  c.bendcurves[chatterlayer] = bendcurve(64, 69);
  c.bendcurves[applauselayer] = bendcurve(64, 64);
  c.bendcurves[roarlayer] = bendcurve(61, 69);
  for (size_t e = 0; e < swells.size(); e++) {
    crowdeventdesc &d = c.events[e];
    d.defined = true;
    d.oneshot = swells[e].oneshot;
    d.largestrise = int16_t(swells[e].largest);
    d.peak = int16_t(swells[e].peak);
    d.rise = swells[e].rise * 65536;
    d.decay = int32_t(std::lround(swells[e].decay * crowdtickrate * 65536.0 / 33.0));
  }
  for (const patchwriter &p : patches) a.bank.patches.emplace_back(p);
  return a.build();
}

}  // namespace

namespace {

std::vector<demofile> drawcrowdfiles() {
  std::vector<demofile> files;
  // The four arenas share their crowd's voices; each wanders a little
  // differently.  A match loads the third; the others keep half the rate.
  const crowdsounds sounds = drawcrowd();
  const std::vector<patchwriter> full = crowdpatches(sounds, true), half = crowdpatches(sounds, false);
  for (int32_t n = 1; n <= 4; n++)
    files.push_back({"REQUIRED/HCROWD" + std::to_string(n) + ".BIG", crowdfile(n, n == 3 ? full : half)});
  for (int32_t n = 1; n <= 5; n++)
    files.push_back({"FEAUDIO/MENU" + std::to_string(n) + ".ASF", tunefile(tunewave(tunes[size_t(n - 1)], 500 + uint32_t(n)))});
  return files;
}

}  // namespace

void adddemocrowd(demotree &tree) {
  // The crowds and tunes do not depend on the tree's seed: they are drawn
  // once a run.
  static const std::vector<demofile> files = drawcrowdfiles();
  tree.files.insert(tree.files.end(), files.begin(), files.end());
}
