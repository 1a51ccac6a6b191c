// The season statistics compile: player, team and game summaries from a
// hand-made list of stored games, ranks, the top-four table, the team form
// grades, the other games of the day, and the database path.
#include "data/gleanstats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "bytes.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/league.h"
#include "data/texthelp.h"
#include "gleanreader.h"
#include "leaguewriter.h"
#include "mem.h"
#include "resultwriter.h"
#include "stockfixture.h"

namespace {

// The league tables, statistics and stored games of a compile, held here and
// installed as the loaded tables; everything is put back afterwards.
struct gleanworld {
  DBleaguetables saved = leaguetables;
  uint32_t savedrand = getcrand();
  std::array<std::array<uint16_t, 4>, 51> savedfour = gleantopfour;
  std::vector<uint8_t> block = std::vector<uint8_t>(gamedatasize, 0);
  std::vector<playerrecord> players = std::vector<playerrecord>(DBplayercount);
  std::vector<airecord> airecs = std::vector<airecord>(DBplayercount);
  std::vector<teamrecord> teams = std::vector<teamrecord>(DBteamcount);
  std::vector<statrecord> stats = std::vector<statrecord>(DBplayercount);
  std::vector<careerrecord> career = std::vector<careerrecord>(DBplayercount);
  std::vector<rosterstatrecord> teamstats = std::vector<rosterstatrecord>(DBteamcount);
  std::vector<uint8_t> results;
  int32_t statcount = DBplayercount;

  gleanworld() {
    initmem(16 << 20);
    memset(players.data(), 0, players.size() * sizeof(playerrecord));
    memset(airecs.data(), 0, airecs.size() * sizeof(airecord));
    memset(teams.data(), 0, teams.size() * sizeof(teamrecord));
    memset(stats.data(), 0, stats.size() * sizeof(statrecord));
    memset(career.data(), 0, career.size() * sizeof(careerrecord));
    memset(teamstats.data(), 0, teamstats.size() * sizeof(rosterstatrecord));
    leaguetables = DBleaguetables{};
    leaguetables.loadedfile = -1;
    leaguetables.players = players.data();
    leaguetables.playercount = DBplayercount;
    leaguetables.airecs = airecs.data();
    leaguetables.aicount = DBplayercount;
    leaguetables.teams = teams.data();
    setcrand(5);
  }
  ~gleanworld() {
    leaguetables = saved;
    setcrand(savedrand);
    gleantopfour = savedfour;
  }
  gleanworld(const gleanworld &) = delete;
  gleanworld &operator=(const gleanworld &) = delete;

  void player(uint32_t id, uint32_t team, uint8_t kind = 1, uint32_t namecode = 0) {
    players[id].setword(id | namecode << 12 | team << 26);
    players[id].setkind(kind);
  }
  // A roster slot of a team: the player, a position, dressed or not, the value bits.
  void slot(int32_t team, int32_t s, uint32_t id, bool dressed = true, uint32_t value = 0, uint32_t position = 1) {
    teams[size_t(team)].setslot(s, id | position << 11 | (dressed ? 1u << 14 : 0) | value << 15);
  }
  // A line of today's game data: the player's record and the slot bits.
  void line(int32_t side, int32_t n, uint32_t id, uint32_t slotbits = 0) {
    uint8_t *l = block.data() + teamblock(side) + team_rosters + rosterentrysize * n;
    memcpy(l, players[id].b, 40);
    put32le(l + 40, slotbits);
  }
  void match(int32_t mode, int32_t home, int32_t away, uint16_t date, uint8_t modebyte = 0) {
    block[gd_gamekind] = uint8_t(mode);
    block[gd_modebyte] = modebyte;
    block[gd_homeid] = uint8_t(home);
    block[gd_awayid] = uint8_t(away);
    put16le(block.data() + gd_date, date);
  }
  void add(const gameresultdesc &g) {
    std::vector<uint8_t> b = gameresultlist({g});
    results.insert(results.end(), b.begin(), b.end());
  }
  void run() {
    gleaninputs in;
    in.stats = stats.data();
    in.statcount = statcount;
    in.career = career.data();
    in.careercount = DBplayercount;
    in.teamstats = teamstats.data();
    in.teamstatcount = DBteamcount;
    in.results = results.data();
    in.resultcount = int32_t(results.size() / 649);
    gleancompile(block.data(), in);
  }
  const uint8_t *area() const { return block.data() + gd_glean; }
};

uint16_t day(int m, int d) { return datetodays(1998, m, d); }

skaterlinedesc sk(uint8_t goals, uint8_t assists, int8_t plusminus = 0, uint8_t byte10 = 0, uint8_t byte11 = 0) {
  skaterlinedesc l;
  l.goals = goals;
  l.assists = assists;
  l.plusminus = plusminus;
  l.flag6 = (byte10 & 0x40) != 0;
  l.flag7 = (byte10 & 0x80) != 0;
  l.b11 = byte11;
  return l;
}
goalielinedesc gk(uint16_t seconds, uint16_t shots, uint8_t against, uint8_t decision) {
  goalielinedesc g;
  g.seconds = seconds;
  g.shots = shots;
  g.against = against;
  g.decision = decision;
  return g;
}

// The hand-made season of team 3 (home today against team 5, on 8 November):
//   g0 31 Oct  3-5  4-2  player 100 three goals, an assist; goalie 200 a win
//   g1  1 Nov  7-3  3-1  player 100 two assists; goalie 200 relief, no goal against
//   g2  4 Nov  3-5  2-2  player 100 a goal (byte 10 bit 6); goalie 200 a tie in overtime
//   g3  6 Nov  9-3  1-6  player 100 five goals, an assist, -2, byte 11 bit 5; goalie 200 a win
//   g4  8 Nov 11-12 3-2  another game of the day; g5 the same day with team 3; g6 unplayed
struct seasonworld : gleanworld {
  seasonworld() {
    player(100, 3, 1, 0x123);
    player(200, 3, pk_goalie, 0x200);
    player(300, 11, 1, 0x300);
    player(400, 5, 1, 0x400);
    player(500, 5, pk_goalie);
    line(0, 0, 100, 5u << 28 | 1);
    line(0, 18, 200, 6u << 28);
    match(4, 3, 5, day(11, 8), 1);

    gameresultdesc g0;
    g0.home = 3, g0.away = 5, g0.date = day(10, 31);
    g0.teamlines[0] = teamlinegoals(2, 1, 1), g0.teamlines[1] = teamlinegoals(0, 1, 1);
    g0.skaters[0][0] = sk(3, 1), g0.ids[0][0] = 100;
    g0.goalies[0][0] = gk(3600, 25, 2, 1), g0.ids[0][18] = 200;
    gameresultdesc g1;
    g1.home = 7, g1.away = 3, g1.date = day(11, 1);
    g1.teamlines[0] = teamlinegoals(1, 1, 1), g1.teamlines[1] = teamlinegoals(0, 1, 0);
    g1.skaters[1][2] = sk(0, 2), g1.ids[1][2] = 100;
    g1.goalies[1][1] = gk(1200, 8, 0, 0), g1.ids[1][19] = 200;
    gameresultdesc g2;
    g2.home = 3, g2.away = 5, g2.date = day(11, 4);
    g2.teamlines[0] = teamlinegoals(0, 1, 1), g2.teamlines[1] = teamlinegoals(1, 1, 0);
    g2.skaters[0][0] = sk(1, 0, 1, 0x40), g2.ids[0][0] = 100;
    g2.goalies[0][0] = gk(3900, 20, 2, 1), g2.ids[0][18] = 200;
    g2.skaters[1][0] = sk(2, 0), g2.ids[1][0] = 400;
    g2.goalies[1][0] = gk(3900, 30, 2, 1), g2.ids[1][18] = 500;
    g2.teamlines[1][4] = 1;
    gameresultdesc g3;
    g3.home = 9, g3.away = 3, g3.date = day(11, 6);
    g3.teamlines[0] = teamlinegoals(1, 0, 0), g3.teamlines[1] = teamlinegoals(2, 2, 2);
    g3.skaters[1][0] = sk(5, 1, -2, 0, 0x20), g3.ids[1][0] = 100;
    g3.goalies[1][0] = gk(3600, 30, 1, 1), g3.ids[1][18] = 200;
    gameresultdesc g4;
    g4.home = 11, g4.away = 12, g4.date = day(11, 8);
    g4.teamlines[0] = teamlinegoals(1, 1, 1), g4.teamlines[1] = teamlinegoals(0, 2, 0);
    g4.skaters[0][1] = sk(2, 0), g4.ids[0][1] = 300;
    gameresultdesc g5 = g4;
    g5.home = 13, g5.away = 3;
    gameresultdesc g6 = g4;
    g6.played = 0, g6.home = 14, g6.away = 15;
    // Stored out of date order: the compile orders them itself.
    for (const gameresultdesc *g : {&g2, &g0, &g4, &g3, &g5, &g1, &g6}) add(*g);
  }
};

}  // namespace

TEST(GleanStats, ASkatersSummaryComesFromHisStoredGames) {
  seasonworld w;
  w.run();
  gleanskater s = readgleanskater(w.block.data(), 0, 0);
  // g5 (13-3 today) is his team's latest game but he is not in it: g3 is his.
  const std::array<uint16_t, 11> last = {1, 5, 1, 6, 0xFFFE, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(s.lastgame, last);
  EXPECT_EQ(s.hattrickdate, day(10, 31));
  EXPECT_EQ(s.hattrickopp, 5);
  EXPECT_EQ(s.flagdate, day(11, 4));
  EXPECT_EQ(s.flagopp, 5);
  EXPECT_EQ(s.bigdate, day(11, 6));
  EXPECT_EQ(s.bigopp, 9);
  EXPECT_EQ(s.biggoals, 5);
  EXPECT_EQ(s.flags, gskf_added | gskf_lastflag | gskf_value5);
  EXPECT_EQ(s.versusgoals, 4);
  EXPECT_EQ(s.versusassists, 1);
  EXPECT_EQ(s.versusgames, 2);
  // Multi-point, two-, three-, big-goal games; goal, point and pointless runs.
  const std::array<uint8_t, 7> counters = {3, 0, 1, 1, 2, 4, 0};
  EXPECT_EQ(s.counters, counters);
  EXPECT_EQ(s.homegoals, 4);
  EXPECT_EQ(s.homeassists, 1);
  EXPECT_EQ(s.awaygoals, 5);
  EXPECT_EQ(s.awayassists, 3);
  EXPECT_EQ(s.line, 0);
  // A line without a player is an empty summary that keeps its index.
  gleanskater empty = readgleanskater(w.block.data(), 0, 5);
  EXPECT_TRUE(empty.zero);
  EXPECT_EQ(empty.line, 5);
}

TEST(GleanStats, AGoaliesSummaryComesFromHisStoredGames) {
  seasonworld w;
  w.run();
  gleangoalie g = readgleangoalie(w.block.data(), 0, 18);
  // g3: 60 minutes, one goal on 30 shots, a win.
  const std::array<uint16_t, 15> last = {1, 60, 100, 1, 97, 1, 0, 0, 30, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(g.lastgame, last);
  EXPECT_EQ(g.lastopp, 9);
  EXPECT_EQ(g.shutoutdate, day(11, 1));
  EXPECT_EQ(g.shutoutopp, 7);
  const std::array<uint8_t, 3> versus = {1, 0, 1};
  EXPECT_EQ(g.versus, versus);
  EXPECT_EQ(g.winstreak, 1);
  EXPECT_EQ(g.lossstreak, 0);
  const std::array<uint8_t, 4> counts = {4, 3, 0, 1};
  EXPECT_EQ(g.counts, counts);
  EXPECT_EQ(g.flags, ggf_value6);
  EXPECT_EQ(g.line, 18);
}

TEST(GleanStats, ATeamsSummaryCountsItsStoredGames) {
  seasonworld w;
  w.run();
  gleanteam t = readgleanteam(w.block.data(), 0);
  // Newest first: g5 (13-3, 3-2 for team 3 away), g3 W 6-1, g2 T 2-2, g1 L 1-3, g0 W 4-2.
  EXPECT_EQ(t.month, (std::array<uint8_t, 3>{1, 2, 1}));
  EXPECT_EQ(t.weekday, (std::array<uint8_t, 3>{0, 2, 0}));  // g1 and g5 share the match's weekday
  EXPECT_EQ(t.lastten, (std::array<uint8_t, 3>{2, 2, 1}));
  EXPECT_EQ(t.lasttenfor, 2 + 6 + 2 + 1 + 4);
  EXPECT_EQ(t.lasttenagainst, 3 + 1 + 2 + 3 + 2);
  EXPECT_EQ(t.lastwin.date, day(11, 6));
  EXPECT_EQ(t.lastwin.opponent, 9);
  EXPECT_EQ(t.lastwin.goalsfor, 6);
  EXPECT_EQ(t.lastwin.goalsagainst, 1);
  EXPECT_EQ(t.lasttie.date, day(11, 4));
  EXPECT_EQ(t.lastloss.date, day(11, 8));
  EXPECT_EQ(t.lastloss.opponent, 13);
  EXPECT_EQ(t.mostgoals, 6);
  EXPECT_EQ(t.mostgoalscount, 1);
  // Current win, unbeaten, winless, losing runs; the longest of each.
  EXPECT_EQ(t.streaks, (std::array<uint8_t, 4>{0, 0, 1, 1}));
  EXPECT_EQ(t.longest, (std::array<uint8_t, 4>{1, 2, 2, 1}));
  EXPECT_EQ(t.home, (std::array<uint8_t, 3>{1, 0, 1}));
  EXPECT_EQ(t.homefor, 6);
  EXPECT_EQ(t.homeagainst, 4);
  EXPECT_EQ(t.away, (std::array<uint8_t, 3>{1, 2, 0}));
  // After the first period: leading in g3 and g0 (both won).
  EXPECT_EQ(t.afterfirst[0], (std::array<uint8_t, 3>{2, 0, 0}));
  EXPECT_EQ(t.periodsums[0], 0 + 2 + 0 + 0 + 2);
}

TEST(GleanStats, TheLeagueGamesOfTheDayAndTheLastMeetingAreTheStoredOnes) {
  seasonworld w;
  w.run();
  gleangame meeting = readgleangame(w.block.data(), 0);
  EXPECT_EQ(meeting.home, 3);
  EXPECT_EQ(meeting.away, 5);
  EXPECT_EQ(meeting.homegoals, 2);
  EXPECT_EQ(meeting.awaygoals, 2);
  EXPECT_EQ(meeting.flagplayer, 100);
  EXPECT_EQ(meeting.flagname, 0x123);
  EXPECT_EQ(meeting.scorers, (std::array<uint16_t, 6>{100, 400, gl_noplayer, gl_noplayer, gl_noplayer, gl_noplayer}));
  EXPECT_EQ(meeting.scorernames[1], 0x400);
  EXPECT_EQ(meeting.goalies, (std::array<uint16_t, 4>{200, 500, gl_noplayer, gl_noplayer}));
  EXPECT_EQ(meeting.awayflag, 1);
  // Each team's latest game: g5 for team 3, the meeting for team 5; their
  // opponents' form records follow.
  EXPECT_EQ(readgleangame(w.block.data(), 1).home, 13);
  EXPECT_EQ(readgleangame(w.block.data(), 2).home, 3);
  EXPECT_EQ(readgleanform(w.block.data(), 0).team, 13);
  EXPECT_EQ(readgleanform(w.block.data(), 1).team, 3);
  // The other games of the day: g4 only (g5 has team 3, g6 is not played).
  gleanother o = readgleanother(w.block.data(), 0);
  EXPECT_EQ(o.home, 11);
  EXPECT_EQ(o.away, 12);
  EXPECT_EQ(o.homegoals, (std::array<uint8_t, 4>{1, 2, 3, 3}));
  EXPECT_EQ(o.awaygoals, (std::array<uint8_t, 4>{0, 2, 2, 2}));
  EXPECT_EQ(o.scorer, 300);
  EXPECT_EQ(o.scorername, 0x300);
  EXPECT_TRUE(readgleanother(w.block.data(), 1).zero);
  EXPECT_EQ(readgleanform(w.block.data(), 2).team, 11);
  EXPECT_EQ(readgleanform(w.block.data(), 3).team, 12);
}

TEST(GleanStats, WithoutStoredGamesNothingComesFromThem) {
  for (int mode : {0, 4}) {
    SCOPED_TRACE(mode);
    seasonworld w;
    w.results.clear();
    w.match(mode, 3, 5, day(11, 8));
    w.run();
    gleanskater s = readgleanskater(w.block.data(), 0, 0);
    EXPECT_EQ(s.lastgame, (std::array<uint16_t, 11>{}));
    EXPECT_EQ(s.counters, (std::array<uint8_t, 7>{}));
    EXPECT_EQ(s.versusgames, 0);
    EXPECT_EQ(s.versusgoals, 0);
    gleangoalie g = readgleangoalie(w.block.data(), 0, 18);
    EXPECT_EQ(g.lastgame, (std::array<uint16_t, 15>{}));
    EXPECT_EQ(g.winstreak, 0);
    EXPECT_EQ(g.versus, (std::array<uint8_t, 3>{}));
    gleanteam t = readgleanteam(w.block.data(), 1);
    EXPECT_EQ(t.streaks, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(t.lastten, (std::array<uint8_t, 3>{}));
    for (int k = 0; k < 3; k++) EXPECT_TRUE(readgleangame(w.block.data(), k).zero);
    EXPECT_EQ(readgleanother(w.block.data(), 0).zero, mode == 4);
  }
}

TEST(GleanStats, OutsideTheLeagueModesTheOtherGamesAreMadeUp) {
  for (uint32_t seed = 1; seed <= 40; seed++) {
    SCOPED_TRACE(seed);
    seasonworld w;
    for (int32_t t = 0; t < 27; t++) {
      w.player(uint32_t(600 + t), uint32_t(t));
      w.slot(t, 0, uint32_t(600 + t));
    }
    w.match(int32_t(seed % 4), 3, 5, day(11, 8));
    setcrand(seed);
    w.run();
    std::set<int> used = {3, 5};
    int count = 0;
    while (count < 12 && !readgleanother(w.block.data(), count).zero) count++;
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 9);
    for (int n = 0; n < count; n++) {
      gleanother o = readgleanother(w.block.data(), n);
      EXPECT_LT(o.home, 27);
      EXPECT_LT(o.away, 27);
      EXPECT_TRUE(used.insert(o.home).second) << int(o.home);
      EXPECT_TRUE(used.insert(o.away).second) << int(o.away);
      const std::array<uint8_t, 4> *sides[2] = {&o.homegoals, &o.awaygoals};
      for (const auto *g : sides) {
        int previous = 0;
        for (int p = 0; p < 3; p++) {
          EXPECT_GE((*g)[size_t(p)] - previous, 0);
          EXPECT_LE((*g)[size_t(p)] - previous, 2);
          previous = (*g)[size_t(p)];
        }
      }
      // Overtime only breaks a tie, by one goal.
      int overtime = o.homegoals[3] - o.homegoals[2] + o.awaygoals[3] - o.awaygoals[2];
      EXPECT_LE(overtime, o.homegoals[2] == o.awaygoals[2] ? 1 : 0);
      int h = o.homegoals[3], a = o.awaygoals[3];
      if (h + a == 0) {
        EXPECT_EQ(o.scorer, 0);
      } else {
        EXPECT_EQ(o.scorer, 600 + (h >= a ? o.home : o.away));
      }
    }
    for (int n = count; n < 12; n++) EXPECT_TRUE(readgleanother(w.block.data(), n).zero);
    EXPECT_EQ(readgleanform(w.block.data(), 2).team, readgleanother(w.block.data(), 0).home);
    EXPECT_EQ(readgleanform(w.block.data(), 3).team, readgleanother(w.block.data(), 0).away);
    // Stored games give the player summaries still, but no game summaries.
    EXPECT_EQ(readgleanskater(w.block.data(), 0, 0).lastgame[1], 5);
    EXPECT_TRUE(readgleangame(w.block.data(), 0).zero);
    EXPECT_TRUE(readgleanform(w.block.data(), 0).zero);
    EXPECT_TRUE(std::all_of(w.area() + gl_tail, w.area() + gl_size, [](uint8_t b) { return b == 0; }));
  }
}

TEST(GleanStats, ThePhaseChoosesTheHalfOfEveryRecord) {
  struct phasecase {
    int mode;
    bool leagueloaded;
    uint16_t leagueflags;
    uint8_t modebyte;
    bool playoff;
  };
  const phasecase cases[] = {
      {4, true, 4 | lf_playoffs, 0, true},  {4, true, 4, 3, false},    {7, false, 0, 2, true},
      {5, false, 0, 1, false},              {0, false, 0, 3, false},   {3, true, 4 | lf_playoffs, 3, false},
  };
  for (const phasecase &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " byte 56 " << int(c.modebyte));
    gleanworld w;
    w.player(100, 3);
    w.line(0, 0, 100);
    w.stats[100].setcounter(st_regular, sk_goals, 11);
    w.stats[100].setcounter(st_skaterplayoff, sk_goals, 22);
    w.career[100].setcounter(st_regular, sk_goals, 33);
    w.career[100].setcounter(st_skaterplayoff, sk_goals, 44);
    w.teamstats[3].setcounter(0, ts_wins, 5);
    w.teamstats[3].setcounter(ts_playoff, ts_wins, 6);
    leaguedesc d;
    d.flags = c.leagueflags;
    d.teams = {3, 5};
    std::vector<uint8_t> record = leaguebytes(d);
    if (c.leagueloaded) leaguetables.league = record.data();
    w.match(c.mode, 3, 5, day(11, 8), c.modebyte);
    w.run();
    gleanskater s = readgleanskater(w.block.data(), 0, 0);
    EXPECT_EQ(s.season[sk_goals], c.playoff ? 22 : 11);
    EXPECT_EQ(s.career[sk_goals], c.playoff ? 44 : 33);
    EXPECT_EQ(readgleanteam(w.block.data(), 0).stats[ts_wins], c.playoff ? 6 : 5);
  }
}

TEST(GleanStats, RanksOrderAllPlayersAndEachTeam) {
  gleanworld w;
  w.statcount = 40;  // ids from 40 on are not in the statistics chunk
  struct rankcase {
    uint32_t id, team;
    uint8_t kind;
    uint16_t goals;
    uint16_t leaguerank, teamrank;
  };
  const rankcase cases[] = {
      {11, 1, 1, 7, 0, 0},   // ahead of 12 on the tie by id
      {12, 2, 1, 7, 1, 0},
      {10, 1, 1, 5, 2, 1},
      {13, 1, pk_goalie, 60, 14, 2},  // a goalie counts 0 for skater fields: after 20 and ids 0-9
      {20, 28, 1, 1, 0xFFFF, 0},     // an all-star team's player has no team rank
      {45, 1, 1, 9, 0xFFFF, 0xFFFF}, // past the chunk: zero figures, ranked after every player in it
  };
  int line = 0;
  for (const rankcase &c : cases) {
    w.player(c.id, c.team, c.kind);
    if (c.kind == pk_goalie)
      w.stats[c.id].setcounter(st_regular, 1, c.goals);
    else
      w.stats[c.id].setcounter(st_regular, sk_goals, c.goals);
    w.line(0, line++, c.id);
  }
  w.match(0, 1, 2, day(11, 8));
  w.run();
  line = 0;
  for (const rankcase &c : cases) {
    SCOPED_TRACE(c.id);
    gleanskater s = readgleanskater(w.block.data(), 0, line++);
    if (c.leaguerank != 0xFFFF) {
      EXPECT_EQ(s.leagueranks[sk_goals], c.leaguerank);
    }
    if (c.teamrank != 0xFFFF) {
      EXPECT_EQ(s.teamranks[sk_goals], c.teamrank);
    }
    EXPECT_EQ(s.leagueranks[0], 0);
    EXPECT_EQ(s.leagueranks[11], 0);
  }
  gleanskater missing = readgleanskater(w.block.data(), 0, 5);
  EXPECT_EQ(missing.season, (std::array<uint16_t, 12>{}));
  EXPECT_EQ(missing.leagueranks[sk_goals], 40 + 45 - 40);
  EXPECT_GT(missing.leagueranks[sk_goals], readgleanskater(w.block.data(), 0, 4).leagueranks[sk_goals]);
  // The goalie leads the goalie field it was given; the skaters count 0 there.
  gleanworld g;
  g.player(13, 1, pk_goalie);
  g.player(11, 1, 1);
  g.stats[13].setcounter(st_regular, 1, 60);
  g.stats[11].setcounter(st_regular, 1, 90);
  g.line(0, 18, 13);
  g.match(0, 1, 2, day(11, 8));
  g.run();
  EXPECT_EQ(readgleangoalie(g.block.data(), 0, 18).ranks[1], 0);
}

TEST(GleanStats, TheTopFourTableTakesStrictlyHigherAttributesOfPlayingSlots) {
  gleanworld w;
  // slot: attribute 0 value, position
  const std::pair<int, int> slots[] = {{10, 1}, {30, 1}, {30, 1}, {20, 1}, {40, 1}, {20, 1}, {63, 0}};
  for (int s = 0; s < 7; s++) {
    uint32_t id = uint32_t(50 + s);
    airecordset(w.airecs[id], 0, uint32_t(slots[s].first));
    w.slot(2, s, id, false, 0, uint32_t(slots[s].second));
  }
  airecordset(w.airecs[60], 0, 63);
  w.slot(2, 37, 60);  // a goalie slot
  gleanbuildtopfour();
  EXPECT_EQ(gleantopfour[2], (std::array<uint16_t, 4>{54, 51, 52, 53}));
  EXPECT_EQ(gleantopfour[3], (std::array<uint16_t, 4>{gl_noplayer, gl_noplayer, gl_noplayer, gl_noplayer}));
}

TEST(GleanStats, TeamListsOfTheRosterAndTheLines) {
  gleanworld w;
  // Team 3: undressed players of values 0 and 4 (list A), value 2 (list B),
  // a dressed value 1 player in neither.
  struct member {
    uint32_t id;
    bool dressed;
    uint32_t value;
    uint16_t games;
  };
  const member roster[] = {{70, false, 0, 5}, {71, false, 4, 9}, {72, false, 2, 7}, {73, true, 2, 3}, {74, true, 1, 50}};
  for (int s = 0; s < 5; s++) {
    const member &m = roster[s];
    w.player(m.id, 3);
    w.slot(3, s, m.id, m.dressed, m.value);
    w.stats[m.id].setcounter(st_regular, sk_games, m.games);
  }
  // Lines: the fewest games, past the players of the latest game.
  const uint16_t games[] = {40, 2, 30, 1, 20, 0};
  for (int l = 0; l < 6; l++) {
    w.player(uint32_t(80 + l), 3);
    w.stats[size_t(80 + l)].setcounter(st_regular, sk_games, games[l]);
    w.line(0, l, uint32_t(80 + l));
  }
  gameresultdesc latest;
  latest.home = 3, latest.away = 9, latest.date = day(11, 1);
  latest.ids[0][4] = 85;  // line 5's player played the latest game
  w.add(latest);
  w.match(0, 3, 5, day(11, 8));
  w.run();
  gleanteam t = readgleanteam(w.block.data(), 0);
  EXPECT_EQ(t.listaids, (std::array<uint16_t, 4>{71, 70, gl_noplayer, gl_noplayer}));
  EXPECT_EQ(t.listakeys, (std::array<uint16_t, 4>{9, 5, 0, 0}));
  EXPECT_EQ(t.listbids, (std::array<uint16_t, 4>{72, 73, gl_noplayer, gl_noplayer}));
  EXPECT_EQ(t.listc, (std::array<uint8_t, 4>{3, 1, 4, 2}));
}

TEST(GleanStats, FormGradesFollowTheTeamAndItsDrawnPlayer) {
  struct formcase {
    uint16_t gp, w, t;
    bool playoff;
    uint16_t points, games;  // the drawn player's, over both halves
    uint8_t teamgrade, playergrade;
  };
  const formcase cases[] = {
      {0, 0, 0, false, 5, 10, 0, 0},    // no game in the phase: no grades
      {10, 8, 0, false, 0, 0, 1, 3},    // 800; a player without games
      {10, 6, 1, false, 1, 20, 2, 5},   // 650; 5 a game
      {10, 5, 0, false, 5, 20, 3, 4},   // 500; 25
      {10, 1, 2, false, 8, 20, 5, 3},   // 200; 40
      {10, 3, 4, true, 15, 20, 4, 2},   // playoffs count wins only: 300; 75
      {10, 7, 0, true, 20, 20, 1, 1},   // 700; 100
  };
  for (const formcase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.gp << " " << c.w << " " << c.t);
    seasonworld w;
    leaguedesc d;
    d.flags = uint16_t(4 | (c.playoff ? lf_playoffs : 0));
    d.teams = {3, 5};
    std::vector<uint8_t> record = leaguebytes(d);
    leaguetables.league = record.data();
    int32_t half = c.playoff ? ts_playoff : 0;
    w.teamstats[13].setcounter(half, ts_games, c.gp);
    w.teamstats[13].setcounter(half, ts_wins, c.w);
    w.teamstats[13].setcounter(half, ts_ties, c.t);
    w.player(700, 13);
    w.slot(13, 0, 700);
    w.stats[700].setcounter(st_regular, sk_points, uint16_t(c.points / 2));
    w.stats[700].setcounter(st_skaterplayoff, sk_points, uint16_t(c.points - c.points / 2));
    w.stats[700].setcounter(st_regular, sk_games, c.games);
    w.run();
    // Team 3's latest game is g5 against team 13.
    gleanform f = readgleanform(w.block.data(), 0);
    EXPECT_EQ(f.team, 13);
    EXPECT_EQ(f.player, 700);
    EXPECT_EQ(f.teamgrade, c.teamgrade);
    EXPECT_EQ(f.playergrade, c.playergrade);
  }
}

TEST(GleanStats, GradesAAndBTakeTheLastTestThatHolds) {
  struct gradecase {
    uint16_t f9, f13, f4, f5;  // the regular half, 10 games
    uint16_t pgp, pf9, pf13;   // the playoff half
    uint8_t a, b;
  };
  const gradecase cases[] = {
      {0, 0, 25, 35, 0, 0, 0, 0, 5},         // playoff fields 9 below 150, then 13 below 700
      {0, 0, 25, 35, 1, 150, 700, 0, 0},
      {201, 0, 25, 35, 1, 150, 700, 4, 4},
      {201, 801, 25, 35, 1, 150, 700, 5, 5},
      {201, 801, 31, 35, 1, 150, 700, 3, 5},  // field 4 above 3 a game
      {0, 0, 25, 29, 1, 150, 700, 2, 0},      // field 5 below 3 a game
      {0, 0, 19, 41, 1, 150, 700, 0, 2},      // field 4 below 2, then field 5 above 4
  };
  for (const gradecase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.f9 << " " << c.f13 << " " << c.f4 << " " << c.f5);
    seasonworld w;
    rosterstatrecord &t = w.teamstats[13];
    t.setcounter(0, ts_games, 10);
    t.setcounter(0, 9, c.f9);
    t.setcounter(0, 13, c.f13);
    t.setcounter(0, 4, c.f4);
    t.setcounter(0, 5, c.f5);
    t.setcounter(ts_playoff, ts_games, c.pgp);
    t.setcounter(ts_playoff, 9, c.pf9);
    t.setcounter(ts_playoff, 13, c.pf13);
    // Per game 2 and 3: no test of fields 4 and 5 holds for this half.
    t.setcounter(ts_playoff, 4, uint16_t(c.pgp * 2));
    t.setcounter(ts_playoff, 5, uint16_t(c.pgp * 3));
    w.run();
    gleanform f = readgleanform(w.block.data(), 0);
    EXPECT_EQ(f.gradea, c.a);
    EXPECT_EQ(f.gradeb, c.b);
  }
}

TEST(GleanStats, TheDatabaseLoadsBothResultListsAndPutsTheTablesBack) {
  stockfixture f(stockdbdesc{}, false);
  const auto savedfour = gleantopfour;
  int32_t player = f.stock.playerid(0, 0);
  ASSERT_GE(player, 0);
  // One game in each list; the newer is in key 16, so the order of the
  // lists is not the order of the games.
  gameresultdesc older, newer;
  older.home = 0, older.away = 1, older.date = day(11, 1);
  older.teamlines[0] = teamlinegoals(1, 0, 0);
  older.skaters[0][0] = sk(3, 0), older.ids[0][0] = uint16_t(player);
  newer = older;
  newer.date = day(11, 3);
  newer.skaters[0][0] = sk(1, 1);
  f.stock.common.chunks.push_back(gameresultchunk(16, {newer}));
  f.stock.common.chunks.push_back(gameresultchunk(17, {older}));
  installstockdb(f.tree, f.stock);
  ASSERT_EQ(DBopen(), DB_OK);
  DBleaguetables saved = leaguetables;
  ASSERT_EQ(leaguetables.teams, nullptr);
  std::vector<uint8_t> block(gamedatasize, 0);
  block[gd_homeid] = 0;
  block[gd_awayid] = 1;
  put16le(block.data() + gd_date, day(11, 8));
  put32le(block.data() + teamblock(0) + team_rosters, uint32_t(player));
  block[size_t(teamblock(0) + team_rosters + 4)] = 1;
  int32_t blocks = blocksinuse();
  uint32_t seed = getcrand();
  gleanstats(block.data());
  setcrand(seed);
  EXPECT_EQ(leaguetables.teams, nullptr);
  EXPECT_EQ(blocksinuse(), blocks);
  gleanskater s = readgleanskater(block.data(), 0, 0);
  EXPECT_EQ(s.lastgame[1], 1);
  EXPECT_EQ(s.hattrickdate, day(11, 1));
  EXPECT_EQ(readgleanteam(block.data(), 0).home, (std::array<uint8_t, 3>{2, 0, 0}));
  // Tables loaded before the call stay loaded.
  ASSERT_EQ(DBloadleague(), DB_OK);
  teamrecord *teams = leaguetables.teams;
  gleanstats(block.data());
  setcrand(seed);
  EXPECT_EQ(leaguetables.teams, teams);
  DBunloadleague();
  leaguetables = saved;
  gleantopfour = savedfour;
}
