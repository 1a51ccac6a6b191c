// The matchup and loading screen: the arena's flag teams and light set, the
// pre-game matchup fact, the rating gauges, the loading progress that frees
// the screen, the introduction's bounded wait, the team bands' colours, the
// team logo cache and the national date formats.
#include "frontend/matchup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "createw.h"
#include "data/config.h"
#include "data/dbleague.h"
#include "data/gleanstats.h"
#include "data/texthelp.h"
#include "engine/gamedata.h"
#include "events/gsndspeech.h"
#include "frontend/fonts.h"
#include "frontend/frontend.h"
#include "frontend/controls.h"
#include "fakedriverhost.h"
#include "frontfixture.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "present/params.h"
#include "present/scene.h"
#include "menuscript.h"
#include "installtree.h"
#include "matchupglobals.h"
#include "shape.h"
#include "systask.h"
#include "teamartwriter.h"
#include "timer.h"
#include "textwriter.h"

namespace {

// The game-data block, the configuration and the league tables as a test
// found them, put back afterwards with the screen and the logos freed.
struct matchupfixture : matchupglobals {
  menuscript script;
  installtree tree;
  // Every installation holds the screen's font.
  matchupfixture() {
    resetmatchup();
    tree.archive("REQUIRED", "REQUIRED.VIV", screenfontentries());
  }
  ~matchupfixture() { resetmatchup(); }
  void match(int32_t kind, int32_t home, int32_t away) {
    gdput8(gd_gamekind, uint8_t(kind));
    gdput8(gd_homeid, uint8_t(home));
    gdput8(gd_awayid, uint8_t(away));
  }
  void record(int32_t games, int32_t wins, int32_t ties) {
    const int32_t summary = gd_glean + gl_hometeam;
    gdput16(summary + 2 * ts_games, uint16_t(games));
    gdput16(summary + 2 * ts_wins, uint16_t(wins));
    gdput16(summary + 2 * ts_ties, uint16_t(ties));
  }
  void art() {
    tree.archive("GUI", "TEAMLOGO.VIV", teamlogoentries());
    tree.archive("GUI", "TEAMNAME.VIV", teamnameentries({4, 8, 26, 30}));
    tree.archive("UGI", "OVERLAYS.VIV", teambarentries({4, 8, 26, 30}));
    tree.archive("FEFLUFF", "VFLUFF.VIV", stillentries({4, 8}));
  }
  // The art and logos loaded and the screen made for an exhibition of
  // teams 8 and 26 at venue 8.
  void exhibition() {
    art();
    loadteamlogos();
    match(gk_exhibition, 8, 26);
    gdput8(gd_venue, 8);
    matchupscreen();
  }
};

uint32_t pixel32(const window *w, int32_t x, int32_t y) {
  const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

TEST(MatchupTables, FlagTeamsOfEveryId) {
  for (int32_t t = 0; t <= 50; t++) {
    int32_t want = 48;
    if (t == 3 || t == 9 || t == 12 || t == 17 || t == 24 || t == 25) want = 33;
    if (t >= 27 && t <= 48) want = t;
    if (t == 49 || t == 50) want = 33;
    EXPECT_EQ(flagteam(t), want) << t;
  }
}

TEST(MatchupTables, AwayFlagTeam) {
  struct row {
    int32_t home, away, flag;
  };
  const row rows[] = {
      {0, 1, 33},    // two clubs with home flag 48: the away side gets 33
      {3, 0, 48},    // and the other way round
      {9, 12, 48},   // the away club's own flag does not count
      {27, 5, 48},   // a national team at home: the away team's own flag team
      {5, 30, 30},
      {5, 49, 33},
      {40, 9, 33},
  };
  for (const row &r : rows) EXPECT_EQ(matchupflag(r.home, r.away), r.flag) << r.home << " " << r.away;
}

TEST(MatchupTables, LightSetsAndStills) {
  for (int32_t t = 0; t <= 50; t++) EXPECT_EQ(matchuplightset(t), t >= 27 && t <= 30 ? 52 : t > 30 ? 53 : -1) << t;
  EXPECT_STREQ(stillname(28), "STIL_ZQ");
  EXPECT_STREQ(stillname(27), "STIL_INT");
  EXPECT_STREQ(stillname(4), "STIL_04");
  EXPECT_STREQ(stillname(40), "STIL_40");
  EXPECT_STREQ(teamshortname(12, "ABC"), "ABC");
  EXPECT_STREQ(teamshortname(49, "ABC"), "ZQ");
  EXPECT_STREQ(teamshortname(40, "ABC"), "TEAM");
}

TEST(MatchupScreen, ArenaFlagsAndLightsGoToTheArenaLoad) {
  matchupfixture f;
  f.match(gk_exhibition, 0, 1);
  matchupscreen();
  EXPECT_EQ(arenaflagteams[1], 48);
  EXPECT_EQ(arenaflagteams[0], 33);
  EXPECT_EQ(arenalightset, -1);
  resetmatchup();
  f.match(gk_exhibition, 29, 40);
  matchupscreen();
  EXPECT_EQ(arenaflagteams[1], 29);
  EXPECT_EQ(arenaflagteams[0], 40);
  EXPECT_EQ(arenalightset, 52);
}

TEST(MatchupScreen, MatchupFact) {
  struct row {
    const char *what;
    int32_t mode, kind, home, games, wins, ties, playoffbyte, fact;
  };
  const row rows[] = {
      {"drill", 0, gk_drill, 5, 10, 10, 0, 0, 0},
      {"drill at a national team", 0, gk_drill, 28, 0, 0, 0, 0, 3},
      {"plain", 0, gk_exhibition, 5, 0, 0, 0, 0, 2},
      {"home 4", 0, gk_exhibition, 4, 0, 0, 0, 0, 1},
      {"home 8", 0, gk_exhibition, 8, 0, 0, 0, 0, 3},
      {"home 25", 0, gk_exhibition, 25, 0, 0, 0, 0, 3},
      {"exhibition ignores the record", 0, gk_exhibition, 5, 10, 6, 2, 0, 2},
      {"r = 700 raises", 0, 4, 5, 10, 6, 2, 0, 3},
      {"r = 150 lowers", 0, 4, 5, 10, 1, 1, 0, 1},
      {"r = 500 keeps", 0, 4, 5, 10, 4, 2, 0, 2},
      {"no games keep", 0, 4, 5, 0, 0, 0, 0, 2},
      {"never above 3", 0, 4, 8, 10, 9, 0, 0, 3},
      {"never below 1", 0, 4, 4, 10, 0, 0, 0, 1},
      {"home 4 raised", 0, 4, 4, 10, 9, 0, 0, 2},
      {"shootout counts the record", 0, gk_shootout, 5, 10, 9, 1, 0, 3},
      {"league playoff by the block", 5, 4, 5, 10, 0, 0, 2, 3},
      {"league season by the block", 5, 4, 5, 10, 0, 0, 1, 1},
      {"playoff byte outside league modes", 0, 4, 5, 0, 0, 0, 2, 2},
      {"national team", 0, 4, 30, 10, 0, 0, 0, 3},
  };
  for (const row &r : rows) {
    matchupfixture f;
    config.currentmode = r.mode;
    f.match(r.kind, r.home, 1);
    f.record(r.games, r.wins, r.ties);
    gdput8(gd_modebyte, uint8_t(r.playoffbyte));
    EXPECT_EQ(choosematchupfact(), r.fact) << r.what;
    matchupscreen();
    EXPECT_EQ(matchupfact, r.fact) << r.what;
    EXPECT_EQ(matchupfactarmed, 1) << r.what;
  }
}

TEST(MatchupScreen, LeagueRecordDecidesThePlayoffs) {
  matchupfixture f;
  std::vector<uint8_t> league(leaguestructsize, 0);
  leaguetables.league = league.data();
  config.currentmode = 6;
  f.match(4, 5, 1);
  gdput8(gd_modebyte, 2);  // not read while a league record is loaded
  EXPECT_EQ(choosematchupfact(), 2);
  league[12] = 0x10;
  EXPECT_EQ(choosematchupfact(), 3);
}

TEST(MatchupScreen, RatingGauges) {
  matchupfixture f;
  f.match(gk_exhibition, 4, 8);
  for (int32_t i = 0; i < 6; i++) {
    f.teams[4].b[tr_ratings + i] = uint8_t(10 + i);
    f.teams[8].b[tr_ratings + i] = uint8_t(90 + i);
  }
  matchupscreen();
  for (int32_t side = 0; side < 2; side++) {
    FEcontrol *list = matchupstate.gauges[side];
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < 6; i++) {
      const FEcontrol &g = list[i];
      EXPECT_EQ(g.tag, fetagpwr);
      // The away column is mirrored: its control stands at the right end of 40 .. 240.
      EXPECT_EQ(g.x, side == 0 ? 400 : 240) << side << " " << i;
      EXPECT_EQ(g.y, 225 + 30 * i);
      const gaugedata d = gaugeof(&g);
      EXPECT_EQ(d.width, 200);
      EXPECT_EQ(d.height, 20);
      EXPECT_EQ(d.maximum, 101);
      EXPECT_EQ(d.value, side == 0 ? 10 + i : 90 + i);
    }
  }
  ASSERT_NE(matchupstate.loading, nullptr);
  EXPECT_EQ(matchupstate.loading->x, 150);
  EXPECT_EQ(matchupstate.loading->y, 440);
  EXPECT_EQ(gaugeof(matchupstate.loading).width, 340);
  EXPECT_EQ(gaugeof(matchupstate.loading).maximum, 100);
}

// The front end frees its text files between building the screen and drawing
// its introduction: the labels must survive that.
TEST(MatchupScreen, RatingLabelsOutliveTheTextFile) {
  matchupfixture f;
  f.match(gk_exhibition, 4, 8);
  std::vector<std::string> texts(186, "-");
  for (int32_t i = 180; i < 186; i++) texts[size_t(i)] = "label " + std::to_string(i);
  const std::vector<uint8_t> file = buildtexts(texts);
  ASSERT_EQ(settextfile(0, memoryblock(file, "FRONT"), "FRONT"), 0);
  matchupscreen();
  freetexts(0);
  // Whatever reuses the freed block must not change what the screen prints.
  const auto size = int32_t(file.size());
  void *reuse = reservememadr("reuse", size, defaultmemtype);
  ASSERT_NE(reuse, nullptr);
  std::memset(reuse, 'x', size_t(size));
  const std::array<int32_t, 6> order = {181, 182, 184, 185, 183, 180};
  for (size_t i = 0; i < order.size(); i++)
    EXPECT_STREQ(matchupstate.labels[i].data(), ("label " + std::to_string(order[i])).c_str()) << i;
  purgememadr(reuse);
}

TEST(MatchupScreen, IntroLoadingScreenAndProgress) {
  matchupfixture f;
  f.exhibition();
  EXPECT_NE(matchupstate.bars[0], nullptr);
  EXPECT_NE(matchupstate.bars[1], nullptr);
  ASSERT_NE(matchupstate.logos[0], nullptr);
  // The logos at 0.61 of their 40 x 30.
  EXPECT_EQ(matchupstate.logos[0]->width, 24);
  EXPECT_EQ(matchupstate.logos[0]->height, 18);
  menuscript::stepping(true);
  const int32_t start = getticks();
  matchupintro();
  const int32_t waited = getticks() - start;
  menuscript::stepping(false);
  EXPECT_GE(waited, 500);
  EXPECT_LT(waited, 520);
  EXPECT_EQ(matchupstate.introshown, 1);
  // The loading picture is kept; what it no longer needs is freed.
  ASSERT_NE(matchupstate.composition, nullptr);
  EXPECT_EQ(matchupstate.bars[0], nullptr);
  EXPECT_EQ(matchupstate.logos[1], nullptr);
  EXPECT_EQ(matchupstate.pictures[0], nullptr);
  // The still picture is the background.
  EXPECT_EQ(pixel16(matchupstate.composition, 0, 0), uint32_t(8 << 8 | 4));
  matchupprogress(50);
  EXPECT_EQ(gaugeof(matchupstate.loading).value, 50);
  matchupprogress(90);
  EXPECT_NE(matchupstate.composition, nullptr);
  EXPECT_NE(matchupstate.gauges[0], nullptr);
  matchupprogress(91);
  EXPECT_EQ(matchupstate.composition, nullptr);
  EXPECT_EQ(matchupstate.gauges[0], nullptr);
  EXPECT_EQ(matchupstate.loading, nullptr);
  EXPECT_EQ(matchupstate.still, nullptr);
  EXPECT_EQ(countblocks("widgets"), 0);
  // Freeing again frees only what exists.
  matchupfree();
  matchupdraw();
}

// The front end has closed its font table before the introduction: the
// screen font is loaded all the same, so the loading screen's rating labels
// print (white over their shadow, centred on x 320 from y 225).
TEST(MatchupScreen, TheLoadingScreenPrintsItsLabelsAfterTheFrontEndsFonts) {
  matchupfixture f;
  f.exhibition();
  fontexit();
  menuscript::stepping(true);
  matchupintro();
  menuscript::stepping(false);
  const window *w = matchupstate.composition;
  ASSERT_NE(w, nullptr);
  int32_t white = 0;
  for (int32_t y = 225; y < 240; y++)
    for (int32_t x = 240; x < 400; x++)
      if (pixel16(w, x, y) == 0xFFFFu) white++;
  EXPECT_GT(white, 0);
  matchupfree();
  fontexit();
}

// The composition window is made over pool memory that earlier screens
// used: with a venue still smaller than the screen (the art's 64 x 48), the
// rest of both pictures is cleared rather than showing what the memory held.
TEST(MatchupScreen, NoStaleMemoryAroundASmallStill) {
  matchupfixture f;
  f.exhibition();
  ASSERT_GT(poisonfreememory(0xA5), 640 * 480 * 2);
  menuscript::stepping(true);
  matchupintro();
  menuscript::stepping(false);
  const window *w = matchupstate.composition;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(pixel16(w, 0, 0), uint32_t(8 << 8 | 4));
  int32_t stalepixels = 0, firstx = -1, firsty = -1;
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++)
      if (pixel16(w, x, y) == 0xA5A5u) {
        if (stalepixels++ == 0) firstx = x, firsty = y;
      }
  EXPECT_EQ(stalepixels, 0) << "first at (" << firstx << ", " << firsty << ")";
  // Outside the still and the loading screen's drawing: the clear colour.
  EXPECT_EQ(pixel16(w, 64, 0), 0u);
  EXPECT_EQ(pixel16(w, 639, 15), 0u);
}

TEST(MatchupScreen, FreeAtMatchStartKeepsNothingOfTheScreen) {
  matchupfixture f;
  f.art();
  f.match(gk_exhibition, 4, 30);
  matchupscreen();
  matchupstate.composition = createwindowadra(640, 480, 16, defaultmemtype, 0);
  matchupfree();
  EXPECT_EQ(matchupstate.composition, nullptr);
  EXPECT_EQ(matchupstate.gauges[0], nullptr);
  EXPECT_EQ(matchupstate.gauges[1], nullptr);
  EXPECT_EQ(matchupstate.loading, nullptr);
  EXPECT_EQ(matchupstate.bars[0], nullptr);
  EXPECT_EQ(matchupstate.bars[1], nullptr);
  // Without a composition window the loading picture frees the rest.
  matchupdraw();
  EXPECT_EQ(matchupstate.logos[0], nullptr);
  EXPECT_EQ(matchupstate.logos[1], nullptr);
}

TEST(TeamLogos, OnlyTwoTeamsHaveLogos) {
  matchupfixture f;
  f.art();
  loadteamlogos();
  EXPECT_EQ(countblocks("LOGO buffer"), 1);
  for (int32_t t = 0; t < teamlogoslots; t++) {
    const void *s = teamlogoshape(t);
    if (t == 8 || t == 26) {
      ASSERT_NE(s, nullptr) << t;
      EXPECT_EQ(shapewidth(s), 40);
      EXPECT_EQ(shapeheight(s), 30);
    } else {
      EXPECT_EQ(s, nullptr) << t;
    }
  }
  EXPECT_EQ(teamlogoshape(-1), nullptr);
  EXPECT_EQ(teamlogoshape(51), nullptr);
  // At scale 1.0 the logo is colour-keyed into a clear 32-bit window.
  window *w = teamlogowindow(26, 1.0f);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width, 40);
  EXPECT_EQ(w->height, 30);
  EXPECT_EQ(w->bpp, 32);
  EXPECT_EQ(pixel32(w, 0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(pixel32(w, 1, 1) & 0xFFFFFF, artmark(2, 26, 0) & 0xFFFFFF);
  removewindow(w);
  // A team without a logo gets an empty window.
  w = teamlogowindow(5, 1.5f);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(pixel32(w, 0, 0), 0u);
  removewindow(w);
  freeteamlogos();
  EXPECT_EQ(countblocks("LOGO buffer"), 0);
  EXPECT_EQ(teamlogoshape(8), nullptr);
}

TEST(NationalFormats, Dates) {
  matchupfixture f;
  std::vector<std::string> texts(150, "x");
  for (int32_t m = 1; m <= 12; m++) texts[130 + m] = "M" + std::to_string(m);
  f.tree.file("GUI", "FRONT.ENG", buildtexts(texts));
  ASSERT_EQ(loadtexts(0, 0), 0);
  const int32_t day1 = datetodays(1999, 3, 1);
  const int32_t day21 = datetodays(1999, 3, 21);
  struct row {
    int32_t language, dayno;
    const char *numeric, *text;
  };
  const row rows[] = {
      {0, day21, "3/21/1999", "M3 21, 1999"}, {1, day21, "21/3/1999", "21 M3, 1999"},
      {2, day21, "21/3/1999", "21. M3 1999"}, {3, day21, "21/3/1999", "21. M3, 1999"},
      {4, day21, "21/3/1999", "21e M3 1999"}, {4, day1, "1/3/1999", "1er M3 1999"},
      {7, day1, "1/3/1999", "1 M3 1999"},
  };
  for (const row &r : rows) {
    config.language = r.language;
    char buffer[64];
    formatnumericdate(buffer, sizeof buffer, r.dayno);
    EXPECT_STREQ(buffer, r.numeric) << r.language;
    formatdayno(buffer, sizeof buffer, r.dayno);
    EXPECT_STREQ(buffer, r.text) << r.language;
  }
  // Cut to the buffer.
  config.language = 0;
  char small[5];
  formatnumericdate(small, sizeof small, day21);
  EXPECT_STREQ(small, "3/21");
}

TEST(NationalFormats, WeightAndHeight) {
  matchupfixture f;
  std::vector<std::string> texts(1481, "x");
  texts[1472] = "lbs";
  texts[1479] = "kg";
  texts[1480] = "cm";
  f.tree.file("GUI", "FRONT.ENG", buildtexts(texts));
  ASSERT_EQ(loadtexts(0, 0), 0);
  char buffer[32];
  config.language = 0;
  formatweight(buffer, sizeof buffer, 180);
  EXPECT_STREQ(buffer, "180 lbs");
  formatheight(buffer, sizeof buffer, 73);
  EXPECT_STREQ(buffer, "6'1\"");
  config.language = 2;
  formatweight(buffer, sizeof buffer, 180);
  EXPECT_STREQ(buffer, "81 kg");
  formatheight(buffer, sizeof buffer, 73);
  EXPECT_STREQ(buffer, "185 cm");
}

TEST(MatchupScreen, IntroWaitsForTheSentenceButNotForever) {
  struct row {
    int32_t language, playing;
    int32_t least, most;
  };
  // English waits 500 ticks, the other languages 1,000; a sentence that is
  // still playing holds the picture up to 1,200 ticks longer.
  const row rows[] = {{0, 0, 500, 510}, {2, 0, 1000, 1010}, {0, 1, 1700, 1710}, {4, 1, 2200, 2210}};
  for (const row &r : rows) {
    matchupfixture f;
    config.language = r.language;
    GSNDspeechhold();
    // A sentence in progress that does not end while the picture waits.
    gsndspeech.state = r.playing != 0 ? speech_frontend : speech_idle;
    f.match(gk_exhibition, 4, 30);
    matchupscreen();
    menuscript::stepping(true);
    const int32_t start = getticks();
    matchupintro();
    const int32_t waited = getticks() - start;
    menuscript::stepping(false);
    gsndspeech.state = speech_idle;
    EXPECT_GE(waited, r.least) << r.language << " " << r.playing;
    EXPECT_LE(waited, r.most) << r.language << " " << r.playing;
    // The speech hold is released, to start 170 ticks after the intro began.
    EXPECT_EQ(gsndspeech.held, 0);
    EXPECT_GE(gsndspeech.releasetick - start, 170);
    EXPECT_LE(gsndspeech.releasetick - start, 172);
    gsndspeechreset();
  }
}

TEST(MatchupScreen, TheLastProgressStepSetsTheLoadProgress) {
  matchupfixture f;
  f.match(gk_exhibition, 4, 30);
  matchupscreen();
  matchupstate.composition = createwindowadra(640, 480, 16, defaultmemtype, 0);
  setloadprogress(0);
  GSNDsetsentencedone([] {});
  matchupprogress(91);
  EXPECT_EQ(getloadprogress(), 1);
  EXPECT_EQ(gsndsentencedone, nullptr);
  setloadprogress(0);
}

// The 3D path: the loading screen goes to the renderer's draw buffer through
// a conversion window of the scene's size in the front buffer's format; the
// pixels whose bit 12 is clear get bit 0, then the renderer flushes and flips.
TEST(MatchupScreen, TheRendererPathWritesTheScreenIntoTheDrawBuffer) {
  struct sizecase {
    int32_t width, height, frontformat, bpp;
  };
  for (const sizecase &c : {sizecase{640, 480, TEXTURE_RGB_565, 16}, {800, 600, TEXTURE_RGB_565, 16},
                            {640, 480, TEXTURE_ARGB_1555, 15}}) {
    matchupfixture f;
    fakedriverhold fake;
    ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
    std::vector<uint16_t> front(size_t(c.width) * size_t(c.height)), draw(front.size(), 0xBEEF);
    fake.state().buffers[1] = fakebuffer{front.data(), 2 * c.width, c.frontformat, c.width, c.height};
    fake.state().buffers[2] = fakebuffer{draw.data(), 2 * c.width, TEXTURE_RGB_565, c.width, c.height};
    const void *keptrenderer = renderabout;
    const int32_t keptwidth = scenewidth, keptheight = sceneheight;
    renderabout = MORVEL_about();
    scenewidth = c.width;
    sceneheight = c.height;
    f.match(gk_exhibition, 4, 30);
    matchupscreen();
    window *w = createwindowadra(640, 480, 16, defaultmemtype, 0);
    ASSERT_NE(w, nullptr);
    matchupstate.composition = w;
    auto put = [w](int32_t x, int32_t y, uint16_t v) {
      std::memcpy(static_cast<uint8_t *>(w->base) + w->rows[y] + w->columns[x], &v, 2);
    };
    for (int32_t y = 0; y < 480; y++)
      for (int32_t x = 0; x < 640; x++) put(x, y, 0x1000);
    put(0, 0, 0x0000);
    put(1, 0, 0x1000);
    put(2, 0, 0xE7DE);
    fake.state().clearlog();
    matchupprogress(50);
    ASSERT_NE(matchupstate.conversion, nullptr) << c.width;
    EXPECT_EQ(matchupstate.conversion->width, c.width);
    EXPECT_EQ(matchupstate.conversion->height, c.height);
    EXPECT_EQ(matchupstate.conversion->bpp, c.bpp);
    EXPECT_EQ(pixel16(w, 0, 0), 0x0001u);
    EXPECT_EQ(pixel16(w, 1, 0), 0x1000u);
    EXPECT_EQ(pixel16(w, 2, 0), 0xE7DFu);
    const std::vector<std::string> log = fake.log({"window", "writerect", "flushwindow", "pageflip"});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "pageflip");
    const std::string whole =
        "writerect 0 0 " + std::to_string(c.width) + " " + std::to_string(c.height);
    const bool wrote = std::find(log.begin(), log.end(), whole) != log.end() ||
                       std::count(log.begin(), log.end(), "writerect 0 1 " + std::to_string(c.width) + " 1") == 1;
    EXPECT_TRUE(wrote) << c.width;
    EXPECT_NE(std::find(log.begin(), log.end(), "window 2"), log.end());
    if (c.width == 640 && c.bpp == 16) {
      // The same format at the same size: the pixels arrive as they are.
      EXPECT_EQ(draw[0], 0x0001u);
      EXPECT_EQ(draw[1], 0x1000u);
      EXPECT_EQ(draw[2], 0xE7DFu);
    }
    EXPECT_NE(draw[size_t(c.width) * size_t(c.height) - 1], 0xBEEFu) << "the whole buffer is written";
    // The conversion window is made once.
    window *conversion = matchupstate.conversion;
    matchupprogress(60);
    EXPECT_EQ(matchupstate.conversion, conversion);
    matchupprogress(91);
    EXPECT_EQ(matchupstate.conversion, nullptr);
    EXPECT_EQ(matchupstate.composition, nullptr);
    renderabout = keptrenderer;
    scenewidth = keptwidth;
    sceneheight = keptheight;
  }
}

namespace {

// The introduction's picture as it stands while the match is announced,
// read at a few points by a system task on its first run in the wait.
std::vector<std::pair<int32_t, int32_t>> intropoints;
std::vector<uint32_t> intropixels;
int32_t readintro(int32_t, int32_t) {
  if (intropixels.empty() && matchupstate.composition != nullptr)
    for (const auto &[x, y] : intropoints) intropixels.push_back(pixel16(matchupstate.composition, x, y));
  return 0;
}

// A 5-6-5 pixel's channels, each widened to 8 bits.
std::array<int32_t, 3> channels565(uint32_t p) {
  const int32_t r = int32_t(p >> 11) & 31, g = int32_t(p >> 5) & 63, b = int32_t(p) & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Whether a band's pixel over the cleared (black) picture is the colour at
// half strength, to the 5-6-5 steps.
testing::AssertionResult halfof(uint32_t colour, uint32_t pixel) {
  const std::array<int32_t, 3> got = channels565(pixel);
  const std::array<int32_t, 3> want = {int32_t(colour >> 16 & 0xFF) / 2, int32_t(colour >> 8 & 0xFF) / 2,
                                       int32_t(colour & 0xFF) / 2};
  const std::array<int32_t, 3> slack = {9, 5, 9};
  for (size_t i = 0; i < 3; i++)
    if (std::abs(got[i] - want[i]) > slack[i])
      return testing::AssertionFailure() << "pixel 0x" << std::hex << pixel << " is (" << std::dec << got[0] << ", "
                                         << got[1] << ", " << got[2] << "), half of 0x" << std::hex << colour
                                         << " is (" << std::dec << want[0] << ", " << want[1] << ", " << want[2]
                                         << ")";
  return testing::AssertionSuccess();
}

}  // namespace

// One colour a team id: the clubs around an eight-colour wheel, a step
// brighter each eight ids; outside 0..50 a grey.
TEST(MatchupTables, TeamIdColours) {
  const std::vector<std::pair<int32_t, uint32_t>> rows = {
      {-1, 0x404040}, {0, 0xC02020},  {1, 0x2040C0},  {7, 0x606060},  {8, 0xC82828},
      {26, 0x389858}, {30, 0xD87838}, {49, 0x5070F0}, {50, 0x50B070}, {51, 0x404040},
  };
  for (const auto &[team, colour] : rows) EXPECT_EQ(teamidcolour(team), colour) << team;
}

// The introduction's and the loading screen's bands are filled in the away
// and home teams' colours at half strength over the picture (black where no
// still lies), each side its own team's.
TEST(MatchupScreen, TheBandsAreInTheTeamsColours) {
  struct row {
    int32_t home, away;
  };
  // Inside each band, clear of the outlines, names, bars, logos and pictures.
  const std::pair<int32_t, int32_t> introaway{300, 110}, introhome{300, 235};
  const std::vector<std::pair<int32_t, int32_t>> loadaway = {{300, 80}, {30, 100}},
                                                 loadhome = {{300, 140}, {620, 120}};
  for (const row &r : {row{8, 26}, row{4, 30}, row{26, 8}}) {
    SCOPED_TRACE(testing::Message() << r.home << " v " << r.away);
    matchupfixture f;
    f.art();
    loadteamlogos();
    f.match(gk_exhibition, r.home, r.away);
    gdput8(gd_venue, 8);
    matchupscreen();
    intropoints = {introaway, introhome};
    intropixels.clear();
    ASSERT_GE(addsystemtask(readintro, 1, 0), 0);
    menuscript::stepping(true);
    matchupintro();
    menuscript::stepping(false);
    removesystemtask(readintro);
    const uint32_t home = teamidcolour(r.home), away = teamidcolour(r.away);
    ASSERT_EQ(intropixels.size(), 2u);
    EXPECT_TRUE(halfof(away, intropixels[0])) << "introduction, away";
    EXPECT_TRUE(halfof(home, intropixels[1])) << "introduction, home";
    const window *w = matchupstate.composition;
    ASSERT_NE(w, nullptr);
    for (const auto &[x, y] : loadaway) EXPECT_TRUE(halfof(away, pixel16(w, x, y))) << "loading, away " << x;
    for (const auto &[x, y] : loadhome) EXPECT_TRUE(halfof(home, pixel16(w, x, y))) << "loading, home " << x;
    matchupfree();
  }
}
