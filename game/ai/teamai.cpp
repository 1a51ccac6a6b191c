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

void notegoalieinnet(int32_t) {
  PENDING("the team AI's note of a player returning from the box");
}

int32_t strategylevel(int32_t, int32_t) {
  PENDING("the strategy levels");
  return 0;
}

void setstrategylevel(int32_t, int32_t, int32_t) {
  PENDING("the strategy levels");
}

int32_t teamaiusersetting(int32_t, int32_t) {
  PENDING("the team AI record's user settings");
  return -1;  // unknown: every setting counts as changed
}

void setteamaiusersetting(int32_t, int32_t, int32_t) {
  PENDING("the team AI record's user settings");
}

void teamaistrategyreset(int32_t, int32_t) {
  PENDING("the team AI record's phases and shadow skaters");
}

int32_t teamaitickstep() {
  PENDING("the team AI's tick step");
  return 1;
}
