// The player statistics tables of the statistics menu: the skater table of
// one team and the goalie table of both, sortable tables whose columns each
// have a formatter (one player's figure as text) and a comparator (two rows
// by that figure, falling back to the names).
#pragma once

#include <array>
#include <cstdint>

#include "frontend/gamectrl.h"

struct gmhookargs;

// Next-page callbacks of the statistics menu; the skater page's record.key
// is the team (0 home, 1 away).
void gmskaterpage(gmhookargs *record);
void gmgoaliepage(gmhookargs *record);

// The way back of the statistics pages to the statistics menu: their lines
// and rows go back on back (18), their button 341 on back and activate (12);
// each leaves the page and names the statistics menu as the next.
int32_t gmstatsbackline(FEcontrol *control, int32_t event);
int32_t gmstatsbackbutton(FEcontrol *control, int32_t event);

// The rows of a table: the side and roster slot of each, and the period
// factor L (300 x the regulation period length in minutes) of the goals
// against average.
struct gmtabledata {
  int32_t rows;
  std::array<uint8_t, 20> side;
  std::array<uint8_t, 20> slot;
  int32_t factor;
  int32_t goalies;  // 1: rows of different pairs keep their order
};

// Fills the rows of a skater table (the team's roster slots 0..17) and of
// the goalie table (away slots 18, 19, then home slots 18, 19).
void gmskaterrows(gmtabledata *data, int32_t team);
void gmgoalierows(gmtabledata *data);

// A column: its header text number, formatter and comparator; the
// formatters take the table data's address as user word.
struct gmcolumn {
  int32_t header;
  gametableformat format;
  gametablecompare compare;
};
// The name column of both tables, then the columns of each.
extern const gmcolumn gmnamecolumn;
extern const std::array<gmcolumn, 13> gmskatercolumns;
extern const std::array<gmcolumn, 12> gmgoaliecolumns;

// A text of a roster record (first name at 8, surname at 24, 16 bytes
// each), always terminated; empty for a slot outside 0..19.
void gmrostertext(int32_t side, int32_t slot, int32_t offset, char *out, int32_t size);
constexpr int32_t gmfirstname = 8, gmsurname = 24, gmnamesize = 16;

// The open table's rows and its display order (row indexes).
const gmtabledata &gmtable();
const int16_t *gmtableorder();
