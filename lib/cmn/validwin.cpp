// The window check, field by field, and the guard that refuses calls while a
// display surface is locked on the main thread.
#include "validwin.h"

#include "createw.h"
#include "errors.h"
#include "threads.h"

// Checks values against closed ranges and refuses calls at the wrong moment, answering 1 for good
// and 0 for bad. A value inside low..high passes in silence; outside it the result is 0, and a
// message goes out only while reporterrors is set. The window check runs this range test field by
// field, while the surface guard looks at thread and display state and reports whatever
// reporterrors says.
int32_t checkwindowfield(const window *w, int32_t value, const char *field, int32_t low, int32_t high, int32_t hex) {
  if (low <= value && value <= high) return 1;
  if (reporterrors.load() == 0) return 0;
  seterrorcontext("cmn\\validwin", "checkwindowfield", __LINE__);
  unsigned long address = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(w));
  auto u = [](int32_t v) { return static_cast<unsigned>(v); };
  if (low == high) {
    if (hex != 0)
      abortmessage("checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %x.  SHOULD BE %x.  %dx%dx%d @ %lx\n", field, u(value),
                   u(low), w->width, w->height, w->bpp, address);
    else
      abortmessage("checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %d.  SHOULD BE %d.  %dx%dx%d @ %lx\n", field, value,
                   low, w->width, w->height, w->bpp, address);
  } else {
    if (hex != 0)
      abortmessage("checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %x.  SHOULD BE %x..%x.  %dx%dx%d @ %lx\n", field,
                   u(value), u(low), u(high), w->width, w->height, w->bpp, address);
    else
      abortmessage("checkwindow - BAD WINDOW FIELD '%s'.\nVALUE IS %d.  SHOULD BE %d..%d.  %dx%dx%d @ %lx\n", field,
                   value, low, high, w->width, w->height, w->bpp, address);
  }
  return 0;
}

// A null window gives 0 without a message. Results are joined with &= so that a bad field doesn't
// stop the later ones from being tested. Each field is judged alone: minx is not compared with
// maxx, nor maxx with width.
int32_t checkwindow(const window *w) {
  if (w == nullptr) return 0;
  int32_t ok = 1;
  // Passing the id as both low and high selects the message with a single expected value.
  ok &= checkwindowfield(w, static_cast<int32_t>(w->id), "id", static_cast<int32_t>(windowid),
                         static_cast<int32_t>(windowid), 1);
  ok &= checkwindowfield(w, w->width, "width", 1, 16384, 0);
  ok &= checkwindowfield(w, w->height, "height", 1, 16384, 0);
  ok &= checkwindowfield(w, w->bpp, "bpp", 1, 32, 0);
  ok &= checkwindowfield(w, w->type, "type", 0, 127, 1);
  ok &= checkwindowfield(w, w->minx, "minx", 0, 16384, 0);
  ok &= checkwindowfield(w, w->maxx, "maxx", 0, 16384, 0);
  ok &= checkwindowfield(w, w->miny, "miny", 0, 16384, 0);
  ok &= checkwindowfield(w, w->maxy, "maxy", 0, 16384, 0);
  return ok;
}

// Other threads, and calls before the display is ready, get 1 without the lock being asked about.
int32_t checksurfaceunlocked(const char *name) {
  if (ismainthread(nullptr) != 0 && displayready.load() != 0 && issurfacelocked() != 0) {
    seterrorcontext("cmn\\validwin", "checksurfaceunlocked", __LINE__);
    abortmessage("%s - DO NOT CALL WITH SURFACE LOCKED\n", name != nullptr ? name : "");
    return 0;
  }
  return 1;
}
