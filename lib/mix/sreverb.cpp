// The reverb bus: voices add their frames, scaled by their send volumes, into
// a send buffer during the mix pass; after the voices the bus sums the send
// buffer to mono, runs it through four delay stages and two low-pass filters
// and adds the result to both sides of the mix buffer.  The hooks run inside
// the mix pass, under the audio lock.
#include <algorithm>
#include <cstring>

#include "sndlib.h"

namespace {

constexpr int32_t passframes = 256;
constexpr int32_t delayfloats = 11200;  // 44,800 bytes: enough for 44,100 Hz
constexpr int32_t idlepasses = 499;

alignas(16) std::array<int16_t, 2 * passframes> send16{};
alignas(16) std::array<float, 2 * passframes> sendf{};
alignas(16) std::array<float, passframes> mono{};
std::array<float, delayfloats> delaymemory{};

bool isprime(int32_t n) {
  if (n < 2) return false;
  for (int32_t d = 2; d * d <= n; d++)
    if (n % d == 0) return false;
  return true;
}

int16_t sat16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// To the nearest whole number, ties to even, held in the 16-bit range.
int16_t roundsat(float x) {
  x = !(x >= -32768.0f) ? -32768.0f : (x > 32767.0f ? 32767.0f : x);
  return static_cast<int16_t>(static_cast<int32_t>((x + 12582912.0f) - 12582912.0f));
}

// The send mix on the MMX path: both sides of the frames scaled by the send
// gain (the high half of the product, as the dry kernel) and added with
// saturation.
void send16mix(const mixvoice &v, int32_t n, const int16_t *frames, int16_t *into) {
  int32_t channels = (v.format == 2 || v.format == 8) ? 2 : 1;
  bool eightbit = v.format == 1 || v.format == 2;
  for (int32_t k = 0; k < n; k++) {
    int32_t a = frames[k * channels], b = channels == 2 ? frames[k * channels + 1] : a;
    if (eightbit) {
      a *= 256;
      b *= 256;
    }
    into[2 * k] = sat16(into[2 * k] + ((a * v.sendgain) >> 16));
    into[2 * k + 1] = sat16(into[2 * k + 1] + ((b * v.sendgain) >> 16));
  }
}

// The send mix on the floating-point path: a send volume of 127 adds the
// frames unscaled, as the dry kernel does.
void sendfmix(const mixvoice &v, int32_t n, const float *frames, float *into) {
  int32_t channels = (v.format == 2 || v.format == 8) ? 2 : 1;
  float g = v.sendvolume == 127 ? 1.0f : static_cast<float>(v.sendvolume) * (1.0f / 127.0f);
  for (int32_t k = 0; k < n; k++) {
    float a = frames[k * channels], b = channels == 2 ? frames[k * channels + 1] : a;
    into[2 * k] += g * a;
    into[2 * k + 1] += g * b;
  }
}

}  // namespace

sndreverb sndreverbstate{idlepasses + 1, {}, {}, {}};

int32_t iSNDreverbsetup(int32_t rate) {
  sndreverb &r = sndreverbstate;
  delaymemory.fill(0.0f);
  constexpr std::array<float, 4> gains = {0.5f, 0.5f, 0.6f, 0.6f};
  float c = 0.1f;
  int32_t at = 0;
  for (int32_t k = 0; k < 4; k++) {
    // The product is kept in single precision, as c is.
    float product = static_cast<float>(rate) * c;
    int32_t length = static_cast<int32_t>(product);
    if (length < 2) length = 2;
    while (!isprime(length)) length++;
    c = c * 0.7f;
    // Rates above 44,100 Hz would run past the delay memory: such a ring is
    // cut to what is left (at least two floats).
    if (at + length > delayfloats) length = std::max(2, delayfloats - at);
    sndreverbstage &s = r.stages[size_t(k)];
    s.start = at;
    s.length = length;
    s.read = 0;
    s.write = length - 1;
    s.feedback = 0.0f;
    s.g = gains[size_t(k)];
    at += length;
  }
  r.lowpassa = sndreverblowpass{0.0f, 0.75f, 0.25f};
  r.lowpassb = sndreverblowpass{0.0f, 0.75f, 0.25f};
  return 0;
}

float iSNDreverbdelay(sndreverbstage &s, float u) {
  // The ring's last float is never used: both pointers wrap on reaching it,
  // so the read pointer runs one float ahead of the write pointer.
  int32_t last = s.length - 1;
  if (++s.write >= last) s.write = 0;
  if (++s.read >= last) s.read = 0;
  float *ring = delaymemory.data() + s.start;
  float t = u + s.feedback;
  float d = ring[s.read];
  ring[s.write] = t;
  s.feedback = s.g * d;
  return d - s.g * t;
}

float iSNDreverbfilter(sndreverblowpass &f, float u) {
  f.state = f.q * u + f.p * f.state;
  return f.state;
}

namespace {

// One delay stage over a block: the same steps as iSNDreverbdelay, sample
// for sample, with the stage kept in locals.  A stage's output depends only
// on its own input, so running the network stage by stage over the block
// gives the same samples as running it sample by sample.
void delayblock(sndreverbstage &s, float *x, int32_t n) {
  float *ring = delaymemory.data() + s.start;
  int32_t last = s.length - 1, w = s.write, r = s.read;
  float feedback = s.feedback, g = s.g;
  for (int32_t i = 0; i < n; i++) {
    if (++w >= last) w = 0;
    if (++r >= last) r = 0;
    float t = x[i] + feedback;
    float d = ring[r];
    ring[w] = t;
    feedback = g * d;
    x[i] = d - g * t;
  }
  s.write = w;
  s.read = r;
  s.feedback = feedback;
}

void filterblock(sndreverblowpass &f, float *x, int32_t n) {
  float state = f.state, p = f.p, q = f.q;
  for (int32_t i = 0; i < n; i++) {
    state = q * x[i] + p * state;
    x[i] = state;
  }
  f.state = state;
}

}  // namespace

void iSNDreverbnetwork(float *samples, int32_t n) {
  sndreverb &r = sndreverbstate;
  delayblock(r.stages[0], samples, n);
  delayblock(r.stages[1], samples, n);
  filterblock(r.lowpassa, samples, n);
  delayblock(r.stages[2], samples, n);
  delayblock(r.stages[3], samples, n);
  filterblock(r.lowpassb, samples, n);
}

void iSNDreverbsend(const mixvoice &v, int32_t n, const void *frames, int32_t offset) {
  if (v.sendvolume == 0) return;
  if (offset < 0 || n <= 0 || offset + n > passframes) n = std::min(n, passframes - std::max(offset, 0));
  if (n <= 0 || offset < 0) return;
  if (iSNDmixmmx())
    send16mix(v, n, static_cast<const int16_t *>(frames), send16.data() + 2 * offset);
  else
    sendfmix(v, n, static_cast<const float *>(frames), sendf.data() + 2 * offset);
  sndreverbstate.idle = 0;
}

void iSNDreverbbus(int32_t n, void *mix) {
  sndreverb &r = sndreverbstate;
  uint32_t was = r.idle;
  // The counter stops growing once the bus is idle.
  if (was < idlepasses + 1) r.idle = was + 1;
  if (was >= idlepasses) return;
  if (n > passframes) n = passframes;
  if (n <= 0) return;
  bool mmx = iSNDmixmmx();
  if (mmx) {
    for (int32_t i = 0; i < n; i++)
      mono[size_t(i)] = static_cast<float>(send16[size_t(2 * i)]) + static_cast<float>(send16[size_t(2 * i + 1)]);
    memset(send16.data(), 0, size_t(2 * n) * sizeof(int16_t));
  } else {
    for (int32_t i = 0; i < n; i++) mono[size_t(i)] = sendf[size_t(2 * i)] + sendf[size_t(2 * i + 1)];
    memset(sendf.data(), 0, size_t(2 * n) * sizeof(float));
  }
  iSNDreverbnetwork(mono.data(), n);
  if (mmx) {
    int16_t *m = static_cast<int16_t *>(mix);
    for (int32_t i = 0; i < n; i++) {
      m[2 * i] = roundsat(static_cast<float>(m[2 * i]) + mono[size_t(i)]);
      m[2 * i + 1] = roundsat(static_cast<float>(m[2 * i + 1]) + mono[size_t(i)]);
    }
  } else {
    float *m = static_cast<float *>(mix);
    for (int32_t i = 0; i < n; i++) {
      m[2 * i] += mono[size_t(i)];
      m[2 * i + 1] += mono[size_t(i)];
    }
  }
}

void iSNDreverbreset() {
  sndreverbstate.idle = idlepasses + 1;
  send16.fill(0);
  sendf.fill(0.0f);
}

const float *iSNDreverbsendbuffer() { return sendf.data(); }
const int16_t *iSNDreverbsendbuffer16() { return send16.data(); }
