// Overlay requests, panel slots and the match panel fonts.
#include "present/overlay.h"

#include "pending.h"

void loadoverlayfonts() {
  PENDING("the panel fonts");
}

void freeoverlayfonts() {
  PENDING("the panel fonts");
}

void labelattach(int32_t, int32_t, int32_t, int32_t) {
  PENDING("the on-ice label");
}

void labelclear() {
  PENDING("the on-ice label");
}

void labelsetvalue(int32_t) {
  PENDING("the on-ice label");
}

void labelshotspeed(int32_t) {
  PENDING("the on-ice label");
}

void overlayfighter(actor *) {
  PENDING("the fighter panels");
}

void overlayfighthit(actor *) {
  PENDING("the fighter panel flash");
}

void overlayfightend() {
  PENDING("closing the fighter panels");
}

void overlayrequest(int32_t) {
  PENDING("the panel requests");
}

void overlayupdate() {
  PENDING("the panel request queue");
}

int32_t overlayscoringpages() {
  PENDING("the scoring pages of the intermission");
  return 1;
}

void scoreboardreset() {
  PENDING("the scoreboard");
}

void scoreboardclips(int32_t) {
  PENDING("the scoreboard clips");
}

void scoreboardupdate(const scoreboardinfo &) {
  PENDING("the scoreboard");
}

