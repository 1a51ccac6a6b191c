// Blocking: a defender moves into the lane between the puck and a pass
// receiver or his own net, and blocks when the puck comes (team play 1).
#pragma once

#include <cstdint>

#include "ai/requests.h"

struct actor;

// What to block (the request's kind).
enum : uint8_t {
  bk_passlane = 0x01,
  bk_shotlane = 0x02,
  bk_loose = 0x04,
  bk_held = 0x08,
  bk_actor = 0x10,
};
// The option byte.
enum : uint8_t { bo_level = 0x0F, bo_now = 0x08, bo_free = 0x10, bo_wide = 0x20 };

// The situation of the blocker on the line from the puck to the target.
enum : uint8_t { bc_onlane = 1, bc_near = 2, bc_edge = 4, bc_beyond = 8, bc_none = 0x10 };

// The answers of requestblockpuck.
enum : int16_t { br_impossible = 1, br_nolevel = 2, br_nothing = 3, br_blocking = 4 };

// The block request (order target: the given actor, kind: what to block,
// options: the option byte); 1 impossible, 2 no block level, 3 nothing to do
// now, 4 blocking (moving into the lane under team play 1, or blocking).
int32_t requestblockpuck(actor *a, airequest &order);
// The target of the block: the pass receiver or the own net, null for none.
actor *chooseblocktarget(actor *a);
// The blocker's distance from the line puck-target, the fraction along it and the block point.
void blockline(actor *a, const actor *target);
// The blocker's situation code on the line.
uint8_t blocksituation(actor *a, const actor *target);
// One block step: 1 moving, 2 block started, 3 or 4 nothing, 5 no level.
int32_t blockstep(actor *a, const actor *target);
// The block row toward the target (its distance picks the speed); action kind 6.
void startblock(actor *a, const actor *target);
