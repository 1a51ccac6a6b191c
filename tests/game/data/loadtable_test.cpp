// The asynchronous load table: slots, the poll task, whole files, archive
// entries delivered as read or unpacked, photos, cancelling and failures.
#include "data/loadtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asyncgate.h"
#include "errors.h"
#include "installtree.h"
#include "mem.h"
#include "packwriter.h"
#include "setbig.h"
#include "systask.h"

namespace {

struct delivery {
  int32_t status;
  void *block;
};
std::vector<delivery> deliveries;
int32_t record(int32_t status, void *block) {
  deliveries.push_back({status, block});
  return 0;
}

const systask *polltask() {
  for (const systask &t : systasks)
    if (t.routine.load() == loadtablepoll) return &t;
  return nullptr;
}

std::vector<uint8_t> pattern(size_t n, int seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; i++) b[i] = uint8_t(i * 13 + size_t(seed) * 7);
  return b;
}

std::vector<uint8_t> bytesat(const void *p, size_t n) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + n);
}

struct loadfixture {
  installtree tree;
  int32_t baseline = 0;
  loadfixture() {
    initmem(8 << 20);
    deliveries.clear();
    tree.file(".", "ONE.DAT", pattern(3000, 1));
    baseline = blocksinuse();
    EXPECT_EQ(loadtableinit(12), 12);
  }
  ~loadfixture() {
    resetreader();
    loadtableexit();
    setbig(nullptr);
  }
  // Lets the reader finish and runs the poll.
  void deliver() {
    releasereader();
    EXPECT_TRUE(waitreader());
    loadtablepoll(0, 0);
  }
};

}  // namespace

TEST(LoadTable, TwelveSlotsAndThePollTask) {
  loadfixture f;
  EXPECT_EQ(loadtableinit(30), 12);  // later calls change nothing
  EXPECT_EQ(polltask(), nullptr);
  holdreader();
  std::vector<void *> where(13, nullptr);
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ(loadtableaddpath("C:\\ONE.DAT", &where[size_t(i)], 0, record), i);
    if (i == 0) {
      ASSERT_NE(polltask(), nullptr);
      EXPECT_EQ(polltask()->interval.load(), 25);
    }
  }
  EXPECT_EQ(loadtableaddpath("C:\\ONE.DAT", &where[12], 0, record), -1);
  EXPECT_EQ(loadtablepending(), 12);
  loadtablepoll(0, 0);  // nothing finished yet: nothing delivered
  EXPECT_TRUE(deliveries.empty());
  f.deliver();
  ASSERT_EQ(deliveries.size(), 12u);
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ(deliveries[size_t(i)].status, 1);
    EXPECT_EQ(deliveries[size_t(i)].block, where[size_t(i)]);
    EXPECT_EQ(bytesat(where[size_t(i)], 3000), pattern(3000, 1));
    purgememadr(where[size_t(i)]);
  }
  EXPECT_EQ(loadtablepending(), 0);
  EXPECT_EQ(polltask(), nullptr);

  // The lowest free slot is taken; a cancel frees it and tells the caller.
  holdreader();
  void *a = nullptr, *b = nullptr, *c = reinterpret_cast<void *>(1);
  EXPECT_EQ(loadtableaddpath("C:\\ONE.DAT", &a, 0, record), 0);
  EXPECT_EQ(loadtableaddpath("C:\\ONE.DAT", &b, 0, record), 1);
  deliveries.clear();
  EXPECT_EQ(loadtablecancel(0), 1);
  EXPECT_EQ(a, nullptr);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].status, -1);
  EXPECT_EQ(deliveries[0].block, nullptr);
  EXPECT_EQ(loadtablecancel(0), 0);   // free now
  EXPECT_EQ(loadtablecancel(12), 0);  // out of range
  EXPECT_EQ(loadtablecancel(-1), 0);
  EXPECT_EQ(loadtableaddpath("C:\\ONE.DAT", &c, 0, nullptr), 0);
  EXPECT_EQ(loadtablecancel(1), 1);
  EXPECT_EQ(loadtablecancel(0), 1);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(loadtablepending(), 0);
  EXPECT_EQ(polltask(), nullptr);  // removed by the last cancel
  releasereader();
  EXPECT_TRUE(waitreader());
  loadtableexit();
  EXPECT_EQ(blocksinuse(), f.baseline);
}

TEST(LoadTable, RowsOfTheFileTable) {
  loadfixture f;
  f.tree.file("USER", "USER.LOG", pattern(700, 4));
  void *where = nullptr;
  EXPECT_EQ(loadtableadd(136, &where, 0, record), 0);
  EXPECT_EQ(where, nullptr);  // a whole file: filled when it arrives
  f.deliver();
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].status, 1);
  EXPECT_EQ(bytesat(where, 700), pattern(700, 4));
  purgememadr(where);
  EXPECT_EQ(loadtableadd(999, &where, 0, record), -1);  // no such row
}

TEST(LoadTable, PhotosAreUnpackedAndEachArchiveReadsItsOwn) {
  loadfixture f;
  std::vector<uint8_t> small = pattern(900, 5), large = pattern(4000, 6);
  f.tree.archive("PHOTOS", "SPHOTO.VIV", {{"s007.fsh", packrunlength(small)}, {"s2000.fsh", packrunlength(small)}});
  f.tree.archive("PHOTOS", "BPHOTO.VIV", {{"x.fsh", pattern(50, 1)}, {"l007.fsh", packrunlength(large)}});
  holdreader();
  void *s = nullptr, *l = nullptr, *far = nullptr, *neg = nullptr;
  EXPECT_EQ(loadphoto(7, 0, &s, 0, record), 0);
  EXPECT_EQ(loadphoto(7, 1, &l, 0, record), 1);
  EXPECT_EQ(loadphoto(2500, 0, &far, 0, record), 2);
  EXPECT_EQ(loadphoto(-1, 0, &neg, 0, record), 3);
  EXPECT_EQ(loadphoto(8, 0, &neg, 0, record), -1);  // not in the archive
  EXPECT_NE(s, nullptr);  // an entry's block is stored at once
  f.deliver();
  ASSERT_EQ(deliveries.size(), 4u);
  EXPECT_EQ(bytesat(s, 900), small);
  EXPECT_EQ(bytesat(l, 4000), large);
  EXPECT_EQ(bytesat(far, 900), small);
  EXPECT_EQ(deliveries[0].block, s);
  for (void *p : {s, l, far, neg}) purgememadr(p);
  // Kind 2: delivered as read.
  void *raw = nullptr;
  EXPECT_EQ(loadtableaddname(40, "x.fsh", 0, &raw, 0, record), 0);
  f.deliver();
  EXPECT_EQ(bytesat(raw, 50), pattern(50, 1));
  purgememadr(raw);
  loadtableexit();
  setbig(nullptr);  // the archive's header buffer
  EXPECT_EQ(blocksinuse(), f.baseline);
}

// The reader reports a missing file, and an archive shorter than its header
// says, as fatal errors while reports are on.
struct quietreports {
  int32_t saved = reporterrors.exchange(0);
  ~quietreports() { reporterrors.store(saved); }
};

TEST(LoadTable, FailedReadsAreDeliveredAsFailures) {
  loadfixture f;
  quietreports quiet;
  f.tree.archive("PHOTOS", "SPHOTO.VIV", {{"s001.fsh", packrunlength(pattern(500, 2))}});
  holdreader();
  void *missing = reinterpret_cast<void *>(1), *photo = nullptr;
  EXPECT_EQ(loadtableaddpath("C:\\NONE.DAT", &missing, 0, record), 0);
  EXPECT_EQ(loadphoto(1, 0, &photo, 0, record), 1);
  // The archive loses the entry's bytes before the reader gets to them.
  std::vector<uint8_t> archive = readbytes(f.tree.host("PHOTOS", "SPHOTO.VIV"));
  ASSERT_GT(archive.size(), 300u);
  archive.erase(archive.end() - 300, archive.end());
  f.tree.file("PHOTOS", "SPHOTO.VIV", archive);
  f.deliver();
  ASSERT_EQ(deliveries.size(), 2u);
  for (const delivery &d : deliveries) {
    EXPECT_EQ(d.status, -1);
    EXPECT_EQ(d.block, nullptr);
  }
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(photo, nullptr);  // never unpacked, its block freed
  EXPECT_EQ(loadtablepending(), 0);
  loadtableexit();
  setbig(nullptr);
  EXPECT_EQ(blocksinuse(), f.baseline);
}
