// The arena lighting's part of the arena archive.
#include "arenalightwriter.h"

#include "arenafixture.h"
#include "orimodel.h"

oriwmodel arenalitroofmodel(int32_t lamps) {
  oriwmodel m = arenaroofmodel(lamps);
  auto point = [&](float x, float y, float z) {
    m.points.push_back({x, y, z});
    return int32_t(m.points.size() - 1);
  };
  auto material = [&](const char *name, uint32_t colour, uint32_t word) {
    m.materials.push_back({name, "", word, colour, 0});
    return int32_t(m.materials.size() - 1);
  };
  const int32_t beam = material("rafter", 0x606070, 0);
  const int32_t lamp = material("RLMP", 0xFFF0C0, mw_flag);
  // Beams across the rink every 1600 along it, 40 deep, hanging 60 below
  // the rafter height; the middle one is the self-lit lamp rail.
  oriwpart rafters;
  rafters.name = "rafters";
  for (int32_t i = -2; i <= 2; i++) {
    const float z = float(i) * 1600.0f, x = arenaboardx + 600.0f;
    const float y0 = arenarafterheight - 60.0f, y1 = arenarafterheight;
    for (float side : {-20.0f, 20.0f}) {
      oriwface f;
      f.vertices = {point(-x, y0, z + side), point(x, y0, z + side), point(x, y1, z + side), point(-x, y1, z + side)};
      f.material = i == 0 ? lamp : beam;
      f.flags = fd_twosided;
      m.faces.push_back(f);
      rafters.faces.push_back(int32_t(m.faces.size() - 1));
    }
  }
  m.parts.push_back(rafters);
  // The root node: its plane across the rafters, the beams its content.
  oriwpartition root;
  root.name = "rafters";
  root.flags = pn_bpart;
  root.point = int16_t(point(0.0f, arenarafterheight, 0.0f));
  m.normals.push_back({0.0f, -1.0f, 0.0f});
  root.normal = int16_t(m.normals.size() - 1);
  root.children = {-1, int16_t(m.parts.size() - 1), -1};
  m.partitions.push_back(root);
  return m;
}

namespace {

// A part of one face listed becomes the range of that face: the ice wear's
// colour reaches a part's hardware-list faces only through a face range.
oriwmodel rangedparts(oriwmodel m, std::initializer_list<const char *> names) {
  for (oriwpart &p : m.parts)
    for (const char *name : names)
      if (p.name == name && p.flags == 0 && p.faces.size() == 1) {
        p.flags = 0x40;
        p.first = int16_t(p.faces.front());
        p.count = 1;
        p.faces.clear();
      }
  return m;
}

}  // namespace

void arenaaddlighting(std::vector<vivfile> &entries) {
  for (vivfile &f : entries) {
    if (f.name == "roof.ori") f.data = buildori(arenalitroofmodel(arenaroofshownlamps));
    if (f.name == "MBRDS.ori") f.data = buildori(rangedparts(arenaboardsmodel(true), {"reflect"}));
    if (f.name == "LOBRDS.ori") f.data = buildori(rangedparts(arenaboardsmodel(false), {"reflect"}));
    if (f.name == "lights.ori") f.data = buildori(rangedparts(arenalightsmodel(), {"lights"}));
  }
}
