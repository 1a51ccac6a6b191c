// Drag and drop: any control can be made a draggable item ("DRG") or a drop
// target.  A left press on an item picks it up, the menu framework draws it
// apart while it follows the pointer, and the release lands it on the drop
// point of a target of its drag group under the pointer, or sends it home.
// Targets hear 25 when a drag starts over them, 23 and 24 as the item enters
// and leaves them, and 22 when it is dropped on them.
#pragma once

#include <cstdint>

#include "frontend/controls.h"

// A draggable item's kind data.
struct dragdata {
  int16_t homex, homey;  // where the item returns when dropped on nothing
  int16_t grabx, graby;  // the pointer's offset inside the item
};
dragdata dragof(const FEcontrol *item);

// The drag in progress (one at a time).
struct dragstate {
  FEcontrol *item;
  FEcontrol *target;  // the target under the item, or null
  uint32_t group;
  FEcontrol *list;  // the controls searched for targets
  int32_t count;
  int32_t x, y;  // the pointer as last read
};
extern dragstate drag;

constexpr int32_t dragpointer = 3, draggingpointer = 4;

// Group 0-63; with grab (0, 0) the item is held where the pointer takes it.
void makedraggable(FEcontrol *control, int32_t group, int32_t grabx, int32_t graby);
// The drop point is relative to the target's position; the last four bytes
// of its kind data hold it.
void makedroptarget(FEcontrol *control, int32_t group, int32_t dropx, int32_t dropy);
void makedroptarget0(FEcontrol *control, int32_t group);
void droppoint(const FEcontrol *target, int32_t *x, int32_t *y);

FEcontrol *draggeditem();
// The top-most target of the drag group under the pointer among count
// controls whose parent's origin is (x, y).
FEcontrol *finddroptarget(FEcontrol *controls, int32_t count, int32_t x, int32_t y);
// The draggable item's behaviour handler.
int32_t dragitem(FEcontrol *control, int32_t event);

// No drag in progress (tests).
void resetdrag();
