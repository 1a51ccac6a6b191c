// The leagues dialog's list: the league database files of the current
// league kind found on disk, with the dates their files were written.
#pragma once

#include <array>
#include <cstdint>

// User database files are numbered 2 to 99: at most 98 entries; the block
// holds 99.
constexpr int32_t leaguelistsize = 99;
constexpr int32_t leaguenamesize = 32;

// One entry: the league's database file number, its kind (4 season, 5
// playoffs, 7 tournament), the user file's name (bounded, zero-terminated),
// and the file's modification date as a day number and as year, month
// (1-12) and day.
struct leagueentry {
  int32_t number;
  int32_t kind;
  std::array<char, leaguenamesize> name;
  uint16_t days;
  uint16_t year, month, day;
};
static_assert(sizeof(leagueentry) == 48);

// The list: its entries (block "MODE"), the order (block "MODE") and the
// count.
struct leaguelist {
  leagueentry *entries;
  int16_t *index;
  int32_t count;
};
extern leaguelist leagues;

// Rebuilds the list for the current league kind (the setting "Current
// Mode"); the user file that was selected is selected again afterwards.
void scanleagues();
// Frees the list's blocks (count 0).
void freeleagues();
