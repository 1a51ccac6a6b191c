// Team ratings: the raw categories from the players' attributes and the
// normalisation across the used teams.
#include "data/dbrate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/dbfile.h"
#include "data/dbleague.h"
#include "recordwriter.h"
#include "stockfixture.h"

namespace {

// An attribute table of 1,503 records in which player id p has every
// attribute index at value v(p) (so shared fields agree).
std::vector<airecord> attributes(const std::vector<std::pair<uint32_t, uint32_t>> &values) {
  std::vector<airecord> table(1503);
  memset(table.data(), 0, table.size() * sizeof(airecord));
  for (auto [id, v] : values) {
    aidesc s;
    for (int n = 0; n < 40; n++) s.set(n, v);
    recordbytes b = aibytes(s);
    memcpy(&table[id], b.data(), 24);
  }
  return table;
}

teamrecord team(const teamrecorddesc &s) {
  teamrecord t;
  recordbytes b = teamrecordbytes(s);
  memcpy(&t, b.data(), sizeof t);
  return t;
}

// A team whose slot i holds player first + i, dressed.
teamrecorddesc roster(uint32_t first, int skaters) {
  teamrecorddesc s;
  for (int i = 0; i < skaters; i++) {
    slotworddesc w;
    w.player = first + uint32_t(i);
    w.position = 1;
    w.dressed = true;
    s.slots[size_t(i)] = slotword(w);
  }
  return s;
}

}  // namespace

TEST(Ratings, RawCategoriesFollowTheirFormulas) {
  // One skater of attribute value 1 everywhere in slot 0, named in the
  // doubled positions and twice in the units; a goalie of value 2 in slot 37.
  std::vector<airecord> ai = attributes({{100, 1}, {101, 2}});
  teamrecorddesc s = roster(100, 1);
  slotworddesc g;
  g.player = 101;
  g.position = 5;
  s.slots[37] = slotword(g);  // not dressed: the goalie places do not ask
  teamline(s, 24) = 0;
  teamline(s, 30) = 0;
  teamline(s, 35) = 0;
  teamline(s, 64) = 37;
  teamline(s, 65) = 37;
  std::array<uint32_t, 5> raw = rawteamratings(team(s), ai.data(), 1503);
  EXPECT_EQ(raw[0], 1u + 2 + 4 + 4 + 4 + 2 + 1 + 4);
  EXPECT_EQ(raw[1], 1u + 2 * (2 + 1 + 2));
  EXPECT_EQ(raw[2], 1u + 3);
  EXPECT_EQ(raw[3], 1u + 3 * 2 + 2);
  EXPECT_EQ(raw[4], 1u + 2 * (1 + 2 + 2 + 2 + 2 + 1));  // named twice: counted twice

  // Not dressed, empty goalie places, line bytes 40-254, ids not loaded: nothing.
  teamrecorddesc e = roster(100, 1);
  e.slots[0] &= ~(1u << 14);
  teamline(e, 64) = 255;
  teamline(e, 65) = 40;
  teamline(e, 30) = 200;
  EXPECT_EQ(rawteamratings(team(e), ai.data(), 1503), (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
  teamrecorddesc far = roster(1503 + 40, 1);  // an 11-bit id past the players
  teamline(far, 30) = 0;
  EXPECT_EQ(rawteamratings(team(far), ai.data(), 1503), (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
  // A stock id at or above the loaded stock count (here 50 stock records).
  teamrecorddesc unloaded = roster(100, 1);
  EXPECT_EQ(rawteamratings(team(unloaded), ai.data(), 150), (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(rawteamratings(team(unloaded), nullptr, 0), (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
  // Zero attributes: categories 0, 1, 2 and 4 are exactly 1.
  std::vector<airecord> zero = attributes({});
  raw = rawteamratings(team(s), zero.data(), 1503);
  EXPECT_EQ(raw, (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
}

TEST(Ratings, UsedTeamsAreNormalisedAcrossTheLeague) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  ASSERT_NE(t.teams, nullptr);
  // Three used teams of 18 skaters each with values 10, 20, 40; one team
  // unused with set ratings that must stay.
  std::vector<airecord> ai = [] {
    std::vector<std::pair<uint32_t, uint32_t>> v;
    for (uint32_t i = 0; i < 18; i++) {
      v.push_back({i, 10});
      v.push_back({20 + i, 20});
      v.push_back({40 + i, 40});
    }
    return attributes(v);
  }();
  memcpy(t.airecs, ai.data(), 1503 * sizeof(airecord));
  t.aicount = 1503;
  for (int id = 0; id < 51; id++) t.teams[id].setused(false);
  const uint32_t firsts[3] = {0, 20, 40};
  for (int k = 0; k < 3; k++) {
    teamrecorddesc s = roster(firsts[k], 18);
    for (int n = 0; n < 6; n++) teamline(s, 24 + n) = uint8_t(n);
    for (int n = 0; n < 10; n++) teamline(s, 30 + n) = uint8_t(n);
    t.teams[10 + k] = team(s);
  }
  t.teams[5].setrating(2, 33);
  t.teams[5].setrawoverall(444);
  std::vector<uint8_t> unused(t.teams[5].b, t.teams[5].b + 256);
  DBrateteams();
  for (int c = 0; c < 5; c++) {
    SCOPED_TRACE(c);
    if (c == 3) continue;  // no goalies: all equal
    EXPECT_EQ(t.teams[10].rating(c), 0);
    EXPECT_EQ(t.teams[12].rating(c), 100);
    uint32_t lo = t.teams[10].rawrating(c), mid = t.teams[11].rawrating(c), hi = t.teams[12].rawrating(c);
    EXPECT_EQ(t.teams[11].rating(c), (mid - lo) * 100 / (hi - lo));
  }
  for (int k = 0; k < 3; k++) EXPECT_EQ(t.teams[10 + k].rating(3), 100);  // max equal to min
  EXPECT_EQ(t.teams[10].rawoverall(), 1 + 0 + 0 + 0 + 100 + 0);
  EXPECT_EQ(t.teams[12].rawoverall(), 1 + 500);
  EXPECT_EQ(t.teams[10].overall(), 0);
  EXPECT_EQ(t.teams[12].overall(), 100);
  EXPECT_EQ(std::vector<uint8_t>(t.teams[5].b, t.teams[5].b + 256), unused);

  // One used team: 100 everywhere.
  t.teams[10].setused(false);
  t.teams[11].setused(false);
  DBrateteams();
  for (int c = 0; c < 5; c++) EXPECT_EQ(t.teams[12].rating(c), 100);
  EXPECT_EQ(t.teams[12].overall(), 100);
  // No team records loaded: nothing happens.
  DBunloadleague();
  DBrateteams();
}
