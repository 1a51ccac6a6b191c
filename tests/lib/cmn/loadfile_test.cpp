// Whole-file loads, the "CRCF" check, packed loads, saves and the block guard.
#include "loadfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "crcfwriter.h"
#include "debug.h"
#include "file.h"
#include "fileio.h"
#include "filefixture.h"
#include "filelines.h"
#include "loadcall.h"
#include "loadpack.h"
#include "mem.h"
#include "memguard.h"
#include "packwriter.h"
#include "plat/faults.h"
#include "savefile.h"
#include "setbig.h"
#include "vivwriter.h"

namespace {

std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> blockbytes(const void *block) {
  const uint8_t *p = static_cast<const uint8_t *>(block);
  return std::vector<uint8_t>(p, p + getmemsize(block));
}

int32_t openhandles() {
  int32_t n = 0;
  for (int32_t i = 0; i < sysfilecount; i++) n += sysfiles[i].inuse;
  return n;
}

std::vector<uint8_t> packed(const std::vector<uint8_t> &data) { return packtokpack(data); }

std::vector<uint8_t> randombytes(size_t count) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(count);
  for (uint8_t &b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

struct loadfixture {
  tempdrive c;
  loadfixture() {
    initmem(1 << 20);
    postloadcallback = vkrloadfilecallback;
  }
};

}  // namespace

TEST(LoadFile, TheWholeFileInABlockNamedByThePath) {
  loadfixture f;
  writebytes(f.c.host("data/shapes.fsh"), patternbytes(50000));
  int32_t before = blocksinuse();
  void *block = loadfileadr("DATA\\SHAPES.FSH", 0x10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(getmemsize(block), 50000);
  EXPECT_STREQ(getmemname(block), "DATA\\SHAPES.FSH");
  EXPECT_EQ(getmemflags(block) & MB_HIGH, MB_HIGH);  // from the class asked for
  EXPECT_EQ(blockbytes(block), patternbytes(50000));
  EXPECT_EQ(blocksinuse(), before + 1);
  EXPECT_EQ(openhandles(), 0);
  purgememadr(block);
}

TEST(LoadFile, FromTheCurrentArchive) {
  loadfixture f;
  writebytes(f.c.host("game.viv"), buildviv({{"TEAM.DAT", withcrcf(bytesof("team record"))}}));
  setbig("game");
  void *block = loadfileadr("team.dat", 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block), bytesof("team record"));
  EXPECT_EQ(openhandles(), 0);
}

TEST(LoadFile, MissingEmptyAndShortFiles) {
  loadfixture f;
  writetext(f.c.host("empty.dat"), "");
  writebytes(f.c.host("a.dat"), patternbytes(1000));
  int32_t before = blocksinuse();
  // An empty file is no error, also while reporting.
  fatalerror e = expectfatal([] { EXPECT_EQ(loadfileadr("empty.dat", 0), nullptr); });
  EXPECT_EQ(e.message, "");
  e = expectfatal([] { loadfileadr("missing.dat", 0); });
  EXPECT_EQ(e.message, "openhandlea - OPEN FAILED ON `missing.dat`\n");
  EXPECT_EQ(tryloadfileadr("missing.dat", 0), nullptr);
  EXPECT_EQ(reporterrors.load(), 1);
  // A short read fails the load and leaves no block.
  plat::faults().fileshortread = true;
  std::string lines = filelines([] { EXPECT_EQ(loadfileadr("a.dat", 0), nullptr); });
  plat::faults().fileshortread = false;
  EXPECT_EQ(lines, "[FILE] loadfileadr - SHORT READ ON 'a.dat' (999 OF 1000 BYTES)\n");
  // So does an input error.
  plat::faults().fileioerror = true;
  EXPECT_EQ(loadfileadr("a.dat", 0), nullptr);
  plat::faults().fileioerror = false;
  EXPECT_EQ(blocksinuse(), before);
  EXPECT_EQ(openhandles(), 0);
  // No room for the block: the reservation's report, and the file is closed.
  writebytes(f.c.host("big.dat"), patternbytes(2 << 20));
  reporterrors = 0;
  EXPECT_EQ(loadfileadr("big.dat", 0), nullptr);
  EXPECT_EQ(openhandles(), 0);
}

TEST(CrcTrailer, LoadsCheckAndStripTheTrailer) {
  loadfixture f;
  std::vector<uint8_t> data = patternbytes(300);
  struct row {
    const char *name;
    std::vector<uint8_t> file;
    std::vector<uint8_t> loaded;  // empty: the load fails
  };
  std::vector<uint8_t> changed = withcrcf(data);
  changed[17] ^= 1;
  std::vector<uint8_t> badcrc = withcrcf(data);
  badcrc.back() = 1;  // the CRC's upper bytes are 0
  std::vector<uint8_t> eleven = {'C', 'R', 'C', 'F', 1, 2, 3, 4, 5, 6, 7};
  std::vector<uint8_t> lookalike = bytesof("xxCRCFyyyy");  // "CRCF" elsewhere than 12 bytes from the end
  const row rows[] = {
      {"plain.dat", data, data},                                // no trailer: unchanged
      {"eleven.dat", eleven, eleven},                           // too short for a trailer
      {"like.dat", lookalike, lookalike},                       //
      {"good.dat", withcrcf(data), data},                       // stripped: 12 bytes shorter
      {"spare.dat", withcrcf(data, 0xDEADBEEF), data},          // the spare word is not read
      {"small.dat", withcrcf(bytesof("abc")), bytesof("abc")},  // fewer than 8 bytes of data
      {"none.dat", withcrcf({}), {}},                           // only a trailer
      {"changed.dat", changed, {}},                             // one byte changed
      {"badcrc.dat", badcrc, {}},                               //
  };
  reporterrors = 0;
  for (const row &r : rows) {
    writebytes(f.c.host(r.name), r.file);
    int32_t before = blocksinuse();
    void *block = loadfileadr(r.name, 0);
    bool fails = r.loaded.empty() && r.file.size() != 12;
    if (fails) {
      EXPECT_EQ(block, nullptr) << r.name;
      EXPECT_EQ(blocksinuse(), before) << r.name;
    } else {
      ASSERT_NE(block, nullptr) << r.name;
      EXPECT_EQ(blockbytes(block), r.loaded) << r.name;
      EXPECT_STREQ(getmemname(block), r.name);
      EXPECT_EQ(blocksinuse(), before + 1) << r.name;
      purgememadr(block);
    }
  }
}

TEST(CrcTrailer, MismatchMessage) {
  loadfixture f;
  std::vector<uint8_t> file = withcrcf(bytesof("abc"));
  file[0] = 'x';
  writebytes(f.c.host("bad.dat"), file);
  fatalerror e = expectfatal([] { loadfileadr("bad.dat", 0); });
  EXPECT_EQ(e.message,
            "loadfile - CRC FOR FILE 'bad.dat' DOES NOT MATCH CALCULATION.\nfilelen 15, crcfile 535a,crccalc 948b\n");
  EXPECT_EQ(e.file, "cmn\\loadcall");
  // A handler that lets the program go on: still null, and no block stays.
  recordaborts();
  int32_t before = blocksinuse();
  EXPECT_EQ(loadfileadr("bad.dat", 0), nullptr);
  EXPECT_EQ(recordedaborts().size(), 1u);
  EXPECT_EQ(blocksinuse(), before);
}

TEST(CrcTrailer, CheckAndVerifyOnBlocks) {
  initmem(1 << 20);
  std::vector<uint8_t> good = withcrcf(patternbytes(40));
  std::vector<uint8_t> bad = good;
  bad[3] ^= 0x80;
  uint8_t *g = static_cast<uint8_t *>(reservememadr("g", static_cast<int32_t>(good.size()), 0));
  uint8_t *b = static_cast<uint8_t *>(reservememadr("b", static_cast<int32_t>(bad.size()), 0));
  uint8_t *p = static_cast<uint8_t *>(reservememadr("p", 11, 0));
  memcpy(g, good.data(), good.size());
  memcpy(b, bad.data(), bad.size());
  memcpy(p, "CRCF0000000", 11);
  EXPECT_EQ(checkcrcf(g), 1);
  EXPECT_EQ(verifycrcf(g), 1);
  EXPECT_EQ(checkcrcf(b), 1);
  EXPECT_EQ(verifycrcf(b), 0);
  EXPECT_EQ(checkcrcf(p), 0);
  EXPECT_EQ(verifycrcf(p), 1);
  EXPECT_EQ(vkrloadfilecallback(nullptr, "x", 0), nullptr);
  EXPECT_EQ(vkrloadfilecallback(p, "p", 0), p);
}

TEST(LoadPack, PackedFilesUnpackIntoABlockNamedByThePath) {
  loadfixture f;
  std::vector<uint8_t> data = patternbytes(5000);
  writebytes(f.c.host("packed.ori"), withcrcf(packed(data)));
  writebytes(f.c.host("plain.ori"), data);
  int32_t before = blocksinuse();
  void *block = loadpackadr("PACKED.ORI", 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block), data);
  EXPECT_STREQ(getmemname(block), "PACKED.ORI");
  EXPECT_EQ(getmemflags(block) & MB_HIGH, 0);
  EXPECT_EQ(blocksinuse(), before + 1);  // the packed copy is gone
  purgememadr(block);
  block = loadpackadr("plain.ori", 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block), data);
  EXPECT_EQ(blocksinuse(), before + 1);
  purgememadr(block);
  EXPECT_EQ(tryloadpackadr("missing.ori", 0), nullptr);
}

TEST(LoadPack, FailedReservationsAndCorruptDataLeaveNothing) {
  loadfixture f;
  // 600,000 bytes that do not pack: the block and its packed copy do not
  // fit together in 1 MB.
  writebytes(f.c.host("huge.pak"), packed(randombytes(600000)));
  // A few kilobytes that unpack to more than the class holds.
  writebytes(f.c.host("fills.pak"), packed(std::vector<uint8_t>(2000000, 'F')));
  std::vector<uint8_t> corrupt = packed(patternbytes(500));
  corrupt.pop_back();  // ends short of its size
  writebytes(f.c.host("corrupt.pak"), corrupt);
  int32_t before = blocksinuse();
  reporterrors = 0;
  EXPECT_EQ(loadpackadr("huge.pak", 0), nullptr);  // no room for the packed copy
  EXPECT_EQ(blocksinuse(), before);
  EXPECT_EQ(loadpackadr("fills.pak", 0), nullptr);  // no room for the unpacked block
  EXPECT_EQ(blocksinuse(), before);
  EXPECT_EQ(loadpackadr("corrupt.pak", 0), nullptr);
  EXPECT_EQ(blocksinuse(), before);
  reporterrors = 1;
  fatalerror e = expectfatal([] { loadpackadr("corrupt.pak", 0); });
  EXPECT_EQ(e.message, "unpack - CORRUPT PACKED DATA (10fb)\n");
}

TEST(LoadPack, UnpackedSizeAtAPosition) {
  loadfixture f;
  std::vector<uint8_t> file = patternbytes(100);
  std::vector<uint8_t> p = packed(patternbytes(7000));
  file.insert(file.end(), p.begin(), p.end());
  writebytes(f.c.host("mixed.dat"), file);
  int32_t handle = 0;
  ASSERT_EQ(openhandle("mixed.dat", &handle, nullptr, nullptr), 1);
  EXPECT_EQ(unpacksizeat(handle, 100, static_cast<int32_t>(p.size())), 7000);
  EXPECT_EQ(seekhandle(handle, 100), 100);
  EXPECT_EQ(unpacksizeat(handle, 10, 40), 40);  // not packed: its length
  EXPECT_EQ(seekhandle(handle, 10), 10);
  EXPECT_EQ(unpacksizeat(handle, static_cast<int32_t>(file.size()), 40), 0);  // nothing to read
  libclosehandle(handle);
}

TEST(SaveFile, WritesThroughATemporaryFile) {
  tempdrive c;
  initmem(1 << 20);
  std::vector<uint8_t> data = patternbytes(70000);
  EXPECT_EQ(trysavefileadr("SAVE\\GAME1.SAV", data.data(), 70000), 0);  // no folder "SAVE": nothing made
  writetext(c.host("save/game1.sav"), "old save");
  EXPECT_EQ(savefileadr("SAVE\\GAME1.SAV", data.data(), 70000), 70000);
  // The existing small-letter name is reused, and no temporary file stays.
  EXPECT_EQ(readbytes(c.host("save/game1.sav")), data);
  EXPECT_FALSE(hostexists(c.host("save/GAME1.SAV")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.host("save")), std::filesystem::directory_iterator()),
            1);
  for (int32_t i = 0; i < sysfilecount; i++) EXPECT_EQ(sysfiles[i].inuse, 0);
}

TEST(SaveFile, AFailedSaveLeavesTheOldFile) {
  tempdrive c;
  initmem(1 << 20);
  writetext(c.host("db/zep99001.dbf"), "old database");
  std::vector<uint8_t> data = patternbytes(70000);
  // The disk fills up in the middle of the write.
  plat::faults().filediskroom = 30000;
  fatalerror e = expectfatal([&] { savefileadr("DB\\ZEP99001.DBF", data.data(), 70000); });
  plat::faults().filediskroom = -1;
  EXPECT_EQ(e.message, "savefileadr - WRITE FAILED FOR FILE 'DB\\ZEP99001.DBF'\n");
  EXPECT_EQ(readbytes(c.host("db/zep99001.dbf")), bytesof("old database"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.host("db")), std::filesystem::directory_iterator()), 1);
  // Quietly, and a write that fails at once.
  plat::faults().fileioerror = true;
  EXPECT_EQ(trysavefileadr("db\\zep99001.dbf", data.data(), 70000), 0);
  plat::faults().fileioerror = false;
  EXPECT_EQ(readbytes(c.host("db/zep99001.dbf")), bytesof("old database"));
  EXPECT_EQ(trysavefileadr("db\\zep99001.dbf", data.data(), 0), 0);  // nothing to write
  // The target cannot be replaced while it is open.
  int32_t handle = 0;
  ASSERT_EQ(openhandle("db\\zep99001.dbf", &handle, nullptr, nullptr), 1);
  e = expectfatal([&] { savefileadr("db\\zep99001.dbf", data.data(), 10); });
  EXPECT_EQ(e.message, "savefileadr - OPEN FAILED FOR FILE 'db\\zep99001.dbf'\n");
  libclosehandle(handle);
  EXPECT_EQ(readbytes(c.host("db/zep99001.dbf")), bytesof("old database"));
  // A folder that is not there.
  e = expectfatal([&] { savefileadr("nodir\\x.sav", data.data(), 10); });
  EXPECT_EQ(e.message, "savefileadr - OPEN FAILED FOR FILE 'nodir\\x.sav'\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.host("db")), std::filesystem::directory_iterator()), 1);
}

TEST(MemGuard, EndSentinelStates) {
  initmem(1 << 20);
  uint8_t *p = static_cast<uint8_t *>(reservememadr("guarded", 10, 0));
  EXPECT_EQ(checkmemguard(memheader(p)), 1);
  p[10] ^= 0xFF;  // the first byte of "BEND"
  EXPECT_EQ(checkmemguard(memheader(p)), 0);
  p[10] ^= 0xFF;
  memblock copy = *memheader(p);
  copy.flags &= static_cast<uint16_t>(~MB_GUARD);
  EXPECT_EQ(checkmemguard(&copy), 2);
  EXPECT_EQ(checkmemguard(memfirst(memclasses[0])), 2);  // the low bound
  purgememadr(p);
  EXPECT_EQ(checkmemguard(nullptr), 2);
}
