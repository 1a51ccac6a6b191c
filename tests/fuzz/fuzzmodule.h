// What the renderer modules' fuzz targets share: a host whose lock and print
// services do nothing, a reader that turns the input into words, floats and
// screen vertices (mostly on the screen, sometimes any float at all), and the
// operations loop that drives a module through its entry table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "morvel.h"

namespace fuzzmodule {

inline const char *quietprint(int32_t, const char *) { return nullptr; }
inline int32_t quietlock(int32_t flag) { return flag; }
inline const hostservices fuzzhost = {nullptr, nullptr, nullptr, nullptr, nullptr, quietlock, quietprint, nullptr};

struct reader {
  const uint8_t *p;
  size_t n;
  uint8_t byte() {
    if (n == 0) return 0;
    n--;
    return *p++;
  }
  uint32_t word() {
    uint32_t v = 0;
    for (int32_t i = 0; i < 4; i++) v |= uint32_t{byte()} << (8 * i);
    return v;
  }
  float real() {
    uint32_t bits = word();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  float coordinate() {
    uint8_t kind = byte();
    if ((kind & 3) == 0) return real();
    return static_cast<float>(static_cast<int32_t>(word() % 1400) - 350) + static_cast<float>(kind) / 256.0f;
  }
  screenvertex vertex() {
    screenvertex v{};
    v.x = coordinate();
    v.y = coordinate();
    v.z = (byte() & 1) != 0 ? real() : static_cast<float>(byte()) / 255.0f;
    v.rhw = (byte() & 1) != 0 ? real() : 1.0f / (1.0f + static_cast<float>(byte()));
    v.colour = word();
    v.specular = word();
    v.u = (byte() & 1) != 0 ? real() : static_cast<float>(static_cast<int8_t>(byte())) / 32.0f;
    v.v = (byte() & 1) != 0 ? real() : static_cast<float>(static_cast<int8_t>(byte())) / 32.0f;
    return v;
  }
};

// Where the modules differ.  statevalue turns a setstate's value into a record
// of the target's own (false skips the call); maketexture makes and fills a
// texture from the input (0 when refused); other is the last operation (resets
// and mode switches); finish ends the input.  Rectangle copies get buffers of
// rectbytes a pixel, of their exact size.
struct targethooks {
  bool (*statevalue)(int32_t id, intptr_t &value, const std::vector<intptr_t> &textures);
  intptr_t (*maketexture)(reader &in);
  void (*other)(reader &in);
  void (*finish)();
  size_t rectbytes;
};

// The board modules' setstate values: their main window's records are none
// of the input's, and state 1 binds one of the textures made (or none).
inline bool boardstatevalue(int32_t id, intptr_t &value, const std::vector<intptr_t> &textures) {
  if (id == 25 || id == 26 || id == 27 || id == 28) return false;
  if (id == 1)
    value = !textures.empty() && (value & 1) != 0 ? textures[static_cast<size_t>(value >> 1) % textures.size()] : 0;
  return true;
}

// The input as a list of up to 200 operations: setstates of any id and value,
// triangles, quads, strips, fans, meshes, lines and points of any vertices,
// textures made, filled and bound, clears, clips, rectangle copies, locks,
// flushes, flips, syncs, and the target's own last operation.
inline void runoperations(const driverslot &d, const targethooks &h, reader &in) {
  std::vector<intptr_t> textures;
  std::vector<uint8_t> fogtable(64);
  auto coordinate16 = [&] { return static_cast<int32_t>(static_cast<int16_t>(in.word())); };
  int32_t operations = 0;
  while (in.n > 0 && operations++ < 200) {
    switch (in.byte() % 16) {
      case 0: {
        auto id = static_cast<int32_t>(in.word() % 800);
        intptr_t value = static_cast<int32_t>(in.word());
        // Records and functions are the target's own.
        if (id == 19) value = reinterpret_cast<intptr_t>(&fuzzhost);
        if (id == 105) {
          for (uint8_t &b : fogtable) b = in.byte();
          value = (value & 1) != 0 ? reinterpret_cast<intptr_t>(fogtable.data()) : 0;
        }
        if (h.statevalue(id, value, textures)) d.MORVEL_setstate(id, value);
        break;
      }
      case 1: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex();
        d.MORVEL_drawtri(&a, &b, &c);
        break;
      }
      case 2: {
        screenvertex a = in.vertex(), b = in.vertex(), c = in.vertex(), e = in.vertex();
        d.MORVEL_drawquad(&a, &b, &c, &e);
        break;
      }
      case 3:
      case 4: {
        int32_t n = in.byte() % 40;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 2; i++) v.push_back(in.vertex());
        if ((in.byte() & 1) != 0)
          d.MORVEL_drawtristrip(n, v.data());
        else
          d.MORVEL_drawtrifan(n, v.data());
        break;
      }
      case 5: {
        int32_t count = 1 + in.byte() % 6, n = in.byte() % 12;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < count; i++) v.push_back(in.vertex());
        std::vector<uint32_t> idx(static_cast<size_t>(n) * 4);
        for (uint32_t &i : idx) i = in.byte() % static_cast<uint32_t>(count);
        switch (in.byte() % 4) {
          case 0: d.MORVEL_drawtrimesh(n, v.data(), idx.data()); break;
          case 1: d.MORVEL_drawquadmesh(n, v.data(), idx.data()); break;
          case 2: d.MORVEL_drawlinemesh(n, v.data(), idx.data()); break;
          default: d.MORVEL_drawpointmesh(n, v.data(), idx.data()); break;
        }
        break;
      }
      case 6: {
        screenvertex a = in.vertex(), b = in.vertex();
        d.MORVEL_drawline(&a, &b);
        d.MORVEL_drawpoint(&b);
        break;
      }
      case 7: {
        int32_t n = in.byte() % 6;
        std::vector<screenvertex> v;
        for (int32_t i = 0; i < n + 1; i++) v.push_back(in.vertex());
        d.MORVEL_drawlinestrip(n, v.data());
        d.MORVEL_drawpointstrip(n, v.data());
        break;
      }
      case 8:
        if (intptr_t t = h.maketexture(in); t != 0) textures.push_back(t);
        break;
      case 9:
        d.MORVEL_settexture(!textures.empty() ? textures[in.byte() % textures.size()] : 0);
        break;
      case 10: {
        int32_t x0 = coordinate16(), y0 = coordinate16(), x1 = coordinate16(), y1 = coordinate16();
        d.MORVEL_clip(x0, y0, x1, y1);
        d.MORVEL_clearwindow();
        break;
      }
      case 11: {
        int32_t x = coordinate16(), y = coordinate16();
        int32_t w = static_cast<int32_t>(in.byte() % 70) - 3, ht = static_cast<int32_t>(in.byte() % 70) - 3;
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(ht, 1)) *
                                    h.rectbytes);
        if ((in.byte() & 1) != 0)
          d.MORVEL_readrect(x, y, w, ht, buffer.data());
        else
          d.MORVEL_writerect(x, y, w, ht, buffer.data());
        break;
      }
      case 12: d.MORVEL_window(in.byte() % 5); break;
      case 13: {
        lockrecord *l = d.MORVEL_lockwindow();
        // A refused lock is sometimes unlocked all the same.
        if ((in.byte() & 1) != 0 || l != nullptr) d.MORVEL_unlockwindow(l);
        break;
      }
      case 14:
        if ((in.byte() & 1) != 0) d.MORVEL_flushwindow();
        d.MORVEL_pageflip();
        d.MORVEL_sync(in.byte() % 5);
        break;
      default:
        h.other(in);
        // Every reset and mode switch forgets the textures.
        textures.clear();
        break;
    }
  }
  h.finish();
}

}  // namespace fuzzmodule
