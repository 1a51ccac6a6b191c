// The overlay panel types: the type table and its motions, the panels'
// values (colours, clock, period and club texts, widths) and golden frames of
// the clock panel, the score bar, the line-up and the intermission card on
// both software paths.
#include "present/ovlpanels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backbuffer.h"
#include "data/config.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "convshp.h"
#include "createw.h"
#include "dtexture.h"
#include "fakedriverhost.h"
#include "fshwriter.h"
#include "filefixture.h"
#include "frontend/dispman.h"
#include "frontend/fonts.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "gamedatawriter.h"
#include "installtree.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/glide.h"
#include "overlayart.h"
#include "prim3d.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/services.h"
#include "builtinboard.h"
#include "presentdriver.h"
#include "presentsvc.h"
#include "present/texgroup.h"
#include "randnum.h"
#include "row.h"
#include "shape.h"
#include "teamartwriter.h"
#include "textwriter.h"
#include "golden.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "present/overlay.h"
#include "present/ovldraw.h"
#include "timer.h"
#include "voodoo.h"

namespace {

void puttext(int32_t side, int32_t offset, int32_t size, const std::string &text) {
  uint8_t *p = &gamedata[size_t(teamblock(side) + team_texts + offset)];
  memset(p, 0, size_t(size));
  memcpy(p, text.data(), std::min<size_t>(text.size(), size_t(size - 1)));
}

void putroster(int32_t side, int32_t slot, const std::string &first, const std::string &last) {
  uint8_t *p = &gamedata[size_t(teamblock(side) + team_rosters + rosterentrysize * slot)];
  memset(p + 8, 0, 32);
  memcpy(p + 8, first.data(), std::min<size_t>(first.size(), 15));
  memcpy(p + 24, last.data(), std::min<size_t>(last.size(), 15));
}

// A match in its second period: home 3, away 1, 12:34 left.
void matchdata() {
  gamedataplan plan;
  plan.hometeam = 4;
  plan.awayteam = 9;
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), block.size());
  const char *names[2][5] = {{"HOME TITLE", "HOM", "HOME CLUB", "HOME ARENA", "HOME CITY"},
                             {"AWAY TITLE", "AWY", "AWAY CLUB", "AWAY ARENA", "AWAY CITY"}};
  static constexpr int32_t offsets[5] = {0, 28, 35, 56, 90}, sizes[5] = {28, 7, 21, 34, 20};
  for (int32_t side = 0; side < 2; side++) {
    for (int32_t n = 0; n < 5; n++) puttext(side, offsets[n], sizes[n], names[side][n]);
    for (int32_t slot = 0; slot < 20; slot++)
      putroster(side, slot, "P" + std::to_string(slot), (side == 0 ? "HOMER" : "AWAYS") + std::to_string(slot));
  }
  mstate = matchstate{};
  mstate.period = 1;
  mstate.periodsplayed = 1;
  mstate.secondsleft = 12 * 60 + 34;
  mstate.periodseconds = 1200;
  teams = {};
  teams[0].goals = 3;
  teams[1].goals = 1;
  teams[0].onice = teams[1].onice = 6;
}

struct OverlayPanelTypes : ::testing::Test {
  std::unique_ptr<panelbench> bench;
  void open(int32_t sixteen) {
    bench = std::make_unique<panelbench>(640, 480, sixteen);
    matchdata();
    config.clock = 1;
    timerticks.store(1000);
    installoverlayart();
    dmansettranslucent(246, 0x8000, 0, 0, 255);
    overlayinit();
  }
  void TearDown() override {
    overlaystop();
    overlayfree();
    bench.reset();
  }
  // Posts a request and draws frames until its panel stands still.
  void show(int32_t code) {
    overlaypost(code);
    timerticks.store(timerticks.load() + 1);
    overlayupdate();
    // A panel in motion draws into the view: the view is painted anew
    // before each frame, as the match scene draws it.
    bench->frame(0);
    for (int32_t i = 0; i < 20; i++) {
      bench->paintview();
      bench->frame(20);
    }
  }
};

}  // namespace

TEST(OverlayTypes, TableRowsAndMotions) {
  const auto &t = overlaypaneldefaults();
  struct row {
    int32_t type, x, y, w, h;
    char motion;
  };
  const std::vector<row> rows = {
      {0, 496, 0, 144, 69, 'G'},   {1, 10, 10, 144, 69, 'A'},   {2, 400, 10, 212, 48, 'P'},
      {3, 50, 10, 200, 150, 'P'},  {4, 420, 10, 210, 48, 'Q'},  {5, 10, 10, 210, 48, 'R'},
      {6, 440, 110, 200, 28, 'U'}, {7, 10, 110, 200, 28, 'V'},  {8, 320, 10, 156, 48, 'T'},
      {9, 10, 10, 156, 48, 'S'},   {10, 20, 370, 470, 94, 'J'}, {11, 10, 90, 230, 28, 'B'},
      {12, 10, 90, 230, 28, 'C'},  {13, 10, 90, 230, 28, 'F'},  {14, 10, 90, 230, 28, 'I'},
      {15, 10, 90, 240, 28, 'E'},  {16, 10, 90, 230, 28, 'D'},  {17, 10, 90, 230, 28, '-'},
      {18, 0, 150, 200, 50, '-'},  {19, 10, 360, 540, 112, 'K'}, {20, 10, 90, 130, 28, '-'},
      {21, 20, 240, 600, 220, 'U'}, {22, 20, 360, 440, 112, 'M'}, {23, 70, 60, 500, 306, 'W'},
      {24, 70, 40, 480, 390, 'X'}, {25, 5, 20, 232, 48, 'O'},   {26, 335, 20, 232, 48, 'N'},
      {27, 10, 360, 540, 112, 'I'}, {28, 150, 200, 340, 50, 'H'}, {29, 10, 380, 220, 112, '-'},
      {30, 10, 360, 536, 112, 'L'},
  };
  ASSERT_EQ(rows.size(), size_t(overlaypanelcount));
  for (const row &r : rows) {
    const overlaypanelrow &p = t[size_t(r.type)];
    EXPECT_EQ(p.x, r.x) << r.type;
    EXPECT_EQ(p.y, r.y) << r.type;
    EXPECT_EQ(p.w, r.w) << r.type;
    EXPECT_EQ(p.h, r.h) << r.type;
    if (r.motion == '-') {
      EXPECT_EQ(p.transition, nullptr) << r.type;
    } else {
      EXPECT_EQ(p.transition, &overlaymotions[size_t(r.motion - 'A')]) << r.type;
    }
    EXPECT_NE(p.draw, nullptr);
  }
  // The records as bytes: floats, the byte, floats, the exponent, the
  // opacity, the length and a zero centre (57 bytes).
  auto bytes = [](std::vector<float> f, uint8_t b, std::vector<float> g, int32_t n, float r, int32_t len) {
    std::vector<uint8_t> out(57, 0);
    size_t at = 0;
    for (float v : f) memcpy(&out[at], &v, 4), at += 4;
    out[at++] = b;
    for (float v : g) memcpy(&out[at], &v, 4), at += 4;
    memcpy(&out[at], &n, 4);
    memcpy(&out[at + 4], &r, 4);
    memcpy(&out[at + 8], &len, 4);
    return out;
  };
  struct record {
    char id;
    std::vector<uint8_t> expected;
  };
  const std::vector<record> records = {
      {'A', bytes({0, 0, 0, 0, 0, 0}, 0, {1, 1, 1}, 25, 0.1f, 100)},
      {'C', bytes({-165, 0, 0, 0, 0, 0}, 1, {1, 0, -1}, 25, 1.0f, 30)},
      {'F', bytes({0, 0, 0, 0, 264, 0}, 1, {-1, 0, -1}, 25, 0.1f, 100)},
      {'I', bytes({335, 1505, 7720, -120, 256, -8}, 1, {1, 1, -1}, 25, 0.2f, 70)},
      {'J', bytes({-1575, -620, 3020, -232, 144, 0}, 1, {1, 1, -1}, 25, 0.3f, 120)},
      {'M', bytes({-1380, 525, 3540, -248, -112, 0}, 1, {0.4f, -1, -1}, 25, 1.0f, 100)},
      {'O', bytes({255, 0, 0, 256, 0, 0}, 1, {0, 1, -1}, 25, 0.8f, 70)},
      {'V', bytes({-625, 0, 0, 0, 0, 0}, 0, {1, 1, 1}, 25, 0.1f, 70)},
      {'W', bytes({-315, 105, -520, -80, -208, 88}, 1, {0.4f, 0, -1}, 25, 1.0f, 120)},
      {'X', bytes({1145, 820, 2100, 328, 88, -544}, 1, {-0.4f, 0.4f, -0.8f}, 20, 1.0f, 120)},
  };
  for (const record &r : records) {
    std::vector<uint8_t> actual(57);
    memcpy(actual.data(), &overlaymotions[size_t(r.id - 'A')], 57);
    EXPECT_EQ(actual, r.expected) << r.id;
  }
  // Letters sharing a row hold the same record.
  for (const char *pair : {"AG", "DE", "KL", "QR", "ST"})
    EXPECT_EQ(memcmp(&overlaymotions[size_t(pair[0] - 'A')], &overlaymotions[size_t(pair[1] - 'A')], 57), 0) << pair;
  // The summary's motion is writable through the working table.
  overlaypaneltype[24].transition = nullptr;
  overlaysummarymotion.duration = 1;
  overlayresettypes();
  EXPECT_EQ(overlaypaneltype[24].transition, &overlaysummarymotion);
  EXPECT_EQ(int32_t{overlaysummarymotion.duration}, 120);
}

TEST(OverlayContents, ColoursOfEnergyAndStamina) {
  const std::vector<std::pair<int32_t, uint32_t>> energy = {
      {0, 0xFFCA0C07u},  {13, 0xFFCA0C07u}, {14, 0xFFFF4F02u}, {27, 0xFFFF4F02u},
      {28, 0xFFFFE502u}, {41, 0xFFFFE502u}, {42, 0xFF01A905u}, {56, 0xFF01A905u}};
  for (const auto &[e, c] : energy) EXPECT_EQ(overlayenergycolour(e), c) << e;
  const std::vector<std::pair<int32_t, uint32_t>> stamina = {
      {0, 0xFFCA0C07u},  {9, 0xFFCA0C07u},  {10, 0xFFFF4F02u}, {19, 0xFFFF4F02u},
      {20, 0xFFFFE502u}, {29, 0xFFFFE502u}, {30, 0xFF01A905u}, {100, 0xFF01A905u}};
  for (const auto &[s, c] : stamina) EXPECT_EQ(overlaystaminacolour(s), c) << s;
}

TEST(OverlayContents, ClockPeriodAndClubTexts) {
  matchdata();
  EXPECT_STREQ(overlayclocktext(), "12:34");
  mstate.secondsleft = 42;
  mstate.subticks = 0;
  EXPECT_STREQ(overlayclocktext(), "42.0");
  // International rules count up and keep minutes and seconds.
  gdput32(gd_options, 1u << 16);
  EXPECT_STRNE(overlayclocktext(), "42.0");
  EXPECT_NE(strchr(overlayclocktext(), ':'), nullptr);
  EXPECT_STREQ(formatclock(125), "2:05");
  EXPECT_STREQ(formatclock(0), "0:00");
  const std::vector<std::pair<int32_t, int32_t>> periods = {{0, 135}, {1, 136}, {2, 137}, {3, 138}, {4, 138}};
  for (const auto &[p, text] : periods) EXPECT_EQ(overlayperiodtext(p), text) << p;
  // The club names: a team of the match by its abbreviation, "ZQ" for 49
  // and 50, "TEAM" outside 0..30.
  EXPECT_STREQ(overlayclubname(4), "HOM");
  EXPECT_STREQ(overlayclubname(9), "AWY");
  EXPECT_STREQ(overlayclubname(49), "ZQ");
  EXPECT_STREQ(overlayclubname(50), "ZQ");
  EXPECT_STREQ(overlayclubname(31), "TEAM");
  EXPECT_STREQ(overlayclubname(51), "TEAM");
  EXPECT_STREQ(overlayteamtext(1, 2), "AWAY CLUB");
  EXPECT_STREQ(overlayteamtext(0, 4), "HOME CITY");
  // The power-play panel shows the side with more players.
  teams[0].onice = 5;
  teams[1].onice = 6;
  EXPECT_EQ(overlaypowerplayside(), 1);
  teams[0].onice = 6;
  teams[1].onice = 4;
  EXPECT_EQ(overlaypowerplayside(), 0);
}

TEST_F(OverlayPanelTypes, StatisticsWidthGrowsWithItsHeader) {
  open(0);
  overlaystat.columns = 1;
  EXPECT_EQ(overlaystatwidth(), 300);
  overlaystat.columns = 3;
  EXPECT_EQ(overlaystatwidth(), 360);
  overlaystat.columns = 1;
  // The big font's cells are 9 + 1 wide: 29 characters are 290 pixels.
  std::string header(29, 'W');
  snprintf(overlaystat.header, sizeof overlaystat.header, "%s", header.c_str());
  GRsetfont(overlayart.big);
  const int32_t w = GRtextwidth(overlaystat.header);
  ASSERT_GT(w, 284);
  EXPECT_EQ(overlaystatwidth(), w + 16);
  // Goalie slots load the photo and answer their variant.
  EXPECT_EQ(overlaystatpanel(0, 5), 0);
  EXPECT_EQ(overlaystatpanel(1, 5), 1);
  EXPECT_EQ(overlaystatpanel(0, 18), 100);
  EXPECT_EQ(overlaystatpanel(0, 19), 101);
  EXPECT_EQ(overlaystatpanel(1, 18), 102);
  EXPECT_EQ(overlaystatpanel(1, 19), 103);
  EXPECT_EQ(overlayart.photo[1], nullptr);  // no photo file: no photo
}

TEST_F(OverlayPanelTypes, WidthsOfTextPanels) {
  open(0);
  GRsetfont(overlayart.small);
  EXPECT_EQ(overlaypanelwidth(11, 11), GRtextwidth("ICING") + 16);
  EXPECT_EQ(overlaypanelwidth(14, 14), GRtextwidth("OFFSIDE PASS") + 16);
  EXPECT_EQ(overlaypanelwidth(17, 17), 230);
  EXPECT_EQ(overlaypanelwidth(6, 0), GRtextwidth("HOME GOALIE BACK") + 16);
  EXPECT_EQ(overlaypanelwidth(22, 0), std::max(332, GRtextwidth("AWAY CLUB AT HOME CLUB") + 16) + 100);
}

TEST_F(OverlayPanelTypes, FaceoffHeaderCarriesTheCentresLetter) {
  open(0);
  teams[0].positionactor[1] = 1;
  teams[1].positionactor[1] = 7;
  actors[1].rosterslot = 2;
  actors[1].position = 1;
  actors[7].rosterslot = 4;
  overlaypost(68);
  timerticks.store(timerticks.load() + 1);
  overlayupdate();
  EXPECT_STREQ(overlaystat.title, "HOME CLUB");
  EXPECT_EQ(std::string(overlaystat.header).substr(0, 12), "P2 HOMER2 - ");
  const char letter = overlaystat.header[12];
  EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << letter;
  EXPECT_STREQ(overlaystat.cells[0].data(), "VS P4 AWAYS4");
}

namespace {

struct golden {
  const char *name;
  int32_t code;
};
const golden goldens[] = {{"clock", 0}, {"scorebar", 11}, {"lineup", 28}, {"intermission", 42}};

}  // namespace

TEST_F(OverlayPanelTypes, GoldenFramesOnEightBits) {
  open(0);
  for (const golden &g : goldens) {
    SCOPED_TRACE(g.name);
    overlaycloseall();
    for (int32_t i = 0; i < 10; i++) bench->frame(20);
    show(g.code);
    const std::string name = std::string("overlay-") + g.name + "-8";
    writewindowpng("golden-out/" + name + ".png", bench->screen());
    EXPECT_TRUE(matchesgolden(name.c_str(), bench->screen(), 0x100));
  }
}

TEST_F(OverlayPanelTypes, GoldenFramesOnSixteenBits) {
  open(1);
  for (const golden &g : goldens) {
    SCOPED_TRACE(g.name);
    overlaycloseall();
    for (int32_t i = 0; i < 10; i++) bench->frame(20);
    show(g.code);
    const std::string name = std::string("overlay-") + g.name + "-16";
    writewindowpng("golden-out/" + name + ".png", bench->screen());
    EXPECT_TRUE(matchesgolden(name.c_str(), bench->screen(), 0x10000));
  }
}

TEST(OverlayArt, TeamArtComesFromTheOverlayArchives) {
  drawingmemory(8 << 20);
  installtree tree;
  tree.archive("UGI", "OVERLAYS.VIV", {{"LOGO04.FSH", buildoverlaylogo(4)}, {"TBAR04.FSH", buildteambar(4)}});
  tree.archive("UGI", "PICFRAME.VIV", {{"Pfram_04.fsh", buildoverlayframe(4)}});
  tree.archive("UGI", "UGI.VIV", {{"COMMON.FSH", buildoverlayshapes()}});
  tree.file("UGI", "GAMETEXT.ENG", buildtexts(overlaytexts()));
  matchdata();  // home team 4, away team 9
  overlayloadteamart(0);
  EXPECT_NE(overlayart.biglogo[0], nullptr);
  EXPECT_NE(overlayart.smalllogo[0], nullptr);
  EXPECT_NE(overlayart.bars[0][3], nullptr);
  EXPECT_NE(overlayart.frame[0], nullptr);
  // The away team has no files: nothing, quietly.
  EXPECT_EQ(overlayart.biglogo[1], nullptr);
  EXPECT_EQ(overlayart.frame[1], nullptr);
  // The stripes take their colours from the logo file's own palette.
  EXPECT_EQ(teamcolour(0), overlayteamcolour(4));
  EXPECT_EQ(stripebars[stripehome1].count, 4);
  EXPECT_EQ(stripebars[stripehome1].segments[2].slot, 4);  // index 254: the grey
  EXPECT_EQ(teamcolour(1), 0xFFFFFFFFu);
  overlayload();
  EXPECT_NE(overlayart.makersmall, nullptr);
  EXPECT_NE(overlayart.board99, nullptr);
  EXPECT_EQ(stripebars[stripeneutral].count, 3);
  EXPECT_STREQ(overlaytext(127), "%s AT %s");
  overlayfree();
  EXPECT_EQ(overlayart.biglogo[0], nullptr);
  EXPECT_EQ(overlayart.shapes, nullptr);
}

TEST_F(OverlayPanelTypes, LoadingAgainOrWithoutTheInGameTextsLosesNothing) {
  open(0);
  installtree tree;
  tree.archive("UGI", "UGI.VIV", {{"COMMON.FSH", buildoverlayshapes()}});
  // No in-game text file and no panel fonts installed: the fonts loaded
  // before are let go, and the panels print the fallback text.
  overlayload();
  EXPECT_NE(overlayart.board99, nullptr);
  EXPECT_EQ(overlayart.small, nullptr);
  EXPECT_EQ(overlayart.digitshigh, nullptr);
  EXPECT_STREQ(overlaytext(127), textfallback);
  const int32_t blocks = blocksinuse(0) + blocksinuse(1);
  overlayart.small = GRloadfont(memoryblock(buildoverlayfont(0), "overlay font"));
  ASSERT_NE(overlayart.small, nullptr);
  overlayload();
  EXPECT_EQ(overlayart.small, nullptr);
  EXPECT_EQ(blocksinuse(0) + blocksinuse(1), blocks);
  // Installed later, the texts come with the next load.
  tree.file("UGI", "GAMETEXT.ENG", buildtexts(overlaytexts()));
  overlayload();
  EXPECT_STREQ(overlaytext(127), "%s AT %s");
  overlayfree();
  EXPECT_EQ(overlayart.shapes, nullptr);
  EXPECT_EQ(textcount(0), 0);
}

TEST(OverlayArt, OnSoftwareTheRampsAndTheArtsPalettesJoinTheSceneRegion) {
  drawingmemory(8 << 20);
  if (rowtables.words == nullptr) initrow();
  // The settling builds the display's inverse table: it goes with the test.
  drawingstate guard;
  installtree tree;
  matchdata();  // home team 4, away team 9
  installoverlayfiles(tree, 4, 9);
  paletteinit(0, 0);
  const int32_t region = paletteaddregion("render", 0, 231);
  overlayloadteamart(region);
  std::vector<std::string> names;
  for (const palhist *h = palettes.regions[size_t(region)].histograms; h != nullptr; h = h->next)
    names.emplace_back(h->name.data(), strnlen(h->name.data(), h->name.size()));
  // Linked at the head: the latest first.
  EXPECT_EQ(names, (std::vector<std::string>{"OVERLAY", "LOGO", "LOGO", "FFC", "FFC", "FFC", "FFC"}));
  palettesettle(region);
  const palregion &r = palettes.regions[size_t(region)];
  auto colourof = [&](const void *shape) {
    const uint8_t index = shapepixels(shape)[size_t(3 * shaperowbytes(shape) + 3)];
    return r.colours[index] & 0xFFFFFFu;
  };
  auto has = [&](uint32_t rgb) {
    for (int32_t i = r.first; i < r.first + r.count; i++)
      if ((r.colours[size_t(i)] & 0xFFFFFFu) == rgb) return true;
    return false;
  };
  // Every step of the four ramps is a colour of the region.
  for (uint32_t k = 0; k < 256; k += 16) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(has(0xFF0000u | k << 8 | k));
    EXPECT_TRUE(has(0xFFFF00u | k));
    EXPECT_TRUE(has(k << 16));
    EXPECT_TRUE(has(k << 16 | k << 8));
  }
  // The logos and the overlay shapes now hold the region's indexes of their
  // own colours.
  EXPECT_EQ(colourof(overlayart.biglogo[0]), overlayteamcolour(4) & 0xFFFFFFu);
  EXPECT_EQ(colourof(overlayart.biglogo[1]), overlayteamcolour(9) & 0xFFFFFFu);
  EXPECT_EQ(colourof(overlayart.board99), 0xE0C020u);
  overlayfree();
  resetpalettes();
}

namespace {

int32_t rampsbuilt = 0;
void countramp(const uint32_t *ramp) {
  rampsbuilt++;
  fontlibrarycolourcalls.ramp8(ramp);
}

}  // namespace

TEST_F(OverlayPanelTypes, OnSoftwareThePanelFontsComeWithTheirTextColoursTables) {
  open(0);
  installtree tree;
  installoverlayfiles(tree, 4, 9);
  overlayload();
  for (GRFONT *font : {overlayart.small, overlayart.big, overlayart.digitslow, overlayart.digitshigh}) {
    ASSERT_NE(font, nullptr);
    const fontslot *slot = nullptr;
    for (int32_t i = 0; i < fontslotcount(); i++)
      if (fontslots()[i].id == font->slot) slot = &fontslots()[i];
    ASSERT_NE(slot, nullptr);
    std::vector<uint32_t> colours;
    for (int32_t i = 0; i < slot->used; i++) colours.push_back(slot->cache[i].colour);
    EXPECT_EQ(colours, std::vector<uint32_t>(overlayfontcolours.begin(), overlayfontcolours.end()));
  }
  // Drawing the panels in those colours builds no table.
  rampsbuilt = 0;
  fontcolourcalls.ramp8 = countramp;
  show(0);
  show(11);
  fontcolourcalls = fontlibrarycolourcalls;
  EXPECT_EQ(rampsbuilt, 0);
}

namespace {

// The 3D path over the fake driver, the texture groups reset, the overlays'
// files installed and loaded.
struct OverlayLevels : ::testing::Test {
  const void *kept = nullptr;
  std::unique_ptr<fakedriverhold> fake;
  std::unique_ptr<installtree> tree;
  void SetUp() override {
    drawingmemory(8 << 20);
    if (rowtables.words == nullptr) initrow();
    kept = renderabout;
    fake = std::make_unique<fakedriverhold>();
    ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
    resetfrontend3d();
    renderabout = MORVEL_about();
    texgroupsinit(1, 0);
    matchdata();
    tree = std::make_unique<installtree>();
    installoverlayfiles(*tree, 4, 9);
    overlayloadteamart(0);
    overlayload();
    ASSERT_GE(overlayart.group, 0);
  }
  void TearDown() override {
    overlayfree();
    texgroupsfree();
    freecursorback();
    renderabout = kept;
    resetfrontend3d();
    tree.reset();
    endfakedrivertest();
    fake.reset();
  }
  // The page of a level (0-based) and a texel of it.
  static const texgroup &page(int32_t level) {
    int32_t s = overlayart.group;
    for (int32_t i = 0; i < level && texgroups.slots[size_t(s)].nextpage != 0; i++) s = texgroups.slots[size_t(s)].nextpage;
    return texgroups.slots[size_t(s)];
  }
  static uint16_t texel(int32_t level, int32_t x, int32_t y) {
    const texgroup &g = page(level);
    if (g.pagetexture == nullptr || g.pagetexture->texels == nullptr) return 0xDEAD;
    uint16_t t;
    memcpy(&t, g.pagetexture->texels + 2 * (size_t(y) * size_t(g.pagewidth) + size_t(x)), 2);
    return t;
  }
  // A picture's texel inside its frame, at its place on the sheet.
  static uint16_t inside(const void *shape) {
    const int32_t x = shapeposx(shape) & 0xFF, y = shapeposy(shape) & 0xFF;
    return texel(shapepage(shape) - 1, x + 3, y + 3);
  }
};

// An opaque colour as a drawn texel of a 1-5-5-5 page.
uint16_t drawn1555(uint32_t argb) {
  return uint16_t(0x8000 | ((argb >> 19) & 31) << 10 | ((argb >> 11) & 31) << 5 | ((argb >> 3) & 31));
}

}  // namespace

TEST_F(OverlayLevels, EverySetHasItsLevelInEightFixedPages) {
  const texgroup &g = texgroups.slots[size_t(overlayart.group)];
  EXPECT_EQ(std::string(g.name.data(), 8), std::string("Overlays"));
  ASSERT_EQ(g.format, texformat1555);
  EXPECT_EQ(g.pagecount, overlaylevelcount);
  for (int32_t level = 0; level < overlaylevelcount; level++) {
    SCOPED_TRACE(level);
    EXPECT_EQ(page(level).pagewidth, 256);
    EXPECT_EQ(page(level).pagexbase, level * 256);
  }
  // Each picture on its set's level, inside the page it was drawn into.
  struct at {
    const void *shape;
    int32_t level;
    uint32_t colour;
  };
  const at pictures[] = {
      {overlayart.board99, 0, 0xFFE0C020u},
      {overlayart.makersmall, 0, 0xFF2040C0u},
      {trylocateshape(overlayart.pointer, "crsr"), 0, 0xFFFFFFFFu},
      {overlayart.biglogo[0], 3, overlayteamcolour(4)},
      {overlayart.biglogo[1], 4, overlayteamcolour(9)},
      {overlayart.frame[0], 6, 0},
      {trylocateshape(overlayart.makers, "ZQLG"), 7, 0xFF2040C0u},
  };
  for (const at &p : pictures) {
    ASSERT_NE(p.shape, nullptr);
    EXPECT_EQ(shapepage(p.shape), p.level + 1);
    if (p.colour != 0) {
      EXPECT_EQ(inside(p.shape), drawn1555(p.colour)) << "level " << p.level;
    }
  }
  // The installed fonts have 1-bit glyphs, which the hardware fonts cannot
  // take: they are let go, so the panels print nothing rather than fail.
  EXPECT_EQ(overlayart.small, nullptr);
  EXPECT_EQ(overlayart.digitshigh, nullptr);
  // The pointer is "crsr" of the group.
  EXPECT_EQ(matchcursor.shape, trylocateshape(overlayart.pointer, "crsr"));
  EXPECT_EQ(matchcursor.group, overlayart.group);
  overlaysetcursor(1);
  EXPECT_EQ(matchcursor.shape, trylocateshape(overlayart.pointer, "targ"));
}

TEST_F(OverlayLevels, BorrowedLevelsComeBackWithTheirOwnSets) {
  const uint16_t logo = inside(overlayart.biglogo[0]);
  const uint16_t frame = inside(overlayart.frame[0]);
  // The intermission card: the team bars take levels 3 and 5.
  overlayloadbars();
  EXPECT_EQ(shapepage(overlayart.bars[0][0]), 4);
  EXPECT_EQ(shapepage(overlayart.bars[1][0]), 6);
  EXPECT_EQ(inside(overlayart.bars[0][0]), inside(overlayart.bars[1][0]));
  EXPECT_NE(inside(overlayart.biglogo[0]), logo);
  // Level 4, not borrowed, keeps the away logos.
  EXPECT_EQ(inside(overlayart.biglogo[1]), drawn1555(overlayteamcolour(9)));
  overlayreupload(3, 6);
  EXPECT_EQ(inside(overlayart.biglogo[0]), logo);
  EXPECT_EQ(shapepage(overlayart.biglogo[0]), 4);
  // A goalie's statistics: the photo into level 5, his team's frame into 6;
  // going back puts the home frame in 6 and keeps the photo in 5.
  EXPECT_EQ(overlaystatpanel(1, 18), 102);
  ASSERT_NE(overlayart.photo[1], nullptr);
  EXPECT_EQ(shapepage(overlayart.photo[1]), 6);
  EXPECT_EQ(shapepage(overlayart.frame[1]), 7);
  const uint16_t photo = inside(overlayart.photo[1]);
  EXPECT_EQ(photo, drawn1555(0xFFB08060u));
  overlayreupload(1, 7);
  EXPECT_EQ(inside(overlayart.photo[1]), photo);
  EXPECT_EQ(inside(overlayart.frame[0]), frame);
  EXPECT_EQ(inside(overlayart.biglogo[0]), logo);
  // The software paths have no levels: nothing moves.
  renderabout = nullptr;
  overlayuploadshapes(2, overlayart.shapes);
  EXPECT_EQ(shapepage(overlayart.board99), 1);
  renderabout = MORVEL_about();
}

TEST_F(OverlayLevels, AnUploadTakesTheLevelsWholeAndAReuploadClearsThem) {
  // A set of two pages (a picture at x 300 beside one at 10) put at level 1
  // covers levels 1 and 2; the overlay shapes of level 0 stay.
  fshfile f;
  for (int16_t x : {int16_t(10), int16_t(300)}) {
    fshshape s;
    s.tag = x < 256 ? "lft" : "rgt";
    s.type = 0x7B;
    s.width = s.height = 8;
    s.positionx = x;
    s.pixels.assign(size_t(fshrowbytes(0x7B, 8)) * 8, 7);
    f.shapes.push_back(s);
  }
  void *set = memoryblock(buildfsh(f), "viewer shapes");
  const uint16_t board = inside(overlayart.board99);
  overlayuploadshapes(1, set);
  EXPECT_EQ(shapepage(getshape(set, 0)), 2);
  EXPECT_EQ(shapepage(getshape(set, 1)), 3);
  EXPECT_EQ(texel(1, 10, 0) & 0x8000, 0x8000);
  EXPECT_EQ(texel(2, 300 - 256, 0) & 0x8000, 0x8000);
  EXPECT_EQ(inside(overlayart.board99), board);
  // Levels 1 and 2 belong to no set: the re-upload leaves them as they are,
  // and level 0 is drawn anew the same.
  overlayreupload(0, 7);
  EXPECT_EQ(inside(overlayart.board99), board);
  EXPECT_EQ(inside(trylocateshape(overlayart.pointer, "targ")), drawn1555(0xFFFF0000u));
  purgememadr(set);
}


namespace {

// The board started in 640 x 480 with two buffers and depth, bound as the
// live driver (driver slot 1, the built-in Voodoo Graphics driver), a match
// scene loaded on it, and everything put back afterwards.
struct boardoverlays {
  builtinboard board;
};

// The back buffer's picture as a 16-bit window (removed by the caller).
window *backbuffer() {
  window *picture = createwindowadr(640, 480, 16, defaultmemtype);
  if (picture == nullptr) return nullptr;
  copybackbuffer(picture);
  return picture;
}

uint16_t backat(int32_t x, int32_t y) {
  return plat::glide::buffer(1)[size_t(y) * size_t(plat::glide::screenwidth()) + size_t(x)];
}

// An opaque colour through a 1-5-5-5 texture onto the 5-6-5 screen (green's
// fifth bit repeated below it).
uint16_t through1555(uint32_t argb) {
  const uint32_t g5 = (argb >> 11) & 31;
  return uint16_t(((argb >> 19) & 31) << 11 | ((g5 << 1) | (g5 >> 4)) << 5 | ((argb >> 3) & 31));
}

}  // namespace

// The arena's texture groups are loaded too: their pages are smaller than
// the overlays', and the scene leaves one of them selected when the panels
// draw, so the first picture of a frame shows whether its texture
// coordinates were taken on the overlays' pages.
TEST(OverlayBoardFrames, ClockScoreBarLineupAndIntermissionThroughTheBuiltInDriver) {
  boardoverlays board;
  presentdriver r;
  // The drawing memory is new: art an earlier test left loaded is forgotten.
  overlayart = overlayartrec{};
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
  r.setup.arena = 3;
  r.open();
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  finishscenetextures();
  r.camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.5f);
  {
    installtree tree;
    matchdata();
    installoverlayfiles(tree, 4, 9, 4);
    overlayloadteamart(0);
    overlayload();
  }
  ASSERT_GE(overlayart.group, 0);
  ASSERT_NE(overlayart.small, nullptr);
  config.clock = 1;
  timerticks.store(1000);
  // The panels' glint on this board draws the library's random numbers.
  seedrandomnum(1);
  overlayinit();
  std::filesystem::create_directories("golden-out");
  // Where each panel shows a picture of the "Overlays" group: a pixel inside
  // it in the picture's colour (types at rest, design units = pixels).
  struct probe {
    const char *name;
    int32_t code;
    int32_t x, y;
    uint32_t colour;
  };
  const probe probes[] = {
      {"clock", 0, 10 + 4 + 5, 10 + 4 + 5, 0xFF2040C0u},                    // the maker's small logo
      {"scorebar", 11, 20 + 20 + 10, 370 + 34 + 10, overlayteamcolour(4)},  // the home big logo
      {"lineup", 28, 20 + 10, 240 + 10, overlayteamcolour(4)},              // the home big logo
      {"intermission", 42, 0, 0, 0},
  };
  for (const probe &p : probes) {
    SCOPED_TRACE(p.name);
    overlaycloseall();
    overlaypost(p.code);
    timerticks.store(timerticks.load() + 1);
    overlayupdate();
    for (int32_t i = 0; i < 12; i++) {
      timerticks.store(timerticks.load() + 20);
      drawmatchscene(timerticks.load());
    }
    window *picture = backbuffer();
    ASSERT_NE(picture, nullptr);
    const std::string name = std::string("overlay-") + p.name + "-3d";
    writewindowpng("golden-out/" + name + ".png", picture);
    EXPECT_TRUE(matchesgolden(name.c_str(), picture, 0x10000));
    removewindow(picture);
    if (p.colour != 0) {
      EXPECT_EQ(backat(p.x, p.y), through1555(p.colour));
    }
  }
  overlaystop();
  overlayfree();
  // The 4-bit panel fonts made the text state's draw buffer: it goes too.
  removetextdraw();
}
