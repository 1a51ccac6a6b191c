/*
 * Copies the variable's text before unsetting it, so the destructor can set it again.
 */
#include "driverenvhold.h"

#include <cstdlib>

#include "fakedriverhost.h"
#include "present/render.h"
#include "present/scene.h"

driverenvhold::driverenvhold() {
  const char *env = std::getenv("MORVEL_DRIVERNAME");
  hadenv = env != nullptr;
  keptenv = hadenv ? env : "";
  unsetenv("MORVEL_DRIVERNAME");
}

driverenvhold::~driverenvhold() {
  if (hadenv) setenv("MORVEL_DRIVERNAME", keptenv.c_str(), 1);
  // The flags get fixed values here, not the ones they held at construction.
  isvoodoo = israge = 0;
  hasgouraud = 1;
  renderrestart();
  endfakedrivertest();
}
