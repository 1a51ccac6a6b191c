// Graphics start-up: the display flags and globals, the choice of a display
// mode, and the requests that carry display work to the main window thread,
// which owns the display object.  The caller waits for each answer while it
// keeps the system tasks running.
#include <cstring>
#include <new>

#include "createw.h"
#include "debug.h"
#include "display.h"
#include "errors.h"
#include "mem.h"
#include "palette.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "row.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"

// Brings the display up by trying modes until one is accepted, then publishes the result in the
// atomic globals below. A start fills displayrecord from the flags, opens the window and display
// object, then selects a mode, and each step reads fields written by the one before. Requests and
// their handlers meet in two shared variables: grfop_pending (1 waiting, 0 done, -1 postponed) and
// displaystatus (null for success, otherwise a short word). A handler must store the status before
// it sets grfop_pending to 0, because the waiting caller returns as soon as it sees that 0.
std::atomic<int32_t> displaywidth{0};
std::atomic<int32_t> displayheight{0};
std::atomic<int32_t> displaydepth{0};
// 0x45 is 0x40 + 0x04 + 0x01, which preinitgraphics turns into a full-screen start with sysmemb
// set and a single flip page.
std::atomic<int32_t> displayflags{0x45};
// 0 when closed, 7 once preinitgraphics has done its set-up. The 7 comes before any mode is set,
// so it does not mean that a picture can be shown.
std::atomic<int32_t> graphicsstate{0};
std::atomic<int32_t> displayready{0};
// Both a request and a result: preinitgraphics reads it as the wanted page count, and
// syncdisplayglobals overwrites it with the number of windows obtained.
std::atomic<int32_t> displaypages{2};
std::atomic<int32_t> grfop_pending{0};
std::atomic<int32_t> displaymodenum{-1};
std::atomic<int32_t> usablewidth{0}, usableheight{0};
std::atomic<int32_t> displayflippages{0}, displaybankswitched{0};
grfhookset grfhooks{};

namespace {

// The full-screen flag of the last start.
int32_t lastfullscreen = 0;
// The display's margins (the program leaves them at 0).
constexpr int32_t leftmargin = 0, topmargin = 0;

void fatal(const char *module, const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  // The text goes in as an argument, so a percent sign in it is not taken for a format.
  abortmessage("%s", text);
}

// Posts a request to the window thread; a failed post is fatal.
void postrequest(uint32_t message, intptr_t parameter) {
  // Going on after a failed post would leave the caller waiting on grfop_pending for an answer
  // that cannot come.
  if (sendwinmessage(message, parameter, 0, 0) == 0)
    fatal("win\\initgrf", "sendddrawrequest", __LINE__, "initgraphics - FAILED TO SEND MESSAGE TO WINDOW THREAD.\n");
}

// The listed mode of exactly depth bits, not failed, at least width x height,
// whose width exceeds the wanted one least (the first on ties); -1 for none.
int32_t findmode(const windisplay *d, int32_t width, int32_t height, int32_t depth) {
  int32_t best = -1;
  for (int32_t i = 0; i < d->modecount; i++) {
    const displaymode &e = d->modelist[i];
    if (e.depth != depth || (e.flags & modefailed) != 0 || e.width < width || e.height < height) continue;
    // Only width is compared. Wanting 640 x 480 from a list of 800 x 600, 640 x 480 and 640 x 512,
    // best goes from 0 to 1 and stays there, since 640 < 640 is false.
    if (best < 0 || e.width < d->modelist[best].width) best = i;
  }
  return best;
}

}  // namespace

// Returns 1 with the globals published, or 0 with graphicsstate and displayready cleared. The loop
// makes two passes at most: when all modes fail, the first pass sets flag 0x80 and the second
// finds it set and gives up.
int32_t initgraphics(int32_t width, int32_t height, int32_t depth) {
  // A hook takes over the whole start and gets the arguments as passed, with 0 and -1 not yet
  // resolved.
  if (grfhooks.opengraphics != nullptr) return grfhooks.opengraphics(width, height, depth);
  resolvedisplaysize(&width, &height, &depth);
  windisplay *d = &displayrecord;
  bool retry = false;
  for (;;) {
    int32_t reopen = preinitgraphics();
    if (retry) {
      // The display object is made again, now from the emulation alone.
      reopen = 1;
      displaystatus.store(nullptr);
    }
    // Written anew on each pass, so that the retry searches for the size first asked for, whatever
    // the failed attempts left in the record.
    d->width.store(width);
    d->height.store(height);
    d->depth = depth;
    d->colourbits = static_cast<uint8_t>(depth);
    if (initddrawgraphics(reopen) == 0) {
      graphicsstate.store(0);
      displayready.store(0);
      return 0;
    }
    if (selectddrawmode(d) != 0) {
      syncdisplayglobals();
      displayready.store(1);
      return 1;
    }
    debugprintf(&initdebuglevel, 1, "[INIT] all video modes failed\n");
    // If the flag was already set before the call, there is no second pass.
    if ((displayflags.load() & 0x80) != 0) {
      graphicsstate.store(0);
      displayready.store(0);
      return 0;
    }
    displayflags.fetch_or(0x80);
    retry = true;
  }
}

// Returns 1 when the full-screen flag differs from the last start, which the callers hand on as
// reopen. On a first start with 0x45 the flag is 1 and lastfullscreen 0, so the answer is 1.
int32_t preinitgraphics() {
  if (mempool() == nullptr) {
    fatal("win\\initgrf", "preinitgraphics", __LINE__, "initgraphics - INITMEM REQUIRED BEFORE INITGRAPHICS\n");
    return 0;
  }
  windisplay *d = &displayrecord;
  int32_t flags = displayflags.load();
  int32_t full = flags & 0x01;
  d->fullscreen.store(static_cast<uint8_t>(full));
  // Flag 0x10 overrides 0x02, 0x04, 0x08 and 0x40 as well as displaypages: the page counts are
  // fixed at 2.
  if (flags & 0x10) {
    d->sysmemb = 0;
    d->sysmemd = 0;
    d->modexrequested = 1;
    d->videopages = 2;
    d->flippages = 2;
    d->libmemback = 0;
  } else {
    d->libmemback = (flags & 0x08) != 0 ? 1 : 0;
    d->sysmemd = (flags & 0x02) != 0 ? 1 : 0;
    d->sysmemb = (flags & 0x04) != 0 ? 1 : 0;
    d->modexrequested = 0;
    d->videopages = static_cast<uint8_t>(displaypages.load());
    // Either flag forces one flip page while videopages keeps the full count: 0x45 with
    // displaypages at 2 gives videopages 2 and flippages 1.
    d->flippages = (flags & 0x40) != 0 || (flags & 0x08) != 0 ? 1 : static_cast<uint8_t>(displaypages.load());
  }
  d->memclass = static_cast<int32_t>(defaultmemtype);
  // Keeps a repeated start from setting up the rows and registering the exit routine again.
  // restoregraphics puts the state back to 0, so a start after a shutdown passes through here once
  // more.
  if (graphicsstate.load() != 7) {
    initrow();
    addexitroutine(restoregraphics);
    abortdisplayhook = graphicsexit;
    graphicsstate.store(7);
  }
  clearcurrentwindow();
  int32_t changed = full != lastfullscreen ? 1 : 0;
  lastfullscreen = full;
  return changed;
}

int32_t initddrawgraphics(int32_t reopen) {
  windisplay *d = &displayrecord;
  // Both handlers must be in place before a request is posted, since only they clear
  // grfop_pending.
  setwinmessagehandler(msg_initgraphics, lib_initgraphics);
  setwinmessagehandler(msg_setdisplaymode, lib_setdisplaymode);
  // Taken before the request below, which can fill ddobject in; the palette step further down
  // still needs to know that there was no object.
  bool first = d->ddobject.load() == nullptr;
  if (first && d->fullscreen.load() != 0) {
    debugprintf(&initdebuglevel, 1, "[INIT] first init fullscreen\n");
    // initgraphics has already replaced zeros, but setdisplaymodenum can arrive here with no size
    // ever set.
    if (d->width.load() == 0) d->width.store(640);
    if (d->height.load() == 0) d->height.store(480);
  }
  if (first || reopen != 0) {
    if (openmainwindow(d->width.load(), d->height.load(), d->fullscreen.load()) == 0) {
      // No request is sent in this case; the word alone makes the status check below report the
      // failure.
      displaystatus.store("OPEN");
    } else {
      sendddrawrequest(msg_initgraphics, 0);
      foregrounddisplay();
    }
  }
  if (first) setrgbpalette(0, 256, defaultpalette.data());
  const char *status = displaystatus.load();
  if (status != nullptr) {
    debugprintf(&initdebuglevel, 1, "[INIT] initddrawgraphics failed = %s\n", status);
    return 0;
  }
  return 1;
}

// Returns null for success, otherwise the word that tells what failed. Blocks until a handler
// answers or the main window is gone.
const char *sendddrawrequest(uint32_t message, intptr_t parameter) {
  // Both variables are set before the post, because the window thread may answer before
  // postrequest returns; setting them afterwards would wipe out that answer and the wait would not
  // end.
  grfop_pending.store(1);
  displaystatus.store("SEND");
  clearcurrentwindow();
  postrequest(message, parameter);
  while (grfop_pending.load() != 0) {
    sleepms(1);
    if (ismainthread(nullptr) != 0) systemtask(0);
    // Without the window thread nobody answers: the request fails as sent.
    if (getmainhwnd() == nullptr) break;
    if (grfop_pending.load() < 0) {
      // Postponed: look again every 100 ms of the clock.
      uint32_t start = plat::millis();
      while (plat::millis() - start < 100 && getmainhwnd() != nullptr) {
        sleepms(1);
        if (ismainthread(nullptr) != 0) systemtask(0);
      }
      if (getmainhwnd() == nullptr) break;
      // While the display is still unavailable the flag stays negative and the outer loop waits
      // another 100 ms, so a postponed request has no time limit. As with the first post, the flag
      // is set back to 1 before the message goes out.
      if (candisplay() != 0) {
        grfop_pending.store(1);
        foregrounddisplay();
        postrequest(message, parameter);
      }
    }
  }
  // This is still SEND when the window went before a handler wrote a status, or when
  // lib_initgraphics could not make the display.
  return displaystatus.load();
}

// Reports success by replacing the caller's SEND with null. On failure it leaves that word
// standing and still ends the request with 0.
int32_t lib_initgraphics(windisplay *display, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  windisplay *d = display != nullptr ? display : &displayrecord;
  if (result != nullptr) *result = 0;
  if (libactive() != 0) {
    // The old object goes first, so that reopening does not create a second one over it.
    if (d->ddobject.load() != nullptr) disposewindisplay(d);
    if (createwindisplay(d) != 0 && accesswindisplay(d) != 0) displaystatus.store(nullptr);
    grfop_pending.store(0);
  } else {
    plat::window *w = d->hwnd.load();
    if (w != nullptr) {
      plat::restorewindow(w);
      plat::setforeground(w);
    }
    // Postponed, not failed: sendddrawrequest will post the same message again once candisplay
    // agrees.
    grfop_pending.store(-1);
  }
  return 1;
}

// The parameter is passed to setdisplaymode, except -2, which stops after the surfaces are removed
// and counts as success. A result of -1 postpones the request, 0 fails it with MODE, and others go
// on to configwindisplay.
int32_t lib_setdisplaymode(windisplay *display, plat::window *, uint32_t, uintptr_t, intptr_t parameter,
                           intptr_t *result) {
  windisplay *d = display != nullptr ? display : &displayrecord;
  if (result != nullptr) *result = 0;
  if (libactive() == 0) {
    grfop_pending.store(-1);
    return 1;
  }
  // Comes after the libactive test, so a request postponed there leaves the surfaces as they were.
  removewinsurfaces(d);
  if (parameter == -2) {
    displaystatus.store(nullptr);
    grfop_pending.store(0);
    return 1;
  }
  int32_t r = setdisplaymode(d, static_cast<int32_t>(parameter));
  if (r == -1) {
    displaystatus.store("RETRY");
    grfop_pending.store(-1);
    return 1;
  }
  if (r == 0) {
    displaystatus.store("MODE");
    grfop_pending.store(0);
    return 1;
  }
  // Cleared first so that a word stored by configwindisplay can be recognised: a failure with a
  // word is final, one without becomes RETRY and is postponed.
  displaystatus.store(nullptr);
  if (configwindisplay(d) == 0 && displaystatus.load() == nullptr) {
    displaystatus.store("RETRY");
    grfop_pending.store(-1);
    return 1;
  }
  grfop_pending.store(0);
  return 1;
}

// Full screen, the minimum size shrinks by 200 each way until the width is 320 or less, then the
// search restarts at 8 bits from the wanted size, and last comes the default mode. For 800 x 600
// at 16 bits the minima are 800 x 600, 600 x 400, 400 x 200 and 200 x 0, then the same four at 8
// bits.
int32_t selectddrawmode(windisplay *display) {
  windisplay *d = display != nullptr ? display : &displayrecord;
  if (d->fullscreen.load() == 0) return sendddrawrequest(msg_setdisplaymode, -1) == nullptr ? 1 : 0;
  const int32_t wantedwidth = d->width.load(), wantedheight = d->height.load();
  int32_t width = wantedwidth, height = wantedheight, depth = d->depth;
  for (;;) {
    int32_t n = findmode(d, width, height, depth);
    if (n >= 0) {
      if (sendddrawrequest(msg_setdisplaymode, n) == nullptr) return 1;
      // The mark makes findmode pass over this mode, so each failure leaves one candidate fewer
      // and the loop must end.
      d->modelist[n].flags |= modefailed;
      continue;
    }
    if (width > 320) {
      width -= 200;
      height -= 200;
      debugprintf(&initdebuglevel, 1, "[INIT] try smaller\n");
      continue;
    }
    if (depth == 8) {
      debugprintf(&initdebuglevel, 1, "[INIT] attempting default resolution\n");
      return sendddrawrequest(msg_setdisplaymode, -1) == nullptr ? 1 : 0;
    }
    depth = 8;
    width = wantedwidth;
    height = wantedheight;
    debugprintf(&initdebuglevel, 1, "[INIT] try 8bit\n");
  }
}

// Reads the record and not the caller's request, because the mode accepted may differ from it in
// size and depth.
void syncdisplayglobals() {
  const windisplay *d = &displayrecord;
  displaydepth.store(d->colourbits);
  displaywidth.store(d->width.load());
  displayheight.store(d->height.load());
  displaymodenum.store(d->currentmode);
  usablewidth.store(d->width.load() - leftmargin);
  usableheight.store(d->height.load() - topmargin);
  displayflippages.store(d->flippages);
  displaybankswitched.store(d->bankswitched);
  displaypages.store((d->displaywin != nullptr ? 1 : 0) + (d->backwin != nullptr ? 1 : 0));
}

int32_t setdisplaymodenum(int32_t n) {
  int32_t reopen = preinitgraphics();
  if (initddrawgraphics(reopen) == 0) {
    graphicsstate.store(0);
    return 0;
  }
  // Tested after initddrawgraphics, which may have to open the display before there is a list to
  // count. With 5 modes, 0 to 4 stand and 5 becomes -1.
  if (n < -1 || n >= displayrecord.modecount) n = -1;
  bool ok = sendddrawrequest(msg_setdisplaymode, n) == nullptr;
  syncdisplayglobals();
  return graphicsstate.load() == 7 && ok ? 1 : 0;
}

int32_t getdisplaymodecount() {
  // With no display object this query opens the display and requests the default mode, so it can
  // change what is on screen.
  if (displayrecord.ddobject.load() == nullptr) setdisplaymodenum(-1);
  return displayrecord.modecount;
}

// -1 describes the mode in use, 0 to modecount - 1 a listed one. Any other number returns 0 with
// *out already zeroed.
int32_t getdisplaymodeinfo(int32_t n, displaymodeinfo *out) {
  if (out == nullptr) return 0;
  if (displayrecord.ddobject.load() == nullptr) setdisplaymodenum(-1);
  const windisplay *d = &displayrecord;
  *out = displaymodeinfo{};
  if (n == -1) {
    out->width = d->width.load();
    out->height = d->height.load();
    out->colourbits = d->colourbits;
    out->type = d->displaywin != nullptr ? d->displaywin->type : 0;
    if (d->bankswitched) out->flags |= 1u << 1;
    if (d->modexdisplay) out->flags |= 1u << 2;
    if (d->flippages == 2 && d->hardwareflips) out->flags |= 1u << 3;
    return 1;
  }
  if (n < 0 || n >= d->modecount || d->modelist == nullptr) return 0;
  const displaymode &e = d->modelist[n];
  out->width = e.width;
  out->height = e.height;
  out->colourbits = e.colourbits;
  out->type = bpptotype(e.depth);
  struct bitmap {
    uint32_t entry;
    int bit;
  };
  // Each pair carries one entry bit to a numbered bit of the result. An entry of 0x48 gives bits 1
  // and 6, so 66; with 0x04 added, 0x4C gives bits 1 and 2, so 6, because 0x04 shuts out the
  // second table.
  constexpr bitmap always[] = {{0x08, 1}, {0x04, 2}, {0x10, 3}, {0x02, 4}, {0x800, 11}};
  constexpr bitmap notmodex[] = {{0x400, 5}, {0x40, 6}, {0x80, 7}, {0x100, 8}, {0x200, 9}, {0x20, 10}};
  for (const bitmap &b : always)
    if (e.flags & b.entry) out->flags |= 1u << b.bit;
  if ((e.flags & 0x04) == 0)
    for (const bitmap &b : notmodex)
      if (e.flags & b.entry) out->flags |= 1u << b.bit;
  return 1;
}

int32_t getdisplaycaps(int32_t *depthmask, int32_t *bankswitched) {
  if (displayrecord.ddobject.load() == nullptr) setdisplaymodenum(-1);
  // A failed open just above leaves the state at 0, so no capabilities are asked of an object that
  // was not made.
  if (graphicsstate.load() == 0) return 0;
  int32_t total = 0;
  if (getwindisplaycaps(&displayrecord, &total, nullptr, bankswitched, depthmask) == 0) return 0;
  return total;
}

int32_t reinitgraphics() {
  // Saved before the window closes, since giving up the display may change the record.
  // setdisplaymodenum checks the number against the list again.
  int32_t mode = displayrecord.currentmode;
  closemainwindow();
  return setdisplaymodenum(mode);
}

// Can be reached both as an exit routine and through graphicsexit, so the window, the object and
// the state are each tested before they are given up.
void restoregraphics() {
  clearcurrentwindow();
  if (grfhooks.restore != nullptr) {
    grfhooks.restore();
    return;
  }
  if (getmainhwnd() != nullptr) closemainwindow();
  // The window thread gives the display up as it ends; without one it is done here.
  if (displayrecord.ddobject.load() != nullptr) disposewindisplay(&displayrecord);
  // Undoes the set-up that preinitgraphics did on entering state 7.
  if (graphicsstate.load() == 7) {
    if (scratchwindow != nullptr) removewindow(scratchwindow);
    scratchwindow = nullptr;
    removerowspace();
    graphicsstate.store(0);
    abortdisplayhook = nullptr;
  }
  displayready.store(0);
}

// Returns null when the display was shut down here, otherwise a lock that is still held and that
// the receiver has to leave.
critsect *graphicsexit() {
  if (ismainthread(nullptr) != 0) {
    restoregraphics();
    return nullptr;
  }
  // Off the main thread the display stays shut to every other thread until
  // the abort's box has been answered.
  return holddisplayforabort();
}

// Each value is resolved on its own: 0, -1 and 15 become 640, 768 and 16.
void resolvedisplaysize(int32_t *width, int32_t *height, int32_t *depth) {
  if (*width == 0) *width = 640;
  if (*width == -1) *width = 1024;
  if (*height == 0) *height = 480;
  if (*height == -1) *height = 768;
  if (*depth == 0 || *depth == -1 || *depth == 15) *depth = 16;
}

// Returns with the display lock entered. The window is only minimised, not closed.
critsect *holddisplayforabort() {
  critsect *lock = getdisplaylock();
  entercritsect(lock);
  plat::window *w = getmainhwnd();
  if (w != nullptr) plat::minimisewindow(w);
  return lock;
}

int32_t isdisplaymodex() { return displayrecord.modexdisplay != 0 ? 1 : 0; }

// Flags 0x02 and 0x04 each rule flipping out through sysmemd and sysmemb, so under the default
// 0x45 the answer is 0 whatever the hardware can do.
int32_t canhardwareflip() {
  const windisplay *d = &displayrecord;
  return d->hardwareflips != 0 && d->sysmemb == 0 && d->sysmemd == 0 ? 1 : 0;
}

int32_t isbankswitched() { return displayrecord.bankswitched != 0 ? 1 : 0; }

int32_t candisplay() { return libactive() != 0 && getmainhwnd() != nullptr ? 1 : 0; }

// Writes three values, so out must have room for three; the last is always 0.
void getscreensize(int32_t *out) {
  if (out == nullptr) return;
  int w = 0, h = 0;
  plat::screensize(&w, &h);
  out[0] = w;
  out[1] = h;
  out[2] = 0;
}

int32_t detectdirectdraw() {
  debugprint("%s", "WARNING:  detectdirectdraw NOT IMPLEMENTED IN LIBRARY.\n");
  return 1;
}

int32_t detectdirect3d() {
  debugprint("%s", "WARNING:  detectdirect3d NOT IMPLEMENTED IN LIBRARY.\n");
  return 1;
}

int32_t detectdirectsound() {
  debugprint("%s", "WARNING:  detectdirectsound NOT IMPLEMENTED IN LIBRARY.\n");
  return 1;
}

// Depends on the platform backend alone, not on whether a mode has been set.
int32_t displayshown() { return plat::backend() == plat::backendkind::sdl ? 1 : 0; }

// Each call needs a matching leavewinlock on the same thread.
void enterwinlock() { entercritsect(getwindowlock()); }
void leavewinlock() { leavecritsect(getwindowlock()); }

// Can be null for 0 and 1 too, when that window has not been made.
window *getscreenwindow(int32_t n) {
  if (n == 0) return displayrecord.displaywin;
  if (n == 1) return displayrecord.backwin;
  return nullptr;
}

void resetdisplaymodule() {
  displaywidth.store(0);
  displayheight.store(0);
  displaydepth.store(0);
  displayflags.store(0x45);
  displaypages.store(2);
  grfop_pending.store(0);
  displaymodenum.store(-1);
  usablewidth.store(0);
  usableheight.store(0);
  displayflippages.store(0);
  displaybankswitched.store(0);
  grfhooks = grfhookset{};
  lastfullscreen = 0;
  displaystatus.store(nullptr);
  allowmodex = 1;
  displaychangehook = countdisplaychange;
  displaychangecount.store(0);
  resetlockstate();
  // The record itself, once nothing is left in it.
  if (displayrecord.hwnd.load() == nullptr && displayrecord.ddobject.load() == nullptr) {
    // Rebuilt in place because its atomic members rule out plain assignment. Skipped while a
    // window or display object remains, as their handles would be lost.
    displayrecord.~windisplay();
    new (&displayrecord) windisplay{};
  }
}
