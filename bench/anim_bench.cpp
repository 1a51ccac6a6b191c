// Decoding and posing the animated figures of a match: 16 chains advanced
// and posed once a tick, half of them in a crossfade.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "engine/anim.h"
#include "engine/gameclock.h"
#include "engine/stateblk.h"
#include "mem.h"

namespace {

constexpr int32_t channels = 63;  // the root and 20 groups
constexpr int32_t frames = 40;
constexpr int32_t entries = 4;

// Packs values least significant bit first: bit n of the stream lands in bit n % 8 of byte n / 8.
// A zero byte is appended whenever the position reaches a new one, so the stream ends on a
// part-filled byte if its bits do not fill it.
struct bits {
  std::vector<uint8_t> bytes;
  int64_t at = 0;
  void put(uint32_t v, int32_t n) {
    for (int32_t i = 0; i < n; i++, at++) {
      if (size_t(at / 8) >= bytes.size()) bytes.push_back(0);
      if ((v >> i) & 1) bytes[size_t(at / 8)] |= uint8_t(1 << (at % 8));
    }
  }
};

// Entries of 4-bit deltas around zero, a fresh record at every frame.
std::vector<uint8_t> makebank() {
  std::vector<uint8_t> out(12 + 28 * entries, 0);
  put32le(&out[4], entries);
  put32le(&out[8], 12);
  uint32_t x = 99;
  for (int32_t e = 0; e < entries; e++) {
    bits b;
    b.put(0, 16 * frames);
    for (int32_t i = 0; i < channels; i++) b.put(4, 4), b.put(512, 10), b.put(8, 4);
    // Each row holds one 4-bit delta a channel, the top bits of a generator with a fixed seed, so
    // every run decodes the same bank. The seed carries on from entry to entry, which makes their
    // deltas differ.
    for (int32_t r = 0; r <= frames; r++)
      for (int32_t i = 0; i < channels; i++) b.put((x = x * 1664525 + 1013904223) >> 28, 4);
    // The stream opens with one 16-bit word a frame; those of frames 0 and 1 stay zero.
    for (int32_t f = 2; f < frames; f++) put16le(&b.bytes[size_t(2 * f)], 0x8000);
    b.bytes.resize(b.bytes.size() + 8, 0);
    // This pointer holds only until the insert below, which may move the vector's storage. The
    // header, with the data offset taken from the size before the insert (124 for the first
    // entry), must be written first.
    uint8_t *p = &out[size_t(12 + 28 * e)];
    p[0] = uint8_t('a' + e);
    put32le(p + 8, uint32_t(out.size()));
    p[12] = 0x10;
    put16le(p + 14, 333);
    p[16] = channels;
    p[17] = frames;
    out.insert(out.end(), b.bytes.begin(), b.bytes.end());
  }
  return out;
}

void decodeandpose(benchmark::State &state) {
  defaultmemtype = 1;
  initmem(1 << 22);
  clearstateblocks();
  initanimstates(62, 0);
  std::vector<uint8_t> bank = makebank();
  if (checkanimbank(bank.data(), int32_t(bank.size())) != 0) {
    state.SkipWithError("bad bank");
    return;
  }
  const animmask masks[] = {{0, 0}};
  uint8_t mirror[20];
  // Swaps neighbouring groups: 0 with 1, 2 with 3, up to 18 with 19.
  for (int32_t g = 0; g < 20; g++) mirror[g] = uint8_t(g ^ 1);
  const animskeleton skeleton{2, 18, masks, mirror, nullptr};
  std::vector<int32_t> slots(16, -1);
  setgameclock(0);
  for (int32_t k = 0; k < 16; k++) {
    animrequest r = animtemplate;
    r.row = -1;
    r.handler = -1;
    r.bank = bank.data();
    r.entry = animbankentry(bank.data(), k % entries);
    r.flags = 0x0002 | (k & 1);
    r.startframe = k;
    startanim(&slots[size_t(k)], &r);
  }
  // One buffer of 60 floats, three for each of the 20 groups without the root's three, is
  // overwritten by every figure.
  std::vector<float> pose(channels - 3);
  int32_t tick = 0;
  for (auto _ : state) {
    advancegameclock(333);
    for (int32_t k = 0; k < 16; k++) {
      // Even slots only, each once in 20 ticks and no two on the same tick. Slot 2 blends at ticks
      // 18 and 38, into entries (0 + 2) % 4 = 2 and (1 + 2) % 4 = 3.
      if (k % 2 == 0 && (tick + k) % 20 == 0) {
        // A crossfade into the next entry over 6 frames.
        animrequest r = animtemplate;
        r.row = -1;
        r.handler = -1;
        r.bank = bank.data();
        r.entry = animbankentry(bank.data(), (tick / 20 + k) % entries);
        r.flags = 0x0002;
        blendanim(&slots[size_t(k)], &r, 6);
      }
      updateanims(&slots[size_t(k)]);
      animpose(animat(slots[size_t(k)]), &skeleton, pose.data());
    }
    benchmark::DoNotOptimize(pose.data());
    tick++;
  }
  state.SetItemsProcessed(state.iterations() * 16);
  freeanimstates();
}
BENCHMARK(decodeandpose);

}  // namespace
