// Typed reads of the glean area.
#include "gleanreader.h"

#include <algorithm>

#include "data/gleanstats.h"

namespace {

// Decodes the glean area of a game-data block into plain structs that tests can compare field by
// field. Each public reader finds its record's start from the area's base plus a home, away or
// index offset, then copies fields out through u16, words and bytes. Multi-byte values are put
// together low byte first from single bytes, so neither the host's byte order nor the record's
// alignment matters. Nothing is kept between calls, and the caller must supply a whole block and
// indexes within range.
uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// Reads 2 * N consecutive bytes; N comes from the size of the struct's array, so the two must be
// changed together.
template <size_t N>
std::array<uint16_t, N> words(const uint8_t *p) {
  std::array<uint16_t, N> out{};
  for (size_t k = 0; k < N; k++) out[k] = u16(p + 2 * k);
  return out;
}
template <size_t N>
std::array<uint8_t, N> bytes(const uint8_t *p) {
  std::array<uint8_t, N> out{};
  std::copy(p, p + N, out.begin());
  return out;
}

// Any side other than 0 selects the away players. The line is not checked, and one outside the
// table would point into other data.
const uint8_t *player(const uint8_t *block, int side, int line) {
  return block + gd_glean + (side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * line;
}

// Reads five bytes: a 16-bit date, then opponent, goals for and goals against. The braces fill
// gleanlast by position, so its member order must match this one.
gleanlast last(const uint8_t *p) { return {u16(p), p[2], p[3], p[4]}; }

bool allzero(const uint8_t *p, int n) { return std::all_of(p, p + n, [](uint8_t b) { return b == 0; }); }

}  // namespace

// Meant for a skater's line; a goalie's record has the same size and start but a different layout,
// which readgleangoalie decodes.
gleanskater readgleanskater(const uint8_t *block, int side, int line) {
  const uint8_t *p = player(block, side, line);
  gleanskater s{};
  s.season = words<12>(p + gsk_season);
  s.career = words<12>(p + gsk_career);
  s.lastgame = words<11>(p + gsk_lastgame);
  s.leagueranks = words<12>(p + gsk_leagueranks);
  s.teamranks = words<12>(p + gsk_teamranks);
  s.hattrickdate = u16(p + gsk_hattrickdate);
  s.flagdate = u16(p + gsk_flagdate);
  s.bigdate = u16(p + gsk_bigdate);
  s.hattrickopp = p[gsk_hattrickopp];
  s.bigopp = p[gsk_bigopp];
  s.biggoals = p[gsk_biggoals];
  s.flagopp = p[gsk_flagopp];
  s.flags = p[gsk_flags];
  s.firstgoal = u16(p + gsk_firstgoal);
  s.versusgoals = u16(p + gsk_versusgoals);
  s.versusassists = u16(p + gsk_versusassists);
  s.versusgames = p[gsk_versusgames];
  s.mostgoals = p[gsk_mostgoals];
  s.counters = bytes<7>(p + gsk_counters);
  s.homegoals = p[gsk_homegoals];
  s.homeassists = p[gsk_homeassists];
  s.awaygoals = p[gsk_awaygoals];
  s.awayassists = p[gsk_awayassists];
  s.line = p[gsk_line];
  // Checks the bytes before and after the line index separately, because that byte may be non-zero
  // in a record that is otherwise empty.
  s.zero = allzero(p, gsk_line) && allzero(p + gsk_line + 1, gl_playersize - gsk_line - 1);
  return s;
}

// Finds the record exactly as readgleanskater does, but reads it with the gg_ offsets.
gleangoalie readgleangoalie(const uint8_t *block, int side, int line) {
  const uint8_t *p = player(block, side, line);
  gleangoalie g{};
  g.season = words<16>(p + gg_season);
  g.career = words<16>(p + gg_career);
  g.ranks = words<16>(p + gg_ranks);
  g.lastgame = words<15>(p + gg_lastgame);
  g.shutoutdate = u16(p + gg_shutoutdate);
  g.shutoutopp = p[gg_shutoutopp];
  g.versus = bytes<3>(p + gg_versus);
  g.winstreak = p[gg_winstreak];
  g.lossstreak = p[gg_lossstreak];
  g.counts = bytes<4>(p + gg_counts);
  g.lastopp = p[gg_lastopp];
  g.flags = p[gg_flags];
  g.firstshutout = u16(p + gg_firstshutout);
  // The line index is at the same offset in both kinds of player record, hence the skater
  // constant.
  g.line = p[gsk_line];
  return g;
}

// Copies the one summary of the side. There is no zero flag here, unlike in the game, form and
// other-game records.
gleanteam readgleanteam(const uint8_t *block, int side) {
  const uint8_t *p = block + gd_glean + (side == 0 ? gl_hometeam : gl_awayteam);
  gleanteam t{};
  t.stats = words<14>(p + gt_stats);
  t.listakeys = words<4>(p + gt_listakeys);
  t.listaids = words<4>(p + gt_listaids);
  t.listbkeys = words<4>(p + gt_listbkeys);
  t.listbids = words<4>(p + gt_listbids);
  t.listc = bytes<4>(p + gt_listc);
  t.month = bytes<3>(p + gt_month);
  t.weekday = bytes<3>(p + gt_weekday);
  t.lastten = bytes<3>(p + gt_lastten);
  t.lasttenfor = u16(p + gt_lasttenfor);
  t.lasttenagainst = u16(p + gt_lasttenagainst);
  t.lasttie = last(p + gt_lasttie);
  t.lastwin = last(p + gt_lastwin);
  t.lastloss = last(p + gt_lastloss);
  t.mostgoals = p[gt_mostgoals];
  t.mostgoalscount = p[gt_mostgoalscount];
  t.streaks = bytes<4>(p + gt_streaks);
  t.longest = bytes<4>(p + gt_longest);
  t.linesums = words<3>(p + gt_linesums);
  t.opplinesums = words<3>(p + gt_opplinesums);
  t.periodsums = words<4>(p + gt_periodsums);
  t.oppperiodsums = words<4>(p + gt_oppperiodsums);
  // These tables are rows of three bytes packed without gaps, so row 2 starts 6 bytes in.
  for (int k = 0; k < 3; k++) {
    t.afterfirst[size_t(k)] = bytes<3>(p + gt_afterfirst + 3 * k);
    t.aftersecond[size_t(k)] = bytes<3>(p + gt_aftersecond + 3 * k);
    t.byline1[size_t(k)] = bytes<3>(p + gt_byline1 + 3 * k);
  }
  for (int k = 0; k < 2; k++) t.byline16[size_t(k)] = bytes<3>(p + gt_byline16 + 3 * k);
  t.home = bytes<3>(p + gt_home);
  // The home and away records take 7 bytes each: three single bytes, then 16-bit goals for at 3
  // and goals against at 5. Those odd offsets are why the values are read bytewise.
  t.homefor = u16(p + gt_home + 3);
  t.homeagainst = u16(p + gt_home + 5);
  t.away = bytes<3>(p + gt_away);
  t.awayfor = u16(p + gt_away + 3);
  t.awayagainst = u16(p + gt_away + 5);
  return t;
}

// The argument indexes the offset table directly, so it must be 0, 1 or 2.
gleangame readgleangame(const uint8_t *block, int which) {
  const int32_t at[3] = {gl_lastmeeting, gl_homelastgame, gl_awaylastgame};
  const uint8_t *p = block + gd_glean + at[which];
  gleangame g{};
  g.homegoals = p[gm_homegoals];
  g.awaygoals = p[gm_awaygoals];
  g.home = p[gm_home];
  g.away = p[gm_away];
  g.flagplayer = u16(p + gm_flagplayer);
  g.flagname = u16(p + gm_flagname);
  g.scorers = words<6>(p + gm_scorers);
  g.scorernames = words<6>(p + gm_scorernames);
  g.goalies = words<4>(p + gm_goalies);
  g.awayflag = p[gm_awayflag];
  // Covers the whole record, including bytes that no field above reads.
  g.zero = allzero(p, gl_gamesize);
  return g;
}

gleanform readgleanform(const uint8_t *block, int which) {
  // Two separate tables of two records each: 0 and 1 pick from the first, 2 and 3 from the second.
  // For 3 that is gl_otherform plus one record size.
  const uint8_t *p = block + gd_glean + (which < 2 ? gl_lastopponents : gl_otherform) + gl_formsize * (which % 2);
  gleanform f{};
  f.player = u16(p + gfm_player);
  f.name = u16(p + gfm_name);
  f.team = p[gfm_team];
  f.teamgrade = p[gfm_teamgrade];
  f.playergrade = p[gfm_playergrade];
  f.gradea = p[gfm_gradea];
  f.gradeb = p[gfm_gradeb];
  f.zero = allzero(p, gl_formsize);
  return f;
}

// The records follow one another at a fixed size, and n is not checked against their count.
gleanother readgleanother(const uint8_t *block, int n) {
  const uint8_t *p = block + gd_glean + gl_othergames + gl_othergamesize * n;
  gleanother o{};
  o.scorer = u16(p + go_scorer);
  o.scorername = u16(p + go_scorername);
  o.home = p[go_home];
  o.away = p[go_away];
  o.homegoals = bytes<4>(p + go_homegoals);
  o.awaygoals = bytes<4>(p + go_awaygoals);
  o.zero = allzero(p, gl_othergamesize);
  return o;
}
