// The rink announcer: each call's words on the speech event queue, by table.
#include "events/announcer.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "events/evhooks.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "events/statline.h"
#include "events/storyline.h"
#include "gleanwriter.h"
#include "matchlines.h"
#include "mem.h"
#include "timer.h"

namespace {

std::vector<std::vector<int32_t>> calls;
int32_t clears = 0;

int32_t catchcall(const int32_t *record) {
  calls.emplace_back(record, record + pbprecordwords);
  return 0;
}
void catchclear() {
  clears++;
  calls.clear();
}
int32_t nothingsaid() { return 0; }

class announcerfixture : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 22);
    saved = {gamedata, mstate, teams, actors, config, gsndlib, rinkspeech, getcrand(), replayplayback};
    savedticks = timerticks.load();
    gamedata.fill(0);
    mstate = {};
    for (auto &t : teams) t.onice = 5;
    calls.clear();
    clears = 0;
    gsndlib.SPCH_AddEvent = catchcall;
    gsndlib.SPCH_ClearEvents = catchclear;
    gsndlib.SPCH_Update = nothingsaid;
    config.language = lang_english;
    replayplayback = 0;
    rinkspeechreset();
    speechbankreset();
    speechbanks.announcerteam = {70, 71};
    announcerreset();
    penshotshooter() = -1;
    for (int32_t side = 0; side < 2; side++)
      for (int32_t slot = 0; slot < 20; slot++) setrosterplayer(side, slot, 10 * side + slot + 1, 1, "A", "B");
  }
  void TearDown() override {
    gamedata = saved.game;
    mstate = saved.state;
    teams = saved.sides;
    actors = saved.players;
    config = saved.config;
    gsndlib = saved.library;
    rinkspeech = saved.speech;
    setcrand(saved.seed);
    replayplayback = saved.playback;
    timerticks.store(savedticks);
    speechbankreset();
    announcerreset();
    calls.clear();
  }
  // The calls of an id.
  static std::vector<std::vector<int32_t>> sent(int32_t id) {
    std::vector<std::vector<int32_t>> out;
    for (const auto &c : calls)
      if (c[0] == id) out.push_back(c);
    return out;
  }
  // A seed whose first draw is not one in 25: the period's chance clip stays silent.
  static void quietseed() {
    for (uint32_t seed = 1;; seed++) {
      setcrand(seed);
      if (crand() % 25 != 0) {
        setcrand(seed);
        return;
      }
    }
  }
  static void mode(int32_t kind) { gdput8(gd_gamekind, uint8_t(kind)); }

  struct kept {
    decltype(::gamedata) game;
    matchstate state;
    decltype(::teams) sides;
    decltype(::actors) players;
    configrecord config;
    gsndlibrary library;
    rinkspeechstate speech;
    uint32_t seed;
    int32_t playback;
  } saved{};
  int32_t savedticks = 0;
};

TEST_F(announcerfixture, InfractionBitsFollowTheKindTable) {
  const int32_t bits[40] = {0x40,    1,        8,        2,        0x20,    0x200,  0x80,   0x20,   0,        0x400,
                            0x8000,  0,        0x20000,  0x80000,  0x40000, 4,      0x4000, 0x2000, 0x10,     0x400,
                            0x8000,  0x1000,   0x200,    0x100,    0x80,    1,      8,      2,      0x20,     0x800000,
                            0x800,   0x40,     0x200000, 0x200,    0x100000, 0,     0x20000, 0x40000, 0x80000, 0};
  for (int32_t kind = 0; kind < 40; kind++) {
    calls.clear();
    announceinfraction(4, 1, kind, 1);
    if (kind == 30) {
      EXPECT_TRUE(calls.empty()) << "an ejection is not called";
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << kind;
    EXPECT_EQ(calls[0][2], bits[kind]) << kind;
  }
  // Kinds outside the table give bit 0.
  for (int32_t kind : {-1, 40, 255}) EXPECT_EQ(announcerinfractionbit(kind), 0);
  calls.clear();
  announceinfraction(4, 1, 77, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][2], 0);
}

TEST_F(announcerfixture, PenaltyCallsCarryTheLengthValue) {
  struct row {
    int32_t severity, language, length;
  };
  const row rows[] = {
      {1, lang_english, 1}, {2, lang_english, 2}, {4, lang_english, 8}, {20, lang_english, 8}, {16, lang_english, 16},
      {1, lang_german, 1},  {4, lang_german, 4},  {16, lang_german, 16}, {0, lang_english, 0}, {3, lang_english, 0},
  };
  for (const row &r : rows) {
    calls.clear();
    config.language = r.language;
    announceinfraction(7, 0, 15, r.severity);
    if (r.length == 0) {
      EXPECT_TRUE(calls.empty()) << r.severity;
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << r.severity;
    // Length, infraction bit, number (none in this table), team, rating.
    EXPECT_EQ(calls[0], (std::vector<int32_t>{ac_penalty, r.length, 4, -1, 70, 8, 0, 0, 0, 0, 0, 0})) << r.severity;
  }
  // A player whose line carries the ejection mark is not called either.
  calls.clear();
  setmatchlinebyte(1, 3, 11, 0x20);
  announceinfraction(3, 1, 2, 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(announcerfixture, GoalBitsByHatTrickMilestoneAndLanguage) {
  struct row {
    int32_t kind, language, goals, season;
    int32_t bits, flag;
  };
  const row rows[] = {
      {0, lang_english, 1, 0, 1, 1},   // a plain goal
      {0, lang_english, 3, 0, 1, 0},   // a hat trick clears the flag
      {0, lang_german, 3, 0, 1, 0},    // also in German
      {0, lang_english, 2, 0, 1, 1},   // outside the league modes 5 is no milestone
      {4, lang_english, 1, 9, 8, 0},   // season: the tenth goal
      {4, lang_english, 1, 10, 1, 1},  // the eleventh is none
      {4, lang_english, 3, 37, 1, 0},  // a hat trick below 40 goals hides the 40th
      {4, lang_english, 3, 42, 9, 0},  // from 40 goals both
      {4, lang_german, 1, 9, 1, 1},    // German has no milestones
      {5, lang_english, 1, 4, 2, 0},   // playoffs: the fifth
      {5, lang_english, 3, 2, 1, 0},   // a hat trick below 5 hides it
      {5, lang_english, 3, 7, 3, 0},
      {7, lang_english, 2, 3, 4, 0},   // tournament: the fifth
      {7, lang_english, 3, 7, 1, 0},   // a hat trick never with it
      {6, lang_english, 1, 9, 1, 1},   // other league kinds have none
  };
  for (const row &r : rows) {
    calls.clear();
    mode(r.kind);
    config.language = r.language;
    setmatchlinebyte(0, 6, 2, uint8_t(r.goals));
    setgleanseason(0, 6, 1, uint16_t(r.season));
    setgoalrecord(0, 6, -1, -1);
    announcegoal();
    auto goal = sent(ac_goal);
    ASSERT_EQ(goal.size(), 1u) << r.kind << " " << r.goals << " " << r.season;
    EXPECT_EQ(goal[0][1], r.bits) << r.kind << " " << r.goals << " " << r.season;
    EXPECT_EQ(goal[0][11], r.flag) << r.kind << " " << r.goals << " " << r.season;
    EXPECT_EQ(announcer.announceflag, r.flag);
  }
}

TEST_F(announcerfixture, GoalWordsNameTheScorerAssistantsAndSituation) {
  struct row {
    int32_t side, home, away, language, situation;
  };
  const row rows[] = {
      {0, 5, 5, lang_english, 1}, {0, 5, 4, lang_english, 4}, {1, 5, 4, lang_english, 2},
      {1, 3, 4, lang_english, 4}, {0, 4, 5, lang_german, 1},
  };
  for (const row &r : rows) {
    calls.clear();
    teams[0].onice = int16_t(r.home);
    teams[1].onice = int16_t(r.away);
    config.language = r.language;
    setmatchlinebyte(r.side, 2, 2, 1);
    setgoalrecord(r.side, 2, 9, 11);
    announcegoal();
    auto goal = sent(ac_goal);
    ASSERT_EQ(goal.size(), 1u);
    const int32_t base = 10 * r.side + 1;
    // Bits, situation, three numbers, team, three ratings (the announcer
    // words' bits 1-7), milestone number, flag.
    EXPECT_EQ(goal[0], (std::vector<int32_t>{ac_goal, 1, r.situation, -1, -1, -1, 70 + r.side, base + 2, base + 9,
                                             base + 11, -1, 1}));
  }
  // Without assistants: -1 numbers and ratings 100.
  calls.clear();
  teams[0].onice = teams[1].onice = 5;
  setgoalrecord(1, 4, -1, -1);
  announcegoal();
  auto goal = sent(ac_goal);
  ASSERT_EQ(goal.size(), 1u);
  EXPECT_EQ(goal[0][4], -1);
  EXPECT_EQ(goal[0][5], -1);
  EXPECT_EQ(goal[0][7], 15);
  EXPECT_EQ(goal[0][8], 100);
  EXPECT_EQ(goal[0][9], 100);
}

TEST_F(announcerfixture, DrillsReplaysAndAnEmptyRecordSendNoCall) {
  pbptokeninit(pbpringwords);
  setgoalrecord(0, 3, 4, -1);
  setmatchlinebyte(0, 3, 2, 1);
  penshotshooter() = 2;
  actors[2].index = 2;
  actors[2].rosterslot = 9;
  mstate.secondsleft = 20;
  setsaidflag(3, 1);
  mode(gk_drill);
  announcegoal();
  announcepenalty();
  announceinfraction(3, 0, 2, 1);
  announceperiod();
  announceshooter(3, 0, 18);
  announceminute(1);
  EXPECT_TRUE(sent(ac_goal).empty());
  EXPECT_TRUE(sent(ac_penalty).empty());
  EXPECT_TRUE(sent(ac_versus).empty());
  EXPECT_TRUE(sent(ac_periodclip).empty());
  EXPECT_TRUE(sent(ac_shooter).empty());
  EXPECT_TRUE(sent(ac_minute).empty());
  // A goal played again in a replay is not called again; a record without
  // a scorer calls nobody.
  mode(gk_exhibition);
  replayplayback = 1;
  announcegoal();
  replayplayback = 0;
  setgoalrecord(0, -1, -1, -1);
  announcegoal();
  EXPECT_TRUE(sent(ac_goal).empty());
  // The calls that are sent never enter the play-by-play history.
  setgoalrecord(0, 3, 4, -1);
  announcegoal();
  announceperiod();
  announceplayer(0, 3);
  EXPECT_FALSE(calls.empty());
  EXPECT_EQ(pbptokens.last, -1);
  pbptokenfree();
}

TEST_F(announcerfixture, PenaltyShotNamesTheShooterAgainstTheGoalie) {
  // Away actor 8, roster slot 12, against the home goalie in net (slot 19).
  actors[8].index = 8;
  actors[8].rosterslot = 12;
  actors[0].index = 0;
  actors[0].active = 1;
  actors[0].rosterslot = 19;
  teams[0].goalieactor = 0;
  penshotshooter() = 8;
  announcepenalty();
  EXPECT_EQ(clears, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<int32_t>{ac_versus, 71, 23, 20, -1, -1, 0, 0, 0, 0, 0, 0}));
  // With nobody in net the designated goalie (line table entry 52) is named.
  teams[0].goalieactor = -1;
  teams[0].goalieslot = 0;
  gdput8(gd_hometeam + team_lines + 52, 18);
  announcepenalty();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][3], 19);
  // A shootout game, or no shooter, calls nothing (the queue is still cleared).
  mode(gk_shootout);
  announcepenalty();
  mode(gk_exhibition);
  penshotshooter() = -1;
  announcepenalty();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(clears, 4);
}

TEST_F(announcerfixture, ShooterCallsIntroduceTheFirstShooterOnce) {
  announceshooter(5, 0, 18);
  announceshooter(6, 1, 19);
  auto shooter = sent(ac_shooter);
  ASSERT_EQ(shooter.size(), 2u);
  EXPECT_EQ(shooter[0], (std::vector<int32_t>{ac_shooter, -1, 70, 6, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(shooter[1][4], 32);
  EXPECT_EQ(saidflag(7), 0);
  // German calls carry bit 31; after ten the duel call replaces them.
  calls.clear();
  announcerreset();
  config.language = lang_german;
  for (int32_t n = 0; n < 11; n++) announceshooter(2, 1, 18);
  auto german = sent(ac_shooter);
  ASSERT_EQ(german.size(), 10u);
  EXPECT_EQ(uint32_t(german[0][4]), 0x80000001u);
  EXPECT_EQ(uint32_t(german[1][4]), 0x80000020u);
  auto duel = sent(ac_versus);
  ASSERT_EQ(duel.size(), 1u);
  EXPECT_EQ(duel[0], (std::vector<int32_t>{ac_versus, 71, 13, 19, -1, -1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(announcerfixture, MinuteReviewAndStarCalls) {
  struct row {
    int32_t period, language, id, bit;
  };
  const row rows[] = {{0, lang_english, ac_minute, 1},       {1, lang_english, ac_minute, 2},
                      {2, lang_swedish, ac_minute, 4},       {3, lang_english, ac_minute, 8},
                      {5, lang_french, ac_minute, 8},        {0, lang_german, ac_minutegerman, 1},
                      {2, lang_german, ac_minutegerman, 4},  {4, lang_german, ac_minutegerman, 8}};
  for (const row &r : rows) {
    calls.clear();
    config.language = r.language;
    mstate.period = int16_t(r.period);
    announceminute(r.period);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], r.id);
    EXPECT_EQ(calls[0][1], r.bit);
  }
  // No minute call in a shootout.
  calls.clear();
  mstate.period = shootoutperiod;
  announceminute(3);
  EXPECT_TRUE(calls.empty());
  announcereview(2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0], ac_review);
  EXPECT_EQ(calls[0][1], 2);
  // Stars: bits 1, 2, 4; roster index 20-39 the away side's slots.
  const int32_t stars[3][3] = {{0, 4, 1}, {1, 25, 2}, {2, 39, 4}};
  for (const auto &s : stars) {
    announceplayer(s[0], s[1]);
    ASSERT_EQ(calls.size(), 1u);
    int32_t side = s[1] / 20, slot = s[1] % 20;
    EXPECT_EQ(calls[0], (std::vector<int32_t>{ac_star, s[2], -1, 70 + side, 10 * side + slot + 1, 0, 0, 0, 0, 0, 0, 0}));
  }
  announceplayer(3, 4);
  announceplayer(0, 40);
  EXPECT_TRUE(calls.empty());
}

TEST_F(announcerfixture, PeriodClipsByTheSaidFlags) {
  struct row {
    int32_t flags;  // said-flags set (bit n flag n)
    int32_t period, left;
    int32_t clip;   // -1 none
    int32_t flagsafter;
  };
  const row rows[] = {
      {0x06, 0, 20, -1, 0x00},  // flags 1 and 2: both cleared, nothing said
      {0x0e, 1, 0, -1, 0x08},
      {0x08, 0, 20, 17, 0x08},  // a period ended: the closing clip
      {0x08, 0, 0, 17, 0x08},
      {0x08, 1, 16, 38, 0x08},  // the second period's own
      {0x08, 1, 29, 38, 0x08},
      {0x08, 2, 20, -1, 0x08},  // none for the third
      {0x08, 0, 30, -1, 0x08},  // outside 16-29 the chance path (its draw fails here)
  };
  for (const row &r : rows) {
    calls.clear();
    saidflags = {uint8_t(r.flags), 0};
    mstate.period = int16_t(r.period);
    mstate.secondsleft = int16_t(r.left);
    quietseed();
    announceperiod();
    if (r.clip < 0) {
      EXPECT_TRUE(calls.empty()) << r.flags << " " << r.period << " " << r.left;
    } else {
      ASSERT_EQ(calls.size(), 1u) << r.flags << " " << r.period << " " << r.left;
      EXPECT_EQ(calls[0][0], ac_periodclip);
      EXPECT_EQ(calls[0][1], r.clip);
    }
    EXPECT_EQ(saidflags[0], r.flagsafter);
  }
  // The chance path: once in 25 draws, by the period; 8 after the third.
  const int32_t clips[] = {17, 50, 36, 8, 8};
  for (int32_t period = 0; period < 5; period++) {
    saidflags = {0, 0};
    mstate.period = int16_t(period);
    mstate.secondsleft = 300;
    int32_t said = 0;
    for (int32_t n = 0; n < 2500; n++) {
      calls.clear();
      announceperiod();
      if (!calls.empty()) {
        said++;
        EXPECT_EQ(calls[0][1], clips[period]);
      }
    }
    EXPECT_GT(said, 50);
    EXPECT_LT(said, 150);
  }
  // Not with 15 seconds or fewer left, nor while the opening faceoff is
  // still to come (flag 0).
  calls.clear();
  mstate.secondsleft = 15;
  for (int32_t n = 0; n < 500; n++) announceperiod();
  mstate.secondsleft = 300;
  saidflags = {1, 0};
  for (int32_t n = 0; n < 500; n++) announceperiod();
  EXPECT_TRUE(calls.empty());
}

TEST_F(announcerfixture, CheckFeaturesTheNameJustSaid) {
  statisinit();
  pbptokeninit(pbpringwords);
  // The roster name entries of both sides are banks 1000 + position.
  std::vector<speechbankentry> table(size_t(speechenglish.defined));
  for (int32_t k = 0; k < 40; k++) table[size_t(speechrosterentry(k / 20, k % 20))].bank = 1000 + k;
  speechbanks.table = table.data();
  speechbanks.defined = speechenglish.defined;
  speechbanks.layout = &speechenglish;
  rinkspeech.started = rinkspeech.on = 1;
  timerticks.store(2000);
  // Away skater line 3 (position 23) has a strong match condition: 75, three goals.
  setstorystate(sa_skatermatch, 21, 75, cs_strong);
  rinkspeech.kind3key = 1023;
  struct row {
    int32_t excitement, age;
    bool featured;
  };
  const row rows[] = {{2, 10, false}, {0, 31, false}, {0, 30, true}};
  for (const row &r : rows) {
    rinkspeech.excitement = r.excitement;
    rinkspeech.kind3time = 2000 - r.age;
    announcecheck();
    EXPECT_EQ(storystate(sa_skatermatch, 21, 75), r.featured ? cs_used : cs_strong) << r.excitement << " " << r.age;
  }
  // The storyline's event went into the history with the featured player's
  // name sample (his roster name entry's bank), the announcer's never.
  EXPECT_EQ(pbptokenarg(pbptokens.last, 0), 1000 + 23);
  speechbanks.table = nullptr;
  pbptokenfree();
  statisfree();
  storylinefactsreset();
}

}  // namespace
