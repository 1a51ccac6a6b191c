// The faceoff, body check, injury and fight hooks: the faceoff's spot and
// draw kinds, the opening draw and the skipped description, the win's
// counters and calls; checks by index, rating, power and teams with their
// remark bits and counts; broken glass; the injury's stories; the fight's
// hold, punch runs, swings, standing bands and end.
#include "events/evplay.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/gamestats.h"
#include "data/userstats.h"
#include "engine/actors.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/matchdrv.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/pbpzones.h"
#include "events/statline.h"
#include "events/swing.h"
#include "evbench.h"
#include "evscript.h"
#include "matchharness.h"
#include "matchwatch.h"
#include "timer.h"

namespace {

constexpr int32_t P(int32_t team, int32_t slot) { return evscriptplayer(team, slot); }
constexpr int32_t T(int32_t side) { return evscriptteam(side); }
constexpr int32_t I = 1;  // the intensity of normal play

class evplaytest : public evbench {
 protected:
  // Full energy for every roster slot: every player in good condition.
  void rested() {
    for (matchteam &t : teams) t.energy.fill(4096);
  }
  void TearDown() override {
    setfaceoffspot(0, 0);
    puckactor->fvy = 0.0f;
    mstate.flowword &= ~fw_hold;
  }
};

}  // namespace

// ---- faceoffs ---------------------------------------------------------------------

TEST_F(evplaytest, FaceoffSpotAndDrawKinds) {
  struct row {
    int32_t x, z;
    int32_t spot;
    bool neutral;  // between the blue lines: + 8
  };
  const row rows[] = {
      {0, 0, 2, true},        {1056, 3312, 2, false}, {-1056, -3312, 2, false}, {1056, -3312, 2, false},
      {1056, 1000, 1, true},  {0, 3312, 1, false},    {1056, 3300, 1, false},   {-1056, 1411, 1, true},
      {-1056, 1412, 1, false},
  };
  for (const row &r : rows) {
    s.reset();
    s.clock(1, 900);  // not the opening faceoff
    setfaceoffspot(r.x, r.z);
    evfaceoffdraw(s.player(3), s.player(9));
    const std::vector<int32_t> a = posted(21);
    ASSERT_EQ(a.size(), 6u) << r.x << "," << r.z;
    EXPECT_EQ(a[0], I);
    const int32_t draw = a[1] - (r.neutral ? 8 : 0);
    EXPECT_TRUE(draw == 1 || draw == 2) << r.x << "," << r.z << ": " << a[1];
    EXPECT_EQ(a[2], P(0, 3));
    EXPECT_EQ(a[3], P(1, 3));
    EXPECT_EQ(a[4], r.spot) << r.x << "," << r.z;
    EXPECT_EQ(a[5], -1);
  }
  // Both draw kinds turn up.
  s.reset();
  s.clock(1, 900);
  setfaceoffspot(0, 3312);
  for (int32_t k = 0; k < 20; k++) evfaceoffdraw(s.player(3), s.player(9));
  bool one = false, two = false;
  for (const evtoken &t : s.history()) {
    one = one || t.args[1] == 1;
    two = two || t.args[1] == 2;
  }
  EXPECT_TRUE(one && two);
}

TEST_F(evplaytest, TheOpeningDrawOnceAndASkippedDescription) {
  setfaceoffspot(0, 0);
  evfaceoffdraw(s.player(3), s.player(9));
  evfaceoffdraw(s.player(3), s.player(9));
  ASSERT_EQ(s.ids(), (std::vector<int32_t>{21, 21}));
  EXPECT_EQ(s.history()[0].args[1], 4);
  EXPECT_NE(s.history()[1].args[1], 4);
  EXPECT_EQ(saidflag(0), 0);
  // Not the opening one with a sub-second remainder, or later in the period.
  for (int32_t k = 0; k < 2; k++) {
    s.reset();
    if (k == 0) mstate.subticks = 3;
    if (k == 1) s.clock(0, 1199);
    evfaceoffdraw(s.player(3), s.player(9));
    EXPECT_NE(posted(21)[1], 4) << k;
    EXPECT_EQ(saidflag(0), 1) << k;
  }
  mstate.subticks = 0;
  // Said-flag 8 keeps one description back; the faceoff still counts.
  s.reset();
  buildmatchusers({{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, {}});
  setsaidflag8();
  evfaceoffdraw(s.player(3), s.player(9));
  EXPECT_TRUE(s.history().empty());
  EXPECT_EQ(saidflag(8), 0);
  EXPECT_EQ(matchuserword(0, us_faceoffs), 1);
  EXPECT_EQ(matchuserword(6, us_faceoffs), 1);
  evfaceoffdraw(s.player(3), s.player(9));
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{21}));
  // A replay counts no faceoff but describes it.
  s.replaying(true);
  evfaceoffdraw(s.player(3), s.player(9));
  EXPECT_EQ(matchuserword(0, us_faceoffs), 2);
  EXPECT_EQ(count(21), 2);
}

TEST_F(evplaytest, FaceoffWinsByThePucksVerticalValue) {
  struct row {
    float v;
    std::vector<std::vector<int32_t>> allowed;  // the arguments of the event posted
    int32_t id;
  };
  const row rows[] = {
      {-17.0f, {{P(0, 1), I, T(1)}}, 9},
      {-16.0f, {{T(1), I, P(1, 3), 10}, {T(0), I, P(0, 3), 9}}, 20},
      {-9.5f, {{T(1), I, P(1, 3), 10}, {T(0), I, P(0, 3), 9}}, 20},
      {-9.0f, {{T(0), I, P(0, 3), 12}}, 20},
      {5.0f, {{T(0), I, P(0, 3), 12}}, 20},
  };
  for (const row &r : rows) {
    s.reset();
    setfaceoffspot(0, 0);
    evfaceoffdraw(s.player(3), s.player(9));
    s.forget();
    s.lasttoucher(1);
    puckactor->fvy = r.v;
    evfaceoffwon(s.player(3));
    ASSERT_EQ(s.ids(), (std::vector<int32_t>{r.id})) << r.v;
    bool found = false;
    for (const std::vector<int32_t> &a : r.allowed) found = found || a == s.history()[0].args;
    EXPECT_TRUE(found) << r.v << ": " << describe(s.history());
  }
  // Between -16 and -9 both calls turn up.
  int32_t losers = 0, winners = 0;
  for (int32_t k = 0; k < 20; k++) {
    s.forget();
    puckactor->fvy = -12.0f;
    evfaceoffwon(s.player(3));
    (s.history()[0].args[3] == 10 ? losers : winners)++;
  }
  EXPECT_GT(losers, 0);
  EXPECT_GT(winners, 0);
}

TEST_F(evplaytest, FaceoffWinCountersCuesAndTheWaitingAnnouncement) {
  buildmatchusers({{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, {}});
  struct row {
    int32_t winner;
    int32_t z;
    int32_t attack;  // faceoffs won in the attacking zone
    int32_t cue;
  };
  // Home attacks +z, away -z.
  const row rows[] = {{3, 3312, 1, 9}, {3, -3312, 0, 9}, {9, -3312, 1, 7}, {9, 3312, 0, 7}, {3, 1412, 0, 9}, {3, 1413, 1, 9}};
  for (const row &r : rows) {
    s.reset();
    setfaceoffspot(1056, r.z);
    evfaceoffdraw(s.player(3), s.player(9));
    s.forget();
    const int32_t team = r.winner < 6 ? 0 : 1;
    const int32_t before = swing.value[size_t(team)];
    evfaceoffwon(s.player(r.winner));
    EXPECT_EQ(s.team(team, te_faceoffswon), 1) << r.winner << " " << r.z;
    EXPECT_EQ(s.team(1 - team, te_faceoffswon), 0);
    EXPECT_EQ(s.team(team, te_faceoffsattack), r.attack) << r.winner << " " << r.z;
    EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{r.cue}));
    EXPECT_EQ(swing.value[size_t(team)], before + 200);
  }
  // The users' faceoff wins.
  s.reset();
  buildmatchusers({{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, {}});
  evfaceoffwon(s.player(9));
  EXPECT_EQ(matchuserword(6, us_faceoffwins), 1);
  EXPECT_EQ(matchuserword(0, us_faceoffwins), 0);
  // The waiting announcement is played and its flag cleared.
  s.reset();
  setsaidflag(6, 1);
  evfaceoffwon(s.player(3));
  EXPECT_EQ(saidflag(6), 0);
  // A replay: neither counters nor cue nor event, but the swing.
  s.reset();
  s.replaying(true);
  evfaceoffwon(s.player(3));
  EXPECT_EQ(s.team(0, te_faceoffswon), 0);
  EXPECT_TRUE(s.calls.empty());
  EXPECT_TRUE(s.history().empty());
  EXPECT_EQ(swing.value[0], 200);
}

TEST_F(evplaytest, TheFaceoffWaitDisarmsTheHornsAndPosts140) {
  evfaceoffwait();
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{140}));
  EXPECT_TRUE(s.history()[0].args.empty());
}

// ---- checks -----------------------------------------------------------------------

TEST_F(evplaytest, ChecksByIndexRatingPowerAndTeams) {
  struct row {
    const char *what;
    int32_t index;
    int32_t checking;  // the hitter's attribute as stored
    int32_t power;     // the victim's contact strength
    int32_t victim;
    bool stopped;
    int32_t strength;  // 0: nothing posted
  };
  const row rows[] = {
      {"index 1, checking 30", 1, 30, 40, 8, false, 1},
      {"index 1, checking 31", 1, 31, 40, 8, false, 2},
      {"index 2, checking 30", 2, 30, 40, 8, false, 1},
      {"index 2, checking 31", 2, 31, 40, 8, false, 6},
      {"index 3, checking 20", 3, 20, 40, 8, false, 4},
      {"index 3, checking 40", 3, 40, 40, 8, false, 6},
      {"index 4", 4, 40, 40, 8, false, 2},
      {"index 5, power 6", 5, 10, 6, 8, false, 1},
      {"index 5, power 5", 5, 10, 5, 8, false, 0},
      {"index 6", 6, 10, 40, 8, false, 1},
      {"power 15", 1, 40, 15, 8, false, 0},
      {"power 16", 1, 40, 16, 8, false, 2},
      {"team-mates", 1, 40, 40, 1, false, 0},
      {"play stopped", 1, 40, 40, 8, true, 0},
  };
  for (const row &r : rows) {
    s.reset();
    s.place(8, 300.0f, 2500.0f);
    s.place(1, 300.0f, 2500.0f);
    s.give(r.victim);
    s.player(2)->attr[12] = uint8_t(r.checking);
    setcontactstrength(s.player(r.victim), r.power);
    s.stopped(r.stopped);
    evhit(s.player(2), s.player(r.victim), r.index);
    if (r.strength == 0) {
      EXPECT_EQ(count(5), 0) << r.what;
      continue;
    }
    const std::vector<int32_t> a = posted(5);
    ASSERT_EQ(a.size(), 4u) << r.what;
    const int32_t kind = r.index == 2 ? pbphitspot(300, 2500) : hitkinds[size_t(r.index)];
    EXPECT_EQ(a, (std::vector<int32_t>{P(0, 2), P(1, 2), r.strength, kind})) << r.what;
  }
  // A check on the referee, or with a loose puck on a player who did not
  // touch it last, posts nothing.
  s.reset();
  setcontactstrength(s.player(8), 40);
  evhit(s.player(2), s.player(8), 1);
  evhit(s.player(2), refereeactor, 1);
  EXPECT_TRUE(s.history().empty());
  // The last toucher of a loose puck is described, unless the puck is deep below.
  s.lasttoucher(8);
  evhit(s.player(2), s.player(8), 1);
  EXPECT_EQ(count(5), 1);
  s.puckat(0.0f, 0.0f, -97.0f);
  evhit(s.player(2), s.player(8), 1);
  EXPECT_EQ(count(5), 1);
}

TEST_F(evplaytest, CheckRemarkBits) {
  struct row {
    int32_t index;
    int32_t energy;  // the victim's slot: condition = energy x 100 / 4096
    int32_t tendency;  // the hitter's attribute 10 as stored
    bool nocontact;
    int32_t bits;  // of 334, 0 none
  };
  const row rows[] = {
      {1, 4096, 0, false, 1},         {1, 1065, 0, false, 1},     {1, 1064, 0, false, 0},
      {1, 4096, 63, false, 1 | 0x40}, {1, 4096, 0, true, 0},      {3, 4096, 0, false, 1 | 4},
      {3, 3072, 0, false, 1},         {3, 3200, 63, true, 0x40 | 4},
  };
  for (const row &r : rows) {
    s.reset();
    s.clock(1, 1200);  // the period chance passes at a period's start
    s.give(8);
    teams[1].energy[2] = int16_t(r.energy);
    s.player(2)->attr[10] = uint8_t(r.tendency);
    s.player(8)->flags2 = r.nocontact ? 0x20 : 0;
    setcontactstrength(s.player(8), 40);
    evhit(s.player(2), s.player(8), r.index);
    if (r.bits == 0)
      EXPECT_EQ(count(334), 0) << r.index << " " << r.energy;
    else
      EXPECT_EQ(posted(334), (std::vector<int32_t>{r.bits, P(1, 2)})) << r.index << " " << r.energy;
  }
  // A weak victim of a big hit may add 0x20: a quarter of the time.
  int32_t with = 0;
  s.reset();
  s.clock(1, 1200);
  s.give(8);
  teams[1].energy[2] = 100;
  setcontactstrength(s.player(8), 40);
  for (int32_t k = 0; k < 40; k++) {
    s.forget();
    evhit(s.player(2), s.player(8), 3);
    with += count(334);
    if (count(334) != 0) {
      EXPECT_EQ(posted(334)[0], 0x20);
    }
  }
  EXPECT_GT(with, 2);
  EXPECT_LT(with, 25);
  // Commentary off: no remark.
  s.reset();
  s.clock(1, 1200);
  s.give(8);
  rested();
  setcontactstrength(s.player(8), 40);
  pbpenable(0);
  evhit(s.player(2), s.player(8), 1);
  pbpenable(1);
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{5}));
}

TEST_F(evplaytest, CountedChecks) {
  buildmatchusers({{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, {}});
  s.player(2)->controller = 0;
  gdput16(statline(0, 2) + pl_checks, 0xFC00 | 1022);
  evhitcount(s.player(2));
  evhitcount(s.player(2));
  EXPECT_EQ(s.team(0, te_bodychecks), 2);
  // The 10-bit count wraps and keeps the word's other bits.
  EXPECT_EQ(s.line16(0, 2, pl_checks), 0xFC00 | 0);
  EXPECT_EQ(matchuserword(0, us_hits), 2);
  EXPECT_EQ(matchuserword(0, us_teamhits), 2);
  EXPECT_EQ(swing.value[0], 200);
  // A goalie's check counts for his team only.
  evhitcount(s.player(11));
  EXPECT_EQ(s.team(1, te_bodychecks), 1);
  EXPECT_EQ(s.line16(1, 18, pl_checks), 0);
  // Stopped play, a faceoff set-up or a replay count nothing.
  for (int32_t k = 0; k < 3; k++) {
    s.stopped(k == 0);
    faceoffpending() = k == 1 ? 1 : 0;
    s.replaying(k == 2);
    evhitcount(s.player(2));
  }
  faceoffpending() = 0;
  EXPECT_EQ(s.team(0, te_bodychecks), 2);
  EXPECT_EQ(s.line16(0, 2, pl_checks), 0xFC00 | 0);
  // The replay's check moves the gauge as the live one did.
  EXPECT_EQ(swing.value[0], 300);
}

TEST_F(evplaytest, HitsThatNameTheirChecker) {
  rested();
  s.give(8);
  s.player(2)->attr[12] = 40;
  setcontactstrength(s.player(8), 40);
  setlastcontact(s.player(8), 2);
  evhitfall(s.player(8));
  ASSERT_EQ(count(5), 1);
  EXPECT_EQ(posted(5)[2], 6);
  s.forget();
  evhitbig(s.player(8));
  EXPECT_EQ(posted(5), (std::vector<int32_t>{P(0, 2), P(1, 2), 6, 16}));
  EXPECT_TRUE(s.called("replay 0 100000 2 8 " + std::to_string(s.player(8)->x) + " " + std::to_string(s.player(8)->z)));
  // The carrier checked off the puck.
  s.forget();
  evcheckcarrier(s.player(2));
  EXPECT_EQ(posted(5), (std::vector<int32_t>{P(0, 2), P(1, 2), 2, 32}));
  // A check the carrier rode out: kind 64 or 1.
  s.forget();
  for (int32_t k = 0; k < 12; k++) evhitrandom(s.player(2), s.player(8));
  bool sixtyfour = false, one = false;
  for (const evtoken &t : s.history())
    if (t.id == 5) {
      sixtyfour = sixtyfour || t.args[3] == 64;
      one = one || t.args[3] == 1;
    }
  EXPECT_TRUE(sixtyfour && one);
  // A fall with no contact names nobody and posts nothing.
  s.forget();
  setlastcontact(s.player(8), 8);
  evhitfall(s.player(8));
  EXPECT_EQ(count(5), 0);
}

TEST_F(evplaytest, BrokenGlass) {
  evglassbroken(s.player(8));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{5, {-1, P(1, 2), 2, 256}}}));
  EXPECT_EQ(swing.value[0], 600);
}

// ---- the injury -----------------------------------------------------------------------

TEST_F(evplaytest, InjuryStoriesAtMostTwice) {
  int32_t stories = 0, plain = 0;
  for (int32_t k = 0; k < 12; k++) {
    s.forget();
    evinjury(s.player(2));
    const std::vector<int32_t> ids = s.ids();
    ASSERT_EQ(ids.size(), 1u);
    if (ids[0] == 263) {
      stories++;
      EXPECT_EQ(posted(263), (std::vector<int32_t>{1}));
    } else {
      plain++;
      EXPECT_EQ(posted(6), (std::vector<int32_t>{I, P(0, 2), T(0)}));
    }
    const std::vector<int32_t> cues = s.crowdcues();
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_TRUE(cues[0] == 4 || cues[0] == 5);
    EXPECT_EQ(cues[1], 1);  // a home player
  }
  EXPECT_EQ(stories, 2);
  EXPECT_EQ(evplay.injurystories, 2);
  EXPECT_EQ(plain, 10);
  // An injury-prone player's story is variant 2; an away player gets no cue 1.
  s.reset();
  injuryproneness(8) = 40;
  setlastcontact(s.player(8), 2);
  for (int32_t k = 0; k < 12 && evplay.injurystories == 0; k++) {
    s.forget();
    evinjury(s.player(8));
    EXPECT_EQ(s.crowdcues().size(), 1u);
  }
  EXPECT_EQ(posted(263), (std::vector<int32_t>{2}));
  EXPECT_TRUE(s.called("replay 3 100000 2 8 " + std::to_string(s.player(8)->x) + " " + std::to_string(s.player(8)->z)));
  injuryproneness(8) = 0;
  // With commentary off, always event 6.
  s.reset();
  pbpenable(0);
  for (int32_t k = 0; k < 8; k++) evinjury(s.player(2));
  pbpenable(1);
  EXPECT_EQ(count(6), 8);
  EXPECT_EQ(evplay.injurystories, 0);
}

// ---- fights ---------------------------------------------------------------------------

TEST_F(evplaytest, AFightHoldsTheFlowUntilItEnds) {
  evfightstart(s.player(2), s.player(8));
  EXPECT_NE(mstate.flowword & fw_hold, 0u);
  EXPECT_EQ(posted(911), (std::vector<int32_t>{I, P(0, 2), P(1, 2)}));
  evfightend(s.player(2), s.player(8), 1);
  EXPECT_EQ(mstate.flowword & fw_hold, 0u);
  EXPECT_EQ(evplay.fightover, 1);
}

TEST_F(evplaytest, PunchRuns) {
  evfightbrewing(s.player(2));
  s.forget();
  // The same punch again and again: 917, then 944 with 2, 4, 8, then
  // nothing for the fourth repeat, which restarts the run.
  for (int32_t k = 0; k < 6; k++) evfightpunch(s.player(2), s.player(8), 0);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{917, {1, I, P(0, 2), P(1, 2)}},
                                               {944, {I, 2}},
                                               {944, {I, 4}},
                                               {944, {I, 8}},
                                               {944, {I, 2}}}));
  // Another kind clears both sides' runs (each side keeps its last kind);
  // a missed punch (index 3) is remembered but posts nothing.
  s.forget();
  evfightpunch(s.player(8), s.player(2), 2);
  evfightpunch(s.player(2), s.player(8), 0);
  evfightpunch(s.player(2), s.player(8), 3);
  evfightpunch(s.player(2), s.player(8), 3);
  evfightpunch(s.player(2), s.player(8), 1);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{917, {48, I, P(1, 2), P(0, 2)}},
                                               {944, {I, 2}},
                                               {917, {2, I, P(0, 2), P(1, 2)}}}));
  EXPECT_EQ(evplay.punchkind[0], 2);
  // The brewing fight forgets the runs, and may play the organ.
  evfightpunch(s.player(2), s.player(8), 1);
  evfightbrewing(s.player(2));
  EXPECT_EQ(evplay.punchkind[0], 0);
  EXPECT_EQ(evplay.punchrepeats[0], 0);
  EXPECT_EQ(posted(914), (std::vector<int32_t>{I, P(0, 2)}));
  int32_t organ = 0;
  for (int32_t k = 0; k < 100; k++) {
    s.calls.clear();
    evfightbrewing(s.player(2));
    organ += s.called("organ 14") ? 1 : 0;
  }
  EXPECT_GT(organ, 2);
  EXPECT_LT(organ, 30);
}

TEST_F(evplaytest, FightSwingsPastATwentieth) {
  evfightswing(s.player(2), s.player(8), 100);
  evfightswing(s.player(2), s.player(8), 105);
  evfightswing(s.player(2), s.player(8), 95);
  EXPECT_TRUE(s.history().empty());
  evfightswing(s.player(2), s.player(8), 106);
  evfightswing(s.player(2), s.player(8), 101);
  evfightswing(s.player(2), s.player(8), 100);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{917, {8, I, P(0, 2), P(1, 2)}}, {917, {4, I, P(0, 2), P(1, 2)}}}));
  EXPECT_EQ(evplay.fightenergy, 100);
}

TEST_F(evplaytest, FightStandingBands) {
  struct row {
    int32_t a, b;
    int32_t band;  // 0 nothing
  };
  const row rows[] = {{50, 50, 1}, {59, 50, 1}, {60, 50, 2}, {50, 69, 2}, {70, 50, 4}, {89, 50, 4},
                      {90, 50, 8}, {50, 99, 8}, {100, 50, 0}, {0, 200, 0}};
  for (const row &r : rows) {
    s.reset();
    evfightstanding(s.player(2), s.player(8), r.a, r.b);
    if (r.band == 0) {
      EXPECT_TRUE(s.history().empty()) << r.a << " " << r.b;
      continue;
    }
    const bool first = r.a >= r.b;
    EXPECT_EQ(posted(918), (std::vector<int32_t>{r.band, I, first ? P(0, 2) : P(1, 2), first ? P(1, 2) : P(0, 2)}))
        << r.a << " " << r.b;
  }
  // The same band is not reported twice; a blow forgets it.
  s.reset();
  evfightstanding(s.player(2), s.player(8), 50, 50);
  evfightstanding(s.player(2), s.player(8), 55, 50);
  EXPECT_EQ(count(918), 1);
  evfightblow(s.player(2), s.player(8));
  evfightstanding(s.player(2), s.player(8), 55, 50);
  EXPECT_EQ(count(918), 2);
}

TEST_F(evplaytest, TheBlowNotesTheFightAndRatesTheFighter) {
  evfightswing(s.player(2), s.player(8), 100);
  evfightblow(s.player(2), s.player(8));
  EXPECT_EQ(posted(915), (std::vector<int32_t>{I, P(0, 2)}));
  EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{15}));
  EXPECT_EQ(evplay.fightenergy, 0);
  EXPECT_EQ(swing.value[0], 400);
  EXPECT_EQ(storyfacts.fight[2], 0);
  EXPECT_EQ(storyfacts.fight[3], 1);
  s.player(8)->attr[11] = 63;
  evfightblow(s.player(8), s.player(2));
  EXPECT_EQ(posted(913), (std::vector<int32_t>{I, P(1, 2)}));
}

TEST_F(evplaytest, FightEnds) {
  struct row {
    int32_t winner;
    int32_t we, le;
    int32_t index;
    std::vector<evtoken> events;
  };
  const std::vector<row> rows = {
      {2, 50, 40, 1, {}},
      {2, 51, 40, 1, {{919, {I, P(0, 2), 2, P(1, 2)}}}},
      {8, 51, 40, 2, {{919, {I, P(1, 2), 4, P(0, 2)}}}},
      {2, 0, 0, 0, {}},
      {2, 10, 0, 0, {{337, {4}}}},
      {2, 41, 0, 0, {{919, {I, P(0, 2), 1, P(1, 2)}}, {337, {4 | 2}}}},
      {2, 30, -20, 0, {{919, {I, P(0, 2), 1, P(1, 2)}}, {337, {4 | 2}}}},
      {2, -5, -60, 0, {{919, {I, P(0, 2), 1, P(1, 2)}}, {337, {2}}}},
  };
  for (const row &r : rows) {
    s.reset();
    actor *w = s.player(r.winner), *l = s.player(r.winner == 2 ? 8 : 2);
    setfighthealthword(w, r.we);
    setfighthealthword(l, r.le);
    evfightend(w, l, r.index);
    EXPECT_EQ(s.history(), r.events) << r.we << " " << r.le << " " << r.index << ": " << describe(s.history());
    const int32_t team = r.winner < 6 ? 0 : 1;
    EXPECT_TRUE(s.called("horn " + std::to_string(team)));
    const std::vector<int32_t> cues = s.crowdcues();
    ASSERT_EQ(cues.size(), 1u);
    if (team == 0)
      EXPECT_EQ(cues[0], 10);
    else
      EXPECT_TRUE(cues[0] == 1 || cues[0] == 2);
    EXPECT_EQ(swing.value[size_t(team)], 1000);
  }
}

TEST_F(evplaytest, TheHooksNothingCalls) {
  evfaceoffremark(s.player(3), s.player(9));
  evfightremark(s.player(2), s.player(8), 2);
  evfightremark(s.player(2), s.player(8), 3);
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{112, {P(0, 3), P(1, 3), I}}, {924, {I, 4, P(0, 2), P(1, 2)}}}));
}

// ---- a recorded match with fights --------------------------------------------------

TEST(evplaymatch, ARecordedMatchWithFightsPlaysBackAsLiveAndCountsNothingAgain) {
  timerfrequency.store(120);
  timerticks.store(1000);
  harnessstart(aimatchplan(aimatchspec{3, 1, 424242u, 0}), harnessanims::match);
  replayrewind();
  std::map<int32_t, uint64_t> live;
  int32_t fights = 0;
  // Fighting on; every check that can start a fight does, until a few were fought.
  gdput32(gd_options, optionsword() | 0x20);
  for (int32_t t = 0; t < 9000 && !aimatchfinished(); t++) {
    if (fight.fightphase == fp_none && fights < 3) forcefight();
    const bool before = fight.fightphase != fp_none;
    harnesstick(plaintick());
    if (!before && fight.fightphase != fp_none) fights++;
    live[mstate.gameclock] = playhash();
  }
  for (int32_t t = 0; t < 20000 && replayrecording == 0 && !aimatchfinished(); t++) {
    harnesstick(plaintick());
    live[mstate.gameclock] = playhash();
  }
  ASSERT_EQ(replayrecording, 1);
  EXPECT_GT(fights, 0);
  const int32_t endclock = mstate.gameclock;
  const std::vector<uint8_t> kept = counted();
  EXPECT_GT(evteamget(0, te_bodychecks) + evteamget(1, te_bodychecks) + evteamget(0, te_faceoffswon) +
                evteamget(1, te_faceoffswon),
            0);
  replayenter();
  ASSERT_EQ(replayplayback, 1);
  EXPECT_EQ(playhash(), live[mstate.gameclock]);
  replayplaynormal();
  int32_t played = 0, mismatch = -1, fighting = 0;
  for (int32_t f = 0; f < 200000 && replayended == 0 && mstate.gameclock < endclock; f++) {
    const int32_t before = mstate.gameclock;
    timerticks.store(timerticks.load() + 4);
    matchframe();
    if (mstate.gameclock == before) continue;
    played++;
    fighting += fight.fightphase != fp_none ? 1 : 0;
    auto it = live.find(mstate.gameclock);
    if (mismatch < 0 && (it == live.end() || it->second != playhash())) mismatch = mstate.gameclock;
  }
  EXPECT_GT(played, 0);
  EXPECT_GT(fighting, 0) << "no fight in the recording";
  EXPECT_EQ(mismatch, -1);
  EXPECT_TRUE(counted() == kept);
  replayleave();
  harnessstop();
  harnessreset();
  timerfrequency.store(0);
}
