// Block ADPCM (compression 7): 28 frames a block, 15 bytes mono or 30 bytes
// stereo, four prediction filters, decoded on both paths; the objects that
// play it from memory once and looping, from the streamer's chunks and from
// a packet player.
#include <algorithm>
#include <cstring>

#include "sndlib.h"

namespace {

constexpr int32_t blockframes = 28;

// Nibble values by shift (rows 13..15 zero), signed nibble -8..7 at index nibble & 15.
struct nibbletable {
  std::array<std::array<int32_t, 16>, 16> n{};
  constexpr nibbletable() {
    for (int s = 0; s < 13; s++)
      for (int b = 0; b < 16; b++) n[s][b] = ((b < 8 ? b : b - 16) * 4096) >> s;
  }
};
constexpr nibbletable nibbles;

constexpr std::array<std::array<float, 2>, 4> filtersf = {{{0.0f, 0.0f}, {0.9375f, 0.0f}, {1.796875f, -0.8125f}, {1.53125f, -0.859375f}}};
constexpr std::array<std::array<int32_t, 2>, 4> filters16 = {{{0, 0}, {240, 0}, {460, -208}, {392, -220}}};

}  // namespace

int32_t iSNDadpcmnibble(int32_t shift, int32_t nibble) { return nibbles.n[shift & 15][nibble & 15]; }

// One channel's sample from its two previous ones; filters 4..15 predict nothing.
float iSNDadpcmfloat(int32_t filter, float x1, float x2, int32_t n) {
  if (filter > 3) filter = 0;
  return filtersf[filter][0] * x1 + filtersf[filter][1] * x2 + static_cast<float>(n);
}

int16_t iSNDadpcm16(int32_t filter, int32_t x1, int32_t x2, int32_t n) {
  if (filter > 3) filter = 0;
  int32_t acc = filters16[filter][0] * x1 + filters16[filter][1] * x2 + n * 256;
  return static_cast<int16_t>(static_cast<uint32_t>(acc) >> 8);  // bits 8..23, wrapping
}

namespace {

template <bool Mmx>
using sample = std::conditional_t<Mmx, int16_t, float>;

template <bool Mmx, int Channels>
struct adpcmobject {
  const uint8_t *data;
  int32_t total;       // frames in the sample
  int32_t position;    // frames decoded from the data (whole blocks)
  int32_t loopstart, loopend;
  bool looping;
  bool saved;          // the predictor at the loop-start block is kept
  std::array<sample<Mmx>, 2 * Channels> previous;  // newest, second newest per channel
  std::array<sample<Mmx>, 2 * Channels> atloop;
  std::array<sample<Mmx>, blockframes * Channels> block;
  int32_t blockat;     // first frame of the decoded block, -1 none
  int32_t next;        // next frame to deliver
};

// The fixed-point decoder works the prediction in 32-bit words shifted up by 8, so that an arithmetic shift by 16 gives bits 8..23 of
// the sum sign-extended (the 16-bit wrap) in one operation:
//   x = (int32)((f0 x 256) x1 + (f1 x 256) x2 + n x 65,536) >> 16   (mod 2^32)
// which is the same value as int16(sum >> 8) for the sum f0 x1 + f1 x2 + 256 n.
// Keeps the compiler from regrouping a sum (it would put the newest sample's
// product first, one add more on the chain from sample to sample).
inline void keepsum(uint32_t &v) {
#if defined(__GNUC__)
  asm("" : "+r"(v));
#else
  (void)v;
#endif
}

// A block's head for one channel: the prediction filter (those past 3
// predict nothing and count as 0) and the nibble row of its shift.  Mono
// keeps both in byte 0; stereo keeps the filters in byte 0 and the shifts in
// byte 1, the left channel's in the high nibbles.
struct channelhead {
  int32_t filter;
  const std::array<int32_t, 16> *row;
};

template <int Channels>
inline channelhead headof(const uint8_t *b, int32_t c) {
  int32_t filter, shift;
  if (Channels == 1) {
    filter = b[0] >> 4;
    shift = b[0] & 15;
  } else {
    filter = c == 0 ? b[0] >> 4 : b[0] & 15;
    shift = c == 0 ? b[1] >> 4 : b[1] & 15;
  }
  return {filter > 3 ? 0 : filter, &nibbles.n[size_t(shift)]};
}

// A mono block on the fixed-point path, for filters 2 and 3: two samples a
// step, the older sample's terms summed first, so that only one multiply,
// one add and the shift lie between a sample and the next.
inline void monorun16(const uint8_t *b, const channelhead &h, int32_t &x1, int32_t &x2, int16_t *out) {
  const std::array<int32_t, 16> &row = *h.row;
  const uint32_t f0 = static_cast<uint32_t>(filters16[size_t(h.filter)][0]) << 8;
  const uint32_t f1 = static_cast<uint32_t>(filters16[size_t(h.filter)][1]) << 8;
#pragma GCC unroll 14
  for (int32_t j = 0; j < blockframes / 2; j++) {
    const uint8_t byte = b[1 + j];
    const uint32_t n0 = static_cast<uint32_t>(row[size_t(byte >> 4)]) << 16;
    const uint32_t n1 = static_cast<uint32_t>(row[size_t(byte & 15)]) << 16;
    uint32_t c0 = f1 * static_cast<uint32_t>(x2) + n0;
    uint32_t c1 = f1 * static_cast<uint32_t>(x1) + n1;
    keepsum(c0);
    keepsum(c1);
    int32_t y0 = static_cast<int32_t>(f0 * static_cast<uint32_t>(x1) + c0) >> 16;
    int32_t y1 = static_cast<int32_t>(f0 * static_cast<uint32_t>(y0) + c1) >> 16;
    out[2 * j] = static_cast<int16_t>(y0);
    out[2 * j + 1] = static_cast<int16_t>(y1);
    x2 = y0;
    x1 = y1;
  }
}

// Filter 0 predicts nothing: each sample is its nibble's value, so the run
// does not wait for the samples before it.
inline void monorun16filter0(const uint8_t *b, const channelhead &h, int32_t &x1, int32_t &x2, int16_t *out) {
  const std::array<int32_t, 16> &row = *h.row;
  for (int32_t i = 0; i < blockframes; i += 2) {
    const uint8_t byte = b[1 + i / 2];
    out[i] = static_cast<int16_t>(row[size_t(byte >> 4)]);
    out[i + 1] = static_cast<int16_t>(row[size_t(byte & 15)]);
  }
  x2 = out[blockframes - 2];
  x1 = out[blockframes - 1];
}

// Filter 1 (240 x1) without the multiply: with u the newest sample's sum (the
// sample in bits 16..31) and m = u & ~0xFFFF that sample times 65,536, the
// next sum is
//   240 x 256 x1 + n x 65,536 = m - m / 16 + n x 65,536   (mod 2^32)
// (the arithmetic shift of m by 4 drops no bit): a mask, an add and a
// subtract between one sample and the next.
inline void monorun16filter1(const uint8_t *b, const channelhead &h, int32_t &x1, int32_t &x2, int16_t *out) {
  const std::array<int32_t, 16> &row = *h.row;
  uint32_t u = static_cast<uint32_t>(x1) << 16;
  const auto next = [](uint32_t u, uint32_t n) {
    const uint32_t m = u & 0xFFFF0000u;
    uint32_t x = m + n;
    keepsum(x);
    return x - static_cast<uint32_t>(static_cast<int32_t>(m) >> 4);
  };
  for (int32_t i = 0; i < blockframes; i += 2) {
    const uint8_t byte = b[1 + i / 2];
    u = next(u, static_cast<uint32_t>(row[size_t(byte >> 4)]) << 16);
    x2 = static_cast<int32_t>(u) >> 16;
    out[i] = static_cast<int16_t>(x2);
    u = next(u, static_cast<uint32_t>(row[size_t(byte & 15)]) << 16);
    out[i + 1] = static_cast<int16_t>(static_cast<int32_t>(u) >> 16);
  }
  x1 = static_cast<int32_t>(u) >> 16;
}

// Decodes count whole blocks from b on into out, the previous samples kept
// in registers from one block to the next.  A stereo block's two channels
// are decoded side by side, their chains being independent.
template <int Channels>
void decodeblocks16(const uint8_t *b, int32_t count, std::array<int16_t, 2 * Channels> &previous, int16_t *out) {
  if constexpr (Channels == 1) {
    int32_t x1 = previous[0], x2 = previous[1];
    for (int32_t k = 0; k < count; k++, b += 15, out += blockframes) {
      const channelhead h = headof<1>(b, 0);
      if (h.filter == 0)
        monorun16filter0(b, h, x1, x2, out);
      else if (h.filter == 1)
        monorun16filter1(b, h, x1, x2, out);
      else
        monorun16(b, h, x1, x2, out);
    }
    previous[0] = static_cast<int16_t>(x1);
    previous[1] = static_cast<int16_t>(x2);
  } else {
    int32_t l1 = previous[0], l2 = previous[1], r1 = previous[2], r2 = previous[3];
    for (int32_t k = 0; k < count; k++, b += 30, out += 2 * blockframes) {
      const channelhead hl = headof<2>(b, 0), hr = headof<2>(b, 1);
      const std::array<int32_t, 16> &rowl = *hl.row, &rowr = *hr.row;
      const uint32_t fl0 = static_cast<uint32_t>(filters16[size_t(hl.filter)][0]) << 8;
      const uint32_t fl1 = static_cast<uint32_t>(filters16[size_t(hl.filter)][1]) << 8;
      const uint32_t fr0 = static_cast<uint32_t>(filters16[size_t(hr.filter)][0]) << 8;
      const uint32_t fr1 = static_cast<uint32_t>(filters16[size_t(hr.filter)][1]) << 8;
      for (int32_t i = 0; i < blockframes; i++) {
        const uint8_t byte = b[2 + i];
        uint32_t cl = fl1 * static_cast<uint32_t>(l2) + (static_cast<uint32_t>(rowl[size_t(byte >> 4)]) << 16);
        uint32_t cr = fr1 * static_cast<uint32_t>(r2) + (static_cast<uint32_t>(rowr[size_t(byte & 15)]) << 16);
        keepsum(cl);
        keepsum(cr);
        const int32_t yl = static_cast<int32_t>(fl0 * static_cast<uint32_t>(l1) + cl) >> 16;
        const int32_t yr = static_cast<int32_t>(fr0 * static_cast<uint32_t>(r1) + cr) >> 16;
        out[2 * i] = static_cast<int16_t>(yl);
        out[2 * i + 1] = static_cast<int16_t>(yr);
        l2 = l1;
        l1 = yl;
        r2 = r1;
        r1 = yr;
      }
    }
    previous = {static_cast<int16_t>(l1), static_cast<int16_t>(l2), static_cast<int16_t>(r1), static_cast<int16_t>(r2)};
  }
}

// The floating-point decoder, a sample a step.
template <int Channels>
void decodeblockfloat(const uint8_t *b, std::array<float, 2 * Channels> &previous, float *out) {
  for (int32_t c = 0; c < Channels; c++) {
    const channelhead h = headof<Channels>(b, c);
    const std::array<int32_t, 16> &row = *h.row;
    float x1 = previous[2 * c], x2 = previous[2 * c + 1];
    for (int32_t i = 0; i < blockframes; i++) {
      int32_t nib;
      if (Channels == 1)
        nib = (b[1 + i / 2] >> ((i & 1) ? 0 : 4)) & 15;
      else
        nib = (b[2 + i] >> (c == 0 ? 4 : 0)) & 15;
      int32_t n = row[size_t(nib)];
      float x = filtersf[size_t(h.filter)][0] * x1 + filtersf[size_t(h.filter)][1] * x2 + static_cast<float>(n);
      out[i * Channels + c] = x;
      x2 = x1;
      x1 = x;
    }
    previous[2 * c] = x1;
    previous[2 * c + 1] = x2;
  }
}

// Decodes count blocks from b on into out (28 frames each), the previous
// samples moving on.  The filter and the nibble row are chosen once per
// channel and block.
template <bool Mmx, int Channels>
void decodeblocksat(const uint8_t *b, int32_t count, std::array<sample<Mmx>, 2 * Channels> &previous,
                    sample<Mmx> *out) {
  if constexpr (Mmx) {
    decodeblocks16<Channels>(b, count, previous, out);
  } else {
    for (int32_t k = 0; k < count; k++) decodeblockfloat<Channels>(b + size_t(k) * 15 * Channels, previous, out + k * blockframes * Channels);
  }
}

template <bool Mmx, int Channels>
void decodeblock(adpcmobject<Mmx, Channels> &o, int32_t index, sample<Mmx> *into = nullptr, int32_t count = 1) {
  decodeblocksat<Mmx, Channels>(o.data + size_t(index) * 15 * Channels, count, o.previous,
                                into != nullptr ? into : o.block.data());
  o.blockat = (index + count - 1) * blockframes;
  o.position = (index + count) * blockframes;
}

template <bool Mmx, int Channels>
int32_t decode(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<adpcmobject<Mmx, Channels> *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (!o.looping && o.next >= o.position && o.position >= o.total) return -1;
  int32_t k = 0;
  while (k < n) {
    if (o.looping && o.next > o.loopend) {
      // Back to the loop start, with the predictor it had there.
      o.previous = o.atloop;
      o.next = o.loopstart;
      o.blockat = -1;
      decodeblock(o, o.loopstart / blockframes);
    }
    if (o.blockat < 0 || o.next >= o.blockat + blockframes) {
      int32_t index = o.next / blockframes;
      if (!o.looping && index * blockframes >= o.total) {
        std::fill(out + k * Channels, out + n * Channels, sample<Mmx>(0));
        break;
      }
      if (o.looping && !o.saved && index == o.loopstart / blockframes) {
        o.atloop = o.previous;
        o.saved = true;
      }
      // Whole blocks that the request takes go straight to the caller: up to
      // the sample's end (played once) or the block holding the loop end,
      // and not past the loop-start block before its predictor is kept.
      int32_t whole = o.next == index * blockframes ? (n - k) / blockframes : 0;
      if (o.looping) {
        whole = std::min(whole, (o.loopend + 1) / blockframes - index);
        if (!o.saved) whole = std::min(whole, o.loopstart / blockframes - index);
      } else {
        whole = std::min(whole, (o.total + blockframes - 1) / blockframes - index);
      }
      if (whole > 0) {
        decodeblock(o, index, out + k * Channels, whole);
        o.blockat = -1;  // the block buffer does not hold them
        o.next += whole * blockframes;
        k += whole * blockframes;
        continue;
      }
      decodeblock(o, index);
    }
    // A run of frames from the block, up to its end or the loop end.
    int32_t end = o.blockat + blockframes;
    if (o.looping && o.loopend + 1 < end) end = o.loopend + 1;
    int32_t run = std::min(n - k, end - o.next);
    std::copy_n(o.block.data() + (o.next - o.blockat) * Channels, run * Channels, out + k * Channels);
    o.next += run;
    k += run;
  }
  return 1;
}

template <bool Mmx, int Channels>
int32_t query(void *state) {
  return static_cast<adpcmobject<Mmx, Channels> *>(state)->position;
}

template <bool Mmx, int Channels, bool Looping>
int32_t start(int32_t, void *state, const void *data, int32_t frames, int32_t loopstart, int32_t loopend,
              sndcodecdecode *dec, sndcodecquery *q) {
  static_assert(sizeof(adpcmobject<Mmx, Channels>) <= 3416);
  auto &o = *static_cast<adpcmobject<Mmx, Channels> *>(state);
  o = adpcmobject<Mmx, Channels>{};
  o.data = static_cast<const uint8_t *>(data);
  o.total = o.data != nullptr && frames > 0 ? frames : 0;
  o.blockat = -1;
  o.looping = Looping && o.total > 0;
  if (o.looping) {
    o.loopend = loopend < o.total ? loopend : o.total - 1;
    o.loopstart = loopstart >= 0 && loopstart <= o.loopend ? loopstart : 0;
  }
  *dec = decode<Mmx, Channels>;
  *q = o.looping ? nullptr : query<Mmx, Channels>;
  return static_cast<int32_t>(sizeof o);
}

// The stream and packet objects: chunks of an 8-byte header (the previous
// samples) and whole blocks, handed over one at a time; a chunk's frames are
// cut to the blocks its bytes hold.
template <bool Mmx, int Channels>
struct adpcmchunks {
  const uint8_t *chunk;  // null: the stream has ended
  int32_t frames;        // frames in the chunk
  int32_t position;      // frames of the chunk decoded (whole blocks)
  std::array<sample<Mmx>, 2 * Channels> previous;
  std::array<sample<Mmx>, blockframes * Channels> block;
  int32_t left;          // left-over frames in the block
  int32_t leftat;        // the first of them
  int32_t channel;
  int32_t slot;          // the packet player, -1 until found
  int32_t delivered;     // frames delivered by the last call
};

const uint8_t nochunk = 0;

template <bool Mmx, int Channels>
void takechunk(adpcmchunks<Mmx, Channels> &o, const uint8_t *data, int32_t frames, int32_t bytes) {
  o.chunk = data;
  o.position = 0;
  o.left = 0;
  o.frames = 0;
  if (data == nullptr || bytes < 8 || frames <= 0) return;
  int32_t blocks = (bytes - 8) / (15 * Channels);
  o.frames = static_cast<int32_t>(std::min<int64_t>(frames, int64_t(blocks) * blockframes));
  for (int32_t i = 0; i < 2 * Channels; i++) {
    int16_t v = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    o.previous[size_t(i)] = static_cast<sample<Mmx>>(v);
  }
}

// Delivers up to n frames of the chunks into out from frame done on; the
// frames delivered.  Fetch gets the next chunk and answers false at the end.
template <bool Mmx, int Channels, typename Fetch>
int32_t deliver(adpcmchunks<Mmx, Channels> &o, int32_t n, sample<Mmx> *out, Fetch fetch) {
  int32_t done = 0;
  while (done < n) {
    if (o.left > 0) {
      int32_t run = std::min(o.left, n - done);
      std::copy_n(o.block.data() + o.leftat * Channels, run * Channels, out + done * Channels);
      o.left -= run;
      o.leftat += run;
      done += run;
      continue;
    }
    if (o.chunk != nullptr && o.chunk != &nochunk && o.position < o.frames) {
      const uint8_t *b = o.chunk + 8 + size_t(o.position / blockframes) * 15 * Channels;
      int32_t rest = o.frames - o.position;
      const int32_t whole = std::min(rest, n - done) / blockframes;
      if (whole > 0) {
        // Whole blocks straight into the destination.
        decodeblocksat<Mmx, Channels>(b, whole, o.previous, out + done * Channels);
        o.position += whole * blockframes;
        done += whole * blockframes;
      } else {
        decodeblocksat<Mmx, Channels>(b, 1, o.previous, o.block.data());
        o.position += blockframes;
        o.left = std::min(rest, blockframes);  // the frames past the chunk's end are dropped
        o.leftat = 0;
      }
      continue;
    }
    if (!fetch()) break;
  }
  return done;
}

template <bool Mmx, int Channels>
int32_t decodestream(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<adpcmchunks<Mmx, Channels> *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (o.chunk == nullptr) return -1;
  int32_t done = deliver(o, n, out, [&o]() {
    const uint8_t *data = nullptr;
    int32_t frames = 0, bytes = 0;
    if (sndstreampacket != nullptr) sndstreampacket(&data, &frames, &bytes);  // silence decodes as silence
    takechunk(o, data, frames, bytes);
    // An empty chunk ends this call; the next asks again.
    return data != nullptr && o.frames > 0;
  });
  std::fill(out + done * Channels, out + n * Channels, sample<Mmx>(0));
  return 1;
}

template <bool Mmx, int Channels>
int32_t decodepackets(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<adpcmchunks<Mmx, Channels> *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (o.slot < 0) o.slot = iSNDpktplayfind(o.channel);
  if (o.slot < 0) return 0;
  if (o.delivered > 0) iSNDpktplayplayed(o.slot, o.delivered);
  o.delivered = 0;
  int32_t done = deliver(o, n, out, [&o]() {
    int32_t frames = 0, bytes = 0;
    const uint8_t *data = iSNDpktplaytake(o.slot, &frames, &bytes);
    if (data == nullptr) return false;
    takechunk(o, data, frames, bytes);
    return true;
  });
  if (done > 0) std::fill(out + done * Channels, out + n * Channels, sample<Mmx>(0));
  o.delivered = done;
  return done;
}

template <bool Mmx, int Channels, bool Packets>
int32_t startchunks(int32_t channel, void *state, const void *, int32_t, int32_t, int32_t, sndcodecdecode *dec,
                    sndcodecquery *q) {
  static_assert(sizeof(adpcmchunks<Mmx, Channels>) <= 3416);
  auto &o = *static_cast<adpcmchunks<Mmx, Channels> *>(state);
  o = adpcmchunks<Mmx, Channels>{};
  o.chunk = &nochunk;
  o.channel = channel;
  o.slot = Packets ? iSNDpktplayfind(channel) : -1;
  *dec = Packets ? decodepackets<Mmx, Channels> : decodestream<Mmx, Channels>;
  *q = nullptr;
  return static_cast<int32_t>(sizeof o);
}

}  // namespace

void iSNDfilladpcmslots(bool mmx) {
  if (mmx) {
    sndcodecs[16] = start<true, 1, false>;
    sndcodecs[17] = start<true, 1, true>;
    sndcodecs[20] = start<true, 2, false>;
    sndcodecs[21] = start<true, 2, true>;
    sndcodecs[18] = startchunks<true, 1, false>;
    sndcodecs[19] = startchunks<true, 1, true>;
    sndcodecs[22] = startchunks<true, 2, false>;
    sndcodecs[23] = startchunks<true, 2, true>;
  } else {
    sndcodecs[16] = start<false, 1, false>;
    sndcodecs[17] = start<false, 1, true>;
    sndcodecs[20] = start<false, 2, false>;
    sndcodecs[21] = start<false, 2, true>;
    sndcodecs[18] = startchunks<false, 1, false>;
    sndcodecs[19] = startchunks<false, 1, true>;
    sndcodecs[22] = startchunks<false, 2, false>;
    sndcodecs[23] = startchunks<false, 2, true>;
  }
}
