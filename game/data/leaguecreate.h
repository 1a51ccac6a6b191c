// League creation: a new league file from a choice of kind, team count,
// rules and name (the league record, the copies of the database's tables,
// the schedule or playoff games), and the numbered name of a saved copy.
#pragma once

#include <cstddef>
#include <cstdint>

// Our season layouts by team count (4..27): conferences, divisions and the
// size of each stored division (0-2 conference 0, 3-5 conference 1).
struct seasonlayout {
  uint8_t conferences;
  uint8_t divisions;
  uint8_t sizes[6];
};
const seasonlayout &seasonlayoutfor(int32_t numteams);
// The team ids of each stored division in their default order, 7 places a
// division (255 past the division's size).
const uint8_t *seasondivisionids(int32_t numteams, int32_t division);

// Creates and selects the league file and answers its number, -1 on a
// failure.  `rules` holds the 8 bytes of the options and setup words; `flag`
// is the kind's own choice: for a season the earlier date limit, for a
// tournament a seeded bracket instead of the round robin.
int32_t createleague(const char *name, int32_t kind, int32_t numteams, int32_t startchoice, int32_t serieslength,
                     const uint8_t *rules, int32_t flag);
// Resets the loaded league for a new start and writes it, with the tables
// in memory, into a new user file named after it with the next number.  The
// new file's number, -1 on a failure.  `seed` is taken for callers that pass
// one; the copy draws nothing.
int32_t saveleague(int32_t seed);
// The name followed by a blank and a number: the number after the name's
// last blank + 1 (the number replaced), or 2 when there is none.
void leaguenewname(char *out, size_t size, const char *name);
