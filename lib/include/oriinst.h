// Model instances: one drawable copy of a model with its own placement, point
// buffers, material slots (colour, pixel value, texture, face routines) and,
// by the creation options, face primitives, a primitive list or partition
// nodes; colours, textures and morphs of an instance.
#pragma once

#include <cstdint>

#include "orimodel.h"

union primword;
struct oriinstance;
struct oriprimlist;
struct shapefile;

// A material slot's own face routine: called with the instance and the model
// face record; 0 ends the face's chain.
using orifaceroutine = int32_t (*)(oriinstance *instance, const uint8_t *face);

enum : uint32_t { ms_flag = 0x08 };  // slot flag copied from the material word's flag bit

struct orimaterialslot {
  uint32_t colour;  // 0x00RRGGBB
  uint32_t value;
  uint32_t pixel;
  uint32_t flags;
  const void *texture;  // a shape, or null
  orifaceroutine faceroutine;
  orifaceroutine listroutine;
};

// A partition node: the record's flags, its plane in model space, its box and
// its three children (a part or a node by the flags; -1 none), each with a
// routine and a value for the callers.  A child's routine is called in place
// of drawing the child, with (value, instance, the child's is-part bit, its
// index, the visibility mode).
using orinoderoutine = void (*)(intptr_t value, oriinstance *instance, int32_t ispart, int32_t index, int32_t mode);
struct orinode {
  uint32_t flags;
  int32_t record;
  vector3 planepoint, planenormal;
  vector3 boxmin, boxextent;
  std::array<int32_t, 3> children;
  std::array<orinoderoutine, 3> routines;
  std::array<intptr_t, 3> values;
};

// Status word.
enum : uint32_t {
  os_position = 1u << 0,
  os_orientation = 1u << 1,
  os_untouched = 1u << 2,
  os_clip = 1u << 3,
  os_second = 1u << 4,
  os_working = 1u << 5,
  os_owncopy = 1u << 6,
  os_fixedscreen = 1u << 7,
  os_faceprims = 1u << 8,
  os_ownnormals = 1u << 9,
  os_option800 = 1u << 10,
  os_secondvertices = 1u << 11,
  os_primtextures = 1u << 12,
  os_primlist = 1u << 13,
  os_nodes = 1u << 14,
  os_faceorder = 1u << 15,
};

// Creation options.
enum : uint32_t {
  oi_working = 0x1,
  oi_second = 0x2,
  oi_noscreen = 0x4,
  oi_noorder = 0x8,
  oi_nocamera = 0x10,
  oi_sourceblock = 0x20,
  oi_reversecull = 0x80,
  oi_fixedscreen = 0x100,
  oi_faceprims = 0x200,
  oi_ownnormals = 0x400,
  oi_option800 = 0x800,
  oi_primlist = 0x1000,
  oi_owncopy = 0x2000,
  oi_secondvertices = 0x4000,
  oi_nodes = 0x8000,
};

struct oriinstance {
  orimodel *model;
  int32_t points;
  vector3 *camerapoints;
  vector3 *source;   // the point source: the model's points or a private copy
  vector3 *normals;  // the per-point normals in use: the model's or a private copy
  int32_t faceordercount;
  int32_t slotcount;
  int32_t origindepth;
  uint32_t status;
  orimaterialslot *slots;
  vector3 position;
  matrix3 orientation;
  matrix3 cameramatrix;
  vector3 *working;
  vector3 *second;
  screenpointint *screen;
  screenpointint *screenfixed;
  int32_t *faceorder;
  primword **prims;  // the face primitive block: an entry a face (null: no record), then the records
  uint8_t *end;
  orinode *nodes;
  oriprimlist *primlist;
  // Kept beside the fields above: the points the source holds (the extended
  // count when the morph deltas came along), the reserved screen-point room
  // (also when the field stays null), the "3dpoints" block and the class.
  int32_t sourcecount;
  screenpointint *screenroom;
  vector3 *sourceblock;
  uint32_t memclass;
};

oriinstance *oricreateinstance(orimodel *model, uint32_t memclass, uint32_t options);
void orideleteinstance(oriinstance *instance);
void orisetmatrix(oriinstance *instance, const matrix3 *m);
void orisetposition(oriinstance *instance, const vector3 *p);
void orimakefaceorder(oriinstance *instance, int32_t part);

// Look-ups on the instance's model.
int32_t orilocatetag2(const oriinstance *instance, const char *name);
int32_t oriinstlocatematerial(const oriinstance *instance, const char *name);
int32_t oriinstlocatepart(const oriinstance *instance, const char *name);
int32_t oriinstlocatetag(const oriinstance *instance, const char *name);
int32_t oriinstlocatemorph(const oriinstance *instance, const char *name);
const int32_t *oriinstgetpartfaces(const oriinstance *instance, int32_t part, int32_t *count, const int32_t **list);

// Colours: high-colour pixel values (flag non-zero) or palette indices, and
// the depth that high colour is made for (16: 5:6:5, else 1:5:5:5).
extern int32_t oricolourtarget;
extern int32_t oricolourdepth;
void orisetcolourtarget(int32_t flag);
uint32_t oricolourtopixel(uint32_t colour);

void oriresetmaterials(oriinstance *instance);
void orisetmaterialcolour(oriinstance *instance, int32_t i, uint32_t colour);
void orisetmaterialindex(oriinstance *instance, int32_t i, int32_t index);
void orisetmaterialtexture(oriinstance *instance, int32_t i, const void *shape);
int32_t orisetdefaultmaterialtextures(oriinstance *instance, const void *shapes);
void orisetvertexuv(oriinstance *instance, int32_t i, int32_t point, const float *uv);
void orisetmaterialfaceroutine(oriinstance *instance, int32_t i, orifaceroutine routine);
void orisetmaterialroutine(oriinstance *instance, int32_t i, orifaceroutine routine);

void oriresetpoints(oriinstance *instance);
void oriapplymorph(orimodel *model, int32_t m);
void orimorphinstanceadd(oriinstance *instance, int32_t m, float weight);
void orimorphinstance(oriinstance *instance, int32_t m, float weight);
void oriscaleinstance(oriinstance *instance, float factor);
