// Human player control: which player each controller drives and what its
// word makes him do.
#include "engine/human.h"

#include <cmath>
#include <cstddef>

#include "ai/requests.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/setupcmd.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "fixmath.h"
#include "present/scene.h"

// What must last from one tick to the next for the twelve controller slots. Slots 0 to 5 are home
// and 6 to 11 away, the same split as the actor indices.
humanslots hslots{};
// An alias, so that what is written here is stored inside the registered block.
std::array<int16_t, 12> &humanposition = hslots.positions;
// The decoded word of one slot. controlinput overwrites it, so the stick and button helpers below
// speak for the slot decoded last.
humanscratch hinput{};

// The calls this code makes on the rest of the engine. The table is filled by position, so its
// order must match the fields of humanactionlayer.
humanactionlayer humanactions = {
    skatetotarget,      startcheck,         shotmeterstart,  requestshot,      passrequestopen,  requestpass,
    requestpasstopoint, shotrequestopen,    requestshotaim,  requestshotrelease, requestblockpuck, requestpoke,
    requestdeflect,     requestcarrierturn, requestfaceoffdraw, movechoose,    nextactionanim,
};

namespace {

// ---- the state blocks ----------------------------------------------------------------

constexpr statefield humanslotfields[] = {
    STATEFIELD(humanslots, positions),     STATEFIELD(humanslots, positiontable), STATEFIELD(humanslots, locktable),   STATEFIELD(humanslots, slotcount),
    STATEFIELD(humanslots, firstslot),     STATEFIELD(humanslots, waitingslot), STATEFIELD(humanslots, slotactor),
    STATEFIELD(humanslots, handovertime),  STATEFIELD(humanslots, prevbuttons), STATEFIELD(humanslots, pending),
    STATEFIELD(humanslots, actionflags),   STATEFIELD(humanslots, presstime),   STATEFIELD(humanslots, winduptime),
    STATEFIELD(humanslots, sticktime),     STATEFIELD(humanslots, pressactor),
};
constexpr int32_t humanslotbytes = int32_t(layoutbytes(humanslotfields));
// The sum follows the field list: six arrays of twelve 32-bit values give 6 * 48, and the whole is
// 404 bytes. Adding or widening a field stops the build until the sum is brought into line.
static_assert(humanslotbytes == 24 + 12 + 12 + 4 + 4 + 4 + 24 + 8 + 6 * 48 + 24);

// ---- constants -------------------------------------------------------------------------

constexpr int32_t bs_faceoffpl = 8;   // the centre taking the faceoff
constexpr int32_t bs_bench = 23;
constexpr int32_t bs_fightwatch = 29;
// Angles are 65,536 to the turn, so 5460 is just under 30 degrees.
constexpr int32_t chaseoffset = 5460;    // stick to puck or carrier bearing
constexpr int32_t stickheld = 2000;      // deflected this long turns a backward skater into a check
// How long button 0 must stay down after a pass before controlupdate calls passrequestopen with 1.
constexpr int32_t returnpasswait = 2664;
// A wind-up longer than this shoots by itself, as kind 2 instead of kind 1.
constexpr int32_t meterwait = 3330;
constexpr int32_t goalieswitchwait = 9990;
constexpr int32_t goaliehandover = 20000;
constexpr int32_t nearreceiver = 1440;
// 30, 45, 60 and 75 degrees to either side; passreceiver tries them from narrow to wide.
constexpr std::array<int32_t, 4> receivercones = {5461, 8191, 10921, 13651};
// The faceoff and shootout order of positions: centre, right wing, left wing,
// right defence, left defence, extra attacker, goalie.
constexpr std::array<int16_t, 7> faceofforder = {4, 5, 3, 2, 1, 6, 0};

// Shot aim codes by the eighth of a turn of the stick (0 toward +z).
constexpr std::array<std::array<uint8_t, 8>, 2> aimcodes = {{
    {1, 0, 4, 8, 9, 10, 6, 2},  // attacking -z
    {1, 2, 6, 10, 9, 8, 4, 0},  // attacking +z
}};

// ---- small helpers ---------------------------------------------------------------------

int32_t gameclock() { return mstate.gameclock; }
// Rejects both the "nobody" value -1 and the actors after the players, such as the referee, so it
// must come before a number is used as a player index.
bool validactor(int32_t a) { return a >= 0 && a < playercount; }
int32_t slotside(int32_t s) { return s >= 6 ? 1 : 0; }
int32_t actorside(const actor *a) { return a->index >= 6 ? 1 : 0; }
bool humancontrolled(const actor *a) { return (a->flags & af_hold) != 0; }
// The hold bit that applies: bit 0 while a human controls the actor, else bit 1.
bool attacksplus(const actor *a) { return (a->flags & af_attackplus) != 0; }
// Home attacks +z until the ends are switched.
bool sideattacksplus(int32_t side) { return (side == 0) != ((mstate.playflags[0] & pf_endsswitched) != 0); }
bool switchoption(int32_t side) { return (setupword() & (side == 0 ? set_homeswitch : set_awayswitch)) != 0; }
// A lock byte holds the position plus 1 in its low seven bits and the side in bit 7, with 0 for no
// lock. An away slot locked to position 4 reads 0x85.
bool lockedslot(int32_t s) { return hslots.locktable[size_t(s)] != 0; }
int16_t lockedposition(int32_t s) { return int16_t((hslots.locktable[size_t(s)] & 0x7F) - 1); }
int32_t lockside(int32_t s) { return (hslots.locktable[size_t(s)] & 0x80) != 0 ? 1 : 0; }
// The hand-over time of the team the actor plays for.
int32_t &handover(const actor *a) { return hslots.handovertime[attacksplus(a) ? 0 : 1]; }
actor *namedshooter() {
  int32_t s = penshotshooter();
  return validactor(s) ? &actors[size_t(s)] : nullptr;
}
// A player holding the puck for a team (the referee counts for none).
actor *playerholder() {
  actor *h = puckholder();
  return h != nullptr && h->index < playercount ? h : nullptr;
}
// False for null and for non-players. The same holds for opponent, so one is not simply the
// negation of the other.
bool teammate(const actor *a, const actor *b) { return b != nullptr && b->index < playercount && actorside(a) == actorside(b); }
bool opponent(const actor *a, const actor *b) { return b != nullptr && b->index < playercount && actorside(a) != actorside(b); }
// The difference of two 16-bit angles as a magnitude.
int32_t angleoffset(int32_t a, int32_t b) { return std::abs(int32_t(int16_t(uint16_t(a - b)))); }

bool deflected() { return (hinput.command & cw_deflection) != 0; }
int32_t deflection() { return int32_t((hinput.command >> 16) & 3); }
// The low byte counts 256ths of a turn. Shifted up it becomes a 16-bit angle: 0x40, a quarter
// turn, gives 0x4000.
int16_t stickdirection() { return int16_t(uint16_t((hinput.command & 0xFF) << 8)); }
bool down(int32_t k) { return (hinput.buttons & (1u << k)) != 0; }
bool pressed(int32_t k) { return (hinput.pressed & (1u << k)) != 0; }
bool released(int32_t k) { return (hinput.released & (1u << k)) != 0; }
// A press stays pending over later ticks until usepress takes it, whereas pressed is true just in
// the tick of the change.
bool pendingpress(int32_t s, int32_t k) { return (hslots.pending[size_t(s)] & (1 << k)) != 0; }
void usepress(int32_t s, int32_t k) { hslots.pending[size_t(s)] &= ~(1 << k); }
int32_t &actionflags(int32_t s) { return hslots.actionflags[size_t(s)]; }

// The row of the actor's current animation, -1 none.
int32_t currentrow(const actor *a) {
  if (a->animslot < 0 || a->animslot >= animatedcount) return -1;
  const animstate *s = animat(animslots[size_t(a->animslot)]);
  return s != nullptr ? s->row : -1;
}
bool stickcheckrow(const actor *a) {
  int32_t row = currentrow(a);
  return row >= 1026 && row <= 1028;
}
// Steerable, or playing a stick check.
bool steerableor(const actor *a) { return (a->flags & af_nosteer) == 0 || stickcheckrow(a); }
bool turnedaround(const actor *a) { return (objectiveflags(a) & of_turnaround) != 0; }

bool fightrunning() { return fight.fightphase != 0; }

// The fighter of a side, null none.
actor *sidefighter(int32_t side) {
  for (const fighterrecord &r : fight.records)
    if (validactor(r.actor) && actorside(&actors[size_t(r.actor)]) == side) return &actors[size_t(r.actor)];
  return nullptr;
}

// A goalie's puck-play animation that ends at the next action.
void endgoalieanim(actor *a) {
  int32_t row = currentrow(a);
  // The set is the row divided by 256, so sets 5 to 9 are rows 1280 to 2559.
  int32_t set = row >> 8;
  if (row < 0 || set < 5 || set > 9) return;
  if ((rowclass(row) & 0x10) != 0) humanactions.nextactionanim(a);
}

// The whole rink as a box: x low, z low, x high, z high.
std::array<int16_t, 4> rinkbox{};

// Fills the shared checkreq and passes it to startcheck. A held actor gets outcome -1 without any
// call, which humancheck reads as a check that did not happen.
int16_t checkrequestresult(actor *a, actor *victim, int32_t approach, int16_t direction, int32_t count, uint8_t cone,
                           int32_t action) {
  checkreq = checkrequest{};
  checkreq.victim = victim;
  checkreq.approach = int16_t(approach);
  checkreq.direction = direction;
  checkreq.count = int16_t(count);
  checkreq.cone = cone;
  if (held(a)) {
    checkreq.outcome = -1;
    return -1;
  }
  checkreq.outcome = humanactions.startcheck(a, &checkreq, action);
  return checkreq.outcome;
}

}  // namespace

void registerhumanblock() {
  registerstateblock("HUMANCTL", &hslots, humanslotbytes, humanslotbytes, humanslotfields);
}

// ---- binding slots -----------------------------------------------------------------------

void setcontroller(actor *a, int32_t s) {
  // Clears the slot the actor leaves, so that no slot goes on naming him. A previous player of the
  // new slot is not released here; rebindslot does that before it calls.
  if (a->controller >= 0 && a->controller < controlslots) hslots.slotactor[size_t(a->controller)] = -1;
  if (s >= 0 && s < controlslots) {
    a->flags |= af_hold;
    hslots.slotactor[size_t(s)] = int16_t(a->index);
    a->controller = int16_t(s);
  } else {
    a->flags &= uint8_t(~af_hold);
    a->controller = int16_t(s < 0 ? s : -1);
  }
}

namespace {

// A goalie released away from his net: his behaviour goes back to it.
bool awayfromnet(const actor *g) {
  if (currentstate(g) == bs_bench) return true;
  if (std::abs(g->z) > rink.goalline) return true;
  // The goal he defends lies opposite to his direction of attack.
  int32_t goalz = attacksplus(g) ? -rink.goalline : rink.goalline;
  if (fixdist(g->x, g->z - goalz) > 288) return true;
  // Narrower than the circle above: 200 to the side on the goal line is within 288 of the net's
  // centre, yet counts as away.
  return std::abs(g->x) >= 192;
}

}  // namespace

// Releases the slot's player, then binds the new one, and returns whoever the slot steers
// afterwards. A player who already has a controller is never taken from it: the slot stays as it
// was. An invalid number just frees the slot. The slot number is not checked here, so callers must
// do it.
int16_t rebindslot(int32_t a, int32_t s) {
  if (validactor(a) && actors[size_t(a)].controller >= 0) return hslots.slotactor[size_t(s)];
  int32_t o = hslots.slotactor[size_t(s)];
  uint8_t oldflags2 = 0;
  if (validactor(o)) {
    actor &old = actors[size_t(o)];
    oldflags2 = old.flags2;
    if (old.position == 0 && awayfromnet(&old)) {
      old.flags3 |= 0x40;
      old.flags3 &= uint8_t(~0x20);
    }
    old.flags |= af_justentered;
    setcontroller(&old, -1);
  }
  hslots.slotactor[size_t(s)] = -1;
  if (!validactor(a)) return -1;
  actor &n = actors[size_t(a)];
  // Flag 0x08 moves along from the released player to the new one.
  if (oldflags2 & 0x08) n.flags2 |= 0x08;
  setcontroller(&n, s);
  return int16_t(a);
}

// The gate for changing a slot's player. It may refuse without saying so, which is why callers
// compare slotactor with the old player afterwards.
void controlswitch(int32_t s, int32_t a) {
  if (s < 0 || s >= controlslots) return;
  int32_t current = hslots.slotactor[size_t(s)];
  if (lockedslot(s)) {
    int16_t lp = lockedposition(s);
    if (validactor(a)) {
      const actor &n = actors[size_t(a)];
      int32_t side = actorside(&n);
      // The position table stores slot plus 1, so this asks whether the target's position is
      // locked to this very slot.
      bool ownposition = n.position >= 0 && n.position < 6 && hslots.positiontable[size_t(side * 6 + n.position)] == s + 1;
      // A slot locked to position 4 thus refuses a player in position 3 as long as its side has
      // someone in position 4. If there is none, it may steer another.
      if (n.position >= 0 && !ownposition && findbyposition(side, lp) != nullptr) return;
    } else if (validactor(current) && actors[size_t(current)].position == lp) {
      // Releasing the slot is refused too while it steers the player of its locked position.
      return;
    }
  }
  if (validactor(a) && a == current) {
    // rebindslot would return early for a player who already has a controller, so the hold flag is
    // renewed here.
    actors[size_t(a)].flags |= af_hold;
    return;
  }
  if (!validactor(current) && !validactor(a)) return;
  hslots.slotactor[size_t(s)] = rebindslot(a, s);
}

// ---- choosing players --------------------------------------------------------------------

int32_t rankskaters(int32_t first, const actor *a, int32_t px, int32_t pz, std::array<int16_t, 6> &out) {
  // Fills out with the skaters who can be chosen, nearest to the point first, by insertion, and
  // returns how many there are. The goalie is left out.
  bool someoneholds = puckholder() != nullptr;
  std::array<int64_t, 6> keys{};
  int32_t count = 0;
  for (int32_t i = first; i < first + 6; i++) {
    const actor &c = actors[size_t(i)];
    if (c.position == 0) continue;
    // The asking player skips these tests, though a human controls him. Callers recognise him in
    // the list and take someone else.
    if (&c != a) {
      if (c.position <= 0 || (c.flags2 & af2_tobench) != 0 || c.active == 0 || humancontrolled(&c) || held(&c)) continue;
      if (!steerableor(&c)) continue;
    }
    int64_t dx = c.x - px, dz = c.z - pz;
    int64_t key = dx * dx + dz * dz;
    bool ahead = attacksplus(&c) ? c.z > pz : c.z < pz;
    // While the puck is held, skaters past the point in their attacking direction count as
    // farther. One 100 ahead gets 15,000 and ranks after one 120 behind, with 14,400.
    if (someoneholds && ahead) key = key * 3 / 2;
    int32_t at = count;
    for (int32_t j = 0; j < count; j++)
      if (key < keys[size_t(j)]) {
        at = j;
        break;
      }
    for (int32_t j = count; j > at; j--) {
      keys[size_t(j)] = keys[size_t(j - 1)];
      out[size_t(j)] = out[size_t(j - 1)];
    }
    keys[size_t(at)] = key;
    out[size_t(at)] = int16_t(i);
    count++;
  }
  return count;
}

// Looks for a player for slot s by a fixed order of cases, from the lock down to plain distance.
// With always at 0, a locked slot whose position has nobody active is left alone; otherwise the
// search goes on. The parameter a is the player being left, or null.
void bestplayer(actor *a, int32_t side, int32_t s, int32_t always) {
  // A locked slot takes the player of its position first.
  if (lockedslot(s)) {
    // teamposition takes 1 for home and 0 for away, the reverse of side. Success here does not
    // return: the later cases still run, and controlswitch turns down their picks while the locked
    // position is filled.
    actor *p = teamposition(side == 0 ? 1 : 0, lockedposition(s), nullptr);
    if (p != nullptr && p->active != 0)
      controlswitch(s, p->index);
    else if (always == 0)
      return;
  }
  // A penalty shot or shootout attempt: the shooter, and with the option the goalie.
  if (flowstatenow() == fs_penshotlineup || flowstatenow() == fs_penshot) {
    actor *shooter = namedshooter();
    if (shooter != nullptr) {
      if (actorside(shooter) == side) {
        if (shooter->controller < 0) controlswitch(s, shooter->index);
      } else {
        // With teamposition's reversed numbering this names the team facing the shooter.
        actor *g = teamposition(actorside(shooter) == 0 ? 0 : 1, 0, nullptr);
        if (g != nullptr && g->controller < 0 && switchoption(side)) controlswitch(s, g->index);
      }
    }
    return;
  }
  // A faceoff or a shootout: by position.
  if ((mstate.playflags[1] & 0x01) != 0 || inshootout()) {
    for (int16_t p : faceofforder) {
      actor *c = teamposition(side == 0 ? 1 : 0, p, nullptr);
      if (c == nullptr || c->active == 0) continue;
      // Reaching the slot's own player ends the search, so he is given up only for a position
      // earlier in the order.
      if (c->index == hslots.slotactor[size_t(s)]) return;
      if (humancontrolled(c)) continue;
      controlswitch(s, c->index);
      return;
    }
  }
  // A fight: the side's fighter.
  if (fightrunning()) {
    actor *f = sidefighter(side);
    if (f != nullptr && f->controller < 0) {
      controlswitch(s, f->index);
      return;
    }
  }
  // A pass under way to a free skater of the side.
  const passrequest &pr = passreq();
  // A pass by the goalie does not count here; it falls through to the distance search.
  if ((pr.state & ps_armed) != 0 && validactor(pr.passer) && actors[size_t(pr.passer)].position != 0 &&
      validactor(pr.receiver)) {
    actor &r = actors[size_t(pr.receiver)];
    if (r.position != 0 && actorside(&r) == side && !humancontrolled(&r) && r.active != 0) {
      controlswitch(s, r.index);
      return;
    }
  }
  // Nearest to the puck; in the own end also nearest to the own goal line.
  const actor &puck = *puckactor;
  std::array<int16_t, 6> byputck{}, bygoal{};
  int32_t first = side * 6;
  int32_t n = rankskaters(first, a, puck.x, puck.z, byputck);
  int32_t ngoal = -1;
  actor *h = puckholder();
  if (h != nullptr) {
    int32_t holderside = h == refereeactor ? 0 : actorside(h);
    bool plus = sideattacksplus(side);
    int32_t seenz = plus ? puck.z : -puck.z;
    // seenz is the puck's z along the side's attack, so this is true deep in its own end. The
    // second ranking is made just when the side itself has the puck there.
    if (holderside == side && seenz < -rink.blueline / 2)
      ngoal = rankskaters(first, a, 0, plus ? -rink.goalline : rink.goalline, bygoal);
  }
  // The player being left is never picked again. If he is nearest to the puck, the one nearest to
  // the goal line comes next, then the second nearest to the puck; if none remains, the slot keeps
  // him.
  int32_t self = a != nullptr ? a->index : -1;
  int32_t pick = -1;
  if (n > 0 && byputck[0] != self)
    pick = byputck[0];
  else if (ngoal > 0 && bygoal[0] != self)
    pick = bygoal[0];
  else if (n > 1)
    pick = byputck[1];
  if (pick >= 0) controlswitch(s, pick);
}

void passcontrol(actor *a, int32_t s) {
  if (s < 0 || s >= controlslots) return;
  if (inshootout()) {
    actor *shooter = namedshooter();
    if (shooter != nullptr && actorside(shooter) == actorside(a)) controlswitch(s, shooter->index);
    return;
  }
  // A slot locked on this side goes to the player of its position; if there is none, the open
  // search below takes over.
  if (lockedslot(s) && lockside(s) == actorside(a)) {
    actor *p = findbyposition(actorside(a), lockedposition(s));
    if (p != nullptr) {
      controlswitch(s, p->index);
      return;
    }
  }
  bestplayer(a, actorside(a), s, 1);
}

// Applies to a goalie alone: a skater keeps his controller.
void passercontrol(actor *a) {
  if (a->position == 0 && a->controller >= 0) passcontrol(a, a->controller);
}

// Needs the side's switch option and a goalie who is active, not on his way to the bench and not
// yet steered. A player with the puck cannot switch away.
void switchtogoalie(actor *a, int32_t s) {
  if (!switchoption(actorside(a)) || puckholder() == a) return;
  int32_t g = actorteam(a).goalieactor;
  if (!validactor(g)) return;
  actor &goalie = actors[size_t(g)];
  if (humancontrolled(&goalie) || (goalie.flags2 & af2_tobench) != 0 || goalie.active == 0) return;
  controlswitch(s, g);
  // Cancels a hand-over time that followpuckholder may have set for this team.
  handover(a) = -1;
}

// Gives a holder nobody steers to a slot of his side: the one whose player is farthest away, so
// that the human nearer to the play keeps his man. On equal distances the lower slot wins.
void followpuckholder(int32_t n) {
  if (!validactor(n)) return;
  actor &holder = actors[size_t(n)];
  if (holder.controller >= 0 || fightrunning()) return;
  int32_t side = actorside(&holder);
  int32_t chosen = -1, farthest = -1;
  for (int32_t k = side * 6; k < side * 6 + 6; k++) {
    int32_t p = hslots.slotactor[size_t(k)];
    if (humanposition[size_t(k)] == 0 || !validactor(p)) continue;
    actor &player = actors[size_t(p)];
    if (lockedslot(k) && player.position == lockedposition(k)) continue;
    int32_t d = playerdist(&player, &holder);
    if (d <= farthest && chosen >= 0) continue;
    // A slot on the goalie is not moved at once when the option is on. It sets a time 20,000
    // ahead, which a skater's slot found later in the loop cancels again.
    if (player.position == 0 && switchoption(side)) {
      if (chosen < 0) handover(&holder) = gameclock() + goaliehandover;
      continue;
    }
    chosen = k;
    farthest = d;
    handover(&holder) = -1;
  }
  if (chosen >= 0) controlswitch(chosen, n);
}

// Names a player for side e without binding him: first the position of a locked slot, then a free
// holder, then the lowest key below. Gives -1 when nobody qualifies.
int32_t bestplayerfor(int32_t e) {
  for (int32_t k = 0; k < controlslots; k++) {
    if (!lockedslot(k) || lockside(k) != e) continue;
    actor *p = findbyposition(e, lockedposition(k));
    if (p != nullptr) return p->index;
  }
  actor *h = playerholder();
  if (h != nullptr && actorside(h) == e && !humancontrolled(h) && (h->flags2 & af2_tobench) == 0 &&
      (h->flags & af_nosteer) == 0 && h->active != 0)
    return h->index;
  const actor &puck = *puckactor;
  // Measures from a point ahead of the puck along its velocity, so that the choice suits where it
  // is going.
  int64_t qx = puck.x + (puck.vx >> 13), qz = puck.z + (puck.vz >> 13);
  int64_t best = 0;
  int32_t pick = -1;
  for (int32_t i = e * 6; i < e * 6 + 6; i++) {
    const actor &c = actors[size_t(i)];
    if (c.position < 0 || humancontrolled(&c)) continue;
    int64_t key = (c.x - qx) * (c.x - qx) + (c.z - qz) * (c.z - qz);
    // Surcharges on the squared distance, in units of 2^28: 1 for the goalie, 2 for a player who
    // cannot be steered, 3 for one leaving or inactive. Anything over 4 is dropped, so a skater
    // who cannot be steered and is also leaving, at 5, never qualifies.
    if (c.position == 0) key += int64_t(1) << 28;
    if (c.flags & af_nosteer) key += int64_t(1) << 29;
    if ((c.flags2 & af2_tobench) != 0 || c.active == 0) key += int64_t(3) << 28;
    if (key > (int64_t(1) << 30)) continue;
    if (pick < 0 || key <= best) {
      best = key;
      pick = i;
    }
  }
  return pick;
}

// Each unlocked slot of the side is tried, but once the first has the fighter, rebindslot leaves
// the others as they are.
void fightcontrollers(actor *home, actor *away) {
  const std::array<actor *, 2> fighters = {home, away};
  for (int32_t side = 0; side < 2; side++) {
    actor *f = fighters[size_t(side)];
    if (f == nullptr || humancontrolled(f)) continue;
    for (int32_t k = side * 6; k < side * 6 + 6; k++)
      if (humanposition[size_t(k)] == side + 1 && !lockedslot(k)) controlswitch(k, f->index);
  }
}

// ---- the tick --------------------------------------------------------------------------------

namespace {

// The position-lock tables from the slots present and their lock bits.
void filllocktables(uint16_t present, const std::array<bool, 12> &locks) {
  for (int32_t side = 0; side < 2; side++)
    for (int32_t m = 0; m < 6; m++) {
      // The m-th slot of a side belongs to position slotpositions[m]. Both tables are written
      // together so that they agree: for slot 8 locked to position p, positiontable[6 + p] is 9
      // and locktable[8] is p + 1 with bit 7 set.
      int32_t k = side * 6 + m;
      int32_t p = slotpositions[size_t(m)];
      if ((present & (1u << k)) != 0 && locks[size_t(k)]) {
        hslots.positiontable[size_t(side * 6 + p)] = uint8_t(k + 1);
        hslots.locktable[size_t(k)] = uint8_t((p + 1) | (side != 0 ? 0x80 : 0));
      } else {
        hslots.positiontable[size_t(side * 6 + p)] = 0;
        hslots.locktable[size_t(k)] = 0;
      }
    }
}

}  // namespace

// Brings the slots into line with this tick's controllers. The lock tables come first, because
// bestplayer and controlswitch read them.
void controlassign() {
  uint16_t mask = currenttick.mask();
  std::array<bool, 12> locks{};
  for (int32_t k = 0; k < controlslots; k++) locks[size_t(k)] = (currenttick.word(k) & cw_positionlock) != 0;
  filllocktables(mask, locks);

  // A player returned to the computer by a period's set-up no longer holds
  // his slot.
  for (int32_t k = 0; k < controlslots; k++) {
    int32_t p = hslots.slotactor[size_t(k)];
    if (validactor(p) && actors[size_t(p)].controller != k) hslots.slotactor[size_t(k)] = -1;
  }

  hslots.slotcount = {0, 0};
  hslots.firstslot = {-1, -1};
  // Kept from before the loop overwrites it, so that a slot coming into use can be told from one
  // already there.
  std::array<int16_t, 12> old = humanposition;
  for (int32_t k = 0; k < controlslots; k++) {
    int32_t side = slotside(k);
    bool present = (mask & (1u << k)) != 0;
    humanposition[size_t(k)] = present ? int16_t(side + 1) : int16_t(0);
    if (!present) continue;
    hslots.slotcount[size_t(side)]++;
    if (hslots.firstslot[size_t(side)] < 0) hslots.firstslot[size_t(side)] = int16_t(k);
  }
  for (int32_t k = 0; k < controlslots; k++) {
    if (humanposition[size_t(k)] == 0) {
      // The lock of an absent slot was cleared above, so controlswitch does not refuse this
      // release.
      controlswitch(k, -1);
      continue;
    }
    // A slot coming into use, or one in use that steers nobody (preset when
    // the match was loaded, or left without a candidate), looks for a player.
    if (old[size_t(k)] == 0 || !validactor(hslots.slotactor[size_t(k)])) bestplayer(nullptr, slotside(k), k, 1);
  }
}

// Sets the locks from the game data instead of a tick's words: bits 8 to 19 are slots 0 to 11, and
// all twelve are treated as present.
void initlocktables() {
  hslots.positiontable.fill(0);
  hslots.locktable.fill(0);
  uint32_t word = gdget32(gd_ctrlsetup + cs_word);
  std::array<bool, 12> locks{};
  for (int32_t k = 0; k < controlslots; k++) locks[size_t(k)] = (word & (1u << (8 + k))) != 0;
  filllocktables(0x0FFF, locks);
}

// Empties the slots and their timing; -1 stands for nobody or no time. The positions and the lock
// tables are left as they are.
void controlreset() {
  hslots.slotcount = {0, 0};
  hslots.firstslot = {-1, -1};
  hslots.waitingslot = {-1, -1};
  // The rest goes with the match state.
  hslots.slotactor.fill(-1);
  hslots.handovertime = {-1, -1};
  hslots.prevbuttons.fill(0);
  hslots.pending.fill(0);
  hslots.actionflags.fill(0);
  hslots.presstime.fill(0);
  hslots.winduptime.fill(0);
  hslots.sticktime.fill(0);
  hslots.pressactor.fill(-1);
}

void resetcontrolled() {
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    a.flags &= uint8_t(~af_hold);
    setcontroller(&a, -1);
    setfiguremarker(a.figure, -1, 0);
  }
  hslots.slotactor.fill(-1);
  // Clearing this makes controlassign see each present slot as newly in use and look for a player.
  humanposition.fill(0);
  hslots.pressactor.fill(-1);

  controlassign();

  if (flowstatenow() != fs_penshot) {
    // Locked slots go first and without a fallback, so that they get their positions before the
    // second pass fills the rest.
    for (int32_t k = 0; k < controlslots; k++)
      if (humanposition[size_t(k)] != 0 && lockedslot(k)) bestplayer(nullptr, humanposition[size_t(k)] == 1 ? 0 : 1, k, 0);
    for (int32_t k = 0; k < controlslots; k++)
      if (humanposition[size_t(k)] != 0) bestplayer(nullptr, humanposition[size_t(k)] == 1 ? 0 : 1, k, 1);
    return;
  }
  actor *shooter = namedshooter();
  if (shooter == nullptr) return;
  int32_t shooterside = actorside(shooter);
  // In a penalty shot just the shooter and the goalie facing him are handed out.
  actor *goalie = findbyposition(shooterside ^ 1, 0);
  for (int32_t k = 0; k < controlslots; k++) {
    if (humanposition[size_t(k)] == 0) continue;
    int32_t side = humanposition[size_t(k)] == 1 ? 0 : 1;
    if (side == shooterside) {
      // A locked slot gets the shooter if that is its position; a free slot if nobody steers him
      // yet.
      if (lockedslot(k) ? lockedposition(k) == shooter->position : !humancontrolled(shooter))
        controlswitch(k, shooter->index);
    } else if (goalie != nullptr) {
      if (lockedslot(k) ? lockedposition(k) == goalie->position : switchoption(side) && !humancontrolled(goalie))
        controlswitch(k, goalie->index);
    }
  }
}

// Bit 18 of a word is button 0, so during a stoppage that button on any present slot sets the flow
// bit.
void controlstart() {
  if (!playstopped()) return;
  uint16_t mask = currenttick.mask();
  for (int32_t k = 0; k < controlslots; k++)
    if ((mask & (1u << k)) != 0 && (currenttick.word(k) & (1u << 18)) != 0) flowsetbit8(1);
}

// Drops bits 16 to 27 of the command, the stick's deflection and the ten buttons, but keeps the
// direction byte. The slots' own stored buttons are not touched.
void clearhumanscratch() {
  hinput.buttons = 0;
  hinput.changed = 0;
  hinput.pressed = 0;
  hinput.released = 0;
  hinput.command &= ~0x0FFF0000u;
}

// Decodes slot s's word into hinput. It must run before controlupdate for the same slot and once a
// tick: a second call would compare the buttons with themselves and lose the presses and releases.
void controlinput(int32_t s) {
  if (s < 0 || s >= controlslots) return;
  size_t k = size_t(s);
  hinput.command = currenttick.word(s);
  uint32_t d = (hinput.command >> 16) & 3;
  // Renewed while the stick is centred, so the clock minus this is how long it has been deflected.
  if (d == 0) hslots.sticktime[k] = gameclock();
  // Bits 0 to 9 are the buttons, 12 and 13 the deflection, and 14 says that there is any. Button 0
  // with deflection 2 gives 0x6001.
  uint32_t n = ((hinput.command >> 18) & 0x3FF) | (d << 12) | (d != 0 ? 0x4000u : 0);
  uint32_t changed = n ^ uint32_t(hslots.prevbuttons[k]);
  hslots.prevbuttons[k] = int32_t(n);
  hinput.buttons = uint16_t(n);
  hinput.changed = uint16_t(changed);
  hinput.pressed = uint16_t(changed & n);
  hinput.released = uint16_t(changed & ~n);
  hslots.pending[k] |= int32_t(hinput.pressed);
  if (n == 0) hslots.presstime[k] = gameclock();
}

// ---- the requests ------------------------------------------------------------------------------

namespace {

// A skating request to a target that faces it, inside the rink.
void chase(actor *a, actor *target, uint8_t sub) {
  // The goal carries a pointer to this box, which therefore lives outside the function. It is
  // filled anew from the rink's size each time.
  rinkbox = {int16_t(-rink.halfwidth), int16_t(-rink.halflength), rink.halfwidth, rink.halflength};
  movegoal g{};
  g.kind = 7;
  g.target = target;
  g.faceactor = target;
  g.sub = sub;
  g.speedclass = uint8_t(deflection());
  g.box = &rinkbox;
  g.avoid = 0;
  g.arrival = 1;
  humanactions.skatetotarget(a, &g);
}

}  // namespace

void humanskate(actor *a) {
  if (a->position == 0) return;
  // A centred stick makes no new goal; it sets the speed class in the present steering to 0.
  if (!deflected()) {
    steerfields s = loadsteer(a);
    s.speedclass = 0;
    s.flags0 |= 0x02;
    storesteer(a, s);
    return;
  }
  int16_t d = stickdirection();
  // With a firm stick in play, pointing within about 30 degrees of a loose puck or an opposing
  // carrier turns into a chase of it. Otherwise he skates where the stick points.
  if (!playstopped() && deflection() >= 2) {
    actor *h = puckholder();
    if (h == nullptr) {
      if (angleoffset(playerangle(a, puckactor), d) <= chaseoffset) {
        if (!held(a)) chase(a, puckactor, 2);
        return;
      }
    } else if (h != refereeactor && opponent(a, h)) {
      if (angleoffset(playerangle(a, h), d) <= chaseoffset) {
        if (!held(a)) chase(a, h, 3);
        return;
      }
    } else if (h != a) {
      int32_t s = a->controller;
      // sticktime stands still while the stick is deflected, so this is true after more than 2000
      // of holding it.
      bool longheld = s >= 0 && s < controlslots && gameclock() - stickheld > hslots.sticktime[size_t(s)];
      if (longheld && turnedaround(a)) checkrequestresult(a, nullptr, 3, d, deflection(), 1, ck_body);
    }
  }
  if (held(a)) return;
  movegoal g{};
  g.kind = 4;
  g.angle = d;
  g.sub = 0;
  g.speedclass = uint8_t(deflection());
  g.avoid = av_clip | av_scan;
  g.arrival = 0;
  humanactions.skatetotarget(a, &g);
}

// Sorts the available team-mates by how far they lie off direction d, then picks one. Null means
// nobody within 75 degrees, and humanpass then plays to a point.
actor *passreceiver(actor *a, int16_t d) {
  struct candidate {
    actor *who;
    int32_t offset;
    int32_t dist;
  };
  std::array<candidate, 6> list{};
  int32_t n = 0;
  int32_t first = actorside(a) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &c = actors[size_t(i)];
    if (&c == a || c.position <= 0 || (c.flags2 & af2_tobench) != 0 || c.active == 0 || (c.flags & af_nosteer) != 0 ||
        (objectiveflags(&c) & of_locked) != 0)
      continue;
    int32_t off = angleoffset(playerangle(a, &c), d);
    // Exactly opposite gives 32,768; it is brought down to the largest 16-bit value.
    if (off > 32767) off = 32767;
    candidate e{&c, off, playerdist(a, &c)};
    int32_t at = n;
    while (at > 0 && list[size_t(at - 1)].offset > off) {
      list[size_t(at)] = list[size_t(at - 1)];
      at--;
    }
    list[size_t(at)] = e;
    n++;
  }
  if (n == 0) return nullptr;
  // A mate close by and less than 30 degrees off who is best in line wins at once, even if another
  // is nearer.
  if (list[0].offset < 5461 && list[0].dist < nearreceiver) return list[0].who;
  // The first cone holding anyone decides, and in it the nearest wins. With mates at 35 degrees
  // and 2000 away and at 40 degrees and 1500 away, the 45 degree cone picks the second.
  for (int32_t cone : receivercones) {
    const candidate *best = nullptr;
    for (int32_t i = 0; i < n; i++) {
      const candidate &c = list[size_t(i)];
      if (c.offset > cone) continue;
      if (best == nullptr || c.dist < best->dist || (c.dist == best->dist && c.offset < best->offset)) best = &c;
    }
    if (best != nullptr) return best->who;
  }
  return nullptr;
}

void humanpass(actor *a) {
  // With the stick centred the pass goes the way he faces.
  int16_t d = deflected() ? stickdirection() : a->facing;
  actor *r = passreceiver(a, d);
  if (held(a)) return;
  if (r != nullptr)
    humanactions.requestpass(a, r, 5, 0, deflection());
  else
    humanactions.requestpasstopoint(a, 7, 0, deflection(), d);
}

void humanclear(actor *a) {
  int16_t d = deflected() ? stickdirection() : a->facing;
  if (!held(a)) humanactions.requestpasstopoint(a, 7, 1, deflection(), d);
}

void humanshot(actor *a, int32_t kind) {
  // Judges the shot from a little ahead, ten times his z velocity on. The sign is then turned so
  // that larger means nearer to the goal he attacks.
  int32_t z = a->z + int32_t(std::lround(10.0 * double(a->fvz)));
  if (!attacksplus(a)) z = -z;
  int32_t w;
  if (z <= rink.blueline / 2)
    w = 32;
  else if (skilllevel() == 0)
    w = 144;
  else
    w = (optionsword() & (1u << 28)) != 0 ? 16 : 144;
  if (!held(a)) humanactions.requestshot(a, kind, w, 0);
}

int32_t humanaim(actor *a) {
  // The code for a centred stick; the aim table never yields 5.
  int32_t code = 5;
  if (deflected()) {
    uint32_t raw = hinput.command & 0xFF;
    // Rounds the direction to the nearest eighth: 0x14 becomes 1, and 0xF8 becomes 8, which the
    // mask wraps to 0.
    uint32_t o = ((raw >> 5) + ((raw & 0x1F) > 15 ? 1 : 0)) & 7;
    code = aimcodes[attacksplus(a) ? 1 : 0][o];
  }
  if (!held(a)) humanactions.requestshotaim(a, code);
  return code;
}

void humanonetimer(actor *r) {
  humanaim(r);
  if (!held(r)) humanactions.requestshot(r, 0, 16, 8);
}

void switchtodeflector(actor *a, int32_t s) {
  const actor &puck = *puckactor;
  int32_t netz = attacksplus(a) ? net15actor->z : net14actor->z;
  // The box reaches from the puck to the attacked net, and across from 480 beyond the puck to 480
  // past the middle: a puck at x -1000 gives -1480 to 480.
  int32_t xlow = puck.x < 0 ? puck.x - 480 : -480;
  int32_t xhigh = puck.x < 0 ? 480 : puck.x + 480;
  int32_t zlow = puck.z < netz ? puck.z : netz;
  int32_t zhigh = puck.z < netz ? netz : puck.z;
  int32_t first = actorside(a) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &c = actors[size_t(i)];
    if (&c == a || c.position <= 0 || (c.flags2 & af2_tobench) != 0 || c.active == 0 || humancontrolled(&c) || held(&c))
      continue;
    if (!steerableor(&c)) continue;
    if (c.x < xlow || c.x > xhigh || c.z < zlow || c.z > zhigh) continue;
    controlswitch(s, i);
    if (!held(&c)) humanactions.requestdeflect(&c);
    return;
  }
}

// Returns 1 when the check came about, and callers use up the button press just then, so that a
// refused press stays pending for other uses.
int32_t humancheck(actor *a, int32_t action) {
  int16_t direction;
  int32_t count;
  uint8_t cone;
  if (deflected()) {
    direction = stickdirection();
    count = deflection();
    cone = 1;
    if (action == ck_stick && turnedaround(a)) direction = int16_t(uint16_t(direction + 0x8000));
  } else {
    direction = a->facing;
    count = 2;
    cone = 3;
  }
  // Must follow the direction above, which still tests for the stick check before it becomes a
  // body check.
  if (action == ck_stick && turnedaround(a)) action = ck_body;
  int16_t outcome = checkrequestresult(a, nullptr, 0, direction, count, cone, action);
  return outcome >= 0 && (outcome & 1) == 0 ? 1 : 0;
}

void humandefend(actor *a) {
  const actor &puck = *puckactor;
  // True when he stands between the puck and his own goal: he then blocks, and otherwise pokes.
  bool behind = attacksplus(a) ? a->z < puck.z : a->z > puck.z;
  if (held(a)) return;
  if (behind)
    humanactions.requestblockpuck(a, 31, 8);
  else
    humanactions.requestpoke(a, puckactor);
}

// Asks for a move first. If that does not return 0, he shoots when past the blue line and near the
// middle, and else makes a carrier's turn.
void humanmove(actor *a) {
  int32_t result = held(a) ? -1 : humanactions.movechoose(a, 0, 1, 63);
  if (result == 0) return;
  int32_t z = attacksplus(a) ? a->z : -a->z;
  if (z > rink.blueline && std::abs(a->x) < 960) {
    humanaim(a);
    humanshot(a, 1);
  } else {
    humanactions.requestcarrierturn(a);
  }
}

// ---- the stoppage and the update ---------------------------------------------------------------

void controlstoppage(actor *a) {
  if (currentstate(a) != bs_faceoffpl) return;
  if (pressed(0)) {
    // The draw goes to one of eight directions. Adding 0x1000 rounds to the nearest, so 0x1800
    // gives 1. With the stick centred it goes back toward his own end.
    int32_t direction;
    if (deflected())
      direction = int32_t(((uint32_t(uint16_t(stickdirection())) + 0x1000) >> 13) & 7);
    else
      direction = attacksplus(a) ? 4 : 0;
    humanactions.requestfaceoffdraw(a, direction);
  } else if (pressed(2)) {
    // Makes humanskate take its steering branch even with a centred stick.
    hinput.command |= cw_deflection;
    humanskate(a);
  }
}

namespace {

// Raises the deflection to its full 3 while button 2 is down and its press unused, with his facing
// as direction if the stick is centred. It changes the command, so it has to come before
// humanskate.
void speedburst(actor *a, int32_t s) {
  if (!down(2) || !pendingpress(s, 2)) return;
  if (!deflected()) hinput.command = (hinput.command & ~0xFFu) | (uint32_t(uint16_t(a->facing)) >> 8);
  hinput.command |= 0x00030000u;
}

// The team-mate playing a home position, null none.
actor *matebyhome(const actor *a, int16_t home) {
  int32_t first = actorside(a) * 6;
  for (int32_t i = first; i < first + 6; i++)
    if (actors[size_t(i)].homeposition == home) return &actors[size_t(i)];
  return nullptr;
}

void goaliecontrol(actor *a, int32_t s) {
  int32_t &f = actionflags(s);
  if (puckholder() == a) {
    if (pressed(0)) {
      f |= ha_passarmed;
      usepress(s, 0);
    }
    if (pressed(1)) {
      f |= ha_shotarmed;
      usepress(s, 1);
    }
    // An armed pass waits for a direction or the button's release; with the stick already
    // deflected it goes in the same tick.
    if (f & ha_passarmed) {
      endgoalieanim(a);
      if (deflected() || released(0)) {
        humanpass(a);
        f &= ~ha_passarmed;
      }
    }
    if (f & ha_shotarmed) {
      endgoalieanim(a);
      if (deflected() || released(1)) {
        humanclear(a);
        f &= ~ha_shotarmed;
      }
    }
  } else if (pendingpress(s, 0) && !down(0) && released(0)) {
    // Without the puck, letting go of button 0 hands the slot to a skater, who starts with clean
    // flags.
    passcontrol(a, s);
    actionflags(s) = 0;
    usepress(s, 0);
  }
}

// The skater with the puck.
void carriercontrol(actor *a, int32_t s) {
  int32_t &f = actionflags(s);
  if (pressed(0)) {
    if (f & ha_windup)
      f &= ~ha_windup;
    else if (humanactions.shotrequestopen(a) == 1)
      f |= ha_passarmed;
    usepress(s, 0);
  }
  // ha_passmade lets controlupdate follow up the pass, timed from the moment stored here.
  if ((f & ha_passarmed) && (deflected() || released(0))) {
    humanpass(a);
    f = (f & ~ha_passarmed) | ha_passmade;
    hslots.presstime[size_t(s)] = gameclock();
  }
  if (pressed(1) && !down(0) && pendingpress(s, 1) && (a->flags & af_nosteer) == 0) {
    hslots.winduptime[size_t(s)] = gameclock();
    f |= ha_windup;
    humanactions.shotmeterstart(a);
  }
  if (f & ha_windup) {
    // Held past the limit, the shot goes off as kind 2; released earlier, as kind 1. Either way
    // ha_shotarmed then starts the aiming in controlupdate.
    bool metered = gameclock() - meterwait > hslots.winduptime[size_t(s)];
    if (metered || released(1)) {
      humanshot(a, metered ? 2 : 1);
      f = (f & ~ha_windup) | ha_shotarmed;
    }
  }
  speedburst(a, s);
}

// The skater without the puck.
void defendercontrol(actor *a, int32_t s) {
  int32_t &f = actionflags(s);
  // What was armed with the puck lapses without it. ha_passmade is kept, as it concerns a pass
  // already gone.
  f &= ~(ha_passarmed | ha_shotarmed | ha_windup);
  if (pressed(2) && humancheck(a, ck_body) != 0) usepress(s, 2);
  speedburst(a, s);
  if (pressed(3)) humandefend(a);
  actor *h = puckholder();
  if (pressed(1) && h == nullptr) {
    const passrequest &pr = passreq();
    if ((pr.state & (ps_armed | ps_inflight)) != 0) {
      actor *r = validactor(pr.receiver) ? &actors[size_t(pr.receiver)] : nullptr;
      if (r == a && (a->flags2 & af2_tobench) == 0 && a->active != 0) {
        humanonetimer(a);
        usepress(s, 1);
      } else if (r != nullptr && r->position > 0 && teammate(a, r) && !humancontrolled(r) &&
                 (r->flags2 & af2_tobench) == 0 && r->active != 0) {
        humanonetimer(r);
        usepress(s, 1);
      }
    } else if ((shotflags & sf_setup) != 0) {
      switchtodeflector(a, s);
    }
  }
  // switchtodeflector may have moved the slot to a team-mate; the rest of the input must not act
  // on the old player.
  if (hslots.slotactor[size_t(s)] != a->index) return;
  bool mateholds = h != nullptr && h != refereeactor && teammate(a, h) && !humancontrolled(h);
  if (pressed(1) && pendingpress(s, 1) && lockedslot(s) && mateholds) {
    if (!held(a)) humanactions.requestshot(a, 0, 192, 8);
    usepress(s, 1);
  }
  if (pressed(1) && pendingpress(s, 1) && humancheck(a, ck_stick) != 0) usepress(s, 1);
  if (pendingpress(s, 0)) {
    if (lockedslot(s) && findbyposition(lockside(s), lockedposition(s)) == a) {
      if (down(0) && mateholds) {
        if (!held(h)) humanactions.requestpass(h, a, 1, 0, 2);
        usepress(s, 0);
      }
    } else if (down(0)) {
      if (pressed(0)) hslots.presstime[size_t(s)] = gameclock();
      // pressactor is who was steered when the press began, so the long hold that calls the goalie
      // counts for the same player alone; for another the time starts again.
      if (hslots.pressactor[size_t(s)] == a->index) {
        if (switchoption(actorside(a)) && gameclock() - goalieswitchwait > hslots.presstime[size_t(s)]) {
          switchtogoalie(a, s);
          if (hslots.slotactor[size_t(s)] != a->index) usepress(s, 0);
        }
      } else {
        hslots.presstime[size_t(s)] = gameclock();
      }
    } else if (released(0)) {
      passcontrol(a, s);
      // The press is used up if the switch took place. Otherwise it stays pending and may become
      // the check below.
      if (hslots.slotactor[size_t(s)] != a->index) {
        usepress(s, 0);
        f = 0;
      }
    }
  }
  if (released(0) && pendingpress(s, 0) && h != nullptr && h != refereeactor && opponent(a, h))
    checkrequestresult(a, h, 7, 0, deflection(), 1, ck_body);
}

}  // namespace

// Acts on the input that controlinput decoded for slot s. Any step may hand the slot to another
// player, so slotactor is compared again after each switch and the old player gets nothing more.
void controlupdate(actor *a, int32_t s) {
  if (a == nullptr || s < 0 || s >= controlslots) return;
  if (mstate.penaltyshot != 0 && playstopped()) return;
  if ((mstate.playflags[2] & 0x10) == 0) {
    controlstoppage(a);
    return;
  }
  if (!humancontrolled(a)) return;
  if (mstate.stoppageskate == 0) objectiveplanbits(a) |= op_facingtarget;
  if (held(a) || (objectiveplanbits(a) & op_facingtarget) == 0) return;
  if ((a->flags2 & af2_frozen) != 0) {
    fightinput(a, hinput.command, hinput.pressed);
    return;
  }
  if (currentstate(a) == bs_fightwatch) return;
  size_t k = size_t(s);
  // Follows the steered player until a press of button 0 is pending, then stays with the one who
  // had it.
  if (!validactor(hslots.pressactor[k]) || !pendingpress(s, 0)) hslots.pressactor[k] = int16_t(a->index);

  // Switching to a chosen team-mate (following slots only).
  if (!lockedslot(s) && (hinput.pressed & 0xE0) != 0) {
    // Button 7 takes the rearmost skater, 5 the mate with home position 1 and 6 the one with home
    // position 2.
    actor *target = nullptr;
    if (pressed(7))
      target = rearmostskater(actorside(a));
    else
      target = matebyhome(a, pressed(5) ? 1 : 2);
    if (target != nullptr) hslots.pressactor[k] = int16_t(target->index);
    controlswitch(s, hslots.pressactor[k]);
    hslots.pending[k] &= ~0xE0;
    if (hslots.slotactor[k] != a->index) {
      actionflags(s) = 0;
      return;
    }
  }

  int32_t &f = actionflags(s);
  if (a->position == 0) {
    goaliecontrol(a, s);
  } else {
    if (released(4)) {
      switchtogoalie(a, s);
      usepress(s, 4);
      if (hslots.slotactor[k] != a->index) return;
    }
    if (pressed(3)) humanmove(a);
    // The stick aims until button 1 is let go, which releases the shot. A steering status other
    // than 3 ends the aiming without one.
    if (f & ha_shotarmed) {
      humanaim(a);
      if (released(1) || !down(1)) {
        if (!held(a)) humanactions.requestshotrelease(a);
        f &= ~ha_shotarmed;
      } else if (loadsteer(a).status != 3) {
        f &= ~ha_shotarmed;
      }
    }
    // Letting go of button 0 after a pass follows the puck to a team-mate who has it; holding it
    // for more than 2664 asks for the other kind of opening instead.
    if (f & ha_passmade) {
      if (!down(0) || pressed(0)) {
        humanactions.passrequestopen(a, 0);
        f &= ~ha_passmade;
        actor *h = puckholder();
        if (h != nullptr && h != refereeactor && teammate(a, h)) {
          controlswitch(s, h->index);
          if (hslots.slotactor[k] != a->index) return;
        }
      } else if (gameclock() - returnpasswait > hslots.presstime[k]) {
        humanactions.passrequestopen(a, 1);
        f &= ~ha_passmade;
      }
    }
    if (pressed(0) && (humanactions.passrequestopen(a, 0) & 1) == 0) usepress(s, 0);
    if (puckholder() == a)
      carriercontrol(a, s);
    else
      defendercontrol(a, s);
    if (hslots.slotactor[k] != a->index) return;
  }

  // Skating.
  if ((f & (ha_passarmed | ha_shotarmed)) != 0 || down(0)) return;
  // Reached just when nothing is armed and button 0 is up, since the stick gives the aim or the
  // pass direction until then.
  humanskate(a);
  if (a->steer >= 0 && a->steer < animatedcount) {
    steerfields st = loadsteer(a);
    if (down(8))
      st.flags1 |= 0x08;
    else if (released(8))
      st.flags1 &= uint8_t(~0x08);
    storesteer(a, st);
  }
}

int32_t slotbusy(int32_t s) {
  if (s < 0 || s >= controlslots) return 0;
  return hslots.actionflags[size_t(s)] != 0 || hslots.prevbuttons[size_t(s)] != 0 ? 1 : 0;
}

// ---- present but called by nothing -------------------------------------------------------------

int32_t lasttouchslot(int32_t side) {
  // The slot of the last player to touch the puck, if he is of this side and steered from it;
  // otherwise a slot in use without a player.
  int32_t t = mstate.lasttoucher;
  if (validactor(t) && actorside(&actors[size_t(t)]) == side) {
    int32_t s = actors[size_t(t)].controller;
    if (s >= side * 6 && s < side * 6 + 6) return s;
  }
  return freeslot(side);
}

// Gives -1 when each slot in use has its player.
int32_t freeslot(int32_t side) {
  for (int32_t k = side * 6; k < side * 6 + 6; k++)
    if (humanposition[size_t(k)] != 0 && !validactor(hslots.slotactor[size_t(k)])) return k;
  return -1;
}

void humanshotmeter(actor *a) { humanactions.shotmeterstart(a); }

actor *mateatbearing(actor *a, int16_t angle) {
  actor *best = nullptr;
  // 60 degrees; a mate exactly that far off still counts if no other has been found.
  int32_t bestoff = 10922;
  int32_t first = actorside(a) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    actor &c = actors[size_t(i)];
    if (&c == a || c.active == 0 || c.position < 0) continue;
    int32_t off = angleoffset(playerangle(a, &c), angle);
    if (off < bestoff || (best == nullptr && off == bestoff)) {
      bestoff = off;
      best = &c;
    }
  }
  return best;
}

// The same call as in humanmove, but with the caller's mask in place of 63, and without the
// fallback to a shot or turn.
int32_t humanspecial(actor *a, int32_t mask) {
  if (held(a)) return -1;
  return humanactions.movechoose(a, 0, 1, mask);
}
