// The in-game menu layers.
#include "frontend/ingame.h"

#include <cstring>

#include "frontend/controls.h"
#include "mem.h"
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

gmkitart gmkit{};

FEcontrol *gmalloccontrols(int32_t count) {
  PENDING("the in-game menus' control arrays");
  if (count <= 0) return nullptr;
  auto *c = static_cast<FEcontrol *>(reservememadr("GMCTRL", count * int32_t(sizeof(FEcontrol)), defaultmemtype));
  if (c != nullptr) memset(static_cast<void *>(c), 0, size_t(count) * sizeof(FEcontrol));
  return c;
}

void gmredraw(FEcontrol *) { PENDING("the in-game menus' redraw"); }

int32_t gmpointerposition(int32_t *x, int32_t *y) {
  PENDING("the in-game menus' pointer");
  if (x != nullptr) *x = gmkit.pointerx;
  if (y != nullptr) *y = gmkit.pointery;
  return gmkit.pointervisible;
}

void gmshowcontrol(FEcontrol *) { PENDING("the in-game menus"); }
void gmhidecontrol(FEcontrol *) { PENDING("the in-game menus"); }
void gmsetkeyfocus(FEcontrol *) { PENDING("the in-game menus' focus"); }
void gmsetfocus(FEcontrol *) { PENDING("the in-game menus' focus"); }

int32_t gmpointerengaged() {
  PENDING("the in-game menus' pointer");
  return gmkit.pointerengaged;
}

void gmcapturepointer(FEcontrol *) { PENDING("the in-game menus' pointer"); }
void gmreleasepointer() { PENDING("the in-game menus' pointer"); }
