// The team AI: its records, its tick and the strategy levels.
#include "ai/teamai.h"

#include "pending.h"

void teamaitick() {
  PENDING("the team AI");
}

void resetteamai() {
  PENDING("the team AI");
}

void setstrategytimes(int32_t) {
  PENDING("the strategy levels");
}

void setstrategybyscore(int32_t) {
  PENDING("the strategy levels");
}

void initzonepoints() {
  PENDING("the zone reference points");
}

int32_t teamchangeflag(int32_t) {
  PENDING("the team AI's line-change flag");
  return 0;
}

int32_t teamchangethreshold(int32_t) {
  PENDING("the team AI's line-change threshold");
  return 0;
}
