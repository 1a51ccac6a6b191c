// The animation registry and the animation task.
#include "frontend/animreg.h"

#include "data/crand.h"
#include "errors.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "timer.h"

// Keeps the animated menu elements in a fixed table and advances them from a frame handler. The
// handler is installed with the first registration and removed with the last, so
// numRegisteredAnims has to match the number of occupied slots. On a frame, animtask reads the
// tick count and top layer once and passes the occupied slots to animtaskstep, which moves the
// frame, runs the end callback and marks the control.
std::array<animslot, MAX_ANIMS> animRegistry = {};
int32_t numRegisteredAnims = 0;

namespace {

// A failed check ends the program; false when the abort hook returns.
bool menuassert(bool holds, const char *expression, const char *function, int32_t line) {
  if (holds) return true;
  seterrorcontext("..\\menu.c", function, line);
  abortmessage("Assertion failed: %s, file ..\\menu.c, line %d\n", expression, static_cast<int>(line));
  return false;
}

// Replaces the eight mode bits and keeps the other flags; mode is not masked, so it must fit in
// eight bits.
void setmodebits(GUIelement *e, uint32_t mode) { e->flags = (e->flags & ~(0xFFu << guikindshift)) | (mode << guikindshift); }

}  // namespace

int32_t registeranim(GUIelement *anim, void *item, int32_t page) {
  if (!menuassert(anim && item, "anim && item", "registeranim", __LINE__)) return -1;
  if (!menuassert(numRegisteredAnims < MAX_ANIMS, "numRegisteredAnims < MAX_ANIMS", "registeranim", __LINE__))
    return -1;
  int32_t i = 0;
  while (i < MAX_ANIMS && animRegistry[static_cast<size_t>(i)].anim != nullptr) i++;
  if (!menuassert(i < MAX_ANIMS, "i<MAX_ANIMS", "registeranim", __LINE__)) return -1;
  uint32_t mask = 127;
  if (page != 127) {
    // Page 130 with layer 2 on top gives 1 << 2 = 4, shifted by 2 to 16: layer 4. A layer number
    // above 7 gives an empty mask.
    mask = (page & 127) < 8 ? 1u << (page & 127) : 0u;
    if ((page & 128) != 0) mask <<= menulayer();
  }
  animRegistry[static_cast<size_t>(i)] = {anim, item, static_cast<uint8_t>(mask)};
  if (numRegisteredAnims++ == 0) addframehandler(animtask);
  return i;
}

void setanimpages(int32_t handle, uint8_t mask) {
  const bool valid = handle >= 0 && handle < MAX_ANIMS;
  if (!menuassert(valid && animRegistry[static_cast<size_t>(valid ? handle : 0)].anim, "animRegistry[handle].anim",
                  "setanimpages", __LINE__))
    return;
  animRegistry[static_cast<size_t>(handle)].pages = mask;
}

void unregisteranim(GUIelement *anim) {
  if (!menuassert(numRegisteredAnims > 0, "numRegisteredAnims > 0", "unregisteranim", __LINE__)) return;
  int32_t i = 0;
  while (i < MAX_ANIMS && animRegistry[static_cast<size_t>(i)].anim != anim) i++;
  if (!menuassert(i < MAX_ANIMS, "i<MAX_ANIMS", "unregisteranim", __LINE__)) return;
  animRegistry[static_cast<size_t>(i)] = {};
  if (--numRegisteredAnims == 0) removeframehandler(animtask);
}

void clearanims() {
  animRegistry = {};
  numRegisteredAnims = 0;
  removeframehandler(animtask);
}

void animtaskstep(animslot &slot, uint32_t now, int32_t toplayer) {
  GUIelement *e = slot.anim;
  const uint32_t mode = animmode(e);
  const bool ontop = toplayer >= 0 && toplayer < 8 && (slot.pages & (1u << toplayer)) != 0;
  auto *item = static_cast<FEcontrol *>(slot.item);
  if ((mode & animrunning) != 0 && ontop) {
    if (now - e->anm.laststep < e->anm.ticks) return;
    // Taking now, not laststep plus ticks, means a late call advances one frame and does not catch
    // up.
    e->anm.laststep = now;
    const int32_t count = e->anm.count;
    const int32_t frame = e->anm.frame;
    if (count > 0 && (mode & animrandomorder) != 0) {
      // One frame has no other to go to: it stays.
      if (count > 1) {
        int32_t pick = frame;
        while (pick == frame) pick = crand() % count;
        e->anm.frame = static_cast<uint8_t>(pick);
      }
    } else if (count > 0) {
      const bool backwards = (mode & animbackwards) != 0;
      const int32_t step = backwards ? -1 : 1;
      const int32_t end = backwards ? 0 : count - 1;
      if (frame == end && (mode & animlooping) == 0) {
        // Cleared before the end callback, so that mode bits the callback sets are not overwritten
        // afterwards.
        setmodebits(e, mode & ~animrunning);
        if (e->anm.end != nullptr) e->anm.end(e, slot.item);
      } else {
        // Adding count keeps the dividend from going negative: with five frames, backwards from 0
        // gives (0 + 5 - 1) % 5 = 4.
        e->anm.frame = static_cast<uint8_t>((frame + count + step) % count);
      }
    }
    markcontrol(item);
  } else if ((mode & animrepeating) != 0 && now - e->anm.laststep >= e->tag) {
    e->anm.frame = 0;
    e->anm.laststep = now;
    setmodebits(e, mode | animrunning);
    markcontrol(item);
  }
}

void animtask() {
  const uint32_t now = static_cast<uint32_t>(getticks());
  const int32_t top = menulayer();
  for (animslot &slot : animRegistry)
    if (slot.anim != nullptr) animtaskstep(slot, now, top);
}
