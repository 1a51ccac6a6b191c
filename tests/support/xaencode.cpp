/*
 * Cuts the input into blocks of 28 frames and encodes each channel by exhaustive search. encodeone
 * decodes as it encodes, and the winner's last two decoded samples start that channel's next
 * block.
 */
#include "xaencode.h"

#include <cmath>

namespace {

constexpr double coefficients[4][2] = {{0, 0}, {0.9375, 0}, {1.796875, -0.8125}, {1.53125, -0.859375}};

struct trial {
  double error = 1e300;
  int filter = 0, shift = 0;
  int nibbles[28] = {};
  double x1 = 0, x2 = 0;
};

trial encodeone(const int16_t *in, int stride, double x1, double x2, int filter, int shift) {
  trial t;
  t.filter = filter;
  t.shift = shift;
  t.error = 0;
  for (int i = 0; i < 28; i++) {
    double predicted = coefficients[filter][0] * x1 + coefficients[filter][1] * x2;
    double want = in[i * stride] - predicted;
    // With filter 0 and shift 4 a step is 4096 / 16 = 256, so a sample of 1000 rounds to 4 and
    // decodes as 1024, adding 24 squared to the error.
    long nib = std::lround(want * std::ldexp(1.0, shift) / 4096.0);
    if (nib < -8) nib = -8;
    if (nib > 7) nib = 7;
    double n = std::floor(double(nib) * 4096.0 / std::ldexp(1.0, shift));
    double x = predicted + n;
    t.nibbles[i] = int(nib) & 15;
    t.error += (x - in[i * stride]) * (x - in[i * stride]);
    // The history takes the decoded sample, not the input, because a decoder has nothing else to
    // predict from.
    x2 = x1;
    x1 = x;
  }
  t.x1 = x1;
  t.x2 = x2;
  return t;
}

}  // namespace

std::vector<uint8_t> xaencode(const std::vector<int16_t> &samples, int channels) {
  size_t frames = samples.size() / size_t(channels);
  // Rounds up: 29 frames make 2 blocks, and none make no output.
  size_t blocks = (frames + 27) / 28;
  std::vector<int16_t> padded(blocks * 28 * size_t(channels), 0);
  std::copy(samples.begin(), samples.end(), padded.begin());
  std::vector<uint8_t> out;
  double prev[2][2] = {{0, 0}, {0, 0}};
  for (size_t b = 0; b < blocks; b++) {
    trial best[2];
    for (int c = 0; c < channels; c++) {
      const int16_t *in = padded.data() + b * 28 * size_t(channels) + size_t(c);
      for (int f = 0; f < 4; f++)
        for (int s = 0; s <= 12; s++) {
          trial t = encodeone(in, channels, prev[c][0], prev[c][1], f, s);
          // The strict comparison keeps the lowest filter and shift on a tie.
          if (t.error < best[c].error) best[c] = t;
        }
      prev[c][0] = best[c].x1;
      prev[c][1] = best[c].x2;
    }
    if (channels == 1) {
      // A mono block is 15 bytes, a header and 14 pairs with the earlier sample in the high half;
      // a stereo block is 30.
      out.push_back(uint8_t(best[0].filter << 4 | best[0].shift));
      for (int i = 0; i < 28; i += 2) out.push_back(uint8_t(best[0].nibbles[i] << 4 | best[0].nibbles[i + 1]));
    } else {
      out.push_back(uint8_t(best[0].filter << 4 | best[1].filter));
      out.push_back(uint8_t(best[0].shift << 4 | best[1].shift));
      for (int i = 0; i < 28; i++) out.push_back(uint8_t(best[0].nibbles[i] << 4 | best[1].nibbles[i]));
    }
  }
  return out;
}
