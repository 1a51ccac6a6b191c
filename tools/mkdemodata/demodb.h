// The demo database: 51 invented teams of 23 players (13 forwards, 7
// defencemen, 3 goalies), attributes drawn from the seed, 18 skaters and 2
// goalies of each dressed by the program's own line-up builder, and the
// match settings the demo starts on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stockdb.h"

constexpr int32_t demoteams = 51;
constexpr int32_t demoforwards = 13, demodefence = 7, demogoalies = 3;
constexpr int32_t demoplayers = demoforwards + demodefence + demogoalies;
// Attributes lie in [demoattributelow, demoattributehigh].
constexpr uint32_t demoattributelow = 20, demoattributehigh = 60;

// The exhibition the demo starts on: the two teams that have logos.
constexpr uint8_t demohome = 8;
constexpr uint8_t demoaway = 26;

// A team's full name, its short name, its venue, its place and its
// nickname.
std::string demoteamname(int32_t team);
std::string demoteamshort(int32_t team);
std::string demovenue(int32_t team);
std::string demoteamcity(int32_t team);
std::string demoteamnickname(int32_t team);

// Every surname a demo player may have, with its name code: one code a
// surname, so that players who share a surname share the speech samples of
// that code.  The codes are drawn from the seed, each below 4095.
// Each is spoken from its sounds in espeak-ng's phoneme notation ("[[...]]"),
// its first syllable stressed, as its spelling reads: the program's own
// reading of such invented names slips (the t and h of "Ostholm" read as
// one sound, "Marins" said as "marines").
struct demosurname {
  uint32_t code;
  std::string name;
  std::string spoken;
};
std::vector<demosurname> demosurnames(uint32_t seed);

// Every demo player's face number (player id order): 100 + k over the
// demo's faces, no two alike within a team, drawn from the seed.
std::vector<int32_t> demofaces(uint32_t seed);

stockdb demodatabase(uint32_t seed);
