// The game sound layer's test fixture: the audio library started for real
// on the headless back end with the hand-driven clock, a recorder in front
// of it, and banks of our own put into slots or written as the game's files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bankwriter.h"
#include "crowdarchivewriter.h"
#include "installtree.h"
#include "sndrecorder.h"

namespace plat {
struct window;
}

// A bank of n plain patches, each a sample of frames frames.
bankwriter gsndbank(int32_t patches, int32_t frames = 2000);
// A crowd archive of one layer over a bank of 4 patches.
crowdarchivewriter plaincrowd();

// The audio library's platform on the headless back end with the
// hand-driven clock, the main window open and every sound layer's state
// reset, the memory pool already made: what a sound test starts from (null
// when the window does not open); and its undoing.
plat::window *gsndaudioup();
void gsndaudiodown();

class GsndTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The layer started as a match starts it (GSNDinit(-1), then the effects).
  void start();
  // A bank of n patches put into a slot as a load would leave it; its number.
  int32_t putbank(int32_t slot, int32_t patches = 8, int32_t frames = 2000);
  // The game's install tree, made on first use.
  installtree &tree();
  // A bank file of the required folder, as the game file table names it.
  void bankfile(const std::string &name, const std::vector<uint8_t> &image);
  // Crowd archive n (HCROWDn.BIG) of the game's files.
  void crowdfile(int32_t n, const crowdarchivewriter &archive);
  // A crowd of one layer over a 4-patch bank: its archive 1 written, the
  // layer started (start()) and the crowd started at volume 100.
  void startcrowd();
  // Advances the clock ms milliseconds (the timer, the mixer).
  void runms(uint32_t ms);
  // Runs the service n times.
  void service(int n = 1);

  sndrecorder rec;
  plat::window *window = nullptr;
  std::unique_ptr<installtree> files;
};
