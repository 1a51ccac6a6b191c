// Roster tools: maintenance work on the loaded team records.  Team records
// imported from the CD's common file, players assigned to the teams that
// list them, the two slot blocks rebuilt from the player records, a team's
// roster slots sorted, and two older ways of deriving the rating figures.
#pragma once

#include <array>
#include <cstdint>

#include "data/dbrecords.h"

// The league record's two counters that an import clears.
constexpr int32_t lr_counter1 = 8453;
constexpr int32_t lr_counter2 = 8455;
// The league record's team count (4..27) and team list (team ids by position).
constexpr int32_t lr_teamcount = 20;
constexpr int32_t lr_teamlist = 27;
constexpr int32_t lr_teamlistsize = 30;
// The league record's kind word; bit 4: the league is in its playoff phase.
constexpr int32_t lr_kind = 12;
constexpr uint32_t lr_playoffbit = 1u << 4;

// Team records 49 and 50 stay as they are loaded through an import.
constexpr int32_t importkept = 49;
// A second team-record chunk a CD may carry besides key 7.
constexpr int32_t DBK_importteams = 20;

// Reads the team records of chunk `key` (7 or 20) from the common file of
// the CD's database folder into the loaded team table, records 49 and 50
// kept; clears the loaded league table (key 19) and the two counters (of the
// loaded league record, else of the match settings record).  The chunk must
// hold 49 to 51 team records; anything else is refused with 2 and changes
// nothing.  The database's headers, directory and current file are as before
// afterwards, whatever happened.
int32_t DBimportteams(int32_t key);
// Sets the team id (bits 26-31 of the record word) of every player that a
// used slot of team 0-26 or 31-48 names, in the loaded player table.
int32_t DBassignplayers();
// Builds the loaded slot blocks again from the loaded player table: every
// player of kind 1-5 gets a slot word in block 1 when his word bit 25 is set,
// in block 0 when not, in id order.  4 when a block could not take them all.
int32_t DBrebuildslots();
// Sorts the skater slots 0-36 (used slots first, skaters before goalies,
// last names byte-wise) and the goalie slots 37-39 (used first, goalies
// before others, last names); the line table follows its players.
int32_t DBsortroster(teamrecord *team);
// Scales the raw category ratings of the league's teams (the loaded league
// record's team list, else ids 0-48, or 0-50 with `all`) to 10..46, teams 27
// and 28 out of the extremes, and weights them into the overall figure.
int32_t DBscaleteams(int32_t all);
// The raw rating figures of team `id` from its players' statistics and
// attributes; ids 27 and above take them from a fixed table.
int32_t DBteamfigures(teamrecord *team, int32_t id);

// The figures of teams 27-50: five categories and the overall.
constexpr int32_t fixedfigureteams = DBteamcount - 27;
extern const std::array<std::array<uint16_t, ratingcategories + 1>, fixedfigureteams> fixedteamfigures;

// ---- the orders the tools sort by (descending unless stated) -----------------------

// Statistics records by the 16-bit value at byte 10 (skater field 3) or 14 (field 5).
bool statbyfield3(const uint8_t *a, const uint8_t *b);
bool statbyfield5(const uint8_t *a, const uint8_t *b);
// The save figure of a goalie's statistics: (1,000 - 16-bit at 6) x 16-bit at 2.
int64_t savefigure(const uint8_t *stat);
bool statbysave(const uint8_t *a, const uint8_t *b);
// The sum of three packed attributes.
uint32_t attributesum(const airecord &r, const std::array<int32_t, 3> &indices);
