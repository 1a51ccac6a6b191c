// Writer of model files (.ori) for tests, fuzz seeds and benchmarks: every
// table of the header written field by field, faces with every draw-word
// field, and the index table gathered from the faces, parts and morphs.  The
// writer checks nothing, so broken models are made by giving it broken
// contents (and by patching the bytes it returns at the offsets it reports).
// Also the shared fixtures: a cube of quads, a fan of triangles, a two-part
// model with a tag and a morph, and a figure whose points hang on bones.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "clippoly.h"
#include "vecmath.h"

struct oriwface {
  int32_t kind = 10;       // bits 24-31
  int32_t material = 0;    // bits 16-23
  uint32_t flags = 0;      // bits 3-15 (variant, textured, two-sided, reversed, ...)
  std::vector<int32_t> vertices;
  std::vector<int32_t> uvs;  // texture coordinate indices, written when not empty
  int32_t chain = -1;      // the chained face: bit 11 and the index behind the vertices
  int32_t count = -1;      // bits 0-2 when not the vertex count
  uint32_t draw() const;
};

struct oriwmaterial {
  std::string name;
  std::string tag;  // 4 characters or empty
  uint32_t word = 0;
  uint32_t colour = 0;
  uint32_t value = 0;
};

struct oriwmorph {
  std::string name;
  std::vector<int32_t> points;
  std::vector<vector3> deltas;  // one a point, stored behind the points
};

struct oriwpart {
  std::string name;
  uint8_t flags = 0;                // 0x40: the range first .. first + count - 1
  int16_t first = 0, count = 0;     // for ranges
  std::vector<int32_t> faces;       // for listed parts (written into the index table)
  int32_t link = 0;
};

struct oriwtag {
  std::string name;
  int32_t point = 0;
};

struct oriwattach {
  std::string bone;
  int32_t primary = 0, all = 0, first = 0;  // first: a point index
};

struct oriwpartition {
  std::string name;
  uint32_t flags = 0;
  int16_t point = 0, normal = 0;
  std::array<int16_t, 3> children{-1, -1, -1};
};

struct oriwmodel {
  uint8_t flags = 0;
  std::vector<vector3> points;
  std::vector<vector3> normals;
  std::vector<texcoord> uvs;
  std::vector<oriwface> faces;
  std::vector<oriwmaterial> materials;
  std::vector<oriwmorph> morphs;
  std::vector<oriwpart> parts;
  std::vector<oriwtag> tags, tags2;
  std::vector<oriwattach> attachments;
  std::vector<std::pair<int32_t, std::string>> texlist;  // face, shape tag
  std::array<std::vector<std::pair<int32_t, int32_t>>, 4> seams;  // point index pairs by level
  std::vector<oriwpartition> partitions;
  std::string texturename;
  std::vector<int32_t> normalindex;  // the whole normal index table, as given
};

// Where the writer put each header table (the offset fields' values).
struct oriwlayout {
  uint32_t points = 0, normals = 0, uvs = 0, faces = 0, materials = 0, morphs = 0, parts = 0, tags = 0, tags2 = 0,
           attachments = 0, texlist = 0, indextable = 0, seams = 0, partitions = 0, texturename = 0, normalindex = 0;
};

std::vector<uint8_t> buildori(const oriwmodel &m, oriwlayout *layout = nullptr);
// Writes the model as "<name>.ori" in the host folder.
void writeori(const std::string &hostpath, const oriwmodel &m);

// Fixtures.
// A cube of side 2 s about the origin: six quads wound outwards, faces 0-4 of
// kind 10 in materials 0-4 (colours 0x08, 0x10, ... so that 16-bit pixels are
// 1-5), face 5 of kind 12 in the textured material 5.
oriwmodel oricube(float s = 1.0f);
// A fan about point 0 of four triangles of kinds 3, 5, 8 and 9 (5 and 9 with
// texture coordinates), in one material.
oriwmodel orifan();
// Two parts ("top" listed, "BOTTOM" a range), tags "TARGET" and "lpost", a
// second-list tag "align", a morph "smile" moving points 1 and 2.
oriwmodel oritwopart();
// A figure of attachments: points in runs on the bones "root", "spine" and
// "arm", with per-point normals and a level-0 seam pair.
oriwmodel orifigure();
