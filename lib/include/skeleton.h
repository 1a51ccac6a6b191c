// Skeletons (".4db"): named joints and bones.  A pose (three angles for each
// rotating bone) turns the rest joints into posed joints and a matrix a bone;
// skinning moves the model's runs of points attached to each bone, and a
// mirrored copy of a figure is skinned across a plane.  The file's block keeps
// its offsets: the skeleton record holds the checked bones decoded, the
// matrices and posed joints live in a block of their own, and nothing is
// written into the file's run-time words.
#pragma once

#include <cstdint>

#include "vecmath.h"

struct orimodel;
struct oriinstance;

constexpr int32_t skelheadersize = 64;
constexpr int32_t skelbonesize = 52;
constexpr int32_t skelrecordsize = 20;

struct skelbone {
  int32_t origin;        // joint index of the bone's origin
  int32_t first;         // first joint of its run
  int32_t runcount;      // joints in the run
  int32_t parent;        // bone index, -1 none
  int32_t type;          // 1-6
  int32_t aim[6];        // joint indices a0-a5 (types 3-6)
};

// A partial-pose mask of the animation: the anchor group and a bit a group.
struct skelmask {
  int32_t anchor;
  uint32_t bits;
};

struct skeleton {
  uint8_t *block;
  int32_t size;
  int32_t joints, leading, bonecount, records;
  const char *jointnames;   // 8 characters each
  vector3 *jointpoints;     // rest joints; the runs of rotating bones relative to their origin
  const char *bonenames;
  skelbone *bones;          // decoded, B of them
  const matrix3 *rest;      // B rest matrices, or null without bones
  const uint8_t *recordarray;
  // The matrices and the posed joints ("SKELMTRX"), null without bones; the
  // matrices may be pointed at a figure's own storage before posing.
  matrix3 *matrices;
  vector3 *posed;
  matrix3 *ownmatrices;
  // The animation's view: position groups (the leading joints), rotation
  // groups (the rotating bones), the masks and the mirror table (a group each).
  int32_t positiongroups, rotationgroups;
  skelmask *masks;
  uint8_t *mirror;
  uint32_t memclass;
};

// Loads "<name with its extension replaced>.4db"; null for a missing file, and
// after the load report for a damaged one.
skeleton *skelload(const char *name, uint32_t memclass);
// Checks the block and builds the skeleton record (taking the block); the
// fault, or null when sound.
const char *skelfixup(skeleton **out, uint8_t *block, int32_t size, uint32_t memclass);
void skelfree(skeleton *s);

int32_t skellocatejoint(const skeleton *s, const char *name);  // exact
int32_t skellocatebone(const skeleton *s, const char *name);   // case folded
const uint8_t *skellocaterecord(const skeleton *s, const char *name);

void skelbind(orimodel *model, const skeleton *s, vector3 *points, int32_t rigid);
void skelbindmodel(orimodel *model, const skeleton *s);
void skelbindmodelrigid(orimodel *model, const skeleton *s);
void skelbindmirrored(orimodel *model, const skeleton *s, vector3 *points);

// pose: three angles (1/1024 turn) for each bone of type 1 or 2, in order.
void skelpose(skeleton *s, const matrix3 *orientation, const vector3 *position, const vector3 *relative,
              const vector3 *rest, const float *pose, vector3 *posed);
void skelskin(oriinstance *instance, const skeleton *s, const vector3 *posed, int32_t all);

struct shadowplane {
  vector3 point, normal;
  matrix3 mirror;
};
extern shadowplane skelshadowplane;
void setshadowplane(const vector3 *point, const vector3 *normal);
void skelshadow(oriinstance *instance, const skeleton *s, const vector3 *posed);
