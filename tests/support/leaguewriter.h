// League records for tests, written byte by byte at their stored offsets (not
// through the game's accessors); any field may hold a value no valid league
// has, for the damaged-file cases.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct leagueentrydesc {
  uint16_t flags = 0;
  std::string username, text;
  std::array<uint8_t, 6> controllers{}, seconds{};
  uint32_t word = 0;
};

struct leaguedesc {
  uint32_t options = 0, setup = 0, number = 0;
  uint16_t flags = 4;             // kind 4, a season
  uint16_t days = 0, serieslength = 7;
  uint8_t teamcount = 0;          // 0: the size of the team list
  uint8_t round = 0, round2 = 0, startchoice = 0;
  std::vector<uint8_t> teams;     // team ids by position (at most 30)
  std::array<uint8_t, 32> bracket;
  std::array<uint8_t, 32> wins{};
  std::vector<leagueentrydesc> entries;  // by position
  uint8_t home = 0, away = 0;
  uint16_t date = 0;
  uint8_t conferences = 0, divisions = 0;
  std::vector<std::vector<uint8_t>> divisionteams;  // positions of each division (sizes from these)
  std::array<uint8_t, 6> sizes{};  // used where divisionteams has no entry; may exceed 8
  std::string name;
  std::array<std::string, 6> divisionnames;
  std::array<std::string, 2> conferencenames;
  uint16_t datelimit = 0;
  leaguedesc() { bracket.fill(255); }
};

std::vector<uint8_t> leaguebytes(const leaguedesc &d);

// An 8-byte game entry.
struct scheduleentrydesc {
  uint8_t home = 255, away = 255, homegoals = 255, awaygoals = 255;
  uint16_t date = 65535;
  uint8_t fresh = 255, reserved = 0;
};
std::vector<uint8_t> schedulebytes(const std::vector<scheduleentrydesc> &entries);

// The stock schedule file: 351 entries of 8 bytes (the rest empty).
std::vector<uint8_t> shortschedulebytes(const std::vector<scheduleentrydesc> &entries);

// Holds a league record as the loaded one for a test and puts the tables
// back afterwards.
struct loadedleague {
  std::vector<uint8_t> record;
  uint8_t *savedleague;
  uint8_t *savedschedule;
  int32_t savedschedulecount;
  std::vector<uint8_t> schedule;
  explicit loadedleague(const leaguedesc &d);
  void setschedule(const std::vector<scheduleentrydesc> &entries);
  ~loadedleague();
  loadedleague(const loadedleague &) = delete;
  loadedleague &operator=(const loadedleague &) = delete;
};
