// The front end's look: the background strips and corners composed into the
// composition window, the game-kind and screen titles laid out in their
// bitmap fonts, the screen title sliding in, the corner logo changing, the
// paint handler, and the cross-fade of the display.
#include "frontend/felook.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bgvivwriter.h"
#include "createw.h"
#include "data/activate.h"
#include "data/config.h"
#include "data/dbleague.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "fshwriter.h"
#include "golden.h"
#include "installtree.h"
#include "mem.h"
#include "plat/clock.h"
#include "randnum.h"
#include "shape.h"
#include "systask.h"
#include "textwriter.h"
#include "timer.h"

namespace {

uint32_t to565(uint32_t argb) { return ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x1F); }

constexpr int32_t textexhibition = 2, textshootout = 3, textdrill = 1357;

// A front end with the look's archive, a text file holding the game-kind
// titles, and every global the look and its tests touch put back afterwards.
struct lookfixture {
  frontfixture front{0, 0, 16};
  installtree tree;
  configrecord keptconfig = config;
  std::array<uint32_t, 6> keptrandom = randomstate;
  int32_t keptticks = timerticks.load();
  uint8_t *keptleague = leaguetables.league;
  std::vector<uint8_t> league = std::vector<uint8_t>(leaguestructsize, 0);

  explicit lookfixture(const bgvivplan &plan = bgvivplan().background("EXBASE.FSH").background("MODE.FSH")) {
    resetmenuframework();
    tilesinit(640, 480);
    FEreset();
    tree.archive("GUI", "BG.VIV", plan.files);
    std::vector<std::string> strings(textdrill + 1);
    strings[textexhibition] = "Exhibition";
    strings[textshootout] = "Shoot out";
    strings[textdrill] = "Drill";
    settextfile(0, memoryblock(buildtexts(strings), "FRONT"), "FRONT");
    config.currentmode = 0;
    config.hardwareacceleration = 0;
    seedrandomnum(7);
    timerticks.store(5000);
  }
  ~lookfixture() {
    FEreset();
    opengamebigrow(17);
    tilesfree();
    resetmenuframework();
    leaguetables.league = keptleague;
    timerticks.store(keptticks);
    randomstate = keptrandom;
    config = keptconfig;
  }
  void withleague(const char *name) {
    memcpy(league.data() + lg_name, name, strlen(name) + 1);
    leaguetables.league = league.data();
  }
};

// A shape of a loaded look file.
void *glyph(void *font, int32_t index) { return getshape(font, index); }

}  // namespace

TEST(FrontEndLook, GlyphTable) {
  struct entry {
    int32_t character, glyph;
  };
  const entry table[] = {{'"', 0},   {'\'', 1},  {'-', 2},   {'.', 3},   {'0', 4},   {'9', 13},  {'A', 14},
                         {'Z', 39},  {'_', 40},  {'a', 41},  {'z', 66},  {0xC4, 67}, {0xDF, 72}, {0xE0, 73},
                         {0xFC, 88}, {' ', 0},   {'!', 0},   {0xFF, 0},  {0x80, 0},  {0, 0}};
  for (const entry &e : table) EXPECT_EQ(FEglyphindex(e.character), e.glyph) << e.character;
}

TEST(FrontEndLook, InitLoadsTheFilesAndExitFreesThem) {
  lookfixture f;
  FEgfxinit();
  ASSERT_NE(FEcompositionwindow, nullptr);
  EXPECT_EQ(FEcompositionwindow->width, 640);
  EXPECT_EQ(FEcompositionwindow->height, 480);
  EXPECT_EQ(pixel16(FEcompositionwindow, 320, 240), 0u);  // black until a screen is loaded
  for (void *file : {FElook.modefont, FElook.titlefont, FElook.logos, FElook.backcorner, FElook.forwardcorner,
                     FElook.effects})
    EXPECT_NE(file, nullptr);
  EXPECT_EQ(currentmenu->framehandlers[0], FEanimate);
  EXPECT_EQ(currentmenu->painthandlers[0], FEpaint);
  window *composition = FEcompositionwindow;
  FEgfxinit();  // once until the exit
  EXPECT_EQ(FEcompositionwindow, composition);
  FEgfxexit();
  EXPECT_EQ(FEcompositionwindow, nullptr);
  EXPECT_EQ(FElook.modefont, nullptr);
  EXPECT_EQ(currentmenu->framehandlers[0], nullptr);
  EXPECT_EQ(currentmenu->painthandlers[0], nullptr);
  EXPECT_EQ(FEuvtestresult, -1);
}

TEST(FrontEndLook, StripsAndCornersGoIntoTheCompositionWindow) {
  lookfixture f;
  FEgfxinit();
  struct point {
    int32_t x, y;
    uint32_t argb;  // 0: strip 2 of the first background
  };
  struct arrows {
    int32_t flags;
    bool back, forward;
  };
  for (const arrows a : {arrows{0, false, false}, arrows{1, true, false}, arrows{2, false, true}, arrows{3, true, true}}) {
    SCOPED_TRACE(a.flags);
    FEloadscreen("EXBASE.FSH", nullptr, a.flags);
    const window *w = FEcompositionwindow;
    EXPECT_EQ(pixel16(w, 300, 0), to565(bgstripcolour(0, 0)));
    EXPECT_EQ(pixel16(w, 300, 159), to565(bgstripcolour(0, 0)));
    EXPECT_EQ(pixel16(w, 300, 160), to565(bgstripcolour(0, 1)));
    EXPECT_EQ(pixel16(w, 300, 319), to565(bgstripcolour(0, 1)));
    EXPECT_EQ(pixel16(w, 300, 320), to565(bgstripcolour(0, 2)));
    EXPECT_EQ(pixel16(w, 300, 479), to565(bgstripcolour(0, 2)));
    const uint32_t strip = to565(bgstripcolour(0, 2));
    const uint32_t back = to565(bgcornercolour(0)), forward = to565(bgcornercolour(1));
    const point points[] = {{0, 389, a.back ? back : strip},       {138, 479, a.back ? back : strip},
                            {0, 388, strip},                       {139, 389, strip},
                            {501, 389, a.forward ? forward : strip}, {639, 479, a.forward ? forward : strip},
                            {500, 389, strip},                     {501, 388, strip}};
    for (const point &p : points) EXPECT_EQ(pixel16(w, p.x, p.y), p.argb) << p.x << ", " << p.y;
  }
  // Another screen's strips replace the first one's.
  FEloadscreen("MODE.FSH", nullptr, 0);
  EXPECT_EQ(pixel16(FEcompositionwindow, 0, 0), to565(bgstripcolour(1, 0)));
  EXPECT_EQ(pixel16(FEcompositionwindow, 0, 400), to565(bgstripcolour(1, 2)));
  EXPECT_EQ(countblocks("MODE.FSH"), 0);  // the background file is freed once drawn
}

TEST(FrontEndLook, LoadHookRunsOnceAfterTheBackground) {
  lookfixture f;
  FEgfxinit();
  static int32_t calls;
  static uint32_t seen;
  calls = 0;
  FEloadhook([] {
    calls++;
    seen = pixel16(FEcompositionwindow, 10, 10);
  });
  FEloadscreen("EXBASE.FSH", nullptr, 0);
  FEloadscreen("MODE.FSH", nullptr, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, to565(bgstripcolour(0, 0)));
}

TEST(FrontEndLook, GameKindTitleByKind) {
  struct kind {
    int32_t mode;
    bool league;
    std::string text;  // empty: no title
  };
  const kind kinds[] = {{0, false, "Exhibition"}, {1, false, ""},          {2, false, "Shoot out"},
                        {3, false, "Drill"},      {4, true, "My League"},  {5, true, "My League"},
                        {7, true, "My League"},   {4, false, ""},          {6, true, ""},
                        {8, true, ""}};
  for (const kind &k : kinds) {
    SCOPED_TRACE(k.mode);
    lookfixture f;
    if (k.league) f.withleague("My League");
    config.currentmode = k.mode;
    FEgfxinit();
    FEloadscreen("EXBASE.FSH", "Title", 0);
    int32_t x = FEmodetitlex, n = 0;
    for (unsigned char c : k.text) {
      if (c == ' ') {
        x += 10;
        continue;
      }
      ASSERT_LT(n, FElook.modeglyphcount);
      const FEglyph &g = FElook.modeglyphs[static_cast<size_t>(n++)];
      EXPECT_EQ(g.shape, glyph(FElook.modefont, FEglyphindex(c)));
      EXPECT_EQ(g.x, x);
      EXPECT_EQ(g.y, 0);
      EXPECT_EQ(g.opacity, 255);
      x += shapewidth(g.shape) + 2;
    }
    EXPECT_EQ(FElook.modeglyphcount, n);
    EXPECT_EQ(FElook.ornaments, FEtitles | FElogo);
  }
}

TEST(FrontEndLook, NoScreenTitleMeansNoTitles) {
  lookfixture f;
  FEgfxinit();
  FEloadscreen("EXBASE.FSH", "Title", 0);
  ASSERT_GT(FElook.titleglyphcount, 0);
  FEloadscreen("EXBASE.FSH", nullptr, 0);
  EXPECT_EQ(FElook.modeglyphcount, 0);
  EXPECT_EQ(FElook.titleglyphcount, 0);
  EXPECT_EQ(FElook.ornaments, FElogo);
}

TEST(FrontEndLook, ScreenTitleLaysOutOverlappingAndSlidesIn) {
  lookfixture f;
  FEgfxinit();
  // Two words, and a character outside the glyph table (glyph 0).
  const char *title = "Ab c\x01z";
  FEloadscreen("EXBASE.FSH", title, 0);
  struct want {
    int32_t glyph, x;
  };
  std::vector<want> wants;
  int32_t x = FEscreentitlex;
  for (const char *p = title; *p != 0; p++) {
    if (*p == ' ') {
      x += 10;
      continue;
    }
    const int32_t g = FEglyphindex(static_cast<unsigned char>(*p));
    wants.push_back({g, x});
    x += bgglyphwidth(g) - 9;
  }
  const int32_t steps = x / 6;
  ASSERT_EQ(FElook.titleglyphcount, static_cast<int32_t>(wants.size()));
  EXPECT_EQ(FElook.titlesteps, steps);
  EXPECT_EQ(FElook.titlestep, 0);
  EXPECT_EQ(wants[3].glyph, 0);
  for (size_t i = 0; i < wants.size(); i++) {
    const FEglyph &g = FElook.titleglyphs[i];
    EXPECT_EQ(g.shape, glyph(FElook.titlefont, wants[i].glyph)) << i;
    EXPECT_EQ(g.finalx, wants[i].x) << i;
    EXPECT_EQ(g.y, 20 - bgglyphoffset(wants[i].glyph)) << i;
    EXPECT_EQ(g.x, wants[i].x - steps * 6) << i;
    EXPECT_EQ(g.opacity, 0);
  }
  for (int32_t k = 1; k <= steps + 3; k++) {
    tilesclear();
    FEanimate();
    const int32_t s = k < steps ? k : steps;
    EXPECT_EQ(FElook.titlestep, s);
    EXPECT_EQ(FElook.titleglyphs[0].x, wants[0].x - (steps - s) * 6);
    EXPECT_EQ(FElook.titleglyphs[0].opacity, s * 255 / steps);
    // The title band is redrawn while the title moves, and only then.
    EXPECT_EQ(tilespending() != 0, k <= steps) << k;
  }
  EXPECT_EQ(FElook.titleglyphs.back().x, 0);  // unused entries stay clear
  EXPECT_EQ(FElook.titleglyphs[4].x, wants[4].x);
  EXPECT_EQ(FElook.titleglyphs[4].opacity, 255);
}

TEST(FrontEndLook, ATitleEndingLeftOfItsStartShowsAtOnce) {
  // Glyphs of 2 pixels advance 2 - 9: twelve of them end the title at -49.
  bgvivsizes narrow;
  narrow.glyphwidth = 2;
  narrow.glyphwidthspread = 1;
  lookfixture f(bgvivplan(narrow).background("EXBASE.FSH"));
  FEgfxinit();
  FEloadscreen("EXBASE.FSH", "TTTTTTTTTTTT", 0);
  EXPECT_EQ(FElook.titlesteps, 0);
  EXPECT_EQ(FElook.titleglyphs[0].x, FEscreentitlex);
  EXPECT_EQ(FElook.titleglyphs[0].opacity, 255);
  FEanimate();
  EXPECT_EQ(FElook.titleglyphs[0].x, FEscreentitlex);
}

TEST(FrontEndLook, LongTitlesAreCut) {
  lookfixture f;
  config.currentmode = 4;
  const std::string name(45, 'L');
  f.withleague(name.c_str());
  FEgfxinit();
  const std::string title(60, 'T');
  FEloadscreen("EXBASE.FSH", title.c_str(), 0);
  EXPECT_EQ(FElook.modeglyphcount, FEmodeglyphmax);
  EXPECT_EQ(FElook.titleglyphcount, FEtitleglyphmax);
  const int32_t w = bgglyphwidth(FEglyphindex('T'));
  EXPECT_EQ(FElook.titleglyphs[49].finalx, FEscreentitlex + 49 * (w - 9));
  EXPECT_EQ(FElook.titlesteps, (FEscreentitlex + 50 * (w - 9)) / 6);
}

TEST(FrontEndLook, CornerLogoChangesNeverToItself) {
  lookfixture f;
  FEgfxinit();
  FEloadscreen("EXBASE.FSH", nullptr, 0);
  FEcornerlogo &l = FElook.logo;
  ASSERT_NE(l.current, nullptr);
  EXPECT_EQ(l.previous, nullptr);
  EXPECT_EQ(l.counter, 255);
  EXPECT_EQ(l.nextchange, 5000 + 1000);
  std::array<int32_t, 4> shown{};
  for (int32_t change = 0; change < 60; change++) {
    SCOPED_TRACE(change);
    const int32_t due = l.nextchange;
    timerticks.store(due);  // not yet passed
    void *before = l.current;
    FEanimate();
    EXPECT_EQ(l.current, before);
    timerticks.store(due + 1);
    FEanimate();
    EXPECT_EQ(l.previous, before);
    EXPECT_NE(l.current, before);
    EXPECT_EQ(l.counter, 1);
    EXPECT_GE(l.nextchange, due + 1 + 1000);
    EXPECT_LT(l.nextchange, due + 1 + 1400);
    for (int32_t i = 0; i < 4; i++)
      if (l.current == getshape(FElook.logos, i)) shown[static_cast<size_t>(i)]++;
    for (int32_t k = 2; k < 255; k++) FEanimate();
    EXPECT_EQ(l.counter, 254);
    EXPECT_EQ(l.previous, before);
    FEanimate();
    EXPECT_EQ(l.counter, 255);
    EXPECT_EQ(l.previous, nullptr);
  }
  for (int32_t n : shown) EXPECT_GT(n, 0);
}

TEST(FrontEndLook, TheCornerLogoChangesAcrossTheTickCountersWrap) {
  // The next change is due ticks after now modulo 2^32: set up just before
  // the counter wraps, due just after it, it changes once it has passed.
  struct row {
    const char *what;
    int32_t start;  // the tick count at the screen's set-up
  };
  const row rows[] = {
      {"set up 10 before the wrap", INT32_MAX - 10},
      {"set up 1,000 before the wrap", INT32_MAX - 1000},
      {"set up at the wrap", INT32_MAX},
      {"set up just after the wrap", INT32_MIN},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    lookfixture f;
    FEgfxinit();
    timerticks.store(r.start);
    FEloadscreen("EXBASE.FSH", nullptr, 0);
    FEcornerlogo &l = FElook.logo;
    const int32_t due = static_cast<int32_t>(static_cast<uint32_t>(r.start) + 1000u);
    EXPECT_EQ(l.nextchange, due);
    for (int32_t k = 0; k < 3; k++) {
      void *before = l.current;
      timerticks.store(static_cast<int32_t>(static_cast<uint32_t>(l.nextchange) - 500u));
      FEanimate();
      EXPECT_EQ(l.current, before) << "before the change, round " << k;
      const int32_t at = static_cast<int32_t>(static_cast<uint32_t>(l.nextchange) + 1u);
      timerticks.store(at);
      FEanimate();
      EXPECT_NE(l.current, before) << "round " << k;
      // The next change lies 1,000 to 1,399 ticks on, across the wrap too.
      uint32_t ahead = static_cast<uint32_t>(l.nextchange) - static_cast<uint32_t>(at);
      EXPECT_GE(ahead, 1000u);
      EXPECT_LT(ahead, 1400u);
    }
  }
}

TEST(FrontEndLook, PaintDrawsTheBackgroundTitlesAndLogo) {
  lookfixture f;
  FEgfxinit();
  FEloadscreen("EXBASE.FSH", "Ab", 2);
  for (int32_t k = 0; k < 100; k++) FEanimate();
  window *screen = createwindowadr(640, 480, 16, defaultmemtype);
  fillwindowpixels(screen, 0x1234);
  setcurrentwindow(screen);
  fullclip();
  FEpaint();
  const uint32_t strip = to565(bgstripcolour(0, 0));
  // The background (the forward corner included) comes from the composition window.
  EXPECT_EQ(pixel16(screen, 300, 100), strip);
  EXPECT_EQ(pixel16(screen, 600, 450), to565(bgcornercolour(1)));
  // The game-kind title with alpha, the screen title at full opacity once slid in.
  const FEglyph &m = FElook.modeglyphs[0];
  EXPECT_EQ(pixel16(screen, m.x, m.y), to565(bgglyphcolour(0, FEglyphindex('E'))));
  const FEglyph &t = FElook.titleglyphs[0];
  EXPECT_NE(pixel16(screen, t.x + 1, t.y + 1), strip);
  // The logo, right-aligned at 635 and centred in the top band, 10 pixels up.
  void *logo = FElook.logo.current;
  const int32_t lx = 635 - shapewidth(logo), ly = (90 - shapeheight(logo)) / 2 - 10;
  EXPECT_NE(pixel16(screen, lx, ly), strip);
  EXPECT_NE(pixel16(screen, 634, ly + shapeheight(logo) - 1), strip);
  EXPECT_EQ(pixel16(screen, lx - 1, ly), strip);
  EXPECT_EQ(pixel16(screen, 635, ly), strip);
  EXPECT_EQ(pixel16(screen, lx, ly + shapeheight(logo)), strip);
  // With every ornament off only the background is painted.
  FEornaments(0);
  fillwindowpixels(screen, 0x1234);
  FEpaint();
  EXPECT_EQ(pixel16(screen, lx, ly), strip);
  EXPECT_EQ(pixel16(screen, m.x, m.y), strip);
  clearcurrentwindow();
  removewindow(screen);
}

TEST(FrontEndLook, ShortArtFilesDrawWhatTheyHold) {
  // A background of one strip, and a logo file of a single logo.
  bgvivplan plan;
  plan.background("SHORT.FSH", 1).omit("CRNRLOGO.FSH");
  fshfile logos;
  fshshape logo;
  logo.tag = "LG00";
  logo.type = 0x7D;
  logo.width = 8;
  logo.height = 8;
  logo.pixels.assign(8 * 8 * 4, 0xFF);
  logos.shapes.push_back(logo);
  plan.files.push_back({"CRNRLOGO.FSH", buildfsh(logos)});
  lookfixture f(plan);
  FEgfxinit();
  FEloadscreen("SHORT.FSH", "Title", 3);
  EXPECT_EQ(pixel16(FEcompositionwindow, 320, 100), to565(bgstripcolour(0, 0)));
  EXPECT_EQ(pixel16(FEcompositionwindow, 320, 200), 0u);
  EXPECT_EQ(FElook.logo.current, getshape(FElook.logos, 0));
  timerticks.store(100000);
  FEanimate();  // no other logo to change to
  EXPECT_EQ(FElook.logo.current, getshape(FElook.logos, 0));
  EXPECT_EQ(FElook.logo.previous, nullptr);
}

TEST(FrontEndLook, LogosSharingOnePictureStillChange) {
  // Two directory entries of one picture: the change goes by place, not picture.
  bgvivplan plan;
  plan.background("EXBASE.FSH").omit("CRNRLOGO.FSH");
  fshfile logos;
  fshshape logo;
  logo.type = 0x7D;
  logo.width = 4;
  logo.height = 4;
  logo.pixels.assign(4 * 4 * 4, 0xFF);
  logos.shapes = {logo, logo};
  std::vector<uint8_t> file = buildfsh(logos);
  // Point the second entry at the first one's picture.
  memcpy(file.data() + 16 + 8 + 4, file.data() + 16 + 4, 4);
  plan.files.push_back({"CRNRLOGO.FSH", file});
  lookfixture f(plan);
  FEgfxinit();
  FEloadscreen("EXBASE.FSH", nullptr, 0);
  ASSERT_EQ(getshape(FElook.logos, 0), getshape(FElook.logos, 1));
  for (int32_t change = 0; change < 5; change++) {
    const int32_t index = FElook.logoindex;
    timerticks.store(FElook.logo.nextchange + 1);
    FEanimate();
    EXPECT_NE(FElook.logoindex, index);
    EXPECT_EQ(FElook.logo.counter, 1);
  }
}

TEST(FrontEndLook, AMissingFileIsTheFileLayersFatalError) {
  lookfixture f(bgvivplan().omit("MODEFONT.FSH"));
  const fatalerror e = expectfatal([] { FEgfxinit(); });
  EXPECT_NE(e.message.find("MODEFONT.FSH"), std::string::npos) << e.message;
  FEgfxexit();
}

TEST(FrontEndLook, SparklesRiseThroughTheirArea) {
  lookfixture f;
  FEgfxinit();
  FEloadscreen("EXBASE.FSH", nullptr, 0);
  FEsparklearea(100, 200, 50, 80);
  EXPECT_EQ(FElook.ornaments & FEsparkles, FEsparkles);
  for (int32_t k = 0; k < 40; k++) {
    FEanimate();
    for (const FEsparkle &s : FElook.sparkles) {
      ASSERT_NE(s.shape, nullptr);
      EXPECT_GE(s.x, 100);
      EXPECT_LT(s.x, 150);
      EXPECT_LE(s.y, 280);
      EXPECT_GE(s.speed, 18);
      EXPECT_LT(s.speed, 22);
    }
  }
}

// ---- the cross-fade ------------------------------------------------------------------

namespace {

// The blend of one component pair as the fade defines it.
uint32_t blendcomponent(uint32_t n, uint32_t o, int32_t b) {
  if (b == 16) return (n >> 1) + (o >> 1);
  return (static_cast<uint32_t>(b) * n + static_cast<uint32_t>(32 - b) * o) / 32;
}

uint16_t referenceblend(uint16_t n, uint16_t o, int32_t b, bool fifteen) {
  const int32_t rs = fifteen ? 10 : 11, gbits = fifteen ? 5 : 6;
  const uint32_t gm = (1u << gbits) - 1;
  const uint32_t r = blendcomponent((n >> rs) & 31, (o >> rs) & 31, b);
  const uint32_t g = blendcomponent((n >> 5) & gm, (o >> 5) & gm, b);
  const uint32_t bl = blendcomponent(n & 31, o & 31, b);
  return static_cast<uint16_t>(r << rs | g << 5 | bl);
}

}  // namespace

TEST(FrontEndFade, PixelBlendsMatchThePerComponentFormula) {
  std::vector<uint16_t> n(67), o(67);
  uint32_t seed = 12345;
  for (size_t i = 0; i < n.size(); i++) {
    seed = seed * 1103515245u + 12345u;
    n[i] = static_cast<uint16_t>(seed >> 8);
    seed = seed * 1103515245u + 12345u;
    o[i] = static_cast<uint16_t>(seed >> 8);
  }
  n[0] = 0xFFFF, o[0] = 0;
  n[1] = 0, o[1] = 0xFFFF;
  n[2] = 0xFFFF, o[2] = 0xFFFF;
  for (bool fifteen : {false, true}) {
    // On 5-5-5 pixels the unused top bit is set in about half of them: a
    // blend leaves it clear.
    for (int32_t b : {0, 1, 2, 7, 15, 16, 17, 30, 31, 32}) {
      SCOPED_TRACE(testing::Message() << (fifteen ? "5-5-5" : "5-6-5") << " b " << b);
      std::vector<uint16_t> out(n.size(), 0xAAAA), plain(n.size(), 0x5555);
      // Odd counts and offsets reach the single-pixel tails.
      FEfadepixels(out.data() + 1, n.data() + 1, o.data() + 1, static_cast<int32_t>(n.size()) - 1, b, fifteen);
      FEfadepixels(out.data(), n.data(), o.data(), 1, b, fifteen);
      FEfadepixelsscalar(plain.data(), n.data(), o.data(), static_cast<int32_t>(n.size()), b, fifteen);
      for (size_t i = 0; i < n.size(); i++) {
        const uint16_t want = b == 0 ? o[i] : b == 32 ? n[i] : referenceblend(n[i], o[i], b, fifteen);
        ASSERT_EQ(out[i], want) << i;
        ASSERT_EQ(plain[i], want) << i;
      }
    }
  }
}

// Every level over every pixel value of the new picture, each against two old
// pictures (a scramble of all values and the complement), at both layouts,
// with the three buffers at different distances from a 32-byte boundary so
// that the wide path's loads and stores start unaligned and a run ends in a
// short tail.
TEST(FrontEndFade, EveryLevelMatchesTheFormulaForEveryPixelValue) {
  constexpr int32_t count = 65536 + 13;
  std::vector<uint16_t> n(count + 16), scrambled(count + 16), complement(count + 16), out(count + 16);
  for (int32_t i = 0; i < count + 16; i++) {
    n[i] = static_cast<uint16_t>(i);
    scrambled[i] = static_cast<uint16_t>(i * 40503u + 12345u);
    complement[i] = static_cast<uint16_t>(~i);
  }
  struct offsets {
    int32_t out, n, o;
  };
  const offsets placings[] = {{0, 0, 0}, {3, 1, 6}, {8, 0, 4}, {1, 15, 9}};
  for (bool fifteen : {false, true}) {
    for (const std::vector<uint16_t> *o : {&scrambled, &complement}) {
      for (int32_t b = 0; b <= 32; b++) {
        const offsets &at = placings[b % 4];
        FEfadepixels(out.data() + at.out, n.data() + at.n, o->data() + at.o, count, b, fifteen);
        for (int32_t i = 0; i < count; i++) {
          const uint16_t pn = n[at.n + i], po = (*o)[at.o + i];
          const uint16_t want = b == 0 ? po : b == 32 ? pn : referenceblend(pn, po, b, fifteen);
          ASSERT_EQ(out[at.out + i], want) << (fifteen ? "5-5-5" : "5-6-5") << " b " << b << " pixel " << i;
        }
      }
    }
  }
}

// A step over windows whose rows follow each other goes as one run; a new
// picture wider than the display has rows that do not, and each row then
// takes its own pixels: at every level and depth each display pixel is the
// blend of the pixels at its place.
TEST(FrontEndFade, AStepBlendsEveryRowFromItsOwnPlace) {
  frontfixture front(0, 0, 16);
  for (int32_t bpp : {16, 15}) {
    window *display = createwindowadr(40, 6, bpp, defaultmemtype);
    window *wide = createwindowadr(57, 7, bpp, defaultmemtype);
    window *old = createwindowadr(40, 6, bpp, defaultmemtype);
    auto at = [](window *w, int32_t x, int32_t y) {
      return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(w->base) + w->rows[y] + w->columns[x]);
    };
    for (int32_t y = 0; y < 7; y++)
      for (int32_t x = 0; x < 57; x++) {
        *at(wide, x, y) = static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 9);
        if (x < 40 && y < 6) *at(old, x, y) = static_cast<uint16_t>((x * 40503u + y * 2654435761u) >> 11);
      }
    for (int32_t b : {3, 16, 29}) {
      for (const window *n : {wide, old}) {
        fillwindowpixels(display, 0x1234);
        FEfadestep(*display, *n, *old, b);
        for (int32_t y = 0; y < 6; y++)
          for (int32_t x = 0; x < 40; x++)
            ASSERT_EQ(pixel16(display, x, y),
                      referenceblend(*at(const_cast<window *>(n), x, y), *at(old, x, y), b, bpp == 15))
                << bpp << " bpp, b " << b << ", " << x << "," << y;
      }
    }
    for (window *w : {display, wide, old}) removewindow(w);
  }
}

namespace {

// A display of memory, two full-screen pictures and a clock that moves one
// millisecond each time it is read, sampling the display's first pixel.
struct fadefixture {
  lookfixture look;
  window *display = nullptr, *newpicture = nullptr, *oldpicture = nullptr;
  struct sample {
    uint32_t ms;
    uint16_t pixel;
  };
  static std::vector<sample> samples;
  static window *watched;
  int32_t keptrest = apprest, kepteverinactive = appeverinactive;

  explicit fadefixture(int32_t bpp, uint16_t from, uint16_t to) {
    display = createwindowadr(64, 8, bpp, defaultmemtype);
    newpicture = createwindowadr(64, 8, bpp, defaultmemtype);
    oldpicture = createwindowadr(64, 8, bpp, defaultmemtype);
    fillwindowpixels(display, 0x1234);
    fillwindowpixels(newpicture, to);
    fillwindowpixels(oldpicture, from);
    displaywindowrecord = *display;
    samples.clear();
    watched = display;
    clockstephook.store([] {
      samples.push_back({plat::millis(), static_cast<uint16_t>(pixel16(watched, 5, 3))});
      plat::advanceclock(1);
    });
  }
  ~fadefixture() {
    clockstephook.store(nullptr);
    displayrecord.modexdisplay = 0;
    appinactive.store(0);
    apprest = keptrest;
    appeverinactive = kepteverinactive;
    clearcurrentwindow();
    for (window *w : {display, newpicture, oldpicture}) removewindow(w);
  }
};
std::vector<fadefixture::sample> fadefixture::samples;
window *fadefixture::watched = nullptr;

}  // namespace

TEST(FrontEndFade, ThirtyThreeStepsOneEveryDurationOver32) {
  struct depth {
    int32_t bpp;
    uint16_t from, to;
  };
  // Blue falling while red rises: every level differs from the one before.
  for (const depth d : {depth{16, 0x001F, 0xF800}, depth{15, 0x001F, 0x7C00}}) {
    SCOPED_TRACE(d.bpp);
    fadefixture f(d.bpp, d.from, d.to);
    const int32_t before = fefadecalls;
    const uint32_t start = plat::millis();
    FEfade(f.newpicture, f.oldpicture, 700);
    EXPECT_EQ(fefadecalls, before + 1);
    // The levels as they appeared, with the time each was first seen.
    std::vector<fadefixture::sample> levels;
    for (const auto &s : fadefixture::samples)
      if (s.pixel != 0x1234 && (levels.empty() || levels.back().pixel != s.pixel)) levels.push_back(s);
    levels.push_back({plat::millis(), static_cast<uint16_t>(pixel16(f.display, 5, 3))});
    ASSERT_EQ(levels.size(), 33u);
    for (int32_t b = 0; b <= 32; b++) {
      SCOPED_TRACE(b);
      const uint16_t want = b == 0 ? d.from : b == 32 ? d.to : referenceblend(d.to, d.from, b, d.bpp == 15);
      EXPECT_EQ(levels[static_cast<size_t>(b)].pixel, want);
      // Level b is written once the clock is b x 21 ms past the start.
      if (b > 0 && b < 32) {
        EXPECT_GE(levels[static_cast<size_t>(b)].ms - start, static_cast<uint32_t>(21 * b));
        EXPECT_LE(levels[static_cast<size_t>(b)].ms - start, static_cast<uint32_t>(21 * b + 4));
      }
    }
    EXPECT_EQ(pixel16(f.display, 63, 7), d.to);
  }
}

// A caller that holds the display as its current window (which keeps the
// display surface locked) does not hold it while the fade runs the system
// tasks between its steps: the sound library's tasks among them may not run
// on a locked surface.  It has it back afterwards.
TEST(FrontEndFade, TheSystemTasksBetweenStepsRunWithTheDisplayLetGo) {
  fadefixture f(16, 0x001F, 0xF800);
  // Clock reads past the first (the fade's start, before its first wait)
  // made while the display is the current window.
  static int32_t held = 0, waits = 0;
  held = waits = 0;
  clockstephook.store([] {
    waits++;
    if (waits > 1 && currentwindow.base != nullptr && currentwindow.base == fadefixture::watched->base) held++;
    plat::advanceclock(1);
  });
  setcurrentwindow(&displaywindowrecord);
  ASSERT_EQ(currentwindow.base, f.display->base);
  FEfade(f.newpicture, f.oldpicture, 700);
  EXPECT_GT(waits, 100);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(currentwindow.base, f.display->base);
  EXPECT_EQ(pixel16(f.display, 63, 7), 0xF800);
}

TEST(FrontEndFade, DisplaysThatCannotFadeGetTheNewPictureAtOnce) {
  struct caseof {
    const char *name;
    bool modex, inactivehardware, nodisplay;
    uint32_t want;  // the display's pixel afterwards
  };
  const caseof cases[] = {
      {"Mode X display, pictures in memory", true, false, false, 0x1234},
      {"hardware, program inactive", false, true, false, 0x1234},
      {"no display", false, false, true, 0x1234},
  };
  for (const caseof &c : cases) {
    SCOPED_TRACE(c.name);
    fadefixture f(16, 0x0000, 0xFFFF);
    if (c.modex) displayrecord.modexdisplay = 1;
    if (c.inactivehardware) {
      config.hardwareacceleration = 1;
      appinactive.store(1);
    }
    if (c.nodisplay) displaywindowrecord.id = 0;
    const uint32_t start = plat::millis();
    FEfade(f.newpicture, f.oldpicture, 700);
    EXPECT_LT(plat::millis() - start, 10u);  // no waiting
    EXPECT_EQ(pixel16(f.display, 5, 3), c.want);
  }
}
