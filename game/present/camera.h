// The two camera contexts (0 the main camera of every viewport, 1 the inset
// camera), the camera kinds 0..30 that preset them, the camera targets, and
// the per-frame camera update.
#pragma once

#include <array>
#include <cstdint>

#include "present/camchan.h"
#include "present/nets.h"
#include "vecmath.h"

// Position modes: how the desired eye position is derived.
enum : uint8_t {
  pm_none = 0, pm_distance = 1, pm_offset = 2, pm_offsetdistance = 3, pm_depthscaled = 13, pm_pair = 14,
  pm_farend = 15, pm_attarget = 16, pm_handheld = 17, pm_face = 18
};
// Limit modes: how the desired position is confined.
enum : uint8_t { lm_none = 0, lm_box = 1, lm_fixed = 2, lm_boards = 3, lm_boxboards = 4, lm_outside = 6 };
// Angle-limit modes.
enum : uint8_t { al_none = 0, al_pitch = 1, al_yaw = 2, al_both = 3, al_bothfov = 4 };
// Zoom modes.
enum : uint8_t { zm_base = 0, zm_free = 2, zm_frame = 4 };

struct cameractx {
  uint8_t kind, blend, posmode, limitmode, aimmode, anglemode, updatemode, zoommode, targetmode, flipped;
  int32_t target, target2;
  vector3 lookat, pair, eye, desired, offset;
  float distance;
  float aimoffx, aimoffy;
  int32_t blendduration, blendelapsed;
  vector3 boxmin, boxmax;
  float viewpitch, viewyaw, viewroll;
  float pitchtarget, yawtarget, rolltarget;
  float pitchcentre, pitchrange, yawcentre, yawrange;
  float viewfov, basefov, desiredfov, framesize, sizestart, sizeend;
  camchannels chan;
};

constexpr int32_t camkindcount = 31;

extern std::array<cameractx, 2> cameractxs;
// The main camera the steering operations act on (context 0).
extern cameractx *currentcamera;
// The context selected last (-1 before the first selection).
extern int32_t currentcamindex;
// The channel set of the view updated last.
extern camchannels *currentchannels;
extern int32_t currentcamkind, lastviewkind, chosentarget, lastcamtarget;
extern vector3 campuckpoint, scriptpoint, scriptpoint2;
// Fixed rink points of targets 8..23 and the fixed eyes of kinds 21..30.
extern std::array<vector3, 16> camfixedpoints;
extern std::array<vector3, 10> camkindpos;
extern std::array<uint8_t, 2> camjumpflags;
// 1 from the cameras' set-up at a match scene's load.
extern uint8_t camerasrunning;
extern uint8_t camfrozen, camjumpall, camjumpposition, camjumpangles, camzoomlead, camsoftlimits, viewendflip;

// The board line's x: 2040, 2400 on the international rink.
float rinkhalfwidth();

void initcameras();
void setcamerakind(cameractx &ctx, int32_t kind);
// Writes the target's point; targets without one leave out unchanged.
void cameratargetpos(vector3 &out, int32_t target);
struct cameraview {
  float x, y, z, pitch, yaw, roll, fov;
};
// The drawn view of a context (views above 1 show the main camera).
cameraview getcameraview(int32_t n);
vector3 *cameraposptr(int32_t n);
void camerachannelsel(int32_t n);
void camsetfixedpoint(int32_t point, const vector3 &p);
void cammirror(cameractx &ctx);
void camflipend(int32_t n);
void camsetkindpos(int32_t kind, const vector3 &p);
void camsetpuckpoint();
int32_t cameratarget(int32_t n);

// The per-frame update.
void cameraframe(int32_t view, int32_t ticks);
void updatecamera(cameractx &ctx, int32_t ticks);
void camsoftlimit(float &desired, float current, float range);
void clampinrink(vector3 &p);
void clampinrinktight(vector3 &p);
float caminvlerp(float x, float a, float b);
// The pieces of the update, for the tests.
void camplace(cameractx &ctx);
void camconfine(cameractx &ctx);
void camzoom(cameractx &ctx);
void camaim(cameractx &ctx);
void camanglelimits(cameractx &ctx);
void camcommit(cameractx &ctx);
// Resets every camera state to a fresh program's.
void camerarestart();

// What the cameras read of modules drawn elsewhere: the nets' positions
// (present/nets.h), the blimp, the Zamboni and the figures.
vector3 blimppos();
int32_t zambonirunning();
vector3 zambonipos();
// A figure's aim point as seen from an eye, its position and its facing
// (16-bit angle).  Until the figures are drawn, these answer camfigures.
struct camfigure {
  vector3 position, aim;
  int32_t facing;
};
extern std::array<camfigure, 42> camfigures;
vector3 figureaimpoint(int32_t figure, const vector3 &eye);
vector3 figureposition(int32_t figure);
int32_t figurefacing(int32_t figure);
