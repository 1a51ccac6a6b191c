// Roster tools: the team import from the CD, the player assignment, the slot
// block rebuild, the roster sort and the two figure derivations.
#include "data/dbroster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/dbstats.h"
#include "engine/gamemem.h"
#include "mem.h"

namespace {

constexpr int32_t teambytes = static_cast<int32_t>(sizeof(teamrecord));  // 256
constexpr int32_t teamtablebytes = DBteamcount * teambytes;              // 13,056
constexpr int32_t skaterslots = 37;                                      // 0..36; 37..39 goalies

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

// ---- import ---------------------------------------------------------------------------

// The database as it is outside an import: while one runs, the CD's common
// file stands alone in a two-entry header table.
struct DBsaved {
  DBheader *headers;
  int32_t filecount;
  DBchunk *chunks1;
  uint8_t cdflag;
  uint8_t currentfile;
};

// The team-record chunk of the CD's common file, read whole; null when the
// file, its directory or the chunk cannot be read or the chunk is not of team
// records.
void *readcdteams(int32_t key, int32_t *size, int32_t *count) {
  *size = 0;
  *count = 0;
  DBsaved saved{db.headers, db.filecount, db.chunks1, db.cdflag, db.currentfile};
  void *temp = reserve("temp DBH", 2 * DBheadersize);
  void *chunk = nullptr;
  DBchunk *directory = nullptr;
  if (temp != nullptr) {
    db.headers = static_cast<DBheader *>(temp);
    db.filecount = 2;
    db.cdflag = 1;
    db.currentfile = 1;
    db.chunks1 = nullptr;
    // Header 0 stays free, so the lookup goes to the CD's common file alone.
    if (DBreadheader(&db.headers[1], DBfilename(1)) == DB_OK && (directory = DBloadchunks(nullptr, 1)) != nullptr) {
      db.chunks1 = directory;
      // The entry the lookup takes is the first of the key.
      const DBchunk *entry = nullptr;
      uint32_t entries = std::min<uint32_t>(db.headers[1].chunkcount, DBmaxchunks);
      for (uint32_t i = 0; i < entries && entry == nullptr; i++)
        if (directory[i].key == static_cast<uint32_t>(key)) entry = &directory[i];
      if (entry != nullptr && entry->recordsize == static_cast<uint32_t>(teambytes))
        chunk = DBreadchunk(key, size, count, nullptr, 0);
    }
  }
  release(directory);
  release(temp);
  db.headers = saved.headers;
  db.filecount = saved.filecount;
  db.chunks1 = saved.chunks1;
  db.cdflag = saved.cdflag;
  db.currentfile = saved.currentfile;
  return chunk;
}

// ---- roster sort -----------------------------------------------------------------------

// A last name of 16 bytes, compared byte by byte up to its end.
int32_t comparenames(const uint8_t *a, const uint8_t *b) {
  for (int32_t i = 0; i < 16; i++) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) break;
  }
  return 0;
}

struct sortentry {
  uint32_t word;
  uint8_t slot;      // where it was
  uint8_t name[16];  // the player's last name, empty when his record is not there
};

// Used slots first; then the preferred kind (skaters in skater slots, goalies
// in goalie slots) before the other; then last names.
bool sortsbefore(const sortentry &a, const sortentry &b, bool goalies) {
  bool ua = slotposition(a.word) != 0, ub = slotposition(b.word) != 0;
  if (ua != ub) return ua;
  if (!ua) return false;
  bool ga = slotposition(a.word) == pk_goalie, gb = slotposition(b.word) == pk_goalie;
  if (ga != gb) return goalies ? ga : gb;
  return comparenames(a.name, b.name) < 0;
}

// ---- figures ---------------------------------------------------------------------------

uint16_t stat16(const uint8_t *stat, int32_t offset) { return get16le(stat + offset); }

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF)); }

// The attributes that each attribute figure sums.
constexpr std::array<int32_t, 3> figure2fields = {0, 1, 2};
constexpr std::array<int32_t, 3> figure4fields = {3, 4, 5};

// Weights of the statistics sums by rank: 3 for the first five, 2 for the
// next five, 1 for the rest.
int64_t statweight(int32_t rank) { return rank < 5 ? 3 : rank < 10 ? 2 : 1; }
// Weights of the attribute sums by rank: 2 for ranks 5-9, 3 for the others.
int64_t attributeweight(int32_t rank) { return rank >= 5 && rank < 10 ? 2 : 3; }

// The weighted sum of one statistic over the skater cells, best first.
uint16_t statfigure(const uint8_t *cells, int32_t offset, bool (*order)(const uint8_t *, const uint8_t *)) {
  std::vector<const uint8_t *> stats;
  for (int32_t i = 0; i < skaterslots; i++) stats.push_back(cells + i * static_cast<int32_t>(sizeof(statrecord)));
  std::stable_sort(stats.begin(), stats.end(), order);
  int64_t sum = 0;
  for (int32_t r = 0; r < skaterslots; r++) sum += statweight(r) * stat16(stats[static_cast<size_t>(r)], offset);
  return clamp16(sum);
}

uint16_t attributefigure(const airecord *cells, const std::array<int32_t, 3> &fields) {
  std::vector<uint32_t> sums;
  for (int32_t i = 0; i < skaterslots; i++) sums.push_back(attributesum(cells[i], fields));
  std::stable_sort(sums.begin(), sums.end(), [](uint32_t a, uint32_t b) { return a > b; });
  int64_t sum = 0;
  for (int32_t r = 0; r < skaterslots; r++) sum += attributeweight(r) * sums[static_cast<size_t>(r)];
  return clamp16(sum);
}

// The two best goalies' save ratios, weighted by their games (the first
// goalie's games twice).
uint16_t goaliefigure(const uint8_t *cells) {
  std::vector<const uint8_t *> stats;
  for (int32_t i = skaterslots; i < DBteamslots; i++)
    stats.push_back(cells + i * static_cast<int32_t>(sizeof(statrecord)));
  std::stable_sort(stats.begin(), stats.end(), statbysave);
  int64_t weighted = 0, games = 0;
  for (int32_t r = 0; r < 2; r++) {
    int64_t g = stat16(stats[static_cast<size_t>(r)], 2) * (r == 0 ? 2 : 1);
    int64_t ratio = std::max<int64_t>(0, 1000 - stat16(stats[static_cast<size_t>(r)], 6));
    weighted += g * ratio;
    games += g;
  }
  return games == 0 ? 0 : clamp16(weighted / games);
}

}  // namespace

// ---- the orders -----------------------------------------------------------------------

bool statbyfield3(const uint8_t *a, const uint8_t *b) { return stat16(a, 10) > stat16(b, 10); }
bool statbyfield5(const uint8_t *a, const uint8_t *b) { return stat16(a, 14) > stat16(b, 14); }

int64_t savefigure(const uint8_t *stat) { return (1000 - static_cast<int64_t>(stat16(stat, 6))) * stat16(stat, 2); }
bool statbysave(const uint8_t *a, const uint8_t *b) { return savefigure(a) > savefigure(b); }

uint32_t attributesum(const airecord &r, const std::array<int32_t, 3> &indices) {
  return airecordget(r, indices[0]) + airecordget(r, indices[1]) + airecordget(r, indices[2]);
}

// ---- the tools -------------------------------------------------------------------------

int32_t DBimportteams(int32_t key) {
  DBleaguetables &t = leaguetables;
  if (!db.open || (key != DBK_teams && key != DBK_importteams) || t.teams == nullptr) return DB_ERROR;
  int32_t size = 0, count = 0;
  void *chunk = readcdteams(key, &size, &count);
  if (chunk == nullptr) return DB_ERROR;
  // The CD's records replace those of the table only when they are a whole
  // team table (records 49 and 50 may be missing: they are kept anyway).
  if (count < importkept || count > DBteamcount || size != count * teambytes) {
    release(chunk);
    return DB_ERROR;
  }
  void *table = reserve("DB records", teamtablebytes);
  if (table == nullptr) {
    release(chunk);
    return DB_ERROR;
  }
  uint8_t *bytes = static_cast<uint8_t *>(table);
  memcpy(bytes, chunk, static_cast<size_t>(size));
  memcpy(bytes + importkept * teambytes, &t.teams[importkept], static_cast<size_t>((DBteamcount - importkept) * teambytes));
  release(chunk);
  release(t.teams);
  t.teams = static_cast<teamrecord *>(table);

  if (t.leaguetable != nullptr) memset(t.leaguetable, 0, leaguetablesize);
  if (t.league != nullptr) {
    put16le(t.league + lr_counter1, 0);
    put16le(t.league + lr_counter2, 0);
  } else {
    put16le(DBsettings.b + ds_counter1, 0);
    put16le(DBsettings.b + ds_counter2, 0);
  }
  return DB_OK;
}

int32_t DBassignplayers() {
  DBleaguetables &t = leaguetables;
  if (t.teams == nullptr || t.players == nullptr) return DB_ERROR;
  for (int32_t id = 0; id < DBteamcount; id++) {
    if ((id > 26 && id < 31) || id > 48) continue;
    const teamrecord &team = t.teams[id];
    for (int32_t i = 0; i < DBteamslots; i++) {
      uint32_t w = team.slot(i);
      uint32_t player = slotplayer(w);
      // A slot may name an id whose record is not loaded: it is left alone.
      if (slotposition(w) == 0 || !loadedid(player, t.playercount)) continue;
      playerrecord &p = t.players[player];
      p.setword((p.word() & 0x03FFFFFFu) | static_cast<uint32_t>(id) << 26);
    }
  }
  return DB_OK;
}

int32_t DBrebuildslots() {
  DBleaguetables &t = leaguetables;
  if (t.slotblocks == nullptr || t.players == nullptr) return DB_ERROR;
  // The jersey numbers: stock players' details in key 3, extended ones' in key 6.
  int32_t stocksize = 0, stockcount = 0, extsize = 0, extcount = 0;
  void *stockdetails = DBgetchunk(DBK_playerdetails, &stocksize, &stockcount);
  void *extdetails = DBgetchunk(DBK_extplayerdetails, &extsize, &extcount);
  auto jersey = [&](uint32_t id) -> uint32_t {
    const void *table = id < static_cast<uint32_t>(DBstockplayers) ? stockdetails : extdetails;
    int64_t index = id < static_cast<uint32_t>(DBstockplayers) ? id : id - DBstockplayers;
    int32_t size = id < static_cast<uint32_t>(DBstockplayers) ? stocksize : extsize;
    int32_t count = id < static_cast<uint32_t>(DBstockplayers) ? stockcount : extcount;
    constexpr int32_t detailbytes = static_cast<int32_t>(sizeof(playerdetail));
    if (table == nullptr || index >= count || (index + 1) * detailbytes > size) return 0;
    playerdetail d;
    memcpy(&d, static_cast<const uint8_t *>(table) + index * detailbytes, sizeof d);
    return d.jersey();
  };

  memset(t.slotblocks, 0, 2 * sizeof(slotblock));
  std::array<int32_t, 2> filled = {0, 0};
  bool full = false;
  for (uint32_t id = 0; id < static_cast<uint32_t>(DBplayercount); id++) {
    if (!loadedid(id, t.playercount)) continue;
    const playerrecord &p = t.players[id];
    // Kinds 6 and 7 are no player's: such a record gets no slot.
    if (p.kind() == pk_free || p.kind() > pk_goalie) continue;
    uint32_t block = p.slotblock();
    if (filled[block] == DBblockslots) {
      full = true;
      continue;
    }
    uint32_t w = id | static_cast<uint32_t>(p.kind()) << sw_positionshift | sw_added | jersey(id) << sw_jerseyshift;
    t.slotblocks[block].setslot(filled[block]++, w);
  }
  release(stockdetails);
  release(extdetails);
  return full ? DB_FULL : DB_OK;
}

int32_t DBsortroster(teamrecord *team) {
  if (team == nullptr) return DB_ERROR;
  const DBleaguetables &t = leaguetables;
  // The last names: from the loaded player table, else read slot by slot.
  std::vector<playerrecord> read;
  if (t.players == nullptr && db.open) {
    read.resize(DBteamslots);
    if (DBgetrosterrecords(DBK_players, team, read.data()) == nullptr) read.clear();
  }
  std::array<sortentry, DBteamslots> entries{};
  for (int32_t i = 0; i < DBteamslots; i++) {
    sortentry &e = entries[static_cast<size_t>(i)];
    e.word = team->slot(i);
    e.slot = static_cast<uint8_t>(i);
    uint32_t id = slotplayer(e.word);
    if (slotposition(e.word) == 0) continue;
    if (t.players != nullptr && loadedid(id, t.playercount))
      memcpy(e.name, t.players[id].lastname(), sizeof e.name);
    else if (!read.empty())
      memcpy(e.name, read[static_cast<size_t>(i)].lastname(), sizeof e.name);
  }
  // Slots 37-39 are the goalies' in every team record: each part is sorted
  // on its own, so no goalie moves into a skater slot or the reverse.
  std::stable_sort(entries.begin(), entries.begin() + skaterslots,
                   [](const sortentry &a, const sortentry &b) { return sortsbefore(a, b, false); });
  std::stable_sort(entries.begin() + skaterslots, entries.end(),
                   [](const sortentry &a, const sortentry &b) { return sortsbefore(a, b, true); });
  std::array<uint8_t, DBteamslots> moved{};
  for (int32_t i = 0; i < DBteamslots; i++) {
    team->setslot(i, entries[static_cast<size_t>(i)].word);
    moved[entries[static_cast<size_t>(i)].slot] = static_cast<uint8_t>(i);
  }
  // Every line place keeps naming the player it named.
  for (int32_t n = 0; n < tr_linecount; n++)
    if (team->line(n) < DBteamslots) team->setline(n, moved[team->line(n)]);
  return DB_OK;
}

int32_t DBscaleteams(int32_t all) {
  DBleaguetables &t = leaguetables;
  if (t.teams == nullptr) return DB_ERROR;
  std::vector<int32_t> ids;
  if (t.league != nullptr) {
    int32_t count = std::min<int32_t>(t.league[lr_teamcount], lr_teamlistsize);
    for (int32_t n = 0; n < count; n++)
      if (t.league[lr_teamlist + n] < DBteamcount) ids.push_back(t.league[lr_teamlist + n]);
  } else {
    int32_t last = all ? DBteamcount - 1 : 48;
    for (int32_t id = 0; id <= last; id++) ids.push_back(id);
  }
  if (ids.empty()) return DB_OK;
  for (int32_t c = 0; c < ratingcategories; c++) {
    int64_t high = 0, low = 0;
    bool seen = false;
    for (int32_t id : ids) {
      if (id == 27 || id == 28) continue;
      int64_t raw = t.teams[id].rawrating(c);
      high = seen ? std::max(high, raw) : raw;
      low = seen ? std::min(low, raw) : raw;
      seen = true;
    }
    int64_t range = high - low == 0 ? 1 : high - low;
    for (int32_t id : ids) {
      int64_t raw = t.teams[id].rawrating(c);
      int64_t v = ((raw - low) * 36 + range / 2) / range + 10;
      // Teams 27 and 28 may lie outside the extremes.
      t.teams[id].setrating(c, static_cast<uint8_t>(std::clamp<int64_t>(v, 10, 46)));
    }
  }
  // The overall figure: the categories weighted 0.22, 0.22, 0.19, 0.22 and
  // 0.15, rounded.
  constexpr std::array<int32_t, ratingcategories> weights = {22, 22, 19, 22, 15};
  for (int32_t id : ids) {
    int32_t sum = 0;
    for (int32_t c = 0; c < ratingcategories; c++) sum += weights[static_cast<size_t>(c)] * t.teams[id].rating(c);
    t.teams[id].setoverall(static_cast<uint8_t>((sum + 50) / 100));
  }
  return DB_OK;
}

// Five categories and the overall (their mean) for the all-star teams
// 27-30, the national teams 31-48 and teams 49 and 50.
const std::array<std::array<uint16_t, ratingcategories + 1>, fixedfigureteams> fixedteamfigures = {{
    {2900, 2300, 1900, 900, 1900, 1980},  // 27
    {2850, 2250, 1880, 890, 1880, 1950},  // 28
    {2700, 2150, 1800, 880, 1800, 1866},  // 29
    {2650, 2100, 1780, 870, 1780, 1836},  // 30
    {2500, 2000, 1700, 860, 1700, 1752},  // 31
    {2450, 1980, 1690, 860, 1690, 1734},  // 32
    {2400, 1950, 1680, 850, 1680, 1712},  // 33
    {2380, 1930, 1660, 850, 1660, 1696},  // 34
    {2350, 1900, 1650, 840, 1650, 1678},  // 35
    {2300, 1880, 1640, 840, 1640, 1660},  // 36
    {2200, 1800, 1600, 830, 1600, 1606},  // 37
    {2100, 1750, 1550, 820, 1550, 1554},  // 38
    {2000, 1700, 1500, 810, 1500, 1502},  // 39
    {1950, 1650, 1480, 800, 1480, 1472},  // 40
    {1900, 1600, 1460, 800, 1460, 1444},  // 41
    {1850, 1550, 1440, 790, 1440, 1414},  // 42
    {1800, 1500, 1420, 790, 1420, 1386},  // 43
    {1750, 1450, 1400, 780, 1400, 1356},  // 44
    {1700, 1400, 1380, 780, 1380, 1328},  // 45
    {1650, 1350, 1360, 770, 1360, 1298},  // 46
    {1600, 1300, 1340, 770, 1340, 1270},  // 47
    {1550, 1250, 1320, 760, 1320, 1240},  // 48
    {1500, 1200, 1300, 750, 1300, 1210},  // 49
    {1500, 1200, 1300, 750, 1300, 1210},  // 50
}};

int32_t DBteamfigures(teamrecord *team, int32_t id) {
  if (team == nullptr || id < 0 || id >= DBteamcount) return DB_ERROR;
  constexpr int32_t statbytes = static_cast<int32_t>(sizeof(statrecord));
  int32_t result = DB_OK;
  if (id >= 27) {
    const std::array<uint16_t, ratingcategories + 1> &f = fixedteamfigures[static_cast<size_t>(id - 27)];
    for (int32_t c = 0; c < ratingcategories; c++) team->setrawrating(c, f[static_cast<size_t>(c)]);
    team->setrawoverall(f[ratingcategories]);
  } else {
    void *ai = reserve("aiplayers", DBteamslots * static_cast<int32_t>(sizeof(airecord)));
    void *stats = reserve("statplayers", DBteamslots * statbytes);
    bool ok = ai != nullptr && stats != nullptr && DBgetrosterrecords(DBK_airecords, team, ai) != nullptr &&
              DBgetrosterrecords(DBK_stats, team, stats) != nullptr;
    if (ok) {
      const uint8_t *cells = static_cast<const uint8_t *>(stats);
      const airecord *airecs = static_cast<const airecord *>(ai);
      std::array<uint16_t, ratingcategories> f = {
          statfigure(cells, 10, statbyfield3), statfigure(cells, 14, statbyfield5),
          attributefigure(airecs, figure2fields), goaliefigure(cells), attributefigure(airecs, figure4fields)};
      int32_t sum = 0;
      for (int32_t c = 0; c < ratingcategories; c++) {
        team->setrawrating(c, f[static_cast<size_t>(c)]);
        sum += f[static_cast<size_t>(c)];
      }
      team->setrawoverall(static_cast<uint16_t>(sum / ratingcategories));
    } else {
      result = DB_ERROR;
    }
    release(ai);
    release(stats);
  }
  if (result != DB_OK) return result;

  // Bytes 92 and 94: goals for and against in the league's phase.
  void *rosstat = reserve("ros stat", static_cast<int32_t>(sizeof(rosterstatrecord)));
  if (rosstat != nullptr && DBgetrecord(DBK_teamstats, id, rosstat) != nullptr) {
    rosterstatrecord r;
    memcpy(&r, rosstat, sizeof r);
    bool playoff = leaguetables.league != nullptr && (get16le(leaguetables.league + lr_kind) & lr_playoffbit) != 0;
    int32_t half = playoff ? ts_playoff : 0;
    put16le(team->b + 92, r.counter(half, ts_goalsfor));
    put16le(team->b + 94, r.counter(half, ts_goalsagainst));
  } else {
    result = DB_ERROR;
  }
  release(rosstat);
  return result;
}
