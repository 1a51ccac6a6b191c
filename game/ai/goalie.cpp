// The goalie: behaviour state 2, the end's status word, the save arc and the
// human goalie's controls.
#include "ai/goalie.h"

#include <algorithm>
#include <cmath>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/goaliesave.h"
#include "ai/lanes.h"
#include "ai/passes.h"
#include "ai/playutil.h"
#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animrows.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "fixmath.h"

using namespace playutil;

namespace {

// The goalie's stance rows while play waits: the shootout stance and the usual one.
constexpr int32_t shootoutstancerow = 2318;
constexpr int32_t stancerow = 2319;
// Turn per tick and skill band, in 16-bit angle units.
constexpr int32_t turnperband = 655;
constexpr float standstillspeed = 2.5f;  // one push of the goalie's skating
// The hold limit's reserve and the clock units a tick.
constexpr int32_t holdreserve = 30000;
constexpr int32_t clocktick = 333;

int32_t halfblue() { return rink.blueline / 2; }

// Depth of a z toward the goalie's own goal line (grows toward it).
int32_t depth(const actor *g, int32_t z) { return goalieend(g) == 1 ? z : -z; }
float depthf(const actor *g, float z) { return goalieend(g) == 1 ? z : -z; }
// In front of the goalie's goal line (toward the centre, or in the other half).
bool infront(const actor *g, int32_t z) { return depth(g, z) < rink.goalline; }
bool behindline(const actor *g, int32_t z) { return depth(g, z) > rink.goalline; }
// In the goalie's half: z on the side of his goal (0 counts for the negative end).
bool inownhalf(const actor *g, int32_t z) { return goalieend(g) == 1 ? z > 0 : z <= 0; }
int32_t netz(const actor *g) { return goalieend(g) == 1 ? rink.goalline - 24 : -(rink.goalline - 24); }
int32_t netdist(const actor *g, int32_t x, int32_t z) { return fixdist(x, z - netz(g)); }

actor *opponentholder(const actor *g) {
  actor *h = playerat(puckactor->holder);
  return h != nullptr && opponents(h, g) ? h : nullptr;
}
actor *mateholder(const actor *g) {
  actor *h = playerat(puckactor->holder);
  return h != nullptr && h != g && !opponents(h, g) ? h : nullptr;
}
bool puckloose() { return puckactor->holder < 0; }
float puckspeed() { return float(hypot2d(puckactor->fvx, puckactor->fvz)); }

// The team's skater nearest the puck, null none.
actor *chaserof(int32_t team) {
  int32_t n = teams[size_t(team & 1)].nearestactor;
  return n > 0 ? playerat(n) : nullptr;
}
int32_t chaserdist(int32_t team) { return teams[size_t(team & 1)].nearestdist; }

// Human controllers on the team's players hold back the goalie's random reaction delay.
bool goaliereactionoff(int32_t team) {
  for (int32_t i = (team & 1) * 6; i < (team & 1) * 6 + 6; i++)
    if (actors[size_t(i)].controller >= 0) return true;
  return false;
}

// The flag byte of the row's animation entry (0 for a row not loaded).
uint8_t tableflags(int32_t row) {
  animentry *e = ctlhelp::rowentry(row, nullptr);
  return e != nullptr ? animentryflags(e) : 0;
}
int32_t group(int32_t row) { return row >= 0 ? row >> 8 : -1; }
// A row of goalie puck play (groups 5-9 with flag 0x10): the holder plays it on.
bool puckplayrow(int32_t row) { return group(row) >= 5 && group(row) <= 9 && (tableflags(row) & 0x10) != 0; }
// A stick-handling row (groups 6 and 9 with flag 0x01 or 0x02).
bool stickrow(int32_t row) { return (group(row) == 6 || group(row) == 9) && (tableflags(row) & 0x03) != 0; }
bool coveringrow(int32_t row) { return row == 1552 || row == 1866; }

// Sets the facing the running request turns the actor to.
void setrequestfacing(actor *a, int32_t angle) {
  if (a->steer < 0 || a->steer >= animatedcount) return;
  steerfields s = loadsteer(a);
  s.flags0 = uint8_t((s.flags0 | 0x40) & ~0x80);
  s.facingangle = int16_t(angle);
  storesteer(a, s);
}

// Sends a goalie's order unless he is held; the result.
int16_t sendorder(actor *g, movegoal &o) {
  if (held(g)) return o.result = -1;
  return aisvc.skatetotarget(g, &o);
}

movegoal goalieorder(int32_t kind, int32_t x, int32_t z, int32_t speedclass, int32_t mode, uint8_t flags) {
  movegoal o{};
  o.kind = int16_t(kind);
  o.point = {x, z};
  o.speedclass = uint8_t(speedclass);
  o.sub = uint8_t(mode);
  setorderflags(o, flags);
  return o;
}

// Skates to a point and turns to a facing (the facing kept when keep is set).
void goalieskate(actor *g, movegoal o, int32_t facing) {
  if (sendorder(g, o) == skate_ok) setrequestfacing(g, facing);
}

// The nearest opposing skater to the goalie, null none.
actor *nearestopponent(actor *g) {
  actor *best = nullptr;
  int32_t bestdist = 0;
  int32_t first = g->index < 6 ? 6 : 0;
  for (int32_t i = first; i < first + 6; i++) {
    actor *o = &actors[size_t(i)];
    if (o->active == 0 || o->position <= 0) continue;
    int32_t d = playerdist(g, o);
    if (best == nullptr || d < bestdist) best = o, bestdist = d;
  }
  return best;
}

// ---- the rush read ---------------------------------------------------------------

void rushread(actor *g, uint32_t &f) {
  int32_t pz = puckactor->z;
  if (inownhalf(g, pz) && iabs(pz) > rink.blueline) {
    if ((f & gf_rushread) != 0) return;
    int32_t band = actorskillband(g);
    if (airand(44) + 6 < getrating(g, 10)) f |= gf_comeout | gf_square;
    if (band < 3) {
      int32_t t = 40 - 2 * getrating(g, 3);
      if (skilllevel() <= 1 && band < 2) t += 40;
      if (airand(200) < t) f |= gf_rush2;
    }
    f |= gf_rushread;
  } else {
    f &= ~(gf_comeout | gf_rushread | gf_rush2 | gf_square);
  }
}

// ---- the dead puck ---------------------------------------------------------------

// The end's stored reaction row (a goal conceded) starts once the goalie is free.
void playreaction(actor *g) {
  int16_t &row = aim.reactionrow[size_t(goalieend(g))];
  if (row <= 0 || animlocked(g)) return;
  aisvc.playfigureanim(g, row, 0x10, 1.0f, -1, 1, 0);
  row = 0;
}

bool deadpuck(actor *g, uint32_t f) {
  if (!playstopped()) return false;
  if (!(puckloose() || puckactor->holder == refindex) || (f & gf_central) != 0) return false;
  bool faceoffnear = flowfaceoffbit() != 0 && currentstate(refereeactor) == bs_rfaceoff &&
                     aiof(puckactor).actiontime <= 90;
  if (faceoffnear) return false;
  int32_t spotz = goalieend(g) == 1 ? rink.goalline - 96 : -(rink.goalline - 96);
  uint8_t flags = iabs(g->z) > rink.goalline + 24 ? 2 : 0;
  goalieskate(g, goalieorder(1, 0, spotz, 2, 3, flags), straightout(g));
  goaliereact(g, &aim.goalielooks[size_t(goalieend(g))]);
  playreaction(g);
  return true;
}

// ---- holding the puck ------------------------------------------------------------

// The hold limit: a goalie who keeps the puck too long, or far out of his
// zone, is whistled for covering it.
void holdtime(actor *g, uint32_t f) {
  aiactor &ai = aiof(g);
  int32_t clock = mstate.gameclock;
  if (!holdspuck(g) || playstopped()) {
    // The limit starts again once he is without the puck, but not while it
    // lies loose where he left it untouched by anybody else: a goalie who
    // leaves it for a team-mate who does not come, and takes it back, is
    // still holding it.
    bool lefthere = puckactor->holder < 0 && mstate.lasttoucher == int32_t(g->index) && !playstopped();
    if (!holdspuck(g) && !lefthere) ai.decisiontimer = clock + holdreserve;
    return;
  }
  int32_t row = currentrowof(g);
  int32_t limit = ai.decisiontimer;
  if (!puckplayrow(row)) limit += 5000;
  if (coveringrow(row)) {
    uint32_t nearest = scanopponents(g);
    if ((nearest < 671 && (actormotion(g).flags & mf_goaliehold) != 0) || nearest < 240)
      limit -= 2500;
    else if (!ishuman(g))
      limit -= 12500;
  } else if ((g->speed > 0.0001f || behindline(g, g->z)) && (f & gf_nearnet) == 0) {
    ai.decisiontimer += 166;
  }
  if (iabs(g->z) < 3312 || wrapsub(clock, limit) > 0) {
    // One call: a whistle already due is not called again.
    if (delaystate() != ds_whistle) callpenalty(g, ik_covered, 0);
    puckactor->speed = 0.0f;
    puckactor->fvx = puckactor->fvz = 0.0f;
    puckactor->vx = puckactor->vz = 0;
  }
}

// ---- the dump-in -----------------------------------------------------------------

bool clearingbyopponent(const actor *g) {
  actor *t = playerat(mstate.lasttoucher);
  return uint8_t(shotphase) == sp_clearance && t != nullptr && opponents(t, g) && aim.shottimer < 59;
}

void dumpinread(actor *g, uint32_t &f) {
  if (ishuman(g) || !puckloose() || inshootout() || mstate.penaltyshot != 0) return;
  if ((f & (gf_dumpin | gf_leave | gf_cover)) != 0) return;
  int32_t team = teamof(g), other = team ^ 1;
  float vx = puckactor->fvx, vz = puckactor->fvz;
  bool toward = depthf(g, vz) > 0.0f && std::fabs(vx) < std::fabs(vz);
  bool clearing = clearingbyopponent(g);
  bool read = false;
  if (toward) {
    if (clearing) {
      read = true;
    } else {
      int32_t hb = halfblue();
      bool crossing = depthf(g, puckactor->prevfz) <= float(hb) && depth(g, puckactor->z) > hb;
      actor *m = playerat(aim.mostadvanced[size_t(other)]);
      if (crossing) {
        if (m == nullptr) {
          read = true;
        } else {
          int32_t d = playerdist(m, puckactor);
          float s = std::max(m->speed, 28.0f);
          read = (s < puckspeed() && std::fabs(vz) > std::fabs(vx) && d > 768) || d > 1344;
        }
      }
    }
  }
  if (!read) {
    f &= ~(gf_dumpin | gf_atstop);
    return;
  }
  float gl = float(goallinez(g));
  int32_t xg = roundint((gl - puckactor->fz) / vz * vx + puckactor->fx);
  int32_t b = rink.blueline, w = rink.halfwidth;
  actor *last = playerat(aim.lastman[size_t(team)]);
  actor *adv = playerat(aim.mostadvanced[size_t(other)]);
  bool lastok = last == nullptr || depth(g, last->z) <= b;
  bool advok = adv == nullptr || depth(g, adv->z) <= b;
  bool wide = iabs(xg) >= w - 144 && (clearing || iabs(xg) <= w + 144);
  if (xg != 0 && lastok && wide && advok) {
    f |= gf_dumpin;
    f &= ~gf_atstop;
    aim.dumpinx = xg;
  } else {
    f &= ~gf_dumpin;
  }
}

// The stop behind the net; true when it ends the tick.
bool dumpinstop(actor *g, uint32_t &f) {
  if ((f & gf_dumpin) == 0) return false;
  int32_t team = teamof(g), other = team ^ 1;
  bool going = puckloose() && puckspeed() > 12.0f && (chaserdist(other) > 959 || g->puckdist < 240);
  if (!going) {
    f &= ~(gf_dumpin | gf_atstop);
    return false;
  }
  bool sideways = (float(g->x) - puckactor->fx) * puckactor->fvx > 0.0f;
  if (!(infront(g, puckactor->z) || !inownhalf(g, puckactor->z) || sideways || g->puckdist < 144)) return false;
  int32_t sign = aim.dumpinx < 0 ? -1 : 1;
  int32_t sz = roundint(float(rink.halflength) - g->radius);
  sz = goalieend(g) == 1 ? sz : -sz;
  int32_t sx = sign * (teams[size_t(team)].onice > teams[size_t(other)].onice ? 1200 : 48);
  g->flags3 |= g3_dumpout;
  if ((f & gf_atstop) == 0 && fixdist(g->x - sx, g->z - sz) > 48) {
    goalieskate(g, goalieorder(1, sx, sz, 2, 3, 2), angleto(g->x, g->z, sx, sz));
    return true;
  }
  f |= gf_atstop;
  g->countdown = 0;
  nextactionanim(g);
  goalieskate(g, goalieorder(0, g->x, g->z, 0, 0, 0), sx > 0 ? 0x4000 : 0xC000);
  return true;
}

// ---- the goalie with the puck ----------------------------------------------------

// The clearing shot toward the far corner away from the threat.
void clearpuck(actor *g, actor *threat) {
  int32_t w = rink.halfwidth, gl = rink.goalline;
  int32_t cx = threat != nullptr && threat->x > 0 ? -w : w;
  int32_t cz = g->z > 0 ? -gl : gl;
  int32_t c = angleto(g->x, g->z, cx, cz);
  if (g->steer >= 0 && g->steer < animatedcount) {
    steerfields s = loadsteer(g);
    s.flags0 |= rm_arrival;
    s.facingangle = int16_t(c);
    storesteer(g, s);
  }
  int32_t diff = int16_t(c - g->facing);
  if (diff >= -1820 && diff <= 1820) {
    if (held(g)) return;
    airequest r;
    r.kind = 7;
    r.modifier = 1;
    r.options = 2;
    r.direction = int16_t(c);
    requestpasstopoint(g, r);
  } else {
    g->facing = int16_t(g->facing + (diff > 0 ? 655 : -655));
  }
}

void withpuck(actor *g, uint32_t &f) {
  int32_t row = currentrowof(g);
  if (playstopped()) {
    if (puckplayrow(row)) goaliestickrow(g);
    return;
  }
  int32_t other = teamof(g) ^ 1;
  actor *threat = chaserof(other);
  if (threat == nullptr) threat = nearestopponent(g);
  int32_t td = threat != nullptr ? playerdist(g, threat) : 1 << 20;
  bool pressing = threat != nullptr && iabs(angledelta(threat->heading, playerangle(threat, g))) <= 7281 &&
                  threat->speed > 12.0f && td < 672;
  bool playrow = puckplayrow(row);
  if (!playrow && (td < 480 || pressing)) {
    goaliecoverrow(g);
    return;
  }
  if (playrow && td > 672) {
    goaliestickrow(g);
    return;
  }
  if (!playrow) {
    actor *mate = chaserof(teamof(g));
    int32_t md = mate != nullptr ? playerdist(g, mate) : 1 << 20;
    bool passedlimit = wrapsub(mstate.gameclock, aiof(g).decisiontimer) > 0;
    if (behindline(g, g->z) && mate != nullptr && md < 1536 && md + 576 <= td) {
      g->countdown = 30;
      actormotion(g).flags |= mf_goaliehold;
      puckactor->holder = -1;
      if (md < 384) {
        int32_t dir = angleto(puckactor->x, puckactor->z, mate->x, mate->z);
        puckactor->fvx = 6.0f * sin16(dir);
        puckactor->fvz = 6.0f * cos16(dir);
        puckactor->vx = roundint(puckactor->fvx * 65536.0f);
        puckactor->vz = roundint(puckactor->fvz * 65536.0f);
        puckactor->speed = 6.0f;
        puckactor->heading = int16_t(dir);
      }
      f &= ~(gf_dumpin | gf_atstop | gf_cover);
      return;
    }
    if (passedlimit) f &= ~(gf_dumpin | gf_atstop | gf_cover);
    bool standing = (f & gf_standing) != 0;
    const passrequest &pass = passreq();
    bool pending = (pass.state & pp_pending) != 0 && pass.passer == g->index;
    if (((f & gf_nearnet) != 0 || behindline(g, g->z)) && !pending && standing) {
      bool passed = passdecision(g) != 0;
      if (!passed && teams[size_t(teamof(g))].onice < teams[size_t(other)].onice && holdspuck(g)) {
        clearpuck(g, threat);
        return;
      }
    }
  }
  if (!playrow && infront(g, g->z) && (f & gf_crease) == 0 && td < 1200) {
    int32_t x = std::clamp(g->x, -144, 144);
    int32_t z = g->z;
    int32_t pull = rink.goalline - 192;
    if (depth(g, z) < pull) z = goalieend(g) == 1 ? pull : -pull;
    goalieposition(g, x, z);
    return;
  }
  goalieskate(g, goalieorder(1, g->x, g->z, 1, 3, 0), straightout(g));
}

// The reaction delay; true while it holds the goalie back this tick.
bool reactiondelay(actor *g, uint32_t &f) {
  aiactor &ai = aiof(g);
  if ((f & gf_delay) != 0) {
    ai.positiontimer -= std::max(2 * aim.aiticks, 1);
    if (ai.positiontimer > 0) return true;
    f &= ~gf_delay;
    return false;
  }
  if (puckloose() || puckactor->holder == refindex) return false;
  if (goaliereactionoff(teamof(g))) return false;
  int32_t band = actorskillband(g);
  int32_t delay = 0;
  if (band == 0) {
    if (airand(100) < 25) delay = airand(10) + 2;
  } else if (band == 1) {
    if (airand(100) < 15) delay = airand(6) + 2;
  } else if (band == 2) {
    if (airand(100) < 5) delay = airand(3) + 1;
  }
  if (delay > 0) {
    ai.positiontimer = delay;
    f |= gf_delay;
  }
  return false;
}

}  // namespace

// ---- behaviour state 2 -----------------------------------------------------------

void stategoalie(actor *g) {
  aiactor &ai = aiof(g);
  int32_t end = goalieend(g);
  uint32_t &f = aim.goalieflags[size_t(end)];
  motionrecord &m = actormotion(g);
  // 1. Entry.
  if (justentered(g)) {
    g->flags &= uint8_t(~af_justentered);
    ai.positiontimer = 0;
    // A goalie back in his state with the puck still his (a pass of his that
    // never left the stick ends his pass play and enters the state again)
    // keeps the hold limit running: starting it again there would let him
    // keep the puck for ever, one failed pass after another.
    if (!holdspuck(g) || playstopped()) ai.decisiontimer = mstate.gameclock + holdreserve;
    f = 0;
    aim.reactionrow[size_t(end)] = 0;
    m.flags &= ~mf_goaliehold;
  }
  if (!holdspuck(g)) m.flags &= ~mf_goaliehold;
  // 2. Status.
  goaliestatus(g);
  if (!animlocked(g)) f &= ~gf_unlocked;
  // 3. The rush.
  rushread(g, f);
  // 4. An opponent who skates into the goalie loses the puck.  A contact
  // never moves the goalie, so a skater pressing into him stands touching,
  // exactly the two radii (144) away: that distance counts.
  actor *h = opponentholder(g);
  if (!playstopped() && h != nullptr && playerdist(g, h) <= 144) {
    puckactor->holder = -1;
    g->countdown = 4;
    h->countdown = 8;
  }
  // 5. Reach.
  int32_t team = teamof(g), other = team ^ 1;
  int32_t reach = (f & gf_comeout) != 0 ? 1920 : 480;
  if (teams[size_t(team)].onice > teams[size_t(other)].onice) reach = std::max(reach, 1440);
  reach = std::min(reach, chaserdist(other));
  if (puckloose() && g->puckdist < reach)
    f |= gf_reach;
  else
    f &= ~gf_reach;
  // 6. The marks.
  if ((g->flags3 & g3_dumpout) != 0) g->flags3 |= g3_back;
  g->flags3 &= uint8_t(~g3_dumpout);
  if ((f & gf_crease) != 0) g->flags3 &= uint8_t(~g3_back);
  // 7. Dead puck.
  if (deadpuck(g, f)) return;
  // 8. The hold limit.
  holdtime(g, f);
  // 9. A human goalie.
  if (ishuman(g)) {
    humangoalie(g);
    return;
  }
  // 10, 11. Dump-ins.
  dumpinread(g, f);
  if (dumpinstop(g, f)) return;
  // 12. The puck in the other half.
  if (!inownhalf(g, puckactor->z)) {
    goalieposition(g, 0, puckactor->z);
    return;
  }
  // 13. The goalie with the puck.
  if (holdspuck(g)) {
    withpuck(g, f);
    return;
  }
  // 14. Out to a dump-in.
  if ((g->flags3 & g3_dumpout) != 0) return;
  // 15. The reaction delay.
  if (reactiondelay(g, f)) return;
  // 16.
  goalieplay(g);
}

void goaliestatus(actor *g) {
  int32_t end = goalieend(g);
  uint32_t &f = aim.goalieflags[size_t(end)];
  goalieplanrecord &plan = aim.goalieplan[size_t(end)];
  int32_t gl = rink.goalline;
  // 1.
  f &= ~(gf_nearnet | gf_crease | gf_reach | gf_halfdown | gf_standing | gf_down);
  // 2. Near the net, in the crease.
  if (currentstate(g) != bs_bench) {
    int32_t nd = netdist(g, g->x, g->z);
    if (infront(g, g->z)) {
      if (nd < 288 && iabs(g->x) < 192)
        f |= gf_nearnet | gf_crease;
      else if (nd < 864)
        f |= gf_nearnet;
    } else if (iabs(g->x) <= 864) {
      if (iabs(g->z) > gl + 176 || iabs(g->x) > 144) f |= gf_nearnet;
    }
  }
  // 3. The stance of the current row.
  int32_t row = currentrowof(g);
  uint8_t tf = tableflags(row);
  bool down = (group(row) == 7 && (tf & 0x08) != 0 && row != 0x805) || (group(row) == 8 && (tf & 0x01) != 0) ||
              row == 0x747 || row == 0x800 || row == 0x816 || (row >= 0x80C && row <= 0x80F);
  bool half = (group(row) == 7 && (tf & 0x04) != 0) || row == 0x741 || (row >= 0x743 && row <= 0x746) ||
              row == 0x748 || row == 0x749;
  f |= down ? gf_down : half ? gf_halfdown : gf_standing;
  // 4. A human team-mate brings the puck in.
  actor *h = mateholder(g);
  bool take = false;
  if (h != nullptr && ishuman(h) && h->position != 0 && slotbusy(h->controller) == 0 &&
      currentstate(puckactor) != bs_bench && infront(g, puckactor->z) &&
      netdist(g, puckactor->x, puckactor->z) < 288 && iabs(puckactor->x) < 192) {
    int32_t toward = angleto(h->x, h->z, g->x, g->z);
    take = iabs(angledelta(h->facing, toward)) < 0x4000;
  }
  if (take)
    f |= gf_take;
  else
    f &= ~gf_take;
  // 5. The puck's path.
  float vx = puckactor->fvx, vz = puckactor->fvz;
  if (hypot2d(vx, vz) < 0.0001) {
    f &= ~(gf_scheduled | gf_central | gf_crossing);
    plan.entry = -1;
    plan.lastvx = plan.lastvz = 0.0f;
  } else if (vx != plan.lastvx || vz != plan.lastvz) {
    f &= ~(gf_scheduled | gf_central | gf_crossing);
    plan.entry = -1;
    plan.lastvx = vx;
    plan.lastvz = vz;
    float gz = float(goallinez(g));
    if (std::fabs(vz) > 0.0001f && depthf(g, vz) > 0.0f && infront(g, puckactor->z)) {
      float t = (gz - puckactor->fz) / vz;
      if (t < 100.0f) {
        f |= gf_crossing;
        plan.goallinex = t * vx + puckactor->fx;
        if (std::fabs(plan.goallinex) < 200.0f) f |= gf_central;
      }
    }
  }
  // 6. Leaving the net for a puck the team will win.
  int32_t team = teamof(g), other = team ^ 1;
  bool called = delaystate() == (other == 0 ? ds_homecalled : ds_awaycalled);
  bool leave = !ishuman(g) && called && !playstopped() && mstate.penaltyshot == 0 && (f & gf_rushread) != 0 &&
               (f & gf_central) == 0 && chaserdist(team) + 192 < chaserdist(other) && puckloose();
  if (leave)
    f |= gf_leave;
  else
    f &= ~gf_leave;
  // 7.
  if (g->puckdist < 336)
    f |= gf_nearpuck;
  else
    f &= ~gf_nearpuck;
  if ((uint16_t(shotflags) & sf_setup) == 0) f &= ~gf_shotrow;
  // 8.
  if (opponentholder(g) != nullptr) g->countdown = 0;
  // The role bits the save steps read: the goalie's own hold, a puck coming
  // round behind the net, and the squaring done against this puck.
  if (holdspuck(g))
    f |= gf_hold;
  else
    f &= ~gf_hold;
  bool wrap = puckloose() && behindline(g, puckactor->z) && std::fabs(vx) > std::fabs(vz) &&
              std::fabs(vx) > 0.0001f && (puckactor->fx > 0.0f) != (vx > 0.0f);
  if (wrap)
    f |= gf_wrap;
  else
    f &= ~gf_wrap;
  if ((f & gf_nearpuck) == 0 || mateholder(g) != nullptr || holdspuck(g)) f &= ~gf_squared;
}

void goalieposition(actor *g, int32_t x, int32_t z) {
  uint32_t &f = goalieword(g);
  int32_t gl = rink.goalline;
  // 1.
  if (!puckloose() || (f & (gf_leave | gf_central)) != 0 || g->countdown > 0) f &= ~gf_cover;
  int32_t a = angledelta(puckactor->heading, angleto(puckactor->x, puckactor->z, g->x, g->z));
  // 2. Holding the puck.
  if (holdspuck(g)) {
    goalieskate(g, goalieorder(1, x, z, 2, 3, iabs(g->z) > gl - 24 ? 2 : 0), straightout(g));
    return;
  }
  // 3. In a stick-handling row.
  int32_t row = currentrowof(g);
  if (stickrow(row)) {
    actor *t = playerat(mstate.lasttoucher);
    bool ours = puckloose() || mateholder(g) != nullptr || puckactor->holder == refindex;
    if (!(ours && t != nullptr && !opponents(t, g))) {
      clearanimlocked(g);
      nextactionanim(g);
    }
    goalieskate(g, goalieorder(1, g->x, g->z, 1, 3, 0), angleto(g->x, g->z, puckactor->x, puckactor->z));
    return;
  }
  // 4. A scheduled save.
  if ((f & gf_scheduled) != 0) {
    const goalieplanrecord &plan = goalieplanof(g);
    movegoal o = goalieorder(1, roundint(plan.targetx), roundint(plan.targetz), 1, 3, 0);
    o.target = puckactor;
    goalieskate(g, o, g->facing);
    return;
  }
  // 5. Covering a loose puck.
  int32_t team = teamof(g);
  if (puckloose() && g->countdown == 0 && (f & (gf_leave | gf_central)) == 0 && (f & gf_reach) != 0) {
    bool close = g->puckdist < 240 && puckspeed() < 6.0f;
    bool coming = iabs(a) < 13653 && g->puckdist + 576 <= chaserdist(team) && g->puckdist + 768 <= chaserdist(team ^ 1);
    if (close || coming) {
      f |= gf_cover;
      movegoal o = goalieorder(7, puckactor->x, puckactor->z, g->puckdist < 240 ? 1 : 2, 3, 2);
      o.target = o.second = puckactor;
      sendorder(g, o);
      return;
    }
  }
  // 6. The spot on the arc.
  int32_t nz = netz(g);
  int32_t sx, sz;
  bool behind = behindline(g, z);
  if (behind) {
    sx = x < 0 ? -144 : 144;
    sz = nz;
  } else {
    int32_t d;
    // A point on the centre line counts for the negative end's half.
    if (!inownhalf(g, z)) {
      d = 384;
    } else {
      d = std::min(iabs(z - nz) / ((f & gf_comeout) != 0 ? 4 : 8), 456);
      int32_t hb = halfblue();
      actor *h = opponentholder(g);
      if (inshootout() || mstate.penaltyshot != 0) {
        if (iabs(z) <= hb) d *= 2;
      } else if (iabs(z) > hb && h != nullptr) {
        actor *last = playerat(aim.lastman[size_t(team)]);
        int32_t ahead = depth(g, roundint(float(h->z) + 8.0f * h->fvz));
        bool past = last != nullptr && ahead > depth(g, last->z);
        bool deeper = last != nullptr && depth(g, puckactor->z) > depth(g, last->z) + 144 &&
                      (puckactor->x < 0) == (last->x < 0);
        if (past || deeper || currentstate(h) == bs_breakaway)
          d += (f & (gf_rushread | gf_comeout)) == (gf_rushread | gf_comeout) ? d / 2 : d / 4;
      }
      d = std::clamp(d, 144, 840);
    }
    int32_t dir = angleto(0, nz, x, z);
    int32_t s = 0, c = 0;
    fixsincos(dir, &s, &c);
    sx = roundint(float(d) * float(s) / 65536.0f);
    sz = nz + roundint(float(d) * float(c) / 65536.0f);
  }
  // 7. The order.
  bool flagged = false;
  if (iabs(g->x) > 144 && (gl - depth(g, g->z) <= 96 || iabs(g->x) > iabs(sx))) flagged = true;
  if (iabs(g->z) > gl + 24 || behindline(g, sz)) flagged = true;
  movegoal o = goalieorder(1, sx, sz, 1, 3, flagged ? 2 : 0);
  int16_t sent = sendorder(g, o);
  // 8. The facing.
  motionrecord &m = actormotion(g);
  if (goaliereact(g, &aim.goalielooks[size_t(goalieend(g))]) == 0) {
    m.turnstep = int16_t(m.turnstep / 2);
    if (m.turnstep == 0) m.flags &= ~mf_turn;
  }
  int32_t facing = angleto(g->x, g->z, x, z);
  if ((f & gf_cover) == 0 && infront(g, sz)) {
    int32_t out = straightout(g);
    int32_t l = angledelta(angleto(sx, sz, x, z), out);
    l = l < 0 ? 8192 : std::clamp(l, 4004, 8192);
    if ((f & gf_crease) == 0) l = 10012;
    int32_t rel = std::clamp(angledelta(facing, out), -l, l);
    facing = int16_t(out + rel);
  }
  if (sent == skate_ok) setrequestfacing(g, facing);
}

int32_t goalieoutofnet(actor *g, int32_t x, int32_t z) {
  (void)x;
  if (iabs(z) < rink.blueline) return 1;
  if (puckloose() || holdspuck(g)) return 0;
  if (netdist(g, x, z) < 864) return 0;
  if (behindline(g, puckactor->z) && iabs(x) < 864) return 0;
  return 1;
}

// ---- the human goalie ------------------------------------------------------------

namespace {

// The goalie's buttons as his controller holds them: pass (hold), shoot
// (save), check (freeze), special move (square).
enum : int32_t { gb_hold = 0x01, gb_save = 0x02, gb_freeze = 0x04, gb_square = 0x08 };
int32_t goaliebuttons(const actor *g) {
  int32_t s = g->controller;
  return s >= 0 && s < controlslots ? hslots.prevbuttons[size_t(s)] : 0;
}
bool controllerlocked(const actor *g) {
  int32_t s = g->controller;
  return s >= 0 && s < controlslots && hslots.locktable[size_t(s)] != 0;
}
int32_t stickstrength(const actor *g) {
  (void)g;
  return int32_t((hinput.command >> 16) & 3);
}
int32_t stickangle(const actor *g) {
  (void)g;
  return int16_t(uint16_t((hinput.command & 0xFF) << 8));
}

bool manualgoalie(int32_t team) { return (setupword() & (team == 0 ? 0x40u : 0x80u)) != 0; }

}  // namespace

void humangoalie(actor *g) {
  g->flags3 &= uint8_t(~(g3_dumpout | g3_back));
  if (g->controller < 0) return;
  uint32_t &f = goalieword(g);
  int32_t team = teamof(g);
  int32_t &handover = aim.handovertime[size_t(goalieend(g))];
  if (!manualgoalie(team) && mstate.penaltyshot == 0 && !controllerlocked(g) && !holdspuck(g)) {
    passcontrol(g, g->controller);
    goalieplay(g);
    return;
  }
  if (goalieoutofnet(g, g->x, g->z) != 0) {
    f |= gf_outofnet;
    goalieplay(g);
    return;
  }
  f &= ~gf_outofnet;
  int32_t buttons = goaliebuttons(g);
  int32_t row = currentrowof(g);
  if (holdspuck(g)) {
    handover = -1;
    humangoaliemove(g, g->facing);
    actor *n = nearestopponent(g);
    int32_t nd = n != nullptr ? playerdist(g, n) : 1 << 20;
    if ((coveringrow(row) && (buttons & gb_freeze) != 0) || (nd < 288 && stickstrength(g) == 0))
      goaliecoverrow(g);
    else if (nd > 576 && (buttons & gb_hold) == 0)
      goaliestickrow(g);
    return;
  }
  if (controllerlocked(g) || mstate.penaltyshot != 0) handover = -1;
  actor *h = mateholder(g);
  if (h != nullptr && h->controller < 0 && h->position > 0 &&
      ((handover >= 0 && wrapsub(mstate.gameclock, handover) >= 0) || !inownhalf(g, puckactor->z))) {
    controlswitch(g->controller, h->index);
    handover = -1;
    return;
  }
  if (opponentholder(g) != nullptr) handover = -1;
  if ((buttons & gb_square) != 0 && !animlocked(g)) {
    goaliesquarerow(g);
  } else if ((buttons & gb_save) != 0 && !animlocked(g)) {
    if (goaliesticksave(g) == 0 && goalieshotsave(g) == 0) goalieleave(g, 1);
  } else if ((buttons & gb_freeze) != 0) {
    if (!stickrow(row)) goaliecover(g);
  } else {
    humangoaliemove(g, angleto(g->x, g->z, puckactor->x, puckactor->z));
  }
}

void humangoaliemove(actor *g, int32_t facing) {
  if (animlocked(g)) return;
  int32_t strength = stickstrength(g);
  if (strength == 0) {
    movegoal stop = goalieorder(0, g->x, g->z, 0, 0, 0);
    sendorder(g, stop);
    g->speed = 0.0f;
    return;
  }
  int32_t dir = stickangle(g);
  int32_t w = rink.halfwidth, b = rink.blueline, hl = rink.halflength, gl = rink.goalline;
  std::array<int16_t, 4> box;
  bool plus = goalieend(g) == 1;
  int32_t xl = -w, xh = w, zl = b, zh = hl;
  if (opponentholder(g) != nullptr) xl = -864, xh = 864, zl = gl - 864;
  box = plus ? std::array<int16_t, 4>{int16_t(xl), int16_t(zl), int16_t(xh), int16_t(zh)}
             : std::array<int16_t, 4>{int16_t(xl), int16_t(-zh), int16_t(xh), int16_t(-zl)};
  movegoal o = goalieorder(4, g->x, g->z, strength, 0, 0);
  o.angle = int16_t(dir);
  o.box = &box;
  int32_t face;
  uint32_t f = goalieword(g);
  if ((f & gf_nearnet) != 0 && !holdspuck(g)) {
    int32_t out = straightout(g);
    face = out + std::clamp(angledelta(facing, out), -4187, 4187);
  } else {
    face = dir;
    int32_t tonet = angleto(g->x, g->z, 0, netz(g));
    int32_t in = straightout(g) + 0x8000;
    if (infront(g, g->z) && iabs(angledelta(dir, tonet)) < 0x4000 && iabs(angledelta(dir, in)) < 0x2000)
      face = dir + 0x8000;
  }
  if (sendorder(g, o) == skate_ok) setrequestfacing(g, int16_t(face));
}

// ---- the services the engine asks of the goalie ------------------------------

// The turn of his skating direction a tick, by skill; standing (slower than
// one push) he may set off in any direction.
int32_t goalieturnrate(actor *goalie) {
  if (goalie->speed < standstillspeed) return 0x8000;
  return turnperband * (actorskillband(goalie) + 1);
}

float goalietopspeed(actor *goalie) {
  // Bit 0 of the end's word lets the goalie skate at the full top speed.
  if ((defendedendflags(goalie) & gf_dumpin) != 0) return topspeed();
  return aimaxspeed(goalie);
}

int32_t goaliestancerow(actor *) {
  return inshootout() || mstate.penaltyshot != 0 ? shootoutstancerow : stancerow;
}

int32_t goalietransitionrow(actor *, int32_t wanted, int32_t) { return wanted; }
