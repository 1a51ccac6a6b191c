// The per-user match statistics: the counting operations on the match's
// user block, the streaks, the end of a match (result, mode counters,
// minutes, shutouts) and the write-back to USER.LOG.
#include "data/userstats.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/gamestats.h"
#include "data/stats.h"
#include "data/userfile.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "installtree.h"
#include "mem.h"
#include "plat/faults.h"

namespace {

// The game-data block and the clock fields the statistics read, saved and
// put back; USER.LOG in a fresh installation.
struct statsfixture {
  installtree tree;
  // These copies are made before the constructor body runs, so they hold the globals as the
  // previous test left them, and the destructor can put them back.
  std::array<uint8_t, gamedatasize> savedgamedata = gamedata;
  matchstate savedstate = mstate;
  int32_t savedlanguage = config.language;

  statsfixture() {
    initmem(4 << 20);
    config.language = lang_english;
    std::filesystem::create_directories(tree.host("USER", ""));
    // Zeroing the block also sets the record index in all twelve slots to 0, which marks them as
    // empty: statsendgame writes nothing to the file for them until a test fills one.
    gamedata.fill(0);
    // Period lengths in seconds. Options 0, 1 and 2 pick 5, 10 and 20 minutes, as the end-of-match
    // rows show.
    mstate.periodlengths = {300, 600, 1200, 300};
    // Periods are counted from 0, so 2 with no seconds left is the end of the third regular
    // period.
    mstate.periodsplayed = 2;
    mstate.secondsleft = 0;
  }
  ~statsfixture() {
    // Lifts the limit on disk room even if a test stopped at a failed assertion while it was set.
    plat::faults().filediskroom = -1;
    gamedata = savedgamedata;
    mstate = savedstate;
    config.language = savedlanguage;
  }
  std::vector<uint8_t> file() const { return readbytes(tree.host("USER", "USER.LOG")); }
};

// Reads 32-bit word n of a slot directly from the block, little-endian, so the tests don't depend
// on the code they check. Slots 0 to 5 are the home team and 6 to 11 the away team. Slot 7, word 3
// lies 296 * 7 + 12 = 2084 bytes into the user records. Unlike statsword, it does no range check.
int32_t word(int32_t slot, int32_t n) {
  return static_cast<int32_t>(get32le(&gamedata[gd_userrecords + gd_userrecordsize * slot + 4 * n]));
}

void setword(int32_t slot, int32_t n, int32_t v) {
  put32le(&gamedata[gd_userrecords + gd_userrecordsize * slot + 4 * n], static_cast<uint32_t>(v));
}

// Sets one team's goals for and against. A result needs two calls with the numbers swapped, one
// for each team, because both blocks store both sides.
void setgoals(int32_t team, int32_t goals, int32_t against) {
  gdput16(gd_stats + gs_eventblocksize * team + 2, static_cast<uint16_t>(goals));
  gdput16(gd_stats + gs_eventblocksize * team + 4, static_cast<uint16_t>(against));
}

void setmode(int32_t team, uint8_t code) { gdput8(teamblock(team) + team_ceremony, code); }

// A copy of all the slots, so it stays as it was when later operations change the block.
std::vector<uint8_t> userblock() {
  return std::vector<uint8_t>(gamedata.begin() + gd_userrecords,
                              gamedata.begin() + gd_userrecords + gd_userrecordsize * gd_userrecordcount);
}

// A change of one counter word in one slot.
struct change {
  int32_t slot, word, delta;
};

// The same change for all six slots of a team: team 1 gives slots 6 to 11. Team counters are
// stored once per slot, so one event has to show in all six.
std::vector<change> team(int32_t t, int32_t w, int32_t delta = 1) {
  std::vector<change> out;
  for (int32_t s = 6 * t; s < 6 * t + 6; s++) out.push_back({s, w, delta});
  return out;
}

// Joins two lists of changes. A word named in both is changed twice, since applied() adds up the
// entries one after another.
std::vector<change> operator+(std::vector<change> a, const std::vector<change> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The block after the changes, from the block before them.
std::vector<uint8_t> applied(std::vector<uint8_t> block, const std::vector<change> &changes) {
  for (const change &c : changes) {
    uint8_t *p = block.data() + gd_userrecordsize * c.slot + 4 * c.word;
    // The addition is done unsigned, where overflow is defined: a delta of -1 becomes 0xFFFFFFFF
    // and wraps to one less, and INT32_MAX plus 1 becomes INT32_MIN.
    put32le(p, get32le(p) + static_cast<uint32_t>(c.delta));
  }
  return block;
}

// The counter words that differ, as "slot:word got/wanted".
std::string differences(const std::vector<uint8_t> &got, const std::vector<uint8_t> &want) {
  std::string out;
  for (size_t at = 0; at + 4 <= got.size() && at + 4 <= want.size(); at += 4) {
    int32_t g = static_cast<int32_t>(get32le(got.data() + at)), w = static_cast<int32_t>(get32le(want.data() + at));
    if (g != w)
      out += std::to_string(at / 296) + ":" + std::to_string(at % 296 / 4) + " " + std::to_string(g) + "/" +
             std::to_string(w) + " ";
  }
  return out;
}

}  // namespace

// Checks for each operation that it changes the expected words and no others. A slot number from 0
// to 11 stands for a user, and slot / 6 is the team. Where the row has a personal counter, that
// slot gets it and the six team slots get the team's. -1 and -2 stand for the home and away
// computer players, which have team counters only. Other numbers must change nothing.
TEST(UserStats, CountingOperationsTouchTheirSlotsOnly) {
  struct row {
    const char *name;
    std::function<void()> op;
    std::vector<change> expect;
  };
  // Some operations take a slot and others a team, so the same argument can mean different things:
  // 1 is the away team for an assist or penalty minutes, but a home slot for a goal. The single
  // changes name their vector type before a plus sign because a bare braced list can't be an
  // operand.
  const std::vector<row> rows = {
      {"away computer goal", [] { statsaddgoal(-2); }, team(1, us_teamgoals)},
      {"home computer goal", [] { statsaddgoal(-1); }, team(0, us_teamgoals)},
      {"user 7 goal", [] { statsaddgoal(7); }, std::vector<change>{{7, us_goals, 1}} + team(1, us_teamgoals)},
      {"slot 12 goal", [] { statsaddgoal(12); }, {}},
      {"slot -3 goal", [] { statsaddgoal(-3); }, {}},
      {"assist", [] { statsaddassist(1); }, team(1, us_teamassists)},
      {"assist team 2", [] { statsaddassist(2); }, {}},
      {"assist team -1", [] { statsaddassist(-1); }, {}},
      {"shot", [] { statsaddshot(0); }, std::vector<change>{{0, us_shots, 1}} + team(0, us_teamshots)},
      {"one-timer", [] { statsaddonetimer(11); },
       std::vector<change>{{11, us_onetimers, 1}} + team(1, us_teamonetimers)},
      {"special goal", [] { statsbump18(5); },
       std::vector<change>{{5, us_specialgoals, 1}} + team(0, us_teamspecialgoals)},
      {"faceoff", [] { statsaddfaceoff(8); }, team(1, us_faceoffs)},
      {"faceoff of a computer centre", [] { statsaddfaceoff(-1); }, team(0, us_faceoffs)},
      {"faceoff win", [] { statsaddfaceoffwin(-2); }, team(1, us_faceoffwins)},
      {"hit", [] { statsaddhit(3); }, std::vector<change>{{3, us_hits, 1}} + team(0, us_teamhits)},
      {"penalty minutes", [] { statsaddpim(1, 5); }, team(1, us_pim, 5)},
      {"plus-minus", [] { statsaddplusminus(4, -1); }, {{4, us_plusminus, -1}}},
      {"plus-minus slot -1", [] { statsaddplusminus(-1, 1); }, {}},
      {"plus-minus slot -2", [] { statsaddplusminus(-2, 1); }, {}},
      {"short-handed goal", [] { statsaddshgoal(9); },
       std::vector<change>{{9, us_shgoals, 1}} + team(1, us_teamshgoals)},
      {"short-handed against", [] { statsaddshgoalagainst(0); }, team(0, us_shgoalsagainst)},
      {"power-play goal", [] { statsaddppgoal(-2); }, team(1, us_teamppgoals)},
      {"power-play against", [] { statsaddppgoalagainst(1); }, team(1, us_ppgoalsagainst)},
      {"power-play chance", [] { statsaddppchance(0); }, team(0, us_ppchances)},
      {"short-handed", [] { statsaddshorthanded(1); }, team(1, us_shorthanded)},
      {"save", [] { statsaddsave(6); }, std::vector<change>{{6, us_saves, 1}} + team(1, us_teamsaves)},
      {"shot faced", [] { statsaddshotfaced(-1); }, team(0, us_teamshotsfaced)},
      {"minutes", [] { statsaddminutes(0, 15); }, team(0, us_minutes, 15)},
      {"shutout", [] { statsaddshutout(1); }, team(1, us_shutouts)},
      {"mode 3 win", [] { statsbump47(0); }, team(0, us_mode3wins)},
      {"mode 4 win", [] { statsbump48(1); }, team(1, us_mode4wins)},
      {"mode 2 win", [] { statsbump49(0); }, team(0, us_mode2wins)},
      {"mode 6 win", [] { statsbump50(1); }, team(1, us_mode6wins)},
      {"mode 5 loss", [] { statsbump51(0); }, team(0, us_mode5losses)},
      {"mode 5 win", [] { statsbump52(1); }, team(1, us_mode5wins)},
  };
  for (const row &r : rows) {
    // A new fixture for each row, so that one operation's counts don't carry over into the next.
    statsfixture f;
    // Something in every word, so that a write to the wrong place shows.
    for (int32_t s = 0; s < 12; s++)
      for (int32_t w = us_firstword; w <= us_lastword; w++) setword(s, w, 100 * s + w);
    // Taken after the fill and before the operation. The fill makes the words distinct by slot and
    // number, for example 703 for slot 7, word 3.
    std::vector<uint8_t> before = userblock();
    r.op();
    EXPECT_EQ(differences(userblock(), applied(before, r.expect)), "") << r.name;
  }
}

TEST(UserStats, CountersWrapAsStoredWords) {
  statsfixture f;
  setword(2, us_goals, INT32_MAX);
  setword(2, us_plusminus, INT32_MIN);
  statsaddgoal(2);
  statsaddplusminus(2, -1);
  // Counters don't stop at the limits: one goal past INT32_MAX reads as INT32_MIN, and plus-minus
  // wraps the other way.
  EXPECT_EQ(word(2, us_goals), INT32_MIN);
  EXPECT_EQ(word(2, us_plusminus), INT32_MAX);
  EXPECT_EQ(statsword(2, us_goals), INT32_MIN);
  // Slots outside 0 to 11 read as 0, so this result alone doesn't tell a bad slot from an empty
  // counter.
  EXPECT_EQ(statsword(12, us_goals), 0);
  EXPECT_EQ(statsword(-1, us_goals), 0);
}

TEST(UserStats, StreaksFollowWinsLossesAndTies) {
  statsfixture f;
  // Home slot 1 had a longest win streak of 2 and of 5 unbeaten; slot 2 of 7.
  setword(1, us_longestwins, 2);
  setword(1, us_longestunbeaten, 5);
  setword(2, us_longestwins, 7);
  // Running streaks of 2 and 4 give the loss below something to clear; the longest streaks set
  // above must outlive it.
  setword(1, us_winstreak, 2);
  setword(1, us_unbeatenstreak, 4);
  statsloss(0);
  EXPECT_EQ(word(1, us_winstreak), 0);
  EXPECT_EQ(word(1, us_unbeatenstreak), 0);
  EXPECT_EQ(word(1, us_losses), 1);
  for (int i = 0; i < 3; i++) statswin(0);
  for (int32_t s = 0; s < 6; s++) {
    EXPECT_EQ(word(s, us_wins), 3) << s;
    EXPECT_EQ(word(s, us_winstreak), 3) << s;
    EXPECT_EQ(word(s, us_unbeatenstreak), 3) << s;
  }
  // The longest streak is a maximum kept for each slot: three wins raise slot 1 from 2 to 3 but
  // leave the 7 of slot 2 alone.
  EXPECT_EQ(word(1, us_longestwins), 3);  // was lower
  EXPECT_EQ(word(2, us_longestwins), 7);  // stays
  EXPECT_EQ(word(1, us_longestunbeaten), 5);
  EXPECT_EQ(word(0, us_longestunbeaten), 3);
  // A tie ends the winning streak but extends the unbeaten one. Three wins and three ties make 6
  // unbeaten, which passes the old best of 5, while the longest winning streak stays at 3.
  statstie(0);
  statstie(0);
  statstie(0);
  EXPECT_EQ(word(1, us_ties), 3);
  EXPECT_EQ(word(1, us_winstreak), 0);
  EXPECT_EQ(word(1, us_unbeatenstreak), 6);
  EXPECT_EQ(word(1, us_longestunbeaten), 6);
  EXPECT_EQ(word(1, us_longestwins), 3);
  // The away slots saw none of it.
  for (int32_t s = 6; s < 12; s++)
    for (int32_t w = us_firstword; w <= us_lastword; w++) EXPECT_EQ(word(s, w), 0) << s << " " << w;
  // A team other than 0 and 1 counts nothing.
  std::vector<uint8_t> before = userblock();
  statswin(2);
  statsloss(-1);
  statstie(7);
  EXPECT_EQ(userblock(), before);
}

TEST(UserStats, TheEndOfAMatchCountsResultMinutesAndShutouts) {
  struct row {
    const char *name;
    int32_t home, away;           // goals
    // The winner's byte decides which mode counter moves. In the code 5 row the away side wins and
    // gets the mode 5 win, and the home side gets the mode 5 loss although its own byte is 3. The
    // byte 0x12 counts as mode 2, so its higher bits don't hide the code.
    uint8_t homemode, awaymode;   // the teams' mode bytes
    uint32_t options;             // period-length option and overtime rule
    // periodsplayed starts at 0: 2 is the last regular period, 3 and 4 are overtime. secondsleft
    // is what remains of the current period, so played time is the period's length less this.
    int16_t periodsplayed, secondsleft;
    std::vector<change> expect;
  };
  // The low bits of the options choose the period length, bit 20 the overtime rule. Sudden death
  // with 150 s left comes to 3 * 300 + 150 = 1050 s, or 17.5 minutes, and 18 are expected. Two
  // full overtime periods come to 5 * 300 = 1500 s, which is 25.
  const uint32_t suddendeath = 0, fullperiod = 1u << 20;
  const std::vector<row> rows = {
      {"2-2 tie", 2, 2, 2, 2, 0, 2, 0,
       team(0, us_ties) + team(0, us_unbeatenstreak) + team(0, us_longestunbeaten) + team(1, us_ties) +
           team(1, us_unbeatenstreak) + team(1, us_longestunbeaten) +
           team(0, us_minutes, 15) + team(1, us_minutes, 15)},
      {"3-0 home win in the cup final", 3, 0, 0x12, 2, 0, 2, 0,
       team(0, us_wins) + team(0, us_winstreak) + team(0, us_unbeatenstreak) + team(0, us_longestwins) +
           team(0, us_longestunbeaten) + team(1, us_losses) + team(0, us_mode2wins) + team(0, us_minutes, 15) +
           team(1, us_minutes, 15) + team(0, us_shutouts)},
      {"0-1 away win under code 5", 0, 1, 3, 5, 0, 2, 0,
       team(1, us_wins) + team(1, us_winstreak) + team(1, us_unbeatenstreak) + team(1, us_longestwins) +
           team(1, us_longestunbeaten) + team(0, us_losses) + team(1, us_mode5wins) + team(0, us_mode5losses) +
           team(0, us_minutes, 15) + team(1, us_minutes, 15) + team(1, us_shutouts)},
      {"home win, code 3", 4, 1, 3, 0, 0, 2, 0,
       team(0, us_wins) + team(0, us_winstreak) + team(0, us_unbeatenstreak) + team(0, us_longestwins) +
           team(0, us_longestunbeaten) + team(1, us_losses) + team(0, us_mode3wins) + team(0, us_minutes, 15) +
           team(1, us_minutes, 15)},
      {"home win, code 4, 10-minute periods", 4, 1, 4, 0, 1, 2, 0,
       team(0, us_wins) + team(0, us_winstreak) + team(0, us_unbeatenstreak) + team(0, us_longestwins) +
           team(0, us_longestunbeaten) + team(1, us_losses) + team(0, us_mode4wins) + team(0, us_minutes, 30) +
           team(1, us_minutes, 30)},
      {"away win, code 6, 20-minute periods", 1, 4, 0, 6, 2, 2, 0,
       team(1, us_wins) + team(1, us_winstreak) + team(1, us_unbeatenstreak) + team(1, us_longestwins) +
           team(1, us_longestunbeaten) + team(0, us_losses) + team(1, us_mode6wins) + team(0, us_minutes, 60) +
           team(1, us_minutes, 60)},
      {"away win, code 7 counts no mode", 1, 4, 0, 7, 0, 2, 0,
       team(1, us_wins) + team(1, us_winstreak) + team(1, us_unbeatenstreak) + team(1, us_longestwins) +
           team(1, us_longestunbeaten) + team(0, us_losses) + team(0, us_minutes, 15) + team(1, us_minutes, 15)},
      {"sudden death ended at 150 s", 2, 1, 0, 0, suddendeath, 3, 150,
       team(0, us_wins) + team(0, us_winstreak) + team(0, us_unbeatenstreak) + team(0, us_longestwins) +
           team(0, us_longestunbeaten) + team(1, us_losses) + team(0, us_minutes, 18) + team(1, us_minutes, 18)},
      {"second full overtime period to its end", 2, 2, 0, 0, fullperiod, 4, 0,
       team(0, us_ties) + team(0, us_unbeatenstreak) + team(0, us_longestunbeaten) + team(1, us_ties) +
           team(1, us_unbeatenstreak) + team(1, us_longestunbeaten) +
           team(0, us_minutes, 25) + team(1, us_minutes, 25)},
      {"0-0 tie: two shutouts", 0, 0, 0, 0, 0, 2, 0,
       team(0, us_ties) + team(0, us_unbeatenstreak) + team(0, us_longestunbeaten) + team(1, us_ties) +
           team(1, us_unbeatenstreak) + team(1, us_longestunbeaten) +
           team(0, us_minutes, 15) + team(1, us_minutes, 15) + team(0, us_shutouts) + team(1, us_shutouts)},
  };
  for (const row &r : rows) {
    statsfixture f;
    // The away team's call swaps the numbers so that both blocks describe the same result.
    // Shutouts follow from a score of nothing against, which is why a 0-0 tie gives one to both
    // teams.
    setgoals(0, r.home, r.away);
    setgoals(1, r.away, r.home);
    setmode(0, r.homemode);
    setmode(1, r.awaymode);
    gdput32(gd_options, r.options);
    mstate.periodsplayed = r.periodsplayed;
    mstate.secondsleft = r.secondsleft;
    std::vector<uint8_t> before = userblock();
    // No slot holds a record index here, so this test covers the counters in memory; the write to
    // the file is tested below.
    statsendgame();
    EXPECT_EQ(differences(userblock(), applied(before, r.expect)), "") << r.name;
  }
}

TEST(UserStats, TheEndOfAMatchWritesTheFilledSlotsBack) {
  statsfixture f;
  userrecord probe;
  ASSERT_NE(userread(1, probe.b), nullptr);  // the first open creates the file
  std::vector<uint8_t> fresh = f.file();
  ASSERT_EQ(fresh.size(), 48u + 8 * 296);

  // Slot 0 is the keyboard user (record 1), slot 7 the third pad user
  // (record 4); every other slot is empty (index 0).
  ASSERT_NE(userread(1, &gamedata[gd_userrecords]), nullptr);
  // The record is read straight into the slot together with its index, and that index later
  // decides where the slot is written.
  ASSERT_NE(userread(4, &gamedata[gd_userrecords + 296 * 7]), nullptr);
  statsaddgoal(7);
  // A hit by the home computer player still raises the team's hits in slot 0, so the keyboard
  // user's record must show 1.
  statsaddhit(-1);
  setgoals(0, 3, 0);
  setgoals(1, 0, 3);
  statsendgame();

  std::vector<uint8_t> after = f.file();
  // Writing back replaces records in place; it doesn't add any.
  ASSERT_EQ(after.size(), fresh.size());
  for (int n = 0; n < 8; n++) {
    const uint8_t *rec = after.data() + 48 + 296 * n;
    if (n == 1) {
      // All 296 bytes must match the slot, so the flags and the checksum field are compared along
      // with the counters.
      EXPECT_EQ(memcmp(rec, &gamedata[gd_userrecords], 296), 0);
      EXPECT_EQ(get32le(rec + 4 * us_wins), 1u);
      EXPECT_EQ(get32le(rec + 4 * us_teamhits), 1u);
      EXPECT_EQ(get32le(rec + 4 * us_shutouts), 1u);
    } else if (n == 4) {
      // Slot 7 goes to record 4: the position in the file comes from the record's index, not from
      // the slot number.
      EXPECT_EQ(memcmp(rec, &gamedata[gd_userrecords + 296 * 7], 296), 0);
      EXPECT_EQ(get32le(rec + 4 * us_goals), 1u);
      EXPECT_EQ(get32le(rec + 4 * us_losses), 1u);
    } else {
      // Records behind empty slots keep what they held, though the team
      // counters of those slots changed.
      EXPECT_EQ(memcmp(rec, fresh.data() + 48 + 296 * n, 296), 0) << n;
    }
  }
  // Counting takes no notice of whether a slot is filled: slot 3 has its win, but with index 0 it
  // has no record to go to.
  EXPECT_EQ(word(3, us_wins), 1);
  EXPECT_EQ(get32le(&gamedata[gd_userrecords + 296 * 3]), 0u);
}

TEST(UserStats, AFailedWriteLeavesTheFileAsItWas) {
  statsfixture f;
  userrecord probe;
  ASSERT_NE(userread(1, probe.b), nullptr);
  // Slot 0, on the home side, holds record 2, and slot 8, on the away side, holds record 5. The
  // 1-0 score therefore gives one a win and the other a loss.
  ASSERT_NE(userread(2, &gamedata[gd_userrecords]), nullptr);
  ASSERT_NE(userread(5, &gamedata[gd_userrecords + 296 * 8]), nullptr);
  setgoals(0, 1, 0);
  setgoals(1, 0, 1);
  std::vector<uint8_t> before = f.file();
  plat::faults().filediskroom = 1000;  // less than the file
  statsendgame();
  plat::faults().filediskroom = -1;
  EXPECT_EQ(f.file(), before);
  EXPECT_FALSE(hostexists(f.tree.host("USER", "USER.TMP")));
  EXPECT_EQ(word(0, us_wins), 1);  // the match's block counted all the same

  // A slot whose record the file refuses (an index past its records) is
  // left out; the others are written.
  put32le(&gamedata[gd_userrecords], 40);
  statsendgame();
  std::vector<uint8_t> after = f.file();
  ASSERT_EQ(after.size(), before.size());
  // Record 2 still has its first contents, because the first write failed as a whole and the
  // second had no valid index for it.
  EXPECT_EQ(memcmp(after.data() + 48 + 296 * 2, before.data() + 48 + 296 * 2, 296), 0);
  EXPECT_EQ(memcmp(after.data() + 48 + 296 * 5, &gamedata[gd_userrecords + 296 * 8], 296), 0);
  // The match is ended twice on the same block. The first loss was counted in memory although its
  // write failed, so the second write stores 2.
  EXPECT_EQ(get32le(after.data() + 48 + 296 * 5 + 4 * us_losses), 2u);
}

// Inserting shifts the entries from the given position towards the end and drops the last: 9 at
// position 1 turns {1, 2, 3, 4} into {1, 9, 2, 3}. Positions outside 0 to 3 change nothing.
TEST(UserStats, LeaderListsMoveEntriesUp) {
  struct row {
    int32_t position;
    std::array<int16_t, 4> expect;
  };
  const std::vector<row> rows = {
      {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {2, {1, 2, 9, 3}}, {3, {1, 2, 3, 9}},
      {-1, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}},
  };
  for (const row &r : rows) {
    std::array<int16_t, 4> wide = {1, 2, 3, 4};
    leaderinsert16(wide.data(), r.position, 9);
    EXPECT_EQ(wide, r.expect) << r.position;
    std::array<uint8_t, 4> narrow = {1, 2, 3, 4};
    leaderinsert8(narrow.data(), r.position, 9);
    for (int i = 0; i < 4; i++) EXPECT_EQ(narrow[size_t(i)], uint8_t(r.expect[size_t(i)])) << r.position;
  }
  std::array<int16_t, 4> wide = {-5, 0, 0, 0};
  // The position alone decides: -32768 goes in front of the larger -5, so the caller has to work
  // out the rank first. It also shows that the lowest 16-bit value is stored unchanged.
  leaderinsert16(wide.data(), 0, -32768);
  EXPECT_EQ(wide, (std::array<int16_t, 4>{-32768, -5, 0, 0}));
  // A null list is ignored by both widths.
  leaderinsert16(nullptr, 0, 1);
  leaderinsert8(nullptr, 0, 1);
}
