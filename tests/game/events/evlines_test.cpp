// The line, referee, goalie and panel-cue hooks: players named with their
// lines (a power-play side always kind 3), a new line during a stoppage,
// the panels of line changes, carried-line decisions and the referee's
// signal, the goalie pull and its cue, and the remarks nothing calls yet.
#include "events/evlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/swing.h"
#include "evscript.h"
#include "present/overlay.h"

namespace {

// Short forms for the expected tokens. Slots count from 0 within a side, so actor 8, the third of
// the away six, appears as P(1, 2).
constexpr int32_t P(int32_t team, int32_t slot) { return evscriptplayer(team, slot); }
constexpr int32_t T(int32_t side) { return evscriptteam(side); }
constexpr int32_t I = 1;

class evlinestest : public testing::Test {
 protected:
  evscript s;
  // The panel list is global and outlives a test, so the count is zeroed before and after each
  // one.
  void SetUp() override { overlaystate.count = 0; }
  void TearDown() override {
    overlaystate.count = 0;
    // PanelCues switches the game kind to a drill; it is put back here so that the tests after it
    // don't run as one.
    gdput8(gd_gamekind, 0);
  }
  // Copies the requests in the order they were made. Resetting the count leaves old entries in the
  // array, so nothing past the count may be read.
  std::vector<int32_t> panels() const {
    return std::vector<int32_t>(overlaystate.requests.begin(), overlaystate.requests.begin() + overlaystate.count);
  }
};

}  // namespace

TEST_F(evlinestest, PlayersNamedWithTheirLines) {
  struct row {
    int32_t index;
    int32_t home, away;  // skaters on the ice
    int32_t player;
    int32_t kind;  // 0 nothing
  };
  // With even sides the kind is 1 for index 0 and 2^index + 1 above that, so index 5 gives 32 + 1
  // = 33. The side with more skaters gets 3 whatever the index (away at 4-5), while the short side
  // keeps its own kind. Indices -1 and 7 post nothing.
  const row rows[] = {
      {0, 6, 6, 2, 1},  {1, 6, 6, 2, 3},  {2, 6, 6, 2, 5},  {3, 6, 6, 2, 9},  {4, 6, 6, 8, 17},
      {5, 6, 6, 8, 33}, {6, 6, 6, 8, 65}, {5, 6, 5, 2, 3},  {0, 6, 5, 2, 3},  {5, 6, 5, 8, 33},
      {6, 4, 5, 8, 3},  {6, 4, 5, 2, 65}, {7, 6, 6, 2, 0},  {-1, 6, 6, 2, 0},
  };
  for (const row &r : rows) {
    s.reset();
    teams[0].onice = int16_t(r.home);
    teams[1].onice = int16_t(r.away);
    evplayerline(s.player(r.player), r.index);
    const int32_t team = r.player < 6 ? 0 : 1;
    if (r.kind == 0)
      EXPECT_TRUE(s.history().empty()) << r.index;
    else
      EXPECT_EQ(s.history(), (std::vector<evtoken>{{18, {T(team), I, r.kind, P(team, 2)}}}))
          << r.index << " " << r.home << "-" << r.away << " " << r.player;
  }
  // Nothing with play stopped or a faceoff being set up.
  s.reset();
  s.stopped(true);
  evplayerline(s.player(2), 0);
  // Play runs again before the faceoff is set, so each condition is shown to silence the hook by
  // itself.
  s.stopped(false);
  faceoffpending() = 1;
  evplayerline(s.player(2), 0);
  faceoffpending() = 0;
  EXPECT_TRUE(s.history().empty());
}

TEST_F(evlinestest, ANewLineDuringAStoppageOnlySwings) {
  evnewline(s.player(3));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{18, {T(0), I, 5, P(0, 3)}}}));
  EXPECT_EQ(swing.value[0], 100);
  // Only the tokens are dropped here. Home's swing stays at 100, so the stoppage case uses an away
  // player and reads the other side's value.
  s.forget();
  s.stopped(true);
  evnewline(s.player(9));
  EXPECT_TRUE(s.history().empty());
  EXPECT_EQ(swing.value[1], 100);
  // A power-play side's new line is kind 3.
  s.reset();
  teams[1].onice = 5;
  evnewline(s.player(3));
  EXPECT_EQ(s.history()[0].args[2], 3);
}

TEST_F(evlinestest, ALineChangeCuesItsPanelAndNamesTheCentre) {
  // The kind varies between 33 and 65 from call to call. Each call must give one of them, and
  // twelve calls must show both at least once.
  bool k33 = false, k65 = false;
  for (int32_t k = 0; k < 12; k++) {
    s.forget();
    overlaystate.count = 0;
    evlinechange(s.player(k % 2 == 0 ? 3 : 9));
    const int32_t team = k % 2;
    EXPECT_EQ(panels(), (std::vector<int32_t>{team == 0 ? 9 : 10}));
    // Stops the test unless there is exactly one token, since the next line reads the first.
    ASSERT_EQ(s.history().size(), 1u);
    const evtoken t = s.history()[0];
    EXPECT_EQ(t.id, 18);
    EXPECT_EQ(t.args[0], T(team));
    EXPECT_EQ(t.args[3], P(team, 3));
    k33 = k33 || t.args[2] == 33;
    k65 = k65 || t.args[2] == 65;
    EXPECT_TRUE(t.args[2] == 33 || t.args[2] == 65);
  }
  EXPECT_TRUE(k33 && k65);
}

TEST_F(evlinestest, PanelCues) {
  evlinecue(0);
  evlinecue(1);
  evoffsidecue();
  evonsidecue();
  refsignal();
  EXPECT_EQ(panels(), (std::vector<int32_t>{9, 10, 12, 20, 65}));
  // No signal panel in a coaching drill.
  overlaystate.count = 0;
  // The cues before this ran with the normal game kind, where the same refsignal call did add
  // panel 65.
  gdput8(gd_gamekind, gk_drill);
  refsignal();
  EXPECT_TRUE(panels().empty());
  // The empty hooks do nothing.
  refnoop();
  evrefnoop();
  evnoop();
  evnoop3();
  evnoopteam();
  evnoopflow();
  evnoopstat();
  evreplayhighlight();
  EXPECT_TRUE(panels().empty());
  EXPECT_TRUE(s.history().empty());
  EXPECT_TRUE(s.calls.empty());
}

TEST_F(evlinestest, TheGoaliePull) {
  struct row {
    int32_t home, away;  // goals
    int32_t goalie;
    int32_t code;
  };
  // The code is 2 when the goalie's own side trails and 1 when it is level or ahead: at 2-1 the
  // home goalie (actor 5) gives 1 and the away goalie (actor 11) gives 2. The token names roster
  // slot 18, not the actor's place on the ice.
  const row rows[] = {{0, 1, 5, 2}, {1, 1, 5, 1}, {2, 1, 5, 1}, {2, 1, 11, 2}, {1, 2, 11, 1}};
  for (const row &r : rows) {
    s.reset();
    teams[0].goals = int16_t(r.home);
    teams[1].goals = int16_t(r.away);
    evgoaliepull(s.player(r.goalie));
    const int32_t team = r.goalie < 6 ? 0 : 1;
    EXPECT_EQ(s.history(), (std::vector<evtoken>{{40, {I, P(team, 18), r.code}}})) << r.home << "-" << r.away;
    EXPECT_EQ(swing.value[size_t(team)], 250);
  }
  // The AI's pull: the director's request and 927.
  s.reset();
  evgoaliepulledcue(s.player(11));
  EXPECT_EQ(s.calls, (std::vector<std::string>{"director 1 0"}));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{927, {I, P(1, 18), T(1)}}}));
}

TEST_F(evlinestest, RemarksNothingCallsYet) {
  // The puck just beyond the +z goal line near a home player.
  s.puckat(0.0f, 4272.0f + 100.0f);
  // The last gain is credited to home, the side of the player passed in.
  evstate.lastgainteam = 0;
  evpucknearnet(s.player(2));
  EXPECT_EQ(evstate.lastgaintime, mstate.gameclock);
  // At 241 past the goal line the second call adds nothing: the list below holds token 8 only
  // once.
  s.puckat(0.0f, 4272.0f + 241.0f);
  evpucknearnet(s.player(2));
  evplayerremark(s.player(8));
  EXPECT_EQ(swing.value[1], 100);
  // Cleared first, so that the 1 read afterwards must come from the cheer.
  setsaidflag(0, 0);
  evhomecrowdcheer();
  EXPECT_EQ(saidflag(0), 1);
  EXPECT_TRUE(s.called("crowd 10"));
  evplayerpairremark(s.player(2), s.player(8));
  evpassingpairremark(s.player(2), s.player(3));
  evplayeragainremark(s.player(4));
  evplainremark();
  evplayeronlyremark(s.player(9));
  // These two calls leave a single token 53. Its 17 is the kind that index 4 has in the first
  // test's table.
  evplayerkindremark(s.player(1), 3);
  evplayerkindremark(s.player(1), 4);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{8, {P(0, 2), I, T(0)}},
                                               {9, {P(1, 2), I, T(1)}},
                                               {77, {I, P(0, 2), P(1, 2)}},
                                               {88, {P(0, 2), P(0, 3), I, 3}},
                                               {122, {P(0, 4), P(0, 4), I}},
                                               {120, {}},
                                               {120, {}},
                                               {83, {P(1, 3), I}},
                                               {53, {I, P(0, 1), 17}}}))
      << describe(s.history());
  // The team remark: 74 or 341, and swing kind 29.
  s.reset();
  // The remark varies between the two tokens. Forgetting the history before each call lets it be
  // compared with a list of exactly one.
  bool team = false, plain = false;
  for (int32_t k = 0; k < 12; k++) {
    s.forget();
    evteamremark(1);
    team = team || s.history() == std::vector<evtoken>{{74, {I, T(1)}}};
    plain = plain || s.history() == std::vector<evtoken>{{341, {}}};
  }
  EXPECT_TRUE(team && plain);
  // Twelve calls have added up by now, so only the sign is checked, not an amount.
  EXPECT_EQ(swing.value[1] > 0, true);
}

// The engine's line choice names the side's centre (the player in the
// centre's place) and cues the side's panel.
TEST_F(evlinestest, TheEnginesNewLineNamesTheCentre) {
  teams[1].line = 0;
  setline(&teams[1], 1);
  const std::vector<int32_t> p = panels();
  ASSERT_FALSE(p.empty());
  // Only the first panel is fixed; others may follow it.
  EXPECT_EQ(p[0], 10);
  ASSERT_EQ(s.ids(), (std::vector<int32_t>{18})) << describe(s.history());
  const actor *centre = nullptr;
  // The centre is looked up among the away actors by position, and the token is checked against
  // his roster slot, so the test doesn't depend on which actor holds the place.
  for (int32_t i = 6; i < 12; i++)
    if (s.player(i)->active != 0 && s.player(i)->position == 4) centre = s.player(i);
  ASSERT_NE(centre, nullptr);
  // Kind 5 and a swing of 100 are what evnewline gives in its own test with even sides.
  EXPECT_EQ(s.history()[0].args, (std::vector<int32_t>{T(1), I, 5, P(1, centre->rosterslot)}));
  EXPECT_EQ(swing.value[1], 100);
}
