/*
 * Feeds pointer and key input to the main window and waits until it has been handled. Each input
 * call injects its event, then posts a marker message and waits for the marker count to catch up.
 * The message number and the stuck callback must be set first, and the handler installed, before
 * input is sent. The screen checks only read front-end state.
 */
#include "roadinput.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "display.h"
#include "frontend/exbase.h"
#include "frontend/felook.h"
#include "plat/headless.h"
#include "plat/ui.h"
#include "startup.h"

namespace {

struct roadinputstate {
  uint32_t marker = 0;
  void (*stuck)(const char *what) = nullptr;
  bool installed = false;
  int32_t markersposted = 0;
  int32_t buttons = 0;
  int32_t pointerx = 0, pointery = 0;
};
roadinputstate input;
// Atomic because the handler may count on the window's thread while the script's thread waits.
std::atomic<int32_t> markersseen{0};

int32_t markerhandler(windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) {
  markersseen.fetch_add(1);
  return 1;
}

void settleinput() {
  // Counts are running totals, so the wait ends only when every marker posted so far, this one
  // included, has been seen.
  const int32_t want = ++input.markersposted;
  plat::postmessage(getmainhwnd(), input.marker, 0, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (markersseen.load() < want) {
    if (std::chrono::steady_clock::now() > until) input.stuck("input");
    std::this_thread::yield();
  }
}

// Packs x into the low 16 bits and y into the high 16: (10, 20) gives 0x14000A.
intptr_t pointerlong(int32_t x, int32_t y) { return intptr_t(uint32_t(x & 0xFFFF) | uint32_t(y & 0xFFFF) << 16); }

}  // namespace

void roadinputbegin(uint32_t markermessage, void (*stuck)(const char *what)) {
  input.marker = markermessage;
  input.stuck = stuck;
}

void roadinputready() {
  // Repeated calls are harmless: it does nothing before the window exists or once the handler is
  // installed.
  if (input.installed || getmainhwnd() == nullptr) return;
  setwinmessagehandler(input.marker, markerhandler);
  input.installed = true;
}

void pointermove(int32_t x, int32_t y) {
  input.pointerx = x;
  input.pointery = y;
  // A held button is reported with the move, so moving between press and release acts as a drag.
  plat::headless::inject(plat::msg_mousemove, input.buttons != 0 ? uintptr_t(plat::mk_lbutton) : uintptr_t(0),
                         pointerlong(x, y));
  settleinput();
}

void pointerbutton(bool down) {
  // The button event carries no position of its own; it happens where pointermove last left the
  // pointer, or at 0, 0 before the first move.
  input.buttons = down ? 1 : 0;
  plat::headless::inject(down ? plat::msg_lbuttondown : plat::msg_lbuttonup,
                         down ? uintptr_t(plat::mk_lbutton) : uintptr_t(0),
                         pointerlong(input.pointerx, input.pointery));
  settleinput();
}

void userkey(uint32_t vk, uint32_t scan, bool extended, bool up) {
  plat::headless::injectkey(vk, scan, extended, up);
  settleinput();
}

bool onscreen(screenhandler want, int32_t controls) {
  screenhandler screen = nullptr;
  currentscreen(&screen);
  return screen == want && menucontrolcount() == controls && menulayer() == 0;
}

bool exhibitionatrest() {
  return onscreen(exbasescreen, exbasecontrolcount) && FElook.titlestep >= FElook.titlesteps &&
         FElook.logo.previous == nullptr && FElook.logo.counter >= 255;
}
