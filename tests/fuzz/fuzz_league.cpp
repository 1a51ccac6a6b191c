// Fuzz target: the league model over an arbitrary league record and game
// list.  The input is the 8,457-byte league record followed by 8-byte game
// entries, used both as the league's schedule and as the stock schedule.
// Whatever the record holds (team counts, ids, positions, division sizes),
// every reader stays inside its tables, the bracket and the built game lists
// name only positions of the league, the match data names two teams and
// leaves the current game as it was, and nothing is left allocated.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/gamebuild.h"
#include "data/dbleague.h"
#include "data/dbstats.h"
#include "data/league.h"
#include "data/leaguecreate.h"
#include "data/schedule.h"
#include "fuzzmain.h"
#include "leaguewriter.h"
#include "mem.h"

namespace {

std::vector<rosterstatrecord> teamstats(51);

void checkgames(const std::vector<uint8_t> &games, int32_t count) {
  // A damaged record's checked positions fall back to 0.
  int32_t teams = std::max(leagueteamcount(), 1);
  for (int32_t i = 0; i < count; i++) {
    const uint8_t *e = games.data() + 8 * i;
    if (e[se_home] == 255) continue;
    fuzzcheck(e[se_home] < teams && e[se_away] < teams);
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
  return {seed};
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
