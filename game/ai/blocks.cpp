// Blocking: the block request, the block line and team play 1.
#include "ai/blocks.h"

#include <cmath>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/playutil.h"
#include "ai/shots.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/pass.h"
#include "engine/shoot.h"

using namespace playutil;

namespace {

// Finds a block target, measures the blocker against the line from the puck to it, and either
// starts the block or skates him into the lane. A request fills the shared block record in aim,
// and it must do so before the target is chosen, because the choice reads that record. It also
// stores the request in the actor's own record, from which team play 1 refills aim on each later
// step. Both paths run the same block step, which computes the line before it judges the
// situation, and its return code decides whether the play goes on.
constexpr int32_t blocklimit = 14985;  // clock units a block play lasts at most

bool puckloose() { return puckactor->holder < 0; }
bool shotpending() { return (shotflags & sf_setup) != 0; }
bool passpendingnow() {
  int32_t kind = 0;
  return passpending(&kind) != 0;
}

// The puck lies in the actor's defensive zone.
bool indefensivezone(const actor *a) {
  // The blue line itself counts as inside the zone, since both comparisons include equality.
  int32_t bl = rink.blueline;
  return attackspositive(a) ? puckactor->z <= -bl : puckactor->z >= bl;
}

actor *actorbyindex(int32_t i) { return i >= 0 && i < actorcount ? &actors[size_t(i)] : nullptr; }

// The movement order of a block: to the block point, facing the puck.
int32_t blockmove(actor *a) {
  // A held actor gets no order but still reports 1, so the caller treats him as moving and keeps
  // the play alive.
  if (held(a)) return 1;
  movegoal o = pointorder(roundint(aim.blockx), roundint(aim.blockz), 0, 2, puckactor);
  aisvc.skatetotarget(a, &o);
  return 1;
}

bool facingpuck(const actor *a, int32_t tolerance) {
  int32_t to = angleto(a->x, a->z, puckactor->x, puckactor->z);
  return iabs(angledelta(to, a->facing)) <= tolerance;
}

// Fills the match's block record from the option byte and the kind.
void fillrecord(int32_t kind, int32_t options, const actor *given) {
  aim.blockkind = uint8_t(kind);
  aim.blockfree = uint8_t(options & bo_free);
  aim.blockwide = uint8_t(options & bo_wide);
  aim.blocknow = uint8_t(options & bo_now);
  aim.blocklevel = uint8_t(options & bo_level);
  aim.blockgiven = int8_t(given != nullptr ? given->index : -1);
}

}  // namespace

// The pass lane is tried before the shot lane. A pending pass whose puck state doesn't fit the
// loose and held bits falls through to the shot lane; the given actor counts only while no pass is
// pending.
actor *chooseblocktarget(actor *a) {
  bool loose = puckloose();
  if ((aim.blockkind & bk_passlane) != 0) {
    if (passpendingnow()) {
      if (((aim.blockkind & bk_loose) != 0 && loose) || ((aim.blockkind & bk_held) != 0 && !loose)) {
        actor *r = passreq().receiver >= 0 && passreq().receiver < playercount ? &actors[size_t(passreq().receiver)] : nullptr;
        if (r != nullptr) return r;
      }
    } else if ((aim.blockkind & bk_actor) != 0 && aim.blockgiven >= 0) {
      return actorbyindex(aim.blockgiven);
    }
  }
  if ((aim.blockkind & bk_shotlane) != 0) {
    if (shotpending()) {
      if (((aim.blockkind & bk_loose) != 0 && (loose || aim.blockwide != 0)) ||
          ((aim.blockkind & bk_held) != 0 && !loose))
        return ownnet(a);
    } else if (aim.blockwide != 0 || (aim.blockkind & bk_actor) != 0) {
      // With no shot pending, the net is guarded in advance only on the wide option or the actor
      // bit.
      return ownnet(a);
    }
  }
  return nullptr;
}

void blockline(actor *a, const actor *target) {
  float px = puckactor->fx, pz = puckactor->fz;
  float lx = target->fx - px, lz = target->fz - pz;
  float ll = lx * lx + lz * lz;
  float ax = a->fx - px, az = a->fz - pz;
  // The puck on its target: a line of no length, its foot point the puck.
  float t = ll > 0.0f ? (ax * lx + az * lz) / ll : 0.0f;
  float fx = px + lx * t, fz = pz + lz * t;
  // Distance and fraction are kept unclamped for the situation test; only the block point is
  // pulled inward. With the puck at (0, 0), the target at (0, 1000) and the blocker at (30, 50), t
  // is 0.05 and the distance 30, but the block point uses 0.15 and lies at (0, 150).
  aim.blockdist = roundint(std::hypot(a->fx - fx, a->fz - fz));
  aim.blockt = t;
  float along = t < 0.1f ? 0.15f : t > 0.85f ? 0.8f : t;
  aim.blockx = px + lx * along;
  aim.blockz = pz + lz * along;
}

uint8_t blocksituation(actor *a, const actor *target) {
  float t = aim.blockt;
  bool loose = puckloose();
  // A fraction outside 0 to 1 rules out the block only for a loose puck. With a held puck the
  // blocker can still get into the lane, so the code goes on and rates him bc_edge at best.
  if ((t < 0.0f || t > 1.0f) && loose) return bc_beyond;
  if (aim.blockdist > 240) return bc_none;
  bool facing;
  if (loose) {
    // Angles take 65536 to a full turn, so adding 0x8000 reverses the puck's heading. The blocker
    // must look against its travel within 2730, about 15 degrees.
    int32_t against = int32_t(puckactor->heading) + 0x8000;
    facing = iabs(angledelta(a->facing, against)) <= 2730;
  } else {
    int32_t to = angleto(a->x, a->z, target->x, target->z);
    facing = iabs(angledelta(to, a->facing)) <= 2730;
  }
  if (!facing) return bc_none;
  uint8_t code = aim.blockdist < 48 ? bc_onlane : aim.blockdist < 240 ? bc_near : bc_edge;
  // Being close to the line isn't enough near its ends: at distance 30 with t at 0.9 the code
  // drops from bc_onlane to bc_edge.
  if ((code == bc_onlane || code == bc_near) && !(t >= 0.1f && t < 0.85f)) code = bc_edge;
  return code;
}

void startblock(actor *a, const actor *target) {
  if (target != nullptr) {
    int32_t from[2] = {puckactor->x, puckactor->z};
    // The distance passed on runs from the blocker to the target, not from the puck.
    startblockanim(a, from, roundint(std::hypot(target->fx - a->fx, target->fz - a->fz)));
  } else {
    startblockanim(a, nullptr, 0);
  }
  setrequestkind(a, ak_block);
}

int32_t blockstep(actor *a, const actor *target) {
  // bo_now is one of the bits of bo_level, so a request with bo_now set never leaves here.
  if (aim.blocklevel == 0) return 5;
  blockline(a, target);
  if (aim.blocknow != 0) {
    // An immediate block skips the situation test and needs only the puck within 8192, an eighth
    // of a turn, of the blocker's facing; until then he keeps moving.
    if (facingpuck(a, 8192)) {
      startblock(a, target);
      return 2;
    }
    return blockmove(a);
  }
  uint8_t code = blocksituation(a, target);
  aim.blockcode = code;
  if (code == bc_beyond) return 4;
  if (code == bc_none) return aim.blockfree != 0 ? blockmove(a) : 4;
  bool loose = puckloose();
  int32_t fallback = 4;
  if (aim.blockfree != 0) {
    // Against a held puck a free blocker commits only when he is on the lane; from any other
    // situation he keeps skating to the block point.
    if (!loose) {
      if (code == bc_onlane) {
        startblock(a, target);
        return 2;
      }
      return blockmove(a);
    }
    fallback = 3;
  }
  if ((aim.blockkind & bk_loose) != 0 && loose) {
    // The codes grow as the position gets worse, so the level is the worst one accepted. Level 2
    // blocks from bc_onlane (1) and bc_near (2) but not from bc_edge (4).
    if (code <= aim.blocklevel) {
      startblock(a, target);
      return 2;
    }
    if (aim.blockfree != 0) return blockmove(a);
  }
  if ((aim.blockkind & bk_loose) != 0 && !loose && aim.blockwide != 0) return blockmove(a);
  if (aim.blockfree != 0) return blockmove(a);
  return fallback;
}

int32_t requestblockpuck(actor *a, airequest &order) {
  if (!indefensivezone(a)) return order.result = br_impossible;
  fillrecord(order.kind, order.options, order.target);
  aiactor &ai = aiof(a);
  ai.blockoptions = uint8_t(order.options);
  ai.blockholder = puckactor->holder;
  ai.blockkind = uint8_t(order.kind);
  ai.blocktime = getgameclock();
  // The target is fixed here for the whole play; later steps look it up by index and don't choose
  // again.
  actor *target = chooseblocktarget(a);
  ai.blocktarget = int8_t(target != nullptr ? target->index : -1);
  aim.blocktargetactor = ai.blocktarget;
  if (target == nullptr) {
    // With no target an immediate request still blocks on the spot, without a line and without
    // starting team play 1.
    if (aim.blocknow != 0) {
      startblock(a, nullptr);
      return order.result = br_blocking;
    }
    return order.result = br_impossible;
  }
  int32_t r = blockstep(a, target);
  if (aim.blocklevel == 0) return order.result = br_nolevel;
  // Only a moving blocker needs team play 1 to carry on; a block already started answers
  // br_blocking without it.
  if (r == 1) {
    a->hold = 2;
    a->teamplay = 1;
    return order.result = br_blocking;
  }
  return order.result = r == 2 ? br_blocking : br_nothing;
}

int32_t requestblockpuck(actor *a, int32_t kind, int32_t options) {
  airequest order;
  order.kind = int16_t(kind);
  order.options = int16_t(options);
  return requestblockpuck(a, order);
}

void tplayblockpuck(actor *a) {
  a->hold = 0;
  aiactor &ai = aiof(a);
  actor *h = puckholder();
  bool end = false;
  // A request made on a loose puck stored a negative holder, so any pick-up ends the play, as does
  // a change of carrier.
  if (h != nullptr && (h->index != ai.blockholder || teamof(h) == teamof(a))) end = true;
  if (getgameclock() - ai.blocktime > blocklimit) end = true;
  if (!indefensivezone(a)) end = true;
  if (h == nullptr && !shotpending() && !passpendingnow()) end = true;
  actor *target = actorbyindex(ai.blocktarget);
  if (end || target == nullptr) {
    endteamplay(a);
    return;
  }
  // No given actor is needed here, because the target comes from the stored index.
  fillrecord(ai.blockkind, ai.blockoptions, nullptr);
  aim.blocktargetactor = ai.blocktarget;
  int32_t r = blockstep(a, target);
  // A started block and a step with nothing to do both end the play; a moving one keeps it for the
  // next step.
  if (r == 2 || r == 4)
    endteamplay(a);
  else
    a->hold = 3;
}
