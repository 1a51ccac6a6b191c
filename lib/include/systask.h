// System tasks: cooperative background routines that run on the thread that
// calls systemtask (the main thread), each at most once per task tick.
#pragma once

#include <atomic>
#include <cstdint>

// A task's routine gets the argument of systemtask and its lateness in ticks.
using systaskroutine = int32_t (*)(int32_t argument, int32_t lateness);

struct systask {
  std::atomic<systaskroutine> routine;  // null: a free slot
  std::atomic<int32_t> interval;        // timer ticks from one run to the next
  std::atomic<int32_t> due;             // first task tick at which it may run again
  std::atomic<int32_t> busy;            // set while the routine runs
};

constexpr int maxsystasks = 16;
extern systask systasks[maxsystasks];

// Registers routine, first due delay ticks from now; a routine already in the
// table takes the new interval and due tick in its own slot.  Returns the
// slot, or -1 when all slots are taken (reported).
int32_t addsystemtask(systaskroutine routine, int32_t interval, int32_t delay);
void removesystemtask(systaskroutine routine);
// Runs the due tasks; the OR of their results, 0 when none ran.
int32_t systemtask(int32_t argument);
// Called first by every systemtask and getmsticks when set: tests step a
// hand-driven clock with it, so that loops waiting on the clock end.
using clockstepproc = void (*)();
extern std::atomic<clockstepproc> clockstephook;
// Runs systemtask (0) until n public ticks have passed or a pass returns non-zero;
// that result, else 0.
int32_t waitticksuntil(int32_t n);
