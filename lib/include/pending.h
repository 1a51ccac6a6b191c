// PENDING marks the body of a function whose subsystem is not built yet.  It
// reports once (per place) through the debug output; the function then returns
// a neutral value of its own.
#pragma once

#include <atomic>
#include <cstdint>

void pendingreport(const char *function, const char *what);

// A place reports once per generation; pendingrearm starts a new one, so a
// test that watches the reports sees every place again.
extern std::atomic<uint32_t> pendinggeneration;
void pendingrearm();

#define PENDING(what)                                                           \
  do {                                                                          \
    static std::atomic<uint32_t> pendingseen_{0};                               \
    uint32_t pendinggen_ = pendinggeneration.load(std::memory_order_relaxed);   \
    if (pendingseen_.exchange(pendinggen_) != pendinggen_) pendingreport(__func__, what); \
  } while (0)
