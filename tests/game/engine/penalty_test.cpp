// Penalties: calls and the delayed penalty, the assessment, the box clock and
// manpower, power-play goals, the penalty shot and the box states.
#include "engine/penalty.h"
#include "engine/skate.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/lines.h"
#include "engine/staterng.h"
#include "matchharness.h"

namespace {

struct penaltyfixture : testing::Test {
  void SetUp() override { start(gamedataplan{}); }
  void TearDown() override { harnessstop(); }
  void start(const gamedataplan &plan) {
    harnessstart(plan);
    // Everybody in his place, play running.
    resetforfaceoff(0);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    puckactor->holder = -1;
  }
  // The actor of a side playing a position.
  static actor *player(int32_t side, int32_t position) {
    for (int32_t p = side * 6; p < side * 6 + 6; p++)
      if (actors[size_t(p)].active != 0 && actors[size_t(p)].position == position) return &actors[size_t(p)];
    return nullptr;
  }
  static int32_t figure(const actor *a) { return a->rosterslot + (a->index >= 6 ? 20 : 0); }
  // One second of live play on the penalty clock.
  static void second() {
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    mstate.playflags[2] |= pf_secondpassed;
    manpowertick();
    mstate.playflags[2] &= uint8_t(~pf_secondpassed);
  }
  static void seconds(int32_t n) {
    for (int32_t i = 0; i < n; i++) second();
  }
  // A penalty in the box record as assessed, for tests of the clock.
  static void serve(int32_t side, int32_t slot, int32_t seconds, int32_t manpower, int32_t minor) {
    addboxpenalty(side, slot, manpower, seconds, minor, 18);
  }
};

TEST_F(penaltyfixture, PlayersStartPlacedWithTheirFigures) {
  for (int32_t side = 0; side < 2; side++)
    for (int32_t position = 0; position < 6; position++) {
      actor *a = player(side, position);
      ASSERT_NE(a, nullptr) << side << " " << position;
      EXPECT_EQ(mstate.rosterstatus[size_t(figure(a))], rs_ice);
    }
  EXPECT_EQ(rostersettled(), 1);
  EXPECT_EQ(delaystate(), ds_none);
}

// ---- calls and the delayed penalty -------------------------------------------------

TEST_F(penaltyfixture, CallsSetTheDelayedPenaltyState) {
  struct row {
    int32_t before;   // delay state before the call
    int32_t side;     // offender's side
    int32_t holder;   // puck holder, -1 loose
    int32_t kind;
    bool stopped;
    int32_t after;
    bool signalled;   // play-flag bit 3
  };
  const row rows[] = {
      {ds_none, 0, -1, 18, false, ds_homecalled, true},     // delayed: the away team keeps the puck
      {ds_none, 1, -1, 18, false, ds_awaycalled, true},
      {ds_none, 0, 3, 18, false, ds_whistle, true},          // his own team has the puck: at once
      {ds_none, 1, 2, 18, false, ds_awaycalled, true},       // away offender, home carrier: delayed
      {ds_awaycalled, 0, -1, 18, false, ds_whistle, false},  // both teams penalised
      {ds_homecalled, 1, -1, 18, false, ds_whistle, false},
      {ds_whistle, 0, -1, 18, false, ds_whistle, true},      // a whistle already due
      {ds_none, 0, -1, 28, false, ds_whistle, true},         // delay of game: at once
      {ds_none, 1, -1, 24, true, ds_whistle, true},          // play stopped: at once
      {ds_none, 0, -1, 4, false, ds_whistle, false},         // a stoppage kind
      {ds_none, 0, -1, 14, false, ds_none, false},           // a whistle that keeps the delay
  };
  for (const row &r : rows) {
    clearpenalties();
    mstate.playflags[0] = r.stopped ? pf_stopped : 0;
    puckactor->holder = int8_t(r.holder);
    actor *a = player(r.side, 3);
    a->flags2 = 0;
    // The delay state before: raised by a call of the right side.
    if (r.before == ds_homecalled || r.before == ds_awaycalled) {
      callpenalty(player(r.before == ds_homecalled ? 0 : 1, 4), 18, 1);
      mstate.playflags[0] &= uint8_t(~0x08);
    } else if (r.before == ds_whistle) {
      callpenalty(puckactor, 4, 0);
    }
    int32_t pendingbefore = pendingcount();
    callpenalty(a, r.kind, r.kind >= 15 ? 1 : 0);
    EXPECT_EQ(delaystate(), r.after) << r.kind << " side " << r.side << " before " << r.before;
    EXPECT_EQ((mstate.playflags[0] & 0x08) != 0, r.signalled) << r.kind << " before " << r.before;
    EXPECT_EQ(mstate.lastcall, r.kind);
    if (r.kind >= 15) {
      EXPECT_EQ(mstate.lastcallside, r.side);
      ASSERT_EQ(pendingcount(), pendingbefore + 1);
      pendingpenalty p = pendingentry(pendingbefore);
      EXPECT_EQ(p.side, r.side);
      EXPECT_EQ(p.slot, a->rosterslot);
      EXPECT_EQ(p.kind, r.kind);
      EXPECT_NE(a->flags2 & 0x10, 0);  // called
    }
  }
}

TEST_F(penaltyfixture, TheDelayedWhistleBlowsWhenThePenalisedTeamTouchesThePuck) {
  actor *offender = player(0, 3);
  callpenalty(offender, 18, 1);
  ASSERT_EQ(delaystate(), ds_homecalled);
  puckactor->holder = int8_t(player(1, 4)->index);  // the other team keeps it
  for (int32_t i = 0; i < 5; i++) delayedpenaltytick();
  EXPECT_FALSE(playstopped());
  puckactor->holder = int8_t(player(0, 4)->index);  // a home player takes it
  delayedpenaltytick();
  EXPECT_TRUE(playstopped());
  EXPECT_EQ(penaltiespending(), 1);
}

TEST_F(penaltyfixture, AStoppageCallWhistlesOnTheNextTickStep) {
  callpenalty(puckactor, 1, 0);
  EXPECT_FALSE(playstopped());  // the call itself stops nothing
  EXPECT_EQ(delaystate(), ds_whistle);
  delayedpenaltytick();
  EXPECT_TRUE(playstopped());
  EXPECT_EQ(mstate.lastcall, 1);
  EXPECT_EQ(penaltiespending(), 0);
  // An injury names the player for the presentation until the assessment.
  actor *hurt = player(1, 2);
  callpenalty(hurt, ik_injury, 0);
  EXPECT_EQ(injurednumber(), hurt->rosterslot + 1 + 20);
  EXPECT_EQ(mstate.lastcallside, 1);
  assesspenalties();
  EXPECT_EQ(injurednumber(), 0);
  EXPECT_EQ(delaystate(), ds_none);
}

TEST_F(penaltyfixture, AMisconductGoesInAsASecondEntryAndTheListHoldsTen) {
  actor *a = player(1, 5);
  callpenalty(a, 30, sv_minor | sv_misconduct);
  ASSERT_EQ(pendingcount(), 2);
  EXPECT_EQ(pendingentry(0).severity, sv_minor);
  EXPECT_EQ(pendingentry(1).severity, sv_misconduct);
  EXPECT_EQ(pendingentry(1).kind, 30);
  for (int32_t i = 0; i < 12; i++) pendpenalty(0, i, 18, 1);
  EXPECT_EQ(pendingcount(), pendingmax);  // the eleventh and later are dropped
  EXPECT_EQ(pendingentry(9).slot, 7);
  clearpending();
  EXPECT_EQ(penaltiespending(), 0);
}

TEST_F(penaltyfixture, APenaltyShotCallClearsThePendingListAndStartsTheShotOnTheWhistle) {
  pendpenalty(1, 3, 18, 1);
  actor *shooter = player(0, 4);
  actor *offender = player(1, 1);
  penshotshooter() = int8_t(shooter->index);
  callpenalty(offender, ik_penaltyshot, 0);
  EXPECT_EQ(pendingcount(), 0);
  EXPECT_EQ(delaystate(), ds_whistle);
  EXPECT_EQ(mstate.lastcall, ik_penaltyshot);
  delayedpenaltytick();
  EXPECT_TRUE(playstopped());
  EXPECT_EQ(flowstatenow(), fs_penshotlineup);
  EXPECT_EQ(mstate.penaltyshot, 1);
  EXPECT_EQ(delaystate(), ds_none);  // the line-up assessed the (empty) list
}

TEST_F(penaltyfixture, TheEndOfAnAttemptStopsPlayOnce) {
  endpenaltyshot();  // no attempt: nothing
  EXPECT_FALSE(playstopped());
  EXPECT_EQ(delaystate(), ds_none);
  mstate.penaltyshot = 1;
  mstate.penaltyshotticks = 400;
  penshotshooter() = 4;
  endpenaltyshot();
  EXPECT_TRUE(playstopped());
  EXPECT_EQ(mstate.penaltyshotticks, 0);
  EXPECT_EQ(penshotshooter(), -1);
  EXPECT_EQ(mstate.lastcall, ik_setpiece);
  EXPECT_EQ(currentstate(refereeactor), bs_rpickup);
  setstate(refereeactor, bs_refnorm);
  endpenaltyshot();  // play is stopped: the attempt is over
  EXPECT_EQ(currentstate(refereeactor), bs_refnorm);
}

// ---- the assessment ------------------------------------------------------------------

TEST_F(penaltyfixture, AssessmentsServeTheManpowerDifference) {
  struct row {
    const char *name;
    std::vector<pendingpenalty> calls;  // slots are positions of the side's players
    int16_t homeice, awayice;
    int32_t homemanpower, awaymanpower;  // penalties served with the manpower flag
    int32_t homeother, awayother;        // served without
  };
  const std::vector<row> rows = {
      {"one minor each: four skaters a side", {{0, 3, 18, 1}, {1, 3, 18, 1}}, 5, 5, 1, 1, 0, 0},
      {"two minors against one", {{0, 3, 18, 1}, {0, 4, 17, 1}, {1, 3, 18, 1}}, 5, 6, 1, 0, 1, 1},
      {"a double minor counts twice", {{0, 3, 23, 2}, {1, 5, 18, 1}}, 5, 6, 1, 0, 1, 1},
      {"majors: only the difference", {{0, 1, 34, 4}, {0, 2, 34, 4}, {1, 1, 34, 4}}, 5, 6, 1, 0, 1, 1},
      {"a lone minor", {{1, 2, 24, 1}}, 6, 5, 0, 1, 0, 0},
      {"a misconduct takes nobody off the count", {{1, 2, 30, 16}}, 6, 6, 0, 0, 0, 1},
      {"a cancelled entry", {{0, 3, 3, 0}}, 6, 6, 0, 0, 0, 0},
  };
  for (const row &r : rows) {
    harnessstop();
    start(gamedataplan{});
    for (const pendingpenalty &c : r.calls) {
      actor *a = player(c.side, c.slot);
      ASSERT_NE(a, nullptr);
      pendpenalty(c.side, a->rosterslot, c.kind, c.severity);
    }
    mstate.playflags[0] |= pf_stopped;
    assesspenalties();
    EXPECT_EQ(teams[0].onice, r.homeice) << r.name;
    EXPECT_EQ(teams[1].onice, r.awayice) << r.name;
    std::array<int32_t, 2> manpower{}, other{};
    for (int32_t side = 0; side < 2; side++)
      for (int32_t slot = 0; slot < 20; slot++)
        for (int32_t k = 0; k < boxslots; k++) {
          boxpenalty p = boxentry(side, slot, k);
          if (p.active == 0) continue;
          (p.manpower ? manpower : other)[size_t(side)]++;
        }
    EXPECT_EQ(manpower[0], r.homemanpower) << r.name;
    EXPECT_EQ(manpower[1], r.awaymanpower) << r.name;
    EXPECT_EQ(other[0], r.homeother) << r.name;
    EXPECT_EQ(other[1], r.awayother) << r.name;
    EXPECT_EQ(pendingcount(), 0) << r.name;
    EXPECT_EQ(delaystate(), ds_none) << r.name;
  }
}

TEST_F(penaltyfixture, AssessedPlayersLeaveTheIceAndTheRosterSettlesWhenTheyArrive) {
  actor *minor = player(0, 3);
  actor *misconduct = player(1, 5);
  int32_t minorfigure = figure(minor), misconductfigure = figure(misconduct);
  callpenalty(minor, 18, 1);
  callpenalty(misconduct, 30, sv_minor | sv_misconduct);
  mstate.playflags[0] |= pf_stopped;
  assesspenalties();
  ASSERT_EQ(penaltyhistorycount(), 3);
  EXPECT_EQ(penaltyhistoryentry(0).server, 255);
  EXPECT_EQ(currentstate(minor), bs_penalty);
  EXPECT_EQ(mstate.rosterstatus[size_t(minorfigure)], rs_tobox);
  EXPECT_EQ(currentstate(misconduct), bs_gamemiscon);
  EXPECT_EQ(mstate.rosterstatus[size_t(misconductfigure)], rs_ejected);
  EXPECT_EQ(rostersettled(), 0);
  // The misconduct stays with the offender, his minor goes to a substitute.
  boxpenalty m = boxentry(1, misconduct->rosterslot, 0);
  EXPECT_EQ(m.seconds, misconductseconds);
  EXPECT_EQ(m.manpower, 0);
  EXPECT_EQ(boxentry(1, misconduct->rosterslot, 1).active, 0);
  int32_t substitute = -1;
  for (int32_t slot = 0; slot < 20 && substitute < 0; slot++)
    if (slot != misconduct->rosterslot && boxentry(1, slot, 0).active != 0) substitute = slot;
  ASSERT_GE(substitute, 0);
  EXPECT_EQ(boxentry(1, substitute, 0).minor, 1);
  EXPECT_EQ(boxentry(1, substitute, 0).manpower, 1);
  // The penalised player skates to the box, sits down, and the door shuts.
  statepenalty(minor);
  EXPECT_EQ(currentstate(minor), bs_penalty);
  minor->x = 1738 + 50;
  minor->z = -495 - 50;
  statepenalty(minor);
  EXPECT_EQ(currentstate(minor), bs_dopen);
  EXPECT_NE(minor->flags & af_absent, 0);
  statedopen(minor);
  EXPECT_EQ(minor->position, -1);
  EXPECT_EQ(boxcount(0), 1);
  EXPECT_EQ(mstate.rosterstatus[size_t(minorfigure)], rs_box);
  // The substitute serving the misconduct's minor takes his seat too.
  for (int32_t p = 6; p < 12; p++) {
    actor &s = actors[size_t(p)];
    if (&s == misconduct || currentstate(&s) != bs_penalty) continue;
    s.x = 1738;
    s.z = 495;
    statepenalty(&s);
    statedopen(&s);
  }
  EXPECT_EQ(boxcount(1), 1);
  // The misconduct leaves for the dressing room.
  misconduct->x = rink.halfwidth;
  misconduct->z = 0;
  stategamemiscon(misconduct);
  EXPECT_EQ(misconduct->active, 0);
  EXPECT_EQ(mstate.rosterstatus[size_t(misconductfigure)], rs_out);
  EXPECT_EQ(rostersettled(), 1);
}

TEST_F(penaltyfixture, TheWayToTheBoxEndsAfterFourHundredTicks) {
  actor *a = player(1, 2);
  sendtobox(a);
  a->x = -1500;
  a->z = 3000;
  statepenalty(a);
  EXPECT_EQ(currentstate(a), bs_penalty);
  EXPECT_EQ(a->flags2 & 0x24, 0x24);
  for (int32_t i = 1; i < 400; i++) statepenalty(a);
  EXPECT_EQ(currentstate(a), bs_penalty);
  statepenalty(a);  // the 401st tick on the way
  EXPECT_EQ(currentstate(a), bs_dopen);
  EXPECT_EQ(a->z, 495);
  EXPECT_EQ(a->facing, int16_t(0xC000));
}

TEST_F(penaltyfixture, AGoaliesPenaltyIsServedByTheFirstSkaterOnTheIce) {
  actor *goalie = player(1, 0);
  pendpenalty(1, goalie->rosterslot, 24, 1);
  mstate.playflags[0] |= pf_stopped;
  assesspenalties();
  // The first skater of the side's places, in place order.
  actor *server = nullptr;
  for (int32_t p = 6; p < 12 && server == nullptr; p++)
    if (actors[size_t(p)].position != 0) server = &actors[size_t(p)];
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(boxentry(1, goalie->rosterslot, 0).active, 0);
  EXPECT_EQ(boxentry(1, server->rosterslot, 0).active, 1);
  EXPECT_EQ(boxentry(1, server->rosterslot, 0).manpower, 1);
  EXPECT_EQ(penaltyhistoryentry(0).server, server->rosterslot);
  EXPECT_EQ(currentstate(server), bs_penalty);
  EXPECT_EQ(currentstate(goalie), bs_goalie);
  EXPECT_EQ(teams[1].onice, 5);
}

TEST_F(penaltyfixture, AFurtherPenaltyBehindARunningMinorGoesToASubstitute) {
  serve(0, 3, 120, 1, 1);
  serve(0, 3, 120, 0, 1);  // behind it, without the manpower flag
  EXPECT_EQ(boxentry(0, 3, 1).active, 0);
  // The first roster slot neither in the box nor pending serves it.
  EXPECT_EQ(boxentry(0, 0, 0).active, 1);
  EXPECT_EQ(boxentry(0, 0, 0).manpower, 0);
  EXPECT_EQ(teams[0].onice, 5);
}

// ---- the clock and manpower -------------------------------------------------------------

TEST_F(penaltyfixture, TheClockRunsOnlyOnLiveSeconds) {
  serve(0, 3, 120, 1, 1);
  manpowertick();  // no second passed
  EXPECT_EQ(boxentry(0, 3, 0).seconds, 120);
  mstate.playflags[0] |= pf_stopped;
  mstate.playflags[2] |= pf_secondpassed;
  manpowertick();  // play stopped
  EXPECT_EQ(boxentry(0, 3, 0).seconds, 120);
  second();
  EXPECT_EQ(boxentry(0, 3, 0).seconds, 119);
  mstate.penaltyshot = 1;
  second();  // a penalty shot holds the box clock
  EXPECT_EQ(boxentry(0, 3, 0).seconds, 119);
}

TEST_F(penaltyfixture, AnExpiredMinorBringsThePlayerBack) {
  actor *a = player(0, 3);
  int32_t f = figure(a);
  pendpenalty(0, a->rosterslot, 18, 1);
  mstate.playflags[0] |= pf_stopped;
  assesspenalties();
  ASSERT_EQ(teams[0].onice, 5);
  seatinbox(a);
  returnfrombox(f);
  ASSERT_EQ(boxcount(0), 1);
  seconds(119);
  EXPECT_EQ(teams[0].onice, 5);
  EXPECT_EQ(powerplaytimeleft(), 1);
  second();
  EXPECT_EQ(teams[0].onice, 6);
  EXPECT_EQ(boxentry(0, a->rosterslot, 0).active, 0);
  EXPECT_NE(mstate.rosterstatus[size_t(f)], rs_box);
  EXPECT_EQ(powerplaytimeleft(), 0);
}

TEST_F(penaltyfixture, AThirdManpowerPenaltyWaitsAndTheReleasedPlayerGoesToTheBench) {
  for (int32_t slot : {1, 2, 4}) mstate.rosterstatus[size_t(20 + slot)] = rs_box;
  serve(1, 1, 120, 1, 1);
  seconds(5);
  serve(1, 2, 120, 1, 1);
  ASSERT_EQ(teams[1].onice, 4);
  seconds(25);
  serve(1, 4, 120, 1, 1);  // four on the ice already: it waits
  EXPECT_EQ(teams[1].onice, 4);
  EXPECT_EQ(stackedcount(1), 1);
  EXPECT_EQ(boxentry(1, 4, 0).queue, 1);
  seconds(10);
  EXPECT_EQ(boxentry(1, 4, 0).seconds, 120);  // waiting penalties do not run
  // Two down: the larger of the running penalties, and the waiting one.
  EXPECT_EQ(powerplaytimeleft(), 85 + 120);
  seconds(80);
  EXPECT_EQ(boxentry(1, 1, 0).active, 0);
  EXPECT_EQ(mstate.rosterstatus[20 + 1], rs_bench);  // to the bench, not the ice
  EXPECT_EQ(teams[1].onice, 4);
  EXPECT_EQ(stackedcount(1), 0);
  EXPECT_EQ(boxentry(1, 4, 0).queue, 0);
  int32_t left = boxentry(1, 4, 0).seconds;
  second();
  EXPECT_EQ(boxentry(1, 4, 0).seconds, left - 1);
  seconds(5);  // the second running penalty ends: now one down
  EXPECT_EQ(teams[1].onice, 5);
}

TEST_F(penaltyfixture, APenaltyBehindAnotherRunsNextAndTheSecondsAddUp) {
  serve(0, 5, 300, 1, 0);      // a major
  serve(0, 5, 600 * 2, 0, 0);  // then a long one behind it
  EXPECT_EQ(boxentry(0, 5, 1).active, 1);
  EXPECT_EQ(powerplaytimeleft(), 300 + 1200);
  seconds(300);
  EXPECT_EQ(boxentry(0, 5, 0).seconds, 1200);
  EXPECT_EQ(boxentry(0, 5, 1).active, 0);
  EXPECT_EQ(teams[0].onice, 5);  // a penalty stood behind: no return
}

// ---- power-play goals -------------------------------------------------------------------

TEST_F(penaltyfixture, APowerPlayGoalEndsTheShortestRunningMinor) {
  enum setup { twominors, major, stacked, behind };
  struct row {
    const char *name;
    uint32_t options;
    int32_t scorer;
    setup box;
    int32_t ended;   // slot whose first penalty ended, -1 none
    int16_t onice;   // the away team's players on the ice afterwards
  };
  const row rows[] = {
      {"the minor with fewer seconds", 0, 0, twominors, 6, 5},
      {"the short-handed team scores", 0, 1, twominors, -1, 4},
      {"option bit 27", 1u << 27, 0, twominors, -1, 4},
      {"never a major", 0, 0, major, -1, 5},
      {"a waiting penalty takes over", 0, 0, stacked, 6, 4},
      {"a penalty behind it runs on", 0, 0, behind, 6, 5},
  };
  for (const row &r : rows) {
    harnessstop();
    gamedataplan plan;
    plan.options = r.options;
    start(plan);
    for (int32_t slot : {6, 7, 8}) mstate.rosterstatus[size_t(20 + slot)] = rs_box;
    switch (r.box) {
      case twominors:
      case stacked:
        serve(1, 6, 120, 1, 1);
        seconds(10);
        serve(1, 7, 120, 1, 1);
        seconds(30);  // slot 6 has 80 left, slot 7 90
        if (r.box == stacked) serve(1, 8, 120, 1, 1);
        break;
      case major: serve(1, 6, 300, 1, 0); break;
      case behind:
        serve(1, 6, 120, 1, 1);
        setboxentry(1, 6, 1, boxpenalty{1, 0, 1, 0, 120});
        break;
    }
    std::array<boxpenalty, 2> heads = {boxentry(1, 6, 0), boxentry(1, 7, 0)};
    releaseonpowerplaygoal(r.scorer);
    int32_t ended = -1;
    for (int32_t k = 0; k < 2; k++) {
      boxpenalty now = boxentry(1, 6 + k, 0);
      if (heads[size_t(k)].active != 0 && (now.active == 0 || now.minor != heads[size_t(k)].minor ||
                                           now.manpower != heads[size_t(k)].manpower ||
                                           now.seconds != heads[size_t(k)].seconds))
        ended = 6 + k;
    }
    EXPECT_EQ(ended, r.ended) << r.name;
    EXPECT_EQ(teams[1].onice, r.onice) << r.name;
    if (r.box == stacked) {
      EXPECT_EQ(stackedcount(1), 0) << r.name;
      EXPECT_EQ(boxentry(1, 8, 0).queue, 0) << r.name;
      EXPECT_EQ(mstate.rosterstatus[20 + 6], rs_bench) << r.name;
    }
  }
}

TEST_F(penaltyfixture, APlayerBackFromTheBoxLeavesByTheExitOnceThereIsRoom) {
  actor *a = player(0, 5);
  int32_t f = figure(a);
  int32_t place = a->index;
  // His place is free again, his penalty over.
  mstate.seatwant[size_t(place)] = 255;
  mstate.seatnow[size_t(place)] = 255;
  a->active = 0;
  mstate.rosterstatus[size_t(f)] = rs_penaltyover;
  seatinbox(a);
  ASSERT_EQ(boxcount(0), 1);
  mstate.playflags[0] |= pf_stopped;
  boxtoplace(f);
  ASSERT_EQ(currentstate(a), bs_epen);
  stateepen(a);
  EXPECT_EQ(a->z, -483);
  EXPECT_EQ(a->flags & af_absent, 0);  // back on the ice
  EXPECT_EQ(boxcount(0), 0);
  EXPECT_NE(currentstate(a), bs_epen);  // five others and six on the ice: on he goes
  // With no room he waits at the exit.
  pushstate(a, bs_epen);
  teams[0].onice = 5;
  stateepen(a);
  EXPECT_EQ(currentstate(a), bs_epen);
}

TEST_F(penaltyfixture, AGoalWipesTheFirstPendingMinorOfTheOtherTeam) {
  pendpenalty(1, 4, 17, 4);
  pendpenalty(1, 5, 18, 1);
  pendpenalty(1, 6, 19, 1);
  pendpenalty(0, 2, 18, 1);
  releaseonpowerplaygoal(0);  // even strength: nothing ends, the pending minor goes
  EXPECT_EQ(pendingentry(0).severity, 4);
  EXPECT_EQ(pendingentry(1).severity, 0);
  EXPECT_EQ(pendingentry(1).kind, ik_setpiece);
  EXPECT_EQ(pendingentry(2).severity, 1);
  EXPECT_EQ(pendingentry(3).severity, 1);
  mstate.playflags[0] |= pf_stopped;
  assesspenalties();
  EXPECT_EQ(penaltyhistorycount(), 3);  // the cancelled entry is not kept
}

// ---- checks of the roster ----------------------------------------------------------------

TEST_F(penaltyfixture, EnoughPlayersNeedsFourteenAvailable) {
  actor *a = player(0, 3);
  EXPECT_EQ(enoughplayers(a), 1);
  for (int32_t f = 0; f < 6; f++) mstate.rosterstatus[size_t(f)] = rs_out;
  EXPECT_EQ(enoughplayers(a), 1);  // 14 left
  mstate.rosterstatus[6] = rs_box;
  EXPECT_EQ(enoughplayers(a), 0);
  EXPECT_EQ(enoughplayers(player(1, 3)), 1);
  mstate.rosterstatus[30] = rs_tobox;
  EXPECT_EQ(rostersettled(), 0);
  mstate.rosterstatus[30] = rs_box;
  EXPECT_EQ(rostersettled(), 1);
}

// ---- contacts and the infraction step ---------------------------------------------------

TEST_F(penaltyfixture, ContactsByAnimationRow) {
  actor *a = player(0, 3);
  actor *v = player(1, 4);
  actormotion(a).partner = v->index;
  struct row {
    int32_t row;
    int32_t type;
  };
  // Stick checks name the other player through the animation request.
  for (const row &r : {row{1026, 2}, row{1027, 2}, row{1028, 2}}) {
    clearcontacts();
    EXPECT_EQ(notecontact(a, r.row), r.type) << r.row;
    EXPECT_EQ(contactword(a->index), r.type);
    EXPECT_EQ(contactother(a->index), v->index);
  }
  clearcontacts();
  EXPECT_EQ(contactword(a->index), 0);
  // Team-mates never.
  actormotion(a).partner = player(0, 4)->index;
  EXPECT_EQ(notecontact(a, 1026), 0);
  actormotion(a).partner = -1;
  EXPECT_EQ(notecontact(a, 1026), 0);
}

TEST_F(penaltyfixture, WithoutPenaltyFrequencyTheTickDrawsNothing) {
  actor *a = player(0, 3);
  actormotion(a).partner = player(1, 4)->index;
  notecontact(a, 1027);
  uint32_t seed = getgamerand();
  penaltytick();
  EXPECT_EQ(getgamerand(), seed);
  // With a frequency the contact is rolled for.
  harnessstop();
  gamedataplan plan;
  plan.options = 7u << 2;
  start(plan);
  a = player(0, 3);
  actormotion(a).partner = player(1, 4)->index;
  notecontact(a, 1027);
  seed = getgamerand();
  penaltytick();
  EXPECT_NE(getgamerand(), seed);
}

TEST_F(penaltyfixture, AStickCheckIsCalledByWhoTouchedThePuckLast) {
  struct row {
    bool victimtouched;
    int32_t kind;
  };
  for (const row &r : {row{true, 19}, row{false, 36}}) {
    harnessstop();
    gamedataplan plan;
    plan.options = 7u << 2;  // every call through the infraction check passes its own roll
    start(plan);
    actor *a = player(0, 3);
    actor *v = player(1, 4);
    mstate.lasttoucher = int16_t(r.victimtouched ? v->index : player(0, 4)->index);
    int32_t tries = 0;
    while (pendingcount() == 0 && tries++ < 2000) {
      a->flags2 = 0;
      clearcontacts();
      actormotion(a).partner = v->index;
      ASSERT_EQ(notecontact(a, 1027), 2);
      penaltytick();
    }
    ASSERT_EQ(pendingcount(), 1) << "no call in " << tries << " tries";
    EXPECT_EQ(pendingentry(0).kind, r.kind);
    EXPECT_EQ(pendingentry(0).side, 0);
    EXPECT_EQ(pendingentry(0).slot, a->rosterslot);
    EXPECT_NE(a->flags2 & 0x10, 0);
    // A called player raises nothing more.
    clearcontacts();
    notecontact(a, 1027);
    uint32_t seed = getgamerand();
    penaltytick();
    EXPECT_EQ(getgamerand(), seed);
  }
}

TEST_F(penaltyfixture, TheContactNotesLastOneTick) {
  actor *a = player(0, 3);
  actormotion(a).partner = player(1, 4)->index;
  ASSERT_EQ(notecontact(a, 1026), 2);
  harnesstick(plaintick());
  EXPECT_EQ(contactword(a->index), 0);
}

TEST_F(penaltyfixture, TheInfractionRollGrowsWithTheSituation) {
  // The largest n reached gives the range of the roll; sample it.
  actor *a = player(0, 3);
  a->x = puckactor->x + 2000;
  auto top = [&] {
    int32_t m = 0;
    for (int32_t i = 0; i < 400; i++) m = std::max(m, infractionroll(a));
    return m;
  };
  int32_t plain = top();
  mstate.period = 3;
  int32_t overtime = top();
  EXPECT_GT(overtime, plain * 2);
  mstate.period = 0;
  a->x = puckactor->x;
  a->z = puckactor->z;
  EXPECT_LT(top(), plain);
}

// ---- the penalty shot ----------------------------------------------------------------------

TEST_F(penaltyfixture, BreakawayPositions) {
  actor *v = player(0, 4);
  bool plus = (v->flags & af_attackplus) != 0;
  int32_t dir = plus ? 1 : -1;
  struct row {
    const char *name;
    int32_t x, z;      // z toward his attacking end
    float speed;
    int16_t heading;   // relative to straight ahead
    int32_t result;
  };
  const row rows[] = {
      {"alone in front of the net", 0, 3000, 30.0f, 0, 1},
      {"too slow", 0, 3000, 20.0f, 0, 0},
      {"not past the blue line", 0, 1000, 30.0f, 0, 0},
      {"heading away", 0, 3000, 30.0f, 0x4000, 0},
      {"too near the goal line", 0, 4200, 30.0f, 0, 0},
      {"wide of the net", 1900, 3900, 30.0f, 0, 0},
  };
  for (const row &r : rows) {
    // Every opponent behind him.
    for (int32_t p = 6; p < 12; p++) {
      actors[size_t(p)].z = 0;
      actors[size_t(p)].fz = 0.0f;
    }
    v->x = r.x;
    v->z = dir * r.z;
    v->fx = float(v->x);
    v->fz = float(v->z);
    v->speed = r.speed;
    v->heading = int16_t((plus ? 0 : 0x8000) + r.heading);
    EXPECT_EQ(breakawayposition(v), r.result) << r.name;
  }
  // A defender ahead of him.
  v->x = 0;
  v->fx = 0.0f;
  v->z = dir * 3000;
  v->fz = float(v->z);
  v->heading = int16_t(plus ? 0 : 0x8000);
  v->speed = 30.0f;
  actor *d = player(1, 1);
  d->z = dir * 3500;
  EXPECT_EQ(breakawayposition(v), 0);
  d->z = 0;
  // An empty net: a goal is awarded.
  teams[1].goalieslot = int16_t(teams[1].goalieslot | 0xFFF0);
  EXPECT_EQ(breakawayposition(v), 99);
}

TEST_F(penaltyfixture, AFoulOnABreakawayNeedsTheSkaterAtCruisingSpeedOrMore) {
  // The skating mode of his action request is the speed class of his
  // running movement: standing and half speed give no penalty shot.
  actor *v = player(0, 4);
  bool plus = (v->flags & af_attackplus) != 0;
  for (int32_t p = 6; p < 12; p++) {
    actors[size_t(p)].z = 0;
    actors[size_t(p)].fz = 0.0f;
  }
  v->x = 0;
  v->fx = 0.0f;
  v->z = (plus ? 1 : -1) * 3000;
  v->fz = float(v->z);
  v->speed = 30.0f;
  v->heading = int16_t(plus ? 0 : 0x8000);
  ASSERT_GE(v->steer, 0);
  for (uint8_t speedclass : {0, 1, 2, 3}) {
    steerfields s = loadsteer(v);
    s.speedclass = speedclass;
    storesteer(v, s);
    EXPECT_EQ(penaltyshotfoul(v), speedclass >= 2 ? 1 : 0) << int32_t(speedclass);
  }
}

// ---- the saved state ----------------------------------------------------------------------

TEST_F(penaltyfixture, ThePenaltyStateTravelsWithTheMatchState) {
  serve(0, 3, 120, 1, 1);
  pendpenalty(1, 8, 24, 1);
  callpenalty(player(1, 2), 18, 1);
  std::vector<uint8_t> saved = harnesssnapshot();
  int32_t delay = delaystate();
  clearpenalties();
  setboxentry(0, 3, 0, boxpenalty{});
  ASSERT_TRUE(harnessrestore(saved));
  EXPECT_EQ(pendingcount(), 2);
  EXPECT_EQ(pendingentry(0).slot, 8);
  EXPECT_EQ(delaystate(), delay);
  EXPECT_EQ(boxentry(0, 3, 0).seconds, 120);
}

}  // namespace

namespace {

// A penalty called in live play, through the match's own flow: the whistle,
// the assessment, the trip to the box and the box clock of the next play.
TEST(PenaltyFlow, ACallInPlayEndsInTheBoxAndItsClockRunsWithPlay) {
  harnessstart();
  int32_t n = 0;
  while (n < 3000 && (playstopped() || flowstatenow() != fs_playon)) {
    harnesstick(plaintick());
    n++;
  }
  ASSERT_FALSE(playstopped());
  actor *a = nullptr;
  for (int32_t p = 0; p < 6; p++)
    if (actors[size_t(p)].position == 3) a = &actors[size_t(p)];
  ASSERT_NE(a, nullptr);
  int32_t slot = a->rosterslot;
  puckactor->holder = int8_t(a->index);  // his own team has the puck: the whistle at once
  callpenalty(a, 18, 1);
  harnesstick(plaintick());
  EXPECT_TRUE(playstopped());
  bool sent = false, seated = false;
  for (n = 0; n < 3000 && !(seated && flowstatenow() == fs_playon && !playstopped()); n++) {
    harnesstick(plaintick());
    sent = sent || mstate.rosterstatus[size_t(slot)] == rs_tobox;
    seated = seated || mstate.rosterstatus[size_t(slot)] == rs_box;
  }
  EXPECT_TRUE(sent);
  ASSERT_TRUE(seated);
  EXPECT_EQ(mstate.rosterstatus[size_t(slot)], rs_box);
  EXPECT_EQ(teams[0].onice, 5);
  EXPECT_EQ(teams[1].onice, 6);
  EXPECT_EQ(boxcount(0), 1);
  EXPECT_EQ(rostersettled(), 1);
  EXPECT_EQ(penaltiespending(), 0);
  int32_t before = boxentry(0, slot, 0).seconds;
  for (int32_t i = 0; i < 90 && !playstopped(); i++) harnesstick(plaintick());
  if (!playstopped()) {
    EXPECT_LT(boxentry(0, slot, 0).seconds, before);
  }
  EXPECT_EQ(powerplaytimeleft(), boxentry(0, slot, 0).seconds);
  harnessstop();
}

}  // namespace

// On his way to the box a player slumps about every other time (one of the
// reaction rows 547, 548, 554), never while a fight runs; a player leaving for
// the dressing room stands (row 513) as he goes.
TEST_F(penaltyfixture, APenalisedPlayerSlumpsAboutHalfTheTimeAndAnEjectedOneStands) {
  int32_t slumps = 0;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    actor *a = player(1, 2);
    setgamerand(seed * 7919u);
    setstate(a, bs_penalty);
    a->flags |= af_justentered;
    playfigureanim(a, 0, 0, 1.0f, -1, 0, 1);  // a skating row, not a slump
    statepenalty(a);
    const animstate *head = animat(animslots[a->index]);
    ASSERT_NE(head, nullptr);
    if (head->row != 0) {
      EXPECT_TRUE(head->row == 547 || head->row == 548 || head->row == 554) << head->row;
      slumps++;
    }
  }
  EXPECT_GT(slumps, 8);
  EXPECT_LT(slumps, 32);

  actor *e = player(0, 4);
  setstate(e, bs_gamemiscon);
  e->x = rink.halfwidth;
  e->z = 0;
  stategamemiscon(e);
  const animstate *head = animat(animslots[e->index]);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->row, 513);
  EXPECT_EQ(e->active, 0);
}

// A player whose box door is still open goes back to his seat when his team
// scores; the goalie freeze check with 0 (a goalie taking the puck in play)
// calls nothing.
TEST_F(penaltyfixture, TheBoxSeatAndTheGoalieFreezeCheck) {
  actor *a = player(0, 3);
  sendtobox(a);
  a->x = 1738;
  a->z = -495;
  statepenalty(a);
  ASSERT_EQ(currentstate(a), bs_dopen);
  a->x = 1000;
  a->z = 0;
  a->facing = 0;
  backtoboxseat(a);
  EXPECT_EQ(a->z, -495);
  EXPECT_EQ(a->facing, int16_t(0xC000));
  actor *b = player(0, 4);
  int32_t bx = b->x;
  backtoboxseat(b);  // not in the box: nothing
  EXPECT_EQ(b->x, bx);

  actor *g = player(1, 0);
  uint8_t before = mstate.lastcall;
  goaliefreezecheck(g, 0);
  EXPECT_FALSE(playstopped());
  EXPECT_EQ(mstate.lastcall, before);
  goaliefreezecheck(g, 1);
  EXPECT_EQ(mstate.lastcall, ik_covered);
}
