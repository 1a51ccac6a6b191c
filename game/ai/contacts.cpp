// Puck contact: who touches the loose puck this tick and what comes of it.
#include "ai/contacts.h"

#include <algorithm>
#include <cmath>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/faceoffs.h"
#include "ai/playutil.h"
#include "ai/requests.h"
#include "ai/shots.h"
#include "ai/skillbands.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/puck.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"

using namespace playutil;

contacttable contacts;

const std::array<int16_t, 8> reachrows0 = {256, 256, 265, 263, 0, 262, 264, 256};
const std::array<int16_t, 8> reachrows1 = {256, 256, 264, 262, 0, 263, 265, 256};

// A crouched goalie, in rink units: across (+ to his right), up, forward.
const std::array<bodypoint, 15> goaliebodydefaults = {{
    {60.0f, 90.0f, 40.0f},    // 0 right wrist
    {-60.0f, 90.0f, 40.0f},   // 1 left wrist
    {30.0f, 0.0f, 60.0f},     // 2 stick heel
    {75.0f, 0.0f, 60.0f},     // 3 stick blade
    {-30.0f, 45.0f, 20.0f},   // 4 left knee
    {-36.0f, 20.0f, 10.0f},   // 5 left pad
    {30.0f, 45.0f, 20.0f},    // 6 right knee
    {36.0f, 20.0f, 10.0f},    // 7 right pad
    {0.0f, 90.0f, 0.0f},      // 8 pelvis
    {0.0f, 130.0f, -5.0f},    // 9 back
    {0.0f, 200.0f, 10.0f},    // 10 head
    {-40.0f, 5.0f, 5.0f},     // 11 left skate
    {40.0f, 5.0f, 5.0f},      // 12 right skate
    {-50.0f, 160.0f, 0.0f},   // 13 left shoulder
    {50.0f, 160.0f, 0.0f},    // 14 right shoulder
}};
std::array<bodypoint, 15> goaliebodypoints = goaliebodydefaults;

namespace {

// The motion record's hold bit (no puck contact while set) and its catch bits.
constexpr uint32_t mr_hold = mf_passed;
constexpr uint32_t mr_catch = mf_catch | mf_puckinglove;
constexpr int32_t contactheight = 337;
constexpr int32_t reachgap = 29970;  // clock units between two reaches

bool puckloose() { return puckactor->holder < 0; }
bool lefthand(const actor *a) { return a->attr[13] != 0; }
int32_t sideof12(const actor *a) { return a->index < 6 ? 0 : 1; }

// Both 16-bit angles as -0x8000..0x7FFF.
int32_t angleof(float dx, float dz) { return fixatan2(roundint(dx * 256.0f), roundint(dz * 256.0f)); }

// The octant 0..7 of the direction from the facing (rounded to the nearest eighth).
uint8_t octantfrom(int32_t direction, int32_t facing) {
  int32_t d = int32_t(uint16_t(uint32_t(direction - facing)));
  return uint8_t(((d >> 13) + ((d >> 12) & 1)) & 7);
}

// The world position of a body point of the goalie (point 3 reaches past the
// heel to twice its distance).
void bodypointpos(const actor *g, int32_t i, float *out) {
  bodypoint p = goaliebodypoints[size_t(i)];
  if (i == 3) {
    const bodypoint &h = goaliebodypoints[2];
    for (int32_t k = 0; k < 3; k++) p[size_t(k)] = h[size_t(k)] + 2.0f * (p[size_t(k)] - h[size_t(k)]);
  }
  float s = sin16(g->facing), c = cos16(g->facing);
  out[0] = g->fx + p[0] * c + p[2] * s;
  out[1] = g->fy + p[1];
  out[2] = g->fz + p[2] * c - p[0] * s;
}

// The distance from the point to the segment a..a+m and the segment's nearest point.
float segmentdistance(const float *point, const float *a, const float *m, float *nearest) {
  float mm = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
  float t = 0.0f;
  if (mm > 0.0f) {
    t = ((point[0] - a[0]) * m[0] + (point[1] - a[1]) * m[1] + (point[2] - a[2]) * m[2]) / mm;
    t = std::clamp(t, 0.0f, 1.0f);
  }
  for (int32_t k = 0; k < 3; k++) nearest[k] = a[k] + m[k] * t;
  float dx = point[0] - nearest[0], dy = point[1] - nearest[1], dz = point[2] - nearest[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void movepuckto(const float *p) {
  actor *puck = puckactor;
  puck->fx = p[0];
  puck->fy = p[1];
  puck->fz = p[2];
  syncactorpos(puck);
}

animstate *headanim(const actor *a) { return a->index < animatedcount && animslots[a->index] >= 0 ? animat(animslots[a->index]) : nullptr; }

// The current row is a puck-play row of group 9 or 6 whose animation entry
// carries any of the bits.
bool puckplayrow(const actor *a, uint8_t bits) {
  const animstate *h = headanim(a);
  if (h == nullptr || h->entry == nullptr) return false;
  int32_t set = h->row >> 8;
  return (set == 9 || set == 6) && (animentryflags(h->entry) & bits) != 0;
}

// The head animation of kind 20 (the save rows), null for any other.
animstate *saveanim(const actor *a) {
  animstate *h = headanim(a);
  return h != nullptr && h->entry != nullptr && animentryaction(h->entry) == 20 ? h : nullptr;
}

// The situation word of the end the goalie defends.
uint32_t ownend(const actor *g) { return defendedendflags(g); }

bool shotpending() { return (shotflags & sf_setup) != 0; }
bool clearingshot() { return shotphase == st_clearing; }

// The engine's steps after a goalie stops the puck: the shot counts as saved,
// then the stop is a contact of the point's type (the glove catches it).
void goaliesavestep(actor *) { shotresult(0); }
void goaliepossession(actor *goalie, int32_t point) { puckcontactresult(puckactor, goalie, point); }

// The engine's tip, knock and skate touch of a contact.
void tippuck(actor *player, actor *puck) { deflecttonet(player, puck); }
void knockpuck(actor *player, actor *puck, int32_t type) { puckcontactresult(puck, player, type); }
void skatetouch(actor *player, actor *puck) { puckcontactresult(puck, player, 11 + (lefthand(player) ? 1 : 0)); }

// 1 while the player's current action is a block: a block request with its row playing.
bool blocking(const actor *a) {
  if (requestkind(a) != ak_block) return false;
  int32_t row = currentrowof(a);
  return row >= 1056 && row <= 1058;
}

contactrecord *newrecord(actor *player) {
  if (contacts.count >= int32_t(contacts.records.size())) return nullptr;
  contactrecord &r = contacts.records[size_t(contacts.count++)];
  r = contactrecord{};
  r.player = player->index;
  if (sideof12(player) == 0)
    contacts.home++;
  else
    contacts.away++;
  return &r;
}

void goaliecontact(actor *g) {
  if (currentstate(g) == bs_bench) return;
  bool may = true;
  if (puckloose() && mstate.lasttoucher == g->index) {
    if (g->countdown == 0) {
      if (puckplayrow(g, 0x03)) {
        may = false;
      } else {
        g->countdown = 0;
        g->countdown8 = 0;
      }
    }
  } else {
    g->countdown = 0;
    g->countdown8 = 0;
  }
  if (!may || g->countdown != 0 || g->countdown8 != 0 || !puckloose()) return;
  int32_t point = trypickup(g);
  if (point < 0) return;
  if (shotpending() && !clearingshot()) clearshot();
  goaliesavestep(g);
  goaliepossession(g, point);
}

}  // namespace

int32_t speedband(float speed) { return (speed > 25.0f ? 1 : 0) + (speed > 50.0f ? 1 : 0) + (speed > 90.0f ? 1 : 0); }

void puckcontact() {
  actor *puck = puckactor;
  // Contacts run while play is live and the faceoff has been decided (or in
  // a drill), and the puck is low enough.
  if ((playstopped() || !contactenabled()) && !indrill()) return;
  if (puck->fy >= float(contactheight)) return;
  contacts.count = contacts.home = contacts.away = 0;
  for (int32_t i = 0; i < playercount; i++) {
    actor *a = &actors[size_t(i)];
    if (a->active == 0) continue;
    uint8_t st = currentstate(a);
    if (st == bs_fight || st == bs_fightwatch) continue;
    if (!ishuman(a) && st == bs_whistle) continue;
    if (mstate.puckinnet != -1 && iabs(a->z) > rink.goalline) continue;
    if (a->position == 0) {
      goaliecontact(a);
      continue;
    }
    if (!contacteligible(a)) continue;
    float dx = std::fabs(puck->fx - a->fx), dz = std::fabs(puck->fz - a->fz);
    if (dx < 288.0f && dz < 288.0f) {
      objectiveflags(a) |= of_deflectready;
      if (puckloose()) contactbuild(a);
    } else if (dx < 384.0f && dz < 384.0f) {
      objectiveflags(a) |= of_deflectready;
      if (puckloose()) reachanim(a);
    }
  }
}

bool contacteligible(const actor *player) {
  return player->countdown == 0 && player->countdown8 == 0 && (actormotion(player).flags & mr_hold) == 0 &&
         !holdspuck(player);
}

uint8_t contactsituation(const actor *player) {
  if (!puckloose()) return cs_held;
  int32_t kind = 0;
  if (passpending(&kind) != 0) {
    const passrequest &p = passreq();
    const actor *r = p.receiver >= 0 && p.receiver < playercount ? &actors[size_t(p.receiver)] : nullptr;
    if (r == player) return cs_receiver;
    // A pass to a point belongs to the passer's team.
    const actor *owner = r != nullptr ? r : (p.passer >= 0 && p.passer < playercount ? &actors[size_t(p.passer)] : nullptr);
    if (owner == nullptr) return cs_free;
    return sideof12(owner) == sideof12(player) ? cs_receivermate : cs_interceptor;
  }
  if (!shotpending() || clearingshot()) return cs_free;
  int32_t s = shotshooter;
  if (s < 0 || s >= playercount) return cs_noshooter;
  return sideof12(&actors[size_t(s)]) == sideof12(player) ? cs_shootermate : cs_shooteropp;
}

int32_t contactbuild(actor *player) {
  contactrecord *rp = newrecord(player);
  if (rp == nullptr) return 0;
  contactrecord &r = *rp;
  actor *puck = puckactor;
  float heel[3];
  figurepointpos(player, fp_stikheel, heel);
  r.blade = std::sqrt((heel[0] - puck->fx) * (heel[0] - puck->fx) + (heel[1] - puck->fy) * (heel[1] - puck->fy) +
                      (heel[2] - puck->fz) * (heel[2] - puck->fz));
  r.contactcode = contactsituation(player);
  float dx = puck->fx - player->fx, dz = puck->fz - player->fz;
  float d = std::hypot(dx, dz);
  r.contactdist = roundint(d);
  int32_t toward = angleof(dx, dz);
  r.contactoctant = octantfrom(toward, player->facing);
  r.contactturn = int16_t(angledelta(toward, puck->heading));
  r.contactnext = roundint(std::hypot(dx + puck->fvx - player->fvx, dz + puck->fvz - player->fvz));
  if (blocking(player)) {
    blockertest(player, puck, r);
  } else {
    if (r.blade < 48.0f) r.contactflags |= cf_blade;
    if (d > 96.0f && d < 288.0f) r.contactflags |= cf_reach;
    if (d < 96.0f) r.contactflags |= cf_near;
    if (d < 80.0f) r.contactflags = cf_body;
  }
  uint8_t o = r.contactoctant;
  if ((r.contactflags & cf_reach) != 0 && ((o != 0 && o != 1 && o != 7) || puck->fy > 96.0f))
    r.contactflags &= uint8_t(~cf_reach);
  // The opposing goalie in his crease: only the blade plays the puck between the goal lines.
  if ((aisituationword(attackspositive(player) ? 1 : 0) & gf_crease) != 0 && std::fabs(puck->fz) < float(rink.goalline))
    r.contactflags &= cf_blade;
  uint8_t hand = lefthand(player) ? 1 : 0;
  r.contacttype = uint8_t((r.contactflags & cf_blade) != 0 ? hand : 2 + hand);
  if (r.contactflags == 0) return 0;
  return contactresolve(player, r);
}

int32_t contactresolve(actor *player, contactrecord &record) {
  actor *puck = puckactor;
  if (!puckloose()) return 0;
  objectiveflags(player) |= of_deflectready;
  contactchance c;
  if ((record.contactflags & cf_deflect) != 0) {
    blockdeflect(player, puck, record);
    return 0;
  }
  if ((record.contactflags & (cf_blade | cf_reach)) == 0) {
    if ((record.contactflags & cf_body) == 0) return 0;
    // The skate touch resolves the contact itself: taken or sent off.
    if (bodybounce(player, puck, record) == 0) return 0;
    return holdspuck(player) ? 1 : 0;
  }
  switch (record.contactcode) {
    case cs_receiver:
    case cs_receivermate: c = receiverchances(player, record.contactcode); break;
    case cs_interceptor:
      c = interceptchances(player);
      aim.interceptattempts++;
      break;
    case cs_free: c = speedchances(player); break;
    case cs_shootermate: c = tipchances(player); break;
    case cs_shooteropp: c = blockchances(player); break;
    default: break;
  }
  if (aisvc.gamerand(1000) < c.take) {
    // A shot that has left the stick is over once a skater takes the puck:
    // only a loose puck slowing down clears it otherwise, and a record left
    // standing would hold its shooter as if his shot were still coming.
    if ((shotflags & sf_setup) != 0 && (shotflags & sf_released) != 0) clearshot();
    aisvc.takepuck(player, 3);
    return 1;
  }
  if (aisvc.gamerand(1000) < c.touch) {
    if (record.contactcode == cs_shootermate)
      tippuck(player, puck);
    else
      knockpuck(player, puck, record.contacttype);
  }
  return 0;
}

contactchance receiverchances(actor *player, uint8_t code) {
  player->countdown8 = 2;
  if (code == cs_receiver) return {1000, 0};
  // A team-mate leaves a one-timer to its receiver.
  if ((passreq().state & ps_onetimer) != 0) return {0, 0};
  return {500, 0};
}

contactchance speedchances(actor *player) {
  static constexpr std::array<int32_t, 4> take = {1000, 850, 600, 250};
  static constexpr std::array<int32_t, 4> touch = {1000, 1000, 0, 0};
  player->countdown8 = 2;
  size_t band = size_t(speedband(puckactor->speed));
  return {take[band], touch[band]};
}

contactchance tipchances(actor *player) {
  player->countdown8 = 5;
  return {0, 1000};
}

contactchance blockchances(actor *player) {
  player->countdown8 = 5;
  return {0, 500};
}

contactchance interceptchances(actor *player) {
  player->countdown8 = 2;
  bool humans = computerteam(sideof(player)) == 0;
  bool human = ishuman(player);
  switch (skilllevel()) {
    case 0: {
      int32_t t = human ? 1000 : humans ? 500 : 0;
      return {t, t};
    }
    case 1: {
      int32_t t = human ? 500 : humans ? 250 : 100;
      return {t, t};
    }
    default: {
      const passrequest &p = passreq();
      const actor *passer = p.passer >= 0 && p.passer < playercount ? &actors[size_t(p.passer)] : nullptr;
      int32_t rating = passer != nullptr ? getmodelrating(passer, 6) : 100;
      int32_t take = (110 - rating) * 3 + 5 * std::max(p.elapsed, 0);
      if (skilllevel() == 3 && humans) take = take * 75 / 100;
      return {take, 0};
    }
  }
}

int32_t bodybounce(actor *player, actor *puck, contactrecord &) {
  if (puck->fy < 24.0f) return skatebounce(player, puck);
  int32_t back = angleof(player->fx - puck->fx, player->fz - puck->fz);
  int32_t h = 2 * back - puck->heading + 0x8000 + ((aisvc.gamerand(20) - 10) * 8192) / 45;
  puck->heading = int16_t(uint16_t(uint32_t(h)));
  puck->speed *= float(aisvc.gamerand(30)) * 0.01f + 0.2f;
  if (aisvc.gamerand(100) < 50) tumblepuck(puck);
  playsfxat(18, puck->fx, puck->fz);
  return 0;
}

int32_t skatebounce(actor *player, actor *puck) {
  if (player == refereeactor) {
    int32_t row = currentrowof(player);
    if (row != 549 && row != 545 && aisvc.gamerand(5) == 0) {
      puck->heading = int16_t(angleof(puck->fvx, puck->fvz));
      puck->speed *= 0.75f;
    }
    return 0;
  }
  skatetouch(player, puck);
  return 1;
}

void blockdeflect(actor *player, actor *puck, contactrecord &) {
  int32_t h = puck->heading + 0x8000 + ((aisvc.gamerand(90) - 45) * 8192) / 45;
  puck->heading = int16_t(uint16_t(uint32_t(h)));
  puck->speed /= float(aisvc.gamerand(4) + 4);
  evdeflection(player);
  clearshot();
  player->countdown8 = 5;
}

void blockertest(actor *player, actor *puck, contactrecord &record) {
  int32_t style = possession.blocking[size_t(player->index)];
  float dx = puck->fx - player->fx, dz = puck->fz - player->fz;
  if (style == 1) {
    if (puck->fy < 241.0f && std::hypot(dx, dz) >= 96.0f) record.contactflags |= cf_deflect;
  } else if (style >= 2) {
    // The stick line: from the player to his stick heel.
    float heel[3];
    figurepointpos(player, fp_stikheel, heel);
    float lx = heel[0] - player->fx, lz = heel[2] - player->fz;
    float ll = lx * lx + lz * lz;
    if (ll <= 0.0f) return;
    float t = (dx * lx + dz * lz) / ll;
    float across = std::fabs(dx * lz - dz * lx) / std::sqrt(ll);
    if (t >= -0.25f && t <= 1.25f && across < 72.0f && puck->fy < 145.0f) record.contactflags |= cf_deflect;
  }
}

void reachanim(actor *player) {
  const passrequest &p = passreq();
  if (p.receiver == player->index && (p.state & ps_onetimer) != 0) return;
  if (player->teamplay == 8 || player->teamplay == 5) return;
  int32_t clock = getgameclock();
  aiactor &ai = aiof(player);
  if (ai.reachtime != 0 && clock - ai.reachtime < reachgap) return;
  if (animlocked(player)) return;
  const motionrecord &m = actormotion(player);
  // The animation system takes no new row from a locked objective or a busy motion.
  if ((objectiveflags(player) & of_locked) != 0 || (m.flags & (mf_busy | mf_turn)) != 0) return;
  bool carrier = isskater(player) && holdspuck(player);
  if (!carrier && currentstate(player) != bs_prec && (objectiveflags(player) & of_deflectready) == 0) return;
  actor *puck = puckactor;
  uint8_t o = octantfrom(angleof(puck->fx - player->fx, puck->fz - player->fz), player->facing);
  int32_t row = (lefthand(player) ? reachrows1 : reachrows0)[o];
  if (row == 0) return;
  aisvc.playfigureanim(player, row, 0, 1.0f, -1, 0, 0);
  ai.reachtime = clock;
}

int32_t trypickup(actor *goalie) {
  actor *puck = puckactor;
  if (puck->fy > 672.0f || std::fabs(puck->fx - goalie->fx) > 480.0f || std::fabs(puck->fz - goalie->fz) > 480.0f)
    return -1;
  float from[3] = {puck->prevfx, puck->prevfy, puck->prevfz};
  float m[3] = {puck->fx - from[0], puck->fy - from[1], puck->fz - from[2]};
  float nearest[3];
  motionrecord &motion = actormotion(goalie);
  // The glove: the hand point on the catching side.
  int32_t glovepoint = lefthand(goalie) ? 1 : 0;
  float glove[3];
  figurepointpos(goalie, lefthand(goalie) ? fp_hand1 : fp_hand0, glove);
  float g = float(getrating(goalie, lefthand(goalie) ? 11 : 6) / 2);
  float d = segmentdistance(glove, from, m, nearest);
  if (d < g + 52.0f) {
    if (float(15 - getrating(goalie, 4)) + d < g + 52.0f) motion.flags |= mf_catch;
    movepuckto(nearest);
    animstate *s = saveanim(goalie);
    int32_t row = s != nullptr ? s->row : -1;
    if (s != nullptr && (row == 1802 || row == 1803 || row == 1804 || row == 1848 || row == 1853) &&
        (motion.flags & mr_catch) != 0)
      setanimtimescale(s, 2.0f);
    return glovepoint;
  }
  static constexpr std::array<float, 4> reachbyband = {52.0f, 60.0f, 68.0f, 76.0f};
  uint32_t end = ownend(goalie);
  bool mate = mstate.lasttoucher >= 0 && mstate.lasttoucher < playercount &&
              sideof12(&actors[size_t(mstate.lasttoucher)]) == sideof12(goalie);
  bool covering = (end & gf_cover) != 0;
  for (int32_t i = 0; i < 15; i++) {
    if (i == glovepoint) continue;
    float reach = reachbyband[size_t(std::clamp(aiskillband(goalie), 0, 3))] - 7.0f;
    if (i == 11 || i == 12) reach -= 8.0f;
    reach += float(getrating(goalie, 6));
    if (covering || mate) reach += 40.0f;
    float p[3];
    bodypointpos(goalie, i, p);
    d = segmentdistance(p, from, m, nearest);
    if (!(d < reach)) continue;
    movepuckto(nearest);
    int32_t row = currentrowof(goalie);
    if (row == 1544 || row == 1552 || row == 1860 || row == 1866 || covering) {
      grabpuck(goalie);
      setpuckreleasekind(rk_taken);
      return -1;
    }
    animstate *s = saveanim(goalie);
    if (s != nullptr) {
      if (s->frame >= animentryframes(s->entry) - 1) setanimtimescale(s, 1.0f);
      motion.driftspeed = 0.0f;
      motion.flags |= mf_driftoff;
    }
    return i;
  }
  return -1;
}
