// The AI's steering step: one step of an actor's velocity toward its order's
// target within the acceleration its skill band allows.
#pragma once

#include <cstdint>

struct actor;

// What one step asks of the skating code.
struct steerstep {
  int32_t turn = 0;     // angle to turn by (the new velocity's angle minus the facing)
  float speed = 0.0f;   // the speed to skate at, never below 0
};

// One steering step toward the target of the actor's running order; false
// (and out untouched) while the order's delay runs or for a band-3 AI actor,
// which the skating code steers at full rate.
bool steertoward(const actor *a, steerstep *out);
