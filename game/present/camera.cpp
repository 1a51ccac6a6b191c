// The camera contexts, the camera kinds and the camera targets.
#include "present/camera.h"

#include <cmath>
#include <cstring>

#include "pending.h"
#include "present/detail.h"
#include "present/figure.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "randnum.h"

// Holds the two camera contexts and moves them each frame. cameraframe calls updatecamera, which
// finds the look-at point, places the desired position and confines it, steps the position and
// zoom channels, then aims, limits and steps the angles, and finally copies the channels into the
// view fields that getcameraview returns. setcamerakind fills a context from the preset table, and
// the rules it picks are what camplace, camconfine, camzoom, camaim and camanglelimits later
// switch on. The jump flags and the target points are shared by both contexts, and updatecamera
// clears camjumpall, camjumpposition and camjumpangles after one use.
std::array<cameractx, 2> cameractxs{};
cameractx *currentcamera = &cameractxs[0];
// Stays -1 until a camera is selected; the lookups by index treat everything except 1 as context
// 0.
int32_t currentcamindex = -1;
camchannels *currentchannels = &cameractxs[0].chan;
int32_t currentcamkind = 0, lastviewkind = 0, chosentarget = 0, lastcamtarget = 0;
vector3 campuckpoint{}, scriptpoint{}, scriptpoint2{};
// One flag for each view, used up by cameraframe: the next update of that view jumps instead of
// following.
std::array<uint8_t, 2> camjumpflags{};
uint8_t camerasrunning = 0;
uint8_t camfrozen = 0, camjumpall = 0, camjumpposition = 0, camjumpangles = 0, camzoomlead = 0, camsoftlimits = 0,
        viewendflip = 0;

namespace {

constexpr float halfpi = campi / 2.0f;

bool hardware() { return renderabout != nullptr; }

// The fixed points and kind eyes as the match load leaves them.
constexpr std::array<vector3, 16> fixedpointsatload = {{{0.0f, 2600.0f, 0.0f}, {2000.0f, 300.0f, -250.0f},
                                                        {2000.0f, 300.0f, 250.0f}, {-4000.0f, 0.0f, -750.0f},
                                                        {-4000.0f, 0.0f, 750.0f}, {0.0f, 0.0f, 0.0f},
                                                        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                                                        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                                                        {1084.0f, 0.0f, 1135.0f}, {-1084.0f, 0.0f, 1135.0f},
                                                        {-1084.0f, 0.0f, -1135.0f}, {1084.0f, 0.0f, -1135.0f},
                                                        {0.0f, 3000.0f, -4000.0f}, {0.0f, 4300.0f, 0.0f}}};
// Entry 0 belongs to kind 21 and entry 9 to kind 30. initcameras rewrites the last two for the
// rink and renderer in use.
constexpr std::array<vector3, 10> kindposatload = {{{4569.0f, 1620.0f, 0.0f}, {-4569.0f, 1620.0f, 0.0f},
                                                    {4269.0f, 2020.0f, 6840.0f}, {-4269.0f, 2020.0f, 6840.0f},
                                                    {-4269.0f, 2020.0f, -6840.0f}, {4269.0f, 2020.0f, -6840.0f},
                                                    {0.0f, 780.0f, 4200.0f}, {0.0f, 780.0f, -4200.0f},
                                                    {0.0f, 124.0f, 4391.0f}, {0.0f, 124.0f, -4391.0f}}};

// A kind's preset: the fields its row names.  fov < 0 keeps the field of view.
struct kindrow {
  uint8_t posmode, limitmode, aimmode, anglemode, zoommode;
  vector3 offset;
  float distance;  // < 0: not set
  vector3 boxmin, boxmax;
  float pitchcentre, pitchrange, yawcentre, yawrange;
  float basefov;
};

// Works as a marker because setcamerakind tests for >= 0. A distance of 0, as in kinds 17..20, is
// therefore a real value and is stored.
constexpr float keep = -1.0f;
constexpr vector3 o{0.0f, 0.0f, 0.0f};

// Indexed directly by the kind number, so the order of the rows is the numbering.
const std::array<kindrow, camkindcount> kindtable = {{
    /* 0 */ {pm_none, lm_none, 0, al_none, zm_base, o, keep, o, o, 0, 0, 0, 0, keep},
    /* 1 */ {pm_none, lm_none, 0, al_none, zm_base, o, keep, o, o, 0, 0, 0, 0, campi / 6.0f},
    /* 2 */ {pm_offset, lm_box, 0, al_both, zm_base, {0, 3500, -2300}, keep, {0, 6000, -5456}, {0, 6000, 975},
             -1.2059f, 0, 0, 0, 0.3521f},
    /* 3 */ {pm_farend, lm_box, 1, al_both, zm_base, {0, 3000, -2850}, keep, {-600, 3000, -5500}, {600, 3000, -150},
             -0.9059f, 0.15f, 0, 0, 0.429f},
    /* 4 */ {pm_farend, lm_box, 1, al_both, zm_base, {0, 2500, -2000}, keep, {-980, 2500, -5425}, {980, 2500, 1200},
             -0.9059f, 0.1f, 0, 0, 0.429f},
    /* 5 */ {pm_distance, lm_box, 1, al_none, zm_base, o, 200.0f, {-200, 2250, -200}, {200, 2250, -100}, 0, 0, 0, 0,
             campi / 6.0f},
    /* 6 */ {pm_distance, lm_box, 1, al_pitch, zm_base, o, 1500.0f, {-2000, 700, -5000}, {2000, 700, 5000},
             -0.7853982f, 0.5235988f, 0, 0, 0.6845f},
    /* 7 */ {pm_depthscaled, lm_box, 1, al_both, zm_base, {0, 800, -1500}, keep, {-1250, 800, -5340},
             {1250, 800, 640}, -0.3926991f, 0.16f, 0, 0.035f, campi / 6.0f},
    /* 8 */ {pm_offset, lm_box, 1, al_both, zm_base, o, keep, {4000, 4500, -3100}, {4000, 4500, 3100}, -0.9f, 0,
             halfpi, 0, 0.3887f},
    /* 9 */ {pm_offset, lm_box, 1, al_both, zm_base, o, keep, {3500, 1550, -2300}, {3500, 1550, 2300}, -0.5235988f,
             0.05235988f, halfpi, 0.5235988f, 0.3521f},
    /* 10 */ {pm_none, lm_boards, 0, al_none, zm_free, o, keep, o, o, 0, 0, 0, 0, keep},
    /* 11 */ {pm_handheld, lm_box, 1, al_yaw, zm_base, {0, 300, 4950}, keep, o, o, 0, 0, campi, campi / 4.0f,
              campi / 6.0f},
    /* 12 */ {pm_handheld, lm_box, 1, al_yaw, zm_base, {0, 300, -4950}, keep, o, o, 0, 0, 0, campi / 4.0f,
              campi / 6.0f},
    /* 13 */ {pm_face, lm_none, 1, al_pitch, zm_base, o, keep, o, o, 0.5f, 0.5f, 0, 0, 0.8345f},
    /* 14 */ {pm_attarget, lm_none, 9, al_none, zm_base, o, keep, o, o, 0, 0, 0, 0, campi / 6.0f},
    /* 15 */ {pm_distance, lm_boards, 1, al_none, zm_base, o, 500.0f, o, o, 0, 0, 0, 0, campi / 6.0f},
    /* 16 */ {pm_distance, lm_boards, 1, al_none, zm_base, o, 1500.0f, o, o, 0, 0, 0, 0, campi / 6.0f},
    /* 17 */ {pm_offset, lm_boards, 1, al_both, zm_base, {0, 200, -1000}, 0.0f, o, o, -0.7853982f, 0.7853982f, 0, 0,
              0.429f},
    /* 18 */ {pm_offset, lm_boards, 1, al_both, zm_base, {0, 200, 1000}, 0.0f, o, o, -0.7853982f, 0.7853982f, campi,
              0, 0.429f},
    /* 19 */ {pm_offset, lm_boards, 1, al_both, zm_base, {0, 1000, -2000}, 0.0f, o, o, -0.7853982f, 0.7853982f, 0, 0,
              0.429f},
    /* 20 */ {pm_offset, lm_boards, 1, al_both, zm_base, {0, 1000, 2000}, 0.0f, o, o, -0.7853982f, 0.7853982f, campi,
              0, 0.429f},
    /* 21 */ {pm_none, lm_fixed, 1, al_bothfov, zm_frame, o, keep, o, o, 0, 0.7853982f, halfpi, 1.02f, keep},
    /* 22 */ {pm_none, lm_fixed, 1, al_bothfov, zm_frame, o, keep, o, o, 0, 0.7853982f, -halfpi, 1.02f, keep},
    /* 23 */ {pm_none, lm_fixed, 1, al_bothfov, zm_frame, o, keep, o, o, -0.1f, 0.5235988f, -3.85f, 0.51f, keep},
    /* 24 */ {pm_none, lm_fixed, 1, al_bothfov, zm_frame, o, keep, o, o, -0.1f, 0.5235988f, -2.4292037f, 0.51f, keep},
    /* 25 */ {pm_none, lm_fixed, 1, al_bothfov, zm_frame, o, keep, o, o, -0.1f, 0.5235988f, -0.7084073f, 0.51f, keep},
    /* 26 */ {pm_none, lm_fixed, 1, al_bothfov, zm_frame, o, keep, o, o, -0.1f, 0.5235988f, 0.7123891f, 0.51f, keep},
    /* 27 */ {pm_none, lm_fixed, 0, al_both, zm_base, o, keep, o, o, -1.4726216f, 0, campi, 0, campi / 6.0f},
    /* 28 */ {pm_none, lm_fixed, 0, al_both, zm_base, o, keep, o, o, -1.4726216f, 0, 0, 0, campi / 6.0f},
    /* 29 */ {pm_none, lm_fixed, 0, al_both, zm_base, o, keep, o, o, -0.28615f, 0.23745f, campi, 0.58f, 0.8345f},
    /* 30 */ {pm_none, lm_fixed, 0, al_both, zm_base, o, keep, o, o, -0.28615f, 0.23745f, 0, 0.58f, 0.8345f},
}};

cameractx &context(int32_t n) { return cameractxs[n == 1 ? 1 : 0]; }

}  // namespace

// Working copies that scripts and the match setup may change; camerarestart restores them from the
// constants.
std::array<vector3, 16> camfixedpoints = fixedpointsatload;
std::array<vector3, 10> camkindpos = kindposatload;

float rinkhalfwidth() { return rinkinternational != 0 ? 2400.0f : 2040.0f; }

void initcameras() {
  scenehooknote("initcameras");
  camjumpflags = {1, 1};
  currentchannels = &cameractxs[0].chan;
  // Has to be set before setcamerakind runs, because that function ends eases through this
  // pointer.
  currentcamera = &cameractxs[0];
  for (cameractx &ctx : cameractxs) {
    // Comes first because kind 0 takes its position and field of view from the channel values.
    camchaninit(ctx.chan);
    ctx.updatemode = uint8_t(um_jump);
    setcamerakind(ctx, 0);
    ctx.updatemode = um_follow;
  }
  camfrozen = 0;
  camsoftlimits = 0;
  camerasrunning = 1;
  const float height = hardware() ? 68.0f : 124.0f;
  const float depth = rinkinternational != 0 ? 4290.0f : 4391.0f;
  camkindpos[8] = vector3{0.0f, height, depth};
  camkindpos[9] = vector3{0.0f, height, -depth};
  const float boxx = rinkinternational != 0 ? 2360.0f : 2000.0f;
  // Entries 1 and 2 are targets 9 and 10, which move outwards with the wider rink.
  camfixedpoints[1] = vector3{boxx, 300.0f, -250.0f};
  camfixedpoints[2] = vector3{boxx, 300.0f, 250.0f};
}

void setcamerakind(cameractx &ctx, int32_t kind) {
  // An unknown kind is refused before anything is written, so the old kind stays in force.
  if (kind < 0 || kind >= camkindcount) return;
  // Eases and blends are ended on the current camera, which need not be the context that receives
  // the new kind.
  cameractx &main = *currentcamera;
  camchanendeases(main.chan);
  main.viewfov = main.basefov = main.desiredfov = main.chan.value[ch_fov];
  if (main.blend == 1) {
    main.blend = 0;
    main.targetmode = 0;
  }
  // Clears what the old kind set, updatemode included, which becomes um_follow. Target and target
  // mode are kept, so a caller may choose them beforehand.
  ctx.blend = ctx.flipped = ctx.updatemode = ctx.zoommode = 0;
  ctx.aimmode = ctx.anglemode = ctx.limitmode = ctx.posmode = 0;
  ctx.aimoffx = ctx.aimoffy = 0.0f;
  ctx.pitchcentre = ctx.pitchrange = ctx.yawcentre = ctx.yawrange = 0.0f;
  ctx.sizestart = 0.0f;
  camjumpangles = 0;
  camzoomlead = 1;
  const bool crowdkept = kind == 0 || kind == 3 || kind == 5 || kind == 9 || (hardware() && (kind == 4 || kind == 6));
  if (!crowdkept) crowdposeA = crowdposeB = crowdposeC = 0;
  // A default for kinds whose row leaves the field of view out; kinds 0 and 10 keep what they had.
  if (kind != 0 && kind != 10) ctx.viewfov = ctx.basefov = ctx.desiredfov = campi / 6.0f;
  camposgains(ctx.chan, 7.0f, 0.2f, 100.0f);
  camanglegains(ctx.chan, 7.0f, 0.2f, campi / 40.0f);
  currentcamkind = kind;
  ctx.kind = uint8_t(kind);
  if (kind >= 2 && kind <= 9) lastviewkind = kind;

  const kindrow &row = kindtable[size_t(kind)];
  const bool intl = rinkinternational != 0;
  ctx.posmode = row.posmode;
  ctx.limitmode = row.limitmode;
  ctx.aimmode = row.aimmode;
  ctx.anglemode = row.anglemode;
  ctx.zoommode = row.zoommode;
  // Only the modes that read an offset in this table replace it; for other rows the previous
  // offset stays.
  if (row.posmode == pm_offset || row.posmode == pm_farend || row.posmode == pm_depthscaled ||
      row.posmode == pm_handheld)
    ctx.offset = row.offset;
  if (row.distance >= 0.0f) ctx.distance = row.distance;
  if (row.limitmode == lm_box) {
    ctx.boxmin = row.boxmin;
    ctx.boxmax = row.boxmax;
  }
  ctx.pitchcentre = row.pitchcentre;
  ctx.pitchrange = row.pitchrange;
  ctx.yawcentre = row.yawcentre;
  ctx.yawrange = row.yawrange;
  if (row.basefov >= 0.0f) ctx.basefov = row.basefov;
  switch (kind) {
    case 0:
      // Starting from the channel values keeps the camera where it is when kind 0 is chosen.
      ctx.desired = vector3{ctx.chan.value[ch_x], ctx.chan.value[ch_y], ctx.chan.value[ch_z]};
      ctx.basefov = ctx.desiredfov = ctx.chan.value[ch_fov];
      break;
    case 2:
      if (intl) ctx.basefov *= 1.2f;
      break;
    case 3:
    case 4:
      if (intl) ctx.basefov *= 1.3f;
      break;
    case 7:
      if (intl) {
        ctx.boxmin.x = -1610.0f;
        ctx.boxmax.x = 1610.0f;
      }
      break;
    case 8:
      if (intl) {
        ctx.boxmin.x = ctx.boxmax.x = 4200.0f;
        ctx.basefov *= 1.17f;
      }
      break;
    case 9:
      if (intl) {
        ctx.boxmin.x = ctx.boxmax.x = 3860.0f;
        ctx.pitchrange *= 1.5f;
      }
      break;
    case 11:
    case 12: {
      // Leaves 840 units either side of the middle on the narrower rink and 1200 on the
      // international one.
      const float bx = rinkhalfwidth() - 1200.0f;
      ctx.boxmin = vector3{-bx, 0.0f, -9999.0f};
      ctx.boxmax = vector3{bx, 9999.0f, 9999.0f};
      // Replaces the general gains set above, so it has to come after them; the limit drops from
      // 100 to 3.
      camposgains(ctx.chan, 20.0f, 0.2f, 3.0f);
      // These kinds follow something, so without a target they take target 0, the puck point.
      if (ctx.targetmode == 0 || ctx.target == -1) {
        ctx.targetmode = 1;
        ctx.target = 0;
      }
      cameratargetpos(ctx.lookat, ctx.target);
      ctx.offset.x = ctx.lookat.x;
      break;
    }
    case 13:
      ctx.basefov = hardware() ? 0.8345f : 0.786f;
      // Makes the next update set the angles at once instead of swinging them round to the face.
      camjumpall = 1;
      break;
    // Position and zoom jump with the target, while updatecamera still lets the angles follow
    // because the aim mode is 9.
    case 14: ctx.updatemode = uint8_t(um_jump); break;
    default: break;
  }
  if (kind >= 21 && kind <= 26) {
    if (intl) ctx.yawrange *= 1.075f;
    ctx.framesize = 600.0f;
    // zm_frame measures its field of view from the distance to the look-at point, so a target is
    // needed.
    if (ctx.targetmode == 0 || ctx.target == -1) {
      ctx.targetmode = 1;
      ctx.target = 0;
    }
  }
  if (kind >= 21) {
    ctx.limitmode = lm_fixed;
    // Both fields are written because lm_fixed copies the eye back into the desired position at
    // each update.
    ctx.desired = ctx.eye = camkindpos[size_t(kind - 21)];
  }
}

// Looks a target number up as a point. Numbers outside the listed ranges leave out as it was, so
// callers that may pass one fill it beforehand.
void cameratargetpos(vector3 &out, int32_t target) {
  if (target == -1) out = vector3{0.0f, 0.0f, 0.0f};
  else if (target == 0) out = campuckpoint;
  else if (target == 1 || target == 2) out = netpos(target - 1);
  else if (target == 3) out = scriptpoint;
  else if (target == 4) out = scriptpoint2;
  else if (target == 5) {
    // Target 5 stands for chosentarget; the test prevents endless recursion when that is itself 5,
    // and out is then left alone.
    if (chosentarget != 5) cameratargetpos(out, chosentarget);
  } else if (target == 6) out = blimppos();
  else if (target == 7) out = zambonirunning() != 0 ? zambonipos() : vector3{0.0f, 0.0f, 0.0f};
  else if (target >= 8 && target <= 23) out = camfixedpoints[size_t(target - 8)];
  else if (target >= 24 && target <= 65) out = figureaimpoint(target - 24, cameractxs[0].eye);
}

cameraview getcameraview(int32_t n) {
  const cameractx &c = context(n);
  return cameraview{c.eye.x, c.eye.y, c.eye.z, c.viewpitch, c.viewyaw, c.viewroll, c.viewfov};
}

// Gives the address of the context's own look-at point, so a write through it moves the aim;
// target modes 1 and 2 overwrite it at each update.
vector3 *cameraposptr(int32_t n) { return &context(n).lookat; }

void camerachannelsel(int32_t n) {
  scenehooknote("camerachannelsel " + std::to_string(n));
  currentchannels = &context(n).chan;
}

void camsetfixedpoint(int32_t point, const vector3 &p) {
  if (point >= 8 && point <= 23) camfixedpoints[size_t(point - 8)] = p;
}

// Turns the preset half a turn about the vertical axis, so the same view is seen from the other
// end. A second call brings it back, with the yaw centre equal up to a whole turn.
void cammirror(cameractx &ctx) {
  ctx.offset.x = -ctx.offset.x;
  ctx.offset.z = -ctx.offset.z;
  ctx.yawcentre = ctx.yawcentre > campi ? ctx.yawcentre - campi : ctx.yawcentre + campi;
  // Only the sign changes; the limit functions take the absolute value.
  ctx.yawrange = -ctx.yawrange;
  const vector3 lo = ctx.boxmin, hi = ctx.boxmax;
  // Negating swaps the ends, so the minimum has to come from the old maximum: z from -5456 to 975
  // becomes -975 to 5456.
  ctx.boxmin.x = -hi.x;
  ctx.boxmax.x = -lo.x;
  ctx.boxmin.z = -hi.z;
  ctx.boxmax.z = -lo.z;
}

void camflipend(int32_t n) {
  cameractx &ctx = context(n);
  ctx.flipped ^= 1;
  cammirror(ctx);
}

void camsetkindpos(int32_t kind, const vector3 &p) {
  if (kind >= 21 && kind <= 30) camkindpos[size_t(kind - 21)] = p;
}

void camsetpuckpoint() { campuckpoint = vector3{puckreference[0], puckreference[1], puckreference[2]}; }

int32_t cameratarget(int32_t n) { return context(n).target; }

void camerarestart() {
  for (cameractx &ctx : cameractxs) {
    ctx = cameractx{};
    camchaninit(ctx.chan);
  }
  currentcamera = &cameractxs[0];
  currentcamindex = -1;
  currentchannels = &cameractxs[0].chan;
  currentcamkind = lastviewkind = chosentarget = lastcamtarget = 0;
  campuckpoint = scriptpoint = scriptpoint2 = vector3{};
  camfixedpoints = fixedpointsatload;
  camkindpos = kindposatload;
  // Unlike initcameras, this leaves no jump pending and camerasrunning at 0.
  camjumpflags = {0, 0};
  camerasrunning = 0;
  camfrozen = camjumpall = camjumpposition = camjumpangles = camzoomlead = camsoftlimits = viewendflip = 0;
  for (camfigure &f : camfigures) f = camfigure{};
  for (int32_t n = 0; n < 2; n++) setnetpos(n, vector3{});
  for (std::atomic<float> &z : cameranetz) z.store(0.0f);
  currentfov = 1.0f;
}

// ---- what the cameras read of modules drawn elsewhere -------------------------

std::array<camfigure, 42> camfigures{};

vector3 figureaimpoint(int32_t figure, const vector3 &eye) {
  // A figure returned by figureat gives its own point; otherwise the stored camfigures record is
  // used, and an index outside 0..41 gives the zero point.
  if (const ::figure *f = figureat(figure)) {
    // Both distances grow with the projection scale: at a scale of 500 the unit is 1 and they are
    // 75 and 600.
    const float unit = viewprojection.scale * 0.002f;
    return figurecamerapoint(*f, eye, unit * 75.0f, unit * 600.0f);
  }
  return figure >= 0 && figure < 42 ? camfigures[size_t(figure)].aim : vector3{};
}

vector3 figureposition(int32_t figure) {
  if (const ::figure *f = figureat(figure)) return f->position;
  return figure >= 0 && figure < 42 ? camfigures[size_t(figure)].position : vector3{};
}

int32_t figurefacing(int32_t figure) {
  if (const ::figure *f = figureat(figure)) return f->facing;
  return figure >= 0 && figure < 42 ? camfigures[size_t(figure)].facing : 0;
}

// ---- the camera update ------------------------------------------------------------

namespace {

// The view cameraframe is working on, kept so that updatecamera can pass it to setviewfov.
int32_t frameview = 0;

float wrapangle(float a) {
  while (a > campi) a -= 2.0f * campi;
  while (a < -campi) a += 2.0f * campi;
  return a;
}

float hlen(float x, float z) { return std::sqrt(x * x + z * z); }

vector3 channeleye(const cameractx &ctx) {
  return vector3{ctx.chan.value[ch_x], ctx.chan.value[ch_y], ctx.chan.value[ch_z]};
}

// v scaled to a length; a zero vector stays zero.
vector3 scaledto(const vector3 &v, float length) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Avoids dividing by zero when the two points coincide.
  if (l == 0.0f) return vector3{};
  const float k = length / l;
  return vector3{v.x * k, v.y * k, v.z * k};
}

vector3 plus(const vector3 &a, const vector3 &b, float k) {
  return vector3{a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The target a figure rule applies to: target 5 stands for chosentarget.
int32_t resolvedtarget(int32_t target) { return target == 5 ? chosentarget : target; }

// Holds a point inside a rectangle with rounded corners. One quadrant is worked out on absolute
// values and the signs are put back. With half-width 2040 and the clampinrink numbers the arc
// centre is (880, 3640), so (2000, 4600), about 1475 away, is drawn in to about (1761, 4395).
void corneroutline(vector3 &p, float radius, float cx, float cz, float xmargin, float zlimit) {
  const float w = rinkhalfwidth();
  const float centrex = w - cx, ax = std::fabs(p.x), az = std::fabs(p.z);
  if (ax > centrex && az > cz) {
    const float dx = ax - centrex, dz = az - cz, d = hlen(dx, dz);
    if (d > radius) {
      const float nx = centrex + radius * dx / d, nz = cz + radius * dz / d;
      p.x = p.x < 0.0f ? -nx : nx;
      p.z = p.z < 0.0f ? -nz : nz;
    }
  }
  // The straight sides are applied last, so they also cut off any part of the arc that reaches
  // past them.
  p.x = clampf(p.x, -(w - xmargin), w - xmargin);
  p.z = clampf(p.z, -zlimit, zlimit);
}

// The floor of limit mode 3 at a point: over the boards and the first rows.
float boardsfloor(float x, float z) {
  // The boundary is a rounded rectangle with corner radius 700; e is how far the point lies
  // outside it.
  const float b = rinkhalfwidth() - 600.0f, ax = std::fabs(x), az = std::fabs(z);
  bool beyond = false;
  float e = 0.0f;
  if (ax < b - 700.0f) {
    if (az >= 4200.0f) {
      beyond = true;
      e = az - 4200.0f;
    }
  } else if (az >= 3500.0f) {
    const float d = hlen(ax - (b - 700.0f), az - 3500.0f) - 700.0f;
    if (d > 0.0f) {
      beyond = true;
      e = d;
    }
  } else if (ax >= b) {
    beyond = true;
    e = ax - b;
  }
  if (!beyond) return 200.0f;
  // Starts at 200 and climbs by 0.5 per unit, then by 3.5 between 1000 and 1400, then by 1.15: e
  // of 1000 gives 700, 1400 gives 2100 and 2000 gives 2790.
  return 200.0f + 0.5f * e + 3.0f * clampf(e - 1000.0f, 0.0f, 400.0f) + 0.65f * (e > 1400.0f ? e - 1400.0f : 0.0f);
}

void limitangle(float &target, float centre, float range) {
  // The difference is taken the short way round, so limits across the half turn work: with centre
  // pi and range 0.58, a target of -3.0 is only 0.14 off and stays.
  const float r = std::fabs(range), d = wrapangle(target - centre);
  if (d > r) target = centre + r;
  else if (d < -r) target = centre - r;
}

// Keeps the angle plus and minus the field of view within the range, not just the middle: centre
// 0, range 0.785 and 0.2 of view leave -0.585..0.585. When the view is wider than the range the
// second test decides.
void limitanglefov(float &target, float centre, float range) {
  const float r = std::fabs(range), f = currentfov;
  if (wrapangle(target + f - centre) > r) target = centre + r - f;
  if (wrapangle(target - f - centre) < -r) target = centre - r + f;
}

}  // namespace

// Not clamped, so x outside a..b gives a result outside 0..1; equal ends give 0 instead of a
// division by zero.
float caminvlerp(float x, float a, float b) { return b == a ? 0.0f : (x - a) / (b - a); }

// Shrinks small moves and leaves large ones whole: with range 120, a move of 60 becomes 30 and one
// of 12 about 0.34, while 120 and more pass unchanged. The range test comes before the division,
// so range 0 has no effect.
void camsoftlimit(float &desired, float current, float range) {
  const float d = desired - current;
  if (std::fabs(d) <= range && range > 0.0f) desired = current + easecurve(std::fabs(d) / range) * d;
}

void clampinrink(vector3 &p) { corneroutline(p, 1160.0f, 1160.0f, 3640.0f, 200.0f, 4600.0f); }

void clampinrinktight(vector3 &p) { corneroutline(p, 1560.0f, 1560.0f, 3240.0f, 600.0f, 4200.0f); }

void camplace(cameractx &ctx) {
  const vector3 &l = ctx.lookat, &e = ctx.eye, &off = ctx.offset;
  vector3 &d = ctx.desired;
  switch (ctx.posmode) {
    case pm_distance: {
      vector3 v{e.x - l.x, e.y - l.y, e.z - l.z};
      // Straight above the target there is no horizontal direction to keep, so a small one is
      // supplied along x.
      if (std::fabs(v.x) < 1.0f && std::fabs(v.z) < 1.0f) v.x = v.x >= 0.0f ? 1.0f : -1.0f;
      d = plus(l, scaledto(v, ctx.distance), 1.0f);
      break;
    }
    case pm_offset: d = plus(l, off, 1.0f); break;
    case pm_offsetdistance: d = plus(l, scaledto(off, ctx.distance), 1.0f); break;
    case pm_depthscaled: {
      const float z = l.z;
      float s = 1.0f;
      // The offset grows from 1 at z 1000 to 2.2 at z -1800, and the next branch brings it back to
      // 1 at z -4000; both give 2.2 where they meet.
      if (z >= -1800.0f && z < 1000.0f) s = 1.0f + 1.2f * (1000.0f - z) / 2800.0f;
      else if (z > -4000.0f && z < -1800.0f) s = 1.0f + 1.2f * (z + 4000.0f) / 2200.0f;
      d = plus(l, off, s);
      break;
    }
    case pm_pair: {
      // A quarter turn from the line between the two targets, so the camera sees them side by
      // side.
      const float a = std::atan2(ctx.pair.x, ctx.pair.z) + campi / 2.0f;
      const float h = hlen(ctx.pair.x, ctx.pair.z);
      // Backs off as the pair spreads: 900 up to a gap of 675, then 1200 at a gap of 875.
      const float r = h > 675.0f ? 900.0f + 1.5f * (h - 675.0f) : 900.0f;
      d.x = l.x + r * std::sin(a);
      d.z = l.z + r * std::cos(a);
      d.y = h > 1200.0f ? 400.0f + 0.5f * (h - 1200.0f) : 400.0f;
      // The bearings compared the short way round, so a swing across the
      // back of the circle does not count as a large one.
      const float b1 = std::atan2(e.x - l.x, e.z - l.z), b2 = std::atan2(d.x - l.x, d.z - l.z);
      // A swing of more than 45 degrees becomes a jump. cameraframe puts the saved update mode
      // back afterwards, so the choice lasts one frame.
      ctx.updatemode = uint8_t(std::fabs(wrapangle(b1 - b2)) > campi / 4.0f ? um_jump : um_follow);
      break;
    }
    case pm_farend: {
      const bool far = (l.z > 1500.0f && viewendflip == 0) || (l.z < -1500.0f && viewendflip != 0);
      // Past 1500 the offset shrinks as the target nears the far end: at a z of 3250 it is half.
      d = plus(l, off, far ? 1.0f - (std::fabs(l.z) - 1500.0f) / 3500.0f : 1.0f);
      break;
    }
    case pm_attarget:
      d = l;
      if (d.y <= 100.0f) d.y = 100.0f;
      break;
    case pm_handheld: {
      d.x = l.x;
      // The height sways by 30 either way, with a full cycle for about 314 units of sideways
      // travel.
      d.y = off.y + 30.0f * std::sin(0.02f * e.x);
      const int32_t r = int32_t(randomnum() % 7u) - 3;
      // A random step of -3..3 from the last eye depth, held within 26 of the preset depth, so the
      // wandering cannot drift away.
      d.z = clampf(e.z + float(r), off.z - 26.0f, off.z + 26.0f);
      break;
    }
    case pm_face: {
      const int32_t target = resolvedtarget(ctx.target);
      // Only figures have a face; for any other target the desired position stays as it was.
      if (target < 24 || target > 65) break;
      // The facing is a 16-bit angle with 65536 to the turn, so 16384 is a quarter turn.
      const float h = float(figurefacing(target - 24) & 0xFFFF) * campi / 32768.0f;
      const vector3 p = figureposition(target - 24);
      const bool hw = renderabout != nullptr;
      const float r = hw ? 140.0f : 280.0f, height = hw ? 30.0f : 85.0f;
      d = vector3{p.x + r * std::sin(h), height, p.z + r * std::cos(h)};
      if (hw) clampinrink(d);
      else clampinrinktight(d);
      // Only the position jumps, and only in this update; updatecamera clears the flag after using
      // it.
      camjumpposition = 1;
      break;
    }
    default: break;
  }
}

void camconfine(cameractx &ctx) {
  vector3 &d = ctx.desired;
  const float w = rinkhalfwidth();
  switch (ctx.limitmode) {
    case lm_box:
      d.x = clampf(d.x, ctx.boxmin.x, ctx.boxmax.x);
      d.y = clampf(d.y, ctx.boxmin.y, ctx.boxmax.y);
      d.z = clampf(d.z, ctx.boxmin.z, ctx.boxmax.z);
      break;
    case lm_fixed: d = ctx.eye; break;
    // Starts from the box height and falls through, so the boards can only raise it.
    case lm_boxboards: d.y = ctx.boxmin.y; [[fallthrough]];
    case lm_boards: {
      const float floor = boardsfloor(d.x, d.z);
      if (d.y < floor) d.y = floor;
      break;
    }
    case lm_outside:
      if (std::fabs(d.x) > w) d.y += std::fabs(d.x) - w;
      else if (std::fabs(d.z) > 4800.0f) d.y += std::fabs(d.z) - 4800.0f;
      break;
    default: break;
  }
  // These outer limits hold for every mode, even lm_fixed: with half-width 2040, a fixed eye at x
  // 4569 gives a desired x of 4370.
  if (d.y > 5530.0f) d.y = 5530.0f;
  d.x = clampf(d.x, -(w + 2330.0f), w + 2330.0f);
  d.z = clampf(d.z, -7100.0f, 7100.0f);
}

void camzoom(cameractx &ctx) {
  if (ctx.zoommode == zm_base) {
    ctx.desiredfov = ctx.basefov;
  } else if (ctx.zoommode == zm_frame) {
    const vector3 v{ctx.eye.x - ctx.lookat.x, ctx.eye.y - ctx.lookat.y, ctx.eye.z - ctx.lookat.z};
    // The angle that covers framesize at the present distance: 600 at 2000 gives about 0.29.
    // zm_free gets no branch, so its desired value stays as last set.
    const float fov = std::atan2(ctx.framesize, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    ctx.basefov = ctx.desiredfov = fov;
  }
}

void camaim(cameractx &ctx) {
  if (ctx.aimmode == 0) return;
  if (ctx.posmode == pm_attarget) ctx.aimmode = 9;
  const vector3 &l = ctx.lookat;
  switch (ctx.aimmode) {
    case 1:
    case 3:
    case 4:
    case 8: {
      // Reads the position channels, already stepped in this update, because ctx.eye is not
      // refreshed until camcommit.
      const vector3 e = channeleye(ctx);
      const vector3 d{l.x - e.x, l.y - e.y, l.z - e.z};
      // Yaw 0 looks along +z and a target along +x gives -pi/2; pitch is positive upwards.
      ctx.yawtarget = -std::atan2(d.x, d.z);
      ctx.pitchtarget = std::atan2(d.y, hlen(d.x, d.z));
      if (ctx.aimoffx != 0.0f || ctx.aimoffy != 0.0f) {
        // The aim offsets are in screen units, so the projection has to be set to this camera's
        // field of view before its scales turn them into angles.
        setviewangle(ctx.chan.value[ch_fov], scenewidth, sceneheight);
        ctx.yawtarget += std::atan2(ctx.aimoffx, viewprojection.scale);
        ctx.pitchtarget += std::atan2(ctx.aimoffy, viewprojection.scaley);
      }
      break;
    }
    case 9: {
      ctx.pitchtarget = 0.0f;
      const int32_t t = ctx.target;
      if (t >= 24 && t <= 65) {
        ctx.yawtarget = -float(figurefacing(t - 24) & 0xFFFF) * campi / 32768.0f;
        ctx.pitchtarget = -campi / 32.0f;
      } else if (t == 0 || t == 3 || t == 4) {
        const vector3 n = netpos(l.z > 0.0f ? 0 : 1);
        const vector3 p = t == 0 ? campuckpoint : l;
        // Looks from the point towards the net in the same half, using the yaw sense of the other
        // modes.
        ctx.yawtarget = std::atan2(p.x - n.x, n.z - p.z);
      } else if (t == 1 || t == 2 || t == 5 || t == 7 || (t >= 9 && t <= 21)) {
        ctx.yawtarget = l.z > 0.0f ? campi : 0.0f;
      } else if (t == 8 || t == 22 || t == 23) {
        // These are the fixed points high above the rink, from which the camera looks straight
        // down.
        ctx.pitchtarget = -campi / 2.0f;
        ctx.yawtarget = 0.0f;
      }
      break;
    }
    default: break;
  }
}

void camanglelimits(cameractx &ctx) {
  switch (ctx.anglemode) {
    case al_pitch: limitangle(ctx.pitchtarget, ctx.pitchcentre, ctx.pitchrange); break;
    case al_yaw: limitangle(ctx.yawtarget, ctx.yawcentre, ctx.yawrange); break;
    case al_both:
      limitangle(ctx.pitchtarget, ctx.pitchcentre, ctx.pitchrange);
      limitangle(ctx.yawtarget, ctx.yawcentre, ctx.yawrange);
      break;
    case al_bothfov:
      limitanglefov(ctx.pitchtarget, ctx.pitchcentre, ctx.pitchrange);
      limitanglefov(ctx.yawtarget, ctx.yawcentre, ctx.yawrange);
      break;
    default: break;
  }
}

void camcommit(cameractx &ctx) {
  const camchannels &c = ctx.chan;
  ctx.eye = channeleye(ctx);
  ctx.viewpitch = c.value[ch_pitch];
  ctx.viewyaw = c.value[ch_yaw];
  ctx.viewroll = c.value[ch_roll];
  ctx.viewfov = c.value[ch_fov];
  if (camzoomlead != 0 && ctx.viewfov < campi / 6.0f) {
    // The factor runs from 1 at the narrowest view to 0 at pi/6, so the lead fades out without a
    // step. Near 0.268 k is 0.25, and the yaw shown covers about a quarter of the way still to go.
    // The channels themselves are not changed.
    const float u = 1.0f - (ctx.viewfov - 0.013025f) * 1.958581f, k = u * u;
    ctx.viewyaw = c.value[ch_yaw] + 0.99f * k * (c.target[ch_yaw] - c.value[ch_yaw]);
    ctx.viewpitch = c.value[ch_pitch] + 0.95f * k * (c.target[ch_pitch] - c.value[ch_pitch]);
  }
}

void updatecamera(cameractx &ctx, int32_t ticks) {
  if (ticks < 1) ticks = 1;  // as the channels count them
  // Refreshed before any lookup, because target 0 reads campuckpoint.
  camsetpuckpoint();
  vector3 net{};
  cameratargetpos(net, 1);
  cameranetz[0].store(net.z);
  cameratargetpos(net, 2);
  cameranetz[1].store(net.z);

  if (ctx.targetmode == 1) {
    ctx.blend = 0;
    cameratargetpos(ctx.lookat, ctx.target);
  } else if (ctx.targetmode == 2) {
    // Both points begin at the old look-at point, since a lookup may leave its output untouched.
    vector3 p1 = ctx.lookat, p2 = ctx.lookat;
    cameratargetpos(p1, ctx.target);
    cameratargetpos(p2, ctx.target2);
    if (ctx.blend == 1) {
      ctx.blendelapsed += ticks;
      // A duration of 0 or less gives 2, which ends the blend at once on the new target.
      float t = ctx.blendduration > 0 ? float(ctx.blendelapsed) / float(ctx.blendduration) : 2.0f;
      if (t > 1.0f) {
        ctx.blend = 0;
        ctx.targetmode = 1;
        t = 1.0f;
      }
      // s is the weight of the new target: after 15 of 60 ticks t is 0.25 and s about 0.156.
      const float s = easecurve(t);
      ctx.lookat = vector3{s * p1.x + (1.0f - s) * p2.x, s * p1.y + (1.0f - s) * p2.y, s * p1.z + (1.0f - s) * p2.z};
    } else {
      // With no blend running, target mode 2 looks at the midpoint of the two targets.
      ctx.lookat = vector3{(p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f, (p1.z + p2.z) / 2.0f};
    }
    ctx.pair = vector3{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  }

  camplace(ctx);
  camchannels &c = ctx.chan;
  if (camsoftlimits != 0 && ctx.updatemode != um_jump && camjumpposition == 0) {
    camsoftlimit(ctx.desired.x, c.value[ch_x], 120.0f);
    camsoftlimit(ctx.desired.y, c.value[ch_y], 120.0f);
    camsoftlimit(ctx.desired.z, c.value[ch_z], 120.0f);
  }
  // Runs after the soft limits, so the confining rules have the last word on the position.
  camconfine(ctx);
  if (c.kind[ch_x] == mk_ease) {
    // While an ease runs, the channels are given their own values instead of the preset's
    // position, and desired and eye are kept level with them so that nothing pulls back to an
    // older point.
    const float here[3] = {c.value[ch_x], c.value[ch_y], c.value[ch_z]};
    camposset(c, ticks, here, um_follow);
    ctx.desired = ctx.eye = channeleye(ctx);
  } else {
    const float goal[3] = {ctx.desired.x, ctx.desired.y, ctx.desired.z};
    camposset(c, ticks, goal, camjumpposition != 0 ? int32_t(um_jump) : int32_t(ctx.updatemode));
  }

  if (ctx.sizestart > 0.0f) {
    ctx.blendelapsed += ticks;
    float t = ctx.blendduration > 0 ? float(ctx.blendelapsed) / float(ctx.blendduration) : 2.0f;
    if (t > 1.0f) {
      t = 1.0f;
      ctx.sizestart = 0.0f;
      // The exact end size is stored once the time is up, and the cleared sizestart stops the
      // blend. This comes before camzoom, which reads framesize.
      ctx.framesize = ctx.sizeend;
    } else {
      ctx.framesize = ctx.sizestart + (ctx.sizeend - ctx.sizestart) * easecurve(t);
    }
  }
  camzoom(ctx);
  if (c.kind[ch_fov] == mk_ease) camzoomset(c, ticks, c.value[ch_fov], um_follow);
  else camzoomset(c, ticks, ctx.desiredfov, ctx.zoommode == zm_frame ? int32_t(um_jump) : int32_t(ctx.updatemode));
  setviewfov(frameview, currentfov);

  // Figure points depend on the projection scale, so for a jump the look-at point is fetched again
  // after the zoom step.
  if (camjumpall != 0 && ctx.targetmode == 1 && (ctx.target >= 24 || ctx.target == 5))
    cameratargetpos(ctx.lookat, ctx.target);
  camaim(ctx);
  if (camsoftlimits != 0 && ctx.updatemode != um_jump && camjumpangles == 0) {
    camsoftlimit(ctx.yawtarget, c.value[ch_yaw], currentfov * 4.0f / 3.0f);
    camsoftlimit(ctx.pitchtarget, c.value[ch_pitch], currentfov * 4.0f / 3.0f);
  }
  // Applied after aiming and softening, so the angles sent to the channels respect the preset's
  // range.
  camanglelimits(ctx);
  int32_t mode = ctx.updatemode;
  // A requested jump outranks everything else, and aim mode 9 follows even when the context's
  // update mode is a jump.
  if (camjumpall != 0 || camjumpangles != 0 || ctx.aimmode == 8) mode = um_jump;
  else if (ctx.aimmode == 9) mode = um_follow;
  camangleset(c, ticks, ctx.pitchtarget, ctx.yawtarget, ctx.rolltarget, mode);
  camjumpall = 0;
  camjumpposition = 0;
  camcommit(ctx);
  // Cleared last, so the flag covers this whole update and no later one.
  camjumpangles = 0;
}

void cameraframe(int32_t view, int32_t ticks) {
  scenehooknote("cameraframe " + std::to_string(view) + " " + std::to_string(ticks));
  if (view < 0 || view > 1) return;
  frameview = view;
  // A frozen camera returns before its jump flag is cleared, so a pending jump is still carried
  // out once the freeze ends.
  if (camfrozen != 0) return;
  cameractx &ctx = cameractxs[size_t(view)];
  // The jump flag and pm_pair both change updatemode for one frame, so the lasting mode is saved
  // here and put back at the end.
  const uint8_t saved = ctx.updatemode;
  if (camjumpflags[size_t(view)] != 0) ctx.updatemode = um_jump;
  updatecamera(ctx, ticks);
  camjumpflags[size_t(view)] = 0;
  ctx.updatemode = saved;
}
