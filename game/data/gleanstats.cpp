// The season statistics compile.
#include "data/gleanstats.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/league.h"
#include "data/texthelp.h"
#include "engine/gamemem.h"
#include "mem.h"

// Condenses the stored game results and the statistics tables into the summary area behind a
// match's game data: ranks, player and team summaries, last games, other games of the day and form
// records. gleanstats loads the inputs and releases them; gleancompile clears the area and passes
// one gleanrun through the steps. Ranks and ordered results must be ready before the summaries,
// and this table before the form records and invented games, which draw their players from it. It
// outlasts the run and holds up to four player ids per team, best first, with gl_noplayer in
// unused places.
std::array<std::array<uint16_t, 4>, 51> gleantopfour;

namespace {

// Bytes of one stored game result; the results lie end to end, so this is also the step from one
// to the next.
constexpr int32_t resultsize = 649;
constexpr int32_t skaterranked = 10;   // skater fields 1-10
constexpr int32_t goalieranked = 14;   // goalie fields 1-14
// The rank tables: league and team ranks of the skater fields, league ranks
// of the goalie fields (12 + 12 + 16 counters), each counter a table by id.
constexpr int32_t rankcounters = 40;
// Counters 0-11 are the league ranks of the skater fields, 12-23 their team ranks, 24-39 the
// goalie fields. Skater field 3 of player 100 is at 3 * DBplayercount + 100, and his team rank
// twelve tables further on.
constexpr size_t rankat(int32_t counter, uint32_t id) { return size_t(counter) * DBplayercount + id; }

// One line of a stored result on which a player stood. Lines below gameskaterlines are skater
// lines, the rest goalie lines.
struct appearance {
  int32_t game;  // index into the results
  uint8_t side, line;
};

// What the steps of one compile share. The block and the inputs are borrowed, and in points at a
// local copy in gleancompile, so a run must not outlive that call.
struct gleanrun {
  uint8_t *block = nullptr;
  uint8_t *area = nullptr;
  const gleaninputs *in = nullptr;
  int32_t mode = 0;
  bool league = false;   // a league mode (4-8)
  // Stays false outside the league modes, which then read the regular half.
  bool playoff = false;  // the phase half of every statistics record
  int32_t homeid = 0, awayid = 0;
  uint16_t date = 0;
  std::vector<int32_t> order;  // played results, the most recent first
  // The appearances in the ordered results (most recent first) of each
  // player of today's lines: his list's index by id, -1 for the others.
  std::vector<int16_t> listof;
  std::vector<std::vector<appearance>> lists;
  uint16_t *ranks = nullptr;             // rankcounters x DBplayercount, or null

  // The callers keep g between 0 and resultcount - 1.
  const uint8_t *result(int32_t g) const { return in->results + size_t(resultsize) * size_t(g); }
};

uint8_t sat8(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }
uint16_t sat16(int32_t v) { return uint16_t(std::clamp(v, 0, 65535)); }
// Stops at 255 instead of wrapping to 0, so a very long streak reads as full and not as none.
void inc8(uint8_t *p) {
  if (*p < 255) (*p)++;
}
// The sum is formed in 32 bits and then held within 0 to 65535: 65530 + 10 is stored as 65535.
void add16(uint8_t *p, int32_t v) { put16le(p, sat16(get16le(p) + v)); }

const uint8_t *resultline(const uint8_t *r, int32_t side, int32_t line) {
  return r + (side == 0 ? gr_homelines : gr_awaylines) + gamelinesize * line;
}
// The ids stand in a table of their own, two bytes each, in the same order as the lines.
uint16_t resultid(const uint8_t *r, int32_t side, int32_t line) {
  return get16le(r + (side == 0 ? gr_homeids : gr_awayids) + 2 * line);
}
const uint8_t *resultteamline(const uint8_t *r, int32_t side) {
  return r + (side == 0 ? gr_hometeamline : gr_awayteamline);
}
int32_t resultgoals(const uint8_t *r, int32_t side) { return resultteamline(r, side)[0]; }
int32_t resultteam(const uint8_t *r, int32_t side) { return r[side == 0 ? gr_home : gr_away]; }
uint16_t resultdate(const uint8_t *r) { return get16le(r + gr_date); }
// -1 when the team did not play the game; the home side when it played both.
int32_t resultside(const uint8_t *r, int32_t team) {
  if (r[gr_home] == team) return 0;
  if (r[gr_away] == team) return 1;
  return -1;
}

// 0 a win, 1 a loss, 2 a tie for the side.
int32_t outcome(const uint8_t *r, int32_t side) {
  // Callers add these codes to the address of three neighbouring counters for wins, losses and
  // ties, so renumbering them would shift those tables.
  int32_t f = resultgoals(r, side), a = resultgoals(r, 1 - side);
  return f > a ? 0 : f < a ? 1 : 2;
}

bool playerloaded(uint32_t id) {
  return leaguetables.players != nullptr && loadedid(id, leaguetables.playercount);
}
uint16_t namecodeof(uint32_t id) {
  return playerloaded(id) ? uint16_t(leaguetables.players[id].namecode()) : 0;
}
// A player whose record is not loaded counts as a skater here.
bool isgoalie(uint32_t id) { return playerloaded(id) && leaguetables.players[id].kind() == pk_goalie; }
// The team of a player's record; 63 when none is loaded.
int32_t teamofplayer(uint32_t id) { return playerloaded(id) ? int32_t(leaguetables.players[id].team()) : 63; }

const statrecord *statof(const gleanrun &run, uint32_t id) {
  // The id is widened to 64 bits so that a negative count refuses every id; compared as unsigned
  // it would pass for a huge one.
  return run.in->stats != nullptr && int64_t(id) < run.in->statcount ? &run.in->stats[id] : nullptr;
}
const careerrecord *careerof(const gleanrun &run, uint32_t id) {
  return run.in->career != nullptr && int64_t(id) < run.in->careercount ? &run.in->career[id] : nullptr;
}
const rosterstatrecord *teamstatof(const gleanrun &run, int32_t team) {
  return run.in->teamstats != nullptr && team >= 0 && team < run.in->teamstatcount ? &run.in->teamstats[team]
                                                                                   : nullptr;
}
// Games over both halves of a player's current statistics.
int32_t gamesofplayer(const gleanrun &run, uint32_t id) {
  const statrecord *s = statof(run, id);
  if (s == nullptr) return 0;
  // The playoff half has separate offsets for goalies and skaters, while the regular half shares
  // one, so only this offset depends on the kind.
  int32_t playoff = isgoalie(id) ? st_goalieplayoff : st_skaterplayoff;
  return s->counter(st_regular, 0) + s->counter(playoff, 0);
}

// ---- ranks -------------------------------------------------------------------------

// Orders n ids by value, highest first, equal values by id: a stable radix
// sort (a byte a pass, the high byte only when some value needs it) of ids
// that start in id order.  The result is in ids.
void sortdescending(const uint16_t *value, uint16_t most, int32_t *ids, int32_t *scratch, int32_t n) {
  // A largest value of 255 needs one pass, 256 needs two. With a zero high byte everywhere the
  // second pass would change nothing.
  int32_t passes = most > 255 ? 2 : 1;
  // Both histograms can be filled in one scan, as the counts do not depend on the order of the
  // ids.
  std::array<std::array<int32_t, 257>, 2> start{};
  for (int32_t k = 0; k < n; k++) {
    uint16_t v = value[ids[k]];
    // Byte b belongs to bucket 255 - b, which puts high values first, and is counted one place
    // above it. After the running sum each bucket's own place then holds its first output
    // position: byte 7 is counted at 249, and bucket 248 receives the number of larger bytes.
    start[0][size_t(256 - (v & 255))]++;
    start[1][size_t(256 - (v >> 8))]++;
  }
  for (int32_t pass = 0; pass < passes; pass++) {
    std::array<int32_t, 257> &at = start[size_t(pass)];
    for (size_t b = 1; b < at.size(); b++) at[b] += at[b - 1];
    int32_t shift = 8 * pass;
    for (int32_t k = 0; k < n; k++) {
      int32_t id = ids[k];
      // Moving the bucket's position on after each id keeps equal bytes in their incoming order.
      // The second pass relies on that to preserve the low-byte order, and ties rely on it to stay
      // in id order.
      scratch[at[size_t(255 - ((value[id] >> shift) & 255))]++] = id;
    }
    // The output of this pass is the input of the next; only the local pointers change places.
    std::swap(ids, scratch);
  }
  // After one pass and the swap, ids points at the caller's scratch array and scratch at his ids,
  // so the result is copied back. After two passes it already lies in the caller's ids.
  if (passes == 1) memcpy(scratch, ids, size_t(n) * sizeof(int32_t));
}

void buildranks(gleanrun &run) {
  // Without this memory the compile goes on; the summaries test the pointer and leave their rank
  // fields at zero.
  run.ranks = static_cast<uint16_t *>(reservegamemem("GleanRANK", DBplayercount * rankcounters * 2, defaultmemtype));
  if (run.ranks == nullptr) return;
  // Ranks count from 0 for the first place. The tables of field 0 and of the fields past the last
  // ranked one are not written below and keep these zeros.
  std::fill(run.ranks, run.ranks + DBplayercount * rankcounters, uint16_t(0));
  std::vector<uint16_t> value(DBplayercount);
  std::vector<uint8_t> goalie(DBplayercount), teamranked(DBplayercount);
  std::vector<int32_t> team(DBplayercount);
  for (int32_t id = 0; id < DBplayercount; id++) {
    goalie[size_t(id)] = isgoalie(uint32_t(id));
    int32_t t = teamofplayer(uint32_t(id));
    team[size_t(id)] = t;
    // The all-star teams 27-30 have no team ranks.
    teamranked[size_t(id)] = t < DBteamcount && (t < 27 || t > 30);
  }
  // Players in the statistics chunk are the ids below its count, so the id
  // order of equal values puts every player missing from it last.
  int32_t present = run.in->stats != nullptr ? std::clamp(run.in->statcount, 0, DBplayercount) : 0;
  // ids: the players with a figure (sorted), then those without in id order.
  std::vector<int32_t> ids(DBplayercount), zeros(DBplayercount), scratch(DBplayercount);
  for (int32_t kind = 0; kind < 2; kind++) {
    int32_t fields = kind == 0 ? skaterranked : goalieranked;
    // In both kinds the same half of the record is ranked that the summaries later copy.
    int32_t block = kind == 0 ? (run.playoff ? st_skaterplayoff : st_regular)
                              : (run.playoff ? st_goalieplayoff : st_regular);
    for (int32_t f = 1; f <= fields; f++) {
      // Only the players with a figure need sorting: those with none follow
      // them in id order.
      uint16_t most = 0;
      int32_t counted = 0, none = 0;
      for (int32_t id = 0; id < DBplayercount; id++) {
        // Goalies count as zero in the skater tables and skaters in the goalie tables, so every id
        // still gets a rank, the wrong kind behind those with a figure.
        bool counts = id < present && (goalie[size_t(id)] != 0) == (kind == 1);
        uint16_t v = counts ? run.in->stats[id].counter(block, f) : 0;
        value[size_t(id)] = v;
        most = std::max(most, v);
        // Both lists are filled in rising id order, which the sort needs for its ties and the
        // zeros need for their place.
        if (v != 0)
          ids[size_t(counted++)] = id;
        else
          zeros[size_t(none++)] = id;
      }
      if (counted > 1) sortdescending(value.data(), most, ids.data(), scratch.data(), counted);
      // Every id went into exactly one list, so sorted ids and zeros together fill all
      // DBplayercount places.
      std::copy(zeros.begin(), zeros.begin() + none, ids.begin() + counted);
      // Counts the players of each team already met while walking down the league order, which is
      // the next one's team rank. Team 5 players at league places 0, 3 and 8 get team ranks 0, 1
      // and 2.
      std::array<uint16_t, 64> teamcount{};
      for (int32_t rank = 0; rank < DBplayercount; rank++) {
        uint32_t id = uint32_t(ids[size_t(rank)]);
        if (kind == 1) {
          // Goalies have league ranks only, in the tables from 24 on.
          run.ranks[rankat(24 + f, id)] = uint16_t(rank);
          continue;
        }
        run.ranks[rankat(f, id)] = uint16_t(rank);
        if (teamranked[id]) run.ranks[rankat(12 + f, id)] = teamcount[size_t(team[id])]++;
      }
    }
  }
}

// ---- stored games --------------------------------------------------------------------

const uint8_t *gameline(const gleanrun &run, int32_t side, int32_t line) {
  return run.block + teamblock(side) + team_rosters + rosterentrysize * line;
}
// A line of today's game data without a player is all zero.
bool emptyline(const uint8_t *line) { return std::all_of(line, line + 40, [](uint8_t b) { return b == 0; }); }
// The id is the low 12 bits, so it can reach 4095 and is checked against the player table by its
// users. Id 0 is a possible player, which is why an empty line is recognised by its bytes and not
// by this number.
uint32_t lineplayer(const uint8_t *line) { return get32le(line) & 0xFFF; }

void orderresults(gleanrun &run) {
  for (int32_t g = 0; g < run.in->resultcount; g++)
    if (run.result(g)[gr_played] != 0) run.order.push_back(g);
  std::stable_sort(run.order.begin(), run.order.end(), [&](int32_t a, int32_t b) {
    uint16_t da = resultdate(run.result(a)), db = resultdate(run.result(b));
    // On one date the result stored later counts as the more recent. No two entries compare equal,
    // so the order is fully determined.
    return da != db ? da > db : a > b;
  });
  // All players start without a list; only those in today's line-ups get one, which spares
  // collecting games for the whole league.
  run.listof.assign(DBplayercount, -1);
  for (int32_t side = 0; side < 2; side++)
    for (int32_t line = 0; line < 20; line++) {
      const uint8_t *l = gameline(run, side, line);
      uint32_t id = lineplayer(l);
      // The last test gives a player who stands on two lines, as when a team meets itself, a
      // single list shared by both.
      if (emptyline(l) || id >= uint32_t(DBplayercount) || run.listof[id] >= 0) continue;
      run.listof[id] = int16_t(run.lists.size());
      run.lists.emplace_back();
    }
  // Walking the ordered results makes each player's list run from his most recent game back, which
  // the streaks and last-game fields depend on.
  for (int32_t g : run.order)
    for (int32_t side = 0; side < 2; side++)
      for (int32_t line = 0; line < gamelines; line++) {
        uint16_t id = resultid(run.result(g), side, line);
        // The id is tested before it is used as an index, since a stored result may hold a number
        // outside the player table, such as an empty place.
        if (id < DBplayercount && run.listof[id] >= 0)
          run.lists[size_t(run.listof[id])].push_back({g, uint8_t(side), uint8_t(line)});
      }
}

// A player's appearances on skater lines (goalie false) or goalie lines.
std::vector<appearance> appearancesof(const gleanrun &run, uint32_t id, bool goalie) {
  std::vector<appearance> out;
  // An id outside the table or without a list gives an empty result, and the summary's game fields
  // then stay zero.
  if (id >= uint32_t(DBplayercount) || run.listof[id] < 0) return out;
  for (const appearance &a : run.lists[size_t(run.listof[id])])
    if ((a.line >= gameskaterlines) == goalie) out.push_back(a);
  return out;
}

// ---- player summaries ----------------------------------------------------------------

void copyblock(uint8_t *out, const uint8_t *record, int32_t offset, int32_t counters) {
  // The counters are two bytes each and are copied as stored, without conversion.
  memcpy(out, record + offset, size_t(2 * counters));
}

void skatersummary(const gleanrun &run, uint8_t *rec, uint32_t id, const uint8_t *gameline, int32_t opponent) {
  int32_t block = run.playoff ? st_skaterplayoff : st_regular;
  // Without a statistics record the season fields keep the zeros of the cleared area; the career
  // fields below behave alike.
  if (const statrecord *s = statof(run, id)) copyblock(rec + gsk_season, s->b, block, skaterblockcounters);
  const careerrecord *c = careerof(run, id);
  if (c != nullptr) {
    copyblock(rec + gsk_career, c->b, block, skaterblockcounters);
    put16le(rec + gsk_firstgoal, c->word(cr_firstgoal));
    rec[gsk_mostgoals] = c->b[cr_mostgoals];
  }
  if (run.ranks != nullptr) {
    // Twelve values are copied although ten fields are ranked; fields 0 and 11 come out as zero.
    for (int32_t f = 0; f < 12; f++) {
      put16le(rec + gsk_leagueranks + 2 * f, run.ranks[rankat(f, id)]);
      put16le(rec + gsk_teamranks + 2 * f, run.ranks[rankat(12 + f, id)]);
    }
  }
  uint32_t slotbits = get32le(gameline + 40);
  // A three-bit value in bits 28-30 of the word behind the first 40 bytes of the line: 0x50000000
  // gives 5. Bit 31 is masked away.
  uint32_t value = (slotbits >> 28) & 7;
  uint8_t flags = 0;
  if (value == 1) flags |= gskf_value1;
  if (slotbits & 1) flags |= gskf_added;
  if (value == 4) flags |= gskf_value4;
  if (value == 5) flags |= gskf_value5;

  std::vector<appearance> games = appearancesof(run, id, false);
  bool hattrick = false, flagged = false, big = false;
  // The runs start as true and, once broken, stay broken. As the games go from the latest back,
  // they measure the current streaks.
  bool goalrun = true, pointrun = true, pointlessrun = true;
  uint8_t *counters = rec + gsk_counters;
  for (size_t k = 0; k < games.size(); k++) {
    const uint8_t *r = run.result(games[k].game);
    const uint8_t *l = resultline(r, games[k].side, games[k].line);
    int32_t goals = l[2], assists = l[3], points = goals + assists;
    int32_t opp = resultteam(r, 1 - games[k].side);
    // The first entry is the most recent game, so it alone fills the last-game fields.
    if (k == 0) {
      const uint16_t last[11] = {1,
                                 uint16_t(goals),
                                 uint16_t(assists),
                                 uint16_t(points),
                                 uint16_t(int16_t(int8_t(l[5]))),
                                 l[6],
                                 l[7],
                                 uint16_t((l[10] >> 6) & 1),
                                 uint16_t((l[10] >> 7) & 1),
                                 l[8],
                                 l[4]};
      for (int32_t f = 0; f < 11; f++) put16le(rec + gsk_lastgame + 2 * f, last[f]);
      // Set in the local flags, which are written to the record after the loop.
      if (l[11] & 0x20) flags |= gskf_lastflag;
    }
    // Exactly three goals; games with more are kept apart below with their goal count. The flag
    // holds on to the first match, which is the latest such game.
    if (!hattrick && goals == 3) {
      hattrick = true;
      put16le(rec + gsk_hattrickdate, resultdate(r));
      rec[gsk_hattrickopp] = uint8_t(opp);
    }
    if (!flagged && (l[10] & 0x40)) {
      flagged = true;
      put16le(rec + gsk_flagdate, resultdate(r));
      rec[gsk_flagopp] = uint8_t(opp);
    }
    if (!big && goals > 3) {
      big = true;
      put16le(rec + gsk_bigdate, resultdate(r));
      rec[gsk_bigopp] = uint8_t(opp);
      rec[gsk_biggoals] = uint8_t(goals);
    }
    // Sums over the season's stored meetings with today's opponent, whichever side was at home.
    if (opp == opponent) {
      add16(rec + gsk_versusgoals, goals);
      add16(rec + gsk_versusassists, assists);
      inc8(rec + gsk_versusgames);
    }
    if (points > 1) inc8(counters + gc_multipoint);
    if (goals == 2) inc8(counters + gc_twogoals);
    if (goals == 3) inc8(counters + gc_threegoals);
    if (goals > 3) inc8(counters + gc_moregoals);
    goalrun = goalrun && goals > 0;
    pointrun = pointrun && points > 0;
    pointlessrun = pointlessrun && points == 0;
    // With 2, 1, 0 and 3 points, latest first, the point streak ends at 2: the 3 comes after the
    // break and is not added.
    if (goalrun) inc8(counters + gc_goalstreak);
    if (pointrun) inc8(counters + gc_pointstreak);
    if (pointlessrun) inc8(counters + gc_pointless);
    // Goals and assists lie side by side, so the chosen offset serves both lines below.
    int32_t where = games[k].side == 0 ? gsk_homegoals : gsk_awaygoals;
    rec[where] = sat8(rec[where] + goals);
    rec[where + 1] = sat8(rec[where + 1] + assists);
  }
  rec[gsk_flags] = flags;
}

void goaliesummary(const gleanrun &run, uint8_t *rec, uint32_t id, const uint8_t *gameline, int32_t opponent) {
  int32_t block = run.playoff ? st_goalieplayoff : st_regular;
  if (const statrecord *s = statof(run, id)) copyblock(rec + gg_season, s->b, block, goalieblockcounters);
  if (const careerrecord *c = careerof(run, id)) {
    copyblock(rec + gg_career, c->b, block, goalieblockcounters);
    put16le(rec + gg_firstshutout, c->word(cr_firstshutout));
  }
  if (run.ranks != nullptr) {
    // All sixteen goalie tables are copied; 0 and 15 are not ranked and hold zeros.
    for (int32_t f = 0; f < 16; f++) put16le(rec + gg_ranks + 2 * f, run.ranks[rankat(24 + f, id)]);
  }
  uint32_t slotbits = get32le(gameline + 40);
  uint8_t flags = 0;
  if (((slotbits >> 28) & 7) == 6) flags |= ggf_value6;
  if (slotbits & 1) flags |= ggf_added;
  rec[gg_flags] = flags;

  std::vector<appearance> games = appearancesof(run, id, true);
  bool shutout = false, winrun = true, lossrun = true;
  for (size_t k = 0; k < games.size(); k++) {
    const uint8_t *r = run.result(games[k].game);
    int32_t side = games[k].side;
    const uint8_t *l = resultline(r, side, games[k].line);
    int32_t seconds = get16le(l), shots = get16le(l + 2), against = l[6];
    // Ice time and the decision byte are separate facts: a goalie may have played without being
    // given the game's result.
    bool played = seconds > 0, decision = l[8] != 0;
    // The team's result counts for the goalie only with a decision; -1 keeps the game out of the
    // result counters and streaks.
    int32_t result = decision ? outcome(r, side) : -1;
    int32_t opp = resultteam(r, 1 - side);
    if (k == 0) {
      // Started minutes count in full: 61 seconds make 2 minutes, and 0 seconds stay 0, which the
      // average below tests before it divides.
      int32_t minutes = (seconds + 59) / 60;
      // A whole percentage, with the share of goals rounded down: 2 goals on 30 shots give 200 /
      // 30 = 6 and so 94. No shots count as 100, and more goals than shots as 0.
      int32_t save = shots > 0 ? std::max(100 - against * 100 / shots, 0) : 100;
      const uint16_t last[15] = {uint16_t(played),
                                 uint16_t(minutes),
                                 uint16_t(minutes > 0 ? against * 6000 / minutes : 0),
                                 uint16_t(against),
                                 uint16_t(save),
                                 uint16_t(result == 0),
                                 uint16_t(result == 1),
                                 uint16_t(result == 2),
                                 uint16_t(shots),
                                 l[4],
                                 l[5],
                                 uint16_t(l[4] + l[5]),
                                 l[10],
                                 l[7],
                                 uint16_t(decision && against == 0)};
      for (int32_t f = 0; f < 15; f++) put16le(rec + gg_lastgame + 2 * f, last[f]);
      rec[gg_lastopp] = uint8_t(opp);
    }
    // Playing without conceding is enough for this date; the last-game shutout field and the third
    // counter below ask for a decision as well.
    if (!shutout && played && against == 0) {
      shutout = true;
      put16le(rec + gg_shutoutdate, resultdate(r));
      rec[gg_shutoutopp] = uint8_t(opp);
    }
    // The result code picks the win, loss or tie counter against today's opponent.
    if (opp == opponent && result >= 0) inc8(rec + gg_versus + result);
    if (result >= 0) {
      // A game without a decision neither lengthens nor ends a streak, while a tie ends both.
      winrun = winrun && result == 0;
      lossrun = lossrun && result == 1;
      if (winrun) inc8(rec + gg_winstreak);
      if (lossrun) inc8(rec + gg_lossstreak);
    }
    if (played) inc8(rec + gg_counts + 0);
    if (decision) inc8(rec + gg_counts + 1);
    if (decision && against == 0) inc8(rec + gg_counts + 2);
    if (played && against == 0) inc8(rec + gg_counts + 3);
  }
}

void playersummaries(const gleanrun &run, int32_t side) {
  int32_t opponent = side == 0 ? run.awayid : run.homeid;
  for (int32_t line = 0; line < 20; line++) {
    uint8_t *rec = run.area + (side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * line;
    const uint8_t *l = gameline(run, side, line);
    // The line number is written before the checks, so even an empty summary carries it. Goalie
    // records keep it at the same offset.
    rec[gsk_line] = uint8_t(line);
    // A line without a player, or one naming an id past the player table, is
    // an empty summary.
    uint32_t id = lineplayer(l);
    if (emptyline(l) || id >= uint32_t(DBplayercount)) continue;
    // The position in the line-up decides the record's layout, not the kind in the player's own
    // record.
    if (line < gameskaterlines)
      skatersummary(run, rec, id, l, opponent);
    else
      goaliesummary(run, rec, id, l, opponent);
  }
}

// ---- team summaries ------------------------------------------------------------------

// Keeps the four highest keys (strictly higher to enter), highest first.
struct topfourlist {
  // Starting at -1 lets a player with key 0 still enter the list.
  std::array<int32_t, 4> keys{-1, -1, -1, -1};
  std::array<uint16_t, 4> ids{gl_noplayer, gl_noplayer, gl_noplayer, gl_noplayer};
  void offer(int32_t key, uint16_t id) {
    // A key equal to the lowest is refused, so on a tie the player offered first keeps his place.
    if (key <= keys[3]) return;
    int32_t k = 3;
    // Lower entries move down one place until the new key fits: 8 offered to 9, 7, 5, 3 leaves 9,
    // 8, 7, 5.
    while (k > 0 && key > keys[size_t(k - 1)]) {
      keys[size_t(k)] = keys[size_t(k - 1)];
      ids[size_t(k)] = ids[size_t(k - 1)];
      k--;
    }
    keys[size_t(k)] = key;
    ids[size_t(k)] = id;
  }
  void write(uint8_t *keysout, uint8_t *idsout) const {
    for (int32_t k = 0; k < 4; k++) {
      // Unused places hold -1 and are written as 0; gl_noplayer in the id tells them from a player
      // whose key is 0.
      put16le(keysout + 2 * k, uint16_t(std::max(keys[size_t(k)], 0)));
      put16le(idsout + 2 * k, ids[size_t(k)]);
    }
  }
};

// The team's stored games, the most recent first.
std::vector<int32_t> gamesofteam(const gleanrun &run, int32_t team) {
  std::vector<int32_t> out;
  for (int32_t g : run.order)
    if (resultside(run.result(g), team) >= 0) out.push_back(g);
  return out;
}

// Fills five bytes: the date in two, then the opponent, own goals and the opponent's goals.
void putlast(uint8_t *p, const uint8_t *r, int32_t side) {
  put16le(p, resultdate(r));
  p[2] = uint8_t(resultteam(r, 1 - side));
  p[3] = uint8_t(resultgoals(r, side));
  p[4] = uint8_t(resultgoals(r, 1 - side));
}

void teamsummary(const gleanrun &run, int32_t side) {
  int32_t team = side == 0 ? run.homeid : run.awayid;
  uint8_t *rec = run.area + (side == 0 ? gl_hometeam : gl_awayteam);
  // Copies 28 bytes from the start of the half that suits the match.
  if (const rosterstatrecord *t = teamstatof(run, team)) memcpy(rec + gt_stats, t->b + (run.playoff ? ts_playoff : 0), 28);
  std::vector<int32_t> games = gamesofteam(run, team);

  // Lists A and B from the roster, C from the dressed skater lines.
  if (leaguetables.teams != nullptr && team >= 0 && team < DBteamcount) {
    const teamrecord &tr = leaguetables.teams[team];
    topfourlist a, b;
    for (int32_t s = 0; s < DBteamslots; s++) {
      uint32_t w = tr.slot(s);
      uint32_t id = slotplayer(w);
      // A slot with position 0 holds no player to list, and its id must not be read as player 0.
      if (slotposition(w) == 0 || id >= uint32_t(DBplayercount)) continue;
      int32_t key = gamesofplayer(run, id);
      uint32_t value = slotvalue(w);
      // List A takes players who are not dressed and whose slot value is not 1, 2 or 3. List B
      // takes value 2, dressed or not. Both are ordered by games played over the two halves.
      if (!slotdressed(w) && (value < 1 || value > 3)) a.offer(key, uint16_t(id));
      if (value == 2) b.offer(key, uint16_t(id));
    }
    a.write(rec + gt_listakeys, rec + gt_listaids);
    b.write(rec + gt_listbkeys, rec + gt_listbids);
  } else {
    // Writing empty lists matters here: the zeros of the cleared area would name player 0 four
    // times.
    topfourlist{}.write(rec + gt_listakeys, rec + gt_listaids);
    topfourlist{}.write(rec + gt_listbkeys, rec + gt_listbids);
  }
  {
    std::array<int32_t, 4> keys{999, 999, 999, 999};
    std::array<uint8_t, 4> lines{255, 255, 255, 255};
    // Without a stored game nobody is taken as having appeared, so every skater in the line-up is
    // a candidate.
    const uint8_t *recent = games.empty() ? nullptr : run.result(games[0]);
    int32_t recentside = recent != nullptr ? resultside(recent, team) : 0;
    for (int32_t line = 0; line < gameskaterlines; line++) {
      const uint8_t *l = gameline(run, side, line);
      uint32_t id = lineplayer(l);
      if (emptyline(l) || id >= uint32_t(DBplayercount)) continue;
      bool appeared = false;
      for (int32_t k = 0; recent != nullptr && k < gamelines; k++)
        appeared = appeared || resultid(recent, recentside, k) == id;
      if (appeared) continue;
      int32_t key = gamesofplayer(run, id);
      // On equal games the earlier line keeps its place.
      if (key >= keys[3]) continue;
      int32_t k = 3;
      while (k > 0 && key < keys[size_t(k - 1)]) {
        keys[size_t(k)] = keys[size_t(k - 1)];
        lines[size_t(k)] = lines[size_t(k - 1)];
        k--;
      }
      keys[size_t(k)] = key;
      lines[size_t(k)] = uint8_t(line);
    }
    memcpy(rec + gt_listc, lines.data(), 4);
  }

  int32_t year = 0, month = 0, day = 0;
  daystodate(run.date, &year, &month, &day);
  bool tie = false, win = false, loss = false;
  std::array<bool, 4> running{true, true, true, true};
  std::array<int32_t, 4> current{}, longest{};
  int32_t most = -1;
  for (size_t k = 0; k < games.size(); k++) {
    const uint8_t *r = run.result(games[k]);
    int32_t s = resultside(r, team), o = outcome(r, s);
    int32_t gf = resultgoals(r, s), ga = resultgoals(r, 1 - s);
    const uint8_t *own = resultteamline(r, s), *their = resultteamline(r, 1 - s);
    int32_t y = 0, m = 0, d = 0;
    daystodate(resultdate(r), &y, &m, &d);
    // The year is compared as well, so the same month of another season does not count.
    if (y == year && m == month) inc8(rec + gt_month + o);
    // Dates are day numbers, so equal remainders by 7 mean the same day of the week.
    if (resultdate(r) % 7 == run.date % 7) inc8(rec + gt_weekday + o);
    // The games run from the latest back, so the first ten are the last ten played.
    if (k < 10) {
      inc8(rec + gt_lastten + o);
      add16(rec + gt_lasttenfor, gf);
      add16(rec + gt_lasttenagainst, ga);
    }
    // The first tie, win and loss met are the latest ones, and the flags keep older games from
    // replacing them.
    if (o == 2 && !tie) tie = true, putlast(rec + gt_lasttie, r, s);
    if (o == 0 && !win) win = true, putlast(rec + gt_lastwin, r, s);
    if (o == 1 && !loss) loss = true, putlast(rec + gt_lastloss, r, s);
    // A new best clears the count and the next test then counts this game itself: 4, 6, 6 goals
    // end as best 6, count 2. Starting at -1 lets a goalless game be a best.
    if (gf > most) {
      most = gf;
      rec[gt_mostgoals] = uint8_t(gf);
      rec[gt_mostgoalscount] = 0;
    }
    if (gf == most) inc8(rec + gt_mostgoalscount);
    // Win, unbeaten, winless and losing runs: the current ones from the most
    // recent game on, the longest anywhere.
    const std::array<bool, 4> holds{o == 0, o != 1, o != 0, o == 1};
    for (size_t n = 0; n < 4; n++) {
      // For wins in the order W W L W this goes 1, 2, 0, 1, so the longest run is 2. Only the run
      // still unbroken since the latest game goes into the current streak.
      current[n] = holds[n] ? current[n] + 1 : 0;
      longest[n] = std::max(longest[n], current[n]);
      running[n] = running[n] && holds[n];
      if (running[n]) inc8(rec + gt_streaks + n);
    }
    for (int32_t b = 0; b < 3; b++) {
      add16(rec + gt_linesums + 2 * b, own[1 + b]);
      add16(rec + gt_opplinesums + 2 * b, their[1 + b]);
    }
    for (int32_t p = 0; p < 4; p++) {
      add16(rec + gt_periodsums + 2 * p, own[tl_periodgoals + p]);
      add16(rec + gt_oppperiodsums + 2 * p, their[tl_periodgoals + p]);
    }
    int32_t f1 = own[tl_periodgoals], a1 = their[tl_periodgoals];
    // Scores after two periods are sums, as the team line stores the goals period by period.
    int32_t f2 = f1 + own[tl_periodgoals + 1], a2 = a1 + their[tl_periodgoals + 1];
    // A table of three by three counters: the row says leading, trailing or level, the column
    // gives the final outcome. A team that led after the first period and lost is counted at 3 * 0
    // + 1 = 1.
    inc8(rec + gt_afterfirst + 3 * (f1 > a1 ? 0 : f1 < a1 ? 1 : 2) + o);
    inc8(rec + gt_aftersecond + 3 * (f2 > a2 ? 0 : f2 < a2 ? 1 : 2) + o);
    inc8(rec + gt_byline1 + 3 * (own[1] > their[1] ? 0 : own[1] < their[1] ? 1 : 2) + o);
    inc8(rec + gt_byline16 + 3 * (own[tl_byte16] != 0 ? 0 : 1) + o);
    // Home and away records are laid out alike: three outcome bytes, then goals for at 3 and goals
    // against at 5.
    uint8_t *where = rec + (s == 0 ? gt_home : gt_away);
    inc8(where + o);
    add16(where + 3, gf);
    add16(where + 5, ga);
  }
  // The longest runs are known only after the last game, so they are written here.
  for (size_t n = 0; n < 4; n++) rec[gt_longest + n] = sat8(longest[n]);
}

// ---- games and form --------------------------------------------------------------

void gamesummary(const gleanrun &run, uint8_t *rec, int32_t g) {
  const uint8_t *r = run.result(g);
  rec[gm_homegoals] = uint8_t(resultgoals(r, 0));
  rec[gm_awaygoals] = uint8_t(resultgoals(r, 1));
  rec[gm_home] = r[gr_home];
  rec[gm_away] = r[gr_away];
  // Unused player fields must hold gl_noplayer, since the zero of the cleared area is a player's
  // id.
  put16le(rec + gm_flagplayer, gl_noplayer);
  bool flagged = false;
  int32_t scorers = 0, goalies = 0;
  for (int32_t k = 0; k < 6; k++) put16le(rec + gm_scorers + 2 * k, gl_noplayer);
  for (int32_t k = 0; k < 4; k++) put16le(rec + gm_goalies + 2 * k, gl_noplayer);
  for (int32_t side = 0; side < 2; side++)
    for (int32_t line = 0; line < gamelines; line++) {
      const uint8_t *l = resultline(r, side, line);
      uint16_t id = resultid(r, side, line);
      if (line < gameskaterlines) {
        // Either of bits 6 and 7 will do, and the first such skater is taken, the home lines
        // before the away lines.
        if (!flagged && (l[10] & 0xC0)) {
          flagged = true;
          put16le(rec + gm_flagplayer, id);
          put16le(rec + gm_flagname, namecodeof(id));
        }
        // Six scorers fit; later ones are left out, so a high-scoring game lists home skaters
        // first.
        if (l[2] > 0 && scorers < 6) {
          put16le(rec + gm_scorers + 2 * scorers, id);
          put16le(rec + gm_scorernames + 2 * scorers, namecodeof(id));
          scorers++;
        }
      } else if (get16le(l) > 0 && goalies < 4) {
        // A goalie is listed only if his line has ice time, up to four over both teams.
        put16le(rec + gm_goalies + 2 * goalies++, id);
      }
    }
  rec[gm_awayflag] = resultteamline(r, 1)[tl_awayflag] != 0;
}

// A small figure gives a high grade, so 5 is the weakest. With limits 250, 400, 600 and 700 a
// figure of 333 gives 4, 650 gives 2 and 700 gives 1.
int32_t grade(int32_t e, int32_t five, int32_t four, int32_t three, int32_t one) {
  if (e < five) return 5;
  if (e < four) return 4;
  if (e < three) return 3;
  if (e >= one) return 1;
  return 2;
}

void formrecord(const gleanrun &run, uint8_t *rec, int32_t team) {
  rec[gfm_team] = uint8_t(team);
  uint16_t player = gl_noplayer;
  if (team >= 0 && team < DBteamcount) {
    const auto &four = gleantopfour[size_t(team)];
    // The list is filled from the front, so the number of real ids is also the range to draw from.
    int32_t filled = int32_t(std::count_if(four.begin(), four.end(), [](uint16_t id) { return id != gl_noplayer; }));
    // A random number is taken only when there is someone to choose, so the number of draws in a
    // compile depends on the rosters.
    if (filled > 0) player = four[size_t(crand() % filled)];
  }
  put16le(rec + gfm_player, player);
  put16le(rec + gfm_name, player != gl_noplayer ? namecodeof(player) : 0);
  const rosterstatrecord *t = teamstatof(run, team);
  int32_t half = run.playoff ? ts_playoff : 0;
  int32_t gp = t != nullptr ? t->counter(half, ts_games) : 0;
  // Leaves the grades at zero and keeps the divisions below from dividing by zero games.
  if (gp == 0) return;
  int32_t w = t->counter(half, ts_wins), ties = t->counter(half, ts_ties);
  // The share of possible points in thousandths: 10 wins and 4 ties in 20 games give 24 * 500 / 20
  // = 600, grade 2. In the playoffs ties are left out and wins alone count.
  int32_t e = run.playoff ? 2 * w * 500 / gp : (2 * w + ties) * 500 / gp;
  rec[gfm_teamgrade] = uint8_t(grade(e, 250, 400, 600, 700));
  int32_t pgrade = 3;
  if (const statrecord *s = player != gl_noplayer ? statof(run, player) : nullptr) {
    int32_t games = s->counter(st_regular, sk_games) + s->counter(st_skaterplayoff, sk_games);
    int32_t points = s->counter(st_regular, sk_points) + s->counter(st_skaterplayoff, sk_points);
    if (games > 0) {
      // Points per hundred games over both halves: 12 points in 20 games give 60 and grade 2. Up
      // to 9 gives 5, settled before the call, whose own limit for 5 is 0. A player without games
      // keeps the middle grade 3.
      int32_t v = points * 100 / games;
      pgrade = v <= 9 ? 5 : grade(v, 0, 30, 50, 100);
    }
  }
  rec[gfm_playergrade] = uint8_t(pgrade);
  auto field = [&](int32_t h, int32_t f) { return int32_t(t->counter(h, f)); };
  // A per-game average in hundredths, or -1 when that half has no games.
  auto per = [&](int32_t h, int32_t f) { return field(h, ts_games) > 0 ? field(h, f) * 100 / field(h, ts_games) : -1; };
  const int32_t halves[2] = {0, ts_playoff};
  // The tests below overwrite one another, so the last one that holds decides the value, and 0
  // means that none did. Their order is therefore part of the result.
  uint8_t a = 0, b = 0;
  for (int32_t h : halves)
    if (field(h, 9) > 200) a = 4;
  for (int32_t h : halves)
    if (field(h, 13) > 800) a = 5;
  for (int32_t h : halves)
    if (per(h, 4) > 300) a = 3;
  for (int32_t h : halves)
    if (per(h, 5) >= 0 && per(h, 5) < 300) a = 2;
  if (field(0, 9) > 200 || field(ts_playoff, 9) < 150) b = 4;
  if (field(0, 13) > 800 || field(ts_playoff, 13) < 700) b = 5;
  // The test for >= 0 keeps the -1 of a half without games from passing as a low average.
  for (int32_t h : halves)
    if (per(h, 4) >= 0 && per(h, 4) < 200) b = 3;
  for (int32_t h : halves)
    if (per(h, 5) > 400) b = 2;
  rec[gfm_gradea] = a;
  rec[gfm_gradeb] = b;
}

void storedothergame(const gleanrun &run, uint8_t *rec, int32_t g) {
  const uint8_t *r = run.result(g);
  rec[go_home] = r[gr_home];
  rec[go_away] = r[gr_away];
  for (int32_t side = 0; side < 2; side++) {
    const uint8_t *tl = resultteamline(r, side);
    int32_t sum = 0;
    for (int32_t p = 0; p < 4; p++) {
      // Stores the score after each period, not the goals in it: 1, 0, 2, 0 becomes 1, 1, 3, 3.
      sum += tl[tl_periodgoals + p];
      rec[(side == 0 ? go_homegoals : go_awaygoals) + p] = sat8(sum);
    }
  }
  // The notable scorer: the skater with the most goals, the first one on a tie.
  int32_t best = 0;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t line = 0; line < gameskaterlines; line++) {
      int32_t goals = resultline(r, side, line)[2];
      // Starting from 0 with a strict comparison means a skater must have scored to be named.
      if (goals <= best) continue;
      best = goals;
      uint16_t id = resultid(r, side, line);
      put16le(rec + go_scorer, id);
      put16le(rec + go_scorername, namecodeof(id));
    }
}

void leaguegames(gleanrun &run) {
  int32_t homelast = -1, awaylast = -1, meeting = -1;
  for (int32_t g : run.order) {
    const uint8_t *r = run.result(g);
    bool home = resultside(r, run.homeid) >= 0, away = resultside(r, run.awayid) >= 0;
    // The results run from the latest back, so the first match found for each question is the last
    // game played.
    if (home && homelast < 0) homelast = g;
    if (away && awaylast < 0) awaylast = g;
    if (home && away && meeting < 0) meeting = g;
  }
  if (meeting >= 0) gamesummary(run, run.area + gl_lastmeeting, meeting);
  const int32_t last[2] = {homelast, awaylast}, teams[2] = {run.homeid, run.awayid};
  for (int32_t side = 0; side < 2; side++) {
    if (last[side] < 0) continue;
    const uint8_t *r = run.result(last[side]);
    gamesummary(run, run.area + (side == 0 ? gl_homelastgame : gl_awaylastgame), last[side]);
    // resultside finds where the team played, and the other side is the opponent whose form is
    // wanted.
    int32_t opp = resultteam(r, 1 - resultside(r, teams[side]));
    formrecord(run, run.area + gl_lastopponents + gl_formsize * side, opp);
  }
  // The other games played on the match date.
  std::vector<int32_t> today;
  // Walks the results in stored order, not through order, so the games appear as they lie in the
  // lists; the played test has to be made again here.
  for (int32_t g = 0; g < run.in->resultcount; g++) {
    const uint8_t *r = run.result(g);
    if (r[gr_played] == 0 || resultdate(r) != run.date) continue;
    if (resultside(r, run.homeid) >= 0 || resultside(r, run.awayid) >= 0) continue;
    today.push_back(g);
  }
  // Games beyond the room of the area are left out.
  for (size_t k = 0; k < today.size() && k < size_t(gl_othergamecount); k++)
    storedothergame(run, run.area + gl_othergames + gl_othergamesize * int32_t(k), today[k]);
  // The form records describe the two teams of the first listed game, home then away.
  if (!today.empty()) {
    const uint8_t *r = run.result(today[0]);
    formrecord(run, run.area + gl_otherform, r[gr_home]);
    formrecord(run, run.area + gl_otherform + gl_formsize, r[gr_away]);
  }
}

// Outside the league modes the other games of the day are made up.
void inventedgames(gleanrun &run) {
  // Teams 0-26 without today's two, so at least 25 remain to draw from.
  std::vector<int32_t> clubs;
  for (int32_t t = 0; t < 27; t++)
    if (t != run.homeid && t != run.awayid) clubs.push_back(t);
  auto draw = [&]() {
    size_t k = size_t(crand() % int32_t(clubs.size()));
    int32_t t = clubs[k];
    // A drawn team leaves the list, so it cannot appear in two games of the day or play itself.
    clubs.erase(clubs.begin() + std::ptrdiff_t(k));
    return t;
  };
  // Gives 2 to 9 games, which use at most 18 of the teams.
  int32_t count = 2 + crand() % 8;
  for (int32_t n = 0; n < count && clubs.size() >= 2; n++) {
    uint8_t *rec = run.area + gl_othergames + gl_othergamesize * n;
    // The home team is drawn first; the order of the draws matters for repeating a day from the
    // same seed.
    int32_t home = draw(), away = draw();
    rec[go_home] = uint8_t(home);
    rec[go_away] = uint8_t(away);
    int32_t h = 0, a = 0;
    for (int32_t p = 0; p < 3; p++) {
      // Each side scores 0 to 2 goals a period, and the running score is stored, as in the real
      // games.
      h += crand() % 3;
      a += crand() % 3;
      rec[go_homegoals + p] = uint8_t(h);
      rec[go_awaygoals + p] = uint8_t(a);
    }
    // A level score gets one more goal for the home side half the time and for the away side a
    // quarter of the time; the remaining quarter stays a tie.
    if (h == a) {
      if (crand() % 2)
        h++;
      else if (crand() % 2)
        a++;
    }
    // The fourth column is the final score and equals the third when no goal was added.
    rec[go_homegoals + 3] = uint8_t(h);
    rec[go_awaygoals + 3] = uint8_t(a);
    // The scorer comes from the winner's top four, the home side's on a tie.
    int32_t scoring = h >= a ? home : away;
    // A goalless game gets no scorer.
    if (h + a > 0) {
      const auto &four = gleantopfour[size_t(scoring)];
      int32_t filled = int32_t(std::count_if(four.begin(), four.end(), [](uint16_t id) { return id != gl_noplayer; }));
      if (filled > 0) {
        uint16_t id = four[size_t(crand() % filled)];
        put16le(rec + go_scorer, id);
        put16le(rec + go_scorername, namecodeof(id));
      }
    }
    // Made for the first game only, since there is room for one pair of form records. It comes
    // after the scorer, as both draw random numbers.
    if (n == 0) {
      formrecord(run, run.area + gl_otherform, home);
      formrecord(run, run.area + gl_otherform + gl_formsize, away);
    }
  }
}

}  // namespace

void gleanbuildtopfour() {
  // Cleared before the teams are tested, so that without loaded teams no ids of an earlier run
  // remain.
  for (auto &four : gleantopfour) four.fill(gl_noplayer);
  if (leaguetables.teams == nullptr) return;
  for (int32_t t = 0; t < DBteamcount; t++) {
    topfourlist list;
    const teamrecord &tr = leaguetables.teams[t];
    for (int32_t s = 0; s <= 36; s++) {
      uint32_t w = tr.slot(s);
      uint32_t id = slotplayer(w);
      if (slotposition(w) == 0 || id >= uint32_t(DBplayercount)) continue;
      // A player without a loaded rating counts as 0 and can still fill a place the others leave
      // free. Dressed or not makes no difference here.
      int32_t value = leaguetables.airecs != nullptr && loadedid(id, leaguetables.aicount)
                          ? int32_t(airecordget(leaguetables.airecs[id], 0))
                          : 0;
      list.offer(value, uint16_t(id));
    }
    gleantopfour[size_t(t)] = list.ids;
  }
}

void gleancompile(uint8_t *block, const gleaninputs &in) {
  if (block == nullptr) return;
  // Works on a copy so that the count can be set to 0 when there are no results; the caller's
  // inputs stay as they were.
  gleaninputs inputs = in;
  if (inputs.results == nullptr || inputs.resultcount < 0) inputs.resultcount = 0;
  gleanrun run;
  run.block = block;
  run.area = block + gd_glean;
  run.in = &inputs;
  // The later steps add to counters in place and skip what they have no data for, so both need a
  // zeroed area.
  memset(run.area, 0, gl_size);
  run.mode = block[gd_gamekind];
  run.league = run.mode >= gk_firstleague && run.mode <= gk_lastleague;
  // A loaded league record decides between regular season and playoffs; without one the mode byte
  // of the block does.
  if (run.league)
    run.playoff = leaguetables.league != nullptr ? (get16le(leaguetables.league + lg_flags) & lf_playoffs) != 0
                                                 : block[gd_modebyte] > 1;
  run.homeid = block[gd_homeid];
  run.awayid = block[gd_awayid];
  run.date = get16le(block + gd_date);

  // Ranks and ordered results come first because the summaries read them. The top four are rebuilt
  // before the last step, whose form records draw from them.
  buildranks(run);
  orderresults(run);
  gleanbuildtopfour();
  playersummaries(run, 0);
  playersummaries(run, 1);
  teamsummary(run, 0);
  teamsummary(run, 1);
  if (run.league)
    leaguegames(run);
  else
    inventedgames(run);
  // The rank tables serve only this compile; their values have been copied into the summaries.
  if (run.ranks != nullptr) purgememadr(run.ranks);
}

namespace {

// A whole chunk as a table of records; its count is never more than its bytes hold.
template <typename T>
T *readtable(int32_t key, int32_t *count) {
  int32_t size = 0;
  void *block = DBgetchunk(key, &size, count);
  *count = std::min(*count, size / int32_t(sizeof(T)));
  return static_cast<T *>(block);
}

// A list of game results whose bytes are exactly its count of records.
int32_t resultlistcount(int32_t key) {
  int32_t count = DBrecordcount(key);
  // The limit keeps count times 649 within a signed 32-bit size: at most 3,308,911 records. A
  // larger, zero or negative count is taken as no list.
  return count > 0 && count <= 0x7FFFFFFF / resultsize ? count : 0;
}

}  // namespace

void gleanstats(uint8_t *block) {
  if (block == nullptr) return;
  // Remembers whether the league was loaded here, so that one already in use by the caller is not
  // unloaded at the end.
  bool loaded = false;
  if (leaguetables.teams == nullptr) {
    DBloadleague();
    loaded = true;
  }
  gleaninputs in;
  statrecord *stats = readtable<statrecord>(DBK_stats, &in.statcount);
  careerrecord *career = readtable<careerrecord>(DBK_careerstats, &in.careercount);
  rosterstatrecord *teamstats = readtable<rosterstatrecord>(DBK_teamstats, &in.teamstatcount);
  in.stats = stats;
  in.career = career;
  in.teamstats = teamstats;

  // The game results: key 16's records, then key 17's, in one block.
  int32_t first = resultlistcount(DBK_results1), second = resultlistcount(DBK_results2);
  // Each list may fit alone while both together do not; then both are given up. The sum is formed
  // in 64 bits so that the test itself cannot overflow.
  if (int64_t(first) + second > 0x7FFFFFFF / resultsize) first = second = 0;
  uint8_t *results = nullptr;
  if (first + second > 0)
    results = static_cast<uint8_t *>(reservegamemem("gleanSGD", (first + second) * resultsize, defaultmemtype));
  if (results != nullptr) {
    int32_t kept = 0;
    const int32_t keys[2] = {DBK_results1, DBK_results2}, counts[2] = {first, second};
    for (int32_t k = 0; k < 2; k++) {
      if (counts[k] == 0) continue;
      int32_t size = 0, count = 0;
      // Reads behind the records kept so far. When the first list is refused, kept stays 0 and the
      // second one overwrites it, so the accepted results lie without a gap.
      uint8_t *into = results + size_t(kept) * resultsize;
      void *read = DBreadchunk(keys[k], &size, &count, into, counts[k] * resultsize);
      // A list whose bytes are not its records is left out.
      if (read != nullptr && count == counts[k] && size == count * resultsize) kept += count;
    }
    in.results = results;
    // Counts only the accepted records, which may be fewer than the block has room for.
    in.resultcount = kept;
  }

  gleancompile(block, in);

  // The inputs are borrowed during the compile, so the blocks can be given back only after it.
  if (results != nullptr) purgememadr(results);
  void *blocks[3] = {stats, career, teamstats};
  for (void *&b : blocks) DBfree(&b);
  if (loaded) DBunloadleague();
}
