/*
 * Builds a database in memory from a description and a seed: player, team and roster records are
 * filled in, turned into bytes and packed into chunks, which two file plans then hold. Ids tie the
 * records together: the player records, the roster slots and the lookup must all number a team's
 * players the same way, skaters first and then the two goalies. One generator feeds a whole build,
 * so adding, removing or moving a draw changes the bytes of everything drawn after it. A separate
 * builder makes a CD's common file whose rosters point at the stock players of a finished
 * database.
 */
#include "stockdb.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The stock data's draws.
struct draw : seeddraw {
  explicit draw(uint32_t seed) : seeddraw(seed, 2654435761u, 0x9E3779B9u) {}
};

// Joins records end to end, so record i starts at byte i * recordsize; one record of another
// length would shift all that follow, hence the throw.
dbchunkplan chunkof(uint32_t key, const std::vector<recordbytes> &records) {
  dbchunkplan c;
  c.key = key;
  c.count = uint32_t(records.size());
  c.recordsize = dbrecordsize(key);
  for (const recordbytes &r : records) {
    if (r.size() != c.recordsize) throw std::logic_error("record of the wrong size");
    c.data.insert(c.data.end(), r.begin(), r.end());
  }
  return c;
}

// Takes count * recordsize draws from the shared generator, one per byte, so a changed count also
// changes the chunks drawn later.
dbchunkplan randomchunk(uint32_t key, uint32_t count, draw &d) {
  dbchunkplan c;
  c.key = key;
  c.count = count;
  c.recordsize = dbrecordsize(key);
  c.data.resize(size_t(count) * c.recordsize);
  for (uint8_t &b : c.data) b = d.byte();
  return c;
}

constexpr int goalieslots[2] = {37, 38};

}  // namespace

// Ids run team by team without gaps although the slots have one. With 20 players, slots 0..17 give
// indexes 0..17, slots 37 and 38 give 18 and 19, and slots 18..36 give -1; team 2's slot 37 is 2 *
// 20 + 18 = 58. A negative slot also ends as -1.
int32_t stockdb::playerid(int32_t team, int32_t slot) const {
  if (team < 0 || team >= desc.teams) return -1;
  int32_t skaters = desc.players - 2;
  int32_t index = slot < skaters ? slot : slot == goalieslots[0] ? skaters : slot == goalieslots[1] ? skaters + 1 : -1;
  return index < 0 ? -1 : team * desc.players + index;
}

// File 0 is searched first, so its chunk wins if both files hold the key.
const dbchunkplan &stockdb::chunk(uint32_t key) const {
  for (const dbfileplan *f : {&base, &common})
    for (const dbchunkplan &c : f->chunks)
      if (c.key == key) return c;
  throw std::out_of_range("no file holds the key");
}

dbchunkplan &stockdb::chunk(uint32_t key) {
  return const_cast<dbchunkplan &>(static_cast<const stockdb &>(*this).chunk(key));
}

recordbytes stockdb::record(uint32_t key, uint32_t index) const { return dbrecord(chunk(key), index); }

stockdb makestockdb(const stockdbdesc &desc) {
  // At most 39 players means 37 skaters in slots 0..36, just short of the goalie slots; at least 3
  // leaves one skater beside the goalies.
  if (desc.teams < 0 || desc.teams > 51 || desc.players < 3 || desc.players > 39)
    throw std::invalid_argument("teams 0..51 of 3..39 players");
  stockdb db;
  db.desc = desc;
  int32_t rostered = desc.teams * desc.players;
  // With no teams there is still one stock player, so the count is never zero.
  db.stockcount = desc.stockplayers > 0 ? desc.stockplayers : std::max(rostered, 1);
  if (db.stockcount < rostered || db.stockcount > 1403) throw std::invalid_argument("stock players");
  draw d(desc.seed);

  // Team table: a row per team id.
  std::vector<recordbytes> infos;
  for (int t = 0; t < 51; t++) {
    teaminfodesc s;
    s.head = uint16_t(d.next());
    s.full = "Team " + std::to_string(t);
    s.shortname = "T" + std::to_string(t);
    s.third = "Third " + std::to_string(t);
    s.venue = "Arena " + std::to_string(t);
    s.venue2 = "City " + std::to_string(t);
    infos.push_back(teaminfobytes(s));
  }

  // Stock players: the rostered ones team by team, then free agents.
  std::vector<recordbytes> players, ais, details;
  for (int id = 0; id < db.stockcount; id++) {
    // Free agents get team 50 and index 0, which makes them kind 1.
    int team = id < rostered ? id / desc.players : 50;
    int index = id < rostered ? id % desc.players : 0;
    // The last two indexes of a team are its goalies, matching the ids that playerid gives for
    // slots 37 and 38.
    bool goalie = id < rostered && index >= desc.players - 2;
    playerdesc p;
    p.id = uint32_t(id);
    p.namecode = d.next() & 0xFFF;
    p.block = uint32_t(id & 1);
    p.team = uint32_t(team);
    p.kind = goalie ? 5 : uint8_t(1 + index % 4);
    p.first = "First" + std::to_string(id);
    p.last = "Last" + std::to_string(id);
    players.push_back(playerbytes(p));
    aidesc a;
    for (uint32_t &w : a.words) w = d.next();
    ais.push_back(aibytes(a));
    detaildesc ds;
    for (uint8_t &b : ds.bytes) b = d.byte();
    ds.jersey = uint8_t(1 + id % 99);
    ds.code = d.byte();
    details.push_back(detailbytes(ds));
  }

  // Extended players: 100 free records.
  std::vector<recordbytes> extplayers, extais, extdetails;
  for (int e = 0; e < 100; e++) {
    playerdesc p;
    // Stock ids end at 1402 at the latest, so these never collide with them.
    p.id = uint32_t(1403 + e);
    extplayers.push_back(playerbytes(p));
    extais.push_back(recordbytes(24, 0));
    extdetails.push_back(recordbytes(48, 0));
  }

  // Team records: the used teams with their rosters and lines.
  std::vector<recordbytes> teams;
  // Unused teams get a record and take their four draws too.
  for (int t = 0; t < 51; t++) {
    teamrecorddesc s;
    s.used = t < desc.teams;
    s.byte0 = d.byte() & 0x7F;
    s.teamword = d.next();
    s.strategy = d.next();
    s.byte71 = d.byte();
    if (s.used) {
      int skaters = desc.players - 2;
      for (int i = 0; i < 40; i++) {
        int id = db.playerid(t, i);
        if (id < 0) continue;
        bool goalie = i >= 37;
        slotworddesc w;
        w.player = uint32_t(id);
        w.position = goalie ? 5 : uint32_t(1 + (i % 4));
        w.dressed = goalie || i < 18;
        w.jersey = uint32_t(1 + id % 99);
        w.value = d.next() & 7;
        w.high = d.next() & 3;
        s.slots[size_t(i)] = slotword(w);
      }
      // A short roster fills only the places it has skaters for: with 3 players, just place 0.
      for (int n = 0; n < 18 && n < skaters; n++) s.lines[size_t(n)] = uint8_t(n);
      for (int n = 0; n < 10 && n < skaters; n++) teamline(s, 30 + n) = uint8_t(n);
      teamline(s, 64) = 37;
      teamline(s, 65) = 38;
    }
    teams.push_back(teamrecordbytes(s));
  }

  std::array<uint32_t, 100> slots0{}, slots1{};
  std::vector<recordbytes> blocks = {slotblockbytes(slots0), slotblockbytes(slots1)};

  db.base = dbfileplan{0, "Stock", {chunkof(0, infos), chunkof(1, players), chunkof(2, ais), chunkof(3, details)}};
  // The braces evaluate their elements from left to right, so the order of the random chunks here
  // decides which bytes each one gets.
  db.common = dbfileplan{1,
                         "Common",
                         {chunkof(4, extplayers), chunkof(5, extais), chunkof(6, extdetails), chunkof(7, teams),
                          randomchunk(8, 1503, d), randomchunk(9, 1503, d), randomchunk(10, 51, d),
                          randomchunk(11, 1, d), randomchunk(13, 1, d), randomchunk(14, 40, d),
                          randomchunk(15, 105, d), chunkof(18, blocks), randomchunk(19, 512, d)}};
  return db;
}

// Any n other than 0 gives the common file.
std::vector<uint8_t> stockdbfile(const stockdb &db, int n) { return builddbfile(n == 0 ? db.base : db.common); }

dbfileplan stockcdcommon(const stockdb &db, uint32_t key, uint32_t count, uint32_t seed) {
  draw d(seed);
  dbchunkplan c;
  c.key = key;
  c.count = count;
  c.recordsize = 256;
  for (uint32_t r = 0; r < count; r++) {
    teamrecorddesc s;
    s.byte0 = uint8_t(r & 0x7F);
    s.teamword = d.next();
    s.strategy = d.next();
    for (int i = 0; i < 40; i++) {
      bool goalie = i == 37 || i == 38;
      if (i >= 18 && !goalie) continue;
      slotworddesc w;
      // The modulo keeps each id within the stock players: with 80 of them, record 11's slot 5
      // names (77 + 5) % 80 = 2. The database must come from makestockdb, as a stockcount of 0
      // would divide by zero.
      w.player = uint32_t((7 * r + uint32_t(i)) % uint32_t(db.stockcount));
      w.position = goalie ? 5 : uint32_t(1 + i % 4);
      w.dressed = true;
      w.jersey = d.next() & 0x7F;
      s.slots[size_t(i)] = slotword(w);
    }
    for (int n = 0; n < 18; n++) s.lines[size_t(n)] = uint8_t(n);
    teamline(s, 64) = 37;
    teamline(s, 65) = 38;
    recordbytes b = teamrecordbytes(s);
    c.data.insert(c.data.end(), b.begin(), b.end());
  }
  return dbfileplan{1, "CD Common", {randomchunk(4, 3, d), c, randomchunk(11, 1, d)}};
}
