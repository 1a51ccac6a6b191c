// The demo installation's effect banks.
#include "demosound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "bankwriter.h"
#include "vivwriter.h"

namespace {

constexpr int32_t rear = 64;  // positional banks hold their rear variants 64 patches up

using enum demofx;

// ---- the pieces the effects are made of -------------------------------------------

// The knock of a stick's blade on the puck: a wooden ring over a short
// crack, brighter and louder for a harder strike.
wave stickstrike(double hard, double pitch, uint32_t seed) {
  const partial wood[] = {{520 * pitch, 1.0, 0.022}, {1180 * pitch, 0.7, 0.016}, {2350 * pitch, 0.45 * hard, 0.01},
                          {3900 * pitch, 0.3 * hard, 0.006}};
  wave w = ring(wood, 0.22, 0.6 + 0.6 * hard, seed);
  mixinto(w, thud(0.12, 170, 0.02, seed + 1), 0, 0.35f);
  mixinto(w, noiseburst(0.05, 3000, 0.5, 0.0003, 0.003 + 0.002 * hard, seed + 2), 0, float(0.8 * hard));
  return w;
}

// The rattle of the glass in its frame: noise in the glass's band, shaken
// at a few tens of hertz, dying away.
wave rattle(double length, double rate, double hz, uint32_t seed) {
  wave w = noiseburst(length, hz, 1.5, 0.004, length / 4, seed);
  noisegen n(seed + 7);
  const double r = rate * (0.9 + 0.2 * n.uniform());
  for (size_t i = 0; i < w.size(); i++) {
    const float shake = 0.5f + 0.5f * sine(r * double(i) / synthrate);
    w[i] *= shake * shake;
  }
  return w;
}

// The boom of the boards: their low modes, a crack and the glass above.
wave boom(double low, double size, uint32_t seed) {
  const partial board[] = {{low, 1.0, 0.09 * size}, {low * 1.55, 0.8, 0.07 * size}, {low * 2.4, 0.5, 0.05 * size},
                           {low * 3.9, 0.3, 0.03 * size}, {low * 7.3, 0.2, 0.015}};
  wave w = ring(board, 0.35 + 0.3 * size, 0.5, seed);
  mixinto(w, thud(0.3, low * 1.2, 0.05 * size, seed + 1), 0, 0.7f);
  return w;
}

// A horn: a buzzing reed's harmonics through the bell's resonances, rising a
// little into its note.
wave horn(double hz, double length, const std::vector<double> &chord, uint32_t seed) {
  wave w(size_t(synthframes(length)));
  noisegen n(seed);
  std::array<float, 25> weight{};
  for (int32_t h = 1; h <= 24; h++) weight[size_t(h)] = 1.0f / std::pow(float(h), 0.75f);
  for (const double ratio : chord) {
    const double f0 = hz * ratio;
    double phase = n.uniform();
    for (size_t i = 0; i < w.size(); i++) {
      const double t = double(i) / synthrate;
      const double f = f0 * (0.97 + 0.03 * std::min(1.0, t / 0.15)) * (1.0 + 0.002 * sine(5.0 * t));
      phase += f / synthrate;
      float s = 0;
      for (int32_t h = 1; h <= 24 && f * h < synthrate * 0.45; h++) s += sine(phase * h) * weight[size_t(h)];
      w[i] += s;
    }
  }
  biquad bell = makefilter(filterkind::peak, 850, 1.2, 9), bite = makefilter(filterkind::peak, 2100, 2.0, 6);
  biquad top = makefilter(filterkind::lowpass, 5000, 0.7);
  for (float &x : w) x = top.step(bite.step(bell.step(x)));
  applyenvelope(w, 0.06, length - 0.2, length);
  return w;
}

// A crowd's reaction: voices of a vowel under an envelope, with claps and
// whistles from the keener part of it.
wave reaction(double length, int32_t count, double hz, vowel v, double glide, double clapsrate, int32_t whistles,
              double attack, uint32_t seed) {
  wave w = voices(length, count, hz, 0.3, v, glide, seed);
  if (clapsrate > 0) mixinto(w, claps(length, clapsrate, seed + 1), 0, 0.5f);
  noisegen n(seed + 2);
  for (int32_t k = 0; k < whistles; k++) {
    wave whistle(size_t(synthframes(0.5)));
    const double f = 2000 + 900 * n.uniform();
    double phase = 0;
    for (size_t i = 0; i < whistle.size(); i++) {
      const double t = double(i) / synthrate;
      phase += f * (1.0 + 0.15 * std::sin(3.1 * t)) / synthrate;
      whistle[i] = sine(phase) * sustain(t, 0.05, 0.35, 0.5);
    }
    mixinto(w, whistle, length * 0.5 * n.uniform(), 0.05f);
  }
  applyenvelope(w, attack, length * 0.45, length);
  return w;
}

// Ice spray from a skate's edge: bright noise swept through its band.
wave spray(double length, double hz0, double hz1, double peak, uint32_t seed) {
  wave w = sweep(length, hz0, hz1, 0.8, peak, seed);
  // The crunch of the edge biting in: grains of louder noise.
  noisegen n(seed + 3);
  biquad hp = makefilter(filterkind::highpass, 3000, 0.7);
  for (size_t i = 0; i < w.size(); i++) {
    const float grain = n.uniform() > 0.97f ? 3.0f : 0.6f;
    w[i] += 0.15f * grain * hp.step(n.white()) * sustain(double(i) / synthrate, 0.02, length * 0.5, length);
  }
  return w;
}

// A pitched tone with a fast rise and fall (the front end's blips and chimes).
wave tone(double hz, double length, double decay, double second) {
  wave w(size_t(synthframes(length)));
  for (size_t i = 0; i < w.size(); i++) {
    const double t = double(i) / synthrate;
    w[i] = (sine(hz * t) + float(second) * sine(2 * hz * t)) * strike(t, 0.002, decay);
  }
  fadeout(w, 0.01);
  return w;
}

wave finish(wave w, float peak) {
  scaleto(w, peak);
  fadeout(w, 0.006);
  return w;
}

}  // namespace

wave demofxwave(demofx fx, uint32_t seed) {
  noisegen n(seed);
  const double vary = 0.95 + 0.1 * n.uniform();  // variants differ a little in pitch
  switch (fx) {
    case tick: return finish(tone(1500, 0.03, 0.006, 0), 0.1f);
    case pass: {
      wave w = sweep(0.09, 900, 2600, 1.0, 0.8, seed);
      mixinto(w, stickstrike(0.5, vary, seed + 1), 0.06, 1.6f);
      return finish(w, 0.7f);
    }
    case wristshot: {
      wave w = sweep(0.12, 700, 3000, 1.0, 0.85, seed);
      mixinto(w, stickstrike(0.9, vary, seed + 1), 0.09, 2.0f);
      mixinto(w, spray(0.12, 6000, 4000, 0.3, seed + 2), 0.08, 0.2f);
      return finish(w, 0.85f);
    }
    case slapshot: {
      // The wind-up's whoosh, the crack of the blade on ice and puck, chips.
      wave w = sweep(0.18, 500, 3200, 1.2, 0.9, seed);
      mixinto(w, noiseburst(0.06, 2500, 0.35, 0.0002, 0.004, seed + 1), 0.16, 2.5f);
      const partial crack[] = {{460 * vary, 1, 0.03}, {1120 * vary, 0.8, 0.022}, {2300, 0.6, 0.012}, {3900, 0.4, 0.008}};
      mixinto(w, ring(crack, 0.3, 1.0, seed + 2), 0.16, 1.6f);
      mixinto(w, thud(0.15, 120, 0.03, seed + 3), 0.16, 0.8f);
      mixinto(w, spray(0.18, 7000, 4500, 0.2, seed + 4), 0.16, 0.35f);
      return finish(w, 0.95f);
    }
    case goalieclear: {
      wave w = sweep(0.1, 600, 2000, 1.0, 0.8, seed);
      mixinto(w, stickstrike(0.6, 0.8 * vary, seed + 1), 0.07, 2.0f);
      mixinto(w, thud(0.15, 110, 0.04, seed + 2), 0.07, 0.6f);
      return finish(w, 0.8f);
    }
    case receive: {
      wave w = stickstrike(0.25, 0.85 * vary, seed);
      mixinto(w, thud(0.1, 140, 0.02, seed + 1), 0, 0.5f);
      return finish(w, 0.5f);
    }
    case stickcatch: {
      wave w = stickstrike(0.4, 1.1 * vary, seed);
      mixinto(w, noiseburst(0.08, 800, 0.8, 0.001, 0.012, seed + 1), 0, 0.5f);
      return finish(w, 0.6f);
    }
    case deflect: {
      wave w = thud(0.16, 180 * vary, 0.03, seed);
      mixinto(w, noiseburst(0.1, 900, 0.8, 0.001, 0.012, seed + 1), 0, 1.8f);
      return finish(w, 0.6f);
    }
    case padsave: {
      wave w = thud(0.22, 150 * vary, 0.05, seed);
      mixinto(w, noiseburst(0.14, 700, 0.7, 0.001, 0.02, seed + 1), 0, 2.0f);
      return finish(w, 0.7f);
    }
    case skatedeflect: {
      const partial blade[] = {{3100 * vary, 0.5, 0.02}, {4700 * vary, 0.35, 0.012}, {1250, 0.3, 0.01}};
      wave w = ring(blade, 0.15, 0.5, seed);
      return finish(w, 0.5f);
    }
    case pokecheck:
    case stickclack: {
      const partial clack[] = {{880 * vary, 0.7, 0.015}, {2100 * vary, 0.5, 0.01}, {3300, 0.3, 0.006}};
      wave w = ring(clack, 0.15, 0.7, seed);
      if (fx == pokecheck) mixinto(w, ring(clack, 0.12, 0.5, seed + 1), 0.045, 0.6f);
      return finish(w, 0.6f);
    }
    case puckdrop: {
      const partial flat[] = {{380 * vary, 0.6, 0.02}, {820 * vary, 0.4, 0.012}, {1700, 0.2, 0.006}};
      wave w = ring(flat, 0.15, 0.5, seed);
      mixinto(w, thud(0.08, 200, 0.015, seed + 1), 0, 0.5f);
      return finish(w, 0.55f);
    }
    case puckstands: {
      const partial seat[] = {{260 * vary, 0.6, 0.06}, {610 * vary, 0.5, 0.04}, {1450, 0.3, 0.02}};
      wave w = ring(seat, 0.4, 0.5, seed);
      mixinto(w, thud(0.3, 90, 0.07, seed + 1), 0, 0.7f);
      return finish(w, 0.7f);
    }
    case boards: {
      wave w = boom(110 * vary, 1.0, seed);
      mixinto(w, stickstrike(0.9, 0.9, seed + 1), 0, 1.0f);
      mixinto(w, rattle(0.3, 26, 2400, seed + 2), 0.01, 0.5f);
      return finish(w, 0.9f);
    }
    case kickplate: {
      const partial plate[] = {{240 * vary, 0.8, 0.05}, {520 * vary, 0.5, 0.03}, {1100, 0.35, 0.015}};
      wave w = ring(plate, 0.35, 0.7, seed);
      mixinto(w, boom(80, 0.6, seed + 1), 0, 0.5f);
      return finish(w, 0.8f);
    }
    case glass:
    case glassfast: {
      const double big = fx == glassfast ? 1.4 : 1.0;
      const partial pane[] = {{155 * vary, 0.7, 0.08 * big}, {410 * vary, 0.4, 0.05}, {1230, 0.2, 0.03}};
      wave w = ring(pane, 0.6, 0.4, seed);
      mixinto(w, stickstrike(0.8, 1.3, seed + 2), 0, 0.6f);
      mixinto(w, rattle(0.45 * big, 27, 2600, seed + 1), 0, float(1.6 * big));
      return finish(w, float(0.6 * big));
    }
    case glassrattle: {
      wave w = rattle(0.6, 23, 2200, seed);
      mixinto(w, boom(95, 0.5, seed + 1), 0, 0.4f);
      return finish(w, 0.55f);
    }
    case glassbreak: {
      wave w = noiseburst(0.4, 3200, 0.5, 0.0005, 0.07, seed);
      mixinto(w, thud(0.3, 100, 0.06, seed + 1), 0, 0.6f);
      // Shards falling on the ice and the seats.
      for (int32_t k = 0; k < 70; k++) {
        const double at = 0.9 * std::pow(double(n.uniform()), 1.8);
        const partial shard[] = {{2500 + 5500 * double(n.uniform()), 0.5, 0.02 + 0.06 * double(n.uniform())},
                                 {3000 + 4000 * double(n.uniform()), 0.3, 0.015}};
        mixinto(w, ring(shard, 0.12, 0.2, seed + 10 + uint32_t(k)), at, float(0.5 * (1.0 - at)));
      }
      return finish(w, 0.9f);
    }
    case post:
    case crossbar: {
      // The ring of a steel tube: the inharmonic modes of a free bar.
      const double f = (fx == post ? 1180 : 1420) * vary;
      const partial steel[] = {{f, 1.0, 0.45}, {f * 2.76, 0.6, 0.3}, {f * 5.40, 0.35, 0.16}, {f * 8.93, 0.2, 0.08},
                               {f * 0.5, 0.15, 0.2}};
      wave w = ring(steel, 1.0, 1.0, seed);
      mixinto(w, thud(0.08, 250, 0.012, seed + 1), 0, 0.3f);
      return finish(w, 0.85f);
    }
    case netmesh: {
      wave w = sweep(0.25, 1500, 700, 0.8, 0.2, seed);
      mixinto(w, rattle(0.35, 34, 3000, seed + 1), 0.02, 0.6f);
      return finish(w, 0.5f);
    }
    case bump: {
      wave w = thud(0.15, 160 * vary, 0.035, seed);
      mixinto(w, noiseburst(0.1, 1100, 0.8, 0.002, 0.02, seed + 1), 0, 1.8f);
      return finish(w, 0.6f);
    }
    case checklight:
    case checkmedium:
    case checkheavy: {
      const double k = fx == checklight ? 0.0 : fx == checkmedium ? 0.5 : 1.0;
      wave w = thud(0.25 + 0.15 * k, (170 - 30 * k) * vary, 0.05 + 0.04 * k, seed);
      mixinto(w, noiseburst(0.2, 900, 0.9, 0.002, 0.03, seed + 1), 0, 2.2f);
      const partial gear[] = {{900 * vary, 0.4, 0.02}, {1900, 0.25, 0.012}};
      mixinto(w, ring(gear, 0.1, 0.4, seed + 2), 0.004, 0.8f);
      if (k > 0.7) mixinto(w, rattle(0.4, 24, 2300, seed + 3), 0.01, 0.6f);
      return finish(w, float(0.75 + 0.2 * k));
    }
    case boardcheck:
    case boardcheckhard: {
      const double big = fx == boardcheckhard ? 1.4 : 1.0;
      wave w = boom(95 * vary, big, seed);
      mixinto(w, thud(0.3, 150, 0.06, seed + 1), 0, 0.8f);
      mixinto(w, noiseburst(0.2, 900, 0.9, 0.002, 0.03, seed + 3), 0, 1.5f);
      mixinto(w, rattle(0.5 * big, 24, 2400, seed + 2), 0.01, float(1.0 * big));
      return finish(w, 0.95f);
    }
    case fall: {
      wave w = thud(0.2, 110 * vary, 0.04, seed);
      mixinto(w, sweep(0.5, 2500, 1200, 0.7, 0.1, seed + 1), 0.02, 0.5f);
      return finish(w, 0.7f);
    }
    case punch: {
      wave w = noiseburst(0.08, 1500, 0.7, 0.0005, 0.01, seed);
      mixinto(w, thud(0.15, 170 * vary, 0.03, seed + 1), 0, 0.4f);
      return finish(w, 0.8f);
    }
    case punchblocked: {
      wave w = thud(0.15, 150 * vary, 0.03, seed);
      mixinto(w, noiseburst(0.08, 700, 0.8, 0.001, 0.012, seed + 1), 0, 1.5f);
      return finish(w, 0.6f);
    }
    case grapple: {
      wave w = noiseburst(0.35, 1200, 0.9, 0.03, 0.1, seed);
      mixinto(w, thud(0.2, 100, 0.04, seed + 1), 0.05, 0.7f);
      return finish(w, 0.6f);
    }
    case mutter: {
      wave w = voices(0.35, 1, 115 * vary, 0.05, voweloh, -0.15, seed);
      applyenvelope(w, 0.03, 0.12, 0.35);
      return finish(w, 0.5f);
    }
    case stridefast: return finish(spray(0.14, 4500, 6500, 0.3, seed), 0.35f);
    case stridemedium: return finish(spray(0.18, 4200, 6200, 0.3, seed), 0.3f);
    case strideslow: return finish(spray(0.22, 4000, 6000, 0.3, seed), 0.25f);
    case carve: return finish(spray(0.4, 3500, 6000, 0.5, seed), 0.55f);
    case stoplow: return finish(spray(0.45, 5000, 3000, 0.25, seed), 0.65f);
    case stophigh: {
      wave w = spray(0.7, 6000, 2800, 0.2, seed);
      mixinto(w, spray(0.5, 4000, 2500, 0.3, seed + 1), 0.05, 0.6f);
      return finish(w, 0.8f);
    }
    case whistle: {
      // A pea whistle: a bright tone trilled by the pea, over breath.
      wave w(size_t(synthframes(0.7)));
      biquad breath = makefilter(filterkind::bandpass, 3000, 3);
      double phase = 0;
      for (size_t i = 0; i < w.size(); i++) {
        const double t = double(i) / synthrate;
        const float trill = sine(29.0 * t);
        phase += 2900 * vary * (1.0 + 0.025 * trill) / synthrate;
        const float body = (sine(phase) + 0.15f * sine(2 * phase)) * (0.7f + 0.3f * trill);
        w[i] = (body + 0.2f * breath.step(n.white())) * sustain(t, 0.02, 0.55, 0.7);
      }
      // A steady tone is as loud as its peak, where a voice peaks far above
      // its level: the whistle peaks low, so that it sounds about as loud as
      // the commentator who speaks as it blows.
      return finish(w, 0.22f);
    }
    case boxdoor:
    case boxslam: {
      const partial door[] = {{300 * vary, 0.5, 0.05}, {750, 0.4, 0.03}, {2200, 0.3, 0.01}, {3500, 0.2, 0.008}};
      wave w = ring(door, 0.35, 0.6, seed);
      mixinto(w, thud(0.2, 100, 0.04, seed + 1), 0, fx == boxslam ? 0.9f : 0.4f);
      if (fx == boxslam) mixinto(w, rattle(0.3, 25, 2400, seed + 2), 0.01, 0.3f);
      return finish(w, 0.7f);
    }
    case periodhorn: return finish(horn(175, 2.2, {1.0}, seed), 0.85f);
    case teamhorn: return finish(horn(220, 1.8, {1.0, 1.26}, seed), 0.85f);
    case siren: {
      wave w(size_t(synthframes(1.4)));
      double phase = 0;
      for (size_t i = 0; i < w.size(); i++) {
        const double t = double(i) / synthrate;
        phase += (650 + 250 * std::sin(std::numbers::pi * t / 0.7)) / synthrate;
        w[i] = (sine(phase) + 0.3f * sine(3 * phase)) * sustain(t, 0.05, 1.2, 1.4);
      }
      return finish(w, 0.6f);
    }
    case gasp: return finish(reaction(0.9, 28, 200 * vary, voweloh, -0.12, 0, 0, 0.06, seed), 0.55f);
    case gasplong: return finish(reaction(1.3, 32, 180 * vary, vowelooh, -0.18, 0, 0, 0.08, seed), 0.6f);
    case groan: return finish(reaction(1.4, 32, 165 * vary, vowelaw, -0.3, 0, 0, 0.08, seed), 0.55f);
    case boo: return finish(reaction(1.8, 32, 130 * vary, vowelooh, 0.0, 0, 2, 0.1, seed), 0.6f);
    case booshort: return finish(reaction(1.0, 28, 135 * vary, vowelooh, 0.0, 0, 0, 0.08, seed), 0.55f);
    case cheersmall: return finish(reaction(1.2, 24, 260 * vary, vowelah, 0.05, 60, 1, 0.05, seed), 0.55f);
    case cheer: return finish(reaction(1.6, 30, 270 * vary, vowelah, 0.06, 120, 2, 0.05, seed), 0.65f);
    case cheerbig: return finish(reaction(2.0, 34, 280 * vary, vowelah, 0.08, 200, 3, 0.05, seed), 0.5f);
    case cheerhuge: {
      wave w = reaction(2.4, 36, 290 * vary, vowelah, 0.1, 260, 4, 0.04, seed);
      mixinto(w, reaction(2.2, 20, 330, vowelee, 0.1, 0, 0, 0.06, seed + 1), 0.1, 0.6f);
      return finish(w, 0.5f);
    }
    case applause:
    case applausebig: {
      const double length = fx == applause ? 1.5 : 2.0;
      wave w = claps(length, fx == applause ? 150 : 320, seed);
      applyenvelope(w, 0.08, length * 0.6, length);
      return finish(w, fx == applause ? 0.45f : 0.6f);
    }
    case fanwhistle: {
      // Two fingers in the mouth: a rising and falling whistle.
      wave w(size_t(synthframes(0.8)));
      double phase = 0;
      for (size_t i = 0; i < w.size(); i++) {
        const double t = double(i) / synthrate;
        phase += (2200 + 600 * std::sin(std::numbers::pi * t / 0.8)) * vary / synthrate;
        w[i] = (sine(phase) + 0.05f * n.white()) * sustain(t, 0.05, 0.6, 0.8);
      }
      return finish(w, 0.45f);
    }
    case shout: return finish(reaction(0.5, 12, 230 * vary, vowelee, -0.05, 0, 0, 0.02, seed), 0.5f);
    case standhorn: return finish(horn(430 * vary, 0.8, {1.0}, seed), 0.45f);
    case drum: {
      wave w;
      for (int32_t k = 0; k < 3; k++) kick(w, 0.3 * k, k == 2 ? 1.0 : 0.7);
      return finish(w, 0.6f);
    }
    case chant: {
      // Clap, clap, clap-clap-clap and a shout, twice.
      wave w;
      const double beat = 0.36;
      const double hits[] = {0, 1, 2, 2.5, 3};
      for (int32_t bar = 0; bar < 2; bar++)
        for (const double h : hits) mixinto(w, claps(0.12, 300, seed + uint32_t(bar * 8 + int32_t(h * 2))), (bar * 4 + h) * beat, 1.0f);
      for (int32_t bar = 0; bar < 2; bar++) {
        wave hey = reaction(0.4, 20, 210, vowelee, -0.05, 0, 0, 0.02, seed + 40 + uint32_t(bar));
        mixinto(w, hey, (bar * 4 + 3.4) * beat, 0.8f);
      }
      return finish(w, 0.6f);
    }
    case blimp: {
      wave w(size_t(synthframes(3.0)));
      double phase = 0;
      for (size_t i = 0; i < w.size(); i++) {
        const double t = double(i) / synthrate;
        phase += 70.0 / synthrate;
        const float blade = 0.6f + 0.4f * sine(12.0 * t);
        w[i] = blade * (sine(phase) + 0.5f * sine(2 * phase) + 0.3f * sine(3 * phase) + 0.1f * n.white());
      }
      applyenvelope(w, 0.3, 2.6, 3.0);
      return finish(w, 0.35f);
    }
    case resurfacer: {
      wave w(size_t(synthframes(3.0)));
      biquad rumble = makefilter(filterkind::lowpass, 180, 0.8);
      double phase = 0;
      for (size_t i = 0; i < w.size(); i++) {
        phase += 42.0 / synthrate;
        w[i] = 0.5f * (sine(phase) + 0.6f * sine(2 * phase) + 0.4f * sine(3 * phase)) + 2.0f * rumble.step(n.white());
      }
      applyenvelope(w, 0.3, 2.6, 3.0);
      return finish(w, 0.4f);
    }
    case click: {
      const partial c[] = {{1800 * vary, 0.4, 0.008}, {3600, 0.2, 0.005}, {700, 0.3, 0.01}};
      return finish(ring(c, 0.07, 0.4, seed), 0.45f);
    }
    case clickback: {
      const partial c[] = {{1200 * vary, 0.4, 0.01}, {2500, 0.2, 0.006}, {480, 0.3, 0.012}};
      return finish(ring(c, 0.08, 0.4, seed), 0.4f);
    }
    case blip: return finish(tone(1600 * vary, 0.05, 0.012, 0.2), 0.25f);
    case blipsoft: return finish(tone(1300 * vary, 0.04, 0.01, 0.1), 0.18f);
    case hover: {
      wave w(size_t(synthframes(0.35)));
      for (size_t i = 0; i < w.size(); i++) {
        const double t = double(i) / synthrate;
        w[i] = (sine(1800 * t) + 0.6f * sine(2700 * t)) * (0.7f + 0.3f * sine(14 * t)) * sustain(t, 0.03, 0.2, 0.35);
      }
      return finish(w, 0.18f);
    }
    case slide: {
      wave w;
      for (int32_t k = 0; k < 27; k++) {
        const partial c[] = {{2200 + 40.0 * k, 0.4, 0.004}};
        mixinto(w, ring(c, 0.02, 0.1, seed + uint32_t(k)), k / 30.0, 1.0f);
      }
      return finish(w, 0.25f);
    }
    case step: return finish(tone(2400 * vary, 0.03, 0.006, 0.1), 0.3f);
    case key: {
      const partial c[] = {{2500 * vary, 0.3, 0.006}, {5200, 0.2, 0.004}};
      wave w = ring(c, 0.05, 0.6, seed);
      mixinto(w, thud(0.04, 300, 0.008, seed + 1), 0, 0.3f);
      return finish(w, 0.35f);
    }
    case open: {
      wave w = sweep(0.3, 600, 3000, 1.5, 0.6, seed);
      mixinto(w, tone(1320, 0.25, 0.08, 0.3), 0.12, 0.3f);
      return finish(w, 0.45f);
    }
    case swoosh: return finish(sweep(0.35, 2500, 700, 1.2, 0.35, seed), 0.45f);
    case confirm: {
      wave w = tone(1318.5, 0.2, 0.06, 0.3);
      mixinto(w, tone(1760, 0.3, 0.09, 0.3), 0.09, 1.0f);
      return finish(w, 0.4f);
    }
    case cancel: {
      wave w = tone(880, 0.18, 0.05, 0.3);
      mixinto(w, tone(659.3, 0.25, 0.08, 0.3), 0.09, 1.0f);
      return finish(w, 0.35f);
    }
    case thunk: {
      const partial c[] = {{300 * vary, 0.6, 0.03}, {700, 0.4, 0.02}, {1500, 0.2, 0.01}};
      return finish(ring(c, 0.15, 0.6, seed), 0.5f);
    }
  }
  return finish(tone(1500, 0.03, 0.006, 0), 0.1f);
}

namespace {

// The core match effects, by patch: what the match plays each number for
// (the effect table's uses), and for the numbers without a known use a sound
// of the same family.
const std::vector<demofx> coreeffects = {
    boxdoor,      // 0  penalty box door (effect 41)
    boxslam,      // 1  penalty box door (42)
    checklight,   // 2  player contact, light (28)
    checkmedium,  // 3  player contact, medium (29)
    checkheavy,   // 4  player contact, heavy (30)
    bump,         // 5
    puckdrop,     // 6
    stoplow,      // 7  (effect 0)
    carve,        // 8  (effect 1)
    fall,         // 9  a fall, the other half of effect 26 (27)
    kickplate,    // 10
    stridefast,   // 11 (effects 31, 47)
    goalieclear,  // 12 the goalie's shot or clear (8, 10)
    wristshot,    // 13 (9)
    pass,         // 14 a pass (4)
    pass,         // 15
    bump,         // 16 player contact (23)
    boardcheck,   // 17 a player into the boards (24)
    boardcheckhard,  // 18 a player hard into the boards (25)
    fall,         // 19 a fall (26)
    stophigh,     // 20
    strideslow,   // 21
    stickclack,   // 22
    glassrattle,  // 23
    netmesh,      // 24 the puck in the net (22)
    crossbar,     // 25
    boards,       // 26 the puck off the boards (12)
    kickplate,    // 27 the puck off the kick plate, at ice level (13)
    glassfast,    // 28 the puck hard off the glass (14)
    glass,        // 29 the puck off the glass (48)
    deflect,      // 30 the puck off a player (18)
    skatedeflect,  // 31 the puck off a skate (20)
    padsave,      // 32 the puck off pads or body (16)
    receive,      // 33 the puck taken on the stick (17)
    puckdrop,     // 34 the puck falling flat on the ice (11)
    stickclack,   // 35 (43)
    puckdrop,     // 36 (45)
    post,         // 37 the puck off the post or crossbar (15)
    crossbar,     // 38
    receive,      // 39 a pass taken by a team-mate (5)
    stickcatch,   // 40
    slapshot,     // 41 a slap shot (6)
    wristshot,    // 42 a wrist shot (7)
    wristshot,    // 43 (46)
    slapshot,     // 44
    stickcatch,   // 45 the puck caught on stick or glove (19)
    pokecheck,    // 46 a poke check (2)
    pokecheck,    // 47 a poke check (3)
    punch,        // 48 a punch, the puck into the stands (36)
    grapple,      // 49 fighters squaring off (35)
    punchblocked,  // 50 a blocked punch (38)
    whistle,      // 51 the referee's whistle (40)
    glassbreak,   // 52 the glass breaking (39)
    glassrattle,  // 53 (44)
};

// The auxiliary effects: the crowd's random sounds 1..9 and the heavy
// contact's second sound (10).
const std::vector<demofx> auxeffects = {applause, fanwhistle, shout, applause, standhorn, gasp,
                                        gasp,     cheersmall, drum,  shout,    boardcheckhard};

// The crowd reactions of group 10: the gasps "Oh1" (0) and "Oh2" (1).
const std::vector<demofx> gaspbank = {gasp,      gasplong,  groan,     gasp, applause, cheersmall, booshort, groan,
                                      applause,  fanwhistle, shout,    gasp, groan,    cheersmall, applause, booshort};
// The crowd reactions of group 14: the boo (7), the cheers 8..12 from the
// smallest to the home goal's.
const std::vector<demofx> cheerbank = {applause, applausebig, fanwhistle, groan,     gasp,  cheersmall, booshort, boo,
                                       cheersmall, cheer,     cheer,      cheerbig,  cheerhuge, applausebig, groan, cheerbig};
// The front end's sounds: presses, focus, sliders, dialogs, keys.
const std::vector<demofx> frontsounds = {
    click,      // 0  press
    clickback,  // 1
    open,       // 2  a dialog or list opens
    slide,      // 3  a slider dragged
    thunk,      // 4  press and release
    step,       // 5  a slider's or list's step
    blipsoft,   // 6  focus
    clickback,  // 7  release
    key,        // 8  a key typed
    thunk,      // 9  press
    swoosh,     // 10 a screen changes
    blip,       // 11 focus
    blip,       // 12 focus
    confirm,    // 13
    cancel,     // 14
    blip,       // 15 focus
    hover,      // 16 focus held
    pass,       // 17 press: a stick on the puck
    slapshot,   // 18 the big press
};
const std::vector<demofx> ingamecues = {click, clickback, open,  slide, thunk,   step,   blipsoft, clickback,
                                        key,   thunk,     swoosh, blip, confirm, cancel, blip,     hover};
const std::vector<demofx> mutters = {mutter, mutter, mutter, mutter, mutter, mutter};
const std::vector<demofx> skates = {stridefast, stridemedium, strideslow, carve, stoplow, stophigh};
const std::vector<demofx> fluff = {blimp, resurfacer, shout, fanwhistle, drum, standhorn, applause, siren};

}  // namespace

const std::vector<demobankplan> &demobankplans() {
  static const std::vector<demobankplan> plans = {
      {"PCFRONT.BNK", false, true, frontsounds},   {"INGAMECU.BNK", false, false, ingamecues},
      {"PCFXCORE.BNK", true, true, coreeffects},   {"PCFXCOR2.BNK", true, false, coreeffects},
      {"XFXAUXIA.BNK", true, false, auxeffects},   {"XFXAUXIB.BNK", true, false, auxeffects},
      {"XFXAUXIC.BNK", true, false, auxeffects},   {"XFXAUXID.BNK", true, false, auxeffects},
      {"XFXAUXIE.BNK", true, false, auxeffects},   {"XFXAUXIF.BNK", true, false, auxeffects},
      {"XCAUXIA2.BNK", false, true, gaspbank},     {"XCAUXIB2.BNK", false, false, gaspbank},
      {"XCAUXIC2.BNK", false, false, gaspbank},    {"XCAUXID2.BNK", false, false, gaspbank},
      {"XCAUXIA1.BNK", false, true, cheerbank},    {"XCAUXIB1.BNK", false, false, cheerbank},
      {"XCAUXIC1.BNK", false, false, cheerbank},   {"XCAUXID1.BNK", false, false, cheerbank},
      {"MUTTERS.BNK", true, false, mutters},       {"PERIODHO.BNK", false, true, {periodhorn}},
      {"HTAUNT1.BNK", false, false, {siren, teamhorn}}, {"HTAUNT2.BNK", false, false, {siren, teamhorn}},
      {"HTAUNT3.BNK", false, false, {siren, teamhorn}}, {"HTAUNT4.BNK", false, false, {siren, teamhorn}},
      {"HPCSKT.BNK", true, true, skates},          {"EMPTYAUX.BNK", true, false, auxeffects},
      {"FLUFF.BNK", true, false, fluff},
  };
  return plans;
}

namespace {

patchwriter patchof(const wave &full, bool fullrate) {
  const wave w = fullrate ? full : halfrate(full);
  sampledesc s;
  s.frames = int32_t(w.size());
  s.rate = fullrate ? synthrate : synthrate / 2;
  s.data = pcm16(w);
  patchwriter p;
  p.sample(s);
  return p;
}

// Sounds already drawn, by kind and seed: the banks of one group share their
// sounds, as do the two core banks; a kind's first sound in any bank is the
// same, its second another, and so on.
class soundcache {
 public:
  const wave &get(demofx fx, uint32_t seed) {
    const auto key = std::make_pair(fx, seed);
    auto it = waves.find(key);
    if (it == waves.end()) it = waves.emplace(key, demofxwave(fx, seed)).first;
    return it->second;
  }

 private:
  std::map<std::pair<demofx, uint32_t>, wave> waves;
};

std::vector<uint8_t> bankfile(const demobankplan &plan, soundcache &cache) {
  bankwriter b;
  const int32_t front = int32_t(plan.patches.size());
  std::vector<const wave *> sounds;
  std::map<demofx, uint32_t> seen;
  for (int32_t p = 0; p < front; p++) {
    const demofx fx = plan.patches[size_t(p)];
    sounds.push_back(&cache.get(fx, 1000 + seen[fx]++));
  }
  for (const wave *w : sounds) b.patches.emplace_back(patchof(*w, plan.full));
  if (plan.positional) {
    // The numbers between the front sounds and their rear variants are never
    // played; a short tick keeps each of them a sound.
    for (int32_t p = front; p < rear; p++) b.patches.emplace_back(patchof(cache.get(tick, 1), plan.full));
    // The rear variants are dulled above a few kilohertz, so half the rate
    // keeps all of them.
    for (const wave *w : sounds) b.patches.emplace_back(patchof(muffled(*w), false));
  }
  return b.build();
}

constexpr int32_t chantbanks = 4;

}  // namespace

namespace {

std::vector<demofile> drawsounds() {
  std::vector<demofile> files;
  soundcache cache;
  for (const demobankplan &plan : demobankplans())
    files.push_back({std::string("REQUIRED/") + plan.name, bankfile(plan, cache)});
  // The chant banks: the chant the crowd takes up (sound 0) and three more.
  std::vector<vivfile> chants;
  for (int32_t n = 0; n < chantbanks; n++) {
    bankwriter b;
    for (const demofx fx : {chant, chant, applausebig, drum})
      b.patches.emplace_back(patchof(cache.get(fx, uint32_t(2000 + 10 * n) + uint32_t(b.patches.size())), false));
    chants.push_back({"bank" + std::to_string(n) + ".bnk", b.build()});
  }
  files.push_back({"REQUIRED/CHANTS.VIV", buildviv(chants)});
  return files;
}

}  // namespace

void adddemosounds(demotree &tree) {
  // The banks do not depend on the tree's seed: they are drawn once a run.
  static const std::vector<demofile> files = drawsounds();
  tree.files.insert(tree.files.end(), files.begin(), files.end());
}
