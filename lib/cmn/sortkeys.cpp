// Shell sort of keys into descending order with a parallel item array.
#include "sortkeys.h"

#include <array>

namespace {

// Gaps, each 3 x the previous + 1, closed by a gap no count reaches.
constexpr std::array<int32_t, 14> sortgaps = {
    1, 4, 13, 40, 121, 364, 1093, 3280, 9841, 29524, 88573, 265720, 797161,  // passes
    2147483647,                                                               // end mark
};

}  // namespace

void sortkeys(int32_t count, int32_t *keys, intptr_t *items) {
  // The passes use the gaps below the first one that reaches the count.
  size_t first = 0;
  while (sortgaps[first] < count) first++;
  for (size_t g = first; g-- > 0;) {
    int32_t h = sortgaps[g];
    if (h >= count) continue;
    for (int32_t j = h; j < count; j++) {
      int32_t k = keys[j];
      intptr_t t = items[j];
      int32_t p = j - h;
      // Smaller keys move up; equal keys stay in front.
      while (p >= 0 && keys[p] < k) {
        keys[p + h] = keys[p];
        items[p + h] = items[p];
        p -= h;
      }
      keys[p + h] = k;
      items[p + h] = t;
    }
  }
}
