// Fault switches: tests turn them on to walk the failure paths of callers.
#pragma once

#include <atomic>

namespace plat {

struct faultswitches {
  std::atomic<bool> threadcreate{false};  // createthread refuses
  std::atomic<bool> allocpages{false};    // allocpages returns null
};
faultswitches &faults();

}  // namespace plat
