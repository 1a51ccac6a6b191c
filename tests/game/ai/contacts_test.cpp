// Puck contact: the speed bands and the chances of each situation, the
// contact flags and gates of the tick, the take and touch draws (one each),
// the goalie's glove and body reach, bounces and the blocker's deflection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/contacts.h"
#include "ai/faceoffs.h"
#include "ai/requests.h"
#include "ai/shots.h"
#include "ai/skillbands.h"
#include "aiscene.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "reactionsfixture.h"

namespace {

std::vector<int32_t> takes;  // players given the puck through the AI's take
void spytake(actor *player, int32_t glide) {
  takes.push_back(player->index);
  EXPECT_EQ(glide, 3);
  puckactor->holder = int8_t(player->index);
}

void setlevel(int32_t level) { gdput32(gd_options, uint32_t(level) << 14); }
// Human counts per team in the set-up word.
void sethumans(int32_t home, int32_t away) { gdput32(gd_setup, uint32_t(home) << 17 | uint32_t(away) << 21); }

struct contactscene : aiscenetest {
  uint32_t options = 0, setupword = 0;
  std::array<bodypoint, 15> bodypoints{};
  decltype(figurepoints) points{};
  void SetUp() override {
    aiscenetest::SetUp();
    options = gdget32(gd_options);
    setupword = gdget32(gd_setup);
    bodypoints = goaliebodypoints;
    points = figurepoints;
    figurepoints = {};
    takes.clear();
    aisvc.takepuck = spytake;
    // Everybody far from the centre, the puck loose there, play live.
    for (int32_t i = 0; i < playercount; i++) placeactor(i, -1500 + 300 * (i % 6), i < 6 ? -3000 : 3000);
    actor &p = placeactor(puckindex, 0, 0);
    p.prevfx = p.prevfz = 0.0f;
    givepuck(-1);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    setcontactenabled(true);  // the faceoff is decided
    mstate.puckinnet = -1;
    mstate.lasttoucher = -1;
    setlevel(2);
    sethumans(0, 0);
  }
  void TearDown() override {
    gdput32(gd_options, options);
    gdput32(gd_setup, setupword);
    goaliebodypoints = bodypoints;
    figurepoints = points;
    contacts = contacttable{};
    aiscenetest::TearDown();
  }
  // The skater 2 at (x, z) from the puck, facing +z, stick heel at its own spot.
  static actor &skater(int32_t x, int32_t z) {
    actor &a = placeactor(2, x, z);
    a.facing = 0;
    return a;
  }
  static const contactrecord *record(int32_t player) {
    for (int32_t i = 0; i < contacts.count; i++)
      if (contacts.records[size_t(i)].player == player) return &contacts.records[size_t(i)];
    return nullptr;
  }
};

}  // namespace

// ---- chances ----------------------------------------------------------------------

TEST_F(contactscene, SpeedBandsAndTheirChances) {
  struct row {
    float speed;
    int32_t band, take, touch;
  } rows[] = {{0.0f, 0, 1000, 1000}, {25.0f, 0, 1000, 1000}, {25.5f, 1, 850, 1000}, {50.0f, 1, 850, 1000},
              {51.0f, 2, 600, 0},    {90.0f, 2, 600, 0},     {95.0f, 3, 250, 0}};
  actor *a = &actors[2];
  for (const row &r : rows) {
    EXPECT_EQ(speedband(r.speed), r.band) << r.speed;
    puckactor->speed = r.speed;
    a->countdown8 = 0;
    contactchance c = speedchances(a);
    EXPECT_EQ(c.take, r.take) << r.speed;
    EXPECT_EQ(c.touch, r.touch) << r.speed;
    EXPECT_EQ(a->countdown8, 2);
  }
}

TEST_F(contactscene, ChancesBySituation) {
  actor *a = &actors[2];
  passreq().state = 0;
  contactchance c = receiverchances(a, cs_receiver);
  EXPECT_EQ(c.take, 1000);
  EXPECT_EQ(c.touch, 0);
  c = receiverchances(a, cs_receivermate);
  EXPECT_EQ(c.take, 500);
  passreq().state = ps_armed | ps_onetimer;
  EXPECT_EQ(receiverchances(a, cs_receivermate).take, 0);
  EXPECT_EQ(a->countdown8, 2);
  c = tipchances(a);
  EXPECT_EQ(c.take, 0);
  EXPECT_EQ(c.touch, 1000);
  EXPECT_EQ(a->countdown8, 5);
  a->countdown8 = 0;
  c = blockchances(a);
  EXPECT_EQ(c.take, 0);
  EXPECT_EQ(c.touch, 500);
  EXPECT_EQ(a->countdown8, 5);
}

TEST_F(contactscene, InterceptChancesByLevel) {
  actor *a = &actors[8];  // away skater, intercepting a home pass
  actor *passer = &actors[3];
  passer->attr.fill(40);
  passreq().passer = 3;
  passreq().elapsed = 6;
  struct row {
    int32_t level;
    bool human, sidehumans;
    int32_t take, touch;
  } rows[] = {
      {0, true, true, 1000, 1000}, {0, false, true, 500, 500}, {0, false, false, 0, 0},
      {1, true, true, 500, 500},   {1, false, true, 250, 250}, {1, false, false, 100, 100},
  };
  for (const row &r : rows) {
    setlevel(r.level);
    sethumans(0, r.sidehumans ? 1 : 0);
    a->flags = uint8_t(r.human ? a->flags | af_hold : a->flags & ~af_hold);
    contactchance c = interceptchances(a);
    EXPECT_EQ(c.take, r.take) << r.level << r.human << r.sidehumans;
    EXPECT_EQ(c.touch, r.touch) << r.level << r.human << r.sidehumans;
  }
  a->flags &= uint8_t(~af_hold);
  // Levels 2 and 3: the passer's rating and the ticks in flight; humans on
  // the side take three quarters at level 3.
  for (int32_t level : {2, 3}) {
    for (bool sidehumans : {false, true}) {
      setlevel(level);
      sethumans(0, sidehumans ? 1 : 0);
      int32_t take = (110 - getmodelrating(passer, 6)) * 3 + 5 * 6;
      if (level == 3 && sidehumans) take = take * 75 / 100;
      contactchance c = interceptchances(a);
      EXPECT_EQ(c.take, take) << level << sidehumans;
      EXPECT_EQ(c.touch, 0);
    }
  }
}

// ---- the tick's contacts -------------------------------------------------------------

TEST_F(contactscene, FlagsByDistanceOctantAndHeight) {
  // A free puck at band 3: blade and reach contacts draw a take (250) and a
  // touch (0), both answered high; a body contact of a puck at 30 bounces
  // (three draws); the others draw nothing.
  struct row {
    const char *what;
    int32_t x, z;          // the skater, the puck at the centre
    int32_t heelx, heelz;  // the stick heel from the skater (his frame: across, forward)
    float height;
    uint8_t flags;
  } rows[] = {
      {"blade within 48", 0, -120, 0, 80, 0.0f, cf_blade | cf_reach},
      {"reach zone ahead", 0, -200, 0, 0, 0.0f, cf_reach},
      {"reach zone an octant off", 140, -140, 0, 0, 0.0f, cf_reach},
      {"reach zone at the side", 200, 0, 0, 0, 0.0f, 0},
      {"reach zone, puck high", 0, -200, 0, 0, 97.0f, 0},
      {"near", 0, -90, 0, 0, 0.0f, cf_near},
      {"body, alone", 0, -70, 0, 40, 30.0f, cf_body},
  };
  for (const row &r : rows) {
    clearaistate();
    contacts = contacttable{};
    givepuck(-1);
    actor &a = skater(r.x, r.z);
    a.countdown = a.countdown8 = 0;
    figurepoints[2][fp_stikheel] = {float(r.heelx), 0.0f, float(r.heelz)};
    puckactor->fy = r.height;
    puckactor->y = int32_t(r.height);
    puckactor->speed = 95.0f;
    if ((r.flags & (cf_blade | cf_reach)) != 0) scriptrand({{1000, 999}, {1000, 999}});
    if (r.flags == cf_body) scriptrand({{20, 10}, {30, 10}, {100, 99}});
    puckcontact();
    const contactrecord *rec = record(2);
    ASSERT_NE(rec, nullptr) << r.what;
    EXPECT_EQ(rec->contactflags, r.flags) << r.what;
    EXPECT_EQ(rec->contactcode, cs_free) << r.what;
    EXPECT_TRUE(aispies.rands.empty()) << r.what;
    EXPECT_TRUE(takes.empty()) << r.what;
  }
}

TEST_F(contactscene, OnlyTheBladeBetweenTheGoalLinesAgainstAGoalieInHisCrease) {
  actor &a = skater(0, -120);
  figurepoints[2][fp_stikheel] = {0.0f, 0.0f, 80.0f};
  aim.goalieflags[1] = 0x20;  // the +z end, attacked by the home team
  puckactor->speed = 95.0f;
  scriptrand({{1000, 999}, {1000, 999}});
  puckcontact();
  ASSERT_NE(record(2), nullptr);
  EXPECT_EQ(record(2)->contactflags, cf_blade);
  // A reach contact alone is gone.
  clearaistate();
  aim.goalieflags[1] = 0x20;
  contacts = contacttable{};
  a.countdown8 = 0;
  figurepoints[2][fp_stikheel] = {};
  placeactor(2, 0, -200);
  puckcontact();
  ASSERT_NE(record(2), nullptr);
  EXPECT_EQ(record(2)->contactflags, 0);
}

TEST_F(contactscene, OneDrawForEachChance) {
  // Band 3 in open ice: 250 per mille, never touched.
  puckactor->speed = 95.0f;
  struct row {
    int32_t take, touch;
    bool taken;
  } rows[] = {{249, 0, true}, {250, 0, false}, {999, 999, false}};
  for (const row &r : rows) {
    contacts = contacttable{};
    takes.clear();
    givepuck(-1);
    actor &a = skater(0, -200);
    a.countdown8 = 0;
    scriptrand({{1000, r.take}});
    if (!r.taken) scriptrand({{1000, r.touch}});
    puckcontact();
    EXPECT_EQ(takes.size(), r.taken ? 1u : 0u) << r.take;
    EXPECT_TRUE(aispies.rands.empty());
    EXPECT_EQ(a.countdown8, 2);
  }
}

// A skater who takes the puck (here as the receiver of a pass) while the
// record of his own released shot still stands (only a loose puck slowing
// down clears it) ends that shot: he no longer waits for it with the puck.
// A shot not yet released stays.
TEST_F(contactscene, TakingThePuckEndsAReleasedShot) {
  for (uint16_t flags : {uint16_t(sf_setup | sf_released | 0x80), uint16_t(sf_setup)}) {
    contacts = contacttable{};
    takes.clear();
    givepuck(-1);
    puckactor->speed = 95.0f;
    actor &a = skater(0, -200);
    a.countdown8 = 0;
    passreq() = passrequest{};
    passreq().state = ps_armed | ps_inflight;
    passreq().passer = 0;
    passreq().receiver = 2;
    shotflags = flags;
    shotshooter = 2;
    scriptrand({{1000, 0}});
    puckcontact();
    ASSERT_EQ(takes.size(), 1u);
    bool released = (flags & sf_released) != 0;
    EXPECT_EQ(uint16_t(shotflags), released ? 0 : flags) << flags;
    EXPECT_EQ(int32_t(shotshooter), released ? -1 : 2) << flags;
  }
  shotflags = 0;
  shotshooter = -1;
  passreq() = passrequest{};
}

TEST_F(contactscene, LevelZeroComputerTeamNeverIntercepts) {
  setlevel(0);
  sethumans(1, 0);  // humans at home only: the away team's AI gets nothing
  passreq().state = ps_armed | ps_inflight;
  passreq().passer = 3;
  passreq().receiver = 4;
  actor &a = placeactor(8, 0, -200);
  a.facing = 0;
  // Even the lowest draw of the take fails, and the touch too.
  scriptrand({{1000, 0}, {1000, 0}});
  puckcontact();
  ASSERT_NE(record(8), nullptr);
  EXPECT_EQ(record(8)->contactcode, cs_interceptor);
  EXPECT_TRUE(takes.empty());
  EXPECT_EQ(aim.interceptattempts, 1);
}

TEST_F(contactscene, StatesLocksAndGoalLinesGateTheContact) {
  struct row {
    const char *what;
    uint8_t state;
    bool human;
    bool counted;
  } rows[] = {
      {"fight", bs_fight, false, false},
      {"fight watch", bs_fightwatch, false, false},
      {"whistle, computer", bs_whistle, false, false},
      {"whistle, human", bs_whistle, true, true},
  };
  for (const row &r : rows) {
    contacts = contacttable{};
    actor &a = skater(0, -90);  // near: a record without draws
    a.countdown8 = 0;
    setstate(&a, r.state);
    a.flags = uint8_t(r.human ? a.flags | af_hold : a.flags & ~af_hold);
    puckcontact();
    EXPECT_EQ(record(2) != nullptr, r.counted) << r.what;
  }
  // The lock counters and the motion's hold bit keep a player out.
  actor &a = skater(0, -90);
  setstate(&a, 0);
  a.flags &= uint8_t(~af_hold);
  for (int32_t k = 0; k < 3; k++) {
    contacts = contacttable{};
    a.countdown = k == 0 ? 5 : 0;
    a.countdown8 = k == 1 ? 2 : 0;
    actormotion(&a).flags = k == 2 ? uint32_t(mf_passed) : 0u;
    puckcontact();
    EXPECT_EQ(record(2), nullptr) << k;
  }
  // With the puck in a net, a player beyond a goal line is skipped.
  actormotion(&a).flags = 0;
  a.countdown = a.countdown8 = 0;
  placeactor(puckindex, 0, rink.goalline + 50);
  placeactor(2, 0, rink.goalline + 140);
  mstate.puckinnet = 0;
  contacts = contacttable{};
  puckcontact();
  EXPECT_EQ(record(2), nullptr);
  mstate.puckinnet = -1;
  contacts = contacttable{};
  puckcontact();
  EXPECT_NE(record(2), nullptr);
}

TEST_F(contactscene, ShooterTeamTipsAndOpponentsBlock) {
  shotflags = sf_setup;
  shotphase = 1;
  shotshooter = 3;
  // A team-mate of the shooter never takes it; the touch of 1000 tips it.
  actor &a = skater(0, -200);
  scriptrand({{1000, 0}, {1000, 999}});
  puckcontact();
  ASSERT_NE(record(2), nullptr);
  EXPECT_EQ(record(2)->contactcode, cs_shootermate);
  EXPECT_TRUE(takes.empty());
  EXPECT_EQ(a.countdown8, 5);
  // An opponent of the shooter: 500 per mille to knock it.
  contacts = contacttable{};
  shotflags = sf_setup;
  shotshooter = 3;
  givepuck(-1);
  placeactor(2, -1500, -3000);
  actor &b = placeactor(8, 0, -200);
  b.facing = 0;
  scriptrand({{1000, 0}, {1000, 500}});
  puckcontact();
  ASSERT_NE(record(8), nullptr);
  EXPECT_EQ(record(8)->contactcode, cs_shooteropp);
  EXPECT_TRUE(takes.empty());
  EXPECT_EQ(b.countdown8, 5);
  EXPECT_EQ(shotflags & sf_setup, sf_setup);  // not knocked: the shot goes on
}

TEST_F(contactscene, AHighPuckBouncesOffTheBody) {
  actor &a = skater(0, -70);
  puckactor->fy = 40.0f;
  puckactor->speed = 50.0f;
  puckactor->heading = int16_t(0x8000);  // coming down the rink at him
  scriptrand({{20, 10}, {30, 0}, {100, 99}});
  puckcontact();
  ASSERT_NE(record(2), nullptr);
  EXPECT_EQ(record(2)->contactflags, cf_body);
  // Straight back the way it came, at a fifth of its speed.
  EXPECT_EQ(uint16_t(puckactor->heading), 0);
  EXPECT_FLOAT_EQ(puckactor->speed, 50.0f * 0.2f);
  EXPECT_TRUE(takes.empty());
  (void)a;
}

TEST_F(contactscene, ABlockerDeflectsThePuckBack) {
  actor &a = skater(0, -150);
  steerfields s = loadsteer(&a);
  s.status = 6;
  storesteer(&a, s);
  possession.blocking[2] = 1;
  // Without his block row playing he is no blocker: here nothing plays, so
  // the test checks blockdeflect and blockertest directly.
  contactrecord r;
  puckactor->fy = 100.0f;
  blockertest(&a, puckactor, r);
  EXPECT_EQ(r.contactflags, cf_deflect);
  puckactor->fy = 241.0f;
  contactrecord high;
  blockertest(&a, puckactor, high);
  EXPECT_EQ(high.contactflags, 0);
  // The deflection: back the way it came, a quarter to a seventh of its speed, the shot over.
  puckactor->heading = 0x1000;
  puckactor->speed = 40.0f;
  shotflags = sf_setup;
  scriptrand({{90, 45}, {4, 0}});
  blockdeflect(&a, puckactor, r);
  EXPECT_EQ(uint16_t(puckactor->heading), uint16_t(0x1000 + 0x8000));
  EXPECT_FLOAT_EQ(puckactor->speed, 10.0f);
  EXPECT_EQ(shotflags & sf_setup, 0);
  EXPECT_EQ(a.countdown8, 5);
}

// ---- the goalie's stop -----------------------------------------------------------------

namespace {

// The goalie of the home end at (0, z), facing +z; every body point far away
// except those a test puts back.
actor &goalieat(int32_t z) {
  actor &g = placeactor(0, 0, z);
  g.facing = 0;
  g.attr.fill(40);
  for (bodypoint &p : goaliebodypoints) p = {0.0f, 5000.0f, 0.0f};
  figurepoints[0][fp_hand0] = {0.0f, 5000.0f, 0.0f};
  figurepoints[0][fp_hand1] = {0.0f, 5000.0f, 0.0f};
  return g;
}

// The puck moves this tick from (x, 0, z0) to (x, 0, z1).
void puckpath(float x, float z0, float z1, float y = 0.0f) {
  actor &p = placeactor(puckindex, int32_t(x), int32_t(z1));
  p.fx = x;
  p.fz = z1;
  p.fy = y;
  p.prevfx = x;
  p.prevfz = z0;
  p.prevfy = y;
}

}  // namespace

TEST_F(contactscene, PickupRefusesAFarOrHighPuck) {
  actor &g = goalieat(-3000);
  goaliebodypoints[8] = {0.0f, 0.0f, 0.0f};
  puckpath(481.0f, -3000.0f, -3000.0f);
  EXPECT_EQ(trypickup(&g), -1);
  puckpath(0.0f, -3000.0f + 481.0f, -3000.0f + 481.0f);
  EXPECT_EQ(trypickup(&g), -1);
  puckpath(0.0f, -3000.0f, -3000.0f, 673.0f);
  EXPECT_EQ(trypickup(&g), -1);
  puckpath(0.0f, -3000.0f, -3000.0f, 0.0f);
  EXPECT_EQ(trypickup(&g), 8);
}

TEST_F(contactscene, GloveReachByHand) {
  for (uint8_t hand : {0, 1}) {
    actor &g = goalieat(-3000);
    g.attr[13] = hand;
    g.attr[11] = 60;
    g.attr[6] = 20;
    int32_t glove = hand != 0 ? 1 : 0;
    figurepoints[0][size_t(hand != 0 ? fp_hand1 : fp_hand0)] = {0.0f, 0.0f, 0.0f};
    float reach = float(getrating(&g, hand != 0 ? 11 : 6) / 2) + 52.0f;
    // A puck passing just inside the reach across his front is caught and put on its path's nearest point.
    puckpath(reach - 1.0f, -3000.0f - 200.0f, -3000.0f + 200.0f);
    EXPECT_EQ(trypickup(&g), glove) << int(hand);
    EXPECT_FLOAT_EQ(puckactor->fz, -3000.0f);
    puckpath(reach + 1.0f, -3000.0f - 200.0f, -3000.0f + 200.0f);
    EXPECT_EQ(trypickup(&g), -1) << int(hand);
  }
}

TEST_F(contactscene, BodyReachByBandPointAndCover) {
  actor &g = goalieat(-3000);
  setlevel(3);  // no humans: band 3
  ASSERT_EQ(aiskillband(&g), 3);
  int32_t base = 76 - 7 + getrating(&g, 6);
  struct row {
    int32_t point;
    int32_t reach;
    bool covering;
  } rows[] = {{8, base, false}, {11, base - 8, false}, {12, base - 8, false}, {8, base + 40, true}};
  for (const row &r : rows) {
    for (bodypoint &p : goaliebodypoints) p = {0.0f, 5000.0f, 0.0f};
    goaliebodypoints[size_t(r.point)] = {0.0f, 0.0f, 0.0f};
    aim.goalieflags[0] = r.covering ? 1u << 26 : 0u;
    givepuck(-1);
    puckpath(float(r.reach) - 0.5f, -3200.0f, -2800.0f);
    int32_t got = trypickup(&g);
    if (r.covering) {
      // Covering: the goalie grabs it.
      EXPECT_EQ(got, -1);
      EXPECT_EQ(puckactor->holder, 0);
    } else {
      EXPECT_EQ(got, r.point);
    }
    givepuck(-1);
    puckpath(float(r.reach) + 0.5f, -3200.0f, -2800.0f);
    EXPECT_EQ(trypickup(&g), -1) << r.point;
    EXPECT_EQ(puckactor->holder, -1);
  }
  aim.goalieflags[0] = 0;
}

// ---- the goalie's own puck-play rows ------------------------------------------------------

TEST(goaliecontact, NoReTakeInAFlaggedPuckPlayRow) {
  // Group-6 rows: 1540 is a puck-play row (entry bit 0x01), 1541 is not.
  animkeys flagged = reactionsentry(1540, 20);
  flagged.flags = 0x01;
  animkeys plain = reactionsentry(1541, 20);
  plain.flags = 0;
  std::array<bodypoint, 15> saved = goaliebodypoints;
  for (bool isflagged : {true, false}) {
    reactionsworld w({{1540, flagged}, {1541, plain}});
    for (bodypoint &p : goaliebodypoints) p = {0.0f, 5000.0f, 0.0f};
    goaliebodypoints[8] = {0.0f, 0.0f, 0.0f};
    actor &g = w.place(0, 0.0f, -3000.0f);
    actor &p = w.place(puckindex, 0.0f, -3000.0f);
    p.holder = -1;
    mstate.lasttoucher = 0;
    setcontactenabled(true);
    playfigureanim(&g, isflagged ? 1540 : 1541, 0, 1.0f, -1, 0, 1);
    puckcontact();
    EXPECT_EQ(p.holder, isflagged ? -1 : 0) << isflagged;
  }
  setcontactenabled(false);
  goaliebodypoints = saved;
}

TEST(goaliecontact, GrabRowsTakeThePuck) {
  // In a cover or hold row the goalie's body point grabs the puck at once.
  std::array<bodypoint, 15> saved = goaliebodypoints;
  auto savedpoints = figurepoints;
  for (int32_t row : {1544, 1552, 1860, 1866}) {
    reactionsworld w({{row, reactionsentry(row, 20)}});
    for (bodypoint &p : goaliebodypoints) p = {0.0f, 5000.0f, 0.0f};
    figurepoints[0][fp_hand0] = figurepoints[0][fp_hand1] = {0.0f, 5000.0f, 0.0f};
    goaliebodypoints[8] = {0.0f, 0.0f, 0.0f};
    actor &g = w.place(0, 0.0f, -3000.0f);
    actor &p = w.place(puckindex, 0.0f, -3000.0f);
    p.holder = -1;
    playfigureanim(&g, row, 0, 1.0f, -1, 0, 1);
    EXPECT_EQ(trypickup(&g), -1) << row;
    EXPECT_EQ(p.holder, 0) << row;
  }
  goaliebodypoints = saved;
  figurepoints = savedpoints;
}
