// The player statistics tables.
#include "frontend/gmtables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/gamestats.h"
#include "engine/gamedata.h"
#include "frontend/gmstats.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pageframe.h"
#include "frontend/texts.h"
#include "present/ovlpanels.h"
#include "text.h"

// Builds the two player statistics pages, skaters of one team and goalies of both, from the game
// data block. A page opener first fills the shared tabledata with a side and roster slot per row,
// because maketable takes its row count from there. Each column then gets a format and a compare
// callback that receive tabledata's address, turn a row number into side and slot, and read the
// figure straight from gamedata. Names come through gmrostertext, which gives an empty string for
// a slot outside 0 to 19. Leaving a page queues the statistics menu, and pageclosed goes on to it.
void gmrostertext(int32_t side, int32_t slot, int32_t offset, char *out, int32_t size) {
  if (size <= 0) return;
  out[0] = 0;
  if (slot < 0 || slot > 19) return;
  const int32_t base = teamblock(side & 1) + team_rosters + rosterentrysize * slot + offset;
  int32_t i = 0;
  // Copying ends at a zero byte, after gmnamesize bytes or one short of size, so a stored name
  // that fills its field without a terminator still comes out terminated.
  for (; i + 1 < size && i < gmnamesize && gamedata[size_t(base + i)] != 0; i++)
    out[i] = char(gamedata[size_t(base + i)]);
  out[i] = 0;
}

// Rows 0 to 17 are the same roster slots of one team; slots 18 and 19 go to the goalie table.
// Resetting the record first matters because both pages share it: a goalies flag left set would
// make bypair hold the skaters in pairs.
void gmskaterrows(gmtabledata *data, int32_t team) {
  *data = gmtabledata{};
  data->rows = 18;
  for (int32_t i = 0; i < 18; i++) {
    data->side[size_t(i)] = uint8_t(team & 1);
    data->slot[size_t(i)] = uint8_t(i);
  }
  // Three periods times 100, so the factor is regulation time in hundredths of a minute: 6000 for
  // 20-minute periods, 1500 for 5-minute ones.
  data->factor = 300 * gmperiodminutes();
}

// Rows 0 and 1 are slots 18 and 19 of side 1, rows 2 and 3 the same slots of side 0. Both bypair
// and the cells moved down in gmgoaliepage depend on this layout.
void gmgoalierows(gmtabledata *data) {
  *data = gmtabledata{};
  data->rows = 4;
  data->goalies = 1;
  for (int32_t i = 0; i < 4; i++) {
    data->side[size_t(i)] = uint8_t(i < 2 ? 1 : 0);
    data->slot[size_t(i)] = uint8_t(18 + (i & 1));
  }
  data->factor = 300 * gmperiodminutes();
}

namespace {

// The callbacks' user value is the address of tabledata, put there by maketable.
const gmtabledata &tableof(intptr_t user) { return *reinterpret_cast<const gmtabledata *>(user); }

// The row's roster record and match line in the game data.
int32_t rosterof(const gmtabledata &d, int32_t row) {
  return teamblock(d.side[size_t(row)]) + team_rosters + rosterentrysize * d.slot[size_t(row)];
}
const uint8_t *lineof(const gmtabledata &d, int32_t row) {
  return &gamedata[size_t(statline(d.side[size_t(row)], d.slot[size_t(row)]))];
}
// The fixed limit of 20 matches the length of tableorder. For a bad row the formatters leave the
// text untouched and the comparators answer 0.
bool badrow(const gmtabledata &d, int32_t row) { return row < 0 || row >= d.rows || row >= 20; }

// ---- figures ------------------------------------------------------------------------------

int32_t number(const gmtabledata &d, int32_t row) { return int32_t((gdget32(rosterof(d, row) + 40) >> 1) & 0x7F); }
// Three bits allow 0 to 7 but the position tables have six entries, so users must check for 6 and
// 7: fmtposition prints nothing for them and positionrank puts them last.
int32_t position(const gmtabledata &d, int32_t row) { return gamedata[size_t(rosterof(d, row) + 4)] & 7; }
int32_t icetime(const gmtabledata &d, int32_t row) { return get16le(lineof(d, row) + pl_icetime); }
int32_t linebyte(const gmtabledata &d, int32_t row, int32_t at) { return lineof(d, row)[at]; }
int32_t goals(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_goals); }
int32_t assists(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_assists); }
int32_t points(const gmtabledata &d, int32_t row) { return goals(d, row) + assists(d, row); }
// The byte is read again as signed: a stored 254 means -2.
int32_t plusminus(const gmtabledata &d, int32_t row) { return int8_t(linebyte(d, row, pl_plusminus)); }
// Tenths of a percent, cut off and not rounded: 3 goals on 8 shots give 3000 / 8 = 375, shown as
// 37.5. No shots count as 0, which also avoids the division by zero.
int32_t shooting(const gmtabledata &d, int32_t row) {
  const int32_t shots = linebyte(d, row, pl_shots);
  return shots == 0 ? 0 : goals(d, row) * 1000 / shots;
}
int32_t checks(const gmtabledata &d, int32_t row) { return int32_t(get32le(lineof(d, row) + pl_checks) & 0x3FF); }
int32_t shotsagainst(const gmtabledata &d, int32_t row) { return get16le(lineof(d, row) + pl_shotsfaced); }
int32_t goalsagainst(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_goalsagainst); }
int32_t saves(const gmtabledata &d, int32_t row) { return shotsagainst(d, row) - goalsagainst(d, row); }
// Tenths of a percent as in shooting: 30 shots with 2 goals against give 28000 / 30 = 933, shown
// as 93.3.
int32_t savepct(const gmtabledata &d, int32_t row) {
  const int32_t shots = shotsagainst(d, row);
  return shots == 0 ? 0 : saves(d, row) * 1000 / shots;
}
// Goals against per regulation game in hundredths; the 60 turns the factor's minutes into seconds
// to match the ice time. With 20-minute periods, 3 goals in 2400 seconds give 3 * 6000 * 60 / 2400
// = 450, shown as 4.50. A goalie without ice time gets 0 and so sorts ahead of any who conceded in
// his pair.
int32_t average(const gmtabledata &d, int32_t row) {
  const int32_t time = icetime(d, row);
  return time == 0 ? 0 : int32_t(int64_t(goalsagainst(d, row)) * d.factor * 60 / time);
}

constexpr std::array<int32_t, 6> positiontexts = {115, 290, 291, 292, 293, 294};
// Indexed by position code, giving the sort rank: codes 2 and 3 change places, the others keep
// their order.
constexpr std::array<int32_t, 6> positionorder = {0, 1, 3, 2, 4, 5};
int32_t positionrank(const gmtabledata &d, int32_t row) {
  const int32_t kind = position(d, row);
  return kind < 6 ? positionorder[size_t(kind)] : 6;
}

// ---- formatters ---------------------------------------------------------------------------

// A value with one or two decimals; the sign is written once, before the
// whole part (saves can fall below 0 when goals came without a shot).
void decimals(char *text, int32_t size, int32_t value, int32_t places) {
  const int32_t scale = places == 1 ? 10 : 100;
  // The sign is taken before the split because division drops it for small values: -5 with one
  // place has a whole part of 0, yet must print as -0.5.
  const char *sign = value < 0 ? "-" : "";
  const int32_t v = std::abs(value);
  if (places == 1)
    formattext(text, size_t(size), "%s%d.%d", sign, v / scale, v % scale);
  else
    formattext(text, size_t(size), "%s%d.%02d", sign, v / scale, v % scale);
}
void clocktext(char *text, int32_t size, int32_t seconds) {
  formattext(text, size_t(size), "%d:%02d", seconds / 60, seconds % 60);
}

// The figure is a template argument, so each column gets a plain function that fits the callback
// type without having to carry its figure at run time.
template <int32_t (*figure)(const gmtabledata &, int32_t)>
void fmtint(intptr_t user, int32_t row, char *text, int32_t size, int32_t) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, row)) return;
  formattext(text, size_t(size), "%d", figure(d, row));
}

template <int32_t (*figure)(const gmtabledata &, int32_t), int32_t places>
void fmtdecimal(intptr_t user, int32_t row, char *text, int32_t size, int32_t) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, row)) return;
  decimals(text, size, figure(d, row), places);
}

// Shows initial and surname, while byname sorts by surname and then by the full first name, so
// rows that look alike can still have a fixed order.
void fmtname(intptr_t user, int32_t row, char *text, int32_t size, int32_t) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, row)) return;
  char first[gmnamesize + 1], last[gmnamesize + 1];
  gmrostertext(d.side[size_t(row)], d.slot[size_t(row)], gmfirstname, first, sizeof first);
  gmrostertext(d.side[size_t(row)], d.slot[size_t(row)], gmsurname, last, sizeof last);
  // Without a first name there is no initial to show.
  if (first[0] == 0)
    formattext(text, size_t(size), "%s", last);
  else
    formattext(text, size_t(size), "%c. %s", first[0], last);
}

void fmtposition(intptr_t user, int32_t row, char *text, int32_t size, int32_t) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, row)) return;
  const int32_t kind = position(d, row);
  formattext(text, size_t(size), "%s", kind < 6 ? gettext(0, positiontexts[size_t(kind)]) : "");
}

void fmtplusminus(intptr_t user, int32_t row, char *text, int32_t size, int32_t) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, row)) return;
  const int32_t v = plusminus(d, row);
  if (v == 0)
    formattext(text, size_t(size), "%s", gettext(0, 801));
  else
    formattext(text, size_t(size), "%+d", v);
}

void fmticetime(intptr_t user, int32_t row, char *text, int32_t size, int32_t) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, row)) return;
  clocktext(text, size, icetime(d, row));
}

// ---- comparators --------------------------------------------------------------------------

int32_t byname(const gmtabledata &d, int32_t a, int32_t b) {
  char x[gmnamesize + 1], y[gmnamesize + 1];
  for (int32_t field : {gmsurname, gmfirstname}) {
    gmrostertext(d.side[size_t(a)], d.slot[size_t(a)], field, x, sizeof x);
    gmrostertext(d.side[size_t(b)], d.slot[size_t(b)], field, y, sizeof y);
    if (const int32_t c = strcmp(x, y); c != 0) return c;
  }
  // Equal names keep the rows' own order, so a sort always gives one result.
  return a - b;
}

// Rows of different pairs of the goalie table keep their order: the away
// goalies stay above the home ones.
int32_t bypair(const gmtabledata &d, int32_t a, int32_t b) { return d.goalies != 0 ? a / 2 - b / 2 : 0; }

// The order of the tests is the rule: goalie pair first, then the column's figure, then the name.
// The figure arrives already turned for its direction, so ties run by ascending name in descending
// columns too.
int32_t settle(const gmtabledata &d, int32_t a, int32_t b, int32_t figure) {
  if (const int32_t p = bypair(d, a, b); p != 0) return p;
  return figure != 0 ? figure : byname(d, a, b);
}

template <int32_t (*figure)(const gmtabledata &, int32_t)>
int32_t cmpup(intptr_t user, int32_t a, int32_t b) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, a) || badrow(d, b)) return 0;
  const int32_t x = figure(d, a), y = figure(d, b);
  return settle(d, a, b, x < y ? -1 : x > y ? 1 : 0);
}

template <int32_t (*figure)(const gmtabledata &, int32_t)>
int32_t cmpdown(intptr_t user, int32_t a, int32_t b) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, a) || badrow(d, b)) return 0;
  const int32_t x = figure(d, a), y = figure(d, b);
  return settle(d, a, b, x > y ? -1 : x < y ? 1 : 0);
}

int32_t cmpname(intptr_t user, int32_t a, int32_t b) {
  const gmtabledata &d = tableof(user);
  if (badrow(d, a) || badrow(d, b)) return 0;
  // A figure of 0 counts as a tie, which sends the comparison straight to the names within a pair.
  return settle(d, a, b, 0);
}

int32_t pim(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_pim); }
int32_t ppgoals(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_ppgoals); }
int32_t shgoals(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_shgoals); }
int32_t shots(const gmtabledata &d, int32_t row) { return linebyte(d, row, pl_shots); }
int32_t line7(const gmtabledata &d, int32_t row) { return linebyte(d, row, 7); }
int32_t line4(const gmtabledata &d, int32_t row) { return linebyte(d, row, 4); }
int32_t line5(const gmtabledata &d, int32_t row) { return linebyte(d, row, 5); }
int32_t line10(const gmtabledata &d, int32_t row) { return linebyte(d, row, 10); }

}  // namespace

// Kept out of the column arrays because maketable installs it as the row header, in front of the
// numbered columns.
const gmcolumn gmnamecolumn = {367, fmtname, cmpname};

const std::array<gmcolumn, 13> gmskatercolumns = {{
    {366, fmtint<number>, cmpup<number>},
    {365, fmtposition, cmpup<positionrank>},
    {53, fmtint<goals>, cmpdown<goals>},
    {54, fmtint<assists>, cmpdown<assists>},
    {55, fmtint<points>, cmpdown<points>},
    {56, fmtplusminus, cmpdown<plusminus>},
    {271, fmtint<ppgoals>, cmpdown<ppgoals>},
    {272, fmtint<shgoals>, cmpdown<shgoals>},
    {59, fmtint<shots>, cmpdown<shots>},
    {471, fmtdecimal<shooting, 1>, cmpdown<shooting>},
    {57, fmtint<pim>, cmpdown<pim>},
    {584, fmtint<checks>, cmpdown<checks>},
    {482, fmticetime, cmpdown<icetime>},
}};

// The average is the one performance figure sorted upwards, since a lower one is better. Headers
// 53, 54 and 57 also appear in the skater table, but here their figures come from the match line's
// bytes 4, 5 and 10.
const std::array<gmcolumn, 12> gmgoaliecolumns = {{
    {366, fmtint<number>, cmpup<number>},
    {365, fmtposition, cmpup<positionrank>},
    {60, fmtint<shotsagainst>, cmpdown<shotsagainst>},
    {484, fmtint<saves>, cmpdown<saves>},
    {485, fmtdecimal<savepct, 1>, cmpdown<savepct>},
    {52, fmtint<goalsagainst>, cmpdown<goalsagainst>},
    {108, fmtdecimal<average, 2>, cmpup<average>},
    {483, fmtint<line7>, cmpdown<line7>},
    {53, fmtint<line4>, cmpdown<line4>},
    {54, fmtint<line5>, cmpdown<line5>},
    {57, fmtint<line10>, cmpdown<line10>},
    {482, fmticetime, cmpdown<icetime>},
}};

// ---- the pages -----------------------------------------------------------------------------

namespace {

// Only queues the menu; it opens when the panel's close callback, pageclosed, calls gmgonext. The
// 1 tells that the event was used.
int32_t backtostats() {
  gmleave(0);
  gmsetnext(gmstatsmenu, 0, 0, 0, 0);
  return 1;
}

}  // namespace

// Table cells react to back alone and answer 0 to everything else, activation included; the button
// below takes both.
int32_t gmstatsbackline(FEcontrol *, int32_t event) { return event == gmevback ? backtostats() : 0; }

int32_t gmstatsbackbutton(FEcontrol *, int32_t event) {
  return event == gmevback || event == gmevactivate ? backtostats() : 0;
}

namespace {

// One record serves both pages and must outlive the function that builds a table, since the
// callbacks reach it by address. Each opener overwrites it.
gmtabledata tabledata{};
std::array<int16_t, 20> tableorder{};

void leavepage(gmhookargs *) { gmreleasepage(0); }

void pageclosed(int32_t state) {
  if (state != 1) return;
  gmhomeclosed(1);
  gmgonext(0);
}

// The team's full name from the game data (its first text, 28 bytes).
const char *teamname(int32_t side) {
  // One buffer per side lets the goalie page use both names at once, and being static they stay
  // valid after the return. The 29th byte holds the terminator of a name that fills all 28.
  static std::array<std::array<char, 29>, 2> names{};
  std::array<char, 29> &out = names[size_t(side & 1)];
  const int32_t base = teamblock(side & 1) + team_texts;
  size_t i = 0;
  for (; i < 28 && gamedata[size_t(base) + i] != 0; i++) out[i] = char(gamedata[size_t(base) + i]);
  out[i] = 0;
  return out.data();
}

template <size_t n>
void maketable(FEcontrol *table, int32_t visiblerows, int32_t namecolumn, const std::array<gmcolumn, n> &columns) {
  // Starts again from the natural order, so a sort made on an earlier page does not carry over.
  for (int32_t i = 0; i < tabledata.rows; i++) tableorder[size_t(i)] = int16_t(i);
  makegametable(table, 15, 70, tabledata.rows, int32_t(n), visiblerows, 6, 130, 50, 24, tableorder.data(),
                gmstatsbackline);
  const intptr_t user = reinterpret_cast<intptr_t>(&tabledata);
  // The heading is passed in separately because the goalie page uses text 516 where the skater
  // page uses 367; format and compare are shared.
  setgametablerowheader(table, gettext(0, namecolumn), user, gmnamecolumn.format, gmnamecolumn.compare);
  // Column 0 holds the names, so entry j of the array becomes table column j + 1.
  for (size_t j = 0; j < n; j++)
    setgametablecolumn(table, int32_t(j + 1), gettext(0, columns[j].header), user, 1, columns[j].format,
                       columns[j].compare);
  // Back on a column header leaves the table too.
  for (int32_t j = 1; j <= 6; j++)
    if (FEcontrol *cell = gametablecell(table, j, 0)) cell->user = gmstatsbackline;
  refreshgametable(table);
  updatetablearrows(table);
}

}  // namespace

const gmtabledata &gmtable() { return tabledata; }
const int16_t *gmtableorder() { return tableorder.data(); }

void gmskaterpage(gmhookargs *record) {
  // Only the low bit of the key counts: the statistics menu passes 0 or 1 for the side.
  const int32_t team = record->key & 1;
  gmskaterrows(&tabledata, team);
  FEcontrol *c = gmalloccontrols(3);
  if (c == nullptr) return;
  pageframe(&c[0], gettext(0, 43), teamname(team), 0, 0, 480, 390, team, 0, 0, 1);
  maketable(&c[1], 8, 367, gmskatercolumns);
  makegamebutton(&c[2], gettext(0, 341), 100, 284, 380, 20, gmstatsbackbutton);
  c[1].links[gmdown] = &c[2];
  c[2].links[gmup] = &c[1];
  gmsetleave(leavepage, record);
  gmbindpage(c, 3, 0, overlayart.group);
  // Focus starts on the first column's header cell, or on the button if the table has no such
  // cell.
  FEcontrol *first = gametablecell(&c[1], 1, 0);
  gmsetfocus(first != nullptr ? first : &c[2], 0);
  gmbindpanel(0, GRopenpanel(80, 45, 480, 390, gmdrawpage, nullptr, nullptr, pageclosed, 0));
}

void gmgoaliepage(gmhookargs *record) {
  gmgoalierows(&tabledata);
  FEcontrol *c = gmalloccontrols(4);
  if (c == nullptr) return;
  pageframe(&c[0], gettext(0, 753), teamname(1), 0, 0, 480, 390, 2, 0, 0, 1);
  // All four rows are visible at once and bypair keeps the home goalies in the lower two under any
  // sort, so moving the cells of rows 3 and 4 once is enough.
  maketable(&c[1], 4, 516, gmgoaliecolumns);
  // The home pair of rows sits 50 pixels lower, under a label with the
  // home team's name.
  for (int32_t j = 0; j <= 6; j++)
    for (int32_t i = 3; i <= 4; i++)
      if (FEcontrol *cell = gametablecell(&c[1], j, i)) cell->y = int16_t(cell->y + 50);
  makegamelabel(&c[2], teamname(0), 0, 155, 480, 28);
  makegamebutton(&c[3], gettext(0, 341), 0, 284, 480, 20, gmstatsbackbutton);
  // The links join table and button directly and pass over the label, which takes no focus from
  // them.
  c[1].links[gmdown] = &c[3];
  c[3].links[gmup] = &c[1];
  gmsetleave(leavepage, record);
  gmbindpage(c, 4, 0, overlayart.group);
  FEcontrol *first = gametablecell(&c[1], 1, 0);
  gmsetfocus(first != nullptr ? first : &c[3], 0);
  gmbindpanel(0, GRopenpanel(80, 45, 480, 390, gmdrawpage, nullptr, nullptr, pageclosed, 0));
}
