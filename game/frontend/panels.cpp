// Framed panels, boxes, title tabs and the message dialogs.
#include "frontend/panels.h"

#include <algorithm>
#include <cstring>

#include "createw.h"
#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/mltext.h"
#include "frontend/pointer.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "mem.h"
#include "scaled.h"
#include "shape.h"

namespace {

// Builds panel controls out of GUI elements and opens dialogs made from them as menu layers. A
// dialog is sized around its wrapped message, gets its buttons or gauge as children of the box
// control, and then goes to openboxlayer, which pairs the layer with a pointer clip. A chosen
// button asks for the layer to be closed and gives the clip back; the completion function travels
// from the button's kind data through the close arguments to dialogcomplete. Edge strips and the
// title tab are drawn once into windows of their own, and the elements show those windows.
constexpr int32_t drawopacity = 2;
constexpr int32_t edge = 4;      // the framed panel's edge thickness
constexpr int32_t shade = 2;     // the box's edge thickness
constexpr int32_t rampmax = buttonrampcount - 1;
constexpr uint32_t black = 0xFF000000u;
constexpr uint32_t white = 0xFFFFFFFFu;

// A shape that cannot be had measures 0, so the layout sums in makeframe and maketitletab still
// work; the edge strips then simply run the full side.
int32_t widthof(const void *shape) { return shape != nullptr ? shapewidth(shape) : 0; }
int32_t heightof(const void *shape) { return shape != nullptr ? shapeheight(shape) : 0; }

// Draws into a window with the current and display windows kept.
struct drawinto {
  // The saved windows live in the object, so the destructor restores them on whichever path leaves
  // the scope. Copying is deleted because a second copy would restore the same state twice.
  uint8_t kept[windowsavesize];
  explicit drawinto(window *w) {
    savewindows(kept);
    setcurrentwindow(w);
  }
  ~drawinto() { restorewindows(kept); }
  drawinto(const drawinto &) = delete;
  drawinto &operator=(const drawinto &) = delete;
};

// A window of the size (32 bits per pixel, or the display's default depth),
// filled black, with a shape drawn at (x, y); null for an empty size.
window *edgewindow(int32_t width, int32_t height, bool deep, const void *shape, int32_t x, int32_t y) {
  // Null is an expected answer here: makeframe asks for a strip of width minus two corners, which
  // is zero or less for a panel no wider than its corners.
  if (width <= 0 || height <= 0) return nullptr;
  window *w = deep ? createwindowadr(width, height, 32, defaultmemtype) : createwindowdefadr(width, height, defaultmemtype);
  if (w == nullptr) return nullptr;
  drawinto into(w);
  fillwindow(getcolour(black));
  if (shape != nullptr) drawshape(shape, x, y);
  return w;
}

void edgeelement(GUIelement *e, int32_t x, int32_t y, window *w) {
  initwindowshape(e, guialllayers, 0, 0, x, y, w, 255, drawopacity);
}

// Ramp entry of position i over a size: rising to the middle, falling after.
int32_t shadeentry(int32_t i, int32_t size) {
  // With size 4 the entries are 0, rampmax / 2, rampmax, rampmax / 2. With an odd size the middle
  // overshoots: for size 5, position 2 gives (5 - 2) * rampmax / 2, which the clamp brings back to
  // rampmax. A size of 1 has no half to divide by and takes the brightest index at once.
  const int32_t half = size / 2;
  if (half <= 0) return rampmax;
  const int32_t v = i < half ? rampmax * i / half : (rampmax * size - rampmax * i) / half;
  return std::clamp(v, 0, rampmax);
}

// The ramp runs along the long side of a box edge: horizontal draws one column per x, otherwise
// one row per y. The caller gets the window and hands it to an element that owns it.
window *shadewindow(int32_t width, int32_t height, bool horizontal) {
  if (width <= 0 || height <= 0) return nullptr;
  window *w = createwindowdefadr(width, height, defaultmemtype);
  if (w == nullptr) return nullptr;
  drawinto into(w);
  const int32_t size = horizontal ? width : height;
  for (int32_t i = 0; i < size; i++) {
    const uint32_t colour = warmramp[shadeentry(i, size)];
    if (horizontal)
      fillrect(i, 0, 1, height, colour);
    else
      fillrect(0, i, width, 1, colour);
  }
  return w;
}

// The function pointer is copied as bytes into the control's kind data, and dialogbuttoncompletion
// reads it back the same way. Both sides must agree on the place and the size.
void keepcompletion(FEcontrol *c, dialogcompletion completion) { memcpy(c->kind, &completion, sizeof completion); }

int16_t word(int32_t v) { return static_cast<int16_t>(v); }

// A ready-made dialog's box control and its child array.
struct dialogparts {
  FEcontrol *controls = nullptr;
  FEcontrol *children = nullptr;
  int16_t box[4] = {};
  int32_t width() const { return box[2] - box[0]; }
  int32_t height() const { return box[3] - box[1]; }
};

// Allocates the single box control and lets makedialog fill it. The children come back blank, for
// the caller to make into buttons or a gauge before opendialog.
dialogparts startdialog(const char *message, int32_t childcount) {
  dialogparts d;
  d.controls = allocwidgets(1, defaultmemtype);
  d.children = makedialog(d.controls, dialogmarginx, dialogmarginy, dialoglinegap, dialogextraheight, nullptr,
                          childcount, message, d.box);
  return d;
}

// Confines the pointer, opens the layer and plays the sound; a refused layer
// frees the dialog and gives the confinement back.
void opendialog(dialogparts &d, menuword owner, int32_t sound) {
  // The pointer area is one pixel larger than the box on each side: a box from 200 to 440 gives a
  // start of 199 and a width of 242.
  openboxlayer(d.controls, d.box[0] - 1, d.box[1] - 1, d.width() + 2, d.height() + 2, owner, dialogcomplete, sound);
}

// Call this after the button has been made, as it adds the byte and the completion to an existing
// control. dialogbuttonhandler later reads both from the control alone.
void dialogbutton(FEcontrol *c, int32_t byte, dialogcompletion completion) {
  setcontrolbyte(c, byte);
  keepcompletion(c, completion);
}

}  // namespace

void makeframe(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Nine elements: the background, four corners and four edge strips. The indexes below must stay
  // within this count.
  initcontrol(control, x, y, 9, nullptr);
  GUIelement *e = control->elements;
  const void *corner = buttonshape(btnSC);
  const int32_t cw = widthof(corner), ch = heightof(corner);
  initrect(&e[0], guialllayers, 0, 0, edge, edge, width - 2 * edge, height - 2 * edge, panelbackground, 0);
  initshape(&e[1], guialllayers, 0, 0, 0, 0, buttonshape(btnSC), 255, drawopacity);
  initshape(&e[2], guialllayers, 0, 0, width - cw, 0, buttonshape(btnSC + 1), 255, drawopacity);
  initshape(&e[3], guialllayers, 0, 0, 0, height - ch, buttonshape(btnSC + 2), 255, drawopacity);
  initshape(&e[4], guialllayers, 0, 0, width - cw, height - ch, buttonshape(btnSC + 3), 255, drawopacity);
  const void *across = buttonshape(btnSE + 1), *down = buttonshape(btnSE);
  // The strips fill what the corners leave: a width of 200 with corners 16 wide gives strips of
  // 168, starting at x 16.
  const int32_t long_x = width - 2 * cw, long_y = height - 2 * ch;
  edgeelement(&e[5], cw, 0, edgewindow(long_x, edge, true, across, 0, 0));
  // The end shapes sit at opposite ends: at the left of the top strip and the right of the bottom
  // one, at the top of the left strip and the bottom of the right one.
  edgeelement(&e[6], cw, height - edge, edgewindow(long_x, edge, false, across, long_x - widthof(across), 0));
  edgeelement(&e[7], 0, ch, edgewindow(edge, long_y, true, down, 0, 0));
  edgeelement(&e[8], width - edge, ch, edgewindow(edge, long_y, false, down, 0, long_y - heightof(down)));
}

void makebox(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, const char *title) {
  initcontrol(control, x, y, 5, nullptr);
  GUIelement *e = control->elements;
  initrect(&e[0], guialllayers, 0, 0, 0, 0, width, height, panelbackground, 0);
  // Two windows serve up to four edges: the side window is shown left and right, and the bottom
  // window is shown again at the top when there is no title.
  window *bottom = shadewindow(width, shade, true);
  window *side = shadewindow(shade, height, false);
  edgeelement(&e[1], 0, height - shade, bottom);
  edgeelement(&e[2], 0, 0, side);
  edgeelement(&e[3], width - shade, 0, side);
  // Elements 2 and 3 share one window. The ownership flag stays on element 2 alone, so that the
  // window is not released twice.
  e[3].flags &= ~guiownswindow;
  if (title != nullptr) {
    maketitletab(&e[4], width, title);
  } else {
    edgeelement(&e[4], 0, 0, bottom);
    // The same sharing as for the sides: element 1 keeps the ownership of the bottom window.
    e[4].flags &= ~guiownswindow;
  }
}

void maketitletab(GUIelement *element, int32_t width, const char *title) {
  const void *left = buttonshape(btnPU), *middle = buttonshape(btnPU + 1), *right = buttonshape(btnPU + 2);
  // The tab stands 10 pixels out on either side of the box, matching the -10 in its position
  // below: a box 240 wide gets a tab of 260, from -10 to 250.
  const int32_t tabwidth = width + 20, tabheight = heightof(left);
  window *w = edgewindow(tabwidth, tabheight, true, left, 0, 0);
  if (w != nullptr) {
    drawinto into(w);
    const int32_t from = widthof(left), to = tabwidth - widthof(right);
    // The middle piece is stretched over the gap between the two caps and left out when the caps
    // already meet.
    if (middle != nullptr && to > from) drawshapescaled(middle, from, 0, to - from, tabheight);
    if (right != nullptr) drawshape(right, to, 0);
    fontselect(0);
    fontsetcolour(white, black);
    fontprint(0, 18, 3, title);
  }
  initwindowshape(element, guialllayers, 0, 0, -10, -20, w, 255, drawopacity);
}

FEcontrol *makeboxgroup(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, const char *title,
                        int32_t childcount) {
  // Null is returned when childcount is 0, as messagedialog asks. The children are attached after
  // makebox because makebox initialises the control first.
  FEcontrol *children = childcount > 0 ? allocwidgets(childcount, defaultmemtype) : nullptr;
  makebox(control, x, y, width, height, title);
  if (children != nullptr) setcontrolchildren(control, children, childcount);
  return children;
}

void openboxlayer(FEcontrol *controls, int32_t x, int32_t y, int32_t width, int32_t height, menuword cookie,
                  menuclosecallback close, int32_t sound) {
  // The clip is pushed before the layer is tried, so each way out must account for it: the refusal
  // below pops it at once, and after a success dialogbuttonhandler pops it when a button is
  // chosen.
  pushpointerclip(x, y, width, height);
  const int32_t before = menulayer();
  menuopenlayer(controls, 1, 0, cookie, close);
  // A refusal shows as an unchanged layer number. The controls were not taken over then, so they
  // are freed here, and callers must not touch them after this call.
  if (menulayer() == before) {
    freecontrols(controls, 1);
    poppointerclip();
    return;
  }
  FEsoundplay(sound);
}

FEcontrol *makedialog(FEcontrol *control, int32_t marginx, int32_t marginy, int32_t linegap, int32_t extraheight,
                      const char *title, int32_t childcount, const char *message, int16_t *box) {
  if (message == nullptr) message = "";
  const size_t length = strlen(message);
  // Wrapping works on a private copy, so the caller's message is left alone and need not outlive
  // the call.
  auto *copy = static_cast<char *>(reservememadr("BUTTONS_Dialog", static_cast<int32_t>(length + 1), defaultmemtype));
  memcpy(copy, message, length + 1);
  char *lines[textlinesmax];
  int32_t widest = 0, tallest = 0;
  const int32_t count = wraptext(copy, lines, textlinesmax, &widest, &tallest);
  const int32_t width = widest + 2 * marginx;
  const int32_t height = extraheight + count * (linegap + tallest) + 2 * marginy;
  const int32_t left = 320 - (width >> 1), top = 240 - (height >> 1);
  FEcontrol *children = makeboxgroup(control, left, top, width, height, title, childcount);
  GUIelement *texts = allocelements(count, defaultmemtype);
  for (int32_t i = 0; i < count; i++)
    inittext(&texts[i], guialllayers, 0, fontcentrex | fontshadow, marginx + widest / 2,
             marginy + (linegap + tallest) * i, lines[i], 2, dialogtextcolour, 0, i == 0);
  // The lines come from one copied block, so just the first text element is made with the last
  // argument set. Without text elements nothing would hold the copy, and it is freed here.
  if (texts != nullptr) {
    setelementchildren(&control->elements[0], texts, count);
  } else {
    purgememadr(copy);
  }
  box[0] = word(left);
  box[1] = word(top);
  box[2] = word(left + width);
  box[3] = word(top + height);
  return children;
}

void confirmdialog(const char *message, menuword owner, dialogcompletion completion) {
  // The cancel button is child 0 and the confirm button child 1. Both are placed from the box's
  // bottom edge, so they follow the height of the message.
  dialogparts d = startdialog(message, 2);
  setanimpage(129);
  makecancelbutton(&d.children[0], 20, d.height() - 39, dialogbuttonhandler);
  dialogbutton(&d.children[0], dialogcancelled, completion);
  makeconfirmbutton(&d.children[1], d.width() - 49, d.height() - 35, dialogbuttonhandler);
  dialogbutton(&d.children[1], dialogconfirmed, completion);
  setanimpage(128);
  opendialog(d, owner, 2);
}

void noticedialog(const char *message, menuword owner, dialogcompletion completion) {
  dialogparts d = startdialog(message, 1);
  // Page 129 is set while the child controls are made, and 128 is set before the layer opens. The
  // page that was set before the call is not kept.
  setanimpage(129);
  // Centres the button by backing off 16 from the middle: a box 280 wide puts it at 124.
  makeconfirmbutton(&d.children[0], (d.width() + 1) / 2 - 16, d.height() - 35, dialogbuttonhandler);
  dialogbutton(&d.children[0], dialogconfirmed, completion);
  setanimpage(128);
  opendialog(d, owner, 1);
}

void choicedialog(menuword owner, dialogcompletion completion) {
  // Runs in step with choicetexts: the third choice reports the same byte as a cancel button, so
  // completions can treat both alike.
  static constexpr int32_t bytes[3] = {dialogfirstchoice, dialogsecondchoice, dialogcancelled};
  dialogparts d;
  d.controls = allocwidgets(1, defaultmemtype);
  d.children = makeboxgroup(d.controls, 200, 175, 240, 130, nullptr, 3);
  // These corners repeat the numbers given to makeboxgroup, 200 + 240 and 175 + 130, since
  // makedialog is not there to work them out. Change both together.
  d.box[0] = 200;
  d.box[1] = 175;
  d.box[2] = 440;
  d.box[3] = 305;
  setanimpage(129);
  for (int32_t i = 0; i < 3; i++) {
    makebulletbutton(&d.children[i], gettext(0, choicetexts[i]), 1, 30, 10 + 30 * i, dialogbuttonhandler);
    dialogbutton(&d.children[i], bytes[i], completion);
  }
  setanimpage(128);
  opendialog(d, owner, 2);
}

void gaugedialog(const char *message, menuword owner) {
  dialogparts d = startdialog(message, 1);
  setanimpage(129);
  // The gauge must be child 0, where setdialoggauge looks for it. The dialog has no button, so
  // dialogbuttonhandler neither closes its layer nor pops its pointer clip.
  makegauge(&d.children[0], 30, d.height() - 40, d.width() - 60, 11, 100, 0, 0);
  setanimpage(128);
  opendialog(d, owner, 2);
}

void setdialoggauge(int32_t value) {
  // Works on whatever layer is on top, so the gauge dialog must be the topmost one. With no layer
  // or no children it does nothing.
  FEcontrol *top = menutopcontrols();
  if (top == nullptr || top->children == nullptr) return;
  setgauge(&top->children[0], value);
  redrawcontrol(&top->children[0]);
}

void messagedialog(const char *message) {
  dialogparts d = startdialog(message, 0);
  // With no children and an owner of 0 there is nothing to choose, and so no completion to report
  // to.
  opendialog(d, 0, 2);
}

int32_t dialogbuttonhandler(FEcontrol *control, int32_t event) {
  if (event != fechosen) return 0;
  // The close is handed to the screen handlers instead of being done here, inside the handler of a
  // control that belongs to the layer. The completion and the button's byte go along as the first
  // two arguments.
  addscreenhandler(menucloselayer, reinterpret_cast<menuword>(dialogbuttoncompletion(control)),
                   menuword(control->flags & fecontrolbyte), 0, 0);
  poppointerclip();
  return 1;
}

void dialogcomplete(menuword owner, menuword *args) {
  // args[0] is the completion and args[1] the byte that dialogbuttonhandler passed. A dialog
  // opened with a null completion just closes.
  if (args == nullptr || args[3] != 1 || args[0] == 0) return;
  reinterpret_cast<dialogcompletion>(args[0])(owner, static_cast<int32_t>(args[1]));
}

dialogcompletion dialogbuttoncompletion(const FEcontrol *control) {
  dialogcompletion completion = nullptr;
  memcpy(&completion, control->kind, sizeof completion);
  return completion;
}
