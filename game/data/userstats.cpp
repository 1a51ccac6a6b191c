// The per-user match statistics.
#include "data/userstats.h"

#include <cstring>

#include "bytes.h"
#include "data/gamestats.h"
#include "data/stats.h"
#include "data/userfile.h"
#include "debug.h"
#include "engine/actors.h"
#include "engine/gamedata.h"

namespace {

constexpr int32_t slotsperteam = 6;

int32_t wordoffset(int32_t slot, int32_t word) {
  return gd_userrecords + gd_userrecordsize * slot + 4 * word;
}

// Adds to a counter as the stored 32-bit word does: it wraps.
void addword(int32_t slot, int32_t word, int32_t delta) {
  int32_t at = wordoffset(slot, word);
  put32le(&gamedata[at], get32le(&gamedata[at]) + static_cast<uint32_t>(delta));
}

void setword(int32_t slot, int32_t word, int32_t value) {
  put32le(&gamedata[wordoffset(slot, word)], static_cast<uint32_t>(value));
}

int32_t getword(int32_t slot, int32_t word) {
  return static_cast<int32_t>(get32le(&gamedata[wordoffset(slot, word)]));
}

bool validslot(int32_t slot) { return slot >= -2 && slot < gd_userrecordcount; }
bool validteam(int32_t team) { return team == 0 || team == 1; }

// The team of a figure's slot: slot / 6, -1 home, -2 away.
int32_t teamofslot(int32_t slot) { return slot >= 0 ? slot / slotsperteam : -1 - slot; }

void countown(int32_t slot, int32_t word, int32_t delta) {
  if (slot >= 0 && slot < gd_userrecordcount) addword(slot, word, delta);
}

void countteam(int32_t team, int32_t word, int32_t delta) {
  for (int32_t s = 0; s < slotsperteam; s++) addword(team * slotsperteam + s, word, delta);
}

// An own counter and its team counter, for a figure's slot.
void countpair(int32_t slot, int32_t own, int32_t team) {
  if (!validslot(slot)) return;
  countown(slot, own, 1);
  countteam(teamofslot(slot), team, 1);
}

void countteamofslot(int32_t slot, int32_t word) {
  if (validslot(slot)) countteam(teamofslot(slot), word, 1);
}

void countforteam(int32_t team, int32_t word, int32_t delta) {
  if (validteam(team)) countteam(team, word, delta);
}

// A current streak that now exceeds its longest becomes the longest.
void followstreak(int32_t slot, int32_t current, int32_t longest) {
  if (getword(slot, current) > getword(slot, longest)) setword(slot, longest, getword(slot, current));
}

int32_t goalsfor(int32_t team) {
  return static_cast<int16_t>(gdget16(gd_stats + gs_eventblocksize * team + 2));
}

int32_t goalsagainst(int32_t team) {
  return static_cast<int16_t>(gdget16(gd_stats + gs_eventblocksize * team + 4));
}

int32_t modecode(int32_t team) { return gdget8(teamblock(team) + team_ceremony) & 15; }

// The mode counter of the winner's code.
void countmode(int32_t winner) {
  switch (modecode(winner)) {
    case 2: statsbump49(winner); break;
    case 3: statsbump47(winner); break;
    case 4: statsbump48(winner); break;
    case 6: statsbump50(winner); break;
    case 5:
      statsbump52(winner);
      statsbump51(1 - winner);
      break;
    default: break;
  }
}

}  // namespace

void statsaddgoal(int32_t slot) { countpair(slot, us_goals, us_teamgoals); }
void statsaddassist(int32_t team) { countforteam(team, us_teamassists, 1); }
void statsaddshot(int32_t slot) { countpair(slot, us_shots, us_teamshots); }
void statsaddonetimer(int32_t slot) { countpair(slot, us_onetimers, us_teamonetimers); }
void statsbump18(int32_t slot) { countpair(slot, us_specialgoals, us_teamspecialgoals); }
void statsaddfaceoff(int32_t slot) { countteamofslot(slot, us_faceoffs); }
void statsaddfaceoffwin(int32_t slot) { countteamofslot(slot, us_faceoffwins); }
void statsaddhit(int32_t slot) { countpair(slot, us_hits, us_teamhits); }
void statsaddpim(int32_t team, int32_t minutes) { countforteam(team, us_pim, minutes); }

void statsaddplusminus(int32_t slot, int32_t delta) { countown(slot, us_plusminus, delta); }

void statsaddshgoal(int32_t slot) { countpair(slot, us_shgoals, us_teamshgoals); }
void statsaddshgoalagainst(int32_t team) { countforteam(team, us_shgoalsagainst, 1); }
void statsaddppgoal(int32_t slot) { countpair(slot, us_ppgoals, us_teamppgoals); }
void statsaddppgoalagainst(int32_t team) { countforteam(team, us_ppgoalsagainst, 1); }
void statsaddppchance(int32_t team) { countforteam(team, us_ppchances, 1); }
void statsaddshorthanded(int32_t team) { countforteam(team, us_shorthanded, 1); }

void statswin(int32_t team) {
  if (!validteam(team)) return;
  for (int32_t s = team * slotsperteam; s < (team + 1) * slotsperteam; s++) {
    addword(s, us_wins, 1);
    addword(s, us_winstreak, 1);
    addword(s, us_unbeatenstreak, 1);
    followstreak(s, us_winstreak, us_longestwins);
    followstreak(s, us_unbeatenstreak, us_longestunbeaten);
  }
}

void statsloss(int32_t team) {
  if (!validteam(team)) return;
  for (int32_t s = team * slotsperteam; s < (team + 1) * slotsperteam; s++) {
    setword(s, us_winstreak, 0);
    setword(s, us_unbeatenstreak, 0);
    addword(s, us_losses, 1);
  }
}

void statstie(int32_t team) {
  if (!validteam(team)) return;
  for (int32_t s = team * slotsperteam; s < (team + 1) * slotsperteam; s++) {
    addword(s, us_ties, 1);
    addword(s, us_unbeatenstreak, 1);
    followstreak(s, us_unbeatenstreak, us_longestunbeaten);
    setword(s, us_winstreak, 0);
  }
}

void statsaddsave(int32_t slot) { countpair(slot, us_saves, us_teamsaves); }
void statsaddshotfaced(int32_t slot) { countpair(slot, us_shotsfaced, us_teamshotsfaced); }
void statsaddminutes(int32_t team, int32_t minutes) { countforteam(team, us_minutes, minutes); }
void statsaddshutout(int32_t team) { countforteam(team, us_shutouts, 1); }
void statsbump47(int32_t team) { countforteam(team, us_mode3wins, 1); }
void statsbump48(int32_t team) { countforteam(team, us_mode4wins, 1); }
void statsbump49(int32_t team) { countforteam(team, us_mode2wins, 1); }
void statsbump50(int32_t team) { countforteam(team, us_mode6wins, 1); }
void statsbump51(int32_t team) { countforteam(team, us_mode5losses, 1); }
void statsbump52(int32_t team) { countforteam(team, us_mode5wins, 1); }

int32_t statsword(int32_t slot, int32_t word) {
  if (slot < 0 || slot >= gd_userrecordcount || word < 0 || word >= gd_userrecordsize / 4) return 0;
  return getword(slot, word);
}

void statsendgame() {
  // The result, with the mode counter of the winner's code.
  int32_t home = goalsfor(0), against = goalsagainst(0);
  if (home > against) {
    statswin(0);
    statsloss(1);
    countmode(0);
  } else if (home < against) {
    statswin(1);
    statsloss(0);
    countmode(1);
  } else {
    statstie(0);
    statstie(1);
  }

  // Regulation minutes, from the period length the options choose.
  int32_t length = mstate.periodlengths[optionsword() & 3];
  int32_t regulation = length * 3 / 60;
  statsaddminutes(0, regulation);
  statsaddminutes(1, regulation);

  // Overtime: a full-period rule counts every overtime period begun, any
  // other rule one sudden-death period of five minutes; the time left on the
  // clock is taken off.
  int32_t count = mstate.periodsplayed;
  if (count >= 3) {
    int32_t overtime = ((optionsword() >> 20) & 7) == 1 ? length * (count - 2) / 60 : 5;
    int32_t minutes = overtime - mstate.secondsleft / 60;
    statsaddminutes(0, minutes);
    statsaddminutes(1, minutes);
  }

  if (goalsagainst(0) == 0) statsaddshutout(0);
  if (goalsagainst(1) == 0) statsaddshutout(1);

  // Each filled slot goes back to USER.LOG; a slot the file refuses is left
  // out, and the file keeps what it held for it.
  for (int32_t s = 0; s < gd_userrecordcount; s++) {
    userrecord record;
    memcpy(record.b, &gamedata[gd_userrecords + gd_userrecordsize * s], sizeof record.b);
    if (record.index() == 0) continue;
    if (userwrite(&record) != 0) debugprint("USER.LOG: the user of match slot %d was not written\n", s);
  }
}

void leaderinsert16(int16_t *list, int32_t position, int16_t value) {
  if (list == nullptr || position < 0 || position > 3) return;
  for (int32_t i = 3; i > position; i--) list[i] = list[i - 1];
  list[position] = value;
}

void leaderinsert8(uint8_t *list, int32_t position, uint8_t value) {
  if (list == nullptr || position < 0 || position > 3) return;
  for (int32_t i = 3; i > position; i--) list[i] = list[i - 1];
  list[position] = value;
}
