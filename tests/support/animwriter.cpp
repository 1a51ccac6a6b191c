// Test animation banks.
#include "animwriter.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "bytes.h"
#include "engine/animset.h"
#include "engine/idleanim.h"

// Bits are only ever set, never cleared, so the target must still be zero. Writing 5 in three bits
// at position 6 sets bit 6 of that byte and bit 0 of the next. Positions past the 32nd are written
// as zero.
void bitpacker::put(uint32_t value, int32_t count) {
  for (int32_t i = 0; i < count; i++, bit++) {
    if (size_t(bit / 8) >= bytes.size()) bytes.push_back(0);
    if (i < 32 && ((value >> i) & 1)) bytes[size_t(bit / 8)] |= uint8_t(1 << (bit % 8));
  }
}

namespace {

// The fewest bits that hold the value: 0 needs none, 7 needs three, 8 needs four.
int32_t widthfor(int32_t value) {
  int32_t w = 0;
  while (w < 32 && (int64_t(1) << w) <= value) w++;
  return w;
}

}  // namespace

// Frame 0 is stored whole and later frames as packed deltas, each channel with its own width and
// bias. A single frame has no deltas, so its stream is just the 10-bit initial values.
std::vector<uint8_t> encodeanimkeys(const animkeys &k) {
  int32_t frames = int32_t(k.values.size());
  int32_t n = k.channels();
  if (frames < 1 || n < 1) throw std::invalid_argument("an entry needs frames and channels");
  std::vector<uint16_t> flags(size_t(frames), 0);
  // Bit 15 is masked off because the encoder uses it to mark frames that read a new delta record.
  for (size_t f = 0; f < k.frameflags.size() && f < size_t(frames); f++) flags[f] = k.frameflags[f] & 0x7FFF;
  bitpacker bits;
  for (int32_t f = 0; f < frames; f++) bits.put(0, 16);  // room for the flag table
  auto initial = [](int32_t v) {
    if (v < -512 || v > 511) throw std::invalid_argument("initial value outside 10 bits");
    return uint32_t(v + 512);
  };
  if (frames < 2) {
    bits.bit = 16 * int64_t(frames);
    for (int32_t i = 0; i < n; i++) bits.put(initial(k.values[0][size_t(i)]), 10);
  } else {
    // Delta of each step into frame f (1..frames-1).
    std::vector<std::vector<int32_t>> deltas;
    for (int32_t f = 1; f < frames; f++) {
      std::vector<int32_t> d(static_cast<size_t>(n));
      // Channel 1 stores the frame's own value, the others the difference from the frame before.
      for (int32_t i = 0; i < n; i++)
        d[size_t(i)] = i == 1 ? k.values[size_t(f)][1] : k.values[size_t(f)][size_t(i)] - k.values[size_t(f - 1)][size_t(i)];
      deltas.push_back(d);
    }
    std::vector<int32_t> width(static_cast<size_t>(n)), bias(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
      // Starting both at zero keeps the bias from going negative and lets it fit in the delta's
      // width. Deltas from -3 to 4 give bias 3 and width 3, stored as 0 to 7; a channel that never
      // moves takes no delta bits.
      int32_t lo = 0, hi = 0;
      for (const auto &d : deltas) {
        lo = std::min(lo, d[size_t(i)]);
        hi = std::max(hi, d[size_t(i)]);
      }
      bias[size_t(i)] = -lo;
      width[size_t(i)] = widthfor(std::max(hi - lo, -lo));
      // The width itself is written in four bits, so 15 is the largest it can state.
      if (width[size_t(i)] > 15) throw std::invalid_argument("delta range too wide");
    }
    bits.bit = 16 * int64_t(frames);
    for (int32_t i = 0; i < n; i++) {
      bits.put(uint32_t(width[size_t(i)]), 4);
      bits.put(initial(k.values[0][size_t(i)]), 10);
      bits.put(uint32_t(bias[size_t(i)]), width[size_t(i)]);
    }
    for (size_t s = 0; s < deltas.size(); s++) {
      int32_t f = int32_t(s) + 1;
      // Deltas A, A, B into frames 1 to 3 write two records, and only frame 3 gets bit 15. Frame 1
      // always has a record, so it needs no mark.
      bool fresh = s == 0 || deltas[s] != deltas[s - 1];
      if (!fresh) continue;
      if (f >= 2) flags[size_t(f)] |= 0x8000;
      for (int32_t i = 0; i < n; i++) bits.put(uint32_t(deltas[s][size_t(i)] + bias[size_t(i)]), width[size_t(i)]);
    }
    // The look-ahead of the last step reads the stream's first 16 bits; when
    // its bit 15 moves on, a copy of the last record serves the step past the end.
    bits.bytes.resize(std::max(bits.bytes.size(), size_t(2 * frames + 2)), 0);
    // This word lies right behind the flag table, where the flags of a frame past the last would
    // be.
    if (get16le(&bits.bytes[size_t(2 * frames)]) & 0x8000)
      for (int32_t i = 0; i < n; i++) bits.put(uint32_t(deltas.back()[size_t(i)] + bias[size_t(i)]), width[size_t(i)]);
  }
  size_t end = size_t((bits.bit + 7) / 8);
  bits.bytes.resize(std::max(bits.bytes.size(), end) + 4, 0);
  // The table is filled last, since bit 15 is known only once the deltas have been compared.
  for (int32_t f = 0; f < frames; f++) put16le(&bits.bytes[size_t(2 * f)], flags[size_t(f)]);
  return bits.bytes;
}

animrawentry rawentry(const animkeys &k) {
  animrawentry e;
  e.name = k.name;
  e.flags = k.flags;
  e.frametime = k.frametime;
  // Both counts are stored in one byte, so an entry may have at most 255 channels and 255 frames.
  e.channels = uint8_t(k.channels());
  e.frames = uint8_t(k.values.size());
  e.action = k.action;
  e.handler = k.handler;
  e.mask = k.mask;
  e.soundword = k.soundword;
  e.keys = encodeanimkeys(k);
  return e;
}

std::vector<uint8_t> buildanimbank(const std::vector<animrawentry> &entries) {
  size_t table = 12;
  // The whole table is reserved before any keys are appended, so offsets are final at once: with
  // two entries the first keys start at 12 + 56 = 68.
  std::vector<uint8_t> out(table + 28 * entries.size(), 0);
  put32le(&out[0], 0x41443446u);
  put32le(&out[4], uint32_t(entries.size()));
  put32le(&out[8], uint32_t(table));
  for (size_t i = 0; i < entries.size(); i++) {
    const animrawentry &e = entries[i];
    size_t data = out.size();
    out.insert(out.end(), e.keys.begin(), e.keys.end());
    // Taken after the insert, which may move the buffer.
    uint8_t *p = &out[table + 28 * i];
    // Longer names are cut at eight characters; shorter ones keep the zeros behind them.
    for (size_t c = 0; c < 8 && c < e.name.size(); c++) p[c] = uint8_t(e.name[c]);
    // An explicit offset replaces only the stored number; the keys are still appended at their
    // usual place.
    put32le(p + 8, e.dataoffset >= 0 ? uint32_t(e.dataoffset) : uint32_t(data));
    p[12] = e.flags;
    put16le(p + 14, uint16_t(e.frametime));
    p[16] = e.channels;
    p[17] = e.frames;
    p[20] = e.action;
    p[21] = e.handler;
    p[22] = e.mask;
    put32le(p + 24, e.soundword);
  }
  return out;
}

std::vector<uint8_t> buildanimbank(const std::vector<animkeys> &entries) {
  std::vector<animrawentry> raw;
  for (const animkeys &k : entries) raw.push_back(rawentry(k));
  return buildanimbank(raw);
}

animkeys synthanimentry(int32_t row) {
  int32_t set = row >> 8;
  animkeys k;
  char name[16];
  snprintf(name, sizeof(name), "r%04d", row);
  k.name = name;
  int32_t frames = 1 + row % 23;
  if ((set == 0 || set == 5 || set == 12) && row % 2 == 0) k.flags = 0x10;
  k.frametime = 333;
  for (int32_t f = 0; f < frames; f++) {
    std::vector<int32_t> v(9);
    v[0] = (row % 5) - 2;
    v[1] = f % 3 == 0 ? (row % 9) - 4 : 0;
    v[2] = 3 + (row + f) % 4;
    // Channel i moves by i - 5 each frame: channel 3 falls by two, channel 5 stands still, channel
    // 8 climbs by three.
    for (int32_t i = 3; i < 9; i++) v[size_t(i)] = ((row * 7 + i * 13) % 50) - 25 + f * (i - 5);
    k.values.push_back(v);
  }
  k.frameflags.assign(size_t(frames), 0);
  if (row % 3 == 0 && frames > 3) k.frameflags[3] |= 0x10;
  int32_t key = (row % 7) + 2;
  // Short rows may have no key frame: row 6 has 7 frames and its key would be frame 8.
  if (key < frames) k.frameflags[size_t(key)] |= 0x01;
  return k;
}

std::vector<vivfile> animsetfiles(animkeys (*entry)(int32_t row)) {
  std::vector<vivfile> files;
  for (const animsetinfo &s : animsets) {
    std::vector<animkeys> entries;
    for (int32_t i = 0; i < s.count; i++) entries.push_back(entry(s.firstrow + i));
    std::string name = s.file;
    size_t dot = name.find('.');
    // The set's own extension is dropped so that .4da can take its place.
    if (dot != std::string::npos) name.resize(dot);
    files.push_back({name + ".4da", buildanimbank(entries)});
  }
  // The bench figures' bank the match scene loads.
  std::vector<animkeys> bench;
  for (const char *name : benchentrynames) {
    animkeys k = entry(animsets[0].firstrow);
    k.name = name;
    bench.push_back(k);
  }
  files.push_back({"bench.4da", buildanimbank(bench)});
  return files;
}

std::vector<vivfile> synthanimfiles() { return animsetfiles(synthanimentry); }

std::vector<uint8_t> synthanimsviv() { return buildviv(synthanimfiles()); }
