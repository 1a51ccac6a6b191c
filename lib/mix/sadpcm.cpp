// Block ADPCM (compression 7): 28 frames a block, 15 bytes mono or 30 bytes
// stereo, four prediction filters, decoded on both paths; the objects that
// play it from memory once and looping.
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

template <bool Mmx, int Channels>
void decodeblock(adpcmobject<Mmx, Channels> &o, int32_t index) {
  const uint8_t *b = o.data + size_t(index) * 15 * Channels;
  for (int32_t c = 0; c < Channels; c++) {
    int32_t filter, shift;
    if (Channels == 1) {
      filter = b[0] >> 4;
      shift = b[0] & 15;
    } else {
      filter = c == 0 ? b[0] >> 4 : b[0] & 15;
      shift = c == 0 ? b[1] >> 4 : b[1] & 15;
    }
    auto x1 = o.previous[2 * c], x2 = o.previous[2 * c + 1];
    for (int32_t i = 0; i < blockframes; i++) {
      int32_t nib;
      if (Channels == 1)
        nib = (b[1 + i / 2] >> ((i & 1) ? 0 : 4)) & 15;
      else
        nib = (b[2 + i] >> (c == 0 ? 4 : 0)) & 15;
      int32_t n = iSNDadpcmnibble(shift, nib);
      sample<Mmx> x;
      if constexpr (Mmx)
        x = iSNDadpcm16(filter, x1, x2, n);
      else
        x = iSNDadpcmfloat(filter, x1, x2, n);
      o.block[size_t(i * Channels + c)] = x;
      x2 = x1;
      x1 = x;
    }
    o.previous[2 * c] = x1;
    o.previous[2 * c + 1] = x2;
  }
  o.blockat = index * blockframes;
  o.position = o.blockat + blockframes;
}

template <bool Mmx, int Channels>
int32_t decode(void *state, int32_t n, void *destination) {
  auto &o = *static_cast<adpcmobject<Mmx, Channels> *>(state);
  auto *out = static_cast<sample<Mmx> *>(destination);
  if (!o.looping && o.next >= o.position && o.position >= o.total) return -1;
  for (int32_t k = 0; k < n; k++) {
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
        for (; k < n; k++)
          for (int32_t c = 0; c < Channels; c++) out[k * Channels + c] = 0;
        break;
      }
      if (o.looping && !o.saved && index == o.loopstart / blockframes) {
        o.atloop = o.previous;
        o.saved = true;
      }
      decodeblock(o, index);
    }
    for (int32_t c = 0; c < Channels; c++) out[k * Channels + c] = o.block[size_t((o.next - o.blockat) * Channels + c)];
    o.next++;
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

}  // namespace

void iSNDfilladpcmslots(bool mmx) {
  if (mmx) {
    sndcodecs[16] = start<true, 1, false>;
    sndcodecs[17] = start<true, 1, true>;
    sndcodecs[20] = start<true, 2, false>;
    sndcodecs[21] = start<true, 2, true>;
  } else {
    sndcodecs[16] = start<false, 1, false>;
    sndcodecs[17] = start<false, 1, true>;
    sndcodecs[20] = start<false, 2, false>;
    sndcodecs[21] = start<false, 2, true>;
  }
}
