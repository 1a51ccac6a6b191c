// The in-game menu layers: hooks, pages, focus, sub-lists and the deferred
// page changes.  Input (keys, pointer events, motion) and navigation live in
// ingamenav.cpp.
#include "frontend/ingame.h"

#include <cstring>

#include "engine/ctrl.h"
#include "engine/gamemem.h"
#include "events/gsndsfx.h"
#include "frontend/gamectrl.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "mem.h"
#include "pending.h"

// Index 0 is the home side and 1 the away side. Sub-lists and the event handler use layer 0 only.
std::array<gmlayer, 2> gmlayers{};
gmlayer *const gmlayerptr = gmlayers.data();
gmpointerstate gmpointer{};
int32_t gmbusy = 0;
int32_t (*gmplaysound)(int32_t slot, int32_t sound) = GSNDplay;
gmkitart gmkit{};

namespace {

// The page root's words: the texture group the page is drawn with and its
// panel number.
struct rootwords {
  int32_t texgroup;
  int32_t panel;
};

// Any side other than 0 means the away layer, so an odd value cannot index outside the array.
gmlayer &layerof(int32_t side) { return gmlayers[side == 0 ? 0 : 1]; }

// The first root's child pointer is the only sign that a page is bound. Freeing the roots clears
// it, and that is how a layer becomes empty.
bool haspage(const gmlayer &l) { return l.roots[0].children != nullptr; }

void setchildren(FEcontrol *root, FEcontrol *controls, int32_t count) {
  root->children = controls;
  // Only the count field is replaced; the other bits of the word, such as the side bit, survive. A
  // count too large for the field loses its upper bits.
  root->counts = (root->counts & ~fechildmask) | ((uint32_t(count) << fechildshift) & fechildmask);
}

// The busy word: a plain counter; on the one game thread it is never found set.
struct busyguard {
  busyguard() { gmbusy++; }
  ~busyguard() { gmbusy--; }
  busyguard(const busyguard &) = delete;
  busyguard &operator=(const busyguard &) = delete;
};

// Sets the away bit through the whole tree. gmredraw reads it later to find a control's layer
// without being told the side.
void markside(FEcontrol *controls, int32_t count) {
  if (controls == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *c = &controls[i];
    c->counts |= gmsidebit;
    markside(c->children, controlchildcount(c));
  }
}

void marklist(FEcontrol *controls, int32_t count) {
  if (controls == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    controls[i].flags |= feredraw;
    marklist(controls[i].children, controlchildcount(&controls[i]));
  }
}

void drawtree(FEcontrol *controls, int32_t count, int32_t x, int32_t y, bool all) {
  if (controls == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *c = &controls[i];
    // A hidden control hides its whole subtree. Its redraw flag is kept, so a request made while
    // it was hidden is met once it is visible.
    if ((c->flags & fevisible) == 0) continue;
    // Positions are relative to the parent and add up on the way down: a root at 10, 10, a control
    // at 5, 0 and its child at 2, 3 draw the child at 17, 13.
    const int32_t cx = x + c->x, cy = y + c->y;
    if (all || (c->flags & feredraw) != 0) {
      // An element the kit's whole-page pass cannot follow ends it.
      if (all && !gamepasstracks(c->elements, controlelementcount(c))) gamepassend();
      drawelements(cx, cy, c->elements, controlelementcount(c), controlstate(c));
      c->flags &= ~feredraw;
    }
    // Children are visited even when the parent was not redrawn, since each carries its own flag.
    // A redrawn parent does not force its children; marklist has to mark them.
    drawtree(c->children, controlchildcount(c), cx, cy, all);
  }
}

void closedlayer(int32_t side, int32_t state) {
  if (state != 1) return;
  gmlayer &l = layerof(side);
  // The root records are freed like ordinary controls, from the page up to the open sub-lists:
  // depth 2 takes roots 0, 1 and 2. They carry no owner flag, so their children go but the array
  // inside the layer is not purged.
  gmfreecontrols(l.roots.data(), l.depth + 1);
  l.depth = 0;
  l.focus = nullptr;
  l.keyfocus = nullptr;
}

}  // namespace

// ---- hooks ------------------------------------------------------------------------

void gmaddhook(gmhookfn fn, int32_t key, int32_t value, int32_t data, int32_t side) {
  if (fn == nullptr) return;
  gmlayer &l = layerof(side);
  busyguard busy;
  int32_t next = 0;
  for (int32_t i = 0; i < gmhookcount; i++) {
    if (l.hookfn[size_t(i)] == nullptr) continue;
    // A hook is identified by function and key together. Adding the same pair again is ignored,
    // and the value and data of the first one stay.
    if (l.hookfn[size_t(i)] == fn && l.hookargs[size_t(i)].key == key) return;
    // The new hook goes behind the last used slot, not into a gap, so hooks run in the order they
    // were added. With slots 0 and 2 in use it takes 3; gap 1 is regained by gmcompacthooks.
    next = i + 1;
  }
  if (next >= gmhookcount) return;  // the last slot is taken
  l.hookfn[size_t(next)] = fn;
  l.hookargs[size_t(next)] = gmhookargs{key, value, data, side};
}

void gmremovehook(int32_t side, gmhookfn fn, int32_t key) {
  gmlayer &l = layerof(side);
  busyguard busy;
  for (int32_t i = 0; i < gmhookcount; i++) {
    if (l.hookfn[size_t(i)] == fn && l.hookargs[size_t(i)].key == key) {
      // The slot is emptied and nothing moves up, so a hook can remove itself or another during
      // gmrunhooks without the loop skipping one.
      l.hookfn[size_t(i)] = nullptr;
      return;
    }
  }
}

void gmremovehooks(int32_t side, gmhookfn fn) {
  gmlayer &l = layerof(side);
  busyguard busy;
  for (int32_t i = 0; i < gmhookcount; i++)
    if (l.hookfn[size_t(i)] == fn) l.hookfn[size_t(i)] = nullptr;
}

// The hooks of a layer in slot order, held back once a hook asks to leave;
// then the deferred leave and next-page callbacks.
void gmrunhooks(int32_t side) {
  gmlayer &l = layerof(side);
  for (int32_t i = 0; i < gmhookcount && l.leavepending == 0; i++) {
    gmhookfn fn = l.hookfn[size_t(i)];
    // The hook gets its stored record, not a copy, so whatever it changes there is still changed
    // on its next run.
    if (fn != nullptr) fn(&l.hookargs[size_t(i)]);
  }
  if (l.leavepending != 0) {
    // Function and arguments are copied and the request cleared before the call, so the callback
    // can set up a new leave without having it wiped afterwards.
    gmhookfn fn = l.leavefn;
    gmhookargs args = l.leaveargs;
    l.leavefn = nullptr;
    l.leavepending = 0;
    if (fn != nullptr) fn(&args);
  }
  // Tested after the leave callback has run, so a next page requested by that callback is opened
  // in this same call.
  if (l.nextpending != 0) {
    gmhookfn fn = l.nextfn;
    gmhookargs args = l.nextargs;
    l.nextfn = nullptr;
    l.nextpending = 0;
    if (fn != nullptr) fn(&args);
  }
}

// Closes the gaps and keeps the order: A, empty, B becomes A, B. The room gained lies at the end,
// the only place where gmaddhook looks for it.
void gmcompacthooks(int32_t side) {
  gmlayer &l = layerof(side);
  busyguard busy;
  int32_t to = 0;
  for (int32_t i = 0; i < gmhookcount; i++) {
    if (l.hookfn[size_t(i)] == nullptr) continue;
    if (i != to) {
      l.hookfn[size_t(to)] = l.hookfn[size_t(i)];
      l.hookargs[size_t(to)] = l.hookargs[size_t(i)];
      l.hookfn[size_t(i)] = nullptr;
    }
    to++;
  }
}

void gmreset() {
  gmclear();
  gmpointer.captured = 0;
}

// Forgets everything in both layers without freeing it: pages, sub-lists, hooks and focus. Pages
// should be released before this.
void gmclear() {
  gmpointer.holder = nullptr;
  for (gmlayer &l : gmlayers) {
    memset(static_cast<void *>(&l), 0, sizeof l);
    // The panel is set to -1 because zero counts as a valid panel number in the tests made on
    // gmpanel.
    rootwords w{0, -1};
    writekind(&l.roots[0], w);
  }
}

// ---- pages ------------------------------------------------------------------------

FEcontrol *gmalloccontrols(int32_t count, int32_t memflags, int32_t side) {
  if (count <= 0) return nullptr;
  const int32_t size = count * int32_t(sizeof(FEcontrol));
  auto *c = static_cast<FEcontrol *>(reservegamemem("", size, uint32_t(memflags)));
  if (c == nullptr) return nullptr;
  memset(static_cast<void *>(c), 0, size_t(size));
  // Only the first record is flagged. gmfreecontrols looks there to learn that the array is a
  // memory block it has to purge.
  c[0].flags |= feowner;
  if (side == 1)
    for (int32_t i = 0; i < count; i++) c[i].counts |= gmsidebit;
  return c;
}

void gmbindpage(FEcontrol *controls, int32_t count, int32_t side, int32_t texgroup) {
  gmlayer &l = layerof(side);
  // The old roots are wiped, not freed, so a page still bound here has to be released first.
  for (FEcontrol &r : l.roots) memset(static_cast<void *>(&r), 0, sizeof r);
  l.sublists = {};
  l.depth = 0;
  FEcontrol *root = &l.roots[0];
  setchildren(root, controls, count);
  root->flags |= fevisible | feenabled;
  // No panel until the page binds one.
  writekind(root, rootwords{texgroup, -1});
  l.focus = nullptr;
  l.keyfocus = nullptr;
  // The controls' constructors clear their records, so the side bit is set
  // here on the whole tree of an away page.
  if (side == 1) markside(controls, count);
  // The handler is a single slot shared by both sides; binding the second page just stores the
  // same function again.
  gmseteventhandler(gmhandleevent);
  if (!haspage(layerof(side == 0 ? 1 : 0))) ctrlflush();
}

void gmbindpanel(int32_t side, int32_t panel) {
  FEcontrol *root = &layerof(side).roots[0];
  // Read, changed and written back as a whole, so the texture group set by gmbindpage is kept.
  rootwords w = readkind<rootwords>(root);
  w.panel = panel;
  writekind(root, w);
}

// Gives -1 both for a layer without a page and for a page without a panel; callers treat 0 and
// above as a panel.
int32_t gmpanel(int32_t side) {
  const gmlayer &l = layerof(side);
  if (!haspage(l)) return -1;
  return readkind<rootwords>(&l.roots[0]).panel;
}

void gmdrawpage(int32_t mode, int32_t side) {
  gmlayer &l = layerof(side);
  if (!haspage(l)) return;
  GRsettexture(readkind<rootwords>(&l.roots[0]).texgroup);
  // Bit 0 of the mode draws every visible control. Without it only those marked for redraw are
  // drawn.
  const bool all = (mode & 1) != 0;
  if (all) gamepassbegin();
  // Goes from the page upwards, so an open sub-list is painted over the page and over the lists
  // below it.
  for (int32_t r = 0; r <= l.depth && r < gmrootcount; r++) {
    FEcontrol *root = &l.roots[size_t(r)];
    if ((root->flags & fevisible) == 0) continue;
    drawtree(root->children, controlchildcount(root), root->x, root->y, all);
  }
  if (all) gamepassend();
}

// Draws nothing itself: it marks this one control, without its children, and notifies the panel.
// Without a panel the mark simply waits for the next gmdrawpage.
void gmredraw(FEcontrol *control) {
  if (control == nullptr) return;
  control->flags |= feredraw;
  const int32_t side = (control->counts & gmsidebit) != 0 ? 1 : 0;
  const int32_t panel = gmpanel(side);
  if (panel >= 0) GRsetpanelvalue(panel, side);
}

void gmredrawlist(FEcontrol *controls, int32_t count) {
  if (controls == nullptr || count <= 0) return;
  marklist(controls, count);
  // The first control speaks for the whole array, so the array must belong to one layer.
  const int32_t side = (controls[0].counts & gmsidebit) != 0 ? 1 : 0;
  const int32_t panel = gmpanel(side);
  if (panel >= 0) GRsetpanelvalue(panel, side);
}

// Neither this nor gmhidecontrol asks for a redraw; the caller does that when the change should
// appear.
void gmshowcontrol(FEcontrol *control) {
  if (control != nullptr) control->flags |= fevisible | feenabled;
}

void gmhidecontrol(FEcontrol *control) {
  if (control != nullptr) control->flags &= ~(fevisible | feenabled);
}

void gmreleasepage(int32_t side) {
  const int32_t panel = gmpanel(side);
  if (haspage(layerof(side)) && panel >= 0) {
    // The panel is no longer the page's: a close run at once (no closing
    // motion) frees the controls before this returns.
    gmbindpanel(side, -1);
    GRreleasepanel(panel);
  }
  // The event handler serves both sides, so it is removed only when the other layer has no page
  // either.
  if (!haspage(layerof(side == 0 ? 1 : 0))) {
    gmremoveeventhandler(gmhandleevent);
    ctrlflush();
  }
}

void gmhomeclosed(int32_t state) { closedlayer(0, state); }
void gmawayclosed(int32_t state) { closedlayer(1, state); }

// For each control the order is focus, children, destroy callback, elements; the array itself goes
// last. The callback can therefore still use the control's elements, but no longer its children.
void gmfreecontrols(FEcontrol *controls, int32_t count) {
  if (controls == nullptr || count <= 0) return;
  gmlayer &home = gmlayers[0], &away = gmlayers[1];
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *c = &controls[i];
    // Focus pointers are dropped while the control is still valid, otherwise the next focus change
    // would write into freed memory. The home layer drops both of its pointers when either one
    // matches.
    if (c == home.focus || c == home.keyfocus) {
      setcontrolstate(c, fenormal);
      home.focus = nullptr;
      home.keyfocus = nullptr;
    } else if (c == away.focus) {
      setcontrolstate(c, fenormal);
      away.focus = nullptr;
    }
    if (c == gmpointer.holder) gmpointer.holder = nullptr;
    if (c->children != nullptr) {
      gmfreecontrols(c->children, controlchildcount(c));
      // Gone: the destructor must not free them again.
      setchildren(c, nullptr, 0);
    }
    if (c->destroy != nullptr) c->destroy(c);
    if (c->elements != nullptr) {
      freeelements(c->elements, controlelementcount(c));
      c->elements = nullptr;
    }
  }
  // Arrays without the flag are not purged; closedlayer relies on this for the roots.
  if ((controls[0].flags & feowner) != 0) {
    controls[0].flags &= ~feowner;
    purgememadr(controls);
  }
}

void gmsetfocus(FEcontrol *control, int32_t side) {
  gmlayer &l = layerof(side);
  if (!haspage(l)) return;
  // The old focus is reset before the new one is set, so giving the focus to the control that
  // already has it still ends in the focused state. A null control just clears the focus.
  if (l.focus != nullptr) setcontrolstate(l.focus, fenormal);
  // On the home side the key focus follows the focus. The away side keeps none.
  if (side == 0) {
    if (l.keyfocus != nullptr) setcontrolstate(l.keyfocus, fenormal);
    l.keyfocus = control;
  } else {
    l.keyfocus = nullptr;
  }
  l.focus = control;
  if (control != nullptr) setcontrolstate(control, fefocused);
}

// Resets the old key focus but does not highlight the new one; the caller sets its state if it
// should show.
void gmsetkeyfocus(FEcontrol *control, int32_t side) {
  gmlayer &l = layerof(side);
  if (l.keyfocus != nullptr) setcontrolstate(l.keyfocus, fenormal);
  l.keyfocus = control;
}

FEcontrol *gmgetfocus(int32_t side) {
  const gmlayer &l = layerof(side);
  if (side != 0) return l.focus;
  // The home side falls back to the key focus when nothing has the focus; the away side reports
  // its focus alone.
  return l.focus != nullptr ? l.focus : l.keyfocus;
}

void gmsetpage(FEcontrol *controls, int32_t count, int32_t side) {
  gmlayer &l = layerof(side);
  // Setting the array already in place changes nothing, not even the count or the focus. Otherwise
  // the old array is only unhooked, neither freed nor reset to its normal state.
  if (l.roots[0].children == controls) return;
  setchildren(&l.roots[0], controls, count);
  l.focus = nullptr;
  l.keyfocus = nullptr;
}

FEcontrol *gmpagecontrols(int32_t side) { return layerof(side).roots[0].children; }
int32_t gmpagecount(int32_t side) { return controlchildcount(&layerof(side).roots[0]); }

FEcontrol *gmsublistcontrols(int32_t side) {
  const gmlayer &l = layerof(side);
  return l.depth > 0 ? l.roots[size_t(l.depth)].children : nullptr;
}

int32_t gmsublistcount(int32_t side) {
  const gmlayer &l = layerof(side);
  return l.depth > 0 ? controlchildcount(&l.roots[size_t(l.depth)]) : 0;
}

int32_t gmsublistdepth(int32_t side) { return layerof(side).depth; }

void gmsendevent(FEcontrol *control, int32_t event) {
  if (control == nullptr) return;
  int32_t handled = 0;
  // Both handlers run, the control's own behaviour first, even if that one has handled the event.
  // Only when both return 0 is the control redrawn here, so a handler that returns anything else
  // must ask for its own redraw.
  if (control->behaviour != nullptr) handled |= control->behaviour(control, event);
  if (control->user != nullptr) handled |= control->user(control, event);
  if (handled == 0) gmredraw(control);
}

// ---- deferred page changes ----------------------------------------------------------

void gmsetleave(gmhookfn fn, const gmhookargs *args) {
  gmlayer &l = layerof(args != nullptr ? args->side : 0);
  l.leavefn = fn;
  l.leaveargs = args != nullptr ? *args : gmhookargs{};
  // Installing a callback withdraws a leave already requested, so gmleave has to come after this
  // call. Null arguments select the home layer.
  l.leavepending = 0;
}

// Only raises a flag, so a hook can ask to leave while its page is in use; gmrunhooks acts on it
// once the hook has returned.
void gmleave(int32_t side) { layerof(side).leavepending = 1; }
void gmclearleave(int32_t side) { layerof(side).leavefn = nullptr; }

void gmsetnext(gmhookfn fn, int32_t key, int32_t value, int32_t data, int32_t side) {
  gmlayer &l = layerof(side);
  l.nextfn = fn;
  l.nextargs = gmhookargs{key, value, data, side};
}

void gmgonext(int32_t side) {
  gmlayer &l = layerof(side);
  // Ignored without a callback, unlike gmleave, whose flag holds back the remaining hooks of a
  // pass even when no leave callback is set.
  if (l.nextfn != nullptr) l.nextpending = 1;
}

// ---- sub-lists ------------------------------------------------------------------------

void gmpushsublist(FEcontrol *controls, int32_t count, FEcontrol *initial, FEcontrol *opener, gmsublistfn callback) {
  gmlayer &l = gmlayers[0];
  // At full depth nothing happens, and the controls remain the caller's to free.
  if (l.depth >= gmmaxdepth) return;
  FEcontrol *below = &l.roots[size_t(l.depth)];
  l.depth++;
  FEcontrol *root = &l.roots[size_t(l.depth)];
  memset(static_cast<void *>(root), 0, sizeof *root);
  setchildren(root, controls, count);
  root->flags |= fevisible | feenabled | gmgroupflag;
  // The key focus must be saved before it is replaced below, as gmpopsublist returns to it. Root 0
  // is the page, so the first sub-list uses entry 1.
  l.sublists[size_t(l.depth)] = gmsublistwords{l.keyfocus, opener, callback};
  // The list below is disabled but stays visible, so gmdrawpage goes on drawing it under the new
  // one.
  below->flags &= ~feenabled;
  if (l.keyfocus != nullptr) setcontrolstate(l.keyfocus, fenormal);
  l.focus = initial;
  l.keyfocus = initial;
  if (initial != nullptr) setcontrolstate(initial, fefocused);
  gmredrawlist(controls, count);
}

// Shaped as a hook so that it can close a list from gmrunhooks. The callback runs twice, with side
// 0 while the list still exists and with side 1 once it is gone.
void gmpopsublist(gmhookargs *record) {
  gmlayer &l = gmlayers[0];
  if (l.depth <= 0 || record == nullptr) return;
  // The slot's record may be reused by hooks the callback adds.
  gmhookargs args = *record;
  // The words and the root pointer are fetched before the depth drops, because both belong to the
  // list being closed.
  const gmsublistwords words = l.sublists[size_t(l.depth)];
  FEcontrol *root = &l.roots[size_t(l.depth)];
  args.side = 0;
  if (words.callback != nullptr) words.callback(words.opener, &args);
  l.depth--;
  // The focus leaves the list before its controls are freed. Were it still inside, gmfreecontrols
  // would clear the focus and key focus, and the saved control would not get them back.
  if (l.focus != nullptr) setcontrolstate(l.focus, fenormal);
  l.focus = words.saved;
  l.keyfocus = words.saved;
  if (words.saved != nullptr) setcontrolstate(words.saved, fefocused);
  gmfreecontrols(root->children, controlchildcount(root));
  memset(static_cast<void *>(root), 0, sizeof *root);
  // The depth has already been lowered, so depth + 1 is the entry of the list just closed.
  l.sublists[size_t(l.depth + 1)] = gmsublistwords{};
  FEcontrol *below = &l.roots[size_t(l.depth)];
  // Undoes the disabling done by gmpushsublist, unless that root has lost its controls in the
  // meantime.
  if (below->children != nullptr) below->flags |= fevisible | feenabled;
  gmremovehook(0, gmpopsublist, record->key);
  // The list was painted over the page, so the page's controls are marked with all their children
  // to cover it.
  gmredrawlist(l.roots[0].children, controlchildcount(&l.roots[0]));
  args.side = 1;
  if (words.callback != nullptr) words.callback(words.opener, &args);
}

// ---- event handler ----------------------------------------------------------------------

void gmseteventhandler(gmeventfn fn) { gmlayers[0].eventhandler = fn; }

void gmremoveeventhandler(gmeventfn fn) {
  // Clears the slot only if it still holds this function, so a handler installed later by someone
  // else stays in place.
  if (gmlayers[0].eventhandler == fn) gmlayers[0].eventhandler = nullptr;
}
