// The stat lines of the commentary.
#include "events/statlines.h"

#include "pending.h"

void statlineplayer(int32_t, int32_t, int32_t) {
  PENDING("the player stat line");
}

void statlinegoal(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  PENDING("the goal stat line");
}

int32_t statlinepenalty() {
  PENDING("the penalty stat line");
  return -1;
}

void statlineinjury(int32_t, int32_t) {
  PENDING("the injury stat line");
}

void statlineperiod(int32_t, int32_t) {
  PENDING("the period stat line");
}

void statlineshow(int32_t) {
  PENDING("the storyline stat line");
}

void storylineshow(int32_t) {
  PENDING("the storyline line");
}
