// Fuzz target: the penalty, stoppage, clock and period hooks over an
// arbitrary statistics area.  The input's first bytes become the match
// statistics area (saved games carry it: the summary's count, the lines and
// the users may hold anything); the rest is a script of hook calls with
// actors, roster slots, teams, seconds, clock and flags taken from it.
// Whatever the area holds, the hooks write nothing of the game-data block
// outside it.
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
#include "events/rinkspeech.h"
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
  const uint32_t options = optionsword();
  evmatchreset();
  const int32_t steps = 8 + next() % 24;
  for (int32_t step = 0; step < steps; step++) {
    const int32_t op = next();
    actor *a = &actors[size_t(next() % playercount)];
    evfuzz::stepstate(next);
    gdput32(gd_options, uint32_t(next()) << 20 | uint32_t(next() & 3));
    const int32_t team = next() % 4 - 1;
    const int32_t slot = next() % 24 - 2;
    actor *other = next() % 3 == 0 ? nullptr : &actors[size_t(next() % playercount)];
    switch (op % 24) {
      case 0: evwhistle(a, next() % 14); break;
      case 1: evdelayedwhistle(next() % 40); break;
      case 2: evpenaltycrowd(a, next() % 45, next() & 1); break;
      case 3: evdelayedpenalty(next() % 6 - 1, a, other); break;
      case 4: evpenaltyassessed(slot, next() % 24 - 2); break;
      case 5: evrepeatoffender(slot, next() % 24 - 2, team); break;
      case 6: evpenalty(slot, team, next() % 45 - 2, next() & 1); break;
      case 7: logpenalty(slot, team, next() % 60 - 2, next() % 24); break;
      case 8: evpenaltytime(team, slot, next() % 140 - 4); break;
      case 9: evmanpower(next() % 44 - 2, slot, team, next() % 4 - 1, next() & 1, next() & 1); break;
      case 10: countshorthanded(team); break;
      case 11: evpowerplay(); break;
      case 12: evlinerule(a); break;
      case 13: evpenaltyshot(next() % 18 - 2, next() % 18 - 2); break;
      case 14:
        evpenaltyended(slot, team);
        evpenaltycontinues(slot, team);
        evpenaltyreleased(slot, team);
        break;
      case 15:
        pbpsummarythreshold = next() * 8;
        pbptimecallthreshold = next() * 8;
        evclocksecond(mstate.period, mstate.secondsleft);
        break;
      case 16: evclockwarning(mstate.period, next() % 130 - 4); break;
      case 17: evperiodstart(next() % 8 - 1); break;
      case 18: evperiodend(next() % 8 - 1); break;
      case 19: evgameendwin(); break;
      case 20: evgameendtie(); break;
      case 21: evbroadcastopen(); break;
      case 22: evstartinggoalies(); break;
      default: pbpsummarytimes(); break;
    }
  }
  replayplayback = 0;
  gdput32(gd_options, options);
  evfuzz::checkoutside(before);
  return 0;
}
