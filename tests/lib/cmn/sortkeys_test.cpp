// The Shell sort of keys with their items.
#include "sortkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "randnum.h"

namespace {

struct sortcase {
  std::vector<int32_t> keys;
  std::vector<intptr_t> items;  // item i starts with key i
  std::vector<int32_t> sortedkeys;
  std::vector<intptr_t> sorteditems;
};

}  // namespace

TEST(SortKeys, SmallCases) {
  const sortcase cases[] = {
      {{}, {}, {}, {}},
      {{5}, {0}, {5}, {0}},
      {{1, 3, 2}, {0, 1, 2}, {3, 2, 1}, {1, 2, 0}},
      {{-1, INT32_MIN, INT32_MAX, 0}, {0, 1, 2, 3}, {INT32_MAX, 0, -1, INT32_MIN}, {2, 3, 0, 1}},
      // With 4 keys only the gap 1 runs: an insertion sort, equal keys in order.
      {{1, 2, 2, 2}, {0, 1, 2, 3}, {2, 2, 2, 1}, {1, 2, 3, 0}},
      // With 5 the gap 4 runs first and swaps the ends past the equal keys.
      {{1, 2, 2, 2, 2}, {0, 1, 2, 3, 4}, {2, 2, 2, 2, 1}, {4, 1, 2, 3, 0}},
  };
  for (const sortcase &c : cases) {
    std::vector<int32_t> keys = c.keys;
    std::vector<intptr_t> items = c.items;
    sortkeys(int32_t(keys.size()), keys.data(), items.data());
    EXPECT_EQ(keys, c.sortedkeys);
    EXPECT_EQ(items, c.sorteditems);
  }
  // A count of 0 or 1 touches nothing, nor does a negative one.
  int32_t key = 3;
  intptr_t item = 9;
  sortkeys(-4, &key, &item);
  EXPECT_EQ(item, 9);
}

TEST(SortKeys, LargeArraysKeepEachItemWithItsKey) {
  seedrandomnum(77);
  for (int32_t n : {2, 13, 14, 1000, 40000}) {
    std::vector<int32_t> keys(size_t(n) + 1, 0);
    std::vector<intptr_t> items(size_t(n) + 1, 0);
    std::vector<int32_t> payloads(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
      keys[size_t(i)] = int32_t(randomnum() % 500) - 250;
      payloads[size_t(i)] = keys[size_t(i)];
      items[size_t(i)] = reinterpret_cast<intptr_t>(&payloads[size_t(i)]);  // pointers travel along
    }
    keys[size_t(n)] = 12345;  // beyond the count: untouched
    sortkeys(n, keys.data(), items.data());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.begin() + n, std::greater<int32_t>())) << n;
    for (int32_t i = 0; i < n; i++)
      ASSERT_EQ(*reinterpret_cast<const int32_t *>(items[size_t(i)]), keys[size_t(i)]) << n << " at " << i;
    std::sort(items.begin(), items.begin() + n);
    EXPECT_EQ(std::unique(items.begin(), items.begin() + n) - items.begin(), n);  // a permutation
    EXPECT_EQ(keys[size_t(n)], 12345);
  }
}
