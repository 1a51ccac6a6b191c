// Fuzz target: the Voodoo2 module's states and draws over the board
// interface's stand-in.  The input is a list of operations: setstates of any
// id and value (the ids that take a record get one of the target's own),
// triangles, quads, strips, fans, meshes, lines and points of any vertices
// (not-a-number, huge, far off), textures made, filled and bound, clears,
// clips, rectangle copies, locks, flips, syncs and mode switches.
#include <cstring>
#include <vector>

#include "fuzzmain.h"
#include "fuzzmodule.h"
#include "plat/glide3.h"
#include "voodoo2/voodoo2internal.h"

namespace {

using fuzzmodule::fuzzhost;
using fuzzmodule::reader;

int32_t texelbytes(int32_t format) { return format == 3 || format == 4 || format == 7 || format == 9 ? 2 : 1; }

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
        VOODOO2_setstate(id, value);
        break;
      }
      case 1: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex();
        VOODOO2_drawtri(&a, &b, &c);
        break;
      }
      case 2: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex(), d = in.vertex();
        VOODOO2_drawquad(&a, &b, &c, &d);
        break;
      }
      case 3:
      case 4: {
        int32_t n = in.byte() % 40;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 2; i++) v.push_back(in.vertex());
        if ((in.byte() & 1) != 0) VOODOO2_drawtristrip(n, v.data());
        else VOODOO2_drawtrifan(n, v.data());
        break;
      }
      case 5: {
        int32_t count = 1 + in.byte() % 6, n = in.byte() % 12;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < count; i++) v.push_back(in.vertex());
        std::vector<uint32_t> idx(static_cast<size_t>(n) * 4);
        for (uint32_t &i : idx) i = in.byte() % static_cast<uint32_t>(count);
        switch (in.byte() % 4) {
          case 0: VOODOO2_drawtrimesh(n, v.data(), idx.data()); break;
          case 1: VOODOO2_drawquadmesh(n, v.data(), idx.data()); break;
          case 2: VOODOO2_drawlinemesh(n, v.data(), idx.data()); break;
          default: VOODOO2_drawpointmesh(n, v.data(), idx.data()); break;
        }
        break;
      }
      case 6: {
        screenvertex a = in.vertex(), b = in.vertex();
        VOODOO2_drawline(&a, &b);
        VOODOO2_drawpoint(&b);
        break;
      }
      case 7: {
        int32_t n = in.byte() % 6;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 1; i++) v.push_back(in.vertex());
        VOODOO2_drawlinestrip(n, v.data());
        VOODOO2_drawpointstrip(n, v.data());
        break;
      }
      case 8: {
        int32_t format = in.byte() % 11;
        int32_t w = 1 << (in.byte() % 9), h = 1 << (in.byte() % 9);
        intptr_t t = VOODOO2_talloc(w, h, format, 0, 0);
        if (t != 0) {
          textures.push_back(t);
          std::vector<uint8_t> texels(static_cast<size_t>(w) * static_cast<size_t>(h) *
                                      static_cast<size_t>(texelbytes(format)));
          for (uint8_t &b : texels) b = in.byte();
          std::vector<uint32_t> palette(256);
          for (uint32_t &c : palette) c = in.word();
          VOODOO2_tupdate(t, texels.data(), (in.byte() & 1) != 0 ? palette.data() : nullptr);
        }
        break;
      }
      case 9:
        VOODOO2_settexture(!textures.empty() ? textures[in.byte() % textures.size()] : 0);
        break;
      case 10: {
        auto v = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
        int32_t x0 = v(), y0 = v(), x1 = v(), y1 = v();
        VOODOO2_clip(x0, y0, x1, y1);
        VOODOO2_clearwindow();
        break;
      }
      case 11: {
        auto v = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
        int32_t x = v(), y = v(), w = static_cast<int32_t>(in.byte() % 70) - 3,
                h = static_cast<int32_t>(in.byte() % 70) - 3;
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 2);
        if ((in.byte() & 1) != 0) VOODOO2_readrect(x, y, w, h, buffer.data());
        else VOODOO2_writerect(x, y, w, h, buffer.data());
        break;
      }
      case 12: VOODOO2_window(in.byte() % 5); break;
      case 13: {
        lockrecord *l = VOODOO2_lockwindow();
        VOODOO2_unlockwindow(l);
        break;
      }
      case 14:
        VOODOO2_pageflip();
        VOODOO2_sync(in.byte() % 5);
        break;
      default:
        if ((in.byte() & 7) == 0) {
          VOODOO2_treset();
          textures.clear();
        } else {
          VOODOO2_setvideomode(in.byte() % 18, in.byte() % 4, in.byte() & 1);
          VOODOO2_window(2);
          textures.clear();
        }
        break;
    }
  }
  VOODOO2_restore();
  return 0;
}
