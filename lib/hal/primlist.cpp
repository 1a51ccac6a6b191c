// The primitive list, face batches and partition nodes are drawn by the
// renderer path, which is not built yet.
#include "primlist.h"

#include "pending.h"

oriprimlist *buildprimlist(oriinstance *, int32_t, uint32_t) {
  PENDING("the hardware primitive list");
  return nullptr;
}
int32_t primlistproject(oriinstance *) {
  PENDING("projecting the primitive list");
  return 0;
}
void oridrawlist(oriinstance *, int32_t, int32_t) { PENDING("drawing the primitive list"); }
void orisetlistcolour(oriinstance *, int32_t, uint32_t) { PENDING("the primitive list's colours"); }
void orisetlisttexture(oriinstance *, int32_t, const void *) { PENDING("the primitive list's textures"); }
void orisetlistuv(oriinstance *, int32_t, int32_t, const float *) { PENDING("the primitive list's coordinates"); }
void facebatchbegin(oriinstance *, int32_t, int32_t) { PENDING("face batches"); }
void facebatchadd(int32_t) { PENDING("face batches"); }
void facebatchflush() { PENDING("face batches"); }
void orimakenodes(oriinstance *) { PENDING("the partition nodes"); }
