// The audio server's tick with all 16 channels busy (fades, envelope,
// tremolo and vibrato on each), and SNDplay of one and of three timbres
// (each play stopped again), on the headless sound driver.
#include <benchmark/benchmark.h>

#include "mem.h"
#include "plat/clock.h"
#include "plat/env.h"
#include "plat/ui.h"
#include "snd.h"
#include "sndlib.h"
#include "startup.h"
#include "timer.h"
// The bank fixture writer of the tests, compiled into this program.
#include "../tests/support/bankwriter.cpp"

namespace {

int32_t busybank = -1;
int32_t threebank = -1;

patchwriter busytimbre(patchwriter p) {
  p.param(6, 110).param(10, 2).envelope({{-1, 127}});
  p.param(30, 4).table(29, {127, 100, 80, 100}).param(33, 4).table(32, {60, 64, 68, 64}).param(34, 40);
  sampledesc s;
  s.frames = 4000;
  s.loopstart = 0;
  s.loopend = 3999;
  return p.sample(s);
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  plat::setenvironment("RINKGAME_BACKEND", "headless");
  initmem(1 << 24);
  plat::setmanualclock(true);
  inittimer(120);
  openmainwindow(640, 480, 0);
  SNDinit(-1, -1);
  bankwriter one;
  one.patches = {busytimbre(patchwriter{})};
  busybank = -1;
  SNDbankadd(&busybank, placebank(one.build()));
  patchwriter three = busytimbre(patchwriter{});
  three.endtimbre();
  three = busytimbre(three);
  three.endtimbre();
  three = busytimbre(three);
  bankwriter w;
  w.patches = {three};
  SNDbankadd(&threebank, placebank(w.build()));
}

playopts optsfor(int32_t bank) {
  playopts o{};
  SNDplaysetdef(&o);
  o.banknum = static_cast<uint8_t>(bank);
  o.patchnum = 0;
  return o;
}

void BM_ServerTickSixteenBusyChannels(benchmark::State &state) {
  setup();
  playopts o = optsfor(busybank);
  std::vector<int32_t> handles;
  for (int i = 0; i < 16; i++) handles.push_back(SNDplay(&o));
  for (int32_t h : handles) SNDautovol(h, 1 << 30, 0);  // a fade that runs for ever
  iSNDenteraudio();
  for (auto _ : state) iSNDserver100hz();
  iSNDleaveaudio();
  for (int32_t h : handles) SNDstop(h);
}
BENCHMARK(BM_ServerTickSixteenBusyChannels);

void playandstop(benchmark::State &state, int32_t bank) {
  setup();
  playopts o = optsfor(bank);
  for (auto _ : state) {
    int32_t h = SNDplay(&o);
    benchmark::DoNotOptimize(h);
    SNDstop(h);
  }
}

void BM_PlayOneTimbre(benchmark::State &state) { playandstop(state, busybank); }
BENCHMARK(BM_PlayOneTimbre);

void BM_PlayThreeTimbres(benchmark::State &state) { playandstop(state, threebank); }
BENCHMARK(BM_PlayThreeTimbres);

}  // namespace
