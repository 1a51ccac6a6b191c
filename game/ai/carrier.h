// The puck carrier: its state, the drive to the net, the cut into the slot,
// the line-change test, and the decisions what to do with the puck.
#pragma once

#include <cstdint>

struct actor;
struct movegoal;

// Reset at the start of every tick: the pass search's hand-over and its receiver.
extern int32_t passsearchflag;
extern int32_t chosenreceiver;

// Each tick for the puck holder: marks the special moves that fit him.
void carrierdecision(actor *carrier);

// 1 when it sent the carrier to the net.
int32_t drivetonet(actor *carrier);
// Fills a target near the attacked goal.
void slotcut(actor *a, movegoal *order);
// The default attack point of the carrier's play position (rink coordinates).
void carrierattackpoint(const actor *a, int32_t *point);
// The carrier's octant (attack frame) toward the net it attacks.
int32_t netoctant(const actor *a);

// The decisions of the carrier (nonzero when something was asked, and for
// shootdecision also when the carrier should simply skate on).
int32_t shootdecision(actor *carrier);
int32_t passdecision(actor *carrier);
int32_t passsearch(actor *carrier);
// The team has held the puck in its zone long enough (or trails and hurries).
int32_t shootclock(actor *carrier);
// The net lane is open with no one close in front.
int32_t openlane(actor *carrier);
// The net-opening threshold of a shot without a shooting angle, by aggression 1..5.
int32_t netopeningthreshold(int32_t aggression2);
