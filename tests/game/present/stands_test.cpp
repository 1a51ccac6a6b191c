// The stands: the ring of pieces and connectors the load builds, the crowd
// detail choosing pieces or plain parts, and the camera flashes.
#include "present/stands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "arenafixture.h"
#include "backbuffer.h"
#include "builtinboard.h"
#include "createw.h"
#include "fakearenascene.h"
#include "fakedriverhost.h"
#include "frontend/grdraw.h"
#include "morveldll.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "plat/glide.h"
#include "engine/stateblk.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scoreboard.h"
#include "presentdriver.h"
#include "randnum.h"
#include "standswriter.h"

namespace {

struct standsscene {
  std::vector<std::string> log;
  std::optional<presentdriver> r;
  explicit standsscene(int32_t international = 0, int32_t number = 15) {
    arenalog = &log;
    r.emplace();
    clearstateblocks();
    r->setup.arena = number;
    r->setup.arenaoption = 2;
    r->setup.international = international;
    r->open();
  }
  ~standsscene() {
    r.reset();
    arenalog = nullptr;
    resetarena();
    clearstateblocks();
    crowdposeA = crowdposeB = crowdposeC = 0;
    viewmode = 0;
    setflashrate(0);
  }
  // One frame from the rink's centre looking along +z, the notes it made
  // whose first word is among the names.
  std::vector<std::string> frame(const std::vector<std::string> &names, float yaw = 0.0f) {
    r->camera(0, 0.0f, 400.0f, 0.0f, yaw, -0.1f, 1.0f);
    log.clear();
    drawmatchscene(100);
    std::vector<std::string> out;
    for (const std::string &c : log)
      if (std::find(names.begin(), names.end(), c.substr(0, c.find(' '))) != names.end()) out.push_back(c);
    return out;
  }
};

vector3 rotated(const vector3 &v, const matrix3 &m) {
  vector3 out{};
  transformpoint(&v, &m, &out);
  return out;
}

int32_t busyflashes() {
  return int32_t(std::count_if(stands.flashes.begin(), stands.flashes.end(), [](const standsflash &f) { return f.free == 0; }));
}

// The faces of the lower model's part "flashy" (the 3D path keeps them; the
// software path flashes from the face routine).
std::vector<int32_t> flashyfaces() {
  std::vector<int32_t> faces;
  const int32_t part = oriinstlocatepart(stands.lower, "flashy");
  int32_t count = 0;
  const int32_t *list = nullptr;
  origetpartfaces(stands.lower->model, part, &count, &list);
  for (int32_t i = 0; i < count; i++) faces.push_back(list[i]);
  return faces;
}

void clearflashes() {
  for (standsflash &f : stands.flashes) f.free = 1;
}

}  // namespace

TEST(StandsLoad, RingOfSectionsTurnedOntoTheirRingPoints) {
  standsscene s;
  // Every section stands at its "c" tag, its piece's "align" turned onto the
  // direction of its "r" tag.
  for (int32_t i = 0; i < standssectioncount; i++) {
    SCOPED_TRACE(i);
    const standssection &sec = stands.sections[size_t(i)];
    const standspiece &piece = stands.pieces[size_t(standsringlayout[size_t(i)])];
    EXPECT_EQ(sec.piece, piece.instance);
    const bool lower = i < standslowercount;
    const oriinstance *crowd = lower ? stands.lower : stands.upper;
    const int32_t d = lower ? i : i - standslowercount;
    const vector3 c = crowd->working[oriinstlocatetag(crowd, ("c" + std::to_string(d)).c_str())];
    const vector3 r = crowd->working[oriinstlocatetag(crowd, ("r" + std::to_string(d)).c_str())];
    EXPECT_EQ(sec.position.x, c.x);
    EXPECT_EQ(sec.position.z, c.z);
    const vector3 a = rotated({1.0f, 0.0f, 0.0f}, sec.rotation);
    const float dx = r.x - c.x, dz = r.z - c.z, l = std::sqrt(dx * dx + dz * dz);
    EXPECT_NEAR(a.x, dx / l, 1e-3f);
    EXPECT_NEAR(a.z, dz / l, 1e-3f);
    EXPECT_NEAR(a.y, 0.0f, 1e-6f);
  }
  // The heavy pieces (straight, end, both stairs) are made with their nodes.
  for (int32_t p = 0; p < standspiececount; p++) {
    SCOPED_TRACE(stands.pieces[size_t(p)].name);
    ASSERT_NE(stands.pieces[size_t(p)].instance, nullptr);
    EXPECT_EQ((stands.pieces[size_t(p)].instance->status & os_nodes) != 0, stands.pieces[size_t(p)].heavy != 0);
  }
  EXPECT_EQ(std::string(stands.pieces[sp_end].name), "s-end");
  EXPECT_EQ(stands.lampcount, 3);
  EXPECT_NE(stands.flash1, nullptr);
  EXPECT_NE(stands.flash2, nullptr);
}

TEST(StandsLoad, ConnectorsRunFromRingPointToRingPointSeventeenBackToZero) {
  standsscene s;
  const oriinstance *lower = stands.lower;
  auto tag = [&](const std::string &name) { return lower->working[oriinstlocatetag(lower, name.c_str())]; };
  int32_t slot = standssectioncount;
  for (int32_t d = 0; d < standslowercount; d++) {
    SCOPED_TRACE(d);
    const bool corner = standsringlayout[size_t(d)] == sp_corner;
    std::vector<vector3> points{tag("r" + std::to_string(d)), tag("r" + std::to_string(d) + "a")};
    if (corner) points.push_back(tag("r" + std::to_string(d) + "b"));
    points.push_back(tag("r" + std::to_string(d < 17 ? d + 1 : 0)));
    // Two boxes a section, three at a corner; each stretched from its point
    // to the next one.
    for (size_t k = 0; k + 1 < points.size(); k++, slot++) {
      const standssection &box = stands.sections[size_t(slot)];
      EXPECT_EQ(box.piece, stands.pieces[sp_luxbox].instance);
      EXPECT_EQ(box.position.x, points[k].x);
      const vector3 reach = rotated({standsalignlength, 0.0f, 0.0f}, box.rotation);
      EXPECT_NEAR(reach.x, points[k + 1].x - points[k].x, 1.0f);
      EXPECT_NEAR(reach.z, points[k + 1].z - points[k].z, 1.0f);
    }
  }
  EXPECT_EQ(slot, standsslotcount);
}

TEST(StandsLoad, InternationalRinkTakesTheOlympicEnd) {
  for (int32_t international : {0, 1}) {
    SCOPED_TRACE(international);
    standsscene s(international);
    const bool olympic = std::find(s.log.begin(), s.log.end(), "stands o-end") != s.log.end();
    const bool plain = std::find(s.log.begin(), s.log.end(), "stands s-end") != s.log.end();
    EXPECT_EQ(olympic, international != 0);
    EXPECT_EQ(plain, international == 0);
  }
}

TEST(StandsDraw, CrowdDetailDrawsPiecesElsePlainParts) {
  standsscene s;
  struct row {
    int32_t a, b;
    bool pieces;  // sections drawn as pieces, else their plain parts
  };
  for (const row &c : {row{1, 1, true}, row{0, 0, false}}) {
    SCOPED_TRACE(c.a);
    crowdposeA = c.a;
    crowdposeB = c.b;
    const std::vector<std::string> notes = s.frame({"section", "plain"});
    ASSERT_FALSE(notes.empty());
    for (const std::string &n : notes) EXPECT_EQ(n.rfind("section", 0) == 0, c.pieces) << n;
    // Both passes ran: the far and the near sections.
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "drawstands 0 1"), 1);
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "drawstands 0 0"), 1);
  }
}

TEST(StandsDraw, LowerSectionsDrawOnlyInThePassTheirFlagGives) {
  standsscene s;
  crowdposeA = crowdposeB = 1;
  // From the stands behind the bench side: the sections there are in front.
  s.r->camera(0, -2500.0f, 700.0f, 0.0f, -1.57f, -0.1f, 1.0f);
  drawmatchscene(100);
  const std::array<int32_t, 18> flags = standsectionflags;
  // The frame's visibility set the flags; both kinds must be there for the
  // check to mean anything.
  EXPECT_NE(std::count(flags.begin(), flags.end(), 1), 0);
  EXPECT_NE(std::count(flags.begin(), flags.end(), 0), 0);
  for (int32_t pass : {1, 0}) {
    s.log.clear();
    drawstands(0, pass);
    for (int32_t i = 0; i < standslowercount; i++) {
      const bool drawn = std::find(s.log.begin(), s.log.end(), "section " + std::to_string(i)) != s.log.end();
      if (drawn) {
        EXPECT_EQ(flags[size_t(i)], pass) << i;
      }
    }
  }
}

TEST(StandsFlashes, RateViewModeAndTheFortySlots) {
  standsscene s;
  s.frame({});
  const std::vector<int32_t> faces = flashyfaces();
  ASSERT_EQ(faces.size(), 18u);
  struct row {
    const char *name;
    int32_t rate, mode;
    bool starts;
  };
  const row rows[] = {{"rate 0", 0, 0, false}, {"free camera", 65536, 3, false}, {"every face", 65536, 0, true},
                      {"presentation", 65536, 1, true}};
  for (const row &c : rows) {
    SCOPED_TRACE(c.name);
    clearflashes();
    setflashrate(c.rate);
    viewmode = c.mode;
    // The lower model's faces in view: the frame left its camera points.
    oritransforminstance(stands.lower);
    standsstartflashes(stands.lower, faces);
    EXPECT_EQ(busyflashes() > 0, c.starts);
  }
  viewmode = 0;
  // At most 40 at a time: the 41st finds no slot.
  clearflashes();
  for (int32_t k = 0; k < standsflashmax; k++) EXPECT_EQ(standsaddflash(vector3{0.0f, 0.0f, 0.0f}), k);
  EXPECT_EQ(standsaddflash(vector3{1.0f, 1.0f, 1.0f}), -1);
  // Starting more while all are busy changes nothing.
  setflashrate(65536);
  standsstartflashes(stands.lower, faces);
  EXPECT_EQ(busyflashes(), standsflashmax);
  EXPECT_EQ(stands.flashes[0].x, 0.0f);
}

TEST(StandsFlashes, TwoFramesEachNearOnesCountedNotDrawn) {
  standsscene s;
  s.frame({});
  // World points straight ahead of the camera at view depths 800 and 40.
  auto ahead = [](float depth) {
    const float(&m)[3][3] = scenecamera.m;
    return vector3{depth * m[0][2] + scenecamera.x, depth * m[1][2] + scenecamera.y, depth * m[2][2] + scenecamera.z};
  };
  struct row {
    float depth;
    std::vector<std::string> notes;
  };
  const row rows[] = {{800.0f, {"flash FLA1", "flash FLA2"}}, {40.0f, {}}};
  for (const row &c : rows) {
    SCOPED_TRACE(c.depth);
    clearflashes();
    const int32_t k = standsaddflash(ahead(c.depth));
    ASSERT_EQ(k, 0);
    s.log.clear();
    drawflashes();
    EXPECT_EQ(stands.flashes[0].free, 0);
    EXPECT_EQ(stands.flashes[0].frames, 1);
    drawflashes();
    EXPECT_EQ(stands.flashes[0].free, 1);  // gone after its second frame
    EXPECT_EQ(stands.flashes[0].frames, 2);
    std::vector<std::string> flashes;
    for (const std::string &n : s.log)
      if (n.rfind("flash", 0) == 0) flashes.push_back(n);
    EXPECT_EQ(flashes, c.notes);
  }
}

namespace {

// Arena 15's scene on the 3D path through the fake driver; the glows'
// flash rate is put back after.
struct fakestandsscene : fakearenascene {
  ~fakestandsscene() { setflashrate(0); }
  // The triangles the driver drew since the log was cleared, in order.
  using triangle = std::array<screenvertex, 3>;
  std::vector<triangle> triangles() {
    std::vector<triangle> out;
    for (const fakecall &c : fake.state().calls) {
      if (c.name == "drawtri") out.push_back({c.vertices[0], c.vertices[1], c.vertices[2]});
      if (c.name == "drawtrimesh")
        for (size_t i = 0; i + 2 < c.indices.size(); i += 3)
          out.push_back({c.vertices[c.indices[i]], c.vertices[c.indices[i + 1]], c.vertices[c.indices[i + 2]]});
    }
    return out;
  }
};

// The world point straight ahead of the scene camera at a view depth.
vector3 aheadofcamera(float depth) {
  const float(&m)[3][3] = scenecamera.m;
  return vector3{depth * m[0][2] + scenecamera.x, depth * m[1][2] + scenecamera.y, depth * m[2][2] + scenecamera.z};
}

}  // namespace

// On the 3D path a flash is a white omnidirectional glow of size 192 at
// intensity 0.8: its sprite's centre is white scaled by 0.8 and its tips lie
// 0.8 x 192 world units out at the flash's depth, on both of its frames.
TEST(StandsFlashes, OnTheThreeDPathAWhiteGlowOfSize192AtIntensityFourFifths) {
  fakestandsscene s;
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  s.r->camera(0, 0.0f, 400.0f, 0.0f, 0.0f, -0.1f, 1.0f);
  drawmatchscene(100);
  struct row {
    float depth;
    bool drawn;
  };
  for (const row &c : {row{800.0f, true}, row{2400.0f, true}, row{40.0f, false}}) {
    SCOPED_TRACE(c.depth);
    clearflashes();
    ASSERT_EQ(standsaddflash(aheadofcamera(c.depth)), 0);
    for (int32_t frame = 1; frame <= 2; frame++) {
      SCOPED_TRACE(frame);
      s.fake.state().clearlog();
      s.log.clear();
      drawflashes();
      const std::vector<fakestandsscene::triangle> t = s.triangles();
      if (!c.drawn) {
        EXPECT_TRUE(t.empty());
        EXPECT_TRUE(std::find(s.log.begin(), s.log.end(), "flash glow") == s.log.end());
        continue;
      }
      ASSERT_EQ(t.size(), 4u);
      const screenvertex &centre = t[0][0];
      EXPECT_EQ(centre.colour, GRscalecolour(0xFFFFFFFFu, 0.8f));
      EXPECT_NEAR(centre.x, viewprojection.centrexf, 0.01f);
      EXPECT_NEAR(centre.y, viewprojection.centreyf, 0.01f);
      const float reach = 0.8f * 192.0f * viewprojection.scale / c.depth;
      for (const fakestandsscene::triangle &tri : t) {
        EXPECT_EQ(tri[0].colour, centre.colour);
        for (size_t i : {size_t(1), size_t(2)})
          EXPECT_NEAR(std::hypot(tri[i].x - centre.x, tri[i].y - centre.y), reach, 0.01f * reach);
        for (const screenvertex &v : tri) EXPECT_NEAR(v.z, c.depth * 1.5625e-05f, 1e-6f);
      }
    }
    EXPECT_EQ(stands.flashes[0].free, 1);  // gone after its second frame
  }
}

TEST(StandsFlashes, AFlashLiesInTheMiddleOfItsFace) {
  standsscene s;
  s.frame({});
  // One face of the lower model given a square in view space 1000 ahead.
  const int32_t face = flashyfaces()[0];
  const int32_t *v = orifacevertices(stands.lower->model, face);
  const std::array<vector3, 4> square{vector3{-100.0f, -100.0f, 1000.0f}, vector3{100.0f, -100.0f, 1000.0f},
                                      vector3{100.0f, 100.0f, 1000.0f}, vector3{-100.0f, 100.0f, 1000.0f}};
  setflashrate(65536);
  seedrandomnum(5);
  for (int32_t n = 0; n < 200; n++) {
    for (size_t j = 0; j < 4; j++) stands.lower->camerapoints[v[j]] = square[j];
    clearflashes();
    standsstartflashes(stands.lower, {face});
    ASSERT_EQ(busyflashes(), 1);
    vector3 view{};
    const vector3 world{stands.flashes[0].x, stands.flashes[0].y, stands.flashes[0].z};
    sceneviewpos(&world, &view, nullptr);
    // a and b lie in 0.2 .. 0.8 of the way across.
    EXPECT_GE(view.x, -60.5f);
    EXPECT_LE(view.x, 60.5f);
    EXPECT_GE(view.y, -60.5f);
    EXPECT_LE(view.y, 60.5f);
    EXPECT_NEAR(view.z, 1000.0f, 0.5f);
  }
  // A face wholly beyond one side of the view starts nothing.
  for (size_t j = 0; j < 4; j++) stands.lower->camerapoints[v[j]] = {square[j].x + 100000.0f, square[j].y, 1000.0f};
  clearflashes();
  standsstartflashes(stands.lower, {face});
  EXPECT_EQ(busyflashes(), 0);
}

TEST(StandsLoad, LoadClearsTheFlashRate) {
  setflashrate(2621);
  standsscene s;
  EXPECT_EQ(crowdflashrate, 0);
}

namespace {

std::string outpng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  return "golden-out/" + name + ".png";
}

// From behind the -z end, high up, looking up the rink at the stands around
// it and the board above centre ice.
void wideshot(presentdriver &r) {
  crowdposeA = crowdposeB = crowdposeC = 1;
  scoreboardanim = 1;
  r.camera(0, 0.0f, 1500.0f, -4300.0f, 0.0f, -0.12f, 1.0f);
  std::array<uint8_t, 43> v{};
  v[0] = 21;
  v[1] = 18;
  v[2] = 3;
  v[3] = 2;
  v[4] = 7;
  v[5] = 42;
  v[7] = 1;
  v[38] = 2;
  v[39] = 4;
  v[40] = 9;
  scoreboardsetvalues(v.data());
  drawmatchscene(100);
}

}  // namespace

TEST(StandsFrame, WideShotOfStandsAndBoardInSoftware) {
  for (int32_t soft16 : {0, 1}) {
    SCOPED_TRACE(soft16);
    std::vector<std::string> log;
    arenalog = &log;
    {
      presentdriver r;
      r.setup.arena = 15;
      r.setup.soft16 = soft16;
      r.open();
      wideshot(r);
      const window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
      ASSERT_NE(w, nullptr);
      writewindowpng(outpng(soft16 != 0 ? "stands16" : "stands8"), w);
      EXPECT_NE(std::find(log.begin(), log.end(), "scoreboardrender"), log.end());
      EXPECT_NE(std::find(log.begin(), log.end(), "drawstands 0 1"), log.end());
    }
    arenalog = nullptr;
    resetarena();
    crowdposeA = crowdposeB = crowdposeC = 0;
    scoreboardanim = 0;
  }
}

// The crowd's hardware-list colours are the arena lighting's (by height and
// level): until they are set the stands draw in the materials' colours as the
// reset leaves them.
TEST(StandsFrame, WideShotThroughTheBuiltInDriver) {
  builtinboard board;
  std::vector<std::string> log;
  arenalog = &log;
  {
    presentdriver r;
    std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
    r.setup.arena = 15;
    r.open();
    ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
    finishscenetextures();
    wideshot(r);
    window *picture = createwindowadr(640, 480, 16, defaultmemtype);
    ASSERT_NE(picture, nullptr);
    copybackbuffer(picture);
    writewindowpng(outpng("stands3d"), picture);
    removewindow(picture);
    EXPECT_NE(std::find(log.begin(), log.end(), "scoreboardrender"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "drawstands 0 1"), log.end());
    EXPECT_NE(std::count_if(log.begin(), log.end(), [](const std::string &n) { return n.rfind("section ", 0) == 0; }), 0);
  }
  arenalog = nullptr;
  resetarena();
  crowdposeA = crowdposeB = crowdposeC = 0;
  scoreboardanim = 0;
}
