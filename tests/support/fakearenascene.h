// An arena's match scene opened on the 3D path through the fake driver, whose
// calls a test reads; the arena's log is kept in `log`.  On leaving, the
// renderer, the arena, the state blocks and the driver's environment are put
// back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driverenvhold.h"
#include "fakedriverhost.h"
#include "presentdriver.h"

struct fakearenascene {
  fakedriverhold fake;
  driverenvhold env;
  std::vector<std::string> log;
  std::optional<presentdriver> r;
  explicit fakearenascene(int32_t arena = 15);
  ~fakearenascene();
  fakearenascene(const fakearenascene &) = delete;
  fakearenascene &operator=(const fakearenascene &) = delete;
};
