// Shot requests and shot plays.
#include "ai/shots.h"

#include <cmath>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/passes.h"
#include "ai/playutil.h"
#include "engine/actors.h"
#include "engine/animctlhelp.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "events/evhooks.h"

using namespace playutil;

namespace {

bool pointplayactive() { return (aim.playflags & psp_active) != 0; }

}  // namespace

// ---- requests --------------------------------------------------------------------------

int32_t requestshot(actor *a, airequest &order) {
  order.result = 1;
  // Without the puck he gets no shot of his own, at most an armed one-timer while a pass is
  // pending and no shot is being set up. The order's options are stored before armonetimer
  // decides, so they change even if it refuses.
  if (!holdspuck(a)) {
    if ((shotflags & sf_setup) == 0 && (passreq().state & pp_pending) != 0) {
      shotoptions = uint8_t(order.modifier);
      armonetimer(a, order);
    }
    return order.result;
  }
  shotkind = uint8_t(order.kind);
  shotshooter = int8_t(a->index);
  shotoptions = uint8_t(order.modifier);
  aim.shotaioptions = uint8_t(order.options);
  // Kind 0 leaves the choice to shotkindfor; any other kind is taken from the order as it is.
  if (order.kind == 0) shotkind = uint8_t(shotkindfor(a));
  // shottypefor reads shotoptions, so the modifier has to be stored before this call.
  shotphase = uint8_t(shottypefor(a));
  pushstate(a, bs_shoot);
  a->teamplay = tp_shoot;
  a->hold = 2;
  startshot(a);
  return order.result = 0;
}

int32_t armonetimer(actor *a, airequest &order) {
  passrequest &p = passreq();
  // Only the receiver of the running pass can arm, and only once: a state that already carries
  // pp_onetimer gets 1.
  if (p.state != 0 && (p.state & (pp_returnpass | 0x0040 | pp_onetimer)) == 0 && p.receiver == a->index) {
    p.state |= pp_onetimer;
    if (a->index < animatedcount) shothold(a) |= mh_onetimer;
    evonetimer(a);
    return order.result = 0;
  }
  return order.result = 1;
}

int32_t shotrequestopen(actor *, airequest &order) {
  // The mark is added only to a shot whose set-up has begun. Otherwise the answer is 1 and nothing
  // changes.
  if ((shotflags & sf_setup) == 0) return order.result = 1;
  shotflags |= sf_deferred;
  return order.result = 0;
}

int32_t shotkindfor(actor *a) {
  if ((shotflags & sf_counted) != 0) return 2;
  // The limit itself counts as range: a distance of 959 gives 1, and 960 gives 2.
  return playerdist(a, attackednet(a)) < 960 ? 1 : 2;
}

int32_t shottypefor(actor *a) {
  int32_t m = shotoptions;
  if ((m & so_clear) != 0) return st_clearing;
  if (m != 64) return st_shotongoal;
  int32_t team = teamof(a);
  // A team that trails before period 4 shoots on goal from wherever the shooter stands.
  if (mstate.period < 4 && teams[size_t(team)].goals < teams[size_t(team ^ 1)].goals) return st_shotongoal;
  // d grows as the shooter stands further back on the side away from the attacked net. A draw of 0
  // puts the threshold at 60 * 48 = 2880 and a draw of 11 at 71 * 48 = 3408, so the depth at which
  // he clears the puck varies from shot to shot.
  int32_t d = -attackz(a, a->z);
  int32_t threshold = (airand(12) + 60) * 48;
  return d > threshold ? st_clearing : st_shotongoal;
}

int32_t shotstylebits(actor *a) {
  int32_t bits = !ishuman(a) ? 0x0008 : (shotkind == 1 ? 0x0200 : 0);
  int32_t o = aim.shotaioptions;
  if (o == 0) return bits;
  actor *g = goalieinnet(teamof(a) ^ 1);
  // Option 0x08 needs a goalie in the net and then hides the lower options. With options 0x0C and
  // a goalie 1000 away both 0x0100 and 0x0200 are set by this branch; without a goalie only 0x04
  // counts.
  if ((o & 0x08) != 0 && g != nullptr) {
    bits |= 0x0100;
    if (playerdist(a, g) < 1200) bits |= 0x0200;
  } else {
    if ((o & 0x04) != 0) bits |= 0x0200;
    if ((o & 0x02) != 0) bits |= 0x0080;
    if ((o & 0x01) != 0) bits |= 0x0080;
  }
  return bits;
}

void clearshot() {
  shotflags = 0;
  shotphase = 0;
  shotshooter = -1;
  aim.shottimer = 0;
  // Plan 41 outlives the shot; any other breakaway plan ends with it.
  if (aim.breakawayplan != 41) aim.breakawayplan = 0;
  // This also ends a running point shot: tplaydefshooter and deflectorstep both test psp_active
  // and stop on their next run.
  aim.playflags = 0;
}

void shotloosetick() {
  if (puckactor->holder >= 0) return;
  aim.shottimer -= aim.aiticks;
  // A clearing shot ends by its timer, however fast the puck still is. Any other shot ends once
  // the loose puck is slower than 40, whatever the timer says.
  if (shotphase == st_clearing) {
    if (aim.shottimer <= 0) clearshot();
  } else if (puckactor->speed < 40.0f) {
    clearshot();
  }
}

void checkpendingrequest() { shotloosetick(); }

int32_t teamplaypending() { return (shotflags & sf_setup) != 0 ? 1 : 0; }

// ---- the aim code -----------------------------------------------------------------------

int32_t chooseshotaim(actor *shooter) {
  actor *g = goalieinnet(teamof(shooter) ^ 1);
  if (shotphase == st_clearing || g == nullptr) return 0;
  bool plus = attackspositive(shooter);
  int32_t s = 0;
  // A shooter deeper than the goalie has no line past him to measure, so he gets side 1.
  if (plus ? shooter->z > g->z : shooter->z < g->z) {
    s = 1;
  } else {
    // The quarter turn gives the direction across the line from shooter to goalie. The two points
    // lie 72 units to either side of the goalie and stand for his width.
    int32_t dir = angleto(shooter->x, shooter->z, g->x, g->z) + 16384;
    float ox = 72.0f * sin16(dir), oz = 72.0f * cos16(dir);
    float px = puckactor->fx, pz = puckactor->fz;
    float gz = plus ? float(rink.goalline) : -float(rink.goalline);
    // The line from the puck through a point, met with the goal line; a line
    // parallel to the goal line gives that side no opening.
    auto project = [&](float x, float z, bool *ok) {
      float dz = z - pz;
      *ok = dz != 0.0f;
      return *ok ? px + (x - px) * (gz - pz) / dz : 0.0f;
    };
    bool oka = false, okb = false;
    float xa = project(float(g->x) - ox, float(g->z) - oz, &oka);
    float xb = project(float(g->x) + ox, float(g->z) + oz, &okb);
    // Each value is the gap between the goalie's shadow on the goal line and x = -144 or x = 144.
    // Attacking +z with xa = -50 and xb = 90, left is 94 and right is 54, so side 0 is taken. A
    // shadow reaching past the end gives a negative gap.
    float left = plus ? 144.0f + xa : 144.0f - xa;
    float right = plus ? 144.0f - xb : 144.0f + xb;
    if (!oka) left = 0.0f;
    if (!okb) right = 0.0f;
    if (left > right ? left > 0.0f : right > 0.0f) {
      s = left > right ? 0 : 2;
    } else {
      // Neither side is open, so the shooter's own x and his attack direction decide.
      s = (plus ? shooter->x > 0 : shooter->x <= 0) ? 2 : 0;
    }
  }
  int32_t dist = 0;
  int32_t row = currentrowof(g);
  animentry *e = ctlhelp::rowentry(row, nullptr);
  uint8_t f = e != nullptr ? animentryflags(e) : 0;
  bool saving = ctlhelp::rowset(row) == 7 && (((f & 0x08) != 0 && row != 2053) || (f & 0x04) != 0);
  // A goalie in a saving row keeps distance 0. Otherwise a puck distance of 2000 adds 4, so side 2
  // gives code 6; exactly 2160 still adds 4.
  if (!saving) dist = g->puckdist > 2160 ? 8 : g->puckdist > 1440 ? 4 : 0;
  shotaim = uint16_t(s + dist);
  return s + dist;
}

// ---- the shooter -----------------------------------------------------------------------

void stateshoot(actor *a) {
  teamai &t = teamaiof(teamof(a));
  // tf_shotplay is set even when shotrequestopen refuses, so the request is made once until
  // something clears the flag.
  if (t.teamaiplay == 1 && (t.aiflags & tf_shotplay) == 0 && !ishuman(a)) {
    airequest order;
    shotrequestopen(a, order);
    t.aiflags |= tf_shotplay;
  }
  // requestshot pushed this state and set tp_shoot together; when the team play is no longer
  // tp_shoot the state is popped again.
  if (a->teamplay == tp_shoot) return;
  popstate(a);
}

void quickrelease(actor *a) {
  aiactor &ai = aiof(a);
  // The timer runs at twice the AI ticks and stops at 0. At 0 the test below is repeated on each
  // call until it succeeds, which sets the timer back to 300.
  int32_t t = ai.quickshottimer - 2 * aim.aiticks;
  ai.quickshottimer = int16_t(t < 0 ? 0 : t);
  if (ai.quickshottimer != 0) return;
  if (teams[size_t(teamof(a) ^ 1)].nearestdist < 480 && shotphase != st_clearing && aim.breakawayplan == 0 &&
      airand(50) == 0) {
    ai.quickshottimer = 300;
    airequest order;
    shotrequestopen(a, order);
  }
}

void tplayshoot(actor *a) {
  releaseframes r = getreleaseframes(currentrowof(a));
  if (r.release != 255 && holdspuck(a)) {
    if (!ishuman(a)) quickrelease(a);
    return;
  }
  shotword(a) = 0;
  endteamplay(a);
  setrequestkind(a, ak_none);
  a->hold = 0;
  // A shot both set up and released keeps its record, so that shotloosetick can end it while the
  // puck is loose. Anything else is an abandoned shot and is cleared now.
  if (!((shotflags & sf_setup) != 0 && (shotflags & sf_released) != 0)) clearshot();
}

// ---- the point shot ----------------------------------------------------------------------

actor *nearestmate(actor *a) {
  int32_t first = teamof(a) * 6;
  actor *best = nullptr;
  int32_t bestd = 0;
  // The team's first slot is skipped, so team 1 searches actors 7 to 11. On equal distances the
  // lower index stays.
  for (int32_t i = first + 1; i < first + 6; i++) {
    actor &m = actors[size_t(i)];
    if (&m == a || m.active == 0) continue;
    int32_t d = playerdist(a, &m);
    if (best == nullptr || d < bestd) best = &m, bestd = d;
  }
  return best;
}

void assigndeflector(actor *p) {
  aiof(p).deflectorflag = 1;
  p->teamplay = tp_deflector;
  p->hold = 3;
  actor *net = attackednet(p);
  int32_t a = angleto(net->x, net->z, puckactor->x, puckactor->z);
  // The turn is plus when the puck's x is positive for a team attacking +z, or not positive for a
  // team attacking -z, and minus in the other two cases. The spot, 480 from the net, is fixed
  // here; deflectorstep steers to it without working it out again.
  bool turnplus = (puckactor->x > 0) != !attackspositive(p);
  a += turnplus ? 16384 : -16384;
  aim.deflectpoint = {net->x + roundint(480.0f * sin16(a)), 0, net->z + roundint(480.0f * cos16(a))};
}

int32_t requestmove(actor *a, airequest &order) {
  if (!holdspuck(a)) return order.result = 1;
  actor *p = nearestmate(a);
  if (p == nullptr) return order.result = 1;
  if (order.modifier == 1) {
    a->teamplay = tp_defshooter;
    a->hold = 2;
  }
  assigndeflector(p);
  aim.playshooter = uint8_t(a->index);
  aim.playdeflector = uint8_t(p->index);
  // A plain assignment, so in-place and shot marks left by an earlier play are dropped.
  aim.playflags = psp_active;
  return order.result = 0;
}

int32_t movedone(actor *a, airequest &order) {
  // Only the play's own shooter can end it. The team plays are left alone here and stop when they
  // find the flags cleared.
  if (pointplayactive() && aim.playshooter == a->index) {
    aim.playflags = 0;
    aim.playshooter = noactor;
    aim.playdeflector = noactor;
    return order.result = 0;
  }
  return order.result = 1;
}

void tplaydefshooter(actor *a) {
  if (holdspuck(a) && pointplayactive()) {
    if ((aim.playflags & psp_inplace) == 0) {
      if (!held(a)) {
        movegoal o = pointorder(a->x, a->z, 2, 0, attackednet(a));
        aisvc.skatetotarget(a, &o);
      }
      a->hold = 2;
      return;
    }
    // The play has to end before the request below, because requestshot sets tp_shoot and a hold
    // of 2, which ending it afterwards would overwrite.
    endteamplay(a);
    a->hold = 0;
    if (!held(a)) requestshot(a, 0, 192, 8);
    return;
  }
  endteamplay(a);
  a->hold = 0;
}

int32_t deflectorstep(actor *a) {
  if (!pointplayactive()) return 1;
  if ((shotflags & sf_setup) == 0) {
    // Until the shot is set up the play needs the puck on its shooter and the deflector past the
    // blue line. Afterwards neither is tested, so the puck may leave the stick without ending the
    // play.
    if (puckactor->holder < 0 || puckactor->holder != aim.playshooter) return 1;
    int32_t bl = rink.blueline;
    if (attackz(a, a->z) < bl) return 1;
  } else {
    aim.playflags |= (shotflags & sf_released) != 0 ? uint8_t(psp_shotcoming | psp_released) : uint8_t(psp_shotcoming);
  }
  int32_t dx = aim.deflectpoint[0] - a->x, dz = aim.deflectpoint[2] - a->z;
  // Within 144 units counts as in place: offsets of 100 and 100 give 20000 against 20736. The
  // products are taken in 64 bits so that large offsets can't overflow.
  bool inplace = int64_t(dx) * dx + int64_t(dz) * dz < int64_t(144) * 144;
  // This mark is what tplaydefshooter waits for before it shoots. It stays set even if the
  // deflector drifts off the spot.
  if (inplace) aim.playflags |= psp_inplace;
  // The play holds the deflector (its hold keeps his positional state's
  // orders off him) so that this order drives him: only a locked row stops it.
  if (!animlocked(a)) {
    movegoal o = pointorder(aim.deflectpoint[0], aim.deflectpoint[2], 0, 2, puckactor);
    aisvc.skatetotarget(a, &o);
  }
  clearrequestmark(a);
  if (inplace) {
    if (puckactor->fy > 95.0f)
      objectiveflags(a) &= uint8_t(~of_deflectready);
    else
      objectiveflags(a) |= of_deflectready;
  }
  a->hold = 3;
  return 0;
}

void tplaydeflector(actor *a) {
  if (deflectorstep(a) != 1) return;
  a->teamplay = 0;
  a->hold = 0;
  aim.playflags = 0;
  // Marks his state as newly entered, which statebasics tests through justentered.
  a->flags |= af_justentered;
}

void tplaydefshot(actor *a) {
  a->hold = 0;
  actor *net = attackednet(a);
  const actor &puck = *puckactor;
  bool ahead = attackz(a, a->z) > attackz(a, puck.z);
  // With the puck level with the net the line to it has no point at the actor's depth.
  if ((shotflags & sf_setup) == 0 || !ahead || net->fz == puck.fz) {
    endteamplay(a);
    return;
  }
  if (!held(a)) {
    // The actor keeps his depth and moves only sideways onto the line from puck to net. With the
    // puck at x 400, z 0, the net at x 0, z 1000 and the actor at z 250, x is 400 - 400 * 250 /
    // 1000 = 300.
    float x = puck.fx + (net->fx - puck.fx) * (a->fz - puck.fz) / (net->fz - puck.fz);
    movegoal o = pointorder(roundint(x), a->z, 0, 2, puckactor);
    aisvc.skatetotarget(a, &o);
  }
  a->hold = 3;
}

void setplayshooter(actor *a) {
  a->teamplay = tp_defshooter;
  a->hold = 2;
}

void clearpointshot() { aim.playflags = 0; }

int32_t setdefshot(actor *a) {
  a->teamplay = tp_defshot;
  a->hold = 3;
  return 0;
}

// ---- the engine's entry points -------------------------------------------------------------

int32_t requestshot(actor *a, int32_t kind, int32_t modifier, int32_t options) {
  airequest order{nullptr, int16_t(kind), int16_t(modifier), int16_t(options)};
  requestshot(a, order);
  return order.result;
}

int32_t shotrequestopen(actor *a) {
  airequest order;
  return shotrequestopen(a, order);
}

int32_t requestshotaim(actor *, int32_t code) {
  shotaim = uint16_t(code);
  return 0;
}

int32_t requestshotrelease(actor *a) {
  if (a->index < animatedcount) shotword(a) |= sw_releasenow;
  return 0;
}

int32_t requestdeflect(actor *a) { return setdefshot(a); }

int32_t requestpoke(actor *a, actor *) {
  // The caller gets 0 whether or not the poke is played.
  if ((objectiveflags(a) & of_turnaround) != 0) return 0;
  resetanimblend(&actormotion(a));
  aisvc.playfigureanim(a, 1072, 16, 1.0f, -1, 0, 0);
  return 0;
}
