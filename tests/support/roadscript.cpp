// Helpers of the front-end road scripts.
#include "roadscript.h"

#include <cstring>

#include "frontend/controls.h"
#include "frontend/menu.h"

FEcontrol *controlat(int32_t x, int32_t y) {
  for (int32_t n = menulayer(); n >= 0; n--) {
    FEcontrol &l = currentmenu->layers[static_cast<size_t>(n)].control;
    if ((l.flags & feenabled) == 0 || l.children == nullptr) continue;
    if (FEcontrol *hit = hittest(l.children, controlchildcount(&l), x, y); hit != nullptr) return hit;
  }
  return nullptr;
}

void pointon(const FEcontrol *c, int32_t *x, int32_t *y) {
  *x = c->boxx + c->boxwidth / 2;
  *y = c->boxy + c->boxheight / 2;
  for (int32_t py = c->boxy; py < c->boxy + c->boxheight; py++) {
    for (int32_t px = c->boxx; px < c->boxx + c->boxwidth; px++) {
      if (controlat(px, py) == c) {
        *x = px;
        *y = py;
        return;
      }
    }
  }
}

FEcontrol *controlwithhelp(const char *text) {
  for (int32_t i = 0; i < menucontrolcount(); i++) {
    FEcontrol *c = &menucontrols()[i];
    if (c->helptext != nullptr && std::strcmp(c->helptext, text) == 0) return c;
  }
  return nullptr;
}
