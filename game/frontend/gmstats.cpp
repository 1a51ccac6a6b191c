// The statistics menu and the game summaries.
#include "frontend/gmstats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "data/gamestats.h"
#include "data/league.h"
#include "engine/gamedata.h"
#include "frontend/gmtables.h"
#include "frontend/texts.h"
#include "text.h"

// ---- the summary lines ---------------------------------------------------------------

namespace {

// Copies text into a field of size bytes, cut to fit and terminated.
void putfield(char *field, int32_t size, const char *text) {
  if (text == nullptr) text = "";
  snprintf(field, size_t(size), "%s", text);
}

const char *word(int32_t n) { return gettext(0, n); }

// The name a summary line shows for a roster index: the surname, none for
// an index above 19 (the own goal's scorer 255).
void rostername(int32_t side, int32_t slot, char *out, int32_t size) {
  gmrostertext(side, slot, gmsurname, out, size);
}

// The team's short name from the game data (its second text, 7 bytes).
void shortname(int32_t side, char *out, int32_t size) {
  const int32_t base = teamblock(side & 1) + team_texts + 28;
  int32_t i = 0;
  for (; i + 1 < size && i < 7 && gamedata[size_t(base + i)] != 0; i++) out[i] = char(gamedata[size_t(base + i)]);
  out[i] = 0;
}

// The elapsed time of an entry: the period length less the clock it stores.
void elapsed(const uint8_t *entry, char *field) {
  const int32_t left = entry[se_minutes] * 60 + entry[se_seconds];
  const int32_t gone = std::max(gmsummaryperiodlength(entry[se_period]) - left, 0);
  snprintf(field, size_t(gmsl_timesize), "%d:%02d", gone / 60, gone % 60);
}

// The header line's name of period p.
void periodname(int32_t p, char *field) {
  char text[fmttextlimit];
  if (p == 255) {
    putfield(field, gmsl_mainsize, word(508));
  } else if (p <= 2) {
    fmttext(text, sizeof text, word(133), "s", word(129 + p));
    putfield(field, gmsl_mainsize, text);
  } else {
    snprintf(field, size_t(gmsl_mainsize), "%s %s", word(152 + p), word(132));
  }
}

void goalline(const uint8_t *e, char *line) {
  const int32_t side = e[se_team] & 1;
  shortname(side, line + gmsl_team, gmsl_teamsize);
  char name[gmnamesize + 1];
  rostername(side, e[se_player], name, sizeof name);
  char *main = line + gmsl_main;
  snprintf(main, size_t(gmsl_mainsize), "%s ", name);
  static constexpr std::array<int32_t, 3> flagtexts = {456, 457, 455};
  for (int32_t bit = 0; bit < 3; bit++) {
    if ((e[se_kind] & (1 << bit)) == 0) continue;
    const size_t used = strlen(main);
    snprintf(main + used, size_t(gmsl_mainsize) - used, "%s", word(flagtexts[size_t(bit)]));
  }
  char first[gmnamesize + 1], second[gmnamesize + 1];
  rostername(side, e[se_assist1], first, sizeof first);
  rostername(side, e[se_assist2], second, sizeof second);
  char *detail = line + gmsl_detail;
  if (e[se_assist1] == 255)
    putfield(detail, gmsl_detailsize, word(140));
  else if (e[se_assist2] == 255)
    snprintf(detail, size_t(gmsl_detailsize), "(%s)", first);
  else
    snprintf(detail, size_t(gmsl_detailsize), "(%s, %s)", first, second);
  elapsed(e, line + gmsl_time);
}

void penaltyline(const uint8_t *e, char *line) {
  const int32_t side = e[se_team] & 1;
  shortname(side, line + gmsl_team, gmsl_teamsize);
  char name[gmnamesize + 1];
  rostername(side, e[se_player], name, sizeof name);
  snprintf(line + gmsl_main, size_t(gmsl_mainsize), "%s ", name);
  const int32_t code = e[se_assist1];
  if (code == 0x80)
    putfield(line + gmsl_detail, gmsl_detailsize, word(464));
  else
    snprintf(line + gmsl_detail, size_t(gmsl_detailsize), "%s (%s)", word((code & 0x1F) + 1), word(460 + code / 32));
  elapsed(e, line + gmsl_time);
}

}  // namespace

int32_t gmperiodminutes() {
  static constexpr std::array<uint8_t, 3> minutes = {5, 10, 20};
  // The options' fourth value has no length of its own: the longest stands in.
  return minutes[size_t(std::min<uint32_t>(optionsword() & 3, 2))];
}

int32_t gmplayoffgame() {
  const int32_t kind = gamekind();
  if (kind < gk_firstleague || kind > gk_lastleague) return 0;
  return (leaguerecord() != nullptr ? leagueinplayoffs() : gdget8(gd_modebyte) > 1) ? 1 : 0;
}

int32_t gmsummaryperiodlength(int32_t period) {
  if (period > 2 && gmplayoffgame() == 0) return 300;
  return gmperiodminutes() * 60;
}

int32_t gmsummarylines(int32_t kind, char *block) {
  memset(block, 0, size_t(gmsummaryblocksize));
  int32_t lines = 0;
  int32_t header = -1;  // the open period's header line while no entry follows it
  const int32_t emptytext = kind == gmsummarygoals ? 141 : 754;
  for (int32_t i = 0; i < gs_summaryentries && lines < gmsummarylinecount; i++) {
    const uint8_t *e = &gamedata[size_t(gd_stats + gs_summary + gs_summaryentrysize * i)];
    char *line = block + gmsummarylinesize * lines;
    if (e[se_kind] == sek_period) {
      header = -1;
      if (get16le(&e[se_team]) != 0) continue;
      const int32_t p = e[se_period];
      if (p == 255 && kind == gmsummarypenalties) continue;
      periodname(p, line + gmsl_main);
      putfield(line + gmsl_detail, gmsl_detailsize, word(emptytext));
      header = lines++;
    } else if ((e[se_kind] & kind & (sek_goal | sek_penalty)) != 0) {
      if (header >= 0) memset(block + gmsummarylinesize * header + gmsl_detail, 0, size_t(gmsl_detailsize));
      header = -1;
      if (kind == gmsummarygoals)
        goalline(e, line);
      else
        penaltyline(e, line);
      lines++;
    }
  }
  return lines;
}
