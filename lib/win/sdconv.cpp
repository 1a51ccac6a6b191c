// Converting samples for the driver's hardware buffers: any of the library's
// representations decoded, a range of frames cut out, written as 16-bit mono.
#include <algorithm>
#include <cmath>
#include <vector>

#include "errors.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "win\\sdconv";
constexpr int32_t xaframes = 28;

void fatal(int32_t line, const char *format, int32_t value) __attribute__((format(printf, 2, 0)));
void fatal(int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, "iSNDconvertsample", line);
  abortmessage(format, value);
}

// Block ADPCM over frames frames into interleaved floats, both previous
// samples of each channel starting at 0.
void decodexa(const uint8_t *source, int32_t channels, int32_t frames, float *out) {
  float previous[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
  int32_t blocks = (frames + xaframes - 1) / xaframes;
  for (int32_t k = 0; k < blocks; k++) {
    const uint8_t *b = source + size_t(k) * 15 * channels;
    for (int32_t c = 0; c < channels; c++) {
      int32_t filter = channels == 1 ? b[0] >> 4 : (c == 0 ? b[0] >> 4 : b[0] & 15);
      int32_t shift = channels == 1 ? b[0] & 15 : (c == 0 ? b[1] >> 4 : b[1] & 15);
      float x1 = previous[c][0], x2 = previous[c][1];
      for (int32_t i = 0; i < xaframes; i++) {
        int32_t nibble = channels == 1 ? (b[1 + i / 2] >> ((i & 1) ? 0 : 4)) & 15 : (b[2 + i] >> (c == 0 ? 4 : 0)) & 15;
        float x = iSNDadpcmfloat(filter, x1, x2, iSNDadpcmnibble(shift, nibble));
        out[(size_t(k) * xaframes + i) * channels + c] = x;
        x2 = x1;
        x1 = x;
      }
      previous[c][0] = x1;
      previous[c][1] = x2;
    }
  }
}

int16_t tomono16(float left, float right) {
  float v = (left + right) * 0.5f;
  v = std::nearbyint(v);
  if (!(v >= -32768.0f)) return -32768;
  if (v > 32767.0f) return 32767;
  return static_cast<int16_t>(v);
}

}  // namespace

int32_t iSNDconvertsample(const void *source, int32_t sourcerep, int32_t sourcechannels, int32_t first, int32_t last,
                          int32_t frames, void *destination, int32_t destinationrep, int32_t destinationchannels) {
  if (sourcechannels > 2 || sourcechannels < 1) {
    fatal(__LINE__, "iSNDconvertsample - CAN'T CONVERT XA WITH %i CHANNELS.\n", sourcechannels);
    return 0;
  }
  if (destinationchannels != 1) {
    fatal(__LINE__, "iSNDconvertsample - CAN'T HANDLE dstnumchan %i\n", destinationchannels);
    return 0;
  }
  if (source == nullptr || destination == nullptr || frames <= 0) return 0;

  // Room for every frame as a left-right pair (whole ADPCM blocks included).
  size_t room = (size_t(frames) + xaframes) * 2;
  std::vector<float> work(room);
  size_t samples = size_t(frames) * size_t(sourcechannels);
  switch (sourcerep) {
    case 0:
      iSNDconvert16tofloat(static_cast<int32_t>(samples), static_cast<const int16_t *>(source), work.data());
      break;
    case 2:
      iSNDconvert8tofloat(static_cast<int32_t>(samples), static_cast<const int8_t *>(source), work.data());
      break;
    case 3:
      decodexa(static_cast<const uint8_t *>(source), sourcechannels, frames, work.data());
      break;
    default:
      fatal(__LINE__, "iSNDconvertsample - CAN'T HANDLE srcsamplerep %i\n", sourcerep);
      return 0;
  }
  // A mono source becomes pairs, from the end backwards so nothing is overwritten.
  if (sourcechannels == 1)
    for (size_t i = size_t(frames); i-- > 0;) work[2 * i] = work[2 * i + 1] = work[i];

  // The range is held inside the source; first above last gives nothing.
  int32_t from = 0, to = frames - 1;
  if (last > 0) {
    from = std::max(first, 0);
    to = std::min(last, frames - 1);
  }
  if (destinationrep != 0) {
    fatal(__LINE__, "iSNDconvertsample - CAN'T HANDLE dstsamplerep %i\n", destinationrep);
    return 0;
  }
  auto *out = static_cast<int16_t *>(destination);
  for (int32_t f = from; f <= to; f++) *out++ = tomono16(work[2 * size_t(f)], work[2 * size_t(f) + 1]);
  return 0;
}
