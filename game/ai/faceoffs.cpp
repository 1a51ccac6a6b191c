// Faceoffs: the line-up at the dot, the players' three faceoff states, the
// centres' swings with their key frames, the draw and the outlet pass, and
// the faceoff violation of a human centre who swings too early.
#include "ai/faceoffs.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/playutil.h"
#include "ai/refstates.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/animevt.h"
#include "engine/animrows.h"
#include "engine/checks.h"
#include "engine/flow.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/pass.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "present/scene.h"

using playutil::angleto;

// clang-format off
const std::array<formationremap, 21> formationremaps = {{
    // Four players at an end-zone dot.
    {4, fr_endzone, 1, 4, 5}, {4, fr_endzone, 1, 3, 1}, {4, fr_endzone, 1, 5, 2},
    {4, fr_endzone, fr_notplus, 5, 1}, {4, fr_endzone, fr_notplus, 3, 5}, {4, fr_endzone, fr_notplus, 4, 2},
    // Five players: the left wing takes the right wing's place on side -1.
    {5, fr_anyzone, -1, 1, 2},
    // Six players at the own dot: a defender wide and one in the slot.
    {6, -1, -1, 5, 4}, {6, -1, -1, 4, 7}, {6, -1, -1, 3, 5},
    {6, -1, fr_notminus, 5, 3}, {6, -1, fr_notminus, 3, 6}, {6, -1, fr_notminus, 4, 5},
    // Six players at the attacked dot.
    {6, 1, 1, 5, 8}, {6, 1, 1, 2, 6}, {6, 1, 1, 4, 2}, {6, 1, 1, 3, 5},
    {6, 1, fr_notplus, 5, 9}, {6, 1, fr_notplus, 1, 7}, {6, 1, fr_notplus, 3, 1}, {6, 1, fr_notplus, 4, 5},
}};
// clang-format on

namespace {

// The movement goal's deflection-ready bit.
constexpr uint8_t of_deflectready = 0x02;
// The motion record's hold bit (the first bit of its second flag byte).
constexpr uint32_t mf_holdbit = mf_setpiece;
constexpr uint32_t mf_slidebit = mf_slide1;
// The flags2 bits the line-up clears and the walk-up sets.
constexpr uint8_t af2_walkup = 0x20;
constexpr uint8_t af2_clearedbyfaceoff = 0x80;

// Gives null for a missing state or an owner index outside 0 to animatedcount - 1; swinghandler
// returns at once when the centre comes back null.
actor *ownerofstate(const animstate *s) {
  if (s == nullptr || s->owner < 0 || s->owner >= animatedcount) return nullptr;
  return &actors[size_t(s->owner)];
}

// The arrival mark and the facing target of the actor's running request.
void setarrival(actor *a, int32_t angle) {
  // A steer index out of range means there is no request record to edit, so the call does nothing.
  // Callers therefore send the point order first and set the arrival facing afterwards.
  if (a->steer < 0 || a->steer >= animatedcount) return;
  steerfields s = loadsteer(a);
  s.flags0 |= rm_arrival;
  s.facingangle = int16_t(angle);
  storesteer(a, s);
}

// The running request's targets become the point.
void setrequesttarget(actor *a, int32_t x, int32_t z) {
  if (a->steer < 0 || a->steer >= animatedcount) return;
  steerfields s = loadsteer(a);
  s.targetx = s.steerx = x;
  s.targetz = s.steerz = z;
  storesteer(a, s);
}

// Sends a kind-1 order unless the actor is held (then the result is -1).
void sendpointorder(actor *a, int32_t x, int32_t z, int32_t precision, int32_t speedclass) {
  // The movement goal is built on the stack for each call. A held actor gets no order at all, and
  // the caller is not told.
  movegoal o = playutil::pointorder(x, z, precision, speedclass, getplaytarget(a));
  o.sub = 3;
  if (held(a)) {
    o.result = -1;
    return;
  }
  aisvc.skatetotarget(a, &o);
}

// Integer, float and previous positions are written together, so the jump leaves no difference
// between the last position and the current one. Height is left alone; the nets have theirs set
// separately.
void placeat(actor *a, int32_t x, int32_t z) {
  a->x = x;
  a->z = z;
  a->fx = float(x);
  a->fz = float(z);
  a->prevfx = a->fx;
  a->prevfz = a->fz;
}

// Angles are 16-bit with 0x10000 as a full turn, so the two results are exactly half a turn apart.
int32_t facinghome(const actor *a) { return attackspositive(a) ? 0 : 0x8000; }

bool specialfaceoff() {
  int32_t fs = flowstatenow();
  return gamekind() == gk_shootout || mstate.period == shootoutperiod || fs == fs_penshotlineup || fs == fs_penshot;
}

actor *teamcentre(int32_t team) { return findbyposition(team & 1, 4); }

}  // namespace

// This reads pf_stopped in the match state, which is separate from ff_playstopped in the flow
// flags. faceoffsetup sets both and faceoffdone clears both, but replacecentre clears only the
// flow flag, so the two can differ.
bool whistleset() { return (mstate.playflags[0] & pf_stopped) != 0; }
bool contactenabled() { return (mstate.playflags[2] & pf2_contactenabled) != 0; }
void setcontactenabled(bool on) {
  if (on)
    mstate.playflags[2] |= pf2_contactenabled;
  else
    mstate.playflags[2] &= uint8_t(~pf2_contactenabled);
}
// Returned by reference: callers set and clear bits straight through it.
uint8_t &flowflags() { return ruleflags(); }

// ---- set-up ----------------------------------------------------------------------

void faceoffreset() {
  // -1 means that nobody has won yet. swingframe holds the contest only while this is negative, so
  // one faceoff is drawn once; without the reset the next one would have no contest.
  aim.faceoffwinner = -1;
  setcontactenabled(false);
  aim.earlyswings = {0, 0};
}

void faceoffstart() { faceoffreset(); }

// One active player without mf_inplace is enough for 0. Inactive actors and those with a negative
// position are skipped, and if nobody is left to count the answer is also 0, so an empty rink is
// never reported as ready.
int32_t allinplace() {
  int32_t n = 0;
  for (int32_t i = 0; i < playercount; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0 || a.position < 0) continue;
    if ((actormotion(&a).flags & mf_inplace) == 0) return 0;
    n++;
  }
  return n > 0 ? 1 : 0;
}

void faceoffsetup() {
  const int32_t spotx = faceoffspotx(), spotz = faceoffspotz();
  const bool penaltyshot = mstate.penaltyshot != 0;
  actor &p = *puckactor;
  // 1. The play is reset.
  setcontactenabled(false);
  setbreakawayword(0);
  clearbreakawaynoted();
  arenasetlight(0, 0);
  arenasetlight(1, 0);
  clearglass();
  clearshottravelling();
  icingstate() = 0;
  passreq().receiver = -1;
  aim.celebrationscorer = -1;
  aim.scrumpoint = {0, 0};
  // Only pf_endsswitched survives from the old byte; every other flag in it is dropped before
  // pf_stopped is set. The flag must be set before the players are placed, because faceoffspot
  // asks whistleset() for the goalies.
  mstate.playflags[0] = uint8_t((mstate.playflags[0] & pf_endsswitched) | pf_stopped);
  flowflags() |= ff_playstopped;
  flowflags() &= uint8_t(~ff_delayedoffside);
  setplayspot(spotx, spotz);
  hslots.handovertime = {-1, -1};
  // 2. The puck in the referee's hand above the dot.
  if (!penaltyshot) {
    // While the referee is the holder no draw can happen, since swingframe wants a free puck below
    // 24. The height of 192 also keeps statefaceoffpl from treating the puck as low.
    p.holder = int8_t(refindex);
    p.fx = float(spotx);
    p.fy = 192.0f;
    p.fz = float(spotz);
    p.prevfx = p.fx;
    p.prevfy = p.fy;
    p.prevfz = p.fz;
  }
  // 3. The puck and both nets stop; the nets go back on their goal lines.
  for (actor *a : {puckactor, net14actor, net15actor}) {
    a->fvx = a->fvy = a->fvz = 0.0f;
    a->vx = a->vy = a->vz = 0;
    a->speed = 0.0f;
  }
  stopmotion(puckactor);
  syncactorpos(puckactor);
  for (actor *net : {net15actor, net14actor}) {
    // The nets mirror each other: net15 stands at +goalline facing 0x8000 and net14 at -goalline
    // facing 0, so each looks towards centre ice.
    int32_t z = net == net15actor ? rink.goalline : -rink.goalline;
    placeat(net, 0, z);
    net->y = 0;
    net->fy = 0.0f;
    net->facing = int16_t(net == net15actor ? 0x8000 : 0);
    net->heading = net->facing;
  }
  // 4. The players at their places.
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    // The range test on figure must come first, because the index goes straight into rosterstatus.
    // A player marked rs_out is passed over entirely and keeps his position and states.
    if (a.figure >= 0 && a.figure < 41 && mstate.rosterstatus[size_t(a.figure)] == rs_out) continue;
    a.flags2 &= uint8_t(~af2_clearedbyfaceoff);
    a.hold = 0;
    if (a.figure >= 0) {
      setfaceexpr(a.figure, 0);
      setfacealt(a.figure, 0);
      setfaceeyes(a.figure, 0);
    }
    if (a.position < 0) continue;
    // A player still walking up leaves that state first; otherwise it would stay on the stack
    // beneath the faceoff state and resume after the draw.
    if (currentstate(&a) == bs_gotofo) popstate(&a);
    if (a.position == 4) {
      // The order of the pushes matters: bs_faceoffpl goes on top, so when the draw is over and it
      // is popped, the centre carries on in bs_nearest.
      pushstate(&a, bs_nearest);
      pushstate(&a, bs_faceoffpl);
    } else if (a.position > 0) {
      pushstate(&a, bs_faceoff);
    }
    clearanimlocked(&a);
    int32_t out[2] = {0, 0};
    // faceoffspot both works out the place and, for an ordinary skater, sends the order to skate
    // there. placeat then moves him at once, so the order only has to hold him on the spot.
    faceoffspot(&a, out);
    placeat(&a, out[0], out[1]);
    if (specialfaceoff()) {
      setarrival(&a, facinghome(&a));
      a.facing = int16_t(facinghome(&a));
      if (!held(&a)) sendpointorder(&a, out[0], out[1], 3, 1);
      setrequesttarget(&a, out[0], out[1]);
    } else {
      faceoffstance(&a);
    }
    a.flags &= uint8_t(~af_absent);
    a.flags2 &= uint8_t(~(af2_outofplay | af2_walkup));
  }
  // 5. The referee with the puck beside the dot.
  if (!penaltyshot && !(gamekind() == gk_shootout || mstate.period == shootoutperiod)) {
    clearfaceoffflags();
    aim.goalieflags = {0, 0};
    actor *r = refereeactor;
    // The referee stands 144 units beyond the dot, on the side away from the rink's middle. A dot
    // at x = 0 counts as the negative side: he stands at -144 and faces 0x4000, while a dot at x =
    // 600 puts him at 744 facing 0xC000.
    int32_t rx = spotx >= 1 ? spotx + 144 : spotx - 144;
    placeat(r, rx, spotz);
    if (!held(r)) sendpointorder(r, rx, spotz, 3, 1);
    int32_t face = spotx < 1 ? 0x4000 : 0xC000;
    setarrival(r, face);
    setrequesttarget(r, rx, spotz);
    if (!animlocked(r)) faceoffstance(r);
    p.holder = int8_t(refindex);
    puckhide();
    // The goalies look at this state too: until it is set, faceoffspot sends them to their nets,
    // which is why it comes after the loop over the players.
    setstate(r, bs_rfaceoff);
    resetcontrolled();
    evfaceoffdraw(teamcentre(0), teamcentre(1));
  } else {
    resetcontrolled();
  }
}

// Turns a position into a row of faceoffformation, then lets formationremaps replace it according
// to the players on the ice, zone and side. The first matching remap wins, so table order counts;
// with no match the position's own entry stands.
int32_t formationentry(const actor *a) {
  int32_t entry;
  switch (a->position) {
    case 4: entry = 0; break;
    case 3: entry = 1; break;
    case 5: entry = 2; break;
    case 1: entry = 3; break;
    case 2: entry = 4; break;
    default: entry = 5; break;
  }
  const int32_t B = rink.blueline;
  // Dot coordinates are taken relative to the team's attack, so one table serves both ends. A dot
  // exactly on the blue line is zone 0, and x = 0 is side 0, which satisfies both fr_notplus and
  // fr_notminus.
  int32_t z = attackz(a, faceoffspotz()), x = attackx(a, faceoffspotx());
  int32_t zone = z > B ? 1 : (z < -B ? -1 : 0);
  int32_t side = x > 0 ? 1 : (x < 0 ? -1 : 0);
  int32_t players = actorteam(a).onice;
  for (const formationremap &m : formationremaps) {
    if (m.players != players || m.from != entry) continue;
    bool zoneok = m.zone == fr_anyzone || (m.zone == fr_endzone ? zone != 0 : zone == m.zone);
    bool sideok = m.side == fr_notplus ? side != 1 : (m.side == fr_notminus ? side != -1 : side == m.side);
    if (zoneok && sideok) return m.to;
  }
  return entry;
}

void faceoffspot(actor *a, int32_t *out) {
  const int32_t spotx = faceoffspotx(), spotz = faceoffspotz();
  // 1. The skaters of a penalty shot or a shootout gather at centre ice.
  if (!isgoalie(a) && (mstate.penaltyshot != 0 || specialfaceoff())) {
    // No order is sent on this path. faceoffsetup sends its own; in stategotofo a skater without a
    // running request therefore counts as arrived in the same call.
    out[0] = out[1] = 0;
    return;
  }
  // 2. The goalie in front of his net while the referee is not at the dot.
  if (isgoalie(a)) {
    out[0] = a->x;
    out[1] = a->z;
    // While play is stopped and the referee is not yet in bs_rfaceoff, or the puck's action time
    // is above 90, the goalie goes to a point 144 units in front of his goal line. Otherwise he
    // follows the puck through goalieposition.
    if (whistleset() && (currentstate(refereeactor) != bs_rfaceoff || aiof(puckactor).actiontime > 90)) {
      int32_t g = rink.goalline - 144;
      out[0] = 0;
      out[1] = attackspositive(a) ? -g : g;
      sendpointorder(a, out[0], out[1], 3, 2);
      setarrival(a, facinghome(a));
    } else {
      goalieposition(a, puckactor->x, puckactor->z);
      // The place is read back from the request that goalieposition left. Without a running
      // request the output stays at his present position, so placeat in the set-up does not move
      // him.
      if (a->steer >= 0 && a->steer < animatedcount && playutil::requestkind(a) != 0) {
        steerfields s = loadsteer(a);
        out[0] = s.targetx;
        out[1] = s.targetz;
      }
    }
    return;
  }
  // 3.-4. A skater's place in the formation.
  const auto &off = faceoffformation[size_t(formationentry(a))];
  // Both offsets change sign for the other team, which turns the formation half a turn about the
  // dot. With the dot at (600, 1000) and offsets (60, -200), one team's player stands at (660,
  // 800) and his opposite number at (540, 1200).
  int32_t sign = attackspositive(a) ? 1 : -1;
  out[0] = spotx + sign * off[0];
  out[1] = spotz + sign * off[1];
  sendpointorder(a, out[0], out[1], 3, 1);
  setarrival(a, angleto(out[0], out[1], spotx, spotz));
}

// ---- the violation ------------------------------------------------------------------

int32_t faceoffviolation(int32_t team) {
  if (!playstopped()) return 0;
  actor *c = teamcentre(team);
  if (c == nullptr) return 0;
  replacecentre(c);
  return 1;
}

// The comparison is strict, so among equal ratings the lowest index wins. Each team owns six
// consecutive actors (team 1 has 6 to 11). Null comes back when no active mate has a position
// above 0.
actor *bestfaceoffmate(actor *centre) {
  actor *best = nullptr;
  int32_t top = -1;
  int32_t first = teamof(centre) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (&m == centre || m.active == 0 || m.position <= 0) continue;
    int32_t r = getmodelrating(&m, 14);
    if (r > top) {
      top = r;
      best = &m;
    }
  }
  return best;
}

void replacecentre(actor *centre) {
  // While this mark is set, faceoffswing skips the early-swing test, so the replacement centre
  // cannot cause another violation. It is cleared when a draw winner takes the puck.
  aim.violationmark = 1;
  faceoffstatus() = 1;
  checkinfraction(centre, 14, 0);
  actor *r = bestfaceoffmate(centre);
  if (r != nullptr) {
    // The two players trade positions, so teamcentre finds the new man from here on. Without a
    // suitable mate the centre keeps position 4, but the team still lines up again.
    centre->position = r->position;
    r->position = 4;
  }
  int32_t first = teamof(centre) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (m.active == 0 || m.position <= 0) continue;
    setstate(&m, bs_gotofo);
    clearanimlocked(&m);
    // Clearing the mark makes allinplace report 0 until each of these players has finished his
    // walk-up again.
    actormotion(&m).flags &= ~mf_inplace;
  }
  flowflags() &= uint8_t(~ff_playstopped);
  evgoaliepulledcue(centre);
}

// ---- the players' states ---------------------------------------------------------------

void stategotofo(actor *a) {
  if (animlocked(a)) return;
  // A player who still has the puck gives it up before he lines up.
  if (holdspuck(a)) {
    puckactor->holder = -1;
    a->countdown = 10;
    actormotion(a).flags |= mf_holdbit;
  }
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    objectiveflags(a) &= uint8_t(~of_deflectready);
    a->flags2 |= af2_walkup;
    if (penshotshooter() == int8_t(a->index) && mstate.penaltyshot != 0) {
      actor *t = getplaytarget(a);
      if (t != nullptr) sendpointorder(a, t->x, t->z, 3, 1);
      setarrival(a, facinghome(a));
      a->flags2 |= af2_outofplay;
    } else {
      int32_t out[2];
      faceoffspot(a, out);
    }
    if (isgoalie(a)) clearcovermarks(a);
  }
  if (isgoalie(a)) goaliestatus(a);
  // No running request means the walk is finished. The player marks himself in place for
  // allinplace and returns to the state below this one.
  if (playutil::requestkind(a) == 0) {
    aiof(a).actiontime = -100;
    actormotion(a).flags |= mf_inplace;
    popstate(a);
  }
}

void statefaceoff(actor *a) {
  if (animlocked(a)) return;
  // Both conditions are needed: faceoffdone clears the stop, but contact is only enabled at the
  // winner's release. Until then the skaters hold their places, even with the puck already free.
  if ((flowflags() & ff_playstopped) == 0 && contactenabled()) {
    int32_t row = playutil::currentrowof(a);
    if (row != 3 && row != 109) nextactionanim(a);
    actormotion(a).flags &= ~(mf_inplace | mf_slidebit);
    popstate(a);
    return;
  }
  int32_t out[2];
  // The place is worked out and ordered again on each pass, so a player who has drifted is sent
  // back.
  faceoffspot(a, out);
  int32_t row = playutil::currentrowof(a);
  if (row == 3 || row == 109) {
    // Only a player coasting in row 3 or 109 may fidget: a roll of 0, 1 or 2 out of 40 plays row
    // 525, 526 or 527.
    int32_t r = aisvc.gamerand(40);
    if (r < 3) aisvc.playfigureanim(a, 525 + r, 0, 1.0f, -1, 0, 0);
  }
}

void statefaceoffpl(actor *a) {
  // Unlike in statefaceoff, this test comes before the animation lock, so a centre in the middle
  // of a swing can still leave the state once the draw is decided.
  if ((flowflags() & ff_playstopped) == 0 && contactenabled()) {
    a->countdown = 20;
    popstate(a);
    return;
  }
  if (animlocked(a)) return;
  int32_t &countdown = aiof(a).decisiontimer;
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    countdown = teamof(a) == 0 ? 40 : aisvc.gamerand(10) + 30;
    faceoffstance(a);
    return;
  }
  const bool low = puckactor->fy < 12.0f;
  airequest order{};
  // Octant 4 or 0 points opposite to the way facinghome turns the centre, so the default draw goes
  // back. swingrow maps both cases to relative octant 4, hence row 529, for either hand.
  order.modifier = int16_t(attackspositive(a) ? 4 : 0);
  if (!ishuman(a)) {
    // The timer runs twice as fast once the puck is low. From 40 the swing comes on the 41st pass
    // with a high puck, or on the 21st with a low one; a fresh, shorter wait then follows.
    countdown -= low ? 2 : 1;
    if (countdown < 0) {
      countdown = aisvc.gamerand(10) + 10;
      faceoffswing(a, &order);
    }
  } else {
    // A human's timer starts positive and is set to -20 on the next pass. It then climbs by one
    // for each pass with the puck below 12, so after 20 such passes it reaches 0 and the swing is
    // made for him. One more low pass takes it to 1 and back to -20.
    if (low) countdown++;
    if (countdown > 0)
      countdown = -20;
    else if (countdown == 0)
      faceoffswing(a, &order);
  }
}

// ---- the swing ---------------------------------------------------------------------

namespace {

// The loser's follow-up: free again, ready to deflect, the next animation.
void swingfollowup(actor *c) {
  clearanimlocked(c);
  objectiveflags(c) |= of_deflectready;
  nextactionanim(c);
}

}  // namespace

// Returns 0 when a swing starts and 1 when it is refused, either by a violation or because the
// centre's animation is locked; order->result carries the same value. Early attempts are counted
// before the lock is tested, so repeated attempts during a running swing count too.
int32_t faceoffswing(actor *centre, airequest *order) {
  const int32_t team = teamof(centre);
  if (aim.violationmark == 0 && ishuman(centre) && whistleset() && (flowflags() & ff_dropping) == 0 &&
      skilllevel() >= 2) {
    uint8_t &count = aim.earlyswings[size_t(team)];
    // Stopping at 255 keeps the 8-bit count from wrapping to 0, which would give the centre his
    // free attempts again.
    if (count < 255) count++;
    if (count > 4) {
      // The first four early swings cost nothing. From the fifth the roll is out of 400: a rating
      // of 80 gives a chance of 80, and at skill level 3 it becomes 80 + 5 * 5 = 105, growing with
      // each further attempt.
      int32_t chance = getmodelrating(centre, 10);
      if (skilllevel() == 3) chance += 5 * count;
      if (aisvc.gamerand(400) < chance) {
        faceoffviolation(team);
        order->result = 1;
        return 1;
      }
    }
  }
  if (animlocked(centre)) {
    order->result = 1;
    return 1;
  }
  // Must be stored before swingstart, which reads it to choose the row; faceoffoutlet reads it
  // again later to aim the pass.
  aim.swingdirection[size_t(team)] = uint8_t(order->modifier & 7);
  swingstart(centre);
  order->result = 0;
  return 0;
}

int32_t requestfaceoffdraw(actor *centre, int32_t direction) {
  if (centre == nullptr) return 1;
  airequest order{};
  order.modifier = int16_t(direction);
  return faceoffswing(centre, &order);
}

// The octant is turned half round for a team attacking the other way, then mirrored for a
// left-handed centre. Octant 3 for a right-hander attacking positive is row 527; for a left-hander
// it becomes 8 - 3 = 5, row 528.
int32_t swingrow(const actor *centre, int32_t octant) {
  int32_t rel = octant & 7;
  if (!attackspositive(centre)) rel = (rel + 4) & 7;
  if (ctlhelp::lefthanded(centre)) rel = (8 - rel) & 7;
  switch (rel) {
    case 4: return 529;
    case 3: return 527;
    case 5: return 528;
    case 6:
    case 7: return 540;
    default: return 539;
  }
}

void swingstart(actor *centre) {
  int32_t row = swingrow(centre, aim.swingdirection[size_t(teamof(centre))]);
  // Without the animation controller (no animation data) the swing is taken
  // at once, frame by frame of its keys, so a faceoff still ends.
  if (animcontrolled(centre) == 0 || aisvc.playfigureanim(centre, row, ap_everyframe, 1.0f, -1, 1, 0) == nullptr)
    swingwithoutrow(centre, row);
}

void swingkeyframes(int32_t row, int32_t *a, int32_t *b, int32_t *c, int32_t *d) {
  int32_t *out[4] = {a, b, c, d};
  // A row that is not in swingkeys keeps -1 in all four keys, and swinghandler uses that to
  // recognise rows that are not swings.
  for (int32_t *o : out) *o = -1;
  for (const swingkeyrow &k : swingkeys) {
    if (k.row != row) continue;
    int32_t frametime = 333;
    uint8_t *bank = nullptr;
    animentry *e = ctlhelp::rowentry(row, &bank);
    if (e != nullptr && animentryframetime(e) > 0) frametime = animentryframetime(e);
    // The keys are stored for a frame time of 333 and rescaled to the row's own. A key of 24
    // becomes 24 * 333 / 666 = 12 at a frame time of 666, rounded down by the integer division.
    for (size_t i = 0; i < 4; i++) *out[i] = int32_t(k.keys[i]) * 333 / frametime;
    return;
  }
}

swingrecord swingrecordof(animstate *state) {
  swingrecord r{};
  r.state = state;
  r.centre = ownerofstate(state);
  r.row = state != nullptr ? state->row : -1;
  swingkeyframes(r.row, &r.keys[0], &r.keys[1], &r.keys[2], &r.keys[3]);
  r.frame = state != nullptr ? state->frame : -1;
  return r;
}

namespace {

// Steps 1-3 of a swing at frame f of its row.
void swingframe(const swingrecord &rec, int32_t f) {
  actor *c = rec.centre;
  const int32_t b = rec.keys[1], cc = rec.keys[2], d = rec.keys[3];
  // 1. The draw at the contact frame.
  if (b >= 0 && puckactor->fy < 24.0f && puckactor->holder < 0 && aim.faceoffwinner < 0 && f == b)
    drawcontest(rec);
  // Tested after the contest, so a centre who wins at his contact frame also takes the puck on
  // that frame. The key tests are exact matches: a frame that is never passed in skips its step.
  const bool winner = aim.faceoffwinner >= 0 && aim.faceoffwinner == int16_t(c->index);
  if (winner) {
    // 2. The winner takes the puck and sends it out at his release.
    if (b >= 0 && f == b) {
      aisvc.takepuck(c, 0);
      aim.violationmark = 0;
    }
    if (d >= 0 && f == d) {
      // Enabling contact is what releases the waiting skaters and centres from their faceoff
      // states, once the stop is cleared as well.
      setcontactenabled(true);
      flowflags() &= uint8_t(~ff_dropping);
      faceoffoutlet(c);
      evfaceoffwon(c);
      actor *other = teamcentre(1 - teamof(c));
      for (actor *x : {c, other}) {
        if (x == nullptr) continue;
        // The state is checked first because either centre may already have left it; a blind pop
        // would remove whatever he is doing now.
        if (currentstate(x) == bs_faceoffpl) popstate(x);
      }
    }
  } else if (cc >= 0 && f == cc) {
    // 3. The loser lets go at his release.
    swingfollowup(c);
  }
}

}  // namespace

void swinghandler(animstate *state) {
  swingrecord rec = swingrecordof(state);
  actor *c = rec.centre;
  if (c == nullptr) return;
  // The skating rows that share this entry (the coasting rows 3 and 109)
  // have no swing keys: they re-plan at their strides and end into the next
  // action like any other skating row.  Without that a looping coast would
  // hold its player for good.
  if (rec.keys[1] < 0) {
    animendaction(state);
    return;
  }
  swingframe(rec, rec.frame);
  // 4. The end of the row.
  if (ctlhelp::ended(state)) {
    // The row has ended with contact still off and no violation pending, so the draw is not
    // finished. The centre is freed for his next action instead of going through the normal end of
    // an animation.
    if (!contactenabled() && aim.violationmark == 0) {
      swingfollowup(c);
    } else {
      clearanimlocked(c);
      onanimend(state);
    }
  }
}

void swingwithoutrow(actor *centre, int32_t row) {
  swingrecord rec{};
  rec.centre = centre;
  rec.row = row;
  swingkeyframes(row, &rec.keys[0], &rec.keys[1], &rec.keys[2], &rec.keys[3]);
  // Plays the contact, loser's release and winner's release keys in one call. If the puck is low
  // and free, the contest, the take and the outlet pass can all happen here.
  for (int32_t k = 1; k < 4; k++) {
    rec.frame = rec.keys[size_t(k)];
    swingframe(rec, rec.frame);
  }
  clearanimlocked(centre);
}

// Each centre rolls and the lower number wins, with ties going to the one whose contact frame
// started the contest. A better rating narrows the range of the roll.
void drawcontest(const swingrecord &record) {
  actor *s = record.centre;
  if (s == nullptr) return;
  actor *o = teamcentre(1 - teamof(s));
  int32_t co = 0;
  if (o != nullptr) {
    animstate *h = ctlhelp::headof(o);
    if (h != nullptr) {
      swingrecord orec = swingrecordof(h);
      // The opponent only competes while his own swing is between contact and the loser's release.
      // With that release at frame 20, his swing at frame 15 and a rating of 80, he rolls within
      // 10 * 5 + 20 = 70. Outside the window co stays 0 and he loses outright.
      if (orec.keys[1] >= 0 && orec.frame >= orec.keys[1] && orec.frame <= orec.keys[2])
        co = 10 * (orec.keys[2] - orec.frame) + (100 - getmodelrating(o, 14));
    }
  }
  int32_t rs = aisvc.gamerand(100 - getmodelrating(s, 14));
  int32_t ro = co > 0 ? aisvc.gamerand(co) : rs + 1;
  actor *win = o != nullptr && ro < rs ? o : s;
  actor *lose = win == s ? o : s;
  aim.faceoffwinner = int16_t(win->index);
  if (lose != nullptr) lose->countdown = 10;
}

void faceoffoutlet(actor *winner) {
  const int32_t d = aim.swingdirection[size_t(teamof(winner))] & 7;
  // One octant is 8192 of the 65536 angle units, so direction 2 gives 16384, a quarter turn.
  actor *t = passreceiver(winner, int16_t(d * 8192));
  passrequest &p = passreq();
  p.kind = pk_special;
  p.followup = 0;
  p.passer = int16_t(winner->index);
  p.state = 0x0801;
  if (t != nullptr) {
    p.receiver = int16_t(t->index);
  } else {
    // With nobody to receive it, the puck is sent along the swing direction itself, and the other
    // centre gets a countdown of 15.
    p.receiver = -1;
    setpassobjective(75.0f, int16_t(d * 8192));
    actor *o = teamcentre(1 - teamof(winner));
    if (o != nullptr) o->countdown = 15;
  }
  passrelease(winner, 0);
}

void faceoffdone(actor *puck) {
  evfaceoffwait();
  resetteamai();
  // Both stop flags go together, so early swings are no longer counted. Contact is still off, so
  // the players stay in their faceoff states until the winner releases the puck.
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  flowflags() &= uint8_t(~ff_playstopped);
  puck->flags &= uint8_t(~af_absent);
  setstate(puck, bs_pnorm);
  actor *r = refereeactor;
  setstate(r, bs_refnorm);
  r->flags |= 0x10;
  objectiveflags(r) |= 0x80;
  r->speed = 30.0f;
  // The referee backs off 240 units further from the rink's middle: from x = -144 he goes to -384.
  int32_t x = r->x >= 0 ? r->x + 240 : r->x - 240;
  if (!held(r)) {
    movegoal o = playutil::pointorder(x, r->z, 3, 1, puck);
    o.sub = 3;
    aisvc.skatetotarget(r, &o);
  }
}
