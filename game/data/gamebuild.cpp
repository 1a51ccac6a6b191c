// The match data build.
#include "data/gamebuild.h"

#include <cstring>

#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbrecords.h"
#include "data/league.h"
#include "data/texthelp.h"
#include "debug.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "errors.h"
#include "mem.h"
#include "plat/clock.h"

// Fills one match block from the league record, or from the settings when the mode is no league
// mode or no record exists. The source supplies teams, date, controllers and option words; the
// loaded tables, with record reads as a fallback for players, supply texts, line-ups and
// attributes. Steps run in order because later ones read what earlier ones put in the block, and
// some results are written back to the source. DBbuildgamefor wraps the same build, swapping
// another game into the league record for its duration.
const char *const homesidemark[5] = {"(H)", "(H)", "(H)", "(K)", "(D)"};
const char *const awaysidemark[5] = {"(R)", "(B)", "(G)", "(V)", "(E)"};

namespace {

uint32_t get32(const uint8_t *b, int32_t at) { return get32le(b + at); }
void put32(uint8_t *b, int32_t at, uint32_t v) { put32le(b + at, v); }
// Takes count bits of w from bit low upward: bits(0x2C0, 6, 2) shifts to 11 and keeps 3. The count
// must stay below 32, as a shift by the full width is undefined.
uint32_t bits(uint32_t w, int32_t low, int32_t count) { return (w >> low) & ((1u << count) - 1); }
// Replaces only the named field. Bits of v that do not fit are masked off, so they cannot spill
// into neighbouring fields: withbits(0xFF, 2, 2, 1) gives 0xF7.
uint32_t withbits(uint32_t w, int32_t low, int32_t count, uint32_t v) {
  uint32_t mask = ((1u << count) - 1) << low;
  return (w & ~mask) | ((v << low) & mask);
}

bool leaguemode(int32_t mode) { return mode >= 4 && mode <= 8; }

// The team id of a settings byte, checked: a bad one is a damaged settings
// record of the common file.
int32_t settingsteam(int32_t id) {
  // Without a loaded team table there is no row count to test, so only the DBteamcount limit
  // applies.
  bool rows = leaguetables.teaminfos == nullptr || id < leaguetables.teaminfocount;
  if (id >= DBteamcount || !rows) {
    seterrorcontext("..\\leagguts", "DBbuildgamedata", 0);
    abortmessage("DBbuildgamedata - DAMAGED DATABASE FILE '%s'\nteam id out of range\n", DBfilename(1));
    return 0;
  }
  return id;
}

// The five texts of team-table row `row` upper-cased into a team block.
void teamtexts(uint8_t *team, int32_t row) {
  for (int32_t n = 0; n < ti_texts; n++) {
    const teaminfofield f = teaminfotexts[size_t(n)];
    char text[64] = {};
    if (leaguetables.teaminfos != nullptr && row < leaguetables.teaminfocount)
      teaminfotext(leaguetables.teaminfos[row], n, text, f.size);
    // Text offsets are rebased to the first text, so the five fields keep the same spacing in the
    // team block as in a table row.
    char *field = reinterpret_cast<char *>(team + team_texts + (f.offset - teaminfotexts[0].offset));
    memset(field, 0, f.size);
    copyupcase(field, text);
  }
}

// One team text (n 3 or 4) from another row.
void teamtext(uint8_t *team, int32_t row, int32_t n) {
  const teaminfofield f = teaminfotexts[size_t(n)];
  char text[64] = {};
  if (leaguetables.teaminfos != nullptr && row < leaguetables.teaminfocount)
    teaminfotext(leaguetables.teaminfos[row], n, text, f.size);
  char *field = reinterpret_cast<char *>(team + team_texts + (f.offset - teaminfotexts[0].offset));
  // The field already holds the team's own text from teamtexts; clearing it keeps the tail of a
  // longer text from showing behind a shorter one.
  memset(field, 0, f.size);
  copyupcase(field, text);
}

// A field may use all its bytes with no terminator, so the work is done in buffers one byte
// longer. The size must not exceed 16, or that closing zero is lost.
void upcasefield(uint8_t *field, int32_t size) {
  char text[17] = {};
  memcpy(text, field, size_t(size));
  char out[17] = {};
  copyupcase(out, text);
  memcpy(field, out, size_t(size));
}

// The distinct 6-bit attribute fields of the record.
struct fieldlist {
  aifield f[aiindices];
  int32_t n = 0;
  fieldlist() {
    // An attribute listed twice in aiindex must be kept once, because statusadjust changes the
    // record field by field: a value of 40 met twice would be halved to 10 instead of 20.
    for (const aifield &a : aiindex) {
      bool seen = false;
      for (int32_t i = 0; i < n; i++) seen = seen || (f[i].word == a.word && f[i].shift == a.shift);
      if (!seen) f[n++] = a;
    }
  }
};

bool isfield(const aifield &a, int32_t word, int32_t shift) { return a.word == word && a.shift == shift; }

// A side's player lines and line table.
void buildplayers(uint8_t *block, int32_t side, int32_t teamid) {
  uint8_t *team = block + teamblock(side);
  uint8_t *lines = team + team_lines;
  const teamrecord *record = leaguetables.teams != nullptr ? &leaguetables.teams[teamid] : nullptr;
  if (record == nullptr) return;
  put32(team, team_word, record->teamword());
  // Keeps bits 0-11 and 24-29 of the strategy word and zeroes the rest.
  put32(team, team_strategy, record->strategyword() & 0x3F000FFFu);
  // Home starts from zero; away from the team's own table and the byte after it.
  if (side == 0) memset(lines, 0, linetablesize);
  else memcpy(lines, record->b + tr_lines, linetablesize);
  // Here n numbers the lines written to the block while slot numbers the team's roster; they drift
  // apart as soon as an empty or undressed slot is skipped.
  int32_t n = 0;
  for (int32_t slot = 0; slot < DBteamslots && n < gameplayerlines; slot++) {
    uint32_t w = record->slot(slot);
    if (slotposition(w) == 0 || !slotdressed(w)) continue;
    uint8_t *line = team + team_rosters + gameplayerlinesize * n;
    uint32_t id = slotplayer(w);
    const DBleaguetables &t = leaguetables;
    // The loaded table comes first, then a read of the single record; if neither has the player,
    // the 40 bytes are zeroed so that the line holds no stray data.
    if (t.players != nullptr && loadedid(id, t.playercount)) memcpy(line, t.players[id].b, 40);
    else if (id >= uint32_t(DBplayercount) || DBgetrecord(1, int32_t(id), line) == nullptr) memset(line, 0, 40);
    upcasefield(line + 8, 16);
    upcasefield(line + 24, 16);
    uint32_t v = 0;
    // Slot bits 18-27 move down to bits 0-9, bits 30-31 to 10-11 and bits 15-17 to 28-30.
    v |= bits(w, 18, 1);
    v |= bits(w, 19, 7) << 1;
    v |= bits(w, 26, 1) << 8;
    v |= bits(w, 27, 1) << 9;
    v |= bits(w, 30, 2) << 10;
    // A draw from 0 to 8 fits the four bits from 20 up. One number is drawn for each dressed
    // player, so changing the order of players or sides changes who gets which.
    v |= uint32_t(crand() % 9) << 20;
    v |= bits(w, 15, 3) << 28;
    put32(line, rosterslotbits, v);
    uint8_t *attributes = line + rosterattributes;
    if (t.airecs != nullptr && loadedid(id, t.aicount)) memcpy(attributes, t.airecs[id].b, 24);
    else if (id >= uint32_t(DBplayercount) || DBgetrecord(2, int32_t(id), attributes) == nullptr) memset(attributes, 0, 24);
    // The adjustment works on the copy in the block, so the loaded attributes keep their values
    // and repeated builds do not compound it.
    if (t.status != nullptr) {
      uint8_t s = t.status->status(int32_t(id));
      if (s != 0) statusadjust(attributes, statuscode(t.status->entry(s)));
    }
    // Line positions name roster slots, but the block needs line numbers. If slots 0 and 2 are the
    // first two dressed, a position naming slot 2 is stored as 1.
    for (int32_t p = 0; p < tr_linecount; p++)
      if (record->line(p) == slot) lines[p] = uint8_t(n);
    n++;
  }
}

// The ceremony code of a side in bits 0-3 of its ceremony byte.
void ceremony(uint8_t *block, int32_t side, int32_t mode, int32_t home, int32_t away) {
  uint8_t *code = block + teamblock(side) + team_ceremony;
  *code &= 0xF0;
  const uint8_t *l = leaguerecord();
  // The code bits are cleared before this return, so outside the playoffs a side has code 0.
  if (l == nullptr || !leagueinplayoffs()) return;
  int32_t t = side == 0 ? home : away;
  int32_t n = leagueshort(lg_serieslength);
  int32_t round = l[lg_round];
  // The team of a bracket byte; -1 for an empty slot.
  auto listed = [&](int32_t at) -> int32_t {
    // The empty mark 255 has to be caught before the lookup, since it is no league position.
    if (l[at] == 255) return -1;
    return leagueteamid(l[at]);
  };
  auto among = [&](int32_t id) { return id >= 0 && (id == home || id == away); };
  if (mode == 4 || mode == 5) {
    struct pair {
      int32_t a, b, winsa, winsb, round, code;
    };
    // Each row gives the two bracket bytes, their two win-count bytes, the round in which the row
    // applies and the code it sets.
    const pair pairs[3] = {{81, 82, 113, 114, 2, 3}, {83, 84, 115, 116, 2, 4}, {85, 86, 117, 118, 3, 2}};
    for (const pair &p : pairs) {
      if (round != p.round) continue;
      int32_t ta = listed(p.a), tb = listed(p.b);
      if (!among(ta) || l[p.a] == l[p.b]) continue;
      // Half the series length, rounded down, is one win short of taking the series: for n = 7
      // that is 3 of the 4 needed. Each side is judged on its own wins, so at 3-3 both get the
      // code.
      if ((t == ta && l[p.winsa] == n / 2) || (t == tb && l[p.winsb] == n / 2)) *code = uint8_t((*code & 0xF0) | p.code);
    }
  }
  // In this mode no wins are consulted; both teams of the pairing get its code.
  if (mode == 7 && round == 2) {
    const int32_t pairs[2][3] = {{69, 70, 5}, {71, 72, 6}};
    for (const auto &p : pairs) {
      int32_t ta = listed(p[0]), tb = listed(p[1]);
      if (!among(ta) || l[p[0]] == l[p[1]]) continue;
      if (t == ta || t == tb) *code = uint8_t((*code & 0xF0) | p[2]);
    }
  }
}

}  // namespace

// Changes the 24 attribute bytes for one status code. Work is done on a copy, so a code without a
// rule returns with the caller's bytes untouched.
void statusadjust(uint8_t *attributes, uint32_t code) {
  static const fieldlist fields;
  airecord r;
  memcpy(r.b, attributes, 24);
  for (int32_t i = 0; i < fields.n; i++) {
    const aifield &f = fields.f[i];
    uint32_t v = (r.word(f.word) >> f.shift) & 0x3F;
    bool kept8 = isfield(f, 8, 12), kept16 = isfield(f, 16, 6);
    // These codes halve each field, rounding down (45 becomes 22), except the two kept ones.
    if (code == 2 || code == 3 || code == 7 || code == 5) {
      if (kept8 || kept16) continue;
      v /= 2;
    } else if (code == 4) {
      // Code 4 adds 10 with a ceiling of 60, so 45 becomes 55 and 55 becomes 60; four fields are
      // left out.
      if (isfield(f, 4, 18) || kept8 || isfield(f, 12, 0) || kept16) continue;
      v = v + 10 > 60 ? 60 : v + 10;
    } else {
      return;
    }
    r.setword(f.word, withbits(r.word(f.word), f.shift, 6, v));
  }
  // The loop skipped this field, so it can be set outright here. Code 5 halves like the others but
  // leaves it alone.
  if (code == 2 || code == 3 || code == 7) r.setword(8, withbits(r.word(8), 12, 6, 60));
  memcpy(attributes, r.b, 24);
}

// Appends the mark, shortening the text where needed so that the mark survives. With size 20 and a
// three-character mark, an 18-character text is cut to 16, and the terminator lands on the last
// byte. The size must be at least 1.
void appendsidemark(char *field, int32_t size, const char *mark) {
  size_t room = size_t(size) - 1;
  size_t m = strlen(mark);
  size_t text = strnlen(field, room);
  if (text + m > room) text = room > m ? room - m : 0;
  memcpy(field + text, mark, m <= room ? m : room);
  field[text + (m <= room ? m : room)] = 0;
}

// Builds into the caller's block, which must hold gamedatasetupsize bytes, or reserves one when
// given null. Returns null only if that reservation fails.
uint8_t *DBbuildgamedata(uint8_t *block) {
  if (block == nullptr) block = static_cast<uint8_t *>(reservegamemem("game data", gamedatasetupsize, defaultmemtype));
  if (block == nullptr) return nullptr;
  uint8_t *settings = DBsettings.b;
  int32_t mode = config.currentmode;
  uint8_t *league = leaguerecord();
  if (leaguemode(mode) && league == nullptr) {
    debugprint("DBbuildgamedata: league mode %d without a league record; the settings are used\n", int(mode));
  }
  bool fromleague = leaguemode(mode) && league != nullptr;

  // 1. The cleared block, version, seed, mode and phase.
  memset(block, 0, gamedatasetupsize);
  put16le(block + gd_version, gamedataversion);
  put32(block, gd_seed, uint32_t(crand()) + plat::millis());
  block[gd_gamekind] = uint8_t(mode);
  // Playoff rounds are stored from 2 up (round 0 gives 2), leaving 1 for the regular season and
  // the cleared 0 for other modes.
  if (leaguemode(mode)) block[gd_modebyte] = leagueinplayoffs() ? uint8_t(leaguebyte(lg_round) + 2) : 1;

  // 2. Teams, date and the source record.
  uint8_t *source = fromleague ? league : settings;
  int32_t home = 0, away = 0;
  uint16_t date = 0;
  bool positions = false;
  if (fromleague) {
    int32_t h = league[lg_home], a = league[lg_away];
    // Home values 27 to 30 are team ids as they stand; others are league positions to be
    // translated. The home value decides for both sides.
    if (h >= 27 && h <= 30) {
      home = checkedteamid(h, "DBbuildgamedata");
      away = checkedteamid(a, "DBbuildgamedata");
    } else {
      positions = true;
      home = leagueteamid(h);
      away = leagueteamid(a);
    }
    date = get16le(league + lg_date);
    put32(block, gd_number, get32(league, lg_number));
    int32_t number = 0;
    const char *name = DBcurrentname(&number);
    put16le(block + gd_league, uint16_t(number));
    strncpy(reinterpret_cast<char *>(block + gd_dbname), name != nullptr ? name : "", 31);
    uint32_t setup = get32(league, lg_setup);
    uint32_t values = 0;
    if (positions) {
      const int32_t sides[2] = {checkedposition(h, "DBbuildgamedata"), checkedposition(a, "DBbuildgamedata")};
      for (int32_t s = 0; s < 2; s++) {
        // Side s takes its settings from its own league entry. For the away side, entry bits 6-7
        // go to set-up bits 2-3, bit 8 to bit 5 and bit 9 to bit 7.
        const uint8_t *e = league + lg_entries + te_size * sides[s];
        uint32_t w = get32(e, te_word);
        setup = withbits(setup, 6 + s, 1, bits(w, 9, 1));
        setup = withbits(setup, 2 * s, 2, bits(w, 6, 2));
        setup = withbits(setup, 4 + s, 1, bits(w, 8, 1));
        values = withbits(values, 6 * s, 6, bits(w, 0, 6));
        memcpy(block + gd_controllers + 6 * s, e + te_controllers, 6);
        memcpy(block + gd_ctrlindex + 6 * s, e + te_seconds, 6);
      }
    } else {
      uint32_t own = get32(settings, ds_setup);
      for (int32_t b : {6, 7, 0, 1, 2, 3, 4, 5}) setup = withbits(setup, b, 1, bits(own, b, 1));
      values = get32(settings, ds_values);
      memcpy(block + gd_controllers, settings + ds_controllers, 12);
      memcpy(block + gd_ctrlindex, settings + ds_seconds, 12);
    }
    // The league record itself is updated, and this has to come before step 3 copies the source's
    // first eight bytes.
    put32(league, lg_setup, setup);
    put32(block, gd_sidevalues, (bits(values, 0, 6) << 8) | (bits(values, 6, 6) << 14));
  } else {
    home = settingsteam(settings[ds_home]);
    away = settingsteam(settings[ds_away]);
    plat::localtime now = plat::getlocaltime();
    date = datetodays(now.year, now.month, now.day);
    put16le(block + gd_zero53, 0);
    uint32_t setup = get32(settings, ds_setup);
    if (mode == 2 || mode == 3) setup &= ~0x3Fu;
    memcpy(block + gd_controllers, settings + ds_controllers, 12);
    memcpy(block + gd_ctrlindex, settings + ds_seconds, 12);
    uint32_t values = get32(settings, ds_values);
    put32(block, gd_sidevalues, (bits(values, 0, 6) << 8) | (bits(values, 6, 6) << 14));
    bool homeusers = false, awayusers = false;
    // Slots 0-5 belong to the home side and 6-11 to the away side.
    for (int32_t k = 0; k < 12; k++)
      if (block[gd_controllers + k] != 0) (k < 6 ? homeusers : awayusers) = true;
    // Outside mode 2, a side without users takes over the other side's bit; with users on both
    // sides or neither, the bits stay as set.
    if (mode == 2) setup |= (1u << 6) | (1u << 7);
    else if (awayusers && !homeusers) setup = withbits(setup, 6, 1, bits(setup, 7, 1));
    else if (homeusers && !awayusers) setup = withbits(setup, 7, 1, bits(setup, 6, 1));
    put32(settings, ds_setup, setup);
  }
  for (int32_t k = 0; k < 12; k++) block[gd_ctrlflags + k] = block[gd_controllers + k] != 0 ? 1 : 0;
  put16le(block + gd_date, date);

  // 3. The teams, and the source's words.
  if (mode == 0) {
    // The value is moved rather than copied, so it applies to a single build.
    block[gd_onematch] = settings[ds_onematch];
    settings[ds_onematch] = 0;
  }
  block[gd_venue] = uint8_t(home);
  block[gd_homeid] = uint8_t(home);
  block[gd_awayid] = uint8_t(away);
  block[gd_hometeam + team_id] = uint8_t(home);
  block[gd_awayteam + team_id] = uint8_t(away);
  // This must follow the 32-bit store at the same offset, which zeroes this low byte. Step 12
  // compares the controller flags with it.
  block[gd_sidevalues] = 1;
  memcpy(block + gd_options, source, 8);
  uint32_t options = get32(block, gd_options);
  // With option bits 14-15 at zero, the dependent options are switched off. Only the local word
  // changes; it reaches the block at the end of step 6.
  if (bits(options, 14, 2) == 0) options &= ~((7u << 2) | (15u << 6) | (1u << 23) | (1u << 27) | (1u << 28));

  // 4. The source's set-up word follows who has controllers.
  int32_t homecount = 0, awaycount = 0;
  for (int32_t k = 0; k < 12; k++)
    if (block[gd_controllers + k] != 0) (k < 6 ? homecount : awaycount)++;
  uint32_t blocksetup = get32(block, gd_setup);
  uint32_t sourcesetup = get32(source, 4);
  if (homecount > 0 && awaycount == 0) {
    // The side without controllers gets 0 if the other side's two-bit value is 0, and 2 otherwise.
    // The result goes to the source, not to the block.
    sourcesetup = withbits(sourcesetup, 2, 2, bits(blocksetup, 0, 2) == 0 ? 0 : 2);
  } else if (awaycount > 0 && homecount == 0) {
    sourcesetup = withbits(sourcesetup, 0, 2, bits(blocksetup, 2, 2) == 0 ? 0 : 2);
  } else if (homecount == 0 && awaycount == 0) {
    sourcesetup = withbits(sourcesetup, 0, 4, 2 | (2 << 2));
    if (bits(options, 14, 2) != 0) options |= 1u << 24;
  }
  put32(source, 4, sourcesetup);

  // 5. The overtime rule.
  uint32_t v = bits(options, 20, 3), overtime = v;
  if (mode >= 1 && mode <= 3) {
    overtime = 2;
  } else if (mode == 0) {
    overtime = v != 0 ? v : 4;
  } else if (leaguemode(mode)) {
    bool p = leagueinplayoffs();
    // Zero means no choice was made and takes the mode's default. In the playoffs a chosen 4 is
    // also replaced, by 3 in mode 7 and by 1 in the other league modes.
    if (v == 0) overtime = mode == 7 ? (p ? 3 : 4) : (p ? 1 : 4);
    if (p && v == 4) overtime = mode == 7 ? 3 : 1;
  }
  options = withbits(options, 20, 3, overtime);

  // 6. The rink of a national team.
  if (bits(options, 16, 2) == 2) options = withbits(options, 16, 2, home >= 31 && home <= 48 ? 1 : 0);
  put32(block, gd_options, options);

  // 7. The texts, marked when a team meets itself; the special venue.
  teamtexts(block + gd_hometeam, home);
  teamtexts(block + gd_awayteam, away);
  if (home == away) {
    int32_t language = config.language >= 0 && config.language <= 4 ? config.language : 0;
    for (int32_t n = 0; n < 3; n++) {
      const teaminfofield f = teaminfotexts[size_t(n)];
      int32_t at = team_texts + (f.offset - teaminfotexts[0].offset);
      appendsidemark(reinterpret_cast<char *>(block + gd_hometeam + at), f.size, homesidemark[language]);
      appendsidemark(reinterpret_cast<char *>(block + gd_awayteam + at), f.size, awaysidemark[language]);
    }
  }
  // Teams 22 and 3 match in either order, strictly before the given day. The two replaced texts
  // must be written after teamtexts, which would overwrite them.
  if (mode == 4 && ((home == 22 && away == 3) || (home == 3 && away == 22)) && date < datetodays(1998, 10, 11)) {
    block[gd_venue] = 40;
    teamtext(block + gd_hometeam, 40, 3);
    teamtext(block + gd_hometeam, 40, 4);
  }

  // 8. Ceremonies; 9-11. Players and line tables.
  if (fromleague) {
    ceremony(block, 0, mode, home, away);
    ceremony(block, 1, mode, home, away);
  }
  buildplayers(block, 0, home);
  buildplayers(block, 1, away);

  // 12. The controller table.
  for (int32_t k = 0; k < 12; k++) {
    if (block[gd_controllers + k] == 0 || block[gd_ctrlflags + k] != block[gd_sidevalues]) continue;
    int32_t index = block[gd_ctrlindex + k];
    // The device table is indexed by 0 to 6, so a larger number is skipped rather than written
    // past it. If two slots name the same device, the later one stands.
    if (index > 6) {
      debugprint("DBbuildgamedata: user slot %d names device %d; it is skipped\n", int(k), int(index));
      continue;
    }
    block[gd_devices + index] = block[gd_controllers + k];
  }
  return block;
}

// Builds the block for a given schedule entry instead of the league's current game. Without an
// entry or a league record it is a plain build.
uint8_t *DBbuildgamefor(const uint8_t *entry, uint8_t *block) {
  uint8_t *l = leaguerecord();
  if (entry == nullptr || l == nullptr) return DBbuildgamedata(block);
  // The league's current game is put back however the build ends, a fatal
  // error that unwinds included.
  struct restore {
    uint8_t *l;
    uint8_t saved[6];
    ~restore() { memcpy(l + lg_home, saved, 6); }
  } keep{l, {}};
  // The bytes must be saved before the first change below, since the destructor writes them back
  // whatever they hold. The six bytes from lg_home have to cover every field replaced here.
  memcpy(keep.saved, l + lg_home, 6);
  l[lg_home] = entry[0];
  l[lg_away] = entry[1];
  memcpy(l + lg_date, entry + 4, 2);
  return DBbuildgamedata(block);
}
