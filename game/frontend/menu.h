// The menu framework: screens of controls laid out, drawn through the dirty
// tiles, given the pointer and freed; dialogs as layers; the screen handlers
// and the screen history; the event ring fed from the mouse; the screen
// refresh (tile grid, back buffer, help line, screenshots).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frontend/controls.h"

struct window;

// ---- handlers ------------------------------------------------------------------

// A screen handler gets its slot's block of four words; word 0 names the
// instance.  Words are wide enough to carry a pointer.
using menuword = intptr_t;
using screenhandler = void (*)(menuword *args);
struct menuevent;
using menueventhandler = void (*)(menuevent *event);
using menuframehandler = void (*)();
using menupainthandler = void (*)();
using menuidlecallback = void (*)();
// A dialog layer's close callback: (cookie, the closing pass's argument words).
using menuclosecallback = void (*)(menuword cookie, menuword *args);

constexpr int32_t menuscreenslots = 16;
constexpr int32_t menueventslots = 4;
constexpr int32_t menuframeslots = 8;
constexpr int32_t menupaintslots = 4;
constexpr int32_t menulayerrecords = 7;
constexpr int32_t menumaxdialogs = 5;
constexpr int32_t menuhistorysize = 6;
constexpr int32_t menueventringsize = 16;

// ---- records -------------------------------------------------------------------

// A layer: a control whose children are the layer's controls; a dialog layer
// also keeps the focus it took over, a cookie and its close callback.
struct layerrecord {
  FEcontrol control;
  FEcontrol *savedfocus;
  menuword cookie;
  menuclosecallback close;
};

// The front-end menu context, fields in order.
struct menucontext {
  FEcontrol *focus;
  std::array<layerrecord, menulayerrecords> layers;
  FEcontrol *drag;
  FEcontrol *dragparent;
  int16_t layer;  // open dialog layers, 0 with only the base layer
  int16_t leave;
  std::array<screenhandler, menuscreenslots> screenhandlers;
  std::array<std::array<menuword, 4>, menuscreenslots> screenargs;
  std::array<menueventhandler, menueventslots> eventhandlers;
  std::array<menuframehandler, menuframeslots> framehandlers;
  std::array<menupainthandler, menupaintslots> painthandlers;
  screenhandler leaveto;
  menucontext *link;
};

// Event kinds and codes.
enum : int32_t {
  menupointerevent = 1,
  menumoved = 16,
  menupressed = 32,
  menureleased = 64,
  menurepeat = 128,
  menuleftbutton = 1,
  menurightbutton = 2,
};

struct menuevent {
  int32_t kind, code, button, x, y;
};

// A screen history entry.
struct menuhistoryentry {
  screenhandler handler;
  std::array<menuword, 4> args;
};

// The mouse translation: the buttons and position last seen (-1 at start),
// the tick the next left-button repeat is due, and the idle callback.
struct menumousestate {
  int32_t buttons, x, y;
  int32_t repeatdue;
  int32_t idleperiod;
  int32_t idledeadline;
  menuidlecallback idle;
  int32_t idlerestart;
};

constexpr int32_t menurepeatnever = 0x70000000;
constexpr int32_t menurepeatfirst = 40;
constexpr int32_t menurepeatnext = 15;

// The current context (at start the built-in one), the history and its
// index, the event ring, the mouse state, and the pointer position the last
// move event carried.
extern menucontext *currentmenu;
extern menucontext builtinmenu;
extern std::array<menuhistoryentry, menuhistorysize> menuhistory;
extern int32_t menuhistoryindex;
extern std::array<menuevent, menueventringsize> menuevents;
extern int32_t menueventwrite, menueventread;
extern menumousestate menumouse;
extern int32_t menulastx, menulasty;
// The display change count seen by the last pass.
extern int32_t menuseenrepaint;

// The sounds of a control's sound class: focus, stop the focus sound on
// press, stop it on focus loss, press (also repeats), release, right press,
// right release; negative for none.
struct controlsound {
  int8_t focus, stoponpress, stoponloss, press, release, rightpress, rightrelease;
};
constexpr int32_t controlsoundclasses = 21;
extern const std::array<controlsound, controlsoundclasses> controlsounds;

// ---- screen handlers and the history ---------------------------------------------

int32_t addscreenhandler(screenhandler fn, menuword a0, menuword a1, menuword a2, menuword a3);
void removescreenhandler(screenhandler fn, menuword a0);
void removescreenhandlerall(screenhandler fn);
void compactscreenhandlers();
void gotoscreen(screenhandler fn, menuword a0, menuword a1, menuword a2, menuword a3);
void pushscreen(screenhandler fn, menuword a0, menuword a1, menuword a2, menuword a3);
void historyclear();
int32_t popscreen();
int32_t currentscreen(screenhandler *fn);
menuword *screenargs(menuword *a0, menuword *a1, menuword *a2, menuword *a3);
// Back through the history: the current entry is dropped and the screen
// before it is added again with its words.  The second form steps back only
// while fn is the current entry (a screen opened through the history).
void stepback();
void stepbackfrom(screenhandler fn);
void menuleaveto(screenhandler fn);
void menuleave();

void addeventhandler(menueventhandler fn);
void addframehandler(menuframehandler fn);
void addpainthandler(menupainthandler fn);
void removeeventhandler(menueventhandler fn);
void removeframehandler(menuframehandler fn);
void removepainthandler(menupainthandler fn);

// ---- events ------------------------------------------------------------------------

int32_t postmenuevent(int32_t kind, int32_t code, int32_t button, int32_t x, int32_t y);
int32_t getmenuevent(menuevent **event);
void mouseevents();
void setidlecallback(int32_t seconds, menuidlecallback fn);
void stopmouserepeat();
// The event handler that routes pointer events to the controls.
void controlevents(menuevent *event);
void menupointermove(int32_t buttons, int32_t x, int32_t y);
void menuleftdown(int32_t x, int32_t y);
void menuleftup(int32_t x, int32_t y);
void menuleftrepeat(int32_t x, int32_t y);
void menurightdown(int32_t x, int32_t y);
void menurightup(int32_t x, int32_t y);

// One pass of the front end's logic.
void menuprocess();

// ---- controls and layers -----------------------------------------------------------

void menushowcontrols(FEcontrol *controls, int32_t count);
void menuclosecontrols();
int32_t menuopenlayer(FEcontrol *controls, int32_t count, int32_t ignored, menuword cookie,
                      menuclosecallback close);
void menucloselayer(menuword *args);
FEcontrol *menufocus();
void menusetfocus(FEcontrol *control);
FEcontrol *menucontrols();
int32_t menucontrolcount();
FEcontrol *menutopcontrols();
int32_t menutopcount();
int32_t menulayer();
void menudragstart(FEcontrol *control, int32_t x, int32_t y);
void menudragmove(int32_t x, int32_t y);
void menudragend(int32_t x, int32_t y);

// Sends code to the control's first handlers (3 for all), ORs their answers
// and marks the control for redraw when none answered.
int32_t sendcontrol(FEcontrol *control, int32_t code, int32_t handlers = 3);

void layoutcontrol(FEcontrol *control);
void layoutcontrols(FEcontrol *list, int32_t count);
void layoutall();
void redrawcontrol(FEcontrol *control);
void redrawcontrols(FEcontrol *list, int32_t count);
void showcontrol(FEcontrol *control);
void hidecontrol(FEcontrol *control);
void enablecontrols(FEcontrol *list, int32_t count);
void disablecontrols(FEcontrol *list, int32_t count);
void controlorigin(const FEcontrol *control, int32_t *xy);
void linkcontrols(FEcontrol *list, int32_t count, FEcontrol *parent);
FEcontrol *hittest(FEcontrol *list, int32_t count, int32_t x, int32_t y);
int32_t pointerincontrol(FEcontrol *control, const int32_t *xy);
void freecontrols(FEcontrol *list, int32_t count);
FEcontrol *allocwidgets(int32_t count, uint32_t memtype);
// Sets a control's child array and count.
void setcontrolchildren(FEcontrol *control, FEcontrol *children, int32_t count);

// Context stack.
void pushmenucontext(menucontext *context);
int32_t popmenucontext();
void clearmenucontext();

// Puts the framework's state back as a fresh process has it (tests).
void resetmenuframework();

// ---- tiles -------------------------------------------------------------------------

constexpr int32_t tilewidthshift = 5, tileheightshift = 4;
constexpr int32_t tilemaxwidth = 2048, tilemaxheight = 1024;
constexpr int32_t tilemaxrows = 64;

struct tilegrid {
  uint8_t *tiles;  // block "tiles", one byte a tile
  std::array<uint8_t *, tilemaxrows> rows;
  int32_t columns, rowcount;
  std::array<int32_t, 3> pending;  // by state 1 and 2
  std::array<int32_t, 3> firstrow;
  int32_t created;
};
extern tilegrid tilestate;

void tilesinit(int32_t width, int32_t height);
void tilesfree();
void tilesfill(int32_t state);
void markdirty(int32_t x, int32_t y, int32_t width, int32_t height, int32_t state);
// Marks a rectangle for redrawing into the back buffer (1) or for copying
// from the back buffer to the display (2).
void markredraw(int32_t x, int32_t y, int32_t width, int32_t height);
void markcopy(int32_t x, int32_t y, int32_t width, int32_t height);
void markcontrol(const FEcontrol *control);
int32_t nextdirtyrect(int32_t *x, int32_t *y, int32_t *width, int32_t *height, int32_t state);
void tilesclear();
int32_t tilespending();

// ---- the front-end display ------------------------------------------------------

constexpr int32_t helptexty = 463;
constexpr int32_t helptextheight = 17;
constexpr int32_t screenshotscanshift = 42, screenshotscans = 31;

extern window *menubackbuffer;
extern int32_t menubackbuffervideo;  // the back buffer is a video-memory window
extern const char *menuhelpline;
extern int32_t menuhelpx;
extern int32_t screenshotnumber;
extern int32_t screenshotarmed;
// The folder the screenshots go to (the settings folder unless a test names
// its own); empty for the default.
extern std::array<char, 512> screenshotfolder;

void menustart();
void menuend();
void menupresent();
void menuselectbackbuffer();
void menuhelptext(const char *text);
void menurepaint(window *target);
void menuflip();
// The first number from n on whose screenshot file does not exist (1000
// when every number up to 999 is taken).
int32_t freescreenshot(int32_t n);
// The settings folder the screenshots go to, without a trailing slash;
// false when none can be found.
bool screenshotdirectory(char *buffer, size_t size);
