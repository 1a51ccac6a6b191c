/*
 * Turns test input into window messages and keeps the test in step with the thread that handles
 * them. keystep and mousestep only build a step, and injectstep sends it. syncwindow then posts a
 * numbered marker and polls an atomic until the handler has stored that number.
 */
#include "winscript.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "filefixture.h"
#include "graphics.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "startup.h"
#include "systask.h"
#include "timer.h"

namespace {

constexpr uint32_t markermessage = 0x7FF0;
std::atomic<int32_t> markerseen{0};

int32_t markerhandler(windisplay *, plat::window *, uint32_t, uintptr_t wp, intptr_t, intptr_t *) {
  markerseen.store(static_cast<int32_t>(wp));
  return 1;
}

}  // namespace

plat::headless::scriptstep keystep(uint32_t vk, uint32_t scan, bool up, bool extended, bool alt, uint32_t repeat,
                                   uint32_t delay) {
  // Alt and up together choose among four messages: alt with a release gives the system key-up.
  uint32_t id = alt ? (up ? plat::msg_syskeyup : plat::msg_syskeydown) : (up ? plat::msg_keyup : plat::msg_keydown);
  // The alt flag is passed for presses only, while a release sets both of the last two flags.
  return plat::headless::scriptstep{id, vk, plat::keylong(scan, extended, repeat, alt && !up, up, up), delay};
}

plat::headless::scriptstep mousestep(uint32_t message, int x, int y, uint32_t keys, uint32_t delay) {
  return plat::headless::scriptstep{message, keys, plat::pointlong(x, y), delay};
}

void injectstep(const plat::headless::scriptstep &s) { plat::headless::inject(s.message, s.wordvalue, s.longvalue); }

void syncwindow() {
  static std::atomic<int32_t> serial{0};
  plat::window *w = getmainhwnd();
  if (w == nullptr) return;
  if (getwinmessagehandler(markermessage) == nullptr) setwinmessagehandler(markermessage, markerhandler);
  // A fresh number for each call keeps an earlier marker from ending this wait.
  int32_t n = ++serial;
  plat::postmessage(w, markermessage, static_cast<uintptr_t>(n), 0);
  // Gives up silently after 5000 sleeps of 1 ms, or at once when the main window changes, so a
  // closed window cannot hang the test.
  for (int i = 0; i < 5000 && markerseen.load() != n && getmainhwnd() == w; i++) plat::sleepms(1);
}

plat::window *openwindow(int32_t width, int32_t height, bool fullscreen) {
  displaywidth.store(width);
  displayheight.store(height);
  intptr_t r = openmainwindow(width, height, fullscreen ? 1 : 0);
  // Results 0 and 1 count as failure and must not be cast to a window pointer.
  if (r == 0 || r == 1) return nullptr;
  syncwindow();
  return reinterpret_cast<plat::window *>(r);
}

bool runtasksstep() {
  systemtask(0);
  timersleep(1);
  return true;
}

registryfile::registryfile(const std::string &text) {
  static int serial = 0;
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path = (std::filesystem::path(testtempfolder()) /
          ("rinkreg-" + std::to_string(stamp) + "-" + std::to_string(++serial) + ".txt"))
             .string();
  rewrite(text);
}

registryfile::~registryfile() {
  // Stops the use of the file before deleting it.
  plat::setregistryfile(nullptr);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

void registryfile::rewrite(const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  if (f != nullptr) {
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  plat::setregistryfile(path.c_str());
}
