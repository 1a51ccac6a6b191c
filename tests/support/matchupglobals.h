// The globals the matchup and loading screens read (the game-data block,
// the configuration, the league tables over a table of teams of the test's
// own), cleared for a test and put back afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "data/config.h"
#include "data/dbleague.h"
#include "data/dbrecords.h"
#include "engine/gamedata.h"

struct matchupglobals {
  std::array<uint8_t, gamedatasize> keptdata = gamedata;
  configrecord keptconfig = config;
  DBleaguetables keptleague = leaguetables;
  std::array<teamrecord, DBteamcount> teams{};
  matchupglobals() {
    gamedata.fill(0);
    leaguetables = DBleaguetables{};
    leaguetables.teams = teams.data();
    config.currentmode = 0;
    config.hardwareacceleration = 0;
  }
  ~matchupglobals() {
    gamedata = keptdata;
    config = keptconfig;
    leaguetables = keptleague;
  }
  matchupglobals(const matchupglobals &) = delete;
  matchupglobals &operator=(const matchupglobals &) = delete;
};
