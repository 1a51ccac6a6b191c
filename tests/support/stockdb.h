// A whole database for tests, demo data and benchmarks: the stock base file
// (file 0: keys 0, 1, 2, 3 only) and the common file (file 1: keys 4, 5, 6
// of exactly 100 free extended records, 7, 8, 9, 10, 11, 13, 14, 15, 18, 19)
// for N used teams of M players, every byte drawn from a seed.  Keys 13, 18
// and 19 stay out of file 0: a key there would hide every league file's copy.
#pragma once

#include <cstdint>

#include "dbwriter.h"
#include "recordwriter.h"

// The builders' own generator (a 32-bit xorshift), so that the data never
// depends on the game's generators.  The seed is mixed with a multiplier and
// an increment, so that each kind of data draws a sequence of its own from
// one seed.
struct seeddraw {
  uint32_t s;
  seeddraw(uint32_t seed, uint32_t multiplier, uint32_t increment) : s(seed * multiplier + increment) {
    if (s == 0) s = 1;
  }
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  uint8_t byte() { return uint8_t(next() >> 24); }
  uint32_t below(uint32_t n) { return next() % n; }
};

struct stockdbdesc {
  int32_t teams = 4;         // used teams, ids 0..teams-1 (at most 51)
  int32_t players = 20;      // a team's players: skaters in slots 0.., two goalies in 37 and 38 (3..39)
  int32_t stockplayers = 0;  // records of the stock chunks; 0: teams x players
  uint32_t seed = 1;
};

struct stockdb {
  stockdbdesc desc;
  dbfileplan base;    // file 0
  dbfileplan common;  // file 1
  int32_t stockcount = 0;

  // The chunk of a key from whichever file holds it (throws when none does).
  const dbchunkplan &chunk(uint32_t key) const;
  dbchunkplan &chunk(uint32_t key);
  recordbytes record(uint32_t key, uint32_t index) const;
  // The player id in slot i of team t, -1 for an empty slot.
  int32_t playerid(int32_t team, int32_t slot) const;
};

stockdb makestockdb(const stockdbdesc &desc = {});
// The bytes of file 0 or file 1 (installstockdb of stockfixture.h writes both
// into a test installation).
std::vector<uint8_t> stockdbfile(const stockdb &db, int n);

// A CD's common file for the roster import: file 1 whose chunk `key` holds
// `count` team records drawn from the seed.  Record r is used, byte 0 bits
// 0-6 = r, its team word drawn; slots 0..17 name skaters and 37, 38 goalies
// of the database's stock players (from id 7 r on, wrapping), dressed, with
// the first six units' places and the goalie places filled.  Install it in
// the CD's "DB" folder as dbfilename(1).
dbfileplan stockcdcommon(const stockdb &db, uint32_t key, uint32_t count, uint32_t seed);
