// Fault switches: tests turn them on to walk the failure paths of callers.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

struct faultswitches {
  std::atomic<bool> threadcreate{false};  // createthread refuses
  std::atomic<bool> allocpages{false};    // allocpages returns null
  std::atomic<bool> registerclass{false};  // registerclass refuses (out of memory)
  std::atomic<bool> createwindow{false};   // createwindow refuses
  std::atomic<bool> nojoysticks{false};    // the joystick service is missing: no slots
  // Files (plat/files.h).
  std::atomic<bool> fileshortread{false};  // a read delivers one byte fewer than asked
  std::atomic<bool> fileioerror{false};    // reads and writes fail with a device error
  std::atomic<int32_t> filepending{0};     // the next n reads or writes answer "pending"
  std::atomic<int64_t> filediskroom{-1};   // bytes writes may still add before the disk is full; -1 no limit
  std::atomic<uint32_t> fileslowread{0};   // every read first sleeps this many ms
  std::atomic<bool> fileopenfails{false};  // opens and creates are refused (access denied)
  std::atomic<bool> filemapfails{false};   // file mappings cannot be made
  std::atomic<bool> filecloseerror{false};  // closes report a device error (the handle goes all the same)
};
faultswitches &faults();

}  // namespace plat
