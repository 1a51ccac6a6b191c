// Fights: tension, the start, the squaring-off, the exchange moves, the
// handlers of the fight rows and the phase machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/penalty.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "matchworld.h"

namespace {

constexpr uint32_t fightson = 0x20;

struct fightfixture : testing::Test {
  actor *home = nullptr;
  actor *away = nullptr;

  void SetUp() override {
    clearmatchworld();
    playerpaircacheclear();
    gdput32(gd_options, fightson | 0x02);
    setgameclock(1000000);
    setgamerand(12345);
    fightreset();
    // Human teams: model ratings are the attributes + 40.
    humanposition[0] = 1;
    humanposition[6] = 1;
    gdput32(gd_setup, setupword() | 1u << 17 | 1u << 21);
    home = player(1, 0, 4, -200, 0);
    away = player(7, 1, 4, 200, 0);
  }
  // An active skater of a side at (x, z), his ratings all at 40 + 40.
  actor *player(int32_t index, int32_t side, int16_t position, int32_t x, int32_t z) {
    actor &a = actors[size_t(index)];
    a.active = 1;
    a.ownteam = side;
    a.oppteam = 1 - side;
    a.position = position;
    a.rosterslot = uint8_t(index);
    a.figure = index;
    a.x = x;
    a.z = z;
    a.fx = float(x);
    a.fz = float(z);
    a.attr.fill(40);
    a.attr[13] = 0;
    return &a;
  }
  // A started fight between home and away, through the developer key.
  void startforced() {
    forcefight();
    ASSERT_EQ(fightcheck(home, away), 1);
  }
  // Straight into the exchange: both records ready, phase 5.
  void exchange() {
    startforced();
    fight.records[0].state = fr_ready;
    fight.records[1].state = fr_ready;
    fight.fightphase = fp_exchange;
    fight.fightphasetime = getgameclock();
    fight.fightcommenttime = getgameclock();
  }
  fighterrecord &rec(int32_t k) { return fight.records[size_t(k)]; }
  // The fight state's stored form.
  static std::vector<uint8_t> stored() {
    clearstateblocks();
    registerfightblock();
    std::vector<uint8_t> bytes(size_t(stateblocksize(restoresizes)));
    savestateblocks(restoresizes, bytes);
    return bytes;
  }
  // An event of a fight row of the actor: at a frame, or its end.
  static animstate event(const actor *a, int32_t frame, bool end) {
    animstate s{};
    s.owner = a->index;
    s.frame = int16_t(frame);
    s.entry = nullptr;
    s.blendflags = end ? ab_ended : 0;
    return s;
  }
};

TEST_F(fightfixture, TensionRisesByOptionAndKindOfPlayers) {
  struct row {
    uint32_t option;       // bits 0-1
    int16_t victimpos;     // 0 a goalie
    uint8_t checkerattr4;  // rating 4 = attr + 40
    int16_t rise;
  };
  const row rows[] = {
      {0, 4, 40, 4},  {1, 4, 40, 2},  {2, 4, 40, 1},  {3, 4, 40, 1},  // ordinary skaters
      {0, 0, 40, 12}, {1, 0, 40, 6},  {2, 0, 40, 3},                  // a goalie: three times
      {1, 4, 51, 6},  {1, 4, 50, 2},                                  // rating 91 against 90
  };
  for (const row &r : rows) {
    gdput32(gd_options, fightson | r.option);
    fight.fighttension = 10;
    away->position = r.victimpos;
    home->attr[4] = r.checkerattr4;
    fightheat(home, away);
    EXPECT_EQ(fight.fighttension, 10 + r.rise) << r.option << " " << r.victimpos << " " << int(r.checkerattr4);
  }
  // The tension saturates instead of wrapping.
  gdput32(gd_options, fightson);
  away->position = 0;
  fight.fighttension = 32760;
  fightheat(home, away);
  EXPECT_EQ(fight.fighttension, 32767);
}

TEST_F(fightfixture, NoFightWhereTheRulesForbidIt) {
  struct row {
    const char *what;
    void (*setup)(actor *a, actor *b);
  };
  const row rows[] = {
      {"delayed penalty", [](actor *, actor *) { mstate.reserve[size_t(penaltyreserve + 92)] = ds_homecalled; }},
      {"fights off", [](actor *, actor *) { gdput32(gd_options, 0x02); }},
      {"practice", [](actor *, actor *) { gdput8(gd_gamekind, 3); }},
      {"play stopped", [](actor *, actor *) { mstate.playflags[0] |= pf_stopped; }},
      {"fight running", [](actor *, actor *) { fight.fightphase = fp_exchange; }},
      {"team-mates", [](actor *, actor *b) { b->ownteam = 0; }},
      {"goalie", [](actor *, actor *b) { b->position = 0; }},
      {"off the ice", [](actor *a, actor *) { a->position = -1; }},
      {"few players", [](actor *, actor *) {
         for (int32_t f = 20; f < 40; f++) mstate.rosterstatus[size_t(f)] = 4;
       }},
  };
  for (const row &r : rows) {
    SetUp();
    r.setup(home, away);
    forcefight();
    EXPECT_EQ(fightcheck(home, away), 0) << r.what;
    EXPECT_EQ(fight.fightphase, r.what == std::string("fight running") ? fp_exchange : fp_none) << r.what;
  }
  // A fifth fight never starts without the developer key.
  SetUp();
  fight.fighttension = 500;
  home->attr[11] = 60;
  away->attr[11] = 60;
  fight.fightcount = 4;
  for (int32_t i = 0; i < 200; i++) EXPECT_EQ(fightcheck(home, away), 0);
}

// A check that turns into a fight ends there: the victim squares off with the
// puck still on his stick, is not knocked down and no hit is counted.  The
// same check with fights off knocks him down and takes the puck off him.
TEST_F(fightfixture, ACheckThatStartsAFightEndsThere) {
  for (bool fights : {true, false}) {
    SetUp();
    if (!fights) gdput32(gd_options, optionsword() & ~fightson);
    home->speed = 20.0f;
    away->x = -60, away->fx = -60.0f;
    away->speed = 5.0f;
    puckactor->holder = 7;
    forcefight();
    checkhit(home, away, 120);
    EXPECT_EQ(fight.fightphase != fp_none, fights);
    EXPECT_EQ((away->flags & ac_down) != 0, !fights) << "fights " << fights;
    if (fights) {
      EXPECT_EQ(fight.records[1].actor, 7);
    }
  }
}

TEST_F(fightfixture, HighTensionLeavesOnlyTheFinalRoll) {
  home->attr[11] = 60;  // rating 100: eligible
  away->attr[11] = 60;
  int32_t started = 0;
  for (uint32_t seed = 1; seed < 300; seed++) {
    fightreset();
    mstate.playflags[0] = 0;
    clearpenalties();
    fight.fighttension = 100;
    setgamerand(seed);
    int32_t expected = gamerand(300) < 76 ? 1 : 0;
    uint32_t after = getgamerand();
    setgamerand(seed);
    int32_t got = fightcheck(home, away);
    ASSERT_EQ(got, expected) << seed;
    if (got == 0) { EXPECT_EQ(getgamerand(), after) << "one draw only"; }
    if (got == 1) {
      EXPECT_EQ(fight.fighttension, 0);
      fightend();
    }
    started += got;
  }
  EXPECT_GT(started, 40);
  EXPECT_LT(started, 110);
}

TEST_F(fightfixture, StandInIsTheNearestAggressiveTeamMate) {
  // home (rating 70) is not aggressive enough.
  home->attr[11] = 30;
  actor *far = player(3, 0, 2, -2000, 0);
  actor *near = player(4, 0, 3, -500, 0);
  actor *goalie = player(0, 0, 0, -220, 0);
  actor *tobench = player(2, 0, 1, -210, 0);
  for (actor *a : {far, near, goalie, tobench}) a->attr[11] = 35;  // 75: not yet
  EXPECT_EQ(fightstandin(home), nullptr);
  for (actor *a : {far, near, goalie, tobench}) a->attr[11] = 36;  // 76: enough
  tobench->flags2 |= af2_tobench;
  EXPECT_EQ(fightstandin(home), near);
  home->attr[11] = 36;
  EXPECT_EQ(fightstandin(home), home);
}

TEST_F(fightfixture, StartSetsUpFightersAndWatchers) {
  home->x = -300;
  home->z = rink.halflength - 100;
  away->x = 100;
  away->z = rink.halflength - 50;
  home->attr[13] = 1;
  home->attr[18] = 0;   // health 65
  away->attr[18] = 60;  // health 125
  actor *watcher = player(2, 0, 2, 0, 0);
  startforced();
  EXPECT_EQ(fight.fightphase, fp_squareoff);
  EXPECT_EQ(fight.fightrange, 2);
  EXPECT_EQ(fight.fightcount, 1);
  EXPECT_EQ(fight.forcefight, 1);
  // The spot is clamped 1680 from the end boards.
  EXPECT_EQ(fight.fightcentre[0], -100);
  EXPECT_EQ(fight.fightcentre[2], rink.halflength - 1680);
  EXPECT_EQ(rec(0).health, 65);
  EXPECT_EQ(rec(1).health, 125);
  EXPECT_EQ(fighthealthword(away), 125);
  for (actor *a : {home, away}) {
    EXPECT_EQ(currentstate(a), bs_fight);
    EXPECT_NE(a->flags2 & af2_frozen, 0);
    EXPECT_EQ(a->attr[13], 1);
  }
  EXPECT_EQ(currentstate(watcher), bs_fightwatch);
  EXPECT_EQ(currentstate(refereeactor), bs_fightwatch);
  EXPECT_NE(puckactor->flags2 & af2_frozen, 0);
  // The start points lie 160 apart on the line through the spot.
  float dx = rec(0).position[0] - rec(1).position[0];
  float dz = rec(0).position[2] - rec(1).position[2];
  EXPECT_NEAR(std::hypot(dx, dz), 160.0, 1.5);
  EXPECT_EQ(int16_t(rec(1).facing - rec(0).facing), int16_t(-0x8000));
  EXPECT_EQ(fight.seqs[0].actor, home->index);
  EXPECT_EQ(fight.seqs[1].state, sq_start);
  EXPECT_NE(mstate.flowword & fw_hold, 0u);

  // The end gives everything back.
  fightend();
  EXPECT_EQ(fight.fightphase, fp_none);
  EXPECT_EQ(home->attr[13], 1);
  EXPECT_EQ(away->attr[13], 0);
  for (actor *a : {home, away, watcher}) {
    EXPECT_NE(currentstate(a), bs_fight);
    EXPECT_NE(currentstate(a), bs_fightwatch);
    EXPECT_EQ(a->flags2 & af2_frozen, 0);
  }
  EXPECT_EQ(puckactor->flags2 & af2_frozen, 0);
  EXPECT_EQ(findfighter(home), nullptr);
  EXPECT_EQ(fight.forcefight, 0);
}

TEST_F(fightfixture, GlovesDropOpensTheExchange) {
  startforced();
  // The first fighter drops his gloves: the second follows at his next turn.
  fight.seqs[0].state = sq_dropgloves;
  fightsequence(home, &rec(0));
  EXPECT_EQ(fight.fightphase, fp_oneoff);
  EXPECT_EQ(fight.seqs[0].glovesoff, 1);
  EXPECT_EQ(fight.seqs[0].state, sq_done);
  EXPECT_EQ(fight.seqs[1].state, sq_dropgloves);
  statefight(away);
  EXPECT_EQ(fight.fightphase, fp_bothoff);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_gloves);
  // Both glove rows end: the records stand ready and the exchange opens.
  for (actor *a : {home, away}) {
    animstate s = event(a, 0, true);
    glovesevent(&s);
  }
  home->fx = -90.0f;
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_exchange);
  EXPECT_FLOAT_EQ(rec(0).position[0], -90.0f);
}

TEST_F(fightfixture, AMoveThatNeverEndsIsFinishedFiveSecondsAfterTheExchange) {
  // The run-out waits for both fighters to stand ready; one whose punch row
  // never plays out is finished where he stands 5 s after the 45 s.
  exchange();
  int32_t start = fight.fightphasetime;
  rec(0).state = fr_punching;
  setgameclock(start + 449550);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_runout);
  setgameclock(start + 449550 + 49950 - 333);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_runout);
  setgameclock(start + 449550 + 49950);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_winddown);
  EXPECT_EQ(rec(0).state, fr_finished);
  EXPECT_EQ(rec(1).state, fr_finished);
  EXPECT_EQ(mstate.flowword & fw_hold, 0u);
  setgameclock(getgameclock() + 49950);
  fightupdate();
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_none);
}

TEST_F(fightfixture, AGloveRowThatNeverEndsStopsTheFightAtThirtySeconds) {
  // Both gloves dropped, one glove row never played out: the exchange never
  // opens, and 30 s after the start the fight ends without penalties.
  startforced();
  int32_t start = getgameclock();
  fight.fightphase = fp_gloves;
  rec(0).state = fr_ready;
  rec(1).state = fr_gloves;
  setgameclock(start + 299700);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_gloves);
  setgameclock(start + 299700 + 333);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_none);
  EXPECT_EQ(fight.fightover, 1);
  EXPECT_EQ(mstate.flowword & fw_hold, 0u);
  EXPECT_EQ(pendingcount(), 0);
}

TEST_F(fightfixture, SquaringOffRunsOutOfTime) {
  struct row {
    int32_t skill;
    bool humans;
    int32_t seconds;  // when the fight machine acts
  };
  const row rows[] = {{1, true, 8}, {2, true, 15}, {0, true, 15}, {1, false, 8}, {3, false, 15}};
  for (const row &r : rows) {
    SetUp();
    gdput32(gd_options, fightson | uint32_t(r.skill) << 14);
    if (r.humans) {
      home->flags |= af_hold;
      away->flags |= af_hold;
    }
    startforced();
    int32_t start = getgameclock();
    setgameclock(start + r.seconds * 9990);
    fightupdate();
    EXPECT_EQ(fight.fightphase, fp_squareoff) << r.skill;
    EXPECT_NE(fight.seqs[0].state, sq_dropgloves);
    setgameclock(start + r.seconds * 9990 + 333);
    fightupdate();
    if (r.humans) {
      EXPECT_EQ(fight.fightphase, fp_none) << r.skill;
      EXPECT_EQ(fight.fightover, 1);
      EXPECT_EQ(mstate.flowword & fw_hold, 0u);
      // Both got the fight call, which is called as kind 17.
      ASSERT_EQ(pendingcount(), 2);
      for (int32_t k = 0; k < 2; k++) EXPECT_EQ(pendingentry(k).kind, 17);
    } else {
      EXPECT_EQ(fight.fightphase, fp_squareoff);
      EXPECT_EQ(fight.seqs[0].state, sq_dropgloves);
      EXPECT_EQ(fight.fightslotcount[1], 0);
    }
  }
  // 30 s after the start the fight ends without penalties.
  SetUp();
  startforced();
  setgameclock(getgameclock() + 299700 + 1);
  fight.fightphase = fp_oneoff;
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_none);
  EXPECT_EQ(pendingcount(), 0);
}

TEST_F(fightfixture, ChoosePunchKeepsToItsGroupAndWeight) {
  struct row {
    int32_t n, mask;
    std::vector<int32_t> allowed;
  };
  const std::vector<row> rows = {
      {0, 4 | 3, {1, 2, 3, 4}}, {0, 8 | 3, {5}},        {0, 12 | 3, {1, 2, 3, 4, 5}},
      {1, 4 | 3, {7, 8, 9}},    {1, 8 | 3, {10, 11}},   {2, 4 | 3, {13, 14, 15}},
      {2, 8 | 3, {16}},         {2, 12 | 1, {13, 14}},  {1, 12, {}},
  };
  for (const row &r : rows) {
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 400; i++) {
      int32_t e = choosepunch(r.n, r.mask);
      if (std::find(seen.begin(), seen.end(), e) == seen.end()) seen.push_back(e);
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int32_t> want = r.allowed.empty() ? std::vector<int32_t>{0} : r.allowed;
    EXPECT_EQ(seen, want) << r.n << " " << r.mask;
  }
}

TEST_F(fightfixture, PunchLandsOnlyAtItsRange) {
  struct row {
    int8_t range;
    uint8_t variant;
    bool blocking;
    bool lands;
  };
  const row rows[] = {
      {0, 0, false, true},  {0, 1, false, false}, {1, 1, false, true},  {1, 2, false, true},
      {1, 0, false, false}, {2, 2, false, true},  {2, 1, false, false}, {3, 2, false, false},
      {-1, 2, false, false}, {1, 1, true, false}, {0, 0, true, false},
  };
  for (const row &r : rows) {
    SetUp();
    exchange();
    fight.fightrange = r.range;
    rec(0).state = fr_punching;
    rec(0).variant = r.variant;
    rec(0).move = 4;  // light, with a reaction row
    rec(1).state = r.blocking ? fr_blocking : fr_ready;
    int32_t before = rec(1).health;
    animstate s = event(home, 5, false);
    punchevent(&s);
    EXPECT_EQ(rec(1).health, r.lands ? before - 5 : before) << int(r.range) << " " << int(r.variant);
    EXPECT_EQ(fight.fightblows, r.lands ? 1 : 0);
    EXPECT_EQ(rec(1).state, r.lands ? fr_reacting : (r.blocking ? fr_blocking : fr_ready));
    EXPECT_EQ(rec(1).reactframe, 0);
    EXPECT_EQ(rec(0).reactframe, 5);
  }
}

TEST_F(fightfixture, KnockOutNeedsAReactionRow) {
  exchange();
  fight.fightrange = 1;
  rec(1).health = 5;
  // Entry 2 has no reaction row: the opponent stays on his feet at 0.
  rec(0).state = fr_punching;
  rec(0).variant = 1;
  rec(0).move = 2;
  animstate hit = event(home, 5, false);
  punchevent(&hit);
  EXPECT_EQ(rec(1).health, 0);
  EXPECT_EQ(fight.fightphase, fp_exchange);
  EXPECT_EQ(rec(1).state, fr_ready);
  EXPECT_EQ(fighthealthword(away), 0);
  // The next landed punch with a reaction row knocks him out.
  rec(0).move = 8;
  punchevent(&hit);
  EXPECT_EQ(rec(1).health, 0);
  EXPECT_EQ(fight.fightphase, fp_winddown);
  EXPECT_EQ(rec(1).state, fr_down);
  EXPECT_EQ(rec(1).result, 255);
  EXPECT_EQ(rec(0).result, 1);
  EXPECT_EQ(mstate.flowword & fw_hold, 0u);
  // The winner celebrates at the end of his punch, the loser falls and lies.
  animstate end = event(home, 20, true);
  punchevent(&end);
  EXPECT_EQ(rec(0).state, fr_celebrating);
  animstate fall = event(away, 30, true);
  fallevent(&fall);
  EXPECT_EQ(rec(1).state, fr_lying);
  lieevent(&fall);
  EXPECT_EQ(rec(1).state, fr_lost);
  celebrateevent(&end);
  EXPECT_EQ(rec(0).state, fr_won);
  // The wind-down waits 5 s, then penalties and the end.
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_winddown);
  setgameclock(getgameclock() + 49950);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_end);
  fight.fightparticipants = 1;  // only the first fighter punched
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_none);
  EXPECT_EQ(fight.fightover, 1);
  EXPECT_EQ(fightendsstoppage(), 1);
  clearfightendsstoppage();
  EXPECT_EQ(fight.fightover, 0);
  EXPECT_EQ(fight.fightslotcount[1], 1);
  EXPECT_EQ(fight.fightslotcount[7], 0);
}

TEST_F(fightfixture, PenaltiesFollowWhoPunched) {
  struct row {
    uint8_t participants;
    uint8_t earlier;  // fights already counted for the slot of the first fighter
    std::vector<int32_t> kinds;
  };
  // Kind 39 is called as 17; the one who punched is called first.
  const std::vector<row> rows = {
      {0, 0, {17, 17}}, {1, 0, {29, 17}}, {2, 0, {29, 17}}, {3, 0, {29, 29}}, {3, 3, {29, 29}},
  };
  for (const row &r : rows) {
    SetUp();
    exchange();
    fight.fightparticipants = r.participants;
    fight.fightslotcount[1] = r.earlier;
    setgamerand(7);  // no instigator with this seed
    fightpenalties(&rec(0), &rec(1));
    // In call order; an instigator penalty may follow when both punched.
    std::vector<int32_t> kinds;
    for (int32_t k = 0; k < pendingcount() && k < 2; k++) kinds.push_back(pendingentry(k).kind);
    EXPECT_EQ(kinds, r.kinds) << int(r.participants);
    EXPECT_EQ(pendingcount(), r.participants == 3 ? pendingcount() : 2);
    EXPECT_LE(pendingcount(), 3);
    if (r.participants & 1) {
      EXPECT_EQ(fight.fightslotcount[1], r.earlier + 1);
      // More than three fights: the game misconduct goes with the major.
      bool misconduct = false;
      for (int32_t k = 0; k < pendingcount(); k++)
        if (pendingentry(k).kind == 29 && pendingentry(k).slot == 1) misconduct = pendingentry(k).severity > 4;
      EXPECT_EQ(misconduct, r.earlier >= 3);
    }
  }
}

TEST_F(fightfixture, MovesStartOnlyInTheExchange) {
  startforced();
  rec(0).state = fr_ready;
  rec(1).state = fr_ready;
  fight.fightrange = 1;
  for (uint8_t phase : {fp_squareoff, fp_gloves, fp_runout, fp_winddown}) {
    fight.fightphase = phase;
    EXPECT_EQ(fightpunch(home, &rec(0), 12), 0);
    EXPECT_EQ(fightblock(home, &rec(0)), 0);
    EXPECT_EQ(fightstepin(home, &rec(0)), 0);
    EXPECT_EQ(fightstepback(home, &rec(0)), 0);
    EXPECT_EQ(fightgrab(home, &rec(0)), 0);
    EXPECT_EQ(rec(0).state, fr_ready);
  }
  fight.fightphase = fp_exchange;
  EXPECT_EQ(fightpunch(home, &rec(0), 4), 1);
  EXPECT_EQ(rec(0).state, fr_punching);
  EXPECT_EQ(rec(0).variant, 1);
  EXPECT_EQ(fight.fightparticipants, 1);
  // No punch starts during a throw.
  fight.fightrange = -1;
  rec(1).state = fr_ready;
  EXPECT_EQ(fightpunch(away, &rec(1), 4), 0);
}

TEST_F(fightfixture, PunchPressedDuringAMoveIsThrownAfterIt) {
  exchange();
  fight.fightrange = 1;
  ASSERT_EQ(fightstepin(home, &rec(0)), 1);
  EXPECT_EQ(rec(0).state, fr_stepin);
  EXPECT_EQ(fightpunch(home, &rec(0), 8), 1);
  EXPECT_EQ(rec(0).queued, 2);
  EXPECT_EQ(rec(0).state, fr_stepin);
  animstate end = event(home, 10, true);
  stepevent(&end);
  EXPECT_EQ(rec(0).queued, 0);
  EXPECT_EQ(rec(0).state, fr_punching);
  // The queued punch is a light one.
  EXPECT_EQ(fightmoves[rec(0).move].flags & 0x0C, 4);
  // While reacting at a range above 0 too; not while grappled.
  rec(1).state = fr_reacting;
  EXPECT_EQ(fightpunch(away, &rec(1), 4), 1);
  EXPECT_EQ(rec(1).queued, 2);
  reactevent(&end);  // the event belongs to home: nothing for away
  animstate aend = event(away, 10, true);
  reactevent(&aend);
  EXPECT_EQ(rec(1).state, fr_punching);
  rec(1).state = fr_reacting;
  fight.fightrange = 0;
  EXPECT_EQ(fightpunch(away, &rec(1), 4), 0);
}

TEST_F(fightfixture, GlideKeepsDistanceAndStaysNearTheSpot) {
  struct row {
    int8_t range;
    float mindist;
  };
  const row rows[] = {{1, 144.0f}, {2, 144.0f}, {0, 120.0f}, {-1, 96.0f}};
  for (const row &r : rows) {
    SetUp();
    exchange();
    fight.fightrange = r.range;
    // The second fighter glides right onto the first.
    rec(1).target = rec(0).position;
    fightglide(away, &rec(1), 1);
    float d = std::hypot(rec(1).position[0] - rec(0).position[0], rec(1).position[2] - rec(0).position[2]);
    EXPECT_NEAR(d, r.mindist, 0.5f) << int(r.range);
  }
  // Far off: put back on the circle of 960 around the spot.
  SetUp();
  exchange();
  rec(1).target = {float(fight.fightcentre[0]) + 3000.0f, 0.0f, float(fight.fightcentre[2]) + 4000.0f};
  fightglide(away, &rec(1), 1);
  float dx = rec(1).position[0] - float(fight.fightcentre[0]);
  float dz = rec(1).position[2] - float(fight.fightcentre[2]);
  EXPECT_NEAR(std::hypot(dx, dz), 960.0, 1.0);
  EXPECT_NEAR(dx / dz, 0.75, 0.01);
  // Half way at two frames left.
  SetUp();
  exchange();
  rec(1).position = {400.0f, 0.0f, 0.0f};
  rec(1).target = {600.0f, 0.0f, 0.0f};
  fight.fightcentre = {0, 0, 0};
  fightglide(away, &rec(1), 2);
  EXPECT_FLOAT_EQ(rec(1).position[0], 500.0f);
}

TEST_F(fightfixture, ThrowSlamsAndRepeatsTheSlamOnAPress) {
  struct row {
    bool presses;    // throw pressed again before frame 15
    bool blocked;    // the thrown fighter pressed block during the throw
    int32_t slams;   // slams that land
  };
  const row rows[] = {{false, false, 1}, {true, false, 2}, {true, true, 1}};
  for (const row &r : rows) {
    SetUp();
    exchange();
    fight.fightrange = 0;
    ASSERT_EQ(fightthrow(home, &rec(0)), 1);
    EXPECT_EQ(fight.fightrange, -1);
    EXPECT_EQ(rec(0).state, fr_pull);
    EXPECT_EQ(rec(1).state, fr_reacting);
    if (r.blocked) { EXPECT_EQ(fightblock(away, &rec(1)), 1); }
    EXPECT_EQ(rec(1).state, fr_reacting);
    int32_t health = rec(1).health;
    animstate pullend = event(home, 20, true);
    throwevent(&pullend);
    EXPECT_EQ(rec(0).state, fr_slam);
    EXPECT_EQ(rec(0).move, 18);
    animstate frame15 = event(home, 15, false);
    animstate slamend = event(home, 30, true);
    for (int32_t k = 0; k < 3 && rec(0).state == fr_slam; k++) {
      if (r.presses && k == 0) { EXPECT_EQ(fightthrow(home, &rec(0)), 1); }
      throwevent(&frame15);
      if (rec(0).state == fr_slam) throwevent(&slamend);
    }
    EXPECT_EQ(rec(0).state, fr_finish);
    EXPECT_EQ(rec(1).health, health - 15 * r.slams) << r.presses << r.blocked;
    animstate finishend = event(home, 40, true);
    throwevent(&finishend);
    EXPECT_EQ(rec(0).state, fr_ready);
    EXPECT_EQ(fight.fightrange, 1);
    EXPECT_EQ(fight.fightphase, fp_exchange);
  }
  // The slam brings him to 0: the end of the throw knocks him out.
  SetUp();
  exchange();
  fight.fightrange = 0;
  rec(1).health = 10;
  fightthrow(home, &rec(0));
  animstate pullend = event(home, 20, true);
  throwevent(&pullend);
  animstate frame15 = event(home, 15, false);
  throwevent(&frame15);
  EXPECT_EQ(rec(1).health, 0);
  EXPECT_EQ(fight.fightphase, fp_exchange);
  animstate finishend = event(home, 40, true);
  throwevent(&finishend);
  EXPECT_EQ(fight.fightphase, fp_winddown);
  EXPECT_EQ(rec(0).state, fr_celebrating);
  EXPECT_EQ(rec(1).state, fr_down);
}

TEST_F(fightfixture, GrabHoldsAndABlockBreaksIt) {
  exchange();
  fight.fightrange = 1;
  ASSERT_EQ(fightgrab(home, &rec(0)), 1);
  EXPECT_EQ(rec(0).variant, 0);
  animstate f5 = event(home, 5, false);
  grabevent(&f5);
  EXPECT_EQ(fight.fightrange, 0);
  animstate end = event(home, 12, true);
  grabevent(&end);
  EXPECT_EQ(rec(0).state, fr_ready);
  // A grab against a blocker does not hold.
  rec(1).state = fr_ready;
  ASSERT_EQ(fightblock(away, &rec(1)), 1);  // while grappled: kind 0, the opponent shoved
  EXPECT_EQ(rec(1).variant, 0);
  EXPECT_EQ(rec(0).state, fr_reacting);
  animstate bend = event(away, 12, true);
  blockevent(&bend);
  EXPECT_EQ(fight.fightrange, 1);
  EXPECT_EQ(rec(0).state, fr_ready);
  EXPECT_EQ(rec(1).state, fr_ready);
  ASSERT_EQ(fightgrab(home, &rec(0)), 1);
  rec(1).state = fr_blocking;
  grabevent(&f5);
  EXPECT_EQ(fight.fightrange, 1);
}

TEST_F(fightfixture, TheExchangeRunsOutAfter45Seconds) {
  exchange();
  int32_t start = fight.fightphasetime;
  rec(0).state = fr_punching;
  setgameclock(start + 449550);
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_runout);
  EXPECT_EQ(fightpunch(away, &rec(1), 4), 0);
  rec(0).state = fr_ready;
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_winddown);
  EXPECT_EQ(rec(0).state, fr_finished);
  EXPECT_EQ(rec(1).state, fr_finished);
  EXPECT_EQ(mstate.flowword & fw_hold, 0u);
  setgameclock(getgameclock() + 49950);
  fightupdate();
  fightupdate();
  EXPECT_EQ(fight.fightphase, fp_none);
  EXPECT_EQ(home->attr[13], 0);
  // Neither punched: both get the call.
  EXPECT_EQ(pendingcount(), 2);
}

TEST_F(fightfixture, RangeFollowsThePlaces) {
  exchange();
  struct row {
    float gap;
    int8_t range;
  };
  const row rows[] = {{100, 1}, {191, 1}, {192, 2}, {335, 2}, {336, 3}, {800, 3}};
  for (const row &r : rows) {
    fight.fightrange = 2;
    rec(0).position = {0.0f, 0.0f, 0.0f};
    rec(1).position = {0.0f, 0.0f, r.gap};
    fightupdate();
    EXPECT_EQ(fight.fightrange, r.range) << r.gap;
  }
  // Grappled or throwing: not measured.
  for (int8_t held : {int8_t(0), int8_t(-1)}) {
    fight.fightrange = held;
    fightupdate();
    EXPECT_EQ(fight.fightrange, held);
  }
}

TEST_F(fightfixture, HoldFighterPutsTheActorBesideHisPlace) {
  exchange();
  rec(0).position = {-100.0f, 0.0f, 0.0f};
  rec(1).position = {100.0f, 0.0f, 0.0f};
  home->fx = -100.0f;
  away->fx = 100.0f;
  home->x = -100;
  away->x = 100;
  home->z = away->z = 0;
  home->fz = away->fz = 0;
  rec(0).facing = int16_t(0xC000);  // facing away: turned back toward the opponent
  holdfighter(&rec(0));
  EXPECT_EQ(rec(0).facing, 0x4000);
  EXPECT_EQ(home->facing, 0x4000);
  EXPECT_EQ(rec(1).facing, int16_t(0xC000));
  // 36 to the side of the facing.
  EXPECT_NEAR(home->fx, -100.0f, 0.1f);
  EXPECT_NEAR(home->fz, -36.0f, 0.1f);
  EXPECT_EQ(home->z, -36);
}

TEST_F(fightfixture, HandlersWithoutAFighterDoNothing) {
  exchange();
  actor *other = player(3, 0, 2, 0, 0);
  std::vector<void (*)(animstate *)> handlers = {glovesevent, punchevent, stepevent,  blockevent,
                                                 grabevent,   celebrateevent, fallevent, lieevent,
                                                 reactevent,  throwevent, squareoffhitevent, stanceevent};
  std::vector<uint8_t> before = stored();
  for (auto h : handlers)
    for (bool end : {false, true}) {
      animstate s = event(other, 5, end);
      h(&s);
    }
  EXPECT_EQ(stored(), before);
  for (auto move : {fightblock, fightstepback, fightstepin, fightgrab, fightthrow})
    EXPECT_EQ(move(other, findfighter(other)), 0);
  EXPECT_EQ(fightpunch(other, findfighter(other), 4), 0);
  fightinput(other, 0x30000u | (0xFu << 18), 0x0F);
  EXPECT_EQ(stored(), before);
}

TEST_F(fightfixture, FightStateSurvivesTheStateBlock) {
  exchange();
  rec(1).health = 33;
  rec(0).position = {1.5f, 0.0f, -2.25f};
  fight.fightslotcount[19] = 2;
  fight.fighttension = 77;
  std::vector<uint8_t> bytes = stored();
  ASSERT_EQ(bytes.size(), 301u);
  fightreset();
  ASSERT_EQ(loadstateblocks(restoresizes, bytes), 301);
  EXPECT_EQ(stored(), bytes);
  EXPECT_EQ(fight.records[1].health, 33);
  EXPECT_FLOAT_EQ(fight.records[0].position[2], -2.25f);
  EXPECT_EQ(fight.fighttension, 77);
}

}  // namespace

namespace {

TEST_F(fightfixture, SquaringOffBringsBothToTheirPoints) {
  startforced();
  // Both stop, skate to their points 150 from the spot and face each other.
  for (int32_t tick = 0; tick < 20; tick++) {
    setgameclock(getgameclock() + 333);
    statefight(home);
    statefight(away);
    EXPECT_EQ(fight.fightrange, 2);
  }
  for (int32_t k = 0; k < 2; k++) {
    const fightseq &s = fight.seqs[size_t(k)];
    const actor *a = &actors[size_t(s.actor)];
    // A refused skate request is tried again each tick, and the arrival waits
    // at most 5 s; the point is 150 from the spot either way.
    EXPECT_NEAR(std::hypot(float(s.point[0] - fight.fightcentre[0]), float(s.point[2] - fight.fightcentre[2])), 150.0,
                1.5);
    if (s.state >= sq_facing) {
      EXPECT_EQ(a->x, s.point[0]);
      EXPECT_EQ(a->z, s.point[2]);
    }
  }
  setgameclock(getgameclock() + 49950 + 333);
  for (int32_t tick = 0; tick < 4; tick++) {
    statefight(home);
    statefight(away);
  }
  for (actor *a : {home, away}) {
    const fightseq *s = findfightseq(a);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->state, sq_posturing);
    EXPECT_EQ(a->flags2 & 0x20, 0);
  }
  EXPECT_EQ(int16_t(home->facing - away->facing), int16_t(-0x8000));
  // The records' places are still the start points: close range.
  fightupdate();
  EXPECT_EQ(fight.fightrange, 1);
}

TEST_F(fightfixture, HumanStickStepsTowardOrAwayFromTheOpponent) {
  exchange();
  home->flags |= af_hold;
  // The opponent lies at bearing 0x4000 (+x); the stick direction is in 1/256 turns.
  struct row {
    uint32_t direction;
    uint8_t state;
  };
  const row rows[] = {{64, fr_stepin}, {80, fr_stepin}, {192, fr_stepback}, {128, fr_ready}, {160, fr_stepback},
                      {0, fr_ready},   {32, fr_stepin}};
  for (const row &r : rows) {
    rec(0).state = fr_ready;
    fight.fightrange = 1;
    fightinput(home, r.direction | 0x10000u, 0);
    EXPECT_EQ(rec(0).state, r.state) << r.direction;
  }
  // Not deflected: nothing.
  rec(0).state = fr_ready;
  fightinput(home, 64, 0);
  EXPECT_EQ(rec(0).state, fr_ready);
  // Presses: action 3 grabs at range, action 2 blocks.
  fightinput(home, 0, 0x08);
  EXPECT_EQ(rec(0).state, fr_grabbing);
  rec(0).state = fr_ready;
  fightinput(home, 0, 0x04);
  EXPECT_EQ(rec(0).state, fr_blocking);
  EXPECT_EQ(rec(0).variant, 1);
}

}  // namespace

namespace {

TEST_F(fightfixture, ComputerSquaringOffBacksOffOnlyWhenNear) {
  struct row {
    int32_t gap;
    bool backs;
  };
  const row rows[] = {{200, true}, {384, true}, {385, false}, {500, false}};
  for (const row &r : rows) {
    SetUp();
    home->x = -r.gap / 2;
    away->x = r.gap - r.gap / 2;
    home->fx = float(home->x);
    away->fx = float(away->x);
    startforced();
    int32_t backs = 0, moves = 0;
    for (int32_t i = 0; i < 300; i++) {
      fightseq &s = fight.seqs[0];
      s.state = sq_posturing;
      s.movetime = getgameclock() - 14985;
      fightupdate();
      ASSERT_EQ(fight.fightrange, 1);  // the records' places are the start points
      fightaimove(&s, home);
      if (s.state == sq_moving) backs++;
      if (s.movetime == getgameclock()) moves++;
    }
    EXPECT_EQ(backs > 0, r.backs) << r.gap;
    EXPECT_GT(moves, 150) << r.gap;
    // Not before 1.5 s after the last move.
    fightseq &s = fight.seqs[0];
    s.movetime = getgameclock() - 14984;
    s.state = sq_posturing;
    uint32_t seed = getgamerand();
    fightaimove(&s, home);
    EXPECT_EQ(getgamerand(), seed);
    // A human fighter is left to his controller.
    home->flags |= af_hold;
    s.movetime = 0;
    fightaimove(&s, home);
    EXPECT_EQ(getgamerand(), seed);
  }
}

}  // namespace
