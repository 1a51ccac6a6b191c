// Compression 9: a low-rate speech-style code of 432-sample blocks.  Each
// block carries twelve reflection coefficients and four sub-blocks of
// excitation (a long-term predictor over the excitation history plus coded
// values scaled by a gain table); an order-12 all-pole lattice turns the
// excitation into samples.  Also the codec objects that play it from memory
// once, from the streamer's chunks and from a packet player.
#include <algorithm>
#include <cstring>

#include "sndlib.h"

namespace {

constexpr int32_t subframes = 108;

constexpr std::array<float, 64> coefficients64 = {
    0.00000f,  -0.99678f, -0.99033f, -0.98388f, -0.97743f, -0.97098f, -0.96453f, -0.95809f, -0.95164f, -0.93075f,
    -0.90496f, -0.87917f, -0.85337f, -0.82758f, -0.80179f, -0.77599f, -0.75020f, -0.72440f, -0.69861f, -0.67063f,
    -0.61905f, -0.56746f, -0.51587f, -0.46429f, -0.41270f, -0.36111f, -0.30952f, -0.25794f, -0.20635f, -0.15476f,
    -0.10317f, -0.05159f, 0.00000f,  0.05159f,  0.10317f,  0.15476f,  0.20635f,  0.25794f,  0.30952f,  0.36111f,
    0.41270f,  0.46429f,  0.51587f,  0.56746f,  0.61905f,  0.67063f,  0.69861f,  0.72440f,  0.75020f,  0.77599f,
    0.80179f,  0.82758f,  0.85337f,  0.87917f,  0.90496f,  0.93075f,  0.95164f,  0.95809f,  0.96453f,  0.97098f,
    0.97743f,  0.98388f,  0.99033f,  0.99678f,
};

void refill(sndtransform &s) {
  while (s.count <= 24) {
    uint32_t byte = s.at < s.end ? *s.at++ : 0;
    s.bits |= byte << s.count;
    s.count += 8;
  }
}

uint32_t bit(sndtransform &s) { return iSNDtransformbits(s, 1); }

// Counts further 1 bits (at most six) before a 0 bit.
int32_t ones(sndtransform &s) {
  int32_t j = 0;
  while (j < 6 && bit(s) != 0) j++;
  return j;
}

// Decodes count values into value[first], value[first + stride], ... with
// the variable-length code; a zero run ends at the last of them.
void decodevariable(sndtransform &s, float *value, int32_t first, int32_t stride, int32_t count) {
  int32_t context = 0;
  int32_t i = 0;
  while (i < count) {
    int32_t v = 0;
    bool run = false;
    bool big = false;
    if (context == 0) {
      if (bit(s) == 0) {
        v = bit(s) != 0 ? -1 : 0;
      } else if (bit(s) == 0) {
        v = 1;
      } else {
        big = true;
      }
    } else {
      if (bit(s) == 0) {
        v = bit(s) == 0 ? 0 : (bit(s) != 0 ? 1 : -1);
      } else {
        big = true;
      }
    }
    if (big) {
      int32_t j = ones(s);
      if (j == 6) {
        run = true;
      } else {
        int32_t magnitude = 2 + j;
        if (j == 5) {
          // Escape: 7 plus the 1 bits before a 0.
          magnitude = 7;
          while (bit(s) != 0 && magnitude < 0x7FFF) magnitude++;
        }
        v = bit(s) != 0 ? magnitude : -magnitude;
      }
    }
    if (run) {
      int32_t n = static_cast<int32_t>(iSNDtransformbits(s, 6)) + 7;
      for (; n > 0 && i < count; n--, i++) value[first + i * stride] = 0.0f;
      context = 0;
      continue;
    }
    value[first + i * stride] = static_cast<float>(v);
    context = (v >= -1 && v <= 1) ? 0 : 1;
    i++;
  }
}

void decodetwobit(sndtransform &s, float *value, int32_t first, int32_t stride, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    float v = 0.0f;
    if (bit(s) != 0) v = bit(s) != 0 ? 2.0f : -2.0f;
    value[first + i * stride] = v;
  }
}

// The excitation sample at n of the block (negative: the history; before it: 0).
float excitationat(const sndtransform &s, int32_t n) {
  if (n >= 0) return s.output[size_t(n)];
  if (n < -sndtransformhistory) return 0.0f;
  return s.history[size_t(sndtransformhistory + n)];
}

// The lattice over samples from..to-1 of the output: k(1..12) are the
// coefficients in use, b(0..11) the filter state (b(12) is never read).
void synthesise(sndtransform &s, int32_t from, int32_t to, bool integer) {
  const std::array<float, 12> &c = s.coefficients;
  std::array<float, 12> b = s.lattice;
  for (int32_t n = from; n < to; n++) {
    float f = s.output[size_t(n)];
    f -= c[11] * b[11];
    for (int32_t i = 11; i >= 1; i--) {
      f -= c[size_t(i - 1)] * b[size_t(i - 1)];
      b[size_t(i)] = b[size_t(i - 1)] + c[size_t(i - 1)] * f;
    }
    b[0] = f;
    if (integer) {
      volatile float r = f + 12582912.0f;  // 1.5 x 2^23: rounds to a whole number
      f = r - 12582912.0f;
    }
    s.output[size_t(n)] = f;
  }
  s.lattice = b;
}

}  // namespace

uint32_t iSNDtransformbits(sndtransform &s, int32_t n) {
  refill(s);
  uint32_t v = s.bits & ((1u << n) - 1);
  s.bits >>= n;
  s.count -= n;
  return v;
}

void iSNDtransformcontinue(const uint8_t *data, const uint8_t *end, sndtransform &s) {
  s.at = data;
  s.end = data != nullptr && end != nullptr && end > data ? end : data;
  s.bits = 0;
  s.count = 0;
}

void iSNDtransformstart(const uint8_t *data, const uint8_t *end, sndtransform &s) {
  iSNDtransformcontinue(data, end, s);
  s.split = static_cast<uint8_t>(iSNDtransformbits(s, 1));
  s.threshold = static_cast<uint8_t>(32 - iSNDtransformbits(s, 4));
  uint32_t a = iSNDtransformbits(s, 4);
  uint32_t b = iSNDtransformbits(s, 6);
  s.firstgain = static_cast<float>(a + 1) * 8.0f;
  s.growth = 1.04f + 0.001f * static_cast<float>(b);
  s.coefficients.fill(0.0f);
  s.lattice.fill(0.0f);
  s.history.fill(0.0f);
  s.output.fill(0.0f);
}

float iSNDtransformgain(const sndtransform &s, int32_t i) {
  float g = s.firstgain;
  for (int32_t k = 1; k <= i && k < 64; k++) g *= s.growth;
  return g;
}

float iSNDtransformcoefficient(int32_t table, int32_t index) {
  if (table == 0) return coefficients64[size_t(index & 63)];
  return coefficients64[size_t((index & 31) + 16)];
}

void iSNDtransformblock(sndtransform &s, bool integer) {
  std::array<float, 12> target{};
  std::array<float, 12> step{};
  int32_t k0 = 0;
  for (int32_t i = 0; i < 12; i++) {
    int32_t index = static_cast<int32_t>(iSNDtransformbits(s, i < 4 ? 6 : 5));
    if (i == 0) k0 = index;
    target[size_t(i)] = iSNDtransformcoefficient(i < 4 ? 0 : 1, index);
    step[size_t(i)] = (target[size_t(i)] - s.coefficients[size_t(i)]) * 0.25f;
  }
  bool variable = k0 < s.threshold;

  for (int32_t sub = 0; sub < 4; sub++) {
    int32_t f = static_cast<int32_t>(iSNDtransformbits(s, 8));
    float longgain = static_cast<float>(iSNDtransformbits(s, 4)) * (1.0f / 15.0f);
    float gain = iSNDtransformgain(s, static_cast<int32_t>(iSNDtransformbits(s, 6)));
    std::array<float, subframes> value{};
    if (s.split == 0) {
      if (variable)
        decodevariable(s, value.data(), 0, 1, subframes);
      else
        decodetwobit(s, value.data(), 0, 1, subframes);
    } else {
      int32_t phase = static_cast<int32_t>(iSNDtransformbits(s, 1));
      int32_t mode = static_cast<int32_t>(iSNDtransformbits(s, 1));
      if (variable)
        decodevariable(s, value.data(), phase, 2, subframes / 2);
      else
        decodetwobit(s, value.data(), phase, 2, subframes / 2);
      if (mode == 0) {
        auto at = [&value](int32_t i) { return i >= 0 && i < subframes ? value[size_t(i)] : 0.0f; };
        for (int32_t i = 1 - phase; i < subframes; i += 2)
          value[size_t(i)] = 0.59738597f * (at(i - 1) + at(i + 1)) - 0.11459156f * (at(i - 3) + at(i + 3)) +
                             0.01803268f * (at(i - 5) + at(i + 5));
        gain *= 0.5f;
      }
    }
    int32_t lag = subframes + f;
    for (int32_t i = 0; i < subframes; i++) {
      int32_t n = sub * subframes + i;
      s.output[size_t(n)] = longgain * excitationat(s, n - lag) + gain * value[size_t(i)];
    }
  }
  // The last excitation samples are the next block's history.
  std::copy_n(s.output.data() + sndtransformframes - sndtransformhistory, sndtransformhistory, s.history.data());

  for (int32_t q = 0; q < 4; q++) {
    for (int32_t i = 0; i < 12; i++)
      s.coefficients[size_t(i)] = q == 3 ? target[size_t(i)] : s.coefficients[size_t(i)] + step[size_t(i)];
    synthesise(s, q * 12, q == 3 ? sndtransformframes : q * 12 + 12, integer);
  }
}

namespace {

template <bool Mmx>
using sample = std::conditional_t<Mmx, int16_t, float>;

// Copies count decoded samples from at on: clamped to 16 bits on the MMX
// path, as they are on the floating-point path.
template <bool Mmx>
void copyout(const sndtransform &d, int32_t at, int32_t count, sample<Mmx> *out) {
  for (int32_t i = 0; i < count; i++) {
    float x = d.output[size_t(at + i)];
    if constexpr (Mmx) {
      if (!(x >= -32768.0f))
        out[i] = -32768;
      else if (x > 32767.0f)
        out[i] = 32767;
      else
        out[i] = static_cast<int16_t>(x);
    } else {
      out[i] = x;
    }
  }
}

struct transformonce {
  sndtransform d;
  int32_t total;      // frames of the sound
  int32_t delivered;  // frames handed out
  int32_t used;       // frames of the current block handed out
};
static_assert(sizeof(transformonce) <= 3416);

template <bool Mmx>
int32_t decodeonce(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<transformonce *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (o.delivered >= o.total) return -1;
  int32_t done = 0;
  while (done < n && o.delivered < o.total) {
    if (o.used >= sndtransformframes) {
      iSNDtransformblock(o.d, Mmx);
      o.used = 0;
    }
    int32_t run = std::min({n - done, sndtransformframes - o.used, o.total - o.delivered});
    copyout<Mmx>(o.d, o.used, run, out + done);
    o.used += run;
    o.delivered += run;
    done += run;
  }
  std::fill(out + done, out + n, sample<Mmx>(0));
  return 1;
}

int32_t queryonce(void *state) { return static_cast<transformonce *>(state)->delivered; }

template <bool Mmx>
int32_t startonce(int32_t channel, void *state, const void *data, int32_t frames, int32_t, int32_t,
                  sndcodecdecode *decode, sndcodecquery *query) {
  auto &o = *static_cast<transformonce *>(state);
  o = transformonce{};
  // The data is read inside the room it lies in, as far as the mixer knows it.
  const uint8_t *begin = static_cast<const uint8_t *>(data);
  const uint8_t *end = channel >= 0 && channel < sndchannels ? mixvoices[size_t(channel)].dataend : nullptr;
  if (begin == nullptr || end == nullptr || end < begin) end = begin;
  iSNDtransformstart(begin, end, o.d);
  o.total = begin != nullptr && frames > 0 ? frames : 0;
  o.used = sndtransformframes;
  *decode = decodeonce<Mmx>;
  *query = queryonce;
  return static_cast<int32_t>(sizeof o);
}

// The stream and packet objects: a chunk whose first byte is not 0 starts a
// new header after it, one whose first byte is 0 goes on with the bit stream
// of the header before from its second byte.
struct transformchunks {
  sndtransform d;
  const uint8_t *chunk;  // null: the stream has ended
  int32_t frames;        // frames in the chunk
  int32_t position;      // frames of the chunk handed out
  int32_t used;          // frames of the current block handed out
  int32_t channel;
  int32_t slot;          // the packet player, -1 until found
  int32_t delivered;     // frames delivered by the last call
};
static_assert(sizeof(transformchunks) <= 3416);

const uint8_t nochunk = 0;

void takechunk(transformchunks &o, const uint8_t *data, int32_t frames, int32_t bytes) {
  o.chunk = data;
  o.position = 0;
  o.used = sndtransformframes;
  o.frames = 0;
  if (data == nullptr || bytes < 1 || frames <= 0) return;
  o.frames = frames;
  if (data[0] != 0)
    iSNDtransformstart(data + 1, data + bytes, o.d);
  else
    iSNDtransformcontinue(data + 1, data + bytes, o.d);
}

// Delivers up to n frames of the chunks into out; the frames delivered.
// Fetch gets the next chunk and answers false when nothing more comes now.
template <bool Mmx, typename Fetch>
int32_t deliver(transformchunks &o, int32_t n, sample<Mmx> *out, Fetch fetch) {
  int32_t done = 0;
  while (done < n) {
    if (o.chunk != nullptr && o.chunk != &nochunk && o.position < o.frames) {
      if (o.used >= sndtransformframes) {
        iSNDtransformblock(o.d, Mmx);
        o.used = 0;
      }
      int32_t run = std::min({n - done, sndtransformframes - o.used, o.frames - o.position});
      copyout<Mmx>(o.d, o.used, run, out + done);
      o.used += run;
      o.position += run;
      done += run;
      continue;
    }
    if (!fetch()) break;
  }
  return done;
}

template <bool Mmx>
int32_t decodestream(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<transformchunks *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (o.chunk == nullptr) return -1;
  int32_t done = deliver<Mmx>(o, n, out, [&o]() {
    const uint8_t *data = nullptr;
    int32_t frames = 0, bytes = 0;
    int32_t silent = sndstreampacket != nullptr ? sndstreampacket(&data, &frames, &bytes) : 0;
    takechunk(o, data, frames, bytes);
    if (silent != 0) o.frames = 0;
    return silent == 0 && data != nullptr && o.frames > 0;
  });
  std::fill(out + done, out + n, sample<Mmx>(0));
  return 1;
}

template <bool Mmx>
int32_t decodepackets(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<transformchunks *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (o.slot < 0) o.slot = iSNDpktplayfind(o.channel);
  if (o.slot < 0) return 0;
  if (o.delivered > 0) iSNDpktplayplayed(o.slot, o.delivered);
  o.delivered = 0;
  int32_t done = deliver<Mmx>(o, n, out, [&o]() {
    int32_t frames = 0, bytes = 0;
    const uint8_t *data = iSNDpktplaytake(o.slot, &frames, &bytes);
    if (data == nullptr) return false;
    takechunk(o, data, frames, bytes);
    return true;
  });
  if (done > 0) std::fill(out + done, out + n, sample<Mmx>(0));
  o.delivered = done;
  return done;
}

template <bool Mmx, bool Packets>
int32_t startchunks(int32_t channel, void *state, const void *, int32_t, int32_t, int32_t, sndcodecdecode *decode,
                    sndcodecquery *query) {
  auto &o = *static_cast<transformchunks *>(state);
  o = transformchunks{};
  iSNDtransformstart(nullptr, nullptr, o.d);
  o.chunk = &nochunk;
  o.used = sndtransformframes;
  o.channel = channel;
  o.slot = Packets ? iSNDpktplayfind(channel) : -1;
  *decode = Packets ? decodepackets<Mmx> : decodestream<Mmx>;
  *query = nullptr;
  return static_cast<int32_t>(sizeof o);
}

}  // namespace

void iSNDfilltransformslots(bool mmx) {
  sndcodecs[24] = mmx ? startonce<true> : startonce<false>;
  sndcodecs[25] = nullptr;  // a transform-coded sound does not loop
  sndcodecs[26] = mmx ? startchunks<true, false> : startchunks<false, false>;
  sndcodecs[27] = mmx ? startchunks<true, true> : startchunks<false, true>;
}
