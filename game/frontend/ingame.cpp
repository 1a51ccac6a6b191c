// The in-game menu layers.
#include "frontend/ingame.h"

#include <cstring>

#include "frontend/controls.h"
#include "mem.h"
#include "pending.h"

std::array<gmlayer, 2> gmlayers{};
gmlayer *const gmlayerptr = gmlayers.data();
gmpointerstate gmpointer{};
int32_t gmbusy = 0;
gmkitart gmkit{};

void gmaddhook(gmhookfn, int32_t, int32_t, int32_t, int32_t) { PENDING("the in-game menus"); }
void gmremovehook(int32_t, gmhookfn, int32_t) { PENDING("the in-game menus"); }
void gmremovehooks(int32_t, gmhookfn) { PENDING("the in-game menus"); }
void gmprocess() { PENDING("the in-game menus"); }
void gmreset() { PENDING("the in-game menus"); }
void gmclear() { PENDING("the in-game menus"); }
void gmbindpage(FEcontrol *, int32_t, int32_t, int32_t) { PENDING("the in-game menus"); }
void gmbindpanel(int32_t, int32_t) { PENDING("the in-game menus"); }
void gmdrawpage(int32_t, int32_t) { PENDING("the in-game menus"); }
void gmredraw(FEcontrol *) { PENDING("the in-game menus"); }
void gmredrawlist(FEcontrol *, int32_t) { PENDING("the in-game menus"); }
void gmshowcontrol(FEcontrol *) { PENDING("the in-game menus"); }
void gmhidecontrol(FEcontrol *) { PENDING("the in-game menus"); }
void gmreleasepage(int32_t) { PENDING("the in-game menus"); }
void gmhomeclosed(int32_t) { PENDING("the in-game menus"); }
void gmawayclosed(int32_t) { PENDING("the in-game menus"); }
void gmfreecontrols(FEcontrol *, int32_t) { PENDING("the in-game menus"); }
void gmsetfocus(FEcontrol *, int32_t) { PENDING("the in-game menus"); }
void gmsetkeyfocus(FEcontrol *, int32_t) { PENDING("the in-game menus"); }
FEcontrol * gmgetfocus(int32_t) { PENDING("the in-game menus"); return {}; }
void gmsetpage(FEcontrol *, int32_t, int32_t) { PENDING("the in-game menus"); }
FEcontrol * gmpagecontrols(int32_t) { PENDING("the in-game menus"); return {}; }
int32_t gmpagecount(int32_t) { PENDING("the in-game menus"); return {}; }
int32_t gmpanel(int32_t) { PENDING("the in-game menus"); return {}; }
FEcontrol * gmsublistcontrols(int32_t) { PENDING("the in-game menus"); return {}; }
int32_t gmsublistcount(int32_t) { PENDING("the in-game menus"); return {}; }
int32_t gmsublistdepth(int32_t) { PENDING("the in-game menus"); return {}; }
void gmsendevent(FEcontrol *, int32_t) { PENDING("the in-game menus"); }
void gmsetleave(gmhookfn, const gmhookargs *) { PENDING("the in-game menus"); }
void gmleave(int32_t) { PENDING("the in-game menus"); }
void gmclearleave(int32_t) { PENDING("the in-game menus"); }
void gmsetnext(gmhookfn, int32_t, int32_t, int32_t, int32_t) { PENDING("the in-game menus"); }
void gmgonext(int32_t) { PENDING("the in-game menus"); }
void gmpushsublist(FEcontrol *, int32_t, FEcontrol *, FEcontrol *, gmsublistfn) { PENDING("the in-game menus"); }
void gmpopsublist(gmhookargs *) { PENDING("the in-game menus"); }
void gmhandleevent(const int32_t *) { PENDING("the in-game menus"); }
void gmseteventhandler(gmeventfn) { PENDING("the in-game menus"); }
void gmremoveeventhandler(gmeventfn) { PENDING("the in-game menus"); }
FEcontrol * gmnavigate(FEcontrol *, int32_t) { PENDING("the in-game menus"); return {}; }
void gmpointeron() { PENDING("the in-game menus"); }
void gmpointeroff() { PENDING("the in-game menus"); }
int32_t gmlastpointer(int32_t *, int32_t *) { PENDING("the in-game menus"); return {}; }
void gmcapturepointer(FEcontrol *) { PENDING("the in-game menus"); }
void gmreleasepointer() { PENDING("the in-game menus"); }
int32_t gmpointerdelta(int32_t *, int32_t *) { PENDING("the in-game menus"); return {}; }
void gmsethidedelay(int32_t) { PENDING("the in-game menus"); }
int32_t gmsetpointercallback(gmpointerfn) { PENDING("the in-game menus"); return {}; }

FEcontrol *gmalloccontrols(int32_t count, int32_t, int32_t) {
  PENDING("the in-game menus' control arrays");
  if (count <= 0) return nullptr;
  auto *c = static_cast<FEcontrol *>(reservememadr("GMCTRL", count * int32_t(sizeof(FEcontrol)), defaultmemtype));
  if (c != nullptr) memset(static_cast<void *>(c), 0, size_t(count) * sizeof(FEcontrol));
  return c;
}

int32_t gmpointerposition(int32_t *x, int32_t *y) {
  PENDING("the in-game menus' pointer");
  if (x != nullptr) *x = gmkit.pointerx;
  if (y != nullptr) *y = gmkit.pointery;
  return gmkit.pointervisible;
}

int32_t gmpointerengaged() {
  PENDING("the in-game menus' pointer");
  return gmkit.pointerengaged;
}
