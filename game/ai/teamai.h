// The team AI: its records, its tick and the strategy levels.
#pragma once

#include <cstdint>

// The per-tick team AI step.
void teamaitick();
// Resets both team AI records.
void resetteamai();
// Resets the strategy levels and timers at a period start.
void setstrategytimes(int32_t next);
// Re-chooses the strategy levels from the score (home minus away).
void setstrategybyscore(int32_t difference);
// Sets up the zone reference points of the rink.
void initzonepoints();
// The team AI's line-change flag and its change threshold (mean energy).
int32_t teamchangeflag(int32_t side);
int32_t teamchangethreshold(int32_t side);
