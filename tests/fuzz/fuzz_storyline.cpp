// Fuzz target: the storylines and stat lines over arbitrary match data.  The
// input's bytes become the match statistics area, both rosters, the glean
// area and the penalty list; the storyline buffer is set up and evaluated,
// every record area is chosen from, and every stat line and fact recorder
// runs with values from the input, so that no value they read indexes past
// the data or the 50-character cells.
#include <cstring>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/presflow.h"
#include "engine/rules.h"
#include "events/announcer.h"
#include "events/gsndlib.h"
#include "events/statline.h"
#include "events/statlines.h"
#include "events/storyline.h"
#include "fuzzmain.h"
#include "mem.h"

namespace {
int32_t quietcall(const int32_t *) { return 0; }
void quietclear() {}
int32_t quietupdate() { return 0; }
}  // namespace

void fuzzsetup() {
  initmem(4 << 20);
  // The announcer's calls go nowhere.
  gsndlib.SPCH_AddEvent = quietcall;
  gsndlib.SPCH_ClearEvents = quietclear;
  gsndlib.SPCH_Update = quietupdate;
}

std::vector<fuzzbytes> fuzzseeds() { return {fuzzbytes(64, 0), fuzzbytes(512, 0xff)}; }

namespace {

// Fills size bytes at offset of the game data from the input, cyclically.
void fill(int32_t offset, int32_t size, const uint8_t *data, size_t n, size_t from) {
  for (int32_t k = 0; k < size; k++) gamedata[size_t(offset + k)] = data[(from + size_t(k)) % n];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 8 || size > (1 << 16)) return 0;
  fill(gd_stats, gd_statssize, data, size, 0);
  fill(gd_glean, 7120, data, size, 3);
  for (int32_t side = 0; side < 2; side++)
    fill(teamblock(side) + team_rosters, 20 * rosterentrysize, data, size, size_t(side) * 7);
  for (int32_t k = 0; k < 51; k++) mstate.reserve[size_t(reserve_penalty.offset + 41 + k)] = data[(size_t(k) + 5) % size];
  mstate.period = int16_t(data[1] % 5 == 4 ? 255 : data[1] % 5);
  teams[0].goals = int16_t(data[2] % 12);
  teams[1].goals = int16_t(data[3] % 12);

  statisinit();
  auto v = [&](size_t k) { return int32_t(int8_t(data[k % size])); };
  int32_t list[10];
  for (int32_t n = 0; n < 10; n++) list[n] = v(size_t(n) + 20);
  statisevaluate(v(4) & 3, list, v(5));
  for (int32_t a : {sa_goalierecord, sa_skaterrecord, sa_team}) {
    for (int32_t s = -1; s < 40; s++) {
      fuzzcheck(storyrecordchoice(a, s) < 40);
      storylineused();
    }
  }
  for (int32_t s = -1; s < 41; s++) fuzzcheck(storymatchchoice(s) <= 96);
  // The line-up with skaters of the input's slots on the ice, and the
  // storyline lines of whatever was chosen.
  for (int32_t i = 0; i < playercount; i++) {
    actors[size_t(i)].active = 1;
    actors[size_t(i)].position = int16_t(v(size_t(i) + 40) % 8 - 1);
    actors[size_t(i)].rosterslot = uint8_t(v(size_t(i) + 52));
  }
  present.featured = int8_t(v(7));
  int32_t figures[10];
  int32_t count = storylinelineup(figures, 10);
  fuzzcheck(count >= 0 && count <= 10);
  for (int32_t k = 0; k < count; k++) fuzzcheck(figures[k] >= 0 && figures[k] < 40);
  for (int32_t s = -1; s < 41; s++) {
    statlineshow(s);
    storylineshow(s);
    fuzzcheck(std::strlen(statlinetext.subheading) < statcellsize);
  }
  storylinestatline(0);
  for (int32_t c = 52; c < 256; c++) statlinecondition(v(size_t(c)), v(size_t(c) + 1), c);
  // The announcer's calls on the same data.
  for (size_t k = 0; k + 4 < size && k < 120; k += 4) {
    setgoalcredit(0, v(k)), setgoalcredit(1, v(k + 1)), setgoalcredit(2, v(k + 2));
    announcegoal();
    announceinfraction(v(k), v(k + 1), v(k + 2), v(k + 3));
    announceplayer(v(k) % 4, v(k + 1));
    announceshooter(v(k), v(k + 1), v(k + 2));
  }
  for (int32_t n = 0; n < 12; n++) {
    statisevaluate(v(size_t(n) + 6) & 3, list, v(size_t(n) + 30));
    int32_t answer = storylinepick();
    fuzzcheck(answer == -1 || answer == 255 || (answer >= 0 && answer < 40));
    storylineused();
    if (n == 6) storylineperiodreset();
  }
  for (size_t k = 0; k + 6 < size && k < 600; k += 6) {
    statlineplayer(v(k), v(k + 1), v(k + 2));
    statlinegoal(v(k) * 7, v(k + 1), v(k + 2), v(k + 3), v(k + 4), v(k + 5), v(k) & 1);
    notegoalfact(v(k + 1), v(k + 2), v(k + 3) & 1, v(k + 4) & 1);
    notefightfact(v(k), v(k + 1), v(k + 2), v(k + 3));
    notegoaliechange(v(k + 2), v(k + 3), v(k + 4));
    char date[24];
    daynumberdate(v(k) * 977 + v(k + 1) * 31, date, sizeof date);
    fuzzcheck(std::strlen(date) < sizeof date);
  }
  statlinepenaltyreset();
  for (int32_t n = 0; n < 12; n++) {
    int32_t figure = statlinepenalty();
    fuzzcheck(figure >= -1 && figure < 40);
  }
  for (auto &cell : statlinetext.cells) fuzzcheck(std::strlen(cell) < statcellsize);
  fuzzcheck(std::strlen(statlinetext.title) < stattitlesize);
  statisfree();
  return 0;
}
