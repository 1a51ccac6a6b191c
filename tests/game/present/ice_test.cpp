// The ice surface: its model and groups by drawing path, the wear's scratch
// alpha and grey on the 3D path and its palette blends in software, the
// "Ice Texture" switch re-applying the wear once a change, the sparkle's
// colour, and the face areas that choose the pictures.
#include "present/ice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "arenafixture.h"
#include "data/config.h"
#include "driverenvhold.h"
#include "fillpoly.h"
#include "fakedriverhost.h"
#include "fakedriverscene.h"
#include "morveldll.h"
#include "oriinst.h"
#include "orimodel.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "presentdriver.h"
#include "vecmath.h"

namespace {

uint32_t slotcolour(const char *material) {
  const int32_t m = oriinstlocatematerial(ice.instance, material);
  return m >= 0 ? ice.instance->slots[m].colour : 0;
}

}  // namespace

TEST(IceSurface, ThreeDModelGroupsAndWear) {
  {
    fakedriverscene scene;
    ASSERT_TRUE(scene.loaded);
    scene.open();
    ASSERT_NE(ice.instance, nullptr);
    EXPECT_TRUE(orilocatepart(ice.model, "flatice") >= 0);
    EXPECT_EQ(std::string(texgroups.slots[size_t(ice.group)].name.data(), 3), "ice");
    EXPECT_EQ(std::string(texgroups.slots[size_t(ice.scratchgroup)].name.data(), 7), "scratch");
    // 0x14C and 0x54C: packed at once, no merge.
    EXPECT_TRUE(texgroups.slots[size_t(ice.scratchgroup)].flags & tg_pagemade);
    EXPECT_TRUE(ice.instance->status & os_clip);
    // The late set-up wore the ice to level 0.
    EXPECT_EQ(slotcolour("ICE0"), 0x41FFFFFFu);
    EXPECT_EQ(slotcolour("newice"), 0xFFDCDCDCu);
    seticetint(65535, 0);
    EXPECT_EQ(slotcolour("ICE0"), 0xA5FFFFFFu);
    EXPECT_EQ(slotcolour("newice"), 0xFFF0F0F0u);
    EXPECT_EQ(ice.wear, 65535);
    seticewear(32768, 0);
    EXPECT_EQ(slotcolour("ICE0"), uint32_t(65 + 50) << 24 | 0xFFFFFFu);
  }
}

TEST(IceSurface, EveryHardwarePartOfTheIceIsOpaqueAfterTheWearAndTheLight) {
  // The hardware list's vertex colours come without alpha from a material
  // reset or the light colour, and the board blends by the source alpha: a
  // part the wear leaves at alpha 0 (the logos and lines) draws nothing.
  {
    fakedriverscene scene;
    ASSERT_TRUE(scene.loaded);
    scene.open();
    ASSERT_NE(ice.instance, nullptr);
    const oriprimlist *l = ice.instance->primlist;
    ASSERT_NE(l, nullptr);
    auto alphas = [&](const char *name) {
      std::set<uint32_t> seen;
      int32_t count = 0, first = 0;
      const int32_t part = orilocatepart(ice.model, name);
      if (part < 0 || origetpartrange(ice.model, part, &count, &first) == 0) return seen;
      for (int32_t f = first; f < first + count && f < l->facecount; f++)
        for (int32_t j = 0; j < l->faces[f].count; j++) seen.insert(l->vertices[l->faces[f].indices[j]].colour >> 24);
      return seen;
    };
    const std::set<uint32_t> opaque = {0xFFu};
    for (int32_t step = 0; step < 2; step++) {
      SCOPED_TRACE(step == 0 ? "after the late set-up" : "after the light colour and a wear");
      EXPECT_EQ(alphas("flatice"), opaque);
      EXPECT_EQ(alphas("logos"), opaque);
      EXPECT_EQ(alphas("icepolys"), std::set<uint32_t>{0x41u + uint32_t(step) * 50u});
      seticelight(1.0f, 1.0f, 1.0f);
      seticetint(32768, 0);
    }
  }
}

TEST(IceSurface, HardwareIceFacesByTheirOutcodes) {
  {
    fakedriverscene scene;
    ASSERT_TRUE(scene.loaded);
    scene.open();
    ASSERT_NE(ice.instance, nullptr);
    oriprimlist *l = ice.instance->primlist;
    ASSERT_NE(l, nullptr);
    // Face 0 is the "newice" quad of "flatice"; its camera points in front.
    const uint8_t *face = origetface(ice.model, 0);
    const listface &lf = l->faces[0];
    for (int32_t i = 0; i < 4; i++) ice.instance->camerapoints[lf.points[i]] = {float(100 * i), 0.0f, 1000.0f};
    struct row {
      const char *what;
      std::array<uint8_t, 4> codes;
      // The driver call expected of faceicehw and of faceicequad (which has
      // no near-plane fill), null for none.
      const char *hwcall, *quadcall;
    };
    const std::vector<row> rows = {{"all off one side", {0x10, 0x10, 0x11, 0x30}, nullptr, nullptr},
                                   {"all inside", {0, 0, 0, 0}, "drawquadmesh", "drawquadmesh"},
                                   {"one past the near plane", {0, 1, 0, 0}, "drawtrimesh", "clip"},
                                   {"one off the left", {0, 0x10, 0, 0}, "clip", "clip"}};
    using routine = int32_t (*)(oriinstance *, const uint8_t *);
    for (const row &w : rows) {
      for (routine draw : {routine(faceicehw), routine(faceicequad)}) {
        SCOPED_TRACE(std::string(w.what) + (draw == faceicehw ? " (hw)" : " (quad)"));
        const char *call = draw == faceicehw ? w.hwcall : w.quadcall;
        for (int32_t i = 0; i < 4; i++) {
          l->outcodes[lf.indices[i]] = w.codes[size_t(i)];
          l->vertices[lf.indices[i]] = {float(100 + 50 * i), 100.0f, 0.5f, 0.001f, 0xFF808080u, 0, 0.0f, 0.0f};
        }
        scene.fake.state().clearlog();
        draw(ice.instance, face);
        std::vector<std::string> draws;
        for (const fakecall &c : scene.fake.state().calls)
          if (c.name.rfind("draw", 0) == 0) draws.push_back(c.name);
        if (call == nullptr) {
          EXPECT_TRUE(draws.empty());
        } else if (std::string(call) == "clip") {
          // Clipped by the front-end: drawn, but not as the one straight quad.
          EXPECT_FALSE(draws.empty());
          EXPECT_EQ(std::count(draws.begin(), draws.end(), "drawquadmesh"), 0);
        } else {
          ASSERT_FALSE(draws.empty());
          EXPECT_EQ(draws.front(), call);
        }
      }
    }
    // A face of no list draws nothing.
    const uint8_t stranger[64] = {};
    scene.fake.state().clearlog();
    faceicequad(ice.instance, stranger);
    faceicequad(nullptr, face);
    EXPECT_TRUE(scene.fake.log({"drawquadmesh", "drawtrimesh"}).empty());
  }
}

TEST(IceSurface, InternationalRinkWidensTheModel) {
  for (int32_t international : {0, 1}) {
    presentdriver r;
    r.setup.international = international;
    r.open();
    ASSERT_NE(ice.model, nullptr);
    EXPECT_FLOAT_EQ(origetpoint(ice.model, 0)->x, arenarinkhalfwidth + (international ? arenaolympicwiden : 0.0f));
  }
}

TEST(IceSurface, EightBitWearBlendsAndTheTextureSwitchReappliesIt) {
  const int32_t kept = config.icetexture;
  presentdriver r;
  config.icetexture = 1;
  r.open();
  ASSERT_NE(ice.instance, nullptr);
  const int32_t region = paletteregion("ice");
  ASSERT_GE(region, 0);
  EXPECT_EQ(ice.flatcolour, 232u);
  // The ice pictures now use the ice region.
  EXPECT_EQ(icecolourset[232], 1);
  EXPECT_EQ(icecolourset[5], 0);
  const palregion &g = palettes.regions[size_t(region)];
  auto colour = [&](int32_t i) { return g.colours[size_t(232 + i)]; };
  auto mix = [](uint8_t a, uint8_t b, int32_t t) { return uint32_t(a + (t * (b - a) + (t * (b - a) >= 0 ? 32768 : -32768)) / 65536); };
  seticetint(0x8000, 0);
  const uint32_t half = mix(ice.cleanpalette[0], ice.wornpalette[0], 0x8000) << 16 |
                        mix(ice.cleanpalette[1], ice.wornpalette[1], 0x8000) << 8 |
                        mix(ice.cleanpalette[2], ice.wornpalette[2], 0x8000);
  EXPECT_EQ(colour(0), half);
  // Flat ice: colour 7 of the worn palette everywhere, whatever the level.
  const uint32_t worn7 = uint32_t(ice.wornpalette[21]) << 16 | uint32_t(ice.wornpalette[22]) << 8 | ice.wornpalette[23];
  ice.textured = 1;
  config.icetexture = 0;
  drawice();
  EXPECT_EQ(ice.textured, 0);
  for (int32_t i = 0; i < 8; i++) EXPECT_EQ(colour(i), worn7) << i;
  // Written once at the change: a later frame leaves a direct write alone.
  palettesetregion(region, ice.cleanpalette.data());
  drawice();
  EXPECT_EQ(colour(0), uint32_t(arenacleanice));
  config.icetexture = 1;
  drawice();
  EXPECT_EQ(ice.textured, 1);
  EXPECT_EQ(colour(0), half);
  config.icetexture = kept;
}

TEST(IceSurface, SparkleFadesWithHeightAndZoom) {
  EXPECT_EQ(icesparklecolour(1000.0f, 3.14159265f / 6.0f), 0x9FE0E0E0u);
  EXPECT_EQ(icesparklecolour(2000.0f, 0.27f), 0x00E0E0E0u);
  EXPECT_EQ(icesparklecolour(5000.0f, 1.0f), 0x00E0E0E0u);
  EXPECT_EQ(icesparklecolour(0.0f, 0.0f), 0xFFE0E0E0u);
}

TEST(IceSurface, FaceAreasCountANearCornerAsFortyThousand) {
  setnearz(100.0f);
  screenpointint screen[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  vector3 camera[4] = {{0, 0, 500}, {0, 0, 500}, {0, 0, 500}, {0, 0, 500}};
  primword record[32]{};
  for (int32_t i = 0; i < 4; i++) {
    record[primquadscreen + i].address = &screen[i];
    record[primquadcamera + i].address = &camera[i];
  }
  EXPECT_EQ(icefacearea(record), 5000);
  camera[2].z = 100.0f;
  EXPECT_EQ(icefacearea(record), 40000);
}

TEST(IceSurface, IndexedAreasOfTheCurrentFaceTables) {
  setnearz(100.0f);
  // A 100 x 50 rectangle and a triangle of it, wound either way.
  const screenpointint screen[6] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {7, 7}, {30, 30}};
  vector3 camera[6] = {{0, 0, 500}, {0, 0, 500}, {0, 0, 500}, {0, 0, 500}, {0, 0, 500}, {0, 0, 100}};
  const vector3 *keptcamera = facecamera;
  const screenpointint *keptscreen = facescreen;
  const texcoord *keptuv = faceuv;
  setfacetables(camera, screen, nullptr);
  struct row {
    const char *what;
    std::vector<int32_t> indices;
    int32_t area;
  };
  const std::vector<row> rows = {{"rectangle", {0, 1, 2, 3}, 5000},
                                 {"rectangle reversed", {3, 2, 1, 0}, 5000},
                                 {"triangle", {0, 1, 2}, 2500},
                                 {"odd area halved toward zero", {0, 1, 4}, 350},
                                 {"a point on the near plane", {0, 1, 5, 3}, 40000},
                                 {"fewer than three points", {0, 1}, 0}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(iceindexedarea(int32_t(r.indices.size()), r.indices.data()), r.area);
  }
  setfacetables(keptcamera, keptscreen, keptuv);
}
