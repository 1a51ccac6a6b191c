// Schedule and playoff series.
#include "data/schedule.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "data/crand.h"
#include "debug.h"

namespace {

uint16_t entrydate(const uint8_t *e) { return get16le(e + se_date); }

// Sorts entries by date, keeping the order of entries of one date.
void sortbydate(uint8_t *games, int32_t count) {
  // Entries are raw bytes, so they are copied into arrays that the standard sort can move, then
  // copied back. A negative count gives an empty list and leaves the games alone.
  std::vector<std::array<uint8_t, scheduleentrysize>> all(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; i++) memcpy(all[size_t(i)].data(), games + scheduleentrysize * i, scheduleentrysize);
  std::stable_sort(all.begin(), all.end(),
                   [](const auto &a, const auto &b) { return get16le(a.data() + se_date) < get16le(b.data() + se_date); });
  for (int32_t i = 0; i < count; i++) memcpy(games + scheduleentrysize * i, all[size_t(i)].data(), scheduleentrysize);
}

// Seeds one group of positions into `slots` bracket slots from `first`:
// division leaders first (in standings order), then the rest.
void seedgroup(const std::vector<std::vector<int32_t>> &divisions, int32_t first, int32_t slots) {
  std::vector<int32_t> leaders, all;
  // Each division is taken by value because leaguestandings reorders the list in place; the
  // caller's lists keep their order.
  for (std::vector<int32_t> d : divisions) {
    if (d.empty()) continue;
    leaguestandings(d.data(), int32_t(d.size()), false);
    leaders.push_back(d[0]);
    all.insert(all.end(), d.begin(), d.end());
  }
  leaguestandings(leaders.data(), int32_t(leaders.size()), false);
  leaguestandings(all.data(), int32_t(all.size()), false);
  // Leaders come first even when a runner-up stands higher overall. With divisions {1,2} and
  // {3,4}, leaders 3 then 1, and overall standings 3,4,1,2, the order becomes 3,1,4,2.
  std::vector<int32_t> order = leaders;
  for (int32_t p : all)
    if (std::find(leaders.begin(), leaders.end(), p) == leaders.end()) order.push_back(p);
  // With fewer teams than slots, the remaining slots keep the 255 that leagueseedbracket() wrote.
  for (int32_t k = 0; k < slots && k < int32_t(order.size()); k++) leaguesetbracket(first + k, order[size_t(k)]);
}

// A division without teams gives an empty list, which seedgroup() and leagueroundrobin() skip.
std::vector<int32_t> divisionpositions(int32_t division) {
  std::vector<int32_t> d;
  int32_t size = leaguedivisionsize(division);
  for (int32_t k = 0; k < size; k++) d.push_back(leaguedivisionteam(division, k));
  return d;
}

}  // namespace

void emptyentry(uint8_t *entry) {
  memset(entry, 255, 6);
  entry[se_fresh] = 255;
  entry[se_reserved] = 0;
}

void setentry(uint8_t *entry, int32_t home, int32_t away, uint16_t date) {
  // Clearing first wipes any result the entry held, so a game written again counts as unplayed
  // until goals are stored.
  emptyentry(entry);
  entry[se_home] = uint8_t(home);
  entry[se_away] = uint8_t(away);
  put16le(entry + se_date, date);
}

// The away team is the answer unless the home goals are strictly higher, so this means something
// only for a played game; ask entryplayed() first.
int32_t entrywinner(const uint8_t *entry) {
  return entry[se_homegoals] > entry[se_awaygoals] ? entry[se_home] : entry[se_away];
}

bool entryplayed(const uint8_t *entry) { return entry[se_homegoals] != 255 && entry[se_awaygoals] != 255; }

// The integer division gives the majority for odd lengths: 7 needs 4 wins, 5 needs 3, and 1 needs
// 1.
int32_t serieswinsneeded() { return leagueshort(lg_serieslength) / 2 + 1; }

// The game index i counts from 0. A series of 7 has the higher seed at home in games 0, 1, 4 and
// 6; a series of 5 in 0, 1 and 4; a series of 3 in 0 and 2.
bool seriesathigherseed(int32_t length, int32_t i) {
  if (length >= 5 && (i == 2 || i == 3 || i == 5)) return false;
  if (length == 3 && i == 1) return false;
  return true;
}

uint16_t roundstartdate(int32_t round) {
  int32_t length = leagueshort(lg_serieslength);
  // Games are two days apart, so the last game of a series falls 2 * length - 2 days after its
  // start and the next round opens four days later. With length 7, rounds start 16 days apart and
  // the last game is on day 12.
  return uint16_t(day_apr22_1999 + round * (2 * length + 2));
}

void leagueseedbracket() {
  uint8_t *l = leaguerecord();
  if (l == nullptr) return;
  int32_t teams = leagueteamcount();
  int32_t conferences = std::max(leagueconferencecount(), 1);
  int32_t perconference = leaguedivisionsperconference();
  // Slots a conference fills, its first slot in each conference, the round.
  int32_t round, slots, first[2];
  // Smaller leagues enter the bracket at a later round, and the first slots must match that
  // round's place in the bracket. Up to 7 teams fill 4 slots from 24; 8 or 9 teams fill 2 per
  // conference from 24 and 26; 10 to 19 fill 4 each from 16 and 20; 20 or more fill 8 each from 0
  // and 8.
  if (teams <= 7) {
    round = 2, slots = 4, first[0] = first[1] = 24;
  } else if (teams <= 9) {
    round = 2, slots = 2, first[0] = 24, first[1] = 26;
  } else if (teams <= 19) {
    round = 1, slots = 4, first[0] = 16, first[1] = 20;
  } else {
    round = 0, slots = 8, first[0] = 0, first[1] = 8;
  }
  // 255 marks an empty slot, which the readers of the bracket skip. Clearing both arrays keeps
  // teams and wins of an earlier playoff out of the new one.
  memset(l + lg_bracket, 255, lg_bracketslots);
  memset(l + lg_wins, 0, lg_bracketslots);
  if (teams <= 7) {
    // The four best of the whole league, every division taking part.
    std::vector<std::vector<int32_t>> all;
    for (int32_t d = 0; d < lg_maxdivisions; d++) all.push_back(divisionpositions(d));
    seedgroup(all, first[0], slots);
  } else {
    for (int32_t c = 0; c < conferences && c < 2; c++) {
      std::vector<std::vector<int32_t>> divisions;
      for (int32_t j = 0; j < perconference; j++) divisions.push_back(divisionpositions(leaguedivisionof(c, j)));
      seedgroup(divisions, first[c], slots);
    }
  }
  l[lg_round] = uint8_t(round);
  l[lg_round2] = uint8_t(round);
}

int32_t leagueadvance() {
  int32_t round = leagueround();
  // The range check also protects the reads of roundfirstslot[round + 1] below.
  if (round < 0 || round > 3) return 0;
  int32_t need = serieswinsneeded();
  int32_t next = roundfirstslot[round + 1];
  int32_t copied = 0;
  for (int32_t slot = roundfirstslot[round]; slot < roundfirstslot[round + 1]; slot++) {
    if (leaguebracket(slot) == 255 || leaguewins(slot) != need) continue;
    // Winners are packed from the next round's first slot. The winner of the second series lands
    // in the second slot only if the first series is decided too, so advance when the round is
    // complete. The round number itself is left to the caller.
    leaguesetbracket(next + copied, leaguebracket(slot));
    copied++;
  }
  return copied;
}

int32_t leagueplayoffgames(uint8_t *games) {
  if (games == nullptr) return 0;
  if (leaguekind() == lk_tournament)
    return leaguetournamentgames(games, leaguetables.schedule, leaguetables.schedule != nullptr ? leaguetables.schedulecount : 0);
  // All entries are emptied before the round is checked, so a round out of range leaves an empty
  // list rather than the games of the round before.
  for (int32_t i = 0; i < seriesgamecount; i++) emptyentry(games + scheduleentrysize * i);
  int32_t round = leagueround();
  if (round < 0 || round > 3) return 0;
  int32_t length = leagueshort(lg_serieslength);
  uint16_t start = roundstartdate(round);
  int32_t written = 0;
  // Slots are taken in pairs, the higher seed in the even one. A pair with an empty slot gives no
  // games and leaves no gap in the list.
  for (int32_t slot = roundfirstslot[round]; slot + 1 < roundfirstslot[round + 1]; slot += 2) {
    int32_t high = leaguebracket(slot), low = leaguebracket(slot + 1);
    if (high == 255 || low == 255) continue;
    high = checkedposition(high, "leagueplayoffgames");
    low = checkedposition(low, "leagueplayoffgames");
    for (int32_t i = 0; i < length && written < seriesgamecount; i++) {
      bool athigh = seriesathigherseed(length, i);
      // Every series of a round uses the same dates: game i is played on start + 2 * i. The full
      // length is written out, without regard to a series that may be decided early.
      setentry(games + scheduleentrysize * written, athigh ? high : low, athigh ? low : high, uint16_t(start + 2 * i));
      written++;
    }
  }
  return written;
}

int32_t leaguetournamentgames(uint8_t *games, const uint8_t *schedule, int32_t schedulecount) {
  if (games == nullptr) return 0;
  constexpr int32_t built = 8;
  std::array<std::array<uint8_t, scheduleentrysize>, built> old;
  // The list is read before it is cleared, because results already played are carried over by
  // place(). The buffer must therefore hold an earlier list or emptied entries on entry, with room
  // for seriesgamecount entries.
  for (int32_t i = 0; i < built; i++) memcpy(old[size_t(i)].data(), games + scheduleentrysize * i, scheduleentrysize);
  for (int32_t i = 0; i < seriesgamecount; i++) emptyentry(games + scheduleentrysize * i);

  // The knock-out games follow the last game of the round robin; a game of
  // one position against itself is no game (a zero-filled schedule).
  uint16_t start = day_feb19_1999;
  int32_t last = -1;
  for (int32_t i = 0; schedule != nullptr && i < schedulecount; i++) {
    const uint8_t *e = schedule + scheduleentrysize * i;
    if (e[se_home] == 255 || e[se_away] == 255 || e[se_home] == e[se_away] || entrydate(e) == se_nodate) continue;
    last = std::max<int32_t>(last, entrydate(e));
  }
  // One day stays free after the last group game. If that is day 400, the first four games are on
  // 402, the next two on 406 and the last pair on 407 and 408. The limit keeps the date from
  // wrapping in 16 bits.
  if (last >= 0) start = uint16_t(std::min(last + 2, 65534));

  auto place = [&](int32_t i, int32_t home, int32_t away, int32_t days) {
    uint8_t *e = games + scheduleentrysize * i;
    setentry(e, home, away, uint16_t(std::min(start + days, 65534)));
    // A game built before between the same teams keeps its result.
    const uint8_t *o = old[size_t(i)].data();
    // Both teams and their sides must match. When an earlier result changes and another team moves
    // up, the old result of the later game is dropped with it.
    if (home != 255 && away != 255 && o[se_home] == home && o[se_away] == away && entryplayed(o)) {
      e[se_homegoals] = o[se_homegoals];
      e[se_awaygoals] = o[se_awaygoals];
      e[se_fresh] = o[se_fresh];
    }
  };
  // 255 stands for undecided. place() writes it as a missing team, so a later game already has its
  // date while its teams are still open.
  auto winner = [&](int32_t i) {
    const uint8_t *e = games + scheduleentrysize * i;
    if (e[se_home] == 255 || e[se_away] == 255 || !entryplayed(e)) return 255;
    return entrywinner(e);
  };
  for (int32_t k = 0; k < 4; k++) {
    int32_t high = leaguebracket(16 + 2 * k), low = leaguebracket(17 + 2 * k);
    if (high != 255) high = checkedposition(high, "leagueplayoffgames");
    if (low != 255) low = checkedposition(low, "leagueplayoffgames");
    place(k, high, low, 0);
  }
  // The order matters: winner() reads goals that place() has just restored, so each stage must be
  // placed before the next asks for its winners.
  place(4, winner(0), winner(1), 4);
  place(5, winner(2), winner(3), 4);
  int32_t a = winner(4), b = winner(5);
  // The last two games are the same pair with sides swapped: if a is 3 and b is 5, game 6 is 3 at
  // home to 5 and game 7 is 5 at home to 3.
  place(6, a, b, 5);
  place(7, b, a, 6);
  return built;
}

int32_t leagueroundrobin(uint8_t *games, int32_t capacity) {
  if (games == nullptr) return 0;
  int32_t written = 0;
  for (int32_t d = 0; d < lg_maxdivisions; d++) {
    std::vector<int32_t> group = divisionpositions(d);
    if (group.size() < 2) continue;
    // The circle method: every round each team plays once (or sits out when
    // the group is odd); the second half repeats the first with sides swapped.
    if (group.size() % 2) group.push_back(-1);
    int32_t n = int32_t(group.size());
    for (int32_t half = 0; half < 2; half++) {
      std::vector<int32_t> ring = group;
      for (int32_t r = 0; r < n - 1; r++) {
        // Each round is two days after the one before, and the second half carries on where the
        // first stopped. With 4 teams, the first half uses offsets 0, 2 and 4 and the second 6, 8
        // and 10, for 12 games in all. Divisions share these dates.
        uint16_t date = uint16_t(day_feb11_1999 + 2 * (half * (n - 1) + r));
        for (int32_t k = 0; k < n / 2; k++) {
          int32_t a = ring[size_t(k)], b = ring[size_t(n - 1 - k)];
          if (a < 0 || b < 0) continue;
          if (written >= capacity) return written;
          if (half) std::swap(a, b);
          setentry(games + scheduleentrysize * written++, a, b, date);
        }
        // The first team stays in place and the last moves to second: 0,1,2,3 becomes 0,3,1,2 and
        // then 0,2,3,1. The pairs are 0-3 and 1-2, then 0-2 and 3-1, then 0-1 and 2-3, so everyone
        // meets once.
        std::rotate(ring.begin() + 1, ring.end() - 1, ring.end());
      }
    }
  }
  // Games were written division by division, so their dates start over with each division until
  // they are sorted here.
  sortbydate(games, written);
  return written;
}

int32_t leagueseasonschedule(const uint8_t *stock, int32_t stockcount, uint8_t *games, int32_t capacity) {
  if (stock == nullptr || games == nullptr || stockcount <= 0) return -1;
  int32_t teams = leagueteamcount();
  if (teams <= 0) return -1;
  std::vector<std::array<uint8_t, scheduleentrysize>> kept;
  std::vector<int32_t> played(size_t(teams), 0);
  uint16_t first = se_nodate;
  // The stock entries name team ids; those of two league teams are kept as
  // positions.
  for (int32_t i = 0; i < stockcount; i++) {
    const uint8_t *s = stock + scheduleentrysize * i;
    int32_t home = leagueteamslot(s[se_home]), away = leagueteamslot(s[se_away]);
    uint16_t date = entrydate(s);
    if (home < 0 || away < 0 || home == away || date == se_nodate) continue;
    std::array<uint8_t, scheduleentrysize> e;
    setentry(e.data(), home, away, date);
    kept.push_back(e);
    played[size_t(home)]++;
    played[size_t(away)]++;
    first = std::min(first, date);
  }
  // If no stock game survives, the extra games still need a first date to count from.
  if (first == se_nodate) first = day_jan24_1999 + 1;
  auto playson = [&](int32_t team, uint16_t date) {
    for (const auto &e : kept)
      if (entrydate(e.data()) == date && (e[se_home] == team || e[se_away] == team)) return true;
    return false;
  };
  // Extra games between two teams short of the most, until the counts agree.
  int32_t draws = 0;
  // Counts level out upwards. With 3, 3 and 2 games, only the third team is short and meets, say,
  // the first, giving 4, 3 and 3; a game between the other two then makes it 4 each. Rejected
  // draws count towards the limit as well, so the loop ends even when no date fits.
  for (;;) {
    int32_t most = *std::max_element(played.begin(), played.end());
    std::vector<int32_t> short_;
    for (int32_t p = 0; p < teams; p++)
      if (played[size_t(p)] < most) short_.push_back(p);
    if (short_.empty()) break;
    // A single team short of the rest gets its games against any team.
    if (++draws > 10000) {
      debugprint("leagueseasonschedule: the game counts still differ after 10000 draws\n");
      break;
    }
    int32_t a = short_[size_t(crand() % int32_t(short_.size()))];
    int32_t b = short_.size() > 1 ? short_[size_t(crand() % int32_t(short_.size()))] : int32_t(crand() % teams);
    if (a == b) continue;
    uint16_t date = uint16_t(first + crand() % 150);
    // A draw is thrown away when either team already plays that day, which keeps a team to one
    // game a day among the added games.
    if (date == day_jan24_1999 || playson(a, date) || playson(b, date)) continue;
    std::array<uint8_t, scheduleentrysize> e;
    setentry(e.data(), a, b, date);
    kept.push_back(e);
    played[size_t(a)]++;
    played[size_t(b)]++;
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto &x, const auto &y) { return entrydate(x.data()) < entrydate(y.data()); });
  // Different days stay different, so no team gains a second game on a day. Dates first, first,
  // first + 3 and first + 7 become first, first, first + 1 and first + 2.
  if (teams < 20 && !kept.empty()) {
    // Days without games are taken out: the n-th day with games becomes
    // the first date + n.
    uint16_t previous = entrydate(kept[0].data()), day = first;
    for (auto &e : kept) {
      if (entrydate(e.data()) != previous) {
        previous = entrydate(e.data());
        day++;
      }
      put16le(e.data() + se_date, day);
    }
  }
  int32_t pergame = *std::max_element(played.begin(), played.end());
  // Each game counts for two teams, so level counts give teams * pergame / 2 games: 4 teams with 6
  // each make 12. The list is sorted by now, so a smaller capacity cuts off the latest games.
  int32_t count = std::min<int32_t>({int32_t(kept.size()), capacity, teams * pergame / 2});
  for (int32_t i = 0; i < count; i++) memcpy(games + scheduleentrysize * i, kept[size_t(i)].data(), scheduleentrysize);
  if (leaguerecord() != nullptr) put16le(leaguerecord() + lg_days, uint16_t(pergame));
  return count;
}

// Answers are indexes into the list, -1 for none. The next game is the first entry dated on or
// after day, played or not, so the list must be in date order; the last is the highest index with
// a result.
void leaguenextgame(const uint8_t *games, int32_t count, uint16_t day, int32_t *next, int32_t *last) {
  int32_t n = -1, l = -1;
  for (int32_t i = 0; games != nullptr && i < count; i++) {
    const uint8_t *e = games + scheduleentrysize * i;
    bool empty = e[se_home] == 255 || e[se_away] == 255 || entrydate(e) == se_nodate;
    if (n < 0 && !empty && entrydate(e) >= day) n = i;
    if (!empty && entryplayed(e)) l = i;
  }
  if (next != nullptr) *next = n;
  if (last != nullptr) *last = l;
}
