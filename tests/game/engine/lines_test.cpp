// Rosters and lines: the units by manpower, the ratings a player brings on,
// energy and the bench and box seats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/matchtick.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "gamedatawriter.h"
#include "matchharness.h"
#include "present/scene.h"
#include "matchworld.h"

namespace {

struct linesfixture : testing::Test {
  void SetUp() override { load(gamedataplan{}); }
  void load(const gamedataplan &plan) {
    clearmatchworld(buildgamedata(plan));
    fillstarttable(nullptr, 0);
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      a.ownteam = i >= 6 && i < playercount ? 1 : 0;
    }
    for (matchteam &t : teams) {
      t.onice = 6;
      t.energy.fill(4096);
    }
  }
  // The wanted figure of each place of a team.
  std::array<int32_t, 6> wanted(int32_t side) {
    std::array<int32_t, 6> out{};
    for (int32_t k = 0; k < 6; k++) out[size_t(k)] = mstate.seatwant[size_t(side * 6 + k)];
    return out;
  }
  // Default table: place 0 goalie, places 1..5 centre, left and right
  // defence, left and right wing.
  static constexpr std::array<int32_t, 6> positions = {0, 4, 1, 2, 3, 5};
  int32_t slotfor(int32_t side, int32_t position, int32_t unit) {
    return gdget8(teamblock(side) + team_lines + unitentries[size_t(position)][size_t(unit)]);
  }
};

TEST_F(linesfixture, UnitsByManpower) {
  struct row {
    int16_t us, them, line;
    std::array<int32_t, 6> units;  // per place 0..5
  };
  const row rows[] = {
      {6, 6, 0, {0, 0, 0, 0, 0, 0}},
      {6, 6, 2, {0, 2, 0, 0, 2, 2}},     // forwards by the line, defence by the rotation (0)
      {6, 5, 0, {0, 4, 4, 4, 4, 4}},     // power play with five skaters
      {6, 5, 1, {0, 5, 5, 5, 5, 5}},
      {5, 4, 0, {0, 6, 6, 6, 6, 6}},     // power play with four
      {5, 6, 0, {0, 8, 8, 8, 8, 8}},     // penalty kill with four
      {4, 6, 1, {0, 11, 11, 11, 11, 11}},  // penalty kill with three
  };
  for (const row &r : rows) {
    teams[0].onice = r.us;
    teams[1].onice = r.them;
    teams[0].line = r.line;
    buildonice(&teams[0]);
    std::array<int32_t, 6> got = wanted(0);
    for (int32_t k = 0; k < 6; k++) {
      int32_t position = positions[size_t(k)];
      int32_t entry = unitentries[size_t(position)][size_t(r.units[size_t(k)])];
      if (entry < 0) continue;  // the unit has no such position: the next one plays it
      EXPECT_EQ(got[size_t(k)], slotfor(0, position, r.units[size_t(k)])) << r.us << "v" << r.them << " place " << k;
    }
  }
}

TEST_F(linesfixture, ABoxedPlayerIsReplacedAndTheGoalieCanBePulled) {
  int32_t centre = slotfor(0, 4, 0);
  mstate.rosterstatus[size_t(centre)] = rs_box;
  buildonice(&teams[0]);
  EXPECT_EQ(wanted(0)[1], slotfor(0, 4, 1));  // the next unit's centre
  // A pulled goalie's place takes the first extra attacker, code 6, who is
  // nobody already chosen.
  mstate.rosterstatus[size_t(centre)] = rs_bench;
  teams[0].goalieslot = int16_t(0xFFF2);
  buildonice(&teams[0]);
  int32_t extra = gdget8(teamblock(0) + team_lines + 36);
  EXPECT_EQ(wanted(0)[0], extra);
  EXPECT_EQ(mstate.seatcode[0], 6);
  // Away figures carry + 20.
  buildonice(&teams[1]);
  EXPECT_EQ(wanted(1)[0], slotfor(1, 0, 0) + 20);
}

TEST_F(linesfixture, PutOnIceUnpacksTheRosterWords) {
  gamedataplan plan;
  rosterplayer &p = plan.away[5];
  for (size_t k = 0; k < p.attr.size(); k++) p.attr[k] = uint8_t(63 - 2 * k);
  p.rating0 = 44;
  p.flags = 0x100;
  load(plan);
  actor &a = actors[7];
  putonice(&a, 5, 3, 0);
  EXPECT_EQ(a.active, 1);
  EXPECT_EQ(a.rosterslot, 5);
  EXPECT_EQ(a.position, 3);
  EXPECT_EQ(a.figure, 25);
  EXPECT_EQ(a.rating0, 44);
  for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 18}) EXPECT_EQ(a.attr[size_t(n)], p.attr[size_t(n)]) << n;
  EXPECT_EQ(a.attr[13], 0);  // flag bit 8 set
  EXPECT_EQ(a.spread, 0);    // drawn only inside the tick
  uint32_t seed = getgamerand();
  insidetick = 1;
  putonice(&a, 5, 3, 0);
  insidetick = 0;
  EXPECT_NE(getgamerand(), seed);
  // A goalie's attributes come from other fields.
  putonice(&actors[6], 18, 0, 0);
  const rosterplayer &g = plan.away[18];
  EXPECT_EQ(actors[6].attr[9], g.attr[11]);  // w3 bits 0-5
  EXPECT_EQ(actors[6].attr[4], g.attr[5]);   // w3 bits 18-23
}

TEST_F(linesfixture, EnergyRules) {
  gdput32(gd_setup, 1u);  // home changes lines
  teams[0].energy[3] = 4090;
  teams[0].energy[4] = 100;
  teams[1].energy[4] = 100;
  mstate.rosterstatus[4] = rs_ice;
  mstate.rosterstatus[24] = rs_ice;
  benchrecovery();
  EXPECT_EQ(teams[0].energy[3], 4096);  // capped
  EXPECT_EQ(teams[0].energy[4], 100);   // on the ice: no recovery
  EXPECT_EQ(teams[1].energy[4], 110);   // the away setting is 0: everybody recovers

  // Fatigue: with a skating request of class 2 and the roll at 0.
  gdput32(gd_options, (1u << 24) | (2u << 14));
  actor &a = actors[2];
  a.active = 1;
  a.position = 3;
  a.rosterslot = 4;
  a.ownteam = 0;
  a.attr[9] = 40;  // rating 10
  steerfields s{};
  s.speedclass = 2;
  storesteer(&a, s);
  struct row {
    int16_t energy, after;
  };
  constexpr row rows[] = {{4000, 4000 - 40 + 10}, {3100, 3060}, {3000, 2960}, {30, 0}};
  for (const row &r : rows) {
    teams[0].energy[4] = r.energy;
    // Find a state whose next draw of 30 is 0.
    uint32_t seed = 1;
    for (;; seed++) {
      setgamerand(seed);
      if (gamerand(30) == 0) break;
    }
    setgamerand(seed);
    fatigue(&a);
    EXPECT_EQ(teams[0].energy[4], r.after) << r.energy;
  }
}

TEST_F(linesfixture, NoChangeOnTheFlyLateInThePeriod) {
  gdput32(gd_setup, 2u);  // home: automatic changes
  gdput32(gd_options, 2u << 14);
  actor &c = actors[1];
  c.active = 1;
  c.ownteam = 0;
  c.flags = af_attackplus;
  c.x = 1500;
  puckactor->z = rink.blueline + 500;  // in the attacking zone
  for (int16_t left : {int16_t(14), int16_t(10)}) {
    mstate.secondsleft = left;
    for (uint32_t seed = 1; seed < 40; seed++) {
      setgamerand(seed);
      EXPECT_EQ(checklinechange(&c), 0) << left;
    }
  }
}

TEST_F(linesfixture, BenchAndBoxSeats) {
  actor &a = actors[8];
  a.ownteam = 1;
  mstate.benchseats.fill(255);
  int32_t z = benchseatfor(&a);
  EXPECT_EQ((z - 220) % 100, 0);
  EXPECT_GE(z, 220);
  EXPECT_LE(z, 1320);
  int32_t seat = (z - 220) / 100;
  EXPECT_EQ(mstate.benchseats[size_t(12 + seat)], 254);
  actors[2].ownteam = 0;
  EXPECT_LT(benchseatfor(&actors[2]), 0);  // the home bench lies at - z
  // clearplayerseats: an away figure goes to place 6, a goalie with code 0.
  clearplayerseats(38);
  EXPECT_EQ(mstate.seatwant[6], 38);
  EXPECT_EQ(mstate.seatcode[6], 0);
  clearplayerseats(5);
  EXPECT_EQ(mstate.seatwant[0], 5);
  EXPECT_EQ(mstate.seatcode[0], 4);
  EXPECT_EQ(mstate.seatwant[6], 255);
}

TEST_F(linesfixture, LineChoiceByEnergy) {
  gdput32(gd_setup, 5u);  // both teams change lines
  // Away while play is stopped: rotate 0 -> 1 -> 2 or 3 -> 0.
  mstate.playflags[0] |= pf_stopped;
  teams[1].line = 0;
  EXPECT_EQ(choosenextline(&teams[1]), 1);
  teams[1].line = 1;
  EXPECT_EQ(choosenextline(&teams[1]), 2);  // line 3 is not fresher by 100
  teams[1].energy[6] = 3000;                // line 2's first forward
  EXPECT_EQ(choosenextline(&teams[1]), 3);
  teams[1].line = 3;
  EXPECT_EQ(choosenextline(&teams[1]), 0);
  // setline with a line-change setting of 0 keeps line 0 and pair 0.
  gdput32(gd_setup, 0u);
  setline(&teams[0], 2);
  EXPECT_EQ(teams[0].line, 0);
  EXPECT_EQ(teams[0].rotation, 0);
  EXPECT_NE(mstate.flowword & fw_homeset, 0u);
}

// Before a faceoff: ejected figures are out and hidden, out figures are
// hidden, and a figure on the ice that no place wants is hidden; a wanted
// figure stays on the ice; an off-ice player is shown on the bench again.
TEST_F(linesfixture, FaceoffResetHidesFiguresNotWanted) {
  for (int32_t f = 0; f < 42; f++) setfiguremode(f, 1);
  mstate.seatwant.fill(255);
  mstate.seatnow.fill(255);
  mstate.seatwant[1] = 3;
  mstate.seatcode[1] = 4;
  mstate.rosterstatus[10] = rs_ejected;
  mstate.rosterstatus[11] = rs_out;
  struct modecase {
    int32_t figure;
    int32_t before;
    int32_t after;
  } cases[] = {{3, 2, 2}, {7, 2, 1}, {30, 2, 1}, {12, 0, 0}, {10, 2, 1}, {11, 0, 1}};
  for (const modecase &c : cases) setfiguremode(c.figure, c.before);
  // Places without an active actor show a hidden figure of their own team
  // on the bench again: place 4's own figure does, away place 9 holding a
  // home figure and active place 10 do not, nor is a seated figure moved.
  for (actor &a : actors) a.figure = -1;
  struct office {
    int32_t place;
    uint8_t active;
    int32_t figure;
    int32_t before;
    int32_t after;
  } places[] = {{4, 0, 15, 1, 0}, {9, 0, 16, 1, 1}, {10, 1, 37, 1, 1}, {5, 0, 18, 0, 0}};
  for (const office &o : places) {
    actors[size_t(o.place)].active = o.active;
    actors[size_t(o.place)].rosterslot = uint8_t(o.figure % 20);
    actors[size_t(o.place)].figure = o.figure;
    setfiguremode(o.figure, o.before);
  }
  // A penalised player still skating to the box is seated in it.
  actor &late = actors[7];
  late.active = 1;
  late.position = 3;
  late.figure = 26;
  mstate.rosterstatus[26] = rs_tobox;
  resetforfaceoff(1);
  EXPECT_EQ(mstate.rosterstatus[26], rs_box);
  EXPECT_EQ(late.position, -1);
  for (const modecase &c : cases) EXPECT_EQ(figuremode(c.figure), c.after) << c.figure;
  for (const office &o : places) EXPECT_EQ(figuremode(o.figure), o.after) << "place " << o.place;
  EXPECT_EQ(mstate.rosterstatus[10], rs_out);
}

// A player sent off skates to a seat of his own bench, sits down within 144
// of it and, a tick later, leaves his place for the bench; a puck he holds is
// let go first, and a human-controlled player waits while play is live.
TEST_F(linesfixture, SentOffPlayerSkatesToHisSeatAndSits) {
  steers = {};
  mstate.benchseats.fill(255);
  mstate.seatofplace.fill(255);
  mstate.seatnow.fill(255);
  actor &a = actors[8];  // away: his bench lies at + z on the - x boards
  a.active = 1;
  a.position = 3;
  a.figure = 27;
  a.controller = -1;
  a.x = 0;
  a.z = 0;
  mstate.seatnow[8] = 27;
  mstate.rosterstatus[27] = rs_ice;
  puckactor->holder = 8;
  benchbound(8);
  ASSERT_EQ(currentstate(&a), bs_bench);
  statebench(&a);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(a.countdown, 10);
  EXPECT_NE(actormotion(&a).flags & mf_passlock, 0u);
  int32_t seat = mstate.seatofplace[8];
  ASSERT_GE(seat, 12);
  ASSERT_LT(seat, 24);
  EXPECT_EQ(mstate.benchseats[size_t(seat)], 254);
  steerfields s = loadsteer(&a);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.speedclass, 2);  // play is live
  EXPECT_EQ(s.avoid, 30);
  EXPECT_EQ(s.points[0], -rink.halfwidth);
  int32_t seatz = 220 + 100 * (seat - 12);
  EXPECT_EQ(s.points[1], seatz);
  EXPECT_EQ(mstate.seatbench[8], 0);  // still far away

  // 145 from the boards' line he skates on; at 144 he sits.
  a.x = -rink.halfwidth + 145;
  a.z = seatz;
  statebench(&a);
  EXPECT_EQ(mstate.seatbench[8], 0);
  a.x = -rink.halfwidth + 144;
  a.z = seatz - 144;
  a.speed = 5.0f;
  statebench(&a);
  EXPECT_EQ(mstate.seatbench[8], 1);
  EXPECT_EQ(uint16_t(a.facing), 0xC000);
  EXPECT_EQ(a.speed, 0.0f);
  EXPECT_EQ(loadsteer(&a).speedclass, 0);
  EXPECT_EQ(currentstate(&a), bs_bench);

  statebench(&a);
  EXPECT_EQ(currentstate(&a), bs_nothing);
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(mstate.seatnow[8], 255);
  EXPECT_EQ(mstate.rosterstatus[27], rs_bench);
  EXPECT_EQ(mstate.benchseats[size_t(seat)], 27);
  EXPECT_EQ(figuremode(27), 0);
  EXPECT_EQ(mstate.seatschanged, 1);

  // While play is stopped he skates at speed class 1; an ejected player's
  // figure is out once he sits.
  actor &b = actors[2];
  b.active = 1;
  b.figure = 4;
  b.controller = -1;
  mstate.seatnow[2] = 4;
  mstate.rosterstatus[4] = rs_ejected;
  mstate.playflags[0] |= pf_stopped;
  benchbound(2);
  statebench(&b);
  EXPECT_EQ(loadsteer(&b).speedclass, 1);
  EXPECT_LT(loadsteer(&b).points[1], 0);  // the home bench lies at - z
  mstate.seatbench[2] = 1;
  statebench(&b);
  EXPECT_EQ(mstate.rosterstatus[4], rs_out);

  // A human-controlled player waits while play is live.
  actor &c = actors[9];
  c.active = 1;
  c.controller = 0;
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  benchbound(9);
  statebench(&c);
  EXPECT_EQ(mstate.seatofplace[9], 255);
  EXPECT_EQ(loadsteer(&c).kind, 0);
}

}  // namespace

// Before a penalty shot the seats held for players skating to the bench are
// given up; the seated players keep theirs and the bench is seated again.
TEST_F(linesfixture, TheShotsReservedBenchSeatsAreReleased) {
  mstate.benchseats.fill(255);
  mstate.benchseats[3] = 254;
  mstate.benchseats[14] = 254;
  mstate.benchseats[5] = 7;
  mstate.seatschanged = 0;
  releaseshooterseats();
  EXPECT_EQ(mstate.benchseats[3], 255);
  EXPECT_EQ(mstate.benchseats[14], 255);
  EXPECT_EQ(mstate.benchseats[5], 7);
  EXPECT_EQ(mstate.seatschanged, 1);
}

// The style field of the roster entry (word 4, bits 18-23) rides on the
// player's actor from the line-up, for goalies and skaters alike.
TEST_F(linesfixture, PutOnIceCopiesTheStyleField) {
  struct row {
    const char *what;
    int32_t slot;
    int32_t position;
    uint8_t style;
  };
  const row rows[] = {
      {"a stand-up goalie", 18, 0, 0},
      {"a butterfly goalie", 19, 0, 9},
      {"the widest value", 18, 0, 63},
      {"a skater", 4, 3, 5},
  };
  for (const row &r : rows) {
    gamedataplan plan;
    plan.home[size_t(r.slot)].style = r.style;
    plan.home[size_t(r.slot)].attr.fill(63);  // the neighbouring fields all set
    load(plan);
    actor &a = actors[1];
    actorwork8(&a, aw_rosterstyle) = 0xEE;
    putonice(&a, r.slot, r.position, 0);
    EXPECT_EQ(actorwork8(&a, aw_rosterstyle), r.style) << r.what;
  }
}

// At the end of a cup final the winners' captain (the entry with the captain
// mark) is wanted in his team's first place; without a captain nobody is.
TEST_F(linesfixture, TheCupWinnersBringOnTheirCaptain) {
  struct row {
    const char *what;
    int32_t lead;        // the leading side
    int32_t captain;     // his roster slot, -1 none
    int32_t wantplace;
    int32_t wantfigure;  // 255 none
    int32_t wantcode;
  };
  const row rows[] = {
      {"home wins, a forward captain", 0, 7, 0, 7, 4},
      {"away wins, a defenceman captain", 1, 13, 6, 33, 4},
      {"a goalie captain plays in goal", 1, 18, 6, 38, 0},
      {"no captain", 0, -1, 0, 255, 255},
  };
  for (const row &r : rows) {
    gamedataplan plan;
    std::array<rosterplayer, 20> &winners = r.lead == 0 ? plan.home : plan.away;
    if (r.captain >= 0) winners[size_t(r.captain)].captain = true;
    // The other side's captain is never the one who comes on.
    (r.lead == 0 ? plan.away : plan.home)[2].captain = true;
    load(plan);
    gdput8(teamblock(r.lead) + team_ceremony, 2);
    teams[size_t(r.lead)].goals = 3;
    teams[size_t(1 - r.lead)].goals = 1;
    for (int32_t p = 0; p < animatedcount; p++) assignseat(p, 255, 255);
    std::vector<std::string> pending = pendingcalls([] { endofgame(); });
    for (const std::string &p : pending) EXPECT_EQ(p.find("endofgame"), std::string::npos) << r.what << ": " << p;
    EXPECT_EQ(mstate.seatwant[size_t(r.wantplace)], r.wantfigure) << r.what;
    EXPECT_EQ(mstate.seatcode[size_t(r.wantplace)], r.wantcode) << r.what;
    EXPECT_EQ(mstate.seatwant[size_t(6 - r.wantplace)], 255) << r.what;
  }
}

// At the game's end the trailing team leaves the ice and every winner on it
// celebrates.  Outside a shootout the winners celebrate as a full team: the
// place a boxed centre left short is filled from the bench.  A shootout
// leaves the places as its attempts set them: the goalie and the shooter.
TEST_F(linesfixture, TheWinnersCelebrateAtTheGamesEnd) {
  struct row {
    const char *what;
    uint8_t kind;
    int16_t period;
    bool fullteam;
    bool penaltykill = false;
  } rows[] = {
      {"won in regulation", 0, 2, true},
      {"won in a shootout game", uint8_t(gk_shootout), 0, false},
      {"won in the shootout after overtime", 0, shootoutperiod, false},
      {"won on the penalty kill", 0, 2, true, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    gamedataplan plan;
    plan.gamekind = r.kind;
    load(plan);
    mstate.period = r.period;
    teams[0].goals = 3;
    teams[1].goals = 1;
    int32_t centre = slotfor(0, 4, 0);
    if (r.penaltykill) {
      // Four skaters of the penalty-killing unit against six: the units at
      // six a side hold other players.
      teams[0].onice = 5;
      buildonice(&teams[0]);
      buildonice(&teams[1]);
    } else {
      buildonice(&teams[0]);
      buildonice(&teams[1]);
    }
    if (r.penaltykill) {
      // The player of the last place sits in the box.
      mstate.rosterstatus[size_t(mstate.seatwant[5])] = rs_box;
      mstate.seatwant[5] = 255;
    } else if (r.fullteam) {
      // The centre sits in the box: his place stands empty.
      mstate.rosterstatus[size_t(centre)] = rs_box;
      mstate.seatwant[1] = 255;
      teams[0].onice = 5;
    } else {
      // The shootout's places: the goalies and the home shooter.
      for (int32_t p : {2, 3, 4, 5, 7, 8, 9, 10, 11}) mstate.seatwant[size_t(p)] = 255;
    }
    mstate.seatnow = mstate.seatwant;
    for (int32_t p = 0; p < playercount; p++) {
      actor &a = actors[size_t(p)];
      a.active = mstate.seatnow[size_t(p)] != 255 ? 1 : 0;
      a.position = a.active != 0 ? int16_t(mstate.seatcode[size_t(p)]) : int16_t(-1);
      setstate(&a, bs_nothing);
    }
    std::array<int32_t, 6> before = wanted(0);
    std::vector<std::string> pending = pendingcalls([] { endofgame(); });
    for (const std::string &p : pending) EXPECT_EQ(p.find("endofgame"), std::string::npos) << p;
    EXPECT_EQ(teams[0].onice, 6);
    EXPECT_EQ(teams[1].onice, 6);
    for (int32_t p = 6; p < 12; p++) EXPECT_EQ(mstate.seatwant[size_t(p)], 255) << "away place " << p;
    for (int32_t p = 0; p < 6; p++) {
      if (actors[size_t(p)].active != 0) {
        EXPECT_EQ(currentstate(&actors[size_t(p)]), bs_score) << "home place " << p;
      }
    }
    std::array<int32_t, 6> after = wanted(0);
    if (r.penaltykill) {
      // Every winner on keeps his place; the empty one takes a player who is
      // not on already.
      int32_t empty = 0;
      for (int32_t k = 0; k < 6; k++) {
        EXPECT_NE(after[size_t(k)], 255) << "place " << k;
        if (before[size_t(k)] != 255) {
          EXPECT_EQ(after[size_t(k)], before[size_t(k)]) << "place " << k;
        } else {
          empty++;
          for (int32_t j = 0; j < 6; j++) {
            if (j != k) {
              EXPECT_NE(after[size_t(k)], after[size_t(j)]) << "places " << k << " and " << j;
            }
          }
        }
      }
      EXPECT_GE(empty, 1);
      // With play stopped the line changes send nobody off.
      mstate.playflags[0] |= pf_stopped;
      applylinechanges();
      for (int32_t p = 0; p < 6; p++) {
        if (before[size_t(p)] != 255) {
          EXPECT_EQ(currentstate(&actors[size_t(p)]), bs_score) << "home place " << p;
        }
      }
    } else if (r.fullteam) {
      EXPECT_EQ(after[1], slotfor(0, 4, 1));  // the next unit's centre comes on
      for (int32_t k = 0; k < 6; k++) {
        EXPECT_NE(after[size_t(k)], 255) << "place " << k;
        EXPECT_NE(after[size_t(k)], centre) << "place " << k;
        if (k != 1) {
          EXPECT_EQ(after[size_t(k)], before[size_t(k)]) << "place " << k;
        }
      }
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

// A referee put into his emptied place is in play at once: only a player
// coming on waits to step on at the bench door.
TEST_F(linesfixture, TheRefereeComesOnInPlay) {
  buildonice(&teams[0]);
  buildonice(&teams[1]);
  mstate.seatnow.fill(255);
  for (int32_t p = 0; p < animatedcount; p++) actors[size_t(p)].active = 0;
  mstate.seatwant[size_t(refindex)] = 40;
  mstate.seatschanged = 1;
  applylinechanges();
  const actor &ref = actors[size_t(refindex)];
  EXPECT_NE(ref.active, 0);
  EXPECT_EQ(ref.flags2 & af2_tobench, 0);
  for (int32_t p = 0; p < playercount; p++) {
    if (actors[size_t(p)].active != 0) {
      EXPECT_NE(actors[size_t(p)].flags2 & af2_tobench, 0) << "place " << p;
    }
  }
}
