// The hot-spot and comment blocks attached to a shape.
#include "errors.h"
#include "shape.h"

namespace {

// The first block of the chain of the given type, 8 bytes in; null at the
// chain's end.
const uint8_t *findattached(const void *shape, uint8_t type, const char *caller, const char *format) {
  if (shape == nullptr) return nullptr;
  int32_t code = shapetypebyte(shape);
  if (shapetypebits(code) == 0) {
    seterrorcontext("cmn\\shphot", caller, __LINE__);
    abortmessage(format, code);
    return nullptr;
  }
  const uint8_t *block = static_cast<const uint8_t *>(shape);
  for (;;) {
    if ((shapetypebyte(block) & 0x7F) == type) return block + 8;
    uint32_t next = shapenext(block);
    if (next == 0) return nullptr;
    block += next;
  }
}

}  // namespace

const uint8_t *getshapehotspots(const void *shape) {
  return findattached(shape, SHAPE_HOTSPOTS, "getshapehotspots", "getshapehotspots - INVALID SHAPE TYPE ($%02x)\n");
}

const char *getshapecomment(const void *shape) {
  return reinterpret_cast<const char *>(
      findattached(shape, SHAPE_COMMENT, "getshapecomment", "getshapecomment - INVALID SHAPE TYPE ($%02x)\n"));
}
