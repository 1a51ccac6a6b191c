// The presentation's services to the 3D library.
#include "present/services.h"

#include "present/params.h"
#include "pending.h"
#include "presentsvc.h"

int32_t shapepage(const void *) {
  PENDING("the scene's texture pages");
  return 0;
}

float shapetexu(const void *, float) {
  PENDING("the scene's texture pages");
  return 0.0f;
}

float shapetexv(const void *, float) {
  PENDING("the scene's texture pages");
  return 0.0f;
}

void texbindpage(int32_t) { PENDING("the scene's texture pages"); }

void texgroupuse(int32_t) { PENDING("the scene's texture groups"); }

void drawtexfan3d(const void *, int32_t, const texcoord *, const screenpointint *, const vector3 *) {
  PENDING("the hardware textured fan");
}

namespace {

const void *activerenderer() { return renderabout; }

}  // namespace

void installpresentservices() {
  const presentservices table{shapepage, shapetexu, shapetexv, texbindpage, texgroupuse, drawtexfan3d, activerenderer};
  setpresentservices(&table);
}
