// Fuzz target: the Rage module's states, textures and draws over the Rage
// board interface's stand-in, into display surfaces.  The input is a list of operations: setstates of any
// id and value (the ids that take a record get one of the target's own),
// triangles, quads, strips, fans, meshes, lines and points of any vertices
// (not-a-number, huge, far off), textures made, filled and bound, clears,
// clips, rectangle copies, locks, flips, syncs and mode switches.
#include <cstring>
#include <vector>

#include "fuzzmain.h"
#include "fuzzmodule.h"
#include "plat/cif.h"
#include "plat/dd.h"
#include "rage/rageinternal.h"

namespace {

using fuzzmodule::fuzzhost;
using fuzzmodule::reader;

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
  start();
  reader in{data, size};
  std::vector<intptr_t> textures;
  std::vector<uint8_t> fogtable(64);
  int32_t operations = 0;
  while (in.n > 0 && operations++ < 200) {
    switch (in.byte() % 16) {
      case 0: {
        auto id = static_cast<int32_t>(in.word() % 800);
        intptr_t value = static_cast<int32_t>(in.word());
        // Records and functions are the target's own; the main window none.
        if (id == 19) value = reinterpret_cast<intptr_t>(&fuzzhost);
        if (id == 25 || id == 26 || id == 27 || id == 28) break;
        if (id == 105) {
          for (uint8_t &b : fogtable) b = in.byte();
          value = (value & 1) != 0 ? reinterpret_cast<intptr_t>(fogtable.data()) : 0;
        }
        if (id == 1) value = !textures.empty() && (value & 1) != 0 ? textures[static_cast<size_t>(value >> 1) % textures.size()] : 0;
        RAGE_setstate(id, value);
        break;
      }
      case 1: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex();
        RAGE_drawtri(&a, &b, &c);
        break;
      }
      case 2: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex(), d = in.vertex();
        RAGE_drawquad(&a, &b, &c, &d);
        break;
      }
      case 3:
      case 4: {
        int32_t n = in.byte() % 40;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 2; i++) v.push_back(in.vertex());
        if ((in.byte() & 1) != 0) RAGE_drawtristrip(n, v.data());
        else RAGE_drawtrifan(n, v.data());
        break;
      }
      case 5: {
        int32_t count = 1 + in.byte() % 6, n = in.byte() % 12;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < count; i++) v.push_back(in.vertex());
        std::vector<uint32_t> idx(static_cast<size_t>(n) * 4);
        for (uint32_t &i : idx) i = in.byte() % static_cast<uint32_t>(count);
        switch (in.byte() % 4) {
          case 0: RAGE_drawtrimesh(n, v.data(), idx.data()); break;
          case 1: RAGE_drawquadmesh(n, v.data(), idx.data()); break;
          case 2: RAGE_drawlinemesh(n, v.data(), idx.data()); break;
          default: RAGE_drawpointmesh(n, v.data(), idx.data()); break;
        }
        break;
      }
      case 6: {
        screenvertex a = in.vertex(), b = in.vertex();
        RAGE_drawline(&a, &b);
        RAGE_drawpoint(&b);
        break;
      }
      case 7: {
        int32_t n = in.byte() % 6;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 1; i++) v.push_back(in.vertex());
        RAGE_drawlinestrip(n, v.data());
        RAGE_drawpointstrip(n, v.data());
        break;
      }
      case 8: {
        int32_t format = in.byte() % 11, palette = in.byte() % 10, mips = in.byte() % 4;
        int32_t w = 1 << (in.byte() % 8), h = 1 << (in.byte() % 8);
        intptr_t t = RAGE_talloc(w, h, format, palette, mips);
        if (t != 0) {
          textures.push_back(t);
          std::vector<uint8_t> texels(sourcebytes(w, h, format, mips));
          for (uint8_t &b : texels) b = in.byte();
          std::vector<uint32_t> entries(512);
          for (uint32_t &c : entries) c = in.word();
          RAGE_tupdate(t, texels.data(), (in.byte() & 1) != 0 ? entries.data() : nullptr);
        }
        break;
      }
      case 9:
        RAGE_settexture(!textures.empty() ? textures[in.byte() % textures.size()] : 0);
        break;
      case 10: {
        auto v = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
        int32_t x0 = v(), y0 = v(), x1 = v(), y1 = v();
        RAGE_clip(x0, y0, x1, y1);
        RAGE_clearwindow();
        break;
      }
      case 11: {
        auto v = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
        int32_t x = v(), y = v(), w = static_cast<int32_t>(in.byte() % 70) - 3,
                h = static_cast<int32_t>(in.byte() % 70) - 3;
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 2);
        if ((in.byte() & 1) != 0) RAGE_readrect(x, y, w, h, buffer.data());
        else RAGE_writerect(x, y, w, h, buffer.data());
        break;
      }
      case 12: RAGE_window(in.byte() % 5); break;
      case 13: {
        lockrecord *l = RAGE_lockwindow();
        RAGE_unlockwindow(l);
        break;
      }
      case 14:
        RAGE_pageflip();
        RAGE_sync(in.byte() % 5);
        break;
      default:
        if ((in.byte() & 7) == 0) {
          RAGE_treset();
          textures.clear();
        } else {
          RAGE_treset();
          textures.clear();
          RAGE_setstate(18, in.byte() & 1);
          RAGE_setvideomode(in.byte() % 52, in.byte() % 4, in.byte() & 1);
        }
        break;
    }
  }
  RAGE_treset();
  RAGE_restore();
  return 0;
}
