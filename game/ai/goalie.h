// The goalie: behaviour state 2, the end's status word, the save arc, the
// human goalie's controls and the services the engine asks of the goalie.
#pragma once

#include <cstdint>

#include "ai/aistate.h"

struct actor;

// The bits of an end's goalie word (aim.goalieflags).
enum : uint32_t {
  gf_dumpin = 1u << 0,      // a dump-in comes round behind the net: the goalie goes to stop it
  gf_leave = 1u << 1,       // the goalie may leave the net for a puck his team will win
  gf_shotrow = 1u << 2,     // a save row has started against the pending shot
  gf_delay = 1u << 3,       // a reaction delay runs (positiontimer counts it down)
  gf_nearnet = 1u << 4,
  gf_crease = 1u << 5,
  gf_outofnet = 1u << 6,
  gf_reach = 1u << 7,       // a loose puck lies within the goalie's reach
  gf_hold = 1u << 8,        // the goalie holds the puck himself
  gf_wrap = 1u << 9,        // a loose puck behind the goal line runs round toward the other post
  gf_squared = 1u << 10,    // the goalie has squared up to this puck
  gf_square = 1u << 11,     // this rush the goalie squares up even at the easiest level
  gf_comeout = 1u << 15,    // this rush the goalie comes out far
  gf_rushread = 1u << 16,   // the rush has been read
  gf_atstop = 1u << 17,     // the goalie stands at the dump-in stop point
  gf_rush2 = 1u << 18,      // the second rush draw
  gf_unlocked = 1u << 19,   // cleared every tick while the goalie is not animation-locked
  gf_take = 1u << 20,       // a human team-mate brings the puck to the goalie
  gf_scheduled = 1u << 21,  // a save is scheduled for this end
  gf_halfdown = 1u << 22,
  gf_standing = 1u << 23,
  gf_down = 1u << 24,
  gf_cover = 1u << 26,      // the goalie goes to cover a loose puck
  gf_central = 1u << 27,    // the predicted goal-line crossing is within 200 of the middle
  gf_crossing = 1u << 28,   // the puck crosses this end's goal line within 100 ticks
  gf_nearpuck = 1u << 29,   // the goalie is within 336 of the puck
  gf_innet = 1u << 30,
};

// The goalie's marks in flags3: out to stop a dump-in this tick, on his way back.
enum : uint8_t { g3_dumpout = 0x20, g3_back = 0x40 };

// The end a goalie defends: 1 when his team attacks -z, else 0.
inline int32_t goalieend(const actor *goalie) { return (goalie->flags & af_attackplus) != 0 ? 0 : 1; }
inline uint32_t &goalieword(const actor *goalie) { return aim.goalieflags[size_t(goalieend(goalie))]; }
inline goalieplanrecord &goalieplanof(const actor *goalie) { return aim.goalieplan[size_t(goalieend(goalie))]; }
// The z of the goalie's goal line.
inline int32_t goallinez(const actor *goalie) { return goalieend(goalie) == 1 ? rink.goalline : -rink.goalline; }
// Straight out of the goalie's net.
inline int32_t straightout(const actor *goalie) { return goalieend(goalie) == 1 ? 0x8000 : 0; }

// Behaviour state 2 (goalie).
void stategoalie(actor *a);
// Refreshes the end's word and plan.
void goaliestatus(actor *goalie);
// Sends the goalie to his save-arc spot against (x, z) and sets his facing.
void goalieposition(actor *goalie, int32_t x, int32_t z);
// 1 when the goalie at (x, z) counts as out of his net.
int32_t goalieoutofnet(actor *goalie, int32_t x, int32_t z);
// The step of a goalie with a human controller, and his skating from the stick.
void humangoalie(actor *goalie);
void humangoaliemove(actor *goalie, int32_t facing);

// The conceding goalie's reaction to a goal, chosen and stored for his team.
void goalcelebration(actor *goalie);
// The goalie's turn rate by skill and his top speed, as the AI computes them.
int32_t goalieturnrate(actor *goalie);
float goalietopspeed(actor *goalie);
// The goalie's stance row while play is stopped.
int32_t goaliestancerow(actor *goalie);
// The row to start next from the playing row toward the wanted base row (the
// wanted row itself when it can start directly).
int32_t goalietransitionrow(actor *goalie, int32_t wanted, int32_t playing);
