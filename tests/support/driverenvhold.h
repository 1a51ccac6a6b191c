// For a test that opens the renderer through presentdriver on the fake
// driver it holds: MORVEL_DRIVERNAME is unset meanwhile (the fake card's name
// picks the driver), and on leaving the variable, the card flags and the
// renderer are put back and the fake driver's test is ended.
#pragma once

#include <string>

struct driverenvhold {
  driverenvhold();
  ~driverenvhold();
  driverenvhold(const driverenvhold &) = delete;
  driverenvhold &operator=(const driverenvhold &) = delete;

 private:
  bool hadenv = false;
  std::string keptenv;
};
