// Library start-up: the exit routines, the single-instance guard, the main
// window and its thread, the sorted table of message handlers, the keyboard
// hook and the default palette.
#pragma once

#include <array>
#include <cstdint>

struct windisplay;
struct critsect;
namespace plat {
struct window;
}

// ---- exit routines ----------------------------------------------------------

using exitroutine = void (*)();

constexpr int maxexitroutines = 32;

// Registers a routine to run at exit, last registered first; -1 when all 32
// places are taken.
int32_t addexitroutine(exitroutine routine);
// Ends the program through the C library's exit with code 0.
[[noreturn]] void libexit();
// Runs the registered routines now, as the program's end does, and forgets
// them (tests that share one process end the library so between them).
void runexitroutines();

// ---- application name and single instance ---------------------------------

// The window class name, the window title and the single-instance lock's name.
const char *getappname();
// Sets the application name when none is set; with another copy running,
// raises that copy's window and ends the program.  0 when this is the only copy.
int32_t singleinstance(const char *name);

// ---- window messages --------------------------------------------------------

// The library's private messages, posted to the main window.
enum : uint32_t {
  msg_initgraphics = 1124,    // the 2D library's display requests
  msg_setdisplaymode = 1125,  // the 2D library's display-mode requests
  msg_stopthread = 1126,      // closemainwindow: stop the window thread
  msg_audioinit = 0x8200,     // the audio library's output start and stop
};

// The power broadcast's answer: deny.
constexpr intptr_t powerdenied = 0x424D5144;

// A handler gets the display record, the window's message values and the
// window procedure's result (0 at first); non-zero when it handled the message.
using winmessagehandler = int32_t (*)(windisplay *display, plat::window *w, uint32_t message, uintptr_t wordvalue,
                                      intptr_t longvalue, intptr_t *result);

struct msghandler {
  int32_t message;
  winmessagehandler handler;
};
constexpr int maxmsghandlers = 128;
extern msghandler msghandlertable[maxmsghandlers];
extern int32_t msghandlercount;

// Installs, replaces or (with null) removes the handler of a message; 1 when
// the table changed, 0 when there was nothing to remove or it is full.
int32_t setwinmessagehandler(uint32_t message, winmessagehandler handler);
winmessagehandler getwinmessagehandler(uint32_t message);
// The table's order: message ids as signed 32-bit values.
int comparemessage(const void *a, const void *b);

// Posts the message to the main window; with notify set sends it without
// waiting for its handling.  0 when there is no main window or it failed.
int32_t sendwinmessage(uint32_t message, intptr_t longvalue, uintptr_t wordvalue, int32_t notify);

// ---- the main window ----------------------------------------------------------

// Returns the window when a new one was made, 1 when the existing window was
// only re-centred, 0 on failure.
intptr_t openmainwindow(int32_t width, int32_t height, int32_t fullscreen);
void closemainwindow();
// Closes the main window and puts the window state back as at start: no
// class, no handlers, no name, no hook, no callbacks (between tests that
// share one process; runs after the exit routines, before the platform reset).
void resetstartup();
plat::window *getmainhwnd();
// The thread id of the main window's thread, 0 while none runs.
uint32_t getwindowthreadid();
// The window lock: held around every dispatch and every change of the handler
// table; made on first need.
critsect *getwindowlock();

// Told 1 when the window becomes active, 0 when it becomes inactive.
using activateproc = void (*)(int32_t active);
void setactivatecallback(activateproc routine);
// The view-change hook: called when the window moves, is resized or painted.
using viewchangeproc = void (*)();
extern viewchangeproc viewchangehook;
// Whether the program is the active application.
int32_t libactive();
// Whether the main window is active and not minimised.
int32_t libactivated();
// Added to the style of every main window (initially the visible style).
extern uint32_t extrawindowstyle;

// The keyboard hook: while the program is active, system key combinations go
// to the key callback (modifier scan code, key code) and are swallowed when it
// returns non-zero or when there is none.
using keyhookcallback = int32_t (*)(int32_t modifier, int32_t key);
void setkeyhook(int32_t altcombination, keyhookcallback callback);
void removekeyhook();

// Moves and sizes the main window so that its client area has this place and size.
void placewindow(int32_t x, int32_t y, int32_t width, int32_t height);
void centrewindow(int32_t width, int32_t height);
void fillscreenwindow();
// Puts the system cursor at the client point and hides its shape.
void movecursor(windisplay *display, int32_t x, int32_t y);

// The system task that ends the program after the window was closed.
int32_t forceexittask(int32_t argument, int32_t lateness);

// ---- the default palette ------------------------------------------------------

// 256 RGB triples: the 16 text colours, a grey ramp down, twelve colour ramps
// of 16, and a grey ramp up to white.
extern const std::array<uint8_t, 768> defaultpalette;

// ---- the library start-up -----------------------------------------------------

// Brings the library up in its order: threads, memory, the display (which
// opens the main window), palette, timer, processor, text and fonts, mouse
// and keyboard, the abort path's memory hook, the file devices, the load
// check and the 3D view.  Returns early when the display cannot be set up.
void initlib();
// The 2D library's text state: cleared once, cleared again at exit.
void inittextstate();
void closetextstate();
// The font quad index list and the font object of the built-in font, made
// once and destroyed at exit.
void initsystemfont();
void closesystemfont();
// The services (memory and the like) that font objects use.
struct fontservices {
  void *(*allocate)(const char *name, int32_t size);
  void (*release)(void *block);
};
void setfontservices(const fontservices *services);
extern fontservices currentfontservices;
