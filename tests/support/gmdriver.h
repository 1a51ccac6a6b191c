// An in-game menu driver on the controller fixture: keys held and sampled so
// that the sampler posts the menu codes, pointer events and mouse motion,
// match frames (gmprocess), the menu sounds heard and the commands the menus
// queued, read back through the sampler's tick commands.  Pages are looked
// at through pageinspect.h.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ctrlfixture.h"
#include "engine/tickcmd.h"

// Scan codes of the keyboard's menu keys.
enum : int32_t {
  gmscanup = 72,
  gmscandown = 80,
  gmscanleft = 75,
  gmscanright = 77,
  gmscanenter = 28,
};

struct gmdriver : ctrltest {
  // Menu sounds heard: (slot, sound).
  static std::vector<std::pair<int32_t, int32_t>> sounds;

  void SetUp() override;
  void TearDown() override;

  // The keyboard seated for the home side (and a pad for the away side when
  // asked), the controllers started; both layers cleared.
  void seatplayers(bool away = false);
  // Holds exactly these keys for one sample: the sampler posts what changed.
  void keys(const std::vector<int32_t> &scans);
  // Press and release of one key (two samples).
  void tap(int32_t scan);
  // The menu codes waiting in the key ring, taken out.
  std::vector<int32_t> takekeys();
  // A pointer event into the event ring; mouse motion (no event).
  void pointerevent(int32_t code, int32_t button, int32_t x, int32_t y);
  void movepointer(int32_t x, int32_t y, int32_t buttons = 0);
  // One match frame of the menus.
  void frame(int32_t count = 1);
  // One sample: the tick command the engine would get.
  tickcommand sample();
  // The command codes queued for a side, taken out (each sample carries one
  // of each side's).
  std::vector<int32_t> commands(int32_t side);
  // Every command taken out: (side, code) in the order the samples carry them.
  std::vector<std::pair<int32_t, int32_t>> allcommands();

 private:
  std::vector<std::pair<int32_t, int32_t>> taken;
};
