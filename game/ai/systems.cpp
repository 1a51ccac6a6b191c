// The team's positional systems.
#include "ai/systems.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "pending.h"

int32_t teamsystem(int32_t team) {
  int32_t s = teamaiof(team).currentsystem;
  return s > sys_none && s < sys_count ? s : int32_t(sys_none);
}

int32_t systemruns(const actor *a, int32_t system) {
  if (a == nullptr || system == sys_none || teamsystem(teamof(a)) != system) return 0;
  if (a->homeposition < 1 || a->homeposition > 5) return 0;
  if ((a->flags2 & af2_outofplay) != 0 || a->active == 0) return 0;
  return 1;
}

int32_t inbreakout(const actor *a) {
  int32_t s = teamsystem(teamof(a));
  return s >= sys_breakout1 && s <= sys_breakout5 ? 1 : 0;
}

int32_t inforecheck(const actor *a) {
  int32_t s = teamsystem(teamof(a));
  return s >= sys_forecheck1 && s <= sys_forecheck5 ? 1 : 0;
}

int32_t runsystem(actor *a, movegoal *order) {
  int32_t s = teamsystem(teamof(a));
  if (s == sys_none) return 0;
  if (order == nullptr) return systemruns(a, s);
  PENDING("the team systems' targets");
  return 0;
}
