// The league model.
#include "data/league.h"

#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "data/dbfile.h"
#include "data/dbstats.h"
#include "errors.h"
#include "frontend/texts.h"

namespace {

// Copies a fixed field out, cut to fit and terminated.
void copyfield(const uint8_t *field, size_t fieldsize, char *out, size_t size) {
  // A zero-sized buffer cannot even take the terminator, so nothing is written. Otherwise the copy
  // ends at the first zero byte, at the field's end or one byte short of the buffer: a full
  // 60-byte name copied into 32 bytes gives 31 characters and the terminator.
  if (out == nullptr || size == 0) return;
  size_t n = 0;
  while (n < fieldsize && n + 1 < size && field[n] != 0) n++;
  memcpy(out, field, n);
  out[n] = 0;
}

// Sets a fixed field from text, cut to leave room for the terminator; the
// rest of the field zero.
void setfield(uint8_t *field, size_t fieldsize, const char *text) {
  // The whole field is cleared first so that no tail of a longer earlier text stays in the record.
  // A null text therefore empties the field, and a 30-byte field takes at most 29 characters.
  memset(field, 0, fieldsize);
  if (text == nullptr) return;
  size_t n = strnlen(text, fieldsize - 1);
  memcpy(field, text, n);
}

// Gives a pointer into the live record, or null. The bound is the 30 places of the list, not the
// team count, so entries behind the last team can be reached too; createleague relies on that when
// it resets all 30. Position 3 starts at 321 + 3 * 256 = 1089.
uint8_t *entry(int32_t position) {
  uint8_t *l = leaguerecord();
  if (l == nullptr || position < 0 || position >= lg_listsize) return nullptr;
  return l + lg_entries + te_size * position;
}

// Team ids a user steps through: 0-26, and 31-48 in a tournament.
int32_t stepid(int32_t id, bool forward, bool tournament) {
  // Both directions close the circle and jump over 27-30. Forward from 26 leads to 31 in a
  // tournament and to 0 otherwise, and 48 leads back to 0; backward from 31 leads to 26, and from
  // 0 to 48 or 26.
  if (forward) {
    if (id == 26) return tournament ? 31 : 0;
    if (id >= 48 || id < 0) return 0;
    return id + 1;
  }
  if (id <= 0 || id > 48) return tournament ? 48 : 26;
  if (id == 31) return 26;
  return id - 1;
}

// Walks with stepid from the id the position now holds to the first one no other position uses.
// The record is only read: the caller gets the id and has to store it. The result is -1 without a
// record or for a position outside the list.
int32_t stepteam(int32_t position, bool forward, bool repeat) {
  uint8_t *l = leaguerecord();
  if (l == nullptr || position < 0 || position >= lg_listsize) return -1;
  bool tournament = leaguekind() == lk_tournament;
  int32_t count = leagueteamcount();
  int32_t start = l[lg_teamlist + position];
  int32_t id = start;
  // 49 steps visit every choice once.
  for (int32_t step = 0; step < 49; step++) {
    id = stepid(id, forward, tournament);
    if (repeat) return id;
    bool used = false;
    // The position's own id does not count as used, so the walk may end where it began: when the
    // other 26 teams of a 27-team league hold the remaining club ids, the answer is the present
    // id.
    for (int32_t p = 0; p < count; p++)
      if (p != position && l[lg_teamlist + p] == id) used = true;
    if (!used) return id;
  }
  return start;
}

}  // namespace

// Since the abort can be cancelled, control may come back to the caller. The checking functions
// below therefore return 0 after calling this, a value their own callers can go on with.
void leaguedamaged(const char *function, const char *what) {
  int32_t number = 0;
  const char *name = DBcurrentname(&number);
  seterrorcontext("..\\leagguts", function, 0);
  abortmessage("%s - DAMAGED DATABASE FILE '%s'\n%s\n", function, name != nullptr ? name : "", what);
}

uint8_t *leaguerecord() { return leaguetables.league; }
uint32_t leagueword(int32_t offset) { return leaguerecord() ? get32le(leaguerecord() + offset) : 0; }
uint16_t leagueshort(int32_t offset) { return leaguerecord() ? get16le(leaguerecord() + offset) : 0; }
uint8_t leaguebyte(int32_t offset) { return leaguerecord() ? leaguerecord()[offset] : 0; }
// The kind shares its word with other flags and must be masked out: a season league with flags
// 0x124 has kind 4, and setting the playoff bit (0x134) leaves the kind unchanged.
int32_t leaguekind() { return leagueshort(lg_flags) & lf_kindmask; }
bool leagueinplayoffs() { return (leagueshort(lg_flags) & lf_playoffs) != 0; }

// A bad count is turned into 0, which makes loops over the teams run empty and makes
// checkedposition refuse every position.
int32_t leagueteamcount() {
  int32_t count = leaguebyte(lg_teamcount);
  if (count > lg_maxteams) {
    leaguedamaged("leagueteamcount", "team count above 27");
    return 0;
  }
  return count;
}

// DBteamcount is the fixed limit. When the team table is loaded the id must also have a row in it,
// as a shorter table would otherwise be indexed past its end.
int32_t checkedteamid(int32_t id, const char *function) {
  bool rows = leaguetables.teaminfos == nullptr || id < leaguetables.teaminfocount;
  if (id < 0 || id >= DBteamcount || !rows) {
    leaguedamaged(function, "team id out of range");
    return 0;
  }
  return id;
}

int32_t checkedposition(int32_t position, const char *function) {
  if (position < 0 || position >= leagueteamcount()) {
    leaguedamaged(function, "team position out of range");
    return 0;
  }
  return position;
}

// The reverse of leagueteamid: searches the list for the id and gives the first position that
// holds it, or -1 when the team is not in the league.
int32_t leagueteamslot(int32_t teamid) {
  int32_t count = leagueteamcount();
  for (int32_t p = 0; p < count; p++)
    if (leaguebyte(lg_teamlist + p) == teamid) return p;
  return -1;
}

// The result is the conference, 0 or 1, and not a division number. Only divisions 3-5 are
// searched, so a position that stands in no division also gives 0.
int32_t teamdivision(int32_t position) {
  // Divisions are stored by conference: 3-5 are the second's.
  for (int32_t d = 3; d < lg_maxdivisions; d++) {
    int32_t size = leaguedivisionsize(d);
    for (int32_t k = 0; k < size; k++)
      if (leaguedivisionteam(d, k) == position) return 1;
  }
  return 0;
}

// Two values need checking here: the position before it indexes the list, then the id read from
// the list before callers index team tables with it. Without a record the result is 0 and no error
// is raised.
int32_t leagueteamid(int32_t position) {
  if (leaguerecord() == nullptr) return 0;
  position = checkedposition(position, "leagueteamid");
  return checkedteamid(leaguebyte(lg_teamlist + position), "leagueteamid");
}

int32_t leagueconferencecount() {
  int32_t c = leaguebyte(lg_conferences);
  if (c > 2) {
    leaguedamaged("leagueconferencecount", "more than two conferences");
    return 0;
  }
  return c;
}

int32_t leaguedivisioncount() {
  int32_t d = leaguebyte(lg_divisions);
  if (d > lg_maxdivisions) {
    leaguedamaged("leaguedivisioncount", "more than six divisions");
    return 0;
  }
  return d;
}

// The conference count may be 0, either in the record or after a failed check, so the division is
// guarded.
int32_t leaguedivisionsperconference() {
  int32_t c = leagueconferencecount();
  return c > 0 ? leaguedivisioncount() / c : 0;
}

// Turns a conference and an index within it into the stored division number. With two conferences
// and four divisions, conference 1 index 0 first gives 2, which is moved up by 3 - 2 to 3; with
// six divisions the shift is 0. The arguments are not range-checked.
int32_t leaguedivisionof(int32_t conference, int32_t index) {
  int32_t c = leagueconferencecount();
  int32_t d = leaguedivisioncount();
  int32_t i = conference * leaguedivisionsperconference() + index;
  // The second conference's divisions are numbered from 3.
  if (c > 1 && i >= d / 2) i += 3 - d / 2;
  return i;
}

// A division number outside 0-5 is simply empty, while a stored size above 8 is treated as damage,
// because it would run into the next division's places.
int32_t leaguedivisionsize(int32_t division) {
  if (division < 0 || division >= lg_maxdivisions) return 0;
  int32_t size = leaguebyte(lg_divisionsizes + division);
  if (size > lg_divisionplaces) {
    leaguedamaged("leaguedivisionsize", "more than eight teams in a division");
    return 0;
  }
  return size;
}

// Divisions hold positions in the team list, not team ids; leagueteamid makes the id of one. An
// index past the division's size gives -1.
int32_t leaguedivisionteam(int32_t division, int32_t k) {
  if (k < 0 || k >= leaguedivisionsize(division)) return -1;
  return checkedposition(leaguebyte(lg_divisionteams + lg_divisionplaces * division + k), "leaguedivisionteam");
}

// Sums all three division places of the conference. Places the league does not use have size 0 and
// add nothing, so the division count is not needed.
int32_t leagueconferencesize(int32_t conference) {
  if (conference < 0 || conference > 1) return 0;
  int32_t n = 0;
  for (int32_t d = 3 * conference; d < 3 * conference + 3; d++) n += leaguedivisionsize(d);
  return n;
}

// Treats the conference's divisions as one list by taking each passed division's size off k. With
// sizes 7 and 6, k = 8 becomes 1 in the second division and gives that division's second team.
// Past the last team the result is -1.
int32_t leagueconferenceteam(int32_t conference, int32_t k) {
  if (conference < 0 || conference > 1 || k < 0) return -1;
  for (int32_t d = 3 * conference; d < 3 * conference + 3; d++) {
    int32_t size = leaguedivisionsize(d);
    if (k < size) return leaguedivisionteam(d, k);
    k -= size;
  }
  return -1;
}

// Without a record a one-byte empty field is copied instead, so the caller still gets a
// terminated, empty string. The other text readers do the same for a bad index.
void leaguename(char *out, size_t size) {
  static const uint8_t none[1] = {0};
  copyfield(leaguerecord() ? leaguerecord() + lg_name : none, lg_namesize, out, size);
}

void leaguedivisionname(int32_t division, char *out, size_t size) {
  static const uint8_t none[1] = {0};
  bool ok = leaguerecord() != nullptr && division >= 0 && division < lg_maxdivisions;
  copyfield(ok ? leaguerecord() + lg_divisionnames + lg_divisionnamesize * division : none,
            ok ? lg_divisionnamesize : 1, out, size);
}

void leagueconferencename(int32_t conference, char *out, size_t size) {
  static const uint8_t none[1] = {0};
  bool ok = leaguerecord() != nullptr && conference >= 0 && conference < 2;
  copyfield(ok ? leaguerecord() + lg_conferencenames + lg_divisionnamesize * conference : none,
            ok ? lg_divisionnamesize : 1, out, size);
}

void leaguesetname(const char *name) {
  if (leaguerecord() != nullptr) setfield(leaguerecord() + lg_name, lg_namesize, name);
}

void leaguesetdivisionname(int32_t division, const char *name) {
  if (leaguerecord() != nullptr && division >= 0 && division < lg_maxdivisions)
    setfield(leaguerecord() + lg_divisionnames + lg_divisionnamesize * division, lg_divisionnamesize, name);
}

void leaguesetconferencename(int32_t conference, const char *name) {
  if (leaguerecord() != nullptr && conference >= 0 && conference < 2)
    setfield(leaguerecord() + lg_conferencenames + lg_divisionnamesize * conference, lg_divisionnamesize, name);
}

bool leaguehuman(int32_t position) {
  const uint8_t *e = entry(position);
  return e != nullptr && (get16le(e + te_flags) & 1) != 0;
}

void leagueusername(int32_t position, char *out, size_t size) {
  static const uint8_t none[1] = {0};
  const uint8_t *e = entry(position);
  copyfield(e ? e + te_username : none, e ? te_usernamesize : 1, out, size);
}

void leagueteamtext(int32_t position, char *out, size_t size) {
  static const uint8_t none[1] = {0};
  const uint8_t *e = entry(position);
  copyfield(e ? e + te_text : none, e ? te_textsize : 1, out, size);
}

void leaguesethuman(int32_t position) {
  uint8_t *e = entry(position);
  if (e != nullptr) put16le(e + te_flags, uint16_t(get16le(e + te_flags) | 1));
}

// Only bit 0 is taken out; the other flag bits of the entry, its text and its controller bytes
// stay as they are.
void leagueclearhuman(int32_t position) {
  uint8_t *e = entry(position);
  if (e == nullptr) return;
  put16le(e + te_flags, uint16_t(get16le(e + te_flags) & ~1u));
  setfield(e + te_username, te_usernamesize, gettext(0, 50));
}

void leaguesetusername(int32_t position, const char *name) {
  uint8_t *e = entry(position);
  if (e != nullptr) setfield(e + te_username, te_usernamesize, name);
}

void leaguesetteamtext(int32_t position, const char *text) {
  uint8_t *e = entry(position);
  if (e != nullptr) setfield(e + te_text, te_textsize, text);
}

// Only the ids change places. Divisions, bracket, user entries and schedule refer to positions, so
// each team takes over everything that belongs to the other's position.
void leagueswapteams(int32_t a, int32_t b) {
  uint8_t *l = leaguerecord();
  if (l == nullptr || a < 0 || b < 0 || a >= lg_listsize || b >= lg_listsize) return;
  std::swap(l[lg_teamlist + a], l[lg_teamlist + b]);
}

// A slot out of range reads as 255, the same value as an empty slot, so callers need one test for
// both.
int32_t leaguebracket(int32_t slot) {
  if (slot < 0 || slot >= lg_bracketslots) return 255;
  return leaguebyte(lg_bracket + slot);
}

void leaguesetbracket(int32_t slot, int32_t position) {
  if (leaguerecord() != nullptr && slot >= 0 && slot < lg_bracketslots)
    leaguerecord()[lg_bracket + slot] = uint8_t(position);
}

int32_t leaguewins(int32_t slot) {
  if (slot < 0 || slot >= lg_bracketslots) return 0;
  return leaguebyte(lg_wins + slot);
}

void leagueaddwin(int32_t slot) {
  if (leaguerecord() != nullptr && slot >= 0 && slot < lg_bracketslots) leaguerecord()[lg_wins + slot]++;
}

int32_t leagueround() { return leaguebyte(lg_round); }

void leaguesetround(int32_t round) {
  if (leaguerecord() == nullptr) return;
  leaguerecord()[lg_round] = uint8_t(round);
  leaguerecord()[lg_round2] = uint8_t(round);
}

int32_t leaguenextteam(int32_t position, bool repeat) { return stepteam(position, true, repeat); }
int32_t leagueprevteam(int32_t position, bool repeat) { return stepteam(position, false, repeat); }

// Gives 4 up to 9 teams, 8 for 10-19 and 16 from 20 on.
int32_t leaguedivisionhint(int32_t teams) {
  if (teams < 10) return 4;
  if (teams >= 20) return 16;
  return 8;
}

// Statistics are stored by team id, so the position is translated first. The position is set
// before the early return because leaguestandings writes it back after sorting; a team without
// statistics just has zero figures.
standing leaguestanding(int32_t position, bool playoff) {
  standing s{};
  s.position = position;
  int32_t id = leagueteamid(position);
  if (CurrentRosterStat == nullptr || id >= CurrentRosterStatCount) return s;
  const rosterstatrecord &r = CurrentRosterStat[id];
  // The playoff counters lie behind the season ones in the same record, so the phase is chosen by
  // a base offset added to each counter.
  int32_t half = playoff ? ts_playoff : 0;
  s.games = r.counter(half, ts_games);
  s.wins = r.counter(half, ts_wins);
  s.losses = r.counter(half, ts_losses);
  s.ties = r.counter(half, ts_ties);
  s.goalsfor = r.counter(half, ts_goalsfor);
  s.goalsagainst = r.counter(half, ts_goalsagainst);
  return s;
}

// Works on positions, as schedule entries do, and counts games whichever side a played on. A win
// is 2 points and a tie 1: after a 4-2 win and a 3-3 tie a has 3 points and b has 1.
int32_t leagueheadtohead(int32_t a, int32_t b) {
  const uint8_t *s = leaguetables.schedule;
  int32_t points = 0;
  for (int32_t i = 0; s != nullptr && i < leaguetables.schedulecount; i++) {
    const uint8_t *e = s + scheduleentrysize * i;
    // A score of 255 marks a game not yet played; counted as goals it would look like a tie or a
    // huge win.
    if (e[2] == 255 || e[3] == 255) continue;
    int32_t own, other;
    if (e[0] == a && e[1] == b) {
      own = e[2];
      other = e[3];
    } else if (e[0] == b && e[1] == a) {
      own = e[3];
      other = e[2];
    } else {
      continue;
    }
    points += own > other ? 2 : own == other ? 1 : 0;
  }
  return points;
}

// Each criterion is consulted only when the ones before it are equal: 21 wins and 2 ties go ahead
// of 20 wins and 4 ties, both 44 points, on wins. Fewer games played ranks higher, and the list
// position decides last.
bool leaguebefore(const standing &a, const standing &b) {
  if (a.points() != b.points()) return a.points() > b.points();
  if (a.wins != b.wins) return a.wins > b.wins;
  // Each call goes through the whole schedule, which is why this comes after the cheap
  // comparisons. Both sides must be counted, since a tied game gives a point to each.
  int32_t ha = leagueheadtohead(a.position, b.position);
  int32_t hb = leagueheadtohead(b.position, a.position);
  if (ha != hb) return ha > hb;
  if (a.games != b.games) return a.games < b.games;
  int32_t da = a.goalsfor - a.goalsagainst, db = b.goalsfor - b.goalsagainst;
  if (da != db) return da > db;
  return a.position < b.position;
}

// The figures are gathered once before the sort, and the array is rewritten in place. At most 30
// positions are handled; any beyond that keep their place.
void leaguestandings(int32_t *positions, int32_t count, bool playoff) {
  if (positions == nullptr || count <= 0) return;
  standing table[lg_listsize];
  count = std::min(count, lg_listsize);
  for (int32_t i = 0; i < count; i++) table[i] = leaguestanding(positions[i], playoff);
  std::sort(table, table + count, leaguebefore);
  for (int32_t i = 0; i < count; i++) positions[i] = table[i].position;
}

// Looks up the division that holds the position, then compares the team's present points with the
// most each rival can still get. A position in no division has clinched nothing; a team alone in
// its division has.
bool leagueclinched(int32_t position) {
  for (int32_t d = 0; d < lg_maxdivisions; d++) {
    int32_t size = leaguedivisionsize(d);
    bool member = false;
    for (int32_t k = 0; k < size; k++) member = member || leaguedivisionteam(d, k) == position;
    if (!member) continue;
    bool playoff = leagueinplayoffs();
    standing own = leaguestanding(position, playoff);
    int32_t days = leagueshort(lg_days);
    for (int32_t k = 0; k < size; k++) {
      int32_t other = leaguedivisionteam(d, k);
      if (other == position) continue;
      standing o = leaguestanding(other, playoff);
      // The number of schedule days serves as the number of games a team plays. A rival with 80
      // points after 78 of 82 can reach 80 + 2 * 4 = 88. When that equals the team's own points,
      // the wins the rival could reach decide, and equal wins still count as clinched.
      int32_t left = std::max(0, days - o.games);
      int32_t best = o.points() + 2 * left;
      if (best > own.points()) return false;
      if (best == own.points() && o.wins + left > own.wins) return false;
    }
    return true;
  }
  return false;
}
