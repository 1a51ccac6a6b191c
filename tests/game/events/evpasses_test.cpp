// The pass, possession and rush hooks: what each posts to the play-by-play
// history (read back from the ring), what it counts in the team blocks and
// the user records, and what it leaves in the hooks' state.
#include "events/evpasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/crand.h"
#include "data/gamestats.h"
#include "data/userstats.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/pbpzones.h"
#include "events/swing.h"
#include "evscript.h"
#include "matchworld.h"
#include "mem.h"
#include "ringreader.h"
#include "timer.h"

namespace {

// A post as read back: its id and arguments.
struct posted {
  int32_t id;
  std::vector<int32_t> args;
  bool operator==(const posted &) const = default;
};

std::string describe(const std::vector<posted> &v) {
  std::string s;
  for (const posted &p : v) {
    s += std::to_string(p.id) + "(";
    for (size_t i = 0; i < p.args.size(); i++) s += (i ? "," : "") + std::to_string(p.args[i]);
    s += ") ";
  }
  return s;
}

constexpr int32_t G = 4272, B = 1412;

class EvPasses : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 22);
    keptgamedata = gamedata;
    keptactors = actors;
    keptteams = teams;
    keptstate = mstate;
    keptrink = rink;
    keptpossession = possession;
    keptticks = timerticks.load();
    keptcrand = getcrand();
    clearmatchworld();
    rink.goalline = G;
    rink.blueline = B;
    rink.halfwidth = 2040;
    rink.halflength = 4800;
    pbpzonelimits({2040, G, B, 4800});
    evmatchreset();
    pbpsituation = 0x1000;
    pbpforward = 0;
    pbpsamples.player = [](const actor *a) { return 100 + int32_t(a->index); };
    pbpsamples.team = [](int32_t side) { return 500 + side; };
    timerticks.store(1000);
    setgameclock(1000000);
    replayplayback = 0;
    faceoffpending() = 0;
    mstate.playflags[0] = 0;
    pbptokeninit(pbpringwords);
    for (int32_t i = 0; i < 12; i++) skater(i, i < 6 ? 0 : 1, 0.0f, 0.0f);
  }
  void TearDown() override {
    pbptokenfree();
    pbpforward = 1;
    pbpsamples = {};
    replayplayback = 0;
    gamedata = keptgamedata;
    actors = keptactors;
    teams = keptteams;
    mstate = keptstate;
    rink = keptrink;
    possession = keptpossession;
    timerticks.store(keptticks);
    setcrand(keptcrand);
    evmatchreset();
    pbpsituation = 0x1000;
  }

  // A skater of a team attacking +z, at a spot counted along the rink.
  actor *skater(int32_t index, int32_t team, float z, float x) {
    actor *a = &actors[size_t(index)];
    a->index = uint8_t(index);
    a->ownteam = team;
    a->oppteam = 1 - team;
    a->flags = team == 0 ? af_attackplus : 0;
    a->fx = x;
    a->fz = z;
    a->x = int32_t(x);
    a->z = int32_t(z);
    a->position = 2;
    a->rosterslot = uint8_t(index % 6);
    a->controller = -1;
    a->speed = 3.0f;
    return a;
  }
  actor *a(int32_t i) { return &actors[size_t(i)]; }

  std::vector<posted> history() const {
    std::vector<posted> v;
    for (const ringtoken &t : readring(pbptokens.ring, pbptokens.capacity, pbptokens.last))
      v.insert(v.begin(), posted{t.id, t.args});
    return v;
  }
  std::vector<int32_t> ids() const {
    std::vector<int32_t> v;
    for (const posted &p : history()) v.push_back(p.id);
    return v;
  }
  void clearhistory() { pbptokeninit(pbpringwords); }

  // The first seed from which the call, run on a copy of the state it
  // reads, gives what the test wants; the state is put back and the
  // generator left at that seed.
  void seedwhere(const std::function<void()> &call, const std::function<bool()> &wanted) {
    const auto g = gamedata;
    const auto ps = evpasses;
    const auto es = evstate;
    const auto said = saidflags;
    const auto sw = swing;
    for (uint32_t s = 1; s < 5000; s++) {
      clearhistory();
      setcrand(s);
      call();
      const bool ok = wanted();
      gamedata = g;
      evpasses = ps;
      evstate = es;
      saidflags = said;
      swing = sw;
      clearhistory();
      if (ok) {
        setcrand(s);
        return;
      }
    }
    FAIL() << "no seed gives it";
  }

  // A seed whose first draw is neither 1 in 20 nor 1 in 80: no said-flag set.
  static void quietseed() {
    for (uint32_t s = 1;; s++) {
      setcrand(s);
      if (crand() % 20 != 0) {
        setcrand(s);
        return;
      }
    }
  }

  // A team's passes and completed passes.
  void setpasses(int32_t team, int32_t made, int32_t completed) {
    evteamadd(team, te_passes, made - evteamget(team, te_passes));
    evteamadd(team, te_passescompleted, completed - evteamget(team, te_passescompleted));
  }

  std::array<uint8_t, gamedatasize> keptgamedata;
  std::array<actor, actorcount> keptactors;
  std::array<matchteam, 2> keptteams;
  matchstate keptstate;
  rinkwords keptrink;
  possessionwords keptpossession;
  int32_t keptticks = 0;
  uint32_t keptcrand = 1;
};

bool has(const std::vector<posted> &h, int32_t id) {
  for (const posted &p : h)
    if (p.id == id) return true;
  return false;
}

}  // namespace

TEST_F(EvPasses, APairDescribedAtReleaseIsNotDescribedWhenTaken) {
  actor *passer = skater(2, 0, -500.0f, 300.0f);
  actor *receiver = skater(3, 0, 800.0f, -400.0f);
  puckactor->fx = passer->fx;
  puckactor->fz = passer->fz;
  puckactor->fvy = 10.0f;  // an ordinary pass
  puckactor->speed = 30.0f;  // fast: argument 33 at release, 41 when taken
  auto release = [&] { evpassrelease(passer, receiver); };

  // Described at release (the draw of 51 or more), taken silently.
  seedwhere(release, [&] { return has(history(), 0); });
  release();
  std::vector<posted> h = history();
  ASSERT_EQ(h.size(), 1u) << describe(h);
  ASSERT_EQ(h[0].args.size(), 9u);
  EXPECT_EQ(h[0].args[0], 102);
  EXPECT_EQ(h[0].args[1], 103);
  EXPECT_EQ(h[0].args[2], 1);  // intensity of normal play
  EXPECT_EQ(h[0].args[3] & 1, 1);
  EXPECT_EQ(h[0].args[5], 33);
  EXPECT_EQ(h[0].args[8], 0);
  EXPECT_EQ(evpasses.passkind, pk_ordinary);
  EXPECT_EQ(evpasses.speedkind, sk_fast);
  EXPECT_EQ(evpasses.expiry, 1000 + passwindow);
  EXPECT_EQ(evpasses.lastpasser, 102);
  clearhistory();
  evpasscomplete(receiver, passer);
  EXPECT_FALSE(has(history(), 0)) << describe(history());
  EXPECT_EQ(evteamget(0, te_passescompleted), 1);

  // Not described at release: the taking describes it, with its flag 1.
  clearhistory();
  seedwhere(release, [&] { return history().empty(); });
  release();
  EXPECT_TRUE(history().empty()) << describe(history());
  evpasscomplete(receiver, passer);
  h = history();
  ASSERT_EQ(h.size(), 1u) << describe(h);
  EXPECT_EQ(h[0].id, 0);
  EXPECT_EQ(h[0].args.size(), 9u);
  EXPECT_EQ(h[0].args[5], 41);
  EXPECT_EQ(h[0].args[8], 1);

  // A pass from the goalie is event 595.
  clearhistory();
  passer->position = 0;
  evpasscomplete(receiver, passer);
  EXPECT_EQ(history(), (std::vector<posted>{{595, {1, 102, 103}}}));
}

TEST_F(EvPasses, PassingRateRemarksNeed26PassesAndWaitForTheirDraw) {
  actor *passer = skater(2, 0, -500.0f, 300.0f);
  actor *target = skater(3, 0, 800.0f, -400.0f);
  actor *away = skater(8, 1, 800.0f, 0.0f);
  puckactor->fvy = 10.0f;
  puckactor->speed = 30.0f;
  mstate.playflags[0] = pf_stopped;  // nothing but the remarks
  struct row {
    int32_t made, completed;
    int32_t expect;  // the remark value of 929, 0 none
  };
  // Good passing at release.
  for (const row &r : {row{25, 25, 0}, row{26, 23, 1}, row{26, 22, 0}, row{40, 35, 1}}) {
    setpasses(0, r.made, r.completed);
    setsaidflag(4, 1);
    quietseed();
    clearhistory();
    evpassrelease(passer, target);
    std::vector<posted> h = history();
    if (r.expect == 0) {
      EXPECT_TRUE(h.empty()) << r.made << "/" << r.completed << " " << describe(h);
      EXPECT_EQ(saidflag(4), 1);
    } else {
      EXPECT_EQ(h, (std::vector<posted>{{929, {1, 1, 500, 102, 501}}})) << r.made << "/" << r.completed;
      EXPECT_EQ(saidflag(4), 0);
    }
  }

  // After a remark the flag stays clear, so a good rate says nothing, until
  // the draw of 1 in 80 sets it again; the remark comes on the next pass.
  setpasses(0, 30, 30);
  clearhistory();
  quietseed();
  evpassrelease(passer, target);
  EXPECT_TRUE(history().empty());
  seedwhere([&] { evpassrelease(passer, target); }, [] { return saidflag(4) == 1; });
  evpassrelease(passer, target);
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(saidflag(4), 1);
  clearhistory();
  quietseed();
  evpassrelease(passer, target);
  EXPECT_EQ(history(), (std::vector<posted>{{929, {1, 1, 500, 102, 501}}}));

  // Poor passing when a pass arrives (the target far from the puck: no 17).
  puckactor->fx = 1500.0f;
  puckactor->fz = -3000.0f;
  struct poor {
    int32_t made, completed, othermade, othercompleted;
    std::vector<posted> expect;
  };
  const std::vector<poor> poors = {
      {25, 5, 30, 5, {}},
      {26, 13, 30, 5, {}},                                  // 50 %
      {26, 12, 30, 5, {{929, {2, 1, 500, 103, 501}}}},      // 46 %, the other 16 %
      {26, 12, 30, 20, {{929, {2, 1, 500, 103, -1}}}},      // the other passes well
      {26, 12, 0, 0, {{929, {2, 1, 500, 103, -1}}}},        // the other has no rate
  };
  for (const poor &p : poors) {
    setpasses(0, p.made, p.completed);
    setpasses(1, p.othermade, p.othercompleted);
    setsaidflag(4, 1);
    quietseed();
    clearhistory();
    evpassarriving(target);
    EXPECT_EQ(history(), p.expect) << p.made << "/" << p.completed << " " << describe(history());
    EXPECT_EQ(saidflag(4), p.expect.empty() ? 1 : 0);
  }
  (void)away;
}

TEST_F(EvPasses, ReleaseKindsAndTheBehindTheNetRemark) {
  // The passer behind the target near the goal line he attacks, the target
  // in front of the net: remark 4 even with play stopped.
  actor *passer = skater(2, 0, float(G - 100), 600.0f);
  actor *target = skater(3, 0, float(G - 400), 50.0f);
  mstate.lasttoucher = 2;
  mstate.playflags[0] = pf_stopped;
  quietseed();
  evpassrelease(passer, target);
  EXPECT_EQ(history(), (std::vector<posted>{{929, {4, 1, 500, 102, 501}}}));
  // Not when the target stands off the middle.
  clearhistory();
  target->fx = 300.0f;
  quietseed();
  evpassrelease(passer, target);
  EXPECT_TRUE(history().empty());

  // Kinds by lift and speed: slow passes the target can or cannot skate
  // down (his top speed decides), fast ones from 23.0.
  mstate.playflags[0] = 0;
  target->fx = -400.0f;
  target->fz = 0.0f;
  // (A skater here outskates any pass slower than 23.0, so the two kinds of
  // a pass he cannot reach are left to the rows he can.)
  const float top = maxskatespeed(target);
  struct row {
    float lift, speed;
    int32_t kind, speedkind;
  };
  std::vector<row> rows = {{10.0f, 30.0f, pk_ordinary, sk_fast}, {0.0f, 23.0f, pk_liftedpass, sk_fast},
                           {3.0f, 22.9f, pk_liftedpass, sk_reachable}};
  if (top < 22.0f) {
    rows.push_back({10.0f, top + 0.5f, pk_ordinary, sk_slow});
    rows.push_back({20.0f, top + 0.5f, pk_ordinary, sk_slowlifted});
  }
  for (const row &r : rows) {
    puckactor->fvy = r.lift;
    puckactor->speed = r.speed;
    evpassreset();
    evpassrelease(passer, target);
    EXPECT_EQ(evpasses.passkind, r.kind) << r.lift << " " << r.speed;
    EXPECT_EQ(evpasses.speedkind, r.speedkind)
        << r.lift << " " << r.speed;
  }
  // A pass back to the last passer within his window: a return pass with
  // even chance; after the window never.
  puckactor->fvy = 10.0f;
  puckactor->speed = 30.0f;
  evpassrelease(target, passer);  // target -> passer: the last passer is the target
  seedwhere([&] { evpassrelease(passer, target); }, [] { return evpasses.passkind == pk_returnpass; });
  evpassrelease(passer, target);
  EXPECT_EQ(evpasses.passkind, pk_returnpass);
  evpassrelease(target, passer);
  timerticks.store(1000 + passwindow);
  for (uint32_t s = 1; s < 40; s++) {
    setcrand(s);
    evpasses.lastpasser = 103;
    evpasses.expiry = 1000 + passwindow;
    evpassrelease(passer, target);
    ASSERT_EQ(evpasses.passkind, pk_ordinary) << s;
  }
}

TEST_F(EvPasses, DropPassesAndInterceptions) {
  actor *passer = skater(2, 0, 0.0f, 0.0f);
  actor *receiver = skater(3, 0, -100.0f, 50.0f);
  const int32_t expiry = evpasses.expiry;
  evdroppass(passer, passer);
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(evpasses.expiry, expiry);
  EXPECT_EQ(evpasses.passkind, pk_droppass);

  evdroppass(passer, receiver);
  std::vector<posted> h = history();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].id, 0);
  ASSERT_EQ(h[0].args.size(), 9u);
  EXPECT_EQ(h[0].args[3], 4 | 1);  // a drop pass's style
  EXPECT_EQ(h[0].args[5], 3);
  EXPECT_EQ(h[0].args[8], 0);
  EXPECT_EQ(evpasses.announcedpasser, 102);
  EXPECT_EQ(evpasses.announcedreceiver, 103);
  // Taken by the receiver it is not described again.
  clearhistory();
  evpasscomplete(receiver, passer);
  EXPECT_FALSE(has(history(), 0));
  // With play stopped a drop pass posts nothing.
  clearhistory();
  mstate.playflags[0] = pf_stopped;
  evdroppass(passer, receiver);
  EXPECT_TRUE(history().empty());

  actor *thief = skater(9, 1, 0.0f, 0.0f);
  for (float height : {96.0f, 97.0f}) {
    clearhistory();
    puckactor->fy = height;
    evpassintercepted(thief, passer);
    EXPECT_EQ(history(), (std::vector<posted>{{10, {1, height <= 96.0f ? 1 : 3, 109, 102, 501}}}));
  }
}

TEST_F(EvPasses, PassesOneTimersAndTheirCounts) {
  actor *passer = skater(2, 0, 0.0f, 0.0f);
  actor *target = skater(7, 1, 0.0f, 0.0f);
  target->controller = 7;  // user slot 7
  countpass(passer);
  countpass(passer);
  evonetimer(target);
  EXPECT_EQ(evteamget(0, te_passes), 2);
  EXPECT_EQ(evteamget(1, te_onetimerattempts), 1);
  EXPECT_EQ(statsword(7, us_onetimers), 1);
  EXPECT_EQ(statsword(6, us_teamonetimers), 1);
  EXPECT_NE(swing.value[1], 0);
  // In a replay nothing counts.
  replayplayback = 1;
  countpass(passer);
  evonetimer(target);
  evpasscomplete(target, passer);
  EXPECT_EQ(evteamget(0, te_passes), 2);
  EXPECT_EQ(evteamget(1, te_onetimerattempts), 1);
  EXPECT_EQ(evteamget(1, te_passescompleted), 0);
  EXPECT_EQ(statsword(7, us_onetimers), 1);
}

TEST_F(EvPasses, PossessionValues) {
  actor *holder = skater(4, 0, 0.0f, 0.0f);
  evpasses.lastholder = 777;
  puckactor->fvz = 2.0f;  // toward his attacking end
  for (int32_t kind = 0; kind < 13; kind++) {
    clearhistory();
    evpasses.lastholder = 777;
    evpossession(holder, kind);
    EXPECT_EQ(history(), (std::vector<posted>{{3, {104, 1, possessionkinds[size_t(kind)], 777}}})) << kind;
  }
  EXPECT_EQ(possessionkinds, (std::array<int32_t, 13>{1, 1, 3, 5, 8, 17, 33, 65, 129, 257, 513, 1025, 4096}));
  EXPECT_EQ(evstate.lastgaintime, getgameclock());
  EXPECT_EQ(evstate.lastgainteam, 0);

  // Within 7,500 clock units of a post hit: 4097, whatever the case.
  evstate.lastposthit = getgameclock() - 7499;
  clearhistory();
  evpossession(holder, 5);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].args[2], 4097);
  evstate.lastposthit = getgameclock() - 7500;
  clearhistory();
  evpossession(holder, 5);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].args[2], 17);

  // A case outside the table and a puck going back post nothing; the gain
  // is remembered all the same.
  actor *other = skater(10, 1, 0.0f, 0.0f);
  for (int32_t kind : {-1, 13}) {
    clearhistory();
    evstate.lastgainteam = 0;
    puckactor->fvz = -2.0f;  // toward the away team's attacking end: only the case is wrong
    evpossession(other, kind);
    EXPECT_TRUE(history().empty()) << kind;
    EXPECT_EQ(evstate.lastgainteam, 1);
  }
  clearhistory();
  puckactor->fvz = 2.0f;
  evpossession(other, 3);
  EXPECT_TRUE(history().empty());

  // Pick-ups: 17 or 3073, 4097 after a post; the previous holder follows.
  struct row {
    bool slow, afterpost;
    int32_t kind;
  };
  for (const row &r : {row{false, false, 17}, row{false, true, 4097}, row{true, false, 3073}, row{true, true, 4097}}) {
    clearhistory();
    evstate.lastposthit = r.afterpost ? getgameclock() - 100 : evnever;
    evpasses.lastholder = 110;
    pbpsituation = 0x1001;
    puckactor->speed = 10.0f;
    if (r.slow)
      evpickupslow(holder);
    else
      evpickuppuck(holder);
    EXPECT_EQ(history(), (std::vector<posted>{{3, {104, r.slow ? 1 : 2, r.kind, 110}}}));
    EXPECT_EQ(pbpsituation, r.slow ? 0x1000 : 0x1001);
    EXPECT_EQ(evpasses.lastholder, 104);
  }
}

TEST_F(EvPasses, OddManCodesAndTheBigRush) {
  actor *holder = skater(1, 0, 500.0f, 0.0f);
  puckactor->holder = int8_t(holder->index);
  struct row {
    int32_t attackers, defenders;
    int32_t code;  // -1 no post
    bool bigrush;
  };
  const std::vector<row> rows = {
      {1, 0, 0, false}, {1, 1, 4, false}, {2, 0, 16, true}, {2, 1, 2, false}, {3, 0, 8, true}, {3, 1, 1, true},
      {0, 0, -1, false}, {4, 0, -1, false}, {2, 2, -1, false}, {1, -1, -1, false},
  };
  for (const row &r : rows) {
    clearhistory();
    evstate.lastbigrush = evnever;
    evoddmanrush(r.attackers, r.defenders);
    if (r.code < 0)
      EXPECT_TRUE(history().empty()) << r.attackers << "-" << r.defenders;
    else
      EXPECT_EQ(history(), (std::vector<posted>{{16, {1, r.code}}})) << r.attackers << "-" << r.defenders;
    EXPECT_EQ(evstate.lastbigrush, r.bigrush ? getgameclock() : evnever) << r.attackers << "-" << r.defenders;
  }
}

TEST_F(EvPasses, LooseDumpedAndClearedPucks) {
  actor *home = skater(3, 0, 0.0f, 0.0f);
  actor *away = skater(9, 1, 0.0f, 0.0f);
  struct row {
    std::function<void()> call;
    posted expect;
  };
  const std::vector<row> rows = {
      {[] { evloosepuck(); }, {15, {1}}},
      {[&] { evdumploose(home, 0); }, {14, {103, 1, 5, 500}}},
      {[&] { evdumploose(home, 1); }, {14, {103, 1, 1, 500}}},
      {[&] { evdumploose(away, 2); }, {14, {109, 1, 3, 501}}},
      {[&] { evdumploose(away, 3); }, {18, {501, 1, 64, 109}}},
      {[&] { evclearloose(home, 0x8001); }, {18, {500, 1, 32, 103}}},
      {[&] { evclearloose(home, 0x8002); }, {13, {103, 1, 3, 500}}},
      {[&] { evclearloose(away, 0x8000); }, {13, {109, 1, 3, 501}}},
  };
  std::vector<posted> all;
  for (size_t i = 0; i < rows.size(); i++) {
    clearhistory();
    rows[i].call();
    EXPECT_EQ(history(), std::vector<posted>{rows[i].expect}) << i;
    for (const posted &p : history()) all.push_back(p);
  }
  // Every event 18 carries its four arguments.
  int32_t eighteens = 0;
  for (const posted &p : all)
    if (p.id == 18) {
      EXPECT_EQ(p.args.size(), 4u);
      eighteens++;
    }
  EXPECT_EQ(eighteens, 2);
  // An area outside the engine's posts nothing (the swing still moves).
  clearhistory();
  evdumploose(home, 4);
  evdumploose(home, -1);
  EXPECT_TRUE(history().empty());
}

TEST_F(EvPasses, TheBreakawayFlagsCountsAndPosts) {
  actor *carrier = skater(8, 1, -2000.0f, 0.0f);
  evbreakaway(carrier);
  EXPECT_EQ(history(), (std::vector<posted>{{11, {108, 2, 501}}}));  // danger: intensity 2
  EXPECT_EQ(evstate.breakaway, 1);
  EXPECT_EQ(evstate.breakawayplayer, 8);
  EXPECT_EQ(pbpsituation, 0x1001);
  EXPECT_EQ(evteamget(1, te_breakaways), 1);
  EXPECT_GT(swing.value[1], 0);

  // In a replay the flag and the post are made, nothing is counted.
  evmatchreset();
  clearhistory();
  replayplayback = 1;
  evbreakaway(carrier);
  EXPECT_EQ(history().size(), 1u);
  EXPECT_EQ(evstate.breakaway, 1);
  EXPECT_EQ(evteamget(1, te_breakaways), 1);
  replayplayback = 0;

  // Under a penalty shot only the crowd and the swing follow.
  evmatchreset();
  clearhistory();
  mstate.penaltyshot = 1;
  pbpsituation = 0x1000;
  evbreakaway(carrier);
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(evstate.breakaway, 0);
  EXPECT_EQ(pbpsituation, 0x1000);
  EXPECT_EQ(evteamget(1, te_breakaways), 1);
  EXPECT_GT(swing.value[1], 0);
}

TEST_F(EvPasses, RushRemarksAtMostOncePer10000ClockUnits) {
  actor *carrier = skater(1, 0, -3000.0f, 0.0f);
  carrier->rosterslot = 1;
  // The carrier skates up and down the rink; every call would bring a
  // remark due (a new spot, far enough, late enough), so only the gap
  // between remarks holds them back.
  const float spots[2] = {-3000.0f, 3000.0f};
  int32_t clock = 1000000;
  std::vector<int32_t> remarks;
  for (int32_t i = 0; i < 40; i++) {
    carrier->fz = spots[i % 2];
    carrier->fx = i % 2 ? 600.0f : 0.0f;
    carrier->z = int32_t(carrier->fz);
    carrier->x = int32_t(carrier->fx);
    timerticks.store(1000 + 100 * i);
    setgameclock(clock);
    const size_t before = history().size();
    evcarrierrush(carrier);
    if (history().size() > before) remarks.push_back(clock);
    clock += 1500;
  }
  ASSERT_GE(remarks.size(), 2u);
  for (size_t k = 1; k < remarks.size(); k++) EXPECT_GE(remarks[k] - remarks[k - 1], rushremarkgap);
  for (const posted &p : history()) {
    EXPECT_EQ(p.id, 2);
    ASSERT_EQ(p.args.size(), 6u);
    EXPECT_EQ(p.args[5], 101);
  }
  // Play stopped: no remark.
  clearhistory();
  mstate.playflags[0] = pf_stopped;
  for (int32_t i = 0; i < 6; i++) {
    carrier->fz = spots[i % 2];
    timerticks.store(10000 + 100 * i);
    setgameclock(clock += 20000);
    evcarrierrush(carrier);
  }
  EXPECT_TRUE(history().empty());
}

TEST_F(EvPasses, BreakoutsArrivalsAndTheHooksNothingCalls) {
  actor *carrier = skater(2, 0, -3000.0f, 0.0f);
  carrier->speed = 0.0f;
  evbreakout(carrier);
  EXPECT_EQ(history(), (std::vector<posted>{{12, {102, 1, 500}}}));
  clearhistory();
  carrier->speed = 1000.0f;
  evbreakout(carrier);
  EXPECT_TRUE(history().empty());

  // A pass arriving: event 17 within 479 of the target.
  actor *target = skater(3, 0, 0.0f, 0.0f);
  for (float d : {479.0f, 480.0f}) {
    clearhistory();
    puckactor->fx = d;
    puckactor->fz = 0.0f;
    quietseed();
    evpassarriving(target);
    EXPECT_EQ(has(history(), 17), d <= 479.0f) << d;
  }
  // Nothing for a one-timer pass that is still armed.
  clearhistory();
  puckactor->fx = 0.0f;
  passreq().state = ps_armed | ps_onetimer;
  evpassarriving(target);
  EXPECT_TRUE(history().empty());
  passreq().state = 0;

  clearhistory();
  puckactor->fz = float(G + 100);
  evpuckbehindnet(carrier);
  puckactor->fz = float(G + 300);
  evpuckbehindnet(carrier);
  evplayerpuck(target);
  EXPECT_EQ(history(), (std::vector<posted>{{8, {102, 1, 500}}, {9, {103, 1, 500}}}));
  setpasskind(pk_liftedpass);
  EXPECT_EQ(evpasses.passkind, pk_liftedpass);
}

// The crowd cues and the sounds of the hooks, caught by the hooks' bench.
TEST(EvPassesBench, CrowdCuesAndSounds) {
  evscript s;
  struct row {
    const char *name;
    std::function<void()> call;
    std::vector<std::string> calls;
  };
  const std::vector<row> rows = {
      {"home completion", [&] { evpasscomplete(s.player(3), s.player(2)); }, {"sfx 5", "crowd 6"}},
      {"away completion", [&] { evpasscomplete(s.player(8), s.player(7)); }, {"sfx 5"}},
      {"home interception", [&] { evpassintercepted(s.player(3), s.player(8)); }, {"crowd 7"}},
      {"away interception", [&] { evpassintercepted(s.player(8), s.player(3)); }, {}},
      {"two on one, home carrier", [&] { s.give(2); evoddmanrush(2, 1); }, {"crowd 7", "crowd 17"}},
      {"three on one, away carrier", [&] { s.give(8); evoddmanrush(3, 1); }, {"crowd 8"}},
      {"two on none", [&] { s.give(8); evoddmanrush(2, 0); }, {}},
      {"breakaway", [&] { evbreakaway(s.player(8)); }, {"crowd 13"}},
      {"dump-in at even strength", [&] { evdumploose(s.player(3), 1); }, {}},
  };
  for (const row &r : rows) {
    s.reset();
    r.call();
    EXPECT_EQ(s.calls, r.calls) << r.name;
  }
  // The home team short-handed: the crowd groans at an away dump-in and
  // cheers a home one.
  for (int32_t who : {3, 8}) {
    s.reset();
    teams[0].onice = 5;
    evdumploose(s.player(who), 0);
    EXPECT_EQ(s.crowdcues(), (std::vector<int32_t>{who == 8 ? 1 : 8})) << who;
  }
  // The bench's samples: event 11 names the carrier and his team.
  s.reset();
  evbreakaway(s.player(8));
  EXPECT_EQ(s.history(), (std::vector<evtoken>{{11, {evscriptplayer(1, 2), 2, evscriptteam(1)}}}));
}
