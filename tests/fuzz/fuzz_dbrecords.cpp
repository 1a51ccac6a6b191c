// Fuzz target: the database records.  The input is a list of chunks, each
// [key selector, 32-bit record count, 16-bit length, bytes], that replace
// chunks 1, 2, 4, 5, 7, 13, 16 or 17 of a stock database (the stock players
// and attributes in the base file, the rest in a league file, which is made
// current).  Whatever they hold, the league load, the full player tables, the
// roster reads, the ratings, the statistics and the box score of every game
// result stay inside their tables, and unloading leaves no block behind.  The
// whole input is also read as a saved-game header.
#include <cstring>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbrate.h"
#include "data/dbrecords.h"
#include "data/dbstats.h"
#include "data/texthelp.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "mem.h"
#include "stockdb.h"

namespace {

installtree *tree = nullptr;
stockdb *stock = nullptr;

constexpr uint32_t fuzzedkeys[8] = {1, 2, 4, 5, 7, 13, 16, 17};

// The league file: the common file's league chunks, two result lists.
dbfileplan leaguefile() {
  dbfileplan plan{2, "Fuzz League", {}};
  for (uint32_t key : {4u, 5u, 6u, 7u, 8u, 9u, 10u, 13u, 14u, 15u, 18u, 19u}) plan.chunks.push_back(stock->chunk(key));
  plan.chunks.push_back(dbchunk(12, 1, 3));
  plan.chunks.push_back(dbchunk(16, 3, 4));
  plan.chunks.push_back(dbchunk(17, 0, 5));
  return plan;
}

void appendchunk(fuzzbytes &out, uint8_t selector, uint32_t count, const std::vector<uint8_t> &data) {
  out.push_back(selector);
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(count >> (8 * i)));
  size_t length = data.size() > 0xFFFF ? 0xFFFF : data.size();
  out.push_back(uint8_t(length));
  out.push_back(uint8_t(length >> 8));
  out.insert(out.end(), data.begin(), data.begin() + long(length));
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(32 << 20);
  tree = new installtree;
  stock = new stockdb(makestockdb(stockdbdesc{4, 20, 0, 9}));
  config.currentmode = 0;
  config.currentleague = 0;
  tree->database(1, stock->common);  // never changed
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  dbfileplan league = leaguefile();
  for (int s = 0; s < 8; s++) {
    uint32_t key = fuzzedkeys[s];
    const dbchunkplan *c = nullptr;
    for (const dbchunkplan &k : key <= 2 ? stock->base.chunks : league.chunks)
      if (k.key == key) c = &k;
    fuzzbytes seed;
    if (c != nullptr) appendchunk(seed, uint8_t(s), c->count, c->data);
    seeds.push_back(seed);
  }
  // A game result with filled lines and a saved-game header.
  gameresultdesc g;
  g.home = 1;
  g.away = 2;
  g.stars = {0, 18, 38};
  for (int side = 0; side < 2; side++)
    for (int i = 0; i < 20; i++) g.ids[size_t(side)][size_t(i)] = uint16_t(stock->playerid(side + 1, i < 18 ? i : 19 + i));
  g.goalies[0][0] = goalielinedesc{3600, 25, 1, 1, 3, 0, 1, 0, 0};
  fuzzbytes game;
  appendchunk(game, 6, 1, gameresultbytes(g));
  seeds.push_back(game);
  seeds.push_back(saveheaderbytes(saveheaderdesc{}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 18)) return 0;
  dbfileplan base = stock->base;
  dbfileplan league = leaguefile();
  for (size_t at = 0; at + 7 <= size;) {
    uint32_t key = fuzzedkeys[data[at] % 8];
    uint32_t count = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]) << 16 |
                     uint32_t(data[at + 4]) << 24;
    size_t length = size_t(data[at + 5]) | size_t(data[at + 6]) << 8;
    at += 7;
    if (length > size - at) length = size - at;
    dbfileplan &file = key <= 2 ? base : league;
    for (dbchunkplan &c : file.chunks)
      if (c.key == key) {
        c.count = count;
        c.data.assign(data + at, data + at + length);
      }
    at += length;
  }
  tree->database(0, base);
  tree->database(2, league);

  int32_t before = blocksinuse();
  if (DBopen() == DB_OK && DBselectuser(nullptr, 2) == DB_OK) {
    DBloadleague();
    DBrateteams();
    static uint8_t cells[40 * 76];
    // Each roster read opens the file once a slot: a few teams are enough.
    if (leaguetables.teams != nullptr)
      for (int32_t t = 0; t < 3; t++)
        for (int32_t type : {1, 9}) DBgetrosterrecords(type, &leaguetables.teams[t], cells);
    DBloadstats();
    for (int32_t key : {DBK_results1, DBK_results2}) {
      int32_t bytes = 0, count = 0;
      void *results = DBgetchunk(key, &bytes, &count);
      const uint8_t *r = static_cast<const uint8_t *>(results);
      for (int32_t i = 0; results != nullptr && (i + 1) * int32_t(sizeof(gameresult)) <= bytes; i++) {
        gameresult g;
        memcpy(&g, r + i * sizeof(gameresult), sizeof g);
        DBaddboxscore(&g, i & 1);
      }
      DBfree(&results);
    }
    DBfreestats();
    DBunloadleague();
  }
  DBclose();
  fuzzcheck(blocksinuse() == before);

  // The input as a saved-game file.
  writebytes(tree->host(".", "FUZZ.GAM"), fuzzbytes(data, data + size));
  uint8_t header[48];
  uint32_t magic = readsaveheader("C:\\FUZZ.GAM", header);
  fuzzcheck(magic == 0 || (size >= 48 && get16le(header + 4) == 519));
  return 0;
}
