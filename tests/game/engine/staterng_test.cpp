// The behaviour-state ring and the dispatch to the state handlers.
#include "engine/staterng.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ai/goalie.h"
#include "ai/refstates.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "matchharness.h"

namespace {

// Resets actor 3 and makes the given state current at ring entry 0. Each call returns the same
// slot, so a second call in a test also wipes what the first reference sees. The partner must be
// -1 for an unpaired actor, because 0 is a valid actor index.
actor &freshactor(uint8_t state) {
  actor &a = actors[3];
  a = actor{};
  a.index = 3;
  a.ring[0] = state;
  a.partner = -1;
  return a;
}

// The mark is one bit of the flags. Tests zero the flags between steps, so that a mark seen later
// comes from the latest call.
bool justentered(const actor &a) { return (a.flags & af_justentered) != 0; }

}  // namespace

TEST(StateRing, PushOfTheCurrentStateChangesNothing) {
  actor &a = freshactor(bs_defd);
  // A full copy, because the push must leave the top as well as all ring entries as they were.
  actor before = a;
  pushstate(&a, bs_defd);
  EXPECT_EQ(a.ringtop, before.ringtop);
  EXPECT_EQ(a.ring, before.ring);
  EXPECT_FALSE(justentered(a));
}

TEST(StateRing, SetPushPopAndTheJustEnteredMark) {
  actor &a = freshactor(bs_defd);
  // Setting replaces the current entry in place, so the top stays at 0 and the old state cannot be
  // popped back.
  setstate(&a, bs_wingd);
  EXPECT_EQ(currentstate(&a), bs_wingd);
  EXPECT_EQ(a.ringtop, 0);
  EXPECT_TRUE(justentered(a));
  a.flags = 0;
  pushstate(&a, bs_coverd);
  EXPECT_EQ(a.ringtop, 7);  // down by one, wrapping
  EXPECT_EQ(currentstate(&a), bs_coverd);
  EXPECT_TRUE(justentered(a));
  a.flags = 0;
  // Popping moves the top up again, from 7 to 0, and the uncovered state counts as newly entered.
  popstate(&a);
  EXPECT_EQ(currentstate(&a), bs_wingd);
  EXPECT_TRUE(justentered(a));
}

TEST(StateRing, SevenPushesPopBackToTheStartButANinthOverwrites) {
  // Up to seven pushes, the start state is still in the ring below them.
  actor &a = freshactor(1);
  // The pushes fill entries 7 down to 1, which leaves entry 0 with the start state.
  for (int s = 2; s <= 8; s++) pushstate(&a, s);
  for (int s = 7; s >= 1; s--) {
    popstate(&a);
    EXPECT_EQ(currentstate(&a), s);
  }
  // Nine pushes wrap round: the eighth lands on the start state's entry and the
  // ninth on the first pushed one, so pops yield what those entries now hold.
  actor &b = freshactor(1);
  // States 2 to 8 go to entries 7 to 1, 9 replaces the start state at entry 0 and 10 replaces
  // state 2 at entry 7.
  for (int s = 2; s <= 10; s++) pushstate(&b, s);
  EXPECT_EQ(std::count(b.ring.begin(), b.ring.end(), 1), 0);
  EXPECT_EQ(std::count(b.ring.begin(), b.ring.end(), 2), 0);
  std::vector<int> popped;
  // Eight pops go once round the ring: from entry 7 through 0, 1 and so on, back to 7. That is why
  // the current state, 10, comes out last.
  for (int k = 0; k < 8; k++) {
    popstate(&b);
    popped.push_back(currentstate(&b));
  }
  EXPECT_EQ(popped, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 10}));
}

TEST(StateRing, InsertSlipsAStateUnderTheCurrentOne) {
  actor &a = freshactor(bs_defd);
  // The current state goes on running, so it gets no new mark. The inserted one is marked only
  // when a pop uncovers it.
  insertstate(&a, bs_coverd);
  EXPECT_EQ(currentstate(&a), bs_defd);
  EXPECT_FALSE(justentered(a));
  popstate(&a);
  EXPECT_EQ(currentstate(&a), bs_coverd);
  EXPECT_TRUE(justentered(a));
}

TEST(StateRing, ACorruptRingTopStaysInsideTheRing) {
  actor &a = freshactor(bs_defd);
  // Only the low three bits count as an index: 200 & 7 is 0, so the set writes entry 0 and the
  // push stores a top below 8 again.
  a.ringtop = 200;
  setstate(&a, bs_wingd);
  EXPECT_EQ(a.ring[200 & 7], bs_wingd);
  pushstate(&a, bs_coverd);
  EXPECT_LT(a.ringtop, 8);
}

TEST(StateNames, Tables) {
  EXPECT_STREQ(statename(0), "nothing");
  EXPECT_STREQ(statename(9), "puckc");
  // Numbers without a state still have a placeholder name, "0" or "00", so lookups by number need
  // no gaps.
  EXPECT_STREQ(statename(31), "0");
  EXPECT_STREQ(statename(34), "defsupport");
  EXPECT_STREQ(statename(35), "0");
  EXPECT_STREQ(statename(39), "00");
  EXPECT_STREQ(statename(46), "0");
  EXPECT_STREQ(statename(48), "nothing");
  EXPECT_STREQ(statename(56), "refpenshot");
  EXPECT_STREQ(statename(57), "0");
  EXPECT_STREQ(statename(63), "0");
  EXPECT_STREQ(statename(64), "nothing");
  EXPECT_STREQ(statename(69), "poffplay");
  EXPECT_STREQ(statename(70), "");
  EXPECT_STREQ(teamplaynames[0], "poffplay");
  EXPECT_STREQ(teamplaynames[7], "Tpass");
  for (const char *n : playerstatenames) EXPECT_NE(n, nullptr);
  // The handler tables have no null entries either, including at numbers that name no state.
  for (statehandler h : behaviourhandlers) EXPECT_NE(h, nullptr);
  for (statehandler h : teamplayhandlers) EXPECT_NE(h, nullptr);
}

TEST(StateDispatch, TheTablesNameTheStatesHandlers) {
  struct row {
    int32_t state;
    statehandler handler;
  } rows[] = {{bs_goalie, stategoalie},      {bs_gotofo, stategotofo},       {bs_faceoff, statefaceoff},
              {bs_faceoffpl, statefaceoffpl}, {bs_score, statescore},       {bs_fightwatch, statefightwatch},
              {bs_whistle, statewhistle},   {bs_refnorm, staterefnorm},     {bs_refpenshot, staterefpenshot},
              {bs_pcupcontrol, statepcupcontrol}, {bs_poffplay, statepoffplay}};
  for (const row &r : rows) EXPECT_EQ(behaviourhandlers[size_t(r.state)], r.handler) << r.state;
  // Team plays have a table of their own, indexed by the tp_ numbers and not by the behaviour
  // states.
  EXPECT_EQ(teamplayhandlers[tp_blockpuck], tplayblockpuck);
}

// Each row runs one actor through the dispatch and compares the calls it leaves pending, none in
// these cases. The numbers 200 and 12 must be ignored, not used as indices.
TEST(StateDispatch, TeamPlayThenBehaviourAndNothingBeyondTheTables) {
  struct row {
    uint8_t state, teamplay;
    std::vector<std::string> calls;
  };
  const std::vector<row> rows = {
      {bs_nothing, tp_blockpuck, {}},                   // state 0 still runs its team play
      {bs_goalie, tp_blockpuck, {}},                    // the team play, then the goalie state
      {bs_poffplay, tp_none, {}},                       // an empty handler
      {40, tp_none, {}},                                // a number without a state
      {200, 12, {}},                                    // numbers beyond the tables
  };
  for (const row &r : rows) {
    actor &a = freshactor(r.state);
    a.teamplay = r.teamplay;
    EXPECT_EQ(pendingcalls([&] { runstatehandlers(&a); }), r.calls) << int(r.state);
    // The block play ran: with nothing to block it ended itself.
    if (r.teamplay == tp_blockpuck) {
      // Tells a team play that ran from one that was skipped, which the empty call list alone
      // cannot do.
      EXPECT_EQ(a.teamplay, tp_none) << int(r.state);
    }
  }
}

TEST(StatePositions, DefaultStatesAndTheDrillKeepsItsState) {
  // Indexed by position, 0 for the goalie up to 6.
  const int expected[7] = {bs_goalie, bs_defd, bs_defd, bs_wingd, bs_centerd, bs_wingd, bs_centerd};
  for (int p = 0; p <= 6; p++) {
    actor &a = freshactor(bs_anthem);
    a.position = int16_t(p);
    assignpositionstate(&a);
    EXPECT_EQ(currentstate(&a), expected[p]) << "position " << p;
    EXPECT_TRUE(justentered(a));
  }
  actor &none = freshactor(bs_anthem);
  // No position: the actor keeps the state it had.
  none.position = -1;
  assignpositionstate(&none);
  EXPECT_EQ(currentstate(&none), bs_anthem);

  // In a drill the start state stays current with the default slipped under it.
  gamedata[gd_gamekind] = 3;
  // Position 1 defaults to bs_defd, but here it is inserted and not set, so bs_puckc stays on top
  // until the pop below.
  actor &d = freshactor(bs_puckc);
  d.position = 1;
  d.ownteam = 0;
  assignpositionstate(&d);
  EXPECT_EQ(currentstate(&d), bs_puckc);
  EXPECT_EQ(d.homeposition, 1);
  // The team's table records the actor by index, 3 being the slot that freshactor uses.
  EXPECT_EQ(teams[0].positionactor[1], 3);
  popstate(&d);
  EXPECT_EQ(currentstate(&d), bs_defd);
  // The game kind is global, so the drill must not leak into later tests. The checks above do not
  // end the test on failure, so this line is still reached.
  gamedata[gd_gamekind] = 0;
}

TEST(StatePositions, APairingIsDissolvedOnBothSides) {
  actor &a = freshactor(bs_defd);
  a.position = 2;
  a.partner = 5;
  // The link is stored in both actors. Clearing only one side would leave actor 5 paired with an
  // actor that has moved on.
  actors[5].partner = 3;
  assignpositionstate(&a);
  EXPECT_EQ(a.partner, -1);
  EXPECT_EQ(actors[5].partner, -1);
}
