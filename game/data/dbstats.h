// Statistics records and game results: the current and career player
// statistics, the team statistics, the 649-byte game result, the loaded
// statistics tables, and the box score that adds one game to them.
#pragma once

#include <cstdint>

#include "bytes.h"

// A run of 16-bit counters inside a record: skater blocks have 12, goalie
// blocks 16.
constexpr int32_t skaterblockcounters = 12;
constexpr int32_t goalieblockcounters = 16;

// Skater block counters.
enum : int32_t {
  sk_games = 0, sk_goals = 1, sk_assists = 2, sk_points = 3, sk_plusminus = 4,
  sk_line6 = 5, sk_line7 = 6, sk_flag6 = 7, sk_flag7 = 8, sk_line8 = 9, sk_line4 = 10, sk_stars = 11,
};
// Goalie block counters.
enum : int32_t {
  gk_games = 0, gk_minutes = 1, gk_gaa = 2, gk_goalsagainst = 3, gk_saveratio = 4,
  gk_wins = 5, gk_losses = 6, gk_ties = 7, gk_shots = 8, gk_byte4 = 9, gk_byte5 = 10, gk_byte45 = 11,
  gk_byte10 = 12, gk_byte7 = 13, gk_shutouts = 14, gk_stars = 15,
};
// Team statistics counters, 14 to a half.
enum : int32_t {
  ts_games = 0, ts_wins = 1, ts_losses = 2, ts_ties = 3, ts_goalsfor = 4, ts_goalsagainst = 5,
  ts_byte1 = 6, ts_byte2 = 7, ts_ratio = 8, ts_byte3for = 9, ts_byte3against = 10, ts_oppbyte1 = 11,
  ts_oppratio = 12, ts_counters = 14,
};

// Offsets of the blocks.
constexpr int32_t st_regular = 4;          // both records, both views
constexpr int32_t st_skaterplayoff = 28;
constexpr int32_t st_goalieplayoff = 36;

// Current statistics (key 8).
struct statrecord {
  uint8_t b[68];

  uint16_t counter(int32_t block, int32_t n) const { return get16le(b + block + 2 * n); }
  void setcounter(int32_t block, int32_t n, uint16_t v) { put16le(b + block + 2 * n, v); }
};
static_assert(sizeof(statrecord) == 68);

// Career statistics (key 9).
enum : int32_t {
  cr_hattrickopponent = 52,  // byte: the latest three-goal game
  cr_hattrickdate = 53,      // 16-bit
  cr_bigdate = 55,           // 16-bit: the latest game of four or more goals
  cr_bigopponent = 57,
  cr_biggoals = 58,
  cr_mostgoals = 59,         // most goals in one game
  cr_firstgoal = 60,         // 16-bit: date of the first goal
  cr_firstbyte4 = 68,        // goalies, 16-bit dates
  cr_firstbyte5 = 70,
  cr_firstshutout = 72,
};
struct careerrecord {
  uint8_t b[76];

  uint16_t counter(int32_t block, int32_t n) const { return get16le(b + block + 2 * n); }
  void setcounter(int32_t block, int32_t n, uint16_t v) { put16le(b + block + 2 * n, v); }
  uint16_t word(int32_t offset) const { return get16le(b + offset); }
  void setword(int32_t offset, uint16_t v) { put16le(b + offset, v); }
};
static_assert(sizeof(careerrecord) == 76);

// Team statistics (key 10): the regular half at 0, the playoff half at 28.
constexpr int32_t ts_playoff = 28;
struct rosterstatrecord {
  uint8_t b[56];

  uint16_t counter(int32_t half, int32_t n) const { return get16le(b + half + 2 * n); }
  void setcounter(int32_t half, int32_t n, uint16_t v) { put16le(b + half + 2 * n, v); }
};
static_assert(sizeof(rosterstatrecord) == 56);

// Game result (keys 16 and 17).
constexpr int32_t gr_played = 0;
constexpr int32_t gr_home = 2;
constexpr int32_t gr_away = 3;
constexpr int32_t gr_stars = 4;          // three bytes
constexpr int32_t gr_date = 7;           // 16-bit day number
constexpr int32_t gr_hometeamline = 9;   // 20 bytes each
constexpr int32_t gr_awayteamline = 29;
constexpr int32_t gr_homelines = 49;     // 20 x 13 bytes: 18 skaters, 2 goalies
constexpr int32_t gr_awaylines = 309;
constexpr int32_t gr_homeids = 569;      // 20 x 16-bit
constexpr int32_t gr_awayids = 609;
constexpr int32_t gamelinesize = 13;
constexpr int32_t gameskaterlines = 18;
constexpr int32_t gamelines = 20;
constexpr int32_t gr_awaystar = 32;      // star values of the away lines start here

struct gameresult {
  uint8_t b[649];

  const uint8_t *teamline(int32_t side) const { return b + (side == 0 ? gr_hometeamline : gr_awayteamline); }
  const uint8_t *line(int32_t side, int32_t i) const {
    return b + (side == 0 ? gr_homelines : gr_awaylines) + gamelinesize * i;
  }
  uint16_t playerid(int32_t side, int32_t i) const {
    return get16le(b + (side == 0 ? gr_homeids : gr_awayids) + 2 * i);
  }
  uint16_t date() const { return get16le(b + gr_date); }
};
static_assert(sizeof(gameresult) == 649);

// The loaded statistics tables, program-wide.
extern statrecord *CurrentStat;
extern careerrecord *CurrentCareerStat;
extern rosterstatrecord *CurrentRosterStat;
extern int32_t CurrentStatCount;
extern int32_t CurrentCareerStatCount;
extern int32_t CurrentRosterStatCount;
extern uint8_t statsloaded;

void DBloadstats();
int32_t DBsavestats();
void DBfreestats();
int32_t DBputgameresult(int32_t list, const gameresult *record, int32_t index);
void DBaddboxscore(const gameresult *r, int32_t playoff);
