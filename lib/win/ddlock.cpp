// Surface locks: one surface at a time is locked, and the display lock is
// held exactly as long; lost surfaces are restored inside the lock, and long
// drawing lets the lock go now and then.
#include "createw.h"
#include "debug.h"
#include "display.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

namespace dd = plat::dd;

int32_t locktime = 0;
int32_t longestlock = 0;
int32_t lockfailed = 0;
std::atomic<int32_t> hostlockflag{0};

namespace {

uint32_t lockstart = 0;
// A run of failed locks is traced once, and so is the recovery after it.
bool lastlocksucceeded = true;

windisplay *record(windisplay *d) { return d != nullptr ? d : &displayrecord; }

// The display lock lives as long as the process: looked up once.
critsect *displaylock() {
  static critsect *const lock = getdisplaylock();
  return lock;
}

void clearlock(windisplay *d) {
  d->lockedsurface = nullptr;
  d->lockaddress = nullptr;
}

int32_t bytesperpixel(int32_t colourbits) { return (windowbits(colourbits) + 7) / 8; }

// A windowed display's window addresses the client area inside the desktop's
// surface: all of it must lie inside.
bool clientinside(const windisplay *d, dd::surface *s, const window *w) {
  if (d->fullscreen.load() != 0 || s != d->primary) return true;
  dd::surfacedesc desc{};
  if (dd::describe(s, &desc) != dd::ok) return false;
  int32_t x = d->x.load(), y = d->y.load();
  return x >= 0 && y >= 0 && x + w->width <= desc.width && y + w->height <= desc.height;
}

}  // namespace

int32_t lockrestore(windisplay *display, dd::surface *s, lockdesc *out) {
  lockdesc got;
  got.surface = s;
  dd::result r = dd::lock(s, &got.bits, &got.pitch);
  if (r == dd::ok || display == nullptr || r != dd::err_surfacelost) {
    if (out != nullptr) *out = got;
    return static_cast<int32_t>(r) & 0xFFFF;
  }
  windisplay *d = display;
  debugprintf(&ddrawdebuglevel, 1, "[DDRAW] SURFACE LOST, RESTORING\n");
  dd::restore(s);
  if (d->primary != nullptr && d->primary != s && dd::islost(d->primary) == dd::err_surfacelost) dd::restore(d->primary);
  if (d->back != nullptr && d->back != s && dd::islost(d->back) == dd::err_surfacelost) dd::restore(d->back);
  if (dd::islost(s) == dd::err_surfacelost) return dd::err_surfacelost;
  r = dd::lock(s, &got.bits, &got.pitch);
  if (r != dd::ok) {
    // A restore was not enough: the display is made again on the window thread.
    // The old surfaces are released on the way: the display's page that s
    // was is locked in its new form.
    bool wasprimary = s == d->primary, wasback = s == d->back;
    critsect *lock = displaylock();
    leavecritsect(lock);
    reinitgraphics();
    entercritsect(lock);
    s = wasprimary ? d->primary : wasback ? d->back : nullptr;
    if (s == nullptr) return dd::err_surfacelost;
    got.surface = s;
    r = dd::lock(s, &got.bits, &got.pitch);
    if (r != dd::ok) return static_cast<int32_t>(r) & 0xFFFF;
  }
  if (d->fullscreen.load() != 0 && candisplay() == 0) foregrounddisplay();
  if (d->paletteobject != nullptr) {
    d->palettefirst = 256;
    d->palettelast = -1;
    dd::colour entries[256];
    for (int i = 0; i < 256; i++)
      entries[i] = {d->paletteentries[i].red, d->paletteentries[i].green, d->paletteentries[i].blue, 0};
    dd::setentries(d->paletteobject, 0, 256, entries);
    if (d->primary != nullptr) dd::setpalette(d->primary, d->paletteobject);
  }
  debugprintf(&ddrawdebuglevel, 1, "[DDRAW] restore done\n");
  if (displaychangehook != nullptr) displaychangehook();
  if (out != nullptr) *out = got;
  return 0;
}

int32_t locksurface(windisplay *display, void *surface, window *w) {
  windisplay *d = record(display);
  auto *s = static_cast<dd::surface *>(surface);
  if (s != nullptr && s == d->lockedsurface) return 1;
  if (d->lockedsurface != nullptr) unlocksurface(d);
  if (s == nullptr) {
    lockfailed = 0;
    return 1;
  }
  critsect *lock = displaylock();
  entercritsect(lock);
  lockdesc got;
  int32_t r;
  plat::window *win = d->hwnd.load();
  if (d->fullscreen.load() != 0 && (candisplay() == 0 || (win != nullptr && plat::isminimised(win))))
    r = lockinactive;  // an inactive full-screen display is never touched
  else if (w != nullptr && !clientinside(d, s, w))
    r = lockinactive;  // a window partly off the desktop would draw outside its pixels
  else
    r = lockrestore(d, s, &got);
  lockstart = plat::tickcount();
  if (r != 0) {
    locktime = -1;
    if (lastlocksucceeded)
      debugprintf(&ddrawdebuglevel, 1, "[DDRAW] locksurface - FAILED TO LOCK SURFACE (%08x)\n", static_cast<unsigned>(r));
    lastlocksucceeded = false;
    clearlock(d);
    leavecritsect(lock);
    lockfailed = 1;
    return 0;
  }
  if (!lastlocksucceeded) debugprintf(&ddrawdebuglevel, 1, "[DDRAW] locksurface - RESTORED\n");
  lastlocksucceeded = true;
  s = got.surface;
  d->lockedsurface = s;
  d->lockaddress = got.bits;
  if (w != nullptr) {
    auto *address = static_cast<uint8_t *>(got.bits);
    // A windowed display's primary covers the desktop: the window is its client area.
    if (d->fullscreen.load() == 0 && s == d->primary && address != nullptr)
      address += static_cast<intptr_t>(d->y.load()) * got.pitch +
                 static_cast<intptr_t>(d->x.load()) * bytesperpixel(d->colourbits);
    w->surface = s;
    updatevideowindow(w, got.pitch, address);
  }
  lockfailed = 0;
  return 1;
}

void unlocksurface(windisplay *display) {
  windisplay *d = record(display);
  if (d->lockedsurface != nullptr) {
    dd::unlock(d->lockedsurface);
    clearlock(d);
    locktime = static_cast<int32_t>(plat::tickcount() - lockstart);
    if (locktime > longestlock) longestlock = locktime;
    leavecritsect(displaylock());
  }
  lockfailed = 0;
}

int32_t relocksurface(windisplay *display) {
  windisplay *d = record(display);
  dd::surface *s = d->lockedsurface;
  if (s == nullptr) return 1;
  void *address = d->lockaddress;
  unlocksurface(d);
  critsect *lock = displaylock();
  // The others waiting for the display get their turn here.
  entercritsect(lock);
  lockstart = plat::tickcount();
  lockdesc got;
  int32_t r = lockrestore(d, s, &got);
  if (r == 0 && got.bits == address && got.surface == s) {
    d->lockedsurface = s;
    d->lockaddress = got.bits;
    return 1;
  }
  if (r == 0) dd::unlock(got.surface);
  clearlock(d);
  locktime = 0;
  leavecritsect(lock);
  // Further drawing goes somewhere harmless.
  if (scratchwindow == nullptr) scratchwindow = createwindowadr(8, 8, displaydepth.load(), defaultmemtype);
  if (scratchwindow != nullptr) {
    setcurrentwindow(scratchwindow);
  } else {
    currentwindow = window{};
  }
  debugprintf(&ddrawdebuglevel, 1, "relocksurface failed\n");
  return 0;
}

int32_t testlocksurface(dd::surface *s) {
  lockdesc got;
  int32_t r = lockrestore(nullptr, s, &got);
  if (r == 0) dd::unlock(s);
  return r;
}

void resetlockstate() {
  locktime = 0;
  longestlock = 0;
  lockfailed = 0;
  lockstart = 0;
  lastlocksucceeded = true;
  hostlockflag.store(0);
}

int32_t issurfacelocked() { return displayrecord.lockedsurface != nullptr || hostlockflag.load() != 0 ? 1 : 0; }

int32_t relockwindow() {
  if (currentwindow.surface == nullptr) return 1;
  if (grfhooks.selectwindow != nullptr) {
    // Clearing the current window lets the hardware lock go; restoring the
    // records takes it again.
    alignas(window) uint8_t saved[windowsavesize];
    savewindows(saved);
    clearcurrentwindow();
    restorewindows(saved);
    return 1;
  }
  return relocksurface(&displayrecord);
}
