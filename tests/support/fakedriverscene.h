// The match scene opened on the fake 3D driver: the driver module held, the
// driver settings kept, the scene driven by a test (in that order, so that
// they are put back in the reverse one).
#pragma once

#include <cstdio>

#include "driverenvhold.h"
#include "fakedriverhost.h"
#include "morveldll.h"
#include "presentdriver.h"

struct fakedriverscene {
  fakedriverhold fake;
  // Whether the loader took the fake driver; a test asserts it before open().
  const bool loaded = MORVEL_opendll("fakedrv") == 1;
  driverenvhold driverenv;
  presentdriver r;
  // The scene loaded and its view opened with the fake driver named.
  void open() {
    std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
    r.open();
  }
};
