// A match pool of animation states and a bank in memory, for playback tests.
#pragma once

#include <cstdint>
#include <vector>

#include "animwriter.h"
#include "engine/anim.h"

struct animfixture {
  explicit animfixture(const std::vector<animkeys> &entries);
  ~animfixture();
  animfixture(const animfixture &) = delete;
  animfixture &operator=(const animfixture &) = delete;

  // The template request for entry index, no owner, no handler.
  animrequest request(int32_t index, uint16_t flags = 0x0060) const;
  // Advances the game clock by ticks x 333 and updates the slot.
  void tick(int32_t *slot, int32_t ticks = 1) const;

  uint8_t *bank;  // a memory block, so the bank can stand in a set's place
};
