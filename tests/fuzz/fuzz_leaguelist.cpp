// Fuzz target: the leagues list over arbitrary league records in user
// database files.  Byte 0 gives the number of user files (1 to 4) and byte 1
// the league kind asked for; the rest is cut into the files' key-12 chunks
// (any length, any bytes) and their names.  Whatever the records hold, the
// list names only user files of the kind, with bounded names and a valid
// order; the dialog's list holds each of them once, sorted by either
// column; nothing leaves a memory block behind.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "dbwriter.h"
#include "frontend/leagues.h"
#include "frontend/menu.h"
#include "frontend/stattable.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "mem.h"

namespace {

installtree *tree = nullptr;

dbfileplan basefile() { return dbfileplan{0, "Stock", {dbchunk(0, 3), dbchunk(7, 2)}}; }
dbfileplan commonfile() { return dbfileplan{1, "Common", {dbchunk(11, 1), dbchunk(12, 1)}}; }

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(16 << 20);
  tree = new installtree;
  config.currentmode = 0;
  config.currentleague = 0;
}

std::vector<fuzzbytes> fuzzseeds() {
  fuzzbytes seed = {2, 4};
  for (int32_t i = 0; i < 2; i++) {
    std::vector<uint8_t> league(leaguestructsize, 0);
    league[12] = uint8_t(4 + i);
    seed.push_back(uint8_t(leaguestructsize & 0xFF));
    seed.push_back(uint8_t(leaguestructsize >> 8));
    seed.insert(seed.end(), league.begin(), league.end());
  }
  return {seed};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > (1 << 17)) return 0;
  const int32_t files = 1 + data[0] % 4;
  tree->database(0, basefile());
  tree->database(1, commonfile());
  size_t at = 2;
  for (int32_t n = 0; n < files; n++) {
    // Two bytes of length, then that many bytes of the chunk (as far as the
    // input goes); the chunk's first bytes also give the file's name.
    size_t length = 0;
    if (at + 2 <= size) length = size_t(data[at]) | size_t(data[at + 1]) << 8;
    at = std::min(at + 2, size);
    length = std::min(length, size - at);
    dbchunkplan chunk;
    chunk.key = 12;
    chunk.count = 1;
    chunk.recordsize = leaguestructsize;
    chunk.data.assign(data + at, data + at + length);
    at += length;
    std::string name(reinterpret_cast<const char *>(chunk.data.data()), std::min<size_t>(chunk.data.size(), 40));
    name = name.substr(0, name.find('\0'));
    tree->database(2 + n, dbfileplan{uint16_t(2 + n), name, {chunk}});
  }
  config.currentmode = data[1] % 8;
  const int32_t before = blocksinuse();
  if (DBopen() == DB_OK) {
    scanleagues();
    fuzzcheck(leagues.count >= 0 && leagues.count <= files);
    for (int32_t i = 0; i < leagues.count; i++) {
      fuzzcheck(leagues.index[i] >= 0 && leagues.index[i] < leagues.count);
      const leagueentry &e = leagues.entries[leagues.index[i]];
      fuzzcheck(e.number >= 2 && e.number < 2 + files);
      fuzzcheck(e.kind == config.currentmode);
      fuzzcheck(memchr(e.name.data(), 0, e.name.size()) != nullptr);
    }
    // The dialog's list over them, sorted by either column: still every
    // entry once.
    FEcontrol *list = allocwidgets(1, defaultmemtype);
    if (list != nullptr) {
      buildleaguelist(list);
      if (list->children != nullptr) {
        fuzzcheck(stattableof(list).rowcount == leagues.count);
        for (int32_t column : {1, 0}) {
          statsort(list, column);
          statrefresh(list);
          uint32_t seen = 0;
          for (int32_t i = 0; i < leagues.count; i++) seen |= 1u << leagues.index[i];
          fuzzcheck(seen == (leagues.count == 0 ? 0u : (1u << leagues.count) - 1));
        }
      }
      freecontrols(list, 1);
    }
    freeleagues();
    DBclose();
  }
  DBclose();
  std::error_code ignored;
  for (int32_t n = 0; n < 4; n++) std::filesystem::remove(tree->host("DB", dbfilename(2 + n)), ignored);
  fuzzcheck(blocksinuse() == before);
  return 0;
}
