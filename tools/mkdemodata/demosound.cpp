// The demo installation's effect banks.
#include "demosound.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "bankwriter.h"
#include "vivwriter.h"

namespace {

constexpr int32_t rate = 22050;
constexpr int32_t rear = 64;  // positional banks hold their rear variants 64 patches up

// A short tone of our own: a sine that falls away, its pitch set by the
// patch so that neighbouring sounds differ, 16-bit little-endian mono.
std::vector<uint8_t> tone(int32_t patch, int32_t voice, int32_t frames) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(frames) * 2);
  const double hz = 220.0 + 31.0 * (patch % rear) + 110.0 * voice;
  for (int32_t n = 0; n < frames; n++) {
    const double t = static_cast<double>(n) / rate;
    const double fall = 1.0 - static_cast<double>(n) / frames;
    const double v = std::sin(2.0 * std::numbers::pi * hz * t) * fall * fall * 12000.0;
    const auto s = static_cast<int16_t>(v);
    out.push_back(static_cast<uint8_t>(s & 0xFF));
    out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return out;
}

// A bank of `front` front sounds and, for a positional bank, their rear
// variants 64 patches up (the patches between are short silences' worth of
// the same tone, so every number plays).
std::vector<uint8_t> demobank(int32_t front, bool positional, int32_t voice, int32_t ms = 90) {
  const int32_t frames = rate * ms / 1000;
  const int32_t patches = positional ? rear + front : front;
  bankwriter w;
  for (int32_t p = 0; p < patches; p++) {
    sampledesc s;
    s.frames = frames;
    s.data = tone(p, voice, frames);
    patchwriter pw;
    pw.sample(s);
    w.patches.emplace_back(pw);
  }
  return w.build();
}

struct demobankfile {
  const char *name;
  int32_t sounds;   // the sounds the game plays from it
  bool positional;  // match effects heard from the camera
};

// The slot table's files in slot order.
const demobankfile bankfiles[] = {
    {"PCFRONT.BNK", 19, false},  {"INGAMECU.BNK", 16, false}, {"PCFXCORE.BNK", 54, true},
    {"PCFXCOR2.BNK", 54, true},  {"XFXAUXIA.BNK", 11, true},  {"XFXAUXIB.BNK", 11, true},
    {"XFXAUXIC.BNK", 11, true},  {"XFXAUXID.BNK", 11, true},  {"XFXAUXIE.BNK", 11, true},
    {"XFXAUXIF.BNK", 11, true},  {"XCAUXIA2.BNK", 16, false}, {"XCAUXIB2.BNK", 16, false},
    {"XCAUXIC2.BNK", 16, false}, {"XCAUXID2.BNK", 16, false}, {"XCAUXIA1.BNK", 16, false},
    {"XCAUXIB1.BNK", 16, false}, {"XCAUXIC1.BNK", 16, false}, {"XCAUXID1.BNK", 16, false},
    {"MUTTERS.BNK", 6, true},    {"PERIODHO.BNK", 1, false},  {"HTAUNT1.BNK", 2, false},
    {"HTAUNT2.BNK", 2, false},   {"HTAUNT3.BNK", 2, false},   {"HTAUNT4.BNK", 2, false},
    {"HPCSKT.BNK", 6, true},     {"EMPTYAUX.BNK", 11, true},  {"FLUFF.BNK", 8, true},
};

constexpr int32_t chantbanks = 4;

}  // namespace

void adddemosounds(demotree &tree) {
  int32_t voice = 0;
  for (const demobankfile &b : bankfiles)
    tree.files.push_back({std::string("REQUIRED/") + b.name, demobank(b.sounds, b.positional, voice++ % 5)});
  std::vector<vivfile> chants;
  for (int32_t n = 0; n < chantbanks; n++)
    chants.push_back({"bank" + std::to_string(n) + ".bnk", demobank(4, false, n, 400)});
  tree.files.push_back({"REQUIRED/CHANTS.VIV", buildviv(chants)});
}
