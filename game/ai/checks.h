// The check decision of the skaters without the puck: which opponent to
// check, with which check, and closing on a carrier out of reach.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// The check's force code by the puck's zone for the team (0 own, 1 neutral,
// 2 attacked) and the skill level: the low bits the tries, the high bits the
// chase speed class.
inline constexpr std::array<std::array<int16_t, 3>, 3> checkforce = {{
    {{2, 3, 51}},
    {{1, 3, 34}},
    {{1, 1, 17}},
}};
// The force code for the puck zone and skill level (both clamped to the table).
int16_t checkforcefor(int32_t zone, int32_t skill);

// Chooses and launches a check against the carrier or a goal-mouth opponent;
// 1 when one started.  Without a check the movement goal's checking bit is
// cleared.
int32_t checkdecision(actor *a);
// Turns the actor's running request toward a slow carrier close by: a request
// following a target follows the puck, a request to a point gets the puck's
// position 8 ticks ahead.
void closeoncarrier(actor *a, actor *carrier);
// Clears the movement kind of the actor's action request (after a check started).
void clearmovementkind(actor *a);
