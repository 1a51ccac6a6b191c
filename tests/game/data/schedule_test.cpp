// Schedule and playoff series: game entries, series games and their dates,
// advancing winners, bracket seeding, the round robin, the season schedule
// from the stock schedule and the next-game lookup.
#include "data/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "bytes.h"
#include "data/crand.h"
#include "data/dbstats.h"
#include "leaguewriter.h"

namespace {

// Runs the schedule and playoff functions on leagues built in memory from a leaguedesc and
// compares the 8-byte game entries they write. A loadedleague makes the described league the
// current one, the function under test fills a plain byte buffer, and entriesof turns that buffer
// into values of this type for comparison. Teams appear in the results as league positions, not as
// team ids. Bracket seeding also needs standings, which rankedstats supplies by swapping the
// global statistics table for its lifetime.
struct entry {
  int home, away;
  uint16_t date;
  bool operator==(const entry &) const = default;
};
// Byte 0 is the home side, byte 1 the away side and bytes 4 and 5 the date, low byte first; scores
// and flags are left out of the comparison. The buffer must hold at least count entries.
std::vector<entry> entriesof(const std::vector<uint8_t> &games, int count) {
  std::vector<entry> out;
  for (int i = 0; i < count; i++) {
    const uint8_t *e = games.data() + 8 * i;
    out.push_back({e[0], e[1], get16le(e + 4)});
  }
  return out;
}

// Team statistics where a lower position has more wins; restored afterwards.
struct rankedstats {
  std::vector<rosterstatrecord> table = std::vector<rosterstatrecord>(51);
  // Read from the globals before the constructor body replaces them, so the destructor can restore
  // them while table is still alive.
  rosterstatrecord *saved = CurrentRosterStat;
  int32_t savedcount = CurrentRosterStatCount;
  explicit rankedstats(const std::vector<uint8_t> &ids) {
    for (auto &r : table) memset(r.b, 0, sizeof r.b);
    // The team at position p gets 40 - p wins in 40 games: position 0 has 40, position 26 has 14.
    // The ids must be below 51 and the list no longer than 41, or the index or the subtraction
    // runs out of range.
    for (size_t p = 0; p < ids.size(); p++) {
      table[ids[p]].setcounter(0, ts_games, 40);
      table[ids[p]].setcounter(0, ts_wins, uint16_t(40 - p));
    }
    CurrentRosterStat = table.data();
    CurrentRosterStatCount = 51;
  }
  ~rankedstats() {
    CurrentRosterStat = saved;
    CurrentRosterStatCount = savedcount;
  }
};

TEST(Schedule, SeriesGamesAlternateHomeAndSpaceTheirDates) {
  struct seriescase {
    int length, round;
    std::vector<int> athigh;  // 1 where game i is at the higher seed
  };
  const seriescase cases[] = {
      {7, 0, {1, 1, 0, 0, 1, 0, 1}}, {5, 1, {1, 1, 0, 0, 1}}, {3, 2, {1, 0, 1}}, {1, 3, {1}}, {2, 1, {1, 1}},
  };
  for (const seriescase &c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " round " << c.round);
    leaguedesc d;
    d.teams = {3, 4, 5, 6};
    d.serieslength = uint16_t(c.length);
    d.round = uint8_t(c.round);
    int first = roundfirstslot[c.round];
    // Only the round's first pair is filled, with position 2 as the higher seed against position
    // 0, so the call must return the games of a single series.
    d.bracket[size_t(first)] = 2;
    d.bracket[size_t(first + 1)] = 0;
    loadedleague l(d);
    EXPECT_EQ(serieswinsneeded(), c.length / 2 + 1);
    // Games are two days apart and each round is given 2 * length + 2 days. For length 5 in round
    // 1 the start is 36271 + 12 = 36283 and the last game falls on 36291.
    uint16_t start = uint16_t(36271 + c.round * (2 * c.length + 2));
    EXPECT_EQ(roundstartdate(c.round), start);
    // Zeroed, so the 255 values checked after the series can only come from the call itself.
    std::vector<uint8_t> games(105 * 8, 0);
    ASSERT_EQ(leagueplayoffgames(games.data()), c.length);
    std::vector<entry> expect;
    for (int i = 0; i < c.length; i++)
      expect.push_back(c.athigh[size_t(i)] ? entry{2, 0, uint16_t(start + 2 * i)} : entry{0, 2, uint16_t(start + 2 * i)});
    EXPECT_EQ(entriesof(games, c.length), expect);
    // The rest of the 105 entries are empty.
    EXPECT_EQ(games[8 * c.length], 255);
    // The last of the 105 entries shows that the clearing reaches the end of the buffer.
    EXPECT_EQ(get16le(&games[8 * 104 + 4]), 65535);
    EXPECT_EQ(games[8 * 104 + 6], 255);
  }
}

TEST(Schedule, WinnersAdvanceInSlotOrder) {
  leaguedesc d;
  d.teams = {0, 1, 2, 3, 4, 5, 6, 7};
  d.serieslength = 7;
  d.round = 1;
  for (int s = 16; s < 24; s++) d.bracket[size_t(s)] = uint8_t(s - 16);
  d.wins[17] = 4;
  d.wins[16] = 3;
  d.wins[18] = 4;
  d.wins[23] = 4;
  d.wins[21] = 5;  // more than a series needs is no winner
  loadedleague l(d);
  // Winners are packed into the next free slot of round 2 rather than given a fixed place. Slots
  // 17 and 18 win the first two pairs and go to 24 and 25; the third pair has no winner, so
  // position 7 from the fourth pair takes 26 and 27 stays empty.
  EXPECT_EQ(leagueadvance(), 3);
  EXPECT_EQ(leaguebracket(24), 1);
  EXPECT_EQ(leaguebracket(25), 2);
  EXPECT_EQ(leaguebracket(26), 7);
  EXPECT_EQ(leaguebracket(27), 255);
  uint8_t entry[8];
  setentry(entry, 3, 4, 100);
  entry[2] = 2, entry[3] = 2;
  EXPECT_EQ(entrywinner(entry), 4);  // a tie goes to the away side
  entry[2] = 3;
  EXPECT_EQ(entrywinner(entry), 3);
}

TEST(Schedule, SeedingFillsTheRoundOfTheLeagueSize) {
  struct seedcase {
    int teams, conferences, perconference, round, first0, first1, slots;
  };
  // The sizes sit on both sides of each change. Up to 7 teams share one group of four from slot
  // 24; 8 and 9 send two per conference to 24 and 26; 10 to 19 send four to 16 and 20; 20 and more
  // send eight to 0 and 8.
  const seedcase cases[] = {
      {4, 1, 1, 2, 24, 24, 4},  {7, 1, 2, 2, 24, 24, 4},  {8, 2, 1, 2, 24, 26, 2},  {9, 2, 1, 2, 24, 26, 2},
      {10, 2, 1, 1, 16, 20, 4}, {14, 2, 1, 1, 16, 20, 4}, {15, 2, 2, 1, 16, 20, 4}, {19, 2, 2, 1, 16, 20, 4},
      {20, 2, 2, 0, 0, 8, 8},   {26, 2, 2, 0, 0, 8, 8},   {27, 2, 3, 0, 0, 8, 8},
  };
  for (const seedcase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.teams << " teams");
    leaguedesc d;
    for (int p = 0; p < c.teams; p++) d.teams.push_back(uint8_t(p));
    d.conferences = uint8_t(c.conferences);
    // Stored divisions: conference 0 from 0, conference 1 from 3.
    d.divisionteams.assign(6, {});
    std::vector<int> stored;
    for (int cf = 0; cf < c.conferences; cf++)
      for (int j = 0; j < c.perconference; j++) stored.push_back(3 * cf + j);
    if (c.conferences == 1) d.divisions = uint8_t(c.perconference);
    if (c.conferences == 2) d.divisions = uint8_t(2 * c.perconference);
    // Positions are dealt out in turn, so each division lists them in rising order and its first
    // entry is its leader. With 15 teams the stored divisions are 0, 1, 3 and 4, and position 6
    // goes to 6 % 4 = 2, which is division 3.
    for (int p = 0; p < c.teams; p++) d.divisionteams[size_t(stored[size_t(p) % stored.size()])].push_back(uint8_t(p));
    // Wins left from an earlier bracket, which seeding has to clear.
    d.wins.fill(9);
    loadedleague l(d);
    rankedstats s(d.teams);
    leagueseedbracket();
    EXPECT_EQ(l.record[22], c.round);
    EXPECT_EQ(l.record[23], c.round);
    for (int slot = 0; slot < 32; slot++) EXPECT_EQ(leaguewins(slot), 0);
    std::set<int> filled;
    for (int slot = 0; slot < 32; slot++)
      if (leaguebracket(slot) != 255) filled.insert(slot);
    std::set<int> expect;
    for (int cf = 0; cf < (c.teams <= 7 ? 1 : c.conferences); cf++)
      for (int k = 0; k < c.slots; k++) expect.insert((cf ? c.first1 : c.first0) + k);
    EXPECT_EQ(filled, expect);
    // Division leaders first, in standings order (a lower position ranks
    // higher here), then the best of the rest.
    for (int cf = 0; cf < (c.teams <= 7 ? 1 : c.conferences); cf++) {
      std::vector<int> leaders, rest;
      // With 7 teams or fewer the divisions of all conferences are pooled into one ranking;
      // otherwise each conference is ranked by itself.
      int groups = c.teams <= 7 ? c.conferences * c.perconference : c.perconference;
      for (int j = 0; j < groups; j++) {
        const std::vector<uint8_t> &div = d.divisionteams[size_t(stored[size_t(cf * c.perconference + j)])];
        if (!div.empty()) leaders.push_back(div[0]);
      }
      for (int j = 0; j < groups; j++)
        for (uint8_t p : d.divisionteams[size_t(stored[size_t(cf * c.perconference + j)])])
          if (p != d.divisionteams[size_t(stored[size_t(cf * c.perconference + j)])][0]) rest.push_back(p);
      std::sort(leaders.begin(), leaders.end());
      std::sort(rest.begin(), rest.end());
      std::vector<int> order = leaders;
      order.insert(order.end(), rest.begin(), rest.end());
      int first = cf ? c.first1 : c.first0;
      // For 15 teams, conference 0 holds 0, 4, 8, 12 and 1, 5, 9, 13. The leaders are 0 and 1 and
      // the best of the rest 4 and 5, so slots 16 to 19 read 0, 1, 4, 5.
      for (int k = 0; k < c.slots; k++) EXPECT_EQ(leaguebracket(first + k), order[size_t(k)]) << "conference " << cf << " slot " << k;
    }
  }
}

TEST(Schedule, RoundRobinMeetsEveryTeamOfTheGroupTwice) {
  leaguedesc d;
  d.flags = 7;
  d.teams = {1, 2, 3, 4, 5, 6, 7, 8};
  d.conferences = 2;
  d.divisions = 2;
  d.divisionteams = {{0, 1, 2, 3}, {}, {}, {4, 5, 6, 7}};
  loadedleague l(d);
  std::vector<uint8_t> games(1107 * 8, 0);
  int n = leagueroundrobin(games.data(), 1107);
  ASSERT_EQ(n, 24);
  std::map<std::pair<int, int>, int> pairings;
  // Holds team and date pairs; an insert that fails means a team plays twice on one day.
  std::set<std::pair<int, uint16_t>> busy;
  uint16_t previous = 0;
  for (const entry &e : entriesof(games, n)) {
    // Positions 0 to 3 form one group and 4 to 7 the other, so equal quotients mean that both
    // sides belong to the same group.
    EXPECT_EQ(e.home / 4, e.away / 4);
    pairings[{e.home, e.away}]++;
    EXPECT_TRUE(busy.insert({e.home, e.date}).second);
    EXPECT_TRUE(busy.insert({e.away, e.date}).second);
    EXPECT_GE(e.date, previous);
    EXPECT_EQ((e.date - 36201) % 2, 0);
    previous = e.date;
  }
  EXPECT_EQ(pairings.size(), 24u);  // each ordered pairing once: home and away
  EXPECT_EQ(entriesof(games, 1)[0].date, 36201);
  // With room for only five games the call stops at five instead of writing all 24.
  EXPECT_EQ(leagueroundrobin(games.data(), 5), 5);
}

TEST(Schedule, SeasonScheduleKeepsLeagueGamesAndEvensTheCounts) {
  uint32_t savedrand = getcrand();
  setcrand(7);
  leaguedesc d;
  d.teams = {10, 12, 14, 16};
  loadedleague l(d);
  std::vector<scheduleentrydesc> stock;
  // Games of league teams on spread dates, games with other teams, and one
  // game of a team id no table has.
  stock.push_back({10, 12, 0, 0, 36100, 0, 0});
  // Five of the seven games are between league teams, which leaves 10 and 14 with three games but
  // 12 and 16 with two. The function must add games until the counts agree.
  stock.push_back({14, 16, 0, 0, 36100, 0, 0});
  stock.push_back({12, 14, 0, 0, 36110, 0, 0});
  stock.push_back({16, 10, 0, 0, 36130, 0, 0});
  stock.push_back({10, 11, 0, 0, 36105, 0, 0});
  stock.push_back({200, 10, 0, 0, 36106, 0, 0});
  stock.push_back({10, 14, 0, 0, 36140, 0, 0});
  std::vector<uint8_t> file = shortschedulebytes(stock);
  ASSERT_EQ(file.size(), 351u * 8);
  std::vector<uint8_t> games(1107 * 8, 0);
  int n = leagueseasonschedule(file.data(), 351, games.data(), 1107);
  std::vector<entry> got = entriesof(games, n);
  std::map<int, int> counts;
  for (const entry &e : got) {
    EXPECT_LT(e.home, 4);
    EXPECT_LT(e.away, 4);
    EXPECT_NE(e.home, e.away);
    counts[e.home]++;
    counts[e.away]++;
  }
  ASSERT_EQ(counts.size(), 4u);
  for (auto [team, games_] : counts) EXPECT_EQ(games_, counts[0]) << team;
  // Each game counts for two teams, so four teams with k games each make 4 * k / 2 entries.
  EXPECT_EQ(n, 4 * counts[0] / 2);
  EXPECT_EQ(get16le(&l.record[16]), counts[0]);
  // Fewer than 20 teams: the dates are compacted from the first.
  EXPECT_EQ(got.front().date, 36100);
  // The kept stock dates lie 10 or 20 days apart, yet after compacting neighbouring games are at
  // most one day apart.
  for (size_t i = 1; i < got.size(); i++) EXPECT_LE(got[i].date - got[i - 1].date, 1);
  // Ids have become positions, 10 to 0 and 12 to 1, and two games that shared a stock date still
  // share it.
  EXPECT_EQ(got[0], (entry{0, 1, 36100}));
  EXPECT_EQ(got[1], (entry{2, 3, 36100}));
  setcrand(savedrand);
}

TEST(Schedule, ExtraGamesStopWhenNoDateIsLeft) {
  uint32_t savedrand = getcrand();
  setcrand(3);
  leaguedesc d;
  d.teams = {1, 2, 3};
  loadedleague l(d);
  // Teams 1 and 2 play on each of the 150 days the extra games may take, so
  // team 3 can never be given one: the draws stop and the counts stay apart.
  std::vector<scheduleentrydesc> stock;
  for (uint16_t day = 0; day < 150; day++) stock.push_back({1, 2, 0, 0, uint16_t(36000 + day), 0, 0});
  std::vector<uint8_t> file = shortschedulebytes(stock);
  std::vector<uint8_t> games(1107 * 8, 0);
  // Exactly the stock games come back: nothing was added, and the call returned although the
  // counts never became even.
  EXPECT_EQ(leagueseasonschedule(file.data(), 351, games.data(), 1107), 150);
  std::vector<entry> got = entriesof(games, 150);
  for (const entry &e : got) EXPECT_NE(e.home, 2);
  setcrand(savedrand);
}

TEST(Schedule, NextGameSkipsEmptyEntriesAndFindsTheLastPlayed) {
  std::vector<scheduleentrydesc> list = {
      {0, 1, 2, 1, 100, 0, 0}, {2, 3, 0, 0, 102, 0, 0}, {255, 255, 255, 255, 65535, 255, 0},
      {1, 2, 255, 255, 104, 255, 0}, {0, 3, 255, 255, 106, 255, 0},
  };
  std::vector<uint8_t> games = schedulebytes(list);
  struct nextcase {
    uint16_t day;
    int next;
  };
  // The next game is the first one on or after the day, played or not: 100 still gives entry 0.
  // Entry 2 is empty but carries date 65535, so without the skip it would be returned for 103, 106
  // and 107.
  const nextcase cases[] = {{0, 0}, {100, 0}, {101, 1}, {103, 3}, {106, 4}, {107, -1}};
  for (const nextcase &c : cases) {
    // Starting at -2 tells a written -1 apart from an output that was never set.
    int32_t next = -2, last = -2;
    leaguenextgame(games.data(), int32_t(list.size()), c.day, &next, &last);
    EXPECT_EQ(next, c.next) << c.day;
    // The last played game is found by its scores, so it stays entry 1 whatever the day.
    EXPECT_EQ(last, 1);
  }
  int32_t next = -2, last = -2;
  leaguenextgame(games.data(), 0, 0, &next, &last);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(last, -1);
}

}  // namespace

TEST(Schedule, ATournamentsKnockOutGamesFollowTheWinners) {
  leaguedesc d;
  d.flags = 7 | 16;
  d.teams = {1, 2, 3, 4, 5, 6, 7, 8};
  d.conferences = 2;
  d.divisions = 2;
  d.divisionteams = {{0, 1, 2, 3}, {}, {}, {4, 5, 6, 7}};
  d.round = d.round2 = 1;
  const uint8_t seeded[8] = {0, 2, 3, 1, 4, 6, 7, 5};
  for (int s = 0; s < 8; s++) d.bracket[size_t(16 + s)] = seeded[s];
  loadedleague l(d);
  // Without round robin games there is no last date to follow, so the knock-out falls back to its
  // default start.
  l.setschedule({});
  std::vector<uint8_t> games(105 * 8, 0);
  ASSERT_EQ(leagueplayoffgames(games.data()), 8);
  // Nothing played: the quarter-finals on the default start, the later games undecided.
  const std::vector<entry> first = {{0, 2, 36209}, {3, 1, 36209},     {4, 6, 36209},     {7, 5, 36209},
                                    {255, 255, 36213}, {255, 255, 36213}, {255, 255, 36214}, {255, 255, 36215}};
  EXPECT_EQ(entriesof(games, 8), first);
  EXPECT_EQ(games[8 * 8], 255);  // the rest is empty
  // Scores are written straight into the buffer that goes back into leagueplayoffgames, which
  // reads the winners from there and fills in the later games.
  auto play = [&](int i, uint8_t home, uint8_t away) {
    games[size_t(8 * i + 2)] = home;
    games[size_t(8 * i + 3)] = away;
  };
  // 0 beats 2; 1 wins away; 6 takes the tie away; 5 wins away.
  play(0, 3, 1);
  play(1, 2, 4);
  play(2, 2, 2);
  play(3, 0, 1);
  leagueplayoffgames(games.data());
  EXPECT_EQ(games[2], 3);  // played games keep their scores
  EXPECT_EQ(games[8 * 3 + 3], 1);
  // Entry 4 takes the winners of entries 0 and 1, entry 5 those of entries 2 and 3. The 2-2 in
  // entry 2 sends the away side, 6, through.
  EXPECT_EQ(entriesof(games, 8)[4], (entry{0, 1, 36213}));
  EXPECT_EQ(entriesof(games, 8)[5], (entry{6, 5, 36213}));
  // Stays undecided until both semi-finals have scores.
  EXPECT_EQ(entriesof(games, 8)[6], (entry{255, 255, 36214}));
  play(4, 1, 0);  // 0 beats 1, 6 beats 5
  play(5, 5, 2);
  leagueplayoffgames(games.data());
  EXPECT_EQ(entriesof(games, 8)[6], (entry{0, 6, 36214}));
  // The last two games are between the same two winners, with home and away swapped and one day
  // between them.
  EXPECT_EQ(entriesof(games, 8)[7], (entry{6, 0, 36215}));
  EXPECT_EQ(games[8 * 4 + 2], 1);

  // After a round robin the knock-out starts two days past its last game.
  l.setschedule({{0, 1, 255, 255, 36201, 255, 0}, {2, 3, 255, 255, 36211, 255, 0}, {0, 0, 0, 0, 40000, 0, 0}});
  leagueplayoffgames(games.data());
  EXPECT_EQ(entriesof(games, 1)[0].date, 36213);
  // The whole calendar moves with the start: this game stays five days after the quarter-finals,
  // 36209 to 36214 before and 36213 to 36218 now. The entry dated 40000 does not count as the last
  // game.
  EXPECT_EQ(entriesof(games, 8)[6].date, 36218);
  // A place of the bracket still empty leaves its side undecided.
  l.record[57 + 17] = 255;
  leagueplayoffgames(games.data());
  EXPECT_EQ(entriesof(games, 1)[0], (entry{0, 255, 36213}));
}
