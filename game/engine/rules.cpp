// Goals, offside and icing: the crease, the goal and its aftermath, the
// line rules and the whistle that places the next faceoff.
#include "engine/rules.h"

#include <cmath>
#include <cstdlib>

#include "bytes.h"

#include "ai/goalie.h"
#include "ai/setpieces.h"
#include "ai/skaters.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/contact.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/lines.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/replay.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "events/pbp.h"
#include "events/swing.h"
#include "present/scene.h"

namespace {

// Where the rule words sit in the match state's reserve, from rulesreserve on.
enum : size_t {
  // Offsets count bytes, and the gaps give each value its width: ro_shooter at 6 is a 16-bit word,
  // ro_playspot two words at 8 and 10. Moving an entry changes how stored state is read back.
  ro_ruleflags = 0,
  ro_icingstate = 1,
  ro_icingtoucher = 2,
  ro_teamflags = 3,  // 2 bytes
  ro_prevredline = 5,  // the puck's side of the red line at the last check: 1 +z, -1 -z, 0 on it
  ro_shooter = 6,
  ro_playspot = 8,  // x, z
  ro_scoringside = 12,
  ro_goalcredit = 14,  // 3 words
  ro_breakaway = 20,
  ro_breakawaynoted = 22,
  ro_faceoffspot = 24,  // x, z
  ro_stoppagespot = 28,  // x, z
  ro_goaliepulled = 32,  // 2 words
  ro_rulehold = 36,
  ro_forceinjury = 38,
  ro_prevpuckz = 40,  // 32-bit: the puck's integer z at the last offside check
  ro_creaseside = 44,
  ro_creaseslot = 45,
  ro_injuryreason = 46,
  ro_stoppagemark = 47,
  ro_injuryspot = 48,  // x, z
  ro_proneness = 52,  // 12 bytes, one a player
  ro_end = 64,
};
// A field added past offset 64 must raise ro_end too, or this check will not notice that the table
// has outgrown the reserve.
static_assert(ro_end <= size_t(rulesreservesize));

uint8_t *rulebytes(size_t offset) { return reservebytes(reserve_rules, int32_t(offset)); }
// The cast sign-extends, so a stored -1 reads back as -1 and not as 65535. The no-value words
// depend on this.
int16_t get16(size_t offset) { return int16_t(get16le(rulebytes(offset))); }
// Values are cut to 16 bits, so anything outside -32768..32767 wraps when read back.
void put16(size_t offset, int32_t v) { put16le(rulebytes(offset), uint16_t(int16_t(v))); }

// Option bits read here.
constexpr uint32_t opt_offside = 1u << 6;
constexpr uint32_t opt_twolinepass = 1u << 8;
constexpr uint32_t opt_injuries = 1u << 9;
constexpr uint32_t opt_crease = 1u << 23;
// Two option bits, so 0..3. icingcheck takes 1 as automatic icing on any rink, and 2 or 3 as
// automatic only when internationalrink() returns 1.
int32_t internationalrules() { return int32_t((optionsword() >> 16) & 3); }
// Three option bits, so 0..7. checkinfraction multiplies the value by 20 to get its limit for a
// draw.
int32_t penaltyfrequency() { return int32_t((optionsword() >> 2) & 7); }

constexpr uint8_t pf0_delayed = 0x08;
constexpr int32_t statusinjured = 4;
// The shift puts the two bits at 18 and 19 of the 32-bit status word (0xC0000).
constexpr uint32_t injurybits = 0xC0u << 12;  // in the roster entry's status word
constexpr int32_t rosterstatusword = 64;     // offset of that word in a roster entry

bool endsswitched() { return (mstate.playflags[0] & pf_endsswitched) != 0; }
bool penaltyshotnow() { return mstate.penaltyshot != 0; }
bool attacksplus(const actor *a) { return (a->flags & af_attackplus) != 0; }
// A side attacks +z while the ends are not switched for home, or switched for away.
bool sideattacksplus(int32_t side) { return (side == 0) != endsswitched(); }
// Actors 0..5 are home and 6..11 away. A negative index would count as home, so callers check
// isplayer first where the index may be no player.
int32_t sideofplayer(int32_t index) { return index >= 6 ? 1 : 0; }
bool isplayer(int32_t index) { return index >= 0 && index < playercount; }
bool lasttoucheron(int32_t side) {
  int32_t t = mstate.lasttoucher;
  return isplayer(t) && sideofplayer(t) == side;
}
int32_t roundto(float v) { return int32_t(std::lround(v)); }
// Working in 64 bits keeps squared rink distances and their sums from overflowing.
int64_t square(int64_t v) { return v * v; }

// The two skate points ("lankle", "rankle") of an actor in rink units: the
// posed skeleton points rounded; for an actor without a figure skeleton both
// skates stand at its own point.
void skatepoints(actor *a, int32_t px[2], int32_t pz[2]) {
  if (!hasfigurepoints(a)) {
    for (int32_t k = 0; k < 2; k++) {
      px[k] = a->x;
      pz[k] = a->z;
    }
    return;
  }
  // The order of the two points does not matter to the callers: one looks for either skate, the
  // other requires both.
  const int32_t points[2] = {fp_lankle, fp_rankle};
  for (int32_t k = 0; k < 2; k++) {
    int32_t p[3];
    figurepointint(a, points[k], p);
    px[k] = p[0];
    // Element 1 of the point is skipped, since the rule tests work on the x and z plane of the
    // ice.
    pz[k] = p[2];
  }
}

// Playing a knocked-down animation: one of bank 1 whose entry carries
// attribute bit 3.
bool knockeddown(const actor *a) {
  // This guard must come before animslots is indexed, as actors from animatedcount on have no
  // entry there.
  if (a->index >= animatedcount) return false;
  animstate *h = animat(animslots[a->index]);
  if (h == nullptr || h->row < 0 || h->entry == nullptr) return false;
  // The high byte of the row is the bank: row 0x0105 is in bank 1, row 0x0205 is not. Negative
  // rows were rejected above, so the shift is well defined.
  return (h->row >> 8) == 1 && (animentryflags(h->entry) & 0x08) != 0;
}

// Home roster slots map to figures 0..19 and away slots to 20..39, so away slot 7 gives 27. Slots
// from 20 on have no figure and give -1, which callers must test before indexing with it.
int32_t figureof(const actor *a) {
  if (a->index == refindex) return refereefigure;
  if (a->rosterslot >= 20) return -1;
  return a->rosterslot + 20 * sideofplayer(a->index);
}

// The result is an offset into the game data, to be read and written with the gdget and gdput
// calls, not a pointer.
int32_t rosterentry(int32_t side, int32_t slot) { return teamblock(side) + team_rosters + slot * rosterentrysize; }

// Raising needs an active referee, while lowering works at any time, so the arm bit cannot stay
// stuck when the referee is inactive.
void raisereferee(int32_t up) {
  actor &r = *refereeactor;
  if (up) {
    if (r.active == 0) return;
    r.flags3 |= ru3_refarm;
  } else {
    r.flags3 &= uint8_t(~ru3_refarm);
  }
  // The arm itself is an overlay of the referee's figure.
  refanimhand(&r);
}

}  // namespace

// ---- the rule state ----------------------------------------------------------------

uint8_t &ruleflags() { return *rulebytes(ro_ruleflags); }
uint8_t &icingstate() { return *rulebytes(ro_icingstate); }
uint8_t &icingtoucher() { return *rulebytes(ro_icingtoucher); }
uint8_t &teamruleflags(int32_t side) { return *rulebytes(ro_teamflags + size_t(side & 1)); }
int32_t shooteractor() { return get16(ro_shooter); }
int32_t lastscoringside() { return get16(ro_scoringside); }
// Reading clamps n to 0..2, whereas setgoalcredit ignores an index outside that range.
int32_t goalcredit(int32_t n) { return get16(ro_goalcredit + 2 * size_t(n < 0 ? 0 : n > 2 ? 2 : n)); }
void setgoalcredit(int32_t n, int32_t slot) {
  if (n >= 0 && n < 3) put16(ro_goalcredit + 2 * size_t(n), slot);
}
int32_t breakawayword() { return get16(ro_breakaway); }
void setbreakawayword(int32_t on) { put16(ro_breakaway, on); }
int32_t breakawaynoted() { return get16(ro_breakawaynoted); }
int32_t stoppagespotx() { return get16(ro_stoppagespot); }
int32_t stoppagespotz() { return get16(ro_stoppagespot + 2); }
void setstoppagespot(int32_t x, int32_t z) {
  put16(ro_stoppagespot, x);
  put16(ro_stoppagespot + 2, z);
}
int32_t playspotx() { return get16(ro_playspot); }
int32_t playspotz() { return get16(ro_playspot + 2); }
void setplayspot(int32_t x, int32_t z) {
  put16(ro_playspot, x);
  put16(ro_playspot + 2, z);
}
int32_t rulehold() { return get16(ro_rulehold); }
void setrulehold(int32_t on) { put16(ro_rulehold, on); }
void setforceinjury(int32_t on) { put16(ro_forceinjury, on); }
int32_t forceinjury() { return get16(ro_forceinjury); }
// An index that is no player falls back to player 0, so the reference is valid memory, but a write
// through it would change player 0.
uint8_t &injuryproneness(int32_t player) { return *rulebytes(ro_proneness + size_t(isplayer(player) ? player : 0)); }
int32_t injuryspotx() { return get16(ro_injuryspot); }
int32_t injuryspotz() { return get16(ro_injuryspot + 2); }
// The signed cast turns the stored 0xFF into -1, the no-value mark.
int32_t creaseviolatorside() { return int8_t(*rulebytes(ro_creaseside)); }
int32_t creaseviolatorslot() { return int8_t(*rulebytes(ro_creaseslot)); }
int32_t injuryreason() { return *rulebytes(ro_injuryreason); }

// The play spot, stoppage spot, scoring side, rule hold, forced injury, previous puck z, injury
// spot and proneness bytes are left as they are. Anything that needs those reset must do it
// elsewhere.
void clearruleperiod() {
  ruleflags() = 0;
  icingstate() = 0;
  icingtoucher() = 0;
  teamruleflags(0) = 0;
  teamruleflags(1) = 0;
  *rulebytes(ro_prevredline) = 0;
  setfaceoffspot(0, 0);
  setbreakawayword(0);
  put16(ro_breakawaynoted, 0);
  for (int32_t n = 0; n < 3; n++) setgoalcredit(n, -1);
  // -1 stands for no shooter because 0 is a valid actor index. The credits and the crease bytes
  // use -1 for the same reason.
  put16(ro_shooter, -1);
  *rulebytes(ro_creaseside) = 0xFF;
  *rulebytes(ro_creaseslot) = 0xFF;
  *rulebytes(ro_injuryreason) = 0;
  *rulebytes(ro_stoppagemark) = 0;
}

// ---- the crease --------------------------------------------------------------------

int32_t puckincrease(actor *puck) {
  int32_t r = roundto(puck->radius);
  int32_t gl = rink.goalline;
  int32_t x = puck->x, z = puck->z;
  // The state is reset first, so the early return below also leaves the puck marked as outside
  // both creases.
  puck->creaseinvaded = -1;
  // A cheap box test before the circle test. It lets the puck lie up to its own radius behind the
  // goal line.
  if (std::abs(x) > r + creaseradius || std::abs(z) > gl + r || std::abs(z) < gl - creaseradius - r) return -1;
  int32_t g = z > 0 ? gl : -gl;
  // The circle is centred on the middle of the goal line and widened by the puck's radius, so a
  // puck that just touches the crease counts. A radius of 9 gives a reach of 297. The stored value
  // is 0 for the +z end and 1 for the -z end.
  if (square(x) + square(z - g) <= square(r + creaseradius)) puck->creaseinvaded = int8_t(z > 0 ? 0 : 1);
  return puck->creaseinvaded;
}

int32_t skaterincrease(actor *a, int32_t end) {
  int32_t gl = rink.goalline;
  // The rough test uses twice the crease radius because a skate can be some way from the actor's
  // own point. A tighter limit could drop a skater whose foot is in the crease.
  if (std::abs(a->x) > 2 * creaseradius || std::abs(a->z) < gl - 2 * creaseradius) return 0;
  if (end == 0 ? a->z < 0 : a->z > 0) return 0;
  int32_t g = end == 0 ? gl : -gl;
  int32_t px[2], pz[2];
  skatepoints(a, px, pz);
  for (int32_t k = 0; k < 2; k++) {
    int32_t az = std::abs(pz[k]), ax = std::abs(px[k]);
    // A skate behind the goal line is outside, so what remains is the half circle in front of the
    // net.
    if (az <= gl - creaseradius || az > gl || ax > creaseradius) continue;
    if (square(px[k]) + square(pz[k] - g) > square(creaseradius)) continue;
    // The half circle is also cut off at the sides: a skate at x = 200 is outside although it is
    // within the radius of 288, because 200 is more than 192.
    if (ax <= creasehalfwidth) return 1;
  }
  return 0;
}

void updatecreaseflag(actor *a) {
  // The end that matters is the one the actor attacks, since only an attacker in the opponent's
  // crease can spoil a goal.
  int32_t e = attacksplus(a) ? 0 : 1;
  // A marked skater is tested again until he leaves. An unmarked one is not newly marked while the
  // puck is already in that crease or while he is knocked down, so following the puck in is no
  // violation. The puck's state comes from puckincrease, which therefore has to be current.
  if (a->creaseinvaded != 0 || (puckactor->creaseinvaded != e && !knockeddown(a)))
    a->creaseinvaded = int8_t(skaterincrease(a, e));
}

// ---- goals -------------------------------------------------------------------------

int32_t creaseviolator(int32_t side) {
  // Without the crease option, or when the side did not touch the puck last, nothing is recorded
  // and an earlier violator stays stored.
  if ((optionsword() & opt_crease) == 0 || !lasttoucheron(side)) return -1;
  for (int32_t i = side * 6; i < side * 6 + 6; i++) {
    actor &a = actors[size_t(i)];
    // Position 0 is the goalie and -1 a player off the ice, so just the side's skaters are
    // examined.
    if (a.active == 0 || a.position <= 0 || a.creaseinvaded == 0) continue;
    *rulebytes(ro_creaseside) = uint8_t(side);
    *rulebytes(ro_creaseslot) = a.rosterslot;
    // The caller gets the actor index, while the bytes stored above keep the roster slot, which
    // still names the player after a line change. The first match ends the search.
    return i;
  }
  return -1;
}

int32_t penalisedscorer(int32_t side) {
  if ((mstate.playflags[0] & pf0_delayed) == 0 || !lasttoucheron(side)) return 0;
  for (int32_t i = side * 6; i < side * 6 + 6; i++) {
    const actor &a = actors[size_t(i)];
    // Here position 0 passes, so unlike in creaseviolator a called goalie counts as well.
    if (a.active != 0 && a.position >= 0 && (a.flags2 & ru2_called) != 0) return 1;
  }
  return 0;
}

void shotresult(int32_t flag) {
  // With flag 0 the shooter is replaced even when no shot is travelling, because this comes before
  // the test of the bit.
  if (flag == 0) put16(ro_shooter, mstate.lasttoucher);
  if ((ruleflags() & rf_shottravelling) == 0) return;
  // Clearing the bit before the later tests means a shot is reported at most once, and is used up
  // even when one of those tests drops the report.
  ruleflags() &= uint8_t(~rf_shottravelling);
  int32_t s = shooteractor();
  if (playstopped() || !isplayer(s)) return;
  actor *a = &actors[size_t(s)];
  // The puck must be in the half the shooter attacks, otherwise the result is not credited to him.
  // The centre line, z = 0, counts as the -z half.
  bool atend = attacksplus(a) ? puckactor->z > 0 : puckactor->z <= 0;
  if (!atend) return;
  if (mstate.playflags[1] & 0x01) {
    mstate.playflags[1] &= uint8_t(~0x01u);
    evnoop();
  }
  evshotresult(a, flag);
}

int32_t goalreview() {
  if (inshootout() || (optionsword() & opt_crease) == 0 || breakawayword() != 0) return 0;
  // A draw below 5 ends it without a review. The draw comes after the option tests, so no random
  // number is used when a review is impossible.
  if (gamerand(10) < 5) return 0;
  int32_t gl = rink.goalline;
  bool plusend = puckactor->z >= 0;
  // The scoring side is taken to be the one attacking the end where the puck is now.
  int32_t side = sideattacksplus(0) == plusend ? 0 : 1;
  int32_t count = 0, lone = -1;
  for (int32_t i = side * 6; i < side * 6 + 6; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0 || std::abs(a.x) >= goalmouthbox) continue;
    bool inbox = plusend ? a.z > gl - goalmouthbox && a.z < gl : a.z < -gl + goalmouthbox && a.z > -gl;
    if (!inbox) continue;
    count++;
    lone = a.rosterslot;
  }
  // Two or more attackers in the box before the net always bring a review. A single one does so
  // just when he is not the side's latest recorded toucher. lone holds the last player found, so
  // it is meaningful only while count is 1.
  if (count >= 2) return 1;
  return count == 1 && lone != teams[size_t(side)].touchers[0] ? 1 : 0;
}

// All conditions must hold together: period value 2, at most 60 seconds left, a goalie in the net,
// a deficit of one or two goals, and a faceoff at centre or in the attacking half. Trailing 3-4
// with 45 seconds left and a faceoff at z = 3312 gives 1 for a side attacking +z.
int32_t shouldpullgoalie(int32_t side) {
  side &= 1;
  if (mstate.period != 2 || mstate.secondsleft > 60 || teams[size_t(side)].goalieslot < 0) return 0;
  int32_t behind = teams[size_t(1 - side)].goals - teams[size_t(side)].goals;
  if (behind != 1 && behind != 2) return 0;
  int32_t fz = faceoffspotz();
  return (sideattacksplus(side) ? fz >= 0 : fz <= 0) ? 1 : 0;
}

namespace {

// A goal that does not count.
void refusegoal(int32_t side, bool offside) {
  // The shot is reported here only if its travelling bit is still set, since the forced setting in
  // goalscored happens for goals that were not refused.
  if (!offside) shotresult(1);
  if (playstopped()) return;
  setstate(puckactor, bs_pucknothing);
  // This goes through checkinfraction, which can decline the call. The no-goal call after it is
  // made in either case, with the other side's first actor.
  if (offside) checkinfraction(&actors[size_t(side * 6)], sk_offside, 0);
  callpenalty(&actors[size_t((1 - side) * 6)], sk_nogoal, 0);
  flowreviewresult(0);
  evgoal(0, 0);
}

// The players of both teams after a goal.
void goalaftermath(int32_t side) {
  // The conceding side is handled first: its faces change and its goalie, position 0, reacts. The
  // scorers follow in the second loop.
  int32_t other = 1 - side;
  for (int32_t i = other * 6; i < other * 6 + 6; i++) {
    actor &a = actors[size_t(i)];
    int32_t f = figureof(&a);
    if (f >= 0) {
      setfaceexpr(f, 2);
      setfacealt(f, 1);
      setfaceeyes(f, 0);
    }
    motions[size_t(i)].flags |= 1u << 3;  // blend flag bit 3
    if (a.active != 0 && a.position == 0) goalcelebration(&a);
  }
  bool shootout = inshootout();
  for (int32_t i = side * 6; i < side * 6 + 6; i++) {
    actor &a = actors[size_t(i)];
    // Off the ice (in the box, position -1) or the goalie.
    if (a.active == 0 || a.position <= 0) {
      backtoboxseat(&a);
      continue;
    }
    if ((a.flags2 & af2_frozen) != 0) continue;
    // The absent bit must go for everyone who joins the celebration. Frozen players were skipped
    // just before and keep theirs.
    a.flags &= uint8_t(~af_absent);
    if (shootout) {
      // In a shootout the shooter celebrates alone, so goalscored must have set the shooter word
      // before this runs.
      if (i == shooteractor()) pushstate(&a, bs_score);
    } else if (currentstate(&a) == bs_penshotwait) {
      setstate(&a, bs_score);
      pushstate(&a, bs_eben);
    } else {
      pushstate(&a, bs_score);
    }
  }
}

// The teams' strategy after a goal.
void goalstrategy(int32_t side) {
  // Positive when home leads. At 1-5, d is -4: home sees itself 4 behind and away sees -4, so
  // away's levels and goalie stay unchanged here.
  int32_t d = teams[0].goals - teams[1].goals;
  for (int32_t t = 0; t < 2; t++) {
    // Seen from team t: how far it trails.
    int32_t behind = t == 0 ? -d : d;
    matchteam &team = teams[size_t(t)];
    // Four or more goals behind, an even goalie slot becomes the next odd one, 0 to 1. An odd slot
    // is left alone, so the swap does not repeat. This reads level 0 before the next line lowers
    // it.
    if (behind > 3 && strategylevel(t, 0) > 1 && team.goalieslot >= 0 && (team.goalieslot & 1) == 0)
      team.goalieslot = int16_t(team.goalieslot | 1);  // the other goalie comes in
    // Level 0 drops one step when trailing by at least two. Level 1, below, already drops when the
    // score is tied. Neither falls under 1 here.
    if (behind > 1 && strategylevel(t, 0) > 1) setstrategylevel(t, 0, strategylevel(t, 0) - 1);
    if (behind > -1 && strategylevel(t, 1) > 1) setstrategylevel(t, 1, strategylevel(t, 1) - 1);
  }
  setstrategybyscore(d);
  releaseonpowerplaygoal(side);
  if (teams[size_t(side)].onice > teams[size_t(1 - side)].onice) countshorthanded(side);
}

}  // namespace

// The order matters: the scoring side and shooter are settled first, then the reasons to refuse
// the goal, then the shot and goal events, and last the aftermath and strategy. An early return
// leaves the later steps undone, so a refused goal brings no celebration or strategy change.
void goalscored(int32_t net) {
  if (playstopped()) return;
  if (indrill()) {
    // The drill's event words allow goals on a net: 4 the +z net, 8 the -z net.
    uint32_t want = net == net15index ? 4u : 8u;
    bool allowed = false;
    // The three words sit at bytes 8, 10 and 12, so the data must be at least 14 bytes long. One
    // matching word is enough.
    if (currentdrill != nullptr && currentdrillsize >= 14)
      for (int32_t w = 0; w < 3; w++) allowed = allowed || (get16le(currentdrill + 8 + 2 * w) & want) != 0;
    if (!allowed) return;
  }
  for (int32_t n = 0; n < 3; n++) setgoalcredit(n, -1);
  // The side follows from the puck's z, not from the net index: z < 0 means away, or home when the
  // ends are switched.
  int32_t side = puckactor->z < 0 ? 1 : 0;
  if (endsswitched()) side ^= 1;
  put16(ro_scoringside, side);
  // The side's first actor is the fallback shooter for when the latest toucher's roster slot is no
  // longer among the six on the ice.
  put16(ro_shooter, side * 6);
  for (int32_t i = side * 6; i < side * 6 + 6; i++)
    if (actors[size_t(i)].rosterslot == teams[size_t(side)].touchers[0]) {
      put16(ro_shooter, i);
      break;
    }

  // Either the scoring team's own bit or the general bit together with a last touch by that side
  // makes the goal offside.
  bool offside = (teamruleflags(side) & tf_offsidepending) != 0 ||
                 ((ruleflags() & rf_offsidepending) != 0 && lasttoucheron(side));
  bool refused = offside;
  // Penalty shots skip both tests. creaseviolator runs last because it stores the violator, which
  // must not happen when the goal is already refused for another reason.
  if (!refused && !penaltyshotnow()) refused = penalisedscorer(side) == 1 || creaseviolator(side) >= 0;
  if (refused) {
    refusegoal(side, offside);
    return;
  }
  // During a penalty shot a puck in the other net ends the attempt and counts for nobody.
  if (penaltyshotnow() && side != penshotside()) {
    endpenaltyshot();
    return;
  }

  // The bit is set by force so that shotresult does not return early when the puck went in without
  // a shot under way.
  ruleflags() |= rf_shottravelling;
  shotresult(1);
  // The goal hooks read the scoring side from the last call's side.
  mstate.lastcallside = uint8_t(side);
  // A review result of 1 replaces the normal goal event, but the aftermath below still runs.
  if (goalreview() == 1) {
    flowreviewresult(1);
    evgoal(0, 0);
  } else if (inshootout()) {
    evgoalnocredit(side);
  } else {
    evgoal(1, 0);
  }

  // Zero is centre ice, where play resumes after a goal, and old stoppage and pass spots must not
  // carry over into it.
  setfaceoffspot(0, 0);
  setstoppagespot(0, 0);
  setplayspot(0, 0);
  put16(ro_breakawaynoted, 0);
  goalaftermath(side);

  endpenaltyshot();
  callpenalty(&actors[size_t((1 - side) * 6)], sk_goal, 0);
  setstate(refereeactor, bs_refnorm);
  // Set again so that centre ice holds whatever the calls since the first reset have stored.
  setfaceoffspot(0, 0);

  if (indrill()) return;
  goalstrategy(side);
  placecelebration(1);
}

// ---- the line rules ----------------------------------------------------------------

int32_t puckpastline(int32_t z, int32_t line, int32_t direction) {
  if (direction == 1) return line + linewidth < z - puckallowance ? 1 : 0;
  return z + puckallowance < line - linewidth ? 1 : 0;
}

int32_t skatespastline(actor *a, int32_t line, int32_t far) {
  if (a == nullptr || a->active == 0) return 0;
  bool plus = attacksplus(a);
  // Someone more than 214 short of the line is dismissed by his own point, which saves looking up
  // the skates.
  if (plus ? a->z < line - 214 : a->z > 214 - line) return 0;
  int32_t edge = far == 1 ? line + linewidth : line - linewidth;
  int32_t px[2], pz[2];
  skatepoints(a, px, pz);
  for (int32_t k = 0; k < 2; k++)
    if (plus ? pz[k] <= edge : pz[k] >= -edge) return 0;
  return 1;
}

void clearredlinemarks() {
  for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].flags2 &= uint8_t(~ru2_redline);
}

// Works with icingcheck: a touch arms the icing state, icingcheck marks the puck as over the goal
// line, and the next touch either brings the call or starts afresh. s is a reference into the
// match state, so assignments to it are stored at once.
void icingtouch(actor *player) {
  if (playstopped() || rulehold() != 0 || player == nullptr || !isplayer(player->index)) return;
  uint8_t &s = icingstate();
  bool plus = attacksplus(player);
  // True when the toucher attacks the same way as the side that last touched the puck.
  bool clearingteam = plus == ((s & ic_clearplus) != 0);
  // The call needs an opposing skater to reach the puck. The opposing goalie's touch falls through
  // and cancels the icing instead.
  if ((s & ic_possible) && (s & ic_decided) && player->position != 0 && !clearingteam) {
    evlinerule(player);
    s |= ic_called;
    // The infraction is charged to the player who sent the puck down, not to the one touching it.
    // The remainder keeps the index within the players.
    checkinfraction(&actors[size_t(icingtoucher() % playercount)], sk_icing, 0);
    return;
  }
  if ((s & ic_called) == 0 && player->position > 0 && clearingteam && std::abs(puckactor->z) >= rink.goalline)
    evlinerule(player);
  icingtoucher() = player->index;
  // Plain assignment drops the decided, possible and called bits, so every touch that gets here
  // begins a new case.
  s = plus ? ic_clearplus : 0;
  int32_t g = plus ? puckactor->z : -puckactor->z;
  int32_t own = player->ownteam & 1;
  // Arming needs a held puck in the toucher's own half or at centre, and a side that is not
  // short-handed. For a side attacking -z, a puck at z = 500 gives g = -500 and qualifies at five
  // against five, but not at four against five.
  if (g <= 0 && puckactor->holder >= 0 && teams[size_t(own)].onice >= teams[size_t(1 - own)].onice) s |= ic_possible;
}

void icingcheck() {
  uint8_t &s = icingstate();
  // Once decided, the question rests until a touch resets the state in icingtouch.
  if (playstopped() || puckactor->holder >= 0 || (s & ic_decided) != 0) return;
  int32_t gl = rink.goalline;
  int32_t z = puckactor->z;
  // The puck must be more than 13 units past the goal line, the allowance of 9 plus 4, at the end
  // the last toucher attacks.
  bool crossed = (s & ic_clearplus) ? z - puckallowance > gl + 4 : z + puckallowance < -gl - 4;
  if (!crossed) return;
  // A puck this deep ends the case for a two-line pass, so the marks read by twolinepass are
  // dropped.
  clearredlinemarks();
  if (s & ic_possible) {
    // The puck's near edge counts, so |x| up to 297 is inside. The return leaves the decided bit
    // unset; if nothing else changes, the next tick finds icing no longer possible and sets it
    // then.
    if (std::abs(puckactor->x) - puckallowance <= creaseradius) {
      // Across the goal line within the goal area: no icing.
      s &= uint8_t(~ic_possible);
      return;
    }
    int32_t intl = internationalrules();
    // Automatic icing is called at once. Otherwise the function falls through and the outcome
    // waits for the next touch.
    if (intl != 0 && !playstopped() && rulehold() == 0 && (intl == 1 || internationalrink() == 1)) {
      int32_t offender = icingtoucher() % playercount;
      evlinerule(&actors[size_t((1 - sideofplayer(offender)) * 6)]);
      s |= ic_called;
      checkinfraction(&actors[size_t(offender)], sk_icing, 0);
      return;
    }
  }
  s |= ic_decided;
}

// The noted word is stored before the event, and offsidecheck announces only while it is 0, so one
// rush is not announced repeatedly.
void announcebreakaway() {
  int32_t f = checkbreakaway();
  put16(ro_breakawaynoted, f);
  if (f == 0) return;
  actor *carrier = puckholder();
  if (carrier != nullptr) evbreakaway(carrier);
}

void offsidecheck() {
  // The old z is read and replaced before any early return. Otherwise the first check after a
  // stoppage would compare with an outdated position.
  int32_t prevz = int32_t(get32le(rulebytes(ro_prevpuckz)));
  put32le(rulebytes(ro_prevpuckz), uint32_t(puckactor->z));
  if (playstopped() || penaltyshotnow() || indrill()) return;
  int32_t lt = mstate.lasttoucher;
  if (!isplayer(lt)) return;
  actor &toucher = actors[size_t(lt)];
  int32_t T = sideofplayer(lt);
  bool plus = attacksplus(&toucher);
  int32_t blue = rink.blueline;
  // Mirroring z for a side attacking -z lets the tests below treat the attacking blue line as
  // positive.
  int32_t g = plus ? puckactor->z : -puckactor->z;
  uint8_t &tf = teamruleflags(T);
  if (puckpastline(g, blue, 1)) {
    // The puck has entered the zone while a teammate was marked ahead of it, and the pending
    // offside becomes a call.
    if ((ruleflags() & rf_offsidepending) && (tf & tf_offsidepending)) {
      checkinfraction(&toucher, sk_offside, 0);
      return;
    }
    // While a breakaway is in progress its noted value is refreshed every check. The other branch
    // needs a held puck that crossed the blue line since the previous check.
    if (breakawayword() != 0) {
      put16(ro_breakawaynoted, checkbreakaway());
    } else if (puckactor->holder >= 0 && breakawaynoted() == 0 && !puckpastline(plus ? prevz : -prevz, blue, 1)) {
      announcebreakaway();
    }
  } else if ((optionsword() & opt_offside) == 0) {
    return;
  } else {
    actor *carrier = puckholder();
    for (int32_t i = T * 6; i < T * 6 + 6; i++) {
      actor &a = actors[size_t(i)];
      // The carrier cannot be offside against his own puck, and a teammate with one skate still on
      // the line does not count.
      if (a.active == 0 || &a == carrier || !skatespastline(&a, blue, 1)) continue;
      // A new offside cannot begin while the puck touches the line, but one already pending
      // continues.
      if ((tf & tf_offsidepending) == 0 && !puckpastline(g, blue, 0)) break;  // the puck on the line
      if ((ruleflags() & rf_offsidepending) == 0) {
        ruleflags() |= rf_offsidepending;
        tf |= tf_offsidepending;
        raisereferee(1);
      }
      bool attackinghalf = plus ? puckactor->z >= 0 : puckactor->z < 0;
      if (attackinghalf)
        evoffsidecue();
      else
        evonsidecue();
      // Leaving here keeps the offside pending. The code after the loop, which cancels it, is
      // reached only when no teammate is ahead of the puck or it lies on the line.
      return;
    }
  }
  if (ruleflags() & rf_offsidepending) {
    ruleflags() &= uint8_t(~rf_offsidepending);
    evonsidecue();
    // A delayed penalty uses the same raised arm, so the arm must stay up while one is pending.
    if ((mstate.playflags[0] & pf0_delayed) == 0) raisereferee(0);
  }
  tf &= uint8_t(~tf_offsidepending);
}

int32_t offsidetouch(actor *player) {
  if ((optionsword() & opt_offside) == 0 || (ruleflags() & rf_offsidepending) == 0 || penaltyshotnow()) return 0;
  // No call when the puck is within 12 units of the goal line or beyond it.
  if (std::abs(puckactor->z) + 12 > rink.goalline) return 0;
  int32_t lt = mstate.lasttoucher;
  if (player == nullptr || !isplayer(lt) || !isplayer(player->index)) return 0;
  // A touch by the offending side itself changes nothing; it takes the other side to end the
  // delay.
  if (sideofplayer(player->index) == sideofplayer(lt)) return 0;
  checkinfraction(&actors[size_t(lt)], sk_offside, 0);
  // The result does not depend on whether checkinfraction accepted the call.
  return 1;
}

void redlinecheck() {
  int32_t z = puckactor->z;
  // Zero while the puck touches the line, so z = 32 gives 1, z = 31 gives 0 and z = -32 gives -1.
  int32_t now = puckpastline(z, 0, 1) ? 1 : puckpastline(z, 0, 0) ? -1 : 0;
  int32_t before = int8_t(*rulebytes(ro_prevredline));
  *rulebytes(ro_prevredline) = uint8_t(int8_t(now));
  if (playstopped() || indrill()) return;
  int32_t blue = rink.blueline;
  actor *carrier = puckholder();
  bool carried = carrier != nullptr && isplayer(carrier->index);
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    // This mark is rebuilt from nothing each tick, unlike the red-line mark, which persists
    // between ticks.
    a.flags3 &= uint8_t(~ru3_passoffside);
    if (!carried || &a == carrier || sideofplayer(i) != sideofplayer(carrier->index)) continue;
    // The position is looked ahead by a fraction of the velocity, so a teammate about to cross a
    // line is already treated as over it.
    int32_t p = a.z + (a.vz >> 11);
    // Two cases: the puck behind its own blue line with the teammate past centre, or the puck in
    // its own half with the teammate past the far blue line. In both, a pass would cross two
    // lines.
    bool mark = attacksplus(&a) ? (z < -blue && p > 0) || (z < 0 && p > blue)
                                : (z > blue && p < 0) || (z > 0 && p < -blue);
    if (mark) a.flags3 |= ru3_passoffside;
  }
  // While the puck touches the line, the red-line marks stay as they were.
  if (now == 0) return;
  int32_t A = endsswitched() ? 1 : 0;
  // The side examined is the one attacking toward the half the puck is now in.
  int32_t marking = now == 1 ? A : 1 - A;
  int32_t far = now == 1 ? 1 : 0;
  for (int32_t i = marking * 6; i < marking * 6 + 6; i++) {
    actor &a = actors[size_t(i)];
    if (before == now) {
      // While the puck stays on one side a mark can only be removed, when the skater comes back.
      // New marks arise at the crossing, for those who were over the line before the puck.
      if ((a.flags2 & ru2_redline) && !skatespastline(&a, 0, far)) a.flags2 &= uint8_t(~ru2_redline);
    } else if (a.position >= 0) {
      if (skatespastline(&a, 0, far))
        a.flags2 |= ru2_redline;
      else
        a.flags2 &= uint8_t(~ru2_redline);
    }
  }
  if (before != now)
    for (int32_t i = (1 - marking) * 6; i < (1 - marking) * 6 + 6; i++) actors[size_t(i)].flags2 &= uint8_t(~ru2_redline);
}

int32_t twolinepass(actor *receiver) {
  if ((optionsword() & opt_twolinepass) == 0 || receiver == nullptr || (receiver->flags2 & ru2_redline) == 0) return 0;
  int32_t lt = mstate.lasttoucher;
  // The pass must come from a teammate; a player's own touch or an opponent's deflection clears
  // it.
  if (!isplayer(lt) || lt == receiver->index || sideofplayer(lt) != sideofplayer(receiver->index)) return 0;
  int32_t blue = rink.blueline;
  int32_t pz = playspotz();
  // The play spot must lie wholly behind the receiver's own blue line, the line's width and the
  // puck's allowance included.
  bool inzone = attacksplus(receiver) ? pz + puckallowance < -blue - linewidth : pz - puckallowance > blue + linewidth;
  return inzone ? 1 : 0;
}

// ---- injuries ----------------------------------------------------------------------

int32_t isinjured(actor *a) {
  if (a == nullptr) return 0;
  int32_t f = figureof(a);
  return f >= 0 && mstate.rosterstatus[size_t(f)] == statusinjured ? 1 : 0;
}

// Without the forced word, both roster entries must match, and the roles are not interchangeable:
// the player's two bytes must sum to 142 and those of his last contact to 155.
int32_t forcedinjury(actor *player) {
  if (forceinjury() != 0) return 1;
  if (player == nullptr || !isplayer(player->index) || player->rosterslot >= 20) return 0;
  int32_t e = rosterentry(sideofplayer(player->index), player->rosterslot);
  if (gdget8(e + 8) + gdget8(e + 9) != 142) return 0;
  // The partner of the pair is the player recorded as his last contact.
  int32_t o = lastcontact(player);
  if (!isplayer(o) || actors[size_t(o)].rosterslot >= 20) return 0;
  int32_t f = rosterentry(sideofplayer(o), actors[size_t(o)].rosterslot);
  return gdget8(f + 8) + gdget8(f + 9) == 155 ? 1 : 0;
}

void checkinjury(actor *player, int32_t strength) {
  if (player == nullptr) return;
  if (playstopped() || rulehold() != 0) {
    // During a stoppage or a rule hold nobody is injured; the place is just remembered.
    put16(ro_injuryspot, player->x);
    put16(ro_injuryspot + 2, player->z);
    return;
  }
  if (!isplayer(player->index)) return;  // the referee is never injured
  // A forced injury skips the option, drill, breakaway, strength and chance tests, but not the
  // test for an already called player further down.
  if (forcedinjury(player) == 0) {
    if ((optionsword() & opt_injuries) == 0 || indrill()) return;
    put16(ro_breakawaynoted, breakawayword());
    if (breakawaynoted() != 0) return;
    int32_t prone = injuryproneness(player->index);
    if (strength <= 50 || prone == 0) return;
    // Proneness of 100 or more injures without a draw, and also without the enoughplayers test.
    if (prone < 100) {
      int32_t energy = player->rosterslot < 20 ? actorteam(player).energy[player->rosterslot] : 4096;
      // Lost energy on a scale of 0 to 16 for energy 4096 down to 0, each step narrowing the draw.
      // Proneness 40 with energy 2048 gives e = 8 and n = 66 - 40 - 8 = 18, and only a draw of 0
      // injures. Proneness 60 with energy 1024 gives -6, raised to 1.
      int32_t e = (4096 - energy) >> 8;
      int32_t n = 66 - prone - e;
      if (n < 1) n = 1;
      if (gamerand(n) != 0 || enoughplayers(player) == 0) return;
    }
  }
  if (player->flags2 & ru2_called) return;
  // The forced word is used up only when an injury really happens, so it survives the earlier
  // returns.
  setforceinjury(0);
  player->flags2 |= ru2_injured;
  int32_t side = sideofplayer(player->index);
  if (player->rosterslot < 20) {
    int32_t word = rosterentry(side, player->rosterslot) + rosterstatusword;
    gdput32(word, gdget32(word) | injurybits);
  }
  int32_t f = figureof(player);
  if (f >= 0) mstate.rosterstatus[size_t(f)] = statusinjured;
  evinjury(player);
  if (f >= 0) {
    setfaceexpr(f, 2);
    setfacealt(f, 0);
    setfaceeyes(f, 1);
  }
  *rulebytes(ro_injuryreason) = uint8_t(player->index + 16);
  // The injury reason must be stored before this call, because whistlestop marks the stoppage only
  // when it is not 0. Adding 16 to the index keeps player 0 apart from none.
  callpenalty(player, sk_injury, 0);
  benchbound(player->index);
}

// ---- whistles ----------------------------------------------------------------------

void whistlestop(int32_t kind) {
  if (playstopped()) return;
  // The player who caused the stoppage is shown when it was an injury.
  *rulebytes(ro_stoppagemark) = kind == sk_injury && injuryreason() != 0 ? 1 : 0;
  // A reason left from an earlier injury must not be attributed to this stoppage.
  if (kind != sk_injury) *rulebytes(ro_injuryreason) = 0;
  int32_t side = mstate.lastcallside & 1;
  int32_t x = 0, z = 0;
  if (kind == sk_goal) {
    // Centre ice.
  } else if (kind == sk_twolinepass || kind == sk_puckout) {
    x = stoppagespotx();
    z = stoppagespotz();
  } else {
    x = puckactor->x;
    z = puckactor->z;
    if (kind == sk_offside) {
      // The spot moves to the neutral dots on the puck's half; z = 0 goes to the -z side.
      z = z < 1 ? -neutraldotz : neutraldotz;
      x = x < 0 ? -faceoffdotx : faceoffdotx;
    } else if (kind == sk_icing) {
      // A side attacking +z defends the -z end, so its icing brings the faceoff back to z = -3312,
      // or to -1152 with a delayed penalty pending.
      bool defendsminus = sideattacksplus(side);
      int32_t dot = (mstate.playflags[0] & pf0_delayed) ? neutraldotz : endzonedotz;
      z = defendsminus ? -dot : dot;
    }
    if (penaltyshotnow()) z = z < 1 ? -endzonedotz : endzonedotz;
  }
  int32_t sx = x < 0 ? -faceoffdotx : faceoffdotx;
  if (x < -faceoffdotx) x = -faceoffdotx;
  if (x > faceoffdotx) x = faceoffdotx;
  int32_t blue = rink.blueline;
  // Any spot inside an end zone snaps to that zone's dot, with x taken from the side of the rink
  // it was on.
  if (z >= endzonedotz || z >= blue) {
    x = sx;
    z = endzonedotz;
  } else if (z <= -endzonedotz || z <= -blue) {
    x = sx;
    z = -endzonedotz;
  }
  if (kind != sk_icing) {
    // Not in the attacking zone of the side that caused the stoppage.
    bool plus = sideattacksplus(side);
    // Runs after the snap above. For a side attacking +z, a stoppage at x = -300 just inside the
    // far zone first becomes (-1056, 3312), and then (-1056, 1152).
    if (plus && z >= blue) z = neutraldotz;
    if (!plus && z <= -blue) z = -neutraldotz;
  }
  setfaceoffspot(x, z);
  mstate.playflags[0] |= pf_stopped;
  // Cleared this late because the icing branch above still reads the delayed bit.
  mstate.playflags[0] &= uint8_t(~pf0_delayed);
  evdelayedwhistle(kind);
  setstate(refereeactor, kind == sk_puckout ? bs_rgetnewpuck : bs_rcallpen);
  goaliereturn();
}

void setlasttouchers(int32_t value) {
  for (matchteam &t : teams) t.touchers.fill(int16_t(value));
}

int32_t stoppagemarked() { return *rulebytes(ro_stoppagemark); }

void setfaceoffspot(int32_t x, int32_t z) {
  put16(ro_faceoffspot, x);
  put16(ro_faceoffspot + 2, z);
}

int32_t faceoffspotx() { return get16(ro_faceoffspot); }

int32_t faceoffspotz() { return get16(ro_faceoffspot + 2); }

int32_t offsidepending(int32_t side) { return (teamruleflags(side) & tf_offsidepending) ? 1 : 0; }

// The tests run from general to specific: first whether any call is possible now, then what a
// stoppage permits, then the option or chance for the kind. A result of 1 means callpenalty was
// reached, and 0 that nothing happened.
int32_t checkinfraction(actor *a, int32_t kind, int32_t severity) {
  if (a == nullptr) return 0;
  bool stopped = playstopped();
  if (stopped && flowstoppagebit() != 0) return 0;
  if (enoughplayers(a) == 0 || inshootout()) return 0;
  if (stopped) {
    // After the whistle just the kinds listed here can still be called, and several of them are
    // merged into kind 17 with severity 1.
    switch (kind) {
      case 15:
      case 16: severity = 1; break;
      case 17: case 18: case 23: case 24: case 26: case 27: case 34:
        kind = 17;
        severity = 1;
        break;
      case 14: case 29: case 30: case 39: break;
      default: return 0;
    }
  }
  if (kind == ik_fightmisconduct) severity |= sv_misconduct;
  // During a stoppage a call without severity is dropped, apart from ik_keepsdelay, and a penalty
  // shot blocks every call.
  if (stopped && ((kind != ik_keepsdelay && severity == 0) || penaltyshotnow())) return 0;
  switch (kind) {
    case sk_icing: break;
    case sk_offside:
      if ((optionsword() & opt_offside) == 0) return 0;
      break;
    case sk_twolinepass:
      if ((optionsword() & opt_twolinepass) == 0) return 0;
      break;
    case ik_keepsdelay:
    case ik_fightminor:
    case ik_fightmisconduct: break;
    case ik_fightcalled17: kind = 17; break;
    default:
      // Kinds not named above depend on chance. A frequency of 3 sets the limit at 60, so a draw
      // of 60 or more lets the infraction go, and a frequency of 0 rejects them all.
      if (gamerand(100) >= penaltyfrequency() * 20) return 0;
  }
  callpenalty(a, kind, severity);
  return 1;
}

void clearshottravelling() { ruleflags() &= uint8_t(~rf_shottravelling); }

void clearbreakawaynoted() { put16(ro_breakawaynoted, 0); }
