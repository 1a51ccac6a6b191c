// Processor identification: the flags that choose code paths, read through
// the identification instruction, and the time-stamp counter.
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cpu.h"
#include "plat/env.h"
#include "timer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define RINK_X86 1
#endif

int32_t isp5 = 0;
int32_t isp6 = 0;
int32_t ismmx = 0;
int32_t isrdts = 0;
int32_t iscyrix = 0;

namespace {

#ifdef RINK_X86
bool hardwarehasid() {
#ifdef __x86_64__
  return true;  // every 64-bit processor has it
#else
  return __get_cpuid_max(0, nullptr) != 0;
#endif
}

void hardwareid(uint32_t function, uint32_t regs[4]) {
  unsigned a, b, c, d;
  __cpuid(function, a, b, c, d);
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
}

uint64_t hardwarecounter() { return __rdtsc(); }
#else
bool hardwarehasid() { return false; }
void hardwareid(uint32_t, uint32_t regs[4]) { regs[0] = regs[1] = regs[2] = regs[3] = 0; }
// Without a time-stamp counter the monotonic clock stands in, in nanoseconds.
uint64_t hardwarecounter() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}
#endif

// Only a processor without the identification instruction is asked, and no
// such processor runs this program: the test cannot be made here.
bool hardwaredivisiontest() { return false; }

// Counts divisions of 0x5555AAAA by 33 until ticks timer ticks have passed.
int64_t hardwaredivisionloops(int32_t ticks) {
  volatile uint32_t dividend = 0x5555AAAA;
  volatile uint32_t divisor = 33;
  volatile uint32_t quotient = 0;
  int64_t loops = 0;
  int32_t start = timerticks.load();
  while (tickdiff(timerticks.load(), start) < ticks) {
    quotient = dividend / divisor;
    loops++;
  }
  (void)quotient;
  return loops;
}

}  // namespace

cpuprobe cpuhardware = {hardwarehasid, hardwareid, hardwaredivisiontest, hardwarecounter, hardwaredivisionloops};

uint64_t readtimestamp() { return cpuhardware.counter(); }

void cpuidentify() {
  isp5 = isp6 = ismmx = isrdts = iscyrix = 0;

  if (!cpuhardware.hasid()) {
    if (cpuhardware.divisiontest()) iscyrix = 1;
    return;
  }

  uint32_t regs[4];
  cpuhardware.id(0, regs);
  int32_t highest = static_cast<int32_t>(regs[0]);
  char vendor[13];
  memcpy(vendor, &regs[1], 4);  // ebx, edx, ecx
  memcpy(vendor + 4, &regs[3], 4);
  memcpy(vendor + 8, &regs[2], 4);
  vendor[12] = 0;
  if (highest <= 0) return;

  bool amd = strcmp(vendor, "AuthenticAMD") == 0;
  if (strcmp(vendor, "CyrixInstead") == 0) iscyrix = 1;

  cpuhardware.id(amd ? 0x80000001u : 1u, regs);
  uint32_t family = (regs[0] >> 8) & 0xF;
  isp5 = family >= 5 ? 1 : 0;
  isp6 = family >= 6 ? 1 : 0;
  ismmx = (regs[3] >> 23) & 1;
  isrdts = (regs[3] >> 4) & 1;

  char value[32];
  if (plat::getenvironment("ISMMX", value, sizeof value)) {
    long n = strtol(value, nullptr, 10);
    ismmx = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
  }
}
