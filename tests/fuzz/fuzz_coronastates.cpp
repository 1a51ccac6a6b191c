// Fuzz target: the Voodoo2 module's states and draws over the board
// interface's stand-in, through the shared operations loop (fuzzmodule.h):
// setstates of any id and value (the ids that take a record get one of the
// target's own), draws of any vertices (not-a-number, huge, far off),
// textures made, filled and bound, clears, clips, rectangle copies, locks,
// flips, syncs, texture resets and mode switches.
#include <vector>

#include "fuzzmain.h"
#include "fuzzmodule.h"
#include "plat/glide3.h"
#include "voodoo2/voodoo2internal.h"

namespace {

using fuzzmodule::fuzzhost;
using fuzzmodule::reader;

driverslot entries() {
  driverslot d{};
#define ENTRY(name, bytes) d.MORVEL_##name = VOODOO2_##name;
  MORVEL_ENTRIES(ENTRY)
#undef ENTRY
  return d;
}

int32_t texelbytes(int32_t format) { return format == 3 || format == 4 || format == 7 || format == 9 ? 2 : 1; }

intptr_t maketexture(reader &in) {
  int32_t format = in.byte() % 11;
  int32_t w = 1 << (in.byte() % 9), h = 1 << (in.byte() % 9);
  intptr_t t = VOODOO2_talloc(w, h, format, 0, 0);
  if (t == 0) return 0;
  std::vector<uint8_t> texels(static_cast<size_t>(w) * static_cast<size_t>(h) *
                              static_cast<size_t>(texelbytes(format)));
  for (uint8_t &b : texels) b = in.byte();
  std::vector<uint32_t> palette(256);
  for (uint32_t &c : palette) c = in.word();
  VOODOO2_tupdate(t, texels.data(), (in.byte() & 1) != 0 ? palette.data() : nullptr);
  return t;
}

void other(reader &in) {
  if ((in.byte() & 7) == 0) {
    VOODOO2_treset();
  } else {
    VOODOO2_setvideomode(in.byte() % 18, in.byte() % 4, in.byte() & 1);
    VOODOO2_window(2);
  }
}

void finish() { VOODOO2_restore(); }

void start() {
  VOODOO2_restore();
  plat::glide3::reset();
  VOODOO2_setstate(19, reinterpret_cast<intptr_t>(&fuzzhost));
  VOODOO2_init();
  VOODOO2_setvideomode(1, 2, 1);
  VOODOO2_window(2);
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
