// Drag and drop: draggable items, drop targets and the drag in progress.
#include "frontend/dragdrop.h"

#include <cstring>

#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"

// Shared by the whole drag: dragitem fills it, and finddroptarget reads the group and pointer
// position from it instead of taking them as arguments.
dragstate drag = {};

namespace {

// The drop point is two int16 values at the end of the kind bytes, while dragdata sits at the
// start.
constexpr size_t droppointat = sizeof(FEcontrol::kind) - 4;

void putdrag(FEcontrol *item, const dragdata &d) { memcpy(item->kind, &d, sizeof d); }

uint32_t groupof(const FEcontrol *c) { return (c->counts & fedraggroupmask) >> fedraggroupshift; }

void setpointer(FEcontrol *c, uint32_t kind) {
  c->flags = (c->flags & ~fepointermask) | ((kind << fepointershift) & fepointermask);
}

// Tells a target on its user handler.
void tell(FEcontrol *target, int32_t event) {
  if (target != nullptr && target->user != nullptr) target->user(target, event);
}

FEcontrol *targetunderpointer() { return finddroptarget(drag.list, drag.count, 0, 0); }

}  // namespace

// Copied out with memcpy because kind is raw storage; changes to the copy need putdrag to reach
// the control.
dragdata dragof(const FEcontrol *item) {
  dragdata d;
  memcpy(&d, item->kind, sizeof d);
  return d;
}

void makedraggable(FEcontrol *control, int32_t group, int32_t grabx, int32_t graby) {
  control->tag = fetagdrg;
  control->behaviour = dragitem;
  setpointer(control, dragpointer);
  control->counts = (control->counts & ~(fecapture | fedraggroupmask)) | fedraggable |
                    ((uint32_t(group) << fedraggroupshift) & fedraggroupmask);
  // The flag makes dragitem work out a new grab offset at each press; without it the offset given
  // here stays fixed.
  if (grabx == 0 && graby == 0)
    control->flags |= fekindflag;
  else
    control->flags &= ~fekindflag;
  // Read first so that the home position already stored survives the write back.
  dragdata d = dragof(control);
  d.grabx = int16_t(grabx);
  d.graby = int16_t(graby);
  putdrag(control, d);
}

void makedroptarget(FEcontrol *control, int32_t group, int32_t dropx, int32_t dropy) {
  control->counts = (control->counts & 0x00FFFFFFu) | fedroptarget |
                    ((uint32_t(group) << fedraggroupshift) & fedraggroupmask);
  const int16_t point[2] = {int16_t(dropx), int16_t(dropy)};
  memcpy(control->kind + droppointat, point, sizeof point);
}

void makedroptarget0(FEcontrol *control, int32_t group) { makedroptarget(control, group, 0, 0); }

void droppoint(const FEcontrol *target, int32_t *x, int32_t *y) {
  int16_t point[2];
  memcpy(point, target->kind + droppointat, sizeof point);
  if (x != nullptr) *x = point[0];
  if (y != nullptr) *y = point[1];
}

FEcontrol *draggeditem() { return drag.item; }

FEcontrol *finddroptarget(FEcontrol *controls, int32_t count, int32_t x, int32_t y) {
  if (controls == nullptr) return nullptr;
  // Backwards, so that where controls overlap the later one in the list wins.
  for (int32_t i = count - 1; i >= 0; i--) {
    FEcontrol *c = &controls[i];
    // Skips the control's children too, as they are searched further down.
    if ((c->counts & fescrolledout) != 0) continue;
    // Positions add up through the parents: a child at (10, 5) in a parent at (100, 50) is tested
    // at (110, 55).
    const int32_t ox = x + c->x, oy = y + c->y;
    if (c->children != nullptr) {
      if (FEcontrol *found = finddroptarget(c->children, controlchildcount(c), ox, oy)) return found;
    }
    if ((c->counts & fedroptarget) != 0 && groupof(c) == drag.group && c->elements != nullptr &&
        hitelements(ox, oy, c->elements, controlelementcount(c), drag.x, drag.y) != 0)
      return c;
  }
  return nullptr;
}

int32_t dragitem(FEcontrol *control, int32_t event) {
  int32_t buttons = 0;
  getpointer(&buttons, &drag.x, &drag.y);
  if (event == feleftpressed) {
    if (menulayer() > 0) {
      drag.list = menutopcontrols();
      drag.count = menutopcount();
    } else {
      drag.list = menucontrols();
      drag.count = menucontrolcount();
    }
    // Must be set before the search below, which matches targets against it.
    drag.group = groupof(control);
    tell(targetunderpointer(), fedragstarts);
    dragdata d = dragof(control);
    d.homex = control->x;
    d.homey = control->y;
    // Left null even when a target lies under the press, so the first move over that target still
    // sends it fedragentered.
    drag.target = nullptr;
    // With the pointer at x 130 and the origin at 100, grabx is 30 and the drag starts at 130 - 30
    // = 100, so the item doesn't jump.
    if ((control->flags & fekindflag) != 0) {
      int32_t origin[2];
      controlorigin(control, origin);
      d.grabx = int16_t(drag.x - origin[0]);
      d.graby = int16_t(drag.y - origin[1]);
    }
    putdrag(control, d);
    menudragstart(control, drag.x - d.grabx, drag.y - d.graby);
    drag.item = control;
    setpointerkind(draggingpointer);
  } else if (event == fepointermoved && drag.item == control) {
    const dragdata d = dragof(control);
    menudragmove(drag.x - d.grabx, drag.y - d.graby);
    FEcontrol *under = targetunderpointer();
    // Handlers hear changes of target, not every move; the old one is told before the new, and
    // tell ignores a null on either side.
    if (under != drag.target) {
      tell(drag.target, fedragleft);
      tell(under, fedragentered);
      drag.target = under;
    }
  } else if (event == feactivate && drag.item == control) {
    // Searched again because the release may be at another place than the last move. A target
    // first found here hears fedropped without fedragentered.
    FEcontrol *under = targetunderpointer();
    if (drag.target != nullptr && drag.target != under) tell(drag.target, fedragleft);
    if (under != nullptr) {
      int32_t dx = 0, dy = 0;
      droppoint(under, &dx, &dy);
      menudragend(under->x + dx, under->y + dy);
      tell(under, fedropped);
    } else {
      const dragdata d = dragof(control);
      menudragend(d.homex, d.homey);
    }
    // Cleared after the handlers have run, so a fedropped handler can still call draggeditem to
    // learn what landed.
    drag.item = nullptr;
    drag.target = nullptr;
    setpointerkind(int32_t(controlpointerkind(control)));
  }
  return 0;
}

void resetdrag() { drag = dragstate{}; }
