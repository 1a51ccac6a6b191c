// The check of a shape file before anyone walks it: the directory, every
// shape's header and pixels, every attached-block chain and palette count
// lie inside the file.
#include <span>

#include "convshp.h"
#include "shape.h"
#include "unpack.h"

namespace {

constexpr int64_t packedheadermax = 8;
constexpr int32_t attachedheader = 8;  // type, next, 4 bytes the library does not read

// The fault of one block of a chain at position at, or null.
const char *blockfault(const uint8_t *file, int64_t size, int64_t at, bool first) {
  int64_t room = size - at;
  int32_t type = file[at] & 0x7F;
  if (first) {
    if (room < shapeheadersize) return "SHAPE HEADER PAST THE END";
    const uint8_t *shape = file + at;
    if (file[at] & SHAPE_PACKED) {
      if (room < shapeheadersize + packedheadermax ||
          packedsize(std::span<const uint8_t>(shape + shapeheadersize, packedheadermax)) == 0)
        return "PACKED SHAPE WITHOUT A SIZE";
      return nullptr;
    }
    if (shapetypebits(type) != 0) {
      int64_t bytes = static_cast<int64_t>(shaperowbytes(shape)) * shapeheight(shape);
      if (bytes > room - shapeheadersize) return "SHAPE PAST THE END";
    }
  }
  if (isclutcode(type)) {
    if (room < shapeheadersize) return "PALETTE HEADER PAST THE END";
    int64_t count = shapewidth(file + at);
    if (count > clutmaxentries) count = clutmaxentries;
    // Red-blue swapped 1:5:5:5 palettes are always read whole.
    if (type == CLUT_1555SWAP) count = clutmaxentries;
    if (count * clutentrybytes(type) > room - shapeheadersize) return "PALETTE COUNT PAST ITS BLOCK";
  } else if (type == SHAPE_HOTSPOTS || type == SHAPE_COMMENT) {
    if (room < attachedheader) return "BLOCK PAST THE END";
  } else if (room < 4) {
    return "BLOCK PAST THE END";
  }
  return nullptr;
}

}  // namespace

const char *shapefilefault(const void *block, int32_t blocksize) {
  const uint8_t *file = static_cast<const uint8_t *>(block);
  int64_t size = blocksize;
  if (file == nullptr || size < shapefileheadersize) return "FILE TOO SHORT";
  int64_t count = static_cast<int32_t>(get32le(file + 8));
  int64_t directoryend = shapefileheadersize + count * shapedirentrysize;
  if (count < 0 || directoryend > size) return "SHAPE COUNT TOO LARGE";
  for (int64_t i = 0; i < count; i++) {
    int64_t at = static_cast<int32_t>(get32le(file + shapefileheadersize + i * shapedirentrysize + 4));
    if (at < directoryend || at >= size) return "SHAPE OFFSET OUTSIDE THE FILE";
    for (bool first = true;; first = false) {
      if (const char *fault = blockfault(file, size, at, first)) return fault;
      uint32_t next = shapenext(file + at);
      if (next == 0) break;
      at += next;  // always forward: next is unsigned and not 0
      if (at >= size) return "ATTACHED BLOCK PAST THE END";
    }
  }
  return nullptr;
}

