// Fuzz target: the roster import.  The input is the CD's common database
// file, from which the team records of key 7 and key 20 are imported into
// the loaded tables of a stock database.  Whatever it holds, the database is
// left as it was (headers, directories, current file, CD flag), records 49
// and 50 stay, a refused import changes no team, and the imported rosters
// then go through the other roster tools and the line-up builder without a
// read outside a table: every place the builder fills names a player of its
// kind, every scaled rating lies in 10..46, and unloading leaves no block.
#include <cstring>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dblines.h"
#include "data/dbroster.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "mem.h"
#include "stockdb.h"

namespace {

installtree *tree = nullptr;
stockdb *stock = nullptr;

std::vector<uint8_t> bytesof(const void *p, size_t size) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + size);
}

// Every place of the units names nothing or a slot of the place's kind.
bool kindsright(const teamrecord &t) {
  for (int32_t n = 1; n <= lineunitcount; n++) {
    const lineunit &u = lineunits[size_t(n - 1)];
    for (int32_t p = 0; p < u.places; p++) {
      uint8_t slot = t.byte(u.offset + p);
      if (slot == emptyplace) continue;
      if (slot >= DBteamslots) return false;
      uint32_t pos = slotposition(t.slot(slot));
      bool ok = n == goalieunit ? slot >= 37 && pos == lp_goalie : slot < 37 && pos >= lp_centre && pos <= lp_defence;
      if (!ok) return false;
    }
  }
  return true;
}

void importonce(int32_t key) {
  DBleaguetables &t = leaguetables;
  DBheader *headers = db.headers;
  DBchunk *chunks1 = db.chunks1;
  std::vector<uint8_t> directory = bytesof(db.chunks1, DBdirectorysize);
  std::vector<uint8_t> before = bytesof(t.teams, DBteamcount * sizeof(teamrecord));
  int32_t result = DBimportteams(key);
  fuzzcheck(db.headers == headers && db.chunks1 == chunks1 && db.filecount == DBmaxfiles && db.cdflag == 0 &&
            db.currentfile == 1 && bytesof(db.chunks1, DBdirectorysize) == directory);
  std::vector<uint8_t> after = bytesof(t.teams, DBteamcount * sizeof(teamrecord));
  if (result != DB_OK) {
    fuzzcheck(after == before);
    return;
  }
  fuzzcheck(std::equal(after.begin() + 49 * 256, after.end(), before.begin() + 49 * 256));
  DBassignplayers();
  DBrebuildslots();
  for (int32_t id = 0; id < DBteamcount; id++) {
    teamrecord &team = t.teams[id];
    DBsortroster(&team);
    autolines(&team);
    fuzzcheck(kindsright(team));
    fuzzcheck(countdressedskaters(&team) <= dressedskaters && countdressedgoalies(&team) <= dressedgoalies);
    // A line-up once valid is left alone.
    if (linesvalid(&team)) fuzzcheck(autolines(&team) == 0);
  }
  DBscaleteams(1);
  for (int32_t id = 0; id < DBteamcount; id++)
    for (int32_t c = 0; c < ratingcategories; c++) fuzzcheck(t.teams[id].rating(c) >= 10 && t.teams[id].rating(c) <= 46);
  // The figures read the roster's records one by one: two teams are enough.
  DBteamfigures(&t.teams[0], 0);
  DBteamfigures(&t.teams[30], 30);
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(32 << 20);
  tree = new installtree;
  stock = new stockdb(makestockdb(stockdbdesc{4, 20, 0, 11}));
  config.currentmode = 0;
  config.currentleague = 0;
  tree->database(0, stock->base);
  tree->database(1, stock->common);
}

std::vector<fuzzbytes> fuzzseeds() {
  return {builddbfile(stockcdcommon(*stock, 7, 51, 1)), builddbfile(stockcdcommon(*stock, 20, 49, 2)),
          builddbfile(stockcdcommon(*stock, 7, 50, 3))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 17)) return 0;
  tree->file("DB", dbfilename(1), fuzzbytes(data, data + size), true);
  int32_t blocks = blocksinuse();
  if (DBopen() == DB_OK && DBloadleague() == DB_OK) {
    importonce(DBK_teams);
    importonce(DBK_importteams);
  }
  DBunloadleague();
  DBclose();
  fuzzcheck(blocksinuse() == blocks);
  return 0;
}
