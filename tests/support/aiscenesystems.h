// Scenes for the team systems' tests: a scene written for the home team
// (attacking +z) can be played mirrored for the away team, with every
// position, velocity and target turned by half a turn and every actor index
// moved to the other team.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ai/aistate.h"
#include "engine/actors.h"
#include "engine/skate.h"

struct systemscene {
  bool away = false;
  // The actor index of the home numbering in the scene.
  int32_t idx(int32_t i) const { return away && i >= 0 && i < 12 ? (i < 6 ? i + 6 : i - 6) : i; }
  actor &at(int32_t i) const;
  actor &put(int32_t i, int32_t x, int32_t z, int32_t vx = 0, int32_t vz = 0) const;
  // The puck (holder in the home numbering, -1 loose) at (x, z).
  void puck(int32_t holder, int32_t x, int32_t z, int32_t vx = 0, int32_t vz = 0) const;
  // The team record of the home numbering's team 0 (own) or 1 (other).
  teamai &team(int32_t which = 0) const;
  matchteam &record(int32_t which = 0) const;
  // Puts the actor in a behaviour state.
  void state(int32_t i, uint8_t s) const;
  // A point of the home scene as the scene has it.
  std::pair<int32_t, int32_t> point(int32_t x, int32_t z) const { return away ? std::pair{-x, -z} : std::pair{x, z}; }
};

// The sentinel every order starts from, so that an untouched order shows.
constexpr int32_t untouched = 77777;

// Runs the system for the actor of the scene with a fresh order: the answer.
int32_t runfor(const systemscene &s, int32_t i, int32_t system, movegoal &order);

// One actor's target under one system in a scene written for the home team.
struct systemrow {
  const char *what;
  int32_t system;
  void (*setup)(const systemscene &);
  int32_t actor;
  int32_t result;  // 0: declined
  int32_t x, z;    // the target in the home scene's rink coordinates
  std::vector<std::pair<int32_t, int32_t>> rands = {};  // the random numbers it draws
};

inline void nosetup(const systemscene &) {}

// Runs each row on a fresh scene at skill level 2, for the home team and
// mirrored for the away team, and checks the answer and the target.
void runsystemrows(const std::vector<systemrow> &rows);
