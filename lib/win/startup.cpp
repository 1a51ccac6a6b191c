// Library start-up: the exit routines, the single-instance guard, the main
// window with its thread and message loop, the sorted handler table with the
// library's own handlers, the keyboard hook and the default palette.
#include "startup.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "cpu.h"
#include "errors.h"
#include "font.h"
#include "graphics.h"
#include "hal.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "nfile.h"
#include "plat/env.h"
#include "plat/instance.h"
#include "plat/kernel.h"
#include "plat/ui.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

// ---- exit routines ----------------------------------------------------------

namespace {

exitroutine exitroutines[maxexitroutines];
int exitcount = 0;
bool handlerinstalled = false;

}  // namespace

void runexitroutines() {
  // Each routine runs once; one registered while the others run is run too.
  while (exitcount > 0) {
    exitroutine r = exitroutines[--exitcount];
    r();
  }
}

int32_t addexitroutine(exitroutine routine) {
  if (routine == nullptr) return -1;
  if (!handlerinstalled) {
    if (atexit(runexitroutines) != 0) return -1;
    handlerinstalled = true;
  }
  // A routine registered again (a part that is restarted) moves to the newest
  // place instead of taking a second one.
  for (int i = 0; i < exitcount; i++) {
    if (exitroutines[i] == routine) {
      for (int j = i; j + 1 < exitcount; j++) exitroutines[j] = exitroutines[j + 1];
      exitroutines[exitcount - 1] = routine;
      return 0;
    }
  }
  if (exitcount >= maxexitroutines) return -1;
  exitroutines[exitcount++] = routine;
  return 0;
}

void libexit() { exit(0); }

// ---- main-window state --------------------------------------------------------

msghandler msghandlertable[maxmsghandlers];
int32_t msghandlercount = 0;
viewchangeproc viewchangehook = nullptr;
uint32_t extrawindowstyle = plat::ws_visible;

namespace {

char appname[256];
int32_t classregistrations = 0;
int32_t handlersinstalled = 0;
std::atomic<critsect *> windowlock{nullptr};
std::atomic<plat::event *> readyevent{nullptr};
std::atomic<int32_t> stopflag{0};
libthread windowthread;
std::atomic<uint32_t> windowthreadid{0};
std::atomic<int32_t> activeflag{0};
std::atomic<int32_t> activationstate{0};
std::atomic<activateproc> activatecallback{nullptr};
std::atomic<int32_t> savedscreensaver{0};
std::atomic<int32_t> savedpoweroff{0};

// The keyboard hook.
std::atomic<int32_t> keyhookinstalled{0};
std::atomic<int32_t> keyhookrequested{0};
std::atomic<int32_t> altcombination{0};
std::atomic<keyhookcallback> keycallback{nullptr};

// One step of a wait for the window thread: yield, and keep the system tasks
// running when this is the main thread.
void waitstep() {
  sleepms(0);
  if (ismainthread(nullptr)) systemtask(0);
}

void setappname(const char *name) {
  if (appname[0] != 0) return;
  if (name != nullptr && name[0] != 0)
    snprintf(appname, sizeof appname, "%s", name);
  else
    plat::commandword(appname, sizeof appname);
  if (appname[0] == 0) snprintf(appname, sizeof appname, "%s", "rinkgame");
}

bool isfullscreen() { return displayrecord.fullscreen.load() != 0; }

void hidesystemcursor() {
  while (plat::cursorcount() >= 0) plat::showcursor(false);
}

void showsystemcursor() {
  while (plat::cursorcount() < 0) plat::showcursor(true);
}

// Records the client area's screen origin (and size) from the window itself.
void recordclientarea(plat::window *w) {
  plat::rect c;
  if (!plat::getclientrect(w, &c)) return;
  displayrecord.x.store(c.left);
  displayrecord.y.store(c.top);
  displayrecord.width.store(c.right - c.left);
  displayrecord.height.store(c.bottom - c.top);
}

// Switches off the screen saver and power-off when they are on; the values
// found are kept for closemainwindow.  Read again after a setting change, a
// switch found off keeps the saved value: it is off because this program
// switched it off, and must still be restored.
void savescreensettings(bool again) {
  bool saver = plat::getscreensaver(), power = plat::getpoweroff();
  if (saver || !again) savedscreensaver.store(saver ? 1 : 0);
  if (power || !again) savedpoweroff.store(power ? 1 : 0);
  if (saver) plat::setscreensaver(false, true);
  if (power) plat::setpoweroff(false, true);
}

void restorescreensettings() {
  if (savedscreensaver.exchange(0) != 0) plat::setscreensaver(true, true);
  if (savedpoweroff.exchange(0) != 0) plat::setpoweroff(true, true);
}

// ---- the keyboard hook ------------------------------------------------------

bool keyhookproc(const plat::keyevent &e) {
  if (activeflag.load() == 0) return false;
  int32_t modifier = -1, key = 0;
  bool ctrl = plat::keyheld(plat::vk_control);
  if (altcombination.load() != 0 && e.altdown) {
    if (e.vk == plat::vk_tab) modifier = 56, key = 15;
    if (e.vk == plat::vk_escape) modifier = 56, key = 1;
    if (e.vk == plat::vk_space && ctrl) modifier = 56, key = 57;
  } else if (ctrl) {
    if (e.vk == plat::vk_escape) modifier = 29, key = 1;
  } else if (e.vk == plat::vk_lwin || e.vk == plat::vk_rwin || e.vk == plat::vk_apps || e.vk == plat::vk_snapshot) {
    modifier = 0, key = static_cast<int32_t>(e.vk);
  }
  if (modifier < 0) return false;
  keyhookcallback cb = keycallback.load();
  return cb == nullptr || cb(modifier, key) != 0;
}

void installhook() {
  if (keyhookinstalled.exchange(1) == 0) plat::installkeyhook(keyhookproc);
}

void uninstallhook() {
  if (keyhookinstalled.exchange(0) != 0) plat::removekeyhook();
}

// ---- the library's handlers ---------------------------------------------------

bool ismain(plat::window *w) { return w != nullptr && w == displayrecord.hwnd.load(); }

int32_t lib_activateapp(windisplay *, plat::window *, uint32_t, uintptr_t wp, intptr_t, intptr_t *) {
  activeflag.store(wp != 0 ? 1 : 0);
  return 0;
}

int32_t lib_activate(windisplay *, plat::window *w, uint32_t msg, uintptr_t wp, intptr_t lp, intptr_t *result) {
  if (!ismain(w)) return 0;
  bool active = (wp & 0xFFFF) != plat::wa_inactive;
  bool minimised = (wp >> 16) != 0;
  activateproc cb = activatecallback.load();
  if (active && !minimised) {
    *result = plat::defaultwindowproc(w, msg, wp, lp);
    activationstate.store(1);
    if (keyhookrequested.load() != 0) installhook();
    if (cb != nullptr) cb(1);
  } else {
    if (activationstate.load() != 0 && cb != nullptr) cb(0);
    activationstate.store(0);
    uninstallhook();  // it stays requested
    showsystemcursor();
    markallkeysup();
    *result = plat::defaultwindowproc(w, msg, wp, lp);
  }
  return 1;
}

int32_t lib_winchange(windisplay *d, plat::window *w, uint32_t, uintptr_t, intptr_t, intptr_t *) {
  if (!isfullscreen()) {
    plat::rect c;
    if (plat::getclientrect(w, &c)) {
      d->x.store(c.left);
      d->y.store(c.top);
    }
    if (viewchangehook != nullptr) viewchangehook();
  }
  return 0;
}

int32_t lib_close(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) {
  plat::postquit(0);
  return 1;
}

int32_t lib_windestroyed(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) { return 0; }

int32_t lib_paint(windisplay *, plat::window *w, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  if (isfullscreen()) plat::setforeground(w);
  critsect *display = getdisplaylock();
  entercritsect(display);
  plat::validatewindow(w);
  leavecritsect(display);
  if (!isfullscreen() && viewchangehook != nullptr) viewchangehook();
  *result = 1;
  return 1;
}

int32_t lib_erasebkgnd(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  if (!isfullscreen()) return 0;
  *result = 1;  // handled: nothing to erase under a full-screen display
  return 1;
}

int32_t lib_setchange(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) {
  if (isfullscreen()) savescreensettings(true);
  return 0;
}

int32_t lib_syscommand(windisplay *, plat::window *, uint32_t, uintptr_t wp, intptr_t, intptr_t *result) {
  switch (wp & 0xFFF0) {
    case plat::sc_close:
    case plat::sc_minimise:
    case plat::sc_maximise:
    case plat::sc_restore:
      return 0;
    default:
      if (!isfullscreen()) return 0;
      *result = 0;  // swallowed in full screen
      return 1;
  }
}

int32_t lib_stopthread(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) {
  stopflag.store(1);
  return 1;
}

int32_t lib_power(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  *result = powerdenied;
  return 1;
}

// The library's 27 handlers, installed by the first openmainwindow.
struct handlerrow {
  uint32_t message;
  winmessagehandler handler;
};
constexpr handlerrow libhandlers[] = {
    {plat::msg_activateapp, lib_activateapp},  // 28
    {plat::msg_activate, lib_activate},        // 6
    {plat::msg_size, lib_winchange},           // 5
    {plat::msg_move, lib_winchange},           // 3
    {plat::msg_close, lib_close},              // 16
    {plat::msg_destroy, lib_windestroyed},     // 2
    {plat::msg_paint, lib_paint},              // 15
    {plat::msg_erasebkgnd, lib_erasebkgnd},    // 20
    {plat::msg_settingchange, lib_setchange},  // 26
    {plat::msg_syscommand, lib_syscommand},    // 274
    {msg_stopthread, lib_stopthread},          // 1126
    {plat::msg_char, lib_char},                // 258
    {plat::msg_keydown, lib_keydown},          // 256
    {plat::msg_syskeydown, lib_keydown},       // 260
    {plat::msg_keyup, lib_keyup},              // 257
    {plat::msg_syskeyup, lib_keyup},           // 261
    {plat::msg_lbuttondown, lib_mbutton},      // 513
    {plat::msg_mbuttondown, lib_mbutton},      // 519
    {plat::msg_rbuttondown, lib_mbutton},      // 516
    {plat::msg_lbuttondblclk, lib_mbutton},    // 515
    {plat::msg_mbuttondblclk, lib_mbutton},    // 521
    {plat::msg_rbuttondblclk, lib_mbutton},    // 518
    {plat::msg_lbuttonup, lib_mouse},          // 514
    {plat::msg_mbuttonup, lib_mouse},          // 520
    {plat::msg_rbuttonup, lib_mouse},          // 517
    {plat::msg_mousemove, lib_mouse},          // 512
    {plat::msg_powerbroadcast, lib_power},     // 536
};
static_assert(std::size(libhandlers) == 27);

// ---- the handler table ----------------------------------------------------------

// Bisection over the sorted table; the index of the message or -1.
int findhandler(int32_t message) {
  int low = 0, high = msghandlercount - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int32_t m = msghandlertable[mid].message;
    if (m == message) return mid;
    if (m < message)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

// The window procedure of the class.  The loop holds the window lock around
// its dispatch; messages the platform delivers outside the loop (a window's
// destruction, messages sent from other threads) take it here, so the table
// is never read while another thread changes it.
intptr_t libwindowproc(plat::window *w, uint32_t message, uintptr_t wp, intptr_t lp) {
  critsect *lock = getwindowlock();
  entercritsect(lock);
  int i = findhandler(static_cast<int32_t>(message));
  winmessagehandler h = i >= 0 ? msghandlertable[i].handler : nullptr;
  leavecritsect(lock);
  if (h != nullptr) {
    intptr_t result = 0;
    if (h(&displayrecord, w, message, wp, lp, &result) != 0) return result;
  }
  return plat::defaultwindowproc(w, message, wp, lp);
}

// ---- the window thread ------------------------------------------------------------

plat::window *createmainwin() {
  int32_t width = displayrecord.width.load(), height = displayrecord.height.load();
  uint32_t style, exstyle;
  int x, y, w, h;
  if (isfullscreen()) {
    exstyle = plat::wsx_topmost;
    style = plat::ws_popup | extrawindowstyle;
    x = y = 0;
    plat::screensize(&w, &h);
    displayrecord.x.store(0);
    displayrecord.y.store(0);
  } else {
    exstyle = plat::wsx_appwindow;
    style = plat::ws_caption | plat::ws_sysmenu | plat::ws_minimizebox | extrawindowstyle;
    if (displayflags.load() & 0x20) {
      style |= plat::ws_maximizebox | plat::ws_thickframe;
    } else {
      style |= plat::ws_border;
      exstyle |= plat::wsx_windowedge;
    }
    // The client area goes where the replaced window's was, else off screen.
    int cx = -8192, cy = -8192;
    if (displayrecord.hwnd.load() != nullptr) {
      cx = displayrecord.x.load();
      cy = displayrecord.y.load();
    }
    plat::rect frame = plat::adjustwindowrect(plat::rect{cx, cy, cx + width, cy + height}, style, exstyle);
    x = frame.left;
    y = frame.top;
    w = frame.right - frame.left;
    h = frame.bottom - frame.top;
  }
  plat::window *win = plat::createwindow(appname, appname, style, exstyle, x, y, w, h);
  if (win == nullptr) return nullptr;
  plat::setcursorshape(plat::cursor_none);
  if (isfullscreen()) hidesystemcursor();
  clearcapslock();
  if (!japanesekeyboard()) {
    setlockkey(0, 0);
    setlockkey(1, 0);
    setlockkey(2, 0);
  }
  return win;
}

// Waits until the window thread, whose loop has ended, has returned, then
// lets its record go.  The thread still reads the display record on its way
// out; once this returns nothing of it runs, and the record may be reset.
void endwindowthread() {
  while (!plat::threadfinished(windowthread.handle)) waitstep();
  plat::closethread(windowthread.handle);
  windowthread.handle = nullptr;
}

void windowthreadmain() {
  plat::window *w = createmainwin();
  plat::event *ready = plat::newevent(true, false);
  readyevent.store(ready);
  plat::waitany(1, &ready, plat::infinite);
  displayrecord.hwnd.store(w);
  stopflag.store(0);
  // The client area's origin is recorded before the opener is let go: a mode
  // set right after the open must not have its centred origin overwritten.
  if (w != nullptr) {
    windowthreadid.store(plat::currentthreadid());
    if (isfullscreen()) {
      displayrecord.x.store(0);
      displayrecord.y.store(0);
    } else {
      recordclientarea(w);
    }
  }
  readyevent.store(nullptr);
  plat::freeevent(ready);
  if (w == nullptr) return;

  if (isfullscreen()) plat::setforeground(w);
  plat::setactivewindow(w);
  activeflag.store(1);

  while (displayrecord.hwnd.load() == w) {
    plat::message m;
    if (!plat::getmessage(&m)) {
      addsystemtask(forceexittask, 1, 10);
    } else {
      critsect *lock = getwindowlock();
      entercritsect(lock);
      if (!keyboardtracking.load() && !hassubstitute(m.id, m.wordvalue)) plat::translatemessage(&m);
      plat::dispatchmessage(&m);
      leavecritsect(lock);
    }
    if (stopflag.load() != 0) {
      stopflag.store(0);
      if (displayrecord.ddobject.load() != nullptr) disposewindisplay(&displayrecord);
      plat::destroywindow(w);
      displayrecord.hwnd.store(nullptr);
    }
    if (isfullscreen() && displayrecord.hwnd.load() == w) {
      if (candisplay() && !issurfacelocked())
        hidesystemcursor();
      else if (!candisplay() && !plat::isminimised(w))
        plat::setforeground(w);
    }
  }
}

}  // namespace

// ---- public -------------------------------------------------------------------

const char *getappname() { return appname; }

int32_t singleinstance(const char *name) {
  // With another copy running this one ends (the switch is on in this system).
  constexpr bool endsecondcopy = true;
  setappname(name);
  if (plat::claiminstance(appname)) return 0;
  plat::raiseinstance(appname);
  if (endsecondcopy) libexit();
  return 1;
}

critsect *getwindowlock() {
  critsect *lock = windowlock.load();
  if (lock == nullptr) {
    critsect *made = createcritsect();
    if (windowlock.compare_exchange_strong(lock, made))
      lock = made;
    else
      deletecritsect(made);
  }
  return lock;
}

int comparemessage(const void *a, const void *b) {
  int32_t x = static_cast<const msghandler *>(a)->message, y = static_cast<const msghandler *>(b)->message;
  return x < y ? -1 : x > y ? 1 : 0;
}

int32_t setwinmessagehandler(uint32_t message, winmessagehandler handler) {
  critsect *lock = getwindowlock();
  entercritsect(lock);
  int32_t id = static_cast<int32_t>(message);
  int i = findhandler(id);
  int32_t changed = 0;
  if (i >= 0) {
    if (handler != nullptr) {
      msghandlertable[i].handler = handler;
    } else {
      // Removal: the entry moves past the others and the count drops.
      for (int j = i; j + 1 < msghandlercount; j++) msghandlertable[j] = msghandlertable[j + 1];
      msghandlercount--;
      msghandlertable[msghandlercount] = msghandler{0, nullptr};
    }
    changed = 1;
  } else if (handler != nullptr && msghandlercount < maxmsghandlers) {
    msghandlertable[msghandlercount++] = msghandler{id, handler};
    qsort(msghandlertable, static_cast<size_t>(msghandlercount), sizeof(msghandler), comparemessage);
    changed = 1;
  }
  leavecritsect(lock);
  return changed;
}

winmessagehandler getwinmessagehandler(uint32_t message) {
  critsect *lock = getwindowlock();
  entercritsect(lock);
  int i = findhandler(static_cast<int32_t>(message));
  winmessagehandler h = i >= 0 ? msghandlertable[i].handler : nullptr;
  leavecritsect(lock);
  return h;
}

int32_t sendwinmessage(uint32_t message, intptr_t longvalue, uintptr_t wordvalue, int32_t notify) {
  plat::window *w = displayrecord.hwnd.load();
  if (w == nullptr) return 0;
  bool ok = notify != 0 ? plat::sendnotify(w, message, wordvalue, longvalue)
                        : plat::postmessage(w, message, wordvalue, longvalue);
  return ok ? 1 : 0;
}

intptr_t openmainwindow(int32_t width, int32_t height, int32_t fullscreen) {
  initthreads();
  getwindowlock();
  setappname(nullptr);
  if (++classregistrations == 1) {
    plat::windowclass c{appname,
                        libwindowproc,
                        plat::cs_hredraw | plat::cs_vredraw | plat::cs_dblclks,
                        32512,
                        plat::cursor_arrow,
                        plat::brush_black,
                        appname};
    if (!plat::registerclass(c)) {
      classregistrations = 0;
      if (reporterrors) {
        seterrorcontext("win\\startup", "openmainwindow", __LINE__);
        abortmessage("initgraphics - FAILED WINDOWS CALL REGISTERCLASS (%d)", static_cast<int>(plat::getlasterror()));
      }
      return 0;
    }
  }
  if (handlersinstalled == 0) {
    handlersinstalled = 1;
    for (const handlerrow &r : libhandlers) setwinmessagehandler(r.message, r.handler);
    setkeyqueuesize(32);
  }

  plat::window *old = displayrecord.hwnd.load();
  uint8_t wanted = fullscreen != 0 ? 1 : 0;
  if (old != nullptr && displayrecord.fullscreen.load() != wanted) {
    centrewindow(width, height);
    return 1;
  }

  displayrecord.fullscreen.store(wanted);
  displayrecord.width.store(width);
  displayrecord.height.store(height);
  activeflag.store(1);
  libthread record{};
  if (!createthread(windowthreadmain, 0, 1, 0, &record)) return 0;

  while (readyevent.load() == nullptr) waitstep();
  if (old != nullptr) closemainwindow();
  plat::signalevent(readyevent.load());
  while (readyevent.load() != nullptr) waitstep();

  plat::window *w = displayrecord.hwnd.load();
  if (w == nullptr) {
    plat::closethread(record.handle);  // the thread ends without a window
    return 0;
  }
  // A window thread that ended on its own left its record open.
  if (windowthread.handle != nullptr) plat::closethread(windowthread.handle);
  windowthread = record;
  if (isfullscreen()) {
    savescreensettings(false);
  } else {
    plat::setforeground(w);
    centrewindow(width, height);
    savedscreensaver.store(0);
    savedpoweroff.store(0);
  }
  return reinterpret_cast<intptr_t>(w);
}

void closemainwindow() {
  if (displayrecord.hwnd.load() != nullptr) {
    if (activatecallback.load() != nullptr && reporterrors) {
      seterrorcontext("win\\startup", "closemainwindow", __LINE__);
      abortmessage("closemainwindow - YOU MUST SHUT DOWN AUDIO FIRST.  CALL SNDrestore()\n");
    }
    // The saved settings come back once the window is gone: restored while it
    // still stood, the setting change would reach its full-screen handler,
    // which switches them off again.
    sendwinmessage(msg_stopthread, 0, 0, 0);
    while (displayrecord.hwnd.load() != nullptr) waitstep();
    windowthreadid.store(0);
    restorescreensettings();
    endwindowthread();
  } else if (windowthread.handle != nullptr) {
    // The thread ended its loop without being asked here: its record goes too.
    windowthreadid.store(0);
    endwindowthread();
  }
  if (classregistrations > 0 && --classregistrations == 0) plat::unregisterclass(appname);
}

void resetstartup() {
  activatecallback.store(nullptr);
  closemainwindow();
  while (classregistrations > 0) closemainwindow();
  uninstallhook();
  keyhookrequested.store(0);
  altcombination.store(0);
  keycallback.store(nullptr);
  // The table and its "installed" mark go together: the next open installs
  // the library's handlers again, the window thread's stop among them.
  critsect *lock = getwindowlock();
  entercritsect(lock);
  for (msghandler &h : msghandlertable) h = msghandler{0, nullptr};
  msghandlercount = 0;
  handlersinstalled = 0;
  leavecritsect(lock);
  viewchangehook = nullptr;
  extrawindowstyle = plat::ws_visible;
  appname[0] = 0;
  stopflag.store(0);
  activeflag.store(0);
  activationstate.store(0);
  savedscreensaver.store(0);
  savedpoweroff.store(0);
}

plat::window *getmainhwnd() { return displayrecord.hwnd.load(); }

void setactivatecallback(activateproc routine) { activatecallback.store(routine); }

uint32_t getwindowthreadid() { return windowthreadid.load(); }

int32_t libactive() { return activeflag.load(); }
int32_t libactivated() { return activationstate.load(); }

void setkeyhook(int32_t altcombo, keyhookcallback callback) {
  altcombination.store(altcombo);
  keycallback.store(callback);
  installhook();
  keyhookrequested.store(1);
}

void removekeyhook() {
  if (!isfullscreen()) return;
  uninstallhook();
  keyhookrequested.store(0);
}

void placewindow(int32_t x, int32_t y, int32_t width, int32_t height) {
  plat::window *w = displayrecord.hwnd.load();
  if (w == nullptr) return;
  plat::rect frame = plat::adjustwindowrect(plat::rect{x, y, x + width, y + height}, plat::windowstyle(w),
                                            plat::windowexstyle(w));
  plat::setwindowpos(w, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
  recordclientarea(w);
}

void centrewindow(int32_t width, int32_t height) {
  int sw, sh;
  plat::screensize(&sw, &sh);
  placewindow((sw - width) / 2, (sh - height) / 2, width, height);
}

void fillscreenwindow() {
  int sw, sh;
  plat::screensize(&sw, &sh);
  placewindow(0, 0, sw, sh);
}

void movecursor(windisplay *display, int32_t x, int32_t y) {
  int sx = x, sy = y;
  if (!plat::clienttoscreen(display != nullptr ? display->hwnd.load() : nullptr, &sx, &sy)) {
    sx = x;
    sy = y;
  }
  plat::setcursorpos(sx, sy);
  plat::setcursorshape(plat::cursor_none);
}

int32_t forceexittask(int32_t, int32_t) {
  clearcurrentwindow();
  removesystemtask(forceexittask);
  libexit();
}

// ---- the library start-up -----------------------------------------------------

namespace {

bool textstateready = false;
bool systemfontready = false;
fontobject *systemfontobject = nullptr;

// The variables that the 3D hardware drivers read when they start: no splash
// screen, neutral gamma, both heads.  Each overwrites a value already there.
struct envsetting {
  const char *name;
  const char *value;
};
constexpr envsetting driverenvironment[] = {
    {"FX_GLIDE_NO_SPLASH", "1"}, {"SST_RGAMMA", "1.0"},   {"SST_GGAMMA", "1.0"},   {"SST_BGAMMA", "1.0"},
    {"SST_GAMMA", "1.0"},        {"SST_DUALHEAD", "1"},   {"SSTV2_RGAMMA", "1.0"}, {"SSTV2_GGAMMA", "1.0"},
    {"SSTV2_BGAMMA", "1.0"},     {"SSTV2_GAMMA", "1.0"},  {"SSTV2_DUALHEAD", "1"},
};
static_assert(std::size(driverenvironment) == 11);

void *fontallocate(const char *name, int32_t size) { return reservememadr(name, size, defaultmemtype); }
void fontrelease(void *block) { purgememadr(block); }

}  // namespace

fontservices currentfontservices{fontallocate, fontrelease};

void setfontservices(const fontservices *services) {
  if (services != nullptr) currentfontservices = *services;
}

void inittextstate() {
  if (textstateready) return;
  textstateready = true;
  uint8_t cleared[textstatesize] = {};
  restoretextstate(cleared);
  addexitroutine(closetextstate);
}

void closetextstate() {
  if (!textstateready) return;
  removetextdraw();
  uint8_t cleared[textstatesize] = {};
  restoretextstate(cleared);
  textstateready = false;
}

void initsystemfont() {
  if (systemfontready) return;
  systemfontready = true;
  FONT_initindices(0);
  systemfontobject = FONT_create(getsystemfont4());
  addexitroutine(closesystemfont);
}

void closesystemfont() {
  if (!systemfontready) return;
  if (systemfontobject != nullptr) FONT_destroy(systemfontobject);
  systemfontobject = nullptr;
  FONT_freeindices();
  systemfontready = false;
}

void initlib() {
  initthreads();
  if (mempool() == nullptr) initmemdefault();
  if (displayready.load() == 0) {
    for (const envsetting &e : driverenvironment) plat::setenvironment(e.name, e.value);
    initgraphics(displaywidth.load(), displayheight.load(), displaydepth.load());
  }
  if (displayready.load() == 0) return;
  setrgbpalette(0, 256, defaultpalette.data());
  inittimer(timerfrequency.load());
  cpuidentify();
  getcpuspeed();
  inittextstate();
  setfont(getsystemfont());
  textcolour(getcolour(0xFFFFFFFF), getcolour(0xFF000000));
  initsystemfont();
  initmouse();
  numlockoff();
  initkeyboard();
  checkjapanesekeyboard();
  setkeyreader(stdkeyreader);
  abortmemoryhook = dumpdefaultmem;
  FILE_init(0, 0);
  initloadcheck();
  setfieldofview(30, 20, displaywidth.load(), displayheight.load());
  setviewcentre(0, 0);
}

// ---- the default palette ------------------------------------------------------

namespace {

struct rgb {
  uint8_t r, g, b;
};

// The 16 EGA colours.
constexpr rgb egacolours[16] = {
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},     {0, 168, 168},   // black, blue, green, cyan
    {168, 0, 0},     {168, 0, 168},   {168, 84, 0},    {168, 168, 168}, // red, magenta, brown, light grey
    {84, 84, 84},    {84, 84, 252},   {84, 252, 84},   {84, 252, 252},  // dark grey, light blue, green, cyan
    {252, 84, 84},   {252, 84, 252},  {252, 252, 84},  {252, 252, 252}, // light red, magenta, yellow, white
};

// The twelve ramps' full colours: red, orange, yellow, yellow-green, green,
// cyan, azure, blue, violet, magenta and two browns.
constexpr rgb rampcolours[12] = {
    {252, 0, 0},   {252, 126, 0}, {252, 252, 0}, {126, 252, 0}, {0, 252, 0},  {0, 252, 252},
    {0, 126, 252}, {0, 0, 252},   {126, 0, 252}, {252, 0, 252}, {168, 84, 0}, {126, 84, 42},
};

constexpr std::array<uint8_t, 768> makepalette() {
  std::array<uint8_t, 768> p{};
  auto put = [&p](int i, int r, int g, int b) {
    p[3 * i] = static_cast<uint8_t>(r);
    p[3 * i + 1] = static_cast<uint8_t>(g);
    p[3 * i + 2] = static_cast<uint8_t>(b);
  };
  for (int i = 0; i < 16; i++) put(i, egacolours[i].r, egacolours[i].g, egacolours[i].b);
  for (int i = 0; i < 16; i++) {
    int v = 252 - i * 220 / 15;  // grey from 252 down to 32
    put(16 + i, v, v, v);
  }
  // Each ramp runs over 16 entries from 32 on: a pale tint to the full colour
  // in 8 steps, then down to a dark shade in 8 more.
  for (int k = 0; k < 12; k++) {
    const rgb c = rampcolours[k];
    for (int j = 0; j < 8; j++) {
      auto pale = [j](int f) { return f + (252 - f) * (7 - j) * 6 / 49; };
      put(32 + 16 * k + j, pale(c.r), pale(c.g), pale(c.b));
      auto dark = [j](int f) { return f * (8 - j) / 9; };
      put(40 + 16 * k + j, dark(c.r), dark(c.g), dark(c.b));
    }
  }
  // Grey from black in steps of 8 to 0xF0, then white.
  for (int i = 0; i < 31; i++) put(224 + i, 8 * i, 8 * i, 8 * i);
  put(255, 255, 255, 255);
  return p;
}

}  // namespace

const std::array<uint8_t, 768> defaultpalette = makepalette();
