// Fuzz target: the match event hooks over an arbitrary statistics area.  The
// input's first bytes become the match statistics area (saved games carry
// it: the summary's count, the lines and the users may hold anything); the
// rest is a script of hook calls with actors, roster slots, touchers,
// places, clock and flags taken from it.  Whatever the area holds, the hooks
// write nothing of the game-data block outside it.
#include <cstring>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "events/evhooks.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "evfuzz.h"
#include "fuzzmain.h"
#include "mem.h"
#include "matchworld.h"

void fuzzsetup() { evfuzz::setup(); }

std::vector<fuzzbytes> fuzzseeds() { return evfuzz::seeds(64, 37); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 16 || size > (1 << 16)) return 0;
  evfuzz::reader next(data, size);
  evfuzz::world(next);
  std::vector<uint8_t> before(gamedata.begin(), gamedata.end());
  evmatchreset();
  const int32_t steps = 8 + next() % 24;
  for (int32_t step = 0; step < steps; step++) {
    const int32_t op = next();
    actor *a = &actors[size_t(next() % playercount)];
    evfuzz::stepstate(next);
    switch (op % 16) {
      case 0: evshot(a); break;
      case 1: evshotcount(a); break;
      case 2: evshotresult(a, next() & 1); break;
      case 3: evgoal(next() & 1, next() & 1); break;
      case 4: evgoalnocredit(next() % 3 - 1); break;
      case 5: evgoalsignal(); break;
      case 6: evgoalreview(); break;
      case 7: evgoaldisallowed(next() % 5 - 1); break;
      case 8: evpostshot(); break;
      case 9: evdeflection(a); break;
      case 10: evpuckoutcome(a, next() % 5 - 1); break;
      case 11: tracksituation(); break;
      case 12:
        tallyattacktime();
        tallyleadtime();
        break;
      case 13: addsummaryentry(next(), next() % 3, next(), next(), next(), next()); break;
      case 14: addpenaltyentry(next(), next() % 3, next(), next() % 40, next()); break;
      default: addperiodentry(next(), next()); break;
    }
    fuzzcheck(goaliesaves(next() % 3, next() % 24 - 2) >= 0);
  }
  replayplayback = 0;
  evfuzz::checkoutside(before);
  return 0;
}
