// The arena's light: the goal light's five seconds, dimming on both paths,
// the 3D path's vertex light by height, the light level's reset of the
// colour, the ice wear's reflection alphas, the software colour tables and
// the layer hooks' rules; a 16-bit picture of the arena with its tables.
#include "present/arenalight.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "arenalightwriter.h"
#include "data/config.h"
#include "display.h"
#include "driverenvhold.h"
#include "fakedriverhost.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "listfixture.h"
#include "mem.h"
#include "morveldll.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/glows.h"
#include "present/ice.h"
#include "present/nets.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "presentspy.h"
#include "primlist.h"
#include "timer.h"

namespace {

// The light module, the goal light words and the dim state as at start.
struct lightreset {
  lightreset() { reset(); }
  ~lightreset() { reset(); }
  static void reset() {
    resetarenalight();
    arenastate.goallight = {0, 0, 0, 0};
    arenalighting = arenalightstate{1.0f, 0, 0};
  }
};

// The match scene on the 3D path through the fake driver.
struct fake3dscene {
  fakedriverhold fake;
  driverenvhold env;
  lightreset light;
  presentdriver *r = nullptr;
  explicit fake3dscene(int32_t arenanumber = 0) {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    r = new presentdriver;
    std::snprintf(r->setup.drivername.data(), r->setup.drivername.size(), "%s", "fake");
    r->setup.arena = arenanumber;
    r->open();
  }
  ~fake3dscene() { delete r; }
  int32_t draws() {
    int32_t n = 0;
    for (const std::string &c : fake.log())
      if (c.rfind("draw", 0) == 0) n++;
    return n;
  }
};

// The colour of a face range part's first hardware-list vertex.
uint32_t partvertexcolour(oriinstance *in, const char *name) {
  if (in == nullptr || in->primlist == nullptr) return 0xDEADBEEF;
  const int32_t part = oriinstlocatepart(in, name);
  int32_t count = 0, first = 0;
  if (part < 0) return 0xDEADBEEF;
  origetpartrange(in->model, part, &count, &first);
  if (count <= 0 || first < 0 || first >= in->primlist->facecount) return 0xDEADBEEF;
  const listface &f = in->primlist->faces[first];
  return in->primlist->vertices[f.indices[0]].colour;
}

}  // namespace

TEST(ArenaGoalLight, BurnsFiveSecondsAndRestartsOnASecondGoal) {
  lightreset reset;
  struct row {
    const char *what;
    int32_t start;
    std::vector<std::pair<int32_t, int32_t>> goals;  // (time offset, end)
    std::vector<std::pair<int32_t, int32_t>> frames;  // (time offset, state after)
  };
  const row rows[] = {
      {"through t + 600, off at t + 601", 1000, {{0, 1}}, {{1, 1}, {600, 1}, {601, 0}, {700, 0}}},
      {"the signed difference across the wrap", INT32_MAX - 100, {{0, 0}}, {{300, 1}, {600, 1}, {601, 0}}},
      {"a second goal restarts it", 5000, {{0, 1}, {300, 0}}, {{600, 1}, {900, 1}, {901, 0}}},
      {"ends other than 0 and 1 light nothing", 100, {{0, 2}, {0, -1}}, {{1, 0}}},
  };
  for (const row &c : rows) {
    lightreset::reset();
    auto at = [&](int32_t offset) { return int32_t(uint32_t(c.start) + uint32_t(offset)); };
    for (const auto &[t, end] : c.goals) {
      arenagoallight(end, at(t));
      if (end == 0 || end == 1) {
        EXPECT_EQ(arenastate.goallight[0], gl_red) << c.what;
        EXPECT_EQ(arenastate.goallight[1], end) << c.what;
        EXPECT_EQ(arenastate.goallight[2], at(t)) << c.what;
      }
    }
    for (const auto &[t, state] : c.frames) {
      arenaframe(at(t));
      EXPECT_EQ(arenastate.goallight[0], state) << c.what << " at +" << t;
      EXPECT_EQ(arenastate.goallight[3], 0) << c.what;
    }
  }
  // The two operations nothing calls: green from now, and off.
  arenagoallight(1, 10);
  arenagoalgreen(50);
  EXPECT_EQ(arenastate.goallight, (std::array<int32_t, 4>{gl_green, 1, 50, 0}));
  arenagoaloff();
  EXPECT_EQ(arenastate.goallight[0], gl_off);
}

TEST(ArenaDimming, PaletteFadeInSoftwareLevelOnTheThreeDPathAndRepeatsDoNothing) {
  // Software: a fade of every region to three quarters over 100 ticks, and back.
  {
    presentdriver r;
    lightreset reset;
    r.open();
    timerticks.store(2000);
    arenadimlights(1);
    EXPECT_EQ(arenalighting.dim, 1);
    EXPECT_EQ(palettes.fadetarget, 0xC000);
    EXPECT_EQ(palettes.faderemaining, 100);
    EXPECT_EQ(palettes.fadestart, 2000);
    EXPECT_EQ(arenalighting.level, 1.0f);
    // A repeat does not restart the running fade.
    timerticks.store(2050);
    arenadimlights(1);
    EXPECT_EQ(palettes.fadestart, 2000);
    arenadimlights(0);
    EXPECT_EQ(palettes.fadetarget, 0x10000);
    EXPECT_EQ(palettes.fadestart, 2050);
    // The engine's call: dimmed, then the level.
    arenalights(1, 0.75f);
    EXPECT_EQ(arenalighting.dim, 1);
    EXPECT_EQ(arenalighting.level, 0.75f);
  }
  // Without a scene the engine's call changes nothing.
  {
    lightreset reset;
    arenalights(1, 0.75f);
    EXPECT_EQ(arenalighting.dim, 0);
    EXPECT_EQ(arenalighting.level, 1.0f);
  }
  // 3D: the level 0.75 dimmed, 1.0 undimmed; no palette fade.
  {
    fake3dscene s;
    palettes.faderunning = 0;
    arenadimlights(1);
    EXPECT_EQ(arenalighting.level, 0.75f);
    EXPECT_EQ(palettes.faderunning, 0);
    arenalightlevel(0.6f);
    arenadimlights(1);
    EXPECT_EQ(arenalighting.level, 0.6f);
    arenadimlights(0);
    EXPECT_EQ(arenalighting.level, 1.0f);
    // The drop's call: undimmed, then the single-precision 0.95.
    arenalights(1, 0.75f);
    arenalights(0, 0.95f);
    EXPECT_EQ(arenalighting.dim, 0);
    EXPECT_EQ(arenalighting.level, 0.95f);
  }
}

using ArenaVertexLight = listfixture;

TEST_F(ArenaVertexLight, GreysByHeightAndSelfLitMaterialsKeepTheirColour) {
  // Quads at heights 0, 400, 800 and 1600, the last in a self-lit material.
  oriwmodel w;
  w.materials.push_back({"plain", "", 0, 0x808080, 0});
  w.materials.push_back({"lamp", "", mw_flag, 0x12C0E0, 0});
  for (float y : {0.0f, 400.0f, 800.0f, 1600.0f, 1600.0f}) {
    const int32_t p = int32_t(w.points.size());
    w.points.push_back({0, y, 0});
    w.points.push_back({10, y, 0});
    w.points.push_back({10, y, 10});
    w.points.push_back({0, y, 10});
    w.faces.push_back(listwface({p, p + 1, p + 2, p + 3}, w.faces.size() == 4 ? 1 : 0));
  }
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  ASSERT_NE(in, nullptr);
  oriresetmaterials(in);
  auto grey = [&](int32_t face) {
    const listface &f = in->primlist->faces[face];
    return in->primlist->vertices[f.indices[0]].colour;
  };
  struct row {
    float level;
    int32_t offset;
    std::array<uint32_t, 4> greys;  // at 0, 400, 800, 1600
  };
  const row rows[] = {
      {1.0f, 0, {255, 255, 255, 255}},
      {0.75f, 0, {191, 127, 63, 63}},
      {0.5f, 0, {127, 76, 25, 25}},
      // The upper stands' offset: 2020 above the ground is already the top.
      {0.75f, 2020, {63, 63, 63, 63}},
  };
  for (const row &c : rows) {
    arenavertexcolours(in, c.level, c.offset);
    for (int32_t i = 0; i < 4; i++)
      EXPECT_EQ(grey(i), 0xFF000000u | c.greys[size_t(i)] * 0x10101u) << c.level << " " << c.offset << " face " << i;
    EXPECT_EQ(grey(4), 0xFF12C0E0u) << c.level;
  }
  // The helpers: the smooth step between the heights, the channels cut.
  EXPECT_EQ(lightfade(0.0f, 800.0f, 400.0f, 1.0f, 0.0f), 0.5f);
  EXPECT_EQ(lightfade(0.0f, 800.0f, -5.0f, 0.3f, 0.9f), 0.3f);
  EXPECT_EQ(lightfade(0.0f, 800.0f, 900.0f, 0.3f, 0.9f), 0.9f);
  EXPECT_EQ(scalecolour(0x7F204080u, 0.5f), 0x7F102040u);
  arenavertexcolours(nullptr, 1.0f, 0);
  orideleteinstance(in);
}

TEST(ArenaLightLevel, OnlyAFullLevelResetsTheColourAndReappliesTheWear) {
  presentdriver r;
  lightreset reset;
  r.open();
  struct row {
    float level;
    bool resets;
  };
  // 0x3F733333, the single-precision 0.95, lies just below the threshold.
  float nearly = 0.0f;
  const uint32_t bits = 0x3F733333u;
  std::memcpy(&nearly, &bits, sizeof nearly);
  EXPECT_EQ(nearly, 0.95f);
  for (const row &c : {row{nearly, false}, row{0.75f, false}, row{1.0f, true}}) {
    arenalight.colour = {0.5f, 0.6f, 0.7f};
    arenalight.wear = 32768;
    ice.wear = 0;
    arenalighting.reflectalpha = 64;
    arenalightlevel(c.level);
    EXPECT_EQ(arenalighting.level, c.level);
    if (c.resets) {
      EXPECT_EQ(arenalight.colour, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
      EXPECT_EQ(ice.wear, 32768);
      EXPECT_EQ(arenalighting.reflectalpha, 24);
    } else {
      EXPECT_EQ(arenalight.colour, (std::array<float, 3>{0.5f, 0.6f, 0.7f})) << c.level;
      EXPECT_EQ(ice.wear, 0) << c.level;
      EXPECT_EQ(arenalighting.reflectalpha, 64) << c.level;
    }
  }
}

TEST(ArenaIceWear, ReflectionAlphasOnTheBoardsNetsAndLights) {
  fake3dscene s;
  ASSERT_NE(arena.boards[1], nullptr);
  ASSERT_NE(arena.lights, nullptr);
  struct row {
    int32_t level, alpha, lights;
  };
  const row rows[] = {{0, 64, 32}, {32768, 24, 12}, {52019, 1, 0}, {52020, 0, 0}, {65536, 0, 0}};
  for (const row &c : rows) {
    seticewear(c.level, 0);
    EXPECT_EQ(arenalight.wear, c.level);
    EXPECT_EQ(ice.wear, c.level);
    EXPECT_EQ(arenalighting.reflectalpha, c.alpha) << c.level;
    const uint32_t colour = uint32_t(c.alpha) << 24 | 0xFFFFFFu;
    EXPECT_EQ(partvertexcolour(arena.boards[0], "reflect"), colour) << c.level;
    EXPECT_EQ(partvertexcolour(arena.boards[1], "reflect"), colour) << c.level;
    EXPECT_EQ(nets.reflectalpha, c.alpha) << c.level;
    EXPECT_EQ(partvertexcolour(arena.lights, "lights"), uint32_t(c.lights) << 24 | 0xFFFFFFu) << c.level;
  }
  // The light colour goes into C.
  arenalight.colour = {1.0f, 0.5f, 0.0f};
  seticewear(0, 0);
  EXPECT_EQ(partvertexcolour(arena.boards[1], "reflect"), 0x40FF7F00u);
}

namespace {

// A display palette of a few known colours among far ones, and a source
// palette whose conversions land on them.
struct tablepalettes {
  std::array<uint8_t, 768> rgb{};
  std::array<uint32_t, 256> keptpalette = palette;
  std::array<uint8_t, 256> keptusable = paletteusable;
  tablepalettes() {
    for (size_t i = 0; i < 256; i++) {
      palette[i] = 0xFF0080FFu;
      paletteusable[i] = 1;
    }
    palette[10] = 0xFF1F1F1Fu;  // (31, 31, 31)
    palette[11] = 0xFFFFFFFFu;
    palette[12] = 0xFF916060u;  // (145, 96, 96)
    palette[13] = 0xFFFFC800u;  // (255, 200, 0)
    palette[14] = 0xFF102030u;
    auto set = [&](int32_t i, uint8_t r, uint8_t g, uint8_t b) {
      rgb[size_t(3 * i)] = r;
      rgb[size_t(3 * i + 1)] = g;
      rgb[size_t(3 * i + 2)] = b;
    };
    set(0, 0, 0, 0);
    set(1, 255, 255, 255);
    set(2, 255, 0, 0);
    set(3, 200, 100, 0);
    set(4, 8, 16, 24);  // doubled: the fifteenth entry
    for (int32_t i = 232; i < 240; i++) set(i, uint8_t(20 * (i - 232)), uint8_t(20 * (i - 232)), 0);
    set(239, 200, 100, 0);
    resetice();
  }
  ~tablepalettes() {
    palette = keptpalette;
    paletteusable = keptusable;
    resetice();
  }
};

}  // namespace

TEST(ArenaColourTables, GlassScaleAndShadowTablesWithAndWithoutTheInverseTable) {
  initmem(8 << 20);
  tablepalettes p;
  uint8_t *kept = inversetable;
  for (const bool inverse : {false, true}) {
    inversetable = nullptr;
    if (inverse) {
      ASSERT_EQ(makeinversetable(), 1);
    }
    std::array<uint8_t, 256> glass{}, spot{}, shadow{};
    makeglasstable(p.rgb.data(), glass.data(), 78643, 52428, 52428);
    // Black becomes (31, 31, 31), white stays, red becomes (145, 96, 96).
    EXPECT_EQ(glass[0], 10) << inverse;
    EXPECT_EQ(glass[1], 11) << inverse;
    EXPECT_EQ(glass[2], 12) << inverse;
    // The spot table clamps at 255: (200, 100, 0) looks up (255, 200, 0).
    makescaletable(0x20000, p.rgb.data(), spot.data());
    EXPECT_EQ(spot[3], 13) << inverse;
    EXPECT_EQ(spot[4], 14) << inverse;
    // The ice colours all take colour 239's; the glass converts them one by one.
    for (int32_t i = 232; i < 240; i++) EXPECT_EQ(spot[size_t(i)], 13) << i;
    EXPECT_NE(glass[232], glass[239]);
    // The shadow table converts only the ice set's colours; the darkened 239
    // (index 13) stays itself though it is in the set, and the set is kept.
    icecolourset[3] = 1;
    icecolourset[4] = 0;
    icecolourset[13] = 1;
    makeshadowtable(0x20000, p.rgb.data(), shadow.data());
    EXPECT_EQ(shadow[3], 13);
    EXPECT_EQ(shadow[4], 4);
    EXPECT_EQ(shadow[13], 13);
    EXPECT_EQ(icecolourset[13], 1);
    for (int32_t i = 232; i < 240; i++) EXPECT_EQ(shadow[size_t(i)], 13) << i;
    for (const auto *t : {&glass, &spot, &shadow})
      for (int32_t i = 240; i < 256; i++) EXPECT_EQ((*t)[size_t(i)], i) << i;
    if (inverse) freeinversetable();
  }
  inversetable = kept;
}

TEST(ArenaColourTables, TheArenaBuildsItsTablesFromTheRegionsAndTheFadeFactor) {
  for (const int32_t soft16 : {0, 1}) {
    presentdriver r;
    lightreset reset;
    r.setup.soft16 = soft16;
    r.open();
    std::array<uint8_t, 768> rgb{};
    palettegetregionclear(paletteregion("render"), rgb.data());
    palettegetregion(paletteregion("ice"), rgb.data());
    palettegetregion(paletteregion("marks"), rgb.data());
    const std::array<uint8_t, 256> keptfade = dman.shadow;
    dman.shadow.fill(7);
    makearenapalettes(0);  // no fade factor yet: the display manager's table stays
    EXPECT_EQ(dman.shadow[100], 7);
    makearenapalettes(0xC000);
    struct row {
      const std::array<uint8_t, 256> *table;
      int32_t factor;
    };
    for (const row &c : {row{&arenatabledata.backface, 39321}, row{&arenatabledata.darkglass, 58982},
                         row{&arenatabledata.spot, 0x20000}, row{&dman.shadow, 0xC000}}) {
      std::array<uint8_t, 256> expect{};
      makescaletable(c.factor, rgb.data(), expect.data());
      EXPECT_EQ(*c.table, expect) << c.factor;
    }
    std::array<uint8_t, 256> expect{};
    makeshadowtable(60293, rgb.data(), expect.data());
    EXPECT_EQ(arenatabledata.shadow, expect);
    makeglasstable(rgb.data(), expect.data(), 78643, 52428, 52428);
    EXPECT_EQ(arenatabledata.lightglass, expect);
    EXPECT_EQ(arenatables.remap[at_shadow], arenatabledata.shadow.data());
    EXPECT_EQ(arenaspottable(), arenatabledata.spot.data());
    // The 16-bit ramps.
    struct ramprow {
      const colourramp *ramp;
      uint32_t argb;
    };
    for (const ramprow &c : {ramprow{&arenatabledata.lightglassramp, 0x30FFFFFFu},
                             ramprow{&arenatabledata.darkglassramp, 0x30000000u},
                             ramprow{&arenatabledata.backfaceramp, 0x50000000u},
                             ramprow{&arenatabledata.spotramp, 0x50FFFFFFu}}) {
      if (soft16 == 0) continue;
      colourramp made{};
      makecolourramp(c.argb, made.data());
      EXPECT_EQ(*c.ramp, made) << std::hex << c.argb;
    }
    EXPECT_EQ(arenatables.ramp[at_lightglass] != nullptr, soft16 != 0);
    EXPECT_EQ(arenaspotramp() != nullptr, soft16 != 0);
    // The remap hook makes the shadow table current in software.
    remaptable.fill(0);
    arenaremap();
    EXPECT_EQ(remaptable, arenatabledata.shadow);
    dman.shadow = keptfade;
  }
}

TEST(ArenaLayers, RoofRaftersAndBannerByTheExtrasTheRoofTestAndTheArena) {
  struct row {
    int32_t arena, extras;
    bool lookup;  // the camera sees the roof
    bool roof, rafters, banner;
  };
  const row rows[] = {
      {0, 1, true, true, true, true},
      {0, 0, true, false, false, false},
      {0, 1, false, false, false, true},
      {11, 1, true, true, false, true},
      {16, 1, true, true, false, true},
      {20, 1, true, true, false, true},
  };
  for (const row &c : rows) {
    fake3dscene s(c.arena);
    EXPECT_EQ(arena.norafters, c.arena == 11 || c.arena == 16 || c.arena == 20 ? 1 : 0);
    // Under the rafters looking up toward the roof's end wall, or far
    // outside looking away.
    if (c.lookup)
      s.r->camera(0, 0.0f, 1500.0f, 3900.0f, 3.14159f, 0.5f, 0.8f);
    else
      s.r->camera(0, 0.0f, 1500.0f, -30000.0f, 3.14159f, 0.0f, 0.5f);
    drawmatchscene(100);
    arenaextras = c.extras;
    s.fake.state().clearlog();
    drawrooflayer();
    EXPECT_EQ(s.draws() > 0, c.roof) << c.arena << " " << c.extras << " " << c.lookup;
    s.fake.state().clearlog();
    drawrafters();
    EXPECT_EQ(s.draws() > 0, c.rafters) << c.arena << " " << c.extras << " " << c.lookup;
    s.fake.state().clearlog();
    drawbanner();
    EXPECT_EQ(s.draws() > 0, c.banner && c.lookup) << c.arena << " " << c.extras << " " << c.lookup;
    // The roof lamps' glows follow the same roof test (the lights are up: no
    // spotlights).
    const int32_t keptadditive = hasadditive;
    hasadditive = 1;
    hasgouraud = 1;
    s.fake.state().clearlog();
    drawarenaglows();
    EXPECT_EQ(s.draws() > 0, c.roof) << c.arena << " " << c.extras << " " << c.lookup;
    hasadditive = keptadditive;
    arenaextras = 0;
  }
}

TEST(ArenaPicture, SixteenBitsWithTheTablesTheGlassSeenFromBehindTheEnd) {
  // The ramps are made for the display's 5-6-5 pixels.
  const int32_t keptdepth = displaydepth.load();
  displaydepth.store(16);
  presentdriver r;
  lightreset reset;
  const int32_t keptice = config.icetexture;
  config.icetexture = 1;
  r.setup.soft16 = 1;
  r.setup.arena = 3;
  r.open();
  setaspect(1.0f);
  setviewangle(0.5f, 640, 480);
  // Outside the end boards, behind the glass, looking up the rink.
  r.camera(0, 0.0f, 300.0f, -4600.0f, 0.0f, -0.05f, 0.5f);
  drawmatchscene(100);
  const window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
  ASSERT_NE(w, nullptr);
  std::filesystem::create_directories("golden-out");
  writewindowpng("golden-out/arena16-behind.png", w);
  // Seen through the glass the ice is bright, not black.
  const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[300] + w->columns[320];
  const uint32_t pixel = uint32_t(p[0]) | uint32_t(p[1]) << 8;
  EXPECT_GE(pixel >> 11, 16u);
  config.icetexture = keptice;
  displaydepth.store(keptdepth);
}
