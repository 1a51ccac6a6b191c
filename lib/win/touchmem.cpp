// Page touching: reads one byte in each page of a range so that the pages are
// present before time-critical code (the audio streams) uses them.
#include <cstdint>

#include "errors.h"
#include "mem.h"
#include "plat/kernel.h"
#include "threads.h"

void touchmempages(const void *address, int32_t length) {
  // The page size is the one the library's page allocator recorded.
  uint32_t page = getsyspagesize();
  if (page == 0) {
    seterrorcontext("win\\touchmem", "touchmempages", 50);
    abortmessage("touchmempages - MUST initmenman FIRST\n");
    return;
  }
  static const uint64_t physical = plat::totalphysicalmemory();
  int64_t len = length;
  if (len < page) return;
  if (physical != 0 && static_cast<uint64_t>(len) > physical) len = static_cast<int64_t>(physical);

  uintptr_t start = reinterpret_cast<uintptr_t>(address);
  uintptr_t boundary = (start + page - 1) / page * page;
  int64_t count = (len - static_cast<int64_t>(boundary - start) + page - 1) / page;
  for (int64_t i = 0; i < count; i++, boundary += page) {
    // This boundary and up to 31 earlier ones that still lie in the range.
    uintptr_t at = boundary;
    for (int k = 0; k < 32 && at >= start; k++, at -= page) {
      (void)*reinterpret_cast<const volatile uint8_t *>(at);
      if (at < page) break;
    }
  }
}
