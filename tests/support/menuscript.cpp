// The front-end menu script driver.
#include "menuscript.h"

#include <atomic>

#include "data/activate.h"
#include "events/fesound.h"
#include "frontend/animreg.h"
#include "frontend/felook.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "graphics.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "plat/clock.h"
#include "systask.h"
#include "timer.h"

// Drives the front end's menus from a test. The constructor puts its own display size, tile grid
// and mouse in place, the pointer, key and clock methods feed input, and passes runs the loop on
// it. Handlers built on record log their calls, which codes then filters by control. The log, the
// answer and the kept display size are shared by all drivers, so only one should live at a time.
std::vector<controlcall> menuscript::calls;
int32_t menuscript::answer = 0;

namespace {

int32_t keptwidth = 0, keptheight = 0, keptdepth = 0;
uint32_t msfraction = 0;

void steponce() { menuscript::step(1); }

}  // namespace

menuscript::menuscript(int32_t width, int32_t height, int32_t bpp)
    : front(width, height, bpp), keptticks(timerticks.load()), kepttaskticks(taskticks.load()) {
  keptwidth = displaywidth.load();
  keptheight = displayheight.load();
  keptdepth = displaydepth.load();
  displaywidth.store(width);
  displayheight.store(height);
  displaydepth.store(bpp);
  clearcurrentwindow();
  resetmenuframework();
  clearanims();
  tilesfree();
  tilesinit(width, height);
  initmouse();
  setmouselimits(0, 0, width - 1, height - 1);
  // Matches the starting x, y and heldbuttons, so a press before the first move reports the same
  // point.
  movemouse(0, 0, 0, 0);
  hold({});
  calls.clear();
  answer = 0;
  fesoundcalls.clear();
  fefadecalls = 0;
  appinactive.store(0);
  timerticks.store(1000);
}

menuscript::~menuscript() {
  // The hook is global, so it must be cleared here or it would go on stepping the clock after this
  // driver is gone.
  stepping(false);
  menuclosecontrols();
  clearanims();
  resetmenuframework();
  tilesfree();
  hold({});
  resetmouse();
  calls.clear();
  answer = 0;
  fesoundcalls.clear();
  fefadecalls = 0;
  displaywidth.store(keptwidth);
  displayheight.store(keptheight);
  displaydepth.store(keptdepth);
  timerticks.store(keptticks);
  taskticks.store(kepttaskticks);
}

void menuscript::move(int32_t px, int32_t py) {
  x = px;
  y = py;
  movemouse(px, py, heldbuttons, 0);
}

void menuscript::buttons(int32_t bits) {
  heldbuttons = bits;
  movemouse(x, y, bits, 0);
}

// A pass follows each change, so the loop runs once with the pointer there, once with the button
// down and once after the release; three ticks go by.
void menuscript::click(int32_t px, int32_t py) {
  move(px, py);
  passes(1);
  press();
  passes(1);
  release();
  passes(1);
}

void menuscript::hold(const std::vector<int32_t> &scans) {
  markallkeysup();
  for (int32_t s : scans) keydowntable[static_cast<size_t>(s)].store(1);
}

void menuscript::step(int32_t ticks) {
  timerticks.fetch_add(ticks);
  taskticks.fetch_add(ticks);
  if (plat::manualclock()) {
    // A tick is 1000/120 ms, so the remainder is carried over: from 0, single ticks advance 8, 8
    // and 9 ms (remainders 40, 80, 0), exactly 25 ms for three.
    const uint32_t total = static_cast<uint32_t>(ticks) * 1000u + msfraction;
    plat::advanceclock(total / 120u);
    msfraction = total % 120u;
  }
}

void menuscript::stepping(bool on) { clockstephook.store(on ? steponce : nullptr); }

void menuscript::idle(int32_t ticks) {
  for (int32_t i = 0; i < ticks; i++) {
    step(1);
    systemtask(0);
  }
}

void menuscript::tasks(int32_t n) {
  for (int32_t i = 0; i < n; i++) systemtask(0);
}

void menuscript::passes(int32_t n, bool present) {
  for (int32_t i = 0; i < n; i++) {
    step(1);
    systemtask(0);
    menuprocess();
    if (present) menupresent();
  }
}

FEcontrol *menuscript::at(int32_t px, int32_t py) const {
  // A miss in the top layer falls through to the one below.
  for (int32_t n = menulayer(); n >= 0; n--) {
    FEcontrol &l = currentmenu->layers[static_cast<size_t>(n)].control;
    if ((l.flags & feenabled) == 0 || l.children == nullptr) continue;
    if (FEcontrol *hit = hittest(l.children, controlchildcount(&l), px, py); hit != nullptr) return hit;
  }
  return nullptr;
}

int32_t menuscript::record(FEcontrol *control, int32_t code) {
  calls.push_back({control, code});
  return answer;
}

std::vector<int32_t> menuscript::codes(const FEcontrol *control) {
  std::vector<int32_t> out;
  for (const controlcall &c : calls)
    if (c.control == control) out.push_back(c.code);
  return out;
}

void scriptbox(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, FEhandler user,
               uint32_t colour) {
  initcontrol(control, x, y, 1, user);
  initrect(&control->elements[0], 7, 1, 0, 0, 0, width, height, colour, 0);
}

FEcontrol *makeboxes(int32_t count, int32_t x, int32_t y) {
  FEcontrol *list = allocwidgets(count, defaultmemtype);
  // With x = 10 the boxes start at 10, 60 and 110, which leaves 10-pixel gaps between them.
  for (int32_t i = 0; i < count; i++) scriptbox(&list[i], x + 50 * i, y, 40, 20);
  return list;
}
