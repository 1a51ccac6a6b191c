// The demo database: 51 invented teams of 23 players (13 forwards, 7
// defencemen, 3 goalies), attributes drawn from the seed, 18 skaters and 2
// goalies of each dressed by the program's own line-up builder, and the
// match settings the demo starts on.
#pragma once

#include <cstdint>
#include <string>

#include "stockdb.h"

constexpr int32_t demoteams = 51;
constexpr int32_t demoforwards = 13, demodefence = 7, demogoalies = 3;
constexpr int32_t demoplayers = demoforwards + demodefence + demogoalies;
// Attributes lie in [demoattributelow, demoattributehigh].
constexpr uint32_t demoattributelow = 20, demoattributehigh = 60;

// The exhibition the demo starts on: the two teams that have logos.
constexpr uint8_t demohome = 8;
constexpr uint8_t demoaway = 26;

// A team's full name, its short name and its venue.
std::string demoteamname(int32_t team);
std::string demoteamshort(int32_t team);
std::string demovenue(int32_t team);

stockdb demodatabase(uint32_t seed);
