// The crowd's reaction cues, position cues, distance cue and ambience, over
// the real library with a recorder: a cue is seen as the crowd event it sends
// and the reaction samples it plays.
#include "events/crowdcue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/crand.h"
#include "debug.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/pass.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "events/gsndcrowd.h"
#include "gsndfixture.h"
#include "timer.h"

namespace {

// The match state the cues read, kept and put back around each test.
class CrowdCues : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    keptactors = actors;
    keptteams = teams;
    keptstate = mstate;
    keptrink = rink;
    keptpossession = possession;
    keptdebug = debugoutput;
    rink.blueline = 1412;
    rink.goalline = 4272;
    crowdcuereset();
    puckactor->holder = -1;
    puckactor->ringtop = 0;
    puckactor->ring[0] = 65;
    mstate.playflags[0] = 0;
    faceoffpending() = 0;
    mstate.period = 0;
    teams[0].onice = teams[1].onice = 6;
    teams[0].goals = teams[1].goals = 0;
    startcrowd();
    home = putbank(14, 16);
    gasps = putbank(10, 4);
    aux = putbank(4, 12);
    rec.clear();
  }
  void TearDown() override {
    actors = keptactors;
    teams = keptteams;
    mstate = keptstate;
    rink = keptrink;
    possession = keptpossession;
    debugoutput = keptdebug;
    crowdcuedebuglevel = 0;
    crowdcuereset();
    GsndTest::TearDown();
  }

  // A skater of the team, at a position counted toward his attacking end.
  actor *skater(int32_t index, int32_t team, float along, float across, bool attackplus = true) {
    actor *a = &actors[size_t(index)];
    a->index = static_cast<uint8_t>(index);
    a->ownteam = team;
    a->oppteam = 1 - team;
    a->flags = attackplus ? af_attackplus : 0;
    a->fz = attackplus ? along : -along;
    a->fx = across;
    a->fvz = attackplus ? 1.0f : -1.0f;
    a->position = 2;
    return a;
  }

  std::vector<int32_t> events() const {
    std::vector<int32_t> v;
    for (const sndcall &c : rec.named("SNDcrowdevent")) v.push_back(c.args[0]);
    return v;
  }
  // The patches played from a slot's bank.
  std::vector<int32_t> played(int32_t bank) const {
    std::vector<int32_t> v;
    for (const sndcall &c : rec.named("SNDplay"))
      if (int8_t(c.options.banknum) == bank) v.push_back(c.options.patchnum);
    return v;
  }
  void again() {
    GSNDstopall();
    rec.clear();
  }

  int32_t home = -1, gasps = -1, aux = -1;

 private:
  std::array<actor, actorcount> keptactors;
  std::array<matchteam, 2> keptteams;
  matchstate keptstate;
  rinkwords keptrink;
  possessionwords keptpossession;
  int32_t keptdebug = 0;
};

// A seed whose first draw gives (or, when `hit` is false, does not give) the
// one-in-500 random crowd sound.
void seedfor49(bool hit) {
  for (uint32_t s = 1;; s++) {
    setcrand(s);
    const bool h = crand() % 500 == 0;
    if (h == hit) {
      setcrand(s);
      return;
    }
  }
}

TEST_F(CrowdCues, EachCueSendsItsEventPlaysItsSampleAndNamesIt) {
  struct row {
    int32_t cue;
    int32_t event;   // -1 none
    int32_t bank;    // 0 home reactions, 1 gasps, -1 no sample
    int32_t sound;
    const char *text;
  };
  const row rows[] = {
      {1, 2, 0, 7, "SFX:  Boo\n"},     {2, 2, 0, 7, "SFX:  Boo\n"},     {3, 4, -1, 0, ""},
      {4, 0, 1, 0, "SFX:  Oh1\n"},     {5, 1, 1, 1, "SFX:  Oh2\n"},     {6, 5, -1, 0, ""},
      {7, 6, -1, 0, ""},               {8, 7, 0, 8, "SFX:  Cheer1\n"},  {9, 8, 0, 10, "SFX:  Cheer3\n"},
      {10, 9, 0, 12, "SFX:  Cheer5\n"}, {12, 11, 0, 12, "SFX:  Cheer5\n"}, {13, 3, -1, 0, ""},
      {14, 13, -1, 0, ""},             {15, 14, -1, 0, ""},             {16, 12, -1, 0, ""},
      {17, 9, -1, 0, ""},              {0, -1, -1, 0, ""},              {19, -1, -1, 0, ""},
      {-3, -1, -1, 0, ""},
  };
  debugoutput = 2;
  crowdcuedebuglevel = 1;
  for (const row &r : rows) {
    SCOPED_TRACE(r.cue);
    again();
    testing::internal::CaptureStdout();
    crowdcue(r.cue);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.text);
    EXPECT_EQ(events(), r.event < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r.event});
    EXPECT_EQ(played(home), r.bank == 0 ? std::vector<int32_t>{r.sound} : std::vector<int32_t>{});
    EXPECT_EQ(played(gasps), r.bank == 1 ? std::vector<int32_t>{r.sound} : std::vector<int32_t>{});
  }
  // At the normal level nothing is printed.
  crowdcuedebuglevel = 0;
  again();
  testing::internal::CaptureStdout();
  crowdcue(8);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(CrowdCues, TheHomeGoalCheersFourTimesThreeOfThemPitched) {
  std::set<int32_t> drawn;
  for (uint32_t seed = 1; seed <= 8; seed++) {
    SCOPED_TRACE(seed);
    setcrand(seed);
    again();
    crowdcue(11);
    EXPECT_EQ(events(), std::vector<int32_t>{10});
    const std::vector<sndcall> plays = rec.named("SNDplay");
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].options.patchnum, 12);
    EXPECT_EQ(plays[0].options.keynum, plays[0].options.keynum);
    const int32_t keys[3] = {63, 63, 64};
    for (int n = 1; n < 4; n++) {
      EXPECT_EQ(plays[size_t(n)].options.keynum, keys[n - 1]);
      EXPECT_TRUE(plays[size_t(n)].options.patchnum == 11 || plays[size_t(n)].options.patchnum == 12);
      drawn.insert(plays[size_t(n)].options.patchnum);
    }
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{11, 12}));
  // The plain play is the unpitched one: the library's default key.
  playopts plain{};
  SNDplaysetdef(&plain);
  again();
  crowdcue(11);
  EXPECT_EQ(rec.named("SNDplay")[0].options.keynum, plain.keynum);
}

TEST_F(CrowdCues, TheDrawnCheerTakesOneOfFiveSounds) {
  std::set<int32_t> drawn;
  setcrand(3);
  for (int n = 0; n < 60; n++) {
    again();
    crowdcue(18);
    EXPECT_TRUE(events().empty());
    const std::vector<int32_t> p = played(home);
    ASSERT_EQ(p.size(), 1u);
    drawn.insert(p[0]);
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{8, 9, 10, 11, 12}));
}

TEST_F(CrowdCues, AReceiverCheersByWhereHeTakesThePuck) {
  struct row {
    float along, across;
    int32_t event;  // cue 6 event 5, 7 6, 8 7, 9 8, 10 9
  };
  const row rows[] = {
      {-1500, 0, 5},  {-1412, 0, 6}, {0, 0, 6},     {1411, 0, 6},   {1412, 0, 7},  {2371, 0, 7},
      {2372, 0, 9},   {3000, 576, 9}, {3000, -576, 9}, {3000, 577, 8}, {4272, 900, 8}, {4273, 0, 7},
  };
  for (bool plus : {true, false}) {
    for (const row &r : rows) {
      SCOPED_TRACE(testing::Message() << plus << " " << r.along << " " << r.across);
      again();
      crowdreceivecue(skater(3, plus ? 0 : 1, r.along, r.across, plus));
      EXPECT_EQ(events(), std::vector<int32_t>{r.event});
    }
  }
  // Nothing while the puck is frozen.
  puckactor->ring[0] = 68;
  again();
  crowdreceivecue(skater(3, 0, 0, 0));
  EXPECT_TRUE(events().empty());
}

TEST_F(CrowdCues, ACheckedPlayerCheersByWhoHeIs) {
  struct row {
    int32_t index, team;
    float along;
    int32_t event;
  };
  const row rows[] = {
      {12, 0, 0, 9},  // the referee: cue 10
      {3, 0, 3000, 0}, {3, 0, -3000, 0},  // home: cue 4
      {8, 1, 1413, 9}, {8, 1, 1412, 8}, {8, 1, -2000, 8},  // away: 10 past his blue line, else 9
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.index);
    again();
    crowdhitcue(skater(r.index, r.team, r.along, 0));
    EXPECT_EQ(events(), std::vector<int32_t>{r.event});
  }
  puckactor->ring[0] = 68;
  again();
  crowdhitcue(skater(3, 0, 0, 0));
  EXPECT_TRUE(events().empty());
}

TEST_F(CrowdCues, TheHoldersApproachCheersInBandsNotTooOften) {
  struct row {
    int32_t tick;
    int32_t distance;
    int32_t event;  // -1 none
  };
  const row rows[] = {
      {1000, 1000, 9},  // cue 10
      {1050, 2000, -1}, // within 100 ticks
      {1100, 1100, -1}, // less than 144 nearer or farther
      {1100, 1439, 9},  {1200, 2159, 8},  {1300, 2735, 7},  {1400, 3359, 6}, {1500, 4079, 5},
      {1600, 4300, -1}, // beyond the last band
      {1700, 2160, 7},  // the band's edge belongs to the farther band
  };
  actor *h = skater(4, 0, 0, 0);
  h->flags |= af_puck;
  puckactor->holder = 4;
  for (const row &r : rows) {
    SCOPED_TRACE(r.tick);
    h->fz = static_cast<float>(rink.goalline - r.distance);
    timerticks.store(r.tick);
    again();
    crowddistancecue();
    EXPECT_EQ(events(), r.event < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r.event});
  }
  // None without a holder, with play stopped, without the puck flag or
  // while the holder skates toward his own end.
  const std::function<void()> stops[] = {
      [&] { puckactor->holder = -1; },
      [&] { mstate.playflags[0] = 1; },
      [&] { h->flags &= static_cast<uint8_t>(~af_puck); },
      [&] { h->fvz = -1.0f; },
  };
  int32_t tick = 3000;
  for (const auto &stop : stops) {
    crowdcuereset();
    stop();
    h->fz = 0;
    timerticks.store(tick += 200);
    again();
    crowddistancecue();
    EXPECT_TRUE(events().empty());
    puckactor->holder = 4;
    mstate.playflags[0] = 0;
    h->flags |= af_puck;
    h->fvz = 1.0f;
  }
  // An attacker of the -z end measures to the net at -z.
  crowdcuereset();
  actor *a = skater(9, 1, rink.goalline - 1000.0f, 0, false);
  a->flags |= af_puck;
  puckactor->holder = 9;
  timerticks.store(9000);
  again();
  crowddistancecue();
  EXPECT_EQ(events(), std::vector<int32_t>{9});
}

TEST_F(CrowdCues, TheAmbienceDrawsItsRandomCrowdSoundOneTimeIn500) {
  actor *c = skater(3, 0, 0, 0);
  possession.counter = 1;
  seedfor49(true);
  crowdambience(c);
  EXPECT_EQ(played(aux), std::vector<int32_t>{1});
  again();
  seedfor49(false);
  crowdambience(c);
  EXPECT_TRUE(played(aux).empty());
  // The draw is made even while play is stopped, and then nothing else.
  mstate.period = 3;
  mstate.playflags[0] = 1;
  again();
  seedfor49(true);
  crowdambience(c);
  EXPECT_EQ(played(aux), std::vector<int32_t>{1});
  EXPECT_TRUE(events().empty());
}

TEST_F(CrowdCues, TheCrowdChantsInCloseGamesAtMostOncePer1250Ticks) {
  struct row {
    const char *what;
    int16_t period, secondsleft, homegoals, awaygoals, homeonice, awayonice;
    bool chant;
  };
  const row rows[] = {
      {"overtime", 3, 300, 2, 2, 6, 6, true},
      {"third, away one ahead, 89 s", 2, 89, 1, 2, 6, 6, true},
      {"third, away one ahead, 90 s", 2, 90, 1, 2, 6, 6, false},
      {"third, away two ahead", 2, 10, 1, 3, 6, 6, false},
      {"third, home one ahead", 2, 10, 2, 1, 6, 6, false},
      {"second, away one ahead", 1, 10, 1, 2, 6, 6, false},
      {"a power play", 0, 500, 0, 0, 6, 5, true},
      {"even", 0, 500, 0, 0, 6, 6, false},
  };
  actor *c = skater(3, 0, 0, 0);
  possession.counter = 1;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    crowdcuereset();
    mstate.period = r.period;
    mstate.secondsleft = r.secondsleft;
    teams[0].goals = r.homegoals;
    teams[1].goals = r.awaygoals;
    teams[0].onice = r.homeonice;
    teams[1].onice = r.awayonice;
    seedfor49(false);
    again();
    crowdambience(c);
    EXPECT_EQ(events(), r.chant ? std::vector<int32_t>{13} : std::vector<int32_t>{});
    EXPECT_EQ(crowdhooks.chantcountdown, r.chant ? 1249 : -1);
  }
  // Overtime: once, then not again until the countdown has run out, and not
  // while the chant still sounds.
  const int32_t chants = putbank(27, 2, 200000);
  mstate.period = 3;
  crowdcuereset();
  again();
  seedfor49(false);
  crowdambience(c);
  EXPECT_EQ(events(), std::vector<int32_t>{13});
  EXPECT_EQ(played(chants), std::vector<int32_t>{0});
  rec.clear();
  for (int n = 0; n < 1249; n++) {
    seedfor49(false);
    crowdambience(c);
  }
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(crowdhooks.chantcountdown, 0);
  seedfor49(false);
  crowdambience(c);
  EXPECT_TRUE(events().empty());  // the chant still sounds
  GSNDstopslot(27);
  seedfor49(false);
  crowdambience(c);
  EXPECT_EQ(events(), std::vector<int32_t>{13});
  // Nothing while a faceoff is set up or play is stopped.
  for (int kind = 0; kind < 2; kind++) {
    crowdcuereset();
    GSNDstopslot(27);
    if (kind == 0) faceoffpending() = 1;
    if (kind == 1) mstate.playflags[0] = 1;
    again();
    seedfor49(false);
    crowdambience(c);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(crowdhooks.chantcountdown, 0);
    faceoffpending() = 0;
    mstate.playflags[0] = 0;
  }
}

TEST_F(CrowdCues, TheCarriersCrowdFollowsThePlayCounterAndPosition) {
  // Sounds are the random crowd effects (effect 49 + n is sound n + 1 of the
  // auxiliary bank); 0 in a pair means the one sound, else either of two.
  struct row {
    int32_t team, counter;
    float past;  // beyond the blue line toward the attacking end
    int16_t homeonice, awayonice;
    std::vector<std::pair<int32_t, int32_t>> sounds;
    bool cue3;
  };
  auto s = [](int32_t effect) { return std::pair<int32_t, int32_t>{effect - 48, 0}; };
  auto either = [](int32_t e1, int32_t e2) { return std::pair<int32_t, int32_t>{e1 - 48, e2 - 48}; };
  const row rows[] = {
      {0, 50, 193, 6, 6, {s(57)}, false},
      {0, 150, 193, 5, 6, {s(50)}, false},
      {0, 50, 192, 6, 6, {}, false},
      {0, 51, 193, 6, 6, {}, false},
      {0, 500, 193, 6, 6, {either(53, 52), s(51)}, false},
      {0, 500, 193, 6, 5, {s(51)}, true},
      {0, 1000, 100, 6, 6, {s(51)}, false},
      {0, 1500, 193, 7, 7, {either(53, 52), s(51)}, false},
      {0, 60, 961, 6, 6, {s(56)}, false},
      {0, 135, 961, 6, 5, {}, true},
      {0, 60, 960, 6, 6, {}, false},
      {0, 200, 0, 6, 6, {s(51)}, false},
      {0, 300, -3000, 6, 6, {s(51)}, false},
      {0, 250, 193, 6, 6, {s(57)}, false},
      {1, 200, -3000, 6, 6, {either(50, 57)}, false},
      {1, 400, 0, 6, 6, {either(50, 57)}, false},
      {1, 300, 0, 6, 6, {}, false},
      {1, 100, 2401, 6, 6, {s(54)}, false},
      {1, 100, 2400, 6, 6, {}, false},
      {1, 75, 2401, 6, 6, {}, false},
      {1, 600, 2401, 6, 6, {either(50, 57), s(54)}, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.team << " " << r.counter << " " << r.past);
    crowdcuereset();
    crowdhooks.chantcountdown = 5000;  // no chant
    teams[0].onice = r.homeonice;
    teams[1].onice = r.awayonice;
    possession.counter = r.counter;
    actor *c = skater(r.team == 0 ? 3 : 9, r.team, rink.blueline + r.past, 0, r.team == 0);
    again();
    seedfor49(false);
    crowdambience(c);
    const std::vector<int32_t> p = played(aux);
    ASSERT_EQ(p.size(), r.sounds.size());
    for (size_t n = 0; n < p.size(); n++) {
      if (r.sounds[n].second == 0)
        EXPECT_EQ(p[n], r.sounds[n].first);
      else
        EXPECT_TRUE(p[n] == r.sounds[n].first || p[n] == r.sounds[n].second) << p[n];
    }
    const std::vector<int32_t> ev = events();
    EXPECT_EQ(ev, r.cue3 ? std::vector<int32_t>{4} : std::vector<int32_t>{});
  }
}

}  // namespace
