// The user-interface stand-in: window classes, windows owned by the thread that
// created them, a message queue per thread, default processing, activation,
// the keyboard hook, lock keys, cursor, screen and message boxes.
//
// Message numbers, virtual-key codes and the packing of the word and long
// values are the system's own (the library sorts its handlers by them); style
// bits and everything else are our own numbering.
//
// Two back ends: headless (no window; tests inject input) and sdl (one thread
// of the platform owns every SDL call and feeds the windows' queues).
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

enum class backendkind { headless, sdl };
// Chosen once, at the first use: $RINKGAME_BACKEND ("sdl" or "headless")
// names it; without it sdl when a display is named in the environment and SDL
// can open it, else headless.  A back end asked for that cannot run (sdl
// without a display) ends the process with a message and code 1, a name that
// is none of them with the list of names and code 2.
backendkind backend();
// For tests: the back end from now on (not started), or the choice forgotten
// so that the next use chooses again.
void setbackend(backendkind kind);
void forgetbackend();

// ---- messages --------------------------------------------------------------

enum : uint32_t {
  msg_destroy = 2,
  msg_move = 3,
  msg_size = 5,
  msg_activate = 6,
  msg_paint = 15,
  msg_close = 16,
  msg_quit = 18,
  msg_erasebkgnd = 20,
  msg_settingchange = 26,
  msg_activateapp = 28,
  msg_keydown = 256,
  msg_keyup = 257,
  msg_char = 258,
  msg_syskeydown = 260,
  msg_syskeyup = 261,
  msg_syschar = 262,
  msg_syscommand = 274,
  msg_mousemove = 512,
  msg_lbuttondown = 513,
  msg_lbuttonup = 514,
  msg_lbuttondblclk = 515,
  msg_rbuttondown = 516,
  msg_rbuttonup = 517,
  msg_rbuttondblclk = 518,
  msg_mbuttondown = 519,
  msg_mbuttonup = 520,
  msg_mbuttondblclk = 521,
  msg_powerbroadcast = 536,
  msg_user = 1024,
};

// Word values of the activate message (low 16 bits; the high 16 bits are
// non-zero while the window is minimised).
enum : uint32_t { wa_inactive = 0, wa_active = 1, wa_clickactive = 2 };
// Word values of the size message.
enum : uint32_t { size_restored = 0, size_minimised = 1, size_maximised = 2 };
// System commands (the word value of msg_syscommand, low 4 bits free).
enum : uint32_t {
  sc_size = 0xF000,
  sc_move = 0xF010,
  sc_minimise = 0xF020,
  sc_maximise = 0xF030,
  sc_close = 0xF060,
  sc_keymenu = 0xF100,
  sc_restore = 0xF120,
  sc_tasklist = 0xF130,
  sc_screensave = 0xF140,
  sc_monitorpower = 0xF170,
};
// Key-state bits in the word value of mouse messages.
enum : uint32_t { mk_lbutton = 0x01, mk_rbutton = 0x02, mk_shift = 0x04, mk_control = 0x08, mk_mbutton = 0x10 };

// Long value of key messages: repeat count in bits 0-15, scan code in 16-23,
// extended key 24, Alt held 29, previously down 30, released 31.
constexpr intptr_t keylong(uint32_t scan, bool extended, uint32_t repeat, bool altheld, bool wasdown, bool up) {
  uint32_t v = (repeat & 0xFFFFu) | ((scan & 0xFFu) << 16) | (extended ? 1u << 24 : 0u) | (altheld ? 1u << 29 : 0u) |
               (wasdown ? 1u << 30 : 0u) | (up ? 1u << 31 : 0u);
  return static_cast<intptr_t>(v);
}
// Long value of mouse messages: client x in the low 16 bits, y in the high.
constexpr intptr_t pointlong(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}

// Virtual-key codes (the system's numbers).
enum : uint32_t {
  vk_back = 0x08,
  vk_tab = 0x09,
  vk_clear = 0x0C,
  vk_return = 0x0D,
  vk_shift = 0x10,
  vk_control = 0x11,
  vk_menu = 0x12,  // Alt
  vk_pause = 0x13,
  vk_capital = 0x14,
  vk_escape = 0x1B,
  vk_space = 0x20,
  vk_prior = 0x21,  // Page Up
  vk_next = 0x22,   // Page Down
  vk_end = 0x23,
  vk_home = 0x24,
  vk_left = 0x25,
  vk_up = 0x26,
  vk_right = 0x27,
  vk_down = 0x28,
  vk_snapshot = 0x2C,  // Print Screen
  vk_insert = 0x2D,
  vk_delete = 0x2E,
  vk_lwin = 0x5B,
  vk_rwin = 0x5C,
  vk_apps = 0x5D,
  vk_numpad0 = 0x60,
  vk_multiply = 0x6A,
  vk_add = 0x6B,
  vk_subtract = 0x6D,
  vk_decimal = 0x6E,
  vk_divide = 0x6F,
  vk_f1 = 0x70,
  vk_f4 = 0x73,
  vk_f10 = 0x79,
  vk_f11 = 0x7A,
  vk_f12 = 0x7B,
  vk_numlock = 0x90,
  vk_scroll = 0x91,
  vk_lshift = 0xA0,
  vk_rshift = 0xA1,
  vk_lcontrol = 0xA2,
  vk_rcontrol = 0xA3,
  vk_lmenu = 0xA4,
  vk_rmenu = 0xA5,
  vk_oem1 = 0xBA,  // ;
  vk_oemplus = 0xBB,
  vk_oemcomma = 0xBC,
  vk_oemminus = 0xBD,
  vk_oemperiod = 0xBE,
  vk_oem2 = 0xBF,  // /
  vk_oem3 = 0xC0,  // `
  vk_oem4 = 0xDB,  // [
  vk_oem5 = 0xDC,  // backslash
  vk_oem6 = 0xDD,  // ]
  vk_oem7 = 0xDE,  // '
  vk_oem102 = 0xE2,
};

// ---- window classes and windows -------------------------------------------

struct window;  // opaque; a handle stays distinct for the life of the process

using windowproc = intptr_t (*)(window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue);

// Class styles.
enum : uint32_t { cs_vredraw = 0x1, cs_hredraw = 0x2, cs_dblclks = 0x8 };
enum : int { cursor_none = 0, cursor_arrow = 1 };
enum : int { brush_none = 0, brush_black = 1 };

struct windowclass {
  const char *name;
  windowproc proc;
  uint32_t style;
  int icon;     // resource number; the stand-in always shows the default
  int cursor;   // cursor_*
  int background;
  const char *menuname;
};

// Window styles (ours) and extended styles.
enum : uint32_t {
  ws_border = 0x0001,
  ws_caption = 0x0002,
  ws_sysmenu = 0x0004,
  ws_thickframe = 0x0008,
  ws_minimizebox = 0x0010,
  ws_maximizebox = 0x0020,
  ws_popup = 0x0040,
  ws_visible = 0x0080,
};
enum : uint32_t { wsx_topmost = 0x1, wsx_appwindow = 0x2, wsx_windowedge = 0x4 };

struct rect {
  int left, top, right, bottom;
};

// False when the name is taken or the system refused (last error set).
bool registerclass(const windowclass &c);
bool unregisterclass(const char *name);
bool classregistered(const char *name);

// Creates a window of a registered class, owned by the calling thread (its
// messages go to this thread's queue); x, y, width and height are the outer
// frame's.  Null on failure (last error set).
window *createwindow(const char *classname, const char *title, uint32_t style, uint32_t exstyle, int x, int y,
                     int width, int height);
// Sends msg_destroy to the window procedure and forgets the window.
bool destroywindow(window *w);
bool iswindow(const window *w);
// The newest live window of the class, null when there is none.
window *findwindow(const char *classname);

// The frame rectangle around a client rectangle for the styles.
rect adjustwindowrect(rect client, uint32_t style, uint32_t exstyle);
// Moves and sizes the outer frame; the window gets msg_move and msg_size.
bool setwindowpos(window *w, int x, int y, int width, int height);
bool getwindowrect(const window *w, rect *frame);
// The client area in screen coordinates.
bool getclientrect(const window *w, rect *client);
bool clienttoscreen(const window *w, int *x, int *y);
uint32_t windowstyle(const window *w);
uint32_t windowexstyle(const window *w);

bool setforeground(window *w);  // also makes it the active window
bool setactivewindow(window *w);
window *activewindow();
bool minimisewindow(window *w);
bool restorewindow(window *w);
bool isminimised(const window *w);
bool validatewindow(window *w);
// Restores and raises the newest window of the class (the single-instance
// guard's request from a second copy); false when there is none.
bool raisewindowbyclass(const char *classname);

// ---- message queues ----------------------------------------------------------

struct message {
  window *w;
  uint32_t id;
  uintptr_t wordvalue;
  intptr_t longvalue;
};

// Appends the message to the queue of the window's thread; false when the
// window does not exist.
bool postmessage(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue);
// Handles the message at once on the window's own thread; from another thread
// it waits until that thread has handled it.  0 when the window does not exist.
intptr_t sendmessage(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue);
// The same without waiting for the other thread.
bool sendnotify(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue);
// Posts msg_quit with the code to the calling thread's queue.
void postquit(int code);
// Waits for the calling thread's next message, handling messages sent from
// other threads meanwhile; false for msg_quit.
bool getmessage(message *m);
// Takes a message without waiting; false when there is none.
bool peekmessage(message *m);
// For a key-down message with a character, puts msg_char (msg_syschar) next
// in the queue; true when it did.
bool translatemessage(const message *m);
intptr_t dispatchmessage(const message *m);
intptr_t defaultwindowproc(window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue);

// ---- keyboard --------------------------------------------------------------

// A key event as the system-wide hook sees it, before any window does.
struct keyevent {
  uint32_t vk;
  uint32_t scan;
  bool extended;
  bool up;
  bool altdown;  // Alt held
};
// Returns true to swallow the key.  Runs on the thread that delivers input.
using keyhookproc = bool (*)(const keyevent &e);
bool installkeyhook(keyhookproc proc);
void removekeyhook();
bool keyhookinstalled();

// Whether a key is held now (vk_shift, vk_control and vk_menu count either side).
bool keyheld(uint32_t vk);
// Toggle state of vk_capital, vk_numlock and vk_scroll.
bool locktoggled(uint32_t vk);
// Puts a press or a release into the input as if typed.
void synthesisekey(uint32_t vk, uint32_t scan, bool extended, bool up);
// 0: the keyboard type (4 for the usual 101/102 keys); 1: the subtype.
int keyboardtype(int which);

// ---- cursor, screen, system settings -------------------------------------

// Adds (show) or subtracts one from the display count; the cursor shows while
// the count is at least 0.  Returns the new count.
int showcursor(bool show);
int cursorcount();
void setcursorshape(int cursor);  // cursor_none hides it until the mouse moves
void setcursorpos(int x, int y);  // screen coordinates
void getcursorpos(int *x, int *y);
void screensize(int *width, int *height);

// The screen-saver and power-off switches; with notify set the change is
// announced to every window (msg_settingchange).
bool getscreensaver();
void setscreensaver(bool on, bool notify);
bool getpoweroff();
void setpoweroff(bool on, bool notify);

// ---- message boxes -----------------------------------------------------------

// Message-box styles and answers (our own numbering).
enum : uint32_t {
  mb_ok = 0x0,
  mb_okcancel = 0x1,
  mb_iconexclamation = 0x30,
  mb_iconinformation = 0x40,
  mb_systemmodal = 0x1000,
  mb_setforeground = 0x10000,
};
enum : int { id_ok = 1, id_cancel = 2 };

int messagebox(const char *text, const char *caption, uint32_t style);

// ---- headless controls for tests ----------------------------------------

struct boxrecord {
  const char *text;  // copies kept by the platform until clearboxes
  const char *caption;
  uint32_t style;
};
void setboxanswer(int answer);  // the answer of every later box (default id_ok)
int boxcount();
boxrecord getbox(int index);
void clearboxes();

}  // namespace plat
