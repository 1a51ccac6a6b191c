// Front-end controls: the constructor, the button shape set and its ramps,
// and the help-text helpers.
#include "frontend/controls.h"

#include <cstring>

#include "createw.h"
#include "data/gamefile.h"
#include "frontend/guielem.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "mem.h"
#include "shape.h"

// Gives front-end controls their starting state and holds the button shapes and colours they
// share. loadbuttons loads the shape file, fills the table with shapes found by the names
// buttonshapename makes, and builds two colour ramps for the current window's depth. The table
// points into that file, so freebuttons releases both together. The remaining helpers set help
// texts and text elements on controls that already exist.
void **buttonshapes = nullptr;
// Both ramps are all zero until loadbuttons fills them.
uint32_t greenramp[buttonrampcount] = {};
uint32_t warmramp[buttonrampcount] = {};
uint8_t animpage = 128;
int32_t stattextheader = 32, stattextcell = 12;

namespace {

// The shape file the table points into, held from loadbuttons to freebuttons.
shapefile *buttonfile = nullptr;

// The groups in table order: two letters, the first number and how many.
// A group of no letters is an empty entry.
struct buttongroup {
  // Two letters and the terminating zero.
  char letters[3];
  int32_t first;
  int32_t count;
};
// A shape's index is its position when the counts are laid end to end, so inserting or resizing a
// group moves the index of every later shape.
constexpr buttongroup buttongroups[] = {
    {"BL", 0, 5},  {"BU", 0, 7},  {"BS", 0, 7},  {"BK", 0, 11}, {"FW", 0, 11}, {"SW", 0, 15},
    {"IF", 0, 6},  {"RP", 0, 18}, {"QU", 0, 12}, {"PH", 0, 7},  {"LD", 0, 2},  {"SC", 0, 4},
    {"SE", 0, 2},  {"PW", 0, 1},  {"PU", 0, 3},  {"SA", 0, 8},  {"SB", 0, 2},  {"SK", 0, 4},
    {"VB", 0, 1},  {"VC", 0, 2},  {"TX", 0, 10}, {"DR", 0, 10}, {"", 0, 1},    {"DR", 10, 10},
    {"", 0, 1},    {"CK", 0, 4},  {"XB", 0, 4},  {"NO", 0, 4},  {"AN", 0, 4},  {"AH", 0, 4},
};

constexpr int32_t groupentries() {
  int32_t n = 0;
  for (const buttongroup &g : buttongroups) n += g.count;
  return n;
}
// Fails the build when the groups no longer add up to the table size, which would shift or drop
// entries.
static_assert(groupentries() == buttonshapecount);

uint32_t channel(uint32_t colour, int32_t shift) { return (colour >> shift) & 0xFFu; }

}  // namespace

void initcontrol(FEcontrol *control, int32_t x, int32_t y, int32_t elementcount, FEhandler user) {
  // The owner bits are the one thing kept through the clearing, so the flags must hold a
  // meaningful value before the call. An elements pointer already in the control is forgotten, not
  // released.
  const uint32_t owner = control->flags & feowner;
  memset(static_cast<void *>(control), 0, sizeof(FEcontrol));
  control->flags = owner;
  control->tag = fetagsys;
  control->x = static_cast<int16_t>(x);
  control->y = static_cast<int16_t>(y);
  control->user = user;
  setcontrolstate(control, fenormal);
  control->flags |= fevisible | feenabled;
  // With a count of 0 the elements pointer stays null, as for the hidden placeholders of the
  // set-up screen.
  if (elementcount > 0) {
    control->elements = allocelements(elementcount, defaultmemtype);
    control->counts = (control->counts & ~feelementmask) |
                      ((static_cast<uint32_t>(elementcount) << feelementshift) & feelementmask);
  }
}

// Walks the groups, taking off each count: index 14 passes BL (5) and BU (7), leaving 2 in BS, so
// the name is BS02. The buffer needs five bytes and is left untouched when the result is false.
bool buttonshapename(int32_t index, char *name) {
  if (index < 0) return false;
  for (const buttongroup &g : buttongroups) {
    if (index < g.count) {
      if (g.letters[0] == 0) return false;
      const int32_t number = (g.first + index) % 100;
      name[0] = g.letters[0];
      name[1] = g.letters[1];
      name[2] = static_cast<char>('0' + number / 10);
      name[3] = static_cast<char>('0' + number % 10);
      name[4] = 0;
      return true;
    }
    index -= g.count;
  }
  return false;
}

// Each 8-bit channel, alpha included, runs evenly from start to end, and the last entry is exactly
// the end colour. A channel going from 0 to 255 over four entries gives 0, 85, 170, 255.
void buildramp(uint32_t *table, uint32_t start, uint32_t end, int32_t count, int32_t depth) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t argb = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
      // Signed, because b - a is negative for a channel that falls.
      const int32_t a = static_cast<int32_t>(channel(start, shift));
      const int32_t b = static_cast<int32_t>(channel(end, shift));
      // A one-entry ramp is its start colour.
      const int32_t v = count > 1 ? a + (b - a) * i / (count - 1) : a;
      argb |= static_cast<uint32_t>(v & 0xFF) << shift;
    }
    // At other depths the alpha byte is kept and the lower 24 bits are replaced by the value
    // getcolour returns.
    table[i] = depth == 24 ? argb : (argb & 0xFF000000u) | (getcolour(argb) & 0x00FFFFFFu);
  }
}

// Returns 0 on success and 1 on failure. Freeing first lets it be called again without holding two
// sets.
int32_t loadbuttons() {
  freebuttons();
  buttonfile = loadgameshape(7, defaultmemtype);
  if (buttonfile == nullptr) return 1;
  buttonshapes = static_cast<void **>(
      reservememadr("BUTTONS", buttonshapecount * static_cast<int32_t>(sizeof(void *)), defaultmemtype));
  if (buttonshapes == nullptr) {
    // A file without a table is given back, so after a failure neither is held.
    purgememadr(buttonfile);
    buttonfile = nullptr;
    return 1;
  }
  // Entries of empty groups are skipped below and must read as null.
  memset(static_cast<void *>(buttonshapes), 0, buttonshapecount * sizeof(void *));
  char name[5] = {};
  for (int32_t i = 0; i < buttonshapecount; i++) {
    if (buttonshapename(i, name)) buttonshapes[i] = locateshape(buttonfile, name);
  }
  buildramp(greenramp, greenrampstart, greenrampend, buttonrampcount, currentwindow.bpp);
  buildramp(warmramp, warmrampstart, warmrampend, buttonrampcount, currentwindow.bpp);
  setstattextsizes(32, 12);
  return 0;
}

void freebuttons() {
  // Either pointer may be null, so this can run before any load or twice in a row.
  if (buttonshapes != nullptr) purgememadr(buttonshapes);
  buttonshapes = nullptr;
  if (buttonfile != nullptr) purgememadr(buttonfile);
  buttonfile = nullptr;
}

const void *buttonfileshape(const char *name) {
  return buttonfile != nullptr ? trylocateshape(buttonfile, name) : nullptr;
}

void setanimpage(uint8_t page) { animpage = page; }

void sethelptext(FEcontrol *control, int32_t text) { control->helptext = gettext(0, text); }

void setchildhelptext(FEcontrol *control, int32_t text) { sethelptext(&control->children[0], text); }

// The texts are not in child order: a goes to child 2, b to child 0 and c to child 1.
void setchildhelptexts(FEcontrol *control, int32_t a, int32_t b, int32_t c) {
  sethelptext(&control->children[0], b);
  sethelptext(&control->children[1], c);
  sethelptext(&control->children[2], a);
}

void setchildrenhelptext(FEcontrol *control, int32_t text) {
  // The control must have at least three children.
  for (int32_t i = 0; i < 3; i++) sethelptext(&control->children[i], text);
}

void initstatetexts(GUIelement *elements, const char *text, int32_t font, int32_t alignment, int32_t x, int32_t y) {
  // One colour for each of three elements, which carry the same text at the same place on layers
  // 1, 2 and 4. The caller provides room for three.
  static constexpr uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFFFF50u, 0xFFAA0000u};
  for (int32_t i = 0; i < 3; i++) inittext(&elements[i], 1 << i, 0, alignment, x, y, text, font, colours[i], 0, 0);
}

// Each size is checked by itself: a value below 2 selects its default, so (0, 20) gives 32 and 20.
void setstattextsizes(int32_t header, int32_t cell) {
  stattextheader = header < 2 ? 32 : header;
  stattextcell = cell < 2 ? 12 : cell;
}
