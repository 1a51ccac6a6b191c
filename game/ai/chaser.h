// The chaser (behaviour state 10) and what it shares with the defensive
// support (state 34): the chase allowance, the placement rules, the support
// of a team-mate carrier and the zone code of the block requests.
#pragma once

#include <cstdint>

struct actor;
struct movegoal;

// The options of the chaser's block requests: 0x10 plus 0x04, 0x02 or 0x01
// for the puck in the team's own, the neutral or the attacked zone.
int32_t chasezonecode(const actor *a);

// The target of a chaser whose team-mate carries the puck under a free play.
void supportcarrier(actor *a);

// ---- shared with the defensive support -------------------------------------------

// A squared distance of the candidate scans: nobody found yet.
constexpr uint32_t chasefar = 0xFFFFFFFFu;

// The puck's position 16 ticks ahead.
int32_t puckx16();
int32_t puckz16();
// The squared distance (32-bit, compared unsigned) from c to the puck's
// position 8 ticks ahead.
uint32_t chasedist(const actor *c);
// The other team has the puck: one of its players holds it, or it is loose
// with that team's clearing shot in flight or a pass to one of its players
// pending.
bool opponentpossession(const actor *a);
// The actor takes the penalty shot or shootout attempt now running.
bool penaltyshooter(const actor *a);
// A pass to a team-mate other than the actor is pending.
bool passtomatepending(const actor *a);
// A team-mate (the actor included) touched the puck last and the team's
// offside is pending.
bool offsidemarked(const actor *a);
// The check decision of the chase: a started check clears the movement kind
// of the actor's action request.
void chasecheck(actor *a);

// The chase allowance in actiontime.  The commitment sets it: 1000 for a
// loose puck under a pending icing, otherwise 300 when the draw allows it.
// best is the squared distance of the scan's best candidate (chasefar
// none), rearmost the rearmost candidate the scan saw (the actor when none).
void chasecommit(actor *a, uint32_t best, const actor *rearmost);
// Counts the allowance down while an opponent holds the puck; true when it
// ran out (the chaser gives up and takes its placement).
bool chasecountdown(actor *a);

// The first step of both placements, the team's systems, under no team play.
// Under a forecheck or neutral defence 1 or 2 a forward takes the forwards'
// place and a defender the defenders', then the check decision runs: true
// when it did.
bool defendingsystemplace(actor *a);
// A short-handed team's forward, with the puck beyond the own blue line,
// takes the forwards' place and the check decision runs: true when it did.
bool shorthandedplace(actor *a);
// The rest of both placements from zp, the target's depth in the actor's
// attack frame: x three quarters of the puck's x 16 ticks ahead, the depth
// rules, the pursuit gate (a skater held back goes to the middle, under
// penalty kill 1 no deeper than 192 from the goal line), then the limits;
// the target goes into order.
void placementtarget(actor *a, int32_t zp, movegoal *order);
// The placement rules of the chaser and the support on a target (x, z' in
// the actor's attack frame): a skater behind a carrier in the slot keeps its
// z, a target beyond the blue line comes back to 240 before it.
void placementdepth(const actor *a, int32_t *zp);
// Then, on the order's rink target: the goal-mouth limit, the opposing
// goalie's limit and a team-mate's clearing shot.
void placementlimits(const actor *a, movegoal *order);
