// The program's one display: the display object, the modes the hardware
// lists, the mode in force, the primary surface with its back buffer, the
// windows over them and the palette of 8-bit modes, all in one windisplay
// record (null names the global one).
#include <cstring>

#include "createw.h"
#include "debug.h"
#include "display.h"
#include "errors.h"
#include "mem.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

namespace dd = plat::dd;

// Text of the latest setup failure, or null after the display object has been created. It points
// at string literals, so nobody frees it.
std::atomic<const char *> displaystatus{nullptr};
int32_t allowmodex = 1;
// Hardware abilities in this library's own bit layout, filled by createwindisplay. Setmodeentry
// copies them into each mode's flags and adds 0x01, 0x02 and 0x04 per mode, so those three bits
// must stay unused here.
uint32_t ddcapsflags = 0;
std::atomic<int32_t> displaychangecount{0};
void countdisplaychange() { displaychangecount.fetch_add(1); }
// Called after a display has been configured and after lockrestore has brought lost surfaces back.
// It may be set to null, which both callers test for.
displaychangeproc displaychangehook = countdisplaychange;
int32_t ddrawdebuglevel = 0;

namespace {

// Counts creations only; releasing an object does not lower it.
std::atomic<int32_t> ddcreatecount{0};
// The enumeration's counter and depth mask.
int32_t modecounter = 0;
// Both values are shared by every enumeration, so two must not run at once, and a caller that
// starts one resets them first.
int32_t depthmask = 0;

windisplay *record(windisplay *d) { return d != nullptr ? d : &displayrecord; }

uint32_t windowidof(plat::window *w) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w)); }

// A 16-bit format may use only 15 bits for colour, which its masks reveal: 0x7C00, 0x03E0 and
// 0x001F join to 0x7FFF, giving 15, while 5:6:5 masks join to 0xFFFF, giving 16.
int32_t colourbitsof(const dd::pixelformat &f) {
  if (f.bits == 16) return countbits(f.rmask | f.gmask | f.bmask);
  return static_cast<int32_t>(f.bits);
}

// An unlisted depth gives 0, so joining it into the mask changes nothing.
int32_t depthbit(int32_t colourbits) {
  switch (colourbits) {
    case 8: return 0x01;
    case 15: return 0x02;
    case 16: return 0x04;
    case 24: return 0x08;
    case 32: return 0x10;
    default: return 0;
  }
}

// The mode list only counts when given no display record.
bool countonly(const dd::modedesc &m, void *) { return adddisplaymode(m, nullptr); }

// A surface description as the mode entry reads it.
dd::modedesc modeofsurface(const dd::surfacedesc &s) {
  dd::modedesc m{};
  m.width = s.width;
  m.height = s.height;
  m.format = s.format;
  m.modex = (s.caps & dd::sc_modex) != 0;
  // The flag is set only when there are back buffers, because setmodeentry reads the count only
  // where the flag is present.
  if (s.backbuffers > 0) {
    m.has |= dd::md_backbuffers;
    m.backbuffers = s.backbuffers;
  }
  return m;
}

void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext("win\\ddraw", function, line);
  // The text goes through a format of its own, so a percent sign in it is printed as it stands.
  abortmessage("%s", text);
}

}  // namespace

// Each round clears the lowest set bit, so the loop runs once per set bit: 12 goes to 8, then to
// 0, and gives 2. Zero gives 0.
int32_t countbits(uint32_t word) {
  int32_t n = 0;
  for (; word != 0; word &= word - 1) n++;
  return n;
}

dd::object *createddraw(windisplay *, uintptr_t driver) {
  dd::result why = dd::ok;
  dd::object *o = dd::create(driver, &why);
  if (o != nullptr) ddcreatecount.fetch_add(1);
  return o;
}

int32_t createwindisplay(windisplay *display) {
  windisplay *d = record(display);
  getdisplaylock();
  dd::object *first = nullptr;
  // Bit 0x80 of the display flags skips the default driver and goes straight to emulation, which
  // is otherwise the fallback when the default driver cannot be created.
  if ((displayflags.load() & 0x80) == 0) {
    debugprintf(&ddrawdebuglevel, 1, "[DDRAW] create default HAL\n");
    first = createddraw(d, dd::driverdefault);
  }
  if (first == nullptr) {
    debugprintf(&ddrawdebuglevel, 1, "[DDRAW] create HEL\n");
    first = createddraw(d, dd::driveremulation);
  }
  if (first == nullptr) {
    d->ddobject.store(nullptr);
    displaystatus.store("FAILED DirectDrawCreate");
    return 0;
  }
  dd::object *second = nullptr;
  if (dd::query(first, dd::interfacedisplay2, &second) != dd::ok) {
    dd::release(first);  // nothing may keep the object alive now
    d->ddobject.store(nullptr);
    displaystatus.store("FAILED TO ACQUIRE DDRAW2 INTERFACE");
    return 0;
  }
  // The second interface holds a reference of its own, so dropping the first one leaves the object
  // alive for the record.
  dd::release(first);
  d->ddobject.store(second);
  dd::caps hal{};
  ddcapsflags = 0;
  // A failed query is no error: the flags stay 0 and the display is treated as having no special
  // abilities.
  if (dd::getcaps(second, &hal, nullptr) == dd::ok) {
    uint32_t f = 0;
    if (hal.flags & dd::cap_bankswitched) f |= 0x08;
    if (hal.surfacecaps & dd::sc_flip) f |= 0x10;
    if (hal.flags & dd::cap_3d) f |= 0x20;
    // Hardware that is 3D and also needs aligned destinations gets none of the four blit flags,
    // even if it reports those abilities; 0x20 is still set for it.
    if (!((hal.flags & dd::cap_3d) && (hal.flags & dd::cap_alignboundarydest))) {
      if (hal.flags & dd::cap_blt) f |= 0x40;
      if (hal.flags & dd::cap_bltcolourfill) f |= 0x80;
      if (hal.flags & dd::cap_bltstretch) f |= 0x100;
      if (hal.flags & dd::cap_canbltsysmem) f |= 0x400;
    }
    if ((hal.flags & dd::cap_colourkeyhwassist) && (hal.flags2 & dd::cap2_nonlocalvidmem)) f |= 0x200;
    if (hal.flags & dd::cap_vbi) f |= 0x800;
    ddcapsflags = f;
  }
  displaystatus.store(nullptr);
  return 1;
}

// Needs the object from createwindisplay and an existing window. It sets the cooperative level,
// builds the mode list and prepares the clipper; on failure it returns 0 with the reason in
// displaystatus.
int32_t accesswindisplay(windisplay *display) {
  windisplay *d = record(display);
  dd::object *o = d->ddobject.load();
  if (o == nullptr) {
    displaystatus.store("DIRECTDRAW IS NOT INITIALIZED");
    return 0;
  }
  plat::window *w = d->hwnd.load();
  if (w == nullptr) {
    displaystatus.store("GDI WINDOW DOES NOT EXIST.");
    return 0;
  }
  uint32_t level = dd::coop_normal;
  if (d->fullscreen.load() != 0) {
    level = dd::coop_exclusive | dd::coop_fullscreen;
    if (allowmodex != 0) level |= dd::coop_allowmodex;
  }
  if (dd::setcooperative(o, windowidof(w), level) != dd::ok) {
    displaystatus.store("FAILED TO SetCooperativeLevel");
    return 0;
  }
  modecounter = 0;
  depthmask = 0;
  // The first pass only counts, since the size of the list has to be known before it can be
  // reserved. The second pass further down fills it.
  if (dd::enummodes(o, true, countonly, nullptr) != dd::ok) {
    displaystatus.store("COULD NOT ENUMERATE DISPLAY MODES");
    return 0;
  }
  if (d->modelist != nullptr) purgememadr(d->modelist);
  d->modelist = nullptr;
  d->modecount = 0;
  // At least 16 entries are reserved, which leaves room if the second pass lists more modes than
  // the first. Three counted modes reserve 16 entries, twenty reserve 20.
  int32_t capacity = modecounter < 16 ? 16 : modecounter;
  void *block = reservememadr("DDRAWMODES", capacity * static_cast<int32_t>(sizeof(displaymode)), defaultmemtype);
  if (block == nullptr) {
    displaystatus.store("FAILED TO ALLOCATE MEMORY FOR MODE LIST");
    return 0;
  }
  d->modelist = static_cast<displaymode *>(block);
  memset(d->modelist, 0, static_cast<size_t>(capacity) * sizeof(displaymode));
  // During the filling pass modecount holds the capacity, which adddisplaymode uses as its limit.
  // Afterwards it is cut to the number of entries really written, for instance from 16 to 3.
  d->modecount = capacity;
  modecounter = 0;
  depthmask = 0;
  dd::enummodes(o, true, adddisplaymode, d);
  d->modecount = modecounter;
  d->paletteversion = 0x300;
  d->palettesize = 256;
  if (d->fullscreen.load() == 0) {
    // The clipper is made once and kept if this function runs again on a windowed display. Failure
    // to make one is tolerated, and the primary surface then goes without.
    if (d->clipper == nullptr) {
      dd::clipper *c = nullptr;
      if (dd::createclipper(o, &c) == dd::ok) {
        dd::setclipperwindow(c, windowidof(w));
        d->clipper = c;
      }
    }
  } else {
    d->clipper = nullptr;
  }
  return 1;
}

// Serves both passes: without a record or list it only counts, otherwise it stores. The depth mask
// is gathered either way. Returning false ends the enumeration, which keeps a driver that lists
// too many modes from writing past the block.
bool adddisplaymode(const dd::modedesc &description, void *context) {
  auto *d = static_cast<windisplay *>(context);
  depthmask |= depthbit(colourbitsof(description.format));
  if (d == nullptr || d->modelist == nullptr) {
    modecounter++;
    return true;
  }
  if (modecounter >= d->modecount) {
    debugprintf(&ddrawdebuglevel, 1, "[DDRAW] DirectDraw lied too badly about the number of modes, must abort search.\n");
    return false;
  }
  setmodeentry(d, modecounter, description, 0);
  modecounter++;
  return true;
}

// Describes mode n in the list and, when take is set, also copies the real format into the record.
// A negative n means the default mode and skips the entry; any other n must lie within the list,
// as the upper end is not tested here.
void setmodeentry(windisplay *display, int32_t n, const dd::modedesc &m, int32_t take) {
  windisplay *d = record(display);
  int32_t bits = static_cast<int32_t>(m.format.bits);
  int32_t colourbits = colourbitsof(m.format);
  if (n >= 0 && d->modelist != nullptr) {
    displaymode &e = d->modelist[n];
    e.width = m.width;
    e.height = m.height;
    e.refresh = (m.has & dd::md_refresh) != 0 ? m.refresh : 0;
    e.flags = ddcapsflags;
    if (m.has & dd::md_alphabits) e.flags |= 0x01;
    if (m.has & dd::md_zbits) e.flags |= 0x02;
    if (m.modex) e.flags |= 0x04;
    // Pages include the visible one: two back buffers give 3, and a mode that names none gives 1.
    e.pages = static_cast<uint16_t>(1 + ((m.has & dd::md_backbuffers) != 0 ? m.backbuffers : 0));
    e.depth = static_cast<uint8_t>(bits);
    e.colourbits = static_cast<uint8_t>(colourbits);
    // For the mode in force, the flip bit follows what configwindisplay found out about the
    // hardware rather than the flags copied above.
    if (take != 0) {
      if (d->hardwareflips != 0)
        e.flags |= 0x10;
      else
        e.flags &= ~0x10u;
    }
  }
  // The record takes what the surface really is, also in the default mode
  // (which has no entry).
  if (take != 0) {
    // A larger mode than asked keeps the asked size, centred in it.
    if (d->fullscreen.load() != 0 && d->x.load() == 0 && d->y.load() == 0) {
      d->width.store(m.width);
      d->height.store(m.height);
    }
    d->depth = bits;
    d->colourbits = static_cast<uint8_t>(colourbits);
  }
}

// Returns 1 when the mode is in force, 0 when it failed and -1 when exclusive access was missing.
// A windowed display leaves the desktop's mode alone and only places its window.
int32_t setdisplaymode(windisplay *display, int32_t mode) {
  windisplay *d = record(display);
  dd::object *o = d->ddobject.load();
  plat::window *win = d->hwnd.load();
  if (d->fullscreen.load() == 0) {
    int32_t width = d->width.load(), height = d->height.load();
    int sw = 0, sh = 0;
    plat::screensize(&sw, &sh);
    int32_t x = d->x.load(), y = d->y.load();
    // A position of -5000 or less asks for centring: a 640 wide window on a 1920 wide screen gets
    // x = 640.
    if (x <= -5000) x = (sw - width) / 2;
    if (y <= -5000) y = (sh - height) / 2;
    if (win != nullptr) {
      // The stored position and size describe the client area, so the frame is computed outwards
      // from them before the window is moved.
      plat::rect frame = plat::adjustwindowrect(plat::rect{x, y, x + width, y + height}, plat::windowstyle(win),
                                                plat::windowexstyle(win));
      plat::setwindowpos(win, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
      plat::rect c{};
      // The system may not grant the exact rectangle, so the real client area is read back.
      // Locksurface later uses x and y to find the window's pixels inside the desktop surface.
      if (plat::getclientrect(win, &c)) {
        d->x.store(c.left);
        d->y.store(c.top);
        d->width.store(c.right - c.left);
        d->height.store(c.bottom - c.top);
      }
    }
    dd::modedesc desktop{};
    if (o != nullptr && dd::getmode(o, &desktop) == dd::ok)
      d->depth = static_cast<int32_t>(desktop.format.bits);
    else
      d->depth = displaydepth.load();
    d->currentmode = mode;
    return 1;
  }
  if (d->modelist == nullptr || o == nullptr) return 0;
  int32_t width = 640, height = 480, depth = 16, refresh = 0;
  if (mode >= 0) {
    // A mode number beyond the list falls back to the first entry. A negative number keeps the
    // default set above, 640 by 480 at 16 bits.
    if (mode >= d->modecount) mode = 0;
    const displaymode &e = d->modelist[mode];
    width = e.width;
    height = e.height;
    depth = e.depth;
    refresh = e.refresh;
  }
  // The palette object goes black before the switch, so old colours do not show in the new mode.
  // The record's own entries are untouched, and marking 0 to 255 as pending lets setwinpalette
  // load them again.
  if (d->paletteobject != nullptr) {
    dd::colour black[256]{};
    dd::setentries(d->paletteobject, 0, 256, black);
    d->palettefirst = 0;
    d->palettelast = 255;
  }
  dd::result r = dd::setmode(o, width, height, depth, refresh);
  dd::modedesc got{};
  dd::getmode(o, &got);
  // If the hardware gives more than was asked, the picture keeps its size and is centred: 640
  // asked and 800 given means x = 80. If it gives less, the width shrinks to fit and x is 0.
  // Height works the same way.
  if (got.width > width) {
    d->width.store(width);
    d->x.store((got.width - width) / 2);
  } else {
    d->width.store(got.width);
    d->x.store(0);
  }
  if (got.height > height) {
    d->height.store(height);
    d->y.store((got.height - height) / 2);
  } else {
    d->height.store(got.height);
    d->y.store(0);
  }
  int32_t result;
  // A successful call is not enough: the depth read back must match too, as the rest of the
  // program draws in that depth.
  if (r == dd::ok && static_cast<int32_t>(got.format.bits) == depth) {
    result = 1;
  } else if (r == dd::err_noexclusive) {
    result = -1;
  } else {
    result = 0;
    // Only a real failure marks the entry. Missing exclusive access says nothing about the mode
    // itself, so that case leaves the flag alone.
    if (mode >= 0) d->modelist[mode].flags |= modefailed;
  }
  d->depth = static_cast<int32_t>(got.format.bits);
  d->currentmode = mode;
  return result;
}

// Tries the requested memory kind, then no stated kind, then the other kind. If all fail with
// several pages, it lowers flippages to 1 for good and tries once more, so callers must read
// flippages again afterwards.
dd::surface *makeprimarysurface(windisplay *display, uint32_t caps) {
  windisplay *d = record(display);
  auto attempt = [d](uint32_t c) {
    return makesurface(d, d->width.load(), d->height.load(), d->depth, d->flippages - 1, 0, c, d->paletteobject);
  };
  constexpr uint32_t kinds = dd::sc_videomemory | dd::sc_systemmemory;
  dd::surface *s = attempt(caps);
  if (s == nullptr) s = attempt(caps & ~kinds);
  if (s == nullptr) s = attempt((caps & ~kinds) | ((caps & dd::sc_videomemory) != 0 ? dd::sc_systemmemory : dd::sc_videomemory));
  if (s == nullptr && d->flippages > 1) {
    d->flippages = 1;
    s = attempt(caps & ~kinds);
  }
  return s;
}

// Builds surfaces, palette and windows for the mode in force, so setdisplaymode has to run first.
// Every exit after the lock is taken must release it.
int32_t configwindisplay(windisplay *display) {
  windisplay *d = record(display);
  // Checked before the display lock is taken, so that the report leaves
  // nothing held.
  if (d->lockedsurface != nullptr) {
    fatal("configwindisplay", __LINE__, "initgraphics - CONFIG DISPLAY WHILE SURFACE LOCKED, PLEASE REPORT.\n");
    return 0;
  }
  critsect *lock = getdisplaylock();
  entercritsect(lock);
  // The old windows and surfaces go first, because the fields that refer to them are overwritten
  // below.
  removewinsurfaces(d);
  dd::object *o = d->ddobject.load();
  dd::caps hal{};
  if (o != nullptr) dd::getcaps(o, &hal, nullptr);
  if (d->videopages == 0) d->videopages = 1;
  if (d->videopages > 2) {
    displaystatus.store("ONLY 1 OR 2 VIDEO PAGES SUPPORTED.");
    leavecritsect(lock);
    return 0;
  }
  d->hardwareflips = (hal.surfacecaps & dd::sc_flip) != 0 ? 1 : 0;
  d->bankswitched = (hal.flags & dd::cap_bankswitched) != 0 ? 1 : 0;
  uint32_t caps = 0;
  // A Mode X request overrides the page and memory settings. It starts with a single flip page;
  // the second attempt below raises that to 2.
  if (d->modexrequested != 0) {
    d->libmemback = 0;
    d->sysmemd = 1;
    d->videopages = 2;
    d->flippages = 1;
    caps = dd::sc_primary | dd::sc_systemmemory | dd::sc_3ddevice;
  } else if (d->libmemback != 0) {
    // A back page in library memory counts as system memory on both flags, which keeps the flip
    // chain below from being asked for in video memory.
    d->sysmemb = 1;
    d->sysmemd = 1;
  }
  bool sysmem = d->sysmemb != 0 || d->sysmemd != 0;
  if (d == &displayrecord) {
    caps |= dd::sc_primary;
    // A memory kind is named only for a flip chain. System memory is chosen if the card is bank
    // switched without hardware flips, or if it was asked for outside Mode X; otherwise video
    // memory is used.
    if (d->flippages > 1) {
      if ((d->hardwareflips == 0 && d->bankswitched != 0) || (d->modexrequested == 0 && sysmem))
        caps |= dd::sc_systemmemory;
      else
        caps |= dd::sc_videomemory;
    }
  }
  dd::colour entries[256];
  for (int i = 0; i < 256; i++)
    entries[i] = {d->paletteentries[i].red, d->paletteentries[i].green, d->paletteentries[i].blue, 0};
  // An existing palette object is reloaded rather than replaced, which also undoes the blackening
  // done by setdisplaymode.
  if (d->paletteobject != nullptr) {
    dd::setentries(d->paletteobject, 0, 256, entries);
  } else if (o != nullptr) {
    dd::palette *p = nullptr;
    if (dd::createpalette(o, entries, &p) == dd::ok) d->paletteobject = p;
  }
  d->palettefirst = 0;
  d->palettelast = 255;
  d->modexdisplay = 0;
  debugprintf(&ddrawdebuglevel, 1, "[DDRAW] Requested config: %s, %s\n",
              d->flippages < 2 || (caps & dd::sc_systemmemory) != 0 ? "doublebuffer" : "pageflip",
              d->libmemback != 0 ? "LIBMEM" : (caps & dd::sc_systemmemory) != 0 || sysmem ? "DRAM" : "VRAM");
  dd::surface *primary = makeprimarysurface(d, caps);
  dd::surfacedesc desc{};
  bool modex = primary != nullptr && dd::describe(primary, &desc) == dd::ok && (desc.caps & dd::sc_modex) != 0;
  // Reached when the surface turned out to be Mode X, and also when none could be made at all, so
  // two flipped pages are the last resort before giving up.
  if (primary == nullptr || modex) {
    // A Mode X display always flips its two pages.
    d->modexdisplay = 1;
    d->videopages = 2;
    d->flippages = 2;
    if (primary != nullptr) releasesurface(d, primary);
    primary = makeprimarysurface(d, caps);
  }
  if (primary == nullptr) {
    displaystatus.store("FAILED TO CREATE PRIMARY SURFACE");
    leavecritsect(lock);
    return 0;
  }
  d->primary = primary;
  if (d->fullscreen.load() == 0 && d->clipper != nullptr) dd::setclipper(primary, d->clipper);
  // The description is taken anew because the one above may belong to a surface that has since
  // been released.
  dd::describe(primary, &desc);
  // This must come before the windows are made: it puts the surface's true colour depth into the
  // record, and the window calls below use it.
  setmodeentry(d, d->currentmode, modeofsurface(desc), 1);
  dd::surface *back = nullptr;
  // The back page comes from the flip chain if there is one, else from a separate surface. Where
  // neither applies or the surface cannot be made, a two-page display gets a plain library window
  // further down.
  if (d->flippages > 1) {
    back = getbackbuffer(primary);
  } else if (d->libmemback == 0 && d->videopages == 2) {
    // Video memory is tried only if neither system memory flag is set; if that attempt fails,
    // system memory takes over.
    if (d->sysmemb == 0 && d->sysmemd == 0) {
      debugprintf(&ddrawdebuglevel, 1, "[DDRAW] make backbuffer VRAM surface\n");
      back = makesurface(d, d->width.load(), d->height.load(), d->depth, 0, 0,
                         dd::sc_videomemory | dd::sc_offscreen, nullptr);
    }
    if (back == nullptr)
      back = makesurface(d, d->width.load(), d->height.load(), d->depth, 0, 0,
                         dd::sc_systemmemory | dd::sc_offscreen, nullptr);
  }
  d->back = back;
  int32_t width = d->width.load(), height = d->height.load();
  d->displaywin = makevideowindow(width, height, desc.pitch, d->colourbits, -1, desc.bits, primary);
  if (back != nullptr) {
    dd::surfacedesc bd{};
    dd::describe(back, &bd);
    d->backwin = makevideowindow(width, height, bd.pitch, d->colourbits, -2, bd.bits, back);
  } else if (d->videopages == 2) {
    debugprintf(&ddrawdebuglevel, 1, "[DDRAW] attempting to use library window\n");
    d->backwin = createwindowadr(width, height, d->colourbits, static_cast<uint32_t>(d->memclass));
    if (d->backwin != nullptr) backwindowrecord = *d->backwin;
  }
  char kind = d->libmemback != 0 ? 'L' : (desc.caps & dd::sc_systemmemory) != 0 ? 'D' : 'V';
  debugprintf(&ddrawdebuglevel, 1, "[DDRAW] New video mode: %3dx%3dx%2d(%2d) [%4d] %1dpg %c%c%c%c\n", width, height,
              d->depth, d->colourbits, desc.pitch, d->videopages, d->modexdisplay != 0 ? 'X' : ' ', kind,
              d->sysmemb != 0 ? 'B' : ' ', d->flippages > 1 ? 'F' : ' ');
  leavecritsect(lock);
  // The hook runs after the lock has been released, so a slow hook does not keep other threads
  // from the display.
  if (displaychangehook != nullptr) displaychangehook();
  return 1;
}

// Fields that are null are skipped, so it can run on an empty or half-built record. Windows go
// before the surfaces they draw on, and the fields are cleared so that a second call finds nothing
// to release.
int32_t removewinsurfaces(windisplay *display) {
  windisplay *d = record(display);
  if (d->primary != nullptr) dd::fliptodesktop(d->ddobject.load());
  if (d->displaywin != nullptr) removevideowindow(d->displaywin);
  if (d->backwin != nullptr) {
    // The back window is either a view of a surface or a library window with its own memory, and
    // each kind has its own way of being removed. For the latter the global copy is cleared too,
    // since it would still point at freed pixels.
    if (d->backwin->kind == videowindow) {
      removevideowindow(d->backwin);
    } else {
      removewindow(d->backwin);
      backwindowrecord = window{};
    }
  }
  d->displaywin = nullptr;
  d->backwin = nullptr;
  if (d->back != nullptr) releasesurface(d, d->back);
  if (d->primary != nullptr) releasesurface(d, d->primary);
  d->back = nullptr;
  d->primary = nullptr;
  return 1;
}

// Does nothing without an object, so calling it twice is harmless. Surfaces are released while the
// object that made them still exists.
void disposewindisplay(windisplay *display) {
  windisplay *d = record(display);
  if (d->ddobject.load() == nullptr) return;
  critsect *lock = getdisplaylock();
  entercritsect(lock);
  removewinsurfaces(d);
  // The object owns its palettes and clippers: they go with it.
  dd::release(d->ddobject.load());
  if (d->modelist != nullptr) purgememadr(d->modelist);
  d->modelist = nullptr;
  d->modecount = 0;
  d->clipper = nullptr;
  d->paletteobject = nullptr;
  d->ddobject.store(nullptr);
  leavecritsect(lock);
}

// Returns 1 if at least one mode is listed, otherwise 0. Each result is optional and may be null,
// and none is written when the object is missing or its query fails.
int32_t getwindisplaycaps(windisplay *display, int32_t *videototal, int32_t *videofree, int32_t *bankswitched,
                          int32_t *mask) {
  windisplay *d = record(display);
  dd::object *o = d->ddobject.load();
  if (o == nullptr) return 0;
  dd::caps hal{};
  if (dd::getcaps(o, &hal, nullptr) != dd::ok) return 0;
  if (videototal != nullptr) *videototal = static_cast<int32_t>(hal.videototal);
  if (videofree != nullptr) *videofree = static_cast<int32_t>(hal.videofree);
  if (bankswitched != nullptr) *bankswitched = (hal.flags & dd::cap_bankswitched) != 0 ? 1 : 0;
  // The count runs through the same shared variables that accesswindisplay uses, so their values
  // are saved here and put back afterwards.
  int32_t savedcounter = modecounter, savedmask = depthmask;
  modecounter = 0;
  depthmask = 0;
  dd::enummodes(o, false, countonly, nullptr);
  int32_t count = modecounter;
  if (mask != nullptr) *mask = depthmask;
  modecounter = savedcounter;
  depthmask = savedmask;
  return count > 0 ? 1 : 0;
}

void setwinpalette(windisplay *display) {
  windisplay *d = record(display);
  if (d->lockedsurface != nullptr) {
    fatal("setwinpalette", __LINE__, "setwinpalette - SURFACE MAY NOT BE LOCKED DURING SETPALETTE.\n");
    return;
  }
  if (d->paletteobject != nullptr && d->depth <= 8) {
    // Only the changed range is sent: first 10 and last 19 load 10 colours, starting at entry 10.
    // The pair 256 and -1 marks an empty range and sends nothing.
    if (d->palettefirst < 256 && d->palettefirst <= d->palettelast) {
      dd::colour entries[256];
      for (int i = 0; i < 256; i++)
        entries[i] = {d->paletteentries[i].red, d->paletteentries[i].green, d->paletteentries[i].blue, 0};
      dd::setentries(d->paletteobject, d->palettefirst, d->palettelast - d->palettefirst + 1, entries + d->palettefirst);
      if (d->fullscreen.load() == 0) {
        // The system may keep colours of its own in a windowed display.
        dd::getentries(d->paletteobject, 0, 256, entries);
        // The record takes over the colours really in force, so later colour matching works with
        // what the screen shows.
        for (int i = 0; i < 256; i++) d->paletteentries[i] = {entries[i].red, entries[i].green, entries[i].blue, 0};
      }
    }
  }
  // The whole palette is loaded again when a palette object is made, so a
  // range left pending without one would only be uploaded twice.
  d->palettefirst = 256;
  d->palettelast = -1;
}

// Fills all 256 entries in every case where argb is not null: zeros if there is no palette or it
// cannot be read, otherwise opaque colours. Red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
void getwinpalette(windisplay *display, uint32_t *argb) {
  windisplay *d = record(display);
  if (argb == nullptr) return;
  dd::colour entries[256]{};
  if (d->paletteobject == nullptr || dd::getentries(d->paletteobject, 0, 256, entries) != dd::ok) {
    memset(argb, 0, 256 * sizeof(uint32_t));
    return;
  }
  for (int i = 0; i < 256; i++)
    argb[i] = 0xFF000000u | uint32_t{entries[i].red} << 16 | uint32_t{entries[i].green} << 8 | entries[i].blue;
}

// ---- small operations -------------------------------------------------------------

dd::object *getddrawobject(windisplay *display) { return record(display)->ddobject.load(); }

int32_t getddrawcreatecount() { return ddcreatecount.load(); }

// Lets an object created without createddraw enter the count as well.
void countddrawobject() { ddcreatecount.fetch_add(1); }

void getclientsize(int32_t *width, int32_t *height) {
  plat::rect c{};
  plat::window *w = displayrecord.hwnd.load();
  // Without a window, or if its area cannot be read, the rectangle is emptied and both sizes come
  // out as 0.
  if (w == nullptr || !plat::getclientrect(w, &c)) c = plat::rect{};
  if (width != nullptr) *width = c.right - c.left;
  if (height != nullptr) *height = c.bottom - c.top;
}

void showmainwindow(int32_t show) {
  plat::window *w = displayrecord.hwnd.load();
  if (w == nullptr) return;
  if (show != 0)
    plat::restorewindow(w);
  else
    plat::minimisewindow(w);
}

void foregrounddisplay() {
  plat::window *w = displayrecord.hwnd.load();
  if (w != nullptr) plat::setforeground(w);
}

namespace {
// Adapts the caller's routine, which travels in the context pointer. A missing id is replaced by a
// pointer to a static zero, so the routine can read the id without testing it. Returning true
// keeps the enumeration going.
bool eachdriver(const uintptr_t *id, const char *description, const char *name, void *context) {
  static const uintptr_t primaryid = 0;
  auto routine = reinterpret_cast<ddrawdriverproc>(context);
  routine(id != nullptr ? id : &primaryid, description, name);
  return true;
}
}  // namespace

void enumddrawdrivers(ddrawdriverproc routine) {
  if (routine == nullptr) return;
  dd::enumdrivers(eachdriver, reinterpret_cast<void *>(routine));
}

int32_t getscanline(windisplay *display) {
  dd::object *o = record(display)->ddobject.load();
  return o != nullptr ? dd::scanline(o) : -1;
}

// Zero also stands for a missing object or a failed query, so a loop that waits for 1 needs
// another way out.
int32_t getverticalblankstatus(windisplay *display) {
  bool inblank = false;
  dd::object *o = record(display)->ddobject.load();
  if (o == nullptr || dd::verticalblank(o, &inblank) != dd::ok) return 0;
  return inblank ? 1 : 0;
}

// Only the value 2 selects the second kind of wait; any other value gives the first. Without an
// object it returns at once, so it cannot be relied on for pacing.
void waitverticalblank(windisplay *display, int32_t which) {
  dd::object *o = record(display)->ddobject.load();
  if (o != nullptr) dd::waitverticalblank(o, which == 2);
}

int32_t getflipstatus(windisplay *) {
  // Flips finish before they return here.
  return 1;
}
