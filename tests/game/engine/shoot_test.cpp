// Shooting: the release table, the row choice, the meter, aim, accuracy,
// speed, lift, the release and the shot animation's events.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animfixture.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/puck.h"
#include "engine/shoot.h"
#include "bytes.h"
#include "fixmath.h"
#include "matchworld.h"

namespace {

constexpr int32_t shooterindex = 4;

struct shootfixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      a.animslot = i < animatedcount ? i : -1;
      a.ownteam = i >= 6 && i < playercount ? 1 : 0;
      a.oppteam = 1 - a.ownteam;
      a.controller = -1;
      a.figure = -1;
      a.holder = -1;
    }
    for (matchteam &t : teams) {
      t.goalieslot = 18;
      t.onice = 6;
    }
    clearshotstate();
    setskill(2);
    setgamerand(12345);
    mstate.settle = 20;
    shooter = &actors[shooterindex];
    shooter->active = 1;
    shooter->position = 4;
    shooter->flags = af_attackplus;
    placeactor(*shooter, 0.0f, 2000.0f);
    puckactor->active = 1;
    puckactor->holder = int8_t(shooterindex);
    placeactor(*puckactor, 0.0f, 2000.0f);
  }
  static void setskill(int32_t level) { gdput32(gd_options, uint32_t(level) << 14); }
  static void placeactor(actor &a, float x, float z) {
    a.fx = x;
    a.fz = z;
    a.x = int32_t(x);
    a.z = int32_t(z);
  }
  // The model ratings 4 and 5 (40..100) through their attributes.
  void setratings(int32_t model4, int32_t model5) {
    shooter->attr[4] = uint8_t(model4 - 40);
    shooter->attr[5] = uint8_t(model5 - 40);
  }
  actor *shooter = nullptr;
};

// gamerand's next draws, leaving its state as it was.
std::vector<int32_t> peekrand(const std::vector<int32_t> &limits) {
  uint32_t seed = getgamerand();
  std::vector<int32_t> out;
  for (int32_t n : limits) out.push_back(gamerand(n));
  setgamerand(seed);
  return out;
}

TEST_F(shootfixture, ReleaseTableRowsAndRescaling) {
  struct rowcase {
    int32_t row, release, end, power, accuracy;
  };
  const rowcase cases[] = {
      {283, 13, 18, 220, 80},   {257, 15, 25, 200, 75}, {259, 4, 8, 180, 25},  {274, 15, 20, 130, 50},
      {314, 25, 25, 200, 100}, {1541, 0, 9, 100, 100}, {316, 21, 22, 150, 95},
      {256, 255, 255, 0, 0},   // a row outside the table never releases
      {-1, 255, 255, 0, 0},
  };
  for (const rowcase &c : cases) {
    releaseframes r = getreleaseframes(c.row);
    EXPECT_EQ(r.release, c.release) << c.row;
    EXPECT_EQ(r.end, c.end) << c.row;
    EXPECT_EQ(r.power, c.power) << c.row;
    EXPECT_EQ(r.accuracy, c.accuracy) << c.row;
  }
  // With the row's animation loaded, ticks become its frames: 166 units a
  // frame doubles them (13 x 333 / 166 = 26), 999 a frame thirds them.
  std::vector<animkeys> entries(4);
  for (size_t i = 0; i < entries.size(); i++) {
    entries[i].name = "e" + std::to_string(i);
    entries[i].values.assign(30, std::vector<int32_t>(3, 0));
  }
  entries[1].frametime = 166;  // row 257
  entries[3].frametime = 999;  // row 259
  animfixture f(entries);
  animbanks[1] = f.bank;
  EXPECT_EQ(getreleaseframes(257).release, 15 * 333 / 166);
  EXPECT_EQ(getreleaseframes(257).end, 25 * 333 / 166);
  EXPECT_EQ(getreleaseframes(259).release, 1);
  EXPECT_EQ(getreleaseframes(259).end, 2);
  EXPECT_EQ(getreleaseframes(256).release, 255);
  animbanks[1] = nullptr;
}

TEST_F(shootfixture, ShotFieldsAreLittleEndianWordsOfTheMatchState) {
  shotflags = 0x1234;
  shotaimx = -120.0f;
  shotword(shooter) = 0x0401;
  EXPECT_EQ(mstate.reserve[shotreserve + so_flags], 0x34);
  EXPECT_EQ(mstate.reserve[shotreserve + so_flags + 1], 0x12);
  EXPECT_EQ(get32le(&mstate.reserve[shotreserve + so_aimx]), std::bit_cast<uint32_t>(-120.0f));
  EXPECT_EQ(mstate.reserve[shotreserve + so_words + 2 * shooterindex], 0x01);
  EXPECT_EQ(mstate.reserve[shotreserve + so_words + 2 * shooterindex + 1], 0x04);
  shotflags |= sf_released;
  shotflags &= uint16_t(~0x1000);
  EXPECT_EQ(uint16_t(shotflags), 0x0234);
  // A copy of the match state carries the shot.
  matchstate saved = mstate;
  clearshotstate();
  EXPECT_EQ(uint16_t(shotflags), 0);
  EXPECT_EQ(int32_t(shotshooter), -1);
  mstate = saved;
  EXPECT_FLOAT_EQ(float(shotaimx), -120.0f);
}

TEST_F(shootfixture, RowChoiceByOctantHandednessAndKind) {
  struct rowcase {
    int16_t facing;   // the net lies straight ahead at 0
    uint8_t lefty;
    int32_t type;
    uint8_t phase;
    float speed;
    int32_t row;
  };
  const rowcase cases[] = {
      {0, 0, 1, sp_setup, 20.0f, 260},               // shot block, octant 0
      {int16_t(-0x4000), 0, 1, sp_setup, 20.0f, 260}, // octant 2
      {int16_t(-0x6000), 0, 1, sp_setup, 20.0f, 307}, // octant 3
      {0, 1, 1, sp_setup, 20.0f, 260},
      {int16_t(0x4000), 1, 1, sp_setup, 20.0f, 260},  // octant 6 of the left-handed shot block
      {0, 0, 1, sp_clearance, 20.0f, 308},
      {int16_t(0x6000), 0, 1, sp_clearance, 20.0f, 274},  // octant 5
      {0, 0, 2, sp_setup, 20.0f, 257},
      {int16_t(0x4000), 0, 2, sp_setup, 20.0f, 258},  // octant 6
      {int16_t(0x4000), 0, 2, sp_setup, 5.0f, 283},   // slow: the flip row
      {int16_t(0x3000), 1, 2, sp_setup, 5.0f, 259},   // 258 only becomes 283
  };
  for (const rowcase &c : cases) {
    shooter->facing = c.facing;
    shooter->attr[13] = c.lefty;
    shooter->speed = c.speed;
    shotphase = c.phase;
    shotkind = 2;
    shothold(shooter) = 0;
    int32_t expectoctant = int32_t(uint16_t(uint16_t(0) - uint16_t(c.facing) + 4096u) / 8192u) & 7;
    int32_t row = chooseshotrow(shooter, c.type);
    EXPECT_EQ(row, c.row) << "facing " << c.facing << " octant " << expectoctant << " type " << c.type;
    // Passes and flips below row 317 hold the travel; shots never do.
    bool hold = (shothold(shooter) & mh_hold) != 0;
    EXPECT_EQ(hold, c.type == 2 && c.row < 317) << c.row;
  }
  // The commentary's copy of the kind, and a computer shooter's half speed and hidden meter.
  shooter->facing = 0x4000;
  shooter->attr[13] = 0;
  shooter->speed = 20.0f;
  shotphase = sp_setup;
  shotmeterhidden = 0;
  EXPECT_EQ(chooseshotrow(shooter, 2), 258);
  EXPECT_EQ(int32_t(shotkindcopy), 2);
  EXPECT_FLOAT_EQ(actormotion(shooter).speedfactor, 0.5f);
  EXPECT_NE(shotmeterhidden & mh_nolabel, 0);
  EXPECT_NE(shothold(shooter) & mh_shot, 0);
  shooter->facing = int16_t(-0x4000);  // octant 2 of the pass block: 259
  EXPECT_EQ(chooseshotrow(shooter, 2), 259);
  EXPECT_EQ(int32_t(shotkindcopy), 4);
  // A pending one-timer makes the shot a kind 1 shot.
  shothold(shooter) |= mh_onetimer;
  chooseshotrow(shooter, 1);
  EXPECT_EQ(int32_t(shotkind), 1);
}

TEST_F(shootfixture, StartingShotsFlipsAndOneTimers) {
  setgameclock(7000);
  shooter->flags = 0;  // attacking -z
  shotkind = 1;
  shotaimx = 50.0f;
  shotevents = 9;
  startshot(shooter);
  // A computer shooter's shot word carries the release-now bit of its style.
  EXPECT_EQ(uint16_t(shotword(shooter)), 0x401 | 0x0008);
  EXPECT_EQ(uint16_t(shotflags), sf_setup);
  EXPECT_EQ(int32_t(shotshooter), shooterindex);
  EXPECT_NE(mstate.playflags[3] & 0x08, 0);
  EXPECT_EQ(int16_t(shotwidth), 192);
  EXPECT_EQ(int32_t(shotdeadline), 7000);
  EXPECT_EQ(int32_t(shotevents), 0);
  EXPECT_FLOAT_EQ(float(shotaimx), 0.0f);
  EXPECT_FLOAT_EQ(float(shottargetz), -float(rink.goalline));

  startflipshot(shooter);
  EXPECT_EQ(uint16_t(shotword(shooter)), 0x802);
  EXPECT_NE(shothold(shooter) & mh_hold, 0);

  // A one-timer whose swing is over, or whose aim was taken, is dropped and
  // leaves no shot set up; one whose swing is still winding up goes on.
  struct onetimercase {
    uint8_t step;
    uint16_t word, flags;
  };
  for (onetimercase c : {onetimercase{st_atend, 0, 0}, onetimercase{st_aimed, 0, 0},
                         onetimercase{0, 0x401, sf_setup}}) {
    shotword(shooter) = 0x401;
    shotstep(shooter) = c.step;
    startonetimer(shooter);
    EXPECT_EQ(uint16_t(shotword(shooter)), c.word) << int(c.step);
    EXPECT_EQ(uint16_t(shotflags), c.flags) << int(c.step);
    EXPECT_EQ(int32_t(shotkind), 2);
    EXPECT_EQ(int32_t(shotphase), sp_setup);
  }
}

TEST_F(shootfixture, BehindTheNetADekeReplacesTheShot) {
  struct dekecase {
    float x, z;
    bool attacksplus;
    int32_t deke;
  };
  const dekecase cases[] = {
      {0.0f, 4400.0f, true, 1},     {959.0f, 4400.0f, true, 1}, {960.0f, 4400.0f, true, 0},
      {0.0f, 4272.0f, true, 0},     // on the goal line: a shot
      {-500.0f, -4400.0f, false, 1}, {0.0f, 4400.0f, false, 0},  // behind his own net: a shot
  };
  for (const dekecase &c : cases) {
    placeactor(*shooter, c.x, c.z);
    shooter->flags = c.attacksplus ? af_attackplus : 0;
    EXPECT_EQ(shotdeke(shooter), c.deke) << c.x << " " << c.z;
    int32_t row = chooseshotrow(shooter, 1);
    EXPECT_EQ(row == 0, c.deke == 1 && std::fabs(c.z) > 4272.0f) << c.x << " " << c.z;
  }
}

TEST_F(shootfixture, MeterSegmentsPercentAndLabelTimes) {
  struct metercase {
    int32_t model4, model5, early, sweet, late;
  };
  const metercase cases[] = {
      {40, 40, 50, 10, 40},
      {100, 100, 12, 78, 10},
      {70, 50, 31, 39, 30},  // (7560 - 4410) / 100, (120 - 60) x 50 / 100
  };
  shooter->controller = 0;
  for (const metercase &c : cases) {
    setratings(c.model4, c.model5);
    shotmeterstart(shooter);
    EXPECT_EQ(int32_t(shotmeter.early), c.early);
    EXPECT_EQ(int32_t(shotmeter.sweet), c.sweet);
    EXPECT_EQ(int32_t(shotmeter.late), c.late);
    EXPECT_EQ(int32_t(shotmeter.total), 8325);
    EXPECT_EQ(int32_t(shotmeter.display), 1);
  }
  // The percent follows the clock up to the full bar.
  setgameclock(1000);
  shotkind = 2;
  shotmeterstart(shooter);
  struct timecase {
    int32_t elapsed, percent;
  };
  for (timecase t : {timecase{0, 0}, timecase{4162, 49}, timecase{8325, 100}, timecase{20000, 100}}) {
    setgameclock(1000 + t.elapsed);
    shotmeterupdate(shooter);
    EXPECT_EQ(int32_t(shotmeter.percent), t.percent) << t.elapsed;
    EXPECT_EQ(shooter->countdown, t.elapsed < 8325 ? t.elapsed : 8325);
  }
  // A kind 1 shot and a hidden meter stop in the middle of the sweet segment.
  shotkind = 1;
  shotmeterupdate(shooter);
  EXPECT_EQ(int32_t(shotmeter.percent), 31 + 39 / 2);
  shotkind = 2;
  shotmeterhidden = mh_nolabel;
  shotmeterupdate(shooter);
  EXPECT_EQ(int32_t(shotmeter.percent), 31 + 39 / 2);

  // The speed read-out stays 20000 units after the release.
  shotmeterfinish(shooter, 100.0f);
  EXPECT_EQ(int32_t(shotmeter.display), 2);
  int32_t released = getgameclock();
  puckactor->holder = -1;
  setgameclock(released + 19999);
  shotmetertick();
  EXPECT_EQ(int32_t(shotmeter.display), 2);
  setgameclock(released + 20000);
  shotmetertick();
  EXPECT_EQ(int32_t(shotmeter.display), 0);
  // After a computer's shot the next human shooter's meter shows again.
  shooter->controller = -1;
  chooseshotrow(shooter, 1);
  EXPECT_NE(shotmeterhidden & mh_nolabel, 0);
  shooter->controller = 0;
  shotflags = 0;
  shotmeterstart(shooter);
  EXPECT_EQ(shotmeterhidden & mh_nolabel, 0);
  // A running meter goes at once when the puck carrier is not shooting.
  shotmeterstart(shooter);
  shotshooter = int8_t(shooterindex);
  shotword(shooter) = 0x401;
  puckactor->holder = int8_t(shooterindex);
  shotmetertick();
  EXPECT_EQ(int32_t(shotmeter.display), 1);
  puckactor->holder = 7;
  shotmetertick();
  EXPECT_EQ(int32_t(shotmeter.display), 0);
}

TEST_F(shootfixture, SpeedReadOutInMilesAnHour) {
  struct mphcase {
    float speed;
    int32_t mph;
  };
  for (mphcase c : {mphcase{100.0f, 42}, mphcase{0.0f, 0}, mphcase{253.44f, 107}, mphcase{300.0f, 127}}) {
    EXPECT_EQ(shotspeedmph(c.speed), c.mph) << c.speed;
  }
}

TEST_F(shootfixture, AimTargetsForShotsAndClearances) {
  struct aimcase {
    uint16_t aim;
    bool attacksplus;
    float x, y;
  };
  const aimcase cases[] = {
      {0, true, -120.0f, 168.0f}, {1 | (1 << 2), true, 0.0f, 96.0f}, {2 | (2 << 2), true, 120.0f, 0.0f},
      {2 | (2 << 2), false, -120.0f, 0.0f}, {0, false, 120.0f, 168.0f},
      {3 | (3 << 2), true, 120.0f, 0.0f},  // an out-of-range code takes the last entries
  };
  for (const aimcase &c : cases) {
    shooter->flags = c.attacksplus ? af_attackplus : 0;
    shotphase = sp_setup;
    shotoptions = 0;
    shotaim = c.aim;
    shotaimpoint(shooter);
    EXPECT_FLOAT_EQ(float(shotaimx), c.x) << c.aim;
    EXPECT_FLOAT_EQ(float(shotaimy), c.y) << c.aim;
  }
  // Clearances: the corner on the shooter's side, low beyond his blue line,
  // and the meter word widening from 1920 out.
  struct clearcase {
    float x, z;
    uint16_t aim;
    int16_t width;
    float aimx, aimy;
  };
  const clearcase clears[] = {
      {-300.0f, 3000.0f, 0 | (2 << 2), 60, -1800.0f, 0.0f},  // 1272 from the goal line
      {300.0f, 0.0f, 2 | (1 << 2), 60 + (4272 - 1920) * 60 / 1920, 1800.0f, 144.0f},
      {300.0f, 4272.0f - 3840.0f, 2 | (1 << 2), 120, 1800.0f, 144.0f},
      {-10.0f, 4272.0f - 1920.0f, 0 | (2 << 2), 60, -1800.0f, 0.0f},
  };
  for (const clearcase &c : clears) {
    shooter->flags = af_attackplus;
    placeactor(*shooter, c.x, c.z);
    shotphase = sp_clearance;
    shotoptions = so_autoaim;
    shotaimpoint(shooter);
    EXPECT_EQ(uint16_t(shotaim), c.aim) << c.z;
    EXPECT_EQ(int16_t(shotwidth), c.width) << c.z;
    EXPECT_FLOAT_EQ(float(shotaimx), c.aimx) << c.z;
    EXPECT_FLOAT_EQ(float(shotaimy), c.aimy) << c.z;
  }
  // Without the shooter's goalie in net a clearance aims as a shot.
  teams[0].goalieslot = -1;
  shotaim = 0;
  shotaimpoint(shooter);
  EXPECT_FLOAT_EQ(float(shotaimx), -120.0f);
}

TEST_F(shootfixture, AccuracyByMeterSegmentAndSkill) {
  // Ratings 5 of 100 and an accuracy of 100: h = 100 x q / 100.
  setratings(70, 100);
  shotmeter.early = 30;
  shotmeter.sweet = 40;
  shotmeter.late = 30;
  placeactor(*puckactor, 0.0f, 2000.0f);
  shottargetz = float(rink.goalline);
  releaseframes entry = getreleaseframes(272);  // accuracy 100
  struct accuracycase {
    int32_t percent;
    int32_t skill;
    bool human;
    uint16_t flags;
    float aimx;
    int32_t l;  // the error limit
    int32_t w;  // the distance weight
  };
  const accuracycase cases[] = {
      {10, 2, true, 0, 120.0f, 0, 10},                // early: 110, no error at all
      {50, 2, true, 0, 120.0f, 5, 10},                // sweet: 95
      {90, 2, true, 0, -120.0f, 50, 10},              // late: 50
      {90, 0, true, 0, 120.0f, 50, 0},                // a human team at skill 0 aims true
      {90, 0, false, 0, 120.0f, 52, 10},              // a computer team's rating 5 drops to 94 at skill 0
      {90, 3, false, 0, 120.0f, 50, 0},
      {50, 3, true, sf_counted, 120.0f, 15, 10},     // a counted shot loses 10 percent: h = 85
      {90, 1, true, 0, 0.0f, 50, 5},                  // a centred aim takes a random side
  };
  for (const accuracycase &c : cases) {
    setskill(c.skill);
    humanposition = {};
    if (c.human) humanposition[0] = 1;
    shotmeter.percent = c.percent;
    shotflags = c.flags;
    shotaimx = c.aimx;
    shotaimy = 96.0f;
    float dx = c.aimx - puckactor->fx, dz = float(rink.goalline) - puckactor->fz;
    int32_t u = int32_t(std::sqrt(dx * dx + dz * dz)) * c.w / 100;
    std::vector<int32_t> r = peekrand({c.l, c.l, 100});
    int32_t t = c.l - r[0];
    if (c.aimx < 0.0f || (c.aimx == 0.0f && r[2] < 50)) t = -t;
    shotaccuracy(shooter, shotmeter, entry);
    EXPECT_FLOAT_EQ(float(shotaimx), c.aimx + float(t * u / 100)) << c.percent << " " << c.skill;
    EXPECT_FLOAT_EQ(float(shotaimy), 96.0f + float((c.l - r[1]) * u / 100)) << c.percent << " " << c.skill;
  }
  // Beyond 3600 the distance counts twice.
  setskill(2);
  humanposition[0] = 1;
  placeactor(*puckactor, 0.0f, -2000.0f);
  shotmeter.percent = 90;
  shotflags = 0;
  shotaimx = 120.0f;
  shotaimy = 0.0f;
  int32_t d = int32_t(std::sqrt(120.0f * 120.0f + float(rink.goalline + 2000) * float(rink.goalline + 2000)));
  int32_t u = d * 2 * 10 / 100;
  std::vector<int32_t> r = peekrand({50, 50});
  shotaccuracy(shooter, shotmeter, entry);
  EXPECT_FLOAT_EQ(float(shotaimx), 120.0f + float((50 - r[0]) * u / 100));
}

TEST_F(shootfixture, SpeedByKindMeterAndPhase) {
  setratings(80, 60);
  releaseframes entry = getreleaseframes(257);  // power 200
  struct speedcase {
    uint8_t kind, phase;
    int32_t percent;
  };
  for (speedcase c : {speedcase{1, sp_setup, 0}, speedcase{2, sp_setup, 0}, speedcase{2, sp_setup, 100},
                      speedcase{1, sp_clearance, 50}, speedcase{2, sp_clearance, 50}}) {
    shotkind = c.kind;
    shotphase = c.phase;
    shotmeter.percent = c.percent;
    int32_t base;
    std::vector<int32_t> r;
    if (c.phase == sp_clearance) {
      r = peekrand({25, 20});
      base = (c.kind == 1 ? 65 : 80) + r[0];
    } else {
      r = peekrand({20, 20});
      r[1] = r[0];
      int32_t k = c.kind == 1 ? 115 : c.percent * 60 / 100 + 70;
      base = 200 * 80 / 100 * k / 100;
    }
    int32_t expect = base + base * (r[1] - 10) / 100;
    EXPECT_FLOAT_EQ(shotspeed(shooter, shotmeter, entry), float(expect)) << int(c.kind) << " " << int(c.phase);
  }
}

TEST_F(shootfixture, AimPuckHeadingAndLift) {
  actor &p = *puckactor;
  struct liftcase {
    float speed, fy, height, z;
    float lift;
  };
  placeactor(p, 0.0f, 0.0f);
  // 100 units a tick toward a line 1000 away: 10 ticks; rise 96 while the
  // rising puck loses 2.0 of vertical speed a tick.
  const liftcase cases[] = {
      {100.0f, 0.0f, 96.0f, 1000.0f, 96.0f / 10.0f + 10.0f * 1.0f},
      {50.0f, 0.0f, 168.0f, 1000.0f, 168.0f / 20.0f + 20.0f},
      {25.0f, 0.0f, 168.0f, 1000.0f, 40.0f},  // 168 / 40 + 40, capped at 40
      {50.0f, 0.0f, 168.0f, 600.0f, 168.0f / 12.0f + 12.0f},
      {20.0f, 0.0f, 1000.0f, 100.0f, 40.0f},  // capped at 40
      {100.0f, 0.0f, 96.0f, -1000.0f, 96.0f / 10.0f + 10.0f},
      {0.0f, 0.0f, 96.0f, 1000.0f, 0.0f},  // a puck that never gets there: no lift
  };
  for (const liftcase &c : cases) {
    p.speed = c.speed;
    p.fy = c.fy;
    aimpuck(&p, 0.0f, c.height, c.z);
    EXPECT_EQ(p.heading, int16_t(c.z > 0 ? 0 : -32768)) << c.z;
    EXPECT_FLOAT_EQ(p.fvy, c.lift) << c.speed << " " << c.z;
  }
  // Heading toward a target across.
  aimpuck(&p, 1000.0f, 0.0f, 1000.0f);
  EXPECT_EQ(p.heading, int16_t(0x2000));
  // A puck already on the line gets no lift.
  p.speed = 100.0f;
  aimpuck(&p, 0.0f, 96.0f, 0.0f);
  EXPECT_FLOAT_EQ(p.fvy, 0.0f);
  // A kind 1 clearance is lifted at 60 and tumbles.
  shotphase = sp_clearance;
  shotkind = 1;
  p.speed = 80.0f;
  fliprate(&p) = 0;
  aimpuck(&p, 1800.0f, 0.0f, 4272.0f);
  EXPECT_FLOAT_EQ(p.fvy, 60.0f);
  EXPECT_NE(fliprate(&p), 0);
}

// The lift carries the puck, under the loose puck's own vertical steps, to
// about the aimed height at the line (a little short for each tick of
// flight), not onto the ice in front of it.
TEST_F(shootfixture, ALiftedShotCrossesTheLineNearTheAimedHeight) {
  actor &p = *puckactor;
  struct flightcase {
    float speed, distance, height;
  };
  const flightcase cases[] = {
      {120.0f, 950.0f, 170.0f},   // a shootout wrist shot at the top of the net
      {130.0f, 600.0f, 96.0f},    // from the slot, half-way up
      {90.0f, 1400.0f, 150.0f},   // from the point
      {150.0f, 500.0f, 100.0f},   // in close
      {110.0f, -950.0f, 170.0f},  // toward the minus end
  };
  for (const flightcase &c : cases) {
    placeactor(p, 0.0f, 0.0f);
    p.fy = 0.0f;
    p.speed = c.speed;
    fliprate(&p) = 0;
    aimpuck(&p, 0.0f, c.height, c.distance);
    int32_t ticks = 0;
    while (std::fabs(p.fz) < std::fabs(c.distance) && ticks < 100) {
      puckmotion(&p);
      ticks++;
    }
    ASSERT_LT(ticks, 100) << c.distance;
    // The height where the puck's last step crossed the line.
    float step = std::fabs(p.fz) - std::fabs(p.prevfz);
    float part = step > 0.0f ? (std::fabs(c.distance) - std::fabs(p.prevfz)) / step : 1.0f;
    float atline = p.prevfy + (p.fy - p.prevfy) * part;
    EXPECT_LE(atline, c.height + 12.0f) << c.speed << " " << c.distance;
    EXPECT_GE(atline, c.height - 2.0f * float(ticks) - 2.0f) << c.speed << " " << c.distance << " after " << ticks;
  }
}

TEST_F(shootfixture, MotionHookScalesTheStepOrHoldsIt) {
  actormotion(shooter).speedfactor = 0.5f;
  EXPECT_FLOAT_EQ(shotmotionhook(shooter, 10.0f), 5.0f);
  shothold(shooter) |= mh_hold;
  EXPECT_FLOAT_EQ(shotmotionhook(shooter, 10.0f), 0.0f);
}

// ---- the shot animation ----------------------------------------------------------------

// Plays a 30-frame shot row (rows 256..259 of set 1) with the shot event
// handler at every frame, one frame a tick.
struct shotanimfixture : shootfixture {
  void SetUp() override {
    shootfixture::SetUp();
    std::vector<animkeys> entries(4);
    for (size_t i = 0; i < entries.size(); i++) {
      entries[i].name = "s" + std::to_string(256 + i);
      entries[i].values.assign(30, std::vector<int32_t>(3, 0));
    }
    anim = std::make_unique<animfixture>(entries);
    animbanks[1] = anim->bank;
    savedhandler = animhandlers[7];
    animhandlers[7] = shotanimevent;
    setratings(80, 80);
    shooter->controller = 0;
    shotshooter = int8_t(shooterindex);
    shotkind = 2;
    shotphase = sp_setup;
    shotflags = sf_setup;
    shotdeadline = 0;
    shotword(shooter) = 0x401;
    shothold(shooter) = mh_hold | mh_shot;
    shotmeterstart(shooter);
  }
  void TearDown() override {
    animhandlers[7] = savedhandler;
    animbanks[1] = nullptr;
    animslots.fill(-1);
    anim.reset();
  }
  animstate *start(int32_t row) {
    animrequest r = anim->request(row - 256, 0x0070);  // frame event every frame, end event
    r.row = row;
    r.owner = shooterindex;
    r.handler = 7;
    return startanim(&animslots[shooterindex], &r);
  }
  animstate *head() { return animat(animslots[shooterindex]); }
  void tick(int32_t n = 1) { anim->tick(&animslots[shooterindex], n); }
  std::unique_ptr<animfixture> anim;
  animhandler savedhandler = nullptr;
};

TEST_F(shotanimfixture, MeterHoldsAtTheReleaseFrameThenTheShotGoesAtTheEnd) {
  shotdeadline = 3000;  // the hold lasts until 3000 + 4995
  start(257);           // release 15, end 25
  tick(15);
  ASSERT_NE(head(), nullptr);
  EXPECT_EQ(head()->frame, 15);
  EXPECT_NE(head()->playflags & ap_held, 0);
  EXPECT_FLOAT_EQ(float(shotaimx), -120.0f);  // the aim was taken early in the wind-up
  tick(9);                                    // clock 7992: still held
  EXPECT_EQ(head()->frame, 15);
  EXPECT_EQ(puckactor->holder, int8_t(shooterindex));
  tick(1);  // 8325: the meter stops full
  EXPECT_EQ(head()->playflags & ap_held, 0);
  EXPECT_EQ(int32_t(shotmeter.percent), 100);
  EXPECT_EQ(int16_t(shotholdword), 75);
  tick(9);
  EXPECT_EQ(head()->frame, 24);
  EXPECT_EQ(puckactor->holder, int8_t(shooterindex));
  tick(1);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_NE(shotflags & sf_released, 0);
  EXPECT_EQ(uint16_t(shotword(shooter)), 0);
  // Late in the meter: power 200 x 80 / 100 x 130 / 100 within 10 percent.
  EXPECT_GE(puckactor->speed, 187.0f);
  EXPECT_LE(puckactor->speed, 228.0f);
}

TEST_F(shotanimfixture, ReleaseRequestsDeferralsAndRowsWithoutARelease) {
  struct animcase {
    const char *name;
    int32_t row;
    uint16_t wordbits;
    uint16_t flags;
    int32_t settle;
    bool released;
    bool wordcleared;
  };
  const animcase cases[] = {
      {"release requested: no hold", 257, sw_releasenow, 0, 20, true, true},
      {"asked to go early: released", 257, sw_releasenow, sf_deferred, 20, true, true},
      {"just after the faceoff", 257, sw_releasenow, 0, 5, false, true},
      {"row outside the table", 256, sw_releasenow, 0, 20, false, false},
  };
  for (const animcase &c : cases) {
    puckactor->holder = int8_t(shooterindex);
    puckactor->speed = 0.0f;
    shotflags = uint16_t(sf_setup | c.flags);
    shotword(shooter) = uint16_t(0x401 | c.wordbits);
    shothold(shooter) = mh_hold | mh_shot;
    shotstep(shooter) = 0;
    mstate.settle = uint8_t(c.settle);
    setgameclock(0);
    shotdeadline = 0;
    start(c.row);
    tick(26);
    EXPECT_EQ(puckactor->holder == -1, c.released) << c.name;
    EXPECT_EQ(uint16_t(shotword(shooter)) == 0, c.wordcleared) << c.name;
    // Playing on to the last frame ends the shot in every case.
    tick(4);
    EXPECT_EQ(uint16_t(shotword(shooter)), 0) << c.name;
    EXPECT_EQ(head(), nullptr) << c.name;
  }
}

// The AI's release under pressure (shotrequestopen) lets the shot go at the
// release frame of its swing; any other shot waits for the end frame.
TEST_F(shotanimfixture, AShotAskedToGoEarlyLeavesAtItsReleaseFrame) {
  const releaseframes rf = getreleaseframes(257);
  ASSERT_LT(rf.release + 1, rf.end);
  for (uint16_t flags : {uint16_t(0), uint16_t(sf_deferred)}) {
    SCOPED_TRACE(flags);
    puckactor->holder = int8_t(shooterindex);
    shotflags = uint16_t(sf_setup | flags);
    shotword(shooter) = uint16_t(0x401 | sw_releasenow);
    shothold(shooter) = mh_shot;
    shotstep(shooter) = 0;
    mstate.settle = 20;
    start(257);
    tick(rf.release + 1);
    EXPECT_EQ(puckactor->holder == -1, flags != 0);
    tick(rf.end - rf.release);
    EXPECT_EQ(puckactor->holder, -1);
    EXPECT_NE(shotflags & sf_released, 0);
    tick(10);
  }
}

TEST_F(shotanimfixture, OneTimerSkipsToTheRelease) {
  // The receiver's one-timer: the motion bit, the puck arriving mid-wind-up.
  shothold(shooter) = mh_hold | mh_onetimer;
  shotflags = 0;
  puckactor->holder = -1;
  animstate *s = start(257);
  tick(3);
  EXPECT_EQ(s->frame, 3);
  puckactor->holder = int8_t(shooterindex);
  tick(1);
  EXPECT_NE(shotflags & sf_counted, 0);
  EXPECT_EQ(int32_t(shotshooter), shooterindex);
  EXPECT_EQ(int32_t(shotkind), 2);
  EXPECT_EQ(head()->frame, 14);  // one frame before the release
  EXPECT_EQ(shotmeterhold(shooter), 0);  // a one-timer never waits for the meter
  tick(11);
  EXPECT_EQ(puckactor->holder, -1);
}

// The released bit of a shot belongs to that shot: a shooter who shot once
// before still releases his next shot and his next one-timer.
TEST_F(shotanimfixture, AShootersNextShotIsReleasedLikeHisFirst) {
  shothold(shooter) = mh_hold | mh_shot | mh_released;  // left by his last shot
  chooseshotrow(shooter, 2);
  EXPECT_EQ(shothold(shooter) & mh_released, 0);
  shotword(shooter) = 0x401;
  shotflags = sf_setup;
  start(257);  // release 15, end 25
  tick(26);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_NE(shotflags & sf_released, 0);
  shothold(shooter) |= mh_released;
  startonetimer(shooter);
  EXPECT_EQ(shothold(shooter) & mh_released, 0);
}

TEST_F(shotanimfixture, ReleaseSendsThePuckOrIsAbandonedAfterAFaceoff) {
  start(258);  // the release reads the row's power
  shotshooter = int8_t(shooterindex);
  shotkind = 1;
  shotphase = sp_setup;
  shotflags = sf_setup | sf_counted;
  shotword(shooter) = 0x401;
  shottargetz = float(rink.goalline);
  shotaimx = 900.0f;
  shotaimy = 96.0f;
  shotmeter.early = 30;
  shotmeter.sweet = 40;
  shotmeter.percent = 50;

  // Too soon after the faceoff set-up: the shot is dropped and the puck stays.
  mstate.settle = 9;
  shotrelease(shooter);
  EXPECT_EQ(uint16_t(shotword(shooter)), 0);
  EXPECT_EQ(uint16_t(shotflags), 0);
  EXPECT_EQ(puckactor->holder, int8_t(shooterindex));

  mstate.settle = 10;
  shotflags = sf_setup | sf_counted;
  shotword(shooter) = 0x401;
  teams[0].onice = 5;  // short-handed shooter, wide of the net
  shotrelease(shooter);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_GT(puckactor->speed, 0.0f);
  EXPECT_EQ(shooter->countdown, 16);
  EXPECT_NE(shothold(shooter) & mh_released, 0);
  EXPECT_EQ(uint16_t(shotword(shooter)), 0);
  EXPECT_NE(shotflags & sf_released, 0);
  EXPECT_EQ(int32_t(shotphase), sp_counted);
  EXPECT_EQ(int32_t(shotpuckclass), 5);
  EXPECT_EQ(int32_t(shotmeter.display), 2);

  // Shot classes for the commentary.
  struct classcase {
    float aimx;
    int16_t own, other;
    int32_t cls;
  };
  for (classcase c : {classcase{719.0f, 5, 6, 0}, classcase{-720.0f, 6, 6, 2}, classcase{720.0f, 4, 5, 5}}) {
    puckactor->holder = int8_t(shooterindex);
    shotaimx = c.aimx;
    teams[0].onice = c.own;
    teams[1].onice = c.other;
    shotrelease(shooter);
    EXPECT_EQ(int32_t(shotpuckclass), c.cls) << c.aimx;
  }
}

TEST_F(shotanimfixture, SkipHelpersSeekTheRelease) {
  animstate *s = start(257);
  skiptoreleasefromstart(shooter, s);
  EXPECT_EQ(s->frame, 15);
  skiptoreleasefromstart(shooter, s);  // already there
  EXPECT_EQ(s->frame, 15);
  seekanim(s, 5);
  skipwindup(shooter, s);  // 15 + (15 - 5) x 10 / 15 - 1
  EXPECT_EQ(s->frame, 15 + 10 * 10 / 15 - 1);
  skiptorelease(shooter, s);
  EXPECT_EQ(s->frame, 14);
  endshot(shooter, s);
  EXPECT_EQ(uint16_t(shotword(shooter)), 0);
  EXPECT_EQ(shothold(shooter) & mh_hold, 0);
  // The shared pass-or-shot event runs the shot's only while the shot word is set.
  shotevents = 0;
  shotorpassevent(s);
  EXPECT_EQ(int32_t(shotevents), 0);
  shotword(shooter) = 0x401;
  shotorpassevent(s);
  EXPECT_EQ(int32_t(shotevents), 1);
}

}  // namespace

// Row 274 blends in over 50 frames; the other shot rows over the
// controller's own frames.
TEST_F(shotanimfixture, TheSlapShotRowBlendsInOverFiftyFrames) {
  struct blendcase {
    int16_t facing;
    int32_t row;
    int32_t frames;
  };
  // Rows 256..275 of set 1, 60 frames each: longer than the blend.
  anim.reset();
  std::vector<animkeys> entries(20);
  for (size_t i = 0; i < entries.size(); i++) {
    entries[i].name = "s" + std::to_string(256 + i);
    entries[i].values.assign(60, std::vector<int32_t>(3, 0));
  }
  anim = std::make_unique<animfixture>(entries);
  animbanks[1] = anim->bank;
  const blendcase cases[] = {{int16_t(0x4000), 274, 50}, {0, 260, playstopped() ? 8 : 6}};
  for (const blendcase &c : cases) {
    animslots.fill(-1);
    start(257);
    tick(2);
    shooter->facing = c.facing;
    shooter->attr[13] = 0;
    shotphase = sp_setup;
    ASSERT_EQ(chooseshotrow(shooter, 1), c.row);
    ASSERT_NE(head(), nullptr);
    EXPECT_EQ(head()->row, c.row);
    EXPECT_FLOAT_EQ(head()->weightstep, 1.0f / float(c.frames)) << c.row;
  }
}

// A drill's scripted shot flies at the drill's own target, and a perfect one
// without any error.
TEST_F(shootfixture, ADrillScriptsTheTargetAndCanMakeTheShotPerfect) {
  std::vector<uint8_t> drill(400, 0);
  drill[size_t(drill_flags)] = dr_scripted | dr_perfect;
  put16le(&drill[size_t(drill_shottarget)], uint16_t(-150));
  put16le(&drill[size_t(drill_shottarget + 2)], 40);
  put16le(&drill[size_t(drill_shottarget + 4)], uint16_t(-4272));
  gdput8(gd_gamekind, gk_drill);
  currentdrill = drill.data();
  currentdrillsize = int32_t(drill.size());
  shotphase = sp_setup;
  shotoptions = 0;
  shotaim = 0;
  shotaimpoint(shooter);
  EXPECT_FLOAT_EQ(float(shotaimx), -150.0f);
  EXPECT_FLOAT_EQ(float(shotaimy), 40.0f);
  EXPECT_FLOAT_EQ(float(shottargetz), -4272.0f);
  // The worst meter segment of a poor shooter: no error at all.
  setratings(40, 40);
  shotmeter.early = 30;
  shotmeter.sweet = 40;
  shotmeter.late = 30;
  shotmeter.percent = 95;
  releaseframes entry = getreleaseframes(272);
  shotaccuracy(shooter, shotmeter, entry);
  EXPECT_FLOAT_EQ(float(shotaimx), -150.0f);
  EXPECT_FLOAT_EQ(float(shotaimy), 40.0f);
  // Without the drill's marks the table aims and the error comes back.
  drill[size_t(drill_flags)] = 0;
  shotaimpoint(shooter);
  EXPECT_FLOAT_EQ(float(shotaimx), -120.0f);
  shotaccuracy(shooter, shotmeter, entry);
  EXPECT_NE(float(shotaimx), -120.0f);
  currentdrill = nullptr;
  currentdrillsize = 0;
}
