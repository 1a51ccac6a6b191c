// The handle table: handles, clamps, chunks, views and memory files, the busy
// flag, drive locks, failures of the platform; directories, drives, helpers
// and the file search.
#include "file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "debug.h"
#include "filefixture.h"
#include "filelines.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/kernel.h"

namespace {

// Sharing for reading is what lets a test open a.dat several times at once.
constexpr uint32_t readmode = FM_READ | FM_SHAREREAD | FM_SEQUENTIAL;  // 0x205
constexpr uint32_t writemode = FM_WRITE | FM_CREATE | FM_SEQUENTIAL;  // 0x232

// Uses EXPECT because gtest's ASSERT works only in functions that return void. After a failed open
// the caller gets the handle as opensysfile left it, and 0 is never a valid one.
int32_t openfile(const char *path, uint32_t mode = readmode, uint32_t chunk = 0) {
  int32_t h = 0;
  EXPECT_EQ(opensysfile(path, mode, chunk, &h), 1) << path;
  return h;
}

// The complement turns a handle into an index: -1 gives 0, -2 gives 1 and -64 gives 63. Nothing is
// checked, so the handle must be an open one.
sysfile *entry(int32_t handle) { return &sysfiles[~handle]; }

// How far a read running on another thread has come.  The table's position
// is the reader's (it holds the drive for the whole read, so waiting for the
// drive would wait for its end): the platform's own file pointer, kept under
// the platform's lock, tells the same without a race.
int64_t readposition(int32_t handle) { return plat::filetell(entry(handle)->systemhandle); }

// Gives up after 5000 sleeps of 1 ms, about five seconds, without reporting it; the checks after
// the call then fail instead of the test hanging.
template <typename F>
void waitfor(F done) {
  for (int i = 0; i < 5000 && !done(); i++) plat::sleepms(1);
}

}  // namespace

TEST(SysFile, HandlesCountDownFromMinusOneAndAreReused) {
  tempdrive c;
  writetext(c.host("a.dat"), "abc");
  int32_t h1 = openfile("a.dat"), h2 = openfile("a.dat"), h3 = openfile("a.dat");
  EXPECT_EQ(h1, -1);
  EXPECT_EQ(h2, -2);
  EXPECT_EQ(h3, -3);
  // No table was set up here: the first open made one of the default 64 entries.
  EXPECT_EQ(sysfilecount, 64);
  EXPECT_EQ(closesysfile(h2), 1);
  // Closing -2 freed entry 1, and the next open takes this gap instead of going on to -4.
  EXPECT_EQ(openfile("a.dat"), -2);
  // This number counts from A as 1, so C is 3.
  EXPECT_EQ(getsysfiledrive(h1), 3);  // C:
}

TEST(SysFile, InvalidHandlesAnswerZero) {
  tempdrive c;
  writetext(c.host("a.dat"), "abc");
  int32_t h = openfile("a.dat");
  closesysfile(h);
  char buffer[4];
  // 0 and positive values have complements below zero, -65 gives index 64, one past a table of 64,
  // and -1000 lies far beyond it. The last one, h, has an entry in the table, but a closed one.
  for (int32_t bad : {0, 1, 5, -65, -1000, h}) {
    EXPECT_EQ(readsysfile(bad, buffer, 4), 0) << bad;
    EXPECT_EQ(writesysfile(bad, buffer, 4), 0) << bad;
    EXPECT_EQ(seeksysfile(bad, 0), 0) << bad;
    EXPECT_EQ(tellsysfile(bad), 0) << bad;
    EXPECT_EQ(closesysfile(bad), 0) << bad;
    EXPECT_EQ(getsysfileinfo(bad, nullptr, nullptr, nullptr, nullptr), 0) << bad;
    EXPECT_EQ(getsysfileview(bad), nullptr) << bad;
    EXPECT_EQ(locksysfile(bad), 0) << bad;
    EXPECT_EQ(abortsysread(bad), 0) << bad;
  }
}

TEST(SysFile, FullTableAndMissingFile) {
  tempdrive c;
  writetext(c.host("a.dat"), "abc");
  // With room for two files the third open is refused, and the handle, which held 7, is set to 0.
  initsysfiles(2);
  openfile("a.dat");
  openfile("a.dat");
  int32_t h = 7;
  EXPECT_EQ(opensysfile("a.dat", readmode, 0, &h), 0);
  EXPECT_EQ(h, 0);
  // Throws the small table away, so the next open builds a new one, even though that open itself
  // fails.
  closesysfiles();
  std::string lines = filelines([&] { EXPECT_EQ(opensysfile("missing.dat", readmode, 0, &h), 0); });
  // 2 is the Windows error code for a file that was not found.
  EXPECT_EQ(lines, "[FILE] CreateFile failed (2)\n");
  EXPECT_EQ(sysfilecount, 64);  // a default table was made
}

TEST(SysFile, ReadsAndSeeksAreClamped) {
  tempdrive c;
  // The pattern is each position modulo 251, so a byte tells where it was read from: the one at 90
  // is 90.
  writebytes(c.host("a.dat"), patternbytes(100));
  writetext(c.host("empty.dat"), "");
  int32_t h = openfile("a.dat");
  int32_t size = -1;
  uint32_t mode = 0;
  ASSERT_EQ(getsysfileinfo(h, &mode, nullptr, &size, nullptr), 1);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(mode, readmode);
  std::vector<uint8_t> buffer(200);
  EXPECT_EQ(seeksysfile(h, 90), 1);
  EXPECT_EQ(readsysfile(h, buffer.data(), 50), 10);  // what is left
  EXPECT_EQ(buffer[0], 90);
  EXPECT_EQ(readsysfile(h, buffer.data(), 50), 0);  // at the end
  // A seek out of range succeeds and stops at the nearest end: 1000 becomes 100, the size, and -5
  // becomes 0.
  EXPECT_EQ(seeksysfile(h, 1000), 1);
  EXPECT_EQ(tellsysfile(h), 100);
  EXPECT_EQ(seeksysfile(h, -5), 1);
  EXPECT_EQ(tellsysfile(h), 0);
  EXPECT_EQ(readsysfile(h, buffer.data(), 3), 3);
  EXPECT_EQ(buffer[2], 2);
  int32_t e = openfile("empty.dat");
  ASSERT_EQ(getsysfileinfo(e, nullptr, nullptr, &size, nullptr), 1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(readsysfile(e, buffer.data(), 10), 0);
}

TEST(SysFile, ChunksFollowTheSectorSize) {
  tempdrive c;
  // The CD drive is there for its larger sector, 2048 bytes against 512 on the hard disk.
  tempdrive d('D', plat::drivekind::cdrom);
  writetext(c.host("a.dat"), "abc");
  writetext(d.host("b.dat"), "abc");
  struct row {
    const char *path;
    uint32_t request, chunk;
  };
  // A request is rounded up to whole sectors: 513 takes two of 512, 5000 takes ten and becomes
  // 5120, and 2049 on the CD becomes 4096. A request of 0 gives the default of 16384 on both
  // drives.
  constexpr row rows[] = {
      {"a.dat", 0, 16384},      {"a.dat", 1, 512},        {"a.dat", 512, 512},
      {"a.dat", 513, 1024},     {"a.dat", 5000, 5120},    {"D:\\b.dat", 1, 2048},
      {"D:\\b.dat", 2049, 4096}, {"D:\\b.dat", 0, 16384},
  };
  for (const row &r : rows) {
    int32_t h = openfile(r.path, readmode, r.request);
    uint32_t chunk = 0;
    getsysfileinfo(h, nullptr, &chunk, nullptr, nullptr);
    EXPECT_EQ(chunk, r.chunk) << r.path << " " << r.request;
    closesysfile(h);
  }
}

TEST(SysFile, WritesRaiseTheSizeButViewsAndMemoryFilesStopAtTheirEnd) {
  tempdrive c;
  int32_t h = openfile("new.dat", writemode);
  EXPECT_EQ(writesysfile(h, "0123456789", 10), 10);
  int32_t size = 0;
  getsysfileinfo(h, nullptr, nullptr, &size, nullptr);
  EXPECT_EQ(size, 10);
  // Two of the four bytes written from here overwrite the old end and two extend the file, so the
  // size goes from 10 to 12.
  seeksysfile(h, 8);
  EXPECT_EQ(writesysfile(h, "abcd", 4), 4);
  getsysfileinfo(h, nullptr, nullptr, &size, nullptr);
  EXPECT_EQ(size, 12);
  closesysfile(h);
  EXPECT_EQ(readbytes(c.host("new.dat")).size(), 12u);

  // A mapped file: read-write view, no growth.
  int32_t m = openfile("new.dat", FM_READ | FM_WRITE | FM_MAPPED);
  uint32_t mode = 0;
  getsysfileinfo(m, &mode, nullptr, nullptr, nullptr);
  EXPECT_EQ(mode & FM_MAPPED, FM_MAPPED);
  ASSERT_NE(getsysfileview(m), nullptr);
  seeksysfile(m, 10);
  // From position 10 of 12 only 2 of the 4 bytes fit, because a view cannot grow with its file;
  // the result tells how many were taken.
  EXPECT_EQ(writesysfile(m, "XYZW", 4), 2);
  closesysfile(m);
  std::vector<uint8_t> bytes = readbytes(c.host("new.dat"));
  // The last four bytes: ab is left from the write at 8, and XY came through the view.
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()), "abXY");

  // A memory file.
  char area[8] = "abcdefg";
  int32_t mem = 0;
  // The arguments after the area are its size 7, the drive 5 and the chunk 2. The size leaves out
  // the terminating zero at index 7, so the area stays a valid string whatever is written.
  ASSERT_EQ(opensysmemfile(area, 7, 5, 2, &mem), 1);
  EXPECT_EQ(getsysfiledrive(mem), 5);
  uint32_t chunk = 0;
  getsysfileinfo(mem, &mode, &chunk, &size, nullptr);
  EXPECT_EQ(mode, FM_MAPPED);
  EXPECT_EQ(chunk, 2u);  // as requested
  EXPECT_EQ(size, 7);
  seeksysfile(mem, 5);
  // At 5 of 7 there is room for two bytes, and they land directly in the caller's array.
  EXPECT_EQ(writesysfile(mem, "123", 3), 2);
  EXPECT_STREQ(area, "abcde12");
  seeksysfile(mem, 1);
  char out[8] = {};
  EXPECT_EQ(readsysfile(mem, out, 3), 3);
  EXPECT_STREQ(out, "bcd");
  // A memory file has no platform file and no mapping, and -1 in both fields records that.
  EXPECT_EQ(entry(mem)->systemhandle, -1);
  EXPECT_EQ(entry(mem)->mapping, -1);
  EXPECT_EQ(closesysfile(mem), 1);
  // Closing leaves the area alone; it belongs to the caller.
  EXPECT_STREQ(area, "abcde12");
}

TEST(SysFile, EmptyFileGetsNoView) {
  tempdrive c;
  writetext(c.host("empty.dat"), "");
  int32_t h = openfile("empty.dat", FM_READ | FM_SHAREREAD | FM_MAPPED);
  uint32_t mode = 0;
  getsysfileinfo(h, &mode, nullptr, nullptr, nullptr);
  // Windows cannot map a file of zero length, so the open succeeds without a view and drops
  // FM_MAPPED from the mode. A caller must therefore ask for the mode or the view and not rely on
  // its request.
  EXPECT_EQ(mode, FM_READ | FM_SHAREREAD);
  EXPECT_EQ(getsysfileview(h), nullptr);
  EXPECT_EQ(entry(h)->mapping, 0);
}

TEST(SysFile, SetSizeCutsTheFileAndItsStoredSize) {
  tempdrive c;
  int32_t h = openfile("a.dat", FM_READ | FM_WRITE | FM_CREATE);
  writesysfile(h, "0123456789", 10);
  seeksysfile(h, 6);
  // The file is cut at the current position, 6; the second argument is the position to move to
  // afterwards, not the new size.
  EXPECT_EQ(setsysfilesize(h, 2), 1);
  int32_t size = 0;
  getsysfileinfo(h, nullptr, nullptr, &size, nullptr);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(tellsysfile(h), 2);
  char buffer[16];
  // From position 2 to the new end at 6 there are 4 bytes, so the stored size was lowered too and
  // reads stop there.
  EXPECT_EQ(readsysfile(h, buffer, 16), 4);
  closesysfile(h);
  EXPECT_EQ(readbytes(c.host("a.dat")).size(), 6u);
  char area[4];
  int32_t mem = 0;
  opensysmemfile(area, 4, 0, 0, &mem);
  // The area of a memory file has a fixed length, so the call refuses it.
  EXPECT_EQ(setsysfilesize(mem, 0), 0);
}

TEST(SysFile, PlatformFailures) {
  tempdrive c;
  // At the default chunk of 16384 this makes two full chunks and a rest of 7232, enough for a
  // failure to fall between chunks.
  writebytes(c.host("a.dat"), patternbytes(40000));
  int32_t h = openfile("a.dat");
  std::vector<uint8_t> buffer(40000);
  // The switches are shared by the whole process, so each part below turns its own off again
  // before the next.
  plat::faultswitches &fs = plat::faults();

  // "Pending" answers are retried after a short sleep.
  fs.filepending = 3;
  EXPECT_EQ(readsysfile(h, buffer.data(), 100), 100);
  EXPECT_EQ(buffer[99], 99);

  // A failure: the result is 0 and the position keeps only the bytes that came.
  seeksysfile(h, 0);
  fs.fileioerror = true;
  // 1117 is the Windows code for a device error. No byte arrived, so the position stays at 0.
  std::string lines = filelines([&] { EXPECT_EQ(readsysfile(h, buffer.data(), 100), 0); });
  fs.fileioerror = false;
  EXPECT_EQ(lines, "[FILE] ReadFile failed (1117)\n");
  EXPECT_EQ(tellsysfile(h), 0);

  // A short answer stops the read.
  fs.fileshortread = true;
  // The first chunk comes one byte short of 16384. The read takes this as its end and does not go
  // on to the next chunk, which would leave a gap in the data.
  EXPECT_EQ(readsysfile(h, buffer.data(), 40000), 16383);
  fs.fileshortread = false;
  EXPECT_EQ(tellsysfile(h), 16383);
  EXPECT_EQ(readsysfile(h, buffer.data(), 1), 1);
  // The next read goes on exactly where the short one stopped: 16383 modulo 251 is 68.
  EXPECT_EQ(buffer[0], 16383 % 251);

  // A full disk: the write answers 0.
  int32_t w = openfile("b.dat", writemode);
  // Room for the first chunk of 16384 but not for a second, which would need 32768.
  fs.filediskroom = 20000;
  lines = filelines([&] { EXPECT_EQ(writesysfile(w, buffer.data(), 40000), 0); });
  fs.filediskroom = -1;
  EXPECT_EQ(lines, "[FILE] WriteFile failed (112)\n");
  // The call answers 0, yet the first chunk was written and the position shows it. After a failed
  // write the position, not the result, tells how far it came.
  EXPECT_EQ(tellsysfile(w), 16384);

  // Free space of a memory file's drive 0 cannot be asked for.
  char area[4];
  int32_t mem = 0;
  opensysmemfile(area, 4, 0, 0, &mem);
  uint32_t freebytes = 1;
  lines = filelines([&] { EXPECT_EQ(getsysfileinfo(mem, nullptr, nullptr, nullptr, &freebytes), 0); });
  EXPECT_EQ(lines, "[FILE] GetDiskFreeSpace failed (3)\n");
  // The same question about a file on C: is answered, so the failure above came from drive 0.
  EXPECT_EQ(getsysfileinfo(h, nullptr, nullptr, nullptr, &freebytes), 1);
}

TEST(SysFile, ClearingTheBusyFlagEndsALongReadAfterTheCurrentChunk) {
  tempdrive c;
  writebytes(c.host("big.dat"), patternbytes(64 * 1024));
  // A chunk of 1024 splits the read into 64 steps, and the busy flag is looked at between them.
  int32_t h = openfile("big.dat", readmode, 1024);
  // Slows the platform's reads, or the whole file could be in before the abort arrives.
  plat::faults().fileslowread = 2;
  std::vector<uint8_t> buffer(64 * 1024);
  std::atomic<int32_t> result{-1};
  std::thread reader([&] { result = readsysfile(h, buffer.data(), 64 * 1024); });
  // Waits until at least two chunks are in, so that the result is sure to be above 0.
  waitfor([&] { return readposition(h) >= 2048; });
  // Answers 1 because a read was under way; the same call at the end finds none and answers 0.
  EXPECT_EQ(abortsysread(h), 1);
  reader.join();
  plat::faults().fileslowread = 0;
  EXPECT_GT(result.load(), 0);
  EXPECT_LT(result.load(), 64 * 1024);
  // The chunk in progress is always finished, so the count is a multiple of 1024 and agrees with
  // the position.
  EXPECT_EQ(result.load() % 1024, 0);
  EXPECT_EQ(tellsysfile(h), result.load());
  EXPECT_EQ(abortsysread(h), 0);
}

TEST(SysFile, OneDriveAtATimeTwoDrivesTogether) {
  tempdrive c('C');
  tempdrive e('E');
  writebytes(c.host("long.dat"), patternbytes(1 << 20));
  writebytes(c.host("short.dat"), patternbytes(100));
  writebytes(e.host("short.dat"), patternbytes(100));
  // The small chunk and the slowed reads make this read last through all the checks, until it is
  // aborted.
  int32_t longread = openfile("C:\\long.dat", readmode, 512);
  int32_t samedrive = openfile("C:\\short.dat");
  int32_t otherdrive = openfile("E:\\short.dat");
  plat::faults().fileslowread = 1;
  std::vector<uint8_t> big(1 << 20), small(100);

  // The long read runs until it is stopped; a read on its drive waits for it.
  std::thread reader([&] { readsysfile(longread, big.data(), 1 << 20); });
  waitfor([&] { return readposition(longread) > 0; });
  // Stays at -1 until the waiting read returns, which is how the test sees that it is still held
  // up.
  std::atomic<int32_t> same{-1};
  std::thread waiter([&] { same = readsysfile(samedrive, small.data(), 100); });
  // On the other drive a read goes through while the long one runs.
  EXPECT_EQ(readsysfile(otherdrive, small.data(), 100), 100);
  // The reading thread owns this plain byte, so it is read through an atomic_ref. A value of 1
  // proves that the long read was still running when the other drive answered.
  EXPECT_EQ(std::atomic_ref<uint8_t>(entry(longread)->busy).load(), 1);
  plat::sleepms(5);
  EXPECT_EQ(same.load(), -1);
  // Must work without taking the drive, which the reader holds until its read is over.
  abortsysread(longread);
  reader.join();
  waiter.join();
  plat::faults().fileslowread = 0;
  EXPECT_EQ(same.load(), 100);
  // A thread that holds a drive keeps the others out of it.
  EXPECT_EQ(locksysfile(samedrive), 1);
  std::atomic<bool> done{false};
  std::thread other([&] {
    // Seeks in another file than the one that was locked. It still has to wait, because the lock
    // covers the whole drive C: and not one handle.
    seeksysfile(longread, 0);
    done = true;
  });
  plat::sleepms(5);
  EXPECT_FALSE(done.load());
  EXPECT_EQ(unlocksysfile(samedrive), 1);
  other.join();
  EXPECT_TRUE(done.load());
}

TEST(SysFile, FilesOfTwoGigabytesAreRefused) {
  tempdrive c;
  {
    std::filesystem::path p(c.host("huge.dat"));
    writetext(p.string(), "");
    // 0x80000000 is 2147483648, one more than the largest int32_t, and sizes and positions are
    // kept in that type.
    std::filesystem::resize_file(p, 0x80000000ull);  // sparse
  }
  int32_t h = 0;
  std::string lines = filelines([&] { EXPECT_EQ(opensysfile("huge.dat", readmode, 0, &h), 0); });
  // 223 is the Windows code for a file that is too large.
  EXPECT_EQ(lines, "[FILE] CreateFile failed (223)\n");
  EXPECT_EQ(h, 0);
}

TEST(SysFile, DeleteFlushAndRename) {
  tempdrive c;
  writetext(c.host("a.dat"), "a");
  // The file was written as a.dat, so names are matched without regard to case, as Windows does.
  EXPECT_EQ(renamesysfile("A.DAT", "b.dat"), 1);
  EXPECT_TRUE(hostexists(c.host("b.dat")));
  int32_t h = openfile("b.dat", FM_WRITE | FM_TRUNCATE);
  EXPECT_EQ(flushsysfile(h), 1);
  // A file that is open cannot be deleted; once it is closed the same call succeeds, and a second
  // one finds nothing.
  EXPECT_EQ(deletesysfile("b.dat"), 0);  // open
  closesysfile(h);
  EXPECT_EQ(deletesysfile("B.DAT"), 1);
  EXPECT_EQ(deletesysfile("B.DAT"), 0);
  EXPECT_FALSE(hostexists(c.host("b.dat")));
}

TEST(Directories, CurrentDirectoryOf510CharactersAnd511IsFatal) {
  tempdrive c;
  // "C:\" + 200 + "\" + 200 + "\" + 105 = 510 characters.
  std::string a(200, 'a'), b(200, 'b'), d510(105, 'c'), d511(106, 'd');
  std::filesystem::create_directories(c.host(a + "/" + b + "/" + d510));
  std::filesystem::create_directories(c.host(a + "/" + b + "/" + d511));
  std::string path510 = "C:\\" + a + "\\" + b + "\\" + d510;
  std::string path511 = "C:\\" + a + "\\" + b + "\\" + d511;
  ASSERT_EQ(path510.size(), 510u);
  char buffer[600];
  setdirectory(path510.c_str());
  EXPECT_EQ(getdirectory(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), path510);
  setdirectory(path511.c_str());
  // With the terminating zero 511 characters need 512, one more than is allowed. The buffer of 600
  // does not help, as the fixed limit is lower.
  fatalerror e = expectfatal([&] { getdirectory(buffer, sizeof buffer); });
  EXPECT_EQ(e.message, "getdirectory - FAILED TO FETCH, OR WAS TOO LONG (512 CHAR).\n");
  EXPECT_EQ(e.file, "win\\file");
  EXPECT_EQ(e.function, "getdirectory");
  // A smaller buffer is the limit.
  setdirectory("C:\\");
  e = expectfatal([&] { getdirectory(buffer, 3); });
  EXPECT_EQ(e.message, "getdirectory - FAILED TO FETCH, OR WAS TOO LONG (4 CHAR).\n");
}

TEST(Directories, SetDirectoryFailureIsAlwaysFatal) {
  tempdrive c;
  // Turns error reports off, to show that this failure is fatal all the same.
  reporterrors = 0;
  fatalerror e = expectfatal([] { setdirectory("C:\\nowhere"); });
  EXPECT_EQ(e.message, "setdirectory - FAILED ON 'C:\\nowhere'\n");
  EXPECT_EQ(e.function, "setdirectory");
}

TEST(Directories, DriveLettersAndKinds) {
  tempdrive c;
  tempdrive d('D', plat::drivekind::cdrom);
  struct row {
    const char *path;
    int32_t letter;
  };
  // Paths without a letter belong to the current drive, C here. A name inside an archive, marked
  // by the bar, and an empty path have no drive and give 0.
  constexpr row rows[] = {
      {"C:\\GAME\\X.DAT", 'C'}, {"d:x", 'D'}, {"relative.dat", 'C'}, {"\\rooted", 'C'},
      {"ARCHIVE.VIV|ENTRY", 0}, {"", 0},
  };
  for (const row &r : rows) {
    EXPECT_EQ(getfiledriveletter(r.path), r.letter) << r.path;
    // 64 is one below the letter A, so C, which is 67, becomes 3; 0 has to stay 0 for no drive.
    EXPECT_EQ(getfiledrive(r.path), r.letter != 0 ? r.letter - 64 : 0) << r.path;
  }
  EXPECT_EQ(getfiledriveletter(nullptr), 0);
  // This function counts from A as 0, so 3 is D:, the CD. getfiledrive above counts from 1, so its
  // results cannot be passed on as they are.
  EXPECT_EQ(iscdromdrive(3), 1);
  EXPECT_EQ(iscdromdrive(2), 0);
  EXPECT_EQ(iscdromdrive(30), 0);
  // One bit per drive from A upwards: C is 0x4 and D is 0x8.
  EXPECT_EQ(getlogicaldrives() & 0xC, 0xCu);
  EXPECT_GT(getfreediskbytes("C:\\"), 0u);
  // A CD has no free space and a missing drive cannot be asked, and both give 0.
  EXPECT_EQ(getfreediskbytes("D:\\"), 0u);
  EXPECT_EQ(getfreediskbytes("Q:\\"), 0u);
}

TEST(PathHelpers, SmallHelpers) {
  tempdrive c;
  struct droprow {
    const char *path;
    int32_t drive;
  };
  // Counted from A as 0, which is why a path without a letter must give -1 and not 0.
  constexpr droprow drives[] = {{"A:\\x", 0}, {"c:", 2}, {"Z:y", 25}, {"x", -1}, {"", -1}, {"1:", -1}, {"\\x", -1}};
  for (const droprow &r : drives) EXPECT_EQ(drivefrompath(r.path), r.drive) << r.path;
  EXPECT_EQ(ispathsep('\\'), 1);
  EXPECT_EQ(ispathsep('/'), 1);
  EXPECT_EQ(ispathsep(':'), 0);

  struct rootrow {
    const char *path, *root;
  };
  // A share's root runs to the separator after the share name, and a share without one is returned
  // whole. Other relative paths keep the part up to their first separator, or everything if there
  // is none.
  constexpr rootrow roots[] = {
      {"C:\\GAME\\DB\\X.DBF", "C:\\"},
      {"\\\\server\\share\\dir\\x", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"relative", "relative"},
      {"db/x", "db/"},
  };
  char out[maxpathchars + 1];
  for (const rootrow &r : roots) EXPECT_STREQ(getpathroot(r.path, out), r.root) << r.path;
  std::string longpath(400, 'x');
  // A longer path is cut to maxpathchars; the array has one more place for the zero.
  EXPECT_EQ(strlen(getpathroot(longpath.c_str(), out)), static_cast<size_t>(maxpathchars));

  // The byte 0xE9 lies outside a to z and must come through unchanged, while the z after it is
  // raised.
  char text[] = "abc-XYZ-\xe9z";
  EXPECT_STREQ(upcase(text), "ABC-XYZ-\xe9Z");

  setdirectory("C:\\");
  char path[16];
  EXPECT_EQ(makecurrentpath(path, "name.dat", sizeof path), 1);
  EXPECT_STREQ(path, "C:\\name.dat");
  // The result has 3 + 8 = 11 characters and needs 12 places.
  EXPECT_EQ(makecurrentpath(path, "name.dat", 11), 0);  // the zero does not fit
  EXPECT_EQ(makecurrentpath(path, "name.dat", 12), 1);

  char canonical[64];
  // The step up is resolved in the text of the path; the test creates neither the folder nor the
  // file.
  EXPECT_EQ(getcanonicalpath("db\\..\\x.dat", canonical, sizeof canonical), 1);
  EXPECT_STREQ(canonical, "C:\\x.dat");
  // The missing drive makes the result 0, but the path is still written to the buffer.
  EXPECT_EQ(getcanonicalpath("Q:\\x.dat", canonical, sizeof canonical), 0);
  EXPECT_STREQ(canonical, "Q:\\x.dat");
  char root[maxpathchars + 1];
  EXPECT_EQ(getvolumedrive("x.dat", root), 'C');
  EXPECT_STREQ(root, "C:\\");
  EXPECT_EQ(issysfileready(), 0);
  initsysfiles(0);
  EXPECT_EQ(issysfileready(), 1);
}

TEST(FileSearch, ResultsCarryTheDirectoryPartAndSkipFolders) {
  tempdrive c;
  writetext(c.host("db/zep99001.dbf"), "");
  writetext(c.host("db/ZEP99002.DBF"), "");
  writetext(c.host("db/other.txt"), "");
  std::filesystem::create_directories(c.host("db/folder.dbf"));
  std::vector<std::string> found;
  // findnextfile takes no argument: there is one search at a time, kept by the library.
  for (char *r = findfirstfile("DB\\*.DBF"); r != nullptr; r = findnextfile()) found.push_back(r);
  // The folder part is copied as written in the pattern, the names as they are stored on the disk.
  // folder.dbf matches the pattern too but is left out.
  EXPECT_EQ(found, (std::vector<std::string>{"DB\\zep99001.dbf", "DB\\ZEP99002.DBF"}));
  EXPECT_EQ(findnextfile(), nullptr);  // the search has ended
  // A first match that is a folder is passed over.
  EXPECT_STREQ(findfirstfile("C:\\db\\f*.*"), nullptr);
  EXPECT_STREQ(findfirstfile("C:\\db\\*.TXT"), "C:\\db\\other.txt");
  // A new search replaces the open one.
  EXPECT_STREQ(findfirstfile("db\\*.*"), "db\\other.txt");
  EXPECT_EQ(findfirstfile("nothing\\*.*"), nullptr);
}

TEST(FileSearch, ResultsThatDoNotFitAreSkipped) {
  tempdrive c;
  std::string folder(200, 'f');
  writetext(c.host(folder + "/" + std::string(70, 'n') + ".dat"), "");  // 200 + 1 + 74 > 260
  // This result has 200 + 1 + 9 = 210 characters and fits, so it must be found despite the long
  // name beside it.
  writetext(c.host(folder + "/short.dat"), "");
  std::string pattern = folder + "\\*.dat";
  std::string lines;
  std::string first;
  lines = filelines([&] {
    char *r = findfirstfile(pattern.c_str());
    // Copied into a string of its own, with null turned into an empty one, so it can be compared
    // after the search.
    first = r != nullptr ? r : "";
  });
  EXPECT_EQ(first, folder + "\\short.dat");
  // The skipped name is reported in the trace, so it does not vanish unnoticed.
  EXPECT_NE(lines.find("[FILE] findfile - NAME TOO LONG, SKIPPED"), std::string::npos);
}
