// Loading shape files: the name, the load, the signature, and a check of the
// whole file before anyone walks it.
#include <cstdio>
#include <cstring>
#include <span>

#include "convshp.h"
#include "errors.h"
#include "loadpack.h"
#include "mem.h"
#include "shape.h"
#include "unpack.h"

namespace {

const char loadshpmodule[] = "cmn\\loadshp";
constexpr size_t namebuffer = 512;

void loadreport(const char *format, const char *name, const char *detail) {
  if (reporterrors.load() == 0) return;
  seterrorcontext(loadshpmodule, "loadshapeadr", __LINE__);
  abortmessage(format, name, detail);
}

}  // namespace

shapefile *loadshapeadr(const char *name, uint32_t memclass) {
  if (name == nullptr) return nullptr;
  char path[namebuffer];
  size_t length = strlen(name);
  // The extension is what follows the last '.' of the last component.
  size_t at = length;
  while (at > 0 && strchr(".:/\\", name[at - 1]) == nullptr) at--;
  bool extension = at > 0 && name[at - 1] == '.';
  if (length + (extension ? 0 : 4) >= namebuffer) {
    loadreport("loadshape - '%.64s...' %s.\n", name, "NAME TOO LONG FOR A SHAPE FILE");
    return nullptr;
  }
  snprintf(path, sizeof path, "%s%s", name, extension ? "" : ".fsh");
  uint8_t *file = static_cast<uint8_t *>(loadpackadr(path, memclass));
  if (file == nullptr) return nullptr;
  int32_t size = getmemsize(file);
  char found[5] = {};
  memcpy(found, file, size < 4 ? static_cast<size_t>(size) : 4);
  // The block is freed before a report, which need not return.
  if (size < 4 || (memcmp(found, "SHPI", 4) != 0 && memcmp(found, "SHPF", 4) != 0)) {
    purgememadr(file);
    if (reporterrors.load() != 0) {
      seterrorcontext(loadshpmodule, "loadshapeadr", __LINE__);
      abortmessage(
          "loadshape - '%s' UNRECOGNIZED SHAPEFILE SIGNITURE.\nFOUND '%4.4s'. REQUIRES '%s'.  USE JV TO CONVERT?  "
          "ie JV %s -fsh\n",
          path, found, "SHPI", path);
    }
    return nullptr;
  }
  if (const char *fault = shapefilefault(file, size)) {
    purgememadr(file);
    loadreport("loadshape - '%s' DAMAGED SHAPEFILE: %s.\n", path, fault);
    return nullptr;
  }
  return reinterpret_cast<shapefile *>(file);
}
