// Shooting: wind-up, aim, release and the shot meter.
#include "engine/shoot.h"

#include <cmath>

#include "ai/lanes.h"
#include "ai/requests.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "fixmath.h"
#include "pending.h"
#include "present/overlay.h"
#include "present/scene.h"


// ---- the tables ------------------------------------------------------------------

// clang-format off
const std::array<releaseentry, 30> releasetable = {{
    // row, release, end (ticks), power, accuracy
    { 283, 13, 18, 220,  80},
    { 257, 15, 25, 200,  75},
    { 258,  8, 16, 200,  70},
    { 259,  4,  8, 180,  25},
    { 317, 12, 18, 180,  35},
    { 260, 13, 24, 150,  95},
    { 274, 15, 20, 130,  50},
    { 272, 10, 14, 210, 100},
    { 273, 12, 29, 210, 100},
    { 313, 24, 25, 200, 100},
    { 314, 25, 25, 200, 100},
    { 312, 14, 19, 180, 100},
    { 310, 23, 27, 180,  95},
    { 309, 24, 27, 180,  95},
    { 308,  4,  7, 150,  95},
    { 311, 10, 17, 200, 100},
    { 280,  6, 13, 100, 100},
    { 281, 11, 14, 100, 100},
    { 282,  7, 11, 100, 100},
    { 284,  5,  7, 100, 100},
    { 307,  9, 12, 100,  50},
    { 299,  5,  8, 100, 100},
    {1541,  0,  9, 100, 100},
    {1540,  0,  9, 100, 100},
    {1554,  0, 17, 100, 100},
    {1553,  0, 18, 100, 100},
    {1542,  0, 14, 100, 100},
    {1543,  0, 17, 100, 100},
    { 315, 28, 29, 150,  95},
    { 316, 21, 22, 150,  95},
}};

const std::array<int16_t, 48> shotrows = {
    257, 259, 259, 317, 317, 317, 258, 258,  // 0: passes and flips, right-handed
    257, 258, 258, 317, 317, 317, 259, 259,  // 1: passes and flips, left-handed
    260, 260, 260, 307, 307, 307, 274, 274,  // 2: shots, right-handed
    260, 274, 274, 307, 307, 307, 260, 260,  // 3: shots, left-handed
    308, 308, 308, 308, 308, 274, 274, 274,  // 4: clearances, right-handed
    308, 274, 274, 274, 308, 308, 308, 308,  // 5: clearances, left-handed
};
// clang-format on

const std::array<int16_t, 3> shotaimacross = {-120, 0, 120};   // left, centre, right
const std::array<int16_t, 3> shotaimheight = {168, 96, 0};     // high, middle, low
const std::array<int16_t, 3> clearaimacross = {-1800, 0, 1800};
const std::array<int16_t, 3> clearaimheight = {240, 144, 0};

namespace {

// The shooter's action request becomes a shot (its kind byte 3).
void setshotrequest(actor *shooter) {
  steerfields s = loadsteer(shooter);
  s.status = 3;
  storesteer(shooter, s);
}

constexpr int32_t norelease = 255;
constexpr int32_t ticklength = clockunitspertick;
constexpr int32_t meterholdtime = 4995;  // the longest a wound-up shot waits for the meter
constexpr int32_t labeltime = 20000;     // the speed read-out stays this long after the release
constexpr int16_t holdwordvalue = 75;
constexpr float puckriselift = -2.0f;    // the rising puck's vertical acceleration a tick
constexpr float maxlift = 40.0f;
constexpr float clearlift = 60.0f;
constexpr uint8_t pf3_shot = 0x08;       // playflags[3]: a shot is set up

// Clearance distance beyond which the meter widens.
constexpr int32_t clearwidthfrom = 1920;

// Skill weights of the aim error: human teams, computer teams.
constexpr std::array<int32_t, 4> humanaimweight = {0, 5, 10, 10};
constexpr std::array<int32_t, 4> computeraimweight = {10, 10, 5, 0};

int32_t clampint(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

bool attacksplus(const actor *a) { return (a->flags & af_attackplus) != 0; }

float attackedgoalz(const actor *a) { return attacksplus(a) ? float(rink.goalline) : -float(rink.goalline); }

// The head of the actor's animation chain, null when none.
animstate *actoranim(const actor *a) {
  if (a->animslot < 0 || a->animslot >= animatedcount) return nullptr;
  return animat(animslots[size_t(a->animslot)]);
}

int32_t currentrow(const actor *a) {
  animstate *s = actoranim(a);
  return s != nullptr ? s->row : -1;
}

void setfaces(const actor *a, int32_t expression, int32_t alternate, int32_t eyes) {
  if (a->figure < 0) return;
  setfaceexpr(a->figure, expression);
  setfacealt(a->figure, alternate);
  setfaceeyes(a->figure, eyes);
}

bool windrow(int32_t row) { return (row >= 257 && row <= 259) || row == 283; }

// The aim code's across and height parts; a code of 3 counts as the last entry.
int32_t aimacross(uint16_t aim) { return clampint(aim & 3, 0, 2); }
int32_t aimheight(uint16_t aim) { return clampint((aim >> 2) & 3, 0, 2); }

// The shot's target from an aim table, the across sign turned for a shooter attacking -z.
void aimfromtable(const actor *shooter, const std::array<int16_t, 3> &across, const std::array<int16_t, 3> &height) {
  uint16_t aim = shotaim;
  float x = float(across[size_t(aimacross(aim))]);
  if (!attacksplus(shooter)) x = -x;
  shotaimx = x;
  shotaimy = float(height[size_t(aimheight(aim))]);
}

void settargetz(const actor *shooter) { shottargetz = attackedgoalz(shooter); }

// No meter label for a computer shooter or a counted shot.  Decided afresh
// for each shot, so that a computer's shot does not hide the next human's meter.
void choosemeterlabel(const actor *shooter) {
  if (shooter->controller < 0 || (shotflags & sf_counted))
    shotmeterhidden |= mh_nolabel;
  else
    shotmeterhidden &= uint8_t(~mh_nolabel);
}

// A rink distance as a 16.16 value for the angle routine, kept in range.
int32_t scaled(float d) {
  if (!(d > -32767.0f)) d = -32767.0f;
  if (!(d < 32767.0f)) d = 32767.0f;
  return int32_t(d * 65536.0f);
}

// The meter's segments from the shooter's ratings.
void fillmetersegments(const actor *shooter) {
  int32_t r4 = getmodelrating(shooter, 4);
  int32_t r5 = getmodelrating(shooter, 5);
  int32_t e = (7560 - 63 * r4) / 100;
  int32_t l = (120 - (r5 + r4) / 2) * 50 / 100;
  shotmeter.total = metertotal;
  shotmeter.early = uint8_t(e);
  shotmeter.late = uint8_t(l);
  shotmeter.sweet = uint8_t(100 - e - l);
}


}  // namespace

// ---- the shot state --------------------------------------------------------------

actor *currentshooter() {
  int32_t i = shotshooter;
  return i >= 0 && i < playercount ? &actors[size_t(i)] : nullptr;
}

void clearshotstate() {
  memset(reservebytes(reserve_shot, 0), 0, shotreservesize);
  shotshooter = int8_t(-1);
}

// ---- release frames ----------------------------------------------------------------

releaseframes getreleaseframes(int32_t row) {
  releaseframes r{norelease, norelease, 0, 0};
  const releaseentry *found = nullptr;
  for (const releaseentry &e : releasetable)
    if (e.row == row) found = &e;
  if (found == nullptr) return r;
  // Ticks become frames of the row's animation; without a loaded entry a frame is a tick.
  int32_t frametime = ticklength;
  if (row >= 0 && (row >> 8) < animsetcount && animbanks[size_t(row >> 8)] != nullptr) {
    animentry *e = animbankentry(animbanks[size_t(row >> 8)], row & 255);
    if (e != nullptr && animentryframetime(e) > 0) frametime = animentryframetime(e);
  }
  r.release = int32_t(found->release) * ticklength / frametime;
  r.end = int32_t(found->end) * ticklength / frametime;
  r.power = found->power;
  r.accuracy = found->accuracy;
  return r;
}

// ---- starting a shot -----------------------------------------------------------------

void startshot(actor *shooter) {
  shotword(shooter) = uint16_t(0x401 | shotstylebits(shooter));
  shotshooter = int8_t(shooter->index);
  shotflags = sf_setup;
  mstate.playflags[3] |= pf3_shot;
  shotwidth = 192;
  shotdeadline = getgameclock();
  shotevents = 0;
  shotstatebits &= uint8_t(~ss_animposted);
  // A shot without a running meter (a computer shooter) reads the shooter's own segments.
  fillmetersegments(shooter);
  shotaimx = 0.0f;
  shotaimy = 0.0f;
  settargetz(shooter);
  setshotrequest(shooter);
  chooseshotrow(shooter, shotkind);
  if (shotword(shooter) & sw_skipwindup) {
    animstate *s = actoranim(shooter);
    if (s != nullptr) skiptorelease(shooter, s);
  }
}

void startflipshot(actor *shooter) {
  shotdeadline = getgameclock();
  shotword(shooter) = 0x802;
  setshotrequest(shooter);
  chooseshotrow(shooter, 2);
  shothold(shooter) |= mh_hold;
}

// The set-up of a special move's shot: the move itself has written the shot
// word, the flags, the aim and started its row; the engine's own start of a
// shot follows (start time, event count, the play-flag bit, the segments the
// release reads, the request's flags).
void startmoveshot(actor *shooter) {
  shotdeadline = getgameclock();
  shotevents = 0;
  shotstatebits &= uint8_t(~ss_animposted);
  mstate.playflags[3] |= pf3_shot;
  fillmetersegments(shooter);
  shotaimy = 0.0f;
  setshotrequest(shooter);
}

void startonetimer(actor *shooter) {
  shotshooter = int8_t(shooter->index);
  shotkind = 2;
  shotphase = sp_setup;
  shotaimx = 0.0f;
  shotaimy = 0.0f;
  shotflags = sf_setup;
  settargetz(shooter);
  shothold(shooter) &= uint8_t(~mh_released);
  uint8_t step = shotstep(shooter);
  animstate *s = actoranim(shooter);
  if (step & (st_pastwindup | st_atrelease)) {
    shotaimpoint(shooter);
    shotstep(shooter) |= st_aimed;
    if (s != nullptr) skiptorelease(shooter, s);
  } else if (step & st_atend) {
    // The swing is over: the shot ends with it and the next action takes
    // over.  Nothing is left to release it, so it is no longer set up (a
    // set-up left standing would hold its shooter, puck on his stick, as
    // if his shot were still coming).
    shotword(shooter) = 0;
    shotflags = 0;
    nextactionanim(shooter);
  } else if (step & st_aimed) {
    shotword(shooter) = 0;
    shotflags = 0;
  }
}

int32_t shotdeke(actor *shooter) {
  framepoint p{};
  attackframe(shooter, &p);
  mirrorforteam(shooter, &p);
  if (p.z <= rink.goalline || p.x < -959 || p.x > 959) return 0;
  // The wraparound move: 25 with the shooter left of the net, else 24; no shot is made.
  movechoose(shooter, p.x < 0 ? 25 : 24, 1, 63);
  return 1;
}

int32_t chooseshotrow(actor *shooter, int32_t type) {
  framepoint p{};
  attackframe(shooter, &p);
  if (p.z > rink.goalline && shotdeke(shooter) != 0) return 0;

  int32_t gz = int32_t(attackedgoalz(shooter));
  int32_t tonet = fixatan2(wrapmul(wrapsub(0, shooter->x), 65536), wrapmul(wrapsub(gz, shooter->z), 65536));
  int32_t octant = int32_t(uint16_t(uint32_t(tonet) - uint32_t(uint16_t(shooter->facing)) + 4096u) / 8192u) & 7;
  scanopponents(shooter);
  if (shothold(shooter) & mh_onetimer) shotkind = 1;

  int32_t hand = shooter->attr[13] != 0 ? 1 : 0;
  int32_t row;
  if (type == 1) {
    int32_t block = shotphase == sp_clearance ? 4 : 2;
    row = shotrows[size_t((block + hand) * 8 + octant)];
    shothold(shooter) &= uint8_t(~mh_hold);
  } else {
    row = shotrows[size_t(hand * 8 + octant)];
    if (shooter->speed < 12.0f && row == 258) row = 283;
    if (row < 317) shothold(shooter) |= mh_hold;
  }

  shotkindcopy = row == 259 ? 4 : row == 274 ? 5 : uint8_t(shotkind);
  motionrecord &m = actormotion(shooter);
  resetanimblend(&m);
  shotstep(shooter) = 0;
  // The released bit belongs to one shot: left from the shooter's last shot
  // it would hold this one back from its release for good.
  shothold(shooter) &= uint8_t(~mh_released);
  passturnmotion(shooter, row);
  // The row with extra flags 16 at speed 1.0; row 274 blends in over 50
  // frames, the others as the controller's start blends.
  playfigureanim(shooter, row, 16, 1.0f, -1, 0, 0, row == 274 ? 50 : -1);
  if (shotkind != 1) {
    m.twist = 0;
    shothold(shooter) |= mh_shot;
  }
  if (shooter->controller < 0) m.speedfactor = 0.5f;
  choosemeterlabel(shooter);
  return row;
}

// ---- the meter ---------------------------------------------------------------------

void shotmeterstart(actor *shooter) {
  fillmetersegments(shooter);
  choosemeterlabel(shooter);
  int32_t e = shotmeter.early;
  int32_t l = shotmeter.late;
  shotmeter.start = getgameclock();
  shotmeter.percent = 0;
  if ((shotmeterhidden & mh_nolabel) == 0) labelattach(shooter->figure, e, 100 - l, metertotal);
  shotmeter.display = 1;
}

void shotmeterupdate(actor *shooter) {
  int32_t early = shotmeter.early;
  int32_t sweet = shotmeter.sweet;
  if ((shotmeterhidden & mh_nolabel) || shotkind == 1) {
    shotmeter.percent = early + sweet / 2;
    return;
  }
  int32_t elapsed = clampint(wrapsub(getgameclock(), shotmeter.start), 0, metertotal);
  shooter->countdown = elapsed;
  shotmeter.percent = elapsed * 100 / metertotal;
}

void shotmetershow(actor *shooter) {
  if (shooter->index != shotshooter || shooter->controller < 0) return;
  if (shotmeterhidden & mh_nolabel) return;
  labelsetvalue(shotmeter.percent);
}

int32_t shotspeedmph(float speed) {
  int64_t v = speed > -1.0e6f && speed < 1.0e6f ? int64_t(speed) : 0;
  return int32_t(v * 108000 / 253440);
}

void shotmeterfinish(actor *shooter, float speed) {
  shotmetershow(shooter);
  if ((shotmeterhidden & mh_nolabel) == 0 && shooter->controller >= 0) labelshotspeed(shotspeedmph(speed));
  shotmeter.finish = getgameclock();
  shotmeter.display = 2;
}

void shotmetertick() {
  uint8_t display = shotmeter.display;
  if (display == 0) return;
  actor *holder = puckholder();
  bool carriershooting = holder == nullptr || (holder->index == shotshooter && shotword(holder) != 0);
  bool expired = display == 2 && wrapsub(getgameclock(), shotmeter.finish) >= labeltime;
  if (expired || !carriershooting) {
    labelclear();
    shotmeter.display = 0;
  }
}

int32_t shotmeterhold(actor *shooter) {
  bool hold = (shothold(shooter) & mh_hold) != 0 && wrapsub(getgameclock(), shotdeadline) < meterholdtime &&
              (shotstep(shooter) & st_onetimer) == 0 && (shotflags & sf_deferred) == 0 &&
              (shotword(shooter) & sw_releasenow) == 0;
  if (!hold) shotholdword = holdwordvalue;
  return hold ? 1 : 0;
}

// ---- aim -----------------------------------------------------------------------------

void clearanceaim(actor *shooter) {
  framepoint p{};
  attackframe(shooter, &p);
  uint16_t across = p.x < 0 ? 0 : 2;
  uint16_t height = p.z > rink.blueline ? 2 : 1;
  shotaim = uint16_t(across | (height << 2));
}

void shotaimpoint(actor *shooter) {
  if (shotphase == sp_clearance && actorteam(shooter).goalieslot >= 0) {
    if (shotoptions & so_autoaim) clearanceaim(shooter);
    framepoint p{};
    attackframe(shooter, &p);
    int32_t d = std::abs(int32_t(rink.goalline) - p.z);
    int32_t width = 60;
    if (d > clearwidthfrom) width += (d - clearwidthfrom) * 60 / clearwidthfrom;
    shotwidth = int16_t(width);
    aimfromtable(shooter, clearaimacross, clearaimheight);
    return;
  }
  if (drillflags() & dr_scripted) {
    // The drill's own target, in rink coordinates.
    int32_t x, y, z;
    drillshottarget(&x, &y, &z);
    shotaimx = float(x);
    shotaimy = float(y);
    shottargetz = float(z);
    checkbreakaway();
    return;
  }
  if (shotoptions & so_autoaim) chooseshotaim(shooter);
  aimfromtable(shooter, shotaimacross, shotaimheight);
  if (breakawaynoted() != 0) checkbreakaway();
}

void shotaccuracy(actor *shooter, const shotmeterfields &meter, const releaseframes &entry) {
  float a = shotaimx;
  int32_t m = entry.accuracy;
  int32_t percent = meter.percent;
  int32_t early = meter.early;
  int32_t sweet = meter.sweet;
  int32_t q = percent < early ? 110 : percent < early + sweet ? 95 : 50;
  int32_t h = (getmodelrating(shooter, 5) + 100) / 2 * m / 100 * q / 100;
  if (skilllevel() >= 2 && (shotflags & sf_counted)) h = h * 90 / 100;
  int32_t l = 100 - (h < 100 ? h : 100);
  if (drillflags() & dr_perfect) l = 0;
  int32_t r1 = gamerand(l);
  int32_t r2 = gamerand(l);
  int32_t t = l - r1;
  if (a < 0.0f || (a == 0.0f && gamerand(100) < 50)) t = -t;

  const actor &puck = *puckactor;
  float dx = a - puck.fx, dz = float(shottargetz) - puck.fz;
  int32_t u = int32_t(std::fmin(std::sqrt(dx * dx + dz * dz), 65536.0f));
  int32_t skill = skilllevel();
  int32_t w = teamhashuman(shooter->ownteam & 1) ? humanaimweight[size_t(skill)] : computeraimweight[size_t(skill)];
  u = u > 3600 ? u * 2 * w / 100 : u * w / 100;
  shotaimx = a + float(t * u / 100);
  shotaimy += float((l - r2) * u / 100);
}

float shotspeed(actor *shooter, const shotmeterfields &meter, const releaseframes &entry) {
  int32_t c;
  if (shotphase == sp_clearance) {
    c = shotkind == 1 ? 65 + gamerand(25) : 80 + gamerand(25);
  } else {
    int32_t k = shotkind == 1 ? 115 : int32_t(meter.percent) * 60 / 100 + 70;
    c = entry.power * getmodelrating(shooter, 4) / 100 * k / 100;
  }
  c += c * (gamerand(20) - 10) / 100;
  return float(c);
}

void aimpuck(actor *puck, float x, float height, float z) {
  float dx = x - puck->fx, dz = z - puck->fz;
  puck->heading = int16_t(fixatan2(scaled(dx), scaled(dz)));
  if (shotphase == sp_clearance && shotkind == 1) {
    puck->fvy = clearlift;
    tumblepuck(puck);
    return;
  }
  int32_t ticks = ticksto(puck, int32_t(z));
  // A puck that never reaches the line (or is on it) gets no lift.
  float lift = ticks > 0 ? decelterm(height - puck->fy, float(ticks), puckriselift) : 0.0f;
  puck->fvy = lift < maxlift ? lift : maxlift;
}

void launchshot(actor *shooter, actor *puck, const releaseframes &entry) {
  shotaccuracy(shooter, shotmeter, entry);
  puck->speed = shotspeed(shooter, shotmeter, entry);
  aimpuck(puck, shotaimx, shotaimy, shottargetz);
}

// ---- the release ---------------------------------------------------------------------

void shotrelease(actor *shooter) {
  if (mstate.settle < 10) {
    shotword(shooter) = 0;
    shotflags = 0;
    return;
  }
  int32_t row = currentrow(shooter);
  releaseframes entry = getreleaseframes(row);
  shotbreakaway = uint8_t(breakawayword() != 0 ? 1 : 0);
  ruleflags() |= rf_shottravelling;
  actor &puck = *puckactor;
  puck.holder = -1;

  if (std::fabs(float(shotaimx)) < 720.0f)
    shotpuckclass = 0;
  else
    shotpuckclass = actorteam(shooter).onice < teams[size_t(shooter->oppteam & 1)].onice ? 5 : 2;

  shooter->countdown = 16;
  shothold(shooter) |= mh_released;
  launchshot(shooter, &puck, entry);

  bool goalie = shooter->position == 0;
  int32_t effect = windrow(row) ? (goalie ? 8 : 6) : (goalie ? 10 : 7);
  playsfxat(effect, puck.fx, puck.fz);

  evshot(shooter);
  if (shotflags & sf_counted) {
    evshotcount(shooter);
    shotphase = sp_counted;
  }
  shotword(shooter) = 0;
  shotflags |= sf_released;
  shotmeterfinish(shooter, puck.speed);
}

// ---- the animation event ---------------------------------------------------------------

void shotanimevent(animstate *state) {
  if (state->owner < 0 || state->owner >= playercount) return;
  actor *a = &actors[size_t(state->owner)];
  if (state->blendflags & ab_ended) {
    shotword(a) = 0;
    setfaces(a, 0, 1, 0);
    onanimend(state);
    return;
  }
  if (shotevents < 255) shotevents += 1;
  releaseframes rf = getreleaseframes(state->row);
  int32_t frame = state->frame;
  bool released = (shothold(a) & mh_released) != 0;

  // The aim is taken at the first event after the wind-up has begun.
  uint8_t step = shotstep(a);
  if ((step & st_pastwindup) && !(step & st_aimed)) {
    shotaimpoint(a);
    step |= st_aimed;
    if (shotword(a) & sw_skipwindup) skiptoreleasefromstart(a, state);
    frame = state->frame;
  }
  step |= st_pastwindup;
  if (rf.release != norelease && frame >= rf.release && !released) step |= st_atrelease;
  if (rf.end != norelease && frame >= rf.end) step |= st_atend;
  if (shothold(a) & mh_onetimer) step |= st_onetimer;
  shotstep(a) = step;

  bool holds = puckactor->holder == int8_t(a->index);
  if ((step & st_onetimer) && holds && (shothold(a) & mh_onetimer)) {
    shothold(a) &= uint8_t(~mh_onetimer);
    startonetimer(a);
    shotflags |= sf_counted;
  }

  // At the release frame the wound-up shot waits for the meter; once it stops
  // the meter is read and the swing goes on.
  if (!released && rf.release != norelease && frame == rf.release) {
    if (shotkind == 2 && (shotstatebits & ss_animposted) == 0) {
      shotstatebits |= ss_animposted;
      evshotanim(a);
    }
    if (shotmeterhold(a)) {
      setanimflags(state, ap_held);
      return;
    }
    shotmeterupdate(a);
    clearanimflags(state, ap_held);
    setanimtimescale(state, 1.0f);
  }

  // A shooter who asked to let go early (the AI's release under pressure)
  // releases as soon as the swing has reached its release frame; any other
  // shot at the end frame.
  bool early = (shotflags & sf_deferred) != 0 && rf.release != norelease && frame >= rf.release;
  if (!released && holds && (early || (rf.end != norelease && frame >= rf.end))) {
    clearanimflags(state, ap_held);
    shotrelease(a);
    setanimtimescale(state, 1.0f);
    return;
  }

  if (released && rf.end != norelease && frame >= rf.end) {
    int32_t kind = loadsteer(a).kind;
    if (kind != 0 && kind != 1) {
      setfaces(a, 0, 1, 0);
      nextactionanim(a);
    }
  }
}

void shotorpassevent(animstate *state) {
  if (state->owner >= 0 && state->owner < playercount && shotword(&actors[size_t(state->owner)]) != 0) {
    shotanimevent(state);
    return;
  }
  passanimevent(state);
}

// ---- helpers ---------------------------------------------------------------------------

void endshotanim(actor *shooter, animstate *state) {
  shothold(shooter) &= uint8_t(~mh_hold);
  if (state != nullptr) clearanimflags(state, ap_held);
  nextactionanim(shooter);
  shotword(shooter) = 0;
}

void endshot(actor *shooter, animstate *state) {
  endshotanim(shooter, state);
  shotstatebits &= uint8_t(~ss_onetimer);
}

void endonetimerswing(actor *shooter) {
  if (shotword(shooter) == 0) return;
  endshot(shooter, actoranim(shooter));
}

void skiptorelease(actor *shooter, animstate *state) {
  releaseframes rf = getreleaseframes(state->row);
  if (rf.release == norelease) return;
  seekanim(state, rf.release > 0 ? rf.release - 1 : 0);
  if (shotstep(shooter) & st_onetimer) {
    shothold(shooter) &= uint8_t(~mh_hold);
    shotstatebits &= uint8_t(~(ss_onetimer | ss_onetimerheld));
  }
}

void skiptoreleasefromstart(actor *, animstate *state) {
  releaseframes rf = getreleaseframes(state->row);
  if (rf.release == norelease) return;
  if (state->frame < rf.release) seekanim(state, rf.release);
}

void skipwindup(actor *shooter, animstate *state) {
  releaseframes rf = getreleaseframes(state->row);
  if (rf.release == norelease || rf.release <= 0) return;
  int32_t target = rf.release + (rf.release - state->frame) * (rf.end - rf.release) / rf.release - 1;
  seekanim(state, target > 0 ? target : 0);
  if (windrow(state->row)) setfaces(shooter, 1, 0, 0);
}

float shotmotionhook(actor *shooter, float step) {
  if (shothold(shooter) & mh_hold) return 0.0f;
  return step * actormotion(shooter).speedfactor;
}
