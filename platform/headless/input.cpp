// Headless input: messages injected by tests, alone or as a timed script
// played by an input thread of the platform.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "../uiinternal.h"
#include "plat/clock.h"
#include "plat/headless.h"
#include "plat/kernel.h"

namespace plat::headless {
namespace {

struct scriptplayer {
  std::mutex lock;  // one script at a time
  std::atomic<int> pending{0};
  std::atomic<uint32_t> generation{0};  // a reset ends the scripts of earlier generations
};
scriptplayer &player() {
  static scriptplayer *p = new scriptplayer;  // lives as long as the process
  return *p;
}

void play(std::vector<scriptstep> steps, uint32_t generation) {
  auto &p = player();
  std::lock_guard<std::mutex> g(p.lock);
  uint32_t last = millis();
  for (const scriptstep &s : steps) {
    // The delay runs on the platform clock, so a test driving the clock by hand
    // decides when each step arrives.
    while (millis() - last < s.delay && p.generation.load() == generation) sleepms(1);
    if (p.generation.load() != generation) return;
    last = millis();
    inject(s.message, s.wordvalue, s.longvalue);
    p.pending.fetch_sub(1);
  }
}

}  // namespace

void inject(uint32_t message, uintptr_t wordvalue, intptr_t longvalue) {
  detail::delivermessage(nullptr, message, wordvalue, longvalue);
}

void injectkey(uint32_t vk, uint32_t scan, bool extended, bool up) {
  detail::deliverkey(nullptr, vk, scan, extended, up, false);
}

void playscript(const scriptstep *steps, int count) {
  if (steps == nullptr || count <= 0) return;
  player().pending.fetch_add(count);
  std::thread(play, std::vector<scriptstep>(steps, steps + count), player().generation.load()).detach();
}

void stopscripts() {
  auto &p = player();
  p.generation.fetch_add(1);
  std::lock_guard<std::mutex> g(p.lock);  // the playing script has seen it and ended
  p.pending.store(0);
}

bool scriptdone() { return player().pending.load() == 0; }

bool waitscript(uint32_t timeoutms) {
  for (uint32_t waited = 0; !scriptdone(); waited++) {
    if (waited >= timeoutms) return false;
    sleepms(1);
  }
  return true;
}

void focus(window *w) { detail::userfocus(w); }
void closebox(window *w) { detail::windowclosebox(w); }
void minimise(window *w, bool minimised) { detail::windowminimised(w, minimised); }
void expose(window *w) { detail::windowexposed(w); }

void setscreen(int width, int height) { detail::setheadlessscreen(width, height); }
void setkeyboard(int type, int subtype) { detail::setkeyboardtype(type, subtype); }
int screensaverstarts() { return detail::screensaverstarts(); }
int monitorpoweroffs() { return detail::monitorpoweroffs(); }

}  // namespace plat::headless
