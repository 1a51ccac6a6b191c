// Statistics records and game results: the loaded tables, saving them, the
// game result lists of a league file, and the box score.
#include "data/dbstats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "mem.h"
#include "recordwriter.h"
#include "stockfixture.h"

namespace {

std::vector<uint8_t> bytesat(const void *p, size_t size) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + size);
}

gameresult resultof(const gameresultdesc &s) {
  gameresult r;
  recordbytes b = gameresultbytes(s);
  memcpy(&r, b.data(), sizeof r);
  return r;
}

// A league file from the stock database, current.
int32_t leaguefile(stockfixture &f) {
  EXPECT_EQ(DBopen(), DB_OK);
  EXPECT_EQ(DBloadleague(), DB_OK);
  std::vector<uint8_t> league(8457, 3);
  int32_t n = -1;
  EXPECT_EQ(DBnewleaguefile("Stats League", &n, league.data()), DB_OK);
  EXPECT_EQ(DBselectuser(nullptr, n), DB_OK);
  (void)f;
  return n;
}

}  // namespace

TEST(Statistics, LoadingAndSavingLeaveTheChunksAsTheyWere) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  DBfreestats();  // nothing loaded: nothing happens
  EXPECT_EQ(statsloaded, 0);
  std::vector<uint8_t> before = f.tree.database(1);
  DBloadstats();
  EXPECT_EQ(statsloaded, 1);
  EXPECT_EQ(CurrentStatCount, 1503);
  EXPECT_EQ(CurrentCareerStatCount, 1503);
  EXPECT_EQ(CurrentRosterStatCount, 51);
  EXPECT_EQ(bytesat(CurrentStat, 1503 * 68), f.stock.chunk(8).data);
  EXPECT_EQ(bytesat(CurrentCareerStat, 1503 * 76), f.stock.chunk(9).data);
  EXPECT_EQ(DBsavestats(), DB_OK);
  EXPECT_EQ(f.tree.database(1), before);
  DBfreestats();
  EXPECT_EQ(CurrentStat, nullptr);
  EXPECT_EQ(statsloaded, 0);
  DBclose();
  EXPECT_EQ(blocksinuse(), f.blocksbefore);
}

TEST(Statistics, CareerAndCurrentCountsAreKeptApart) {
  // A career chunk of 1,000 records beside 1,503 current ones: each is saved
  // with its own count, from inside its own table.
  stockfixture f;
  dbfileplan common = f.stock.common;
  for (dbchunkplan &c : common.chunks)
    if (c.key == 9) c = dbchunk(9, 1000, 2);
  f.tree.database(1, common);
  ASSERT_EQ(DBopen(), DB_OK);
  DBloadstats();
  EXPECT_EQ(CurrentCareerStatCount, 1000);
  EXPECT_EQ(CurrentStatCount, 1503);
  std::vector<uint8_t> before = f.tree.database(1);
  EXPECT_EQ(DBsavestats(), DB_OK);
  EXPECT_EQ(f.tree.database(1), before);
}

TEST(Statistics, SavingWithoutTheTablesFailsItsAssertion) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  fatalerror e = expectfatal([] { DBsavestats(); });
  EXPECT_EQ(e.file, "..\\db");
  EXPECT_NE(e.message.find("CurrentStat"), std::string::npos) << e.message;
}

TEST(Statistics, GameResultsGrowTheirListThroughARewrite) {
  stockfixture f;
  int32_t n = leaguefile(f);
  dbparsed before = parsedbfile(f.tree.database(n));
  gameresultdesc s;
  s.home = 3;
  s.away = 4;
  s.date = 36078;
  gameresult r = resultof(s);
  ASSERT_EQ(DBputgameresult(0, &r, 5), DB_OK);
  dbparsed after = parsedbfile(f.tree.database(n));
  std::vector<uint8_t> expected(6 * 649, 0);
  memcpy(expected.data() + 5 * 649, r.b, 649);
  ASSERT_EQ(after.chunks.size(), before.chunks.size());
  size_t k16 = after.chunks.size() - 2, k17 = after.chunks.size() - 1;
  EXPECT_EQ(after.chunks[k16].key, 16u);
  EXPECT_EQ(after.chunks[k16].data, expected);
  EXPECT_EQ(after.chunks[k16].count, 6u);
  EXPECT_EQ(after.chunks[k17].offsetfield, before.chunks[k17].offsetfield + 3894);
  EXPECT_EQ(after.totalsize, before.totalsize + 3894);
  EXPECT_EQ(f.tree.database(n).size(), after.totalsize);
  // In place below the count; the second list after the first.
  gameresultdesc s2 = s;
  s2.home = 9;
  gameresult r2 = resultof(s2);
  ASSERT_EQ(DBputgameresult(0, &r2, 2), DB_OK);
  ASSERT_EQ(DBputgameresult(1, &r2, 0), DB_OK);
  ASSERT_EQ(DBputgameresult(0, &r, 7), DB_OK);  // grows with the second list after it
  after = parsedbfile(f.tree.database(n));
  EXPECT_EQ(dbrecord(after.chunks[k16], 2), bytesat(r2.b, 649));
  EXPECT_EQ(dbrecord(after.chunks[k16], 5), bytesat(r.b, 649));
  EXPECT_EQ(dbrecord(after.chunks[k16], 6), std::vector<uint8_t>(649, 0));
  EXPECT_EQ(dbrecord(after.chunks[k16], 7), bytesat(r.b, 649));
  EXPECT_EQ(after.chunks[k17].data, bytesat(r2.b, 649));
  for (size_t c = 0; c < k16; c++) EXPECT_EQ(after.chunks[c].data, before.chunks[c].data) << after.chunks[c].key;
  // Not a user file, a bad list, no data.
  EXPECT_EQ(DBputgameresult(2, &r, 0), DB_ERROR);
  EXPECT_EQ(DBputgameresult(0, nullptr, 0), DB_ERROR);
  ASSERT_EQ(DBselectuser(nullptr, 1), DB_OK);
  EXPECT_EQ(DBputgameresult(0, &r, 0), DB_ERROR);
}

TEST(Statistics, AResultListBeforeOtherChunksGrowsCorrectly) {
  // A league file whose first result list is not next to the second: the
  // chunks after it move, none is overwritten.
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  int32_t n = 0;
  ASSERT_EQ(DBcreateuser("Odd", &n), DB_OK);
  dbchunkplan after = dbchunk(14, 30, 9);
  ASSERT_EQ(DBappendchunk(n, 16, nullptr, 0, 649, 0), DB_OK);
  ASSERT_EQ(DBappendchunk(n, 14, after.data.data(), 30, 8, 240), DB_OK);
  ASSERT_EQ(DBappendchunk(n, 17, nullptr, 0, 649, 0), DB_OK);
  ASSERT_EQ(DBselectuser(nullptr, n), DB_OK);
  gameresult r = resultof(gameresultdesc{});
  ASSERT_EQ(DBputgameresult(0, &r, 1), DB_OK);
  dbparsed p = parsedbfile(f.tree.database(n));
  EXPECT_EQ(p.chunks[0].count, 2u);
  EXPECT_EQ(dbrecord(p.chunks[0], 1), bytesat(r.b, 649));
  EXPECT_EQ(p.chunks[1].data, after.data);
}

namespace {

struct boxfixture : stockfixture {
  boxfixture() {
    EXPECT_EQ(DBopen(), DB_OK);
    DBloadstats();
    // Clean records for the players and teams the games use.
    for (int id : {10, 11, 12, 20, 21, 1410})
      memset(&CurrentStat[id], 0, 68), memset(&CurrentCareerStat[id], 0, 76);
    memset(CurrentRosterStat, 0, 51 * 56);
  }
};

uint16_t counter(const statrecord &r, int32_t block, int32_t n) { return r.counter(block, n); }

}  // namespace

TEST(Statistics, TheBoxScoreAddsAGameToEveryRecord) {
  boxfixture f;
  gameresultdesc s;
  s.home = 2;
  s.away = 5;
  s.date = 36100;
  s.teamlines[0] = {4, 3, 1, 7};
  s.teamlines[1] = {2, 5, 2, 1};
  s.ids[0][0] = 10;  // a hat trick
  s.skaters[0][0] = skaterlinedesc{0, 0, 3, 1, 9, -2, 4, 5, 6, 0, true, false, 0, 0, 0};
  s.ids[0][1] = 11;  // four goals
  s.skaters[0][1].goals = 4;
  s.ids[1][3] = 1410;  // an extended player on the away side
  s.skaters[1][3].assists = 2;
  s.skaters[1][3].plusminus = -1;
  s.skaters[1][3].flag7 = true;
  s.ids[0][2] = 1503;   // past the players: an empty line
  s.ids[1][4] = 0xFFFF;
  s.skaters[1][4].goals = 9;
  s.ids[0][18] = 20;  // home goalie: 61 seconds, the win
  s.goalies[0][0] = goalielinedesc{61, 30, 1, 2, 2, 8, 1, 0, 6};
  s.ids[1][18] = 21;  // away goalie: no shots, no decision
  s.goalies[1][0] = goalielinedesc{3600, 0, 0, 0, 4, 0, 0, 0, 0};
  s.stars = {0, 18, 35};  // home skater 0, home goalie 0, away skater 3
  gameresult r = resultof(s);
  DBaddboxscore(&r, 0);

  const statrecord &hat = CurrentStat[10];
  EXPECT_EQ(counter(hat, 4, sk_games), 1);
  EXPECT_EQ(counter(hat, 4, sk_goals), 3);
  EXPECT_EQ(counter(hat, 4, sk_assists), 1);
  EXPECT_EQ(counter(hat, 4, sk_points), 4);
  EXPECT_EQ(int16_t(counter(hat, 4, sk_plusminus)), -2);
  EXPECT_EQ(counter(hat, 4, sk_line6), 4);
  EXPECT_EQ(counter(hat, 4, sk_line7), 5);
  EXPECT_EQ(counter(hat, 4, sk_flag6), 1);
  EXPECT_EQ(counter(hat, 4, sk_flag7), 0);
  EXPECT_EQ(counter(hat, 4, sk_line8), 6);
  EXPECT_EQ(counter(hat, 4, sk_line4), 9);
  EXPECT_EQ(counter(hat, 4, sk_stars), 1);
  EXPECT_EQ(counter(hat, 28, sk_games), 0);  // the playoff half is untouched
  const careerrecord &hc = CurrentCareerStat[10];
  EXPECT_EQ(hc.counter(4, sk_goals), 3);
  EXPECT_EQ(hc.counter(4, sk_stars), 0);  // stars count in the current record only
  EXPECT_EQ(hc.b[cr_hattrickopponent], 5);
  EXPECT_EQ(hc.word(cr_hattrickdate), 36100);
  EXPECT_EQ(hc.word(cr_bigdate), 0);
  EXPECT_EQ(hc.b[cr_mostgoals], 3);
  EXPECT_EQ(hc.word(cr_firstgoal), 36100);
  const careerrecord &four = CurrentCareerStat[11];
  EXPECT_EQ(four.word(cr_bigdate), 36100);
  EXPECT_EQ(four.b[cr_bigopponent], 5);
  EXPECT_EQ(four.b[cr_biggoals], 4);
  EXPECT_EQ(four.b[cr_hattrickopponent], 0);
  const statrecord &ext = CurrentStat[1410];
  EXPECT_EQ(counter(ext, 4, sk_assists), 2);
  EXPECT_EQ(counter(ext, 4, sk_flag7), 1);
  EXPECT_EQ(counter(ext, 4, sk_stars), 1);
  EXPECT_EQ(CurrentCareerStat[1410].b[cr_hattrickopponent], 0);

  const statrecord &g = CurrentStat[20];
  EXPECT_EQ(counter(g, 4, gk_games), 1);
  EXPECT_EQ(counter(g, 4, gk_minutes), 2);
  EXPECT_EQ(counter(g, 4, gk_goalsagainst), 2);
  EXPECT_EQ(counter(g, 4, gk_gaa), 2 * 6000 / 2);
  EXPECT_EQ(counter(g, 4, gk_saveratio), 1000 - 2 * 1000 / 30);
  EXPECT_EQ(counter(g, 4, gk_wins), 1);
  EXPECT_EQ(counter(g, 4, gk_losses), 0);
  EXPECT_EQ(counter(g, 4, gk_shots), 30);
  EXPECT_EQ(counter(g, 4, gk_byte4), 1);
  EXPECT_EQ(counter(g, 4, gk_byte5), 2);
  EXPECT_EQ(counter(g, 4, gk_byte45), 3);
  EXPECT_EQ(counter(g, 4, gk_byte10), 6);
  EXPECT_EQ(counter(g, 4, gk_byte7), 8);
  EXPECT_EQ(counter(g, 4, gk_shutouts), 0);
  EXPECT_EQ(counter(g, 4, gk_stars), 1);
  EXPECT_EQ(CurrentCareerStat[20].word(cr_firstbyte4), 36100);
  EXPECT_EQ(CurrentCareerStat[20].word(cr_firstbyte5), 36100);
  EXPECT_EQ(CurrentCareerStat[20].word(cr_firstshutout), 0);
  const statrecord &a = CurrentStat[21];
  EXPECT_EQ(counter(a, 4, gk_minutes), 60);
  EXPECT_EQ(counter(a, 4, gk_saveratio), 1000);  // no shots
  EXPECT_EQ(counter(a, 4, gk_gaa), 4 * 6000 / 60);
  EXPECT_EQ(counter(a, 4, gk_losses), 0);  // results only with the decision byte

  const rosterstatrecord &home = CurrentRosterStat[2];
  const rosterstatrecord &away = CurrentRosterStat[5];
  EXPECT_EQ(home.counter(0, ts_games), 1);
  EXPECT_EQ(home.counter(0, ts_wins), 1);
  EXPECT_EQ(away.counter(0, ts_losses), 1);
  EXPECT_EQ(home.counter(0, ts_goalsfor), 4);
  EXPECT_EQ(home.counter(0, ts_goalsagainst), 2);
  EXPECT_EQ(home.counter(0, ts_byte1), 3);
  EXPECT_EQ(home.counter(0, ts_byte2), 1);
  EXPECT_EQ(home.counter(0, ts_ratio), 1 * 1000 / 3);
  EXPECT_EQ(home.counter(0, ts_byte3for), 7);
  EXPECT_EQ(home.counter(0, ts_byte3against), 1);
  EXPECT_EQ(home.counter(0, ts_oppbyte1), 5);
  EXPECT_EQ(home.counter(0, ts_oppratio), 1000 - 1 * 1000 / 5);
  EXPECT_EQ(away.counter(0, ts_ratio), 2 * 1000 / 5);
  EXPECT_EQ(away.counter(0, ts_oppratio), 1000 - 2 * 1000 / 3);
  EXPECT_EQ(home.counter(ts_playoff, ts_games), 0);
}

TEST(Statistics, BoxScoreEdgeCases) {
  boxfixture f;
  // Playoff games fill the playoff halves of both records; a shutout with a
  // decision sets its career date once; career dates are set while 0 or 0xFFFF.
  CurrentCareerStat[20].setword(cr_firstshutout, 0xFFFF);
  CurrentCareerStat[10].setword(cr_firstgoal, 123);
  gameresultdesc s;
  s.home = 1;
  s.away = 0;
  s.date = 500;
  s.teamlines[0][0] = 1;
  s.ids[0][18] = 20;
  s.goalies[0][0] = goalielinedesc{1200, 20, 0, 0, 0, 0, 1, 0, 0};
  s.ids[0][0] = 10;
  s.skaters[0][0].goals = 1;
  s.ids[1][19] = 21;  // a tie would be 2-2; here the away goalie loses with his decision
  s.goalies[1][1] = goalielinedesc{1200, 5, 0, 0, 1, 0, 1, 0, 0};
  s.stars = {38, 39, 50};  // the away goalie lines take 38 + i
  gameresult r = resultof(s);
  DBaddboxscore(&r, 1);
  EXPECT_EQ(CurrentStat[20].counter(36, gk_games), 1);
  EXPECT_EQ(CurrentStat[20].counter(4, gk_games), 0);
  EXPECT_EQ(CurrentCareerStat[20].counter(36, gk_shutouts), 1);
  EXPECT_EQ(CurrentStat[20].counter(36, gk_saveratio), 1000);
  EXPECT_EQ(CurrentCareerStat[20].word(cr_firstshutout), 500);
  EXPECT_EQ(CurrentCareerStat[10].word(cr_firstgoal), 123);  // already set
  EXPECT_EQ(CurrentStat[10].counter(28, sk_goals), 1);
  EXPECT_EQ(CurrentStat[21].counter(36, gk_losses), 1);
  EXPECT_EQ(CurrentStat[21].counter(36, gk_stars), 1);
  EXPECT_EQ(CurrentRosterStat[1].counter(ts_playoff, ts_wins), 1);
  DBaddboxscore(&r, 1);
  EXPECT_EQ(CurrentCareerStat[20].word(cr_firstshutout), 500);

  // More goals than shots: the ratio stops at 0; counters wrap as stored.
  gameresultdesc bad;
  bad.ids[0][18] = 12;
  bad.goalies[0][0] = goalielinedesc{60, 2, 0, 0, 9, 0, 0, 0, 0};
  CurrentStat[12].setcounter(4, gk_goalsagainst, 0xFFFF);
  gameresult b = resultof(bad);
  DBaddboxscore(&b, 0);
  EXPECT_EQ(CurrentStat[12].counter(4, gk_goalsagainst), 8);
  EXPECT_EQ(CurrentStat[12].counter(4, gk_saveratio), 0);
  gameresultdesc worse;
  worse.ids[0][18] = 12;
  worse.goalies[0][0] = goalielinedesc{60, 1, 0, 0, 9, 0, 0, 0, 0};
  gameresult w = resultof(worse);
  DBaddboxscore(&w, 0);
  EXPECT_EQ(CurrentStat[12].counter(4, gk_saveratio), 0);

  // Teams and players past their tables are passed over.
  gameresultdesc far;
  far.home = 60;
  far.away = 255;
  far.ids[0][0] = 2000;
  gameresult fr = resultof(far);
  DBaddboxscore(&fr, 0);
  DBaddboxscore(nullptr, 0);
  DBfreestats();
  DBaddboxscore(&r, 0);  // nothing loaded: nothing to add to
}
