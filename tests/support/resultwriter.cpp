// Game result lists for tests.
#include "resultwriter.h"

std::array<uint8_t, 20> teamlinegoals(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t overtime) {
  std::array<uint8_t, 20> t{};
  // The total is derived, so it agrees with the periods: 1, 0, 2 and overtime 1 store 4 here.
  t[0] = uint8_t(p1 + p2 + p3 + overtime);
  t[5] = p1;
  t[6] = p2;
  t[7] = p3;
  t[8] = overtime;
  return t;
}

std::vector<uint8_t> gameresultlist(const std::vector<gameresultdesc> &games) {
  std::vector<uint8_t> all;
  for (const gameresultdesc &g : games) {
    recordbytes b = gameresultbytes(g);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

dbchunkplan gameresultchunk(uint32_t key, const std::vector<gameresultdesc> &games) {
  dbchunkplan c;
  c.key = key;
  c.count = uint32_t(games.size());
  // Must equal the length of the vector gameresultbytes returns, since the records are joined
  // without padding.
  c.recordsize = 649;
  c.data = gameresultlist(games);
  return c;
}
