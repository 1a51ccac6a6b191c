// A whole shape file converted to the display depth: its 8-bit shapes are
// converted, every other shape is copied, attached blocks stay behind.
#include <algorithm>
#include <cstring>

#include "convshp.h"
#include "createw.h"
#include "errors.h"
#include "mem.h"
#include "shape.h"

namespace {

// The packed header of a packed shape is at most this long.
constexpr int64_t packedheadermax = 8;

// Bytes of a shape the new file holds: the converted size for an 8-bit shape,
// else its header and pixels, never less than the header (with a packed
// shape's packed header, a palette entry's entries) and never more than the
// old file holds from the shape on (a packed shape measures its unpacked
// size), so that the new file passes the same check as the old.
int64_t keptbytes(const uint8_t *file, int64_t filesize, const uint8_t *shape, int32_t targetbits) {
  int32_t type = shapetypebyte(shape);
  if (type == SHAPE_8) {
    int32_t bits = targetbits == 15 ? 16 : targetbits;
    return shapeheadersize + static_cast<int64_t>((shapewidth(shape) * bits + 7) / 8) * shapeheight(shape);
  }
  int64_t bytes = shapesize(shape);
  int64_t least = shapeheadersize;
  if (type & SHAPE_PACKED) least += packedheadermax;
  if (isclutcode(type)) {
    int64_t count = type == CLUT_1555SWAP ? clutmaxentries : std::min<int32_t>(shapewidth(shape), clutmaxentries);
    least += count * clutentrybytes(type);
  }
  if (bytes < least) bytes = least;
  int64_t room = filesize - (shape - file);
  return bytes < room ? bytes : room;
}

}  // namespace

shapefile *convertshapefile(shapefile *old, uint32_t memclass) {
  const uint8_t *file = reinterpret_cast<const uint8_t *>(old);
  if (file == nullptr) return nullptr;
  int32_t count = getshapecount(file);
  int64_t filesize = getmemsize(file);
  int32_t target = bpptotype(displaydepth.load());
  int32_t targetbits = shapetypebits(target);
  int64_t total = shapefileheadersize + static_cast<int64_t>(count) * shapedirentrysize;
  for (int32_t i = 0; i < count; i++)
    total += keptbytes(file, filesize, static_cast<const uint8_t *>(getshape(file, i)), targetbits);
  seterrorcontext("cmn\\convfile", "convertshapefile", __LINE__);
  uint8_t *made = total <= INT32_MAX ? static_cast<uint8_t *>(reservememadr("FILE16", static_cast<int32_t>(total), memclass))
                                     : nullptr;
  if (made == nullptr) return nullptr;
  memcpy(made, file, 4);
  put32le(made + 4, static_cast<uint32_t>(total));
  put32le(made + 8, static_cast<uint32_t>(count));
  put32le(made + 12, convertedfiletag);
  int64_t at = shapefileheadersize + static_cast<int64_t>(count) * shapedirentrysize;
  for (int32_t i = 0; i < count; i++) {
    const uint8_t *shape = static_cast<const uint8_t *>(getshape(file, i));
    uint8_t *entry = made + shapefileheadersize + i * shapedirentrysize;
    memcpy(entry, file + shapefileheadersize + i * shapedirentrysize, 4);
    put32le(entry + 4, static_cast<uint32_t>(at));
    int64_t bytes = keptbytes(file, filesize, shape, targetbits);
    if (shapetypebyte(shape) == SHAPE_8) {
      void *converted = convertshapedepth(shape, displaydepth.load());
      if (converted == nullptr) {
        purgememadr(made);
        return nullptr;
      }
      memcpy(made + at, converted, static_cast<size_t>(bytes));
      purgememadr(converted);
    } else {
      memcpy(made + at, shape, static_cast<size_t>(bytes));
      // Its attached blocks are not carried over.
      setshapenext(made + at, 0);
    }
    at += bytes;
  }
  purgememadr(const_cast<uint8_t *>(file));
  return reinterpret_cast<shapefile *>(made);
}
