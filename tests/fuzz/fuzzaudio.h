// What the sound fuzz targets share: the library started on the headless
// back ends and the hand clock, patch playing at the three test keys, and an
// input copied into a block of the library's memory of exactly its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mem.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "snd.h"
#include "sndlib.h"
#include "timer.h"
#include "winscript.h"

// Memory, timers, a window and the sound library, on the headless back ends
// with the hand clock.
inline void fuzzstartaudio() {
  plat::setbackend(plat::backendkind::headless);
  plat::setaudiobackend(plat::backendkind::headless);
  initmem(1 << 24);
  plat::setmanualclock(true);
  inittimer(120);
  openwindow();
  SNDinit(-1, -1);
}

// Server ticks run here under the audio lock.
inline void fuzzserveaudio(int ticks) {
  iSNDenteraudio();
  for (int i = 0; i < ticks; i++) iSNDserver100hz();
  iSNDleaveaudio();
}

// The input in a block of the library's memory of exactly its size (the
// caller purges it).
inline uint8_t *fuzzinputblock(const char *name, const uint8_t *data, size_t size) {
  auto *block = static_cast<uint8_t *>(reservememadr(name, int32_t(size), 0));
  memcpy(block, data, size);
  return block;
}

// Plays the patch at keys 0, 60 and 127 (the last as a 3-D voice at azimuth
// 0x9000); each voice that starts is served 3 ticks, bent to the low end at
// key 0 and to the high end otherwise, then handed to then(handle, key).
template <typename Serve, typename Then>
void fuzzplaykeys(int32_t bank, int32_t patch, Serve serve, Then then) {
  for (int key : {0, 60, 127}) {
    playopts o{};
    SNDplaysetdef(&o);
    o.banknum = static_cast<uint8_t>(bank);
    o.patchnum = patch;
    o.keynum = static_cast<int8_t>(key);
    o.is3d = key == 127 ? 1 : 0;
    o.azimuth = 0x9000;
    int32_t h = SNDplay(&o);
    if (h < 0) continue;
    serve(3);
    SNDpitchbend(h, key == 0 ? 0 : 127);
    then(h, key);
  }
}
