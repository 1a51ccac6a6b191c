// The software mixer: 16 voices, each decoded by its codec, resampled by its
// interpolator, ramped and scaled into a stereo mix buffer, which the output
// converter turns into the driver's format.  It runs inside the driver's
// serve call under the audio lock and takes no lock of its own.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SND_WIDE 1
#endif

#include "cpu.h"
#include "errors.h"
#include "sndlib.h"
#include "threads.h"

namespace {
constexpr const char *module = "mix\\smixer";
constexpr int32_t passframes = 256;
constexpr int32_t decodeframes = 256 * 8 + 64;  // a pass at step 8.0 with history and block rounding

sndfinishproc finishnotifier = nullptr;
std::atomic<int32_t> outputformat{8};
std::atomic<int32_t> bytesper256{1024};
bool mmxpath = false;

// The shared buffers.  Two frames of history room lie in front of the
// decoded data.
alignas(16) std::array<int16_t, 2 * passframes> mix16{};
alignas(16) std::array<float, 2 * passframes> mixf{};
alignas(16) std::array<int16_t, 4 + 2 * decodeframes> decode16{};
alignas(16) std::array<float, 4 + 2 * decodeframes> decodef{};
alignas(16) std::array<int16_t, 2 * passframes> interp16{};
alignas(16) std::array<float, 2 * passframes> interpf{};
// Frames at the start of the mix buffer that a fade already filled beyond
// the pass that follows it.
int32_t pending = 0;

// The effects bus's hooks, empty until the bus is set up.
sndmixresethook resethook = nullptr;
sndmixsendhook sendhook = nullptr;
sndmixbushook bushook = nullptr;

void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

int32_t channelsof(int32_t format) { return (format == 2 || format == 8) ? 2 : 1; }
bool eightbitof(int32_t format) { return format == 1 || format == 2; }

void setdryvolume(mixvoice &v) {
  v.drygainl = v.currentleft * 256;
  v.drygainr = v.currentright * 256;
  v.gainl = static_cast<float>(v.currentleft) * (1.0f / 127.0f);
  v.gainr = static_cast<float>(v.currentright) * (1.0f / 127.0f);
}

// Decodes, resamples and mixes n frames of voice v at frame at; the decode
// result.
int32_t mixvoiceframes(mixvoice &v, int32_t n, int32_t at) {
  int32_t channels = channelsof(v.format);
  int32_t k = iSNDinterpneeded(v.interp, n);
  if (k > decodeframes) k = decodeframes;
  if (mmxpath) {
    int16_t *data = decode16.data() + 4;
    int32_t g = v.decode(v.codec.data(), k, data);
    if (g <= 0) return g;
    const int16_t *frames = iSNDinterp16(v.interp, n, channels, eightbitof(v.format), data, k, interp16.data());
    iSNDdrymix16(v, n, channels, eightbitof(v.format), frames, mix16.data() + 2 * at);
    if (sendhook != nullptr) sendhook(v, n, frames, at);
    return g;
  }
  float *data = decodef.data() + 4;
  int32_t g = v.decode(v.codec.data(), k, data);
  if (g <= 0) return g;
  const float *frames = iSNDinterpfloat(v.interp, n, channels, data, k, interpf.data());
  iSNDdrymixfloat(v, n, channels, frames, mixf.data() + 2 * at);
  if (sendhook != nullptr) sendhook(v, n, frames, at);
  return g;
}

// ---- output converters ------------------------------------------------------------------

int16_t sat(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// To the nearest whole number (ties to even) held in lo..hi; NaN gives lo.
// Held first, then rounded by adding and taking away 1.5 x 2^23, which
// leaves the nearest whole number of any value held in the 16-bit range.
int32_t roundclamp(float x, int32_t lo, int32_t hi) {
  float l = static_cast<float>(lo), h = static_cast<float>(hi);
  x = !(x >= l) ? l : (x > h ? h : x);
  float r = (x + 12582912.0f) - 12582912.0f;
  return static_cast<int32_t>(r);
}

#if defined(SND_WIDE)
// The floating-point converters with 256-bit lanes, sixteen outputs a step:
// the same clamp, rounding and truncation as roundclamp, lane by lane.
// Returns the outputs made.
__attribute__((target("avx2"))) inline __m256i roundclampwide(__m256 x, __m256 lo, __m256 hi) {
  const __m256 magic = _mm256_set1_ps(12582912.0f);
  // max(x, lo) takes lo for NaN, as roundclamp does.
  x = _mm256_min_ps(_mm256_max_ps(x, lo), hi);
  return _mm256_cvttps_epi32(_mm256_sub_ps(_mm256_add_ps(x, magic), magic));
}

// Sixteen samples from mf, rounded and held in 16 bits, in order.
__attribute__((target("avx2"))) inline __m256i samples16wide(const float *mf) {
  const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
  __m256i a = roundclampwide(_mm256_loadu_ps(mf), lo, hi), b = roundclampwide(_mm256_loadu_ps(mf + 8), lo, hi);
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

// Eight frames' left + right from mf, scaled, rounded and held in lo..hi, as
// frames 0, 1, 4, 5 | 2, 3, 6, 7.
__attribute__((target("avx2"))) inline __m256i frames8wide(const float *mf, __m256 scale, __m256 lo, __m256 hi) {
  __m256 x = _mm256_loadu_ps(mf), y = _mm256_loadu_ps(mf + 8);
  __m256 sum =
      _mm256_add_ps(_mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)), _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
  return roundclampwide(_mm256_mul_ps(sum, scale), lo, hi);
}

// Sixteen frames' left + right from mf, scaled, rounded and held in lo..hi, in order.
__attribute__((target("avx2"))) inline __m256i frames16wide(const float *mf, float scale, float lo, float hi) {
  const __m256 s = _mm256_set1_ps(scale), l = _mm256_set1_ps(lo), h = _mm256_set1_ps(hi);
  __m256i packed = _mm256_packs_epi32(frames8wide(mf, s, l, h), frames8wide(mf + 16, s, l, h));
  // The pairs of frames now lie as 0, 2, 4, 6 | 1, 3, 5, 7.
  return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

__attribute__((target("avx2"))) inline __m128i unsignedbyteswide(__m256i w) {
  return _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
}

__attribute__((target("avx2"))) int32_t convertfloatwide(int32_t f, const float *mf, void *output, int32_t n) {
  uint8_t *o8 = static_cast<uint8_t *>(output);
  int16_t *o16 = static_cast<int16_t *>(output);
  const __m256i bias = _mm256_set1_epi16(128);
  int32_t i = 0;
  switch (f) {
    case 1:
      for (; i + 16 <= n; i += 16)
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(o8 + i),
            unsignedbyteswide(_mm256_add_epi16(frames16wide(mf + 2 * i, 0.001953125f, -128.0f, 127.0f), bias)));
      return i;
    case 2:
      for (; i + 16 <= 2 * n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o8 + i),
                         unsignedbyteswide(_mm256_add_epi16(_mm256_srai_epi16(samples16wide(mf + i), 8), bias)));
      return i;
    case 4:
      for (; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o16 + i), frames16wide(mf + 2 * i, 0.5f, -32768.0f, 32767.0f));
      return i;
    default:
      for (; i + 16 <= 2 * n; i += 16) _mm256_storeu_si256(reinterpret_cast<__m256i *>(o16 + i), samples16wide(mf + i));
      return i;
  }
}
#endif

#if defined(__SSE2__)
// The converters with 128-bit lanes, eight outputs a step, lane by lane as
// the plain loops.  Returns the outputs made.
inline __m128i roundclamp4(__m128 x, __m128 lo, __m128 hi) {
  const __m128 magic = _mm_set1_ps(12582912.0f);
  x = _mm_min_ps(_mm_max_ps(x, lo), hi);
  return _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(x, magic), magic));
}

inline __m128i samples8(const float *mf) {
  const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
  return _mm_packs_epi32(roundclamp4(_mm_loadu_ps(mf), lo, hi), roundclamp4(_mm_loadu_ps(mf + 4), lo, hi));
}

inline __m128i frames8(const float *mf, float scale, float lo, float hi) {
  const __m128 s = _mm_set1_ps(scale), l = _mm_set1_ps(lo), h = _mm_set1_ps(hi);
  auto four = [&](const float *at) {
    __m128 x = _mm_loadu_ps(at), y = _mm_loadu_ps(at + 4);
    __m128 sum =
        _mm_add_ps(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
    return roundclamp4(_mm_mul_ps(sum, s), l, h);
  };
  return _mm_packs_epi32(four(mf), four(mf + 8));
}

// Eight frames' left + right from m16, held in 16 bits.
inline __m128i pairsums8(const int16_t *m16) {
  const __m128i ones = _mm_set1_epi16(1);
  __m128i a = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(m16)), ones);
  __m128i b = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(m16 + 8)), ones);
  return _mm_packs_epi32(a, b);
}

inline __m128i doubled8(const int16_t *m16) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m16));
  return _mm_adds_epi16(x, x);
}

inline void storebytes8(uint8_t *o8, __m128i w) {
  _mm_storel_epi64(reinterpret_cast<__m128i *>(o8), _mm_packus_epi16(w, w));
}

int32_t convert4(int32_t f, bool mmx, const int16_t *m16, const float *mf, void *output, int32_t n) {
  uint8_t *o8 = static_cast<uint8_t *>(output);
  int16_t *o16 = static_cast<int16_t *>(output);
  const __m128i bias = _mm_set1_epi16(128);
  auto store16 = [&o16](int32_t i, __m128i w) { _mm_storeu_si128(reinterpret_cast<__m128i *>(o16 + i), w); };
  int32_t i = 0;
  switch (f) {
    case 1:
      for (; i + 8 <= n; i += 8) {
        __m128i w =
            mmx ? _mm_srai_epi16(pairsums8(m16 + 2 * i), 8) : frames8(mf + 2 * i, 0.001953125f, -128.0f, 127.0f);
        storebytes8(o8 + i, _mm_add_epi16(w, bias));
      }
      return i;
    case 2:
      for (; i + 8 <= 2 * n; i += 8)
        storebytes8(o8 + i, _mm_add_epi16(_mm_srai_epi16(mmx ? doubled8(m16 + i) : samples8(mf + i), 8), bias));
      return i;
    case 4:
      for (; i + 8 <= n; i += 8)
        store16(i, mmx ? pairsums8(m16 + 2 * i) : frames8(mf + 2 * i, 0.5f, -32768.0f, 32767.0f));
      return i;
    default:
      for (; i + 8 <= 2 * n; i += 8) store16(i, mmx ? doubled8(m16 + i) : samples8(mf + i));
      return i;
  }
}
#endif

// The output converters, one loop per format and path; the lanes make the
// outputs they can, the loops the rest.
void convert(void *output, int32_t n) {
  int32_t f = outputformat.load();
  uint8_t *o8 = static_cast<uint8_t *>(output);
  int16_t *o16 = static_cast<int16_t *>(output);
  const int16_t *m16 = mix16.data();
  const float *mf = mixf.data();
  // Outputs already made: frames for the mono formats, samples for stereo.
  int32_t done = 0;
#if defined(SND_WIDE)
  if (!mmxpath && sndkernellanes >= 2) done = convertfloatwide(f, mf, output, n);
#endif
#if defined(__SSE2__)
  if (sndkernellanes >= 1) {
    // Start the 128-bit form where the wide one stopped (it stops on a
    // multiple of 16, so of 8 too).
    int32_t frames = (f == 2 || f == 8) ? done / 2 : done;
    void *rest = eightbitof(f) ? static_cast<void *>(o8 + done) : static_cast<void *>(o16 + done);
    int32_t more = convert4(f, mmxpath, m16 + 2 * frames, mf + 2 * frames, rest, n - frames);
    done += more;
  }
#endif
  if (mmxpath) {
    switch (f) {
      case 1:
        for (int32_t i = done; i < n; i++) o8[i] = static_cast<uint8_t>((sat(m16[2 * i] + m16[2 * i + 1]) >> 8) + 128);
        break;
      case 2:
        for (int32_t i = done; i < 2 * n; i++) o8[i] = static_cast<uint8_t>((sat(2 * m16[i]) >> 8) + 128);
        break;
      case 4:
        for (int32_t i = done; i < n; i++) o16[i] = sat(m16[2 * i] + m16[2 * i + 1]);
        break;
      default:
        for (int32_t i = done; i < 2 * n; i++) o16[i] = sat(2 * m16[i]);
        break;
    }
    return;
  }
  switch (f) {
    case 1:
      for (int32_t i = done; i < n; i++)
        o8[i] = static_cast<uint8_t>(roundclamp((mf[2 * i] + mf[2 * i + 1]) * 0.001953125f, -128, 127) + 128);
      break;
    case 2:
      for (int32_t i = done; i < 2 * n; i++)
        o8[i] = static_cast<uint8_t>((roundclamp(mf[i], -32768, 32767) >> 8) + 128);
      break;
    case 4:
      for (int32_t i = done; i < n; i++)
        o16[i] = static_cast<int16_t>(roundclamp((mf[2 * i] + mf[2 * i + 1]) * 0.5f, -32768, 32767));
      break;
    default:
      for (int32_t i = done; i < 2 * n; i++) o16[i] = static_cast<int16_t>(roundclamp(mf[i], -32768, 32767));
      break;
  }
}

// Clears the mix buffer after a pass of n frames; a fade's tail beyond it
// moves to the front for the next pass.
void clearmix(int32_t n) {
  size_t rest = pending > n ? size_t(pending - n) : 0;
  size_t used = size_t(std::max(n, pending) < passframes ? std::max(n, pending) : passframes);
  // Only the path's own buffer is ever written; the set-up clears both.
  if (mmxpath) {
    if (rest > 0) memmove(mix16.data(), mix16.data() + 2 * n, rest * 2 * sizeof(int16_t));
    memset(mix16.data() + 2 * rest, 0, (used - rest) * 2 * sizeof(int16_t));
  } else {
    if (rest > 0) memmove(mixf.data(), mixf.data() + 2 * n, rest * 2 * sizeof(float));
    memset(mixf.data() + 2 * rest, 0, (used - rest) * 2 * sizeof(float));
  }
  pending = static_cast<int32_t>(rest);
}

}  // namespace

std::array<mixvoice, sndchannels> mixvoices{};

bool iSNDmixmmx() { return mmxpath; }

int32_t iSNDmixinit(int32_t mode, sndfinishproc notifier) {
  mmxpath = ismmx != 0;
  iSNDfillcodecslots(mmxpath);
  finishnotifier = notifier;
  iSNDmixreinit(mode);
  for (mixvoice &v : mixvoices) v.active = 0;
  mix16.fill(0);
  mixf.fill(0.0f);
  pending = 0;
  if (resethook != nullptr) resethook();
  return 0;
}

void iSNDmixsethooks(sndmixresethook reset, sndmixsendhook send, sndmixbushook bus) {
  resethook = reset;
  sendhook = send;
  bushook = bus;
}

int32_t iSNDmixreinit(int32_t mode) {
  for (int32_t f : {8, 2, 4, 1}) {
    if ((mode & f) == 0) continue;
    outputformat.store(f);
    bytesper256.store(f == 8 ? 1024 : (f == 1 ? 256 : 512));
    return 0;
  }
  fatal("iSNDmixreinit", __LINE__, "iSNDmixreinit - INVALID OUTPUT FORMAT.\n");
  return 0;
}

int32_t iSNDmixformat() { return outputformat.load(); }

int32_t iSNDmixstart(int32_t channel, int32_t format, int32_t compression, int32_t playtype, const void *data,
                     int32_t frames, int32_t loopstart, int32_t loopend, int32_t left, int32_t right, uint32_t step,
                     int32_t quality, int32_t sendlevel, const void *dataend) {
  if (channel < 0 || channel >= sndchannels) return 0;
  mixvoice &v = mixvoices[channel];
  int32_t base;
  if (format & 4)
    base = 8;
  else if (format & 8)
    base = 12;
  else if (format & 1)
    base = 0;
  else if (format & 2)
    base = 4;
  else {
    fatal("iSNDmixstart", __LINE__, "iSNDmixstart - UNSUPPORTED SAMPLE FORMAT.\n");
    return 0;
  }
  int32_t layout = base == 8 ? 4 : (base == 12 ? 8 : (base == 0 ? 1 : 2));
  if (compression == 7) {
    if (layout == 4)
      base = 16;
    else if (layout == 8)
      base = 20;
    else {
      fatal("iSNDmixstart", __LINE__, "iSNDmixstart - MALFORMED SAMPLE.\n");
      return 0;
    }
  } else if (compression == 9) {
    if (layout != 4) {
      fatal("iSNDmixstart", __LINE__, "iSNDmixstart - MALFORMED SAMPLE.\n");
      return 0;
    }
    base = 24;
  } else if (compression != 0) {
    fatal("iSNDmixstart", __LINE__, "iSNDmixstart - UNSUPPORTED COMPRESSION TYPE.\n");
    return 0;
  }
  int32_t slot = base;
  if (playtype == 1)
    slot += loopend > 0 ? 1 : 0;
  else if (playtype == 2)
    slot += 2;
  else if (playtype == 0)
    slot += 3;
  else {
    fatal("iSNDmixstart", __LINE__, "iSNDmixstart - UNSUPPORTED PLAY TYPE.\n");
    return 0;
  }
  if (sndcodecs[slot] == nullptr) {
    fatal("iSNDmixstart", __LINE__, "iSNDmixstart - CODEC NOT INITED.\n");
    return 0;
  }
  v.active = 0;
  v.decode = nullptr;
  v.query = nullptr;
  v.dataend = static_cast<const uint8_t *>(dataend);
  sndcodecs[slot](channel, v.codec.data(), data, frames, loopstart, loopend, &v.decode, &v.query);
  // Compressed samples decode to 16-bit frames of their channel count.
  v.format = layout;
  v.interp.linear = mmxpath || quality > 25 ? 1 : 0;
  v.interp.step = 0x10000;
  iSNDinterpreset(v.interp);
  iSNDmixsetstep(channel, step);
  v.currentleft = v.targetleft = static_cast<int8_t>(left);
  v.currentright = v.targetright = static_cast<int8_t>(right);
  v.leftstep = v.rightstep = 1;
  v.sendlevel = static_cast<uint8_t>(sendlevel);
  iSNDmixsendvol(channel);
  setdryvolume(v);
  v.active = v.decode != nullptr ? 1 : 0;
  return 0;
}

void iSNDmix(void *output, int32_t frames) {
  uint8_t *out = static_cast<uint8_t *>(output);
  if (out == nullptr) return;
#ifndef NDEBUG
  // The mixer has no lock of its own: a pass outside the audio lock could
  // overlap a change to a voice.
  if (sndlib.lock != nullptr && plat::lockdepth(&sndlib.lock->lock) == 0)
    fatal("iSNDmix", __LINE__, "iSNDmix - CALLED OUTSIDE THE AUDIO LOCK.\n");
#endif
  while (frames > 0) {
    int32_t n = frames < passframes ? frames : passframes;
    iSNDmixframes(out, n);
    frames -= passframes;
    out += bytesper256.load() * n / passframes;
  }
}

void iSNDmixframes(void *output, int32_t n) {
  for (int32_t i = 0; i < sndchannels; i++) {
    mixvoice &v = mixvoices[i];
    if (!v.active) continue;
    int32_t c = iSNDmixramp(i, n);
    if (c == n) continue;
    int32_t g = mixvoiceframes(v, n - c, c);
    if (g < 0) iSNDmixfinish(i);
  }
  if (bushook != nullptr) {
    if (mmxpath)
      bushook(n, mix16.data());
    else
      bushook(n, mixf.data());
  }
  convert(output, n);
  clearmix(n);
}

int32_t iSNDmixramp(int32_t channel, int32_t count) {
  mixvoice &v = mixvoices[channel];
  int32_t i = 0;
  for (;;) {
    if ((v.currentleft == v.targetleft && v.currentright == v.targetright) || count == 0) return i;
    count--;
    if (v.currentleft != v.targetleft) v.currentleft = static_cast<int8_t>(v.currentleft + v.leftstep);
    if (v.currentright != v.targetright) v.currentright = static_cast<int8_t>(v.currentright + v.rightstep);
    setdryvolume(v);
    if (v.decode == nullptr) return i;
    if (mixvoiceframes(v, 1, i) <= 0) return i;
    i++;
    if (i > pending) pending = i;
  }
}

void iSNDmixsetvol(int32_t channel, int32_t left, int32_t right) {
  if (channel < 0 || channel >= sndchannels) return;
  mixvoice &v = mixvoices[channel];
  v.targetleft = static_cast<int8_t>(left);
  v.targetright = static_cast<int8_t>(right);
  v.leftstep = v.currentleft < v.targetleft ? 1 : -1;
  v.rightstep = v.currentright < v.targetright ? 1 : -1;
  iSNDmixsendvol(channel);
}

void iSNDmixsendvol(int32_t channel) {
  mixvoice &v = mixvoices[channel];
  if (v.sendlevel == 0) {
    v.sendvolume = 0;
    return;
  }
  int32_t m = (v.currentleft + v.currentright) >> 1;
  v.sendvolume = static_cast<int8_t>((v.sendlevel * m) >> 7);
  v.sendgain = v.sendvolume * 256;
}

void iSNDmixsetsend(int32_t channel, int32_t sendlevel) {
  if (channel < 0 || channel >= sndchannels) return;
  mixvoices[channel].sendlevel = static_cast<uint8_t>(sendlevel);
  iSNDmixsendvol(channel);
}

void iSNDmixsetstep(int32_t channel, uint32_t step) {
  if (channel < 0 || channel >= sndchannels) return;
  mixvoice &v = mixvoices[channel];
  v.step = step > 0x80000 ? 0x80000 : step;
  iSNDinterpsetstep(v.interp, v.step);
}

void iSNDmixfinish(int32_t channel) {
  if (channel < 0 || channel >= sndchannels) return;
  mixvoice &v = mixvoices[channel];
  iSNDmixsetvol(channel, 0, 0);
  if (v.active) iSNDmixramp(channel, passframes);
  v.active = 0;
  if (finishnotifier != nullptr) finishnotifier(channel);
}

int32_t iSNDmixposition(int32_t channel) {
  if (channel < 0 || channel >= sndchannels) return -1;
  mixvoice &v = mixvoices[channel];
  return v.query != nullptr ? v.query(v.codec.data()) : -1;
}
