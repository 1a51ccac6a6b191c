// The current archive and header loads: the name buffer, the "bigfile buf"
// block, loadbigfileheader's reads and failures, the lazy header load and
// getbigentry.
#include "setbig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "file.h"
#include "filefixture.h"
#include "fileio.h"
#include "mem.h"
#include "vivwriter.h"

namespace {

std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Adds up the inuse fields of the whole file table, so 0 means that every handle was closed again.
int32_t openhandles() {
  int32_t n = 0;
  for (int32_t i = 0; i < sysfilecount; i++) n += sysfiles[i].inuse;
  return n;
}

// Whether another thread (as the asynchronous reader's) can take the archive
// lock within a few seconds.  A thread that cannot is left waiting: the test
// fails instead of hanging.
bool lockfreeforanotherthread() {
  // The flag is shared and captured by value because the detached thread may outlive this
  // function; a local variable would be gone when a late thread stores into it.
  auto taken = std::make_shared<std::atomic<bool>>(false);
  // Detached and not joined, since a join would hang on a lock that is never released.
  std::thread([taken] {
    lockbig();
    unlockbig();
    taken->store(true);
  }).detach();
  for (int i = 0; i < 3000 && !taken->load(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return taken->load();
}

}  // namespace

TEST(SetBig, NamesGetVivUnlessTheyHoldADot) {
  initmem(1 << 20);
  // 127 characters is the longest name that fits. The table reaches 128 in two ways: 124 letters
  // with the extension added, and 127 letters with a dot of their own.
  std::string fits(123, 'n');  // + ".viv" = 127 characters
  std::string toolong(124, 'n');
  struct row {
    std::string name, current;
  };
  const row rows[] = {
      {"anims", "anims.viv"},
      {"ANIMS.VIV", "ANIMS.VIV"},
      {"data.big", "data.big"},
      {"cd.dir\\anims", "cd.dir\\anims"},  // a dot in a folder's name counts
      {fits, fits + ".viv"},
      {toolong, ""},                       // does not fit: no archive is current
      {std::string(127, 'x') + ".", ""},
  };
  for (const row &r : rows) {
    char *buffer = setbig(r.name.c_str());
    EXPECT_EQ(buffer, getbigname());
    EXPECT_EQ(std::string(buffer), r.current) << r.name;
    // A header buffer exists exactly when a name was accepted; a name that does not fit leaves
    // neither.
    EXPECT_EQ(currentbig.header != nullptr, !r.current.empty()) << r.name;
    // The locator is set in every row, also when the name was refused.
    EXPECT_EQ(currentbig.locator, &locatebigoffset);
  }
  EXPECT_STREQ(setbig(nullptr), "");
}

TEST(SetBig, HeaderBufferFromTheOppositeEnd) {
  initmem(1 << 20);
  // Block counts are compared with this one, so blocks already taken by the memory setup do not
  // matter.
  int32_t before = blocksinuse();
  setbig("one");
  ASSERT_NE(currentbig.header, nullptr);
  EXPECT_EQ(getmemsize(currentbig.header), 24000);
  EXPECT_STREQ(getmemname(currentbig.header), "bigfile buf");
  EXPECT_EQ(getmemflags(currentbig.header) & MB_HIGH, MB_HIGH);  // the default class takes from the bottom
  EXPECT_EQ(currentbig.header[0], 0);
  // Until a header is loaded the fill size is that of the whole buffer; loading an exact header
  // changes it, as a later test shows.
  EXPECT_EQ(currentbig.fillsize, 24000);
  setbig("two");  // the buffer is replaced, not added to
  EXPECT_EQ(blocksinuse(), before + 1);
  setbig(nullptr);
  EXPECT_EQ(blocksinuse(), before);
  EXPECT_EQ(currentbig.header, nullptr);
}

TEST(LoadBigHeader, ShortHeadersInAFirstReadLongOnesWhole) {
  tempdrive c;
  initmem(1 << 20);
  std::vector<vivfile> files{{"a", bytesof("aaaa")}, {"b", bytesof("bbbb")}};
  // A header length of -1 leaves the archive with its natural header; any other value sets the
  // length. The block is the size expected for the loaded header.
  struct row {
    int kind;
    int64_t headerlength;
    int32_t block;
  };
  // The first read takes 2704 bytes. A header of up to that length stays in this block, while one
  // of 2705 gets a block of exactly its own length.
  constexpr row rows[] = {
      {2, -1, 2704}, {1, -1, 2704}, {2, 2704, 2704}, {2, 2705, 2705}, {1, 2705, 2705}, {2, 10000, 10000},
  };
  for (const row &r : rows) {
    std::vector<uint8_t> archive = buildviv(files, vivoptions{r.kind, r.headerlength});
    writebytes(c.host("a.viv"), archive);
    int32_t before = blocksinuse();
    // The file was written as a.viv: the open ignores case, while the block is named as the caller
    // spelled it.
    uint8_t *h = static_cast<uint8_t *>(loadbigfileheader("A.VIV", 0));
    ASSERT_NE(h, nullptr) << r.kind << " " << r.headerlength;
    EXPECT_EQ(getmemsize(h), r.block);
    EXPECT_STREQ(getmemname(h), "A.VIV");
    // Needed for comparing the header bytes only, since a short header is followed by other data
    // in the same 2704-byte block.
    int32_t length = static_cast<int32_t>(r.headerlength > 0 ? r.headerlength : vivheaderlength(files, r.kind));
    EXPECT_EQ(std::vector<uint8_t>(h, h + length), std::vector<uint8_t>(archive.begin(), archive.begin() + length));
    EXPECT_EQ(bigheadersize(bigview{h, getmemsize(h), static_cast<int32_t>(archive.size())}), length);
    EXPECT_EQ(blocksinuse(), before + 1);  // no first block left behind
    EXPECT_EQ(openhandles(), 0);
    // Freed in each round, so that the next count starts from the same state.
    purgememadr(h);
  }
}

TEST(LoadBigHeader, FailuresLeaveNothingBehind) {
  tempdrive c;
  initmem(1 << 20);
  writetext(c.host("text.viv"), "this is no archive at all");
  std::vector<uint8_t> archive = buildviv(numberedfiles(300));  // header of 6,616 bytes
  // The header needs 6,616 bytes. At 4,000 the first read still succeeds and the whole one falls
  // short; at 200 the file ends within the first read.
  writebytes(c.host("cut.viv"), std::vector<uint8_t>(archive.begin(), archive.begin() + 4000));
  writebytes(c.host("cutshort.viv"), std::vector<uint8_t>(archive.begin(), archive.begin() + 200));
  writebytes(c.host("past.viv"), damageviv(buildviv({{"a", bytesof("a")}}), vivdamage::lengthpastend));
  int32_t before = blocksinuse();

  recordaborts();
  EXPECT_EQ(loadbigfileheader("text.viv", 0), nullptr);
  // Two reports in this order: the check of the type speaks first, then the loader that asked for
  // it. The damaged archives below pass the type check and give only the second.
  EXPECT_EQ(recordedaborts(), (std::vector<std::string>{"typeofbigfile - FILE IS NOT A BIG FILE\n",
                                                        "loadbigfileheader - INVALID BIG FILE HEADER REQUESTED\n"}));
  for (const char *path : {"cut.viv", "cutshort.viv", "past.viv"}) {
    recordaborts();
    EXPECT_EQ(loadbigfileheader(path, 0), nullptr) << path;
    EXPECT_EQ(recordedaborts(), std::vector<std::string>{"loadbigfileheader - INVALID BIG FILE HEADER REQUESTED\n"})
        << path;
  }
  recordaborts();
  EXPECT_EQ(loadbigfileheader("missing.viv", 0), nullptr);
  // A failed open is reported by the open alone; the loader adds nothing of its own.
  EXPECT_EQ(recordedaborts(), std::vector<std::string>{"openhandlea - OPEN FAILED ON `missing.viv`\n"});
  EXPECT_EQ(blocksinuse(), before);
  EXPECT_EQ(openhandles(), 0);

  // Quietly: the same answers and no report.
  recordaborts();
  reporterrors = 0;
  for (const char *path : {"text.viv", "cut.viv", "missing.viv"}) EXPECT_EQ(loadbigfileheader(path, 0), nullptr);
  EXPECT_TRUE(recordedaborts().empty());
  // No room for the whole header: the first block goes too.
  reporterrors = 1;
  // The header length of 1,100,000 exceeds the whole memory of 1 << 20 = 1,048,576 bytes, so its
  // block can never be reserved.
  writebytes(c.host("long.viv"), buildviv(numberedfiles(100), vivoptions{2, 1100000}));
  EXPECT_EQ(loadbigfileheader("long.viv", 0), nullptr);
  ASSERT_EQ(recordedaborts().size(), 1u);
  // Only the beginning is compared, which leaves the rest of the report open.
  EXPECT_EQ(recordedaborts()[0].rfind("reservememadr - OUT OF MEMORY\nrequested 'long.viv': 1100000", 0), 0u);
  EXPECT_EQ(blocksinuse(), before);
  EXPECT_EQ(openhandles(), 0);
}

TEST(CurrentBig, TheExactHeaderIsLoadedWhenNothingWasReadYet) {
  tempdrive c;
  initmem(1 << 20);
  std::vector<uint8_t> archive = buildviv({{"anim.4da", bytesof("anim data")}, {"B", bytesof("b")}});
  writebytes(c.host("anims.viv"), archive);
  EXPECT_EQ(loadcurrentbigheader(), 0);  // no archive current
  // Preset to 5 so that the zero written by a failed look-up can be told from a value left alone.
  int32_t offset = 5, size = 5;
  EXPECT_EQ(getbigentry("anim.4da", &offset, &size), 0);
  EXPECT_EQ(offset, 0);
  setbig("ANIMS");
  EXPECT_EQ(getbigentry("ANIM.4DA", &offset, &size), 1);
  // The offset counts from the start of the archive and not from the end of its header.
  EXPECT_EQ(std::string(archive.begin() + offset, archive.begin() + offset + size), "anim data");
  // The 24000-byte buffer has given way to a block of the size read, named after the archive; the
  // fill size follows it.
  EXPECT_EQ(getmemsize(currentbig.header), 2704);
  EXPECT_STREQ(getmemname(currentbig.header), "ANIMS.viv");
  EXPECT_EQ(currentbig.fillsize, 2704);
  // A miss is no report.
  fatalerror e = expectfatal([&] { EXPECT_EQ(getbigentry("missing", &offset, &size), 0); });
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(size, 0);

  // An archive that cannot be loaded leaves no header buffer; the answer is still 1.
  setbig("none");
  reporterrors = 0;
  EXPECT_EQ(loadcurrentbigheader(), 1);
  EXPECT_EQ(currentbig.header, nullptr);
  // The failed load took the buffer away, so there is nothing left to load and the answer is 0, as
  // with no archive current.
  EXPECT_EQ(loadcurrentbigheader(), 0);
}

// The test's abort hook leaves each look-up by throwing, from inside the
// archive lock: the lock goes with it.
TEST(ArchiveLock, AReportRaisedUnderItLeavesItFree) {
  tempdrive c;
  initmem(1 << 20);
  writebytes(c.host("game.viv"), buildviv({{"X.DAT", bytesof("entry x")}}));
  struct row {
    const char *what, *archive;
    std::function<void()> call;
    const char *message;
  };
  // The calls in the table capture these by reference, so they are declared before it and outlive
  // it.
  int32_t handle = 0, offset = 0, size = 0;
  const row rows[] = {
      {"an entry missing from the archive", "GAME", [&] { openhandle("missing.dat", &handle, &offset, &size); },
       "locatebigentry: ENTRY \"missing.dat\" NOT FOUND\n"},
      {"a mapped open of a missing entry", "GAME", [&] { openmaphandle("missing.dat", &handle, &offset, &size); },
       "locatebigentry: ENTRY \"missing.dat\" NOT FOUND\n"},
      {"the header of a missing archive", "none", [] { loadcurrentbigheader(); },
       "openhandlea - OPEN FAILED ON `none.viv`\n"},
      {"a look-up in a missing archive", "none", [&] { getbigentry("X.DAT", &offset, &size); },
       "openhandlea - OPEN FAILED ON `none.viv`\n"},
  };
  for (const row &r : rows) {
    // Setting the archive again drops any header loaded in the row before, so each call has to
    // load it anew under the lock.
    setbig(r.archive);
    const fatalerror e = expectfatal(r.call);
    EXPECT_EQ(e.message, r.message) << r.what;
    // Asked from a second thread, because a lock that its holder may enter again would look free
    // from this one.
    EXPECT_TRUE(lockfreeforanotherthread()) << r.what;
    // The exception leaves the call before its normal end, so files it had open are closed here
    // before the next row.
    closesysfiles();
  }
  setbig(nullptr);
}
