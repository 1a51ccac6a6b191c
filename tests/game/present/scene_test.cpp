// The match scene: set-up in its order with the later modules recorded, the
// rink extents, teardown, the view modes, the extra viewports and the frame's
// drawing order from four camera places.
#include "present/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driverenvhold.h"
#include "engine/anim.h"
#include "fakedriverhost.h"
#include "frontend/dispman.h"
#include "morveldll.h"
#include "present/detail.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scenehooks.h"
#include "presentdriver.h"
#include "present/sceneobj.h"
#include "vecmath.h"

namespace {

using recordedscene = presentdriver;

}  // namespace

// No driver name is given, so this set-up takes the software path: renderabout stays null, nothing
// is pushed on the depth stack and the size is 640x480.
TEST(MatchScene, SetUpRunsItsStepsInOrder) {
  recordedscene r;
  r.setup.arena = 7;
  r.setup.arenaoption = 2;
  r.setup.team0 = 350;
  r.setup.team1 = 20;
  loadmatchscene(r.setup);
  // The whole log is compared, so a logged step that is added, dropped or moved fails the test.
  // The gauge entries between the loads also fix which progress value each stage reaches.
  EXPECT_EQ(r.log, (std::vector<std::string>{
                       "texgroupsinit",
                       "gauge 5",
                       "paletteinit",
                       "paletteaddregion render 0 231",
                       "paletteaddregion ice 232 239",
                       "paletteaddregion marks 240 251",
                       "gauge 15",
                       "loadarena 7 2 0",
                       "initcameras",
                       "directorinit",
                       "gauge 30",
                       "copyviewbounds",
                       "gauge 45",
                       "loadplayers 42 350 20",
                       "loadmarkers",
                       "gauge 55",
                       "setpuckpos 0 0 2000",
                       "gauge 70",
                       "overlayloadteamart",
                       "gauge 85",
                       "texgroupsfinish",
                       "playerslatesetup",
                       "arenalatesetup",
                       "gauge 90",
                       "loadcross",
                       "loadbenchanims",
                       "particleinit 2000",
                       "gauge 95",
                   }));
  EXPECT_EQ(viewprojection.nearz, 100.0f);
  EXPECT_EQ(renderabout, nullptr);
  // -1 means no frame has been drawn yet; drawmatchscene later leaves its own time here.
  EXPECT_EQ(lastscenedraw, -1);
  EXPECT_EQ(depthstackindex, 0);
  EXPECT_STREQ(resolutiontext(), "640x480");
  EXPECT_EQ(r.setup.screenwidth, 640);
  EXPECT_EQ(r.setup.viewwidth, 640);
  EXPECT_EQ(r.setup.mainheight, 480);
  EXPECT_EQ(scenesetup, &r.setup);
  // The puck, the one object the scene adds itself (the arena adds the nets).
  const sceneobj *puck = nullptr;
  for (const sceneobj &o : sceneobjs)
    if (std::string(o.name.data()) == "puck") puck = &o;
  ASSERT_NE(puck, nullptr);
  EXPECT_EQ(puck->kind, so_puck);
  EXPECT_EQ(puck->zone, 0);
  EXPECT_EQ(puck->position[2], 2000.0f);
  // Set-up leaves all four viewports closed. The main one gets its flags and its item in
  // openmatchview.
  for (int32_t n = 0; n < 4; n++) EXPECT_EQ(viewports[size_t(n)].flags, 0);
  r.log.clear();
  freematchscene();
  // only() keeps the entries with the listed names in the order they were logged, so this checks
  // the teardown order and ignores other calls.
  EXPECT_EQ(r.only({"freearena", "freeplayers", "freemarkers", "freecross", "texgroupsfree", "particlefree",
                    "directorfreewipe", "freebenchanims"}),
            (std::vector<std::string>{"freearena", "freeplayers", "freemarkers", "freecross", "texgroupsfree",
                                      "particlefree", "directorfreewipe", "freebenchanims"}));
  EXPECT_EQ(scenewidth, 640);
  EXPECT_EQ(sceneheight, 480);
  EXPECT_EQ(renderabout, nullptr);
  // scenesetup pointed into r, so the teardown has to drop it before r goes out of scope.
  EXPECT_EQ(scenesetup, nullptr);
}

TEST(MatchScene, RinkExtentsAndTheSixteenBitPath) {
  struct row {
    int32_t international, soft16;
    int32_t board, bench, back;
    bool common16;
  };
  // The international rink moves each line out by the same 360: board 2064 to 2424, bench 2200 to
  // 2560, back 2269 to 2629. The bench therefore stays 136 and the back 205 beyond the boards.
  for (const row &c : {row{0, 0, 2064, 2200, 2269, false}, row{1, 1, 2424, 2560, 2629, true}}) {
    recordedscene r;
    r.setup.international = c.international;
    r.setup.soft16 = c.soft16;
    loadmatchscene(r.setup);
    EXPECT_EQ(rinkboardx, c.board);
    EXPECT_EQ(rinkbenchx, (std::array<int32_t, 2>{-c.bench, c.bench}));
    EXPECT_EQ(rinkbackx, (std::array<int32_t, 2>{-c.back, c.back}));
    EXPECT_EQ(sceneparams.soft16, c.soft16);
    EXPECT_EQ(r.only({"texcommon16"}).size(), c.common16 ? 1u : 0u);
    EXPECT_EQ(r.only({"loadarena"}), std::vector<std::string>{"loadarena 0 0 " + std::to_string(c.international)});
    // The 16-bit path reaches 95 % when the view opens, the 8-bit one at the end of the set-up.
    EXPECT_EQ(r.only({"gauge"}).back(), c.soft16 != 0 ? "gauge 90" : "gauge 95");
    openmatchview();
    EXPECT_EQ(r.only({"gauge"}).back(), "gauge 95");
    // Both paths make nine gauge calls in all. The 16-bit one makes its ninth in openmatchview,
    // while the 8-bit one has made all nine by then and opening the view adds none.
    EXPECT_EQ(r.only({"gauge"}).size(), 9u);
  }
}

TEST(MatchScene, ViewModesSetTheirSwitches) {
  struct row {
    int32_t mode, lodlive, extras, freecam;
  };
  // An extras value of -1 means the mode leaves arenaextras as it found it. Mode 9 behaves like
  // mode 4: it is still stored in viewmode, and it clears the other two switches.
  const row rows[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 1, 1}, {4, 0, -1, 0}, {9, 0, -1, 0}};
  for (const row &c : rows)
    for (int32_t before : {0, 1}) {
      // Both starting values are tried because a single one could not tell a mode that leaves the
      // switch alone from one that happens to write the same value.
      arenaextras = before;
      freecamview = 1;
      figurelodlive = 1;
      setviewmode(c.mode);
      EXPECT_EQ(viewmode, c.mode);
      EXPECT_EQ(figurelodlive, c.lodlive) << c.mode;
      EXPECT_EQ(arenaextras, c.extras < 0 ? before : c.extras) << c.mode;
      EXPECT_EQ(freecamview, c.freecam) << c.mode;
    }
  // These are globals that outlive the test, so they are put back to 0 for the tests that follow.
  viewmode = freecamview = arenaextras = figurelodlive = 0;
}

TEST(MatchScene, ExtraViewportsOpenInTurnAndCloseLeavingTheMainView) {
  recordedscene r;
  EXPECT_EQ(addviewport(0, 0, 100, 80), 0);  // no scene yet
  r.setup.viewx = 40;
  loadmatchscene(r.setup);
  openmatchview();
  ASSERT_NE(viewports[0].item, nullptr);
  EXPECT_EQ(viewports[0].flags, vp_open);
  // The set-up placed the main view at the left edge.
  EXPECT_EQ(mainviewlocked(), 0);
  EXPECT_EQ(addviewport(10, 10, 100, 80), 1);
  EXPECT_EQ(addviewport(120, 10, 100, 80), 2);
  EXPECT_EQ(addviewport(230, 10, 100, 80), 3);
  // Slots 1 to 3 are taken, so the fourth request is refused. 0 can serve as the refusal because
  // slot 0 is the main view's and is not handed out here.
  EXPECT_EQ(addviewport(340, 10, 100, 80), 0);
  EXPECT_EQ(viewports[2].flags, vp_open | vp_ownclip);
  EXPECT_EQ(viewports[2].item->x, 120);
  EXPECT_EQ(viewports[2].item->width, 100);
  removeviewport(2);
  EXPECT_EQ(viewports[2].flags, 0);
  // The slot freed by removeviewport is given out again, although slot 3 after it is still open.
  EXPECT_EQ(addviewport(450, 10, 100, 80), 2);
  closeviewports();
  for (int32_t n = 1; n < 4; n++) EXPECT_EQ(viewports[size_t(n)].flags, 0);
  EXPECT_EQ(viewports[0].flags, vp_open);
  // Moving the main view's item from the left edge to x 16 is enough to turn the lock on.
  dmansetpos(viewports[0].item, 16, 0);
  EXPECT_EQ(mainviewlocked(), 1);
}

// What lies on the camera's own side of a boundary is drawn last, over the rest. At z 5000 the
// camera is past the 4800 line, so zone 9 moves behind the two board passes; at z -5000 zone 10
// does, and at x 2100, past 2064, zone 5 does. Height works likewise: zone 12 comes early at y 500
// but last at y 600 and 1000, and at y 5000 the roof ends the frame.
TEST(MatchScene, TheFrameDrawsTheZonesByTheCamerasPlace) {
  struct row {
    float x, y, z;
    std::vector<std::string> order;
  };
  const std::vector<std::string> names = {"drawroof", "drawbanners", "zone", "drawboardsbefore", "drawboardsafter"};
  const row rows[] = {
      {0.0f, 500.0f, 0.0f,
       {"drawroof", "drawbanners", "zone 12", "zone 10", "zone 9", "zone 1", "zone 5", "drawboardsbefore",
        "drawboardsafter"}},
      {0.0f, 1000.0f, 5000.0f,
       {"drawroof", "zone 10", "zone 1", "zone 5", "drawboardsbefore", "drawboardsafter", "zone 9", "drawbanners",
        "zone 12"}},
      {0.0f, 1000.0f, -5000.0f,
       {"drawroof", "zone 9", "zone 1", "zone 5", "drawboardsbefore", "drawboardsafter", "zone 10", "drawbanners",
        "zone 12"}},
      {2100.0f, 600.0f, 0.0f,
       {"drawroof", "zone 10", "zone 9", "zone 1", "drawboardsbefore", "drawboardsafter", "zone 5", "drawbanners",
        "zone 12"}},
      {0.0f, 5000.0f, 0.0f,
       {"zone 10", "zone 9", "zone 1", "zone 5", "drawboardsbefore", "drawboardsafter", "zone 12", "drawbanners",
        "drawroof"}},
      // On a boundary neither call of that zone is made.
      {0.0f, 1000.0f, 4800.0f,
       {"drawroof", "zone 10", "zone 1", "zone 5", "drawboardsbefore", "drawboardsafter", "drawbanners", "zone 12"}},
      {-2064.0f, 1000.0f, 0.0f,
       {"drawroof", "zone 10", "zone 9", "zone 5", "drawboardsbefore", "drawboardsafter", "drawbanners", "zone 12"}},
  };
  for (const row &c : rows) {
    recordedscene r;
    r.open();
    // An empty zone draws nothing and would leave no entry, so each zone under test gets an
    // object.
    for (int32_t zone : {1, 5, 9, 10, 12}) r.zoneobject(zone);
    r.camera(0, c.x, c.y, c.z);
    r.log.clear();
    drawmatchscene(500);
    EXPECT_EQ(r.only(names), c.order) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(maincamera.z, c.z);
  }
}

// The second number of a cameraframe entry is the time since the last frame. The first frame has
// none before it and counts as 1; the next runs from 700 to 703 and gives 3. The marker arrows
// come from the main view alone, and in view mode 1 they are not drawn.
TEST(MatchScene, FramesAdvanceTheCamerasAndTheInsetsDrawAfterTheMainView) {
  recordedscene r;
  r.open();
  r.camera(0, 0.0f, 500.0f, 0.0f);
  r.camera(1, 300.0f, 900.0f, -100.0f, 0.5f, 0.2f, 0.8f);
  EXPECT_EQ(addviewport(400, 10, 200, 150), 1);
  setviewmode(0);
  animstate *records = animrecords;
  r.log.clear();
  drawmatchscene(700);
  EXPECT_EQ(r.only({"cameraframe", "drawmarkerarrows"}),
            (std::vector<std::string>{"cameraframe 0 1", "drawmarkerarrows", "cameraframe 1 1"}));
  // The scene camera is the main view's again after the inset was drawn.
  EXPECT_EQ(scenecamera.x, 0.0f);
  EXPECT_EQ(scenecamera.y, 500.0f);
  EXPECT_EQ(maincamera.y, 500.0f);
  // Drawing two views must leave animrecords pointing at the same records as before the frame.
  EXPECT_EQ(animrecords, records);
  setviewmode(1);
  r.log.clear();
  drawmatchscene(703);
  EXPECT_EQ(r.only({"cameraframe", "drawmarkerarrows"}),
            (std::vector<std::string>{"cameraframe 0 3", "cameraframe 1 3"}));
  EXPECT_EQ(lastscenedraw, 703);
  setviewmode(0);
}

TEST(MatchScene, SceneViewPositionAgainstTheNearPlane) {
  scenecamera = scenecamerastate{};
  // With no offset and an identity matrix the view position equals the world position, so a row's
  // z is directly its depth from the camera.
  for (int32_t i = 0; i < 3; i++) scenecamera.m[i][i] = 1.0f;
  const float nearz = viewprojection.nearz;
  setnearz(100.0f);
  struct row {
    float z;
    int32_t in;
  };
  for (const row &c : {row{100.5f, 1}, row{100.0f, 0}, row{-300.0f, 0}}) {
    const vector3 world{10.0f, 20.0f, c.z};
    vector3 view{};
    // The comparison is strict: a point exactly on the near plane, 100, counts as out while 100.5
    // is in. The view position is filled in for rejected points too, as the next check shows.
    EXPECT_EQ(sceneviewpos(&world, &view, nullptr), c.in) << c.z;
    EXPECT_EQ(view.z, c.z);
  }
  setnearz(nearz);
}

TEST(MatchScene, TheThreeDPathStartsTheRendererAndPushesDepth) {
  // The fake driver and the environment hold are declared outside the inner blocks so that they
  // outlive the scenes that use them.
  fakedriverhold fake;
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  driverenvhold driverenv;
  {
    // An empty module name draws in software though a module is loaded.
    recordedscene r;
    r.setup.resolution = 1;
    loadmatchscene(r.setup);
    EXPECT_EQ(renderabout, nullptr);
    EXPECT_EQ(fake.log({"setvideomode"}), std::vector<std::string>{});
  }
  {
    recordedscene r;
    std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
    r.setup.resolution = 1;
    // The log is emptied first so that the state calls read below come from this set-up.
    fake.state().clearlog();
    loadmatchscene(r.setup);
    EXPECT_NE(renderabout, nullptr);
    EXPECT_EQ(scenewidth, 800);
    EXPECT_EQ(sceneheight, 600);
    EXPECT_STREQ(resolutiontext(), "800x600");
    // The set-up pushes one depth mode, 1, and sends it to the driver as state 4. The software
    // path leaves the stack at 0.
    EXPECT_EQ(depthstackindex, 1);
    EXPECT_EQ(depthstack[1], 1);
    EXPECT_EQ(fake.log({"setstate"}).back(), "setstate 4 1");
    EXPECT_EQ(mainviewlocked(), 0);
    freematchscene();
    EXPECT_EQ(renderabout, nullptr);
    // The teardown returns to the software size of 640x480, not to the 800x600 that was in use.
    EXPECT_EQ(scenewidth, 640);
    EXPECT_EQ(sceneheight, 480);
  }
}

TEST(MatchScene, OnTheThreeDPathInsetsClipAndClearTheirRectangle) {
  fakedriverhold fake;
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  driverenvhold driverenv;
  {
    recordedscene r;
    std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "fake");
    r.open();
    EXPECT_EQ(addviewport(400, 20, 200, 150), 1);
    r.camera(0, 0.0f, 500.0f, 0.0f);
    r.camera(1, 0.0f, 900.0f, 3000.0f);
    fake.state().clearlog();
    drawmatchscene(100);
    const std::vector<std::string> calls = fake.log({"window", "clearwindow", "clip"});
    // The clip call takes corners, not a size: x 400 plus width 200 gives 600, and y 20 plus
    // height 150 gives 170. Clipping before the second clear keeps that clear inside the inset,
    // and the last clip restores the full screen.
    EXPECT_EQ(calls, (std::vector<std::string>{"window 2", "clearwindow", "clip 400 20 600 170", "clearwindow",
                                                "clip 0 0 640 480"}));
    // Every pass that pushed a depth mode popped it: back to the set-up's one entry.
    EXPECT_EQ(depthstackindex, 1);
    const std::vector<std::string> depth = fake.log({"setstate"});
    int32_t offs = 0;
    std::string last;
    for (const std::string &c : depth) {
      offs += c == "setstate 4 0" ? 1 : 0;
      // Only calls that start with state 4 matter here, so other driver states cannot pass for the
      // last depth mode.
      if (c.rfind("setstate 4 ", 0) == 0) last = c;
    }
    // The rings of both viewports and the arrows of the main view at least (the
    // panel layer adds its own pair when it has panels to draw; the ice layer
    // nests its own inside); the frame ends on the set-up's mode.
    EXPECT_EQ(last, "setstate 4 1");
    EXPECT_GE(offs, 3);
    // An inset at x 400 must not leave its offset in the shared projection, or the next main view
    // would be drawn shifted.
    EXPECT_EQ(viewprojection.originx, 0);
  }
}

TEST(MatchScene, ReplaySeeksPlaceThePuckAndClearTheEffects) {
  recordedscene r;
  // No scene is loaded here: placing the puck only stores the reference position and passes the
  // same place on to the hook.
  scenesetpuck(120.0f, 3.0f, -640.0f);
  EXPECT_EQ(puckreference, (std::array<float, 3>{120.0f, 3.0f, -640.0f}));
  EXPECT_EQ(r.log, std::vector<std::string>{"setpuckpos 120 3 -640"});
  puckreference = {};
  r.log.clear();
  clearfigureeffects();
  std::vector<std::string> expected;
  // Every figure index gets its stop call, whether or not a figure is there, and the emitters are
  // killed once after them.
  for (int32_t f = 0; f < scenefigurecount; f++) expected.push_back("stopfigurespray " + std::to_string(f));
  expected.push_back("killparticleemitters");
  EXPECT_EQ(r.log, expected);
  r.log.clear();
  noframehook();
  EXPECT_TRUE(r.log.empty());
}
