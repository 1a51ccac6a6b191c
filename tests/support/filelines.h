// The file layer's trace for tests: what it prints at trace level 1.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "debug.h"

// Captures the "[FILE]" lines that run() prints; the trace is off again after.
template <typename F>
std::string filelines(F run) {
  filedebuglevel = 1;
  debugoutput = 2;
  testing::internal::CaptureStdout();
  run();
  std::string out = testing::internal::GetCapturedStdout();
  filedebuglevel = 0;
  return out;
}
