// The actors and the set-up of a match, of its periods and of the opening
// placement.
#include "engine/actors.h"

#include <cmath>
#include <cstring>

#include "ai/setpieces.h"
#include "ai/teamai.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/ctrl.h"
#include "engine/fight.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/matchdrv.h"
#include "engine/pass.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/storyline.h"
#include "fixmath.h"
#include "present/devkeys.h"
#include "present/scene.h"

rinkwords rink{9600, 4800, 4080, 2040, 4272, 1412};

std::array<actor, actorcount> actors{};
std::array<objective, actorcount> objectives{};
std::array<motionrecord, actorcount> motions{};
std::array<steerrecord, animatedcount> steers{};
std::array<int32_t, animatedcount> animslots = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
std::array<matchteam, 2> teams{};
matchstate mstate{};
std::array<startentry, actorcount> starttable{};
const uint8_t *currentdrill = nullptr;
int32_t currentdrillsize = 0;
playtracking tracking{};
std::array<uint8_t, requestareasize> requestarea{};

namespace {

constexpr int16_t fullenergy = 4096;
constexpr int32_t referee = 40;  // the referee's figure
constexpr int32_t defaultanimnumber = 533;  // every actor's default animation (flat number)
constexpr int32_t regularperiod = 300;      // seconds

// The six strategy settings of a team's strategy word: offence, coverage,
// power play, penalty kill and the two aggressions, three bits each.
constexpr std::array<uint8_t, 6> strategyshifts = {0, 3, 6, 9, 24, 27};

// The row of a flat animation number, -1 when no set holds it.
int32_t rowofnumber(int32_t number) {
  for (const animsetinfo &set : animsets)
    if (number >= set.firstnumber && number < set.firstnumber + set.count)
      return set.firstrow + number - set.firstnumber;
  return -1;
}

const uint8_t *drillhead() {
  return indrill() && currentdrill != nullptr && currentdrillsize >= drill_headsize ? currentdrill : nullptr;
}

}  // namespace

// ---- rink -------------------------------------------------------------------

int32_t internationalrink() {
  uint32_t rule = (optionsword() >> 18) & 3;
  if (rule == 1) return 1;
  if (rule == 2) {
    int32_t team = gdget8(gd_hometeam + team_id) & 0x3F;
    return team >= 31 && team <= 48 ? 1 : 0;
  }
  return 0;
}

void setrinksize() {
  bool wide = internationalrink() != 0;
  rink.length = 9600;
  rink.halflength = rink.length / 2;
  rink.width = wide ? 4800 : 4080;
  rink.halfwidth = rink.width / 2;
  rink.goalline = wide ? 4176 : 4272;
  rink.blueline = 1412;
}

// ---- the drill record -----------------------------------------------------------

uint8_t drillflags() {
  const uint8_t *d = drillhead();
  return d != nullptr ? d[drill_flags] : 0;
}

int32_t drilllineupfield(int32_t side, int32_t k) {
  const uint8_t *d = drillhead();
  if (d == nullptr || k < 0 || k >= 12) return 0;
  const uint8_t *f = d + drill_lineup + drill_lineupsize * (side & 1);
  uint64_t bits = 0;
  for (int32_t i = 0; i < drill_lineupsize; i++) bits |= uint64_t(f[i]) << (8 * i);
  return int32_t((bits >> (3 * k)) & 7);
}

int32_t drillperiodlength() {
  const uint8_t *d = drillhead();
  int32_t seconds = d != nullptr ? get16le(d + drill_periodlength) : 0;
  return seconds != 0 ? seconds : regularperiod;
}

void drillshottarget(int32_t *x, int32_t *y, int32_t *z) {
  const uint8_t *d = drillhead();
  *x = d != nullptr ? int16_t(get16le(d + drill_shottarget)) : 0;
  *y = d != nullptr ? int16_t(get16le(d + drill_shottarget + 2)) : 0;
  *z = d != nullptr ? int16_t(get16le(d + drill_shottarget + 4)) : 0;
}

int16_t refereeposeword() { return int16_t(get16le(reservebytes(reserve_setup, 0))); }
void setrefereeposeword(int16_t word) { put16le(reservebytes(reserve_setup, 0), uint16_t(word)); }

// ---- start table --------------------------------------------------------------

int16_t startentry::x() const { return int16_t(get16le(&bytes[2])); }
int16_t startentry::z() const { return int16_t(get16le(&bytes[4])); }
float startentry::speed() const {
  uint32_t bits = get32le(&bytes[6]);
  float f;
  memcpy(&f, &bits, 4);
  // A drill file's speed that is not a number, or one nothing on the ice
  // reaches, starts the actor standing still.
  if (!(f >= -maxstartspeed && f <= maxstartspeed)) return 0.0f;
  return f;
}
int16_t startentry::heading() const { return int16_t(get16le(&bytes[10])); }
int16_t startentry::facing() const { return int16_t(get16le(&bytes[12])); }

void startentry::set(int8_t position, uint8_t present, int16_t x, int16_t z, int16_t facing, uint8_t state) {
  bytes[0] = uint8_t(position);
  bytes[1] = present;
  put16le(&bytes[2], uint16_t(x));
  put16le(&bytes[4], uint16_t(z));
  put16le(&bytes[12], uint16_t(facing));
  bytes[14] = state;
}

void fillstarttable(const uint8_t *drill, int32_t size) {
  // A drill brings its own table; one too short to hold it plays the default.
  if (drill != nullptr && size >= drillstarttable + drillstartsize) {
    for (int32_t i = 0; i < actorcount; i++)
      memcpy(starttable[size_t(i)].bytes.data(), drill + drillstarttable + 16 * i, 16);
    return;
  }
  // The default formation starts from a fresh table, so that nothing of an
  // earlier drill's table stays behind.
  starttable = {};
  int16_t b = rink.blueline, g = rink.goalline;
  constexpr int16_t facing = int16_t(-0x8000);
  // Entries 1..5 and 7..11: centre, left and right defence, left and right wing.
  constexpr int8_t positions[5] = {4, 1, 2, 3, 5};
  constexpr int16_t across[5] = {-960, -480, 0, 480, 960};
  for (int32_t k = 0; k < 5; k++) {
    starttable[size_t(1 + k)].set(positions[k], 1, across[k], int16_t(-b), facing, bs_anthem);
    starttable[size_t(7 + k)].set(positions[k], 1, across[k], b, facing, bs_anthem);
  }
  starttable[0].set(0, 1, 0, int16_t(-(g - 144)), facing, bs_anthem);
  starttable[6].set(0, 1, 0, int16_t(g - 144), facing, bs_anthem);
  starttable[refindex].set(-1, 1, int16_t(rink.halfwidth - 240), 0, facing, bs_anthem);
  starttable[puckindex].set(-1, 1, 0, 0, facing, 0);
  starttable[net14index].set(-1, 1, 0, int16_t(-g), 0, 0);
  starttable[net15index].set(-1, 1, 0, g, facing, 0);
  if (inshootout()) {
    // A shootout places only the referee; the shooters come on one by one.
    for (int32_t i = 0; i < refindex; i++) starttable[size_t(i)].bytes[1] = 0;
    mstate.seatschanged = 1;
  }
}

// ---- placement ----------------------------------------------------------------

void clearactors() {
  actors = {};
  objectives = {};
}

void bindsteer(actor *a) { a->steer = a->index < animatedcount ? a->index : -1; }

void placefigures() {
  clearactors();
  fillstarttable(indrill() ? currentdrill : nullptr, currentdrillsize);
  mstate.placedplayers = {0, 0};
  showbench(0);
  for (int32_t i = 0; i < animatedcount; i++) {
    mstate.seatwant[size_t(i)] = 255;
    mstate.seatcode[size_t(i)] = 255;
  }
  if (drillflags() & dr_mirror) mstate.drillmirror ^= 1;
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    const startentry &e = starttable[size_t(i)];
    int32_t x = e.x(), z = e.z();
    int16_t heading = e.heading(), facing = e.facing();
    if (mstate.drillmirror != 0) {
      x = -x;
      heading = int16_t(0u - uint16_t(heading));
      facing = int16_t(0u - uint16_t(facing));
    }
    if (e.present() != 0) {
      a.active = 1;
      a.x = x;
      a.z = z;
      a.y = 0;
      a.speed = e.speed();
      a.heading = heading;
      a.facing = facing;
      // Along the heading: 0 is +z, 0x4000 is +x.
      int32_t s, c;
      fixsincos(heading, &s, &c);
      a.fvx = a.speed * (float(s) / 65536.0f);
      a.fvy = 0.0f;
      a.fvz = a.speed * (float(c) / 65536.0f);
      a.vx = int32_t(a.fvx * 65536.0f);
      a.vy = 0;
      a.vz = int32_t(a.fvz * 65536.0f);
      a.ring[0] = e.state();
      a.position = e.position();
    } else {
      a.active = 0;
      a.ring[0] = 0;
      a.y = 0;
      a.x = -(rink.halfwidth + 9600);
      a.position = -1;
      a.flags |= af_absent;
    }
    a.ringtop = 0;
    uint8_t kind = i == puckindex ? af_puck : i < 6 ? af_attackplus : i < playercount ? af_away : 0;
    a.flags = uint8_t((a.flags & af_absent) | kind | af_justentered);
    a.rosterslot = 255;
    a.slotaux = 255;
    a.holder = -1;
    a.partner = -1;  // nobody is paired yet
    a.objective = i;
    a.index = uint8_t(i);
    a.radius = i == puckindex ? 12.0f : i < playercount ? 72.0f : 0.0f;
    if (e.present() != 0 && i < playercount) mstate.placedplayers[i < 6 ? 0 : 1]++;
    a.fx = float(a.x);
    a.fy = float(a.y);
    a.fz = float(a.z);
    bindsteer(&a);
    // The skating request is cleared with the actor, so none carries into a new match.
    if (a.steer >= 0) steers[size_t(a.steer)].bytes.fill(0);
    a.ownteam = (a.flags & af_away) ? 1 : 0;
    a.oppteam = 1 - a.ownteam;
    a.motion = i;
    a.animslot = i < animatedcount ? i : -1;
    a.figure = -1;
    a.controller = -1;
    resetanimblend(&motions[size_t(i)]);
    motions[size_t(i)].flags |= 1u << 3;  // blend flag bit 3
  }
  for (int32_t i = 0; i < animatedcount; i++) {
    actor &a = actors[size_t(i)];
    objectives[size_t(i)].targetx = a.x;
    objectives[size_t(i)].targetz = a.z;
    holdposition(&a);
    skatestep(&a);
  }
  actor &r = *refereeactor;
  r.position = -1;
  r.radius = 72.0f;
  r.rating0 = 5;
  constexpr uint8_t refattr[15] = {10, 10, 5, 5, 10, 10, 10, 2, 10, 10, 10, 0, 10, 0, 10};
  for (int32_t k = 0; k < 15; k++) r.attr[size_t(k)] = refattr[k];
  for (actor *net : {net15actor, net14actor}) {
    int32_t z = net == net15actor ? rink.goalline : -rink.goalline;
    net->x = 0;
    net->y = 0;
    net->z = z;
    net->fx = 0.0f;
    net->fy = 0.0f;
    net->fz = float(z);
    net->active = 1;
  }
  actor &p = *puckactor;
  int32_t holder = starttable[puckindex].position();
  // Only a player or the referee can start with the puck.
  if (holder >= 0 && holder < animatedcount) {
    actor &h = actors[size_t(holder)];
    p.x = h.x;
    p.z = h.z;
    p.fx = h.fx;
    p.fz = h.fz;
    p.holder = int8_t(holder);
  } else {
    if (starttable[puckindex].present() == 0) {
      p.x = 0;
      p.z = 0;
      p.fx = 0.0f;
      p.fz = 0.0f;
    }
    p.holder = -1;
  }
  p.position = 0;
  buildonice(&teams[0]);
  buildonice(&teams[1]);
  if (r.active != 0) mstate.seatwant[refindex] = referee;
  resetforfaceoff(0);
  if (indrill() && p.holder != refindex) mstate.playflags[3] |= pf_drillplay;
}

actor *puckholder() {
  int32_t h = puckactor->holder;
  return h >= 0 && h < actorcount ? &actors[size_t(h)] : nullptr;
}

actor *getplaytarget(actor *a) {
  actor *h = puckholder();
  if (h == nullptr) return puckactor;
  if (h != a) return h;
  return (a->flags & af_attackplus) ? net15actor : net14actor;
}

// ---- team records -------------------------------------------------------------

void clearteamrecords() {
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    std::array<uint8_t, 8> keep = t.keep;
    t = matchteam{};
    t.keep = keep;
    t.firstactor = side == 0 ? 0 : 6;
    t.gamedata = teamblock(side);
    t.unit = -1;
    t.goalieslot = 0;
  }
}

void refillteams() {
  for (matchteam &t : teams) t.energy.fill(fullenergy);
  // Every figure takes the pose of its actor's animation at once (the
  // drawing's own posing, which nothing of the simulation reads).
  if (refereeposeword() != -1) posedrawfigures(0, 0);
  mstate.puckinnet = -1;
}

// The handicaps need no copy: `handicapbonus` derives the bonuses from the
// set-up word, which no command of the match changes.
void loadteamsettings() {
  // The team AI's records: reset, each team's strategy word into its user
  // settings, the allowed systems.
  setupmatchai();
}

void storeteamsettings() {
  for (int32_t side = 0; side < 2; side++) {
    int32_t place = teamblock(side) + team_strategy;
    uint32_t word = gdget32(place);
    for (int32_t s = 0; s < 6; s++) {
      uint32_t shift = strategyshifts[size_t(s)];
      word = (word & ~(7u << shift)) | (uint32_t(teamaiusersetting(side, s) & 7) << shift);
    }
    gdput32(place, word);
  }
}

void restartactoranim(actor *a) {
  motionrecord &m = actormotion(a);
  m = motionrecord{};
  m.speedfactor = 1.0f;
  // The figure's pose is detached from the chain being dropped: the figure
  // holds no reference to it (its pose buffer is written from the actor's
  // animation slot when the frame is posed), so it keeps its last pose until
  // the new animation poses it.
  // The default animation is the first one an actor plays: one already
  // animating keeps his chain until the controller chooses his next row.
  if (a->index < animatedcount && animslots[size_t(a->index)] < 0)
    playfigureanim(a, rowofnumber(defaultanimnumber), 0, 1.0f, 0, 0, 1);
}

int32_t cupfinalteam(int32_t away) {
  int32_t side = away != 0 ? 1 : 0;
  if ((gdget8(teamblock(side) + team_ceremony) & 0x0F) == 2) return side;
  return -1;
}

void countdrillskaters() {
  if (!indrill()) return;
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    int16_t count = 0;
    int32_t goalie = -1;
    for (int32_t k = 0; k < 6; k++) {
      actor &a = actors[size_t(side * 6 + k)];
      if (a.active == 0) continue;
      count++;
      if (a.position == 0 && goalie < 0) goalie = a.rosterslot;
    }
    t.onice = count;
    if (goalie >= 0) {
      t.goalieslot = int16_t(goalie);
      mstate.pulledgoalie[size_t(side)] = 255;
    } else {
      t.goalieslot = -1;
      mstate.pulledgoalie[size_t(side)] = 18;
    }
  }
}

// ---- match, period ------------------------------------------------------------

void clearendmark() { mstate.endmark = 0; }

void clearplayflags() {
  // The two rule words that no period clear takes.
  setrulehold(0);
  setforceinjury(0);
  mstate.playflags = {};
}

namespace {

// The dynamic match state block and the tracking records beside it.
void clearmatchblock() {
  // The generator and the drill's mirror flag survive the clear.
  uint32_t seed = mstate.randseed;
  uint8_t mirror = mstate.drillmirror;
  mstate = matchstate{};
  mstate.randseed = seed;
  mstate.drillmirror = mirror;
  mstate.stoppagecountdown = -1;  // idle
  tracking = playtracking{};
}

// The markers, the no-value words, the pass and shot flags and the request
// area, which follow the match set-up.
void clearmatchmarks() {
  clearendmark();
  mstate.playermarkers.fill(255);
  mstate.lasttoucher = -1;  // nobody has touched the puck
  clearruleperiod();
  clearshotstate();
  clearpassrequest();
  requestarea.fill(0);
}

}  // namespace

void clearmatchstate() {
  clearmatchblock();
  initmatch();
  clearmatchmarks();
}

void clearmatchrecords() {
  clearmatchblock();
  clearmatchmarks();
}

void initmatch() {
  controlreset();
  clearplayflags();
  fightreset();
  clearteamrecords();
  mstate.period = 0;
  mstate.periodsplayed = 0;
  teams[0].onice = 6;
  teams[1].onice = 6;
  setrefereeposeword(-1);
  refillteams();
  setupperiod(0);
  countdrillskaters();
  refereeactor->spread = 0;
}

void initmatchstate() {
  if (replayplayback == 0) ctrlinit();
  registerdebugkeys();
  clearmatchstate();
  seticewear(0, 1);
  buildonice(&teams[0]);
  buildonice(&teams[1]);
  loadteamsettings();
}

void resetfigures(int32_t next) {
  if (mstate.period == 0)
    placefigures();
  else
    refereeactor->active = 1;
  if (next != 0) {
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].flags ^= af_attackplus;
  }
  hslots.slotactor.fill(-1);
  for (actor &a : actors) a.controller = -1;
}

void setupperiod(int32_t next) {
  clearperiodcounters();
  setstrategytimes(next);
  mstate.periodlengths = {regularperiod, regularperiod, regularperiod, regularperiod};
  if (drillflags() & dr_lineup) {
    for (int32_t side = 0; side < 2; side++)
      for (int32_t k = 0; k < 12; k++) gdput8(teamblock(side) + team_lines + k, uint8_t(drilllineupfield(side, k)));
  }
  if (indrill()) mstate.periodlengths[0] = int16_t(drillperiodlength());
  resetfigures(next);
  clockstartperiod();
  evperiodstart(mstate.period);
  evperiodorgan();
  clearruleperiod();
  if (!indrill() && mstate.period == 0) setstate(puckactor, bs_pucknothing);
  mstate.playflags[1] |= pf_setupdue;
  mstate.seatschanged = 1;
  // A fresh period: the first tick holds the clock, the frame pacing starts
  // again, the settle count restarts and the match is not over.
  mstate.clockhold = 1;
  mstate.settle = 0;
  mstate.endword = 0;
  skippacing = 1;
}

void nextperiod() {
  storylineperiodreset();
  mstate.period++;
  mstate.periodsplayed++;
  clearreplayrequest();
  if (mstate.period > 2) mstate.period = 3;
  uint32_t overtime = (optionsword() >> 20) & 7;
  if (mstate.period <= 2 || overtime == 1) {
    mstate.playflags[0] ^= pf_endsswitched;
    refillteams();
    setupperiod(1);
  } else {
    refillteams();
    setupperiod(0);
  }
  countdrillskaters();
}
