// Catching the library's fatal errors in tests: the abort hook throws, so the
// test sees the message and the library never shows its box or exits.
#pragma once

#include <string>

#include "errors.h"

struct fatalerror {
  std::string message;  // the formatted message, before the context line
  std::string file;     // the error context at the time of the report
  std::string function;
  int line;
};

// Installs the throwing hook (each test process starts without one).
void catchaborts();

// Runs call and returns the fatal error it raised; an empty message (and
// function) when it raised none.
template <typename F>
fatalerror expectfatal(F call) {
  catchaborts();
  try {
    call();
  } catch (const fatalerror &e) {
    aborting.store(0);
    return e;
  }
  return fatalerror{};
}
