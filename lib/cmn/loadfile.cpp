// Whole-file loads into named memory blocks.
#include "loadfile.h"

#include "debug.h"
#include "errors.h"
#include "fileio.h"
#include "iocoord.h"
#include "mem.h"

postloadproc postloadcallback = nullptr;

namespace {
const char loadfilemodule[] = "cmn\\loadfile";
}

void *loadfileadr(const char *path, uint32_t memclass) {
  requesttopup(500);
  int32_t handle = 0, offset = 0, size = 0;
  if (!openhandle(path, &handle, &offset, &size) || size <= 0) {
    // Missing (openhandle has reported it) or empty, which is no error.
    if (handle != 0) libclosehandle(handle);
    return nullptr;
  }
  requesttopup(1000 + size / 270);
  seterrorcontext(loadfilemodule, "loadfileadr", __LINE__);
  void *block = reservememadr(path, size, memclass);
  if (block != nullptr) {
    int32_t got = readhandle(handle, block, size);
    if (got != size) {
      // A short read would hand back bytes the file never gave.
      debugprintf(&filedebuglevel, 1, "[FILE] loadfileadr - SHORT READ ON '%s' (%d OF %d BYTES)\n", path, got, size);
      purgememadr(block);
      block = nullptr;
    }
  }
  libclosehandle(handle);
  if (block != nullptr && postloadcallback != nullptr) {
    void *kept = postloadcallback(block, path, memclass);
    if (kept == nullptr) purgememadr(block);
    return kept;
  }
  return block;
}

void *tryloadfileadr(const char *path, uint32_t memclass) {
  return quietly([&] { return loadfileadr(path, memclass); });
}
