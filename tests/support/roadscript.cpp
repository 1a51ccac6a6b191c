// Helpers of the front-end road scripts.
#include "roadscript.h"

#include <cmath>
#include <cstring>

#include "ai/faceoffs.h"
#include "engine/actors.h"
#include "engine/pass.h"
#include "engine/staterng.h"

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

bool roadliveplay() { return !playstopped() && contactenabled() && currentstate(puckactor) == bs_pnorm; }

void roadshootpuck(int32_t side) {
  actor &p = *puckactor;
  clearpassrequest();  // a pass under way no longer carries the puck
  const bool plus = (actors[size_t(side * 6)].flags & af_attackplus) != 0;
  const float g = float(rink.goalline);
  p.holder = -1;
  p.fx = 0.0f;
  p.fy = 0.0f;
  p.fz = plus ? g - 30.0f : -(g - 30.0f);
  p.prevfx = p.fx;
  p.prevfy = p.fy;
  p.prevfz = p.fz;
  p.fvy = 0.0f;
  p.speed = 40.0f;
  p.heading = int16_t(plus ? 0 : -0x8000);
  p.fvx = 0.0f;
  p.fvz = plus ? 40.0f : -40.0f;
  p.x = 0;
  p.y = 0;
  p.z = int32_t(p.fz);
  // Nobody stands in the way or takes the puck on its short way in: players
  // near the goal mouth step aside and nobody may pick the puck up for a
  // moment.
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    a.countdown = 10;
    if (std::fabs(a.fx) < 400.0f && std::fabs(std::fabs(a.fz) - g) < 400.0f) {
      a.fx = a.fx < 0.0f ? -600.0f : 600.0f;
      a.x = int32_t(a.fx);
      a.prevfx = a.fx;
    }
  }
}
