// The crowd's reaction cues, position cues and ambience.
#include "events/crowdcue.h"

#include <cmath>
#include <cstdlib>

#include "data/crand.h"
#include "debug.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "events/gsndcrowd.h"
#include "timer.h"

// Turns moments of the match into crowd sound. The position functions only choose a cue number;
// crowdcue looks it up in the table, raises the crowd event, plays the sample and prints the text.
// crowddistancecue and crowdambience are called repeatedly and limit themselves through
// crowdhooks, which crowdcuereset clears for a new match.
int32_t crowdcuedebuglevel = 0;
crowdhookstate crowdhooks = {0, 0, 0};

namespace {

constexpr int8_t cheers = 14;  // the crowd reactions
constexpr int8_t gasps = 10;

}  // namespace

// The row number is the cue number, so rows must not be moved. A -1 or null skips that part: cue 3
// raises event 4 without a sample, cue 18 plays a sample without an event.
const crowdcuerow crowdcuetable[crowdcuecount] = {
    {-1, -1, -1, nullptr},
    {2, cheers, 7, "SFX:  Boo\n"},
    {2, cheers, 7, "SFX:  Boo\n"},
    {4, -1, -1, nullptr},
    {0, gasps, 0, "SFX:  Oh1\n"},
    {1, gasps, 1, "SFX:  Oh2\n"},
    {5, -1, -1, nullptr},
    {6, -1, -1, nullptr},
    {7, cheers, 8, "SFX:  Cheer1\n"},
    {8, cheers, 10, "SFX:  Cheer3\n"},
    {9, cheers, 12, "SFX:  Cheer5\n"},
    {10, cheers, 12, "SFX:  Cheer5\n"},
    {11, cheers, 12, "SFX:  Cheer5\n"},
    {3, -1, -1, nullptr},
    {13, -1, -1, nullptr},
    {14, -1, -1, nullptr},
    {12, -1, -1, nullptr},
    {9, -1, -1, nullptr},
    {-1, cheers, 8, nullptr},
};

namespace {

constexpr int32_t homegoalcue = 11;
constexpr int32_t drawncue = 18;
constexpr int32_t homegoalpitches[3] = {66, 68, 70};
constexpr int32_t frozenpuck = bs_pcupcontrol;
constexpr int32_t chantgroup = 27;
constexpr int32_t chantcue = 14;
constexpr int32_t chantgap = 1250;       // ticks
constexpr int32_t closingseconds = 90;
constexpr int32_t deepzone = 960;        // past the blue line
constexpr int32_t slotwidth = 576;       // either side of the centre line across
constexpr int32_t cuegap = 100;          // 120 Hz ticks between distance cues
constexpr int32_t distancestep = 144;
// Ascending, and paired by index with distancecues: the first band that exceeds the distance
// decides.
constexpr int32_t distancebands[5] = {1440, 2160, 2736, 3360, 4080};
constexpr int32_t distancecues[5] = {10, 9, 8, 7, 6};

// The actor's position along the rink, counted toward his attacking end.
float alongattack(const actor *a) { return (a->flags & af_attackplus) != 0 ? a->fz : -a->fz; }
float speedalongattack(const actor *a) { return (a->flags & af_attackplus) != 0 ? a->fvz : -a->fvz; }

bool puckfrozen() { return currentstate(puckactor) == frozenpuck; }

bool evendraw() { return crand() % 2 == 0; }

// A voice counts if it has a handle, plays from this bank slot and has not finished. A negative
// slot, for a bank not found, is never sounding.
bool slotsounding(int32_t slot) {
  if (slot < 0 || gsndvoices == nullptr) return false;
  for (int32_t n = 0; n < gsndvoicecount; n++)
    if (gsndvoices[n].handle != -1 && gsndvoices[n].slot == slot && !gsndvoicefinished(gsndvoices[n])) return true;
  return false;
}

}  // namespace

void crowdcuereset() { crowdhooks = {0, 0, 0}; }

void crowdcue(int32_t cue) {
  if (cue < 1 || cue >= crowdcuecount) return;
  const crowdcuerow &row = crowdcuetable[cue];
  if (row.event >= 0) GSNDcrowdevent(row.event);
  if (row.group >= 0) {
    const int32_t slot = GSNDfindbank(row.group);
    if (cue == drawncue) {
      // Draws one of sounds 8 to 12. The draw is made even without a bank, so the number of random
      // draws does not depend on what is loaded.
      const int32_t sound = row.sound + crand() % 5;
      if (slot >= 0) GSNDplay(slot, sound);
    } else if (slot >= 0) {
      GSNDplay(slot, row.sound);
    }
    if (cue == homegoalcue) {
      // The home goal adds three pitched samples to the plain one, each drawn from sounds 11 and
      // 12.
      for (int32_t pitch : homegoalpitches) {
        const int32_t sound = evendraw() ? 11 : 12;
        if (slot >= 0) GSNDplaypitch(slot, sound, pitch);
      }
    }
  }
  if (row.text != nullptr) debugprintf(&crowdcuedebuglevel, 1, "%s", row.text);
}

void crowdreceivecue(actor *player) {
  if (player == nullptr || puckfrozen()) return;
  // Measured toward the end he attacks, so one set of tests serves both teams. If the blue line
  // were at 1000, -1200 would give cue 6, 500 cue 7 and 1500 cue 8; from 1960 to the goal line it
  // is 10 within 576 of the centre and 9 outside.
  const float a = alongattack(player);
  const float blue = rink.blueline;
  if (a < -blue) {
    crowdcue(6);
  } else if (a < blue) {
    crowdcue(7);
  } else if (a > rink.goalline || a < blue + deepzone) {
    crowdcue(8);
  } else {
    crowdcue(std::fabs(player->fx) <= slotwidth ? 10 : 9);
  }
}

void crowdhitcue(actor *player) {
  if (player == nullptr || puckfrozen()) return;
  // Must come before the team test, which would otherwise sort a referee by his team number.
  if (isreferee(player)) {
    crowdcue(10);
  } else if (player->ownteam == 0) {
    crowdcue(4);
  } else {
    crowdcue(alongattack(player) > rink.blueline ? 10 : 9);
  }
}

void crowddistancecue() {
  actor *holder = puckholder();
  if (holder == nullptr || playstopped() || (holder->flags & af_puck) == 0) return;
  // A holder moving away from the net is ignored; one standing still passes.
  if (speedalongattack(holder) < 0.0f) return;
  const int32_t now = getticks();
  if (tickdiff(now, crowdhooks.lastcuetime) < cuegap) return;
  const float netz = (holder->flags & af_attackplus) != 0 ? rink.goalline : -rink.goalline;
  const float dz = netz - holder->fz;
  const int32_t d = static_cast<int32_t>(std::sqrt(holder->fx * holder->fx + dz * dz));
  // Both gates, 100 ticks and 144 units, compare with the last accepted reading, so slow
  // approaches add up until they count.
  if (std::abs(d - crowdhooks.lastdistance) < distancestep) return;
  // Stored even when the distance is 4080 or more and no cue follows. A distance of 2000 falls in
  // the second band and gives cue 9.
  crowdhooks.lastdistance = d;
  crowdhooks.lastcuetime = now;
  for (int32_t n = 0; n < 5; n++) {
    if (d < distancebands[n]) {
      crowdcue(distancecues[n]);
      return;
    }
  }
}

void crowdambience(actor *carrier) {
  if (crand() % 500 == 0) playsfxrandom(49);
  if (carrier == nullptr || playstopped() || faceoffpending() != 0 || indrill()) return;
  const matchteam &home = teams[0], &away = teams[1];
  // Periods count from 0: overtime, the last 90 seconds of the third period with the home team one
  // goal behind, or unequal numbers on the ice.
  const bool chanttime = mstate.period == 3 ||
                         (mstate.period == 2 && away.goals == home.goals + 1 && mstate.secondsleft < closingseconds) ||
                         home.onice != away.onice;
  if (chanttime) {
    const int32_t slot = GSNDfindbank(chantgroup);
    if (!slotsounding(slot) && crowdhooks.chantcountdown <= 0) {
      // Set even when the bank is missing, so cue 14 is also held to one in 1250 calls.
      crowdhooks.chantcountdown = chantgap;
      if (slot >= 0) GSNDplay(slot, 0);
      crowdcue(chantcue);
    }
  }
  // Counts down outside chant time too, so after a long quiet spell the next chant can start at
  // once.
  crowdhooks.chantcountdown--;
  const int32_t b = possession.counter;
  const float past = alongattack(carrier) - rink.blueline;
  if (carrier->ownteam == 0) {
    // The beats are tested independently and several can pass together. For the home carrier this
    // one comes at 50, 150, 250 and so on, the next at 500, 1000, the third at 60, 135, 210, and
    // the last at 200, 300, whatever his position.
    if (b >= 50 && (b - 50) % 100 == 0 && past > 192) playsfxrandom(home.onice >= away.onice ? 57 : 50);
    if (b >= 300 && b % 500 == 0 && past > 192) {
      if (home.onice <= away.onice)
        playsfxrandom(evendraw() ? 53 : 52);
      else
        crowdcue(3);
    }
    if (b >= 50 && (b - 60) % 75 == 0 && past > deepzone) {
      if (home.onice <= away.onice)
        playsfxrandom(56);
      else
        crowdcue(3);
    }
    if (b >= 200 && (b - 200) % 100 == 0) playsfxrandom(51);
  } else {
    if (b >= 200 && (b - 200) % 200 == 0) playsfxrandom(evendraw() ? 50 : 57);
    if (b >= 50 && (b - 50) % 50 == 0 && past > 2400) playsfxrandom(54);
  }
}
