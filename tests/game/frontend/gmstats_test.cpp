// The game summaries: the lines each summary kind makes of the game-summary
// log, the period headers and their empty-period detail, the assist and
// penalty texts, the elapsed times of regulation and overtime periods, the
// names a bad roster index leaves out, and the bounds of the 256-line block.
#include "frontend/gmstats.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/dbleague.h"
#include "data/gamestats.h"
#include "data/league.h"
#include "engine/gamedata.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "golden.h"
#include "summarywriter.h"
#include "textwriter.h"

namespace {

// Texts "t<n>", with a few of them replaced.
void loadpagetexts(const std::map<int32_t, std::string> &own) {
  std::vector<std::string> t;
  for (int32_t n = 0; n < 900; n++) {
    auto it = own.find(n);
    t.push_back(it != own.end() ? it->second : "t" + std::to_string(n));
  }
  ASSERT_EQ(settextfile(0, memoryblock(buildtexts(t), "texts"), "GAMETEXT"), 0);
}

struct line {
  std::string team, main, detail, time;
};

class summaries : public testing::Test {
 protected:
  void SetUp() override {
    saved = gamedata;
    savedleague = leaguetables.league;
    leaguetables.league = nullptr;
    gamedata.fill(0);
    drawingmemory(1 << 20);
    loadpagetexts({{133, "%s Summary"}});
    memcpy(&gamedata[gd_hometeam + team_texts + 28], "HOM", 4);
    memcpy(&gamedata[gd_awayteam + team_texts + 28], "AWY", 4);
    for (int32_t side = 0; side < 2; side++)
      for (int32_t slot = 0; slot < 20; slot++)
        writerosterplayer(gamedata.data(), side, slot, "F",
                          std::string(side == 0 ? "Home" : "Away") + std::to_string(slot));
  }
  void TearDown() override {
    freetexts(0);
    gamedata = saved;
    leaguetables.league = savedleague;
  }
  std::vector<line> lines(int32_t kind, const std::vector<summaryentrybytes> &entries) {
    writesummary(gamedata.data(), entries);
    block.assign(gmsummaryblocksize, 'x');
    const int32_t n = gmsummarylines(kind, block.data());
    std::vector<line> out;
    for (int32_t i = 0; i < n; i++) {
      const char *l = block.data() + gmsummarylinesize * i;
      out.push_back({l + gmsl_team, l + gmsl_main, l + gmsl_detail, l + gmsl_time});
    }
    return out;
  }
  std::array<uint8_t, gamedatasize> saved{};
  uint8_t *savedleague = nullptr;
  std::vector<char> block;
};

}  // namespace

TEST_F(summaries, GoalsListPeriodByPeriodWithTheirAssistsAndFlags) {
  const std::vector<line> got = lines(gmsummarygoals, {
      summaryperiod(0),
      summarygoal(0, 200, 0, 3, 5, 7, 1),      // power play, two assists
      summarypenalty(0, 150, 1, 2, 0x45),      // not on the scoring page
      summarygoal(0, 10, 1, 4, 6, 255, 4 | 2), // short-handed into an empty net, one assist
      summaryperiod(0, 1),
      summaryperiod(1),                        // a period without goals
      summaryperiod(1, 1),
      summaryperiod(2),
      summarygoal(2, 299, 0, 9),               // unassisted
  });
  const std::vector<line> want = {
      {"", "t129 Summary", "", ""},
      {"HOM", "Home3 t456", "(Home5, Home7)", "1:40"},
      {"AWY", "Away4 t457t455", "(Away6)", "4:50"},
      {"", "t130 Summary", "t141", ""},
      {"", "t131 Summary", "", ""},
      {"HOM", "Home9 ", "t140", "0:01"},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].team, want[i].team);
    EXPECT_EQ(got[i].main, want[i].main);
    EXPECT_EQ(got[i].detail, want[i].detail);
    EXPECT_EQ(got[i].time, want[i].time);
  }
}

TEST_F(summaries, PenaltiesShowTheirInfractionAndMinutesOr464) {
  const std::vector<line> got = lines(gmsummarypenalties, {
      summaryperiod(0),
      summarygoal(0, 200, 0, 3),
      summarypenalty(0, 150, 1, 2, 0x45),  // infraction 5 + 1, minutes 460 + 2
      summarypenalty(0, 100, 0, 8, 0x80),  // exactly 0x80
      summarypenalty(0, 90, 0, 8, 0x9F),   // 0x80 with an infraction is no 464
      summaryperiod(1),
  });
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].detail, "");
  EXPECT_EQ(got[1].team, "AWY");
  EXPECT_EQ(got[1].main, "Away2 ");
  EXPECT_EQ(got[1].detail, "t6 (t462)");
  EXPECT_EQ(got[1].time, "2:30");
  EXPECT_EQ(got[2].detail, "t464");
  EXPECT_EQ(got[3].detail, "t32 (t464)");
  EXPECT_EQ(got[4].main, "t130 Summary");
  EXPECT_EQ(got[4].detail, "t754");
}

TEST_F(summaries, PeriodHeadersByPeriodAndKind) {
  struct row {
    int32_t period;
    int32_t kind;
    const char *header;  // null: no header line
  };
  const row rows[] = {
      {0, gmsummarygoals, "t129 Summary"},  {2, gmsummarygoals, "t131 Summary"},
      {3, gmsummarygoals, "t155 t132"},     {4, gmsummarypenalties, "t156 t132"},
      {255, gmsummarygoals, "t508"},        {255, gmsummarypenalties, nullptr},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.period);
    const std::vector<line> got = lines(r.kind, {summaryperiod(r.period)});
    if (r.header == nullptr) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].main, r.header);
    EXPECT_EQ(got[0].detail, r.kind == gmsummarygoals ? "t141" : "t754");
  }
  // A penalty of the shootout still shows, without its header.
  const std::vector<line> shootout = lines(gmsummarypenalties, {summaryperiod(255), summarypenalty(255, 0, 0, 1, 3)});
  ASSERT_EQ(shootout.size(), 1u);
  EXPECT_EQ(shootout[0].main, "Home1 ");
}

TEST_F(summaries, PeriodNameTextIsFormattedOnlyWithOneString) {
  // A header text carrying more than its one string is shown as it stands.
  loadpagetexts({{133, "%s %s %n"}});
  const std::vector<line> got = lines(gmsummarygoals, {summaryperiod(1)});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].main, "%s %s %n");
}

TEST_F(summaries, BadRosterIndexesAndUnknownEntriesShowNothing) {
  const std::vector<line> got = lines(gmsummarygoals, {
      summaryraw({0, 0, 0, 0, 0, 0, 0, 0}),          // an unused slot
      summaryraw({1, 2, 0, 0x10, 1, 3, 4, 5}),       // no known kind
      summaryperiod(0, 7),                            // a marker that opens nothing
      summarygoal(0, 100, 1, 255, 20, 255),           // an own goal: no scorer; an assistant past the roster
      summarygoal(0, 100, 3, 2),                      // the team byte's low bit picks the team
  });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].main, " ");
  EXPECT_EQ(got[0].detail, "()");
  EXPECT_EQ(got[1].team, "AWY");
  EXPECT_EQ(got[1].main, "Away2 ");
}

TEST_F(summaries, ElapsedTimesCountOvertimeAsFiveMinutesUnlessPlayoff) {
  struct row {
    uint32_t options;
    int32_t kind;
    uint8_t modebyte;
    int32_t period;
    int32_t left;
    const char *shown;
  };
  const row rows[] = {
      {0, gk_exhibition, 0, 0, 0, "5:00"},   {1, gk_exhibition, 0, 1, 540, "1:00"},
      {2, gk_exhibition, 0, 2, 0, "20:00"},  {3, gk_exhibition, 0, 0, 0, "20:00"},  // no fourth length: the longest
      {1, gk_exhibition, 0, 3, 240, "1:00"}, {1, 4, 1, 3, 240, "1:00"},             // league season game
      {1, 4, 2, 3, 240, "6:00"},             {1, 8, 3, 4, 0, "10:00"},              // playoff games
      {1, gk_exhibition, 2, 3, 240, "1:00"}, {0, gk_exhibition, 0, 0, 400, "0:00"}, // no negative time
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.shown) + " period " + std::to_string(r.period));
    gdput32(gd_options, r.options);
    gamedata[gd_gamekind] = uint8_t(r.kind);
    gamedata[gd_modebyte] = r.modebyte;
    const std::vector<line> got = lines(gmsummarygoals, {summarygoal(r.period, r.left, 0, 1)});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].time, r.shown);
  }
}

TEST_F(summaries, LeagueRecordDecidesPlayoffOvertime) {
  std::vector<uint8_t> record(8457, 0);
  leaguetables.league = record.data();
  gdput32(gd_options, 1);
  gamedata[gd_gamekind] = 5;
  gamedata[gd_modebyte] = 3;  // the record, not the mode byte, decides
  EXPECT_EQ(lines(gmsummarygoals, {summarygoal(3, 240, 0, 1)})[0].time, "1:00");
  put16le(&record[lg_flags], lf_playoffs);
  EXPECT_EQ(lines(gmsummarygoals, {summarygoal(3, 240, 0, 1)})[0].time, "6:00");
  leaguetables.league = nullptr;
}

TEST_F(summaries, FieldsStayWithinTheirBytes) {
  // The longest names and texts are cut to their fields.
  loadpagetexts({{140, std::string(80, 'u')}, {456, std::string(60, 'p')}, {464, std::string(70, 'q')}});
  memcpy(&gamedata[gd_hometeam + team_texts + 28], "ABCDEFG", 7);  // no end byte in its 7
  for (int32_t i = 0; i < 16; i++) gamedata[size_t(gd_hometeam + team_rosters + rosterentrysize * 4 + 24 + i)] = 'S';
  const std::vector<line> got =
      lines(gmsummarygoals, {summarygoal(0, 0, 0, 4, 255, 255, 1), summarygoal(0, 0, 0, 4, 4, 4)});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].team, "ABCDEF");
  EXPECT_EQ(got[0].main, std::string(16, 'S') + " " + std::string(41 - 17, 'p'));
  EXPECT_EQ(got[0].detail, std::string(41, 'u'));
  EXPECT_EQ(got[1].detail, "(" + std::string(16, 'S') + ", " + std::string(16, 'S') + ")");
  for (int32_t i = 0; i < 2; i++) {
    const char *l = block.data() + gmsummarylinesize * i;
    EXPECT_EQ(l[gmsl_team + gmsl_teamsize - 1], 0);
    EXPECT_EQ(l[gmsl_main + gmsl_mainsize - 1], 0);
    EXPECT_EQ(l[gmsl_detail + gmsl_detailsize - 1], 0);
    EXPECT_EQ(l[gmsl_time + gmsl_timesize - 1], 0);
  }
}

TEST_F(summaries, TwoHundredFiftySixLinesFillTheBlock) {
  std::vector<summaryentrybytes> entries = {summaryperiod(0)};
  for (int32_t i = 0; i < 255; i++) entries.push_back(summarygoal(0, i, i & 1, i % 20));
  const std::vector<line> got = lines(gmsummarygoals, entries);
  ASSERT_EQ(got.size(), 256u);
  EXPECT_EQ(got[255].team, "HOM");
  EXPECT_EQ(got[255].main, "Home14 ");
  EXPECT_EQ(got[255].time, "0:46");
  // The block's last byte is the last line's time end.
  EXPECT_EQ(block[size_t(gmsummaryblocksize - 1)], 0);
  EXPECT_EQ(block.size(), size_t(0x6300));
}
