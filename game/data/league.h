// The league model: the league record (key 12) of a league file and the
// operations on it: the team list, conferences and divisions, the team
// entries of the human users, the playoff bracket, team cycling, standings
// order and clinching.  The record is outside data: every id and position it
// holds is checked before it indexes, and a bad one is the fatal error of a
// damaged database file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/dbleague.h"

// Offsets of the league record.
enum : int32_t {
  lg_options = 0,        // u32: options word of the league's matches
  lg_setup = 4,          // u32: setup word
  lg_number = 8,         // u32: league number
  lg_flags = 12,         // u16: bits 0-2 kind, bit 4 playoff phase, bits 5, 8 set at creation
  lg_days = 16,          // u16: number of schedule days
  lg_serieslength = 18,  // u16: games of a series
  lg_teamcount = 20,     // byte: 4..27
  lg_byte21 = 21,
  lg_round = 22,         // byte: playoff round 0-3
  lg_round2 = 23,        // byte: second round counter
  lg_startchoice = 24,   // byte: creation parameter
  lg_byte25 = 25,
  lg_byte26 = 26,
  lg_teamlist = 27,      // 30 bytes: team ids by position
  lg_bracket = 57,       // 32 bytes: team positions by bracket slot, 255 empty
  lg_wins = 89,          // 32 bytes: series wins by bracket slot
  lg_cleared = 121,      // 160 bytes cleared at reset
  lg_entries = 321,      // 30 x 256 bytes: team entries by position
  lg_home = 8001,        // byte: current game's home position (or all-star id 27-30)
  lg_away = 8002,
  lg_date = 8005,        // u16: current date
  lg_conferences = 8013, // byte: 1 or 2
  lg_divisions = 8014,   // byte: number of divisions
  lg_divisionsizes = 8015,  // 6 bytes
  lg_divisionteams = 8021,  // 6 x 8 positions
  lg_name = 8069,        // char[60]
  lg_divisionnames = 8129,  // 6 x char[40]
  lg_conferencenames = 8369,  // 2 x char[40]
  lg_datelimit = 8449,   // u16: schedule date limit
  lg_counter1 = 8453,    // u16 counters cleared by the roster tools
  lg_counter2 = 8455,
};
constexpr uint16_t lf_kindmask = 7;
constexpr uint16_t lf_playoffs = 1u << 4;
constexpr uint16_t lf_created5 = 1u << 5;
constexpr uint16_t lf_created8 = 1u << 8;
constexpr int32_t lg_maxteams = 27;
constexpr int32_t lg_listsize = 30;
constexpr int32_t lg_maxdivisions = 6;
constexpr int32_t lg_divisionplaces = 8;
constexpr int32_t lg_bracketslots = 32;
constexpr int32_t lg_namesize = 60;
constexpr int32_t lg_divisionnamesize = 40;

// A team entry (256 bytes, by position).
enum : int32_t {
  te_flags = 0,          // u16: bit 0 a human user's team
  te_username = 2,       // char[30]
  te_text = 32,          // char[208]
  te_controllers = 240,  // 6 bytes
  te_seconds = 246,      // 6 bytes
  te_word = 252,         // u32: bits 0-5 value, 6-7 setup bits, 8 and 9 setup bits
  te_size = 256,
};
constexpr int32_t te_usernamesize = 30;
constexpr int32_t te_textsize = 208;

// League kinds (bits 0-2 of the flags; the game modes of a league).
enum : int32_t { lk_season = 4, lk_playoffs = 5, lk_tournament = 7 };

// The fatal error of a damaged league file: names the current file and what
// is wrong.  Returns only when the abort hook cancels it.
void leaguedamaged(const char *function, const char *what);

// The loaded record's fields (0 when no record is loaded).
uint8_t *leaguerecord();
uint32_t leagueword(int32_t offset);
uint16_t leagueshort(int32_t offset);
uint8_t leaguebyte(int32_t offset);
int32_t leaguekind();
bool leagueinplayoffs();
// The team count, checked (at most 27).
int32_t leagueteamcount();
// A team id from the file, checked against the 51 teams and the team table.
int32_t checkedteamid(int32_t id, const char *function);
// A position from the file, checked against the team count.
int32_t checkedposition(int32_t position, const char *function);

int32_t leagueteamslot(int32_t teamid);
int32_t teamdivision(int32_t position);
int32_t leagueteamid(int32_t position);

// Conferences and divisions (each count and position checked).
int32_t leagueconferencecount();
int32_t leaguedivisioncount();
int32_t leaguedivisionsperconference();
int32_t leaguedivisionof(int32_t conference, int32_t index);
int32_t leaguedivisionsize(int32_t division);
int32_t leaguedivisionteam(int32_t division, int32_t k);
int32_t leagueconferencesize(int32_t conference);
int32_t leagueconferenceteam(int32_t conference, int32_t k);

// Texts, copied out cut to fit and always terminated.
void leaguename(char *out, size_t size);
void leaguedivisionname(int32_t division, char *out, size_t size);
void leagueconferencename(int32_t conference, char *out, size_t size);
void leaguesetname(const char *name);
void leaguesetdivisionname(int32_t division, const char *name);
void leaguesetconferencename(int32_t conference, const char *name);

// Team entries by position.
bool leaguehuman(int32_t position);
void leagueusername(int32_t position, char *out, size_t size);
void leagueteamtext(int32_t position, char *out, size_t size);
void leaguesethuman(int32_t position);
// Clears the human flag and resets the user name to text 50.
void leagueclearhuman(int32_t position);
void leaguesetusername(int32_t position, const char *name);
void leaguesetteamtext(int32_t position, const char *text);
void leagueswapteams(int32_t a, int32_t b);

// Bracket, series wins and round.
int32_t leaguebracket(int32_t slot);
void leaguesetbracket(int32_t slot, int32_t position);
int32_t leaguewins(int32_t slot);
void leagueaddwin(int32_t slot);
int32_t leagueround();
void leaguesetround(int32_t round);

// The next and previous team id for a team-list position when a user steps
// through the choices; ids another position uses are skipped unless
// repetition is allowed.
int32_t leaguenextteam(int32_t position, bool repeat);
int32_t leagueprevteam(int32_t position, bool repeat);
// Division size hint for a team count.
int32_t leaguedivisionhint(int32_t teams);

// Standings: a team's current figures by position.
struct standing {
  int32_t position;
  int32_t games, wins, losses, ties, goalsfor, goalsagainst;
  int32_t points() const { return 2 * wins + ties; }
};
standing leaguestanding(int32_t position, bool playoff);
// Points position a took from played games against b in the schedule.
int32_t leagueheadtohead(int32_t a, int32_t b);
// True when position a ranks before b.
bool leaguebefore(const standing &a, const standing &b);
// Sorts the positions by the standings order.
void leaguestandings(int32_t *positions, int32_t count, bool playoff);
// True when no other team of the position's division can still reach it.
bool leagueclinched(int32_t position);
