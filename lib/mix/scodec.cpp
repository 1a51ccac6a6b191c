// The codec slot table and the uncompressed sample readers (from memory,
// once and looping, from the streamer's chunks and from a packet player), with the plain converters to floats in 16-bit scale.
// The MMX path's readers copy samples as they are (an 8-bit sample widened
// to a 16-bit element), the floating-point path's convert while copying.
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SND_WIDE 1
#endif

#include "bytes.h"
#include "sndlib.h"

namespace {

#if defined(SND_WIDE)
// Little-endian 16-bit samples to floats eight at a time with 256-bit lanes;
// answers the samples done (the rest, fewer than 8, is the caller's).
__attribute__((target("avx2"))) int32_t convert16wide(int32_t count, const uint8_t *source, float *destination) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + 2 * size_t(i)));
    _mm256_storeu_ps(destination + i, _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(s)));
  }
  return i;
}
#else
int32_t convert16wide(int32_t, const uint8_t *, float *) { return 0; }
#endif

#if defined(__SSE2__)
// The same with 128-bit lanes, four samples to a vector: each sample widened
// into the top half of a 32-bit lane and shifted down with its sign.
int32_t convert16narrow(int32_t count, const uint8_t *source, float *destination) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + 2 * size_t(i)));
    _mm_storeu_ps(destination + i, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16)));
    _mm_storeu_ps(destination + i + 4, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16)));
  }
  return i;
}
#else
int32_t convert16narrow(int32_t, const uint8_t *, float *) { return 0; }
#endif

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

// Copies count frames from frame at of data (channels and width given)
// into destination element d.
void copyframes(const uint8_t *data, int32_t channels, bool eightbit, bool mmx, int32_t at, int32_t count,
                void *destination, int32_t d) {
  int32_t samples = count * channels;
  size_t first = size_t(at) * size_t(channels);
  if (eightbit) {
    const int8_t *src = reinterpret_cast<const int8_t *>(data) + first;
    if (mmx) {
      int16_t *out = static_cast<int16_t *>(destination) + d;
      for (int32_t i = 0; i < samples; i++) out[i] = src[i];
    } else {
      iSNDconvert8tofloat(samples, src, static_cast<float *>(destination) + d);
    }
  } else {
    const uint8_t *src = data + first * 2;
    if (mmx) {
      int16_t *out = static_cast<int16_t *>(destination) + d;
      if constexpr (std::endian::native == std::endian::little)
        memcpy(out, src, size_t(samples) * 2);
      else
        for (int32_t i = 0; i < samples; i++) out[i] = static_cast<int16_t>(get16le(src + 2 * i));
    } else {
      float *out = static_cast<float *>(destination) + d;
      if constexpr (std::endian::native == std::endian::little) {
        // Vector lanes convert straight from the bytes; what they leave goes in
        // whole runs through a small buffer, so that the conversion is one plain loop.
        std::array<int16_t, 256> run;
        const int32_t wide = sndkernellanes >= 2   ? convert16wide(samples, src, out)
                             : sndkernellanes >= 1 ? convert16narrow(samples, src, out)
                                                   : 0;
        for (int32_t at = wide; at < samples; at += 256) {
          int32_t count = std::min(256, samples - at);
          memcpy(run.data(), src + 2 * size_t(at), size_t(count) * 2);
          for (int32_t i = 0; i < count; i++) out[at + i] = static_cast<float>(run[size_t(i)]);
        }
      } else {
        for (int32_t i = 0; i < samples; i++) out[i] = static_cast<float>(static_cast<int16_t>(get16le(src + 2 * i)));
      }
    }
  }
}

void copyframes(const memoryreader &r, int32_t at, int32_t count, void *destination, int32_t d) {
  copyframes(r.data, r.channels, r.eightbit, r.mmx, at, count, destination, d);
}

void zeroframes(bool mmx, int32_t channels, int32_t count, void *destination, int32_t d) {
  size_t samples = size_t(count) * size_t(channels);
  if (mmx)
    memset(static_cast<int16_t *>(destination) + d, 0, samples * sizeof(int16_t));
  else
    memset(static_cast<float *>(destination) + d, 0, samples * sizeof(float));
}

void zeroframes(const memoryreader &r, int32_t count, void *destination, int32_t d) {
  zeroframes(r.mmx, r.channels, count, destination, d);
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

// The stream and packet readers: chunks of frames handed to them one at a
// time, each read only inside its frames and bytes.
struct chunkreader {
  const uint8_t *chunk;  // the stream's chunk (null: the data has ended)
  int32_t frames;        // frames in the chunk or packet (-1: no packet yet)
  int32_t position;      // frames of it delivered
  int32_t channels;
  bool eightbit;
  bool mmx;
  int32_t channel;
  int32_t slot;          // the packet player, -1 until found
  int32_t delivered;     // frames delivered by the last call
};
static_assert(sizeof(chunkreader) <= 3416);

// The frames of a chunk that its bytes hold.
int32_t framesinside(int32_t frames, int32_t bytes, int32_t framebytes) {
  if (frames < 0 || bytes < 0) return 0;
  return std::min(frames, bytes / framebytes);
}

int32_t framebytes(const chunkreader &r) { return r.channels * (r.eightbit ? 1 : 2); }

int32_t decodestream(void *state, int32_t n, void *destination) {
  auto &r = *static_cast<chunkreader *>(state);
  if (r.chunk == nullptr) return -1;
  int32_t done = 0;
  while (done < n) {
    if (r.position >= r.frames) {
      const uint8_t *data = nullptr;
      int32_t frames = 0, bytes = 0;
      int32_t silent = sndstreampacket != nullptr ? sndstreampacket(&data, &frames, &bytes) : 0;
      r.chunk = data;
      r.position = 0;
      r.frames = data != nullptr ? framesinside(frames, bytes, framebytes(r)) : 0;
      if (silent != 0 || r.frames == 0) {
        // Silence, no data or an empty chunk: nothing more in this call.
        zeroframes(r.mmx, r.channels, n - done, destination, done * r.channels);
        r.frames = 0;
        return 1;
      }
    }
    int32_t run = std::min(n - done, r.frames - r.position);
    copyframes(r.chunk, r.channels, r.eightbit, r.mmx, r.position, run, destination, done * r.channels);
    r.position += run;
    done += run;
  }
  return 1;
}

int32_t decodepackets(void *state, int32_t n, void *destination) {
  auto &r = *static_cast<chunkreader *>(state);
  if (r.slot < 0) r.slot = iSNDpktplayfind(r.channel);
  if (r.slot < 0) return 0;
  if (r.delivered > 0) iSNDpktplayplayed(r.slot, r.delivered);
  r.delivered = 0;
  int32_t done = 0;
  while (done < n) {
    if (r.position >= r.frames) {
      int32_t frames = 0, bytes = 0;
      const uint8_t *data = iSNDpktplaytake(r.slot, &frames, &bytes);
      if (data == nullptr) {
        r.frames = -1;
        r.position = 0;
        break;
      }
      r.chunk = data;
      r.frames = framesinside(frames, bytes, framebytes(r));
      r.position = 0;
      continue;
    }
    int32_t run = std::min(n - done, r.frames - r.position);
    copyframes(r.chunk, r.channels, r.eightbit, r.mmx, r.position, run, destination, done * r.channels);
    r.position += run;
    done += run;
  }
  if (done > 0 && done < n) zeroframes(r.mmx, r.channels, n - done, destination, done * r.channels);
  r.delivered = done;
  return done;
}

// A marker for "no chunk yet", distinct from null.
const uint8_t nochunk = 0;

template <int Channels, bool Eightbit, bool Mmx, bool Packets>
int32_t startchunks(int32_t channel, void *state, const void *, int32_t, int32_t, int32_t, sndcodecdecode *decode,
                    sndcodecquery *query) {
  auto &r = *static_cast<chunkreader *>(state);
  r = chunkreader{&nochunk, Packets ? -1 : 0, 0, Channels, Eightbit, Mmx, channel, -1, 0};
  if (Packets) r.slot = iSNDpktplayfind(channel);
  *decode = Packets ? decodepackets : decodestream;
  *query = nullptr;
  return static_cast<int32_t>(sizeof(chunkreader));
}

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
  sndcodecs[2] = startchunks<1, true, Mmx, false>;
  sndcodecs[3] = startchunks<1, true, Mmx, true>;
  sndcodecs[6] = startchunks<2, true, Mmx, false>;
  sndcodecs[7] = startchunks<2, true, Mmx, true>;
  sndcodecs[10] = startchunks<1, false, Mmx, false>;
  sndcodecs[11] = startchunks<1, false, Mmx, true>;
  sndcodecs[14] = startchunks<2, false, Mmx, false>;
  sndcodecs[15] = startchunks<2, false, Mmx, true>;
}

}  // namespace

std::array<sndcodecstart, sndcodecslots> sndcodecs{};
sndstreamsource sndstreampacket = nullptr;

void iSNDfillcodecslots(bool mmx) {
  for (int i = 0; i < 256; i++) eightbittable[i] = static_cast<float>(static_cast<int8_t>(i)) * 256.0f;
  if (mmx)
    fill<true>();
  else
    fill<false>();
  iSNDfilladpcmslots(mmx);
  iSNDfilltransformslots(mmx);
}

void iSNDconvert16tofloat(int32_t count, const int16_t *source, float *destination) {
  for (int32_t i = 0; i < count; i++) destination[i] = static_cast<float>(source[i]);
}

void iSNDconvert8tofloat(int32_t count, const int8_t *source, float *destination) {
  for (int32_t i = 0; i < count; i++) destination[i] = eightbittable[static_cast<uint8_t>(source[i])];
}
