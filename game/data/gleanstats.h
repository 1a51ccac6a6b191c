// The season statistics compile: before every match it gleans from the
// database what the commentary, the storylines and the statistics overlays
// may say about the two teams and their 40 dressed players (season and career
// figures, league and team ranks, recent form and streaks from the stored
// game results, the last meeting, the other games of the day) and writes it
// into the glean area behind the match statistics of the game-data block.
//
// The glean area is read by the storyline code at these offsets (relative to
// the area's start, all fields little-endian, everything not written zero).
#pragma once

#include <array>
#include <cstdint>

#include "data/dbstats.h"
#include "engine/gamedata.h"

constexpr int32_t gl_size = 7120;
constexpr int32_t gl_homeplayers = 0;       // 20 x 157: one summary a home line, in line order
constexpr int32_t gl_awayplayers = 3140;    // 20 x 157
constexpr int32_t gl_playersize = 157;
constexpr int32_t gl_hometeam = 6280;       // 204: team summaries
constexpr int32_t gl_awayteam = 6484;
constexpr int32_t gl_teamsize = 204;
constexpr int32_t gl_lastmeeting = 6688;    // 56: the most recent game between the two
constexpr int32_t gl_homelastgame = 6744;   // 56: each team's most recent game
constexpr int32_t gl_awaylastgame = 6800;
constexpr int32_t gl_gamesize = 56;
constexpr int32_t gl_lastopponents = 6856;  // 2 x 12: form of the opponents of those two games
constexpr int32_t gl_otherform = 6880;      // 2 x 12: form of the first other game's two teams
constexpr int32_t gl_formsize = 12;
constexpr int32_t gl_othergames = 6904;     // 12 x 16: the other games of the day
constexpr int32_t gl_othergamesize = 16;
constexpr int32_t gl_othergamecount = 12;
constexpr int32_t gl_tail = 7096;           // 24 bytes, always zero
static_assert(gl_awayplayers == gl_homeplayers + 20 * gl_playersize);
static_assert(gl_hometeam == gl_awayplayers + 20 * gl_playersize);
static_assert(gl_lastmeeting == gl_awayteam + gl_teamsize);
static_assert(gl_lastopponents == gl_awaylastgame + gl_gamesize);
static_assert(gl_othergames == gl_otherform + 2 * gl_formsize);
static_assert(gl_tail == gl_othergames + gl_othergamecount * gl_othergamesize && gl_tail + 24 == gl_size);
static_assert(gd_glean + gl_size == gamedatasize);

// An empty player id in the lists below.
constexpr uint16_t gl_noplayer = 0xFFFF;

// Skater summary (lines 0-17).  Blocks are runs of 16-bit counters.
enum : int32_t {
  gsk_season = 4,          // 12: current skater block of the phase
  gsk_career = 28,         // 12: career skater block of the phase
  gsk_lastgame = 52,       // 11: appeared, goals, assists, points, plus/minus, bytes 6, 7, byte 10
                          //     bit 6, bit 7, byte 8, byte 4 of his most recent stored game
  gsk_leagueranks = 76,    // 12: rank among all players for fields 1-10 (0 the best)
  gsk_teamranks = 100,     // 12: rank among his team's players
  gsk_hattrickdate = 124,  // u16: most recent game of exactly three goals
  gsk_flagdate = 126,      // u16: most recent game with byte 10 bit 6
  gsk_bigdate = 128,       // u16: most recent game of more than three goals
  gsk_hattrickopp = 130,   // byte: opponent of the three-goal game
  gsk_bigopp = 131,        // byte: opponent of the big game
  gsk_biggoals = 132,      // byte: goals in it
  gsk_flagopp = 133,       // byte: opponent of the byte-10 game
  gsk_flags = 134,         // byte: see gskf_*
  gsk_firstgoal = 135,     // u16: career date of the first goal
  gsk_versusgoals = 137,   // u16: goals in stored games against today's opponent
  gsk_versusassists = 139, // u16
  gsk_versusgames = 141,   // byte
  gsk_mostgoals = 142,     // byte: career most goals in one game
  gsk_counters = 143,      // 7 bytes: see gc_*
  gsk_homegoals = 150,     // bytes: goals, assists at home, goals, assists away
  gsk_homeassists = 151,
  gsk_awaygoals = 152,
  gsk_awayassists = 153,
  gsk_line = 154,          // byte: the summary's line index (both kinds of summary)
};
// The skater flags.
constexpr uint8_t gskf_value1 = 1u << 0;    // roster slot value 1
constexpr uint8_t gskf_added = 1u << 2;     // roster slot bit 18
constexpr uint8_t gskf_lastflag = 1u << 3;  // byte 11 bit 5 in his most recent game
constexpr uint8_t gskf_value4 = 1u << 4;
constexpr uint8_t gskf_value5 = 1u << 5;
// The skater counters (bytes, stopping at 255).
enum : int32_t {
  gc_multipoint = 0,  // games of more than one point
  gc_twogoals = 1,
  gc_threegoals = 2,
  gc_moregoals = 3,   // games of more than three goals
  gc_goalstreak = 4,  // most recent games in a row with a goal
  gc_pointstreak = 5,
  gc_pointless = 6,
};

// Goalie summary (lines 18-19).
enum : int32_t {
  gg_season = 4,           // 16: current goalie block of the phase
  gg_career = 36,          // 16: career goalie block of the phase
  gg_ranks = 68,           // 16: league ranks for fields 1-14
  gg_lastgame = 100,       // 15: see glg_* below, from his most recent stored game
  gg_shutoutdate = 130,    // u16: most recent game played without a goal against
  gg_shutoutopp = 132,     // byte
  gg_versus = 133,         // 3 bytes: wins, losses, ties against today's opponent
  gg_winstreak = 136,      // byte: most recent decisions in a row that are wins
  gg_lossstreak = 137,     // byte
  gg_counts = 138,         // 4 bytes: games played, decisions, shutouts, games without a goal against
  gg_lastopp = 142,        // byte: opponent of his most recent game
  gg_flags = 143,          // byte: bit 1 slot value 6, bit 2 slot bit 18
  gg_firstshutout = 144,   // u16: career date of the first shutout
};
// The counters of a goalie's most recent game.
enum : int32_t {
  glg_played = 0, glg_minutes = 1, glg_gaa = 2, glg_goalsagainst = 3, glg_savepct = 4,
  glg_win = 5, glg_loss = 6, glg_tie = 7, glg_shots = 8, glg_byte4 = 9, glg_byte5 = 10,
  glg_byte45 = 11, glg_byte10 = 12, glg_byte7 = 13, glg_shutout = 14,
};
constexpr uint8_t ggf_value6 = 1u << 1;
constexpr uint8_t ggf_added = 1u << 2;

// Team summary.  A record of three bytes counts wins, losses and ties; a
// "last" record holds the date (u16), the opponent, goals for and against.
enum : int32_t {
  gt_stats = 0,         // 28: the team statistics half of the phase
  gt_listakeys = 28,    // 4 x u16: games of undressed players (slot value not 1-3)
  gt_listaids = 36,     // 4 x u16
  gt_listbkeys = 44,    // 4 x u16: games of roster players of slot value 2
  gt_listbids = 52,     // 4 x u16
  gt_listc = 60,        // 4 bytes: skater lines with the fewest games, 255 empty
  gt_month = 64,        // W/L/T in games of the match's month
  gt_weekday = 67,      // W/L/T on the match's weekday
  gt_lastten = 70,      // W/L/T of the last ten games
  gt_lasttenfor = 73,   // u16 goals for and against in them
  gt_lasttenagainst = 75,
  gt_lasttie = 77,      // "last" records
  gt_lastwin = 82,
  gt_lastloss = 87,
  gt_mostgoals = 92,    // byte: most goals in a game, byte: how often
  gt_mostgoalscount = 93,
  gt_streaks = 94,      // 4 bytes: current win, unbeaten, winless and losing streaks
  gt_longest = 98,      // 4 bytes: the longest of each
  gt_linesums = 102,    // 3 x u16: sums of team-line bytes 1-3
  gt_opplinesums = 108, // 3 x u16: the opponents' sums
  gt_periodsums = 114,  // 4 x u16: goals in periods 1-3 and overtime
  gt_oppperiodsums = 122,
  gt_afterfirst = 130,  // W/L/T when leading, trailing, level after the first period
  gt_aftersecond = 139, // likewise after the second
  gt_byline1 = 148,     // W/L/T when team-line byte 1 is above, below, equal to the opponent's
  gt_byline16 = 157,    // W/L/T when team-line byte 16 is set, when it is 0
  gt_home = 163,        // W/L/T, u16 goals for, u16 goals against at home
  gt_away = 170,        // likewise away
};

// Game summary.
enum : int32_t {
  gm_homegoals = 0, gm_awaygoals = 1, gm_home = 2, gm_away = 3,
  gm_flagplayer = 4,    // u16 id, u16 name code of the first line with byte 10 bit 6 or 7
  gm_flagname = 6,
  gm_scorers = 8,       // 6 x u16 ids of the players who scored (home lines, then away)
  gm_scorernames = 20,  // 6 x u16 their name codes
  gm_goalies = 32,      // 4 x u16 ids of the goalies who played (home 18, 19, away 18, 19)
  gm_awayflag = 52,     // byte: 1 when the away team line byte 4 is non-zero
};

// Team form record.
enum : int32_t {
  gfm_player = 0,       // u16: drawn from the team's top four by attribute 0
  gfm_name = 2,         // u16: his name code
  gfm_team = 4,
  gfm_teamgrade = 5,    // grades 1 (best) to 5, all 0 without a game in the phase
  gfm_playergrade = 6,
  gfm_gradea = 7,
  gfm_gradeb = 8,
};

// Other game record.
enum : int32_t {
  go_scorer = 0,        // u16 id, u16 name code of a notable scorer (0, 0 when none)
  go_scorername = 2,
  go_home = 4, go_away = 5,
  go_homegoals = 6,     // 4 bytes: home goals after periods 1, 2, 3 and overtime (cumulative)
  go_awaygoals = 10,
};

// Bytes of a stored game's team line the compile reads beyond the goals and
// the three counters: the goals of each period (1-3, then overtime).
constexpr int32_t tl_periodgoals = 5;
constexpr int32_t tl_awayflag = 4;
constexpr int32_t tl_byte16 = 16;

// For each of the 51 teams the ids of its four players with the highest
// attribute 0 among slots 0-36 with a position, highest first (gl_noplayer
// empty).
extern std::array<std::array<uint16_t, 4>, 51> gleantopfour;
void gleanbuildtopfour();

// The compile's inputs once read: statistics tables and the stored games
// (each 649 bytes, key 16's first).
struct gleaninputs {
  const statrecord *stats = nullptr;
  int32_t statcount = 0;
  const careerrecord *career = nullptr;
  int32_t careercount = 0;
  const rosterstatrecord *teamstats = nullptr;
  int32_t teamstatcount = 0;
  const uint8_t *results = nullptr;
  int32_t resultcount = 0;
};

// Fills the glean area of a whole game-data block (gamedatasize bytes) from
// the inputs and the loaded league tables.
void gleancompile(uint8_t *block, const gleaninputs &in);
// Reads the statistics (keys 8, 9, 10) and the game results (keys 16, 17),
// loading the league tables when the team records are not loaded and
// unloading them again afterwards, and compiles the glean area.
void gleanstats(uint8_t *block);
