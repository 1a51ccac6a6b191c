// The game clock and the period clock.
#include "engine/gameclock.h"

#include "ai/teamai.h"
#include "data/league.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/penalty.h"
#include "engine/replay.h"
#include "events/evhooks.h"
#include "present/scene.h"

// Keeps two clocks in the shared match state: a game clock that is simply moved forward, and a
// period clock that counts down in whole seconds plus sub-second ticks. Starting a period loads
// its length; each tick then lowers the count, and crossing into a new second drives the clock
// event, ice time, tallies and ice wear. The display getters read the same two fields.
uint8_t tickspersecond = 16;

void setgameclock(int32_t value) { mstate.gameclock = value; }

// Adding as unsigned makes an overflow wrap instead of being undefined.
void advancegameclock(int32_t units) { mstate.gameclock = int32_t(uint32_t(mstate.gameclock) + uint32_t(units)); }

int32_t getgameclock() { return mstate.gameclock; }

int32_t periodlength() {
  int32_t kind = gamekind();
  if (kind == 1) return 300;
  if (kind == 3) return mstate.periodlengths[0];
  if (mstate.period >= 3) {
    // Overtime: entry 0, except in a playoff game of the league kinds, which
    // plays it at the regulation length.  The league record's playoff phase
    // tells a playoff game; without a record the game data's mode byte does.
    const bool playoff = leaguerecord() != nullptr ? leagueinplayoffs() : gdget8(gd_modebyte) > 1;
    if (kind >= 4 && kind <= 8 && playoff) return mstate.periodlengths[optionsword() & 3];
    return mstate.periodlengths[0];
  }
  return mstate.periodlengths[optionsword() & 3];
}

void clockstartperiod() {
  int32_t length = periodlength();
  mstate.secondsleft = int16_t(length);
  mstate.periodseconds = int16_t(length);
  mstate.subticks = 0;
  mstate.playflags[0] |= pf_stopped;
}

// Bits 16-17 of the options word decide: 1 is on, 2 depends on the home team's index being 31 to
// 48, and 0 or 3 is off.
int32_t internationalrules() {
  uint32_t rule = (optionsword() >> 16) & 3;
  if (rule == 1) return 1;
  if (rule == 2) {
    int32_t team = gdget8(gd_hometeam + team_id) & 0x3F;
    return team >= 31 && team <= 48 ? 1 : 0;
  }
  return 0;
}

namespace {

int32_t shownseconds() {
  int32_t s = mstate.secondsleft;
  return internationalrules() ? periodlength() - s : s;
}

// Used as a divisor, so a zero setting becomes 1.
int32_t ticksasecond() { return tickspersecond != 0 ? tickspersecond : 1; }

}  // namespace

int32_t clockminutes() { return shownseconds() / 60; }

int32_t clockseconds() { return shownseconds() % 60; }

int32_t clocktenths() { return mstate.subticks * 10 / ticksasecond(); }

int32_t clockhundredths() {
  int32_t t = ticksasecond();
  // Counts up: 4 of 16 ticks left gives 75, not 25. Zero is excluded because it would give 100.
  if (internationalrules() && mstate.subticks != 0) return (t - mstate.subticks) * 100 / t;
  return mstate.subticks * 100 / t;
}

void clocktick() {
  if (mstate.penaltyshot != 0) {
    // The shooter's time runs instead of the period clock; the attempt ends
    // once, when it runs out.
    if (mstate.penaltyshotticks > 0) {
      mstate.penaltyshotticks--;
      if (mstate.penaltyshotticks == 0) endpenaltyshot();
    }
    return;
  }
  // An expired clock stops here, so the period-end event below isn't sent again on later ticks.
  if (mstate.secondsleft == 0 && mstate.subticks == 0) return;
  mstate.playflags[2] &= uint8_t(~pf_secondpassed);
  mstate.subticks--;
  if (mstate.subticks < 0) {
    if (mstate.secondsleft > 0) {
      mstate.secondsleft--;
      // Borrows a second: from 1200 and 0, the first tick leaves 1199 and 15.
      mstate.subticks = int16_t(mstate.subticks + tickspersecond);
      evclocksecond(mstate.period, mstate.secondsleft);
      mstate.playflags[2] |= pf_secondpassed;
      addicetime();
      tallyattacktime();
      tallyleadtime();
    } else {
      mstate.subticks = 0;
    }
    int32_t s = mstate.secondsleft;
    if (s == 120 || s <= 60) evclockwarning(mstate.period, s);
    updateicewear(0);
    if (s % 60 == 0) {
      // Periods count from 0, so 2 is the third.
      bool third = mstate.period == 2 && (s == 60 || s == 120 || s == 180 || s == 300 || s == 600);
      bool second = mstate.period == 1 && s == 600;
      if (third || second) setstrategybyscore(teams[0].goals - teams[1].goals);
    }
  }
  if (mstate.secondsleft == 0 && mstate.subticks == 0) evperiodend(mstate.period);
}

void updateicewear(int32_t fresh) {
  int32_t share = 0;
  int32_t length = mstate.periodseconds;
  bool atzero = mstate.secondsleft == 0 && mstate.subticks == 0;
  // A period of no length has worn nothing.
  if (length > 0 && !(fresh != 0 && atzero)) share = int32_t((int64_t(length - mstate.secondsleft) << 16) / length);
  seticewear(share, fresh);
}

void addicetime() {
  if (replayplayback != 0) return;
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    // A side has only 20 statistics lines, so higher slots must not reach statline.
    if (a.active == 0 || a.rosterslot >= 20) continue;
    int32_t side = i < 6 ? 0 : 1;
    if (a.position > 0 || (a.position == 0 && teams[size_t(side)].goalieslot >= 0)) {
      int32_t line = statline(side, a.rosterslot);
      gdput16(line, uint16_t(gdget16(line) + 1));
    }
  }
}
