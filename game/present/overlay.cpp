// Overlay requests, panel slots and the match panel fonts.
#include "present/overlay.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "data/config.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gameclock.h"
#include "frontend/dispman.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "loadfile.h"
#include "mem.h"
#include "present/camedit.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "present/randguard.h"
#include "randnum.h"
#include "setbig.h"
#include "timer.h"

// Queues overlay requests as small codes and turns them into timed panels held in a fixed set of
// slots. Other code calls overlaypost, and overlayupdate then ages the open slots and passes each
// queued code to request, which opens and closes slots through overlayslot and overlayclose. A
// slot takes its place, size and draw routine from the row of its type in overlaypaneltype.
// Nothing is aged or carried out while overlaystate.active is 0, so overlayinit or overlaystart
// has to come first. The fight functions keep up to two fighters and show them through the same
// queue.
overlaystaterec overlaystate{};
overlayfightrec overlayfight{};

namespace {

int32_t summarypage = 0;

int32_t now() { return timerticks.load(); }

// Classes 1 to 3 are marked for redraw at the timed rate in overlayupdate, and 5 and 6 on every
// update while their fighter's flash count is not zero. Class 0 is never marked.
uint8_t refreshclassof(int32_t type) {
  switch (type) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 2;
    case 25: return 5;
    case 26: return 6;
    default: return 0;
  }
}

// The panel must become -1, not 0, because any handle of 0 or more counts as open and would be
// released by overlayclose.
void clearslot(overlayslotrec &s) {
  s.panel = -1;
  s.type = overlayslotfree;
  s.refreshclass = 0;
  s.remaining = 0;
}

void postclock() {
  if (overlayclockoption() != 0) overlaypost(0);
}

// Opens a type whose width follows its text.
void slotsized(int32_t slot, int32_t type, int32_t time, int32_t value) {
  // A slot already showing the type keeps running: nothing opens.
  if (overlaystate.slots[size_t(slot)].type == type) return;
  // overlayslot reads the width from the type's row, so it has to be stored there before the call.
  overlaypaneltype[size_t(type)].w = int16_t(overlaypanelwidth(type, value));
  overlayslot(slot, type, time, value);
}

void closeslots(std::initializer_list<int32_t> list) {
  for (int32_t s : list) overlayclose(s);
}

int32_t fightstamina(const actor *a) { return actorwork32(a, aw_fighthealth); }

// The third argument of overlayslot is the time in timer ticks. A time of 0 never runs out,
// because overlayupdate counts down only values above 0, so such a panel stays until something
// closes or replaces it.
void request(int32_t code) {
  switch (code) {
    case 0:
      if (gamekind() == gk_shootout || mstate.period == 255 || overlaypuckout() != 0) return;
      overlayslot(0, 1, 0, 0);
      return;
    case 1: overlayslot(1, 0, 1000, 0); return;
    case 3: overlayslot(1, 2, 1000, 0); return;
    case 4: overlayclose(1); return;
    case 5: overlayslot(0, 4, 200, 0); return;
    case 6: overlayslot(1, 5, 200, 1); return;
    case 7:
      // Closing first makes the slot free, so a repeated request restarts the panel with fresh
      // text and time instead of being ignored as already showing.
      overlayclose(1);
      slotsized(1, 6, 600, 0);
      return;
    case 8:
      overlayclose(2);
      slotsized(2, 7, 600, 1);
      return;
    case 9: overlayslot(1, 8, 200, 0); return;
    case 10: overlayslot(0, 9, 200, 1); return;
    case 11:
      overlayclose(1);
      overlayslot(3, 10, 2000, 0);
      return;
    case 12: slotsized(2, 11, 0, 11); return;
    case 13: slotsized(2, 12, 0, 12); return;
    case 14: slotsized(2, 11, 400, 11); return;
    case 15: slotsized(2, 13, 400, 13); return;
    case 16: slotsized(2, 14, 400, 14); return;
    case 17: slotsized(2, 12, 400, 12); return;
    case 18: slotsized(2, 15, 400, 15); return;
    case 19: slotsized(2, 16, 400, 16); return;
    case 20:
    case 23: overlayclose(2); return;
    case 21: overlayslot(2, 17, 200, 17); return;
    case 22: overlayslot(2, 18, 0, 0); return;
    case 24: overlayslot(3, 19, 1500, 0); return;
    case 25:
      closeslots({4, 3, 2});
      // The clock request joins the queue while overlayupdate is still walking it, so it is
      // carried out in the same update, after the slots here are closed.
      postclock();
      return;
    case 26: slotsized(2, 20, 0, 20); return;
    case 27: slotsized(2, 20, 400, 20); return;
    case 28:
    case 29:
    case 30:
    case 31: {
      static constexpr int32_t values[4] = {0x100, 0x101, 0, 1};
      closeslots({4, 3});
      // Code 28 passes 0x100, 29 passes 0x101, 30 passes 0 and 31 passes 1. All four share type
      // 21, so slot 4 is closed first or a second one would be ignored.
      overlayslot(4, 21, 1500, values[code - 28]);
      return;
    }
    case 40: slotsized(3, 22, 1500, 0); return;
    case 41: closeslots({4, 0, 3, 1, 2}); return;
    case 42:
      overlaycloseall();
      if (renderabout != nullptr) overlayloadbars();
      overlayslot(4, 23, 0, 0);
      return;
    case 43:
      // This has to be read before overlaycloseall wipes the slot's type. A summary already on
      // screen is reopened without its motion, as when the page changes.
      overlaypaneltype[24].transition = overlaystate.slots[4].type == 24 ? nullptr : &overlaysummarymotion;
      overlaycloseall();
      overlayslot(4, 24, 0, summarypage);
      return;
    case 64: overlayslot(0, 25, 0, 0); return;
    case 65: overlayslot(1, 26, 0, 0); return;
    case 68: overlayslot(3, 27, 0, 0); return;
    case 76: overlayslot(4, 28, 1500, 0); return;
    case 82: overlayslot(3, 29, 1500, 0); return;
    case 83: slotsized(3, 30, 1500, 0); return;
    default: return;
  }
}

}  // namespace

namespace {

// A panel font of a font file in the current archive; null when the file is
// missing or refused (the file is then let go).
GRFONT *loadpanelfont(const char *name) {
  void *file = tryloadfileadr(name, defaultmemtype);
  if (file == nullptr) return nullptr;
  GRFONT *font = GRloadfont(file);
  if (font == nullptr) purgememadr(file);
  return font;
}

}  // namespace

void loadoverlayfonts() {
  freeoverlayfonts();
  opengamebigbyname("arena.viv");
  panelfontsmall = loadpanelfont("tp12.ffn");
  panelfontbig = loadpanelfont("bigger.ffn");
  setbig(nullptr);
}

void freeoverlayfonts() {
  // The panel font owns its file: freeing the font frees the file.
  GRfreefont(panelfontsmall);
  GRfreefont(panelfontbig);
  // Cleared because loadoverlayfonts frees before it loads, and stale pointers would be freed
  // twice.
  panelfontsmall = nullptr;
  panelfontbig = nullptr;
}

int32_t overlayclockoption() { return config.clock != 0 ? 1 : 0; }

int32_t overlaypuckout() { return (puckactor->flags & 1) != 0 ? 1 : 0; }

void overlayinit() {
  if (overlaystate.active != 0) return;
  overlaystate.count = 0;
  overlaystate.lastupdate = now();
  for (overlayslotrec &s : overlaystate.slots) clearslot(s);
  overlaystate.active = 1;
}

// Unlike overlayinit, this leaves the slots alone, so panels kept through overlayhide carry on.
// Resetting lastupdate keeps the inactive time from being taken off their remaining time.
void overlaystart() {
  overlaystate.active = 1;
  overlaystate.count = 0;
  overlaystate.lastupdate = now();
  postclock();
}

void overlaystop() {
  if (overlaystate.active == 0) return;
  overlaycloseall();
  overlaystate.active = 0;
}

// Slots 3 and 4 keep their panels, with their time standing still while the overlays are inactive.
void overlayhide() {
  closeslots({2, 0, 1});
  overlaystate.active = 0;
}

void overlaycloseall() {
  for (int32_t s = 0; s < overlayslots; s++) overlayclose(s);
}

// A request that finds the queue full is dropped silently. Codes are stored in one byte, so they
// must lie within 0 to 255.
void overlaypost(int32_t code) {
  if (overlaystate.count >= overlayqueuesize) return;
  overlaystate.requests[overlaystate.count++] = uint8_t(code);
}

void overlayupdate() {
  const presentrandguard randguard("overlayupdate");
  if (overlaystate.active == 0) return;
  const int32_t t = now();
  const int32_t elapsed = t - overlaystate.lastupdate;
  const bool lastminute = clockminutes() == 0;
  for (int32_t i = 0; i < overlayslots; i++) {
    overlayslotrec &s = overlaystate.slots[size_t(i)];
    if (s.remaining > 0) {
      // With 60 ticks elapsed, a slot with 200 left goes down to 140, while one with 50 left is
      // closed.
      if (s.remaining <= elapsed) {
        overlayclose(i);
        // When a timed panel in slot 0 runs out, the clock takes the slot back. The post is
        // handled by the loop below in this same update.
        if (i == 0 && overlayclockoption() != 0 && overlaypuckout() == 0) overlaypost(0);
      } else {
        s.remaining = int16_t(s.remaining - elapsed);
      }
    }
    // A panel last refreshed at tick 1000 is due at 1060, or at 1006 once the clock shows zero
    // minutes. Classes 5 and up are due on every update.
    const bool due = s.lastrefresh + 60 <= t || s.refreshclass >= 5 || (lastminute && s.lastrefresh + 6 <= t);
    if (!due) continue;
    s.lastrefresh = t;
    // On the 3D path panels are drawn every frame: marking does nothing.
    if (renderabout != nullptr || s.panel < 0) continue;
    switch (s.refreshclass) {
      case 1:
      case 2:
      case 3: GRsetpanelvalue(s.panel, 0); break;
      case 5:
        if (overlayfight.flash[0] != 0) GRsetpanelvalue(s.panel, 0);
        break;
      case 6:
        if (overlayfight.flash[1] != 0) GRsetpanelvalue(s.panel, 2);
        break;
      default: break;
    }
  }
  // The count is read again on each pass, so requests posted by request itself are also carried
  // out before the queue is emptied.
  for (int32_t i = 0; i < overlaystate.count; i++) request(overlaystate.requests[size_t(i)]);
  overlaystate.count = 0;
  overlaystate.lastupdate = t;
}

void overlayslot(int32_t slot, int32_t type, int32_t time, int32_t value) {
  if (slot < 0 || slot >= overlayslots || type < 0 || type >= overlaypanelcount) return;
  overlayslotrec &s = overlaystate.slots[size_t(slot)];
  // Asking for the type already showing changes neither its time nor its value. Types 19 and 29
  // are exempt and reopen each time.
  if (s.type == type && type != 19 && type != 29) return;
  if (s.type != overlayslotfree) overlayclose(slot);
  const overlaypanelrow &row = overlaypaneltype[size_t(type)];
  s.x = row.x;
  s.y = row.y;
  s.width = row.w;
  s.height = row.h;
  s.lastrefresh = 0;
  s.type = uint8_t(type);
  // The time is kept in 16 bits, so it must not exceed 32767.
  s.remaining = int16_t(time);
  s.refreshclass = refreshclassof(type);
  // Without a match view to show them on, or before the overlay art (the
  // panel fonts) is loaded, no panel opens: the slot keeps its type with no
  // panel, as after a refusal.
  // The statistics panel shows the stat line prepared last; a line that
  // names no panel leaves it nothing to draw, and an empty panel would show
  // only its edges while it opens: none opens then.
  if (type == 19) overlaystatprepare();
  const bool ready = (renderabout != nullptr || dmanmain() != nullptr) &&
                     (overlayart.small != nullptr || overlayart.big != nullptr) &&
                     (type != 19 || overlaystat.variant >= 0);
  s.panel = ready ? GRopenpanel(row.x, row.y, row.w, row.h, row.draw, row.transition, row.transition, nullptr, value)
                  : -1;
}

void overlayclose(int32_t slot) {
  if (slot < 0 || slot >= overlayslots) return;
  overlayslotrec &s = overlaystate.slots[size_t(slot)];
  // The release has to come before clearslot, which forgets the handle.
  if (s.panel >= 0) GRreleasepanel(s.panel);
  if (renderabout != nullptr && s.type == 23) overlayreupload(3, 6);
  clearslot(s);
}

void overlaysetpage(int32_t page) { summarypage = page; }

int32_t overlaypage() { return summarypage; }

// Counts the 8-byte records whose byte 3 has bit 0x20 set and whose byte 2 equals the period, with
// later periods treated as 3. Pages hold three records: 3 give one page, 4 give (4 - 1) / 3 + 1 =
// 2, and none still gives one.
int32_t summarypages() {
  const int32_t period = std::min<int32_t>(mstate.period, 3);
  int32_t count = 0;
  for (int32_t i = 0; i < 256; i++) {
    const int32_t e = gd_stats + 644 + 8 * i;
    if ((gdget8(e + 3) & 0x20) != 0 && gdget8(e + 2) == period) count++;
  }
  return count == 0 ? 1 : (count - 1) / 3 + 1;
}

// The first fighter goes to entry 0 and a different one after that to entry 1. Calling again with
// the first fighter only resets the flash counts.
void overlayfighter(actor *a) {
  overlayfight.flash[0] = overlayfight.flash[1] = 1;
  if (overlayfight.fighter[0] != nullptr) {
    if (overlayfight.fighter[0] == a) return;
    overlayfight.fighter[1] = a;
    overlayfight.registered[1] = overlayfight.shown[1] = fightstamina(a);
    overlaypost(65);
    return;
  }
  overlayfight.fighter[0] = a;
  overlayfight.registered[0] = overlayfight.shown[0] = fightstamina(a);
  // Request 41 closes every slot, so it must be queued ahead of 64, or the fighter's new panel
  // would be closed in the same update.
  overlaypost(41);
  overlaypost(64);
}

// A null actor is ruled out because empty fighter entries are null too and would match it.
void overlayfighthit(actor *a) {
  for (int32_t i = 0; i < 2; i++)
    if (a != nullptr && overlayfight.fighter[i] == a) overlayfight.flash[i] = 10;
}

// The fighters are forgotten at once, but their panels stay open until the next overlayupdate
// handles the request.
void overlayfightend() {
  overlaypost(41);
  overlayfight.fighter[0] = overlayfight.fighter[1] = nullptr;
}

void overlayfightrefresh() {
  overlayfight.flash[0] = overlayfight.flash[1] = 3;
  overlaypost(64);
  overlaypost(65);
}

// Text longer than 255 characters is cut to fit the buffer.
void overlayprintf(int32_t flags, int32_t x, int32_t y, const char *format, ...) {
  char text[256];
  va_list list;
  va_start(list, format);
  vsnprintf(text, sizeof text, format, list);
  va_end(list);
  GRprint(flags, x, y, text);
}

int32_t overlaysinactive() { return overlaystate.active == 0 ? 1 : 0; }

int32_t overlaythree() { return 3; }

int32_t overlayrand6() { return int32_t(randomnum() % 6); }

int32_t overlayrand4() { return int32_t(randomnum() % 4); }
