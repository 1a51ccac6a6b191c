// Looking shapes up in a shape file's directory.
#include <cstring>

#include "errors.h"
#include "mem.h"
#include "shape.h"

namespace {

// Does no range check: callers keep index between 0 and the count less one.
const uint8_t *direntry(const void *file, int32_t index) {
  return static_cast<const uint8_t *>(file) + shapefileheadersize + static_cast<ptrdiff_t>(index) * shapedirentrysize;
}

// The last entry of the tag (so the later of equal tags), or null.
void *findshape(const void *file, const char *tag) {
  if (file == nullptr || tag == nullptr) return nullptr;
  // The tag is compared as one 32-bit value, so it needs four readable bytes, no terminating zero,
  // and the same letter case.
  uint32_t key = get32le(reinterpret_cast<const uint8_t *>(tag));
  for (int32_t i = getshapecount(file) - 1; i >= 0; i--) {
    const uint8_t *e = direntry(file, i);
    if (get32le(e) == key)
      return const_cast<uint8_t *>(static_cast<const uint8_t *>(file)) + static_cast<int32_t>(get32le(e + 4));
  }
  return nullptr;
}

}  // namespace

void *locateshape(const void *file, const char *tag) {
  void *shape = findshape(file, tag);
  if (shape == nullptr && reporterrors.load() != 0) {
    void *block = file != nullptr ? findmemblock(file) : nullptr;
    const char *name = block != nullptr ? getmemname(block) : nullptr;
    // The fifth byte stays zero and ends the text, since a tag need not have a zero of its own.
    char shown[5] = {};
    if (tag != nullptr) memcpy(shown, tag, 4);
    seterrorcontext("cmn\\locatshp", "locateshape", __LINE__);
    abortmessage("locateshape - '%-4.4s' SHAPE NOT FOUND IN '%s'\n", shown, name != nullptr ? name : "");
  }
  return shape;
}

void *trylocateshape(const void *file, const char *tag) { return findshape(file, tag); }

// A null file has no shapes, which lets loops over the count run without a test of their own.
int32_t getshapecount(const void *file) {
  if (file == nullptr) return 0;
  return static_cast<int32_t>(get32le(static_cast<const uint8_t *>(file) + 8));
}

void *getshape(const void *file, int32_t index) {
  // As an unsigned number an index of -1 becomes 4294967295, so one comparison covers both ends of
  // the range.
  if (file == nullptr || static_cast<uint32_t>(index) >= static_cast<uint32_t>(getshapecount(file))) return nullptr;
  const uint8_t *e = direntry(file, index);
  return const_cast<uint8_t *>(static_cast<const uint8_t *>(file)) + static_cast<int32_t>(get32le(e + 4));
}

// Writes exactly four bytes and no terminating zero, so callers print the tag with a precision of
// 4. A bad index gives four zeros.
void getshapename(const void *file, int32_t index, char *tag) {
  if (tag == nullptr) return;
  if (file == nullptr || static_cast<uint32_t>(index) >= static_cast<uint32_t>(getshapecount(file))) {
    memset(tag, 0, 4);
    return;
  }
  memcpy(tag, direntry(file, index), 4);
}
