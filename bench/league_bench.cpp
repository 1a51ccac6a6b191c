// The league's compile and builders on a full stock database (51 teams,
// 1,503 players with statistics):
// - the season statistics compile of a match against 1,107 stored games,
//   against reading the chunks it takes in (keys 8, 9, 10, 16, 17);
// - the season schedule of a 26-team league, against writing that league's
//   new file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "benchfiles.h"
#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/gleanstats.h"
#include "data/league.h"
#include "data/schedule.h"
#include "engine/gamedata.h"
#include "mem.h"

// The database and record builders of the tests, compiled in here: the
// benchmarks link only the program's own libraries.
#include "../tests/support/dbwriter.cpp"
#include "../tests/support/recordwriter.cpp"
#include "../tests/support/resultwriter.cpp"
#include "../tests/support/stockdb.cpp"

namespace {

constexpr int storedgames = 1107;

struct leaguebench {
  benchfolder folder;
  stockdb stock = makestockdb(stockdbdesc{51, 27, 1403, 7});
  std::vector<uint8_t> block = std::vector<uint8_t>(gamedatasize, 0);

  leaguebench() {
    initmem(64 << 20);
    snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "C:\\");
    config.currentmode = 0;
    // A season of stored games among the clubs, every line filled from the
    // teams' rosters.
    std::vector<gameresultdesc> games(storedgames);
    for (int g = 0; g < storedgames; g++) {
      gameresultdesc &r = games[size_t(g)];
      r.home = uint8_t(g % 27);
      r.away = uint8_t((g % 27 + 1 + g / 27 % 26) % 27);
      r.date = uint16_t(36100 + g / 13);
      r.teamlines[0] = teamlinegoals(uint8_t(g % 3), uint8_t(g / 3 % 2), uint8_t(g / 7 % 3));
      r.teamlines[1] = teamlinegoals(uint8_t(g / 5 % 3), uint8_t(g % 2), 1);
      for (int side = 0; side < 2; side++) {
        int team = side == 0 ? r.home : r.away;
        for (int l = 0; l < 20; l++) {
          int id = stock.playerid(team, l < 18 ? l : 37 + (l - 18));
          r.ids[size_t(side)][size_t(l)] = id < 0 ? 0xFFFF : uint16_t(id);
        }
        for (int l = 0; l < 18; l++) {
          r.skaters[size_t(side)][size_t(l)].goals = uint8_t((g + l) % 5 == 0);
          r.skaters[size_t(side)][size_t(l)].assists = uint8_t((g + l) % 4 == 0);
        }
        r.goalies[size_t(side)][0].seconds = 3600;
        r.goalies[size_t(side)][0].shots = 30;
        r.goalies[size_t(side)][0].decision = 1;
      }
    }
    // Season figures of a real size: skater counters below 100, goalie
    // minutes up to 4,920 (82 full games), other goalie counters below 250.
    for (dbchunkplan &c : stock.common.chunks) {
      if (c.key != 8 && c.key != 9) continue;
      for (size_t r = 0; r < c.count; r++)
        for (size_t k = 4; k + 1 < c.recordsize && k < 68; k += 2) {
          size_t at = r * c.recordsize + k;
          uint16_t v = uint16_t((c.data[at] | c.data[at + 1] << 8) % (k == 6 ? 4921 : k < 36 ? 100 : 250));
          c.data[at] = uint8_t(v);
          c.data[at + 1] = uint8_t(v >> 8);
        }
    }
    stock.common.chunks.push_back(gameresultchunk(16, std::vector<gameresultdesc>(games.begin(), games.begin() + 600)));
    stock.common.chunks.push_back(gameresultchunk(17, std::vector<gameresultdesc>(games.begin() + 600, games.end())));
    std::filesystem::create_directories(folder.root / "DB");
    for (int n = 0; n < 2; n++) {
      std::vector<uint8_t> bytes = stockdbfile(stock, n);
      std::ofstream(folder.root / "DB" / dbfilename(n), std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Today's league match: team 0 against team 1, their first 20 players.
    block[gd_gamekind] = 4;
    block[gd_homeid] = 0;
    block[gd_awayid] = 1;
    put16le(block.data() + gd_date, 36140);
    for (int side = 0; side < 2; side++)
      for (int l = 0; l < 20; l++) {
        int id = stock.playerid(side, l < 18 ? l : 37 + (l - 18));
        uint8_t *line = block.data() + teamblock(side) + team_rosters + rosterentrysize * l;
        put32le(line, uint32_t(id < 0 ? 0 : id));
        line[4] = l < 18 ? 1 : 5;
      }
  }
};

void BM_gleanstats(benchmark::State &state) {
  leaguebench b;
  if (DBopen() != DB_OK || DBloadleague() != DB_OK) {
    state.SkipWithError("the database does not open");
    return;
  }
  uint32_t seed = getcrand();
  for (auto _ : state) {
    gleanstats(b.block.data());
    benchmark::DoNotOptimize(b.block.data());
  }
  setcrand(seed);
  DBunloadleague();
  DBclose();
}
BENCHMARK(BM_gleanstats)->Unit(benchmark::kMicrosecond);

void BM_gleaninputreads(benchmark::State &state) {
  leaguebench b;
  if (DBopen() != DB_OK || DBloadleague() != DB_OK) {
    state.SkipWithError("the database does not open");
    return;
  }
  for (auto _ : state) {
    for (int32_t key : {DBK_stats, DBK_careerstats, DBK_teamstats, DBK_results1, DBK_results2}) {
      int32_t size = 0, count = 0;
      void *chunk = DBgetchunk(key, &size, &count);
      benchmark::DoNotOptimize(chunk);
      DBfree(&chunk);
    }
  }
  DBunloadleague();
  DBclose();
}
BENCHMARK(BM_gleaninputreads)->Unit(benchmark::kMicrosecond);

// A 26-team season league and the stock schedule of every club pairing.
struct schedulebench : leaguebench {
  std::vector<uint8_t> record;
  std::vector<uint8_t> stockschedule;
  std::vector<uint8_t> games = std::vector<uint8_t>(size_t(schedulegamecount) * scheduleentrysize);
  schedulebench() {
    // The record as a new league has it: 26 teams in four divisions.
    record.assign(leaguestructsize, 0);
    put16le(&record[lg_flags], 4);
    record[lg_teamcount] = 26;
    for (int t = 0; t < 26; t++) record[size_t(lg_teamlist + t)] = uint8_t(t);
    record[lg_conferences] = 2;
    record[lg_divisions] = 4;
    const int sizes[6] = {7, 6, 0, 7, 6, 0};
    int position = 0;
    for (int v = 0; v < 6; v++) {
      record[size_t(lg_divisionsizes + v)] = uint8_t(sizes[v]);
      for (int k = 0; k < sizes[v]; k++) record[size_t(lg_divisionteams + 8 * v + k)] = uint8_t(position++);
    }
    // Every pairing of the clubs 0-26 once, three games a day.
    int n = 0;
    for (int a = 0; a < 27; a++)
      for (int c = a + 1; c < 27; c++, n++) {
        uint8_t entry[8] = {uint8_t(a), uint8_t(c), 0, 0, 0, 0, 0, 0};
        put16le(entry + 4, uint16_t(36100 + n / 3));
        stockschedule.insert(stockschedule.end(), entry, entry + 8);
      }
  }
};

void BM_seasonschedule26(benchmark::State &state) {
  schedulebench b;
  uint8_t *saved = leaguetables.league;
  leaguetables.league = b.record.data();
  uint32_t seed = getcrand();
  for (auto _ : state) {
    setcrand(1);
    int32_t n = leagueseasonschedule(b.stockschedule.data(), stockschedulecount, b.games.data(), schedulegamecount);
    benchmark::DoNotOptimize(n);
  }
  setcrand(seed);
  leaguetables.league = saved;
}
BENCHMARK(BM_seasonschedule26)->Unit(benchmark::kMicrosecond);

void BM_newleaguefile26(benchmark::State &state) {
  schedulebench b;
  if (DBopen() != DB_OK || DBloadleague() != DB_OK) {
    state.SkipWithError("the database does not open");
    return;
  }
  for (auto _ : state) {
    int32_t n = 0;
    if (DBnewleaguefile("Bench", &n, b.record.data()) != DB_OK) {
      state.SkipWithError("the league file is not written");
      break;
    }
    state.PauseTiming();
    DBdeleteuser(nullptr, n);
    state.ResumeTiming();
  }
  DBunloadleague();
  DBclose();
}
BENCHMARK(BM_newleaguefile26)->Unit(benchmark::kMicrosecond);

}  // namespace
