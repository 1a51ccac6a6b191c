// Match audio start and stop, in-game menu audio and audio requests.
#include "events/matchaudio.h"

#include "pending.h"

void initmatchaudio() {
  PENDING("the match audio");
}

void closematchaudio() {
  PENDING("the match audio");
}

int32_t audiorequest(int32_t, int32_t) {
  PENDING("the audio requests");
  return 0;
}
