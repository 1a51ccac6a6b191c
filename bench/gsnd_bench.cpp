// The game sound layer against the library calls it makes: the voice update
// over 12 followed voices against its 36 calls (bend, pan, fade) issued
// directly, and a core match effect played at a rink point against SNDplay of
// its patch (each stopped again, so that every pass starts on free voices).
// The goal is at most twice the direct calls' time.
#include <benchmark/benchmark.h>

#include "bankwriter.h"
#include "data/config.h"
#include "events/gsnd.h"
#include "events/gsndsfx.h"
#include "mem.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "snd.h"
#include "startup.h"
#include "timer.h"
#include "winscript.h"

namespace {

struct rig {
  rig() {
    initmem(1 << 24);
    plat::setmanualclock(true);
    plat::setclock(1000);
    plat::setaudiobackend(plat::backendkind::headless);
    inittimer(120);
    openwindow();
    config.audioquality = 1;
    GSNDinit(-1);
    GSNDsfxinit();
    bankwriter w;
    for (int n = 0; n < 64; n++) w.patches.emplace_back(simplepatch(60000));
    block = placebank(w.build());
    SNDbankadd(&bank, block);
    gsndslots[2] = {block, bank};
    gsndcameraview = {{0, 1500, -6000}, 0, 1.0f, {0, 0, 0}, {0, 0, 0}};
  }
  uint8_t *block = nullptr;
  int32_t bank = -1;
};

rig &sound() {
  static rig r;
  return r;
}

int32_t positions[12][3];
int32_t velocities[12][3];

void followtwelve() {
  GSNDstopall();
  for (int n = 0; n < 12; n++) {
    positions[n][0] = -2500 + n * 400;
    positions[n][1] = 0;
    positions[n][2] = -2000 + n * 300;
    velocities[n][0] = (n * 7) << 16;
    GSNDplayobject(2, n, {positions[n], velocities[n]});
  }
}

void BM_UpdateTwelveFollowedVoices(benchmark::State &state) {
  sound();
  followtwelve();
  int32_t step = 0;
  for (auto _ : state) {
    // The objects move, so that every call has something to change.
    step ^= 1;
    for (int n = 0; n < 12; n++) positions[n][0] += step ? 40 : -40;
    GSNDupdate3d();
  }
  GSNDstopall();
}
BENCHMARK(BM_UpdateTwelveFollowedVoices);

void BM_TheirLibraryCallsDirectly(benchmark::State &state) {
  sound();
  followtwelve();
  int32_t handles[12];
  for (int n = 0; n < 12; n++) handles[n] = gsndvoices[n].handle;
  int32_t step = 0;
  for (auto _ : state) {
    step ^= 1;
    for (int n = 0; n < 12; n++) {
      SNDpitchbend(handles[n], step ? 60 : 68);
      SNDpan(handles[n], step ? 30 + n : 90 - n);
      SNDautovol(handles[n], 10, step ? 80 : 100);
    }
  }
  GSNDstopall();
}
BENCHMARK(BM_TheirLibraryCallsDirectly);

void BM_PlayACoreEffectAtAPoint(benchmark::State &state) {
  sound();
  GSNDstopall();
  for (auto _ : state) {
    playsfxat(8, 300.0f, 1200.0f);
    GSNDstopall();
  }
}
BENCHMARK(BM_PlayACoreEffectAtAPoint);

void BM_SNDplayOfItsPatch(benchmark::State &state) {
  const rig &r = sound();
  GSNDstopall();
  playopts o{};
  SNDplaysetdef(&o);
  o.banknum = static_cast<uint8_t>(r.bank);
  o.patchnum = 12;
  for (auto _ : state) {
    const int32_t h = SNDplay(&o);
    SNDstop(h);
  }
}
BENCHMARK(BM_SNDplayOfItsPatch);

}  // namespace
