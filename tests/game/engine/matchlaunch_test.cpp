// The match launch: the play view's size, the scene settings, the game-data
// block of a new or saved match, one match from start to end, the drills.
#include "engine/matchlaunch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "abortcatch.h"
#include "animwriter.h"
#include "data/config.h"
#include "engine/actors.h"
#include "engine/drill.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/gamemem.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/tickcmd.h"
#include "filefixture.h"
#include "frontend/dispman.h"
#include "gamedatawriter.h"
#include "graphics.h"
#include "arenafixture.h"
#include "installtree.h"
#include "vivwriter.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "present/params.h"

namespace {

void screen(int32_t width, int32_t height) {
  displaywidth.store(width);
  displayheight.store(height);
}

void usegamedata(const gamedataplan &plan) {
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), gamedatasize);
}

void setupmemory() {
  if (mempool() == nullptr) {
    defaultmemtype = 1;
    initmem(gamepoolsize);
  }
}

// The display manager with a main view, drawn at half height or not.
void mainview(bool half) {
  setupmemory();
  dmaninit(4, 1, 0, 0);
  dmanitem *m = dmannewitem(640, 480);
  if (half) dmanhalfheight(m);
}

}  // namespace

TEST(PlayViewport, WindowSizeGivesTheShareOfTheScreen) {
  struct row {
    int32_t windowsize, gfxmode, fullview, halfheight;
    int32_t x, y, w, h;
  };
  const row rows[] = {
      {0, 0, 0, 0, 192, 144, 256, 192},  // 40 %
      {1, 0, 0, 0, 128, 96, 384, 288},   // 60 %
      {2, 0, 0, 0, 64, 48, 512, 384},    // 80 %
      {3, 0, 0, 0, 0, 0, 640, 480},      // 100 %
      {-5, 0, 0, 0, 192, 144, 256, 192}, // clamped to 40 %
      {9, 0, 0, 0, 0, 0, 640, 480},      // clamped to 100 %
      {0, 2, 0, 0, 0, 0, 640, 480},      // another display mode: the whole screen
      {0, 0, 1, 0, 0, 0, 640, 480},      // the full-view switch
      {1, 0, 0, 1, 128, 96, 384, 144},   // half height: the view sits on the centre line
      {3, 0, 0, 1, 0, 0, 640, 240},
  };
  screen(640, 480);
  config.hardwareacceleration = 0;
  for (const row &r : rows) {
    SCOPED_TRACE(r.windowsize * 100 + r.gfxmode * 10 + r.fullview + r.halfheight * 1000);
    config.windowsize = r.windowsize;
    config.gfxmode = r.gfxmode;
    presswitches.fullview = r.fullview;
    mainview(r.halfheight != 0);
    setplayviewport();
    EXPECT_EQ(sceneparams.viewx, r.x);
    EXPECT_EQ(sceneparams.viewy, r.y);
    EXPECT_EQ(sceneparams.viewwidth, r.w);
    EXPECT_EQ(sceneparams.viewheight, r.h);
  }
}

TEST(PlayViewport, OddSizesTruncateAndHardwareLeavesTheViewAlone) {
  screen(801, 601);
  config.hardwareacceleration = 0;
  config.gfxmode = 0;
  config.windowsize = 1;
  presswitches.fullview = 0;
  mainview(true);
  setplayviewport();
  // 60 %: 480 x 360, halved to 180; x = 400 - 240, y = 300 - 180.
  EXPECT_EQ(sceneparams.viewwidth, 480);
  EXPECT_EQ(sceneparams.viewheight, 180);
  EXPECT_EQ(sceneparams.viewx, 160);
  EXPECT_EQ(sceneparams.viewy, 120);

  config.hardwareacceleration = 1;
  config.windowsize = 0;
  setplayviewport();
  EXPECT_EQ(sceneparams.viewwidth, 480);
  EXPECT_EQ(sceneparams.viewx, 160);
}

TEST(MatchSettings, SoftwareSettingsAndTheDetailSwitches) {
  gamedataplan plan;
  plan.hometeam = 35;
  plan.awayteam = 2;
  usegamedata(plan);
  config = configrecord{};
  config.gfxmode = 2;
  config.render16bit = 1;
  config.shotmeter = 1;
  config.windowsize = 1;
  config.names = 1;
  config.reflectionsenable = 1;
  config.icetexture = 2;
  config.puckshadow = 3;
  config.offplayarena = 4;
  config.offplayplayer = 5;
  config.onplayarena = 6;
  config.onplayplayer = 7;
  config.lightingenable = 8;
  sceneparams.keptword = 0x1234;
  sceneparams.viewwidth = 99;
  applymatchsettings();
  EXPECT_EQ(sceneparams.keptword, 0x1234);  // the one word that survives
  EXPECT_EQ(sceneparams.viewwidth, scenedefaults().viewwidth);
  EXPECT_EQ(sceneparams.resolution, 2);
  EXPECT_EQ(sceneparams.soft16, 1);
  EXPECT_EQ(sceneparams.drivername[0], 0);
  EXPECT_EQ(sceneparams.international, internationalrink());
  EXPECT_EQ(sceneparams.team0, 10 * 35);
  EXPECT_EQ(sceneparams.team1, 10 * 2);
  EXPECT_EQ(sceneparams.arena, 28);  // the arena value is at most 28
  EXPECT_EQ(config.windowsize, 1);
  EXPECT_EQ(presswitches.shotmeter, 1);
  EXPECT_EQ(presswitches.usesettings, 1);
  EXPECT_EQ(presswitches.reflections, 1);
  EXPECT_EQ(presswitches.icetexture, 2);
  EXPECT_EQ(presswitches.puckshadow, 3);
  EXPECT_EQ(presswitches.offplayarena, 4);
  EXPECT_EQ(presswitches.offplayplayer, 5);
  EXPECT_EQ(presswitches.onplayarena, 6);
  EXPECT_EQ(presswitches.onplayplayer, 7);
  EXPECT_EQ(presswitches.lighting, 8);

  // Names off: the switches keep what they had.
  config.names = 0;
  config.icetexture = 0;
  applymatchsettings();
  EXPECT_EQ(presswitches.usesettings, 0);
  EXPECT_EQ(presswitches.icetexture, 2);
}

TEST(MatchSettings, HardwareAccelerationTakesTheDriverAndTheWholeView) {
  usegamedata(gamedataplan{});
  config = configrecord{};
  config.hardwareacceleration = 1;
  config.render16bit = 1;
  config.windowsize = 0;
  snprintf(config.morveldriver.data(), config.morveldriver.size(), "%s", "corona");
  applymatchsettings();
  EXPECT_EQ(sceneparams.soft16, 0);
  EXPECT_STREQ(sceneparams.drivername.data(), "corona");
  EXPECT_EQ(config.windowsize, 3);
}

TEST(LoadGameState, ANewMatchTakesSeedWorkingCopiesAndHumans) {
  setupmemory();
  gamedataplan plan;
  plan.seed = 0xA1B2C3D4;
  plan.options = 0x01020304;
  plan.setup = 0x05060708;
  plan.humans = {1, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  usegamedata(plan);
  gdput16(gd_resume, 0);
  memset(&gamedata[gd_stats], 0x5A, gd_statssize);
  humanposition.fill(9);
  loadgamestate();
  EXPECT_EQ(getgamerand(), 0xA1B2C3D4u);
  EXPECT_EQ(gdget32(gd_workoptions), 0x01020304u);
  EXPECT_EQ(gdget32(gd_worksetup), 0x05060708u);
  EXPECT_EQ(memcmp(&gamedata[gd_workhomelines], &gamedata[175], 60), 0);
  EXPECT_EQ(memcmp(&gamedata[gd_workawaylines], &gamedata[1719], 60), 0);
  const std::array<int16_t, 12> expected = {1, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2};
  EXPECT_EQ(humanposition, expected);
  EXPECT_EQ(gamedata[gd_stats], 0);
  EXPECT_EQ(gamedata[gd_stats + 3000], 0);
}

namespace {

// A saved file's head: the block with the given magic and number, a pattern
// behind the header, cut to size bytes.
std::vector<uint8_t> savedhead(uint32_t magic, uint32_t number, size_t size) {
  std::vector<uint8_t> head(static_cast<size_t>(gamedatasetupsize));
  for (size_t i = 0; i < head.size(); i++) head[i] = uint8_t(i * 7 + 3);
  put32le(&head[gd_magic], magic);
  put32le(&head[gd_filenumber], number);
  put16le(&head[gd_resume], 1);
  head.resize(size);
  return head;
}

struct savedfixture {
  installtree tree;
  savedfixture() {
    setupmemory();
    usegamedata(gamedataplan{});
    gdput16(gd_resume, 1);
  }
};

}  // namespace

TEST(LoadGameState, HighlightSevenIsReadFromTheUserFolderAndTheSettingsComeBack) {
  savedfixture f;
  std::vector<uint8_t> head = savedhead(gd_highlightmagic, 7, size_t(gamedatasetupsize));
  f.tree.file("USER", "ZEP99007.HLT", head);
  gdput32(gd_magic, gd_highlightmagic);
  gdput32(gd_filenumber, 7);
  gdput8(gd_gamekind, 6);
  gdput16(gd_league, 4);
  gdput8(gamedatasetupsize, 0xEE);  // behind the head: not touched
  config.currentmode = 2;
  config.currentleague = 9;
  int32_t blocks = blocksinuse(defaultmemtype);
  loadgamestate();
  EXPECT_EQ(memcmp(gamedata.data(), head.data(), head.size()), 0);
  EXPECT_EQ(gamedata[size_t(gamedatasetupsize)], 0xEE);
  EXPECT_EQ(config.currentmode, 6);  // the highlight's kind and league while it plays
  EXPECT_EQ(config.currentleague, 4);
  EXPECT_EQ(blocksinuse(defaultmemtype), blocks);  // the temporary block is gone
  restorehighlightsettings();
  EXPECT_EQ(config.currentmode, 2);
  EXPECT_EQ(config.currentleague, 9);
}

TEST(LoadGameState, ASavedGameIsNamedByItsNumber) {
  savedfixture f;
  std::vector<uint8_t> head = savedhead(0x454D4147, 42, size_t(gamedatasetupsize));
  f.tree.file("USER", "ZEP99042.GAM", head);
  gdput32(gd_magic, 0x454D4147);
  gdput32(gd_filenumber, 42);
  config.currentmode = 2;
  loadgamestate();
  EXPECT_EQ(memcmp(gamedata.data(), head.data(), head.size()), 0);
  EXPECT_EQ(config.currentmode, 2);
}

TEST(LoadGameState, AShortForeignOrMissingFileIsFatalAndCopiesNothing) {
  struct row {
    const char *name;
    uint32_t magic;
    uint32_t number;
    size_t size;
    const char *message;
  };
  const row rows[] = {
      {"ZEP99003.GAM", 0x454D4147, 3, 3202, "loadgamestate - BAD SAVED FILE"},      // one byte short
      {"ZEP99003.GAM", gd_highlightmagic, 3, 3203, "loadgamestate - BAD SAVED FILE"},  // a highlight
      {"ZEP99003.GAM", 0x454D4147, 4, 3203, "loadgamestate - BAD SAVED FILE"},  // another file's number
      {"ZEP99004.GAM", 0x454D4147, 3, 3203, "openhandle"},                      // none of that name
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.size + r.number);
    savedfixture f;
    f.tree.file("USER", r.name, savedhead(r.magic, r.number, r.size));
    gdput32(gd_magic, 0x454D4147);
    gdput32(gd_filenumber, 3);
    std::vector<uint8_t> before(gamedata.begin(), gamedata.end());
    fatalerror e = expectfatal([] { loadgamestate(); });
    EXPECT_NE(e.message.find(r.message), std::string::npos) << e.message;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), gamedata.begin()));
  }
}

TEST(RunMatch, AnAttractMatchWithAKeyWaitingPlaysNoTick) {
  setupmemory();
  installtree tree;
  tree.file("GAMEDATA", "ANIMS.VIV", synthanimsviv());
  tree.file("GAMEDATA", "ARENA.VIV", arenaviv());
  gamedataplan plan;
  plan.gamekind = 1;
  usegamedata(plan);
  loadgamestate();
  controllerring.attached.store(1);  // no sampler thread
  // The display is open before the match, as in the program: opening it
  // empties the key queue.
  dmansetmode(640, 480);
  setkeyqueuesize(32);
  setkeyreader(stdkeyreader);
  putringkey('a', 30, 0);
  putringkey('b', 48, 0);
  setmouselimits(10, 10, 20, 20);
  runmatch();
  EXPECT_EQ(mstate.gameclock, 0);  // no tick ran
  int32_t minx = -1, miny = -1, maxx = -1, maxy = -1;
  getmouselimits(&minx, &miny, &maxx, &maxy);  // the match end puts the front end's limits back
  EXPECT_EQ(minx, 0);
  EXPECT_EQ(maxx, 640);
  EXPECT_EQ(maxy, 480);
  EXPECT_EQ(pollkey(), 0);  // every key drained
}

TEST(Drills, OutOfRangeNumbersAndFreeingTheCurrentDrill) {
  setupmemory();
  EXPECT_EQ(loaddrill(-1), nullptr);
  EXPECT_EQ(loaddrill(18), nullptr);
  void *a = reservegamemem("drill", 64, 0);
  void *b = reservegamemem("drill", 64, 0);
  currentdrill = static_cast<const uint8_t *>(a);
  freedrill(b);
  EXPECT_EQ(currentdrill, a);
  freedrill(a);
  EXPECT_EQ(currentdrill, nullptr);
}

TEST(Drills, LoadedFromTheDrillArchivePackedToTheFront) {
  setupmemory();
  installtree tree;
  tree.archive("REQUIRED", "ZZDRILL.VIV",
               {vivfile{"drill05.bin", {5, 5, 5, 5}}, vivfile{"drill17.bin", {1, 7}}});
  uint8_t *five = static_cast<uint8_t *>(loaddrill(5));
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(getmemsize(five), 4);
  EXPECT_EQ(five[0], 5);
  freedrill(five);
  EXPECT_EQ(loadalldrills(), 2);
  ASSERT_NE(drilltable[0], nullptr);
  ASSERT_NE(drilltable[1], nullptr);
  EXPECT_EQ(static_cast<uint8_t *>(drilltable[1])[1], 7);
  EXPECT_EQ(drilltable[2], nullptr);
  freealldrills();
  EXPECT_EQ(drilltable[0], nullptr);
  // A single drill that is missing is the loader's fatal error.  The report
  // comes while the archive is locked: the hook lets the loader go on (a
  // thrown report would leave the lock held), and nothing is loaded.
  recordaborts();
  EXPECT_EQ(loaddrill(3), nullptr);
  EXPECT_FALSE(recordedaborts().empty());
  aborthook = nullptr;
}
