// Converting samples for the driver's hardware buffers.
#include "pending.h"
#include "sndlib.h"

int32_t iSNDconvertsample(const void *, int32_t, int32_t, int32_t, int32_t, int32_t, void *, int32_t, int32_t) {
  PENDING("sample conversion for hardware buffers");
  return 0;
}
