// The database files: opening, the lookup rule, records and chunks read and
// written, rewrites that keep the file whole, user files, and bad files
// refused.
#include "data/dbfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/filewrap.h"
#include "installtree.h"
#include "mem.h"
#include "plat/faults.h"

namespace {

dbfileplan basefile() {
  return dbfileplan{0, "Stock", {dbchunk(0, 3), dbchunk(1, 5), dbchunk(4, 3, 1), dbchunk(7, 2)}};
}
dbfileplan commonfile() {
  return dbfileplan{1, "Common", {dbchunk(11, 1), dbchunk(4, 3, 2), dbchunk(8, 4), dbchunk(12, 1)}};
}
dbfileplan userfile(int n, const std::string &name) {
  return dbfileplan{uint16_t(n), name, {dbchunk(12, 1, n), dbchunk(4, 3, 10 + n), dbchunk(14, 10, n), dbchunk(11, 1, n)}};
}

std::vector<uint8_t> blockbytes(const void *block, size_t size) {
  const uint8_t *p = static_cast<const uint8_t *>(block);
  return std::vector<uint8_t>(p, p + size);
}

// A whole chunk by the lookup rule, empty when it cannot be read.
std::vector<uint8_t> chunkof(int32_t key) {
  int32_t size = 0, count = 0;
  void *block = DBgetchunk(key, &size, &count);
  if (block == nullptr) return {};
  std::vector<uint8_t> bytes = blockbytes(block, size_t(size));
  DBfree(&block);
  return bytes;
}

std::vector<uint8_t> recordof(int32_t type, int32_t index) {
  uint8_t buffer[8457];
  if (DBgetrecord(type, index, buffer) == nullptr) return {};
  int32_t t = type >= 1 && type <= 3 && index >= DBstockplayers ? type + 3 : type;
  return std::vector<uint8_t>(buffer, buffer + DBrecordsizes[t]);
}

struct dbfixture {
  installtree tree;
  int32_t blocksbefore = 0;
  explicit dbfixture(bool withfiles = true) {
    initmem(8 << 20);
    config.currentmode = 0;
    config.currentleague = 0;
    blocksbefore = blocksinuse();
    if (withfiles) {
      tree.database(0, basefile());
      tree.database(1, commonfile());
      tree.database(2, userfile(2, "League A"));
      tree.database(4, userfile(4, "League B"));
    }
  }
  // The database never outlives the test's files.
  ~dbfixture() {
    DBclose();
    plat::faults().filediskroom = -1;
  }
  bool hastempfile() const { return tree.hasdatabase(DBtempfile); }
};

}  // namespace

TEST(Database, TheBaseAndTheCommonFileMustBothBeThere) {
  struct row {
    bool base, common;
    int32_t result;
  };
  for (const row &r : {row{false, false, DB_ERROR}, row{true, false, DB_ERROR}, row{false, true, DB_ERROR},
                       row{true, true, DB_OK}}) {
    SCOPED_TRACE(std::to_string(r.base) + std::to_string(r.common));
    dbfixture f(false);
    if (r.base) f.tree.database(0, basefile());
    if (r.common) f.tree.database(1, commonfile());
    EXPECT_EQ(DBopen(), r.result);
    EXPECT_EQ(db.open, r.result == DB_OK ? 1 : 0);
    // A second try after a failed one, with both files in place, opens and
    // leaves nothing behind when closed.
    f.tree.database(0, basefile());
    f.tree.database(1, commonfile());
    EXPECT_EQ(DBopen(), DB_OK);
    EXPECT_EQ(DBopen(), DB_OK);  // already open
    DBclose();
    EXPECT_EQ(blocksinuse(), f.blocksbefore);
    EXPECT_EQ(db.open, 0);
    EXPECT_EQ(DBrecordcount(8), -2);
    EXPECT_EQ(DBgetchunk(8, nullptr, nullptr), nullptr);
    EXPECT_EQ(DBputchunk(8, nullptr, 0, 0), DB_ERROR);
  }
}

TEST(Database, TheInstallationCheckLooksAtTheCommonFile) {
  dbfixture f;
  EXPECT_STREQ(DBfilename(1), "C:\\DB\\ZEP99001.DBF");
  int32_t h = fileopen(DBfilename(1), fa_read | fa_write);
  ASSERT_NE(h, badfilehandle);
  fileclose(h);
  EXPECT_STREQ(DBfilename(100), "C:\\DB\\ZEP99100.DBF");
  EXPECT_STREQ(DBfilename(-1), "C:\\DB\\ZEP99*.DBF");
  db.cdflag = 1;
  EXPECT_STREQ(DBfilename(0), "D:\\ZEP99\\DB\\ZEP99000.DBF");
  char base[64];
  EXPECT_EQ(DBbasepath(base, sizeof base), 0);
  EXPECT_STREQ(base, "D:\\ZEP99\\DB\\");
  EXPECT_EQ(DBbasepath(base, 8), -1);
}

TEST(Database, AFileWrittenAndReopenedGivesTheSameChunks) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  EXPECT_EQ(chunkof(0), basefile().chunks[0].data);
  EXPECT_EQ(chunkof(1), basefile().chunks[1].data);
  EXPECT_EQ(chunkof(4), basefile().chunks[2].data);  // the base file wins
  EXPECT_EQ(chunkof(8), commonfile().chunks[2].data);
  EXPECT_EQ(chunkof(12), commonfile().chunks[3].data);
  EXPECT_EQ(chunkof(14), std::vector<uint8_t>());  // only in the user files
  EXPECT_EQ(DBrecordcount(8), 4);
  EXPECT_EQ(DBrecordcount(14), -1);

  // New statistics with two records more.
  dbchunkplan stats = dbchunk(8, 6, 99);
  ASSERT_EQ(DBputchunk(8, stats.data.data(), int32_t(stats.data.size()), 6), DB_OK);
  EXPECT_EQ(chunkof(8), stats.data);
  EXPECT_EQ(chunkof(12), commonfile().chunks[3].data);  // moved, and found where it went
  DBclose();
  EXPECT_EQ(blocksinuse(), f.blocksbefore);

  ASSERT_EQ(DBopen(), DB_OK);
  EXPECT_EQ(chunkof(8), stats.data);
  EXPECT_EQ(DBrecordcount(8), 6);
  EXPECT_EQ(chunkof(11), commonfile().chunks[0].data);
  EXPECT_EQ(chunkof(12), commonfile().chunks[3].data);
  dbparsed p = parsedbfile(f.tree.database(1));
  EXPECT_EQ(p.totalsize, f.tree.database(1).size());
  EXPECT_EQ(p.name, "Common");
  EXPECT_EQ(p.format, 531);
  ASSERT_EQ(p.chunks.size(), 4u);
  EXPECT_EQ(p.chunks[2].count, 6u);
  EXPECT_FALSE(f.hastempfile());
  DBclose();
}

// The host file's identity: a write in place keeps it, a rewrite puts another file there.
ino_t inodeof(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Bytes written through the file stand-in while fn runs (counted on its disk-room switch).
int64_t byteswritten(const std::function<void()> &fn) {
  plat::faults().filediskroom = int64_t(1) << 40;
  fn();
  int64_t written = (int64_t(1) << 40) - plat::faults().filediskroom.load();
  plat::faults().filediskroom = -1;
  return written;
}

TEST(Database, ReplacingAChunkInPlaceOrWithAnotherSize) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBselectuser(nullptr, 2), DB_OK);
  dbparsed before = parsedbfile(f.tree.database(2));
  std::string host = f.tree.host("DB", dbfilename(2));
  ino_t inode = inodeof(host);
  // Same size and count: the same layout, new bytes, written in place.
  dbchunkplan schedule = dbchunk(14, 10, 50);
  EXPECT_EQ(byteswritten([&] { ASSERT_EQ(DBputchunk(14, schedule.data.data(), 80, 10), DB_OK); }), 80);
  EXPECT_EQ(inodeof(host), inode);
  dbparsed same = parsedbfile(f.tree.database(2));
  EXPECT_EQ(same.totalsize, before.totalsize);
  EXPECT_EQ(same.chunks[2].data, schedule.data);
  EXPECT_EQ(same.chunks[3].offsetfield, before.chunks[3].offsetfield);
  // One record: its bytes only.
  std::vector<uint8_t> entry(8, 0xE1);
  EXPECT_EQ(byteswritten([&] { ASSERT_EQ(DBputrecord(14, 9, entry.data()), DB_OK); }), 8);
  EXPECT_EQ(inodeof(host), inode);
  EXPECT_EQ(dbrecord(parsedbfile(f.tree.database(2)).chunks[2], 9), entry);
  EXPECT_EQ(dbrecord(parsedbfile(f.tree.database(2)).chunks[2], 8), dbrecord(schedule, 8));
  // One record more: every later chunk moves by one record, the file grows by one.
  dbchunkplan longer = dbchunk(14, 11, 51);
  ASSERT_EQ(DBputchunk(14, longer.data.data(), 88, 11), DB_OK);
  dbparsed grown = parsedbfile(f.tree.database(2));
  EXPECT_EQ(grown.totalsize, before.totalsize + 8);
  EXPECT_EQ(f.tree.database(2).size(), before.totalsize + 8);
  EXPECT_EQ(grown.chunks[1].offsetfield, before.chunks[1].offsetfield);
  EXPECT_EQ(grown.chunks[3].offsetfield, before.chunks[3].offsetfield + 8);
  EXPECT_EQ(grown.chunks[3].data, before.chunks[3].data);
  EXPECT_EQ(grown.chunks[2].data, longer.data);
  EXPECT_NE(inodeof(host), inode);  // a new file in the old one's place
  EXPECT_EQ(grown.chunks[0].data, before.chunks[0].data);
  EXPECT_EQ(chunkof(14), longer.data);
  EXPECT_EQ(DBrecordcount(14), 11);
  // A count that needs more bytes than given is refused.
  EXPECT_EQ(DBputchunk(14, longer.data.data(), 80, 11), DB_ERROR);
  EXPECT_EQ(DBputchunk(3, longer.data.data(), 80, 10), DB_ERROR);  // no file holds key 3
  EXPECT_FALSE(f.hastempfile());
}

TEST(Database, AFailedRewriteLeavesTheFileAsItWas) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  std::vector<uint8_t> before = f.tree.database(1);
  dbchunkplan stats = dbchunk(8, 9, 7);
  for (int fault = 0; fault < 3; fault++) {
    SCOPED_TRACE(fault);
    if (fault == 0) plat::faults().filediskroom = 700;  // the disk fills during the copy
    if (fault == 1) plat::faults().fileioerror = true;
    if (fault == 2) plat::faults().fileshortread = true;
    EXPECT_EQ(DBputchunk(8, stats.data.data(), int32_t(stats.data.size()), 9), DB_ERROR);
    plat::faults().filediskroom = -1;
    plat::faults().fileioerror = false;
    plat::faults().fileshortread = false;
    EXPECT_EQ(f.tree.database(1), before);
    EXPECT_FALSE(f.hastempfile());
    EXPECT_EQ(chunkof(8), commonfile().chunks[2].data);  // the memory still matches the file
    EXPECT_EQ(DBrecordcount(8), 4);
  }
  EXPECT_EQ(blocksinuse(), f.blocksbefore + 3);  // the headers and two directories
}

TEST(Database, AFullDiskLeavesTheFileAsItWas) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  std::vector<uint8_t> before = f.tree.database(1);
  std::vector<uint8_t> record(68, 0x3C);
  dbchunkplan settings = dbchunk(11, 1, 12);
  dbchunkplan longer = dbchunk(8, 5, 12);
  struct write {
    const char *what;
    std::function<int32_t()> run;
  };
  const write writes[] = {
      {"a record", [&] { return DBputrecord(8, 1, record.data()); }},
      {"a chunk in place", [&] { return DBputchunk(11, settings.data.data(), 44, 1); }},
      {"a chunk rewritten", [&] { return DBputchunk(8, longer.data.data(), 340, 5); }},
  };
  for (const write &w : writes) {
    SCOPED_TRACE(w.what);
    plat::faults().filediskroom = 0;
    EXPECT_EQ(w.run(), DB_ERROR);
    plat::faults().filediskroom = -1;
    EXPECT_EQ(f.tree.database(1), before);
    EXPECT_FALSE(f.hastempfile());
    EXPECT_EQ(chunkof(8), commonfile().chunks[2].data);
    // With room again the same write goes through.
    EXPECT_EQ(w.run(), DB_OK);
    f.tree.database(1, commonfile());
    DBclose();
    ASSERT_EQ(DBopen(), DB_OK);
  }
  DBclose();
}

TEST(Database, TheMatchSettingsAlwaysGoToTheCommonFile) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBselectuser("League B", 0), DB_OK);
  int32_t current = 0;
  EXPECT_STREQ(DBcurrentname(&current), "League B");
  EXPECT_EQ(current, 4);
  std::vector<uint8_t> user = f.tree.database(4);
  dbchunkplan settings = dbchunk(11, 1, 77);
  ASSERT_EQ(DBputchunk(11, settings.data.data(), 44, 1), DB_OK);
  EXPECT_EQ(parsedbfile(f.tree.database(1)).chunks[0].data, settings.data);
  EXPECT_EQ(f.tree.database(4), user);  // the league's own key 11 is not touched
  EXPECT_STREQ(DBcurrentname(&current), "League B");
  EXPECT_EQ(current, 4);
  EXPECT_EQ(chunkof(11), userfile(4, "League B").chunks[3].data);  // read by the lookup rule
}

TEST(Database, ExtendedPlayersComeFromTheCurrentFileOnly) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  // Player 1,405 is record 2 of key 4 in the current file, never the base file's.
  EXPECT_EQ(recordof(1, 1405), dbrecord(commonfile().chunks[1], 2));
  ASSERT_EQ(DBselectuser(nullptr, 2), DB_OK);
  EXPECT_EQ(recordof(1, 1405), dbrecord(userfile(2, "League A").chunks[1], 2));
  // A stock id and type 4 below 1,403 follow the lookup rule: the base file.
  EXPECT_EQ(recordof(1, 2), dbrecord(basefile().chunks[1], 2));
  EXPECT_EQ(recordof(4, 2), dbrecord(basefile().chunks[2], 2));
  // Past the count, single records of whole chunks, and unknown types: nothing.
  EXPECT_EQ(recordof(1, 5), std::vector<uint8_t>());
  EXPECT_EQ(recordof(1, 1403 + 3), std::vector<uint8_t>());
  EXPECT_EQ(recordof(12, 0), std::vector<uint8_t>());
  EXPECT_EQ(recordof(11, 0), std::vector<uint8_t>());
  EXPECT_EQ(recordof(3, 0), std::vector<uint8_t>());
  EXPECT_EQ(DBgetrecord(20, 0, nullptr), nullptr);
  EXPECT_EQ(DBgetrecord(1, -1, nullptr), nullptr);
  // A record in a block of its own.
  void *block = DBgetrecord(7, 1, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block, 256), dbrecord(basefile().chunks[3], 1));
  DBfree(&block);
  EXPECT_EQ(block, nullptr);
  // A chunk larger than the buffer offered is not read into it.
  uint8_t small[100];
  int32_t size = -1, count = -1;
  EXPECT_EQ(DBreadchunk(0, &size, &count, small, sizeof small), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(count, 0);
  uint8_t room[336];
  EXPECT_EQ(DBreadchunk(0, &size, &count, room, sizeof room), room);
  EXPECT_EQ(size, 336);
  EXPECT_EQ(count, 3);
}

TEST(Database, RecordWritesGoThroughTheLookupRule) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  std::vector<uint8_t> record(68, 0xAB);
  EXPECT_EQ(DBputrecord(8, 3, record.data()), DB_OK);
  EXPECT_EQ(recordof(8, 3), record);
  EXPECT_EQ(recordof(8, 2), dbrecord(commonfile().chunks[2], 2));
  EXPECT_EQ(DBputrecord(8, 4, record.data()), DB_ERROR);  // not below the count
  for (int32_t type : {0, 1, 11, 12, 13, 20, -1}) EXPECT_EQ(DBputrecord(type, 0, record.data()), DB_ERROR);
  // An extended attribute record: type 2 from 1,403 on is key 5, which no file has.
  EXPECT_EQ(DBputrecord(2, 1404, record.data()), DB_ERROR);
  // Extended player records of type 4 lose the 1,403 and skip the base file.
  std::vector<uint8_t> player(40, 0x5C);
  EXPECT_EQ(DBputrecord(4, 1403 + 1, player.data()), DB_OK);
  EXPECT_EQ(recordof(1, 1403 + 1), player);
  EXPECT_EQ(parsedbfile(f.tree.database(0)).chunks[2].data, basefile().chunks[2].data);
  // Type 4 below 1,403 writes the base file's key 4.
  EXPECT_EQ(DBputrecord(4, 0, player.data()), DB_OK);
  EXPECT_EQ(dbrecord(parsedbfile(f.tree.database(0)).chunks[2], 0), player);
}

TEST(Database, FindingAndEnumeratingTheFiles) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  const char *name = nullptr;
  int32_t number = 0;
  EXPECT_EQ(DBnextuser(&name, &number), DB_NOENUM);
  EXPECT_EQ(DBfinduser(&name, &number), DB_OK);  // the first used file: the common file
  EXPECT_EQ(number, 1);
  EXPECT_STREQ(name, "Common");
  EXPECT_EQ(DBnextuser(&name, &number), DB_OK);
  EXPECT_EQ(number, 2);
  EXPECT_STREQ(name, "League A");
  EXPECT_EQ(DBnextuser(&name, &number), DB_OK);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(DBnextuser(&name, &number), DB_NOTFOUND);
  name = "League B";
  number = 0;
  EXPECT_EQ(DBfinduser(&name, &number), DB_OK);
  EXPECT_EQ(number, 4);
  name = "league b";  // names compare exactly
  number = 0;
  EXPECT_EQ(DBfinduser(&name, &number), DB_NOTFOUND);
  name = "League A";
  number = 4;
  EXPECT_EQ(DBfinduser(&name, &number), DB_NOTFOUND);
  for (int32_t bad : {3, 100, 250, -1}) {
    name = nullptr;
    number = bad;
    EXPECT_EQ(DBfinduser(&name, &number), DB_NOTFOUND);
  }
  EXPECT_EQ(DBcountusers(), 2);
  EXPECT_EQ(DBselectuser("Nobody", 0), DB_NOTFOUND);
  EXPECT_EQ(DBselectuser(nullptr, 1), DB_OK);
  EXPECT_STREQ(DBcurrentname(nullptr), "Common");
}

TEST(Database, AConfiguredLeagueIsLoadedWhenItsFileIsThere) {
  struct row {
    int32_t mode, league;
    int32_t mode_after, userfile;
  };
  for (const row &r : {row{4, 7, 0, 0}, row{5, 2, 5, 2}, row{7, 0x104, 7, 4}, row{4, 1999, 4, 0}, row{3, 2, 3, 0}}) {
    SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.league));
    dbfixture f;
    config.currentmode = r.mode;
    config.currentleague = r.league;
    EXPECT_EQ(DBopen(), DB_OK);
    EXPECT_EQ(config.currentmode, r.mode_after);
    EXPECT_EQ(db.userfile, r.userfile);
    EXPECT_EQ(db.currentfile, 1);
    EXPECT_EQ(db.chunksuser != nullptr, r.userfile != 0);
    DBclose();
  }
}

// The stored fields of directory entry i of a file's bytes.
DBchunk entryof(const std::vector<uint8_t> &bytes, int i) {
  DBchunk c;
  DBdecodechunk(bytes.data() + DBheadersize + DBchunksize * i, &c);
  return c;
}

TEST(Database, FilesThatWouldBeReadPastTheirEndAreRefused) {
  struct damage {
    const char *what;
    std::function<void(dbfileplan &)> plan;             // a change of the file's fields
    std::function<void(std::vector<uint8_t> &)> bytes;  // or of its bytes
  };
  const damage damages[] = {
      {"cut short", nullptr, [](std::vector<uint8_t> &b) { b.pop_back(); }},
      {"cut inside the directory", nullptr, [](std::vector<uint8_t> &b) { b.resize(300); }},
      {"seventeen chunks", [](dbfileplan &s) { s.chunkcountfield = 17; }, nullptr},
      {"chunk past the end", [](dbfileplan &s) { s.chunks[3].sizefield = 4000; }, nullptr},
      {"offset past the end", [](dbfileplan &s) { s.chunks[1].offsetfield = 0xFFFFFFF0; }, nullptr},
  };
  for (const damage &d : damages) {
    SCOPED_TRACE(d.what);
    dbfixture f;
    dbfileplan plan = userfile(2, "League A");
    if (d.plan) d.plan(plan);
    std::vector<uint8_t> bytes = builddbfile(plan);
    if (d.bytes) d.bytes(bytes);
    f.tree.file("DB", dbfilename(2), bytes);
    ASSERT_EQ(DBopen(), DB_OK);
    EXPECT_NE(DBselectuser(nullptr, 2), DB_OK);
    EXPECT_EQ(db.currentfile, 1);
    EXPECT_EQ(chunkof(14), std::vector<uint8_t>());
    // The files after it are still there, and its number is not taken.
    EXPECT_EQ(DBselectuser("League B", 0), DB_OK);
    int32_t created = 0;
    EXPECT_EQ(DBcreateuser("New", &created), DB_OK);
    EXPECT_EQ(created, 3);
    EXPECT_EQ(f.tree.database(2), bytes);
    DBclose();
    // A bad base file keeps the database closed.
    f.tree.file("DB", dbfilename(0), bytes);
    EXPECT_EQ(DBopen(), DB_ERROR);
    DBclose();
  }
}

TEST(Database, FilesOutsideTheUsualLayoutAreReadAsTheyStand) {
  struct oddity {
    const char *what;
    std::function<void(dbfileplan &)> plan;
    std::function<void(std::vector<uint8_t> &)> bytes;
    bool recordread;  // a single record of key 14 can be read
  };
  const oddity oddities[] = {
      {"trailing bytes", nullptr, [](std::vector<uint8_t> &b) { b.push_back(0); }, true},
      {"one chunk fewer than there are", [](dbfileplan &s) { s.chunkcountfield = 3; }, nullptr, true},
      {"a zero entry counted", [](dbfileplan &s) { s.chunkcountfield = 5; }, nullptr, true},
      {"total size too large", [](dbfileplan &s) { s.totalsizefield = 100000; }, nullptr, true},
      {"total size too small", [](dbfileplan &s) { s.totalsizefield = 48; }, nullptr, true},
      {"format mark", [](dbfileplan &s) { s.format = 530; }, nullptr, true},
      {"record size", [](dbfileplan &s) { s.chunks[2].recordsizefield = 16; }, nullptr, false},
      {"overlapping chunks", [](dbfileplan &s) { s.chunks[2].offsetfield = 560; }, nullptr, true},
      {"more records than bytes", [](dbfileplan &s) { s.chunks[2].count = 11; }, nullptr, true},
      {"key out of range", [](dbfileplan &s) { s.chunks[1].key = 20; }, nullptr, true},
      {"an unused entry not zero", nullptr,
       [](std::vector<uint8_t> &b) { b[DBheadersize + DBchunksize * 9 + 4] = 14; }, true},
  };
  for (const oddity &o : oddities) {
    SCOPED_TRACE(o.what);
    dbfixture f;
    dbfileplan plan = userfile(2, "League A");
    if (o.plan) o.plan(plan);
    std::vector<uint8_t> bytes = builddbfile(plan);
    if (o.bytes) o.bytes(bytes);
    f.tree.file("DB", dbfilename(2), bytes);
    ASSERT_EQ(DBopen(), DB_OK);
    ASSERT_EQ(DBselectuser(nullptr, 2), DB_OK);
    // The schedule is the bytes its entry names.
    DBchunk e = entryof(bytes, 2);
    std::vector<uint8_t> stored(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    EXPECT_EQ(chunkof(14), stored);
    EXPECT_EQ(DBrecordcount(14), int32_t(e.count));
    EXPECT_EQ(recordof(14, 1).empty(), !o.recordread);
    // A rewrite gives a file of the usual layout with the same chunks.
    dbchunkplan longer = dbchunk(14, 12, 5);
    ASSERT_EQ(DBputchunk(14, longer.data.data(), 96, 12), DB_OK);
    DBclose();
    ASSERT_EQ(DBopen(), DB_OK);
    ASSERT_EQ(DBselectuser(nullptr, 2), DB_OK);
    EXPECT_EQ(chunkof(14), longer.data);
    EXPECT_EQ(chunkof(12), std::vector<uint8_t>(bytes.begin() + entryof(bytes, 0).offset,
                                                 bytes.begin() + entryof(bytes, 0).offset + entryof(bytes, 0).size));
    std::vector<uint8_t> after = f.tree.database(2);
    EXPECT_EQ(parsedbfile(after).totalsize, after.size());
    EXPECT_FALSE(f.hastempfile());
    DBclose();
  }
}

TEST(Database, ACountLargerThanItsChunkReadsNoOtherChunk) {
  for (uint32_t count : {11u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(count);
    dbfixture f;
    dbfileplan plan = userfile(2, "League A");
    plan.chunks[2].count = count;
    f.tree.file("DB", dbfilename(2), builddbfile(plan));
    ASSERT_EQ(DBopen(), DB_OK);
    ASSERT_EQ(DBselectuser(nullptr, 2), DB_OK);
    EXPECT_GT(DBrecordcount(14), 0);
    EXPECT_FALSE(recordof(14, 9).empty());  // the last record inside the chunk
    EXPECT_TRUE(recordof(14, 10).empty());  // past its bytes: the next chunk's
  }
}

TEST(Database, TheSearchStopsAtTheFirstHeaderThatCannotBeRead) {
  dbfixture f;
  std::vector<uint8_t> bytes = builddbfile(userfile(2, "League A"));
  bytes.resize(20);
  f.tree.file("DB", dbfilename(2), bytes);
  ASSERT_EQ(DBopen(), DB_OK);
  EXPECT_NE(DBselectuser(nullptr, 2), DB_OK);
  EXPECT_EQ(DBselectuser("League B", 0), DB_NOTFOUND);  // file 4 is after it
  EXPECT_EQ(DBcountusers(), 0);
  // Neither number is taken by a new file.
  int32_t created = 0;
  EXPECT_EQ(DBcreateuser("New", &created), DB_OK);
  EXPECT_EQ(created, 3);
  EXPECT_EQ(f.tree.database(2), bytes);
  EXPECT_EQ(parsedbfile(f.tree.database(4)).name, "League B");
  DBclose();
  // An unreadable base file is the first one met: nothing opens.
  f.tree.file("DB", dbfilename(0), bytes);
  EXPECT_EQ(DBopen(), DB_ERROR);
  DBclose();
}

TEST(Database, UserFilesAreCreatedAppendedToAndDeleted) {
  dbfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  int32_t n = 0;
  ASSERT_EQ(DBcreateuser("A league name longer than thirty-one characters", &n), DB_OK);
  EXPECT_EQ(n, 3);
  dbparsed p = parsedbfile(f.tree.database(3));
  EXPECT_EQ(p.totalsize, 560u);
  EXPECT_EQ(p.number, 3);
  EXPECT_EQ(p.chunkcount, 0u);
  EXPECT_EQ(p.name, "A league name longer than thirt");
  EXPECT_EQ(f.tree.database(3).size(), 560u);
  EXPECT_EQ(db.currentfile, 1);  // not made current
  ASSERT_EQ(DBselectuser(nullptr, 3), DB_OK);
  EXPECT_EQ(chunkof(12), std::vector<uint8_t>());  // after the base file only the current file is searched

  // Chunks appended to the loaded file are found at once.
  dbchunkplan league = dbchunk(12, 1, 33);
  ASSERT_EQ(DBappendchunk(3, 12, league.data.data(), 1, 8457, 8457), DB_OK);
  EXPECT_EQ(chunkof(12), league.data);
  ASSERT_EQ(DBappendchunk(3, 16, nullptr, 0, 649, 0), DB_OK);
  EXPECT_EQ(DBrecordcount(16), 0);
  EXPECT_EQ(DBappendchunk(3, 14, league.data.data(), 1, 16, 16), DB_ERROR);  // not the key's record size
  EXPECT_EQ(DBappendchunk(1, 14, league.data.data(), 1, 8, 8), DB_ERROR);    // only user files
  EXPECT_EQ(DBappendchunk(5, 14, league.data.data(), 1, 8, 8), DB_ERROR);    // no such file
  for (int i = 2; i < 16; i++) ASSERT_EQ(DBappendchunk(3, 19, league.data.data(), 1, 16, 16), DB_OK);
  std::vector<uint8_t> full = f.tree.database(3);
  EXPECT_EQ(parsedbfile(full).chunkcount, 16u);
  EXPECT_EQ(DBappendchunk(3, 19, league.data.data(), 1, 16, 16), DB_ERROR);
  EXPECT_EQ(f.tree.database(3), full);
  DBclose();
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBselectuser(nullptr, 3), DB_OK);
  EXPECT_EQ(chunkof(12), league.data);

  // Deleting: the base and common files are refused, the current file goes back to the common one.
  EXPECT_EQ(DBdeleteuser(nullptr, 1), DB_NOTFOUND);
  EXPECT_EQ(DBdeleteuser(nullptr, 0), DB_NOTFOUND);
  EXPECT_EQ(DBdeleteuser("Common", 0), DB_ERROR);
  EXPECT_EQ(DBdeleteuser(nullptr, 7), DB_NOTFOUND);
  EXPECT_EQ(DBdeleteuser(nullptr, 3), DB_OK);
  EXPECT_FALSE(f.tree.hasdatabase(3));
  EXPECT_EQ(db.currentfile, 1);
  EXPECT_EQ(db.userfile, 0);
  EXPECT_EQ(DBselectuser(nullptr, 3), DB_NOTFOUND);
  ASSERT_EQ(DBselectuser(nullptr, 4), DB_OK);
  EXPECT_EQ(DBdeleteuser("League A", 0), DB_OK);  // not current: the current file stays
  EXPECT_EQ(db.currentfile, 4);
  EXPECT_EQ(DBcountusers(), 1);
  DBclose();
  EXPECT_EQ(blocksinuse(), f.blocksbefore);
}

TEST(Database, NinetyEightUserFilesLeaveNoNumberFree) {
  dbfixture f;
  for (int n = 2; n < 100; n++) {
    char name[8];
    snprintf(name, sizeof name, "L%d", n);
    f.tree.database(n, dbfileplan{uint16_t(n), name, {}});
  }
  ASSERT_EQ(DBopen(), DB_OK);
  EXPECT_EQ(DBcountusers(), 98);
  int32_t n = -1;
  EXPECT_EQ(DBcreateuser("One more", &n), DB_FULL);
  EXPECT_EQ(n, -1);
  EXPECT_FALSE(f.tree.hasdatabase(DBtempfile));
  DBclose();
}
