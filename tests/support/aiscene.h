// Scenes for the match AI's tests: a cleared match world with the AI state
// cleared, two teams on the ice, a scripted random generator that checks
// every range it is asked for, and spies on the engine services the AI calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/actors.h"
#include "engine/skate.h"

struct aiscenespies {
  struct skatecall {
    int32_t actor;
    movegoal order;
  };
  std::vector<skatecall> skates;
  // Forward each order to the engine's skating request (else answer skateanswer).
  bool skateforward = true;
  int16_t skateanswer = 0;
  std::vector<int32_t> idles;    // actors given a position idle
  std::vector<int32_t> facings;  // actors turned by setfacing
  std::vector<int32_t> passdecisions;
  // The checks asked of the engine: the checker, victim, variant, force and
  // code; each is answered with checkanswer (1 refused, 0 started).
  struct checkcall {
    int32_t actor;
    int32_t victim;
    int32_t variant;
    int32_t force;
    int32_t code;
  };
  std::vector<checkcall> checks;
  int16_t checkanswer = 1;
  // The scripted random numbers: the range each call must ask for and the answer.
  std::deque<std::pair<int32_t, int32_t>> rands;
  int32_t randcalls = 0;
};
extern aiscenespies aispies;

// Clears the match world, the AI state and the spies, and points the AI's
// services at the spies.  Every setting's phase is 0 (chosen), so a tick
// draws no random numbers for the settings.  The rink is the standard one
// with its zone reference points filled; no pass is pending.
void clearaiscene();
// Puts both teams on the ice: home players 0..5 attack +z, away 6..11 attack
// -z, roster and play position i % 6, the goalies in.
void aiteamsonice();
// Places an actor (integer and float position) and gives it a velocity.
actor &placeactor(int32_t i, int32_t x, int32_t z, int32_t vx = 0, int32_t vz = 0);
// Gives the puck to the player (-1 loose, 12 the referee).
void givepuck(int32_t holder);
// Plays the scene on the international rink (or back on the standard one):
// the rink words and the zone reference points follow.
void setinternationalrink(bool international);
// Scripts the next random numbers: pairs of (range asked for, answer).
void scriptrand(std::initializer_list<std::pair<int32_t, int32_t>> calls);

// A test fixture on a cleared scene that gives the services back afterwards.
struct aiscenetest : testing::Test {
  void SetUp() override;
  void TearDown() override;
};
