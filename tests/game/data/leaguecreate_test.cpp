// League creation: the new file's league record, its schedule or playoff
// games, the assertions, and the numbered names of saved copies.
#include "data/leaguecreate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/league.h"
#include "data/schedule.h"
#include "leaguewriter.h"
#include "stockfixture.h"

namespace {

const uint8_t rules[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// The stock schedule as the game's misc archive holds it: club games of the
// ids 0-26, each pairing once, on spread dates.
std::vector<uint8_t> stockschedule() {
  std::vector<scheduleentrydesc> games;
  uint16_t date = 36100;
  for (int a = 0; a < 27 && games.size() < 351; a++)
    for (int b = a + 1; b < 27 && games.size() < 351; b++) games.push_back({uint8_t(a), uint8_t(b), 0, 0, date++, 0, 0});
  return shortschedulebytes(games);
}

struct createfixture : stockfixture {
  uint32_t savedrand = getcrand();
  createfixture() {
    tree.archive("GUI", "MISC.VIV", {vivfile{"SHORTSCH.DAT", stockschedule()}});
    setcrand(11);
    EXPECT_EQ(DBopen(), DB_OK);
  }
  ~createfixture() { setcrand(savedrand); }
};

std::vector<uint8_t> filechunk(createfixture &f, int32_t n, uint32_t key) { return f.chunkinfile(n, key); }

TEST(LeagueCreate, ASeasonFillsTheRecordAndItsSchedule) {
  struct seasoncase {
    int teams, choice, flag;
    uint16_t limit;
  };
  const seasoncase cases[] = {{4, 0, 0, 65535}, {7, 3, 1, 65535}, {8, -1, 0, 65535}, {8, 2, 0, 36223},
                              {20, 2, 1, 36183}, {27, 1, 0, 36223}};
  for (const seasoncase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.teams << " teams");
    createfixture f;
    int32_t n = createleague("Test", 4, c.teams, c.choice, 7, rules, c.flag);
    ASSERT_GE(n, 2);
    int32_t current = -1;
    DBcurrentname(&current);
    EXPECT_EQ(current, n);
    std::vector<uint8_t> l = filechunk(f, n, 12);
    ASSERT_EQ(l.size(), 8457u);
    EXPECT_EQ(std::vector<uint8_t>(l.begin(), l.begin() + 8), std::vector<uint8_t>(rules, rules + 8));
    EXPECT_LT(get32le(&l[8]), 16764924u);
    EXPECT_EQ(get16le(&l[12]), 4 | 32 | 256);
    EXPECT_EQ(get16le(&l[18]), 7);
    EXPECT_EQ(l[20], c.teams);
    EXPECT_EQ(l[21], 255);
    EXPECT_EQ(l[22], 0);
    EXPECT_EQ(l[24], uint8_t(c.choice));
    EXPECT_EQ(l[25], 255);
    EXPECT_EQ(l[26], 255);
    for (int s = 57; s < 89; s++) EXPECT_EQ(l[size_t(s)], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&l[8069])), "Test");
    EXPECT_EQ(get16le(&l[8449]), c.limit);
    // Every team in one division, every division within its bounds.
    std::vector<int> seen(27, 0);
    int total = 0;
    for (int d = 0; d < 6; d++) {
      ASSERT_LE(l[8015 + size_t(d)], 8);
      for (int k = 0; k < l[8015 + size_t(d)]; k++) {
        int position = l[8021 + 8 * size_t(d) + size_t(k)];
        ASSERT_LT(position, c.teams);
        seen[size_t(position)]++;
        total++;
      }
    }
    EXPECT_EQ(total, c.teams);
    for (int p = 0; p < c.teams; p++) EXPECT_EQ(seen[size_t(p)], 1) << p;
    // The schedule: every game between two league positions, the counts even.
    std::vector<uint8_t> s = filechunk(f, n, 14);
    std::vector<int> games(size_t(c.teams), 0);
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
      ASSERT_LT(s[i], c.teams);
      ASSERT_LT(s[i + 1], c.teams);
      games[s[i]]++;
      games[s[i + 1]]++;
    }
    for (int p = 0; p < c.teams; p++) EXPECT_EQ(games[size_t(p)], games[0]) << p;
    EXPECT_EQ(get16le(&l[16]), games[0]);
    // The loaded record is the file's, every entry without a human user.
    ASSERT_NE(leaguetables.league, nullptr);
    EXPECT_FALSE(leaguehuman(0));
  }
}

TEST(LeagueCreate, PlayoffsAndTournamentsStartTheirBracket) {
  {
    createfixture f;
    int32_t n = createleague("Cup", 5, 16, 0, 5, rules, 0);
    ASSERT_GE(n, 2);
    std::vector<uint8_t> l = filechunk(f, n, 12);
    EXPECT_EQ(l[20], 16);
    EXPECT_NE(get16le(&l[12]) & 16, 0);
    EXPECT_EQ(l[8013], 2);
    std::vector<uint8_t> series = filechunk(f, n, 15);
    ASSERT_EQ(series.size(), 105u * 8);
    // Eight series of five games from 22 April 1999.
    EXPECT_EQ(series[0], l[57]);
    EXPECT_EQ(series[1], l[58]);
    EXPECT_EQ(get16le(&series[4]), 36271);
    EXPECT_EQ(series[8 * 40], 255);
    EXPECT_NE(series[8 * 39], 255);
  }
  {
    createfixture f;
    int32_t n = createleague("Seeded", 7, 8, 0, 1, rules, 1);
    ASSERT_GE(n, 2);
    std::vector<uint8_t> l = filechunk(f, n, 12);
    EXPECT_EQ(std::vector<uint8_t>(l.begin() + 73, l.begin() + 81), (std::vector<uint8_t>{0, 2, 3, 1, 4, 6, 7, 5}));
    EXPECT_NE(get16le(&l[12]) & 16, 0);
    EXPECT_EQ(get16le(&l[8449]), 0);
  }
  {
    createfixture f;
    int32_t n = createleague("Groups", 7, 8, 0, 1, rules, 0);
    ASSERT_GE(n, 2);
    std::vector<uint8_t> s = filechunk(f, n, 14);
    EXPECT_EQ(s.size(), 24u * 8);
    EXPECT_EQ(get16le(&s[4]), 36201);
  }
}

TEST(LeagueCreate, AssertionsNameTheExpressionAndTheSource) {
  struct assertcase {
    const char *name;
    int teams;
    const uint8_t *rules;
    const char *expression;
  };
  const assertcase cases[] = {
      {nullptr, 8, rules, "name"},
      {"A", 3, rules, "(numteams > 3) && (numteams < 28)"},
      {"A", 28, rules, "(numteams > 3) && (numteams < 28)"},
      {"A", 8, nullptr, "rules"},
  };
  for (const assertcase &c : cases) {
    createfixture f;
    fatalerror e = expectfatal([&] { createleague(c.name, 4, c.teams, 0, 7, c.rules, 0); });
    EXPECT_NE(e.message.find(std::string("Assertion failed: ") + c.expression + ", file ..\\leagguts"), std::string::npos)
        << e.message;
    EXPECT_EQ(e.file, "..\\leagguts");
  }
}

TEST(LeagueCreate, NewNamesCountOnFromTheLastNumber) {
  struct namecase {
    const char *name, *next;
  };
  const namecase cases[] = {
      {"Test", "Test 2"}, {"Test 2", "Test 3"}, {"My League", "My League 2"}, {"Cup 19", "Cup 20"},
      {"Cup 9x", "Cup 9x 2"}, {"Trailing ", "Trailing  2"}, {"", " 2"},
  };
  for (const namecase &c : cases) {
    char out[64];
    leaguenewname(out, sizeof out, c.name);
    EXPECT_STREQ(out, c.next) << c.name;
  }
  // A name too long for the output keeps its number.
  char small[8];
  leaguenewname(small, sizeof small, "Long League");
  EXPECT_STREQ(small, "Long  2");
}

}  // namespace
