// Idle, goalie stance and bench animations.
#include "engine/idleanim.h"

#include <cmath>

#include "ai/goalie.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "present/scene.h"
#include "mem.h"
#include "setbig.h"

// Picks animations for goalies and waiting skaters, and runs small animation queues for figures
// that are played without an actor. chooseidleanim starts one-off rows from a per-side record of
// timer, flag bits and pending row, while chooseskaterow settles the base row, passing through a
// transition row where one is given. The queues work apart from this: idlequeueupdate advances a
// figure's chain, queuedanimend takes the next ring entry, and a refill callback tops up an empty
// ring. loadbenchanims has to run before benchidle, whose refill reads the loaded entries.
std::array<goalieidlerecord, 2> goalieidles{};

// clang-format off
const std::array<int16_t, 7> goalieidlerows = {2309, 2313, 2312, 2330, 2316, 2315, 2327};
const std::array<int16_t, 4> stanceidlerows = {2322, 2323, 2324, 2310};  // motion stance bit 19 without 18
const std::array<int16_t, 4> skateridlerows = {530, 531, 556, 546};
const std::array<const char *, benchentrycount> benchentrynames = {
    "BN_CHEER", "BN_DESPH", "BN_DESPK", "BN_MADHN", "BN_MADST",  // 0-4: cheer, despair, anger
    "BN_TALKL", "BN_TALKR",                                      // 5-6: talking
    "ST_LOOP",  "ST_LOOP2", "ST_LOOP3", "ST_LOOP4",              // 7-10: the idle loops
};
// clang-format on

std::array<idlequeue, idlefigurecount> idlequeues{};
uint8_t *benchbank = nullptr;
std::array<animentry *, benchentrycount> benchentries{};

namespace {

// benchrefill adds a draw of 0 to 3 to this index, so the four loop names must stay together at 7
// to 10 in benchentrynames.
constexpr int32_t firstloop = 7;  // ST_LOOP
constexpr int32_t idlewait = 30000;
constexpr int32_t queueblend = 50;

// Rows of the goalie's choosers.
enum : int32_t {
  row_standstill = 2326,
  row_ceremonystand = 2329,
  row_ceremonyend = 2328,
  row_reactidle = 2310,
  row_drill = 1289,
  row_holdpuck = 1549,
  row_stopfast = 1283,
  row_stopped = 1288,
  row_crouch = 1864,
  row_crouchstopped = 1865,
  row_ready = 2053,
  row_postleft = 1290,
  row_postright = 1291,
};

// Side option bits of the goalie's base row.
constexpr uint32_t so_crouch = sw_crouch;
constexpr uint32_t so_ready = sw_ready;

constexpr statefield goalieidlefields[] = {
    STATEFIELD(goalieidlerecord, nextidle),
    STATEFIELD(goalieidlerecord, bits),
    STATEFIELD(goalieidlerecord, pending),
};
// The block layout is packed: 4 + 3 + 2 = 9 bytes a record, hence the 18 for two sides in
// registeridleblock. The struct itself is padded, so its sizeof is passed separately as the
// stride.
static_assert(layoutbytes(goalieidlefields) == 9);

// Wraps the angle to 16 bits before taking the size, so 40000 becomes -25536 and gives 25536.
// Working in 32 bits keeps -32768 from overflowing when negated.
int32_t iabs16(int32_t angle) {
  int32_t v = int16_t(angle);
  return v < 0 ? -v : v;
}

animstate *headof(const actor *a) {
  if (a->animslot < 0 || a->animslot >= animatedcount) return nullptr;
  return animat(animslots[size_t(a->animslot)]);
}
// An actor without a chain gives -1, which equals none of the row constants, so the choosers need
// no separate null test.
int32_t headrow(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr ? h->row : -1;
}
bool headplaying(const actor *a) {
  animstate *h = headof(a);
  return h != nullptr && (h->blendflags & ab_ended) == 0;
}


goalieidlerecord &sideidle(const actor *a) { return goalieidles[size_t(a->ownteam & 1)]; }
uint32_t sideoptions(const actor *a) { return goaliesideword(a); }

bool locked(actor *a) { return (actoranimbits(a) & aa_lock) != 0; }
bool humancontrolled(const actor *a) { return (a->flags & af_hold) != 0; }
// The z of the goal the actor defends, and its sign.
float ownend(const actor *a) { return (a->flags & af_attackplus) != 0 ? -1.0f : 1.0f; }
// The product is positive when puck and defended goal lie on the same side of z = 0. A puck
// exactly on the centre line is on neither team's half.
bool puckonownhalf(const actor *a) { return puckactor->fz * ownend(a) > 0.0f; }
float distance(float x1, float z1, float x2, float z2) { return std::hypot(x1 - x2, z1 - z2); }
float goaldistance(const actor *a) { return distance(a->fx, a->fz, 0.0f, ownend(a) * float(rink.goalline)); }

bool opponentcarries(const actor *a) {
  actor *h = puckholder();
  return h != nullptr && h->index < playercount && h->ownteam != a->ownteam;
}
bool mateorrefereecarries(const actor *a) {
  actor *h = puckholder();
  return h != nullptr && (h->index == refindex || (h->index < playercount && h->ownteam == a->ownteam));
}

// Rows a goalie keeps until they end.
bool idleprotected(int32_t row) {
  if (row == 1863 || row == 2048 || (row >= 2060 && row <= 2063) || row == 2070) return true;
  int32_t set = row >> 8;
  uint8_t cls = rowclass(row);
  if ((set == 5 || set == 7 || set == 9) && (cls & 0x01)) return true;
  return set >= 5 && set <= 9 && (cls & 0x30) != 0;
}

// Clears the blend state before starting, so the row begins at once from its first frame instead
// of being mixed with what was playing.
void startidle(actor *g, int32_t row, int32_t lock) {
  resetanimblend(&actormotion(g));
  playfigureanim(g, row, 0, 1.0f, -1, lock, 0);
}

// Within his crease: |z| at most the goal line, within 288 of the goal centre, |x| below 192.
bool increase(const actor *g) {
  return std::fabs(g->fz) <= float(rink.goalline) && goaldistance(g) <= 288.0f && std::fabs(g->fx) < 192.0f;
}

// The referee waits to drop the puck with at most 100 of his countdown left.
bool dropimminent() { return currentstate(refereeactor) == bs_rfaceoff && refereeactor->countdown <= 100; }

uint32_t benchseed = 1;

}  // namespace

uint32_t goaliesideword(const actor *goalie) { return gdget32(teamblock(goalie->ownteam & 1) + team_word); }

// ---- the goalie idle records ---------------------------------------------------------

void cleargoalieidles() { goalieidles = {}; }

void registeridleblock() {
  cleargoalieidles();
  static constexpr std::span<const statefield> layout{goalieidlefields};
  registerstateblock("AIGIDLE", goalieidles.data(), 18, 18, layout, 2, int32_t(sizeof(goalieidlerecord)));
}

// ---- choosers ------------------------------------------------------------------------

int32_t chooseidleanim(actor *goalie) {
  int32_t row = headrow(goalie);
  int32_t clock = getgameclock();
  goalieidlerecord &gi = sideidle(goalie);
  // 1. Protected rows and locked rows play to their end.
  if (headplaying(goalie) && (locked(goalie) || idleprotected(row))) return 1;
  // 2. The ceremony.
  if (gi.bits[0] & gi0_ceremony) {
    // Returns 1 for as long as the ceremony bit is set, even when no row is started here, which
    // keeps the later steps out of the ceremony.
    if (row != row_standstill && (gi.bits[1] & gi1_standup) && (gi.bits[0] & gi0_ceremonyidle))
      startidle(goalie, row_ceremonystand, 1);
    return 1;
  }
  // The ceremony bit is already clear here, so a goalie still in the standstill row is brought out
  // of it by the closing row before anything else is chosen.
  if (row == row_standstill) {
    startidle(goalie, row_ceremonyend, 1);
    return 1;
  }
  // 3. Moving, steered, or the referee holding the puck for the drop.
  if (goalie->speed > 5.0f) return 0;
  if (goalie->steer >= 0 && loadsteer(goalie).flags0 != 0) return 0;
  if (flowstatenow() == fs_refholds) return 0;
  // 4. A row asked for by other code.
  if (gi.pending != 0) {
    // Clearing the request makes it play once. It stays pending while the tests above return
    // early, and the timer is pushed on so that a random idle does not follow straight after.
    startidle(goalie, gi.pending, 1);
    gi.nextidle = clock + idlewait;
    gi.pending = 0;
    return 1;
  }
  // 5. A reaction.
  if (gi.bits[2] & gi2_react) {
    // The bit is cleared before the conditions are tested, so a reaction that cannot be played now
    // is dropped, not kept for later.
    gi.bits[2] &= uint8_t(~gi2_react);
    bool standupagainst = (gi.bits[1] & gi1_standup) != 0 && opponentcarries(goalie);
    // With an opponent carrying the puck, a goalie without the stand-up bit reacts only while it
    // is on his own half; one with the bit does not react at all. With no opposing carrier, the
    // puck's position does not matter.
    if (!standupagainst && (puckonownhalf(goalie) || !opponentcarries(goalie)) && !humancontrolled(goalie)) {
      gi.nextidle = clock + idlewait;
      playfigureanim(goalie, row_reactidle, 0, 1.0f, -1, 0, 0);
      return 1;
    }
  }
  // 6. Not yet, or not this time.
  if (clock < gi.nextidle) return 0;
  // Half of the due calls put the idle off by 12500 to 28250 clock units (12500 + 9 * 1750 at
  // most). The other half go on and leave nextidle unchanged, so the draw is repeated at the next
  // call that gets this far.
  if (gamerand(2) != 0) {
    gi.nextidle = clock + 12500 + gamerand(10) * 1750;
    return 0;
  }
  // 7. Only in his crease, and not on the bench.
  if (currentstate(goalie) == bs_bench || !increase(goalie)) return 0;
  // 8. The stance while play waits, else an idle.
  if (playstopped() || puckonownhalf(goalie) || puckholder() == nullptr || mateorrefereecarries(goalie) ||
      humancontrolled(goalie)) {
    int32_t next;
    // A stopped game normally gives the stance row, but during the anthem or just before the puck
    // drops a random idle is drawn instead. The draw of 7 must match the size of goalieidlerows.
    if (playstopped() && currentstate(goalie) != bs_anthem && !dropimminent())
      next = goaliestancerow(goalie);
    else
      next = goalieidlerows[size_t(gamerand(7))];
    if (next < 0) return 0;
    startidle(goalie, next, 0);
    return 1;
  }
  return 0;
}

// Finds the row the goalie should be in, then returns either that row or, when an in-between row
// had to be started, the row that was playing. The order of the cases matters: drill, held puck
// and stopped play come before any look at the crease.
int32_t chooseskaterow(actor *goalie) {
  int32_t playing = headrow(goalie);
  const actor &p = *puckactor;
  float goalline = float(rink.goalline);
  uint32_t options = sideoptions(goalie);
  int32_t wanted;
  if (drillplay()) {
    wanted = row_drill;
  } else if ((goalie->flags & af_puck) != 0 && (actormotion(goalie).flags & mf_goaliehold) == 0) {
    wanted = row_holdpuck;
  } else if (playstopped()) {
    // The crouched stop is chosen by the row now playing, so a goalie who was crouching when play
    // stopped does not jump to the upright one.
    wanted = goalie->speed > 12.0f ? row_stopfast : playing == row_crouch ? row_crouchstopped : row_stopped;
  } else if (currentstate(goalie) != bs_bench && std::fabs(goalie->fz) <= goalline && goaldistance(goalie) <= 864.0f) {
    if (playing == row_standstill) {
      wanted = row_standstill;
    } else if (!puckonownhalf(goalie) || std::fabs(p.fz) < float(rink.blueline) || mateorrefereecarries(goalie)) {
      wanted = row_drill;
    } else if (options & so_crouch) {
      // His target is the skating request's point, the one his goal distance
      // is measured to.
      const steerfields s = loadsteer(goalie);
      // The crouch needs all four: within 80 of his target, nearly on his heading, the puck behind
      // a goal line, and the puck within 864 of him. It returns directly, without the transition
      // lookup below.
      if (distance(goalie->fx, goalie->fz, float(s.targetx), float(s.targetz)) <= 80.0f &&
          iabs16(actormotion(goalie).headingerror) < 6007 && std::fabs(p.fz) > goalline &&
          distance(goalie->fx, goalie->fz, p.fx, p.fz) <= 864.0f)
        return row_crouch;
      wanted = row_ready;
    } else {
      float ax = std::fabs(goalie->fx), az = std::fabs(goalie->fz);
      // The depth band is uneven: from 32 in front of the goal line to less than 16 behind it.
      bool hugspost = ax > 120.0f && ax < 168.0f && std::fabs(az - goalline) <= 32.0f && az < goalline + 16.0f;
      if (hugspost && std::fabs(p.fz) > goalline - 192.0f) {
        // The post on his left or right as he faces out of the net.
        bool plusx = goalie->fx > 0.0f;
        bool attacksplus = (goalie->flags & af_attackplus) != 0;
        bool lefthanded = goalie->attr[13] != 0;
        // Example: at x = 140 and attacking plus, the first comparison is false, so with attr[13]
        // zero he gets row_postright; a nonzero attr[13] swaps the two rows.
        wanted = (plusx != attacksplus) != lefthanded ? row_postleft : row_postright;
      } else {
        wanted = row_ready;
      }
    }
  } else {
    wanted = (options & so_ready) ? row_drill : row_stopfast;
  }
  if (playing == wanted) return wanted;
  // The lookup may name an in-between row. That row is started here and the old row is returned,
  // so the wanted row is reached on a later call, once the lookup gives it back unchanged.
  int32_t next = goalietransitionrow(goalie, wanted, playing);
  if (next == wanted) return wanted;
  resetanimblend(&actormotion(goalie));
  playfigureanim(goalie, next, ap_endevent, 1.0f, -1, 0, 0);
  return playing;
}

void positionidleanim(actor *a) {
  // Figures without a stick are left out, as are actors in a locked row, whose animation must not
  // be cut short.
  if (locked(a) || a->figure < 0 || figurehasstick(a->figure) == 0) return;
  motionrecord &m = actormotion(a);
  int32_t row;
  int32_t expression;
  if ((m.flags & mf_stance2) != 0 && (m.flags & mf_stance1) == 0) {
    row = stanceidlerows[size_t(gamerand(4))];
    expression = 1;
  } else {
    row = skateridlerows[size_t(gamerand(4))];
    expression = 0;
  }
  setfaceexpr(a->figure, expression);
  setfacealt(a->figure, 1);
  setfaceeyes(a->figure, 0);
  // A skater who holds the puck gives it up before the locked row starts, so that he does not stay
  // its holder through the animation.
  if (puckactor->holder == int8_t(a->index)) {
    puckactor->holder = -1;
    a->countdown = 60;
  }
  resetanimblend(&m);
  m.flags |= mf_setpiece;
  playfigureanim(a, row, 0, 1.0f, -1, 1, 1);
}

// ---- idle queues -------------------------------------------------------------------------

void playqueuedanim(int32_t figure, idleentry entry, int32_t blendframes) {
  // A null entry, such as a bench entry before loading or after freeing, is ignored and the slot
  // keeps its value.
  if (figure < 0 || figure >= idlefigurecount || entry.entry == nullptr) return;
  idlequeue &q = idlequeues[size_t(figure)];
  animrequest r = animtemplate;
  r.row = -1;
  r.owner = figure;
  r.bank = entry.bank;
  r.entry = entry.entry;
  r.timescale = 1.0f;
  r.scale = figurescale(figure);
  r.flags = ap_endevent;
  // The state's handler is an entry of the match's handler table; the end of a
  // queued animation is taken up by idlequeueupdate (queuedanimend).
  r.handler = -1;
  // Blending needs a chain to blend from, so an empty slot gets a plain start whatever blendframes
  // says. The slot is passed by address because the call sets the new chain head.
  if (blendframes > 0 && q.slot >= 0)
    blendanim(&q.slot, &r, blendframes);
  else
    startanim(&q.slot, &r);
}

void queueidleanim(int32_t figure, idleentry entry, idlerefill refill) {
  if (figure < 0 || figure >= idlefigurecount) return;
  idlequeue &q = idlequeues[size_t(figure)];
  q.ring[q.write] = entry;
  q.write = uint8_t((q.write + 1) % idlequeuesize);
  q.refill = refill;
  // When write catches up with read the oldest entry is dropped, since equal indices mean empty;
  // the ring thus holds at most five. With read 0 and write 5, a new entry goes to cell 5, write
  // wraps to 0 and read moves to 1.
  if (q.write == q.read) q.read = uint8_t((q.read + 1) % idlequeuesize);
}

// Replaces whatever is waiting with this one entry but leaves the slot alone, so an animation
// already playing runs on to its end first.
void setidleanim(int32_t figure, idleentry entry, idlerefill refill) {
  if (figure < 0 || figure >= idlefigurecount) return;
  idlequeue &q = idlequeues[size_t(figure)];
  q.read = 0;
  q.write = 1;
  q.ring[0] = entry;
  q.refill = refill;
  q.lastupdate = getgameclock();
}

void queuedanimend(int32_t figure) {
  if (figure < 0 || figure >= idlefigurecount) return;
  idlequeue &q = idlequeues[size_t(figure)];
  // The refill runs before the second test so that an entry it adds is played in this same call.
  // If it adds nothing, the figure simply stays without an animation.
  if (q.read == q.write && q.refill != nullptr) q.refill(figure);
  if (q.read != q.write) {
    idleentry e = q.ring[q.read];
    q.read = uint8_t((q.read + 1) % idlequeuesize);
    playqueuedanim(figure, e, queueblend);
  }
}

void idlequeueupdate(int32_t figure) {
  if (figure < 0 || figure >= idlefigurecount) return;
  idlequeue &q = idlequeues[size_t(figure)];
  int32_t clock = getgameclock();
  q.lastupdate = clock;
  if (q.slot < 0) queuedanimend(figure);
  if (q.slot < 0) return;  // nothing to play, or no free record: the last pose stays
  // After a long gap in updates an animation far behind is brought up to now instead of being
  // caught up step by step: at clock 50000 a due time of 30000 becomes 50000, while 42000 is kept.
  for (animstate *s = animat(q.slot); s != nullptr; s = animnext(s))
    if (clock - s->due > 10000) s->due = clock;
  updateanims(&q.slot);
  // An ended queued animation leaves the slot; the next entry follows at once.
  if (q.slot < 0) queuedanimend(figure);
  // The head is read again here because updateanims and queuedanimend can both change the slot.
  animstate *head = animat(q.slot);
  const animskeleton *skeleton = figureskeleton(figure);
  float *pose = figurepose(figure);
  if (head == nullptr || skeleton == nullptr || pose == nullptr) return;
  if (figurekindbits(figure) & fk_interpolated)
    animposeinterp(head, skeleton, pose, clock);
  else
    animpose(head, skeleton, pose);
}

// ---- the bench ---------------------------------------------------------------------------

int32_t benchrand(int32_t n) {
  // The unsigned product wraps by design and the result comes from bits 16 to 30. From seed 1 the
  // first value is 16838, so benchrand(4) gives 2 and benchrefill picks entry 9, ST_LOOP3. The
  // seed moves on even when n is not positive.
  benchseed = benchseed * 1103515245u + 12345u;
  return n > 0 ? int32_t((benchseed >> 16) & 0x7FFF) % n : 0;
}

void seedbenchrand(uint32_t seed) { benchseed = seed; }

void loadbenchanims() {
  // The queues start empty: slots of an earlier scene name records of a pool that is gone.
  idlequeues = {};
  initaltanimstates(128, 0);
  opengamebigbyname("ANIMS.VIV");
  benchbank = loadanim("bench", 0);
  for (int32_t i = 0; i < benchentrycount; i++) benchentries[size_t(i)] = findanim(benchbank, benchentrynames[size_t(i)]);
  setbig(nullptr);
  // Registers the restart for restores, after which the bench chains have to be built anew.
  registerrestorehook(restartbenchidles);
}

void freebenchanims() {
  if (benchbank != nullptr) purgememadr(benchbank);
  // The bank pointer and the entries found in it are cleared together, so that no queue can start
  // an entry of the released bank.
  benchbank = nullptr;
  benchentries.fill(nullptr);
  idlequeues = {};
}

void benchidle(int32_t figure) {
  // Pool 1 is selected just for this call and pool 0 put back for the match. This only fills the
  // ring; playing starts in idlequeueupdate, which selects no pool itself and so relies on its
  // caller for that.
  selectanimpool(1);
  benchrefill(figure);
  selectanimpool(0);
}

void benchrefill(int32_t figure) {
  if (figurekindbits(figure) & fk_notbench) return;
  animentry *loop = benchentries[size_t(firstloop + benchrand(4))];
  // Passing itself as the refill keeps the bench going: each time the ring runs empty, another
  // loop is drawn.
  setidleanim(figure, idleentry{benchbank, loop}, benchrefill);
}

void restartbenchidles() {
  selectanimpool(1);
  // The pool is reset before the slots are set to -1 below. A slot left as it was would name a
  // record of the emptied pool.
  resetaltanimpool();
  selectanimpool(0);
  for (int32_t f = 0; f < idlefigurecount; f++) {
    idlequeues[size_t(f)].slot = -1;
    benchidle(f);
  }
}
