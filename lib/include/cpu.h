// The processor: identification flags that choose code paths, the
// time-stamp counter, the clock-rate measurement and the system's memory
// figures.
#pragma once

#include <cstdint>

// Processor flags; all 0 until cpuidentify sets them.
extern int32_t isp5;     // family 5 or later
extern int32_t isp6;     // family 6 or later
extern int32_t ismmx;    // MMX (or as "ISMMX" says)
extern int32_t isrdts;   // time-stamp counter
extern int32_t iscyrix;  // a Cyrix processor

// The last result of getcpuspeed, in Hz.
extern int64_t cpuspeed;

// What the identification and the measurement read from the processor.  The
// defaults use the compiler's intrinsics; tests put in processors of their own.
struct cpuprobe {
  bool (*hasid)();                                  // the identification instruction exists
  void (*id)(uint32_t function, uint32_t regs[4]);  // eax, ebx, ecx, edx of a function
  bool (*divisiontest)();                           // the flags survive an 8-bit division
  uint64_t (*counter)();                            // the time-stamp counter
  int64_t (*divisionloops)(int32_t ticks);          // divisions of 0x5555AAAA by 33 in that many ticks
};
extern cpuprobe cpuhardware;

void cpuidentify();
uint64_t readtimestamp();

// The processor's clock rate in Hz, measured against the library timer and
// rounded to a common rating (about a second).
int64_t getcpuspeed();
// Time-stamp cycles per second, measured against the library timer.
int64_t timerdts();
// The rounding of a measured rate to a common rating.
int64_t roundcpuspeed(int64_t hz);
// Of four measurements: the second smallest value, the smallest when all are equal.
int64_t secondsmallest(const int64_t values[4]);
