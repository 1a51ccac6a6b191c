// The scene object list: every moving or depth-sorted thing of the match
// picture, kept in one fixed table of 100 entries and filed in 13 draw zones.
// The scene draw sorts each drawn zone far to near in a per-view pool.
#pragma once

#include <array>
#include <cstdint>

using scenedepthproc = int32_t (*)(void *user);
using scenedrawproc = void (*)(void *user);

enum : int32_t { so_free = 0, so_net = 1, so_figure = 2, so_puck = 3, so_other = 4 };

constexpr int32_t sceneobjcount = 100;
constexpr int32_t scenezonecount = 13;
// The height from which a point is overhead (zone 12), whatever its x and z.
constexpr float sceneoverheady = 384.0f;

struct sceneobj {
  std::array<char, 8> name;  // bounded copy, zero-padded, not always terminated
  int32_t handle;            // serial * 256 + slot
  int32_t zone;
  int32_t kind;
  const float *position;     // x, y, z, owned by the object
  scenedepthproc depth;
  scenedrawproc draw;
  void *user;
  sceneobj *next;
};

struct scenezonelist {
  sceneobj *head;
  int32_t run;       // first pool slot of the last sort in this view
  int32_t runcount;  // objects kept by that sort
  float xmin, xmax, zmin, zmax;
};

extern std::array<sceneobj, sceneobjcount> sceneobjs;
extern std::array<scenezonelist, scenezonecount> scenezones;
// The per-view sort pool and its running total (reset for each viewport).
extern std::array<sceneobj *, sceneobjcount> scenepoolobjs;
extern std::array<int32_t, sceneobjcount> scenepoolkeys;
extern int32_t scenepooltotal;
// The handle serial of the whole run: 1 at start, one more with every add.
extern int32_t sceneserial;

int32_t sceneadd(const char *name, const float *position, scenedepthproc depth, scenedrawproc draw, int32_t kind,
                 int32_t zone, void *user);
void sceneremove(int32_t handle);
int32_t scenerezone(int32_t handle);
int32_t scenezone(const float *position);
void sceneremovefigures();
void setzonecentre(int32_t zone, float xmin, float xmax, float zmin, float zmax);
int32_t scenezonesort(scenezonelist &zone);
void scenezonedraw(const scenezonelist &zone);
void drawzone(int32_t zone);
// Frees every entry and empties the zone lists; the serial and the boxes stay.
void scenereset();
// Puts the whole list back as the program starts (serial 1, empty boxes).
void scenelistrestart();
