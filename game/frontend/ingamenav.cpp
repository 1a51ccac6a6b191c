// The in-game menu layers' input: the per-frame step, the event handler,
// keyboard navigation and the pointer.
#include <cstring>

#include "engine/ctrl.h"
#include "engine/replay.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "mouse.h"
#include "present/director.h"
#include "timer.h"

namespace {

constexpr int32_t presssound = 0, movesound = 1;

// The cast to unsigned lets tick differences wrap around; the hide test in gmprocess depends on
// that.
uint32_t now() { return uint32_t(timerticks.load()); }

bool selectable(const FEcontrol *c) { return (c->flags & feenabled) != 0; }

// Both handlers; nonzero when either handled the event.
int32_t sendboth(FEcontrol *c, int32_t event) {
  // Both handlers run even when the first has handled the event, and their results are or'ed.
  // gmnavigate reads a nonzero result as "key used up", sendredraw as "no redraw needed".
  int32_t handled = 0;
  if (c->behaviour != nullptr) handled |= c->behaviour(c, event);
  if (c->user != nullptr) handled |= c->user(c, event);
  return handled;
}

void sendredraw(FEcontrol *c, int32_t event) {
  if (sendboth(c, event) == 0) gmredraw(c);
}

// Accepts null, so callers can pass a layer's focus or keyboard focus without testing it first.
void tostate(FEcontrol *c, uint32_t state) {
  if (c == nullptr) return;
  setcontrolstate(c, state);
  gmredraw(c);
}

// A control's position relative to its page: found by walking the layer's
// roots, as controls do not all carry parent links.
bool findin(const FEcontrol *controls, int32_t count, const FEcontrol *target, int32_t x, int32_t y, int32_t *outx,
            int32_t *outy) {
  if (controls == nullptr) return false;
  for (int32_t i = 0; i < count; i++) {
    const FEcontrol *c = &controls[i];
    // Positions add up on the way down: a root at x 100 with a child at 20 and a grandchild at 5
    // puts the grandchild at 125. The outputs are written just on a match.
    const int32_t cx = x + c->x, cy = y + c->y;
    if (c == target) {
      *outx = cx;
      *outy = cy;
      return true;
    }
    if (findin(c->children, controlchildcount(c), target, cx, cy, outx, outy)) return true;
  }
  return false;
}

// Searches both layers, each from its page up to its top sub-list. A control found in neither gets
// its own unshifted x and y and the result false, which over() ignores, so such a control is
// hit-tested as if its parent stood at 0,0.
bool absposition(const FEcontrol *c, int32_t *x, int32_t *y) {
  for (const gmlayer &l : gmlayers)
    for (int32_t r = 0; r <= l.depth && r < gmrootcount; r++) {
      const FEcontrol *root = &l.roots[size_t(r)];
      if (findin(root->children, controlchildcount(root), c, root->x, root->y, x, y)) return true;
    }
  *x = c->x;
  *y = c->y;
  return false;
}

bool over(FEcontrol *c, int32_t px, int32_t py) {
  if (c == nullptr) return false;
  int32_t x = 0, y = 0;
  absposition(c, &x, &y);
  return hitelements(x, y, c->elements, controlelementcount(c), px, py) != 0;
}

// The page's selectable controls from the last to the first, children
// before their control.
FEcontrol *hitpage(FEcontrol *controls, int32_t count, int32_t x, int32_t y, int32_t px, int32_t py) {
  if (controls == nullptr) return nullptr;
  for (int32_t i = count - 1; i >= 0; i--) {
    FEcontrol *c = &controls[i];
    // An unselectable control is skipped together with its children, so disabling a container
    // takes its whole subtree out of the pointer's reach.
    if (!selectable(c)) continue;
    const int32_t cx = x + c->x, cy = y + c->y;
    // Children are tried before the control's own elements and without requiring a hit on them, so
    // a child may lie outside its parent's shape and still be found.
    if (FEcontrol *k = hitpage(c->children, controlchildcount(c), cx, cy, px, py)) return k;
    if (hitelements(cx, cy, c->elements, controlelementcount(c), px, py) != 0) return c;
  }
  return nullptr;
}

void callhandler(int32_t code, int32_t argument, int32_t x, int32_t y) {
  gmeventfn handler = gmlayers[0].eventhandler;
  if (handler == nullptr) return;
  // The four words match what gmhandleevent reads: code, button, x, y. Menu keys pass zeros for
  // the last three.
  const int32_t event[4] = {code, argument, x, y};
  handler(event);
}

// Input seen: 1 when it showed an auto-hidden pointer again.
int32_t gmpointeractivity() {
  gmpointer.lastactivity = now();
  if (gmpointer.hidden == 0) return 0;
  gmpointer.hidden = 0;
  if (gmpointer.engaged != 0) cursoron();
  if (gmpointer.callback != nullptr) gmpointer.callback(1);
  return 1;
}

void gmautohidepointer() {
  if (gmpointer.captured != 0) return;
  gmpointer.hidden = 1;
  // The engaged flag stays as it is, so when the pointer shows again it still drives the menu
  // without a new takeover.
  if (gmpointer.engaged != 0) cursoroff();
  if (gmpointer.callback != nullptr) gmpointer.callback(0);
}

// The codes shift between handler and control: key code 12 comes here and leaves as gmevkeypressed
// (20), while code 13 goes to gmkeyrelease and leaves as gmevactivate (12). A control thus acts on
// the release, not on the press.
void gmkeypress(FEcontrol *c) {
  if (c == nullptr) return;
  gmplaysound(1, presssound);
  setcontrolstate(c, fepressed);
  sendredraw(c, gmevkeypressed);
}

void gmkeyrelease(FEcontrol *c) {
  if (c == nullptr) return;
  setcontrolstate(c, fefocused);
  sendredraw(c, gmevactivate);
}

void gmpassevent(FEcontrol *c, int32_t code) {
  if (c != nullptr) sendboth(c, code);
}

void gmpointermove(int32_t x, int32_t y) {
  gmlayer &l = gmlayers[0];
  gmpointer.lastx = x;
  gmpointer.lasty = y;
  // While the focused control holds the capture bit it gets every move and the hover search below
  // is skipped, so a dragged slider keeps its focus when the pointer slips off it.
  if (l.focus != nullptr && (l.focus->counts & fecapture) != 0) {
    sendboth(l.focus, gmevpointermoved);
    return;
  }
  if (l.focus == nullptr || !over(l.focus, x, y)) {
    if (FEcontrol *old = l.focus) {
      setcontrolstate(old, fenormal);
      sendredraw(old, gmevfocuslost);
    }
    // Cleared before the search, so the layer is left without a focus when the pointer is over
    // nothing selectable.
    l.focus = nullptr;
    FEcontrol *found = nullptr;
    // The top sub-list is searched first and the page last. A root that is not selectable is
    // passed over with everything on it.
    for (int32_t r = l.depth; r >= 0 && found == nullptr; r--) {
      FEcontrol *root = &l.roots[size_t(r)];
      if (!selectable(root)) continue;
      found = hitpage(root->children, controlchildcount(root), root->x, root->y, x, y);
    }
    // Just a control in the normal state takes the focus; one found in another state leaves the
    // focus null.
    if (found != nullptr && controlstate(found) == fenormal) {
      l.focus = found;
      setcontrolstate(found, fefocused);
      const bool linked = found->links[0] != nullptr || found->links[1] != nullptr || found->links[2] != nullptr ||
                          found->links[3] != nullptr;
      // Keyboard memory follows the pointer just to controls with a navigation link, so the arrow
      // keys have somewhere to go from there. Controls marked gmnokeymemory leave the old memory
      // in place.
      if (linked && (found->counts & gmnokeymemory) == 0) l.keyfocus = found;
      sendredraw(found, gmevfocusgained);
    }
  }
  FEcontrol *f = l.focus;
  if (f != nullptr && controlstate(f) == fepressed) {
    // Here the event goes to the behaviour handler alone, not to the user handler. A nonzero
    // result keeps the control pressed.
    const int32_t handled = f->behaviour != nullptr ? f->behaviour(f, gmevpointermoved) : 0;
    if (handled == 0 && !over(f, x, y)) tostate(f, fefocused);
  }
}

void gmpointerpress(int32_t x, int32_t y) {
  gmpointer.lastx = x;
  gmpointer.lasty = y;
  // No hit test is made here: the press goes to the control that earlier motion gave the focus.
  // With no focus it is dropped.
  FEcontrol *f = gmlayers[0].focus;
  if (f == nullptr) return;
  if (selectable(f)) gmplaysound(1, presssound);
  setcontrolstate(f, fepressed);
  sendredraw(f, gmevbuttonpressed);
}

void gmpointerrelease() {
  FEcontrol *f = gmlayers[0].focus;
  if (f == nullptr) return;
  setcontrolstate(f, fefocused);
  sendredraw(f, gmevactivate);
}

// The first pointer input while the keys drive: the pointer takes over.
void engagefromevent() {
  gmlayer &l = gmlayers[0];
  // The keyboard's control loses its highlight unless it is also the focus; otherwise two controls
  // would look focused. The focus itself is kept, unlike in engagefrommotion.
  if (l.keyfocus != nullptr && l.keyfocus != l.focus) tostate(l.keyfocus, fenormal);
  cursoron();
  gmpointer.engaged = 1;
  if (l.focus != nullptr) tostate(l.focus, fefocused);
}

void engagefrommotion() {
  gmlayer &l = gmlayers[0];
  tostate(l.keyfocus, fenormal);
  tostate(l.focus, fenormal);
  // With the focus cleared, the next motion that is passed on searches the page afresh. The
  // keyboard focus pointer is kept, so the keys can resume from it.
  l.focus = nullptr;
  cursoron();
  gmpointer.engaged = 1;
}

// Step 3 of the frame: one pointer source.  True when an event went to the
// handler.
bool pointerinput() {
  ctrlevent ev{};
  // A queued event wins over the polled position, so a frame handles one or the other. The event
  // that makes the pointer take over is used up by that and does not reach the handler.
  if (ctrlgetevent(&ev) != 0) {
    bool passed = false;
    if (gmpointeractivity() == 0 && gmlayers[0].eventhandler != nullptr) {
      if (gmpointer.engaged == 0) {
        engagefromevent();
      } else {
        callhandler(ev.code, ev.button, ev.x, ev.y);
        passed = true;
      }
    }
    gmpointer.buttons = ev.button;
    gmpointer.x = ev.x;
    gmpointer.y = ev.y;
    return passed;
  }
  int32_t buttons = 0, x = 0, y = 0;
  getmouse(&buttons, &x, &y);
  if (gmpointer.captured == 0) {
    // A pointer at rest is no input: returning before gmpointeractivity leaves the activity time
    // alone, so the hide delay can run out.
    if (x == gmpointer.x && y == gmpointer.y) return false;
    bool passed = false;
    if (gmpointeractivity() == 0) {
      if (gmpointer.engaged == 0) {
        // Only engages: the motion itself is not passed on.
        engagefrommotion();
      } else if (gmlayers[0].eventhandler != nullptr) {
        callhandler(gmevmotion, buttons, x, y);
        passed = true;
      }
    }
    gmpointer.buttons = buttons;
    gmpointer.x = x;
    gmpointer.y = y;
    return passed;
  }
  if (x != gmpointer.centrex || y != gmpointer.centrey) {
    // The offset from the centre is added up and the pointer put back, so a drag is not stopped by
    // the screen edge. With the centre at 320,240 a reading of 330,236 adds 10 and -4.
    gmpointer.capturedx += x - gmpointer.centrex;
    gmpointer.capturedy += y - gmpointer.centrey;
    setmousexy(gmpointer.centrex, gmpointer.centrey);
    if (FEcontrol *f = gmlayers[0].focus) sendboth(f, gmevcapturemoved);
  }
  return false;
}

// Step 4: one menu key.
void keyinput(bool pointerpassed) {
  int32_t key = 0;
  if (ctrlgetkey(&key) == 0) return;
  if (gmpointeractivity() != 0) return;  // it only showed the pointer
  gmlayer &l = gmlayers[0];
  if (gmpointer.mode != 0 && gmpointer.engaged != 0) {
    FEcontrol *f = l.focus;
    if (f != nullptr) {
      if (gmpointer.captured != 0) {
        // Sent before the release, while gmpointerdelta still hands out the motion gathered so
        // far.
        sendboth(f, gmevcaptureended);
        gmreleasepointer();
      }
      tostate(f, fenormal);
    }
    cursoroff();
    gmpointer.engaged = 0;
    FEcontrol *k = l.keyfocus;
    if (k != nullptr) tostate(k, fefocused);
    l.focus = k;
    // The key that takes over from the pointer normally just moves the highlight back to the
    // keyboard's control. It acts at once when that control already had the focus, unless a
    // pointer event was already passed on this frame.
    if (k == f && !pointerpassed) callhandler(key, 0, 0, 0);
    return;
  }
  callhandler(key, 0, 0, 0);
}

FEcontrol *skipunselectable(FEcontrol *c, int32_t direction) {
  // A ring of controls none of which is selectable ends the walk.
  for (int32_t steps = 0; c != nullptr && !selectable(c); steps++) {
    if (steps > 4096) return nullptr;
    c = c->links[direction];
  }
  return c;
}

// Entering a group: its selectable child nearest the side of entry.
FEcontrol *entergroup(FEcontrol *c, int32_t direction) {
  // Loops because the child chosen may itself be a group. A group with no selectable child makes
  // the result null, and the move fails.
  for (int32_t depth = 0; c != nullptr && (c->flags & gmgroupflag) != 0; depth++) {
    if (depth > 64) return nullptr;
    FEcontrol *best = nullptr;
    for (int32_t i = 0; i < controlchildcount(c); i++) {
      FEcontrol *k = &c->children[i];
      if (!selectable(k)) continue;
      if (best == nullptr) {
        best = k;
        continue;
      }
      switch (direction) {
        // y grows downwards, so entering upwards picks the largest y. The comparisons are strict,
        // so the earlier child wins a tie: with y values 10, 40, 40 the second child is taken.
        case 0: if (k->y > best->y) best = k; break;  // up: the lowest
        case 1: if (k->x < best->x) best = k; break;                        // right: the leftmost
        case 2: if (k->y < best->y) best = k; break;                        // down: the highest
        default: if (k->x > best->x) best = k; break;                       // left: the rightmost
      }
    }
    c = best;
  }
  return c;
}

}  // namespace

// ---- the frame ------------------------------------------------------------------------

void gmprocess() {
  if (pauseactive() != 0 && replayplayback == 0) directorupdate(timerticks.load());
  // The signed difference stays right when the tick counter wraps. With the last activity at 1000
  // and a delay of 300 the pointer hides from tick 1301 on.
  if (gmpointer.hidden == 0 && gmpointer.hidedelay != 0 &&
      int32_t(now() - (gmpointer.lastactivity + gmpointer.hidedelay)) > 0)
    gmautohidepointer();
  bool pointerpassed = false;
  if (gmpointer.mode != 0) {
    // Runs before keyinput, which needs to know whether a pointer event already reached the
    // handler this frame.
    pointerpassed = pointerinput();
    if (gmpointer.engaged != 0 && gmpointer.hidden == 0) cursorpass(gmpointer.x);
  }
  keyinput(pointerpassed);
  gmrunhooks(0);
  gmrunhooks(1);
  // Compaction waits until the hooks of both layers have run, so slots do not shift while a hook
  // may still add or remove entries on either side.
  gmcompacthooks(0);
  gmcompacthooks(1);
}

// ---- the event handler ------------------------------------------------------------------

void gmhandleevent(const int32_t *event) {
  if (event == nullptr) return;
  gmlayer &home = gmlayers[0], &away = gmlayers[1];
  const int32_t code = event[0];
  if (code >= 0 && code <= 3) {
    if (FEcontrol *c = gmnavigate(home.keyfocus, code)) {
      // The keys drive both pointers together; the focus is set too so that gmgetfocus and the
      // pointer code agree with the keyboard.
      home.keyfocus = c;
      home.focus = c;
    }
  } else if ((code >= 4 && code <= 11) || code == 18 || (code >= 33 && code <= 41)) {
    gmpassevent(home.keyfocus, code);
  } else if (code == 12) {
    gmkeypress(home.keyfocus);
  } else if (code == 13) {
    gmkeyrelease(home.keyfocus);
  } else if (code >= 26 && code <= 29) {
    // The away side has no keyboard memory and moves its focus directly. Its codes map onto the
    // same directions: 28 becomes 2, down.
    if (FEcontrol *c = gmnavigate(away.focus, code - 26)) away.focus = c;
  } else if (code == 30) {
    gmkeypress(away.focus);
  } else if (code == 31) {
    gmkeyrelease(away.focus);
  } else if (code == 32) {
    gmpassevent(away.focus, gmevback);
  } else if (code >= 42 && code <= 50) {
    gmpassevent(away.focus, code);
  } else if (code >= gmevmotion && code <= gmevbuttonreleased) {
    if (gmpointer.mode == 0 || gmpointer.engaged == 0) return;
    int32_t x = 0, y = 0;
    // Control positions are relative to the panel, so the event's position is converted before any
    // hit test.
    GRpanelpoint(gmpanel(0), event[2], event[3], &x, &y);
    FEcontrol *f = home.focus;
    if (code == gmevmotion) {
      gmpointermove(x, y);
    } else if (code == gmevbuttonpressed) {
      // Button 2 goes to the focused control just when the pointer is over it, and changes neither
      // its state nor the focus.
      if (event[1] == 2) {
        if (over(f, x, y)) sendboth(f, gmevsecondpressed);
      } else {
        gmpointerpress(x, y);
      }
    } else {
      if (event[1] == 2) {
        if (over(f, x, y)) sendboth(f, gmevsecondreleased);
      } else {
        gmpointerrelease();
      }
    }
  }
}

FEcontrol *gmnavigate(FEcontrol *from, int32_t direction) {
  if (from == nullptr || direction < 0 || direction > 3) return nullptr;
  // The control sees the direction first; a nonzero result means it used the key itself, as a
  // value control may, and the focus stays.
  if (sendboth(from, direction) != 0) return nullptr;
  FEcontrol *found = skipunselectable(from->links[direction], direction);
  // When the control's own link leads nowhere selectable, the parents' links in the same direction
  // are tried, innermost first.
  for (FEcontrol *p = from->parent; found == nullptr && p != nullptr; p = p->parent)
    found = skipunselectable(p->links[direction], direction);
  found = entergroup(found, direction);
  if (found == nullptr) return nullptr;
  gmplaysound(1, movesound);
  // Nothing has changed state before this point, so a failed move leaves the highlight alone. The
  // old control is reset before the new one is set, so a link back to the same control still ends
  // focused.
  setcontrolstate(from, fenormal);
  sendredraw(from, gmevfocuslost);
  setcontrolstate(found, fefocused);
  sendredraw(found, gmevfocusgained);
  return found;
}

// ---- the pointer ------------------------------------------------------------------------

void gmpointeron() {
  gmpointer.mode = 1;
  gmpointer.centrex = displaywidth.load() / 2;
  gmpointer.centrey = displayheight.load() / 2;
  // The pointer is enabled but not yet in charge: the first pointer input engages it. The hide
  // delay and callback are reset here too, so they have to be set after this call.
  gmpointer.engaged = 0;
  gmpointer.hidden = 0;
  gmpointer.hidedelay = 0;
  gmpointer.callback = nullptr;
  gmpointer.lastactivity = now();
}

void gmpointeroff() {
  gmpointer.mode = 0;
  gmpointer.engaged = 0;
  gmpointer.captured = 0;
  gmpointer.hidden = 0;
  gmpointer.hidedelay = 0;
  gmpointer.callback = nullptr;
  // Without clearing the bit the control would go on swallowing pointer moves in gmpointermove
  // after the pointer is turned on again.
  if (gmpointer.holder != nullptr) gmpointer.holder->counts &= ~fecapture;
  gmpointer.holder = nullptr;
  cursoroff();
}

int32_t gmpointerengaged() { return gmpointer.engaged; }

int32_t gmpointerposition(int32_t *x, int32_t *y) {
  const bool shows = gmpointer.mode != 0 && gmpointer.engaged != 0 && gmpointer.hidden == 0;
  const int32_t px = !shows ? 0 : gmpointer.captured != 0 ? gmpointer.lastx : gmpointer.x;
  const int32_t py = !shows ? 0 : gmpointer.captured != 0 ? gmpointer.lasty : gmpointer.y;
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
  return shows ? 1 : 0;
}

int32_t gmlastpointer(int32_t *x, int32_t *y) {
  const bool on = gmpointer.mode != 0 && gmpointer.engaged != 0;
  if (x != nullptr) *x = on ? gmpointer.lastx : 0;
  if (y != nullptr) *y = on ? gmpointer.lasty : 0;
  return on ? 1 : 0;
}

void gmcapturepointer(FEcontrol *control) {
  // Refused while the keys drive or while the pointer is already held at the centre.
  if (gmpointer.engaged == 0 || gmpointer.mode == 0 || gmpointer.captured != 0) return;
  if (control != nullptr) {
    // Held at the centre the pointer could not drag the control: it keeps
    // moving and the control receives its motion.
    if (gmpointer.holder != nullptr) gmpointer.holder->counts &= ~fecapture;
    control->counts |= fecapture;
    gmpointer.holder = control;
    return;
  }
  gmpointer.capturedx = 0;
  gmpointer.capturedy = 0;
  gmpointer.captured = 1;
  // Starting at the centre means the first reading measures motion since the capture, not the
  // distance from the old position.
  setmousexy(gmpointer.centrex, gmpointer.centrey);
}

void gmreleasepointer() {
  if (gmpointer.holder != nullptr) {
    gmpointer.holder->counts &= ~fecapture;
    gmpointer.holder = nullptr;
    // A control's capture left the pointer free to move, so there is no position to restore.
    if (gmpointer.captured == 0) return;
  }
  gmpointer.captured = 0;
  setmousexy(gmpointer.lastx, gmpointer.lasty);
}

int32_t gmpointerdelta(int32_t *dx, int32_t *dy) {
  const bool on = gmpointer.captured != 0;
  if (dx != nullptr) *dx = on ? gmpointer.capturedx : 0;
  if (dy != nullptr) *dy = on ? gmpointer.capturedy : 0;
  if (!on) return 0;
  // Reading uses up the motion, so each call returns what was gathered since the last one. The
  // result is 1 during a capture even when nothing moved.
  gmpointer.capturedx = 0;
  gmpointer.capturedy = 0;
  return 1;
}

void gmsethidedelay(int32_t ms) {
  int32_t rate = timerrunning.load();
  if (rate <= 0) rate = 100;
  // Converted at the timer rate of this moment: 3000 ms at 100 ticks a second gives 300 ticks. The
  // 64-bit product cannot overflow. A delay shorter than one tick, such as 5 ms at that rate,
  // rounds down to 0 and turns hiding off.
  gmpointer.hidedelay = ms > 0 ? uint32_t(int64_t(ms) * rate / 1000) : 0;
}

int32_t gmsetpointercallback(gmpointerfn fn) {
  // During a capture the old callback stays and 0 tells the caller so.
  if (gmpointer.captured != 0) return 0;
  gmpointer.callback = fn;
  return 1;
}
