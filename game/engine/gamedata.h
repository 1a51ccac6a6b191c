// The game-data block of the match: the set-up that the front end builds
// (teams, rosters, lines, options, controllers, seed), the match statistics
// area and the glean area behind it.  The block has unaligned fields and is a
// file format (saved games carry it), so it is kept as bytes and read and
// written at its offsets through the byte helpers.
#pragma once

#include <array>
#include <cstdint>

#include "bytes.h"

constexpr int32_t gamedatasize = 16699;
constexpr int32_t gamedatasetupsize = 3203;  // what a saved file's head carries

// Offsets of the block.
constexpr int32_t gd_magic = 0;           // u32: 0x484C4954 marks a highlight
constexpr int32_t gd_number = 0;          // u32: a league's number, as the build writes it
constexpr int32_t gd_version = 4;         // u16: 519
constexpr int32_t gd_league = 6;          // i16: league file number of a highlight
constexpr int32_t gd_filenumber = 8;      // u32: number of the saved file
constexpr int32_t gd_dbname = 12;         // char[32]: name of the league's database file
constexpr int32_t gd_devices = 44;        // 6 bytes: user number of each device (keyboard, joysticks 1..5)
constexpr int32_t gd_date = 51;           // u16: match date as a day number
constexpr int32_t gd_zero53 = 53;         // u16: 0
constexpr int32_t gd_gamekind = 55;       // byte: 0 exhibition, 1 attract, 2 shootout, 3 drill, 4.. league kinds
constexpr int32_t gd_modebyte = 56;       // byte: above 1 in a playoff game
constexpr int32_t gd_onematch = 57;       // byte: the settings' one-match byte (exhibitions)
constexpr int32_t gd_venue = 58;          // byte: the venue's team id (40 for a special venue)
constexpr int32_t gd_homeid = 59;         // byte
constexpr int32_t gd_awayid = 60;         // byte
constexpr int32_t gd_resume = 61;         // u16: a saved game or highlight is to be loaded
constexpr int32_t gd_hometeam = 63;       // the home team's block (its first byte is the team id)
constexpr int32_t gd_awayteam = 1607;     // the away team's block
constexpr int32_t gd_options = 3151;      // u32: options word
constexpr int32_t gd_setup = 3155;        // u32: set-up word
constexpr int32_t gd_ctrlsetup = 3159;    // 40 bytes: controller set-up area
constexpr int32_t gd_controllers = 3159;  // 12 bytes: controller of each user slot (6 a team, home first)
constexpr int32_t gd_ctrlindex = 3171;    // 12 bytes: each slot's index into the table at 44
constexpr int32_t gd_sidevalues = 3183;   // u32: byte 0 = 1; bits 8-13 home value, 14-19 away value
constexpr int32_t gd_ctrlflags = 3187;    // 12 bytes: 1 for a slot with a controller
constexpr int32_t gd_seed = 3199;         // u32: random seed of the match
constexpr int32_t gd_stats = 3203;        // 6,376 bytes: match statistics area
constexpr int32_t gd_homestatlines = 3203 + 124;  // 20 x 13 bytes: home players' statistics lines
constexpr int32_t gd_awaystatlines = 3203 + 384;  // 20 x 13 bytes: away players' statistics lines
constexpr int32_t gd_userrecords = 5895;  // 12 x 296 bytes: the match's user records
constexpr int32_t gd_working = 9451;      // the working copy: options and set-up words, then both line tables
constexpr int32_t gd_workoptions = 9451;
constexpr int32_t gd_worksetup = 9455;
constexpr int32_t gd_workhomelines = 9459;
constexpr int32_t gd_workawaylines = 9519;
constexpr int32_t gd_glean = 9579;        // 7,120 bytes: the glean area

constexpr int32_t gd_statssize = 6376;
constexpr int32_t gd_statlinesize = 13;
constexpr int32_t gd_userrecordsize = 296;
constexpr int32_t gd_userrecordcount = 12;
constexpr uint32_t gd_highlightmagic = 0x484C4954;

// Offsets inside a team's block.
constexpr int32_t team_id = 0;          // byte: team id (low 6 bits the team index)
constexpr int32_t team_texts = 2;       // the five team texts: 28, 7, 21, 34 and 20 bytes
constexpr int32_t team_lines = 112;     // 60 bytes: line table
constexpr int32_t team_rosters = 172;   // 20 x 68 bytes: roster entries
constexpr int32_t team_word = 1532;     // u32: team word
constexpr int32_t team_strategy = 1536; // u32: strategy word (bit 30, in byte 1539, the pending bit)
constexpr int32_t team_ceremony = 1540; // byte: ceremony or mode code in bits 0-3
constexpr int32_t team_blocksize = 1544;
// The side menus' pending-line-page bits (bit 0 home, bit 1 away): a spare
// byte of the home team's block, outside every state block, since the menus
// set it between ticks.
constexpr int32_t gd_linepages = gd_hometeam + 1541;
constexpr int32_t rosterentrysize = 68;
constexpr int32_t rostername = 24;   // the name text inside a roster entry
constexpr int32_t rosterratings = 44;  // five packed rating words, then the flag word at 64
constexpr int32_t rosterslotbits = 40;  // u32: bits carried from the roster slot word
// The captain mark of that word (its figure wears the captain's decal).
enum : uint32_t { rs_captain = 0x100 };
constexpr int32_t rosterattributes = 44;  // the 24-byte attribute record
constexpr int32_t linetablesize = 60;

extern std::array<uint8_t, gamedatasize> gamedata;

inline uint8_t gdget8(int32_t offset) { return gamedata[offset]; }
inline uint16_t gdget16(int32_t offset) { return get16le(&gamedata[offset]); }
inline uint32_t gdget32(int32_t offset) { return get32le(&gamedata[offset]); }
inline void gdput8(int32_t offset, uint8_t v) { gamedata[offset] = v; }
inline void gdput16(int32_t offset, uint16_t v) { put16le(&gamedata[offset], v); }
inline void gdput32(int32_t offset, uint32_t v) { put32le(&gamedata[offset], v); }

// Game kinds (the byte at gd_gamekind).
enum gamekinds : int32_t {
  gk_exhibition = 0,
  gk_attract = 1,   // the demonstration match of the title screens
  gk_shootout = 2,
  gk_drill = 3,     // a coaching drill
  gk_firstleague = 4,  // 4..8: the league kinds
  gk_lastleague = 8,
};

inline int32_t gamekind() { return gamedata[gd_gamekind]; }
inline bool indrill() { return gamekind() == gk_drill; }
inline uint32_t optionsword() { return gdget32(gd_options); }
inline uint32_t setupword() { return gdget32(gd_setup); }
// The base of a side's block: 0 home, 1 away.
inline int32_t teamblock(int32_t side) { return side == 0 ? gd_hometeam : gd_awayteam; }
// A player's 13-byte statistics line, by side and roster slot 0..19.
inline int32_t statline(int32_t side, int32_t slot) {
  return (side == 0 ? gd_homestatlines : gd_awaystatlines) + gd_statlinesize * slot;
}

// Option and set-up word fields read by the match engine.
inline int32_t skilllevel() { return int32_t((optionsword() >> 14) & 3); }
