// Fuzz target: the Direct3D module's states and draws, through the shared
// operations loop (fuzzmodule.h): setstates of any id and value (the ids that
// take a record get one of the target's own), draws of any vertices
// (not-a-number, huge, far off), textures made, filled and bound, clears,
// clips, rectangle copies, locks, flushes, flips, texture resets and mode
// switches.  The display's surfaces and the caller's buffers are heap blocks
// of their exact size, so that a write outside a surface shows.
#include <vector>

#include "d3d/d3dinternal.h"
#include "fuzzmain.h"
#include "fuzzmodule.h"
#include "plat/d3d.h"
#include "plat/dd.h"

namespace {

using fuzzmodule::fuzzhost;
using fuzzmodule::reader;

driverslot entries() {
  driverslot d{};
#define ENTRY(name, bytes) d.MORVEL_##name = D3D_##name;
  MORVEL_ENTRIES(ENTRY)
#undef ENTRY
  return d;
}

std::vector<int32_t> info(15);

bool statevalue(int32_t id, intptr_t &value, const std::vector<intptr_t> &textures) {
  if (id == 403) value = (value & 1) != 0 ? reinterpret_cast<intptr_t>(info.data()) : 0;
  if ((id == 1 || id == 400) && !textures.empty() && (value & 1) != 0)
    value = textures[static_cast<size_t>(value >> 1) % textures.size()];
  return true;
}

intptr_t maketexture(reader &in) {
  static constexpr int32_t ids[] = {1, 2, 3, 4, 6, 7};
  int32_t id = ids[in.byte() % 6];
  int32_t w = 8 << (in.byte() % 4), h = 8 << (in.byte() % 4);
  intptr_t t = D3D_talloc(w, h, id, 1, 0);
  if (t == 0) return 0;
  size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(nGbytesppixel[id]);
  if (id == 1) bytes = static_cast<size_t>(w) * static_cast<size_t>(h) / 2;
  std::vector<uint8_t> texels(bytes);
  for (uint8_t &b : texels) b = in.byte();
  std::vector<uint32_t> palette(id == 1 ? 16 : 256);
  for (uint32_t &c : palette) c = in.word();
  D3D_tupdate(t, texels.data(), palette.data());
  return t;
}

void other(reader &in) {
  if ((in.byte() & 7) == 0) {
    D3D_treset();
  } else if ((in.byte() & 7) == 1) {
    D3D_setvideomode(in.byte() % 4, 1 + in.byte() % 3, 1);
    D3D_window(2);
  }
}

void finish() { D3D_flushwindow(); }

void start() {
  D3D_resetmodule();
  plat::d3d::reset();
  plat::dd::reset();
  plat::dd::hardware h = plat::dd::defaulthardware();
  h.hal.flags |= plat::dd::cap_3d;
  plat::dd::sethardware(h);
  D3D_setstate(18, 0);
  D3D_setstate(25, 0x5A5A0);
  D3D_setstate(19, reinterpret_cast<intptr_t>(&fuzzhost));
  D3D_about();
  D3D_setvideomode(1, 2, 1);
  D3D_window(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const driverslot slot = entries();
  static const fuzzmodule::targethooks hooks{statevalue, maketexture, other, finish, 4};
  start();
  reader in{data, size};
  fuzzmodule::runoperations(slot, hooks, in);
  return 0;
}

std::vector<fuzzbytes> fuzzseeds() {
  // A triangle, a textured quad after a texture, a fogged strip.
  fuzzbytes seed = {1, 1, 0, 0, 0, 0, 1, 100, 0, 0, 0, 1, 100, 0, 0, 0};
  seed.resize(80, 7);
  fuzzbytes second = {8, 3, 0, 0};
  second.resize(300, 0x21);
  return {seed, second, {0, 21, 0, 0, 0, 1, 0, 0, 0, 3, 10, 0, 0, 0, 0}};
}
