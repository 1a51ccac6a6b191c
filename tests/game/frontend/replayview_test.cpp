// The instant replay viewer over a recorded headless match: opening once
// with its camera, the recorder buttons and their speed labels, the slow
// speed's limits, the time slider, the buttons greyed by the camera, the
// kind and target cycles, the clock, the bar hidden with the pointer and the
// label panel's time, and closing back to the live match.
#include "frontend/replayview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/matchdrv.h"
#include "engine/replay.h"
#include "frontend/controls.h"
#include "frontend/grpanel.h"
#include "golden.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "installtree.h"
#include "matchharness.h"
#include "present/camera.h"
#include "present/figure.h"
#include "present/params.h"
#include "present/scene.h"
#include "demotree.h"
#include "replayfshwriter.h"
#include "shape.h"
#include "timer.h"
#include "vivwriter.h"

namespace {

constexpr int32_t recordedticks = 400;

struct ReplayViewer : testing::Test {
  std::unique_ptr<installtree> tree;
  std::vector<std::pair<std::string, uint64_t>> blocksbefore;
  std::vector<uint8_t> statsbefore;
  int32_t clockbefore = 0;

  void SetUp() override {
    drawingmemory(48 << 20);
    timerfrequency.store(120);
    timerticks.store(1000);
    replayviewerreset();
    harnessstart();
    replayrewind();
    for (int32_t t = 0; t < recordedticks; t++) harnesstick(scriptedtick(t));
    ASSERT_EQ(replayhasdata(), 1);
    tree = std::make_unique<installtree>();
    tree->archive("UGI", "UGI.VIV", {{"REPLAY.FSH", buildreplayshapes()}});
    GRinit();
    timerticks.store(5000);
    blocksbefore = blockhashes();
    statsbefore.assign(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + 6376);
    clockbefore = getgameclock();
  }
  void TearDown() override {
    if (replayviewer.open != 0) {
      replayclose();
      replaybarclosed(1);
    }
    replayviewerreset();
    gmpointeroff();
    harnessstop();
    timerfrequency.store(0);
    GRexit();
    tree.reset();
  }
  void open() {
    gmhookargs record{0, 0, 0, 0};
    replayscreen(&record);
    ASSERT_EQ(replayscreenactive(), 1);
  }
  // The viewer's close as the menus run it: the page left, the bar closed.
  void close() {
    replayclose();
    replaybarclosed(1);
  }
  FEcontrol *button(int32_t n) { return &replayviewer.controls[6 + n]; }
  void send(int32_t n, int32_t event) { replaybuttonevent(button(n), event); }
  // One run of the keyed drag after ticks timer ticks.
  void drift(int32_t ticks) {
    timerticks.store(timerticks.load() + ticks);
    gmhookargs record{replayviewer.keymode, 0, 0, 0};
    replaydrift(&record);
  }
};

}  // namespace

TEST_F(ReplayViewer, OpensOnceAtTheWindowStartWithItsCamera) {
  open();
  EXPECT_EQ(replayplayback, 1);
  EXPECT_EQ(replayviewer.camerakind, replaystartkind);
  EXPECT_EQ(cameractxs[0].kind, replaystartkind);
  EXPECT_EQ(cameractxs[0].target, 0);
  EXPECT_EQ(replayviewer.target, 0);
  EXPECT_EQ(replayviewer.windowstart, replaykeyframetime());
  EXPECT_EQ(replayviewer.windowstart + replayviewer.windowlength, replaylastrecordtime());
  EXPECT_EQ(getgameclock(), replayviewer.windowstart);
  EXPECT_STREQ(replayviewer.speedtext, "100%");
  ASSERT_NE(replayviewer.controls, nullptr);
  EXPECT_NE(replayviewer.grad, nullptr);
  EXPECT_GE(replayviewer.barpanel, 0);
  EXPECT_GE(replayviewer.labelpanel, 0);
  // The players' labels are off while the viewer plays.
  EXPECT_EQ(presswitches.shotmeter, 0);

  // A second open changes nothing: the same page, the position kept.
  FEcontrol *controls = replayviewer.controls;
  replaytoend();
  const int32_t end = getgameclock();
  replayviewer.camerakind = 22;
  open();
  EXPECT_EQ(replayviewer.controls, controls);
  EXPECT_EQ(getgameclock(), end);
  EXPECT_EQ(replayviewer.camerakind, 22);
}

TEST_F(ReplayViewer, TheEnginesHookOpensTheViewerOnce) {
  gmaddhook(replayscreen, 0, 0, 0, 0);
  open();
  close();
  for (int32_t i = 0; i < gmhookcount; i++) EXPECT_NE(gmlayers[0].hookfn[size_t(i)], replayscreen) << i;
  EXPECT_EQ(replayscreenactive(), 0);
}

TEST_F(ReplayViewer, ClosingPutsTheLiveMatchBackAsItWas) {
  const int32_t shotmeter = presswitches.shotmeter = 1;
  open();
  replaytoend();
  send(rb_back, feactivate);
  send(rb_normal, feactivate);
  for (int32_t f = 0; f < 20; f++) {
    timerticks.store(timerticks.load() + 4);
    matchframe();
  }
  send(rb_stepback, feactivate);
  close();
  EXPECT_EQ(replayscreenactive(), 0);
  EXPECT_EQ(replayplayback, 0);
  EXPECT_EQ(replayviewer.controls, nullptr);
  EXPECT_EQ(replayviewer.shapes, nullptr);
  EXPECT_EQ(getgameclock(), clockbefore);
  EXPECT_EQ(blockhashes(), blocksbefore);
  EXPECT_TRUE(std::equal(statsbefore.begin(), statsbefore.end(), gamedata.begin() + gd_stats));
  EXPECT_EQ(presswitches.shotmeter, shotmeter);
  // A live match goes on after the viewer; a late close of the bar does nothing more.
  EXPECT_EQ(mstate.endword, 0);
  replaybarclosed(1);
  EXPECT_EQ(getgameclock(), clockbefore);
}

TEST_F(ReplayViewer, ClosingAHighlightsViewerEndsTheMatch) {
  // A highlight's recording carries its magic in every keyframe.
  const uint32_t magic = gdget32(gd_magic);
  gdput32(gd_magic, gd_highlightmagic);
  replayrewind();
  for (int32_t t = recordedticks; t < 2 * recordedticks; t++) harnesstick(scriptedtick(t));
  ASSERT_EQ(replayhasdata(), 1);
  open();
  close();
  EXPECT_EQ(mstate.endword, 2);
  gdput32(gd_magic, magic);
  mstate.endword = 0;
}

TEST_F(ReplayViewer, RecorderButtonsMoveThePlayback) {
  open();
  const int32_t start = replayviewer.windowstart;
  const int32_t end = start + replayviewer.windowlength;
  ASSERT_GT(end - start, replaybackunits + 20 * clockunitspertick);
  const int32_t middle = start + (end - start) / 2 / clockunitspertick * clockunitspertick;
  struct row {
    const char *name;
    int32_t button;
    int32_t clock;  // expected after the button, from the middle
    int32_t speed;  // -1 not checked
    const char *label;
  };
  const row rows[] = {
      {"start", rb_start, start, rs_pause, "100%"},
      {"back", rb_back, middle - replaybackunits, rs_pause, "100%"},
      {"a tick back", rb_stepback, middle - clockunitspertick, rs_pause, "100%"},
      {"end", rb_end, end, rs_pause, "100%"},
      {"normal", rb_normal, middle, rs_normal, "100%"},
      {"double", rb_double, middle, rs_double, "200%"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    snprintf(replayviewer.speedtext, sizeof replayviewer.speedtext, "100%%");
    replayseek(middle);
    ASSERT_EQ(getgameclock(), middle);
    send(r.button, feactivate);
    EXPECT_NEAR(getgameclock(), r.clock, clockunitspertick);
    EXPECT_EQ(replayspeed(), r.speed);
    EXPECT_STREQ(replayviewer.speedtext, r.label);
  }
  // Pause, then a tick forward while paused.
  replayseek(middle);
  replayplaynormal();
  send(rb_pause, feactivate);
  EXPECT_EQ(replayspeed(), rs_pause);
  send(rb_pause, feactivate);
  EXPECT_EQ(replayspeed(), rs_step);
  // Only activation acts; back on any button closes the viewer.
  send(rb_start, feleftpressed);
  EXPECT_EQ(getgameclock(), middle);
  send(rb_start, fecancelled);
  replaybarclosed(1);
  EXPECT_EQ(replayscreenactive(), 0);
}

TEST_F(ReplayViewer, TheSlowSpeedStopsAtItsLimits) {
  open();
  send(rb_slow, feleftpressed);
  EXPECT_EQ(replayviewer.keymode, 2);
  EXPECT_GE(replayspeed(), 2);
  EXPECT_LT(replayspeed(), rs_normal);
  // Up held: the drift grows to its limit of 5 and the speed climbs to 998.
  send(rb_slow, 4);
  for (int32_t i = 0; i < 400; i++) drift(2);
  EXPECT_EQ(replayviewer.driftv, -5);
  EXPECT_EQ(replayviewer.slowspeed, 998);
  EXPECT_EQ(replaygetslowspeed(), 998);
  EXPECT_STREQ(replayviewer.speedtext, "99%");
  // Released, the drift steps back to 0; down held takes the speed to 3.
  send(rb_slow, 8);
  drift(2);
  EXPECT_EQ(replayviewer.driftv, 0);
  send(rb_slow, 6);
  for (int32_t i = 0; i < 400; i++) drift(2);
  EXPECT_EQ(replayviewer.slowspeed, 3);
  EXPECT_EQ(replaygetslowspeed(), 3);
  EXPECT_STREQ(replayviewer.speedtext, "0%");
  send(rb_slow, feactivate);
  EXPECT_EQ(replayviewer.mode, -1);
}

TEST_F(ReplayViewer, TheTimeSliderSeeksWithinTheWindow) {
  open();
  const int32_t start = replayviewer.windowstart, length = replayviewer.windowlength;
  struct row {
    int32_t x;
    int32_t time;
  };
  const row rows[] = {
      {0, start},                                        // left of the track
      {replaysliderstart, start},
      {replaysliderstart + 37, start + int32_t((int64_t(length) * 37 + 74) / 148)},
      {replaysliderstart + 74, start + int32_t((int64_t(length) * 74 + 74) / 148)},
      {replaysliderstart + 148, start + length},
      {639, start + length},                             // right of it
  };
  for (const row &r : rows) EXPECT_EQ(replayslidertime(r.x), r.time) << r.x;
  // The marker follows the clock over the same 148 places.
  EXPECT_EQ(replaymarkerat(start), 0);
  EXPECT_EQ(replaymarkerat(start + length), 148);
  EXPECT_EQ(replaymarkerat(start + (length + 1) / 2), 74);
  EXPECT_EQ(replaymarkerat(start - 1000), 0);
  replaytoend();
  gmhookargs record{0, 0, 0, 0};
  replayviewertick(&record);
  EXPECT_EQ(replayviewer.marker, 148);
}

TEST_F(ReplayViewer, ZoomOrbitAndHeightAreGreyedByTheCamera) {
  open();
  struct row {
    int32_t kind;
    uint8_t limitmode;
    int32_t zoom, orbit, height;
  };
  const row rows[] = {
      {19, lm_box, 1, 1, 1},
      {14, lm_box, 0, 0, 0},
      {20, lm_fixed, 1, 0, 0},
      {14, lm_fixed, 0, 0, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    replayviewer.camerakind = r.kind;
    cameractxs[0].limitmode = r.limitmode;
    replayupdatebuttons();
    EXPECT_EQ(replaybuttonavailable(rb_zoom), r.zoom);
    EXPECT_EQ(replaybuttonavailable(rb_orbit), r.orbit);
    EXPECT_EQ(replaybuttonavailable(rb_height), r.height);
    EXPECT_EQ(replaybuttonavailable(rb_camera), 1);
    // A greyed button shows its fourth picture in every state.
    const int32_t b[3] = {rb_zoom, rb_orbit, rb_height};
    const int32_t on[3] = {r.zoom, r.orbit, r.height};
    for (int32_t i = 0; i < 3; i++) {
      const GUIelement *e = button(b[i])->elements;
      EXPECT_EQ(e[3].flags & guilayermask, on[i] != 0 ? 0u : uint32_t(fenormal | fefocused | fepressed));
      EXPECT_EQ(e[0].flags & guilayermask, on[i] != 0 ? uint32_t(fenormal) : 0u);
    }
  }
  // A greyed orbit drags nothing.
  replayviewer.camerakind = 14;
  const vector3 eye = cameractxs[0].eye;
  send(rb_orbit, feleftpressed);
  send(rb_orbit, 5);
  drift(4);
  send(rb_orbit, feactivate);
  EXPECT_EQ(cameractxs[0].eye.x, eye.x);
  EXPECT_EQ(cameractxs[0].eye.z, eye.z);
}

TEST_F(ReplayViewer, CameraKindsCycleFrom14To26) {
  EXPECT_EQ(replaynextkind(14, 1), 15);
  EXPECT_EQ(replaynextkind(26, 1), 14);
  EXPECT_EQ(replaynextkind(14, -1), 26);
  EXPECT_EQ(replaynextkind(20, -1), 19);
  open();
  // A click without a drag: the next kind, the label panel shown again.
  timerticks.store(timerticks.load() + 100);
  send(rb_camera, feleftpressed);
  send(rb_camera, feactivate);
  EXPECT_EQ(replayviewer.camerakind, 20);
  EXPECT_EQ(cameractxs[0].kind, 20);
  EXPECT_EQ(replayviewer.labeltime, timerticks.load());
  replayviewer.camerakind = 26;
  send(rb_camera, feleftpressed);
  send(rb_camera, feactivate);
  EXPECT_EQ(replayviewer.camerakind, 14);
  // A keyed drag steps a kind every 10 units (22 ticks held) and no extra
  // step on release.
  send(rb_camera, feleftpressed);
  send(rb_camera, 5);
  drift(22);
  drift(22);
  EXPECT_EQ(replayviewer.camerakind, 16);
  send(rb_camera, 9);
  send(rb_camera, feactivate);
  EXPECT_EQ(replayviewer.camerakind, 16);
}

TEST_F(ReplayViewer, TheTargetCursorSkipsFiguresOffTheIce) {
  open();
  // Over the played-back figures: two on the ice.
  for (int32_t f = 0; f < 42; f++) setfiguremode(f, 0);
  setfiguremode(3, 2);
  setfiguremode(7, 2);
  EXPECT_EQ(replaytargetselectable(0), 1);
  EXPECT_EQ(replaytargetselectable(24 + 3), 1);
  EXPECT_EQ(replaytargetselectable(24 + 4), 0);
  send(rb_target, feleftpressed);
  send(rb_target, 5);
  const int32_t want[] = {1, 2, 24 + 3, 24 + 7, 0, 1};
  for (int32_t w : want) {
    drift(22);
    EXPECT_EQ(replayviewer.target, w);
  }
  // Backwards from 1 wraps past the figures to the last one on the ice.
  send(rb_target, 9);
  send(rb_target, 7);
  drift(22);
  drift(22);
  EXPECT_EQ(replayviewer.target, 24 + 7);
  send(rb_target, 11);
  send(rb_target, feactivate);
  EXPECT_EQ(cameractxs[0].target, 24 + 7);
  for (int32_t f = 0; f < 42; f++) setfiguremode(f, 0);
}

TEST_F(ReplayViewer, TheClockShowsHundredthsAndNothingInAShootout) {
  open();
  gmhookargs record{0, 0, 0, 0};
  replayviewertick(&record);
  char want[16];
  snprintf(want, sizeof want, "%d:%02d.%02d", clockminutes(), clockseconds(), clockhundredths());
  EXPECT_STREQ(replayviewer.clocktext, want);
  const int16_t period = mstate.period;
  mstate.period = shootoutperiod;
  replayviewer.shownhundredths = -1;
  replayviewertick(&record);
  EXPECT_STREQ(replayviewer.clocktext, "0:00.00");
  mstate.period = period;
}

TEST_F(ReplayViewer, TheBarHidesWithThePointerAndTheLabelGoesAfter500Ticks) {
  open();
  gmhookargs record{0, 0, 0, 0};
  // The label panel stays 500 ticks.
  timerticks.store(replayviewer.labeltime + 500);
  replayviewertick(&record);
  EXPECT_GE(replayviewer.labelpanel, 0);
  timerticks.store(replayviewer.labeltime + 501);
  replayviewertick(&record);
  EXPECT_EQ(replayviewer.labelpanel, -1);
  // The pointer hides: the bar goes, the viewer stays open and keeps playing.
  replaypointervisible(0);
  EXPECT_EQ(replayviewer.barhidden, 1);
  replaybarclosed(1);
  EXPECT_EQ(replayscreenactive(), 1);
  EXPECT_EQ(replayplayback, 1);
  EXPECT_NE(replayviewer.controls, nullptr);
  // Input shows it again: the bar reopens.
  replaypointervisible(1);
  EXPECT_EQ(replayviewer.barhidden, 0);
  EXPECT_GE(replayviewer.barpanel, 0);
}

TEST_F(ReplayViewer, PickingTakesTheNearestFigureUnderThePointerThenTheIce) {
  open();
  ASSERT_GE(figures().size(), size_t(12));
  for (int32_t f = 0; f < 42; f++) setfiguremode(f, 0);
  for (figure &f : figures()) f.flags &= ~ff_visible;
  // Two figures on the ice whose boxes overlap at (300, 200); figure 5 is nearer.
  auto place = [](int32_t n, float x0, float y0, float x1, float y1, float depth) {
    figure &f = figures()[size_t(n)];
    f.flags |= ff_visible;
    setfiguremode(n, 2);
    f.viewposition.z = depth;
    for (size_t j = 0; j < f.screenjoints.size(); j++)
      f.screenjoints[j] = {j % 2 == 0 ? x0 : x1, j % 2 == 0 ? y0 : y1};
  };
  place(4, 250, 150, 350, 250, 900.0f);
  place(5, 280, 180, 320, 220, 600.0f);
  place(6, 280, 180, 320, 220, 300.0f);
  setfiguremode(6, 0);  // on the bench: never picked
  // Straight down the middle of the ice from above the centre.
  cameractxs[0].eye = vector3{0.0f, 1000.0f, -10.0f};
  cameractxs[0].lookat = vector3{0.0f, 0.0f, 0.0f};
  replayviewer.pickx = replayviewer.picky = -1000;

  struct row {
    const char *name;
    int32_t x, y, buttons;
    int32_t candidate;  // after the call
    int32_t target;
  };
  const row rows[] = {
      {"nearest of two", 300, 200, 0, 5 + 24, 0},
      {"too little motion", 290, 190, 0, 5 + 24, 0},
      {"the farther one alone", 260, 160 + 20, 0, 4 + 24, 0},
      {"held: the camera aims at it", 300, 200 + 20, 1, 5 + 24, 5 + 24},
      {"over the bar: nothing", 100, 398, 1, 5 + 24, 5 + 24},
      {"the ice at the centre", 320, 240 + 20, 0, 3, 5 + 24},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    replaypickat(r.x, r.y, r.buttons);
    EXPECT_EQ(replayviewer.candidate, r.candidate);
    EXPECT_EQ(replayviewer.target, r.target);
    EXPECT_EQ(replayviewer.cursorset, 1);
  }
  EXPECT_EQ(cameractxs[0].target, 5 + 24);
  EXPECT_STREQ(replayviewer.targettext, replaytargetname(3));
  // A point beyond the boards is no target; nor is anything during a drag.
  cameractxs[0].lookat = vector3{0.0f, 0.0f, -40000.0f};
  cameractxs[0].eye = vector3{0.0f, 1000.0f, -39990.0f};
  replaypickat(320, 100, 0);
  EXPECT_EQ(replayviewer.candidate, -1);
  EXPECT_EQ(replayviewer.cursorset, 0);
  send(rb_zoom, feleftpressed);
  replaypickat(300, 200, 0);
  EXPECT_EQ(replayviewer.candidate, -1);
  send(rb_zoom, feactivate);
  for (int32_t f = 0; f < 42; f++) setfiguremode(f, 0);
}

TEST_F(ReplayViewer, TheDemoInstallationHoldsTheViewersShapes) {
  const demotree demo = builddemotree(1, demovoices::tones);
  const demofile *ugi = nullptr;
  for (const demofile &f : demo.files)
    if (f.path == "UGI/UGI.VIV") ugi = &f;
  ASSERT_NE(ugi, nullptr);
  tree->file("UGI", "UGI.VIV", ugi->bytes);
  open();
  ASSERT_NE(replayviewer.shapes, nullptr);
  for (const std::string &name : replayshapenames())
    EXPECT_NE(trylocateshape(replayviewer.shapes, name.c_str()), nullptr) << name;
  EXPECT_NE(replayviewer.grad, nullptr);
  // Every button shows a picture in each of its states.
  for (int32_t b = 0; b < replaybuttoncount; b++)
    for (int32_t i = 0; i < 3; i++) EXPECT_NE(button(b)->elements[i].shp.source, nullptr) << b << " " << i;
}

// The menus' frames: the layer's hooks and page changes, the panels' motions.
void menuframes(int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    timerticks.store(timerticks.load() + 4);
    gmprocess();
    GRdrawpanels();
  }
}

TEST_F(ReplayViewer, TheMenusCloseTheViewerBackToThePauseMenu) {
  // The pause menu left the pointer on.
  gmpointeron();
  open();
  EXPECT_EQ(gmpagecontrols(0), replayviewer.controls);
  EXPECT_EQ(gmpanel(0), replayviewer.barpanel);
  menuframes(2);
  EXPECT_EQ(replayscreenactive(), 1);
  replayclose();
  for (int32_t i = 0; i < 200 && replayscreenactive() != 0; i++) menuframes(1);
  EXPECT_EQ(replayscreenactive(), 0);
  EXPECT_EQ(replayplayback, 0);
  EXPECT_EQ(gmpagecontrols(0), nullptr);
  EXPECT_EQ(getgameclock(), clockbefore);
  bool pausehook = false, tickhook = false;
  for (int32_t i = 0; i < gmhookcount; i++) {
    if (gmlayers[0].hookfn[size_t(i)] == pausemenu && gmlayers[0].hookargs[size_t(i)].key == 2) pausehook = true;
    if (gmlayers[0].hookfn[size_t(i)] == replayviewertick) tickhook = true;
  }
  EXPECT_TRUE(pausehook);
  EXPECT_FALSE(tickhook);
  EXPECT_EQ(gmpointer.mode, 0);
}

TEST_F(ReplayViewer, FiveSecondsWithoutInputHideTheBarAndKeepThePicture) {
  gmpointeron();
  open();
  const int32_t delay = int32_t(gmpointer.hidedelay);
  int32_t rate = timerrunning.load();
  EXPECT_EQ(delay, replayhidems * (rate > 0 ? rate : 100) / 1000);
  // Just under the delay: the bar stays; past it the bar goes.
  menuframes(delay / 4 - 1);
  EXPECT_EQ(replayviewer.barhidden, 0);
  menuframes(2);
  EXPECT_EQ(replayviewer.barhidden, 1);
  menuframes(60);
  EXPECT_EQ(replayviewer.barhidden, 1);
  EXPECT_EQ(gmpointer.hidden, 1);
  EXPECT_EQ(replayviewer.barpanel, -1);
  EXPECT_EQ(replayscreenactive(), 1);
  EXPECT_EQ(replayplayback, 1);
  EXPECT_EQ(gmpagecontrols(0), replayviewer.controls);
}

TEST_F(ReplayViewer, APointerDragTakesTheCapturedMotion) {
  open();
  gmpointeron();
  gmpointer.engaged = 1;
  send(rb_free, gmevbuttonpressed);
  EXPECT_EQ(gmpointer.captured, 1);
  EXPECT_EQ(replayviewer.mode, rb_free);
  EXPECT_EQ(replayviewer.keymode, 0) << "no keyed drift with the pointer";
  // The free marker moves with the motion; the director's new target becomes the viewer's.
  gmpointer.capturedx = 40;
  gmpointer.capturedy = -60;
  send(rb_free, gmevcapturemoved);
  EXPECT_EQ(gmpointer.capturedx, 0);
  EXPECT_EQ(replayviewer.target, cameractxs[0].target);
  EXPECT_NE(replayviewer.target, 0);
  // Release: the capture ends, the camera aims at the target.
  send(rb_free, feactivate);
  EXPECT_EQ(gmpointer.captured, 0);
  EXPECT_EQ(replayviewer.mode, -1);
  EXPECT_EQ(cameractxs[0].target, replayviewer.target);
  // A figure's id also moves the target cursor (a point on the ice is not in the list).
  if (replayviewer.target != 3) {
    EXPECT_EQ(replayviewer.targets[size_t(replayviewer.cursor)], replayviewer.target);
  }
}

TEST_F(ReplayViewer, AGameFromAReplayFileOpensItsViewerPausedWithThePointer) {
  for (int32_t fromfile : {0, 1}) {
    SCOPED_TRACE(fromfile);
    gmpointeroff();
    replayfromfile = fromfile;
    open();
    EXPECT_EQ(gmpointer.mode, fromfile);
    close();
    replayfromfile = 0;
  }
}

TEST_F(ReplayViewer, WithNothingRecordedTheViewerGoesBackToThePauseMenu) {
  replayrewind();
  ASSERT_EQ(replayhasdata(), 0);
  gmhookargs record{0, 0, 0, 0};
  replayscreen(&record);
  EXPECT_EQ(replayscreenactive(), 0);
  EXPECT_EQ(replayplayback, 0);
  EXPECT_EQ(replayviewer.controls, nullptr);
  EXPECT_EQ(getgameclock(), clockbefore);
  bool pausehook = false;
  for (int32_t i = 0; i < gmhookcount; i++)
    if (gmlayers[0].hookfn[size_t(i)] == pausemenu && gmlayers[0].hookargs[size_t(i)].key == 2) pausehook = true;
  EXPECT_TRUE(pausehook);
}
