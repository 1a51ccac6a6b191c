// Memory figures from the system's memory status.
#include "sysmem.h"

#include "plat/kernel.h"
#include "plat/sysinfo.h"

namespace {

constexpr uint64_t fallbacklocked = 6291456;  // taken off when the locked pages cannot be read

uint32_t saturate(uint64_t bytes) { return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes); }

plat::memorystatus status() {
  plat::memorystatus s{};
  plat::getmemorystatus(&s);
  return s;
}

}  // namespace

uint32_t gettotalmem() { return saturate(status().totalphys); }
uint32_t getfreemem() { return saturate(status().availphys); }
uint32_t getfreepagefile() { return saturate(status().availpagefile); }

// The locked pages are a count of pages: turned into bytes before they are
// taken off the bytes of physical memory.
uint32_t getusablemem() {
  uint64_t total = status().totalphys;
  uint64_t pages = 0;
  uint64_t locked = fallbacklocked;
  if (plat::getlockedpages(&pages)) {
    uint64_t page = plat::pagesize();
    locked = pages > UINT64_MAX / page ? UINT64_MAX : pages * page;
  }
  return saturate(total > locked ? total - locked : 0);
}
