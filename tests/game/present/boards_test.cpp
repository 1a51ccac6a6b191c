// The boards' side records and face lists, what each camera sees of them,
// the doors and gates, the far and near passes' calls, the broken glass and
// the ripple of the glass top.
#include "present/boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "arenafixture.h"
#include "backbuffer.h"
#include "builtinboard.h"
#include "createw.h"
#include "data/config.h"
#include "driverenvhold.h"
#include "engine/actors.h"
#include "engine/contact.h"
#include "engine/replay.h"
#include "fakedriverhost.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "plat/glide.h"
#include "pixel.h"
#include "pixtab.h"
#include "present/arena.h"
#include "present/detail.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/stands.h"
#include "presentdriver.h"
#include "primlist.h"

namespace {

struct boardsscene {
  std::vector<std::string> log;
  std::optional<presentdriver> r;
  explicit boardsscene(int32_t soft16 = 0, int32_t number = 15) {
    arenalog = &log;
    r.emplace();
    r->setup.arena = number;  // no glass morph: the glass stands where the fixture puts it
    r->setup.soft16 = soft16;
    r->open();
    boardsdetail = 1;
  }
  ~boardsscene() {
    r.reset();
    arenalog = nullptr;
    resetarena();
    boardsdetail = 0;
    replayseeking = 0;
  }
  // One frame from a camera; the calls it made.
  std::vector<std::string> frame(float x, float y, float z, float yaw, float pitch, const std::vector<std::string> &names) {
    r->camera(0, x, y, z, yaw, pitch, 0.9f);
    log.clear();
    drawmatchscene(100);
    std::vector<std::string> out;
    for (const std::string &c : log)
      if (std::find(names.begin(), names.end(), c.substr(0, c.find(' '))) != names.end()) out.push_back(c);
    return out;
  }
};

const std::vector<std::string> passnotes = {"drawboardsfar", "drawboardsnear", "goallamp", "backpart", "penaltybox",
                                            "bench",         "benchgap",       "timekeeper", "tdoor", "shards"};

}  // namespace

TEST(BoardsBind, FacesSortedByMaterialIntoTheSides) {
  boardsscene s;
  struct row {
    int32_t record, others, backs, lines, glass, tops, toppoints;
  };
  const row rows[] = {{0, 2, 1, 2, 4, 2, 20}, {1, 1, 0, 1, 3, 1, 10}, {2, 2, 1, 2, 4, 2, 20}, {3, 1, 0, 1, 3, 1, 10},
                      {4, 1, 0, 1, 1, 1, 0},  {27, 1, 0, 1, 1, 1, 0}, {28, 0, 1, 0, 0, 0, 0}, {33, 0, 1, 0, 0, 0, 0},
                      {34, 1, 0, 0, 0, 0, 0}, {35, 1, 0, 0, 0, 0, 0}};
  for (int32_t m = 0; m < 2; m++)
    for (const row &c : rows) {
      SCOPED_TRACE(std::to_string(m) + " " + std::to_string(c.record));
      const boardside &b = boards.sides[size_t(c.record)];
      EXPECT_GE(b.part[size_t(m)], 0);
      EXPECT_EQ(b.othercount[size_t(m)], c.others);
      EXPECT_EQ(b.backcount[size_t(m)], c.backs);
      EXPECT_EQ(b.linecount[size_t(m)], c.lines);
      EXPECT_EQ(b.glasscount[size_t(m)], c.glass);
      EXPECT_EQ(b.topcount[size_t(m)], c.tops);
      EXPECT_EQ(b.toppointcount[size_t(m)], c.toppoints);
      EXPECT_EQ(b.broken[size_t(m)], -1);
    }
  // The lists are shared: the main model's ranges follow the low-detail's.
  EXPECT_EQ(boards.sides[0].glassfirst[1], int32_t(boards.glass.size()) / 2);
  // A corner's glass faces the rink: its normal points toward the centre.
  for (int32_t r : {4, 12, 20, 27}) {
    const boardside &b = boards.sides[size_t(r)];
    const float dot = -b.glasspoint.x * b.glassnormal.x - b.glasspoint.z * b.glassnormal.z;
    EXPECT_GT(dot, 0.0f) << r;
  }
  EXPECT_EQ(boards.parts[1].door6 >= 0 && boards.parts[1].door7 >= 0, true);
  EXPECT_EQ(boards.parts[0].door6, -1);
  EXPECT_EQ(boards.parts[0].tdoor[0], -1);
  EXPECT_GE(boards.parts[1].tdoor[0], 0);
}

TEST(BoardsVisibility, SidesAndStandsByCamera) {
  boardsscene s;
  struct row {
    const char *what;
    float x, y, z, yaw, pitch;
    int32_t hidden;
    std::array<int32_t, 4> facing;  // records 0..3
    int32_t stands0, stands9;
  };
  const row rows[] = {
      {"centre, down the rink", 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0, {1, 1, 1, 1}, 1, 1},
      {"behind the box side", 3000.0f, 600.0f, 0.0f, 1.5708f, -0.2f, 0, {1, 1, 0, 1}, 1, 0},
      {"behind the benches", -3000.0f, 600.0f, 0.0f, -1.5708f, -0.2f, 0, {0, 1, 1, 1}, 0, 1},
      {"beyond the far end", 0.0f, 800.0f, 5000.0f, 3.14159f, -0.2f, 0, {1, 1, 1, 0}, 1, 1},
      {"looking up at the roof", 0.0f, 1500.0f, 0.0f, 0.0f, 1.5f, 1, {1, 1, 1, 1}, 1, 1},
  };
  for (const row &c : rows) {
    SCOPED_TRACE(c.what);
    s.frame(c.x, c.y, c.z, c.yaw, c.pitch, {});
    EXPECT_EQ(boards.hidden, c.hidden);
    if (c.hidden != 0) {
      for (int32_t f : standsectionflags) EXPECT_EQ(f, 1);
      continue;
    }
    for (int32_t r = 0; r < 4; r++) EXPECT_EQ(boards.sides[size_t(r)].facing, c.facing[size_t(r)]) << r;
    // The doors follow their runs.
    EXPECT_EQ(boards.sides[28].facing, c.facing[2]);
    EXPECT_EQ(boards.sides[30].facing, c.facing[0]);
    EXPECT_EQ(boards.sides[34].facing, c.facing[3]);
    EXPECT_EQ(standsectionflags[0], c.stands0);
    EXPECT_EQ(standsectionflags[9], c.stands9);
    EXPECT_EQ(standsectionflags[6], c.facing[3]);
    EXPECT_EQ(standsectionflags[15], c.facing[1]);
    EXPECT_EQ(standsectionflags[4], boards.sides[26].facing);
    EXPECT_EQ(standsectionflags[17], boards.sides[5].facing);
  }
}

TEST(BoardsDoors, OpenDoorsHideTheirClosedRecords) {
  boardsscene s;
  for (int32_t slot : {0, 2, 6}) arenasetlight(slot, 1);
  arenasetlight(9, 1);  // no such slot
  arenasetlight(-1, 1);
  for (int32_t detail : {1, 0}) {
    SCOPED_TRACE(detail);
    boardsdetail = detail;
    s.frame(0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, {});
    EXPECT_EQ(boards.sides[28].present, 0);
    EXPECT_EQ(boards.sides[29].present, 1);
    EXPECT_EQ(boards.sides[30].present, 0);
    // The main model opens its gates by the morph; the low-detail hides the closed one.
    EXPECT_EQ(boards.sides[34].present, detail == 1 ? 1 : 0);
    EXPECT_EQ(boards.sides[35].present, 1);
  }
}

TEST(BoardsDoors, GatesAreRebuiltNotStacked) {
  boardsscene s(0, 2);  // glass morph 1
  oriinstance *in = arena.boards[1];
  ASSERT_NE(in, nullptr);
  const std::vector<vector3> loaded(in->working, in->working + in->points);
  const int32_t gate = in->model->faces > 0 ? orifacevertices(in->model, oripartfirst(in->model, boards.sides[34].part[1]))[0] : -1;
  ASSERT_GE(gate, 0);
  arenasetlight(6, 1);
  const float open = in->working[gate].z;
  EXPECT_NE(open, loaded[size_t(gate)].z);
  // Restored: the same slot applied again stays one gate's swing.
  arenasetlight(6, 1);
  EXPECT_EQ(in->working[gate].z, open);
  arenasetlight(7, 2);
  arenasetlight(6, 0);
  arenasetlight(7, 0);
  int32_t same = 0;
  for (int32_t p = 0; p < in->points; p++)
    same += in->working[p].x == loaded[size_t(p)].x && in->working[p].y == loaded[size_t(p)].y &&
                    in->working[p].z == loaded[size_t(p)].z
                ? 1
                : 0;
  EXPECT_EQ(same, in->points);
}

TEST(BoardsPasses, NodeRoutinesAndDoorsInTheirPasses) {
  boardsscene s;
  for (int32_t slot : {2, 3, 4, 5}) arenasetlight(slot, 1);
  // From the ice every side is seen from the rink: the box and bench trees
  // and the open bench doors go in the far pass, behind the players.
  const std::vector<std::string> inside = s.frame(0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, passnotes);
  ASSERT_FALSE(inside.empty());
  const auto farend = std::find(inside.begin(), inside.end(), "drawboardsnear");
  ASSERT_NE(farend, inside.end());
  const std::vector<std::string> far(inside.begin(), farend), near(farend, inside.end());
  EXPECT_EQ(far.front(), "drawboardsfar");
  for (const char *n : {"goallamp 1", "goallamp 0", "backpart", "penaltybox 0", "penaltybox 1", "timekeeper", "bench 0",
                        "bench 1", "benchgap"})
    EXPECT_NE(std::find(far.begin(), far.end(), n), far.end()) << n;
  std::vector<std::string> doors;
  for (const std::string &n : far)
    if (n.rfind("tdoor", 0) == 0) doors.push_back(n);
  EXPECT_EQ(doors, (std::vector<std::string>{"tdoor 2", "tdoor 4", "tdoor 3", "tdoor 5"}));
  EXPECT_EQ(near, std::vector<std::string>{"drawboardsnear"});
  // Behind the box side the box tree is drawn in front, in the near pass.
  const std::vector<std::string> outside = s.frame(3000.0f, 600.0f, 0.0f, 1.5708f, -0.2f, passnotes);
  const auto split = std::find(outside.begin(), outside.end(), "drawboardsnear");
  ASSERT_NE(split, outside.end());
  const std::vector<std::string> near2(split, outside.end());
  EXPECT_NE(std::find(near2.begin(), near2.end(), "penaltybox 0"), near2.end());
  EXPECT_NE(std::find(near2.begin(), near2.end(), "timekeeper"), near2.end());
  EXPECT_EQ(std::find(near2.begin(), near2.end(), "bench 0"), near2.end());
  // A gate open: no goal lamp at that end.
  arenasetlight(7, 1);
  const std::vector<std::string> gate = s.frame(0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, {"goallamp"});
  EXPECT_EQ(gate, std::vector<std::string>{"goallamp 0"});
}

TEST(BoardsGlass, PuckAndPlayerBreaks) {
  boardsscene s;
  struct row {
    int32_t held, shards;
  };
  for (const row c : {row{4, 58}, row{0, 108}}) {
    SCOPED_TRACE(c.held);
    overboardsflag = 1;
    breakglass(vector3{-arenaboardx, 180.0f, -2900.0f}, c.held, 1000);
    ASSERT_EQ(arenastate.breakactive, 1);
    EXPECT_EQ(overboardsflag, 0);
    EXPECT_EQ(boards.shardcount, c.shards);
    EXPECT_EQ(arenastate.breakpane, 0);
    EXPECT_EQ(arenastate.breakheight, 180);
    EXPECT_EQ(boards.sides[0].broken[0], arenastate.breaklowface);
    // Falling: the held shards stay, the others drop, never below the ice.
    moveshards(1010);
    for (int32_t n = 0; n < boards.shardcount; n++)
      for (int32_t k = 0; k < 3; k++) {
        const vector3 &m = shardmoved(n)[k], &b = shardbuilt(n)[k];
        if (n < c.held) EXPECT_TRUE(m.x == b.x && m.y == b.y && m.z == b.z);
        else EXPECT_NE(m.y, b.y);
        EXPECT_GE(m.y, 0.0f);
      }
    // All falling points on the ice ends a player's break early; a puck's
    // held shards keep it to the 200th tick.
    moveshards(1100);
    EXPECT_EQ(arenastate.breakactive, c.held == 0 ? 0 : 1);
    moveshards(1200);
    EXPECT_EQ(arenastate.breakactive, c.held == 0 ? 0 : 1);
    moveshards(1201);
    EXPECT_EQ(arenastate.breakactive, 0);
    EXPECT_EQ(boards.glassblock, nullptr);
    EXPECT_EQ(boards.sides[0].broken[0], -1);
  }
}

TEST(BoardsGlass, NearestPaneFirstOfEquals) {
  boardsscene s;
  struct row {
    float z;
    int32_t pane, face;
  };
  // Record 0's first run has two panes meeting at z -2408: their midpoints
  // are 484 either side of it.
  for (const row c : {row{-2408.0f, 0, 0}, row{-2300.0f, 0, 1}, row{-3000.0f, 0, 0}, row{2900.0f, 0, 3}}) {
    SCOPED_TRACE(c.z);
    breakglass(vector3{-arenaboardx, 150.0f, c.z}, 0, 0);
    EXPECT_EQ(arenastate.breakpane, c.pane);
    EXPECT_EQ(arenastate.breaklowface, c.face);
    EXPECT_EQ(arenastate.breakmainface, c.face);
  }
  clearglass();
  EXPECT_EQ(arenastate.breakpane, -1);
}

TEST(BoardsHit, RipplesOnlyWhereThereIsGlass) {
  boardsscene s;
  struct row {
    const char *what;
    float x, z, strength;
    int32_t seeking;
    int32_t active, section, point, first, last;
  };
  const row rows[] = {
      {"box side near the boxes", 100.0f, 300.0f, 2.5f, 0, 0, 0, 0, 0, 0},
      {"bench side near the benches", -100.0f, 1000.0f, 2.5f, 0, 0, 0, 0, 0, 0},
      {"beside the benches, the board top", -2000.0f, 1450.0f, 2.5f, 0, 0, 0, 0, 0, 0},
      {"no strength", -arenaboardx, -2200.0f, 0.0f, 0, 0, 0, 0, 0, 0},
      {"in a replay seek", -arenaboardx, -2200.0f, 2.5f, 1, 0, 0, 0, 0, 0},
      {"point 6 of the bench side", -arenaboardx, -2200.0f, 2.5f, 0, 1, 0, 6, 4, 6},
      {"point 7 of the bench side", -arenaboardx, 3000.0f, 1.7f, 0, 1, 0, 7, 7, 9},
      {"box side", arenaboardx, 3400.0f - 280.0f * 10.0f, 1.7f, 0, 1, 2, 10, 8, 10},
  };
  for (const row &c : rows) {
    SCOPED_TRACE(c.what);
    arenastate.hitactive = 0;
    replayseeking = c.seeking;
    boardhit(vector3{c.x, 150.0f, c.z}, c.strength, 300);
    replayseeking = 0;
    EXPECT_EQ(arenastate.hitactive, c.active);
    if (c.active == 0) continue;
    EXPECT_EQ(arenastate.hitsection, c.section);
    EXPECT_EQ(arenastate.hitpoint, c.point);
    EXPECT_EQ(arenastate.hitfirst, c.first);
    EXPECT_EQ(arenastate.hitlast, c.last);
  }
}

TEST(BoardsHit, RippleRunsOutAndANewHitEndsTheOld) {
  boardsscene s;
  const int32_t m = boardsmodel();
  auto point = [&](int32_t section, int32_t i) { return boards.toppoints[size_t(boards.sides[size_t(section)].toppointfirst[size_t(m)] + i)]; };
  for (const auto &[strength, ticks] : std::vector<std::pair<float, int32_t>>{{2.5f, 250}, {1.7f, 170}}) {
    SCOPED_TRACE(ticks);
    boardhit(vector3{-arenaboardx, 150.0f, -2200.0f}, strength, 1000);
    ASSERT_EQ(arenastate.hitactive, 1);
    bool moved = false;
    for (int32_t t = 1000; t <= 1000 + ticks; t += 3) {
      moveboards(t);
      for (int32_t i = 4; i <= 6; i++) moved = moved || point(0, i)->x != arena.minx;
      EXPECT_EQ(point(0, 3)->x, arena.minx);  // outside the run
    }
    EXPECT_TRUE(moved);
    moveboards(1000 + ticks);
    EXPECT_EQ(arenastate.hitactive, 1);
    moveboards(1000 + ticks + 1);
    EXPECT_EQ(arenastate.hitactive, 0);
    for (int32_t i = 4; i <= 6; i++) EXPECT_EQ(point(0, i)->x, arena.minx);
  }
  // A second hit puts the first run back at rest.
  boardhit(vector3{-arenaboardx, 150.0f, -2200.0f}, 2.5f, 2000);
  moveboards(2003);
  boardhit(vector3{-arenaboardx, 150.0f, 3000.0f}, 2.5f, 2004);
  for (int32_t i = 4; i <= 6; i++) EXPECT_EQ(point(0, i)->x, arena.minx);
  EXPECT_EQ(arenastate.hitpoint, 7);
}

TEST(BoardsFrame, RinkCornerFromInAndOutside) {
  struct view {
    const char *name;
    float x, y, z, yaw, pitch;
  };
  const view views[] = {{"in", 700.0f, 500.0f, 2300.0f, 0.56f, -0.18f}, {"out", 3300.0f, 900.0f, 5200.0f, 2.38f, -0.3f}};
  // The display's remap and span tables as they were.
  std::array<uint8_t, 256> keptremap{};
  colourramp keptspan{};
  getremaptable(keptremap.data());
  getspantable(keptspan.data());
  for (int32_t soft16 : {0, 1}) {
    SCOPED_TRACE(soft16);
    boardsscene s(soft16);
    // The stands go: the glass is judged over the cleared picture.
    freestands();
    // The arena lighting's glass tables, stand-ins of our own: the light
    // glass lifts every colour halfway to white, the dark one halves it.
    std::array<uint8_t, 256> light{}, dark{};
    colourramp lightramp{}, darkramp{};
    for (uint32_t i = 0; i < 256; i++) {
      const uint32_t c = palette[i];
      const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      light[i] = uint8_t(nearestcolour(nullptr, 0xFF000000u | ((r + 255) / 2) << 16 | ((g + 255) / 2) << 8 | (b + 255) / 2));
      dark[i] = uint8_t(nearestcolour(nullptr, 0xFF000000u | (r / 2) << 16 | (g / 2) << 8 | b / 2));
    }
    makecolourramp(0x60FFFFFFu, lightramp.data());
    makecolourramp(0x60000000u, darkramp.data());
    arenatables.remap[at_lightglass] = light.data();
    arenatables.remap[at_darkglass] = dark.data();
    arenatables.ramp[at_lightglass] = lightramp.data();
    arenatables.ramp[at_darkglass] = darkramp.data();
    for (const view &v : views) {
      SCOPED_TRACE(v.name);
      // A puck's break of the first pane of the far end's glass.
      breakglass(vector3{-700.0f, 250.0f, arenaboardz}, 4, 100);
      const window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
      ASSERT_NE(w, nullptr);
      {
        alignas(window) uint8_t saved[windowsavesize];
        savewindows(saved);
        setcurrentwindow(w);
        fillrect(0, 0, w->width, w->height, 0);
        restorewindows(saved);
      }
      const std::vector<std::string> calls = s.frame(v.x, v.y, v.z, v.yaw, v.pitch, {"shards"});
      EXPECT_EQ(calls.size(), 1u);  // the broken pane's shards in its pass
      std::filesystem::create_directories("golden-out");
      writewindowpng(std::string("golden-out/corner-") + v.name + (soft16 != 0 ? "16" : "8") + ".png", w);
      if (v.name != std::string("in")) continue;
      // Seen from the rink, over the cleared picture, the whole pane beside
      // the break is the light glass over black; the shards where the pane
      // was are drawn through the glass tables too: the light one, or the
      // dark one (black over black) for every sixth shard, and the cracks.
      const auto pixel = [&](const vector3 &p) -> int32_t {
        vector3 view{};
        screenpoint at{};
        if (sceneviewpos(&p, &view, &at) == 0) return -1;
        const int32_t x = int32_t(at.x), y = int32_t(at.y);
        if (x < 0 || x >= w->width || y < 0 || y >= w->height) return -1;
        const uint8_t *q = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x];
        return w->bpp == 8 ? q[0] : q[0] | q[1] << 8;
      };
      const int32_t lightblack = soft16 != 0 ? int32_t(pixel(vector3{300.0f, 250.0f, arenaboardz})) : light[0];
      EXPECT_NE(lightblack, 0);
      for (float y = 150.0f; y <= 350.0f; y += 50.0f) EXPECT_EQ(pixel(vector3{300.0f, y, arenaboardz}), lightblack) << y;
      int32_t lit = 0, black = 0, other = 0;
      for (float x = -1400.0f; x <= -560.0f; x += 8.0f)
        for (float y = 150.0f; y <= 350.0f; y += 8.0f) {
          const int32_t p = pixel(vector3{x, y, arenaboardz});
          (p == lightblack ? lit : p == 0 ? black : other)++;
        }
      // (Where jittered shards overlap the light table is taken twice.)
      EXPECT_GT(lit, 4 * other);
      EXPECT_GT(black, 0);
    }
    arenatables = arenacolourtables{};
  }
  setremaptable(keptremap.data());
  setspantable(keptspan.data());
}

TEST(BoardsPasses, ThreeDPathColoursAndDepthModes) {
  fakedriverhold fake;
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  driverenvhold driverenv;
  {
    {
      presentdriver r;
      std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
      r.setup.arena = 15;
      r.open();
      boardsdetail = 1;
      EXPECT_EQ(arena.optionbase, 0x1000);
      EXPECT_EQ(arena.groupflags, 12);
      ASSERT_NE(arena.lights, nullptr);
      oriinstance *in = arena.boards[1];
      ASSERT_NE(in->primlist, nullptr);
      const int32_t depth = depthstackindex;
      r.camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.9f);
      drawmatchscene(100);
      EXPECT_EQ(depthstackindex, depth);  // every push popped
      // From the ice every side faces the camera: the far pass coloured the
      // glass 0x20FFFFFF and its lines 0xFFFFFFFF.
      const oriprimlist *l = in->primlist;
      const boardside &side = boards.sides[0];
      const int32_t glass = boards.glass[size_t(side.glassfirst[1])];
      const int32_t line = boards.lines[size_t(side.linefirst[1])];
      EXPECT_EQ(l->vertices[l->faces[glass].indices[0]].colour, 0x20FFFFFFu);
      EXPECT_EQ(l->vertices[l->faces[line].indices[0]].colour, 0xFFFFFFFFu);
      // Behind the box side that side is seen from outside: the near pass's
      // grey and dark.
      r.camera(0, 3000.0f, 600.0f, 0.0f, 1.5708f, -0.2f, 0.9f);
      drawmatchscene(200);
      const boardside &box = boards.sides[2];
      ASSERT_EQ(box.facing, 0);
      const int32_t boxglass = boards.glass[size_t(box.glassfirst[1])];
      const int32_t boxline = boards.lines[size_t(box.linefirst[1])];
      EXPECT_EQ(l->vertices[l->faces[boxglass].indices[0]].colour, 0x20404040u);
      EXPECT_EQ(l->vertices[l->faces[boxline].indices[0]].colour, 0xFF202020u);
      EXPECT_EQ(depthstackindex, depth);
      boardsdetail = 0;
    }
    resetarena();
  }
}

namespace {

// The scene of arena 15 on the 3D path through the built-in driver (slot 1),
// the main boards drawn, the arena's calls noted; put back after.
struct boardsboardscene {
  builtinboard board;
  std::vector<std::string> log;
  std::optional<presentdriver> r;
  boardsboardscene() {
    arenalog = &log;
    r.emplace();
    std::snprintf(r->setup.drivername.data(), r->setup.drivername.size(), "%s", "voodoo");
    r->setup.arena = 15;
    r->open();
    boardsdetail = 1;
  }
  ~boardsboardscene() {
    r.reset();
    boardsdetail = 0;
    arenalog = nullptr;
    resetarena();
  }
};

// The back buffer's pixel at a world point's projection (0xDEAD off screen).
uint16_t boardpixelat(const vector3 &p) {
  vector3 view{};
  screenpoint at{};
  if (sceneviewpos(&p, &view, &at) == 0) return 0xDEAD;
  const int32_t x = int32_t(at.x), y = int32_t(at.y);
  if (x < 0 || x >= 640 || y < 0 || y >= 480) return 0xDEAD;
  return builtinboard::pixel(x, y);
}

}  // namespace

TEST(BoardsFrame, RinkCornerThroughTheBuiltInDriver) {
  struct view {
    const char *name;
    float x, y, z, yaw, pitch;
    bool inside;
  };
  const view views[] = {{"in", 700.0f, 500.0f, 2300.0f, 0.56f, -0.18f, true},
                        {"out", 3300.0f, 900.0f, 5200.0f, 2.38f, -0.3f, false}};
  const int32_t keptice = config.icetexture;
  config.icetexture = 1;
  {
    boardsboardscene s;
    std::vector<std::string> &log = s.log;
    ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
    // The stands go: the boards are judged over the cleared picture.
    freestands();
    finishscenetextures();
    window *picture = createwindowadr(640, 480, 16, defaultmemtype);
    ASSERT_NE(picture, nullptr);
    for (const view &v : views) {
      SCOPED_TRACE(v.name);
      // A puck's break of the first pane of the far end's glass.
      breakglass(vector3{-700.0f, 250.0f, arenaboardz}, 4, 100);
      ASSERT_EQ(arenastate.breakpane, 3);
      s.r->camera(0, v.x, v.y, v.z, v.yaw, v.pitch, 0.9f);
      mstate.puckinnet = -1;
      const int32_t depth = depthstackindex;
      // (The renderer's start leaves additive blending on until the ice's
      // sparkle turns it off: the second frame is the one to look at.)
      drawmatchscene(100);
      log.clear();
      drawmatchscene(112);
      EXPECT_EQ(depthstackindex, depth);
      copybackbuffer(picture);
      std::filesystem::create_directories("golden-out");
      writewindowpng(std::string("golden-out/corner-") + v.name + "3d.png", picture);
      // The shards in the pass of the pane's facing: the far pass from the
      // rink, the near one from outside.
      const auto near = std::find(log.begin(), log.end(), "drawboardsnear");
      const auto shards = std::find(log.begin(), log.end(), "shards 58");
      ASSERT_NE(shards, log.end());
      EXPECT_EQ(shards < near, v.inside);
      // The far side's boards are drawn opaque in their grey (0x808080).
      const vector3 boardface = v.inside ? vector3{300.0f, 50.0f, arenaboardz} : vector3{-arenaboardx, 50.0f, -2400.0f};
      EXPECT_EQ(boardpixelat(boardface), 0x8410u);
      if (!v.inside) continue;
      // The broken pane's shards are brighter than the glass beside it.
      const uint16_t glass = boardpixelat(vector3{300.0f, 250.0f, arenaboardz});
      ASSERT_NE(glass, 0xDEAD);
      EXPECT_GT(boardpixelat(vector3{-700.0f, 250.0f, arenaboardz}) >> 11, glass >> 11);
      // The net in its textures: the red of the crossbar at its middle.
      vector3 view{};
      screenpoint at{};
      const vector3 bar{0.0f, 192.0f, 3400.0f};
      ASSERT_EQ(sceneviewpos(&bar, &view, &at), 1);
      int32_t red = 0;
      for (int32_t dy = -2; dy <= 2; dy++)
        for (int32_t dx = -2; dx <= 2; dx++) {
          const uint16_t p = builtinboard::pixel(int32_t(at.x) + dx, int32_t(at.y) + dy);
          red += (p >> 11) >= 16 && ((p >> 5) & 0x3F) < 24 ? 1 : 0;
        }
      EXPECT_GT(red, 0);
    }
    removewindow(picture);
  }
  config.icetexture = keptice;
}

TEST(BoardsPasses, ReflectionsLightsAndShadowOnThe3DPath) {
  struct row {
    const char *what;
    int32_t option, alpha, rage, mod1555, permedia;
    float level;
    std::vector<std::string> notes;
  };
  const row rows[] = {
      {"all on, a Rage", 1, 24, 1, 0, 0, 1.0f, {"reflect", "lights", "shadow"}},
      {"a card modulating 1555", 1, 24, 0, 1, 0, 1.0f, {"reflect", "lights", "shadow"}},
      {"a Permedia 2: no lights", 1, 24, 0, 1, 1, 1.0f, {"reflect", "shadow"}},
      {"reflections off", 0, 24, 1, 0, 0, 1.0f, {"shadow"}},
      {"alpha 0", 1, 0, 1, 0, 0, 1.0f, {"shadow"}},
      {"neither card", 1, 24, 0, 0, 0, 1.0f, {"shadow"}},
      {"dimmed to 0.9", 1, 24, 1, 0, 0, 0.9f, {"reflect", "lights"}},
  };
  const int32_t keptoption = config.reflectionsenable, keptpermedia = permedia2card;
  {
    boardsboardscene s;
    ASSERT_NE(renderabout, nullptr);
    ASSERT_NE(arena.lights, nullptr);
    s.r->camera(0, 0.0f, 1400.0f, -2600.0f, 0.0f, -0.45f, 0.9f);
    for (const row &c : rows) {
      SCOPED_TRACE(c.what);
      config.reflectionsenable = c.option;
      arenalighting.reflectalpha = c.alpha;
      arenalighting.level = c.level;
      israge = c.rage;
      alphamod1555 = c.mod1555;
      permedia2card = c.permedia;
      s.log.clear();
      drawmatchscene(100);
      std::vector<std::string> seen;
      for (const std::string &n : s.log)
        if (n == "reflect" || n == "lights" || n == "shadow") seen.push_back(n);
      EXPECT_EQ(seen, c.notes);
    }
  }
  config.reflectionsenable = keptoption;
  permedia2card = keptpermedia;
  alphamod1555 = 0;
}
