// The side menus during play.
#include "frontend/sidemenu.h"

#include "frontend/ingame.h"
#include "pending.h"

sidemenustate sidemenu{};

uint8_t pendinglinepages() { PENDING("the in-game menus"); return {}; }
void setpendinglinepage(int32_t, int32_t) { PENDING("the in-game menus"); }
void gmopenonbutton(int32_t) { PENDING("the in-game menus"); }
void gmopen(gmhookargs *) { PENDING("the in-game menus"); }
void gmcloseline(gmhookargs *) { PENDING("the in-game menus"); }
void gmlinechange(int32_t) { PENDING("the in-game menus"); }
void gmclosehome(int32_t) { PENDING("the in-game menus"); }
void gmcloseaway(int32_t) { PENDING("the in-game menus"); }
void gmcloseall() { PENDING("the in-game menus"); }
void gmopenstrategy(gmhookargs *) { PENDING("the in-game menus"); }
void gmclosestrategy(gmhookargs *) { PENDING("the in-game menus"); }
void gmopenspecial(gmhookargs *) { PENDING("the in-game menus"); }
void gmclosespecial(gmhookargs *) { PENDING("the in-game menus"); }
int32_t gmstrategycategory(int32_t) { PENDING("the in-game menus"); return {}; }
int32_t gmstrategyvalue(int32_t, int32_t) { PENDING("the in-game menus"); return {}; }
int32_t gmhomeopen() { PENDING("the in-game menus"); return {}; }
int32_t gmawayopen() { PENDING("the in-game menus"); return {}; }
