// PENDING marks the body of a function whose subsystem is not built yet.  It
// reports once (per place) through the debug output; the function then returns
// a neutral value of its own.
#pragma once

#include <atomic>

void pendingreport(const char *function, const char *what);

#define PENDING(what)                                            \
  do {                                                           \
    static std::atomic<bool> pendingseen_{false};                \
    if (!pendingseen_.exchange(true)) pendingreport(__func__, what); \
  } while (0)
