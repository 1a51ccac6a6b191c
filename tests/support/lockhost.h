// The host of the renderer modules' tests that run a module alone: no main
// window, no tasks, only the display lock, whose depth it counts.
#pragma once

#include <cstdint>

#include "morvel.h"

namespace lockhost {

inline int32_t &lockdepth() {
  static int32_t depth = 0;
  return depth;
}
inline int32_t hostlock(int32_t flag) {
  lockdepth() += flag != 0 ? 1 : -1;
  return flag;
}
// Without the main-window service the window opens on the caller's thread.
inline const hostservices standalonehost = {nullptr, nullptr, nullptr, nullptr, nullptr, hostlock, nullptr, nullptr};

}  // namespace lockhost
