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
