// Block functions: reads in whole blocks for the audio streaming.
#include "blockio.h"

#include "errors.h"
#include "file.h"

namespace {

const char blockiomodule[] = "win\\blockio";

constexpr uint32_t openmode = FM_READ | FM_SHAREREAD | FM_SEQUENTIAL;  // 0x205

}  // namespace

// Returns 1 on success and 0 on failure. The handle is zeroed first so that a failed open leaves
// no stale value behind, while offset, size and blocksize are written only on success.
int32_t openblockhandle(const char *path, int32_t *handle, int32_t *offset, int32_t *size, int32_t *blocksize) {
  if (handle != nullptr) *handle = 0;
  int32_t h = 0;
  if (!opensysfile(path, openmode, 0, &h)) {
    if (reporterrors) {
      seterrorcontext(blockiomodule, "openblockhandle", __LINE__);
      abortmessage("openblockhandle - OPEN FAILED ON '%s'\n", path != nullptr ? path : "");
    }
    return 0;
  }
  uint32_t chunk = 0;
  int32_t length = 0;
  if (!getsysfileinfo(h, nullptr, &chunk, &length, nullptr)) {
    if (reporterrors) {
      seterrorcontext(blockiomodule, "openblockhandle", __LINE__);
      abortmessage("openblockhandle - INFO FAILED ON '%s'\n", path);
    }
    // The file is already open at this point, so it has to be closed before failure is returned or
    // the handle would be lost.
    closesysfile(h);
    return 0;
  }
  if (handle != nullptr) *handle = h;
  if (offset != nullptr) *offset = 0;
  if (size != nullptr) *size = length;
  if (blocksize != nullptr) *blocksize = static_cast<int32_t>(chunk);
  return 1;
}

int32_t readblockhandle(int32_t handle, void *buffer, int32_t blocks) {
  uint32_t chunk = 0;
  if (!getsysfileinfo(handle, nullptr, &chunk, nullptr, nullptr)) {
    if (reporterrors) {
      seterrorcontext(blockiomodule, "readblockhandle", __LINE__);
      abortmessage("readblockhandlea - INFO FAILED\n");
    }
    return 0;
  }
  // The product is formed in 64 bits because it can pass 32: 70000 blocks of 65536 bytes make
  // 4587520000, which the read below caps at 2147483647. A zero or negative count reads nothing
  // and returns 0, as a failed query does.
  int64_t bytes = static_cast<int64_t>(blocks) * chunk;
  if (bytes <= 0) return 0;
  return readsysfile(handle, buffer, bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes));
}

int32_t seekblockhandle(int32_t handle, int32_t position) {
  // A failed seek is reported even when reporterrors is off, unlike the failures above.
  if (!seeksysfile(handle, position)) {
    seterrorcontext(blockiomodule, "seekblockhandle", __LINE__);
    abortmessage("seekblockhandlea - SEEK FAILED\n");
  }
  return tellsysfile(handle);
}

int32_t closeblockhandle(int32_t handle) { return closesysfile(handle); }

int32_t blockhandlefile(int32_t) {
  seterrorcontext(blockiomodule, "blockhandlefile", __LINE__);
  abortmessage("blockhandlefile - NOT CURRENTLY SUPPORTED\n");
  return 0;
}
