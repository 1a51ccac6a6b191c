// The team comparison's figures: each row's counters and format, the
// percentages without shots or passes, the faceoff total of both teams and
// the 9-character bound of a figure.
#include "frontend/gmteam.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "data/gamestats.h"
#include "engine/gamedata.h"

namespace {

// Each test starts from zeroed counters, writes the ones it needs with set and reads a team's
// whole column back as strings with figures.
class teamfigures : public testing::Test {
 protected:
  void SetUp() override {
    saved = gamedata;
    gamedata.fill(0);
  }
  void TearDown() override { gamedata = saved; }
  // Team 0 picks the home block and any other value the away block; the cast lets a negative
  // counter be stored as its 16 bits.
  void set(int32_t team, int32_t at, int32_t v) {
    put16le(&gamedata[size_t(gd_stats + (team == 0 ? gs_homeevents : gs_awayevents) + at)], uint16_t(v));
  }
  std::vector<std::string> figures(int32_t team) {
    // The filler is not zero, so a figure left without its end byte would run on into the
    // characters behind it and show up in the comparison.
    buffer.fill('x');
    gmteamfigures(team, buffer.data());
    std::vector<std::string> out;
    for (int32_t i = 0; i < gmteamrows; i++) out.push_back(buffer.data() + gmteamfiguresize * i);
    return out;
  }
  std::array<uint8_t, gamedatasize> saved{};
  std::array<char, gmteambufsize> buffer{};
};

}  // namespace

TEST_F(teamfigures, EveryRowFromItsCounters) {
  // Away block: each counter its own value.
  const std::vector<std::pair<int32_t, int32_t>> away = {
      {te_goals, 3},           {te_shots, 9},          {te_ppgoals, 1},        {te_ppchances, 4},
      {te_ppseconds, 125},     {te_shgoals, 2},        {42, 5},                {40, 6},
      {36, 7},                 {34, 8},                {38, 11},               {46, 12},
      {44, 13},                {te_faceoffswon, 14},   {te_bodychecks, 15},    {te_penalties, 16},
      {te_penaltyseconds, 600}, {12, 17},              {te_passescompleted, 20}, {te_passes, 30},
      {te_attackseconds, 59},
  };
  // The away counters differ from one another, so a row that reads the wrong one shows a wrong
  // number.
  for (auto [at, v] : away) set(1, at, v);
  set(0, te_faceoffswon, 20);
  const std::vector<std::string> want = {"3",       "9",  "33.3", "1 / 4", "2:05",  "2",     "5 / 6",  "7 / 8",  "11",
                                         "12 / 13", "14 / 34", "15", "16",    "10:00", "17", "20 / 30", "66.6", "0:59"};
  // 3 goals in 9 shots give 33.3, and 20 of 30 passes give 66.6: the percentage is cut, not
  // rounded. The faceoff row reads 14 / 34 because the home side's 20 count into the total.
  EXPECT_EQ(figures(1), want);
  EXPECT_EQ(gmteamlabels, (std::array<int32_t, gmteamrows>{273, 76, 390, 391, 392, 394, 395, 570, 571, 399, 400, 569,
                                                           49, 97, 445, 304, 403, 572}));
}

TEST_F(teamfigures, NoShotsOrPassesShowZeroAndFaceoffsShareTheirTotal) {
  set(0, te_faceoffswon, 5);
  set(1, te_faceoffswon, 7);
  const std::vector<std::string> home = figures(0), awayfig = figures(1);
  // Both percentages would divide by zero here, and show "0.0" instead.
  EXPECT_EQ(home[2], "0.0");
  EXPECT_EQ(home[16], "0.0");
  EXPECT_EQ(home[10], "5 / 12");
  EXPECT_EQ(awayfig[10], "7 / 12");
  EXPECT_EQ(home[0], "0");
  EXPECT_EQ(home[4], "0:00");
}

TEST_F(teamfigures, FiguresStayWithinNineCharacters) {
  // The lowest 16-bit value goes into all 27 counters, offsets 0 to 52, to make the figures as
  // long as they can get.
  for (int32_t at = 0; at < 54; at += 2) set(0, at, -32768);
  set(1, te_faceoffswon, -32768);
  const std::vector<std::string> got = figures(0);
  for (int32_t i = 0; i < gmteamrows; i++) {
    EXPECT_LE(got[size_t(i)].size(), 9u) << i;
    // The tenth byte of each figure must be its end byte, even where the text was cut.
    EXPECT_EQ(buffer[size_t(gmteamfiguresize * i + 9)], 0) << i;
  }
  // The whole text would be "-32768 / -32768", 15 characters; the first nine end after the slash
  // and its space.
  EXPECT_EQ(got[3], "-32768 / ");
  // Counters below 1,000 fit whole.
  for (int32_t at = 0; at < 54; at += 2) set(0, at, 999);
  // Three digits, the three-character separator and three digits make exactly nine.
  EXPECT_EQ(figures(0)[15], "999 / 999");
  EXPECT_EQ(figures(0)[16], "100.0");
}
