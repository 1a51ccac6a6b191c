// Fuzz target: the Direct3D module's states and draws.  The input is a list
// of operations: setstates of any id and value (the ids that take a record
// get one of the target's own), triangles, quads, strips, fans, meshes,
// lines and points of any vertices (not-a-number, huge, far off), textures
// made, filled and bound, clears, clips, rectangle copies, locks and flips.
// The display's surfaces and the caller's buffers are heap blocks of their
// exact size, so that a write outside a surface shows.
#include <cstring>
#include <vector>

#include "d3d/d3dinternal.h"
#include "fuzzmain.h"
#include "fuzzmodule.h"
#include "plat/d3d.h"
#include "plat/dd.h"

namespace {

using fuzzmodule::fuzzhost;
using fuzzmodule::reader;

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
  start();
  reader in{data, size};
  std::vector<intptr_t> textures;
  std::vector<uint8_t> fogtable(64);
  std::vector<int32_t> info(15);
  int32_t operations = 0;
  while (in.n > 0 && operations++ < 200) {
    switch (in.byte() % 16) {
      case 0: {
        auto id = static_cast<int32_t>(in.word() % 800);
        intptr_t value = static_cast<int32_t>(in.word());
        if (id == 19) value = reinterpret_cast<intptr_t>(&fuzzhost);
        if (id == 105) {
          for (uint8_t &b : fogtable) b = in.byte();
          value = (value & 1) != 0 ? reinterpret_cast<intptr_t>(fogtable.data()) : 0;
        }
        if (id == 403) value = (value & 1) != 0 ? reinterpret_cast<intptr_t>(info.data()) : 0;
        if ((id == 1 || id == 400) && !textures.empty() && (value & 1) != 0)
          value = textures[static_cast<size_t>(value >> 1) % textures.size()];
        D3D_setstate(id, value);
        break;
      }
      case 1: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex();
        D3D_drawtri(&a, &b, &c);
        break;
      }
      case 2: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex(), d = in.vertex();
        D3D_drawquad(&a, &b, &c, &d);
        break;
      }
      case 3:
      case 4: {
        int32_t n = in.byte() % 40;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 2; i++) v.push_back(in.vertex());
        if ((in.byte() & 1) != 0)
          D3D_drawtristrip(n, v.data());
        else
          D3D_drawtrifan(n, v.data());
        break;
      }
      case 5: {
        int32_t count = 1 + in.byte() % 6, n = in.byte() % 12;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < count; i++) v.push_back(in.vertex());
        std::vector<uint32_t> idx(static_cast<size_t>(n) * 4);
        for (uint32_t &i : idx) i = in.byte() % static_cast<uint32_t>(count);
        switch (in.byte() % 4) {
          case 0: D3D_drawtrimesh(n, v.data(), idx.data()); break;
          case 1: D3D_drawquadmesh(n, v.data(), idx.data()); break;
          case 2: D3D_drawlinemesh(n, v.data(), idx.data()); break;
          default: D3D_drawpointmesh(n, v.data(), idx.data()); break;
        }
        break;
      }
      case 6: {
        screenvertex a = in.vertex(), b = in.vertex();
        D3D_drawline(&a, &b);
        D3D_drawpoint(&b);
        break;
      }
      case 7: {
        int32_t n = in.byte() % 6;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 1; i++) v.push_back(in.vertex());
        D3D_drawlinestrip(n, v.data());
        D3D_drawpointstrip(n, v.data());
        break;
      }
      case 8: {
        static constexpr int32_t ids[] = {1, 2, 3, 4, 6, 7};
        int32_t id = ids[in.byte() % 6];
        int32_t w = 8 << (in.byte() % 4), h = 8 << (in.byte() % 4);
        intptr_t t = D3D_talloc(w, h, id, 1, 0);
        if (t != 0) {
          textures.push_back(t);
          size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(nGbytesppixel[id]);
          if (id == 1) bytes = static_cast<size_t>(w) * static_cast<size_t>(h) / 2;
          std::vector<uint8_t> texels(bytes);
          for (uint8_t &b : texels) b = in.byte();
          std::vector<uint32_t> palette(id == 1 ? 16 : 256);
          for (uint32_t &c : palette) c = in.word();
          D3D_tupdate(t, texels.data(), palette.data());
        }
        break;
      }
      case 9:
        if (!textures.empty()) D3D_settexture(textures[in.byte() % textures.size()]);
        else D3D_settexture(0);
        break;
      case 10: {
        auto v = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
        int32_t x0 = v(), y0 = v(), x1 = v(), y1 = v();
        D3D_clip(x0, y0, x1, y1);
        D3D_clearwindow();
        break;
      }
      case 11: {
        auto v = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
        int32_t x = v(), y = v(), w = static_cast<int32_t>(in.byte() % 70) - 3, h = static_cast<int32_t>(in.byte() % 70) - 3;
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 4);
        if ((in.byte() & 1) != 0)
          D3D_readrect(x, y, w, h, buffer.data());
        else
          D3D_writerect(x, y, w, h, buffer.data());
        break;
      }
      case 12: D3D_window(in.byte() % 5); break;
      case 13: {
        lockrecord *l = D3D_lockwindow();
        if ((in.byte() & 1) != 0 || l != nullptr) D3D_unlockwindow(l);
        break;
      }
      case 14:
        D3D_flushwindow();
        D3D_pageflip();
        break;
      default:
        if ((in.byte() & 7) == 0) D3D_treset(), textures.clear();
        else if ((in.byte() & 7) == 1) D3D_setvideomode(in.byte() % 4, 1 + in.byte() % 3, 1), textures.clear(), D3D_window(2);
        break;
    }
  }
  D3D_flushwindow();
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
