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
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SND_WIDE 1
#endif
#include <climits>

#include "sndlib.h"

namespace {

// The widest lanes this processor and build give the kernels.
int32_t widestlanes() {
#if defined(SND_WIDE)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return 2;
#endif
#if defined(__SSE2__)
  return 1;
#else
  return 0;
#endif
}

}  // namespace

int32_t sndkernellanes = widestlanes();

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

#if defined(SND_WIDE)
// Eight mono or four stereo frames a step, from 32-bit positions q (the
// caller checks that every position of the call fits): the same products and
// sums as the plain loop, lane by lane.  A linear frame reads its two source
// frames with one load; sample and hold reads only the frame it takes.
// Returns the frames made.
template <int Channels, bool Linear>
__attribute__((target("avx2"))) int32_t interpfloatwide(int32_t q, int32_t step, int32_t n, const float *src,
                                                        float *out) {
  const __m256 one = _mm256_set1_ps(1.0f), scale = _mm256_set1_ps(fractionscale);
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  int32_t k = 0;
  if constexpr (Channels == 1) {
    __m256i positions = _mm256_add_epi32(
        _mm256_set1_epi32(q), _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i advance = _mm256_set1_epi32(8 * step);
    for (; k + 8 <= n; k += 8) {
      if constexpr (Linear) {
        auto pair = [src](int32_t at) {
          return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + (at >> 16))));
        };
        auto pairs = [src, &pair](int32_t a, int32_t b) {
          return _mm_loadh_pi(pair(a), reinterpret_cast<const __m64 *>(src + (b >> 16)));
        };
        __m256 x = _mm256_set_m128(pairs(q + 4 * step, q + 5 * step), pairs(q, q + step));
        __m256 y = _mm256_set_m128(pairs(q + 6 * step, q + 7 * step), pairs(q + 2 * step, q + 3 * step));
        __m256 a = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)),
               b = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1));
        __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(positions, low)), scale);
        _mm256_storeu_ps(out + k, _mm256_add_ps(_mm256_mul_ps(a, _mm256_sub_ps(one, t)), _mm256_mul_ps(b, t)));
      } else {
        // Single loads put together beat a gather here.
        auto four = [src](int32_t a, int32_t b, int32_t c, int32_t d) {
          __m128 ab = _mm_unpacklo_ps(_mm_load_ss(src + (a >> 16)), _mm_load_ss(src + (b >> 16)));
          __m128 cd = _mm_unpacklo_ps(_mm_load_ss(src + (c >> 16)), _mm_load_ss(src + (d >> 16)));
          return _mm_movelh_ps(ab, cd);
        };
        _mm_storeu_ps(out + k, four(q, q + step, q + 2 * step, q + 3 * step));
        _mm_storeu_ps(out + k + 4, four(q + 4 * step, q + 5 * step, q + 6 * step, q + 7 * step));
      }
      positions = _mm256_add_epi32(positions, advance);
      q += 8 * step;
    }
  } else {
    // Each lane pair holds one frame's left and right at that frame's position.
    __m256i positions = _mm256_add_epi32(
        _mm256_set1_epi32(q), _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)));
    const __m256i advance = _mm256_set1_epi32(4 * step);
    for (; k + 4 <= n; k += 4) {
      if constexpr (Linear) {
        // Frame j's (L0, R0, L1, R1) in one load; frames 0 and 2, 1 and 3 side by side.
        auto quad = [src](int32_t at) { return _mm_loadu_ps(src + 2 * (at >> 16)); };
        __m256 x = _mm256_set_m128(quad(q + 2 * step), quad(q));
        __m256 y = _mm256_set_m128(quad(q + 3 * step), quad(q + step));
        __m256 a = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(1, 0, 1, 0)),
               b = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 2, 3, 2));
        __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(positions, low)), scale);
        _mm256_storeu_ps(out + 2 * k, _mm256_add_ps(_mm256_mul_ps(a, _mm256_sub_ps(one, t)), _mm256_mul_ps(b, t)));
        positions = _mm256_add_epi32(positions, advance);
      } else {
        auto frame = [src](int32_t at) {
          return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 2 * (at >> 16))));
        };
        __m128 lo = _mm_loadh_pi(frame(q), reinterpret_cast<const __m64 *>(src + 2 * ((q + step) >> 16)));
        __m128 hi =
            _mm_loadh_pi(frame(q + 2 * step), reinterpret_cast<const __m64 *>(src + 2 * ((q + 3 * step) >> 16)));
        _mm256_storeu_ps(out + 2 * k, _mm256_set_m128(hi, lo));
      }
      q += 4 * step;
    }
  }
  return k;
}
#endif

#if defined(__SSE2__)
// Four mono or two stereo linear frames a step, from 32-bit positions as
// above.  Returns the frames made.
template <int Channels>
int32_t interpfloatlinear4(int32_t q, int32_t step, int32_t n, const float *src, float *out) {
  const __m128 one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(fractionscale);
  const __m128i low = _mm_set1_epi32(0xFFFF);
  int32_t k = 0;
  if constexpr (Channels == 1) {
    __m128i positions = _mm_set_epi32(q + 3 * step, q + 2 * step, q + step, q);
    const __m128i advance = _mm_set1_epi32(4 * step);
    auto pairs = [src](int32_t a, int32_t b) {
      __m128 x = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + (a >> 16))));
      return _mm_loadh_pi(x, reinterpret_cast<const __m64 *>(src + (b >> 16)));
    };
    for (; k + 4 <= n; k += 4) {
      __m128 x = pairs(q, q + step), y = pairs(q + 2 * step, q + 3 * step);
      __m128 a = _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)), b = _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1));
      __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(positions, low)), scale);
      _mm_storeu_ps(out + k, _mm_add_ps(_mm_mul_ps(a, _mm_sub_ps(one, t)), _mm_mul_ps(b, t)));
      positions = _mm_add_epi32(positions, advance);
      q += 4 * step;
    }
  } else {
    __m128i positions = _mm_set_epi32(q + step, q + step, q, q);
    const __m128i advance = _mm_set1_epi32(2 * step);
    for (; k + 2 <= n; k += 2) {
      __m128 x = _mm_loadu_ps(src + 2 * (q >> 16)), y = _mm_loadu_ps(src + 2 * ((q + step) >> 16));
      __m128 a = _mm_movelh_ps(x, y), b = _mm_movehl_ps(y, x);
      __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(positions, low)), scale);
      _mm_storeu_ps(out + 2 * k, _mm_add_ps(_mm_mul_ps(a, _mm_sub_ps(one, t)), _mm_mul_ps(b, t)));
      positions = _mm_add_epi32(positions, advance);
      q += 2 * step;
    }
  }
  return k;
}
#endif

#if defined(__SSE2__)
// Sample and hold, four mono or two stereo frames a step from 32-bit
// positions, each frame from its own load.  Returns the frames made.
template <int Channels>
int32_t interpfloathold4(int32_t q, int32_t step, int32_t n, const float *src, float *out) {
  int32_t k = 0;
  if constexpr (Channels == 1) {
    for (; k + 4 <= n; k += 4) {
      __m128 ab = _mm_unpacklo_ps(_mm_load_ss(src + (q >> 16)), _mm_load_ss(src + ((q + step) >> 16)));
      __m128 cd = _mm_unpacklo_ps(_mm_load_ss(src + ((q + 2 * step) >> 16)), _mm_load_ss(src + ((q + 3 * step) >> 16)));
      _mm_storeu_ps(out + k, _mm_movelh_ps(ab, cd));
      q += 4 * step;
    }
  } else {
    for (; k + 2 <= n; k += 2) {
      __m128 x = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 2 * (q >> 16))));
      _mm_storeu_ps(out + 2 * k, _mm_loadh_pi(x, reinterpret_cast<const __m64 *>(src + 2 * ((q + step) >> 16))));
      q += 2 * step;
    }
  }
  return k;
}
#endif

template <int Channels, bool Linear>
void interpfloat(const sndinterp &s, int32_t n, const float *src, float *out) {
  int64_t p = s.position;
  int32_t k = 0;
  // The lanes hold positions as 32-bit words.
  bool narrow = p >= INT32_MIN && p + int64_t(n) * s.step <= INT32_MAX && s.step <= 0x80000;
#if defined(SND_WIDE)
  if (narrow && sndkernellanes >= 2)
    k = interpfloatwide<Channels, Linear>(static_cast<int32_t>(p), static_cast<int32_t>(s.step), n, src, out);
#endif
#if defined(__SSE2__)
  if (narrow && sndkernellanes >= 1) {
    int32_t q = static_cast<int32_t>(p + int64_t(k) * s.step), step = static_cast<int32_t>(s.step);
    if constexpr (Linear)
      k += interpfloatlinear4<Channels>(q, step, n - k, src, out + k * Channels);
    else
      k += interpfloathold4<Channels>(q, step, n - k, src, out + k * Channels);
  }
#endif
  p += int64_t(k) * s.step;
  for (; k < n; k++, p += s.step) {
    int64_t i = p >> 16;
    float t = static_cast<float>(static_cast<int32_t>(p & 0xFFFF)) * fractionscale;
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

// One inner frame of the linear interpolator: the halved weights of the
// fraction, products summed in 32 bits (an 8-bit sample gives the same value
// at its own scale).
inline int16_t inner16(int32_t s0, int32_t s1, int32_t f) {
  int32_t w0 = (65535 - f) >> 1, w1 = f >> 1;
  return static_cast<int16_t>((w0 * s0 + w1 * s1) >> 15);
}

#if defined(__SSE2__)
// Four inner frames of a mono voice at once: the pairs (s0, s1) gathered as
// 32-bit words, one multiply-add with the weight pairs.
// The weights are formed in the lanes from the low 32 bits of the four
// positions: w0 = (65535 - f) >> 1 low, w1 = f >> 1 high.
inline __m128i weights16(__m128i positions) {
  const __m128i low = _mm_set1_epi32(0xFFFF);
  __m128i f = _mm_and_si128(positions, low);
  __m128i w0 = _mm_srli_epi32(_mm_sub_epi32(low, f), 1);
  __m128i w1 = _mm_slli_epi32(_mm_srli_epi32(f, 1), 16);
  return _mm_or_si128(w0, w1);
}

inline void inner16x4mono(const int16_t *src, int64_t p, uint32_t step, __m128i positions, int16_t *out) {
  int32_t a, b, c, d;
  memcpy(&a, src + (p >> 16), 4);
  memcpy(&b, src + ((p + step) >> 16), 4);
  memcpy(&c, src + ((p + 2 * int64_t(step)) >> 16), 4);
  memcpy(&d, src + ((p + 3 * int64_t(step)) >> 16), 4);
  __m128i v = _mm_madd_epi16(_mm_set_epi32(d, c, b, a), weights16(positions));
  v = _mm_srai_epi32(v, 15);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packs_epi32(v, v));
}

// Two inner frames of a stereo voice: each frame's (L0, R0, L1, R1) turned
// into (L0, L1, R0, R1) pairs for the multiply-add.
inline int64_t inner16x2stereo(const int16_t *src, int64_t p, uint32_t step, int16_t *out) {
  int64_t q = p + step;
  int32_t fa = static_cast<int32_t>(p & 0xFFFF), fb = static_cast<int32_t>(q & 0xFFFF);
  __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 2 * (p >> 16)));
  __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 2 * (q >> 16)));
  __m128i x = _mm_unpacklo_epi64(a, b);
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
  int32_t wa = ((65535 - fa) >> 1) | ((fa >> 1) << 16), wb = ((65535 - fb) >> 1) | ((fb >> 1) << 16);
  __m128i w = _mm_set_epi32(wb, wb, wa, wa);
  __m128i v = _mm_srai_epi32(_mm_madd_epi16(x, w), 15);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packs_epi32(v, v));
  return q + step;
}
#endif

template <int Channels, bool Eightbit>
void interp16(const sndinterp &s, int32_t n, const int16_t *src, int16_t *out) {
  int64_t p = s.position;
  int32_t k = 0;
#if defined(__SSE2__)
  if (sndkernellanes >= 1) {
    if constexpr (Channels == 1) {
      uint32_t low = static_cast<uint32_t>(p);
      __m128i positions =
          _mm_set_epi32(int32_t(low + 3 * s.step), int32_t(low + 2 * s.step), int32_t(low + s.step), int32_t(low));
      const __m128i advance = _mm_set1_epi32(int32_t(4 * s.step));
      for (; k + 4 < n; k += 4) {
        inner16x4mono(src, p, s.step, positions, out + k);
        p += 4 * int64_t(s.step);
        positions = _mm_add_epi32(positions, advance);
      }
    } else {
      for (; k + 2 < n; k += 2) p = inner16x2stereo(src, p, s.step, out + 2 * k);
    }
  }
#endif
  for (; k + 1 < n; k++, p += s.step) {
    int64_t i = p >> 16;
    int32_t f = static_cast<int32_t>(p & 0xFFFF);
    for (int32_t c = 0; c < Channels; c++)
      out[k * Channels + c] = inner16(src[i * Channels + c], src[(i + 1) * Channels + c], f);
  }
  if (k < n) {
    // The last frame of a call weighs with the whole fraction.
    int64_t i = p >> 16;
    int32_t f = static_cast<int32_t>(p & 0xFFFF);
    for (int32_t c = 0; c < Channels; c++) {
      int32_t s0 = src[i * Channels + c], s1 = src[(i + 1) * Channels + c];
      int64_t a = Eightbit ? s0 * 256 : s0, b = Eightbit ? s1 * 256 : s1;
      int64_t w = ((a * (65535 - f)) >> 16) + ((b * f) >> 16);
      out[k * Channels + c] = static_cast<int16_t>(Eightbit ? w >> 8 : w);
    }
  }
}

template <int Channels, bool Eightbit>
void dry16(const mixvoice &v, int32_t n, const int16_t *source, int16_t *mix) {
  int32_t k = 0;
#if defined(__SSE2__)
  if (sndkernellanes >= 1) {
    // The high half of each product and a saturating add, eight samples at a time.
    const __m128i gains =
        _mm_set_epi16(int16_t(v.drygainr), int16_t(v.drygainl), int16_t(v.drygainr), int16_t(v.drygainl),
                      int16_t(v.drygainr), int16_t(v.drygainl), int16_t(v.drygainr), int16_t(v.drygainl));
    auto *m = reinterpret_cast<__m128i *>(mix);
    if constexpr (Channels == 1) {
      for (; k + 8 <= n; k += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + k));
        if constexpr (Eightbit) x = _mm_slli_epi16(x, 8);
        __m128i lo = _mm_unpacklo_epi16(x, x), hi = _mm_unpackhi_epi16(x, x);
        __m128i *at = m + k / 4;
        _mm_storeu_si128(at, _mm_adds_epi16(_mm_loadu_si128(at), _mm_mulhi_epi16(lo, gains)));
        _mm_storeu_si128(at + 1, _mm_adds_epi16(_mm_loadu_si128(at + 1), _mm_mulhi_epi16(hi, gains)));
      }
    } else {
      for (; k + 4 <= n; k += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + 2 * k));
        if constexpr (Eightbit) x = _mm_slli_epi16(x, 8);
        __m128i *at = m + k / 4;
        _mm_storeu_si128(at, _mm_adds_epi16(_mm_loadu_si128(at), _mm_mulhi_epi16(x, gains)));
      }
    }
  }
#endif
  for (; k < n; k++) {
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
#if defined(SND_WIDE)
// Eight mono or four stereo frames a step, lane by lane as the 128-bit form
// below.  Returns the frames mixed.
template <int Channels, int Left, int Right>
__attribute__((target("avx2"))) int32_t drywide(float gl, float gr, int32_t n, const float *source, float *mix) {
  const float l = Left == 1 ? 1.0f : gl, r = Right == 1 ? 1.0f : gr;
  const __m256 gains = _mm256_setr_ps(l, r, l, r, l, r, l, r);
  const int32_t kl = Left == 0 ? 0 : -1, kr = Right == 0 ? 0 : -1;
  const __m256 keep = _mm256_castsi256_ps(_mm256_setr_epi32(kl, kr, kl, kr, kl, kr, kl, kr));
  int32_t k = 0;
  if constexpr (Channels == 1) {
    for (; k + 8 <= n; k += 8) {
      __m256 x = _mm256_loadu_ps(source + k);
      // (a0 a0 a1 a1 | a4 a4 a5 a5) and (a2 a2 a3 a3 | a6 a6 a7 a7), put in order.
      __m256 lo = _mm256_unpacklo_ps(x, x), hi = _mm256_unpackhi_ps(x, x);
      __m256 first = _mm256_permute2f128_ps(lo, hi, 0x20), second = _mm256_permute2f128_ps(lo, hi, 0x31);
      float *at = mix + 2 * k;
      _mm256_storeu_ps(at, _mm256_add_ps(_mm256_loadu_ps(at), _mm256_and_ps(keep, _mm256_mul_ps(first, gains))));
      _mm256_storeu_ps(at + 8,
                       _mm256_add_ps(_mm256_loadu_ps(at + 8), _mm256_and_ps(keep, _mm256_mul_ps(second, gains))));
    }
  } else {
    for (; k + 4 <= n; k += 4) {
      __m256 x = _mm256_loadu_ps(source + 2 * k);
      float *at = mix + 2 * k;
      _mm256_storeu_ps(at, _mm256_add_ps(_mm256_loadu_ps(at), _mm256_and_ps(keep, _mm256_mul_ps(x, gains))));
    }
  }
  return k;
}
#endif

template <int Channels, int Left, int Right>
void drymember(float gl, float gr, int32_t n, const float *source, float *mix) {
  int32_t k = 0;
#if defined(SND_WIDE)
  if (sndkernellanes >= 2) k = drywide<Channels, Left, Right>(gl, gr, n, source, mix);
#endif
#if defined(__SSE2__)
  if (sndkernellanes >= 1) {
    // A side left out adds nothing (its lanes masked to 0), a side unscaled is
    // multiplied by 1.0: the same sums as the loop below.
    const __m128 gains =
        _mm_set_ps(Right == 1 ? 1.0f : gr, Left == 1 ? 1.0f : gl, Right == 1 ? 1.0f : gr, Left == 1 ? 1.0f : gl);
    const __m128 keep = _mm_castsi128_ps(
        _mm_set_epi32(Right == 0 ? 0 : -1, Left == 0 ? 0 : -1, Right == 0 ? 0 : -1, Left == 0 ? 0 : -1));
    if constexpr (Channels == 1) {
      for (; k + 4 <= n; k += 4) {
        __m128 x = _mm_loadu_ps(source + k);
        __m128 lo = _mm_unpacklo_ps(x, x), hi = _mm_unpackhi_ps(x, x);
        float *at = mix + 2 * k;
        _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), _mm_and_ps(keep, _mm_mul_ps(lo, gains))));
        _mm_storeu_ps(at + 4, _mm_add_ps(_mm_loadu_ps(at + 4), _mm_and_ps(keep, _mm_mul_ps(hi, gains))));
      }
    } else {
      for (; k + 2 <= n; k += 2) {
        __m128 x = _mm_loadu_ps(source + 2 * k);
        float *at = mix + 2 * k;
        _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), _mm_and_ps(keep, _mm_mul_ps(x, gains))));
      }
    }
  }
#endif
  for (; k < n; k++) {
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
