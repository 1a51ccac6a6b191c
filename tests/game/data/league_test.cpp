// The league model: team list, conferences and divisions, team entries,
// bracket, team cycling, standings order, clinching and the checks of a
// damaged record.
#include "data/league.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "data/dbstats.h"
#include "frontend/texts.h"
#include "leaguewriter.h"

namespace {

// A season of seven teams in two conferences: divisions 0 {0, 1}, 1 {2},
// 3 {3, 4}, 5 {5, 6}.
leaguedesc seventeams() {
  leaguedesc d;
  // Index in this list is a team's position, the number is its id. The two differ on purpose, so a
  // function that mixes them up gives a wrong answer: position 0 is id 5, and id 0 sits at
  // position 5.
  d.teams = {5, 9, 12, 3, 20, 0, 26};
  d.conferences = 2;
  d.divisions = 6;
  // These are positions, not ids: division 3 holds positions 3 and 4, which are ids 3 and 20.
  // Divisions 2 and 4 stay empty so that walks over a conference have to step across a gap.
  d.divisionteams = {{0, 1}, {2}, {}, {3, 4}, {}, {5, 6}};
  d.name = "Winter League";
  d.divisionnames = {"North", "East", "", "South", "", "West"};
  d.conferencenames = {"Upper", "Lower"};
  return d;
}

// Team statistics of the regular half for the standings, by team id; the
// table is restored afterwards.
struct teamstats {
  // Indexed by team id, so valid ids are 0 to 50.
  std::vector<rosterstatrecord> table = std::vector<rosterstatrecord>(51);
  // The initialisers here read the globals before the constructor body repoints them; assigning
  // earlier would save the wrong pointer.
  rosterstatrecord *saved = CurrentRosterStat;
  int32_t savedcount = CurrentRosterStatCount;
  teamstats() {
    for (auto &r : table) memset(r.b, 0, sizeof r.b);
    CurrentRosterStat = table.data();
    CurrentRosterStatCount = 51;
  }
  // The global pointer refers to memory owned by this object, so it has to be put back before the
  // vector is destroyed.
  ~teamstats() {
    CurrentRosterStat = saved;
    CurrentRosterStatCount = savedcount;
  }
  // Writes one half only; the other half of the record keeps its zeros or whatever an earlier call
  // set.
  void set(int id, int games, int wins, int losses, int ties, int gf, int ga, bool playoff = false) {
    int32_t half = playoff ? ts_playoff : 0;
    rosterstatrecord &r = table[size_t(id)];
    r.setcounter(half, ts_games, uint16_t(games));
    r.setcounter(half, ts_wins, uint16_t(wins));
    r.setcounter(half, ts_losses, uint16_t(losses));
    r.setcounter(half, ts_ties, uint16_t(ties));
    r.setcounter(half, ts_goalsfor, uint16_t(gf));
    r.setcounter(half, ts_goalsagainst, uint16_t(ga));
  }
};

TEST(League, TeamListAndDivisionsAnswerByPosition) {
  loadedleague l(seventeams());
  EXPECT_EQ(leagueteamcount(), 7);
  EXPECT_EQ(leagueteamslot(12), 2);
  EXPECT_EQ(leagueteamslot(26), 6);
  EXPECT_EQ(leagueteamslot(40), -1);
  EXPECT_EQ(leagueteamid(3), 3);
  EXPECT_EQ(leagueteamid(4), 20);
  // Divisions 3-5 are conference 1; a position in none answers 0.
  EXPECT_EQ(teamdivision(0), 0);
  // The answer is a conference, despite the name: position 2 is in division 1 and gives 0,
  // position 3 is in division 3 and gives 1.
  EXPECT_EQ(teamdivision(2), 0);
  EXPECT_EQ(teamdivision(3), 1);
  EXPECT_EQ(teamdivision(6), 1);
  // An unknown id becomes position -1, and that gives 0, the same answer as a real member of
  // conference 0.
  EXPECT_EQ(teamdivision(leagueteamslot(40)), 0);
  EXPECT_EQ(leagueconferencesize(0), 3);
  EXPECT_EQ(leagueconferencesize(1), 4);
  // The index runs on through the conference's divisions: two teams of division 3, none of 4, two
  // of 5, then -1 past the end.
  const int conference1[] = {3, 4, 5, 6, -1};
  for (int k = 0; k < 5; k++) EXPECT_EQ(leagueconferenceteam(1, k), conference1[k]) << k;
  EXPECT_EQ(leaguedivisionteam(1, 0), 2);
  EXPECT_EQ(leaguedivisionteam(1, 1), -1);
  EXPECT_EQ(leaguedivisionsperconference(), 3);
  char text[64];
  leaguename(text, sizeof text);
  EXPECT_STREQ(text, "Winter League");
  leaguedivisionname(5, text, sizeof text);
  EXPECT_STREQ(text, "West");
  // The size includes the terminator, so 4 leaves room for three letters of "Lower".
  leagueconferencename(1, text, 4);
  EXPECT_STREQ(text, "Low");
}

TEST(League, NoLeagueLoadedAnswersNeutrally) {
  loadedleague l(seventeams());
  leaguetables.league = nullptr;
  // Id 5 is at position 0 of the record just built, so -1 can only come from the cleared pointer.
  // Likewise position 3 below would give 1 with the league in place.
  EXPECT_EQ(leagueteamslot(5), -1);
  EXPECT_EQ(teamdivision(3), 0);
  EXPECT_EQ(leagueteamcount(), 0);
  EXPECT_EQ(leagueconferenceteam(0, 0), -1);
  EXPECT_EQ(leaguenextteam(0, false), -1);
  EXPECT_FALSE(leaguehuman(0));
}

TEST(League, ConferenceRelativeDivisionIndices) {
  struct divcase {
    int conferences, divisions, conference, index, division;
  };
  // Conference 1 starts at division 3 however many divisions there are: with four, its indices 0
  // and 1 are divisions 3 and 4.
  const divcase cases[] = {
      {2, 6, 1, 2, 5}, {2, 6, 1, 0, 3}, {2, 6, 0, 2, 2}, {2, 4, 1, 0, 3},
      {2, 4, 1, 1, 4}, {2, 2, 1, 0, 3}, {1, 3, 0, 2, 2}, {1, 1, 0, 0, 0},
  };
  for (const divcase &c : cases) {
    leaguedesc d = seventeams();
    d.conferences = uint8_t(c.conferences);
    d.divisions = uint8_t(c.divisions);
    loadedleague l(d);
    EXPECT_EQ(leaguedivisionof(c.conference, c.index), c.division)
        << c.conferences << " conferences, " << c.divisions << " divisions, " << c.conference << "/" << c.index;
  }
}

TEST(League, TeamCyclingStepsThroughTheKindsIds) {
  struct cyclecase {
    int kind, id;
    bool forward;
    int next;
  };
  // Kind 7 steps from 26 to 31 and wraps after 48, while kind 4 wraps after 26. An id outside kind
  // 4's range still comes back into it: 48 goes forward to 0, 31 goes back to 26.
  const cyclecase cases[] = {
      {7, 26, true, 31}, {4, 26, true, 0},  {7, 48, true, 0},  {4, 48, true, 0},  {4, 10, true, 11},
      {7, 0, false, 48}, {4, 0, false, 26}, {7, 31, false, 26}, {4, 31, false, 26}, {7, 40, false, 39},
  };
  for (const cyclecase &c : cases) {
    leaguedesc d;
    d.flags = uint16_t(c.kind);
    // With a single team no id is taken by another position, so only the ranges decide the step.
    d.teams = {uint8_t(c.id)};
    loadedleague l(d);
    int32_t got = c.forward ? leaguenextteam(0, false) : leagueprevteam(0, false);
    EXPECT_EQ(got, c.next) << "kind " << c.kind << " id " << c.id << (c.forward ? " forward" : " back");
  }
  // Ids another position holds are skipped unless repetition is allowed.
  leaguedesc d;
  d.teams = {1, 2, 3, 25, 26, 0};
  loadedleague l(d);
  EXPECT_EQ(leaguenextteam(0, false), 4);
  EXPECT_EQ(leaguenextteam(0, true), 2);
  EXPECT_EQ(leaguenextteam(3, false), 4);  // 26 and 0 are taken
  // Position 5 holds id 0: stepping back wraps to 26, which is taken, as is 25, so 24 is the first
  // free id.
  EXPECT_EQ(leagueprevteam(5, false), 24);
  EXPECT_EQ(leaguedivisionhint(9), 4);
  EXPECT_EQ(leaguedivisionhint(10), 8);
  EXPECT_EQ(leaguedivisionhint(19), 8);
  EXPECT_EQ(leaguedivisionhint(20), 16);
}

TEST(League, TeamEntriesBracketAndRound) {
  leaguedesc d = seventeams();
  d.entries.resize(2);
  d.entries[1].flags = 1;
  d.entries[1].username = std::string(40, 'u');  // fills the field without a terminator
  loadedleague l(d);
  char text[64];
  EXPECT_TRUE(leaguehuman(1));
  leagueusername(1, text, sizeof text);
  // The buffer has 64 bytes, so the cut to 30 comes from the field's own width; the reader must
  // not run on past it looking for a terminator.
  EXPECT_EQ(std::string(text), std::string(30, 'u'));
  leaguesetusername(0, "Anna");
  leaguesethuman(0);
  leaguesetteamtext(0, "Notes");
  EXPECT_TRUE(leaguehuman(0));
  leagueusername(0, text, sizeof text);
  EXPECT_STREQ(text, "Anna");
  leagueteamtext(0, text, sizeof text);
  EXPECT_STREQ(text, "Notes");
  leagueclearhuman(0);
  EXPECT_FALSE(leaguehuman(0));
  leagueusername(0, text, sizeof text);
  // Once the human mark is cleared the name "Anna" is no longer given; a text of the game stands
  // in for it.
  EXPECT_STREQ(text, gettext(0, 50));
  leagueswapteams(0, 6);
  EXPECT_EQ(leagueteamid(0), 26);
  EXPECT_EQ(leagueteamid(6), 5);
  EXPECT_EQ(leaguebracket(3), 255);
  leaguesetbracket(3, 4);
  EXPECT_EQ(leaguebracket(3), 4);
  leagueaddwin(3);
  leagueaddwin(3);
  EXPECT_EQ(leaguewins(3), 2);
  // Entry 32 answers the same 255 as an unset entry, so callers can't tell the two apart.
  EXPECT_EQ(leaguebracket(32), 255);
  leaguesetround(2);
  EXPECT_EQ(leagueround(), 2);
  // The setter writes straight into the loaded record, where the round is byte 23.
  EXPECT_EQ(l.record[23], 2);
}

TEST(League, StandingsOrderTakesEachTieBreakInTurn) {
  leaguedesc d;
  // Id is position plus 10, which makes the expected order below easy to read back.
  d.teams = {10, 11, 12, 13, 14, 15, 16, 17};
  loadedleague l(d);
  teamstats s;
  // Points first; then wins; then the meeting of the two; then fewer games;
  // then goal difference; then the lower position.
  s.set(10, 10, 3, 5, 2, 20, 30);   // 8 points, 3 wins
  s.set(11, 10, 5, 5, 0, 30, 30);   // 10 points
  s.set(12, 10, 4, 4, 2, 25, 25);   // 10 points, 4 wins, beat 15 head to head
  s.set(15, 10, 4, 4, 2, 40, 20);   // 10 points, 4 wins
  s.set(13, 8, 3, 3, 2, 10, 10);    // 8 points, 3 wins, fewer games than 10
  s.set(14, 8, 3, 3, 2, 12, 10);    // as 13 with a better difference
  s.set(16, 8, 3, 3, 2, 12, 10);    // as 14, a later position
  s.set(17, 20, 0, 20, 0, 0, 50);
  // The first two numbers are positions. Position 2 wins the first game 3-1 for two points; the
  // row with 255 in place of goals adds nothing to either side.
  l.setschedule({{2, 5, 3, 1, 36200, 0, 0}, {5, 2, 255, 255, 36202, 255, 0}});
  std::vector<int32_t> positions = {0, 1, 2, 3, 4, 5, 6, 7};
  leaguestandings(positions.data(), int32_t(positions.size()), false);
  // Position 2 stays ahead of 5 although 5 has the better goal difference, +20 against 0, because
  // the meeting is compared first. Positions 4 and 6 tie on everything and fall back to position
  // order.
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 5, 4, 6, 3, 0, 7}));
  EXPECT_EQ(leagueheadtohead(2, 5), 2);
  EXPECT_EQ(leagueheadtohead(5, 2), 0);
  // The playoff half is its own table.
  s.set(17, 2, 2, 0, 0, 5, 1, true);
  // The list starts in its regular-half order, so the sort has to move position 7 up on its four
  // playoff points.
  std::vector<int32_t> two = {0, 7};
  leaguestandings(two.data(), 2, true);
  EXPECT_EQ(two, (std::vector<int32_t>{7, 0}));
}

TEST(League, ClinchingCountsTheGamesLeft) {
  struct clinchcase {
    int days, leadergames, leaderwins, leaderties, othergames, otherwins;
    bool clinched;
  };
  // The other team may still win every game it has left.
  const clinchcase cases[] = {
      {20, 20, 15, 0, 16, 8, true},   // 16 + 8 = 24 < 30
      {20, 20, 12, 0, 16, 8, true},   // 24 = 24, and 8 + 4 wins cannot pass 12
      {20, 20, 10, 4, 16, 8, false},  // 24 = 24, but 12 wins would pass 10
      {20, 20, 11, 0, 16, 8, false},  // 24 > 22
      {20, 18, 12, 0, 20, 11, true},  // the other has none left
      {10, 10, 3, 0, 20, 2, true},    // more games than days leave none
  };
  for (const clinchcase &c : cases) {
    leaguedesc d;
    d.teams = {1, 2, 3};
    // Games left are days minus games played: 20 - 16 = 4, worth up to 8 points on top of the 16
    // from 8 wins.
    d.days = uint16_t(c.days);
    d.conferences = 1;
    d.divisions = 2;
    d.divisionteams = {{0, 1}, {2}};
    loadedleague l(d);
    teamstats s;
    // Statistics go by id, so id 1 is the leader at position 0 and id 2 its only rival in the
    // division. Losses are whatever wins and ties leave over.
    s.set(1, c.leadergames, c.leaderwins, c.leadergames - c.leaderwins - c.leaderties, c.leaderties, 0, 0);
    s.set(2, c.othergames, c.otherwins, c.othergames - c.otherwins, 0, 0, 0);
    EXPECT_EQ(leagueclinched(0), c.clinched) << c.days << " " << c.leaderwins << " " << c.otherwins;
  }
  leaguedesc d;
  d.teams = {1, 2, 3};
  d.conferences = 1;
  d.divisions = 1;
  d.divisionteams = {{0, 1}};
  loadedleague l(d);
  EXPECT_FALSE(leagueclinched(2));  // in no division
}

TEST(League, DamagedRecordsAreTheFatalErrorOfTheFile) {
  struct damage {
    const char *what;
    void (*spoil)(leaguedesc &);
    int32_t (*read)();
  };
  // Each reader is chosen to reach the damaged value: the size of 9 belongs to division 2, which
  // conference 0 covers. Id 51 and position 7 are each the first value past their range.
  const damage cases[] = {
      {"team count 28", [](leaguedesc &d) { d.teamcount = 28; }, [] { return leagueteamslot(99); }},
      {"team id 51", [](leaguedesc &d) { d.teams[1] = 51; }, [] { return leagueteamid(1); }},
      {"position past the count", [](leaguedesc &d) { d.divisionteams[0][1] = 7; }, [] { return teamdivision(0) + leagueconferenceteam(0, 1); }},
      {"nine in a division", [](leaguedesc &d) { d.divisionteams.resize(2); d.sizes[2] = 9; }, [] { return leagueconferencesize(0); }},
      {"seven divisions", [](leaguedesc &d) { d.divisions = 7; }, [] { return leaguedivisionsperconference(); }},
      {"three conferences", [](leaguedesc &d) { d.conferences = 3; }, [] { return leaguedivisionof(1, 0); }},
  };
  for (const damage &c : cases) {
    leaguedesc d = seventeams();
    c.spoil(d);
    // Loading happens outside the catch, so the fatal error has to come from the read and not from
    // installing the record.
    loadedleague l(d);
    fatalerror e = expectfatal([&] { c.read(); });
    EXPECT_NE(e.message.find("DAMAGED DATABASE FILE"), std::string::npos) << c.what << ": " << e.message;
    EXPECT_EQ(e.file, "..\\leagguts") << c.what;
  }
}

}  // namespace
