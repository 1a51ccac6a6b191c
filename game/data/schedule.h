// Schedule and playoff series: the 8-byte game entries of a league file (the
// schedule, key 14, and the playoff games, key 15), the playoff bracket with
// its seeding and advancement, and the builders of both chunks.
#pragma once

#include <cstdint>

#include "data/league.h"

// A game entry.
enum : int32_t {
  se_home = 0,       // byte: home position, 255 empty
  se_away = 1,
  se_homegoals = 2,  // byte: 255 while not played
  se_awaygoals = 3,
  se_date = 4,       // u16: day number, 65,535 empty
  se_fresh = 6,      // byte: 255 new, 0 after a reset
  se_reserved = 7,
};
constexpr uint16_t se_nodate = 65535;
constexpr int32_t seriesgamecount = 105;  // key 15
constexpr int32_t schedulegamecount = 1107;  // key 14
constexpr int32_t stockschedulecount = 351;  // the stock schedule file

// Anchor dates (day numbers).
constexpr uint16_t day_jan24_1999 = 36183;
constexpr uint16_t day_feb11_1999 = 36201;
constexpr uint16_t day_feb19_1999 = 36209;
constexpr uint16_t day_mar05_1999 = 36223;
constexpr uint16_t day_apr22_1999 = 36271;

// Bracket rounds: the first slot of round 0..3; slot 30 the champion.
constexpr int32_t roundfirstslot[5] = {0, 16, 24, 28, 30};

// Fills an empty entry (both positions and goals 255, date 65,535, byte 6 255).
void emptyentry(uint8_t *entry);
void setentry(uint8_t *entry, int32_t home, int32_t away, uint16_t date);
// The winner's position: home when its goals are greater, else away.
int32_t entrywinner(const uint8_t *entry);
bool entryplayed(const uint8_t *entry);

// Wins that take a series: length / 2 + 1.
int32_t serieswinsneeded();
// True when game i (0-based) of a series of `length` games is at the higher seed.
bool seriesathigherseed(int32_t length, int32_t i);
// The first day of a playoff round.
uint16_t roundstartdate(int32_t round);

// Seeds the bracket from the standings; sets the starting round and clears
// every series' wins.
void leagueseedbracket();
// Copies every winner of the current round, in slot order, to the next
// round's slots; the number copied.
int32_t leagueadvance();
// The playoff games of the current round into the 105 entries (cleared
// first); the entries written.  A tournament's games are built by
// leaguetournamentgames against the loaded schedule.
int32_t leagueplayoffgames(uint8_t *games);
// A tournament's knock-out games into the 105 entries, which hold the games
// as far as they were built and played: four quarter-finals from bracket
// slots 16-23 on the start date, two semi-finals between their winners four
// days later, then the final between those winners on the next two days
// (home and away).  A place whose earlier game is not played yet is 255; a
// game already played keeps its score.  The start is two days after the last
// game of the schedule, or 19 February 1999 without one.  The entries written.
int32_t leaguetournamentgames(uint8_t *games, const uint8_t *schedule, int32_t schedulecount);
// The round robin of a tournament: two games for every pairing of a group,
// sorted by date, into up to `capacity` entries; the entries written.
int32_t leagueroundrobin(uint8_t *games, int32_t capacity);
// The season schedule from the stock schedule (351 entries): the entries
// written into `games` (capacity entries); -1 when the stock schedule is
// unusable.  Random extra games even out the counts.
int32_t leagueseasonschedule(const uint8_t *stock, int32_t stockcount, uint8_t *games, int32_t capacity);

// The first entry of `count` dated on or after `day` that is not empty, and
// the last played entry; -1 for none.
void leaguenextgame(const uint8_t *games, int32_t count, uint16_t day, int32_t *next, int32_t *last);
