// The breakaway: the test, the plans against the goalie and their steps.
#include "ai/breakaway.h"

#include <algorithm>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/moveorder.h"
#include "ai/moves.h"
#include "ai/playutil.h"
#include "ai/setpieces.h"
#include "ai/shots.h"
#include "ai/skaters.h"
#include "engine/actors.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/staterng.h"

using namespace playutil;

namespace {

// The approach's side: the shooting side, in the attack frame.
int32_t sidesign(const actor *a) { return a->attr[13] != 0 ? 1 : -1; }

void sendapproach(actor *a, int32_t x, int32_t speedclass) {
  movegoal o;
  initmoveorder(a, &o);
  o.point = {attackx(a, x), attackz(a, rink.goalline)};
  o.speedclass = uint8_t(speedclass);
  issuemoveorder(a, &o);
}

void shootnow(actor *a) {
  if (!held(a)) requestshot(a, 0, 192, 8);
}

}  // namespace

int32_t isbreakaway(actor *a) {
  actor *l = playerat(aim.lastman[size_t(teamof(a) ^ 1)]);
  actor *n = attackednet(a);
  int32_t b = rink.blueline, g = rink.goalline;
  int32_t z = attackz(a, a->z);
  if (iabs(puckactor->z) > b && z < b + (g - b) / 2 && l != nullptr)
    return z > attackz(a, l->z) + 288 && playerdist(a, n) < playerdist(l, n) ? 1 : 0;
  return l == nullptr || l->homeposition == 0 ? 1 : 0;
}

int32_t checkbreakaway() {
  setbreakawayword(0);
  actor *h = playerat(puckactor->holder);
  // No breakaway is announced while a penalty shot runs: that attempt is its own.
  if (h != nullptr && !playstopped() && mstate.penaltyshot == 0) setbreakawayword(isbreakaway(h));
  return breakawayword();
}

void startbreakaway(actor *a) {
  actor *k = goalieinnet(teamof(a) ^ 1);
  if (k == nullptr) {
    aim.breakawayplan = 41;
  } else if (aim.breakawayplan != 41) {
    if (indrill())
      for (int32_t n : {0, 4, 5}) a->attr[size_t(n)] = std::max<uint8_t>(a->attr[size_t(n)], 40);
    int32_t r = airand(100);
    aim.breakawayplan = int16_t(r < 30 ? 10 : r < 60 ? 20 : r < 80 ? 30 : r < 90 ? (getrating(a, 4) >= 9 ? 40 : 10) : 50);
  }
  int32_t x = 0, trigger = 0;
  switch (aim.breakawayplan) {
    case 10: x = 120, trigger = 1200 + airand(5); break;
    case 20: x = 0, trigger = 720 + airand(10); break;
    case 30: x = 384, trigger = 960 + airand(10); break;
    case 50: x = 240, trigger = 240 + airand(5); break;
    case 40: x = 480, trigger = 1200 + airand(20); break;
    default: x = 0, trigger = 1200 + airand(20); break;  // 41: straight at the empty net
  }
  aim.breakawayoffset = int16_t(sidesign(a) * x);
  aim.breakawaytrigger = trigger;
  sendapproach(a, aim.breakawayoffset, speedclassfor(a));
}

void breakawaystep(actor *a) {
  actor *k = goalieinnet(teamof(a) ^ 1);
  int32_t g = rink.goalline;
  int32_t zk = k != nullptr ? attackz(a, k->z) : g;
  int32_t zc = attackz(a, a->z + a->vz / 16384);
  int32_t plan = aim.breakawayplan;
  // Past the goalie (or at the goal line) with the net poorly covered: shoot now.
  // The net's opening runs from 0 (covered) to 100 (empty), so poorly covered is above 50.
  if ((teamaiof(teamof(a) ^ 1).netopening > 50 || plan > 69) && (zk < zc || g - zc <= 240) && plan < 70) {
    setbreakawayword(1);
    shootnow(a);
    return;
  }
  int32_t trigger = aim.breakawaytrigger;
  auto within = [&](int32_t distance) { return zk - distance < zc; };
  auto countdown = [&]() {
    aim.breakawaycountdown = int16_t(aim.breakawaycountdown - aim.aiticks);
    return aim.breakawaycountdown <= 0;
  };
  switch (plan) {
    case 10:
      if (!within(trigger)) break;
      aim.breakawayoffset = int16_t(-sidesign(a) * 960);
      sendapproach(a, aim.breakawayoffset, speedclassfor(a));
      aim.breakawayplan = 11;
      aim.breakawaycountdown = 8;
      break;
    case 11:
      if (!countdown()) break;
      aim.breakawayoffset = int16_t(-aim.breakawayoffset);
      sendapproach(a, aim.breakawayoffset, 3);
      aim.breakawayplan = 12;
      aim.breakawaycountdown = 12;
      break;
    case 12:
      if (countdown()) shootnow(a);
      break;
    case 20:
      if (!within(trigger) || k == nullptr) break;
      aim.breakawaygoaliex = k->x;
      aim.breakawayplan = 21;
      break;
    case 21:
      if (k == nullptr) break;
      if (a->x > aim.breakawaygoaliex ? k->x - aim.breakawaygoaliex > 96 : aim.breakawaygoaliex - k->x > 96)
        shootnow(a);
      // A goalie who holds his ground out of his net is never passed by a
      // carrier coming straight at him: within 240 of him the carrier shoots
      // rather than skate into him and lose the puck.
      else if (within(240))
        shootnow(a);
      break;
    case 30:
      if (!within(trigger)) break;
      if (!held(a) && movechoose(a, 0, 1, 63) == 0)
        aim.breakawayplan = 0;
      else
        aim.breakawayplan = 50;
      break;
    case 40:
      if (!within(trigger + 480)) break;
      if (airand(2) == 0 && !held(a)) {
        requestshot(a, 0, 192, 8);
        shotrequestopen(a);
      }
      aim.breakawayplan = 41;
      break;
    case 41:
      if (within(trigger)) shootnow(a);
      break;
    case 50:
      if (!within(trigger + 480) || k == nullptr) break;
      turntoactor(a, k);
      aim.breakawayplan = 51;
      break;
    case 51:
      if (within(trigger)) shootnow(a);
      break;
    default: break;
  }
}
