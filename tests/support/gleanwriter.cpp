// Typed setters of the glean area.
#include "gleanwriter.h"

#include <cstring>

#include "bytes.h"
#include "data/gleanstats.h"
#include "engine/gamedata.h"

namespace {

// Pokes single fields of the glean area straight into the global gamedata block, so that a test
// can stage statistics without compiling them. The player setters find their record through player
// and store 16-bit values through word, low byte first; the team, game and form setters work out
// their own base. A write changes only its own field, and values stay until overwritten or until
// cleargleanarea zeroes the area, so a test that needs a blank start calls that first.
int32_t player(int32_t side, int32_t line) {
  return gd_glean + (side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * line;
}
void word(int32_t at, uint16_t value) { put16le(&gamedata[size_t(at)], value); }

}  // namespace

// Fields are 16-bit words counted from 0, so field 3 lands 6 bytes into the season block. Neither
// line nor field is checked; a field that is too large lands in the data that follows.
void setgleanseason(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gsk_season + 2 * field, value);
}
void setgleancareer(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gsk_career + 2 * field, value);
}
void setgleanlastgame(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gsk_lastgame + 2 * field, value);
}
void setgleanleaguerank(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gsk_leagueranks + 2 * field, value);
}
void setgleanteamrank(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gsk_teamranks + 2 * field, value);
}
// Uses the same record start as the skater setters but the goalie layout, so the line must be a
// goalie's.
void setgleangoalieseason(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gg_season + 2 * field, value);
}
void setgleangoaliecareer(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gg_career + 2 * field, value);
}
void setgleangoalierank(int32_t side, int32_t line, int32_t field, uint16_t value) {
  word(player(side, line) + gg_ranks + 2 * field, value);
}
// Here the offset is in bytes from the record's start, not a field number.
void setgleanplayerbyte(int32_t side, int32_t line, int32_t at, uint8_t value) {
  gamedata[size_t(player(side, line) + at)] = value;
}
void setgleanplayerword(int32_t side, int32_t line, int32_t at, uint16_t value) { word(player(side, line) + at, value); }
void setgleanteambyte(int32_t side, int32_t at, uint8_t value) {
  gamedata[size_t(gd_glean + (side == 0 ? gl_hometeam : gl_awayteam) + at)] = value;
}
void setgleanteamword(int32_t side, int32_t at, uint16_t value) {
  word(gd_glean + (side == 0 ? gl_hometeam : gl_awayteam) + at, value);
}
// The record indexes the table unchecked and must be 0 to 2; setgleangameword ignores other values
// instead.
void setgleangamebyte(int32_t record, int32_t at, uint8_t value) {
  static constexpr int32_t base[3] = {gl_lastmeeting, gl_homelastgame, gl_awaylastgame};
  gamedata[size_t(gd_glean + base[record] + at)] = value;
}
void setgleanformbyte(int32_t record, int32_t at, uint8_t value) {
  // Records 2 and 3 are counted from 0 again in the second table, so record 3 is its second entry.
  int32_t base = record < 2 ? gl_lastopponents + gl_formsize * record : gl_otherform + gl_formsize * (record - 2);
  gamedata[size_t(gd_glean + base + at)] = value;
}
// Clears only this area; teams, rosters and options elsewhere in the block keep their values.
void cleargleanarea() { std::memset(&gamedata[gd_glean], 0, gl_size); }

void setgleangameword(int32_t record, int32_t at, uint16_t value) {
  const int32_t games[3] = {gl_lastmeeting, gl_homelastgame, gl_awaylastgame};
  if (record < 0 || record > 2) return;
  word(gd_glean + games[record] + at, value);
}

void setgleanothergame(int32_t k, uint8_t home, uint8_t away, const uint8_t (&homegoals)[4],
                       const uint8_t (&awaygoals)[4], uint16_t scorer, uint16_t name) {
  // An index outside the table is ignored without a report.
  if (k < 0 || k >= gl_othergamecount) return;
  int32_t at = gd_glean + gl_othergames + gl_othergamesize * k;
  word(at + go_scorer, scorer);
  word(at + go_scorername, name);
  gamedata[size_t(at + go_home)] = home;
  gamedata[size_t(at + go_away)] = away;
  // The goals are stored as two runs of four bytes, one per team, not as pairs per period.
  for (int32_t p = 0; p < 4; p++) {
    gamedata[size_t(at + go_homegoals + p)] = homegoals[p];
    gamedata[size_t(at + go_awaygoals + p)] = awaygoals[p];
  }
}
