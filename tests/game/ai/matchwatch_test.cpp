// The match observer itself: it fails a match that stands still and names
// each broken invariant, so the whole-match suite cannot pass on a match it
// does not really watch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/flow.h"
#include "engine/staterng.h"
#include "matchharness.h"
#include "matchwatch.h"

namespace {

const aimatchspec spec{2, 0, 5150u, 0};

// Into live play, past the opening faceoff (and past a stoppage the play
// may have met by then).
void startlive() {
  harnessstart(aimatchplan(spec), harnessanims::match);
  // The first 400 ticks run unconditionally to get through the opening faceoff. The second loop
  // waits at most 3000 more, so a match that never reaches live play ends in the assertion and not
  // in an endless loop.
  for (int32_t t = 0; t < 400; t++) harnesstick(plaintick());
  for (int32_t t = 0; t < 3000 && ((mstate.flowword & fw_state) != fs_playon || playstopped()); t++)
    harnesstick(plaintick());
  ASSERT_EQ(mstate.flowword & fw_state, uint32_t(fs_playon));
}

// Gives the puck to player p.
void carry(int32_t p) {
  // The holder is written directly and no pickup code runs, so a row can set up a possession
  // whatever the carrier is doing.
  puckactor->holder = int8_t(p);
  puckactor->speed = 0.0f;
}

struct watchfixture : testing::Test {
  void TearDown() override { harnessreset(); }
};

}  // namespace

TEST_F(watchfixture, AMatchStandingStillFailsWithEveryActorsState) {
  startlive();
  matchwatch m;
  matchobserver o;
  o.begin(m);
  // The observer sees ticks in which neither the clock nor the flow moves.
  int32_t seen = 0;
  // No harnesstick runs between before() and after(), so the observed match is frozen. The bound
  // of twice the limit ends the loop even if the observer never objects, and the check on seen
  // then fails.
  while (seen < 2 * aimatchstalllimit) {
    o.before();
    // Counted before after() is asked, so the tick that trips the limit is included and seen ends
    // exactly at aimatchstalllimit.
    seen++;
    if (!o.after()) break;
  }
  EXPECT_TRUE(m.stalled);
  EXPECT_EQ(seen, aimatchstalllimit);
  EXPECT_NE(m.failure.find("stalled at tick " + std::to_string(aimatchstalllimit)), std::string::npos) << m.failure;
  EXPECT_NE(m.failure.find("flow 2"), std::string::npos) << m.failure;
  EXPECT_NE(m.failure.find(" 13:"), std::string::npos) << "every actor's state: " << m.failure;
}

TEST_F(watchfixture, EachBrokenInvariantIsNamed) {
  struct row {
    const char *what;
    std::function<void()> breakit;
    const char *report;
  };
  // The state rows overwrite the entry at ringtop, masked with 7 to wrap within eight entries.
  // That changes the current state without running a transition.
  const row rows[] = {
      {"nothing broken", [] {}, ""},
      {"a player in a referee state", [] { actors[3].ring[actors[3].ringtop & 7] = bs_refnorm; },
       "actor 3 in a foreign state 49"},
      {"the puck in a player state", [] { actors[puckindex].ring[actors[puckindex].ringtop & 7] = bs_defd; },
       "actor 13 in a foreign state 3"},
      {"team play out of range", [] { actors[4].teamplay = 9; }, "actor 4 team play 9"},
      {"a NaN position", [] { actors[5].fz = std::numeric_limits<float>::quiet_NaN(); }, "NaN at actor 5"},
      {"a player in play without a position", [] { actors[8].position = -1; }, "player 8 in play at position -1"},
      {"a player in play on the bench", [] { actors[9].ring[actors[9].ringtop & 7] = bs_bench; }, "in state 23"},
      {"the referee beyond the boards", [] { actors[refindex].fx = float(rink.halfwidth) + 200.0f; },
       "the referee outside the boards"},
      {"a phase out of range", [] { aiteams.team[1].coveragephase = 9; }, "team 1 phase 9"},
      {"a play actor that is no player", [] { aiteams.team[0].playactor = 13; }, "team 0 play actor 13"},
      {"the puck held by the puck", [] { puckactor->holder = puckindex; }, "holder 13"},
      {"the puck with a player in a fight", [] { carry(2); actors[2].flags2 |= af2_infight; },
       "holder 2 off the play"},
      {"a carrier who falls keeps the puck", [] { carry(2); playfigureanim(&actors[2], 776, 0, 1.0f, -1, 1, 0); },
       "holder 2 falls with the puck in row 776"},
      {"a carrier getting up keeps it, as he may", [] {
         // The same carrier and the same call as the row above, but with animation row 784 and the
         // locked flag set; here the report must stay empty.
         carry(2);
         playfigureanim(&actors[2], 784, 0, 1.0f, -1, 1, 0);
         objectiveflags(&actors[2]) |= of_locked;
       }, ""},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // Each row damages the actors or team records for good, so it needs its own match, stopped
    // again at the end of the row.
    startlive();
    r.breakit();
    // Called straight after the damage with no tick between, so play has no chance to overwrite
    // the broken value. The 77 is only a tick number to find again in the report.
    std::string report = aimatchinvariants(77);
    if (*r.report == 0) {
      EXPECT_EQ(report, "");
    } else {
      EXPECT_NE(report.find(r.report), std::string::npos) << report;
      // rfind with start position 0 can match only at the beginning, so this checks the prefix of
      // the report.
      EXPECT_EQ(report.rfind("tick 77 flow 2: ", 0), 0u) << report;
    }
    harnessstop();
  }
}
