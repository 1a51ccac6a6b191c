// The leagues list's scan over 98 league files (user files 2 to 99, each
// with its 8,457-byte league record), against reading those key-12 chunks
// alone: selecting each user file and reading its chunk.  Goal: the scan at
// most twice the plain reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "benchfiles.h"
#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "frontend/leagues.h"
#include "mem.h"

#include "../tests/support/dbwriter.cpp"
#include "../tests/support/recordwriter.cpp"
#include "../tests/support/stockdb.cpp"

namespace {

// This must stay even: BM_scanleagues expects exactly half of these files to be listed. Files 2 to
// 99 hold 49 even and 49 odd numbers, and 98 / 2 is 49.
constexpr int32_t leaguefiles = 98;

// Construct this before DBopen, since the constructor sets up the memory, points the configuration
// at the game folder and writes the files that DBopen then finds there.
struct leaguesbench {
  benchfolder folder;
  leaguesbench() {
    initmem(64 << 20);
    snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "C:\\");
    config.currentmode = 4;
    std::filesystem::create_directories(folder.root / "DB");
    auto write = [&](int n, const dbfileplan &plan) {
      const std::vector<uint8_t> bytes = builddbfile(plan);
      std::ofstream(folder.root / "DB" / dbfilename(n), std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(0, dbfileplan{0, "Stock", {dbchunk(0, 3), dbchunk(7, 2)}});
    write(1, dbfileplan{1, "Common", {dbchunk(11, 1)}});
    for (int n = 2; n < 2 + leaguefiles; n++) {
      dbchunkplan league;
      league.key = 12;
      league.count = 1;
      league.recordsize = leaguestructsize;
      league.data.assign(leaguestructsize, 0);
      // Even file numbers get 4, the value also put in config.currentmode above, and odd ones get
      // 5, so a scan has to read each record to tell the two kinds apart.
      league.data[12] = uint8_t(n % 2 == 0 ? 4 : 5);  // seasons and playoffs
      write(n, dbfileplan{uint16_t(n), "League " + std::to_string(n), {league, dbchunk(11, 1, 2)}});
    }
  }
};

void BM_scanleagues(benchmark::State &state) {
  leaguesbench b;
  if (DBopen() != DB_OK) {
    state.SkipWithError("the database does not open");
    return;
  }
  for (auto _ : state) {
    scanleagues();
    benchmark::DoNotOptimize(leagues.count);
  }
  // Checked once, on the list the last scan left, so the check costs no measured time. It has to
  // come before freeleagues gives the list up.
  if (leagues.count != leaguefiles / 2) state.SkipWithError("not every season was listed");
  freeleagues();
  DBclose();
}
BENCHMARK(BM_scanleagues)->Unit(benchmark::kMicrosecond);

void BM_key12reads(benchmark::State &state) {
  leaguesbench b;
  if (DBopen() != DB_OK) {
    state.SkipWithError("the database does not open");
    return;
  }
  std::vector<uint8_t> league(leaguestructsize);
  for (auto _ : state) {
    // One iteration reads the same 98 files that one scan covers, so the two times compare
    // directly.
    for (int n = 2; n < 2 + leaguefiles; n++) {
      // The read below takes no file number, so each file has to be selected first.
      DBselectuser(nullptr, n);
      int32_t size = 0, count = 0;
      benchmark::DoNotOptimize(DBreadchunk(DBK_league, &size, &count, league.data(), leaguestructsize));
    }
  }
  DBclose();
}
BENCHMARK(BM_key12reads)->Unit(benchmark::kMicrosecond);

}  // namespace
