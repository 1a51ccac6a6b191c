// Pass requests and pass reception.
#include "ai/passes.h"

#include <cmath>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/playutil.h"
#include "ai/setpieces.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/animctlhelp.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "events/evhooks.h"

using namespace playutil;

namespace {

// Runs a pass from request to end on the one shared record that passreq() returns. requestpass and
// requestpasstopoint fill it, settle the kind and target and turn the passer. tplaypass holds the
// passer while the pass is still to leave him, and stateprec brings the receiver to the target.
// passoutcome marks the record taken at a pickup, and stateprec reads that mark before it clears
// the record. A new request overwrites the old one, so whatever is still needed must be read
// first.
bool isplayeractor(const actor *a) { return a != nullptr && a->index < playercount; }

void settarget(int32_t *target, int32_t x, int32_t z) {
  target[0] = x;
  target[1] = z;
  passrequest &p = passreq();
  p.targetx = x;
  p.targetz = z;
}

}  // namespace

// ---- requests -------------------------------------------------------------------------

int32_t requestpass(actor *passer, airequest &order) {
  actor *receiver = order.target;
  if (receiver == nullptr) return order.result = 1;
  passrequest &p = passreq();
  setrequestkind(passer, ak_pass);
  p.kind = order.kind;
  p.receiver = int16_t(receiver->index);
  p.followup = order.modifier;
  p.state = pp_pending;
  // A bank left from an earlier pass would make receiverapproach skip its heading check.
  p.bank = 0;
  p.option = 0;
  p.passer = int16_t(passer->index);
  int32_t target[2] = {receiver->x, receiver->z};
  if (p.kind == pk_special) choosepasskind(passer, receiver, target);
  else if (p.kind == pk_rim) rimpasstest(passer, receiver, target);
  else if (p.kind == pk_bank) bankpasstest(passer, receiver, target);
  else if (p.kind == pk_drop) {
    droppass(passer, receiver);
    return order.result = 0;
  }
  // Not part of the chain above: a rim or bank test that fails changes the kind to pk_receiver,
  // and the direct target still has to be stored.
  if (p.kind == pk_receiver) settarget(target, receiver->x, receiver->z);
  turnanimtoward(passer, target);
  return order.result = 0;
}

// A bank that fits ends the choice before the rim is tried. A failed test leaves pk_receiver in
// the kind, which requestpass then aims at the receiver.
void choosepasskind(actor *passer, actor *receiver, int32_t *target) {
  if (bankpasstest(passer, receiver, target) != 0) return;
  if (!ishuman(passer)) rimpasstest(passer, receiver, target);
  if (passreq().kind == pk_special) passreq().kind = pk_receiver;
}

int32_t rimpasstest(actor *passer, actor *receiver, int32_t *target) {
  passrequest &p = passreq();
  int32_t hw = rink.halfwidth, gl = rink.goalline, bl = rink.blueline;
  int32_t zp = attackz(passer, passer->z), zr = attackz(passer, receiver->z);
  bool fits = iabs(receiver->x) >= hw - 960 && zr <= -bl && zp <= -bl;
  // A passer whose depth is above -goalline must also be within 720 of a side board, across the
  // rink from the receiver.
  if (fits && zp > -gl) {
    fits = iabs(passer->x) >= hw - 720;
    if ((passer->x < 0 && receiver->x < 0) || (passer->x > 0 && receiver->x > 0)) fits = false;
  }
  if (!fits) {
    p.kind = pk_receiver;
    return 0;
  }
  p.kind = pk_rim;
  // Below -goalline the puck goes round the receiver's side, otherwise the passer's own. With the
  // passer at x = -900 and the receiver at 900, that is hw in the first case and -hw in the
  // second.
  int32_t sidex = zp < -gl ? receiver->x : passer->x;
  int32_t x = sidex > 0 ? hw : -hw;
  p.bank = x > 0 ? pl_plusx : pl_minusx;
  int32_t z = passer->z > 0 ? rink.halflength : -rink.halflength;
  p.bank |= z > 0 ? pl_plusz : pl_minusz;
  settarget(target, x, z);
  return 1;
}

int32_t bankpasstest(actor *passer, actor *receiver, int32_t *target) {
  passrequest &p = passreq();
  int32_t hw = rink.halfwidth;
  float edge = float(hw - 720);
  bool fits = int64_t(mstate.gameclock) >= int64_t(aim.bankstamp) + bankpassgap &&
              std::fabs(receiver->fz - passer->fz) > 720.0f;
  int32_t x = 0;
  if (fits) {
    if (receiver->fx > edge && passer->fx > edge) {
      x = hw;
      p.bank = pl_plusz | pl_plusx;
    } else if (receiver->fx < -edge && passer->fx < -edge) {
      x = -hw;
      p.bank = pl_plusz | pl_minusx;
    } else {
      fits = false;
    }
  }
  if (!fits) {
    p.kind = pk_receiver;
    return 0;
  }
  p.kind = pk_bank;
  // The target is on the boards, halfway between the two in z. The shift rounds down: 1000 and
  // 2001 give 1500, -1000 and -2001 give -1501.
  settarget(target, x, int32_t(int64_t(passer->z) + receiver->z) >> 1);
  return 1;
}

void copytargetpoint(const movegoal &from, movegoal &to) { to.point = from.point; }

void pointpasstarget(actor *passer, int32_t *target) {
  // Heading 0 runs along +z and 16384 is a quarter turn, giving x + 100 and an unchanged z. The
  // request's headingword must be set before the call.
  int32_t h = passreq().headingword;
  target[0] = passer->x + roundint(100.0f * sin16(h));
  target[1] = passer->z + roundint(100.0f * cos16(h));
}

int32_t requestpasstopoint(actor *passer, airequest &order) {
  passrequest &p = passreq();
  p.passer = int16_t(passer->index);
  setrequestkind(passer, ak_pass);
  p.state = order.modifier == 1 ? uint16_t(pp_pending | pp_lifted) : uint16_t(pp_pending);
  p.kind = order.kind;
  // No player is addressed: passrequestopen then refuses a return pass, and stateprec turns nobody
  // away for having another index.
  p.receiver = -1;
  p.headingword = order.direction;
  p.followup = 0;
  p.bank = 0;
  p.option = 0;
  int32_t target[2];
  pointpasstarget(passer, target);
  settarget(target, target[0], target[1]);
  turnanimtoward(passer, target);
  setpassobjective(75.0f, int16_t(angleto(passer->x, passer->z, target[0], target[1])));
  return order.result = 0;
}

int32_t passrequestopen(actor *passer, airequest &order) {
  passrequest &p = passreq();
  // The passer himself can ask for a return or withdraw it while an addressed pass is pending. The
  // result is 0 when the order was accepted, else 1, also when a withdrawal finds no mark.
  if ((p.state & pp_pending) != 0 && p.receiver >= 0 && passer != nullptr && p.passer == passer->index) {
    if (order.modifier == 1) {
      p.state |= pp_returnpass;
      return order.result = 0;
    }
    if ((p.state & pp_returnpass) != 0) {
      p.state &= uint16_t(~(pp_returnpass | pp_returnsent));
      return order.result = 0;
    }
  }
  return order.result = 1;
}

void clearpassai() {
  actor *passer = playerat(passreq().passer);
  // Another request may have replaced the pass by now and must survive, so the kind is checked
  // first.
  if (passer != nullptr && requestkind(passer) == ak_pass) setrequestkind(passer, ak_none);
}

void cancelonetimer(actor *a) {
  passreq().state &= uint16_t(~pp_onetimer);
  if (a == nullptr || a->index >= animatedcount) return;
  endonetimerswing(a);
  shothold(a) &= uint8_t(~mh_onetimer);
}

// ---- the receiver ----------------------------------------------------------------------

int32_t receivertiming(actor *a, int32_t *status) {
  const passrequest &p = passreq();
  float dx = float(p.targetx) - a->fx, dz = float(p.targetz) - a->fz;
  // With d = 600, a speed of 20 and 40 ticks left he needs 30 ticks and is in time; at a speed of
  // 10 he needs 60 and is late.
  float d = std::sqrt(dx * dx + dz * dz);
  if (d < 144.0f) {
    *status = 3;
    return 2;
  }
  // Standing still never arrives in time.
  if (a->speed > 0.0f && d / a->speed <= p.ticksleft) {
    *status = 2;
    return 2;
  }
  *status = 1;
  return 1;
}

int32_t receiverapproach(actor *a) {
  const passrequest &p = passreq();
  // A direct pass whose puck is more than 5 heading units off the requested line counts as lost.
  // Rim and bank passes are exempt because the boards turn the puck.
  if (p.bank == 0 && iabs(angledelta(puckactor->heading, p.headingword)) > 5) return 1;
  int32_t status = 1;
  if (receivertiming(a, &status) == 0) return 1;
  int32_t speed = status == 1 ? 2 : status == 2 ? 1 : 0;
  if (!held(a)) {
    movegoal o = pointorder(p.targetx, p.targetz, 2, speed, attackednet(a));
    aisvc.skatetotarget(a, &o);
  }
  clearrequestmark(a);
  // Being late does not lose the pass: late and in time both return 3.
  return status == 3 ? 2 : 3;
}

int32_t passoutcome(actor *taker) {
  passrequest &p = passreq();
  actor *receiver = playerat(p.receiver);
  // Without an addressed receiver, a release by pass and a taker among the players, the taken mark
  // is dropped so that stateprec cannot act on an old one.
  if (receiver == nullptr || possession.releasekind != rk_pass || !isplayeractor(taker)) {
    p.state &= uint16_t(~pp_taken);
    return 0;
  }
  actor *passer = playerat(p.passer);
  bool post = (p.state & pp_posted) == 0 && (p.option & po_silent) == 0;
  if (taker == receiver) {
    p.state |= pp_taken;
    if (post) evpasscomplete(taker, passer);
    return 1;
  }
  // A team-mate who was not addressed still completes the pass for the events, but the result is 0
  // and the mark is cleared, so no return pass follows.
  if (post) {
    if (opponents(taker, receiver))
      evpassintercepted(taker, passer);
    else
      evpasscomplete(taker, passer);
  }
  p.state &= uint16_t(~pp_taken);
  return 0;
}

void notepassoutcome(actor *player) { passoutcome(player); }

int32_t oneshotdecision(actor *receiver) {
  int32_t team = teamof(receiver);
  const matchteam &own = teams[size_t(team)], &opp = teams[size_t(team ^ 1)];
  (void)opp;
  int32_t az = iabs(receiver->z);
  int32_t s = shootingangle(receiver);
  int32_t pp = receiver->homeposition;
  if (own.onice != opp.onice && own.onice == 6 && teamaiof(team).powerplayuser == 1 && pp != 3 && pp != 4)
    return 0;
  bool powerplay2 = tacticpowerplay2(receiver, nullptr) != 0;
  bool attackinghalf = attackspositive(receiver) ? receiver->z > 0 : receiver->z < 0;
  actor *goalie = goalieinnet(team ^ 1);
  if (goalie == nullptr) return 0;
  if (!(az > rink.blueline && az < rink.goalline - 96 && attackinghalf)) return 0;
  int32_t g = goalie->x, n;
  if (receiver->x == g) {
    n = 3;
  } else {
    // A goalie more than 144 off the centre line is shot at without a draw if the angle s is not
    // zero. Otherwise more than 48 off gives n = 2 and less gives 3, so at x = 100 the final draw
    // shoots one time in two.
    if (iabs(g) > 144 && s != 0) return 1;
    n = iabs(g) > 48 ? 2 : 3;
  }
  if (powerplay2) {
    if (pp == 3 || pp == 5) return airand(100) < 25 ? 1 : 0;
    if (pp == 1 || pp == 2) return airand(150) < 25 ? 1 : 0;
    return airand(n) < 25 ? 1 : 0;
  }
  if (s == 0) return 0;
  return airand(n) == 0 ? 1 : 0;
}

void stateprec(actor *a) {
  passrequest &p = passreq();
  actor *returnto = nullptr;
  bool end = false;
  if (puckactor->holder >= 0) {
    if ((p.state & pp_taken) != 0) {
      // The one-timer's wind-up starts now unless it already runs: a running
      // swing takes the puck itself at its next event and goes to the release.
      if ((p.state & pp_onetimer) != 0 && shotword(a) == 0) startflipshot(a);
      if ((p.state & pp_returnpass) != 0) returnto = playerat(p.passer);
    }
    end = true;
  } else if ((p.state & pp_pending) == 0) {
    end = true;
  } else {
    int32_t r = receiverapproach(a);
    if ((p.state & pp_onetimer) != 0) {
      if (r == 2 && shotword(a) == 0)
        startflipshot(a);  // the wind-up, held until the puck comes
      else if (r == 1)
        cancelonetimer(a);
    }
    if (puckactor->holder < 0) {
      // The pass belongs to another player, so this one leaves the state without clearing the
      // request.
      if (p.receiver >= 0 && p.receiver != a->index) {
        popstate(a);
        return;
      }
      if (r == 1) end = true;
    }
    if (!end) {
      if (animlocked(a)) return;
      if (playstopped()) {
        end = true;
      } else {
        // The shooting decision is drawn once per entry; without the flag it would be drawn again
        // each tick and the odds of a shot would climb.
        if (!justentered(a)) return;
        a->flags &= uint8_t(~af_justentered);
        if (puckactor->holder >= 0) return;
        if (teamhashuman(teamof(a))) return;
        if (oneshotdecision(a) == 1 && !held(a)) requestshot(a, 0, 160, 0);
        return;
      }
    }
  }
  if ((p.state & pp_taken) == 0 && shotword(a) != 0) cancelonetimer(a);
  popstate(a);
  // passoutcome reads the request's state and receiver, so it has to run before they are reset
  // below.
  if (playstopped())
    statebasics(a);
  else if (holdspuck(a))
    passoutcome(a);
  p.state = 0;
  clearbreakawaynoted();
  p.receiver = -1;
  // Comes last because requestpass fills the same record: resetting it afterwards would wipe out
  // the return pass.
  if (returnto != nullptr && returnto != a && !held(a)) requestpass(a, returnto, pk_receiver, 0, 0);
}

// ---- the passer -------------------------------------------------------------------------

void tplaypass(actor *a) {
  int32_t row = currentrowof(a);
  releaseframes r = getreleaseframes(row);
  // He waits for his row's release while his pass is still asked for: a
  // pass cancelled on the way (the puck against the boards or a net) never
  // leaves the stick, and waiting for it would keep him standing there.
  bool asked = (passreq().state & pp_pending) != 0;
  if (r.release != 255 && holdspuck(a) && asked) return;
  // In these rows a player in position 0 waits on the request alone, even once the puck has left
  // him.
  if (a->position == 0 && (row == 1536 || row == 1537 || row == 1538) && asked) return;
  a->teamplay = 0;
  a->flags |= af_justentered;
  setrequestkind(a, ak_none);
  passreq().state = 0;
  a->hold = 0;
}

int32_t openiceahead(actor *a, actor *b) {
  if (a == nullptr || b == nullptr || isgoalie(a)) return 0;
  bool computer = !ishuman(a);
  if (computer) {
    if (tacticoffence1(a, nullptr) || tacticpowerplay1(a, nullptr) || tacticpowerplay2(a, nullptr) ||
        tacticpowerplay3(a, nullptr))
      return 0;
    if (breakawayword() != 0) return 0;
  }
  if (a->speed < topspeed() * 0.1666667f) return 0;
  int32_t c = b->puckdist;
  if (c > 1440) return 0;
  int32_t bl = rink.blueline;
  int32_t bz = b->z + b->vz / 1024;
  if (attackspositive(a)) {
    if (computer && !(a->z >= bl && bz >= bl)) return 0;
    // Both must head within 8192, an eighth of a turn, of the attacked end: 0 for +z, 32768 for
    // -z.
    if (iabs(angledelta(a->heading, 0)) > 8192 || iabs(angledelta(b->heading, 0)) > 8192) return 0;
  } else {
    if (computer && !(a->z <= -bl && bz <= -bl)) return 0;
    if (iabs(angledelta(a->heading, 32768)) > 8192 || iabs(angledelta(b->heading, 32768)) > 8192) return 0;
  }
  scanopponents(a);
  const aiactor &s = aiof(a);
  if (computer) {
    // A computer player needs all the octants clear beyond c, a human just the three around his
    // pass heading.
    for (uint32_t d : s.octantoppdist)
      if (d <= uint32_t(c)) return 0;
    return 1;
  }
  // Adding half an octant rounds to the nearest of eight: 0x2FFF gives 1, 0x3000 gives 2, and
  // 0xF000 wraps to 0.
  int32_t o = ((uint16_t(passreq().headingword) + 0x1000) >> 13) & 7;
  // The added 8 keeps the sum from going negative, so the lower neighbour of octant 0 is 7.
  for (int32_t k = -1; k <= 1; k++)
    if (s.octantoppdist[size_t((o + k + 8) & 7)] <= uint32_t(c)) return 0;
  return 1;
}

// ---- the engine's entry points ------------------------------------------------------------

int32_t requestpass(actor *passer, actor *receiver, int32_t kind, int32_t second, int32_t third) {
  airequest order{receiver, int16_t(kind), int16_t(second), int16_t(third)};
  return requestpass(passer, order);
}

int32_t requestpasstopoint(actor *passer, int32_t kind, int32_t second, int32_t third, int16_t angle) {
  airequest order{nullptr, int16_t(kind), int16_t(second), int16_t(third), 0, angle};
  return requestpasstopoint(passer, order);
}

int32_t passrequestopen(actor *a, int32_t second) {
  airequest order{nullptr, 0, int16_t(second)};
  return passrequestopen(a, order);
}
