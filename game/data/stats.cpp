// Statistics records and game results.
#include "data/stats.h"

#include <cstring>

#include "data/gamestats.h"

uint8_t *DBcleargamestats(uint8_t *gamedatablock) {
  if (gamedatablock == nullptr) return nullptr;
  uint8_t *area = gamedatablock + gamedatasetupsize;
  memset(area, 0, gs_size);
  // Each side's first goalie (line-table byte 52) starts as the goalie of
  // record and as having played; a line index past the 20 lines marks nothing.
  const int32_t linetables[2] = {gd_hometeam + team_lines, gd_awayteam + team_lines};
  const int32_t statlines[2] = {gs_homelines, gs_awaylines};
  for (int32_t side = 0; side < 2; side++) {
    int32_t g = gamedatablock[linetables[side] + 52];
    if (g >= gs_linecount) continue;
    area[statlines[side] + gs_linesize * g + gs_goalieofrecord] = 1;
    area[statlines[side] + gs_linesize * g + gs_goalieplayed] = 1;
  }
  return gamedatablock;
}
