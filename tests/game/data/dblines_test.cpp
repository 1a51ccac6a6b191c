// The line-up builder: dressing, cleaning, filling the units, the fit table
// and the validity check.
#include "data/dblines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "recordwriter.h"
#include "stockfixture.h"

namespace {

constexpr uint32_t C = 1, LW = 2, RW = 3, D = 4, G = 5;

struct slotspec {
  int slot;
  uint32_t position;
  bool dressed;
  int rating = 30;       // attribute 0 + 1
  uint32_t status = 0;   // bits 15-17
  uint32_t id = 0;       // 0: 100 + slot
};

// A database whose attribute table the builder reads: ids 100.. are free to
// be given ratings.  The random generator is put back afterwards.
struct lineupfixture {
  stockfixture f{stockdbdesc{2, 20, 1403, 8}};
  uint32_t crandbefore = getcrand();
  lineupfixture() {
    EXPECT_EQ(DBopen(), DB_OK);
    EXPECT_EQ(DBloadleague(), DB_OK);
  }
  ~lineupfixture() { setcrand(crandbefore); }

  void rate(uint32_t id, int rating) { airecordset(leaguetables.airecs[id], 0, uint32_t(rating - 1)); }

  teamrecord team(const std::vector<slotspec> &slots, const std::function<void(teamrecorddesc &)> &lines = {}) {
    teamrecorddesc s;
    for (const slotspec &x : slots) {
      slotworddesc w;
      w.player = x.id != 0 ? x.id : uint32_t(100 + x.slot);
      w.position = x.position;
      w.dressed = x.dressed;
      w.value = x.status;
      w.jersey = uint32_t(x.slot + 1);
      s.slots[size_t(x.slot)] = slotword(w);
      rate(w.player, x.rating);
    }
    if (lines) lines(s);
    teamrecord t;
    recordbytes b = teamrecordbytes(s);
    memcpy(&t, b.data(), sizeof t);
    return t;
  }
};

// 18 skaters (slots 0..17: four centres, four left wings, four right wings,
// six defencemen) and two goalies in 37 and 38, all dressed, of one rating.
std::vector<slotspec> eighteen(bool dressed = true) {
  std::vector<slotspec> v;
  const uint32_t positions[18] = {C, C, C, C, LW, LW, LW, LW, RW, RW, RW, RW, D, D, D, D, D, D};
  for (int i = 0; i < 18; i++) v.push_back({i, positions[i], dressed});
  v.push_back({37, G, dressed});
  v.push_back({38, G, dressed});
  return v;
}

// The place of unit n (1..17), p.
int32_t placeof(int32_t n, int32_t p) { return lineunits[size_t(n - 1)].offset - 12 + p; }

// Every place of every unit, as (unit, place index, table place).
std::vector<std::array<int32_t, 3>> allplaces() {
  std::vector<std::array<int32_t, 3>> v;
  for (int32_t n = 1; n <= 17; n++)
    for (int32_t p = 0; p < lineunits[size_t(n - 1)].places; p++) v.push_back({n, p, placeof(n, p)});
  return v;
}

// Kinds are never mixed: skater places name skater slots, goalie places goalies.
void expectkinds(const teamrecord &t) {
  for (auto [n, p, place] : allplaces()) {
    uint8_t slot = t.line(place);
    if (slot == 255) continue;
    ASSERT_LT(slot, 40) << "unit " << n << " place " << p;
    uint32_t pos = slotposition(t.slot(slot));
    if (n == 17) {
      EXPECT_GE(slot, 37) << "unit " << n;
      EXPECT_EQ(pos, G);
    } else {
      EXPECT_LT(slot, 37) << "unit " << n << " place " << p;
      EXPECT_TRUE(pos >= C && pos <= D) << "unit " << n << " place " << p;
    }
  }
}

bool inanyplace(const teamrecord &t, int slot) {
  for (auto [n, p, place] : allplaces())
    if (t.line(place) == slot) return true;
  return false;
}

}  // namespace

TEST(Lines, UnitsCoverTheTableAndTheAccessorsFindThem) {
  teamrecord t{};
  std::set<int> covered;
  for (int32_t n = 1; n <= 17; n++) {
    const lineunit &u = lineunits[size_t(n - 1)];
    EXPECT_EQ(lineunitaccessors[size_t(n - 1)](&t), t.b + u.offset) << n;
    EXPECT_EQ(lineunitstart(&t, n), t.b + u.offset);
    for (int p = 0; p < u.places; p++) EXPECT_TRUE(covered.insert(u.offset + p).second) << "byte " << u.offset + p;
  }
  EXPECT_EQ(covered.size(), 54u);  // bytes 12..65 once each
  EXPECT_EQ(*covered.begin(), 12);
  EXPECT_EQ(*covered.rbegin(), 65);
  EXPECT_EQ(lineunitstart(&t, 0), nullptr);
  EXPECT_EQ(lineunitstart(&t, 18), nullptr);
  EXPECT_EQ(lineunitstart(nullptr, 1), nullptr);
  const std::array<std::pair<int, int>, 17> table = {{{12, 3}, {15, 3}, {18, 3}, {21, 3}, {24, 2}, {26, 2},
                                                       {28, 2}, {48, 2}, {30, 5}, {35, 5}, {40, 4}, {44, 4},
                                                       {50, 4}, {54, 4}, {58, 3}, {61, 3}, {64, 2}}};
  for (int n = 0; n < 17; n++) {
    EXPECT_EQ(lineunits[size_t(n)].offset, table[size_t(n)].first) << n + 1;
    EXPECT_EQ(lineunits[size_t(n)].places, table[size_t(n)].second) << n + 1;
  }
}

TEST(Lines, RatingsAndTheFitTable) {
  struct row {
    const char *what;
    uint32_t position, status;
    bool dressed;
    uint32_t attribute;
    int32_t random;
    bool dressedonly;
    int32_t rating;
  };
  const row rows[] = {
      {"skater", C, 0, true, 40, 0, true, 41},
      {"random", C, 0, true, 40, 15, true, 26},
      {"status 1", LW, 1, true, 40, 0, true, 21},
      {"status 5", RW, 5, true, 40, 0, true, 21},
      {"status 4", D, 4, true, 40, 0, true, 61},
      {"never below 1", D, 1, true, 3, 15, true, 1},
      {"goalie", G, 0, true, 40, 9, true, 41},
      {"goalie status 6", G, 6, true, 40, 0, true, 11},
      {"goalie status 1", G, 1, true, 40, 0, true, 41},
      {"not dressed", C, 0, false, 40, 0, true, -100},
      {"not dressed, dressing", C, 0, false, 40, 0, false, 41},
      {"unavailable", C, 2, true, 40, 0, true, -100},
      {"status 3", G, 3, true, 40, 0, true, -100},
  };
  for (const row &r : rows) {
    slotworddesc w;
    w.position = r.position;
    w.value = r.status;
    w.dressed = r.dressed;
    EXPECT_EQ(playerrating(slotword(w), r.attribute, r.random, r.dressedonly), r.rating) << r.what;
  }
  // Rows: the place's position; columns: the player's.
  const int32_t fit[4][6] = {{0, 24, 24, 50, 51, 51}, {20, 0, 8, 50, 51, 51}, {20, 8, 0, 50, 51, 51},
                             {50, 40, 40, 0, 51, 51}};
  for (int32_t asks = 1; asks <= 4; asks++)
    for (int32_t has = 1; has <= 6; has++)
      EXPECT_EQ(positionfit(asks, has), fit[asks - 1][has - 1]) << asks << " " << has;
  EXPECT_EQ(positionfit(1, 0), 51);
}

TEST(Lines, ABuiltLineUpIsValidAndLeftAloneTheSecondTime) {
  lineupfixture x;
  // 24 skaters and 3 goalies, none dressed, an empty line table.
  std::vector<slotspec> v;
  for (int i = 0; i < 24; i++) v.push_back({i, uint32_t(1 + i % 4), false, 10 + i});
  for (int i = 37; i < 40; i++) v.push_back({i, G, false, i});
  // An unavailable player not dressed and in no place does not matter.
  v.push_back({30, C, false, 64, 3});
  teamrecord t = x.team(v);
  EXPECT_EQ(linesvalid(&t), 0);
  EXPECT_EQ(autolines(&t), 1);
  EXPECT_EQ(linesvalid(&t), 1);
  EXPECT_EQ(countdressedskaters(&t), 18);
  EXPECT_EQ(countdressedgoalies(&t), 2);
  expectkinds(t);
  // No one twice in the forward lines, nor in the two five-player units.
  for (std::pair<int, int> units : {std::pair{1, 4}, std::pair{9, 10}}) {
    std::set<int> seen;
    for (int n = units.first; n <= units.second; n++)
      for (int p = 0; p < lineunits[size_t(n - 1)].places; p++) EXPECT_TRUE(seen.insert(t.line(placeof(n, p))).second);
  }
  teamrecord again = t;
  uint32_t state = getcrand();
  EXPECT_EQ(autolines(&again), 0);
  EXPECT_EQ(memcmp(&again, &t, sizeof t), 0);
  EXPECT_EQ(getcrand(), state);
  EXPECT_EQ(autolines(nullptr), 0);
}

TEST(Lines, DressingMakesUpEighteenSkatersAndTwoGoalies) {
  lineupfixture x;
  // Eight defencemen and sixteen forwards, rated by slot; the best six
  // defencemen and twelve forwards are dressed, and of the goalies rated 10,
  // 30 and 20 the second and third.
  std::vector<slotspec> v;
  for (int i = 0; i < 8; i++) v.push_back({i, D, false, 20 + 3 * i});
  for (int i = 8; i < 24; i++) v.push_back({i, uint32_t(1 + i % 3), false, 64 - i});
  v.push_back({37, G, false, 10});
  v.push_back({38, G, false, 30});
  v.push_back({39, G, false, 20});
  teamrecord t = x.team(v);
  EXPECT_EQ(autolines(&t), 1);
  for (int i = 0; i < 24; i++) EXPECT_EQ(slotdressed(t.slot(i)), i >= 2 && i < 20) << "slot " << i;
  EXPECT_FALSE(slotdressed(t.slot(37)));
  EXPECT_TRUE(slotdressed(t.slot(38)));
  EXPECT_TRUE(slotdressed(t.slot(39)));
  EXPECT_EQ(t.line(52), 38);  // the best goalie first
  EXPECT_EQ(t.line(53), 39);
  EXPECT_EQ(linesvalid(&t), 1);

  // Ten forwards only: after six defencemen and the ten forwards the best of
  // the other defencemen make up the eighteen.  Equal ratings go to the
  // earlier slot.  Of three dressed goalies the lowest-rated is undressed.
  std::vector<slotspec> w;
  for (int i = 0; i < 10; i++) w.push_back({i, D, false, i == 9 ? 50 : 30});
  for (int i = 10; i < 20; i++) w.push_back({i, uint32_t(1 + i % 3), false});
  w.push_back({37, G, true, 40});
  w.push_back({38, G, true, 20});
  w.push_back({39, G, true, 40});
  teamrecord u = x.team(w);
  EXPECT_EQ(autolines(&u), 1);
  for (int i = 0; i < 20; i++) EXPECT_EQ(slotdressed(u.slot(i)), i != 8 && i != 7) << "slot " << i;
  EXPECT_EQ(countdressedskaters(&u), 18);
  EXPECT_FALSE(slotdressed(u.slot(38)));
  EXPECT_EQ(linesvalid(&u), 1);
  expectkinds(u);
}

TEST(Lines, OfTwentyDressedSkatersThoseInNoLineOrPairAreUndressed) {
  lineupfixture x;
  std::vector<slotspec> v = eighteen();
  v.push_back({18, C, true, 60});
  v.push_back({19, D, true, 60});
  teamrecord t = x.team(v, [](teamrecorddesc &s) {
    // The lines and pairs name slots 0..17; the two others stand only in
    // the first five-player unit.
    for (int n = 0; n < 18; n++) s.lines[size_t(n)] = uint8_t(n);
    teamline(s, 30) = 18;
    teamline(s, 34) = 19;
  });
  EXPECT_EQ(autolines(&t), 1);
  EXPECT_FALSE(slotdressed(t.slot(18)));
  EXPECT_FALSE(slotdressed(t.slot(19)));
  EXPECT_FALSE(inanyplace(t, 18));
  EXPECT_FALSE(inanyplace(t, 19));
  for (int n = 0; n < 18; n++) EXPECT_EQ(t.line(n), n) << "place " << n;  // valid places stay
  EXPECT_EQ(linesvalid(&t), 1);
}

TEST(Lines, AnUnavailablePlayerIsUndressedAndLeavesEveryPlace) {
  for (uint32_t status : {2u, 3u}) {
    SCOPED_TRACE(status);
    lineupfixture x;
    std::vector<slotspec> v = eighteen();
    v.push_back({18, LW, false, 20});  // the one who comes in
    teamrecord t = x.team(v);
    ASSERT_EQ(autolines(&t), 1);
    ASSERT_EQ(linesvalid(&t), 1);
    uint8_t injured = t.line(placeof(1, 0));  // the first line's left wing
    ASSERT_TRUE(inanyplace(t, injured));
    t.setslot(injured, t.slot(injured) | status << 15);
    EXPECT_EQ(autolines(&t), 1);
    EXPECT_FALSE(slotdressed(t.slot(injured)));
    EXPECT_FALSE(inanyplace(t, injured));
    EXPECT_TRUE(slotdressed(t.slot(18)));
    EXPECT_EQ(linesvalid(&t), 1);
  }
}

TEST(Lines, GoaliesAndSkatersNeverTakeEachOthersPlaces) {
  lineupfixture x;
  std::vector<slotspec> v = eighteen();
  v.push_back({20, G, true, 64});  // a goalie in a skater slot
  v.push_back({39, C, true, 64});  // a skater in a goalie slot
  v.push_back({21, RW, false});
  teamrecord t = x.team(v, [](teamrecorddesc &s) {
    teamline(s, 12) = 37;  // a goalie on the left wing
    teamline(s, 64) = 5;   // a skater in goal
    teamline(s, 65) = 39;
    teamline(s, 30) = 20;
    teamline(s, 40) = 44;  // out of range
  });
  EXPECT_EQ(autolines(&t), 1);
  expectkinds(t);
  EXPECT_FALSE(slotdressed(t.slot(20)));
  EXPECT_FALSE(slotdressed(t.slot(39)));
  EXPECT_EQ(linesvalid(&t), 1);

  // One goalie only: he takes both goalie places and the line-up stays invalid.
  std::vector<slotspec> w = eighteen();
  w.pop_back();
  teamrecord u = x.team(w);
  EXPECT_EQ(autolines(&u), 1);
  EXPECT_EQ(u.line(52), 37);
  EXPECT_EQ(u.line(53), 37);
  EXPECT_EQ(linesvalid(&u), 0);
  expectkinds(u);
}

TEST(Lines, TheFitTableDecidesThenTheWeighedRatingThenListOrder) {
  // Eleven forwards fill the forward lines but the first left wing; the
  // candidates with no use in the lines are one forward X and six
  // defencemen of one rating.
  struct row {
    const char *what;
    uint32_t position;
    int xrating, drating;
    int xslot;  // X's slot; the defencemen take the six others of 11..17
    int winner;
  };
  const row rows[] = {
      {"right wing 30 - 8 over defence 60 - 50", RW, 30, 60, 11, 11},
      {"defence 63 - 50 over right wing 20 - 8", RW, 20, 63, 11, 12},
      {"equal, X earlier in the list", RW, 22, 64, 11, 11},
      {"equal, a defenceman earlier", RW, 22, 64, 17, 11},
      {"centre 30 - 20 against 60 - 50: the earlier", C, 30, 60, 17, 11},
      {"left wing 1 - 0 under defence 52 - 50", LW, 1, 52, 11, 12},
      {"left wing 64 over defence 64", LW, 64, 64, 17, 17},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    lineupfixture x;
    std::vector<slotspec> v;
    const uint32_t forwards[11] = {C, RW, LW, C, RW, LW, C, RW, LW, C, RW};
    for (int i = 0; i < 11; i++) v.push_back({i, forwards[i], true, 40});
    for (int i = 11; i < 18; i++)
      v.push_back(i == r.xslot ? slotspec{i, r.position, true, r.xrating} : slotspec{i, D, true, r.drating});
    v.push_back({37, G, true});
    v.push_back({38, G, true});
    teamrecord t = x.team(v, [&](teamrecorddesc &s) {
      // Line 1 is centre 0, right wing 1; lines 2-4 take 2..10 as left wing, centre, right wing.
      teamline(s, 13) = 0;
      teamline(s, 14) = 1;
      const int rest[9] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
      for (int k = 0; k < 9; k++) s.lines[size_t(3 + k)] = uint8_t(rest[k]);
      int pair = 0;
      for (int i = 11; i < 18; i++)
        if (i != r.xslot && pair < 6) s.lines[size_t(12 + pair++)] = uint8_t(i);
    });
    EXPECT_EQ(autolines(&t), 1);
    EXPECT_EQ(t.line(0), r.winner);
    EXPECT_EQ(linesvalid(&t), 1);
  }
}

TEST(Lines, SpecialUnitsTakeForwardsFirstThenDefencemen) {
  // With one rating for all and enough players of each position, every
  // place gets a player of the position it asks for.
  lineupfixture x;
  teamrecord t = x.team(eighteen());
  ASSERT_EQ(autolines(&t), 1);
  ASSERT_EQ(linesvalid(&t), 1);
  for (auto [n, p, place] : allplaces()) {
    uint32_t asks = lineunits[size_t(n - 1)].asks[size_t(p)];
    EXPECT_EQ(slotposition(t.slot(t.line(place))), asks) << "unit " << n << " place " << p;
  }
  // Units 9 and 10: three forwards, then two defencemen.
  for (int n : {9, 10}) {
    const lineunit &u = lineunits[size_t(n - 1)];
    EXPECT_EQ(std::vector<uint8_t>(u.asks.begin(), u.asks.end()), (std::vector<uint8_t>{LW, C, RW, D, D}));
  }
  // The lines take the earliest slots of their positions, line by line.
  EXPECT_EQ(t.line(0), 4);  // left wing
  EXPECT_EQ(t.line(1), 0);  // centre
  EXPECT_EQ(t.line(2), 8);  // right wing
  EXPECT_EQ(t.line(3), 5);
}

TEST(Lines, TheCheckNamesEveryWayALineUpCanBeWrong) {
  lineupfixture x;
  std::vector<slotspec> v = eighteen();
  v.push_back({20, C, false});
  v.push_back({39, G, false});
  teamrecord valid = x.team(v);
  ASSERT_EQ(autolines(&valid), 1);
  ASSERT_EQ(linesvalid(&valid), 1);
  struct row {
    const char *what;
    std::function<void(teamrecord &)> change;
    int32_t result;
  };
  auto dress = [](teamrecord &t, int slot, bool on) {
    t.setslot(slot, on ? t.slot(slot) | 1u << 14 : t.slot(slot) & ~(1u << 14));
  };
  const row rows[] = {
      {"as built", [](teamrecord &) {}, 1},
      {"an empty place", [](teamrecord &t) { t.setline(5, 255); }, 0},
      {"a slot out of range", [](teamrecord &t) { t.setline(30, 45); }, 0},
      {"a goalie in a skater place", [](teamrecord &t) { t.setline(5, 37); }, 0},
      {"a skater in goal", [](teamrecord &t) { t.setline(52, 0); }, 0},
      {"one goalie in both places", [](teamrecord &t) { t.setline(53, t.line(52)); }, 0},
      {"a nineteenth skater dressed", [&](teamrecord &t) { dress(t, 20, true); }, 0},
      {"a third goalie dressed", [&](teamrecord &t) { dress(t, 39, true); }, 0},
      {"a placed player undressed", [&](teamrecord &t) { dress(t, t.line(0), false); }, 0},
      {"a placed player unavailable", [](teamrecord &t) { t.setslot(t.line(40), t.slot(t.line(40)) | 3u << 15); }, 0},
      {"a status that only changes the rating", [](teamrecord &t) { t.setslot(t.line(0), t.slot(t.line(0)) | 4u << 15); }, 1},
      {"places 54-58 belong to no unit", [](teamrecord &t) {
         for (int p = 54; p < 59; p++) t.setline(p, 44);
       }, 1},
  };
  for (const row &r : rows) {
    teamrecord t = valid;
    r.change(t);
    EXPECT_EQ(linesvalid(&t), r.result) << r.what;
  }
  EXPECT_EQ(linesvalid(nullptr), 0);
}

TEST(Lines, HelpersClearCleanAndCount) {
  lineupfixture x;
  std::vector<slotspec> v = eighteen();
  v.push_back({20, C, true, 30, 2});  // dressed but unavailable
  teamrecord t = x.team(v, [](teamrecorddesc &s) {
    teamline(s, 12) = 20;  // unavailable
    teamline(s, 13) = 3;
    teamline(s, 30) = 3;
    teamline(s, 35) = 3;
    teamline(s, 40) = 50;
    teamline(s, 24) = 37;  // a goalie in a pair
    teamline(s, 64) = 38;
    teamline(s, 66) = 9;   // after the units: left alone
  });
  EXPECT_EQ(countdressedskaters(&t), 19);
  EXPECT_EQ(countdressedgoalies(&t), 2);
  EXPECT_EQ(forwardlinesvalid(&t), 0);
  std::array<uint8_t, 40> uses = groupuses(&t, 4);  // units 9 and 10
  EXPECT_EQ(uses[3], 2);
  EXPECT_EQ(groupuses(&t, 1)[20], 1);
  cleanlines(&t);
  EXPECT_EQ(t.line(0), 255);
  EXPECT_EQ(t.line(1), 3);
  EXPECT_EQ(t.line(18), 3);
  EXPECT_EQ(t.line(28), 255);
  EXPECT_EQ(t.line(12), 255);
  EXPECT_EQ(t.line(52), 38);
  EXPECT_EQ(t.line(54), 9);
  clearlines(&t);
  for (int n = 0; n < 59; n++) EXPECT_EQ(t.line(n), 255);
  EXPECT_EQ(countdressedskaters(&t), 0);
  EXPECT_EQ(countdressedgoalies(&t), 0);
}

TEST(Lines, SkatersOfIds1290To1402DrawOneRandomEach) {
  lineupfixture x;
  std::vector<slotspec> v;
  for (int i = 0; i < 20; i++) v.push_back({i, uint32_t(1 + i % 4), false, 40, 0, uint32_t(1280 + i)});
  v.push_back({37, G, false, 40, 0, 1300});
  v.push_back({38, G, false, 40, 0, 1301});
  teamrecord t = x.team(v);
  setcrand(777);
  EXPECT_EQ(autolines(&t), 1);
  uint32_t after = getcrand();
  setcrand(777);
  for (int i = 0; i < 10; i++) crand();  // ids 1290..1299; goalies draw nothing
  EXPECT_EQ(after, getcrand());
  EXPECT_EQ(linesvalid(&t), 1);
}
