// Overtime in a playoff game of the league kinds: the league record's
// playoff phase decides, the game data's mode byte only without a record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bytes.h"
#include "data/dbleague.h"
#include "data/league.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "matchharness.h"

TEST(PlayoffOvertime, TheLeagueRecordsPhaseDecides) {
  struct row {
    bool record;
    uint16_t flags;
    uint8_t modebyte;
    int32_t length;
  };
  const row rows[] = {
      {true, lk_playoffs | lf_playoffs, 0, 1200},  // the record's playoff phase
      {true, lk_season, 2, 300},                   // a season game: the mode byte is not read
      {false, 0, 2, 1200},                         // no record: the mode byte
      {false, 0, 1, 300},
  };
  std::vector<uint8_t> league(leaguestructsize, 0);
  uint8_t *kept = leaguetables.league;
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.record << " " << r.flags << " " << int(r.modebyte));
    gamedataplan plan;
    plan.gamekind = 4;
    plan.options = 2;
    std::vector<uint8_t> block = buildgamedata(plan);
    memcpy(gamedata.data(), block.data(), block.size());
    gamedata[gd_modebyte] = r.modebyte;
    put16le(&league[size_t(lg_flags)], r.flags);
    leaguetables.league = r.record ? league.data() : nullptr;
    mstate = matchstate{};
    mstate.period = 3;
    mstate.periodlengths = {300, 300, 1200, 300};
    EXPECT_EQ(periodlength(), r.length);
  }
  leaguetables.league = kept;
  mstate = matchstate{};
}
