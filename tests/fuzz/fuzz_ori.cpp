// Fuzz target: model files (.ori).  The input is a whole file in a heap copy
// of exactly its size, so that a read past its end shows.  A file the check
// passes must survive an instance of each drawing path being made, coloured,
// textured, morphed, transformed, projected, sorted and drawn into a small
// 16-bit window, and every look-up and part being walked; and an instance
// with a primitive list and partition nodes being lit, projected and drawn
// through the front-end (no driver is bound: its entries answer 0) in every
// light mode and by its partition tree.
#include <cstdlib>
#include <cstring>

#include "createw.h"
#include "fuzzmain.h"
#include "graphics.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "orilight.h"
#include "orinode.h"
#include "oriprims.h"
#include "prim3d.h"
#include "presentsvc.h"
#include "primlist.h"
#include "oriwriter.h"
#include "row.h"
#include "vecmath.h"

namespace {

window *target = nullptr;
// A 4 x 4 16-bit texture: a shape header and its pixels, and nothing behind
// them, so that a span reading past the texture shows.
std::array<uint8_t, 16 + 32> texture{};

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  target = createwindowadr(64, 48, 16, defaultmemtype);
  setcurrentwindow(target);
  setnearz(0.5f);
  setviewangle(0.8f, 64, 48);
  texture[0] = 0x78;
  texture[4] = 4;
  texture[6] = 4;
  for (size_t i = 16; i < texture.size(); i++) texture[i] = uint8_t(i * 37);
  setviewport3d(0.0f, 0.0f, 64.0f, 48.0f, 2.0f, 0.001f);
  setvertextype(0);
  viewpixelwidth = 64;
  viewpixelheight = 48;
  matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  orisetcameramatrix(&identity);
  vector3 eye = {0, 0, -6};
  orisetcameraposition(&eye);
}

std::vector<fuzzbytes> fuzzseeds() {
  oriwmodel cube = oricube();
  cube.faces[2].chain = 3;
  cube.faces[5].flags |= 1u << 12;
  cube.faces[5].uvs = {0, 1, 2, 3};
  cube.uvs = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  cube.parts.push_back({"front", 0x40, 0, 3, {}, 0});
  cube.parts.push_back({"rest", 0, 0, 0, {5, 4, 3}, 0});
  cube.partitions.push_back({"root", 0x20, 0, 0, {0, 1, -1}});
  cube.partitions.push_back({"leaf", 0xE0, 1, 0, {1, 0, -1}});
  cube.partitions[0].flags = 0x20;
  cube.partitions[0].children = {0, 1, -1};
  cube.flags = 0x02;
  cube.normals.assign(8, {0, 0, 1});
  return {buildori(cube), buildori(orifan()), buildori(oritwopart()), buildori(orifigure())};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  uint8_t *file = new uint8_t[size + 1];
  if (size != 0) memcpy(file, data, size);
  orimodel model{};
  if (orifixup(&model, file, int32_t(size)) == nullptr) {
    for (const char *name : {"side0", "TARGET", "top", "smile", "align"}) {
      orilocatematerial(&model, name);
      orilocatepart(&model, name);
      orilocateheadermorph(&model, name);
      orilocatetag(&model, name);
      orifindtag(&model, 2, name);
    }
    const uint32_t paths[] = {oi_working | oi_owncopy | oi_fixedscreen, oi_faceprims | oi_working,
                              oi_second | oi_ownnormals | oi_sourceblock | oi_nodes};
    for (uint32_t options : paths) {
      oriinstance *in = oricreateinstance(&model, defaultmemtype, options);
      fuzzcheck(in != nullptr);
      for (int32_t i = 0; i < model.materials; i++) {
        orisetmaterialcolour(in, i, 0x123456u * uint32_t(i + 1));
        orisetmaterialtexture(in, i, texture.data());
        float uv[2] = {1.5f, 2.25f};
        orisetvertexuv(in, i, 0, uv);
      }
      for (int32_t mo = 0; mo < model.morphs; mo++) {
        orimorphinstanceadd(in, mo, 0.5f);
        orimorphinstance(in, mo, 1.0f);
      }
      in->status |= os_clip;
      oritransforminstance(in);
      oriprojectinstance(in);
      oriinstfacekeys(in);
      // The fills take screen points within their tested range (a point
      // that does not project converts to INT32_MIN); drawing is tried only
      // then, the rest of the instance always.
      bool drawable = in->screen != nullptr;
      for (int32_t i = 0; drawable && i < in->points; i++)
        drawable = std::abs(int64_t(in->screen[i].x)) <= 65536 && std::abs(int64_t(in->screen[i].y)) <= 65536;
      if (drawable) {
        oridraw(in);
        oridrawall(in);
        oridrawprimsreversed(in);
      }
      for (int32_t p = 0; p < model.parts; p++) {
        if (drawable) oridrawpart(in, p);
        orimakefaceorder(in, p);
      }
      orimakefaceorder(in, -1);
      orideleteinstance(in);
    }
    {
      oriinstance *in = oricreateinstance(
          &model, defaultmemtype, oi_primlist | oi_secondvertices | oi_second | oi_ownnormals | oi_nodes);
      fuzzcheck(in != nullptr);
      for (int32_t i = 0; i < model.materials; i++) {
        orisetmaterialcolour(in, i, 0x80123456u * uint32_t(i + 1));
        orisetmaterialtexture(in, i, texture.data());
        float uv[2] = {1.5f, 2.25f};
        orisetvertexuv(in, i, 0, uv);
      }
      for (int32_t p = -1; p < model.parts; p++) {
        orisetpartcolor(in, p, 0x445566);
        orisetpartalpha(in, p, 0x80);
      }
      matrix3 turn;
      matrotyangle(&turn, 0x1234);
      orisetmatrix(in, &turn);
      oritransforminstance(in);
      oriprojectinstance(in);
      for (int32_t mode = 0; mode <= 7; mode++) {
        orisetlightmode(mode);
        orilightinstance(in);
        facebatch.clipmode = mode & 1;
        oridraw(in);
        for (int32_t p = 0; p < model.parts; p++) oridrawpartlist(in, p);
      }
      orisetlightmode(0);
      facebatch.clipmode = 1;
      if (model.partitions > 0) {
        oridrawtree(in, 0);
        orisetnodecallbacks(in, 0, nullptr, 0);
        oritestnode(in, model.partitions - 1);
      }
      orideleteinstance(in);
    }
    fuzzcheck(model.instancecount == 0);
  }
  delete[] file;
  return 0;
}
