// Fuzz target: the boards model.  The input is read as "MBRDS" by the model
// reader; a model it accepts becomes the main and the low-detail boards
// instance of the software path, is bound into the side records and face
// lists, and is drawn in the far and near passes from cameras in and outside
// the rink, with a door and a gate open, a broken pane and a ripple.
#include <cstdlib>
#include <cstring>

#include "arenafixture.h"
#include "createw.h"
#include "fuzzmain.h"
#include "graphics.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/scene.h"
#include "presentsvc.h"
#include "row.h"
#include "vecmath.h"

namespace {

window *target = nullptr;

void placecamera(float x, float y, float z, float yaw) {
  scenecamera.x = x;
  scenecamera.y = y;
  scenecamera.z = z;
  matrix3 m{};
  matroty(&m, yaw);
  std::memcpy(scenecamera.m, &m, sizeof m);
  const vector3 eye{x, y, z};
  orisetcameraposition(&eye);
  orisetcameramatrix(&m);
}

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  target = createwindowadr(64, 48, 8, defaultmemtype);
  setcurrentwindow(target);
  setnearz(100.0f);
  setviewangle(0.8f, 64, 48);
  viewpixelwidth = 64;
  viewpixelheight = 48;
}

std::vector<fuzzbytes> fuzzseeds() { return {buildori(arenaboardsmodel(true)), buildori(arenaboardsmodel(false))}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  uint8_t *file = static_cast<uint8_t *>(reservememadr("MBRDS", int32_t(size + 1), defaultmemtype));
  if (file == nullptr) return 0;
  if (size != 0) memcpy(file, data, size);
  orimodel model{};
  if (orifixup(&model, file, int32_t(size)) == nullptr) {
    resetarena();
    for (int32_t m = 0; m < 2; m++) {
      oriinstance *in = oricreateinstance(&model, defaultmemtype, 0x8201u | 0x100u);
      fuzzcheck(in != nullptr);
      in->status |= os_clip;
      arena.boards[size_t(m)] = in;
    }
    arena.minx = -2064.0f;
    arena.maxx = 2064.0f;
    arena.minz = -4000.0f;
    arena.maxz = 4000.0f;
    arena.glassheights = {100.0f, 1720.0f, 2840.0f, 400.0f, 250.0f};
    bindarenaparts(arena.boards[0], 0);
    bindarenaparts(arena.boards[1], 1);
    arenasetlight(2, 1);
    arenasetlight(6, 1);
    breakglass(vector3{-2064.0f, 150.0f, -2900.0f}, 4, 0);
    boardhit(vector3{-2064.0f, 150.0f, -2200.0f}, 2.5f, 0);
    moveboards(10);
    moveshards(10);
    const float places[3][4] = {{0.0f, 1400.0f, -2600.0f, 0.0f}, {3000.0f, 600.0f, 0.0f, 1.5708f}, {0.0f, 800.0f, 5000.0f, 3.1416f}};
    for (int32_t detail = 0; detail < 2; detail++) {
      boardsdetail = detail;
      for (const auto &p : places) {
        placecamera(p[0], p[1], p[2], p[3]);
        arenavisibility(boardsmodel());
        oriinstance *in = arena.boards[size_t(boardsmodel())];
        oritransforminstance(in);
        oriprojectinstance(in);
        // The fills take screen points within their tested range.
        bool drawable = in->screen != nullptr;
        for (int32_t i = 0; drawable && i < in->points; i++)
          drawable = std::abs(int64_t(in->screen[i].x)) <= 65536 && std::abs(int64_t(in->screen[i].y)) <= 65536;
        if (!drawable) continue;
        drawboardsfar();
        drawboardsnear();
      }
    }
    boardsdetail = 0;
    clearglass();
    for (oriinstance *&in : arena.boards) {
      orideleteinstance(in);
      in = nullptr;
    }
    unbindarenaparts();
  }
  purgememadr(file);
  return 0;
}
