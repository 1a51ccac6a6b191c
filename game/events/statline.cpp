// The stat lines of the commentary and the storyline facts they record.
#include "events/statline.h"

#include <cstdio>
#include <cstring>

#include "data/texthelp.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/penalty.h"
#include "frontend/texts.h"

statlinebuffers statlinetext;
storylinefacts storyfacts;

namespace {

// The texts of the stat lines come from the text file of slot 0.
constexpr int32_t textslot = 0;
constexpr int32_t text_position = 289;
constexpr int32_t text_penaltyheading = 154;
constexpr int32_t text_misconduct = 464;
constexpr int32_t text_fourminutes = 724;
constexpr int32_t text_minutes = 721;
constexpr int32_t text_month = 130;

// Next entry of the penalty list the penalty stat lines show.
int32_t penaltyline = 0;

void clearbuffers() { std::memset(&statlinetext, 0, sizeof statlinetext); }

// A roster entry's text field, bounded by its place in the entry.
void rostertext(int32_t entry, int32_t at, int32_t width, char *out) {
  int32_t n = 0;
  while (n < width && gamedata[size_t(entry + at + n)] != 0) {
    out[n] = char(gamedata[size_t(entry + at + n)]);
    n++;
  }
  out[n] = 0;
}

// The title "%d %s %s - %s" of a roster slot: number, names, position text.
void settitle(int32_t side, int32_t slot) {
  int32_t entry = teamblock(side & 1) + team_rosters + rosterentrysize * slot;
  int32_t number = int32_t((gdget32(entry + 40) >> 1) & 0x7f);
  int32_t position = gamedata[size_t(entry + 4)] & 7;
  char first[17], last[17];
  rostertext(entry, 8, 16, first);
  rostertext(entry, 24, 16, last);
  std::snprintf(statlinetext.title, sizeof statlinetext.title, "%d %s %s - %s", number, first, last,
                gettext(textslot, text_position + position));
}

void pushfact(int16_t *list, size_t count, int16_t value) {
  for (size_t k = count - 1; k > 0; k--) list[k] = list[k - 1];
  list[0] = value;
}

int16_t periodfact() { return int16_t(mstate.period >= 2 && mstate.period != shootoutperiod ? 3 : mstate.period + 1); }

}  // namespace

void storylinefactsreset() {
  int16_t *all[] = {&storyfacts.firstgoal, &storyfacts.tyinggoal, &storyfacts.tyingperiod, &storyfacts.aheadgoal,
                    &storyfacts.aheadperiod, &storyfacts.leadgoal, &storyfacts.furthergoal};
  for (int16_t *v : all) *v = -1;
  for (auto &side : storyfacts.lastscorers) side.fill(-1);
  storyfacts.penalties.fill(-1);
  storyfacts.fight.fill(-1);
  storyfacts.injury.fill(-1);
  storyfacts.goaliechange.fill(-1);
  penaltyline = 0;
  clearbuffers();
}

int32_t storylinesubject(int32_t side, int32_t slot) {
  if ((side != 0 && side != 1) || slot < 0 || slot >= 20) return -1;
  return slot < 18 ? side * 18 + slot : 36 + 2 * side + (slot - 18);
}

void notegoalfact(int32_t side, int32_t scorer, int32_t flag1, int32_t flag2) {
  int16_t who = int16_t(storylinesubject(side, scorer));
  if (who < 0) return;
  int32_t h = teams[0].goals, a = teams[1].goals;
  int32_t mine = side == 0 ? h : a, theirs = side == 0 ? a : h;
  // 1. The first goal of the game.
  if (h + a == 1) storyfacts.firstgoal = who;
  if (h == a) {
    // 2. A tying goal: the go-ahead facts no longer hold.
    storyfacts.tyinggoal = who;
    storyfacts.tyingperiod = periodfact();
    storyfacts.aheadgoal = storyfacts.aheadperiod = -1;
  } else if (mine == theirs + 1) {
    // 3. The scorer's side goes ahead by one.
    storyfacts.aheadgoal = who;
    storyfacts.aheadperiod = periodfact();
  } else if (theirs == mine + 1) {
    // 4. The other side's lead is cut to one.
    storyfacts.leadgoal = -1;
  }
  // 5. A two-goal lead, a further goal, or one more of the side's scorers.
  if (mine == theirs + 2) {
    storyfacts.leadgoal = who;
  } else if (flag1 != 0) {
    storyfacts.furthergoal = who;
  } else if (flag2 == 0) {
    pushfact(storyfacts.lastscorers[size_t(side)].data(), 4, who);
  }
}

void notefightfact(int32_t a, int32_t b, int32_t c, int32_t d) {
  storyfacts.fight = {int16_t(a), int16_t(b), int16_t(c), int16_t(d)};
}

void notegoaliechange(int32_t slot, int32_t otherslot, int32_t side) {
  side &= 1;
  storyfacts.goaliechange = {int16_t(slot), int16_t(otherslot), int16_t(side), 1};
  // Both goalies' match lines are marked as changed (bit 0 of byte 11).
  for (int32_t s : {slot, otherslot}) {
    if (s < 18 || s >= 20) continue;
    int32_t at = statline(side, s) + 11;
    gamedata[size_t(at)] = uint8_t(gamedata[size_t(at)] | 1);
  }
}

int32_t statlinepenalty() {
  if (penaltyline >= penaltyhistorycount()) return -1;
  historyentry p = penaltyhistoryentry(penaltyline++);
  int32_t side = p.side & 1;
  int32_t slot = p.slot < 20 ? p.slot : 0;
  clearbuffers();
  settitle(side, slot);
  std::snprintf(statlinetext.subheading, statcellsize, "%s", gettext(textslot, text_penaltyheading));
  statlinetext.layout = statlayouttext;
  int32_t minutes = 2;
  int32_t length = text_minutes + minutes;
  switch (p.severity) {
    case sv_misconduct: length = text_misconduct; break;
    case sv_doubleminor: length = text_fourminutes; break;
    case sv_major: length = text_minutes + 5; break;
    case sv_majormisconduct: length = text_minutes + 5; break;
    default: break;
  }
  std::snprintf(statlinetext.cells[0], statcellsize, "%s %s", gettext(textslot, length),
                gettext(textslot, (p.kind & 31) + 1));
  pushfact(storyfacts.penalties.data(), 2, int16_t(storylinesubject(side, slot)));
  return side * 20 + slot;
}

void statlinepenaltyreset() { penaltyline = 0; }

void daynumberdate(int32_t days, char *out, size_t size) {
  if (out == nullptr || size == 0) return;
  if (days < 0) days = 0;
  if (days > 0xffff) days = 0xffff;
  int32_t year = 0, month = 1, day = 1;
  daystodate(uint16_t(days), &year, &month, &day);
  char dayname[8];
  std::snprintf(dayname, sizeof dayname, "%d", day);
  std::snprintf(out, size, "%s %s, %d", gettext(textslot, text_month + month), dayname, year);
}
