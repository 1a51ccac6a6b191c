// The demo installation's leagues: a few league files of each kind the mode
// screen offers (season, playoffs, tournament), made by the program's own
// league creation, and the saved games that go with some of them.
#pragma once

#include <cstdint>
#include <vector>

#include "demotree.h"
#include "stockdb.h"

struct demoleague {
  const char *name;
  int32_t kind;          // 4 season, 5 playoffs, 7 tournament
  int32_t teams;         // the creation's team count (playoffs and tournaments fix their own)
  int32_t serieslength;  // games of a playoff series
  int32_t flag;          // season: the earlier date limit; tournament: a seeded bracket
  bool savedgame;        // a saved game of the league lies in "USER"
};

// The leagues in the order they are created: league i is database file 2 + i.
const std::vector<demoleague> &demoleagues();

// The stock schedule the creation builds a season's games from: every pair
// of the club teams 0-26 once, in rounds five days apart.
std::vector<uint8_t> demostockschedule();

// A saved game's head (the 3,203 bytes a saved file carries) for league file
// `number` of the kind, named after the league.
std::vector<uint8_t> demosavedgame(int32_t number, int32_t kind, const char *name);

// Adds "DB/ZEP99%03d.DBF" of every demo league and "USER/ZEP99%03d.GAM" of
// those with a saved game.  The league files are created over the demo's
// database in a process of its own, so that nothing of the caller's state
// (memory, database, settings, texts, files) is touched; throws when the
// creation fails.
void adddemoleagues(demotree &tree, const stockdb &db, uint32_t seed);
