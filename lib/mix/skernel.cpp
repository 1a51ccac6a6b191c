// The mixer's per-sample work: the interpolators that turn decoded frames
// into frames at the output rate, and the dry mix kernels that scale a
// voice's frames by its gains into the mix buffer.  Two paths: 16-bit fixed
// point with saturation, and floats in 16-bit scale.
//
// An interpolator keeps its position as if the sound were one block: the
// position of the next output frame counts from the next frame the codec will
// deliver, and the (at most two) frames before it that outputs still read are
// kept and placed in front of the decoded frames.
#include <algorithm>

#include "sndlib.h"

namespace {

constexpr uint32_t unitstep = 0x10000;
constexpr float fractionscale = 1.5258e-05f;  // a 16-bit fraction as a weight

int16_t saturate(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// The high 16 bits of the signed product of a sample (at 16-bit scale) and a gain word.
int32_t scale16(int32_t sample16, int32_t gain) { return (sample16 * gain) >> 16; }

}  // namespace

void iSNDinterpreset(sndinterp &s) {
  s.position = 0;
  s.history = 0;
  s.keptf.fill(0.0f);
  s.kept16.fill(0);
}

// A change within the up or the down range keeps the history; crossing 1.0,
// or going to or from 1.0 exactly, starts afresh.
void iSNDinterpsetstep(sndinterp &s, uint32_t step) {
  if (step != s.step) {
    bool crosses = (s.step < unitstep) != (step < unitstep) || s.step == unitstep || step == unitstep;
    if (crosses) iSNDinterpreset(s);
  }
  s.step = step;
}

int32_t iSNDinterpneeded(const sndinterp &s, int32_t n) {
  if (s.step == unitstep || n <= 0) return n > 0 ? n : 0;
  int64_t last = s.position + int64_t(n - 1) * s.step;
  int64_t need = (last >> 16) + (s.linear ? 2 : 1);
  return need > 0 ? static_cast<int32_t>(need) : 0;
}

namespace {

// Places the kept frames in front of the source and, after the block, keeps
// the last frames of it for the next call.
template <typename T, size_t K>
void placekept(const sndinterp &s, int32_t channels, T *source, const std::array<T, K> &kept) {
  for (int32_t i = 0; i < s.history * channels; i++) source[-s.history * channels + i] = kept[size_t(4 - s.history * channels + i) % 4];
}

template <typename T, size_t K>
void keeplast(sndinterp &s, int32_t channels, const T *source, int32_t fetched, std::array<T, K> &kept) {
  int32_t total = s.history + fetched;  // frames in the view
  int32_t keep = std::min<int32_t>(2, total);
  // The view runs from source - history; its last frames become the kept ones,
  // stored at the end of the array so that placing them is one copy.
  std::array<T, K> next{};
  for (int32_t f = 0; f < keep; f++)
    for (int32_t c = 0; c < channels; c++)
      next[size_t(4 - (keep - f) * channels + c)] = source[(fetched - keep + f) * channels + c];
  kept = next;
  s.history = keep;
}

}  // namespace

namespace {

template <int Channels, bool Linear>
void interpfloat(const sndinterp &s, int32_t n, const float *src, float *out) {
  int64_t p = s.position;
  for (int32_t k = 0; k < n; k++, p += s.step) {
    int64_t i = p >> 16;
    float t = static_cast<float>(static_cast<uint32_t>(p & 0xFFFF)) * fractionscale;
    for (int32_t c = 0; c < Channels; c++) {
      float s0 = src[i * Channels + c];
      if constexpr (Linear)
        out[k * Channels + c] = s0 * (1.0f - t) + src[(i + 1) * Channels + c] * t;
      else
        out[k * Channels + c] = s0;
    }
  }
}

}  // namespace

const float *iSNDinterpfloat(sndinterp &s, int32_t n, int32_t channels, const float *source, int32_t fetched,
                             float *out) {
  if (s.step == unitstep) return source;
  float *src = const_cast<float *>(source);
  placekept(s, channels, src, s.keptf);
  if (channels == 2)
    s.linear ? interpfloat<2, true>(s, n, src, out) : interpfloat<2, false>(s, n, src, out);
  else
    s.linear ? interpfloat<1, true>(s, n, src, out) : interpfloat<1, false>(s, n, src, out);
  s.position += int64_t(n) * s.step - (int64_t(fetched) << 16);
  keeplast(s, channels, source, fetched, s.keptf);
  return out;
}

namespace {

template <int Channels, bool Eightbit>
void interp16(const sndinterp &s, int32_t n, const int16_t *src, int16_t *out) {
  int64_t p = s.position;
  for (int32_t k = 0; k < n; k++, p += s.step) {
    int64_t i = p >> 16;
    int32_t f = static_cast<int32_t>(p & 0xFFFF);
    int32_t w0 = (65535 - f) >> 1, w1 = f >> 1;
    for (int32_t c = 0; c < Channels; c++) {
      int32_t s0 = src[i * Channels + c], s1 = src[(i + 1) * Channels + c];
      int32_t v;
      if (k + 1 < n) {
        v = Eightbit ? (w0 * s0 * 256 + w1 * s1 * 256) >> 23 : (w0 * s0 + w1 * s1) >> 15;
      } else {
        // The last frame of a call weighs with the whole fraction.
        int64_t a = Eightbit ? s0 * 256 : s0, b = Eightbit ? s1 * 256 : s1;
        int64_t w = ((a * (65535 - f)) >> 16) + ((b * f) >> 16);
        v = static_cast<int32_t>(Eightbit ? w >> 8 : w);
      }
      out[k * Channels + c] = static_cast<int16_t>(v);
    }
  }
}

template <int Channels, bool Eightbit>
void dry16(const mixvoice &v, int32_t n, const int16_t *source, int16_t *mix) {
  for (int32_t k = 0; k < n; k++) {
    int32_t a = source[k * Channels], b = Channels == 2 ? source[k * Channels + 1] : a;
    if (Eightbit) {
      a *= 256;
      b *= 256;
    }
    mix[2 * k] = saturate(mix[2 * k] + scale16(a, v.drygainl));
    mix[2 * k + 1] = saturate(mix[2 * k + 1] + scale16(b, v.drygainr));
  }
}

}  // namespace

const int16_t *iSNDinterp16(sndinterp &s, int32_t n, int32_t channels, bool eightbit, const int16_t *source,
                            int32_t fetched, int16_t *out) {
  if (s.step == unitstep) return source;
  int16_t *src = const_cast<int16_t *>(source);
  placekept(s, channels, src, s.kept16);
  if (channels == 2)
    eightbit ? interp16<2, true>(s, n, src, out) : interp16<2, false>(s, n, src, out);
  else
    eightbit ? interp16<1, true>(s, n, src, out) : interp16<1, false>(s, n, src, out);
  s.position += int64_t(n) * s.step - (int64_t(fetched) << 16);
  keeplast(s, channels, source, fetched, s.kept16);
  return out;
}

namespace {

// The floating-point members: each side scaled, added unscaled (volume 127)
// or left out (volume 0); the choice is made once per call.
template <int Channels, int Left, int Right>
void drymember(float gl, float gr, int32_t n, const float *source, float *mix) {
  for (int32_t k = 0; k < n; k++) {
    float a = source[k * Channels];
    float b = Channels == 2 ? source[k * Channels + 1] : a;
    if constexpr (Left == 1) mix[2 * k] += a;
    if constexpr (Left == 2) mix[2 * k] += gl * a;
    if constexpr (Right == 1) mix[2 * k + 1] += b;
    if constexpr (Right == 2) mix[2 * k + 1] += gr * b;
  }
}

template <int Channels>
void drymixlayout(const mixvoice &v, int32_t n, const float *source, float *mix) {
  int l = v.currentleft == 0 ? 0 : (v.currentleft == 127 ? 1 : 2);
  int r = v.currentright == 0 ? 0 : (v.currentright == 127 ? 1 : 2);
  switch (l * 3 + r) {
    case 0: return;
    case 1: return drymember<Channels, 0, 1>(v.gainl, v.gainr, n, source, mix);
    case 2: return drymember<Channels, 0, 2>(v.gainl, v.gainr, n, source, mix);
    case 3: return drymember<Channels, 1, 0>(v.gainl, v.gainr, n, source, mix);
    case 4: return drymember<Channels, 1, 1>(v.gainl, v.gainr, n, source, mix);
    case 5: return drymember<Channels, 1, 2>(v.gainl, v.gainr, n, source, mix);
    case 6: return drymember<Channels, 2, 0>(v.gainl, v.gainr, n, source, mix);
    case 7: return drymember<Channels, 2, 1>(v.gainl, v.gainr, n, source, mix);
    default: return drymember<Channels, 2, 2>(v.gainl, v.gainr, n, source, mix);
  }
}

}  // namespace

void iSNDdrymixfloat(const mixvoice &v, int32_t n, int32_t channels, const float *source, float *mix) {
  if (channels == 2)
    drymixlayout<2>(v, n, source, mix);
  else
    drymixlayout<1>(v, n, source, mix);
}

void iSNDdrymix16(const mixvoice &v, int32_t n, int32_t channels, bool eightbit, const int16_t *source, int16_t *mix) {
  if (channels == 2)
    eightbit ? dry16<2, true>(v, n, source, mix) : dry16<2, false>(v, n, source, mix);
  else
    eightbit ? dry16<1, true>(v, n, source, mix) : dry16<1, false>(v, n, source, mix);
}
