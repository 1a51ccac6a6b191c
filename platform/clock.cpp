// The one platform clock.
#include "plat/clock.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace plat {
namespace {

// Keeps a wrapping 32-bit millisecond clock and a separate calendar time. In running mode
// tickcount and millis add offset to the system's monotonic time; in manual mode both return
// manualvalue, which then moves through setclock and advanceclock. setmanualclock carries the
// current value across a switch, and setcalendar pins what getlocaltime returns without touching
// the millisecond clock.
std::atomic<int64_t> offset{0};
std::atomic<bool> manual{false};
std::atomic<uint32_t> manualvalue{0};
std::mutex calendarlock;
bool calendarfixed = false;
localtime fixedcalendar{};

int64_t monotonicms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t coarsems() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

uint32_t tickcount() {
  if (manual.load(std::memory_order_acquire)) return manualvalue.load(std::memory_order_acquire);
  return static_cast<uint32_t>(coarsems() + offset.load(std::memory_order_relaxed));
}

uint32_t millis() {
  if (manual.load(std::memory_order_acquire)) return manualvalue.load(std::memory_order_acquire);
  return static_cast<uint32_t>(monotonicms() + offset.load(std::memory_order_relaxed));
}

void setclock(uint32_t value) {
  if (manual.load()) {
    manualvalue.store(value);
    return;
  }
  // With the monotonic clock at 5000, a value of 1000 stores -4000, so millis goes on from 1000.
  offset.store(static_cast<int64_t>(value) - monotonicms());
}

void setmanualclock(bool on) {
  if (on == manual.load()) return;
  if (on) {
    // Written before the flag is released, so a reader that sees manual mode also sees this value.
    manualvalue.store(millis());
    manual.store(true, std::memory_order_release);
  } else {
    uint32_t now = manualvalue.load();
    // Manual mode must end first, or setclock would write manualvalue and leave offset alone.
    manual.store(false, std::memory_order_release);
    setclock(now);
  }
}

bool manualclock() { return manual.load(); }

void advanceclock(uint32_t ms) { manualvalue.fetch_add(ms, std::memory_order_acq_rel); }

void setcalendar(const localtime *fixed) {
  std::lock_guard<std::mutex> g(calendarlock);
  calendarfixed = fixed != nullptr;
  if (fixed != nullptr) fixedcalendar = *fixed;
}

localtime getlocaltime() {
  {
    std::lock_guard<std::mutex> g(calendarlock);
    if (calendarfixed) return fixedcalendar;
  }
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t;
  localtime_r(&ts.tv_sec, &t);
  return localtime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday,
                   t.tm_hour,        t.tm_min,     t.tm_sec,  static_cast<int>(ts.tv_nsec / 1000000)};
}

}  // namespace plat
