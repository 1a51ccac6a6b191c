// The synthesis voices of the demo installation's sounds: a seeded noise
// source, second-order filters, envelopes, decaying partials, a crowd of
// voices, hand claps, an organ of drawbar sines with vibrato and a few drums,
// all working on float waves (-1..1) at one rate, and the conversion to the
// 16-bit little-endian samples the writers take.  Everything is drawn from
// explicit seeds, so a sound is the same on every run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr int32_t synthrate = 22050;

using wave = std::vector<float>;

// Frames of a length in seconds at the synthesis rate.
int32_t synthframes(double seconds);

// White noise from a 32-bit xorshift generator.
class noisegen {
 public:
  explicit noisegen(uint32_t seed);
  float white();    // -1..1
  float uniform();  // 0..1

 private:
  uint32_t state;
};

// A second-order filter in direct form I (the usual cookbook shapes).
enum class filterkind { lowpass, highpass, bandpass, peak };
struct biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float step(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};
// gaindb is used by the peak shape only; a bandpass has unit gain at hz.
biquad makefilter(filterkind kind, double hz, double q, double gaindb = 0);
void filterwave(wave &w, biquad f);

// A sine from a table (the voices call it per sample); phase in turns, any
// value, or already within 0..1 for the quicker form.
float sine(double turns);
float sinewrapped(double turns);

// Envelope shapes over time t in seconds: a linear rise over attack, then an
// exponential fall with the given time constant.
float strike(double t, double attack, double decay);
// A rise over attack, a hold until release starts, a linear fall to 0 at end.
float sustain(double t, double attack, double releasefrom, double end);

// A partial: frequency, amplitude and the time constant of its decay.
struct partial {
  double hz, amp, decay;
};
// Decaying sines started at once, with a short click of noise at the strike
// (wooden knocks, the ring of a post, the boom of a board).
wave ring(std::span<const partial> partials, double seconds, double click, uint32_t seed);
// Band-limited noise shaped by strike(): a burst at hz with the given q.
wave noiseburst(double seconds, double hz, double q, double attack, double decay, uint32_t seed);
// A thud: a low sine falling in pitch from hz to hz / 2 with lowpassed
// noise under it.
wave thud(double seconds, double hz, double decay, uint32_t seed);
// Noise swept through a bandpass from hz0 to hz1 with a rise-and-fall
// envelope peaking at peak (0..1 of the length): the swish of a stick, the
// spray of ice from a skate.
wave sweep(double seconds, double hz0, double hz1, double q, double peak, uint32_t seed);

// Hand claps: bursts of bandpassed noise at random times, rate a second,
// each of random brightness and loudness.
wave claps(double seconds, double rate, uint32_t seed);
// A crowd of voices: count voices of random pitch around hz singing one
// vowel through formant filters (f1, f2, f3), each with its own wander and
// vibrato, over breath noise; the envelope is left to the caller.
struct vowel {
  double f1, f2, f3;
};
constexpr vowel vowelah{800, 1200, 2500}, vowelooh{350, 800, 2300}, voweloh{500, 900, 2400},
    vowelaw{650, 1000, 2500}, vowelee{400, 2000, 2800};
wave voices(double seconds, int32_t count, double hz, double spread, vowel v, double glide, uint32_t seed);
// Babble: noise through a few formant bands with a syllable-rate flutter,
// the murmur of many people talking.
wave babble(double seconds, double brightness, double flutter, uint32_t seed);

// An organ note: drawbar levels 0..8 for the footages 16', 5 1/3', 8', 4',
// 2 2/3', 2', 1 3/5', 1 1/3', 1', with vibrato and a key click, added into
// the wave at start seconds for length seconds.
using drawbars = std::array<uint8_t, 9>;
void organnote(wave &w, double start, double length, double hz, const drawbars &bars, double gain);
// Drums for the menu tunes, added at start seconds.
void kick(wave &w, double start, double gain);
void snare(wave &w, double start, double gain, uint32_t seed);
void hihat(wave &w, double start, double gain, uint32_t seed);
// A soft pad note (detuned saws through a lowpass), for chords.
void padnote(wave &w, double start, double length, double hz, double gain, uint32_t seed);

// Helpers on waves.
void mixinto(wave &into, const wave &from, double at, float gain);
void scaleto(wave &w, float peak);  // the loudest sample becomes peak
void applyenvelope(wave &w, double attack, double releasefrom, double end);
void fadeout(wave &w, double seconds);  // a short fall at the end against clicks
// A wave of length frames that loops without a seam: the part past frames
// (a tail of at least fade frames) is faded out and laid over the start,
// faded in.
void wrapseam(wave &w, int32_t frames, int32_t fade);
// The same for a rendered piece whose notes ring past frames: the tail is
// added onto the start, as the next pass of the loop would hear it.
void wraptail(wave &w, int32_t frames);
// The rear variant of a positional sound: duller and a little softer.
wave muffled(const wave &w);
// The wave at half the rate (filtered first), for banks that keep their
// sounds smaller.
wave halfrate(const wave &w);
// 16-bit little-endian samples, clamped.
std::vector<uint8_t> pcm16(const wave &w);

// Measures for the tests and the tool's own checks: the loudest sample,
// the RMS of windows of the given frames, and the spectrum's centroid in Hz
// (power-weighted mean frequency of a 2048-point transform averaged over the
// wave).
float wavepeak(std::span<const float> w);
std::vector<float> waverms(std::span<const float> w, int32_t window);
double wavecentroid(std::span<const float> w, int32_t rate = synthrate);
// Samples of 16-bit little-endian bytes as a wave.
wave frompcm16(std::span<const uint8_t> bytes);
