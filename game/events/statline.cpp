// The stat lines of the commentary and the storyline facts they record.
#include "events/statline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/gleanstats.h"
#include "data/texthelp.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gameclock.h"
#include "engine/penalty.h"
#include "frontend/texts.h"
#include "present/ovlpanels.h"

// Builds the commentary's stat lines as text in one shared buffer and remembers who scored,
// fought, was penalised or was changed in goal. A stat line is made by clearing the buffer, then
// writing title, subheading, layout and cells, so only the newest line exists. The facts are
// separate state that outlives the lines until storylinefactsreset empties them. Goal facts are
// judged from the team scores, which must already include the goal. Penalties are walked with a
// cursor that moves one entry per call.
statlinebuffers statlinetext;
int16_t goalsubject = -1;
storylinefacts storyfacts;

namespace {

// The texts of the stat lines come from the text file of slot 0.
constexpr int32_t textslot = 0;
// Some of these are bases to which a value is added (position, minutes, month, heading number), so
// the entries that follow them in the text file must keep their order.
constexpr int32_t text_position = 289;
constexpr int32_t text_penaltyheading = 154;
constexpr int32_t text_misconduct = 464;
constexpr int32_t text_fourminutes = 724;
constexpr int32_t text_minutes = 721;
constexpr int32_t text_month = 130;
constexpr int32_t text_powerplay = 207;
constexpr int32_t text_shorthanded = 208;
constexpr int32_t text_evenstrength = 209;
constexpr int32_t text_noassist = 210;
constexpr int32_t text_oneassist = 211;
constexpr int32_t text_twoassists = 212;
constexpr int32_t text_goalsagainst = 267;
constexpr int32_t text_saves = 289;
constexpr int32_t text_goals = 273;
constexpr int32_t text_assists = 274;
constexpr int32_t text_plusminus = 276;
constexpr int32_t text_playerheading = 728;
constexpr int32_t text_stars = 503;

// Next entry of the penalty list the penalty stat lines show.
int32_t penaltyline = 0;

// Zeroing also selects statlayouttext. The panel needs -1 afterwards, since 0 would not mean
// "none".
void clearbuffers() {
  std::memset(&statlinetext, 0, sizeof statlinetext);
  statlinetext.panel = -1;
}

// A roster entry's text field, bounded by its place in the entry.
void rostertext(int32_t entry, int32_t at, int32_t width, char *out) {
  // A name that fills its field has no terminator there, so the width ends the copy; out needs
  // width + 1 bytes, hence the 17-byte arrays for 16-byte names.
  int32_t n = 0;
  while (n < width && gamedata[size_t(entry + at + n)] != 0) {
    out[n] = char(gamedata[size_t(entry + at + n)]);
    n++;
  }
  out[n] = 0;
}

}  // namespace

void statlinetitle(int32_t side, int32_t slot) {
  int32_t entry = teamblock(side & 1) + team_rosters + rosterentrysize * slot;
  // The sweater number sits in bits 1-7 of this word, so it ranges 0..127.
  int32_t number = int32_t((gdget32(entry + 40) >> 1) & 0x7f);
  int32_t position = gamedata[size_t(entry + 4)] & 7;
  char first[17], last[17];
  rostertext(entry, 8, 16, first);
  rostertext(entry, 24, 16, last);
  std::snprintf(statlinetext.title, sizeof statlinetext.title, "%d %s %s - %s", number, first, last,
                gettext(textslot, text_position + position));
}

namespace {

// "first last" of a roster slot, bounded.
void fullname(int32_t side, int32_t slot, char *out, size_t size) {
  int32_t entry = teamblock(side & 1) + team_rosters + rosterentrysize * slot;
  char first[17], last[17];
  rostertext(entry, 8, 16, first);
  rostertext(entry, 24, 16, last);
  std::snprintf(out, size, "%s %s", first, last);
}

bool validslot(int32_t slot) { return slot >= 0 && slot < 20; }

// A label and value pair of cells.
void figure(int32_t pair, int32_t label, int32_t value) {
  // Pair n occupies cells 2n and 2n + 1, so the six cells hold pairs 0..2.
  std::snprintf(statlinetext.cells[size_t(2 * pair)], statcellsize, "%s", gettext(textslot, label));
  std::snprintf(statlinetext.cells[size_t(2 * pair + 1)], statcellsize, "%d", value);
}

void pushfact(int16_t *list, size_t count, int16_t value) {
  // Shifts from the back so that no value is overwritten before it has moved; the oldest drops
  // out. Pushing 7 onto 5, 3, -1, -1 gives 7, 5, 3, -1. The count must be at least 1, or count - 1
  // wraps around.
  for (size_t k = count - 1; k > 0; k--) list[k] = list[k - 1];
  list[0] = value;
}

// Periods 0 and 1 give 1 and 2; period 2 and the overtimes after it all give 3.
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
  goalsubject = -1;
  clearbuffers();
}

int32_t storylinesubject(int32_t side, int32_t slot) {
  if ((side != 0 && side != 1) || slot < 0 || slot >= 20) return -1;
  // Skaters take 0..35 and goalies 36..39: side 1 slot 4 is 22, side 1 slot 19 is 39. subjectslot
  // in the condition lines undoes this numbering, so both must change together.
  return slot < 18 ? side * 18 + slot : 36 + 2 * side + (slot - 18);
}

void notegoalfact(int32_t side, int32_t scorer, int32_t flag1, int32_t flag2) {
  int16_t who = int16_t(storylinesubject(side, scorer));
  // A bad side or slot ends here, which also keeps side valid as an index into lastscorers.
  if (who < 0) return;
  int32_t h = teams[0].goals, a = teams[1].goals;
  int32_t mine = side == 0 ? h : a, theirs = side == 0 ? a : h;
  // 1. The first goal of the game.
  if (h + a == 1) storyfacts.firstgoal = who;
  // The score includes this goal, so the scorer's side was one goal lower before it. Going from
  // 3-1 to 3-2 reaches the last branch and drops the two-goal lead fact.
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
    // A goal that makes the lead two is kept only here: going from 1-0 to 2-0 adds nothing to
    // lastscorers, whatever the flags.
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
    // Slots that are not goalies are skipped, though the fact above still stores them as given.
    if (s < 18 || s >= 20) continue;
    int32_t at = statline(side, s) + 11;
    gamedata[size_t(at)] = uint8_t(gamedata[size_t(at)] | 1);
  }
}

int32_t statlineseasongoals(int32_t side, int32_t slot) {
  if (slot < 0 || slot >= 18) return 0;
  int32_t kind = gamekind();
  if (kind < gk_firstleague || kind > gk_lastleague || inshootout()) return 0;
  for (int32_t s = 0; s < 2; s++) {
    int32_t id = gamedata[size_t(teamblock(s) + team_id)] & 0x3f;
    if (id >= 27 && id <= 30) return 0;
  }
  // Reads word 1 of the skater's season block, the field the condition lines also use for season
  // goals.
  int32_t at = gd_glean + (side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * slot + gsk_season + 2;
  return gdget16(at);
}

void statlineplayer(int32_t line, int32_t away, int32_t subheading) {
  if (!validslot(line)) return;
  int32_t side = away != 0 ? 1 : 0;
  clearbuffers();
  statlinetitle(side, line);
  std::snprintf(statlinetext.subheading, statcellsize, "%s", gettext(textslot, text_playerheading + subheading));
  int32_t at = statline(side, line);
  // In league play a player with star selections shows them.
  int32_t kind = gamekind();
  int32_t summary = gd_glean + (side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * line;
  // Goalies and skaters have different season blocks, so the star count lies at word 15 for a
  // goalie and word 11 for a skater.
  int32_t stars = line >= 18 ? gdget16(summary + gg_season + 2 * 15) : gdget16(summary + gsk_season + 2 * 11);
  if (kind >= gk_firstleague && kind <= gk_lastleague && stars != 0) {
    statlinetext.layout = statlayouttext;
    std::snprintf(statlinetext.cells[0], statcellsize, "%s %d", gettext(textslot, text_stars), stars * 5);
  } else if (line >= 18) {
    // Goals against and saves: the shots faced less the goals.
    statlinetext.layout = statlayoutgoalie;
    int32_t against = gamedata[size_t(at + 6)];
    figure(0, text_goalsagainst, against);
    // With 28 shots faced and 3 goals against this shows 25; the floor at 0 covers a goal count
    // above the shot count.
    figure(1, text_saves, std::max(0, int32_t(gdget16(at + 2)) - against));
  } else {
    statlinetext.layout = statlayoutfigures;
    figure(0, text_goals, gamedata[size_t(at + 2)]);
    figure(1, text_assists, gamedata[size_t(at + 3)]);
    // Plus/minus is a signed byte: 0xfe must show as -2, not 254.
    figure(2, text_plusminus, int8_t(gamedata[size_t(at + 5)]));
  }
  // The statistics panel that shows the line.
  statlinetext.panel = overlaystatpanel(side, line);
}

void statlinegoal(int32_t seconds, int32_t away, int32_t scorer, int32_t assist1, int32_t assist2, int32_t kind,
                  int32_t credited) {
  if (!validslot(scorer)) return;
  int32_t side = away != 0 ? 1 : 0;
  goalsubject = int16_t(storylinesubject(side, scorer));
  clearbuffers();
  statlinetitle(side, scorer);
  // Power play wins if both bits are set.
  int32_t heading = (kind & 1) != 0 ? text_powerplay : (kind & 2) != 0 ? text_shorthanded : text_evenstrength;
  // The line already holds a credited goal; a goal without credit adds it.
  int32_t count = statlineseasongoals(side, scorer) + gamedata[size_t(statline(side, scorer) + 2)] +
                  (credited != 0 ? 0 : 1);
  std::snprintf(statlinetext.subheading, statcellsize, "%s (%d)", gettext(textslot, heading), count);
  statlinetext.layout = statlayouttext;
  // The named assistants, in order; a line outside the roster names nobody.
  char names[2][40] = {"", ""};
  int32_t assists = 0;
  for (int32_t a : {assist1, assist2}) {
    // Valid assistants are packed to the front, so a lone second assistant still gets the
    // one-assist text.
    if (validslot(a)) fullname(side, a, names[assists++], sizeof names[0]);
  }
  if (assists == 0) {
    std::snprintf(statlinetext.cells[0], statcellsize, "%s", gettext(textslot, text_noassist));
  } else if (assists == 1) {
    std::snprintf(statlinetext.cells[0], statcellsize, "%s %s", gettext(textslot, text_oneassist), names[0]);
  } else {
    std::snprintf(statlinetext.cells[0], statcellsize, "%s %s, %s", gettext(textslot, text_twoassists), names[0],
                  names[1]);
  }
  // The clock counts down: in a 1200-second period with 755 left, 445 have passed, shown as 7:25.
  int32_t elapsed = periodlength() - seconds;
  if (elapsed < 0) elapsed = 0;
  std::snprintf(statlinetext.cells[3], statcellsize, "%d:%02d", elapsed / 60, elapsed % 60);
}

int32_t statlinepenalty() {
  if (penaltyline >= penaltyhistorycount()) return -1;
  // The cursor moves on with each call and stays at the end once the list is used up, where calls
  // return -1 and leave the old line standing.
  historyentry p = penaltyhistoryentry(penaltyline++);
  int32_t side = p.side & 1;
  int32_t slot = p.slot < 20 ? p.slot : 0;
  clearbuffers();
  statlinetitle(side, slot);
  std::snprintf(statlinetext.subheading, statcellsize, "%s", gettext(textslot, text_penaltyheading));
  statlinetext.layout = statlayouttext;
  int32_t minutes = 2;
  // Unlisted severities keep the two-minute text, 721 + 2 = 723.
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
  // This figure is not the subject stored above: side 1 slot 3 returns 23, while its subject is
  // 21.
  return side * 20 + slot;
}

// Only the cursor goes back; the recorded penalties stay, and walking the list again pushes its
// offenders again.
void statlinepenaltyreset() { penaltyline = 0; }

void daynumberdate(int32_t days, char *out, size_t size) {
  // A size of 0 leaves no room even for the terminator.
  if (out == nullptr || size == 0) return;
  if (days < 0) days = 0;
  // Clamped because the conversion takes 16 bits; a larger number would wrap to an early date.
  if (days > 0xffff) days = 0xffff;
  int32_t year = 0, month = 1, day = 1;
  daystodate(uint16_t(days), &year, &month, &day);
  char dayname[8];
  std::snprintf(dayname, sizeof dayname, "%d", day);
  std::snprintf(out, size, "%s %s, %d", gettext(textslot, text_month + month), dayname, year);
}
