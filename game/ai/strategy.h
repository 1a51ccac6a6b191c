// Strategy levels and settings: each team's eight situation settings, its
// two aggression levels and its line-change strategy.
#pragma once

#include <array>
#include <cstdint>

// The allowed values of each setting by aggression level 1..5 (bit n value n).
enum : int32_t { st_offence, st_neutral, st_breakout, st_powerplay, st_coverage, st_neutraldef, st_forecheck, st_penaltykill };
extern const std::array<std::array<uint16_t, 5>, 8> allowedvalues;
// The values each setting may take at the start of a match (bit n value n):
// 1-6 for offence, coverage, breakout and forecheck, 1-4 for the power play
// and the penalty kill, 1-2 neutral, 1-3 neutral zone without the puck.
inline constexpr std::array<int16_t, 8> matchallowmask = {126, 6, 126, 30, 126, 14, 126, 30};

// A value of the row allowed by the mask, tried at the level and its
// neighbours, with the preferred value (0 none) as one more candidate; -1 none.
int32_t choosesystemrandom(const std::array<uint16_t, 5> &row, int32_t mask, int32_t level, int32_t preferred);
// Possession bookkeeping, aggression levels and the settings whose phase is -1.
void choosesettings();
// The aggression levels of the team by skill level, score and clock.
int32_t scorelevel(int32_t team);
// The line-change strategy of the team from the score.
void strategyfromscore(int32_t team);
