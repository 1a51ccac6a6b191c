// Handle functions (files on disk, then entries of the current archive) and
// block functions.
#include "fileio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "blockio.h"
#include "file.h"
#include "filefixture.h"
#include "mem.h"
#include "setbig.h"
#include "vivwriter.h"

namespace {

// Checks how a name is resolved to an open handle: the disk is tried first, then the archive last
// given to setbig, and a miss in both is either reported as a fatal error or returned as 0, as
// reporterrors decides. The fixture writes an archive to a temporary drive and makes it current,
// so each test needs just a name to open. Reported errors are caught by expectfatal, which hands
// back the message, or an empty one if nothing was raised. The current archive and the
// reporterrors switch are global state, so tests set them just before the calls that depend on
// them. The last test covers reading in whole blocks.
std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Reads from wherever the handle stands, without a seek, so it also checks that an open leaves the
// position at the first byte of the entry and not at the start of the archive.
std::string readentry(int32_t handle, int32_t size) {
  std::string out(static_cast<size_t>(size), '\0');
  EXPECT_EQ(readhandle(handle, out.data(), size), size);
  return out;
}

// C: with an archive "GAME.VIV" of three entries, made current.
struct archivefixture {
  tempdrive c;
  std::vector<uint8_t> archive;
  explicit archivefixture(int kind = 2) {
    // The pool has to exist before setbig, which keeps the archive's header in a block of it.
    initmem(1 << 20);
    archive = buildviv({{"X.DAT", bytesof("entry x")}, {"other.bin", bytesof("other")}, {"dup", bytesof("one")}},
                       vivoptions{kind});
    writebytes(c.host("game.viv"), archive);
    // Neither the extension nor the case has to match: "GAME" finds game.viv.
    setbig("GAME");
  }
};

}  // namespace

TEST(FileIo, FileOnDiskComesFirst) {
  archivefixture f;
  // Both "on disk" and the archived "entry x" are 7 bytes long, so the size cannot tell which one
  // was opened; the content read below does.
  writetext(f.c.host("x.dat"), "on disk");
  int32_t handle = 0, offset = -1, size = -1;
  ASSERT_EQ(openhandle("x.dat", &handle, &offset, &size), 1);
  // Open handles are negative numbers here, which leaves 0 free to mean no handle.
  EXPECT_LT(handle, 0);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(readentry(handle, size), "on disk");
  EXPECT_EQ(libclosehandle(handle), 1);
  // Null out pointers for offset and size are allowed.
  ASSERT_EQ(openhandle("X.DAT", &handle, nullptr, nullptr), 1);
  libclosehandle(handle);
}

TEST(FileIo, MissingFilesFallBackIntoTheCurrentArchive) {
  for (int kind : {1, 2}) {
    archivefixture f(kind);
    int32_t handle = 0, offset = 0, size = 0;
    ASSERT_EQ(openhandle("x.dat", &handle, &offset, &size), 1) << kind;
    EXPECT_EQ(size, 7);
    // The first entry's data starts right behind the header. The header's length depends on the
    // names and the kind, not on the data, so empty contents are enough to work it out.
    EXPECT_EQ(offset, vivheaderlength({{"X.DAT", {}}, {"other.bin", {}}, {"dup", {}}}, kind));
    EXPECT_EQ(readentry(handle, size), "entry x");
    libclosehandle(handle);
    ASSERT_EQ(openhandle("OTHER.BIN", &handle, &offset, &size), 1);
    EXPECT_EQ(readentry(handle, size), "other");
    EXPECT_EQ(getfilesize("other.bin", 1), 5);
    EXPECT_EQ(canopenfile("dup"), 1);
    libclosehandle(handle);
    // Lets go of the archive before the fixture's drive is removed and the next kind writes its
    // own game.viv.
    setbig(nullptr);
  }
}

TEST(FileIo, MissingEverywhereReportsOrStaysSilent) {
  archivefixture f;
  // The archive's look-up reports first.
  fatalerror e = expectfatal([] {
    int32_t handle = 0;
    openhandle("missing.dat", &handle, nullptr, nullptr);
  });
  EXPECT_EQ(e.message, "locatebigentry: ENTRY \"missing.dat\" NOT FOUND\n");
  // Without an archive, the open's own report.
  setbig(nullptr);
  e = expectfatal([] {
    int32_t handle = 0;
    openhandle("missing.dat", &handle, nullptr, nullptr);
  });
  EXPECT_EQ(e.message, "openhandlea - OPEN FAILED ON `missing.dat`\n");
  EXPECT_EQ(e.file, "win\\fileio");
  EXPECT_EQ(e.function, "openhandle");

  setbig("GAME");
  reporterrors = 0;
  // The 5s make sure that the zeros checked below were written by the failed open.
  int32_t handle = 5, offset = 5, size = 5;
  // With reports off the call returns, so the inner check runs and expectfatal comes back with an
  // empty message.
  e = expectfatal([&] { EXPECT_EQ(openhandle("missing.dat", &handle, &offset, &size), 0); });
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(canopenfile("missing.dat"), 0);
  reporterrors = 1;
  // Reports are on at this point, yet the miss gives a size of 0: tryfilesize switches them off
  // for its own look-up.
  EXPECT_EQ(tryfilesize("missing.dat"), 0);
  EXPECT_EQ(reporterrors.load(), 1);  // restored
  e = expectfatal([] { filesize("missing.dat"); });
  EXPECT_EQ(e.message, "locatebigentry: ENTRY \"missing.dat\" NOT FOUND\n");
  // The last argument, 0, silences this one open and leaves the global switch at 1.
  e = expectfatal([&] { openhandlereport("missing.dat", &handle, nullptr, nullptr, 0); });
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(reporterrors.load(), 1);
}

TEST(FileIo, EntriesOutsideTheArchiveOrAtOffsetZeroAreMissing) {
  tempdrive c;
  initmem(1 << 20);
  // "zero" is listed at offset 0 and "past" claims 1000 bytes where it has one, so it would run
  // beyond the end of the file. "good" shows that bad neighbours do not spoil the rest of the
  // list.
  std::vector<vivfile> files{{"zero", bytesof("z"), 0}, {"past", bytesof("p"), -1, 1000}, {"good", bytesof("g")}};
  writebytes(c.host("a.viv"), buildviv(files));
  setbig("a.viv");
  reporterrors = 0;
  int32_t handle = 0, size = 0;
  EXPECT_EQ(openhandle("zero", &handle, nullptr, &size), 0);
  EXPECT_EQ(openhandle("past", &handle, nullptr, &size), 0);
  EXPECT_EQ(openhandle("good", &handle, nullptr, &size), 1);
  EXPECT_EQ(size, 1);
  libclosehandle(handle);
}

TEST(FileIo, AHeaderLongerThanTheBufferFindsItsLastEntry) {
  tempdrive c;
  initmem(1 << 20);
  std::vector<vivfile> files = numberedfiles(2000);  // 2,000 x 22 bytes of entries: beyond 24,000
  // Guards the test itself: with a header that fits the buffer, the longer path would not be
  // exercised.
  ASSERT_GT(vivheaderlength(files, 2), bigbuffersize);
  writebytes(c.host("big.viv"), buildviv(files));
  setbig("big");
  int32_t handle = 0, size = 0;
  ASSERT_EQ(openhandle("file01999.dat", &handle, nullptr, &size), 1);
  std::string data = readentry(handle, size);
  // The first byte of numbered file i is i x 7 cut to a byte: 1999 x 7 = 13993, which leaves 169.
  EXPECT_EQ(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(1999 * 7));
  libclosehandle(handle);
  // The block kept for the header has grown to the full header length, past bigbuffersize.
  EXPECT_EQ(getmemsize(currentbig.header), vivheaderlength(files, 2));
  EXPECT_STREQ(getmemname(currentbig.header), "bigfile buf");
}

TEST(FileIo, WritesSeeksAndTheWriteOpen) {
  tempdrive c;
  int32_t handle = 0, offset = 5, size = 5;
  ASSERT_EQ(openhandlew("out.dat", &handle, &offset, &size), 1);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(writehandle(handle, "0123456789", 10), 10);
  EXPECT_EQ(seekhandle(handle, 4), 4);
  // A seek beyond the end stops at the end, so 40 in a file of 10 bytes gives 10.
  EXPECT_EQ(seekhandle(handle, 40), 10);
  // 0 is not a handle, and seeking on it gives 0 without an error.
  EXPECT_EQ(seekhandle(0, 4), 0);
  libclosehandle(handle);
  // A write open empties an existing file.
  ASSERT_EQ(openhandlew("OUT.DAT", &handle, &offset, &size), 1);
  EXPECT_EQ(size, 0);
  libclosehandle(handle);
  EXPECT_EQ(readbytes(c.host("out.dat")).size(), 0u);
  // It fails without a report.
  reporterrors = 1;
  // The directory does not exist, so the file cannot be created. Unlike openhandle, the write open
  // stays silent even with reports on.
  fatalerror e = expectfatal([&] { EXPECT_EQ(openhandlew("nodir\\out.dat", &handle, &offset, &size), 0); });
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(handle, 0);
}

TEST(FileIo, MappedOpens) {
  archivefixture f;
  writetext(f.c.host("plain.dat"), "plain");
  writetext(f.c.host("empty.dat"), "");
  int32_t handle = 0, offset = 0, size = 0;
  const uint8_t *data = openmaphandle("plain.dat", &handle, &offset, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), 5), "plain");
  EXPECT_EQ(size, 5);
  libclosehandle(handle);
  data = openmaphandle("x.dat", &handle, &offset, &size);
  ASSERT_NE(data, nullptr);
  // The view begins at the entry itself: data[0] is its first byte although its offset in the
  // archive is above 0.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), static_cast<size_t>(size)), "entry x");
  EXPECT_GT(offset, 0);
  libclosehandle(handle);
  // An empty file has no view, and no handle is left behind.
  EXPECT_EQ(openmaphandle("empty.dat", &handle, &offset, &size), nullptr);
  EXPECT_EQ(handle, 0);
  // This relies on both handles above having been closed. It also shows that the current archive
  // takes up no slot of this table between opens.
  for (int32_t i = 0; i < sysfilecount; i++) EXPECT_EQ(sysfiles[i].inuse, 0) << i;
  reporterrors = 0;
  EXPECT_EQ(openmaphandle("missing", &handle, &offset, &size), nullptr);
  // With an archive current, the look-up would report first and hide the message tested here.
  setbig(nullptr);
  reporterrors = 1;
  fatalerror e = expectfatal([&] { openmaphandle("missing", &handle, &offset, &size); });
  EXPECT_EQ(e.message, "openmaphandlea -- FAILED TO OPEN FILE `missing`\n");
}

TEST(BlockIo, BlocksOfTheChunkSize) {
  tempdrive c;
  writebytes(c.host("stream.dat"), patternbytes(40000));
  int32_t handle = 0, offset = 5, size = 0, blocksize = 0;
  ASSERT_EQ(openblockhandle("STREAM.DAT", &handle, &offset, &size, &blocksize), 1);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(size, 40000);
  EXPECT_EQ(blocksize, 16384);
  std::vector<uint8_t> buffer(3 * 16384);
  EXPECT_EQ(readblockhandle(handle, buffer.data(), 1), 16384);
  // Two blocks would be 32768 bytes, but after the first block 40000 - 16384 = 23616 are left, and
  // the short count is returned.
  EXPECT_EQ(readblockhandle(handle, buffer.data(), 2), 40000 - 16384);
  EXPECT_EQ(seekblockhandle(handle, 100), 100);
  EXPECT_EQ(readblockhandle(handle, buffer.data(), 0), 0);
  EXPECT_EQ(closeblockhandle(handle), 1);

  fatalerror e = expectfatal([&] { openblockhandle("missing", &handle, &offset, &size, &blocksize); });
  EXPECT_EQ(e.message, "openblockhandle - OPEN FAILED ON 'missing'\n");
  EXPECT_EQ(handle, 0);
  // -7 is in the range of handles but is not open, so this reaches the failure inside the read.
  e = expectfatal([&] { readblockhandle(-7, buffer.data(), 1); });
  EXPECT_EQ(e.message, "readblockhandlea - INFO FAILED\n");
  reporterrors = 0;
  EXPECT_EQ(readblockhandle(-7, buffer.data(), 1), 0);
  // These two are fatal whatever the switch says.
  e = expectfatal([&] { seekblockhandle(-7, 0); });
  EXPECT_EQ(e.message, "seekblockhandlea - SEEK FAILED\n");
  e = expectfatal([&] { blockhandlefile(handle); });
  EXPECT_EQ(e.message, "blockhandlefile - NOT CURRENTLY SUPPORTED\n");
}
