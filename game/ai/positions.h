// Positions, zones and position swaps of the skaters; the small geometry of
// lanes and cut-off points that the skaters' decisions use.
#pragma once

#include <cstdint>

struct actor;
struct matchteam;
struct movegoal;

// Zone bits (low byte of zoneflags): the zone and exactly one depth bit.
enum : int16_t {
  zf_offensive = 0x01,
  zf_neutral = 0x02,
  zf_defensive = 0x04,
  zf_depthnear = 0x10,
  zf_depthmid = 0x20,
  zf_depthfar = 0x40,
};
// Lateral band (high byte of zoneflags, the second zone byte).
enum : int16_t { zf2_right = 0x01, zf2_middle = 0x02, zf2_left = 0x04 };

// The first zone byte (zone and depth) for attack-frame x', z'.
int32_t zonebyte(int32_t z);
// The second zone byte (lateral band) for attack-frame x'.
int32_t bandbyte(int32_t x);
// Refreshes a skater's lateral band and depth zone flags.
void updatezoneflags(actor *a);
// Gives the actor a playing position, swapping with its holder: the index of
// the actor that played it before (the actor's own when none or it already
// played it, or for the goalie), -1 when a running system fixes the positions.
int32_t takeposition(actor *a, int32_t position);
// The actor playing the other defence position, null none.
actor *defencepartner(actor *a);
// The team's on-ice actor playing p, null none.
actor *findbyplayposition(const matchteam *team, int32_t p);
// The first active actor of the team (0 home, 1 away) in roster position p, null none.
actor *findbyposition(int32_t away, int32_t position);
// The puck carrier's play-position swap as he carries the puck on.
void carrierswap(actor *a);
// Puts the defence pair in order across the ice; 1 when it swapped them.
int32_t defencepairorder(actor *a);
// The team's first skater blocking the puck, null none.
actor *findblocker(int32_t team);
// Skaters on the ice: players less the goalie while he is in.
int32_t teamskaters(const matchteam *team);
int32_t isshorthanded(const matchteam *team);
int32_t haspowerplay(const matchteam *team);
// 1 when the actor may leave the ice for a line change now.
int32_t canchangeline(actor *a);
// 1 when an opponent stands in octant 7, 0 or 1 of the carrier's opponent scan.
int32_t pressuremarked(actor *carrier);

// Segment helpers on float (x, z) pairs.
float distsq(const float *p, const float *q);
// The parameter of p's projection on the line a-b; 0 for a degenerate line.
float segmentparam(const float *a, const float *b, const float *p);
void lerppoint(const float *a, const float *b, float *out, float t);
// 1, with the order's target point set to the foot (rounded), when the other
// actor projects onto the segment from the actor to the point (ends
// included); 0 for a segment of no length.
int32_t cutpoint(const actor *a, const float *point, const actor *other, movegoal *order);
// The projection of a point on a line through the origin along direction:
// the line parameter (-1 when the direction is degenerate, 0 with the start
// as the closest point when the point lies behind it), the closest point of
// the line and the point's distance from it.
float projectonline(const float *point, const float *direction, float *closest, float *offset);
// The point of the segment from-to nearest the actor's integer position,
// limited to the segment and rounded; the fraction of the way (1 when the
// segment is empty).
float interceptpoint(const actor *a, const int32_t *from, const int32_t *to, int32_t *out);
// 1 when the line through a and b passes within tolerance + 192 of the goal
// at the positive end (after the optional mirror and z flip).
int32_t lanenearnet(const actor *a, const actor *b, int32_t tolerance, int32_t flagz, int32_t flagmirror);
