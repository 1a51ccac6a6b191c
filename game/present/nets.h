// The two goal nets: model instances at two levels of detail placed at the
// ice's goal tags; on the software paths each net is a back and a front half
// so that figures and the puck sort between them.
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

struct orimodel;
struct oriinstance;
union primword;

// One level of detail: the model, the point indexes of its post tags and the
// parts the draws use (-1 where the model has none, allowed for "CNTRPOST").
struct netlevel {
  orimodel *model;
  int32_t ltag, rtag;  // the points of the tags "LPOST" and "RPOST"
  int32_t lpost, rpost, xpost, cntrpost, mesh, top, shadow, reflect, norefl;
};

struct netstate {
  std::array<netlevel, 2> levels;                       // 0 "lonet", 1 "hinet"
  std::array<std::array<oriinstance *, 2>, 2> instances;  // [net][level]
  std::array<oriinstance *, 2> current;                 // the instance of this view
  std::array<int32_t, 2> currentlevel;
  std::array<vector3, 2> position;
  // "net" (3D path) or "netfrnt", then "netback" (software).
  std::array<std::array<int32_t, 2>, 2> handles;
  std::array<int32_t, 2> swapped;  // "LPOST" right of "RPOST" in camera space
  std::array<int32_t, 2> leftfar;  // "LPOST" farther than "RPOST"
  int32_t inscene;
  int32_t reflectalpha;
  int32_t nearswitch;  // the face routines clip at the near plane
  int32_t topswitch;   // the mesh routine draws both sides
  // The position record of the scene objects (never updated: the nets are
  // never re-zoned).
  std::array<std::array<float, 3>, 2> sceneposition;
};
extern netstate nets;

// What the nets take of the arena: its boards texture group and board shape
// file (the arena load fills these before it calls loadnets).
struct netboardsource {
  int32_t group;
  const void *shapes;
};
extern netboardsource netboards;

void loadnets();
// The nets from their two loaded models ("lonet", "hinet"), which they keep
// until freenets: bound, instanced, placed on the ice's goal tags, given
// their face routines and put into the scene.  loadnets loads and binds.
void bindnets(orimodel *low, orimodel *high);
void freenets();
void resetnetmaterials();
void netsadd();
void netsremove();
// A net's world position (the cameras and the director read it back) and its
// heading (16-bit angle); nets other than 0 and 1 are ignored.
void setnetpos(int32_t net, const vector3 &p);
vector3 netpos(int32_t net);
void setnetangle(int32_t net, int32_t angle);
void setnetreflectalpha(int32_t alpha);
void drawnetreflections();
void drawnetshadows();

// Scene callbacks; the user data points at the net's index.  3D path: one
// object a net; software: a back and a front half.
int32_t netlod(void *user);
void drawnet3d(void *user);
int32_t netbackdepth(void *user);
int32_t netfrontdepth(void *user);
void drawnetback(void *user);
void drawnetfront(void *user);

// Face routines of the software paths: the posts opaque, the mesh with its
// key-colour texels left see-through.
void facenetpost(primword *record);
void facenetmesh(primword *record);

// The module as the program starts.
void resetnets();
