// Adding a patch to a created bank: a loaded patch file goes into the first
// empty slot of the bank's table and is resolved for the platform.
//
// The patch resolves against its own first byte (its sample offsets count
// from there) and is checked whole against the memory block it lies in
// before anything is written.  Its table entry holds 1 while the slot is
// filled; the bank's table of resolved patches holds the patch itself.
#include "bytes.h"
#include "errors.h"
#include "mem.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "cmn\\sbaddpat";

void report(int32_t line, const char *format, int32_t value) __attribute__((format(printf, 2, 0)));
void report(int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, "SNDbankaddpat", line);
  abortmessage(format, value);
}
}  // namespace

int32_t SNDbankaddpat(int32_t bank, int32_t *patchindex, void *patch) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (patch == nullptr) {
    report(__LINE__, "SNDbankaddpat - PATCH POINTER WAS NULL.\n", 0);
    return snderr_invalid;  // nothing to add
  }
  iSNDenteraudio();
  if (bank < 0 || bank >= sndmaxbanks || sndbanks[bank].header == nullptr || sndbanks[bank].loading != 0) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  sndbank &b = sndbanks[bank];
  if (b.header[4] != 4) report(__LINE__, "SNDbankaddpat - BANK VERSION %i UNSUPPORTED.\n", b.header[4]);

  // The first slot that is empty both in the header and in the bank's table.
  int32_t count = iSNDbankpatchcount(b.header);
  uint8_t *table = b.header + iSNDbanktableoffset(b.header);
  int32_t slot = -1;
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < b.patches.size() && slot < 0; i++)
    if (get32le(table + 4 * i) == 0 && b.patches[size_t(i)].patch == nullptr) slot = i;
  if (slot < 0) {
    iSNDleaveaudio();
    return snderr_nochannel;
  }

  auto *p = static_cast<uint8_t *>(patch);
  const auto *block = static_cast<const uint8_t *>(findmemblock(p));
  const uint8_t *end = block != nullptr ? block + getmemsize(block) : nullptr;
  if (end == nullptr || !iSNDcheckpatch(p, end)) {
    iSNDleaveaudio();
    report(__LINE__, "SNDbankaddpat - CORRUPT PATCH DATA.\n", 0);
    return snderr_invalid;
  }

  put32le(table + 4 * slot, 1);
  b.patches[size_t(slot)] = sndpatchref{p, p, end, end};
  int32_t result = iSNDresolvetaggedpatch(bank, slot);
  if (result < 0) {
    put32le(table + 4 * slot, 0);
    b.patches[size_t(slot)].patch = nullptr;
  } else if (patchindex != nullptr) {
    *patchindex = slot;
  }
  iSNDleaveaudio();
  return result;
}
