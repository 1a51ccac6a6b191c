// League creation.
#include "data/leaguecreate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "data/schedule.h"
#include "engine/gamemem.h"
#include "errors.h"
#include "frontend/texts.h"
#include "mem.h"

namespace {

// The run-time assertion of the league code.  False when it returns.
bool leagueassert(bool holds, const char *expression, int32_t line) {
  // The abort may return, so the result has to be tested: createleague gives up with -1 instead of
  // going on with a bad argument.
  if (holds) return true;
  seterrorcontext("..\\leagguts", "createleague", line);
  abortmessage("Assertion failed: %s, file ..\\leagguts, line %d\n", expression, static_cast<int>(line));
  return false;
}

// Divisions by team count: one for small leagues, one a conference up to 14
// teams, two a conference up to 26, three a conference for 27.  Teams are
// spread as evenly as they go, the earlier divisions taking the extra ones.
constexpr seasonlayout makelayout(int32_t n) {
  seasonlayout l{};
  // Divisions per conference. Below 8 teams there is a single conference with one division, so the
  // first two cases share the value 1 but differ in the conference count set next.
  int32_t perconference = n < 8 ? 1 : n < 15 ? 1 : n < 27 ? 2 : 3;
  l.conferences = uint8_t(n < 8 ? 1 : 2);
  l.divisions = uint8_t(l.conferences * perconference);
  int32_t stored[6] = {0, 3, 1, 4, 2, 5};  // alternate conferences so both get a fair share
  if (l.conferences == 1) stored[0] = 0;
  // The remainder goes to the first divisions in the alternating order. For 18 teams, 18 / 4 is 4
  // with 2 left over, so divisions 0 and 3 get five teams and 1 and 4 get four, nine in each
  // conference. For 27 teams divisions 0, 3 and 1 get five, the others four: 14 against 13.
  for (int32_t k = 0; k < l.divisions; k++) {
    int32_t size = n / l.divisions + (k < n % l.divisions ? 1 : 0);
    l.sizes[stored[k]] = uint8_t(size);
  }
  return l;
}

// The table is indexed by the team count itself, so entries 0-3 exist but stay zero;
// seasonlayoutfor keeps callers away from them.
constexpr std::array<seasonlayout, 28> makelayouts() {
  std::array<seasonlayout, 28> all{};
  for (int32_t n = 4; n < 28; n++) all[size_t(n)] = makelayout(n);
  return all;
}
constexpr std::array<seasonlayout, 28> seasonlayouts = makelayouts();

// The club teams 0-26 in the order they are handed to the divisions.
constexpr uint8_t defaultteamorder[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                          14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

using divisionids = std::array<std::array<uint8_t, 7>, 6>;
// Deals the clubs out in ascending division number, not in the alternating order of the sizes.
// With 18 teams division 0 gets ids 0-4, division 1 gets 5-8, division 3 gets 9-13 and division 4
// gets 14-17. Places without a team hold 255.
constexpr std::array<divisionids, 28> makeids() {
  std::array<divisionids, 28> all{};
  for (int32_t n = 4; n < 28; n++) {
    const seasonlayout &l = seasonlayouts[size_t(n)];
    int32_t next = 0;
    for (int32_t d = 0; d < 6; d++) {
      for (int32_t k = 0; k < 7; k++) all[size_t(n)][size_t(d)][size_t(k)] = 255;
      for (int32_t k = 0; k < l.sizes[d]; k++) all[size_t(n)][size_t(d)][size_t(k)] = defaultteamorder[next++];
    }
  }
  return all;
}
constexpr std::array<divisionids, 28> seasonids = makeids();

// Every layout fits the record: at most 6 divisions of at most 7 teams.
constexpr bool layoutsfit() {
  for (int32_t n = 4; n < 28; n++) {
    int32_t total = 0;
    for (int32_t d = 0; d < 6; d++) {
      if (seasonlayouts[size_t(n)].sizes[d] > 7) return false;
      total += seasonlayouts[size_t(n)].sizes[d];
    }
    if (total != n) return false;
  }
  return true;
}
// Checked while compiling, so a change to makelayout that loses a team or overfills a division
// stops the build. Seven teams in one division, and 26 teams with two divisions of seven, already
// reach the limit.
static_assert(layoutsfit());

// Texts of the names.
constexpr int32_t text_conference[2] = {167, 168};
// Indexed by stored division number. 0 means that there is no text: seasonsetup then leaves the
// name empty, which happens for divisions 2 and 5 of a 27-team league.
constexpr int32_t text_division[6] = {1071, 1072, 0, 1075, 1076, 0};
constexpr int32_t text_group[2] = {165, 166};

// Places behind the given positions are not touched; in a new league they are 0 from the cleared
// record, so only the size tells which places count.
void setdivision(uint8_t *l, int32_t division, const std::vector<uint8_t> &positions) {
  l[lg_divisionsizes + division] = uint8_t(positions.size());
  for (size_t k = 0; k < positions.size() && k < 8; k++) l[lg_divisionteams + 8 * division + k] = positions[k];
}

// A chunk of game entries written to the new file.
int32_t writeentries(int32_t key, const uint8_t *games, int32_t count) {
  return DBputchunk(key, games, count * scheduleentrysize, count);
}

// The setup functions fill l directly but set names through the league model, which writes to
// leaguetables.league. The record passed must therefore already be the loaded one.
void seasonsetup(uint8_t *l, int32_t numteams) {
  const seasonlayout &layout = seasonlayoutfor(numteams);
  l[lg_conferences] = layout.conferences;
  l[lg_divisions] = layout.divisions;
  // Positions run on through the divisions, so the team list is grouped by division: with 18
  // teams, position 9 is the first team of division 3.
  int32_t position = 0;
  for (int32_t d = 0; d < 6; d++) {
    std::vector<uint8_t> positions;
    const uint8_t *ids = seasondivisionids(numteams, d);
    for (int32_t k = 0; k < layout.sizes[d]; k++) {
      l[lg_teamlist + position] = ids[k];
      positions.push_back(uint8_t(position++));
    }
    setdivision(l, d, positions);
  }
  for (int32_t c = 0; c < layout.conferences; c++) leaguesetconferencename(c, gettext(0, text_conference[c]));
  for (int32_t d = 0; d < 6; d++)
    if (layout.sizes[d] != 0 && text_division[d] != 0) leaguesetdivisionname(d, gettext(0, text_division[d]));
}

void playoffsetup(uint8_t *l) {
  // Sixteen teams, divisions 0, 1 (conference 0) and 3, 4 (conference 1) of
  // four each; the bracket pairs first with last in each division pair.
  l[lg_teamcount] = 16;
  l[lg_conferences] = 2;
  l[lg_divisions] = 4;
  // Division numbers 2 and 5 are left out so that each conference keeps its own three numbers. The
  // third group, j = 2, becomes division 3 with positions 8-11.
  const int32_t stored[4] = {0, 1, 3, 4};
  for (int32_t j = 0; j < 4; j++) {
    std::vector<uint8_t> positions;
    for (int32_t k = 0; k < 4; k++) positions.push_back(uint8_t(4 * j + k));
    setdivision(l, stored[j], positions);
  }
  for (int32_t p = 0; p < 16; p++) l[lg_teamlist + p] = uint8_t(p);
  // Neighbouring slots are opponents: 0 meets 7, 3 meets 4, 1 meets 6 and 2 meets 5, then the same
  // pattern with 8 added for the other conference. Only slots 0-15 are filled; the rest keep the
  // 255 that createleague put there.
  static constexpr uint8_t bracketorder[16] = {0, 7, 3, 4, 1, 6, 2, 5, 8, 15, 11, 12, 9, 14, 10, 13};
  memcpy(l + lg_bracket, bracketorder, 16);
  l[lg_round] = l[lg_round2] = 0;
  put16le(l + lg_flags, uint16_t(get16le(l + lg_flags) | lf_playoffs));
  leaguesetconferencename(0, gettext(0, 167));
  leaguesetconferencename(1, gettext(0, 168));
  leaguesetdivisionname(0, gettext(0, 1071));
  leaguesetdivisionname(1, gettext(0, 1072));
  leaguesetdivisionname(3, gettext(0, 1075));
  leaguesetdivisionname(4, gettext(0, 1076));
}

void tournamentsetup(uint8_t *l, int32_t flag) {
  // Eight teams in two groups of four: the clubs 0-7.
  l[lg_teamcount] = 8;
  l[lg_conferences] = 2;
  l[lg_divisions] = 2;
  for (int32_t p = 0; p < 8; p++) l[lg_teamlist + p] = uint8_t(p);
  // The groups are stored as divisions 0 and 3, one for each conference, which is where the league
  // model looks for them.
  setdivision(l, 0, {0, 1, 2, 3});
  setdivision(l, 3, {4, 5, 6, 7});
  leaguesetdivisionname(0, gettext(0, text_group[0]));
  leaguesetdivisionname(3, gettext(0, text_group[1]));
  // With the flag set the tournament begins in its knockout phase. The eight teams go into slots
  // 16-23, behind the sixteen that a playoff league fills for round 0, and the round counters
  // start at 1 to match.
  if (flag != 0) {
    static constexpr uint8_t seeded[8] = {0, 2, 3, 1, 4, 6, 7, 5};
    memcpy(l + lg_bracket + 16, seeded, 8);
    l[lg_round] = l[lg_round2] = 1;
    put16le(l + lg_flags, uint16_t(get16le(l + lg_flags) | lf_playoffs));
  }
}

}  // namespace

// A team count outside 4-27 gets the layout for four teams, so the reference is always to a filled
// entry.
const seasonlayout &seasonlayoutfor(int32_t numteams) {
  if (numteams < 4 || numteams > 27) numteams = 4;
  return seasonlayouts[size_t(numteams)];
}

// The pointer leads to seven ids in constant storage, 255 after the division's last team. The
// caller must not free it.
const uint8_t *seasondivisionids(int32_t numteams, int32_t division) {
  if (numteams < 4 || numteams > 27) numteams = 4;
  if (division < 0 || division > 5) division = 0;
  return seasonids[size_t(numteams)][size_t(division)].data();
}

// Builds a new record over the tables of file 1, creates the league's file from it, then writes
// schedule or series and the record into that file. Returns the new file's number, or -1. The flag
// picks the earlier date limit in a season and the knockout start in a tournament.
int32_t createleague(const char *name, int32_t kind, int32_t numteams, int32_t startchoice, int32_t serieslength,
                     const uint8_t *rules, int32_t flag) {
  if (!leagueassert(name != nullptr, "name", __LINE__)) return -1;
  if (!leagueassert((numteams > 3) && (numteams < 28), "(numteams > 3) && (numteams < 28)", __LINE__)) return -1;
  if (!leagueassert(rules != nullptr, "rules", __LINE__)) return -1;
  if (kind != lk_season && kind != lk_playoffs && kind != lk_tournament) return -1;

  // The common file's tables are the starting point.
  if (DBselectuser(nullptr, 1) != DB_OK) return -1;
  DBunloadleague();
  if (DBloadleague() != DB_OK) return -1;
  uint8_t *fresh = static_cast<uint8_t *>(reservegamemem("league struct", leaguestructsize, defaultmemtype));
  if (fresh == nullptr) return -1;
  memset(fresh, 0, leaguestructsize);
  // The old record is released only once the new block has been obtained, so a failed reservation
  // leaves the tables as loaded. From here the block belongs to leaguetables, and the name setters
  // below write into it.
  if (leaguetables.league != nullptr) purgememadr(leaguetables.league);
  leaguetables.league = fresh;
  uint8_t *l = fresh;

  // Fills the options word and the setup word in one go, so rules must point to at least eight
  // bytes.
  memcpy(l + lg_options, rules, 8);
  // Two random draws are joined into one larger number, and the remainder brings it into
  // 0-16764923.
  put32le(l + lg_number, uint32_t(uint32_t(crand()) << 15 | uint32_t(crand())) % 16764924u);
  l[lg_byte21] = l[lg_byte25] = l[lg_byte26] = 255;
  l[lg_round] = l[lg_round2] = 0;
  // Sets the flag word outright, so it has to come before the setup functions, which add bits to
  // it: a season goes from 0x104 to 0x124, a playoff league from 0x105 to 0x115.
  put16le(l + lg_flags, uint16_t((kind & lf_kindmask) | lf_created8));
  put16le(l + lg_serieslength, uint16_t(serieslength));
  l[lg_teamcount] = uint8_t(numteams);
  // All slots are marked empty before the setup functions fill theirs; done later, this would wipe
  // the pairings.
  memset(l + lg_bracket, 255, lg_bracketslots);
  leaguesetname(name);
  if (kind == lk_season) {
    put16le(l + lg_flags, uint16_t(get16le(l + lg_flags) | lf_created5));
    l[lg_startchoice] = uint8_t(startchoice);
    // Leagues below 8 teams and a start choice of -1 get 65535, the highest date the field can
    // hold. The start choice itself is stored as a byte, so -1 is kept as 255.
    uint16_t limit = numteams < 8 || startchoice == -1 ? 65535 : flag != 0 ? day_jan24_1999 : day_mar05_1999;
    put16le(l + lg_datelimit, limit);
  }
  if (kind == lk_season) seasonsetup(l, numteams);
  if (kind == lk_playoffs) playoffsetup(l);
  if (kind == lk_tournament) tournamentsetup(l, flag);

  int32_t number = -1;
  // Number 1 is the common file chosen above, so a league must receive 2 or more. The new file is
  // then selected, because the chunk writes that follow name no file.
  if (DBnewleaguefile(name, &number, l) != DB_OK || number < 2) return -1;
  if (DBselectuser(nullptr, number) != DB_OK) return -1;

  // Collects the results of the writes: a failure does not stop the later ones, but makes the
  // function return -1 at the end.
  int32_t result = DB_OK;
  std::vector<uint8_t> games(size_t(schedulegamecount) * scheduleentrysize);
  if (kind == lk_season) {
    void *stock = loadgamefileq(49, defaultmemtype);
    int32_t stockbytes = stock != nullptr ? getmemsize(stock) : 0;
    // The number of stock games follows from the size of the loaded block. If it could not be
    // loaded, the schedule maker is called with null and 0 entries.
    int32_t count = leagueseasonschedule(static_cast<uint8_t *>(stock), stockbytes / scheduleentrysize, games.data(),
                                         schedulegamecount);
    if (stock != nullptr) purgememadr(stock);
    if (count < 0) count = 0;
    result |= writeentries(DBK_schedule, games.data(), count);
  } else if (kind == lk_tournament && flag == 0) {
    int32_t count = leagueroundrobin(games.data(), schedulegamecount);
    result |= writeentries(DBK_schedule, games.data(), count);
  }
  // Playoff leagues and seeded tournaments have no regular schedule; they get series games
  // instead. A tournament that starts with its groups gets only the round robin here.
  if (kind == lk_playoffs || (kind == lk_tournament && flag != 0)) {
    std::vector<uint8_t> series(size_t(seriesgamecount) * scheduleentrysize);
    // The tables loaded are the common file's: a seeded tournament has no
    // schedule of its own to start after.
    if (kind == lk_tournament)
      leaguetournamentgames(series.data(), nullptr, 0);
    else
      leagueplayoffgames(series.data());
    result |= writeentries(DBK_series, series.data(), seriesgamecount);
  }
  result |= DBputchunk(DBK_league, l, leaguestructsize, 1);
  // The tables in memory still come from the common file, apart from the record, so they are
  // dropped and read again from the new file. After this l is stale, and the code goes through
  // leaguetables.league.
  DBunloadleague();
  if (DBloadleague() != DB_OK || leaguetables.league == nullptr) return -1;
  // The record was built from zeros and has no user names yet. This gives all 30 entries the
  // default name, not just those with a team, and the record is written a second time to keep it.
  for (int32_t p = 0; p < lg_listsize; p++) leagueclearhuman(p);
  result |= DBputchunk(DBK_league, leaguetables.league, leaguestructsize, 1);
  return result == DB_OK ? number : -1;
}

namespace {

// The current chunk of a key appended to file n; 2 when there is none.
int32_t appendcurrent(int32_t n, int32_t key) {
  // The source is whichever file is current, while the target is given by number, so a chunk can
  // be copied without changing the selection. The block read belongs to this function and is freed
  // after the append.
  int32_t size = 0, count = 0;
  void *block = DBgetchunk(key, &size, &count);
  if (block == nullptr) return DB_ERROR;
  int32_t result = DBappendchunk(n, key, block, count, int32_t(DBrecordsizes[size_t(key)]), size);
  DBfree(&block);
  return result;
}

// A table of memory appended to file n, or zero records when it is not loaded.
int32_t appendtable(int32_t n, int32_t key, const void *table, int32_t count) {
  int32_t recordsize = int32_t(DBrecordsizes[size_t(key)]);
  // The vector is declared outside the condition because table may point into it until the append
  // is done.
  std::vector<uint8_t> zero;
  if (table == nullptr) {
    zero.assign(size_t(count) * size_t(recordsize), 0);
    table = zero.data();
  }
  return DBappendchunk(n, key, count > 0 ? table : nullptr, count, recordsize, count * recordsize);
}

}  // namespace

// Saves the loaded league as a new file in its starting state and returns that file's number, or
// -1. The reset is made in the loaded tables themselves, not in a copy, so the league in memory is
// reset as well.
int32_t saveleague(int32_t seed) {
  (void)seed;
  DBleaguetables &t = leaguetables;
  if (!db.open || t.league == nullptr || t.teams == nullptr) return -1;
  uint8_t *l = t.league;

  // The league starts again: no round, bracket or wins, no users, no current
  // game, no results in the schedule, no playoff games.
  l[lg_round] = l[lg_round2] = 0;
  memset(l + lg_bracket, 255, lg_bracketslots);
  memset(l + lg_wins, 0, lg_bracketslots);
  memset(l + lg_cleared, 0, 160);
  // Clears flags, user names, texts and controller bytes of all 30 entries; the names become empty
  // here, not the default text that leagueclearhuman sets.
  memset(l + lg_entries, 0, size_t(lg_listsize) * te_size);
  l[lg_home] = l[lg_away] = 0;
  // Only the three value bits of each roster slot are cleared; the remaining bits, and with them
  // the roster, are kept.
  for (int32_t team = 0; team < DBteamcount; team++)
    for (int32_t s = 0; s < DBteamslots; s++)
      t.teams[team].setslot(s, t.teams[team].slot(s) & ~(7u << sw_valueshift));
  // The pairings stay and only the scores go back to 255, the mark by which leagueheadtohead
  // passes over unplayed games.
  for (int32_t i = 0; t.schedule != nullptr && i < t.schedulecount; i++) {
    uint8_t *e = t.schedule + scheduleentrysize * i;
    e[se_homegoals] = e[se_awaygoals] = 255;
    e[se_fresh] = 0;
  }
  for (int32_t i = 0; t.series != nullptr && i < t.seriescount; i++) emptyentry(t.series + scheduleentrysize * i);

  char name[lg_namesize + 1], newname[32];
  leaguename(name, sizeof name);
  // The raised number goes into the file's name only; the name inside the record stays as it was.
  leaguenewname(newname, sizeof newname, name);
  int32_t n = 0;
  if (DBcreateuser(newname, &n) != DB_OK) return -1;
  int32_t result = DBappendchunk(n, DBK_league, l, 1, leaguestructsize, leaguestructsize);
  result |= appendcurrent(n, DBK_extplayers);
  result |= appendcurrent(n, DBK_extairecords);
  result |= appendcurrent(n, DBK_extplayerdetails);
  // Career statistics for every player id, the ids past the current chunk zero.
  std::vector<uint8_t> career(size_t(DBplayercount) * 76, 0);
  int32_t size = 0, count = 0;
  // Reads over the zeroed buffer, so players missing from a shorter chunk have an empty career.
  // The career figures are carried over, whereas the season statistics further down are written as
  // zeros.
  DBreadchunk(DBK_careerstats, &size, &count, career.data(), int32_t(career.size()));
  result |= DBappendchunk(n, DBK_careerstats, career.data(), DBplayercount, 76, int32_t(career.size()));
  int32_t teams = std::clamp<int32_t>(DBrecordcount(DBK_teams), 0, DBteamcount);
  result |= DBappendchunk(n, DBK_teams, t.teams, teams, 256, teams * 256);
  result |= appendtable(n, DBK_slotblocks, t.slotblocks, 2);
  // Passing null makes appendtable write zero records: team, player and status tables start empty
  // but at full length.
  result |= appendtable(n, DBK_teamstats, nullptr, DBteamcount);
  result |= appendtable(n, DBK_stats, nullptr, DBplayercount);
  result |= appendtable(n, DBK_playerstatus, nullptr, 1);
  result |= appendtable(n, DBK_leaguetable, t.leaguetable, leaguetablesize / 16);
  if (t.schedule != nullptr) result |= appendtable(n, DBK_schedule, t.schedule, t.schedulecount);
  if (t.series != nullptr) result |= appendtable(n, DBK_series, t.series, t.seriescount);
  // Both result chunks are created with no records in them; 649 is the size of one stored game.
  result |= DBappendchunk(n, DBK_results1, nullptr, 0, 649, 0);
  result |= DBappendchunk(n, DBK_results2, nullptr, 0, 649, 0);
  return result == DB_OK ? n : -1;
}

void leaguenewname(char *out, size_t size, const char *name) {
  if (out == nullptr || size == 0) return;
  if (name == nullptr) name = "";
  // A last word of digits is the number: it is replaced by the next one.
  const char *blank = strrchr(name, ' ');
  size_t keep = strlen(name);
  int32_t number = 2;
  if (blank != nullptr && blank[1] != 0) {
    bool digits = true;
    for (const char *c = blank + 1; *c != 0; c++) digits = digits && isdigit(static_cast<unsigned char>(*c));
    // Up to eight digits are taken as a number, so adding 1 cannot overflow: 99999999 becomes
    // 100000000. A longer run of digits counts as part of the name and gets " 2" behind it. "Cup
    // 2" becomes "Cup 3", and plain "Cup" becomes "Cup 2".
    if (digits && strlen(blank + 1) < 9) {
      number = atoi(blank + 1) + 1;
      keep = size_t(blank - name);
    }
  }
  char suffix[16];
  snprintf(suffix, sizeof suffix, " %d", static_cast<int>(number));
  // When space is short the name is cut, not the number. With a 32-byte buffer and the suffix "
  // 10", 31 - 3 = 28 characters of the name remain.
  size_t room = size - 1 > strlen(suffix) ? size - 1 - strlen(suffix) : 0;
  if (keep > room) keep = room;
  memcpy(out, name, keep);
  snprintf(out + keep, size - keep, "%s", suffix);
}
