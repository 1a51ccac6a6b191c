// The chaser's helpers: the zone code its block requests carry.
#pragma once

#include <cstdint>

struct actor;

// The options of the chaser's block requests: 0x10 plus 0x04, 0x02 or 0x01
// for the puck in the team's own, the neutral or the attacked zone.
int32_t chasezonecode(const actor *a);
