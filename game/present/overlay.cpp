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
