// The presentation's services as the 3D library reaches them.
#include "presentsvc.h"

// Passes each call on through a replaceable table of function pointers, and returns zero or null
// or does nothing where an entry is empty, so callers need no check of their own.
presentservices presentsvc{};
int32_t viewpixelwidth = 0, viewpixelheight = 0;

// Copies the table, so the caller's need not outlive the call. The old one is saved before it is
// overwritten and returned for a later restore; null empties every entry.
presentservices setpresentservices(const presentservices *table) {
  presentservices previous = presentsvc;
  presentsvc = table != nullptr ? *table : presentservices{};
  return previous;
}

namespace svc {

int32_t shapepage(const void *shape) { return presentsvc.shapepage != nullptr ? presentsvc.shapepage(shape) : 0; }

float shapetexu(const void *shape, float x) {
  return presentsvc.shapetexu != nullptr ? presentsvc.shapetexu(shape, x) : 0.0f;
}

float shapetexv(const void *shape, float y) {
  return presentsvc.shapetexv != nullptr ? presentsvc.shapetexv(shape, y) : 0.0f;
}

void texbindpage(int32_t page) {
  if (presentsvc.texbindpage != nullptr) presentsvc.texbindpage(page);
}

void texgroupuse(int32_t group) {
  if (presentsvc.texgroupuse != nullptr) presentsvc.texgroupuse(group);
}

void drawtexfan3d(const void *picture, int32_t count, const texcoord *uv, const screenpointint *points,
                  const vector3 *vertices) {
  if (presentsvc.drawtexfan3d != nullptr) presentsvc.drawtexfan3d(picture, count, uv, points, vertices);
}

const void *renderabout() { return presentsvc.renderabout != nullptr ? presentsvc.renderabout() : nullptr; }

}  // namespace svc
