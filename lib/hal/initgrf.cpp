// The 3D hardware layer's display: with a renderer driver bound, graphics are
// opened and closed through the driver, and the driver's locked buffers are
// the pixels of the 2D window records, so that all 2D drawing works on them.
#include <cstring>

#include "createw.h"
#include "display.h"
#include "errors.h"
#include "inithal.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/ui.h"
#include "row.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"

halstate fxstate{};

namespace {

constexpr const char *grfmodule = "hal\\initgrf";

void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext(grfmodule, function, line);
  abortmessage("%s", text);
}

void releasetables(window *w) {
  if (w->rows != nullptr) removerow(w->rows);
  if (w->columns != nullptr) removerow(w->columns);
  w->rows = nullptr;
  w->columns = nullptr;
}

// The current-window copy when no window is selected, as the 2D library
// leaves it.
void selectnowindow() {
  currentwindow = window{};
  currentwindow.bpp = displaywindowrecord.bpp;
  currentwindow.type = displaywindowrecord.type;
  currentwindow.kind = displaywindowrecord.kind;
  currentwindow.columns = displaywindowrecord.columns;
}

// A window whose pixels could not be locked is not drawn on: the 8 x 8
// scratch window is selected instead, as the 2D library does.
void selectscratchwindow() {
  if (scratchwindow == nullptr) scratchwindow = createwindowadr(8, 8, displaydepth.load(), defaultmemtype);
  currentwindow = scratchwindow != nullptr ? *scratchwindow : window{};
}

}  // namespace

int32_t fxmodenumber(int32_t width, int32_t height) {
  // The places of these sizes in the Glide drivers' mode tables.
  switch (width) {
    case 320:
      return 4;
    case 512:
      return 6;
    case 800:
      return 2;
    case 960:
      return 10;
    case 856:
      return 11;
    case 1024:
      return 13;
    default:
      break;
  }
  if (height == 502) return 17;
  if (height == 822) return 18;
  return 1;
}

int32_t fxformatdepth(int32_t format) {
  switch (format) {
    case TEXTURE_INDEX_8:
      return 8;
    case TEXTURE_ARGB_1555:
      return 15;
    case TEXTURE_RGB_565:
      return 16;
    case TEXTURE_RGB_888:
      return 24;
    case TEXTURE_ARGB_8888:
      return 32;
    default:
      return 16;
  }
}

void setdisplaysize(int32_t width, int32_t height, int32_t depth) {
  if (width == 0) width = 640;
  if (height == 0) height = 480;
  if (depth == 0) depth = 16;
  displaywidth.store(width);
  displayheight.store(height);
  displaydepth.store(depth);
  // The display's left and top offsets are 0 in this program.
  usablewidth.store(width);
  usableheight.store(height);
  if (graphicsstate.load() == 0) initrow();
}

int32_t fxinitgraphics(int32_t width, int32_t height, int32_t depth) {
  if (mempool() == nullptr) {
    fatal("fxinitgraphics", __LINE__, "initgraphics - INITMEM REQUIRED BEFORE INITGRAPHICS\n");
    return 0;
  }
  resolvedisplaysize(&width, &height, &depth);
  setdisplaysize(width, height, depth);
  if (graphicsstate.load() == 0) {
    int32_t windowed = (displayflags.load() & 0x01) != 0 ? 0 : 1;
    if (fxopendisplay(windowed) == 0) return 0;
    addexitroutine(fxrestoregraphics);
    abortdisplayhook = fxabortgraphics;
  }
  MORVEL_setvideomode(fxmodenumber(width, height), 2, 1);
  releasetables(&displaywindowrecord);
  releasetables(&backwindowrecord);
  if (scratchwindow != nullptr) removewindow(scratchwindow);
  scratchwindow = nullptr;
  graphicsstate.store(7);
  fxinitvideowindow(1, nullptr, &displaywindowrecord);
  displayrecord.displaywin = &displaywindowrecord;
  if (displaypages.load() > 1) {
    fxinitvideowindow(2, nullptr, &backwindowrecord);
    displayrecord.backwin = &backwindowrecord;
  }
  displaywidth.store(displaywindowrecord.width);
  displayheight.store(displaywindowrecord.height);
  displaydepth.store(displaywindowrecord.bpp);
  // The library's start-up goes on once a display is up.
  displayready.store(1);
  return 1;
}

void fxrestoregraphics() {
  if (graphicsstate.load() == 0) return;
  fxsetcurrentwindow(nullptr);
  fxclosedisplay(1);
  graphicsstate.store(0);
  abortdisplayhook = nullptr;
  // The screen windows described the driver's buffers: with the display
  // closed they describe nothing, and their tables go back to the row space
  // (which may be made anew before the next opening).
  releasetables(&displaywindowrecord);
  releasetables(&backwindowrecord);
  displaywindowrecord = window{};
  backwindowrecord = window{};
  if (scratchwindow != nullptr) removewindow(scratchwindow);
  scratchwindow = nullptr;
  displayrecord.displaywin = nullptr;
  displayrecord.backwin = nullptr;
  displayready.store(0);
}

critsect *fxabortgraphics() {
  if (ismainthread(nullptr) != 0) {
    fxrestoregraphics();
    return nullptr;
  }
  // Off the main thread no thread may draw any more: the display lock is
  // kept until the abort's box has been answered.
  return holddisplayforabort();
}

int32_t fxsetcurrentwindow(const window *w) {
  if (fxstate.lock != nullptr) fxunlockwindow();
  if (displayrecord.lockedsurface != nullptr) unlocksurface(&displayrecord);
  if (w == nullptr) {
    selectnowindow();
    return 1;
  }
  // The records the library selects are its own, never constant ones: the
  // lock refreshes the record's own pixel base and pitch.
  window *record = const_cast<window *>(w);
  int32_t result = 1;
  if (w->kind >= 1 && w->kind <= 254) {
    result = fxlockwindow(record, w->kind);
    if (result == 0) {
      selectscratchwindow();
      return 0;
    }
    currentwindow = *record;
    return result;
  }
  window chosen = *w;
  if (w->surface != nullptr) result = locksurface(&displayrecord, chosen.surface, &chosen);
  if (result == 0) {
    selectscratchwindow();
    return 0;
  }
  currentwindow = chosen;
  return result;
}

int32_t fxlockwindow(window *w, int32_t buffer) {
  MORVEL_window(buffer);
  lockrecord *r = MORVEL_lockwindow();
  if (r == nullptr) return 0;
  w->base = r->pixels;
  w->pitch = r->pitch;
  fxstate.lock = r;
  fxstate.lockwindow = w;
  return 1;
}

int32_t fxunlockwindow() {
  if (fxstate.lock != nullptr && fxstate.lockwindow != nullptr) {
    MORVEL_unlockwindow(fxstate.lock);
    fxstate.lock = nullptr;
    fxstate.lockwindow = nullptr;
  } else if (fxstate.lock != nullptr) {
    fxreleasescreen();
  }
  return MORVEL_window(0);
}

void fxpageflip() {
  fxunlockwindow();
  MORVEL_pageflip();
}

void fxinitvideowindow(int32_t buffer, plat::dd::surface *surface, window *w) {
  if (w == nullptr) return;
  if (buffer == 255) {
    // A plain DirectDraw surface.
    int32_t width = 0, height = 0, bits = 0, pitch = 0;
    void *address = nullptr;
    getsurfaceinfo(surface, &width, &height, &bits, &pitch, &address);
    initvideowindow(w, width, height, pitch, bits, address, surface);
    return;
  }
  if (buffer >= 1 && buffer <= 254) {
    MORVEL_window(buffer);
    lockrecord *r = MORVEL_lockwindow();
    if (r != nullptr) {
      w->base = r->pixels;
      w->pitch = r->pitch;
      w->width = r->width;
      w->height = r->height;
      w->bpp = static_cast<uint8_t>(fxformatdepth(r->format));
      MORVEL_unlockwindow(r);
    }
    MORVEL_window(0);
  }
  w->id = windowid;
  w->minx = 0;
  w->miny = 0;
  w->maxx = w->width;
  w->maxy = w->height;
  w->kind = static_cast<uint8_t>(buffer);
  w->type = bpptotype(w->bpp);
  w->surface = surface;
  w->rows = addrow(0, w->pitch, 0, w->height);
  w->columns = addrow(0, windowbits(w->bpp), 3, w->width);
}

int32_t fxopendisplay(int32_t windowed) {
  int32_t width = displaywidth.load(), height = displayheight.load();
  if (width == 0) width = 640;
  if (height == 0) height = 480;
  if (fxstate.displayopen != 0) return 1;
  // The display lock lives as long as the process; this makes it when needed.
  getdisplaylock();
  if (getmainhwnd() == nullptr && openmainwindow(width, height, windowed != 0 ? 0 : 1) == 0) return 0;
  MORVEL_setstate(state_windowed, windowed);
  MORVEL_setstate(state_mainwindow, reinterpret_cast<intptr_t>(hostgetmainhwnd()));
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&hostservicerecord));
  if (MORVEL_init() == 0) {
    closemainwindow();
    return 0;
  }
  if (driverentries.MORVEL_idle != nullptr) addsystemtask(fxidlehook, 1, 1);
  if (fxstate.exitregistered == 0) {
    addexitroutine(fxcloseexit);
    fxstate.exitregistered = 1;
  }
  abortdisplayhook = fxcloseabort;
  fxstate.displayopen = 1;
  return 1;
}

int32_t fxclosedisplay(int32_t closewindow) {
  if (fxstate.displayopen == 0) return 0;
  if (driverentries.MORVEL_idle != nullptr) removesystemtask(fxidlehook);
  MORVEL_restore();
  if (closewindow != 0) closemainwindow();
  fxstate.displayopen = 0;
  return 0;
}

critsect *fxcloseabort() {
  fxclosedisplay(1);
  abortdisplayhook = nullptr;
  return nullptr;
}

void fxcloseexit() { fxclosedisplay(1); }

int32_t fxidlehook(int32_t, int32_t) {
  MORVEL_idle();
  return 0;
}

void fxscreenwindow() {
  lockrecord *r = MORVEL_lockwindow();
  if (r == nullptr) return;
  fxstate.lock = r;
  fxstate.lockwindow = nullptr;
  int32_t width = displaywidth.load(), height = displayheight.load(), depth = displaydepth.load();
  currentwindow = window{};
  currentwindow.id = windowid;
  currentwindow.width = width;
  currentwindow.height = height;
  currentwindow.maxx = width;
  currentwindow.maxy = height;
  currentwindow.bpp = static_cast<uint8_t>(depth);
  currentwindow.type = bpptotype(depth);
  currentwindow.kind = 1;
  currentwindow.base = r->pixels;
  currentwindow.pitch = r->pitch;
  currentwindow.surface = nullptr;
  currentwindow.rows = addrow(0, r->pitch, 0, height);
  currentwindow.columns = addrow(0, windowbits(depth), 3, width);
}

void fxreleasescreen() {
  if (fxstate.lock == nullptr) return;
  MORVEL_unlockwindow(fxstate.lock);
  fxstate.lock = nullptr;
  releasetables(&currentwindow);
}
