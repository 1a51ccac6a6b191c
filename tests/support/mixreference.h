// Straightforward per-frame loops of the mixer kernels' arithmetic, one
// frame and one channel at a time, for tests that compare the kernels with
// them and benchmarks that time both.
#pragma once

#include <cstdint>

// The linear interpolator of the fixed-point path over n frames from 16.16
// position p (relative to src) by step: inner frames by halved weights, the
// last frame of the call by the whole fraction.
inline void referenceinterp16(const int16_t *src, int64_t p, uint32_t step, int32_t n, int channels, bool eightbit,
                              int16_t *out) {
  for (int32_t k = 0; k < n; k++, p += step) {
    int64_t i = p >> 16;
    int32_t f = static_cast<int32_t>(p & 0xFFFF);
    for (int c = 0; c < channels; c++) {
      int32_t s0 = src[i * channels + c], s1 = src[(i + 1) * channels + c];
      int32_t v;
      if (k + 1 < n) {
        int32_t w0 = (65535 - f) >> 1, w1 = f >> 1;
        v = eightbit ? (w0 * s0 * 256 + w1 * s1 * 256) >> 23 : (w0 * s0 + w1 * s1) >> 15;
      } else {
        int64_t a = eightbit ? s0 * 256 : s0, b = eightbit ? s1 * 256 : s1;
        int64_t w = ((a * (65535 - f)) >> 16) + ((b * f) >> 16);
        v = static_cast<int32_t>(eightbit ? w >> 8 : w);
      }
      out[k * channels + c] = static_cast<int16_t>(v);
    }
  }
}

// The dry mix of the fixed-point path: the high 16 bits of sample x gain
// word, added with saturation.
inline void referencedry16(const int16_t *source, int32_t n, int channels, bool eightbit, int32_t gainl,
                           int32_t gainr, int16_t *mix) {
  auto sat = [](int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); };
  for (int32_t k = 0; k < n; k++) {
    int32_t a = source[k * channels], b = channels == 2 ? source[k * channels + 1] : a;
    if (eightbit) {
      a *= 256;
      b *= 256;
    }
    mix[2 * k] = sat(mix[2 * k] + ((a * gainl) >> 16));
    mix[2 * k + 1] = sat(mix[2 * k + 1] + ((b * gainr) >> 16));
  }
}

// The floating-point linear interpolator (fractions as weights of 1.5258e-05).
inline void referenceinterpfloat(const float *src, int64_t p, uint32_t step, int32_t n, int channels, bool linear,
                                 float *out) {
  for (int32_t k = 0; k < n; k++, p += step) {
    int64_t i = p >> 16;
    float t = static_cast<float>(static_cast<uint32_t>(p & 0xFFFF)) * 1.5258e-05f;
    for (int c = 0; c < channels; c++) {
      float s0 = src[i * channels + c];
      out[k * channels + c] = linear ? s0 * (1.0f - t) + src[(i + 1) * channels + c] * t : s0;
    }
  }
}

// The floating-point dry mix: volume 0 adds nothing, 127 adds unscaled,
// others scale by volume / 127.
inline void referencedryfloat(const float *source, int32_t n, int channels, int32_t left, int32_t right, float *mix) {
  float gl = static_cast<float>(left) * (1.0f / 127.0f), gr = static_cast<float>(right) * (1.0f / 127.0f);
  for (int32_t k = 0; k < n; k++) {
    float a = source[k * channels], b = channels == 2 ? source[k * channels + 1] : a;
    if (left == 127)
      mix[2 * k] += a;
    else if (left != 0)
      mix[2 * k] += gl * a;
    if (right == 127)
      mix[2 * k + 1] += b;
    else if (right != 0)
      mix[2 * k + 1] += gr * b;
  }
}
