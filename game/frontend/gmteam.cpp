// The team comparison page.
#include "frontend/gmteam.h"

#include <cstdio>
#include <cstring>

#include "data/gamestats.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "frontend/gamectrl.h"
#include "frontend/gmtables.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pageframe.h"
#include "frontend/texts.h"
#include "mem.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "text.h"

const std::array<int32_t, gmteamrows> gmteamlabels = {273, 76, 390, 391, 392, 394, 395, 570, 571,
                                                      399, 400, 569, 49,  97,  445, 304, 403, 572};

namespace {

// A signed 16-bit counter of a team's event block.
int32_t counter(int32_t team, int32_t at) {
  return int16_t(gdget16(gd_stats + (team == 0 ? gs_homeevents : gs_awayevents) + at));
}

void one(char *out, int32_t v) { formattext(out, size_t(gmteamfiguresize), "%d", v); }
void two(char *out, int32_t a, int32_t b) { formattext(out, size_t(gmteamfiguresize), "%d / %d", a, b); }
void clocktext(char *out, int32_t seconds) {
  formattext(out, size_t(gmteamfiguresize), "%d:%02d", seconds / 60, seconds % 60);
}
// part x 1000 / whole as a percentage with one decimal; 0.0 without a whole.
void percent(char *out, int32_t part, int32_t whole) {
  const int32_t v = whole == 0 ? 0 : part * 1000 / whole;
  const int32_t a = v < 0 ? -v : v;
  formattext(out, size_t(gmteamfiguresize), "%s%d.%d", v < 0 ? "-" : "", a / 10, a % 10);
}

}  // namespace

void gmteamfigures(int32_t team, char *buffer) {
  team &= 1;
  const int32_t other = 1 - team;
  memset(buffer, 0, size_t(gmteambufsize));
  auto slot = [&](int32_t row) { return buffer + gmteamfiguresize * row; };
  auto c = [&](int32_t at) { return counter(team, at); };
  one(slot(0), c(te_goals));
  one(slot(1), c(te_shots));
  percent(slot(2), c(te_goals), c(te_shots));
  two(slot(3), c(te_ppgoals), c(te_ppchances));
  clocktext(slot(4), c(te_ppseconds));
  one(slot(5), c(te_shgoals));
  two(slot(6), c(42), c(40));
  two(slot(7), c(36), c(34));
  one(slot(8), c(38));
  two(slot(9), c(46), c(44));
  two(slot(10), c(te_faceoffswon), c(te_faceoffswon) + counter(other, te_faceoffswon));
  one(slot(11), c(te_bodychecks));
  one(slot(12), c(te_penalties));
  clocktext(slot(13), c(te_penaltyseconds));
  one(slot(14), c(12));
  two(slot(15), c(te_passescompleted), c(te_passes));
  percent(slot(16), c(te_passescompleted), c(te_passes));
  clocktext(slot(17), c(te_attackseconds));
}

// ---- the page ------------------------------------------------------------------------------

namespace {

char *awaybuf = nullptr, *homebuf = nullptr;  // "GMSTTEAM away_buf" and "GMSTTEAM home_buf"

void freebuffers() {
  if (awaybuf != nullptr) purgememadr(awaybuf);
  if (homebuf != nullptr) purgememadr(homebuf);
  awaybuf = homebuf = nullptr;
}

void leavepage(gmhookargs *) { gmreleasepage(0); }

void pageclosed(int32_t state) {
  if (state != 1) return;
  freebuffers();
  gmhomeclosed(1);
  gmgonext(0);
}

// A row: the away figure at the left edge, the label centred, the home
// figure at the right edge, on a button 400 x 24.
void makerow(FEcontrol *c, int32_t i) {
  initgamecontrol(c, 0, 24 * i, 6, gmstatsbackline);
  c->tag = fetagbtn;
  GUIelement *e = c->elements;
  initgamerect(&e[0], renderabout == nullptr ? int32_t(guialllayers) : 0, 1, 0, 0, 0, 400, 24, gamebuttoncolour, 0);
  const char *label = gettext(0, gmteamlabels[size_t(i)]);
  initgametext(&e[1], fenormal, 1 | 4 | 16, 201, 14, label, overlayart.small, gamenormalcolour, 0);
  initgametext(&e[2], fefocused, 1 | 4 | 16, 201, 14, label, overlayart.small, gamefocuscolour, 0);
  initgametext(&e[3], fepressed, 1 | 4 | 16, 201, 14, label, overlayart.small, gamepressedcolour, 0);
  initgametext(&e[4], guialllayers, 4 | 16, 0, 14, awaybuf + gmteamfiguresize * i, overlayart.small,
               gamenormalcolour, 0);
  initgametext(&e[5], guialllayers, 2 | 4 | 16, 400, 14, homebuf + gmteamfiguresize * i, overlayart.small,
               gamenormalcolour, 0);
}

}  // namespace

const char *gmteamfigure(int32_t team, int32_t row) {
  const char *buffer = team == 0 ? homebuf : awaybuf;
  return buffer != nullptr && row >= 0 && row < gmteamrows ? buffer + gmteamfiguresize * row : nullptr;
}

void gmteampage(gmhookargs *record) {
  // Only the page's close frees the buffers (see the summary page).
  awaybuf = static_cast<char *>(reservegamemem("GMSTTEAM away_buf", gmteambufsize, 0));
  homebuf = static_cast<char *>(reservegamemem("GMSTTEAM home_buf", gmteambufsize, 0));
  FEcontrol *c = gmalloccontrols(3);
  FEcontrol *rows = gmalloccontrols(gmteamrows);
  if (awaybuf == nullptr || homebuf == nullptr || c == nullptr || rows == nullptr) return;
  pageframe(&c[0], gettext(0, 72), gettext(0, 45), 0, 0, 480, 390, 2, 0, 0, 1);
  gmteamfigures(1, awaybuf);
  gmteamfigures(0, homebuf);
  for (int32_t i = 0; i < gmteamrows; i++) makerow(&rows[i], i);
  FEcontrol *list = &c[1], *button = &c[2];
  makegamelistarrows(list, rows, gmteamrows, 7, 40, 90, 400, 168, nullptr);
  makegamebutton(button, gettext(0, 341), 100, 284, 280, 20, gmstatsbackbutton);
  list->links[gmdown] = button;
  if (controlchildcount(list) >= 1) button->links[gmup] = &list->children[0];
  gmsetleave(leavepage, record);
  gmbindpage(c, 3, 0, overlayart.group);
  gmsetfocus(&rows[0], 0);
  gmbindpanel(0, GRopenpanel(80, 45, 480, 390, gmdrawpage, nullptr, nullptr, pageclosed, 0));
}
