/*
 * Runs the slot 1 driver for the lifetime of one object, keeping the environment variable and the
 * services it displaces so that the destructor can put them back.
 */
#include "builtinboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "morveldll.h"
#include "plat/glide.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/services.h"
#include "voodoo.h"

builtinboard::builtinboard() {
  if (const char *env = std::getenv("MORVEL_DRIVERNAME"); env != nullptr) hadenv = true, keptenv = env;
  unsetenv("MORVEL_DRIVERNAME");
  plat::glide::reset();
  resetvoodoo();
  selectdriverslot(1);
  EXPECT_EQ(MORVEL_init(), 1);
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  keptservices = presentsvc;
  installpresentservices();
}

builtinboard::~builtinboard() {
  // The kept services return before the driver they were replaced for is shut down.
  setpresentservices(&keptservices);
  MORVEL_restore();
  resetvoodoo();
  plat::glide::reset();
  resetdriverslots();
  isvoodoo = israge = 0;
  hasgouraud = 1;
  renderrestart();
  if (hadenv) setenv("MORVEL_DRIVERNAME", keptenv.c_str(), 1);
}

uint16_t builtinboard::pixel(int32_t x, int32_t y) {
  // Rows are one screen width apart: at 640 wide, pixel (2, 1) is entry 642.
  return plat::glide::buffer(1)[size_t(y) * size_t(plat::glide::screenwidth()) + size_t(x)];
}
