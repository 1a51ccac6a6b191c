// Fuzz target: the match event hooks over an arbitrary statistics area.  The
// input's first bytes become the match statistics area (saved games carry
// it: the summary's count, the lines and the users may hold anything); the
// rest is a script of hook calls with actors, roster slots, touchers,
// places, clock and flags taken from it.  Whatever the area holds, the hooks
// write nothing of the game-data block outside it; then an in-game page
// frame with its score strip reads the area's team counters, and its texts
// stay within their bounds.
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
#include "events/matchaudio.h"
#include "events/pbp.h"
#include "evfuzz.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/pageframe.h"
#include "fuzzmain.h"
#include "mem.h"
#include "matchworld.h"
#include "pausepage.h"

void fuzzsetup() {
  evfuzz::setup();
  // The page frame puts the match audio into its menu levels: quietly here.
  quietmatchaudio();
}

// A page frame with its score strip over the area as the hooks left it.
void fuzzpageframe() {
  FEcontrol frame{};
  fuzzcheck(pageframe(&frame, nullptr, "", 0, 0, 460, 300, 2, 1, 0, 1) == 0);
  const uint32_t text = guitag("GTX");
  for (int32_t i = 0; i < pageframeroom; i++) {
    const GUIelement &e = frame.elements[i];
    if (e.tag == text && e.txt.text != nullptr) fuzzcheck(strlen(e.txt.text) < 128);
  }
  freeelements(frame.elements, pageframeroom);
}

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
  const uint8_t kind = gamedata[size_t(gd_gamekind)];
  gamedata[size_t(gd_gamekind)] = uint8_t(next() % 5);
  fuzzpageframe();
  gamedata[size_t(gd_gamekind)] = kind;
  evfuzz::checkoutside(before);
  return 0;
}
