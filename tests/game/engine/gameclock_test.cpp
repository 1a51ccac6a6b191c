// The game clock and the period clock.
#include "engine/gameclock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "matchharness.h"

namespace {

// Overwrites the start of gamedata with a freshly built block, so a byte a test pokes by hand,
// such as gd_modebyte, has to be written after this call.
void loadblock(uint8_t kind, uint32_t options, uint8_t hometeam = 1) {
  gamedataplan plan;
  plan.gamekind = kind;
  plan.options = options;
  plan.hometeam = hometeam;
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), block.size());
}

// The whole match state is reset first, so a test sets its own fields, such as penaltyshot, after
// this call. The seconds go into entry 0, the one that options 0 selects, so loadblock has to run
// before it. Play flag byte 0 is cleared last, because a stopped flag left there would keep the
// clock from running.
void startperiod(int16_t seconds) {
  mstate = matchstate{};
  mstate.periodlengths = {seconds, 300, 300, 300};
  clockstartperiod();
  mstate.playflags[0] = 0;
}

}  // namespace

// A second is 16 subticks, so 300 x 16 = 4800 ticks. The first tick already takes the clock from
// 300 to 299 with 15 subticks, which puts the second changes on ticks 1, 17, 33 and so on up to 1
// + 16 x 299 = 4785. The last 15 subticks then run out on tick 4800.
TEST(GameClock, AThreeHundredSecondPeriodLastsExactly4800LiveTicks) {
  loadblock(0, 0);
  startperiod(300);
  std::vector<int32_t> seconds;
  for (int32_t tick = 1; tick <= 4800; tick++) {
    clocktick();
    if (mstate.playflags[2] & pf_secondpassed) seconds.push_back(tick);
    if (tick < 4800) {
      // Seconds reach 0 on tick 4785 with subticks still to go, so only both at zero mean that the
      // period is over.
      ASSERT_FALSE(mstate.secondsleft == 0 && mstate.subticks == 0) << tick;
    }
  }
  EXPECT_EQ(mstate.secondsleft, 0);
  EXPECT_EQ(mstate.subticks, 0);
  ASSERT_EQ(seconds.size(), 300u);
  for (size_t k = 0; k < seconds.size(); k++) EXPECT_EQ(seconds[k], 1 + 16 * int32_t(k));
  clocktick();  // nothing more happens at 0:00
  EXPECT_EQ(mstate.secondsleft, 0);
  EXPECT_EQ(mstate.subticks, 0);
  EXPECT_EQ(mstate.playflags[2] & pf_secondpassed, 0);
}

TEST(GameClock, APeriodOfNoLengthNeverTicks) {
  loadblock(3, 0);  // a drill plays entry 0
  startperiod(0);
  EXPECT_EQ(mstate.secondsleft, 0);
  for (int i = 0; i < 50; i++) clocktick();
  EXPECT_EQ(mstate.secondsleft, 0);
  EXPECT_EQ(mstate.subticks, 0);
  EXPECT_EQ(mstate.playflags[2], 0);
}

TEST(GameClock, APenaltyShotStopsTheClockForItsThousandTicks) {
  loadblock(0, 0);
  startperiod(300);
  mstate.penaltyshot = 1;
  mstate.penaltyshotticks = 1000;
  // The count falls by one a tick, so 999 ticks leave 1, and the period clock must not have moved
  // meanwhile.
  for (int i = 0; i < 999; i++) clocktick();
  EXPECT_EQ(mstate.penaltyshotticks, 1);
  EXPECT_EQ(mstate.secondsleft, 300);
  EXPECT_EQ(mstate.subticks, 0);
  clocktick();
  EXPECT_EQ(mstate.penaltyshotticks, 0);
  clocktick();  // ran out: it stays at 0
  EXPECT_EQ(mstate.penaltyshotticks, 0);
  EXPECT_EQ(mstate.secondsleft, 300);
}

TEST(GameClock, ReadOutsPlainAndInternational) {
  struct row {
    uint32_t rules;
    uint8_t hometeam;
    int16_t secondsleft, subticks;
    int32_t minutes, seconds, tenths, hundredths;
  };
  const row rows[] = {
      {0, 1, 299, 15, 4, 59, 9, 93},  {1, 1, 299, 15, 0, 1, 9, 6},   {1, 1, 299, 0, 0, 1, 0, 0},
      {2, 40, 241, 4, 0, 59, 2, 75},  {2, 20, 241, 4, 4, 1, 2, 25},  {0, 1, 0, 0, 0, 0, 0, 0},
  };
  // Rules 1, and rules 2 with home team 40, show time played: 300 - 241 = 59 seconds and (16 - 4)
  // x 100 / 16 = 75 hundredths. The other rows show time left, where 15 subticks give 93
  // hundredths. Tenths come from the subticks left in both cases: 15 x 10 / 16 = 9. With 0
  // subticks the hundredths are 0, not 100.
  for (const row &r : rows) {
    loadblock(0, r.rules << 16, r.hometeam);
    startperiod(300);
    mstate.secondsleft = r.secondsleft;
    mstate.subticks = r.subticks;
    EXPECT_EQ(clockminutes(), r.minutes) << r.rules << " " << r.secondsleft;
    EXPECT_EQ(clockseconds(), r.seconds) << r.rules << " " << r.secondsleft;
    EXPECT_EQ(clocktenths(), r.tenths);
    EXPECT_EQ(clockhundredths(), r.hundredths) << r.rules << " " << r.subticks;
  }
}

TEST(GameClock, PeriodLengthByKindOptionAndOvertime) {
  struct row {
    uint8_t kind, modebyte;
    uint32_t options;
    int16_t period, entry0, entry2;
    int32_t length;
  };
  const row rows[] = {
      {0, 0, 2, 0, 300, 1200, 1200},  // options bits 0-1 choose the entry
      {0, 0, 2, 3, 300, 1200, 300},   // overtime: entry 0
      {1, 0, 2, 0, 600, 1200, 300},   // an attract match
      {3, 0, 2, 0, 45, 1200, 45},     // a drill: entry 0
      {4, 2, 2, 3, 300, 1200, 1200},  // a playoff game: overtime at the regulation length
      {4, 1, 2, 3, 300, 1200, 300},
  };
  for (const row &r : rows) {
    loadblock(r.kind, r.options);
    // Written after loadblock, which would overwrite it.
    gamedata[gd_modebyte] = r.modebyte;
    mstate = matchstate{};
    mstate.period = r.period;
    mstate.periodlengths = {r.entry0, 300, r.entry2, 300};
    EXPECT_EQ(periodlength(), r.length) << int(r.kind) << " " << r.period;
  }
}

TEST(GameClock, IceTimeOnceAClockSecondForPlayersOnTheIce) {
  loadblock(0, 0);
  harnessstart();
  // Clears the stop flag and the hold, since ice time is counted only when a clock second passes.
  mstate.playflags[0] = 0;
  mstate.clockhold = 0;
  actors[3].rosterslot = 5;    // a skater
  actors[6].rosterslot = 18;   // the away goalie, in net
  actors[0].rosterslot = 19;
  teams[0].goalieslot = -16;   // the home goalie is pulled: his time does not run
  actors[9].rosterslot = 7;
  actors[9].active = 0;
  for (int i = 0; i < 33; i++) clocktick();  // seconds pass on ticks 1, 17 and 33
  EXPECT_EQ(gdget16(statline(0, 5)), 3);
  EXPECT_EQ(gdget16(statline(1, 18)), 3);
  EXPECT_EQ(gdget16(statline(0, 19)), 0);
  EXPECT_EQ(gdget16(statline(1, 7)), 0);
  harnessstop();
}

TEST(GameClock, TheClockOnlyEverAdvances) {
  setgameclock(1000);
  advancegameclock(333);
  EXPECT_EQ(getgameclock(), 1333);
  setgameclock(INT32_MAX);
  advancegameclock(333);  // wraps without undefined behaviour
  // One unit takes INT32_MAX round to INT32_MIN, and the other 332 are added from there.
  EXPECT_EQ(getgameclock(), INT32_MIN + 332);
}
