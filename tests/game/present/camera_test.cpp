// Camera contexts: the kinds and their presets, the targets, and the
// per-frame update (placement, confinement, aim, limits, zoom, jumps).
#include "present/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "events/gsnd3d.h"
#include "present/camctrl.h"
#include "present/detail.h"
#include "present/params.h"
#include "present/scene.h"

namespace {

constexpr float pi = 3.14159265f;
// Only the address matters: renderabout pointing at any object selects the hardware presets, and
// null selects the software ones.
const int32_t somerenderer = 1;

// The kept values are member initialisers, so they are read when the fixture is built, before
// SetUp changes the globals. Each test then starts on the standard rink without a hardware
// renderer. Other globals that a test writes, such as the crowd poses or viewendflip, are not
// restored here, so the test must put them back itself.
struct Camera : testing::Test {
  int32_t keptintl = rinkinternational;
  const void *keptrender = renderabout;
  projectionvalues keptprojection = viewprojection;
  float keptfov = currentfov;
  void SetUp() override {
    rinkinternational = 0;
    renderabout = nullptr;
    camerarestart();
    initcameras();
  }
  void TearDown() override {
    rinkinternational = keptintl;
    renderabout = keptrender;
    viewprojection = keptprojection;
    puckreference = {};
    currentfov = keptfov;
    camerarestart();
  }
  // The rink flag has to be set before initcameras runs, because the presets are built for the
  // rink that is current at that moment.
  void intl(bool on) {
    rinkinternational = on ? 1 : 0;
    initcameras();
  }
};

}  // namespace

// One row a kind on the standard rink, and what the international rink changes.
TEST_F(Camera, EveryKindLoadsItsPreset) {
  // The intl fields hold the complete expected value on the international rink, not a difference.
  // Kind 4, for example, widens its field of view from 0.429 to 0.429 * 1.3 = 0.5577, while its
  // box keeps x at 980.
  struct row {
    int32_t kind;
    uint8_t pos, limit, aim, angle, zoom;
    float fov;  // < 0: not checked here
    float pitchc, pitchr, yawc, yawr;
    vector3 offset, boxmin, boxmax;
    float intlfov, intlpitchr, intlyawr, intlboxminx, intlboxmaxx;
  };
  const float k6 = pi / 6.0f;
  const vector3 z{0, 0, 0};
  // A zero vector fills the columns a kind does not use. The offset is compared only for three
  // position modes and the box only for lm_box, so an entry outside those modes documents the
  // preset without being tested.
  const row rows[] = {
      {1, 0, 0, 0, 0, 0, k6, 0, 0, 0, 0, z, z, z, k6, 0, 0, 0, 0},
      {2, 2, 1, 0, 3, 0, 0.3521f, -1.2059f, 0, 0, 0, {0, 3500, -2300}, {0, 6000, -5456}, {0, 6000, 975},
       0.3521f * 1.2f, 0, 0, 0, 0},
      {3, 15, 1, 1, 3, 0, 0.429f, -0.9059f, 0.15f, 0, 0, {0, 3000, -2850}, {-600, 3000, -5500}, {600, 3000, -150},
       0.429f * 1.3f, 0.15f, 0, -600, 600},
      {4, 15, 1, 1, 3, 0, 0.429f, -0.9059f, 0.1f, 0, 0, {0, 2500, -2000}, {-980, 2500, -5425}, {980, 2500, 1200},
       0.429f * 1.3f, 0.1f, 0, -980, 980},
      {5, 1, 1, 1, 0, 0, k6, 0, 0, 0, 0, z, {-200, 2250, -200}, {200, 2250, -100}, k6, 0, 0, -200, 200},
      {6, 1, 1, 1, 1, 0, 0.6845f, -0.7853982f, 0.5235988f, 0, 0, z, {-2000, 700, -5000}, {2000, 700, 5000}, 0.6845f,
       0.5235988f, 0, -2000, 2000},
      {7, 13, 1, 1, 3, 0, k6, -0.3926991f, 0.16f, 0, 0.035f, {0, 800, -1500}, {-1250, 800, -5340}, {1250, 800, 640},
       k6, 0.16f, 0.035f, -1610, 1610},
      {8, 2, 1, 1, 3, 0, 0.3887f, -0.9f, 0, pi / 2, 0, z, {4000, 4500, -3100}, {4000, 4500, 3100}, 0.3887f * 1.17f,
       0, 0, 4200, 4200},
      {9, 2, 1, 1, 3, 0, 0.3521f, -0.5235988f, 0.05235988f, pi / 2, 0.5235988f, z, {3500, 1550, -2300},
       {3500, 1550, 2300}, 0.3521f, 0.05235988f * 1.5f, 0.5235988f, 3860, 3860},
      {10, 0, 3, 0, 0, 2, -1, 0, 0, 0, 0, z, z, z, -1, 0, 0, 0, 0},
      {11, 17, 1, 1, 2, 0, k6, 0, 0, pi, pi / 4, {0, 300, 4950}, {-840, 0, -9999}, {840, 9999, 9999}, k6, 0,
       pi / 4, -1200, 1200},
      {12, 17, 1, 1, 2, 0, k6, 0, 0, 0, pi / 4, {0, 300, -4950}, {-840, 0, -9999}, {840, 9999, 9999}, k6, 0,
       pi / 4, -1200, 1200},
      {13, 18, 0, 1, 1, 0, 0.786f, 0.5f, 0.5f, 0, 0, z, z, z, 0.786f, 0.5f, 0, 0, 0},
      {14, 16, 0, 9, 0, 0, k6, 0, 0, 0, 0, z, z, z, k6, 0, 0, 0, 0},
      {15, 1, 3, 1, 0, 0, k6, 0, 0, 0, 0, z, z, z, k6, 0, 0, 0, 0},
      {16, 1, 3, 1, 0, 0, k6, 0, 0, 0, 0, z, z, z, k6, 0, 0, 0, 0},
      {17, 2, 3, 1, 3, 0, 0.429f, -0.7853982f, 0.7853982f, 0, 0, {0, 200, -1000}, z, z, 0.429f, 0.7853982f, 0, 0, 0},
      {18, 2, 3, 1, 3, 0, 0.429f, -0.7853982f, 0.7853982f, pi, 0, {0, 200, 1000}, z, z, 0.429f, 0.7853982f, 0, 0, 0},
      {19, 2, 3, 1, 3, 0, 0.429f, -0.7853982f, 0.7853982f, 0, 0, {0, 1000, -2000}, z, z, 0.429f, 0.7853982f, 0, 0,
       0},
      {20, 2, 3, 1, 3, 0, 0.429f, -0.7853982f, 0.7853982f, pi, 0, {0, 1000, 2000}, z, z, 0.429f, 0.7853982f, 0, 0,
       0},
      {21, 0, 2, 1, 4, 4, -1, 0, 0.7853982f, pi / 2, 1.02f, z, z, z, -1, 0.7853982f, 1.02f * 1.075f, 0, 0},
      {22, 0, 2, 1, 4, 4, -1, 0, 0.7853982f, -pi / 2, 1.02f, z, z, z, -1, 0.7853982f, 1.02f * 1.075f, 0, 0},
      {23, 0, 2, 1, 4, 4, -1, -0.1f, 0.5235988f, -3.85f, 0.51f, z, z, z, -1, 0.5235988f, 0.51f * 1.075f, 0, 0},
      {24, 0, 2, 1, 4, 4, -1, -0.1f, 0.5235988f, -2.4292037f, 0.51f, z, z, z, -1, 0.5235988f, 0.51f * 1.075f, 0, 0},
      {25, 0, 2, 1, 4, 4, -1, -0.1f, 0.5235988f, -0.7084073f, 0.51f, z, z, z, -1, 0.5235988f, 0.51f * 1.075f, 0, 0},
      {26, 0, 2, 1, 4, 4, -1, -0.1f, 0.5235988f, 0.7123891f, 0.51f, z, z, z, -1, 0.5235988f, 0.51f * 1.075f, 0, 0},
      {27, 0, 2, 0, 3, 0, k6, -1.4726216f, 0, pi, 0, z, z, z, k6, 0, 0, 0, 0},
      {28, 0, 2, 0, 3, 0, k6, -1.4726216f, 0, 0, 0, z, z, z, k6, 0, 0, 0, 0},
      {29, 0, 2, 0, 3, 0, 0.8345f, -0.28615f, 0.23745f, pi, 0.58f, z, z, z, 0.8345f, 0.23745f, 0.58f, 0, 0},
      {30, 0, 2, 0, 3, 0, 0.8345f, -0.28615f, 0.23745f, 0, 0.58f, z, z, z, 0.8345f, 0.23745f, 0.58f, 0, 0},
  };
  for (bool international : {false, true}) {
    for (const row &r : rows) {
      // Running initcameras again for every row keeps one kind's settings from leaking into the
      // next row's result.
      intl(international);
      cameractx &c = cameractxs[0];
      setcamerakind(c, r.kind);
      const std::string where = std::to_string(r.kind) + (international ? " intl" : "");
      EXPECT_EQ(c.kind, r.kind) << where;
      EXPECT_EQ(c.posmode, r.pos) << where;
      EXPECT_EQ(c.limitmode, r.limit) << where;
      EXPECT_EQ(c.aimmode, r.aim) << where;
      EXPECT_EQ(c.anglemode, r.angle) << where;
      EXPECT_EQ(c.zoommode, r.zoom) << where;
      const float fov = international ? r.intlfov : r.fov;
      if (fov >= 0.0f) { EXPECT_FLOAT_EQ(c.basefov, fov) << where; }
      EXPECT_FLOAT_EQ(c.pitchcentre, r.pitchc) << where;
      // Only the size of a range is compared, so a preset may store it with either sign.
      EXPECT_FLOAT_EQ(std::fabs(c.pitchrange), international ? r.intlpitchr : r.pitchr) << where;
      EXPECT_FLOAT_EQ(c.yawcentre, r.yawc) << where;
      EXPECT_FLOAT_EQ(std::fabs(c.yawrange), international ? r.intlyawr : r.yawr) << where;
      if (r.pos == pm_offset || r.pos == pm_farend || r.pos == pm_depthscaled) {
        EXPECT_EQ(c.offset.y, r.offset.y) << where;
        EXPECT_EQ(c.offset.z, r.offset.z) << where;
      }
      if (r.limit == lm_box) {
        EXPECT_EQ(c.boxmin.x, international ? r.intlboxminx : r.boxmin.x) << where;
        EXPECT_EQ(c.boxmax.x, international ? r.intlboxmaxx : r.boxmax.x) << where;
        EXPECT_EQ(c.boxmin.y, r.boxmin.y) << where;
        EXPECT_EQ(c.boxmax.y, r.boxmax.y) << where;
        EXPECT_EQ(c.boxmin.z, r.boxmin.z) << where;
        EXPECT_EQ(c.boxmax.z, r.boxmax.z) << where;
      }
      if (r.kind >= 21 && r.kind <= 26) { EXPECT_EQ(c.framesize, 600.0f) << where; }
    }
  }
  // The fixed eyes of the arena, overhead and goal-line cameras.
  struct eyerow {
    int32_t kind;
    bool hardware, international;
    vector3 eye;
  };
  // The goal-line kinds 29 and 30 stand at height 68 with hardware and 124 without, so the
  // renderer must be set before the kind is loaded.
  const eyerow eyes[] = {
      {21, false, false, {4569, 1620, 0}},  {24, false, false, {-4269, 2020, 6840}},
      {28, false, false, {0, 780, -4200}},  {29, true, false, {0, 68, 4391}},
      {29, false, false, {0, 124, 4391}},   {30, false, true, {0, 124, -4290}},
      {30, true, true, {0, 68, -4290}},
  };
  for (const eyerow &e : eyes) {
    renderabout = e.hardware ? &somerenderer : nullptr;
    intl(e.international);
    setcamerakind(cameractxs[0], e.kind);
    EXPECT_EQ(cameractxs[0].eye.x, e.eye.x) << e.kind;
    EXPECT_EQ(cameractxs[0].eye.y, e.eye.y) << e.kind;
    EXPECT_EQ(cameractxs[0].eye.z, e.eye.z) << e.kind;
    // The desired position has to match the eye, or the springs would pull a fixed camera away
    // from its place.
    EXPECT_EQ(cameractxs[0].desired.z, e.eye.z) << e.kind;
  }
  // The same kind 13 gave 0.786 in the table above, where no renderer was set.
  renderabout = &somerenderer;
  setcamerakind(cameractxs[0], 13);
  EXPECT_FLOAT_EQ(cameractxs[0].basefov, 0.8345f);
  EXPECT_EQ(camjumpall, 1);
}

TEST_F(Camera, SettingAKindResetsTheContextAndTheMainCamerasEases) {
  cameractx &main = cameractxs[0], &inset = cameractxs[1];
  camchancubic(main.chan, ch_x, 60, 500.0f, 0.0f);
  camzoomcubic(main.chan, 60, 0.2f);
  // The zoom ease has not been stepped, so this value is written by hand. It is what viewfov and
  // basefov must pick up when the ease is stopped.
  main.chan.value[ch_fov] = 0.3f;
  main.blend = 1;
  main.targetmode = 2;
  // The kind is set on the inset, yet the main context loses its eases, its blend and its target
  // mode. Code that changes the inset must expect this.
  setcamerakind(inset, 5);
  EXPECT_EQ(main.chan.kind[ch_x], mk_spring);
  EXPECT_EQ(main.chan.kind[ch_fov], mk_spring);
  EXPECT_EQ(main.viewfov, 0.3f);
  EXPECT_EQ(main.basefov, 0.3f);
  EXPECT_EQ(main.blend, 0);
  EXPECT_EQ(main.targetmode, 0);
  // Kind 0 keeps the field of view, kind 1 resets it.
  setcamerakind(main, 0);
  EXPECT_EQ(main.desiredfov, 0.3f);
  setcamerakind(main, 1);
  EXPECT_FLOAT_EQ(main.desiredfov, pi / 6.0f);
  // Gains back to the defaults after kind 11's hand-held ones.
  setcamerakind(main, 11);
  EXPECT_EQ(main.chan.spring[0].damping, 20.0f);
  EXPECT_EQ(main.chan.spring[0].limit, 3.0f);
  // Kind 11 changes the position gains and this call the angle gains, so the switch to kind 2 has
  // to restore both groups.
  camanglegains(main.chan, 10.0f, 0.2f, 1.0f);
  setcamerakind(main, 2);
  EXPECT_EQ(main.chan.spring[0].damping, 7.0f);
  EXPECT_EQ(main.chan.spring[0].limit, 100.0f);
  EXPECT_EQ(main.chan.spring[4].damping, 7.0f);
  EXPECT_FLOAT_EQ(main.chan.spring[4].limit, pi / 40.0f);
  // Kinds 2..9 are remembered.
  EXPECT_EQ(lastviewkind, 2);
  setcamerakind(main, 15);
  // Kind 15 becomes the current kind without replacing the remembered one, so there is still a
  // view from 2 to 9 to return to.
  EXPECT_EQ(lastviewkind, 2);
  EXPECT_EQ(currentcamkind, 15);
  EXPECT_EQ(currentcamerakind(), 15);
}

TEST_F(Camera, TheCrowdStaysOnlyForTheWideKinds) {
  for (bool hardware : {false, true}) {
    renderabout = hardware ? &somerenderer : nullptr;
    for (int32_t kind = 0; kind < camkindcount; kind++) {
      // All three poses are switched on again for each kind, since a kind that clears them would
      // otherwise hide what the next one does. The sum is 3 or 0, so clearing only some of them
      // fails.
      crowdposeA = crowdposeB = crowdposeC = 1;
      setcamerakind(cameractxs[1], kind);
      const bool kept = kind == 0 || kind == 3 || kind == 5 || kind == 9 || (hardware && (kind == 4 || kind == 6));
      EXPECT_EQ(crowdposeA + crowdposeB + crowdposeC, kept ? 3 : 0) << kind << " " << hardware;
    }
  }
  // The fixture does not keep these globals, so they are cleared for the tests that follow.
  crowdposeA = crowdposeB = crowdposeC = 0;
}

TEST_F(Camera, EndZoneAndArenaKindsWithoutATargetFollowThePuck) {
  for (int32_t kind : {11, 12, 21, 22, 23, 24, 25, 26}) {
    cameractx &c = cameractxs[0];
    // The target is removed on every pass; otherwise the puck chosen by the previous kind would
    // count as an existing target and be kept.
    c.targetmode = 0;
    c.target = -1;
    campuckpoint = vector3{300.0f, 0.0f, 1000.0f};
    setcamerakind(c, kind);
    EXPECT_EQ(c.targetmode, 1) << kind;
    EXPECT_EQ(c.target, 0) << kind;
    // Kinds 11 and 12 also take the puck's x as their starting offset, here 300.
    if (kind <= 12) { EXPECT_EQ(c.offset.x, 300.0f) << kind; }
  }
  // A kind with a target keeps it.
  cameractx &c = cameractxs[0];
  c.targetmode = 1;
  c.target = 30;
  setcamerakind(c, 11);
  EXPECT_EQ(c.target, 30);
}

TEST_F(Camera, TargetsNameTheirPoints) {
  campuckpoint = vector3{1, 2, 3};
  scriptpoint = vector3{4, 5, 6};
  scriptpoint2 = vector3{7, 8, 9};
  setnetpos(0, vector3{0, 0, 3900});
  setnetpos(1, vector3{0, 0, -3900});
  camfigures[0].aim = vector3{10, 180, 20};
  camfigures[41].aim = vector3{-10, 170, -20};
  struct row {
    int32_t target;
    vector3 point;
  };
  // A value no target produces, so that a point set to zero (targets 6 and 7) can be told from one
  // left untouched (66 and -2).
  const vector3 unchanged{-777, -777, -777};
  // Figures begin at 24: target 24 + i is figure i, which makes 65 the last, figure 41.
  const row rows[] = {
      {-1, {0, 0, 0}},       {0, {1, 2, 3}},         {1, {0, 0, 3900}},    {2, {0, 0, -3900}},
      {3, {4, 5, 6}},        {4, {7, 8, 9}},          {6, {0, 0, 0}},       {7, {0, 0, 0}},
      {8, {0, 2600, 0}},     {9, {2000, 300, -250}},  {10, {2000, 300, 250}}, {11, {-4000, 0, -750}},
      {18, {1084, 0, 1135}}, {21, {1084, 0, -1135}},  {22, {0, 3000, -4000}}, {23, {0, 4300, 0}},
      {24, {10, 180, 20}},   {65, {-10, 170, -20}},   {66, unchanged},      {-2, unchanged},
  };
  for (const row &r : rows) {
    vector3 out = unchanged;
    cameratargetpos(out, r.target);
    EXPECT_EQ(out.x, r.point.x) << r.target;
    EXPECT_EQ(out.y, r.point.y) << r.target;
    EXPECT_EQ(out.z, r.point.z) << r.target;
  }
  // Target 5 resolves chosentarget once; 5 again leaves the output alone.
  vector3 out = unchanged;
  // Going through chosentarget, 5 becomes 3 and yields the script point. The lookup is followed
  // only once, so a chosentarget of 5 ends there instead of looping, and the caller keeps the
  // point it had.
  chosentarget = 3;
  cameratargetpos(out, 5);
  EXPECT_EQ(out.z, 6.0f);
  chosentarget = 5;
  out = unchanged;
  cameratargetpos(out, 5);
  EXPECT_EQ(out.x, unchanged.x);
  // The penalty boxes move out on the international rink.
  intl(true);
  cameratargetpos(out, 9);
  EXPECT_EQ(out.x, 2360.0f);
  cameratargetpos(out, 10);
  EXPECT_EQ(out.x, 2360.0f);
}

TEST_F(Camera, PlacementByPositionMode) {
  cameractx &c = cameractxs[0];
  // Mode 13: the offset scaled by depth.
  struct scalerow {
    float z, scale;
  };
  // The scale peaks at 2.2 for z = -1800 and is back to 1 at -4000. Halfway, at -2900, it is 1.6,
  // so the height becomes 800 * 1.6 = 1280.
  for (const scalerow &r : {scalerow{-1800, 2.2f}, scalerow{1000, 1.0f}, scalerow{-4000, 1.0f},
                            scalerow{2000, 1.0f}, scalerow{-2900, 1.6f}}) {
    c.posmode = pm_depthscaled;
    c.lookat = vector3{0, 0, r.z};
    c.offset = vector3{0, 800, -1500};
    camplace(c);
    EXPECT_NEAR(c.desired.y, 800.0f * r.scale, 0.01f) << r.z;
  }
  // Mode 14: beside a pair; a swing over a quarter of a half turn cuts.
  c.posmode = pm_pair;
  c.lookat = vector3{0, 0, 0};
  c.pair = vector3{0, 0, 2000};
  c.eye = vector3{900, 400, 0};
  camplace(c);
  // The gap of 2000 exceeds 675 by 1325, and 1.5 times that is added to the base radius: 900 +
  // 1987.5 = 2887.5. The height rises with the gap too, from 400 to 800. At a gap of 600 both stay
  // at their base values.
  const float r = 900.0f + 1.5f * (2000.0f - 675.0f);
  EXPECT_NEAR(c.desired.x, r, 0.1f);
  EXPECT_NEAR(c.desired.z, 0.0f, 0.1f);
  EXPECT_NEAR(c.desired.y, 400.0f + 0.5f * 800.0f, 0.01f);
  EXPECT_EQ(c.updatemode, um_follow);
  // The desired bearing is still along +x, so this is a swing of 90 degrees, past the 45 where the
  // camera cuts.
  c.eye = vector3{0, 400, 900};  // a quarter turn round the pair
  camplace(c);
  EXPECT_EQ(c.updatemode, um_jump);
  c.pair = vector3{0, 0, 600};
  c.eye = vector3{900, 400, 10};
  camplace(c);
  EXPECT_NEAR(c.desired.x, 900.0f, 0.1f);
  EXPECT_EQ(c.desired.y, 400.0f);
  // camplace writes the update mode on each call in this mode, so the jump from the previous case
  // does not stick.
  EXPECT_EQ(c.updatemode, um_follow);
  // A small swing across the back of the circle glides.
  c.pair = vector3{600, 0, 1.0f};  // desired bearing just short of +pi
  // The eye's bearing is just past -pi and the desired one just short of +pi. Subtracted directly
  // they differ by almost a whole turn, which would cut; taken the short way the swing is about
  // 0.013 rad.
  c.eye = vector3{-10, 400, -900};
  camplace(c);
  EXPECT_EQ(c.updatemode, um_follow);
  // Mode 16: at the target, lifted to 100.
  c.posmode = pm_attarget;
  c.lookat = vector3{50, 20, 60};
  // The target's height of 20 is below the floor of 100 and is raised, while x is passed through.
  camplace(c);
  EXPECT_EQ(c.desired.y, 100.0f);
  EXPECT_EQ(c.desired.x, 50.0f);
  // Mode 17: hand-held, within 26 of the offset's z.
  c.posmode = pm_handheld;
  c.offset = vector3{0, 300, 4950};
  c.eye = vector3{0, 300, 4950};
  for (int32_t i = 0; i < 50; i++) {
    camplace(c);
    EXPECT_GE(c.desired.z, 4950.0f - 26.0f);
    EXPECT_LE(c.desired.z, 4950.0f + 26.0f);
    EXPECT_LE(std::fabs(c.desired.z - c.eye.z), 3.0f);
    // Feeding the result back as the eye lets the drift build up from step to step. At no more
    // than 3 a step it needs at least nine steps to reach the bound of 26, so 50 give it time to
    // press against it.
    c.eye.z = c.desired.z;
  }
  // Mode 1: the bearing kept at the distance; straight above gets a bearing.
  c.posmode = pm_distance;
  c.distance = 500.0f;
  c.lookat = vector3{0, 0, 0};
  // Straight above the target the eye has no horizontal bearing to keep, so one must be supplied;
  // the result leans toward +x while the distance stays 500.
  c.eye = vector3{0, 1000, 0};
  camplace(c);
  EXPECT_NEAR(std::sqrt(c.desired.x * c.desired.x + c.desired.y * c.desired.y), 500.0f, 0.01f);
  EXPECT_GT(c.desired.x, 0.0f);
}

TEST_F(Camera, TheFaceCloseUpStandsInFrontOfTheFigure) {
  struct row {
    bool hardware;
    float r, h;
  };
  // The expected x is the figure's 100 plus the reach: 240 with hardware and 380 without.
  for (const row &w : {row{true, 140.0f, 30.0f}, row{false, 280.0f, 85.0f}}) {
    renderabout = w.hardware ? &somerenderer : nullptr;
    cameractx &c = cameractxs[0];
    camfigures[3].position = vector3{100, 0, 200};
    camfigures[3].facing = 0x4000;  // a quarter turn: facing +x
    c.posmode = pm_face;
    // Target 27 is figure 3, counting from 24.
    c.target = 27;
    // Cleared first, so that the 1 checked below can only come from camplace, which asks for a cut
    // to the face instead of a glide.
    camjumpposition = 0;
    camplace(c);
    EXPECT_NEAR(c.desired.x, 100.0f + w.r, 0.01f);
    EXPECT_NEAR(c.desired.z, 200.0f, 0.01f);
    EXPECT_EQ(c.desired.y, w.h);
    EXPECT_EQ(camjumpposition, 1);
    // Near the corner the close-up is kept inside the rink.
    camfigures[3].position = vector3{2000, 0, 4500};
    camplace(c);
    vector3 inside = c.desired;
    // A point already inside does not move when clamped again, so the check needs no expected
    // coordinates for the corner.
    if (w.hardware) clampinrink(inside);
    else clampinrinktight(inside);
    EXPECT_NEAR(inside.x, c.desired.x, 0.01f);
    EXPECT_NEAR(inside.z, c.desired.z, 0.01f);
    EXPECT_LT(c.desired.z, 4500.0f);
    // Not a figure: nothing.
    c.target = 0;
    // The puck has no face to stand in front of, so camplace must leave the desired position as it
    // found it.
    c.desired = vector3{1, 2, 3};
    camplace(c);
    EXPECT_EQ(c.desired.x, 1.0f);
  }
}

TEST_F(Camera, ConfinementByLimitMode) {
  cameractx &c = cameractxs[0];
  c.limitmode = lm_boards;
  // The boards set a least height that depends on where the camera stands: 1400 at z = 5400 but
  // 200 at the centre. A camera already higher, such as one at 3000, is left alone.
  c.desired = vector3{0, 0, 5400};
  camconfine(c);
  EXPECT_FLOAT_EQ(c.desired.y, 1400.0f);
  c.desired = vector3{0, 0, 0};
  camconfine(c);
  EXPECT_EQ(c.desired.y, 200.0f);
  c.desired = vector3{0, 3000, 0};
  camconfine(c);
  EXPECT_EQ(c.desired.y, 3000.0f);
  // The caps of every mode.
  c.limitmode = lm_none;
  // Even without a limit mode the outer caps apply: x stops at 2040 + 2330 = 4370, y at 5530 and z
  // at 7100 on either side of the centre.
  c.desired = vector3{9000, 9000, -9000};
  camconfine(c);
  EXPECT_EQ(c.desired.x, 2040.0f + 2330.0f);
  EXPECT_EQ(c.desired.y, 5530.0f);
  EXPECT_EQ(c.desired.z, -7100.0f);
  // Box, box floor, outside the rink.
  c.limitmode = lm_box;
  c.boxmin = vector3{-10, 20, -30};
  c.boxmax = vector3{10, 40, 30};
  c.desired = vector3{-50, 50, 0};
  camconfine(c);
  EXPECT_EQ(c.desired.x, -10.0f);
  EXPECT_EQ(c.desired.y, 40.0f);
  c.limitmode = lm_boxboards;
  c.desired = vector3{0, 5000, 0};
  camconfine(c);
  EXPECT_EQ(c.desired.y, 200.0f);  // the box floor 20, then over the boards
  c.limitmode = lm_outside;
  c.desired = vector3{2540, 100, 0};
  camconfine(c);
  EXPECT_EQ(c.desired.y, 600.0f);
  c.desired = vector3{0, 100, -5000};
  camconfine(c);
  EXPECT_EQ(c.desired.y, 300.0f);
  // A fixed camera never moves, whatever its target does.
  setcamerakind(c, 27);
  // With the flag set, the first update puts the channels on the fixed eye. Without it they would
  // glide there from wherever the earlier cases left them, and the exact checks would fail.
  camjumpflags[0] = 1;
  c.targetmode = 1;
  c.target = 0;
  cameraframe(0, 1);
  for (int32_t i = 0; i < 20; i++) {
    puckreference = {float(i * 100), 0, float(-i * 200)};
    cameraframe(0, 4);
    EXPECT_EQ(c.eye.x, 0.0f);
    EXPECT_EQ(c.eye.y, 780.0f);
    EXPECT_EQ(c.eye.z, 4200.0f);
  }
}

TEST_F(Camera, ThePointsKeptInsideTheBoards) {
  struct row {
    bool tight;
    vector3 in, out;
  };
  const float w = 2040.0f;
  // Away from the corner the looser clamp stops x at 1840 and z at 4600. Near it both end lower,
  // at 1632.778 and 4522.567, because the corner is rounded. Height passes through either clamp.
  const row rows[] = {
      {false, {0, 50, 5000}, {0, 50, 4600}},
      {false, {w, 50, 0}, {w - 200, 50, 0}},
      {false, {w, 50, 5000}, {1632.778f, 50, 4522.567f}},
      {false, {-1800, 50, -4000}, {-1800, 50, -4000}},
      {true, {w, 50, 5000}, {1440, 50, 4200}},
      {true, {-w, 50, -4000}, {-1440, 50, -3923.232f}},
      {true, {0, 50, 0}, {0, 50, 0}},
  };
  for (const row &r : rows) {
    vector3 p = r.in;
    if (r.tight) clampinrinktight(p);
    else clampinrink(p);
    EXPECT_NEAR(p.x, r.out.x, 0.01f) << r.in.x << " " << r.in.z;
    EXPECT_EQ(p.y, r.out.y);
    EXPECT_NEAR(p.z, r.out.z, 0.01f) << r.in.x << " " << r.in.z;
  }
}

TEST_F(Camera, ZoomAndTheZoomLead) {
  EXPECT_FLOAT_EQ(zoomlevelfov(0), 0.8345f);
  // The level maps linearly onto the angle, so 50 is the mean of the two ends: (0.8345 + 0.013025)
  // / 2 = 0.4237625. A higher level means a narrower view.
  EXPECT_FLOAT_EQ(zoomlevelfov(50), 0.4237625f);
  EXPECT_FLOAT_EQ(zoomlevelfov(100), 0.013025f);
  cameractx &c = cameractxs[0];
  c.zoommode = zm_frame;
  c.framesize = 100.0f;
  c.lookat = vector3{0, 0, 0};
  c.eye = vector3{0, 0, 2000};
  camzoom(c);
  const float nearfov = c.desiredfov;
  c.eye = vector3{0, 0, 4000};
  camzoom(c);
  // Framing keeps a fixed size at the target's distance, so the angle goes nearly as size over
  // distance: about 0.05 at 2000 and 0.025 at 4000.
  EXPECT_NEAR(c.desiredfov / nearfov, 0.5f, 0.01f);
  // Framing writes its result into basefov as well, whereas zm_base below goes the other way and
  // takes the angle from basefov.
  EXPECT_EQ(c.basefov, c.desiredfov);
  c.zoommode = zm_base;
  c.basefov = 0.3f;
  camzoom(c);
  EXPECT_EQ(c.desiredfov, 0.3f);
  // The lead shows nearly the aim a narrow camera is heading for.
  camzoomlead = 1;
  c.chan.value[ch_fov] = 0.2f;
  c.chan.value[ch_yaw] = 0.0f;
  c.chan.target[ch_yaw] = 0.1f;
  c.chan.value[ch_pitch] = 0.0f;
  c.chan.target[ch_pitch] = -0.1f;
  camcommit(c);
  // At 0.2 this gives u = 0.634 and k = 0.402, so the view shows about 0.0398 of the 0.1 rad still
  // to turn. The factor falls to zero at pi/6, which is why the last case shows no lead at all.
  const float u = 1.0f - (0.2f - 0.013025f) * 1.958581f, k = u * u;
  EXPECT_FLOAT_EQ(c.viewyaw, 0.99f * k * 0.1f);
  EXPECT_FLOAT_EQ(c.viewpitch, -0.95f * k * 0.1f);
  camzoomlead = 0;
  // The lead affects only the view that is committed. The channel value stays at 0, so switching
  // the lead off brings the view straight back.
  camcommit(c);
  EXPECT_EQ(c.viewyaw, 0.0f);
  camzoomlead = 1;
  c.chan.value[ch_fov] = pi / 6.0f;
  camcommit(c);
  EXPECT_EQ(c.viewyaw, 0.0f);
}

TEST_F(Camera, AimAndAngleWindows) {
  cameractx &c = cameractxs[0];
  c.aimmode = 1;
  c.posmode = pm_none;
  // camaim takes the eye from the position channels, so the aim fits where the camera has actually
  // got to and not where it wants to be.
  c.chan.value[ch_x] = 0.0f;
  c.chan.value[ch_y] = 1000.0f;
  c.chan.value[ch_z] = 0.0f;
  c.lookat = vector3{1000, 0, 1000};
  camaim(c);
  // Yaw is zero along +z and negative toward +x; pitch is negative when looking down.
  EXPECT_FLOAT_EQ(c.yawtarget, -pi / 4.0f);
  EXPECT_NEAR(c.pitchtarget, -std::atan2(1000.0f, std::sqrt(2.0f) * 1000.0f), 1e-6f);
  // An aim offset shows the point off centre; (0, 0) exactly centred.
  const float centred = c.yawtarget;
  c.aimoffx = 40.0f;
  camaim(c);
  EXPECT_GT(c.yawtarget, centred);
  c.aimoffx = 0.0f;
  camaim(c);
  // Exact equality shows that the offset is applied to a newly computed aim each time and does not
  // accumulate.
  EXPECT_EQ(c.yawtarget, centred);
  // Windows: pitch, and both with the field of view inside.
  c.anglemode = al_pitch;
  c.pitchcentre = -0.5f;
  c.pitchrange = 0.1f;
  c.pitchtarget = 0.2f;
  // The window runs from -0.6 to -0.4, so a target of 0.2 stops at its upper edge.
  camanglelimits(c);
  EXPECT_FLOAT_EQ(c.pitchtarget, -0.4f);
  c.anglemode = al_bothfov;
  // This mode takes the published field of view off the window to keep the picture's edge inside
  // it: 0.5 - 0.2 leaves 0.3, and the 0.45 asked for is cut to that.
  currentfov = 0.2f;
  c.yawcentre = pi / 2.0f;
  c.yawrange = 0.5f;
  c.yawtarget = pi / 2.0f + 0.45f;
  c.pitchtarget = -0.5f;
  camanglelimits(c);
  EXPECT_FLOAT_EQ(c.yawtarget, pi / 2.0f + 0.3f);
  // Along the target's direction: a figure's facing, looking a little down.
  c.aimmode = 9;
  c.target = 24;
  camfigures[0].facing = 0x4000;
  camaim(c);
  EXPECT_FLOAT_EQ(c.yawtarget, -pi / 2.0f);
  EXPECT_FLOAT_EQ(c.pitchtarget, -pi / 32.0f);
  c.target = 23;
  camaim(c);
  // Target 23 is the point high over the centre of the rink, and its direction is straight down.
  EXPECT_FLOAT_EQ(c.pitchtarget, -pi / 2.0f);
  c.target = 10;
  c.lookat.z = 5.0f;
  camaim(c);
  EXPECT_FLOAT_EQ(c.yawtarget, pi);
  // At the target the aim follows the target's direction.
  c.aimmode = 1;
  // With the eye on the target itself there is no line from one to the other to aim along, so
  // camaim switches to the target's own direction and stores that mode.
  c.posmode = pm_attarget;
  camaim(c);
  EXPECT_EQ(c.aimmode, 9);
}

TEST_F(Camera, SoftLimitsEaseSmallCorrections) {
  float d = 30.0f;
  camsoftlimit(d, 0.0f, 120.0f);
  // The correction is scaled by the ease curve at its share of the limit: 30 / 120 = 0.25 gives
  // 0.15625, leaving 4.6875. At or beyond the limit, in either direction, it passes unchanged.
  EXPECT_NEAR(d / 30.0f, 0.15625f, 1e-6f);
  d = 200.0f;
  camsoftlimit(d, 0.0f, 120.0f);
  EXPECT_EQ(d, 200.0f);
  d = -120.0f;
  camsoftlimit(d, 0.0f, 120.0f);
  EXPECT_EQ(d, -120.0f);
  EXPECT_EQ(caminvlerp(3.0f, 1.0f, 5.0f), 0.5f);
  // An empty range returns 0 instead of dividing by zero.
  EXPECT_EQ(caminvlerp(3.0f, 1.0f, 1.0f), 0.0f);
}

TEST_F(Camera, FrozenCamerasHoldAndJumpFlagsReachTheGoals) {
  cameractx &c = cameractxs[0];
  puckreference = {500, 0, 1500};
  camselectwithtarget(3, 0);
  cameraframe(0, 2);
  // One frame with the jump flag: every channel on its goal, the flag cleared.
  EXPECT_EQ(camjumpflags[0], 0);
  EXPECT_EQ(c.eye.x, c.desired.x);
  EXPECT_EQ(c.eye.y, c.desired.y);
  EXPECT_EQ(c.eye.z, c.desired.z);
  EXPECT_EQ(c.chan.value[ch_pitch], c.pitchtarget);
  EXPECT_EQ(c.chan.value[ch_yaw], c.yawtarget);
  EXPECT_EQ(c.viewfov, c.desiredfov);
  // A leftover velocity would carry the camera off its goal in the next update, so a jump has to
  // clear it in every channel.
  for (float v : c.chan.velocity) EXPECT_EQ(v, 0.0f);
  // Followed, the camera lags; frozen, it holds bit for bit.
  puckreference = {-800, 0, -2000};
  cameraframe(0, 4);
  // The lag matters for the next check: the camera still has some way to go, so holding still
  // while frozen proves something.
  EXPECT_NE(c.eye.z, c.desired.z);
  const cameraview held = getcameraview(0);
  camfrozen = 1;
  for (int32_t i = 0; i < 30; i++) cameraframe(0, 12);
  const cameraview now = getcameraview(0);
  EXPECT_EQ(std::memcmp(&held, &now, sizeof held), 0);
  camfrozen = 0;
  cameraframe(0, 4);
  EXPECT_NE(getcameraview(0).z, held.z);
  // Views above 1 have no camera: nothing runs, and they show the main camera.
  const cameraview before = getcameraview(0);
  cameraframe(2, 4);
  EXPECT_EQ(getcameraview(2).z, before.z);
  EXPECT_EQ(getcameraview(0).z, before.z);
}

TEST_F(Camera, FlippingAnEndMirrorsTheContext) {
  cameractx &c = cameractxs[0];
  setcamerakind(c, 3);
  camflipend(0);
  EXPECT_EQ(c.flipped, 1);
  // The z bounds are negated and also swapped: -5500..-150 becomes 150..5500. Negating alone would
  // leave the minimum above the maximum.
  EXPECT_EQ(c.offset.z, 2850.0f);
  EXPECT_FLOAT_EQ(c.yawcentre, pi);
  EXPECT_EQ(c.boxmin.z, 150.0f);
  EXPECT_EQ(c.boxmax.z, 5500.0f);
  EXPECT_EQ(c.boxmin.x, -600.0f);
  camflipend(0);
  EXPECT_EQ(c.flipped, 0);
  // Each flip adds half a turn without wrapping, so two flips leave the centre at 2 pi. The cosine
  // compares the direction instead of the number.
  EXPECT_NEAR(std::cos(c.yawcentre), 1.0f, 1e-6f);  // a whole turn on
  // With the ends flipped, selecting kinds 2..9 flips; others do not.
  viewendflip = 1;
  selectcamera(0, 7);
  EXPECT_EQ(c.flipped, 1);
  EXPECT_EQ(c.offset.z, 1500.0f);
  EXPECT_EQ(c.boxmax.z, 5340.0f);
  selectcamera(0, 15);
  EXPECT_EQ(c.flipped, 0);
  EXPECT_EQ(currentcamindex, 0);
  // The far end shrinks the offset when flipped at the -z end.
  c.posmode = pm_farend;
  c.offset = vector3{0, 3000, 2850};
  c.lookat = vector3{0, 0, -3250};
  camplace(c);
  // The shrinking needs both conditions, the flipped ends and a point toward -z. With viewendflip
  // cleared, the same point gives the full 3000.
  EXPECT_NEAR(c.desired.y, 3000.0f * 0.5f, 0.01f);
  viewendflip = 0;
  camplace(c);
  EXPECT_EQ(c.desired.y, 3000.0f);
}

TEST_F(Camera, TheNetsZFollowsEveryUpdate) {
  setnetpos(0, vector3{0, 0, -3900});
  setnetpos(1, vector3{0, 0, 3900});
  cameraframe(0, 1);
  EXPECT_EQ(cameranetz[0].load(), -3900.0f);
  EXPECT_EQ(cameranetz[1].load(), 3900.0f);
  setnetpos(0, vector3{0, 0, 3800});
  setnetpos(1, vector3{0, 0, -3800});
  // The first update used view 0 and this one uses view 1; either must pick up the new net
  // positions, including a change of ends.
  cameraframe(1, 1);
  EXPECT_EQ(cameranetz[0].load(), 3800.0f);
  EXPECT_EQ(cameranetz[1].load(), -3800.0f);
}

TEST_F(Camera, TheSoundHearsFromTheMainCamera) {
  puckreference = {300, 0, 1200};
  camselectwithtarget(16, 0);
  cameraframe(0, 1);
  puckreference = {900, 0, -1200};
  // The first frame jumped and ended at rest. Only this one, following the moved puck, gives the
  // velocity that the sound is expected to receive.
  cameraframe(0, 4);
  gsndcamera heard{};
  gsndreadcamera(&heard);
  const cameraview v = getcameraview(0);
  EXPECT_EQ(heard.position[0], v.x);
  EXPECT_EQ(heard.position[2], v.z);
  EXPECT_EQ(heard.heading, v.yaw);
  EXPECT_EQ(heard.fov, v.fov);
  EXPECT_EQ(heard.target[0], 900.0f);
  EXPECT_EQ(heard.velocity[0], cameractxs[0].chan.velocity[ch_x]);
  EXPECT_NE(heard.velocity[0], 0.0f);
  // Without a match scene's cameras the fixed view answers.
  camerarestart();
  gsndreadcamera(&heard);
  EXPECT_EQ(heard.position[2], gsndcameraview.position[2]);
}
