// Skill bands: how the difficulty level reaches the AI as one number per
// actor, and the speeds that follow from it.
#include "ai/skillbands.h"

#include <algorithm>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/ratings.h"
#include "engine/staterng.h"

int32_t skillbandfor(int32_t level, bool humansversusai, int32_t bonus) {
  bonus = std::max(bonus, 0);
  switch (level & 3) {
    case 0: return humansversusai ? 2 : std::min(bonus, 3);
    case 1: return humansversusai ? 2 : std::min(bonus + 1, 3);
    case 2: return humansversusai ? 1 : std::min(bonus + 2, 3);
    default: return humansversusai ? 1 : 3;
  }
}

int32_t actorskillband(const actor *a) {
  int32_t side = sideof(a);
  // Humans against the computer: a human plays for this team and none for the other.
  bool humansversusai = computerteam(side) == 0 && computerteam(side ^ 1) != 0;
  return skillbandfor(skilllevel(), humansversusai, handicapbonus(side));
}

float aispeedfactor(const actor *a) {
  float k = float(actorskillband(a) + 1) * 0.33f;
  return k * (1.0f + float(getmodelrating(a, 1)) / 100.0f) + 1.6f;
}

float aimaxspeed(const actor *a) {
  int32_t band = actorskillband(a);
  if (band == 2) return 30.0f;
  if (band >= 3) return float(getrating(a, 1)) / 4.0f + 34.0f;
  return float(21 + 4 * band);
}

int32_t hasscorer(const actor *a) {
  int32_t other = sideof(a) ^ 1;
  for (int32_t i = 0; i < playercount; i++) {
    const actor &p = actors[size_t(i)];
    if (sideof(&p) == other && currentstate(&p) == bs_score) return 1;
  }
  return 0;
}

uint32_t &defendedendflags(const actor *a) {
  // A team attacking +z defends the end at negative z (index 0).
  return aim.goalieflags[attackspositive(a) ? 0 : 1];
}
