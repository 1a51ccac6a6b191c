// The controller configuration screen: one user's key and pad bindings,
// edited in a dialog over the controller set-up screen's picture and written
// back to the user's record when the user says so.
#include "frontend/concfg.h"

#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "data/gamefile.h"
#include "debug.h"
#include "engine/setupcmd.h"
#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/lists.h"
#include "frontend/matchup.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "mem.h"
#include "shape.h"

// Lets a player rebind one user's keys or pad buttons on a working copy and writes the copy back
// only on a confirmed save. concfgscreen runs once per opening: it fills the shared view, takes
// both binding tables from the record and builds the controls. Choosing a binding button starts
// concfgcapture, which polls once a pass until concfgkeystep or concfgpadstep gives an answer,
// then shows the item again. The functions taking a concfgstate touch no controls, while the
// screen functions reach that state through the view, whose edit pointer is null whenever the
// screen is closed.
concfgview concfgshown{};

// The labels of the rows: the four directions, then the game's functions.
const std::array<int32_t, userrows> concfgrowlabels = {1335, 1336, 1337, 1338, 1339, 1340, 1341,
                                                        1342, 1343, 1344, 1345, 1346, 1347, 1348,
                                                        1349, 1350, 1351, 1352, 1354, 1355};

namespace {

constexpr int32_t concfgfile = 42;  // "CONCFG.FSH"
constexpr int32_t opensound = 2;
constexpr int32_t drawopacity = 2;
constexpr uint32_t nametextcolour = 0xFFFFFFFFu;
// Without the shape file the binding buttons keep this size.
constexpr int32_t boxwidth = 60, boxheight = 20;
// The selector, the name, the icons and the toggle, relative to the dialog.
constexpr int32_t selectorx = 40, selectory = 40;
constexpr int32_t namex = 460, namey = 44;
constexpr int32_t iconx = 400, icony = 140;
constexpr int32_t togglex = 300, toggley = 300;
constexpr int32_t okx = 440, oky = 360, backx = 40, backy = 360;

concfgview &view() { return concfgshown; }

// Gives null both when the shape file did not load and when it lacks the name, so callers need
// only one test.
const void *cfgshape(const char *name) {
  return view().shapes != nullptr ? trylocateshape(view().shapes, name) : nullptr;
}

FEcontrol *control(int32_t n) { return view().controls != nullptr ? &view().controls[n] : nullptr; }

// The pad's button count from the joystick records, 0 for a pad that is not
// usable; the keyboard counts as 100.
int32_t padbuttons(int32_t joystick) {
  // Bit 0 of the flags marks a usable pad and bits 2-5 hold the count. Flags 0x11 give 0x11 >> 2 =
  // 4 buttons; 0x10 gives 0 because bit 0 is clear.
  if (joystick < 0 || joystick >= joyrecordcount || joyrecords == nullptr) return 0;
  const joyrecord &r = joyrecords[joystick];
  if ((r.flags & 1u) == 0) return 0;
  return int32_t((r.flags >> 2) & 15u);
}

// makebindbutton and concfgshowitem both measure through here, so hit areas and label positions
// agree whether or not the box shape is there.
void boxsize(int32_t *width, int32_t *height) {
  const void *box = cfgshape("BOXB");
  *width = box != nullptr ? shapewidth(box) : boxwidth;
  *height = box != nullptr ? shapeheight(box) : boxheight;
}

// A binding button: the box, its frame while focused or pressed, and the
// name of the binding centred in it; a hit area of the box's size.
void makebindbutton(FEcontrol *c, int32_t k) {
  initcontrol(c, 0, 0, 4, concfgbindchosen);
  c->tag = fetagbtn;
  setsoundclass(c, btnsounddialog);
  // The button remembers its place k on the screen, not a table row; concfgbindchosen turns k into
  // a row through the situation shown at that moment.
  setcontrolbyte(c, k);
  int32_t w = 0, h = 0;
  boxsize(&w, &h);
  GUIelement *e = c->elements;
  initrect(&e[0], 0, 1, 0, 0, 0, w, h, btnhitcolour, 0);
  initshape(&e[1], guialllayers, 0, 0, 0, 0, cfgshape("BOXB"), 255, drawopacity);
  initshape(&e[2], fefocused | fepressed, 0, 0, 0, 0, cfgshape("BOXR"), 255, drawopacity);
  // The text is empty only until concfgshowitem points element 3 at a name in the edit block.
  inittext(&e[3], guialllayers, 0, fontcentrex | fontmiddley | fontshadow, w / 2, h / 2, "", 1, nametextcolour,
           w - 4, 0);
}

// The toggle's texts, in the order of the modes.
std::array<const char *, 2> toggletexts{};

void showicons() {
  const bool pad = view().edit->padmode != 0;
  FEcontrol *key = control(concfgckeyicon), *joy = control(concfgcpadicon);
  if (pad) {
    hidecontrol(key);
    showcontrol(joy);
  } else {
    showcontrol(key);
    hidecontrol(joy);
  }
}

// The selector holds the items offered in the mode; it is made anew when
// the count changes.
void makeitemselector(int32_t index) {
  // The selector's events count from 0 and the items from 1, hence index = item - 1 here and event
  // + 1 in the handler. Negative events are left unhandled.
  FEcontrol *sel = control(concfgcselector);
  makeselector(sel, view().itemtexts.data(), gettext(0, concfgtitletext), concfgoffered(*view().edit), 9, index, 2,
               concfgx + selectorx, concfgy + selectory, [](FEcontrol *, int32_t event) -> int32_t {
                 if (event < 0) return 0;
                 concfgshowitem(event + 1);
                 return 1;
               });
}

void rebuildselector(int32_t item) {
  FEcontrol *sel = control(concfgcselector);
  // The selector's slot in the control array is used again, so its old contents are freed before
  // makeitemselector fills it, and it is linked before being laid out and drawn.
  freecontrols(sel, 1);
  makeitemselector(item - 1);
  linkcontrols(sel, 1, nullptr);
  layoutcontrol(sel);
  redrawcontrol(sel);
}

// May be called at any stage of opening, and twice in a row, because each block is tested and its
// pointer cleared. The controls are only forgotten here; concfgclose closes them beforehand.
void releasescreen() {
  concfgview &v = view();
  if (v.edit != nullptr) purgememadr(v.edit);
  if (v.shapes != nullptr) purgememadr(v.shapes);
  v.edit = nullptr;
  v.shapes = nullptr;
  v.controls = nullptr;
  // -1 must be set before a binding button can work: concfgbindchosen takes any row from 0 up as a
  // capture already running.
  v.capturerow = -1;
  v.item = 1;
}

void concfgclose(menuword *) {
  // The order matters: the capture handler uses the edit block, and the binding buttons point at
  // names inside it, so both go before releasescreen frees it.
  removescreenhandlerall(concfgcapture);
  menuclosecontrols();
  releasescreen();
}

// Back to the set-up screen through the history.
void leavescreen() {
  menuleave();
  stepback();
}

}  // namespace

void concfgscreen(menuword *args) {
  // The handler takes itself off at once, so the set-up below runs a single time and not on every
  // pass.
  removescreenhandler(concfgscreen, args[0]);
  const int32_t index = int32_t(args[0]), device = int32_t(args[1]);
  concfgview &v = view();
  releasescreen();
  // 1. The input emptied, the joysticks read, the record and its tables.
  flushkeys();
  polljoysticks();
  // Device d > 0 is joystick d - 1. The keyboard gets joystick 0, which is the pad a capture reads
  // if the user then toggles to pad mode; the button count stays 100 in that case.
  v.joystick = device > 0 ? device - 1 : 0;
  const int32_t buttons = device > 0 ? padbuttons(v.joystick) : concfgkeyboardbuttons;
  userrecord record{};
  v.edit = static_cast<concfgstate *>(reservememadr("CONCFG", int32_t(sizeof(concfgstate)), defaultmemtype));
  // 2. A record that cannot be read, or a pad without buttons: back at once.
  if (v.edit == nullptr || userread(index, record.b) == nullptr || (device > 0 && buttons <= 0)) {
    releasescreen();
    stepbackfrom(concfgscreen);
    return;
  }
  concfgstart(*v.edit, record, index, device, buttons);
  // The archive is opened just for the shape file and set back to in_nobig right after. A failed
  // load leaves shapes null, and the screen then works with the fallback box size.
  opengamebigrow(gamefiles[concfgfile].where);
  v.shapes = tryloadshapes(gamefiles[concfgfile].name);
  opengamebigrow(in_nobig);
  for (int32_t i = 0; i < concfgitems; i++) v.itemtexts[size_t(i)] = gettext(0, concfgsituations[size_t(i)].title);
  toggletexts = {gettext(0, concfgkeyboardtext), gettext(0, concfgpadtext)};

  FEcontrol *c = allocwidgets(concfgcontrolcount, defaultmemtype);
  v.controls = c;
  if (c == nullptr) {
    releasescreen();
    stepbackfrom(concfgscreen);
    return;
  }
  makebox(&c[concfgcbox], concfgx, concfgy, concfgwidth, concfgheight, gettext(0, concfgtitletext));
  makeconfirmbutton(&c[concfgcok], concfgx + okx, concfgy + oky, concfgokchosen);
  makecancelbutton(&c[concfgcback], concfgx + backx, concfgy + backy, concfgbackchosen);
  v.item = 1;
  makeitemselector(0);
  // The record's 16 name bytes need not end in a zero.
  snprintf(v.name.data(), v.name.size(), "%.16s", v.edit->record.name());
  makelabel(&c[concfgcname], v.name.data(), fontrightx | fontshadow, concfgx + namex, concfgy + namey, 0);
  makeshapecontrol(&c[concfgckeyicon], concfgx + iconx, concfgy + icony, cfgshape("CKEY"), drawopacity);
  makeshapecontrol(&c[concfgcpadicon], concfgx + iconx, concfgy + icony, cfgshape("CJOY"), drawopacity);
  // padmode doubles as the index into toggletexts, so 0 must stay the keyboard text and 1 the pad
  // text.
  maketogglebutton(&c[concfgctoggle], toggletexts.data(), 2, v.edit->padmode, 1, concfgx + togglex,
                   concfgy + toggley, concfgtogglechosen);
  for (int32_t k = 0; k < 9; k++) {
    makebindbutton(&c[concfgcbuttons + k], k);
    makelabel1(&c[concfgclabels + k], "", 0, 0, 0);
  }
  menushowcontrols(c, concfgcontrolcount);
  menuleaveto(concfgclose);
  if (!concfgcantoggle(*v.edit)) {
    // Hiding is paired with clearing feenabled here and in concfgshowitem, so a control that is
    // out of sight is also disabled.
    hidecontrol(&c[concfgctoggle]);
    c[concfgctoggle].flags &= ~feenabled;
  }
  showicons();
  concfgshowitem(1);
  // 3. The opening sound.
  FEsoundplay(opensound);
}

void concfgopen(int32_t record, int32_t device) {
  menuleave();
  gotoscreen(concfgscreen, record, device, 0, 0);
}

// Sets places, texts and visibility of the existing 9 buttons and 9 labels instead of making new
// ones. It can be called again at any time to refresh the screen after a binding or mode change.
void concfgshowitem(int32_t item) {
  concfgview &v = view();
  if (v.edit == nullptr || v.controls == nullptr) return;
  // The clamp keeps item within 1-9, which the index item - 1 below relies on.
  item = concfgshownitem(*v.edit, item);
  v.item = item;
  const concfgsituation &s = concfgsituations[size_t(item - 1)];
  int32_t w = 0, h = 0;
  boxsize(&w, &h);
  for (int32_t k = 0; k < 9; k++) {
    FEcontrol *b = control(concfgcbuttons + k), *l = control(concfgclabels + k);
    // Slots beyond the situation's count are switched off. Item 5 has 2 rows, so k = 2 to 8 are
    // hidden and disabled.
    if (k >= s.count) {
      hidecontrol(b);
      hidecontrol(l);
      b->flags &= ~feenabled;
      continue;
    }
    const int32_t row = s.rows[size_t(k)];
    // For the column, k = 2 gives y = 90 + 30 * 2 = 150, which is 200 on the screen once concfgy
    // is added.
    int32_t x = concfgcolumnx, y = concfgcolumny + concfgcolumnstep * k, lx = concfglabelx;
    if (item == concfgitems) {
      // The rows 0, 3, 1, 2 of item 9 fall on the top, right, bottom and left places. With a box
      // 60 wide, k = 1 sits at x 240 and its label at 240 + 60 + 30 = 330, relative to the dialog.
      x = concfgcross[size_t(k)][0];
      y = concfgcross[size_t(k)][1];
      lx = x + w + concfgcrosslabelgap;
    }
    b->x = int16_t(concfgx + x);
    b->y = int16_t(concfgy + y);
    // The button points straight into the names array, so concfgbuildnames changes its text in
    // place; a redraw is still needed to show it.
    b->elements[3].txt.text = v.edit->names[size_t(row)].data();
    l->x = int16_t(concfgx + lx);
    l->y = int16_t(concfgy + y + h / 2 - 7);
    setlabeltext(l, gettext(0, concfgrowlabels[size_t(row)]));
    b->flags |= feenabled;
    showcontrol(b);
    showcontrol(l);
  }
  setselector(control(concfgcselector), item - 1);
  layoutcontrols(v.controls, concfgcontrolcount);
  markredraw(concfgx, concfgy, concfgwidth, concfgheight);
}

int32_t concfgbindchosen(FEcontrol *c, int32_t event) {
  concfgview &v = view();
  // A row already waiting blocks a second capture, which would otherwise put up another box and
  // handler.
  if (event != feactivate || v.edit == nullptr || v.capturerow >= 0) return 0;
  const concfgsituation &s = concfgsituations[size_t(v.item - 1)];
  const int32_t k = controlbyte(c);
  if (k < 0 || k >= s.count) return 1;
  v.capturerow = s.rows[size_t(k)];
  // Keys typed before the box appeared are dropped, so they cannot be taken as the answer.
  flushkeys();
  messagedialog(gettext(0, v.edit->padmode != 0 ? concfgpadboxtext : concfgkeyboxtext));
  addscreenhandler(concfgcapture, 0, 0, 0, 0);
  return 1;
}

void concfgcapture(menuword *args) {
  concfgview &v = view();
  // With no state or no waiting row there is nothing to capture, and the handler removes itself.
  if (v.edit == nullptr || v.capturerow < 0) {
    removescreenhandler(concfgcapture, args[0]);
    return;
  }
  int32_t answer = concfgwaiting;
  if (v.edit->padmode != 0) {
    polljoysticks();
    // If the pad stops being usable during the capture its buttons read as 0, so the capture goes
    // on waiting and a typed key can still end it.
    const uint32_t held = padbuttons(v.joystick) > 0 ? joyrecords[v.joystick].buttons : 0u;
    answer = concfgpadstep(*v.edit, v.capturerow, held, pollkey());
  } else {
    answer = concfgkeystep(*v.edit, v.capturerow);
  }
  if (answer == concfgwaiting) return;
  // Any final answer, a cancel included, takes this path: the handler and waiting row are cleared
  // first, then the box is closed and the item redrawn. The refusal notice comes last so that it
  // lies over the restored screen.
  removescreenhandler(concfgcapture, args[0]);
  v.capturerow = -1;
  // The box goes; the names are shown again.
  menucloselayer(nullptr);
  poppointerclip();
  flushkeys();
  concfgshowitem(v.item);
  redrawcontrols(v.controls, concfgcontrolcount);
  if (answer == concfgrefused) noticedialog(gettext(0, concfgrefusedtext), 0, nullptr);
}

int32_t concfgokchosen(FEcontrol *, int32_t event) {
  concfgview &v = view();
  if (event != fechosen || v.edit == nullptr) return 0;
  // Only the table of the mode shown is checked. Item 1 is then brought up, and no save is offered
  // until the required rows are set.
  if (concfgrequiredunset(*v.edit)) {
    noticedialog(gettext(0, concfgunsettext), 0, nullptr);
    concfgshowitem(1);
    return 1;
  }
  if (!concfgchanged(*v.edit)) {
    leavescreen();
    return 1;
  }
  choicedialog(0, concfgsaveanswered);
  return 1;
}

void concfgsaveanswered(menuword, int32_t choice) {
  concfgview &v = view();
  if (v.edit == nullptr) return;
  if (choice == dialogfirstchoice) {
    // The record copy takes the new bindings only here, just before the write; until then it still
    // holds the values concfgchanged compares with.
    concfgkeep(*v.edit);
    if (userwrite(&v.edit->record) != 0) debugprint("concfg: the user record %d could not be written\n", int(v.edit->index));
  } else if (choice != dialogsecondchoice) {
    return;  // cancelled: the dialog stays
  }
  leavescreen();
}

// Leaves without a question. Edits to both tables are lost with the edit block, since concfgkeep
// has not run.
int32_t concfgbackchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  leavescreen();
  return 1;
}

int32_t concfgtogglechosen(FEcontrol *, int32_t event) {
  concfgview &v = view();
  if (event != fechosen || v.edit == nullptr) return 0;
  concfgtoggle(*v.edit);
  showicons();
  // The mode is switched first because the number of items depends on it. Going from keyboard to
  // pad on item 9 gives item 1 in a selector of 8 items; item 3 stays 3.
  rebuildselector(concfgshownitem(*v.edit, v.item));
  concfgshowitem(v.item);
  return 1;
}

// ---- the bindings being edited -------------------------------------------------

const std::array<concfgsituation, concfgitems> concfgsituations = {{
    {1331, 4, {5, 4, 6, 7}},
    {1332, 4, {5, 6, 4, 7}},
    {1333, 3, {5, 4, 7}},
    {1334, 3, {4, 6, 7}},
    {1261, 2, {5, 6}},
    {24, 4, {4, 5, 6, 7}},
    {1279, 3, {9, 10, 11}},
    {1280, 9, {13, 12, 16, 17, 14, 18, 15, 8, 19}},
    {1353, 4, {0, 3, 1, 2}},
}};

namespace {

constexpr int32_t escapekey = 27;

bool rowok(int32_t row) { return row >= 0 && row < userrows; }

// Both 0 and -1 mean no button; -1 is what concfgbindpad leaves in a row that lost its button.
bool padset(int16_t mask) { return mask != 0 && mask != -1; }

void padname(int16_t mask, char *name) {
  name[0] = 0;
  if (!padset(mask)) return;
  // Taken as unsigned so that bit 15 is an ordinary bit. The name is the lowest set bit counted
  // from 1: mask 4 gives "3" and mask 0x8000 gives "16".
  const uint16_t bits = uint16_t(mask);
  for (int32_t bit = 0; bit < 16; bit++)
    if ((bits >> bit & 1) != 0) {
      snprintf(name, concfgnamesize, "%d", bit + 1);
      return;
    }
}

}  // namespace

bool concfgkeyname(int32_t code, char *name) {
  name[0] = 0;
  if (code < 0 || code > 127) return false;
  for (int32_t k : concfgunnamedkeys)
    if (code == k) return false;
  // Code 30 gives text 519 + 30 = 549, while code 0 has its own text. The number is checked
  // against the text count before it is looked up.
  const int32_t text = code == 0 ? concfgnokeytext : concfgkeytexts + code;
  if (text >= textcount(0)) return false;
  const char *t = gettext(0, text);
  if (t == nullptr || t[0] == 0) return false;
  snprintf(name, concfgnamesize, "%s", t);
  return true;
}

void concfgstart(concfgstate &s, const userrecord &record, int32_t index, int32_t device, int32_t buttons) {
  // The whole record is copied: it is the base for concfgchanged and, after concfgkeep, the block
  // that is written, so fields other than the bindings pass through unchanged.
  s.record = record;
  s.index = index;
  s.device = device;
  s.padmode = device > 0 ? 1 : 0;
  s.buttons = buttons;
  for (int32_t r = 0; r < userrows; r++) {
    s.keys[size_t(r)] = record.key(r);
    s.pads[size_t(r)] = record.pad(r);
  }
  concfgbuildnames(s);
}

// Rebuilds all rows for the current mode. An unset row gets an empty name and so shows an empty
// box.
void concfgbuildnames(concfgstate &s) {
  for (int32_t r = 0; r < userrows; r++) {
    char *name = s.names[size_t(r)].data();
    name[0] = 0;
    if (s.padmode != 0)
      padname(s.pads[size_t(r)], name);
    else if (s.keys[size_t(r)] >= 0)
      concfgkeyname(s.keys[size_t(r)], name);
  }
}

int32_t concfgoffered(const concfgstate &s) {
  if (s.padmode == 0) return 9;
  // A pad with 4 buttons gets 6 items and one with 5 gets 8. Item 9, the directions, is offered
  // only with the keyboard table.
  return s.buttons < 5 ? 6 : 8;
}

int32_t concfgshownitem(const concfgstate &s, int32_t item) {
  if (item < 1 || item > concfgoffered(s)) return 1;
  return item;
}

bool concfgbindkey(concfgstate &s, int32_t row, int32_t code) {
  char name[concfgnamesize];
  // The checks come before any change, so a refused key leaves the table as it was.
  if (!rowok(row) || !concfgkeyname(code, name)) return false;
  for (int32_t r = 0; r < userrows; r++)
    if (r != row && s.keys[size_t(r)] == code) s.keys[size_t(r)] = -1;
  s.keys[size_t(row)] = int16_t(code);
  if (s.padmode == 0) concfgbuildnames(s);
  return true;
}

void concfgbindpad(concfgstate &s, int32_t row, int32_t mask) {
  // Masks are compared as int16_t, the type stored, so button 16 (0x8000) becomes -32768 on both
  // sides and still matches.
  if (!rowok(row) || !padset(int16_t(mask))) return;
  for (int32_t r = 0; r < userrows; r++)
    if (r != row && s.pads[size_t(r)] == int16_t(mask)) s.pads[size_t(r)] = -1;
  s.pads[size_t(row)] = int16_t(mask);
  if (s.padmode != 0) concfgbuildnames(s);
}

bool concfgrequiredunset(const concfgstate &s) {
  if (s.padmode == 0) {
    for (int32_t r = 0; r < 8; r++)
      if (s.keys[size_t(r)] < 0) return true;
    return false;
  }
  // The stick gives the directions (rows 0-3); a pad of one to three buttons
  // needs only rows 4 and 5.
  const int32_t last = s.buttons >= 1 && s.buttons <= 3 ? 5 : 7;
  for (int32_t r = 4; r <= last; r++)
    if (!padset(s.pads[size_t(r)])) return true;
  return false;
}

// Both tables are compared, so edits made before a mode toggle still count although that table is
// no longer shown.
bool concfgchanged(const concfgstate &s) {
  for (int32_t r = 0; r < userrows; r++)
    if (s.keys[size_t(r)] != s.record.key(r) || s.pads[size_t(r)] != s.record.pad(r)) return true;
  return false;
}

void concfgkeep(concfgstate &s) {
  for (int32_t r = 0; r < userrows; r++) {
    // Each binding takes two bytes, low byte first, so row r lies 2 * r bytes into its table; an
    // unset -1 is stored as 0xFFFF.
    put16le(s.record.b + ur_keyboard + 2 * r, uint16_t(s.keys[size_t(r)]));
    put16le(s.record.b + ur_pad + 2 * r, uint16_t(s.pads[size_t(r)]));
  }
}

// Record indexes 0-7 keep the mode their device gave them; 8 is the first that can switch.
bool concfgcantoggle(const concfgstate &s) { return s.index > 7; }

void concfgtoggle(concfgstate &s) {
  if (!concfgcantoggle(s)) return;
  s.padmode = s.padmode != 0 ? 0 : 1;
  concfgbuildnames(s);
}

int32_t concfgkeystep(concfgstate &s, int32_t row) {
  // Held keys are tested before typed ones because Shift, Ctrl, Alt and Caps Lock type no
  // character of their own, and the character of the keypad minus does not tell it from the main
  // one.
  for (int32_t code : concfgheldkeys)
    if (keydown(code) != 0) return concfgbindkey(s, row, code) ? concfgbound : concfgrefused;
  const int32_t typed = pollkey();
  if (typed == 0) return concfgwaiting;
  // Tested before the scan code lookup, so Escape ends the capture and cannot be bound here.
  if (typed == escapekey) return concfgcancelled;
  const int32_t scan = asciitoscan(typed);
  if (scan == 0) return concfgrefused;
  return concfgbindkey(s, row, scan) ? concfgbound : concfgrefused;
}

int32_t concfgpadstep(concfgstate &s, int32_t row, uint32_t held, int32_t key) {
  if (key != 0) return concfgcancelled;
  const uint32_t pressed = held & 0xFFFFu;
  if (pressed == 0) return concfgwaiting;
  // The expression keeps only the lowest set bit. With buttons 3 and 4 held, 0x0C & (~0x0C + 1) =
  // 0x04, so button 3 is bound and each row gets a single button.
  concfgbindpad(s, row, int32_t(pressed & (~pressed + 1)));
  return concfgbound;
}
