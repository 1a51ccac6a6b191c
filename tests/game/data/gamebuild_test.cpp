// The match statistics area of the game-data block: clearing it before play.
#include <gtest/gtest.h>

#include <vector>

#include "data/gamestats.h"
#include "data/stats.h"

namespace {

TEST(GameStats, ClearingZeroesTheAreaAndMarksEachFirstGoalie) {
  struct clearcase {
    int homegoalie, awaygoalie;
  };
  const clearcase cases[] = {{18, 19}, {0, 0}, {19, 7}, {20, 18}, {255, 19}, {3, 21}};
  for (const clearcase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.homegoalie << ", " << c.awaygoalie);
    std::vector<uint8_t> block(gamedatasize, 0xA5);
    block[gd_hometeam + team_lines + 52] = uint8_t(c.homegoalie);
    block[gd_awayteam + team_lines + 52] = uint8_t(c.awaygoalie);
    EXPECT_EQ(DBcleargamestats(block.data()), block.data());
    std::vector<uint8_t> expect(gs_size, 0);
    if (c.homegoalie < 20) {
      expect[size_t(gs_homelines + 13 * c.homegoalie + 8)] = 1;
      expect[size_t(gs_homelines + 13 * c.homegoalie + 9)] = 1;
    }
    if (c.awaygoalie < 20) {
      expect[size_t(gs_awaylines + 13 * c.awaygoalie + 8)] = 1;
      expect[size_t(gs_awaylines + 13 * c.awaygoalie + 9)] = 1;
    }
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 3203, block.begin() + 3203 + 6376), expect);
    // The set-up before the area and the glean area after it are left alone.
    EXPECT_EQ(block[3202], 0xA5);
    EXPECT_EQ(block[3203 + 6376], 0xA5);
  }
  EXPECT_EQ(DBcleargamestats(nullptr), nullptr);
}

}  // namespace
