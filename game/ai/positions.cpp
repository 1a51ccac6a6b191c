// Positions, zones and position swaps of the skaters.
#include "ai/positions.h"

#include "pending.h"

void updatezoneflags(actor *) {
  PENDING("the zone flags");
}

void takeposition(actor *, int32_t) {
  PENDING("position swaps");
}

int32_t canchangeline(actor *) {
  PENDING("the AI's line-change test");
  return 0;
}

int32_t pressuremarked(actor *) {
  PENDING("the carrier's pressure markers");
  return 0;
}

float projectonline(const float *, const float *, float *, float *) {
  PENDING("the line projection");
  return -1.0f;
}
