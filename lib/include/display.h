// The 2D library's display: the display object with its modes and surfaces,
// surface locks, video windows, the graphics start-up with its requests to
// the main window thread, the page flip, blits between video windows and the
// screen capture.
#pragma once

#include <atomic>
#include <cstdint>

#include "graphics.h"
#include "plat/dd.h"

struct critsect;

// ---- the display object, its modes and surfaces ----------------------------------

// The last failure text of a display step (null when it succeeded).
extern std::atomic<const char *> displaystatus;
// 1 lets a full-screen display use Mode X.
extern int32_t allowmodex;
// The capability word of the hardware, built when the object is made.
extern uint32_t ddcapsflags;
// Told after every reconfiguration; the default counts in displaychangecount.
using displaychangeproc = void (*)();
extern displaychangeproc displaychangehook;
extern std::atomic<int32_t> displaychangecount;
void countdisplaychange();
// The display debug channel's level.
extern int32_t ddrawdebuglevel;

plat::dd::object *createddraw(windisplay *display, uintptr_t driver);
int32_t createwindisplay(windisplay *display);
int32_t accesswindisplay(windisplay *display);
bool adddisplaymode(const plat::dd::modedesc &description, void *display);
void setmodeentry(windisplay *display, int32_t n, const plat::dd::modedesc &description, int32_t take);
int32_t setdisplaymode(windisplay *display, int32_t mode);
int32_t configwindisplay(windisplay *display);
plat::dd::surface *makeprimarysurface(windisplay *display, uint32_t caps);
int32_t removewinsurfaces(windisplay *display);
void disposewindisplay(windisplay *display);
int32_t getwindisplaycaps(windisplay *display, int32_t *videototal, int32_t *videofree, int32_t *bankswitched,
                          int32_t *depthmask);
void setwinpalette(windisplay *display);
void getwinpalette(windisplay *display, uint32_t *argb256);

plat::dd::object *getddrawobject(windisplay *display);
int32_t getddrawcreatecount();
// Counts one more display object taken or given up (a renderer driver's share).
void countddrawobject();
void getclientsize(int32_t *width, int32_t *height);
void showmainwindow(int32_t show);
void foregrounddisplay();
using ddrawdriverproc = void (*)(const uintptr_t *id, const char *description, const char *name);
void enumddrawdrivers(ddrawdriverproc routine);
int32_t getscanline(windisplay *display);
int32_t getverticalblankstatus(windisplay *display);
void waitverticalblank(windisplay *display, int32_t which);
int32_t getflipstatus(windisplay *display);
int32_t countbits(uint32_t word);

// ---- surfaces ---------------------------------------------------------------------

// Blit flags: bits 0-1 rotation (1 90, 2 180, 3 270 degrees), 4 mirror left
// to right, 8 mirror up and down, 16 the source colour key.
enum : uint32_t {
  bltrotate90 = 1,
  bltrotate180 = 2,
  bltrotate270 = 3,
  bltmirrorleftright = 4,
  bltmirrorupdown = 8,
  bltkeysrc = 16,
};

plat::dd::surface *makesurface(windisplay *display, int32_t width, int32_t height, int32_t depth, int32_t backbuffers,
                               int32_t format, uint32_t caps, plat::dd::palette *palette);
int32_t getsurfaceinfo(plat::dd::surface *s, int32_t *width, int32_t *height, int32_t *colourbits, int32_t *pitch,
                       void **address);
int32_t fillsurfacerect(plat::dd::surface *s, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
int32_t bltsurface(plat::dd::surface *source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                   plat::dd::surface *destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, uint32_t flags);
int32_t flipsurface(windisplay *display, int32_t wait);
int32_t issurfacelost(plat::dd::surface *s);
plat::dd::surface *getbackbuffer(plat::dd::surface *s);
plat::dd::surface *getattachedalpha(plat::dd::surface *s);
plat::dd::surface *getattachedzbuffer(plat::dd::surface *s);
int32_t isbltdone(plat::dd::surface *s);
int32_t pagelocksurface(plat::dd::surface *s);
int32_t pageunlocksurface(plat::dd::surface *s);
void offsetprimarypoint(plat::dd::surface *s, int32_t *x, int32_t *y);
void offsetprimaryrect(plat::dd::surface *s, plat::dd::rect *r);

// ---- locks --------------------------------------------------------------------------

// Milliseconds the last lock lasted (-1 after a failed lock), the longest so
// far, and 1 after a failed lock.
extern int32_t locktime;
extern int32_t longestlock;
extern int32_t lockfailed;
// The lock code of an inactive or minimised full-screen display (no display
// result has this value).
constexpr int32_t lockinactive = 0x7D0;

// What lockrestore locked: the address and pitch, and the surface (a display
// made again has new surfaces).
struct lockdesc {
  void *bits = nullptr;
  int32_t pitch = 0;
  plat::dd::surface *surface = nullptr;
};
int32_t relocksurface(windisplay *display);
int32_t lockrestore(windisplay *display, plat::dd::surface *s, lockdesc *out);
int32_t testlocksurface(plat::dd::surface *s);
// The lock times and the failure trace's memory as at start.
void resetlockstate();

// ---- video windows ----------------------------------------------------------------------

constexpr int32_t videowindowmaxwidth = 2400;
constexpr int32_t videowindowmaxheight = 1600;
void initvideowindow(window *record, int32_t width, int32_t height, int32_t pitch, int32_t colourbits, void *address,
                     plat::dd::surface *s);
// where: -1 the display-window record, -2 the back-window record, else the
// memory class of a new "VIDWIND" block.
window *makevideowindow(int32_t width, int32_t height, int32_t pitch, int32_t colourbits, int32_t where, void *address,
                        plat::dd::surface *s);
void updatevideowindow(window *w, int32_t pitch, void *address);
void removevideowindow(window *w);
window *videowindowdefadr(int32_t width, int32_t height, int32_t depth, int32_t memclass, uint32_t caps);
void fullwindowclip(window *w);
void setwindowclip(window *w, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t pagelockvideowindow(window *w);
int32_t pageunlockvideowindow(window *w);

// ---- graphics start-up, requests and page flip ---------------------------------------

// The requested video pages; after start-up the display windows obtained.
extern std::atomic<int32_t> displaypages;
// 1 request sent, 0 answered, -1 postponed (the program was not active).
extern std::atomic<int32_t> grfop_pending;
extern std::atomic<int32_t> displaymodenum;
extern std::atomic<int32_t> usablewidth, usableheight;
extern std::atomic<int32_t> displayflippages, displaybankswitched;

// The five routines through which the 3D layer takes display work over; null
// leaves it to this library.
struct grfhookset {
  void (*restore)();
  int32_t (*opengraphics)(int32_t width, int32_t height, int32_t depth);
  int32_t (*selectwindow)(const window *w);
  void (*pageflip)();
  void (*videowindow)(void *buffer, void *surface, window *w);
};
extern grfhookset grfhooks;

// The answer of getdisplaymodeinfo: width, height, colour bits, shape type, flags.
struct displaymodeinfo {
  int32_t width, height, colourbits, type;
  uint32_t flags;
};

int32_t preinitgraphics();
int32_t initddrawgraphics(int32_t reopen);
int32_t selectddrawmode(windisplay *display);
void syncdisplayglobals();
const char *sendddrawrequest(uint32_t message, intptr_t parameter);
int32_t lib_initgraphics(windisplay *display, plat::window *w, uint32_t message, uintptr_t wordvalue,
                         intptr_t longvalue, intptr_t *result);
int32_t lib_setdisplaymode(windisplay *display, plat::window *w, uint32_t message, uintptr_t wordvalue,
                           intptr_t longvalue, intptr_t *result);
int32_t setdisplaymodenum(int32_t n);
int32_t getdisplaymodecount();
int32_t getdisplaymodeinfo(int32_t n, displaymodeinfo *out);
int32_t getdisplaycaps(int32_t *depthmask, int32_t *bankswitched);
int32_t reinitgraphics();
critsect *graphicsexit();
// The size and depth a call to open graphics asks for, with its shorthands
// resolved: width 0 is 640 and -1 is 1,024, height 0 is 480 and -1 is 768,
// depth 0, -1 and 15 are 16.
void resolvedisplaysize(int32_t *width, int32_t *height, int32_t *depth);
// The abort off the main thread: the display lock is taken (and kept by the
// caller until the abort's box has been answered) and the main window is
// minimised; the lock taken.
critsect *holddisplayforabort();
void pageflip();
int32_t canhardwareflip();
int32_t isbankswitched();
void getscreensize(int32_t *out3);
int32_t detectdirect3d();
// 1 when the frames reach a screen a person watches (not the headless back end).
int32_t displayshown();
void enterwinlock();
void leavewinlock();

// ---- blits between video windows ---------------------------------------------------------

void movevideowindow(const window *source, const window *destination, int32_t x, int32_t y, int32_t keyed);
void readvideowindow(const window *source, const window *destination, int32_t x, int32_t y);
void fillvideowindow(const window *w, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void copyvideowindow(const window *source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const window *destination,
                     int32_t dx, int32_t dy, int32_t scale, int32_t keyed);

// ---- screen capture --------------------------------------------------------------------------

int32_t tgasize();
void maketga(void *buffer);
int32_t readwindowrows(int32_t x, int32_t y, int32_t width, int32_t rows, void *buffer);
// The file layer's result, or 0 when no buffer could be had.
int32_t savewindowtga(const char *name);

// Puts the display module's globals back as the program starts with them (tests).
void resetdisplaymodule();
