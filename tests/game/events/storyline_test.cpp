// The storyline buffer: its areas and bit layout, evaluation that leaves used
// conditions alone, and the random pick that wraps round an area.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "data/crand.h"
#include "engine/gamedata.h"
#include "engine/presflow.h"
#include "events/pbp.h"
#include "events/statline.h"
#include "events/storyline.h"
#include "frontfixture.h"
#include "golden.h"
#include "mem.h"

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
      EXPECT_STREQ(statlinetext.subheading, statlinenotext);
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
