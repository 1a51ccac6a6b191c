// The file wrappers' result codes: reads at and near the end, seeks from
// each origin, writes that fail, moves and copies that meet a target, and the
// one open directory search.
#include "data/filewrap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filefixture.h"
#include "plat/faults.h"

TEST(FileWrap, ReadsNearAndAtTheEnd) {
  tempdrive c;
  writebytes(c.host("data.bin"), patternbytes(100));
  int32_t h = fileopen("C:\\DATA.BIN", fa_read);
  ASSERT_NE(h, badfilehandle);
  EXPECT_EQ(filegetsize(h), 100u);
  uint8_t buffer[16];
  uint32_t got = 99;
  EXPECT_EQ(fileseek(h, 90, fs_start), fr_ok);
  EXPECT_EQ(fileread(h, buffer, 16, &got), fr_ok);  // ten bytes were left
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(buffer[0], patternbytes(100)[90]);
  EXPECT_EQ(fileread(h, buffer, 16, &got), fr_endoffile);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(fileclose(h), 1);
  EXPECT_EQ(fileread(h, buffer, 16, &got), fr_readfailed);  // a closed handle
  EXPECT_EQ(fileopen("C:\\MISSING.BIN", fa_read), badfilehandle);
  EXPECT_EQ(filegetsize(badfilehandle), 0xFFFFFFFFu);
}

TEST(FileWrap, AReadThatFailsIsNotTheEnd) {
  tempdrive c;
  writebytes(c.host("data.bin"), patternbytes(100));
  int32_t h = fileopen("C:\\DATA.BIN", fa_read);
  uint8_t buffer[16];
  uint32_t got = 0;
  plat::faults().fileioerror = true;
  EXPECT_EQ(fileread(h, buffer, 16, &got), fr_readfailed);
  EXPECT_EQ(filereadbyte(h), fr_readfailed);
  plat::faults().fileioerror = false;
  fileclose(h);
}

TEST(FileWrap, SeeksFromEachOrigin) {
  tempdrive c;
  writebytes(c.host("data.bin"), patternbytes(100));
  int32_t h = fileopen("C:\\data.bin", fa_read | fa_shareread);
  std::vector<uint8_t> bytes = patternbytes(100);
  struct row {
    int32_t position, origin, result, next;  // next: the byte read afterwards (-1 at the end)
  };
  const row rows[] = {
      {0, fs_start, fr_ok, bytes[0]},   {40, fs_start, fr_ok, bytes[40]}, {9, fs_current, fr_ok, bytes[50]},
      {-1, fs_current, fr_ok, bytes[50]}, {-10, fs_end, fr_ok, bytes[90]}, {0, fs_end, fr_ok, -1},
      {-1, fs_start, fr_failed, -2},    {101, fs_start, fr_failed, -2},   {1, 0, fr_failed, -2},
      {0, 4, fr_failed, -2},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::to_string(r.position) + " from " + std::to_string(r.origin));
    EXPECT_EQ(fileseek(h, r.position, r.origin), r.result);
    if (r.next != -2) {
      EXPECT_EQ(filereadbyte(h), r.next);
    }
  }
  fileclose(h);
}

TEST(FileWrap, TheEndIsNotAByteOf255) {
  tempdrive c;
  writebytes(c.host("ff.bin"), {0xFF});
  int32_t h = fileopen("C:\\FF.BIN", fa_read);
  EXPECT_EQ(filereadbyte(h), 255);
  EXPECT_EQ(filereadbyte(h), -1);
  fileclose(h);
}

TEST(FileWrap, WritesAndTheirFailures) {
  tempdrive c;
  int32_t h = filecreate("C:\\NEW.BIN", fa_write);
  ASSERT_NE(h, badfilehandle);
  std::vector<uint8_t> bytes = patternbytes(64);
  uint32_t put = 0;
  EXPECT_EQ(filewrite(h, bytes.data(), 64, &put), fr_ok);
  EXPECT_EQ(put, 64u);
  EXPECT_EQ(fileflush(h), fr_ok);
  // A full disk: the write fails, also when part of it went.
  plat::faults().filediskroom = 10;
  EXPECT_EQ(filewrite(h, bytes.data(), 64, &put), fr_writefailed);
  plat::faults().filediskroom = -1;
  EXPECT_EQ(fileclose(h), 1);
  // A handle opened for reading only cannot write.
  h = fileopen("C:\\NEW.BIN", fa_read);
  EXPECT_EQ(filewrite(h, bytes.data(), 4, &put), fr_writefailed);
  fileclose(h);
  std::vector<uint8_t> written = readbytes(c.host("NEW.BIN"));
  ASSERT_GE(written.size(), 64u);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 64), bytes);
  // filecreate empties an existing file.
  h = filecreate("C:\\new.bin", fa_write);
  EXPECT_EQ(filegetsize(h), 0u);
  fileclose(h);
}

TEST(FileWrap, RenameMoveAndCopyMeetingATarget) {
  tempdrive c;
  writetext(c.host("a.txt"), "aaa");
  writetext(c.host("b.txt"), "bbb");
  EXPECT_EQ(filerename("C:\\A.TXT", "C:\\B.TXT"), fr_failed);  // the target exists
  EXPECT_EQ(filemove("C:\\A.TXT", "C:\\B.TXT", 0x100), fr_failed);  // only the low byte counts
  EXPECT_EQ(filecopy("C:\\A.TXT", "C:\\B.TXT", 0), fr_failed);
  EXPECT_EQ(readbytes(c.host("b.txt")), std::vector<uint8_t>({'b', 'b', 'b'}));
  EXPECT_EQ(filecopy("C:\\A.TXT", "C:\\B.TXT", 1), fr_ok);
  EXPECT_EQ(readbytes(c.host("b.txt")), std::vector<uint8_t>({'a', 'a', 'a'}));
  EXPECT_EQ(filecopy("C:\\A.TXT", "C:\\C.TXT", 0), fr_ok);
  writetext(c.host("b.txt"), "bbb");
  EXPECT_EQ(filemove("C:\\A.TXT", "C:\\B.TXT", 1), fr_ok);
  EXPECT_FALSE(hostexists(c.host("a.txt")));
  EXPECT_EQ(readbytes(c.host("b.txt")), std::vector<uint8_t>({'a', 'a', 'a'}));
  EXPECT_EQ(filerename("C:\\B.TXT", "C:\\D.TXT"), fr_ok);
  EXPECT_EQ(filerename("C:\\B.TXT", "C:\\E.TXT"), fr_failed);  // gone
  EXPECT_EQ(filedelete("C:\\D.TXT"), fr_ok);
  EXPECT_EQ(filedelete("C:\\D.TXT"), fr_failed);
  EXPECT_EQ(filecopy("C:\\MISSING.TXT", "C:\\F.TXT", 1), fr_failed);
  EXPECT_FALSE(hostexists(c.host("F.TXT")));
  EXPECT_EQ(filenop(), 0);
}

TEST(FileWrap, OneDirectorySearchAtATime) {
  tempdrive c;
  writebytes(c.host("db/zep99000.dbf"), patternbytes(600));
  writebytes(c.host("db/ZEP99001.DBF"), patternbytes(700));
  writebytes(c.host("db/other.txt"), patternbytes(5));
  writebytes(c.host("db/zep99" + std::string(130, 'x') + ".dbf"), patternbytes(5));  // too long for the record
  filefindrecord r{};
  int32_t s = filefindfirst("C:\\DB\\ZEP99*.DBF", &r);
  ASSERT_NE(s, -1);
  EXPECT_STREQ(r.name, "zep99000.dbf");
  EXPECT_EQ(r.size, 600u);
  EXPECT_STREQ(r.shortname, "");
  // Another handle gets nothing and leaves the search where it was.
  EXPECT_EQ(filefindnext(s + 1, &r), -1);
  EXPECT_EQ(filefindnext(s, &r), s);
  EXPECT_STREQ(r.name, "ZEP99001.DBF");
  EXPECT_EQ(r.size, 700u);
  EXPECT_EQ(filefindnext(s, &r), -1);  // the long name is passed over
  filefindclose(s);
  EXPECT_EQ(filefindnext(s, &r), -1);
  EXPECT_EQ(filefindfirst("C:\\DB\\*.NONE", &r), -1);
  // A second search replaces the first.
  int32_t first = filefindfirst("C:\\DB\\*.DBF", &r);
  int32_t second = filefindfirst("C:\\DB\\*.TXT", &r);
  ASSERT_NE(second, -1);
  EXPECT_STREQ(r.name, "other.txt");
  if (first != second) {
    EXPECT_EQ(filefindnext(first, &r), -1);
  }
  filefindclose(second);
}

TEST(FileWrap, ACopyOverATargetThatFailsLeavesTheOldTarget) {
  // Each fault strikes while the new copy is being made; the old target stays
  // whole and nothing else is left in the folder.
  struct row {
    const char *fault;
    void (*on)();
  };
  const row rows[] = {
      {"full disk after 1000 bytes", [] { plat::faults().filediskroom = 1000; }},
      {"full disk at once", [] { plat::faults().filediskroom = 0; }},
      {"failed close", [] { plat::faults().filecloseerror = true; }},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.fault);
    tempdrive c;
    writebytes(c.host("source.bin"), patternbytes(40000, 1));
    writebytes(c.host("target.bin"), patternbytes(300, 2));
    r.on();
    EXPECT_EQ(filecopy("C:\\SOURCE.BIN", "C:\\TARGET.BIN", 1), fr_failed);
    plat::faults().filediskroom = -1;
    plat::faults().filecloseerror = false;
    EXPECT_EQ(readbytes(c.host("target.bin")), patternbytes(300, 2));
    int entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(c.root)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2);
  }
  // Without a fault the copy replaces the target, also a file copied over itself.
  tempdrive c;
  writebytes(c.host("source.bin"), patternbytes(40000, 1));
  writebytes(c.host("target.bin"), patternbytes(300, 2));
  EXPECT_EQ(filecopy("C:\\SOURCE.BIN", "C:\\TARGET.BIN", 1), fr_ok);
  EXPECT_EQ(readbytes(c.host("target.bin")), patternbytes(40000, 1));
  EXPECT_EQ(filecopy("C:\\SOURCE.BIN", "C:\\source.bin", 1), fr_ok);
  EXPECT_EQ(readbytes(c.host("source.bin")), patternbytes(40000, 1));
}

TEST(FileWrap, AFailedCloseIsAFailedWrite) {
  tempdrive c;
  int32_t h = filecreate("C:\\NEW.BIN", fa_write);
  ASSERT_NE(h, badfilehandle);
  uint32_t put = 0;
  EXPECT_EQ(filewrite(h, "abc", 3, &put), fr_ok);
  plat::faults().filecloseerror = true;
  EXPECT_EQ(fileclose(h), 0);
  plat::faults().filecloseerror = false;
  EXPECT_EQ(filegetsize(h), 0xFFFFFFFFu);  // the handle is gone all the same
}
