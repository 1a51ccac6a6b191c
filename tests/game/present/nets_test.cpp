// The goal nets: loading and binding both models, the scene objects of each
// path, the level of detail, the software depth keys and the order in which
// the two halves draw their parts and the puck, the scene calls made twice,
// the reflections' conditions, and the nets drawn by the match scene on both
// software paths and through the built-in 3D driver (kept as pictures).
#include "present/nets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aaline.h"
#include "abortcatch.h"
#include "arenafixture.h"
#include "backbuffer.h"
#include "convshp.h"
#include "createw.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "faceprim.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "graphics.h"
#include "installtree.h"
#include "plat/files.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/markings.h"
#include "present/palregion.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/services.h"
#include "presentsvc.h"
#include "plat/glide.h"
#include "morveldll.h"
#include "voodoo.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "present/texgroup.h"
#include "builtinboard.h"
#include "presentdriver.h"
#include "setbig.h"
#include "shape.h"

namespace {

std::string outpng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  return "golden-out/" + name + ".png";
}

// The boards group the nets take their pictures from, made as the arena
// load makes it: the nets' pictures loaded into a group "boards" (from a
// file of their own in the game folder; the arena's board shapes carry them).
void makeboards() {
  netboards.group = texgroupcreate("boards", renderabout != nullptr ? 0x4C : 0x40);
  const std::vector<uint8_t> bytes = arenanetshapefile();
  char host[1024];
  ASSERT_TRUE(plat::hostpath("C:\\NETSHP.FSH", host, sizeof host, true));
  FILE *f = std::fopen(host, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  netboards.shapes = texgroupload("C:\\NETSHP.FSH", 1);
  ASSERT_NE(netboards.shapes, nullptr);
}

// A match scene on a software path with the nets and the markings loaded
// after the ice, as the arena load does, and the line tables the arena
// builds.
struct netscene {
  int32_t keptice = config.icetexture;
  presentdriver r;
  explicit netscene(int32_t soft16) {
    config.icetexture = 1;
    r.setup.soft16 = soft16;
    r.setup.arena = 3;
    loadmatchscene(r.setup);
    // The arena load binds the nets with its archive current and the
    // scene's first region selected (the load leaves none selected).
    opengamebigbyname("arena.viv");
    paletteselect(sceneregions[0]);
    makeboards();
    loadnets();
    initicelines();
    // The nets' pictures join the palette as the arena's would.
    texgroupsfinish();
    openmatchview();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    if (soft16 == 0) {
      markingarena.redtable = displayalias(0xD02020u);
      markingarena.bluetable = displayalias(0x2040C0u);
    }
    mstate.puckinnet = -1;
  }
  ~netscene() {
    freenets();
    config.icetexture = keptice;
  }
  const window *view() const { return viewports[0].item != nullptr ? viewports[0].item->win : nullptr; }
  // Camera 0 at a view, the scene camera and the 3D library's camera with it.
  void look(float x, float y, float z, float yaw, float pitch) {
    r.camera(0, x, y, z, yaw, pitch, 0.5f);
    scenecamera.x = x;
    scenecamera.y = y;
    scenecamera.z = z;
  }
};

// The scene's net objects in the order the zone walk meets them.
std::vector<std::string> netobjects() {
  std::vector<std::string> out;
  for (const sceneobj *o = scenezones[0].head; o != nullptr; o = o->next)
    if (o->kind == so_net) {
      const std::string name(o->name.data(), strnlen(o->name.data(), o->name.size()));
      out.push_back(name + " " + std::to_string(*static_cast<const int32_t *>(o->user)));
    }
  return out;
}

// The routines of the face records of a material.
std::vector<primproc> routinesof(const oriinstance *in, const char *material) {
  std::vector<primproc> out;
  const int32_t m = orilocatematerial(in->model, material);
  for (int32_t f = 0; f < in->model->faces; f++)
    if (facematerial(orifacedraw(in->model, f)) == m && in->prims[f] != nullptr) out.push_back(in->prims[f][0].routine);
  return out;
}

const int32_t netzero = 0, netone = 1;
void *user(int32_t n) { return const_cast<int32_t *>(n == 0 ? &netzero : &netone); }

}  // namespace

TEST(NetsLoad, PlacedOnTheGoalTagsWithTheirRoutinesAndSceneObjects) {
  netscene s(0);
  // Net 0 on "goal0" facing as modelled, net 1 on "goal1" turned half a turn.
  const vector3 p0 = netpos(0), p1 = netpos(1);
  EXPECT_EQ(p0.z, 3400.0f);
  EXPECT_EQ(p1.z, -3400.0f);
  matrix3 half{};
  matrotyangle(&half, 0x8000);
  matrix3 none{};
  matrotyangle(&none, 0);
  for (int32_t level = 0; level < 2; level++) {
    EXPECT_EQ(std::memcmp(&nets.instances[0][size_t(level)]->orientation, &none, sizeof none), 0) << level;
    EXPECT_EQ(std::memcmp(&nets.instances[1][size_t(level)]->orientation, &half, sizeof half), 0) << level;
    EXPECT_EQ(nets.instances[1][size_t(level)]->position.z, -3400.0f);
  }
  // The mesh sees through, the posts do not, the shadow is a flat decal.
  struct row {
    int32_t level;
    const char *material;
    primproc routine;
  };
  const row rows[] = {{1, "MSH2", facenetmesh}, {1, "PST1", facenetpost}, {1, "PST2", facenetpost},
                      {1, "shadow", faceflatnear2}, {0, "MSH2", facenetmesh}, {0, "PST1", facenetpost},
                      {0, "shadow", faceflatnear2}};
  for (const row &r : rows)
    for (int32_t n = 0; n < 2; n++) {
      const std::vector<primproc> got = routinesof(nets.instances[size_t(n)][size_t(r.level)], r.material);
      ASSERT_FALSE(got.empty()) << r.material;
      for (primproc p : got) EXPECT_EQ(p, r.routine) << r.material << " level " << r.level << " net " << n;
    }
  // Software: a back and a front half each, the back met first.
  EXPECT_EQ(netobjects(), (std::vector<std::string>{"netback 1", "netfrnt 1", "netback 0", "netfrnt 0"}));
}

TEST(NetsLoad, OnlyTheCentrePostMayBeMissing) {
  drawingmemory(16 << 20);
  struct row {
    const char *what;
    std::function<void(oriwmodel &)> change;
    const char *fatal;  // nullptr: loads
  };
  auto dropnamed = [](std::vector<oriwpart> &parts, const char *name) {
    parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const oriwpart &p) { return p.name == name; }), parts.end());
  };
  const row rows[] = {
      {"no centre post", [&](oriwmodel &m) { dropnamed(m.parts, "CNTRPOST"); }, nullptr},
      {"no crossbar", [&](oriwmodel &m) { dropnamed(m.parts, "XPOST"); }, "no part XPOST"},
      {"no reflection", [&](oriwmodel &m) { dropnamed(m.parts, "reflect"); }, "no part reflect"},
      {"no right post tag", [](oriwmodel &m) { m.tags.pop_back(); }, "no post tags"},
      {"a line face of the mesh", [](oriwmodel &m) {
         m.faces[0].kind = 1;
         m.faces[0].vertices.resize(2);
         m.faces[0].material = 0;
         m.faces[0].flags = 0;
       }, "not a quad"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    oriwmodel lo = arenanetmodel(0), hi = arenanetmodel(1);
    r.change(lo);
    r.change(hi);
    installtree tree;
    tree.archive("GAMEDATA", "ARENA.VIV", {{"lonet.ori", buildori(lo)}, {"hinet.ori", buildori(hi)}});
    lockbig();
    currentbig = archivehook{};
    unlockbig();
    opengamebigbyname("arena.viv");
    const fatalerror e = expectfatal([] { loadnets(); });
    if (r.fatal == nullptr) {
      EXPECT_EQ(e.message, "");
      for (const netlevel &l : nets.levels) {
        EXPECT_EQ(l.cntrpost, -1);
        EXPECT_GE(l.xpost, 0);
      }
      // Without the centre post the halves draw the rest.
      EXPECT_NE(nets.instances[1][1], nullptr);
    } else {
      EXPECT_NE(e.message.find(r.fatal), std::string::npos) << e.message;
    }
    freenets();
  }
}

TEST(NetsLevelOfDetail, SixTimesTheProjectionScale) {
  netscene s(0);
  // The camera's distance from net 0 on the ice, each offset rounded first.
  struct row {
    float scale, dx, dz;
    int32_t key, level;
  };
  const row rows[] = {
      {320.0f, 0.0f, 1919.4f, 1919, 1},   // just inside 6 x 320
      {320.0f, 0.0f, 1920.0f, 1920, 0},   // exactly the limit: low detail
      {320.0f, 1152.0f, 1536.0f, 1920, 0},
      {320.0f, 0.4f, -0.4f, 0, 1},        // within one unit: key 0
      {640.0f, 0.0f, 3000.0f, 3000, 1},   // zoomed in: detailed farther off
      {640.0f, 0.0f, 3840.0f, 3840, 0},
  };
  const float keptscale = viewprojection.scale;
  for (const row &r : rows) {
    viewprojection.scale = r.scale;
    scenecamera.x = netpos(0).x + r.dx;
    scenecamera.z = netpos(0).z + r.dz;
    EXPECT_EQ(netlod(user(0)), r.key) << r.dx << "," << r.dz;
    EXPECT_EQ(nets.currentlevel[0], r.level) << r.dx << "," << r.dz;
    EXPECT_EQ(nets.current[0], nets.instances[0][size_t(r.level)]);
  }
  viewprojection.scale = keptscale;
}

TEST(NetsLevelOfDetail, OnThe3DPathOneObjectANetAndKeyZeroIsNotDrawn) {
  netscene s(0);
  // The 3D path's objects (the nets' switch is the renderer's record).
  netsremove();
  const void *kept = renderabout;
  static const int32_t record = 0;
  renderabout = &record;
  netsadd();
  EXPECT_EQ(netobjects(), (std::vector<std::string>{"net 1", "net 0"}));
  // A camera within a unit of net 1: key 0, and the zone's sort keeps only
  // net 0.
  scenecamera.x = netpos(1).x + 0.4f;
  scenecamera.z = netpos(1).z - 0.3f;
  scenepooltotal = 0;
  scenezonesort(scenezones[0]);
  std::vector<std::string> kept0;
  for (int32_t i = 0; i < scenezones[0].runcount; i++) {
    const sceneobj *o = scenepoolobjs[size_t(scenezones[0].run + i)];
    if (o->kind == so_net) kept0.push_back(std::to_string(*static_cast<const int32_t *>(o->user)));
  }
  EXPECT_EQ(kept0, std::vector<std::string>{"0"});
  netsremove();
  renderabout = kept;
}

TEST(NetsSoftwareKeys, FarAndNearPostsAndTheNetsBehindTheCamera) {
  netscene s(0);
  // Looking along +z from centre ice at net 0's mouth: LPOST (x -144) on
  // the left at the same depth as RPOST.  Behind the net looking back, the
  // posts swap sides.
  struct row {
    const char *what;
    float x, z, yaw;
    int32_t swapped;
    bool drawn;
  };
  const row rows[] = {
      {"in front of net 0, from the left", -600.0f, 2000.0f, 0.0f, 0, true},
      {"behind net 0 looking back", 0.0f, 4400.0f, 3.14159265f, 1, true},
      {"net 0 well behind the camera", 0.0f, 3000.0f, 3.14159265f, 0, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    s.look(r.x, 300.0f, r.z, r.yaw, 0.0f);
    drawmatchscene(100);
    const int32_t back = netbackdepth(user(0)), front = netfrontdepth(user(0));
    const oriinstance *in = nets.current[0];
    if (!r.drawn) {
      EXPECT_LE(in->origindepth, -300);
      EXPECT_EQ(back, -1);
      EXPECT_EQ(front, -1);
      continue;
    }
    EXPECT_EQ(nets.swapped[0], r.swapped);
    EXPECT_GE(back, front);
    const vector3 l = in->camerapoints[nets.levels[size_t(nets.currentlevel[0])].ltag];
    const vector3 rr = in->camerapoints[nets.levels[size_t(nets.currentlevel[0])].rtag];
    EXPECT_EQ(back, int32_t(std::nearbyint(std::max(l.z, rr.z))));
    EXPECT_EQ(front, int32_t(std::nearbyint(std::min(l.z, rr.z))));
  }
}

TEST(NetsSoftwareKeys, OriginsAt300BehindAndAt300InFront) {
  netscene s(0);
  // The origin's view depth exactly -300: not drawn; just above: drawn; the
  // near switch (clipping at half the near distance) below 300 in front.
  struct row {
    float cameraz;
    int32_t depth;
    bool keyed;
    int32_t nearswitch;
  };
  // Looking along +z: the origin's depth is 3400 - z.
  const row rows[] = {{3700.0f, -300, false, 1}, {3699.0f, -299, true, 1}, {3101.0f, 299, true, 1}, {3100.0f, 300, true, 0}};
  for (const row &r : rows) {
    const vector3 eye{0.0f, 300.0f, r.cameraz};
    orisetcameraposition(&eye);
    matrix3 m{};
    matrotyangle(&m, 0);
    orisetcameramatrix(&m);
    scenecamera.x = 0.0f;
    scenecamera.z = r.cameraz;
    const int32_t back = netbackdepth(user(0));
    EXPECT_EQ(nets.current[0]->origindepth, r.depth);
    EXPECT_EQ(back != -1, r.keyed) << r.cameraz;
    EXPECT_EQ(netfrontdepth(user(0)) != -1, r.keyed) << r.cameraz;
    drawnetfront(user(0));
    EXPECT_EQ(nets.nearswitch, r.nearswitch) << r.cameraz;
  }
}

TEST(NetsSoftwareHalves, ThePuckInNetOneIsDrawnByItsBackHalfAfterTheInnerMesh) {
  netscene s(0);
  puckshow();
  const vector3 p{0.0f, 0.0f, -3480.0f}, axis = puckaxisof(0.0f);
  setpuckpos(&p, &axis);
  struct row {
    const char *what;
    float z, yaw;
    std::vector<std::string> order;
  };
  const row rows[] = {
      {"from the mouth",
       -1600.0f,
       3.14159265f,
       {"net 1 MESH inside", "net 1 puck", "net 1 CNTRPOST", "net 1 TOP", "net 1 far post", "net 1 XPOST",
        "net 1 MESH", "net 1 near post"}},
      {"from behind the net",
       -4300.0f,
       0.0f,
       {"net 1 far post", "net 1 CNTRPOST", "net 1 MESH inside", "net 1 puck", "net 1 near post", "net 1 XPOST",
        "net 1 TOP", "net 1 MESH"}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    mstate.puckinnet = 1;
    s.look(-200.0f, 300.0f, r.z, r.yaw, -0.1f);
    s.r.log.clear();
    drawmatchscene(100);
    std::vector<std::string> got;
    for (const std::string &c : s.r.log)
      if (c.rfind("net 1 ", 0) == 0) got.push_back(c);
    EXPECT_EQ(got, r.order);
    // Drawn (the draw ends by forgetting the streak's history), and the
    // switch that lets it through is off again.
    EXPECT_EQ(puckpresent.historyreset, 0);
    EXPECT_EQ(netpuckswitch, 0);
  }
  // A puck in neither net is the puck object's alone.
  mstate.puckinnet = -1;
  s.r.log.clear();
  drawmatchscene(100);
  EXPECT_EQ(std::count_if(s.r.log.begin(), s.r.log.end(), [](const std::string &c) { return c.find(" puck") != std::string::npos && c.rfind("net ", 0) == 0; }), 0);
}

TEST(NetsScene, AddingAndRemovingTwiceActsOnce) {
  netscene s(0);
  ASSERT_EQ(netobjects().size(), 4u);
  netsadd();
  EXPECT_EQ(netobjects().size(), 4u);
  netsremove();
  EXPECT_TRUE(netobjects().empty());
  const int32_t serial = sceneserial;
  netsremove();
  EXPECT_TRUE(netobjects().empty());
  netsadd();
  netsadd();
  EXPECT_EQ(netobjects().size(), 4u);
  EXPECT_EQ(sceneserial, serial + 4);
  // Positions and headings of other nets are ignored.
  const vector3 before = netpos(1);
  setnetpos(2, vector3{1.0f, 2.0f, 3.0f});
  setnetpos(-1, vector3{1.0f, 2.0f, 3.0f});
  setnetangle(2, 0x4000);
  EXPECT_EQ(netpos(1).z, before.z);
  EXPECT_EQ(netpos(0).z, 3400.0f);
}

TEST(NetsReflections, OnlyWithTheOptionAnAlphaAndABlendingCard) {
  netscene s(0);
  const int32_t keptoption = config.reflectionsenable;
  struct row {
    int32_t option, alpha, rage, mod1555;
    bool drawn;
  };
  // The software paths never blend: the card flags stand in for one here.
  const row rows[] = {{1, 100, 1, 0, true}, {1, 100, 0, 1, true}, {1, 100, 0, 0, false},
                      {0, 100, 1, 1, false}, {1, 0, 1, 1, false}, {1, -5, 1, 1, false}};
  for (const row &r : rows) {
    config.reflectionsenable = r.option;
    setnetreflectalpha(r.alpha);
    israge = r.rage;
    alphamod1555 = r.mod1555;
    nets.nearswitch = -1;
    drawnetreflections();
    // A drawn reflection sets the near switch of both nets on its way.
    EXPECT_EQ(nets.nearswitch != -1, r.drawn) << r.option << " " << r.alpha << " " << r.rage << r.mod1555;
  }
  israge = alphamod1555 = 0;
  config.reflectionsenable = keptoption;
}

TEST(NetsFrame, EightAndSixteenBitNetsFromInAndOutside) {
  struct row {
    const char *name;
    int32_t soft16;
    float x, y, z, yaw, pitch;
  };
  const row rows[] = {
      {"net8-front", 0, -150.0f, 300.0f, 2700.0f, 0.0f, -0.2f},
      // Behind the net, inside the end boards.
      {"net8-behind", 0, 100.0f, 420.0f, 3900.0f, 3.14159265f, -0.3f},
      {"net16-front", 1, -150.0f, 300.0f, 2700.0f, 0.0f, -0.2f},
      {"net16-behind", 1, 100.0f, 420.0f, 3900.0f, 3.14159265f, -0.3f},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    netscene s(r.soft16);
    s.look(r.x, r.y, r.z, r.yaw, r.pitch);
    drawmatchscene(100);
    const window *w = s.view();
    ASSERT_NE(w, nullptr);
    writewindowpng(outpng(r.name), w);
    // The red crossbar shows at its middle (a cord of the mesh may lie over
    // a pixel of it: any of the pixels around counts).
    vector3 view{};
    screenpoint at{};
    const vector3 bar{0.0f, 192.0f, 3400.0f};
    ASSERT_EQ(sceneviewpos(&bar, &view, &at), 1);
    const int32_t x = int32_t(at.x), y = int32_t(at.y);
    ASSERT_TRUE(x >= 3 && x < w->width - 3 && y >= 3 && y < w->height - 3) << x << "," << y;
    int32_t red = 0;
    for (int32_t dy = -3; dy <= 3; dy++)
      for (int32_t dx = -3; dx <= 3; dx++) {
        const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y + dy] + w->columns[x + dx];
        if (w->bpp == 8) {
          const uint32_t c = palette[p[0]];
          red += ((c >> 16) & 0xFF) > 0x80 && ((c >> 8) & 0xFF) < 0x60 ? 1 : 0;
        } else {
          const uint32_t pixel = uint32_t(p[0]) | uint32_t(p[1]) << 8;
          red += (pixel >> 11) >= 16 && ((pixel >> 5) & 0x3F) < 24 ? 1 : 0;
        }
      }
    EXPECT_GT(red, 0);
  }
}

namespace {

// The built-in Voodoo Graphics driver (slot 1) over the board stand-in,
// started in 640 x 480 and bound as the live driver; everything put back.
struct netboard {
  builtinboard board;
};

}  // namespace

TEST(NetsFrame, ThroughTheBuiltInDriver) {
  netboard board;
  const int32_t keptice = config.icetexture;
  presentdriver r;
  std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
  config.icetexture = 1;
  r.setup.arena = 3;
  loadmatchscene(r.setup);
  ASSERT_NE(renderabout, nullptr);
  opengamebigbyname("arena.viv");
  makeboards();
  texgroupdone();
  loadnets();
  initicelines();
  openmatchview();
  finishscenetextures();
  EXPECT_EQ(netobjects(), (std::vector<std::string>{"net 1", "net 0"}));
  r.camera(0, -150.0f, 300.0f, 2700.0f, 0.0f, -0.2f, 0.5f);
  mstate.puckinnet = -1;
  const int32_t depth = depthstackindex;
  // (The renderer's start leaves additive blending on until the ice's
  // sparkle turns it off: the second frame is the one to look at.)
  drawmatchscene(100);
  drawmatchscene(112);
  // The depth stack is where the frame found it.
  EXPECT_EQ(depthstackindex, depth);
  window *picture = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(picture, nullptr);
  copybackbuffer(picture);
  writewindowpng(outpng("net3d-front"), picture);
  removewindow(picture);
  // The crossbar's red at its middle, against the dark clear colour behind
  // it; above the net the clear colour stays.
  vector3 view{};
  screenpoint at{};
  const vector3 bar{0.0f, 192.0f, 3400.0f};
  ASSERT_EQ(sceneviewpos(&bar, &view, &at), 1);
  int32_t red = 0;
  for (int32_t dy = -3; dy <= 3; dy++)
    for (int32_t dx = -3; dx <= 3; dx++) {
      const uint16_t p = plat::glide::buffer(1)[size_t(int32_t(at.y) + dy) * size_t(plat::glide::screenwidth()) + size_t(int32_t(at.x) + dx)];
      red += (p >> 11) >= 16 && ((p >> 5) & 0x3F) < 24 ? 1 : 0;
    }
  EXPECT_GT(red, 0);
  const vector3 above{0.0f, 400.0f, 3400.0f};
  ASSERT_EQ(sceneviewpos(&above, &view, &at), 1);
  EXPECT_LT(plat::glide::buffer(1)[size_t(at.y) * size_t(plat::glide::screenwidth()) + size_t(at.x)] >> 11, 8u);
  // The goal crease before the net, opaque blue over the ice.
  const vector3 crease{0.0f, 0.0f, 3250.0f};
  ASSERT_EQ(sceneviewpos(&crease, &view, &at), 1);
  const uint16_t c = plat::glide::buffer(1)[size_t(at.y) * size_t(plat::glide::screenwidth()) + size_t(at.x)];
  EXPECT_GT(c & 0x1F, (c >> 11) + 8u) << std::hex << c;
  freenets();
  config.icetexture = keptice;
}

namespace {

uint64_t pixelsum(const window *w) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t y = 0; y < w->height; y++) {
    const uint8_t *row = static_cast<const uint8_t *>(w->base) + w->rows[y];
    for (int32_t x = 0; x < w->width; x++) h = (h ^ row[x]) * 1099511628211ull;
  }
  return h;
}

}  // namespace

TEST(NetsFaces, ClippedAtHalfTheNearDistanceAndDrawnByTheirWinding) {
  netscene s(0);
  window *w = const_cast<window *>(s.view());
  ASSERT_NE(w, nullptr);
  setcurrentwindow(w);
  const void *mesh = locateshape(netboards.shapes, "PST1");
  ASSERT_NE(mesh, nullptr);
  struct row {
    const char *what;
    float nearz, farz;  // depths of the quad's first and last two corners
    bool front;         // wound as a face seen from its front
    int32_t nearswitch, reverse, top;
    bool mesh, drawn;
  };
  const row rows[] = {
      {"beyond the plane", 200.0f, 400.0f, true, 0, 0, 0, false, true},
      {"its back", 200.0f, 400.0f, false, 0, 0, 0, false, false},
      {"its back while reversed faces draw", 200.0f, 400.0f, false, 0, 1, 0, false, true},
      {"near, across half the near distance", 40.0f, 400.0f, true, 1, 0, 0, false, true},
      {"near, wholly nearer than 50", 30.0f, 45.0f, true, 1, 0, 0, false, false},
      {"near, its back", 60.0f, 400.0f, false, 1, 0, 0, false, false},
      {"near, the mesh's back under the top switch", 60.0f, 400.0f, false, 1, 0, 1, true, true},
      {"the post's back under the top switch", 60.0f, 400.0f, false, 1, 0, 1, false, false},
  };
  for (const row &r : rows) {
    std::array<vector3, 4> camera = {vector3{-40.0f, -30.0f, r.nearz}, vector3{40.0f, -30.0f, r.nearz},
                                     vector3{40.0f, -30.0f, r.farz}, vector3{-40.0f, -30.0f, r.farz}};
    // Corners in this order lie on the screen the way round a back face does.
    if (r.front) std::swap(camera[1], camera[3]);
    std::array<screenpointint, 4> screen{};
    projectpoints(4, camera.data(), screen.data());
    primword record[27]{};
    for (int32_t i = 0; i < 4; i++) {
      record[primquadscreen + i].address = &screen[size_t(i)];
      record[primquadcamera + i].address = &camera[size_t(i)];
    }
    record[primquaduv + 2].value = 7 << 16;
    record[primquaduv + 4].value = 7 << 16;
    record[primquaduv + 5].value = 7 << 16;
    record[primquaduv + 7].value = 7 << 16;
    record[primquadtexture].address = mesh;
    nets.nearswitch = r.nearswitch;
    primreverse = r.reverse;
    nets.topswitch = r.top;
    fillwindowpixels(w, 0);
    const uint64_t blank = pixelsum(w);
    if (r.mesh) facenetmesh(record);
    else facenetpost(record);
    EXPECT_EQ(pixelsum(w) != blank, r.drawn) << r.what;
  }
  primreverse = 0;
  nets.topswitch = nets.nearswitch = 0;
  clearcurrentwindow();
}
