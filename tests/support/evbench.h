// The fixture base of the event hook suites: the bench (evscript) and what
// they read back of it, the history events and announcer calls by id and the
// panels requested; and, for the recorded matches, the blocks of play hashed
// and the statistics area the hooks count in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "evscript.h"

class evbench : public testing::Test {
 protected:
  evscript s;
  // The panel requests posted so far, in order.
  static std::vector<int32_t> panels();
  // No panel request waiting and the language English: what the suites of
  // the panels and the announcer start from and leave behind.
  static void plainpanels();
  // The arguments of the first history event with the id, {-999} when none.
  std::vector<int32_t> posted(int32_t id) const;
  // The history events with the id, oldest first, and how many there are.
  std::vector<evtoken> only(int32_t id) const;
  int32_t count(int32_t id) const;
  // The announcer's calls with the id that reached the speech queue.
  std::vector<evtoken> calls(int32_t id) const;
};

// What the hooks count: the team blocks, the lines, the summary and the users.
std::vector<uint8_t> counted();
