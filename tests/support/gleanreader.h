// Typed reads of the glean area of a game-data block (the whole block,
// gamedatasize bytes): the player, team, game, form and other-game records.
#pragma once

#include <array>
#include <cstdint>

struct gleanskater {
  std::array<uint16_t, 12> season, career;
  std::array<uint16_t, 11> lastgame;
  std::array<uint16_t, 12> leagueranks, teamranks;
  uint16_t hattrickdate, flagdate, bigdate;
  uint8_t hattrickopp, bigopp, biggoals, flagopp, flags;
  uint16_t firstgoal, versusgoals, versusassists;
  uint8_t versusgames, mostgoals;
  std::array<uint8_t, 7> counters;
  uint8_t homegoals, homeassists, awaygoals, awayassists, line;
  bool zero;  // every byte but the line index is zero
};

struct gleangoalie {
  std::array<uint16_t, 16> season, career, ranks;
  std::array<uint16_t, 15> lastgame;
  uint16_t shutoutdate;
  uint8_t shutoutopp;
  std::array<uint8_t, 3> versus;
  uint8_t winstreak, lossstreak;
  std::array<uint8_t, 4> counts;
  uint8_t lastopp, flags;
  uint16_t firstshutout;
  uint8_t line;
};

struct gleanlast {
  uint16_t date;
  uint8_t opponent, goalsfor, goalsagainst;
};

struct gleanteam {
  std::array<uint16_t, 14> stats;
  std::array<uint16_t, 4> listakeys, listaids, listbkeys, listbids;
  std::array<uint8_t, 4> listc;
  std::array<uint8_t, 3> month, weekday, lastten;
  uint16_t lasttenfor, lasttenagainst;
  gleanlast lasttie, lastwin, lastloss;
  uint8_t mostgoals, mostgoalscount;
  std::array<uint8_t, 4> streaks, longest;  // win, unbeaten, winless, losing
  std::array<uint16_t, 3> linesums, opplinesums;
  std::array<uint16_t, 4> periodsums, oppperiodsums;
  std::array<std::array<uint8_t, 3>, 3> afterfirst, aftersecond, byline1;  // leading, trailing, level
  std::array<std::array<uint8_t, 3>, 2> byline16;
  std::array<uint8_t, 3> home, away;
  uint16_t homefor, homeagainst, awayfor, awayagainst;
};

struct gleangame {
  uint8_t homegoals, awaygoals, home, away;
  uint16_t flagplayer, flagname;
  std::array<uint16_t, 6> scorers, scorernames;
  std::array<uint16_t, 4> goalies;
  uint8_t awayflag;
  bool zero;
};

struct gleanform {
  uint16_t player, name;
  uint8_t team, teamgrade, playergrade, gradea, gradeb;
  bool zero;
};

struct gleanother {
  uint16_t scorer, scorername;
  uint8_t home, away;
  std::array<uint8_t, 4> homegoals, awaygoals;
  bool zero;
};

gleanskater readgleanskater(const uint8_t *block, int side, int line);
gleangoalie readgleangoalie(const uint8_t *block, int side, int line);
gleanteam readgleanteam(const uint8_t *block, int side);
// 0 the last meeting, 1 the home team's most recent game, 2 the away team's.
gleangame readgleangame(const uint8_t *block, int which);
// 0, 1 the opponents of the two most recent games; 2, 3 the first other game's teams.
gleanform readgleanform(const uint8_t *block, int which);
gleanother readgleanother(const uint8_t *block, int n);
