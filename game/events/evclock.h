// The clock, period, broadcast and game-end hooks: the per-second clock hook
// with its crowd mood, energy, score and time remarks, the clock warnings,
// period starts and ends, the broadcast opening with its record and streak
// lines, the starting goalies and the end of the game.  They write period
// markers into the game summary, drive the crowd, post panels and
// play-by-play events and close each period with the period horn.
//
// What they read of the engine's records: a line's energy is the engine's
// line energy (0..4,096); the teams' record and streak counters are bytes of
// their team summaries in the glean area; the home team's index is the low
// six bits of its team id.
#pragma once

#include <array>
#include <cstdint>

// What the family remembers; commentary only, so it is no match state.
struct evclockstate {
  int32_t clockband;                 // the last clock-warning band, 0 none (kept across periods)
  std::array<int32_t, 2> summarygoals;  // the goals of both teams at the last score summary
  int32_t zone;                      // the puck's crowd zone: 0 between the blue lines, 255 the -z end, 1 the +z end
  int32_t zoneseconds;               // the seconds it has stayed there
  std::array<int32_t, 2> zonevalue;  // the last crowd-zone value of each team
};
extern evclockstate evclock;

// Match start: forgets the clock band, the summary and the crowd mood, and
// sets the remark thresholds from the period length.
void evclockreset();

// The crowd-zone table: a crowd reaction value by the score situation
// (0 tied, 1 home ahead, 2 away ahead) and the zone (0 between the blue
// lines, 1 the home team's attacking zone, 2 its defending zone); 0 takes
// the general row's value.
constexpr std::array<std::array<int32_t, 3>, 3> crowdzonetable = {{{0, 8, 16}, {0, 32, 0}, {0, 0, 64}}};
constexpr std::array<int32_t, 3> crowdzonegeneral = {1, 2, 4};
// The value for a situation and zone.
int32_t crowdzonevalue(int32_t situation, int32_t zone);

// The clock-warning band of seconds left (1 at 116-120, 2 at 46-59, 3 at
// 29-30, 4 at 19-20, 5 at 9-10, 6 below 8), 0 outside them.
int32_t clockwarningband(int32_t seconds);

// The organ's period opening (after the period start).
void evperiodorgan();
// The broadcast opening, once a match.
void evbroadcastopen();
// The starting goalies (the opening first when it has not run).
void evstartinggoalies();
