// Game-data blocks for match tests: the set-up that the front end would build
// (teams, rosters, line tables, options, controllers, seed), packed at the
// block's offsets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct rosterplayer {
  std::string name;                // the name text of the roster entry
  uint8_t number = 0;              // jersey number
  uint8_t rating0 = 32;
  std::array<uint8_t, 22> attr{};  // 0..63 each
  uint32_t flags = 0;              // the flag word at entry offset 64
  uint8_t style = 0;               // the 6-bit style field (a goalie's playing style)
  bool captain = false;            // the captain mark of the entry's slot word
  uint32_t record = 0;             // the entry's first word, as the player's record begins (name id in bits 12-23)
};

struct gamedataplan {
  uint32_t options = 0;
  uint32_t setup = 0;
  uint8_t gamekind = 0;
  uint32_t seed = 20240611;
  uint8_t hometeam = 1;   // team ids
  uint8_t awayteam = 2;
  std::array<uint8_t, 12> humans{};  // controller set-up bytes 0..11: the user playing each position
  std::array<uint32_t, 2> strategy{};  // each team's strategy word, home first (0: every setting automatic)
  std::array<rosterplayer, 20> home;
  std::array<rosterplayer, 20> away;
  gamedataplan();
};

// The five packed rating words of a roster entry, as the line-up unpacks them
// for a skater (slots 0..17): 6-bit fields of rating0 and the attributes.
std::array<uint32_t, 5> packskaterratings(const rosterplayer &player);

// The 60-byte line table of a full roster: forward lines from slots 0..11,
// defence pairs from 12..17, the special units from the same players, the
// goalies 18 and 19.
std::array<uint8_t, 60> defaultlinetable();

// The whole 16,699-byte block.
std::vector<uint8_t> buildgamedata(const gamedataplan &plan);
