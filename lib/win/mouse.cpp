// The library's mouse: the window thread stores position and buttons under
// the window lock; the main thread reads them and the snapshot.
#include "mouse.h"

#include "graphics.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

// Turns button and move messages for the main window into a clamped position and a button mask,
// kept in atomics. Both handlers pass through mousemessage to movemouse, which does nothing until
// initmouse has stored the lock and switched the mouse on. getmouse reads the live values, while
// readmouse copies them into the snapshot. resetmouse undoes initmouse and also drops the click
// routine.
mousesnapshot mousesnap{};
mouseroutine mouseshowroutine = nullptr;
mouseroutine mousehideroutine = nullptr;
mousereadproc mousereadroutine = nullptr;

namespace {

std::atomic<int32_t> mousex{0}, mousey{0}, mousebuttons{0};
std::atomic<int32_t> minx{0}, miny{0}, maxx{0}, maxy{0};
std::atomic<int32_t> mouseon{0};
std::atomic<int32_t> visibility{0};
std::atomic<mouseclickproc> clickcallback{nullptr};
std::atomic<critsect *> windowlockused{nullptr};

void showmouse() { visibility.fetch_add(1); }
void hidemouse() { visibility.fetch_sub(1); }

// Both limits belong to the range: with 0 and 639, -5 gives 0 and 700 gives 639.
int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The message's buttons (the key-state bits) in the library's order.
int32_t buttonsof(uintptr_t keys) {
  // Bits add up, so left and middle held together give 1 + 4 = 5.
  int32_t b = 0;
  if (keys & plat::mk_lbutton) b |= 1;
  if (keys & plat::mk_rbutton) b |= 2;
  if (keys & plat::mk_mbutton) b |= 4;
  return b;
}

int32_t mousemessage(plat::window *w, uintptr_t wp, intptr_t lp, int32_t click) {
  if (w == nullptr || w != getmainhwnd()) return 0;
  // The 16-bit casts keep the sign: an lp of 0x0010FFFF is x = -1, y = 16, not x = 65535, so
  // movemouse clamps to the near edge.
  int32_t x = static_cast<int16_t>(lp & 0xFFFF);
  int32_t y = static_cast<int16_t>((lp >> 16) & 0xFFFF);
  movemouse(x, y, buttonsof(wp), click);
  return 0;  // default processing follows
}

}  // namespace

int32_t initmouse() {
  windowlockused.store(getwindowlock());
  minx.store(0);
  miny.store(0);
  maxx.store(displaywidth.load());
  maxy.store(displayheight.load());
  visibility.store(0);
  // Switched on after the lock and limits are stored, since movemouse tests this flag before it
  // uses them.
  mouseon.store(1);
  mouseshowroutine = showmouse;
  mousehideroutine = hidemouse;
  mousereadroutine = readmouse;
  return 1;
}

void movemouse(int32_t x, int32_t y, int32_t buttons, int32_t click) {
  // The pointer is loaded once, so the lock entered is the one left even if resetmouse clears the
  // shared pointer meanwhile.
  critsect *lock = windowlockused.load();
  if (mouseon.load() == 0 || lock == nullptr) return;
  int32_t cx = clamp(x, minx.load(), maxx.load());
  int32_t cy = clamp(y, miny.load(), maxy.load());
  entercritsect(lock);
  mousebuttons.store(buttons);
  // Only a position the limits changed needs the system cursor moved back.
  if (cx != x || cy != y) movecursor(&displayrecord, cx, cy);
  mousex.store(cx);
  mousey.store(cy);
  leavecritsect(lock);
  mouseclickproc cb = clickcallback.load();
  // Called after the lock is left, so the routine does not run while this function holds it.
  if (click != 0 && cb != nullptr) cb(buttons);
}

void setmouselimits(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  minx.store(x0);
  miny.store(y0);
  maxx.store(x1);
  maxy.store(y1);
  // Replays the present position, so one outside the new limits is pulled in at once; click is 0,
  // so the click routine stays quiet.
  movemouse(mousex.load(), mousey.load(), mousebuttons.load(), 0);
}

void getmouselimits(int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1) {
  if (x0 != nullptr) *x0 = minx.load();
  if (y0 != nullptr) *y0 = miny.load();
  if (x1 != nullptr) *x1 = maxx.load();
  if (y1 != nullptr) *y1 = maxy.load();
}

void getmouse(int32_t *buttons, int32_t *x, int32_t *y) {
  if (buttons != nullptr) *buttons = mousebuttons.load();
  if (x != nullptr) *x = mousex.load();
  if (y != nullptr) *y = mousey.load();
}

int32_t readmouse() {
  mousesnap.x.store(mousex.load());
  mousesnap.y.store(mousey.load());
  // Loaded once, so the snapshot and the result hold the same buttons.
  int32_t b = mousebuttons.load();
  mousesnap.buttons.store(b);
  return b;
}

void setmousexy(int32_t x, int32_t y) {
  // The snapshot gets the clamped position too, so its readers see the move without a readmouse
  // call.
  int32_t cx = clamp(x, minx.load(), maxx.load());
  int32_t cy = clamp(y, miny.load(), maxy.load());
  mousex.store(cx);
  mousey.store(cy);
  mousesnap.x.store(cx);
  mousesnap.y.store(cy);
  if (ismainthread(nullptr)) {
    // The move must not happen under a drawing window's surface lock.
    alignas(8) uint8_t saved[windowsavesize];
    savewindows(saved);
    clearcurrentwindow();
    movecursor(&displayrecord, cx, cy);
    restorewindows(saved);
  } else {
    critsect *display = getdisplaylock();
    entercritsect(display);
    movecursor(&displayrecord, cx, cy);
    leavecritsect(display);
  }
}

void setmouseclick(mouseclickproc routine) { clickcallback.store(routine); }

int32_t mousevisibility() { return visibility.load(); }

void resetmouse() {
  // Cleared first, so later messages are dropped by movemouse while the rest is reset.
  mouseon.store(0);
  windowlockused.store(nullptr);
  mousex.store(0);
  mousey.store(0);
  mousebuttons.store(0);
  minx.store(0);
  miny.store(0);
  maxx.store(0);
  maxy.store(0);
  visibility.store(0);
  clickcallback.store(nullptr);
  mousesnap.x.store(0);
  mousesnap.y.store(0);
  mousesnap.buttons.store(0);
  mouseshowroutine = nullptr;
  mousehideroutine = nullptr;
  mousereadroutine = nullptr;
}

int32_t lib_mbutton(windisplay *, plat::window *w, uint32_t, uintptr_t wp, intptr_t lp, intptr_t *) {
  return mousemessage(w, wp, lp, 1);
}

int32_t lib_mouse(windisplay *, plat::window *w, uint32_t, uintptr_t wp, intptr_t lp, intptr_t *) {
  return mousemessage(w, wp, lp, 0);
}
