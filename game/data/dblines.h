// The line-up builder: dresses 18 skaters and 2 goalies of a team's 40
// roster slots and fills the line table with the dressed players, each place
// with the best-fitting player used least so far in its group of units; a
// validity check of a line-up; the units of the line table.
#pragma once

#include <array>
#include <cstdint>

#include "data/dbrecords.h"

// Positions of the slot words (the player's kind).
enum : uint8_t { lp_none = 0, lp_centre = 1, lp_leftwing = 2, lp_rightwing = 3, lp_defence = 4, lp_goalie = 5 };

constexpr int32_t dressedskaters = 18;
constexpr int32_t dressedgoalies = 2;
constexpr int32_t dresseddefence = 6;
constexpr int32_t dressedforwards = 12;
constexpr uint8_t emptyplace = 255;

// The player's status in a slot word (bits 15-17): 2 and 3 unavailable;
// 1, 4 and 5 change a skater's rating, 6 a goalie's.
constexpr uint32_t slotstatus(uint32_t w) { return (w >> 15) & 7; }
constexpr bool slotunavailable(uint32_t w) { return slotstatus(w) == 2 || slotstatus(w) == 3; }

// ---- units of the line table -------------------------------------------------------

constexpr int32_t lineunitcount = 17;
// A unit: its team-record offset, its places, the group whose uses it counts
// with, and the position each place asks for.  Units 1-4 are the forward
// lines (left wing, centre, right wing), 5-7 the defence pairs, 8 a further
// pair, 9 and 10 the five-player units (three forwards, two defencemen),
// 11-14 the four-player units (centre, left wing, two defencemen), 15 and 16
// the three-player units (centre, two defencemen), 17 the two goalies.
struct lineunit {
  uint8_t offset;
  uint8_t places;
  uint8_t group;
  std::array<uint8_t, 5> asks;
};
extern const std::array<lineunit, lineunitcount> lineunits;
// Units 1-7: a dressed skater in none of them is one too many.
constexpr int32_t regularunits = 7;
constexpr int32_t goalieunit = 17;

// The start of unit n (1..17) in the team record; null for another n.
uint8_t *lineunitstart(teamrecord *team, int32_t n);
// The accessors of units 1 to 17, in order.
using lineunitaccessor = uint8_t *(*)(teamrecord *team);
extern const std::array<lineunitaccessor, lineunitcount> lineunitaccessors;

// ---- the builder -------------------------------------------------------------------

// 0 when the line-up was already valid (after undressing unavailable
// players); else it is rebuilt and the result is 1.
int32_t autolines(teamrecord *team);
// 1 when every place of the units refers to a dressed, available player of
// the right kind, the goalie places name two goalies, and exactly 18 skaters
// and 2 goalies are dressed.
int32_t linesvalid(const teamrecord *team);

// Dressed skaters (slots 0..36 with a position) and dressed goalies (37..39).
int32_t countdressedskaters(const teamrecord *team);
int32_t countdressedgoalies(const teamrecord *team);
// Every place of the line table 255 and every dressed bit clear.
void clearlines(teamrecord *team);
// 1 when the forward lines' places all name dressed, available skaters.
int32_t forwardlinesvalid(const teamrecord *team);
// Empties every place of the units that names a slot out of range, a player
// of the wrong kind, an unavailable one or one not dressed.
void cleanlines(teamrecord *team);
// How many places of the units of `group` name each slot.
std::array<uint8_t, DBteamslots> groupuses(const teamrecord *team, int32_t group);
// How well a player of position `has` fits a place asking for `asks`; lower is better.
int32_t positionfit(int32_t asks, int32_t has);
// A slot's rating for the builder: attribute 0 + 1 and the status changes;
// -100 for a player not dressed or unavailable.  `random` is the value drawn
// for a skater whose id is in 1290..1402.
int32_t playerrating(uint32_t word, uint32_t attribute0, int32_t random, bool dressedonly);
