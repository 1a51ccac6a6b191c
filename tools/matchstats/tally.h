// What one whole computer match did, counted as the match runs: from the
// engine's own event calls (the statistics hooks, reached through the
// linker's wrapping of their symbols, so that the hooks still run) and from
// the match state after every tick.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct matchtally {
  // Counts by team (0 home, 1 away); a shot, a pass, a hit or a penalty counts
  // for the team of its shooter, passer, hitter or offender.
  std::array<int32_t, 2> goals{};
  std::array<int32_t, 2> ppgoals{};        // scored with more players on the ice
  std::array<int32_t, 2> shotattempts{};   // shots released
  std::array<int32_t, 2> netshots{};       // of them aimed between the posts' reach, not into a corner
  std::array<int32_t, 2> shotsongoal{};    // counted by the rules as on goal (goals included)
  std::array<int32_t, 2> posts{};          // the puck rang off a post or the crossbar
  std::array<int32_t, 2> blocked{};        // shots at the net whose travel a skater's touch ended
  std::array<int32_t, 2> saves{};          // by the goalie of the team
  std::array<int32_t, 2> emptynet{};       // shots on goal (and so goals) at a net whose goalie was pulled
  std::array<int32_t, 2> freezes{};        // whistles for a puck the team's goalie covered
  std::array<int32_t, 2> passrequests{};   // the pass request armed
  std::array<int32_t, 2> passes{};         // a pass released
  std::array<int32_t, 2> minors{};
  std::array<int32_t, 2> majors{};         // majors, misconducts and the rest
  std::map<int32_t, int32_t> penaltykinds; // by infraction kind, both teams
  std::map<int32_t, int32_t> contacttypes; // contacts noted for the penalty tick, by type bit, both teams
  std::array<int32_t, 2> hits{};
  std::array<int32_t, 2> checks{};         // checks started
  std::array<int32_t, 2> falls{};          // players of the team knocked over
  std::array<int32_t, 2> injuries{};
  std::array<int32_t, 2> possession{};     // live ticks with the puck held by the team
  std::array<int32_t, 2> zonetime{};       // live ticks with the puck in the zone the team attacks
  std::array<int32_t, 2> soattempts{};     // shootout and penalty-shot attempts started
  std::array<int32_t, 2> sogoals{};        // and scored
  int32_t faceoffs = 0;
  int32_t icings = 0;
  int32_t offsides = 0;
  int32_t twolinepasses = 0;
  int32_t netsoff = 0;                     // the net knocked off its place
  int32_t fights = 0;
  std::vector<int32_t> fightticks;         // each fight, start to end
  int32_t longestfight = 0;                // ticks, an unfinished fight included
  int32_t longestgoaliehold = 0;           // ticks with the puck in a goalie's hands, play live
  int32_t longeststandstill = 0;           // ticks a skater held the puck without moving, play live
  bool overtime = false;
  bool shootout = false;
  int32_t liveclockticks = 0;              // ticks with the period clock running (regulation and overtime)
  int32_t ticks = 0;
  double wallseconds = 0.0;
  bool finished = false;
  bool stalled = false;
  std::string failure;
};

// The tally that the event calls feed (nullptr: they only run the hooks).
extern matchtally *currenttally;

// The per-tick step: once before the first tick, then after every tick.
struct tallyobserver {
  matchtally *t = nullptr;
  int32_t lastpass = 0;
  bool travelling = false;                 // a shot travelled before the tick
  int32_t travelshooter = -1;
  int32_t toucherbefore = -1;
  int32_t ongoalbefore = 0;
  int32_t holder = -1;
  int32_t holdticks = 0;
  int32_t stillticks = 0;
  std::array<int32_t, 2> lastgoals{};
  std::array<int32_t, 2> lastso{};
  std::array<int32_t, 2> onicebefore{};
  int32_t period = 0;
  int32_t clock = 0;
  int32_t fightstart = -1;
  int32_t lastflow = -1;
  int32_t attemptside = -1;

  void begin(matchtally &tally);
  void before();
  void after();
  void finish();
};
