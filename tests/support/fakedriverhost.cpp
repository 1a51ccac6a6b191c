// The tests' side of the fake renderer driver.
#include "fakedriverhost.h"

#include <gtest/gtest.h>

#include "graphics.h"
#include "inithal.h"
#include "morveldll.h"
#include "plat/dl.h"

fakedriverhold::fakedriverhold(const char *name) {
  module = plat::openmodule(name);
  if (module == nullptr) {
    ADD_FAILURE() << "the fake driver module " << name << ".so did not load";
    static fakedriverstate none;
    driver = &none;
    return;
  }
  auto *reset = reinterpret_cast<fakedriver_reset_t *>(plat::findentry(module, "fakedriver_reset"));
  auto *get = reinterpret_cast<fakedriver_state_t *>(plat::findentry(module, "fakedriver_state"));
  reset();
  driver = get();
}

fakedriverhold::~fakedriverhold() {
  endfakedrivertest();
  if (module != nullptr) plat::closemodule(module);
}

void endfakedrivertest() {
  // The display closes through the driver while it is still bound.
  if (graphicsstate.load() != 0 && driverentries.MORVEL_about != nullptr) fxrestoregraphics();
  fxclosedisplay(1);
  resethal();
  resetdriverslots();
}
