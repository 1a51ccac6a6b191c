// Statistics records and game results: the loaded statistics tables, the game
// result lists of a league file, and the box score.
#include "data/dbstats.h"

#include <algorithm>
#include <cstring>

#include "data/dbfile.h"
#include "data/dbrecords.h"
#include "engine/gamemem.h"
#include "errors.h"
#include "mem.h"

// Holds three statistics tables in memory (season, career and team) and turns a finished game into
// updates of them. DBloadstats fills the shared pointers and counts, DBaddboxscore adds one game
// to the records in place, DBsavestats writes the tables back through the database layer, and
// DBfreestats releases them. Game results take a separate path: DBputgameresult writes straight to
// the current user file and does not touch the tables. A box score changes memory only, so its
// figures last only if DBsavestats runs before the tables are freed or loaded again.
statrecord *CurrentStat = nullptr;
careerrecord *CurrentCareerStat = nullptr;
rosterstatrecord *CurrentRosterStat = nullptr;
// The counts are not reset when the tables are freed, so a count means something only while its
// pointer is non-null.
int32_t CurrentStatCount = 0;
int32_t CurrentCareerStatCount = 0;
int32_t CurrentRosterStatCount = 0;
// Set by a load even when a table came back null; it tells DBfreestats whether there is anything
// to do.
uint8_t statsloaded = 0;

namespace {

// Nulls the caller's pointer as well as freeing the block, so a second release does nothing.
template <typename T>
void release(T *&block) {
  if (block != nullptr) purgememadr(block);
  block = nullptr;
}

// A whole chunk as a table of T; its count is never more than its bytes hold.
template <typename T>
T *loadtable(int32_t key, int32_t *count) {
  int32_t size = 0;
  void *block = DBgetchunk(key, &size, count);
  *count = std::min(*count, size / static_cast<int32_t>(sizeof(T)));
  return static_cast<T *>(block);
}

// The run-time assertion of the database: ends the program naming the
// expression, the source and the line.  False when it returns.
bool dbassert(bool holds, const char *expression, int32_t line) {
  if (holds) return true;
  seterrorcontext("..\\db", "DBsavestats", line);
  abortmessage("Assertion failed: %s, file ..\\db, line %d\n", expression, static_cast<int>(line));
  return false;
}

}  // namespace

// Can be called repeatedly. The releases do not depend on statsloaded, since null pointers are
// skipped. A table that fails to load stays null, and the box score code then passes over it.
void DBloadstats() {
  // Tables of an earlier load are freed, not lost.
  release(CurrentCareerStat);
  release(CurrentStat);
  release(CurrentRosterStat);
  statsloaded = 1;
  CurrentCareerStat = loadtable<careerrecord>(DBK_careerstats, &CurrentCareerStatCount);
  CurrentStat = loadtable<statrecord>(DBK_stats, &CurrentStatCount);
  CurrentRosterStat = loadtable<rosterstatrecord>(DBK_teamstats, &CurrentRosterStatCount);
}

// Needs all three tables. Each check runs before the result is tested, so every missing table is
// reported if abortmessage returns, and nothing is written unless all are present.
int32_t DBsavestats() {
  bool ok = dbassert(CurrentStat != nullptr, "CurrentStat", __LINE__);
  ok = dbassert(CurrentCareerStat != nullptr, "CurrentCareerStat", __LINE__) && ok;
  ok = dbassert(CurrentRosterStat != nullptr, "CurrentRosterStat", __LINE__) && ok;
  if (!ok) return DB_ERROR;
  // The byte lengths use literal record sizes, while loadtable derives the counts from sizeof(T),
  // so the two must agree. Ten season records, for example, are written as 680 bytes. The result
  // codes are ORed together, so a failure in one table does not stop the others from being written
  // and is still returned.
  int32_t result = DBputchunk(DBK_stats, CurrentStat, 68 * CurrentStatCount, CurrentStatCount);
  result |= DBputchunk(DBK_careerstats, CurrentCareerStat, 76 * CurrentCareerStatCount, CurrentCareerStatCount);
  result |= DBputchunk(DBK_teamstats, CurrentRosterStat, 56 * CurrentRosterStatCount, CurrentRosterStatCount);
  return result;
}

void DBfreestats() {
  if (!statsloaded) return;
  release(CurrentStat);
  release(CurrentCareerStat);
  release(CurrentRosterStat);
  statsloaded = 0;
}

// ---- game results -----------------------------------------------------------------

int32_t DBputgameresult(int32_t list, const gameresult *record, int32_t index) {
  // Writes only to the user file, and only while it is the current file; files 0 and 1 are
  // refused.
  if (!db.open || record == nullptr || (list != 0 && list != 1) || index < 0) return DB_ERROR;
  int32_t file = db.currentfile;
  if (file < 2 || file != db.userfile) return DB_ERROR;
  int32_t key = list == 0 ? DBK_results1 : DBK_results2;
  int32_t count = DBfilerecordcount(file, key);
  if (count < 0) return DB_ERROR;
  // An existing record is overwritten in place, which leaves the list's length unchanged; only an
  // index at or past the end needs the rebuild below.
  if (index < count) return DBputfilerecord(file, key, index, record);

  // The list grows to index + 1 records: the records it had, zero records up
  // to the index, then this one.  The file is written again whole, so the
  // chunks after the list move with it.
  constexpr int32_t size = static_cast<int32_t>(sizeof(gameresult));
  // Keeps (index + 1) * size within 32 signed bits.
  if (index >= 0x7FFFFFFF / size - 1) return DB_ERROR;
  int32_t oldsize = 0, oldcount = 0;
  void *old = count > 0 ? DBgetfilechunk(file, key, &oldsize, &oldcount) : nullptr;
  if (count > 0 && old == nullptr) return DB_ERROR;
  int32_t newsize = (index + 1) * size;
  void *grown = reservegamemem("DB records", newsize, defaultmemtype);
  if (grown == nullptr) {
    release(old);
    return DB_ERROR;
  }
  uint8_t *bytes = static_cast<uint8_t *>(grown);
  memset(bytes, 0, static_cast<size_t>(newsize));
  // Bounded by both the bytes read and the recorded count. With 3 old records and index 5, the new
  // block has 6: 0-2 are copied, 3 and 4 stay zero, and 5 takes the new record.
  if (old != nullptr) memcpy(bytes, old, static_cast<size_t>(std::min(oldsize, count * size)));
  memcpy(bytes + index * size, record, sizeof(gameresult));
  int32_t result = DBputfilechunk(file, key, bytes, newsize, index + 1);
  release(old);
  release(grown);
  return result;
}

// ---- box score --------------------------------------------------------------------

namespace {

// A statistics record of a player id, or null: ids past the players or past
// the table's records are empty lines.
template <typename T>
T *recordof(T *table, int32_t count, uint32_t id) {
  if (table == nullptr || id >= static_cast<uint32_t>(DBplayercount) || id >= static_cast<uint32_t>(count))
    return nullptr;
  return &table[id];
}

// Adds v to counter n of a block (16 bits, wrapping as stored).
template <typename T>
void add(T *r, int32_t block, int32_t n, int32_t v) {
  // Negative v works through the wrap: 1 plus -2 is stored as 65535, which reads as -1 when taken
  // as signed 16 bits.
  r->setcounter(block, n, static_cast<uint16_t>(r->counter(block, n) + v));
}

template <typename T>
void addskaterline(T *r, int32_t block, const uint8_t *l) {
  add(r, block, sk_games, 1);
  add(r, block, sk_goals, l[2]);
  add(r, block, sk_assists, l[3]);
  add(r, block, sk_points, l[2] + l[3]);
  // This byte is signed; without the cast, -1 would be added as 255.
  add(r, block, sk_plusminus, static_cast<int8_t>(l[5]));
  add(r, block, sk_line6, l[6]);
  add(r, block, sk_line7, l[7]);
  add(r, block, sk_flag6, (l[10] >> 6) & 1);
  add(r, block, sk_flag7, (l[10] >> 7) & 1);
  add(r, block, sk_line8, l[8]);
  add(r, block, sk_line4, l[4]);
}

// result: 0 win, 1 loss, 2 tie for the goalie's team.
template <typename T>
void addgoalieline(T *r, int32_t block, const uint8_t *l, int32_t result) {
  uint32_t seconds = get16le(l);
  uint32_t shots = get16le(l + 2);
  uint32_t against = l[6];
  bool decision = l[8] != 0;
  if (seconds > 0) add(r, block, gk_games, 1);
  // Each game's seconds are rounded up to whole minutes before they are added: 3541 to 3600
  // seconds all give 60.
  add(r, block, gk_minutes, static_cast<int32_t>((seconds + 59) / 60));
  add(r, block, gk_goalsagainst, static_cast<int32_t>(against));
  // Relies on the loss and tie counters directly following the win counter, in the order of
  // result.
  if (decision) add(r, block, gk_wins + result, 1);
  add(r, block, gk_shots, static_cast<int32_t>(shots));
  add(r, block, gk_byte4, l[4]);
  add(r, block, gk_byte5, l[5]);
  add(r, block, gk_byte45, l[4] + l[5]);
  add(r, block, gk_byte10, l[10]);
  add(r, block, gk_byte7, l[7]);
  if (decision && against == 0) add(r, block, gk_shutouts, 1);
  // The averages from the totals, in 32 bits.
  uint32_t minutes = r->counter(block, gk_minutes);
  // The totals are read back after the additions above, so they include this game. Three goals in
  // 60 minutes give 3 * 6000 / 60 = 300, an average in hundredths. Three goals on 30 shots lose
  // 100 per thousand, giving a ratio of 900; no shots gives 1000.
  uint32_t totalagainst = r->counter(block, gk_goalsagainst);
  uint32_t totalshots = r->counter(block, gk_shots);
  r->setcounter(block, gk_gaa, static_cast<uint16_t>(minutes != 0 ? totalagainst * 6000 / minutes : 0));
  uint32_t ratio = 1000;
  if (totalshots != 0) {
    uint32_t lost = totalagainst * 1000 / totalshots;
    ratio = lost >= 1000 ? 0 : 1000 - lost;
  }
  r->setcounter(block, gk_saveratio, static_cast<uint16_t>(ratio));
}

// A career date that is still unset (0 or 0xFFFF) takes the game's date.
void firstdate(careerrecord *c, int32_t offset, uint16_t date) {
  uint16_t d = c->word(offset);
  if (d == 0 || d == 0xFFFF) c->setword(offset, date);
}

bool isstar(const gameresult *r, int32_t value) {
  for (int32_t s = 0; s < 3; s++)
    if (r->b[gr_stars + s] == value) return true;
  return false;
}

// Adds one side's team line to its team record; side 0 is home, 1 away. The team id indexes the
// table directly, and an id past its count is ignored.
void addteam(const gameresult *r, int32_t side, int32_t half) {
  uint32_t id = r->b[side == 0 ? gr_home : gr_away];
  if (CurrentRosterStat == nullptr || id >= static_cast<uint32_t>(CurrentRosterStatCount)) return;
  rosterstatrecord *t = &CurrentRosterStat[id];
  const uint8_t *own = r->teamline(side);
  const uint8_t *other = r->teamline(1 - side);
  add(t, half, ts_games, 1);
  if (own[0] > other[0])
    add(t, half, ts_wins, 1);
  else if (own[0] < other[0])
    add(t, half, ts_losses, 1);
  else
    add(t, half, ts_ties, 1);
  add(t, half, ts_goalsfor, own[0]);
  add(t, half, ts_goalsagainst, other[0]);
  add(t, half, ts_byte1, own[1]);
  add(t, half, ts_byte2, own[2]);
  add(t, half, ts_byte3for, own[3]);
  add(t, half, ts_byte3against, other[3]);
  add(t, half, ts_oppbyte1, other[1]);
  uint32_t first = t->counter(half, ts_byte1);
  uint32_t second = t->counter(half, ts_byte2);
  // Byte 2's total per thousand of byte 1's, capped at 1000: 7 out of 28 gives 250. A zero divisor
  // gives 0.
  t->setcounter(half, ts_ratio, static_cast<uint16_t>(first == 0 ? first : std::min<uint32_t>(1000, second * 1000 / first)));
  uint32_t opp = t->counter(half, ts_oppbyte1);
  uint32_t ratio = 1000;
  if (opp != 0) {
    uint32_t lost = second * 1000 / opp;
    ratio = lost >= 1000 ? 0 : 1000 - lost;
  }
  t->setcounter(half, ts_oppratio, static_cast<uint16_t>(ratio));
}

}  // namespace

// Each call adds the game again, so it must run once per game. Missing tables or records are
// skipped one by one, without an error.
void DBaddboxscore(const gameresult *r, int32_t playoff) {
  if (r == nullptr) return;
  int32_t half = playoff ? ts_playoff : 0;
  int32_t skaterblock = playoff ? st_skaterplayoff : st_regular;
  // Skaters and goalies share the regular block but have separate playoff blocks.
  int32_t goalieblock = playoff ? st_goalieplayoff : st_regular;
  uint16_t date = r->date();
  addteam(r, 0, half);
  addteam(r, 1, half);

  for (int32_t side = 0; side < 2; side++) {
    uint8_t opponent = r->b[side == 0 ? gr_away : gr_home];
    uint8_t own = r->teamline(side)[0], other = r->teamline(1 - side)[0];
    // Matches addgoalieline's result: 0 win, 1 loss, 2 tie, seen from this side.
    int32_t outcome = own > other ? 0 : own < other ? 1 : 2;
    int32_t starbase = side == 0 ? 0 : gr_awaystar;
    for (int32_t i = 0; i < gameskaterlines; i++) {
      uint32_t id = r->playerid(side, i);
      const uint8_t *l = r->line(side, i);
      statrecord *current = recordof(CurrentStat, CurrentStatCount, id);
      careerrecord *career = recordof(CurrentCareerStat, CurrentCareerStatCount, id);
      if (current != nullptr) {
        // Stars are counted in the season record only; the career record has none added.
        if (isstar(r, starbase + i)) add(current, skaterblock, sk_stars, 1);
        addskaterline(current, skaterblock, l);
      }
      if (career != nullptr) {
        addskaterline(career, skaterblock, l);
        uint8_t goals = l[2];
        if (goals > career->b[cr_mostgoals]) career->b[cr_mostgoals] = goals;
        // Exactly three goals updates the hat-trick fields, four or more only the big-game fields.
        // Each later game of the kind replaces the earlier entry, whereas cr_mostgoals only rises.
        if (goals == 3) {
          career->b[cr_hattrickopponent] = opponent;
          career->setword(cr_hattrickdate, date);
        } else if (goals >= 4) {
          career->setword(cr_bigdate, date);
          career->b[cr_bigopponent] = opponent;
          career->b[cr_biggoals] = goals;
        }
        if (goals > 0) firstdate(career, cr_firstgoal, date);
      }
    }
    // The goalie lines; their star values are 18 + i at home and 38 + i away.
    int32_t goaliestar = side == 0 ? gameskaterlines : 38;
    for (int32_t i = 0; i < 2; i++) {
      uint32_t id = r->playerid(side, gameskaterlines + i);
      const uint8_t *l = r->line(side, gameskaterlines + i);
      statrecord *current = recordof(CurrentStat, CurrentStatCount, id);
      careerrecord *career = recordof(CurrentCareerStat, CurrentCareerStatCount, id);
      if (current != nullptr) {
        if (isstar(r, goaliestar + i)) add(current, goalieblock, gk_stars, 1);
        addgoalieline(current, goalieblock, l, outcome);
      }
      if (career != nullptr) {
        addgoalieline(career, goalieblock, l, outcome);
        if (l[4] != 0) firstdate(career, cr_firstbyte4, date);
        if (l[5] != 0) firstdate(career, cr_firstbyte5, date);
        // The same condition under which addgoalieline counts a shutout, so date and counter go
        // together.
        if (l[8] != 0 && l[6] == 0) firstdate(career, cr_firstshutout, date);
      }
    }
  }
}
