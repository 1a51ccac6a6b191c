// Created banks: an empty version-4 bank header in the caller's memory,
// entered in the bank table, whose patch slots are filled one patch at a time.
#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "cmn\\sbnkcrea";

void fatal(int32_t line, const char *format, int32_t value) __attribute__((format(printf, 2, 0)));
void fatal(int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, "SNDbankcreate", line);
  abortmessage(format, value);
}
}  // namespace

int32_t SNDbankcreatesize(int32_t patches) {
  if (patches < 1 || patches > 65535) return snderr_invalid;
  return 20 + 4 * patches;
}

int32_t SNDbankcreate(int32_t patches, void *memory) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (patches < 1 || patches > 65535) {
    fatal(__LINE__, "SNDbankcreate - numpatches OF %i OUT OF RANGE.\n", patches);
    return snderr_invalid;  // a header of that many slots cannot be written
  }
  if (memory == nullptr) {
    fatal(__LINE__, "SNDbankcreate - pbankmem WAS NULL.\n", 0);
    return snderr_invalid;
  }
  auto *h = static_cast<uint8_t *>(memory);
  std::memset(h, 0, size_t(SNDbankcreatesize(patches)));
  std::memcpy(h, "BNKl", 4);
  h[4] = 4;
  put16le(h + 6, static_cast<uint16_t>(patches));
  put32le(h + 8, static_cast<uint32_t>(SNDbankcreatesize(patches)));
  put32le(h + 16, 0);
  iSNDenteraudio();
  int32_t slot = -1;
  for (int32_t i = 0; i < sndmaxbanks && slot < 0; i++)
    if (sndbanks[i].header == nullptr) slot = i;
  if (slot >= 0) {
    sndbank &b = sndbanks[slot];
    b.header = h;
    b.image = h;
    b.loading = 0;
    b.patches.assign(size_t(patches), sndpatchref{nullptr, nullptr, nullptr, nullptr});
    sndlib.shutdown[0] = SNDbankremove;
  }
  iSNDleaveaudio();
  return slot >= 0 ? slot : snderr_nochannel;
}
