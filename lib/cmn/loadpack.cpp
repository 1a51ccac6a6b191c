// Loads of packed files: the packed copy goes to the far end of the class
// while the unpacked block is made, so that it does not fragment the class.
#include "loadpack.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "errors.h"
#include "fileio.h"
#include "loadfile.h"
#include "mem.h"
#include "unpack.h"

namespace {
// Loads a file through loadfileadr and, if its data is packed, returns a block with the unpacked
// contents instead. The unpacked size can also be asked of an open file from its first bytes
// alone.
const char loadpackmodule[] = "cmn\\loadpack";
}

void *loadpackadr(const char *path, uint32_t memclass) {
  uint8_t *block = static_cast<uint8_t *>(loadfileadr(path, memclass));
  if (block == nullptr) return nullptr;
  int32_t size = getmemsize(block);
  int32_t unpacked = unpacksize(std::span<const uint8_t>(block, static_cast<size_t>(size)));
  if (unpacked == 0) return block;

  seterrorcontext(loadpackmodule, "loadpackadr", __LINE__);
  uint8_t *moved = static_cast<uint8_t *>(reservememadr(path, size, memclass ^ 0x10));
  if (moved == nullptr) {
    purgememadr(block);
    return nullptr;
  }
  memcpy(moved, block, static_cast<size_t>(size));
  // Freed before the target is reserved, so that the unpacked block can use this room.
  purgememadr(block);

  seterrorcontext(loadpackmodule, "loadpackadr", __LINE__);
  uint8_t *target = static_cast<uint8_t *>(reservememadr(path, unpacked, memclass));
  if (target != nullptr) {
    int32_t got = unpack(std::span<const uint8_t>(moved, static_cast<size_t>(size)),
                         std::span<uint8_t>(target, static_cast<size_t>(unpacked)));
    if (got != unpacked) {
      // Corrupt data: nothing of it is handed on.
      purgememadr(target);
      // Falls through to the purge below, so the packed copy is freed on success and failure
      // alike.
      target = nullptr;
    }
  }
  purgememadr(moved);
  return target;
}

void *tryloadpackadr(const char *path, uint32_t memclass) {
  return quietly([&] { return loadpackadr(path, memclass); });
}

int32_t unpacksizeat(int32_t handle, int32_t position, int32_t length) {
  uint8_t start[256];
  // Example: a length of 100 reads 92 bytes, 10 reads 8 and 1000 reads 256, the size of the
  // buffer.
  int32_t want = std::clamp(length - 8, 8, 256);
  seekhandle(handle, position);
  int32_t got = readhandle(handle, start, want);
  int32_t result = 0;
  if (got > 0) {
    result = unpacksize(std::span<const uint8_t>(start, static_cast<size_t>(got)));
    // Data that is not packed answers its own length, so 0 means that nothing could be read.
    if (result == 0) result = length;
  }
  seekhandle(handle, position);
  return result;
}
