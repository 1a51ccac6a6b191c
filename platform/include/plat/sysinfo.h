// The system's memory status: physical memory, the page file and the count of
// locked pages, as the system information screen shows them.
#pragma once

#include <cstdint>

namespace plat {

struct memorystatus {
  uint64_t totalphys;      // bytes of physical memory
  uint64_t availphys;      // bytes of it available now
  uint64_t totalpagefile;  // bytes that can be committed (memory and swap)
  uint64_t availpagefile;  // bytes of that still available
};
bool getmemorystatus(memorystatus *status);

// The system's count of locked pages; false when it cannot be read.
bool getlockedpages(uint64_t *pages);

// ---- for tests ------------------------------------------------------------

// Fixed figures in place of the system's; null returns to the system's.
void overridememorystatus(const memorystatus *status);
// A fixed count of locked pages (readable false: the count cannot be read).
void overridelockedpages(bool readable, uint64_t pages);
void clearlockedpagesoverride();

}  // namespace plat
