// The league tables in memory: loading, flushing, unloading, the full player
// and attribute tables, and new league files.
#include "data/dbleague.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/dbfile.h"
#include "mem.h"
#include "plat/faults.h"
#include "stockfixture.h"

namespace {

// Copies raw table memory into a vector so gtest can compare it with a chunk's bytes; the caller
// must know that size bytes are readable at p.
std::vector<uint8_t> bytesat(const void *p, size_t size) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + size);
}

// The common file of a stock database with one chunk changed or left out.
void replacecommon(stockfixture &f, uint32_t key, const std::function<void(dbchunkplan &)> &change,
                   bool remove = false) {
  // Works on a copy, so f.stock keeps the unchanged chunks that tests compare against.
  dbfileplan common = f.stock.common;
  for (size_t i = 0; i < common.chunks.size(); i++)
    if (common.chunks[i].key == key) {
      if (remove)
        common.chunks.erase(common.chunks.begin() + long(i));
      else
        change(common.chunks[i]);
      // Keys are matched once: stopping here also keeps the loop from going on over a vector that
      // erase has just shifted.
      break;
    }
  f.tree.database(1, common);
}

}  // namespace

TEST(League, LoadingReadsEveryTableOnce) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  const DBleaguetables &t = leaguetables;
  EXPECT_EQ(t.loadedfile, 1);
  EXPECT_EQ(t.league, nullptr);  // the stock database holds no league record
  ASSERT_NE(t.teaminfos, nullptr);
  EXPECT_EQ(t.teaminfocount, 51);
  EXPECT_EQ(bytesat(t.teaminfos, 51 * 112), f.stock.chunk(0).data);
  EXPECT_EQ(bytesat(t.teams, 13056), f.stock.chunk(7).data);
  EXPECT_EQ(bytesat(t.slotblocks, 800), f.stock.chunk(18).data);
  EXPECT_EQ(bytesat(t.schedule, 320), f.stock.chunk(14).data);
  EXPECT_EQ(t.schedulecount, 40);
  EXPECT_EQ(t.seriescount, 105);
  EXPECT_EQ(bytesat(t.status, 2528), f.stock.chunk(13).data);
  EXPECT_EQ(bytesat(t.leaguetable, 8192), f.stock.chunk(19).data);
  // The extended players go to index 1403 however few stock players there are, so playercount is
  // the number of records held, not the length of the array.
  int32_t stock = f.stock.stockcount;
  EXPECT_EQ(t.playercount, stock + 100);
  EXPECT_EQ(t.aicount, stock + 100);
  EXPECT_EQ(bytesat(t.players, size_t(stock) * 40), f.stock.chunk(1).data);
  EXPECT_EQ(bytesat(t.players + 1403, 4000), f.stock.chunk(4).data);
  EXPECT_EQ(bytesat(t.airecs, size_t(stock) * 24), f.stock.chunk(2).data);
  EXPECT_EQ(bytesat(t.airecs + 1403, 2400), f.stock.chunk(5).data);

  // The same current file again: nothing is opened.
  const teamrecord *teams = t.teams;
  // With every open made to fail, DB_OK can only come from the tables already in memory. The fault
  // is lifted straight after the call so later file work is unaffected.
  plat::faults().fileopenfails = true;
  EXPECT_EQ(DBloadleague(), DB_OK);
  plat::faults().fileopenfails = false;
  EXPECT_EQ(t.teams, teams);

  // Unloading frees every table; the counts stay.
  DBunloadleague();
  EXPECT_EQ(t.loadedfile, -1);
  EXPECT_EQ(t.teams, nullptr);
  EXPECT_EQ(t.players, nullptr);
  // A count left over from an earlier load says nothing about whether its table is present; the
  // pointer has to be tested.
  EXPECT_EQ(t.schedulecount, 40);
  DBclose();
  EXPECT_EQ(blocksinuse(), f.blocksbefore);
}

// DBunloadleague is not called here: DBclose alone must free the tables and reset loadedfile.
TEST(League, OpeningAndClosingTheDatabaseFreeTheTables) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBclose();
  EXPECT_EQ(leaguetables.loadedfile, -1);
  EXPECT_EQ(leaguetables.teams, nullptr);
  EXPECT_EQ(blocksinuse(), f.blocksbefore);
}

// Only the team info chunk, key 0, is required for DB_OK. Even when it is missing the other tables
// are read and stay in memory until DBclose, while loadedfile stays -1.
TEST(League, MissingChunksLeaveTheirTablesNull) {
  struct row {
    uint32_t key;
    int32_t result;
  };
  for (const row &r : {row{0, DB_ERROR}, row{7, DB_OK}, row{14, DB_OK}, row{18, DB_OK}, row{4, DB_OK}}) {
    SCOPED_TRACE(r.key);
    stockfixture f;
    // Key 0 belongs to file 0, so that file is rebuilt without it; the other keys are removed from
    // file 1.
    if (r.key == 0)
      f.tree.database(0, dbfileplan{0, "Stock", {f.stock.chunk(1), f.stock.chunk(2), f.stock.chunk(3)}});
    else
      replacecommon(f, r.key, nullptr, true);
    ASSERT_EQ(DBopen(), DB_OK);
    EXPECT_EQ(DBloadleague(), r.result);
    const DBleaguetables &t = leaguetables;
    EXPECT_EQ(t.loadedfile, r.result == DB_OK ? 1 : -1);
    EXPECT_EQ(t.teaminfos == nullptr, r.key == 0);
    EXPECT_EQ(t.teams == nullptr, r.key == 7);
    EXPECT_EQ(t.schedule == nullptr, r.key == 14);
    EXPECT_EQ(t.slotblocks == nullptr, r.key == 18);
    // The player table needs both its parts: without chunk 4 it is null although chunk 1 is there.
    // The airecs come from chunks 2 and 5 and are unaffected.
    EXPECT_EQ(t.players == nullptr, r.key == 4);
    EXPECT_NE(t.airecs, nullptr);
    // Without team records a second load reads again.
    if (r.key == 7) {
      // loadedfile already names the current file, but the shortcut for a repeated load also needs
      // the team records. With teams null the load goes back to the disk, and the failing open
      // shows it.
      plat::faults().fileopenfails = true;
      EXPECT_EQ(DBloadleague(), DB_ERROR);
      plat::faults().fileopenfails = false;
    }
    DBclose();
    EXPECT_EQ(blocksinuse(), f.blocksbefore);
  }
}

// A load succeeds with at most 1403 stock records and exactly 100 extended ones. A stock count of
// 1404 would run into index 1403, where the extended players start.
TEST(League, TheFullPlayerTablesPutTheExtendedPlayersAt1403) {
  struct row {
    int32_t stock, extended;
    bool loads;
  };
  for (const row &r : {row{900, 100, true}, row{1403, 100, true}, row{1, 100, true}, row{1404, 100, false},
                       row{900, 99, false}, row{900, 101, false}}) {
    SCOPED_TRACE(std::to_string(r.stock) + "/" + std::to_string(r.extended));
    stockfixture f;
    dbfileplan base = f.stock.base;
    // Chunks are replaced by position, which relies on keys 1 and 2 standing at indexes 1 and 2 of
    // the base file, and keys 4 and 5 at 0 and 1 of the common file.
    base.chunks[1] = dbchunk(1, uint32_t(r.stock), 5);
    base.chunks[2] = dbchunk(2, uint32_t(r.stock), 6);
    f.tree.database(0, base);
    dbchunkplan ext = dbchunk(4, uint32_t(r.extended), 7);
    dbchunkplan extai = dbchunk(5, uint32_t(r.extended), 8);
    dbfileplan common = f.stock.common;
    common.chunks[0] = ext;
    common.chunks[1] = extai;
    f.tree.database(1, common);
    ASSERT_EQ(DBopen(), DB_OK);
    // Taken after DBopen, so the comparison at the end of the pass covers just the two loaders: a
    // refused load must leave no block behind.
    int32_t blocks = blocksinuse();
    // Starts at -1 so that the 0 stored by a failed load can be told from a count never written.
    int32_t count = -1;
    playerrecord *players = DBloadplayers(&count);
    int32_t aicount = -1;
    airecord *airecs = DBloadairecs(&aicount);
    EXPECT_EQ(players != nullptr, r.loads);
    EXPECT_EQ(airecs != nullptr, r.loads);
    if (r.loads) {
      EXPECT_EQ(count, r.stock + 100);
      EXPECT_EQ(aicount, r.stock + 100);
      EXPECT_EQ(bytesat(players, size_t(r.stock) * 40), base.chunks[1].data);
      // The gap between the stock and extended players is zeroed. With 900 stock records it spans
      // ids 900 to 1402, 503 records or 20120 bytes; with 1403 it is empty.
      EXPECT_EQ(bytesat(players + r.stock, size_t(1403 - r.stock) * 40), std::vector<uint8_t>(size_t(1403 - r.stock) * 40, 0));
      EXPECT_EQ(bytesat(players + 1403, 4000), ext.data);
      EXPECT_EQ(bytesat(airecs + 1403, 2400), extai.data);
      EXPECT_TRUE(loadedid(1403, count) && loadedid(1502, count));
      EXPECT_EQ(loadedid(uint32_t(r.stock - 1), count), true);
      // Id 900 is in the gap when 900 stock players are loaded, so it is not a loaded id, though
      // it is below the count of 1000. With 1403 stock players the same check falls on the first
      // extended player and holds.
      EXPECT_EQ(loadedid(uint32_t(r.stock), count), r.stock == 1403);
      EXPECT_FALSE(loadedid(1503, count));
      // The arrays from DBloadplayers and DBloadairecs belong to the caller, who frees them.
      purgememadr(players);
      purgememadr(airecs);
    } else {
      EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(blocksinuse(), blocks);
  }
}

namespace {

// A league file made by DBnewleaguefile, selected and loaded.
int32_t newleague(stockfixture &f, uint8_t kind = 1) {
  // EXPECT is used throughout because gtest's ASSERT macros can't be used in a function that
  // returns a value. The caller still has to pass the returned number to DBselectuser and load
  // again before leaguetables holds the new file.
  EXPECT_EQ(DBopen(), DB_OK);
  EXPECT_EQ(DBloadleague(), DB_OK);
  std::vector<uint8_t> league(8457);
  for (size_t i = 0; i < league.size(); i++) league[i] = uint8_t(i * 5 + 1);
  // The kind sits in the low three bits of byte 12. The pattern gives 61 (0x3D) there; clearing
  // the bits leaves 0x38, and kind 1 makes it 0x39.
  league[12] = uint8_t((league[12] & ~7) | kind);
  int32_t n = -1;
  EXPECT_EQ(DBnewleaguefile("New League", &n, league.data()), DB_OK);
  (void)f;
  return n;
}

}  // namespace

TEST(League, ANewLeagueFileHoldsItsFifteenChunks) {
  for (uint8_t kind : {uint8_t(1), uint8_t(5)}) {
    SCOPED_TRACE(int(kind));
    stockfixture f;
    ASSERT_EQ(DBopen(), DB_OK);
    ASSERT_EQ(DBloadleague(), DB_OK);
    // The team records in memory are written, not the file's.
    leaguetables.teams[3].setrating(0, 77);
    std::vector<uint8_t> teams = bytesat(leaguetables.teams, 13056);
    std::vector<uint8_t> league(8457, 0x5A);
    // All five upper bits are set, so the kind is recognised only if they are masked off.
    league[12] = uint8_t(0xF8 | kind);
    int32_t n = -1;
    ASSERT_EQ(DBnewleaguefile("New League", &n, league.data()), DB_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(db.currentfile, 1);  // not made current
    dbparsed p = parsedbfile(f.tree.database(2));
    EXPECT_EQ(p.name, "New League");
    std::vector<uint32_t> keys;
    for (const dbchunkplan &c : p.chunks) keys.push_back(c.key);
    std::vector<uint32_t> expected = {12, 4, 5, 6, 9, 7, 18, 10, 8, 13, 19, 14, 15, 16, 17};
    // Index 11 is key 14, the schedule: a league of kind 5 is written without that chunk, which
    // leaves fourteen.
    if (kind == 5) expected.erase(expected.begin() + 11);
    EXPECT_EQ(keys, expected);
    auto chunk = [&](uint32_t key) -> const dbchunkplan & {
      for (const dbchunkplan &c : p.chunks)
        if (c.key == key) return c;
      // Ends the test with a failure when a chunk is missing, as there is no chunk to return a
      // reference to.
      throw std::out_of_range("key");
    };
    EXPECT_EQ(chunk(12).data, league);
    EXPECT_EQ(chunk(4).data, f.stock.chunk(4).data);
    EXPECT_EQ(chunk(6).data, f.stock.chunk(6).data);
    EXPECT_EQ(chunk(9).data, f.stock.chunk(9).data);
    EXPECT_EQ(chunk(9).count, 1503u);
    EXPECT_EQ(chunk(7).data, teams);
    EXPECT_EQ(chunk(18).data, f.stock.chunk(18).data);
    // These tables start out blank in a new league, even where the stock database has data for
    // them, as it does for keys 13 and 19.
    EXPECT_EQ(chunk(10).data, std::vector<uint8_t>(51 * 56, 0));
    EXPECT_EQ(chunk(8).data, std::vector<uint8_t>(1503 * 68, 0));
    EXPECT_EQ(chunk(13).data, std::vector<uint8_t>(2528, 0));
    EXPECT_EQ(chunk(19).data, std::vector<uint8_t>(8192, 0));
    if (kind != 5) {
      EXPECT_EQ(chunk(14).count, 1107u);
      EXPECT_EQ(chunk(14).data, std::vector<uint8_t>(1107 * 8, 0));
    }
    EXPECT_EQ(chunk(15).data, std::vector<uint8_t>(105 * 8, 0));
    for (uint32_t key : {16u, 17u}) {
      // Chunks 16 and 17 hold no records yet, but their record size is already stored.
      EXPECT_EQ(chunk(key).count, 0u);
      EXPECT_EQ(chunk(key).recordsize, 649u);
      EXPECT_TRUE(chunk(key).data.empty());
    }
    EXPECT_EQ(DBnewleaguefile("x", &n, nullptr), DB_ERROR);
  }
}

// The 1000 records of 76 bytes fill the first 76000 bytes, and 503 zero records bring the chunk to
// 1503.
TEST(League, ACareerChunkOfFewerPlayersIsPaddedTo1503) {
  stockfixture f;
  replacecommon(f, 9, [](dbchunkplan &c) { c = dbchunk(9, 1000, 4); });
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  std::vector<uint8_t> league(8457, 1);
  int32_t n = -1;
  ASSERT_EQ(DBnewleaguefile("Padded", &n, league.data()), DB_OK);
  std::vector<uint8_t> career = f.chunkinfile(n, 9);
  ASSERT_EQ(career.size(), 1503u * 76);
  EXPECT_EQ(std::vector<uint8_t>(career.begin(), career.begin() + 76000), dbchunk(9, 1000, 4).data);
  EXPECT_EQ(std::vector<uint8_t>(career.begin() + 76000, career.end()), std::vector<uint8_t>(503 * 76, 0));
}

// The disk room allowed in pass k is the sum of the first k writes: 0, then 8457, then 8457 +
// 13056 = 21513, and so on. A write out of order would change the wrong chunk or not fit.
TEST(League, FlushingWritesTheTablesInItsOrder) {
  stockfixture f;
  int32_t n = newleague(f);
  ASSERT_EQ(DBselectuser(nullptr, n), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  EXPECT_EQ(leaguetables.loadedfile, n);
  ASSERT_NE(leaguetables.league, nullptr);
  DBleaguetables &t = leaguetables;
  // Change every table, then let the disk fill after the first k writes:
  // exactly the first k chunks change, in this order.
  struct write {
    uint32_t key;
    int32_t bytes;
  };
  const int32_t schedule = 8 * t.schedulecount, series = 8 * t.seriescount;
  EXPECT_EQ(t.schedulecount, 1107);
  const write order[] = {{12, 8457}, {7, 13056}, {18, 800}, {14, schedule}, {15, series}, {13, 2528}, {19, 8192}};
  std::vector<uint8_t> before = f.tree.database(n);
  t.league[0] ^= 1;
  t.teams[0].b[0] ^= 1;
  t.slotblocks[0].b[0] ^= 1;
  // The slot blocks are two of 400 bytes, so one byte is changed in each.
  t.slotblocks[1].b[0] ^= 1;
  t.schedule[0] ^= 1;
  t.series[0] ^= 1;
  t.status->b[0] ^= 1;
  t.leaguetable[0] ^= 1;
  dbparsed old = parsedbfile(before);
  int32_t room = 0;
  for (int k = 0; k <= 7; k++) {
    SCOPED_TRACE(k);
    // Each pass starts from the unchanged file; otherwise chunks written in the pass before would
    // still count as changed. The tables in memory keep their changes, as a failed flush leaves
    // them loaded.
    f.tree.file("DB", dbfilename(n), before);
    // All seven and then the two slot blocks of 400 bytes each.
    plat::faults().filediskroom = k == 7 ? room + 800 : room;
    // A flush that runs out of room reports DB_ERROR but does not take back the chunks already
    // written.
    EXPECT_EQ(DBflushleague(), k == 7 ? DB_OK : DB_ERROR);
    plat::faults().filediskroom = -1;
    dbparsed now = parsedbfile(f.tree.database(n));
    for (int i = 0; i < 7; i++) {
      bool changed = false;
      for (size_t c = 0; c < now.chunks.size(); c++)
        if (now.chunks[c].key == order[i].key) changed = now.chunks[c].data != old.chunks[c].data;
      EXPECT_EQ(changed, i < k) << order[i].key;
    }
    if (k < 7) room += order[k].bytes;
  }
  EXPECT_EQ(f.chunkinfile(n, 18), bytesat(t.slotblocks, 800));
}

TEST(League, FlushingWithATableNotLoadedWritesTheOthers) {
  stockfixture f;
  int32_t n = newleague(f);
  ASSERT_EQ(DBselectuser(nullptr, n), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  purgememadr(leaguetables.league);
  // Cleared after freeing, so that the flush sees a table not loaded and nothing uses or frees the
  // old block again.
  leaguetables.league = nullptr;
  leaguetables.status->b[7] = 0x77;
  // The result is DB_ERROR for the absent league record, yet the status table, which comes later
  // in the flush order, still reaches the file. A new league's status chunk is all zero, so 0x77
  // can only come from this flush.
  EXPECT_EQ(DBflushleague(), DB_ERROR);
  EXPECT_EQ(f.chunkinfile(n, 13)[7], 0x77);
}
