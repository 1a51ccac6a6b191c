// Fuzz target: the league model over an arbitrary league record and game
// list.  The input is the 8,457-byte league record followed by 8-byte game
// entries, used both as the league's schedule and as the stock schedule; the
// same tail read as 649-byte records is the stored game results of the
// season compile, whose statistics, players, attributes and team records are
// drawn from the input too.  Whatever the record holds (team counts, ids,
// positions, division sizes), every reader stays inside its tables, the
// bracket and the built game lists name only positions of the league, the
// match data names two teams and leaves the current game as it was, the glean
// area keeps its zero tail and its made-up games apart, and nothing is left
// allocated.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/gamebuild.h"
#include "data/gleanstats.h"
#include "data/dbleague.h"
#include "data/dbstats.h"
#include "data/league.h"
#include "data/leaguecreate.h"
#include "data/schedule.h"
#include "fuzzmain.h"
#include "leaguewriter.h"
#include "resultwriter.h"
#include "mem.h"

namespace {

std::vector<rosterstatrecord> teamstats(51);
std::vector<statrecord> stats(1503);
std::vector<careerrecord> career(1503);
std::vector<playerrecord> players(1503);
std::vector<airecord> airecs(1503);
std::vector<teamrecord> teamrecords(51);

// Fills a table's bytes from the input, cyclically from an offset.
template <typename T>
void fill(std::vector<T> &table, const uint8_t *data, size_t size, size_t from) {
  uint8_t *b = reinterpret_cast<uint8_t *>(table.data());
  size_t bytes = table.size() * sizeof(T);
  for (size_t k = 0; k < bytes; k++) b[k] = data[(from + k * 7) % size];
}

void checkgames(const std::vector<uint8_t> &games, int32_t count) {
  // A damaged record's checked positions fall back to 0.
  int32_t teams = std::max(leagueteamcount(), 1);
  for (int32_t i = 0; i < count; i++) {
    const uint8_t *e = games.data() + 8 * i;
    // A knock-out game whose earlier game is not played has an undecided side.
    if (e[se_home] == 255 && e[se_away] == 255) continue;
    fuzzcheck((e[se_home] < teams || e[se_home] == 255) && (e[se_away] < teams || e[se_away] == 255));
  }
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(8 << 20);
}

std::vector<fuzzbytes> fuzzseeds() {
  leaguedesc d;
  d.teams = {3, 4, 5, 6, 7, 8, 9, 10};
  d.conferences = 2;
  d.divisions = 2;
  d.divisionteams = {{0, 1, 2, 3}, {}, {}, {4, 5, 6, 7}};
  d.serieslength = 5;
  d.round = 1;
  for (int s = 16; s < 24; s++) d.bracket[size_t(s)] = uint8_t(s - 16);
  std::vector<uint8_t> seed = leaguebytes(d);
  std::vector<uint8_t> games = schedulebytes({{3, 4, 2, 1, 36100, 0, 0}, {5, 6, 255, 255, 36102, 255, 0}});
  seed.insert(seed.end(), games.begin(), games.end());
  // Stored games between the league's teams: ids of the first players, goals.
  std::vector<gameresultdesc> results(3);
  for (size_t g = 0; g < results.size(); g++) {
    results[g].home = uint8_t(3 + g), results[g].away = uint8_t(4 + g), results[g].date = uint16_t(36100 + g);
    results[g].teamlines[0] = teamlinegoals(1, uint8_t(g), 0);
    for (int l = 0; l < 20; l++) results[g].ids[0][size_t(l)] = uint16_t(l), results[g].ids[1][size_t(l)] = uint16_t(20 + l);
    results[g].skaters[0][0].goals = uint8_t(g + 1);
  }
  std::vector<uint8_t> withresults = seed;
  std::vector<uint8_t> list = gameresultlist(results);
  withresults.insert(withresults.end(), list.begin(), list.end());
  return {seed, withresults};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 8457 || size > 8457 + 8 * 1200) return 0;
  int32_t blocks = blocksinuse();
  std::vector<uint8_t> record(data, data + 8457);
  std::vector<uint8_t> schedule(data + 8457, data + size);
  int32_t count = int32_t(schedule.size() / 8);
  leaguetables.league = record.data();
  leaguetables.schedule = schedule.data();
  leaguetables.schedulecount = count;
  for (size_t i = 0; i < teamstats.size(); i++)
    for (size_t b = 0; b < sizeof(rosterstatrecord); b++) teamstats[i].b[b] = data[(i * 56 + b) % 8457];
  CurrentRosterStat = teamstats.data();
  CurrentRosterStatCount = 51;
  setcrand(get32le(data + 8));

  int32_t teams = leagueteamcount();
  fuzzcheck(teams >= 0 && teams <= 27);
  for (int32_t id = 0; id < 60; id++) {
    int32_t p = leagueteamslot(id);
    fuzzcheck(p >= -1 && p < teams);
  }
  std::vector<int32_t> positions;
  for (int32_t p = 0; p < teams; p++) {
    fuzzcheck(leagueteamid(p) >= 0 && leagueteamid(p) < 51);
    fuzzcheck(teamdivision(p) == 0 || teamdivision(p) == 1);
    leaguenextteam(p, false);
    leagueprevteam(p, true);
    leagueclinched(p);
    positions.push_back(p);
  }
  leaguestandings(positions.data(), int32_t(positions.size()), (data[0] & 1) != 0);
  for (int32_t c = 0; c < 2; c++) {
    int32_t n = leagueconferencesize(c);
    for (int32_t k = 0; k <= n; k++) {
      int32_t p = leagueconferenceteam(c, k);
      fuzzcheck(p >= -1 && p < 30);
    }
    for (int32_t j = 0; j < 3; j++) leaguedivisionof(c, j);
  }
  char text[80];
  // A field filled to its end without a terminator gives all of its bytes.
  leaguename(text, sizeof text);
  fuzzcheck(strlen(text) <= size_t(lg_namesize));
  leagueusername(data[1] % 30, text, sizeof text);
  fuzzcheck(strlen(text) <= size_t(te_usernamesize));

  int32_t next = -1, last = -1;
  leaguenextgame(schedule.data(), count, get16le(data + 8005), &next, &last);
  fuzzcheck(next >= -1 && next < count && last >= -1 && last < count);

  std::vector<uint8_t> games(8 * 1107, 0);
  leagueadvance();
  int32_t written = leagueplayoffgames(games.data());
  fuzzcheck(written >= 0 && written <= 105);
  checkgames(games, 105);
  written = leagueroundrobin(games.data(), 1107);
  checkgames(games, written);
  written = leagueseasonschedule(schedule.data(), count, games.data(), 1107);
  if (written > 0) checkgames(games, written);
  leagueseedbracket();
  for (int32_t s = 0; s < 32; s++) fuzzcheck(leaguebracket(s) == 255 || leaguebracket(s) < std::max(teams, 1));

  // The match data of the league's current game and of the first entry.
  int32_t savedmode = config.currentmode;
  config.currentmode = 4 + data[2] % 5;
  std::vector<uint8_t> block(3203, 0);
  std::vector<uint8_t> current(record.begin() + 8001, record.begin() + 8007);
  DBbuildgamedata(block.data());
  fuzzcheck(block[59] < 51 && block[60] < 51);
  if (count > 0) {
    DBbuildgamefor(schedule.data(), block.data());
    fuzzcheck(std::equal(current.begin(), current.end(), record.begin() + 8001));
  }
  config.currentmode = savedmode;

  // The season compile of that match, its lines taken from the input.
  std::vector<uint8_t> full(gamedatasize, 0);
  memcpy(full.data(), block.data(), block.size());
  for (int32_t side = 0; side < 2; side++)
    for (int32_t k = 0; k < 20 * 68; k++)
      full[size_t(teamblock(side) + team_rosters + k)] = data[(size_t(side) * 1360 + size_t(k) * 3) % size];
  full[gd_gamekind] = uint8_t(data[3] % 10);
  full[gd_modebyte] = data[4];
  fill(stats, data, size, 11);
  fill(career, data, size, 13);
  fill(players, data, size, 17);
  fill(airecs, data, size, 19);
  fill(teamrecords, data, size, 23);
  leaguetables.players = players.data();
  leaguetables.playercount = 1 + data[5] * 6;
  leaguetables.airecs = airecs.data();
  leaguetables.aicount = 1503 - data[6];
  leaguetables.teams = teamrecords.data();
  gleaninputs in;
  in.stats = stats.data();
  in.statcount = data[7] * 6;
  in.career = career.data();
  in.careercount = 1503 - data[9];
  in.teamstats = teamstats.data();
  in.teamstatcount = data[10] % 52;
  in.results = schedule.data();
  in.resultcount = int32_t(schedule.size() / 649);
  gleancompile(full.data(), in);
  const uint8_t *area = full.data() + gd_glean;
  fuzzcheck(std::all_of(area + gl_tail, area + gl_size, [](uint8_t b) { return b == 0; }));
  if (full[gd_gamekind] < 4 || full[gd_gamekind] > 8) {
    // Made-up games: distinct clubs, none of them today's teams.
    std::vector<int32_t> used = {full[gd_homeid], full[gd_awayid]};
    for (int32_t n = 0; n < gl_othergamecount; n++) {
      const uint8_t *o = area + gl_othergames + gl_othergamesize * n;
      if (std::all_of(o, o + gl_othergamesize, [](uint8_t b) { return b == 0; })) break;
      for (int32_t t : {o[go_home], o[go_away]}) {
        fuzzcheck(t < 27 && std::find(used.begin(), used.end(), t) == used.end());
        used.push_back(t);
      }
    }
  }
  leaguetables.players = nullptr;
  leaguetables.playercount = 0;
  leaguetables.airecs = nullptr;
  leaguetables.aicount = 0;
  leaguetables.teams = nullptr;

  char name[70];
  memcpy(text, record.data() + 8069, 60);
  text[60] = 0;
  leaguenewname(name, sizeof name, text);

  leaguetables.league = nullptr;
  leaguetables.schedule = nullptr;
  leaguetables.schedulecount = 0;
  CurrentRosterStat = nullptr;
  CurrentRosterStatCount = 0;
  fuzzcheck(blocksinuse() == blocks);
  return 0;
}
