// The front end's fonts: eight font ids bound to font files, a table of up to
// eight loaded fonts in load order, each with a cache of colour tables, and
// the printing and measuring helpers of the screens and the GUI elements.
// Every call answers 1 before fontinit.
#pragma once

#include <cstdint>

constexpr int32_t fontids = 8;
constexpr int32_t fontmaxslots = 8;
constexpr int32_t fontmaxtables = 8;
constexpr int32_t fonttablesize = 4160;  // a colour table: the text state's draw buffer
constexpr int32_t fonttablesize8 = 64;   // on 8-bit windows: the 16 ramp entries
// The colour a font prints in after fontadd and fontselect.
constexpr uint32_t fontdefaultcolour = 0xff00aa00;
constexpr uint32_t fontdefaultsecond = 0xff000000;
constexpr uint32_t fontshadowcolour = 0xff000000;

// Print flags (also the alignment bits of text elements).
enum : int32_t {
  fontcentrex = 1,
  fontrightx = 2,
  fontmiddley = 4,
  fontbottomy = 8,
  fontshadow = 16,
};

// One colour table of a font's cache: the table, the colour it was built for
// and the second colour (always 5); then the text state's colours and ramp
// kind as the build left them, put back when the table is copied.
struct fontcacheentry {
  uint8_t *table;
  uint32_t colour;
  uint32_t second;
  uint32_t foreground, background;
  int32_t rampkind;
};

struct fontslot {
  const void *font;  // the loaded font file, null when the slot is empty
  uint8_t id;
  fontcacheentry cache[fontmaxtables];
  uint8_t used;  // entries that hold a built table
};

// The calls that build a colour table, replaceable so that tests can count
// them: the plain and the blended text colours of the 2D library, and the
// 16-entry ramp of 8-bit windows (ARGB colours).
struct fontcolourops {
  void (*textcolour)(uint32_t foreground, uint32_t background);
  void (*aatextcolour)(uint32_t foreground, uint32_t background);
  void (*ramp8)(const uint32_t *ramp);
};
extern fontcolourops fontcolourcalls;
// The library's calls, for restoring fontcolourcalls.
extern const fontcolourops fontlibrarycolourcalls;

// The game file row of a font id, -1 for an id outside 0..7.
int32_t fontgamefile(int32_t id);

int32_t fontstart();
int32_t fontinit();
// Match end and front-end end: frees every font.
void fontexit();
int32_t fontload(int32_t id);
// 1 between fontinit and fontexit.
int32_t fontready();
int32_t fontadd(const void *font, int32_t id);
int32_t fontselect(int32_t id);
int32_t fontcurrentid(int32_t *id);
int32_t fontremove(int32_t slot);
int32_t fontremoveid(int32_t id);
int32_t fontsetcolour(uint32_t colour, uint32_t second);
int32_t fontgetcolour(uint32_t *colour, uint32_t *second);
int32_t fontprint(int32_t flags, int32_t x, int32_t y, const char *text);
// Formats (from code only, never from data) into 256 bytes and prints.
int32_t fontprintf(int32_t flags, int32_t x, int32_t y, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t fontfit(int32_t *id, int32_t maxwidth, int32_t maxheight, const char *text);
int32_t fonttextsize(int32_t *width, int32_t *height, const char *text);
int32_t fonttextsizef(int32_t *width, int32_t *height, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int32_t fonttextsizeid(int32_t id, int32_t *width, int32_t *height, const char *text);
int32_t fontlastbox(int32_t *right, int32_t *bottom, int32_t *rightspace, int32_t *bottomspace);
int32_t fontgetcapacity();
int32_t fontsetcapacity(int32_t n);
int32_t fontgettables();
int32_t fontsettables(int32_t n);

// The table, for tests: the slots in load order, how many are used, the
// current slot (-1 none) and its current cache entry (-1 none).
const fontslot *fontslots();
int32_t fontslotcount();
int32_t fontcurrentslot();
int32_t fontcurrententry();

int32_t lbstokg(int32_t pounds);
int32_t inchtocm(int32_t inches);
