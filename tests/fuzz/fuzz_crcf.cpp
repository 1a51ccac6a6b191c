// Fuzz target: the "CRCF" trailer a loaded file may end with.  The input is
// the file; loaded with the post-load check, it comes back whole (no
// trailer), without its trailer (the CRC matches), or refused (it does not).
#include <cstring>

#include "crc.h"
#include "crcfwriter.h"
#include "errors.h"
#include "fuzzmain.h"
#include "loadcall.h"
#include "loadfile.h"
#include "mem.h"

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(8 << 20);
  fuzzdrive();
}

std::vector<fuzzbytes> fuzzseeds() {
  fuzzbytes text{'p', 'u', 'c', 'k', ' ', 'd', 'a', 't', 'a', '!'};
  return {withcrcf(text), withcrcf({1, 2, 3}), withcrcf({}), text};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  fuzzbytes file(data, data + size);
  writebytes(fuzzdrive().host("CHECKED.DAT"), file);
  crcftrailer t{};
  bool trailer = readcrcftrailer(file.data(), int32_t(size), &t);
  postloadcallback = vkrloadfilecallback;
  void *block = quietly([] { return tryloadfileadr("C:\\CHECKED.DAT", 0); });
  postloadcallback = nullptr;
  size_t kept = trailer ? size - size_t(crcftrailersize) : size;
  if (block == nullptr) {
    // Refused only for a CRC that does not match; nothing left is no block.
    fuzzcheck(kept == 0 || (trailer && crcblock(file.data(), int32_t(kept)) != t.crc));
    return 0;
  }
  fuzzcheck(getmemsize(block) == int32_t(kept));
  fuzzcheck(kept == 0 || memcmp(block, file.data(), kept) == 0);
  checkcrcf(block);
  verifycrcf(block);
  purgememadr(block);
  return 0;
}
