// The league load (every table, the full player and attribute tables among
// them) on a full stock database of 51 teams and 1,503 players, against a
// plain open, seek, read and close of the same chunk bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "benchfiles.h"
#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "mem.h"
#include "plat/files.h"

// The stock database builder of the tests, compiled in here: the benchmarks
// link only the program's own libraries.
#include "../tests/support/dbwriter.cpp"
#include "../tests/support/recordwriter.cpp"
#include "../tests/support/stockdb.cpp"

namespace {

struct leaguebench {
  benchfolder folder;
  stockdb stock = makestockdb(stockdbdesc{51, 27, 1403, 7});
  struct span {
    int file;
    uint32_t offset, size;
  };
  std::vector<span> spans;  // the chunks a league load reads, where they lie

  leaguebench() {
    initmem(64 << 20);
    snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "C:\\");
    config.currentmode = 0;
    std::filesystem::create_directories(folder.root / "DB");
    for (int n = 0; n < 2; n++) {
      std::vector<uint8_t> bytes = stockdbfile(stock, n);
      std::ofstream(folder.root / "DB" / dbfilename(n), std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
      dbparsed p = parsedbfile(bytes);
      for (const dbchunkplan &c : p.chunks)
        if (c.key != 3 && c.key != 6 && c.key != 8 && c.key != 9 && c.key != 10 && c.key != 11)
          spans.push_back({n, uint32_t(c.offsetfield), uint32_t(c.data.size())});
    }
  }
};

void BM_DBloadleague(benchmark::State &state) {
  leaguebench b;
  if (DBopen() != DB_OK) {
    state.SkipWithError("the database does not open");
    return;
  }
  for (auto _ : state) {
    DBunloadleague();
    if (DBloadleague() != DB_OK || leaguetables.players == nullptr || leaguetables.airecs == nullptr) {
      state.SkipWithError("the league does not load");
      break;
    }
    benchmark::DoNotOptimize(leaguetables.players);
  }
  DBunloadleague();
  DBclose();
}
BENCHMARK(BM_DBloadleague)->Unit(benchmark::kMicrosecond);

void BM_plainchunkreads(benchmark::State &state) {
  leaguebench b;
  std::vector<uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    for (const leaguebench::span &s : b.spans) {
      char path[64];
      snprintf(path, sizeof path, "C:\\DB\\%s", dbfilename(s.file).c_str());
      plat::file f = plat::fileopen(path, plat::accessread, plat::shareread, plat::filecreation::openexisting, 0);
      uint32_t got = 0;
      plat::fileseek(f, s.offset);
      plat::fileread(f, buffer.data(), s.size, &got);
      plat::fileclose(f);
      benchmark::DoNotOptimize(got);
    }
  }
}
BENCHMARK(BM_plainchunkreads)->Unit(benchmark::kMicrosecond);

}  // namespace
