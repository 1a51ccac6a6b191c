// Memory status from the Linux kernel's /proc/meminfo.
#include "plat/sysinfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "plat/kernel.h"

namespace plat {
namespace {

// Produces the memory totals and the locked-page count that callers ask for, in bytes and pages. A
// request first looks, under one lock, for figures fixed by an override call and returns those;
// otherwise it parses the kernel's text file afresh, so nothing read from there is cached. The two
// kinds of override are independent: the memory status is released by passing null, the locked
// pages by their own clearing call.
struct overrides {
  std::mutex lock;
  bool status = false;
  memorystatus fixed{};
  bool locked = false;
  bool lockedreadable = false;
  uint64_t lockedpages = 0;
};
// Allocated on first use and not deleted, so it still works for callers that run while static
// objects are being destroyed at exit.
overrides &fixedfigures() {
  static overrides *o = new overrides;
  return *o;
}

// Reads the named figures (in kB) of /proc/meminfo; a figure not found stays
// as it was and is not counted.
int readmeminfo(const char *const *names, uint64_t *values, int count) {
  FILE *f = fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  int found = 0;
  char line[256];
  while (fgets(line, sizeof line, f) != nullptr) {
    for (int i = 0; i < count; i++) {
      size_t n = strlen(names[i]);
      // The colon test demands the whole name, so a longer field that merely starts with it does
      // not match. Reading line[n] stays in bounds because the n characters before it matched.
      if (strncmp(line, names[i], n) == 0 && line[n] == ':') {
        unsigned long long kb = 0;
        if (sscanf(line + n + 1, "%llu", &kb) == 1) {
          values[i] = static_cast<uint64_t>(kb) * 1024;
          found++;
        }
      }
    }
  }
  fclose(f);
  return found;
}

}  // namespace

bool getmemorystatus(memorystatus *status) {
  if (status == nullptr) return false;
  {
    overrides &o = fixedfigures();
    std::lock_guard<std::mutex> held(o.lock);
    if (o.status) {
      *status = o.fixed;
      return true;
    }
  }
  static const char *const names[] = {"MemTotal", "MemAvailable", "SwapTotal", "SwapFree"};
  // The total is seeded from the kernel call, so it survives when the file cannot be read; the
  // other three then stay 0.
  uint64_t v[4] = {totalphysicalmemory(), 0, 0, 0};
  readmeminfo(names, v, 4);
  status->totalphys = v[0];
  status->availphys = v[1];
  status->totalpagefile = v[0] + v[2];
  status->availpagefile = v[1] + v[3];
  return true;
}

bool getlockedpages(uint64_t *pages) {
  {
    overrides &o = fixedfigures();
    std::lock_guard<std::mutex> held(o.lock);
    if (o.locked) {
      if (o.lockedreadable && pages != nullptr) *pages = o.lockedpages;
      return o.lockedreadable;
    }
  }
  static const char *const names[] = {"Mlocked"};
  uint64_t bytes = 0;
  if (readmeminfo(names, &bytes, 1) != 1) return false;
  // The file gives kB, turned into bytes on reading: 64 kB is 65536 bytes, or 16 pages of 4096.
  if (pages != nullptr) *pages = bytes / pagesize();
  return true;
}

void overridememorystatus(const memorystatus *status) {
  overrides &o = fixedfigures();
  std::lock_guard<std::mutex> held(o.lock);
  o.status = status != nullptr;
  if (status != nullptr) o.fixed = *status;
}

void overridelockedpages(bool readable, uint64_t pages) {
  overrides &o = fixedfigures();
  std::lock_guard<std::mutex> held(o.lock);
  // Set even when readable is false, so that getlockedpages reports a failure instead of reading
  // the real figure.
  o.locked = true;
  o.lockedreadable = readable;
  o.lockedpages = pages;
}

void clearlockedpagesoverride() {
  overrides &o = fixedfigures();
  std::lock_guard<std::mutex> held(o.lock);
  o.locked = false;
}

}  // namespace plat
