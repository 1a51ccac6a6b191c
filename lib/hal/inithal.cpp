// The 3D hardware layer's binding: the display hooks that hand the 2D
// library's display work to the bound driver, and the host services through
// which the driver calls back.
#include <array>
#include <cstdio>

#include "debug.h"
#include "display.h"
#include "errors.h"
#include "graphics.h"
#include "inithal.h"
#include "morveldll.h"
#include "plat/dd.h"
#include "plat/kernel.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"

namespace {

constexpr const char *halmodule = "hal\\inithal";

void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext(halmodule, function, line);
  abortmessage("%s", text);
}

// The 2D library's video-window hook passes the buffer number as a word.
void videowindowhook(void *buffer, void *surface, window *w) {
  fxinitvideowindow(static_cast<int32_t>(reinterpret_cast<intptr_t>(buffer)),
                    static_cast<plat::dd::surface *>(surface), w);
}

// The main-window message handlers a driver installed.  The window procedure
// calls the core's handler type; one handler of that type passes each of
// these messages on to the driver's handler.  Read and changed under the
// window lock, which the window thread holds around every dispatch.
struct driverhandler {
  uint32_t message;
  morvelmessagehandler handler;
};
constexpr int maxdriverhandlers = 16;
std::array<driverhandler, maxdriverhandlers> driverhandlers{};
int driverhandlercount = 0;

int finddriverhandler(uint32_t message) {
  for (int i = 0; i < driverhandlercount; i++)
    if (driverhandlers[i].message == message) return i;
  return -1;
}

int32_t drivermessage(windisplay *display, plat::window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue,
                      intptr_t *result) {
  enterwinlock();
  int i = finddriverhandler(message);
  morvelmessagehandler handler = i >= 0 ? driverhandlers[i].handler : nullptr;
  leavewinlock();
  if (handler == nullptr) return 0;
  return handler(display, w, message, wordvalue, longvalue, result);
}

// Display-lock entries the driver made through hostlock and has not left.
std::atomic<int32_t> hostlockdepth{0};

}  // namespace

const hostservices hostservicerecord = {
    hosttasks,      hostgetmainhwnd, hostsetwinmessagehandler, hostgetwinmessagehandler,
    hostddrawshare, hostlock,        hostprint,                hostquery,
};

int32_t inithal() {
  if (driverentries.MORVEL_about == nullptr) {
    fatal("inithal", __LINE__, "inithal - MUST SET MORVEL DRIVER BEFORE CALLING INITHAL.\n");
    return 0;
  }
  grfhooks.restore = fxrestoregraphics;
  grfhooks.opengraphics = fxinitgraphics;
  grfhooks.selectwindow = fxsetcurrentwindow;
  grfhooks.pageflip = fxpageflip;
  grfhooks.videowindow = videowindowhook;
  return 1;
}

void restorehal() {
  if (graphicsstate.load() != 0) {
    fatal("restorehal", __LINE__, "restorehal - DO NOT CALL WHILE GRAPHICS INITIALIZED.\n");
    return;
  }
  grfhooks = grfhookset{};
}

// ---- the host services ----------------------------------------------------------

int32_t hosttasks() { return systemtask(0); }

void *hostgetmainhwnd() { return getmainhwnd(); }

int32_t hostsetwinmessagehandler(uint32_t message, morvelmessagehandler handler) {
  enterwinlock();
  int i = finddriverhandler(message);
  int32_t result = 0;
  if (handler == nullptr) {
    if (i >= 0) driverhandlers[i] = driverhandlers[--driverhandlercount];
    result = setwinmessagehandler(message, nullptr);
  } else if (i >= 0) {
    driverhandlers[i].handler = handler;
    result = setwinmessagehandler(message, drivermessage);
  } else if (driverhandlercount < maxdriverhandlers) {
    result = setwinmessagehandler(message, drivermessage);
    if (result != 0) driverhandlers[driverhandlercount++] = driverhandler{message, handler};
  }
  leavewinlock();
  return result;
}

morvelmessagehandler hostgetwinmessagehandler(uint32_t message) {
  // Only the driver's own handlers have the driver's type; a handler of the
  // program's is reported as none.
  enterwinlock();
  morvelmessagehandler handler = nullptr;
  if (getwinmessagehandler(message) == drivermessage) {
    int i = finddriverhandler(message);
    if (i >= 0) handler = driverhandlers[i].handler;
  }
  leavewinlock();
  return handler;
}

int32_t hostddrawshare(void *ddobject) {
  windisplay *d = &displayrecord;
  if (ddobject != nullptr) {
    plat::dd::object *mine = nullptr;
    plat::dd::result r = plat::dd::query(static_cast<plat::dd::object *>(ddobject), plat::dd::interfacedisplay2, &mine);
    if (r == plat::dd::ok) {
      plat::dd::object *before = d->ddobject.exchange(mine);
      if (before != nullptr) plat::dd::release(before);
      countddrawobject();
    }
    return static_cast<int32_t>(r);
  }
  plat::dd::object *mine = d->ddobject.exchange(nullptr);
  int32_t left = mine != nullptr ? static_cast<int32_t>(plat::dd::release(mine)) : 0;
  countddrawobject();
  return left;
}

int32_t hostlock(int32_t flag) {
  critsect *lock = getdisplaylock();
  if (flag != 0) {
    entercritsect(lock);
    hostlockdepth.fetch_add(1);
  } else if (hostlockdepth.load() > 0) {
    // Only an entry the driver made is left.
    hostlockdepth.fetch_sub(1);
    leavecritsect(lock);
  }
  hostlockflag.store(flag);
  return flag;
}

const char *hostprint(int32_t kind, const char *text) {
  // Driver text is printed as data, never used as a format.
  const char *shown = text != nullptr ? text : "";
  switch (kind) {
    case 0:
      seterrorcontext(halmodule, "hostprint", __LINE__);
      abortmessage("%s", shown);
      return nullptr;
    case 1:
      debugprint("%s", shown);
      return nullptr;
    case 2:
      fputs(shown, stdout);
      fflush(stdout);
      return nullptr;
    case 3:
      plat::debugstring(shown);
      return nullptr;
    default:
      return text;
  }
}

intptr_t hostquery(int32_t kind, intptr_t) {
  if (kind == 2 && displaychangehook != nullptr) {
    // The display-change hook answers nothing: 1 says it ran.
    displaychangehook();
    return 1;
  }
  return kind;
}

void resethal() {
  fxstate = halstate{};
  enterwinlock();
  for (int i = 0; i < driverhandlercount; i++)
    if (getwinmessagehandler(driverhandlers[i].message) == drivermessage)
      setwinmessagehandler(driverhandlers[i].message, nullptr);
  driverhandlers = {};
  driverhandlercount = 0;
  leavewinlock();
  critsect *lock = getdisplaylock();
  for (int32_t n = hostlockdepth.exchange(0); n > 0; n--) leavecritsect(lock);
  hostlockflag.store(0);
}
