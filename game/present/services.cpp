// The presentation's services to the 3D library: the routines live with the
// texture groups and the draw layer; this puts them into the library's table.
#include "present/services.h"

#include "present/drawprim.h"
#include "present/params.h"
#include "present/texgroup.h"
#include "presentsvc.h"

namespace {

const void *activerenderer() { return renderabout; }

}  // namespace

void installpresentservices() {
  const presentservices table{shapepage, shapetexu, shapetexv, texbindpage, texgroupuse, drawtexfan3d, activerenderer};
  setpresentservices(&table);
}
