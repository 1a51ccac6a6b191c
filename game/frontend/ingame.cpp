// The in-game menu layers.
#include "frontend/ingame.h"

#include "pending.h"

void gmprocess() {
  PENDING("the in-game menus");
}

void gmreset() {
  PENDING("the in-game menus");
}

void gmclear() {
  PENDING("the in-game menus");
}

void gmapplyclose() {
  PENDING("the in-game menus");
}

void gmlinechange(int32_t) {
  PENDING("the line-change menu");
}

void gmopenlinemenu(int32_t) {
  PENDING("the line-change menu");
}

void gmaddhook(gmhookfn, int32_t, int32_t, int32_t, int32_t) {
  PENDING("the in-game menu hooks");
}

void gmclosehome(int32_t) {
  PENDING("closing the home in-game menu");
}

void gmcloseaway(int32_t) {
  PENDING("closing the away in-game menu");
}

void replayscreen(gmhookargs *) {
  PENDING("the replay viewer");
}

int32_t replayscreenactive() {
  PENDING("the replay viewer");
  return 0;
}
