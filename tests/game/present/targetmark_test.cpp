// The camera target marker, the match panel fonts and the camera editor.
#include "present/targetmark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/gamefile.h"
#include "dtexture.h"
#include "fakedriverhost.h"
#include "scene3dfixture.h"
#include "golden.h"
#include "frontend/fonts.h"
#include "frontend/grdraw.h"
#include "mem.h"
#include "morveldll.h"
#include "mouse.h"
#include "oridraw.h"
#include "oriinst.h"
#include "prim3d.h"
#include "present/camctrl.h"
#include "present/camedit.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/markers.h"
#include "present/overlay.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "row.h"
#include "setbig.h"
#include "vecmath.h"

namespace {

// A plain 640 x 480 view from the origin along +z, near plane 100 as in the
// match scene; the marker state and the cameras' cursor put back afterwards.
struct markerview {
  // These initialisers run before the constructor body, so they hold the state from before the
  // fixture touched anything. A value copied inside the body after the setters would already be
  // the test's own.
  projectionvalues keptprojection = viewprojection;
  scenecamerastate keptcamera = scenecamera;
  vector3 keptpoint = scriptpoint;
  int32_t kepttarget = lastcamtarget;
  // The camera record is zeroed and then given ones on its diagonal, so it looks straight along +z
  // without turning. The same identity matrix and a zero eye go to the model drawing code, which
  // keeps its own camera; the two have to agree for the depths in the rows to mean what they say.
  markerview() {
    resetmarkers();
    targetmarkershown = 0;
    setvieworigin(0, 0);
    setnearz(100.0f);
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    std::memset(&scenecamera, 0, sizeof scenecamera);
    scenecamera.m[0][0] = scenecamera.m[1][1] = scenecamera.m[2][2] = 1.0f;
    matrix3 identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = 1.0f;
    const vector3 eye{0.0f, 0.0f, 0.0f};
    orisetcameramatrix(&identity);
    orisetcameraposition(&eye);
  }
  ~markerview() {
    resetmarkers();
    targetmarkershown = 0;
    viewprojection = keptprojection;
    scenecamera = keptcamera;
    scriptpoint = keptpoint;
    lastcamtarget = kepttarget;
  }
};

}  // namespace

// The rows sit on both sides of each colour change: 2 is green and 3 red, 23 red and 24 green, 65
// green and 66 red. The -1 row shows that a target below the range falls to red too.
TEST(TargetMarker, GreenOnThePuckNetsAndFiguresRedElsewhere) {
  struct row {
    int32_t target;
    uint32_t colour;
  };
  for (const row &r : std::vector<row>{{0, 0xFF00AA00u},
                                       {1, 0xFF00AA00u},
                                       {2, 0xFF00AA00u},
                                       {3, 0xFFAA0000u},
                                       {4, 0xFFAA0000u},
                                       {23, 0xFFAA0000u},
                                       {24, 0xFF00AA00u},
                                       {65, 0xFF00AA00u},
                                       {66, 0xFFAA0000u},
                                       {-1, 0xFFAA0000u}}) {
    EXPECT_EQ(targetmarkercolour(r.target), r.colour) << r.target;
  }
}

TEST(TargetMarker, DrawnBeyondTheNearPlaneOnlyWhenShown) {
  markerview v;
  fake3d d;
  openarena();
  loadcross();
  // Without the cross the rows that expect nothing drawn would pass for the wrong reason, so the
  // test stops here if it failed to load.
  ASSERT_NE(crossinstance(), nullptr);
  struct row {
    const char *what;
    int32_t shown;
    float depth;
    int32_t target;
    uint32_t colour;  // 0: nothing drawn
  };
  for (const row &r : std::vector<row>{{"snapped to the puck", 1, 2000.0f, 1, 0xFF00AA00u},
                                       {"on a figure", 1, 2000.0f, 30, 0xFF00AA00u},
                                       {"free cursor", 1, 2000.0f, 3, 0xFFAA0000u},
                                       {"at the near plane", 1, 100.0f, 3, 0xFFAA0000u},
                                       {"in front of the near plane", 1, 75.0f, 1, 0},
                                       {"behind the camera", 1, -500.0f, 1, 0},
                                       {"hidden", 0, 2000.0f, 1, 0}}) {
    SCOPED_TRACE(r.what);
    targetmarkershown = r.shown;
    lastcamtarget = r.target;
    // The marker sits on the ice whatever the cursor's height.
    scriptpoint = vector3{0.0f, 300.0f, r.depth};
    scenecamera.y = 0.0f;
    drawtargetmarker();
    // Nothing in the loop clears the driver between rows, so this has to return just what the
    // latest draw sent. Otherwise the empty rows at the end would see the vertices of the rows
    // before them.
    const std::vector<screenvertex> drawn = d.vertices();
    if (r.colour == 0) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    // Every vertex of the cross carries the colour (those the near plane cuts
    // may be left out).
    size_t coloured = 0;
    // The top byte is masked off before comparing, so 0xFF00AA00 counts as a match for any vertex
    // whose low three bytes are 00AA00.
    for (const screenvertex &s : drawn) coloured += (s.colour & 0xFFFFFF) == (r.colour & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(coloured, 0u);
    // At depth 2000 the whole cross lies beyond the near plane of 100, so all its vertices must
    // match. At depth 100 part of it may be cut, and one coloured vertex is enough.
    if (r.depth > 1000.0f) {
      EXPECT_EQ(coloured, drawn.size());
    }
  }
  freecross();
  setbig(nullptr);
}

// Marking copies the camera's x and z into the script point and shows the marker. Hiding and
// showing afterwards switch the flag alone, so the point does not have to be marked again.
TEST(TargetMarker, TheReplayViewerMarksShowsAndHides) {
  markerview v;
  initcameras();
  cameraposptr(0)->x = 120.0f;
  cameraposptr(0)->y = 40.0f;
  cameraposptr(0)->z = -900.0f;
  marktargetatcamera();
  EXPECT_EQ(targetmarkershown, 1);
  EXPECT_EQ(scriptpoint.x, 120.0f);
  EXPECT_EQ(scriptpoint.z, -900.0f);
  hidetargetmarker();
  EXPECT_EQ(targetmarkershown, 0);
  showtargetmarker();
  EXPECT_EQ(targetmarkershown, 1);
  camerarestart();
}

TEST(MatchPanelFonts, LoadedFromTheArenaArchiveAndFreedAtTheEnd) {
  openarena();
  setbig(nullptr);
  // The software path's font table, as at a match start.
  const int32_t wasready = fontready();
  if (wasready == 0) {
    ASSERT_EQ(fontinit(), 0);
  }
  loadoverlayfonts();
  ASSERT_NE(panelfontsmall, nullptr);
  ASSERT_NE(panelfontbig, nullptr);
  EXPECT_NE(panelfontsmall, panelfontbig);
  // The debug information window prints in the small font.
  EXPECT_EQ(debugfont(), panelfontsmall);
  // A second match start replaces the fonts rather than taking more slots.
  const uint32_t mask = grcolours.fontmask;
  loadoverlayfonts();
  EXPECT_EQ(grcolours.fontmask, mask);
  freeoverlayfonts();
  EXPECT_EQ(panelfontsmall, nullptr);
  EXPECT_EQ(panelfontbig, nullptr);
  EXPECT_EQ(debugfont(), nullptr);
  freeoverlayfonts();  // twice is harmless
  if (wasready == 0) fontexit();
}

// The grid is three columns of 56 by rows of 12, and the field is row x 3 + column. For (60, 30)
// the column is 60 / 56 = 1 and the row 30 / 12 = 2, which gives 7.
TEST(CameraEditor, FieldsKeyStepsAndDrags) {
  initcameras();
  cameditorreset();
  struct fieldrow {
    int32_t x, y, field;
  };
  for (const fieldrow &r : std::vector<fieldrow>{{0, 0, 0}, {55, 11, 0}, {56, 0, 1}, {167, 0, 2},
                                                 {0, 12, 3}, {60, 30, 7}, {167, 47, 11}})
    EXPECT_EQ(cameditorfield(r.x, r.y), r.field) << r.x << "," << r.y;
  initmouse();
  setmouselimits(0, 0, 639, 479);
  setmousexy(0, 0);
  movemouse(0, 0, 0, 0);
  // With the saved mouse position at zero the next move counts from the origin: 120 and 28 are
  // halved to 60 and 14, which is column 1 of row 1, field 4.
  cameditorst.savedx = cameditorst.savedy = 0;
  // The zoom field (row 1, column 1): the cursor moves by half the mouse's moves.
  movemouse(2 * 60, 2 * 14, 0, 0);
  cameditor();
  EXPECT_EQ(cameditorst.x, 60);
  EXPECT_EQ(cameditorst.y, 14);
  EXPECT_EQ(cameditorst.field, 4);
  // Key 0x4800 steps the field up and 0x5000 steps it down. The editor runs after every key, so
  // the steps are taken one by one: 50 to 51, back to 50, then 49.
  cameditorkey(0x4800);
  cameditor();
  EXPECT_EQ(cameditorst.zoom, 51);
  cameditorkey(0x5000);
  cameditor();
  cameditorkey(0x5000);
  cameditor();
  EXPECT_EQ(cameditorst.zoom, 49);
  // The target field wraps within 0..65.
  cameditorst.field = 7;
  cameditorst.x = 60;
  cameditorst.y = 24;
  cameditorst.target = 0;
  cameditorkey(0x5000);
  cameditor();
  EXPECT_EQ(cameditorst.target, 65);
  cameditorreset();
  camerarestart();
  resetmouse();
}
