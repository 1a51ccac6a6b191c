// The career counters of the people who play.  During a match they live in
// the match's block of 12 user records (slots 0-5 home, 6-11 away) in the
// statistics area of the game-data block; the match's hooks count into them
// as events happen and `statsendgame` adds the result and writes them back.
//
// A figure's user slot is 0..11 when a user controls it, -1 for a home
// figure and -2 for an away figure without one.  An "own" counter is counted
// in that slot only (0..11); a "team" counter in all six slots of the team.
// Slots outside -2..11 and teams other than 0 and 1 count nothing.  The
// counters are 32-bit words of the record and wrap as such.
#pragma once

#include <cstdint>

// Words of a user record that hold the counters (word n at byte 4 x n).
enum userstatword : int32_t {
  us_goals = 11,
  us_teamgoals = 12,
  us_teamassists = 13,
  us_shots = 14,
  us_teamshots = 15,
  us_onetimers = 16,
  us_teamonetimers = 17,
  us_specialgoals = 18,
  us_teamspecialgoals = 19,
  us_faceoffs = 20,
  us_faceoffwins = 21,
  us_hits = 22,
  us_teamhits = 23,
  us_pim = 24,
  us_plusminus = 25,
  us_shgoals = 26,
  us_teamshgoals = 27,
  us_shgoalsagainst = 28,
  us_ppgoals = 29,
  us_teamppgoals = 30,
  us_ppgoalsagainst = 31,
  us_ppchances = 32,
  us_shorthanded = 33,
  us_wins = 34,
  us_losses = 35,
  us_ties = 36,
  us_longestwins = 37,
  us_longestunbeaten = 38,
  us_winstreak = 39,
  us_unbeatenstreak = 40,
  us_saves = 41,
  us_teamsaves = 42,
  us_shotsfaced = 43,
  us_teamshotsfaced = 44,
  us_minutes = 45,
  us_shutouts = 46,
  us_mode3wins = 47,
  us_mode4wins = 48,
  us_mode2wins = 49,
  us_mode6wins = 50,
  us_mode5losses = 51,
  us_mode5wins = 52,
};
constexpr int32_t us_firstword = 11;
constexpr int32_t us_lastword = 52;

// The counting operations.
void statsaddgoal(int32_t slot);
void statsaddassist(int32_t team);
void statsaddshot(int32_t slot);
void statsaddonetimer(int32_t slot);
// A goal from a shot that carried the special-shot flag.
void statsbump18(int32_t slot);
void statsaddfaceoff(int32_t slot);
void statsaddfaceoffwin(int32_t slot);
void statsaddhit(int32_t slot);
void statsaddpim(int32_t team, int32_t minutes);
void statsaddplusminus(int32_t slot, int32_t delta);
void statsaddshgoal(int32_t slot);
void statsaddshgoalagainst(int32_t team);
void statsaddppgoal(int32_t slot);
void statsaddppgoalagainst(int32_t team);
void statsaddppchance(int32_t team);
void statsaddshorthanded(int32_t team);
void statswin(int32_t team);
void statsloss(int32_t team);
void statstie(int32_t team);
void statsaddsave(int32_t slot);
void statsaddshotfaced(int32_t slot);
void statsaddminutes(int32_t team, int32_t minutes);
void statsaddshutout(int32_t team);
// Wins by the winner's mode code: 3, 4, 2, 6; the loser's count and the
// winner's win under code 5.
void statsbump47(int32_t team);
void statsbump48(int32_t team);
void statsbump49(int32_t team);
void statsbump50(int32_t team);
void statsbump51(int32_t team);
void statsbump52(int32_t team);

// Counter word n of user slot 0..11 (0 for any other slot or word).
int32_t statsword(int32_t slot, int32_t word);

// Puts the value at the position 0..3 of a four-entry list, moving the
// entries from the position on one place up; the last entry drops out.
void leaderinsert16(int16_t *list, int32_t position, int16_t value);
void leaderinsert8(uint8_t *list, int32_t position, uint8_t value);
