// The front end's buttons: makers, look handlers and the end callbacks of
// their activation effects.
#include "frontend/buttons.h"

#include <algorithm>
#include <cstring>

#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "frontend/video.h"
#include "mem.h"
#include "randnum.h"

namespace {

// Builds the front end's buttons from lists of layered elements and plays their click effects. A
// maker fills the elements by fixed index, and the look handler and end callbacks use the same
// indexes, so they must change together. On activation a look handler with an effect starts it and
// turns pointer routing off. The effect's last end callback hides or resets its elements and calls
// chosen(), so the user handler gets fechosen only after the effect has run.
constexpr int32_t drawplain = 0;
constexpr int32_t drawopacity = 2;
constexpr uint32_t white = 0xFFFFFFFFu;

// Pointer routing off while an effect plays, and back when it has ended.
void routingoff() { removeeventhandler(controlevents); }
void routingon() { addeventhandler(controlevents); }

// The effect's last step: routing back on and 17 to the user handler.
void chosen(FEcontrol *c) {
  // Routing returns before the user handler runs, so any change the handler makes to the event
  // handlers is not overridden afterwards.
  routingon();
  if (c->user != nullptr) c->user(c, fechosen);
}

// An animation of count frames from entry on, stopped at frame 0.
void anim(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y, int32_t entry,
          int32_t count, int32_t ticks, GUIanimend end, FEcontrol *c, int32_t drawmode = drawopacity) {
  // The frames are count consecutive entries of the shape table from entry on; buttonframes checks
  // only the first of them, so the whole run must lie inside the table.
  initanim(e, layers, hit, alignment, x, y, count, buttonframes(entry), ticks, end, c, animpage, 255, drawmode);
}

// The always-shown, pixel-hit focus ring of the animated buttons.
void ring(GUIelement *e, FEcontrol *c) { anim(e, guialllayers, 2, 0, -10, -10, btnIF, 6, 10, nullptr, c); }

// The hidden activation flash.
void flash(GUIelement *e, int32_t alignment, int32_t x, int32_t y, GUIanimend end, FEcontrol *c) {
  anim(e, 0, 0, alignment, x, y, btnBL, 5, 5, end, c);
}

// Plays an element once from frame 0 and shows it in every state.
void playshown(GUIelement *e) {
  animsetframe(e, 0);
  animplay(e, 0);
  addlayers(e, guialllayers);
}

FEcontrol *owner(void *control) { return static_cast<FEcontrol *>(control); }

// A click's effect: the element plays once, shown in every state, with the
// pointer routing off until its end step.
void starteffect(GUIelement *e) {
  // The element needs an end callback that leads to chosen(); without one the pointer routing
  // would stay off after the click.
  playshown(e);
  routingoff();
}

// The focus ring (element 0) plays forwards on focus and backwards on its
// loss, the button's own loop (element 1) runs while focused; rewind sets
// the loop back to its first frame when it stops.  A click plays element 2.
int32_t ringedlook(FEcontrol *control, int32_t event, bool rewind) {
  // Expects the order ring, loop, effect in elements 0 to 2, as makeringbutton and makephotobutton
  // lay them out.
  GUIelement *e = control->elements;
  if (event == fefocusgained) {
    animplay(&e[0], 0);
    animloop(&e[1], 0);
  }
  if (event == fefocuslost) {
    animplay(&e[0], animbackwards);
    animstop(&e[1]);
    if (rewind) animsetframe(&e[1], 0);
  }
  if (event == feactivate) starteffect(&e[2]);
  return 0;
}

// ---- the bullet button ------------------------------------------------------------

constexpr int32_t bulletelementcount = 7;

// The end of a flash (or press) that hides itself: the button is chosen.
void flashend(GUIelement *e, void *control) {
  // Hidden before the user handler is told; the next click's playshown adds the layers again.
  droplayers(e, guialllayers);
  chosen(owner(control));
}

void sizehitarea(FEcontrol *c) {
  int32_t width = 0, height = 0;
  // Measures only the normal-state text, element 2, so that text must be set up first. Element 6
  // is the hit rectangle.
  buttontextsize(&c->elements[2], &width, &height);
  c->elements[6].rct.width = static_cast<int16_t>(width);
  c->elements[6].rct.height = static_cast<int16_t>(height);
}

// The seven elements by type: 0-2 left-anchored, 3-5 right-anchored with
// every x offset but the flash's negated.
void bulletelements(FEcontrol *c, const char *text, int32_t type) {
  GUIelement *e = c->elements;
  const bool right = type >= 3;
  const int32_t sign = right ? -1 : 1;
  const int32_t alignment = right ? fontrightx : 0;
  const bool round = type == 0 || type == 3;
  const int32_t picture = round ? btnBU : btnBS;
  // Types 2 and 5 show no bullet in the normal state; it appears only with the focus animation of
  // element 1.
  const int32_t bulletlayers = (type == 2 || type == 5) ? 0 : int32_t(fenormal);
  const int32_t bx = round ? 0 : 10, by = round ? 3 : 11;
  // Type 4, for example, is right-anchored and not round: it takes picture btnBS at x -10, y 11,
  // and its focus run starts at btnBS + 1.
  initshape(&e[0], bulletlayers, 0, alignment, sign * bx, by, buttonshape(picture), 255, drawopacity);
  anim(&e[1], fefocused | fepressed, 0, alignment, sign * bx, by, picture + 1, 6, 15, nullptr, c);
  initstatetexts(&e[2], text, 0, alignment | fontshadow, sign * 50, 15);
  flash(&e[5], alignment, right ? 10 : -13, -1, flashend, c);
  // The height is 0 only until sizehitarea, called next, writes the measured size.
  initrect(&e[6], 0, 1, alignment, sign * 6, 12, btnminwidth, 0, btnhitcolour, 0);
  sizehitarea(c);
}

// ---- the cycling button's kind data: texts, count, index ---------------------------

struct togglestate {
  // The array of texts is kept by pointer, not copied, so it must live as long as the button.
  const char *const *texts;
  int16_t count;
  // Kept within 0..count - 1, or 0 for an empty list; toggletext indexes with it unchecked.
  int16_t index;
};
// The state is stored inside the control's own kind bytes, so it must not outgrow them.
static_assert(sizeof(togglestate) <= sizeof(FEcontrol::kind));

// Answers a copy: a change takes effect only once writetoggle has stored it.
togglestate readtoggle(const FEcontrol *c) { return readkind<togglestate>(c); }

void writetoggle(FEcontrol *c, const togglestate &t) { writekind(c, t); }

// The empty list is handled first because std::clamp needs its upper bound not to be below the
// lower. With count 3, index 7 becomes 2 and -1 becomes 0.
int32_t clampindex(int32_t index, int32_t count) { return count <= 0 ? 0 : std::clamp(index, 0, count - 1); }

const char *toggletext(const togglestate &t) {
  return t.texts != nullptr && t.count > 0 ? t.texts[t.index] : "";
}

// ---- picture buttons ----------------------------------------------------------------

void picturepressend(GUIelement *, void *control) {
  // First half of a picture button's click: the press run is over and the flash, element 3,
  // follows. Routing is already off since picturebuttonlook, and pictureflashend turns it back on.
  FEcontrol *c = owner(control);
  playshown(&c->elements[3]);
}

void pictureflashend(GUIelement *e, void *control) {
  FEcontrol *c = owner(control);
  // Puts the press run back to its first frame and to the pressed state alone, undoing the layers
  // picturebuttonlook added, so the next click starts afresh.
  animsetframe(&c->elements[2], 0);
  setlayers(&c->elements[2], fepressed);
  droplayers(e, guialllayers);
  chosen(c);
}

void switchend(GUIelement *e, void *control) {
  FEcontrol *c = owner(control);
  // Gives the normal and focus pictures back the layers that switchbuttonlook took away for the
  // run. This comes before chosen(), so the user handler finds the button in its resting form.
  setlayers(&c->elements[0], fenormal);
  setlayers(&c->elements[1], fefocused);
  setlayers(e, fepressed);
  animsetframe(e, 0);
  chosen(c);
}

void idlerunend(GUIelement *e, void *) {
  animsetframe(e, 0);
  // animtaskstep compares the ticks since the last step with tag, so this sets a new random pause
  // before the next idle run, counted from the run's last step.
  e->tag = idlepausebase + randomnum() % idlepauserange;
}

void idlefocusend(GUIelement *e, void *) {
  // Both directions end here. Frame 0 means the backwards run after a focus loss has finished, so
  // the element leaves the normal state; a forwards run ends on its last frame and stays shown.
  if (e->anm.frame == 0) droplayers(e, fenormal);
}

void dialogflashend(GUIelement *e, void *control) {
  animsetframe(e, 0);
  droplayers(e, guialllayers);
  chosen(owner(control));
}

void initbutton(FEcontrol *c, int32_t x, int32_t y, int32_t elements, FEhandler user, int32_t sound,
                FEhandler look) {
  initcontrol(c, x, y, elements, user);
  c->tag = fetagbtn;
  setsoundclass(c, sound);
  c->look = look;
}

}  // namespace

const void *buttonshape(int32_t index) {
  // Null while the shapes are not loaded or for an index outside the table, so makers may run with
  // missing pictures as far as this lookup goes.
  return buttonshapes != nullptr && index >= 0 && index < buttonshapecount ? buttonshapes[index] : nullptr;
}

const void *const *buttonframes(int32_t index) {
  // Answers the address of the table entry, not the shape, so that an animation can step on to the
  // entries after it.
  return buttonshapes != nullptr && index >= 0 && index < buttonshapecount ? &buttonshapes[index] : nullptr;
}

// ---- text buttons -------------------------------------------------------------------

void makebulletbutton(FEcontrol *control, const char *text, int32_t type, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, bulletelementcount, user, btnsoundbullet, bulletbuttonlook);
  bulletelements(control, text, type);
}

void setbuttontext(FEcontrol *control, const char *text) {
  // Elements 2 to 4 are the texts of the three states. Only the pointer is stored, so the string
  // must outlive its use by the button.
  for (int32_t i = 2; i <= 4; i++) control->elements[i].txt.text = text;
  // The hit area is sized before the layout, so that the layout works with the new text's size.
  sizehitarea(control);
  layoutcontrol(control);
}

void buttontextsize(GUIelement *elements, int32_t *width, int32_t *height) {
  // An inverted box, so the first extent found replaces all four edges. The width is the right
  // edge from the control's origin, not right minus left, and so takes in the space before the
  // text.
  int16_t box[4] = {1000, 1000, 0, 0};
  extentelements(0, 0, elements, 1, box);
  *width = std::max<int32_t>(box[2], btnminwidth);
  *height = box[3] - box[1] + 2;
}

void maketogglebutton(FEcontrol *control, const char *const *texts, int32_t count, int32_t index, int32_t type,
                      int32_t x, int32_t y, FEhandler user) {
  // A negative count becomes an empty list, which shows an empty text and does not advance on
  // clicks.
  togglestate t{texts, static_cast<int16_t>(std::max(count, 0)), 0};
  t.index = static_cast<int16_t>(clampindex(index, t.count));
  // Must come first: it initialises the control and sets the plain button's tag, sound and look,
  // which the lines below replace.
  makebulletbutton(control, toggletext(t), type, x, y, user);
  control->tag = fetagtgl;
  setsoundclass(control, btnsoundtoggle);
  setpointerbits(control, 1);
  control->look = togglebuttonlook;
  writetoggle(control, t);
}

// Changes the choice and its text without calling the user handler; an index out of range is
// clamped.
void settoggle(FEcontrol *control, int32_t index) {
  togglestate t = readtoggle(control);
  t.index = static_cast<int16_t>(clampindex(index, t.count));
  writetoggle(control, t);
  setbuttontext(control, toggletext(t));
}

int32_t gettoggle(const FEcontrol *control) { return readtoggle(control).index; }

void makebutton(FEcontrol *control, const char *text, int32_t font, int32_t alignment, int32_t x, int32_t y,
                FEhandler user) {
  initbutton(control, x, y, 4, user, btnsoundtext, nullptr);
  GUIelement *e = control->elements;
  initstatetexts(e, text, font, alignment | fontshadow, 0, 0);
  int16_t box[4] = {1000, 1000, 0, 0};
  extentelements(0, 0, e, 1, box);
  // The rectangle takes the text's anchor without the shadow bit and is at least btnminwidth wide,
  // so a short text can still be hit.
  initrect(&e[3], 0, 1, alignment & ~fontshadow, 0, 0, std::max<int32_t>(box[2], btnminwidth), box[3] - box[1],
           btnhitcolour, 0);
}

void makecolumnbutton(FEcontrol *control, const char *text, int32_t type, int32_t x, int32_t y, int32_t columns,
                      const int32_t *widths, FEhandler user) {
  makebulletbutton(control, "", type, x, y, user);
  // Without a text or columns the button stays an ordinary bullet button with an empty text.
  if (text == nullptr || columns <= 0) return;
  const size_t length = strlen(text);
  // A copy of its own, because the separators are overwritten with zeros. The cells point into it,
  // so it must stay allocated as long as they are used.
  auto *copy = static_cast<char *>(reservememadr("BUTTONS", static_cast<int32_t>(length + 1), defaultmemtype));
  memcpy(copy, text, length + 1);
  const char *pieces[64] = {};
  // The child count has to fit its field in the element flags.
  columns = std::min(columns, int32_t(guichildmask >> guichildshift));
  int32_t n = 0;
  pieces[n++] = copy;
  // Stops at the last column, which keeps any further separators: "A|B|C" in two columns gives "A"
  // and "B|C".
  for (char *p = copy; *p != 0 && n < columns; p++) {
    if (*p == '|' || *p == '\n') {
      *p = 0;
      pieces[n++] = p + 1;
    }
  }
  GUIelement *e = control->elements;
  for (int32_t state = 0; state < 3; state++) {
    GUIelement *parent = &e[2 + state];
    GUIelement *cells = allocelements(n, defaultmemtype);
    int32_t at = 0;
    for (int32_t i = 0; i < n; i++) {
      // A set of cells is made for each state's text, shown in that state only and in its parent's
      // colour.
      inittext(&cells[i], 1 << state, 0, fontshadow, at, 0, pieces[i], 0, parent->txt.colour, 0,
               state == 2 && i == 0);
      // Widths 100 and 50 put the cells at 0, 100 and 150. The array needs an entry for each
      // piece, the last included.
      at += widths[i];
    }
    setelementchildren(parent, cells, n);
  }
}

int32_t bulletbuttonlook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  switch (event) {
    case fefocusgained:
      animloop(&e[1], 0);
      break;
    case fefocuslost:
      animplay(&e[1], animbackwards);
      break;
    case feactivate:
      starteffect(&e[5]);
      break;
    default:
      break;
  }
  return 0;
}

int32_t togglebuttonlook(FEcontrol *control, int32_t event) {
  if (event == feactivate) {
    const togglestate t = readtoggle(control);
    // Advances and wraps, so of three texts index 2 is followed by 0. The new text shows at the
    // click, but the user handler hears of it when the flash ends.
    if (t.count > 0) settoggle(control, (t.index + 1) % t.count);
  }
  return bulletbuttonlook(control, event);
}

// ---- picture buttons ----------------------------------------------------------------

void makearrowbutton(FEcontrol *control, int32_t direction, int32_t x, int32_t y, FEhandler user) {
  // Directions 0-3 show the normal and highlighted pictures of this order.
  static constexpr int32_t pictures[4] = {0, 3, 1, 2};
  initcontrol(control, x, y, 3, user);
  setsoundclass(control, btnsoundarrow);
  setpointerbits(control, 1);
  setcontrolbyte(control, direction);
  const bool known = direction >= 0 && direction <= 3;
  // The range test guards the pictures index as well; an unknown direction gets null shapes.
  // Direction 1 takes btnAN + 3.
  const void *normal = known ? buttonshape(btnAN + pictures[direction]) : nullptr;
  const void *lit = known ? buttonshape(btnAH + pictures[direction]) : nullptr;
  GUIelement *e = control->elements;
  initshape(&e[0], fenormal, 1, 0, 0, 0, normal, 255, drawopacity);
  initshape(&e[1], fefocused, 0, 0, 0, 0, lit, 255, drawopacity);
  initshape(&e[2], fepressed, 0, 0, 1, 1, lit, 255, drawopacity);
}

void makepicturebutton(FEcontrol *control, int32_t entry, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 4, user, btnsoundpicture, picturebuttonlook);
  GUIelement *e = control->elements;
  // Uses eleven consecutive entries: the normal picture at entry, three focus frames from entry +
  // 1 and seven press frames from entry + 4.
  initshape(&e[0], fenormal, 1, 0, 0, 0, buttonshape(entry), 255, drawplain);
  anim(&e[1], fefocused, 0, 0, 0, 0, entry + 1, 3, 15, nullptr, control, drawplain);
  anim(&e[2], fepressed, 0, 0, 0, 0, entry + 4, 7, 5, picturepressend, control, drawplain);
  flash(&e[3], 0, 15, 13, pictureflashend, control);
}

void makebackbutton(FEcontrol *control, FEhandler user) { makepicturebutton(control, btnBK, 0, 416, user); }

void makeforwardbutton(FEcontrol *control, FEhandler user) { makepicturebutton(control, btnFW, 536, 416, user); }

void makeforwardbutton2(FEcontrol *control, FEhandler user) {
  makeforwardbutton(control, user);
  // Set after the maker, which has already given the button the ordinary picture sound.
  setsoundclass(control, btnsoundforward2);
}

void makeswitchbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 3, user, btnsoundswitch, switchbuttonlook);
  GUIelement *e = control->elements;
  initshape(&e[0], fenormal, 2, 0, 0, 0, buttonshape(btnSW), 255, drawopacity);
  anim(&e[1], fefocused, 0, 0, 0, 0, btnSW + 1, 3, 15, nullptr, control);
  anim(&e[2], fepressed, 0, 0, 0, 0, btnSW + 4, 11, 3, switchend, control);
}

void makeringbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 3, user, btnsoundring, ringbuttonlook);
  GUIelement *e = control->elements;
  ring(&e[0], control);
  anim(&e[1], fenormal | fefocused, 0, 0, 0, 0, btnRP, 7, 7, nullptr, control);
  anim(&e[2], fepressed, 0, 0, 0, 0, btnRP + 7, 11, 4, flashend, control);
}

void makeidlebutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 4, user, btnsoundidle, idlebuttonlook);
  GUIelement *e = control->elements;
  ring(&e[0], control);
  anim(&e[1], fenormal, 0, 0, 0, 0, btnQU, 5, 10, idlerunend, control);
  // Repeating, but waiting out the first pause before its first run.
  animrepeat(&e[1], idlefirstpause);
  // With the running bit off, animtaskstep goes to its repeating branch, which sets the bit again
  // once the pause is over.
  e[1].flags &= ~(uint32_t(animrunning) << guikindshift);
  anim(&e[2], fefocused | fepressed, 0, 0, 0, 0, btnQU + 5, 7, 5, idlefocusend, control);
  flash(&e[3], 0, -14, -1, flashend, control);
}

void makephotobutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 3, user, btnsoundphoto, photobuttonlook);
  GUIelement *e = control->elements;
  ring(&e[0], control);
  anim(&e[1], 0, 0, 0, 0, 0, btnPH, 7, 3, nullptr, control);
  e[1].flags |= 0xFFu;  // every state, hit-tested by its pixels
  flash(&e[2], 0, -14, -1, flashend, control);
}

void makeloadbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 4, user, btnsoundload, loadbuttonlook);
  GUIelement *e = control->elements;
  ring(&e[0], control);
  initshape(&e[1], fenormal, 0, 0, 0, 0, buttonshape(btnLD), 255, drawopacity);
  initshape(&e[2], fefocused | fepressed, 0, 0, 0, 0, buttonshape(btnLD + 1), 255, drawopacity);
  flash(&e[3], 0, -14, -1, flashend, control);
}

void makedialogbutton(FEcontrol *control, int32_t entry, int32_t x, int32_t y, FEhandler user) {
  initbutton(control, x, y, 3, user, btnsounddialog, dialogbuttonlook);
  GUIelement *e = control->elements;
  initshape(&e[0], fenormal, 1, 0, 0, 0, buttonshape(entry), 255, drawopacity);
  anim(&e[1], fefocused | fepressed, 1, 0, 0, 0, entry + 1, 3, 15, nullptr, control);
  // Unlike flash(), this element belongs to the pressed state at first; dialogflashend drops all
  // its layers after the first click.
  anim(&e[2], fepressed, 0, 0, -23, -10, btnBL, 5, 5, dialogflashend, control);
}

void makecancelbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  makedialogbutton(control, btnXB, x, y, user);
}

void makeconfirmbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  makedialogbutton(control, btnCK, x, y, user);
}

void makenobutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user) {
  makedialogbutton(control, btnNO, x, y, user);
}

void makepicturesbutton(FEcontrol *control, int32_t x, int32_t y, const void *normal, const void *focused,
                        const void *pressed, FEhandler user) {
  initbutton(control, x, y, 3, user, btnsounddialog, nullptr);
  GUIelement *e = control->elements;
  if (normal != nullptr) initshape(&e[0], fenormal, 1, 0, 0, 0, normal, 255, drawopacity);
  // The focused picture takes hits only when there is no normal picture to take them.
  if (focused != nullptr) initshape(&e[1], fefocused, normal == nullptr, 0, 0, 0, focused, 255, drawopacity);
  if (pressed != nullptr) initshape(&e[2], fepressed, 0, 0, 0, 0, pressed, 255, drawopacity);
}

void makevideobutton(FEcontrol *control, void *source, int32_t videox, int32_t videoy, FEhandler user) {
  initbutton(control, 0, 0, 1, user, btnsounddialog, nullptr);
  videonode *node = source != nullptr ? videoopen(source, "TORCH", videox, videoy, 0, 0, 1, nullptr, 0) : nullptr;
  initvideo(&control->elements[0], guialllayers, 1, node);
  // Stored even when null, so videobuttonnode answers null for a button without a source.
  memcpy(control->kind, &node, sizeof node);
}

videonode *videobuttonnode(const FEcontrol *control) {
  videonode *node = nullptr;
  memcpy(&node, control->kind, sizeof node);
  return node;
}

int32_t picturebuttonlook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  if (event == fefocusgained) animloop(&e[1], 0);
  if (event == fefocuslost) animstop(&e[1]);
  if (event == feactivate) {
    animplay(&e[2], 0);
    // Shown in every state, so the run stays visible if the button loses focus before it ends.
    addlayers(&e[2], guialllayers);
    routingoff();
  }
  return 0;
}

int32_t switchbuttonlook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  if (event == fefocusgained) animloop(&e[1], 0);
  if (event == fefocuslost) animstop(&e[1]);
  if (event == feactivate) {
    // Both resting pictures are hidden so that only the switch run is seen; switchend restores
    // them.
    setlayers(&e[0], 0);
    setlayers(&e[1], 0);
    animplay(&e[2], 0);
    addlayers(&e[2], guialllayers);
    routingoff();
  }
  return 0;
}

int32_t ringbuttonlook(FEcontrol *control, int32_t event) { return ringedlook(control, event, false); }

int32_t idlebuttonlook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  if (event == fefocusgained) {
    animplay(&e[0], 0);
    animplay(&e[2], 0);
    // Also shown in the normal state, so that the backwards run remains visible after the focus
    // has gone; idlefocusend removes it at frame 0.
    addlayers(&e[2], fenormal);
  }
  if (event == fefocuslost) {
    animplay(&e[0], animbackwards);
    animplay(&e[2], animbackwards);
  }
  if (event == feactivate) starteffect(&e[3]);
  return 0;
}

int32_t photobuttonlook(FEcontrol *control, int32_t event) { return ringedlook(control, event, true); }

int32_t loadbuttonlook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  if (event == fefocusgained) animplay(&e[0], 0);
  if (event == fefocuslost) animplay(&e[0], animbackwards);
  if (event == feactivate) starteffect(&e[3]);
  return 0;
}

int32_t dialogbuttonlook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  // The focus frames play in random order, where animtaskstep does not pick the same frame twice
  // running.
  if (event == fefocusgained) animrandom(&e[1]);
  if (event == fefocuslost) animstop(&e[1]);
  if (event == feactivate) starteffect(&e[2]);
  return 0;
}

// ---- labels and simple controls ------------------------------------------------------

void makeatatlabel(FEcontrol *control, int32_t x, int32_t y) {
  initcontrol(control, x, y, 2, nullptr);
  GUIelement *e = control->elements;
  initshape(&e[0], guialllayers, 0, 0, 0, 0, buttonfileshape("ATAT"), 255, drawopacity);
  inittext(&e[1], guialllayers, 0, fontcentrex | fontshadow, 35, 8, gettext(0, 186), 1, white, 0, 0);
}

void makerectcontrol(FEcontrol *control, int32_t x, int32_t y, int32_t hit, int32_t width, int32_t height,
                     uint32_t colour, int32_t border) {
  // No user handler and no look are given here, so the rectangle has no click effect of its own;
  // hit is passed on for callers that need it to take the pointer.
  initcontrol(control, x, y, 1, nullptr);
  initrect(control->elements, guialllayers, hit, 0, 0, 0, width, height, colour, border);
}

void makeshapecontrol(FEcontrol *control, int32_t x, int32_t y, const void *shape, int32_t drawmode) {
  initcontrol(control, x, y, 1, nullptr);
  initshape(control->elements, guialllayers, 0, 0, 0, 0, shape, 255, drawmode);
}

void makewindowcontrol(FEcontrol *control, int32_t x, int32_t y, window *source, int32_t drawmode) {
  initcontrol(control, x, y, 1, nullptr);
  initwindowshape(control->elements, guialllayers, 0, 0, 0, 0, source, 255, drawmode);
}
