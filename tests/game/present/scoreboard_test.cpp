// The scoreboard: its digit sets, the numbers and clocks drawn with them,
// what an update redraws, the hot spots read from the shapes, the time
// window's absence, the detail switch and the clips.
#include "present/scoreboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "arenafixture.h"
#include "createw.h"
#include "fakearenascene.h"
#include "fakedriverhost.h"
#include "morveldll.h"
#include "orimodel.h"
#include "oriinst.h"
#include "data/gamefile.h"
#include "engine/gamedata.h"
#include "engine/stateblk.h"
#include "frontend/video.h"
#include "graphics.h"
#include "mem.h"
#include "golden.h"
#include "present/arena.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "present/stands.h"
#include "presentdriver.h"
#include "setbig.h"
#include "shape.h"
#include "standswriter.h"

namespace {

struct boardscene {
  std::vector<std::string> log, draws;
  std::optional<presentdriver> r;
  explicit boardscene(int32_t number = 15) {
    arenalog = &log;
    scoreboardlog = &draws;
    r.emplace();
    clearstateblocks();
    r->setup.arena = number;
    r->open();
    scoreboardanim = 1;
  }
  ~boardscene() {
    r.reset();
    arenalog = nullptr;
    scoreboardlog = nullptr;
    resetarena();
    clearstateblocks();
    scoreboardanim = 0;
  }
  // The entries an update logged that start with one of the words.
  std::vector<std::string> update(const std::array<uint8_t, 43> &v, const std::vector<std::string> &words = {}) {
    draws.clear();
    scoreboardupdate(v.data());
    if (words.empty()) return draws;
    std::vector<std::string> out;
    for (const std::string &d : draws)
      for (const std::string &w : words)
        if (d.rfind(w, 0) == 0) out.push_back(d);
    return out;
  }
};

std::array<uint8_t, 43> values() {
  std::array<uint8_t, 43> v{};
  v[sv_shots] = 12;
  v[sv_shots + 1] = 7;
  v[sv_goals] = 3;
  v[sv_goals + 1] = 1;
  v[sv_minutes] = 4;
  v[sv_seconds] = 5;
  v[sv_period] = 1;
  v[sv_penaltynumber] = 17;
  v[sv_penaltyminutes] = 2;
  v[sv_penaltyseconds] = 0;
  v[sv_periodshown] = 2;
  v[sv_teams] = 3;
  v[sv_teams + 1] = 51;
  v[sv_periodvalues] = 1;
  return v;
}

// A shape file as a memory block of its own (the hot-spot reader bounds its
// walk by the block's size).
void *asblock(const std::vector<uint8_t> &bytes) {
  void *b = reservememadr("test shapes", int32_t(bytes.size()), defaultmemtype);
  std::memcpy(b, bytes.data(), bytes.size());
  return b;
}

}  // namespace

TEST(ScoreboardNumbers, DigitsBlanksAndLeadingZeros) {
  boardscene s;
  ASSERT_NE(scoreboard.scor, nullptr);
  struct row {
    int32_t value, n, zeros, blank;
    std::vector<std::string> drawn;
  };
  const row rows[] = {
      {5, 2, 0, 0, {"blank", "5"}},  {5, 2, 1, 0, {"0", "5"}},        {0, 2, 0, 1, {"blank", "blank"}},
      {0, 2, 0, 0, {"blank", "0"}},  {123, 2, 0, 0, {"2", "3"}},      {40, 2, 0, 1, {"4", "0"}},
      {7, 1, 0, 0, {"7"}},           {305, 3, 0, 0, {"3", "0", "5"}}, {0, 1, 0, 1, {"blank"}},
  };
  uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(scoreboard.scor);
  for (const row &c : rows) {
    SCOPED_TRACE(c.value);
    s.draws.clear();
    const int32_t x = drawboardnumber(c.value, scoreboard.digits[0], 0, 0, c.n, c.zeros, c.blank, 0);
    EXPECT_EQ(s.draws, c.drawn);
    EXPECT_EQ(x, c.n * standsdigitwidth);
    // With spacing each shape is one pixel further on.
    EXPECT_EQ(drawboardnumber(c.value, scoreboard.digits[0], 0, 0, c.n, c.zeros, c.blank, 1), c.n * (standsdigitwidth + 1));
  }
  restorewindows(saved);
}

TEST(ScoreboardLoad, DigitSetsFallBackToSetZero) {
  boardscene s;
  const auto &d = scoreboard.digits;
  for (size_t k = 0; k < 12; k++) ASSERT_NE(d[0][k], nullptr) << k;
  // Set 1 has its own digits 0..4 only; set 2 none of its own.
  for (size_t k = 0; k < 12; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(d[1][k] == d[0][k], k >= 5);
    EXPECT_EQ(d[2][k], d[0][k]);
  }
  // The crowd's sets: their own digits, one blank for both, no separator.
  for (int32_t set : {3, 4}) {
    for (size_t k = 0; k < 10; k++) EXPECT_NE(d[size_t(set)][k], nullptr);
    EXPECT_EQ(d[size_t(set)][digitblank], trylocateshape(stands.shapes, "NUMB"));
    EXPECT_EQ(d[size_t(set)][digitseparator], nullptr);
  }
  EXPECT_NE(d[3][0], d[4][0]);
  // The "TARGET" tag is the director's fixed point 8.
  EXPECT_EQ(scoreboard.hastarget, 1);
  EXPECT_EQ(scoreboard.target.y, 2600.0f);
  // The scene object: overhead, drawn through the board's routines.
  ASSERT_GE(scoreboard.handle, 0);
  const sceneobj &o = sceneobjs[size_t(scoreboard.handle & 0xFF)];
  EXPECT_EQ(std::string(o.name.data(), 5), "SCORE");
  EXPECT_EQ(o.zone, 12);
  EXPECT_EQ(o.kind, so_other);
}

TEST(ScoreboardUpdate, EveryPresentSpotOnceThenOnlyWhatChanged) {
  boardscene s;
  std::array<uint8_t, 43> v = values();
  const std::vector<std::string> first = s.update(v, {"time", "logo", "period", "clock", "value", "penalty"});
  std::vector<std::string> want = {"time clock", "time period", "logo TM03", "period shown", "period value 0",
                                   "period value 1", "clock", "period", "value 1", "value 0", "value 3", "value 2"};
  for (int32_t i = 0; i < scoreboardpenaltyrows; i++) {
    want.push_back("penalty number " + std::to_string(i));
    want.push_back("penalty time " + std::to_string(i));
  }
  EXPECT_EQ(first, want);
  // The same values again: nothing is drawn.
  EXPECT_TRUE(s.update(v).empty());
  EXPECT_EQ(scoreboard.changed, 0);
  // A second passes: both clocks, nothing else.
  v[sv_seconds] = 4;
  EXPECT_EQ(s.update(v, {"time", "logo", "period", "clock", "value", "penalty"}),
            (std::vector<std::string>{"time clock", "clock"}));
  // A reset draws everything again.
  scoreboardreset();
  EXPECT_EQ(s.update(v, {"time", "logo", "period", "clock", "value", "penalty"}).size(), want.size());
}

TEST(ScoreboardUpdate, RowsLogosAndClocks) {
  boardscene s;
  std::array<uint8_t, 43> v = values();
  s.update(v);
  struct row {
    const char *name;
    int32_t byte, value;
    std::vector<std::string> drawn;
  };
  const row rows[] = {
      // An emptied row: a blank number and a blank time.
      {"row empties", sv_penaltynumber, 0, {"penalty number 0", "blank", "blank", "penalty time 0", "blank", "blank", "blank", "blank"}},
      // A shot count of 5 with leading blanks.
      {"five shots", sv_shots, 5, {"value 0", "blank", "5"}},
      // The period value with leading zeros.
      {"period value", sv_periodvalues + 1, 5, {"period value 1", "0", "5"}},
      // Team 51 and above show no logo; 50 does.
      {"team 52", sv_teams, 52, {}},
      {"team 50", sv_teams, 50, {"logo TM50"}},
      // The clock: minutes with leading blanks, the separator, the seconds with zeros.
      {"clock", sv_minutes, 0, {"time clock", "blank", "0", "0", "5", "0", "0", "clock", "blank", "0", "0", "5"}},
  };
  for (const row &c : rows) {
    SCOPED_TRACE(c.name);
    v[size_t(c.byte)] = uint8_t(c.value);
    EXPECT_EQ(s.update(v), c.drawn);
  }
}

TEST(ScoreboardUpdate, WithoutTheTimeShapeThereIsNoTimeWindow) {
  boardscene s;
  ASSERT_NE(scoreboard.time, nullptr);
  // The crowd shapes without "TIME", and the board loaded again over them.
  shapefile *kept = stands.shapes;
  stands.shapes = static_cast<shapefile *>(asblock(standscrowdshapes(2, false)));
  opengamebigbyname("arena.viv");
  scoreboardload(15);
  setbig(nullptr);
  EXPECT_EQ(scoreboard.time, nullptr);
  const std::vector<std::string> drawn = s.update(values(), {"time"});
  EXPECT_TRUE(drawn.empty());
  scoreboardfree();
  purgememadr(stands.shapes);
  stands.shapes = kept;
}

TEST(ScoreboardHotSpots, PairsInsideTheBlockAndNotZero) {
  boardscene s;  // the memory the shape blocks come from
  struct row {
    const char *name;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    int32_t count;
    std::vector<uint8_t> present;
  };
  const row rows[] = {
      {"all", {{1, 2}, {3, 4}, {5, 6}}, 3, {1, 1, 1}},
      {"zero pair", {{1, 2}, {0, 0}, {5, 6}}, 3, {1, 0, 1}},
      {"fewer than asked", {{1, 2}, {3, 4}}, 5, {1, 1, 0, 0, 0}},
      {"none", {}, 2, {0, 0}},
  };
  for (const row &c : rows) {
    SCOPED_TRACE(c.name);
    fshfile f;
    fshshape sh;
    sh.tag = "SCOR";
    sh.type = SHAPE_8;
    sh.width = 8;
    sh.height = 8;
    sh.pixels.assign(64, 1);
    sh.attached.push_back(fshhotspots(c.pairs));
    sh.attached.push_back(fshcomment("after"));
    f.shapes.push_back(sh);
    void *file = asblock(buildfsh(f));
    const hotspots h = readhotspots(file, getshape(file, 0), c.count);
    EXPECT_EQ(h.present, c.present);
    for (size_t i = 0; i < c.pairs.size() && i < h.at.size(); i++)
      if (h.present[i] != 0) {
        EXPECT_EQ(h.at[i].x, c.pairs[i].first);
      }
    purgememadr(file);
  }
  // The last block reaches the file's end: pairs cut off there are absent.
  fshfile f;
  fshshape sh;
  sh.tag = "SCOR";
  sh.type = SHAPE_8;
  sh.width = 8;
  sh.height = 8;
  sh.pixels.assign(64, 1);
  sh.attached.push_back(fshhotspots({{1, 2}, {3, 4}, {5, 6}}));
  f.shapes.push_back(sh);
  std::vector<uint8_t> bytes = buildfsh(f);
  ASSERT_GT(bytes.size(), 4u);
  bytes.erase(bytes.end() - 4, bytes.end());  // the third pair's y is gone
  void *file = asblock(bytes);
  const hotspots h = readhotspots(file, getshape(file, 0), 3);
  EXPECT_EQ(h.present, (std::vector<uint8_t>{1, 1, 0}));
  purgememadr(file);
}

TEST(ScoreboardDetail, OffNotDrawnAndTheClipsPaused) {
  boardscene s;
  scoreboardclips(1);
  ASSERT_NE(scoreboard.video[0], nullptr);
  ASSERT_NE(scoreboard.video[1], nullptr);
  auto *in = scoreboard.instance;
  struct row {
    int32_t anim;
    int32_t depth;  // -1 not drawn
    bool playing;
  };
  for (const row &c : {row{0, -1, false}, row{1, 1, true}, row{0, -1, false}}) {
    SCOPED_TRACE(c.anim);
    scoreboardanim = c.anim;
    scoreboardanimate(100);
    for (videonode *n : scoreboard.video) EXPECT_EQ((n->flags & videoplaying) != 0, c.playing);
    const int32_t depth = scoreboarddraw(in);
    if (c.depth < 0) {
      EXPECT_EQ(depth, -1);
    } else {
      EXPECT_GE(depth, 0);
    }
    // Nothing of the "SCOR" window is drawn while the detail is off.
    scoreboardreset();
    const std::vector<std::string> drawn = s.update(values(), {"clock", "value", "penalty"});
    EXPECT_EQ(drawn.empty(), c.anim == 0);
  }
  // -1 empties a screen; clips outside -1..8 leave it be.
  videonode *b = scoreboard.video[1];
  scoreboardplayclip(9, 1);
  scoreboardplayclip(-2, 1);
  EXPECT_EQ(scoreboard.video[1], b);
  scoreboardplayclip(-1, 0);
  EXPECT_EQ(scoreboard.video[0], nullptr);
  EXPECT_EQ(scoreboard.video[1], b);
  scoreboardclips(-1);
  EXPECT_EQ(scoreboard.video[1], nullptr);
}

TEST(ScoreboardLoad, ClipNamesAndTheArenaClip) {
  boardscene s(7);
  EXPECT_STREQ(scoreboard.clips[0].data(), "anim_07.mad");
  EXPECT_STREQ(scoreboard.clips[5].data(), "goal.mad");
  EXPECT_STREQ(scoreboard.clips[8].data(), "allstar.mad");
  for (const auto &name : scoreboard.clips) EXPECT_LT(std::strlen(name.data()), size_t(scoreboardclipname));
}

TEST(ScoreboardPicture, ScorAfterAChange) {
  boardscene s;
  ASSERT_NE(scoreboard.scor, nullptr);
  std::array<uint8_t, 43> v = values();
  s.update(v);
  v[sv_goals] = 4;
  v[sv_minutes] = 12;
  v[sv_seconds] = 59;
  v[sv_penaltynumber + 1] = 8;
  v[sv_penaltyminutes + 1] = 1;
  v[sv_penaltyseconds + 1] = 30;
  s.update(v);
  std::filesystem::create_directories("golden-out");
  writewindowpng("golden-out/scoreboard-scor.png", scoreboard.scor);
  // The goals' hot spot now holds the digit 4's pixels of set 2 (set 0's).
  const screenpointint at{2 + 16 * (28 % 8), 2 + 16 * (28 / 8)};
  const uint8_t *pixels = shapepixels(scoreboard.scor->base);
  const void *four = scoreboard.digits[2][4];
  const uint8_t *digit = shapepixels(four);
  bool same = true;
  for (int32_t y = 0; y < standsdigitheight; y++)
    for (int32_t x = 0; x < standsdigitwidth; x++)
      same = same && pixels[(at.y + y) * scoreboard.scor->pitch + at.x + standsdigitwidth + x] == digit[y * standsdigitwidth + x];
  EXPECT_TRUE(same);
}

// The board draws into its own windows and gives the caller's selection back,
// a cleared one too (the scene draws with none): otherwise the next frame
// would take the board's time window as its view.
TEST(ScoreboardUpdate, TheCallersWindowSelectionComesBack) {
  boardscene s;
  ASSERT_NE(scoreboard.time, nullptr) << "the board's windows need the display's row space";
  window *w = createwindowadr(100, 50, 8, defaultmemtype);
  ASSERT_NE(w, nullptr);
  for (const bool none : {true, false}) {
    SCOPED_TRACE(none);
    if (none)
      clearcurrentwindow();
    else
      setcurrentwindow(w);
    scoreboardreset();
    EXPECT_FALSE(s.update(values()).empty());
    if (none)
      EXPECT_NE(currentwindow.id, windowid);
    else
      EXPECT_EQ(currentwindow.base, w->base);
  }
  clearcurrentwindow();
  removewindow(w);
}

namespace {

// Arena 15's board on the 3D path through the fake driver, its screens
// animated.
struct fakeboardscene : fakearenascene {
  fakeboardscene() { scoreboardanim = 1; }
  ~fakeboardscene() { scoreboardanim = 0; }
};

}  // namespace

// On the 3D path each video screen gets a glare quad, white with alpha
// 255 x (0.4 - depth x 3 x fov x 1.909859), not below 0, where depth is the
// first corner's depth value (view z / 64000).
TEST(ScoreboardRender, TheScreensGlareFadesWithDepthAndFieldOfView) {
  fakeboardscene s;
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  oriinstance *in = scoreboard.instance;
  ASSERT_NE(in, nullptr);
  ASSERT_NE(in->camerapoints, nullptr);
  std::vector<int32_t> quads;
  for (int32_t f : scoreboard.screenfaces)
    if (facecount(orifacedraw(in->model, f)) == 4) quads.push_back(f);
  ASSERT_FALSE(quads.empty()) << "the fixture's board has screen faces";
  const float keptfov = scenecamera.fov;
  struct row {
    float depth, fov;
    uint32_t alpha;
  };
  const row rows[] = {
      {200.0f, 1.0f, 97}, {1000.0f, 1.0f, 79}, {2000.0f, 1.0f, 56}, {1000.0f, 2.0f, 56},
      {3000.0f, 0.5f, 67}, {4000.0f, 1.0f, 10},
      {4500.0f, 1.0f, 0},  {9000.0f, 1.0f, 0}, {3000.0f, 4.0f, 0},  // below 0 held at 0
  };
  for (const row &c : rows) {
    SCOPED_TRACE(testing::Message() << c.depth << " fov " << c.fov);
    // Every screen face a small square straight ahead at the row's depth.
    for (int32_t f : quads) {
      const int32_t *v = orifacevertices(in->model, f);
      const std::array<vector3, 4> square{vector3{-40.0f, -30.0f, c.depth}, vector3{40.0f, -30.0f, c.depth},
                                          vector3{40.0f, 30.0f, c.depth}, vector3{-40.0f, 30.0f, c.depth}};
      for (size_t j = 0; j < 4; j++) in->camerapoints[v[j]] = square[j];
    }
    scenecamera.fov = c.fov;
    s.fake.state().clearlog();
    scoreboardrender(in);
    std::vector<fakecall> glare;
    for (const fakecall &k : s.fake.state().calls)
      if (k.name == "drawquad" && k.vertices.size() == 4 && k.vertices[0].rhw == 1.0f / c.depth) glare.push_back(k);
    ASSERT_EQ(glare.size(), quads.size());
    for (const fakecall &k : glare)
      for (const screenvertex &v : k.vertices) {
        EXPECT_EQ(v.colour, c.alpha << 24 | 0xFFFFFFu);
        EXPECT_FLOAT_EQ(v.z, c.depth / 64000.0f);
      }
  }
  scenecamera.fov = keptfov;
}
