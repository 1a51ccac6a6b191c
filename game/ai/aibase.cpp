// The conventions every behaviour handler of the match AI keeps.
#include "ai/aibase.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/setpieces.h"
#include "engine/animctl.h"
#include "engine/animevt.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/idleanim.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "pending.h"

namespace {

void enginepassdecision(actor *carrier) { passdecision(carrier); }

animstate *engineplayfigureanim(actor *a, int32_t row, int32_t extraflags, float speed, int32_t startframe,
                                int32_t lock, int32_t nocrossfade) {
  return playfigureanim(a, row, extraflags, speed, startframe, lock, nocrossfade);
}

int16_t enginestartcheck(actor *a, checkrequest *request, int32_t action) { return startcheck(a, request, action); }

// Filled by position, so the order must match the members of aiservices.
constexpr aiservices engineservices = {
    skatetotarget, enginestartcheck, engineplayfigureanim, takepuck, gamerand, positionidleanim, setfacing,
    enginepassdecision,
};

}  // namespace

// A writable copy: entries can be replaced one by one, and resetaiservices restores them all.
aiservices aisvc = engineservices;

void resetaiservices() { aisvc = engineservices; }

// ---- availability -----------------------------------------------------------------

bool isheld(const actor *a) { return a != nullptr && (animlocked(a) || held(a)); }

bool onice(const actor *a) {
  return a != nullptr && a->active != 0 && (a->flags2 & (af2_outofplay | af2_infight)) == 0 && !goalbusy(a);
}

// Not simply the opposite of isheld: for a null actor both return false.
bool canplay(const actor *a) { return onice(a) && !animlocked(a) && !held(a); }

// ---- who has the puck -------------------------------------------------------------

int32_t clearingshotteam() {
  if (puckactor->holder >= 0 || shotphase != sp_clearance) return -1;
  actor *s = playerat(shotshooter);
  return s != nullptr ? teamof(s) : -1;
}

// Does not look at the holder, so a pass can count as pending while the puck is still held;
// callers that need a loose puck test that themselves.
int32_t pendingpassteam() {
  const passrequest &p = passreq();
  if ((p.state & ps_armed) == 0 || p.receiver < 0) return -1;
  actor *r = playerat(p.receiver);
  return r != nullptr ? teamof(r) : -1;
}

bool puckunclaimed() { return puckactor->holder < 0 && clearingshotteam() < 0 && pendingpassteam() < 0; }

bool teamhaspuck(const actor *a) {
  int32_t h = puckactor->holder;
  // The referee's puck counts for both teams here, so this must come before the player lookup.
  if (h == refindex) return true;
  if (actor *p = playerat(h)) return !opponents(a, p);
  if (h >= 0) return false;
  // The -1 for no team never matches, since teamof gives only 0 or 1.
  return clearingshotteam() == teamof(a) || pendingpassteam() == teamof(a);
}

bool opponenthaspuck(const actor *a) {
  actor *p = playerat(puckactor->holder);
  return p != nullptr && opponents(a, p);
}

bool teamholdspuck(int32_t team) {
  int32_t h = puckactor->holder;
  if (h < 0) return false;
  return (h < 6 ? 0 : 1) == (team & 1);
}

bool teampossession(int32_t team) {
  if (teamholdspuck(team)) return true;
  // Without this, a pass armed for this team would count even while the other side holds the puck.
  if (puckactor->holder >= 0) return false;
  return clearingshotteam() == (team & 1) || pendingpassteam() == (team & 1);
}

// ---- guards and timers -----------------------------------------------------------

int32_t skaterguards(actor *a) {
  // The order matters: statebasics runs only for an unlocked actor. The early returns leave the
  // entry mark set, so the timers are cleared on the first tick that gets past them.
  if (animlocked(a)) return 1;
  if (playstopped()) {
    statebasics(a);
    return 1;
  }
  if (ishuman(a)) return 1;
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    aiof(a).decisiontimer = 0;
    aiof(a).positiontimer = 0;
  }
  return 0;
}

// A timer at exactly 0 does not fire yet. With timer 4, rate 2 and 3 elapsed ticks it falls to -2
// and is reloaded: rating 10 gives 6, or 3 when halved. The overshoot is dropped, not carried into
// the new period.
int32_t steptimer(actor *a, int32_t *timer, int32_t rate, int32_t rating, int32_t halve) {
  *timer -= rate * aim.aiticks;
  if (*timer >= 0) return 0;
  int32_t reload = 16 - getrating(a, rating);
  if (halve && skilllevel() == 3) reload /= 2;
  *timer = reload;
  return 1;
}
