// The pass, possession and rush hooks.
#include "events/evpasses.h"

#include <cmath>

#include "data/crand.h"
#include "data/gamestats.h"
#include "data/userstats.h"
#include "events/announcer.h"
#include "events/crowdcue.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/pbpzones.h"
#include "events/sfxtable.h"
#include "events/swing.h"
#include "timer.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/replay.h"

evpassstate evpasses = {pk_ordinary, sk_fast, 0, -1, -1, -1, -1, evnever};

const std::array<int32_t, 13> possessionkinds = {1, 1, 3, 5, 8, 17, 33, 65, 129, 257, 513, 1025, 4096};
// 1-on-0, 1-on-1, 2-on-0, 2-on-1, 3-on-0, 3-on-1.
const std::array<int32_t, 6> oddmancodes = {0, 4, 16, 2, 8, 1};

namespace {

// Swing kinds of these hooks.
enum : int32_t {
  sw_onetimer = 7,
  sw_passcomplete = 8,
  sw_passarriving = 9,
  sw_intercepted = 10,
  sw_playerpuck = 14,
  sw_breakaway = 16,
  sw_breakout = 18,
  sw_oddman = 19,
  sw_dumpin = 20,
  sw_clear = 21,
};

constexpr int32_t saidpassrate = 4;  // the said-flag of the passing-rate remarks
constexpr int32_t pickup = 17, rebound = 4097, slowpickup = 3073;
constexpr int32_t shortofgoal = 720;   // a long pass this far short of the goal line names no area
constexpr int32_t behindreach = 480;   // the behind-the-net band in front of the goal line
constexpr int32_t infront = 144;       // a target this near the middle stands in front of the net

bool playrunning() { return !playstopped() && faceoffpending() == 0; }
int32_t teamof(const actor *a) { return a->ownteam & 1; }
bool attacksplus(const actor *a) { return (a->flags & af_attackplus) != 0; }
int32_t direction(const actor *a) { return attacksplus(a) ? 1 : 0; }
// A coordinate along the rink, seen from the end the actor attacks.
float alongfor(const actor *a, float z) { return attacksplus(a) ? z : -z; }
int32_t intensity() { return pbpintensity(pbpsituation); }
int32_t player(const actor *a) { return a != nullptr ? pbpplayername(a) : -1; }
int32_t teamsample(int32_t team) { return pbpteamword(team); }

// The vertical motion of the puck, which the passing code gives it.
float pucklift() { return puckactor->fvy; }

void post(int32_t id, std::initializer_list<int32_t> args) {
  pbpaddtoken(id, int32_t(args.size()), args.begin());
}

// Passes and completed passes of a team so far, and its rate in per cent.
int32_t passes(int32_t team) { return evteamget(team, te_passes); }
int32_t passrate(int32_t team) {
  const int32_t n = passes(team);
  return n > 0 ? evteamget(team, te_passescompleted) * 100 / n : -1;
}

// The event argument of a speed kind: bit 0 set.
int32_t speedargument(int32_t kind, bool completion) {
  switch (kind) {
    case sk_slowlifted: return (crand() % 2 == 0 ? 16 : 1) | 1;
    case sk_fast: return (completion ? 40 : 32) | 1;
    case sk_reachable: return 2 | 1;
    case sk_slow: return 4 | 1;
    default: return 1;
  }
}

// The style bits the passing code's kind of pass adds: a bank pass 0x1000,
// a pass off the rim 0x200.
int32_t passerrorbits() {
  const int16_t kind = passreq().kind;
  return kind == pk_bank ? 0x1000 : (kind == pk_rim ? 0x200 : 0);
}

pbppass classify(const actor *from, const actor *to, int32_t kind) {
  return pbpclassifypass(direction(from), int32_t(from->fx), int32_t(from->fz), int32_t(to->fx), int32_t(to->fz),
                         kind);
}

// A released or taken pass: a pass of distance code 2 with the puck far
// short of the goal line names no target area.
pbppass classifypass(const actor *from, const actor *to, int32_t kind) {
  pbppass c = classify(from, to, kind);
  if (c.distance == 2 && float(rink.goalline) - alongfor(from, puckactor->fz) > shortofgoal) c.area = 0;
  return c;
}

void rememberpass(const actor *passer) {
  evpasses.expiry = timerticks.load() + passwindow;
  evpasses.lastpasser = player(passer);
}

// A sample matches a remembered one; none (-1) matches nothing.
bool same(int32_t sample, int32_t remembered) { return remembered != -1 && sample == remembered; }

void forgetpair() {
  evpasses.announcedpasser = -1;
  evpasses.announcedreceiver = -1;
}

bool nearpost() { return getgameclock() - evstate.lastposthit < reboundwindow; }

// The player before the new holder, and the new holder remembered.
int32_t previousholder(const actor *holder) {
  const int32_t before = evpasses.lastholder;
  evpasses.lastholder = player(holder);
  return before;
}

}  // namespace

void evpassreset() {
  evpasses = {pk_ordinary, sk_fast, 0, -1, -1, -1, -1, evnever};
}

// ---- passes --------------------------------------------------------------------------

void evpassrelease(actor *passer, actor *target) {
  if (passer == nullptr || target == nullptr) return;
  const int32_t team = teamof(passer), other = 1 - team;
  int32_t remark = 0;

  // A pass from behind the net: both within the band in front of the goal
  // line he attacks, the passer the deeper, the target in front of the net.
  const float G = float(rink.goalline);
  const float pz = alongfor(passer, passer->fz), tz = alongfor(passer, target->fz);
  const bool hadpuck = holdspuck(passer) || mstate.lasttoucher == passer->index;
  if (hadpuck && pz >= G - behindreach && pz <= G && tz >= G - behindreach && tz <= G && pz > tz &&
      std::fabs(target->fx) < infront)
    remark = 4;

  // A good passing rate, once said-flag 4 allows it; a chance arms it again.
  if (saidflag(saidpassrate) != 0 && passes(team) >= passratecount && passrate(team) >= 86) {
    remark = 1;
    setsaidflag(saidpassrate, 0);
  }
  if (crand() % 80 == 0) setsaidflag(saidpassrate, 1);

  if (remark != 0) post(929, {remark, intensity(), teamsample(team), player(passer), teamsample(other)});
  if (!playrunning()) return;

  // The kind of pass: a return pass to the last passer within his window
  // with even chance.
  int32_t kind = pucklift() > 3.0f ? pk_ordinary : pk_liftedpass;
  const int32_t targetsample = player(target);
  if (kind == pk_ordinary && same(targetsample, evpasses.lastpasser) &&
      timerticks.load() < evpasses.expiry && crand() % 2 == 0)
    kind = pk_returnpass;
  evpasses.passkind = kind;

  const float speed = puckactor->speed;
  if (speed < 23.0f)
    evpasses.speedkind = maxskatespeed(target) >= speed ? sk_reachable : (pucklift() > 15.0f ? sk_slowlifted : sk_slow);
  else
    evpasses.speedkind = sk_fast;

  const pbppass c = classifypass(passer, target, kind);

  if (passer != target) {
    if (crand() % 100 >= 51) {
      evpasses.announcedpasser = player(passer);
      evpasses.announcedreceiver = targetsample;
      post(0, {player(passer), targetsample, intensity(), c.style | 1 | passerrorbits(), c.flags | 1,
               speedargument(evpasses.speedkind, false), c.distance | 1, c.area, 0});
    } else {
      forgetpair();
    }
  }
  rememberpass(passer);
}

void countpass(actor *passer) {
  if (passer == nullptr || replayplayback != 0) return;
  evteamadd(teamof(passer), te_passes, 1);
}

void evpassarriving(actor *target) {
  if (target == nullptr) return;
  if ((passreq().state & (ps_armed | ps_onetimer)) == (ps_armed | ps_onetimer)) return;
  const int32_t team = teamof(target), other = 1 - team;
  swingadd(sw_passarriving, team);
  if (pucklift() < -30.0f) playsfxrandom(55);
  if (saidflag(saidpassrate) != 0 && passes(team) >= passratecount && passrate(team) <= 49) {
    // The other team is named too when it passes as badly (a team without a
    // pass has no rate).
    const int32_t o = passrate(other);
    post(929, {2, intensity(), teamsample(team), player(target), o >= 0 && o <= 49 ? teamsample(other) : -1});
    setsaidflag(saidpassrate, 0);
  }
  if (crand() % 20 == 0) setsaidflag(saidpassrate, 1);
  const float dx = puckactor->fx - target->fx, dz = puckactor->fz - target->fz;
  if (std::sqrt(dx * dx + dz * dz) <= 479.0f) post(17, {player(target), intensity()});
}

void evpasscomplete(actor *receiver, actor *passer) {
  if (receiver == nullptr) return;
  const int32_t team = teamof(receiver);
  swingadd(sw_passcomplete, team);
  evhookdo.playsfxat(5, puckactor->fx, puckactor->fz);
  if (team == 0) evhookdo.crowdcue(6);
  if (replayplayback == 0) evteamadd(team, te_passescompleted, 1);
  const int32_t from = player(passer), to = player(receiver);
  previousholder(receiver);
  if (passer != nullptr) {
    const pbppass c = classifypass(passer, receiver, evpasses.passkind);
    rememberpass(passer);
    if (playrunning() && !same(from, evpasses.announcedpasser) && !same(to, evpasses.announcedreceiver)) {
      if (isgoalie(passer))
        post(595, {intensity(), from, to});
      else
        post(0, {from, to, intensity(), c.style | 1 | passerrorbits(), c.flags | 1,
                 speedargument(evpasses.speedkind, true), c.distance | 1, c.area, 1});
    }
  }
  forgetpair();
  crowdreceivecue(receiver);
}

void evdroppass(actor *passer, actor *receiver) {
  if (passer == nullptr || receiver == nullptr) return;
  evpasses.passkind = pk_droppass;
  evpasses.speedkind = sk_reachable;
  const pbppass c = classify(passer, receiver, pk_droppass);
  if (receiver == passer) return;
  rememberpass(passer);
  if (!playrunning()) return;
  evpasses.announcedpasser = player(passer);
  evpasses.announcedreceiver = player(receiver);
  post(0, {player(passer), player(receiver), intensity(), c.style | 1, c.flags | 1, 3, c.distance, c.area, 0});
}

void evpassintercepted(actor *interceptor, actor *passer) {
  if (interceptor == nullptr) return;
  const int32_t team = teamof(interceptor);
  swingadd(sw_intercepted, team);
  if (team == 0) evhookdo.crowdcue(7);
  previousholder(interceptor);
  post(10, {intensity(), puckactor->fy <= 96.0f ? 1 : 3, player(interceptor), player(passer), teamsample(team)});
}

void evonetimer(actor *target) {
  if (target == nullptr) return;
  const int32_t team = teamof(target);
  swingadd(sw_onetimer, team);
  if (replayplayback != 0) return;
  evteamadd(team, te_onetimerattempts, 1);
  statsaddonetimer(statplayerindex(target));
}

void setpasskind(int32_t kind) { evpasses.passkind = kind; }

// ---- possession ------------------------------------------------------------------------

void evpickuppuck(actor *holder) {
  if (holder == nullptr) return;
  const int32_t before = previousholder(holder);
  post(3, {player(holder), intensity(), nearpost() ? rebound : pickup, before});
}

void evpickupslow(actor *holder) {
  if (holder == nullptr) return;
  if (puckactor->speed < 20.0f) pbpsituation = 0x1000;
  const int32_t before = previousholder(holder);
  post(3, {player(holder), intensity(), nearpost() ? rebound : slowpickup, before});
}

void evpossession(actor *holder, int32_t kind) {
  if (holder == nullptr) return;
  const int32_t before = previousholder(holder);
  const bool forward = attacksplus(holder) ? puckactor->fvz > 0.0f : puckactor->fvz < 0.0f;
  if (forward && kind >= 0 && kind < int32_t(possessionkinds.size()))
    post(3, {player(holder), intensity(), nearpost() ? rebound : possessionkinds[size_t(kind)], before});
  evstate.lastgaintime = getgameclock();
  evstate.lastgainteam = int8_t(teamof(holder));
}

void evpuckbehindnet(actor *player_) {
  if (player_ == nullptr) return;
  const float beyond = std::fabs(puckactor->fz) - float(rink.goalline);
  if (beyond <= 0.0f || beyond > 240.0f) return;
  post(8, {player(player_), intensity(), teamsample(teamof(player_))});
  evstate.lastgaintime = getgameclock();
  evstate.lastgainteam = int8_t(teamof(player_));
}

void evplayerpuck(actor *player_) {
  if (player_ == nullptr) return;
  post(9, {player(player_), intensity(), teamsample(teamof(player_))});
  crowdreceivecue(player_);
  swingadd(sw_playerpuck, teamof(player_));
}

// ---- rushes ----------------------------------------------------------------------------

void evcarrierrush(actor *carrier) {
  if (carrier == nullptr) return;
  const int32_t now = getgameclock();
  if (now - evpasses.lastrushremark < rushremarkgap && now >= evpasses.lastrushremark) return;
  // The classification knows a carrier by his roster record.
  const void *record = carrier;
  if (carrier->rosterslot < 20)
    record = &gamedata[size_t(teamblock(teamof(carrier)) + team_rosters + rosterentrysize * carrier->rosterslot)];
  pbprush r{};
  if (pbpclassifyrush(direction(carrier), record, int32_t(carrier->fx), int32_t(carrier->fz), &r) == 0) return;
  int32_t speedcode = r.flag;
  if (speedcode == 8 && carrier->speed > 6.0f) speedcode = 0x4000;
  if ((r.area == 16 && speedcode == 128) || playstopped()) return;
  evpasses.lastrushremark = now;
  post(2, {intensity(), r.rushclass, r.detail, r.area, speedcode, player(carrier)});
}

void evbreakout(actor *carrier) {
  if (carrier == nullptr) return;
  const int32_t team = teamof(carrier);
  swingadd(sw_breakout, team);
  if (topspeedpuck() > carrier->speed) post(12, {player(carrier), intensity(), teamsample(team)});
}

void evoddmanrush(int32_t attackers, int32_t defenders) {
  if (attackers < 1 || attackers > 3 || defenders < 0 || defenders > 1) return;
  post(16, {intensity(), oddmancodes[size_t(2 * (attackers - 1) + defenders)]});
  if (defenders == 1 && attackers == 2) evhookdo.crowdcue(7);
  if (defenders == 1 && attackers == 3) evhookdo.crowdcue(8);
  const actor *holder = puckholder();
  if (holder != nullptr && holder->index < playercount) {
    if (teamof(holder) == 0) evhookdo.crowdcue(17);
    swingadd(sw_oddman, teamof(holder));
  }
  if (attackers - defenders >= 2) evstate.lastbigrush = getgameclock();
}

void evbreakaway(actor *carrier) {
  if (carrier == nullptr) return;
  const int32_t team = teamof(carrier);
  evhookdo.crowdcue(13);
  swingadd(sw_breakaway, team);
  if (mstate.penaltyshot != 0) return;
  // The flag and the post are made in a replay too: the shot and goal hooks
  // read the flag there as live play did.
  evstate.breakaway = 1;
  evstate.breakawayplayer = int8_t(carrier->index);
  pbpsituation = 0x1001;
  post(11, {player(carrier), intensity(), teamsample(team)});
  if (replayplayback == 0) evteamadd(team, te_breakaways, 1);
}

// ---- a loose puck ----------------------------------------------------------------------

void evloosepuck() { post(15, {intensity()}); }

void evdumploose(actor *player_, int32_t area) {
  if (player_ == nullptr) return;
  const int32_t team = teamof(player_);
  // The engine's areas by meaning: 0 elsewhere, 1 the neutral zone, 2 a corner.
  constexpr std::array<int32_t, 3> areacodes = {5, 1, 3};
  if (area == 3)
    post(18, {teamsample(team), intensity(), 64, player(player_)});
  else if (area >= 0 && area <= 2)
    post(14, {player(player_), intensity(), areacodes[size_t(area)], teamsample(team)});
  if (teams[0].onice < teams[1].onice) evhookdo.crowdcue(team == 1 ? 1 : 8);
  swingadd(sw_dumpin, team);
}

void evclearloose(actor *player_, int32_t kind) {
  if (player_ == nullptr) return;
  const int32_t team = teamof(player_);
  if (kind == 0x8001)
    post(18, {teamsample(team), intensity(), 32, player(player_)});
  else
    post(13, {player(player_), intensity(), 3, teamsample(team)});
  swingadd(sw_clear, team);
}

void evnoopai(actor *) {}
