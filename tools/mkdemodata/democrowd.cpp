// The demo installation's arena crowds and front-end tunes.
#include "democrowd.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "asfwriter.h"
#include "bankwriter.h"
#include "crowdarchivewriter.h"

namespace {

constexpr int32_t rate = 22050;
constexpr int32_t chunkrate = 15;  // data chunks a second
constexpr int32_t tuneseconds = 4;

// 16-bit little-endian mono samples of a soft chord over the frames, its
// pitches set by the tune, each note fading in and out.
std::vector<uint8_t> tunesamples(int32_t tune, int32_t first, int32_t frames) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(frames) * 2);
  const double root = 196.0 * std::pow(2.0, tune / 12.0);
  const int32_t noteframes = rate / 2;
  for (int32_t n = 0; n < frames; n++) {
    const int32_t at = first + n;
    const int32_t note = at / noteframes;
    const double step[4] = {1.0, 1.25, 1.5, 1.25};
    const double hz = root * step[note % 4];
    const double t = static_cast<double>(at) / rate;
    const double phase = static_cast<double>(at % noteframes) / noteframes;
    const double envelope = std::sin(std::numbers::pi * phase);
    const double v = (std::sin(2.0 * std::numbers::pi * hz * t) + 0.5 * std::sin(4.0 * std::numbers::pi * hz * t)) *
                     envelope * 6000.0;
    const auto s = static_cast<int16_t>(v);
    out.push_back(static_cast<uint8_t>(s & 0xFF));
    out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return out;
}

std::vector<uint8_t> tunefile(int32_t tune) {
  const int32_t perchunk = rate / chunkrate;
  const int32_t chunks = tuneseconds * chunkrate;
  asfformat f;
  f.rate = rate;
  f.frames = perchunk * chunks;
  f.chunkrate = chunkrate;
  asfwriter w;
  w.header(f).count(chunks);
  for (int32_t c = 0; c < chunks; c++) w.data(perchunk, tunesamples(tune, c * perchunk, perchunk));
  w.end();
  return w.bytes;
}

// A crowd murmur: noise of our own, softened, as a looped patch.
std::vector<uint8_t> murmur(uint32_t seed, int32_t frames) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(frames) * 2);
  uint32_t state = seed * 2654435761u + 1;
  double smooth = 0;
  for (int32_t n = 0; n < frames; n++) {
    state = state * 1103515245u + 12345u;
    const double white = static_cast<double>(static_cast<int32_t>(state >> 16 & 0x7FFF) - 16384) / 16384.0;
    smooth = smooth * 0.9 + white * 0.1;
    const auto s = static_cast<int16_t>(smooth * 9000.0);
    out.push_back(static_cast<uint8_t>(s & 0xFF));
    out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return out;
}

std::vector<uint8_t> crowdfile(int32_t arena) {
  crowdarchivewriter a;
  for (int32_t layer = 0; layer < 4; layer++) a.crowd.layers[size_t(layer)] = static_cast<int8_t>(layer);
  for (int32_t e = 0; e < 16; e++) {
    crowdeventdesc &d = a.crowd.events[size_t(e)];
    d.defined = true;
    d.largestrise = static_cast<int16_t>(100 + 20 * (e % 5));
    d.peak = static_cast<int16_t>(300 + 30 * (e % 7));
    d.decay = 65536 * 2;
  }
  for (int32_t p = 0; p < 4; p++) {
    sampledesc s;
    s.frames = rate;
    s.loopstart = 0;
    s.loopend = rate - 1;
    s.data = murmur(static_cast<uint32_t>(arena * 8 + p), rate);
    patchwriter pw;
    pw.sample(s);
    a.bank.patches.emplace_back(pw);
  }
  return a.build();
}

}  // namespace

void adddemocrowd(demotree &tree) {
  for (int32_t n = 1; n <= 4; n++)
    tree.files.push_back({"REQUIRED/HCROWD" + std::to_string(n) + ".BIG", crowdfile(n)});
  for (int32_t n = 1; n <= 5; n++)
    tree.files.push_back({"FEAUDIO/MENU" + std::to_string(n) + ".ASF", tunefile(n)});
}
