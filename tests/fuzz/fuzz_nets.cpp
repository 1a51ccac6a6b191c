// Fuzz target: the net models.  The input is one model file (a heap copy of
// exactly its size, so that a read past its end shows) given as both levels
// of the nets; a file the model check passes is bound as the nets (post tags,
// parts, face kinds of the net materials), and, when binding succeeds, the
// nets are keyed and drawn by both software halves, their shadows and
// reflections from cameras around them into a small 8-bit window, then
// taken out of the scene and freed.
#include <cstdlib>
#include <cstring>

#include "arenafixture.h"
#include "createw.h"
#include "data/config.h"
#include "engine/actors.h"
#include "fuzzmain.h"
#include "graphics.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "present/nets.h"
#include "present/render.h"
#include "present/scene.h"
#include "row.h"
#include "shape.h"
#include "texpoly.h"
#include "vecmath.h"

namespace {

window *target = nullptr;

// A model block and record of our memory, as the loader makes them (the
// nets purge both when freed).
orimodel *modelof(const uint8_t *data, size_t size) {
  auto *block = static_cast<uint8_t *>(reservememadr("FUZZORI", int32_t(size), defaultmemtype));
  auto *model = static_cast<orimodel *>(reservememadr("ORIMODEL", sizeof(orimodel), defaultmemtype));
  if (block == nullptr || model == nullptr) {
    if (block != nullptr) purgememadr(block);
    if (model != nullptr) purgememadr(model);
    return nullptr;
  }
  if (size != 0) std::memcpy(block, data, size);
  *model = orimodel{};
  if (orifixup(model, block, int32_t(size)) != nullptr) {
    purgememadr(model);
    purgememadr(block);
    return nullptr;
  }
  return model;
}

// The fills take screen points within their tested range.
bool drawable(const oriinstance *in) {
  if (in == nullptr || in->screen == nullptr) return false;
  for (int32_t i = 0; i < in->points; i++)
    if (std::abs(int64_t(in->screen[i].x)) > 65536 || std::abs(int64_t(in->screen[i].y)) > 65536) return false;
  return true;
}

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  maketextables();
  target = createwindowadr(64, 48, 8, defaultmemtype);
  setcurrentwindow(target);
  setnearz(100.0f);
  setviewangle(0.8f, 64, 48);
  const std::vector<uint8_t> shapes = arenanetshapefile();
  void *file = reservememadr("NETSHAPE", int32_t(shapes.size()), defaultmemtype);
  std::memcpy(file, shapes.data(), shapes.size());
  netboards = netboardsource{-1, file};
  config.reflectionsenable = 1;
  israge = 1;
}

std::vector<fuzzbytes> fuzzseeds() {
  return {buildori(arenanetmodel(0)), buildori(arenanetmodel(1)), buildori(arenanetmodel(1, false))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  uint8_t *copy = new uint8_t[size + 1];
  if (size != 0) std::memcpy(copy, data, size);
  orimodel *low = modelof(copy, size), *high = low != nullptr ? modelof(copy, size) : nullptr;
  delete[] copy;
  if (low == nullptr) return 0;
  bindnets(low, high);
  if (nets.instances[0][0] != nullptr) {
    static const vector3 eyes[] = {{-300, 300, 2600}, {100, 400, 4300}, {0, 300, 3350}, {0, 300, 3700}};
    static const float yaws[] = {0.0f, 3.14159265f, 0.0f, 3.14159265f};
    static const int32_t users[2] = {0, 1};
    setnetreflectalpha(100);
    for (int32_t e = 0; e < 4; e++) {
      matrix3 m{};
      matroty(&m, yaws[e]);
      orisetcameramatrix(&m);
      orisetcameraposition(&eyes[e]);
      scenecamera.x = eyes[e].x;
      scenecamera.y = eyes[e].y;
      scenecamera.z = eyes[e].z;
      for (int32_t n = 0; n < 2; n++) {
        void *user = const_cast<int32_t *>(&users[n]);
        mstate.puckinnet = int16_t(n);
        const int32_t back = netbackdepth(user);
        netfrontdepth(user);
        if (back > 0 && drawable(nets.current[size_t(n)])) {
          drawnetback(user);
          drawnetfront(user);
        }
      }
      if (drawable(nets.current[0]) && drawable(nets.current[1])) {
        drawnetshadows();
        drawnetreflections();
      }
    }
    mstate.puckinnet = -1;
    netsremove();
  }
  freenets();
  return 0;
}
