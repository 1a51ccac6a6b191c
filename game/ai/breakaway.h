// The breakaway: the carrier past the last defender plays one of a few plans
// against the goalie; the test whether a carrier has a breakaway.
#pragma once

#include <cstdint>

struct actor;

// 1 when the carrier has a breakaway.
int32_t isbreakaway(actor *a);
// The plan (10, 20, 30, 40, 50, or 41 without a goalie) and its approach.
void startbreakaway(actor *a);
// Each tick of the attempt: the shot at once past the goalie, or the plan's step.
void breakawaystep(actor *a);
