// The player statistics tables: each column's text of a player's figures,
// the order its comparator gives (figures, then surname and first name), a
// skater without shots, the goalies' average and the goalie table's pairs.
#include "frontend/gmtables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "data/gamestats.h"
#include "engine/gamedata.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "golden.h"
#include "summarywriter.h"
#include "textwriter.h"

namespace {

// The fixture gives each test zeroed game data and 900 texts that carry their own number, so a
// cell reading "t292" proves which text was fetched. A test first builds its rows into data with
// gmskaterrows or gmgoalierows, then reads them through cell and sorted.
class tables : public testing::Test {
 protected:
  void SetUp() override {
    // gamedata is a global, so its whole content is kept here and put back by TearDown; otherwise
    // one test's figures would leak into the next.
    saved = gamedata;
    gamedata.fill(0);
    drawingmemory(1 << 20);
    std::vector<std::string> t;
    for (int32_t n = 0; n < 900; n++) t.push_back("t" + std::to_string(n));
    ASSERT_EQ(settextfile(0, memoryblock(buildtexts(t), "texts"), "GAMETEXT"), 0);
  }
  void TearDown() override {
    freetexts(0);
    gamedata = saved;
  }
  // The pointer leads into gamedata itself, so a write through it shows in the next cell or sorted
  // call without building the rows again.
  uint8_t *line(int32_t side, int32_t slot) { return &gamedata[size_t(statline(side, slot))]; }
  intptr_t user() { return reinterpret_cast<intptr_t>(&data); }
  std::string cell(const gmcolumn &c, int32_t row) {
    // The start text tells a formatter that wrote nothing from one that wrote an empty string; the
    // checks of rows outside the table look for it.
    char text[gametabletext] = "unset";
    c.format(user(), row, text, sizeof text, 0);
    return text;
  }
  // The rows in the order a column's comparator gives.
  std::vector<int32_t> sorted(const gmcolumn &c) {
    std::vector<int32_t> order;
    for (int32_t i = 0; i < data.rows; i++) order.push_back(i);
    // std::sort does not keep equal rows in their order, so the tests give the compared rows
    // different names to fix the outcome.
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return c.compare(user(), a, b) < 0; });
    return order;
  }
  std::array<uint8_t, gamedatasize> saved{};
  gmtabledata data{};
};

// Looks a column up by its header's text number, which keeps the tests free of the column order; a
// number no column has throws and fails the test.
const gmcolumn &skater(int32_t header) {
  for (const gmcolumn &c : gmskatercolumns)
    if (c.header == header) return c;
  throw std::logic_error("no such skater column");
}
const gmcolumn &goalie(int32_t header) {
  for (const gmcolumn &c : gmgoaliecolumns)
    if (c.header == header) return c;
  throw std::logic_error("no such goalie column");
}

}  // namespace

TEST_F(tables, SkaterColumnsShowTheLineFigures) {
  // Side 1, slot 2, with number 17 and position kind 3, which the table shows as text 292.
  writerosterplayer(gamedata.data(), 1, 2, "Jari", "Kurri", 17, 3);
  uint8_t *l = line(1, 2);
  // 725 seconds are 12 x 60 + 5, shown as "12:05".
  put16le(l + pl_icetime, 725);
  l[pl_goals] = 1;
  l[pl_assists] = 2;
  l[pl_pim] = 4;
  // Stored as the byte 253, which the column has to read as signed to show "-3".
  l[pl_plusminus] = uint8_t(-3);
  l[pl_ppgoals] = 5;
  l[pl_shgoals] = 6;
  l[pl_shots] = 3;
  // The counter is the low ten bits: 517 lies below 1024, and the mask sets the 22 bits above it.
  put32le(l + pl_checks, 0xFFFFFC00u | 517);  // the bits above the counter are not counted
  gmskaterrows(&data, 1);
  // The skaters are slots 0 to 17 of a side; slots 18 and 19 belong to the goalie table.
  ASSERT_EQ(data.rows, 18);
  const std::vector<std::pair<int32_t, std::string>> want = {
      {366, "17"}, {365, "t292"}, {53, "1"},    {54, "2"},   {55, "3"},   {56, "-3"},    {271, "5"},
      {272, "6"},  {59, "3"},     {471, "33.3"}, {57, "4"},  {584, "517"}, {482, "12:05"},
  };
  // The loop indexes the columns by want's length, so the sizes must agree first. Two figures are
  // derived: column 55 adds 1 goal and 2 assists, and 471 is 1 goal in 3 shots.
  ASSERT_EQ(want.size(), gmskatercolumns.size());
  for (size_t j = 0; j < want.size(); j++) {
    SCOPED_TRACE(want[j].first);
    EXPECT_EQ(gmskatercolumns[j].header, want[j].first);
    EXPECT_EQ(cell(gmskatercolumns[j], 2), want[j].second);
  }
  EXPECT_EQ(gmnamecolumn.header, 367);
  EXPECT_EQ(cell(gmnamecolumn, 2), "J. Kurri");
}

TEST_F(tables, PlusMinusAndPositionTexts) {
  const struct {
    int8_t plusminus;
    const char *shown;
  } rows[] = {{0, "t801"}, {2, "+2"}, {-1, "-1"}, {127, "+127"}, {-128, "-128"}};
  // Zero has a text of its own and gains carry a plus sign; 127 and -128 are the ends of the
  // signed byte.
  gmskaterrows(&data, 0);
  for (const auto &r : rows) {
    line(0, 0)[pl_plusminus] = uint8_t(r.plusminus);
    EXPECT_EQ(cell(skater(56), 0), r.shown);
  }
  const char *positions[8] = {"t115", "t290", "t291", "t292", "t293", "t294", "", ""};
  for (int32_t kind = 0; kind < 8; kind++) {
    // The five upper bits are set as well, so kind 3 is stored as 0xFB and must still show text
    // 292. Kinds 6 and 7 have no text and leave the cell empty.
    gamedata[size_t(gd_hometeam + team_rosters + 4)] = uint8_t(0xF8 | kind);  // the low three bits
    EXPECT_EQ(cell(skater(365), 0), positions[kind]) << kind;
  }
}

TEST_F(tables, NameWithoutFirstNameAndRowsOutsideTheTable) {
  writerosterplayer(gamedata.data(), 0, 0, "", "Solo");
  gmskaterrows(&data, 0);
  EXPECT_EQ(cell(gmnamecolumn, 0), "Solo");
  // A row the table does not have writes nothing and compares equal.
  EXPECT_EQ(cell(skater(53), 18), "unset");
  EXPECT_EQ(cell(gmnamecolumn, -1), "unset");
  EXPECT_EQ(skater(53).compare(user(), 0, 25), 0);
}

TEST_F(tables, SkaterWithoutShotsShowsZeroAndSortsBelowScorers) {
  writerosterplayer(gamedata.data(), 0, 0, "A", "Aaa");
  writerosterplayer(gamedata.data(), 0, 1, "B", "Bbb");
  writerosterplayer(gamedata.data(), 0, 2, "C", "Ccc");
  line(0, 1)[pl_goals] = 1;
  line(0, 1)[pl_shots] = 8;
  line(0, 2)[pl_goals] = 2;  // goals without a shot counted leave no percentage
  gmskaterrows(&data, 0);
  // Cut to the three named players after the build, because gmskaterrows sets rows to 18 itself.
  data.rows = 3;
  EXPECT_EQ(cell(skater(471), 0), "0.0");
  EXPECT_EQ(cell(skater(471), 1), "12.5");
  EXPECT_EQ(cell(skater(471), 2), "0.0");
  // Row 1 leads with 1 goal in 8 shots, 12.5; the two at zero follow by surname, so row 2's two
  // goals give it no advantage.
  EXPECT_EQ(sorted(skater(471)), (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(tables, EqualFiguresGoBySurnameThenFirstName) {
  writerosterplayer(gamedata.data(), 0, 0, "Teemu", "Selanne");
  writerosterplayer(gamedata.data(), 0, 1, "Saku", "Koivu");
  writerosterplayer(gamedata.data(), 0, 2, "Mikko", "Koivu");
  writerosterplayer(gamedata.data(), 0, 3, "Esa", "Tikkanen", 9);
  writerosterplayer(gamedata.data(), 0, 4, "Ville", "Peltonen", 9);
  line(0, 3)[pl_goals] = 2;
  gmskaterrows(&data, 0);
  data.rows = 5;
  // Goals descending: Tikkanen first, the rest by name.
  EXPECT_EQ(sorted(skater(53)), (std::vector<int32_t>{3, 2, 1, 4, 0}));
  // Numbers ascending: the 0s by name, then the two 9s by name.
  EXPECT_EQ(sorted(skater(366)), (std::vector<int32_t>{2, 1, 0, 4, 3}));
  // The two Koivus share a surname, so Mikko in row 2 comes before Saku in row 1.
  EXPECT_EQ(sorted(gmnamecolumn), (std::vector<int32_t>{2, 1, 4, 0, 3}));
  // The position order puts kind 3 before kind 2.
  gamedata[size_t(gd_hometeam + team_rosters + rosterentrysize * 0 + 4)] = 2;
  gamedata[size_t(gd_hometeam + team_rosters + rosterentrysize * 1 + 4)] = 3;
  gamedata[size_t(gd_hometeam + team_rosters + rosterentrysize * 2 + 4)] = 6;  // no kind: last
  gamedata[size_t(gd_hometeam + team_rosters + rosterentrysize * 3 + 4)] = 5;
  gamedata[size_t(gd_hometeam + team_rosters + rosterentrysize * 4 + 4)] = 1;
  // By kind the order is 1, 3, 2, 5 and then the unknown 6, which is rows 4, 1, 0, 3, 2.
  EXPECT_EQ(sorted(skater(365)), (std::vector<int32_t>{4, 1, 0, 3, 2}));
}

TEST_F(tables, GoalieRowsAndTheirFigures) {
  gdput32(gd_options, 0);  // 5-minute periods
  gmgoalierows(&data);
  ASSERT_EQ(data.rows, 4);
  EXPECT_EQ(data.factor, 1500);
  // The away goalies take rows 0 and 1 and the home goalies rows 2 and 3, so the home goalie in
  // slot 18 written below is row 2.
  EXPECT_EQ((std::array<int32_t, 4>{data.side[0], data.side[1], data.side[2], data.side[3]}),
            (std::array<int32_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ((std::array<int32_t, 4>{data.slot[0], data.slot[1], data.slot[2], data.slot[3]}),
            (std::array<int32_t, 4>{18, 19, 18, 19}));
  writerosterplayer(gamedata.data(), 0, 18, "Dominik", "Hasek", 39, 5);
  uint8_t *l = line(0, 18);
  put16le(l + pl_icetime, 900);  // a full game of three 5-minute periods
  put16le(l + pl_shotsfaced, 30);
  l[pl_goaliegoals] = 1;
  l[pl_goalieassists] = 2;
  l[pl_goalsagainst] = 2;
  l[pl_engoalsagainst] = 1;
  l[pl_goaliepim] = 4;
  const std::vector<std::pair<int32_t, std::string>> want = {
      {366, "39"}, {365, "t294"}, {60, "30"}, {484, "28"}, {485, "93.3"}, {52, "2"},
      {108, "2.00"}, {483, "1"},  {53, "1"},  {54, "2"},   {57, "4"},     {482, "15:00"},
  };
  // Saves are 30 shots less 2 goals, 28, and 28 of 30 is 93.3 percent. The one goal in
  // pl_engoalsagainst has its own column and is not added to the 2 against.
  ASSERT_EQ(want.size(), gmgoaliecolumns.size());
  for (size_t j = 0; j < want.size(); j++) {
    SCOPED_TRACE(want[j].first);
    EXPECT_EQ(gmgoaliecolumns[j].header, want[j].first);
    EXPECT_EQ(cell(gmgoaliecolumns[j], 2), want[j].second);
  }
  // The same two goals in a full game of 20-minute periods.
  gdput32(gd_options, 2);
  // The rows are built again because data carries a factor that depends on the period length
  // chosen in the options.
  gmgoalierows(&data);
  put16le(l + pl_icetime, 3600);
  EXPECT_EQ(cell(goalie(108), 2), "2.00");
  // Half of the 3600-second game with the same two goals doubles the average.
  put16le(l + pl_icetime, 1800);
  EXPECT_EQ(cell(goalie(108), 2), "4.00");
  // No ice time, no shots; more goals than shots.
  EXPECT_EQ(cell(goalie(108), 0), "0.00");
  EXPECT_EQ(cell(goalie(485), 0), "0.0");
  put16le(l + pl_shotsfaced, 1);
  // Nothing is held at zero: 1 shot less 2 goals is -1 save, and -1 of 1 is -100 percent.
  EXPECT_EQ(cell(goalie(484), 2), "-1");
  EXPECT_EQ(cell(goalie(485), 2), "-100.0");
}

TEST_F(tables, GoalieSortKeepsTheAwayPairAboveTheHomePair) {
  gmgoalierows(&data);
  const char *names[4] = {"Dd", "Cc", "Bb", "Aa"};
  for (int32_t row = 0; row < 4; row++) {
    // The names run against the row order, so a sort by name alone would put the home goalies
    // first.
    writerosterplayer(gamedata.data(), data.side[size_t(row)], data.slot[size_t(row)], "X", names[row], 40 - row);
    uint8_t *l = line(data.side[size_t(row)], data.slot[size_t(row)]);
    put16le(l + pl_icetime, uint16_t(100 * (row + 1)));
    put16le(l + pl_shotsfaced, uint16_t(10 * (row + 1)));
    l[pl_goalsagainst] = uint8_t(row);
  }
  for (const gmcolumn &c : gmgoaliecolumns) {
    SCOPED_TRACE(c.header);
    const std::vector<int32_t> order = sorted(c);
    // Rows 0 and 1 must fill the first two places in each column, whichever way that column sorts.
    EXPECT_LT(std::max(order[0], order[1]), 2);
    EXPECT_GE(std::min(order[2], order[3]), 2);
  }
  // Within a pair the figures decide: the home pair by shots against.
  EXPECT_EQ(sorted(goalie(60)), (std::vector<int32_t>{1, 0, 3, 2}));
  // "Aa" in row 3 is the lowest name of all, yet it only leads the home pair.
  EXPECT_EQ(sorted(gmnamecolumn), (std::vector<int32_t>{1, 0, 3, 2}));
}
