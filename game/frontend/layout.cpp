// Screen layout files.  The layout entry is loaded whole, copied into a
// block one byte longer so that the parser sees a zero-terminated text, and
// indexed; item values are read from the section whose name is the item's.
#include "frontend/layout.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "data/gamefile.h"
#include "debug.h"
#include "engine/gamemem.h"
#include "frontend/buttons.h"
#include "frontend/lists.h"
#include "frontend/panels.h"
#include "frontend/parse.h"
#include "frontend/sliders.h"
#include "frontend/textentry.h"
#include "loadfile.h"
#include "mem.h"

// Keeps one layout open at a time and answers lookups in two steps: select the item's section,
// then read integer keys from the selected section. The selection is parser state that readkey
// relies on, so selectitem has to succeed first. The control makers in the second half fetch an
// item's values, narrow positions to 16 bits, bound sizes where they use them and pass the result
// to the maker of the control. Without an open layout, lookups give zeros.
char *layouttext = nullptr;
layoutsection *layouttable = nullptr;

namespace {

// What was reported missing from the open layout ("item" or "item.key").
std::set<std::string> &reported() {
  // Being local to the function, the set is built on first use and needs no start-up order between
  // source files. closelayout empties it, so each newly opened layout reports its own gaps afresh.
  static std::set<std::string> names;
  return names;
}

void reportmissing(const char *item, const char *key) {
  std::string what = key != nullptr ? std::string(item) + "." + key : std::string(item);
  // insert gives false in second when the text is already in the set, so an item looked up again
  // and again prints one line. "item" and "item.key" are separate entries and are reported
  // separately.
  if (!reported().insert(what).second) return;
  if (key != nullptr)
    debugprint("layout: item %s has no key %s\n", item, key);
  else
    debugprint("layout: no item %s\n", item);
}

// Selects the item; false (reported) when the layout has no such item.
bool selectitem(const char *item) {
  // The pointers are tested before the parser is called, so a lookup with no layout open ends as a
  // missing item.
  if (layouttext != nullptr && layouttable != nullptr && PARSE_SetSectionByName(layouttable, item) == 1)
    return true;
  reportmissing(item, nullptr);
  return false;
}

// A key of the selected item, 0 when it has none.
int32_t readkey(const char *item, const char *key) {
  // Existence is asked first because a returned 0 alone could not tell a missing key from one
  // whose value is 0.
  if (PARSE_KeyExists(layouttext, key) == 0) {
    reportmissing(item, key);
    return 0;
  }
  int32_t value = 0;
  PARSE_GetInt(layouttext, key, &value);
  return value;
}

}  // namespace

int32_t openlayout(const char *name) {
  // The old layout goes first, so a load that fails below leaves no layout open instead of the
  // previous one.
  closelayout();
  opengamebigrow(in_lay);
  auto *file = static_cast<char *>(loadfileadr(name, defaultmemtype));
  if (file == nullptr) return 0;
  int32_t size = getmemsize(file);
  auto *text = static_cast<char *>(reservegamemem("LAYOUT", size + 1, defaultmemtype));
  if (text == nullptr) {
    // The loaded entry is still owned here, so it has to be released on this path as well as after
    // the copy.
    purgememadr(file);
    return 0;
  }
  memcpy(text, file, static_cast<size_t>(size));
  // The extra byte is at index size: a 100-byte entry gets a 101-byte block and its zero at
  // text[100].
  text[size] = 0;
  purgememadr(file);
  layouttext = text;
  // layouttext is stored before indexing and stays allocated, since readkey passes it to the
  // parser on every lookup.
  return PARSE_Init(layouttext, &layouttable);
}

void closelayout() {
  // The section table is released before the text it was built from. Both tests let this run with
  // nothing open, as happens on the first openlayout.
  if (layouttable != nullptr) PARSE_Free(&layouttable);
  if (layouttext != nullptr) purgememadr(layouttext);
  layouttext = nullptr;
  layouttable = nullptr;
  reported().clear();
}

void layoutpos(const char *item, int16_t *x, int16_t *y) {
  *x = 0;
  *y = 0;
  // Both outputs were zeroed above, so the caller gets defined values even when the item is
  // missing.
  if (!selectitem(item)) return;
  *x = static_cast<int16_t>(readkey(item, "xposition"));
  *y = static_cast<int16_t>(readkey(item, "yposition"));
}

void layoutrect(const char *item, layoutbox *rect) {
  *rect = layoutbox{};
  if (!selectitem(item)) return;
  int32_t x = readkey(item, "xposition");
  int32_t y = readkey(item, "yposition");
  int32_t width = readkey(item, "width");
  int32_t height = readkey(item, "height");
  rect->left = static_cast<int16_t>(x);
  rect->top = static_cast<int16_t>(y);
  // The edges are inclusive, hence the - 1: x 10 and width 20 give left 10 and right 29. With the
  // width missing, right becomes 9, one less than left.
  rect->right = static_cast<int16_t>(x + width - 1);
  rect->bottom = static_cast<int16_t>(y + height - 1);
}

int32_t layoutvalue(const char *item, const char *key) {
  if (!selectitem(item)) return 0;
  return readkey(item, key);
}

// ---- controls at layout items ---------------------------------------------------

namespace {

// The item's keys in order into values (0 for those missing).
void itemvalues(const char *item, std::initializer_list<const char *> keys, int32_t *values) {
  // All slots are cleared before the item is selected, because a missing item returns before the
  // reading loop. The caller's array must hold at least as many values as there are keys.
  for (size_t i = 0; i < keys.size(); i++) values[i] = 0;
  if (!selectitem(item)) return;
  size_t i = 0;
  // The order of the key list alone decides the slot, so callers that index v must be changed
  // together with their list.
  for (const char *key : keys) values[i++] = readkey(item, key);
}

struct itempos {
  int32_t x = 0, y = 0;
};
itempos positionof(const char *item) {
  int32_t v[2];
  itemvalues(item, {"xposition", "yposition"}, v);
  // The same narrowing to 16 bits as in layoutpos: a position of 70000 would wrap to 4464.
  return {int16_t(v[0]), int16_t(v[1])};
}

// Widths and heights a maker turns into windows: a layout is outside data,
// so a size is kept within the 640 x 480 screen (never negative) instead of
// reaching the window limits' fatal report.
constexpr int32_t screenwidth = 640, screenheight = 480;
// For example 700 becomes 640 and -5 becomes 0.
int32_t widthwithin(int32_t value) { return std::clamp(value, 0, screenwidth); }
int32_t heightwithin(int32_t value) { return std::clamp(value, 0, screenheight); }

// The buttons that take only their place and a handler: made at the item's
// position, with their help text when they have one.
constexpr int32_t nohelp = 0;
using placedmaker = void (*)(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void placebutton(FEcontrol *control, const char *item, placedmaker make, FEhandler user, int32_t help) {
  const itempos p = positionof(item);
  make(control, p.x, p.y, user);
  // The help text is attached once make has built the control. nohelp skips the step, which is how
  // the load button goes without one.
  if (help != nohelp) sethelptext(control, help);
}

}  // namespace

void layoutbulletbutton(FEcontrol *control, const char *item, const char *text, int32_t type, FEhandler user) {
  // A missing item does not stop the control from being made: it then stands at 0, 0. The same
  // holds for the other makers that take an item.
  const itempos p = positionof(item);
  makebulletbutton(control, text, type, p.x, p.y, user);
}

void layouttogglebutton(FEcontrol *control, const char *item, const char *const *texts, int32_t count,
                        int32_t index, int32_t type, FEhandler user) {
  const itempos p = positionof(item);
  maketogglebutton(control, texts, count, index, type, p.x, p.y, user);
}

void layoutbackbutton(FEcontrol *control, FEhandler user) {
  makebackbutton(control, user);
  sethelptext(control, helpback);
}

void layoutforwardbutton(FEcontrol *control, FEhandler user) {
  makeforwardbutton(control, user);
  sethelptext(control, helpforward);
}

void layoutforwardbutton2(FEcontrol *control, FEhandler user) {
  makeforwardbutton2(control, user);
  sethelptext(control, helpforward2);
}

void layoutswitchbutton(FEcontrol *control, const char *item, FEhandler user) {
  placebutton(control, item, makeswitchbutton, user, helpswitch);
}

void layoutringbutton(FEcontrol *control, const char *item, FEhandler user) {
  placebutton(control, item, makeringbutton, user, helpring);
}

void layoutidlebutton(FEcontrol *control, const char *item, FEhandler user) {
  placebutton(control, item, makeidlebutton, user, helpidle);
}

void layoutphotobutton(FEcontrol *control, const char *item, FEhandler user) {
  placebutton(control, item, makephotobutton, user, helpphoto);
}

void layoutloadbutton(FEcontrol *control, const char *item, FEhandler user) {
  placebutton(control, item, makeloadbutton, user, nohelp);
}

void layoutframe(FEcontrol *control, const char *item) {
  int32_t v[4];
  itemvalues(item, {"xposition", "yposition", "width", "height"}, v);
  // Only the sizes are clamped; a position may lie off the screen or be negative.
  makeframe(control, int16_t(v[0]), int16_t(v[1]), widthwithin(v[2]), heightwithin(v[3]));
}

void layoutlist(FEcontrol *control, const char *item, const char *const *choices, const char *title, int32_t count,
                int32_t rows, int32_t placement, FEhandler user) {
  const itempos p = positionof(item);
  makedropdown(control, choices, title, count, rows, placement, p.x, p.y, user);
}

void layoutselector(FEcontrol *control, const char *item, const char *const *choices, const char *title,
                    int32_t count, int32_t rows, int32_t index, int32_t placement, FEhandler user) {
  const itempos p = positionof(item);
  makeselector(control, choices, title, count, rows, index, placement, p.x, p.y, user);
}

void layoutgauge(FEcontrol *control, const char *item, int32_t maximum, int32_t value) {
  int32_t v[5];
  itemvalues(item, {"xposition", "yposition", "width", "height", "direction"}, v);
  // direction is passed on as read, without a clamp, because the gauge takes it as flags.
  makegauge(control, int16_t(v[0]), int16_t(v[1]), widthwithin(v[2]), heightwithin(v[3]), maximum, value, v[4]);
}

void layoutslider(FEcontrol *control, const char *item, int32_t total, int32_t visible, FEhandler user) {
  int32_t v[5];
  // The order here differs from the gauge's: direction is slot 2, height slot 3 and width slot 4.
  itemvalues(item, {"xposition", "yposition", "direction", "height", "width"}, v);
  const int32_t vertical = v[2] != 0 ? 1 : 0;
  // Any direction other than 0 counts as vertical, and only one size is used as the length: height
  // 200 and width 16 give 200 when vertical, 16 when horizontal.
  makeslider(control, vertical, int16_t(v[0]), int16_t(v[1]), vertical != 0 ? heightwithin(v[3]) : widthwithin(v[4]),
             total, visible, user);
}

void layoutbarslider(FEcontrol *control, const char *item, int32_t steps, int32_t value, FEhandler user) {
  int32_t v[4];
  // The height in v[3] is not used below, but asking for it means an item without that key is
  // still reported.
  itemvalues(item, {"xposition", "yposition", "width", "height"}, v);
  makevalueslider(control, widthwithin(v[2]), steps, value, int16_t(v[0]), int16_t(v[1]), user);
}

void layouttextentry(FEcontrol *control, const char *item, char *buffer, int32_t size, int32_t maxwidth,
                     int32_t classes, FEhandler user, int32_t ownervalue) {
  const itempos p = positionof(item);
  maketextentry(control, buffer, size, p.x, p.y, maxwidth, classes, user, ownervalue);
}

void layoutlabel(FEcontrol *control, const char *item, const char *text) {
  const itempos p = positionof(item);
  makelabel(control, text, 0, p.x, p.y, 1000);
}

void layoutbutton(FEcontrol *control, const char *item, const char *text, int32_t font, int32_t alignment,
                  FEhandler user) {
  const itempos p = positionof(item);
  makebutton(control, text, font, alignment, p.x, p.y, user);
}
