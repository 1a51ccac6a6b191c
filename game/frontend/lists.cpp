// List controls and labels.
#include "frontend/lists.h"

#include <algorithm>
#include <cstring>

#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "mem.h"

namespace {

// Both label makers end here: the label is a control with one text element, so the setters below
// need only touch element 0. The feenabled flag is cleared after initcontrol, so that call cannot
// put it back.
void labelin(FEcontrol *control, const char *text, int32_t font, int32_t alignment, int32_t x, int32_t y,
             int32_t fitwidth) {
  initcontrol(control, x, y, 1, nullptr);
  control->flags &= ~feenabled;
  inittext(&control->elements[0], guialllayers, 1, alignment, 0, 0, text, font, 0xFFFFFFFFu, fitwidth, 0);
}

// Gives null for a null control, for one without an element array and for one with no elements.
// The setters test this result, so calling them on such a control does nothing.
GUIelement *labeltext(FEcontrol *control) {
  return control != nullptr && control->elements != nullptr && controlelementcount(control) > 0
             ? &control->elements[0]
             : nullptr;
}

}  // namespace

void makelabel(FEcontrol *control, const char *text, int32_t alignment, int32_t x, int32_t y, int32_t fitwidth) {
  labelin(control, text, 0, alignment, x, y, fitwidth);
}

void makelabel1(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t fitwidth) {
  labelin(control, text, 1, 0, x, y, fitwidth);
}

void setlabeltext(FEcontrol *control, const char *text) {
  if (GUIelement *e = labeltext(control)) e->txt.text = text;
}

// The font number is kept in a byte, so it has to lie in 0 to 255; 256 would become 0.
void setlabelfont(FEcontrol *control, int32_t font) {
  if (GUIelement *e = labeltext(control)) e->txt.font = static_cast<uint8_t>(font);
}

void setlabelcolour(FEcontrol *control, uint32_t colour) {
  if (GUIelement *e = labeltext(control)) e->txt.colour = colour;
}

// ---- scroll list -------------------------------------------------------------------

namespace {

// The counterpart of scrolllistof. The list's data is read and written whole, so a changed copy
// has no effect until it is put back here.
void putlist(FEcontrol *list, const scrolllistdata &d) { writekind(list, d); }

// Items first ... first + visible - 1 shown (enabled unless unavailable),
// the others hidden, disabled and marked scrolled out.
void showwindow(FEcontrol *holder, const scrolllistdata &d) {
  FEcontrol *items = holder->children;
  const int32_t count = controlchildcount(holder);
  for (int32_t i = 0; items != nullptr && i < count; i++) {
    FEcontrol *item = &items[i];
    // With first 3 and visible 4, items 3 to 6 pass the test and items 2 and 7 fail it.
    if (i >= d.first && i < d.first + d.visible) {
      item->flags |= fevisible;
      // makescrolllist gave this state to the items that came in disabled, so scrolling such an
      // item into view shows it without enabling it.
      if (controlstate(item) != feunavailable) item->flags |= feenabled;
      item->counts &= ~fescrolledout;
    } else {
      item->flags &= ~(fevisible | feenabled);
      item->counts |= fescrolledout;
    }
  }
}

// The two flags change together, so a hidden slider is not left enabled.
void setshown(FEcontrol *c, bool shown) {
  if (shown)
    c->flags |= fevisible | feenabled;
  else
    c->flags &= ~(fevisible | feenabled);
}

// Scrolls to first; force scrolls even when it did not change; fromoutside
// also moves the slider.
void scrollto(FEcontrol *list, int32_t first, bool force, bool fromoutside) {
  scrolllistdata d = scrolllistof(list);
  // The upper limit is raised to 0 first because std::clamp needs its low bound not to exceed its
  // high one. With 10 items and 4 visible the range is 6, so a request for 9 gives 6.
  first = std::clamp(first, 0, std::max<int32_t>(d.range, 0));
  // scrolllistcount passes force because the window may have grown or shrunk while first stayed
  // the same.
  if (first == d.first && !force) return;
  d.first = int16_t(first);
  // Stored before the slider is moved further down. Should that move come back through
  // scrolllistslider, the same first is already in place and the nested call returns early.
  putlist(list, d);
  FEcontrol *holder = &list->children[0];
  const bool vertical = (list->flags & fevertical) != 0;
  if (holder->children != nullptr && first < controlchildcount(holder)) {
    // The holder moves by the opposite of the top item's own offset, which brings that item to the
    // list's origin. If item 3 has y 60, a vertical list sets the holder's y to -60. An empty
    // holder fails the test above and stays where it is.
    const FEcontrol &top = holder->children[first];
    if (vertical)
      holder->y = int16_t(-top.y);
    else
      holder->x = int16_t(-top.x);
  }
  showwindow(holder, d);
  FEcontrol *slider = &list->children[1];
  // Calls that come from the slider pass fromoutside as false, since the slider already stands at
  // the new value. A hidden slider is not moved.
  if (fromoutside && (slider->flags & fevisible) != 0) setslider(slider, first);
  layoutcontrols(holder->children, controlchildcount(holder));
}

// The slider's user handler: every event of its parts scrolls to its value.
int32_t scrolllistslider(FEcontrol *slider, int32_t) {
  // The event code is not looked at: whatever happened, the slider's present value is the wanted
  // first item. An event that left the value unchanged ends early in scrollto.
  if (slider->parent != nullptr) scrollto(slider->parent, sliderof(slider).value, false, false);
  return 0;
}

}  // namespace

// Returns a copy and does not check the tag. scrolllistscroll and scrolllistcount therefore
// compare the tag with fetagscl before they call it.
scrolllistdata scrolllistof(const FEcontrol *list) { return readkind<scrolllistdata>(list); }

// The items must be built before this call, as their enabled flags are read here and their
// positions later decide how far the holder shifts. They stay in the caller's array, which becomes
// the holder's child array.
int32_t makescrolllist(FEcontrol *list, FEcontrol *items, int32_t count, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t vertical, int32_t visible) {
  if (list == nullptr) return 1;
  // A negative count is treated as an empty list.
  count = std::max(count, 0);
  initcontrol(list, x, y, 0, nullptr);
  list->tag = fetagscl;
  list->flags |= fenavcontainer | (vertical != 0 ? fevertical : 0u);
  FEcontrol *children = allocwidgets(2, defaultmemtype);
  setcontrolchildren(list, children, 2);
  FEcontrol *holder = &children[0], *slider = &children[1];
  // The slider lies 20 beyond the list's right edge when vertical, or 20 below its bottom edge
  // when not, and runs along the full height or width.
  if (vertical != 0)
    makeslider(slider, 1, width + 20, 0, height, count, visible, scrolllistslider);
  else
    makeslider(slider, 0, 0, height + 20, width, count, visible, scrolllistslider);
  setshown(slider, count > visible);
  slider->flags |= fenavcontainer;
  initcontrol(holder, 0, 0, 0, nullptr);
  holder->flags |= fenavcontainer;
  setcontrolchildren(holder, items, items != nullptr ? count : 0);
  for (int32_t i = 0; items != nullptr && i < count; i++) {
    items[i].parent = holder;
    // This must come before showwindow, which enables the items in the window unless they are
    // unavailable. Without the mark an item handed over disabled would become selectable.
    if ((items[i].flags & feenabled) == 0) setcontrolstate(&items[i], feunavailable);
  }
  holder->parent = slider->parent = list;
  scrolllistdata d{};
  // With 10 items and room for 4, visible is 4 and range 6. With 3 items, visible is 3 and range
  // 0, so the list cannot scroll. The first item starts at 0 from the empty initialiser.
  d.visible = int16_t(count > visible ? visible : count);
  d.count = int16_t(count);
  d.range = int16_t(count > visible ? count - visible : 0);
  d.width = int16_t(width);
  d.height = int16_t(height);
  putlist(list, d);
  showwindow(holder, d);
  return 0;
}

// The result is 0 also when first was clamped or was already the top item.
int32_t scrolllistscroll(FEcontrol *list, int32_t first) {
  if (list == nullptr || list->tag != fetagscl) return 1;
  scrollto(list, first, false, true);
  return 0;
}

// Changes how many items take part without touching the holder's child array. Going from 10 items
// to 5 with 4 visible and first at 6, the range becomes 1, first is pulled back to 1 and items 1
// to 4 are shown. Items from 5 on fall outside the window and are hidden.
void scrolllistcount(FEcontrol *list, int32_t count, int32_t visible) {
  if (list == nullptr || list->tag != fetagscl) return;
  scrolllistdata d = scrolllistof(list);
  d.visible = int16_t(std::min(visible, count));
  d.count = int16_t(count);
  d.range = int16_t(count - d.visible);
  putlist(list, d);
  FEcontrol *slider = &list->children[1];
  if (d.range <= 0) {
    setshown(slider, false);
  } else {
    setshown(slider, true);
    // The slider gets its new range before scrollto sets its value, so that the value is set
    // against the new limits.
    setsliderrange(slider, count, d.visible);
  }
  scrollto(list, d.first, true, true);
}

// ---- drop-down list and selector -------------------------------------------------

namespace {

constexpr int32_t drawopacity = 2;

// The kind bytes hold the address of the data block, not the block itself, and memcpy takes it out
// without treating the bytes as a pointer object. A null list or a foreign tag gives null.
dropdowndata *listdata(const FEcontrol *list) {
  if (list == nullptr || list->tag != fetagldr) return nullptr;
  dropdowndata *d = nullptr;
  memcpy(&d, list->kind, sizeof d);
  return d;
}

// Runs as the list's destroy function. The address is wiped after the block is freed, so a later
// listdata call finds null instead of the freed block.
void freelistdata(FEcontrol *list) {
  dropdowndata *d = listdata(list);
  if (d != nullptr) purgememadr(d);
  memset(list->kind, 0, sizeof list->kind);
}

// Holds the value to what a byte can store: 300 becomes 255 and -1 becomes 0, where a plain cast
// would wrap.
uint8_t bytevalue(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The "LDR" control with its data block and a child array of children controls.
FEcontrol *startlist(FEcontrol *list, const char *const *choices, const char *title, int32_t count, int32_t rows,
                     int32_t index, int32_t placement, int32_t x, int32_t y, FEhandler user, int32_t children) {
  initcontrol(list, x, y, 0, user);
  list->tag = fetagldr;
  auto *d = static_cast<dropdowndata *>(reservememadr("BUTTONS_List", sizeof(dropdowndata), defaultmemtype));
  if (d != nullptr) {
    *d = dropdowndata{choices, title, bytevalue(count), bytevalue(rows), 0, bytevalue(placement)};
    // With 5 choices an index of 9 becomes 4. With no choices the limit is -1, which bytevalue
    // raises to 0.
    d->index = bytevalue(std::min(index, int32_t(d->count) - 1));
    memcpy(list->kind, &d, sizeof d);
    list->destroy = freelistdata;
  }
  FEcontrol *array = allocwidgets(children, defaultmemtype);
  setcontrolchildren(list, array, children);
  for (int32_t i = 0; array != nullptr && i < children; i++) array[i].parent = list;
  return array;
}

// A selector is told from a plain drop-down list by its child count: startlist is asked for three
// children by makeselector and for one by makedropdownlist.
bool isselector(const FEcontrol *list) { return controlchildcount(list) == 3 && list->children != nullptr; }

// A missing table, an index out of range and a null entry each give an empty string, so the
// callers can measure and draw the result without a test.
const char *choicetext(const dropdowndata &d, int32_t i) {
  const char *text = d.choices != nullptr && i >= 0 && i < d.count ? d.choices[i] : nullptr;
  return text != nullptr ? text : "";
}

// ---- the drop-down dialog ----

// An item closes the layer with its index once its flash has ended.
int32_t dropdownitem(FEcontrol *control, int32_t event) {
  if (event != fechosen) return 0;
  // The control byte is the item's index, set in opendropdown. dropdownclose reads the index from
  // its first argument.
  addscreenhandler(menucloselayer, controlbyte(control), 0, 0, 0);
  return 1;
}

// Cancel closes the layer with -1 and tells the list's owner at once.
int32_t dropdowncancel(FEcontrol *control, int32_t event) {
  if (event != fechosen) return 0;
  addscreenhandler(menucloselayer, dropdowncancelled, 0, 0, 0);
  FEcontrol *list = nullptr;
  // opendropdown put the list's address into the cancel button's kind bytes. The owner is told
  // here because dropdownclose returns on a negative index without calling the user handler.
  memcpy(&list, control->kind, sizeof list);
  if (list != nullptr && list->user != nullptr) list->user(list, dropdowncancelled);
  return 1;
}

// Raises the two maxima in place, so the caller sets them to 0 once and then passes the title and
// the choices through in turn.
void measure(const char *text, int32_t *widest, int32_t *tallest) {
  int32_t w = 0, h = 0;
  fonttextsizeid(0, &w, &h, text != nullptr ? text : "");
  *widest = std::max(*widest, w);
  *tallest = std::max(*tallest, h);
}

void opendropdown(FEcontrol *opener, FEcontrol *list, const dropdowndata &d) {
  const int32_t count = d.count, rows = d.rows;
  // 1. The box, the scroll list, the cancel button and the items.
  FEcontrol *controls = allocwidgets(count + 3, defaultmemtype);
  if (controls == nullptr) return;
  FEcontrol *box = &controls[0], *scroll = &controls[1], *cancel = &controls[2];
  // One array holds the three fixed controls followed by the items. Without choices there is no
  // element 3, so items must be null.
  FEcontrol *items = count > 0 ? &controls[3] : nullptr;
  // 2. The size from the widest and tallest text in font 0.
  int32_t widest = 0, tallest = 0;
  measure(d.title, &widest, &tallest);
  for (int32_t i = 0; i < count; i++) measure(choicetext(d, i), &widest, &tallest);
  // With a widest text of 100, a tallest of 15 and 5 rows, w is 144 and h 20, the list is 120 high
  // and the dialog 184 by 166.
  const int32_t w = widest + 44, h = tallest + 5;
  const int32_t listheight = h * (rows + 1);
  const int32_t dialogheight = listheight + 46, dialogwidth = widest + 84;
  // 3. Beside the opening button by the placement, kept between y 70 and 460.
  int32_t origin[2] = {};
  controlorigin(opener, origin);
  const int32_t x0 = origin[0], y0 = origin[1], bw = opener->boxwidth, bh = opener->boxheight;
  // This start centres the dialog on the button. Placements 0 and 2 keep that x and change y;
  // placements 1 and 3 keep the button's y and change x.
  int32_t x = x0 + (bw - dialogwidth) / 2, y = y0;
  switch (d.placement) {
    case 0:
      y = y0 - dialogheight;
      break;
    case 1:
      x = x0 + bw;
      break;
    case 2:
      y = y0 + bh;
      break;
    case 3:
      x = x0 - dialogwidth;
      break;
    default:
      break;
  }
  // The bottom limit is applied first and the top limit last, so the top wins for a dialog too
  // tall for the space. A dialog 166 high asked for at y 400 moves up to 294.
  y = std::max(std::min(y, dropdownbottom - dialogheight), dropdowntop);
  // 4. The controls, their animations on the next layer's page.
  setanimpage(129);
  for (int32_t i = 0; i < count; i++) {
    makebulletbutton(&items[i], choicetext(d, i), 2, 0, h * i, dropdownitem);
    setcontrolbyte(&items[i], i);
  }
  // Comes after the items are made, because makescrolllist reads their enabled flags. Item i
  // stands at h * i, which is the offset scrollto uses.
  makescrolllist(scroll, items, count, x + 1, y + 8, w, listheight - 4, 1, rows);
  makebox(box, x, y, dialogwidth, dialogheight, d.title);
  makebulletbutton(cancel, gettext(0, dropdowncanceltext), 2, x + 11, y + h * rows + 16, dropdowncancel);
  // Copies the pointer, not the list, for dropdowncancel to read back.
  memcpy(cancel->kind, &list, sizeof list);
  setanimpage(128);
  // 5. Opened as a layer; a refused layer (too many open) frees it again.
  const int32_t before = menulayer();
  menuopenlayer(controls, 3, 0, reinterpret_cast<menuword>(list), dropdownclose);
  if (menulayer() == before) {
    freecontrols(controls, 3);
    return;
  }
  // Pushed only once the layer is open, since dropdownclose pops one clip and a refused layer must
  // not leave one behind.
  pushpointerclip(x + 2, y + 8, dialogwidth - 4, listheight + 30);
  setpointerkind(0);
  FEsoundplay(dropdownsound);
}

// ---- the selector ----

// The centre: the choice as three state texts, a hidden flash and a hit area.
enum : int32_t { centreflash = 3, centrehit = 4, centreelements = 5 };

// The last step of activating the centre: selectorcentrelook starts the flash, its end hides it
// here, and fechosen then reaches dropdownopen. The dialog thus opens after the flash and not with
// the press.
void centreflashend(GUIelement *e, void *control) {
  droplayers(e, guialllayers);
  sendcontrol(static_cast<FEcontrol *>(control), fechosen);
}

// The texts start empty and the hit area at its least width. The setselector call that ends
// makeselector fills in both.
void makecentre(FEcontrol *c) {
  initcontrol(c, 0, 0, centreelements, dropdownopen);
  c->tag = fetagbtn;
  setsoundclass(c, selectorcentresound);
  setpointerbits(c, 2);
  c->look = selectorcentrelook;
  GUIelement *e = c->elements;
  initstatetexts(e, "", 0, fontshadow, 48, 3);
  initanim(&e[centreflash], 0, 0, 0, -18, -12, 5, buttonframes(btnBL), 5, centreflashend, c, animpage, 255,
           drawopacity);
  initrect(&e[centrehit], 0, 1, 0, 48, 1, selectorminwidth, 0, selectorhitcolour, 0);
}

// A focused arrow's first animation has played: its second loops in every layer.
void arrowfocusend(GUIelement *e, void *control) {
  auto *arrow = static_cast<FEcontrol *>(control);
  animloop(&arrow->elements[1], 0);
  setlayers(&arrow->elements[1], guialllayers);
  // The first animation leaves the focused layer so that it is not drawn together with the looping
  // one; losing the focus puts it back.
  droplayers(e, fefocused);
}

// Both arrows play whichever part has the focus, forwards with 0 and in reverse with
// animbackwards.
void playarrows(FEcontrol *list, uint32_t bits) {
  for (int32_t i = 0; i < 2; i++)
    if (list->children[i].elements != nullptr) animplay(&list->children[i].elements[0], bits);
}

}  // namespace

const dropdowndata *dropdownof(const FEcontrol *list) { return listdata(list); }

FEcontrol *makedropdownlist(FEcontrol *list, const char *const *choices, const char *title, int32_t count,
                            int32_t rows, int32_t placement, int32_t x, int32_t y, FEhandler user) {
  return startlist(list, choices, title, count, rows, 0, placement, x, y, user, 1);
}

void makedropdown(FEcontrol *list, const char *const *choices, const char *title, int32_t count, int32_t rows,
                  int32_t placement, int32_t x, int32_t y, FEhandler user) {
  FEcontrol *button = makedropdownlist(list, choices, title, count, rows, placement, x, y, user);
  if (button == nullptr) return;
  makebulletbutton(button, title != nullptr ? title : "", 0, 0, 0, dropdownopen);
  setpointerbits(button, 2);
  // Set once the button is built, because dropdownopen finds the list through the button's parent.
  button->parent = list;
}

int32_t dropdownonactivate(FEcontrol *control, int32_t event) {
  // dropdownopen answers only to fechosen, so the activation is passed on under that code.
  return event == feactivate ? dropdownopen(control, fechosen) : 0;
}

int32_t dropdownopen(FEcontrol *control, int32_t event) {
  if (event != fechosen || control == nullptr) return 0;
  FEcontrol *list = control->parent;
  const dropdowndata *d = listdata(list);
  if (d == nullptr) return 0;
  opendropdown(control, list, *d);
  return 1;
}

void dropdownclose(menuword cookie, menuword *args) {
  // The rest runs only for the call whose fourth argument is 1.
  if (args == nullptr || args[3] != 1) return;
  auto *list = reinterpret_cast<FEcontrol *>(cookie);
  addeventhandler(controlevents);
  poppointerclip();
  const int32_t index = static_cast<int32_t>(args[0]);
  dropdowndata *d = listdata(list);
  // The event handler and pointer clip are restored above this test, so a cancelled dialog is
  // cleaned up as well.
  if (index < 0 || d == nullptr) return;
  // A selector has to refresh its centre text, so it goes through setselector; a plain list only
  // stores the index. The user handler runs afterwards and can already read the new index.
  if (isselector(list))
    setselector(list, index);
  else if (index < d->count)
    d->index = uint8_t(index);
  if (list->user != nullptr) list->user(list, index);
}

void makeselector(FEcontrol *list, const char *const *choices, const char *title, int32_t count, int32_t rows,
                  int32_t index, int32_t placement, int32_t x, int32_t y, FEhandler user) {
  FEcontrol *c = startlist(list, choices, title, count, rows, index, placement, x, y, user, 3);
  if (c == nullptr) return;
  FEcontrol *back = &c[0], *forward = &c[1], *centre = &c[2];
  makeselectorarrow(back, selectorbackentry, 0, 0);
  makeselectorarrow(forward, selectorforwardentry, 11, 0);
  makecentre(centre);
  for (int32_t i = 0; i < 3; i++) {
    // The back arrow gets 0, the forward arrow 1 and the centre 2. selectorarrowlook steps forward
    // for 1 and back otherwise.
    setcontrolbyte(&c[i], i);
    c[i].parent = list;
  }
  setpointerbits(back, 1);
  setpointerbits(forward, 1);
  back->links[0] = forward;
  back->links[2] = centre;
  forward->links[0] = back;
  forward->links[2] = centre;
  centre->links[1] = forward;
  centre->links[3] = back;
  // Comes last because it writes into the centre's elements and lays out the three children.
  setselector(list, index);
}

void makeselectorarrow(FEcontrol *control, int32_t entry, int32_t x, int32_t y) {
  initcontrol(control, x, y, 2, nullptr);
  control->tag = fetagbtn;
  setsoundclass(control, selectorarrowsound);
  control->flags |= feautorepeat;
  control->look = selectorarrowlook;
  GUIelement *e = control->elements;
  initanim(&e[0], fenormal | fefocused | fepressed, 1, 0, x, y, 4, buttonframes(entry), 10, nullptr, control,
           animpage, 255, drawopacity);
  // The second animation takes its frames four entries further on, 142 for the back arrow's 138.
  // It starts in no layer and appears when arrowfocusend shows it.
  initanim(&e[1], 0, 0, 0, x, y, 6, buttonframes(entry + 4), 10, nullptr, control, animpage, 255, drawopacity);
}

void setselector(FEcontrol *list, int32_t index) {
  dropdowndata *d = listdata(list);
  if (d == nullptr) return;
  d->index = uint8_t(d->count > 0 ? std::clamp(index, 0, d->count - 1) : 0);
  // A plain drop-down list has no centre, so storing the index is enough for it.
  if (!isselector(list)) return;
  FEcontrol *centre = &list->children[2];
  if (centre->elements == nullptr || controlelementcount(centre) < centreelements) return;
  const char *text = choicetext(*d, d->index);
  for (int32_t i = 0; i < 3; i++) centre->elements[i].txt.text = text;
  int32_t width = 0, height = 0;
  // The hit rectangle follows the new text, and the three children are then laid out again around
  // the changed width.
  selectortextsize(centre->elements, &width, &height);
  centre->elements[centrehit].rct.width = int16_t(width);
  centre->elements[centrehit].rct.height = int16_t(height);
  layoutcontrols(list->children, 3);
}

int32_t selectorarrowlook(FEcontrol *control, int32_t event) {
  FEcontrol *list = control->parent;
  dropdowndata *d = listdata(list);
  if (d == nullptr || !isselector(list)) return 0;
  FEcontrol *centre = &list->children[2];
  GUIelement *e = control->elements;
  switch (event) {
    case feactivate:
    case feautorepeated: {
      if (d->count == 0) break;
      const int32_t last = d->count - 1;
      int32_t index = d->index;
      // Steps wrap at both ends: with 5 choices, forward from 4 gives 0 and back from 0 gives 4.
      if (controlbyte(control) == 1)
        index = index >= last ? 0 : index + 1;
      else
        index = index <= 0 ? last : index - 1;
      setselector(list, index);
      if (list->user != nullptr) list->user(list, index);
      break;
    }
    case fefocusgained:
      playarrows(list, 0);
      // Only the arrow that has the focus gets the end callback. The other one plays its first
      // animation once and does not go on to the loop.
      e[0].anm.end = arrowfocusend;
      setcontrolstate(centre, fefocused);
      layoutcontrols(list->children, 3);
      break;
    // Undoes the focused state: the loop is stopped and hidden and the first animation returns to
    // the focused layer. The callback is cleared so that the end of the backward run does not
    // start the loop again.
    case fefocuslost:
      playarrows(list, animbackwards);
      animstop(&e[1]);
      setlayers(&e[1], 0);
      addlayers(&e[0], fefocused);
      e[0].anm.end = nullptr;
      setcontrolstate(centre, fenormal);
      layoutcontrols(list->children, 3);
      break;
    default:
      break;
  }
  return 0;
}

int32_t selectorcentrelook(FEcontrol *control, int32_t event) {
  FEcontrol *list = control->parent;
  if (!isselector(list) || control->elements == nullptr) return 0;
  if (event == feactivate) {
    GUIelement *flash = &control->elements[centreflash];
    // The flash is wound back to its first frame before it is shown, so a repeated activation
    // plays it from the start.
    animsetframe(flash, 0);
    animplay(flash, 0);
    addlayers(flash, guialllayers);
  }
  if (event == fefocusgained) playarrows(list, 0);
  if (event == fefocuslost) playarrows(list, animbackwards);
  return 0;
}

void selectortextsize(GUIelement *elements, int32_t *width, int32_t *height) {
  // The box starts inside out, with its minimum at 1000 and its maximum at 0, for extentelements
  // to widen. If it stays that way both sizes count as 0 and the result is 70 by 2; a text 80 by
  // 14 gives 87 by 16.
  int16_t box[4] = {1000, 1000, 0, 0};
  extentelements(0, 0, elements, 1, box);
  const int32_t w = box[2] > box[0] ? box[2] - box[0] : 0, h = box[3] > box[1] ? box[3] - box[1] : 0;
  *width = std::max(w + 7, selectorminwidth);
  *height = h + 2;
}
