// The arena's load in order, its glass morphs, flags, lamps and node shift,
// the " ARENA" block's stored form across a teardown and a new load, and the
// materials and colour tables finished after the figures.
#include "present/arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "abortcatch.h"
#include "aaline.h"
#include "arenafixture.h"
#include "builtinboard.h"
#include "bytes.h"
#include "engine/stateblk.h"
#include "installtree.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "orinode.h"
#include "palette.h"
#include "present/boards.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/palregion.h"
#include "present/puck.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "presentdriver.h"
#include "presentspy.h"
#include "setbig.h"
#include "shape.h"
#include "vivwriter.h"

namespace {

std::vector<std::string> only(const std::vector<std::string> &log, const std::vector<std::string> &names) {
  std::vector<std::string> out;
  for (const std::string &c : log)
    if (std::find(names.begin(), names.end(), c.substr(0, c.find(' '))) != names.end()) out.push_back(c);
  return out;
}

// A scene loaded for one arena, the arena's calls noted; the arena's setters
// and state put back after.
struct arenascene {
  std::vector<std::string> log;
  std::optional<presentdriver> r;
  arenascene(int32_t number, int32_t international = 0, int32_t soft16 = 0) {
    arenalog = &log;
    r.emplace();
    clearstateblocks();
    r->setup.arena = number;
    r->setup.arenaoption = 2;
    r->setup.international = international;
    r->setup.soft16 = soft16;
    r->open();
  }
  ~arenascene() {
    r.reset();
    arenalog = nullptr;
    resetarena();
    clearstateblocks();
  }
  std::vector<std::string> notes(const std::vector<std::string> &names) const { return only(log, names); }
};

int32_t arenablockindex() {
  for (int32_t i = 0; i < stateblockcount(); i++)
    if (std::string(stateblockat(i).name.data()) == " ARENA") return i;
  return -1;
}

}  // namespace

TEST(ArenaLoad, StepsInOrder) {
  resetarena();
  arenascene s(7);
  const std::vector<std::string> want = {
      "loadarena 7 2 0",   "lights lite_07.fsh",   "model MBRDS",     "model LOBRDS",   "zones 2064 2269",
      "boardshapes BRDS_07.FSH", "glassmorph glass2", "model timekeep", "loadstands 0 2", "model roof",
      "model bnnr_07.ori", "roofshapes roof_07.fsh", "lamps 3",       "scoreboardload 7", "blimpinit 0 7",
      "zamboniload",       "penbox 3"};
  EXPECT_EQ(s.notes({"loadarena", "lights", "model", "zones", "boardshapes", "glassmorph", "loadstands", "roofshapes",
                     "lamps", "scoreboardload", "blimpinit", "zamboniload", "penbox", "flag"}),
            want);
  // The scene's order around it: the palette regions before, the cameras
  // after; the materials once the figures are in.
  const std::vector<std::string> order = s.r->only({"paletteinit", "loadarena", "loadplayers", "arenalatesetup"});
  EXPECT_EQ(order, (std::vector<std::string>{"paletteinit", "loadarena 7 2 0", "loadplayers 42 0 0", "arenalatesetup"}));
  EXPECT_EQ(s.log.back(), "finisharenamaterials");
  // What the frames read.
  EXPECT_EQ(arena.minx, -arenaboardx);
  EXPECT_EQ(arena.maxx, arenaboardx);
  EXPECT_EQ(arena.minz, -arenaboardz);
  EXPECT_EQ(arena.maxz, arenaboardz);
  EXPECT_EQ(arena.glassheights[0], arenaboardtop);
  EXPECT_EQ(arena.glassheights[3], arenaendglasstop);
  EXPECT_EQ(arena.glassheights[4], arenasideglasstop);
  EXPECT_EQ(arena.optionbase, 0x200);
  EXPECT_EQ(arena.groupflags, 0);
  EXPECT_EQ(arena.lights, nullptr);  // 3D path only
  EXPECT_NE(arena.glowshape, nullptr);
  EXPECT_EQ(arenastate.breakpane, -1);
  EXPECT_GE(arenablockindex(), 0);
  EXPECT_EQ(stateblockat(arenablockindex()).snapsize, arenastatesize);
}

TEST(ArenaLoad, FlagsByArenaNumberAndRequest) {
  struct row {
    int32_t arena, lightset;
    std::vector<int32_t> teams;
    int32_t plain, rafters;
    std::vector<std::string> notes;
  };
  const row rows[] = {
      {7, -1, {0, 0}, 1, 0, {"lights lite_07.fsh"}},
      {7, 5, {26, 49}, 1, 0, {"lights lite_05.fsh"}},
      {11, -1, {27, 48}, 0, 1, {"lights lite_11.fsh", "flag 0 iflag_27.fsh", "flag 1 iflag_48.fsh"}},
      {16, -1, {33, 0}, 1, 1, {"lights lite_16.fsh", "flag 0 iflag_33.fsh"}},
      {20, -1, {0, 40}, 1, 1, {"lights lite_20.fsh", "flag 1 iflag_40.fsh"}},
      {21, -1, {0, 0}, 0, 0, {"lights lite_21.fsh"}},
  };
  for (const row &c : rows) {
    SCOPED_TRACE(c.arena);
    resetarena();
    setarenalightset(c.lightset);
    setarenaflagteam(0, c.teams[0]);
    setarenaflagteam(1, c.teams[1]);
    setarenaflagteam(2, 30);  // no third side
    arenascene s(c.arena);
    EXPECT_EQ(s.notes({"lights", "flag"}), c.notes);
    EXPECT_EQ(arena.plainlines, c.plain);
    EXPECT_EQ(arena.norafters, c.rafters);
    for (int32_t side = 0; side < 2; side++) {
      const bool national = c.teams[size_t(side)] >= 27 && c.teams[size_t(side)] <= 48;
      EXPECT_EQ(arena.flagshapes[size_t(side)] != nullptr, national);
    }
    // The setters' values outlive the teardown.
    s.r.reset();
    EXPECT_EQ(arena.lightsetrequest, c.lightset);
    EXPECT_EQ(arena.flagteams[0], c.teams[0]);
  }
}

TEST(ArenaLoad, GlassMorphByArena) {
  const std::vector<std::pair<int32_t, int32_t>> rows = {{0, 4},  {1, 3},  {2, 1},  {15, 0}, {25, 1},
                                                         {29, 0}, {30, 0}, {33, 3}, {34, 4}, {99, 4}};
  for (const auto &[number, morph] : rows) EXPECT_EQ(arenaglassmorph(number), morph) << number;
  const fatalerror e = expectfatal([] { arenaglassmorph(-1); });
  EXPECT_NE(e.message.find("-1"), std::string::npos);
  // Morph 0 looks none up and the glass keeps the model's shape; another
  // moves the end glass in.
  for (int32_t number : {15, 1}) {
    resetarena();
    arenascene s(number);
    EXPECT_EQ(s.notes({"glassmorph"}).size(), number == 15 ? 0u : 1u);
    oriinstance *in = arena.boards[1];
    ASSERT_NE(in, nullptr);
    int32_t moved = 0;
    for (int32_t p = 0; p < in->model->points; p++)
      if (in->working[p].z != in->model->pointarray[p].z) moved++;
    if (number == 15) {
      EXPECT_EQ(moved, 0);
    } else {
      EXPECT_GT(moved, 0);
    }
  }
}

TEST(ArenaLoad, InternationalRinkMovesZonesTimekeeperAndNodes) {
  resetarena();
  float narrow = 0.0f;
  {
    arenascene s(3);
    narrow = arena.boards[1]->nodes[orilocatenode(arena.boards[1], "boxback")].planepoint.x;
  }
  arenascene s(3, 1);
  EXPECT_EQ(s.notes({"zones"}), std::vector<std::string>{"zones 2424 2629"});
  oriinstance *main = arena.boards[1];
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(arena.timekeep->position.x, 360.0f);
  EXPECT_EQ(arena.timekeep->position.z, 0.0f);
  // Beyond 10 from the centre line a node moves 360 out; "lid" sits on it.
  EXPECT_EQ(main->nodes[orilocatenode(main, "boxback")].planepoint.x, narrow + 360.0f);
  EXPECT_EQ(main->nodes[orilocatenode(main, "bncback")].planepoint.x, -(narrow + 360.0f));
  EXPECT_EQ(main->nodes[orilocatenode(main, "lid")].planepoint.x, 0.0f);
  EXPECT_EQ(arena.maxx, arenaboardx + arenaolympicwiden);
}

TEST(ArenaLoad, LampTagsToTheFirstMissingAtMost256) {
  presentdriver memory;
  for (const auto &[lamps, kept] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 3}, {300, 256}}) {
    heldori roof(arenaroofmodel(lamps));
    oriinstance *in = oricreateinstance(&roof.model, defaultmemtype, 0);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(collectlamptags(in), kept) << lamps;
    if (kept > 0) {
      EXPECT_EQ(arena.lamptags[size_t(kept - 1)], orilocatetag(&roof.model, ("l" + std::to_string(kept - 1)).c_str()));
    }
    orideleteinstance(in);
  }
  EXPECT_EQ(collectlamptags(nullptr), 0);
  resetarena();
}

TEST(ArenaState, StoredFieldByField) {
  arenastaterecord a{};
  a.goallight = {2, 1, 0x01020304, 0};
  a.doors = {1, 0, 0, 1, 0, 0, 200, 7};
  a.flashrate = 0x1111;
  a.hitsection = 2;
  a.hitpoint = 6;
  a.hitfirst = 4;
  a.hitlast = 8;
  a.hitstrength = 2.5f;
  a.hitstart = 900;
  a.hitactive = 1;
  a.breakpoint = {-2064.0f, 150.0f, -3000.0f};
  a.breakstart = 1200;
  a.breakactive = 1;
  a.breakpane = 0;
  a.breaklowface = 1;
  a.breakmainface = 2;
  a.breakheld = 4;
  a.breakheight = 150;
  a.puckvisible = 1;
  for (size_t i = 0; i < a.scoreboard.size(); i++) a.scoreboard[i] = uint8_t(i + 1);
  std::array<uint8_t, arenastatesize + 1> bytes{};
  bytes.back() = 0xEE;
  savearenastate(a, bytes.data());
  EXPECT_EQ(get32le(&bytes[0]), 2u);
  EXPECT_EQ(get32le(&bytes[8]), 0x01020304u);
  EXPECT_EQ(bytes[16], 1);
  EXPECT_EQ(bytes[22], 200);
  EXPECT_EQ(get32le(&bytes[24]), 0x1111u);
  EXPECT_EQ(get32le(&bytes[28]), 2u);
  float f = 0.0f;
  const uint32_t w = get32le(&bytes[44]);
  std::memcpy(&f, &w, 4);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(get32le(&bytes[48]), 900u);
  const uint32_t x = get32le(&bytes[56]);
  std::memcpy(&f, &x, 4);
  EXPECT_EQ(f, -2064.0f);
  EXPECT_EQ(get32le(&bytes[68]), 1200u);
  EXPECT_EQ(get32le(&bytes[88]), 4u);
  EXPECT_EQ(get32le(&bytes[92]), 150u);
  EXPECT_EQ(get32le(&bytes[96]), 1u);
  EXPECT_EQ(bytes[100], 1);
  EXPECT_EQ(bytes[142], 43);
  EXPECT_EQ(bytes[143], 0xEE);  // 143 bytes, no more
  arenastaterecord b{};
  loadarenastate(b, bytes.data());
  std::array<uint8_t, arenastatesize + 1> again{};
  again.back() = 0xEE;
  savearenastate(b, again.data());
  EXPECT_EQ(again, bytes);
}

TEST(ArenaState, SavedAndRestoredIntoANewLoad) {
  resetarena();
  std::vector<uint8_t> saved(arenastatesize);
  std::vector<vector3> gatepoints, shards;
  std::array<int32_t, 4> breakfields{};
  {
    arenascene s(2);
    for (int32_t slot : {0, 3, 7}) arenasetlight(slot, 1);
    breakglass(vector3{-arenaboardx, 180.0f, -3000.0f}, 4, 500);
    ASSERT_EQ(arenastate.breakactive, 1);
    breakfields = {arenastate.breakpane, arenastate.breaklowface, arenastate.breakmainface, arenastate.breakheld};
    for (int32_t n = 0; n < boards.shardcount; n++) shards.push_back(shardbuilt(n)[0]);
    oriinstance *in = arena.boards[1];
    gatepoints.assign(in->working, in->working + in->points);
    setflashrate(77);
    arenasyncstate();
    const int32_t index = arenablockindex();
    ASSERT_GE(index, 0);
    ASSERT_EQ(savestateblock(index, restoresizes, saved), arenastatesize);
  }
  arenascene s(2);
  EXPECT_EQ(arenastate.breakactive, 0);
  EXPECT_EQ(arenastate.doors[7], 0);
  puckpresent.historyreset = 0;
  setflashrate(0);
  loadarenastate(arenastate, saved.data());
  arenarestore();
  // The doors again, the gate's morph in the main instance's points.
  EXPECT_EQ(arenastate.doors[0], 1);
  EXPECT_EQ(arenastate.doors[3], 1);
  oriinstance *in = arena.boards[1];
  ASSERT_EQ(size_t(in->points), gatepoints.size());
  int32_t same = 0;
  for (int32_t p = 0; p < in->points; p++)
    if (in->working[p].x == gatepoints[size_t(p)].x && in->working[p].z == gatepoints[size_t(p)].z) same++;
  EXPECT_EQ(same, in->points);
  // The break rebuilt from its point, count and time, with new shards.
  EXPECT_EQ(arenastate.breakactive, 1);
  EXPECT_EQ(arenastate.breakstart, 500);
  EXPECT_EQ((std::array<int32_t, 4>{arenastate.breakpane, arenastate.breaklowface, arenastate.breakmainface,
                                    arenastate.breakheld}),
            breakfields);
  EXPECT_EQ(size_t(boards.shardcount), shards.size());
  int32_t equal = 0;
  for (int32_t n = 0; n < boards.shardcount; n++) equal += shardbuilt(n)[0].x == shards[size_t(n)].x ? 1 : 0;
  EXPECT_LT(equal, boards.shardcount);
  EXPECT_EQ(boards.sides[size_t(arenastate.breakpane)].broken[1], arenastate.breakmainface);
  EXPECT_EQ(crowdflashrate, 77);
  EXPECT_EQ(puckpresent.historyreset, 1);
  // No active break: every pane whole.
  arenastate.breakactive = 0;
  arenarestore();
  EXPECT_EQ(boards.glassblock, nullptr);
  for (const boardside &side : boards.sides) EXPECT_EQ(side.broken, (std::array<int32_t, 2>{-1, -1}));
}

TEST(ArenaMaterials, BoardTopAndLineColours) {
  for (int32_t soft16 : {0, 1}) {
    SCOPED_TRACE(soft16);
    resetarena();
    arenascene s(4, 0, soft16);
    // The board top in the switch shape's colour.
    const void *swch = trylocateshape(arena.boardshapes, "SWCH");
    ASSERT_NE(swch, nullptr);
    const int32_t top = oriinstlocatematerial(arena.boards[1], "bordtop");
    ASSERT_GE(top, 0);
    EXPECT_EQ(arena.boards[1]->slots[top].colour & 0xFFFFFF, shapepixelcolour(swch, 0) & 0xFFFFFF);
    EXPECT_EQ(arena.redlinecolour & 0xFFFFFF, arenaredline);
    if (soft16 != 0) {
      EXPECT_EQ(arena.bluelinecolour, 0xC7A2A2FFu);
      // The ice's blue line slot keeps the colour past the ice's own
      // material reset, and its pixel is that colour's.
      const int32_t blue = oriinstlocatematerial(ice.instance, "fat_blue_lines");
      ASSERT_GE(blue, 0);
      EXPECT_EQ(ice.instance->slots[blue].colour, 0xC7A2A2FFu);
      EXPECT_EQ(ice.instance->slots[blue].pixel, oricolourtopixel(0xC7A2A2FFu));
      for (uint8_t *t : arena.aliastables) EXPECT_EQ(t, nullptr);
      continue;
    }
    // 8 bits: the alias tables of the two line colours and the glass greys.
    const uint8_t want[4][3] = {{0xC0, 0x20, 0x20}, {0x20, 0x40, 0xC0}, {24, 24, 24}, {240, 240, 240}};
    for (size_t t = 0; t < 4; t++) {
      ASSERT_NE(arena.aliastables[t], nullptr) << t;
      EXPECT_EQ(arena.aliastables[t][1], want[t][0]);
      EXPECT_EQ(arena.aliastables[t][2], want[t][1]);
      EXPECT_EQ(arena.aliastables[t][3], want[t][2]);
    }
    EXPECT_EQ(glassaliastable, arena.aliastables[2]);
  }
  resetarena();
}

// The ice's thick lines as the 8-bit frame draws them: their indexes are
// the ones the ice instance's line materials settled on, and count as ice
// colours, which the arena's shadow table shades as it shades the ice. Two
// loads in a row: a load must not take the index a line's colour had in the
// palette before it settled (none on a first load).
TEST(ArenaMaterials, TheLineIndexesAreTheIceLinesAsDrawnOnEveryLoad) {
  for (int32_t load = 0; load < 2; load++) {
    SCOPED_TRACE(load);
    resetarena();
    arenascene s(3);
    oriinstance *icein = ice.instance;
    ASSERT_NE(icein, nullptr);
    struct line {
      const char *name;
      int32_t index;
      const uint8_t *alias;  // its first byte: the index nearest the line's colour
    };
    for (const line &l : {line{"fat_red_lines", redlineindex(), arena.aliastables[0]},
                          line{"fat_blue_lines", bluelineindex(), arena.aliastables[1]}}) {
      SCOPED_TRACE(l.name);
      const int32_t m = oriinstlocatematerial(icein, l.name);
      ASSERT_GE(m, 0);
      EXPECT_EQ(l.index, int32_t(icein->slots[m].pixel));
      ASSERT_NE(l.alias, nullptr);
      EXPECT_EQ(l.index, int32_t(l.alias[0]));
      EXPECT_NE(icecolourset[size_t(l.index & 0xFF)], 0);
    }
  }
  resetarena();
}

TEST(ArenaLoad, TheSharedBoardShapesWhenTheArchiveHasThem) {
  resetarena();
  std::vector<std::string> log;
  arenalog = &log;
  {
    presentdriver r;
    // An archive with "boards.fsh" beside the arenas' own board shapes.
    installtree tree;
    std::vector<vivfile> entries = arenaentries();
    entries.push_back({"boards.fsh", arenaboardshapes(99)});
    tree.file("GAMEDATA", "ARENA.VIV", buildviv(entries));
    lockbig();
    currentbig = archivehook{};
    unlockbig();
    r.setup.arena = 7;
    r.open();
    EXPECT_EQ(only(log, {"boardshapes"}), std::vector<std::string>{"boardshapes boards.fsh"});
    // The board picture in the shared file's colour (the arenas' own files
    // differ by their number).
    const void *boardshape = trylocateshape(arena.boardshapes, "BRDS");
    ASSERT_NE(boardshape, nullptr);
    EXPECT_EQ(shapepixelcolour(boardshape, 1) & 0xFFFFFF, 0xE0E0D0u - 99u);
    freematchscene();
    lockbig();
    currentbig = archivehook{};
    unlockbig();
  }
  arenalog = nullptr;
  resetarena();
}

TEST(ArenaLoad, OnThe3DPathTheFlagsTakeTheRoofFlagsPagePlaces) {
  builtinboard board;
  struct row {
    const char *what;
    bool d3;
    // The flags' position words after the load.
    std::array<uint16_t, 2> side0, side1;
  };
  // The fixture's flags: x = team, y = team + 1, top bits 0x5 and 0xA; the
  // roof's "FUSA" at (0x10, 0x20), "FCAN" at (0x30, 0x40).
  const row rows[] = {{"software", false, {0x5000 | 27, 0xA000 | 28}, {0x5000 | 48, 0xA000 | 49}},
                      {"3D", true, {0x5010, 0xA020}, {0x5030, 0xA040}}};
  for (const row &c : rows) {
    SCOPED_TRACE(c.what);
    resetarena();
    setarenaflagteam(0, 27);
    setarenaflagteam(1, 48);
    {
      presentdriver r;
      if (c.d3) std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
      r.setup.arena = 4;
      r.open();
      ASSERT_EQ(renderabout != nullptr, c.d3);
      for (int32_t side = 0; side < 2; side++) {
        const auto *flag = static_cast<const uint8_t *>(arena.flagshapes[size_t(side)]);
        ASSERT_NE(flag, nullptr) << side;
        const std::array<uint16_t, 2> words{get16le(flag + 12), get16le(flag + 14)};
        EXPECT_EQ(words, side == 0 ? c.side0 : c.side1) << side;
      }
    }
    setarenaflagteam(0, 0);
    setarenaflagteam(1, 0);
  }
  resetarena();
}

TEST(ArenaLoad, EndsWithNoGroupOrPaletteRegionSelected) {
  resetarena();
  arenascene s(5);
  // Loaded again within the scene, with a region and a group selected and
  // merge flags set before it.
  freearena();
  paletteselect(paletteregion("render"));
  palettesetflags(4);
  texgroupselect(0);
  loadarena(5, 2, 0);
  EXPECT_EQ(palettes.selected, -1);
  EXPECT_EQ(palettes.mergeflags, 0);
  EXPECT_EQ(texgroups.current, -1);
  EXPECT_EQ(currentbig.name[0], 0);  // the archive closed
  EXPECT_NE(arena.boards[1], nullptr);
}
