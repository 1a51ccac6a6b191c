// The storyline buffer: its areas and bit layout, evaluation that leaves used
// conditions alone, and the random pick that wraps round an area.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/crand.h"
#include "engine/gamedata.h"
#include "engine/presflow.h"
#include "events/pbp.h"
#include "events/statline.h"
#include "events/storyline.h"
#include "frontfixture.h"
#include "data/dbstats.h"
#include "data/gleanstats.h"
#include "demowords.h"
#include "engine/actors.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "events/statlines.h"
#include "frontend/texts.h"
#include "gleanwriter.h"
#include "golden.h"
#include "matchlines.h"
#include "mem.h"
#include "textwriter.h"

namespace {

class storylinefixture : public testing::Test {
 protected:
  void SetUp() override {
    drawingmemory(1 << 20);
    savedseed = getcrand();
    savedgame = gamedata;
    gamedata.fill(0);
    statisinit();
  }
  void TearDown() override {
    statisfree();
    storylinefactsreset();
    setcrand(savedseed);
    gamedata = savedgame;
  }
  // Every state false, as the tests of the buffer's mechanics start.
  static void clearstates() {
    if (uint8_t *b = statisbuffer()) std::memset(b, 0, statissize);
  }
  uint32_t savedseed = 1;
  decltype(gamedata) savedgame{};
};

TEST_F(storylinefixture, TheBufferIsANamedBlockOfItsAreasInByteOrder) {
  uint8_t *b = statisbuffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(getmemsize(b), statissize);
  EXPECT_STREQ(getmemname(b), "STATIS");
  const int32_t offsets[] = {0, 20, 272, 277, 309, 849, 867, 873, 885};
  const int32_t bytes[] = {5, 7, 5, 8, 15, 9, 2, 2, 2};
  // The skater record area (179-235) lies before the team area (144-178).
  const int32_t firsts[] = {52, 71, 97, 114, 179, 144, 236, 243, 248};
  int32_t next = 0, conditions = 0;
  for (int32_t a = 0; a < storyareacount; a++) {
    const storyareainfo &i = storyareas[a];
    EXPECT_EQ(i.offset, offsets[a]);
    EXPECT_EQ(i.offset, next);
    EXPECT_EQ(i.bytes, bytes[a]);
    EXPECT_EQ(i.first, firsts[a]);
    EXPECT_EQ(i.bytes, (i.count + 3) / 4);  // each subject starts on a byte
    next += i.subjects * i.bytes;
    conditions += i.count;
  }
  EXPECT_EQ(next, statissize);
  EXPECT_EQ(conditions, 204);
  // On an empty game-data block only the match's always-true 109-112 hold
  // (positions 12-15 of the match area: its fourth byte).
  for (int32_t k = 0; k < statissize; k++) ASSERT_EQ(b[k], k == 275 ? 0xaa : 0) << k;
}

TEST_F(storylinefixture, StatesArePackedFromTheHighBitsOfASubjectsBytes) {
  uint8_t *b = statisbuffer();
  // Skater record area, subject team 1 line 2 (20): conditions 179.. from byte 309 + 20 x 15.
  setstorystate(sa_skaterrecord, 20, 179, cs_strong);
  setstorystate(sa_skaterrecord, 20, 182, cs_weak);
  setstorystate(sa_skaterrecord, 20, 183, cs_used);
  EXPECT_EQ(b[309 + 300], 0x81);
  EXPECT_EQ(b[309 + 301], 0xc0);
  EXPECT_EQ(storystate(sa_skaterrecord, 20, 183), cs_used);
  // Outside an area's conditions or subjects nothing is read or written.
  setstorystate(sa_skaterrecord, 36, 179, cs_strong);
  setstorystate(sa_skaterrecord, 0, 178, cs_strong);
  setstorystate(9, 0, 52, cs_strong);
  EXPECT_EQ(storystate(sa_skaterrecord, 36, 179), cs_false);
  EXPECT_EQ(storystate(sa_team, 0, 179), cs_false);
  EXPECT_EQ(b[309 + 36 * 15 - 1], 0);
  EXPECT_EQ(b[849], 0);
}

TEST_F(storylinefixture, AUsedConditionIsNeverEvaluatedOrChosenAgain) {
  clearstates();
  // The match's always-true tests stay used as well.
  for (int32_t c = 109; c <= 112; c++) setstorystate(sa_match, 0, c, cs_used);
  for (int32_t a = 0; a < storyareacount; a++) {
    const storyareainfo &i = storyareas[a];
    setstorystate(a, i.subjects - 1, i.first + i.count - 1, cs_used);
    setstorystate(a, 0, i.first, cs_strong);  // a state a test would give back as false
    storyevaluatearea(a);
    EXPECT_EQ(storystate(a, i.subjects - 1, i.first + i.count - 1), cs_used) << a;
    EXPECT_EQ(storystate(a, 0, i.first), cs_false) << a;
    EXPECT_EQ(storyrandompick(a, i.subjects - 1, cs_strong), -1);
    EXPECT_EQ(storyrandompick(a, i.subjects - 1, cs_weak), -1);
  }
}

// With only the last condition of an area in the wanted state the pick finds
// it from every start.
TEST_F(storylinefixture, ThePickWrapsToFindTheLastConditionFromEveryStart) {
  clearstates();
  for (int32_t a = 0; a < storyareacount; a++) {
    const storyareainfo &i = storyareas[a];
    int32_t last = i.first + i.count - 1;
    setstorystate(a, 0, last, cs_strong);
    setstorystate(a, 0, i.first, cs_weak);
    std::set<int32_t> starts;
    for (uint32_t seed = 1; seed < 400 && int32_t(starts.size()) < i.count; seed++) {
      setcrand(seed);
      int32_t start = crand() % i.count;
      setcrand(seed);
      EXPECT_EQ(storyrandompick(a, 0, cs_strong), last) << a << " from " << start;
      starts.insert(start);
    }
    EXPECT_EQ(int32_t(starts.size()), i.count) << a;
    EXPECT_EQ(storyrandompick(a, 1 % i.subjects == 0 ? 0 : 1, cs_strong), i.subjects > 1 ? -1 : last);
  }
}

// Memory closed and set up again leaves the old address stale: the next
// set-up makes a new block instead of writing through it.
TEST_F(storylinefixture, ANewMemoryPoolGetsANewBuffer) {
  ASSERT_NE(statisbuffer(), nullptr);
  drawingmemory(getmaxfreemem() + (1 << 20));  // more than the pool has: a new pool
  statisinit();
  uint8_t *b = statisbuffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(findmemblock(b), b);
  EXPECT_STREQ(getmemname(b), "STATIS");
  EXPECT_EQ(countblocks("STATIS"), 1);
}

TEST_F(storylinefixture, TheInitEmptiesTheFactsAndAFreedBufferReadsFalse) {
  storyfacts.firstgoal = 3;
  setstorystate(sa_team, 1, 165, cs_used);
  statisinit();
  EXPECT_EQ(storyfacts.firstgoal, -1);
  EXPECT_EQ(storystate(sa_team, 1, 165), cs_false);
  statisfree();
  EXPECT_EQ(statisbuffer(), nullptr);
  EXPECT_EQ(storystate(sa_team, 1, 165), cs_false);
  EXPECT_EQ(storyrandompick(sa_team, 1, cs_strong), -1);
  setstorystate(sa_team, 1, 165, cs_strong);  // no buffer: nothing happens
  statisfree();
}

// The record choice: strong at 3/4 of the first draws, weak at 1/4, the
// other state when the wanted one has none; the answer by area.
TEST_F(storylinefixture, TheRecordChoiceFollowsItsDrawAndAnswersTheSubject) {
  struct row {
    int32_t area, subject, answer;
  };
  const row rows[] = {{sa_goalierecord, 3, 39}, {sa_skaterrecord, 20, 20}, {sa_team, 1, -1}};
  for (const row &r : rows) {
    const storyareainfo &i = storyareas[r.area];
    int32_t strong = i.first + 2, weak = i.first + i.count - 1;
    int32_t seenstrong = 0, seenweak = 0;
    for (uint32_t seed = 1; seed <= 64; seed++) {
      statisinit();
      setstorystate(r.area, r.subject, strong, cs_strong);
      setstorystate(r.area, r.subject, weak, cs_weak);
      setcrand(seed);
      bool wantsstrong = crand() % 4 < 3;
      setcrand(seed);
      EXPECT_EQ(storyrecordchoice(r.area, r.subject), r.answer);
      // No text file here: a condition of the table shows the second stand-in.
      int32_t chosen = wantsstrong ? strong : weak;
      bool listed = false;
      for (int32_t n = 0; n < statlinetextcount(); n++) listed = listed || statlinetextcondition(n) == chosen;
      EXPECT_STREQ(statlinetext.subheading, listed ? statlinenoheading : statlinenotext) << chosen;
      storylineused();
      EXPECT_EQ(storystate(r.area, r.subject, wantsstrong ? strong : weak), cs_used) << seed;
      EXPECT_EQ(storystate(r.area, r.subject, wantsstrong ? weak : strong), wantsstrong ? cs_weak : cs_strong);
      (wantsstrong ? seenstrong : seenweak)++;
      // The other state when the wanted one is gone, then none.
      EXPECT_EQ(storyrecordchoice(r.area, r.subject), r.answer);
      storylineused();
      statlinetext.subheading[0] = 0;
      EXPECT_EQ(storyrecordchoice(r.area, r.subject), -1);
      EXPECT_STREQ(statlinetext.subheading, "");  // nothing shown
    }
    EXPECT_GT(seenstrong, seenweak);
    EXPECT_GT(seenweak, 0);
  }
  // Only the record areas are chosen from.
  setstorystate(sa_skatermatch, 0, 71, cs_strong);
  EXPECT_EQ(storyrecordchoice(sa_skatermatch, 0), -1);
}

TEST_F(storylinefixture, TheEvaluationKeepsTheModeSubjectAndList) {
  const int32_t list[10] = {0, 5, 17, 18, 40, 41, 99, -1, 35, 3};
  statisevaluate(fm_goalie, list, 37);
  EXPECT_EQ(storyfeaturedmode(), fm_goalie);
  EXPECT_EQ(storyfeaturedsubject(), 37);
  const int32_t kept[10] = {0, 5, 17, 18, 40, 41, 41, 41, 35, 3};
  for (int32_t n = 0; n < 10; n++) EXPECT_EQ(storylistsubject(n), kept[n]) << n;
  goalsubject = 22;
  statisevaluate(fm_goal, nullptr, 4);
  EXPECT_EQ(storyfeaturedsubject(), 22);  // the last goal's scorer
  EXPECT_EQ(storylistsubject(0), 41);
}

// The match choice posts the table's event for the condition with the
// player's name sample and uses the condition up.
TEST_F(storylinefixture, TheMatchChoicePostsTheConditionsEventOnce) {
  pbptokeninit(4096);
  pbpenable(1);
  struct row {
    int32_t subject, area, index, condition, event;
  };
  const row rows[] = {
      {38, sa_goaliematch, 2, 52, 0x359}, {37, sa_goaliematch, 1, 53, -1}, {39, sa_goaliematch, 3, 70, 0x350},
      {5, sa_skatermatch, 5, 95, 0x344},  {30, sa_skatermatch, 30, 71, 0x355}, {0, sa_skatermatch, 0, 96, 0x338},
  };
  for (const row &r : rows) {
    setstorystate(r.area, r.index, r.condition, cs_strong);
    int32_t before = pbpfindlast(r.event < 0 ? 0x359 : r.event, -1, 0, nullptr);
    EXPECT_EQ(storymatchchoice(r.subject), r.condition);
    EXPECT_EQ(storystate(r.area, r.index, r.condition), cs_used);
    if (r.event >= 0) {
      int32_t token = pbpfindlast(r.event, -1, 0, nullptr);
      EXPECT_NE(token, -1) << r.condition;
      EXPECT_NE(token, before);
    }
    EXPECT_EQ(storymatchchoice(r.subject), -1);  // used: never again
  }
  EXPECT_EQ(storymatchevent(51), -1);
  EXPECT_EQ(storymatchevent(97), -1);
  EXPECT_EQ(storymatchchoice(40), -1);
  EXPECT_EQ(storymatchchoice(-1), -1);
  pbptokenfree();
}

}  // namespace

namespace {

int32_t storylineentries = 0;
void countstoryline(int32_t state) { storylineentries += state == pst_storyline; }

TEST_F(storylinefixture, ThePickFollowsTheFeaturedMode) {
  // Mode 1, the home goalie of line 19 (37): his match condition is spoken,
  // then his goalie record shows.
  int32_t none[10] = {41, 41, 41, 41, 41, 41, 41, 41, 41, 41};
  statisevaluate(fm_goalie, none, 37);
  setstorystate(sa_goaliematch, 1, 54, cs_strong);
  setstorystate(sa_goalierecord, 1, 120, cs_strong);
  EXPECT_EQ(storylinepick(), 37);
  EXPECT_EQ(storystate(sa_goaliematch, 1, 54), cs_used);
  storylineused();
  EXPECT_EQ(storystate(sa_goalierecord, 1, 120), cs_used);
  EXPECT_EQ(storylinepick(), -1);  // nothing true is left
  statisevaluate(fm_goalie, none, 5);  // a skater in goalie mode names nobody
  EXPECT_EQ(storylinepick(), -1);
  // Mode 2: the last goal's scorer and his skater record.
  goalsubject = 20;
  statisevaluate(fm_goal, none, 3);
  setstorystate(sa_skaterrecord, 20, 200, cs_strong);
  EXPECT_EQ(storylinepick(), 20);
  goalsubject = 38;
  statisevaluate(fm_goal, none, 3);
  EXPECT_EQ(storylinepick(), -1);
}

// Without a featured player: every answer is -1, 255 or nobody's, and the
// player statistic lines (which switch to the storyline state) are told once
// until the period reset.
TEST_F(storylinefixture, MatchWideFactsAreToldOnceUntilThePeriodReset) {
  int32_t none[10] = {41, 41, 41, 41, 41, 41, 41, 41, 41, 41};
  storylineentries = 0;
  watchpresentstates(countstoryline);
  setcrand(71);
  for (int32_t round = 0; round < 2; round++) {
    storylineentries = 0;
    for (int32_t n = 0; n < 300; n++) {
      statisevaluate(fm_player, none, -1);
      int32_t answer = storylinepick();
      EXPECT_TRUE(answer == -1 || answer == 255) << answer;
    }
    EXPECT_EQ(storylineentries, 1) << round;
    storylineperiodreset();
  }
  watchpresentstates(nullptr);
}

// A featured skater: answers are his subject, -1 or 255, and a strong skater
// record of his is shown at some draw.
TEST_F(storylinefixture, AFeaturedSkatersRecordIsChosenAtSomeDraw) {
  int32_t list[10] = {7, 41, 41, 41, 41, 41, 41, 41, 41, 41};
  bool shown = false;
  for (uint32_t seed = 1; seed <= 40 && !shown; seed++) {
    statisinit();
    statisevaluate(fm_player, list, 7);
    setstorystate(sa_skaterrecord, 7, 230, cs_strong);
    setcrand(seed);
    int32_t answer = storylinepick();
    EXPECT_TRUE(answer == 7 || answer == -1 || answer == 255) << answer;
    shown = answer == 7;
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(storyleaderevent(243), 0x374);
  EXPECT_EQ(storyleaderevent(247), 0x378);
  EXPECT_EQ(storyleaderevent(248), -1);
}

}  // namespace

namespace {

// The facts, the line-up and the storyline's lines, over a glean area with
// known teams and players.  Team samples: the home and away teams answer
// 900 and 901, the other teams 3, 5 and 8 are the featured teams 0-2 (their
// banks 5000 + table entry); roster names are 700 + 20 x team + slot.
class storyfactsfixture : public storylinefixture {
 protected:
  void SetUp() override {
    storylinefixture::SetUp();
    savedactors = actors;
    savedpresent = present;
    rinkspeechreset();
    speechbankreset();
    table.assign(size_t(speechenglish.defined), speechbankentry{nullptr, -1, -1, 0});
    for (size_t k = 0; k < table.size(); k++) table[k].bank = 5000 + int32_t(k);
    speechbanks.table = table.data();
    speechbanks.defined = speechenglish.defined;
    speechbanks.layout = &speechenglish;
    speechbanks.team = {900, 901};
    speechbanks.featuredteamid = {3, 5, 8, -1, -1, -1};
    speechbanks.featuredid.fill(-1);
    speechbanks.featuredid[0] = 1200;  // a player of another club: bank 5381
    rinkspeech.started = 1;
    pbpsamples.roster = [](int32_t team, int32_t slot) { return 700 + 20 * team + slot; };
    pbpsituation = 0x1000;
    gdput8(gd_homeid, 20);
    gdput8(gd_awayid, 21);
    gdput8(gd_hometeam + team_id, 20);
    gdput8(gd_awayteam + team_id, 21);
  }
  void TearDown() override {
    pbptokenfree();
    pbpsamples = {};
    speechbankreset();
    rinkspeechreset();
    actors = savedactors;
    present = savedpresent;
    freetexts(0);
    storylinefixture::TearDown();
  }
  // Picks with seed after seed until event id is in the history: its
  // arguments (none found: empty).
  std::vector<int32_t> pickuntil(int32_t id, int32_t featured = -1, int32_t mode = fm_player) {
    const int32_t none[10] = {41, 41, 41, 41, 41, 41, 41, 41, 41, 41};
    for (uint32_t seed = 1; seed <= 4000; seed++) {
      pbptokeninit(4096);
      statisinit();
      statisevaluate(mode, none, featured);
      setcrand(seed);
      storylinepick();
      int32_t token = pbpfindlast(id, -1, 0, nullptr);
      if (token < 0) continue;
      std::vector<int32_t> args;
      int32_t n = int32_t((pbptokens.ring[size_t(token)] >> 16) & 0xff);
      for (int32_t k = 0; k < n; k++) args.push_back(pbptokenarg(token, k));
      return args;
    }
    return {};
  }
  std::vector<speechbankentry> table;
  decltype(actors) savedactors{};
  presentrecord savedpresent{};
};

TEST_F(storyfactsfixture, TheSummaryLinesTellTheDaysOtherResults) {
  setgleanothergame(0, 3, 5, {1, 2, 4, 4}, {0, 1, 2, 2});   // 4-2 in regulation
  setgleanothergame(1, 8, 3, {0, 1, 2, 2}, {1, 1, 2, 2});   // a 2-2 tie
  setgleanothergame(2, 5, 8, {0, 0, 0, 0}, {1, 2, 3, 3});   // an away shutout
  setgleanothergame(3, 3, 8, {2, 2, 2, 3}, {0, 1, 2, 2});   // decided in overtime
  setgleanothergame(4, 8, 5, {0, 0, 3, 3}, {1, 2, 2, 2}, 1200, 33);  // a comeback, with a scorer
  setgleanothergame(5, 5, 3, {2, 4, 6, 6}, {0, 1, 1, 1});   // a rout
  setgleanothergame(6, 3, 5, {2, 4, 6, 6}, {2, 3, 5, 5});   // a high-scoring game
  // A storyline post forgets the commentary's kind-4 memory first.
  rinkspeech.kind4value = 7;
  rinkspeech.kind4time = 4000;
  ASSERT_EQ(pickuntil(0x365), (std::vector<int32_t>{1, 5403, 5404, 4, 2}));
  EXPECT_EQ(rinkspeech.kind4value, -1);
  EXPECT_EQ(rinkspeech.kind4time, 0);
  struct row {
    int32_t id;
    std::vector<int32_t> args;
  };
  const row rows[] = {
      {0x369, {2, 5405, 5403, 2}}, {0x366, {2, 5405, 5404, 3}}, {0x368, {2, 5403}},
      {0x36a, {2, 5405}},          {0x367, {2, 5404, 5403, 5}}, {0x36c, {4, 5403, 5404, 11}},
      {0x36b, {2, 5381}},
  };
  for (const row &r : rows) {
    int32_t token = pbpfindlast(r.id, -1, 0, nullptr);
    ASSERT_GE(token, 0) << r.id;
    for (size_t k = 0; k < r.args.size(); k++) EXPECT_EQ(pbptokenarg(token, int32_t(k)), r.args[k]) << r.id << " " << k;
  }
  // Only the game with a notable scorer names him.
  int32_t scorer = pbpfindlast(0x36b, -1, 0, nullptr);
  EXPECT_EQ(pbpfindprev(scorer, 0x36b, -1, 0, nullptr), -1);
}

TEST_F(storyfactsfixture, MatchupComparisonsAndTheSideResult) {
  // The last meeting: 20 beat 21 2-1.
  setgleangamebyte(0, gm_home, 20), setgleangamebyte(0, gm_away, 21);
  setgleangamebyte(0, gm_homegoals, 2), setgleangamebyte(0, gm_awaygoals, 1);
  // Records: home 5-2-1 and 40 goals, away 3-4-1 and 31.
  const int32_t home[] = {8, 5, 2, 1, 40}, away[] = {8, 3, 4, 1, 31};
  for (int32_t f = 0; f < 5; f++) {
    setgleanteamword(0, gt_stats + 2 * f, uint16_t(home[f]));
    setgleanteamword(1, gt_stats + 2 * f, uint16_t(away[f]));
  }
  // The home side wins four in a row; the away side's latest game: 3-1 at team 8.
  setgleanteambyte(0, gt_streaks, 4);
  setgleangamebyte(2, gm_home, 8), setgleangamebyte(2, gm_away, 21);
  setgleangamebyte(2, gm_homegoals, 1), setgleangamebyte(2, gm_awaygoals, 3);
  struct row {
    int32_t id;
    std::vector<int32_t> args;
  };
  const row rows[] = {
      {0x372, {1, 900, 901, 2, 1, 1, -1, -1, -1, -1, 0}},
      {0x35d, {900, 901, 4}},
      {0x35f, {5, 2, 1, 3, 4, 1, 1}},
      {0x360, {900, 901, 40, 31, 1}},
      {0x364, {900, 1, 4}},
      {0x381, {900, 1, 4}},
      {0x37d, {901, 5405, 3, 1, 1}},
  };
  for (const row &r : rows) EXPECT_EQ(pickuntil(r.id), r.args) << r.id;
  // Neither side with a game this season: the plain comparison.
  for (int32_t side = 0; side < 2; side++)
    for (int32_t f = 1; f < 4; f++) setgleanteamword(side, gt_stats + 2 * f, 0);
  setgleanteambyte(0, gt_streaks, 0);
  EXPECT_EQ(pickuntil(0x35c), (std::vector<int32_t>{900, 901}));
  EXPECT_TRUE(pickuntil(0x35d).empty());
}

TEST_F(storyfactsfixture, PlayerLinesAndLeaderEvents) {
  setgleanseason(0, 4, 3, 30), setgleanseason(0, 4, 1, 12);
  setgleanseason(1, 7, 3, 20), setgleanseason(1, 7, 1, 9);
  setgleanseason(1, 2, 1, 11);
  EXPECT_EQ(pickuntil(0x379), (std::vector<int32_t>{704, 30, 12, 727, 20, 9}));
  EXPECT_EQ(pickuntil(0x37b), (std::vector<int32_t>{704, 12, 722, 11}));
  EXPECT_TRUE(pickuntil(0x37a).empty());  // nobody has penalty minutes
  // Leaders: the first other game's home team (8) with team grade 2 and
  // player grade 4 of its player 1200 (a featured player of another club).
  setgleanformbyte(2, gfm_team, 8);
  setgleanformbyte(2, gfm_teamgrade, 2);
  setgleanformbyte(2, gfm_playergrade, 4);
  setgleanformbyte(2, gfm_player, 0xb0), setgleanformbyte(2, gfm_player + 1, 4);
  EXPECT_EQ(pickuntil(0x374), (std::vector<int32_t>{2, 1, 5405}));
  setgleanformbyte(2, gfm_name, 0xe7), setgleanformbyte(2, gfm_name + 1, 3);
  EXPECT_EQ(pickuntil(0x375), (std::vector<int32_t>{4, 1, 5381, 5405}));
  EXPECT_TRUE(pickuntil(0x376).empty());
}

TEST_F(storyfactsfixture, TheLineUpListsTheSkatersOnTheIce) {
  for (actor &a : actors) a.active = 0;
  struct placed {
    int32_t actor, position, slot;
  };
  // Goalies, players off their places and slots past the skaters stay out.
  const placed players[] = {{0, 0, 18}, {1, 1, 3}, {2, 2, 4}, {3, -1, 5}, {4, 3, 19}, {6, 0, 19},
                            {7, 1, 0},  {8, 4, 17}, {11, 6, 9}};
  for (const placed &p : players) {
    actors[size_t(p.actor)].active = 1;
    actors[size_t(p.actor)].position = int16_t(p.position);
    actors[size_t(p.actor)].rosterslot = uint8_t(p.slot);
  }
  actors[5].active = 0;
  struct row {
    int32_t featured;
    uint8_t stoppage;
    int32_t mode, subject;
  };
  const row rows[] = {{-1, 0, fm_player, -1}, {5, 0, fm_player, 5},   {38, 0, fm_goalie, 38},
                      {25, 7, fm_goal, -1},   {39, 7, fm_goalie, 39}};
  for (const row &r : rows) {
    present.featured = int8_t(r.featured);
    setstoppagekind(r.stoppage);
    goalsubject = -1;
    int32_t figures[10] = {};
    ASSERT_EQ(storylinelineup(figures, 10), 5);
    EXPECT_EQ(std::vector<int32_t>(figures, figures + 5), (std::vector<int32_t>{3, 4, 20, 37, 29}));
    const int32_t subjects[10] = {3, 4, 18, 35, 27, 41, 41, 41, 41, 41};
    for (int32_t n = 0; n < 10; n++) EXPECT_EQ(storylistsubject(n), subjects[n]);
    EXPECT_EQ(storyfeaturedmode(), r.mode) << r.featured;
    EXPECT_EQ(storyfeaturedsubject(), r.subject) << r.featured;
  }
  // A short list: only as many figures as asked for.
  int32_t two[2] = {};
  EXPECT_EQ(storylinelineup(two, 2), 2);
  setstoppagekind(0);
}

// The lines of a chosen record condition: the plain line, the storyline's
// line, and the stand-ins for a condition without text.
TEST_F(storyfactsfixture, TheStorylineLinesShowTheChosenCondition) {
  std::vector<std::string> texts;
  for (int32_t n = 0; n < 2300; n++) texts.push_back("t" + std::to_string(n));
  ASSERT_EQ(settextfile(0, memoryblock(buildtexts(texts), "texts"), "GAMETEXT"), 0);
  statisinit();
  pbptokeninit(4096);
  setrosterplayer(1, 2, 44, 2, "ANNA", "KOSKI");
  std::memcpy(&gamedata[size_t(gd_awayteam + team_texts)], "HARBOUR CITY", 13);
  // Away line 2 (subject 20): 14 goals this season, 52 in his career.
  setgleanseason(1, 2, 1, 14);
  setgleancareer(1, 2, 1, 52);
  setgleanleaguerank(1, 2, 1, 50);
  setgleanteamrank(1, 2, 1, 50);
  // Only the condition under test is true.
  auto only = [](int32_t area, int32_t subject, int32_t condition) {
    const storyareainfo &i = storyareas[area];
    for (int32_t c = i.first; c < i.first + i.count; c++) setstorystate(area, subject, c, cs_false);
    setstorystate(area, subject, condition, cs_strong);
  };
  only(sa_skaterrecord, 20, 209);
  setcrand(3);
  ASSERT_EQ(storyrecordchoice(sa_skaterrecord, 20), 20);
  EXPECT_STREQ(statlinetext.title, "44 ANNA KOSKI - t291");
  EXPECT_STREQ(statlinetext.subheading, "t2209");
  EXPECT_EQ(statlinetext.layout, statlayoutfigures);
  const char *cells[6] = {"t2001", "14", "t2002", "52", "", ""};
  for (int32_t k = 0; k < 6; k++) EXPECT_STREQ(statlinetext.cells[k], cells[k]) << k;
  // The plain line again for him; nothing for another subject.
  std::memset(&statlinetext, 0, sizeof statlinetext);
  statlineshow(19);
  EXPECT_STREQ(statlinetext.subheading, "");
  statlineshow(20);
  EXPECT_STREQ(statlinetext.subheading, "t2209");
  EXPECT_EQ(statlinetext.panel, 1);
  // The storyline's line: the season and the side's place name; then used.
  statisevaluate(fm_player, nullptr, 20);
  EXPECT_EQ(storylinestatline(0), 1);
  EXPECT_STREQ(statlinetext.subheading, "'97-'98 HARBOUR CITY");
  EXPECT_EQ(storystate(sa_skaterrecord, 20, 209), cs_used);
  // Its spoken comment: extra sample, name, team, I, a skater.
  int32_t comment = pbpfindlast(0x12d, -1, 0, nullptr);
  ASSERT_GE(comment, 0);
  const int32_t spoken[5] = {5431, 722, 901, 1, 2};
  for (int32_t k = 0; k < 5; k++) EXPECT_EQ(pbptokenarg(comment, k), spoken[k]) << k;
  EXPECT_EQ(storylinestatline(1), 0);
  // A career figure keeps its words behind the place name.
  only(sa_skaterrecord, 20, 213);
  ASSERT_EQ(storyrecordchoice(sa_skaterrecord, 20), 20);
  storylineshow(20);
  EXPECT_STREQ(statlinetext.subheading, "HARBOUR CITY t2213");
  // A team condition: the side's name as the title, its record as cells.
  setgleanteamword(1, gt_stats + 2 * ts_wins, 6);
  only(sa_team, 1, 144);
  ASSERT_EQ(storyrecordchoice(sa_team, 1), -1);
  EXPECT_STREQ(statlinetext.title, "HARBOUR CITY");
  EXPECT_STREQ(statlinetext.cells[1], "6");
  speechbanks.team9 = {61, 62};
  storylineshow(-1);
  comment = pbpfindlast(0x12f, -1, 0, nullptr);
  ASSERT_GE(comment, 0);
  EXPECT_EQ(pbptokenarg(comment, 0), 62);
  EXPECT_EQ(pbptokenarg(comment, 1), 1);  // six wins, no losses
  // Without a text: the first stand-in; a text missing from the file: the second.
  statlinecondition(20, 1, 134);
  EXPECT_STREQ(statlinetext.subheading, statlinenotext);
  freetexts(0);
  statlinecondition(20, 1, 209);
  EXPECT_STREQ(statlinetext.subheading, statlinenoheading);
}

// Every condition a record choice can show has a text of its own, and the
// demo's match texts hold words for each.
TEST_F(storyfactsfixture, EveryChoosableConditionHasAText) {
  std::set<int32_t> listed;
  for (int32_t n = 0; n < statlinetextcount(); n++) listed.insert(statlinetextcondition(n));
  EXPECT_EQ(statlinetextcondition(-1), -1);
  EXPECT_EQ(statlinetextcondition(statlinetextcount()), -1);
  const std::set<int32_t> alwaysfalse = {134, 142, 143, 177, 178};
  for (int32_t area : {sa_goalierecord, sa_team, sa_skaterrecord}) {
    const storyareainfo &i = storyareas[area];
    for (int32_t c = i.first; c < i.first + i.count; c++) {
      EXPECT_EQ(listed.count(c), alwaysfalse.count(c) != 0 ? 0u : 1u) << c;
      if (listed.count(c) == 0) continue;
      std::string words = demotext(wordfile::match, 0, statlineheadingtext + c);
      EXPECT_NE(words.front(), '[') << c;
      EXPECT_LT(words.size(), statcellsize) << c;
    }
  }
  for (int32_t n = 0; n < statlinelabels; n++) EXPECT_NE(demotext(wordfile::match, 0, statlinelabeltext + n).front(), '[');
}

}  // namespace
