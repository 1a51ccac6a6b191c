// The codec slot table and the uncompressed sample readers (from memory,
// once and looping), with the plain converters to floats in 16-bit scale.
// The MMX path's readers copy samples as they are (an 8-bit sample widened
// to a 16-bit element), the floating-point path's convert while copying.
#include <cstring>

#include "bytes.h"
#include "pending.h"
#include "sndlib.h"

namespace {

// 8-bit samples as floats: s x 256.
std::array<float, 256> eightbittable{};

struct memoryreader {
  const uint8_t *data;
  int32_t position;
  int32_t length;
  int32_t loopstart;
  int32_t loopend;  // inclusive
  int32_t channels;
  bool eightbit;
  bool mmx;
};
static_assert(sizeof(memoryreader) <= 3416);

// Copies count frames from frame at on into destination element d.
void copyframes(const memoryreader &r, int32_t at, int32_t count, void *destination, int32_t d) {
  int32_t samples = count * r.channels;
  int32_t first = at * r.channels;
  if (r.eightbit) {
    const int8_t *src = reinterpret_cast<const int8_t *>(r.data) + first;
    if (r.mmx) {
      int16_t *out = static_cast<int16_t *>(destination) + d;
      for (int32_t i = 0; i < samples; i++) out[i] = src[i];
    } else {
      iSNDconvert8tofloat(samples, src, static_cast<float *>(destination) + d);
    }
  } else {
    const uint8_t *src = r.data + size_t(first) * 2;
    if (r.mmx) {
      int16_t *out = static_cast<int16_t *>(destination) + d;
      for (int32_t i = 0; i < samples; i++) out[i] = static_cast<int16_t>(get16le(src + 2 * i));
    } else {
      float *out = static_cast<float *>(destination) + d;
      for (int32_t i = 0; i < samples; i++) out[i] = static_cast<float>(static_cast<int16_t>(get16le(src + 2 * i)));
    }
  }
}

void zeroframes(const memoryreader &r, int32_t count, void *destination, int32_t d) {
  size_t samples = size_t(count) * size_t(r.channels);
  if (r.mmx)
    memset(static_cast<int16_t *>(destination) + d, 0, samples * sizeof(int16_t));
  else
    memset(static_cast<float *>(destination) + d, 0, samples * sizeof(float));
}

int32_t decodeonce(void *state, int32_t n, void *destination) {
  auto &r = *static_cast<memoryreader *>(state);
  if (r.position >= r.length) return -1;
  int32_t have = std::min(n, r.length - r.position);
  if (have > 0) copyframes(r, r.position, have, destination, 0);
  if (have < n) zeroframes(r, n - have, destination, have * r.channels);
  r.position += n;
  return 1;
}

int32_t decodeloop(void *state, int32_t n, void *destination) {
  auto &r = *static_cast<memoryreader *>(state);
  int32_t done = 0;
  while (done < n) {
    if (r.position > r.loopend) r.position = r.loopstart;
    int32_t run = std::min(n - done, r.loopend + 1 - r.position);
    copyframes(r, r.position, run, destination, done * r.channels);
    r.position += run;
    done += run;
  }
  if (r.position > r.loopend) r.position = r.loopstart;
  return 1;
}

int32_t queryposition(void *state) { return static_cast<memoryreader *>(state)->position; }

template <int Channels, bool Eightbit, bool Mmx>
int32_t startmemory(int32_t, void *state, const void *data, int32_t frames, int32_t loopstart, int32_t loopend,
                    sndcodecdecode *decode, sndcodecquery *query, bool looping) {
  auto &r = *static_cast<memoryreader *>(state);
  r = memoryreader{static_cast<const uint8_t *>(data), 0, frames, loopstart, loopend, Channels, Eightbit, Mmx};
  if (looping) {
    // The loop stays inside the sample and covers at least one frame.
    if (r.loopend >= frames) r.loopend = frames - 1;
    if (r.loopstart < 0 || r.loopstart > r.loopend) r.loopstart = 0;
  }
  if (r.data == nullptr || frames <= 0) r.length = 0;
  bool canloop = looping && r.data != nullptr && r.loopend >= 0;
  *decode = canloop ? decodeloop : decodeonce;
  *query = canloop ? nullptr : queryposition;
  return static_cast<int32_t>(sizeof(memoryreader));
}

template <int Channels, bool Eightbit, bool Mmx>
int32_t startonce(int32_t c, void *s, const void *d, int32_t f, int32_t ls, int32_t le, sndcodecdecode *dec,
                  sndcodecquery *q) {
  return startmemory<Channels, Eightbit, Mmx>(c, s, d, f, ls, le, dec, q, false);
}

template <int Channels, bool Eightbit, bool Mmx>
int32_t startlooping(int32_t c, void *s, const void *d, int32_t f, int32_t ls, int32_t le, sndcodecdecode *dec,
                     sndcodecquery *q) {
  return startmemory<Channels, Eightbit, Mmx>(c, s, d, f, ls, le, dec, q, true);
}

int32_t decodeended(void *, int32_t, void *) { return -1; }

// The codecs not built yet: the sound ends at once.
int32_t startpending(int32_t, void *, const void *, int32_t, int32_t, int32_t, sndcodecdecode *decode,
                     sndcodecquery *query) {
  PENDING("the stream and packet readers and the transform-coded samples");
  *decode = decodeended;
  *query = nullptr;
  return 0;
}

template <bool Mmx>
void fill() {
  sndcodecs[0] = startonce<1, true, Mmx>;
  sndcodecs[1] = startlooping<1, true, Mmx>;
  sndcodecs[4] = startonce<2, true, Mmx>;
  sndcodecs[5] = startlooping<2, true, Mmx>;
  sndcodecs[8] = startonce<1, false, Mmx>;
  sndcodecs[9] = startlooping<1, false, Mmx>;
  sndcodecs[12] = startonce<2, false, Mmx>;
  sndcodecs[13] = startlooping<2, false, Mmx>;
  for (int base : {0, 4, 8, 12}) sndcodecs[base + 2] = sndcodecs[base + 3] = startpending;
  for (int slot = 16; slot < 28; slot++) sndcodecs[slot] = startpending;
  sndcodecs[25] = nullptr;  // a transform-coded sound does not loop
}

}  // namespace

std::array<sndcodecstart, sndcodecslots> sndcodecs{};

void iSNDfillcodecslots(bool mmx) {
  for (int i = 0; i < 256; i++) eightbittable[i] = static_cast<float>(static_cast<int8_t>(i)) * 256.0f;
  if (mmx)
    fill<true>();
  else
    fill<false>();
  iSNDfilladpcmslots(mmx);
}

void iSNDconvert16tofloat(int32_t count, const int16_t *source, float *destination) {
  for (int32_t i = 0; i < count; i++) destination[i] = static_cast<float>(source[i]);
}

void iSNDconvert8tofloat(int32_t count, const int8_t *source, float *destination) {
  for (int32_t i = 0; i < count; i++) destination[i] = eightbittable[static_cast<uint8_t>(source[i])];
}
