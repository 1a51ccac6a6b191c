// The game's sound layer: categories, effect banks and voices.
#include "events/gsnd.h"

#include "debug.h"
#include "pending.h"

int32_t GSNDclose() {
  PENDING("the game sound layer");
  return 0;
}

int32_t GSNDfindbank(int32_t) {
  PENDING("the effect banks");
  return -1;
}

int32_t GSNDstop(int32_t, int32_t) {
  PENDING("the effect voices");
  return 0;
}

void defersfx(int32_t) {
  PENDING("the match sound effects");
}

void playsfxat(int32_t, float, float) {
  PENDING("the positional match sound effects");
}

void playsfxat2(int32_t, float, float) {
  PENDING("the match sound effects");
}

void playsfxrandom(int32_t) {
  PENDING("the arena sound effects");
}

void crowdcue(int32_t) {
  PENDING("the crowd cues");
}

int32_t GSNDsuspend() {
  PENDING("suspending the match sound");
  return 0;
}

void GSNDresume(int32_t) {
  PENDING("resuming the match sound");
}

void organstop() {
  PENDING("the arena organ");
}

int32_t speechpause() {
  PENDING("pausing the commentary speech");
  return 0;
}

void speechresume() {
  PENDING("resuming the commentary speech");
}

void organcue(int32_t) {
  PENDING("the organ cues");
}

int32_t GSNDplay(int32_t slot, int32_t sound) {
  PENDING("the effect bank sounds");
  debugprint("GSNDplay slot %d sound %d\n", int(slot), int(sound));
  return 0;
}
