// The penalty, stoppage and manpower hooks: whistles and stoppages, offside
// and icing calls, delayed penalties, penalties assessed and logged, penalty
// time running out, power plays and manpower changes, and penalty shots.
// They log penalties in the game summary and the team blocks, record the
// users' penalty minutes and power plays, post panels, queue the rink
// announcer's penalty and shooter calls and post play-by-play events.
//
// What they read of the engine's records: a penalty's length class is the
// engine's severity (1 minor, 2 double minor, 4 major, 16 misconduct); the
// line that was crossed for an icing belongs to the clearing team of the
// icing state; a frozen puck is one a goalie covers.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// What the family remembers; commentary only, so it is no match state.
struct evrulesstate {
  std::array<int16_t, 2> lineruletimes;  // seconds left at the last two line-rule whistles, newest first
  int32_t penaltytimememory;             // name sample x 8 + band of the last penalty time announced
};
extern evrulesstate evrules;

// Match start: forgets the line-rule times and the penalty time.
void evrulesreset();
// The period's end clears the line-rule times.
void evclearlineruletimes();

// The code event 7 names an infraction kind by (the speech rules key on it):
// the kind itself for kinds 0..39, 0 outside them.
int32_t evpenaltycode(int32_t infraction);

// The penalty-time band of seconds left (1 at 116-119, 2 at 46-59, 3 at
// 29-30, 4 at 19-20, 5 at 9-10), 0 outside them.
int32_t penaltytimeband(int32_t seconds);

// A penalty shot or shootout attempt set up: the shooter against the goalie
// (actor indexes).
void evpenaltyshot(int32_t shooter, int32_t goalie);
// Four seconds before a player returns from the box: his team's inset.
void evboxend(int32_t team);
