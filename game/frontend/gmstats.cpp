// The statistics menu and the game summaries.
#include "frontend/gmstats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "data/gamestats.h"
#include "data/league.h"
#include "engine/gamedata.h"
#include "frontend/gamectrl.h"
#include "frontend/gmtables.h"
#include "frontend/gmteam.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pageframe.h"
#include "frontend/pausemenu.h"
#include "frontend/texts.h"
#include "mem.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "text.h"

// ---- the summary lines ---------------------------------------------------------------

namespace {

// Copies text into a field of size bytes, cut to fit and terminated.
void putfield(char *field, int32_t size, const char *text) {
  if (text == nullptr) text = "";
  formattext(field, size_t(size), "%s", text);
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
  formattext(field, size_t(gmsl_timesize), "%d:%02d", gone / 60, gone % 60);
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
    formattext(field, size_t(gmsl_mainsize), "%s %s", word(152 + p), word(132));
  }
}

void goalline(const uint8_t *e, char *line) {
  const int32_t side = e[se_team] & 1;
  shortname(side, line + gmsl_team, gmsl_teamsize);
  char name[gmnamesize + 1];
  rostername(side, e[se_player], name, sizeof name);
  char *main = line + gmsl_main;
  formattext(main, size_t(gmsl_mainsize), "%s ", name);
  static constexpr std::array<int32_t, 3> flagtexts = {456, 457, 455};
  for (int32_t bit = 0; bit < 3; bit++) {
    if ((e[se_kind] & (1 << bit)) == 0) continue;
    const size_t used = strlen(main);
    formattext(main + used, size_t(gmsl_mainsize) - used, "%s", word(flagtexts[size_t(bit)]));
  }
  char first[gmnamesize + 1], second[gmnamesize + 1];
  rostername(side, e[se_assist1], first, sizeof first);
  rostername(side, e[se_assist2], second, sizeof second);
  char *detail = line + gmsl_detail;
  if (e[se_assist1] == 255)
    putfield(detail, gmsl_detailsize, word(140));
  else if (e[se_assist2] == 255)
    formattext(detail, size_t(gmsl_detailsize), "(%s)", first);
  else
    formattext(detail, size_t(gmsl_detailsize), "(%s, %s)", first, second);
  elapsed(e, line + gmsl_time);
}

void penaltyline(const uint8_t *e, char *line) {
  const int32_t side = e[se_team] & 1;
  shortname(side, line + gmsl_team, gmsl_teamsize);
  char name[gmnamesize + 1];
  rostername(side, e[se_player], name, sizeof name);
  formattext(line + gmsl_main, size_t(gmsl_mainsize), "%s ", name);
  const int32_t code = e[se_assist1];
  if (code == 0x80)
    putfield(line + gmsl_detail, gmsl_detailsize, word(464));
  else
    formattext(line + gmsl_detail, size_t(gmsl_detailsize), "%s (%s)", word((code & 0x1F) + 1), word(460 + code / 32));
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

// ---- the statistics menu -------------------------------------------------------------------

namespace {

const char *header(int32_t n) { return gettext(0, n); }

// The page's leave callback: release its panel.
void leavepage(gmhookargs *) { gmreleasepage(0); }

// A page's close callback: free it and open the page it chose.
void pageclosed(int32_t state) {
  if (state != 1) return;
  gmhomeclosed(1);
  gmgonext(0);
}

struct statsbutton {
  int32_t text;
  gmhookfn page;
  int32_t key;
};
const std::array<statsbutton, 6> statsbuttons = {{
    {751, gmsummarypage, gmsummarygoals},
    {752, gmsummarypage, gmsummarypenalties},
    {447, gmskaterpage, 0},
    {448, gmskaterpage, 1},
    {753, gmgoaliepage, 0},
    {45, gmteampage, 0},
}};

// A button of the statistics menu: its index 1..6 opens a page, 0 (text
// 341) and back return to the pause menu.
int32_t statsevent(FEcontrol *c, int32_t event) {
  const int32_t index = controlbyte(c);
  if (event == gmevback || (event == gmevactivate && index == 0)) {
    gmleave(0);
    gmsetnext(pausemenu, 2, 0, 0, 0);
    return 1;
  }
  if (event != gmevactivate || index < 1 || index > 6) return 0;
  const statsbutton &b = statsbuttons[size_t(index - 1)];
  gmleave(0);
  gmsetnext(b.page, b.key, 0, 0, 0);
  return 1;
}

}  // namespace

void gmstatsmenu(gmhookargs *record) {
  constexpr int32_t count = 1 + 7;
  FEcontrol *c = gmalloccontrols(count);
  if (c == nullptr) return;
  pageframe(&c[0], nullptr, header(72), 0, 0, 460, 360, 2, 1, 0, 0);
  for (int32_t i = 0; i < 7; i++) {
    FEcontrol *b = &c[1 + i];
    makegamebutton(b, header(i < 6 ? statsbuttons[size_t(i)].text : 341), 100, 80 + 26 * i, 260, 26, statsevent);
    setcontrolbyte(b, i < 6 ? i + 1 : 0);
  }
  for (int32_t i = 0; i < 7; i++) {
    c[1 + i].links[gmup] = &c[1 + (i + 6) % 7];
    c[1 + i].links[gmdown] = &c[1 + (i + 1) % 7];
  }
  gmsetleave(leavepage, record);
  gmbindpage(c, count, 0, overlayart.group);
  gmsetfocus(&c[1], 0);
  gmbindpanel(0, GRopenpanel(90, 55, 460, 360, gmdrawpage, nullptr, nullptr, pageclosed, 0));
}

// ---- the summary page ----------------------------------------------------------------------

namespace {

char *summarytext = nullptr;  // the "GMSCORE event_text" block while a summary shows

// The page's lines, its button 341: back to the statistics menu.
int32_t summaryevent(FEcontrol *, int32_t event) {
  if (event != gmevback && event != gmevactivate) return 0;
  gmleave(0);
  gmsetnext(gmstatsmenu, 0, 0, 0, 0);
  return 1;
}
int32_t summarylineevent(FEcontrol *, int32_t event) {
  if (event != gmevback) return 0;
  gmleave(0);
  gmsetnext(gmstatsmenu, 0, 0, 0, 0);
  return 1;
}

void summaryclosed(int32_t state) {
  if (state != 1) return;
  if (summarytext != nullptr) purgememadr(summarytext);
  summarytext = nullptr;
  gmhomeclosed(1);
  gmgonext(0);
}

// A line of the summary: its four texts on a button 480 x 40.
void makesummaryline(FEcontrol *c, const char *line, int32_t y) {
  initgamecontrol(c, 0, y, 7, summarylineevent);
  c->tag = fetagbtn;
  GUIelement *e = c->elements;
  initgamerect(&e[0], renderabout == nullptr ? int32_t(guialllayers) : 0, 1, 0, 0, 0, 480, 40, gamebuttoncolour, 0);
  gamestatetexts(&e[1], line + gmsl_main, 16, 146, 12);
  initgametext(&e[4], guialllayers, 16, 50, 12, line + gmsl_team, gmkit.font, gamenormalcolour, 0);
  initgametext(&e[5], guialllayers, 16, 146, 30, line + gmsl_detail, gmkit.font, gamenormalcolour, 0);
  initgametext(&e[6], guialllayers, 16, 430, 12, line + gmsl_time, gmkit.font, gamenormalcolour, 0);
}

}  // namespace

const char *gmsummarytext() { return summarytext; }

void gmsummarypage(gmhookargs *record) {
  const int32_t kind = record->key == gmsummarypenalties ? gmsummarypenalties : gmsummarygoals;
  // Only the page's close frees the block; a page never closed (the match
  // ended under it) left nothing this one may free.
  summarytext = static_cast<char *>(reservememadr("GMSCORE event_text", gmsummaryblocksize, defaultmemtype));
  if (summarytext == nullptr) return;
  const int32_t lines = gmsummarylines(kind, summarytext);
  // The frame, the list and the button; the lines are the list's own array.
  FEcontrol *c = gmalloccontrols(3);
  FEcontrol *items = lines > 0 ? gmalloccontrols(lines) : nullptr;
  if (c == nullptr) return;
  const int32_t title = kind == gmsummarygoals ? 751 : 752;
  pageframe(&c[0], nullptr, header(title), 0, 0, 480, 390, 2, 0, 0, 1);
  for (int32_t i = 0; items != nullptr && i < lines; i++)
    makesummaryline(&items[i], summarytext + gmsummarylinesize * i, 44 * i);
  FEcontrol *list = &c[1], *button = &c[2];
  // A summary without lines keeps an empty list: nothing to scroll.
  makegamelistarrows(list, items, items != nullptr ? lines : 0, std::min(items != nullptr ? lines : 0, 4), 0, 90,
                     480, 176, nullptr);
  makegamebutton(button, header(341), 100, 284, 280, 20, summaryevent);
  if (controlchildcount(list) >= 1) button->links[gmup] = &list->children[0];
  list->links[gmdown] = button;
  gmsetleave(leavepage, record);
  gmbindpage(c, 3, 0, overlayart.group);
  gmsetfocus(items != nullptr ? &items[0] : button, 0);
  gmbindpanel(0, GRopenpanel(80, 45, 480, 390, gmdrawpage, nullptr, nullptr, summaryclosed, 0));
}
