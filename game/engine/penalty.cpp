// Penalties: infractions, the delayed penalty, the penalty box, the
// penalty shot and the box states of the players.
#include "engine/penalty.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ai/aistate.h"
#include "ai/teamai.h"
#include "bytes.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animevt.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/pairgeom.h"
#include "engine/presflow.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/scene.h"

namespace {

// ---- where the state lives in the reserve ------------------------------------------

enum : int32_t {
  pr_pendingcount = 0,
  pr_pending = 1,           // 10 x 4: side, slot, kind, severity
  pr_historycount = 41,
  pr_history = 42,          // 10 x 5: side, slot, kind, severity, server
  pr_delaystate = 92,
  pr_injured = 93,
  pr_stacked = 94,          // 2: stacked penalties waiting, per team
  pr_boxcount = 96,         // 2: players in the box, per team
  pr_previce = 98,          // 2: each team's players on the ice at the last tick
  pr_shooterside = 100,
  pr_shooterslot = 101,
  pr_skateword = 102,       // 32-bit: the fouled shooter's skating word
  pr_savedspot = 106,       // 2 x 32-bit: the faceoff spot before a penalty shot
  pr_tripticks = 114,       // 12 x 16-bit: ticks on the way to the box
  pr_box = 160,             // 2 x 20 records x 4 penalties x 8 bytes
  pr_end = pr_box + 2 * 20 * boxslots * 8,
};
static_assert(pr_end == penaltyreservesize);
static_assert(pr_tripticks + 2 * playercount <= pr_box);

// The contact notes of the tick: written during the tick, read by its
// penalty step and cleared at the start of the next, so no keyframe needs them.
std::array<uint16_t, playercount> contactwords{};
std::array<int8_t, playercount> contactothers{};

uint8_t *pbytes(int32_t offset) { return reservebytes(reserve_penalty, offset); }
uint8_t &pbyte(int32_t offset) { return *reservebytes(reserve_penalty, offset); }
uint8_t *boxbytes(int32_t side, int32_t slot, int32_t k) {
  return pbytes(pr_box + (((side & 1) * 20 + slot) * boxslots + k) * 8);
}

// ---- constants ----------------------------------------------------------------------

constexpr uint8_t pf0_delayed = 0x08;  // playflags[0]: a delayed penalty is signalled
constexpr uint8_t pf3_carrier = 0x08;  // playflags[3]: cleared when the victim carries the puck
constexpr uint8_t af2_called = 0x10;   // flags2: already called for an infraction
constexpr uint8_t af2_leaving = 0x20;  // flags2: leaving play for the box
constexpr uint32_t optnominorend = 1u << 27;  // power-play goals do not end a minor
constexpr int32_t minorseconds = 120;
constexpr int32_t majorseconds = 300;
constexpr int32_t boxdoorsound = 42;
constexpr int32_t boxtimeout = 400;  // ticks on the way to the box

// Box geometry: seat and door x on the two rinks, z of the seat and the exit.
constexpr int32_t boxseatx = 1978, boxseatxintl = 2338;
constexpr int32_t boxdoorx = 1738, boxdoorxintl = 2098;
constexpr int32_t boxseatz = 495;
constexpr int32_t boxexitz = 483;
// Where a player from the bench steps onto the ice: inside the boards at the
// middle of his bench.
constexpr int32_t benchdoorinset = 96;
constexpr int32_t benchdoorz = 770;

// Contact types by animation row.
struct contactrow {
  int16_t first, last;
  int16_t type;
  uint8_t rule;  // 0 always, 1 one chance in two, 2 locked victim and one chance in five
};
constexpr std::array<contactrow, 13> contactrows = {{
    {1024, 1025, 4, 1},    // shoulder and hip: half the time
    {1032, 1032, 4, 1},
    {1059, 1059, 4, 0},
    {1026, 1028, 2, 0},    // stick checks
    {1029, 1031, 64, 2},   // on a locked victim only, one in five
    {1035, 1035, 64, 2},
    {1060, 1061, 64, 2},
    {1033, 1033, 16, 0},
    {1034, 1034, 32, 0},
    {1036, 1036, 128, 0},
    {1037, 1038, 256, 0},
    {1062, 1063, 256, 0},
    {1041, 1043, 8, 0},
}};
constexpr int32_t othercontact = 512;

// ---- small helpers ---------------------------------------------------------------------

int32_t sideofactor(const actor *a) { return a != nullptr && a->index >= 6 && a->index < playercount ? 1 : 0; }
bool isplayer(const actor *a) { return a != nullptr && a->index < playercount; }
int32_t figureof(int32_t side, int32_t slot) { return slot + 20 * (side & 1); }
int32_t optionF() { return int32_t((optionsword() >> 2) & 7); }
bool objectivelocked(const actor *a) { return (objectiveflags(a) & of_locked) != 0; }
int32_t holderindex() { return puckactor->holder; }

int32_t seatx() { return internationalrink() ? boxseatxintl : boxseatx; }
int32_t doorx() { return internationalrink() ? boxdoorxintl : boxdoorx; }
int32_t boxz(int32_t side) { return side == 0 ? -boxseatz : boxseatz; }

// The player of the side on the ice in a place with that roster slot, null none.
actor *placedplayer(int32_t side, int32_t slot) {
  for (int32_t p = side * 6; p < side * 6 + 6; p++) {
    actor &a = actors[size_t(p)];
    if (a.active != 0 && a.rosterslot == slot && (a.flags & af_absent) == 0) return &a;
  }
  return nullptr;
}

// ---- what the rest of the match will provide ---------------------------------------------

// The player a contact was last recorded with, -1 none.
int32_t lastcontactof(const actor *a) { return lastcontact(a); }

// 1 while a fight sequence runs.
int32_t fightrunning() { return fight.fightphase != 0 ? 1 : 0; }

int32_t victiminjured(actor *a) { return isinjured(a); }

int32_t proneness(const actor *a) { return a->index < playercount ? injuryproneness(a->index) : 0; }

// The offender's aggression word: the aggression his team plays with (its
// team AI's setting, 1..5 in use), which the temper roll of a rough contact
// takes off the players' proneness.
int32_t aggressionword(const actor *a) {
  if (a == nullptr || a->index >= playercount) return 0;
  return int32_t(int16_t(aiteams.team[size_t(sideof(a))].aggression));
}

// The skating mode byte of the actor's action request: the speed class of
// his running movement (0 standing, 1 half speed, 2 cruising, 3 a burst).
int32_t skatingmode(const actor *a) {
  if (a == nullptr || a->steer < 0) return 0;
  return steerspeedclass(a);
}

void releasecontroller(actor *a) {
  if (a->controller >= 0) setcontroller(a, -1);
}

void handoncontroller(actor *a) {
  if (a->controller >= 0) passcontrol(a, a->controller);
}

// The instant replay of a foul.
void replayfoul(actor *a) {
  int32_t n = a->index == refindex ? 40 : a->rosterslot + 20 * sideofactor(a);
  requestreplay(2, mstate.gameclock, n, n, a->x, a->z);
}

// ---- the stored records ----------------------------------------------------------------

void putpending(int32_t n, const pendingpenalty &p) {
  uint8_t *b = pbytes(pr_pending + 4 * n);
  b[0] = p.side;
  b[1] = p.slot;
  b[2] = p.kind;
  b[3] = p.severity;
}

void puthistory(int32_t n, const historyentry &h) {
  uint8_t *b = pbytes(pr_history + 5 * n);
  b[0] = h.side;
  b[1] = h.slot;
  b[2] = h.kind;
  b[3] = h.severity;
  b[4] = h.server;
}

bool running(const boxpenalty &p) { return p.active != 0 && p.queue == 0; }

void clearboxentry(int32_t side, int32_t slot, int32_t k) { setboxentry(side, slot, k, boxpenalty{}); }

// The record's penalties move up one slot: the next one runs.
void moveup(int32_t side, int32_t slot) {
  for (int32_t k = 0; k + 1 < boxslots; k++) setboxentry(side, slot, k, boxentry(side, slot, k + 1));
  clearboxentry(side, slot, boxslots - 1);
}

bool behind(int32_t side, int32_t slot) { return boxentry(side, slot, 1).active != 0; }

void addboxcount(int32_t side, int32_t d) {
  int32_t n = pbyte(pr_boxcount + (side & 1)) + d;
  pbyte(pr_boxcount + (side & 1)) = uint8_t(n < 0 ? 0 : n);
}

// Every waiting penalty of the team moves up one place; the first starts.
void stackmoveup(int32_t side) {
  for (int32_t slot = 0; slot < 20; slot++) {
    boxpenalty p = boxentry(side, slot, 0);
    if (p.active == 0 || p.queue == 0) continue;
    p.queue--;
    setboxentry(side, slot, 0, p);
  }
  if (pbyte(pr_stacked + side) > 0) pbyte(pr_stacked + side)--;
}

// A player whose box time is over goes to the bench.
void boxtobench(int32_t side, int32_t slot) {
  int32_t f = figureof(side, slot);
  if (mstate.rosterstatus[size_t(f)] == rs_box || mstate.rosterstatus[size_t(f)] == rs_tobox)
    mstate.rosterstatus[size_t(f)] = rs_bench;
  addboxcount(side, -1);
}

// A player whose manpower penalty is over comes back onto the ice: at once
// while play runs, else at the next line-change step.
void boxtoice(int32_t side, int32_t slot) {
  int32_t f = figureof(side, slot);
  penaltyover(f);
  if (playstopped()) return;
  boxtoplace(f);
  // No free place: he went to the bench and leaves the box without the exit.
  if (mstate.rosterstatus[size_t(f)] != rs_ice) addboxcount(side, -1);
}

// The line-change step leaves a place alone while its player, sent off by
// the penalty code, is on his way (the place's change mark 2).
void sendtoboxmarked(actor *a) {
  sendtobox(a);
  if (a->index < playercount) mstate.seatmove[a->index] = 2;
}

void sendoffmarked(actor *a) {
  sendoff(a);
  if (a->index < playercount) mstate.seatmove[a->index] = 2;
}

// Places whose player has arrived are free for the next line change.
void releasemarkedplaces() {
  for (int32_t p = 0; p < playercount; p++) {
    uint8_t state = currentstate(&actors[size_t(p)]);
    if (mstate.seatmove[size_t(p)] == 2 && state != bs_penalty && state != bs_gamemiscon) mstate.seatmove[size_t(p)] = 0;
  }
}

void pointhistory(int32_t side, int32_t slot, int32_t server, int32_t kind) {
  for (int32_t n = 0; n < penaltyhistorycount(); n++) {
    historyentry h = penaltyhistoryentry(n);
    if (h.side != side || h.slot != slot) continue;
    if (kind >= 0 && h.kind != kind) continue;
    h.server = uint8_t(server);
    puthistory(n, h);
  }
}

bool pendingfor(int32_t side, int32_t slot) {
  for (int32_t n = 0; n < pendingcount(); n++) {
    pendingpenalty p = pendingentry(n);
    if (p.side == side && p.slot == slot && p.severity != 0) return true;
  }
  return false;
}

bool inbox(int32_t side, int32_t slot) {
  for (int32_t k = 0; k < boxslots; k++)
    if (boxentry(side, slot, k).active != 0) return true;
  uint8_t status = mstate.rosterstatus[size_t(figureof(side, slot))];
  return status >= rs_box && status <= rs_ejected;
}

}  // namespace

// ---- the records ------------------------------------------------------------------------

pendingpenalty pendingentry(int32_t n) {
  const uint8_t *b = pbytes(pr_pending + 4 * (n < 0 || n >= pendingmax ? 0 : n));
  return pendingpenalty{b[0], b[1], b[2], b[3]};
}

int32_t pendingcount() { return pbyte(pr_pendingcount) > pendingmax ? pendingmax : pbyte(pr_pendingcount); }

historyentry penaltyhistoryentry(int32_t n) {
  const uint8_t *b = pbytes(pr_history + 5 * (n < 0 || n >= pendingmax ? 0 : n));
  return historyentry{b[0], b[1], b[2], b[3], b[4]};
}

int32_t penaltyhistorycount() { return pbyte(pr_historycount) > pendingmax ? pendingmax : pbyte(pr_historycount); }

boxpenalty boxentry(int32_t side, int32_t slot, int32_t k) {
  if (slot < 0 || slot >= 20 || k < 0 || k >= boxslots) return boxpenalty{};
  const uint8_t *b = boxbytes(side, slot, k);
  return boxpenalty{b[0], b[1], b[2], b[3], int32_t(get32le(b + 4))};
}

void setboxentry(int32_t side, int32_t slot, int32_t k, const boxpenalty &p) {
  if (slot < 0 || slot >= 20 || k < 0 || k >= boxslots) return;
  uint8_t *b = boxbytes(side, slot, k);
  b[0] = p.minor;
  b[1] = p.manpower;
  b[2] = p.active;
  b[3] = p.queue;
  put32le(b + 4, uint32_t(p.seconds));
}

int32_t stackedcount(int32_t side) { return pbyte(pr_stacked + (side & 1)); }
int32_t boxcount(int32_t side) { return pbyte(pr_boxcount + (side & 1)); }
int32_t delaystate() { return pbyte(pr_delaystate); }
int32_t injurednumber() { return pbyte(pr_injured); }

int32_t contactword(int32_t player) {
  if (player < 0 || player >= playercount) return 0;
  return contactwords[size_t(player)];
}

int32_t contactother(int32_t player) {
  if (player < 0 || player >= playercount) return -1;
  return contactothers[size_t(player)];
}

// ---- contacts -------------------------------------------------------------------------

void clearcontacts() {
  contactwords.fill(0);
  contactothers.fill(-1);
}

int32_t notecontact(actor *player, int32_t row) {
  if (!isplayer(player)) return 0;
  bool stickcheck = row >= 1026 && row <= 1028;
  int32_t o = stickcheck ? actormotion(player).partner : lastcontactof(player);
  if (o < 0 || o >= playercount) return 0;
  actor *other = &actors[size_t(o)];
  if (player->active == 0 || other->active == 0 || sideofactor(player) == sideofactor(other)) return 0;
  int32_t type = othercontact;
  for (const contactrow &r : contactrows) {
    if (row < r.first || row > r.last) continue;
    type = r.type;
    if (r.rule == 1 && gamerand(2) != 0) type = 0;
    if (r.rule == 2 && !(objectivelocked(other) && gamerand(5) == 0)) type = 0;
    break;
  }
  if (type == 0) return 0;
  int32_t p = player->index;
  contactwords[size_t(p)] = uint16_t(contactwords[size_t(p)] | type);
  contactothers[size_t(p)] = int8_t(o);
  return type;
}

// ---- the per-tick infraction step ----------------------------------------------------------

int32_t infractionroll(actor *offender) {
  int32_t n = (20 - getrating(offender, 10)) * 16;
  if (offender->flags & af_hold) n *= 2;
  if (std::abs(offender->x - puckactor->x) <= 480 && std::abs(offender->z - puckactor->z) <= 480) n >>= 2;
  if (mstate.period > 2) n *= 4;
  int32_t us = teams[size_t(sideofactor(offender))].onice;
  int32_t them = teams[size_t(1 - sideofactor(offender))].onice;
  if (us <= them - 1) n *= 2;
  if (us <= them - 2) n *= 2;
  int32_t h = holderindex();
  if ((mstate.playflags[0] & pf0_delayed) && h >= 0 && h < playercount && sideofactor(&actors[size_t(h)]) != sideofactor(offender))
    n *= 4;
  return gamerand(n);
}

namespace {

// The row of the animation an actor plays now (the head of its chain), -1 none.
int32_t currentanimrow(const actor *a) {
  if (a->index >= animatedcount) return -1;
  const animstate *s = animat(animslots[a->index]);
  return s != nullptr ? s->row : -1;
}

// The call for a rough contact of the given type, by the victim's animation.
void roughcall(actor *offender, actor *v, int32_t type, bool injured) {
  int32_t row = currentanimrow(v);
  bool tripped = row == 785 || row == 786;
  int32_t kind = 0, severity = 1;
  switch (type) {
    case 4:
      kind = tripped ? 27 : (row == 773 || row == 779) ? 26 : 18;
      if (kind == 27 && injured) severity = sv_majormisconduct;
      break;
    case 8: kind = tripped ? 15 : 17; break;
    case 16:
      kind = 34;
      severity = sv_majormisconduct;
      break;
    case 32:
      kind = 16;
      if (injured) severity = sv_majormisconduct;
      break;
    case 64: kind = 17; break;
    case 128:
      kind = 23;
      if (injured) severity = sv_doubleminor;
      break;
    case 256: kind = 24; break;
    default: return;  // any other contact is no call
  }
  checkinfraction(offender, kind, severity);
}

}  // namespace

void penaltytick() {
  int32_t F = optionF();
  if (indrill() || F == 0) return;
  for (int32_t i = 0; i < playercount; i++) {
    actor *a = &actors[size_t(i)];
    int32_t word = contactword(i);
    if (word == 0 || a->active == 0 || (a->flags2 & af2_called)) continue;
    if (fightrunning() != 0) continue;
    int32_t o = contactother(i);
    if (o < 0 || o >= playercount) continue;
    actor *v = &actors[size_t(o)];
    // 1. Not on a goalie (nor the referee, who is never a contact's player).
    if (v->position == 0) continue;
    if (holderindex() == o) mstate.playflags[3] &= uint8_t(~pf3_carrier);
    // 2. The frequency roll.
    int32_t chance = int32_t(std::lround(double(skillfactor()) * double(F) * 20.0 * 0.7));
    if (chance < gamerand(100)) continue;
    // 3. The victim's roll.
    bool locked = objectivelocked(v);
    bool injured = victiminjured(v) != 0;
    int32_t threshold = locked ? 50 : 70;
    if (playstopped()) threshold += 25;
    if (injured) threshold -= 20;
    if (!playstopped() && mstate.lasttoucher != o) threshold += 5;
    if (gamerand(100) < threshold) continue;
    // One contact type a tick: the lowest noted.
    int32_t type = word & -word;
    bool victimtouched = mstate.lasttoucher == o;
    if (type == 2) {
      // 4. A stick check: on a locked victim the call may turn on him (a dive).
      if (locked) {
        if (gamerand(100) < 3) {
          int32_t H = 200 - getmodelrating(v, 10) + getmodelrating(v, 17);
          if (gamerand(200) < H) {
            checkinfraction(v, 31, 1);
            continue;
          }
        }
        checkinfraction(a, victimtouched ? 20 : 38, 1);
      } else {
        if (infractionroll(a) > 2) continue;
        checkinfraction(a, victimtouched ? 19 : 36, 1);
      }
      continue;
    }
    // 5. Other contacts: the offender's temper and the victim's.
    if (!injured) {
      int32_t J = (200 - proneness(a) + proneness(v)) / 2 - aggressionword(a);
      if (J <= 0 || gamerand(J) <= getrating(a, 12)) continue;
      if (infractionroll(a) > 6) continue;
    }
    roughcall(a, v, type, injured);
  }
}

// ---- calls --------------------------------------------------------------------------

void pendpenalty(int32_t side, int32_t slot, int32_t kind, int32_t severity) {
  int32_t n = pendingcount();
  if (n >= pendingmax) return;  // a full list drops the call
  putpending(n, pendingpenalty{uint8_t(side & 1), uint8_t(slot), uint8_t(kind), uint8_t(severity)});
  pbyte(pr_pendingcount) = uint8_t(n + 1);
}

void clearpenalties() {
  pbyte(pr_pendingcount) = 0;
  pbyte(pr_delaystate) = ds_none;
}

void clearpending() { pbyte(pr_pendingcount) = 0; }

int32_t penaltiespending() { return pendingcount() > 0 ? 1 : 0; }

void clearpendingpenalty() { mstate.playflags[0] &= uint8_t(~pf0_delayed); }

void callpenalty(actor *a, int32_t kind, int32_t severity) {
  if (a == nullptr) a = puckactor;
  int32_t side = sideofactor(a);
  int32_t before = delaystate();
  if (kind == ik_injury) pbyte(pr_injured) = uint8_t(a->rosterslot + 1 + 20 * side);
  if (kind == ik_penaltyshot) {
    pbyte(pr_delaystate) = ds_whistle;
    clearpending();
    mstate.lastcall = uint8_t(kind);
    return;
  }
  if (kind < ik_firstpenalty) {
    evwhistle(a, kind);
    if (kind != ik_keepsdelay) pbyte(pr_delaystate) = ds_whistle;
    mstate.lastcallside = uint8_t(side);
    mstate.lastcall = uint8_t(kind);
    return;
  }
  a->flags2 |= af2_called;
  evpenaltycrowd(a, kind, severity);
  int32_t other = side == 0 ? ds_awaycalled : ds_homecalled;
  if (before == other) {
    pbyte(pr_delaystate) = ds_whistle;  // both teams penalised: the whistle now
  } else {
    mstate.playflags[0] |= pf0_delayed;
    pbyte(pr_delaystate) = uint8_t(side == 0 ? ds_homecalled : ds_awaycalled);
  }
  // A game misconduct goes in as a second entry behind the penalty itself.
  int32_t slot = a->rosterslot;
  if (severity & sv_misconduct) {
    if ((severity & ~sv_misconduct) != 0) pendpenalty(side, slot, kind, severity & ~sv_misconduct);
    pendpenalty(side, slot, kind, sv_misconduct);
  } else {
    pendpenalty(side, slot, kind, severity);
  }
  mstate.lastcallside = uint8_t(side);
  int32_t h = holderindex();
  bool carrierisoffenders = h >= 0 && h < playercount && sideofactor(&actors[size_t(h)]) == side;
  if (before == ds_whistle || carrierisoffenders || kind == ik_delayofgame || playstopped()) {
    pbyte(pr_delaystate) = ds_whistle;
    if (kind != ik_fightminor && kind != ik_fightmisconduct) evpenaltyduring(a);
  } else {
    evdelayedpenalty(0, a, nullptr);
  }
  if (kind != ik_fightminor && kind != ik_fightmisconduct) replayfoul(a);
  mstate.lastcall = uint8_t(kind);
}

void delayedpenaltytick() {
  int32_t ds = delaystate();
  int32_t h = holderindex();
  bool due = ds == ds_whistle || (ds == ds_homecalled && h >= 0 && h < 6) ||
             (ds == ds_awaycalled && h >= 6 && h < playercount);
  if (!due) return;
  if (!playstopped()) whistlestop(mstate.lastcall);
  if (mstate.lastcall == ik_penaltyshot) {
    startpenaltyshot();
    flowpenaltyshot();
  }
}

int32_t enoughplayers(actor *a) {
  int32_t side = sideofactor(a);
  int32_t n = 0;
  for (int32_t slot = 0; slot < 20; slot++) {
    uint8_t status = mstate.rosterstatus[size_t(figureof(side, slot))];
    if (status == rs_bench || status == rs_ice) n++;
  }
  return n >= 14 ? 1 : 0;
}

int32_t rostersettled() {
  for (int32_t f = 0; f < 40; f++) {
    uint8_t status = mstate.rosterstatus[size_t(f)];
    if (status == rs_tobox || status == rs_ejected) return 0;
  }
  return 1;
}

// ---- the assessment ---------------------------------------------------------------------

namespace {

enum : uint8_t { pk_minor, pk_major, pk_misconduct };

struct tallied {
  uint8_t side, slot, type, kind, served;
};

struct tally {
  std::array<tallied, 2 * pendingmax> items{};
  int32_t count = 0;
  std::array<int32_t, 2> minors{}, majors{};

  void add(int32_t side, int32_t slot, uint8_t type, int32_t kind) {
    if (count >= int32_t(items.size())) return;
    items[size_t(count++)] = tallied{uint8_t(side), uint8_t(slot), type, uint8_t(kind), 0};
    if (type == pk_minor) minors[size_t(side)]++;
    if (type == pk_major) majors[size_t(side)]++;
  }
  // Serves up to n penalties of a type of the side, in roster-slot order.
  void serve(int32_t side, uint8_t type, int32_t n, int32_t manpower) {
    for (int32_t slot = 0; slot < 20 && n > 0; slot++) {
      for (int32_t k = 0; k < count && n > 0; k++) {
        tallied &t = items[size_t(k)];
        if (t.served || t.side != side || t.slot != slot || t.type != type) continue;
        t.served = 1;
        n--;
        servebox(t, manpower);
      }
    }
  }
  static void servebox(const tallied &t, int32_t manpower) {
    switch (t.type) {
      case pk_minor: addboxpenalty(t.side, t.slot, manpower, minorseconds, 1, t.kind); break;
      case pk_major: addboxpenalty(t.side, t.slot, manpower, majorseconds, 0, t.kind); break;
      default: addboxpenalty(t.side, t.slot, 0, misconductseconds, 0, t.kind); break;
    }
  }
};

// The side with more players on the ice, -1 when even.
int32_t strongerside() {
  if (teams[0].onice == teams[1].onice) return -1;
  return teams[0].onice > teams[1].onice ? 0 : 1;
}

}  // namespace

void assesspenalties() {
  releasemarkedplaces();
  // 1. The history is rebuilt from the pending entries.
  pbyte(pr_historycount) = 0;
  statlinepenaltyreset();
  int32_t stronger = strongerside();
  tally t;
  int32_t firstfight = -1;  // index of the first kind-29 entry
  int32_t n = pendingcount();
  for (int32_t k = 0; k < n; k++) {
    pendingpenalty p = pendingentry(k);
    int32_t side = p.side & 1;
    int32_t slot = p.slot < 20 ? p.slot : 0;
    switch (p.severity) {
      case sv_minor: t.add(side, slot, pk_minor, p.kind); break;
      case sv_doubleminor:
        t.add(side, slot, pk_minor, p.kind);
        t.add(side, slot, pk_minor, p.kind);
        break;
      case sv_major: t.add(side, slot, pk_major, p.kind); break;
      case sv_misconduct: t.add(side, slot, pk_misconduct, p.kind); break;
      case sv_majormisconduct:
        t.add(side, slot, pk_major, p.kind);
        t.add(side, slot, pk_misconduct, p.kind);
        break;
      default: break;  // cancelled or no known severity: nothing
    }
    if (p.severity != 0) {
      int32_t h = penaltyhistorycount();
      puthistory(h, historyentry{uint8_t(side), uint8_t(slot), p.kind, p.severity, 255});
      pbyte(pr_historycount) = uint8_t(h + 1);
    }
    if (p.kind == ik_fightminor && p.severity != 0) {
      if (firstfight < 0) {
        firstfight = k;
      } else {
        pendingpenalty f = pendingentry(firstfight);
        bool homefirst = f.side == 0 || side != 0;
        evpenaltyassessed(homefirst ? f.slot : slot, homefirst ? slot : f.slot);
      }
    }
  }
  // 2. Only the difference in majors takes players off the ice.
  int32_t dmaj = t.majors[0] - t.majors[1];
  if (dmaj != 0) t.serve(dmaj > 0 ? 0 : 1, pk_major, std::abs(dmaj), 1);
  // 3. One minor each at full strength: four skaters a side; otherwise the
  // difference in minors.
  if (teams[0].onice == 6 && teams[1].onice == 6 && t.minors[0] == 1 && t.minors[1] == 1) {
    t.serve(0, pk_minor, 1, 1);
    t.serve(1, pk_minor, 1, 1);
  } else {
    int32_t dmin = t.minors[0] - t.minors[1];
    if (dmin != 0) t.serve(dmin > 0 ? 0 : 1, pk_minor, std::abs(dmin), 1);
  }
  // 4. The rest without effect on the ice.
  for (int32_t side = 0; side < 2; side++) {
    t.serve(side, pk_minor, 2 * pendingmax, 0);
    t.serve(side, pk_major, 2 * pendingmax, 0);
    t.serve(side, pk_misconduct, 2 * pendingmax, 0);
  }
  // 5. The penalised skaters on the ice leave it.
  for (int32_t k = 0; k < t.count; k++) {
    const tallied &p = t.items[size_t(k)];
    bool misconduct = false;
    for (int32_t j = 0; j < t.count; j++)
      misconduct = misconduct || (t.items[size_t(j)].side == p.side && t.items[size_t(j)].slot == p.slot &&
                                  t.items[size_t(j)].type == pk_misconduct);
    actor *a = placedplayer(p.side, p.slot);
    if (a == nullptr || a->position == 0) continue;
    uint8_t state = currentstate(a);
    if (state == bs_penalty || state == bs_gamemiscon) continue;
    if (misconduct)
      sendoffmarked(a);
    else if (inbox(p.side, p.slot))
      sendtoboxmarked(a);
  }
  // 6. The call is over.
  pbyte(pr_delaystate) = ds_none;
  pbyte(pr_pendingcount) = 0;
  pbyte(pr_injured) = 0;
  int32_t now = strongerside();
  if (now >= 0 && now != stronger) evpowerplay();
  manpowertick();
}

void addboxpenalty(int32_t side, int32_t slot, int32_t manpower, int32_t seconds, int32_t minor, int32_t kind) {
  side &= 1;
  if (slot < 0 || slot >= 20) return;
  bool misconduct = seconds >= 600;
  int32_t severity = minor ? sv_minor : misconduct ? sv_misconduct : seconds == majorseconds ? sv_major : 0;
  // 1. A goalie's penalty is served by a skater on the ice.
  actor *server = nullptr;
  if (slot >= 18) {
    for (int32_t p = side * 6; p < side * 6 + 6 && server == nullptr; p++) {
      actor &a = actors[size_t(p)];
      if (a.active != 0 && (a.flags & af_absent) == 0 && a.position != 0 && a.rosterslot < 18 &&
          (a.flags2 & af2_called) == 0)
        server = &a;
    }
    if (server == nullptr) return;
    server->flags2 |= af2_called;
    pointhistory(side, slot, server->rosterslot, -1);
    const int32_t goalieslot = slot;
    slot = server->rosterslot;
    evrepeatoffender(slot, goalieslot, side);
  }
  // 2. The first free penalty slot of the record.
  int32_t k = 0;
  while (k < boxslots && boxentry(side, slot, k).active != 0) k++;
  if (k == boxslots) return;  // all four in use: no further box time
  bool first = k == 0;
  boxpenalty p{uint8_t(minor ? 1 : 0), uint8_t(manpower ? 1 : 0), 1, 0, seconds};
  int32_t stacked = 0;
  if (first && manpower) {
    if (teams[size_t(side)].onice <= 4) {
      // Never below four on the ice: the penalty waits.
      stacked = 1;
      pbyte(pr_stacked + side)++;
      p.queue = pbyte(pr_stacked + side);
    } else {
      teams[size_t(side)].onice--;
    }
  }
  setboxentry(side, slot, k, p);
  if (!misconduct) evpenalty(slot, side, kind, stacked);
  logpenalty(slot, side, kind, severity);
  if (server != nullptr && !misconduct && currentstate(server) != bs_penalty) sendtoboxmarked(server);
  // 3. A further penalty behind a running minor goes to a substitute, so
  // that a penalty without effect on the ice never runs behind one that
  // keeps the team short.  Behind a game misconduct the offender leaves the
  // game: the substitute takes the running minor instead.
  boxpenalty head = boxentry(side, slot, 0);
  if (k == 0 || manpower || head.minor == 0 || !running(head)) return;
  int32_t sub = -1;
  for (int32_t s = 0; s < 18 && sub < 0; s++)
    if (s != slot && !inbox(side, s) && !pendingfor(side, s)) sub = s;
  if (sub < 0) return;
  evrepeatoffender(sub, slot, side);
  if (misconduct) {
    setboxentry(side, sub, 0, head);
    moveup(side, slot);
    pointhistory(side, slot, sub, -1);
    pointhistory(side, sub, 255, -1);
  } else {
    setboxentry(side, sub, 0, boxentry(side, slot, k));
    clearboxentry(side, slot, k);
    pointhistory(side, slot, sub, kind);
  }
  if (actor *a = placedplayer(side, sub)) {
    sendtoboxmarked(a);
  } else {
    returnfrombox(figureof(side, sub));
    addboxcount(side, 1);
  }
}

// ---- the penalty clock ----------------------------------------------------------------

void manpowertick() {
  if (mstate.penaltyshot != 0) return;
  // 1. A new power play is counted.
  int32_t before = int32_t(int8_t(pbyte(pr_previce))) - int32_t(int8_t(pbyte(pr_previce + 1)));
  int32_t now = teams[0].onice - teams[1].onice;
  if (now > 0 && before <= 0) countshorthanded(0);
  if (now < 0 && before >= 0) countshorthanded(1);
  pbyte(pr_previce) = uint8_t(teams[0].onice);
  pbyte(pr_previce + 1) = uint8_t(teams[1].onice);
  // 2. The clock of the running penalties, once a second of live play.
  if (playstopped() || (mstate.playflags[2] & pf_secondpassed) == 0 || inshootout()) return;
  int32_t released = 0, majors = 0;
  int32_t lastside = -1, lastslot = -1;
  for (int32_t side = 0; side < 2; side++) {
    for (int32_t slot = 0; slot < 20; slot++) {
      boxpenalty p = boxentry(side, slot, 0);
      if (!running(p) || p.seconds <= 0) continue;
      p.seconds--;
      setboxentry(side, slot, 0, p);
      if (p.minor == 0 || p.seconds < 60) evpenaltytime(side, slot, p.seconds);
      bool more = behind(side, slot);
      if (p.seconds == 4 && p.manpower && !more) {
        notegoalieinnet(side);
        evboxend(side);
      }
      if (p.seconds != 0) continue;
      if (!p.manpower || more) {
        if (more)
          moveup(side, slot);
        else {
          clearboxentry(side, slot, 0);
          boxtobench(side, slot);
        }
      } else if (stackedcount(side) == 0) {
        teams[size_t(side)].onice++;
        clearboxentry(side, slot, 0);
        boxtoice(side, slot);
        released++;
        lastside = side;
        lastslot = slot;
        if (p.minor == 0) majors++;
      } else {
        // Another penalty of the team takes over the short-handed place.
        clearboxentry(side, slot, 0);
        boxtobench(side, slot);
        stackmoveup(side);
      }
    }
  }
  // 3.
  if (released > 0)
    evmanpower(20 * lastside + lastslot, lastslot, lastside, released == 1 ? lastside : -1,
               teams[0].onice == teams[1].onice ? 1 : 0, majors > 0 ? 1 : 0);
}

void releaseonpowerplaygoal(int32_t scoringside) {
  if (inshootout()) return;
  bool minorended = false;
  int32_t shorter = teams[0].onice < teams[1].onice ? 0 : 1;
  if (teams[0].onice != teams[1].onice && (optionsword() & optnominorend) == 0 && shorter != scoringside) {
    int32_t best = -1, bestseconds = 0;
    int32_t major = -1;
    for (int32_t slot = 0; slot < 20; slot++) {
      boxpenalty p = boxentry(shorter, slot, 0);
      if (!running(p)) continue;
      if (p.minor && p.manpower) {
        if (best < 0 || p.seconds < bestseconds) {
          best = slot;
          bestseconds = p.seconds;
        }
      } else if (p.minor == 0 && major < 0) {
        major = slot;
      }
    }
    if (best >= 0) {
      minorended = true;
      if (behind(shorter, best)) {
        moveup(shorter, best);
        evpenaltycontinues(best, shorter);
      } else if (stackedcount(shorter) == 0) {
        teams[size_t(shorter)].onice++;
        clearboxentry(shorter, best, 0);
        boxtoice(shorter, best);
        evpenaltyended(best, shorter);
      } else {
        clearboxentry(shorter, best, 0);
        boxtobench(shorter, best);
        stackmoveup(shorter);
      }
    } else if (major >= 0) {
      evpenaltyreleased(major, shorter);
    }
  }
  if (!minorended) cancelpendingminor(scoringside);
}

void cancelpendingminor(int32_t scoringside) {
  int32_t other = 1 - (scoringside & 1);
  for (int32_t n = 0; n < pendingcount(); n++) {
    pendingpenalty p = pendingentry(n);
    if (p.side != other || p.severity != sv_minor) continue;
    p.severity = sv_cancelled;
    p.kind = ik_setpiece;
    putpending(n, p);
    return;
  }
}

int32_t powerplaytimeleft() {
  if (teams[0].onice == teams[1].onice) return 0;
  int32_t shorter = teams[0].onice < teams[1].onice ? 0 : 1;
  int32_t diff = std::abs(teams[0].onice - teams[1].onice);
  std::array<int32_t, 2> sums{};
  int32_t found = 0, stacked = 0;
  for (int32_t slot = 0; slot < 18; slot++) {
    boxpenalty head = boxentry(shorter, slot, 0);
    if (head.active == 0) continue;
    if (head.queue != 0) {
      stacked += head.seconds;
      continue;
    }
    if (head.manpower == 0 || found >= 2) continue;
    int32_t sum = 0;
    for (int32_t k = 0; k < boxslots; k++) {
      boxpenalty p = boxentry(shorter, slot, k);
      if (p.active != 0) sum += p.seconds;
    }
    sums[size_t(found++)] = sum;
  }
  int32_t left = 0;
  if (found == 1)
    left = sums[0];
  else if (found == 2)
    left = diff == 1 ? std::min(sums[0], sums[1]) : std::max(sums[0], sums[1]);
  return left + stacked;
}

// ---- the penalty shot -----------------------------------------------------------------

int32_t breakawayposition(actor *v) {
  if (!isplayer(v) || v->position == 0 || v->speed < 21.0f) return 0;
  if (skatespastline(v, rink.blueline, 0) == 0) return 0;
  bool plus = (v->flags & af_attackplus) != 0;
  // Nobody of the other team but the goalie is nearer the end he attacks.
  for (int32_t i = 0; i < playercount; i++) {
    const actor &o = actors[size_t(i)];
    if (o.active == 0 || sideofactor(&o) == sideofactor(v) || o.position == 0) continue;
    if (plus ? o.z > v->z : o.z < v->z) return 0;
  }
  int32_t h = v->heading;  // a signed 16-bit angle
  if (plus ? std::abs(h) > 10922 : std::abs(h) < 21845) return 0;
  if (std::abs(v->z) > rink.goalline - 144) return 0;
  floatpoint ahead = leadpoint(v, 10);
  int32_t px = int32_t(std::lround(ahead.x)), pz = int32_t(std::lround(ahead.z));
  int32_t angle = fixatan2(wrapmul(std::abs(px) - 144, 65536), wrapmul(std::abs(pz) - rink.goalline, 65536)) & 0xFFFF;
  if (angle <= 26662) return 0;
  const matchteam &defending = teams[size_t(1 - sideofactor(v))];
  return defending.goalieslot < 0 ? 99 : 1;
}

int32_t penaltyshotfoul(actor *fouled) {
  if (!isplayer(fouled) || skatingmode(fouled) < 2) return 0;
  return breakawayposition(fouled);
}

int32_t breakawayfoul(actor *offender, actor *fouled) {
  if (!isplayer(offender) || offender->position == 0 || indrill()) return 0;
  int32_t r = penaltyshotfoul(fouled);
  if (r == 99) {
    goalscored((fouled->flags & af_attackplus) ? net15index : net14index);
    return 1;
  }
  if (r != 1) return 0;
  penshotshooter() = int8_t(fouled->index);
  put32le(pbytes(pr_skateword), uint32_t(skatingmode(fouled)));
  callpenalty(offender, ik_penaltyshot, 0);
  offender->countdown = 50;
  return 1;
}

void startpenaltyshot() {
  int32_t shooter = penshotshooter();
  if (shooter >= 0 && shooter < playercount) {
    pbyte(pr_shooterside) = uint8_t(sideofactor(&actors[size_t(shooter)]));
    pbyte(pr_shooterslot) = actors[size_t(shooter)].rosterslot;
  }
  put32le(pbytes(pr_savedspot), uint32_t(faceoffspotx()));
  put32le(pbytes(pr_savedspot + 4), uint32_t(faceoffspotz()));
  setfaceoffspot(0, 0);
}

void endpenaltyshot() {
  // Only an attempt under way ends.
  if (mstate.penaltyshot == 0 || playstopped()) return;
  mstate.penaltyshotticks = 0;
  penshotshooter() = -1;
  callpenalty(puckactor, ik_setpiece, 0);
  int32_t x = int32_t(get32le(pbytes(pr_savedspot))), z = int32_t(get32le(pbytes(pr_savedspot + 4)));
  setstoppagespot(x, z);
  setplayspot(x, z);
  setstate(refereeactor, bs_rpickup);
  setrefereeposeword(0);
  evnoop3();
  mstate.playflags[0] |= pf_stopped;
}

// ---- the box states ---------------------------------------------------------------------

namespace {

void setboxlight(int32_t side, int32_t on) {
  arenasetlight(side, on);
  playsfxat(boxdoorsound, float(seatx()), float(boxz(side)));
}

void standat(actor *a, int32_t x, int32_t z, int32_t facing) {
  a->x = x;
  a->z = z;
  a->fx = float(x);
  a->fz = float(z);
  a->vx = a->vy = a->vz = 0;
  a->fvx = a->fvy = a->fvz = 0.0f;
  a->speed = 0.0f;
  a->facing = int16_t(facing);
  a->heading = int16_t(facing);
  movegoal still;
  still.point = {x, z};
  skatetotarget(a, &still);
}

void droppuck(actor *a) {
  if (puckactor->holder != a->index) return;
  puckactor->holder = -1;
  a->countdown = 10;
  actormotion(a).flags |= mf_passlock;
}

// The arrival in the box: seated, facing the ice.
void arriveinbox(actor *a) {
  int32_t side = sideofactor(a);
  a->flags |= af_absent;
  releasecontroller(a);
  a->flags2 &= uint8_t(~af2_called);
  standat(a, seatx(), boxz(side), 0xC000);
  if (a->figure >= 0) {
    takestick(a->figure);
    setfigurehand(a->figure, 0, 0);
    setfigurehand(a->figure, 1, 0);
  }
}

}  // namespace

void statepenalty(actor *a) {
  if (!isplayer(a)) return;
  int32_t side = sideofactor(a);
  droppuck(a);
  if (a->flags & af_justentered) {
    a->flags &= uint8_t(~(af_absent | af_justentered));
    a->flags2 |= af2_tobench | af2_leaving;
    releasecontroller(a);
    if (gamerand(2) == 0 && fightrunning() == 0) penaltyreactanim(a);  // he slumps on his way
    if (a->figure >= 0) setfaceexpr(a->figure, 0);
    put16le(pbytes(pr_tripticks + 2 * a->index), 0);
    movegoal g;
    g.kind = 1;
    g.speedclass = 2;
    g.point = {doorx(), boxz(side)};
    g.arrival = 0;
    skatetotarget(a, &g);
    a->heading = int16_t(fixatan2(doorx() - a->x, boxz(side) - a->z));
    a->facing = a->heading;
  }
  bool there = std::abs(a->x - doorx()) <= 96 && std::abs(a->z - boxz(side)) <= 96;
  uint8_t *ticks = pbytes(pr_tripticks + 2 * a->index);
  int32_t n = get16le(ticks) + 1;
  put16le(ticks, uint16_t(n > boxtimeout ? boxtimeout : n));
  if (!there && n <= boxtimeout) return;
  arriveinbox(a);
  setstate(a, bs_dopen);
  setboxlight(side, 1);
}

void seatinbox(actor *a) {
  if (!isplayer(a)) return;
  arriveinbox(a);
  addboxcount(sideofactor(a), 1);
  a->position = -1;
}

void backtoboxseat(actor *a) {
  if (!isplayer(a) || currentstate(a) != bs_dopen) return;
  standat(a, seatx(), boxz(sideofactor(a)), 0xC000);
}

void goaliefreezecheck(actor *goalie, int32_t frozen) {
  if (frozen == 0 || goalie == nullptr || !isgoalie(goalie) || playstopped()) return;
  callpenalty(puckactor, ik_covered, 0);
}

void statedopen(actor *a) {
  if (!isplayer(a)) return;
  int32_t side = sideofactor(a);
  setboxlight(side, 0);
  addboxcount(side, 1);
  if (a->figure >= 0 && a->figure < 40) returnfrombox(a->figure);
  showbox();
  standat(a, a->x, a->z, 0xC000);
  a->position = -1;
  a->countdown = 10;
}

void stateepen(actor *a) {
  if (!isplayer(a)) return;
  int32_t side = sideofactor(a);
  matchteam &team = teams[size_t(side)];
  if (a->flags & af_justentered) {
    a->flags &= uint8_t(~(af_justentered | af_absent));
    standat(a, arenaboxexitx(), side == 0 ? -boxexitz : boxexitz, 0xC000);
    addboxcount(side, -1);
    setboxlight(side, 1);
    bool held = a->controller >= 0 && a->hold != 0;
    if (!held) {
      movegoal g;
      g.kind = 1;
      g.speedclass = 2;
      int32_t end = (a->flags & af_attackplus) ? 1 : -1;
      g.point = {a->x, end * (rink.goalline - 1200)};
      skatetotarget(a, &g);
    }
  }
  // On once the team has room for him.
  int32_t others = 0;
  for (int32_t p = side * 6; p < side * 6 + 6; p++) {
    const actor &o = actors[size_t(p)];
    if (p != a->index && o.active != 0 && (o.flags & af_absent) == 0 && o.position >= 0) others++;
  }
  if (others >= team.onice) return;
  handoncontroller(a);
  popstate(a);
}

void stateeben(actor *a) {
  if (!isplayer(a)) return;
  // A player put into a place from off the ice steps on at his bench door;
  // then the state below takes over.
  if (a->flags & af_absent) {
    a->flags &= uint8_t(~af_absent);
    int32_t side = sideofactor(a);
    standat(a, rink.halfwidth - benchdoorinset, side == 0 ? -benchdoorz : benchdoorz, 0xC000);
  }
  // On the ice now: back in play.
  a->flags2 &= uint8_t(~af2_tobench);
  handoncontroller(a);
  popstate(a);
}

void stategamemiscon(actor *a) {
  if (!isplayer(a)) return;
  droppuck(a);
  // The dressing-room exit lies at the bench end of the rink's middle.
  int32_t exitx = rink.halfwidth, exitz = 0;
  if (a->flags & af_justentered) {
    a->flags &= uint8_t(~af_justentered);
    // On his way off he is out of play, as a player on his way to the box.
    a->flags2 |= af2_tobench;
    releasecontroller(a);
    movegoal g;
    g.kind = 1;
    g.speedclass = 2;
    g.point = {exitx, exitz};
    skatetotarget(a, &g);
    a->heading = int16_t(fixatan2(exitx - a->x, exitz - a->z));
  }
  if (std::abs(a->x - exitx) > 144 || std::abs(a->z - exitz) > 144) return;
  standstill(a);  // he stands at the exit as he leaves
  outofgame(a);
  a->active = 0;
  a->flags |= af_absent;
  a->x = rink.halfwidth + 480;
  a->fx = float(a->x);
}
