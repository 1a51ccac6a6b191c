// Scenes for the tests of the chaser and the defensive support: both teams
// in their positional states and spread far from the puck, play running,
// orders recorded but not skated, and the random numbers answered high (no
// check passes its chance gate, no chase allowance is drawn) unless a test
// scripts them.
#pragma once

#include <array>
#include <cstdint>

#include "aiscene.h"
#include "engine/skate.h"

struct chasescene : aiscenetest {
  void SetUp() override;
  void TearDown() override;
  // Puts the actor in the state, its positional state under it.
  static void instate(int32_t i, int32_t state);
  // The order the actor sent last (a failure when none).
  static movegoal lastorder(int32_t i);
  static bool sentorder(int32_t i);
  // From here on the random numbers come from the script (scriptrand).
  void scripted();
  int32_t (*scriptedrand)(int32_t) = nullptr;
};
