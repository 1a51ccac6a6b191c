// The figures' shared assets as the match scene loads them: the skeleton and
// its joints, the body models' part tables, the uniforms' groups, each
// figure's jersey, face and stick set, the face blocks and their faults, the
// cup, and the teardown.
#include "present/figassets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "arenafixture.h"
#include "arenainstall.h"
#include "bytes.h"
#include "convshp.h"
#include "createw.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "engine/anim.h"
#include "figurefixture.h"
#include "graphics.h"
#include "installtree.h"
#include "oriinst.h"
#include "orimodel.h"
#include "plat/files.h"
#include "present/figdraw.h"
#include "present/figure.h"
#include "present/markers.h"
#include "present/figureparts.h"
#include "present/figskel.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "palette.h"
#include "presentdriver.h"
#include "setbig.h"
#include "shape.h"
#include "skeleton.h"
#include "unpack.h"
#include "vecmath.h"

namespace {

int32_t groupnamed(const char *name) {
  for (int32_t i = 0; i < texgroupslots; i++) {
    const texgroup &g = texgroups.slots[size_t(i)];
    if ((g.flags & tg_inuse) && std::strncmp(g.name.data(), name, 8) == 0) return i;
  }
  return -1;
}

class figureassets_test : public ::testing::Test {
 protected:
  void SetUp() override {
    figureinstall();
    d.setup.team0 = 20;
    d.setup.team1 = 30;
    d.open();
  }
  presentdriver d;
};

oriinstance *inst(void *p) { return static_cast<oriinstance *>(p); }

TEST_F(figureassets_test, SceneLoadsTheSkeletonModelsAndUniforms) {
  ASSERT_TRUE(figureassets.loaded);
  ASSERT_NE(figureassets.skeletons[0], nullptr);
  ASSERT_NE(figureassets.skeletons[1], nullptr);
  EXPECT_NE(figureassets.skeletons[0], figureassets.skeletons[1]);
  for (int32_t j = 0; j < fj_count; j++) EXPECT_GE(figurejointindex[size_t(j)], 0) << figurejointnames[size_t(j)];
  for (const figure &f : figures()) EXPECT_EQ(f.skel, figureassets.skeletons[0]);
  for (int32_t n = 0; n < bodymodelcount; n++) {
    SCOPED_TRACE(bodymodelnames[size_t(n)]);
    const bodymodel &b = figureassets.bodies[size_t(n)];
    ASSERT_NE(b.model, nullptr);
    EXPECT_EQ(b.instancecount, n <= 1 ? 1 : 2);
    EXPECT_NE(b.instances[0], nullptr);
    EXPECT_EQ(b.instances[1] != nullptr, n > 1);
    EXPECT_NE(b.instances[0]->status & os_faceprims, 0u);
    if (n >= 2 && n <= 10) {
      EXPECT_GE(b.parts[bp_torso], 0);
      EXPECT_GE(b.parts[bp_head], 0);
      EXPECT_GE(b.torb, 0);
    }
    if (n >= 15 && n <= 17) {
      EXPECT_GE(b.parts[bp_lcuff], 0);
    }
    if (n == 18) {
      EXPECT_LT(b.parts[bp_lcuff], 0);  // a missing part has a negative index
    }
    EXPECT_EQ(b.nostick >= 0, n == 19);
    EXPECT_EQ(!b.facemtl.empty(), n == 2 || n == 7);
    // The face-material faces are the "facemtl" part's own (the fixture's last box).
    for (int32_t face : b.facemtl) {
      EXPECT_GE(face, b.model->faces - 6);
      EXPECT_LT(face, b.model->faces);
    }
  }
  // The uniforms: three groups of 0x142 on the software path and a name group.
  struct groupcase {
    const char *name;
    int32_t number;
  };
  const groupcase groups[] = {{"UNI0", 20}, {"UNI1", 30}, {"REF", 9999}};
  for (int32_t k = 0; k < 3; k++) {
    SCOPED_TRACE(groups[k].name);
    EXPECT_EQ(figureassets.uniforms[size_t(k)].group, groupnamed(groups[k].name));
    EXPECT_EQ(figureassets.uniforms[size_t(k)].number, groups[k].number);
    ASSERT_NE(figureassets.uniforms[size_t(k)].shapes, nullptr);
    EXPECT_NE(figureassets.uniforms[size_t(k)].seated, nullptr);
    EXPECT_EQ(figureassets.uniforms[size_t(k)].font != nullptr, k < 2);
    EXPECT_EQ(figureassets.uniforms[size_t(k)].torb != nullptr, k < 2);
  }
  EXPECT_GE(groupnamed("NAME"), 0);
  EXPECT_EQ(figureassets.names, nullptr);  // the name pages are the 3D path's
  EXPECT_EQ(figureassets.decal, nullptr);
  EXPECT_NE(figureassets.farface, nullptr);
  EXPECT_NE(figureassets.nearface, nullptr);
  EXPECT_NE(figureassets.skaterset.entries[2], figureassets.leftset.entries[2]);
  EXPECT_EQ(figureassets.skaterset.entries[0], figureassets.leftset.entries[0]);
}

// The engine poses its figure points on the players' skeleton from the scene
// load on, and on none once the scene is gone.
TEST(figureskeletonseam, TheSceneSetsThePlayersSkeletonForTheEngine) {
  setfigureskeleton(nullptr);
  {
    presentdriver d;
    figureinstall();
    d.setup.team0 = 20;
    d.setup.team1 = 30;
    d.open();
    ASSERT_NE(figureassets.skeletons[0], nullptr);
    const animskeleton *layout = figureskeleton(0);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->joints, figureassets.skeletons[0]);
    EXPECT_EQ(figureskeleton(41), layout);
    EXPECT_EQ(layout->positions, figureassets.skeletons[0]->positiongroups);
    EXPECT_EQ(layout->rotations, figureassets.skeletons[0]->rotationgroups);
    freematchscene();
    EXPECT_EQ(figureskeleton(0), nullptr);
  }
  EXPECT_EQ(figureskeleton(0), nullptr);
}

TEST_F(figureassets_test, SetupGivesJerseyFaceAndStickSetByKind) {
  struct kindcase {
    uint32_t kindword;
    const stickset *sticks;
    bool jersey;
    bool stickbit;
  };
  const kindcase cases[] = {
      {0x00, &figureassets.skaterset, true, true},
      {0x40, &figureassets.leftset, true, true},
      {0x11, &figureassets.goaliesets[1], true, true},
      {0x01, &figureassets.goaliesets[0], true, true},
      {0x22, nullptr, false, false},
      {0x05, nullptr, false, false},
  };
  int32_t n = 0;
  for (const kindcase &c : cases) {
    SCOPED_TRACE(c.kindword);
    const figuresetup entry{"Skater", 17, 101, 1.0f, c.kindword, 1.0f};
    setupfigure(n, entry);
    const figure &f = *figureat(n);
    EXPECT_EQ(f.stickset, c.sticks);
    EXPECT_EQ((f.flags & ff_stick) != 0, c.stickbit);
    EXPECT_EQ(f.jerseycopy != nullptr, c.jersey);
    EXPECT_NE(f.farface, nullptr);
    EXPECT_NE(f.nearface, nullptr);
    EXPECT_NE(f.facetexture, nullptr);
    EXPECT_EQ(f.facegroup, -1);  // the face groups are the 3D path's
    n++;
  }
}

TEST_F(figureassets_test, TheJerseyCopyCarriesNameAndNumber) {
  const figuresetup plain{"", 0, 100, 1.0f, 0x00, 1.0f};
  const figuresetup named{"Kowalski", 47, 100, 1.0f, 0x00, 1.0f};
  setupfigure(0, plain);
  setupfigure(1, named);
  const void *torb = figureassets.uniforms[0].torb;
  ASSERT_NE(torb, nullptr);
  const int32_t size = shapesize(torb);
  const auto *a = static_cast<const uint8_t *>(figureat(0)->jerseycopy);
  const auto *b = static_cast<const uint8_t *>(figureat(1)->jerseycopy);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const int32_t w = shapewidth(torb);
  // The name row (y 14 .. 20) and the number row (y 26 .. 34) differ; the top rows do not.
  auto rowsdiffer = [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y <= y1; y++)
      if (std::memcmp(a + shapeheadersize + y * w, b + shapeheadersize + y * w, size_t(w)) != 0) return true;
    return false;
  };
  EXPECT_TRUE(rowsdiffer(14, 20));
  EXPECT_TRUE(rowsdiffer(26, 34));
  EXPECT_FALSE(rowsdiffer(0, 10));
  EXPECT_EQ(std::memcmp(a + 16, static_cast<const uint8_t *>(torb) + 16, size_t(w * 10)), 0);
  (void)size;
  // A second set-up reuses the copy.
  const void *copy = figureat(1)->jerseycopy;
  setupfigure(1, named);
  EXPECT_EQ(figureat(1)->jerseycopy, copy);
}

TEST_F(figureassets_test, TheJerseyLetteringDoesNotDependOnTheDisplayPalette) {
  // The copy's pixels index the jersey's own palette: the name comes out
  // alike, in the swatch's colour, whatever the display palette held when
  // the figure was set up, and the display palette is left as it was.
  const figuresetup named{"Kowalski", 47, 100, 1.0f, 0x00, 1.0f};
  const std::array<uint32_t, 256> keptpalette = palette;
  uint8_t *const keptinverse = inversetable;
  std::vector<std::vector<uint8_t>> copies;
  for (uint32_t fill : {0x00000000u, 0xFFFFFFFFu, 0xFF808080u}) {
    palette.fill(fill);
    inversetable = nullptr;
    const int32_t n = 2 + int32_t(copies.size());
    setupfigure(n, named);
    EXPECT_EQ(palette[7], fill);
    const auto *c = static_cast<const uint8_t *>(figureat(n)->jerseycopy);
    ASSERT_NE(c, nullptr);
    copies.emplace_back(c, c + shapesize(c));
  }
  palette = keptpalette;
  inversetable = keptinverse;
  const void *torb = figureassets.uniforms[0].torb;
  ASSERT_NE(torb, nullptr);
  ASSERT_EQ(shapetypebyte(torb), SHAPE_8);
  EXPECT_EQ(copies[0], copies[1]);
  EXPECT_EQ(copies[0], copies[2]);
  // The name row holds the lettering's index (2 in the uniforms' palette).
  const int32_t w = shapewidth(torb);
  const uint8_t *row = copies[0].data() + shapeheadersize;
  int32_t lettering = 0;
  for (int32_t y = 14; y <= 20; y++)
    for (int32_t x = 0; x < w; x++) lettering += row[y * w + x] == 2 ? 1 : 0;
  EXPECT_GT(lettering, 0);
}

TEST_F(figureassets_test, FacePairsLandOnThePointsAndMissingFacesFallBack) {
  struct facecase {
    int32_t asked, loaded;
  };
  const facecase cases[] = {{101, 101}, {103, 103}, {555, 100}, {100, 100}};
  for (const facecase &c : cases) {
    SCOPED_TRACE(c.asked);
    const figuresetup entry{"Face", 9, c.asked, 1.0f, 0x00, 1.0f};
    setupfigure(2, entry);
    const figure &f = *figureat(2);
    struct model {
      oriinstance *in;
      int32_t block, alternates, points;
    };
    const model models[] = {{inst(f.farface), 2, figurefarfacealternates, figurefarfacepoints},
                            {inst(f.nearface), 4, figurenearfacealternates, figurenearfacepoints}};
    for (const model &m : models) {
      ASSERT_NE(m.in, nullptr);
      ASSERT_NE(m.in->source, m.in->model->pointarray);
      for (int32_t i = 0; i < m.points; i++) {
        const vector3 &p = m.in->source[i];
        if (i < m.alternates) {
          EXPECT_EQ(p.x, figurefacepair(c.loaded, m.block, i, 0)) << i;
          EXPECT_EQ(p.y, figurefacepair(c.loaded, m.block, i, 1)) << i;
        } else {
          EXPECT_EQ(p.x, m.in->model->pointarray[i].x) << i;
        }
        // Restored from the source for the next draw's morphs.
        EXPECT_EQ(m.in->working[i].x, p.x);
      }
    }
  }
}

// On the 16-bit path the face file is kept converted to the display depth,
// with "FAC1" read through the palette "!PAL" it was linked to, while the
// pairs still come from the file's attached blocks (the converted copy keeps
// none).
TEST(figurefaces16, TheConvertedFaceKeepsItsPairsAndItsOwnColours) {
  const int32_t kept = displaydepth.load();
  {
    presentdriver d;
    figureinstall();
    d.setup.team0 = 20;
    d.setup.team1 = 30;
    d.setup.soft16 = 1;
    d.open();
    displaydepth.store(16);
    const figuresetup entry{"Face", 9, 102, 1.0f, 0x00, 1.0f};
    setupfigure(2, entry);
    displaydepth.store(kept);
    const figure &f = *figureat(2);
    ASSERT_NE(f.facetexture, nullptr);
    EXPECT_EQ(shapetypebyte(f.facetexture) & 0x7F, bpptotype(16));
    // The picture's first texel is palette entry 3 of the face's own palette.
    const uint16_t texel = get16le(shapepixels(f.facetexture));
    const int32_t red = texel >> 11;
    EXPECT_GT(red, 20) << std::hex << texel;  // skin, not the system palette's dark entry
    const oriinstance *near = inst(f.nearface);
    ASSERT_NE(near, nullptr);
    for (int32_t i = 0; i < figurenearfacealternates; i++) {
      EXPECT_EQ(near->source[i].x, figurefacepair(102, 4, i, 0)) << i;
      EXPECT_EQ(near->source[i].y, figurefacepair(102, 4, i, 1)) << i;
    }
  }
  displaydepth.store(kept);
}

TEST_F(figureassets_test, CupReplacesTheSticksAndTeardownFreesAll) {
  const figuresetup entry{"Captain", 9, 100, 1.0f, 0x00, 1.0f};
  setupfigure(3, entry);
  dropstickof(*figureat(3));
  loadcup(*figureat(3));
  const figure &f = *figureat(3);
  ASSERT_NE(figureassets.cupinstance, nullptr);
  EXPECT_EQ(f.stickset, &figureassets.cupset);
  for (oriinstance *in : figureassets.cupset.entries) EXPECT_EQ(in, figureassets.cupinstance);
  EXPECT_NE(f.flags & ff_cup, 0u);
  EXPECT_NE(f.flags & ff_stick, 0u);
  setreflectionalpha(0);
  EXPECT_FALSE(figureassets.reflections);
  // The materials' reset reaches the indicator objects too (the cross here).
  oriinstance *cross = crossinstance();
  ASSERT_NE(cross, nullptr);
  const uint32_t crosscolour = orimaterialcolour(cross->model, 0);
  orisetmaterialcolour(cross, 0, crosscolour ^ 0x00FFFFFFu);
  resetfigurematerials();
  EXPECT_EQ(cross->slots[0].colour, crosscolour);
  freematchscene();
  EXPECT_FALSE(figureassets.loaded);
  EXPECT_EQ(figureassets.cupinstance, nullptr);

  EXPECT_TRUE(figures().empty());
}

// The depth callback from a camera at the origin looking down +z: behind
// the eye and outside the view nothing is drawn; nearer than 100 the near
// bit asks for clipping; a bench figure stands on the bench floor.
TEST_F(figureassets_test, DepthCullsAndMarksNearFigures) {
  scenecamera = scenecamerastate{};
  scenecamera.y = 100.0f;
  for (int32_t i = 0; i < 3; i++) scenecamera.m[i][i] = scenecamera.mt[i][i] = 1.0f;
  setaspect(1.0f);
  setviewangle(0.5f, 640, 480);
  struct depthcase {
    float x, z;
    int32_t mode;
    bool visible, nearbit;
    int32_t depth;  // the key when drawn
  };
  const depthcase cases[] = {
      {0.0f, 1000.0f, 2, true, false, 1000},
      {0.0f, -500.0f, 2, false, false, -500},
      {5000.0f, 1000.0f, 2, false, false, -1},  // far outside the side of the view
      {0.0f, 98.0f, 2, true, true, 98},          // the stick butt stands nearer than 100
      {0.0f, 1500.0f, 0, true, false, 1500},
  };
  const figuresetup entry{"Depth", 5, 100, 1.0f, 0x00, 1.0f};
  setupfigure(4, entry);
  figure &f = *figureat(4);
  for (const depthcase &c : cases) {
    SCOPED_TRACE(c.z);
    f.flags = (f.flags & ~ff_modemask) | (uint32_t(c.mode) << ff_modeshift);
    setfigurepos(f, c.x, 0.0f, c.z);
    setfigurefacing(f, 0);
    EXPECT_EQ(figuredepthof(f), c.depth);
    EXPECT_EQ((f.flags & ff_visible) != 0, c.visible);
    EXPECT_EQ((f.flags & ff_near) != 0, c.nearbit);
    if (c.mode == 0) {
      EXPECT_EQ(f.position.y, 85.0f);
    }
  }
}

// Blinks: with the eyes open a drawn face closes them for one drawn frame
// when its blink falls due, then waits 100 .. 500 ticks; a blink overdue by
// 100 or more is skipped; a face bit change re-morphs once.
int32_t blinknow = 0;
int32_t blinkclock() { return blinknow; }

TEST_F(figureassets_test, FacesBlinkForOneFrameAndSkipOverdueBlinks) {
  const figuresetup entry{"Blink", 5, 101, 1.0f, 0x00, 1.0f};
  setupfigure(6, entry);
  figure &f = *figureat(6);
  f.face = f.nearface;
  struct clockguard {
    int32_t (*kept)() = figureblinkclock;
    ~clockguard() { figureblinkclock = kept; }
  } guard;
  figureblinkclock = blinkclock;
  auto *face = static_cast<oriinstance *>(f.nearface);
  const int32_t eyes = 0;  // morph 0 closes the eyes
  const int32_t moved = orimorphpoints(face->model, eyes)[0];
  const float open = face->source[moved].y;
  auto closed = [&] { return face->working[moved].y != open; };
  struct blinkcase {
    int32_t now;
    bool closedafter;
    bool rescheduled;
  };
  f.nextblink = 1000;
  f.flags &= ~(ff_remorphnear | ff_remorphfar);
  const blinkcase cases[] = {
      {999, false, false},   // not due yet
      {1000, true, true},    // due: closed for this frame
      {1001, false, false},  // the next frame opens them again
  };
  for (const blinkcase &c : cases) {
    SCOPED_TRACE(c.now);
    blinknow = c.now;
    const int32_t before = f.nextblink;
    drawface(f);
    EXPECT_EQ(closed(), c.closedafter);
    EXPECT_EQ(f.nextblink != before, c.rescheduled);
    if (c.rescheduled) {
      EXPECT_GE(f.nextblink, c.now + 100);
      EXPECT_LE(f.nextblink, c.now + 500);
    }
  }
  // Overdue by 100: no blink, only a new time.
  blinknow = f.nextblink + 100;
  drawface(f);
  EXPECT_FALSE(closed());
  EXPECT_GE(f.nextblink, blinknow + 100);
  // Closed eyes by the setter: morph 0 stays on, no blinking.
  setfaceeyesof(f, 1);
  blinknow = f.nextblink + 5;
  const int32_t kept = f.nextblink;
  drawface(f);
  EXPECT_TRUE(closed());
  EXPECT_EQ(f.nextblink, kept);
}

// Face blocks out of a made file: the chain walk and the pair counts.
TEST(faceblocks, ChainStaysInsideTheFileAndShortBlocksAreSkipped) {
  std::vector<uint8_t> file = figurefacefile(101);
  const uint8_t *bytes = file.data();
  const int32_t size = int32_t(file.size());
  const void *fac1 = trylocateshape(bytes, "FAC1");
  ASSERT_NE(fac1, nullptr);
  const int32_t counts[5] = {0, figurefarfacepoints, figurefarfacealternates, figurenearfacepoints,
                             figurenearfacealternates};
  for (int32_t n = 1; n <= 4; n++) {
    const uint8_t *block = shapeblock(bytes, size, fac1, n);
    ASSERT_NE(block, nullptr) << n;
    const float *pairs = nullptr;
    EXPECT_EQ(faceblockpairs(block, bytes + size, &pairs), counts[n]) << n;
  }
  EXPECT_EQ(shapeblock(bytes, size, fac1, 5), nullptr);  // past the chain's end
  // A chain whose next word leads past the file, and a shape outside it.
  struct damage {
    int32_t cut;
    bool found;
  };
  const uint8_t *last = shapeblock(bytes, size, fac1, 4);
  ASSERT_NE(last, nullptr);
  const int32_t lastat = int32_t(last - bytes);
  const damage cuts[] = {{size, true}, {lastat + 8, true}, {lastat + 3, false}, {lastat, false}};
  for (const damage &c : cuts) EXPECT_EQ(shapeblock(bytes, c.cut, fac1, 4) != nullptr, c.found) << c.cut;
  EXPECT_EQ(shapeblock(bytes, size, bytes + size - 2, 1), nullptr);
  // A count larger than the block's room gives no pairs.
  std::vector<uint8_t> patched(file);
  const int32_t firstat = int32_t(shapeblock(bytes, size, fac1, 1) - bytes);
  patched[size_t(firstat + 4)] = 0xFF;
  const float *pairs = nullptr;
  EXPECT_EQ(faceblockpairs(patched.data() + firstat, patched.data() + patched.size(), &pairs), 0);
  EXPECT_EQ(pairs, nullptr);
  // A next word that leaves the block no room for its count: no pairs either.
  std::vector<uint8_t> tight(file);
  tight[size_t(firstat + 1)] = 4;
  tight[size_t(firstat + 2)] = tight[size_t(firstat + 3)] = 0;
  EXPECT_EQ(faceblockpairs(tight.data() + firstat, tight.data() + tight.size(), &pairs), 0);
}

// The face image linked to its palette: the link joins the palette to the
// image's chain, and a palette that passes the file's check only as a shape
// of its own (a packed one, whose count is past its block) is left unlinked.
TEST(faceblocks, PaletteLinkKeepsTheFileSound) {
  std::vector<uint8_t> file = figurefacefile(100);
  const int32_t size = int32_t(file.size());
  void *fac1 = trylocateshape(file.data(), "FAC1");
  auto *pal = static_cast<uint8_t *>(trylocateshape(file.data(), "!PAL"));
  ASSERT_NE(fac1, nullptr);
  ASSERT_NE(pal, nullptr);
  const void *clut = getshapeclut(pal);
  ASSERT_NE(clut, nullptr);
  linkshapepalette(file.data(), size, fac1, pal);
  EXPECT_EQ(getshapeclut(fac1), clut);
  EXPECT_EQ(shapefilefault(file.data(), size), nullptr);

  // The file cut after "!PAL", so that its block has no room for 256 entries.
  std::vector<uint8_t> packed = figurefacefile(100);
  const auto *fac8 = static_cast<const uint8_t *>(trylocateshape(packed.data(), "FAC8"));
  ASSERT_NE(fac8, nullptr);
  packed.resize(size_t(fac8 - packed.data()));
  put32le(packed.data() + 8, 2);
  const int32_t cut = int32_t(packed.size());
  fac1 = trylocateshape(packed.data(), "FAC1");
  pal = static_cast<uint8_t *>(trylocateshape(packed.data(), "!PAL"));
  ASSERT_NE(pal, nullptr);
  ASSERT_LT(pal, packed.data() + cut - 32);
  pal[0] = uint8_t(SHAPE_PACKED | CLUT_ARGB);
  pal[1] = pal[2] = pal[3] = 0;  // no chain
  put16le(pal + 4, 256);          // 256 entries: far past the block
  const uint8_t head[8] = {PACK_TOKPACK, PACK_MARKER, 0, 0, 16, 0, 0, 0};
  std::memcpy(pal + shapeheadersize, head, sizeof head);
  ASSERT_EQ(shapefilefault(packed.data(), cut), nullptr);
  linkshapepalette(packed.data(), cut, fac1, pal);
  EXPECT_EQ(shapefilefault(packed.data(), cut), nullptr);
  EXPECT_EQ(getshapeclut(fac1), nullptr);
}

}  // namespace
