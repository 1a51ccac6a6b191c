// The demo installation's arena: it loads through the game's own loaders
// with every named part, tag, node, morph and material the scene looks up
// (those of the tests' arena), its markings and nets draw, the broadcast's
// fixed cameras see the ice over the stands, and frames of a match played
// in it are pinned by hashes on the 8-bit, 16-bit and 3D paths (and written
// as pictures to look at).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arenafixture.h"
#include "data/gamefile.h"
#include "demoarena.h"
#include "demoarenaart.h"
#include "demotree.h"
#include "drawnmatch.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/rules.h"
#include "golden.h"
#include "matchharness.h"
#include "orimodel.h"
#include "orinode.h"
#include "primlist.h"
#include "oriinst.h"
#include "plat/files.h"
#include "present/palregion.h"
#include "present/arena.h"
#include "present/camera.h"
#include "present/ice.h"
#include "present/nets.h"
#include "present/scenehooks.h"
#include "present/stands.h"
#include "present/texgroup.h"
#include "setbig.h"
#include "shape.h"
#include "standswriter.h"

namespace {

const std::vector<uint8_t> &demoarenabytes() {
  static const std::vector<uint8_t> bytes = [] {
    demotree tree;
    adddemoarena(tree);
    return tree.files.at(0).bytes;
  }();
  return bytes;
}

void forgetarchive() {
  lockbig();
  currentbig = archivehook{};
  unlockbig();
}

bool writehostfile(const char *path, const std::vector<uint8_t> &bytes) {
  char host[1024];
  if (!plat::hostpath(path, host, sizeof host, true)) return false;
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The harness's installation with the demo's arena archive in place of the
// fixture's while a test runs; the fixture's is put back after it.
class DemoArenaMatch : public testing::Test {
 protected:
  void SetUp() override {
    warmdrawnmatch();
    ASSERT_TRUE(writehostfile("C:\\GAMEDATA\\ARENA.VIV", demoarenabytes()));
    forgetarchive();
  }
  void TearDown() override {
    harnessreset();
    scenehooklog = nullptr;
    writehostfile("C:\\GAMEDATA\\ARENA.VIV", arenaviv());
    forgetarchive();
  }
};

// Every name a model of the tests' arena gives its parts, tags, nodes,
// morphs and materials that the loaded instance lacks.
std::vector<std::string> missingnames(const oriinstance *in, const oriwmodel &fixture) {
  std::vector<std::string> missing;
  if (in == nullptr) return {"(no instance)"};
  for (const oriwpart &p : fixture.parts)
    if (oriinstlocatepart(in, p.name.c_str()) < 0) missing.push_back("part " + p.name);
  for (const oriwtag &t : fixture.tags)
    if (oriinstlocatetag(in, t.name.c_str()) < 0) missing.push_back("tag " + t.name);
  for (const oriwpartition &n : fixture.partitions)
    if (orilocatenode(in, n.name.c_str()) < 0) missing.push_back("node " + n.name);
  for (const oriwmorph &m : fixture.morphs)
    if (oriinstlocatemorph(in, m.name.c_str()) < 0 && orilocateheadermorph(in->model, m.name.c_str()) < 0)
      missing.push_back("morph " + m.name);
  for (const oriwmaterial &m : fixture.materials)
    if (oriinstlocatematerial(in, m.name.c_str()) < 0) missing.push_back("material " + m.name);
  return missing;
}

std::string joined(const std::vector<std::string> &names) {
  std::string s;
  for (const std::string &n : names) s += n + "; ";
  return s;
}

struct pathcase {
  const char *name;
  drawpath path;
};
constexpr pathcase pathcases[] = {{"8bit", drawpath::soft8}, {"16bit", drawpath::soft16}, {"3d", drawpath::slot1}};


}  // namespace

TEST_F(DemoArenaMatch, LoadsWithEveryNamedPartOnEveryPath) {
  const char *const pieces[] = {"strght", "corner", "s-end", "ustrt", "ucrnr", "uend", "stairs", "ustair", "luxbox"};
  for (const pathcase &pc : pathcases) {
    SCOPED_TRACE(pc.name);
    drawnmatchplan plan;
    plan.path = pc.path;
    plan.every = 0;
    plan.cap = 8;
    bool checked = false;
    plan.beforestop = [&](const drawnmatchrun &) {
      checked = true;
      const int32_t icepath = pc.path == drawpath::slot1 ? 0 : pc.path == drawpath::soft16 ? 1 : 2;
      oriwmodel icefixture = arenaicemodel(icepath);
      arenaicelinematerials(icefixture);
      const struct {
        const char *what;
        const oriinstance *in;
        oriwmodel fixture;
      } cases[] = {
          {"main boards", arena.boards[1], arenaboardsmodel(true)},
          {"low boards", arena.boards[0], arenaboardsmodel(false)},
          {"lower stands", stands.lower, standslowermodel()},
          {"upper stands", stands.upper, standsuppermodel()},
          {"ice", ice.instance, icefixture},
      };
      for (const auto &c : cases) EXPECT_EQ(joined(missingnames(c.in, c.fixture)), "") << c.what;
      for (int32_t i = 0; i < standspiececount; i++)
        EXPECT_EQ(joined(missingnames(stands.pieces[size_t(i)].instance, standspiecemodel(pieces[i]))), "") << pieces[i];
      // The markings' models (the 8-bit path draws its markings itself).
      if (pc.path != drawpath::soft8) {
        EXPECT_NE(ice.focircle, nullptr);
        EXPECT_NE(ice.ctrcirc, nullptr);
        EXPECT_NE(ice.crease, nullptr);
      }
      // The boards' pictures: every sponsor's panel and the nets' mesh and posts.
      ASSERT_NE(arena.boardshapes, nullptr);
      for (size_t k = 0; k < demosponsors().size(); k++) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "AD%02d", int32_t(k));
        EXPECT_NE(trylocateshape(arena.boardshapes, tag), nullptr) << tag;
      }
      for (const char *tag : {"SWCH", "MSH2", "PST1", "PST2"}) EXPECT_NE(trylocateshape(arena.boardshapes, tag), nullptr) << tag;
      // The stands' copy of the boards' face carries every sponsor, from a
      // page of the crowd's pictures of its own: the crowd keeps its own.
      for (int32_t k = 0; k < demoringpanels; k++) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "RA%02d", k);
        const int32_t m = oriinstlocatematerial(stands.lower, tag);
        ASSERT_GE(m, 0) << tag;
        EXPECT_NE(stands.lower->slots[m].texture, nullptr) << tag;
      }
      for (const char *tag : {"CRWD", "Wdge", "LUXB"}) {
        const int32_t m = oriinstlocatematerial(stands.lower, tag);
        ASSERT_GE(m, 0) << tag;
        EXPECT_NE(stands.lower->slots[m].texture, nullptr) << tag;
      }
      if (pc.path == drawpath::slot1) {
        EXPECT_EQ(texgroups.slots[size_t(stands.group)].pagecount, 2);
      }
      // The hardware ice draws its lines and centre logo from the range
      // "logos": each is there, the logo with its picture, all opaque.
      if (pc.path != drawpath::slot1) return;
      // The scratch layer wears the scratch shapes' picture: the ice's own
      // shapes, attached after them, must not bring an "ICE0" of their own.
      const int32_t scratch = oriinstlocatematerial(ice.instance, "ICE0");
      ASSERT_GE(scratch, 0);
      ASSERT_NE(ice.scratchshapes, nullptr);
      EXPECT_EQ(ice.instance->slots[scratch].texture, trylocateshape(ice.scratchshapes, "ICE0"));
      int32_t count = 0, first = 0;
      const int32_t logos = oriinstlocatepart(ice.instance, "logos");
      ASSERT_GE(logos, 0);
      origetpartrange(ice.model, logos, &count, &first);
      std::set<std::string> materials;
      std::set<uint32_t> alphas;
      const oriprimlist *l = ice.instance->primlist;
      ASSERT_NE(l, nullptr);
      for (int32_t f = first; f < first + count; f++) {
        const int32_t m = facematerial(orifacedraw(ice.model, f));
        materials.insert(orimaterialname(ice.model, m));
        if (std::string(orimaterialname(ice.model, m)) == "C100") {
          EXPECT_NE(ice.instance->slots[m].texture, nullptr);
        }
        for (int32_t j = 0; j < l->faces[f].count; j++) alphas.insert(l->vertices[l->faces[f].indices[j]].colour >> 24);
      }
      // (A model keeps the first 8 characters of a material's name.)
      for (const char *m : {"C100", "logo", "fat_red_lines", "fat_blue_lines", "thin_red_lines"})
        EXPECT_EQ(materials.count(std::string(m).substr(0, 8)), 1u) << m;
      EXPECT_EQ(alphas, std::set<uint32_t>{0xFFu});
    };
    playdrawnmatch(plan);
    EXPECT_TRUE(checked);
  }
}

TEST_F(DemoArenaMatch, FramesShowTheIceMarkingsNetsAndStandsAndArePinned) {
  // Frames of the opening: the line-ups seen from the fixed cameras and the
  // first faceoff; each written as a picture, a few pinned by their hashes.
  struct shot {
    int32_t tick;
    bool pinned;
  };
  // The first line-up frame is pinned on the 16-bit path, where the net's
  // shadow beside the goalie shades through the arena's own ramp whatever
  // an earlier match left set.
  const shot shots[] = {{0, false}, {640, false}, {960, true}, {1280, false}, {1600, true}, {1920, false}};
  for (const pathcase &pc : pathcases) {
    SCOPED_TRACE(pc.name);
    // The scene's calls, noted from the first frame on (the match's start
    // sets the log aside).
    std::vector<std::string> calls;
    std::set<std::string> seen;
    drawnmatchplan plan;
    plan.path = pc.path;
    plan.every = 8;
    plan.cap = 1928;
    int32_t taken = 0;
    plan.onframe = [&](int32_t tick) {
      seen.insert(calls.begin(), calls.end());
      calls.clear();
      scenehooklog = &calls;
      for (const shot &s : shots) {
        if (s.tick != tick) continue;
        const std::string name = std::string("demoarena-") + pc.name + "-" + std::to_string(tick);
        const uint64_t hash = drawnframepng(name);
        taken++;
        if (s.pinned || (tick == 0 && pc.path == drawpath::soft16)) {
          EXPECT_TRUE(matcheshash(name.c_str(), hash));
        }
      }
    };
    playdrawnmatch(plan);
    scenehooklog = nullptr;
    EXPECT_EQ(taken, int32_t(std::size(shots)));
    // The nets drew their mesh and posts (the software paths note each
    // part; the 3D path draws a net whole).
    if (pc.path == drawpath::slot1) continue;
    bool mesh = false, post = false;
    for (const std::string &c : seen) {
      if (c.rfind("net ", 0) == 0 && c.find("MESH") != std::string::npos) mesh = true;
      if (c.rfind("net ", 0) == 0 && (c.find("post") != std::string::npos || c.find("POST") != std::string::npos)) post = true;
    }
    EXPECT_TRUE(mesh);
    EXPECT_TRUE(post);
  }
}

// ---- the stands and the cameras ------------------------------------------------------

namespace {

// Whether the segment from a to b passes through the triangle p q r.
bool crosses(const vector3 &a, const vector3 &b, const vector3 &p, const vector3 &q, const vector3 &r) {
  const vector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
  const vector3 e1{q.x - p.x, q.y - p.y, q.z - p.z}, e2{r.x - p.x, r.y - p.y, r.z - p.z};
  const vector3 h{d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x};
  const float det = e1.x * h.x + e1.y * h.y + e1.z * h.z;
  if (std::fabs(det) < 1e-6f) return false;
  const float inv = 1.0f / det;
  const vector3 s{a.x - p.x, a.y - p.y, a.z - p.z};
  const float u = inv * (s.x * h.x + s.y * h.y + s.z * h.z);
  if (u < 0.0f || u > 1.0f) return false;
  const vector3 qv{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
  const float v = inv * (d.x * qv.x + d.y * qv.y + d.z * qv.z);
  if (v < 0.0f || u + v > 1.0f) return false;
  const float t = inv * (e2.x * qv.x + e2.y * qv.y + e2.z * qv.z);
  return t > 0.0f && t < 1.0f;
}

// The first face of the model the segment passes through, or -1.  Faces no
// higher than the boards (the floor, the boards' face the ring wall carries)
// stand where the boards stand: the cameras look over or through those.
int32_t blockingface(const oriwmodel &m, const vector3 &a, const vector3 &b) {
  for (size_t f = 0; f < m.faces.size(); f++) {
    const std::vector<int32_t> &v = m.faces[f].vertices;
    float top = -1e9f;
    for (int32_t k : v) top = std::max(top, m.points[size_t(k)].y);
    if (top <= arenaboardtop) continue;
    for (size_t k = 1; k + 1 < v.size(); k++)
      if (crosses(a, b, m.points[size_t(v[0])], m.points[size_t(v[k])], m.points[size_t(v[k + 1])])) return int32_t(f);
  }
  return -1;
}

}  // namespace

TEST(DemoArenaStands, TheFixedCamerasSeeTheIceOverTheStandsAndPastTheGoalLamps) {
  // The fixed camera places of the broadcast (the camera kinds 21..30 as a
  // camera restart sets them, and the line-up and close-up shots' jump to
  // the side), each with its mirror across the rink's length.
  camerarestart();
  std::vector<vector3> eyes(camkindpos.begin(), camkindpos.end());
  eyes.push_back({4269.0f, 1620.0f, 0.0f});
  eyes.push_back({4370.0f, 1620.0f, 0.0f});
  const size_t given = eyes.size();
  for (size_t i = 0; i < given; i++) eyes.push_back({-eyes[i].x, eyes[i].y, eyes[i].z});
  camerarestart();
  // Where the play is: the centre, the faceoff dots, the goal mouths.
  const float fx = float(faceoffdotx), ez = float(endzonedotz), nz = float(neutraldotz), g = demogoalline;
  const vector3 targets[] = {{0, 0, 0},    {fx, 0, ez}, {-fx, 0, ez}, {fx, 0, -ez}, {-fx, 0, -ez},
                             {0, 0, g},    {0, 0, -g},  {fx, 0, nz},  {-fx, 0, -nz}};
  const oriwmodel lower = demolowerstands(), upper = demoupperstands();
  // The goal lamps behind the nets, which the low goal-line cameras behind the
  // nets look past.
  oriwmodel lamps = demoboardsmodel(true);
  {
    std::vector<oriwface> faces;
    for (const oriwpart &p : lamps.parts)
      if (p.name == "glamp0" || p.name == "glamp1")
        for (int32_t f : p.faces) faces.push_back(lamps.faces[size_t(f)]);
    ASSERT_FALSE(faces.empty());
    lamps.faces = faces;
  }
  for (const vector3 &eye : eyes) {
    if (eye.y <= 0.0f) continue;  // the kinds placed on the ice follow the play
    for (const vector3 &t : targets) {
      const vector3 aim{t.x, 40.0f, t.z};
      EXPECT_EQ(blockingface(lower, eye, aim), -1) << "lower bowl: eye " << eye.x << " " << eye.y << " " << eye.z << " to "
                                                   << t.x << " " << t.z;
      EXPECT_EQ(blockingface(upper, eye, aim), -1) << "upper bowl: eye " << eye.x << " " << eye.y << " " << eye.z << " to "
                                                   << t.x << " " << t.z;
      EXPECT_EQ(blockingface(lamps, eye, aim), -1) << "goal lamp: eye " << eye.x << " " << eye.y << " " << eye.z << " to "
                                                   << t.x << " " << t.z;
    }
  }
}

TEST(DemoArenaData, TheArchiveIsTheSameEveryTimeAndKeepsEveryEntryOfTheTestsArena) {
  const std::vector<vivfile> a = demoarenaentries(), b = demoarenaentries();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_TRUE(a[i].data == b[i].data) << a[i].name;
  }
  std::set<std::string> names;
  for (const vivfile &f : a) names.insert(f.name);
  for (const vivfile &f : arenaentries(arenacount)) EXPECT_TRUE(names.count(f.name) == 1) << f.name;
}

TEST(DemoArenaData, TheSixteenBitIceCarriesItsDotsInItsLogos) {
  // The 8-bit floor draws the faceoff and centre dots itself; the 16-bit
  // one draws none, so its model lays them in "logos": a red dot at every
  // faceoff spot and a blue one at the centre, flat faces in the lines'
  // materials around the spot's own point.
  std::vector<uint8_t> bytes;
  for (const vivfile &f : demoarenaentries())
    if (f.name == "16ice.ori") bytes = f.data;
  ASSERT_FALSE(bytes.empty());
  bytes.push_back(0);
  orimodel m{};
  ASSERT_EQ(orifixup(&m, bytes.data(), int32_t(bytes.size() - 1)), nullptr);
  const int32_t logos = orilocatepart(&m, "logos");
  ASSERT_GE(logos, 0);
  int32_t count = 0;
  const int32_t *list = nullptr;
  origetpartfaces(&m, logos, &count, &list);
  ASSERT_NE(list, nullptr);
  for (int32_t spot = -1; spot < 8; spot++) {
    char name[16];
    std::snprintf(name, sizeof name, "faceoff%d", spot);
    const char *tag = spot < 0 ? "center" : name;
    SCOPED_TRACE(tag);
    const int32_t point = orilocatetag(&m, tag);
    ASSERT_GE(point, 0);
    const vector3 c = *origetpoint(&m, point);
    std::set<std::string> materials;
    int32_t faces = 0;
    for (int32_t i = 0; i < count; i++) {
      const int32_t f = list[i];
      const int32_t *v = orifacevertices(&m, f);
      bool around = true;
      for (int32_t k = 0; k < 4; k++) {
        const vector3 p = *origetpoint(&m, v[k]);
        around = around && std::hypot(p.x - c.x, p.z - c.z) <= 41.0f && p.y == 0.0f;
      }
      if (!around) continue;
      faces++;
      materials.insert(orimaterialname(&m, facematerial(orifacedraw(&m, f))));
    }
    EXPECT_GE(faces, 3);
    // (A model keeps the first 8 characters of a material's name.)
    const std::string material = spot < 0 ? "fat_blue_lines" : "fat_red_lines";
    EXPECT_EQ(materials, std::set<std::string>{material.substr(0, 8)});
  }
}

TEST(DemoArenaData, TheIceLogosLieOnTheFloorsOwnColourOrOnTheKey) {
  // The software floor shows the whole ice in the clean colour (the flat
  // 8-bit ice and the 16-bit ice take its entry 7, the textured ice its
  // entry 0): a centre picture on any other ground shows as a square.  The
  // hardware pictures key their ground out, over the grey hardware ice.
  const std::vector<vivfile> entries = demoarenaentries();
  auto file = [&](const std::string &name) {
    for (const vivfile &f : entries)
      if (f.name == name) return f.data;
    return std::vector<uint8_t>{};
  };
  for (int32_t a : {0, 7, arenacount - 1}) {
    char name[32];
    std::snprintf(name, sizeof name, "ice_%02d.fsh", a);
    std::vector<uint8_t> soft = file(name);
    std::snprintf(name, sizeof name, "icex_%02d.fsh", a);
    std::vector<uint8_t> hard = file(name);
    ASSERT_FALSE(soft.empty());
    ASSERT_FALSE(hard.empty());
    SCOPED_TRACE(name);
    const void *pal = trylocateshape(soft.data(), "!pal");
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(shapepixelcolour(pal, 0) & 0xFFFFFFu, demoicecolour);
    EXPECT_EQ(shapepixelcolour(pal, 7) & 0xFFFFFFu, demoicecolour);
    for (const char *tag : {"C100", "C200", "C333", "LOGO"}) {
      SCOPED_TRACE(tag);
      const void *s = trylocateshape(soft.data(), tag), *h = trylocateshape(hard.data(), tag);
      ASSERT_NE(s, nullptr);
      ASSERT_NE(h, nullptr);
      // The first pixel of each lies outside the logo's disc.
      EXPECT_EQ(shapepixelcolour(s, shapepixels(s)[0]) & 0xFFFFFFu, demoicecolour);
      EXPECT_EQ(shapepixels(h)[0], 255);
      // Inside, the club's colours, the same on both sets.
      const int32_t middle = (shapeheight(s) / 2) * shapewidth(s) + shapewidth(s) / 2;
      if (tag[1] != '2' && tag[1] != '3') {
        EXPECT_EQ(shapepixels(s)[middle], shapepixels(h)[middle]);
      }
    }
  }
}

TEST(DemoArenaData, TheIcesSmallerGrainsAreItsLargestOneReduced) {
  // The software floor takes a smaller grain farther off.  A texel of a
  // smaller grain stands for a block of the largest one, so its colour is
  // that block's average: a scratch sampled whole into a small grain shows
  // as a solid texel where the scratch should fade.
  const std::vector<vivfile> entries = demoarenaentries();
  for (int32_t a : {0, arenacount - 1}) {
    char name[32];
    std::snprintf(name, sizeof name, "ice_%02d.fsh", a);
    std::vector<uint8_t> soft;
    for (const vivfile &f : entries)
      if (f.name == name) soft = f.data;
    ASSERT_FALSE(soft.empty());
    SCOPED_TRACE(name);
    const void *large = trylocateshape(soft.data(), "ICE0");
    ASSERT_NE(large, nullptr);
    const int32_t n = shapewidth(large);
    for (const char *tag : {"ICE1", "ICE2"}) {
      SCOPED_TRACE(tag);
      const void *small = trylocateshape(soft.data(), tag);
      ASSERT_NE(small, nullptr);
      const int32_t m = shapewidth(small), factor = n / m;
      ASSERT_EQ(m * factor, n);
      int32_t off = 0;
      for (int32_t y = 0; y < m; y++)
        for (int32_t x = 0; x < m; x++) {
          double sum[3] = {};
          for (int32_t j = 0; j < factor; j++)
            for (int32_t i = 0; i < factor; i++) {
              const uint32_t c = shapepixelcolour(large, shapepixels(large)[(y * factor + j) * n + x * factor + i]);
              for (int32_t k = 0; k < 3; k++) sum[k] += double((c >> (16 - 8 * k)) & 0xFF);
            }
          const uint32_t c = shapepixelcolour(small, shapepixels(small)[y * m + x]);
          for (int32_t k = 0; k < 3; k++)
            if (std::fabs(double((c >> (16 - 8 * k)) & 0xFF) - sum[k] / double(factor * factor)) > 1.5) {
              off++;
              break;
            }
        }
      EXPECT_EQ(off, 0);
    }
  }
}

TEST(DemoArenaData, TheIcesGrainLiesInTilesOverTheWholeRink) {
  // The floors map their grain once over each face of "icepolys" (the
  // software paths' "0ice", the hardware's translucent scratches "ICE0"):
  // one face over the whole rink stretches a grain texel over hundreds of
  // units, a solid patch at 16 bits and a grey blot on the board.  Tiles
  // with corners of their own show the grain at its size.
  struct floorfile {
    const char *file, *material;
  };
  for (const floorfile &ff : {floorfile{"16ice.ori", "0ice"}, floorfile{"ice.ori", "0ice"}, floorfile{"icex.ori", "ICE0"}}) {
    SCOPED_TRACE(ff.file);
    std::vector<uint8_t> bytes;
    for (const vivfile &f : demoarenaentries())
      if (f.name == ff.file) bytes = f.data;
    ASSERT_FALSE(bytes.empty());
    bytes.push_back(0);
    orimodel m{};
    ASSERT_EQ(orifixup(&m, bytes.data(), int32_t(bytes.size() - 1)), nullptr);
    const int32_t polys = orilocatepart(&m, "icepolys");
    ASSERT_GE(polys, 0);
    std::vector<int32_t> faces;
    if ((oripartflags(&m, polys) & 0x40) != 0) {
      for (int32_t i = 0; i < oripartcount(&m, polys); i++) faces.push_back(oripartfirst(&m, polys) + i);
    } else {
      int32_t count = 0;
      const int32_t *list = nullptr;
      origetpartfaces(&m, polys, &count, &list);
      ASSERT_NE(list, nullptr);
      faces.assign(list, list + count);
    }
    double area = 0.0, x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
    int32_t large = 0, tiles = 0, shared = 0;
    std::set<int32_t> corners;
    for (int32_t face : faces) {
      if (orimaterialname(&m, facematerial(orifacedraw(&m, face))) != std::string(ff.material)) continue;
      tiles++;
      const int32_t *v = orifacevertices(&m, face);
      double fx0 = 1e9, fx1 = -1e9, fz0 = 1e9, fz1 = -1e9;
      for (int32_t k = 0; k < 4; k++) {
        if (!corners.insert(v[k]).second) shared++;
        const vector3 p = *origetpoint(&m, v[k]);
        fx0 = std::min(fx0, double(p.x)), fx1 = std::max(fx1, double(p.x));
        fz0 = std::min(fz0, double(p.z)), fz1 = std::max(fz1, double(p.z));
      }
      if (fx1 - fx0 > 640.0 || fz1 - fz0 > 640.0) large++;
      area += (fx1 - fx0) * (fz1 - fz0);
      x0 = std::min(x0, fx0), x1 = std::max(x1, fx1), z0 = std::min(z0, fz0), z1 = std::max(z1, fz1);
    }
    EXPECT_GT(tiles, 1);
    EXPECT_EQ(large, 0);
    // The hardware list keeps one vertex a point, with the texture
    // coordinates of the last face through it: tiles share no corner.
    EXPECT_EQ(shared, 0);
    // Side by side over the rink's whole floor, without overlaps.
    EXPECT_NEAR(area, (x1 - x0) * (z1 - z0), 1.0);
    EXPECT_NEAR(x1 - x0, 2.0 * arenarinkhalfwidth, 1.0);
    EXPECT_NEAR(z1 - z0, 2.0 * demorinkhalflength, 1.0);
  }
}

namespace {

// An entry of the demo's arena archive, loaded; the bytes stay beside it.
struct loadedmodel {
  std::vector<uint8_t> bytes;
  orimodel m{};
  bool load(const std::string &name) {
    for (const vivfile &f : demoarenaentries())
      if (f.name == name) bytes = f.data;
    if (bytes.empty()) return false;
    bytes.push_back(0);
    return orifixup(&m, bytes.data(), int32_t(bytes.size() - 1)) == nullptr;
  }
  const vector3 *tag(const char *name) const {
    const int32_t p = orilocatetag(&m, name);
    return p >= 0 ? origetpoint(&m, p) : nullptr;
  }
  // The olympic morph's move of point p (zero when it does not move it).
  vector3 widened(int32_t p) const {
    const int32_t o = orilocateheadermorph(&m, "olympic");
    if (o < 0) return {};
    const int32_t *points = orimorphpoints(&m, o);
    vector3 d{};
    for (int32_t k = 0; k < orimorphcount(&m, o); k++)
      if (points[k] == p) {
        const vector3 &e = *origetpoint(&m, orimorphdelta(&m, o) + k);
        d = {d.x + e.x, d.y + e.y, d.z + e.z};
      }
    return d;
  }
};

// The match's rink words, normal and international, restoring the rink and
// the options word the test changed.
struct rinksizes {
  rinkwords normal{}, wide{};
  rinksizes() {
    const rinkwords kept = rink;
    const uint32_t options = optionsword();
    gdput32(gd_options, options & ~(3u << 18));
    setrinksize();
    normal = rink;
    gdput32(gd_options, (options & ~(3u << 18)) | (1u << 18));
    setrinksize();
    wide = rink;
    gdput32(gd_options, options);
    rink = kept;
  }
};

}  // namespace

TEST(DemoArenaData, TheIceAndItsMarkingsLieWhereTheMatchPlays) {
  // The match plays on its own rink whatever the arena draws: the nets
  // stand on its goal lines, the faceoffs at its spots and the skaters stop
  // at its boards.  The ice's corners, named points and lines must lie
  // there on every drawing path.
  const rinksizes r;
  const float hw = float(r.normal.halfwidth), hl = float(r.normal.halflength), goal = float(r.normal.goalline);
  const float blue = float(r.normal.blueline), fx = float(faceoffdotx), ez = float(endzonedotz), nz = float(neutraldotz);
  struct named {
    const char *tag;
    float x, z;
  };
  const named spots[] = {{"c0", -hw, -hl},      {"c1", hw, -hl},        {"c2", hw, hl},        {"c3", -hw, hl},
                         {"goal0", 0.0f, goal}, {"goal1", 0.0f, -goal}, {"center", 0.0f, 0.0f}, {"faceoff0", -fx, -ez},
                         {"faceoff1", fx, -ez}, {"faceoff2", -fx, ez},  {"faceoff3", fx, ez},  {"faceoff4", -fx, -nz},
                         {"faceoff5", fx, -nz}, {"faceoff6", -fx, nz},  {"faceoff7", fx, nz}};
  for (const char *file : {"icex.ori", "16ice.ori", "ice.ori"}) {
    SCOPED_TRACE(file);
    loadedmodel ice;
    ASSERT_TRUE(ice.load(file));
    for (const named &n : spots) {
      const vector3 *p = ice.tag(n.tag);
      ASSERT_NE(p, nullptr) << n.tag;
      EXPECT_NEAR(p->x, n.x, 0.5f) << n.tag;
      EXPECT_NEAR(p->z, n.z, 0.5f) << n.tag;
    }
    // The international rink's goal lines stand nearer the middle.
    for (const char *net : {"goal0", "goal1"}) {
      const vector3 *p = ice.tag(net);
      const float z = p->z + ice.widened(orilocatetag(&ice.m, net)).z;
      EXPECT_NEAR(std::fabs(z), float(r.wide.goalline), 0.5f) << net;
    }
    // The lines' middles, from board to board: the goal lines, blue lines
    // and the centre line.
    std::map<std::string, std::set<int32_t>> lines;
    for (int32_t f = 0; f < ice.m.faces; f++) {
      const uint32_t draw = orifacedraw(&ice.m, f);
      // Material names keep their first 8 characters.
      const std::string material = std::string(orimaterialname(&ice.m, facematerial(draw))).substr(0, 8);
      if (material != "thin_red" && material != "fat_blue" && material != "fat_red_") continue;
      const int32_t *v = orifacevertices(&ice.m, f);
      float z = 0.0f, x0 = 1e9f, x1 = -1e9f, wx0 = 1e9f, wx1 = -1e9f;
      for (int32_t k = 0; k < facecount(draw); k++) {
        const vector3 &p = *origetpoint(&ice.m, v[k]);
        z += p.z / float(facecount(draw));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        const float wx = p.x + ice.widened(v[k]).x;
        wx0 = std::min(wx0, wx), wx1 = std::max(wx1, wx);
      }
      if (x1 - x0 < 1000.0f) continue;  // the 16-bit floor's dots
      EXPECT_NEAR(x1 - x0, 2.0f * hw, 1.0f) << material << " at " << z;
      // On the international rink too the lines run from board to board.
      EXPECT_NEAR(wx1 - wx0, 2.0f * float(r.wide.halfwidth), 1.0f) << material << " at " << z;
      lines[material].insert(int32_t(std::lround(z)));
    }
    const std::set<int32_t> goallines{-int32_t(goal), int32_t(goal)}, bluelines{-int32_t(blue), int32_t(blue)};
    EXPECT_EQ(lines["thin_red"], goallines);
    EXPECT_EQ(lines["fat_blue"], bluelines);
    EXPECT_EQ(lines["fat_red_"], std::set<int32_t>{0});
  }
}

TEST(DemoArenaData, TheBoardsAndStandsCloseTheMatchsRinkAndTheNetsStandInsideIt) {
  const rinksizes r;
  const float hw = float(r.normal.halfwidth), hl = float(r.normal.halflength);
  for (const char *file : {"MBRDS.ori", "LOBRDS.ori"}) {
    SCOPED_TRACE(file);
    loadedmodel boards;
    ASSERT_TRUE(boards.load(file));
    // The boards' inner faces stand at the rink's ends and just outside its
    // sides, where the skaters turn.
    const vector3 *maxz = boards.tag("maxz"), *minz = boards.tag("minz"), *maxx = boards.tag("maxx");
    ASSERT_TRUE(maxz != nullptr && minz != nullptr && maxx != nullptr);
    EXPECT_NEAR(maxz->z, hl, 0.5f);
    EXPECT_NEAR(minz->z, -hl, 0.5f);
    EXPECT_GE(maxx->x, hw);
    EXPECT_LT(maxx->x, hw + 60.0f);
    // Nothing of the boards, glass, benches or boxes stands on the ice
    // inside them: the rounded rectangle of the inner faces, its corners
    // 624 round (the glass posts stand a few units proud of the face).
    const float bx = maxx->x - 9.0f, cx = maxx->x - 624.0f, cz = hl - 624.0f;
    for (int32_t p = 0; p < boards.m.points; p++) {
      const vector3 &v = *origetpoint(&boards.m, p);
      if (v.y <= 1.0f) continue;  // the shadow and reflection on the ice
      const float ax = std::fabs(v.x), az = std::fabs(v.z);
      const bool inside = ax < bx && az < hl - 9.0f && (ax <= cx || az <= cz || std::hypot(ax - cx, az - cz) < 615.0f);
      EXPECT_FALSE(inside) << "point " << p << " at " << v.x << " " << v.y << " " << v.z;
    }
  }
  // The nets, on the goal lines, with their depth behind: inside the end
  // boards.
  loadedmodel net, boards;
  ASSERT_TRUE(net.load("hinet.ori"));
  ASSERT_TRUE(boards.load("MBRDS.ori"));
  float depth = 0.0f;
  for (int32_t p = 0; p < net.m.points; p++) depth = std::max(depth, std::fabs(origetpoint(&net.m, p)->z));
  EXPECT_GT(depth, 100.0f);
  EXPECT_LT(float(r.normal.goalline) + depth, boards.tag("maxz")->z);
  // The stands stand behind the boards: along the ends no seat lies nearer
  // the middle than the end boards, along the sides none nearer than the
  // side boards.
  for (const char *file : {"lcrowd.ori", "ucrowd.ori"}) {
    SCOPED_TRACE(file);
    loadedmodel stands;
    ASSERT_TRUE(stands.load(file));
    for (int32_t p = 0; p < stands.m.points; p++) {
      const vector3 &v = *origetpoint(&stands.m, p);
      if (v.y < 1.0f || v.y > 5000.0f) continue;
      if (std::fabs(v.x) < hw - 700.0f) {
        EXPECT_GE(std::fabs(v.z), hl) << "point " << p << " at " << v.x << " " << v.y << " " << v.z;
      }
      if (std::fabs(v.z) < hl - 700.0f) {
        EXPECT_GE(std::fabs(v.x), hw) << "point " << p << " at " << v.x << " " << v.y << " " << v.z;
      }
    }
  }
}
