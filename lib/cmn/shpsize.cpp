// The bytes of a shape's header and pixels.
#include <span>

#include "convshp.h"
#include "errors.h"
#include "shape.h"
#include "unpack.h"

// The packed header of a packed shape is at most this long.
constexpr size_t packedheadermax = 8;

int32_t shapesize(const void *shape) {
  int32_t type = shapetypebyte(shape);
  int64_t size;
  if (type & SHAPE_PACKED) {
    const uint8_t *data = shapepixels(shape);
    size = packedsize(std::span<const uint8_t>(data, packedheadermax));
    if (size == 0) {
      if (reporterrors.load() != 0) {
        seterrorcontext("cmn\\shpsize", "shapesize", __LINE__);
        abortmessage(
            "shapesize - UNABLE TO DETERMINE SIZE OF PACKED SHAPE DATA.\nFIRST LONG OF SHAPE DATA IS %lx\n",
            static_cast<unsigned long>(get32be(data)));
      }
      return 0;
    }
  } else {
    size = static_cast<int64_t>(shaperowbytes(shape)) * shapeheight(shape);
  }
  return size == 0 ? 0 : static_cast<int32_t>(shapeheadersize + size);
}
