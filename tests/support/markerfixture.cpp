// The indicator models of the arena archive.
#include "markerfixture.h"

#include <array>

#include "orimodel.h"

namespace {

oriwface face(std::vector<int32_t> v, int32_t material) {
  oriwface f;
  f.vertices = std::move(v);
  f.material = material;
  // Flat faces: kind 3 for a triangle, 10 for a quad.
  f.kind = f.vertices.size() == 3 ? 3 : 10;
  f.flags = fd_twosided;
  return f;
}

}  // namespace

oriwmodel markerarrowmodel() {
  oriwmodel m;
  m.materials.push_back({"top", "", 0, 0xFFFFFF, 0});
  m.materials.push_back({"side", "", 0, 0xAFAFAF, 0});
  m.materials.push_back({"under", "", 0, 0x8F8F8F, 0});
  const float l = markerarrowlength / 2.0f, w = markerarrowhalfwidth, s = w * 0.4f;
  // A square shaft behind z = 0 and a square pyramid before it; the corners
  // of each square go top left, top right, bottom right, bottom left.
  auto square = [&](float h, float z) {
    const int32_t first = int32_t(m.points.size());
    m.points.push_back({-h, h, z});
    m.points.push_back({h, h, z});
    m.points.push_back({h, -h, z});
    m.points.push_back({-h, -h, z});
    return first;
  };
  const int32_t back = square(s, -l), neck = square(s, 0.0f), base = square(w, 0.0f);
  const int32_t tip = int32_t(m.points.size());
  m.points.push_back({0.0f, 0.0f, l});
  // Edge k of a square joins corner k and k + 1: top, right, bottom, left.
  const std::array<int32_t, 4> material{0, 1, 2, 1};
  for (int32_t k = 0; k < 4; k++) {
    const int32_t n = (k + 1) % 4;
    m.faces.push_back(face({back + k, back + n, neck + n, neck + k}, material[size_t(k)]));
    m.faces.push_back(face({base + k, base + n, tip}, material[size_t(k)]));
  }
  m.faces.push_back(face({back, back + 1, back + 2, back + 3}, 2));
  m.faces.push_back(face({base, base + 1, base + 2, base + 3}, 2));
  return m;
}

oriwmodel markercrossmodel() {
  oriwmodel m;
  m.materials.push_back({"cross", "", 0, 0xFFFFFF, 0});
  const float a = markercrossarm, w = markercrosshalfwidth;
  auto quad = [&](float x0, float x1, float z0, float z1) {
    const int32_t first = int32_t(m.points.size());
    m.points.push_back({x1, 0.0f, z0});
    m.points.push_back({x1, 0.0f, z1});
    m.points.push_back({x0, 0.0f, z1});
    m.points.push_back({x0, 0.0f, z0});
    m.faces.push_back(face({first, first + 1, first + 2, first + 3}, 0));
  };
  quad(-a, a, -w, w);
  quad(-w, w, -a, -w);
  quad(-w, w, w, a);
  return m;
}

std::vector<vivfile> markerentries() {
  return {{"plarrow.ori", buildori(markerarrowmodel())}, {"cross.ori", buildori(markercrossmodel())}};
}
