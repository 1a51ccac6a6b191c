// Overlay requests, panel slots and the match panel fonts.
#include "present/overlay.h"

#include "pending.h"

void loadoverlayfonts() {
  PENDING("the panel fonts");
}

void freeoverlayfonts() {
  PENDING("the panel fonts");
}
