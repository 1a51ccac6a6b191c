// The row space: block chain layout, splitting, sharing, release with merging,
// and the fatal reports.
#include "row.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "abortcatch.h"
#include "golden.h"
#include "createw.h"
#include "graphics.h"
#include "mem.h"
#include "rowguard.h"

namespace {

// The chain as (length, reference count) pairs, walked from the first block.
std::vector<std::pair<int32_t, int32_t>> chain() {
  std::vector<std::pair<int32_t, int32_t>> blocks;
  for (int32_t at = 0; at + 2 <= rowtables.size; at += rowtables.words[at] + 2)
    blocks.emplace_back(rowtables.words[at], rowtables.words[at + 1]);
  return blocks;
}

using blocks = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

TEST(RowSpace, InitrowReservesTheDefaultSpaceAsOneFreeBlock) {
  rowguard guard;
  drawingmemory(1 << 20);
  initrow();
  ASSERT_NE(rowtables.words, nullptr);
  EXPECT_EQ(rowtables.size, 14336);
  EXPECT_STREQ(getmemname(rowtables.words), "rowtbl");
  EXPECT_EQ(chain(), (blocks{{14334, 0}}));
  int32_t *t = addrow(0, 1, 0, 10);
  ASSERT_NE(t, nullptr);
  initrow();  // again: every table handed out is gone
  EXPECT_EQ(chain(), (blocks{{14334, 0}}));
  removerowspace();
  EXPECT_EQ(rowtables.words, nullptr);
  EXPECT_EQ(addrow(0, 1, 0, 1), nullptr);
}

TEST(RowSpace, EntriesFollowStartStepAndArithmeticShift) {
  rowguard guard;
  std::array<int32_t, 64> memory{};
  setrowspace(memory.data(), 64);
  struct row {
    int32_t start, step, shift;
    std::vector<int32_t> entries;
  };
  const row table[] = {
      {16, 640, 0, {16, 656, 1296, 1936}},  // a row table: header, then rows of pitch 640
      {0, 4, 3, {0, 0, 1, 1, 2}},           // a 4-bit column table: two pixels a byte
      {0, 24, 3, {0, 3, 6}},                // 24-bit columns
      {-16, 8, 3, {-2, -1, 0}},             // the shift keeps the sign
  };
  for (const row &r : table) {
    int32_t *t = addrow(r.start, r.step, r.shift, static_cast<int32_t>(r.entries.size()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::vector<int32_t>(t, t + r.entries.size()), r.entries) << r.start << " " << r.step;
    EXPECT_EQ(t[-1], 1);
  }
}

TEST(RowSpace, AFreeBlockIsSplitOnlyWithEightEntriesToSpare) {
  rowguard guard;
  std::array<int32_t, 30> memory{};
  setrowspace(memory.data(), 30);  // one free block of 28
  ASSERT_NE(addrow(0, 1, 0, 20), nullptr);
  EXPECT_EQ(chain(), (blocks{{20, 1}, {6, 0}}));

  setrowspace(memory.data(), 30);
  ASSERT_NE(addrow(0, 1, 0, 21), nullptr);  // 28 < 21 + 8: used whole
  EXPECT_EQ(chain(), (blocks{{28, 1}}));
  EXPECT_EQ(addrow(5, 1, 0, 1), nullptr);  // nothing left
}

TEST(RowSpace, EqualTablesAreSharedAndFreedAtTheLastReference) {
  rowguard guard;
  std::array<int32_t, 200> memory{};
  setrowspace(memory.data(), 200);
  int32_t *a = addrow(16, 1280, 0, 40);
  int32_t *b = addrow(16, 1280, 0, 40);
  int32_t *shorter = addrow(16, 1280, 0, 30);  // its entries begin the longer table's
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, shorter);
  EXPECT_EQ(a[-1], 3);
  int32_t *other = addrow(16, 1282, 0, 40);
  EXPECT_NE(other, a);
  removerow(a);
  removerow(b);
  EXPECT_EQ(a[-1], 1);
  removerow(shorter);
  EXPECT_EQ(chain(), (blocks{{40, 0}, {40, 1}, {114, 0}}));
}

TEST(RowSpace, ReleasedBlocksMergeWithFreeNeighbours) {
  rowguard guard;
  std::array<int32_t, 100> memory{};
  setrowspace(memory.data(), 100);
  int32_t *a = addrow(0, 1, 0, 10);
  int32_t *b = addrow(0, 2, 0, 10);
  int32_t *c = addrow(0, 3, 0, 10);
  EXPECT_EQ(chain(), (blocks{{10, 1}, {10, 1}, {10, 1}, {62, 0}}));
  removerow(b);
  EXPECT_EQ(chain(), (blocks{{10, 1}, {10, 0}, {10, 1}, {62, 0}}));
  removerow(a);  // absorbs the free block behind it
  EXPECT_EQ(chain(), (blocks{{22, 0}, {10, 1}, {62, 0}}));
  removerow(c);  // absorbs the one behind, then the one in front takes it
  EXPECT_EQ(chain(), (blocks{{98, 0}}));
}

TEST(RowSpace, ReleasingATableThatIsNoBlockIsFatal) {
  rowguard guard;
  std::array<int32_t, 100> memory{};
  setrowspace(memory.data(), 100);
  int32_t *a = addrow(0, 1, 0, 10);
  fatalerror e = expectfatal([&] { removerow(a + 3); });
  EXPECT_EQ(e.message, "removewindow - ROW SPACE CORRUPTED\n");
  EXPECT_EQ(e.file, "cmn\\row");
  EXPECT_EQ(e.function, "removerow");
  std::array<int32_t, 4> elsewhere{};
  e = expectfatal([&] { removerow(elsewhere.data() + 2); });
  EXPECT_EQ(e.message, "removewindow - ROW SPACE CORRUPTED\n");
  EXPECT_EQ(a[-1], 1);
}

TEST(RowSpace, InitrowRefusesASpaceBelowTheMinimum) {
  rowguard guard;
  drawingmemory(1 << 20);
  rowtables.configured = 203;
  fatalerror e = expectfatal([] { initrow(); });
  EXPECT_EQ(e.message, "initrow - INSUFFICIENT ROW TABLE SPACE (203)\nMUST BE AT LEAST 204.\n");
  EXPECT_EQ(rowtables.words, nullptr);
  rowtables.configured = 204;
  initrow();
  EXPECT_EQ(chain(), (blocks{{202, 0}}));
}
