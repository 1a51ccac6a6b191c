// The tests' side of the fake renderer driver: the module held open for a
// test (so that its state lives across the loader's closes), its state, and
// the tear-down that puts the loader and the 3D layer back.
#pragma once

#include <string>
#include <vector>

#include "fakedriver/fakedriver.h"

namespace plat {
struct module;
}

// Opens the module (fakedrv.so unless named otherwise), resets its state and
// holds it until destroyed.  The destructor closes the 3D display, empties
// the loader and the layer, and lets the module go.
struct fakedriverhold {
  explicit fakedriverhold(const char *name = "fakedrv");
  ~fakedriverhold();
  fakedriverhold(const fakedriverhold &) = delete;
  fakedriverhold &operator=(const fakedriverhold &) = delete;
  fakedriverstate &state() { return *driver; }
  std::vector<std::string> log(const std::vector<std::string> &names = {}) { return driver->log(names); }
  plat::module *module = nullptr;
  fakedriverstate *driver = nullptr;
};

// The 3D layer closed, the loader's live table and slots as at start, the
// layer's state reset.
void endfakedrivertest();
