// The front end's font table and its colour-table cache.
#include "frontend/fonts.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "createw.h"
#include "data/gamefile.h"
#include "engine/gamemem.h"
#include "mem.h"
#include "pixel.h"
#include "text.h"

namespace {

// Game file rows of the font ids.
constexpr std::array<int32_t, fontids> fontrows = {1, 2, 3, 4, 5, 121, 122, 6};
// The second colour every cached table is built with.
constexpr uint32_t secondcolour = 5;
// The colour that builds no ramp on 8-bit windows.
constexpr uint32_t noramp8 = 0xffff0000;

struct fontstate {
  int32_t initialised = 0;
  int32_t count = 0;
  int32_t capacity = fontmaxslots;
  int32_t tables = fontmaxtables;
  int32_t current = -1;  // slot
  int32_t entry = -1;    // cache entry of the current slot
  // The colours last set, when they are not a cache entry's (after a select).
  uint32_t colour = fontdefaultcolour, second = fontdefaultsecond;
  int32_t box[4] = {};  // left, top, right, bottom of the last printed text
};

fontstate state;
std::array<fontslot, fontmaxslots> slots{};

// Makes a 16-entry ramp of ARGB colours the text colours of an 8-bit window:
// palette indexes written as they are by the glyph writers.
void ramp8(const uint32_t *ramp) {
  for (int32_t j = 0; j < 16; j++) text.ramp[j] = getcolour(ramp[j]);
  text.foreground = text.ramp[15];
}

bool fontisaa(const void *font) { return (get32le(static_cast<const uint8_t *>(font) + 12) & 2) != 0; }

bool eightbit() { return currentwindow.bpp == 8; }

// The print routine of the current window's depth: the 8-bit one writes the
// ramp's palette indexes, the others blend through the draw buffer.
void selectprintroutine() {
  if (eightbit()) {
    text.blend = 0;
    text.writer = text.glyphbits == 1 ? fortext1 : blitglyphpixels;
  } else if (text.blend == 0) {
    settextblend(1);
  }
}

// Sets the text colours without the cache (after fontadd and fontselect).
void setcolourdirect(uint32_t colour, uint32_t second) {
  const fontslot &s = slots[state.current];
  if (fontisaa(s.font) && !eightbit())
    fontcolourcalls.aatextcolour(colour, second);
  else
    fontcolourcalls.textcolour(getcolour(colour), getcolour(second));
  selectprintroutine();
  state.entry = -1;
  state.colour = colour;
  state.second = second;
}

// Makes the current slot's font the 2D library's, in green over black.
void makecurrent(int32_t slot) {
  state.current = slot;
  setfont(slots[slot].font);
  setcolourdirect(fontdefaultcolour, fontdefaultsecond);
}

int32_t findid(int32_t id) {
  for (int32_t i = 0; i < state.count; i++)
    if (slots[i].font != nullptr && slots[i].id == id) return i;
  return -1;
}

void freetables(fontslot &s, int32_t from) {
  for (int32_t i = from; i < fontmaxtables; i++) {
    if (s.cache[i].table != nullptr) purgememadr(s.cache[i].table);
    s.cache[i] = fontcacheentry{};
  }
  if (s.used > from) s.used = static_cast<uint8_t>(from);
}

void reservetables(fontslot &s, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    if (s.cache[i].table == nullptr)
      s.cache[i].table = static_cast<uint8_t *>(reservegamemem("FontTbl", fonttablesize, defaultmemtype));
}

// After a table was copied into the active one, the text state is set as the
// build of that colour left it, so that the 2D library's own checks for an
// unchanged colour stay true and restoring the text state rebuilds the same
// ramp.  Above 8 bits only the table's ramp is read by the glyph writers (its
// blend tables serve 8-bit windows), so only the ramp is copied.
void takecopiedtable(const fontcacheentry &e) {
  if (eightbit()) {
    memcpy(text.ramp.data(), e.table, fonttablesize8);
    text.foreground = text.ramp[15];
    selectprintroutine();
    return;
  }
  memcpy(text.fontdraw, e.table, fontdrawtables);
  text.foreground = e.foreground;
  text.background = e.background;
  text.rampkind = e.rampkind;
  text.rampgiven = e.rampkind == 0 ? 0 : 1;
  if (text.rampgiven != 0) memcpy(text.ramp.data(), e.table, sizeof text.ramp);
  fontdrawchanged();
}

// Builds the active table of a colour.
void buildtable(const fontslot &s, uint32_t colour) {
  if (eightbit()) {
    if (colour != noramp8) {
      uint32_t ramp[16];
      const int32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
      for (int32_t j = 0; j < 16; j++)
        ramp[j] = 0xff000000u | uint32_t(128 + j * (r - 128) / 16) << 16 | uint32_t(128 + j * (g - 128) / 16) << 8 |
                  uint32_t(128 + j * (b - 128) / 16);
      fontcolourcalls.ramp8(ramp);
    }
    selectprintroutine();
    return;
  }
  if (fontisaa(s.font))
    fontcolourcalls.aatextcolour(colour, secondcolour);
  else
    fontcolourcalls.textcolour(getcolour(colour), getcolour(secondcolour));
  selectprintroutine();
}

// The active table of the text state, of the current window's depth.
const uint8_t *activetable() {
  return eightbit() ? reinterpret_cast<const uint8_t *>(text.ramp.data()) : text.fontdraw;
}

// Puts the current cache entry's table back into the text state after a
// measure in another font.
void reapplycolour() {
  if (state.current < 0) return;
  const fontslot &s = slots[state.current];
  if (state.entry >= 0 && state.entry < s.used && s.cache[state.entry].table != nullptr)
    takecopiedtable(s.cache[state.entry]);
}

// Width and line height of a text in a slot's font; the current font stays current.
void measurein(int32_t slot, const char *string, int32_t *width, int32_t *height) {
  if (slot == state.current) {
    *width = textpixels(string);
    *height = text.lineheight;
    return;
  }
  alignas(8) uint8_t saved[textstatesize];
  savetextstate(saved);
  setfont(slots[slot].font);
  *width = textpixels(string);
  *height = text.lineheight;
  restoretextstate(saved);
  reapplycolour();
}

void printat(int32_t flags, int32_t x, int32_t y, const char *string, int32_t width, int32_t height) {
  if ((flags & 3) == fontcentrex)
    x -= width / 2;
  else if ((flags & 3) == fontrightx)
    x -= width;
  if ((flags & 12) == fontmiddley)
    y -= height / 2;
  else if ((flags & 12) == fontbottomy)
    y -= height;
  if (currentwindow.base != nullptr) {
    if (flags & fontshadow) {
      uint32_t colour = 0, second = 0;
      fontgetcolour(&colour, &second);
      fontsetcolour(fontshadowcolour, secondcolour);
      fortextxy(string, x + 1, y + 1);
      fontsetcolour(colour, second);
    }
    fortextxy(string, x, y);
  }
  state.box[0] = x;
  state.box[1] = y;
  state.box[2] = x + width;
  state.box[3] = y + height;
}

}  // namespace

const fontcolourops fontlibrarycolourcalls = {textcolour, aatextcolour, ramp8};
fontcolourops fontcolourcalls = fontlibrarycolourcalls;

int32_t fontgamefile(int32_t id) { return id >= 0 && id < fontids ? fontrows[id] : -1; }

int32_t fontinit() {
  state.initialised = 1;
  fontsetcapacity(fontmaxslots);
  fontsettables(fontmaxtables);
  return 0;
}

int32_t fontready() { return state.initialised; }

int32_t fontstart() {
  int32_t result = fontinit();
  for (int32_t id = 0; id < 3; id++) result |= fontload(id);
  return result;
}

void fontexit() {
  if (state.initialised == 0) return;
  for (int32_t i = state.count - 1; i >= 0; i--) fontremove(i);
  slots = {};
  state.initialised = 0;
  state.count = 0;
  state.current = -1;
  state.entry = -1;
}

int32_t fontload(int32_t id) {
  if (state.initialised == 0) return 1;
  if (id < 0 || id >= fontids) return 1;
  if (findid(id) >= 0) return fontselect(id);
  void *font = loadgamefile(fontrows[id], defaultmemtype);
  if (font == nullptr) return 1;
  const int32_t result = fontadd(font, id);
  if (result != 0) purgememadr(font);
  return result;
}

int32_t fontadd(const void *font, int32_t id) {
  if (state.initialised == 0) return 1;
  if (font == nullptr || id < 0 || id >= fontids) return 1;
  if (const int32_t existing = findid(id); existing >= 0) {
    makecurrent(existing);
    return 2;
  }
  if (state.count >= state.capacity) fontremove(0);
  fontslot &s = slots[state.count];
  s = fontslot{};
  s.font = font;
  s.id = static_cast<uint8_t>(id);
  reservetables(s, state.tables);
  state.count++;
  makecurrent(state.count - 1);
  return 0;
}

int32_t fontselect(int32_t id) {
  if (state.initialised == 0) return 1;
  if (id < 0 || id >= fontids) return 1;
  const int32_t slot = findid(id);
  if (slot < 0) return 2;
  makecurrent(slot);
  return 0;
}

int32_t fontcurrentid(int32_t *id) {
  if (state.initialised == 0) return 1;
  if (state.current < 0) return 2;
  if (id != nullptr) *id = slots[state.current].id;
  return 0;
}

int32_t fontremove(int32_t slot) {
  if (state.initialised == 0) return 1;
  if (slot < 0 || slot >= state.count) return 2;
  fontslot &s = slots[slot];
  // The 2D library must not keep a font that is freed here.
  if (text.fontfile == s.font) setfont(getsystemfont());
  freetables(s, 0);
  if (s.font != nullptr) purgememadr(const_cast<void *>(s.font));
  for (int32_t i = slot; i + 1 < state.count; i++) slots[i] = slots[i + 1];
  slots[state.count - 1] = fontslot{};
  state.count--;
  if (state.current == slot) {
    state.current = -1;
    state.entry = -1;
  } else if (state.current > slot) {
    state.current--;
  }
  return 0;
}

int32_t fontremoveid(int32_t id) {
  if (state.initialised == 0) return 1;
  const int32_t slot = findid(id);
  return slot < 0 ? 2 : fontremove(slot);
}

int32_t fontsetcolour(uint32_t colour, uint32_t second) {
  (void)second;  // every table is built over colour 5
  if (state.initialised == 0) return 1;
  if (state.current < 0) return 2;
  fontslot &s = slots[state.current];
  if (colour == 0) colour = eightbit() ? 1 : 5;
  for (int32_t i = 0; i < s.used; i++) {
    if (s.cache[i].colour == colour && s.cache[i].table != nullptr) {
      takecopiedtable(s.cache[i]);
      state.entry = i;
      return 0;
    }
  }
  buildtable(s, colour);
  const int32_t tables = state.tables;
  if (tables <= 0) {
    state.entry = -1;
    state.colour = colour;
    state.second = secondcolour;
    return 0;
  }
  int32_t chosen = s.used;
  if (s.used < tables) {
    s.used++;
  } else {
    uint8_t *reused = s.cache[0].table;
    for (int32_t i = 0; i + 1 < tables; i++) s.cache[i] = s.cache[i + 1];
    chosen = tables - 1;
    s.cache[chosen].table = reused;
  }
  fontcacheentry &e = s.cache[chosen];
  if (e.table != nullptr) memcpy(e.table, activetable(), eightbit() ? fonttablesize8 : fonttablesize);
  e.colour = colour;
  e.second = secondcolour;
  e.foreground = text.foreground;
  e.background = text.background;
  e.rampkind = text.rampkind;
  state.entry = chosen;
  return 0;
}

int32_t fontgetcolour(uint32_t *colour, uint32_t *second) {
  if (state.initialised == 0) return 1;
  uint32_t c = state.colour, s2 = state.second;
  if (state.current >= 0 && state.entry >= 0) {
    const fontcacheentry &e = slots[state.current].cache[state.entry];
    c = e.colour;
    s2 = e.second;
  }
  if (colour != nullptr) *colour = c;
  if (second != nullptr) *second = s2;
  return 0;
}

int32_t fontprint(int32_t flags, int32_t x, int32_t y, const char *string) {
  if (state.initialised == 0) return 1;
  if (string == nullptr) return 2;
  const int32_t width = textpixels(string), height = text.lineheight;
  printat(flags, x, y, string, width, height);
  return 0;
}

int32_t fontprintf(int32_t flags, int32_t x, int32_t y, const char *format, ...) {
  if (state.initialised == 0) return 1;
  char buffer[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return fontprint(flags, x, y, buffer);
}

int32_t fontfit(int32_t *id, int32_t maxwidth, int32_t maxheight, const char *string) {
  if (state.initialised == 0) return 1;
  if (string == nullptr) return 1;
  if (maxwidth <= 0) maxwidth = 1000;
  if (maxheight <= 0) maxheight = 1000;
  int32_t best = -1, bestwidth = 0, bestheight = 0;
  for (int32_t i = 0; i < state.count; i++) {
    if (slots[i].font == nullptr) continue;
    int32_t width = 0, height = 0;
    measurein(i, string, &width, &height);
    if (width < maxwidth && width >= bestwidth && height < maxheight && height >= bestheight) {
      best = i;
      bestwidth = width;
      bestheight = height;
    }
  }
  if (best < 0) return 1;
  if (id != nullptr) *id = slots[best].id;
  return 0;
}

int32_t fonttextsize(int32_t *width, int32_t *height, const char *string) {
  if (state.initialised == 0) return 1;
  const int32_t w = string != nullptr ? textpixels(string) : 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = text.lineheight;
  return 0;
}

int32_t fonttextsizef(int32_t *width, int32_t *height, const char *format, ...) {
  if (state.initialised == 0) return 1;
  char buffer[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return fonttextsize(width, height, buffer);
}

int32_t fonttextsizeid(int32_t id, int32_t *width, int32_t *height, const char *string) {
  if (state.initialised == 0) return 1;
  const int32_t slot = id >= 0 && id < fontids ? findid(id) : -1;
  int32_t w = 0, h = 0;
  if (slot < 0 || string == nullptr) {
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
    return 1;
  }
  measurein(slot, string, &w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return 0;
}

int32_t fontlastbox(int32_t *right, int32_t *bottom, int32_t *rightspace, int32_t *bottomspace) {
  if (state.initialised == 0) return 1;
  if (right != nullptr) *right = state.box[2];
  if (bottom != nullptr) *bottom = state.box[3];
  if (rightspace != nullptr) *rightspace = currentwindow.maxx - state.box[2];
  if (bottomspace != nullptr) *bottomspace = currentwindow.maxy - state.box[3];
  return 0;
}

int32_t fontgetcapacity() { return state.initialised == 0 ? 1 : state.capacity; }

int32_t fontsetcapacity(int32_t n) {
  if (state.initialised == 0) return 1;
  if (n < 1 || n > fontmaxslots) return 2;
  while (state.count > n) fontremove(state.count - 1);
  state.capacity = n;
  return 0;
}

int32_t fontgettables() { return state.initialised == 0 ? 1 : state.tables; }

int32_t fontsettables(int32_t n) {
  if (state.initialised == 0) return 1;
  if (n < 0 || n > fontmaxtables) return 2;
  for (int32_t i = 0; i < state.count; i++) {
    freetables(slots[i], n);
    reservetables(slots[i], n);
  }
  if (state.current >= 0 && state.entry >= n) state.entry = -1;
  state.tables = n;
  return 0;
}

const fontslot *fontslots() { return slots.data(); }
int32_t fontslotcount() { return state.count; }
int32_t fontcurrentslot() { return state.current; }
int32_t fontcurrententry() { return state.entry; }

int32_t lbstokg(int32_t pounds) { return static_cast<int32_t>(int64_t(pounds) * 454 / 1000); }
int32_t inchtocm(int32_t inches) { return static_cast<int32_t>(int64_t(inches) * 254 / 100); }
