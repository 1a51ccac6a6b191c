// The multimedia-timer stand-in: one-shot millisecond timers that call a
// routine when they expire, and the timer-resolution request that goes with
// them.
//
// Two back ends, chosen for each timer by the clock (plat/clock.h) at the
// moment it is armed:
// - real clock: one platform thread sleeps to each timer's absolute deadline
//   on the monotonic clock and calls the routines there, earliest first;
// - manual clock: nothing fires by itself.  advancetimers moves the clock
//   forward and, at each deadline on the way, calls the routines that are due
//   on the calling thread, earliest first (the one armed first when two fall
//   on the same millisecond).  A routine may arm again; a timer it arms that
//   falls inside the same advance fires in that advance.  advanceclock alone
//   moves the clock without firing anything (the timers are then late);
//   runduetimers fires whatever is due at the current reading.
//
// After each routine that the manual back end calls it calls the settle
// routine, if one is installed: the timer's owner uses it to wait until the
// threads that the routine woke have done their work, so that a test that
// advances the clock sees every expiry handled before the next one comes.
// One thread advances at a time: a routine, or a thread that the settle
// routine waits for, must not itself wait on the manual clock.
//
// sleeptimer is the timed wait of code that waits for timer ticks: a real sleep
// on the real clock, and on the manual clock an advance of the clock by the
// same time, so a wait makes its own time pass.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

struct timercaps {
  uint32_t minperiod;  // milliseconds
  uint32_t maxperiod;
};
// False when there is no timer device (or the fault switch says so).
bool gettimercaps(timercaps *caps);

// Requests a timer resolution in milliseconds for as long as the caller needs
// it; every successful begin is matched by an end.
bool begintimerperiod(uint32_t ms);
void endtimerperiod(uint32_t ms);
// Begins not yet ended (for tests).
uint32_t timerperiodrequests();

using oneshotroutine = void (*)(uint32_t id, void *user);

// Arms a one-shot timer that calls routine(id, user) once, delay milliseconds
// from now (at least 1).  Returns its id (never 0), or 0 when it cannot be
// armed: a null routine, a delay of 2^31 ms or more, or the fault switch.
uint32_t armoneshot(uint32_t delay, uint32_t resolution, oneshotroutine routine, void *user);
// Removes an armed timer; false when it is not armed (it has fired, is firing
// or never was).  A call of its routine that is running on another thread is
// waited for, so no call of it comes after killoneshot returns.
bool killoneshot(uint32_t id);
// Timers armed and not yet fired, in both back ends.
int armedoneshots();

// ---- the manual back end ------------------------------------------------

using settleroutine = void (*)();
void setsettleroutine(settleroutine routine);

// Fires every manual timer that is due at the current clock reading, earliest
// first; returns how many fired.
int runduetimers();
// Moves the manual clock forward by ms, firing each timer at its deadline.
void advancetimers(uint32_t ms);
// A wait of ms on the timer's clock (see above).
void sleeptimer(uint32_t ms);

// ---- fault switches -----------------------------------------------------

struct mmtimerfaults {
  std::atomic<bool> nodevice{false};  // gettimercaps fails
  std::atomic<bool> noperiod{false};  // begintimerperiod fails
  std::atomic<bool> noarming{false};  // armoneshot fails
};
mmtimerfaults &timerfaults();

}  // namespace plat
