// The two vehicles that move through the arena on their own: the blimp that
// drifts above the stands between random waypoints, and the Zamboni that
// resurfaces the ice along the arena's path during intermissions, the gates
// at its end open while it is out.  Each is a scene object of its own and
// carries a positional engine sound (sound 26: the blimp instance 0, the
// Zamboni instance 1).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vecmath.h"

struct orimodel;
struct oriinstance;
struct shapefile;

// The position and velocity the sound layer reads each update.
struct vehiclesound {
  std::array<int32_t, 3> position;
  std::array<int32_t, 3> velocity;
};

struct blimpstate {
  int32_t loaded, flying, d3;
  orimodel *model;
  oriinstance *instance;
  int32_t group;
  shapefile *shapes;
  vector3 p, t, v;  // position, target, velocity (units a timer tick)
  float heading, turnrate;
  int32_t lastmove;
  int32_t handle;  // the scene object, -1 none
  int32_t depth;
  vehiclesound sound;
};
extern blimpstate blimp;

struct zambonistate {
  int32_t running;
  orimodel *model;
  oriinstance *instance;
  int32_t group;
  shapefile *shapes;
  const char *modelname;
  int32_t stuff, shadow;
  std::vector<int32_t> stufffaces;
  int32_t tr00;
  std::array<const void *, 3> tracks;  // "TR01".."TR03"
  const void *tr00shape;
  int32_t trackframe;
  orimodel *path;
  std::vector<int32_t> pathfaces;  // the faces of "zambpath"
  int32_t segment;
  vector3 a, b;  // the segment's start and end
  int32_t heading, targetheading;
  int32_t lastmove;
  int32_t handle;
  vector3 camtarget;
  vehiclesound sound;
};
extern zambonistate zamboni;

constexpr int32_t blimpsound = 26, zambonisound = 26;

void blimpinit(int32_t d3, int32_t arena);
void blimpfree();
void blimpstart();
void blimpstop();
void blimpmove(int32_t now);
// A waypoint: with a previous one, only one sharing a region bit.
vector3 blimpwaypoint(const vector3 *previous);
// The region bits of a point: 1 x <= -2064, 2 x >= 2064, 4 z <= -3800, 8 z >= 3800.
int32_t blimpregion(const vector3 &p);

void zamboniload();
void zambonifree();
void zambonistart(int32_t start);
void zambonistop();
void zamboniupdate(int32_t now);

// What the cameras read: the blimp's position, whether the Zamboni runs and
// its camera target point.
vector3 blimppos();
int32_t zambonirunning();
vector3 zambonipos();

void resetvehicles();
