// The storyline conditions: one table of tests by condition number.  A test
// reads the subject's match line, its glean-area summaries, the scores and
// the clock, and never changes anything.
#include "events/storycond.h"

#include <array>

#include "data/dbstats.h"
#include "data/gleanstats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/statline.h"
#include "events/storyline.h"

namespace {

// The subject a test looks at: a side and roster slot for players, a side
// for teams, a record index for the game summaries and form records.
struct subject {
  // Which fields matter depends on the section that locate() picks: side and slot for players,
  // side alone for teams, record alone for summaries and form. The others stay 0. Slots 0-17 are
  // skaters and 18-19 goalies.
  int32_t side = 0, slot = 0, record = 0;
};

// The offset is absolute within gamedata and is cast to an unsigned index, so a negative one must
// be screened out beforehand, as formbyte() does.
uint8_t byteat(int32_t at) { return gamedata[size_t(at)]; }
// Low byte first: bytes 0x2C 0x01 read as 0x012C, 300. The 32-bit result leaves room for the
// products by 100 and 1000 in the rate tests.
uint32_t u16at(int32_t at) { return uint32_t(byteat(at)) | uint32_t(byteat(at + 1)) << 8; }

// The player's 13-byte match line.
uint8_t ml(const subject &s, int32_t b) { return byteat(statline(s.side, s.slot) + b); }
uint32_t ml16(const subject &s, int32_t b) { return u16at(statline(s.side, s.slot) + b); }

// The player's 157-byte summary of the glean area.
int32_t summary(const subject &s) {
  // Each side has its own run of summaries, indexed by slot. The away goalie in slot 18 starts 18
  // x 157 = 2826 bytes after gl_awayplayers.
  return gd_glean + (s.side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * s.slot;
}
// Skaters and goalies use the same summary space with different layouts. The gsk_ offsets belong
// to slots 0-17 and the gg_ offsets to slots 18-19; mixing them would read unrelated bytes without
// any error.
uint8_t pb(const subject &s, int32_t at) { return byteat(summary(s) + at); }
uint32_t pw(const subject &s, int32_t at) { return u16at(summary(s) + at); }
// Skater block fields (0 games .. 11 star selections).
uint32_t season(const subject &s, int32_t f) { return pw(s, gsk_season + 2 * f); }
// f counts 16-bit fields, not bytes, hence the 2 * f. The same field number names the same figure
// in the season, career and rank blocks, which is what lets leagueranked() and teamranked() use
// one f for both rank and total.
uint32_t career(const subject &s, int32_t f) { return pw(s, gsk_career + 2 * f); }
uint32_t lastgame(const subject &s, int32_t f) { return pw(s, gsk_lastgame + 2 * f); }
uint32_t leaguerank(const subject &s, int32_t f) { return pw(s, gsk_leagueranks + 2 * f); }
uint32_t teamrank(const subject &s, int32_t f) { return pw(s, gsk_teamranks + 2 * f); }
uint8_t counter(const subject &s, int32_t c) { return pb(s, gsk_counters + c); }
// Goalie block fields (0 games .. 15 star selections).
uint32_t gseason(const subject &s, int32_t f) { return pw(s, gg_season + 2 * f); }
uint32_t gcareer(const subject &s, int32_t f) { return pw(s, gg_career + 2 * f); }
uint32_t grank(const subject &s, int32_t f) { return pw(s, gg_ranks + 2 * f); }
uint32_t glast(const subject &s, int32_t f) { return pw(s, gg_lastgame + 2 * f); }

// The side's team summary.
int32_t teamsummary(int32_t side) { return gd_glean + (side == 0 ? gl_hometeam : gl_awayteam); }
uint8_t tb(const subject &s, int32_t at) { return byteat(teamsummary(s.side) + at); }
uint32_t tw(const subject &s, int32_t at) { return u16at(teamsummary(s.side) + at); }
// Three neighbouring one-byte counts make up a record. It is worth a line as soon as one of them
// is not zero, so an empty record makes the tests built on it false.
bool results(const subject &s, int32_t at) { return tb(s, at) != 0 || tb(s, at + 1) != 0 || tb(s, at + 2) != 0; }

int32_t own(const subject &s) { return teams[size_t(s.side & 1)].goals; }
// The mask keeps the index at 0 or 1 and the exclusive-or flips it, so side 0 reads team 1's goals
// and side 1 reads team 0's.
int32_t opp(const subject &s) { return teams[size_t((s.side & 1) ^ 1)].goals; }
bool behind(const subject &s) { return own(s) < opp(s); }
bool ahead(const subject &s) { return own(s) > opp(s); }
bool level(const subject &s) { return own(s) == opp(s); }

// Both 0 and 0xFFFF stand for no date, so a test that needs an earlier event has to reject the two
// of them.
bool dateset(uint32_t d) { return d != 0 && d != 0xFFFF; }
bool playoffgame() {
  int32_t k = gamekind();
  return k >= gk_firstleague && k <= gk_lastleague && gamedata[gd_modebyte] > 1;
}
// One side with an id from 27 to 30 is enough. Only the low six bits of the id byte are compared;
// the upper two are masked off first.
bool allstarmatch() {
  for (int32_t side = 0; side < 2; side++) {
    int32_t id = gamedata[size_t(teamblock(side) + team_id)] & 0x3f;
    if (id >= 27 && id <= 30) return true;
  }
  return false;
}
// The subject number of this player, as the fact slots hold it.
int16_t factsubject(const subject &s) { return int16_t(storylinesubject(s.side, s.slot)); }

// Results have three grades: 0 false, 1 weak and 2 strong. Plain tests go through here and give
// only 0 or 2; the rate tests and a few others return 1 themselves.
int32_t yes(bool b) { return b ? 2 : 0; }

// Shots against x 1000 / seconds played; -1 with no seconds (false for every
// comparison that follows).
int32_t shotrate(const subject &s) {
  // The division truncates: 20 shots in 2400 seconds give 20000 / 2400 = 8, which fails the "above
  // 8" tests. Zero seconds must be caught before dividing.
  uint32_t secs = ml16(s, 0);
  return secs == 0 ? -1 : int32_t(ml16(s, 2) * 1000 / secs);
}
// Valid for goalies only. In a skater's line byte 6 is another figure, the one c84 tests and c204
// adds to career field 5.
uint8_t goalsagainst(const subject &s) { return ml(s, 6); }

// Goalie match.
int32_t c52(const subject &s) { return yes(ml(s, 9) != 0 && ml16(s, 2) > 4 && shotrate(s) > 10); }
// The shot count is tested first, so the division never sees zero. With truncation 3 goals on 14
// shots give 21 and pass, while 3 on 15 give exactly 20 and fail.
int32_t c53(const subject &s) { return yes(ml16(s, 2) != 0 && goalsagainst(s) * 100u / ml16(s, 2) > 20); }
int32_t c54(const subject &s) { return yes(goalsagainst(s) == 0 && ml16(s, 2) >= 4); }
// The lower bound is needed here: the -1 for no seconds played would otherwise pass as a rate
// below 5.
int32_t c55(const subject &s) { int32_t r = shotrate(s); return yes(ml(s, 9) != 0 && r >= 0 && r < 5); }
// Conditions 56 to 60 split the goals against into 1, 2, 3, 4 and 5 or more, so at most one of
// them holds, and none at zero.
int32_t c56(const subject &s) { return yes(goalsagainst(s) == 1); }
int32_t c57(const subject &s) { return yes(goalsagainst(s) == 2); }
int32_t c58(const subject &s) { return yes(goalsagainst(s) == 3); }
int32_t c59(const subject &s) { return yes(goalsagainst(s) == 4); }
int32_t c60(const subject &s) { return yes(goalsagainst(s) >= 5); }
int32_t c61(const subject &s) { return yes(behind(s) && ml16(s, 2) > 4 && shotrate(s) > 8); }
int32_t c62(const subject &s) { return yes(ahead(s) && ml16(s, 2) > 4 && shotrate(s) > 8); }
int32_t c63(const subject &s) { return yes(ml(s, 11) != 0); }
int32_t c67(const subject &s) { return yes((pb(s, gg_flags) & ggf_value6) != 0); }
// Periods count from 0, so 2 is the third. The test is exact, and a later period does not pass. It
// serves conditions 69 and 129 alike.
bool lateshutout(const subject &s) { return mstate.period == 2 && mstate.secondsleft < 180 && goalsagainst(s) == 0; }
int32_t c69(const subject &s) { return yes(lateshutout(s)); }

// Skater match.
int32_t c71(const subject &s) { return yes((ml(s, 10) & 0x40) != 0); }
// Bit 0x80 goes with field 8 of the season and career blocks, and bit 0x40 in c71 with field 7.
// c215 to c218 depend on that pairing.
int32_t c72(const subject &s) { return yes((ml(s, 10) & 0x80) != 0); }
// The fact slots hold 16-bit subject numbers, so factsubject() narrows this player's number to the
// same type before the two are compared.
int32_t c73(const subject &s) { return yes(storyfacts.firstgoal == factsubject(s)); }
int32_t c74(const subject &s) { return yes(storyfacts.tyinggoal == factsubject(s)); }
// Conditions 75, 76 and 77 exclude one another: three goals or more, exactly two, exactly one.
int32_t c75(const subject &s) { return yes(ml(s, 2) >= 3); }
int32_t c76(const subject &s) { return yes(ml(s, 2) == 2); }
int32_t c77(const subject &s) { return yes(ml(s, 2) == 1); }
int32_t c78(const subject &s) { return yes(lastgame(s, 7) != 0); }
int32_t c79(const subject &s) { return yes(lastgame(s, 8) != 0); }
int32_t c80(const subject &s) {
  return yes(storyfacts.penalties[0] == factsubject(s) || storyfacts.penalties[1] == factsubject(s));
}
int32_t c81(const subject &s) { return yes((pb(s, gsk_flags) & gskf_lastflag) != 0); }
// Byte 4 is the figure c203 adds to the career penalty minutes. Totals of 2 and 5 are left out,
// while 4, 7 or 10 pass.
int32_t c83(const subject &s) { uint8_t m = ml(s, 4); return yes(m != 0 && m != 2 && m != 5); }
int32_t c84(const subject &s) { return yes(ml(s, 6) != 0); }
int32_t c85(const subject &s) { return yes(ml(s, 7) != 0); }
// Two things must agree: the flag in the player's own summary, and his slot number among the four
// bytes of his team's list.
int32_t c86(const subject &s) {
  if ((pb(s, gsk_flags) & gskf_value1) == 0) return 0;
  for (int32_t k = 0; k < 4; k++) {
    uint8_t line = tb(s, gt_listc + k);
    if (line < 18 && line == s.slot) return 2;  // 255 and other values outside 0-17 name nobody
  }
  return 0;
}
int32_t c88(const subject &s) { return yes((pb(s, gsk_flags) & gskf_value4) != 0); }
int32_t c89(const subject &s) { return yes((pb(s, gsk_flags) & gskf_value5) != 0); }
// The word covers bytes 11 and 12, the last two of the match line. Only its low ten bits are the
// count; the upper six must be masked off before comparing.
int32_t c90(const subject &s) { return yes((ml16(s, 11) & 0x3ff) > 3); }
// A goal tonight with no first-goal date on record. Once a date is stored, the condition turns
// false.
int32_t c91(const subject &s) {
  uint32_t d = pw(s, gsk_firstgoal);
  return yes(ml(s, 2) != 0 && (d == 0 || d == 0xFFFF));
}
// Listed first in his team's list A or list B (the top-four lists by games),
// with 1-4 games against today's opponent, a count that differs from the
// list's key, outside a league playoff game.
int32_t c92(const subject &s) {
  // The low 12 bits of the roster entry are the player's number, the form in which the team lists
  // name him.
  uint32_t id = gdget32(teamblock(s.side) + team_rosters + rosterentrysize * s.slot) & 0xfff;
  uint32_t versus = pb(s, gsk_versusgames);
  // The cheap exclusions come first. No games against this opponent, or more than four, end the
  // test before the lists are read.
  if (versus < 1 || versus > 4 || playoffgame()) return 0;
  for (int32_t list : {gt_listaids, gt_listbids}) {
    uint32_t listed = tw(s, list);
    // Four 16-bit keys stand just ahead of the four ids, so the first entry's key lies 8 bytes
    // before its id. With a key of 40 and 3 games against the opponent the test passes; with a key
    // of 3 it does not.
    uint32_t key = tw(s, list - 8);
    if (listed != gl_noplayer && listed == id && versus != key) return 2;
  }
  return 0;
}
int32_t c93(const subject &s) { return yes(ml(s, 2) + ml(s, 3) >= 2); }
int32_t c94(const subject &s) { return yes((pb(s, gsk_flags) & gskf_value1) != 0); }
int32_t c95(const subject &s) { return yes(ml16(s, 0) > 1200); }

// The match.
int32_t c106(const subject &) { return yes(storyfacts.lastscorers[0][0] != -1 || storyfacts.lastscorers[1][0] != -1); }
// In these fact slots -1 means that nothing has happened yet, because 0 can be a real subject.
int32_t c107(const subject &) { return yes(storyfacts.fight[0] != -1); }
int32_t c108(const subject &) { return yes(storyfacts.injury[0] != -1); }
// For conditions that hold without any test. storycondition() still returns 0 for them unless the
// index is 0, the only one locate() accepts for the match.
int32_t always(const subject &) { return 2; }
int32_t c113(const subject &) { return yes(storyfacts.goaliechange[0] != -1 || storyfacts.goaliechange[1] != -1); }

// Goalie record.
int32_t ranked(const subject &s, int32_t f) { return yes(grank(s, f) < 10 && gseason(s, f) != 0); }
// ranked() wants a rank below 10 and a season figure that is not zero, so a good rank on an empty
// figure does not count. The second argument is the goalie field that both are read from.
int32_t c114(const subject &s) { return ranked(s, 2); }
int32_t c115(const subject &s) { return ranked(s, 4); }
int32_t c116(const subject &s) { return ranked(s, 5); }
int32_t c117(const subject &s) { return ranked(s, 14); }
int32_t c118(const subject &s) { return ranked(s, 12); }
// Gives weak at best, so this condition never reaches 2.
int32_t c119(const subject &s) { return gseason(s, 0) != 0 ? 1 : 0; }
int32_t c120(const subject &s) { return yes(gseason(s, 2) != 0); }
int32_t c121(const subject &s) { return yes(gcareer(s, 2) != 0); }
int32_t c122(const subject &s) { return yes(gseason(s, 5) + gseason(s, 6) + gseason(s, 7) != 0); }
int32_t c123(const subject &s) { return yes(gcareer(s, 5) + gcareer(s, 6) + gcareer(s, 7) != 0); }
int32_t c124(const subject &s) { return yes(gseason(s, 4) != 0); }
int32_t c125(const subject &s) { return yes(gcareer(s, 4) != 0); }
int32_t c126(const subject &s) { return yes(gseason(s, 12) != 0); }
int32_t c127(const subject &s) { return yes(gseason(s, 8) != 0); }
int32_t c128(const subject &s) { return yes(ml16(s, 2) != 0); }
int32_t c130(const subject &s) { return yes(glast(s, glg_win) + glast(s, glg_loss) + glast(s, glg_tie) != 0); }
// Needs no goal against tonight as well as the date of an earlier shutout, since that date is what
// there is to compare with.
int32_t c131(const subject &s) { return yes(goalsagainst(s) == 0 && dateset(pw(s, gg_shutoutdate))); }
int32_t c132(const subject &s) { return yes(pb(s, gg_winstreak) >= 3); }
int32_t c133(const subject &s) { return yes(pb(s, gg_lossstreak) >= 3); }
// The goalie counters: games played, decisions, shutouts, games without a goal against.
int32_t c135(const subject &s) { return yes(ml16(s, 0) > 3000 && pb(s, gg_counts + 0) != 0); }
int32_t c136(const subject &s) { return yes(goalsagainst(s) > 4 && pb(s, gg_counts + 1) != 0); }
int32_t c137(const subject &s) { return yes(ml(s, 11) != 0 && ml(s, 9) == 0 && pb(s, gg_counts + 2) != 0); }
// Only the home goalie qualifies. The three bytes are ORed, so one that is not zero is enough.
int32_t c138(const subject &s) {
  return yes(s.side == 0 && (pb(s, gg_versus) | pb(s, gg_versus + 1) | pb(s, gg_versus + 2)) != 0);
}
int32_t c139(const subject &s) { return yes(s.side == 0 && pb(s, gg_counts + 3) != 0); }
// The career count is taken to stand before tonight's game: 99 games make this the 100th, 299 the
// 300th. A count of 0 gives 1 and fails.
int32_t c140(const subject &s) { return yes((gcareer(s, 0) + 1) % 100 == 0); }
// Stricter than dateset(): beside 0 and 0xFFFF, the values 1 to 100 are refused too.
int32_t c141(const subject &s) { uint32_t d = pw(s, gg_firstshutout); return yes(d != 0xFFFF && d > 100); }


// Team (the side's summary).  p the period index.
int32_t c144(const subject &s) { return yes(tw(s, gt_stats + 2 * ts_wins) + tw(s, gt_stats + 2 * ts_losses) + tw(s, gt_stats + 2 * ts_ties) != 0); }
// Results after a period (leading, trailing, level records of three bytes)
// when the side is now behind, ahead or level in the next period.
int32_t afterperiod(const subject &s, int32_t at, int32_t period, bool now) {
  // The period must match exactly, so a line about the first period is offered only during the
  // second. The caller works out the present state of the score and passes it as now.
  return yes(results(s, at) && mstate.period == period && now);
}
// The records lie in the order leading, trailing, level, three bytes each, hence +0, +3 and +6.
// The score test must match the offset, as it also does in c158 to c160.
int32_t c145(const subject &s) { return afterperiod(s, gt_afterfirst + 3, 1, behind(s)); }
int32_t c146(const subject &s) { return afterperiod(s, gt_afterfirst, 1, ahead(s)); }
int32_t c147(const subject &s) { return afterperiod(s, gt_afterfirst + 6, 1, level(s)); }
int32_t c148(const subject &s) { return afterperiod(s, gt_aftersecond + 3, 2, behind(s)); }
int32_t c149(const subject &s) { return afterperiod(s, gt_aftersecond, 2, ahead(s)); }
int32_t c150(const subject &s) { return afterperiod(s, gt_aftersecond + 6, 2, level(s)); }
int32_t c152(const subject &s) { return yes(results(s, gt_month)); }
int32_t c153(const subject &s) { return yes(results(s, gt_weekday)); }
bool recorded(const subject &s, int32_t at) { return dateset(tw(s, at)); }
int32_t c154(const subject &s) { return yes(recorded(s, gt_lasttie)); }
// The period tests spread these lines over the match: streaks in the first period, the last win in
// the first and second, the last loss in the second and third. c154 gives the last tie in any
// period, c173 only in the third.
int32_t c155(const subject &s) { return yes(tb(s, gt_streaks) + tb(s, gt_streaks + 1) != 0 && mstate.period == 0); }
int32_t c156(const subject &s) { return yes(recorded(s, gt_lastwin) && mstate.period == 1); }
int32_t c157(const subject &s) { return yes(recorded(s, gt_lastloss) && mstate.period == 2); }
int32_t c158(const subject &s) { return yes(results(s, gt_byline1 + 3) && behind(s)); }
int32_t c159(const subject &s) { return yes(results(s, gt_byline1) && ahead(s)); }
int32_t c160(const subject &s) { return yes(results(s, gt_byline1 + 6) && level(s)); }
// Conditions 161 and 162 read the same record and differ only in the side, so for one team just
// one of them can hold.
int32_t c161(const subject &s) { return yes(results(s, gt_byline16) && s.side == 0); }
int32_t c162(const subject &s) { return yes(results(s, gt_byline16) && s.side == 1); }
int32_t c163(const subject &s) { return yes(results(s, gt_home) && s.side == 0); }
int32_t c164(const subject &s) { return yes(results(s, gt_away) && s.side == 1); }
int32_t c165(const subject &s) { return yes(tw(s, gt_stats + 2 * ts_games) > 9 && results(s, gt_lastten)); }
// Streak bytes 0 and 3 count from three on, bytes 1 and 2 from four on.
int32_t c167(const subject &s) { return yes(tb(s, gt_streaks + 0) >= 3); }
int32_t c168(const subject &s) { return yes(tb(s, gt_streaks + 3) >= 3); }
int32_t c169(const subject &s) { return yes(tb(s, gt_streaks + 1) >= 4); }
int32_t c170(const subject &s) { return yes(tb(s, gt_streaks + 2) >= 4); }
int32_t c171(const subject &s) { return yes(recorded(s, gt_lastwin) && mstate.period == 0); }
int32_t c172(const subject &s) { return yes(recorded(s, gt_lastloss) && mstate.period == 1); }
int32_t c173(const subject &s) { return yes(recorded(s, gt_lasttie) && mstate.period == 2); }
int32_t c175(const subject &s) {
  // Held as a signed value so that most - 2 may drop below zero. A best of 7 makes the condition
  // true from 5 goals on; a best of 1 makes it true at once.
  int32_t most = tb(s, gt_mostgoals);
  return yes(tb(s, gt_mostgoalscount) != 0 && most != 0 && own(s) >= most - 2);
}
int32_t c176(const subject &s) { return yes(recorded(s, gt_lasttie) && tb(s, gt_lasttie + 2) != 0); }

// Skater record.  Fields of the rank tests, in condition order.
constexpr std::array<int32_t, 10> rankfields = {1, 2, 3, 10, 4, 9, 5, 6, 7, 8};
// K is a position in rankfields, not a field number: condition 179 + K uses rankfields[K], and 189
// + K does so for the team ranks. Condition 182 is K = 3, field 10, penalty minutes. Each instance
// is a separate function, as the table needs.
template <int32_t K>
int32_t leagueranked(const subject &s) {
  int32_t f = rankfields[K];
  return yes(leaguerank(s, f) < 10 && season(s, f) != 0);
}
template <int32_t K>
int32_t teamranked(const subject &s) {
  int32_t f = rankfields[K];
  // The same limit as in leagueranked(), 9 and below, but ranks within a team are dropped when
  // either side's id is in the all-star range.
  return yes(!allstarmatch() && teamrank(s, f) <= 9 && season(s, f) != 0);
}
int32_t c199(const subject &s) { return yes((career(s, 0) + 1) % 100 == 0); }
// A career total with today's figure reaching a multiple of 50.
int32_t milestone(uint32_t total, uint32_t today) { return yes(total != 0 && (total + today) % 50 == 0); }
// The stored total is added to tonight's figure: 48 career goals and 2 tonight make 50 and pass,
// 48 and 1 do not. A career total of 0 never passes.
int32_t c200(const subject &s) { return milestone(career(s, 1), ml(s, 2)); }
int32_t c201(const subject &s) { return milestone(career(s, 2), ml(s, 3)); }
int32_t c202(const subject &s) { return milestone(career(s, 3), ml(s, 2) + ml(s, 3)); }
int32_t c203(const subject &s) { return milestone(career(s, 10), ml(s, 4)); }
int32_t c204(const subject &s) { return milestone(career(s, 5), ml(s, 6)); }
int32_t c205(const subject &s) { return milestone(career(s, 6), ml(s, 7)); }
// Goals x 100 / games above 30 strong, else weak; no games false.
int32_t scoringrate(uint32_t goals, uint32_t games) { return games == 0 ? 0 : goals * 100 / games > 30 ? 2 : 1; }
// With truncation 31 goals in 100 games are strong and 30 are weak. A player with games but no
// goals still gets weak, not false.
int32_t c206(const subject &s) { return scoringrate(career(s, 1), career(s, 0)); }
int32_t c207(const subject &s) { return scoringrate(season(s, 1), season(s, 0)); }
int32_t c208(const subject &s) {
  uint32_t v = pb(s, gsk_versusgames);
  // When every game of his season was against this opponent, the figure would only repeat the
  // season total, so equal counts are refused.
  return yes(v != season(s, 0) && v >= 1 && v <= 4 && !playoffgame());
}
int32_t c209(const subject &s) { return yes(season(s, 1) != 0 && behind(s)); }
int32_t c210(const subject &s) { return yes(season(s, 2) != 0 && behind(s)); }
int32_t c211(const subject &s) { return yes(season(s, 1) != 0 && ahead(s)); }
int32_t c212(const subject &s) { return yes(season(s, 3) != 0 && ahead(s)); }
// Whole minutes per game: 299 in 60 games truncate to 4 and are weak, 300 give 5 and are strong.
// No games is false and also avoids the division by zero.
int32_t penaltyrate(uint32_t minutes, uint32_t games) { return games == 0 ? 0 : minutes / games > 4 ? 2 : 1; }
int32_t c213(const subject &s) { return penaltyrate(career(s, 10), career(s, 0)); }
int32_t c214(const subject &s) { return penaltyrate(season(s, 10), season(s, 0)); }
// A total alone gives weak; doing it again tonight raises it to strong. With a total of 0,
// tonight's feat alone does not count.
int32_t withtoday(uint32_t total, bool today) { return total == 0 ? 0 : today ? 2 : 1; }
int32_t c215(const subject &s) { return withtoday(career(s, 7), (ml(s, 10) & 0x40) != 0); }
int32_t c216(const subject &s) { return withtoday(season(s, 7), (ml(s, 10) & 0x40) != 0); }
int32_t c217(const subject &s) { return withtoday(career(s, 8), (ml(s, 10) & 0x80) != 0); }
int32_t c218(const subject &s) { return withtoday(season(s, 8), (ml(s, 10) & 0x80) != 0); }
// Goals x 100 / shots above 15 strong, above 8 weak; no shots false.
int32_t shootingrate(uint32_t goals, uint32_t shots) {
  if (shots == 0) return 0;
  uint32_t r = goals * 100 / shots;
  // The strong limit must be tested first. 16 goals on 100 shots give 2, 9 give 1 and 8 give 0.
  return r > 15 ? 2 : r > 8 ? 1 : 0;
}
int32_t c219(const subject &s) { return shootingrate(career(s, 1), career(s, 9)); }
int32_t c220(const subject &s) { return shootingrate(season(s, 1), season(s, 9)); }
int32_t c221(const subject &s) {
  // Last game: 1 goals, 2 assists, 4 plus/minus, 5 and 6 the power-play and
  // short-handed goals, 7 and 8 the go-ahead and tying flags, 10 penalty minutes.
  int32_t n = 0;
  // Counts how many of the figures are not zero, not their sum. A single power-play goal fills
  // fields 1 and 5 and so reaches two. A negative plus/minus counts too, since the word is read
  // unsigned.
  for (int32_t f : {1, 2, 7, 8, 5, 6, 10, 4}) n += lastgame(s, f) != 0;
  return yes(n >= 2);
}
// Fires from the second goal tonight. Both the earlier date and its opponent byte must be set for
// the condition to hold.
int32_t c222(const subject &s) { return yes(ml(s, 2) > 1 && dateset(pw(s, gsk_hattrickdate)) && pb(s, gsk_hattrickopp) != 0); }
int32_t c223(const subject &s) { return yes(ml(s, 2) > 2 && dateset(pw(s, gsk_bigdate)) && pb(s, gsk_bigopp) != 0); }
// The comparison is strict, unlike c175: with a best of 4, two goals are not enough and the third
// makes it true. The subtraction is signed, so a best of 0 or 1 does not wrap.
int32_t c224(const subject &s) { return yes(ml(s, 2) != 0 && int32_t(pb(s, gsk_mostgoals)) - 2 < ml(s, 2)); }
int32_t c225(const subject &s) { return yes(counter(s, gc_multipoint) != 0 && ml(s, 2) + ml(s, 3) > 1); }
// Conditions 226, 227 and 228 divide tonight's goals into exactly 2, exactly 3 and more than 3,
// each with its own counter, so at most one holds.
int32_t c226(const subject &s) { return yes(counter(s, gc_twogoals) != 0 && ml(s, 2) == 2); }
int32_t c227(const subject &s) { return yes(counter(s, gc_threegoals) != 0 && ml(s, 2) == 3); }
int32_t c228(const subject &s) { return yes(counter(s, gc_moregoals) != 0 && ml(s, 2) > 3); }
int32_t c229(const subject &s) {
  uint32_t g = career(s, 1);
  // A single career goal is strong even without a date. From 2 to 9 goals the result is weak and
  // needs the date; at 0, or from 10 on, it is false.
  return g == 1 ? 2 : g >= 2 && g <= 9 && dateset(pw(s, gsk_firstgoal)) ? 1 : 0;
}
int32_t c230(const subject &s) { return yes(counter(s, gc_goalstreak) >= 4); }
int32_t c231(const subject &s) { return yes(counter(s, gc_pointstreak) >= 4); }
int32_t c232(const subject &s) { return yes(counter(s, gc_pointless) >= 5); }
int32_t c233(const subject &s) { return yes(pb(s, gsk_homegoals) + pb(s, gsk_homeassists) != 0 && s.side == 0); }
int32_t c234(const subject &s) { return yes(pb(s, gsk_awaygoals) + pb(s, gsk_awayassists) != 0 && s.side == 1); }
int32_t c235(const subject &s) { return yes((ml(s, 10) & 0x40) != 0 && dateset(pw(s, gsk_flagdate))); }

// Game summaries: the last meeting, the home and the away team's latest game.
int32_t game(const subject &s) {
  // The order here defines the meaning of record 0, 1 and 2. The array is not checked when
  // indexed, so locate() must keep its limit of 3 in step with it.
  static constexpr int32_t at[3] = {gl_lastmeeting, gl_homelastgame, gl_awaylastgame};
  return gd_glean + at[s.record];
}
// Equal goals fail, which rules out a tied game and also a summary whose bytes are all zero.
bool decided(const subject &s) { return byteat(game(s) + gm_homegoals) != byteat(game(s) + gm_awaygoals); }
int32_t c236(const subject &s) { return yes(decided(s)); }
int32_t c237(const subject &s) { return yes(decided(s) && byteat(game(s) + gm_awayflag) != 0); }
int32_t c238(const subject &s) { return yes(decided(s) && byteat(game(s) + gm_home) != byteat(game(s) + gm_away)); }
// The counterpart of c238: for a decided game exactly one of conditions 238 and 239 holds.
int32_t c239(const subject &s) { return yes(decided(s) && byteat(game(s) + gm_home) == byteat(game(s) + gm_away)); }
int32_t c241(const subject &s) { return yes(decided(s) && byteat(game(s) + gm_home) + byteat(game(s) + gm_away) != 0); }
int32_t c242(const subject &s) { return yes(decided(s) && u16at(game(s) + gm_scorers) != 0); }

// Form records: the two opponents of the teams' latest games, then the two
// teams of the first other game; records 4 and 5 have no place in the area.
int32_t form(const subject &s) {
  // Records 0-1 and 2-3 come from two separate places, so record 3 is the second entry at
  // gl_otherform. The -1 for the rest must not reach byteat().
  return s.record < 2 ? gd_glean + gl_lastopponents + gl_formsize * s.record
                      : s.record < 4 ? gd_glean + gl_otherform + gl_formsize * (s.record - 2) : -1;
}
// Turns a record without a place into 0, which makes conditions 243 to 247 false for indexes 4 and
// 5.
int32_t formbyte(const subject &s, int32_t at) { int32_t r = form(s); return r < 0 ? 0 : byteat(r + at); }
int32_t c243(const subject &s) { return yes(formbyte(s, gfm_teamgrade) != 0); }
int32_t c244(const subject &s) { return yes(formbyte(s, gfm_playergrade) != 0); }
int32_t c245(const subject &s) { return yes(formbyte(s, gfm_gradea) != 0); }
int32_t c246(const subject &s) { return yes(formbyte(s, gfm_gradeb) != 0); }
int32_t c247(const subject &s) { return yes(formbyte(s, gl_formsize - 1) != 0); }

// Team roster.
int32_t c248(const subject &s) { return yes(tw(s, gt_stats + 2 * 14) != 0); }
// The word lies directly after the four slot bytes that c86 searches.
int32_t c249(const subject &s) { return yes(tw(s, gt_listc + 4) != 0); }
int32_t c251(const subject &s) { return yes(tw(s, gt_stats + 2 * ts_games) != 0); }
int32_t c252(const subject &s) {
  if (gamekind() == 0 || playoffgame()) return 0;
  for (int32_t line = 0; line < 18; line++) {
    // The team's subject names no player, so a new one is built for each skater slot. The loop
    // stops at 18 because goalie summaries have no skater fields.
    subject p{s.side, line, 0};
    if (counter(p, gc_threegoals) == 0 && season(p, 2) != 0) return 2;
  }
  return 0;
}
int32_t c253(const subject &s) {
  // True for the team as soon as c94 would be true for one of its skaters.
  for (int32_t line = 0; line < 18; line++)
    if ((pb(subject{s.side, line, 0}, gsk_flags) & gskf_value1) != 0) return 2;
  return 0;
}

using conditiontest = int32_t (*)(const subject &);

// The tests by condition number 52..255; nullptr is false.
constexpr int32_t conditioncount = lastcondition - firstcondition + 1;
// Built on the first call and kept for the rest of the run. Numbers that get no entry stay
// nullptr, which storycondition() must check before calling.
const std::array<conditiontest, conditioncount> &tests() {
  static const std::array<conditiontest, conditioncount> table = [] {
    std::array<conditiontest, conditioncount> t{};
    // Turns a condition number into a table position: 52 goes to 0 and 255 to 203. The index is
    // not checked, so new entries must stay within that range.
    auto at = [&t](int32_t n, conditiontest f) { t[size_t(n - firstcondition)] = f; };
    // Goalie match.
    at(52, c52), at(53, c53), at(54, c54), at(55, c55), at(56, c56), at(57, c57), at(58, c58), at(59, c59);
    at(60, c60), at(61, c61), at(62, c62), at(63, c63), at(67, c67), at(69, c69);
    // Skater match.
    at(71, c71), at(72, c72), at(73, c73), at(74, c74), at(75, c75), at(76, c76), at(77, c77), at(78, c78);
    at(79, c79), at(80, c80), at(81, c81), at(83, c83), at(84, c84), at(85, c85), at(86, c86), at(88, c88);
    at(89, c89), at(90, c90), at(91, c91), at(92, c92), at(93, c93), at(94, c94), at(95, c95);
    // The match.
    at(106, c106), at(107, c107), at(108, c108), at(109, always), at(110, always), at(111, always);
    at(112, always), at(113, c113);
    // Goalie record.
    at(114, c114), at(115, c115), at(116, c116), at(117, c117), at(118, c118), at(119, c119), at(120, c120);
    at(121, c121), at(122, c122), at(123, c123), at(124, c124), at(125, c125), at(126, c126), at(127, c127);
    // Condition 129 shares the test of 69, though its number puts it in the goalie record section.
    // 166 and 240 reuse c165 and c236 in the same way.
    at(128, c128), at(129, c69), at(130, c130), at(131, c131), at(132, c132), at(133, c133), at(135, c135);
    at(136, c136), at(137, c137), at(138, c138), at(139, c139), at(140, c140), at(141, c141);
    // Team.
    at(144, c144), at(145, c145), at(146, c146), at(147, c147), at(148, c148), at(149, c149), at(150, c150);
    at(152, c152), at(153, c153), at(154, c154), at(155, c155), at(156, c156), at(157, c157), at(158, c158);
    at(159, c159), at(160, c160), at(161, c161), at(162, c162), at(163, c163), at(164, c164), at(165, c165);
    at(166, c165), at(167, c167), at(168, c168), at(169, c169), at(170, c170), at(171, c171), at(172, c172);
    at(173, c173), at(175, c175), at(176, c176);
    // Skater record.
    at(179, leagueranked<0>), at(180, leagueranked<1>), at(181, leagueranked<2>), at(182, leagueranked<3>);
    at(183, leagueranked<4>), at(184, leagueranked<5>), at(185, leagueranked<6>), at(186, leagueranked<7>);
    at(187, leagueranked<8>), at(188, leagueranked<9>);
    at(189, teamranked<0>), at(190, teamranked<1>), at(191, teamranked<2>), at(192, teamranked<3>);
    at(193, teamranked<4>), at(194, teamranked<5>), at(195, teamranked<6>), at(196, teamranked<7>);
    at(197, teamranked<8>), at(198, teamranked<9>);
    at(199, c199), at(200, c200), at(201, c201), at(202, c202), at(203, c203), at(204, c204), at(205, c205);
    at(206, c206), at(207, c207), at(208, c208), at(209, c209), at(210, c210), at(211, c211), at(212, c212);
    at(213, c213), at(214, c214), at(215, c215), at(216, c216), at(217, c217), at(218, c218), at(219, c219);
    at(220, c220), at(221, c221), at(222, c222), at(223, c223), at(224, c224), at(225, c225), at(226, c226);
    at(227, c227), at(228, c228), at(229, c229), at(230, c230), at(231, c231), at(232, c232), at(233, c233);
    at(234, c234), at(235, c235);
    // Game summaries, form, team roster.
    at(236, c236), at(237, c237), at(238, c238), at(239, c239), at(240, c236), at(241, c241), at(242, c242);
    at(243, c243), at(244, c244), at(245, c245), at(246, c246), at(247, c247);
    // 250, 254 and 255 get no test and therefore yield 0 for every index.
    at(248, c248), at(249, c249), at(251, c251), at(252, c252), at(253, c253);
    return t;
  }();
  return table;
}

// The subject of a condition's section from the area's subject index; false
// for an index outside the section.
bool locate(int32_t condition, int32_t index, subject *s) {
  auto in = [index](int32_t count) { return index >= 0 && index < count; };
  // The order of the branches matters, since later ones rely on earlier ones having taken their
  // numbers. "Up to 96" means 71 to 96 only because 70 and below are already gone. A test placed
  // in the wrong range would get the wrong kind of subject.
  if (condition <= 70 || (condition >= 114 && condition <= 143)) {  // goalies
    // Indexes 0 and 1 are the home goalies in slots 18 and 19, 2 and 3 the away ones.
    if (!in(4)) return false;
    *s = {index / 2, 18 + index % 2, 0};
  } else if (condition <= 96 || (condition >= 179 && condition <= 235)) {  // skaters
    // Home skaters come first: index 20 is side 1, slot 2.
    if (!in(36)) return false;
    *s = {index / 18, index % 18, 0};
  } else if (condition <= 113) {  // the match
    // Match tests ignore their subject, so it is left at its zeros.
    if (!in(1)) return false;
  } else if (condition <= 178 || condition >= 248) {  // teams
    if (!in(2)) return false;
    *s = {index, 0, 0};
  } else if (condition <= 242) {
    if (!in(3)) return false;
    *s = {0, 0, index};
  } else {
    // Accepts six records although only four have a place in the area; form() deals with the last
    // two.
    if (!in(6)) return false;
    *s = {0, 0, index};
  }
  return true;
}

}  // namespace

int32_t storycondition(int32_t condition, int32_t index) {
  // The range must be checked before the subtraction is used as an index, because a number below
  // the first condition would wrap to a huge one.
  if (condition < firstcondition || condition > lastcondition) return 0;
  conditiontest test = tests()[size_t(condition - firstcondition)];
  subject s;
  // A missing test and an index outside the section both give 0, so callers can't tell them from a
  // condition that is simply false. The test runs only after locate() has filled in the subject.
  if (test == nullptr || !locate(condition, index, &s)) return 0;
  return test(s);
}
