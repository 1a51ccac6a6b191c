// Fuzz target: the Rage module's states, textures and draws over the Rage
// board interface's stand-in, into display surfaces, through the shared
// operations loop (fuzzmodule.h): setstates of any id and value (the ids that
// take a record get one of the target's own), draws of any vertices, textures
// of every format, palette and level count made, filled and bound, clears,
// clips, rectangle copies, locks, flips, syncs, texture resets and mode
// switches (the display's and the board's).
#include <algorithm>
#include <vector>

#include "fuzzmain.h"
#include "fuzzmodule.h"
#include "plat/cif.h"
#include "plat/dd.h"
#include "rage/rageinternal.h"

namespace {

using fuzzmodule::fuzzhost;
using fuzzmodule::reader;

driverslot entries() {
  driverslot d{};
#define ENTRY(name, bytes) d.MORVEL_##name = RAGE_##name;
  MORVEL_ENTRIES(ENTRY)
#undef ENTRY
  return d;
}

// Bytes of an upload's source: every level from the largest, 4-bit texels
// two a byte, the codebook's palette 2,048 bytes.
size_t sourcebytes(int32_t w, int32_t h, int32_t format, int32_t mips) {
  size_t total = 0;
  for (int32_t l = 0; l <= mips; l++) {
    size_t texels = static_cast<size_t>(w) * static_cast<size_t>(h);
    total += format == 1 ? std::max<size_t>(texels / 2, static_cast<size_t>(h)) : format == 6 ? texels * 4
             : format == 2 ? texels : texels * 2;
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
  }
  return total;
}

intptr_t maketexture(reader &in) {
  int32_t format = in.byte() % 11, palette = in.byte() % 10, mips = in.byte() % 4;
  int32_t w = 1 << (in.byte() % 8), h = 1 << (in.byte() % 8);
  intptr_t t = RAGE_talloc(w, h, format, palette, mips);
  if (t == 0) return 0;
  std::vector<uint8_t> texels(sourcebytes(w, h, format, mips));
  for (uint8_t &b : texels) b = in.byte();
  std::vector<uint32_t> entries(512);
  for (uint32_t &c : entries) c = in.word();
  RAGE_tupdate(t, texels.data(), (in.byte() & 1) != 0 ? entries.data() : nullptr);
  return t;
}

void other(reader &in) {
  RAGE_treset();
  if ((in.byte() & 7) != 0) {
    RAGE_setstate(18, in.byte() & 1);
    RAGE_setvideomode(in.byte() % 52, in.byte() % 4, in.byte() & 1);
  }
}

void finish() {
  RAGE_treset();
  RAGE_restore();
}

void start() {
  RAGE_restore();
  RAGE_treset();
  plat::cif::reset();
  plat::dd::reset();
  RAGE_setstate(19, reinterpret_cast<intptr_t>(&fuzzhost));
  RAGE_init();
  RAGE_setvideomode(1, 2, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const driverslot slot = entries();
  static const fuzzmodule::targethooks hooks{fuzzmodule::boardstatevalue, maketexture, other, finish, 2};
  start();
  reader in{data, size};
  fuzzmodule::runoperations(slot, hooks, in);
  return 0;
}
