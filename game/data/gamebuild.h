// The match data build: the game-data block of a match gathered from the
// match settings (exhibition kinds) or the league record (league kinds): the
// teams and their texts, both rosters as player lines, the line tables, the
// options and set-up words, the controllers and the seed.
#pragma once

#include <cstdint>

#include "data/dbsettings.h"

// Settings record fields the build reads.
enum : int32_t {
  ds_options = 0,      // u32
  ds_setup = 4,        // u32
  ds_controllers = 8,  // 6 + 6 bytes
  ds_seconds = 20,     // 6 + 6 bytes
  ds_home = 33,        // byte: home team id
  ds_away = 34,        // byte: away team id
  ds_onematch = 35,    // byte
  ds_values = 36,      // u32: bits 0-5 home value, 6-11 away value
};

constexpr int32_t gamedataversion = 519;
constexpr int32_t gameplayerlinesize = 68;
constexpr int32_t gameplayerlines = 20;

// The side marks appended to the texts of a match of a team against itself,
// by language 0-4.
extern const char *const homesidemark[5];
extern const char *const awaysidemark[5];

// Fills the block (null: a new "game data" block of 3,203 bytes) and
// returns it; null when no block could be had.
uint8_t *DBbuildgamedata(uint8_t *block);
// The build for a schedule entry (home position, away position, date): the
// league's current game is set to it for the build and restored afterwards.
uint8_t *DBbuildgamefor(const uint8_t *entry, uint8_t *block);

// The status adjustment of an attribute record by the player's status code.
void statusadjust(uint8_t *attributes, uint32_t code);
// Appends mark to the text of a field of `size` bytes, shortening the text
// so that text, mark and terminator fit.
void appendsidemark(char *field, int32_t size, const char *mark);
