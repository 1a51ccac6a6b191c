// The synthesis voices of the demo installation's sounds.
#include "demosynth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr int32_t sinesize = 4096;

// One entry more than a full turn, so that interpolation from the last step can read its
// right-hand neighbour without wrapping the index.
const std::array<float, sinesize + 1> sinetable = [] {
  std::array<float, sinesize + 1> t{};
  for (int32_t i = 0; i <= sinesize; i++) t[size_t(i)] = float(std::sin(2.0 * pi * i / sinesize));
  return t;
}();

double seconds(int32_t frame) { return double(frame) / synthrate; }

// Random values held and smoothly joined every step seconds: the slow wander
// of a voice's pitch or loudness.
class wander {
 public:
  // step seconds between values, at one call every per frames
  wander(noisegen &n, double step, int32_t per = 1)
      : noise(n), frames(std::max(1, synthframes(step) / per)), a(n.white()), b(n.white()) {}
  float next() {
    // When the count runs out, the old target becomes the start, so the curve has no jump. With
    // frames at 4, calls give a quarter, half and three quarters of the way, then exactly the old
    // b.
    if (++at >= frames) {
      at = 0;
      a = b;
      b = noise.white();
    }
    const float x = float(at) / float(frames);
    // Smoothstep: the slope is zero at both held values, so the joins have no corner. A quarter of
    // the way in time is only 0.156 of the way in value.
    const float s = x * x * (3 - 2 * x);
    return a + (b - a) * s;
  }

 private:
  // Shared with the caller and drawn from whenever a new value is due, so the generator must
  // outlive the wander. Reordering draws around it changes the sound a seed gives.
  noisegen &noise;
  int32_t frames, at = 0;
  float a, b;
};

// In-place radix-2 transform, unscaled. The size must be a power of two, as the halving and
// doubling of lengths below rely on it.
void fft(std::vector<std::complex<double>> &a) {
  const size_t n = a.size();
  // Puts the values in bit-reversed order, which the in-place butterflies need. j counts with its
  // carry running downwards: for n = 8 it goes 4, 2, 6 as i goes 1, 2, 3. Testing i < j swaps each
  // pair once, not back again.
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * pi / double(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; k++) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

int32_t synthframes(double s) { return int32_t(std::lround(s * synthrate)); }

// The multiplier is odd, so different seeds stay different after mixing. A zero state would stay
// zero for ever in the xorshift, hence the replacement by 1.
noisegen::noisegen(uint32_t seed) : state(seed * 2654435761u ^ 0x9E3779B9u) {
  if (state == 0) state = 1;
  for (int32_t i = 0; i < 4; i++) white();
}

float noisegen::white() { return uniform() * 2.0f - 1.0f; }

// Xorshift step. Only the top 24 bits are kept because a float holds them exactly, so the result
// is at least 0 and stays below 1. Dividing all 32 bits could round up to 1.
float noisegen::uniform() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return float(state >> 8) / float(1 << 24);
}

biquad makefilter(filterkind kind, double hz, double q, double gaindb) {
  // Keeps the corner below half the sample rate, where these formulas stop making sense, so
  // callers may pass multiples of a pitch without checking.
  hz = std::clamp(hz, 10.0, synthrate * 0.45);
  const double w = 2.0 * pi * hz / synthrate;
  const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (kind) {
    case filterkind::lowpass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case filterkind::highpass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case filterkind::bandpass:
      b0 = alpha, b1 = 0, b2 = -alpha;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case filterkind::peak: {
      // The square root of the wanted gain, since it is applied once above and once below the
      // fraction. For 6 dB g is about 1.41 and the gain at the centre about 2. The other kinds
      // ignore gaindb.
      const double g = std::pow(10.0, gaindb / 40.0);
      b0 = 1 + alpha * g, b1 = -2 * cw, b2 = 1 - alpha * g;
      a0 = 1 + alpha / g, a1 = -2 * cw, a2 = 1 - alpha / g;
      break;
    }
  }
  biquad f;
  f.b0 = float(b0 / a0), f.b1 = float(b1 / a0), f.b2 = float(b2 / a0);
  f.a1 = float(a1 / a0), f.a2 = float(a2 / a0);
  return f;
}

// The filter is taken by value, so its memory advances in the copy and the caller's filter can be
// used again from the same state.
void filterwave(wave &w, biquad f) {
  for (float &x : w) x = f.step(x);
}

// As sine(), but without the floor: turns must already lie from 0 up to 1, or the table index goes
// out of range. organnote wraps its phases for this.
float sinewrapped(double turns) {
  const double t = turns * sinesize;
  const auto i = std::min(int32_t(t), sinesize - 1);
  const float frac = float(t - i);
  return sinetable[size_t(i)] + (sinetable[size_t(i) + 1] - sinetable[size_t(i)]) * frac;
}

float sine(double turns) {
  const double t = (turns - std::floor(turns)) * sinesize;
  // A tiny negative input can round to a full turn after the floor is taken off, giving 4096. The
  // limit then reads the last pair with a fraction of 1, which is the table's end.
  const auto i = std::min(int32_t(t), sinesize - 1);
  const float frac = float(t - i);
  return sinetable[size_t(i)] + (sinetable[size_t(i) + 1] - sinetable[size_t(i)]) * frac;
}

// decay is a time constant, not a length: that long after the attack the level is about 0.37, and
// it never quite reaches zero. An attack of 0 starts at full level without dividing by it.
float strike(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return float(t / attack);
  return float(std::exp(-(t - attack) / decay));
}

// Rises, holds at 1 and falls in a straight line to zero at end. With a release from 1.0 to 1.25,
// the level at 1.125 is 0.5.
float sustain(double t, double attack, double releasefrom, double end) {
  if (t < 0 || t >= end) return 0;
  if (t < attack) return float(t / attack);
  if (t < releasefrom) return 1;
  return float((end - t) / std::max(end - releasefrom, 1e-6));
}

wave ring(std::span<const partial> partials, double length, double click, uint32_t seed) {
  wave w(size_t(synthframes(length)));
  for (const partial &p : partials) {
    // Partials close to half the sample rate are left out, as at or above it they would fold back
    // as wrong, lower tones.
    if (p.hz >= synthrate * 0.48) continue;
    const double turn = p.hz / synthrate;
    // The loss per frame, multiplied up in the loop instead of calling exp each time. Once a
    // partial is below 1e-5 it is inaudible and its loop ends early.
    const double fall = std::exp(-1.0 / (p.decay * synthrate));
    double amp = p.amp;
    for (size_t i = 0; i < w.size() && amp > 1e-5; i++) {
      // A two-frame rise keeps the strike from a bare step.
      const double rise = i < 2 ? 0.5 * double(i + 1) : 1.0;
      w[i] += float(amp * rise) * sine(turn * double(i));
      amp *= fall;
    }
  }
  if (click > 0) {
    noisegen n(seed);
    biquad hp = makefilter(filterkind::highpass, 2500, 0.7);
    const int32_t frames = synthframes(0.004);
    for (int32_t i = 0; i < frames && size_t(i) < w.size(); i++)
      w[size_t(i)] += float(click) * hp.step(n.white()) * (1.0f - float(i) / float(frames));
  }
  return w;
}

wave noiseburst(double length, double hz, double q, double attack, double decay, uint32_t seed) {
  wave w(size_t(synthframes(length)));
  noisegen n(seed);
  biquad f = makefilter(filterkind::bandpass, hz, q);
  for (size_t i = 0; i < w.size(); i++) w[i] = f.step(n.white()) * strike(seconds(int32_t(i)), attack, decay);
  return w;
}

wave thud(double length, double hz, double decay, uint32_t seed) {
  wave w(size_t(synthframes(length)));
  noisegen n(seed);
  biquad lp = makefilter(filterkind::lowpass, hz * 3, 0.8);
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    const double t = seconds(int32_t(i));
    // The pitch drops from hz towards half of it, as from 100 to 50 Hz. Because it moves, the
    // phase is summed frame by frame; multiplying frequency by time would bend the pitch wrongly.
    const double f = hz * (0.5 + 0.5 * std::exp(-t / (decay * 0.6)));
    phase += f / synthrate;
    const float env = strike(t, 0.002, decay);
    w[i] = (0.8f * sine(phase) + 0.9f * lp.step(n.white())) * env;
  }
  return w;
}

wave sweep(double length, double hz0, double hz1, double q, double peak, uint32_t seed) {
  wave w(size_t(synthframes(length)));
  noisegen n(seed);
  const double top = std::max(peak * length, 1e-3);
  biquad f = makefilter(filterkind::bandpass, hz0, q);
  for (size_t i = 0; i < w.size(); i++) {
    const double x = double(i) / double(w.size());
    if (i % 32 == 0) {
      // Moves by equal ratios, as the ear hears pitch: from 500 to 2000 Hz the midpoint is 1000.
      // Only the coefficients are copied below, since replacing the whole filter would also wipe
      // its memory and click at every retune.
      const biquad g = makefilter(filterkind::bandpass, hz0 * std::pow(hz1 / hz0, x), q);
      f.b0 = g.b0, f.b1 = g.b1, f.b2 = g.b2, f.a1 = g.a1, f.a2 = g.a2;
    }
    const double t = seconds(int32_t(i));
    const double env = t < top ? std::pow(t / top, 1.5) : std::pow(std::max(0.0, 1.0 - (t - top) / (length - top)), 1.6);
    w[i] = f.step(n.white()) * float(env);
  }
  return w;
}

wave claps(double length, double rate, uint32_t seed) {
  wave w(size_t(synthframes(length)));
  noisegen n(seed);
  const int32_t count = int32_t(length * rate);
  const int32_t clapframes = synthframes(0.03);
  for (int32_t c = 0; c < count; c++) {
    const auto at = size_t(n.uniform() * float(w.size()));
    biquad f = makefilter(filterkind::bandpass, 900.0 + 1800.0 * n.uniform(), 1.2 + n.uniform());
    const float gain = 0.3f + 0.7f * n.uniform();
    // A clap starting near the end is cut at the wave's edge, so the wave keeps its length.
    // Overlapping claps add up, so the level depends on the rate.
    for (int32_t i = 0; i < clapframes && at + size_t(i) < w.size(); i++)
      w[at + size_t(i)] += gain * f.step(n.white()) * strike(seconds(i), 0.0008, 0.006);
  }
  return w;
}

wave voices(double length, int32_t count, double hz, double spread, vowel v, double glide, uint32_t seed) {
  const auto frames = size_t(synthframes(length));
  wave excitation(frames);
  noisegen n(seed);
  for (int32_t k = 0; k < count; k++) {
    // The draws in this loop come in a fixed order from one generator. Adding, removing or moving
    // one changes this voice and the ones after it for the same seed.
    const double base = hz * (1.0 + spread * double(n.white()));
    const double rate = 4.5 + 2.0 * n.uniform(), depth = 0.006 + 0.01 * n.uniform();
    const double vibphase = n.uniform();
    const float gain = 0.4f + 0.6f * n.uniform();
    wander pitch(n, 0.25 + 0.2 * n.uniform(), 32), loud(n, 0.15 + 0.2 * n.uniform(), 32);
    // Each voice starts a little apart from the others.
    const auto start = size_t(n.uniform() * 0.08 * synthrate);
    double phase = n.uniform(), step = 0;
    float l = 0;
    // Pitch and loudness move at a control rate of one in 32 frames.
    for (size_t i = start; i < frames; i++) {
      // Counted from the voice's own start, so the first frame it sounds already sets its step and
      // loudness, which begin at zero. The wanders are built with the same 32, to keep their times
      // in seconds.
      if ((i - start) % 32 == 0) {
        const double x = double(i) / double(frames);
        const double f = base * (1.0 + glide * x) * (1.0 + 0.03 * pitch.next()) *
                         (1.0 + depth * sine(vibphase + rate * seconds(int32_t(i))));
        step = f / synthrate;
        l = gain * std::max(0.0f, 0.7f + 0.5f * loud.next());
      }
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
      // A sawtooth from -1 to 1, whose many harmonics give the vowel filters below something to
      // shape.
      excitation[i] += l * float(2.0 * phase - 1.0);
    }
  }
  // Unrelated voices add in power, not in amplitude, so the sum grows with the square root of the
  // count: 16 voices are scaled by 0.25.
  const float norm = 1.0f / std::sqrt(float(std::max(count, 1)));
  biquad f1 = makefilter(filterkind::bandpass, v.f1, 4), f2 = makefilter(filterkind::bandpass, v.f2, 5),
         f3 = makefilter(filterkind::bandpass, v.f3, 6);
  biquad breath = makefilter(filterkind::bandpass, (v.f1 + v.f2) / 2, 0.8);
  wave w(frames);
  for (size_t i = 0; i < frames; i++) {
    const float x = excitation[i] * norm + 0.25f * breath.step(n.white());
    w[i] = f1.step(x) + 0.6f * f2.step(x) + 0.25f * f3.step(x);
  }
  return w;
}

wave babble(double length, double brightness, double flutter, uint32_t seed) {
  const auto frames = size_t(synthframes(length));
  noisegen n(seed);
  // Talkers: each a syllable rhythm of its own, summed into one flutter.
  constexpr int32_t talkers = 10;
  std::array<double, talkers> rate{}, phase{};
  for (int32_t k = 0; k < talkers; k++) rate[size_t(k)] = 2.5 + 4.0 * n.uniform(), phase[size_t(k)] = n.uniform();
  biquad low = makefilter(filterkind::bandpass, 450, 1.1), mid = makefilter(filterkind::bandpass, 1300, 1.4),
         high = makefilter(filterkind::bandpass, 2600, 2.0);
  biquad floor = makefilter(filterkind::lowpass, 320, 0.7);
  wander swell(n, 0.9, 16);
  wave w(frames);
  float am = 1;
  for (size_t i = 0; i < frames; i++) {
    if (i % 16 == 0) {
      const double t = seconds(int32_t(i));
      double syllables = 0;
      for (int32_t k = 0; k < talkers; k++) {
        const float s = sine(phase[size_t(k)] + rate[size_t(k)] * t);
        // Only the positive halves count, so each talker pauses between syllables. Their mean is
        // about 0.32, and the factor 2.2 below brings the average flutter term to about 0.7.
        syllables += s > 0 ? s : 0;
      }
      am = float(1.0 - flutter + flutter * syllables * 2.2 / talkers) * (0.85f + 0.15f * swell.next());
    }
    const float x = n.white();
    // The low murmur is added outside am and from noise of its own, so the room does not fall
    // silent when the syllables dip.
    w[i] = am * (low.step(x) + float(0.7 * brightness) * mid.step(x) + float(0.35 * brightness) * high.step(x)) +
           0.6f * floor.step(n.white());
  }
  return w;
}

void organnote(wave &w, double start, double length, double hz, const drawbars &bars, double gain) {
  static constexpr std::array<double, 9> footage{0.5, 1.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0};
  const double release = 0.05;
  const auto first = size_t(synthframes(start));
  const auto count = size_t(synthframes(length + release));
  std::array<double, 9> amp{};
  double total = 0;
  for (size_t k = 0; k < 9; k++) {
    // Drawbars run from 0 to 8. A harmonic too near half the sample rate gets no level, which also
    // keeps each phase step well under one turn.
    amp[k] = hz * footage[k] < synthrate * 0.45 ? bars[k] / 8.0 : 0.0;
    total += amp[k];
  }
  // With no sounding drawbar this returns before w is lengthened, and avoids dividing by zero at
  // the end. Otherwise the note is added to what w holds, and w only grows.
  if (total <= 0) return;
  if (w.size() < first + count) w.resize(first + count);
  // Each footage keeps its own phase in turns; the vibrato moves them all at
  // a control rate of one in 16 frames.
  std::array<double, 9> phase{}, step{};
  for (size_t i = 0; i < count; i++) {
    const double t = seconds(int32_t(i));
    if (i % 16 == 0) {
      // Vibrato of about a sixth of a semitone at 6.5 Hz, as a scanner gives.
      const double f = hz * (1.0 + 0.0045 * sine(6.5 * (start + t)));
      for (size_t k = 0; k < 9; k++) step[k] = f * footage[k] / synthrate;
    }
    float s = 0;
    for (size_t k = 0; k < 9; k++)
      if (amp[k] > 0) {
        s += float(amp[k]) * sinewrapped(phase[k]);
        phase[k] += step[k];
        // One subtraction is enough as a step is below one turn, and sinewrapped needs the phase
        // back under 1.
        if (phase[k] >= 1.0) phase[k] -= 1.0;
      }
    const float env = sustain(t, 0.005, length, length + release);
    // The key click: a few milliseconds of the top harmonics.
    const float click = t < 0.004 ? float(0.3 * (1.0 - t / 0.004)) * sine(hz * 16.0 * t) : 0.0f;
    // Divided by the summed drawbar levels, so pulling out more bars changes the colour but does
    // not raise the tone's peak above gain.
    w[first + i] += float(gain / total) * (s * env + click);
  }
}

void kick(wave &w, double start, double gain) {
  const auto first = size_t(synthframes(start));
  const auto count = size_t(synthframes(0.35));
  if (w.size() < first + count) w.resize(first + count);
  double phase = 0;
  for (size_t i = 0; i < count; i++) {
    const double t = seconds(int32_t(i));
    // The pitch falls from 140 Hz towards 45 Hz within a few hundredths of a second, which makes
    // the beat's thump.
    phase += (45.0 + 95.0 * std::exp(-t / 0.035)) / synthrate;
    w[first + i] += float(gain) * sine(phase) * strike(t, 0.001, 0.12);
  }
}

void snare(wave &w, double start, double gain, uint32_t seed) {
  const auto first = size_t(synthframes(start));
  const auto count = size_t(synthframes(0.25));
  if (w.size() < first + count) w.resize(first + count);
  noisegen n(seed);
  biquad f = makefilter(filterkind::bandpass, 2200, 0.6);
  for (size_t i = 0; i < count; i++) {
    const double t = seconds(int32_t(i));
    w[first + i] += float(gain) * (0.8f * f.step(n.white()) * strike(t, 0.001, 0.07) +
                                   0.5f * sine(190.0 * t) * strike(t, 0.001, 0.03));
  }
}

void hihat(wave &w, double start, double gain, uint32_t seed) {
  const auto first = size_t(synthframes(start));
  const auto count = size_t(synthframes(0.08));
  if (w.size() < first + count) w.resize(first + count);
  noisegen n(seed);
  biquad f = makefilter(filterkind::highpass, 7000, 0.7);
  for (size_t i = 0; i < count; i++)
    w[first + i] += float(gain) * f.step(n.white()) * strike(seconds(int32_t(i)), 0.0005, 0.018);
}

void padnote(wave &w, double start, double length, double hz, double gain, uint32_t seed) {
  const double release = 0.25;
  const auto first = size_t(synthframes(start));
  const auto count = size_t(synthframes(length + release));
  if (w.size() < first + count) w.resize(first + count);
  noisegen n(seed);
  std::array<double, 3> phase{n.uniform(), n.uniform(), n.uniform()};
  // Slightly detuned copies drift against each other: at 440 Hz they lie about 1.8 Hz apart and
  // beat slowly. The random starting phases above keep them from lining up at the note's start.
  constexpr std::array<double, 3> detune{0.996, 1.0, 1.004};
  biquad lp = makefilter(filterkind::lowpass, std::min(hz * 5.0, 2400.0), 0.7);
  for (size_t i = 0; i < count; i++) {
    float s = 0;
    for (size_t k = 0; k < 3; k++) {
      phase[k] += hz * detune[k] / synthrate;
      if (phase[k] >= 1.0) phase[k] -= 1.0;
      s += float(2.0 * phase[k] - 1.0);
    }
    w[first + i] += float(gain / 3.0) * lp.step(s) * sustain(seconds(int32_t(i)), 0.06, length, length + release);
  }
}

void mixinto(wave &into, const wave &from, double at, float gain) {
  const auto first = size_t(synthframes(at));
  // Lengthens into when needed and never shortens it. from must be a different wave, because the
  // resize would change its size during the mix.
  if (into.size() < first + from.size()) into.resize(first + from.size());
  for (size_t i = 0; i < from.size(); i++) into[first + i] += gain * from[i];
}

void scaleto(wave &w, float peak) {
  const float top = wavepeak(w);
  // A silent or empty wave is left as it is, as there is no peak to divide by. Quiet waves are
  // raised as well as loud ones lowered.
  if (top <= 0) return;
  const float k = peak / top;
  for (float &x : w) x *= k;
}

void applyenvelope(wave &w, double attack, double releasefrom, double end) {
  for (size_t i = 0; i < w.size(); i++) w[i] *= sustain(seconds(int32_t(i)), attack, releasefrom, end);
}

void fadeout(wave &w, double length) {
  const auto n = std::min(w.size(), size_t(synthframes(length)));
  // Counts back from the end, so the last sample becomes exactly zero: over four frames the
  // factors are 0.75, 0.5, 0.25 and 0.
  for (size_t i = 0; i < n; i++) w[w.size() - 1 - i] *= float(i) / float(n);
}

// Makes a loop of frames from a longer wave. What follows the loop's end is faded into its start,
// so the jump from the last frame to the first continues as the wave did.
void wrapseam(wave &w, int32_t frames, int32_t fade) {
  const auto n = size_t(frames);
  // The fade is limited by the surplus and by the loop itself: 1100 frames for a loop of 1000
  // leave at most 100. The inner min keeps the unsigned difference from wrapping when w is short;
  // then nothing is faded and resize pads with silence.
  const size_t f = std::min({size_t(fade), w.size() - std::min(w.size(), n), n});
  for (size_t i = 0; i < f; i++) {
    const double x = (double(i) + 0.5) / double(f);
    // Equal power: the two halves are unrelated noise.
    const auto in = float(std::sin(0.5 * pi * x)), out = float(std::cos(0.5 * pi * x));
    w[i] = w[i] * in + w[n + i] * out;
  }
  w.resize(n);
}

// Adds what rings on past the loop's end to its start, as if the loop had already played. The
// remainder folds tails longer than a loop: with 1000 frames, frame 2300 lands on 300. frames must
// be above zero if w holds anything.
void wraptail(wave &w, int32_t frames) {
  const auto n = size_t(frames);
  for (size_t i = n; i < w.size(); i++) w[(i - n) % n] += w[i];
  w.resize(n);
}

wave muffled(const wave &w) {
  wave out(w.size());
  biquad lp = makefilter(filterkind::lowpass, 2200, 0.7);
  for (size_t i = 0; i < w.size(); i++) out[i] = 0.8f * lp.step(w[i]);
  return out;
}

wave halfrate(const wave &w) {
  // The two Q values together make one fourth-order Butterworth low-pass. It removes what the
  // halved rate cannot carry, and must run on every frame, including those dropped, to keep its
  // memory right.
  biquad a = makefilter(filterkind::lowpass, 4600, 0.54), b = makefilter(filterkind::lowpass, 4600, 1.31);
  wave out((w.size() + 1) / 2);
  for (size_t i = 0; i < w.size(); i++) {
    const float y = b.step(a.step(w[i]));
    if (i % 2 == 0) out[i / 2] = y;
  }
  return out;
}

std::vector<uint8_t> pcm16(const wave &w) {
  std::vector<uint8_t> out(w.size() * 2);
  for (size_t i = 0; i < w.size(); i++) {
    // Clamped first, as a louder sample would wrap to the opposite sign. Bytes are written low
    // first: 0.5 becomes 16384, stored as 0x00, 0x40.
    const auto s = int16_t(std::lround(std::clamp(w[i], -1.0f, 1.0f) * 32767.0f));
    out[2 * i] = uint8_t(uint16_t(s) & 0xFF);
    out[2 * i + 1] = uint8_t(uint16_t(s) >> 8);
  }
  return out;
}

float wavepeak(std::span<const float> w) {
  float top = 0;
  for (float x : w) top = std::max(top, std::fabs(x));
  return top;
}

std::vector<float> waverms(std::span<const float> w, int32_t window) {
  std::vector<float> out;
  const auto n = size_t(std::max(window, 1));
  for (size_t at = 0; at < w.size(); at += n) {
    // The last window may be shorter and is averaged over its own count, so 2500 samples in
    // windows of 1000 give three values, the last from 500.
    const size_t end = std::min(w.size(), at + n);
    double sum = 0;
    for (size_t i = at; i < end; i++) sum += double(w[i]) * w[i];
    out.push_back(float(std::sqrt(sum / double(end - at))));
  }
  return out;
}

double wavecentroid(std::span<const float> w, int32_t rate) {
  constexpr size_t n = 2048;
  double weighted = 0, total = 0;
  std::vector<std::complex<double>> a(n);
  // Half-overlapping windows; the test for 0 gives even a short or empty wave one window, padded
  // with zeros. 4096 samples give three, starting at 0, 1024 and 2048.
  for (size_t at = 0; at == 0 || at + n / 2 < w.size(); at += n / 2) {
    for (size_t i = 0; i < n; i++) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(n - 1));
      a[i] = at + i < w.size() ? w[at + i] * hann : 0.0;
    }
    fft(a);
    // Skips bin 0, a constant offset without pitch, and the upper half, which mirrors the lower
    // for real input. Bin k stands for k * rate / 2048 Hz.
    for (size_t k = 1; k < n / 2; k++) {
      const double power = std::norm(a[k]);
      weighted += power * double(k) * rate / double(n);
      total += power;
    }
  }
  return total > 0 ? weighted / total : 0.0;
}

// Reads low byte first, as pcm16 writes, and ignores an odd last byte. It divides by 32768 where
// pcm16 multiplies by 32767, so a full-scale 1.0 comes back just under 1.
wave frompcm16(std::span<const uint8_t> bytes) {
  wave w(bytes.size() / 2);
  for (size_t i = 0; i < w.size(); i++) w[i] = float(int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8))) / 32768.0f;
  return w;
}
