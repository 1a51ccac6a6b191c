// Front-end controls: the record that ties a tree of GUI elements to a screen
// position, a state, a kind tag, three event handlers and child controls; the
// vocabulary of tags, states and events every control kind shares; the
// constructor; the button shape set "BUTTONS" with its two colour ramps; and
// the helpers that attach help texts.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

struct FEcontrol;
struct GUIelement;

// A handler gets (control, event) and answers 0 when it did not handle it.
using FEhandler = int32_t (*)(FEcontrol *control, int32_t event);
using FEdestroy = void (*)(FEcontrol *control);

// Fields in the stored order; 88 bytes with 32-bit pointers, larger here.
struct FEcontrol {
  uint32_t tag;     // three letters and a zero byte
  uint32_t flags;   // fe... flag bits below
  uint32_t counts;  // fecount... bits below
  int16_t boxx, boxy, boxheight, boxwidth;  // screen box of the last layout
  int16_t x, y;                             // relative to the parent (or the screen)
  GUIelement *elements;
  FEhandler behaviour;
  FEhandler user;
  FEhandler look;
  FEdestroy destroy;
  FEcontrol *links[4];
  FEcontrol *children;
  FEcontrol *parent;
  const char *helptext;
  uint8_t kind[16];
};

// Flag word.
enum : uint32_t {
  fecontrolbyte = 0xFFu,
  festateshift = 8,
  festatemask = 0x1Fu << festateshift,
  fevisible = 1u << 13,
  feenabled = 1u << 14,
  feredraw = 1u << 15,
  fekindflag = 1u << 16,
  feowner = 1u << 17,
  fenavcontainer = 1u << 18,
  fevertical = 1u << 19,
  fesoundshift = 20,
  fesoundmask = 0x3Fu << fesoundshift,
  fepointershift = 26,
  fepointermask = 0x1Fu << fepointershift,
  feautorepeat = 1u << 31,
};

// The fields of the flag word: the sound class, the pointer kind and the
// control's own byte.
inline void setsoundclass(FEcontrol *c, int32_t sound) {
  c->flags = (c->flags & ~fesoundmask) | ((uint32_t(sound) << fesoundshift) & fesoundmask);
}
inline void setpointerbits(FEcontrol *c, int32_t kind) {
  c->flags = (c->flags & ~fepointermask) | ((uint32_t(kind) << fepointershift) & fepointermask);
}
inline void setcontrolbyte(FEcontrol *c, int32_t value) {
  c->flags = (c->flags & ~fecontrolbyte) | (uint32_t(value) & fecontrolbyte);
}
inline int32_t controlbyte(const FEcontrol *c) { return int32_t(c->flags & fecontrolbyte); }

// A control kind keeps its own record in the kind bytes, copied out and back
// (the bytes promise no alignment).
template <typename T>
T readkind(const FEcontrol *c) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof c->kind);
  T v;
  memcpy(&v, c->kind, sizeof v);
  return v;
}
template <typename T>
void writekind(FEcontrol *c, const T &v) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof c->kind);
  memcpy(c->kind, &v, sizeof v);
}

// States; each is also the layer mask the control's elements are drawn with.
enum : uint32_t {
  fenormal = 1,
  fefocused = 2,
  fepressed = 4,
  feunavailable = 8,
};

// Count word.
enum : uint32_t {
  fedraggable = 1u << 0,
  fecapture = 1u << 1,
  feelementshift = 2,
  feelementmask = 0xFFu << feelementshift,
  fechildshift = 10,
  fechildmask = 0xFFFu << fechildshift,
  fedroptarget = 1u << 24,
  fescrolledout = 1u << 25,
  fedraggroupshift = 26,
  fedraggroupmask = 0x3Fu << fedraggroupshift,
};

// Event codes.
enum : int32_t {
  feactivate = 12,
  feconfirm = 13,
  fefocusgained = 14,
  fefocuslost = 15,
  fepointermoved = 16,
  fechosen = 17,
  fecancelled = 18,
  ferightreleased = 19,
  feleftpressed = 20,
  ferightpressed = 21,
  fedropped = 22,
  fedragentered = 23,
  fedragleft = 24,
  fedragstarts = 25,
  feautorepeated = 59,
  feeditoropens = 60,
};

// A tag from its three letters.
constexpr uint32_t fetag(const char (&s)[4]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16;
}
constexpr uint32_t fetagsys = fetag("SYS");
constexpr uint32_t fetagbtn = fetag("BTN");
constexpr uint32_t fetagtgl = fetag("TGL");
constexpr uint32_t fetagpwr = fetag("PWR");
constexpr uint32_t fetagsld = fetag("SLD");
constexpr uint32_t fetagtxe = fetag("TXE");
constexpr uint32_t fetagscl = fetag("SCL");
constexpr uint32_t fetagldr = fetag("LDR");
constexpr uint32_t fetagstt = fetag("STT");
constexpr uint32_t fetagdrg = fetag("DRG");

inline uint32_t controlstate(const FEcontrol *c) { return (c->flags & festatemask) >> festateshift; }
inline void setcontrolstate(FEcontrol *c, uint32_t state) {
  c->flags = (c->flags & ~festatemask) | ((state << festateshift) & festatemask);
}
inline int32_t controlelementcount(const FEcontrol *c) {
  return int32_t((c->counts & feelementmask) >> feelementshift);
}
inline int32_t controlchildcount(const FEcontrol *c) { return int32_t((c->counts & fechildmask) >> fechildshift); }
inline uint32_t controlsoundclass(const FEcontrol *c) { return (c->flags & fesoundmask) >> fesoundshift; }
inline uint32_t controlpointerkind(const FEcontrol *c) { return (c->flags & fepointermask) >> fepointershift; }

// Clears the record but for the owner bit; tag "SYS", the position and user
// handler, state normal, visible and enabled; an element array of count
// elements when count is above 0 (else none).
void initcontrol(FEcontrol *control, int32_t x, int32_t y, int32_t elementcount, FEhandler user);

// ---- the button shape set --------------------------------------------------

constexpr int32_t buttonshapecount = 180;
constexpr int32_t buttonrampcount = 64;
constexpr uint32_t greenrampstart = 0xFF004000u, greenrampend = 0xFF00FF00u;
constexpr uint32_t warmrampstart = 0xFF836200u, warmrampend = 0xFFFFFFFFu;

// The 180 shapes, null while the set is not loaded; entries 148 and 159 stay null.
extern void **buttonshapes;
// The gauges' green ramp and the gradient box's warm ramp.
extern uint32_t greenramp[buttonrampcount];
extern uint32_t warmramp[buttonrampcount];
// The page byte passed with every animation element the kit makes: 128 the
// current layer's page, 129 the next layer up's.
extern uint8_t animpage;

// The name of table entry i ("BL00" ...), or false for the two empty entries
// and indexes outside the table.
bool buttonshapename(int32_t index, char *name);

// Loads "BTNSHAPE.FSH" and fills the table (a missing shape is fatal); builds
// the ramps; sets the statistics tables' default text sizes.  1 when the file
// or the table cannot be had, else 0.
int32_t loadbuttons();
void freebuttons();
// A shape of the loaded button file by name (also those outside the table,
// such as "ATAT"); null when the set is not loaded or lacks it.
const void *buttonfileshape(const char *name);
// count entries from start to end, each channel stepped linearly; depth 24
// stores the ARGB values, other depths the pixel value under the alpha.
void buildramp(uint32_t *table, uint32_t start, uint32_t end, int32_t count, int32_t depth);
void setanimpage(uint8_t page);

// ---- help texts ------------------------------------------------------------

void sethelptext(FEcontrol *control, int32_t text);
void setchildhelptext(FEcontrol *control, int32_t text);
// Children 0, 1 and 2 get b, c and a.
void setchildhelptexts(FEcontrol *control, int32_t a, int32_t b, int32_t c);
void setchildrenhelptext(FEcontrol *control, int32_t text);

// Elements 0-2 become the normal, focused and pressed texts (layers 1, 2, 4).
void initstatetexts(GUIelement *elements, const char *text, int32_t font, int32_t alignment, int32_t x, int32_t y);

// The statistics tables' default header and cell text sizes (values below 2
// give 32 and 12).
void setstattextsizes(int32_t header, int32_t cell);
extern int32_t stattextheader, stattextcell;
