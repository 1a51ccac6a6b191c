// Fuzz target: skeleton files (.4db).  The input is a whole file in a heap
// copy of exactly its size.  A skeleton the check passes must survive being
// posed with angles for every rotating bone, a model fixture being bound to
// it and skinned (with seams), and a mirrored skinning.
#include <cstring>
#include <vector>

#include "fuzzmain.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "skeleton.h"
#include "skelwriter.h"

void fuzzsetup() { initmem(64 << 20); }

std::vector<fuzzbytes> fuzzseeds() { return {buildskel(skelsmall()), buildskel(skelfigure())}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  uint8_t *file = static_cast<uint8_t *>(reservememadr("fuzz.4db", int32_t(size) + 1, defaultmemtype));
  if (file == nullptr) return 0;
  if (size != 0) memcpy(file, data, size);
  skeleton *s = nullptr;
  if (skelfixup(&s, file, int32_t(size), defaultmemtype) != nullptr) {
    purgememadr(file);
    return 0;
  }
  for (const char *name : {"root", "puck", "Puck", "spine", "upper"}) {
    skellocatejoint(s, name);
    skellocatebone(s, name);
    skellocaterecord(s, name);
  }
  std::vector<float> pose(size_t(s->rotationgroups) * 3);
  for (size_t i = 0; i < pose.size(); i++) pose[i] = float(i * 37 % 1024);
  std::vector<vector3> rest(s->jointpoints, s->jointpoints + s->joints), posed(rest);
  matrix3 turn = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  vector3 at = {1, 2, 3};
  skelpose(s, &turn, &at, s->jointpoints, rest.data(), pose.data(), posed.data());
  // A figure whose attachments name the small skeleton's bones: bound only
  // when every bone is there, as a bind of a stray name is fatal.
  oriwmodel w = orifigure();
  w.seams[1] = {{0, 6}};
  bool bound = s->posed != nullptr;
  for (const oriwattach &a : w.attachments) bound = bound && skellocatebone(s, a.bone.c_str()) >= 0;
  if (bound) {
    std::vector<uint8_t> bytes = buildori(w);
    orimodel model{};
    fuzzcheck(orifixup(&model, bytes.data(), int32_t(bytes.size())) == nullptr);
    skelbindmodel(&model, s);
    oriinstance *in = oricreateinstance(&model, defaultmemtype, oi_second | oi_ownnormals);
    skelskin(in, s, posed.data(), 1);
    vector3 point = {0, 0, 0}, normal = {0, 0, 1};
    setshadowplane(&point, &normal);
    skelshadow(in, s, posed.data());
    orideleteinstance(in);
  }
  skelfree(s);
  return 0;
}
