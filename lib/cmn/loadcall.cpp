// The post-load check of the "CRCF" trailer.
#include "loadcall.h"

#include <cstring>

#include "bytes.h"
#include "crc.h"
#include "errors.h"
#include "mem.h"

namespace {
// Checks a loaded block against the checksum in a trailer at its end and, in the load callback,
// cuts the trailer off once it matches. The trailer is found by counting back from the block's
// size, so getmemsize must still give the full loaded length. A block without a trailer is handed
// back unchanged.
const char loadcallmodule[] = "cmn\\loadcall";
}

bool readcrcftrailer(const uint8_t *data, int32_t size, crcftrailer *out) {
  if (data == nullptr || size < crcftrailersize) return false;
  const uint8_t *t = data + size - crcftrailersize;
  if (memcmp(t, "CRCF", 4) != 0) return false;
  // out is written only when the tag matches, and may be null to test for presence.
  if (out != nullptr) {
    memcpy(out->tag, t, 4);
    out->spare = get32le(t + 4);
    out->crc = get32le(t + 8);
  }
  return true;
}

int32_t checkcrcf(const void *block) {
  if (block == nullptr) return 0;
  return readcrcftrailer(static_cast<const uint8_t *>(block), getmemsize(block), nullptr) ? 1 : 0;
}

int32_t verifycrcf(const void *block) {
  crcftrailer t;
  // Null or no trailer counts as a pass here, whereas checkcrcf answers 0 for both.
  if (block == nullptr || !readcrcftrailer(static_cast<const uint8_t *>(block), getmemsize(block), &t)) return 1;
  return crcblock(block, getmemsize(block) - crcftrailersize) == t.crc ? 1 : 0;
}

void *vkrloadfilecallback(void *block, const char *path, uint32_t memclass) {
  if (block == nullptr) return nullptr;
  int32_t size = getmemsize(block);
  crcftrailer t;
  if (!readcrcftrailer(static_cast<const uint8_t *>(block), size, &t)) return block;
  int32_t length = size - crcftrailersize;
  uint32_t crc = crcblock(block, length);
  if (crc != t.crc) {
    if (reporterrors) {
      seterrorcontext(loadcallmodule, "vkrloadfilecallback", __LINE__);
      abortmessage("loadfile - CRC FOR FILE '%s' DOES NOT MATCH CALCULATION.\nfilelen %ld, crcfile %lx,crccalc %lx\n",
                   path != nullptr ? path : "", static_cast<long>(size), static_cast<unsigned long>(t.crc),
                   static_cast<unsigned long>(crc));
    }
    // The block is not freed here: loadfileadr purges it when its callback returns null.
    return nullptr;
  }
  if (length >= 8) return resizememadr(block, length);
  // A block does not shrink below 8 bytes: smaller data gets a block of its own size.
  seterrorcontext(loadcallmodule, "vkrloadfilecallback", __LINE__);
  void *exact = reservememadr(path, length, memclass);
  if (exact == nullptr) return nullptr;
  memcpy(exact, block, static_cast<size_t>(length));
  purgememadr(block);
  return exact;
}
