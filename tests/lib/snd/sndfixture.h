// The audio library's test fixture: memory, the timer on the hand-driven
// clock, the main window headless, the sound driver's switches reset, and
// fatal reports recorded while the library carries on.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "bankwriter.h"
#include "errors.h"
#include "mem.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/dl.h"
#include "plat/headless.h"
#include "plat/mmtimer.h"
#include "snd.h"
#include "sndlib.h"
#include "startup.h"
#include "timer.h"
#include "winscript.h"

struct sndreports {
  std::mutex lock;
  std::vector<std::string> messages;
  std::vector<std::string> functions;
};
sndreports &reports();

class SndTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reports so far, and whether one equals text.
  std::vector<std::string> messages();
  bool reported(const std::string &text);
  void clearreports();

  // Advances the platform clock ms a millisecond at a time, firing the timer.
  void runms(uint32_t ms) { plat::advancetimers(ms); }

  // Starts the library in the best mode.
  void start(int32_t mode = -1);
  // Adds a bank built by w; the bank number, or the add's result when negative.
  int32_t addbank(const bankwriter &w, uint8_t **image = nullptr);
  // The default play options for patch p of bank b.
  static playopts opts(int32_t bank, int32_t patch, int32_t key = 60);

  plat::window *window = nullptr;
  std::vector<uint8_t *> images;
};
