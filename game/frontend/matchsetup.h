// The match set-up: the front end's last step before a match.  It makes sure
// the game-data block is built, picks the teams and options of an attract
// match, chooses and starts the announcer's intro sentence and sets the
// front end's exit code to 1.
#pragma once

#include <cstdint>

// Game kinds as the setting "Current Mode" holds them.
enum : int32_t {
  kind_exhibition = 0,
  kind_attract = 1,
  kind_shootout = 2,
  kind_drill = 3,
  kind_season = 4,
  kind_playoffs = 5,
  kind_tournament = 7,
  kind_quickstart = 8,
};

void setupgametype();
// The arena of a team: above 48 arena 28, 31-48 27, 27-30 23, a club its own.
int32_t arenaforteam(int32_t team);

// What the intro sentence is chosen from.
struct introfacts {
  int32_t home, away;      // team ids
  int32_t kind;            // the game kind
  bool league;             // a league is loaded
  bool leagueflagbit4;     // the league's flag bit 4 (byte 12)
  int32_t stage;           // the league's stage byte (byte 22)
  int32_t division;        // the home team's division, 0 when not in the league
  int32_t tournamentround; // the low 4 bits of block byte 1603
};
// The candidate sentence of the table, then the one the game kind keeps.
int32_t introcandidate(const introfacts &f);
int32_t introsentence(int32_t kind, int32_t candidate);

// The attract teams: the home team from any but 49 and 50, the away team from
// the home team's group, never the home team itself.  draw(n) gives 0..n-1.
void attractteams(uint32_t (*draw)(), int32_t *home, int32_t *away);
