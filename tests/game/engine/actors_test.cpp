// The actors and the set-up of a match.
#include "engine/actors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/staterng.h"
#include "ai/teamai.h"
#include "engine/anim.h"
#include "engine/human.h"
#include "engine/penalty.h"
#include "engine/rules.h"
#include "matchharness.h"

namespace {

// A game-data block of the given kind and options, with the match state cleared.
void loadblock(uint8_t kind, uint32_t options, uint8_t hometeam = 1) {
  // The plan is turned into a byte block and copied over the start of the global game data; the
  // copy takes the block's own size, so bytes past its end keep what an earlier test left there.
  gamedataplan plan;
  plan.gamekind = kind;
  plan.options = options;
  plan.hometeam = hometeam;
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), block.size());
  // The rink words follow from the options and the home team, so this has to come after the copy;
  // called earlier it would size the rink from the previous block.
  setrinksize();
  // Nothing of an earlier test: the drill's mirror flag survives the game's
  // own clear, so it is reset here.
  mstate = matchstate{};
  // The tests point this at vectors local to their own bodies, so a pointer left over would refer
  // to memory that is already freed.
  currentdrill = nullptr;
  currentdrillsize = 0;
}

// A drill record with a start table: 256 bytes at offset 38.
std::vector<uint8_t> drillrecord() {
  // The table runs from byte 38 to byte 293. Entries not written below stay zero, and a zero
  // present byte leaves that actor out of the drill.
  std::vector<uint8_t> d(400, 0);
  // Writes one 16-byte entry, little-endian: position, present byte, x, z, speed as float bits,
  // heading, facing and state. Byte 15 of the entry stays zero.
  auto entry = [&](int i, int8_t position, uint8_t present, int16_t x, int16_t z, float speed, int16_t heading,
                   int16_t facing, uint8_t state) {
    uint8_t *e = &d[size_t(38 + 16 * i)];
    e[0] = uint8_t(position);
    e[1] = present;
    put16le(e + 2, uint16_t(x));
    put16le(e + 4, uint16_t(z));
    // The float's bit pattern goes through an integer so that its byte order in the record is
    // fixed by put32le rather than by the host.
    uint32_t bits;
    memcpy(&bits, &speed, 4);
    put32le(e + 6, bits);
    put16le(e + 10, uint16_t(heading));
    put16le(e + 12, uint16_t(facing));
    e[14] = state;
  };
  // The entry number is the actor index: 0 to 5 home, 6 to 11 away, 12 the referee, 13 the puck,
  // 14 and 15 the nets.
  entry(0, 0, 1, 10, -4000, 0.0f, 0, 0, bs_goalie);
  entry(1, 4, 1, 300, 500, 2.0f, 0x4000, 0x1000, bs_puckc);
  // The facing is 0x7FFF, the largest int16_t, whose negation -0x7FFF still fits; the mirror test
  // relies on that.
  entry(7, 1, 1, -200, 900, 0.0f, 0, 0x8000 - 1, bs_defd);
  entry(12, -1, 1, 2000, 0, 0.0f, 0, 0, bs_refnorm);
  // In the puck's entry the position byte holds the index of the actor carrying it, with -1 for a
  // loose puck. The zero x and z are overridden by the carrier's place.
  entry(13, 1, 1, 0, 0, 0.0f, 0, 0, 0);  // actor 1 starts with the puck
  entry(14, -1, 1, 0, -4272, 0.0f, 0, 0, 0);
  entry(15, -1, 1, 0, 4272, 0.0f, 0, 0, 0);
  return d;
}

}  // namespace

// The two rink bits choose the size: 1 gives the wide rink whatever the home team here, 2 gives it
// for home teams 31 and 48 but not for 30 and 49, and 0 and 3 give the normal one. For 64 + 35 =
// 99 the low 6 bits are 35, which lies inside that range.
TEST(Rink, WordsForTheNormalAndTheInternationalRink) {
  struct row {
    uint32_t rinkbits;
    uint8_t hometeam;
    int16_t width, halfwidth, goalline;
  };
  const row rows[] = {
      {0, 35, 4080, 2040, 4272}, {1, 1, 4800, 2400, 4176}, {2, 31, 4800, 2400, 4176},
      {2, 48, 4800, 2400, 4176}, {2, 49, 4080, 2040, 4272}, {2, 30, 4080, 2040, 4272},
      {2, 64 + 35, 4800, 2400, 4176},  // the team index is the low 6 bits
      {3, 35, 4080, 2040, 4272},
  };
  for (const row &r : rows) {
    // The rink choice sits in bits 18 and 19 of the options word, so a row value of 2 becomes
    // 0x80000.
    loadblock(0, r.rinkbits << 18, r.hometeam);
    EXPECT_EQ(rink.length, 9600);
    EXPECT_EQ(rink.halflength, 4800);
    EXPECT_EQ(rink.width, r.width) << r.rinkbits << " " << int(r.hometeam);
    EXPECT_EQ(rink.halfwidth, r.halfwidth);
    EXPECT_EQ(rink.goalline, r.goalline);
    EXPECT_EQ(rink.blueline, 1412);
  }
}

// With no drill, home players line up on negative z and away players on positive z, the skaters
// 480 apart along the blue line at 1412 and the goalies at 4128, just in front of the goal line at
// 4272.
TEST(MatchSetUp, DefaultFormationAndPlacement) {
  loadblock(0, 0);
  harnessstart();
  struct row {
    int index;
    uint8_t active;
    int16_t position;
    int32_t x, z;
    int16_t facing;
    uint8_t state, flags;
    float radius;
  };
  const uint8_t home = af_attackplus | af_justentered, away = af_away | af_justentered;
  const row rows[] = {
      {0, 1, 0, 0, -4128, int16_t(-0x8000), bs_anthem, home, 72},
      {1, 1, 4, -960, -1412, int16_t(-0x8000), bs_anthem, home, 72},
      {2, 1, 1, -480, -1412, int16_t(-0x8000), bs_anthem, home, 72},
      {3, 1, 2, 0, -1412, int16_t(-0x8000), bs_anthem, home, 72},
      {4, 1, 3, 480, -1412, int16_t(-0x8000), bs_anthem, home, 72},
      {5, 1, 5, 960, -1412, int16_t(-0x8000), bs_anthem, home, 72},
      {6, 1, 0, 0, 4128, int16_t(-0x8000), bs_anthem, away, 72},
      {7, 1, 4, -960, 1412, int16_t(-0x8000), bs_anthem, away, 72},
      {11, 1, 5, 960, 1412, int16_t(-0x8000), bs_anthem, away, 72},
      {12, 1, -1, 1800, 0, int16_t(-0x8000), bs_anthem, af_justentered, 72},
      {13, 1, 0, 0, 0, int16_t(-0x8000), bs_pucknothing, af_puck | af_justentered, 12},
      {14, 1, -1, 0, -4272, 0, 0, af_justentered, 0},
      {15, 1, -1, 0, 4272, int16_t(-0x8000), 0, af_justentered, 0},
  };
  for (const row &r : rows) {
    const actor &a = actors[size_t(r.index)];
    EXPECT_EQ(a.active, r.active) << r.index;
    EXPECT_EQ(a.index, r.index);
    EXPECT_EQ(a.position, r.position) << r.index;
    EXPECT_EQ(a.x, r.x) << r.index;
    EXPECT_EQ(a.z, r.z) << r.index;
    EXPECT_EQ(a.fx, float(r.x)) << r.index;
    EXPECT_EQ(a.fz, float(r.z)) << r.index;
    EXPECT_EQ(a.facing, r.facing) << r.index;
    EXPECT_EQ(a.flags, r.flags) << r.index;
    EXPECT_EQ(a.radius, r.radius) << r.index;
    // The players come on from their line tables with the default state of
    // their position; the others keep the start table's.
    if (r.index >= playercount) {
      EXPECT_EQ(currentstate(&a), r.state) << r.index;
      EXPECT_EQ(a.rosterslot, r.index == refindex ? 40 : 255);  // the referee's figure
    }
    EXPECT_EQ(a.slotaux, 255);
    EXPECT_EQ(a.controller, -1);
    EXPECT_EQ(a.objective, r.index);
    EXPECT_EQ(a.motion, r.index);
    // The puck and the nets have no steering record, hence -1 from index 13 on.
    EXPECT_EQ(a.steer, r.index < 13 ? r.index : -1);
    // Just the away players belong to side 1; the referee, the puck and the nets carry side 0 like
    // the home players.
    EXPECT_EQ(a.ownteam, r.index >= 6 && r.index < 12 ? 1 : 0);
    EXPECT_EQ(a.oppteam, 1 - a.ownteam);
    EXPECT_EQ(motions[size_t(r.index)].speedfactor, 1.0f);
  }
  EXPECT_EQ(puckactor->holder, -1);
  // An actor's first objective is the spot it was placed on, so it has nowhere to go until
  // something sets a new target.
  EXPECT_EQ(objectives[4].targetx, 480);
  EXPECT_EQ(objectives[4].targetz, -1412);
  const uint8_t refattr[15] = {10, 10, 5, 5, 10, 10, 10, 2, 10, 10, 10, 0, 10, 0, 10};
  EXPECT_EQ(refereeactor->rating0, 5);
  for (int k = 0; k < 15; k++) EXPECT_EQ(refereeactor->attr[size_t(k)], refattr[k]) << k;
  // The wanted figure for seat 12 matches the referee's roster slot of 40 checked above.
  EXPECT_EQ(mstate.seatwant[12], 40);
  EXPECT_EQ(mstate.placedplayers[0], 6);
  EXPECT_EQ(mstate.placedplayers[1], 6);
  harnessstop();
}

TEST(MatchSetUp, TeamsAndPeriodAtMatchStart) {
  loadblock(0, 0);
  // Both fields are made nonzero before the start: keep has to survive the team reset while goals
  // has to be cleared by it.
  teams[1].keep[3] = 9;
  teams[1].goals = 4;
  harnessstart();
  for (int side = 0; side < 2; side++) {
    const matchteam &t = teams[size_t(side)];
    EXPECT_EQ(t.goals, 0);
    EXPECT_EQ(t.onice, 6);
    EXPECT_EQ(t.unit, -1);
    EXPECT_EQ(t.goalieslot, 0);
    // A side's players are contiguous in the actor array, so side 1 begins at actor 6.
    EXPECT_EQ(t.firstactor, side * 6);
    EXPECT_EQ(t.gamedata, side == 0 ? 63 : 1607);
    for (int16_t e : t.energy) EXPECT_EQ(e, 4096);
  }
  EXPECT_EQ(teams[1].keep[3], 9);
  EXPECT_EQ(mstate.period, 0);
  EXPECT_EQ(mstate.secondsleft, 300);
  EXPECT_EQ(mstate.periodseconds, 300);
  EXPECT_TRUE(playstopped());
  EXPECT_EQ(mstate.puckinnet, -1);
  EXPECT_EQ(mstate.clockhold, 1);
  EXPECT_EQ(mstate.stoppagecountdown, -1);
  for (uint8_t m : mstate.playermarkers) EXPECT_EQ(m, 255);
  harnessstop();
}

TEST(MatchSetUp, ClearingTheMatchStateKeepsTheGeneratorAndTheDrillMirror) {
  loadblock(0, 0);
  // Nonzero values go in first, because loadblock has already zeroed the state and a field the
  // clear never touched would otherwise still read 0.
  mstate.randseed = 777;
  mstate.drillmirror = 1;
  mstate.gameclock = 5;
  mstate.reserve[100] = 3;
  mstate.endword = 2;
  clearmatchstate();
  EXPECT_EQ(mstate.randseed, 777u);
  EXPECT_EQ(mstate.drillmirror, 1);
  EXPECT_EQ(mstate.gameclock, 0);
  EXPECT_EQ(mstate.reserve[100], 0);
  EXPECT_EQ(mstate.endword, 0);
}

TEST(MatchSetUp, AShootoutPlacesOnlyTheRefereeThePuckAndTheNets) {
  loadblock(2, 0);
  // The lambda builds the plan in place as the argument. The plan has to name kind 2 itself, since
  // the harness is given the plan and not the block loaded above.
  harnessstart([] {
    gamedataplan s;
    s.gamekind = 2;
    return s;
  }());
  for (int i = 0; i < 12; i++) {
    const actor &a = actors[size_t(i)];
    EXPECT_EQ(a.active, 0) << i;
    EXPECT_EQ(a.position, -1);
    // The normal rink's half width of 2040 plus 480 gives 2520, which is outside the playing
    // surface.
    EXPECT_EQ(a.x, 2040 + 480);  // an empty place waits on the bench side
    EXPECT_NE(a.flags & af_absent, 0);
    EXPECT_EQ(currentstate(&a), 0);
  }
  for (int i = 12; i < 16; i++) EXPECT_EQ(actors[size_t(i)].active, 1) << i;
  EXPECT_EQ(mstate.seatschanged, 1);
  harnessstop();
}

TEST(MatchSetUp, ADrillPlacesFromItsStartTableAndMirrorsOnRequest) {
  std::vector<uint8_t> drill = drillrecord();
  // Only the address is stored, so the vector must stay alive and keep its size until the pointer
  // is cleared at the end of the test.
  currentdrill = drill.data();
  currentdrillsize = int32_t(drill.size());
  gamedataplan plan;
  plan.gamekind = 3;
  harnessstart(plan);
  const actor &carrier = actors[1];
  EXPECT_EQ(carrier.x, 300);
  EXPECT_EQ(carrier.z, 500);
  EXPECT_EQ(carrier.heading, 0x4000);
  EXPECT_EQ(carrier.speed, 2.0f);
  EXPECT_NEAR(carrier.fvx, 2.0f, 1e-4f);  // heading 0x4000 points along +x
  EXPECT_NEAR(carrier.fvz, 0.0f, 1e-3f);
  // The integer velocity is 16.16 fixed point, truncated from the float: a speed of 2.0 is about
  // 131072.
  EXPECT_EQ(carrier.vx, int32_t(carrier.fvx * 65536.0f));
  // The puck takes the carrier's place, 300 and 500, not the zeros in its own table entry.
  EXPECT_EQ(puckactor->holder, 1);
  EXPECT_EQ(puckactor->x, 300);
  EXPECT_EQ(puckactor->fz, 500.0f);
  EXPECT_EQ(actors[2].active, 0);
  EXPECT_EQ(actors[7].facing, 0x7FFF);

  // The mirror flag negates x, heading and facing of every entry.
  mstate.drillmirror = 1;
  // Placement reads the flag anew, so the figures can be mirrored without restarting the match.
  // This record does not ask for the mirror itself, so the value set here stays in force.
  placefigures();
  EXPECT_EQ(actors[1].x, -300);
  EXPECT_EQ(actors[1].heading, -0x4000);
  EXPECT_EQ(actors[1].facing, -0x1000);
  EXPECT_EQ(actors[7].x, 200);
  EXPECT_EQ(actors[7].facing, -0x7FFF);
  // The puck is placed from its holder after mirroring, so it follows the carrier to -300.
  EXPECT_EQ(puckactor->x, -300);
  currentdrill = nullptr;
  currentdrillsize = 0;
  harnessstop();
}

TEST(MatchSetUp, ABrokenDrillRecordPlaysTheDefault) {
  std::vector<uint8_t> drill = drillrecord();
  // Byte 38 + 16 * 13 = 246 is the puck entry's holder. Index 15 is not a player, so the puck is
  // expected loose at the centre instead of attached to a net.
  drill[38 + 16 * 13] = 15;  // names a net as the puck holder
  currentdrill = drill.data();
  currentdrillsize = int32_t(drill.size());
  gamedataplan plan;
  plan.gamekind = 3;
  harnessstart(plan);
  EXPECT_EQ(puckactor->holder, -1);
  EXPECT_EQ(puckactor->x, 0);
  // A full table needs 38 + 256 = 294 bytes. With less, placement falls back to the default
  // formation, so actor 1 returns to -960, -1412 instead of the record's 300, 500.
  currentdrillsize = 200;  // too short for a start table
  placefigures();
  EXPECT_EQ(actors[1].x, -960);
  EXPECT_EQ(actors[1].z, -1412);
  currentdrill = nullptr;
  currentdrillsize = 0;
  harnessstop();
}

TEST(MatchSetUp, PlayTargetAndTheChangeOfEnds) {
  loadblock(0, 0);
  harnessstart();
  // Actor 3 is a home skater. His target is the puck while it is loose, the carrier when an
  // opponent has it, and the net his side attacks when he has it himself.
  actor &a = actors[3];
  EXPECT_EQ(getplaytarget(&a), puckactor);
  puckactor->holder = 8;
  EXPECT_EQ(getplaytarget(&a), &actors[8]);
  puckactor->holder = 3;
  EXPECT_EQ(getplaytarget(&a), net15actor);  // home attacks +z in the first period
  nextperiod();
  EXPECT_EQ(mstate.period, 1);
  EXPECT_EQ(mstate.periodsplayed, 1);
  EXPECT_NE(mstate.playflags[0] & pf_endsswitched, 0);
  for (int i = 0; i < 6; i++) EXPECT_EQ(actors[size_t(i)].flags & af_attackplus, 0) << i;
  for (int i = 6; i < 12; i++) EXPECT_NE(actors[size_t(i)].flags & af_attackplus, 0) << i;
  EXPECT_EQ(getplaytarget(&a), net14actor);
  // The period goes from 1 through 2 to 3, where it stays however often nextperiod is called
  // again.
  nextperiod();
  nextperiod();  // overtime
  EXPECT_EQ(mstate.period, 3);
  // The ends are saved rather than assumed, since the check is that a further overtime leaves both
  // the flag and the attack direction as they were.
  bool ends = (mstate.playflags[0] & pf_endsswitched) != 0;
  uint8_t attack = actors[0].flags & af_attackplus;
  nextperiod();  // still overtime; under rule 0 the ends stay
  EXPECT_EQ(mstate.period, 3);
  EXPECT_EQ((mstate.playflags[0] & pf_endsswitched) != 0, ends);
  EXPECT_EQ(actors[0].flags & af_attackplus, attack);
  harnessstop();
}

TEST(MatchSetUp, CupFinalAndDrillCounts) {
  loadblock(0, 0);
  EXPECT_EQ(cupfinalteam(0), -1);
  // 0x32 and 0x02 share the low four bits, 2, and both mark their team. The function returns the
  // side it was asked about, or -1 when that side is not marked.
  gamedata[gd_awayteam + team_ceremony] = 0x32;
  EXPECT_EQ(cupfinalteam(1), 1);
  EXPECT_EQ(cupfinalteam(0), -1);
  gamedata[gd_hometeam + team_ceremony] = 0x02;
  EXPECT_EQ(cupfinalteam(0), 0);

  std::vector<uint8_t> drill = drillrecord();
  currentdrill = drill.data();
  currentdrillsize = int32_t(drill.size());
  gamedataplan plan;
  plan.gamekind = 3;
  harnessstart(plan);
  // The goalie gets a known roster slot by hand, so that the count below can be seen to copy it
  // into goalieslot.
  actors[0].rosterslot = 18;
  countdrillskaters();
  EXPECT_EQ(teams[0].onice, 2);     // the goalie and the carrier
  EXPECT_EQ(teams[0].goalieslot, 18);
  EXPECT_EQ(mstate.pulledgoalie[0], 255);
  // The one away figure is actor 7, a skater. With no goalie on the ice the goalie slot becomes -1
  // and pulledgoalie is filled in, whereas the home side keeps 255 there.
  EXPECT_EQ(teams[1].onice, 1);
  EXPECT_EQ(teams[1].goalieslot, -1);
  EXPECT_EQ(mstate.pulledgoalie[1], 18);
  currentdrill = nullptr;
  currentdrillsize = 0;
  harnessstop();
}

// ---- the set-up's own records -----------------------------------------------------------

namespace {

// A drill record with the fields before its start table: the flag byte, the
// period length, the line-ups and the scripted shot's target.
std::vector<uint8_t> drillwithhead(uint8_t flags, uint16_t seconds) {
  std::vector<uint8_t> d = drillrecord();
  d[size_t(drill_flags)] = flags;
  put16le(&d[size_t(drill_periodlength)], seconds);
  // Home fields k = 0..11 are k % 8, away fields 7 - k % 8.
  for (int32_t side = 0; side < 2; side++) {
    uint64_t bits = 0;
    // Twelve 3-bit fields make 36 bits, hence the 64-bit word. Fields cross byte borders: home
    // fields 0, 1 and 2 give 0 + 8 + 128, a first byte of 0x88, with the top bit of field 2
    // falling in the next byte.
    for (int32_t k = 0; k < 12; k++) bits |= uint64_t(side == 0 ? k % 8 : 7 - k % 8) << (3 * k);
    for (int32_t i = 0; i < drill_lineupsize; i++)
      d[size_t(drill_lineup + drill_lineupsize * side + i)] = uint8_t(bits >> (8 * i));
  }
  // The target is three signed 16-bit words; -120 is stored in two's complement as 0xFF88. The
  // last word, 4272, is the normal rink's goal line.
  put16le(&d[size_t(drill_shottarget)], uint16_t(-120));
  put16le(&d[size_t(drill_shottarget + 2)], 60);
  put16le(&d[size_t(drill_shottarget + 4)], 4272);
  return d;
}

// Shared start and clean-up for the drill tests. The clean-up also runs when a check fails, so a
// drill pointer or a mirrored state does not reach the next test.
struct drillsetup : testing::Test {
  void TearDown() override {
    harnessstop();
    currentdrill = nullptr;
    currentdrillsize = 0;
    // The game's own clear keeps this flag, so a drill that toggled it would otherwise make the
    // next one start mirrored.
    mstate.drillmirror = 0;
  }
  // Stores the address of the caller's record without copying it, so pass a named vector that
  // outlives the calls made on the drill, not a temporary.
  void start(const std::vector<uint8_t> &drill) {
    currentdrill = drill.data();
    currentdrillsize = int32_t(drill.size());
    gamedataplan plan;
    plan.gamekind = gk_drill;
    harnessstart(plan);
  }
};

}  // namespace

TEST_F(drillsetup, TheMirrorRequestTogglesAtEachPlacement) {
  std::vector<uint8_t> drill = drillwithhead(dr_mirror, 0);
  start(drill);
  // The first placement of the match turned the flag on.
  EXPECT_EQ(mstate.drillmirror, 1);
  EXPECT_EQ(actors[1].x, -300);
  placefigures();
  EXPECT_EQ(mstate.drillmirror, 0);
  EXPECT_EQ(actors[1].x, 300);
  placefigures();
  EXPECT_EQ(mstate.drillmirror, 1);
  EXPECT_EQ(actors[1].heading, -0x4000);
}

TEST_F(drillsetup, ADrillWithoutHeadFieldsKeepsTheTeamsAndTheRegularPeriod) {
  std::vector<uint8_t> drill = drillrecord();
  std::array<uint8_t, linetablesize> lines{};
  start(drill);
  memcpy(lines.data(), &gamedata[size_t(gd_hometeam + team_lines)], lines.size());
  EXPECT_EQ(mstate.drillmirror, 0);
  // A zero length word in the record stands for the regular 300 seconds.
  EXPECT_EQ(mstate.periodlengths[0], 300);
  EXPECT_EQ(memcmp(lines.data(), defaultlinetable().data(), lines.size()), 0);
  // A record too short for the head fields reads as one without them.
  drill = drillwithhead(dr_mirror | dr_lineup, 90);
  // The assignment above may have replaced the vector's buffer, so the address has to be taken
  // again.
  currentdrill = drill.data();
  // One byte short of the head is enough to ignore all of it: the record does hold the mirror and
  // line-up flags, 90 seconds and a 3 in home field 3, yet the defaults come back.
  currentdrillsize = drill_headsize - 1;
  EXPECT_EQ(drillflags(), 0);
  EXPECT_EQ(drillperiodlength(), 300);
  EXPECT_EQ(drilllineupfield(0, 3), 0);
}

TEST_F(drillsetup, TheLineUpAndThePeriodLengthComeFromTheDrill) {
  std::vector<uint8_t> drill = drillwithhead(dr_lineup, 90);
  start(drill);
  EXPECT_EQ(mstate.periodlengths[0], 90);
  EXPECT_EQ(mstate.secondsleft, 90);
  for (int32_t k = 0; k < 12; k++) {
    // Each packed 3-bit field is widened to a byte of the line table. For k = 9 the home byte is 1
    // and the away byte 6.
    EXPECT_EQ(gamedata[size_t(gd_hometeam + team_lines + k)], k % 8) << k;
    EXPECT_EQ(gamedata[size_t(gd_awayteam + team_lines + k)], 7 - k % 8) << k;
  }
  // The rest of the line table is the team's own.
  EXPECT_EQ(gamedata[size_t(gd_hometeam + team_lines + 52)], defaultlinetable()[52]);
}

TEST_F(drillsetup, TheDrillFlagMarksAPlayerHoldingThePuck) {
  struct row {
    int8_t holder;
    bool flag;
  };
  // A loose puck counts as not in the referee's hand.
  const row rows[] = {{1, true}, {int8_t(refindex), false}, {-1, true}};
  for (const row &r : rows) {
    std::vector<uint8_t> drill = drillrecord();
    drill[size_t(drillstarttable + 16 * puckindex)] = uint8_t(r.holder);
    start(drill);
    EXPECT_EQ(drillplay(), r.flag) << int(r.holder);
    // Every start in the loop is paired with a stop; the last start, after the loop, is stopped by
    // the fixture.
    harnessstop();
  }
  // Outside a drill the flag is never set, whoever holds the puck.
  currentdrill = nullptr;
  currentdrillsize = 0;
  harnessstart();
  EXPECT_FALSE(drillplay());
}

TEST(MatchSetUp, TeamSettingsComeFromAndGoBackToTheStrategyWords) {
  loadblock(0, 0);
  // Offence 5, coverage 2, power play 7, penalty kill 1, the aggressions 3
  // and 6; the pending bit and the bits between the fields are not settings.
  uint32_t home = 5u | 2u << 3 | 7u << 6 | 1u << 9 | 3u << 24 | 6u << 27 | 1u << 30 | 0xABu << 12;
  uint32_t away = 1u | 1u << 3 | 1u << 6 | 1u << 9 | 1u << 24 | 1u << 27;
  gdput32(gd_hometeam + team_strategy, home);
  gdput32(gd_awayteam + team_strategy, away);
  loadteamsettings();
  const int32_t homesettings[6] = {5, 2, 7, 1, 3, 6};
  for (int32_t s = 0; s < 6; s++) {
    EXPECT_EQ(teamaiusersetting(0, s), homesettings[s]) << s;
    EXPECT_EQ(teamaiusersetting(1, s), 1) << s;
  }
  setteamaiusersetting(0, 2, 4);
  setteamaiusersetting(1, 5, 0);
  storeteamsettings();
  // Setting 2 lies at bits 6 to 8, so changing it from 7 to 4 may alter those bits and no others.
  EXPECT_EQ(gdget32(gd_hometeam + team_strategy), (home & ~(7u << 6)) | 4u << 6);
  EXPECT_EQ(gdget32(gd_awayteam + team_strategy), away & ~(7u << 27));
  // The settings live outside the game data, so loading another block would not undo them.
  resetteamai();
}

TEST(MatchSetUp, TheMatchStartClearsTheSetUpsOwnRecords) {
  loadblock(0, 0);
  setrulehold(1);
  setforceinjury(1);
  tracking.situation[3] = 7;
  tracking.sequence[27] = 7;
  requestarea[47] = 7;
  // The slots must end at -1 rather than 0, because 0 is a valid actor index.
  hslots.slotactor.fill(3);
  harnessstart();
  EXPECT_EQ(rulehold(), 0);
  EXPECT_EQ(forceinjury(), 0);
  EXPECT_EQ(tracking.situation[3], 0);
  EXPECT_EQ(tracking.sequence[27], 0);
  EXPECT_EQ(requestarea[47], 0);
  for (int16_t a : hslots.slotactor) EXPECT_EQ(a, -1);
  EXPECT_EQ(refereeposeword(), -1);
  EXPECT_EQ(mstate.seatschanged, 1);
  // A player put on without an animation starts the default one, animation
  // 533 of the sets; one already animating keeps his.
  const animstate *playing = animat(animslots[4]);
  // An assertion rather than an expectation, since the pointer is dereferenced next.
  ASSERT_NE(playing, nullptr);
  int32_t row = playing->row;
  restartactoranim(&actors[4]);
  EXPECT_EQ(animat(animslots[4])->row, row);
  // animfree hands back the next state of the chain, so the loop releases the whole chain. The
  // slot is then set to -1, as it would otherwise still name a freed state.
  for (animstate *s = animat(animslots[3]); s != nullptr;) s = animfree(s);
  animslots[3] = -1;
  restartactoranim(&actors[3]);
  const animstate *head = animat(animslots[3]);
  ASSERT_NE(head, nullptr);
  // The row keeps the set in its high byte and the place within the set in its low byte. Animation
  // 533 is number 37 of set 9, which begins at 496, so the row is 2304 + 37 = 2341.
  EXPECT_EQ(head->row, 9 * 256 + (533 - 496));
  EXPECT_EQ(motions[3].speedfactor, 1.0f);
  harnessstop();
}

TEST(MatchSetUp, AnEndedPenaltyShotLeavesThePoseWordForTheNextPeriod) {
  loadblock(0, 0);
  harnessstart();
  EXPECT_EQ(refereeposeword(), -1);
  mstate.penaltyshot = 1;
  // Play has to be running when the shot ends, but the match start leaves it stopped. The cast is
  // there because ~ promotes the flag to int.
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  endpenaltyshot();
  // The word goes from its idle -1 to 0, and the referee is sent to the pick-up state by the same
  // call.
  EXPECT_EQ(refereeposeword(), 0);
  EXPECT_EQ(currentstate(refereeactor), bs_rpickup);
  harnessstop();
}
