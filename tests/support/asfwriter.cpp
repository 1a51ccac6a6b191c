/*
 * Builds a chunked audio stream in memory as one growing byte vector. Each writer method makes a
 * payload and passes it to chunk, which puts the id and length before it and appends the result to
 * bytes; raw alone goes round that. The format that header stores decides how pcm and datachunks
 * encode their samples, so header comes before them, or the default format applies. Chunk numbers
 * are written low byte first, the header's tag values high byte first.
 */
#include "asfwriter.h"

#include <array>

#include "c9writer.h"
#include "xaencode.h"

namespace {
// Appends bytes (a loop: the library's vector insert draws false bound
// warnings from this compiler).
void append(std::vector<uint8_t> &v, const std::vector<uint8_t> &more) {
  v.reserve(v.size() + more.size());
  for (uint8_t b : more) v.push_back(b);
}
void put32(std::vector<uint8_t> &v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Only the low length bytes of value are kept, high byte first: 22050 in four bytes becomes 00 00
// 56 22.
void tag(std::vector<uint8_t> &v, uint8_t id, uint32_t value, int length) {
  v.push_back(id);
  v.push_back(static_cast<uint8_t>(length));
  for (int i = length - 1; i >= 0; i--) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> asfchunk(const std::string &id, const std::vector<uint8_t> &payload,
                              std::optional<int32_t> length) {
  std::vector<uint8_t> v;
  // A short id is filled up with zeros and a long one cut, so the length field is at offset 4
  // whatever the id.
  for (size_t i = 0; i < 4; i++) v.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : 0);
  // The length counts the eight bytes of id and length too: a payload of 4 gives 12. A length
  // passed in changes this field alone; the payload is still written whole.
  put32(v, static_cast<uint32_t>(length.value_or(static_cast<int32_t>(payload.size() + 8))));
  append(v, payload);
  return v;
}

std::vector<uint8_t> asfheaderpayload(const asfformat &f) {
  std::vector<uint8_t> v = {'P', 'T', 0, static_cast<uint8_t>(f.extended ? 2 : 0)};
  if (f.extended)
    for (int i = 0; i < 4; i++) v.push_back(0);
  tag(v, 0x00, 2, 1);  // play type 2: streamed
  if (f.tag13) tag(v, 0x13, static_cast<uint32_t>(*f.tag13), 1);
  tag(v, 0x1B, static_cast<uint32_t>(f.chunkrate), 1);
  v.push_back(0xFD);  // the sample's tags follow
  tag(v, 0x81, static_cast<uint32_t>(f.bits), 1);
  tag(v, 0x82, static_cast<uint32_t>(f.channels), 1);
  tag(v, 0x83, static_cast<uint32_t>(f.compression), 1);
  tag(v, 0x84, static_cast<uint32_t>(f.rate), 4);
  tag(v, 0x85, static_cast<uint32_t>(f.frames), 4);
  v.push_back(0xFF);
  return v;
}

std::vector<uint8_t> asfsamples(const asfformat &f, int32_t frames, int32_t base) {
  std::vector<uint8_t> v;
  if (f.compression == 7) {
    std::vector<int16_t> s;
    // A sawtooth of 64 frames, from -8192 up to 7936 in steps of 256, the same in every channel.
    for (int32_t i = 0; i < frames; i++)
      for (int c = 0; c < f.channels; c++) s.push_back(static_cast<int16_t>(((i + base) % 64) * 256 - 8192));
    v.assign(8, 0);
    std::vector<uint8_t> blocks = xaencode(s, f.channels);
    append(v, blocks);
    return v;
  }
  if (f.compression == 9) {
    // Rounds up to whole blocks of 432 frames: 433 frames take 2 blocks, and 0 frames still get 1.
    int blocks = (frames + 431) / 432;
    return c9sound(blocks < 1 ? 1 : blocks, std::array<int, 12>{}, 40, 3, 20, static_cast<unsigned>(base + 1));
  }
  for (int32_t i = 0; i < frames; i++)
    for (int c = 0; c < f.channels; c++) {
      // Each channel runs one ahead of the one before it, so swapped channels show up in a
      // comparison.
      int32_t value = i + base + c;
      if (f.bits == 8) {
        v.push_back(static_cast<uint8_t>(value & 0x7F));
      } else {
        v.push_back(static_cast<uint8_t>(value));
        v.push_back(static_cast<uint8_t>(value >> 8));
      }
    }
  return v;
}

asfwriter &asfwriter::header(const asfformat &f) {
  format = f;
  return chunk("SCHl", asfheaderpayload(f));
}

asfwriter &asfwriter::count(int32_t chunks) {
  std::vector<uint8_t> p;
  put32(p, static_cast<uint32_t>(chunks));
  return chunk("SCCl", p);
}

asfwriter &asfwriter::data(int32_t frames, const std::vector<uint8_t> &samples) {
  std::vector<uint8_t> p;
  put32(p, static_cast<uint32_t>(frames));
  append(p, samples);
  return chunk("SCDl", p);
}

asfwriter &asfwriter::pcm(int32_t frames, int32_t base) { return data(frames, asfsamples(format, frames, base)); }

asfwriter &asfwriter::datachunks(int32_t n, int32_t frames) {
  count(n);
  // The base goes on where the last chunk stopped (0, 100, 200 for chunks of 100 frames), so the
  // samples run on across chunk borders.
  for (int32_t i = 0; i < n; i++) pcm(frames, i * frames);
  return *this;
}

asfwriter &asfwriter::loop(int32_t offset) {
  std::vector<uint8_t> p;
  put32(p, static_cast<uint32_t>(offset));
  return chunk("SCLl", p);
}

asfwriter &asfwriter::end() { return chunk("SCEl", {}); }

asfwriter &asfwriter::chunk(const std::string &id, const std::vector<uint8_t> &payload,
                            std::optional<int32_t> length) {
  std::vector<uint8_t> c = asfchunk(id, payload, length);
  append(bytes, c);
  return *this;
}

asfwriter &asfwriter::raw(const std::vector<uint8_t> &b) {
  append(bytes, b);
  return *this;
}
