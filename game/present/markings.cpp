#include "present/markings.h"

#include "pending.h"

void initicelines() { PENDING("the ice markings"); }

void drawicemarkings() {
  PENDING("the ice markings");
}

void faceboardlines(primword *) { PENDING("the boards' lines"); }
