// Fuzz target: the in-game statistics pages' readers of the match.  The
// input fills the game-data block's statistics area (team event blocks,
// player lines, the game-summary log), both teams' texts and roster
// records, the options word, the game kind and the mode byte; the rest of
// the block stays zero.  Every input goes through both summaries, every
// column of both tables (text and a sort), both teams' comparison figures
// and the page frame with its score strip, with each text checked against
// its field.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/gamestats.h"
#include "engine/gamedata.h"
#include "frontend/controls.h"
#include "frontend/gmstats.h"
#include "frontend/gmtables.h"
#include "frontend/gmteam.h"
#include "frontend/guielem.h"
#include "frontend/pageframe.h"
#include "frontend/texts.h"
#include "fuzzmain.h"
#include "mem.h"
#include "summarywriter.h"
#include "textwriter.h"

namespace {

constexpr size_t teamtextsize = team_lines - team_texts;  // the five team texts
constexpr size_t rostersize = 20 * rosterentrysize;
// The sum follows the input's layout: statistics, both teams' texts, both rosters, four option
// bytes, then the kind and mode bytes. The seeds and the take calls must keep to the same order,
// or the seeds land in the wrong fields.
constexpr size_t inputsize = gs_size + 2 * teamtextsize + 2 * rostersize + 4 + 2;

// Copies what is left of the input, up to count bytes, and moves data and size past it. When the
// input runs out, the rest of the field keeps what it held, which is zero after the fill at the
// start of each input. The test on n keeps memcpy from being given a null pointer for an empty
// input.
void take(const uint8_t *&data, size_t &size, uint8_t *to, size_t count) {
  const size_t n = std::min(size, count);
  if (n > 0) memcpy(to, data, n);
  data += n;
  size -= n;
}

// Shared by both summary calls and not cleared between them, so only the lines counted by the
// latest call may be examined.
std::array<char, gmsummaryblocksize> block{};

void checksummary(int32_t kind) {
  const int32_t lines = gmsummarylines(kind, block.data());
  fuzzcheck(lines >= 0 && lines <= gmsummarylinecount);
  for (int32_t i = 0; i < lines; i++) {
    const char *l = block.data() + gmsummarylinesize * i;
    // strnlen returns the full field size when it finds no zero, so a strict "less than" demands a
    // terminator inside each field and not in the next one.
    fuzzcheck(strnlen(l + gmsl_team, gmsl_teamsize) < size_t(gmsl_teamsize));
    fuzzcheck(strnlen(l + gmsl_main, gmsl_mainsize) < size_t(gmsl_mainsize));
    fuzzcheck(strnlen(l + gmsl_detail, gmsl_detailsize) < size_t(gmsl_detailsize));
    fuzzcheck(strnlen(l + gmsl_time, gmsl_timesize) < size_t(gmsl_timesize));
  }
}

// Works on the rows the caller has just filled in. Each column formats every row and then sorts
// the row numbers, with the table's address passed through as the user value.
template <size_t n>
void checktable(gmtabledata &data, const std::array<gmcolumn, n> &columns) {
  const intptr_t user = reinterpret_cast<intptr_t>(&data);
  // Room for 20 row numbers, so data.rows must not exceed 20.
  std::array<int16_t, 20> order{};
  auto run = [&](const gmcolumn &c) {
    for (int32_t row = 0; row < data.rows; row++) {
      char text[gametabletext];
      // A formatter that writes nothing then leaves an empty string, not uninitialised bytes.
      text[0] = 0;
      c.format(user, row, text, sizeof text, row);
      fuzzcheck(strnlen(text, sizeof text) < sizeof text);
      order[size_t(row)] = int16_t(row);
    }
    // std::sort needs a consistent strict ordering. A compare that contradicts itself on odd
    // figures may send the sort outside the array, so the sort itself is part of the test.
    std::sort(order.begin(), order.begin() + data.rows,
              [&](int16_t a, int16_t b) { return c.compare(user, a, b) < 0; });
    // Goalie rows must stay in their pairs, whichever column sorts them: the order 1, 0, 3, 2
    // passes, while 0, 2, 1, 3 fails because row 2 has moved into the first pair.
    if (data.goalies != 0)
      for (int32_t i = 0; i < data.rows; i++) fuzzcheck(order[size_t(i)] / 2 == i / 2);
  };
  run(gmnamecolumn);
  for (const gmcolumn &c : columns) run(c);
}

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  std::vector<std::string> t;
  // Every text differs and names its own number; only number 133 carries a conversion, for a
  // single string.
  for (int32_t n = 0; n < 900; n++) t.push_back(n == 133 ? "%s Summary" : "t" + std::to_string(n));
  const std::vector<uint8_t> file = buildtexts(t);
  void *texts = reservememadr("texts", int32_t(file.size()), defaultmemtype);
  memcpy(texts, file.data(), file.size());
  settextfile(0, texts, "GAMETEXT");
}

std::vector<fuzzbytes> fuzzseeds() {
  // Builds the match in the global block with the writers, copies the areas out in the order the
  // target takes them, and zeroes the block again so that one seed does not leak into the next.
  auto seed = [](const std::vector<summaryentrybytes> &entries, uint32_t options, uint8_t kind) {
    gamedata.fill(0);
    writesummary(gamedata.data(), entries);
    for (int32_t side = 0; side < 2; side++)
      for (int32_t slot = 0; slot < 20; slot++)
        writerosterplayer(gamedata.data(), side, slot, "First", "Last" + std::to_string(slot), slot + 1, slot % 6);
    fuzzbytes b(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + gs_size);
    for (int32_t side = 0; side < 2; side++)
      b.insert(b.end(), gamedata.begin() + teamblock(side) + team_texts,
               gamedata.begin() + teamblock(side) + team_lines);
    for (int32_t side = 0; side < 2; side++)
      b.insert(b.end(), gamedata.begin() + teamblock(side) + team_rosters,
               gamedata.begin() + teamblock(side) + team_rosters + int32_t(rostersize));
    // Lowest byte first: options 3 becomes the bytes 3, 0, 0, 0.
    for (int32_t i = 0; i < 4; i++) b.push_back(uint8_t(options >> (8 * i)));
    b.push_back(kind);
    b.push_back(2);
    gamedata.fill(0);
    return b;
  };
  return {seed({summaryperiod(0), summarygoal(0, 120, 0, 3, 4, 255, 1), summarypenalty(0, 60, 1, 2, 0x45),
                summaryperiod(0, 1), summaryperiod(3), summarygoal(3, 10, 1, 255)},
               1, 0),
          seed({summaryperiod(255), summarypenalty(255, 0, 0, 19, 0x80), summarygoal(255, 0, 1, 30, 40, 50, 7)}, 3, 5)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Longer inputs are skipped because the extra bytes would reach nothing; shorter ones are
  // allowed and read as if padded with zeros.
  if (size > inputsize) return 0;
  // Clearing first makes the result depend on this input alone, so a failure can be repeated from
  // its input.
  gamedata.fill(0);
  take(data, size, &gamedata[gd_stats], gs_size);
  for (int32_t side = 0; side < 2; side++)
    take(data, size, &gamedata[size_t(teamblock(side) + team_texts)], teamtextsize);
  for (int32_t side = 0; side < 2; side++)
    take(data, size, &gamedata[size_t(teamblock(side) + team_rosters)], rostersize);
  take(data, size, &gamedata[gd_options], 4);
  take(data, size, &gamedata[gd_gamekind], 1);
  take(data, size, &gamedata[gd_modebyte], 1);

  checksummary(gmsummarygoals);
  checksummary(gmsummarypenalties);
  // One table serves both skater fills and the goalie fill, so each must be checked before the
  // next overwrites it.
  gmtabledata table{};
  for (int32_t team = 0; team < 2; team++) {
    gmskaterrows(&table, team);
    checktable(table, gmskatercolumns);
  }
  gmgoalierows(&table);
  checktable(table, gmgoaliecolumns);
  std::array<char, gmteambufsize> figures{};
  for (int32_t team = 0; team < 2; team++) {
    gmteamfigures(team, figures.data());
    // The last byte of each row's field must be zero: row 0 ends at gmteamfiguresize - 1, row 1 at
    // twice that size less one. The buffer is not cleared between teams, so the second team is
    // written over the first one's figures.
    for (int32_t row = 0; row < gmteamrows; row++)
      fuzzcheck(figures[size_t(gmteamfiguresize * row + gmteamfiguresize - 1)] == 0);
  }
  FEcontrol frame{};
  // Elements are released after each input, since setup runs once and whatever was kept would pile
  // up in the pool over the run.
  if (pageframe(&frame, nullptr, "HEADER", 0, 0, 480, 390, 2, 1, 0, 1) == 0 && frame.elements != nullptr)
    freeelements(frame.elements, pageframeroom);
  return 0;
}
