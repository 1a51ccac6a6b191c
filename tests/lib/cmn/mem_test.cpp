// Memory classes and blocks: layout, reservation, freeing, resizing, the
// search by address, the guard check, the dump and the reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "crc.h"
#include "errors.h"
#include "mem.h"
#include "threads.h"

namespace {

// This is 17 MiB (17 * 1048576). The layout tests subtract the fixed overhead of 176 bytes from
// it, which leaves 17825616 bytes in the first free block.
constexpr int32_t gamepool = 17825792;

// ---- the class invariants ---------------------------------------------------

uint32_t nextfreeof(memclass *c, uint32_t off) {
  // A free block keeps its list links in its own user bytes, the next offset in the first word and
  // the previous one in the second. Offset 32 stands for the list's own end, where the class
  // record's firstfree and lastfree take over. It cannot be a block's offset, because the low
  // sentinel at 0 already reaches past it.
  return off == 32 ? c->firstfree : static_cast<uint32_t *>(memuser(memat(c, off)))[0];
}
// The mirror of nextfreeof. Asked for offset 32 it gives lastfree, so the back link check in
// checkclass also works behind the last free block without a special case.
uint32_t prevfreeof(memclass *c, uint32_t off) {
  return off == 32 ? c->lastfree : static_cast<uint32_t *>(memuser(memat(c, off)))[1];
}

// Blocks tile the range with exact links, no two free blocks touch, the free
// list holds exactly the free blocks in address order, and every guard holds.
// Returns the first fault found, empty when there is none.
std::string checkclass(memclass *c) {
  // Used for the two faults that print offsets or bytes; the other faults return fixed texts.
  char text[160];
  std::vector<uint32_t> freeblocks;
  memblock *low = memfirst(c);
  if (low->prev != memnull || !(low->flags & MB_SENTINEL)) return "low sentinel malformed";
  uint32_t off = 0;
  bool prevfree = false;
  int count = 0;
  while (true) {
    // The walk goes by offset from the start of the class, and the header is looked up again on
    // each round. It begins at 0, the low sentinel, so the sentinels get the same link checks as
    // ordinary blocks.
    memblock *b = memat(c, off);
    if (++count > 1000000) return "chain does not end";
    bool isfree = (b->flags & MB_FREE) != 0;
    if (isfree) {
      if (memcmp(b->signature, "FB", 2) != 0) return "free block without FB";
      if (prevfree) return "two free blocks touch";
      // A free block carries a header of 16 bytes and no trailer, so its size must be the extent
      // less 16. A free extent of 72 means a size of 56.
      if (static_cast<uint32_t>(b->size) != memextent(c, b) - 16) return "free capacity does not match extent";
      freeblocks.push_back(off);
    } else {
      if (memcmp(b->signature, "MB", 2) != 0) {
        snprintf(text, sizeof text, "block at %u has signature %02x%02x", off, uint8_t(b->signature[0]),
                 uint8_t(b->signature[1]));
        return text;
      }
      // The guard state is negative for damage, 0 when the block has no guard and 1 when the guard
      // is whole, so blocks of a class without trailers pass here.
      if (memguardstate(b) < 0) return "damaged guard";
      // The sum is made in 64 bits so that a damaged, huge size cannot wrap and pass. Sentinels
      // are left out because the high one has an extent of 0. The name is not counted, so for a
      // named block this is a lower bound.
      if (!(b->flags & MB_SENTINEL) && int64_t(b->size) + 16 + c->trailerroom > memextent(c, b)) return "block too small";
    }
    // Remembered for the next round: two free blocks in a row mean that a merge was missed.
    prevfree = isfree;
    if (b->next == memnull) break;
    // This must come before the next line, which follows the link. An offset that does not rise,
    // or that lies past the high sentinel, would send the walk in a circle or out of the range.
    if (b->next <= off || b->next > c->highend) return "next link out of order";
    if (memat(c, b->next)->prev != off) {
      snprintf(text, sizeof text, "back link of %u is %u, not %u", b->next, memat(c, b->next)->prev, off);
      return text;
    }
    off = b->next;
  }
  if (off != c->highend) return "chain does not end at the high sentinel";
  if (!(memat(c, off)->flags & MB_SENTINEL)) return "high sentinel malformed";

  // The list is walked from both ends, because a wrong previous link does not show in a forward
  // walk and a wrong next link may not show in a backward one.
  std::vector<uint32_t> forward, backward;
  for (uint32_t f = c->firstfree; f != 32; f = nextfreeof(c, f)) {
    // A list that runs in a circle never reaches 32, so the walk stops once it has collected more
    // entries than there are free blocks.
    if (forward.size() > freeblocks.size()) return "free list longer than the free blocks";
    // For the last free block the next offset is 32, and this then compares lastfree with the
    // block.
    if (prevfreeof(c, nextfreeof(c, f)) != f) return "free list links disagree";
    forward.push_back(f);
  }
  for (uint32_t f = c->lastfree; f != 32; f = prevfreeof(c, f)) {
    if (backward.size() > freeblocks.size()) return "free list longer backwards";
    // Inserting at the front turns the backward walk into rising order, so that it can be compared
    // directly with the blocks found by address.
    backward.insert(backward.begin(), f);
  }
  if (forward != freeblocks) return "free list is not the free blocks in address order";
  if (backward != freeblocks) return "free list backwards is not the free blocks";
  return "";
}

// Counts by walking the blocks and not the free list, so the result does not depend on the list
// links being right.
int freecount(memclass *c) {
  int n = 0;
  for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b)) n += (b->flags & MB_FREE) != 0;
  return n;
}

// Holds the text of the last report that reached cancellinghook. Nothing clears it on its own, so
// a test that wants to prove silence must empty it first.
std::string lastcancelled;
// Installed as aborthook, it lets the reporting function carry on and return its failure value,
// where expectfatal would end the call at the report. Tests use it to look at that value and at
// the text together.
int32_t cancellinghook(const char *message) {
  lastcancelled = message;
  return 0;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------

TEST(MemLayout, GamePoolMakesRamWithAliasAndSentinels) {
  // The sizes below hold only if no pool exists when the test begins, since initmem leaves an
  // existing pool as it is.
  EXPECT_EQ(mempool(), nullptr);
  initmem(gamepool);
  ASSERT_NE(mempool(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mempool()) % 32, 0u);
  memclass *c = memclasses[0];
  ASSERT_NE(c, nullptr);
  // Numbers 0 and 1 name the same class, so code that passes no class number gets "RAM". The other
  // slots must stay empty.
  EXPECT_EQ(memclasses[1], c);
  for (int i = 2; i < memclasscount; i++) EXPECT_EQ(memclasses[i], nullptr);
  EXPECT_STREQ(c->name, "RAM");
  EXPECT_EQ(memclassbase(c), mempool());
  EXPECT_EQ(c->granularity, 8u);
  EXPECT_EQ(c->alignment, 32u);
  EXPECT_EQ(c->trailerroom, 16u);
  EXPECT_EQ(c->classflags, 0x0700u);
  EXPECT_NE(c->lock, nullptr);
  // The overhead is 112 bytes up to the first block, 16 for that block's header and 48 for the
  // high sentinel, together 176.
  EXPECT_EQ(getmaxfreemem(), gamepool - 176);
  EXPECT_EQ(getclassfreemem(1), gamepool - 176);

  memblock *low = memfirst(c);
  EXPECT_EQ(memcmp(low->signature, "MB", 2), 0);
  // The class's option bits 0x0700 plus the sentinel bit 0x8000. The high sentinel further down
  // also has 0x10, the bit for blocks taken from the high end.
  EXPECT_EQ(low->flags, 0x8700);
  EXPECT_EQ(low->size, 64);
  // The class record is the user data of the low sentinel, so the class lives inside the range it
  // manages.
  EXPECT_EQ(memuser(low), static_cast<void *>(c));
  EXPECT_STREQ(getmemname(c), "RAM LOW");
  // Header 16, record 64, trailer 16 and "RAM LOW" with its zero 8 make 104. The first block
  // starts at 112 so that its user pointer, at 112 + 16 = 128, falls on a multiple of 32.
  EXPECT_EQ(low->next, 112u);

  memblock *first = memnext(c, low);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(memuser(first)) % 32, 0u);
  EXPECT_EQ(memcmp(first->signature, "FB", 2), 0);

  memblock *high = memat(c, c->highend);
  // The last 48 bytes are one header of 16, one trailer of 16 and 16 for the name.
  EXPECT_EQ(c->highend, static_cast<uint32_t>(gamepool - 48));
  EXPECT_EQ(first->next, c->highend);
  EXPECT_EQ(high->flags, 0x8710);
  EXPECT_EQ(high->size, 0);
  EXPECT_EQ(high->next, memnull);
  EXPECT_STREQ(getmemname(memuser(high)), "RAM HIGH");
  EXPECT_EQ(checkclass(c), "");

  // Set up once: a second call keeps the pool.
  void *pool = mempool();
  // The smaller size asked for here has no effect, because the pool is already there.
  initmem(1 << 20);
  EXPECT_EQ(mempool(), pool);
}

// Seven characters are the longest name that fits. "ABCDEFG LOW" takes 12 bytes with its zero, so
// 16 + 64 + 16 + 12 = 108 still lies below the first block at 112. "ABCDEFG HIGH" takes 13 of the
// 16 bytes left in the high sentinel.
TEST(MemLayout, SevenCharacterNameFitsTheSentinelsAndLongerIsCut) {
  // The area is aligned to 32 so that no bytes are lost at its start and the overhead is exactly
  // 176. It is static because the class record lies inside it and the class table still points
  // there after the test body ends.
  alignas(32) static char area[8192];
  int32_t capacity = creatememclass(3, "ABCDEFG", area, sizeof area, 8, 32, 16, 1, 1, 1, 0);
  memclass *c = memclasses[3];
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(capacity, int32_t(sizeof area) - 176);
  EXPECT_STREQ(getmemname(c), "ABCDEFG LOW");
  EXPECT_STREQ(getmemname(memuser(memat(c, c->highend))), "ABCDEFG HIGH");
  EXPECT_EQ(c->lock, nullptr);
  EXPECT_EQ(checkclass(c), "");

  alignas(32) static char other[8192];
  creatememclass(4, "TOOLONGNAME", other, sizeof other, 8, 32, 16, 1, 1, 1, 0);
  // The cut is made in the class name itself, and the sentinel names are then built from the
  // shortened one.
  EXPECT_STREQ(memclasses[4]->name, "TOOLONG");
  EXPECT_STREQ(getmemname(memclasses[4]), "TOOLONG LOW");
}

TEST(MemLayout, ClassNumberOutOfRangeAndFullTable) {
  alignas(32) static char area[4096];
  for (int32_t number : {16, -1}) {
    fatalerror e = expectfatal([&] { creatememclass(number, "X", area, sizeof area, 8, 32, 16, 1, 1, 1, 0); });
    EXPECT_EQ(e.message, "creatememclass - CLASS NUMBER OF " + std::to_string(number) +
                             " IS OUT OF RANGE. SHOULD BE 0..16\n");
    EXPECT_EQ(e.file, "cmn\\memstd");
    EXPECT_EQ(e.function, "creatememclass");
    EXPECT_EQ(e.line, 293);
  }
  // With reporterrors at 0 no report is made and the failure shows only in the result, here a
  // capacity of 0.
  reporterrors = 0;
  EXPECT_EQ(creatememclass(16, "X", area, sizeof area, 8, 32, 16, 1, 1, 1, 0), 0);
  reporterrors = 1;

  // The search starts at 1 even when the table is empty, since slot 0 is the default class. After
  // initmem both 0 and 1 are taken, which makes 2 the first free number.
  EXPECT_EQ(getfreememclass(), 1);
  initmem(1 << 20);
  EXPECT_EQ(getfreememclass(), 2);
  // Pointing the empty slots at the existing class is enough to make the table full; no further
  // ranges are needed.
  for (int i = 2; i < memclasscount; i++) memclasses[i] = memclasses[0];
  fatalerror e = expectfatal([] { getfreememclass(); });
  EXPECT_EQ(e.message, "getfreememclass - NO FREE CLASSES.  16 IS MAXIMUM\n");
  EXPECT_EQ(e.line, 441);
  aborthook = cancellinghook;
  // When the report returns, the result is the number of slots, 16, which is not a valid class
  // number.
  EXPECT_EQ(getfreememclass(), 16);
}

TEST(MemLayout, TooSmallRangeMakesNoClass) {
  // 112 bytes up to the first block, its header, 48 for the high sentinel: the
  // free block must still hold its two list links.
  alignas(32) static char area[256];
  // 180 bytes less the overhead of 176 leave 4, too few for two links of 4 bytes. With 184 there
  // are 8, and the class is made.
  EXPECT_EQ(creatememclass(2, "TINY", area, 180, 8, 32, 16, 1, 1, 1, 0), 0);
  EXPECT_EQ(memclasses[2], nullptr);
  EXPECT_EQ(creatememclass(2, "TINY", area, 184, 8, 32, 16, 1, 1, 1, 0), 8);
  ASSERT_NE(memclasses[2], nullptr);
  EXPECT_EQ(checkclass(memclasses[2]), "");
  reporterrors = 0;
  // Even a request for 0 bytes takes 8 of user room and 16 of trailer, while the free block has 8
  // in total.
  EXPECT_EQ(reservememadr(nullptr, 0, 2), nullptr);  // needs 24
  reporterrors = 1;
  // The slot is emptied by hand so that the check after the next call shows that a null range
  // leaves it empty.
  memclasses[2] = nullptr;
  EXPECT_EQ(creatememclass(2, "NULL", nullptr, 4096, 8, 32, 16, 1, 1, 1, 0), 0);
  EXPECT_EQ(memclasses[2], nullptr);
}

// ---- reservation -------------------------------------------------------------------

TEST(MemReserve, HeaderTrailerAndFlags) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  // The place set here is what the next reservations write into their trailers, as a file index
  // and a line.
  seterrorcontext("game\\caller", "somefunction", 1234);

  char *p = static_cast<char *>(reservememadr("named", 100, 0x80));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);  // the first block's alignment
  EXPECT_EQ(getmemsize(p), 100);
  // The class's 0x0700 is joined with the caller's 0x80. The low four bits keep the class number
  // as the caller gave it, here 0.
  EXPECT_EQ(getmemflags(p), 0x0780u);
  EXPECT_STREQ(getmemname(p), "named");
  EXPECT_EQ(memcmp(p + 100, "BEND", 4), 0);
  memtrailer t;
  memcpy(&t, p + 100, sizeof t);
  EXPECT_STREQ(srcplacetext(t.file), "game\\caller");
  EXPECT_EQ(t.line, 1234);
  // 16 + 100 + 16 + "named" and its zero, rounded up to 8.
  EXPECT_EQ(memextent(c, memheader(p)), 144u);

  // No name: 0x0100 is cleared; the caller's trailer bits and the list bits are
  // not the caller's to set; 0x0800 zeroes the reserved word.
  memset(static_cast<char *>(memuser(memnext(c, memheader(p)))) + 8, 0xEE, 64);  // behind the list links
  char *q = static_cast<char *>(reservememadr(nullptr, 8, 0x0800 | 0x4000 | 0x8000 | 0x0100 | 0x40 | 1));
  ASSERT_NE(q, nullptr);
  // 0x0800, 0x40 and class 1 come from the caller and 0x0600 from the class. 0x0100 drops out
  // because there is no name, and 0x4000 and 0x8000 are removed.
  EXPECT_EQ(getmemflags(q), 0x0E41u);
  EXPECT_EQ(getmemname(q), nullptr);
  memcpy(&t, q + 8, sizeof t);
  EXPECT_EQ(t.reserved, 0u);
  EXPECT_EQ(memextent(c, memheader(q)), 40u);

  // Size 0: the guard lies at the user pointer, with room for 8 bytes.
  char *z = static_cast<char *>(reservememadr(nullptr, 0, 0));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(getmemsize(z), 0);
  EXPECT_EQ(memcmp(z, "BEND", 4), 0);
  EXPECT_EQ(memextent(c, memheader(z)), 40u);
  EXPECT_EQ(checkclass(c), "");
}

TEST(MemReserve, ClassWithoutOptionsKeepsNoTrailer) {
  alignas(32) static char area[16384];
  // With no trailer room and no options, a block is just header and data: 16 + 24 = 40 bytes. The
  // name is dropped and guard state 0 says that there is nothing to check.
  creatememclass(5, "BARE", area, sizeof area, 8, 16, 0, 0, 0, 0, 0);
  memclass *c = memclasses[5];
  char *p = static_cast<char *>(reservememadr("ignored", 24, 5));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(getmemflags(p), 5u);
  EXPECT_EQ(getmemname(p), nullptr);
  EXPECT_EQ(memextent(c, memheader(p)), 40u);
  EXPECT_EQ(memguardstate(memheader(p)), 0);
  EXPECT_EQ(checkclass(c), "");
}

// The split rule: more than 64 spare bytes split, 64 or fewer do not.  Spare
// room comes in steps of the granularity, so the first value above 64 is 68
// with granularity 4 and 72 with 8.
TEST(MemReserve, SplitOnlyAboveSixtyFourSpareBytes) {
  struct splitcase {
    int32_t granularity;
    int32_t spare;
    uint32_t type;
    bool splits;
  };
  const splitcase cases[] = {
      {8, 64, 0x00, false}, {8, 72, 0x00, true}, {8, 64, 0x10, false}, {8, 72, 0x10, true},
      {4, 64, 0x00, false}, {4, 68, 0x00, true}, {4, 64, 0x10, false}, {4, 68, 0x10, true},
      {8, 0, 0x00, false},  {8, 8, 0x20, false}, {8, 200, 0x30, true},
  };
  alignas(32) static char area[65536];
  for (const splitcase &k : cases) {
    SCOPED_TRACE(testing::Message() << "granularity " << k.granularity << " spare " << k.spare << " type "
                                    << k.type);
    // Making the class again over the same area and in the same slot gives the next case a single
    // untouched free block.
    int32_t capacity = creatememclass(6, "SPLIT", area, sizeof area, k.granularity, 32, 16, 1, 1, 1, 0);
    memclass *c = memclasses[6];
    memblock *first = memnext(c, memfirst(c));
    // Unnamed, size a multiple of the granularity: needed capacity = size + 16.
    int32_t size = capacity - k.spare - 16;
    // One argument carries both: the class number in the low four bits, and above it 0x10 for the
    // high end and 0x20 for the largest block.
    char *p = static_cast<char *>(reservememadr(nullptr, size, 6 | k.type));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(getmemsize(p), size);
    EXPECT_EQ(checkclass(c), "");
    if (!k.splits) {
      EXPECT_EQ(memheader(p), first);
      // The unsplit spare stays part of the reserved block, so its extent is the whole free block
      // while its size is still the one asked for.
      EXPECT_EQ(memextent(c, memheader(p)), uint32_t(capacity) + 16);
      EXPECT_EQ(getclassfreemem(6), 0);
    } else {
      EXPECT_EQ(getclassfreemem(6), k.spare - 16);
      EXPECT_EQ(freecount(c), 1);
      if (k.type & 0x10) {
        // From the high end the reserved part is cut off the top, and the free part keeps the old
        // header at the bottom.
        EXPECT_EQ(memnext(c, memheader(p)), memat(c, c->highend));  // directly under the high sentinel
        EXPECT_TRUE(first->flags & MB_FREE);
      } else {
        EXPECT_EQ(memheader(p), first);
      }
    }
    EXPECT_EQ(purgememadr(p), 1);
    EXPECT_EQ(getclassfreemem(6), capacity);
    EXPECT_EQ(checkclass(c), "");
  }
}

// Holes A (1000), C (3000) and E (3000) between reserved blocks; every other
// byte is taken.
TEST(MemReserve, FirstFitAndLargestFitFromEitherEnd) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  void *a = reservememadr(nullptr, 1000, 0);
  // The small blocks b, d and f stay reserved. Without them the freed holes would merge with each
  // other.
  void *b = reservememadr(nullptr, 100, 0);
  void *cc = reservememadr(nullptr, 3000, 0);
  void *d = reservememadr(nullptr, 100, 0);
  void *e = reservememadr(nullptr, 3000, 0);
  void *f = reservememadr(nullptr, 100, 0);
  // Takes the whole tail, with 16 bytes left for the trailer, so that the search can find room
  // nowhere but in the three holes.
  void *rest = reservememadr(nullptr, getmaxfreemem() - 16, 0);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(getmaxfreemem(), 0);
  purgememadr(a);
  purgememadr(cc);
  purgememadr(e);
  ASSERT_EQ(checkclass(c), "");
  // The headers can be noted after freeing, because a hole between two reserved blocks keeps its
  // place.
  memblock *holes[] = {memheader(a), memheader(cc), memheader(e)};
  memblock *behind[] = {memheader(b), memheader(d), memheader(f)};

  struct fitcase {
    int32_t size;
    uint32_t type;
    int hole;  // 0 A, 1 C, 2 E, -1 none
  };
  const fitcase cases[] = {
      {500, 0x00, 0},  {500, 0x10, 2},  {1500, 0x00, 1}, {1500, 0x10, 2}, {500, 0x20, 1},
      {500, 0x30, 2},  {3000, 0x00, 1}, {3000, 0x10, 2}, {3000, 0x20, 1}, {1000, 0x10, 2},
      {1008, 0x00, 1}, {3001, 0x00, -1}, {3001, 0x30, -1},
  };
  reporterrors = 0;
  for (const fitcase &k : cases) {
    SCOPED_TRACE(testing::Message() << "size " << k.size << " type " << k.type);
    char *p = static_cast<char *>(reservememadr(nullptr, k.size, k.type | 1));
    if (k.hole < 0) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    if (k.type & 0x10)
      EXPECT_EQ(memnext(c, memheader(p)), behind[k.hole]);  // at the top of the hole
    else
      EXPECT_EQ(memheader(p), holes[k.hole]);  // at the start of the hole
    EXPECT_EQ(checkclass(c), "");
    purgememadr(p);
    EXPECT_EQ(checkclass(c), "");
    // The hole must be whole again after each case, as the following cases count on the same three
    // holes.
    EXPECT_EQ(freecount(c), 3);
  }
}

TEST(MemReserve, FromTheHighEndInAFreshClassAndBack) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  int32_t capacity = getmaxfreemem();
  void *p = reservememadr("top", 5000, 0x10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(memnext(c, memheader(p)), memat(c, c->highend));
  // Placing a block at the top must also update the back link of the high sentinel, which is easy
  // to miss since that sentinel is not on the free list.
  EXPECT_EQ(memat(c, c->highend)->prev, memoffset(c, memheader(p)));
  EXPECT_EQ(getmemflags(p) & 0x10, 0x10u);
  EXPECT_EQ(checkclass(c), "");
  EXPECT_EQ(purgememadr(p), 1);
  EXPECT_EQ(freecount(c), 1);
  EXPECT_EQ(getmaxfreemem(), capacity);
  EXPECT_EQ(checkclass(c), "");
}

TEST(MemReserve, OutOfMemoryAndInvalidSize) {
  initmem(1 << 20);
  int32_t capacity = getmaxfreemem();
  const std::string available = "available: " + std::to_string(capacity) + ". type ";

  struct failcase {
    int32_t size;
    uint32_t type;
    const char *name;
    std::string message;
    int line;
  };
  const failcase cases[] = {
      {capacity, 0, "big", "reservememadr - OUT OF MEMORY\nrequested 'big': " + std::to_string(capacity) + "\n" +
                               available + "0000\n", 766},
      {0x7FFFFFF0, 0x11, "huge", "reservememadr - OUT OF MEMORY\nrequested 'huge': 2147483632\n" + available +
                                      "0011\n", 766},
      {0x7FFFFFFF, 0x20, nullptr, "reservememadr - OUT OF MEMORY\nrequested '': 2147483647\n" + available +
                                      "0020\n", 766},
      {-1, 0x80, "neg", "reservememadr - INVALID SIZE REQUESTED\nrequested 'neg': -1\n" + available +
                            "0080 MB_LOW\n", 698},
  };
  for (const failcase &k : cases) {
    SCOPED_TRACE(k.message);
    fatalerror e = expectfatal([&] { reservememadr(k.name, k.size, k.type); });
    EXPECT_EQ(e.message, k.message);
    EXPECT_EQ(e.file, "cmn\\memstd");
    EXPECT_EQ(e.function, "reservememadr");
    EXPECT_EQ(e.line, k.line);
    // The lock was left before the report.
    EXPECT_EQ(plat::lockdepth(&memclasses[0]->lock->lock), 0u);

    aborthook = cancellinghook;
    EXPECT_EQ(reservememadr(k.name, k.size, k.type), nullptr);
    EXPECT_EQ(lastcancelled, k.message);
    reporterrors = 0;
    // Emptied so that the check below shows that the hook was not called at all with reporting
    // switched off.
    lastcancelled.clear();
    EXPECT_EQ(reservememadr(k.name, k.size, k.type), nullptr);
    EXPECT_EQ(lastcancelled, "");
    reporterrors = 1;
  }
  EXPECT_EQ(getmaxfreemem(), capacity);
  EXPECT_EQ(checkclass(memclasses[0]), "");
}

TEST(MemReserve, BeforeAnyClassExistsGivesNull) {
  fatalerror e = expectfatal([] { reservememadr("early", 16, 0); });
  // Without a class the failure is the ordinary out of memory report with 0 bytes available, not a
  // report of its own.
  EXPECT_EQ(e.message, "reservememadr - OUT OF MEMORY\nrequested 'early': 16\navailable: 0. type 0000\n");
  reporterrors = 0;
  EXPECT_EQ(reservememstd(16), nullptr);
  EXPECT_EQ(getmaxfreemem(), 0);
}

// ---- freeing --------------------------------------------------------------------------

TEST(MemPurge, MergesWithBothNeighbours) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  void *a = reservememadr("a", 300, 0);
  void *b = reservememadr("b", 400, 0);
  void *d = reservememadr("d", 500, 0);
  void *e = reservememadr("e", 600, 0);
  // Must be measured before freeing, since the headers of b and d are swallowed by the merge. The
  // extents are 336, 440 and 536, so the merged block spans 1312 bytes and has a size of 1296.
  uint32_t span = memextent(c, memheader(a)) + memextent(c, memheader(b)) + memextent(c, memheader(d));
  EXPECT_EQ(purgememadr(a), 1);
  EXPECT_EQ(purgememadr(d), 1);
  // The two freed blocks and the tail. They do not touch, because b and e are still reserved.
  EXPECT_EQ(freecount(c), 3);
  EXPECT_EQ(purgememadr(b), 1);  // between two free blocks
  EXPECT_EQ(freecount(c), 2);
  memblock *merged = memheader(a);
  EXPECT_TRUE(merged->flags & MB_FREE);
  EXPECT_EQ(memextent(c, merged), span);
  EXPECT_EQ(merged->size, int32_t(span) - 16);
  EXPECT_EQ(merged->next, memoffset(c, memheader(e)));
  EXPECT_EQ(checkclass(c), "");
  EXPECT_EQ(purgememadr(e), 1);  // merges with both: one free block again
  EXPECT_EQ(freecount(c), 1);
  EXPECT_EQ(getmaxfreemem(), (1 << 20) - 176);
  EXPECT_EQ(checkclass(c), "");
  // A null pointer counts as freed and gives 1, unlike in resizememadr, which refuses it.
  EXPECT_EQ(purgememadr(nullptr), 1);
}

TEST(MemPurge, RefusesWhatIsNotAReservedBlock) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  char *a = static_cast<char *>(reservememadr("a", 100, 0));
  char *b = static_cast<char *>(reservememadr("b", 100, 0));
  char *d = static_cast<char *>(reservememadr("d", 100, 0));
  ASSERT_EQ(purgememadr(a), 1);  // a itself becomes the free block
  ASSERT_EQ(purgememadr(b), 1);  // b is absorbed by a
  int local = 0;

  // Builds the text a refusal must have. The value is the two signature bytes with the first one
  // high, so "FB" gives 0x4642.
  auto expected = [](const void *p, const char *sig, unsigned value) {
    char text[160];
    snprintf(text, sizeof text, "purgememadr - NOT A MEMBLOCK.  BLOCK @ 0x%08lx, SIGNATURE '%s' (0x%02x)\n",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)), sig, value);
    return std::string(text);
  };
  struct refusecase {
    const void *p;
    const char *sig;
    unsigned value;
  };
  const refusecase cases[] = {
      {a, "FB", 0x4642},                                      // freed twice
      {b, "FB", 0x4642},                                      // freed twice after being absorbed
      {d + 24, "  ", 0x0000},                                 // inside a block: the bytes of its user data
      {&local, "  ", 0},                                      // outside every class: nothing is read
      {c, "  ", 0},                                           // the low sentinel (the class record)
      {memuser(memat(c, c->highend)), "  ", 0},              // the high sentinel
  };
  // For d + 24 the supposed header begins at d + 8, inside the user data. Zeroing d fixes what is
  // read there: the value is 0, and the zero bytes appear as blanks in the text.
  memset(d, 0, 100);
  for (const refusecase &k : cases) {
    fatalerror e = expectfatal([&] { purgememadr(const_cast<void *>(k.p)); });
    EXPECT_EQ(e.message, expected(k.p, k.sig, k.value));
    EXPECT_EQ(e.file, "cmn\\memstd");
    EXPECT_EQ(e.function, "purgememadr");
    EXPECT_EQ(e.line, 836);
    aborthook = nullptr;
    reporterrors = 0;
    EXPECT_EQ(purgememadr(const_cast<void *>(k.p)), 0);
    reporterrors = 1;
  }
  // The refused calls must leave the class as it was, with no links or sizes changed.
  EXPECT_EQ(checkclass(c), "");
}

// A class laid out over a block of "RAM": its blocks lie in both ranges, and
// their own class number decides where they are freed and resized.
TEST(MemPurge, ClassInsideABlockKeepsItsOwnBlocks) {
  initmem(1 << 20);
  void *area = reservememadr("area", 65536, 0);
  ASSERT_NE(area, nullptr);
  int32_t capacity = creatememclass(8, "INNER", area, 65536, 8, 32, 16, 1, 1, 1, 1);
  ASSERT_GT(capacity, 0);
  memclass *inner = memclasses[8];
  char *x = static_cast<char *>(reservememadr("x", 100, 8));
  char *y = static_cast<char *>(reservememadr("y", 100, 8));
  // x also lies inside the user data of "area", so a lookup by range alone would reach class 0.
  // The class number 8 in the block's flags leads to "INNER".
  EXPECT_EQ(resizememadr(x, 40), x);
  EXPECT_EQ(purgememadr(x), 1);
  EXPECT_EQ(resizememadr(y, -1), y);
  EXPECT_EQ(purgememadr(y), 1);
  EXPECT_EQ(getclassfreemem(8), capacity);
  EXPECT_EQ(checkclass(inner), "");
  EXPECT_EQ(checkclass(memclasses[0]), "");
  // The outer block still has its size, so the work inside it did not touch its header.
  EXPECT_EQ(getmemsize(area), 65536);
  // The search goes through the classes in order: "RAM" answers first.
  char *z = static_cast<char *>(reservememadr("z", 100, 8));
  // findmemblock goes by ranges, so the answer is the block of "RAM" whose user data contains z,
  // not z itself.
  EXPECT_EQ(findmemblock(z), area);
}

TEST(MemPurge, PurgeClassFreesEveryReservedBlock) {
  initmem(1 << 20);
  // Every third block comes from the high end, so the class has reserved blocks on both sides of
  // the free middle when it is purged.
  for (int i = 0; i < 50; i++) reservememadr("x", 100 + i * 7, i % 3 == 0 ? 0x10 : 0);
  purgememadr(findmemblock(static_cast<char *>(mempool()) + 400));
  purgememclass(1);
  EXPECT_EQ(freecount(memclasses[0]), 1);
  EXPECT_EQ(getmaxfreemem(), (1 << 20) - 176);
  EXPECT_EQ(checkclass(memclasses[0]), "");
}

// ---- resizing ----------------------------------------------------------------------------

TEST(MemResize, InPlaceCases) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  const int32_t capacity = getmaxfreemem();
  struct resizecase {
    const char *what;
    bool blocked;        // a reserved block follows
    int32_t start;       // size reserved
    int32_t request;     // new size asked for
    int32_t size;        // size afterwards
    int32_t freebehind;  // capacity of the free block directly behind, -1 none
  };
  // Named "alpha": trailer 16 + 6 bytes; extent = 16 + size + 22 rounded up to 8.
  const resizecase cases[] = {
      {"grow as far as it goes", false, 200, -1, capacity - 22, -1},
      {"grow into the free block", false, 200, 5000, 5000, capacity - 5024 - 16},
      {"shrink with a free block behind", false, 200, 100, 100, capacity - 128 - 16},
      {"small sizes count as 8", false, 200, 3, 8, capacity - 32 - 16},
      {"grow blocked: largest that fits", true, 200, 205, 202, -1},
      {"grow blocked, -1", true, 200, -1, 202, -1},
      {"shrink blocked, 40 spare kept", true, 200, 160, 160, -1},
      {"shrink blocked, 96 spare split", true, 200, 100, 100, 80},
      {"same size", true, 200, 200, 200, -1},
  };
  for (const resizecase &k : cases) {
    SCOPED_TRACE(k.what);
    seterrorcontext("game\\resizer", "caller", 77);
    char *p = static_cast<char *>(reservememadr("alpha", k.start, 0));
    void *next = k.blocked ? reservememadr("beta", 50, 0) : nullptr;
    for (int i = 0; i < k.start; i++) p[i] = static_cast<char>(i * 7);
    EXPECT_EQ(resizememadr(p, k.request), p);
    EXPECT_EQ(getmemsize(p), k.size);
    // Only the bytes that fit both the old and the new size are promised to survive.
    for (int i = 0; i < std::min(k.start, k.size); i++) ASSERT_EQ(p[i], static_cast<char>(i * 7));
    EXPECT_STREQ(getmemname(p), "alpha");
    EXPECT_EQ(memguardstate(memheader(p)), 1);
    memtrailer t;
    // The trailer is looked for at the new end: resizing moves it, and the name with it, when the
    // size changes.
    memcpy(&t, p + k.size, sizeof t);
    EXPECT_STREQ(srcplacetext(t.file), "game\\resizer");
    EXPECT_EQ(t.line, 77);
    memblock *behind = memnext(c, memheader(p));
    if (k.freebehind < 0) {
      EXPECT_FALSE(behind->flags & MB_FREE);
    } else {
      EXPECT_TRUE(behind->flags & MB_FREE);
      EXPECT_EQ(behind->size, k.freebehind);
    }
    EXPECT_EQ(checkclass(c), "");
    purgememadr(p);
    if (next != nullptr) purgememadr(next);
    EXPECT_EQ(getmaxfreemem(), capacity);
    EXPECT_EQ(checkclass(c), "");
  }
}

TEST(MemResize, BadValueAndNotABlock) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  char *p = static_cast<char *>(reservememadr("alpha", 200, 0));
  // Compared again after the bad requests, to show that the free room behind the block comes back
  // in full.
  int32_t freebefore = getmaxfreemem();

  fatalerror e = expectfatal([&] { resizememadr(p, -2); });
  EXPECT_EQ(e.message, "resize - BAD RESIZE VALUE -2\n");
  EXPECT_EQ(e.file, "cmn\\resize");
  EXPECT_EQ(e.function, "resizememadr");
  EXPECT_EQ(e.line, 99);
  // The report came with the lock held; this thread still holds it once.
  EXPECT_EQ(plat::lockdepth(&c->lock->lock), 1u);
  // expectfatal cut the call short before it could leave the lock, so the test leaves it in its
  // place. Otherwise this thread would keep the lock for the rest of the test.
  leavecritsect(c->lock);

  // Once the report returns the block keeps its size and gives the room behind
  // it back.
  for (int32_t bad : {-2, INT32_MIN}) {
    aborthook = cancellinghook;
    EXPECT_EQ(resizememadr(p, bad), p);
    EXPECT_EQ(lastcancelled, "resize - BAD RESIZE VALUE " + std::to_string(bad) + "\n");
    reporterrors = 0;
    EXPECT_EQ(resizememadr(p, bad), p);
    reporterrors = 1;
    EXPECT_EQ(getmemsize(p), 200);
    EXPECT_STREQ(getmemname(p), "alpha");
    EXPECT_EQ(checkclass(c), "");
  }
  EXPECT_EQ(getmaxfreemem(), freebefore);

  int local = 0;
  purgememadr(p);
  // These are an address outside the classes, a block already freed and a null pointer. The freed
  // one is the only one whose signature is shown.
  for (void *q : {static_cast<void *>(&local), static_cast<void *>(p), static_cast<void *>(nullptr)}) {
    char text[160];
    snprintf(text, sizeof text, "resize - NOT A MEMBLOCK.  BLOCK @ 0x%08lx, SIGNATURE '%s' (0x%02x)\n",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(q)), q == p ? "FB" : "  ",
             q == p ? 0x4642u : 0u);
    fatalerror f = expectfatal([&] { resizememadr(q, 10); });
    EXPECT_EQ(f.message, text);
    EXPECT_EQ(f.file, "cmn\\resize");
    aborthook = nullptr;
    reporterrors = 0;
    EXPECT_EQ(resizememadr(q, 10), nullptr);
    reporterrors = 1;
  }
  EXPECT_EQ(checkclass(c), "");
}

// ---- search, guards, dump ------------------------------------------------------------------

TEST(MemFind, ReservedBlocksOnly) {
  initmem(1 << 20);
  memclass *c = memclasses[0];
  char *a = static_cast<char *>(reservememadr("a", 100, 0));
  // A reserved block of size 0 has no user bytes, so no address belongs to it, not even its own
  // user pointer.
  char *z = static_cast<char *>(reservememadr("zero", 0, 0));
  char *b = static_cast<char *>(reservememadr("b", 100, 0));
  char *gone = static_cast<char *>(reservememadr("gone", 100, 0));
  char *d = static_cast<char *>(reservememadr("d", 100, 0));
  purgememadr(gone);
  alignas(32) static char otherarea[8192];
  // A second class shows that the search goes on past the first one: o lies outside "RAM" and is
  // still found.
  creatememclass(7, "OTHER", otherarea, sizeof otherarea, 8, 32, 16, 1, 1, 1, 1);
  char *o = static_cast<char *>(reservememadr("o", 64, 7));
  int local = 0;

  struct findcase {
    const void *address;
    const void *found;
  };
  const findcase cases[] = {
      {a, a},          {a + 99, a},           {a + 100, nullptr},  // the trailer is not user data
      {z, nullptr},    {b + 50, b},           {gone + 10, nullptr}, {d, d},
      {c, nullptr},    {reinterpret_cast<char *>(c) + 63, nullptr},
      {memuser(memat(c, c->highend)), nullptr},
      {o + 63, o},     {&local, nullptr},     {nullptr, nullptr},
      {static_cast<char *>(mempool()) + (1 << 20) - 100, nullptr},  // the tail free block
  };
  for (const findcase &k : cases) EXPECT_EQ(findmemblock(k.address), k.found) << k.address;
}

TEST(MemValidate, OneByteOverrunIsReported) {
  initmem(1 << 20);
  char *a = static_cast<char *>(reservememadr("first", 32, 0));
  char *b = static_cast<char *>(reservememadr("overrun", 40, 0));
  char *d = static_cast<char *>(reservememadr("third", 48, 0));
  (void)a;
  EXPECT_EQ(validatememclass(0), 1);
  EXPECT_EQ(validateallmem(), 1);
  // The guard "BEND" begins directly behind the 40 user bytes, so this write hits its first letter
  // and the report shows 'XEND'.
  b[40] = 'X';  // one byte past the end
  d[48] = 'Y';  // later damage: the walk stops at the first
  char text[200];
  snprintf(text, sizeof text,
           "validatemem - SENTINEL CORRUPTED.  BLOCK 'overrun' ADR 0x%lx, LENGTH 40\nSentinel ADR 0x%lx, VALUE "
           "'XEND'\n",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(b)),
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(b + 40)));
  fatalerror e = expectfatal([] { validatememclass(1); });
  EXPECT_EQ(e.message, text);
  EXPECT_EQ(e.file, "cmn\\validmem");
  EXPECT_EQ(e.function, "validatememclass");
  EXPECT_EQ(e.line, 81);
  // Unlike in resizememadr, the lock is already left when this report comes.
  EXPECT_EQ(plat::lockdepth(&memclasses[0]->lock->lock), 0u);
  e = expectfatal([] { validateallmem(); });
  EXPECT_EQ(e.message, text);
  aborthook = nullptr;
  reporterrors = 0;
  EXPECT_EQ(validatememclass(0), 0);
  EXPECT_EQ(validateallmem(), 0);
  b[40] = 'B';
  // With the second block repaired, the walk gets as far as the damage in the third, which the
  // earlier reports could not show.
  EXPECT_EQ(validatememclass(0), 0);  // the third block now
  d[48] = 'B';
  EXPECT_EQ(validatememclass(0), 1);
  EXPECT_EQ(validatememclass(9), 1);  // no class: nothing to check
}

// Needs an empty class table, so initmem is not called here.
TEST(MemValidate, NoClassesMeansValid) { EXPECT_EQ(validateallmem(), 1); }

TEST(MemDump, WritesTheBlockList) {
  initmem(65536);
  memclass *c = memclasses[0];
  seterrorcontext("game\\dumper", "f", 12);
  char *a = static_cast<char *>(reservememadr("alpha", 10, 0));
  // Known contents make the checksum column predictable, since it is computed over the user bytes.
  memcpy(a, "0123456789", 10);
  char *gap = static_cast<char *>(reservememadr("gap", 100, 0));
  // With the context cleared, the next block has no place to record, and its line in the dump ends
  // after the guard column.
  seterrorcontext(nullptr, nullptr, 0);
  char *n = static_cast<char *>(reservememadr(nullptr, 0, 0x10));
  purgememadr(gap);
  a[10] = '!';  // a damaged guard shows as BAD

  testing::internal::CaptureStdout();
  dumpmemclass(1);
  std::string out = testing::internal::GetCapturedStdout();

  // Rebuilds one line of the dump: name, user address, size, extent, flags, checksum, guard state
  // and the place it was reserved from. The sizes are decimal, the other numbers hexadecimal.
  auto line = [](const char *name, const void *user, long size, long extent, unsigned flags, unsigned crc,
                 const char *guard, const char *place) {
    char text[200];
    snprintf(text, sizeof text, "%-12s %08lx %11ld %11ld %04x %04x %3s%s\n", name,
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(user)), size, extent, flags, crc, guard, place);
    return std::string(text);
  };
  memblock *high = memat(c, c->highend);
  memblock *freeblock = memheader(gap);
  // n was taken from the high end, so it must lie directly below the high sentinel, with the free
  // block in front of it. In any other layout this is null and the test stops before it builds the
  // expected text.
  memblock *tail = memnext(c, memheader(n)) == high ? memat(c, memheader(n)->prev) : nullptr;
  ASSERT_NE(tail, nullptr);
  const std::string equals = "\n" + std::string(64, '=') + "\n";
  std::string expected = equals + equals + std::string(64, '-') + "\n";
  expected += line("RAM LOW", c, 64, 112, 0x8700, 0, "-", "");
  // The extent is 16 + 10 + 22 = 48. The checksum is cut to its low 16 bits to fill four digits.
  expected += line("alpha", a, 10, 48, 0x0700, crcblock(a, 10) & 0xFFFF, "BAD", " game\\dumper.12");
  // The free block left by "gap" joined the tail free block below n.
  expected += line("   SPACE ", memuser(freeblock), freeblock->size, freeblock->size + 16, freeblock->flags, 0, "-", "");
  // 0x0610 is the class's 0x0700 without the name bit and with the high end bit. With no bytes to
  // sum, the checksum is 0.
  expected += line("", n, 0, 40, 0x0610, 0, "ok", "");
  expected += line("RAM HIGH", memuser(high), 0, 0, 0x8710, 0, "-", "");
  char total[80];
  snprintf(total, sizeof total, "\nTOTAL FREE MEMORY: %ld ($%08lx)\n", static_cast<long>(freeblock->size),
           static_cast<unsigned long>(freeblock->size));
  expected += total + equals;
  // The whole output is compared character by character, so a change to a column width or a
  // separator in the dump must be made here as well.
  EXPECT_EQ(out, expected);
  EXPECT_EQ(tail, freeblock);
}

// The holder gives up the lock only when state is 2, and that is set after the dump has returned.
// A dump that waited for the lock would therefore hang the test instead of failing it.
TEST(MemDump, DoesNotWaitForAHeldLock) {
  initmem(65536);
  reservememadr("held", 10, 0);
  critsect *lock = memclasses[0]->lock;
  std::atomic<int> state{0};
  std::thread holder([&] {
    entercritsect(lock);
    // Set after the lock is taken, so the main thread starts the dump only once the lock is surely
    // held.
    state = 1;
    while (state.load() != 2) std::this_thread::yield();
    leavecritsect(lock);
  });
  while (state.load() != 1) std::this_thread::yield();
  testing::internal::CaptureStdout();
  // The dump is called through the hook, the way a report would call it while some other thread is
  // inside the memory code.
  abortmemoryhook = dumpdefaultmem;
  abortmemoryhook();
  std::string out = testing::internal::GetCapturedStdout();
  state = 2;
  holder.join();
  EXPECT_NE(out.find("held"), std::string::npos);
  EXPECT_NE(out.find("TOTAL FREE MEMORY"), std::string::npos);
}

// ---- property: random reserve, purge and resize ----------------------------------------

TEST(MemProperty, RandomOperationsKeepTheInvariants) {
  for (uint32_t seed : {1u, 7u, 1234u, 99991u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    alignas(32) static char area[1 << 18];
    // Each seed lays the class out afresh over the same static area, so the runs do not depend on
    // each other.
    creatememclass(2, "PROP", area, sizeof area, 8, 32, 16, 1, 1, 1, 1);
    memclass *c = memclasses[2];
    const int32_t capacity = getclassfreemem(2);
    std::mt19937 rng(seed);
    // The test's own record of a block. The fill byte lets it notice when an operation on one
    // block writes into another.
    struct live {
      int32_t size;
      uint8_t fill;
      std::string name;
    };
    std::map<char *, live> blocks;
    // Running out of room is expected here, so the failures must come back as null without a
    // report.
    reporterrors = 0;
    // The count must not be 0, because the remainder would divide by zero. The operation choice
    // below sees to that by reserving whenever nothing is live.
    auto pick = [&] {
      auto it = blocks.begin();
      std::advance(it, rng() % blocks.size());
      return it;
    };
    auto intact = [&](char *p, const live &l) {
      for (int32_t i = 0; i < l.size; i++)
        if (static_cast<uint8_t>(p[i]) != l.fill) return false;
      return true;
    };
    static const char *const names[] = {nullptr, "", "a", "block", "seven77", "a longer block name"};
    static const uint32_t types[] = {0, 0x10, 0x20, 0x30, 0x80, 0x50};
    for (int step = 0; step < 3000; step++) {
      uint32_t op = rng() % 10;
      if (op < 5 || blocks.empty()) {
        // A quarter of the requests lie between 0 and 15, to reach size 0 and the lower limit of 8
        // often; the others go up to 5999.
        int32_t size = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 16) : static_cast<int32_t>(rng() % 6000);
        const char *name = names[rng() % 6];
        char *p = static_cast<char *>(reservememadr(name, size, 2 | types[rng() % 6]));
        if (p != nullptr) {
          ASSERT_EQ(getmemsize(p), size);
          uint8_t fill = static_cast<uint8_t>(rng());
          memset(p, fill, size);
          blocks[p] = {size, fill, name != nullptr ? name : ""};
        } else {
          // Works out the room the request needed, to prove that the refusal was justified. Size 0
          // without a name gives (16 + 8 + 16 + 7) / 8 * 8 - 16 = 24, and no free block may be
          // that large.
          int64_t trailer = 16 + (name != nullptr ? int64_t(strlen(name)) + 1 : 0);
          int64_t needed = (16 + std::max(size, 8) + trailer + 7) / 8 * 8 - 16;
          ASSERT_LT(getclassfreemem(2), needed);
        }
      } else if (op < 8) {
        auto it = pick();
        ASSERT_TRUE(intact(it->first, it->second));
        ASSERT_EQ(purgememadr(it->first), 1);
        blocks.erase(it);
      } else {
        auto it = pick();
        int32_t request = rng() % 5 == 0 ? -1 : static_cast<int32_t>(rng() % 8000);
        int32_t old = it->second.size;
        ASSERT_EQ(resizememadr(it->first, request), it->first);
        int32_t now = getmemsize(it->first);
        // Never more than asked; less only when the room behind ran out.
        int32_t want = request == -1 ? INT32_MAX : std::max(request, 8);
        ASSERT_LE(now, want);
        // A block never ends up smaller than both the request and its old size. If a block of 200
        // asks for 5000 and is blocked, anything from 200 to 5000 is right.
        ASSERT_GE(now, std::min(want, old));
        // First only the surviving bytes are compared, as bytes gained by growing hold no known
        // value. Then the whole block is filled again and the new size recorded for later checks.
        it->second.size = std::min(old, now);
        ASSERT_TRUE(intact(it->first, it->second));
        memset(it->first, it->second.fill, now);
        it->second.size = now;
      }
      // Checked after each step, so that a fault is reported at the operation that caused it. With
      // the fixed seeds the same step can be reached again.
      std::string fault = checkclass(c);
      ASSERT_EQ(fault, "") << "step " << step;
    }
    for (auto &[p, l] : blocks) {
      ASSERT_TRUE(intact(p, l));
      // The record does not tell a missing name from an empty one, so both results are accepted.
      if (l.name.empty())
        ASSERT_TRUE(getmemname(p) == nullptr || *getmemname(p) == 0);
      else
        ASSERT_STREQ(getmemname(p), l.name.c_str());
      // For size 0 the address is the user pointer itself, which belongs to no block.
      ASSERT_EQ(findmemblock(p + l.size / 2), l.size > 0 ? p : nullptr);
    }
    ASSERT_EQ(validatememclass(2), 1);
    for (auto &[p, l] : blocks) purgememadr(p);
    EXPECT_EQ(getclassfreemem(2), capacity);
    // With the blocks gone the class must be one free block of the first capacity again, so no
    // merge was missed and no room lost.
    EXPECT_EQ(freecount(c), 1);
    reporterrors = 1;
  }
}

// The four threads share one class, two working from the low end and two from the high end, and
// they mix class numbers 0 and 1. The result is checked at the end, where a failure in the locking
// shows as a broken chain or lost room.
TEST(MemProperty, ThreadsReserveAndFreeTogether) {
  initmem(1 << 22);
  const int32_t capacity = getmaxfreemem();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([t] {
      // Each thread has its own generator, since the generator is not made for use by several
      // threads at once.
      std::mt19937 rng(t + 1);
      std::vector<void *> mine;
      for (int i = 0; i < 4000; i++) {
        if (mine.size() < 40 && rng() % 3 != 0) {
          void *p = reservememadr("thread", static_cast<int32_t>(rng() % 2000), (rng() % 2) | (t % 2 ? 0x10 : 0));
          if (p != nullptr) mine.push_back(p);
        } else if (!mine.empty()) {
          size_t k = rng() % mine.size();
          // The result is not looked at, because the block is freed directly afterwards whatever
          // size it got.
          if (rng() % 4 == 0) resizememadr(mine[k], static_cast<int32_t>(rng() % 3000));
          purgememadr(mine[k]);
          mine.erase(mine.begin() + static_cast<long>(k));
        }
      }
      for (void *p : mine) purgememadr(p);
    });
  }
  for (std::thread &t : threads) t.join();
  // checkclass takes no lock, so it may run only after the threads have been joined.
  EXPECT_EQ(checkclass(memclasses[0]), "");
  EXPECT_EQ(getmaxfreemem(), capacity);
}

// ---- the pool ----------------------------------------------------------------------------

TEST(MemPool, UnobtainablePoolIsReportedAndCloseForgetsIt) {
  fatalerror e = expectfatal([] { initmem(-5); });
  EXPECT_EQ(e.message, "initmem - CANNOT GET MEMORY POOL OF -5 BYTES\n");
  EXPECT_EQ(e.function, "initmem");
  // The fixed overhead alone is 176 bytes. The failed attempt must leave neither a pool nor a
  // class behind, so that the next call can start over.
  e = expectfatal([] { initmem(100); });  // too small for a class
  EXPECT_EQ(e.message, "initmem - CANNOT GET MEMORY POOL OF 100 BYTES\n");
  EXPECT_EQ(mempool(), nullptr);
  EXPECT_EQ(memclasses[0], nullptr);

  initmemdefault();
  EXPECT_EQ(getmaxfreemem(), 16777216 - 176);
  EXPECT_NE(reservememstd(1000), nullptr);
  // closemem gives up the pool together with both class entries, and that is why initmemsize can
  // set up a pool of another size.
  closemem();
  EXPECT_EQ(mempool(), nullptr);
  EXPECT_EQ(memclasses[0], nullptr);
  EXPECT_EQ(memclasses[1], nullptr);
  initmemsize(1 << 20);
  EXPECT_EQ(getmaxfreemem(), (1 << 20) - 176);
  void *p = reservememstd(10);
  EXPECT_EQ(purgememstd(p), 1);
  deletememclass(1);
  // Deleting class 1 must clear slot 0 too, as otherwise the default class would still point at
  // the deleted one.
  EXPECT_EQ(memclasses[0], nullptr);
  EXPECT_EQ(memclasses[1], nullptr);
  // deletememclass removed the class but not the pool, and with a pool present initmem makes no
  // new class.
  initmem(1 << 20);  // the pool stays taken
  EXPECT_EQ(memclasses[0], nullptr);
}

// Trailers hold these indices in place of pointers. An index must therefore stay the same for the
// same text, and 0 must stay free to mean that no place is known.
TEST(MemSrcPlace, IndicesAreStableAndZeroIsNone) {
  static const char one[] = "cmn\\one";
  static const char two[] = "cmn\\two";
  EXPECT_EQ(srcplaceindex(nullptr), 0u);
  EXPECT_EQ(srcplacetext(0), nullptr);
  uint32_t i1 = srcplaceindex(one);
  uint32_t i2 = srcplaceindex(two);
  EXPECT_NE(i1, 0u);
  EXPECT_NE(i1, i2);
  EXPECT_EQ(srcplaceindex(one), i1);
  // This compares pointers and not characters: the text given back is the very string that was
  // passed in, so such strings must live as long as the table.
  EXPECT_EQ(srcplacetext(i1), one);
  EXPECT_EQ(srcplacetext(i2), two);
  // An index that was never given out yields null, so a damaged trailer cannot lead to a wild
  // pointer here.
  EXPECT_EQ(srcplacetext(0xFFFFFFFFu), nullptr);
}

// ---- page touching -------------------------------------------------------------------------

TEST(MemTouch, NeedsThePageSizeThenReadsOnlyTheRange) {
  // With pages of 65536 bytes the largest range touched in the loops ends at 6 * 65536 + 20 =
  // 393236, well inside the 655483 bytes here.
  std::vector<char> buffer(10 * 65536 + 123);
  // Before anything asked for the page size: only a process of its own
  // starts without it.
  EXPECT_EXIT(
      {
        reporterrors = 0;  // reported in any case
        fatalerror e = expectfatal([&] { touchmempages(buffer.data(), 100000); });
        fprintf(stderr, "[%s|%s|%s|%d]\n", e.message.c_str(), e.file.c_str(), e.function.c_str(), e.line);
        exit(0);
      },
      testing::ExitedWithCode(0), "\\[touchmempages - MUST initmenman FIRST\n\\|win\\\\touchmem\\|touchmempages\\|50\\]");

  // Asks for a single byte; the call raises the count to what it really took. That value serves as
  // the page size for the offsets and lengths below.
  uint32_t bytes = 1;
  void *page = allocsyspages(&bytes);
  ASSERT_NE(page, nullptr);
  // The page itself is not needed. Only the page size learned by the call matters to
  // touchmempages.
  freesyspages(page);
  // Under the address sanitizer a read outside the buffer would be caught.
  for (size_t offset : {size_t(0), size_t(1), size_t(bytes - 1), size_t(bytes + 17)})
    for (int32_t length : {0, 1, int32_t(bytes) - 1, int32_t(bytes), int32_t(bytes) + 1, 5 * int32_t(bytes) + 3})
      touchmempages(buffer.data() + offset, length);
  // A negative length must be accepted quietly, like 0.
  touchmempages(buffer.data(), -1);
  // Starts off a page boundary and ends exactly at the last byte of the buffer, so stepping a
  // whole page too far would read outside it.
  touchmempages(buffer.data() + 5, static_cast<int32_t>(buffer.size() - 5));
}
