// The matchup and loading screen, the team logo cache, the national formats.
#include "frontend/matchup.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "blit.h"
#include "createw.h"
#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbrecords.h"
#include "data/gamefile.h"
#include "data/gleanstats.h"
#include "data/texthelp.h"
#include "engine/gamedata.h"
#include "events/gsndspeech.h"
#include "display.h"
#include "errors.h"
#include "filter.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/primitives.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "loadfile.h"
#include "mem.h"
#include "morveldll.h"
#include "present/arena.h"
#include "pixel.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "shape.h"
#include "systask.h"
#include "timer.h"
#include "unpack.h"
#include "vecmath.h"

// Holds what the screen owns from one step to the next. matchupscreen loads the bars, logos and
// gauges, matchupintro adds the composition window, still, font and team pictures and then calls
// matchupdraw, and matchupprogress redraws the loading gauge until it passes 90 and frees the
// screen. A null pointer means that the part is absent, and the drawing code then leaves it out.
matchupscreenstate matchupstate{};

namespace {

constexpr int32_t ratingrows = matchupratingrows;
// The rating rows' labels (front-end texts).
constexpr std::array<int32_t, ratingrows> ratinglabels = {181, 182, 184, 185, 183, 180};
constexpr uint32_t shadowcolour = 0xFF505050u;
constexpr uint32_t whitecolour = 0xFFFFFFFFu;
constexpr uint32_t outlinecolour = 0xFFAAAAAAu;
constexpr int32_t bandopacity = 128;
constexpr int32_t screenfont = 2;  // game file 3
constexpr int32_t teambarfile = 124;

// Sides of the screen's pairs.
enum : int32_t { home = 0, away = 1 };

// The top edge bends down from y 92 to 117 on the right, and the last point closes the shape along
// a straight bottom edge at 117.
constexpr std::array<screenpointint, 10> introawayband = {
    {{65, 92}, {440, 92}, {460, 93}, {480, 96}, {500, 99}, {520, 104}, {540, 109}, {560, 115}, {565, 117},
     {65, 117}}};
// The home band is the same shape moved down by this much, so its top edge starts at y 217.
constexpr int32_t introhomeoffset = 125;
// The points at x -1 and, in the home band, 641 lie just outside the 640 wide window, so the bands
// run off its sides without a visible end. The outlines sit about one pixel outside the bands.
constexpr std::array<screenpointint, 4> loadawayband = {{{-1, 46}, {468, 46}, {424, 104}, {-1, 104}}};
constexpr std::array<screenpointint, 4> loadawayoutline = {{{-1, 45}, {469, 45}, {424, 105}, {-1, 105}}};
constexpr std::array<screenpointint, 4> loadhomeband = {{{172, 105}, {641, 105}, {641, 166}, {216, 166}}};
constexpr std::array<screenpointint, 4> loadhomeoutline = {{{171, 104}, {641, 104}, {641, 167}, {217, 167}}};



// The logo files stay packed, one slot a team, and share one buffer large enough for the biggest
// of them. Unpacking a logo therefore overwrites the one before.
struct logocache {
  std::array<void *, teamlogoslots> files;
  void *buffer;
  int32_t buffersize;
};
logocache logos{};

int32_t teamid(int32_t side) { return gdget8(side == home ? gd_homeid : gd_awayid); }

// The loaded team record of a team, or the database's copy in buf.
const teamrecord *teamrecordof(int32_t team, teamrecord *buf) {
  // The result may point into buf, so the caller must keep buf alive as long as it uses the
  // record. A team outside the table gives null.
  if (team < 0 || team >= DBteamcount) return nullptr;
  if (leaguetables.teams != nullptr) return &leaguetables.teams[team];
  return DBgetrecord(7, team, buf) != nullptr ? buf : nullptr;
}

// Takes the pointer by reference and clears it, as the two functions below do, so freeing the same
// member twice is harmless.
void freeblock(void *&p) {
  if (p != nullptr) purgememadr(p);
  p = nullptr;
}

void freewindow(window *&w) {
  if (w != nullptr) removewindow(w);
  w = nullptr;
}

void freelist(FEcontrol *&list, int32_t count) {
  if (list != nullptr) freecontrols(list, count);
  list = nullptr;
}

// A file of the current archive, null when it is missing or damaged.
void *loadentry(const char *format, int32_t id) {
  char name[16];
  snprintf(name, sizeof name, format, id);
  return tryloadshapes(name);
}

void drawoutline(const screenpointint *points, int32_t count, uint32_t colour) {
  const uint32_t pixel = getcolour(colour);
  for (int32_t i = 0; i < count; i++) {
    const screenpointint &a = points[i];
    // The remainder joins the last point to the first, which closes the outline.
    const screenpointint &b = points[(i + 1) % count];
    drawline2d(a.x, a.y, b.x, b.y, pixel);
  }
}

// The text twice: in grey one pixel right and down, then in white.
void printshadowed(int32_t flags, int32_t x, int32_t y, const char *text) {
  fontsetcolour(shadowcolour, fontdefaultsecond);
  fontprint(flags, x + 1, y + 1, text);
  fontsetcolour(whitecolour, fontdefaultsecond);
  fontprint(flags, x, y, text);
}

// One of the team block's five texts, always terminated.
void teamblocktext(int32_t side, int32_t n, char *out, size_t size) {
  static constexpr std::array<int32_t, 5> offsets = {0, 28, 35, 56, 90};
  static constexpr std::array<int32_t, 5> sizes = {28, 7, 21, 34, 20};
  const uint8_t *p = &gamedata[teamblock(side) + team_texts + offsets[n]];
  size_t i = 0;
  // Copying stops at the end of the field, at a zero byte or when one byte of room is left for the
  // terminator, so size must be at least 1. Text 1 is 7 bytes long and just fits the 8-byte
  // buffers of matchupintro.
  for (; i + 1 < size && i < size_t(sizes[n]) && p[i] != 0; i++) out[i] = char(p[i]);
  out[i] = 0;
}

// Draws the composition window to the back window (scaled with filtering
// when the screen is not 640 wide) and flips the pages.
void showcomposition() {
  window *back = getbackwindow();
  if (back == nullptr || back->id != windowid || matchupstate.composition == nullptr) return;
  setcurrentwindow(back);
  if (back->width == 640 && back->height == 480)
    drawshape(matchupstate.composition->base, 0, 0);
  else
    drawshapefiltered(matchupstate.composition->base, 0, 0, back->width, back->height);
  pageflip();
}

void drawgauge(FEcontrol *c) {
  if (c != nullptr && c->elements != nullptr) drawelements(c->x, c->y, c->elements, controlelementcount(c), fenormal);
}

// The 3D path of the loading screen: the composition converted to the front
// buffer's format in a window of the scene's size, written into the
// renderer's draw buffer and flipped.
void showthroughrenderer() {
  window *c = matchupstate.composition;
  // The code below works on 16-bit pixels, so a composition of another depth is not shown this
  // way.
  if (c == nullptr || c->id != windowid || windowbits(c->bpp) != 16) return;
  const int32_t width = scenewidth > 0 ? scenewidth : 640;
  const int32_t height = sceneheight > 0 ? sceneheight : 480;
  // Created on the first call and kept for the following ones; freescreen and matchupfree release
  // it.
  if (matchupstate.conversion == nullptr)
    matchupstate.conversion = createwindowadra(width, height, probe565() != 0 ? 16 : 15, defaultmemtype, 0);
  window *w = matchupstate.conversion;
  if (w == nullptr || w->base == nullptr) return;
  // Every pixel whose bit 12 is clear gets bit 0 set.
  uint8_t *base = static_cast<uint8_t *>(c->base);
  for (int32_t y = 0; y < c->height && y < 480; y++)
    for (int32_t x = 0; x < c->width && x < 640; x++) {
      uint8_t *p = base + c->rows[y] + c->columns[x];
      // A pixel of 0x0800 becomes 0x0801, while 0x1000 stays as it is. The composition itself is
      // changed, but bit 12 is not touched, so doing it again on the next call gives the same
      // pixels.
      const uint16_t v = load16(p);
      if ((v & 0x1000) == 0) store16(p, uint16_t(v | 1));
    }
  setcurrentwindow(w);
  if (w->width == 640 && w->height == 480)
    drawshape(c->base, 0, 0);
  else
    drawshapefiltered(c->base, 0, 0, w->width, w->height);
  MORVEL_window(2);
  const uint8_t *pixels = static_cast<const uint8_t *>(w->base) + shapeheadersize;
  // When the pitch is just two bytes a pixel, the rows follow one another without a gap and go out
  // in one call. Otherwise they are sent one by one, to leave out the padding.
  if (w->pitch == 2 * w->width) {
    MORVEL_writerect(0, 0, w->width, w->height, pixels);
  } else {
    for (int32_t y = 0; y < w->height; y++)
      MORVEL_writerect(0, y, w->width, 1, pixels + size_t(y) * size_t(w->pitch));
  }
  MORVEL_flushwindow();
  MORVEL_pageflip();
}

// Everything of the screen, and the pointers cleared.
void freescreen() {
  freewindow(matchupstate.composition);
  freewindow(matchupstate.conversion);
  freeblock(matchupstate.still);
  // The background points into the still that was just freed, so it is cleared and not freed
  // itself.
  matchupstate.background = nullptr;
  // The font is removed only if this screen loaded it, and the mark is cleared so that it is not
  // removed twice.
  if (matchupstate.fontloaded) fontremoveid(screenfont);
  matchupstate.fontloaded = 0;
  for (int32_t s = 0; s < 2; s++) {
    freeblock(matchupstate.pictures[s]);
    freeblock(matchupstate.bars[s]);
    freewindow(matchupstate.logos[s]);
    freelist(matchupstate.gauges[s], ratingrows);
  }
  freelist(matchupstate.loading, 1);
}

}  // namespace

// Gives a value from 0 to 3. A drill starts at 0 and a playoff game at 3; otherwise the home team
// sets the value and its record may move it by one. The all-star test at the end overrides what
// came before.
int32_t choosematchupfact() {
  const int32_t kind = gamekind();
  const int32_t hometeam = teamid(home);
  int32_t f = 2;
  if (kind == gk_drill) {
    f = 0;
  } else {
    bool playoff = false;
    // In the league modes the loaded league's flag decides whether this is a playoff game; without
    // a loaded league the block's mode byte does.
    if (config.currentmode >= gk_firstleague && config.currentmode <= gk_lastleague) {
      if (leaguetables.league != nullptr) playoff = (leaguetables.league[12] & 0x10) != 0;
      else playoff = gdget8(gd_modebyte) > 1;
    }
    if (playoff) {
      f = 3;
    } else {
      if (hometeam == 4) f = 1;
      for (int32_t t : {8, 12, 16, 18, 22, 24, 25})
        if (hometeam == t) f = 3;
      if (kind != gk_exhibition && kind != gk_drill) {
        const int32_t summary = gd_glean + gl_hometeam;
        const int32_t games = gdget16(summary + 2 * ts_games);
        const int32_t wins = gdget16(summary + 2 * ts_wins);
        const int32_t ties = gdget16(summary + 2 * ts_ties);
        if (games > 0) {
          // The home team's success in thousandths, with a tie as half a win: 6 wins and 2 ties in
          // 10 games give 1000 * 14 / 20 = 700, which raises the fact by one. The games test
          // before it prevents a division by zero.
          const int32_t r = 1000 * (2 * wins + ties) / (2 * games);
          // The two tests on f keep the result within 1 to 3.
          if (r > 666 && f != 3) f++;
          else if (r < 333 && f != 1) f--;
        }
      }
    }
  }
  if (hometeam >= 27 && hometeam <= 30) f = 3;
  return f;
}

namespace {

// Looks at the current window's depth, so the window to be filled has to be current, or one of the
// same depth.
uint32_t clearvalue() { return currentwindow.bpp == 8 ? 255u : 0u; }

// The composition window is created over uncleared memory, and each picture
// starts from the venue's still: when the still is missing or smaller than
// the window, the window is cleared first so that neither what the memory
// held before nor the previous picture shows around it.
void clearuncovered() {
  const void *b = matchupstate.background;
  // The still is drawn from the top left corner, so it covers the window only when it is at least
  // as large both ways.
  if (b != nullptr && shapewidth(b) >= currentwindow.width && shapeheight(b) >= currentwindow.height) return;
  fillwindow(clearvalue());
}

}  // namespace

// ---- tables ------------------------------------------------------------------------

int32_t flagteam(int32_t team) {
  if (team >= 27 && team <= 48) return team;
  if (team == 49 || team == 50) return 33;
  switch (team) {
    case 3:
    case 9:
    case 12:
    case 17:
    case 24:
    case 25:
      return 33;
    default:
      return 48;
  }
}

// Between two clubs the second flag is whichever of 33 and 48 the home team does not have, so the
// two always differ: home team 3 has 33 and the other flag is 48. Once a team above 26 takes part,
// the away team's own flag is used.
int32_t matchupflag(int32_t hometeam, int32_t awayteam) {
  if (hometeam > 26 || awayteam > 26) return flagteam(awayteam);
  return flagteam(hometeam) == 48 ? 33 : 48;
}

int32_t matchuplightset(int32_t hometeam) {
  if (hometeam >= 27 && hometeam <= 30) return 52;
  if (hometeam > 30) return 53;
  // Clubs give -1, the value resetmatchup also stores.
  return -1;
}

const char *stillname(int32_t venue) {
  // The buffer is shared by all calls, so a result built here lasts until the next such call.
  // Venue 5 gives STIL_05.
  static char name[16];
  if (venue == 28) return "STIL_ZQ";
  if (venue == 27) return "STIL_INT";
  snprintf(name, sizeof name, "STIL_%02d", venue & 0xFF);
  return name;
}

const char *teamshortname(int32_t team, const char *teamtext) {
  // The text from the team block is used for teams 0 to 30 only; the others get a fixed name
  // whatever was passed in.
  if (team >= 0 && team <= 30) return teamtext != nullptr ? teamtext : "TEAM";
  if (team == 49 || team == 50) return "ZQ";
  return "TEAM";
}

uint32_t teamidcolour(int32_t team) {
  // One colour a team: the clubs around the colour wheel, the national and
  // all-star teams in their own bands.
  static constexpr std::array<uint32_t, 8> wheel = {0xC02020, 0x2040C0, 0x208040, 0xC0A020,
                                                    0x802080, 0x20A0C0, 0xC06020, 0x606060};
  if (team < 0 || team > 50) return 0x404040;
  // The eight colours repeat, and each further group of eight teams is a step lighter: team 10
  // takes colour 2, 0x208040, plus one step, which gives 0x288848. The brightest part is 0xC0 and
  // the largest step 0x30, so no part overflows into its neighbour.
  const uint32_t base = wheel[uint32_t(team) % wheel.size()];
  const uint32_t shade = uint32_t(team / 8) * 0x080808u;
  return (base + shade) & 0xFFFFFF;
}

// ---- the screen ------------------------------------------------------------------

void matchupscreen() {
  const int32_t hometeam = teamid(home), awayteam = teamid(away);
  // Arena flags and lights for the arena load.
  setarenaflagteam(1, flagteam(hometeam));
  setarenaflagteam(0, matchupflag(hometeam, awayteam));
  setarenalightset(matchuplightset(hometeam));
  // The pre-game matchup fact.
  const int32_t f = choosematchupfact();
  setmatchupfact(f);
  // Team bars.
  opengamebig(teambarfile);
  matchupstate.bars[home] = loadentry("TBAR%02d.FSH", hometeam);
  matchupstate.bars[away] = loadentry("TBAR%02d.FSH", awayteam);
  opengamebigrow(in_nobig);
  // Logos.
  matchupstate.logos[away] = teamlogowindow(awayteam, 0.61f);
  // The logos are drawn into windows of their own here, because the shared unpacking buffer holds
  // one logo at a time.
  matchupstate.logos[home] = teamlogowindow(hometeam, 0.61f);
  // Rating gauges: the away column at x 40 (mirrored), the home column at x 400.
  teamrecord awaybuf{}, homebuf{};
  // The two buffers are local because the records are needed only while the gauges are being set;
  // no pointer to them is kept.
  const teamrecord *awayrec = teamrecordof(awayteam, &awaybuf);
  const teamrecord *homerec = teamrecordof(hometeam, &homebuf);
  matchupstate.gauges[away] = allocwidgets(ratingrows, defaultmemtype);
  matchupstate.gauges[home] = allocwidgets(ratingrows, defaultmemtype);
  for (int32_t i = 0; i < ratingrows; i++) {
    // The rows stand at 225, 255 and so on to 375. matchupdraw uses the same formula, which keeps
    // the labels level with the gauges.
    const int32_t y = 225 + 30 * i;
    // The label is copied into the screen's state, and matchupdraw prints that copy without asking
    // for the text again.
    std::snprintf(matchupstate.labels[i].data(), matchupstate.labels[i].size(), "%s", gettext(0, ratinglabels[i]));
    if (matchupstate.gauges[away] != nullptr) {
      makegauge(&matchupstate.gauges[away][i], 40, y, 200, 20, 101, 0, 2);
      // A team without a record shows empty gauges.
      setgauge(&matchupstate.gauges[away][i], awayrec != nullptr ? awayrec->b[tr_ratings + i] : 0);
    }
    if (matchupstate.gauges[home] != nullptr) {
      makegauge(&matchupstate.gauges[home][i], 400, y, 200, 20, 101, 0, 0);
      setgauge(&matchupstate.gauges[home][i], homerec != nullptr ? homerec->b[tr_ratings + i] : 0);
    }
  }
  // The loading gauge.
  matchupstate.loading = allocwidgets(1, defaultmemtype);
  if (matchupstate.loading != nullptr) makegauge(matchupstate.loading, 150, 440, 340, 20, 100, 0, 0);
  matchupstate.introshown = 0;
  matchupstate.introskipped = 0;
}

void matchupintro() {
  const int32_t hometeam = teamid(home), awayteam = teamid(away);
  GSNDspeechdelay(170);
  // The composition window and the still picture of the venue.
  const int32_t depth = config.hardwareacceleration != 0 ? 16 : displaydepth.load();
  if (matchupstate.composition == nullptr) matchupstate.composition = createwindowadra(640, 480, depth, defaultmemtype, 0);
  opengamebigrow(in_vfluff);
  char name[16];
  snprintf(name, sizeof name, "%s.FSH", stillname(gdget8(gd_venue)));
  freeblock(matchupstate.still);
  matchupstate.still = tryloadshapes(name);
  // The shape lies inside the loaded still, so the still must stay loaded as long as the
  // background is drawn.
  matchupstate.background = matchupstate.still != nullptr ? getshape(matchupstate.still, 0) : nullptr;
  // The screen font and the team pictures.  The front end has ended its font
  // table by now (menuend), so the table is started again for the one font
  // the introduction and the loading screen print with; without it no name
  // or rating label would show.
  if (fontready() == 0) fontinit();
  // fontload returns 0 on success, so the member records whether there is a font to remove later.
  matchupstate.fontloaded = fontload(screenfont) == 0;
  if (matchupstate.fontloaded) fontselect(screenfont);
  opengamebigrow(in_teamname);
  matchupstate.pictures[home] = loadentry("00%02d.fsh", hometeam);
  matchupstate.pictures[away] = loadentry("00%02d.fsh", awayteam);
  opengamebigrow(in_nobig);

  // Without a composition window the picture is skipped, but the wait below still runs, and
  // matchupdraw then frees the screen.
  if (matchupstate.composition != nullptr) {
    setcurrentwindow(matchupstate.composition);
    clearuncovered();
    if (matchupstate.background != nullptr) drawshape(matchupstate.background, 0, 0);
    // The team bars' shapes 1 to 4 side by side.
    for (int32_t side : {home, away}) {
      void *bars = matchupstate.bars[side];
      const void *first = bars != nullptr ? getshape(bars, 1) : nullptr;
      // A missing file or first shape leaves out this team's bar only.
      if (first == nullptr) continue;
      // The first shape's width spaces all four: with a width of 80 they start at x 65, 145, 225
      // and 305.
      const int32_t step = shapewidth(first);
      const int32_t y = side == home ? 245 : 120;
      for (int32_t i = 1; i <= 4; i++)
        if (const void *s = getshape(bars, i)) drawshapealpha(s, 65 + (i - 1) * step, y);
    }
    // The bands in the team colours, outlined.
    std::array<screenpointint, introawayband.size()> homeband = introawayband;
    for (screenpointint &p : homeband) p.y += introhomeoffset;
    translucentpolygon(teamidcolour(awayteam), int32_t(introawayband.size()), introawayband.data(), bandopacity);
    drawoutline(introawayband.data(), int32_t(introawayband.size()), outlinecolour);
    translucentpolygon(teamidcolour(hometeam), int32_t(homeband.size()), homeband.data(), bandopacity);
    drawoutline(homeband.data(), int32_t(homeband.size()), outlinecolour);
    // The names and the home team's fourth and fifth texts.
    char awaytext[8], hometext[8], fourth[40], fifth[24];
    teamblocktext(away, 1, awaytext, sizeof awaytext);
    teamblocktext(home, 1, hometext, sizeof hometext);
    teamblocktext(home, 3, fourth, sizeof fourth);
    teamblocktext(home, 4, fifth, sizeof fifth);
    printshadowed(0, 75, 95, teamshortname(awayteam, awaytext));
    printshadowed(0, 75, 220, teamshortname(hometeam, hometext));
    printshadowed(fontcentrex, 320, 410, fifth);
    printshadowed(fontcentrex, 320, 390, fourth);
    showcomposition();
  }

  // Wait while the match is announced; a sentence that never reports its end
  // is given up after a bound.
  matchupstate.introshown = 1;
  const uint32_t least = config.language == 0 ? introwaitenglish : introwaitother;
  const uint32_t start = uint32_t(getticks());
  for (;;) {
    // The subtraction is unsigned, so the elapsed time stays right when the tick counter wraps
    // round.
    const uint32_t elapsed = uint32_t(getticks()) - start;
    // The picture stays for at least the language's minimum time, even if the sentence ends sooner
    // or there is none. systemtask keeps running during the wait.
    if (elapsed >= least && GSNDsentenceplaying() == 0) break;
    if (elapsed >= least + introwaitsentence) break;
    systemtask(0);
  }
  matchupdraw();
}

void matchupdraw() {
  // Nothing can be drawn without the window, so the whole screen is released here, and
  // matchupprogress then finds no gauge and no window to draw.
  if (matchupstate.composition == nullptr) {
    freescreen();
    return;
  }
  setcurrentwindow(matchupstate.composition);
  clearuncovered();
  if (matchupstate.background != nullptr) drawshape(matchupstate.background, 0, 0);
  // The rating rows: labels centred on x 320, both gauges.
  for (int32_t i = 0; i < ratingrows; i++) {
    const int32_t y = 225 + 30 * i;
    const char *label = matchupstate.labels[i].data();
    int32_t w = 0, h = 0;
    fonttextsize(&w, &h, label);
    fontsetcolour(shadowcolour, fontdefaultsecond);
    // Centred by hand from the measured width: a label 101 wide starts at 270 and its shadow at
    // 271.
    fontprint(0, 321 - w / 2, y + 1, label);
    fontsetcolour(whitecolour, fontdefaultsecond);
    fontprint(0, 320 - w / 2, y, label);
    fontprint(fontcentrex | fontshadow, 320, y, label);
    for (int32_t side : {away, home})
      if (matchupstate.gauges[side] != nullptr) drawgauge(&matchupstate.gauges[side][i]);
  }
  // The loading screen's bands.
  const int32_t hometeam = teamid(home), awayteam = teamid(away);
  translucentpolygon(teamidcolour(awayteam), int32_t(loadawayband.size()), loadawayband.data(), bandopacity);
  drawoutline(loadawayoutline.data(), int32_t(loadawayoutline.size()), outlinecolour);
  translucentpolygon(teamidcolour(hometeam), int32_t(loadhomeband.size()), loadhomeband.data(), bandopacity);
  drawoutline(loadhomeoutline.data(), int32_t(loadhomeoutline.size()), outlinecolour);
  // Logos and team pictures.
  if (matchupstate.logos[away] != nullptr) drawshapealpha(matchupstate.logos[away]->base, 69, 74);
  if (matchupstate.logos[home] != nullptr) drawshapealpha(matchupstate.logos[home]->base, 571, 134);
  if (matchupstate.pictures[away] != nullptr)
    if (const void *s = getshape(matchupstate.pictures[away], 0)) drawshape(s, 127, 42);
  // The home picture is placed by its right edge, so its width does not matter: one 84 wide starts
  // at x 427.
  if (matchupstate.pictures[home] != nullptr)
    if (const void *s = getshape(matchupstate.pictures[home], 0)) drawshape(s, 511 - shapewidth(s), 102);
  showcomposition();
  // What the loading screen no longer needs.
  if (matchupstate.fontloaded) fontremoveid(screenfont);
  matchupstate.fontloaded = 0;
  for (int32_t s = 0; s < 2; s++) {
    freeblock(matchupstate.bars[s]);
    freewindow(matchupstate.logos[s]);
    freeblock(matchupstate.pictures[s]);
  }
}

void matchupprogress(int32_t percent) {
  if (matchupstate.loading != nullptr) setgauge(matchupstate.loading, percent);
  if (matchupstate.composition != nullptr) {
    // Only the loading gauge is drawn again, over the picture that matchupdraw left in the
    // composition.
    setcurrentwindow(matchupstate.composition);
    drawgauge(matchupstate.loading);
    // With a renderer present the picture goes out through its draw buffer, otherwise through the
    // back window.
    if (renderabout != nullptr) showthroughrenderer();
    else showcomposition();
  }
  // At 90 the screen is still kept; at 91 it is shown once more and then freed. A later call finds
  // the pointers null and draws nothing. The sentence callback is removed at the same time.
  if (percent > 90) {
    freescreen();
    setloadprogress(1);
    GSNDsetsentencedone(nullptr);
  }
}

// Releases the windows, gauges and team bars. The still, font, logos and team pictures are left to
// freescreen.
void matchupfree() {
  freewindow(matchupstate.composition);
  freewindow(matchupstate.conversion);
  for (int32_t s = 0; s < 2; s++) {
    freelist(matchupstate.gauges[s], ratingrows);
    freeblock(matchupstate.bars[s]);
  }
  freelist(matchupstate.loading, 1);
}

// The callers in this file check the result for null and go on without the picture, so a failed
// load costs only that part of the screen.
void *tryloadshapes(const char *name) {
  return quietly([name] { return static_cast<void *>(loadshapeadr(name, defaultmemtype)); });
}

// ---- team logos ------------------------------------------------------------------

void loadteamlogos() {
  // Frees the earlier set first, so loading twice does not lose the old blocks.
  freeteamlogos();
  opengamebigrow(in_teamlogo);
  int32_t largest = 0;
  // Only these two slots are filled. For another team teamlogoshape gives null, and teamlogowindow
  // then makes a blank window of one pixel.
  for (int32_t team : {8, 26}) {
    char name[16];
    snprintf(name, sizeof name, "LOGO%02d.QFS", team);
    void *file = tryloadfileadr(name, defaultmemtype);
    if (file == nullptr) continue;
    // Only the unpacked size is worked out here; it decides how large the shared buffer must be. A
    // file without a usable size is dropped at once and its slot stays null.
    const int32_t size = unpacksize({static_cast<const uint8_t *>(file), size_t(getmemsize(file))});
    if (size <= 0) {
      purgememadr(file);
      continue;
    }
    logos.files[team] = file;
    if (size > largest) largest = size;
  }
  opengamebigrow(in_nobig);
  if (largest > 0) {
    logos.buffer = reservememadr("LOGO buffer", largest, defaultmemtype);
    logos.buffersize = largest;
  }
}

void freeteamlogos() {
  for (void *&f : logos.files) freeblock(f);
  freeblock(logos.buffer);
  logos.buffersize = 0;
}

// The shape lies in the shared buffer, so it lasts until the next call for a loaded team or until
// freeteamlogos. A caller that needs it longer must draw or copy it first.
const void *teamlogoshape(int32_t team) {
  if (team < 0 || team >= teamlogoslots) return nullptr;
  void *file = logos.files[team];
  if (file == nullptr || logos.buffer == nullptr) return nullptr;
  const std::span<const uint8_t> packed{static_cast<const uint8_t *>(file), size_t(getmemsize(file))};
  const int32_t size = unpacksize(packed);
  // Checked again before unpacking, so that a file cannot write past the end of the buffer.
  if (size <= 0 || size > logos.buffersize) return nullptr;
  if (unpack(packed, {static_cast<uint8_t *>(logos.buffer), size_t(size)}) <= 0) return nullptr;
  // The unpacked data is examined before getshape follows the offsets inside it.
  if (shapefilefault(logos.buffer, size) != nullptr) return nullptr;
  return getshape(logos.buffer, 0);
}

window *teamlogowindow(int32_t team, float scale) {
  // Taken before the new window becomes current, so the fill value follows the depth of the
  // caller's window and not that of the 32-bit logo window.
  const uint32_t clear = clearvalue();
  const void *shape = teamlogoshape(team);
  int32_t width = 1, height = 1;
  if (shape != nullptr) {
    // Fractions are cut off, so 50 at a scale of 0.61 gives 30. The limits below keep a very small
    // logo at one pixel or more, as a window needs some size.
    width = int32_t(float(shapewidth(shape)) * scale);
    height = int32_t(float(shapeheight(shape)) * scale);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
  }
  alignas(window) uint8_t saved[windowsavesize];
  // The caller's windows are saved because the logo is drawn with its own window current. Without
  // the restore at the end the caller would go on drawing into the logo.
  savewindows(saved);
  window *w = createwindowadra(width, height, 32, defaultmemtype, 0);
  if (w == nullptr) return nullptr;
  setcurrentwindow(w);
  fillwindow(clear);
  if (shape != nullptr) {
    if (scale == 1.0f) drawshapetrans(shape, 0, 0);
    else drawshapefiltered(shape, 0, 0, width, height);
  }
  restorewindows(saved);
  return w;
}

// ---- national formats -------------------------------------------------------------

void formatnumericdate(char *buffer, size_t size, int32_t dayno) {
  if (buffer == nullptr || size == 0) return;
  int32_t year = 0, month = 0, day = 0;
  // The day number is cut to 16 bits before it is converted.
  daystodate(uint16_t(dayno), &year, &month, &day);
  if (config.language == 0) snprintf(buffer, size, "%d/%d/%d", month, day, year);
  else snprintf(buffer, size, "%d/%d/%d", day, month, year);
}

void formatdate(char *buffer, size_t size, int32_t year, int32_t month, int32_t day) {
  if (buffer == nullptr || size == 0) return;
  // The month names follow text 130, so month 1 takes text 131.
  const char *name = gettext(0, 130 + month);
  switch (config.language) {
    case 0:
      snprintf(buffer, size, "%s %d, %d", name, day, year);
      break;
    case 1:
      snprintf(buffer, size, "%d %s, %d", day, name, year);
      break;
    case 2:
      snprintf(buffer, size, "%d. %s %d", day, name, year);
      break;
    case 3:
      snprintf(buffer, size, "%d. %s, %d", day, name, year);
      break;
    case 4:
      // The first of the month is written with er and the other days with e, as in 1er and 2e.
      snprintf(buffer, size, "%d%s %s %d", day, day == 1 ? "er" : "e", name, year);
      break;
    default:
      snprintf(buffer, size, "%d %s %d", day, name, year);
      break;
  }
}

// The buffer is not tested here, since formatdate does that before it writes.
void formatdayno(char *buffer, size_t size, int32_t dayno) {
  int32_t year = 0, month = 0, day = 0;
  daystodate(uint16_t(dayno), &year, &month, &day);
  formatdate(buffer, size, year, month, day);
}

void formatweight(char *buffer, size_t size, int32_t pounds) {
  if (buffer == nullptr || size == 0) return;
  // Language 0 keeps pounds; the others get kilograms, rounded down: 200 pounds give 90800 / 1000
  // = 90.
  if (config.language == 0) snprintf(buffer, size, "%d %s", pounds, gettext(0, 1472));
  else snprintf(buffer, size, "%d %s", pounds * 454 / 1000, gettext(0, 1479));
}

void formatheight(char *buffer, size_t size, int32_t inches) {
  if (buffer == nullptr || size == 0) return;
  // Language 0 shows feet and inches, so 75 becomes 6'3". The others get centimetres, rounded
  // down: 19050 / 100 = 190.
  if (config.language == 0) snprintf(buffer, size, "%d'%d\"", inches / 12, inches % 12);
  else snprintf(buffer, size, "%d %s", inches * 254 / 100, gettext(0, 1480));
}

// ---- the match's side of the hand-over --------------------------------------------

std::array<int32_t, 2> &arenaflagteams = arena.flagteams;
// A reference into arena, like the one above it, so writing to it changes the arena's own field
// and no copy has to be kept in step.
int32_t &arenalightset = arena.lightsetrequest;
// The fact and its mark are the event hooks' (setmatchupfact), which post
// the fact at the broadcast opening.

void resetmatchup() {
  // Must come before the state is replaced, because the assignment would lose the pointers to what
  // is still allocated.
  freescreen();
  matchupstate = matchupscreenstate{};
  freeteamlogos();
  arenaflagteams = {0, 0};
  arenalightset = -1;
  // The same value that choosematchupfact starts from.
  matchupfact = 2;
  matchupfactarmed = 0;
}
