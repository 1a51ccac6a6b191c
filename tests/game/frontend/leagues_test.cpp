// The leagues dialog's list: only the league files of the current kind, in
// the order found, with the user file's name and the file's date; a user
// file without its own league record is not listed; the selected user file
// stays selected.
#include "frontend/leagues.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/leaguecreate.h"
#include "data/texthelp.h"
#include "mem.h"
#include "frontfixture.h"
#include "screenfixture.h"

namespace {

struct leaguesfixture {
  leaguesfixture() {
    const uint8_t rules[8] = {};
    for (const auto &[name, kind] : std::vector<std::pair<const char *, int32_t>>{
             {"Season A", 4}, {"Cup", 5}, {"Season B", 4}, {"Tourney", 7}}) {
      const int32_t n = createleague(name, kind, kind == 4 ? 8 : 16, 0, 5, rules, 0);
      EXPECT_GE(n, 2) << name;
      numbers.push_back(n);
    }
    // A user file of our own without a league record.
    int32_t plain = 0;
    EXPECT_EQ(DBcreateuser("Plain", &plain), DB_OK);
  }
  ~leaguesfixture() {
    freeleagues();
    config.currentmode = 0;
  }
  screenfixture f;
  std::vector<int32_t> numbers;
};

}  // namespace

TEST(LeagueList, OnlyTheFilesOfTheKind) {
  leaguesfixture t;
  struct row {
    int32_t kind;
    std::vector<std::string> names;
  };
  const row rows[] = {{4, {"Season A", "Season B"}}, {5, {"Cup"}}, {7, {"Tourney"}}, {6, {}}};
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    config.currentmode = r.kind;
    DBselectuser(nullptr, t.numbers[1]);
    scanleagues();
    ASSERT_EQ(leagues.count, int32_t(r.names.size()));
    for (int32_t i = 0; i < leagues.count; i++) {
      const leagueentry &e = leagues.entries[leagues.index[i]];
      EXPECT_EQ(leagues.index[i], i);
      EXPECT_EQ(std::string(e.name.data()), r.names[size_t(i)]);
      EXPECT_EQ(e.kind, r.kind);
      EXPECT_GE(e.number, 2);
      EXPECT_EQ(e.year, today.tm_year + 1900);
      EXPECT_EQ(e.month, today.tm_mon + 1);
      EXPECT_EQ(e.day, today.tm_mday);
      EXPECT_EQ(e.days, datetodays(e.year, e.month, e.day));
    }
    // The file selected before is selected again.
    int32_t current = 0;
    DBcurrentname(&current);
    EXPECT_EQ(current, t.numbers[1]);
  }
}

TEST(LeagueList, RescanFreesTheOldBlocks) {
  leaguesfixture t;
  config.currentmode = 4;
  scanleagues();
  const int32_t blocks = countblocks("MODE");
  scanleagues();
  EXPECT_EQ(countblocks("MODE"), blocks);
  freeleagues();
  EXPECT_EQ(countblocks("MODE"), blocks - 2);
  EXPECT_EQ(leagues.count, 0);
}
