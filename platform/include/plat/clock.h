// The platform's one clock: a 32-bit millisecond count that wraps, as the
// system's did.  Tests can start it near its wrap or drive it by hand.
#pragma once

#include <cstdint>

namespace plat {

uint32_t millis();
// The same count read from the system's coarse tick (a few milliseconds a
// step, and several times cheaper to read): for timing statistics that want
// the tick count rather than the exact time.  Follows setclock and the
// manual clock as millis does.
uint32_t tickcount();

// Moves the real clock so that it reads value now (tests start near the wrap).
void setclock(uint32_t value);
// With manual set the clock stands still until advanceclock moves it.
void setmanualclock(bool manual);
bool manualclock();
void advanceclock(uint32_t ms);

struct localtime {
  int year, month, day;  // month 1..12, day 1..31
  int dayofweek;         // 0 Sunday
  int hour, minute, second, milliseconds;
};
localtime getlocaltime();
// Tests fix the calendar (getlocaltime then answers *fixed, as copied); null
// gives the system's calendar back.
void setcalendar(const localtime *fixed);

}  // namespace plat
