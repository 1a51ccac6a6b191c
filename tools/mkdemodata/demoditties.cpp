// The arena organ's tunes of the demo installation.
#include "demoditties.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "asfwriter.h"
#include "demosynth.h"
#include "vivwriter.h"

namespace {

constexpr int32_t chunkrate = 15;

// A melody note: semitones above the tune's key and its length in eighths.
struct note {
  int32_t step;
  int32_t eighths;
};

struct ditty {
  double key;  // Hz
  double bpm;
  std::vector<note> melody;
  std::vector<int32_t> chords;  // the left hand's chord roots, one a bar of the melody
};

// Six tunes of our own: fanfares and stomps for the stoppages.
const std::vector<ditty> ditties = {
    {392.00, 150, {{0, 1}, {4, 1}, {7, 1}, {11, 1}, {12, 3}, {14, 1}, {12, 4}, {7, 2}, {9, 2}, {12, 4}}, {0, 7, 5, 0}},
    {349.23, 132, {{7, 2}, {7, 2}, {9, 1}, {7, 1}, {4, 2}, {0, 4}, {2, 2}, {4, 2}, {0, 4}}, {0, 7, 0}},
    {329.63, 160, {{0, 1}, {2, 1}, {4, 1}, {5, 1}, {7, 1}, {9, 1}, {11, 1}, {12, 4}, {11, 1}, {12, 1}, {14, 6}}, {0, 5, 7}},
    {440.00, 144, {{12, 1}, {7, 1}, {4, 1}, {7, 1}, {12, 1}, {7, 1}, {4, 1}, {7, 1}, {9, 1}, {5, 1}, {2, 1}, {5, 1}, {7, 4}}, {0, 0, 5, 7}},
    {293.66, 120, {{0, 2}, {0, 1}, {0, 1}, {4, 2}, {4, 2}, {7, 2}, {7, 1}, {7, 1}, {12, 4}, {11, 2}, {12, 6}}, {0, 0, 5, 7, 0}},
    {369.99, 138, {{4, 1}, {5, 1}, {4, 1}, {2, 1}, {0, 2}, {7, 2}, {4, 1}, {5, 1}, {4, 1}, {2, 1}, {0, 4}, {-5, 2}, {0, 6}}, {0, 7, 0, 0}},
};

// The organ's registrations: a bright full right hand, a rounder left.
constexpr drawbars righthand{6, 0, 8, 8, 0, 6, 0, 0, 6}, lefthand{6, 0, 8, 5, 0, 0, 0, 0, 0};

double semitone(double hz, double n) { return hz * std::pow(2.0, n / 12.0); }

wave dittywave(const ditty &d) {
  const double eighth = 30.0 / d.bpm;
  wave w;
  double at = 0.05;
  for (const note &n : d.melody) {
    organnote(w, at, n.eighths * eighth * 0.9, semitone(d.key, n.step), righthand, 0.5);
    at += n.eighths * eighth;
  }
  // The left hand holds a triad a bar (eight eighths) at a time, an octave
  // and more below the tune.
  for (size_t b = 0; b < d.chords.size() && b * 8 * eighth < at; b++) {
    const double root = semitone(d.key / 2, d.chords[b] > 6 ? d.chords[b] - 12 : d.chords[b]);
    const double length = std::min(8 * eighth, at - b * 8 * eighth) * 0.95;
    for (const double step : {0.0, 4.0, 7.0}) organnote(w, 0.05 + b * 8 * eighth, length, semitone(root, step), lefthand, 0.22);
  }
  fadeout(w, 0.05);
  scaleto(w, 0.55f);
  return w;
}

// The goal horn: a deep air horn on a fifth, three seconds long.
wave goalhorn() {
  wave w(size_t(synthframes(3.0)));
  std::array<float, 31> weight{};
  for (int32_t h = 1; h <= 30; h++) weight[size_t(h)] = 1.0f / std::pow(float(h), 0.7f);
  for (const double hz : {138.59, 207.65}) {
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
      const double t = double(i) / synthrate;
      phase += hz * (0.96 + 0.04 * std::min(1.0, t / 0.2)) / synthrate;
      float s = 0;
      for (int32_t h = 1; h <= 30 && hz * h < synthrate * 0.45; h++) s += sine(phase * h) * weight[size_t(h)];
      w[i] += s;
    }
  }
  biquad bell = makefilter(filterkind::peak, 700, 1.0, 10), bite = makefilter(filterkind::peak, 1900, 2.0, 6);
  for (float &x : w) x = bite.step(bell.step(x));
  applyenvelope(w, 0.08, 2.7, 3.0);
  scaleto(w, 0.6f);
  return w;
}

std::vector<uint8_t> streamfile(const wave &sound) {
  const int32_t perchunk = synthrate / chunkrate;
  wave w = sound;
  w.resize((w.size() + size_t(perchunk) - 1) / size_t(perchunk) * size_t(perchunk));
  const int32_t chunks = int32_t(w.size()) / perchunk;
  asfformat f;
  f.rate = synthrate;
  f.frames = int32_t(w.size());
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

}  // namespace

namespace {

dittiesfiles drawditties() {
  std::vector<vivfile> files;
  for (size_t k = 0; k < ditties.size(); k++) files.push_back({"tune" + std::to_string(k + 1) + ".asf", streamfile(dittywave(ditties[k]))});
  files.push_back({"horn.asf", streamfile(goalhorn())});
  // A header padded to 512 bytes: every tune's offset then reads as an
  // offset, never as a game file number (1..499).
  vivoptions o;
  o.headerlength = 512;
  dittiesfiles d;
  d.viv = buildviv(files, o);
  std::vector<int32_t> values{0};
  int64_t at = 512;
  for (const vivfile &f : files) {
    values.push_back(int32_t(at));
    at += int64_t(f.data.size());
  }
  d.idx = dittiesindex(values);
  return d;
}

}  // namespace

dittiesfiles demoditties() {
  // The tunes do not depend on the tree's seed: they are drawn once a run.
  static const dittiesfiles d = drawditties();
  return d;
}
