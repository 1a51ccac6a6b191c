// The replay recorder.
#include "engine/replay.h"

#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "pending.h"

int32_t replayrecording = 0;
int32_t replayplayback = 0;
int32_t replayinterpolate = 0;
int32_t replayfromfile = 0;

void replayreset() {
  clearstateblocks();
  PENDING("the replay recorder");
  replayrecording = 0;
  replayplayback = 0;
  replayinterpolate = 0;
}

void replayalloc(int32_t) {
  PENDING("the replay buffer");
  closestateblocks();
}

void replayfree() { PENDING("the replay buffer"); }

void replayrewind() { PENDING("the replay recorder"); }

void replayrecord(int32_t) { PENDING("the replay recorder"); }

void replaystoprecord() {
  PENDING("the replay recorder");
  replayrecording = 0;
}

int32_t replayexists() {
  PENDING("the replay buffer");
  return 0;
}

int32_t replayatnormalspeed() {
  PENDING("replay playback");
  return 1;
}

void replayspeedstep() { PENDING("replay playback"); }

void replayappend(const tickcommand &) { PENDING("the replay recorder"); }

void replaydiscontinuity(const tickcommand &) {
  PENDING("the replay recorder");
  replaystoprecord();
}

int32_t replayreadtick(tickcommand *) {
  PENDING("replay playback");
  return 0;
}
