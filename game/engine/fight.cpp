// Fights: tension, the start, the squaring-off, the exchange, the phases
// and the end of a fight.
#include "engine/fight.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "ai/setpieces.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/penalty.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/director.h"
#include "present/overlay.h"
#include "present/scene.h"

// Runs a fight from the collision that may start it to the penalties after it, on one shared
// record. A per-tick update advances the phase and enforces the time limits, while each fighter's
// state routine first walks the square-off steps and, from the exchange on, holds him at his
// record's place. Moves start an animation row and set the record's state; the row's frame events
// glide, hit and return him to the stance. fightreset must run before the first start, and
// fightend undoes what a start pushed, froze or changed.
fightwords fight{};

// clang-format off
const std::array<fightmove, 19> fightmoves = {{
    {0,  0x00, 0,    -1,   0,  0, 0.0f},   // empty
    {1,  0x06, 2620, 2621, 5,  0, 0.75f},  // close, light
    {2,  0x06, 2586, -1,   5,  0, 0.75f},
    {3,  0x06, 2587, -1,   5,  0, 0.75f},  // its row carries the reaction handler
    {4,  0x06, 2584, 2585, 5,  0, 0.75f},
    {5,  0x0A, 2588, 2589, 10, 0, 0.75f},  // close, heavy
    {6,  0x0A, 2588, 2589, 10, 0, 0.75f},  // in no group
    {7,  0x05, 2622, 2623, 5,  0, 0.75f},  // middle, light
    {8,  0x05, 2600, 2601, 5,  0, 0.75f},
    {9,  0x06, 2606, 2607, 5,  0, 0.75f},
    {10, 0x09, 2604, 2605, 10, 0, 0.75f},  // middle, heavy
    {11, 0x0A, 2610, 2611, 10, 0, 0.75f},
    {12, 0x0A, 2618, 2611, 10, 0, 0.75f},  // in no group
    {13, 0x05, 2624, 2625, 5,  0, 0.75f},  // lunge, light
    {14, 0x05, 2602, 2603, 5,  0, 0.75f},
    {15, 0x06, 2608, 2609, 5,  0, 0.75f},
    {16, 0x0A, 2612, 2613, 10, 0, 0.75f},  // lunge, heavy
    {17, 0x0A, 2619, 2613, 10, 0, 0.75f},  // in no group
    {18, 0x06, 2616, -1,   15, 0, 0.0f},   // the throw's slam
}};
// clang-format on

namespace {

// ---- constants -------------------------------------------------------------------

constexpr int32_t time1s5 = 14985;
// The limits are in game-clock units of 9990 to the second: 5 x 9990 = 49950 and 45 x 9990 =
// 449550.
constexpr int32_t time5s = 49950;
constexpr int32_t time8s = 79920;
constexpr int32_t time15s = 149850;
constexpr int32_t time30s = 299700;
constexpr int32_t time45s = 449550;

// Punch groups by distance class: first entry and the end entry (not in it).
constexpr std::array<int32_t, 3> groupfirst = {1, 7, 13};
// With the end entry left out, the groups are 1 to 5, 7 to 11 and 13 to 16, so choosepunch cannot
// draw entries 6, 12 and 17.
constexpr std::array<int32_t, 3> groupend = {6, 12, 17};
constexpr uint8_t slamentry = 18;

// Rows.
enum : int32_t {
  row_gloves = 564,
  row_jab = 565,
  row_jabanswer = 566,
  row_punch = 567,
  row_punchanswer = 568,
  row_stance1 = 569,
  row_stance2 = 570,
  row_lying = 2562,
  row_block1 = 2564,
  row_block2 = 2565,
  row_celebrate1 = 2566,
  row_celebrate2 = 2567,
  row_celebrate3 = 2568,
  row_finish = 2569,
  row_finished = 2570,
  row_down = 2573,
  row_stance = 2574,
  row_grab0 = 2579,
  row_grab1 = 2580,
  row_pull = 2582,
  row_pulled = 2583,
  row_stancegrappled = 2590,
  row_block0 = 2592,
  row_shoved = 2593,
  row_stepin = 2614,
  row_stepback = 2615,
  row_slam = 2616,
  row_slammed = 2617,
  row_afterfight = 72,
};

// Sounds.
enum : int32_t { sfx_fall = 26, sfx_squareoffhit = 35, sfx_punch = 36, sfx_blocked = 38 };

// Actor flag bits of this module.
constexpr uint8_t af_standing = 0x04;
constexpr uint8_t af2_nocontact = 0x20;

// Penalty kinds and severities.
enum : int32_t { pk_fighting = 29, pk_instigator = 30, pk_fightcall = 39 };
enum : int32_t { sev_major = 4, sev_majorgame = 20, sev_minor = 1 };

int32_t now() { return getgameclock(); }
bool humanfighter(const actor *a) { return (a->flags & af_hold) != 0; }
bool exchangemove() { return fight.fightphase == fp_exchange; }

// An index out of range, such as the -1 of an empty record, gives null, which lets the look-ups
// below be chained without a test at each step.
actor *actorbyindex(int32_t i) { return i >= 0 && i < actorcount ? &actors[size_t(i)] : nullptr; }

// A full turn is 65536, so the mask lets callers pass sums such as a facing plus 0x4000 without
// wrapping them first. The 16.16 result becomes a float from -1 to 1.
float sinof(int32_t angle) { return float(fixsin(angle & 0xFFFF)) / 65536.0f; }
float cosof(int32_t angle) { return float(fixcos(angle & 0xFFFF)) / 65536.0f; }
int32_t roundint(float v) { return int32_t(std::lround(v)); }

actor *seqactor(const fightseq *s) { return s != nullptr ? actorbyindex(s->actor) : nullptr; }
fightseq *seqopponent(const fightseq *s) {
  return s != nullptr && s->opponent >= 0 && s->opponent < 2 ? &fight.seqs[size_t(s->opponent)] : nullptr;
}

// The actor's current animation (the head of his chain).
animstate *currentanim(const actor *a) {
  if (a->animslot < 0 || a->animslot >= animatedcount) return nullptr;
  return animat(animslots[size_t(a->animslot)]);
}

// Starts a fight row: frame events at every frame, crossfade, from the given
// frame; the end-event bit cleared at once so that the handler sees every
// frame and the ended bit at the last one.
animstate *fightrow(actor *a, int32_t row, float speed, int32_t startframe = 0, int32_t lock = 1) {
  animstate *s = playfigureanim(a, row, ap_everyframe, speed, startframe, lock, 0);
  if (s != nullptr) clearanimflags(s, ap_endevent);
  return s;
}

// Frames left in the animation, at least 1.
int32_t framesleft(const animstate *state) {
  // The lower bound of 1 matters because fightglide divides by this number: on the last frame it
  // moves the fighter the whole remaining way.
  int32_t n = state->entry != nullptr ? animentryframes(state->entry) - state->frame : 1;
  return n < 1 ? 1 : n;
}

bool ended(const animstate *state) { return (state->blendflags & ab_ended) != 0; }

void sethealthword(actor *a, int32_t health) { setactorwork32(a, aw_fighthealth, health); }

// ---- the state block -----------------------------------------------------------

constexpr statefield seqfields[] = {
    STATEFIELD(fightseq, actor),        STATEFIELD(fightseq, opponent), STATEFIELD(fightseq, point),
    STATEFIELD(fightseq, state),        STATEFIELD(fightseq, approachtime), STATEFIELD(fightseq, movetime),
    STATEFIELD(fightseq, glovesoff),
};
constexpr statefield recordfields[] = {
    STATEFIELD(fighterrecord, actor),       STATEFIELD(fighterrecord, index),
    STATEFIELD(fighterrecord, state),       STATEFIELD(fighterrecord, variant),
    STATEFIELD(fighterrecord, move),        STATEFIELD(fighterrecord, queued),
    STATEFIELD(fighterrecord, savedhand),   STATEFIELD(fighterrecord, reactframe),
    STATEFIELD(fighterrecord, opponent),    STATEFIELD(fighterrecord, figureindex),
    STATEFIELD(fighterrecord, result),      STATEFIELD(fighterrecord, health),
    STATEFIELD(fighterrecord, aimode),      STATEFIELD(fighterrecord, standpoints),
    STATEFIELD(fighterrecord, target),      STATEFIELD(fighterrecord, blockpresses),
    STATEFIELD(fighterrecord, facing),      STATEFIELD(fighterrecord, position),
};
constexpr statefield tailfields[] = {
    STATEFIELD(fightwords, fightphase),        STATEFIELD(fightwords, fightrange),
    STATEFIELD(fightwords, fightphasetime),    STATEFIELD(fightwords, fightcommenttime),
    STATEFIELD(fightwords, forcefight),        STATEFIELD(fightwords, fightcentre),
    STATEFIELD(fightwords, fightparticipants), STATEFIELD(fightwords, fightblows),
    STATEFIELD(fightwords, fightcount),        STATEFIELD(fightwords, fightover),
    STATEFIELD(fightwords, fightslotcount),    STATEFIELD(fightwords, fighttension),
};
constexpr size_t seqn = std::size(seqfields);
constexpr size_t recordn = std::size(recordfields);
constexpr size_t tailn = std::size(tailfields);

// The whole record's stored form, its nested records in place.
constexpr std::array<statefield, 2 * seqn + 1 + 2 * recordn + tailn> fightfields = [] {
  std::array<statefield, 2 * seqn + 1 + 2 * recordn + tailn> out{};
  size_t n = 0;
  // The field lists give offsets within one nested record, so the offset of the array and k record
  // sizes are added to place them in the whole. The order written here is the stored order: both
  // sequences, the start time, both records, then the tail.
  for (size_t k = 0; k < 2; k++)
    for (const statefield &f : seqfields)
      out[n++] = {uint32_t(offsetof(fightwords, seqs) + k * sizeof(fightseq) + f.offset), f.kind, f.count};
  out[n++] = STATEFIELD(fightwords, fightstarttime);
  for (size_t k = 0; k < 2; k++)
    for (const statefield &f : recordfields)
      out[n++] = {uint32_t(offsetof(fightwords, records) + k * sizeof(fighterrecord) + f.offset), f.kind, f.count};
  for (const statefield &f : tailfields) out[n++] = f;
  return out;
}();
constexpr uint32_t fightbytes = layoutbytes(fightfields);
// The sum is 48 + 4 + 200 + 49 = 301 bytes. Adding, dropping or resizing a listed field stops the
// build here, a reminder that the stored form has changed.
static_assert(fightbytes == 2 * 24 + 4 + 2 * 100 + 49);

// ---- squaring-off helpers --------------------------------------------------------

int32_t fightskateto(fightseq *seq, int32_t x, int32_t z) {
  actor *a = seqactor(seq);
  if (a == nullptr) return 0;
  // Which hold bit blocks the skating depends on who steers: bit 1 for a human fighter, bit 2 for
  // a computer one. A blocked fighter gets 0, and the sequence step that waits for a 1 asks again
  // on its next call.
  uint8_t heldbit = humanfighter(a) ? 1 : 2;
  if ((a->hold & heldbit) != 0) return 0;
  movegoal goal{};
  goal.kind = 1;
  goal.point = {x, z};
  goal.faceactor = seqactor(seqopponent(seq));
  goal.sub = 3;
  goal.speedclass = 1;
  goal.avoid = av_scan;
  goal.arrival = 0;
  goal.box = nullptr;
  return skatetotarget(a, &goal) == skate_ok ? 1 : 0;
}

// Stops a fighter by sending him to the place where he already stands, through the same steering
// as the other moves, so steeridle later tells when he has settled.
void fightseqhalt(fightseq *seq) {
  actor *a = seqactor(seq);
  if (a != nullptr) fightskateto(seq, a->x, a->z);
}

bool steeridle(const actor *a) { return a->steer < 0 || loadsteer(a).status == 0; }

void setupsquareoff() {
  for (size_t k = 0; k < 2; k++) {
    const fighterrecord &r = fight.records[k];
    // Entries 6 and 8 are x and z of the third stand point, 150 units from the centre. The two
    // fighters therefore square off about 300 units apart.
    fight.seqs[k].point = {r.standpoints[6], 0, r.standpoints[8]};
  }
}

// Plays a square-off swing and, when the opponent is within 240 units, his answering row. It does
// no damage: health is touched only in the exchange. Once this fighter's gloves are off it does
// nothing, so the glove row is not replaced.
void squareoffpunch(fightseq *seq, actor *a, int32_t row, int32_t answer) {
  if (seq->glovesoff != 0) return;
  seq->movetime = now();
  fightrow(a, row, 0.5f);
  actor *o = seqactor(seqopponent(seq));
  if (o != nullptr && playerdist(a, o) <= 240) fightrow(o, answer, 0.5f);
}

void squareoffstance(fightseq *seq, actor *a) {
  if (seq->glovesoff != 0) return;
  seq->movetime = now();
  fightrow(a, gamerand(1000) < 500 ? row_stance1 : row_stance2, 0.75f);
}

void fightapproach(fightseq *seq, actor *a) {
  if (seq->glovesoff != 0) return;
  actor *o = seqactor(seqopponent(seq));
  if (o == nullptr) return;
  seq->movetime = now();
  int32_t d = playerdist(a, o);
  // Closes in by at most 192 units and aims to stop 96 short: at 250 the step is 154, at 400 it is
  // 192, and both rules meet at 288. Nearer than 96 the step turns negative, so at 60 he moves 36
  // back.
  int32_t step = d <= 288 ? d - 96 : 192;
  int32_t t = playerangle(a, o);
  fightskateto(seq, roundint(a->fx + float(step) * sinof(t)), roundint(a->fz + float(step) * cosof(t)));
  seq->state = sq_moving;
}

// Retreats 192 units straight away from the opponent, but only while the two are within 384 of
// each other, so repeated use cannot carry the fighters far apart. The state returns to posturing
// once the steering is idle.
void fightbackoff(fightseq *seq, actor *a) {
  if (seq->glovesoff != 0) return;
  actor *o = seqactor(seqopponent(seq));
  if (o == nullptr || playerdist(a, o) > 384) return;
  seq->movetime = now();
  int32_t t = playerangle(a, o);
  fightskateto(seq, roundint(a->fx - 192.0f * sinof(t)), roundint(a->fz - 192.0f * cosof(t)));
  seq->state = sq_moving;
}

void dropgloves(actor *a, fighterrecord *, fightseq *seq) {
  seq->glovesoff = 1;
  // The glove row; the phase counts the drops.
  fightrow(a, row_gloves, 1.0f);
  // The first drop takes the phase from the square-off to one glove off and orders the opponent to
  // drop too, which his next sequence step carries out. The second drop reaches fp_bothoff and
  // reports the event instead. The phase values must stay consecutive for this count to work.
  fight.fightphase = uint8_t(fight.fightphase + 1);
  fightseq *other = seqopponent(seq);
  if (fight.fightphase >= fp_bothoff)
    evfightblow(a, seqactor(other));
  else if (other != nullptr)
    other->state = sq_dropgloves;
  seq->state = sq_done;
}

// Octant of the stick relative to the bearing of the opponent: 0 toward him.
int32_t stickoctant(actor *a, actor *o, uint32_t word) {
  int32_t dir = int32_t(word & 0xFF);
  // The low byte of the word is a direction in 256ths of a turn, scaled here to 65536. Adding
  // 4096, half an octant, centres each octant on its direction: bearing 0x4000 with stick 64 gives
  // 0, while stick 192 gives -28672 >> 13 = -4, and the mask makes that 4, straight away.
  return ((int32_t(playerangle(a, o)) - dir * 256 + 4096) >> 13) & 7;
}

bool stickdeflected(uint32_t word) { return (word & 0x30000u) != 0; }

void squareoffinput(actor *a, fighterrecord *record, uint32_t word) {
  fightseq *seq = findfightseq(a);
  // Input counts only while posturing, so a fighter who is still skating to his spot, moving or
  // already dropping his gloves cannot be given another move.
  if (seq == nullptr || (a->flags & af_nosteer) != 0 || !humanfighter(a) || seq->state != sq_posturing) return;
  auto held = [word](int32_t k) { return (word & (1u << (18 + k))) != 0; };
  // Several buttons may be held at once and are taken in this order. After a glove drop the later
  // calls find glovesoff set and return, so neither a swing nor a step can override the glove row.
  if (held(1)) squareoffpunch(seq, a, row_jab, row_jabanswer);
  if (held(2) && seq->glovesoff == 0) dropgloves(a, record, seq);
  if (held(3)) squareoffstance(seq, a);
  if (held(0)) squareoffpunch(seq, a, row_punch, row_punchanswer);
  actor *o = seqactor(seqopponent(seq));
  if (o == nullptr || !stickdeflected(word)) return;
  int32_t oct = stickoctant(a, o, word);
  // Octants 7, 0 and 1 point toward the opponent and 3 to 5 away from him; a stick pushed
  // sideways, 2 or 6, does nothing.
  if (oct == 0 || oct == 1 || oct == 7)
    fightapproach(seq, a);
  else if (oct >= 3 && oct <= 5)
    fightbackoff(seq, a);
}

// ---- the start ---------------------------------------------------------------------

void fightspot(const actor *a, const actor *b) {
  int32_t x = (a->x + b->x) / 2;
  int32_t z = (a->z + b->z) / 2;
  // The fight is held at the middle point between the two, pulled in from the boards so that both
  // fighters and their stand points have room around it.
  int32_t xl = rink.halfwidth - 1200;
  int32_t zl = rink.halflength - 1680;
  x = x < -xl ? -xl : x > xl ? xl : x;
  z = z < -zl ? -zl : z > zl ? zl : z;
  fight.fightcentre = {x, 0, z};
}

// Prepares one record and its actor. Both records need their index from fightreset, as it links
// them here. What is changed on the actor, namely the pushed state, the frozen flag and attribute
// 13, is undone by releasefighter, so each call needs its matching release.
void initfighter(fighterrecord *record, actor *a, fighterrecord *opponent) {
  record->result = 0;
  record->blockpresses = 0;
  record->actor = int8_t(a->index);
  record->opponent = int8_t(opponent->index);
  // The added 25 gives even a fighter with a low rating some health. A rating of 60 makes 85,
  // which takes nine hits of 10 damage to use up.
  record->health = getmodelrating(a, 18) + 25;
  sethealthword(a, record->health);
  record->aimode = 0;
  record->queued = 0;  // nothing carried over from an earlier fight
  record->figureindex = a->figure;
  record->state = fr_gloves;
  pushstate(a, bs_fight);
  a->flags2 |= af2_frozen;
  // The old value is kept before the fight's own value 1 goes in; in the other order it could not
  // be given back at the end.
  record->savedhand = a->attr[13];
  a->attr[13] = 1;
}

// Lays out four pairs of stand points on the line between the fighters, at 80, 100, 150 and 200
// units on either side of the centre. It reads the actors through the records and the centre from
// fight, so fightspot and initfighter must come first.
void placefighters(fighterrecord *first, fighterrecord *second) {
  int32_t t = playerangle(fighteractor(first), fighteractor(second));
  // The two face each other: the second's angle is the first's plus half a turn, with the cast
  // wrapping it into 16 bits. With bearing 0 the first stands at z - 80 looking up the z axis and
  // the second at z + 80 looking back.
  first->facing = int16_t(t);
  second->facing = int16_t(t + 0x8000);
  constexpr std::array<int32_t, 4> dists = {80, 100, 150, 200};
  int32_t s = 0, c = 0;
  fixsincos(t & 0xFFFF, &s, &c);
  for (size_t k = 0; k < 4; k++) {
    int32_t u = roundint(float(dists[k]) * float(s) / 65536.0f);
    int32_t w = roundint(float(dists[k]) * float(c) / 65536.0f);
    first->standpoints[3 * k] = fight.fightcentre[0] - u;
    first->standpoints[3 * k + 1] = 0;
    first->standpoints[3 * k + 2] = fight.fightcentre[2] - w;
    second->standpoints[3 * k] = fight.fightcentre[0] + u;
    second->standpoints[3 * k + 1] = 0;
    second->standpoints[3 * k + 2] = fight.fightcentre[2] + w;
  }
  for (fighterrecord *r : {first, second}) r->position = {float(r->standpoints[0]), 0.0f, float(r->standpoints[2])};
}

void fightwatchers() {
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    // The fighters are already frozen by initfighter and so are passed over here; run before it,
    // this would push the watching state on top of theirs. The referee is included whatever his
    // flags.
    if (i == refindex || ((a.flags2 & af2_frozen) == 0 && a.position >= 0)) pushstate(&a, bs_fightwatch);
  }
}

void fightseqstart(actor *a, actor *b) {
  fight.fightstarttime = now();
  for (fightseq &s : fight.seqs) {
    actor *old = seqactor(&s);
    // Fighters left in the sequence by an earlier fight are unfrozen. One of them may also be in
    // the new fight, which is why fightstart sets the frozen flag again after this call.
    if (old != nullptr) old->flags2 &= uint8_t(~af2_frozen);
    s = fightseq{};
    s.actor = -1;
    s.opponent = -1;
  }
  fight.seqs[0].actor = int8_t(a->index);
  fight.seqs[1].actor = int8_t(b->index);
  fight.seqs[0].opponent = 1;
  fight.seqs[1].opponent = 0;
  for (fightseq &s : fight.seqs) {
    s.state = sq_start;
    s.movetime = now();
  }
}

// ---- the end ---------------------------------------------------------------------

void releasefighter(fighterrecord *record) {
  actor *a = fighteractor(record);
  if (a != nullptr) {
    // The fight state is popped only when it is on top, so a state that has since replaced it is
    // not removed by mistake.
    if (currentstate(a) == bs_fight) popstate(a);
    a->flags2 &= uint8_t(~af2_frozen);
    a->attr[13] = record->savedhand;
    animstate *s = currentanim(a);
    if (s != nullptr) onanimend(s);
  }
  // The actor index is cleared last, since the steps above find him through it. From here
  // findfighter no longer returns this record, while its index and opponent links stay for the
  // next fight.
  record->actor = -1;
  record->result = 0;
  record->state = 0;
}

// The fight ends without its wind-down: hold cleared here.
void fightabort() {
  fightend();
  fight.fightover = 1;
  flowsethold(0);
}

int32_t countfighter(const actor *a) {
  if (a->rosterslot >= 20) return 0;
  uint8_t &c = fight.fightslotcount[a->rosterslot];
  // The count stops at 255 instead of wrapping to 0, which would make a frequent fighter look like
  // a first-timer.
  if (c < 255) c++;
  return c;
}

// Each call counts one more fight for the player's roster slot: the first three bring a major, the
// fourth and later ones the heavier severity. It must therefore be called once per fighter and
// fight.
void fightingmajor(actor *a) { checkinfraction(a, pk_fighting, countfighter(a) > 3 ? sev_majorgame : sev_major); }

void fightwinddown() {
  fight.fightphase = fp_winddown;
  // The phase clock restarts here because fightupdate keeps the wind-down for at least 5 s from
  // this moment.
  fight.fightphasetime = now();
  clearfigurepairings();
}

// ---- the exchange ------------------------------------------------------------------

void fightsteptarget(fighterrecord *record, int32_t a, int32_t b) {
  // Works in two ways. A positive a sets the target that far short of the opponent, along this
  // fighter's facing; otherwise a is ignored and b is a step from his own place, so 96 is forward
  // and -96 back. Only the target is set: fightglide does the moving.
  float s = sinof(record->facing), c = cosof(record->facing);
  if (a > 0) {
    const fighterrecord *o = fightopponent(record);
    if (o == nullptr) return;
    record->target = {o->position[0] - float(a) * s, 0.0f, o->position[2] - float(a) * c};
  } else {
    record->target = {record->position[0] + float(b) * s, 0.0f, record->position[2] + float(b) * c};
  }
}

void fightreact(actor *a, fighterrecord *record, int32_t row, int32_t frame, float speed) {
  fightrow(a, row, speed, frame);
  record->state = fr_reacting;
}

void fightstance(actor *a, fighterrecord *record) {
  // A fighter whose part is over gets no new stance row; his animation is ended instead. This is
  // why the handlers set the lost or won state before they call here.
  if (record->state == fr_lost || record->state == fr_won || record->state == fr_finished) {
    animstate *s = currentanim(a);
    if (s != nullptr) onanimend(s);
    return;
  }
  // Ranges 0 and -1 are the clinch and the throw. The grappled stance also needs the ready state,
  // so whether a caller sets that state before or after this call decides which stance is shown.
  bool grappled = fight.fightrange == 0 || fight.fightrange == -1;
  fightrow(a, record->state == fr_ready && grappled ? row_stancegrappled : row_stance, 1.0f, 0, 0);
}

void fightcelebrate(actor *a, fighterrecord *record) {
  int32_t r = gamerand(100);
  fightrow(a, r <= 33 ? row_celebrate1 : r <= 66 ? row_celebrate2 : row_celebrate3, 1.0f, 0, 0);
  record->state = fr_celebrating;
}

void fightlie(actor *a, fighterrecord *record) {
  fightrow(a, row_lying, 1.0f);
  record->state = fr_lying;
}

void fightfall(actor *a, fighterrecord *record) {
  fightrow(a, row_down, 1.0f);
  record->state = fr_down;
}

// Puts the loser down at once but leaves the winner's row alone: his result of 1 makes punchevent
// start the celebration when the punch has played out. The loser then passes from down to lying to
// lost through his own row events.
void fightknockout(actor *a, fighterrecord *record) {
  fighterrecord *o = fightopponent(record);
  actor *loser = fighteractor(o);
  if (o == nullptr || loser == nullptr) return;
  fightfall(loser, o);
  fightwinddown();
  o->result = 255;
  record->result = 1;
  evfightend(a, loser, 0);
}

void punchrow(actor *a, fighterrecord *record, int32_t n, int32_t entry) {
  record->variant = uint8_t(n);
  record->move = uint8_t(entry);
  // A lunge carries the fighter 96 units forward while the punch plays; the other two classes
  // strike from where he stands and need no target.
  if (n == 2) fightsteptarget(record, -1, 96);
  const fightmove &m = fightmoves[size_t(entry)];
  fightrow(a, m.row, m.speed);
}

void blockrow(actor *a, fighterrecord *record, int32_t kind) {
  record->variant = uint8_t(kind);
  if (kind == 1) {
    fightrow(a, row_block1, 1.0f);
  } else if (kind == 2) {
    fightrow(a, row_block2, 1.0f);
  } else {
    // In the clinch the block is a shove: the opponent is sent 144 units ahead along his own
    // facing, and blockevent glides him and breaks the hold when the row ends.
    fighterrecord *o = fightopponent(record);
    actor *oa = fighteractor(o);
    if (oa != nullptr) {
      fightreact(oa, o, row_shoved, 0, 1.0f);
      fightsteptarget(o, -1, 144);
    }
    fightrow(a, row_block0, 1.0f);
  }
}

void fightdamage(actor *a, fighterrecord *record) {
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (o == nullptr || oa == nullptr) return;
  // A move number outside the table falls back to the empty entry, which does no damage.
  const fightmove &m = fightmoves[size_t(record->move < fightmoves.size() ? record->move : 0)];
  if (fight.fightblows < 255) fight.fightblows++;
  o->health -= m.damage;
  if (o->health <= 0) {
    o->health = 0;
    // A move without a reaction row takes health to 0 but does not knock out by itself. The
    // throw's slam is one of these: its knockout waits for the end of the finish row in
    // throwevent.
    if (m.reactrow >= 0) fightknockout(a, record);
  } else if (m.reactrow >= 0) {
    // The reaction starts at the attacker's hit frame and runs at his speed, which keeps the two
    // figures in step.
    fightreact(oa, o, m.reactrow, record->reactframe, m.speed);
  }
  if (replayplayback == 0) overlayfighthit(oa);
  sethealthword(oa, o->health);
}

int32_t punchhit(actor *a, fighterrecord *record) {
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (o == nullptr || oa == nullptr) return 0;
  int32_t range = fight.fightrange;
  int32_t v = record->variant;
  // The range is read again at the moment of the hit, not when the punch began. A lunge thrown at
  // range 3 lands only if the glide has brought the pair to 2 or 1, and an opponent who has
  // stepped back out of the punch's class is missed.
  bool lands = (range == 0 && v == 0) || (range == 1 && (v == 1 || v == 2)) || (range == 2 && v == 2);
  if (o->state == fr_blocking || !lands) {
    evfightpunch(a, oa, 3);
    playsfxat(sfx_blocked, oa->fx, oa->fz);
    return 0;
  }
  playsfxat(sfx_punch, o->position[0], o->position[2]);
  bool heavy = (fightmoves[size_t(record->move < fightmoves.size() ? record->move : 0)].flags & 0x08) != 0;
  fightdamage(a, record);
  if (heavy) evfightpunch(a, oa, 2);
  return 1;
}

// Turns a grab into the clinch unless the opponent is blocking. The short grab connects only at
// range 1; the long one, variant 1, also at range 2. Range 0 then stays until a move ends it,
// because fightupdate no longer measures it.
void grabhit(actor *, fighterrecord *record) {
  fighterrecord *o = fightopponent(record);
  if (o == nullptr || o->state == fr_blocking) return;
  if (fight.fightrange == 1 || (fight.fightrange == 2 && record->variant == 1)) {
    // The clinch.
    fight.fightrange = 0;
    o->state = fr_ready;
  }
}

void slamrow(actor *a, fighterrecord *record) {
  record->move = slamentry;
  fightrow(a, row_slam, 1.0f);
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (oa != nullptr) fightreact(oa, o, row_slammed, 0, 1.0f);
}

void finishrow(actor *a, fighterrecord *record) {
  record->move = slamentry;
  animstate *s = fightrow(a, row_finish, 1.0f);
  // Both figures enter the finish at frame 15, the frame at which the slam did its damage, so the
  // change of rows happens at matching points of the two movements.
  if (s != nullptr) seekanim(s, 15);
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (oa != nullptr) fightreact(oa, o, row_finished, 15, 1.0f);
}

// The handler's actor and his record; null when he has none.
fighterrecord *handlerrecord(animstate *state, actor **a) {
  *a = actorbyindex(state->owner);
  return *a != nullptr ? findfighter(*a) : nullptr;
}

// A queued light punch once a move ends; otherwise back to the stance.
void endmove(actor *a, fighterrecord *record, bool stancefirst) {
  // A value of 2 is a punch asked for during a step or a reaction; 1 belongs to the throw and is
  // not consumed here. Whatever weight was pressed, the stored punch comes out light.
  if (record->queued == 2) {
    record->queued = 0;
    // fightpunch accepts only a ready fighter, so the state is set first. If it still refuses, for
    // instance because the exchange has ended, the stance follows and the figure is not left
    // without a row.
    record->state = fr_ready;
    if (fightpunch(a, record, 4) == 0) fightstance(a, record);
    return;
  }
  // The order differs on purpose of the stance choice: a stepping fighter takes the plain stance
  // because he is not yet ready, while one who ends a reaction is made ready first and can fall
  // into the grappled stance.
  if (stancefirst) {
    fightstance(a, record);
    record->state = fr_ready;
  } else {
    record->state = fr_ready;
    fightstance(a, record);
  }
}

}  // namespace

// ---- fields and look-ups -------------------------------------------------------------

int32_t fighthealthword(const actor *a) { return actorwork32(a, aw_fighthealth); }

void setfighthealthword(actor *a, int32_t health) { sethealthword(a, health); }

actor *fighteractor(const fighterrecord *record) { return record != nullptr ? actorbyindex(record->actor) : nullptr; }

fighterrecord *fightopponent(const fighterrecord *record) {
  return record != nullptr && record->opponent >= 0 && record->opponent < 2 ? &fight.records[size_t(record->opponent)]
                                                                              : nullptr;
}

fighterrecord *findfighter(const actor *a) {
  if (a == nullptr) return nullptr;
  // Empty records hold -1 and are skipped, so after releasefighter the look-up gives null; the row
  // handlers and statefight use that to tell that the fight is over.
  for (fighterrecord &r : fight.records)
    if (r.actor >= 0 && r.actor == a->index) return &r;
  return nullptr;
}

fightseq *findfightseq(const actor *a) {
  if (a == nullptr) return nullptr;
  for (fightseq &s : fight.seqs)
    if (s.actor >= 0 && s.actor == a->index) return &s;
  return nullptr;
}

// ---- the match's side --------------------------------------------------------------

void registerfightblock() {
  static constexpr std::span<const statefield> layout{fightfields};
  registerstateblock("AIFIGHT", &fight, int32_t(fightbytes), int32_t(fightbytes), layout);
}

void fightreset() {
  // Part of the match state cleared at every match start.
  fight = fightwords{};
  // Zero is a valid actor index, so clearing the record is not enough: the empty entries need -1.
  // The index and opponent links made below last through all fights, as nothing else rebuilds the
  // index.
  for (fightseq &s : fight.seqs) {
    s.actor = -1;
    s.opponent = -1;
  }
  for (size_t k = 0; k < 2; k++) {
    fighterrecord &r = fight.records[k];
    r.actor = -1;
    r.opponent = int8_t(1 - k);
    r.index = uint8_t(k);
  }
  fight.fightphase = fp_none;
  fight.forcefight = 0;
  fight.fightcount = 0;
}

void forcefight() { fight.forcefight = 1; }

int32_t fightendsstoppage() { return fight.fightover; }

void clearfightendsstoppage() { fight.fightover = 0; }

// Raises the tension by a weight of 1 or 3 times a factor from the option: 4, 2 or 1. With weight
// 3 and option 0 that is 12 a call, so nine calls give 108 and pass the threshold of 100 in
// fightcheck.
void fightheat(actor *a, actor *b) {
  int32_t m = 1;
  if (a->position == 0 || b->position == 0) m = 3;
  for (const actor *p : {a, b})
    if (getmodelrating(p, 4) > 90 || getmodelrating(p, 5) > 90) m = 3;
  int32_t option = int32_t(optionsword() & 3);
  int32_t add = option == 0 ? m * 4 : option == 1 ? m * 2 : m;
  int32_t t = fight.fighttension + add;
  // The sum is made in 32 bits and capped before it is stored, so the 16-bit word cannot turn
  // negative.
  fight.fighttension = int16_t(t > 32767 ? 32767 : t);
}

// Gives the player himself when he may fight, otherwise the nearest eligible one with the same
// ownteam, or null when there is none. The fight may thus be between two players other than those
// who collided.
actor *fightstandin(actor *p) {
  auto eligible = [](const actor *q) {
    return q->active != 0 && (q->flags2 & af2_tobench) == 0 && getmodelrating(q, 11) >= 76 && q->position != 0;
  };
  if (eligible(p)) return p;
  actor *best = nullptr;
  int32_t bestd = 0;
  for (int32_t i = 0; i < playercount; i++) {
    actor *q = &actors[size_t(i)];
    if (q == p || q->ownteam != p->ownteam || !eligible(q)) continue;
    int32_t d = playerdist(p, q);
    if (best == nullptr || d < bestd) {
      best = q;
      bestd = d;
    }
  }
  return best;
}

int32_t fightcheck(actor *a, actor *b, int32_t) {
  // The tension rises before any of the tests, so collisions count toward a later fight even when
  // none can start now.
  fightheat(a, b);
  if (delaystate() != ds_none || (optionsword() & 0x20) == 0 || indrill()) return 0;
  if (enoughplayers(a) == 0 || enoughplayers(b) == 0 || playstopped() || fight.fightphase != fp_none) return 0;
  if (a == b || a->ownteam == b->ownteam || a->position <= 0 || b->position <= 0) return 0;
  if (a->index >= playercount || b->index >= playercount) return 0;
  if (fight.forcefight != 0) {
    fightstart(a, b);
    fight.fighttension = 0;
    return 1;
  }
  if (fight.fightcount >= 4) return 0;
  actor *fa = fightstandin(a);
  actor *fb = fightstandin(b);
  if (fa == nullptr || fb == nullptr) return 0;
  if (fight.fighttension < 100) {
    // Below the threshold one of the two must roll under his rating out of 5000: a rating of 80 is
    // a chance of about 1.6 percent for him. At 100 or more this roll is skipped.
    if (!(gamerand(5000) < getmodelrating(fa, 11)) && !(gamerand(5000) < getmodelrating(fb, 11))) return 0;
  }
  // Even then only about one case in four, 76 in 300, leads to a fight.
  if (gamerand(300) >= 76) return 0;
  fightstart(fa, fb);
  fight.fighttension = 0;
  return 1;
}

// Sets up both fighters and freezes play around them. The order matters: the centre comes before
// the stand points, the records before anything that reads them, and the watchers after both
// fighters are frozen.
void fightstart(actor *a, actor *b) {
  fight.fightphasetime = now();
  if (fight.fightcount < 255) fight.fightcount++;
  fight.fightblows = 0;
  // The human controllers of each side follow that side's fighter.
  fightcontrollers(a->index < 6 ? a : b, a->index < 6 ? b : a);
  callpenalty(a, 3, 0);
  fightspot(a, b);
  initfighter(&fight.records[0], a, &fight.records[1]);
  initfighter(&fight.records[1], b, &fight.records[0]);
  placefighters(&fight.records[0], &fight.records[1]);
  // The range must be above 0, or fightupdate would take it for a clinch and not measure it.
  fight.fightrange = 2;
  fight.fightphase = fp_squareoff;
  fightwatchers();
  puckactor->flags2 |= af2_frozen;
  directorpair(fight.records[0].figureindex, fight.records[1].figureindex);
  fightseqstart(a, b);
  // fightseqstart may just have cleared this flag for a player who also fought last time, so it is
  // set once more for both.
  a->flags2 |= af2_frozen;
  b->flags2 |= af2_frozen;
  fight.fightparticipants = 0;
  if (replayplayback == 0) {
    overlayfighter(a);
    overlayfighter(b);
  }
  evfightstart(a, b);
  puckactor->holder = -1;
  pairfigures(a->figure, b->figure);
}

void fightupdate() {
  if (fight.fightphase == fp_none) return;
  fighterrecord &r0 = fight.records[0];
  fighterrecord &r1 = fight.records[1];
  // The distance of the two places, measured every tick; the range follows
  // it unless the fighters are grappled or throwing.
  int32_t dx = roundint(r0.position[0] - r1.position[0]);
  int32_t dz = roundint(r0.position[2] - r1.position[2]);
  int32_t d = fixdist(dx, dz);
  // Ranges 0 and -1 stay as they are until blockevent or throwevent sets them back to 1. Otherwise
  // 150 units give 1, 300 give 2 and 400 give 3.
  if (fight.fightrange > 0) fight.fightrange = int8_t(d < 192 ? 1 : d < 336 ? 2 : 3);
  int32_t t = now();
  switch (fight.fightphase) {
    case fp_squareoff: {
      if (t > fight.fightstarttime + time30s) {
        fightabort();
        break;
      }
      // The time allowed for posturing is 8 s at skill level 1 and 15 s otherwise, well inside the
      // 30 s that bound the whole square-off.
      int32_t limit = skilllevel() == 1 ? time8s : time15s;
      if (t > fight.fightphasetime + limit) {
        actor *a0 = fighteractor(&r0);
        actor *a1 = fighteractor(&r1);
        if (a0 != nullptr && a1 != nullptr && humanfighter(a0) && humanfighter(a1)) {
          // Two human fighters who never dropped their gloves are both penalised and parted. The
          // penalties need the actors, which the abort clears from the records, so they go first.
          fightpenalties(&r0, &r1);
          fightabort();
        } else if (fight.seqs[0].glovesoff == 0) {
          // With a computer fighter involved, the first fighter is made to drop his gloves, and
          // dropgloves then orders the other to follow.
          fight.seqs[0].state = sq_dropgloves;
        }
      }
      break;
    }
    case fp_oneoff:
      if (t > fight.fightstarttime + time30s) fightabort();
      break;
    case fp_bothoff:
      if (t > fight.fightstarttime + time30s) {
        fightabort();
      } else {
        // The 45 s of the exchange count from here, so the time the glove rows take to play is
        // part of them.
        fight.fightphasetime = t;
        fight.fightphase = fp_gloves;
      }
      break;
    case fp_gloves:
      // The exchange waits for both glove rows to end; a glove row that
      // never plays out (no free animation record, or another row over it)
      // would hold the match for ever, so the 30 s of the glove drops bound
      // this wait too.
      if (t > fight.fightstarttime + time30s && !(r0.state == fr_ready && r1.state == fr_ready)) {
        fightabort();
        break;
      }
      if (r0.state == fr_ready && r1.state == fr_ready) {
        for (fighterrecord *r : {&r0, &r1}) {
          const actor *a = fighteractor(r);
          // During the square-off only the actors moved, while the records kept their starting
          // points. Without this copy holdfighter would throw both back there on the first tick of
          // the exchange.
          if (a != nullptr) r->position = {a->fx, 0.0f, a->fz};
        }
        fight.fightcommenttime = t;
        fight.fightphase = fp_exchange;
      }
      break;
    case fp_exchange:
    case fp_runout:
      // After the 45 s this runs on every tick until both are ready. It sets the run-out phase, in
      // which exchangemove is false: moves already playing finish, but no new one starts.
      if (t >= fight.fightphasetime + time45s) fightfinish();
      // The finish waits for both fighters to stand ready; a move whose row
      // never plays out would hold the match for ever, so 5 s past the
      // exchange's 45 s both are finished where they stand.
      if (fight.fightphase == fp_runout && t >= fight.fightphasetime + time45s + time5s) {
        r0.state = fr_finished;
        r1.state = fr_finished;
        fightwinddown();
        evfightend(fighteractor(&r0), fighteractor(&r1), fight.fightblows == 0 ? 2 : 1);
        break;
      }
      if (t > fight.fightcommenttime + time5s) {
        actor *a0 = fighteractor(&r0);
        actor *a1 = fighteractor(&r1);
        // Each 5 s brings at most one remark: about 25 percent for the first, 75 percent of the
        // rest, some 56 percent, for the second, and silence otherwise.
        if (gamerand(1000) < 250)
          evfightswing(a0, a1, r0.health);
        else if (gamerand(1000) < 750)
          evfightstanding(a0, a1, r0.health, r1.health);
        fight.fightcommenttime = t;
      }
      break;
    case fp_winddown: {
      auto done = [](const fighterrecord &r) {
        return r.state == fr_lost || r.state == fr_won || r.state == fr_finished;
      };
      // Both the 5 s and both final states are needed, so neither the fall nor the celebration is
      // cut short.
      if (t >= fight.fightphasetime + time5s && done(r0) && done(r1)) fight.fightphase = fp_end;
      break;
    }
    case fp_end:
      // Must precede fightend, which clears the actors that the penalties are given to.
      fightpenalties(&r0, &r1);
      fightend();
      fight.fightover = 1;
      break;
    default: break;
  }
}

void fightfinish() {
  fight.fightphase = fp_runout;
  fighterrecord &r0 = fight.records[0];
  fighterrecord &r1 = fight.records[1];
  // Ends the fight with no knockout, but only when both stand ready. If either is still in a move,
  // just the phase changes and the next tick tries again.
  if (r0.state == fr_ready && r1.state == fr_ready) {
    r0.state = fr_finished;
    r1.state = fr_finished;
    fightwinddown();
    evfightend(fighteractor(&r0), fighteractor(&r1), fight.fightblows == 0 ? 2 : 1);
  }
}

// Takes back what the start set up, for a normal end and an abort alike. It does not set
// fightover; the callers do that.
void fightend() {
  fight.fightphase = fp_none;
  for (actor &a : actors)
    if (currentstate(&a) == bs_fightwatch) popstate(&a);
  releasefighter(&fight.records[0]);
  releasefighter(&fight.records[1]);
  puckactor->flags2 &= uint8_t(~af2_frozen);
  fight.forcefight = 0;
  if (replayplayback == 0) overlayfightend();
}

void fightpenalties(fighterrecord *first, fighterrecord *second) {
  actor *a = fighteractor(first);
  actor *b = fighteractor(second);
  if (a == nullptr || b == nullptr) return;
  // Bit n is set when the fighter with record index n throws a punch in the exchange, whether it
  // lands or not. This decides who fought; the glove drop does not count.
  uint8_t bits = fight.fightparticipants;
  bool pa = (bits & (1u << first->index)) != 0;
  bool pb = (bits & (1u << second->index)) != 0;
  if (pa && pb) {
    fightingmajor(a);
    fightingmajor(b);
    if (gamerand(100) < 10) {
      // When both fought, about one fight in ten also brings an instigator penalty. Each side's
      // roll is multiplied by his rating, so the higher rating is likelier to get it but not
      // certain; equal products give it to the second.
      int32_t p = gamerand(100) * getmodelrating(a, 10);
      int32_t q = gamerand(100) * getmodelrating(b, 10);
      checkinfraction(p > q ? a : b, pk_instigator, sev_minor);
    }
  } else if (pa || pb) {
    fightingmajor(pa ? a : b);
    checkinfraction(pa ? b : a, pk_fightcall, sev_minor);
  } else {
    checkinfraction(a, pk_fightcall, sev_minor);
    checkinfraction(b, pk_fightcall, sev_minor);
  }
}

// ---- the fighters --------------------------------------------------------------------

void statefight(actor *a) {
  fighterrecord *record = findfighter(a);
  // Before the exchange the actor skates freely under the sequence; from then on holdfighter sets
  // his place from the record. The two must not run together, as the record's position is stale
  // during the square-off.
  if (fight.fightphase != fp_none && fight.fightphase < fp_exchange) {
    fightsequence(a, record);
    return;
  }
  // A fighter whose record was released leaves the fight state here, if releasefighter did not
  // find it on top to pop.
  if (record == nullptr || record->state == 0) {
    popstate(a);
    return;
  }
  holdfighter(record);
  uint8_t s = record->state;
  if ((s >= fr_ready && s <= fr_grabbing) || s == fr_stepback || s == fr_stepin)
    fightaichoice(a, record, &record->aimode);
}

void fightsequence(actor *a, fighterrecord *record) {
  fightseq *seq = findfightseq(a);
  if (seq == nullptr || seq->state == 0) return;
  fightseq *other = seqopponent(seq);
  // If the opponent's sequence is gone this one ends too. The done state has no case below, which
  // also keeps a null opponent from being read in the cases that wait for him.
  if (other == nullptr || other->state == 0) seq->state = sq_done;
  actor *o = seqactor(other);
  switch (seq->state) {
    case sq_start:
      a->flags &= uint8_t(~af_standing);
      // Contact stays off while the two skate to their spots and comes back once both are facing
      // each other.
      a->flags2 |= af2_nocontact;
      objectiveflags(a) &= uint8_t(~of_locked);
      seq->state = sq_stopping;
      break;
    case sq_stopping:
      if (!steeridle(a))
        fightseqhalt(seq);
      else
        seq->state = sq_ready;
      break;
    case sq_ready:
      // Both fighters must have stopped before either sets off. The test is for at least this
      // state, because the one updated first may already have moved on in the same tick.
      if (other->state >= sq_ready) {
        setupsquareoff();
        seq->state = sq_going;
      }
      break;
    case sq_going:
      // Steering can refuse the target, and then the state stays so that the next tick asks again.
      // The 5 s for arriving count only from an accepted request.
      if (fightskateto(seq, seq->point[0], seq->point[2]) != 0) {
        seq->approachtime = now();
        seq->state = sq_arriving;
      }
      break;
    case sq_arriving:
      // On arrival, or after 5 s without it, he is put exactly on his point, so a blocked path
      // cannot hold up the fight. The whole and float positions are set together to keep them
      // equal.
      if (steeridle(a) || now() >= seq->approachtime + time5s) {
        a->x = seq->point[0];
        a->z = seq->point[2];
        a->fx = float(seq->point[0]);
        a->fz = float(seq->point[2]);
        if (o != nullptr) a->facing = playerangle(a, o);
        seq->state = sq_facing;
      }
      break;
    case sq_facing:
      objectiveplanbits(a) &= uint8_t(~op_carrystyle);
      if (other->state >= sq_facing) {
        if (o != nullptr) a->facing = playerangle(a, o);
        a->flags2 &= uint8_t(~af2_nocontact);
        seq->state = sq_posturing;
      }
      break;
    case sq_posturing:
      // A human fighter moves through his controller.
      if (!humanfighter(a)) fightaimove(seq, a);
      break;
    case sq_moving:
      if (steeridle(a)) seq->state = sq_posturing;
      break;
    case sq_dropgloves: dropgloves(a, record, seq); break;
    default: break;
  }
}

void fightaimove(fightseq *seq, actor *a) {
  if (humanfighter(a) || findfighter(a) == nullptr) return;
  // Leaves at least 1.5 s between a computer fighter's own moves; each swing, stance or step
  // renews movetime. The roll after it then skips about a tenth of the ticks, so the moves do not
  // come at an even beat.
  if (now() < seq->movetime + time1s5) return;
  if (gamerand(1000) > 900) return;
  if (fight.fightrange > 2) {
    fightapproach(seq, a);
  } else if (fight.fightrange == 2) {
    if (gamerand(1000) < 500)
      squareoffstance(seq, a);
    else
      fightapproach(seq, a);
  } else {
    int32_t r = gamerand(1000);
    // Within reach the shares are about 40 percent for the punch, 40 for the jab and 20 for
    // backing off.
    if (r < 400)
      squareoffpunch(seq, a, row_punch, row_punchanswer);
    else if (r >= 800)
      fightbackoff(seq, a);
    else
      squareoffpunch(seq, a, row_jab, row_jabanswer);
  }
}

void fightinput(actor *a, uint32_t word, uint16_t pressed) {
  fighterrecord *record = findfighter(a);
  if (record == nullptr) return;
  if (fight.fightphase == fp_squareoff) {
    squareoffinput(a, record, word);
    return;
  }
  // The square-off reads held buttons, the exchange only fresh presses, so holding a button does
  // not repeat a move. The masks 4 and 8 pick the light and the heavy entries of the table.
  if (pressed & 0x01) fightpunch(a, record, 4);
  if (pressed & 0x02) fightpunch(a, record, 8);
  if (pressed & 0x04) fightblock(a, record);
  if (pressed & 0x08) {
    // The fourth button depends on the range: in a clinch it starts the throw, during a throw it
    // asks for another slam, and at any distance it grabs.
    if (fight.fightrange == 0 || fight.fightrange == -1)
      fightthrow(a, record);
    else
      fightgrab(a, record);
  }
  actor *o = fighteractor(fightopponent(record));
  if (o == nullptr || !stickdeflected(word)) return;
  int32_t oct = stickoctant(a, o, word);
  if (oct == 0 || oct == 1 || oct == 7)
    fightstepin(a, record);
  else if (oct >= 3 && oct <= 5)
    fightstepback(a, record);
}

int32_t fightpunch(actor *a, fighterrecord *record, int32_t mask) {
  if (record == nullptr || !exchangemove() || fight.fightrange == -1) return 0;
  uint8_t s = record->state;
  // A press that comes during a step or a reaction is kept and answered with 1, though no punch
  // starts yet; endmove throws it when the row ends. In a clinch a reacting fighter cannot store
  // one.
  if ((s == fr_reacting && fight.fightrange > 0) || s == fr_stepback || s == fr_stepin) {
    record->queued = 2;
    return 1;
  }
  if (s != fr_ready) return 0;
  // Range 3 uses the lunges as well, since there is no fourth group.
  int32_t n = fight.fightrange > 2 ? 2 : fight.fightrange;
  int32_t entry = choosepunch(n, mask | 3);
  if (entry == 0) return 0;
  punchrow(a, record, n, entry);
  record->state = fr_punching;
  if (fight.fightparticipants == 0) evfightbrewing(a);
  // Marks him as having fought for fightpenalties. The test before it makes the event fire only
  // for the first punch of the fight.
  fight.fightparticipants = uint8_t(fight.fightparticipants | (1u << record->index));
  return 1;
}

int32_t choosepunch(int32_t n, int32_t mask) {
  if (n < 0 || n > 2) return 0;
  std::array<uint8_t, 19> marks{};
  int32_t count = 0;
  for (int32_t e = groupfirst[size_t(n)]; e < groupend[size_t(n)]; e++) {
    uint8_t f = fightmoves[size_t(e)].flags;
    // An entry needs a match in both bit pairs. For class 0 and mask 7, entries 1 to 4 with flags
    // 6 qualify and entry 5 with flags 10 does not; with mask 11 only entry 5 is left.
    if ((f & mask & 3) != 0 && (f & mask & 0x0C) != 0) {
      marks[size_t(e)] = 1;
      count++;
    }
  }
  // Draws among the marked entries by counting down: with entries 1 to 4 marked and a draw of 2,
  // the first two are passed and 3 is returned. When nothing is marked the loop finds none and the
  // result is 0, the empty entry.
  int32_t k = gamerand(count);
  for (int32_t e = groupfirst[size_t(n)]; e < groupend[size_t(n)]; e++)
    if (marks[size_t(e)] != 0 && k-- == 0) return e;
  return 0;
}

int32_t fightblock(actor *a, fighterrecord *record) {
  if (record == nullptr || !exchangemove()) return 0;
  int32_t kind;
  if (fight.fightrange == 0) {
    const fighterrecord *o = fightopponent(record);
    if (o == nullptr || o->state != fr_ready) return 0;
    kind = 0;
  } else if (fight.fightrange == -1) {
    // The fighter being thrown cannot block, but his presses are counted; throwevent reads the
    // count and drops a repeated slam if there were any.
    if (record->state == fr_reacting) record->blockpresses++;
    return 1;
  } else {
    kind = fight.fightrange == 1 ? 1 : 2;
  }
  blockrow(a, record, kind);
  record->state = fr_blocking;
  return 1;
}

// Unlike the step in, a retreat is also allowed out of a reaction, so a fighter who is being hit
// can break away.
int32_t fightstepback(actor *a, fighterrecord *record) {
  if (record == nullptr || !exchangemove() || (record->state != fr_ready && record->state != fr_reacting)) return 0;
  if (fight.fightrange < 1 || fight.fightrange > 3) return 0;
  fightsteptarget(record, -1, -96);
  record->variant = 2;
  fightrow(a, row_stepback, 1.0f);
  record->state = fr_stepback;
  return 1;
}

int32_t fightstepin(actor *a, fighterrecord *record) {
  if (record == nullptr || !exchangemove() || record->state != fr_ready || fight.fightrange < 1 ||
      fight.fightrange > 3)
    return 0;
  fightsteptarget(record, -1, 96);
  record->variant = 1;
  fightrow(a, row_stepin, 1.0f);
  record->state = fr_stepin;
  return 1;
}

int32_t fightgrab(actor *a, fighterrecord *record) {
  if (record == nullptr || !exchangemove()) return 0;
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (o == nullptr || oa == nullptr || record->state != fr_ready || o->state != fr_ready) return 0;
  if (fight.fightrange == 0 || playerdist(a, oa) > 400) return 0;
  record->variant = fight.fightrange == 1 ? 0 : 1;
  // The glide target lies 96 units short of the opponent, so the grab closes the gap by frame 5,
  // when grabhit checks the range, and beyond.
  fightsteptarget(record, 96, 0);
  fightrow(a, record->variant == 0 ? row_grab0 : row_grab1, 1.0f);
  record->state = fr_grabbing;
  return 1;
}

int32_t fightthrow(actor *a, fighterrecord *) {
  if (!exchangemove()) return 0;
  fighterrecord *record = findfighter(a);
  if (record == nullptr) return 0;
  if (fight.fightrange == 0) {
    fighterrecord *o = fightopponent(record);
    actor *oa = fighteractor(o);
    if (o == nullptr || oa == nullptr || record->state != fr_ready || o->state != fr_ready) return 0;
    // The opponent's step is along his own facing, which points at the thrower, so he is pulled
    // in. fightglide stops him 96 units away.
    fightsteptarget(o, -1, 144);
    fightrow(a, row_pull, 1.0f);
    fightreact(oa, o, row_pulled, 0, 1.0f);
    fight.fightrange = -1;
    record->state = fr_pull;
    return 1;
  }
  if (fight.fightrange == -1) {
    // During the throw another press only leaves a request: 1 means slam again, as against the 2
    // of a stored punch.
    record->queued = 1;
    return 1;
  }
  return 0;
}

void fightglide(actor *, fighterrecord *record, int32_t n) {
  if (record == nullptr) return;
  if (n < 1) n = 1;
  // Moves the remaining way divided by the frames left, which gives even steps that end on the
  // target: 90 units with 3, 2 and 1 frames left are 30, 30 and 30.
  for (size_t i : {size_t(0), size_t(2)}) record->position[i] += (record->target[i] - record->position[i]) / float(n);
  const fighterrecord *o = fightopponent(record);
  if (o != nullptr) {
    // The least distance is 120 in the clinch, 96 in a throw and 144 otherwise. A fighter who
    // comes nearer is set at that distance straight in front of the opponent, not pushed back
    // along his own path.
    float m = fight.fightrange == 0 ? 120.0f : fight.fightrange == -1 ? 96.0f : 144.0f;
    float ex = record->position[0] - o->position[0];
    float ez = record->position[2] - o->position[2];
    if (hypot2d(ex, ez) < double(m)) {
      record->position[0] = o->position[0] + m * sinof(o->facing);
      record->position[2] = o->position[2] + m * cosof(o->facing);
    }
  }
  float cx = float(fight.fightcentre[0]), cz = float(fight.fightcentre[2]);
  float ex = record->position[0] - cx;
  float ez = record->position[2] - cz;
  // The fight is kept within 960 units of its centre. This comes last and so wins over the spacing
  // above.
  if (hypot2d(ex, ez) > 960.0) {
    auto clampdiff = [](float v) {
      int32_t r = roundint(v);
      // The limit of 32767 lets the difference be multiplied by 65536 without overflow: the
      // product is 2147418112, just inside 32 bits.
      return r < -32767 ? -32767 : r > 32767 ? 32767 : r;
    };
    int32_t bearing = fixatan2(clampdiff(ex) * 65536, clampdiff(ez) * 65536);
    record->position[0] = cx + 960.0f * sinof(bearing);
    record->position[2] = cz + 960.0f * cosof(bearing);
  }
}

void holdfighter(fighterrecord *record) {
  if (record == nullptr) return;
  actor *a = fighteractor(record);
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (a == nullptr) return;
  a->facing = record->facing;
  // When the opponent is no longer in front of this fighter, both are turned to face each other,
  // in the records as well as the actors, as the steps and the spacing use the records' facing.
  if (oa != nullptr && inreach(a, oa, 0x4000) == 0) {
    int16_t t = playerangle(a, oa);
    record->facing = t;
    a->facing = t;
    o->facing = int16_t(t + 0x8000);
    oa->facing = o->facing;
  }
  // The figure stands 36 units to one side of the record's place. As the two face opposite ways
  // they are shifted to opposite sides, while distances between the records stay unaffected.
  a->fx = record->position[0] + 36.0f * sinof(a->facing + 0x4000);
  a->fz = record->position[2] + 36.0f * cosof(a->facing + 0x4000);
  a->x = roundint(a->fx);
  a->z = roundint(a->fz);
}

// ---- the fight rows' event handlers ----------------------------------------------------

void glovesevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  if (!ended(state)) {
    if (state->frame == 25) {
      setfigurehand(a->figure, 0, 1);
      setfigurehand(a->figure, 1, 1);
      dropstick(a->figure);
    }
    return;
  }
  // fightupdate waits for this ready state from both fighters before it opens the exchange.
  record->state = fr_ready;
  fightstance(a, record);
}

void punchevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  if (record->variant == 2) fightglide(a, record, framesleft(state));
  if (!ended(state)) {
    if (state->frame == 5) {
      // The hit falls on frame 5, and the same number is handed on as the first frame of the
      // opponent's reaction.
      record->reactframe = 5;
      punchhit(a, record);
    }
    return;
  }
  record->state = fr_ready;
  // Result 1 was set by fightknockout during this very punch, so the winner celebrates only after
  // his arm has come back.
  if (record->result == 1)
    fightcelebrate(a, record);
  else
    fightstance(a, record);
}

void stepevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  fightglide(a, record, framesleft(state));
  if (ended(state)) endmove(a, record, true);
}

void blockevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (fight.fightrange == 0 && oa != nullptr) fightglide(oa, o, framesleft(state));
  if (!ended(state)) return;
  if (fight.fightrange == 0 && oa != nullptr) {
    o->state = fr_ready;
    // The shove breaks the clinch. The range must change before the stances are chosen, or both
    // fighters would take the grappled one; from the next tick it is measured again.
    fight.fightrange = 1;
    fightstance(oa, o);
    evfightpunch(a, oa, 1);
  }
  record->state = fr_ready;
  fightstance(a, record);
}

void grabevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  fightglide(a, record, framesleft(state));
  if (!ended(state)) {
    if (state->frame == 5) grabhit(a, record);
    return;
  }
  record->state = fr_ready;
  fightstance(a, record);
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  if (fight.fightrange == 0 && oa != nullptr) {
    // The opponent joins in the grappled stance only if he is still ready; if he has begun
    // something else since the hold, his row is left alone.
    if (o->state == fr_ready) fightstance(oa, o);
    evfightpunch(a, oa, 0);
  }
}

void celebrateevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr || !ended(state)) return;
  // Setting the final state first makes fightstance end the row instead of starting a stance, and
  // it is what the wind-down waits for.
  record->state = fr_won;
  fightstance(a, record);
}

void fallevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr || !ended(state)) return;
  playsfxat(sfx_fall, a->fx, a->fz);
  fightlie(a, record);
}

void lieevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr || !ended(state)) return;
  record->state = fr_lost;
  fightstance(a, record);
}

void stanceevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (a == nullptr) return;
  if (record == nullptr) {
    // The fight is over: back to an ordinary stance.
    playfigureanim(a, row_afterfight, ap_everyframe, 1.0f, 0, 1, 0);
    return;
  }
  // Choosing again at each end lets the stance change with the range, for example after a clinch
  // has been broken.
  if (ended(state)) fightstance(a, record);
}

void reactevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr || !ended(state)) return;
  endmove(a, record, false);
}

void throwevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  fighterrecord *o = fightopponent(record);
  actor *oa = fighteractor(o);
  switch (record->state) {
    case fr_pull:
      if (oa != nullptr) fightglide(oa, o, framesleft(state));
      if (!ended(state)) return;
      // Presses made during the pull are dropped, so another slam must be asked for during the
      // slam itself.
      record->queued = 0;
      record->state = fr_slam;
      slamrow(a, record);
      return;
    case fr_slam:
      if (ended(state)) {
        // A repeated slam: the pull's end once more.
        record->queued = 0;
        record->state = fr_slam;
        slamrow(a, record);
        return;
      }
      if (state->frame != 15 || oa == nullptr) return;
      fightdamage(a, record);
      playsfxat(sfx_punch, o->position[0], o->position[2]);
      // At the damage frame the slam either goes on or ends. A request by the thrower lets the row
      // play out and start over, unless the victim has pressed block; without one the finish row
      // takes over at once.
      if (o->blockpresses != 0) record->queued = 0;
      if (record->queued != 1) {
        record->state = fr_finish;
        finishrow(a, record);
      }
      return;
    case fr_finish:
      if (!ended(state)) return;
      fightstance(a, record);
      record->state = fr_ready;
      // The throw is over, so the range goes back to a positive value and fightupdate measures it
      // again.
      fight.fightrange = 1;
      // This is where a slam that used up the last health becomes a knockout. The celebration
      // starts directly, because the check of the result in punchevent is not reached from a
      // throw.
      if (o != nullptr && o->health <= 0) {
        fightknockout(a, record);
        fightcelebrate(a, record);
      }
      return;
    default: return;
  }
}

void squareoffhitevent(animstate *state) {
  actor *a;
  fighterrecord *record = handlerrecord(state, &a);
  if (record == nullptr) return;
  if (!ended(state)) {
    // The sound comes with the blow at frame 8; nothing else happens, as these swings do no
    // damage.
    if (state->frame == 8) playsfxat(sfx_squareoffhit, a->fx, a->fz);
    return;
  }
  onanimend(state);
}
