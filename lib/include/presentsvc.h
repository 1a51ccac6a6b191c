// The match presentation's services that the 3D library calls: texture pages
// of packed shapes, texture groups, the hardware textured fan, the 3D view's
// pixel size and the active renderer's capability record.  The library holds
// them in one table of routines; the presentation installs its own at start-up
// and tests install spies.  An entry left null answers a neutral value.
#pragma once

#include <cstdint>

#include "clippoly.h"
#include "vecmath.h"

struct presentservices {
  // The texture page (from 1) of a shape packed into the presentation's pages.
  int32_t (*shapepage)(const void *shape);
  // The texture u of texel x (v of texel y) within the shape's page.
  float (*shapetexu)(const void *shape, float x);
  float (*shapetexv)(const void *shape, float y);
  // Binds page n of the current texture group (0 binds no texture).
  void (*texbindpage)(int32_t page);
  // Makes a texture group current.
  void (*texgroupuse)(int32_t group);
  // A textured polygon through the renderer driver: 16.16 texture
  // coordinates, integer screen points and the camera points.
  void (*drawtexfan3d)(const void *picture, int32_t count, const texcoord *uv, const screenpointint *points,
                       const vector3 *vertices);
  // The active renderer driver's capability record, null while the 3D driver
  // path is not active.
  const void *(*renderabout)();
};

// The installed table, and the 3D view's pixel size the presentation writes
// when it sets up a view.
extern presentservices presentsvc;
extern int32_t viewpixelwidth, viewpixelheight;

// Installs a table (null: every entry null); the previous table is returned.
presentservices setpresentservices(const presentservices *table);

// The services as the library calls them (the presentation's own routines
// carry the plain names).
namespace svc {
int32_t shapepage(const void *shape);
float shapetexu(const void *shape, float x);
float shapetexv(const void *shape, float y);
void texbindpage(int32_t page);
void texgroupuse(int32_t group);
void drawtexfan3d(const void *picture, int32_t count, const texcoord *uv, const screenpointint *points,
                  const vector3 *vertices);
const void *renderabout();
}  // namespace svc
