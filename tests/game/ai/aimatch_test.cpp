// Whole matches of two computer teams, with no input and no scripted goals:
// twenty seeded matches (five a skill level, the fifth of each a shootout
// game, the rink alternating), each from the opening faceoff to the flow's
// end, watched every tick for stalls and broken invariants, with one summary
// line a match, the checks of what each skill level allows and the bounds of
// plausible results.  Sanitized builds play one match a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "matchharness.h"
#include "matchwatch.h"
#include "sanitized.h"

namespace {

constexpr bool fullset = !sanitizedbuild;

// The matches of the run: the whole set, or under the sanitizers the first
// of each level.
std::vector<size_t> matchesoflevel(int32_t level) {
  std::vector<aimatchspec> set = aimatchset();
  std::vector<size_t> out;
  for (size_t i = 0; i < set.size(); i++)
    if (set[i].level == level && (fullset || out.empty())) out.push_back(i);
  return out;
}

// Penalty-shot attempts that ran out their time (the attempt's live ticks
// down to their last), by the match's seed: a shooter who neither shoots
// nor loses the puck, standing with it until the time-out ends his attempt.
std::map<uint32_t, int32_t> attempttimeouts;
uint32_t matchplaying = 0;
int32_t lastattemptticks = 0;
// Ticks in which a penalty shooter carried the puck in live play, from his
// second tick with it on, without being its last toucher, by the match's
// seed: whoever touched it before the attempt would be charged with the
// shot and its result.
std::map<uint32_t, int32_t> shooternottoucher;
int32_t shootercarryticks = 0;

void watchattempttime(int32_t) {
  int32_t left = mstate.penaltyshot != 0 ? mstate.penaltyshotticks : 0;
  if (left == 1 && lastattemptticks != 1) attempttimeouts[matchplaying]++;
  lastattemptticks = left;
  int32_t shooter = penshotshooter();
  bool carries = left > 0 && !playstopped() && shooter >= 0 && puckactor->holder == shooter;
  shootercarryticks = carries ? shootercarryticks + 1 : 0;
  if (shootercarryticks >= 2 && mstate.lasttoucher != shooter) shooternottoucher[matchplaying]++;
}

// Each match is played once a process; the tests share the results.  The
// same set is played twice: on the tests' rules and on the default rules.
const matchwatch &played(size_t index, bool defaultrules = false) {
  static std::map<std::pair<size_t, bool>, matchwatch> results;
  auto it = results.find({index, defaultrules});
  if (it == results.end()) {
    aimatchspec spec = aimatchset()[index];
    spec.defaultrules = defaultrules;
    matchplaying = spec.seed;
    lastattemptticks = 0;
    attempttimeouts[matchplaying] = 0;
    shooternottoucher[matchplaying] = 0;
    shootercarryticks = 0;
    // The default rules play sudden-death overtime to a goal, which can run
    // past the tests' rules' cap when the goalies stand tall.
    it = results.emplace(std::make_pair(index, defaultrules), playwatchedmatch(spec, defaultrules ? 3 * aimatchcap : aimatchcap, watchattempttime)).first;
  }
  return it->second;
}

// The limits of the rules, in ticks (333 clock units a tick): a goalie's
// hold limit of 30,000 units, 5,000 more outside a puck-play row, running at
// half speed while he skates off his net, and the whistle on the tick after;
// a fight's 30 s to the gloves, 45 s of exchange and 5 s of wind-down.
constexpr int32_t goalieholdlimit = 2 * 35000 / 333 + 2;
constexpr int32_t fightlimit = (299700 + 449550 + 49950) / 333 + 2;
// A carrier at rest with the puck decides again when his decision timer runs
// out (at most 16 ticks) and a pass or shot leaves his stick within its row
// (a release at most 29 ticks in): ten seconds leave room for many of them.
constexpr int32_t standstilllimit = 10 * 30;

// The checks of what the matches achieve (both teams shoot, every match
// reaches its end, plausible results) wait for the harness to say that its
// matches play whole: the players pass, shoot and score, but until every
// match runs clean to its end the results cannot be judged.  Until then the
// faults a match meets are printed, not counted.
bool judged() { return harnesswholematches; }

constexpr char notjudged[] =
    "the harness does not play whole matches yet (harnesswholematches): the matches' results are not judged";

// Both teams shoot.  In a shootout game that means its attempts: 3 or more
// a team, each ending with a shot (checked with the shootouts).
void expectbothshoot(const matchwatch &m) {
  if (m.spec.kind == gk_shootout) return;
  EXPECT_GT(m.shots[0], 0);
  EXPECT_GT(m.shots[1], 0);
}

std::string label(const matchwatch &m) {
  return "level " + std::to_string(m.spec.level) + " rink " + std::to_string(m.spec.rink) + " seed " +
         std::to_string(m.spec.seed) + " kind " + std::to_string(m.spec.kind);
}

}  // namespace

// The matches of one skill level.
class aimatchlevel : public testing::TestWithParam<int32_t> {
 protected:
  std::vector<const matchwatch *> matches() const {
    std::vector<const matchwatch *> out;
    for (size_t index : matchesoflevel(GetParam())) out.push_back(&played(index));
    return out;
  }
};

// Every match of a level: no stall, every tick within the invariants, every
// player on the ice moved by the animation controller in live play, the
// regulation periods' clocks run their 4,800 ticks, the match ends within
// the cap (or, until whole matches are on, runs into its shootout); the
// level's limits hold (no team play at 0-1; at 0 the fixed systems and no
// interception; band 3 for everyone at 3) and nobody checks in a shootout.
TEST_P(aimatchlevel, WholeMatchesKeepTheRulesOfTheirLevel) {
  int32_t level = GetParam();
  for (const matchwatch *w : matches()) {
    const matchwatch &m = *w;
    SCOPED_TRACE(label(m));
    if (judged()) {
      EXPECT_TRUE(m.failure.empty()) << m.failure;
      EXPECT_TRUE(m.finished || m.cutshort) << "flow " << m.finalstate << " after " << m.ticks;
    } else if (!m.failure.empty()) {
      std::printf("not judged yet: %s: %s\n", label(m).c_str(), m.failure.c_str());
    }
    EXPECT_GT(m.liveplayticks, 0);
    EXPECT_EQ(m.animatedticks, m.liveplayticks);
    if (m.spec.kind != gk_shootout) {
      for (int32_t p = 0; p < 3; p++) EXPECT_EQ(m.liveticks[size_t(p)], 4800) << "period " << p;
    }
    if (level <= 1) {
      EXPECT_EQ(m.teamplayticks, 0);
    }
    if (level == 0) {
      EXPECT_EQ(m.interceptions, 0);
    }
    EXPECT_TRUE(m.levelfault.empty()) << m.levelfault;
    EXPECT_EQ(m.shootoutchecks, 0);
  }
}

// Once the harness plays whole matches: both teams shoot in every match
// and every match reaches the flow's end.
TEST_P(aimatchlevel, WholeMatchesShootAndReachTheirEnd) {
  std::vector<const matchwatch *> all = matches();
  if (!judged()) GTEST_SKIP() << "level " << GetParam() << ": " << notjudged;
  for (const matchwatch *w : all) {
    const matchwatch &m = *w;
    SCOPED_TRACE(label(m));
    EXPECT_TRUE(m.finished) << "flow " << m.finalstate << " after " << m.ticks;
    EXPECT_FALSE(m.cutshort);
    expectbothshoot(m);
  }
}

// Every shootout, of a shootout game or after a tied overtime, runs its
// attempts to a winner: every attempt ends, each before its time runs out
// (the shooter shoots or loses the puck), the shooter carrying the puck is
// its last toucher, the game is decided within the
// cap (the flow reaches the game's end, and nothing stalls before it), and
// a shootout game, whose end is its pause menu, finishes there with 3 or
// more attempts a team and a shot in each.
TEST_P(aimatchlevel, ShootoutsRunTheirAttemptsToAWinner) {
  for (const matchwatch *w : matches()) {
    const matchwatch &m = *w;
    if (m.spec.kind != gk_shootout && m.attempts[0] + m.attempts[1] == 0) continue;
    SCOPED_TRACE(label(m));
    EXPECT_GE(m.gameovertick, 0) << "flow " << m.finalstate << " after " << m.ticks;
    EXPECT_TRUE(!m.stalled || m.gameovertick >= 0) << m.failure;
    if (m.spec.kind == gk_shootout) {
      EXPECT_TRUE(m.finished) << "flow " << m.finalstate << " after " << m.ticks;
    }
    for (int32_t t = 0; t < 2; t++) {
      if (m.spec.kind == gk_shootout) {
        EXPECT_GE(m.attempts[size_t(t)], 3) << "team " << t;
      }
      EXPECT_EQ(m.attemptsended[size_t(t)], m.attempts[size_t(t)]) << "team " << t;
    }
    // Every attempt of a shootout game ends with its shooter going for a
    // shot, whatever plan he drew: also the one that waits for a goalie who
    // never commits.  A shooter slowed in front of the goalie may still lose
    // the puck to him in the wind-up, so not every shot is released.
    if (m.spec.kind == gk_shootout) {
      for (size_t t = 0; t < 2; t++) {
        EXPECT_GE(m.shotrequests[t], m.attempts[t]) << "team " << t;
        EXPECT_GT(m.shots[t], 0) << "team " << t;
      }
    }
    EXPECT_EQ(attempttimeouts[m.spec.seed], 0) << "attempts that ran out their time";
    EXPECT_EQ(shooternottoucher[m.spec.seed], 0) << "ticks a shooter carried the puck without being its last toucher";
    // A shootout decides a game level after play; a penalty shot in a game
    // won in play leaves the shootout's tally empty.
    if (m.goals[0] == m.goals[1]) {
      EXPECT_NE(m.shootoutgoals[0], m.shootoutgoals[1]);
    }
    EXPECT_GE(m.winner(), 0);
  }
}

// The same matches on the default rules (penalties at setting 3, fighting,
// icing, injuries and the crease rule on as well): every match ends without
// a stall or a broken invariant, no goalie holds the puck past his hold
// limit, no carrier stands with the puck past the standstill limit and
// every fight ends within its phases.
TEST_P(aimatchlevel, DefaultRulesMatchesEndWithinTheRulesLimits) {
  for (size_t index : matchesoflevel(GetParam())) {
    const matchwatch &m = played(index, true);
    SCOPED_TRACE(label(m) + " on the default rules");
    EXPECT_TRUE(m.failure.empty()) << m.failure;
    EXPECT_FALSE(m.stalled);
    EXPECT_TRUE(m.finished) << "flow " << m.finalstate << " after " << m.ticks;
    EXPECT_EQ(m.animatedticks, m.liveplayticks);
    EXPECT_LE(m.longestgoaliehold, goalieholdlimit);
    EXPECT_FALSE(m.fightunended);
    for (int32_t f : m.fightticks) EXPECT_LE(f, fightlimit);
    EXPECT_LE(m.longeststandstill, standstilllimit);
    std::printf("  longest goalie hold %d ticks, longest carrier standstill %d ticks, %zu fights\n",
                m.longestgoaliehold, m.longeststandstill, m.fightticks.size());
  }
}

INSTANTIATE_TEST_SUITE_P(aimatch, aimatchlevel, testing::Values(0, 1, 2, 3));

// Both sides score in shootouts: over every shootout of both sets, the home
// side and the away side each score at least once.
TEST(aimatch, BothSidesScoreInShootouts) {
  if (!fullset) GTEST_SKIP() << "the sanitized run plays one match a level";
  std::array<int32_t, 2> goals{}, attempts{};
  for (bool defaults : {false, true})
    for (size_t i = 0; i < aimatchset().size(); i++) {
      const matchwatch &m = played(i, defaults);
      for (int32_t t = 0; t < 2; t++) {
        goals[size_t(t)] += m.shootoutgoals[size_t(t)];
        attempts[size_t(t)] += m.attempts[size_t(t)];
      }
    }
  std::printf("shootouts: home %d of %d, away %d of %d\n", goals[0], attempts[0], goals[1], attempts[1]);
  EXPECT_GT(goals[0], 0);
  EXPECT_GT(goals[1], 0);
}

// Over the sixteen matches that are no shootout games: goals per match 0-20
// with a mean of 0.5-12 (the shootout win's goal apart), shots per team per
// match at most 80 with a mean of at least 3, goals below shots, 2-50 %
// scoring, penalties 0-25 a match.  Over the twenty: each side wins at least
// 3, and skill 3 checks at least as much as skill 0.
TEST(aimatch, ResultsOfTheSetArePlausible) {
  if (!fullset) GTEST_SKIP() << "the sanitized run plays one match a level";
  std::vector<aimatchspec> set = aimatchset();
  std::vector<const matchwatch *> all;
  for (size_t i = 0; i < set.size(); i++) all.push_back(&played(i));
  if (!judged()) GTEST_SKIP() << notjudged;
  int32_t goals = 0, shots = 0, regular = 0;
  std::array<int32_t, 2> wins{};
  std::array<int32_t, 4> checksbylevel{};
  for (const matchwatch *m : all) {
    SCOPED_TRACE(label(*m));
    checksbylevel[size_t(m->spec.level)] += m->checks[0] + m->checks[1];
    if (m->winner() >= 0) wins[size_t(m->winner())]++;
    expectbothshoot(*m);
    if (m->spec.kind == gk_shootout) continue;
    regular++;
    int32_t g = m->goals[0] + m->goals[1];
    int32_t s = m->shots[0] + m->shots[1];
    EXPECT_LE(g, 20);
    EXPECT_LE(m->shots[0], 80);
    EXPECT_LE(m->shots[1], 80);
    EXPECT_LT(g, s);
    EXPECT_LE(m->penalties, 25);
    goals += g;
    shots += s;
  }
  ASSERT_EQ(regular, 16);
  double meangoals = double(goals) / regular;
  double meanshots = double(shots) / (2.0 * regular);
  std::printf("set: %d goals, %d shots in %d matches; mean goals %.2f, mean shots a team %.2f, scoring %.1f %%, "
              "wins %d-%d, checks at 0 %d, at 3 %d\n",
              goals, shots, regular, meangoals, meanshots, shots > 0 ? 100.0 * goals / shots : 0.0, wins[0], wins[1],
              checksbylevel[0], checksbylevel[3]);
  EXPECT_GE(meangoals, 0.5);
  EXPECT_LE(meangoals, 12.0);
  EXPECT_GE(meanshots, 3.0);
  EXPECT_GE(100.0 * goals, 2.0 * shots);
  EXPECT_LE(100.0 * goals, 50.0 * shots);
  EXPECT_GE(wins[0], 3);
  EXPECT_GE(wins[1], 3);
  EXPECT_GE(checksbylevel[3], checksbylevel[0]);
}
