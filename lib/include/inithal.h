// The 3D hardware layer: with a renderer driver bound, it takes the 2D
// library's display over through the display hooks, maps the driver's locked
// buffers into window records, runs the driver's idle entry, and serves the
// driver's calls back (the host services).
#pragma once

#include <cstdint>

#include "morvel.h"

struct window;
struct critsect;
namespace plat::dd {
struct surface;
}

// Installs the five display hooks (fatal without a bound driver); 1.
int32_t inithal();
// Clears the hooks (fatal while graphics are open).
void restorehal();

// ---- the display hooks and the driver display ------------------------------------

int32_t fxinitgraphics(int32_t width, int32_t height, int32_t depth);
void fxrestoregraphics();
// The graphics abort hook: on the main thread it restores the desktop (null);
// elsewhere it takes the display lock, minimises the main window and returns
// the lock, which the abort leaves after its box.
critsect *fxabortgraphics();
int32_t fxsetcurrentwindow(const window *w);
int32_t fxlockwindow(window *w, int32_t buffer);
int32_t fxunlockwindow();
void fxpageflip();
void fxinitvideowindow(int32_t buffer, plat::dd::surface *surface, window *w);
int32_t fxopendisplay(int32_t windowed);
int32_t fxclosedisplay(int32_t closewindow);
critsect *fxcloseabort();
void fxcloseexit();
int32_t fxidlehook(int32_t argument, int32_t lateness);
void setdisplaysize(int32_t width, int32_t height, int32_t depth);
void fxscreenwindow();
void fxreleasescreen();

// The driver mode for a display size.
int32_t fxmodenumber(int32_t width, int32_t height);
// The depth of a driver buffer's pixel format (16 for an unknown one).
int32_t fxformatdepth(int32_t format);

// The layer's state: display open, exit routine registered, the held lock
// and the window it serves (null for the screen window).
struct halstate {
  int32_t displayopen;
  int32_t exitregistered;
  lockrecord *lock;
  window *lockwindow;
};
extern halstate fxstate;

// ---- the host services ---------------------------------------------------------

extern const hostservices hostservicerecord;
int32_t hosttasks();
void *hostgetmainhwnd();
int32_t hostsetwinmessagehandler(uint32_t message, morvelmessagehandler handler);
morvelmessagehandler hostgetwinmessagehandler(uint32_t message);
int32_t hostddrawshare(void *ddobject);
int32_t hostlock(int32_t flag);
const char *hostprint(int32_t kind, const char *text);
intptr_t hostquery(int32_t kind, intptr_t word);

// The layer's state, its hooks, the handlers the driver installed and a held
// display lock let go, as the program starts (tests).
void resethal();
