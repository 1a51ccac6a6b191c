// The stat lines of the commentary not built yet.
#include "events/statlines.h"

#include "pending.h"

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
