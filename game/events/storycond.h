// The storyline conditions: one test a condition number 52..255, each
// answering the condition's state for a subject of its area (0 false, 1 true
// and weak, 2 true and strong).
#pragma once

#include <cstdint>

constexpr int32_t firstcondition = 52;
constexpr int32_t lastcondition = 255;

// The test of a condition for a subject index of its area (goalie areas:
// team x 2 + goalie; skater areas: team x 18 + line; team areas: the team;
// the other areas: their record); 0 for a number without a test.
int32_t storycondition(int32_t condition, int32_t subject);
