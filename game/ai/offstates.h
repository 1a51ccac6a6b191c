// The skaters' offensive positional states and their default placements
// while the team has the puck.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct movegoal;

// The defenders' gap behind an opponent by the team's aggression with the
// puck (1..5).
inline constexpr std::array<int32_t, 5> cushiongap = {672, 576, 480, 240, 0};

// A defender's placement with the puck: the team's system first, else the
// default spot behind the carrier, with the cushion.
void defenceofplace(actor *a);
// A forward's placement with the puck: the team's system first, else a spot
// drawn in the band of the puck's depth.
void forwardofplace(actor *a);
// The depth band of the puck for a forward (0, 8, 12 or 16).
int32_t offensiveband(const actor *a);
