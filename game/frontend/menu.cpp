// The menu framework: the menu context, screen handlers and history, the
// event ring and the mouse translation, pointer routing, dialog layers,
// dragging, the idle callback and the control walks.
#include "frontend/menu.h"

#include <cstring>

#include "data/activate.h"
#include "data/config.h"
#include "engine/gamemem.h"
#include "display.h"
#include "events/fesound.h"
#include "frontend/felook.h"
#include "frontend/guielem.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "createw.h"
#include "mem.h"
#include "startup.h"
#include "systask.h"
#include "timer.h"

// The context in use until another is pushed. Its link is null, so popmenucontext refuses to
// remove it and currentmenu never becomes null that way.
menucontext builtinmenu = {};
menucontext *currentmenu = &builtinmenu;
// A ring whose index names the current screen's entry. An entry with a null handler marks the end,
// so going back stops there.
std::array<menuhistoryentry, menuhistorysize> menuhistory = {};
int32_t menuhistoryindex = 0;
// One slot of the ring is kept free: equal indexes mean empty, and a write index just behind the
// read index means full.
std::array<menuevent, menueventringsize> menuevents = {};
int32_t menueventwrite = 0, menueventread = 0;
menumousestate menumouse = {-1, -1, -1, menurepeatnever, 0, 0, nullptr, 0};
int32_t menulastx = 0, menulasty = 0;
// The display change count that menuprocess last acted on; a different count makes it refill the
// tiles.
int32_t menuseenrepaint = 0;

// clang-format off
const std::array<controlsound, controlsoundclasses> controlsounds = {{
    {-1, 0, 0, -1, -1, -1, -1},  // 0 silent
    {6, 0, 0, 0, -1, -1, -1},    // 1
    {6, 0, 0, 0, -1, 17, -1},    // 2
    {16, 1, 1, 0, -1, -1, -1},   // 3
    {16, 1, 1, 0, -1, 17, -1},   // 4
    {16, 0, 1, -1, 5, -1, -1},   // 5
    {6, 0, 0, 0, -1, -1, -1},    // 6
    {6, 0, 0, 18, -1, -1, -1},   // 7
    {-1, 0, 0, 0, -1, 5, -1},    // 8
    {6, 0, 0, 4, -1, -1, -1},    // 9
    {6, 0, 0, 9, 4, -1, -1},     // 10
    {6, 0, 0, 0, 7, -1, -1},     // 11
    {15, 1, 1, 17, -1, -1, -1},  // 12
    {6, 0, 0, 17, -1, -1, -1},   // 13
    {11, 1, 1, 17, -1, -1, -1},  // 14
    {6, 1, 0, 17, -1, -1, -1},   // 15
    {6, 0, 0, -1, -1, -1, -1},   // 16
    {12, 0, 1, 5, -1, -1, -1},   // 17
    {6, 0, 0, 0, -1, -1, -1},    // 18
    {6, 0, 0, 17, 0, -1, -1},    // 19
    {6, 0, 0, 17, 0, 17, -1},    // 20
}};
// clang-format on

namespace {

// The screen-handler slots' busy word: raised by a writer while it changes
// the slots (everything runs on the main thread, so it is never seen raised).
volatile int32_t screenslotlock = 0;

// Holds the busy word for a scope, so the early returns release it too. It does not nest: a second
// one made while the first lives would spin forever, so the functions that change the screen slots
// must not call each other while holding it.
struct slotlock {
  slotlock() {
    while (screenslotlock != 0) {
    }
    screenslotlock = 1;
  }
  ~slotlock() { screenslotlock = 0; }
  slotlock(const slotlock &) = delete;
  slotlock &operator=(const slotlock &) = delete;
};

// Looks the context up afresh on each call. A reference kept by a caller stays with the old
// context when a handler pushes another, so handlers of a context pushed during menuprocess first
// run on a later pass.
menucontext &ctx() { return *currentmenu; }

// The sounds of a control's class; null above the table (such a class plays nothing).
const controlsound *soundsof(const FEcontrol *c) {
  const uint32_t cls = controlsoundclass(c);
  return cls < controlsoundclasses ? &controlsounds[cls] : nullptr;
}

// A negative id means no sound, which is how the table rows leave an action silent.
void playsound(int32_t id) {
  if (id >= 0) FEsoundplay(id);
}
void stopsound(int32_t id) {
  if (id >= 0) FEsoundstop(id);
}

// Layer 0 is the base screen and the layers above it are dialogs. The index is not checked, so
// callers keep it between 0 and the current layer.
FEcontrol &layercontrol(int32_t n) { return ctx().layers[static_cast<size_t>(n)].control; }

// The due tick itself already counts as reached.
bool reached(int32_t now, int32_t due) { return tickdiff(now, due) >= 0; }

// The pointer layer's buttons (left and right) and position, read afresh.
void readmousestate(int32_t *buttons, int32_t *x, int32_t *y) {
  // The pointer fields are read after this call so that they are current. Masking to two buttons
  // keeps other bits out of the comparison in mouseevents.
  readpointer();
  *buttons = pointer.buttons & (menuleftbutton | menurightbutton);
  *x = pointer.x;
  *y = pointer.y;
}

bool pointeron(FEcontrol *c, int32_t x, int32_t y) {
  const int32_t xy[2] = {x, y};
  return pointerincontrol(c, xy) != 0;
}

// Forgets the children without freeing them. A caller that is done with the controls must call
// freecontrols first, or the pointer to them is lost.
void clearlayer(layerrecord &l) {
  memset(static_cast<void *>(&l.control), 0, sizeof(FEcontrol));
  l.savedfocus = nullptr;
  l.cookie = 0;
  l.close = nullptr;
}

void restartidle() { menumouse.idledeadline = getticks() + menumouse.idleperiod; }

void layoutlayers() {
  for (int32_t n = 0; n <= ctx().layer && n < menulayerrecords; n++) {
    FEcontrol &l = layercontrol(n);
    if (l.children != nullptr) layoutcontrols(l.children, controlchildcount(&l));
  }
}

}  // namespace

// ---- screen handlers and the history ---------------------------------------------

int32_t addscreenhandler(screenhandler fn, menuword a0, menuword a1, menuword a2, menuword a3) {
  // A handler counts as already present when both the function and a0 match; new values of a1 to
  // a3 are then dropped. The result is 0 whether the handler was added, was present or found no
  // room.
  slotlock lock;
  menucontext &m = ctx();
  // An occupied last slot means no room, even with gaps before it. The test also guarantees that
  // last + 1 below stays inside the array.
  if (m.screenhandlers[menuscreenslots - 1] != nullptr) return 0;
  int32_t last = -1;
  for (int32_t i = 0; i < menuscreenslots; i++) {
    if (m.screenhandlers[static_cast<size_t>(i)] == nullptr) continue;
    if (m.screenhandlers[static_cast<size_t>(i)] == fn && m.screenargs[static_cast<size_t>(i)][0] == a0) return 0;
    last = i;
  }
  // The new handler goes behind the last one in use and not into a gap, so handlers run in the
  // order they were added. With slots A, empty, C the next one lands in slot 3.
  const size_t slot = static_cast<size_t>(last + 1);
  m.screenhandlers[slot] = fn;
  m.screenargs[slot] = {a0, a1, a2, a3};
  return 0;
}

// Empties the first matching slot and leaves a gap. The other handlers do not move, so a handler
// may remove itself or another while menuprocess is walking the slots.
void removescreenhandler(screenhandler fn, menuword a0) {
  slotlock lock;
  menucontext &m = ctx();
  for (size_t i = 0; i < menuscreenslots; i++) {
    if (m.screenhandlers[i] == fn && m.screenargs[i][0] == a0) {
      m.screenhandlers[i] = nullptr;
      return;
    }
  }
}

// Unlike removescreenhandler this ignores a0, so it clears the function's entries for all
// arguments.
void removescreenhandlerall(screenhandler fn) {
  slotlock lock;
  menucontext &m = ctx();
  for (size_t i = 0; i < menuscreenslots; i++)
    if (m.screenhandlers[i] == fn) m.screenhandlers[i] = nullptr;
}

// Closes the gaps and keeps the order: A, empty, C becomes A, C, empty. It moves entries between
// slots, so it must not run inside the walk over the handlers; menuprocess calls it last.
void compactscreenhandlers() {
  slotlock lock;
  menucontext &m = ctx();
  size_t to = 0;
  for (size_t i = 0; i < menuscreenslots; i++) {
    if (m.screenhandlers[i] == nullptr) continue;
    // Without this test an entry already in place would be cleared by its own move.
    if (to != i) {
      m.screenhandlers[to] = m.screenhandlers[i];
      m.screenargs[to] = m.screenargs[i];
      m.screenhandlers[i] = nullptr;
      m.screenargs[i] = {};
    }
    to++;
  }
}

// Records the screen in the history and starts its handler. The handler of the screen being left
// is not removed here.
void gotoscreen(screenhandler fn, menuword a0, menuword a1, menuword a2, menuword a3) {
  pushscreen(fn, a0, a1, a2, a3);
  addscreenhandler(fn, a0, a1, a2, a3);
}

void pushscreen(screenhandler fn, menuword a0, menuword a1, menuword a2, menuword a3) {
  // The first push after a clear goes to slot 1, so the empty slot 0 lies below it as the end of
  // the history.
  menuhistoryindex = (menuhistoryindex + 1) % menuhistorysize;
  menuhistory[static_cast<size_t>(menuhistoryindex)] = {fn, {a0, a1, a2, a3}};
  // The slot after the new entry is emptied so that the ring keeps an end marker once it has
  // wrapped. At most menuhistorysize - 1 screens can be remembered; the oldest is given up.
  menuhistory[static_cast<size_t>((menuhistoryindex + 1) % menuhistorysize)] = {};
}

void historyclear() {
  menuhistory = {};
  menuhistoryindex = 0;
}

int32_t popscreen() {
  menuhistoryentry &e = menuhistory[static_cast<size_t>(menuhistoryindex)];
  if (e.handler == nullptr) return 0;
  e = {};
  // Adding the size before subtracting keeps the index from going negative: from slot 0 it moves
  // to the last slot.
  menuhistoryindex = (menuhistoryindex + menuhistorysize - 1) % menuhistorysize;
  return 1;
}

int32_t currentscreen(screenhandler *fn) {
  const menuhistoryentry &e = menuhistory[static_cast<size_t>(menuhistoryindex)];
  if (e.handler == nullptr) return 0;
  // A null fn turns the call into a plain test for a current screen.
  if (fn != nullptr) *fn = e.handler;
  return 1;
}

menuword *screenargs(menuword *a0, menuword *a1, menuword *a2, menuword *a3) {
  menuhistoryentry &e = menuhistory[static_cast<size_t>(menuhistoryindex)];
  if (e.handler == nullptr) return nullptr;
  if (a0 != nullptr) *a0 = e.args[0];
  if (a1 != nullptr) *a1 = e.args[1];
  if (a2 != nullptr) *a2 = e.args[2];
  if (a3 != nullptr) *a3 = e.args[3];
  // The pointer leads into the history entry itself, so a write through it changes the remembered
  // arguments. It must not be kept across a push or pop that may reuse the slot.
  return e.args.data();
}

// Drops the current entry and starts the handler of the one below. That entry is already in the
// history, so addscreenhandler is used and not gotoscreen, which would record it twice. With
// nothing below, the current entry is still dropped and no handler starts.
void stepback() {
  popscreen();
  screenhandler back = nullptr;
  if (currentscreen(&back) == 0 || back == nullptr) return;
  menuword a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  screenargs(&a0, &a1, &a2, &a3);
  addscreenhandler(back, a0, a1, a2, a3);
}

void stepbackfrom(screenhandler fn) {
  screenhandler current = nullptr;
  // Guards against a late or repeated request: if another screen has become current, nothing is
  // popped.
  if (currentscreen(&current) == 0 || current != fn) return;
  stepback();
}

// Only names the target and withdraws a pending leave, so it has to come before menuleave, which
// raises the flag that menuprocess acts on.
void menuleaveto(screenhandler fn) {
  ctx().leave = 0;
  ctx().leaveto = fn;
}

void menuleave() { ctx().leave = 1; }

namespace {

template <typename F, size_t N>
void addto(std::array<F, N> &slots, F fn) {
  // The whole array is searched before a gap is filled; otherwise a function sitting behind a gap
  // would be entered a second time.
  for (F f : slots)
    if (f == fn) return;
  // The first gap is reused, so unlike screen handlers these may run in another order than they
  // were added. When no slot is free the function is not added.
  for (F &f : slots) {
    if (f == nullptr) {
      f = fn;
      return;
    }
  }
}

template <typename F, size_t N>
void removefrom(std::array<F, N> &slots, F fn) {
  for (F &f : slots) {
    if (f == fn) {
      f = nullptr;
      return;
    }
  }
}

}  // namespace

void addeventhandler(menueventhandler fn) { addto(ctx().eventhandlers, fn); }
void addframehandler(menuframehandler fn) { addto(ctx().framehandlers, fn); }
void addpainthandler(menupainthandler fn) { addto(ctx().painthandlers, fn); }
void removeeventhandler(menueventhandler fn) { removefrom(ctx().eventhandlers, fn); }
void removeframehandler(menuframehandler fn) { removefrom(ctx().framehandlers, fn); }
void removepainthandler(menupainthandler fn) { removefrom(ctx().painthandlers, fn); }

// ---- events ------------------------------------------------------------------------

int32_t postmenuevent(int32_t kind, int32_t code, int32_t button, int32_t x, int32_t y) {
  const int32_t next = (menueventwrite + 1) % menueventringsize;
  // On a full ring the new event is refused and the waiting ones are kept.
  if (next == menueventread) return 0;
  menuevents[static_cast<size_t>(menueventwrite)] = {kind, code, button, x, y};
  menueventwrite = next;
  return 1;
}

int32_t getmenuevent(menuevent **event) {
  if (menueventread == menueventwrite) return 0;
  // The pointer leads into the ring, and the slot is released by the next line. Later posts may
  // overwrite it, so a caller that runs handlers must copy the event first.
  if (event != nullptr) *event = &menuevents[static_cast<size_t>(menueventread)];
  menueventread = (menueventread + 1) % menueventringsize;
  return 1;
}

// Turns the polled pointer state into events. Button changes are posted before a move, and a
// repeat is considered only on a pass where no button changed.
void mouseevents() {
  const int32_t now = getticks();
  int32_t buttons = 0, x = 0, y = 0;
  readmousestate(&buttons, &x, &y);
  if (buttons != menumouse.buttons) {
    // The exclusive or keeps just the buttons that flipped. If left is held and right goes down,
    // only the right bit remains and a single press is posted.
    const int32_t changed = buttons ^ menumouse.buttons;
    if ((changed & menuleftbutton) != 0) {
      if ((buttons & menuleftbutton) != 0) {
        postmenuevent(menupointerevent, menupressed, menuleftbutton, x, y);
        menumouse.repeatdue = now + menurepeatfirst;
      } else {
        postmenuevent(menupointerevent, menureleased, menuleftbutton, x, y);
        menumouse.repeatdue = menurepeatnever;
      }
    }
    if ((changed & menurightbutton) != 0) {
      postmenuevent(menupointerevent, (buttons & menurightbutton) != 0 ? menupressed : menureleased, menurightbutton,
                    x, y);
      // A change of the right button also ends the auto-repeat of a held left button.
      menumouse.repeatdue = menurepeatnever;
    }
    menumouse.buttons = buttons;
    restartidle();
  } else if (menumouse.repeatdue != menurepeatnever && reached(now, menumouse.repeatdue)) {
    if ((buttons & menuleftbutton) != 0) {
      postmenuevent(menupointerevent, menurepeat, menuleftbutton, x, y);
      restartidle();
    }
    // Counted from now and not from the missed due tick, so a slow pass gives one repeat and no
    // burst to catch up.
    menumouse.repeatdue = now + menurepeatnext;
  }
  if (x != menumouse.x || y != menumouse.y) {
    // A move carries the mask of held buttons in its button field, whereas a press or release
    // carries the one button that changed.
    postmenuevent(menupointerevent, menumoved, buttons, x, y);
    menumouse.x = x;
    menumouse.y = y;
    restartidle();
  }
}

void setidlecallback(int32_t seconds, menuidlecallback fn) {
  // The period is kept in ticks, 120 to the second: 30 seconds become 3600. The callback fires
  // once; menuprocess clears it before the call.
  menumouse.idleperiod = seconds * 120;
  menumouse.idledeadline = getticks() + menumouse.idleperiod;
  menumouse.idle = fn;
}

void stopmouserepeat() { menumouse.repeatdue = menurepeatnever; }

// The event handler that menushowcontrols and menuopenlayer register; until then pointer events
// reach no control. The codes are tested as bits, and events of other kinds are ignored.
void controlevents(menuevent *e) {
  if (e == nullptr || e->kind != menupointerevent) return;
  if ((e->code & menumoved) != 0) menupointermove(e->button, e->x, e->y);
  if ((e->code & menupressed) != 0) {
    if (e->button == menurightbutton)
      menurightdown(e->x, e->y);
    else
      menuleftdown(e->x, e->y);
  } else if ((e->code & menureleased) != 0) {
    if (e->button == menurightbutton)
      menurightup(e->x, e->y);
    else
      menuleftup(e->x, e->y);
  } else if ((e->code & menurepeat) != 0) {
    menuleftrepeat(e->x, e->y);
  }
}

// Calls the first handlers of the control in the order behaviour, user, look, and joins their
// answers. With handlers at 2 the look is left out. An answer of 0 from all called means that
// nobody dealt with the event, and the control is then marked for redrawing.
int32_t sendcontrol(FEcontrol *control, int32_t code, int32_t handlers) {
  if (control == nullptr) return 0;
  const FEhandler list[3] = {control->behaviour, control->user, control->look};
  int32_t result = 0;
  for (int32_t i = 0; i < handlers && i < 3; i++)
    if (list[i] != nullptr) result |= list[i](control, code);
  if (result == 0) markcontrol(control);
  return result;
}

namespace {

// The old focus gives it up: state normal, no help line, its focus sound
// stopped when its class says so, event 15.
void losefocus() {
  FEcontrol *old = ctx().focus;
  if (old == nullptr) return;
  setcontrolstate(old, fenormal);
  menuhelptext(nullptr);
  const controlsound *s = soundsof(old);
  if (s != nullptr && s->stoponloss != 0) stopsound(s->focus);
  // Cleared before the event goes out, so the control's handlers already see that nothing has the
  // focus.
  ctx().focus = nullptr;
  sendcontrol(old, fefocuslost);
}

// The focus, state, pointer shape and help line are all set before the event is sent, so the
// handlers find them complete.
void takefocus(FEcontrol *c) {
  ctx().focus = c;
  setcontrolstate(c, fefocused);
  setpointerkind(static_cast<int32_t>(controlpointerkind(c)));
  menuhelptext(c->helptext);
  const controlsound *s = soundsof(c);
  if (s != nullptr) playsound(s->focus);
  sendcontrol(c, fefocusgained);
}

}  // namespace

void menupointermove(int32_t buttons, int32_t x, int32_t y) {
  menucontext &m = ctx();
  // Remembered even while a control has captured the pointer: menuleftup tests this position, and
  // the moves posted when screens and layers change reuse it.
  menulastx = x;
  menulasty = y;
  FEcontrol *focus = m.focus;
  // A focus that captures the pointer gets each move without any hit test, so it keeps the focus
  // wherever the pointer goes.
  if (focus != nullptr && (focus->counts & fecapture) != 0) {
    sendcontrol(focus, fepointermoved, 2);
    return;
  }
  FEcontrol *hit = nullptr;
  // Searched from the top layer down. menuopenlayer disables the layer beneath a dialog, so a
  // pointer beside the dialog hits nothing there.
  for (int32_t n = m.layer; n >= 0 && hit == nullptr; n--) {
    FEcontrol &l = layercontrol(n);
    if ((l.flags & feenabled) == 0 || l.children == nullptr) continue;
    hit = hittest(l.children, controlchildcount(&l), x, y);
  }
  // While the left button is held the focus stays put, so sliding off a pressed control does not
  // light up its neighbours.
  if (hit != focus && (buttons & menuleftbutton) == 0) {
    losefocus();
    if (hit != nullptr && controlstate(hit) == fenormal) takefocus(hit);
    if (hit == nullptr) setpointerkind(0);
  }
  // Read again, because the focus may have changed above.
  focus = m.focus;
  // A pressed control the pointer has left drops back to focused, unless its behaviour answers the
  // move and so keeps the press. It remains the focus, so coming back before the release still
  // activates it: menuleftup tests the position and not the pressed state.
  if (focus != nullptr && controlstate(focus) == fepressed) {
    int32_t answered = 0;
    if (focus->behaviour != nullptr) answered = focus->behaviour(focus, fepointermoved);
    if (answered == 0 && !pointeron(focus, x, y)) {
      setcontrolstate(focus, fefocused);
      layoutcontrol(focus);
      markcontrol(focus);
    }
  }
}

// The press goes to the focus that earlier moves chose; no new hit test is made. If the focus is
// not under the point, the press is ignored.
void menuleftdown(int32_t x, int32_t y) {
  FEcontrol *f = ctx().focus;
  if (f == nullptr || !pointeron(f, x, y)) return;
  const controlsound *s = soundsof(f);
  if (s != nullptr) {
    // The focus sound has to be stopped before the press sound starts, as a class may use the same
    // id for both.
    if (s->stoponpress != 0) stopsound(s->focus);
    playsound(s->press);
  }
  setcontrolstate(f, fepressed);
  sendcontrol(f, feleftpressed);
}

void menuleftrepeat(int32_t x, int32_t y) {
  FEcontrol *f = ctx().focus;
  if (f == nullptr || (f->flags & feautorepeat) == 0 || !pointeron(f, x, y)) return;
  const controlsound *s = soundsof(f);
  if (s != nullptr) playsound(s->press);
  sendcontrol(f, feautorepeated);
}

void menuleftup(int32_t, int32_t) {
  FEcontrol *f = ctx().focus;
  // Tested against the last move's position and not the event's own. A capturing control is
  // activated wherever the button is released.
  if (f != nullptr && ((f->counts & fecapture) != 0 || pointeron(f, menulastx, menulasty))) {
    const controlsound *s = soundsof(f);
    if (s != nullptr) playsound(s->release);
    setcontrolstate(f, fefocused);
    sendcontrol(f, feactivate);
    return;
  }
  // Released away from the focus: menupointermove kept the focus fixed while the button was down,
  // so a move is posted to let it pass to whatever is now under the pointer.
  int32_t buttons = 0, x = 0, y = 0;
  readmousestate(&buttons, &x, &y);
  postmenuevent(menupointerevent, menumoved, buttons, x, y);
}

// The right button sends its event without changing the control's state, so the control stays
// focused and not pressed.
void menurightdown(int32_t x, int32_t y) {
  FEcontrol *f = ctx().focus;
  if (f == nullptr || !pointeron(f, x, y)) return;
  const controlsound *s = soundsof(f);
  if (s != nullptr) playsound(s->rightpress);
  sendcontrol(f, ferightpressed);
}

void menurightup(int32_t x, int32_t y) {
  FEcontrol *f = ctx().focus;
  if (f == nullptr || !pointeron(f, x, y)) return;
  const controlsound *s = soundsof(f);
  if (s != nullptr) playsound(s->rightrelease);
  sendcontrol(f, ferightreleased);
}

// ---- one pass ------------------------------------------------------------------

void menuprocess() {
  // One pass runs in a fixed order: repaint check, idle callback, pending leave, input, screen
  // handlers, frame handlers, compaction. Events are handled before the screen handlers, so these
  // see the results of this pass's input.
  menucontext &m = ctx();
  const int32_t changes = displaychangecount.load();
  const int32_t active = appactivecheckfe(config.hardwareacceleration);
  if (changes != menuseenrepaint || active != 0) {
    menuseenrepaint = changes;
    tilesfill(1);
  }
  // Restarts the idle countdown below, so time that has already run does not count towards the
  // callback.
  if (active == 1) menumouse.idlerestart = 1;
  // Idle callback.
  if (menumouse.idlerestart != 0) {
    restartidle();
    menumouse.idlerestart = 0;
  } else if (menumouse.idle != nullptr && reached(getticks(), menumouse.idledeadline) &&
             layercontrol(0).children != nullptr && controlchildcount(&layercontrol(0)) > 0 && m.layer == 0) {
    // Taken out before the call, so that the callback may install a new one with setidlecallback;
    // clearing afterwards would wipe it. The callback needs controls on the base layer and no open
    // dialog. A deadline that passes under a dialog stays due until input restarts it.
    menuidlecallback idle = menumouse.idle;
    menumouse.idle = nullptr;
    idle();
  }
  // Leave.
  if (m.leave != 0) {
    // The target gets the current screen's arguments, or null with an empty history. Both fields
    // are cleared after the call, so a leave the target itself asks for does not remain. A leave
    // without a target is simply dropped.
    screenhandler to = m.leaveto;
    if (to != nullptr) to(screenargs(nullptr, nullptr, nullptr, nullptr));
    m.leaveto = nullptr;
    m.leave = 0;
  }
  mouseevents();
  menuevent *e = nullptr;
  // Runs until the ring is empty, so events posted by the handlers are dealt with in the same
  // pass.
  while (getmenuevent(&e) != 0) {
    const menuevent copy = *e;  // a handler may post further events
    for (size_t i = 0; i < menueventslots; i++) {
      menueventhandler h = m.eventhandlers[i];
      if (h != nullptr) {
        // Each handler gets its own copy, so one that alters the event does not affect the next.
        menuevent pass = copy;
        h(&pass);
      }
    }
  }
  for (size_t i = 0; i < menuscreenslots; i++) {
    // Once a handler asks to leave, the remaining screen handlers are skipped. The leave itself is
    // carried out in the next pass, while the frame handlers still run in this one.
    if (m.leave != 0) break;
    screenhandler h = m.screenhandlers[i];
    if (h != nullptr) h(m.screenargs[i].data());
  }
  for (size_t i = 0; i < menuframeslots; i++) {
    menuframehandler h = m.framehandlers[i];
    if (h != nullptr) h();
  }
  compactscreenhandlers();
}

// ---- controls and layers -----------------------------------------------------------

void menushowcontrols(FEcontrol *controls, int32_t count) {
  menucontext &m = ctx();
  // Clears the records without freeing the controls in them; menuclosecontrols does the freeing.
  for (layerrecord &l : m.layers) clearlayer(l);
  m.focus = nullptr;
  m.drag = nullptr;
  m.layer = 0;
  FEcontrol &base = layercontrol(0);
  base.flags |= fevisible | feenabled;
  setcontrolchildren(&base, controls, count);
  menuhelptext(nullptr);
  // mouseevents posts a move only when the position changes, so this one lets a resting pointer
  // find its control on the new screen.
  postmenuevent(menupointerevent, menumoved, 0, menulastx, menulasty);
  addeventhandler(controlevents);
  // The parents must be linked before the layout, which adds up positions along them.
  linkcontrols(controls, count, nullptr);
  layoutall();
  tilesfill(1);
  // Remembered once, so that setting and removing the key hook stay paired.
  const bool hooked = config.hardwareacceleration != 0;
  if (hooked) setkeyhook(0, nullptr);
  FEsoundplay(10);
  window *back = menubackbuffer;
  if (back != nullptr) {
    // The old picture, the new screen composed off screen, the cross-fade.
    window *snapshot = createwindowadr(back->width, back->height, back->bpp, defaultmemtype);
    alignas(window) uint8_t saved[windowsavesize];
    savewindows(saved);
    // The old picture has to be copied before anything is drawn over the back buffer, as the fade
    // starts from it.
    setcurrentwindow(snapshot);
    fullclip();
    drawshape(back->base, 0, 0);
    restorewindows(saved);
    systemtask(0);
    window *composition = FEcompositionwindow;
    if (composition != nullptr) {
      setcurrentwindow(back);
      fullclip();
      drawshape(composition->base, 0, 0);
      restorewindows(saved);
    }
    systemtask(0);
    // The new screen is painted into the composition window when there is one, and otherwise
    // straight into the back buffer.
    window *target = composition != nullptr ? composition : back;
    menurepaint(target);
    if (appactivecheckfe(config.hardwareacceleration) == 0) FEfade(target, snapshot, 700);
    // The back buffer last received the composition before the repaint, so the finished screen is
    // copied to it again, whether or not the fade ran.
    if (composition != nullptr) {
      setcurrentwindow(back);
      fullclip();
      drawshape(composition->base, 0, 0);
      restorewindows(saved);
    }
    removewindow(snapshot);
  }
  if (hooked) removekeyhook();
  tilesfill(1);
}

// Frees the controls of the base screen and of open dialogs. The dialogs' close callbacks are not
// called, unlike in menucloselayer.
void menuclosecontrols() {
  menucontext &m = ctx();
  for (layerrecord &l : m.layers) {
    if (l.control.children != nullptr) freecontrols(l.control.children, controlchildcount(&l.control));
    clearlayer(l);
  }
  m.focus = nullptr;
  m.drag = nullptr;
  m.dragparent = nullptr;
  menuhelptext(nullptr);
  m.layer = 0;
  layercontrol(0).flags &= ~fevisible;
}

// The return value is 0 whether the layer opened or was refused for missing controls or too many
// dialogs; menulayer tells the two apart.
int32_t menuopenlayer(FEcontrol *controls, int32_t count, int32_t, menuword cookie, menuclosecallback close) {
  menucontext &m = ctx();
  if (controls == nullptr || m.layer >= menumaxdialogs) return 0;
  m.layer++;
  layerrecord &l = m.layers[static_cast<size_t>(m.layer)];
  clearlayer(l);
  setcontrolchildren(&l.control, controls, count);
  l.control.flags |= fevisible | feenabled;
  // Disabling the layer directly beneath is enough, as the ones further down were disabled when
  // their own dialogs opened.
  layercontrol(m.layer - 1).flags &= ~feenabled;
  // Saved before the focus is cleared below, so that menucloselayer can give it back.
  FEcontrol *saved = m.focus;
  l.savedfocus = saved;
  l.cookie = cookie;
  l.close = close;
  menusetfocus(nullptr);
  // menusetfocus leaves the focus alone while the base layer has no controls, so it is cleared
  // here as well.
  m.focus = nullptr;
  addeventhandler(controlevents);
  if (saved != nullptr) {
    setcontrolstate(saved, fenormal);
    markcontrol(saved);
  }
  linkcontrols(controls, count, nullptr);
  layoutcontrols(controls, count);
  tilesfill(1);
  return 0;
}

// Closes the top dialog. The close callback is called twice: with args[3] at 0 while the dialog's
// controls still exist, so their values can be read, and with 1 once they are freed and the layer
// below is enabled again. Null args skip both calls.
void menucloselayer(menuword *args) {
  menucontext &m = ctx();
  if (m.layer <= 0) return;
  layerrecord &l = m.layers[static_cast<size_t>(m.layer)];
  // Copied out because clearlayer wipes the record before the second call.
  menuclosecallback close = l.close;
  const menuword cookie = l.cookie;
  // Read before the callback, which may change args; it is needed below to find the handler entry.
  const menuword key = args != nullptr ? args[0] : 0;
  if (close != nullptr && args != nullptr) {
    args[3] = 0;
    close(cookie, args);
  }
  m.layer--;
  // The focus leaves the dialog before its controls are freed, so it does not point into released
  // memory.
  menusetfocus(l.savedfocus);
  addeventhandler(controlevents);
  postmenuevent(menupointerevent, menumoved, 0, menulastx, menulasty);
  if (l.control.children != nullptr) freecontrols(l.control.children, controlchildcount(&l.control));
  clearlayer(l);
  FEcontrol &below = layercontrol(m.layer);
  if (below.children != nullptr) below.flags |= fevisible | feenabled;
  tilesfill(1);
  // Ends this function's own entry when it was running as a screen handler; otherwise it would
  // close the next dialog down on a later pass.
  removescreenhandler(menucloselayer, key);
  if (close != nullptr && args != nullptr) {
    args[3] = 1;
    close(cookie, args);
  }
}

FEcontrol *menufocus() { return ctx().focus; }

// Sets the focus quietly: no state change, sound or focus event, unlike takefocus. It also gives
// up a drag, even when the base layer has no controls and the focus itself is left as it was.
void menusetfocus(FEcontrol *control) {
  menucontext &m = ctx();
  if (layercontrol(0).children != nullptr) m.focus = control;
  m.drag = nullptr;
  menuhelptext(control != nullptr ? control->helptext : nullptr);
}

FEcontrol *menucontrols() { return layercontrol(0).children; }
int32_t menucontrolcount() { return controlchildcount(&layercontrol(0)); }
// Null when no dialog is open; the base screen's controls are not returned in its place.
FEcontrol *menutopcontrols() { return ctx().layer > 0 ? layercontrol(ctx().layer).children : nullptr; }
int32_t menutopcount() { return ctx().layer > 0 ? controlchildcount(&layercontrol(ctx().layer)) : 0; }
int32_t menulayer() { return ctx().layer; }

// ---- dragging --------------------------------------------------------------------

namespace {

// Marked before and after the shift, so both the area left and the area entered are redrawn.
// Children are shifted by the same amount; their own x and y are relative to the parent and need
// no change.
void shiftboxes(FEcontrol *c, int32_t dx, int32_t dy) {
  markcontrol(c);
  c->boxx = static_cast<int16_t>(c->boxx + dx);
  c->boxy = static_cast<int16_t>(c->boxy + dy);
  markcontrol(c);
  for (int32_t i = 0; i < controlchildcount(c) && c->children != nullptr; i++) shiftboxes(&c->children[i], dx, dy);
}

void postpointermove() {
  int32_t buttons = 0, x = 0, y = 0;
  readmousestate(&buttons, &x, &y);
  postmenuevent(menupointerevent, menumoved, buttons, x, y);
}

}  // namespace

void menudragstart(FEcontrol *control, int32_t x, int32_t y) {
  if (control == nullptr) return;
  menucontext &m = ctx();
  // hittest skips disabled controls, so a search at the pointer finds what lies beneath the
  // dragged one.
  control->flags &= ~feenabled;
  control->counts |= fecapture;
  m.drag = control;
  m.dragparent = control->parent;
  // Without a parent the control's x and y count as screen coordinates for the length of the drag.
  // The layout below must come after this.
  control->parent = nullptr;
  control->x = static_cast<int16_t>(x);
  control->y = static_cast<int16_t>(y);
  layoutcontrols(control, 1);
  control->flags &= ~fevisible;
  postpointermove();
}

void menudragmove(int32_t x, int32_t y) {
  FEcontrol *c = ctx().drag;
  if (c == nullptr) return;
  // The step is worked out before the old position is overwritten; shiftboxes then moves the boxes
  // without a new layout.
  const int32_t dx = x - c->x, dy = y - c->y;
  c->x = static_cast<int16_t>(x);
  c->y = static_cast<int16_t>(y);
  shiftboxes(c, dx, dy);
}

void menudragend(int32_t x, int32_t y) {
  menucontext &m = ctx();
  FEcontrol *c = m.drag;
  if (c == nullptr) return;
  c->x = static_cast<int16_t>(x);
  c->y = static_cast<int16_t>(y);
  c->flags |= fevisible | feenabled;
  c->counts &= ~fecapture;
  // With the parent back, x and y are offsets from it again: a control dropped at x 20 in a
  // top-level parent at 100 lies at 120.
  c->parent = m.dragparent;
  layoutcontrols(c, 1);
  m.drag = nullptr;
  m.dragparent = nullptr;
  postpointermove();
}

// ---- the control walks -----------------------------------------------------------------

void setcontrolchildren(FEcontrol *control, FEcontrol *children, int32_t count) {
  control->children = children;
  // The count shares its word with other bits, which are kept. Null children store a count of 0,
  // whatever was passed.
  control->counts = (control->counts & ~fechildmask) |
                    ((static_cast<uint32_t>(children != nullptr ? count : 0) << fechildshift) & fechildmask);
}

// Adds up the offsets along the parents: a control at (10, 5) in a top-level parent at (100, 50)
// gives (110, 55). The links must be current.
void controlorigin(const FEcontrol *control, int32_t *xy) {
  int32_t x = 0, y = 0;
  for (const FEcontrol *c = control; c != nullptr; c = c->parent) {
    x += c->x;
    y += c->y;
  }
  xy[0] = x;
  xy[1] = y;
}

// Layer records are not linked as parents: their lists are passed with a null parent, so those
// controls are placed in screen coordinates.
void linkcontrols(FEcontrol *list, int32_t count, FEcontrol *parent) {
  if (list == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *c = &list[i];
    c->parent = parent;
    if (c->children != nullptr) linkcontrols(c->children, controlchildcount(c), c);
  }
}

void layoutcontrol(FEcontrol *c) {
  if (c->elements == nullptr || controlelementcount(c) == 0) return;
  int32_t origin[2];
  controlorigin(c, origin);
  // Left, top, right, bottom, started inside out. If no element widens it, right stays below left
  // and the box counts as empty.
  int16_t box[4] = {1000, 1000, 0, 0};
  extentelements(origin[0], origin[1], c->elements, controlelementcount(c), box);
  // Marks the old area before the box changes; the mark at the end covers the new one if the
  // control is visible. A box of 40, 30, 140, 80 gives width 100 and height 50.
  markcontrol(c);
  const bool empty = box[2] <= box[0] || box[3] <= box[1];
  c->boxx = empty ? 0 : box[0];
  c->boxy = empty ? 0 : box[1];
  c->boxheight = static_cast<int16_t>(empty ? 0 : box[3] - box[1]);
  c->boxwidth = static_cast<int16_t>(empty ? 0 : box[2] - box[0]);
  if ((c->flags & fevisible) != 0) markcontrol(c);
}

void layoutcontrols(FEcontrol *list, int32_t count) {
  if (list == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    layoutcontrol(&list[i]);
    if (list[i].children != nullptr) layoutcontrols(list[i].children, controlchildcount(&list[i]));
  }
}

void layoutall() { layoutlayers(); }

void redrawcontrol(FEcontrol *control) {
  if (control != nullptr) markcontrol(control);
}

void redrawcontrols(FEcontrol *list, int32_t count) {
  if (list == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    markcontrol(&list[i]);
    if (list[i].children != nullptr) redrawcontrols(list[i].children, controlchildcount(&list[i]));
  }
}

void showcontrol(FEcontrol *control) {
  // Set before the layout, because layoutcontrol marks the new box only for a visible control.
  control->flags |= fevisible;
  layoutcontrols(control, 1);
}

// The children are marked too, as they vanish with the control. The boxes keep their values.
void hidecontrol(FEcontrol *control) {
  control->flags &= ~fevisible;
  redrawcontrols(control, 1);
}

void enablecontrols(FEcontrol *list, int32_t count) {
  for (int32_t i = 0; list != nullptr && i < count; i++) list[i].flags |= feenabled;
}

// Changes the listed controls and not their children, which hittest no longer reaches through a
// disabled parent.
void disablecontrols(FEcontrol *list, int32_t count) {
  for (int32_t i = 0; list != nullptr && i < count; i++) list[i].flags &= ~feenabled;
}

// Goes backwards, so the later of two overlapping controls wins, and asks the children before
// their parent. A hidden or disabled control takes its whole subtree out of the search.
FEcontrol *hittest(FEcontrol *list, int32_t count, int32_t x, int32_t y) {
  if (list == nullptr) return nullptr;
  for (int32_t i = count - 1; i >= 0; i--) {
    FEcontrol *c = &list[i];
    if ((c->flags & (fevisible | feenabled)) != (fevisible | feenabled)) continue;
    if (c->children != nullptr) {
      FEcontrol *child = hittest(c->children, controlchildcount(c), x, y);
      if (child != nullptr) return child;
    }
    if (c->elements == nullptr) continue;
    int32_t origin[2];
    controlorigin(c, origin);
    if (hitelements(origin[0], origin[1], c->elements, controlelementcount(c), x, y) != 0) return c;
  }
  return nullptr;
}

// The control's own flags are not tested, so a disabled or hidden one can still contain the point
// through its elements. Its children do have to be visible and enabled.
int32_t pointerincontrol(FEcontrol *control, const int32_t *xy) {
  if (control == nullptr) return 0;
  if (control->children != nullptr && hittest(control->children, controlchildcount(control), xy[0], xy[1]) != nullptr)
    return 1;
  if (control->elements == nullptr) return 0;
  int32_t origin[2];
  controlorigin(control, origin);
  return hitelements(origin[0], origin[1], control->elements, controlelementcount(control), xy[0], xy[1]) != 0;
}

void freecontrols(FEcontrol *list, int32_t count) {
  if (list == nullptr) return;
  menucontext &m = ctx();
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *c = &list[i];
    // The context lets go of the control before its memory goes, so neither the focus nor the drag
    // is left dangling.
    if (c == m.focus) {
      setcontrolstate(c, fenormal);
      m.focus = nullptr;
      menuhelptext(nullptr);
    }
    if (c == m.drag) {
      m.drag = nullptr;
      m.dragparent = nullptr;
    }
    // Children go first, and the link to them is cleared, so destroy finds a control without
    // children.
    if (c->children != nullptr) {
      freecontrols(c->children, controlchildcount(c));
      c->children = nullptr;
      c->counts &= ~fechildmask;
    }
    if (c->destroy != nullptr) c->destroy(c);
    if (c->elements != nullptr) {
      freeelements(c->elements, controlelementcount(c));
      c->elements = nullptr;
    }
  }
  // Only the first control carries the owner mark, set by allocwidgets. Lists without it are
  // emptied, but their memory stays with whoever provided it. The block is released whole, so list
  // must be its first control.
  if ((list[0].flags & feowner) != 0) {
    list[0].flags &= ~feowner;
    purgememadr(list);
  }
}

FEcontrol *allocwidgets(int32_t count, uint32_t memtype) {
  if (count <= 0) return nullptr;
  const int32_t size = count * static_cast<int32_t>(sizeof(FEcontrol));
  auto *list = static_cast<FEcontrol *>(reservegamemem("widgets", size, memtype));
  if (list == nullptr) return nullptr;
  // Zeroed controls have no children, elements or handlers, so a partly filled list can be handed
  // to freecontrols.
  memset(static_cast<void *>(list), 0, static_cast<size_t>(size));
  list[0].flags |= feowner;
  return list;
}

// ---- the context stack ------------------------------------------------------------

void pushmenucontext(menucontext *context) {
  if (context == nullptr) return;
  menucontext *old = currentmenu;
  currentmenu = context;
  clearmenucontext();
  // Set after the clearing, which would otherwise keep the link the context had before.
  currentmenu->link = old;
}

int32_t popmenucontext() {
  menucontext *link = currentmenu->link;
  if (link == nullptr) return 0;
  // The context below was not touched meanwhile, so its layers, focus and handlers carry on as
  // they were. The popped one keeps its content but no longer points down the stack.
  currentmenu->link = nullptr;
  currentmenu = link;
  return 1;
}

void clearmenucontext() {
  // Saved over the reset, since losing it would cut off the contexts below. The controls in the
  // layers are forgotten and not freed.
  menucontext *link = currentmenu->link;
  for (layerrecord &l : currentmenu->layers) clearlayer(l);
  *currentmenu = menucontext{};
  currentmenu->link = link;
}

void resetmenuframework() {
  builtinmenu = menucontext{};
  currentmenu = &builtinmenu;
  historyclear();
  menuevents = {};
  menueventwrite = menueventread = 0;
  menumouse = {-1, -1, -1, menurepeatnever, 0, 0, nullptr, 0};
  menulastx = menulasty = 0;
  // Takes the present count, so the next pass does not mistake earlier display changes for a new
  // one.
  menuseenrepaint = displaychangecount.load();
  screenslotlock = 0;
}
