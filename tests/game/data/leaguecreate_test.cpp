// League creation: the new file's league record, its schedule or playoff
// games, the assertions, and the numbered names of saved copies.
#include "data/leaguecreate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/league.h"
#include "data/schedule.h"
#include "dbwriter.h"
#include "leaguewriter.h"
#include "stockfixture.h"

namespace {

// Creates leagues with createleague and saveleague, then reads the written databases back chunk by
// chunk and checks raw byte offsets. Cases that touch a database build their own createfixture,
// which supplies the stock schedule, a fixed random state and an open database; the number a call
// returns leads filechunk to the new file. The save test goes further: it changes the loaded
// leaguetables in place, keeps copies, saves, and compares the second file with those copies.
// These eight bytes are passed as the rules and must come back unchanged at the start of the
// league record.
const uint8_t rules[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// The stock schedule as the game's misc archive holds it: club games of the
// ids 0-26, each pairing once, on spread dates.
std::vector<uint8_t> stockschedule() {
  // Pairs with a below b number 27 * 26 / 2 = 351, so the loops run out exactly where the size
  // guard would stop them, and the dates run from 36100 to 36450.
  std::vector<scheduleentrydesc> games;
  uint16_t date = 36100;
  for (int a = 0; a < 27 && games.size() < 351; a++)
    for (int b = a + 1; b < 27 && games.size() < 351; b++) games.push_back({uint8_t(a), uint8_t(b), 0, 0, date++, 0, 0});
  return shortschedulebytes(games);
}

// savedrand is initialised before the constructor body runs, so it holds the random state from
// before setcrand(11), and the destructor puts that state back for later tests.
struct createfixture : stockfixture {
  uint32_t savedrand = getcrand();
  createfixture() {
    tree.archive("GUI", "MISC.VIV", {vivfile{"SHORTSCH.DAT", stockschedule()}});
    setcrand(11);
    EXPECT_EQ(DBopen(), DB_OK);
  }
  ~createfixture() { setcrand(savedrand); }
};

// n is the database number that createleague or saveleague returned. The keys used below are 7 for
// teams, 8 and 9 for statistics, 12 for the league record, 14 for the schedule and 15 for the
// playoff games.
std::vector<uint8_t> filechunk(createfixture &f, int32_t n, uint32_t key) { return f.chunkinfile(n, key); }

TEST(LeagueCreate, ASeasonFillsTheRecordAndItsSchedule) {
  struct seasoncase {
    int teams, choice, flag;
    uint16_t limit;
  };
  // Sizes 4 and 27 are the two ends of the range createleague accepts. The last column is the
  // value the record must hold at byte 8449, and a choice of -1 is stored as 255.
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
    // Compared whole, so bit 16, which the playoff leagues below must have set, has to be clear
    // for a season.
    EXPECT_EQ(get16le(&l[12]), 4 | 32 | 256);
    EXPECT_EQ(get16le(&l[18]), 7);
    EXPECT_EQ(l[20], c.teams);
    EXPECT_EQ(l[21], 255);
    EXPECT_EQ(l[22], 0);
    EXPECT_EQ(l[24], uint8_t(c.choice));
    EXPECT_EQ(l[25], 255);
    EXPECT_EQ(l[26], 255);
    // Bytes 57 to 88 are the 32 bracket slots, with 255 for an empty one.
    for (int s = 57; s < 89; s++) EXPECT_EQ(l[size_t(s)], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&l[8069])), "Test");
    EXPECT_EQ(get16le(&l[8449]), c.limit);
    // Every team in one division, every division within its bounds.
    std::vector<int> seen(27, 0);
    int total = 0;
    // Six division sizes stand at 8015 to 8020, followed by eight places per division: place 3 of
    // division 2 is at 8021 + 16 + 3 = 8040. The last place is 8068, just before the name.
    for (int d = 0; d < 6; d++) {
      ASSERT_LE(l[8015 + size_t(d)], 8);
      for (int k = 0; k < l[8015 + size_t(d)]; k++) {
        int position = l[8021 + 8 * size_t(d) + size_t(k)];
        // Fatal rather than an EXPECT, because position indexes seen on the next line.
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
    // The 16-bit value at 16 holds the games per team, so it has to agree with the count taken
    // from the entries.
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
    // Eight series of five fill entries 0 to 39, which makes entry 40 the first empty one.
    EXPECT_EQ(series[8 * 40], 255);
    EXPECT_NE(series[8 * 39], 255);
  }
  {
    createfixture f;
    int32_t n = createleague("Seeded", 7, 8, 0, 1, rules, 1);
    ASSERT_GE(n, 2);
    std::vector<uint8_t> l = filechunk(f, n, 12);
    // Bytes 73 to 80 are bracket slots 16 to 23 (57 + 16 = 73), read in pairs: 0 meets 2, 3 meets
    // 1, 4 meets 6 and 7 meets 5.
    EXPECT_EQ(std::vector<uint8_t>(l.begin() + 73, l.begin() + 81), (std::vector<uint8_t>{0, 2, 3, 1, 4, 6, 7, 5}));
    EXPECT_NE(get16le(&l[12]) & 16, 0);
    EXPECT_EQ(get16le(&l[8449]), 0);
  }
  {
    createfixture f;
    int32_t n = createleague("Groups", 7, 8, 0, 1, rules, 0);
    ASSERT_GE(n, 2);
    std::vector<uint8_t> s = filechunk(f, n, 14);
    // With the last argument 0 the eight teams get a round robin: two groups of four give 2 * 4 *
    // 3 = 24 games of 8 bytes.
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
  // Each case spoils one argument and leaves the others valid, so only the expression it names can
  // fail; 3 and 28 lie just outside the accepted sizes.
  for (const assertcase &c : cases) {
    createfixture f;
    fatalerror e = expectfatal([&] { createleague(c.name, 4, c.teams, 0, 7, c.rules, 0); });
    EXPECT_NE(e.message.find(std::string("Assertion failed: ") + c.expression + ", file ..\\leagguts"), std::string::npos)
        << e.message;
    EXPECT_EQ(e.file, "..\\leagguts");
  }
}

TEST(LeagueCreate, SavingALeagueWritesItAfreshUnderTheNextName) {
  createfixture f;
  int32_t n = createleague("Test", 4, 8, 0, 7, rules, 0);
  ASSERT_GE(n, 2);
  // The test writes into the first schedule entry below, so a missing or empty schedule has to end
  // it here.
  ASSERT_NE(leaguetables.schedule, nullptr);
  ASSERT_GT(leaguetables.schedulecount, 0);
  // A season under way: a user, a bracket, a played game, a current game.
  uint8_t *l = leaguetables.league;
  leaguesethuman(2);
  leaguesetusername(2, "Pat");
  l[lg_round] = l[lg_round2] = 2;
  leaguesetbracket(24, 3);
  leagueaddwin(24);
  l[lg_cleared + 7] = 9;
  l[lg_home] = 1, l[lg_away] = 2;
  uint8_t *first = leaguetables.schedule;
  first[se_homegoals] = 4, first[se_awaygoals] = 1, first[se_fresh] = 7;
  // Sets bits 15 to 17 of the first slot value, which a save must clear while leaving its other
  // bits alone.
  leaguetables.teams[0].setslot(0, leaguetables.teams[0].slot(0) | 7u << 15);
  // Copied before the save, so the comparisons do not depend on what saving does to the loaded
  // tables.
  std::vector<uint8_t> schedule(first, first + 8 * leaguetables.schedulecount);
  std::vector<uint8_t> teams(leaguetables.teams[0].b, leaguetables.teams[0].b + 256);

  int32_t m = saveleague(0);
  ASSERT_GE(m, 2);
  EXPECT_NE(m, n);
  std::vector<uint8_t> saved = filechunk(f, m, 12);
  ASSERT_EQ(saved.size(), 8457u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&saved[8069])), "Test");
  // Only the database name gets the number; the name inside the league record stays "Test".
  EXPECT_EQ(parsedbfile(f.tree.database(m)).name, "Test 2");
  EXPECT_EQ(saved[22], 0);
  EXPECT_EQ(saved[23], 0);
  for (int s = 57; s < 89; s++) EXPECT_EQ(saved[size_t(s)], 255) << s;
  for (int b = 89; b < 8001; b++) ASSERT_EQ(saved[size_t(b)], 0) << b;  // wins, the cleared bytes, the entries
  EXPECT_EQ(saved[8001], 0);
  EXPECT_EQ(saved[8002], 0);
  EXPECT_EQ(saved[20], 8);  // the rest of the league is kept
  // The schedule without results, the playoff games empty, the slot values gone.
  std::vector<uint8_t> s = filechunk(f, m, 14);
  ASSERT_EQ(s.size(), schedule.size());
  for (size_t i = 0; i < s.size(); i += 8) {
    EXPECT_EQ(s[i + 2], 255);
    EXPECT_EQ(s[i + 3], 255);
    EXPECT_EQ(s[i + 6], 0);
    EXPECT_EQ(get16le(&s[i + 4]), get16le(&schedule[i + 4]));
    EXPECT_EQ(s[i], schedule[i]);
  }
  std::vector<uint8_t> series = filechunk(f, m, 15);
  for (size_t i = 0; i < series.size(); i += 8) EXPECT_EQ(series[i], 255);
  std::vector<uint8_t> t = filechunk(f, m, 7);
  ASSERT_GE(t.size(), 256u);
  EXPECT_EQ(get32le(&t[96]), get32le(&teams[96]) & ~(7u << 15));
  // Fresh statistics and empty result lists, as a new league file has them.
  std::vector<uint8_t> stats = filechunk(f, m, 8);
  EXPECT_EQ(stats.size(), 1503u * 68);
  EXPECT_TRUE(std::all_of(stats.begin(), stats.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(filechunk(f, m, 9).size(), 1503u * 76);
  // The sum is 2 only if both lists exist and are empty: a missing one leaves 1, a filled one adds
  // 100.
  int lists = 0;
  for (const dbchunkplan &c : parsedbfile(f.tree.database(m)).chunks)
    if (c.key == 16 || c.key == 17) lists += c.count == 0 ? 1 : 100;
  EXPECT_EQ(lists, 2);
  // Without a loaded league nothing is written.
  DBunloadleague();
  EXPECT_EQ(saveleague(0), -1);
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
  // Eight bytes hold seven characters and the terminator. " 2" takes two, leaving five for the
  // name: "Long" and its space, hence the double space.
  leaguenewname(small, sizeof small, "Long League");
  EXPECT_STREQ(small, "Long  2");
}

}  // namespace
