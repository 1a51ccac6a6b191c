// The matchup and loading screen.
#include "frontend/matchup.h"

#include "pending.h"

void matchupfree() {
  PENDING("the matchup screen");
}
