// Lanes, threats and the net's openings: the opponent scan around a skater,
// who cuts a lane, and how open a net is from the puck.
#pragma once

#include <cstdint>

struct actor;

// The holder's team-mate nearest the net the holder attacks, skating that
// way and able to play; null none or when that is the holder himself.
actor *slotmate();
// The opponent of the actor best placed to cut the line from the target to
// the puck (flag set: chasers count too); null none.
actor *lanecutter(actor *a, actor *target, int32_t flag);
actor *shotlanecutter(actor *a, int32_t flag);
// The distance of the nearest opponent outside the rear octants; fills the
// actor's octant fields once a tick.
uint32_t scanopponents(actor *a);
// Lists the opponents within 1440 (flag set: not behind) in team order into
// the octant fields; their count.
int32_t listopponents(actor *a, int32_t flag);
// 1 when b is active, no farther from the puck than a and, seen from the
// puck, within tolerance of lanedirection.
int32_t laneblocker(actor *a, actor *b, int32_t tolerance);
void setlanedirection(int32_t angle);
// The best opening 0..100 of the team's own net from the puck, and its aim code.
int32_t netaimpoint(int32_t team, int32_t *code);
// How open the aim point of the code is against the goalie for a puck at
// (x, z): 0..100.
int32_t aimopening(actor *goalie, int32_t code, int32_t x, int32_t z);
