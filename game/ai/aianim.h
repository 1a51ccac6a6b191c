// The AI's animation handlers: the goalie and stick rows that chain their
// next row at the right frame or at the row's end, the recovery rows that
// follow a save by the side the puck went, and the referee's pick-up row.
#pragma once

#include <cstdint>

struct actor;
struct animstate;

// Goalie row numbers the handlers start.
enum : int32_t {
  row_gstance = 1864,       // the goalie's base stance
  row_gcovergrab = 1860,    // covering the puck
  row_gcoverup = 1861,      // getting up from a cover without the puck
  row_gholdstand = 1545,    // standing with the puck held, play dead
  row_gglovedown = 1863,    // the glove row's end: down on the ice
  row_gglovecheer1 = 1868,  // the glove rows while the other team celebrates
  row_gglovecheer2 = 1869,
  row_gdeadstand = 2048,    // after a save, play dead
  row_glivestand = 2049,    // after a save, play on
  row_grecovercentre = 1824,
  row_grecoversquare = 1825,
  row_grecoverright = 2060,  // the puck went a little to the goalie's right
  row_grecoverleft = 2061,
  row_grecoverwideright = 2062,
  row_grecoverwideleft = 2063,
  row_gdown = 2070,
};

// The recovery row after a save row by the side savedir reports (-1 when the
// puck does not come at the goalie).
int32_t saverecoveryrow(int32_t side);
// The row that follows the save row (handler 43): 2048 or 2049 by the
// whistle for rows 1821, 1856 and 2054-2056, else the recovery by the side
// the puck went.
int32_t savefollowrow(actor *goalie, int32_t row);
// The row that follows a goalie row at the end of handler 51 (0: none, the
// controller goes on).
int32_t recoveryfollowrow(int32_t row);

// Where a loose puck reaches the goalie's line: with play live and the puck
// coming at his end, the time u (ticks) at which its path crosses his facing
// line, the lateral miss there (*miss) and its side (*side: 0 straight at
// him, 0x2000 / 0xE000 a little right / left, 0x4000 / 0xC000 wide);
// -1 when the puck does not come within 100 ticks and 240 of the net.
float savedir(const actor *goalie, int32_t *side, float *miss);

// The referee's puck pick-up row: played while he holds the puck with his
// catch bit set, at speed 1.0 during a whistle, else 0.7.
void refpickupanim(actor *referee);

// The handlers of the engine's table, by entry.
void stickrowend(animstate *state);       // 36, 37
void goaliepuckevent(animstate *state);   // 38
void goaliecoverend(animstate *state);    // 39
void actionrowend(animstate *state);      // 40
void goalieholdevent(animstate *state);   // 41
void goaliestickevent(animstate *state);  // 42
void goaliesaveend(animstate *state);     // 43
void goaliepokeevent(animstate *state);   // 44
void downrowend(animstate *state);        // 45
void goalieglovevent(animstate *state);   // 46
void goalierecoverend(animstate *state);  // 51
