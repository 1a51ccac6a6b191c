// Statistics records and game results.
#include "data/stats.h"

#include <cstring>

#include "pending.h"

void statsendgame() {
  PENDING("the match statistics");
}

void DBcleargamestats(uint8_t *gamedatablock) {
  PENDING("the match statistics' line-card markers");
  // The statistics area of the block: 6,376 bytes from offset 3,203.
  if (gamedatablock != nullptr) memset(gamedatablock + 3203, 0, 6376);
}
