// The match that the benchmarks of a match's systems run in: started through
// the harness once a program and ticked into live play, the tick they
// measure against as the match frame runs it, and the actors on the ice.
#pragma once

#include <cstdint>

#include "engine/actors.h"
#include "engine/matchtick.h"
#include "engine/tickcmd.h"
#include "matchharness.h"

// The scripted tick the next tick takes.
inline int32_t benchtickno = 0;

// Starts the match and ticks it until play runs (3,000 ticks at most); true
// the first time, false once it runs.
inline bool benchmatchstart() {
  static bool done = false;
  if (done) return false;
  done = true;
  harnessstart();
  while (playstopped() && benchtickno < 3000) harnesstick(scriptedtick(benchtickno++));
  return true;
}

// One tick of the match on the next scripted command, as the match frame
// runs it; with live, play is made to run first.
inline void benchmatchtick(bool live = true) {
  if (live) mstate.playflags[0] &= uint8_t(~pf_stopped);
  currenttick = scriptedtick(benchtickno++);
  if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
  matchtick();
}

// The active actors.
inline int32_t benchactiveactors() {
  int32_t n = 0;
  for (const actor &a : actors) n += a.active != 0 ? 1 : 0;
  return n;
}
