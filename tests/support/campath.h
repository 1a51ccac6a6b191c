// Camera paths as text: one line a frame with the view's eye, pitch, yaw,
// roll and field of view, its kind, its modes, its target and whether the
// view's jump flag was set going into the frame.  Compared with golden files
// under tests/golden (RINK_UPDATE_GOLDEN=1 rewrites them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

struct campath {
  std::string text;
  // One cameraframe of the view, then its line.
  void step(int32_t tick, int32_t view, int32_t ticks);
  // The line of a view as it stands.
  void note(int32_t tick, int32_t view, int32_t jumped);
};

// The path against tests/golden/NAME.txt; a mismatch names the first
// differing line and leaves the path in golden-out/NAME-actual.txt.
testing::AssertionResult matchescampath(const char *name, const std::string &text);
