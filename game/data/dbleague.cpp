// The league tables in memory: load, flush and unload, the full player and
// attribute tables, and the creation of a league file.
#include "data/dbleague.h"

#include <algorithm>
#include <cstring>

#include "data/dbfile.h"
#include "engine/gamemem.h"
#include "mem.h"

DBleaguetables leaguetables = {nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 0,
                               nullptr, 0,       nullptr, 0, nullptr, nullptr, -1};

namespace {

constexpr int32_t teamrecordbytes = DBteamcount * static_cast<int32_t>(sizeof(teamrecord));  // 13,056
constexpr int32_t slotblockbytes = 2 * static_cast<int32_t>(sizeof(slotblock));             // 800

void *reserve(const char *name, int32_t size) {
  void *block = reservegamemem(name, size, defaultmemtype);
  if (block != nullptr) memset(block, 0, static_cast<size_t>(size));
  return block;
}

template <typename T>
void release(T *&block) {
  if (block != nullptr) purgememadr(block);
  block = nullptr;
}

// A table of a fixed size: the key's chunk read into a cleared block of that
// size.  A chunk larger than the table is not read (it would not fit), a
// shorter one leaves the rest zero; null when the key is missing.
template <typename T>
T *readfixed(int32_t key, int32_t size) {
  void *block = reserve("DB records", size);
  if (block == nullptr) return nullptr;
  int32_t got = 0, count = 0;
  if (DBreadchunk(key, &got, &count, block, size) == nullptr) {
    release(block);
    return nullptr;
  }
  return static_cast<T *>(block);
}

// A table of 8-byte entries read whole; its count is never more than the
// chunk's bytes hold.
uint8_t *readentries(int32_t key, int32_t *count) {
  int32_t size = 0;
  void *block = DBgetchunk(key, &size, count);
  *count = std::min(*count, size / scheduleentrysize);
  return static_cast<uint8_t *>(block);
}

// The full table of 1,503 records of one kind: the stock chunk at the start,
// the extended chunk at record 1,403.
template <typename T>
T *loadfull(const char *name, int32_t stockkey, int32_t extendedkey, int32_t *count) {
  constexpr int32_t size = static_cast<int32_t>(sizeof(T));
  if (count != nullptr) *count = 0;
  void *block = reserve(name, DBplayercount * size);
  if (block == nullptr) return nullptr;
  uint8_t *bytes = static_cast<uint8_t *>(block);
  int32_t got = 0, stock = 0;
  bool ok = DBreadchunk(stockkey, &got, &stock, bytes, DBstockplayers * size) != nullptr && stock >= 1 &&
            stock <= DBstockplayers && static_cast<int64_t>(stock) * size <= got;
  int32_t extended = 0;
  ok = ok && DBreadchunk(extendedkey, &got, &extended, bytes + DBstockplayers * size, DBextplayers * size) != nullptr &&
       extended == DBextplayers && got == DBextplayers * size;
  if (!ok) {
    release(block);
    return nullptr;
  }
  if (count != nullptr) *count = stock + DBextplayers;
  return static_cast<T *>(block);
}

int32_t putchunk(int32_t key, const void *table, int32_t size, int32_t count) {
  // A table that is not loaded is not written from.
  if (table == nullptr) return DB_ERROR;
  return DBputchunk(key, table, size, count);
}

}  // namespace

bool loadedid(uint32_t id, int32_t tablecount) {
  if (id >= static_cast<uint32_t>(DBplayercount)) return false;
  if (id >= static_cast<uint32_t>(DBstockplayers)) return true;
  return static_cast<int32_t>(id) < tablecount - DBextplayers;
}

int32_t DBloadleague() {
  DBleaguetables &t = leaguetables;
  if (db.currentfile == t.loadedfile && t.teams != nullptr) return DB_OK;
  release(t.league);
  t.league = readfixed<uint8_t>(DBK_league, leaguestructsize);
  release(t.teaminfos);
  release(t.slotblocks);
  release(t.teams);
  int32_t size = 0, count = 0;
  t.teaminfos = static_cast<teaminfo *>(DBgetchunk(DBK_teamtable, &size, &count));
  t.teaminfocount = size / static_cast<int32_t>(sizeof(teaminfo));
  t.slotblocks = readfixed<slotblock>(DBK_slotblocks, slotblockbytes);
  t.teams = readfixed<teamrecord>(DBK_teams, teamrecordbytes);
  release(t.schedule);
  t.schedule = readentries(DBK_schedule, &t.schedulecount);
  release(t.series);
  t.series = readentries(DBK_series, &t.seriescount);
  release(t.airecs);
  t.airecs = DBloadairecs(&t.aicount);
  release(t.players);
  t.players = DBloadplayers(&t.playercount);
  release(t.status);
  t.status = readfixed<statusblock>(DBK_playerstatus, static_cast<int32_t>(sizeof(statusblock)));
  release(t.leaguetable);
  t.leaguetable = readfixed<uint8_t>(DBK_leaguetable, leaguetablesize);
  if (t.teaminfos == nullptr) return DB_ERROR;
  t.loadedfile = db.currentfile;
  return DB_OK;
}

int32_t DBflushleague() {
  const DBleaguetables &t = leaguetables;
  int32_t result = putchunk(DBK_league, t.league, leaguestructsize, 1);
  result |= putchunk(DBK_teams, t.teams, teamrecordbytes, DBteamcount);
  result |= putchunk(DBK_slotblocks, t.slotblocks, slotblockbytes, 2);
  result |= putchunk(DBK_schedule, t.schedule, scheduleentrysize * t.schedulecount, t.schedulecount);
  result |= putchunk(DBK_series, t.series, scheduleentrysize * t.seriescount, t.seriescount);
  result |= putchunk(DBK_playerstatus, t.status, static_cast<int32_t>(sizeof(statusblock)), 1);
  result |= putchunk(DBK_leaguetable, t.leaguetable, leaguetablesize, leaguetablesize / 16);
  result |= t.slotblocks != nullptr ? DBputslotblock(0, &t.slotblocks[0]) : DB_ERROR;
  result |= t.slotblocks != nullptr ? DBputslotblock(1, &t.slotblocks[1]) : DB_ERROR;
  return result == DB_OK ? DB_OK : DB_ERROR;
}

void DBunloadleague() {
  DBleaguetables &t = leaguetables;
  t.loadedfile = -1;
  release(t.league);
  release(t.teams);
  release(t.slotblocks);
  release(t.teaminfos);
  release(t.schedule);
  release(t.series);
  release(t.airecs);
  release(t.players);
  release(t.status);
  release(t.leaguetable);
}

playerrecord *DBloadplayers(int32_t *count) {
  return loadfull<playerrecord>("raw players", DBK_players, DBK_extplayers, count);
}

airecord *DBloadairecs(int32_t *count) {
  return loadfull<airecord>("ai recs", DBK_airecords, DBK_extairecords, count);
}

void *DBgetnewplayers(int32_t *size, int32_t *count) { return DBgetchunk(DBK_extplayers, size, count); }

namespace {

// Appends a cleared chunk of count records.
int32_t appendzero(int32_t file, int32_t key, const char *name, int32_t count) {
  int32_t recordsize = static_cast<int32_t>(DBrecordsizes[key]);
  int32_t size = count * recordsize;
  void *block = size > 0 ? reserve(name, size) : nullptr;
  if (size > 0 && block == nullptr) return DB_ERROR;
  int32_t result = DBappendchunk(file, key, block, count, recordsize, size);
  release(block);
  return result;
}

// Appends a copy of the current chunk of the key; 2 when there is none.
int32_t appendcopy(int32_t file, int32_t key) {
  int32_t size = 0, count = 0;
  void *block = DBgetchunk(key, &size, &count);
  if (block == nullptr) return DB_ERROR;
  int32_t result = DBappendchunk(file, key, block, count, static_cast<int32_t>(DBrecordsizes[key]), size);
  release(block);
  return result;
}

}  // namespace

int32_t DBnewleaguefile(const char *name, int32_t *number, const uint8_t *league) {
  if (!db.open || league == nullptr) return DB_ERROR;
  int32_t n = 0;
  int32_t result = DBcreateuser(name, &n);
  if (result != DB_OK) return result;
  if (number != nullptr) *number = n;
  result |= DBappendchunk(n, DBK_league, league, 1, leaguestructsize, leaguestructsize);
  result |= appendcopy(n, DBK_extplayers);
  result |= appendcopy(n, DBK_extairecords);
  result |= appendcopy(n, DBK_extplayerdetails);

  // Career statistics for every player id, the ids past the current chunk zero.
  constexpr int32_t careerbytes = DBplayercount * 76;
  void *career = reserve("carstats", careerbytes);
  if (career != nullptr) {
    int32_t size = 0, count = 0;
    DBreadchunk(DBK_careerstats, &size, &count, career, careerbytes);
    result |= DBappendchunk(n, DBK_careerstats, career, DBplayercount, 76, careerbytes);
    release(career);
  } else {
    result |= DB_ERROR;
  }

  // The team records in memory, as many as the current chunk holds.
  int32_t teams = std::min<int32_t>(DBrecordcount(DBK_teams), DBteamcount);
  if (leaguetables.teams != nullptr && teams >= 0)
    result |= DBappendchunk(n, DBK_teams, leaguetables.teams, teams, 256, teams * 256);
  else
    result |= DB_ERROR;

  result |= appendcopy(n, DBK_slotblocks);
  result |= appendzero(n, DBK_teamstats, "DB create buff", DBteamcount);
  result |= appendzero(n, DBK_stats, "DB create buff", DBplayercount);
  result |= appendzero(n, DBK_playerstatus, "DB create buff", 1);
  result |= appendzero(n, DBK_leaguetable, "DB create buff", leaguetablesize / 16);
  if ((league[12] & 7) != 5) result |= appendzero(n, DBK_schedule, "DB sched", newschedulecount);
  result |= appendzero(n, DBK_series, "DB sched", newseriescount);
  result |= DBappendchunk(n, DBK_results1, nullptr, 0, 649, 0);
  result |= DBappendchunk(n, DBK_results2, nullptr, 0, 649, 0);
  return result;
}
